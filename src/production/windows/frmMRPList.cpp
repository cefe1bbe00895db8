/*
 * Shows the rows of one MRP run as a sortable list beside a command bar. Either filter path
 * rebuilds the shared conditions, starting from the run's MRPID, and passes them to LoadList,
 * which reads the rows into result; RefreshList then turns that recordset into list items. The run
 * number is a string held by reference, so a run chosen or found here is also seen by whoever
 * passed it in. An empty run number means the next filter asks the database for one. InitList has
 * to be called after construction, because the constructor only builds the controls and loads no
 * rows.
 */
#include "windows/frmMRPList.h"

#include "StockValues.h"
#include "TorvikError.h"
#include "Variant.h"
#include "cApplication.h"
#include "cBase.h"
#include "cDocs.h"
#include "cHGlass.h"
#include "cMaterials.h"
#include "cProdStock.h"
#include "cSetting.h"
#include "clsDB.h"
#include "controls/CTexNum.h"
#include "controls/cExplorerBar.h"
#include "controls/cListViews.h"
#include "controls/cValueSortItem.h"
#include "controls/modFormat.h"
#include "modDBMain.h"
#include "modDDIC.h"
#include "modMessage.h"
#include "services/modServices.h"
#include "services/DialogParts.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>

#include <limits>

namespace {
// A caption of the filter keeps its whole text however narrow the panel lays it out.
QLabel* Caption(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setMinimumWidth(label->sizeHint().width());
    return label;
}

constexpr int SortValueRole = cValueSortItem::SortValueRole;
// These positions index kColumns and the list alike. RefreshList also uses the literal columns 0,
// 1, 7, 8 and 9, so moving an entry of kColumns means changing these constants and those literals
// together.
constexpr int FirstQtyColumn = 2; // "Q.tà Disp."
constexpr int LastQtyColumn = 6;  // "Prev. MRP"
constexpr int ParentColumn = 9;   // "Richiesto da"

// One list column and the recordset field that feeds it. The captions hold accented letters as
// UTF-8 and are therefore converted with fromUtf8.
struct Column
{
    const char* key;
    const char* caption;
    const char* field;
    // True right-aligns the header and gives it sort kind 2; the text columns are left-aligned
    // with kind 0.
    bool number;
};
// The array order is the column order on screen. RefreshList looks up each field by name, so the
// order of the fields in L_MPR_Result does not matter.
const Column kColumns[] = {{"COL4", "Materiale", "MATID", false},     {"COL12", "Descrizione", "MTEXT", false},
                           {"COL13", "Q.tà Disp.", "QTYST", true},    {"COL9", "Q.tà US.", "QTYUM", true},
                           {"COL10", "Q.tà EN", "QTYEM", true},       {"COL11", "Q.tà Min", "QTYSC", true},
                           {"COL8", "Prev. MRP", "MRPQY", true},      {"COL6", "T.Appr", "TIPAP", false},
                           {"COL7", "T.Fabb.", "MSIGN", false},       {"COL15", "Richiesto da", "PNOTE", false}};
// A width in twips, 1440 to the inch; pInitList divides it by TwipsPerPixel and gives the same
// width to each column.
constexpr int ColumnTwips = 1440;

// The position of a text is its meaning: pFastFilter switches on the combo's index, so a new or
// moved entry needs its case changed as well.
const char* const kFast[] = {"Esecuzione completa", "Fabbisogni mancanti", "Fabbisogni in eccesso",
                             "Fabbisogni dipendenti", "Fabbisogni primari", "Senza Fabbisogni!"};

// Only "1" and "2" have a text of their own; any other value, an empty one included, reads as
// having no requirement. The caller trims the field first, so "1 " still matches.
QString KindText(const QString& msign)
{
    if (msign == u"1")
        return QStringLiteral("Fabbisogno primario");
    if (msign == u"2")
        return QStringLiteral("Fabbisogno dipendente");
    return QStringLiteral("Senza fabbisogni");
}

} // namespace

frmMRPList::frmMRPList(cApplication& app, QString& runId, QWidget* owner)
    : QWidget(owner)
    , m_app(app)
    , m_runId(runId)
{
    setObjectName(QStringLiteral("frmMRPList"));
    setWindowTitle(QStringLiteral("Visualizzazione lista"));
    ebList = new cExplorerBar(this);
    ebList->setObjectName(QStringLiteral("ebList"));
    ebList->setFixedWidth(200);
    lvList = new QTreeWidget;
    lvList->setObjectName(QStringLiteral("lvList"));
    lvViews = new cListViews(lvList, this);
    lvViews->SetTileDetailColumn(1);

    cmbFast = new QComboBox(this);
    cmbFast->setObjectName(QStringLiteral("cmbFast"));
    for (const char* f : kFast)
        cmbFast->addItem(QString::fromUtf8(f));
    // Adding the first entry to an empty combo selects it. Going back to -1 makes InitList's later
    // choice of entry 0 a real change, which emits the signal that loads the list.
    cmbFast->setCurrentIndex(-1);

    picFilter = new QWidget(this);
    picFilter->setObjectName(QStringLiteral("picFilter"));
    auto* fl = new QGridLayout(picFilter);
    fl->addWidget(Caption(QStringLiteral("Limite Righe a:"), picFilter), 0, 0);
    txtNRow = new QLineEdit(picFilter);
    txtNRow->setObjectName(QStringLiteral("txtNRow"));
    fl->addWidget(txtNRow, 0, 1);
    fl->addWidget(Caption(QStringLiteral("Codice Materiale"), picFilter), 1, 0, 1, 2);
    txtMatCode = new QLineEdit(picFilter);
    txtMatCode->setObjectName(QStringLiteral("txtMatCode"));
    fl->addWidget(txtMatCode, 2, 0, 1, 2);
    fl->addWidget(Caption(QStringLiteral("Quantità fabbisogno"), picFilter), 3, 0, 1, 2);
    cmbQty = new QComboBox(picFilter);
    cmbQty->setObjectName(QStringLiteral("cmbQty"));
    cmbQty->addItems({QStringLiteral("="), QStringLiteral(">"), QStringLiteral("<"), QStringLiteral(">="),
                      QStringLiteral("<="), QStringLiteral("<>")});
    cmbQty->setCurrentIndex(-1);
    fl->addWidget(cmbQty, 4, 0);
    txtQty = new QLineEdit(picFilter);
    txtQty->setObjectName(QStringLiteral("txtQty"));
    fl->addWidget(txtQty, 4, 1);
    CTexNum::Attach(txtNRow, false);
    CTexNum::Attach(txtQty, true)->WholeDigits = CTexNum::QuantityDigits;
    fl->addWidget(new QLabel(QStringLiteral("Descrizione"), picFilter), 5, 0, 1, 2);
    txtTxEx = new QLineEdit(picFilter);
    txtTxEx->setObjectName(QStringLiteral("txtTxEx"));
    fl->addWidget(txtTxEx, 6, 0, 1, 2);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ebList);
    // The views' container goes into the layout rather than lvList itself, and it takes all the
    // width the fixed command bar leaves.
    layout->addWidget(lvViews, 1);
    resize(1000, 560);

    // The form's load: the row limit of the settings.
    txtNRow->setText(m_app.Setting().GetElement(QStringLiteral("MaxRow"), QStringLiteral("FilterList"), 200));

    connect(ebList, &cExplorerBar::ItemClick, this, [this](cExplorerBar::Item* item) {
        if (item)
            ItemClick(item->Key());
    });
    // Connected after the combo is filled, so that filling it cannot start a load before InitList
    // has prepared the columns.
    connect(cmbFast, &QComboBox::currentIndexChanged, this, [this] { pFastFilter(); });
    connect(lvList, &QTreeWidget::itemDoubleClicked, this, [this] { pOpenDet(); });
    connect(lvList->header(), &QHeaderView::sectionClicked, this, &frmMRPList::SortColumn);
}

frmMRPList::~frmMRPList() = default;

// Runs f and reports whatever it throws under the given place, then returns normally, so the
// caller goes on with its next statement. A return inside the lambda leaves only the lambda. Calls
// may be nested; the innermost one reports, and the outer one sees no exception.
template <class F>
void frmMRPList::Guarded(const QString& place, F&& f)
{
    try {
        f();
    } catch (...) {
        modMessage::ReportCurrentError(place);
    }
}

void frmMRPList::InitList(const cConditions* oCond)
{
    conditions = oCond ? *oCond : cConditions();
    pSetCmdBar();
    pInitList();
    // Needs the command bar and the column headers in place, as it works on both.
    modServices::ShowColumnLegend(*lvList, *ebList);
    // The first entry applies the fast filter, which loads the list.
    if (cmbFast->currentIndex() == 0)
        pFastFilter();
    else
        cmbFast->setCurrentIndex(0);
}

// Rebuilds the bar from nothing. The keys given here are the ones ItemClick compares, so a renamed
// key must be changed in both places.
void frmMRPList::pSetCmdBar()
{
    try {
        // Repainting stays off while the items are added. It is switched on again both at the end
        // and in the catch block, otherwise a failure would leave the bar frozen.
        ebList->setUpdatesEnabled(false);
        ebList->Clear();
        ebList->SetImageList(&m_app.imlBar16());
        // A null tip leaves the item's tooltip untouched, while an empty string sets an empty one.
        // The kind defaults to a link; the separator and the filter captions pass itText.
        auto add = [](cExplorerBar::Bar* bar, const char* key, const char* text, int icon, const char* tip,
                      int kind = cExplorerBar::itLink) {
            cExplorerBar::Item* i = bar->AddItem(QLatin1String(key), QString::fromUtf8(text), icon, kind);
            if (tip)
                i->SetToolTipText(QString::fromUtf8(tip));
            return i;
        };
        cExplorerBar::Bar* bar = ebList->AddBar(QStringLiteral("BLK1"), QStringLiteral("Risultati MRP"));
        bar->SetIsSpecial(true);
        bar->SetIconIndex(9);
        bar->SetToolTipText(QStringLiteral("Risultati esecuzione MRP"));
        add(bar, "CMD1", "Apri esecuzione", 6, "Apri esecuzione MRP");
        add(bar, "CMD2", "Esegui MRP", 6, "Esegui immediatamente MRP");
        add(bar, "CMD6", "Esegui Singolo", 6, "Esegui MRP con singolo materiale");
        add(bar, "CMD3", "Apri scheda Mat.", 6, "Apri la scheda del materiale");
        add(bar, "CMD4", "Impiego in distinta", 6, "Visualizza gli impgieghi in distinta del materiale");
        add(bar, "CMD5", "Impegni Att.", 6, "Visualizza gli impegni attuali");
        add(bar, "DISPO", "Disponib. Att.", 6, "Visualizza disponibilità di magazzino attuale");
        add(bar, "sep1", "", -1, nullptr, cExplorerBar::itText);
        add(bar, "FTXT", "Fitro rapido", 28, nullptr, cExplorerBar::itText);
        add(bar, "FFAST", "Fitro", 8, nullptr, cExplorerBar::itText);
        bar->AddControl(cmbFast);
        modServices::AddFilterBar(*ebList, picFilter, QStringLiteral("FILTER2"));
        modServices::AddViewBar(*ebList);
        bar = ebList->AddBar(QStringLiteral("OPT"), QStringLiteral("Opzioni"));
        bar->SetToolTipText(QStringLiteral("Opzioni varie"));
        add(bar, "REFRESH", "Aggiorna", 26, "");
        add(bar, "PRTL", "Stampa lista", 21, "");
        add(bar, "2XLS", "Exp. Excel", 60, "Esporta lista in excel");
        ebList->setUpdatesEnabled(true);
    } catch (...) {
        ebList->setUpdatesEnabled(true);
        modMessage::ReportCurrentError(QStringLiteral("pSetCmdBar of Form frmNListForm"));
    }
}

// Sets up the columns without rows. The list is hidden meanwhile and shown again on both the
// normal and the failure path.
void frmMRPList::pInitList()
{
    try {
        lvList->setVisible(false);
        lvViews->PrepareDetails(QAbstractItemView::SingleSelection);
        lvList->setColumnCount(int(std::size(kColumns)));
        QStringList titles;
        for (const Column& c : kColumns)
            titles << QString::fromUtf8(c.caption);
        lvList->setHeaderLabels(titles);
        for (int i = 0; i < int(std::size(kColumns)); ++i) {
            lvList->headerItem()->setData(i, modDDIC::ListSortKindRole, kColumns[i].number ? 2 : 0);
            lvList->headerItem()->setTextAlignment(i, (kColumns[i].number ? Qt::AlignRight : Qt::AlignLeft)
                                                          | Qt::AlignVCenter);
            lvList->setColumnWidth(i, ColumnTwips / modServices::TwipsPerPixel);
        }
        lvViews->SetView(cListViews::vwDetails);
        lvList->setVisible(true);
    } catch (...) {
        lvList->setVisible(true);
        modMessage::ReportCurrentError(QStringLiteral("pInitList of Form frmNListForm"));
    }
}

// Resets cond to the single condition on the run and puts the run's start time in the window
// title. Callers add their own conditions afterwards, joined with relAnd to this first one, which
// has relNone.
void frmMRPList::pGetMRPID(cConditions& cond)
{
    clsDB& db = modServices::ConnectedDB();
    // The number found is stored in the shared string, so later filters stay on the same run until
    // CMD1 picks another or RunAndShow clears it.
    if (m_runId.isEmpty())
        m_runId = QString::number(db.GetNextID(QStringLiteral("DMRP1"), QStringLiteral("MRPID"), 2));
    cond.Clear(true);
    cond.Add(QStringLiteral("MRPID"), m_runId.toInt(), opEqual, relNone);
    // The lookup uses cond while it holds nothing but the run; a filter on item or quantity added
    // before this point would also be applied to DMRP1.
    const QVariant start = db.GetFieldValEx(QStringLiteral("DMRP1"), QStringLiteral("DTSTA"), &cond);
    QString caption = CaptionPrefix;
    // With no start time the title is just the prefix.
    if (HasValue(start))
        caption += start.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    setWindowTitle(caption);
}

// Starts again from the run alone and adds at most one condition. Index 0, the complete run, and
// index -1, no choice, both reach the default case and add nothing.
void frmMRPList::pFastFilter()
{
    Guarded(QStringLiteral("pFastFilter"), [&] {
        conditions.Clear(true);
        Guarded(QStringLiteral("Form frmMRPList->pGetMRPID"), [&] { pGetMRPID(conditions); });
        switch (cmbFast->currentIndex()) {
        // Negative quantities are the missing ones and positive ones the excess: a row with MRPQY
        // -5 appears under entry 1, one with 5 under entry 2, and one with 0 under neither.
        case 1:
            conditions.Add(QStringLiteral("MRPQY"), 0, opLess, relAnd);
            break;
        case 2:
            conditions.Add(QStringLiteral("MRPQY"), 0, opGreater, relAnd);
            break;
        case 3:
            conditions.Add(QStringLiteral("MSIGN"), QStringLiteral("2"), opEqual, relAnd);
            break;
        case 4:
            conditions.Add(QStringLiteral("MSIGN"), QStringLiteral("1"), opEqual, relAnd);
            break;
        case 5:
            conditions.Add(QStringLiteral("MSIGN"), QStringLiteral("3"), opEqual, relAnd);
            break;
        default:
            break;
        }
        LoadList(conditions);
    });
}

// Filters by the panel's item code and quantity. It starts from the run's condition again, so the
// condition of the quick filter is not combined with these.
void frmMRPList::pFilterQty()
{
    // The boxes are checked first: a text that is not a number loads nothing.
    if (!modServices::EndFieldEdits(*this))
        return;
    // The quantity counts only when an operator is chosen. With a blank operator qty stays empty
    // and a number typed in the box is ignored.
    std::optional<Quantity> qty;
    if (!cmbQty->currentText().trimmed().isEmpty())
        qty = CTexNum::Read<Quantity>(txtQty);
    const QString op = cmbQty->currentText().trimmed();
    Guarded(QStringLiteral("Form frmMRPList->pGetMRPID"), [&] { pGetMRPID(conditions); });
    // The typed code becomes a LIKE pattern through ConvWildcard; an empty box adds no condition,
    // so all items of the run qualify.
    if (!txtMatCode->text().isEmpty())
        conditions.Add(QStringLiteral("MATID"), clsDB::ConvWildcard(txtMatCode->text()), opLike, relAnd);
    if (qty) {
        static const QHash<QString, int> ops{{QStringLiteral("="), opEqual},         {QStringLiteral("<>"), opNotEqual},
                                             {QStringLiteral(">"), opGreater},       {QStringLiteral(">="), opGreaterEqual},
                                             {QStringLiteral("<"), opLess},          {QStringLiteral("<="), opLessEqual}};
        // The operator text is translated through the table, so choosing "<=" with 10 gives MRPQY
        // <= 10. A text not in the table would count as equality.
        conditions.Add(QStringLiteral("MRPQY"), QVariant::fromValue(*qty), ops.value(op, opEqual), relAnd);
    }
    LoadList(conditions);
}

void frmMRPList::pRemoveFilter()
{
    Guarded(QStringLiteral("Form frmMRPList->pRemoveFilter"), [&] {
        conditions.Clear(true);
        txtMatCode->clear();
        txtQty->clear();
        // setCurrentIndex emits nothing when the index does not change. With the combo already at
        // -1 the filter is therefore called directly; otherwise the change signal calls it, and it
        // runs once either way.
        if (cmbFast->currentIndex() == -1)
            pFastFilter();
        else
            cmbFast->setCurrentIndex(-1);
        lvList->clear();
    });
}

// Reads the rows for oCond and shows them. The "Aggiorna" command passes the stored conditions
// again, which repeats the last filter with the row limit now in the box.
void frmMRPList::LoadList(cConditions& oCond)
{
    // The row limit is read with the rows.
    if (!CTexNum::CheckBoxes({txtNRow}))
        return;
    try {
        // The rows are read before the list changes: a failed read leaves the rows shown.
        // By item: under the row cap both engines show the same rows.
        RecordsetPtr rs = modServices::ConnectedDB().GetDataRSTop(QStringLiteral("L_MPR_Result"), nullptr, &oCond,
                                                                  QStringLiteral("MATID"), false, 0);
        // Replaced only after the read succeeded, and before RefreshList, which takes its rows
        // from this member.
        result = rs;
        RefreshList();
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("LoadList "));
    }
}

// Rebuilds the list from result without a new query. The row limit picks either the first or the
// last rows of the recordset, depending on the LastMode setting.
void frmMRPList::RefreshList()
{
    try {
        cHGlass hourglass;
        // An empty box is 0: every row.
        const qint64 limit = DialogParts::RowLimit(txtNRow);
        const bool last = limit != 0
                          && cSetting::IsTrue(m_app.Setting().GetElement(QStringLiteral("LastMode"),
                                                                         QStringLiteral("FilterList"), -1));
        lvList->setVisible(false);
        // Sorting is off while the list is refilled, so the rows appear in the order of the
        // recordset.
        lvList->setSortingEnabled(false);
        lvList->clear();
        if (!result) {
            lvList->setVisible(true);
            return;
        }
        QFont font = lvList->font();
        font.setPointSize(10);
        // Field positions are looked up once here instead of for each row; at[i] belongs to column
        // i of kColumns.
        int at[std::size(kColumns)];
        for (size_t i = 0; i < std::size(kColumns); ++i)
            at[i] = result->FieldIndex(QLatin1String(kColumns[i].field));
        const int idAt = result->FieldIndex(QStringLiteral("MRPID"));
        const qint64 count = result->RecordCount();
        // The rows shown are first to end, counted from 1. With 500 rows and a limit of 200, the
        // last-rows mode shows 301 to 500 and the other mode 1 to 200. A negative limit sets end
        // to 0 and shows none; 0 keeps them all.
        qint64 first = 1, end = count;
        if (limit < 0)
            end = 0;
        else if (limit > 0 && last && count > limit)
            first = count - limit + 1;
        else if (limit > 0 && !last)
            end = std::min(count, limit);
        cBase* base = m_app.Base();
        QList<QTreeWidgetItem*> items;
        qint64 position = 0;
        if (count > 0)
            result->MoveFirst();
        for (; !result->Eof() && position < end; result->MoveNext()) {
            // position counts each row read, including those skipped before first, so it stays
            // comparable with end.
            if (++position < first)
                continue;
            auto* item = new cValueSortItem;
            item->setFont(0, font);
            item->setText(0, modDBMain::NullToStr(result->Value(at[0])));
            // The run number travels with the row, hidden on the first column; pOpenDet reads it
            // from there.
            item->setData(0, Qt::UserRole, modDBMain::NullToStr(result->Value(idAt)));
            item->setText(1, modDBMain::NullToStr(result->Value(at[1])));
            for (int c = FirstQtyColumn; c <= LastQtyColumn; ++c) {
                const QVariant v = result->Value(at[c]);
                if (HasValue(v)) {
                    // The cell shows formatted text but carries the raw number for sorting;
                    // compared as text, 10 would come before 9.
                    const Quantity q = StockValues::ToQty(v);
                    item->setText(c, modFormat::FormatStandard(q));
                    item->setData(c, SortValueRole, qlonglong(q.Raw()));
                } else {
                    // Empty cells sort first.
                    item->setData(c, SortValueRole, std::numeric_limits<qlonglong>::min());
                }
                item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
            }
            const QString tipap = modDBMain::NullToStr(result->Value(at[7]));
            // The text of each code is fetched once and kept for the life of the window, so many
            // rows with the same code cost one lookup.
            if (!m_tapText.contains(tipap))
                m_tapText.insert(tipap, base ? base->GetTAppText(tipap) : QString());
            item->setText(7, m_tapText.value(tipap));
            item->setText(8, KindText(modDBMain::NullToStr(result->Value(at[8])).trimmed()));
            item->setText(ParentColumn, modDBMain::NullToStr(result->Value(at[9])));
            QString state = QStringLiteral(" ");
            // The position passed is the one in the recordset, not in the list: when rows 301 to
            // 500 are shown, the first one passes 301.
            modServices::SetDocRowColor(*item, QStringLiteral("EMM"), state, qint32(position));
            items << item;
        }
        // The items are collected and added in one call, while the list is still hidden.
        lvList->addTopLevelItems(items);
        lvList->setVisible(true);
    } catch (...) {
        lvList->setVisible(true);
        modMessage::ReportCurrentError(QStringLiteral("RefreshList of Form frmMRPList"));
    }
}

// Returns null when CheckLVSel refuses the selection. The current item serves as a fallback if
// nothing is reported as selected.
QTreeWidgetItem* frmMRPList::SelectedRow() const
{
    if (!modServices::CheckLVSel(lvList))
        return nullptr;
    const QList<QTreeWidgetItem*> sel = lvList->selectedItems();
    return sel.isEmpty() ? lvList->currentItem() : sel.first();
}

// An empty string stands for no row; the item commands stop on it.
QString frmMRPList::SelectedItem() const
{
    QTreeWidgetItem* row = SelectedRow();
    return row ? row->text(0) : QString();
}

// Opens the document lines behind a row. A row requested by a parent opens the parent's lines:
// item A with P in "Richiesto da" looks up P, and with that cell empty it looks up A itself.
// Nothing opens when DMRP3 has no matching line.
void frmMRPList::pOpenDet()
{
    Guarded(QStringLiteral("Form frmMRPList->pOpenDet"), [&] {
        QTreeWidgetItem* row = SelectedRow();
        if (!row)
            return;
        const QString parent = row->text(ParentColumn);
        cConditions cond;
        // The run comes from the row rather than from m_runId, which is shared and may have
        // changed since the rows were loaded.
        cond.Add(QStringLiteral("MRPID"), row->data(0, Qt::UserRole).toString().toInt(), opEqual, relNone);
        cond.Add(QStringLiteral("MATID"), parent.isEmpty() ? row->text(0) : parent, opEqual, relAnd);
        RecordsetPtr rs = modServices::ConnectedDB().GetDataRSTop(QStringLiteral("DMRP3"), nullptr, &cond,
                                                                  QStringLiteral("DTDOC"), false, 0);
        if (!rs || rs->RecordCount() == 0)
            return;
        if (cDocs* docs = m_app.Docs())
            docs->ShowMRPDocument(*rs);
        else
            cApplication::ShowNotAvailable();
    });
}

// An empty material runs the whole plan, any other just that item. Clearing the run number makes
// pFastFilter ask for it anew, and the quick filter in force is kept.
void frmMRPList::RunAndShow(const QString& material)
{
    if (cProdStock* pes = m_app.PeS())
        (void)pes->Main_MRP(material);
    // After a failed run the previous one is intact, and shown.
    m_runId.clear();
    pFastFilter();
}

// Carries out one command by its key, whether it came from a click or from a direct call. The view
// keys are offered to lvViews, which reports whether it took them; an unknown key does nothing.
void frmMRPList::ItemClick(const QString& key)
{
    Guarded(QStringLiteral("Form frmMRPList->ebList_ItemClick"), [&] {
        cMaterials* mat = m_app.MatMan();
        if (key == u"CMD1") {
            if (!mat)
                return;
            MatchDef def;
            // The match carries the current run into the chooser and the chosen one back; when the
            // choice is cancelled, m_runId and the list stay as they are.
            def.sCode = m_runId;
            if (!mat->SelectMRPRun(def, nullptr))
                return;
            m_runId = def.sCode;
            pFastFilter();
        } else if (key == u"CMD2") {
            if (modMessage::MsgBox(QStringLiteral("Eseguire l'MRP completo?"),
                                   modMessage::YesNo | modMessage::Question, QStringLiteral("Richiesta conferma"))
                == modMessage::No)
                return;
            RunAndShow(QString());
        } else if (key == u"CMD6") {
            if (!mat)
                return;
            const QString item = mat->SearchMaterial(0, QString());
            if (!item.isEmpty())
                RunAndShow(item);
        } else if (key == u"CMD3" || key == u"CMD4" || key == u"CMD5" || key == u"DISPO") {
            // These four commands share the selected row's item code, and each does nothing if the
            // manager it needs is absent.
            const QString item = SelectedItem();
            if (item.isEmpty())
                return;
            if (key == u"CMD3" && mat)
                mat->ShowMaterial(item, false);
            else if (key == u"CMD4" && mat)
                mat->FindDBUsed(item);
            else if (key == u"CMD5" && m_app.PeS())
                m_app.PeS()->ShowImpegni(item);
            else if (key == u"DISPO" && m_app.PeS())
                m_app.PeS()->ShowStockItem(item);
        } else if (key == u"ADDFILT") {
            pFilterQty();
        } else if (key == u"REMFILT") {
            pRemoveFilter();
        } else if (lvViews->SetViewByKey(key)) {
        } else if (key == u"REFRESH") {
            LoadList(conditions);
        } else if (key == u"PRTL") {
            modServices::PrintList(lvList, windowTitle());
        } else if (key == u"2XLS") {
            modDDIC::ExportListToExcel(lvList, windowTitle());
        }
    });
}

// m_sort holds the sort directions by column and lives as long as the window, so they carry over
// from one click to the next.
void frmMRPList::SortColumn(int column)
{
    modServices::SortListColumn(*lvList, m_sort, column);
}
