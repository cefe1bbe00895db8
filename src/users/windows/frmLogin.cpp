/*
 * Builds the login window and turns a press of OK into one run of the callback given to InitForm.
 * The callback receives the form, reads the entries through the getters and answers true or false.
 * Only true sets OK and closes the window as accepted, so InitForm comes before the window is
 * shown.
 */
#include "frmLogin.h"

#include "modFormParts.h"
#include "modMessage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

frmLogin::frmLogin(QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("Accesso a Torvik"));

    txtUser = modFormParts::TextBox(this, "txtUser", 50);
    txtPassword = modFormParts::TextBox(this, "txtPassword", 128, true);
    cmbDB = new QComboBox(this);
    cmbDB->setObjectName(QStringLiteral("cmbDB"));
    chkAutoLogin = new QCheckBox(QStringLiteral("Accesso automatico"), this);
    chkAutoLogin->setObjectName(QStringLiteral("chkAutoLogin"));

    // OkCancel fills cmdOK and cmdCancel by reference; they have no value before it, so the
    // connections come after.
    QHBoxLayout* buttons = modFormParts::OkCancel(this, cmdOK, cmdCancel);
    connect(cmdOK, &QPushButton::clicked, this, &frmLogin::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Utente:"), txtUser);
    form->addRow(QStringLiteral("Password:"), txtPassword);
    form->addRow(QStringLiteral("Database:"), cmbDB);
    form->addRow(chkAutoLogin);
    auto* v = new QVBoxLayout(this);
    v->addLayout(form);
    v->addLayout(buttons);
}

void frmLogin::InitForm(const QString& user, const std::vector<modConnection::KnownDatabase>& databases,
                        const QString& current, bool autoLogin, Attempt attempt)
{
    txtUser->setText(user);
    cmbDB->clear();
    for (const modConnection::KnownDatabase& d : databases) {
        cmbDB->addItem(modConnection::DisplayText(d), d.name);
        // When no name matches, the combo stays on its first item, which Qt makes current as it is
        // added.
        if (d.name.compare(current, Qt::CaseInsensitive) == 0)
            cmbDB->setCurrentIndex(cmbDB->count() - 1);
    }
    chkAutoLogin->setChecked(autoLogin);
    m_attempt = std::move(attempt);
    (user.isEmpty() ? txtUser : txtPassword)->setFocus();
}

// Gives the stored name, not the displayed text; an empty list gives an empty string.
QString frmLogin::SelectedDatabase() const { return cmbDB->currentData().toString(); }
QString frmLogin::UserText() const { return txtUser->text().trimmed(); }
// Not trimmed, unlike the user: spaces count in a password.
QString frmLogin::PasswordText() const { return txtPassword->text(); }
bool frmLogin::AutoLogin() const { return chkAutoLogin->isChecked(); }

void frmLogin::cmdOK_Click()
{
    try {
        // An empty callback counts as a refusal. After an exception the typed password stays in
        // its box.
        if (m_attempt && m_attempt(*this)) {
            OK = true;
            accept();
            return;
        }
        txtPassword->clear();
        txtPassword->setFocus();
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Form frmLogin->cmdOK_Click"));
    }
}
