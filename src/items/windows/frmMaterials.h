#pragma once

#include "Recordset.h"
#include "cConditions.h"

#include <QHash>
#include <QWidget>

#include <functional>

class QComboBox;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;
class CTexNum;
class cAnchor;
class cApplication;
class cExplorerBar;
class cListViews;
class cPickCombo;

// The item list: the items of the item view that meet the window's filter (the
// quick filter, the eight filter combos, the default filter) or its search,
// in item-code order with the row limit in the query, grouped, sorted,
// printed and exported; items are opened, added and copied from it.
class frmMaterials : public QWidget
{
    Q_OBJECT
public:
    explicit frmMaterials(cApplication& app, QWidget* owner = nullptr);
    ~frmMaterials() override;

    // The columns of a row, in order.
    enum Column { colMatID, colText, colState, colType, colCateg, colSupplier, colUnit, colBill, colStore, colTApp,
                  colCount };
    // The picture number of a row's icon, on its first cell.
    static constexpr int IconRole = Qt::UserRole + 1;
    // With limit 0 the rows come in pages of this many, the first at once and
    // the rest from the event loop.
    static constexpr int PageRows = 500;

    // The conditions' rows into the list (the row limit and "LastMode" as set now).
    void LoadList(cConditions& cond);
    void GroupList(const QString& key);
    void ItemClick(const QString& key);
    void SortColumn(int column);
    void pFastFilter(int index);
    void pFilterList();
    void pRemoveFilter();
    void pSearchList();
    // Reads the pages still due of a fill at limit 0; nothing when none.
    void CompleteFill();
    bool Filling() const { return m_pending; }
    // The key of the selected row; empty without one.
    QString SelectedKey() const;

    cConditions& FilterConditions() { return m_filter; }
    const cConditions& SearchConditions() const { return m_search; }

    cExplorerBar* ebList = nullptr;
    QTreeWidget* lvList = nullptr;
    cListViews* lvViews = nullptr;
    QComboBox* cmbFast = nullptr;
    QWidget* picFilter = nullptr;
    QLineEdit* txtNRow = nullptr;
    cPickCombo* cmbState = nullptr;
    cPickCombo* cmbMatType = nullptr;
    cPickCombo* cmbCateg = nullptr;
    cPickCombo* cmbVendor = nullptr;
    cPickCombo* cmbUMBase = nullptr;
    cPickCombo* cmbStore = nullptr;
    cPickCombo* cmbTApp = nullptr;
    cPickCombo* cmbTgestMag = nullptr;
    QWidget* picSearch = nullptr;
    QLineEdit* txtMatCode = nullptr;
    QLineEdit* txtDesc = nullptr;
    QLineEdit* txtTxEx = nullptr;
    CTexNum* NumBox = nullptr;

    static inline const QStringList FastEntries = {
        QStringLiteral("Lista Normale"), QStringLiteral("Conto Lavoro"), QStringLiteral("per Vendita"),
        QStringLiteral("per Acquisto"),  QStringLiteral("Cancellati"),   QStringLiteral("Sostituiti"),
        QStringLiteral("Gest. a Lotti"), QStringLiteral("Tutti!")};
    static inline const QString NoTitleText = QStringLiteral("Nessuna descrizione");

private:
    // LoadList without its handler.
    void Load(const cConditions& cond);
    void pSetCmdBar();
    void pInitList();
    void Pick(cPickCombo* combo);
    QList<cPickCombo*> FilterCombos() const;
    // One page of rows after the code given ("" from the start).
    void ReadPage(qint64 fill, const QString& after);
    void AddRows(const RecordsetPtr& rs, bool reversed);
    void Ungroup();
    void Guard(const char* place, const std::function<void()>& step);

    cApplication& m_app;
    cConditions m_filter;
    cConditions m_search;
    // The conditions of the fill under way, for its further pages.
    cConditions m_loaded;
    RecordsetPtr m_rs;
    qint64 m_fill = 0;
    bool m_pending = false;
    QString m_lastCode;
    int m_shown = 0;
    QHash<int, Qt::SortOrder> m_sort;
    cAnchor* m_anchor = nullptr;
};
