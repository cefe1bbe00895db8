/*
 * Lets the user pick a bank and one of its branches, and create or rename either in the register.
 * Fill loads the boxes, the window runs, and Record gives back codes and names. Each code box has
 * a number rule that pads or refuses its text, and a flag, bABI or bCAB, telling whether the code
 * is known; typing drops the flag, a lookup or a pick sets it, and Conferma needs both. Lookups go
 * through cBase, while writes go through a cBankRegister built for each command inside Guarded,
 * which turns errors into messages.
 */
#include "windows/frmBanK.h"

#include "DataError.h"
#include "TorvikError.h"
#include "cApplication.h"
#include "cBankRegister.h"
#include "cBase.h"
#include "cImageList.h"
#include "controls/CTexNum.h"
#include "modControls.h"
#include "modMessage.h"
#include "modModal.h"
#include "services/modServices.h"
#include "modBankCodes.h"
#include "windows/frmABICAB.h"
#include "windows/modBaseWindows.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace modBaseWindows;

namespace {

void Warn(const QString& text)
{
    UserBox(text, modMessage::Exclamation);
}

// Bank and branch codes have five digits.
constexpr int CodeDigits = 5;

// The number rule of a code box: a text that is not its digits is shown as
// it stands when the box is entered, where a number box shows its plain
// number ("1.234" as 1234, which would then be taken as the code 01234).
class CodeNum : public CTexNum
{
public:
    using CTexNum::CTexNum;

protected:
    // On entry "1.234" is not all digits, so the event skips CTexNum's handling and the text stays
    // as typed; "1234" or an empty box goes the usual way.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == TextBox() && event->type() == QEvent::FocusIn) {
            const QString text = TextBox()->text().trimmed();
            // The text's own size is passed as the limit, so only the kind of character counts
            // here. A run of twenty digits passes this test; the five-digit limit is kept by
            // CodeHolds and CodeLeft.
            if (!text.isEmpty() && !modBankCodes::IsDigits(text, int(text.size())))
                return QObject::eventFilter(watched, event);
        }
        return CTexNum::eventFilter(watched, event);
    }
};
// The code a box last refused, said once when the box is left.
const char* const RefusedCode = "refusedCode";

QPushButton* Square(QWidget* parent, const char* name, const char* icon, const QString& tip)
{
    QPushButton* b = Button(parent, name, QString(), Icon16(QLatin1String(icon)), tip);
    b->setFixedSize(26, 26);
    return b;
}

} // namespace

// Asks the application for the connection at each use, since the window is kept between calls. It
// throws when there is none; the commands call it inside Guarded, so the user sees a report and
// the window stays open.
clsDB& frmBanK::Db() const
{
    clsDB* db = m_app.DB();
    if (!db)
        throw TorvikError(91, QStringLiteral("frmBanK"), QStringLiteral("Connessione al database non impostata"));
    return *db;
}

frmBanK::frmBanK(cBase& base, cApplication& app, QWidget* owner)
    : QDialog(owner)
    , m_base(base)
    , m_app(app)
{
    setObjectName(QStringLiteral("frmBanK"));
    setWindowTitle(QStringLiteral("Gestione banche"));

    Pic = new QLabel(this);
    Pic->setObjectName(QStringLiteral("Pic"));
    Pic->setPixmap(app.imlBar32().Icon(QStringLiteral("DB")).pixmap(32, 32));
    Label1 = Label(this, "Label1", QStringLiteral("Gestione dati bancari"));
    QWidget* hLine1 = modControls::NewSeparator(this, "hLine1");

    freABI = new QGroupBox(QStringLiteral("Dati Agenzia"), this);
    freABI->setObjectName(QStringLiteral("freABI"));
    txtABI = Edit(freABI, "txtABI", 5);
    txtABI->setAlignment(Qt::AlignCenter);
    cmdABI = Square(freABI, "cmdABI", "SRC", QStringLiteral("Cerca codice ABI"));
    cmdABIM = Square(freABI, "cmdABIM", "EDIT", QStringLiteral("Modifica codice ABI"));
    cmdABIN = Square(freABI, "cmdABIN", "ADDDOC", QStringLiteral("Crea nuovo codice ABI"));
    lblABI = Label(freABI, "lblABI", QStringLiteral("Descrizione Agenzia"));

    freCAB = new QGroupBox(QStringLiteral("Dati Filiale"), this);
    freCAB->setObjectName(QStringLiteral("freCAB"));
    txtCAB = Edit(freCAB, "txtCAB", 5);
    txtCAB->setAlignment(Qt::AlignCenter);
    cmdCAB = Square(freCAB, "cmdCAB", "SRC", QStringLiteral("Cerca Codice CAB"));
    cmdCABM = Square(freCAB, "cmdCABM", "EDIT", QStringLiteral("Modifica codice CAB"));
    cmdCABN = Square(freCAB, "cmdCABN", "ADDDOC", QStringLiteral("Crea nuovo codice CAB"));
    lblCAB = Label(freCAB, "lblCAB", QStringLiteral("Descrizione Filiale"));

    cmdOk = Button(this, "cmdOk", QStringLiteral("Conferma"), Icon16(QStringLiteral("OK")));
    cmdCancel = Button(this, "cmdCancel", QStringLiteral("Annulla"), Icon16(QStringLiteral("Cancel")));

    // Both groups share this grid: caption, code box and three buttons fill columns 0 to 4 of the
    // first row, and column 5 takes the spare width. The name below spans columns 1 to 5, so a
    // long one has room.
    const auto frame = [this](QGroupBox* box, const char* caption, QLineEdit* code, QPushButton* a, QPushButton* b,
                              QPushButton* c, QLabel* name) {
        auto* g = new QGridLayout(box);
        g->addWidget(new QLabel(QString::fromUtf8(caption), box), 0, 0);
        code->setFixedWidth(70);
        g->addWidget(code, 0, 1);
        g->addWidget(a, 0, 2);
        g->addWidget(b, 0, 3);
        g->addWidget(c, 0, 4);
        g->setColumnStretch(5, 1);
        g->addWidget(name, 1, 1, 1, 5);
        Q_UNUSED(this);
    };
    frame(freABI, "Codice ABI:", txtABI, cmdABI, cmdABIM, cmdABIN, lblABI);
    frame(freCAB, "Codice CAB:", txtCAB, cmdCAB, cmdCABM, cmdCABN, lblCAB);

    auto* head = new QHBoxLayout;
    head->addWidget(Pic);
    head->addWidget(Label1, 1);
    QHBoxLayout* buttons = OkCancelRow(cmdOk, cmdCancel);
    auto* v = new QVBoxLayout(this);
    v->addLayout(head);
    v->addWidget(hLine1);
    v->addWidget(freABI);
    v->addWidget(freCAB);
    v->addLayout(buttons);
    resize(430, 300);

    // Both codes have five digits: 123 becomes 00123 when the box is left. A
    // text of other characters is no code: a pasted "-1" was stored as the
    // bank "-0000", twenty nines were cut to "99999", and thousands points
    // would be padded away; it stays in its box, refused by the box's name.
    m_abiNum = new CodeNum(this);
    m_abiNum->Caption = QStringLiteral("Codice ABI");
    m_abiNum->SetTextBox(txtABI);
    m_cabNum = new CodeNum(this);
    m_cabNum->Caption = QStringLiteral("Codice CAB");
    m_cabNum->SetTextBox(txtCAB);
    // Leaving a box only pads or refuses its text. The register is read on Enter, so a typed code
    // that was merely left stays unknown and Conferma does not accept it yet.
    connect(m_abiNum, &CTexNum::AfterLeave, this, [this] { CodeLeft(*txtABI); });
    connect(m_cabNum, &CTexNum::AfterLeave, this, [this] { CodeLeft(*txtCAB); });
    connect(m_abiNum, &CTexNum::EnterPressed, this, &frmBanK::txtABI_Enter);
    connect(m_cabNum, &CTexNum::EnterPressed, this, &frmBanK::txtCAB_Enter);

    // A typed code is unknown until it is looked up or picked; another bank
    // drops the branch, which belonged to the previous one.
    connect(txtABI, &QLineEdit::textEdited, this, [this] {
        // textEdited comes from the user's typing and not from setText, so Fill, a pick and the
        // padding in CodeLeft leave the flags and the branch alone. Code that changes a box with
        // setText must therefore set the flags itself.
        bABI = false;
        ClearBranch();
    });
    connect(txtCAB, &QLineEdit::textEdited, this, [this] { bCAB = false; });

    connect(cmdABI, &QPushButton::clicked, this, &frmBanK::cmdABI_Click);
    connect(cmdCAB, &QPushButton::clicked, this, &frmBanK::cmdCAB_Click);
    connect(cmdABIM, &QPushButton::clicked, this, &frmBanK::cmdABIM_Click);
    connect(cmdABIN, &QPushButton::clicked, this, &frmBanK::cmdABIN_Click);
    connect(cmdCABM, &QPushButton::clicked, this, &frmBanK::cmdCABM_Click);
    connect(cmdCABN, &QPushButton::clicked, this, &frmBanK::cmdCABN_Click);
    connect(cmdOk, &QPushButton::clicked, this, &frmBanK::cmdOk_Click);
    CancelCloses(this, OK, cmdCancel);
}

// Codes given by the caller count as known without a lookup; an empty one does not. OK must be
// reset because the same window is used again and would still hold the last answer.
void frmBanK::Fill(const BankRecord& bank)
{
    txtABI->setText(bank.abiCode);
    txtCAB->setText(bank.cabCode);
    lblABI->setText(bank.abiText);
    lblCAB->setText(bank.cabText);
    bABI = !bank.abiCode.isEmpty();
    bCAB = !bank.cabCode.isEmpty();
    OK = false;
    // Forgets the refusals of the previous use, so the same wrong text is reported again in the
    // new one.
    for (QLineEdit* box : {txtABI, txtCAB})
        box->setProperty(RefusedCode, QVariant());
}

// The values are placed by position, so their order must follow the members of BankRecord: a swap
// would compile, as all four are strings.
BankRecord frmBanK::Record() const
{
    return BankRecord{txtABI->text(), lblABI->text(), txtCAB->text(), lblCAB->text()};
}

// The window is reused, so the focus is put back on the bank code at each showing and not just
// once in the constructor.
void frmBanK::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    txtABI->setFocus();
}

void frmBanK::ClearBranch()
{
    txtCAB->clear();
    lblCAB->clear();
    // clear() does not raise textEdited, so the flag has to be dropped by hand.
    bCAB = false;
}

// Checks in two stages: first the box's number rule, then one to five digits. An empty box passes,
// so callers that need a code test for that themselves or rely on the flags. Commands pass again
// as true and always get the message; the check after leaving a box passes false and stays silent
// for a text already refused.
bool frmBanK::CodeHolds(QLineEdit& box, bool again)
{
    CTexNum* rule = CTexNum::Of(&box);
    if (rule && !rule->Holds()) {
        if (again)
            rule->Refuse(true);
        return false;
    }
    const QString text = box.text().trimmed();
    if (text.isEmpty() || modBankCodes::IsDigits(text, CodeDigits))
        return true;
    // The refused text is kept on the box itself. With again false, "12a" is reported once, and a
    // different wrong text such as "12b" is reported anew.
    if (again || box.property(RefusedCode).toString() != text) {
        box.setProperty(RefusedCode, text);
        Warn(QStringLiteral("Il valore '%1' non è valido per il campo '%2': indicare un codice di sole cifre, non più di %3.")
                 .arg(text, rule ? rule->FieldName() : QString())
                 .arg(CodeDigits));
        // Back in the box, to be corrected.
        QTimer::singleShot(0, &box, [at = QPointer<QLineEdit>(&box)] {
            // This runs from the event loop after the message box has closed; by then the window
            // may be hidden, and focus must not be pulled to it.
            if (at && at->isVisible()) {
                at->setFocus(Qt::OtherFocusReason);
                at->selectAll();
            }
        });
    }
    return false;
}

void frmBanK::CodeLeft(QLineEdit& box)
{
    const QString text = box.text().trimmed();
    // An empty text is not digits either and takes this path, but CodeHolds then lets it pass
    // without a message.
    if (!modBankCodes::IsDigits(text, CodeDigits)) {
        // Said once the click that left the box has done its work: a command
        // clicked says it itself, once.
        QTimer::singleShot(0, this, [this, at = QPointer<QLineEdit>(&box)] {
            if (at && at->isVisible() && !at->hasFocus())
                (void)CodeHolds(*at, false);
        });
        return;
    }
    // A good code ends the earlier refusal: after "12a" and then "123", typing "12a" again brings
    // the message back.
    box.setProperty(RefusedCode, QVariant());
    box.setText(modBankCodes::PadNumeric(text, CodeDigits));
}

void frmBanK::txtABI_Enter()
{
    if (txtABI->text().isEmpty() || !CodeHolds(*txtABI, true))
        return;
    const QString name = m_base.GetABIText(txtABI->text(), lblABI);
    // An empty name means the code is not in the register. The flag then goes false, and the focus
    // moves on to the branch only for a known bank.
    bABI = !name.isEmpty();
    if (bABI)
        txtCAB->setFocus();
}

void frmBanK::txtCAB_Enter()
{
    // The chain stops at the first refusal, so at most one message appears, and the box where
    // Enter was pressed is judged first. A branch is looked up under its bank, which is why both
    // codes are needed.
    if (txtABI->text().isEmpty() || txtCAB->text().isEmpty() || !CodeHolds(*txtCAB, true) || !CodeHolds(*txtABI, true))
        return;
    bCAB = !m_base.GetCABText(txtABI->text(), txtCAB->text(), lblCAB).isEmpty();
}

void frmBanK::cmdABI_Click()
{
    MatchDef def;
    def.sCode = txtABI->text();
    if (!m_base.GetABICode(def, lblABI))
        return;
    // Compared before the box is overwritten, since afterwards the two would always be equal.
    // Picking the bank already shown keeps its branch, while another one drops it.
    if (def.sCode != txtABI->text())
        ClearBranch();
    txtABI->setText(def.sCode);
    bABI = true;
}

void frmBanK::cmdCAB_Click()
{
    if (txtABI->text().isEmpty())
        return;
    MatchDef def;
    def.sCode = txtCAB->text();
    // The search is limited to the bank in the first box. When it returns false, the code and its
    // flag stay as they were.
    if (!m_base.GetCABCode(def, txtABI->text(), lblCAB))
        return;
    txtCAB->setText(def.sCode);
    bCAB = true;
}

// Runs f and lets no exception out, so a failed write leaves the window open with its contents. A
// duplicate key becomes a plain warning naming code; any other error is reported with the
// command's name. The callers pass the code being written, so the branch commands give the CAB and
// not the ABI.
template <class F>
void frmBanK::Guarded(const char* command, const QString& code, F&& f)
{
    try {
        f();
    } catch (const TorvikError& e) {
        if (e.Number() == DataError::DuplicateKey)
            Warn(QStringLiteral("Attenzione il codice '") + code + QStringLiteral("' è già presente in elenco"));
        else
            modMessage::ReportError(QLatin1String(command) + QStringLiteral(" of Form frmBanK"), e);
    } catch (...) {
        modMessage::ReportCurrentError(QLatin1String(command) + QStringLiteral(" of Form frmBanK"));
    }
}

void frmBanK::cmdABIM_Click()
{
    const QString code = txtABI->text();
    if (code.isEmpty()) {
        Warn(QStringLiteral("Digitare o selezionare il codice ABI"));
        return;
    }
    if (!CodeHolds(*txtABI, true))
        return;
    Guarded("cmdABIM_Click", code, [&] {
        // The name is read again from the register, not taken from the label, which may belong to
        // an earlier code. An unknown code ends here, before the dialog opens.
        const QString name = m_base.GetABIText(code);
        if (name.isEmpty()) {
            Warn(QStringLiteral("Attenzione il codice '") + code + QStringLiteral("' non risulta in elenco"));
            return;
        }
        frmABICAB dlg(this);
        dlg.txtCode->setText(code);
        dlg.txtDesc->setText(name);
        modModal::ShowModal(dlg);
        if (!dlg.OK)
            return;
        // The write comes before the label: if it throws, the label keeps the old name.
        cBankRegister(Db()).RenameBank(code, dlg.txtDesc->text());
        lblABI->setText(dlg.txtDesc->text());
    });
}

void frmBanK::cmdABIN_Click()
{
    const QString code = txtABI->text();
    if (code.isEmpty()) {
        Warn(QStringLiteral("Digitare prima il codice ABI"));
        return;
    }
    if (!CodeHolds(*txtABI, true))
        return;
    // No lookup is made first. If the insert raises DuplicateKey, Guarded tells the user that the
    // code is already listed.
    Guarded("cmdABIN_Click", code, [&] {
        frmABICAB dlg(this);
        dlg.txtCode->setText(code);
        modModal::ShowModal(dlg);
        if (!dlg.OK)
            return;
        cBankRegister(Db()).InsertBank(code, dlg.txtDesc->text());
        lblABI->setText(dlg.txtDesc->text());
    });
}

void frmBanK::cmdCABM_Click()
{
    const QString abi = txtABI->text();
    const QString cab = txtCAB->text();
    if (abi.isEmpty() || cab.isEmpty()) {
        Warn(QStringLiteral("Digitare o selezionare i codici ABI/CAB"));
        return;
    }
    if (!CodeHolds(*txtABI, true) || !CodeHolds(*txtCAB, true))
        return;
    Guarded("cmdCABM_Click", cab, [&] {
        // The branch is sought under its bank, so both codes together identify the row to rename.
        const QString name = m_base.GetCABText(abi, cab);
        if (name.isEmpty()) {
            Warn(QStringLiteral("Attenzione il codice '") + cab + QStringLiteral("' non risulta in elenco"));
            return;
        }
        frmABICAB dlg(this);
        dlg.txtCode->setText(cab);
        dlg.lblCode->setText(QStringLiteral("Codice CAB"));
        dlg.txtDesc->setText(name);
        modModal::ShowModal(dlg);
        if (!dlg.OK)
            return;
        cBankRegister(Db()).RenameBranch(abi, cab, dlg.txtDesc->text());
        lblCAB->setText(dlg.txtDesc->text());
    });
}

void frmBanK::cmdCABN_Click()
{
    const QString abi = txtABI->text();
    const QString cab = txtCAB->text();
    if (abi.isEmpty() || cab.isEmpty()) {
        Warn(QStringLiteral("Digitare prima i codici ABI/CAB"));
        return;
    }
    if (!CodeHolds(*txtABI, true) || !CodeHolds(*txtCAB, true))
        return;
    Guarded("cmdCABN_Click", cab, [&] {
        // The bank must already be in the register before a branch is added to it; this is checked
        // first, so the user does not type a description in vain.
        if (m_base.GetABIText(abi).isEmpty()) {
            Warn(QStringLiteral("Attenzione il codice ABI '") + abi + QStringLiteral("' non risulta in elenco"));
            return;
        }
        frmABICAB dlg(this);
        dlg.txtCode->setText(cab);
        dlg.lblCode->setText(QStringLiteral("Codice CAB"));
        modModal::ShowModal(dlg);
        if (!dlg.OK)
            return;
        cBankRegister(Db()).InsertBranch(abi, lblABI->text(), cab, dlg.txtDesc->text());
        lblCAB->setText(dlg.txtDesc->text());
    });
}

void frmBanK::cmdOk_Click()
{
    // Pending field edits are ended before the codes are judged. Digits alone are not enough: both
    // flags must be set too, so the caller receives only codes that were given, looked up or
    // picked.
    if (!modServices::EndFieldEdits(*this) || !CodeHolds(*txtABI, true) || !CodeHolds(*txtCAB, true) || !bABI || !bCAB)
        return;
    Confirm(this, OK);
}
