#pragma once

#include "Recordset.h"
#include "cConditions.h"

#include <QHash>
#include <QWidget>

class QComboBox;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;
class cApplication;
class cExplorerBar;
class cListViews;

// The result of one planning run, one row per item (L_MPR_Result): the fast
// filter, the filter panel with the row limit, full and one-item runs, the
// item commands, the document lines behind a requirement, four views,
// printing and export. runId is the area's: it outlives the window.
class frmMRPList : public QWidget
{
    Q_OBJECT

public:
    frmMRPList(cApplication& app, QString& runId, QWidget* owner = nullptr);
    ~frmMRPList() override;

    void InitList(const cConditions* oCond = nullptr);
    void LoadList(cConditions& oCond);
    void RefreshList();
    void ItemClick(const QString& key);
    void SortColumn(int column);
    void pOpenDet();

    static inline const QString CaptionPrefix = QStringLiteral("Esecuzione MRP del :  ");

    cConditions conditions;
    RecordsetPtr result;

    cExplorerBar* ebList = nullptr;
    QTreeWidget* lvList = nullptr;
    cListViews* lvViews = nullptr;
    QComboBox* cmbFast = nullptr;
    QWidget* picFilter = nullptr;
    QLineEdit* txtNRow = nullptr;
    QLineEdit* txtMatCode = nullptr;
    QComboBox* cmbQty = nullptr;
    QLineEdit* txtQty = nullptr;
    QLineEdit* txtTxEx = nullptr;

private:
    void pSetCmdBar();
    void pInitList();
    void pFastFilter();
    void pGetMRPID(cConditions& cond);
    void pFilterQty();
    void pRemoveFilter();
    void RunAndShow(const QString& material);
    QTreeWidgetItem* SelectedRow() const;
    QString SelectedItem() const;
    template <class F>
    void Guarded(const QString& place, F&& f);

    cApplication& m_app;
    QString& m_runId;
    QHash<int, Qt::SortOrder> m_sort;
    QHash<QString, QString> m_tapText;
};
