/*
 * Builds the sales order window and passes what the user does on to cDocOrder. Five section panels
 * share one place, and m_section says which one is visible; the command bar, the page keys and
 * ShowSection switch between them. The constructor creates and connects the controls, then
 * InitForm attaches the document, fills the bar and the grid columns, and lays the window out. The
 * bar's actions come from a table by order kind and state. Most button handlers are shared with
 * other windows through DocWindows.
 */
#include "frmOdvDoc.h"

#include "cApplication.h"
#include "cDocOrder.h"
#include "frmOdvItem.h"
#include "cImageList.h"
#include "cSalesDelivery.h"
#include "cUserManage.h"
#include "cBase.h"
#include "modMessage.h"
#include "controls/cAnchor.h"
#include "controls/cExplorerBar.h"
#include "controls/Line3D.h"
#include "controls/cGrid.h"
#include "controls/cPickCombo.h"
#include "services/modServices.h"
#include "windows/DocWindows.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QAction>
#include <QApplication>

#include <algorithm>
#include <QKeyEvent>
#include <QMenu>

using DocWindows::Button;
using DocWindows::Combo;
using DocWindows::Frame;
using DocWindows::Term;
using DocWindows::Text;

namespace {

// Design measures in this file are in twips, while Qt works in pixels. Px and At convert; other
// code must not mix the two.
constexpr int Twips = cAnchor::TwipsPerPixel;
// The integer division drops any fraction of a pixel.
int Px(int twips) { return twips / Twips; }
QRect At(int left, int top, int width, int height) { return {Px(left), Px(top), Px(width), Px(height)}; }

// The design places, in twips: the command bar, the sections (all of one
// size, at the bar's right) and the buttons below them.
constexpr int BarWidth = 2070;
constexpr int Margin = 135;
constexpr int FrameWidth = 7320;
constexpr int FrameHeight = 5460;
// The sections start one margin to the right of the bar: 2070 + 135 = 2205 twips.
constexpr int FrameLeft = BarWidth + Margin;

QGroupBox* SectionPanel(QWidget* parent, const char* name, const QString& caption)
{
    // All sections get the same rectangle, so they lie on top of each other until pShowFrame hides
    // all but one.
    QGroupBox* f = Frame(parent, name, caption);
    f->setGeometry(At(FrameLeft, Margin, FrameWidth, FrameHeight));
    return f;
}

// One layout step: a step that fails is left out and the next one runs, so
// a window whose layout failed still shows.
template <class F>
void LayoutStep(F&& step) noexcept
{
    // pLayout splits its work into several such steps. What one step computes may therefore be
    // missing in the next, which is why the shared variables there have starting values.
    try {
        step();
    } catch (...) {
    }
}

} // namespace

// The order matters: eventFilter compares against the date boxes and pShowFrame uses the sections,
// the bar and the two row buttons, so these exist before the filters are installed and the first
// section is shown. The controls are children of the dialog or of its panels, and Qt deletes them
// with it.
frmOdvDoc::frmOdvDoc(cApplication& app, QWidget* owner) : QDialog(owner), m_app(app)
{
    setObjectName(QStringLiteral("frmOdvDoc"));
    setWindowTitle(QStringLiteral("Ordine di vendita"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    // Section 1.
    Frame1 = SectionPanel(this, "Frame1", QStringLiteral("Dati Ordine"));
    chkOk = new QCheckBox(QStringLiteral("Posizioni, date e quantità definitive"), Frame1);
    chkOk->setObjectName(QStringLiteral("chkOk"));
    fre1 = Frame(Frame1, "fre1", QStringLiteral("Cliente"));
    txtBPFast = Text(fre1, "txtBPFast");
    txtBPFast->setToolTip(QStringLiteral("Trova Business partner per codice ricerca"));
    txtBPSID = Text(fre1, "txtBPSID", "BPSID");
    txtBPName = Text(fre1, "txtBPName", "NAME1", true);
    txtSText = Text(fre1, "txtSText", "ADDR1", true);
    Text6 = Text(fre1, "Text6", "CIVNR", true);
    Text6->setToolTip(QStringLiteral("Numero civico"));
    cmbCap = Combo(fre1, "cmbCap", "ZIPCD");
    cmbCity = Combo(fre1, "cmbCity", "CITYN");
    cmbProv = Combo(fre1, "cmbProv", "REGID");
    cmbLand = Combo(fre1, "cmbLand", "LANID");
    cmdFindBB = Button(fre1, "cmdFindBB", QStringLiteral("..."), QIcon(), QStringLiteral("Seleziona Cliente"));
    {
        auto* g = new QGridLayout(fre1);
        g->addWidget(txtBPFast, 0, 0);
        g->addWidget(txtBPSID, 0, 1);
        g->addWidget(cmdFindBB, 0, 2);
        // Each pair becomes a row with its label in the first column and its box across the other
        // two. The labels hold characters outside ASCII, hence fromUtf8.
        const struct
        {
            const char* label;
            QWidget* box;
        } rows[] = {{"Nome", txtBPName}, {"Indirizzo", txtSText}, {"N°", Text6}, {"CAP", cmbCap},
                    {"Città", cmbCity},  {"Prov.", cmbProv},      {"Paese", cmbLand}};
        // Row 0 is taken by the search box, the id and the find button.
        int r = 1;
        for (const auto& row : rows) {
            g->addWidget(new QLabel(QString::fromUtf8(row.label), fre1), r, 0);
            g->addWidget(row.box, r++, 1, 1, 2);
        }
    }
    auto* dates = Frame(Frame1, "fraDates", QStringLiteral("Date"));
    cmbDtOrd = Term(dates, "cmbDtOrd");
    cmbDtCons = Term(dates, "cmbDtCons");
    cmbDtConsRic = Term(dates, "cmbDtConsRic");
    txtOrdAcq = Text(dates, "txtOrdAcq");
    cmbPrio = new QComboBox(dates);
    cmbPrio->setObjectName(QStringLiteral("cmbPrio"));
    cmbPrio->addItems({QStringLiteral("Bassa"), QStringLiteral("Normale"), QStringLiteral("Alta"),
                       QStringLiteral("Urgente!")});
    {
        auto* f = new QFormLayout(dates);
        f->addRow(QStringLiteral("Data Ordine:"), cmbDtOrd);
        f->addRow(QStringLiteral("Data prevista consegna"), cmbDtCons);
        f->addRow(QStringLiteral("Data  richiesta dal cliente"), cmbDtConsRic);
        f->addRow(QStringLiteral("Ord. Acquisto:"), txtOrdAcq);
        f->addRow(QStringLiteral("Priorità"), cmbPrio);
    }
    auto* refs = Frame(Frame1, "fraRif", QStringLiteral("Riferimenti"));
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
    }
    // The sub-panels at their design proportions, each as wide as its labels
    // and boxes ask: the section grows for them (pLayout).
    {
        auto* g = new QGridLayout(Frame1);
        g->addWidget(chkOk, 0, 0, 1, 2);
        g->addWidget(fre1, 1, 0, 2, 1);
        g->addWidget(dates, 1, 1);
        g->addWidget(refs, 2, 1);
        // The stretch factors are the design widths and heights used as proportions, so only their
        // ratio counts: extra width is shared 3750 to 3210.
        g->setColumnStretch(0, 3750);
        g->setColumnStretch(1, 3210);
        g->setRowStretch(1, 2760);
        g->setRowStretch(2, 1845);
    }

    // Section 2.
    Frame2 = SectionPanel(this, "Frame2", QStringLiteral("Dettaglio ordine di vendita"));
    grdDet = new cGrid(Frame2);
    grdDet->setObjectName(QStringLiteral("grdDet"));
    FreTot = Frame(Frame2, "FreTot", QStringLiteral("Totale"));
    txtTotVal = Text(FreTot, "txtTotVal", nullptr, true);
    txtValNet = Text(FreTot, "txtValNet", nullptr, true);
    txtIVA = Text(FreTot, "txtIVA", nullptr, true);
    for (QLineEdit* e : {txtTotVal, txtValNet, txtIVA})
        e->setAlignment(Qt::AlignRight);
    {
        auto* f = new QFormLayout(FreTot);
        f->addRow(QStringLiteral("Tot. Importo:"), txtTotVal);
        f->addRow(QStringLiteral("Tot Netto:"), txtValNet);
        f->addRow(QStringLiteral("IVA:"), txtIVA);
    }
    // Places are relative to the section. The grid ends at 330 + 3450 = 3780 twips, and the totals
    // run from 3870 to 5325, inside the section's height of 5460.
    grdDet->setGeometry(At(135, 330, 7050, 3450));
    FreTot->setGeometry(At(3900, 3870, 3285, 1455));

    // Section 3.
    Frame3 = SectionPanel(this, "Frame3", QStringLiteral("Indirizzi / contatti"));
    grdAddr = new cGrid(Frame3);
    grdAddr->setObjectName(QStringLiteral("grdAddr"));
    grdAddr->setGeometry(At(135, 330, 7050, 4995));

    // Section 4.
    Frame4 = SectionPanel(this, "Frame4", QStringLiteral("Testo/Note"));
    txtEText = new QPlainTextEdit(Frame4);
    txtEText->setObjectName(QStringLiteral("txtEText"));
    txtEText->setGeometry(At(135, 330, 7050, 4995));

    // Section 5.
    Frame5 = SectionPanel(this, "Frame5", QStringLiteral("Dati Commerciali"));
    auto* summary = Frame(Frame5, "fraSum", QStringLiteral("Riepilogo"));
    txtDocState = Text(summary, "txtDocState", nullptr, true);
    txtNPos = Text(summary, "txtNPos", nullptr, true);
    {
        auto* f = new QFormLayout(summary);
        f->addRow(QStringLiteral("Stato del documento"), txtDocState);
        f->addRow(QStringLiteral("N° Posizioni"), txtNPos);
    }
    auto* commercial = Frame(Frame5, "fraComm", QStringLiteral("Dati commerciali"));
    cmbBank = Term(commercial, "cmbBank");
    cmbCPag = Term(commercial, "cmbCPag");
    {
        auto* f = new QFormLayout(commercial);
        f->addRow(QStringLiteral("Banca appoggio cliente"), cmbBank);
        f->addRow(QStringLiteral("Condizione di pagamento"), cmbCPag);
    }
    auto* delivery = Frame(Frame5, "fraDel", QStringLiteral("Dati rilevanti per la consegna"));
    cmbReason = Term(delivery, "cmbReason");
    cmbTrap = Term(delivery, "cmbTrap");
    cmbSped = Term(delivery, "cmbSped");
    {
        auto* f = new QFormLayout(delivery);
        f->addRow(QStringLiteral("Causale trasporto"), cmbReason);
        f->addRow(QStringLiteral("Mezzo Trasporto"), cmbTrap);
        f->addRow(QStringLiteral("Vettore / Spedizioniere"), cmbSped);
    }
    summary->setGeometry(At(135, 330, 7050, 1275));
    commercial->setGeometry(At(135, 1695, 7050, 1275));
    delivery->setGeometry(At(135, 3060, 7050, 1740));

    const cImageList& icons = app.imlBar16();
    cmdOk = Button(this, "cmdOk", QStringLiteral("Conferma"), icons.Icon(QStringLiteral("OK")));
    cmdCancel = Button(this, "cmdCancel", QStringLiteral("Annulla"), icons.Icon(QStringLiteral("Cancel")));
    cmdAdd = Button(this, "cmdAdd", QString(), icons.Icon(QStringLiteral("ADD")), QStringLiteral("Aggiunge riga"));
    cmdDel = Button(this, "cmdDel", QString(), icons.Icon(QStringLiteral("DEL")), QStringLiteral("Elmina riga"));
    // The design places; InitForm lays them out again from the sections' size.
    constexpr int buttonsTop = 2 * Margin + FrameHeight;
    // The buttons' top is 2 * 135 + 5460 = 5730 twips. Cancel starts at 2205 + 7320 - 1290 - 15 =
    // 8220.
    cmdCancel->setGeometry(At(FrameLeft + FrameWidth - 1290 - 15, buttonsTop, 1290, 390));
    // Starts at 6795 and ends at 8085, one margin of 135 before Cancel.
    cmdOk->setGeometry(At(FrameLeft + FrameWidth - 2 * 1290 - 15 - Margin, buttonsTop, 1290, 390));
    // These buttons are 480 high against 390 for the others. Starting 90 higher puts all the lower
    // edges on one line: 5640 + 480 = 5730 + 390.
    cmdAdd->setGeometry(At(FrameLeft, buttonsTop - 90, 480, 480));
    cmdDel->setGeometry(At(FrameLeft + 570, buttonsTop - 90, 480, 480));

    // The bar takes the window's height as the window is resized.
    ebcShow = new cExplorerBar(this);
    ebcShow->setObjectName(QStringLiteral("ebcShow"));
    ebcShow->setGeometry(At(0, 0, BarWidth, 16200));
    vLine = new Line3D(this);
    vLine->setObjectName(QStringLiteral("vLine"));
    // This size holds until InitForm runs pLayout, which may enlarge it for the sections.
    resize(Px(FrameLeft + FrameWidth + 2 * Margin), Px(buttonsTop + 390 + Margin));
    vLine->setGeometry(ebcShow->width(), 0, 2, height());

    // The address kinds of section 3, opened from the add button.
    Addr = new QMenu(QStringLiteral("Indirizzi"), this);
    Addr->setObjectName(QStringLiteral("Addr"));
    Cont = Addr->addAction(QStringLiteral("Contatti"));
    Cont->setObjectName(QStringLiteral("Cont"));
    AddrPa = Addr->addAction(QStringLiteral("Indirizzo Partner"));
    AddrPa->setObjectName(QStringLiteral("AddrPa"));
    AddAge = Addr->addAction(QStringLiteral("Agente"));
    AddAge->setObjectName(QStringLiteral("AddAge"));
    connect(Cont, &QAction::triggered, this, [this] { pAddRole(QStringLiteral("CN")); });
    connect(AddrPa, &QAction::triggered, this, [this] { pAddRole(QStringLiteral("A")); });
    connect(AddAge, &QAction::triggered, this, [this] { pAddRole(QStringLiteral("Age")); });
    connect(cmdFindBB, &QPushButton::clicked, this, [this] { cmdFindBB_Click(); });
    // editingFinished comes on Enter and when the box loses focus. The handler is wrapped because
    // an exception must not pass through Qt's signal delivery.
    connect(txtBPSID, &QLineEdit::editingFinished, this, [this] {
        try {
            txtBPSID_Entered();
        } catch (...) {
            modMessage::ReportCurrentError(QStringLiteral("Form frmOdvDoc->txtBPSID_Validate"));
        }
    });
    for (cPickCombo* d : {cmbDtOrd, cmbDtCons, cmbDtConsRic}) {
        // Never narrower than a whole date.
        d->setMinimumContentsLength(10);
        d->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        // The box is captured by value, since d changes with each turn of the loop. One handler
        // serves the three date boxes.
        connect(d, &cPickCombo::dropDown, this, [this, d] { DateDropDown(d); });
        // Typed characters are discarded: the dates change through the dialog only.
        d->lineEdit()->installEventFilter(this);
    }
    // The five term boxes share one handler in the same way; it is told which box is opening.
    for (cPickCombo* t : {cmbBank, cmbCPag, cmbReason, cmbTrap, cmbSped})
        connect(t, &cPickCombo::dropDown, this, [this, t] { TermDropDown(t); });
    // The second argument of the signal is not used: any cell of a row opens that row.
    connect(grdAddr, &cGrid::requestEdit, this, [this](int row, int) { grdAddr_DblClick(row); });
    txtDocRif->installEventFilter(this);

    // Set before pShowFrame, which reads m_section to decide whether the add and delete buttons
    // are visible.
    m_section = 1;
    pShowFrame(Frame1);
    // Installed on the application, so the page keys work whichever control has the focus. It also
    // delivers the key events of txtBPFast, which has no filter of its own. From here on
    // eventFilter sees the events of other windows too.
    qApp->installEventFilter(this);
    connect(cmdAdd, &QPushButton::clicked, this, [this] { cmdAdd_Click(); });
    connect(cmdDel, &QPushButton::clicked, this, [this] { cmdDel_Click(); });
    connect(grdDet, &cGrid::requestEdit, this, [this](int row, int) { grdDet_DblClick(row); });
    // The slot works with the item's key, so captions can change without touching the handler.
    connect(ebcShow, &cExplorerBar::ItemClick, this, [this](cExplorerBar::Item* item) { ebcShow_ItemClick(item->Key()); });

    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

frmOdvDoc::~frmOdvDoc() = default;

void frmOdvDoc::InitForm(cDocOrder* cOrd)
{
    try {
        // The document is set first because pSetCmdBar chooses the bar's actions from its mode,
        // kind and state.
        m_doc = cOrd;
        pSetCmdBar();
        // pLayout uses the anchor without testing it, so a failure up to here returns before the
        // layout. A second call keeps the existing anchor.
        if (!m_anchor)
            m_anchor = new cAnchor(this);
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Form frmOdvDoc->InitForm"));
        return;
    }
    pLayout();
}

// The sections' size gives the buttons' places and the window's size; the
// anchor then keeps them while the window is resized, between the computed
// size and one and a half times its width.
void frmOdvDoc::pLayout()
{
    int W = 0, H = 0;
    // Starting values only. The step that measures the sections replaces both with the first
    // section's real position; if that step fails, the buttons are still placed from these.
    int m = Px(Margin), L = ebcShow->x() + ebcShow->width() + m;
    // The controls placed inside the sections first, at their design places
    // in sections of their design size: the sections' growth below reaches
    // them. Registered after it, they kept it as an empty strip at their right.
    LayoutStep([&] {
        m_anchor->Anchor(*txtEText, 30);
        m_anchor->Anchor(*FreTot, 8);
        m_anchor->Anchor(*grdDet, 30);
        m_anchor->Anchor(*grdAddr, 30);
    });
    LayoutStep([&] {
        m = Frame1->y();
        L = Frame1->x();
        // The first pass finds the largest width and height, the second gives them to all. If one
        // section needs 560 by 380 pixels and the others have 488 by 364, all five become 560 by
        // 380.
        for (QGroupBox* f : Frames()) {
            // Only a section with its own layout can tell what its content needs, and here that is
            // Frame1. expandedTo never makes it smaller than its design size.
            if (f->layout())
                f->resize(f->size().expandedTo(f->minimumSizeHint()));
            W = std::max(W, f->width());
            H = std::max(H, f->height());
        }
        // The sections share one place and size.
        for (QGroupBox* f : Frames())
            f->setGeometry(L, m, W, H);
    });
    // One margin above the sections and one below them, hence 2 * m + H. The right edge stays 15
    // twips inside the sections' right edge.
    LayoutStep([&] { cmdCancel->move(L + W - cmdCancel->width() - Px(15), 2 * m + H); });
    // Placed from Cancel, so it has to follow the step above. Both buttons were given the same
    // width, and 135 twips remain between them.
    LayoutStep([&] { cmdOk->move(cmdCancel->x() - cmdCancel->width() - Px(135), cmdCancel->y()); });
    LayoutStep([&] {
        // The left positions stay; only the height follows Cancel, with the same offset of 90
        // twips as in the constructor.
        cmdAdd->move(cmdAdd->x(), cmdCancel->y() - Px(90));
        cmdDel->move(cmdDel->x(), cmdCancel->y() - Px(90));
    });
    // The window's inner size: what the outer size less its frame leaves.
    LayoutStep([&] {
        // Each call changes one dimension and keeps the other. Both are taken from Cancel, the
        // control furthest to the right and bottom.
        resize(width(), cmdCancel->y() + cmdCancel->height() + m);
        resize(cmdCancel->x() + cmdCancel->width() + 2 * m, height());
    });
    // Needs the final window height, so it comes after the resize.
    LayoutStep([&] { vLine->setGeometry(ebcShow->x() + ebcShow->width(), 0, vLine->width(), height()); });
    LayoutStep([&] {
        // The current size becomes the lower limit, so this must run after the window has its
        // computed size. The anchor takes twips, hence the conversion back from pixels.
        m_anchor->SetMinWidth(float(width() * Twips));
        m_anchor->SetMinHeight(float(height() * Twips));
        m_anchor->SetMaxWidth(float(width() * Twips) * 1.5f);
        // The height is limited by the screen and not by a factor of the computed height: 1000
        // twips less than the screen area.
        m_anchor->SetMaxHeight(float(modServices::ScreenArea().height() * Twips - 1000));
        m_anchor->SetAnchorForm(*this);
    });
    // The sections follow the window; their controls follow the sections.
    LayoutStep([&] {
        m_anchor->Anchor(*vLine, 14);
        m_anchor->Anchor(*cmdCancel, 24);
        m_anchor->Anchor(*cmdOk, 24);
        m_anchor->Anchor(*cmdDel, 12);
        m_anchor->Anchor(*cmdAdd, 12);
        for (QGroupBox* f : Frames())
            m_anchor->Anchor(*f, 30);
    });
}

void frmOdvDoc::pSetAddrColumns()
{
    // The columns are added once; a repeated pSetCmdBar leaves them as they are.
    if (grdAddr->Columns() > 0)
        return;
    // The order is part of the contract with the code that reads the grid by column number:
    // counted from 1, the row flag is column 1, the role code 8 and the role id 9. Columns with
    // visible false hold data only and have no real width.
    const struct
    {
        const char* key;
        const char* title;
        int width;
        bool visible;
    } columns[] = {{"State", "State", -1, false}, {"", "Ruolo", 60, true},         {"", "Nome", 70, true},
                   {"", "Città", 70, true},       {"", "Indirizzo Pos.", 70, true}, {"", "Tel.", 70, true},
                   {"", "Email", 70, true},       {"ROLE", "Ruolo", -1, false},     {"PARID", "ID ruolo", -1, false},
                   {"BPSID", "BPSID", -1, false}, {"AGE", "AGE", -1, false}};
    for (const auto& c : columns)
        grdAddr->AddColumn(QLatin1String(c.key), QString::fromUtf8(c.title), 0, c.width, c.visible);
}

// The order is the section number: section 3 is element 2. ShowSection relies on this.
QList<QGroupBox*> frmOdvDoc::Frames() const { return {Frame1, Frame2, Frame3, Frame4, Frame5}; }

void frmOdvDoc::pShowFrame(QGroupBox* frame)
{
    try {
        // The section is put back at its place beside the bar on each switch.
        frame->move(ebcShow->width() + Px(Margin), Px(Margin));
        for (QGroupBox* f : Frames())
            f->setVisible(f == frame);
        frame->raise();
        // Only the positions in section 2 and the addresses in section 3 have rows to add or
        // delete.
        cmdAdd->setVisible(m_section == 2 || m_section == 3);
        cmdDel->setVisible(m_section == 2 || m_section == 3);
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Form frmOdvDoc->pShowFrame"));
    }
}

void frmOdvDoc::ShowSection(int section)
{
    // Numbers out of range are ignored and the current section stays. This check is also what
    // stops paging at both ends.
    if (section < 1 || section > 5)
        return;
    m_section = section;
    pShowFrame(Frames().at(section - 1));
}

// On section 5 a step of +1 asks for 6, which ShowSection ignores; there is no wrap from last to
// first.
void frmOdvDoc::p_scroll(int step) { ShowSection(m_section + step); }

bool frmOdvDoc::eventFilter(QObject* watched, QEvent* event)
{
    // Swallows key presses that would type a character into a date box. Keys without text, such as
    // the arrows, go on to the control.
    if (event->type() == QEvent::KeyPress
        && (watched == cmbDtOrd->lineEdit() || watched == cmbDtCons->lineEdit() || watched == cmbDtConsRic->lineEdit())
        && !static_cast<QKeyEvent*>(event)->text().isEmpty())
        return true;
    // A line edit has no double-click signal, so the event is caught here and consumed.
    if (watched == txtDocRif && event->type() == QEvent::MouseButtonDblClick) {
        txtDocRif_DblClick();
        return true;
    }
    // Reacts to the release of Alt while the search box is the receiver. Returning true keeps the
    // release from the control.
    if (watched == txtBPFast && event->type() == QEvent::KeyRelease
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Alt) {
        txtBPFast_AltUp();
        return true;
    }
    // The release is used and not the press, so holding a page key down moves one section where
    // the repeats would be presses only.
    if (event->type() == QEvent::KeyRelease) {
        auto* w = qobject_cast<QWidget*>(watched);
        const int key = static_cast<QKeyEvent*>(event)->key();
        // The filter is application-wide, so the receiver must be a widget of this very window;
        // without the test, paging in another window would switch sections here. The cast gives
        // null for receivers that are not widgets.
        if (w && w->window() == this && (key == Qt::Key_PageUp || key == Qt::Key_PageDown)) {
            p_scroll(key == Qt::Key_PageUp ? -1 : 1);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

namespace {

// The actions of an opened document by kind and state; a bracketed
// parameter must be set for its item.
struct ActionRow
{
    qint32 kind;
    // The null row must be the last one of its kind, because the search stops at the first match.
    const char* state; // nullptr: any other state
    const char* items; // "DL CANC OACQ(ODVTOACQ) SCO(ODV_DISC_MAT)"
};
// An empty item list is a match as well. Kind 0 in state "CL" therefore gets no action; without
// its row it would fall through to the null row and offer CLO.
const ActionRow kActions[] = {
    {0, "OP", "DL CANC OACQ(ODVTOACQ) SCO(ODV_DISC_MAT)"},
    {0, "CP", "DL CANC OACQ(ODVTOACQ)"},
    {0, "CA", "OPEN"},
    {0, "WT", "CANC OACQ(ODVTOACQ) SCO(ODV_DISC_MAT)"},
    {0, "CL", ""},
    {0, nullptr, "CLO"},
    {1, "OP", "OD SCO(ODV_DISC_MAT) CANC"},
    {1, "WT", "OD SCO(ODV_DISC_MAT)"},
    {1, "CA", "OPEN DEL"},
    {1, nullptr, ""},
    {2, "CL", ""},
    {2, nullptr, "CANC CLO"},
    {3, "CA", "DEL"},
    {3, nullptr, "EM CANC CLO"},
};

using ItemText = DocWindows::BarItem;
// Every key used in kActions needs an entry here, as do the two print keys that pSetCmdBar adds
// directly.
const ItemText kItems[] = {
    {"DL", "Consegna", "Crea documento di consegna"},
    {"CANC", "Annulla Doc.", "Annulla il documento di vendita"},
    {"OACQ", "Acquista", "Crea documento di acquisto"},
    {"SCO", "Sconta doc.", "Crea sconto a livello documento"},
    {"OPEN", "Stato normale", "Termina lo stato di attesa"},
    {"CLO", "Completa", "Forza la chiusura del documento e degli ordini di produzione collegati"},
    {"OD", "Trasforma", "Rasforma in documento di vendita"},
    {"DEL", "Elimina", "Elimina completamente il documento"},
    {"EM", "Entrata merci", "Crea documento entrata merci"},
    {"PRTF", "Stampa Offerta", "Stampa l'offerta di vendita"},
    {"PRTC", "Stampa Conf.", "Stampa conferma dell'ordine di vendita"},
};

void AddItem(cExplorerBar::Bar* bar, const QString& key)
{
    // A key without an entry adds nothing and gives no message.
    for (const ItemText& t : kItems)
        if (key == QLatin1String(t.key)) {
            bar->AddItem(key, QString::fromUtf8(t.caption), 6)->SetToolTipText(QString::fromUtf8(t.tip));
            return;
        }
}

} // namespace

// Depends only on its arguments and the table; the parameters are asked through flag. For kind 0,
// state "OP" and only ODVTOACQ set, the result is DL, CANC, OACQ, in the table's order, which is
// also the order on the bar.
QStringList frmOdvDoc::ActionKeys(qint32 kind, const QString& state, const std::function<bool(const QString&)>& flag)
{
    const QString st = state.trimmed();
    for (const ActionRow& row : kActions) {
        if (row.kind != kind || (row.state && st != QLatin1String(row.state)))
            continue;
        QStringList keys;
        for (const QString& word : QString::fromLatin1(row.items).split(u' ', Qt::SkipEmptyParts)) {
            // For "OACQ(ODVTOACQ)" the bracket is at 4 and the size is 14, so the parameter is the
            // 8 characters from 5 and the key is the first 4. The list is split at spaces, so a
            // word must not contain one.
            const qsizetype open = word.indexOf(u'(');
            if (open < 0) {
                keys << word;
            } else if (flag(word.mid(open + 1, word.size() - open - 2))) {
                keys << word.left(open);
            }
        }
        // The first matching row decides, even when its list is empty or all its parameters are
        // unset.
        return keys;
    }
    return {};
}

void frmOdvDoc::pSetCmdBar()
{
    try {
        // Painting is off while the bar is filled, so it does not flicker. The catch block has to
        // turn it on again too, or the bar would stay frozen after an error.
        ebcShow->setUpdatesEnabled(false);
        ebcShow->SetImageList(&m_app.imlBar16());
        auto group = [this](const char* key, const char* title, const char* tip) {
            cExplorerBar::Bar* bar = ebcShow->AddBar(QLatin1String(key), QString::fromUtf8(title));
            bar->SetToolTipText(QString::fromUtf8(tip));
            bar->SetIconIndex(1);
            return bar;
        };
        cExplorerBar::Bar* show = group("SHOW", "Vendita", "Dettagli documento di vendita");
        // The digit in each key is the section it opens, independent of the order on the bar:
        // VIEW5 stands third and still opens section 5.
        const ItemText views[] = {{"VIEW1", "Dati Ordine", "Dati principale del documento"},
                                  {"VIEW2", "Dettaglio", "Posizioni del documento di vendita"},
                                  {"VIEW5", "Dati aggiuntivi", "Dati commerciali aggiuntivi del documento"},
                                  {"VIEW3", "Indirizzi/cont.", "Indirizzi partner e contatti cliente"},
                                  {"VIEW4", "Testo/Note", "Testo aggiuntivo del documento"}};
        for (const ItemText& v : views)
            show->AddItem(QLatin1String(v.key), QString::fromUtf8(v.caption), 6)->SetToolTipText(QString::fromUtf8(v.tip));
        cBase* base = m_app.Base();
        // Without a cBase every parameter counts as not set, and the actions that depend on one
        // are left out.
        auto flag = [base](const QString& name) { return base && base->GetParamFlag(name, false); };
        const qint32 mode = m_doc ? m_doc->Mode() : 0;
        if (mode == cDocOrder::EditMode) {
            cExplorerBar::Bar* act = group("ACT", "Azioni", "Azioni possibili");
            for (const QString& key : ActionKeys(m_doc->OrdType(), m_doc->DocState(), flag))
                AddItem(act, key);
        }
        // A new document can offer only the discount, and it gets no print group. Its action group
        // appears only when there is something to put in it.
        if (mode == cDocOrder::NewMode) {
            if (flag(QStringLiteral("ODV_DISC_MAT")))
                AddItem(group("ACT", "Azioni", "Azioni possibili"), QStringLiteral("SCO"));
        } else {
            // Kind 1 prints the offer, the other kinds the confirmation. A window without a
            // document in new mode takes the second.
            AddItem(group("OPT", "Stampa", "Opzioni di stampa"),
                    m_doc && m_doc->OrdType() == 1 ? QStringLiteral("PRTF") : QStringLiteral("PRTC"));
        }
        ebcShow->setUpdatesEnabled(true);
        // Asked once here so the totals panel and the grid's price columns follow the same answer.
        const bool restricted = frmOdvItem::PriceRestricted();
        FreTot->setVisible(!restricted);
        pSetDetColumns(restricted);
        pSetAddrColumns();
    } catch (...) {
        ebcShow->setUpdatesEnabled(true);
        modMessage::ReportCurrentError(QStringLiteral("Form frmOdvDoc->pSetCmdBar"));
    }
}

void frmOdvDoc::pSetDetColumns(bool restricted)
{
    // As the columns are made only once, the price restriction that applies is the one of the
    // first call.
    if (grdDet->Columns() > 0)
        return;
    const struct
    {
        const char* key;
        const char* title;
        int width;
        // Marks the columns that are hidden from a user with the price restriction: price,
        // discount and net total.
        bool price;
    } columns[] = {{"State", "State", -1, false}, {"", "Pos.", 40, false},      {"", "Stato", 50, false},
                   {"", "Materiale", 100, false}, {"", "Testo Pos.", 180, false}, {"", "Q.Tà", 40, false},
                   {"", "UM", 40, false},         {"", "Prz.", 60, true},         {"", "Sconto", 60, true},
                   {"TotNetto", "TotNetto", 70, true}, {"qtamov", "Q.Cons", 40, false}, {"dtcons", "Dt.Cons", 70, false}};
    // Hidden columns are still added, so column numbers are the same for every user.
    for (const auto& c : columns)
        grdDet->AddColumn(QLatin1String(c.key), QString::fromUtf8(c.title), 0, c.width,
                          QLatin1String(c.key) != QLatin1String("State") && !(c.price && restricted));
}

void frmOdvDoc::ebcShow_ItemClick(const QString& key)
{
    // Section items work without a document. "VIEW3" gives digit 3; a last character that is not a
    // digit gives -1, which ShowSection ignores.
    if (key.size() == 5 && key.startsWith(QLatin1String("VIEW"))) {
        ShowSection(key.at(4).digitValue());
        return;
    }
    if (!m_doc)
        return;
    static const QStringList states = {QStringLiteral("DL"), QStringLiteral("CANC"), QStringLiteral("OD"),
                                       QStringLiteral("OPEN"), QStringLiteral("DEL"), QStringLiteral("EM"),
                                       QStringLiteral("OACQ")};
    // These actions show or print amounts or close the document, and a price-restricted user is
    // refused before any of them starts.
    const bool guarded = key == QLatin1String("CLO") || key == QLatin1String("PRTF") || key == QLatin1String("PRTC")
                         || key == QLatin1String("SCO");
    // The discount dialog shows the totals too: refused like the other price actions.
    if (guarded && frmOdvItem::PriceRestricted()) {
        cUserManage::ShowNoRights();
        return;
    }
    if (states.contains(key)) {
        m_doc->ChangeState(key);
    } else if (key == QLatin1String("CLO")) {
        // The window is hidden only when CloseDoc returns true; otherwise it stays open as it was.
        if (m_doc->CloseDoc()) {
            OK = false;
            hide();
        }
    } else if (key == QLatin1String("SCO")) {
        m_doc->DiscountDoc();
    } else if (key == QLatin1String("PRTF") || key == QLatin1String("PRTC")) {
        try {
            // The printouts are made from the stored document.
            if (!m_doc->SavedForAction())
                return;
            // cSalesDelivery may be absent, and the user is then told so. The last argument is
            // true for PRTC and false for PRTF.
            if (!m_app.SD())
                cApplication::ShowNotAvailable();
            else
                m_app.SD()->PrintOrderEx(txtDocProg->text(), key == QLatin1String("PRTC"));
        } catch (...) {
            modMessage::ReportCurrentError(QStringLiteral("Form frmOdvDoc->ebcShow_ItemClick"));
        }
    }
}

// The current section decides what is added, and the menu with the three address kinds is passed
// along for the case of an address.
void frmOdvDoc::cmdAdd_Click() { DocWindows::AddPositionOrRole(m_doc, m_section, Addr, cmdAdd); }

void frmOdvDoc::cmdDel_Click() { DocWindows::DeleteSelectedPosition(m_doc, m_section, grdDet); }

void frmOdvDoc::grdDet_DblClick(int row)
{
    // Row 0 and negative rows do not stand for a position and are ignored.
    if (m_doc && row > 0)
        m_doc->OpenItem(row);
}

// The document may still be null if InitForm has not run; it is handed on as it is.
void frmOdvDoc::cmdOk_Click() { DocWindows::ConfirmDocument(*this, m_doc); }

void frmOdvDoc::cmdCancel_Click() { DocWindows::CancelDocument(*this); }
