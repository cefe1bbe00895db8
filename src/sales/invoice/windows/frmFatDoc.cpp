/*
 * Builds and runs the invoice dialog: five stacked pages beside an explorer panel, working on the
 * model held by a cDocInvoice. The constructor makes the widgets and connects them; InitForm must
 * follow to hand over the document, since the panel's actions, the grid columns and the bank
 * choice are set up from there. ShowPositions and ShowRoles copy the model's lists into the grids
 * so that grid row n is list entry n - 1, and the row handlers depend on that match. Adding or
 * deleting rows changes the model first and the grid is then rebuilt from it, while ReadHeader
 * takes the header boxes back into an InvoiceHeader. The payment condition and the bank travel as
 * codes in the boxes' control tags, not as the text shown.
 */
#include "frmFatDoc.h"

#include "Recordset.h"
#include "cApplication.h"
#include "cBPartner.h"
#include "cBase.h"
#include "cCalendar.h"
#include "cDocInvoice.h"
#include "cDocs.h"
#include "cImageList.h"
#include "cSalesDelivery.h"
#include "clsDB.h"
#include "controls/cExplorerBar.h"
#include "controls/cGrid.h"
#include "controls/cPickCombo.h"
#include "modDBMain.h"
#include "modMessage.h"
#include "services/modServices.h"
#include "windows/DocWindows.h"

#include <QAction>
#include <QEvent>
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
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

using DocWindows::Frame;
using DocWindows::Term;
using DocWindows::Text;

namespace {

// The property carries the database column whose value belongs in the box. The combo starts
// disabled, because its value comes with the partner's record and not from the user.
QComboBox* Combo(QWidget* parent, const char* name, const char* field)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->setEditable(true);
    c->setProperty(modServices::DataFieldProperty, QLatin1String(field));
    c->setEnabled(false);
    return c;
}

// Inside a QDialog a push button is an auto-default button unless told otherwise, and Enter in a
// text box would then press one. Turning it off keeps Enter from opening a picker or deleting a
// row.
QPushButton* Button(QWidget* parent, const char* name, const QString& caption, const QString& tip = QString())
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    if (!tip.isEmpty())
        b->setToolTip(tip);
    return b;
}

QString Amount(Currency c) { return c.ToDisplay(2); }
// Two decimals where rounding to two loses nothing, else four: 12.5 is shown with two decimals,
// 12.125 with four, so that a finer rate is not shown as a rounded one.
QString Number(Rate r) { return r.ToDisplay(r.Rounded(2) == r ? 2 : 4, false); }

// Alignment codes for cGrid::AddRow; a column that needs neither gets 0 in the list ShowPositions
// passes.
const qint32 AlignRight = 1, AlignCenter = 2;

} // namespace

// No document is known yet while this runs, so nothing here may read m_doc. The signals are
// connected last, once the widgets they name exist.
frmFatDoc::frmFatDoc(cApplication& app, QWidget* owner) : QDialog(owner), m_app(app)
{
    setObjectName(QStringLiteral("frmFatDoc"));
    setWindowTitle(QStringLiteral("Fattura"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    ebcShow = new cExplorerBar(this);
    ebcShow->setObjectName(QStringLiteral("ebcShow"));
    pages = new QStackedWidget(this);

    // Page 1: partner, dates, references.
    Frame1 = Frame(pages, "Frame1", QStringLiteral("Dati Fattura"));
    fre1 = Frame(Frame1, "fre1", QStringLiteral("Informazioni cliente"));
    txtBPSID = Text(fre1, "txtBPSID", "BPSID");
    cmdFindBB = Button(fre1, "cmdFindBB", QStringLiteral("..."), QStringLiteral("Seleziona Business Partner"));
    txtBPName = Text(fre1, "txtBPName", "NAME1", true);
    txtSText = Text(fre1, "txtSText", "ADDR1", true);
    Text6 = Text(fre1, "Text6", "CIVNR", true);
    Text6->setToolTip(QStringLiteral("Numero civico"));
    cmbCity = Combo(fre1, "cmbCity", "CITYN");
    cmbCap = Combo(fre1, "cmbCap", "ZIPCD");
    cmbProv = Combo(fre1, "cmbProv", "REGID");
    cmbLand = Combo(fre1, "cmbLand", "LANID");
    {
        auto* f = new QFormLayout(fre1);
        auto* id = new QHBoxLayout;
        id->addWidget(txtBPSID);
        id->addWidget(cmdFindBB);
        f->addRow(QStringLiteral("N°"), id);
        f->addRow(QStringLiteral("Nome"), txtBPName);
        f->addRow(QStringLiteral("Indirizzo"), txtSText);
        f->addRow(QString(), Text6);
        f->addRow(QStringLiteral("Città"), cmbCity);
        f->addRow(QStringLiteral("CAP"), cmbCap);
        f->addRow(QStringLiteral("Prov."), cmbProv);
        f->addRow(QStringLiteral("Paese"), cmbLand);
    }
    auto* order = Frame(Frame1, "fre2", QStringLiteral("Ordine"));
    cmbDtOrd = Term(order, "cmbDtOrd");
    cmbDtCons = Term(order, "cmbDtCons");
    cmbDtConsRic = Term(order, "cmbDtConsRic");
    txtOrdAcq = Text(order, "txtOrdAcq");
    {
        auto* f = new QFormLayout(order);
        f->addRow(QStringLiteral("Data Documento"), cmbDtOrd);
        f->addRow(QStringLiteral("Data Fattura"), cmbDtCons);
        f->addRow(QStringLiteral("Data  richiesta dal cliente"), cmbDtConsRic);
        f->addRow(QStringLiteral("Riferimento Doc."), txtOrdAcq);
    }
    auto* refs = Frame(Frame1, "fre3", QStringLiteral("Riferimenti"));
    txtDocProg = Text(refs, "txtDocProg", nullptr, true);
    txtDocProg->setAlignment(Qt::AlignCenter);
    txtDocNum = Text(refs, "txtDocNum", nullptr, true);
    txtDocNum->setAlignment(Qt::AlignRight);
    lblDocRif = new QLabel(QStringLiteral("Doc Riferim."), refs);
    lblDocRif->setObjectName(QStringLiteral("lblDocRif"));
    txtDocRif = Text(refs, "txtDocRif", nullptr, true);
    // The tag holds the key of the referenced document, which txtDocRif_DblClick takes apart; it
    // starts empty, so a double click opens nothing until a key is set.
    txtDocRif->setProperty(modServices::TagProperty, QString());
    {
        auto* f = new QFormLayout(refs);
        f->addRow(QStringLiteral("N° Interno"), txtDocProg);
        f->addRow(QStringLiteral("N° Documento"), txtDocNum);
        f->addRow(lblDocRif, txtDocRif);
    }
    {
        auto* g = new QGridLayout(Frame1);
        g->addWidget(fre1, 0, 0, 2, 1);
        g->addWidget(order, 0, 1);
        g->addWidget(refs, 1, 1);
    }

    // Page 2: positions and totals.
    Frame2 = Frame(pages, "Frame2", QStringLiteral("Dettaglio della fattura"));
    grdDet = new cGrid(Frame2);
    grdDet->setObjectName(QStringLiteral("grdDet"));
    FreTot = Frame(Frame2, "FreTot", QStringLiteral("Totale"));
    txtValNet = Text(FreTot, "txtValNet", nullptr, true);
    txtIVA = Text(FreTot, "txtIVA", nullptr, true);
    txtTotVal = Text(FreTot, "txtTotVal", nullptr, true);
    {
        auto* h = new QHBoxLayout(FreTot);
        for (auto [label, box] : {std::pair{"Tot Netto:", txtValNet}, {"IVA", txtIVA}, {"Tot. Importo", txtTotVal}}) {
            box->setAlignment(Qt::AlignRight);
            h->addWidget(new QLabel(QString::fromUtf8(label), FreTot));
            h->addWidget(box);
        }
        auto* v = new QVBoxLayout(Frame2);
        v->addWidget(grdDet);
        v->addWidget(FreTot);
    }

    // Page 3: addresses and contacts.
    Frame3 = Frame(pages, "Frame3", QStringLiteral("Indirizzi / contatti"));
    grdAddr = new cGrid(Frame3);
    grdAddr->setObjectName(QStringLiteral("grdAddr"));
    (new QVBoxLayout(Frame3))->addWidget(grdAddr);

    // Page 4: the header text.
    Frame4 = Frame(pages, "Frame4", QStringLiteral("Testo/Note"));
    txtEText = new QPlainTextEdit(Frame4);
    txtEText->setObjectName(QStringLiteral("txtEText"));
    (new QVBoxLayout(Frame4))->addWidget(txtEText);

    // Page 5: summary and commercial data.
    Frame5 = Frame(pages, "Frame5", QStringLiteral("Riepilogo"));
    auto* summary = Frame(Frame5, "fre5", QStringLiteral("Riepilogo"));
    txtDocState = Text(summary, "txtDocState", nullptr, true);
    txtNPos = Text(summary, "txtNPos", nullptr, true);
    txtNPos->setAlignment(Qt::AlignRight);
    {
        auto* f = new QFormLayout(summary);
        f->addRow(QStringLiteral("Stato del documento"), txtDocState);
        f->addRow(QStringLiteral("N° Posizioni"), txtNPos);
    }
    FreComm = Frame(Frame5, "FreComm", QStringLiteral("Dati commerciali"));
    optB = new QRadioButton(QStringLiteral("Banca del Business Partner"), FreComm);
    optB->setObjectName(QStringLiteral("optB"));
    optA = new QRadioButton(QStringLiteral("Banca della società"), FreComm);
    optA->setObjectName(QStringLiteral("optA"));
    cmbCPag = Term(FreComm, "cmbCPag");
    cmbBank = Term(FreComm, "cmbBank");
    {
        auto* f = new QFormLayout(FreComm);
        f->addRow(optB);
        f->addRow(optA);
        f->addRow(QStringLiteral("Condizione di pagamento"), cmbCPag);
        f->addRow(QStringLiteral("Banca appoggio"), cmbBank);
        auto* v = new QVBoxLayout(Frame5);
        v->addWidget(summary);
        v->addWidget(FreComm);
    }
    // The order of adding fixes the index in the stack: page n lies at index n - 1, which
    // pShowFrame counts on. A new page goes at the end, or the numbers in the VIEW keys and in the
    // m_page tests must change with it.
    for (QGroupBox* f : {Frame1, Frame2, Frame3, Frame4, Frame5})
        pages->addWidget(f);

    // This menu has no place in the layout: cmdAdd_Click pops it up on page 3, where adding means
    // choosing between a contact and a partner address.
    Addr = new QMenu(QStringLiteral("Indirizzi"), this);
    Cont = Addr->addAction(QStringLiteral("Contatti"));
    AddrPa = Addr->addAction(QStringLiteral("Indirizzo Partner"));

    cmdOk = Button(this, "cmdOk", QStringLiteral("Conferma"));
    cmdCancel = Button(this, "cmdCancel", QStringLiteral("Annulla"));
    cmdAdd = Button(this, "cmdAdd", QString(), QStringLiteral("Aggiunge riga"));
    cmdDel = Button(this, "cmdDel", QString(), QStringLiteral("Elmina riga"));
    const cImageList& bar = m_app.imlBar16();
    cmdOk->setIcon(bar.Icon(QStringLiteral("OK")));
    cmdCancel->setIcon(bar.Icon(QStringLiteral("Cancel")));
    cmdAdd->setIcon(bar.Icon(QStringLiteral("ADD")));
    cmdDel->setIcon(bar.Icon(QStringLiteral("DEL")));
    {
        auto* right = new QVBoxLayout;
        right->addWidget(pages);
        auto* rowButtons = new QHBoxLayout;
        rowButtons->addWidget(cmdAdd);
        rowButtons->addWidget(cmdDel);
        rowButtons->addStretch();
        rowButtons->addWidget(cmdOk);
        rowButtons->addWidget(cmdCancel);
        right->addLayout(rowButtons);
        auto* h = new QHBoxLayout(this);
        h->addWidget(ebcShow);
        // The stretch of 1 gives the extra width of a widened window to the pages, while the
        // panel, added without stretch, keeps its own.
        h->addLayout(right, 1);
    }

    connect(cmdFindBB, &QPushButton::clicked, this, [this] { cmdFindBB_Click(); });
    for (cPickCombo* d : {cmbDtOrd, cmbDtCons, cmbDtConsRic}) {
        connect(d, &cPickCombo::dropDown, this, [this, d] { DateDropDown(d); });
        // Dates come only through the date dialog.
        d->lineEdit()->installEventFilter(this);
    }
    for (cPickCombo* t : {cmbCPag, cmbBank})
        connect(t, &cPickCombo::dropDown, this, [this, t] { TermDropDown(t); });
    // The condition is what the box shows: emptied, it holds none.
    connect(cmbCPag->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
        // textEdited is emitted for the user's typing only, not for text set by the program, so
        // filling the box from code does not clear its tag here.
        if (text.trimmed().isEmpty())
            modServices::SetControlTag(cmbCPag, QString());
    });
    connect(Cont, &QAction::triggered, this, [this] { pAddAddress(QStringLiteral("CN")); });
    connect(AddrPa, &QAction::triggered, this, [this] { pAddAddress(QStringLiteral("A")); });
    connect(cmdAdd, &QPushButton::clicked, this, [this] { cmdAdd_Click(); });
    connect(cmdDel, &QPushButton::clicked, this, [this] { cmdDel_Click(); });
    connect(grdDet, &cGrid::requestEdit, this, [this](int row, int) { grdDet_DblClick(row); });
    connect(ebcShow, &cExplorerBar::ItemClick, this, [this](cExplorerBar::Item* item) { ebcShow_ItemClick(item->Key()); });
    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    // A QLineEdit has no signal for a double click, so eventFilter catches it.
    txtDocRif->installEventFilter(this);
    // Has to come after cmdAdd and cmdDel are made, because pShowFrame hides both on page 1.
    pShowFrame(1);
}

frmFatDoc::~frmFatDoc() = default;

// Serves two kinds of watched boxes. For a date box's line edit, returning true ends a key press
// here before the edit handles it; the double click on txtDocRif runs its handler and is then
// still passed on to the base class.
bool frmFatDoc::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress)
        for (cPickCombo* d : {cmbDtOrd, cmbDtCons, cmbDtConsRic})
            if (watched == d->lineEdit())
                return true;
    if (watched == txtDocRif && event->type() == QEvent::MouseButtonDblClick)
        txtDocRif_DblClick();
    return QDialog::eventFilter(watched, event);
}

void frmFatDoc::InitForm(cDocInvoice* doc)
{
    try {
        // Set before pSetCmdBar, which reads the mode, the state and the invoice's types from it.
        // The panel and the columns must in turn be there before adjustSize, or the window would
        // be measured without them.
        m_doc = doc;
        pSetCmdBar();
        // Never smaller than laid out, at most half as wide again.
        adjustSize();
        setMinimumSize(size());
        // Width and height are the laid-out size here, so 800 pixels may grow to 1200. The height
        // limit below takes the larger of the laid-out height and the screen's less 67, so that
        // the maximum never falls under the minimum: on a 768 pixel screen the limit is 701, but a
        // window laid out 720 high keeps 720.
        setMaximumWidth(width() + width() / 2);
        // At most the screen's height less 1000 twips (about 67 pixels).
        setMaximumHeight(std::max(height(), modServices::ScreenArea().height() - 67));
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Form frmFatDoc->InitForm"));
    }
}

// Gives the panel's entries as "BAR:ITEM" keys in display order; pSetCmdBar turns them into bars
// and items. It works from its arguments alone, so the rules can be checked without a window.
QStringList frmFatDoc::PanelKeys(qint32 mode, bool toFI, const QString& state, bool discountFlag)
{
    QStringList keys;
    // The digit is the page number and the order here is the order on the panel, so page 5 is
    // listed third, before pages 3 and 4.
    for (const char* v : {"VIEW1", "VIEW2", "VIEW5", "VIEW3", "VIEW4"})
        keys << QStringLiteral("SHOW:") + QLatin1String(v);
    // Posting, re-posting and the document discount change the invoice: only
    // where it may be edited (and the discount also in a new one).
    if (mode == cDocInvoice::EditMode && toFI) {
        // The branches exclude each other and the first that fits wins. An invoice in edit mode
        // with toFI gets 2FI, and SCO as well if the discount flag is set; a new invoice with the
        // flag gets SCO alone; in view mode the ACT group stays empty.
        keys << QStringLiteral("ACT:2FI");
        if (discountFlag)
            keys << QStringLiteral("ACT:SCO");
    } else if (discountFlag && mode != cDocInvoice::ViewMode) {
        keys << QStringLiteral("ACT:SCO");
    } else if (mode == cDocInvoice::EditMode && state == QLatin1String("CL")) {
        keys << QStringLiteral("ACT:RepFI");
    }
    // A new invoice has no stored document yet to print or to show change data for.
    if (mode != cDocInvoice::NewMode)
        keys << QStringLiteral("OPT:MOD") << QStringLiteral("OPT:PRT");
    return keys;
}

// Fills the panel from PanelKeys, makes sure the grids have their columns and preselects whose
// bank is offered. An exception is reported here and does not reach InitForm.
void frmFatDoc::pSetCmdBar()
{
    try {
        // Repainting is held back while the entries are added. Both the normal path and the catch
        // block switch it on again; without the second the panel would stay frozen after an error.
        ebcShow->setUpdatesEnabled(false);
        cBase* base = m_app.Base();
        const bool flag = base && base->GetParamFlag(QStringLiteral("ODV_DISC_MAT"), false);
        // One row for each item key that PanelKeys can give. A key without a row here adds no
        // item, and a new key prefix also needs a row in bars below, since the item is added
        // through the bar found or made for it.
        const struct
        {
            const char* key;
            const char* caption;
            const char* tip;
            int icon;
        } items[] = {{"VIEW1", "Dati Fattura", "Dati principali del documento", 6},
                     {"VIEW2", "Dettaglio", "Posizioni del documento di fattura", 6},
                     {"VIEW5", "Dati Aggiuntivi", "Dati totale del documento e di riepilogo", 6},
                     {"VIEW3", "Indirizzi/cont.", "Indirizzi partner e contatti cliente", 6},
                     {"VIEW4", "Testo/Note", "Testo aggiuntivo del documento", 6},
                     {"2FI", "Contabilità", "", 6},
                     {"SCO", "Sconta doc.", "Crea sconto a livello documento", 6},
                     {"RepFI", "Correggi contabilità", "Corregge gli inserimenti contabili", 6},
                     {"MOD", "Dati Gestione", "Visualizza le informazioni di creazione/modifica", 6},
                     {"PRT", "Stampa Fattura", "", 21}};
        const struct
        {
            const char* key;
            const char* title;
            const char* tip;
        } bars[] = {{"SHOW", "Vendita", "Dettagli documento di vendita"},
                    {"ACT", "Azioni", "Operazioni possibili sul documento"},
                    {"OPT", "Opzioni", "Opzioni varie"}};
        // Without a document the call falls back to mode 0, no posting and an empty state.
        const QStringList keys = PanelKeys(m_doc ? m_doc->Mode() : 0, m_doc && m_doc->ToFI(),
                                           m_doc ? m_doc->DocState() : QString(), flag);
        for (const QString& k : keys) {
            // "ACT:2FI" gives the bar key "ACT" and the item key "2FI"; the item key is what
            // ebcShow_ItemClick receives later.
            const QString barKey = k.section(u':', 0, 0), itemKey = k.section(u':', 1);
            cExplorerBar::Bar* bar = ebcShow->BarByKey(barKey);
            // A bar is made when the first of its keys turns up and reused for the next ones. A
            // group without keys therefore shows no empty bar: a new invoice without the discount
            // flag has neither ACT nor OPT.
            if (!bar)
                for (const auto& b : bars)
                    if (barKey == QLatin1String(b.key)) {
                        bar = ebcShow->AddBar(barKey, QString::fromUtf8(b.title));
                        bar->SetToolTipText(QString::fromUtf8(b.tip));
                        bar->SetIconIndex(1);
                    }
            for (const auto& i : items)
                if (itemKey == QLatin1String(i.key)) {
                    cExplorerBar::Item* item = bar->AddItem(itemKey, QString::fromUtf8(i.caption), i.icon);
                    if (*i.tip)
                        item->SetToolTipText(QString::fromUtf8(i.tip));
                }
        }
        ebcShow->setUpdatesEnabled(true);
        pSetColumns();
        // A sales credit note pays back to the partner's bank.
        const bool partnerBank = m_doc && m_doc->FType() == QLatin1String("C") && m_doc->CType() == QLatin1String("C");
        (partnerBank ? optB : optA)->setChecked(true);
    } catch (...) {
        ebcShow->setUpdatesEnabled(true);
        modMessage::ReportCurrentError(QStringLiteral("Form frmFatDoc->pSetCmdBar"));
    }
}

// Columns are added only to a grid that has none, so a further call does not double them. Their
// order is a contract with ShowPositions and ShowRoles, which fill cells by position and not by
// key; a column put in the middle here must be put at the same place there.
void frmFatDoc::pSetColumns()
{
    if (grdDet->Columns() == 0) {
        // Eighteen columns, matching the eighteen cells and alignments in ShowPositions. The
        // first, hidden one takes the row's change flag.
        const struct
        {
            const char* key;
            const char* title;
            int width;
            bool shown;
        } det[] = {{"State", "State", -1, false},    {"", "Pos.", 40, true},           {"", "Stato", 30, false},
                   {"", "Materiale", 100, true},     {"", "Testo Pos.", 180, true},    {"", "Q.Tà", 40, true},
                   {"", "UM", 40, true},             {"", "Prz.", 60, true},           {"", "Sconto", 60, true},
                   {"", "Importo", 70, false},       {"LIST", "Listino", -1, false},   {"PRZLS", "PrzList", -1, false},
                   {"GIVA", "CodIVA", -1, false},    {"IVAVAL", "PercIVA", -1, false}, {"TotIVA", "TotIVA", -1, false},
                   {"TotNetto", "TotNetto", 70, true}, {"Note", "Note", -1, false},    {"RifDoc", "", -1, false}};
        for (const auto& c : det)
            grdDet->AddColumn(QLatin1String(c.key), QString::fromUtf8(c.title), 0, c.width, c.shown);
    }
    if (grdAddr->Columns() == 0) {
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
}

// Takes the page number from 1 to 5 and ignores any other, leaving the current page as it is.
// m_page is kept because cmdAdd_Click and cmdDel_Click decide by it what to add or delete.
void frmFatDoc::pShowFrame(int page)
{
    if (page < 1 || page > 5)
        return;
    m_page = page;
    pages->setCurrentIndex(page - 1);
    // Only the positions and the addresses are lists of rows, so the two row buttons are hidden on
    // the other pages.
    const bool rows = page == 2 || page == 3;
    cmdAdd->setVisible(rows);
    cmdDel->setVisible(rows);
}

// Receives the item part of the PanelKeys entries. Whatever an action throws is reported here, as
// an exception must not pass through Qt's signal delivery.
void frmFatDoc::ebcShow_ItemClick(const QString& key)
{
    try {
        // The fifth character is the page: "VIEW3" shows page 3. For a character that is no digit
        // digitValue gives -1, which pShowFrame ignores.
        if (key.startsWith(QLatin1String("VIEW")) && key.size() == 5) {
            pShowFrame(key.at(4).digitValue());
        } else if (key == QLatin1String("PRT")) {
            // The printout is made from the stored invoice.
            if (m_doc && !m_doc->SavedForAction())
                return;
            if (cSalesDelivery* sd = m_app.SD())
                sd->PrintInvoiceEx(txtDocProg->text().trimmed());
        } else if (key == QLatin1String("MOD")) {
            // A document id of 0 means there is no stored invoice whose changes could be shown.
            if (m_doc && m_doc->Docid() > 0 && m_app.Docs())
                m_app.Docs()->ShowDocChange(QStringLiteral("F"), QString::number(m_doc->Docid()), QString());
        } else if (key == QLatin1String("SCO") && m_doc) {
            m_doc->DiscountDoc();
        } else if (key == QLatin1String("2FI") && m_doc) {
            m_doc->DocToFI();
        } else if (key == QLatin1String("RepFI") && m_doc) {
            m_doc->ReplaceFI();
        }
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Form frmFatDoc->ebcShow_ItemClick"));
    }
}

// Writes just the fields edited in this window and leaves the others in h, such as the state and
// the sums, as the caller passed them. The partner becomes 0 when its box is empty or holds no
// number.
void frmFatDoc::ReadHeader(InvoiceHeader& h) const
{
    h.partner = txtBPSID->text().trimmed().toInt();
    // The box names differ from the fields they feed: cmbDtOrd is labelled as the document date
    // and cmbDtCons as the invoice date. Both are parsed from the text the date dialog left in the
    // box.
    h.docDate = cCalendar::ReadDate(cmbDtOrd->currentText().trimmed());
    h.invoiceDate = cCalendar::ReadDate(cmbDtCons->currentText().trimmed());
    h.reference = txtOrdAcq->text();
    h.text = txtEText->toPlainText();
    // The code lies in the control tag; the text of the box is not looked at. A tag of "12" gives
    // 12, while an empty tag, "0" or text that is no number gives no value, so that an unset term
    // stays distinct from a real code.
    auto tag = [](const QWidget* box) -> std::optional<qint32> {
        bool ok = false;
        const qint32 v = modServices::ControlTag(box).trimmed().toInt(&ok);
        return ok && v > 0 ? std::optional<qint32>(v) : std::nullopt;
    };
    h.payment = tag(cmbCPag);
    h.bank = tag(cmbBank);
}

// Rebuilds the whole grid from the model, so it is to be called after a change to the positions.
// Without a document the grid is left alone.
void frmFatDoc::ShowPositions()
{
    if (!m_doc)
        return;
    const QList<InvoicePosition>& rows = m_doc->Model().positions;
    grdDet->SetRedraw(false);
    // Grid rows count from 1, so Rows() is the last row; taking the last one each time moves no
    // other row.
    while (grdDet->Rows() > 0)
        grdDet->RemoveRow(grdDet->Rows());
    for (const InvoicePosition& p : rows) {
        // The cells follow the column order of pSetColumns. The quantity gets two decimals if that
        // is exact and six otherwise: 1.5 is shown with two, 0.125 with six. A position without a
        // reference document gets an empty last cell instead of 0.
        const QStringList cells{p.flag,
                                QString::number(p.posid),
                                p.state,
                                p.item,
                                p.itemText,
                                p.qty.ToDisplay(p.qty.Rounded(2) == p.qty ? 2 : 6, false),
                                p.unit,
                                Amount(p.netPrice),
                                Number(p.discount),
                                Amount(p.total),
                                p.list,
                                Amount(p.listPrice),
                                p.vatCode,
                                Number(p.vatPercent),
                                Amount(p.vat),
                                Amount(p.net),
                                p.note,
                                p.refDoc > 0 ? QString::number(p.refDoc) : QString()};
        const QList<qint32> aligns{0, 0, 0, 0, 0, AlignRight, AlignCenter, AlignRight, AlignRight,
                                   AlignRight, 0, AlignRight, AlignRight, 0, AlignRight, AlignRight, 0, 0};
        const int r = grdDet->AddRow(cells, aligns);
        // A deleted position is hidden, not left out: leaving it out would shift the later rows,
        // and ModelRow would then point at the wrong position.
        grdDet->SetRowVisible(r, p.flag != QLatin1String("D"));
    }
    grdDet->SetRedraw(true);
}

// Does for the roles what ShowPositions does for the positions; deleted roles keep a hidden row
// too, because cmdDel_Click takes row - 1 as the index in the model.
void frmFatDoc::ShowRoles()
{
    if (!m_doc)
        return;
    while (grdAddr->Rows() > 0)
        grdAddr->RemoveRow(grdAddr->Rows());
    for (const InvoiceRole& r : m_doc->Model().roles) {
        const int row = grdAddr->AddRow();
        const QString cells[] = {r.flag, r.roleText, r.name, r.city, r.street, r.phone, r.email, r.role,
                                 QString::number(r.parid)};
        // Grid columns count from 1 and the array from 0, hence c + 1; the nine values go to
        // columns 1 to 9.
        for (int c = 0; c < int(std::size(cells)); ++c)
            grdAddr->SetCellText(row, c + 1, cells[c]);
        grdAddr->SetRowVisible(row, r.flag != QLatin1String("D"));
    }
}

// Turns a grid row (from 1) into an index in the model's positions (from 0), or -1 when there is
// no document or no such position. With five positions row 3 gives 2, while rows 0 and 6 give -1.
// The result holds only as long as the grid was rebuilt after the last change to the list.
int frmFatDoc::ModelRow(int gridRow) const
{
    if (!m_doc || gridRow < 1 || gridRow > m_doc->Model().positions.size())
        return -1;
    return gridRow - 1;
}

void frmFatDoc::pSetPartner(qint32 id)
{
    clsDB* db = m_app.DB();
    if (!db)
        return;
    rsBPS = db->GetRS(QStringLiteral("SELECT * FROM MBPS1 WHERE BPSID = ?"), {id}, 0);
    // The record's column names tie the values to the boxes, as Combo sets them in its property;
    // the name of fre1, the frame with the partner's boxes, goes along. A box for a further
    // partner column belongs in that frame.
    modServices::SetFieldData(*this, rsBPS, QString(), fre1->objectName());
}

void frmFatDoc::cmdFindBB_Click()
{
    cBPartner* bp = m_app.BPartner();
    if (!bp)
        return;
    // def works both ways: it goes in with the number now in the box and comes back with the
    // chosen one in sCode.
    MatchDef def;
    def.sCode = txtBPSID->text().trimmed();
    // FType "C" searches the customers, any other the suppliers; without a document the search is
    // for a customer.
    const bool sales = !m_doc || m_doc->FType() == QLatin1String("C");
    // A cancelled search or a number that is not above 0 leaves the partner shown as it was.
    if (!(sales ? bp->FindCustomer(def) : bp->FindSupplier(def)) || def.sCode.trimmed().toInt() <= 0)
        return;
    pSetPartner(def.sCode.trimmed().toInt());
}

void frmFatDoc::DateDropDown(cPickCombo* box)
{
    // date goes in with the box's present text and is written back only if the dialog confirms, so
    // a cancelled choice keeps the old date.
    QString date = box->currentText();
    if (m_app.Cal() && m_app.Cal()->GetSingleDate(date, box))
        box->setEditText(date);
}

// Lets the user pick a bank or a payment condition. The present code goes in through def and the
// chosen one replaces the tag, from which ReadHeader reads it; the pickers also receive the box
// itself.
void frmFatDoc::TermDropDown(cPickCombo* box)
{
    MatchDef def;
    def.sCode = modServices::ControlTag(box);
    bool picked = false;
    if (box == cmbBank) {
        const QString partner = txtBPSID->text().trimmed();
        if (partner.isEmpty()) {
            modMessage::MsgBox(QStringLiteral("Selezionare prima il business partner"), modMessage::Exclamation,
                               modMessage::UserTitle);
            return;
        }
        cBPartner* bp = m_app.BPartner();
        // The first radio button asks for the banks of the partner in the box, the other for the
        // company's, which the picker is given as partner "0". The partner must be filled in for
        // either.
        picked = bp && bp->SelectBPBank(def, optB->isChecked() ? partner : QStringLiteral("0"), box);
    } else if (box == cmbCPag) {
        cBase* base = m_app.Base();
        picked = base && base->GetPaymentCode(def, box);
    }
    // Without a choice the former code stays in the tag.
    if (picked)
        modServices::SetControlTag(box, def.sCode.trimmed());
}

// Adds a role row to the model: "CN" picks one of the partner's contacts, any other kind one of
// its addresses. Nothing is stored yet; the row waits in the model for the save.
void frmFatDoc::pAddAddress(const QString& kind)
{
    cBPartner* bp = m_app.BPartner();
    if (!bp || !m_doc)
        return;
    const QString partner = txtBPSID->text().trimmed();
    if (partner.isEmpty()) {
        modMessage::MsgBox(QStringLiteral("Selezionare prima il cliente"), modMessage::Exclamation, modMessage::UserTitle);
        return;
    }
    MatchDef def;
    const bool picked = kind == QLatin1String("CN") ? bp->SelectContact(def, partner) : bp->SelectBPAddress(def, partner);
    if (!picked || def.sCode.trimmed().toInt() <= 0)
        return;
    AddressBlock b;
    bp->GetBPRoleAddress(b, def.sCode.trimmed());
    InvoiceRole r;
    // Marks the row as a new one, in the same field where "D" marks a deleted row.
    r.flag = QStringLiteral("I");
    r.parid = def.sCode.trimmed().toInt();
    r.role = b.partnerType.trimmed();
    r.roleText = b.caption;
    r.name = b.name.trimmed();
    r.city = b.city;
    r.street = b.streetLine;
    r.phone = b.phone;
    r.email = b.email;
    // The model comes first and ShowRoles then rebuilds the grid from it, so the new row has the
    // same place in both.
    m_doc->Model().roles << r;
    ShowRoles();
}

void frmFatDoc::txtDocRif_DblClick()
{
    const QString tag = modServices::ControlTag(txtDocRif).trimmed();
    // The tag is one type letter, one separator and the document's key: "F:4711" opens type "F"
    // with key "4711". Fewer than three characters leave no key to open.
    if (tag.size() < 3 || !m_app.Docs())
        return;
    m_app.Docs()->OpenRifDoc(tag.left(1), tag.mid(2), false);
}

// On page 3 this only opens the menu at the button; the row is added by pAddAddress once an entry
// is chosen.
void frmFatDoc::cmdAdd_Click()
{
    if (!m_doc)
        return;
    if (m_page == 2)
        m_doc->AddPos();
    else if (m_page == 3)
        Addr->popup(cmdAdd->mapToGlobal(QPoint(0, 0)));
}

void frmFatDoc::cmdDel_Click()
{
    if (!m_doc)
        return;
    if (m_page == 3) {
        const int row = grdAddr->SelectedRow();
        InvoiceDoc& doc = m_doc->Model();
        // Without a usable selection nothing happens; the upper bound keeps the index within the
        // model's list.
        if (row < 1 || row > doc.roles.size())
            return;
        // A reference into the list, read for the question only. It must not be used after
        // DeleteRole, since removing an entry from the list would leave it dangling.
        const InvoiceRole& r = doc.roles[row - 1];
        if (modMessage::MsgBox(QStringLiteral("Cancellare il ") + r.roleText + QStringLiteral(": ") + r.name,
                               modMessage::YesNo | modMessage::Question, modMessage::UserTitle)
            != modMessage::Yes)
            return;
        InvoiceData::DeleteRole(doc, row - 1);
        ShowRoles();
        return;
    }
    if (m_page != 2)
        return;
    const int row = grdDet->SelectedRow();
    // Both numbers are needed: DelItem takes the grid row, counted from 1, while
    // InvoiceData::Delete takes the list index, counted from 0.
    const int index = ModelRow(row);
    if (index < 0)
        return;
    InvoiceDoc& doc = m_doc->Model();
    const InvoicePosition& p = doc.positions[index];
    // A position that came from a delivery cannot go alone: all positions with the same refDoc are
    // deleted together, after one question for the whole group.
    if (p.refDoc > 0) {
        if (modMessage::MsgBox(QStringLiteral("La posizione %1 è relativa ad una consegna che può avere altre posizioni "
                                              "nel documento attuale.\nCancellare la posizione selezionata e tutte le "
                                              "posizioni della stessa consegna?")
                                   .arg(p.posid),
                               modMessage::YesNo | modMessage::Question, modMessage::UserTitle)
            != modMessage::Yes)
            return;
        // Copied before the loop because p refers to an entry that the loop itself deletes.
        const qint32 note = p.refDoc;
        // Runs from the end, so that an entry taken out shifts only entries already visited. With
        // refDoc values 7, 3, 7 and note 7 it deletes index 2, passes index 1 and deletes index 0.
        for (int i = doc.positions.size() - 1; i >= 0; --i)
            if (doc.positions[i].refDoc == note)
                InvoiceData::Delete(doc, i);
    } else {
        if (modMessage::MsgBox(QStringLiteral("Cancellare la posizione n°%1").arg(p.posid),
                               modMessage::YesNo | modMessage::Question, modMessage::UserTitle)
            != modMessage::Yes)
            return;
        // This path ends here and leaves the rest to the document; the rebuild and the new sums
        // below belong to the deletion of a whole delivery.
        m_doc->DelItem(row);
        return;
    }
    // The grid and the totals are renewed once, after the last deletion, and not for each
    // position.
    ShowPositions();
    m_doc->pSumTotal();
}

// The row comes from the grid's edit request, so it is checked against the model before the
// document opens it. OpenItem receives the grid row, counted from 1, not the index.
void frmFatDoc::grdDet_DblClick(int row)
{
    if (m_doc && ModelRow(row) >= 0)
        m_doc->OpenItem(row);
}

void frmFatDoc::cmdOk_Click() { DocWindows::ConfirmDocument(*this, m_doc); }

void frmFatDoc::cmdCancel_Click() { DocWindows::CancelDocument(*this); }
