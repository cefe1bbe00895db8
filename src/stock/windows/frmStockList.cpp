/*
 * Shows the warehouse stock as a list, either the current one or the one stored for a chosen day.
 * InitForm must run after construction: it settles which of the two applies, then builds the
 * command bar and the columns and reads the first rows. From then on ItemClick turns the bar's
 * keys into actions. The quick filter and the search each build their own conditions, LoadList
 * reads the rows into rsStock, and RefreshList hands them to the model. In stored mode
 * AddDayCondition puts the day into both sets of conditions, so neither reads across days.
 */
#include "windows/frmStockList.h"

#include "StockValues.h"
#include "StockViews.h"
#include "cApplication.h"
#include "cBase.h"
#include "cHGlass.h"
#include "cImageList.h"
#include "cMaterials.h"
#include "cProdStock.h"
#include "clsDB.h"
#include "controls/CTexNum.h"
#include "controls/cExplorerBar.h"
#include "controls/cListViews.h"
#include "controls/cPickCombo.h"
#include "modDBMain.h"
#include "modDDIC.h"
#include "modMessage.h"
#include "services/modServices.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QTreeView>
#include <QVBoxLayout>
#include <QLabel>

namespace {

const QString kCurrentSource = QStringLiteral("LSTOCK");
// A stored day exposes the columns of LSTOCK under the name ASTOC, so that
// every condition names one column.
const QString kStoredSource = QStringLiteral(
    "(SELECT ASTOC.TIMID, ASTOC.MATID, ASTOC.STOID, MSTOR.STEXT, MMAT1.MTEXT, MMAT1.ETEXT, MMAT1.UMBAS, MMAT1.QTYMIN, "
    "MMAT1.QTYSEQ, ASTOC.FREQY, ASTOC.LOCQY, ASTOC.NAVQY, ASTOC.CLIQY, ASTOC.CLEQY FROM MMAT1 INNER JOIN ASTOC ON "
    "MMAT1.MATID = ASTOC.MATID INNER JOIN MSTOR ON ASTOC.STOID = MSTOR.STOID) ASTOC");

// The day is appended directly, so the trailing blanks are what separates it from the text.
const QString kStoredCaption = QStringLiteral("Magazzino calcolato al  ");

} // namespace

// A stored day as the pick list or a caller gives it: "dd/mm/yyyy", or the
// database's own date text.
QDate frmStockList::ParseDay(const QString& text)
{
    // The day/month form is tried first, then the ISO form on the first 10 characters: yyyy-MM-dd
    // takes 4 + 1 + 2 + 1 + 2 = 10, so a time behind it is cut off. A text that fits neither gives
    // an invalid QDate.
    QDate d = QDate::fromString(text.trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid())
        d = QDate::fromString(text.trimmed().left(10), Qt::ISODate);
    return d;
}

namespace {

} // namespace

frmStockList::frmStockList(cApplication& app, QWidget* owner) : QWidget(owner), m_app(app)
{
    setObjectName(QStringLiteral("frmStockList"));
    setWindowTitle(Title);
    ebList = new cExplorerBar(this);
    ebList->setObjectName(QStringLiteral("ebList"));
    ebList->setFixedWidth(200);
    lvList = new QTreeView;
    lvList->setObjectName(QStringLiteral("lvList"));
    lvList->setUniformRowHeights(true); // no row measured to place the scroll bar
    lvModel = new cStockListModel(this);
    lvList->setModel(lvModel);
    lvViews = new cListViews(lvList, this);
    lvViews->SetTileDetailColumn(1);

    cmbFast = new QComboBox(this);
    cmbFast->setObjectName(QStringLiteral("cmbFast"));
    // The order is a contract with pFastFilter, which uses the index as a row of its condition
    // table. The sixth entry has no row there and so adds no condition; a new entry must keep both
    // lists in step.
    cmbFast->addItems({QStringLiteral("Con Giacenza"), QStringLiteral("Con Conto Lavoro"), QStringLiteral("Bloccati"),
                       QStringLiteral("Senza Giacenza"), QStringLiteral("Senza Conto Lavoro"), QStringLiteral("Tutti")});
    // No entry is chosen until InitForm picks the first one.
    cmbFast->setCurrentIndex(-1);

    picFilter = new QWidget(this);
    picFilter->setObjectName(QStringLiteral("picFilter"));
    auto* fl = new QVBoxLayout(picFilter);
    fl->addWidget(new QLabel(QStringLiteral("Limite Righe a:"), picFilter));
    txtNRow = new QLineEdit(QStringLiteral("200"), picFilter);
    txtNRow->setObjectName(QStringLiteral("txtNRow"));
    CTexNum::Attach(txtNRow, false);
    fl->addWidget(txtNRow);
    fl->addWidget(new QLabel(QStringLiteral("Magazzino"), picFilter));
    cmbStore = new cPickCombo(picFilter);
    cmbStore->setObjectName(QStringLiteral("cmbStore"));
    cmbStore->setEditable(true);
    fl->addWidget(cmbStore);
    fl->addWidget(new QLabel(QStringLiteral("Tipo Approvigionamento"), picFilter));
    cmbTipAp = new QComboBox(picFilter);
    cmbTipAp->setObjectName(QStringLiteral("cmbTipAp"));
    cmbTipAp->setEditable(true);
    cmbTipAp->setEditText(modServices::NoFilterText);
    fl->addWidget(cmbTipAp);
    fl->addWidget(new QLabel(QStringLiteral("UM di base"), picFilter));
    cmbUMBase = new QComboBox(picFilter);
    cmbUMBase->setObjectName(QStringLiteral("cmbUMBase"));
    cmbUMBase->setEditable(true);
    fl->addWidget(cmbUMBase);

    picSearch = new QWidget(this);
    picSearch->setObjectName(QStringLiteral("picSearch"));
    auto* sl = new QVBoxLayout(picSearch);
    // Adds a caption with an edit box below it to the search panel and returns the box, which the
    // panel owns.
    auto box = [&](const char* name, const char* label) {
        sl->addWidget(new QLabel(QString::fromUtf8(label), picSearch));
        auto* b = new QLineEdit(picSearch);
        b->setObjectName(QLatin1String(name));
        sl->addWidget(b);
        return b;
    };
    txtMatCode = box("txtMatCode", "Codice Materiale");
    txtDesc = box("txtDesc", "Descrizione");
    txtTxEx = box("txtTxEx", "Testo Esteso");

    // The layout holds just the bar and the list. The quick filter and the two panels get their
    // place when pSetCmdBar hands them over for the bar.
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ebList);
    layout->addWidget(lvViews, 1);
    resize(1000, 560);

    connect(ebList, &cExplorerBar::ItemClick, this, [this](cExplorerBar::Item* item) {
        if (item)
            ItemClick(item->Key());
    });
    // activated fires for a choice by the user but not for setCurrentIndex, so code that sets the
    // entry has to call pFastFilter itself, as InitForm does.
    connect(cmbFast, &QComboBox::activated, this, [this] { pFastFilter(); });
    // The stores are fetched when the combo opens, not when the window is built. This handler
    // reloads no rows; they follow with the next LoadList.
    connect(cmbStore, &cPickCombo::dropDown, this, [this] {
        Guarded("cmbStore_DropDown", [&] {
            if (cBase* base = m_app.Base()) {
                MatchDef def;
                (void)base->FilterStore(def, oCondFilter, cmbStore, nullptr, QStringLiteral("STOID"));
            }
        });
    });
    connect(lvList, &QTreeView::doubleClicked, this, [this](const QModelIndex& index) {
        Guarded("lvList_ItemDblClick", [&] {
            // RowOf can give null, and then the double click does nothing.
            if (const cStockListModel::Row* row = lvModel->RowOf(index); row && m_app.PeS())
                m_app.PeS()->ShowStockItem(row->item);
        });
    });
    connect(lvList->header(), &QHeaderView::sectionClicked, this, &frmStockList::SortColumn);
}

frmStockList::~frmStockList() = default;

// Runs f and reports whatever it throws under the name of the place. The slots need this because
// Qt does not support exceptions passing through its signal delivery. The rest of f is skipped
// after a throw, but the caller goes on.
template <class F>
void frmStockList::Guarded(const char* place, F&& f)
{
    try {
        f();
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Form frmStockList->") + QLatin1String(place));
    }
}

// An empty date leaves the window on the current stock; a given one switches it to the stored day.
void frmStockList::InitForm(const QString& date)
{
    try {
        if (!date.isEmpty()) {
            // Set before pSetCmdBar, pRemoveFilter and pFastFilter run, since they choose commands
            // and conditions by it.
            bStored = true;
            sCalcDate = date;
            m_day = ParseDay(date);
            // Written back from the parsed day, so the title shows one format whichever form the
            // caller passed.
            sCalcDate = m_day.toString(QStringLiteral("dd/MM/yyyy"));
            setWindowTitle(kStoredCaption + sCalcDate);
        }
        oCondFilter = cConditions();
        oCondSearch = cConditions();
        pSetCmdBar();
        pInitList();
        modServices::ShowColumnLegend(*lvList, *ebList);
        pRemoveFilter();
        // The first entry stands for FREQY > 0. It holds for a stored day too: the combo is hidden
        // there, but its index still counts in pFastFilter.
        cmbFast->setCurrentIndex(0);
        pFastFilter();
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Form frmStockList->initForm"));
    }
}

// Rebuilds the bar from nothing, so the mode must be settled first. The keys given here are the
// strings ItemClick compares; a key changed on one side alone leaves a dead command.
void frmStockList::pSetCmdBar()
{
    try {
        ebList->setUpdatesEnabled(false);
        ebList->Clear();
        ebList->SetImageList(&m_app.imlBar16());
        auto add = [](cExplorerBar::Bar* bar, const char* key, const char* text, int icon, const char* tip,
                      int kind = cExplorerBar::itLink) {
            cExplorerBar::Item* i = bar->AddItem(QLatin1String(key), QString::fromUtf8(text), icon, kind);
            // A null tip leaves the item's tool tip alone, while an empty text sets an empty one.
            if (tip)
                i->SetToolTipText(QString::fromUtf8(tip));
            return i;
        };
        cExplorerBar::Bar* bar = ebList->AddBar(QStringLiteral("STOCK"), QStringLiteral("Stock magazzino"));
        bar->SetIsSpecial(true);
        bar->SetIconIndex(8);
        bar->SetToolTipText(QStringLiteral("Azioni per stock magazzino e materiali"));
        add(bar, "MatShow", "Visualizza Materiale", 43, "Aggiungi dati del Materiale");
        // Movements and stock locks change the present stock, so they are offered for the current
        // list and not for a stored day.
        if (!bStored) {
            add(bar, "MovAdd", "Crea Movimento", 38, "Crea un nuovo movimento di magazzino");
            add(bar, "MovTrs", "Trasf. Stock", 45, "Crea movimento di trasferimento stock");
            add(bar, "MatLock", "Blocca stock", 44, "Blocca lo stock a magazzino");
            add(bar, "MatULoc", "Sblocca stock", 46, "Sblocca lo stock a Magazzino");
            add(bar, "sep2", "", -1, nullptr, cExplorerBar::itText);
            add(bar, "FTXT", "Fitro rapido", 28, nullptr, cExplorerBar::itText);
            add(bar, "FFAST", "Fitro", 8, nullptr, cExplorerBar::itText);
            bar->AddControl(cmbFast);
        } else {
            add(bar, "MagShow", "Visualizza mag. calcolato al..", 43, "Visualizza altra data di calcolo ");
            add(bar, "MagCalc", "Calcola mag. a data..", 43, "Calcola magazzino alla data selezionata");
            cmbFast->setVisible(false);
        }
        modServices::AddFilterBar(*ebList, picFilter);
        bar = ebList->AddBar(QStringLiteral("SEARCH"), QStringLiteral("Effettua ricerca"));
        bar->SetToolTipText(QStringLiteral("Esegue una ricerca avanzata"));
        add(bar, "SEARCH", "Fitro", 8, nullptr);
        bar->AddControl(picSearch);
        add(bar, "ADDSRC", "Cerca", 28, "Esegue la ricerca impostata");
        add(bar, "REMSRC", "Ripristina", 29, "Ripristina la situazione precedente");
        // Without this bar there is no GRP1 command, and the list stays flat.
        if (m_app.XPStyle()) {
            bar = ebList->AddBar(QStringLiteral("GROUP"), QStringLiteral("Raggruppa per"));
            add(bar, "GRP1", "Magazzino", 28, "Raggruppa per Magazzino");
            add(bar, "GRP0", "Rimuovi", 29, "Rimuove il raggruppamento");
        }
        modServices::AddViewBar(*ebList);
        bar = ebList->AddBar(QStringLiteral("OPT"), QStringLiteral("Opzioni"));
        bar->SetToolTipText(QStringLiteral("Opzioni varie"));
        add(bar, "REFRESH", "Aggiorna", 26, "");
        add(bar, "PRTL", "Stampa lista", 21, "");
        add(bar, "2XLS", "Exp. Excel", 60, "Esporta lista in excel");
        ebList->setUpdatesEnabled(true);
    } catch (...) {
        // Updates come back on before the message is shown; otherwise the bar would stay frozen
        // after an error.
        ebList->setUpdatesEnabled(true);
        modMessage::ReportCurrentError(QStringLiteral("pSetCmdBar of Form frmNListForm"));
    }
}

void frmStockList::pInitList()
{
    try {
        lvList->setVisible(false);
        lvList->setRootIsDecorated(false);
        lvList->setSelectionMode(QAbstractItemView::SingleSelection);
        lvList->setAllColumnsShowFocus(true);
        // With a minimum of 0 the user can drag a column down to nothing.
        lvList->header()->setMinimumSectionSize(0);
        lvList->header()->setStretchLastSection(false);
        // The header emits sectionClicked only when its sections are clickable; without this
        // SortColumn would not run.
        lvList->header()->setSectionsClickable(true);
        // The model keeps its widths in twips, while the view wants pixels.
        for (int i = 0; i < cStockListModel::colCount; ++i)
            lvList->setColumnWidth(i, cStockListModel::Twips(i) / modServices::TwipsPerPixel);
        lvViews->SetView(cListViews::vwDetails);
        lvList->setVisible(true);
    } catch (...) {
        // The list was hidden for the setup and must be shown again on failure too.
        lvList->setVisible(true);
        modMessage::ReportCurrentError(QStringLiteral("pInitList of Form frmNListForm"));
    }
}

// Adds nothing for the current stock. It has to come right after a Clear: the first condition
// carries no relation, later ones are joined with And.
void frmStockList::AddDayCondition(cConditions& cond) const
{
    if (bStored)
        cond.Add(QStringLiteral("ASTOC.TIMID"), m_day, opEqual, cond.Count() == 0 ? relNone : relAnd);
}

// Replaces the filter by the day, if there is one, and the chosen quick entry, then reads the
// rows. For entry 3 the table gives FREQY <= 0, which in stored mode becomes the day And FREQY <=
// 0.
void frmStockList::pFastFilter()
{
    Guarded("pFastFilter", [&] {
        oCondFilter.Clear(true);
        AddDayCondition(oCondFilter);
        const struct {
            const char* field;
            int op;
        } conditions[] = {{"FREQY", opGreater}, {"CLIQY", opGreater}, {"LOCQY", opGreater},
                          {"FREQY", opLessEqual}, {"CLIQY", opLessEqual}};
        const int entry = cmbFast->currentIndex();
        // Index -1, nothing chosen, and index 5, "Tutti", both fall outside the five rows, so the
        // day alone is left, or no condition at all.
        if (entry >= 0 && entry < int(std::size(conditions)))
            oCondFilter.Add(QLatin1String(conditions[entry].field), 0, conditions[entry].op,
                            oCondFilter.Count() == 0 ? relNone : relAnd);
        LoadList(oCondFilter);
    });
}

// Brings both sets of conditions back to the bare day and reads no rows itself; InitForm and
// pShowMagStore call pFastFilter next for that.
void frmStockList::pRemoveFilter()
{
    try {
        oCondFilter.Clear(true);
        oCondSearch.Clear(true);
        cmbStore->setEditText(modServices::NoFilterText);
        cmbUMBase->setEditText(modServices::NoFilterText);
        AddDayCondition(oCondFilter);
        AddDayCondition(oCondSearch);
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("pRemoveFilter "));
    }
}

void frmStockList::pSearchList()
{
    // Each search replaces the texts of the one before; the day stays.
    oCondSearch.Clear(true);
    AddDayCondition(oCondSearch);
    // An empty box adds no condition, so the filled ones are joined with And and the first of them
    // starts the chain when there is no day.
    auto like = [this](const QString& field, const QString& text) {
        if (!text.isEmpty())
            oCondSearch.Add(field, clsDB::ConvWildcard(text), opLike, oCondSearch.Count() == 0 ? relNone : relAnd);
    };
    // The stored rows carry the alias ASTOC, so the item code is named through it there, as the
    // day is.
    like(bStored ? QStringLiteral("ASTOC.MATID") : QStringLiteral("MATID"), txtMatCode->text());
    like(QStringLiteral("ETEXT"), txtTxEx->text());
    like(QStringLiteral("MTEXT"), txtDesc->text());
    // With all boxes empty the current stock has no condition and nothing is read. A stored day
    // still counts 1, so its rows are read without any text filter.
    if (oCondSearch.Count() > 0)
        LoadList(oCondSearch);
}

// Either set of conditions can be passed in. A refused box, a missing database or a failing read
// leaves the rows shown as they are.
void frmStockList::LoadList(const cConditions& oCond)
{
    // The row limit is read with the rows.
    if (!CTexNum::CheckBoxes({txtNRow}))
        return;
    try {
        clsDB* db = m_app.DB();
        if (!db)
            return;
        // The stored source joins items and stores with inner joins, so a stock row without its
        // item or its store does not appear.
        RecordsetPtr rs = bStored ? db->GetDataRS(QStringLiteral("SELECT * FROM ") + kStoredSource, nullptr, &oCond, 0, 3, true)
                                  : db->GetDataRS(kCurrentSource, nullptr, &oCond, 0, 3, false);
        // Assigned after the read has returned, so an exception keeps the recordset of the last
        // good read.
        rsStock = rs;
        RefreshList();
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("LoadList "));
    }
}

// Shows rsStock again without asking the database for it; with no recordset the list is emptied.
void frmStockList::RefreshList()
{
    try {
        cHGlass hourglass;
        QFont font = lvList->font();
        font.setPointSize(10);
        lvList->setFont(font);
        QFont bold = font;
        bold.setBold(true);
        lvModel->SetTitleFont(bold);
        lvModel->SetPalette(lvList->palette());
        if (!rsStock) {
            lvModel->Clear();
            return;
        }
        lvModel->Load(*rsStock);
        // Spanned titles and open groups are states of the view, not of the model, so they are set
        // again after a load.
        if (lvModel->Grouped())
            ShowGroups();
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("RefreshList of Form frmNListForm"));
    }
}

void frmStockList::GroupList(const QString& key)
{
    // Other keys are ignored; grouping is taken back by GRP0 in ItemClick.
    if (key != QLatin1String("GRP1"))
        return;
    try {
        lvModel->SetGrouped(true);
        ShowGroups();
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Form frmStockList->GroupList"));
    }
}

// The groups' titles across the row, every group open.
void frmStockList::ShowGroups()
{
    // Call this while the model is grouped: the top rows are then the groups. In a flat list it
    // would stretch the first column of each plain row across the others.
    for (int g = 0; g < lvModel->rowCount(); ++g)
        lvList->setFirstColumnSpanned(g, QModelIndex(), true);
    lvList->setRootIsDecorated(true);
    lvList->expandAll();
}

// May return null, both when the selection check fails and when RowOf finds no row for the index,
// so callers test it before use.
const cStockListModel::Row* frmStockList::SelectedRow() const
{
    if (!modServices::CheckLVSel(lvList))
        return nullptr;
    const QModelIndexList sel = lvList->selectionModel()->selectedRows();
    // Falls back on the current index when no whole row counts as selected.
    return lvModel->RowOf(sel.isEmpty() ? lvList->currentIndex() : sel.first());
}

// Moves the window to another stored day. It leaves bStored alone, because the command is put on
// the bar only when that is already set.
void frmStockList::pShowMagStore()
{
    Guarded("pShowMagStore", [&] {
        cMaterials* mat = m_app.MatMan();
        if (!mat)
            return;
        MatchDef def;
        QLineEdit pick;
        // Leaving here or at the test below keeps the old day, title and rows.
        if (!mat->SelectStockDate(def, &pick))
            return;
        // A pick confirmed without a day is a cancel.
        const QDate day = ParseDay(def.sCode);
        if (!day.isValid())
            return;
        sCalcDate = day.toString(QStringLiteral("dd/MM/yyyy"));
        // Must be set before the two calls below, which build their conditions from m_day. The
        // entry chosen in cmbFast stays and is applied to the new day.
        m_day = day;
        setWindowTitle(kStoredCaption + sCalcDate);
        pRemoveFilter();
        pFastFilter();
    });
}

// The one place where the bar's keys become actions. An unknown key does nothing, and an exception
// from any branch is reported by Guarded.
void frmStockList::ItemClick(const QString& key)
{
    Guarded("ebList_ItemClick", [&] {
        cMaterials* mat = m_app.MatMan();
        if (key == u"MatShow") {
            if (const cStockListModel::Row* row = SelectedRow(); row && mat)
                mat->ShowMaterial(row->item, true);
        } else if (key == u"MovAdd" || key == u"MovTrs") {
            if (mat)
                mat->NewDocMat(key == u"MovAdd" ? 1 : 2);
        } else if (key == u"MatLock" || key == u"MatULoc") {
            if (const cStockListModel::Row* row = SelectedRow())
                if (StockViews::LockMaterial(m_app, row->item, row->storeId, key == u"MatLock"))
                    LoadList(oCondFilter);
        } else if (key == u"MagShow") {
            pShowMagStore();
        } else if (key == u"MagCalc") {
            if (m_app.PeS())
                m_app.PeS()->CalcMag();
        } else if (key == u"ADDFILT" || key == u"REFRESH") {
            // Both keys read with the filter's conditions, so the rows of a search give way to
            // those of the filter.
            LoadList(oCondFilter);
        } else if (key == u"REMFILT" || key == u"REMSRC") {
            pRemoveFilter();
        } else if (key == u"ADDSRC") {
            pSearchList();
        } else if (key == u"VIEW1") {
            lvViews->SetView(cListViews::vwTile);
        } else if (key == u"VIEW2") {
            lvViews->SetView(cListViews::vwIcon);
        } else if (key == u"VIEW3") {
            lvViews->SetView(cListViews::vwList);
        } else if (key == u"VIEW4") {
            lvViews->SetView(cListViews::vwDetails);
        } else if (key == u"PRTL") {
            modServices::PrintList(lvList, QStringLiteral("Lista Stock a magazzino"));
        } else if (key == u"GRP0") {
            lvModel->SetGrouped(false);
            // ShowGroups turned the branch marks on; a flat list has nothing to open, so they go
            // off again.
            lvList->setRootIsDecorated(false);
        } else if (key == u"GRP1") {
            GroupList(key);
        } else if (key == u"2XLS") {
            // The window title heads the export, so for a stored day it carries that day.
            modDDIC::ExportListToExcel(lvList, windowTitle());
        }
    });
}

// Sorts in the model, without a new read. Each column remembers its own direction, and one not yet
// clicked counts as descending, so its first click sorts ascending. Clicking column 2, then 3,
// then 2 again gives ascending, ascending, descending.
void frmStockList::SortColumn(int column)
{
    const Qt::SortOrder order =
        m_sort.value(column, Qt::DescendingOrder) == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    m_sort[column] = order;
    lvModel->Sort(column, order);
}
