#pragma once

#include <QObject>
#include <QPalette>
#include <QPointer>
#include <QString>

#include "controls/cPickCombo.h"

#include <functional>
#include <memory>

class cConditions;


// Turns a window's editable combo box into an item-code field: a typed code
// (Enter, Alt, Ctrl+V, or Tab on a code not yet taken) is checked against the
// item master and accepted with its description and a short green flash; an
// unknown code and the drop-down open the item search; Ctrl+Enter and a double click open the item card
// read-only. The item calls go through the document services' item hooks.
class CMatBox : public QObject
{
    Q_OBJECT
public:
    explicit CMatBox(QObject* parent = nullptr);
    ~CMatBox() override;

    // Kept for the host; the box does not consult them.
    bool Locked = false;
    bool SelectOnEntry = false;
    // The accepted item and its description.
    QString MatID;
    QString MatDescription;
    // The description becomes the combo box's tooltip.
    bool ShowToolTip = false;
    // A double click or Ctrl+Enter opens the item card of MatID.
    bool ShowMaster = false;
    // Handed to the item search, which applies it; empty unless the host fills it.
    std::shared_ptr<cConditions> FindCondition;

    cPickCombo* MatBox() const { return m_box; }
    // The box takes the combo box's events from now on.
    void SetMatBox(cPickCombo* box);
    // Puts a code into the box and checks it as if typed; "" does nothing.
    void Search(const QString& sMatID);

    static constexpr unsigned FlashColor = 0x00FF00; // pure green, as 0xBBGGRR
    static constexpr int FlashMs = 50;

signals:
    void MaterialFound();
    void MaterialCancelled();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void pChetMat();
    // False when the acceptance failed (reported).
    bool pFoundMat();
    // Tab on a code not yet taken: true when the Tab is spent.
    bool TabOut();
    void OpenSearch();
    void OpenCard();
    void TextChanged(const QString& text);
    void Flash();
    void Guard(const char* place, const std::function<void()>& step);

    QPointer<cPickCombo> m_box;
    QPalette m_kept;
    bool m_flashing = false;
};
