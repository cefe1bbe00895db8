/*
 * Builds and drives the dialog of a delivery note: five pages of which one is visible, beside a
 * bar whose items switch the page or start an action. The constructor makes the widgets and
 * connects them; InitForm must follow to attach the document, fill the bar, create the grid
 * columns and lay everything out. The handlers mostly check, ask or search, and then pass the
 * result to cDocDelivery, which holds the note and redraws the grids. The current page number is
 * shared state: it decides whether the row buttons show and which grid they work on.
 */
#include "frmDelDoc.h"

#include "cApplication.h"
#include "cBPartner.h"
#include "cBase.h"
#include "cCalendar.h"
#include "cDocDelivery.h"
#include "cDocs.h"
#include "cImageList.h"
#include "cSalesDelivery.h"
#include "controls/CTexNum.h"
#include "controls/Line3D.h"
#include "controls/cAnchor.h"
#include "controls/cExplorerBar.h"
#include "controls/cGrid.h"
#include "controls/cPickCombo.h"
#include "modMessage.h"
#include "services/modServices.h"
#include "windows/DocWindows.h"

#include <QAction>
#include <functional>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int Twips = cAnchor::TwipsPerPixel;
// Sizes are written in twips and the integer division drops any remainder. At 15 twips a pixel,
// 7320 gives 488.
int Px(int twips) { return twips / Twips; }

const QString Place = QStringLiteral("Form frmDelDoc->");

// Qt does not support exceptions leaving a slot, so handlers are connected through this wrapper,
// with the handler's name passed along for the error report.
void Guarded(const char* handler, const std::function<void()>& step) { DocWindows::Guarded(Place, handler, step); }

// The pages start with one common size and position. That is provisional, as pLayout later gives
// them the largest width and height found among them.
QGroupBox* NewPage(QWidget* parent, const char* name, const QString& caption)
{
    auto* f = new QGroupBox(caption, parent);
    f->setObjectName(QLatin1String(name));
    f->setGeometry(0, 0, Px(7320), Px(5460));
    return f;
}

using DocWindows::Text;

QPushButton* Button(QWidget* parent, const char* name, const QString& caption, const QIcon& icon,
                    const QString& tip = QString())
{
    return DocWindows::Button(parent, name, caption, icon, tip);
}
cPickCombo* Pick(QWidget* parent, const char* name) { return DocWindows::Term(parent, name); }

QComboBox* Combo(QWidget* parent, const char* name, const char* field)
{
    QComboBox* c = DocWindows::Combo(parent, name, field);
    // The list can still be used, but no free text can be typed. lineEdit() is null on a combo box
    // that is not editable, so DocWindows::Combo has to return an editable one.
    c->lineEdit()->setReadOnly(true);
    return c;
}

using ItemText = DocWindows::BarItem;

// The bar shows actions in this order, whatever order ActionKeys returns. A key returned there but
// absent here gets no item.
const ItemText kActions[] = {
    {"STUM", "Storna UM", "Storna l'uscita merci"},
    {"FAT", "Crea Fattura", "Crea la fattura relativa alla consegna"},
    {"NFT", "Non Fatturabile", "Imposta lo stato non fatturabile per il documento di consegna"},
    {"UM", "Uscita Merci", "Effettua l'uscita merci"},
    {"CANC", "Annulla Doc.", "Annulla il documento di consegna"},
    {"CONS", "Stato cons.", "Riporta la consegna in stato consegnato"},
    {"DRG", "Elimina raggr.", "Elimina il documento dalla consegna di gruppo"},
};

} // namespace

// Decides which actions the bar offers. In edit mode a note in OP gets UM and CANC, while in view
// mode it gets nothing. A reversible note in CN gets STUM, FAT and NFT in either mode. A note in
// RG gets at most DRG, and only with the edit right.
QStringList frmDelDoc::ActionKeys(qint32 mode, const QString& state, bool reversible, bool editGranted)
{
    const QString st = state.trimmed();
    // CN and NF count here even in view mode, because their actions do not depend on the fields
    // being editable. RG is shut out, since a grouped note is handled through its group.
    const bool caseA = (mode == cDocDelivery::EditMode || st == QLatin1String("CN") || st == QLatin1String("NF"))
                       && st != QLatin1String("RG");
    // View mode also satisfies this, but the one key it leads to asks for RG as well, so other
    // states gain nothing from it.
    const bool caseB = !caseA && (st == QLatin1String("RG") || mode == cDocDelivery::ViewMode) && st != QLatin1String("CL");
    QStringList keys;
    if (caseA && reversible)
        keys << QStringLiteral("STUM") << QStringLiteral("FAT") << QStringLiteral("NFT");
    if (caseA && st == QLatin1String("OP"))
        keys << QStringLiteral("UM") << QStringLiteral("CANC");
    // Setting a note back or out of its group changes it: only for an edit
    // request the rights allowed, whatever the mode.
    if (caseA && st == QLatin1String("NF") && editGranted)
        keys << QStringLiteral("CONS");
    if (caseB && st == QLatin1String("RG") && editGranted)
        keys << QStringLiteral("DRG");
    return keys;
}

// Only builds and connects; no document is attached yet. The widgets have Qt parents, which delete
// them together with the window.
frmDelDoc::frmDelDoc(cApplication& app, QWidget* owner) : QDialog(owner), m_app(app)
{
    setObjectName(QStringLiteral("frmDelDoc"));
    setWindowTitle(QStringLiteral("Documento di consegna"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    // Page 1.
    Frame1 = NewPage(this, "Frame1", QStringLiteral("Dati Consegna"));
    auto* dates = new QGroupBox(QStringLiteral("Date"), Frame1);
    cmbDtOrd = Pick(dates, "cmbDtOrd");
    cmbDtCons = Pick(dates, "cmbDtCons");
    {
        auto* f = new QFormLayout(dates);
        f->addRow(QStringLiteral("Data Documento"), cmbDtOrd);
        f->addRow(QStringLiteral("Data prevista consegna"), cmbDtCons);
    }
    fre1 = new QGroupBox(QStringLiteral("Informazioni destinatario"), Frame1);
    fre1->setObjectName(QStringLiteral("fre1"));
    txtBPSID = Text(fre1, "txtBPSID", "BPSID", true);
    // A disabled box takes no typing, so the partner is chosen through the search behind
    // cmdFindBB.
    txtBPSID->setEnabled(false);
    cmdFindBB = Button(fre1, "cmdFindBB", QStringLiteral("..."), QIcon(), QStringLiteral("Seleziona Cliente"));
    txtBPName = Text(fre1, "txtBPName", "NAME1", true);
    txtSText = Text(fre1, "txtSText", "ADDR1", true);
    Text6 = Text(fre1, "Text6", "CIVNR", true);
    Text6->setToolTip(QStringLiteral("Numero civico"));
    cmbCity = Combo(fre1, "cmbCity", "CITYN");
    cmbCap = Combo(fre1, "cmbCap", "ZIPCD");
    cmbProv = Combo(fre1, "cmbProv", "REGID");
    cmbLand = Combo(fre1, "cmbLand", "LANID");
    {
        auto* g = new QGridLayout(fre1);
        g->addWidget(new QLabel(QStringLiteral("N°"), fre1), 0, 0);
        g->addWidget(txtBPSID, 0, 1);
        g->addWidget(cmdFindBB, 0, 2);
        const struct
        {
            const char* label;
            QWidget* box;
        } rows[] = {{"Nome", txtBPName}, {"Indirizzo", txtSText}, {"", Text6}, {"Città", cmbCity},
                    {"CAP", cmbCap},     {"Prov.", cmbProv},      {"Paese", cmbLand}};
        // Row 0 holds the number and its button. The label uses r and the next call raises it, so
        // label and box share a row; the box spans two columns to line up with number plus button.
        int r = 1;
        for (const auto& row : rows) {
            g->addWidget(new QLabel(QString::fromUtf8(row.label), fre1), r, 0);
            g->addWidget(row.box, r++, 1, 1, 2);
        }
    }
    auto* order = new QGroupBox(QStringLiteral("Ordine"), Frame1);
    lblOrdAcq = new QLabel(QStringLiteral("Ord. Acquisto:"), order);
    txtOrdAcq = Text(order, "txtOrdAcq");
    {
        auto* f = new QFormLayout(order);
        f->addRow(lblOrdAcq, txtOrdAcq);
    }
    // Kept, not shown.
    lblOrdAcq->setVisible(false);
    txtOrdAcq->setVisible(false);
    auto* refs = new QGroupBox(QStringLiteral("Riferimenti"), Frame1);
    txtDocProg = Text(refs, "txtDocProg", nullptr, true);
    txtDocNum = Text(refs, "txtDocNum", nullptr, true);
    lblDocRif = new QLabel(QStringLiteral("Doc Riferim."), refs);
    lblDocRif->setObjectName(QStringLiteral("lblDocRif"));
    txtDocRif = Text(refs, "txtDocRif", nullptr, true);
    {
        auto* f = new QFormLayout(refs);
        f->addRow(QStringLiteral("N° Interno"), txtDocProg);
        f->addRow(QStringLiteral("N° Documento"), txtDocNum);
        f->addRow(lblDocRif, txtDocRif);
        auto* g = new QGridLayout(Frame1);
        g->addWidget(dates, 0, 0);
        g->addWidget(order, 0, 1);
        g->addWidget(fre1, 1, 0, 2, 1);
        g->addWidget(refs, 1, 1);
    }

    // Pages 2 to 4.
    Frame2 = NewPage(this, "Frame2", QStringLiteral("Dettaglio consegna"));
    grdDet = new cGrid(Frame2);
    grdDet->setObjectName(QStringLiteral("grdDet"));
    (new QVBoxLayout(Frame2))->addWidget(grdDet);
    Frame3 = NewPage(this, "Frame3", QStringLiteral("Indirizzi / contatti"));
    grdAddr = new cGrid(Frame3);
    grdAddr->setObjectName(QStringLiteral("grdAddr"));
    (new QVBoxLayout(Frame3))->addWidget(grdAddr);
    Frame4 = NewPage(this, "Frame4", QStringLiteral("Testo/Note"));
    txtEText = new QPlainTextEdit(Frame4);
    txtEText->setObjectName(QStringLiteral("txtEText"));
    (new QVBoxLayout(Frame4))->addWidget(txtEText);

    // Page 5.
    Frame5 = NewPage(this, "Frame5", QStringLiteral("Riepilogo"));
    auto* summary = new QGroupBox(QStringLiteral("Riepilogo"), Frame5);
    txtDocState = Text(summary, "txtDocState", nullptr, true);
    txtNPos = Text(summary, "txtNPos", nullptr, true);
    {
        auto* f = new QFormLayout(summary);
        f->addRow(QStringLiteral("Stato del documento"), txtDocState);
        f->addRow(QStringLiteral("N° Posizioni"), txtNPos);
    }
    FreCons = new QGroupBox(QStringLiteral("Dati rilevanti per la consegna"), Frame5);
    FreCons->setObjectName(QStringLiteral("FreCons"));
    cmbSped = Pick(FreCons, "cmbSped");
    cmbTrap = Pick(FreCons, "cmbTrap");
    cmbReason = Pick(FreCons, "cmbReason");
    cmbPack = Pick(FreCons, "cmbPack");
    txtNrPack = Text(FreCons, "txtNrPack");
    txtPakWe = Text(FreCons, "txtPakWe");
    for (QLineEdit* e : {txtNrPack, txtPakWe}) {
        e->setAlignment(Qt::AlignRight);
        e->setMaxLength(60);
    }
    // A box refused at the confirm is shown with its page.
    CTexNum* weight = CTexNum::Attach(txtPakWe, true);
    weight->WholeDigits = CTexNum::QuantityDigits;
    for (CTexNum* n : {CTexNum::Attach(txtNrPack, false), weight})
        connect(n, &CTexNum::Refused, this, [this] { ShowPage(5); });
    txtDtStart = Text(FreCons, "txtDtStart");
    txtDtStart->setMaxLength(20);
    cmbDtDDT = Pick(FreCons, "cmbDtDDT");
    {
        auto* f = new QFormLayout(FreCons);
        f->addRow(QStringLiteral("Vettore / Spedizioniere"), cmbSped);
        f->addRow(QStringLiteral("Mezzo Trasporto"), cmbTrap);
        f->addRow(QStringLiteral("Causale trasporto"), cmbReason);
        f->addRow(QStringLiteral("Aspetto Beni"), cmbPack);
        f->addRow(QStringLiteral("N° Colli"), txtNrPack);
        // This name hides the CTexNum called weight until the block ends.
        auto* weight = new QHBoxLayout;
        weight->addWidget(txtPakWe);
        weight->addWidget(new QLabel(QStringLiteral("Kg"), FreCons));
        f->addRow(QStringLiteral("Peso"), weight);
        f->addRow(QStringLiteral("Data e ora inizio trasporto"), txtDtStart);
        f->addRow(QStringLiteral("Data DDT"), cmbDtDDT);
        auto* v = new QVBoxLayout(Frame5);
        v->addWidget(summary);
        v->addWidget(FreCons);
    }

    const cImageList& icons = app.imlBar16();
    cmdOk = Button(this, "cmdOk", QStringLiteral("Conferma"), icons.Icon(QStringLiteral("OK")));
    cmdCancel = Button(this, "cmdCancel", QStringLiteral("Annulla"), icons.Icon(QStringLiteral("Cancel")));
    cmdAdd = Button(this, "cmdAdd", QString(), icons.Icon(QStringLiteral("ADD")), QStringLiteral("Aggiunge riga"));
    cmdDel = Button(this, "cmdDel", QString(), icons.Icon(QStringLiteral("DEL")), QStringLiteral("Elmina riga"));
    cmdOk->resize(Px(1290), Px(390));
    cmdCancel->resize(Px(1290), Px(390));
    cmdAdd->resize(Px(480), Px(480));
    cmdDel->resize(Px(480), Px(480));

    ebcShow = new cExplorerBar(this);
    ebcShow->setObjectName(QStringLiteral("ebcShow"));
    // The width set here stays and tells pLayout where the pages begin. The height is provisional
    // and later follows the window.
    ebcShow->setGeometry(0, 0, Px(2070), Px(7725));
    vLine = new Line3D(this);
    vLine->setObjectName(QStringLiteral("vLine"));
    vLine->resize(2, height());

    // Not attached to a menu bar: cmdAdd_Click hands it to AddPositionOrRole together with the
    // button.
    Addr = new QMenu(QStringLiteral("Indirizzi"), this);
    Addr->setObjectName(QStringLiteral("Addr"));
    Cont = Addr->addAction(QStringLiteral("Contatti"));
    Cont->setObjectName(QStringLiteral("Cont"));
    AddrPa = Addr->addAction(QStringLiteral("Indirizzo Partner"));
    AddrPa->setObjectName(QStringLiteral("AddrPa"));

    // CN stands for a contact here and has nothing to do with the note state of the same spelling.
    // Any other kind is treated by pAddAddress as a partner address.
    connect(Cont, &QAction::triggered, this, [this] { Guarded("Cont_Click", [this] { pAddAddress(QStringLiteral("CN")); }); });
    connect(AddrPa, &QAction::triggered, this,
            [this] { Guarded("AddrPa_Click", [this] { pAddAddress(QStringLiteral("A")); }); });
    connect(cmdFindBB, &QPushButton::clicked, this, [this] { Guarded("cmdFindBB_Click", [this] { cmdFindBB_Click(); }); });
    // The box is captured by value, since the loop variable is gone when the signal arrives. The
    // filters go in after all three date boxes exist, because eventFilter looks at all three on
    // every event.
    for (cPickCombo* d : {cmbDtOrd, cmbDtCons, cmbDtDDT}) {
        connect(d, &cPickCombo::dropDown, this, [this, d] { Guarded("DateDropDown", [this, d] { DateDropDown(d); }); });
        // Typed characters are discarded: the dates change through the date dialog only.
        d->lineEdit()->installEventFilter(this);
    }
    for (cPickCombo* t : {cmbSped, cmbReason, cmbTrap, cmbPack})
        connect(t, &cPickCombo::dropDown, this, [this, t] { Guarded("TermDropDown", [this, t] { TermDropDown(t); }); });
    connect(grdDet, &cGrid::requestEdit, this,
            [this](int row, int) { Guarded("grdDet_DblClick", [this, row] { grdDet_DblClick(row); }); });
    connect(grdAddr, &cGrid::requestEdit, this,
            [this](int row, int) { Guarded("grdAddr_DblClick", [this, row] { grdAddr_DblClick(row); }); });
    txtDocRif->installEventFilter(this);
    connect(ebcShow, &cExplorerBar::ItemClick, this, [this](cExplorerBar::Item* item) {
        // Copied before the step runs, so the handler does not depend on the item, which goes away
        // whenever pSetCmdBar clears the bar.
        const QString key = item->Key();
        Guarded("ebcShow_ItemClick", [this, key] { ebcShow_ItemClick(key); });
    });
    connect(cmdAdd, &QPushButton::clicked, this, [this] { Guarded("cmdAdd_Click", [this] { cmdAdd_Click(); }); });
    connect(cmdDel, &QPushButton::clicked, this, [this] { Guarded("cmdDel_Click", [this] { cmdDel_Click(); }); });
    connect(cmdOk, &QPushButton::clicked, this, [this] { Guarded("cmdOk_Click", [this] { cmdOk_Click(); }); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { Guarded("cmdCancel_Click", [this] { cmdCancel_Click(); }); });

    // Set before the call because pShowFrame reads it to decide on the row buttons, which stay
    // hidden on page 1.
    m_page = 1;
    pShowFrame(Frame1);
}

frmDelDoc::~frmDelDoc() = default;

// The order is the page number: ShowPage takes index page minus 1, so a page moved here would open
// under another number.
QList<QGroupBox*> frmDelDoc::Pages() const { return {Frame1, Frame2, Frame3, Frame4, Frame5}; }

// Attaches the document and brings the window up to date. The order matters: the bar is built from
// the document's mode and state, and pLayout uses the anchor, which is created once and kept for
// later calls. Errors are reported here and do not reach the caller.
void frmDelDoc::InitForm(cDocDelivery* doc)
{
    try {
        m_doc = doc;
        pSetCmdBar();
        if (!m_anchor)
            m_anchor = new cAnchor(this);
        pLayout();
    } catch (...) {
        modMessage::ReportCurrentError(Place + QStringLiteral("InitForm"));
    }
}

// Computes all positions from the bar, the largest page and the button sizes, so a larger page
// widens the window by itself. With 15 twips a pixel and pages of 488 by 364, the margin is 9 and
// the pages start at x 147. Cancel lands at 548, 382, and the window becomes 652 by 417.
void frmDelDoc::pLayout()
{
    int w = 0, h = 0;
    for (QGroupBox* p : Pages()) {
        w = std::max(w, p->width());
        h = std::max(h, p->height());
    }
    const int T = Px(135);
    const int L = ebcShow->width() + T;
    for (QGroupBox* p : Pages())
        p->setGeometry(L, T, w, h);
    cmdCancel->move(L + w - cmdCancel->width() - 1, 2 * T + h);
    // The offset uses the width of cmdCancel, which fits because the constructor gives both
    // buttons the same size.
    cmdOk->move(cmdCancel->x() - cmdCancel->width() - T, cmdCancel->y());
    cmdAdd->move(L, cmdCancel->y() - Px(90));
    cmdDel->move(L + cmdAdd->width() + Px(90), cmdCancel->y() - Px(90));
    const int width = cmdCancel->x() + cmdCancel->width() + 2 * T;
    const int height = T + cmdCancel->y() + cmdCancel->height();
    resize(width, height);
    ebcShow->resize(ebcShow->width(), height);
    vLine->setGeometry(ebcShow->x() + ebcShow->width(), 0, vLine->width(), height);
    // The anchor takes its limits in twips, so pixels are multiplied back. The computed size is
    // the minimum and the width may grow to one and a half times that: 652 pixels allow 978. The
    // height is bound by the screen less 1000 twips.
    m_anchor->SetMinWidth(float(width * Twips));
    m_anchor->SetMinHeight(float(height * Twips));
    m_anchor->SetMaxWidth(float(width * Twips * 3 / 2));
    m_anchor->SetMaxHeight(float(modServices::ScreenArea().height() * Twips - 1000));
    m_anchor->SetAnchorForm(*this);
    m_anchor->Anchor(*vLine, 14);
    m_anchor->Anchor(*cmdCancel, 24);
    m_anchor->Anchor(*cmdOk, 24);
    m_anchor->Anchor(*cmdDel, 12);
    m_anchor->Anchor(*cmdAdd, 12);
    for (QGroupBox* p : {Frame1, Frame2, Frame3, Frame4})
        m_anchor->Anchor(*p, 30);
}

// Rebuilds the bar from nothing on each call, so it follows the document's current mode and state.
// The grid columns are created in the same method, but just once.
void frmDelDoc::pSetCmdBar()
{
    try {
        // Painting is off while the bar is rebuilt and is switched on again both at the end and in
        // the handler. An early return added between them would leave the bar frozen.
        ebcShow->setUpdatesEnabled(false);
        ebcShow->Clear();
        ebcShow->SetImageList(&m_app.imlBar16());
        auto bar = [this](const char* key, const char* title, const char* tip) {
            cExplorerBar::Bar* b = ebcShow->AddBar(QLatin1String(key), QString::fromUtf8(title));
            b->SetToolTipText(QString::fromUtf8(tip));
            b->SetIconIndex(1);
            return b;
        };
        auto add = [](cExplorerBar::Bar* b, const ItemText& t, int icon) {
            b->AddItem(QLatin1String(t.key), QString::fromUtf8(t.caption), icon)->SetToolTipText(QString::fromUtf8(t.tip));
        };
        cExplorerBar::Bar* show = bar("SHOW", "Consegna", "Dettagli documento di consegna");
        // The digit in the key is the page to open, not the place in the list: VIEW5 stands third
        // here and still opens page 5.
        const ItemText views[] = {{"VIEW1", "Dati Consegna", "Dati principale del documento"},
                                  {"VIEW2", "Dettaglio", "Posizioni del documento di consegna"},
                                  {"VIEW5", "Dati aggiuntivi", "Dati totale del documento e di riepilogo"},
                                  {"VIEW3", "Indirizzi/cont.", "Indirizzi partner e contatti cliente"},
                                  {"VIEW4", "Testo/Note", "Testo aggiuntivo del documento"}};
        for (const ItemText& v : views)
            add(show, v, 6);
        // Without a document the bar is that of a new note: the views alone, with no actions and
        // no printing.
        const qint32 mode = m_doc ? m_doc->Mode() : cDocDelivery::NewMode;
        const QStringList keys = m_doc ? ActionKeys(mode, m_doc->DocState(), m_doc->IsReversible(), m_doc->EditGranted())
                                       : QStringList();
        // The actions bar is left out altogether when no action is allowed, rather than shown
        // empty.
        if (!keys.isEmpty()) {
            cExplorerBar::Bar* act = bar("ACT", "Azioni", "Azioni possibili");
            for (const ItemText& t : kActions)
                if (keys.contains(QLatin1String(t.key)))
                    add(act, t, 6);
        }
        if (mode != cDocDelivery::NewMode) {
            cExplorerBar::Bar* opt = bar("OPT", "Opzioni", "Opzioni varie");
            add(opt, {"PRTC", "Stampa cons.", "Stampa documento di consegna"}, 21);
            add(opt, {"PRTD", "Stampa DDT.", "Stampa documento di trasporto"}, 21);
        }
        ebcShow->setUpdatesEnabled(true);
        // InitForm may run more than once; without this test each call would add the columns
        // again.
        if (grdDet->Columns() == 0) {
            const struct
            {
                const char* key;
                const char* title;
                int width;
                // Cells are reached by column position through constants such as dcPos and dcVat,
                // so an entry inserted in the middle would shift those after it. Hidden columns
                // still take part in the count.
                bool shown;
            } det[] = {{"State", "State", -1, false},     {"", "Pos.", 40, true},         {"", "Stato", 30, false},
                       {"", "Materiale", 100, true},      {"", "Testo Pos.", 180, true},  {"", "Q.Tà", 40, true},
                       {"", "UM", 40, true},              {"", "Prz.", 60, false},        {"", "Sconto", 60, false},
                       {"", "Importo", 70, false},        {"LIST", "Listino", -1, false}, {"PRZLS", "PrzList", -1, false},
                       {"GIVA", "CodIVA", -1, false},     {"IVAVAL", "PercIVA", -1, false},
                       {"TotIVA", "TotIVA", -1, false},   {"TotNetto", "TotNetto", -1, false},
                       {"Note", "Note", -1, false},       {"CTEXT", "CTEXT", -1, false},  {"SN", "SN", -1, false}};
            for (const auto& c : det)
                grdDet->AddColumn(QLatin1String(c.key), QString::fromUtf8(c.title), 0, c.width, c.shown);
            const struct
            {
                const char* key;
                const char* title;
                int width;
                bool shown;
            } addr[] = {{"State", "State", -1, false}, {"", "Ruolo", 60, true},         {"", "Nome", 70, true},
                        {"", "Città", 70, true},       {"", "Indirizzo Pos.", 70, true}, {"", "Tel.", 70, true},
                        {"", "Email", 70, true},       {"ROLE", "Ruolo", -1, false},     {"PARID", "ID ruolo", -1, false},
                        {"BPSID", "BPSID", -1, false}};
            for (const auto& c : addr)
                grdAddr->AddColumn(QLatin1String(c.key), QString::fromUtf8(c.title), 0, c.width, c.shown);
        }
    } catch (...) {
        ebcShow->setUpdatesEnabled(true);
        modMessage::ReportCurrentError(Place + QStringLiteral("pSetCmdBar"));
    }
}

// Shows one page and hides the others. The row buttons follow m_page and not the argument, so the
// caller must set m_page first. They appear on pages 2 and 3, which hold the grids.
void frmDelDoc::pShowFrame(QGroupBox* page)
{
    try {
        for (QGroupBox* p : Pages())
            p->setVisible(p == page);
        page->raise();
        const bool grid = m_page == 2 || m_page == 3;
        cmdAdd->setVisible(grid);
        cmdDel->setVisible(grid);
    } catch (...) {
        modMessage::ReportCurrentError(Place + QStringLiteral("pShowFrame"));
    }
}

void frmDelDoc::ShowPage(int page)
{
    // A number out of range leaves the current page as it is. This also guards the index into
    // Pages.
    if (page < 1 || page > 5)
        return;
    m_page = page;
    pShowFrame(Pages().at(page - 1));
}

bool frmDelDoc::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true swallows the event. Keys that carry no text, such as the arrows, go through,
    // while InputMethod catches composed characters that arrive without a key press.
    if ((watched == cmbDtOrd->lineEdit() || watched == cmbDtCons->lineEdit() || watched == cmbDtDDT->lineEdit())
        && (event->type() == QEvent::InputMethod
            || (event->type() == QEvent::KeyPress && !static_cast<QKeyEvent*>(event)->text().isEmpty())))
        return true;
    // QLineEdit has no signal for a double click, so it is caught here. Returning true also keeps
    // the box from selecting the word under the mouse.
    if (watched == txtDocRif && event->type() == QEvent::MouseButtonDblClick) {
        Guarded("txtDocRif_DblClick", [this] { txtDocRif_DblClick(); });
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Routes a key from the bar. The views need no document; everything else does. A key that matches
// no branch is ignored.
void frmDelDoc::ebcShow_ItemClick(const QString& key)
{
    if (key.size() == 5 && key.startsWith(QLatin1String("VIEW"))) {
        // VIEW3 gives page 3. A last character that is not a digit gives -1, which ShowPage
        // ignores.
        ShowPage(key.at(4).digitValue());
        return;
    }
    if (!m_doc)
        return;
    // The keys that ChangeState understands. A new state action needs an entry here as well as in
    // kActions, ActionKeys and ChangeState.
    static const QStringList states = {QStringLiteral("UM"),  QStringLiteral("CANC"), QStringLiteral("FAT"),
                                       QStringLiteral("STUM"), QStringLiteral("NFT"), QStringLiteral("CONS")};
    if (states.contains(key)) {
        m_doc->ChangeState(key);
    } else if (key == QLatin1String("DRG")) {
        // DelGrp leaves the window open, unlike the state actions, which hide it through
        // pCloseWindow once they succeed. After a refusal it stays, with the user's entries.
        if (m_doc->DelGrp()) {
            OK = false;
            hide();
        }
    } else if (key == QLatin1String("PRTC") || key == QLatin1String("PRTD")) {
        // The printouts are made from the stored note.
        if (!m_doc->SavedForAction())
            return;
        if (!m_app.SD())
            cApplication::ShowNotAvailable();
        else
            m_app.SD()->PrintDeliveryEx(txtDocProg->text(), key == QLatin1String("PRTD"));
    }
}

void frmDelDoc::cmdAdd_Click() { DocWindows::AddPositionOrRole(m_doc, m_page, Addr, cmdAdd); }

void frmDelDoc::cmdDel_Click()
{
    // Rows can be removed outside view mode and on the two grid pages alone. The page is tested
    // here too, although the button is hidden on the others.
    if (!m_doc || m_doc->Mode() == cDocDelivery::ViewMode || (m_page != 2 && m_page != 3))
        return;
    cGrid& grid = m_page == 2 ? *grdDet : *grdAddr;
    const int row = grid.SelectedRow();
    // Row 0 means that nothing is selected, as grid rows count from 1.
    if (row == 0)
        return;
    const QString question = m_page == 2
                                 ? QStringLiteral("Cancellare la posizione n°") + grid.CellText(row, dcPos)
                                 : QStringLiteral("Cancellare il ") + grid.CellText(row, acRole) + QStringLiteral(": ")
                                       + grid.CellText(row, acName);
    if (modMessage::MsgBox(question, modMessage::YesNo | modMessage::Question, modMessage::UserTitle) != modMessage::Yes)
        return;
    // The grid row is passed, not the position number shown in the question: position 30 standing
    // in row 3 is deleted as 3.
    if (m_page == 2)
        m_doc->DelItem(row);
    else
        m_doc->DelRole(row);
}

void frmDelDoc::cmdFindBB_Click()
{
    cBPartner* bp = m_app.BPartner();
    if (!m_doc || !bp)
        return;
    // On an existing note the partner can be changed only while it is open; a new note has no such
    // limit.
    if (m_doc->Mode() != cDocDelivery::NewMode && m_doc->DocState() != QLatin1String("OP"))
        return;
    MatchDef def;
    def.sCode = txtBPSID->text().trimmed();
    const qint32 kind = m_doc->OrdType();
    // Kinds 0 and 2 search among customers, the others among suppliers. The number already in the
    // box goes in as the starting code.
    const bool picked = kind == 0 || kind == 2 ? bp->FindCustomer(def) : bp->FindSupplier(def);
    // A pick that comes back with a blank code is treated like a cancel, so the present partner
    // stays.
    if (!picked || def.sCode.trimmed().isEmpty())
        return;
    m_doc->pLoadBPS(def.sCode.trimmed(), *this);
}

void frmDelDoc::DateDropDown(cPickCombo* box)
{
    QString date = box->currentText();
    // The dialog works on a copy of the text, and the box changes only after a date is chosen.
    // Setting the text from code does not pass through the key filter.
    if (m_app.Cal() && m_app.Cal()->GetSingleDate(date, box))
        box->setEditText(date);
}

// The code of a term is kept in the control's tag, apart from the text on show. It goes into the
// search as the starting value and is replaced only after a pick; a cancelled search or an absent
// service leaves the old code.
void frmDelDoc::TermDropDown(cPickCombo* box)
{
    cBase* base = m_app.Base();
    cBPartner* bp = m_app.BPartner();
    MatchDef def;
    def.sCode = modServices::ControlTag(box);
    bool picked = false;
    if (box == cmbSped)
        picked = bp && bp->FindCarrier(def, box);
    else if (box == cmbReason)
        picked = base && base->GetTRReasonCode(def, box);
    else if (box == cmbTrap)
        picked = base && base->GetTRTypeCode(def, box);
    else if (box == cmbPack)
        picked = base && base->GetPackCode(def, box);
    if (picked)
        modServices::SetControlTag(box, def.sCode);
}

void frmDelDoc::txtDocRif_DblClick()
{
    const QString ref = modServices::ControlTag(txtDocRif);
    if (ref.isEmpty() || !m_app.Docs())
        return;
    // The tag holds a one-letter type, one separator character and the id. For purchase document
    // 125 the type is A and the id 125; mid(2) skips the separator, whatever it is.
    m_app.Docs()->OpenRifDoc(ref.left(1), ref.mid(2), false);
}

// Adds a contact or a partner address to the note's roles. Only the note in memory changes here;
// storing it is left to the later save.
void frmDelDoc::pAddAddress(const QString& kind)
{
    cBPartner* bp = m_app.BPartner();
    if (!m_doc || !bp)
        return;
    // The search is limited to this partner, so one has to be chosen first.
    const QString partner = txtBPSID->text().trimmed();
    if (partner.isEmpty()) {
        modMessage::MsgBox(QStringLiteral("Selezionare prima il cliente"), modMessage::Exclamation, modMessage::UserTitle);
        return;
    }
    MatchDef def;
    const bool contact = kind == QLatin1String("CN");
    const bool picked = contact ? bp->SelectContact(def, partner) : bp->SelectBPAddress(def, partner);
    if (!picked || def.sCode.trimmed().isEmpty())
        return;
    AddressBlock b;
    bp->GetBPRoleAddress(b, def.sCode.trimmed());
    DeliveryRole r;
    r.flag = QStringLiteral("I");
    r.parid = def.sCode.trimmed().toInt();
    // A contact gets the fixed code CN, while an address takes the partner type that came with its
    // data.
    r.parcd = contact ? QStringLiteral("CN") : b.partnerType.trimmed();
    r.roleText = b.caption;
    r.name = b.name.trimmed();
    r.city = b.city;
    r.street = b.streetLine;
    r.phone = b.phone;
    r.email = b.email;
    // Added to the note before the redraw, because the grids are filled from the note and not from
    // this method.
    m_doc->Note().roles.append(r);
    m_doc->pRefreshGrids();
}

void frmDelDoc::grdDet_DblClick(int row)
{
    if (m_doc && row > 0)
        m_doc->OpenItem(row);
}

void frmDelDoc::grdAddr_DblClick(int row)
{
    cBPartner* bp = m_app.BPartner();
    // The row is checked against both ends before its cells are read.
    if (!bp || row < 1 || row > grdAddr->Rows())
        return;
    const QString id = grdAddr->CellText(row, acParid).trimmed();
    // A role without an id has nothing to open, so the double click is ignored.
    if (!id.isEmpty())
        bp->ShowBPRole(id);
}

void frmDelDoc::cmdOk_Click() { DocWindows::ConfirmDocument(*this, m_doc); }

void frmDelDoc::cmdCancel_Click() { DocWindows::CancelDocument(*this); }
