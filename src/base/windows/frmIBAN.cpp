/*
 * Completes and checks an IBAN around a bank and branch already chosen. The opener fills the
 * boxes, ABI and CAB being read-only, and the user supplies the rest. Conferma ends pending edits,
 * asks FirstFailure for the first broken rule and closes the window only when there is none. Iban
 * joins the boxes, both for that check and for the finished code.
 */
#include "windows/frmIBAN.h"

#include "controls/CTexNum.h"
#include "services/modServices.h"
#include "modBankCodes.h"
#include "modMessage.h"
#include "windows/modBaseWindows.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace modBaseWindows;

frmIBAN::frmIBAN(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("frmIBAN"));
    setWindowTitle(QStringLiteral("Dati bancari"));

    lblHeading = Label(this, "lblHeading", QStringLiteral("codice IBAN (International Bank Account Number)"));
    txtLAND = Edit(this, "txtLAND", 2, QStringLiteral("Sigla internazionale paese (ISO 3166)"));
    txtCD = Edit(this, "txtCD", 2, QStringLiteral("Check Digit"));
    txtCIN = Edit(this, "txtCIN", 1);
    txtABI = Edit(this, "txtABI", 0);
    txtABI->setReadOnly(true);
    txtCAB = Edit(this, "txtCAB", 0);
    txtCAB->setReadOnly(true);
    txtCCN = Edit(this, "txtCCN", 12);
    cmdOk = Button(this, "cmdOk", QStringLiteral("Conferma"), Icon16(QStringLiteral("OK")));
    cmdCancel = Button(this, "cmdCancel", QStringLiteral("Annulla"), Icon16(QStringLiteral("Cancel")));

    m_cd = new CTexNum(this);
    m_cd->IsDecimal = false;
    m_cd->SelectOnEntry = true;
    m_cd->FormatMask = QStringLiteral("00");
    m_cd->SetTextBox(txtCD);

    // Every change, the opener's filling included, gives upper case.
    connect(txtCIN, &QLineEdit::textChanged, this, [this](const QString& t) {
        // setText raises textChanged again, so the comparison is what ends the recursion: "x"
        // becomes "X", and the second call finds nothing to change.
        const QString up = t.toUpper();
        if (up != t)
            txtCIN->setText(up);
    });

    auto* g = new QGridLayout;
    const struct { const char* caption; QLineEdit* box; int width; } parts[] = {
        {"Ps", txtLAND, 36}, {"Cd", txtCD, 36}, {"CIN", txtCIN, 36},
        {"ABI", txtABI, 60}, {"CAB", txtCAB, 60}, {"Numero conto", txtCCN, 130},
    };
    int col = 0;
    for (const auto& p : parts) {
        g->addWidget(new QLabel(QString::fromUtf8(p.caption), this), 1, col);
        p.box->setFixedWidth(p.width);
        g->addWidget(p.box, 2, col++);
    }
    g->addWidget(new QLabel(QStringLiteral("IBAN"), this), 0, 0, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("BBAN"), this), 0, 2, 1, 4);
    QHBoxLayout* buttons = OkCancelRow(cmdOk, cmdCancel);
    auto* v = new QVBoxLayout(this);
    v->addWidget(lblHeading);
    v->addLayout(g);
    v->addLayout(buttons);

    connect(cmdOk, &QPushButton::clicked, this, &frmIBAN::cmdOk_Click);
    CancelCloses(this, OK, cmdCancel);
}

// Joins the parts in IBAN order. With five-digit ABI and CAB this gives 2 + 2 + 1 + 5 + 5 + 12 =
// 27 characters, the Italian length.
QString frmIBAN::Iban() const
{
    return txtLAND->text().toUpper() + txtCD->text() + txtCIN->text() + txtABI->text() + txtCAB->text()
        + txtCCN->text();
}

// Goes from simple to compound: lengths first, then characters, then the CIN, and last the check
// over the whole text. Only the first failure is returned, so a short account is named as such and
// not as wrong check digits; an empty string means all passed.
QString frmIBAN::FirstFailure() const
{
    static const QString account = QStringLiteral("Attenzione: il numero conto deve essere di 12 cifre numeriche");
    const QString ccn = txtCCN->text();
    if (ccn.size() < 12)
        return account;
    const QString cd = txtCD->text();
    // toInt gives 0 for a text that is no number, so this one test refuses both "A1" and "00".
    if (cd.size() < 2 || cd.toInt() == 0)
        return QStringLiteral("Attenzione: il numero di controllo deve essere di 2 cifre numeriche");
    const QString land = txtLAND->text();
    if (land.size() < 2)
        return QStringLiteral("Attenzione: il codice pasere deve essere di 2 caratteri");
    // A mistyped character would otherwise be stored, printed and paid to.
    if (!modBankCodes::IsAlnum(ccn, 12))
        return account;
    if (modBankCodes::HasItalianBban(land)) {
        const QChar cin = modBankCodes::ItalianCin(txtABI->text(), txtCAB->text(), ccn);
        // The typed CIN is already upper case through the textChanged handler, so it can be
        // compared directly with the computed letter. A null letter means that the three parts
        // could not be used.
        if (cin.isNull() || txtCIN->text() != QString(cin))
            return QStringLiteral("Attenzione: il CIN non corrisponde alle coordinate bancarie");
    }
    if (!modBankCodes::IbanCheckDigitsOk(Iban()))
        return QStringLiteral("Attenzione: le cifre di controllo dell'IBAN non sono corrette");
    return QString();
}

void frmIBAN::cmdOk_Click()
{
    if (!modServices::EndFieldEdits(*this))
        return;
    // Read after the edits have ended, so the check sees the final texts of the boxes.
    const QString failure = FirstFailure();
    if (!failure.isEmpty()) {
        UserBox(failure, modMessage::Critical);
        return;
    }
    Confirm(this, OK);
}
