/*
 * Shows one user with the rights as an editable list, and hands the result to the user manager to
 * save. InitForm keeps the user and the rights as they were read and fills the controls; the
 * buttons then change only the state column of the list. On OK the entries, the rights read back
 * from the list and the kept image go together to SaveUser, whose uid decides whether the card
 * closes. The list itself is the only store of the edited rights.
 */
#include "frmUserCard.h"

#include "modFormParts.h"
#include "cRights.h"
#include "cUserManage.h"
#include "modMessage.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <map>

using modFormParts::Button;
using modFormParts::TextBox;

frmUserCard::frmUserCard(cUserManage& manager, QWidget* owner)
    : QDialog(owner), m_manager(manager)
{
    setObjectName(QStringLiteral("frmUserCard"));
    setWindowTitle(QStringLiteral("Scheda utente"));

    txtUName = TextBox(this, "txtUName", 50);
    txtName = TextBox(this, "txtName", 40);
    txtSName = TextBox(this, "txtSName", 40);
    txtPassword = TextBox(this, "txtPassword", 128, true);
    txtConfirm = TextBox(this, "txtConfirm", 128, true);
    chkMustChg = new QCheckBox(QStringLiteral("Cambio password al prossimo accesso"), this);
    chkMustChg->setObjectName(QStringLiteral("chkMustChg"));

    lblRights = new QLabel(QStringLiteral("Autorizzazioni:"), this);
    lblRights->setObjectName(QStringLiteral("lblRights"));
    lvRights = new QTreeWidget(this);
    lvRights->setObjectName(QStringLiteral("lvRights"));
    lvRights->setHeaderLabels({QStringLiteral("Codice"), QStringLiteral("Descrizione"), QStringLiteral("Stato")});
    lvRights->setRootIsDecorated(false);
    lvRights->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The descriptions take the list's room; the state keeps the width of its texts.
    lvRights->header()->setStretchLastSection(false);
    lvRights->header()->setSectionResizeMode(colText, QHeaderView::Stretch);
    lvRights->header()->setSectionResizeMode(colState, QHeaderView::ResizeToContents);

    cmdGrant = Button(this, "cmdGrant", QStringLiteral("Concedi"));
    cmdDeny = Button(this, "cmdDeny", QStringLiteral("Nega"));
    cmdRemove = Button(this, "cmdRemove", QStringLiteral("Rimuovi"));
    // Sets cmdOK and cmdCancel, which the connections below need.
    QHBoxLayout* buttons = modFormParts::OkCancel(this, cmdOK, cmdCancel);
    // The three buttons share SetState; the empty text stands for a right neither granted nor
    // denied, and Rights leaves such rows out.
    connect(cmdGrant, &QPushButton::clicked, this, [this] { SetState(Granted); });
    connect(cmdDeny, &QPushButton::clicked, this, [this] { SetState(Denied); });
    connect(cmdRemove, &QPushButton::clicked, this, [this] { SetState(QString()); });
    connect(cmdOK, &QPushButton::clicked, this, &frmUserCard::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Utente:"), txtUName);
    form->addRow(QStringLiteral("Nome:"), txtName);
    form->addRow(QStringLiteral("Cognome:"), txtSName);
    form->addRow(QStringLiteral("Nuova password:"), txtPassword);
    form->addRow(QStringLiteral("Conferma password:"), txtConfirm);
    form->addRow(chkMustChg);
    auto* rightButtons = new QHBoxLayout;
    rightButtons->addWidget(cmdGrant);
    rightButtons->addWidget(cmdDeny);
    rightButtons->addWidget(cmdRemove);
    rightButtons->addStretch(1);
    auto* v = new QVBoxLayout(this);
    v->addLayout(form);
    v->addWidget(lblRights);
    v->addWidget(lvRights, 1);
    v->addLayout(rightButtons);
    v->addLayout(buttons);
    resize(560, 560);
}

void frmUserCard::InitForm(const cUserRecord& user, const std::vector<cAuthCode>& codes,
                           const std::vector<cRightRow>& rights)
{
    // Kept apart from the controls, so that cmdOK_Click can pass SaveUser both the edited values
    // and the ones the editing started from.
    m_loaded = {user, rights};
    const bool isNew = user.uid == 0;
    setWindowTitle(isNew ? QStringLiteral("Nuovo utente") : QStringLiteral("Scheda utente ") + user.uname);
    txtUName->setText(user.uname);
    // The login name is what the rows a user wrote carry: it is not renamed.
    txtUName->setReadOnly(!isNew);
    txtName->setText(user.name);
    txtSName->setText(user.sname);
    // For a new user the box starts ticked whatever the record says; it can still be unticked.
    chkMustChg->setChecked(isNew || user.mustChg);

    // Every code of BAUTH, and any code the user holds that BAUTH lacks.
    std::map<QString, std::pair<QString, QString>> rows; // code -> text, state
    // Keys are upper-cased so that codes differing only in case share one row, and the map puts
    // the rows in code order.
    for (const cAuthCode& c : codes)
        rows[c.code.toUpper()] = {c.text, QString()};
    // The index adds a row with an empty description when the code is not among codes. With code
    // a1 'Text' and rights A1 denied and Z9 granted, the list shows A1, Text, Negato and then Z9,
    // no text, Concesso.
    for (const cRightRow& r : rights)
        rows[r.code.toUpper()].second = r.denied ? Denied : Granted;
    lvRights->clear();
    for (const auto& [code, value] : rows)
        new QTreeWidgetItem(lvRights, {code, value.first, value.second});

    // The name is tested only for an existing user: a new card keeps its rights editor enabled.
    // For the administrator the rows are still filled, so Rights returns what was loaded, though
    // nothing in the list can be changed.
    const bool admin = !isNew && cRights::IsAdministratorName(user.uname);
    lblRights->setText(admin ? QStringLiteral("Autorizzazioni: l'amministratore dispone di tutte le autorizzazioni.")
                             : QStringLiteral("Autorizzazioni:"));
    // The casts give the braced list a single element type; without them the loop would not
    // compile, as the list mixes a tree and buttons.
    for (QWidget* w : {static_cast<QWidget*>(lvRights), static_cast<QWidget*>(cmdGrant),
                       static_cast<QWidget*>(cmdDeny), static_cast<QWidget*>(cmdRemove)})
        w->setEnabled(!admin);
}

// Rebuilds the rights from the texts of the list: a row without state gives no entry, and any
// other state than Denied counts as granted. Rows A1 Negato, B2 empty and C3 Concesso give A1
// denied and C3 not denied. The codes come back in upper case, as InitForm wrote them.
std::vector<cRightRow> frmUserCard::Rights() const
{
    std::vector<cRightRow> out;
    for (int i = 0; i < lvRights->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = lvRights->topLevelItem(i);
        const QString state = item->text(colState);
        if (!state.isEmpty())
            out.push_back({item->text(colCode), state == Denied});
    }
    return out;
}

QTreeWidgetItem* frmUserCard::RowOf(const QString& code) const
{
    for (int i = 0; i < lvRights->topLevelItemCount(); ++i)
        if (lvRights->topLevelItem(i)->text(colCode).compare(code, Qt::CaseInsensitive) == 0)
            return lvRights->topLevelItem(i);
    return nullptr;
}

// Acts on every selected row at once and does nothing without a selection. Nothing reaches the
// database before OK.
void frmUserCard::SetState(const QString& state)
{
    for (QTreeWidgetItem* item : lvRights->selectedItems())
        item->setText(colState, state);
}

void frmUserCard::cmdOK_Click()
{
    try {
        // Starts from the loaded record so that its uid and the fields the card does not show go
        // back unchanged.
        cUserRecord u = m_loaded.user;
        u.uname = txtUName->text().trimmed();
        u.name = txtName->text().trimmed();
        u.sname = txtSName->text().trimmed();
        u.mustChg = chkMustChg->isChecked();
        // The passwords are passed as typed, without trimming. A uid of 0 means nothing was saved:
        // the card stays open with its entries.
        const int uid = m_manager.SaveUser(u, txtPassword->text(), txtConfirm->text(), Rights(), m_loaded);
        if (uid == 0)
            return;
        // SavedUid and OK are set before accept ends the dialog, as the caller reads the result
        // from the form.
        SavedUid = uid;
        OK = true;
        accept();
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Form frmUserCard->cmdOK_Click"));
    }
}
