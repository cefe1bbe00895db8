#pragma once

#include "Fixed.h"
#include "cCondItem.h"
#include "cSalesList.h"

#include <QHash>
#include <QWidget>

#include <functional>
#include <initializer_list>

#include <memory>
#include <vector>

class QComboBox;
class QLineEdit;
class QTreeWidget;
class QVBoxLayout;
class cApplication;
class cConditions;
class cExplorerBar;
class cListViews;
class cPickCombo;
class cValueSortItem;

// What the three sales list windows share: the command bar with its hosted
// fast filter and panels, the list in its four views, the fill from the
// widget-less list page by page, sorting, printing, exporting and the filter
// boxes. Each window keeps its own bar items, columns, filters and commands.
class cSalesListWindow : public QWidget
{
    Q_OBJECT

public:
    ~cSalesListWindow() override;

    // Public as the windows' own procedures are.
    void LoadList();
    void RefreshList();
    // A click on a bar item, by its key.
    void ItemClick(const QString& key);

    cConditions& oCond() const { return m_list.Conditions(); }
    cSalesList& List() { return m_list; }
    // The document kept with the selected row; empty when none is selected.
    QString SelectedDoc() const;
    // Whether rows of the load are still being added.
    bool Filling() const { return m_list.HasMore(); }
    // Adds the rows still to come at once (sorting, printing and the export act on them all).
    void CompleteFill();

    cExplorerBar* ebList = nullptr;
    QTreeWidget* lvList = nullptr;
    cListViews* lvViews = nullptr;
    QComboBox* cmbFast = nullptr;
    QWidget* picFilter = nullptr;
    QWidget* picPos = nullptr;
    QLineEdit* txtNRow = nullptr;
    cPickCombo* cmbDocType = nullptr;
    cPickCombo* cmbDocState = nullptr;
    cPickCombo* cmbDtDoc = nullptr;
    cPickCombo* cmbCli = nullptr;
    QLineEdit* txtAcq = nullptr;
    QLineEdit* txtMatCode = nullptr;
    QComboBox* cmbQty = nullptr;
    QLineEdit* txtQty = nullptr;
    QLineEdit* txtTxEx = nullptr;

    static inline const QString Title = QStringLiteral("Visualizzazione lista");

protected:
    cSalesListWindow(cApplication& app, const QString& name, QWidget* owner);

    // One column: key, title, width in twips, right-aligned, sort kind
    // (modDDIC::ListSortKindRole: 0 text, 2 number, 3 date; or one of the
    // kinds below), tooltip.
    struct Column
    {
        const char* key;
        const char* title;
        int twips;
        bool right;
        int sortKind;
        const char* tooltip = nullptr;
    };
    static constexpr int kText = 0, kNumber = 2, kDate = 3;
    // Kinds of these lists beside the sort kinds: sorted as numbers (by the
    // cells' sort values) and written by the export as text (a document
    // number with its year, "12.2026") or as a number with two decimals.
    static constexpr int kDocNumber = -2, kStandard = -3;
    // One command of the first bar: key, caption, icon, tooltip.
    struct BarItem
    {
        const char* key;
        const char* caption;
        int icon;
        const char* tooltip;
    };

    // ---- What each window gives ------------------------------------------------
    // The view of the mode and its key columns.
    virtual QString SourceView() const = 0;
    // The row limit of a fill (0 none, below 0 no row) and whether it keeps the last rows.
    virtual int RowLimit() const = 0;
    virtual bool LastRows() const = 0;
    // The cells of the current row of rs and its colours, by its position in the whole result.
    virtual void FillRow(cValueSortItem& item, const Recordset& rs, qint64 position) = 0;
    // Called once per page before its rows (to read what the page needs at once).
    virtual void PreparePage(const cSalesList::Page&) {}
    // The commands of the window's own items; false for a key it does not know.
    virtual bool Command(const QString& key) = 0;
    // The double click: the row's document for viewing only.
    virtual void OpenView(const QString& docId) = 0;
    virtual void pFastFilter() = 0;
    virtual void pAddFilter() = 0;
    virtual void pRemoveFilter() = 0;
    // The title of the list printout and the start of the error places ("Form frmX->").
    virtual QString PrintTitle() const = 0;
    QString Place(const char* procedure) const;
    // Where a failed load and a failed fill are reported.
    virtual QString LoadPlace() const { return Place("LoadList"); }
    virtual QString FillPlace() const { return Place("RefreshList"); }

    // ---- Shared pieces --------------------------------------------------------
    // The mode and the conditions of the opening (null: new empty ones).
    void Prepare(qint32 mode, std::shared_ptr<cConditions> conditions);
    // The first bar with its commands and the fast filter; the filter, view and option bars.
    void AddCommandBar(const QString& title, const QString& tooltip, const std::vector<BarItem>& items);
    void AddStandardBars(const QString& refreshTip, const QString& printTip);
    // The columns of the list, once; the legend follows.
    void BuildColumns(const std::vector<Column>& columns);
    // A label and a box stacked in a panel.
    static void AddBox(QWidget* panel, const QString& label, QWidget* box);
    // The fast filter's entries; selecting one runs pFastFilter.
    void SetFastEntries(const QStringList& entries);
    // Selects the entry without running the fast filter (-1: none).
    void SelectFastQuietly(int index);

    // The row limit as the lists read it: the leading number (blanks skipped,
    // "." as decimal point), the nearest whole number with halves to even; 0 none.
    int LimitFromBox() const;
    // One unprotected In condition (AND) on the field.
    void AddInCondition(const QString& field, std::initializer_list<const char*> values);
    // The field between the first and the last day of day's month.
    void AddMonthCondition(const QString& field, const QDateTime& day, int relation = relAnd, bool isProtected = false);
    // A command whose failure the window reports with its place (a printout, say).
    void Guarded(const char* procedure, const std::function<void()>& command);
    // Removes every condition on one of the fields.
    void RemoveConditions(const QStringList& fields);
    // "Esegui"'s item and quantity conditions (unprotected, AND). A quantity
    // that does not read is reported with the place and gives false.
    bool AddPositionConditions(const QString& place);
    // The pickers of the panel; each writes the window's conditions and its box.
    void PickDocType(const QString& docClass);
    void PickDocState();
    void PickDate(const QString& field = QStringLiteral("CONDT"));
    void PickCustomer(bool anyPartner);
    // Empties the list and stops a running fill.
    void ClearRows();

    // Cell helpers: text, sort value (numbers and dates), right alignment.
    static void SetCell(cValueSortItem& item, int column, const QString& text);
    static void SetNumberCell(cValueSortItem& item, int column, const QString& text, qint64 sortValue);
    static void SetDateCell(cValueSortItem& item, int column, const QVariant& value);
    // "N°Doc.": number trimmed, ".", year; sorted as that number.
    static void SetDocNumberCell(cValueSortItem& item, int column, const QVariant& number, const QVariant& year);
    static QString Text(const Recordset& rs, const char* column);
    // The free stock in "Stock" of the page's items, in one grouped read; a
    // failure is reported and leaves the column empty.
    QHash<QString, Quantity> ReadPageStock(const cSalesList::Page& page);
    // A figure as plain text: no grouping, no trailing decimal zeros.
    static QString PlainNumber(const Quantity& q);

    cApplication& m_app;
    qint32 m_mode = 0;
    QHash<int, Qt::SortOrder> m_sort;

private:
    void FillPage(const cSalesList::Page& page);
    void ContinueFill(quint64 generation);
    void SortColumn(int column);
    void OpenRow();

    cSalesList m_list;
    std::vector<int> m_columnAlign;
    quint64 m_generation = 0;
    bool m_fastQuiet = false;
};
