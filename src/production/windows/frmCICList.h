#pragma once

#include "Recordset.h"
#include "cConditions.h"
#include "cCycleStore.h"

#include <QHash>
#include <QWidget>

class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;
class cApplication;
class cExplorerBar;
class cListViews;
class cPickCombo;

// The list of the work cycles, one row per item with a cycle (LHCICLAV):
// filters, the cycle commands through the item manager, the delete of a
// cycle, where-used, the code tables of operations and work centres, four
// views, printing and export.
class frmCICList : public QWidget
{
    Q_OBJECT

public:
    explicit frmCICList(cApplication& app, QWidget* owner = nullptr);
    ~frmCICList() override;

    void InitForm();
    void LoadList();
    void RefreshList();
    void ItemClick(const QString& key);
    void SortColumn(int column);
    void lvList_DblClick();

    // The combo filters' conditions; the text boxes' ones are added at each
    // load in place of the previous load's.
    cConditions cConditions_;
    RecordsetPtr rsList;
    // The one writer of the cycles, for the delete.
    cCycleStore store;

    cExplorerBar* ebList = nullptr;
    QTreeWidget* lvList = nullptr;
    cListViews* lvViews = nullptr;
    QWidget* picSearch = nullptr;
    QLineEdit* txtMatCode = nullptr;
    QLineEdit* txtDesc = nullptr;
    QLineEdit* txtDist = nullptr;
    cPickCombo* cmbState = nullptr;
    cPickCombo* cmbMatType = nullptr;
    cPickCombo* cmbCateg = nullptr;

    static inline const QString Caption = QStringLiteral("Gestione cicli di lavoro");

private:
    void pSetCmdBar();
    void pInitList();
    void pRemoveFilter();
    void pOpenCicLav(bool bEdit);
    void pDelCicLav();
    void ComboFilter(cPickCombo* combo, int which);
    QTreeWidgetItem* Current() const;

    cApplication& m_app;
    QHash<int, Qt::SortOrder> m_sort;
};
