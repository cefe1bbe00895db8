#pragma once

#include "cXmlRows.h"

#include <QWidget>

#include <array>

class QCheckBox;
class cExplorerBar;
class cGrid;

// "Visualizzazione lista": the menu-bar file, the left-bar file and
// "dbschema.xml" as indented rows, edited node by node and saved whole.
class frmXmlEdit : public QWidget
{
    Q_OBJECT

public:
    explicit frmXmlEdit(QWidget* parent = nullptr);

    void ItemClick(const QString& key);
    void pLoadTopMenu();
    void pLoadLeftMenu();
    void pLoadDBSchema();
    void pToggleNode(int row);
    void EditRow(int row);
    // The rows the grid shows.
    cXmlRows& Current() { return m_files[size_t(m_kind)]; }
    int FileKind() const { return int(m_kind); }

    cExplorerBar* ebList;
    cGrid* grdList;
    QCheckBox* chkHier;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void pSetCmdBar();
    void Prepare(cXmlRows::Kind kind);
    void Load(cXmlRows::Kind kind, const QString& path);
    void Fill();
    void Save(const QString& place);
    void Add(cXmlRows::Add what, const QString& title, int dialogKind);
    void DeleteNode();
    int Selected() const;

    cXmlRows::Kind m_kind = cXmlRows::TopMenu;
    std::array<cXmlRows, 3> m_files{cXmlRows(cXmlRows::TopMenu), cXmlRows(cXmlRows::LeftMenu), cXmlRows(cXmlRows::Schema)};
    QString m_topFile;
    QString m_leftFile;
};
