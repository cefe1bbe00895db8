/*
 * Asks for a new password, with or without the current one, and leaves the decision to its caller.
 * InitForm sets the texts, the visible fields and the attempt function before the dialog is shown.
 * OK runs that function on the dialog, which reads the entries through the accessors, and the
 * dialog closes as accepted only when it returns true.
 */
#include "frmChangePwd.h"

#include "modFormParts.h"
#include "modMessage.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

frmChangePwd::frmChangePwd(QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("frmChangePwd"));
    setWindowTitle(QStringLiteral("Cambia password"));

    lblInfo = new QLabel(this);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lblInfo->setWordWrap(true);
    // Stays hidden until InitForm brings a text, so an empty label takes no room.
    lblInfo->hide();
    txtOld = modFormParts::TextBox(this, "txtOld", 128, true);
    txtNew = modFormParts::TextBox(this, "txtNew", 128, true);
    txtConfirm = modFormParts::TextBox(this, "txtConfirm", 128, true);
    lblOld = new QLabel(QStringLiteral("Password attuale:"), this);

    QHBoxLayout* buttons = modFormParts::OkCancel(this, cmdOK, cmdCancel);
    // OK goes to the form's own handler and not straight to accept, because the attempt may refuse
    // the entries.
    connect(cmdOK, &QPushButton::clicked, this, &frmChangePwd::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* form = new QFormLayout;
    form->addRow(lblOld, txtOld);
    form->addRow(QStringLiteral("Nuova password:"), txtNew);
    form->addRow(QStringLiteral("Conferma password:"), txtConfirm);
    auto* v = new QVBoxLayout(this);
    v->addWidget(lblInfo);
    v->addLayout(form);
    v->addLayout(buttons);
}

void frmChangePwd::InitForm(const QString& caption, const QString& info, bool withOld, Attempt attempt)
{
    // An empty caption keeps the title from the constructor.
    if (!caption.isEmpty())
        setWindowTitle(caption);
    lblInfo->setText(info);
    lblInfo->setVisible(!info.isEmpty());
    // Label and box are hidden together, and the focus goes to the first box that remains visible.
    lblOld->setVisible(withOld);
    txtOld->setVisible(withOld);
    m_attempt = std::move(attempt);
    (withOld ? txtOld : txtNew)->setFocus();
}

QString frmChangePwd::OldPassword() const { return txtOld->text(); }
QString frmChangePwd::NewPassword() const { return txtNew->text(); }
QString frmChangePwd::Confirmation() const { return txtConfirm->text(); }

void frmChangePwd::cmdOK_Click()
{
    try {
        // When the attempt returns false the dialog stays open for another try. Without an attempt
        // function the button does nothing.
        if (m_attempt && m_attempt(*this)) {
            OK = true;
            accept();
        }
    } catch (...) {
        // Exceptions end here because Qt does not support them leaving a slot; the dialog stays
        // open after the report.
        modMessage::ReportCurrentError(QStringLiteral("Form frmChangePwd->cmdOK_Click"));
    }
}
