/*
 * Lists bills of materials in one window with three uses chosen by Mode: 0 manages them, 1 exports
 * checked ones, 2 previews the rows of a data file. InitForm must run after Mode and DBasType are
 * set, since it builds the list, the action bar and the first filter from them. In modes 0 and 1
 * the filter lives in oCond, LoadList turns it into the recordset rs, and RefreshList feeds rs to
 * the model. Bar clicks arrive as keys in ItemClick, which calls the matching action, and actions
 * that change bills reload the list.
 */
#include "windows/frmDBasList.h"
#include "windows/BillWindowParts.h"
#include "windows/cBillListModel.h"

#include "RetryingUnit.h"
#include "TorvikError.h"
#include "Variant.h"
#include "cApplication.h"
#include "cBillService.h"
#include "cHGlass.h"
#include "cImageList.h"
#include "cMaterials.h"
#include "cUserManage.h"
#include "clsDB.h"
#include "controls/cExplorerBar.h"
#include "controls/cListViews.h"
#include "controls/cPickCombo.h"
#include "controls/cValueSortItem.h"
#include "modDBMain.h"
#include "modDDIC.h"
#include "modMessage.h"
#include "modModal.h"
#include "modProduction.h"
#include "services/modServices.h"
#include "windows/frmListDet.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Describes one column of the data file's list; the bills' own columns come from cBillListModel.
struct Column
{
    const char* key;
    const char* title;
    // Width in twips; 0 hides the column but keeps its data.
    int twips;
    bool right = false;
};
// The order here is the column index. The keys are also stored in the header under Qt::UserRole,
// so a column can be found by name.
const Column kImportColumns[] = {
    {"COL0", "Pos.", 1440},       {"COL1", "Cod. Mater.", 1440}, {"COL2", "Desc. Materiale", 2500},
    {"COL3", "Q.tà", 700, true},  {"COL4", "UM", 500},           {"COL5", "Desc. Distinta", 2500},
    {"COL6", "stato", 0},         {"COL7", "tipo", 0},           {"COL8", "categ", 0},
    {"COL9", "tipap", 0},         {"COL10", "stoid", 0},         {"COL11", "matos", 0},
    {"COL12", "desid", 0},        {"COL13", "qtymin", 0},        {"COL14", "qtyseq", 0},
};

// The fields of the three text boxes, as each load writes them.
const char* const kTextFields[] = {"MATID", "MTEXT", "HTEXT"};

void Warn(const QString& text)
{
    modMessage::MsgBox(text, modMessage::OkOnly | modMessage::Exclamation, modMessage::UserTitle);
}

// Adds a caption and, under it, an editable combo box that starts with the no-filter text. The
// widgets belong to parent; the returned pointer is only for access.
cPickCombo* Pick(QWidget* parent, QVBoxLayout* layout, const char* name, const char* caption)
{
    layout->addWidget(new QLabel(QString::fromUtf8(caption), parent));
    auto* c = new cPickCombo(parent);
    c->setObjectName(QLatin1String(name));
    c->setEditable(true);
    c->setEditText(modServices::NoFilterText);
    layout->addWidget(c);
    return c;
}

} // namespace

using bill_windows::LabelledBox;

// Builds just the parts that do not depend on Mode. The list waits for pMakeList, so lvList is not
// usable until InitForm has run.
frmDBasList::frmDBasList(cApplication& app, QWidget* owner) : QWidget(owner), m_app(app)
{
    setObjectName(QStringLiteral("frmDBasList"));
    setWindowTitle(Caption);
    ebList = new cExplorerBar(this);
    ebList->setObjectName(QStringLiteral("ebList"));
    ebList->setFixedWidth(2835 / modServices::TwipsPerPixel);
    picSearch = new QWidget(this);
    picSearch->setObjectName(QStringLiteral("picSearch"));
    auto* sl = new QVBoxLayout(picSearch);
    txtMatCode = LabelledBox(picSearch, sl, "txtMatCode", "Codice Materiale");
    txtDesc = LabelledBox(picSearch, sl, "txtDesc", "Descrizione Materiale");
    txtDist = LabelledBox(picSearch, sl, "txtDist", "Descrizione Distinta");
    cmbState = Pick(picSearch, sl, "cmbState", "Stato");
    cmbMatType = Pick(picSearch, sl, "cmbMatType", "Tipo Materiale");
    cmbCateg = Pick(picSearch, sl, "cmbCateg", "Categoria");
    optNormal = new QRadioButton(QStringLiteral("Stato Normale"), this);
    optNormal->setObjectName(QStringLiteral("optNormal"));
    optNormal->setChecked(true);
    optRevision = new QRadioButton(QStringLiteral("In Revisione"), this);
    optRevision->setObjectName(QStringLiteral("optRevision"));

    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->addWidget(ebList);
    // Sizes are kept in twips: at 15 twips to the pixel, 7665 by 6720 would give 511 by 448.
    resize(7665 / modServices::TwipsPerPixel, 6720 / modServices::TwipsPerPixel);

    connect(ebList, &cExplorerBar::ItemClick, this, [this](cExplorerBar::Item* item) {
        if (item)
            Guarded("ebList_ItemClick", [&] { ItemClick(item->Key()); });
    });
    // One wiring for the three combo boxes: each passes its handler name for error reports and the
    // cMaterials method that fills its condition in oCond.
    auto drop = [this](cPickCombo* combo, const char* handler,
                       bool (cMaterials::*filter)(MatchDef&, cConditions&, QWidget*, const cConditions*)) {
        // Captures by value, because the parameters are gone by the time the signal fires. The
        // inner lambda can capture by reference, as Guarded runs it at once.
        connect(combo, &cPickCombo::dropDown, this, [this, combo, handler, filter] {
            Guarded(handler, [&] {
                if (cMaterials* mat = m_app.MatMan()) {
                    MatchDef def;
                    (void)(mat->*filter)(def, oCond, combo, nullptr);
                }
            });
        });
    };
    drop(cmbState, "cmbState_DropDown", &cMaterials::FilterMatState);
    drop(cmbMatType, "cmbMatType_DropDown", &cMaterials::FilterMatType);
    drop(cmbCateg, "cmbCateg_DropDown", &cMaterials::FilterCategory);
}

// The form repeats the model's role numbers for its users; if the two drifted apart, data would be
// read under the wrong role, so the build stops instead.
static_assert(frmDBasList::TypeRole == cBillListModel::TypeRole && frmDBasList::IconRole == cBillListModel::IconRole);

void frmDBasList::pMakeList()
{
    // A second InitForm keeps the existing list, so its signals are not connected twice.
    if (lvList)
        return;
    // The bills are typed rows on a model; the data file's rows keep their
    // values per cell in a tree of items.
    if (Mode == 2) {
        // lvFile and lvList are the same widget here. In mode 2 lvModel stays null, in the other
        // modes lvFile does, and later methods test these pointers to tell the cases apart.
        lvFile = new QTreeWidget;
        lvList = lvFile;
    } else {
        lvList = new QTreeView;
        lvModel = new cBillListModel(this);
        // Only the export mode has check boxes; CheckedItems reads them.
        lvModel->SetCheckable(Mode == 1);
        lvList->setModel(lvModel);
    }
    lvList->setObjectName(QStringLiteral("lvList"));
    lvViews = new cListViews(lvList, this);
    lvViews->SetTileDetailColumn(1);
    // The layout receives the wrapper, not the list, since the wrapper switches between the
    // displays.
    m_layout->addWidget(lvViews, 1);
    connect(lvList, &QTreeView::doubleClicked, this,
            [this](const QModelIndex&) { Guarded("lvList_DblClick", [this] { lvList_DblClick(); }); });
    connect(lvList->header(), &QHeaderView::sectionClicked, this,
            [this](int column) { Guarded("lvList_ColumnClick", [&] { lvList_ColumnClick(column); }); });
}

frmDBasList::~frmDBasList() = default;

// Runs a step at once and turns any exception into a report, because none may leave a Qt event
// handler. The report names the handler, as in "Form frmDBasList->lvList_DblClick".
void frmDBasList::Guarded(const char* handler, const std::function<void()>& step)
{
    try {
        step();
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Form frmDBasList->") + QLatin1String(handler));
    }
}

// The order matters: pInitList needs the list from pMakeList, and pInitFilter must lay down the
// type condition before the state is added and the load runs.
void frmDBasList::InitForm()
{
    try {
        pMakeList();
        pSetCmdBar();
        pInitList();
        pInitFilter();
        if (Mode != 2) {
            // Comes second, after the type condition, and is joined to it with relAnd. The combo
            // text below only displays the choice; the filter itself is this entry.
            oCond.Add(QStringLiteral("STATE"), QStringLiteral("NM"), opEqual, relAnd);
            cmbState->setEditText(QStringLiteral("Normale"));
            LoadList();
        }
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Form frmDBasList->InitForm"));
    }
}

// Rebuilds the whole bar from Mode. The keys given here are the ones ItemClick compares, so a
// renamed key must change in both places.
void frmDBasList::pSetCmdBar()
{
    try {
        ebList->setUpdatesEnabled(false);
        // Without clearing first, a repeated InitForm would add every bar a second time.
        ebList->Clear();
        ebList->SetImageList(&m_app.imlBar16());
        auto item = [](cExplorerBar::Bar* b, const char* key, const char* caption, int icon, const char* tip) {
            cExplorerBar::Item* i = b->AddItem(QLatin1String(key), QString::fromUtf8(caption), icon);
            if (tip)
                i->SetToolTipText(QString::fromUtf8(tip));
            return i;
        };
        cExplorerBar::Bar* b = ebList->AddBar(QStringLiteral("BLK1"), QStringLiteral("Distinte Basi"));
        b->SetToolTipText(QStringLiteral("Azioni per distinte basi"));
        b->SetIsSpecial(true);
        if (Mode == 0) {
            item(b, "CMD1", "Visualizza Distinta", 43, "Visualizza la Distinta base selezionata");
            item(b, "CMD2", "Modifica Distinta", 45, "Modifica la Distinta base selezionata");
            item(b, "CMD3", "Nuova Distinta", 38, "Crea una nuova Distinta base");
            item(b, "CMD8", "Elimina Distinta", 49, "Elimina la Distinta base selezionata");
            item(b, "CMD5", "Vis. Multilivello", 43, "Visualizzazione multilivello della distinta selezionata");
            item(b, "CMD6", "Vis. Compatta", 43, "Visualizzazione impegni della Distinta base selezionata");
            item(b, "DBFND", "Impiego in Dist.", 40, "Ricerca eventuali impieghi in distinta");
            // The price list entry appears only for users who hold this authorization.
            if (m_app.CheckAuth(QStringLiteral("IMAT2")))
                item(b, "CMD7", "Vis. Listino", 43, "Visualizzazione listino vendita componenti distinta");
        } else if (Mode == 1) {
            item(b, "EXP1", "Esporta distinte", 43, "Esporta le distinte selezionate");
            item(b, "EXPI", "Distinte tecniche", 6, "Visualizza le distinte tecniche");
            item(b, "EXPE", "Distinte esterne", 6, "Visualizza le distinte esterne");
        } else if (Mode == 2) {
            item(b, "IMP1", "Importa distinte", 43, "Importa le distinte elencate");
        }
        cExplorerBar::Bar* f = ebList->AddBar(QStringLiteral("FILTER"), QStringLiteral("Filtra dati lista"));
        f->SetToolTipText(QStringLiteral("Esegue un filtro secondo le indicazioni"));
        f->AddItem(QStringLiteral("State"), QStringLiteral("Visualizza: "), -1, cExplorerBar::itText);
        // The filter widgets were created in the constructor and are only placed in the bar here.
        f->AddControl(optNormal);
        f->AddControl(optRevision);
        f->AddControl(picSearch);
        // The file's rows are not reloaded from the database: mode 2 has no load.
        if (Mode != 2) {
            item(f, "ADDFILT", "Esegui", 28, "Esegue il filtro selezionato");
            item(f, "REMFILT", "Rimuovi", 29, "Rimuove il filtro selezionato");
        }
        modServices::AddViewBar(*ebList);
        cExplorerBar::Bar* o = ebList->AddBar(QStringLiteral("OPT"), QStringLiteral("Opzioni"));
        o->SetToolTipText(QStringLiteral("Opzioni varie"));
        if (Mode == 1) {
            item(o, "SELA", "Seleziona tutti", 6, nullptr);
            item(o, "UNSEL", "Deseleziona tutti", 6, nullptr);
        } else {
            if (Mode != 2)
                item(o, "REFRESH", "Aggiorna", 26, "");
            item(o, "PRTL", "Stampa lista", 21, "");
            item(o, "2XLS", "Esp. Excel", 60, "");
        }
        ebList->setUpdatesEnabled(true);
    } catch (...) {
        // Updates are switched on again on this path too, or the bar would stay frozen after an
        // error.
        ebList->setUpdatesEnabled(true);
        modMessage::ReportCurrentError(QStringLiteral("pSetCmdBar of Form frmNListForm"));
    }
}

void frmDBasList::pInitList()
{
    try {
        lvList->setVisible(false);
        // Exactly one of the two exists, depending on Mode. Both branches empty the rows.
        if (lvFile)
            lvFile->clear();
        else
            lvModel->Clear();
        lvList->setRootIsDecorated(false);
        // One line of one font per row: the view need not measure every row when shown.
        lvList->setUniformRowHeights(true);
        lvList->setAllColumnsShowFocus(true);
        // Several rows can be selected, but the actions on a bill use the single one picked by
        // SelectedItem.
        lvList->setSelectionMode(QAbstractItemView::ExtendedSelection);
        // The style's default minimum would otherwise hold narrow columns wider than the table
        // asks for.
        lvList->header()->setMinimumSectionSize(0);
        lvList->header()->setStretchLastSection(false);
        // The header sends sectionClicked only while its sections are clickable, and sorting hangs
        // on that signal.
        lvList->header()->setSectionsClickable(true);
        if (lvFile) {
            const int n = int(std::size(kImportColumns));
            lvFile->setColumnCount(n);
            QStringList titles;
            for (int i = 0; i < n; ++i)
                titles << QString::fromUtf8(kImportColumns[i].title);
            lvFile->setHeaderLabels(titles);
            for (int i = 0; i < n; ++i) {
                lvFile->headerItem()->setData(i, Qt::UserRole, QLatin1String(kImportColumns[i].key));
                if (kImportColumns[i].right)
                    lvFile->headerItem()->setTextAlignment(i, Qt::AlignRight | Qt::AlignVCenter);
                lvList->setColumnWidth(i, kImportColumns[i].twips / modServices::TwipsPerPixel);
                // Hidden columns such as COL10 carry values of the file row that the user does not
                // need to see.
                lvList->setColumnHidden(i, kImportColumns[i].twips == 0);
            }
        } else {
            for (int i = 0; i < lvModel->Columns(); ++i) {
                lvList->setColumnWidth(i, lvModel->Column(i).twips / modServices::TwipsPerPixel);
                lvList->setColumnHidden(i, lvModel->Column(i).twips == 0);
            }
        }
        lvViews->SetView(cListViews::vwDetails);
        lvList->setVisible(true);
    } catch (...) {
        // The list was hidden during the setup, so a failure must show it again.
        lvList->setVisible(true);
        modMessage::ReportCurrentError(QStringLiteral("pInitList of Form frmNListForm"));
    }
}

void frmDBasList::pInitFilter()
{
    oCond = cConditions();
    // The type must be the first condition: LoadList rewrites Condition(1) in mode 1 and leaves
    // that position alone when it removes old text filters. Being first, it has nothing to be
    // joined to, hence relNone.
    oCond.Add(QStringLiteral("TDBID"), DBasType, opEqual, relNone);
    if (DBasType == u"DB")
        setWindowTitle(QStringLiteral("Gestione distinte basi tecniche"));
    else if (DBasType == u"DL")
        setWindowTitle(QStringLiteral("Gestione distinte basi esterne"));
}

// In export mode the type follows the technical/external switch and DBasType is ignored; in the
// other modes it is DBasType itself.
QString frmDBasList::ShownType() const
{
    if (Mode == 1)
        return m_external ? QStringLiteral("DL") : QStringLiteral("DB");
    return DBasType;
}

// Brings oCond in line with the form, fetches a new recordset and shows it. If anything throws,
// the error is reported and the rows already on screen stay.
void frmDBasList::LoadList()
{
    try {
        if (Mode == 1) {
            setWindowTitle(m_external ? QStringLiteral("Gestione distinte esterne")
                                      : QStringLiteral("Gestione distinte tecniche"));
            // The type can change between loads in this mode, so the first condition is
            // overwritten, not added again.
            if (oCond.Count() >= 1)
                oCond.Condition(1).SetFieldValue(ShownType());
        }
        // A load replaces the text conditions of the one before.
        for (int i = oCond.Count(); i >= 2; --i) {
            // Walking from the end keeps the remaining indexes valid after a removal. With TDBID,
            // STATE, MATID and MTEXT, entries 4 and 3 go, while 2 stays because its operator is
            // not opLike.
            const cCondItem& c = oCond.Condition(i);
            if (c.Operator() != opLike || c.Protected())
                continue;
            for (const char* f : kTextFields)
                if (c.NamesField(QLatin1String(f))) {
                    oCond.Remove(i);
                    // Leaves the inner loop at once, because c refers to the entry just removed
                    // and must not be read again.
                    break;
                }
        }
        // Runs parallel to kTextFields: box 0 filters MATID, 1 MTEXT, 2 HTEXT. A new box needs an
        // entry in both arrays and a higher loop limit.
        const QLineEdit* boxes[] = {txtMatCode, txtDesc, txtDist};
        // An empty box adds no condition, so it does not restrict the load.
        for (int i = 0; i < 3; ++i)
            if (!boxes[i]->text().isEmpty())
                oCond.Add(QLatin1String(kTextFields[i]), clsDB::ConvWildcard(boxes[i]->text()), opLike, relAnd);
        cMaterials* mat = m_app.MatMan();
        // Thrown to the handler below, so a missing material manager is reported like a failed
        // query.
        if (!mat)
            throw TorvikError(91, QStringLiteral("frmDBasList"), QStringLiteral("Anagrafica materiali non disponibile"));
        rs = mat->GetMatList(6, &oCond);
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("LoadList "));
        return;
    }
    RefreshList();
}

// Rebuilds the rows from rs without querying the database again. Mode 2 has no model, so nothing
// happens there.
void frmDBasList::RefreshList()
{
    cHGlass hourglass;
    try {
        if (!lvModel)
            return;
        // The icon depends on the radio button, not on the row: every row of one load gets the
        // same.
        const int icon = optNormal->isChecked() ? 7 : 8;
        if (!rs || !rs->IsOpen()) {
            // Without an open recordset the old rows are removed, so the list never shows data
            // that rs no longer backs.
            lvModel->Clear();
            return;
        }
        // The rows' 10-point font, set once on the list rather than on every cell.
        QFont font = lvList->font();
        font.setPointSize(10);
        lvList->setFont(font);
        lvModel->SetPalette(lvList->palette());
        lvModel->Load(*rs, m_app.lvSmall().Icon(icon), icon);
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("RefreshList of Form frmDBasList"));
    }
}

// Returns column 0 of one selected row, or an empty string when there is none. The current row
// wins if it is selected, otherwise the first selected one does: with rows 2 and 5 selected and 5
// current, the result comes from 5.
QString frmDBasList::SelectedItem() const
{
    // Also covers a call before pMakeList, when there is no list yet.
    const QItemSelectionModel* selection = lvList ? lvList->selectionModel() : nullptr;
    if (!selection)
        return {};
    QModelIndex row;
    if (const QModelIndexList rows = selection->selectedRows(); !rows.isEmpty())
        row = rows.first();
    const QModelIndex current = lvList->currentIndex();
    // The current row may be unselected, for example after a Ctrl+click has deselected it, so
    // being current is not enough.
    if (current.isValid() && selection->isRowSelected(current.row(), current.parent()))
        row = current;
    return row.isValid() ? row.siblingAtColumn(0).data().toString() : QString();
}

QStringList frmDBasList::CheckedItems() const
{
    QStringList out;
    if (!lvModel)
        return out;
    // Walks positions and translates each through RowAt before asking for the check mark and the
    // item.
    for (int i = 0; i < lvModel->Rows(); ++i)
        if (lvModel->Checked(lvModel->RowAt(i)))
            out << lvModel->Item(lvModel->RowAt(i));
    return out;
}

// Dispatches the bar keys of all modes. The Mode tests are repeated here, so a key that the
// current bar does not offer still cannot start a load in mode 2.
void frmDBasList::ItemClick(const QString& key)
{
    cMaterials* mat = m_app.MatMan();
    cBillService* bills = modProduction::BillService(m_app);
    // Read once before the branches; it is empty when no row is selected, and each branch that
    // uses it tests for that.
    const QString item = SelectedItem();
    if (key == u"CMD1" || key == u"CMD2") {
        // Both keys open the same bill; CMD2 alone asks for editing.
        pOpenDisBas(key == u"CMD2");
    } else if (key == u"CMD3") {
        pNewDisBas();
    } else if (key == u"CMD8") {
        pDelDisBas();
    } else if (key == u"CMD5" || key == u"CMD6") {
        // Unlike pOpenDisBas, a missing selection ends here without a message.
        if (item.isEmpty() || !bills)
            return;
        if (key == u"CMD5")
            bills->ShowMultiDB(item, ShownType(), false);
        else
            bills->ShowCompDB(item, ShownType(), false);
    } else if (key == u"DBFND") {
        if (!item.isEmpty() && mat)
            mat->FindDBUsed(item);
    } else if (key == u"CMD7") {
        pListDisBas();
    } else if (key == u"REFRESH" || key == u"ADDFILT") {
        if (Mode != 2)
            LoadList();
    } else if (key == u"REMFILT") {
        if (Mode != 2)
            pRemoveFilter();
    } else if (lvViews->SetViewByKey(key)) {
        // the display switched
    } else if (key == u"PRTL") {
        modServices::PrintList(lvList, QStringLiteral("Lista Distinte basi"));
    } else if (key == u"2XLS") {
        modDDIC::ExportListToExcel(lvList, windowTitle());
    } else if (key == u"EXP1") {
        // ExportBills and ImportBills are callbacks that may be empty; then the user is told that
        // the function is not available.
        if (ExportBills)
            ExportBills(*this, ShownType());
        else
            cApplication::ShowNotAvailable();
    } else if (key == u"EXPI" || key == u"EXPE") {
        const bool external = key == u"EXPE";
        // Clicking the type already shown does not trigger another load.
        if (m_external != external) {
            m_external = external;
            LoadList();
        }
    } else if (key == u"IMP1") {
        if (ImportBills)
            ImportBills(*this);
        else
            cApplication::ShowNotAvailable();
    } else if (key == u"SELA" || key == u"UNSEL") {
        pCheckAll(key);
    }
}

void frmDBasList::lvList_DblClick()
{
    // Double click only views a bill, never edits it. The rows of a data file cannot be opened.
    if (Mode != 2)
        pOpenDisBas(false);
}

void frmDBasList::lvList_ColumnClick(int column)
{
    if (Mode == 2 || !lvModel)
        return;
    // Each click on a column turns its order, ascending first.
    const Qt::SortOrder order =
        m_sort.value(column, Qt::DescendingOrder) == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    // The order is remembered per column. Column 2 sorted ascending, then column 0, then column 2
    // again gives descending, because its last order is still stored.
    m_sort[column] = order;
    lvModel->Sort(column, order);
}

void frmDBasList::pOpenDisBas(bool edit)
{
    try {
        const QString item = SelectedItem();
        if (item.isEmpty()) {
            Warn(NoRowText);
            return;
        }
        if (cMaterials* mat = m_app.MatMan())
            mat->ShowDisBas(item, ShownType(), edit);
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Form frmDBasList->pOpenDisBas"));
    }
}

// Checks the right to change bills of the form's type: TPRD1 for "DB", TPRD2 for anything else. It
// shows the refusal itself, so callers simply return on false.
bool frmDBasList::MayChange() const
{
    if (m_app.CheckAuth(DBasType == u"DB" ? QStringLiteral("TPRD1") : QStringLiteral("TPRD2")))
        return true;
    cUserManage::ShowNoRights();
    return false;
}

void frmDBasList::pNewDisBas()
{
    if (!MayChange())
        return;
    cMaterials* mat = m_app.MatMan();
    // An empty result means that no bill was added, so the list is left as it is.
    if (mat && !mat->AddDisBas(DBasType, QString()).isEmpty())
        LoadList();
}

// Deletes one bill, identified by material and type, from both tables with the same conditions. It
// neither asks the user nor checks rights; pDelDisBas does that first.
void frmDBasList::DeleteBill(clsDB& db, const QString& matId, const QString& type,
                             const std::function<void()>& afterHeader)
{
    cConditions cond;
    cond.Add(QStringLiteral("MATID"), matId, opEqual, relNone);
    cond.Add(QStringLiteral("TDBID"), type, opEqual, relAnd);
    // Both deletions belong to one unit of work on db. An exception from afterHeader leaves the
    // step before MDISB2 is touched.
    RetryingUnit::Run(db, [&] {
        (void)db.DeleteData(QStringLiteral("MDISB1"), cond);
        if (afterHeader)
            afterHeader();
        (void)db.DeleteData(QStringLiteral("MDISB2"), cond);
    });
}

// Checks selection, rights and confirmation in that order, so the user is not asked about a
// deletion that would be refused anyway. The list is reloaded only after DeleteBill has succeeded.
void frmDBasList::pDelDisBas()
{
    try {
        const QString item = SelectedItem();
        if (item.isEmpty()) {
            Warn(NoRowText);
            return;
        }
        if (!MayChange())
            return;
        const QString question = QStringLiteral("Eliminare la distinta base per il materiale") + item +
                                 QStringLiteral("?\r\nAttenzione: l'operazione non si può annullare");
        if (modMessage::MsgBox(question, modMessage::YesNo | modMessage::Question, modMessage::UserTitle) !=
            modMessage::Yes)
            return;
        clsDB* db = m_app.DB();
        if (!db)
            throw TorvikError(91, QStringLiteral("frmDBasList"), QStringLiteral("Nessuna connessione al database"));
        DeleteBill(*db, item, DBasType, AfterHeaderDeleted);
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Form frmDBasList->pDelDisBas"));
        return;
    }
    LoadList();
}

// Lets the user choose a price list, then shows the selling price of each component of the
// selected bill in a modal window.
void frmDBasList::pListDisBas()
{
    try {
        const QString item = SelectedItem();
        if (item.isEmpty()) {
            Warn(NoRowText);
            return;
        }
        cMaterials* mat = m_app.MatMan();
        clsDB* db = m_app.DB();
        if (!mat || !db)
            return;
        MatchDef def;
        // A false return means no list was chosen, and the action ends quietly.
        if (!mat->SelectPriceList(def, QStringLiteral("S"), QString(), nullptr))
            return;
        cConditions cond;
        cond.Add(QStringLiteral("MATID"), item, opEqual, relNone);
        cond.Add(QStringLiteral("TDBID"), ShownType(), opEqual, relAnd);
        RecordsetPtr comp = db->GetDataRS(QStringLiteral("LPDISBAS"), nullptr, &cond);
        // A bill without components opens no empty window.
        if (comp->RecordCount() == 0)
            return;
        frmListDet frm;
        frm.setWindowTitle(QStringLiteral("Listini di vendita per componenti distinta ") + item);
        frm.lvList->setVisible(false);
        frm.AddColumns({{"Materiale", 2500, 0}, {"Descrizione Doc.", 2500, 0}, {"Prezzo", 1500, 2}, {"UM", 700, 0}});
        for (; !comp->Eof(); comp->MoveNext()) {
            // Database nulls are turned into text here, so a missing value cannot break the row.
            const QString component = modDBMain::NullToStr(comp->Value(QStringLiteral("MATSE")));
            // The price is looked up once per component, so the time grows with the length of the
            // bill.
            const Currency price = mat->GetListPrice(def.sCode, QStringLiteral("S"), component, QStringLiteral("0"));
            // Passing the list as parent inserts the row and makes the list its owner.
            auto* row = new cValueSortItem(frm.lvList);
            row->setText(0, component);
            row->setData(0, frmListDet::TagRole, component);
            row->setText(1, modDBMain::NullToStr(comp->Value(QStringLiteral("MTEXT"))));
            row->setText(2, price.ToDisplay(2, true));
            // The raw amount is kept beside the displayed text so that sorting is numeric; as
            // text, 10 would come before 9.
            row->setData(2, cValueSortItem::SortValueRole, qlonglong(price.Raw()));
            row->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
            row->setText(3, modDBMain::NullToStr(comp->Value(QStringLiteral("UMBAS"))));
        }
        frm.lvList->setVisible(true);
        frm.Action = 1;
        frm.DocNumCol = 1;
        frm.DocTypeCol = 1;
        // The window is a local object: the call has to last until the user closes it, after which
        // the window and its rows are destroyed.
        modModal::ShowModal(frm);
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Form frmDBasList->pListDisBas"));
    }
}

// Resets conditions and input fields together, then reloads. The initial state condition is not
// added again, so removing the filter also lifts the restriction to normal bills.
void frmDBasList::pRemoveFilter()
{
    try {
        oCond.Clear(true);
        // Put back first, because LoadList expects the type in position 1.
        oCond.Add(QStringLiteral("TDBID"), ShownType(), opEqual, relNone);
        optNormal->setChecked(true);
        txtMatCode->clear();
        txtDesc->clear();
        txtDist->clear();
        // The texts only mirror the conditions, so they are emptied along with them.
        for (cPickCombo* c : {cmbState, cmbMatType, cmbCateg})
            c->setEditText(QString());
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("pRemoveFilter "));
        // After a failure the conditions may be incomplete, so no load is started with them.
        return;
    }
    LoadList();
}

void frmDBasList::pCheckAll(const QString& key)
{
    // Checks everything for SELA and unchecks everything for any other key; ItemClick passes only
    // SELA or UNSEL.
    if (lvModel)
        lvModel->SetAllChecked(key == u"SELA");
}
