/*
 * Builds and runs the dialog that shows one business partner on switchable pages, with a side bar
 * choosing the page. Single fields live in the current row of rsMast, while addresses, contacts
 * and banks live in m_rows, whose lists run in step with their grids: grid row r is list index r -
 * 1. Edits go to a sub-dialog or the in-place bank box, then into the list row with a state
 * letter, and then a Show method redraws the grid line. Confirming validates, sets OK and hides
 * the form; the changed rows stay in the object together with that flag. Mode and rsMast must be
 * set before SetCmdBar, which chooses the side bar entries from them and creates the grid columns
 * the rows are written into.
 */
#include "windows/frmBParItem.h"

#include "TorvikError.h"
#include "Recordset.h"
#include "cApplication.h"
#include "cBPartner.h"
#include "cBase.h"
#include "cCalendar.h"
#include "cImageList.h"
#include "cPartnerStore.h"
#include "clsDB.h"
#include "controls/CTexNum.h"
#include "controls/Line3D.h"
#include "controls/cExplorerBar.h"
#include "controls/cGrid.h"
#include "controls/cPickCombo.h"
#include "modDBMain.h"
#include "modMessage.h"
#include "modModal.h"
#include "services/modServices.h"
#include "windows/frmAddress.h"
#include "windows/frmIBAN.h"
#include "windows/frmSWIFT.h"

#include <QCheckBox>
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
#include <QVBoxLayout>

namespace {

// State letters of a list row: "I" added in this form and not stored yet, "U" stored and changed,
// "D" stored and to be deleted. Touch and DeleteSelected rely on "I" staying "I" until the row is
// stored.
const QString StateI = QStringLiteral("I");
const QString StateU = QStringLiteral("U");
const QString StateD = QStringLiteral("D");

QGroupBox* Frame(QWidget* parent, const char* name, const QString& caption)
{
    auto* f = new QGroupBox(caption, parent);
    f->setObjectName(QLatin1String(name));
    return f;
}

// A null field leaves the box without a data column, and a maxLen of 0 leaves Qt's own length
// limit in place, as for the credit box Text9.
QLineEdit* Text(QWidget* parent, const char* name, const char* field, int maxLen)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    if (field)
        e->setProperty(modServices::DataFieldProperty, QLatin1String(field));
    if (maxLen > 0)
        e->setMaxLength(maxLen);
    return e;
}

// Editable, so text that is not in the list can be shown, but with NoInsert, so that Enter does
// not add the typed text as a new entry. Boxes made without a field show a description; their code
// goes into the record through Pick.
cPickCombo* PickBox(QWidget* parent, const char* name, const char* field = nullptr)
{
    auto* c = new cPickCombo(parent);
    c->setObjectName(QLatin1String(name));
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    if (field)
        c->setProperty(modServices::DataFieldProperty, QLatin1String(field));
    return c;
}

QCheckBox* Check(QWidget* parent, const char* name, const QString& caption, const char* field)
{
    auto* b = new QCheckBox(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setProperty(modServices::DataFieldProperty, QLatin1String(field));
    return b;
}

QPushButton* Button(QWidget* parent, const char* name, const QString& caption, const QIcon& icon,
                    const QString& tip = QString())
{
    auto* b = new QPushButton(icon, caption, parent);
    b->setObjectName(QLatin1String(name));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a text box
    // would then press one of them. Turned off, Enter confirms nothing by accident.
    b->setAutoDefault(false);
    if (!tip.isEmpty())
        b->setToolTip(tip);
    return b;
}

// An account number right-aligned in 12 positions, every blank a "0".
QString Account12(const QString& cc)
{
    // "12345" becomes "000000012345". Blanks inside the text turn into zeros too, so "12 34" gives
    // "000000012034", and an empty account gives twelve zeros. Text longer than 12 characters is
    // not cut.
    return cc.rightJustified(12, QLatin1Char(' ')).replace(QLatin1Char(' '), QLatin1Char('0'));
}

// A numeric code with leading zeros up to five digits; other text unchanged.
QString Five(const QString& code)
{
    // "542" becomes "00542", while "SWIFT" is returned as it is. Starting from !isEmpty() keeps an
    // empty code empty instead of turning it into "00000".
    bool numeric = !code.isEmpty();
    for (const QChar c : code)
        numeric = numeric && c.isDigit();
    return numeric && code.size() < 5 ? code.rightJustified(5, QLatin1Char('0')) : code;
}

} // namespace

namespace {

// The selected row of a list, after Yes to the question: an added row goes,
// a stored one is marked "D" and hidden (show redraws it).
template <class Row>
void DeleteSelected(cGrid& grid, QList<Row>& rows, const std::function<QString(const Row&)>& question,
                    const std::function<void(int)>& show)
{
    // Grid rows count from 1 and the list from 0, hence row - 1 below. No selection, or a row
    // beyond the list, ends here without a question.
    const int row = grid.SelectedRow();
    if (row <= 0 || row > rows.size())
        return;
    if (modMessage::MsgBox(question(rows[row - 1]), modMessage::YesNo | modMessage::Question,
                           QStringLiteral("Conferma eliminazione")) != modMessage::Yes)
        return;
    // A row never stored needs no trace, so it leaves both the list and the grid; dropping it from
    // just one would shift every later row against its data. A stored row must stay in the list
    // with its "D", or its deletion would be lost.
    if (rows[row - 1].state == StateI) {
        rows.removeAt(row - 1);
        grid.RemoveRow(row);
        return;
    }
    rows[row - 1].state = StateD;
    show(row);
}

} // namespace

// Creates the pages, names the controls, ties boxes to record columns through DataFieldProperty
// and connects the signals. It loads no data and creates no grid columns: SetCmdBar makes the
// columns and SetRows fills the lists.
frmBParItem::frmBParItem(cApplication& app, cBPartner& bp, QWidget* owner)
    : QDialog(owner), m_app(app), m_bp(bp)
{
    setObjectName(QStringLiteral("frmBParItem"));
    setWindowTitle(QStringLiteral("Visualizzazione di dettaglio"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    ebcShow = new cExplorerBar(this);
    ebcShow->setObjectName(QStringLiteral("ebcShow"));
    ebcShow->SetImageList(&app.imlBar16());
    ebcShow->setFixedWidth(170);
    vLine = new Line3D(this);
    vLine->setObjectName(QStringLiteral("vLine"));
    vLine->setFixedWidth(2);

    // Frame1: general data.
    Frame1 = Frame(this, "Frame1", QStringLiteral("Dati Generali"));
    cmbTitle = PickBox(Frame1, "cmbTitle");
    txtBPName = Text(Frame1, "txtBPName", "NAME1", 40);
    Text10 = Text(Frame1, "Text10", "NAME2", 40);
    txtSText = Text(Frame1, "txtSText", "ADDR1", 40);
    Text6 = Text(Frame1, "Text6", "CIVNR", 10);
    Text6->setToolTip(QStringLiteral("Numero civico"));
    cmbCap = Text(Frame1, "cmbCap", "ZIPCD", 10);
    txtCity = Text(Frame1, "txtCity", "CITYN", 40);
    // The province box can be tied straight to REGID because it shows the code itself. The title,
    // country, payment and transport boxes show a text instead, so they get no field here.
    cmbProv = PickBox(Frame1, "cmbProv", "REGID");
    cmbProv->lineEdit()->setMaxLength(5);
    cmbLand = PickBox(Frame1, "cmbLand");
    Text3 = Text(Frame1, "Text3", "TELP1", 25);
    Text4 = Text(Frame1, "Text4", "TELFX", 25);
    Text1 = Text(Frame1, "Text1", "EMAIL", 40);
    Text2 = Text(Frame1, "Text2", "BPURL", 100);
    Text5 = Text(Frame1, "Text5", "FNKEY", 40);
    fFisc = Frame(Frame1, "fFisc", QStringLiteral("Dati Fiscali"));
    Text7 = Text(fFisc, "Text7", "FISCD", 20);
    Text8 = Text(fFisc, "Text8", "IVACD", 20);
    {
        auto* g = new QGridLayout(Frame1);
        int r = 0;
        // Adds one line to the grid and moves r on. With one widget it spans columns 1 and 2; with
        // two, as for the street and its house number, each takes one column.
        auto row = [&](const QString& label, QWidget* a, QWidget* b = nullptr) {
            g->addWidget(new QLabel(label, Frame1), r, 0);
            g->addWidget(a, r, 1, 1, b ? 1 : 2);
            if (b)
                g->addWidget(b, r, 2);
            ++r;
        };
        row(QStringLiteral("Intestazione"), cmbTitle);
        row(QStringLiteral("Nome"), txtBPName);
        row(QString(), Text10);
        row(QStringLiteral("Indirizzo"), txtSText, Text6);
        row(QStringLiteral("CAP"), cmbCap);
        row(QStringLiteral("Città"), txtCity);
        row(QStringLiteral("Prov."), cmbProv);
        row(QStringLiteral("Paese"), cmbLand);
        row(QStringLiteral("Tel."), Text3);
        row(QStringLiteral("Fax."), Text4);
        row(QStringLiteral("Email"), Text1);
        row(QStringLiteral("Web"), Text2);
        row(QStringLiteral("C.Ric."), Text5);
        auto* f = new QFormLayout(fFisc);
        f->addRow(QStringLiteral("C.F."), Text7);
        f->addRow(QStringLiteral("P.IVA"), Text8);
        g->addWidget(fFisc, r, 0, 1, 3);
    }

    // Frame2: sales; Frame5: purchases. Both write PAYID and TYDID.
    Frame2 = Frame(this, "Frame2", QString());
    fVnd = Frame(Frame2, "fVnd", QStringLiteral("Dati Vendite"));
    cmbPaym = PickBox(fVnd, "cmbPaym");
    cmbTrapV = PickBox(fVnd, "cmbTrapV");
    Text9 = Text(fVnd, "Text9", "BFIDO", 0);
    Text9->setAlignment(Qt::AlignRight);
    // The number helper and the box share one mask: the box's format property is copied from
    // FormatMask, so a change to the mask above reaches both.
    m_credit = new CTexNum(this);
    m_credit->IsDecimal = true;
    m_credit->FormatMask = QStringLiteral("#,##0.00");
    Text9->setProperty(modServices::DataFormatProperty, m_credit->FormatMask);
    m_credit->SetTextBox(Text9);
    // Refused at the confirm, the credit is shown on its page.
    connect(m_credit, &CTexNum::Refused, this, [this] { ItemClick(QStringLiteral("VIEW2")); });
    {
        auto* f = new QFormLayout(fVnd);
        f->addRow(QStringLiteral("Cond. Pagam."), cmbPaym);
        f->addRow(QStringLiteral("Mezzo Trasporto"), cmbTrapV);
        f->addRow(QStringLiteral("Fido cliente"), Text9);
        auto* v = new QVBoxLayout(Frame2);
        v->addWidget(fVnd);
        v->addStretch();
    }
    Frame5 = Frame(this, "Frame5", QStringLiteral("Acquisti"));
    cmbPaymF = PickBox(Frame5, "cmbPaymF");
    cmbTrapA = PickBox(Frame5, "cmbTrapA");
    chkVal = Check(Frame5, "chkVal", QStringLiteral("Abilita Valutazione per fornitore"), "VALEN");
    chkSpedi = Check(Frame5, "chkSpedi", QStringLiteral("Vettore o Spedizioniere"), "BPDEF");
    FreQual = Frame(Frame5, "FreQual", QStringLiteral("Qualità/Valutazione Fornitore"));
    // Made directly, not through PickBox, which would make it editable: the class is meant to be
    // picked from the three entries added here.
    cmbClas = new cPickCombo(FreQual);
    cmbClas->setObjectName(QStringLiteral("cmbClas"));
    cmbClas->addItems({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    cmbClas->setProperty(modServices::DataFieldProperty, QStringLiteral("BPCLS"));
    grdVal = new cGrid(FreQual);
    grdVal->setObjectName(QStringLiteral("grdVal"));
    cmdValPrnt = Button(FreQual, "cmdValPrnt", QStringLiteral("Valutazione"), QIcon());
    {
        auto* q = new QGridLayout(FreQual);
        q->addWidget(new QLabel(QStringLiteral("Classe valutazione iniziale"), FreQual), 0, 0);
        q->addWidget(cmbClas, 0, 1);
        q->addWidget(cmdValPrnt, 0, 2);
        q->addWidget(grdVal, 1, 0, 1, 3);
        auto* f = new QFormLayout(Frame5);
        f->addRow(QStringLiteral("Cond. Pagam."), cmbPaymF);
        f->addRow(QStringLiteral("Mezzo Trasporto"), cmbTrapA);
        f->addRow(chkVal);
        f->addRow(chkSpedi);
        f->addRow(FreQual);
    }

    // The three lists and the in-place edit box of the bank list.
    Frame3 = Frame(this, "Frame3", QStringLiteral("Gestione Indirizzi"));
    grdAddr = new cGrid(Frame3);
    grdAddr->setObjectName(QStringLiteral("grdAddr"));
    (new QVBoxLayout(Frame3))->addWidget(grdAddr);
    Frame4 = Frame(this, "Frame4", QStringLiteral("Interlocutori"));
    grdContact = new cGrid(Frame4);
    grdContact->setObjectName(QStringLiteral("grdContact"));
    (new QVBoxLayout(Frame4))->addWidget(grdContact);
    Frame7 = Frame(this, "Frame7", QStringLiteral("Banche"));
    grdBank = new cGrid(Frame7);
    grdBank->SetEditsInPlace(true);
    grdBank->setObjectName(QStringLiteral("grdBank"));
    (new QVBoxLayout(Frame7))->addWidget(grdBank);
    // A child of Frame7, left out of its layout, because grdBank_BeforeEdit places it by hand over
    // the cell being edited. The event filter lets the form see its Enter, Escape and loss of
    // focus.
    txtEdit = new QLineEdit(Frame7);
    txtEdit->setObjectName(QStringLiteral("txtEdit"));
    txtEdit->hide();
    txtEdit->installEventFilter(this);

    Frame8 = Frame(this, "Frame8", QStringLiteral("Note"));
    txtNote = new QPlainTextEdit(Frame8);
    txtNote->setObjectName(QStringLiteral("txtNote"));
    txtNote->setProperty(modServices::DataFieldProperty, QStringLiteral("TNOTE"));
    (new QVBoxLayout(Frame8))->addWidget(txtNote);

    Frame9 = Frame(this, "Frame9", QStringLiteral("Privacy"));
    chkPrivacy = Check(Frame9, "chkPrivacy", QStringLiteral("Autorizzazione al trattamento dei dati"), "PRIVF");
    cmbDtPriv = PickBox(Frame9, "cmbDtPriv", "PRIDT");
    txtPrivNote = new QPlainTextEdit(Frame9);
    txtPrivNote->setObjectName(QStringLiteral("txtPrivNote"));
    txtPrivNote->setProperty(modServices::DataFieldProperty, QStringLiteral("PRIVN"));
    {
        auto* v = new QVBoxLayout(Frame9);
        v->addWidget(chkPrivacy);
        auto* h = new QHBoxLayout;
        h->addWidget(new QLabel(QStringLiteral("autorizzato in data"), Frame9));
        h->addWidget(cmbDtPriv);
        h->addStretch();
        v->addLayout(h);
        v->addWidget(new QLabel(QStringLiteral("note sul trattamento dei dati:"), Frame9));
        v->addWidget(txtPrivNote);
    }

    cmdOk = Button(this, "cmdOk", QStringLiteral("Conferma"), app.imlBar16().Icon(QStringLiteral("OK")));
    cmdCancel = Button(this, "cmdCancel", QStringLiteral("Annulla"), app.imlBar16().Icon(QStringLiteral("Cancel")));
    cmdAdd = Button(this, "cmdAdd", QString(), app.imlBar24().Icon(QStringLiteral("+")));
    cmdDel = Button(this, "cmdDel", QString(), app.imlBar24().Icon(QStringLiteral("-")));
    cmdIban = Button(this, "cmdIban", QStringLiteral("IBAN"), QIcon(), QStringLiteral("Inserisci codice IBAN"));
    cmdSWIFT = Button(this, "cmdSWIFT", QStringLiteral("SWIFT"), QIcon(), QStringLiteral("Inserisci codice SWIFT"));

    auto* pages = new QVBoxLayout;
    // The eight pages are stacked in one layout. Hidden widgets take no room there, so the page
    // left visible by pShowFrame gets the whole area.
    for (QGroupBox* f : {Frame1, Frame2, Frame3, Frame4, Frame5, Frame7, Frame8, Frame9})
        pages->addWidget(f);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {cmdAdd, cmdDel, cmdIban, cmdSWIFT})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    pages->addLayout(buttons);
    auto* main = new QHBoxLayout(this);
    main->addWidget(ebcShow);
    main->addWidget(vLine);
    main->addLayout(pages, 1);
    resize(760, 560);

    // Slots that can throw run inside Guard, because an exception must not travel out through Qt's
    // signal handling. The place string tells the error report which handler failed.
    connect(cmdOk, &QPushButton::clicked, this, [this] { Guard(Place + QStringLiteral("cmdOk_Click"), [this] { cmdOk_Click(); }); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    // Not wrapped here: pAddAddr and pAddInt catch their own errors, and cmdAdd_Click puts the
    // Guard around pAddBank.
    connect(cmdAdd, &QPushButton::clicked, this, [this] { cmdAdd_Click(); });
    connect(cmdDel, &QPushButton::clicked, this, [this] { Guard(Place + QStringLiteral("cmdDel_Click"), [this] { cmdDel_Click(); }); });
    connect(cmdIban, &QPushButton::clicked, this, [this] { Guard(Place + QStringLiteral("cmdIban_Click"), [this] { cmdIban_Click(); }); });
    connect(cmdSWIFT, &QPushButton::clicked, this, [this] { Guard(Place + QStringLiteral("cmdSWIFT_Click"), [this] { cmdSWIFT_Click(); }); });
    connect(cmdValPrnt, &QPushButton::clicked, this, [this] { Guard(Place + QStringLiteral("cmdValPrnt_Click"), [this] { cmdValPrnt_Click(); }); });
    // Uses clicked, which setChecked does not emit, so ticking the box from code does not stamp
    // today's date. The same holds for chkVal below: code that sets these boxes has to set the
    // dependent controls' enabled state itself.
    connect(chkPrivacy, &QCheckBox::clicked, this, [this] { Guard(Place + QStringLiteral("chkPrivacy_Click"), [this] { chkPrivacy_Click(); }); });
    connect(chkVal, &QCheckBox::clicked, this, [this] { chkVal_Click(); });
    connect(ebcShow, &cExplorerBar::ItemClick, this, [this](cExplorerBar::Item* item) {
        if (item)
            ItemClick(item->Key());
    });
    // One handler serves the seven code boxes. The box is captured by value, since the loop
    // variable is gone when the signal comes, and its object name completes the place shown in an
    // error report.
    for (cPickCombo* c : {cmbTitle, cmbLand, cmbProv, cmbPaym, cmbPaymF, cmbTrapV, cmbTrapA})
        connect(c, &cPickCombo::dropDown, this,
                [this, c] { Guard(Place + c->objectName() + QStringLiteral("_DropDown"), [this, c] { Pick(c); }); });
    connect(cmbDtPriv, &cPickCombo::dropDown, this,
            [this] { Guard(Place + QStringLiteral("cmbDtPriv_DropDown"), [this] { cmbDtPriv_DropDown(); }); });
    // Qt's cell signals count rows from 0, the form's own methods from 1, hence the r + 1 here and
    // in the connections below.
    connect(grdAddr, &QTableWidget::cellDoubleClicked, this, [this](int r, int) {
        Guard(Place + QStringLiteral("pEditAddr"), [this, r] { pEditAddr(r + 1); });
    });
    connect(grdContact, &QTableWidget::cellDoubleClicked, this, [this](int r, int) {
        Guard(Place + QStringLiteral("pEditInt"), [this, r] { pEditInt(r + 1); });
    });
    // A double click on the account or CIN cell types into it; elsewhere it
    // opens the bank (or SWIFT) entry of the row.
    connect(grdBank, &QTableWidget::cellDoubleClicked, this, [this](int r, int c) {
        if (c + 1 != 4 && c + 1 != 5)
            Guard(Place + QStringLiteral("grdBank_DblClick"), [this, r] { grdBank_DblClick(r + 1); });
    });
    // Row and column are handed on unchanged, unlike the double clicks, so this signal has to
    // count from 1 as grdBank_BeforeEdit does.
    connect(grdBank, &cGrid::requestEdit, this, [this](int r, int c) { grdBank_BeforeEdit(r, c); });
    connect(grdVal, &QTableWidget::cellDoubleClicked, this, [this](int r, int) {
        Guard(Place + QStringLiteral("grdVal_DblClick"), [this, r] { grdVal_DblClick(r + 1); });
    });
    // Turns typed letters into capitals. textEdited is not emitted by setText, so the handler does
    // not call itself; the cursor is put back because setText moves it to the end, which would
    // disturb typing in the middle.
    connect(txtEdit, &QLineEdit::textEdited, this, [this](const QString& t) {
        const QString up = t.toUpper();
        if (up != t) {
            const int pos = txtEdit->cursorPosition();
            txtEdit->setText(up);
            txtEdit->setCursorPosition(pos);
        }
    });

    // No list page has been chosen yet, so m_listNoun is empty and the add and remove buttons
    // start hidden.
    pShowFrame(Frame1);
}

frmBParItem::~frmBParItem() = default;

// The catch takes everything, so the caller goes on as if the step had ended. A step that fails
// half way keeps what it had already changed.
void frmBParItem::Guard(const QString& place, const std::function<void()>& step)
{
    try {
        step();
    } catch (...) {
        modMessage::ReportCurrentError(place);
    }
}

// Closing from the title bar counts as a cancel. It is also why cmdOk_Click hides the form instead
// of closing it: close() would come through here and reset OK.
void frmBParItem::closeEvent(QCloseEvent* event)
{
    OK = false;
    event->accept();
}

bool frmBParItem::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtEdit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter keeps the typed text, Escape drops it. The key is swallowed by returning true;
        // otherwise Escape would go on to the QDialog and dismiss the whole form.
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
            grdBank_EndEdit(key != Qt::Key_Escape);
            return true;
        }
    }
    // Leaving the box by Tab or mouse keeps the text. The m_editRow test matters because
    // grdBank_EndEdit hides the box, which itself causes a focus loss; the row is 0 by then, so
    // the edit is not ended twice.
    if (watched == txtEdit && event->type() == QEvent::FocusOut && m_editRow > 0)
        grdBank_EndEdit(true);
    return QDialog::eventFilter(watched, event);
}

// ---- Master row ----------------------------------------------------------------

QString frmBParItem::Field(const char* column) const
{
    // Without a current row every column reads as an empty string. PartnerId then gives 0 and
    // IsCustomer false, so callers need no test of their own for reading.
    if (!rsMast || rsMast->Eof() || rsMast->Bof())
        return {};
    return modDBMain::NullToStr(rsMast->Value(QLatin1String(column)));
}

// Unlike Field it makes no test of its own: rsMast must exist and stand on a row. The value goes
// into the record at once, before the form is confirmed.
void frmBParItem::SetField(const char* column, const QVariant& value)
{
    rsMast->SetValue(QLatin1String(column), value);
}

qint32 frmBParItem::PartnerId() const
{
    return Field("BPSID").toInt();
}

bool frmBParItem::IsCustomer() const
{
    // Trimmed, so a blank-padded column value still matches. Any type other than "C", an empty one
    // included, is treated as a supplier by the side bar.
    return Field("BPTYP").trimmed() == QLatin1String("C");
}

// Reading has a side effect: a country that is empty or only blanks is replaced in the record by
// "IT ", with its padding blank, and that value is returned. An existing code comes back
// untrimmed.
QString frmBParItem::LandOrItaly()
{
    QString land = Field("LANID");
    if (land.trimmed().isEmpty()) {
        land = QStringLiteral("IT ");
        SetField("LANID", land);
    }
    return land;
}

// ---- Side bar and pages ----------------------------------------------------------

void frmBParItem::SetCmdBar()
{
    // The side bar depends on the partner type and on Mode, so both must be known when this runs.
    // The second half defines the grid columns.
    try {
        ebcShow->setUpdatesEnabled(false);
        ebcShow->Clear();
        auto add = [](cExplorerBar::Bar* bar, const char* key, const char* text, int icon, const QString& tip) {
            bar->AddItem(QLatin1String(key), QString::fromUtf8(text), icon)->SetToolTipText(tip);
        };
        // A customer gets the sales page and anyone else the purchase page. Both pages exist in
        // the form; the bar offers the one that fits.
        const bool customer = IsCustomer();
        cExplorerBar::Bar* show = ebcShow->AddBar(QStringLiteral("SHOW"), QStringLiteral("Visualizza"));
        show->SetToolTipText(QStringLiteral("Visualizzazione anagrafica "));
        add(show, "VIEW1", "Generale", 6, QStringLiteral("Dati generali"));
        if (customer)
            add(show, "VIEW2", "Vendite", 6, QStringLiteral("Dati Fiscali e vendite"));
        else
            add(show, "VIEW5", "Acquisti", 6, QStringLiteral("Dati fiscali e acqusti"));
        add(show, "VIEW3", "Indirizzi", 6,
            customer ? QStringLiteral("Indirizzi del cliente") : QStringLiteral("Indirizzi del fornitore"));
        add(show, "VIEW4", "Contatti", 6, QStringLiteral("contatti ed interlocutori"));
        add(show, "VIEW7", "Banche", 6, QStringLiteral("Gestione banche partner"));
        add(show, "VIEW8", "Note", 6, QStringLiteral("Note e memo per il business partner"));
        add(show, "VIEW9", "Privacy", 6, QStringLiteral("Informativa trattamento dati personali"));
        cExplorerBar::Bar* opt = ebcShow->AddBar(QStringLiteral("OPT"), QStringLiteral("Opzioni"));
        opt->SetToolTipText(QStringLiteral("Opzioni varie"));
        add(opt, "BPPRT", "Stampa scheda", 21, QStringLiteral("Stampa scheda clienti"));
        // Delete is offered for an existing partner opened for change, not while one is being
        // created or just viewed.
        if (Mode == EditMode)
            add(opt, "DEL", "Elimina", 6, QStringLiteral("Elimina Business Partner"));
        ebcShow->setUpdatesEnabled(true);

        // Rows take the preferred height of a text box, so the in-place box laid over a bank cell
        // has room for its text.
        const int rowHeight = txtBPName->sizeHint().height();
        struct Col
        {
            const char* key;
            const char* header;
            int width;
            bool shown;
        };
        auto columns = [rowHeight](cGrid* g, std::initializer_list<Col> cols) {
            g->SetRedraw(false);
            // Qt's own cell editor is switched off: changes come through the dialogs or txtEdit,
            // which also update m_rows. Text typed straight into a cell would never reach the
            // list.
            g->setEditTriggers(QAbstractItemView::NoEditTriggers);
            for (const Col& c : cols)
                g->AddColumn(QLatin1String(c.key), QString::fromUtf8(c.header), 0, c.width, c.shown);
            g->SetDefaultRowHeight(rowHeight);
            g->SetRedraw(true);
        };
        // The order of these 19 columns must match the cells array in ShowAddress, which writes by
        // position: City is fourth in both. A column added or moved here has to be added or moved
        // there too. Columns with shown = false still receive their values.
        columns(grdAddr, {{"State", "", 0, false},     {"RoleText", "Tipo", 70, true}, {"Name", "Nome", 150, true},
                          {"City", "Città", 150, true}, {"Addr", "Indirizzo", 150, false}, {"CAP", "", 0, false},
                          {"tel", "Tel.", 80, true},   {"fax", "", 0, false},  {"web", "", 0, false},
                          {"email", "", 0, false},     {"piva", "", 0, false}, {"codf", "", 0, false},
                          {"Role", "", 0, false},      {"Prov", "", 0, false}, {"NCiv", "", 0, false},
                          {"Title", "", 0, false},     {"ID", "", 0, false},   {"Land", "", 0, false},
                          {"Note", "", 0, false}});
        // The same pairing holds with the 13 cells of ShowContact.
        columns(grdContact, {{"State", "", 0, false},   {"Name", "Nome", 120, true}, {"Telp", "Tel.", 70, true},
                             {"Cell", "Cel.", 70, true}, {"Email", "Email", 100, true}, {"Note", "Note", 100, true},
                             {"FName", "", 0, false},   {"SName", "", 0, false}, {"Title", "", 0, false},
                             {"fax", "", 0, false},     {"office", "", 0, false}, {"ID", "", 0, false},
                             {"web", "", 0, false}});
        // Paired with the cells of ShowBank. The positions of CC and CIN, 4 and 5, are also
        // written as numbers in the double-click handler and in grdBank_BeforeEdit, so moving
        // either column means changing those tests.
        columns(grdBank, {{"State", "", 0, false},      {"ABI", "ABI", 50, true},      {"CAB", "CAB", 50, true},
                          {"CC", "Conto", 50, true},     {"CIN", "CIN", 50, true},      {"Bank", "Banca", 100, true},
                          {"Agency", "Agenzia", 100, true}, {"ID", "", 0, false},     {"IBAN", "IBAN/SWIFT", 100, true},
                          {"Tipo", "Tipo", 0, false}});
        // The hidden first column holds the document key that grdVal_DblClick reads by its number.
        columns(grdVal, {{"DOCID", "", 0, false}, {"Data", "Data", 70, true}, {"DDT", "N° DDT", 70, true},
                         {"Punti", "Punti", 70, true}, {"Note", "Note", 100, true}});
    } catch (...) {
        // Painting must be turned on again here as well, or a failure between the two calls would
        // leave the bar frozen.
        ebcShow->setUpdatesEnabled(true);
        modMessage::ReportCurrentError(QStringLiteral("SetCmdBar of Form frmNItemForms"));
    }
}

// Handles a side bar key: a page key switches the page, "DEL" and "BPPRT" start an action, and any
// other key does nothing. The constructor also calls it with "VIEW2" to bring the refused credit
// into view.
void frmBParItem::ItemClick(const QString& key)
{
    struct Page
    {
        const char* key;
        QGroupBox* frame;
        const char* list;
        const char* noun;
    };
    // Each page with its list key and noun. Empty strings mark a page without a list; "VIEW7", for
    // example, sets the key to "BANK", which sends cmdAdd_Click to pAddBank.
    const Page pages[] = {{"VIEW1", Frame1, "", ""},         {"VIEW2", Frame2, "", ""},
                          {"VIEW3", Frame3, "ADDR", " indirizzo"}, {"VIEW4", Frame4, "INTR", " contatto"},
                          {"VIEW5", Frame5, "", ""},         {"VIEW7", Frame7, "BANK", " banca"},
                          {"VIEW8", Frame8, "", ""},         {"VIEW9", Frame9, "", ""}};
    for (const Page& p : pages) {
        if (key == QLatin1String(p.key)) {
            // Set before pShowFrame, which reads m_listNoun to decide whether the add and remove
            // buttons appear.
            m_listKey = QLatin1String(p.list);
            m_listNoun = QLatin1String(p.noun);
            pShowFrame(p.frame);
            return;
        }
    }
    if (key == QLatin1String("DEL"))
        Delete();
    else if (key == QLatin1String("BPPRT"))
        pPrint();
}

// Makes exactly one page visible and fits the lower buttons to it. Whether the page has a list is
// taken from m_listNoun and not from the frame, so a direct call relies on the noun set last.
void frmBParItem::pShowFrame(QGroupBox* frame)
{
    try {
        for (QGroupBox* f : {Frame1, Frame2, Frame3, Frame4, Frame5, Frame7, Frame8, Frame9})
            f->setVisible(f == frame);
        m_shown = frame;
        cmdIban->setVisible(frame == Frame7);
        cmdSWIFT->setVisible(frame == Frame7);
        const bool list = !m_listNoun.isEmpty();
        if (list) {
            cmdAdd->setToolTip(QStringLiteral("Aggiungi ") + m_listNoun);
            cmdDel->setToolTip(QStringLiteral("Rimuovi ") + m_listNoun);
        }
        cmdAdd->setVisible(list);
        cmdDel->setVisible(list);
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("pShowFrame of Form frmNItemForm"));
    }
}

// ---- Confirm and cancel ----------------------------------------------------------

void frmBParItem::cmdOk_Click()
{
    // An account or CIN still open in the grid is written to its row first; otherwise validation
    // and saving would see the old value.
    if (m_editRow > 0)
        grdBank_EndEdit(true);
    // A number still typed in its box is saved too; one the box refuses stops the save.
    if (!modServices::EndFieldEdits(*this) || !m_bp.Validate(*this))
        return;
    OK = true;
    // Hidden, not closed, so that closeEvent does not turn OK back to false.
    hide();
}

// Nothing is rolled back here: m_rows and the record keep the changes made so far, and OK being
// false is what tells them apart from confirmed ones.
void frmBParItem::cmdCancel_Click()
{
    OK = false;
    hide();
}

void frmBParItem::cmdAdd_Click()
{
    // The key was set by ItemClick for the page on view. On pages without a list it is empty and
    // no branch applies.
    if (m_listKey == QLatin1String("ADDR"))
        pAddAddr();
    else if (m_listKey == QLatin1String("INTR"))
        pAddInt();
    else if (m_listKey == QLatin1String("BANK"))
        Guard(Place + QStringLiteral("pAddBank"), [this] { pAddBank(); });
}

void frmBParItem::cmdDel_Click()
{
    if (m_listKey == QLatin1String("ADDR"))
        pDelAddr();
    else if (m_listKey == QLatin1String("INTR"))
        pDelInt();
    else if (m_listKey == QLatin1String("BANK"))
        pDelBank();
}

// ---- Pickers, privacy, rating ------------------------------------------------------

void frmBParItem::Pick(cPickCombo* box)
{
    // def carries the code both ways: it goes in as the current code, so the picker can start from
    // it, and comes back with the chosen one. A cancelled pick returns false and leaves the column
    // alone.
    cBase& base = *m_app.Base();
    MatchDef def;
    // The picker call is written as the argument for ok, so it has finished before this body reads
    // def.sCode. def is captured by reference for that reason; a copy would hold the code from
    // before the pick.
    auto chosen = [this, &def](const char* column, bool ok) {
        if (ok)
            SetField(column, def.sCode);
    };
    if (box == cmbTitle) {
        def.sCode = Field("TITID").trimmed();
        def.sSubTitle = QStringLiteral("Seleziona intestazione");
        chosen("TITID", base.GetTitleCode(def, QString(), box));
    } else if (box == cmbLand) {
        // An empty country becomes Italy in the record as soon as the list is opened, even if
        // nothing is picked afterwards.
        def.sCode = LandOrItaly();
        chosen("LANID", base.GetLandCode(def, QString(), box));
    } else if (box == cmbProv) {
        // The regions offered depend on the country, so the country is settled first.
        const QString land = LandOrItaly();
        def.sCode = Field("REGID").trimmed();
        chosen("REGID", base.GetRegionCode(def, land, nullptr));
    } else if (box == cmbPaym || box == cmbPaymF) {
        def.sCode = Field("PAYID").trimmed();
        if (base.GetPaymentCode(def, box)) {
            SetField("PAYID", def.sCode);
            // The sales and purchase pages share the PAYID column, so the text is copied to the
            // other page's box; without that the two pages would show different terms for one
            // stored code.
            modServices::SetControlText(box == cmbPaym ? cmbPaymF : cmbPaym, box->currentText());
        }
    } else if (box == cmbTrapV || box == cmbTrapA) {
        def.sCode = Field("TYDID").trimmed();
        if (base.GetTRTypeCode(def, box)) {
            SetField("TYDID", def.sCode);
            // The same for the means of transport, where both boxes stand for TYDID.
            modServices::SetControlText(box == cmbTrapV ? cmbTrapA : cmbTrapV, box->currentText());
        }
    }
}

void frmBParItem::cmbDtPriv_DropDown()
{
    // An explicit request for the calendar fails with a message if there is none; the Guard around
    // the handler reports it. chkPrivacy_Click, which merely fills in a default, skips the date
    // quietly instead.
    if (!m_app.Cal())
        throw TorvikError(91, QStringLiteral("frmBParItem"), QStringLiteral("Il calendario non è disponibile"));
    QString date = cmbDtPriv->currentText();
    // The record takes the text the box shows after the choice, so the stored date and the visible
    // one agree.
    if (m_app.Cal()->GetSingleDate(date, cmbDtPriv))
        SetField("PRIDT", cmbDtPriv->currentText());
}

void frmBParItem::chkPrivacy_Click()
{
    const bool on = chkPrivacy->isChecked();
    cmbDtPriv->setEnabled(on);
    // Today is filled in when the box is empty, so a date already given survives unticking and
    // ticking again. Unticking disables the date box but does not clear it.
    if (on && cmbDtPriv->currentText().trimmed().isEmpty() && m_app.Cal()) {
        const QString today = m_app.Cal()->GetToday();
        modServices::SetControlText(cmbDtPriv, today);
        SetField("PRIDT", today);
    }
}

void frmBParItem::chkVal_Click()
{
    // Disabling the group disables its children too: the class box, the rating grid and the print
    // button.
    FreQual->setEnabled(chkVal->isChecked());
}

void frmBParItem::cmdValPrnt_Click()
{
    m_bp.GetValFor(PartnerId(), Mode);
}

void frmBParItem::grdVal_DblClick(int row)
{
    if (row < 1 || row > grdVal->Rows())
        return;
    // Column 1 is the hidden document key. The list is read again afterwards in EditMode, where
    // the rating opened may have changed; in the other modes it stays as it is.
    m_bp.ShowValFor(grdVal->CellText(row, 1), Mode == EditMode);
    if (Mode == EditMode)
        m_bp.RefreshValForList(*grdVal, PartnerId());
}

// ---- Rows --------------------------------------------------------------------------

void frmBParItem::Touch(QString& state)
{
    // An added row stays "I" however often it is edited, because it must still be inserted;
    // marking it "U" would ask for an update of a row that does not exist.
    if (state != StateI)
        state = StateU;
}

// Takes the rows of the partner and redraws the three lists. m_rows is the working copy that the
// dialogs change, while m_loaded keeps the rows as they came in. setRowCount(0) drops the lines
// but keeps the columns made by SetCmdBar.
void frmBParItem::SetRows(const PartnerRows& rows)
{
    m_rows = rows;
    m_loaded = rows;
    for (cGrid* g : {grdAddr, grdContact, grdBank})
        g->setRowCount(0);
    for (int i = 0; i < m_rows.addresses.size(); ++i) {
        grdAddr->AddRow();
        // The role's text is looked up when the row brings only the code. It is filled in m_rows,
        // not in m_loaded, so the two can differ in this field without any edit.
        if (m_rows.addresses[i].roleText.isEmpty())
            m_rows.addresses[i].roleText = m_bp.GetBPRoleText(m_rows.addresses[i].role);
        ShowAddress(i + 1);
    }
    for (int i = 0; i < m_rows.contacts.size(); ++i) {
        grdContact->AddRow();
        ShowContact(i + 1);
    }
    for (int i = 0; i < m_rows.banks.size(); ++i) {
        grdBank->AddRow();
        ShowBank(i + 1);
    }
}

// Writes one address into its grid line; the line must already exist. An id of 0, as on an added
// row, is shown as blank.
void frmBParItem::ShowAddress(int row)
{
    const BPAddressRow& a = m_rows.addresses[row - 1];
    const QString id = a.id > 0 ? QString::number(a.id) : QString();
    const QString cells[] = {a.state, a.roleText, a.name, a.city, a.addr, a.cap, a.tel, a.fax, a.web, a.email,
                             a.piva,  a.codf,     a.role, a.prov, a.nciv, a.title, id,  a.land, a.note};
    for (int c = 0; c < int(std::size(cells)); ++c)
        grdAddr->SetCellText(row, c + 1, cells[c]);
    // A deleted row is hidden but keeps its line, so grid numbers and list positions still agree
    // for the rows after it.
    grdAddr->SetRowVisible(row, a.state != StateD);
}

void frmBParItem::ShowContact(int row)
{
    // Works as ShowAddress does, with the cells in the order of the grdContact columns.
    const BPContactRow& p = m_rows.contacts[row - 1];
    const QString id = p.id > 0 ? QString::number(p.id) : QString();
    const QString cells[] = {p.state, p.name,  p.tel,   p.cell, p.email,  p.note, p.fname,
                             p.sname, p.title, p.fax,   p.office, id,     p.web};
    for (int c = 0; c < int(std::size(cells)); ++c)
        grdContact->SetCellText(row, c + 1, cells[c]);
    grdContact->SetRowVisible(row, p.state != StateD);
}

void frmBParItem::ShowBank(int row)
{
    const BPBankRow& b = m_rows.banks[row - 1];
    const QString id = b.id > 0 ? QString::number(b.id) : QString();
    // For a SWIFT row the iban cell holds the SWIFT code, which is why that column is headed
    // IBAN/SWIFT.
    const QString cells[] = {b.state, b.abi, b.cab, b.cc, b.cin, b.bank, b.agency, id, b.iban, b.type};
    for (int c = 0; c < int(std::size(cells)); ++c)
        grdBank->SetCellText(row, c + 1, cells[c]);
    grdBank->SetRowVisible(row, b.state != StateD);
}

// Copies the boxes back into the row. Role, title and country are read from the tags, which hold
// codes, and the province from its visible text, which is already the code. The id and the state
// are left to the caller, so an edited row keeps its identity.
void frmBParItem::AddressFromDialog(frmAddress& dlg, BPAddressRow& a) const
{
    a.roleText = dlg.cmbRole->currentText();
    a.name = dlg.txtAName->text();
    a.city = dlg.txtCity->text();
    a.addr = dlg.txtAddr->text();
    a.cap = dlg.cmbCap->text();
    a.tel = dlg.txtATel->text();
    a.fax = dlg.txtAFax->text();
    a.web = dlg.txtAWeb->text();
    a.email = dlg.txtAEmail->text();
    a.piva = dlg.txtAPiva->text();
    a.codf = dlg.txtACodFis->text();
    a.role = modServices::ControlTag(dlg.cmbRole);
    a.prov = dlg.cmbProv->currentText();
    a.nciv = dlg.txtNciv->text();
    a.title = modServices::ControlTag(dlg.cmbTitle);
    a.land = modServices::ControlTag(dlg.cmbLand);
    a.note = dlg.txtEText->toPlainText();
}

void frmBParItem::ContactFromDialog(frmAddress& dlg, BPContactRow& c) const
{
    // The display name is put together again from first name and surname at each OK, so it is
    // never edited on its own. The blank between them is added even when one part is empty.
    c.name = dlg.txtName->text() + QLatin1Char(' ') + dlg.txtSurName->text();
    c.tel = dlg.txtCTel->text();
    c.cell = dlg.txtMobile->text();
    c.email = dlg.txtCEmail->text();
    c.note = dlg.txtEText->toPlainText();
    c.fname = dlg.txtName->text();
    c.sname = dlg.txtSurName->text();
    c.title = modServices::ControlTag(dlg.cmbCTitle);
    c.fax = dlg.txtCFax->text();
    c.office = dlg.txtOffice->text();
    c.web = dlg.txtCWeb->text();
}

// The reverse of AddressFromDialog: a field added to one belongs in the other, or an edit would
// lose it. It uses the app passed in and no member of the form.
void frmBParItem::FillAddressDialog(cApplication& app, frmAddress& dlg, const BPAddressRow& a)
{
    cBase& base = *app.Base();
    modServices::SetControlText(dlg.cmbRole, a.roleText);
    modServices::SetControlTag(dlg.cmbRole, a.role);
    dlg.txtAName->setText(a.name);
    dlg.txtCity->setText(a.city);
    dlg.txtAddr->setText(a.addr);
    dlg.cmbCap->setText(a.cap);
    dlg.txtATel->setText(a.tel);
    dlg.txtAFax->setText(a.fax);
    dlg.txtAWeb->setText(a.web);
    dlg.txtAEmail->setText(a.email);
    dlg.txtAPiva->setText(a.piva);
    dlg.txtACodFis->setText(a.codf);
    modServices::SetControlText(dlg.cmbProv, a.prov);
    dlg.txtNciv->setText(a.nciv);
    modServices::SetControlTag(dlg.cmbTitle, a.title);
    // The row stores just the code for title and country, so their texts are looked up here,
    // whereas the role brings its text along in roleText.
    modServices::SetControlText(dlg.cmbTitle, base.GetTitleText(a.title));
    modServices::SetControlTag(dlg.cmbLand, a.land);
    modServices::SetControlText(dlg.cmbLand, base.GetLandText(a.land));
    dlg.txtEText->setPlainText(a.note);
}

// The joined name is not loaded, since the dialog has no box for it; ContactFromDialog rebuilds it
// from the two parts.
void frmBParItem::FillContactDialog(cApplication& app, frmAddress& dlg, const BPContactRow& c)
{
    dlg.txtCTel->setText(c.tel);
    dlg.txtMobile->setText(c.cell);
    dlg.txtCEmail->setText(c.email);
    dlg.txtEText->setPlainText(c.note);
    dlg.txtName->setText(c.fname);
    dlg.txtSurName->setText(c.sname);
    modServices::SetControlTag(dlg.cmbCTitle, c.title);
    modServices::SetControlText(dlg.cmbCTitle, app.Base()->GetTitleText(c.title));
    dlg.txtCFax->setText(c.fax);
    dlg.txtOffice->setText(c.office);
    dlg.txtCWeb->setText(c.web);
}

void frmBParItem::pAddAddr()
{
    try {
        frmAddress dlg(m_app, this);
        dlg.setWindowTitle(QStringLiteral("Nuovo indirizzo partner"));
        dlg.SetRole(QStringLiteral("A"));
        // Both tag and text are set: the tag is what AddressFromDialog reads back, the text is
        // what the user sees.
        modServices::SetControlTag(dlg.cmbLand, QStringLiteral("IT"));
        modServices::SetControlText(dlg.cmbLand, m_app.Base()->GetLandText(QStringLiteral("IT")));
        modModal::ShowModal(dlg);
        if (!dlg.OK)
            return;
        // The row is created after OK, so a cancelled dialog leaves neither a list entry nor an
        // empty grid line.
        BPAddressRow a;
        a.state = StateI;
        AddressFromDialog(dlg, a);
        m_rows.addresses.append(a);
        grdAddr->AddRow();
        // List and grid have each just grown by one at the end, so the grid's row count is also
        // the number of the new address.
        ShowAddress(grdAddr->Rows());
    } catch (...) {
        modMessage::ReportCurrentError(Place + QStringLiteral("pAddAddr"));
    }
}

void frmBParItem::pEditAddr(int row)
{
    if (row < 1 || row > m_rows.addresses.size())
        return;
    // A reference into the list: the row changes in place, and not before the dialog has been
    // confirmed.
    BPAddressRow& a = m_rows.addresses[row - 1];
    frmAddress dlg(m_app, this);
    dlg.setWindowTitle(QStringLiteral("Modifica indirizzo "));
    dlg.SetRole(QStringLiteral("A"));
    FillAddressDialog(m_app, dlg, a);
    // Shown, not changed, in view mode.
    if (Mode == ViewMode)
        dlg.SetViewOnly();
    modModal::ShowModal(dlg);
    // View mode ends here even with OK set, so a row that was merely looked at is never marked as
    // changed.
    if (!dlg.OK || Mode == ViewMode)
        return;
    // The row counts as changed after any OK; old and new values are not compared.
    Touch(a.state);
    AddressFromDialog(dlg, a);
    ShowAddress(row);
}

void frmBParItem::pDelAddr()
{
    // The row type is named explicitly because it cannot be deduced from a lambda passed as
    // std::function. The second function redraws the line, which also hides it once its state is
    // "D".
    DeleteSelected<BPAddressRow>(
        *grdAddr, m_rows.addresses,
        [](const BPAddressRow& a) { return QStringLiteral("Eliminare l'indirizzo partner di ") + a.name + u'?'; },
        [this](int r) { ShowAddress(r); });
}

void frmBParItem::pAddInt()
{
    try {
        frmAddress dlg(m_app, this);
        dlg.setWindowTitle(QStringLiteral("Nuovo Interlocutore"));
        // Any kind other than "A" makes the dialog a contact entry; "C" is the one used here and
        // in pEditInt.
        dlg.SetRole(QStringLiteral("C"));
        modModal::ShowModal(dlg);
        if (!dlg.OK)
            return;
        BPContactRow c;
        c.state = StateI;
        ContactFromDialog(dlg, c);
        m_rows.contacts.append(c);
        grdContact->AddRow();
        ShowContact(grdContact->Rows());
    } catch (...) {
        modMessage::ReportCurrentError(Place + QStringLiteral("pAddInt"));
    }
}

void frmBParItem::pEditInt(int row)
{
    if (row < 1 || row > m_rows.contacts.size())
        return;
    // The same course as pEditAddr: fill the dialog, lock it in view mode, and write back after
    // OK.
    BPContactRow& c = m_rows.contacts[row - 1];
    frmAddress dlg(m_app, this);
    dlg.setWindowTitle(QStringLiteral("Modifica interlocutore "));
    dlg.SetRole(QStringLiteral("C"));
    FillContactDialog(m_app, dlg, c);
    if (Mode == ViewMode)
        dlg.SetViewOnly();
    modModal::ShowModal(dlg);
    if (!dlg.OK || Mode == ViewMode)
        return;
    Touch(c.state);
    ContactFromDialog(dlg, c);
    ShowContact(row);
}

void frmBParItem::pDelInt()
{
    DeleteSelected<BPContactRow>(
        *grdContact, m_rows.contacts,
        [](const BPContactRow& c) { return QStringLiteral("Eliminare l'interlocutore ") + c.name + u'?'; },
        [this](int r) { ShowContact(r); });
}

// ---- Banks ---------------------------------------------------------------------------

void frmBParItem::pAddBank()
{
    BankRecord bank;
    // False means nothing was chosen, and no row is added.
    if (!m_app.Base()->EditBank(bank))
        return;
    BPBankRow b;
    b.state = StateI;
    b.abi = bank.abiCode;
    b.cab = bank.cabCode;
    b.bank = bank.abiText;
    b.agency = bank.cabText;
    // This "I" is the row type, not a state: it marks an ordinary bank row with an IBAN, the type
    // cmdIban_Click asks for, as opposed to "S" for SWIFT. Account, CIN and IBAN stay empty until
    // typed or entered there.
    b.type = StateI;
    m_rows.banks.append(b);
    grdBank->AddRow();
    ShowBank(grdBank->Rows());
}

void frmBParItem::pDelBank()
{
    // An open cell edit is dropped first. m_editRow is a plain row number, and removing a line
    // would leave it pointing at another bank.
    if (m_editRow > 0)
        grdBank_EndEdit(false);
    DeleteSelected<BPBankRow>(
        *grdBank, m_rows.banks, [](const BPBankRow&) { return QStringLiteral("Eliminare la banca selezionata?"); },
        [this](int r) { ShowBank(r); });
}

void frmBParItem::grdBank_DblClick(int row)
{
    if (row < 1 || row > m_rows.banks.size())
        return;
    BPBankRow& b = m_rows.banks[row - 1];
    if (b.type == QLatin1String("S")) {
        // cmdSWIFT_Click works on the selected row, so the row clicked is selected before the
        // call.
        grdBank->SetSelectedRow(row);
        cmdSWIFT_Click();
        return;
    }
    // Filled by position: ABI code, its text, CAB code, its text. The bank name is therefore
    // second and the agency last, which differs from the order in BPBankRow.
    BankRecord bank{b.abi, b.bank, b.cab, b.agency};
    // In view mode the entry still opens, but its result is not taken over.
    if (!m_app.Base()->EditBank(bank) || Mode == ViewMode)
        return;
    Touch(b.state);
    b.abi = bank.abiCode;
    b.cab = bank.cabCode;
    b.bank = bank.abiText;
    b.agency = bank.cabText;
    ShowBank(row);
}

// Opens txtEdit over the account or CIN cell. Returns false, leaving everything as it was, for
// other columns, rows outside the list and view mode.
bool frmBParItem::grdBank_BeforeEdit(int row, int col)
{
    if ((col != 4 && col != 5) || row < 1 || row > m_rows.banks.size() || Mode == ViewMode)
        return false;
    // One box serves the whole grid, so an edit still open in another cell is saved before the box
    // moves.
    if (m_editRow > 0)
        grdBank_EndEdit(true);
    m_editRow = row;
    m_editCol = col;
    const QString start = grdBank->CellText(row, col);
    txtEdit->setMaxLength(col == 4 ? 14 : 1);
    txtEdit->setText(start);
    // The starting text is kept on the box, so grdBank_EndEdit can tell a real change from an edit
    // that left the cell as it was.
    txtEdit->setProperty(modServices::TagProperty, start);
    txtEdit->selectAll();
    txtEdit->setFont(grdBank->font());
    const QRect cell = grdBank->CellBoundary(row, col);
    // The cell's position is relative to the grid's viewport, but the box is a child of Frame7, so
    // the point is converted. The box is then inset by one pixel on each side: a cell 50 wide
    // starting at 100 gets a box 48 wide starting at 101.
    const QPoint origin = grdBank->viewport()->mapTo(Frame7, cell.topLeft());
    txtEdit->setGeometry(origin.x() + 1, origin.y(), cell.width() - 2, cell.height());
    txtEdit->show();
    // The box and the grid are siblings, so it must be raised to lie above the grid.
    txtEdit->raise();
    txtEdit->setFocus();
    return true;
}

void frmBParItem::grdBank_EndEdit(bool commit)
{
    const int row = m_editRow;
    const int col = m_editCol;
    // Cleared before the box is hidden: hiding it makes it lose the focus, and eventFilter would
    // otherwise end the same edit again and save text that Escape had dropped.
    m_editRow = 0;
    txtEdit->hide();
    if (!commit || row < 1 || row > m_rows.banks.size())
        return;
    const QString text = txtEdit->text();
    // An empty box counts as no change, so clearing the text leaves the old account or CIN in
    // place. Unchanged text also leaves the row's state alone.
    if (text.isEmpty() || text == txtEdit->property(modServices::TagProperty).toString())
        return;
    BPBankRow& b = m_rows.banks[row - 1];
    (col == 4 ? b.cc : b.cin) = text;
    Touch(b.state);
    ShowBank(row);
}

void frmBParItem::cmdIban_Click()
{
    const int row = grdBank->SelectedRow();
    if (row <= 0 || row > m_rows.banks.size())
        return;
    BPBankRow& b = m_rows.banks[row - 1];
    // SWIFT rows keep their code in the same iban field, so taking one apart as an IBAN would give
    // meaningless parts.
    if (b.type != QLatin1String("I")) {
        modMessage::MsgBox(QStringLiteral("La riga selezionata non è relativa ad un codice IBAN!"),
                           modMessage::Exclamation);
        return;
    }
    if (b.abi.isEmpty() || b.cab.isEmpty()) {
        modMessage::MsgBox(QStringLiteral("Selezionare prima codice ABI e CAB della banca"));
        return;
    }
    frmIBAN dlg(this);
    // A stored IBAN supplies the country (characters 1-2), the check digits (3-4) and the CIN (5):
    // one starting "IT60X" gives "IT", "60" and "X". Without one, the CIN typed in the grid is
    // used. Bank, branch and account come from the row in either case.
    if (!b.iban.isEmpty()) {
        dlg.txtLAND->setText(b.iban.mid(0, 2));
        dlg.txtCD->setText(b.iban.mid(2, 2));
        dlg.txtCIN->setText(b.iban.mid(4, 1));
    } else {
        dlg.txtCIN->setText(b.cin);
    }
    dlg.txtABI->setText(Five(b.abi));
    dlg.txtCAB->setText(Five(b.cab));
    dlg.txtCCN->setText(Account12(b.cc));
    modModal::ShowModal(dlg);
    if (!dlg.OK || Mode == ViewMode)
        return;
    // CIN and account are copied back along with the IBAN so that their columns agree with it; the
    // account is padded again in case it was retyped shorter. ABI and CAB are not read back.
    b.iban = dlg.Iban();
    b.cin = dlg.txtCIN->text();
    b.cc = Account12(dlg.txtCCN->text());
    Touch(b.state);
    ShowBank(row);
}

void frmBParItem::cmdSWIFT_Click()
{
    int row = grdBank->SelectedRow();
    QString newState = StateI;
    QString code;
    // With a row selected, that row is edited and must be a SWIFT row. With none selected a new
    // one is added, so entering a further SWIFT code starts from no selection.
    if (row > 0 && row <= m_rows.banks.size()) {
        const BPBankRow& b = m_rows.banks[row - 1];
        if (b.type != QLatin1String("S")) {
            modMessage::MsgBox(QStringLiteral("La riga selezionata non è un codice SWIFT"), modMessage::Exclamation);
            return;
        }
        code = b.iban;
        // The same rule as Touch: a row not yet stored remains an insert. It is worked out now but
        // applied after OK, so cancelling leaves the state alone.
        newState = b.state == StateI ? StateI : StateU;
    } else {
        if (Mode == ViewMode)
            return;
        // The row to fill; left empty, and so not saved, when cancelled.
        BPBankRow empty;
        // With no type the line is neither an IBAN nor a SWIFT row until the dialog is confirmed
        // and "S" is set below.
        empty.type.clear();
        m_rows.banks.append(empty);
        row = grdBank->AddRow();
        ShowBank(row);
    }
    frmSWIFT dlg(this);
    dlg.SetCode(code);
    modModal::ShowModal(dlg);
    if (!dlg.OK || Mode == ViewMode)
        return;
    // Fetched by number again, since the append above may have moved the list's storage.
    BPBankRow& b = m_rows.banks[row - 1];
    b.state = newState;
    // A SWIFT row has no ABI, CAB, account or CIN, so fixed words fill the visible columns and the
    // account and CIN are emptied. The code itself goes into iban, and type "S" is what later
    // sends a double click back here.
    b.abi = b.cab = QStringLiteral("SWIFT");
    b.cc.clear();
    b.cin.clear();
    b.bank = b.agency = QStringLiteral("Codice SWIFT");
    b.iban = dlg.Code();
    b.type = QStringLiteral("S");
    ShowBank(row);
}

// ---- Delete and print ---------------------------------------------------------------

void frmBParItem::Delete()
{
    // Works on the database at once, not at the confirm. A non-empty answer from the store is the
    // reason for refusing, shown to the user, and the form then stays open.
    try {
        if (modMessage::MsgBox(QStringLiteral("Eliminare il business partner corrente?"),
                               modMessage::YesNo | modMessage::Question, modMessage::UserTitle) != modMessage::Yes)
            return;
        cPartnerStore store(*m_app.DB());
        const QString refusal = store.Delete(PartnerId());
        if (!refusal.isEmpty()) {
            modMessage::MsgBox(refusal + QStringLiteral("\r\nImpossibile proseguire con l'eliminazione."),
                               modMessage::Exclamation, modMessage::UserTitle);
            return;
        }
        // OK is false because the partner no longer exists and there is nothing left to save.
        OK = false;
        hide();
    } catch (...) {
        modMessage::ReportCurrentError(Place + QStringLiteral("Delete"));
    }
}

void frmBParItem::pPrint()
{
    try {
        // Without a current partner the command does nothing and shows no message.
        if (!rsMast || rsMast->Eof() || rsMast->Bof())
            return;
        m_bp.PrintSheet(*this);
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Form frmProdSimu->pPrint"));
    }
}
