/*
 * Runs the list window of the work cycles: a command bar, a filter panel and a list filled from
 * LHCICLAV. The constructor only creates and connects the widgets; InitForm must follow to fill
 * the bar, define the columns and load the first rows. A load goes from LoadList, which joins the
 * filters and keeps the result in rsList, to RefreshList, which rebuilds the rows from it. The bar
 * sends key strings to ItemClick, which picks the action. Opening and creating a cycle go through
 * the item manager, while a delete goes to store and then reloads.
 */
#include "windows/frmCICList.h"

#include "cApplication.h"
#include "cBase.h"
#include "cHGlass.h"
#include "cImageList.h"
#include "cMaterials.h"
#include "clsDB.h"
#include "controls/cExplorerBar.h"
#include "controls/cListViews.h"
#include "controls/cPickCombo.h"
#include "modDBMain.h"
#include "modDDIC.h"
#include "modMessage.h"
#include "services/modServices.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// One list column. Its place in kColumns must equal the place of its field in how.fields of
// RefreshList, since titles and values are matched by position alone.
struct Column
{
    const char* key;
    const char* caption;
    int twips;
};
// The first entry has to stay the one filled from MATID: the commands read the code back with
// row->text(0), so a column put before it would make them open or delete by another field's text.
const Column kColumns[] = {{"COL1", "Cod. Ciclo", 2000}, {"COL2", "Desc. Ciclo", 4500}, {"COL3", "Desc. Materiale", 4500},
                           {"COL6", "stato", 1440},      {"COL7", "tipo", 1440},         {"COL8", "categ", 1440}};

// Shown by pOpenCicLav and pDelCicLav when Current() gives no row; the where-used command does
// nothing in that case.
const QString kNoRow = QStringLiteral("Selezionare una distinta base.");

} // namespace

// store is declared before m_app and is therefore built first, so it has to take the database from
// the parameter app and not from the member. The application must already have its database here,
// because the pointer is dereferenced at once.
frmCICList::frmCICList(cApplication& app, QWidget* owner)
    : QWidget(owner)
    , store(*app.DB())
    , m_app(app)
{
    setObjectName(QStringLiteral("frmCICList"));
    setWindowTitle(Caption);
    ebList = new cExplorerBar(this);
    ebList->setObjectName(QStringLiteral("ebList"));
    ebList->setFixedWidth(200);
    lvList = new QTreeWidget;
    lvList->setObjectName(QStringLiteral("lvList"));
    lvViews = new cListViews(lvList, this);
    lvViews->SetTileDetailColumn(1);

    // The panel is left out of the layout below; pSetCmdBar hands it to AddFilterBar, which gives
    // it its place in the bar.
    picSearch = new QWidget(this);
    picSearch->setObjectName(QStringLiteral("picSearch"));
    auto* sl = new QVBoxLayout(picSearch);
    auto label = [&](const char* text) { sl->addWidget(new QLabel(QString::fromUtf8(text), picSearch)); };
    auto box = [&](const char* name, const char* text) {
        label(text);
        auto* b = new QLineEdit(picSearch);
        b->setObjectName(QLatin1String(name));
        sl->addWidget(b);
        return b;
    };
    // The combo's text is display only. LoadList never reads it: what a combo filters by lives in
    // cConditions_, so changing the text alone does not change the result.
    auto combo = [&](const char* name, const char* text) {
        label(text);
        auto* c = new cPickCombo(picSearch);
        c->setObjectName(QLatin1String(name));
        c->setEditable(true);
        c->setEditText(modServices::NoFilterText);
        sl->addWidget(c);
        return c;
    };
    txtMatCode = box("txtMatCode", "Codice Materiale");
    txtDesc = box("txtDesc", "Descrizione Materiale");
    txtDist = box("txtDist", "Descrizione Ciclo");
    cmbState = combo("cmbState", "Stato");
    cmbMatType = combo("cmbMatType", "Tipo Materiale");
    cmbCateg = combo("cmbCateg", "Categoria");

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ebList);
    layout->addWidget(lvViews, 1);
    resize(1000, 560);

    connect(ebList, &cExplorerBar::ItemClick, this, [this](cExplorerBar::Item* item) {
        if (item)
            ItemClick(item->Key());
    });
    // The numbers 0, 1 and 2 are the cases of ComboFilter's switch and must change together with
    // it.
    connect(cmbState, &cPickCombo::dropDown, this, [this] { ComboFilter(cmbState, 0); });
    connect(cmbMatType, &cPickCombo::dropDown, this, [this] { ComboFilter(cmbMatType, 1); });
    connect(cmbCateg, &cPickCombo::dropDown, this, [this] { ComboFilter(cmbCateg, 2); });
    connect(lvList, &QTreeWidget::itemDoubleClicked, this, [this] { lvList_DblClick(); });
    connect(lvList->header(), &QHeaderView::sectionClicked, this, &frmCICList::SortColumn);
}

frmCICList::~frmCICList() = default;

// The columns have to exist before LoadList fills rows. The combo conditions start empty here, so
// the first load is limited only by what the text boxes hold.
void frmCICList::InitForm()
{
    try {
        pSetCmdBar();
        pInitList();
        cConditions_ = cConditions();
        setWindowTitle(Caption);
        LoadList();
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Form frmCICList->InitForm"));
    }
}

// The keys given here are compared literally in ItemClick; a key without a branch there ends up in
// SetViewByKey. The bars appear in the order of the calls, with the filter and view bars between
// the commands and the options.
void frmCICList::pSetCmdBar()
{
    try {
        ebList->setUpdatesEnabled(false);
        ebList->Clear();
        ebList->SetImageList(&m_app.imlBar16());
        auto add = [](cExplorerBar::Bar* bar, const char* key, const char* text, int icon, const char* tip) {
            cExplorerBar::Item* i = bar->AddItem(QLatin1String(key), QString::fromUtf8(text), icon);
            i->SetToolTipText(QString::fromUtf8(tip));
        };
        cExplorerBar::Bar* bar = ebList->AddBar(QStringLiteral("BLK1"), QStringLiteral("Cicli lavoro"));
        bar->SetIsSpecial(true);
        bar->SetIconIndex(8);
        bar->SetToolTipText(QStringLiteral("Azioni per cicli lavoro"));
        add(bar, "CMD1", "Visualizza Ciclo", 43, "Visualizza il ciclo di lavoro selezionato");
        add(bar, "CMD2", "Modifica Ciclo", 45, "Modifica il ciclo di lavoro selezionato");
        add(bar, "CMD3", "Nuovo Ciclo", 38, "Crea un ciclo di lavoro");
        add(bar, "CMD8", "Elimina Ciclo", 49, "Elimina il ciclo di lavoro selezionato");
        add(bar, "DBFND", "Impiego in Dist.", 40, "Ricerca eventuali impieghi in distinta");
        add(bar, "ACT1", "Gestione lavorazioni", 21, "Gestione delle tipologie di lavorazione");
        add(bar, "ACT2", "Gestione Centri di lav.", 21, "Gestione dei centri di lavoro");
        modServices::AddFilterBar(*ebList, picSearch);
        modServices::AddViewBar(*ebList);
        bar = ebList->AddBar(QStringLiteral("OPT"), QStringLiteral("Opzioni"));
        bar->SetToolTipText(QStringLiteral("Opzioni varie"));
        add(bar, "REFRESH", "Aggiorna", 26, "");
        add(bar, "PRTL", "Stampa lista", 21, "");
        add(bar, "2XLS", "Esp. Excel", 60, "");
        ebList->setUpdatesEnabled(true);
    } catch (...) {
        // Repeated in the error path, or the bar would stay frozen after a failure halfway
        // through.
        ebList->setUpdatesEnabled(true);
        modMessage::ReportCurrentError(QStringLiteral("pSetCmdBar of Form frmNListForm"));
    }
}

// Sets up the columns while the list is hidden and shows it again on both paths, so that an error
// cannot leave the window without its list.
void frmCICList::pInitList()
{
    try {
        lvList->setVisible(false);
        lvList->setRootIsDecorated(false);
        // One line of one font per row: the view need not measure every row when shown.
        lvList->setUniformRowHeights(true);
        lvList->setSelectionMode(QAbstractItemView::ExtendedSelection);
        lvList->setAllColumnsShowFocus(true);
        lvList->header()->setSectionsClickable(true);
        lvList->setColumnCount(int(std::size(kColumns)));
        QStringList titles;
        for (const Column& c : kColumns)
            titles << QString::fromUtf8(c.caption);
        lvList->setHeaderLabels(titles);
        for (int i = 0; i < int(std::size(kColumns)); ++i) {
            // The header cell keeps the column's key, apart from the visible caption.
            lvList->headerItem()->setData(i, Qt::UserRole, QLatin1String(kColumns[i].key));
            lvList->headerItem()->setData(i, modDDIC::ListSortKindRole, 0);
            lvList->setColumnWidth(i, kColumns[i].twips / modServices::TwipsPerPixel);
        }
        lvViews->SetView(cListViews::vwDetails);
        lvList->setVisible(true);
    } catch (...) {
        lvList->setVisible(true);
        modMessage::ReportCurrentError(QStringLiteral("pInitList of Form frmNListForm"));
    }
}

// Queries with the combo conditions plus one condition per filled text box, then has the rows
// rebuilt. If the query throws, rsList and the rows on screen stay as they were, because both are
// replaced only after it returns.
void frmCICList::LoadList()
{
    try {
        clsDB* db = m_app.DB();
        if (!db)
            return;
        // The text boxes' conditions of this load only; the combo conditions stay.
        cConditions all = cConditions_;
        // An empty box adds nothing. The first condition of the whole set takes relNone and the
        // later ones relAnd: with no combo filter, a material text and a cycle text give relNone
        // and relAnd; with one combo condition already in the copy, both give relAnd.
        auto like = [&all](const char* field, const QString& text) {
            if (!text.isEmpty())
                all.Add(QLatin1String(field), clsDB::ConvWildcard(text), opLike, all.Count() == 0 ? relNone : relAnd);
        };
        like("MATID", txtMatCode->text());
        like("MTEXT", txtDesc->text());
        like("HTEXT", txtDist->text());
        RecordsetPtr rs = db->GetDataRS(QStringLiteral("LHCICLAV"), nullptr, &all, 0, 3, false);
        rsList = rs;
        RefreshList();
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("LoadList "));
    }
}

void frmCICList::RefreshList()
{
    try {
        cHGlass hourglass;
        // Sorting is off while rows are added, otherwise Qt would move them during the fill. The
        // rows thus come in the order of the record set until a header is clicked.
        lvList->setSortingEnabled(false);
        // Cleared before the test of rsList, so a missing record set shows as an empty list and
        // not as the old rows.
        lvList->clear();
        if (!rsList)
            return;
        QFont font = lvList->font();
        font.setPointSize(10);
        modServices::RecordRows how;
        how.fields = {QStringLiteral("MATID"),  QStringLiteral("HTEXT"),  QStringLiteral("MTEXT"),
                       QStringLiteral("STATX"),  QStringLiteral("TYPMTX"), QStringLiteral("CATGTX")};
        how.trimmed = {3};
        how.font = font;
        // Looked up once, not for each row. STATE decides only the row's colour; the state the
        // user reads in the list is STATX.
        const int stateAt = rsList->FieldIndex(QStringLiteral("STATE"));
        how.finish = [&](cListItem& row, int position) {
            QString state = modDBMain::NullToStr(rsList->Value(stateAt));
            modServices::SetMasterRowColor(row, state, position);
        };
        modServices::AddRecordRows(*lvList, *rsList, how);
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("RefreshList of Form frmCICList"));
    }
}

// Hands the combo and cConditions_ to the item manager, which is how combo conditions get into the
// set. The list is not reloaded here: a choice takes effect at the next LoadList, for example
// through ADDFILT or REFRESH.
void frmCICList::ComboFilter(cPickCombo* combo, int which)
{
    try {
        cMaterials* mat = m_app.MatMan();
        if (!mat)
            return;
        MatchDef def;
        switch (which) {
        case 0:
            (void)mat->FilterMatState(def, cConditions_, combo);
            break;
        case 1:
            (void)mat->FilterMatType(def, cConditions_, combo);
            break;
        default:
            (void)mat->FilterCategory(def, cConditions_, combo);
            break;
        }
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Form frmCICList->") + combo->objectName()
                                       + QStringLiteral("_DropDown"));
    }
}

// Both halves of the filter must go before the load: the stored combo conditions and the texts of
// the three boxes, which LoadList would otherwise read again.
void frmCICList::pRemoveFilter()
{
    try {
        cConditions_.Clear(true);
        for (QLineEdit* t : {txtMatCode, txtDesc, txtDist})
            t->clear();
        for (cPickCombo* c : {cmbState, cmbMatType, cmbCateg})
            c->setEditText(QString());
        LoadList();
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("pRemoveFilter "));
    }
}

// Gives the row a command acts on, or null. In an extended selection Qt can keep a current item
// that is not selected, hence the second test; with several rows selected, only the current one
// counts.
QTreeWidgetItem* frmCICList::Current() const
{
    QTreeWidgetItem* row = lvList->currentItem();
    return row && modServices::CheckLVSel(lvList) ? row : nullptr;
}

// Opens the cycle of the current row, for viewing or with bEdit for changing. The list is not
// reloaded afterwards, so changed texts appear only after a refresh.
void frmCICList::pOpenCicLav(bool bEdit)
{
    try {
        QTreeWidgetItem* row = Current();
        if (!row) {
            modMessage::Warn(kNoRow);
            return;
        }
        if (cMaterials* mat = m_app.MatMan())
            mat->ShowCicLav(row->text(0), QString(), bEdit);
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Form frmCICList->pOpenCicLav"));
    }
}

void frmCICList::pDelCicLav()
{
    try {
        QTreeWidgetItem* row = Current();
        if (!row) {
            modMessage::Warn(kNoRow);
            return;
        }
        // Copied before the question is shown: the modal box runs its own event loop, and the
        // string stays valid even if the row is deleted meanwhile.
        const QString code = row->text(0);
        if (modMessage::MsgBox(QStringLiteral("Eliminare la distinta base per il materiale") + code
                                   + QStringLiteral("?\r\nAttenzione: l'operazione non si può annullare"),
                               modMessage::YesNo | modMessage::Question,
                               modMessage::UserTitle)
            != modMessage::Yes)
            return;
        // Header and phases go together, or neither.
        store.Delete(code);
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Form frmCICList->pDelCicLav"));
        return;
    }
    // Reached only when the delete did not throw; a missing row, a refusal and an error have all
    // returned above. LoadList reports its own errors, so it needs no try here.
    LoadList();
}

void frmCICList::lvList_DblClick() { pOpenCicLav(false); }

void frmCICList::ItemClick(const QString& key)
{
    try {
        cMaterials* mat = m_app.MatMan();
        if (key == u"CMD1") {
            pOpenCicLav(false);
        } else if (key == u"CMD2") {
            pOpenCicLav(true);
        } else if (key == u"CMD3") {
            // An empty result means there is no new cycle to show, so the list is reloaded only
            // for a returned code.
            if (mat && !mat->AddCicLav(QString(), QString()).isEmpty())
                LoadList();
        } else if (key == u"CMD8") {
            pDelCicLav();
        } else if (key == u"DBFND") {
            if (QTreeWidgetItem* row = Current(); row && mat)
                mat->FindDBUsed(row->text(0));
        } else if (key == u"ACT1") {
            if (m_app.Base())
                m_app.Base()->DefineOper(true);
        } else if (key == u"ACT2") {
            if (m_app.Base())
                m_app.Base()->DefineCDL(true);
        } else if (key == u"ADDFILT" || key == u"REFRESH") {
            // Both keys do the same, as LoadList reads the text boxes each time: text typed but
            // not yet applied also counts on a plain refresh.
            LoadList();
        } else if (key == u"REMFILT") {
            pRemoveFilter();
        } else if (key == u"PRTL") {
            modServices::PrintList(lvList, QStringLiteral("Lista Cicli lavoro"));
        } else if (key == u"2XLS") {
            modDDIC::ExportListToExcel(lvList, windowTitle());
        } else {
            (void)lvViews->SetViewByKey(key);
        }
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Form frmCICList->ebList_ItemClick"));
    }
}

// Keeps a direction per column. An unknown column counts as descending, so its first click sorts
// ascending. Clicking column 2 twice gives ascending, then descending; after a click on column 0,
// the next one on column 2 gives ascending again.
void frmCICList::SortColumn(int column)
{
    const Qt::SortOrder order =
        m_sort.value(column, Qt::DescendingOrder) == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    m_sort[column] = order;
    lvList->sortItems(column, order);
}
