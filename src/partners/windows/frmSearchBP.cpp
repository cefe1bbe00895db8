/*
 * Runs a partner search and lets the user pick one row of the result. RefreshList appends the
 * filled boxes to oCond as conditions, reads a capped set of rows and rebuilds the tree; the
 * partner code is stored on the first cell, where SelectedCode finds it. The OK button, a double
 * click and Enter on a row all end in cmdOk_Click, which insists on a selection. RemoveTyped
 * serves both a new search and the clearing of the criteria, so conditions put in oCond by the
 * opener outlive both.
 */
#include "windows/frmSearchBP.h"

#include "cApplication.h"
#include "cBPartner.h"
#include "cHGlass.h"
#include "cImageList.h"
#include "cListChoice.h"
#include "clsDB.h"
#include "controls/CTexNum.h"
#include "controls/cAnchor.h"
#include "controls/cExplorerBar.h"
#include "controls/cListViews.h"
#include "modDBMain.h"
#include "modMessage.h"
#include "services/DialogParts.h"
#include "services/modServices.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

namespace {

// Widths in this file are written in twips and divided by this into whole pixels.
constexpr int Tw = modServices::TwipsPerPixel;
constexpr int BarWidth = 3600 / Tw;

QLineEdit* Box(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    return e;
}

struct Column
{
    const char* key;
    const char* caption;
    int width; // twips
};
// The order is a contract with RefreshList: its fields array runs parallel to this table, the
// address is written to index 3, and the last column must hold the partner code. The tile view
// also takes its detail from index 1. Moving or inserting a column means changing those places
// too.
const Column Columns[] = {{"COL1", "Ragione Sociale", 2500}, {"COL2", "C.Ricerca", 800}, {"COL3", "Città", 1440},
                          {"COL3b", "Indirizzo", 1440},      {"COL3c", "PR", 500},       {"COL4", "C.A.P.", 800},
                          {"COL5", "Telefono", 1440},        {"COL6", "P.IVA", 1440},    {"COL6b", "C.Fisc", 1440},
                          {"COL7", "Email", 1440},           {"COL0", "N°BP", 700}};
constexpr int ColumnCount = int(sizeof(Columns) / sizeof(Columns[0]));

} // namespace

frmSearchBP::frmSearchBP(cApplication& app, QWidget* owner)
    : QDialog(owner), m_app(app)
{
    setObjectName(QStringLiteral("frmSearchBP"));
    setWindowTitle(QStringLiteral("Ricerca Business Partner"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);

    const cImageList& bar16 = app.imlBar16();
    ebList = new cExplorerBar(this);
    ebList->setObjectName(QStringLiteral("ebList"));
    ebList->SetImageList(&bar16);

    // txtNRow is null until this call fills it in, and the number control and the default limit
    // further down both need it.
    picFilter = DialogParts::RowLimitPanel(this, txtNRow);

    txtCode = Box(this, "txtCode");
    txtName1 = Box(this, "txtName1");
    txtCity = Box(this, "txtCity");
    txtPIVA = Box(this, "txtPIVA");

    // Sets the three button pointers, which are used from here on for the layout, the option bar
    // and the connections.
    DialogParts::SearchButtons(this, bar16, cmdSearch, cmdOk, cmdCancel);

    lvList = new QTreeWidget;
    lvList->setObjectName(QStringLiteral("lvList"));
    lvList->setRootIsDecorated(false);
    lvViews = new cListViews(lvList, this);
    lvViews->SetTileDetailColumn(1); // the search key under the name
    lvViews->setObjectName(QStringLiteral("lvViews"));

    tmrDClick = DialogParts::DoubleClickTimer(this);

    NumBox = DialogParts::RowLimitNumber(this, txtNRow);
    txtNRow->setText(QStringLiteral("1000"));
    m_anchor = new cAnchor(this);
    // Comes after the filter panel, the boxes and the buttons exist, because their pointers are
    // handed to the bar here.
    pSetCmdBar();
    pInitList();

    resize(BarWidth + 7000 / Tw, 3 * cmdCancel->sizeHint().height() + 500);
    DialogParts::AnchorFrame(*this, *m_anchor, *ebList, *lvViews, BarWidth);

    // What a search finds is the list's to pick from: Enter there takes its first row.
    connect(cmdSearch, &QPushButton::clicked, this, [this] {
        RefreshList();
        DialogParts::EnterList(*lvViews);
    });
    DialogParts::SearchOnEnter(cmdSearch, {txtCode, txtName1, txtCity, txtPIVA}, *lvViews);
    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(ebList, &cExplorerBar::ItemClick, this, [this](cExplorerBar::Item* item) {
        if (item)
            ItemClick(item->Key());
    });
    connect(lvList->header(), &QHeaderView::sectionClicked, this, [this](int col) { SortColumn(col); });
    // The double click just starts the timer. The dialog is then confirmed from the timer's event
    // and not from inside the tree's own mouse handling.
    connect(lvList, &QTreeWidget::itemDoubleClicked, this, [this] { tmrDClick->start(); });
    // Enter on the row shown as current confirms it, as a double click does.
    cListChoice::Attach(*lvList, [ok = cmdOk] { ok->click(); });
    connect(tmrDClick, &QTimer::timeout, this, [this] {
        // Stopped before confirming, so that a repeating timer could not fire again while
        // cmdOk_Click has its message box open.
        tmrDClick->stop();
        cmdOk_Click();
    });
}

frmSearchBP::~frmSearchBP() = default;

// Runs at each showing, not just the first; the base class handles the event before the focus is
// placed.
void frmSearchBP::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    DialogParts::FocusAtOpening(*lvViews, *txtCode);
}

void frmSearchBP::pSetCmdBar()
{
    try {
        // Painting is held back while the bar is rebuilt. Both the normal path and the catch turn
        // it on again, otherwise the bar would stay frozen after an error.
        ebList->setUpdatesEnabled(false);
        ebList->Clear();
        using B = cExplorerBar;
        B::Bar* s = ebList->AddBar(QStringLiteral("SEARCH"), QStringLiteral("Criteri di ricerca "));
        // The keys given here are what ItemClick compares. The itText entries serve as captions
        // for the control added after them, and their keys have no branch there.
        s->AddItem(QStringLiteral("SHOW"), QStringLiteral("Vis. Bus.Partner"), 43)
            ->SetToolTipText(QStringLiteral("Visualizza il Business Partner selezionato"));
        s->AddItem(QStringLiteral("sep2"), QString(), -1, B::itText);
        s->AddItem(QStringLiteral("sep1"), QString(), -1, B::itText);
        s->AddControl(picFilter);
        s->AddItem(QStringLiteral("FNDID"), QStringLiteral("Codice Ricerca"), -1, B::itText)
            ->SetToolTipText(QStringLiteral("Specifica le condizioni di ricerca del campo di 'ricerca'"));
        s->AddControl(txtCode);
        s->AddItem(QStringLiteral("MTXT"), QStringLiteral("Ragione Sociale"), -1, B::itText)
            ->SetToolTipText(QStringLiteral("Specifica le condizioni di ricerca della Ragione Sociale"));
        s->AddControl(txtName1);
        s->AddItem(QStringLiteral("CATEG"), QStringLiteral("Città"), -1, B::itText)
            ->SetToolTipText(QStringLiteral("Specifica le condizioni di ricerca della città"));
        s->AddControl(txtCity);
        s->AddItem(QStringLiteral("PIVA"), QStringLiteral("P.IVA"), -1, B::itText)
            ->SetToolTipText(QStringLiteral("Specifica le condizioni di ricerca della Partita IVA"));
        s->AddControl(txtPIVA);

        B::Bar* v = ebList->AddBar(QStringLiteral("VIEW"), QStringLiteral("Opz. Visualizzazione"));
        v->SetToolTipText(QStringLiteral("Tipo visualizzazione della lista"));
        v->AddItem(QStringLiteral("VIEW1"), QStringLiteral("Titoli"), 18);
        v->AddItem(QStringLiteral("VIEW2"), QStringLiteral("Icone"), 17);
        v->AddItem(QStringLiteral("VIEW3"), QStringLiteral("Elenco"), 19);
        v->AddItem(QStringLiteral("VIEW4"), QStringLiteral("Dettagli"), 20);

        DialogParts::AddOptionBar(*ebList, cmdSearch, cmdOk, cmdCancel);
        ebList->setUpdatesEnabled(true);
    } catch (...) {
        ebList->setUpdatesEnabled(true);
        modMessage::ReportCurrentError(QStringLiteral("pSetCmdBar of Form frmNListForm"));
    }
}

void frmSearchBP::pInitList()
{
    try {
        lvList->hide();
        lvViews->SetView(cListViews::vwDetails);
        auto* header = new QTreeWidgetItem;
        for (int i = 0; i < ColumnCount; ++i) {
            header->setText(i, QString::fromUtf8(Columns[i].caption));
            // The column's key travels with the header cell, apart from the caption the user sees.
            header->setData(i, Qt::UserRole, QLatin1String(Columns[i].key));
        }
        // The tree takes ownership of the header item and gets its column count from it. The
        // widths must follow, since a column that does not exist yet cannot be sized.
        lvList->setHeaderItem(header);
        for (int i = 0; i < ColumnCount; ++i)
            lvList->setColumnWidth(i, Columns[i].width / Tw);
        // The header emits sectionClicked only for clickable sections, and sorting depends on that
        // signal.
        lvList->header()->setSectionsClickable(true);
        lvList->show();
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("pInitList of Form frmNListForm"));
    }
}

// Drops from oCond the conditions whose keys the last search recorded. Positions count from 1, and
// the loop runs downwards so that a removal does not shift the entries still to be visited: with
// one opener condition and two typed ones, it removes 3, then 2, and keeps 1.
void frmSearchBP::RemoveTyped()
{
    for (int i = oCond.Count(); i >= 1; --i)
        if (m_typedKeys.contains(oCond.Key(i)))
            oCond.Remove(i);
    m_typedKeys.clear();
}

// Rebuilds the typed conditions, reads the rows and refills the list. If a field's pending edit
// cannot be ended, it returns before touching conditions or rows.
void frmSearchBP::RefreshList()
{
    // The row limit is read with the rows.
    if (!modServices::EndFieldEdits(*this))
        return;
    try {
        // Lives as long as the try block, so it is already destroyed when the catch reports an
        // error.
        cHGlass hourglass;
        // A corrected criterion replaces the one typed before.
        RemoveTyped();
        // Adds one condition and records its key for RemoveTyped; the new entry is the last, hence
        // Key(Count()). The first condition of an empty set takes relNone and later ones relAnd.
        // With no opener condition, a code and a city give relNone and relAnd; with one, both get
        // relAnd.
        auto typed = [this](const char* field, const QString& pattern) {
            oCond.Add(QLatin1String(field), clsDB::ConvWildcard(pattern), opLike, oCond.Count() == 0 ? relNone : relAnd);
            m_typedKeys << oCond.Key(oCond.Count());
        };
        // The search code matches by its beginning: AB is sent as AB*. The name, city and VAT
        // boxes go in as typed, so a wildcard there is up to the user. An empty box adds no
        // condition.
        if (!txtCode->text().isEmpty())
            typed("FNKEY", txtCode->text() + u'*');
        if (!txtName1->text().isEmpty())
            typed("NAME1", txtName1->text());
        if (!txtCity->text().isEmpty())
            typed("CITYN", txtCity->text());
        if (!txtPIVA->text().isEmpty())
            typed("IVACD", txtPIVA->text());

        // A negative limit is raised to 0 before it reaches the query.
        const int limit = qMax(0, DialogParts::RowLimit(txtNRow));
        // Sorted by name, so the first rows of the capped read are the rows shown.
        RecordsetPtr rs = m_app.DB()->GetDataRSTop(QStringLiteral("MBPS1"), nullptr, &oCond, QStringLiteral("NAME1"),
                                                   false, limit);
        m_last = rs;

        // The old rows go only after the read has returned, so a query that throws leaves the
        // previous list on screen. Clearing deletes the items, so the selection is lost and no
        // item pointer may be kept across a search.
        lvList->setUpdatesEnabled(false);
        lvList->clear();
        QFont big = lvList->font();
        big.setPointSize(10);
        const QIcon customer = m_app.imlBar16().Icon(63);
        const QIcon other = m_app.imlBar16().Icon(64);
        // One field for each entry of Columns, in the same order. The null at index 3 stands for
        // the address, which is put together from two fields in the row loop.
        const char* const fields[] = {"NAME1", "FNKEY", "CITYN", nullptr, "REGID", "ZIPCD",
                                      "TELP1", "IVACD", "FISCD", "EMAIL", "BPSID"};
        int idx[ColumnCount];
        // Field positions are looked up once here and not again for each row. An index of -1 makes
        // the loop below skip that cell.
        for (int i = 0; i < ColumnCount; ++i)
            idx[i] = fields[i] ? rs->FieldIndex(QLatin1String(fields[i])) : -1;
        const int cAddr = rs->FieldIndex(QStringLiteral("ADDR1"));
        const int cCiv = rs->FieldIndex(QStringLiteral("CIVNR"));
        const int cType = rs->FieldIndex(QStringLiteral("BPTYP"));
        // Rows are gathered first and given to the tree in one call, which also passes their
        // ownership to it.
        QList<QTreeWidgetItem*> rows;
        rows.reserve(rs->RecordCount());
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
            auto* item = new QTreeWidgetItem;
            for (int i = 0; i < ColumnCount; ++i)
                if (idx[i] >= 0)
                    item->setText(i, modDBMain::NullToStr(rs->Value(idx[i])));
            // Street and number share a cell: "Via Roma" and "12" give "Via Roma 12". The space is
            // added even if one of them is empty.
            item->setText(3, modDBMain::NullToStr(rs->Value(cAddr)) + u' ' + modDBMain::NullToStr(rs->Value(cCiv)));
            // Trimmed, so a padded "C " still counts as a customer; any other value gets the other
            // icon.
            const bool isCustomer = modDBMain::NullToStr(rs->Value(cType)).trimmed() == u"C";
            item->setIcon(0, isCustomer ? customer : other);
            item->setData(0, IconRole, isCustomer ? 63 : 64);
            // Copies the partner code from the last column, index 10, so this must follow the loop
            // that sets the texts. SelectedCode reads it from here.
            item->setData(0, Qt::UserRole, item->text(ColumnCount - 1));
            item->setFont(0, big);
            rows << item;
        }
        lvList->addTopLevelItems(rows);
        lvList->setUpdatesEnabled(true);
    } catch (...) {
        lvList->setUpdatesEnabled(true);
        modMessage::ReportCurrentError(QStringLiteral("RefreshList of Form frmSearchBP"));
    }
}

// Empties the criteria without searching again: the rows shown stay until the next RefreshList,
// and the row limit keeps its value.
void frmSearchBP::pClearCond()
{
    try {
        // The opener's conditions stay: a supplier search keeps listing suppliers.
        RemoveTyped();
        txtCode->clear();
        txtCity->clear();
        txtName1->clear();
        txtPIVA->clear();
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Form frmSearchBP->pClearCond"));
    }
}

QTreeWidgetItem* frmSearchBP::Selected() const { return DialogParts::FirstSelected(lvList); }

// Reads the code stored on the row's first cell, not the visible text, and returns an empty string
// if no row is selected.
QString frmSearchBP::SelectedCode() const
{
    QTreeWidgetItem* item = Selected();
    return item ? item->data(0, Qt::UserRole).toString() : QString();
}

QString frmSearchBP::SelectedText() const
{
    QTreeWidgetItem* item = Selected();
    return item ? item->text(0) : QString();
}

// Without a selection it shows a message and leaves the dialog open, so a confirmed close means
// there was a row to read.
void frmSearchBP::cmdOk_Click()
{
    if (!modServices::CheckLVSel(lvList)) {
        modMessage::MsgBox(QStringLiteral("E' necessario selezionare una voce prima di confermare."),
                           modMessage::OkOnly | modMessage::Information, modMessage::UserTitle);
        return;
    }
    DialogParts::Close(*this, OK, true);
}

void frmSearchBP::cmdCancel_Click() { DialogParts::Close(*this, OK, false); }

// Dispatches a bar entry by its key; a key without a branch does nothing. Showing a partner needs
// both a selected row and a partner object, and is skipped silently if either is absent.
void frmSearchBP::ItemClick(const QString& key)
{
    if (key == QLatin1String("SHOW")) {
        // Read-only; the list is not reloaded.
        const QString id = SelectedCode();
        bool edit = false;
        if (!id.isEmpty() && m_app.BPartner())
            m_app.BPartner()->ShowBPItem(id, edit);
    } else if (key == QLatin1String("CLEAR"))
        pClearCond();
    else if (key == QLatin1String("VIEW1"))
        lvViews->SetView(cListViews::vwTile);
    else if (key == QLatin1String("VIEW2"))
        lvViews->SetView(cListViews::vwIcon);
    else if (key == QLatin1String("VIEW3"))
        lvViews->SetView(cListViews::vwList);
    else if (key == QLatin1String("VIEW4"))
        lvViews->SetView(cListViews::vwDetails);
}

// m_sort belongs to the window, so the sort orders it holds last from one header click to the
// next.
void frmSearchBP::SortColumn(int column) { DialogParts::SortByColumn(lvList, m_sort, column); }
