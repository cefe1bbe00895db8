/*
 * Common base of the sales list windows: it makes the filter boxes, command bar and list, and
 * turns clicks into loads, filters, printing and export. A derived window places the boxes, calls
 * Prepare, builds its bars and columns, and supplies the view, the cells and its own commands
 * through virtual methods. LoadList runs the query and RefreshList shows the first page; further
 * pages follow from the event loop through ContinueFill. A generation counter, raised whenever the
 * rows are cleared, stops a fill that has been overtaken. Work that needs the whole list calls
 * CompleteFill first.
 */
#include "cSalesListWindow.h"

#include "controls/CTexNum.h"
#include "ListWorkbook.h"
#include "TorvikError.h"
#include "ValueRules.h"
#include "Variant.h"
#include "cApplication.h"
#include "cBPartner.h"
#include "cCalendar.h"
#include "cConditions.h"
#include "cDocs.h"
#include "cHGlass.h"
#include "cImageList.h"
#include "cProdStock.h"
#include "clsDB.h"
#include "controls/cExplorerBar.h"
#include "controls/cListViews.h"
#include "controls/cPickCombo.h"
#include "controls/cValueSortItem.h"
#include "controls/modConvert.h"
#include "modDBMain.h"
#include "modDDIC.h"
#include "modMessage.h"
#include "services/DialogParts.h"
#include "services/modServices.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <limits>

namespace {

// The quantity filter's comparisons, in the order of the box.
const struct
{
    const char* text;
    int op;
} kCompare[] = {{"=", opEqual}, {">", opGreater}, {"<", opLess}, {">=", opGreaterEqual}, {"<=", opLessEqual}, {"<>", opNotEqual}};

// Empty cells sort before every value.
constexpr qint64 kNoValue = std::numeric_limits<qint64>::min();

} // namespace

// m_list is bound to the application's database by reference, so the database has to exist before
// the window and outlast it. No virtual method is called here; the derived part does not exist
// yet.
cSalesListWindow::cSalesListWindow(cApplication& app, const QString& name, QWidget* owner)
    : QWidget(owner), m_app(app), m_list(*app.DB())
{
    setObjectName(name);
    setWindowTitle(Title);
    // Closing destroys the window, so a pointer kept elsewhere is not valid after that.
    setAttribute(Qt::WA_DeleteOnClose);
    ebList = new cExplorerBar(this);
    ebList->setObjectName(QStringLiteral("ebList"));
    ebList->setFixedWidth(2835 / modServices::TwipsPerPixel);
    lvList = new QTreeWidget;
    lvList->setObjectName(QStringLiteral("lvList"));
    lvViews = new cListViews(lvList, this);
    lvViews->SetTileDetailColumn(1);

    cmbFast = new QComboBox(this);
    cmbFast->setObjectName(QStringLiteral("cmbFast"));

    picFilter = new QWidget(this);
    picFilter->setObjectName(QStringLiteral("picFilter"));
    // AddBox casts the panel's layout to QVBoxLayout, so both panels need theirs before a derived
    // constructor adds boxes.
    new QVBoxLayout(picFilter);
    picPos = new QWidget(this);
    picPos->setObjectName(QStringLiteral("picPos"));
    new QVBoxLayout(picPos);
    auto line = [this](const char* n) {
        auto* box = new QLineEdit(this);
        box->setObjectName(QLatin1String(n));
        return box;
    };
    auto pick = [this](const char* n) {
        auto* box = new cPickCombo(this);
        box->setObjectName(QLatin1String(n));
        box->setEditable(true);
        return box;
    };
    txtNRow = line("txtNRow");
    txtNRow->setText(QStringLiteral("200"));
    CTexNum::Attach(txtNRow, false);
    cmbDocType = pick("cmbDocType");
    cmbDocState = pick("cmbDocState");
    cmbDtDoc = pick("cmbDtDoc");
    cmbCli = pick("cmbCli");
    txtAcq = line("txtAcq");
    txtMatCode = line("txtMatCode");
    txtTxEx = line("txtTxEx");
    cmbQty = new QComboBox(this);
    cmbQty->setObjectName(QStringLiteral("cmbQty"));
    for (const auto& c : kCompare)
        cmbQty->addItem(QLatin1String(c.text));
    // Filling the box selects its first entry; with none selected, AddPositionConditions sees an
    // empty comparison and adds no quantity filter.
    cmbQty->setCurrentIndex(-1);
    txtQty = line("txtQty");
    // The number rule is attached here, before a derived window calls AddBox, which looks it up to
    // give it a caption.
    CTexNum::Attach(txtQty, true)->WholeDigits = CTexNum::QuantityDigits;

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ebList);
    layout->addWidget(lvViews, 1);
    resize(9765 / modServices::TwipsPerPixel, 4035 / modServices::TwipsPerPixel);

    connect(ebList, &cExplorerBar::ItemClick, this, [this](cExplorerBar::Item* item) {
        if (item)
            ItemClick(item->Key());
    });
    // m_fastQuiet separates a choice by the user from a change made in code, which must not start
    // a load.
    connect(cmbFast, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_fastQuiet)
            pFastFilter();
    });
    connect(lvList, &QTreeWidget::itemDoubleClicked, this, [this] { OpenRow(); });
    connect(lvList->header(), &QHeaderView::sectionClicked, this, [this](int column) { SortColumn(column); });
}

cSalesListWindow::~cSalesListWindow() = default;

QString cSalesListWindow::Place(const char* procedure) const
{
    return QStringLiteral("Form ") + objectName() + QStringLiteral("->") + QLatin1String(procedure);
}

// Called after construction, since SourceView is virtual. The mode is stored first because
// SourceView may depend on it.
void cSalesListWindow::Prepare(qint32 mode, std::shared_ptr<cConditions> conditions)
{
    m_mode = mode;
    m_list.SetConditions(std::move(conditions));
    // The keys order the list and mark where the next page begins. By line a document has several
    // rows, so DOCID alone would skip the rest of a document split between two pages.
    m_list.SetSource(SourceView(), m_mode == 0 ? QStringList{QStringLiteral("DOCID")}
                                               : QStringList{QStringLiteral("DOCID"), QStringLiteral("POSID")});
}

// ---- Bars and columns ------------------------------------------------------------

void cSalesListWindow::AddCommandBar(const QString& title, const QString& tooltip, const std::vector<BarItem>& items)
{
    // Repainting stays off until the end of AddStandardBars, so the bar appears in one go.
    ebList->setUpdatesEnabled(false);
    ebList->Clear();
    ebList->SetImageList(&m_app.imlBar16());
    cExplorerBar::Bar* bar = ebList->AddBar(QStringLiteral("BLK1"), title);
    bar->SetToolTipText(tooltip);
    bar->SetIconIndex(9);
    bar->SetIsSpecial(true);
    for (const BarItem& c : items)
        bar->AddItem(QLatin1String(c.key), QString::fromUtf8(c.caption), c.icon)
            ->SetToolTipText(QString::fromUtf8(c.tooltip));
    bar->AddItem(QStringLiteral("sep1"), QString(), -1, cExplorerBar::itText);
    bar->AddItem(QStringLiteral("FTXT"), QStringLiteral("Fitro rapido"), 28, cExplorerBar::itText);
    bar->AddItem(QStringLiteral("FFAST"), QStringLiteral("Fitro"), 8, cExplorerBar::itText);
    bar->AddControl(cmbFast);
}

void cSalesListWindow::AddStandardBars(const QString& refreshTip, const QString& printTip)
{
    // By document there are no position fields to filter on, so their panel is hidden instead of
    // being put in the bar.
    if (m_mode == 0) {
        modServices::AddFilterBar(*ebList, picFilter);
        picPos->setVisible(false);
    } else {
        // By line the positions' panel follows the filter panel, before the commands.
        cExplorerBar::Bar* bar = ebList->AddBar(QStringLiteral("FILTER"), QStringLiteral("Filtra dati lista"));
        bar->SetToolTipText(QStringLiteral("Esegue un filtro secondo le indicazioni"));
        for (const auto& [key, panel] : {std::pair{"FILTER", picFilter}, std::pair{"FILTER2", picPos}}) {
            bar->AddItem(QLatin1String(key), QStringLiteral("Fitro"), 8);
            bar->AddControl(panel);
        }
        // ItemClick passes this key to pAddFilter and REMFILT to pRemoveFilter.
        bar->AddItem(QStringLiteral("ADDFILT"), QStringLiteral("Esegui"), 28)->SetToolTipText(QStringLiteral("Esegue il filtro selezionato"));
        bar->AddItem(QStringLiteral("REMFILT"), QStringLiteral("Rimuovi"), 29)->SetToolTipText(QStringLiteral("Rimuove il filtro selezionato"));
    }
    modServices::AddViewBar(*ebList);
    cExplorerBar::Bar* bar = ebList->AddBar(QStringLiteral("OPT"), QStringLiteral("Opzioni"));
    bar->SetToolTipText(QStringLiteral("Opzioni varie"));
    bar->AddItem(QStringLiteral("REFRESH"), QStringLiteral("Aggiorna"), 26)->SetToolTipText(refreshTip);
    bar->AddItem(QStringLiteral("PRTL"), QStringLiteral("Stampa lista"), 21)->SetToolTipText(printTip);
    bar->AddItem(QStringLiteral("2XLS"), QStringLiteral("Exp. Excel"), 60)->SetToolTipText(QStringLiteral("Esporta lista in excel"));
    ebList->setUpdatesEnabled(true);
}

// Sets up the header from the column table. Besides title and width, each header cell carries the
// sort kind, the cell kind for some columns, and the column's key.
void cSalesListWindow::BuildColumns(const std::vector<Column>& columns)
{
    try {
        lvList->setVisible(false);
        lvViews->PrepareDetails(QAbstractItemView::ExtendedSelection);
        QFont font = lvList->font();
        font.setPointSize(10);
        lvList->setFont(font);
        lvList->setColumnCount(int(columns.size()));
        QStringList titles;
        for (const Column& c : columns)
            titles << QString::fromUtf8(c.title);
        lvList->setHeaderLabels(titles);
        // Runs parallel to the columns; FillPage looks up the alignment of each cell by index, so
        // entries of an earlier layout must go.
        m_columnAlign.clear();
        for (int i = 0; i < int(columns.size()); ++i) {
            const Column& c = columns[size_t(i)];
            QTreeWidgetItem* h = lvList->headerItem();
            // A negative kind stands for the ordinary number sort.
            h->setData(i, modDDIC::ListSortKindRole, c.sortKind < 0 ? kNumber : c.sortKind);
            // A document number such as 12.2024 looks like a decimal number, so its column is
            // marked as text.
            if (c.sortKind == kDocNumber)
                h->setData(i, modDDIC::ListCellKindRole, int(ListWorkbook::CellText));
            else if (c.sortKind == kStandard)
                h->setData(i, modDDIC::ListCellKindRole, int(ListWorkbook::CellAmount));
            h->setData(i, Qt::UserRole, QLatin1String(c.key));
            if (c.tooltip)
                h->setToolTip(i, QString::fromUtf8(c.tooltip));
            h->setTextAlignment(i, (c.right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
            lvList->setColumnWidth(i, c.twips / modServices::TwipsPerPixel);
            m_columnAlign.push_back(c.right ? 1 : 0);
        }
        lvViews->SetView(cListViews::vwDetails);
    } catch (...) {
        modMessage::ReportCurrentError(Place("pInitList"));
    }
    // Outside the try block, so the list becomes visible again even if the setup failed.
    lvList->setVisible(true);
    modServices::ShowColumnLegend(*lvList, *ebList);
}

// Puts a caption and its box below what the panel already holds, so the order of the calls is the
// order on screen.
void cSalesListWindow::AddBox(QWidget* panel, const QString& label, QWidget* box)
{
    auto* l = static_cast<QVBoxLayout*>(panel->layout());
    // A box is known by its caption; one without a caption of its own by the
    // one above it (the quantity by its comparison's).
    for (int i = l->count() - 1; i >= 0 && label.isEmpty(); --i)
        if (auto* above = qobject_cast<QLabel*>(l->itemAt(i)->widget()); above && !above->text().isEmpty()) {
            // Only boxes with an attached CTexNum have a rule to name; the others pass through
            // unchanged.
            if (CTexNum* rule = CTexNum::Of(box))
                rule->Caption = above->text();
            break;
        }
    // Made for an empty caption too; the search above skips such labels by their empty text.
    auto* caption = new QLabel(label, panel);
    l->addWidget(caption);
    if (!label.isEmpty())
        caption->setBuddy(box);
    box->setParent(panel);
    l->addWidget(box);
}

void cSalesListWindow::SetFastEntries(const QStringList& entries)
{
    // Adding entries to an empty box selects the first one, which would run pFastFilter while the
    // window is still under construction and Prepare has not been called.
    m_fastQuiet = true;
    cmbFast->addItems(entries);
    cmbFast->setCurrentIndex(-1);
    m_fastQuiet = false;
}

void cSalesListWindow::SelectFastQuietly(int index)
{
    m_fastQuiet = true;
    cmbFast->setCurrentIndex(index);
    m_fastQuiet = false;
}

// ---- Filters -----------------------------------------------------------------------

int cSalesListWindow::LimitFromBox() const { return DialogParts::RowLimit(txtNRow); }

// One condition that accepts several values: DOCST with OP and WT keeps the rows in either state.
// Two equal conditions joined with AND would keep none.
void cSalesListWindow::AddInCondition(const QString& field, std::initializer_list<const char*> values)
{
    cCondItem in;
    in.SetFieldName(field);
    in.SetOperator(opIn);
    in.SetRelation(relAnd);
    for (const char* v : values)
        in.IN_AddValue(QLatin1String(v));
    oCond().AddCond(in);
}

// Covers the month that holds the given day, both ends included: 15 February 2024 gives 1 to 29
// February. The time of day is dropped.
void cSalesListWindow::AddMonthCondition(const QString& field, const QDateTime& day, int relation, bool isProtected)
{
    oCond().Add(field, cCalendar::GetFirstDayofMonth(day).date(), opBetween, relation, QString(),
                cCalendar::GetLastDayfMonth(day).date(), isProtected);
}

// Runs a command and reports whatever it throws under the given procedure name; nothing passes on
// to the caller, who is not told of the failure.
void cSalesListWindow::Guarded(const char* procedure, const std::function<void()>& command)
{
    try {
        command();
    } catch (...) {
        modMessage::ReportCurrentError(Place(procedure));
    }
}

// Removes every condition on the given fields, whoever added it, without regard to case.
void cSalesListWindow::RemoveConditions(const QStringList& fields)
{
    cConditions& c = oCond();
    // Conditions count from 1 and the later ones move up after a removal, so going backwards
    // leaves the indexes still to be visited valid.
    for (int i = c.Count(); i >= 1; --i)
        for (const QString& f : fields)
            if (c.Condition(i).FieldName().compare(f, Qt::CaseInsensitive) == 0) {
                c.Remove(i);
                // Index i now holds another condition or none, so it must not be compared with the
                // remaining names.
                break;
            }
}

// Adds the material and quantity conditions without removing earlier ones; that is left to the
// caller. On false the caller should not load.
bool cSalesListWindow::AddPositionConditions(const QString& place)
{
    if (!modServices::EndFieldEdits(*this))
        return false;
    cConditions& c = oCond();
    if (!txtMatCode->text().isEmpty())
        c.Add(QStringLiteral("MATID"), clsDB::ConvWildcard(txtMatCode->text()), opLike, relAnd);
    const QString cmp = cmbQty->currentText();
    const QString qtyText = txtQty->text().trimmed();
    // Half an entry, a comparison without a quantity or the reverse, counts as no filter and not
    // as an error.
    if (cmp.isEmpty() || qtyText.isEmpty())
        return true;
    int op = opEqual;
    for (const auto& k : kCompare)
        if (cmp == QLatin1String(k.text))
            op = k.op;
    // Empty when the text is not a valid quantity. The material condition has been added by then;
    // pAddFilter removes it before its next attempt.
    const std::optional<Quantity> qty = CTexNum::Read<Quantity>(txtQty);
    if (!qty) {
        modMessage::ReportError(place, TorvikError(modConvert::ErrTypeMismatch, objectName(),
                                                   QStringLiteral("Tipo non corrispondente")));
        return false;
    }
    // Passed as a Quantity and not as the typed text, so the comparison is numeric.
    c.Add(QStringLiteral("ORQTY"), QVariant::fromValue(*qty), op, relAnd);
    return true;
}

// The choice works on the shared conditions and the box; nothing is loaded here, so the rows
// change with the next load. The other pickers follow the same pattern.
void cSalesListWindow::PickDocType(const QString& docClass)
{
    if (cDocs* docs = m_app.Docs()) {
        MatchDef def;
        (void)docs->FilterDocType(def, oCond(), docClass, cmbDocType);
    } else {
        cApplication::ShowNotAvailable();
    }
}

void cSalesListWindow::PickDocState()
{
    if (cDocs* docs = m_app.Docs()) {
        MatchDef def;
        (void)docs->FilterDocState(def, oCond(), cmbDocState);
    } else {
        cApplication::ShowNotAvailable();
    }
}

void cSalesListWindow::PickDate(const QString& field)
{
    if (cCalendar* cal = m_app.Cal()) {
        // Needed only for the call; the condition set is what the list goes on to use.
        QString start, end;
        bool between = true;
        (void)cal->GetBWDate(start, end, between, field, &oCond(), cmbDtDoc);
    } else {
        cApplication::ShowNotAvailable();
    }
}

void cSalesListWindow::PickCustomer(bool anyPartner)
{
    if (cBPartner* bp = m_app.BPartner()) {
        MatchDef def;
        if (anyPartner)
            (void)bp->SelectBP(def, oCond(), cmbCli);
        else
            (void)bp->SelectCustomer(def, oCond(), cmbCli);
    } else {
        cApplication::ShowNotAvailable();
    }
}

// ---- Loading and filling -------------------------------------------------------------

void cSalesListWindow::LoadList()
{
    // The row limit is read with the rows.
    if (!CTexNum::CheckBoxes({txtNRow}))
        return;
    cSalesList::Page page;
    try {
        // Ends with the try block, so the cursor is normal again before an error message appears.
        cHGlass hourglass;
        page = m_list.Load(RowLimit(), LastRows());
    } catch (...) {
        modMessage::ReportCurrentError(LoadPlace());
        // Nothing has been cleared yet, so a failed load leaves the old rows on show.
        return;
    }
    (void)page;
    // The loaded page is not passed on, because m_list keeps it and RefreshList fetches it with
    // Rewind.
    RefreshList();
}

void cSalesListWindow::ClearRows()
{
    // Makes a waiting ContinueFill out of date: one queued with generation 7 finds 8 and returns
    // without adding rows to the emptied list.
    ++m_generation;
    lvList->clear();
}

// Shows the last load again from its first page, without a statement for that page.
void cSalesListWindow::RefreshList()
{
    ClearRows();
    // Taken after ClearRows, which has just raised it; an earlier value would stop this fill at
    // its first continuation.
    const quint64 generation = m_generation;
    {
        cHGlass hourglass;
        FillPage(m_list.Rewind());
    }
    // A zero timer lets the event loop handle input and painting between pages. With the window as
    // context object, the call is dropped if the window is destroyed first.
    if (m_list.HasMore())
        QTimer::singleShot(0, this, [this, generation] { ContinueFill(generation); });
}

void cSalesListWindow::ContinueFill(quint64 generation)
{
    // Another load or an emptied list stops this fill.
    if (generation != m_generation || !m_list.HasMore())
        return;
    try {
        FillPage(m_list.NextPage());
    } catch (...) {
        modMessage::ReportCurrentError(FillPlace());
        // No further timer, so the fill ends here. The paging state has not moved, and
        // CompleteFill can try the same page again.
        return;
    }
    if (m_list.HasMore())
        QTimer::singleShot(0, this, [this, generation] { ContinueFill(generation); });
}

// Reads the remaining pages at once instead of through the event loop. A ContinueFill still queued
// then finds nothing more to read and returns. After an error the list stays incomplete and the
// caller carries on with the rows it has.
void cSalesListWindow::CompleteFill()
{
    const quint64 generation = m_generation;
    try {
        while (generation == m_generation && m_list.HasMore())
            FillPage(m_list.NextPage());
    } catch (...) {
        modMessage::ReportCurrentError(FillPlace());
    }
}

// Turns one page into list rows. Errors are reported here and not passed on, so the fill goes on
// with the next page.
void cSalesListWindow::FillPage(const cSalesList::Page& page)
{
    const int n = page.Count();
    if (n == 0)
        return;
    QList<QTreeWidgetItem*> items;
    try {
        // Runs once for the page, ahead of its rows, so a window can fetch data for all of them
        // together. It may move the recordset, which is why each row starts with Seek.
        PreparePage(page);
        const int columns = lvList->columnCount();
        for (int i = 0; i < n; ++i) {
            page.Seek(i);
            auto* item = new cValueSortItem;
            for (int c = 0; c < columns; ++c)
                if (c < int(m_columnAlign.size()) && m_columnAlign[size_t(c)])
                    item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
            // SelectedDoc reads the document id back from this role of the first column; without
            // it no command would find its document.
            item->setData(0, Qt::UserRole, modDBMain::NullToStr(page.rows->Value(QStringLiteral("DOCID"))));
            // Listed before FillRow, so that a row whose filling throws is still added with the
            // cells it has, and is not lost.
            items << item;
            // In a page that starts at position 201, the row with i = 3 gets 204.
            FillRow(*item, *page.rows, page.firstPosition + i);
        }
    } catch (...) {
        // The rows filled so far stay.
        lvList->addTopLevelItems(items);
        modMessage::ReportCurrentError(FillPlace());
        return;
    }
    lvList->addTopLevelItems(items);
}

void cSalesListWindow::SortColumn(int column)
{
    // Pages added after the sort would land at the bottom out of order, so all rows have to be
    // there first.
    CompleteFill();
    modServices::SortListColumn(*lvList, m_sort, column);
}

// Several rows can be selected, but the commands work on the current one. It can be current
// without being selected, for example after being deselected with Ctrl, and then counts as no
// choice.
QString cSalesListWindow::SelectedDoc() const
{
    QTreeWidgetItem* item = lvList->currentItem();
    if (!item || !item->isSelected())
        return QString();
    return item->data(0, Qt::UserRole).toString();
}

void cSalesListWindow::OpenRow()
{
    const QString doc = SelectedDoc();
    if (!doc.isEmpty())
        OpenView(doc);
}

void cSalesListWindow::ItemClick(const QString& key)
{
    // The window's own commands come first, so it can also take over one of the standard keys
    // below.
    if (Command(key))
        return;
    if (key == u"REFRESH") {
        LoadList();
    } else if (key == u"ADDFILT") {
        pAddFilter();
    } else if (key == u"REMFILT") {
        pRemoveFilter();
    } else if (lvViews->SetViewByKey(key)) {
        // the display switched
    } else if (key == u"PRTL") {
        // The printout takes its rows from the list widget, so pages not yet read would be
        // missing; the same holds for the export.
        CompleteFill();
        modServices::PrintList(lvList, PrintTitle());
    } else if (key == u"2XLS") {
        CompleteFill();
        modDDIC::ExportListToExcel(lvList, windowTitle());
    }
}

// ---- Cells -----------------------------------------------------------------------------

QString cSalesListWindow::Text(const Recordset& rs, const char* column)
{
    return modDBMain::NullToStr(rs.Value(QLatin1String(column)));
}

void cSalesListWindow::SetCell(cValueSortItem& item, int column, const QString& text) { item.setText(column, text); }

// The text is what the user sees, the integer what the column sorts by. All cells of a column must
// use the same scale.
void cSalesListWindow::SetNumberCell(cValueSortItem& item, int column, const QString& text, qint64 sortValue)
{
    item.setText(column, text);
    item.setData(column, cValueSortItem::SortValueRole, qlonglong(sortValue));
}

// Sorts by the Julian day, for example 2451545 for 1 January 2000, so the order does not depend on
// how the date is written. A null or unreadable date gives an empty cell that sorts before all
// others.
void cSalesListWindow::SetDateCell(cValueSortItem& item, int column, const QVariant& value)
{
    const QDate d = HasValue(value) ? cCalendar::ReadDate(value) : QDate();
    item.setText(column, d.isValid() ? cCalendar::DateText(d) : QString());
    item.setData(column, cValueSortItem::SortValueRole, qlonglong(d.isValid() ? d.toJulianDay() : kNoValue));
}

void cSalesListWindow::SetDocNumberCell(cValueSortItem& item, int column, const QVariant& number, const QVariant& year)
{
    const QString nr = modDBMain::NullToStr(number).trimmed();
    const QString ye = modDBMain::NullToStr(year);
    item.setText(column, nr + u'.' + ye);
    // The text read as a number: the number, then the year as its decimals.
    bool okNr = false, okYe = false;
    const qint64 n = nr.toLongLong(&okNr);
    const qint64 y = ye.toLongLong(&okYe);
    // Number 12 of 2024 becomes 122024 and number 9 of 2025 becomes 92025, so the number decides
    // first and the year only between equal numbers. An unreadable year counts as 0; an unreadable
    // number puts the row first.
    item.setData(column, cValueSortItem::SortValueRole, qlonglong(okNr ? n * 10000 + (okYe ? y % 10000 : 0) : kNoValue));
}

// Asks for the stock of a whole page in one call instead of one per row. It moves the page's
// recordset. On failure the error is reported and the result is empty, so callers have to cope
// with missing items.
QHash<QString, Quantity> cSalesListWindow::ReadPageStock(const cSalesList::Page& page)
{
    QStringList items;
    for (int i = 0; i < page.Count(); ++i) {
        page.Seek(i);
        const QString m = modDBMain::NullToStr(page.rows->Value(QStringLiteral("MATID")));
        // By line the same material can occur in many rows; it is asked for once.
        if (!items.contains(m))
            items << m;
    }
    try {
        if (cProdStock* pes = m_app.PeS())
            return pes->GetGiacMatSet(items, QStringLiteral("Stock"), 0);
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Modulo di classe cProdStock->GetGiacMat"));
    }
    return {};
}

// Shortens a quantity to the decimals it needs: 12,500000 becomes 12,5 and 100,000000 becomes 100.
QString cSalesListWindow::PlainNumber(const Quantity& q)
{
    QString t = q.ToDisplay(6, false);
    // Stops at the decimal separator, which protects the zeros of the whole part. A text without a
    // separator would lose them, 100 becoming 1, so ToDisplay has to deliver the decimals.
    while (t.endsWith(u'0'))
        t.chop(1);
    if (t.endsWith(u',') || t.endsWith(u'.'))
        t.chop(1);
    return t;
}
