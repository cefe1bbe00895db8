/*
 * Collects the settlement of one due date and closes with a positive result once its fields pass
 * the checks. The date and method boxes pass their current value to pickers of the application and
 * take the choice back. The method travels as a code in its box's control tag, separate from the
 * text on show, and that code also switches the account box on or off. An enabled account box must
 * be filled before the dialog confirms, while a disabled one is skipped.
 */
#include "windows/frmPay.h"

#include "cApplication.h"
#include "cCalendar.h"
#include "cFIPayments.h"
#include "cFinancial.h"
#include "cImageList.h"
#include "controls/CTexNum.h"
#include "controls/Line3D.h"
#include "modMessage.h"
#include "services/DialogParts.h"
#include "services/modServices.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

frmPay::frmPay(cApplication& app, QWidget* owner) : QDialog(owner), m_app(app)
{
    setObjectName(QStringLiteral("frmPay"));
    setWindowTitle(QStringLiteral("Pagamenti e incassi"));
    auto* layout = new QVBoxLayout(this);
    auto* band = new QLabel(QStringLiteral("Saldo scadenza"), this);
    band->setObjectName(QStringLiteral("lblTitle"));
    band->setStyleSheet(QStringLiteral("background: white; font-weight: bold; padding: 6px"));
    layout->addWidget(band);
    layout->addWidget(new Line3D(this));

    auto* frame = new QGroupBox(QStringLiteral("Dettaglio della scadenza"), this);
    frame->setObjectName(QStringLiteral("frame"));
    auto* grid = new QGridLayout(frame);
    auto label = [&](const char* text, int row, int col) {
        grid->addWidget(new QLabel(QString::fromUtf8(text), frame), row, col);
    };
    txtdtSca = new QLineEdit(frame);
    txtdtSca->setObjectName(QStringLiteral("txtdtSca"));
    txtdtSca->setReadOnly(true);
    txtdtSca->setAlignment(Qt::AlignCenter);
    cmbDtPay = new cCommandCombo(frame);
    cmbDtPay->setObjectName(QStringLiteral("cmbDtPay"));
    cmbDtPay->setEditable(true);
    cmbDtPay->onDropDown = [this] { cmbDtPay_DropDown(); };
    txtImp = new QLineEdit(frame);
    txtImp->setObjectName(QStringLiteral("txtImp"));
    txtImp->setReadOnly(true);
    txtImp->setAlignment(Qt::AlignRight);
    txtTot = new QLineEdit(frame);
    txtTot->setObjectName(QStringLiteral("txtTot"));
    txtTot->setAlignment(Qt::AlignRight);
    CTexNum::Attach(txtTot, true, QStringLiteral("standard"))->WholeDigits = CTexNum::AmountDigits;
    cmbMPay = new cCommandCombo(frame);
    cmbMPay->setObjectName(QStringLiteral("cmbMPay"));
    cmbMPay->setEditable(true);
    // The box is editable so that it can show whatever text is set, but its line is read-only: the
    // user changes the method through the drop-down, which keeps text and code in step.
    cmbMPay->lineEdit()->setReadOnly(true);
    // An empty tag stands for no method chosen. cmdOk_Click tests this tag and not the text.
    modServices::SetControlTag(cmbMPay, QString());
    cmbMPay->onDropDown = [this] { cmbMPay_DropDown(); };
    cmbCont = new QComboBox(frame);
    cmbCont->setObjectName(QStringLiteral("cmbCont"));
    txtPText = new QLineEdit(frame);
    txtPText->setObjectName(QStringLiteral("txtPText"));
    txtPText->setMaxLength(60);
    label("Data Scadenza", 0, 0);
    grid->addWidget(txtdtSca, 0, 1);
    label("Data Saldo", 0, 2);
    grid->addWidget(cmbDtPay, 0, 3);
    label("Importo Scad.", 1, 0);
    grid->addWidget(txtImp, 1, 1);
    label("Importo Saldo", 1, 2);
    grid->addWidget(txtTot, 1, 3);
    label("Modalità pagam.", 2, 0);
    grid->addWidget(cmbMPay, 2, 1);
    label("Conto", 2, 2);
    grid->addWidget(cmbCont, 2, 3);
    label("Note", 3, 0);
    grid->addWidget(txtPText, 3, 1, 1, 3);
    layout->addWidget(frame);
    layout->addWidget(new Line3D(this));

    auto* buttons = new QHBoxLayout;
    modAccWindows::AddOkCancel(app, this, buttons, QStringLiteral("Conferma"), QStringLiteral("Annulla"), cmdOk, cmdCancel);
    layout->addLayout(buttons);
    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });

    // Without the financial service no accounts are put into the box.
    if (m_app.FI())
        m_app.FI()->SetContCombo(*cmbCont, false);
}

frmPay::~frmPay() = default;

std::optional<Currency> frmPay::Amount() const
{
    // Reading and rounding are separate steps: a text that is no number gives none, while 0.004
    // gives a real amount that rounds to 0.00. cmdOk_Click refuses both.
    const std::optional<Currency> v = CTexNum::Read<Currency>(txtTot);
    if (!v)
        return std::nullopt;
    return v->Rounded(2);
}

void frmPay::cmbDtPay_DropDown()
{
    // The typed text goes in as the starting date and the same variable brings the choice back. A
    // picker that returns false leaves the box untouched.
    QString date = cmbDtPay->currentText().trimmed();
    if (m_app.Cal() && m_app.Cal()->GetSingleDate(date, nullptr))
        cmbDtPay->setEditText(date);
}

void frmPay::cmbMPay_DropDown()
{
    if (!m_app.FI())
        return;
    MatchDef def;
    // The current code goes in and the new one comes back in the same field, so a false return
    // must leave before the tag is written.
    def.sCode = modServices::ControlTag(cmbMPay);
    if (!m_app.FI()->GetMpayID(def, cmbMPay))
        return;
    // The tag is written even when the code is empty, so a removed choice is refused on
    // confirmation. Otherwise the compensation method disables the account box and any other
    // method enables it again.
    modServices::SetControlTag(cmbMPay, def.sCode);
    // A removed choice leaves the account box as it was.
    if (!def.sCode.isEmpty())
        cmbCont->setEnabled(def.sCode.toInt() != modFIPayments::CompensationMethod);
}

void frmPay::cmdOk_Click()
{
    auto refuse = [](const char* text) {
        modMessage::MsgBox(QString::fromUtf8(text), modMessage::OkOnly | modMessage::Critical, modMessage::UserTitle);
    };
    // Must come before the fields are read: a field that still refuses its text stops the
    // confirmation here, before the checks below.
    if (!modServices::EndFieldEdits(*this))
        return;
    const std::optional<Currency> amount = Amount();
    if (!amount || amount->IsZero())
        return refuse("Attenzione: l'importo saldato non è corretto");
    if (cmbDtPay->currentText().trimmed().isEmpty())
        return refuse("Attenzione: indicare la data di saldo");
    if (modServices::ControlTag(cmbMPay).isEmpty())
        return refuse("Attenzione: indicare la modalità di pagamento");
    // Compensation has disabled the box, so no account is demanded for it.
    if (cmbCont->isEnabled() && cmbCont->currentText().trimmed().isEmpty())
        return refuse("Attenzione: indicare il conto di cassa");
    DialogParts::Close(*this, OK, true);
}

void frmPay::cmdCancel_Click() { DialogParts::Close(*this, OK, false); }

void frmPay::closeEvent(QCloseEvent* event)
{
    // A window closed from its frame counts as cancelled, even if OK still holds true from an
    // earlier confirmation.
    OK = false;
    QDialog::closeEvent(event);
}
