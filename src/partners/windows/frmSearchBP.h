#pragma once

#include "Recordset.h"
#include "cConditions.h"

#include <QDialog>
#include <QMap>
#include <QPointer>

#include <functional>

class QLineEdit;
class QPushButton;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class CTexNum;
class cAnchor;
class cApplication;
class cExplorerBar;
class cListViews;

// The partner search: the opener's conditions (usually the partner kind)
// narrowed by the typed criteria; the user confirms one row. Each search
// replaces the comparisons the previous one typed, and "Pulisci criteri"
// removes only those: the opener's conditions always hold.
class frmSearchBP : public QDialog
{
    Q_OBJECT
public:
    explicit frmSearchBP(cApplication& app, QWidget* owner = nullptr);
    ~frmSearchBP() override;

    bool OK = false;
    // The opener's conditions, set before the first fill.
    cConditions oCond;

    void RefreshList();
    // The selected row's BPSID and name; empty when none.
    QString SelectedCode() const;
    QString SelectedText() const;

    void cmdOk_Click();
    void cmdCancel_Click();
    void ItemClick(const QString& key);
    void SortColumn(int column);

    // The icon index each row carries beside its picture (63 customer, 64 other).
    static constexpr int IconRole = Qt::UserRole + 1;

    cExplorerBar* ebList = nullptr;
    QTreeWidget* lvList = nullptr;
    cListViews* lvViews = nullptr;
    QWidget* picFilter = nullptr;
    QLineEdit* txtNRow = nullptr;
    QLineEdit* txtCode = nullptr;
    QLineEdit* txtName1 = nullptr;
    QLineEdit* txtCity = nullptr;
    QLineEdit* txtPIVA = nullptr;
    QPushButton* cmdSearch = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;
    QTimer* tmrDClick = nullptr;
    CTexNum* NumBox = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void pSetCmdBar();
    void pInitList();
    void pClearCond();
    void RemoveTyped();
    QTreeWidgetItem* Selected() const;

    cApplication& m_app;
    // The keys of the comparisons the last search typed.
    QStringList m_typedKeys;
    RecordsetPtr m_last;
    QPointer<cAnchor> m_anchor;
    QMap<int, Qt::SortOrder> m_sort;
};
