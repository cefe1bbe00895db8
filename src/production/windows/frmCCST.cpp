/*
 * Calculates the cost of one item for a quantity, shows the bill, phases, messages and totals on
 * four stacked pages, and stores the costs on request. A calculation starts in cmdOk_Click, which
 * empties the old results, lets pCCST run the calculator and fill three lists, and then has
 * pRefreshMSG show the messages gathered on the way. The result stays in m_last for cmdSave_Click,
 * and editing the item or the quantity drops it. The number in shownFrame links the page on view
 * with the command bar and the Excel export.
 */
#include "windows/frmCCST.h"

#include "TorvikError.h"
#include "cApplication.h"
#include "cBase.h"
#include "cConditions.h"
#include "cCostStore.h"
#include "cHGlass.h"
#include "cImageList.h"
#include "cMaterials.h"
#include "clsDB.h"
#include "controls/CTexNum.h"
#include "controls/Line3D.h"
#include "controls/cAnchor.h"
#include "controls/cExplorerBar.h"
#include "controls/cPickCombo.h"
#include "modDBMain.h"
#include "modDDIC.h"
#include "modMessage.h"
#include "modProduction.h"
#include "services/modServices.h"

#include <QCheckBox>
#include <QFont>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>

namespace {

// The column widths in the tables below are in twips and become pixels through this divisor: 1440
// / 15 is 96 pixels.
constexpr int Twips = 15;

// One column of a list. The key goes into the header item beside the caption, and the alignment
// set there is also the one the cells take.
struct Column
{
    const char* key;
    const char* caption;
    int width;
    Qt::Alignment align;
};
constexpr Qt::Alignment L = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment R = Qt::AlignRight | Qt::AlignVCenter;
constexpr Qt::Alignment C = Qt::AlignHCenter | Qt::AlignVCenter;

// Fill puts the cells of a CostRow into the columns by position, so the order here must match the
// order in which the calculator writes the cells of a bill row.
const Column kBill[] = {{"COL1", "Tipo", 600, L},       {"COL2", "Materiale", 1440, L}, {"COL3", "Descrizione", 2580, L},
                        {"COL4", "Q.tà", 900, R},       {"COL5", "UM", 500, C},         {"COL6", "CCST Mat", 1100, R},
                        {"COL7", "CCST Prod", 1100, R}, {"COL8", "CCST Acq.", 1100, R}, {"COL9", "Val CCST", 1100, R},
                        {"COL10", "Note", 2900, L}};
const Column kPhases[] = {{"COL1", "Fase", 700, L}, {"COL2", "CDL/Lav", 1440, L}, {"COL3", "Descrizione", 2080, L},
                          {"COL4", "Q.tà", 900, R}, {"COL5", "UM", 600, C},       {"COL6", "CCST Lav", 900, L},
                          {"COL10", "Note", 3500, L}};
// pRefreshMSG writes its four texts in this order: type, item, description, message. A column
// moved here must be moved there too.
const Column kMsg[] = {{"COL1", "Tipo", 700, L},
                       {"COL2", "Mater./Lavor.", 1440, L},
                       {"COL3", "Descrizione", 2080, L},
                       {"COL10", "Messaggio", 3500, L}};
const Column kTot[] = {{"COL1", "Tipo", 700, L}, {"COL3", "Descrizione", 3880, L}, {"COL4", "Valore", 1500, R}};

constexpr int KeyRole = Qt::UserRole + 1;

// N comes from the table itself, so the column count and the headings cannot drift apart; the
// table must be passed as an array, not as a pointer.
template <size_t N>
void Columns(QTreeWidget* lv, const Column (&cols)[N])
{
    lv->setColumnCount(int(N));
    auto* head = new QTreeWidgetItem;
    for (size_t i = 0; i < N; ++i) {
        head->setText(int(i), QString::fromUtf8(cols[i].caption));
        head->setData(int(i), KeyRole, QLatin1String(cols[i].key));
        head->setTextAlignment(int(i), cols[i].align);
    }
    // The list takes ownership of the header item. The widths follow because they apply to the
    // columns this header sets up.
    lv->setHeaderItem(head);
    for (size_t i = 0; i < N; ++i)
        lv->setColumnWidth(int(i), cols[i].width / Twips);
}

QFont RowFont()
{
    QFont f;
    f.setPointSize(10);
    return f;
}

QTreeWidget* List(QGroupBox* frame, const char* name)
{
    auto* lv = new QTreeWidget(frame);
    lv->setObjectName(QLatin1String(name));
    lv->setRootIsDecorated(false);
    // Lets the view measure one row for all of them, which holds as long as every row has the same
    // height; the rows of all four lists use RowFont.
    lv->setUniformRowHeights(true);
    lv->setSelectionMode(QAbstractItemView::SingleSelection);
    lv->setAllColumnsShowFocus(true);
    return lv;
}

QGroupBox* Panel(QStackedWidget* stack, const char* name, const char* caption)
{
    auto* g = new QGroupBox(QString::fromUtf8(caption), stack);
    g->setObjectName(QLatin1String(name));
    stack->addWidget(g);
    return g;
}

} // namespace

// The steps depend on one another: the layout needs all controls, the headings need the lists, and
// the signals are connected last, so that filling the fields during construction triggers no
// handler.
frmCCST::frmCCST(cApplication& app)
    : QWidget(nullptr)
    , m_app(app)
{
    setObjectName(QStringLiteral("frmCCST"));
    setWindowTitle(QStringLiteral("Calcolo costi materiale"));
    resize(900, 560);

    ebList = new cExplorerBar(this);
    ebList->setObjectName(QStringLiteral("ebList"));
    ebList->setGeometry(0, 0, 200, 560);
    vLine = new Line3D(this);
    vLine->setObjectName(QStringLiteral("vLine"));
    Pic = new QLabel(this);
    Pic->setObjectName(QStringLiteral("Pic"));
    Shape = new QFrame(this);
    Shape->setObjectName(QStringLiteral("Shape"));
    Shape->setAutoFillBackground(true);
    lblTitle = new QLabel(QStringLiteral("calcolo costi materiale"), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont tf = lblTitle->font();
    tf.setPointSize(12);
    tf.setBold(true);
    lblTitle->setFont(tf);
    hLine1 = new Line3D(this);
    hLine1->setObjectName(QStringLiteral("hLine1"));

    freHeader = new QGroupBox(QStringLiteral("Materiale da calcolare"), this);
    freHeader->setObjectName(QStringLiteral("freHeader"));
    cmbMatID = new cPickCombo(freHeader);
    cmbMatID->setObjectName(QStringLiteral("cmbMatID"));
    cmbMatID->setEditable(true);
    cmbMatID->setGeometry(10, 22, 200, 22);
    lblMatDes = new QLabel(QStringLiteral("Descrizione materiale"), freHeader);
    lblMatDes->setObjectName(QStringLiteral("lblMatDes"));
    lblMatDes->setGeometry(220, 22, 300, 22);
    auto* lq = new QLabel(QStringLiteral("Unità di costo"), freHeader);
    lq->setGeometry(10, 50, 90, 22);
    txtQty = new QLineEdit(QStringLiteral("1"), freHeader);
    txtQty->setObjectName(QStringLiteral("txtQty"));
    txtQty->setGeometry(100, 50, 80, 22);
    CTexNum::Attach(txtQty, true)->WholeDigits = CTexNum::QuantityDigits;
    chkRic = new QCheckBox(QStringLiteral("Calc. Comp."), freHeader);
    chkRic->setObjectName(QStringLiteral("chkRic"));
    chkRic->setGeometry(200, 50, 110, 22);
    cmdOk = new QPushButton(QStringLiteral("Calcola"), freHeader);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setGeometry(420, 48, 90, 26);
    cmdSave = new QPushButton(QStringLiteral("Salva"), freHeader);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdSave->setGeometry(520, 48, 90, 26);
    // There is nothing to store until pCCST has a result that allows it.
    cmdSave->setEnabled(false);

    frames = new QStackedWidget(this);
    frames->setObjectName(QStringLiteral("frames"));
    Frame1 = Panel(frames, "Frame1", "Distinta Base");
    Frame2 = Panel(frames, "Frame2", "Lavorazioni");
    Frame3 = Panel(frames, "Frame3", "Messaggi");
    Frame4 = Panel(frames, "Frame4", "Riepilogo");
    lvList = List(Frame1, "lvList");
    lvFasi = List(Frame2, "lvFasi");
    lvMsg = List(Frame3, "lvMsg");
    lvTot = List(Frame4, "lvTot");

    pSetLayout();
    pInitList();
    pSetCmdBar();
    // Pages are numbered from 1 to 4 here, so code that uses the number as an array index
    // subtracts 1.
    shownFrame = 1;
    pShowFrame(Frame1);

    connect(ebList, &cExplorerBar::ItemClick, this, [this](cExplorerBar::Item* item) {
        if (item)
            ItemClick(item->Key());
    });
    connect(cmdOk, &QPushButton::clicked, this, &frmCCST::cmdOk_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmCCST::cmdSave_Click);
    connect(cmbMatID, &cPickCombo::dropDown, this, &frmCCST::cmbMatID_DropDown);
    connect(lvList, &QTreeWidget::itemDoubleClicked, this, &frmCCST::lvList_DblClick);
    // What was calculated belongs to the item and quantity it was calculated for.
    auto edited = [this] {
        m_last.reset();
        cmdSave->setEnabled(false);
    };
    // This signal also comes when the code sets the text, so an item chosen through the search
    // drops the old result just as typing does.
    connect(cmbMatID, &QComboBox::editTextChanged, this, edited);
    connect(txtQty, &QLineEdit::textChanged, this, edited);
}

frmCCST::~frmCCST() = default;

// Places everything in pixels to the right of the command bar and only then registers the anchors.
// The pages and their lists must have their final opening size by that point, or the distances
// kept on resizing would be wrong.
void frmCCST::pSetLayout()
{
    const int bar = ebList->width();
    vLine->setGeometry(bar, 0, 2, height());
    Pic->setGeometry(bar + 6, 4, 32, 32);
    Shape->setGeometry(bar + 4, 0, width() * 2, 40);
    lblTitle->setGeometry(bar + 44, 8, 400, 24);
    hLine1->setGeometry(bar, 40, width(), 2);
    freHeader->setGeometry(bar + 8, 46, width() - bar - 16, 84);
    // The pages start at 46 + 84 + 4 = 134, just under the header frame, and leave 8 pixels below:
    // a window 560 high gives them 560 - 142 = 418, ending at 552.
    frames->setGeometry(bar + 8, 46 + 84 + 4, width() - bar - 16, height() - 46 - 84 - 12);
    // The pages take the stack's room now, not at its first showing: each
    // list keeps its distances to the page that holds it.
    frames->layout()->setGeometry(frames->contentsRect());
    for (QGroupBox* f : {Frame1, Frame2, Frame3, Frame4}) {
        QTreeWidget* lv = f->findChild<QTreeWidget*>();
        // Measured from the stack, which holds the page: with 684 by 418 pixels the list gets 678
        // by 390, below the frame's caption.
        lv->setGeometry(3, 24, frames->width() - 6, frames->height() - 28);
    }
    m_anchor = new cAnchor(this);
    m_anchor->SetAnchorForm(*this);
    // The bar stays at the left edge and takes the window's height itself.
    m_anchor->Anchor(*vLine, 14);
    m_anchor->Anchor(*hLine1, 22);
    m_anchor->Anchor(*freHeader, 22);
    m_anchor->Anchor(*frames, 30);
    for (QGroupBox* f : {Frame1, Frame2, Frame3, Frame4})
        m_anchor->Anchor(*f->findChild<QTreeWidget*>(), 30);
    // The title lies over the coloured band, so it is brought to the front to stay readable.
    lblTitle->raise();
}

void frmCCST::pInitList()
{
    try {
        Columns(lvList, kBill);
        Columns(lvFasi, kPhases);
        Columns(lvMsg, kMsg);
        Columns(lvTot, kTot);
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("pInitList of Form frmNListForm"));
    }
}

void frmCCST::pSetCmdBar()
{
    try {
        // Painting is held back while the bar is rebuilt. Both the normal path and the catch turn
        // it on again; otherwise the bar would stay frozen after an error.
        ebList->setUpdatesEnabled(false);
        ebList->Clear();
        ebList->SetImageList(&m_app.imlBar16());
        auto add = [](cExplorerBar::Bar* bar, const char* key, const char* text, int icon, const char* tip) {
            bar->AddItem(QLatin1String(key), QString::fromUtf8(text), icon)->SetToolTipText(QString::fromUtf8(tip));
        };
        cExplorerBar::Bar* bar = ebList->AddBar(QStringLiteral("BLK1"), QStringLiteral("CCST"));
        bar->SetIsSpecial(true);
        bar->SetIconIndex(9);
        bar->SetToolTipText(QStringLiteral("Opzioni per il calcolo costi"));
        // ItemClick recognises the entries by these keys. The digit after VIEW is the page number,
        // so VIEW2 must stay the entry of Frame2; a key that ItemClick does not know does nothing.
        add(bar, "VIEW1", "Distinta Base", 6, "Dati calcolati da distinta base");
        add(bar, "VIEW2", "Lavorazioni", 6, "Dati calcolati da lavorazioni");
        add(bar, "VIEW3", "Messaggi", 6, "Messaggi d'errore o avvertimento");
        add(bar, "VIEW4", "Riepilogo", 6, "Ripilogo risultato calcolo costi");
        bar = ebList->AddBar(QStringLiteral("ACTION"), QStringLiteral("Strumenti"));
        bar->SetToolTipText(QStringLiteral("Azioni e strumenti utili"));
        add(bar, "ACT1", "Gestione lavorazioni", 6, "Gestione delle tipologie di lavorazione");
        add(bar, "ACT2", "Gestione Centri di lav.", 6, "Gestione dei centri di lavoro");
        add(bar, "MAT", "Apri anagrafica materiale", 6, "Apri anagrafica materiale");
        add(bar, "DIBA", "Apri distinta base", 6, "Apri distinta base");
        add(bar, "CICL", "Apri ciclo di lavoro", 6, "Apri ciclo di lavoro");
        bar = ebList->AddBar(QStringLiteral("OPT"), QStringLiteral("Opzioni"));
        bar->SetToolTipText(QStringLiteral("Opzioni varie"));
        add(bar, "2XLS", "Esporta Excel", 60, "Esporta Lista in excel");
        ebList->setUpdatesEnabled(true);
    } catch (...) {
        ebList->setUpdatesEnabled(true);
        modMessage::ReportCurrentError(QStringLiteral("pSetCmdBar of Form frmNListForm"));
    }
}

void frmCCST::pShowFrame(QWidget* frame)
{
    try {
        frames->setCurrentWidget(frame);
        for (QGroupBox* f : {Frame1, Frame2, Frame3, Frame4})
            f->setVisible(f == frame);
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("pShowFrame of Form frmNItemForm"));
    }
}

// Called before each calculation, so that pAddCheck looks for duplicates only among the messages
// of the current run.
void frmCCST::pInitRsCheck() { rsCheck.clear(); }

// Keeps one message per type, text and trimmed item code. Position, price and unit are not
// compared, so the same warning for one item at positions 10 and 20 is listed once, with the
// values of the first.
void frmCCST::pAddCheck(const QString& type, qint32 posId, const QString& matId, Currency prz, const QString& umQty,
                        const QString& eText, const QString& matXt)
{
    const QString code = matId.trimmed();
    for (const Check& c : rsCheck)
        if (c.type == type && c.eText == eText && c.matId == code)
            return;
    QString text = matXt;
    // The item's description is looked up only when the caller gave none; without an item manager
    // it stays empty.
    if (text.isEmpty())
        text = m_app.MatMan() ? modDBMain::NullToStr(m_app.MatMan()->GetMaterialAttr(0, matId)) : QString();
    rsCheck.push_back({type, posId, code, text, prz, umQty, eText});
}

// Adds one row per gathered message without emptying the list first, so ClearLists must have run
// before. After a failed calculation rsCheck is empty and no row appears.
void frmCCST::pRefreshMSG()
{
    try {
        const QFont font = RowFont();
        for (const Check& c : rsCheck) {
            auto* row = new QTreeWidgetItem(lvMsg, QStringList{c.type, c.matId, c.matXt, c.eText});
            // Types "E" and "I" have icons of their own; any other type gets icon 26. The number
            // is also kept in the row's data.
            const int image = c.type == u"E" ? 5 : c.type == u"I" ? 4 : 26;
            row->setIcon(0, m_app.imlBar16().Icon(image));
            row->setData(0, Qt::UserRole, image);
            row->setData(1, Qt::UserRole, c.type);
            for (int i = 0; i < 4; ++i)
                row->setFont(i, font);
        }
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Form frmCCST->pRefreshMSG"));
    }
}

// Empties only what is on screen. The gathered messages and the stored result are reset separately
// by the callers.
void frmCCST::ClearLists()
{
    lvList->clear();
    lvFasi->clear();
    lvTot->clear();
    lvMsg->clear();
}

// Turns the calculator's rows into list rows. They are built outside the list and added in one
// call, so the view is not updated for every row.
void frmCCST::Fill(QTreeWidget* list, const std::vector<CostRow>& rows)
{
    const QFont font = RowFont();
    // The rows of the phase list carry no icon; the other lists filled here get one.
    const bool images = list != lvFasi;
    QList<QTreeWidgetItem*> items;
    items.reserve(qsizetype(rows.size()));
    const int columns = list->columnCount();
    for (const CostRow& r : rows) {
        auto* row = new QTreeWidgetItem(r.cells);
        row->setData(0, Qt::UserRole, r.tag);
        if (images)
            row->setIcon(0, m_app.imlBar16().Icon(0));
        for (int c = 0; c < columns; ++c) {
            row->setFont(c, font);
            // The alignment is read back from the header that Columns set up, so a change in the
            // column table reaches the cells as well.
            row->setTextAlignment(c, Qt::Alignment(list->headerItem()->textAlignment(c)));
        }
        items << row;
    }
    list->addTopLevelItems(items);
}

// Runs the calculation and spreads its result over the lists, the messages and the Save button. It
// handles its own errors, so the caller carries on after a failure and finds the lists and
// messages empty.
void frmCCST::pCCST(const QString& item, Quantity qty)
{
    cHGlass hourglass;
    // Reset before anything can fail, so a failed calculation leaves a total of zero and not the
    // previous one.
    dTotCost = Currency();
    try {
        cBillService* bills = modProduction::BillService(m_app);
        // All three services are needed. The error thrown here lands in the catch below, so it
        // gets the same cleanup and report as a failure of the calculation.
        if (!m_app.DB() || !m_app.MatMan() || !bills)
            throw TorvikError(3704, cCostCalc::Place, QStringLiteral("Nessuna connessione al database"));
        cCostCalc calc(*m_app.DB(), *m_app.MatMan(), *bills);
        CostResult r = calc.Calculate(item, qty, chkRic->isChecked());
        // Only gathered here, with duplicates dropped; pRefreshMSG shows them once this method has
        // returned.
        for (const CostCheck& c : r.checks)
            pAddCheck(c.type, c.posId, c.matId, c.prz, c.umQty, c.eText, c.matXt);
        Fill(lvList, r.bill);
        Fill(lvFasi, r.phases);
        Fill(lvTot, r.totals);
        if (lvTot->topLevelItemCount() > 0) {
            // The outermost total: the last row.
            QTreeWidgetItem* tc = lvTot->topLevelItem(lvTot->topLevelItemCount() - 1);
            for (int c = 0; c < lvTot->columnCount(); ++c)
                tc->setBackground(c, QColor(255, 255, 128));
        }
        // A negative quantity is costed but never stored.
        if (r.enablesSave && qty > Quantity())
            cmdSave->setEnabled(true);
        dTotCost = r.total;
        lastStatements = r.statements;
        // The result is moved, not copied, so this has to stay the last use of r.
        m_last = std::move(r);
    } catch (...) {
        // The error may come when some lists are already filled. Everything is emptied so that no
        // partial result stays on view or can be stored.
        ClearLists();
        rsCheck.clear();
        m_last.reset();
        cmdSave->setEnabled(false);
        modMessage::ReportCurrentError(cCostCalc::Place);
    }
}

void frmCCST::cmdOk_Click()
{
    try {
        // Open field edits are ended before the fields are read; if that does not succeed, nothing
        // is calculated.
        if (!modServices::EndFieldEdits(*this))
            return;
        const QString code = cmbMatID->currentText();
        const std::optional<Quantity> qty = CTexNum::Read<Quantity>(txtQty);
        // With no item, or with a quantity that is unreadable or zero, the method returns before
        // clearing anything, so the lists on view remain. A negative quantity goes through.
        if (code.isEmpty() || !qty || qty->IsZero())
            return;
        if (cMaterials* mat = m_app.MatMan())
            lblMatDes->setText(modDBMain::NullToStr(mat->GetMaterialAttr(0, code)));
        // Messages, lists and result of the previous run go first, since the steps after this only
        // add to them.
        pInitRsCheck();
        ClearLists();
        m_last.reset();
        pCCST(code, *qty);
        // Must follow pCCST, which gathers the messages shown here.
        pRefreshMSG();
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Form frmCCST->cmdOk_Click"));
    }
}

// Stores the costs held in m_last, not the texts in the lists, after the user has confirmed.
// Without a result or a connection it returns silently.
void frmCCST::cmdSave_Click()
{
    try {
        cHGlass hourglass;
        if (!m_last || !m_app.DB())
            return;
        if (!modMessage::Ask(QStringLiteral("Salvare i valori calcolati come stosto standard in anagrafica?")))
            return;
        // What the calculation computed, exactly: the produced components it
        // calculated, and the item per unit of the quantity it was calculated for.
        std::vector<std::pair<QString, Currency>> costs;
        for (const auto& c : m_last->computed)
            if (c.second > Currency())
                costs.push_back(c);
        // This test also keeps the division below from meeting a zero quantity.
        if (m_last->qty > Quantity()) {
            // The item is stored per unit: a total of 250 for a quantity of 10 gives 25. As with
            // the components, only a positive value is stored.
            const Currency unit = m_last->total / m_last->qty;
            if (unit > Currency())
                costs.push_back({m_last->item, unit});
        }
        try {
            cCostStore(*m_app.DB()).SaveCosts(costs);
        } catch (const TorvikError& e) {
            // This one error is shown as a plain message to the user, and the result and the Save
            // button stay as they are. Any other goes to the outer catch and is reported as a
            // failure.
            if (e.Number() != cCostStore::NoItem)
                throw;
            modMessage::MsgBox(e.Description(), modMessage::OkOnly | modMessage::Exclamation, modMessage::UserTitle);
            return;
        }
        modMessage::Info(QStringLiteral("Calcolo costi fissato in anagrafica correttamente"));
        // The same result is not offered for saving twice; another calculation can enable the
        // button again.
        cmdSave->setEnabled(false);
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Form frmCCST->cmdSave_Click"));
    }
}

// Opening the combo starts the item search, limited to rows whose TIPAP is "PR". If the search
// returns no code, the field and the description stay unchanged.
void frmCCST::cmbMatID_DropDown()
{
    try {
        cMaterials* mat = m_app.MatMan();
        if (!mat)
            return;
        cConditions cond;
        cond.Add(QStringLiteral("TIPAP"), QStringLiteral("PR"), opEqual, relNone);
        const QString code = mat->SearchMaterial(0, QStringLiteral("Ricerca materiale per calcolo costi"), &cond);
        if (code.isEmpty())
            return;
        cmbMatID->setEditText(code);
        lblMatDes->setText(modDBMain::NullToStr(mat->GetMaterialAttr(0, code)));
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Form frmCCST->cmbMatID_DropDown"));
    }
}

void frmCCST::lvList_DblClick()
{
    try {
        // The item code is read from the second column, so "Materiale" has to keep its place in
        // kBill.
        QTreeWidgetItem* row = lvList->currentItem();
        if (row && m_app.MatMan())
            m_app.MatMan()->ShowMaterial(row->text(1), true);
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Form frmCCST->lvList_DblClick"));
    }
}

// Carries out a click on the command bar by its key. The item commands use the code now in the
// box, which need not be the one last calculated, and do nothing when it is empty.
void frmCCST::ItemClick(const QString& key)
{
    try {
        const QString code = cmbMatID->currentText();
        cMaterials* mat = m_app.MatMan();
        QGroupBox* panels[] = {Frame1, Frame2, Frame3, Frame4};
        // The length and the digit are both checked, so the index below stays within the four
        // panels: "VIEW3" sets shownFrame to 3 and shows panels[2].
        if (key.startsWith(u"VIEW") && key.size() == 5 && key[4] >= u'1' && key[4] <= u'4') {
            shownFrame = key[4].digitValue();
            pShowFrame(panels[shownFrame - 1]);
        } else if (key == u"ACT1") {
            if (cBase* base = m_app.Base())
                base->DefineOper(true);
        } else if (key == u"ACT2") {
            if (cBase* base = m_app.Base())
                base->DefineCDL(true);
        } else if (key == u"MAT") {
            if (!code.isEmpty() && mat)
                mat->ShowMaterial(code, false);
        } else if (key == u"DIBA") {
            if (!code.isEmpty() && mat)
                mat->ShowDisBas(code, QStringLiteral("DB"), false);
        } else if (key == u"CICL") {
            if (!code.isEmpty() && mat)
                mat->ShowCicLav(code, QStringLiteral("DB"), false);
        } else if (key == u"2XLS") {
            static const char* const prefixes[] = {"Calcolo distinta per ", "Calcolo lavorazioni per ",
                                                   "Messaggi calcolo per ", "Riepilogo calcolo per "};
            // Lists and title prefixes run in the same order as the pages, so one index,
            // shownFrame - 1, picks both. A new page needs an entry in each.
            QTreeWidget* lists[] = {lvList, lvFasi, lvMsg, lvTot};
            QTreeWidget* lv = lists[shownFrame - 1];
            // An empty list is not exported. The title joins the page's prefix with the item code
            // now in the box.
            if (lv->topLevelItemCount() > 0)
                modDDIC::ExportListToExcel(lv, modDBMain::AddText(QString::fromUtf8(prefixes[shownFrame - 1]), code));
        }
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Form frmCCST->ebList_ItemClick"));
    }
}
