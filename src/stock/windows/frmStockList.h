#pragma once

#include "Recordset.h"
#include "cConditions.h"
#include "windows/cStockListModel.h"

#include <QDate>
#include <QHash>
#include <QWidget>

class QComboBox;
class QLineEdit;
class QTreeView;
class cApplication;
class cExplorerBar;
class cListViews;
class cPickCombo;

// The stock per item and store: the current stock (LSTOCK) or a stored day
// (ASTOC), with the fast filter, the store filter, the search, grouping by
// store, four views, printing and export, and the stock commands on a row.
class frmStockList : public QWidget
{
    Q_OBJECT

public:
    frmStockList(cApplication& app, QWidget* owner = nullptr);
    ~frmStockList() override;

    // "" the current stock; else a stored day as "dd/mm/yyyy".
    void InitForm(const QString& sCalcDate);
    void RefreshList();
    void LoadList(const cConditions& oCond);
    void ItemClick(const QString& key);
    void SortColumn(int column);

    bool bStored = false;
    QString sCalcDate;
    cConditions oCondFilter;
    cConditions oCondSearch;
    RecordsetPtr rsStock;

    cExplorerBar* ebList = nullptr;
    QTreeView* lvList = nullptr;
    cStockListModel* lvModel = nullptr;
    cListViews* lvViews = nullptr;
    QComboBox* cmbFast = nullptr;
    QWidget* picFilter = nullptr;
    QLineEdit* txtNRow = nullptr;
    cPickCombo* cmbStore = nullptr;
    QComboBox* cmbTipAp = nullptr;
    QComboBox* cmbUMBase = nullptr;
    QWidget* picSearch = nullptr;
    QLineEdit* txtMatCode = nullptr;
    QLineEdit* txtDesc = nullptr;
    QLineEdit* txtTxEx = nullptr;

    static QDate ParseDay(const QString& text);
    static inline const QString Title = QStringLiteral("Visualizzazione lista");

private:
    void pSetCmdBar();
    void pInitList();
    void pFastFilter();
    void pRemoveFilter();
    void pSearchList();
    void GroupList(const QString& key);
    void ShowGroups();
    void pShowMagStore();
    void AddDayCondition(cConditions& cond) const;
    const cStockListModel::Row* SelectedRow() const;
    template <class F>
    void Guarded(const char* place, F&& f);

    cApplication& m_app;
    QDate m_day;
    QHash<int, Qt::SortOrder> m_sort;
};
