/*
 * Window for editing a purchase document: it builds five pages, a command bar and two grids, and
 * passes user actions to a cDocPurch. The constructor lays out the widgets and connects them;
 * InitForm then attaches the document, whose kind, mode and state decide the bar's entries, the
 * captions and the columns. Clicks in the bar change the page, choose the partner type, print, or
 * go to the document as an action key. m_page holds the current page and steers the add and delete
 * buttons. Kind 3 is the incoming delivery note, which has its own captions and shows no prices.
 */
#include "frmOdaDoc.h"

#include "cApplication.h"
#include "cDocPurch.h"
#include "cImageList.h"
#include "cPurchase.h"
#include "cUserManage.h"
#include "controls/Line3D.h"
#include "controls/cAnchor.h"
#include "controls/cExplorerBar.h"
#include "controls/cGrid.h"
#include "controls/cPickCombo.h"
#include "modMessage.h"
#include "services/modServices.h"
#include "windows/DocWindows.h"

#include <QAction>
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
#include <QStackedWidget>
#include <QVBoxLayout>

using DocWindows::Button;
using DocWindows::Combo;
using DocWindows::Frame;
using DocWindows::Text;

namespace {

const QString Place = QStringLiteral("Form frmOdaDoc->");

QLabel* Label(QWidget* parent, const char* name, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}


// Nothing leaves a handler: a failure is reported with this window's place.
template <class F>
void Guarded(const char* handler, F&& step)
{
    DocWindows::Guarded(Place, handler, std::forward<F>(step));
}

using ItemText = DocWindows::BarItem;
// The key ties three places together: BarLayout names it, pSetCmdBar finds its caption here, and
// ebcShow_ItemClick acts on it. A key missing here gives no entry in the bar. The digit after VIEW
// is the page number, not the place in the bar: VIEW5 is listed third and opens page 5.
const ItemText kItems[] = {
    {"VIEW1", "Dati Acquisto", "Dati principale del documento"},
    {"VIEW2", "Dettaglio", "Posizioni del documento "},
    {"VIEW5", "Dati Aggiuntivi", "Dati commerciali aggiuntivi del documento"},
    {"VIEW3", "Indirizzi/cont.", "Indirizzi partner e contatti cliente"},
    {"VIEW4", "Testo/Note", "Testo aggiuntivo del documento"},
    {"CLI", "Cliente", "Ingresso DDT da cliente"},
    {"FOR", "Fornitore", "Ingresso DDT da fornitore"},
    {"CANC", "Annulla Doc.", "Annulla il documento corrente"},
    {"EM", "Entrata Merci", "Effettua l'entrata merci"},
    {"FATA", "Fattura d'acq.", "Crea la fattura d'acquisto"},
    {"CLO", "Completa", "Forza la chiusura del documento come comletamente consegnato"},
    {"OD", "Trasforma in ordine", "Termina lo stato di attesa"},
    {"DEL", "Elimina", "Elimina completamente il documento"},
    {"UM", "Uscita Merci", "Crea documento di consegna per Conto terzi"},
    {"STEM", "Storna EM", "Storna l'entrata merci"},
    {"PRTO", "Stampa Doc.", "Stampa il documento corrente"},
};
// Needs a row for each group BarLayout can return. pSetCmdBar creates a bar from the row found
// here and then uses it without a null test.
const ItemText kGroups[] = {{"SHOW", "Documento", "Dettagli del documento"},
                            {"DDT", "Ingresso da", "Dettagli del documento"},
                            {"ACT", "Azioni", "Azioni possibili"},
                            {"OPT", "Opzioni", "Opzioni varie"}};

// The state actions of an opened document, by kind and state.
QStringList StateActions(qint32 kind, const QString& s)
{
    if (s != u"OP" && s != u"CP" && s != u"PL")
        return {};
    switch (kind) {
    case 0:
        // Kind 0 in state OP offers CANC and EM; in CP or PL it offers FATA, EM and CLO. The other
        // kinds make no difference between the three states.
        return s == u"OP" ? QStringList{"CANC", "EM"} : QStringList{"FATA", "EM", "CLO"};
    case 1:
        return {"OD", "DEL"};
    case 2:
        return {"UM", "EM", "CANC"};
    case 3:
        return {"EM", "CANC"};
    default:
        return {};
    }
}

} // namespace

// Builds everything without a document, as m_doc is set later by InitForm. The connected steps go
// through Guarded, because an exception must not travel into Qt's event loop, which does not
// handle one.
frmOdaDoc::frmOdaDoc(cApplication& app, QWidget* owner) : QDialog(owner), m_app(app)
{
    setObjectName(QStringLiteral("frmOdaDoc"));
    setWindowTitle(QStringLiteral("Documento d'acquisto"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    // Page 1: the partner, the dates, the references.
    Frame1 = Frame(this, "Frame1", QStringLiteral("Dati Ordine"));
    fre1 = Frame(Frame1, "fre1", QStringLiteral("Informazioni Business Partner"));
    txtBPFast = Text(fre1, "txtBPFast");
    txtBPFast->setToolTip(QStringLiteral("Trova Business partner per codice ricerca"));
    lblBID = Label(fre1, "lblBID", QStringLiteral(" N°"));
    txtBPSID = Text(fre1, "txtBPSID", "BPSID");
    cmdFindBB = Button(fre1, "cmdFindBB", QStringLiteral("..."), QIcon(), QStringLiteral("Seleziona Cliente"));
    txtBPName = Text(fre1, "txtBPName", "NAME1", true);
    txtSText = Text(fre1, "txtSText", "ADDR1", true);
    Text6 = Text(fre1, "Text6", "CIVNR", true);
    Text6->setToolTip(QStringLiteral("Numero civico"));
    cmbCap = Combo(fre1, "cmbCap", "ZIPCD");
    cmbCity = Combo(fre1, "cmbCity", "CITYN");
    cmbProv = Combo(fre1, "cmbProv", "REGID");
    cmbLand = Combo(fre1, "cmbLand", "LANID");
    {
        auto* g = new QGridLayout(fre1);
        g->addWidget(txtBPFast, 0, 0);
        g->addWidget(lblBID, 0, 1);
        g->addWidget(txtBPSID, 0, 2);
        g->addWidget(cmdFindBB, 0, 3);
        // The search line above uses four columns of grid row 0, so each of these boxes spans the
        // three columns right of its label. Numbering starts at 1 to stay below that line; the
        // seven pairs fill rows 1 to 7.
        const struct
        {
            const char* label;
            QWidget* box;
        } rows[] = {{"Nome", txtBPName}, {"Indirizzo", txtSText}, {"", Text6}, {"CAP", cmbCap},
                    {"Città", cmbCity},  {"Prov.", cmbProv},      {"Paese", cmbLand}};
        int r = 1;
        for (const auto& row : rows) {
            g->addWidget(new QLabel(QString::fromUtf8(row.label), fre1), r, 0);
            g->addWidget(row.box, r++, 1, 1, 3);
        }
    }
    fre3 = Frame(Frame1, "fre3", QStringLiteral("Ordine"));
    lblDtDoc = Label(fre3, "lblDtDoc", QStringLiteral("Data Ordine:"));
    cmbDtOrd = DocWindows::Term(fre3, "cmbDtOrd");
    lblDtConP = Label(fre3, "lblDtConP", QStringLiteral("Data consegna richiesta"));
    cmbDtCons = DocWindows::Term(fre3, "cmbDtCons");
    lblDtConR = Label(fre3, "lblDtConR", QStringLiteral("Data  richiesta dal cliente"));
    cmbDtConsRic = DocWindows::Term(fre3, "cmbDtConsRic");
    lblRif = Label(fre3, "lblRif", QStringLiteral("Ord. riferimento"));
    txtOrdAcq = Text(fre3, "txtOrdAcq");
    {
        auto* f = new QFormLayout(fre3);
        f->addRow(lblDtDoc, cmbDtOrd);
        f->addRow(lblDtConP, cmbDtCons);
        f->addRow(lblDtConR, cmbDtConsRic);
        f->addRow(lblRif, txtOrdAcq);
    }
    fre6 = Frame(Frame1, "fre6", QStringLiteral("Riferimenti"));
    txtDocProg = Text(fre6, "txtDocProg", nullptr, true);
    txtDocNum = Text(fre6, "txtDocNum", nullptr, true);
    lblDocRif = Label(fre6, "lblDocRif", QStringLiteral("Doc Riferim."));
    txtDocRif = Text(fre6, "txtDocRif", nullptr, true);
    {
        auto* f = new QFormLayout(fre6);
        f->addRow(QStringLiteral("N° Interno"), txtDocProg);
        f->addRow(QStringLiteral("N° Documento"), txtDocNum);
        f->addRow(lblDocRif, txtDocRif);
        auto* g = new QGridLayout(Frame1);
        g->addWidget(fre1, 0, 0, 2, 1);
        g->addWidget(fre3, 0, 1);
        g->addWidget(fre6, 1, 1);
    }

    // Page 2: positions and totals.
    Frame2 = Frame(this, "Frame2", QStringLiteral("Dettaglio ordine di acquisto"));
    grdDet = new cGrid(Frame2);
    grdDet->setObjectName(QStringLiteral("grdDet"));
    FreTot = Frame(Frame2, "FreTot", QStringLiteral("Totale"));
    txtValNet = Text(FreTot, "txtValNet", nullptr, true);
    txtIVA = Text(FreTot, "txtIVA", nullptr, true);
    txtTotVal = Text(FreTot, "txtTotVal", nullptr, true);
    for (QLineEdit* e : {txtTotVal, txtValNet, txtIVA})
        e->setAlignment(Qt::AlignRight);
    {
        auto* f = new QFormLayout(FreTot);
        f->addRow(QStringLiteral("Tot Netto:"), txtValNet);
        f->addRow(QStringLiteral("IVA"), txtIVA);
        f->addRow(QStringLiteral("Tot. Importo"), txtTotVal);
        auto* v = new QVBoxLayout(Frame2);
        v->addWidget(grdDet);
        v->addWidget(FreTot, 0, Qt::AlignRight);
    }

    // Page 3: partner roles.
    Frame3 = Frame(this, "Frame3", QStringLiteral("Indirizzi / contatti"));
    grdAddr = new cGrid(Frame3);
    grdAddr->setObjectName(QStringLiteral("grdAddr"));
    (new QVBoxLayout(Frame3))->addWidget(grdAddr);

    // Page 4: the document text.
    Frame4 = Frame(this, "Frame4", QStringLiteral("Testo/Note"));
    txtEText = new QPlainTextEdit(Frame4);
    txtEText->setObjectName(QStringLiteral("txtEText"));
    (new QVBoxLayout(Frame4))->addWidget(txtEText);

    // Page 5: summary, terms, delivery.
    Frame5 = Frame(this, "Frame5", QStringLiteral("Riepilogo"));
    fre7 = Frame(Frame5, "fre7", QStringLiteral("Riepilogo"));
    txtDocState = Text(fre7, "txtDocState", nullptr, true);
    txtNPos = Text(fre7, "txtNPos", nullptr, true);
    {
        auto* f = new QFormLayout(fre7);
        f->addRow(QStringLiteral("Stato del documento"), txtDocState);
        f->addRow(QStringLiteral("N° Posizioni"), txtNPos);
    }
    FreComm = Frame(Frame5, "FreComm", QStringLiteral("Dati commerciali"));
    cmbCPag = DocWindows::Term(FreComm, "cmbCPag");
    cmbBank = DocWindows::Term(FreComm, "cmbBank");
    {
        auto* f = new QFormLayout(FreComm);
        f->addRow(QStringLiteral("Condizione di pagamento"), cmbCPag);
        f->addRow(QStringLiteral("Banca appoggio "), cmbBank);
    }
    FreCons = Frame(Frame5, "FreCons", QStringLiteral("Dati rilevanti per la consegna"));
    cmbTrap = DocWindows::Term(FreCons, "cmbTrap");
    cmbReason = DocWindows::Term(FreCons, "cmbReason");
    {
        auto* f = new QFormLayout(FreCons);
        f->addRow(QStringLiteral("Mezzo Trasporto"), cmbTrap);
        f->addRow(QStringLiteral("Causale trasporto"), cmbReason);
        auto* v = new QVBoxLayout(Frame5);
        v->addWidget(fre7);
        v->addWidget(FreComm);
        v->addWidget(FreCons);
    }

    const cImageList& icons = app.imlBar16();
    cmdOk = Button(this, "cmdOk", QStringLiteral("Conferma"), icons.Icon(QStringLiteral("OK")));
    cmdCancel = Button(this, "cmdCancel", QStringLiteral("Annulla"), icons.Icon(QStringLiteral("Cancel")));
    cmdAdd = Button(this, "cmdAdd", QString(), icons.Icon(QStringLiteral("ADD")), QStringLiteral("Aggiunge riga"));
    cmdDel = Button(this, "cmdDel", QString(), icons.Icon(QStringLiteral("DEL")), QStringLiteral("Elmina riga"));

    ebcShow = new cExplorerBar(this);
    ebcShow->setObjectName(QStringLiteral("ebcShow"));
    ebcShow->setFixedWidth(2070 / cAnchor::TwipsPerPixel);
    vLine = new Line3D(this);
    vLine->setObjectName(QStringLiteral("vLine"));
    vLine->setFixedWidth(2);
    auto* pages = new QStackedWidget(this);
    // pShowFrame finds the stack by this name. With another name it would find none and skip the
    // switch without an error.
    pages->setObjectName(QStringLiteral("pages"));
    for (QGroupBox* f : Frames())
        pages->addWidget(f);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdAdd);
    buttons->addWidget(cmdDel);
    buttons->addStretch();
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    auto* right = new QVBoxLayout;
    right->addWidget(pages);
    right->addLayout(buttons);
    auto* main = new QHBoxLayout(this);
    main->addWidget(ebcShow);
    main->addWidget(vLine);
    main->addLayout(right);

    Addr = new QMenu(QStringLiteral("Indirizzi"), this);
    Addr->setObjectName(QStringLiteral("Addr"));
    Cont = Addr->addAction(QStringLiteral("Contatti"));
    Cont->setObjectName(QStringLiteral("Cont"));
    AddrPa = Addr->addAction(QStringLiteral("Indirizzo Partner"));
    AddrPa->setObjectName(QStringLiteral("AddrPa"));
    connect(Cont, &QAction::triggered, this,
            [this] { Guarded("Cont_Click", [this] { pAddRoleAddress(QStringLiteral("CN")); }); });
    connect(AddrPa, &QAction::triggered, this,
            [this] { Guarded("AddrPa_Click", [this] { pAddRoleAddress(QStringLiteral("A")); }); });
    connect(cmdFindBB, &QPushButton::clicked, this, [this] { Guarded("cmdFindBB_Click", [this] { cmdFindBB_Click(); }); });
    connect(txtBPSID, &QLineEdit::editingFinished, this, [this] { Guarded("txtBPSID_Validate", [this] { txtBPSID_Entered(); }); });
    for (cPickCombo* d : {cmbDtOrd, cmbDtCons, cmbDtConsRic})
        connect(d, &cPickCombo::dropDown, this, [this, d] { Guarded("cmbDt_DropDown", [this, d] { DateDropDown(d); }); });
    // The document and delivery dates come from the date dialog only.
    cmbDtOrd->lineEdit()->installEventFilter(this);
    cmbDtCons->lineEdit()->installEventFilter(this);
    for (cPickCombo* t : {cmbCPag, cmbBank, cmbTrap, cmbReason})
        connect(t, &cPickCombo::dropDown, this, [this, t] { Guarded("cmbTerm_DropDown", [this, t] { TermDropDown(t); }); });
    // QLineEdit has no signal for a double click or a released key, so these two boxes go through
    // eventFilter.
    txtDocRif->installEventFilter(this);
    txtBPFast->installEventFilter(this);
    connect(cmdAdd, &QPushButton::clicked, this, [this] { Guarded("cmdAdd_Click", [this] { cmdAdd_Click(); }); });
    connect(cmdDel, &QPushButton::clicked, this, [this] { Guarded("cmdDel_Click", [this] { cmdDel_Click(); }); });
    connect(grdDet, &cGrid::requestEdit, this,
            [this](int row, int) { Guarded("grdDet_DblClick", [this, row] { grdDet_DblClick(row); }); });
    connect(ebcShow, &cExplorerBar::ItemClick, this, [this](cExplorerBar::Item* item) {
        // The key is copied first, so the step works on the text and no longer needs the item,
        // even if the bar changes meanwhile.
        const QString key = item->Key();
        Guarded("ebcShow_ItemClick", [this, key] { ebcShow_ItemClick(key); });
    });
    connect(cmdOk, &QPushButton::clicked, this, [this] { Guarded("cmdOk_Click", [this] { cmdOk_Click(); }); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { Guarded("cmdCancel_Click", [this] { cmdCancel_Click(); }); });

    // Set before the call, because pShowFrame reads m_page to decide on the add and delete
    // buttons.
    m_page = 1;
    pShowFrame(Frame1);
}

frmOdaDoc::~frmOdaDoc() = default;

// The order is the page number: page 1 is index 0. The constructor fills the stack from this list
// and ShowPage picks from it, so a new page needs its place here and a higher limit in ShowPage.
QList<QGroupBox*> frmOdaDoc::Frames() const { return {Frame1, Frame2, Frame3, Frame4, Frame5}; }

// Holding either right takes something away: true hides the price columns and the total box and
// refuses the printout.
bool frmOdaDoc::PriceRestricted()
{
    return App().CheckAuth(QStringLiteral("NPRIC0")) || App().CheckAuth(QStringLiteral("NPRIC2"));
}

// Attaches the document and fits the window to its kind. It can be called again: the bar adds just
// what is missing, the columns are made once and the anchor is reused. A partner type passed in
// wins; an empty one keeps the current type, and F is the default when there is none yet.
void frmOdaDoc::InitForm(cDocPurch* cOrd, const QString& BParTypeDef)
{
    try {
        m_doc = cOrd;
        if (!BParTypeDef.isEmpty())
            sBParType = BParTypeDef;
        else if (sBParType.isEmpty())
            sBParType = QStringLiteral("F");
        pSetCmdBar();
        // A delivery note reuses the order's boxes under other captions: cmbDtCons, for one, now
        // stands beside "Data Bolla". The boxes for terms and totals are hidden.
        if (m_doc && m_doc->OrdType() == 3) {
            fre3->setTitle(QStringLiteral("DDT"));
            lblRif->setText(QStringLiteral("Rif. Bolla"));
            Frame1->setTitle(QStringLiteral("Dati DDT"));
            Frame2->setTitle(QStringLiteral("Dettaglio posizioni DDT"));
            lblDtDoc->setText(QStringLiteral("Data Documento"));
            lblDtConP->setText(QStringLiteral("Data Bolla"));
            FreComm->setVisible(false);
            FreTot->setVisible(false);
        }
        if (!m_anchor)
            m_anchor = new cAnchor(this);
    } catch (...) {
        modMessage::ReportCurrentError(Place + QStringLiteral("InitForm"));
        return;
    }
    // Reached only when the block above succeeded, since the catch returns; m_anchor is therefore
    // set.
    DocWindows::AnchorLaidOut(*this, *m_anchor);
}

void frmOdaDoc::pShowFrame(QGroupBox* frame)
{
    try {
        if (auto* pages = findChild<QStackedWidget*>(QStringLiteral("pages")))
            pages->setCurrentWidget(frame);
        for (QGroupBox* f : Frames())
            f->setVisible(f == frame);
        // Page 2 holds the positions and page 3 the partner roles, the two pages with a grid. On
        // the other three both buttons are hidden.
        const bool rows = m_page == 2 || m_page == 3;
        cmdAdd->setVisible(rows);
        cmdDel->setVisible(rows);
    } catch (...) {
        modMessage::ReportCurrentError(Place + QStringLiteral("pShowFrame"));
    }
}

void frmOdaDoc::ShowPage(int page)
{
    // A page outside 1 to 5 is ignored and m_page stays as it is. That also guards the list access
    // below, where page 5 reads index 4.
    if (page < 1 || page > 5)
        return;
    m_page = page;
    pShowFrame(Frames().at(page - 1));
}

// Steps do not wrap round: from page 5 a step of 1 asks for 6, which ShowPage ignores.
void frmOdaDoc::p_scroll(int step) { ShowPage(m_page + step); }

// Returning true swallows the event, so the watched box does not see it; what is not handled here
// goes on to QDialog.
bool frmOdaDoc::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == cmbDtOrd->lineEdit() || watched == cmbDtCons->lineEdit())
        && (event->type() == QEvent::KeyPress || event->type() == QEvent::InputMethod)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The input method test has to come first, because the cast is valid for a key press
        // alone. Typed characters and composed input are swallowed; keys without text, such as the
        // arrows, pass.
        if (event->type() == QEvent::InputMethod || !key->text().isEmpty())
            return true;
    }
    if (watched == txtDocRif && event->type() == QEvent::MouseButtonDblClick) {
        Guarded("txtDocRif_DblClick", [this] { txtDocRif_DblClick(); });
        return true;
    }
    // The search starts on the release of Alt, never on Enter.
    if (watched == txtBPFast && event->type() == QEvent::KeyRelease
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Alt) {
        Guarded("txtBPFast_KeyUp", [this] { txtBPFast_AltUp(); });
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Works out the command bar from its arguments alone and returns one text per group, as
// "GROUP:ITEM ITEM". Kind 0 in edit mode with state OP gives "SHOW:VIEW1 VIEW2 VIEW5 VIEW3 VIEW4",
// "ACT:CANC EM" and "OPT:PRTO". pSetCmdBar adds groups and items in the order they have here.
QStringList frmOdaDoc::BarLayout(qint32 kind, qint32 mode, const QString& state, bool partnerChosen, bool goodsIn)
{
    QStringList show{QStringLiteral("VIEW1"), QStringLiteral("VIEW2"), QStringLiteral("VIEW5")};
    if (kind != 3)
        show << QStringLiteral("VIEW3");
    show << QStringLiteral("VIEW4");
    QStringList groups{QStringLiteral("SHOW:") + show.join(u' ')};
    // The choice between customer and supplier is offered while a new delivery note has no
    // partner; with a partner number in the box the group is left out of the layout.
    if (mode == cDocPurch::NewMode && kind == 3 && !partnerChosen)
        groups << QStringLiteral("DDT:CLI FOR");
    if (mode == cDocPurch::EditMode) {
        const QString s = state.trimmed();
        // One "ACT" group: a later step adds its items to the same group.
        QStringList act = StateActions(kind, s);
        bool hasAct = !act.isEmpty();
        // StateActions has given nothing at this point. For kind 0, a user with the right passed
        // as goodsIn still gets EM, for example in state CL. In state CN the next test adds FATA,
        // so the group reads "ACT:EM FATA".
        if (!hasAct && s != u"OP" && s != u"CP" && s != u"PL" && kind == 0 && goodsIn) {
            act << QStringLiteral("EM");
            hasAct = true;
        }
        if (kind != 1 && s == u"CN") {
            act << QStringLiteral("FATA");
            hasAct = true;
        } else if (kind == 3 && s == u"CL") {
            act << QStringLiteral("STEM");
            hasAct = true;
        }
        if (hasAct)
            groups << QStringLiteral("ACT:") + act.join(u' ');
    }
    if (mode != cDocPurch::NewMode)
        groups << QStringLiteral("OPT:PRTO");
    return groups;
}

// Turns the layout into bars and items and then sets the columns. It adds and does not remove: a
// bar or item already there is kept, so a second call fills in just what the new state brings.
void frmOdaDoc::pSetCmdBar()
{
    try {
        // Drawing is off while the bar is filled. Both ways out switch it on again; without that
        // in the catch block a failure would leave the bar frozen.
        ebcShow->setUpdatesEnabled(false);
        ebcShow->SetImageList(&m_app.imlBar16());
        const qint32 kind = m_doc ? m_doc->OrdType() : 0;
        const QStringList layout =
            BarLayout(kind, m_doc ? m_doc->Mode() : 0, m_doc ? m_doc->DocState() : QString(),
                      !txtBPSID->text().trimmed().isEmpty(), m_app.CheckAuth(QStringLiteral("IMAT4")));
        for (const QString& g : layout) {
            // For "ACT:CANC EM" the part before the colon is the bar's key, and the rest is split
            // at the blanks into the item keys.
            const QString key = g.section(u':', 0, 0);
            cExplorerBar::Bar* bar = ebcShow->BarByKey(key);
            if (!bar) {
                for (const ItemText& t : kGroups)
                    if (key == QLatin1String(t.key)) {
                        bar = ebcShow->AddBar(key, QString::fromUtf8(t.caption));
                        bar->SetToolTipText(QString::fromUtf8(t.tip));
                        bar->SetIconIndex(1);
                    }
            }
            for (const QString& item : g.section(u':', 1).split(u' ', Qt::SkipEmptyParts))
                for (const ItemText& t : kItems)
                    if (item == QLatin1String(t.key) && !bar->ItemByKey(item)) {
                        const QString caption = item == u"VIEW1" && kind == 3 ? QStringLiteral("Dati DDT")
                                                                               : QString::fromUtf8(t.caption);
                        bar->AddItem(item, caption, 6)->SetToolTipText(QString::fromUtf8(t.tip));
                    }
        }
        ebcShow->setUpdatesEnabled(true);
        pSetColumns();
    } catch (...) {
        ebcShow->setUpdatesEnabled(true);
        modMessage::ReportCurrentError(QStringLiteral("pSetCmdBar of Form frmNItemForms"));
    }
}

// The total box follows the price right on each call, but columns are added only while a grid has
// none. Whether prices show in the grid is thus settled by the first call, which must already know
// the document's kind.
void frmOdaDoc::pSetColumns()
{
    const bool incoming = m_doc && m_doc->OrdType() == 3;
    const bool prices = !incoming && !PriceRestricted();
    FreTot->setVisible(prices);
    if (grdDet->Columns() == 0) {
        const struct
        {
            const char* key;
            const char* title;
            int width;
            int shown; // 0 hidden, 1 shown, 2 by the price rule
        } columns[] = {{"State", "State", -1, 0},     {"", "Pos.", 40, 1},          {"", "Stato", 30, 0},
                       {"", "Materiale", 100, 1},     {"", "Testo Pos.", 180, 1},   {"", "Q.Tà", 40, 1},
                       {"", "UM", 40, 1},             {"", "Prz.", 60, 2},          {"", "Sconto", 60, 2},
                       {"", "Importo", 70, 2},        {"LIST", "Listino", -1, 0},   {"PRZLS", "PrzList", -1, 0},
                       {"GIVA", "CodIVA", -1, 0},     {"IVAVAL", "PercIVA", -1, 0}, {"TotIVA", "TotIVA", -1, 0},
                       {"TotNetto", "TotNetto", -1, 0}, {"Note", "Note", -1, 0}};
        // The columns marked 2 (price, discount and amount) are hidden for a delivery note and for
        // a user under the price restriction. They are still added, so the columns after them keep
        // their places.
        for (const auto& c : columns)
            grdDet->AddColumn(QLatin1String(c.key), QString::fromUtf8(c.title), 0, c.width,
                              c.shown == 1 || (c.shown == 2 && prices));
        // Seventeen columns are common to all kinds. A delivery note gets one more, 18 in all, and
        // other documents three, 20 in all, so the columns after the common ones differ by kind.
        if (incoming) {
            grdDet->AddColumn(QString(), QStringLiteral("Q.UM."), 0, 40, true);
        } else {
            grdDet->AddColumn(QString(), QStringLiteral("Q.EM."), 0, 45, true);
            grdDet->AddColumn(QString(), QStringLiteral("Dt.Cons"), 0, 65, true);
            grdDet->AddColumn(QStringLiteral("NoteInt"), QStringLiteral("NoteInt"), 0, -1, false);
        }
    }
    if (grdAddr->Columns() == 0) {
        const struct
        {
            const char* key;
            const char* title;
            int width;
            bool visible;
        } columns[] = {{"State", "State", -1, false}, {"", "Ruolo", 60, true},         {"", "Nome", 70, true},
                       {"", "Città", 70, true},       {"", "Indirizzo Pos.", 70, true}, {"", "Tel.", 70, true},
                       {"", "Email", 70, true},       {"ROLE", "Ruolo", -1, false},     {"PARID", "ID ruolo", -1, false},
                       {"BPSID", "BPSID", -1, false}};
        for (const auto& c : columns)
            grdAddr->AddColumn(QLatin1String(c.key), QString::fromUtf8(c.title), 0, c.width, c.visible);
    }
}

// Tries the key in a fixed order: page, partner type, document action, printout. The first two
// come before the document test because they change the window alone and work without a document.
void frmOdaDoc::ebcShow_ItemClick(const QString& key)
{
    // The length is tested first, so at(4) exists. VIEW3 gives 3; a character that is no digit
    // gives -1, which ShowPage ignores.
    if (key.size() == 5 && key.startsWith(QLatin1String("VIEW"))) {
        ShowPage(key.at(4).digitValue());
        return;
    }
    if (key == u"CLI" || key == u"FOR") {
        // The partner type is chosen before any position is entered.
        if (!txtNPos->text().trimmed().isEmpty())
            return;
        const bool customer = key == u"CLI";
        sBParType = customer ? QStringLiteral("C") : QStringLiteral("F");
        lblBID->setText(customer ? QStringLiteral("Cliente N°") : QStringLiteral("Fornitore N°"));
        return;
    }
    if (!m_doc)
        return;
    // These keys go to the document unchanged, and ChangeState takes it from there. A new action
    // in kItems does nothing until its key is listed here.
    static const QStringList actions = {"EM", "CANC", "OD", "OPEN", "DEL", "STEM", "FATA", "CLO", "UM"};
    if (actions.contains(key)) {
        m_doc->ChangeState(key);
    } else if (key == u"PRTO") {
        // The right that hides prices also bars the printout, whatever the kind of document.
        if (PriceRestricted()) {
            cUserManage::ShowNoRights();
            return;
        }
        // The printout is made from the stored document.
        if (!m_doc->SavedForAction())
            return;
        if (!m_app.Purch())
            cApplication::ShowNotAvailable();
        else
            m_app.Purch()->PrintOrderEx(QString::number(m_doc->Docid()), true);
    }
}

// The shared helper gets the page, so one button can serve both positions and roles. The menu and
// the button go along for the roles.
void frmOdaDoc::cmdAdd_Click() { DocWindows::AddPositionOrRole(m_doc, m_page, Addr, cmdAdd); }

// The roles of page 3 are never deleted here.
void frmOdaDoc::cmdDel_Click() { DocWindows::DeleteSelectedPosition(m_doc, m_page, grdDet); }

void frmOdaDoc::grdDet_DblClick(int row)
{
    // Position rows count from 1. Row 0 and below are ignored, as is a double click in a window
    // without a document.
    if (m_doc && row > 0)
        m_doc->OpenItem(row);
}

void frmOdaDoc::cmdOk_Click() { DocWindows::ConfirmDocument(*this, m_doc); }

void frmOdaDoc::cmdCancel_Click() { DocWindows::CancelDocument(*this); }
