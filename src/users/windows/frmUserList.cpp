/*
 * Lists the users and starts the actions on the selected one. Each row carries its uid in a hidden
 * item role; the edit and delete handlers take the uid from there and read the user again from the
 * store before acting, so the row's texts are never used as data. After a change Refresh rebuilds
 * the whole list. Whoever creates the window calls Refresh to fill it, as the constructor leaves
 * it empty.
 */
#include "frmUserList.h"

#include "modFormParts.h"
#include "cUserManage.h"
#include "frmChangePwd.h"
#include "frmUserCard.h"
#include "modMessage.h"
#include "modModal.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// The item role that holds the uid, on the colUser column; Refresh writes it and CurrentUid reads
// it, so both must use the same column.
constexpr int UidRole = Qt::UserRole + 1;

// The missing password is tested first: a user without one shows Assente even when mustChg is set.
QString PasswordState(const cUserRecord& u)
{
    if (!u.HasPassword())
        return QStringLiteral("Assente");
    return u.mustChg ? QStringLiteral("Da cambiare") : QStringLiteral("Impostata");
}
} // namespace

using modFormParts::Button;

frmUserList::frmUserList(cUserManage& manager, QWidget* owner)
    : QDialog(owner), m_manager(manager)
{
    setObjectName(QStringLiteral("frmUserList"));
    setWindowTitle(QStringLiteral("Gestione utenti"));

    lvUsers = new QTreeWidget(this);
    lvUsers->setObjectName(QStringLiteral("lvUsers"));
    lvUsers->setHeaderLabels({QStringLiteral("Utente"), QStringLiteral("Nome"), QStringLiteral("Cognome"),
                              QStringLiteral("Password")});
    lvUsers->setRootIsDecorated(false);
    lvUsers->header()->setSectionResizeMode(QHeaderView::Stretch);
    // The lambda drops the item and column the signal carries; the double-clicked row is taken
    // through CurrentUid like that of the button.
    connect(lvUsers, &QTreeWidget::itemDoubleClicked, this, [this] { cmdEdit_Click(); });

    cmdNew = Button(this, "cmdNew", QStringLiteral("Nuovo"), "ADD");
    cmdEdit = Button(this, "cmdEdit", QStringLiteral("Modifica"), "EDIT");
    cmdDelete = Button(this, "cmdDelete", QStringLiteral("Elimina"), "DEL");
    cmdInitPwd = Button(this, "cmdInitPwd", QStringLiteral("Password iniziale"), "US4");
    cmdInitPwd->setToolTip(QStringLiteral("Password iniziale degli utenti ripristinati"));
    cmdRestore = Button(this, "cmdRestore", QStringLiteral("Ripristina utenti"), "US1");
    cmdClose = Button(this, "cmdClose", QStringLiteral("Chiudi"), "OK");
    connect(cmdNew, &QPushButton::clicked, this, &frmUserList::cmdNew_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &frmUserList::cmdEdit_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmUserList::cmdDelete_Click);
    connect(cmdInitPwd, &QPushButton::clicked, this, &frmUserList::cmdInitPwd_Click);
    connect(cmdRestore, &QPushButton::clicked, this, &frmUserList::cmdRestore_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {cmdNew, cmdEdit, cmdDelete, cmdInitPwd, cmdRestore})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(cmdClose);
    auto* h = new QHBoxLayout(this);
    h->addWidget(lvUsers, 1);
    h->addLayout(buttons);
    resize(640, 400);
}

// Rebuilding the rows loses the current one, so a caller that wants a row selected must set it
// afterwards, as OpenCard does. Errors are reported here and do not reach the caller.
void frmUserList::Refresh()
{
    try {
        lvUsers->clear();
        for (const cUserRecord& u : m_manager.Store().Users()) {
            auto* item = new QTreeWidgetItem(lvUsers, {u.uname, u.name, u.sname, PasswordState(u)});
            item->setData(colUser, UidRole, u.uid);
        }
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Form frmUserList->Refresh"));
    }
}

// Compares without regard to case: 'rossi' finds the row 'ROSSI'.
int frmUserList::RowOf(const QString& uname) const
{
    for (int i = 0; i < lvUsers->topLevelItemCount(); ++i)
        if (lvUsers->topLevelItem(i)->text(colUser).compare(uname, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// 0 stands for no current row, which works because 0 is also the uid of a user not yet saved; the
// handlers stop on it.
int frmUserList::CurrentUid() const
{
    const QTreeWidgetItem* item = lvUsers->currentItem();
    return item ? item->data(colUser, UidRole).toInt() : 0;
}

// Opens the card for an existing user, or for a new one when uid is 0: the record and the rights
// then stay as default-constructed.
void frmUserList::OpenCard(int uid)
{
    cUserStore store = m_manager.Store();
    cUserRecord user;
    std::vector<cRightRow> rights;
    if (uid != 0) {
        // The user may have been deleted since the list was filled; the list is then brought up to
        // date and no card opens.
        const auto found = store.FindById(uid);
        if (!found) {
            Refresh();
            return;
        }
        user = *found;
        rights = store.Rights(uid);
    }
    frmUserCard card(m_manager, this);
    card.InitForm(user, store.AuthCodes(), rights);
    modModal::ShowModal(card);
    if (card.OK) {
        Refresh();
        // The rows are new after Refresh, so the user is found again by login. RowOf gives -1 for
        // a login not listed; topLevelItem then returns null and no row is selected.
        if (QTreeWidgetItem* item = lvUsers->topLevelItem(RowOf(card.txtUName->text())))
            lvUsers->setCurrentItem(item);
    }
}

void frmUserList::cmdNew_Click()
{
    try {
        OpenCard(0);
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Form frmUserList->cmdNew_Click"));
    }
}

void frmUserList::cmdEdit_Click()
{
    try {
        if (const int uid = CurrentUid())
            OpenCard(uid);
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Form frmUserList->cmdEdit_Click"));
    }
}

void frmUserList::cmdDelete_Click()
{
    try {
        const int uid = CurrentUid();
        if (uid == 0)
            return;
        // DeleteUser gets the record as it is stored now, not as the row showed it. The list is
        // rebuilt only when the user was found and DeleteUser returned true.
        const auto user = m_manager.Store().FindById(uid);
        if (user && m_manager.DeleteUser(*user))
            Refresh();
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Form frmUserList->cmdDelete_Click"));
    }
}

void frmUserList::cmdInitPwd_Click()
{
    try {
        frmChangePwd dlg(this);
        // With the current password hidden, the callback passes on only the new one and its
        // confirmation. False from SetInitialPassword keeps the dialog open for another try.
        dlg.InitForm(QStringLiteral("Password iniziale"),
                     QStringLiteral("La password che ricevono gli utenti ripristinati; chi accede con essa deve cambiarla."),
                     false, [this](frmChangePwd& f) {
                         return m_manager.SetInitialPassword(f.NewPassword(), f.Confirmation());
                     });
        modModal::ShowModal(dlg);
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Form frmUserList->cmdInitPwd_Click"));
    }
}

void frmUserList::cmdRestore_Click()
{
    m_manager.RestoreUsers();
    Refresh();
}
