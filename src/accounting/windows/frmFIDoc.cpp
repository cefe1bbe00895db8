/*
 * Builds the window of one accounting document and turns clicks into calls on a cDocFI, which it
 * points to but does not own. The constructor creates the widgets and wires their signals;
 * InitForm must follow, because the command panel and the grid columns are set up there from the
 * document's mode and type. One number, m_section, decides which frame is on top and whether the
 * row buttons show. Codes are kept in control tags while the boxes show their text, so handlers
 * read the tag and not the caption. The result is left in OK, which becomes true once the document
 * has passed Validate on confirmation.
 */
#include "windows/frmFIDoc.h"

#include "cApplication.h"
#include "cBPartner.h"
#include "cCalendar.h"
#include "cDocFI.h"
#include "cDocs.h"
#include "cFinancial.h"
#include "cImageList.h"
#include "clsDB.h"
#include "Recordset.h"
#include "controls/Line3D.h"
#include "controls/cAnchor.h"
#include "controls/cExplorerBar.h"
#include "controls/cGrid.h"
#include "controls/cPickCombo.h"
#include "modMessage.h"
#include "services/modServices.h"
#include "windows/DocWindows.h"
#include "services/DialogParts.h"

#include <algorithm>

#include <QCloseEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

using DocWindows::Button;
using DocWindows::Combo;
using DocWindows::Frame;
using DocWindows::Text;

namespace {

// Prefix of the place name in error reports; the handler's or method's name is appended to it.
const QString kPlace = QStringLiteral("Form frmFIDoc->");

// Binds this window's prefix to the shared guard, so that a signal connection passes just its
// handler name and the step to run.
template <class F>
void Guarded(const char* handler, F&& step)
{
    DocWindows::Guarded(kPlace, handler, std::forward<F>(step));
}

} // namespace

// The order matters here: the five frames must exist before Frames() is read to fill the stack,
// and the widgets before their signals are connected. Nothing depends on the document yet. What
// differs by document type or mode is hidden here and opened later by pSetCmdBar or pShowFrame.
frmFIDoc::frmFIDoc(cApplication& app, QWidget* owner) : QDialog(owner), m_app(app)
{
    setObjectName(QStringLiteral("frmFIDoc"));
    setWindowTitle(QStringLiteral("Contabilità"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);

    // Section 1: the document's data.
    Frame1 = Frame(this, "Frame1", QStringLiteral("Dati documento"));
    txtHtext = Text(Frame1, "txtHtext");
    txtHtext->setMaxLength(60);
    txtHtext->setReadOnly(true);
    txtDocState = Text(Frame1, "txtDocState", nullptr, true);
    txtDocState->setMaxLength(60);
    cmbFIDoc = DocWindows::Term(Frame1, "cmbFIDoc");
    // Blocks typing in the box: the causal is picked through the drop-down, which also keeps the
    // code in the control's tag. Free text would leave the two out of step.
    cmbFIDoc->lineEdit()->setReadOnly(true);
    cmbDtDoc = DocWindows::Term(Frame1, "cmbDtDoc");
    txtDocNum = Text(Frame1, "txtDocNum", nullptr, true);
    txtDocNum->setAlignment(Qt::AlignRight);
    txtDocProg = Text(Frame1, "txtDocProg", nullptr, true);
    txtDocProg->setAlignment(Qt::AlignCenter);
    cmbDa = new QComboBox(Frame1);
    cmbDa->setObjectName(QStringLiteral("cmbDa"));
    cmbDa->addItems({cDocFI::SideCredit, cDocFI::SideDebit});
    {
        auto* f = new QFormLayout(Frame1);
        f->addRow(QStringLiteral("Descrizione Documento"), txtHtext);
        f->addRow(QStringLiteral("Stato del documento"), txtDocState);
        f->addRow(QStringLiteral("Causale Documento"), cmbFIDoc);
        f->addRow(QStringLiteral("Data Documento"), cmbDtDoc);
        f->addRow(QStringLiteral("N° Documento"), txtDocNum);
        f->addRow(QStringLiteral("N° Interno"), txtDocProg);
        f->addRow(QStringLiteral("Dare/Avere"), cmbDa);
    }

    // Section 2: the positions and the total.
    Frame2 = Frame(this, "Frame2", QStringLiteral("Posizioni Documento"));
    grdDet = new cGrid(Frame2);
    grdDet->setObjectName(QStringLiteral("grdDet"));
    FreTot = Frame(Frame2, "FreTot", QStringLiteral("Totale"));
    txtTotVal = Text(FreTot, "txtTotVal", nullptr, true);
    txtIVA = Text(FreTot, "txtIVA", nullptr, true);
    txtValNet = Text(FreTot, "txtValNet", nullptr, true);
    // The three amounts line up on the right; the bold font that follows goes to the total alone.
    for (QLineEdit* e : {txtTotVal, txtIVA, txtValNet})
        e->setAlignment(Qt::AlignRight);
    QFont bold = txtTotVal->font();
    bold.setBold(true);
    txtTotVal->setFont(bold);
    {
        auto* f = new QFormLayout(FreTot);
        f->addRow(QStringLiteral("Tot. Importo"), txtTotVal);
        f->addRow(QStringLiteral("IVA"), txtIVA);
        f->addRow(QStringLiteral("Tot Netto:"), txtValNet);
        // A form layout does not hide a label when its field is hidden through setVisible, so the
        // labels are hidden one by one. labelForField finds them only after addRow has made the
        // rows.
        txtIVA->setVisible(false);
        txtValNet->setVisible(false);
        f->labelForField(txtIVA)->setVisible(false);
        f->labelForField(txtValNet)->setVisible(false);
        auto* v = new QVBoxLayout(Frame2);
        v->addWidget(grdDet);
        v->addWidget(FreTot, 0, Qt::AlignRight);
    }

    // Section 3: the due dates.
    Frame3 = Frame(this, "Frame3", QStringLiteral("Scadenze"));
    grdRate = new cGrid(Frame3);
    grdRate->setObjectName(QStringLiteral("grdRate"));
    cmdPay = Button(Frame3, "cmdPay", QStringLiteral("Salda Scadenza"), QIcon());
    {
        auto* v = new QVBoxLayout(Frame3);
        v->addWidget(grdRate);
        v->addWidget(cmdPay, 0, Qt::AlignRight);
    }

    // Section 4: the notes.
    Frame4 = Frame(this, "Frame4", QStringLiteral("Testo/Note"));
    txtEText = new QPlainTextEdit(Frame4);
    txtEText->setObjectName(QStringLiteral("txtEText"));
    (new QVBoxLayout(Frame4))->addWidget(txtEText);

    // Section 5: the source invoice and the partner.
    Frame5 = Frame(this, "Frame5", QStringLiteral("Dati Fattura"));
    picFatt = new QWidget(Frame5);
    picFatt->setObjectName(QStringLiteral("picFatt"));
    lblDocRif = new QLabel(QStringLiteral("Doc Riferim."), picFatt);
    lblDocRif->setObjectName(QStringLiteral("lblDocRif"));
    txtDocRif = Text(picFatt, "txtDocRif", nullptr, true);
    txtDocRif->setAlignment(Qt::AlignRight);
    {
        auto* h = new QHBoxLayout(picFatt);
        h->addWidget(lblDocRif);
        h->addWidget(txtDocRif);
    }
    fre1 = Frame(Frame5, "fre1", QStringLiteral("Informazioni cliente"));
    txtBPName = Text(fre1, "txtBPName", "NAME1", true);
    txtBPSID = Combo(fre1, "txtBPSID", "BPSID");
    txtBPSID->setEnabled(false);
    txtSText = Text(fre1, "txtSText", "ADDR1", true);
    txtSText->setMaxLength(40);
    Text6 = Text(fre1, "Text6", "CIVNR");
    Text6->setToolTip(QStringLiteral("Numero civico"));
    cmbCity = Combo(fre1, "cmbCity", "CITYN");
    cmbCap = Combo(fre1, "cmbCap", "ZIPCD");
    cmbProv = Combo(fre1, "cmbProv", "REGID");
    cmbLand = Combo(fre1, "cmbLand", "LANID");
    // These address boxes take their text from the partner's row, so their editors are closed to
    // typing while the combos stay enabled.
    for (QComboBox* c : {cmbCity, cmbCap, cmbProv, cmbLand})
        c->lineEdit()->setReadOnly(true);
    cmdFindBB = Button(fre1, "cmdFindBB", QStringLiteral("..."), QIcon(), QStringLiteral("Seleziona Business Partenr"));
    cmdDocA = Button(fre1, "cmdDocA", QStringLiteral("DOC"), QIcon(), QStringLiteral("Associa documento di acquisto"));
    picBP = new QWidget(fre1);
    picBP->setObjectName(QStringLiteral("picBP"));
    optVendors = new QRadioButton(QStringLiteral("Fornitori"), picBP);
    optVendors->setObjectName(QStringLiteral("optVendors"));
    // Fornitori is the starting choice, so cmdFindBB_Click searches suppliers until Clienti is
    // checked. Both buttons share the parent picBP, which makes them exclude each other.
    optVendors->setChecked(true);
    optCustomer = new QRadioButton(QStringLiteral("Clienti"), picBP);
    optCustomer->setObjectName(QStringLiteral("optCustomer"));
    {
        auto* h = new QHBoxLayout(picBP);
        h->addWidget(optVendors);
        h->addWidget(optCustomer);
        // Hidden until pSetCmdBar meets a general document, where the user may choose between
        // supplier and customer.
        picBP->setVisible(false);
        auto* g = new QGridLayout(fre1);
        g->addWidget(new QLabel(QStringLiteral("N°"), fre1), 0, 0);
        g->addWidget(txtBPSID, 0, 1);
        g->addWidget(cmdFindBB, 0, 2);
        g->addWidget(cmdDocA, 0, 3);
        const struct
        {
            const char* label;
            QWidget* box;
        } rows[] = {{"Nome", txtBPName}, {"Indirizzo", txtSText}, {"", Text6},       {"Città", cmbCity},
                    {"CAP", cmbCap},     {"Prov.", cmbProv},      {"Paese", cmbLand}};
        // Row 0 is taken by the partner number and its two buttons. The seven entries then fill
        // rows 1 to 7, each box spanning columns 1 to 3, and r ends at 8, the row picBP gets. An
        // entry added to the table moves picBP down by itself.
        int r = 1;
        for (const auto& row : rows) {
            g->addWidget(new QLabel(QString::fromUtf8(row.label), fre1), r, 0);
            g->addWidget(row.box, r++, 1, 1, 3);
        }
        g->addWidget(picBP, r, 0, 1, 4);
        auto* v = new QVBoxLayout(Frame5);
        v->addWidget(picFatt);
        v->addWidget(fre1);
    }

    const cImageList& icons = app.imlBar16();
    cmdOk = Button(this, "cmdOk", QStringLiteral("Conferma"), icons.Icon(QStringLiteral("OK")));
    cmdCancel = Button(this, "cmdCancel", QStringLiteral("Annulla"), icons.Icon(QStringLiteral("Cancel")));
    cmdAdd = Button(this, "cmdAdd", QString(), icons.Icon(QStringLiteral("ADD")), QStringLiteral("Aggiunge riga"));
    cmdDel = Button(this, "cmdDel", QString(), icons.Icon(QStringLiteral("DEL")), QStringLiteral("Elmina riga"));
    cmdSF = Button(this, "cmdSF", QStringLiteral("Imposta Salvo buon Fine"), QIcon());
    // The two row buttons belong to section 2 and are switched by pShowFrame.
    cmdAdd->setVisible(false);
    cmdDel->setVisible(false);
    cmdSF->setVisible(false);
    cmdPay->setDefault(true);

    ebcShow = new cExplorerBar(this);
    ebcShow->setObjectName(QStringLiteral("ebcShow"));
    // The width is given in twips and divided down to pixels. It is also the lower limit when
    // pSetCmdBar widens the panel to its content.
    ebcShow->setFixedWidth(2070 / cAnchor::TwipsPerPixel);
    vLine = new Line3D(this);
    vLine->setObjectName(QStringLiteral("vLine"));
    vLine->setFixedWidth(2);
    pages = new QStackedWidget(this);
    pages->setObjectName(QStringLiteral("pages"));
    // Pages go in by section order. addWidget also moves each frame from the dialog into the
    // stack, so the main layout must hold the stack and not the frames.
    for (QGroupBox* f : Frames())
        pages->addWidget(f);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdAdd);
    buttons->addWidget(cmdDel);
    buttons->addWidget(cmdSF);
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

    // The filter goes on the inner line edit, since that is where the combo's key presses arrive;
    // on the combo itself it would miss them.
    cmbDtDoc->lineEdit()->installEventFilter(this);
    txtDocRif->installEventFilter(this);
    connect(cmbDtDoc, &cPickCombo::dropDown, this, [this] { Guarded("cmbDtDoc_DropDown", [this] { cmbDtDoc_DropDown(); }); });
    connect(cmbFIDoc, &cPickCombo::dropDown, this, [this] { Guarded("cmbFIDoc_DropDown", [this] { cmbFIDoc_DropDown(); }); });
    connect(cmdOk, &QPushButton::clicked, this, [this] { Guarded("cmdOk_Click", [this] { cmdOk_Click(); }); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { Guarded("cmdCancel_Click", [this] { cmdCancel_Click(); }); });
    connect(cmdAdd, &QPushButton::clicked, this, [this] { Guarded("cmdAdd_Click", [this] { cmdAdd_Click(); }); });
    connect(cmdDel, &QPushButton::clicked, this, [this] { Guarded("cmdDel_Click", [this] { cmdDel_Click(); }); });
    connect(cmdPay, &QPushButton::clicked, this, [this] { Guarded("cmdPay_Click", [this] { cmdPay_Click(); }); });
    connect(cmdSF, &QPushButton::clicked, this, [this] { Guarded("cmdSF_Click", [this] { cmdSF_Click(); }); });
    connect(cmdFindBB, &QPushButton::clicked, this, [this] { Guarded("cmdFindBB_Click", [this] { cmdFindBB_Click(); }); });
    connect(cmdDocA, &QPushButton::clicked, this, [this] { Guarded("cmdDocA_Click", [this] { cmdDocA_Click(); }); });
    connect(grdDet, &cGrid::requestEdit, this,
            [this](int row, int) { Guarded("grdDet_DblClick", [this, row] { grdDet_DblClick(row); }); });
    // A click that carries no item is dropped. The key is copied first, so the handler works on
    // its own string and not on the panel's item.
    connect(ebcShow, &cExplorerBar::ItemClick, this, [this](cExplorerBar::Item* item) {
        if (!item)
            return;
        const QString key = item->Key();
        Guarded("ebcShow_ItemClick", [this, key] { ebcShow_ItemClick(key); });
    });

    // Set before pShowFrame, which reads m_section and not the frame to decide on the row buttons.
    m_section = 1;
    pShowFrame(Frame1);
}

frmFIDoc::~frmFIDoc() = default;

// The order is the numbering of the sections: section n is at index n - 1. ShowSection and the
// pages of the stack both rely on it, so a new frame goes at the end, with the upper limit in
// ShowSection raised.
QList<QGroupBox*> frmFIDoc::Frames() const { return {Frame1, Frame2, Frame3, Frame4, Frame5}; }

// The caption names what the next click will do, not the present state. With "FC" it offers to set
// the mark; with any other causal, "SF" included, it offers to remove it.
QString frmFIDoc::ToggleCaption(const QString& causal)
{
    return causal == QLatin1String("FC") ? QStringLiteral("Imposta Salvo buon Fine")
                                          : QStringLiteral("Rimuovi Salvo buon Fine");
}

// Binds the document and prepares the window for it. A null document is accepted and treated as a
// new general one. The pointer is kept for the handlers, so the document must outlive its use
// here. If the setup throws, the error is reported and the window is neither anchored nor moved to
// section 1.
void frmFIDoc::InitForm(cDocFI* cDoc)
{
    try {
        m_doc = cDoc;
        pSetCmdBar();
        // One anchor serves the window even if InitForm runs again.
        if (!m_anchor)
            m_anchor = new cAnchor(this);
    } catch (...) {
        modMessage::ReportCurrentError(kPlace + QStringLiteral("InitForm"));
        return;
    }
    // Comes after pSetCmdBar, which can change the panel's width and the visible blocks, so the
    // anchor starts from the final layout.
    DocWindows::AnchorLaidOut(*this, *m_anchor);
    ShowSection(1);
}

// Fills the command panel and sets up the grids from the document's mode and type. Errors are
// reported here and do not reach InitForm, which then goes on with what was built.
void frmFIDoc::pSetCmdBar()
{
    try {
        ebcShow->setUpdatesEnabled(false);
        ebcShow->SetImageList(&m_app.imlBar16());
        // Without a document the defaults are new mode and general type, so the panel can still be
        // built.
        const qint32 mode = m_doc ? m_doc->Mode() : cDocFI::NewMode;
        const bool general = !m_doc || m_doc->FIType() == cDocFI::General;
        cExplorerBar::Bar* show = ebcShow->AddBar(QStringLiteral("SHOW"), QStringLiteral("Contabilità"));
        show->SetToolTipText(QStringLiteral("Dettagli documento contabile"));
        // The digit of each key is the section number that ebcShow_ItemClick passes to
        // ShowSection, so keys keep their number even when an item is left out. A new document
        // that is not general gets VIEW1, VIEW2 and VIEW5; a stored general one gets all five.
        const struct
        {
            const char* key;
            const char* text;
            const char* tip;
            bool offered;
        } items[] = {
            {"VIEW1", "Dati Documento", "Dati principali del documento", true},
            {"VIEW2", "Dettaglio", "Posizioni del documento contabile", true},
            {"VIEW3", "Scadenze", "Scadenze del documento", mode != cDocFI::NewMode},
            {"VIEW4", "Note", "Testo aggiuntivo del documento", general},
            {"VIEW5", general ? "Business Partner" : "Dati Fattura",
             general ? "Dati relativi al business partner" : "Dati relativi al documento di fatturazione", true},
        };
        for (const auto& i : items)
            if (i.offered)
                show->AddItem(QLatin1String(i.key), QString::fromUtf8(i.text), 6)
                    ->SetToolTipText(QString::fromUtf8(i.tip));
        // The fifth section has two faces. The constructor leaves it ready for an invoice; for a
        // general document the invoice reference gives way to the supplier or customer choice.
        if (general) {
            picBP->setVisible(true);
            picFatt->setVisible(false);
            Frame5->setTitle(QStringLiteral("Business Partner"));
        }
        // Deleting and closing need a document that already exists, so a new one gets no action
        // bar.
        if (mode != cDocFI::NewMode) {
            cExplorerBar::Bar* act = ebcShow->AddBar(QStringLiteral("ACT"), QStringLiteral("Azioni"));
            act->SetToolTipText(QStringLiteral("Operazioni possibili sul documento"));
            act->AddItem(QStringLiteral("DEL"), QStringLiteral("Elimina documento"), 6)
                ->SetToolTipText(QStringLiteral("Elimina il documento contabile corrente"));
            act->AddItem(QStringLiteral("CLS"), QStringLiteral("Forza chiusura"), 6)
                ->SetToolTipText(QStringLiteral("Forza la chiusura del documento contabile corrente"));
        }
        ebcShow->setUpdatesEnabled(true);
        // As wide as its widest command, with room for the scroll bar of a short window.
        ebcShow->setFixedWidth(std::max(2070 / cAnchor::TwipsPerPixel, ebcShow->ContentWidth()));
        // Columns are added once; a second InitForm finds them and does not double them. Their
        // order must follow RateColumn: "Scadenza" is 1 and the hidden "STID" is 7, RateState.
        if (grdRate->Columns() == 0) {
            const struct
            {
                const char* header;
                int width;
                qint32 align;
                bool visible;
            } rate[] = {{"Scadenza", 70, 0, true}, {"Testo", 150, 0, true},  {"Importo", 80, 2, true},
                        {"Stato", 80, 0, true},    {"Dt Saldo", 70, 0, true}, {"Saldato", 80, 2, true},
                        {"STID", 80, 0, false}};
            for (const auto& c : rate)
                grdRate->AddColumn(QString(), QString::fromUtf8(c.header), c.align, c.width, c.visible);
        }
        // The hidden "State" column comes first so that it is DetFlag, 1. "Pos." is then 2, the
        // DetPos that cmdDel_Click reads. Moving a column means changing DetColumn as well.
        if (grdDet->Columns() == 0) {
            grdDet->AddColumn(QStringLiteral("State"), QStringLiteral("State"), 0, -1, false);
            const struct
            {
                const char* header;
                int width;
                qint32 align;
            } det[] = {{"Pos.", 30, 0}, {"CO.GE.", 50, 0}, {"Descrizione", 150, 0},
                       {"Importo", 50, 2}, {"Testo", 150, 0}, {"D/A", 30, 0}};
            for (const auto& c : det)
                grdDet->AddColumn(QString(), QString::fromUtf8(c.header), c.align, c.width, true);
        }
    } catch (...) {
        // The exception may have come while updates were off; without this the panel would stop
        // repainting.
        ebcShow->setUpdatesEnabled(true);
        modMessage::ReportCurrentError(kPlace + QStringLiteral("pSetCmdBar"));
    }
}

// Brings one frame to the front and hides the others. The caller sets m_section first, because the
// row buttons follow the number and not the frame passed in.
void frmFIDoc::pShowFrame(QGroupBox* frame)
{
    try {
        pages->setCurrentWidget(frame);
        for (QGroupBox* f : Frames())
            f->setVisible(f == frame);
        cmdAdd->setVisible(m_section == 2);
        cmdDel->setVisible(m_section == 2);
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("pShowFrame of Form frmFIDoc"));
    }
}

void frmFIDoc::ShowSection(int section)
{
    // Numbers outside 1 to 5 are ignored and the present section stays. This also catches the -1
    // that digitValue gives for a key whose last character is no digit.
    if (section < 1 || section > 5)
        return;
    m_section = section;
    pShowFrame(Frames().at(section - 1));
}

// Keeps the stored date and the text in the box in step, so a change of date should go through
// here. An invalid date is stored as it is and empties the box.
void frmFIDoc::SetDocDate(const QDate& d)
{
    docDate = d;
    cmbDtDoc->setEditText(d.isValid() ? cCalendar::DateText(d) : QString());
}

// Reads the partner by number, bound as a parameter, and keeps the recordset in rsBPS. Without a
// database the partner shown before stays as it was.
void frmFIDoc::pLoadPartner(qint64 bpsid)
{
    clsDB* db = m_app.DB();
    if (!db)
        return;
    rsBPS = db->GetRS(QStringLiteral("SELECT * FROM MBPS1 WHERE BPSID = ?"), {bpsid}, 0);
    modServices::SetFieldData(*this, rsBPS, QString(), fre1->objectName());
}

// Serves two watched editors: it stops text entry in the date box and turns a double click on the
// reference into a command. Other events go on to QDialog.
bool frmFIDoc::eventFilter(QObject* watched, QEvent* event)
{
    // The date comes from the date dialog only.
    if (watched == cmbDtDoc->lineEdit() && (event->type() == QEvent::KeyPress || event->type() == QEvent::InputMethod)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The event type is tested first, and must stay first: for an input method event the cast
        // pointer is no key event and must not be read. Keys that carry no text, such as the
        // arrows, pass, so the cursor can still move.
        if (event->type() == QEvent::InputMethod || !key->text().isEmpty() || key->key() == Qt::Key_Backspace ||
            key->key() == Qt::Key_Delete)
            return true;
    }
    if (watched == txtDocRif && event->type() == QEvent::MouseButtonDblClick) {
        Guarded("txtDocRif_DblClick", [this] { txtDocRif_DblClick(); });
        // The event ends here, so the line edit does not also select the word under the mouse.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmFIDoc::closeEvent(QCloseEvent* event)
{
    // Closing from the title bar counts as a cancel, even if OK held true from before.
    OK = false;
    QDialog::closeEvent(event);
}

// Handles two kinds of key: "VIEW" and one character switches the section, with or without a
// document; the actions need a document. "VIEW3", for example, has size 5 and the digit 3 at index
// 4, so the due dates are shown.
void frmFIDoc::ebcShow_ItemClick(const QString& key)
{
    if (key.size() == 5 && key.startsWith(QLatin1String("VIEW"))) {
        ShowSection(key.at(4).digitValue());
        return;
    }
    if (!m_doc)
        return;
    // The key is compared before the call, so DelDoc runs for "DEL" alone and CloseDoc for "CLS"
    // alone. If the document answers false, the window stays open; on success it closes with OK
    // false, as on Annulla.
    if ((key == u"DEL" && m_doc->DelDoc()) || (key == u"CLS" && m_doc->CloseDoc())) {
        DialogParts::Close(*this, OK, false);
    }
    // Any other key ("PRT" of the design) does nothing.
}

// The document checks itself before the window closes. When Validate fails the window stays open
// with the entries in place, and OK is not set.
void frmFIDoc::cmdOk_Click()
{
    if (!m_doc || !m_doc->Validate())
        return;
    DialogParts::Close(*this, OK, true);
}

void frmFIDoc::cmdCancel_Click() { DialogParts::Close(*this, OK, false); }

// The document adds the position, not the grid, so that its own data and the display change
// together. View mode blocks it.
void frmFIDoc::cmdAdd_Click()
{
    if (m_doc && m_doc->Mode() != cDocFI::ViewMode)
        m_doc->AddPos();
}

// Asks before a position is removed. The question shows the position number from the DetPos cell,
// while DelPos gets the grid row; the two need not be equal.
void frmFIDoc::cmdDel_Click()
{
    if (!m_doc || m_doc->Mode() == cDocFI::ViewMode)
        return;
    const int row = grdDet->SelectedRow();
    // Row 0 means that nothing is selected. The selection may also rest on a hidden row, which the
    // user could not recognise in the question.
    if (row == 0 || !grdDet->RowVisible(row))
        return;
    if (modMessage::MsgBox(QStringLiteral("Cancellare la posizione n°") + grdDet->CellText(row, DetPos),
                           modMessage::YesNo | modMessage::Question, modMessage::UserTitle)
        != modMessage::Yes)
        return;
    m_doc->DelPos(row);
}

// Opening a position is not barred in view mode here, unlike adding or deleting one. Grid rows
// count from 1, so 0 and below are ignored.
void frmFIDoc::grdDet_DblClick(int row)
{
    if (m_doc && row > 0)
        m_doc->OpenItem(row);
}

// Passes the selected due date to the document by its row; without a selection nothing happens.
void frmFIDoc::cmdPay_Click()
{
    const int row = grdRate->SelectedRow();
    if (m_doc && row > 0)
        m_doc->ToPay(row);
}

// Switches the causal between "FC" and "SF". The save comes before the question, so answering No
// leaves the causal alone but the document already saved.
void frmFIDoc::cmdSF_Click()
{
    // The causal is set on the stored document, saved first.
    if (!m_doc || !m_app.DB() || !m_doc->SavedForAction())
        return;
    // The tag holds the present causal, and the click moves to the other one: from "FC" the
    // question is about setting and the new causal is "SF". Any tag other than "FC" takes the
    // removing path and ends as "FC".
    const bool set = modServices::ControlTag(cmbFIDoc) == QLatin1String("FC");
    const QString question = set ? QStringLiteral("Impostare il documento come Salvo buon Fine?")
                                 : QStringLiteral("Rimuovere dal documento il Salvo buon Fine?");
    if (modMessage::MsgBox(question, modMessage::YesNo | modMessage::Question, modMessage::UserTitle) != modMessage::Yes)
        return;
    const QString causal = set ? QStringLiteral("SF") : QStringLiteral("FC");
    // If the change fails, tag, text and caption keep the old causal, so the window still agrees
    // with the stored document.
    if (!m_doc->SetCausal(causal))
        return;
    // The window changes only after the commit.
    modServices::SetControlTag(cmbFIDoc, causal);
    // Shows the causal's description, or the bare code when the financial module is not there.
    cmbFIDoc->setEditText(m_app.FI() ? m_app.FI()->GetFinTypeText(causal) : causal);
    cmdSF->setText(ToggleCaption(causal));
    DocWindows::MarkStored(*this);
}

// Lets the user pick a partner and loads it into the block. The radio buttons choose the search;
// def carries the present number in and the picked one out.
void frmFIDoc::cmdFindBB_Click()
{
    if (!m_doc || m_doc->Mode() == cDocFI::ViewMode)
        return;
    cBPartner* bp = m_app.BPartner();
    if (!bp) {
        cApplication::ShowNotAvailable();
        return;
    }
    MatchDef def;
    def.sCode = txtBPSID->currentText().trimmed();
    const bool picked = optCustomer->isChecked() ? bp->FindCustomer(def) : bp->FindSupplier(def);
    // toLongLong gives 0 for an empty or non-numeric code, so such a result is dropped and the
    // partner shown stays.
    if (!picked || def.sCode.trimmed().toLongLong() <= 0)
        return;
    pLoadPartner(def.sCode.trimmed().toLongLong());
}

void frmFIDoc::cmdDocA_Click()
{
    if (m_doc && m_doc->Mode() != cDocFI::ViewMode)
        m_doc->AddRifDoc(txtBPSID->currentText().trimmed());
}

// The tag's code goes in as the present choice, and the tag is replaced only when a pick was made.
// cmdSF_Click later reads that tag, so it must follow the box.
void frmFIDoc::cmbFIDoc_DropDown()
{
    // Locked in view mode, as the date box.
    if (!m_app.FI() || (m_doc && m_doc->Mode() == cDocFI::ViewMode))
        return;
    MatchDef def;
    def.sCode = modServices::ControlTag(cmbFIDoc);
    if (m_app.FI()->GetFinTypeID(def, cmbFIDoc))
        modServices::SetControlTag(cmbFIDoc, def.sCode);
}

// Opens the calendar on the document's date, or on today if none is set. The string is both input
// and output: the chosen date comes back in it and is turned into a QDate again.
void frmFIDoc::cmbDtDoc_DropDown()
{
    if (m_doc && m_doc->Mode() == cDocFI::ViewMode)
        return;
    cCalendar* cal = m_app.Cal();
    if (!cal) {
        cApplication::ShowNotAvailable();
        return;
    }
    QString date = docDate.isValid() ? cCalendar::DateText(docDate) : cal->GetToday();
    if (!cal->GetSingleDate(date, nullptr))
        return;
    const QDate d = cCalendar::ReadDate(date);
    // A text that cannot be read as a date leaves the earlier date in place.
    if (d.isValid())
        SetDocDate(d);
}

// Opens the document referred to, from the tag and not from the visible text. An empty tag means
// there is no reference to open.
void frmFIDoc::txtDocRif_DblClick()
{
    const QString tag = modServices::ControlTag(txtDocRif);
    if (tag.isEmpty() || !m_app.Docs())
        return;
    // The tag is one character, a separator that is skipped, and the rest: "X-120" would give "X"
    // and "120". Whoever writes the tag must keep that layout.
    m_app.Docs()->OpenRifDoc(tag.left(1), tag.mid(2), false);
}
