#include "cUserManage.h"

#include "TorvikError.h"
#include "Variant.h"
#include "cApplication.h"
#include "cSecretStore.h"
#include "clsDB.h"
#include "modConnection.h"
#include "modMessage.h"
#include "modModal.h"
#include "modPassword.h"
#include "modUsers.h"
#include "windows/frmChangePwd.h"
#include "windows/frmLogin.h"
#include "windows/frmMain.h"
#include "windows/frmUserList.h"

#include <QApplication>
#include <QMdiArea>
#include <QPointer>
#include <QTimer>

namespace {

const QString kConnection = QStringLiteral("Connection");
const QString kAdmin = QStringLiteral("ADMIN");
const QString kBadLogin = QStringLiteral("Nome utente o password errati");

QString Place(const char* procedure) { return QStringLiteral("Modulo di classe cUserManage->") + QLatin1String(procedure); }

// A hash to verify against when the user is unknown, so that a wrong name
// takes as long as a wrong password.
bool VerifyUnknown(const QString& password, const modPassword::Cost& cost)
{
    static const QString dummy = modPassword::Hash(QStringLiteral("-"), cost);
    (void)modPassword::Verify(dummy, password);
    return false;
}

} // namespace

cUserManage::cUserManage(cApplication& app)
    : m_app(app)
{
}

cUserManage::~cUserManage() = default;

cUserStore cUserManage::Store() const
{
    if (!m_db || !m_db->IsConnected())
        throw TorvikError(3704, QStringLiteral("cUserManage"), QStringLiteral("Nessuna connessione al database"));
    return cUserStore(*m_db);
}

QWidget* cUserManage::Owner() const { return m_app.MainWindow(false); }

QString cUserManage::HashPassword(const QString& plain) const
{
    return modPassword::Hash(plain, modPassword::CostFrom(m_app.Setting()));
}

// --- events -------------------------------------------------------------------

void cUserManage::Raise(void (cUserManage::*signal)(), const char* place)
{
    // Deferred: the handlers run after the login or logout call has returned.
    QTimer::singleShot(0, this, [this, signal, place] {
        try {
            emit(this->*signal)();
        } catch (...) {
            modMessage::ReportCurrentError(Place(place));
        }
    });
}

// --- login ----------------------------------------------------------------------

bool cUserManage::Login()
{
    try {
        if (IsLoggedIn())
            return true;
        if (!m_db)
            throw TorvikError(91, QStringLiteral("cUserManage"), QStringLiteral("Connessione non assegnata"));
        cSetting& s = m_app.Setting();
        const QString lastUser = s.GetElement(QStringLiteral("LastUser"), kConnection, QString()).trimmed();
        const bool autoLogin = s.GetBool(QStringLiteral("AutoLogin"), kConnection, false);

        // After a logout the user wants the dialog (to change user), not the same login again.
        if (autoLogin && !lastUser.isEmpty() && !m_loggedOut) {
            const QString remembered = cSecretStore::Get(s, QStringLiteral("LastPwd"), kConnection);
            if (!remembered.isEmpty() && TryLogin(lastUser, remembered, m_app.DBName(), false, true))
                return true;
        }

        frmLogin dlg(Owner());
        dlg.InitForm(lastUser, modConnection::KnownDatabases(modConnection::Read(s, m_app.DBName())), m_app.DBName(),
                     autoLogin, [this](frmLogin& f) {
                         return TryLogin(f.UserText(), f.PasswordText(), f.SelectedDatabase(), true,
                                         f.AutoLogin());
                     });
        modModal::ShowModal(dlg);
        return IsLoggedIn();
    } catch (...) {
        modMessage::ReportCurrentError(Place("Login"));
        return false;
    }
}

bool cUserManage::OpenCompany(const QString& user, const QString& password, const QString& database, bool report)
{
    m_db->CloseDB();
    const modConnection::Settings settings = modConnection::Read(m_app.Setting(), database);
    return modConnection::Open(*m_db, settings, user, password, report) == OpenResult::Ok;
}

bool cUserManage::TryLogin(const QString& user, const QString& password, const QString& database, bool report,
                           std::optional<bool> remember)
{
    if (IsLoggedIn())
        Logout();
    const QString db = database.trimmed().isEmpty() ? m_app.DBName() : database.trimmed();
    const bool serverLogins = m_app.DBType() == cApplication::SQLServer;
    if (!OpenCompany(user, password, db, report))
        return false;
    try {
        cUserStore store(*m_db);
        QString initial = store.InitialPasswordHash();
        if (serverLogins) {
            // The server has checked the password; the user's row gives the rights.
            const auto row = store.FindByName(user);
            Complete(row ? row->uname : user, row ? row->uid : 0, password, db,
                     modPassword::Verify(initial, password));
        } else if (!store.HasUsers()) {
            // A new company: whoever opens it first sets the administrator up.
            if (!CreateAdministrator(Owner())) {
                m_db->CloseDB();
                return false;
            }
            const auto admin = store.FindByName(kAdmin);
            Complete(admin->uname, admin->uid, QString(), db, false);
            if (remember)
                Remember(admin->uname, QString(), false);
            return true;
        } else {
            const auto row = store.FindByName(user);
            const bool good = row ? modPassword::Verify(row->pwhash, password)
                                   : VerifyUnknown(password, modPassword::CostFrom(m_app.Setting()));
            if (!good) {
                m_db->CloseDB();
                if (report)
                    modMessage::Warn(kBadLogin);
                return false;
            }
            Complete(row->uname, row->uid, password, db, row->mustChg || modPassword::Verify(initial, password));
        }
        if (remember)
            Remember(m_user, password, *remember);
        return true;
    } catch (...) {
        // Without report this is the automatic login: the dialog follows and tells.
        const TorvikError e = TorvikError::FromCurrent();
        m_rights.Clear();
        m_db->CloseDB();
        if (report)
            modMessage::ReportError(Place("Login"), e);
        return false;
    }
}

void cUserManage::Complete(const QString& user, int uid, const QString& password, const QString& database,
                           bool mustChange)
{
    m_user = user;
    m_uid = uid;
    m_password = m_app.DBType() == cApplication::SQLServer ? password : QString();
    m_mustChange = mustChange;
    m_rights.Load(cRights::IsAdministratorName(user), uid ? cUserStore(*m_db).Rights(uid) : std::vector<cRightRow>{});
    m_db->SetAuditUser(user);
    if (database.compare(m_app.DBName(), Qt::CaseInsensitive) != 0) {
        m_app.SetDBName(database);
        m_app.Setting().SetElement(QStringLiteral("DBName"), kConnection, database);
    }
    Raise(&cUserManage::LogInComplete, "Login");
}

void cUserManage::Remember(const QString& user, const QString& password, bool autoLogin)
{
    cSetting& s = m_app.Setting();
    s.SetElement(QStringLiteral("LastUser"), kConnection, user);
    s.SetBool(QStringLiteral("AutoLogin"), kConnection, autoLogin);
    // Only sealed, and only while automatic login is on.
    cSecretStore::Put(s, QStringLiteral("LastPwd"), kConnection, autoLogin ? password : QString());
    // The exit saves again and reports a failure; an early save keeps the user after a crash.
    if (!s.Path().isEmpty())
        (void)s.Save();
}

bool cUserManage::CreateAdministrator(QWidget* owner)
{
    cUserStore store(*m_db);
    if (!m_db->TableExists(QStringLiteral("BUSR1"))) {
        if (!modUsers::UpgradeSchema(*m_db, owner) || !m_db->TableExists(QStringLiteral("BUSR1"))) {
            modMessage::Warn(QStringLiteral("Impossibile creare le tabelle del database: accesso non riuscito."));
            return false;
        }
    }
    frmChangePwd dlg(owner);
    dlg.InitForm(QStringLiteral("Password dell'amministratore"),
                 QStringLiteral("Il database non contiene ancora utenti: impostare la password dell'amministratore ")
                     + kAdmin + u'.',
                 false, [&](frmChangePwd& f) {
                     if (!CheckNewPassword(f.NewPassword(), f.Confirmation()))
                         return false;
                     cUserRecord admin;
                     admin.uname = kAdmin;
                     admin.pwhash = HashPassword(f.NewPassword());
                     store.Save(admin, {});
                     return true;
                 });
    modModal::ShowModal(dlg);
    return dlg.OK;
}

// --- logout -----------------------------------------------------------------------

void cUserManage::CloseWindows()
{
    frmMain* main = m_app.MainWindow(false);
    if (main)
        main->mdiArea->closeAllSubWindows();
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w != main && w->isVisible() && !w->inherits("QMenu"))
            w->close();
    }
}

void cUserManage::Logout()
{
    try {
        const bool wasIn = IsLoggedIn();
        if (m_db) {
            m_db->CloseDB();
            m_db->SetAuditUser(QString());
        }
        CloseWindows();
        m_user.clear();
        m_password.clear();
        m_uid = 0;
        m_mustChange = false;
        m_serverEdition.clear();
        m_rights.Clear();
        if (wasIn) {
            m_loggedOut = true;
            Raise(&cUserManage::LogOutComplete, "Logout");
        }
    } catch (...) {
        modMessage::ReportCurrentError(Place("Logout"));
    }
}

// --- passwords -----------------------------------------------------------------------

bool cUserManage::CheckNewPassword(const QString& password, const QString& confirmation)
{
    if (password.isEmpty()) {
        modMessage::Warn(QStringLiteral("La nuova password non può essere vuota."));
        return false;
    }
    if (password != confirmation) {
        modMessage::Warn(QStringLiteral("La conferma non corrisponde alla nuova password."));
        return false;
    }
    return true;
}

bool cUserManage::ChangePassword(const QString& oldPassword, const QString& newPassword, const QString& confirmation)
{
    try {
        if (!IsLoggedIn())
            return false;
        if (!CheckNewPassword(newPassword, confirmation))
            return false;
        cUserStore store = Store();
        if (modPassword::Verify(store.InitialPasswordHash(), newPassword)) {
            modMessage::Warn(QStringLiteral("La nuova password non può essere uguale alla password iniziale."));
            return false;
        }
        if (m_app.DBType() == cApplication::SQLServer) {
            if (oldPassword != m_password) {
                modMessage::Warn(QStringLiteral("La password attuale non è corretta."));
                return false;
            }
            m_db->Exec(QStringLiteral("EXEC sp_password ?, ?, ?"), {oldPassword, newPassword, m_user});
            m_password = newPassword;
        } else {
            const auto row = store.FindById(m_uid);
            if (!row || !modPassword::Verify(row->pwhash, oldPassword)) {
                modMessage::Warn(QStringLiteral("La password attuale non è corretta."));
                return false;
            }
            store.SetPassword(m_uid, HashPassword(newPassword), false);
        }
        m_mustChange = false;
        // Automatic login goes on with the new password.
        cSetting& s = m_app.Setting();
        if (s.GetBool(QStringLiteral("AutoLogin"), kConnection, false)
            && s.GetElement(QStringLiteral("LastUser"), kConnection, QString()).compare(m_user, Qt::CaseInsensitive) == 0)
            Remember(m_user, newPassword, true);
        modMessage::Info(QStringLiteral("La password è stata cambiata."));
        return true;
    } catch (...) {
        modMessage::ReportCurrentError(Place("ChangePwd"));
        return false;
    }
}

void cUserManage::ChangePwd()
{
    try {
        if (!IsLoggedIn()) {
            modMessage::Info(QStringLiteral("Nessun utente collegato."));
            return;
        }
        frmChangePwd dlg(Owner());
        dlg.InitForm(QStringLiteral("Cambia password - ") + m_user, QString(), true, [this](frmChangePwd& f) {
            return ChangePassword(f.OldPassword(), f.NewPassword(), f.Confirmation());
        });
        modModal::ShowModal(dlg);
    } catch (...) {
        modMessage::ReportCurrentError(Place("ChangePwd"));
    }
}

bool cUserManage::SetInitialPassword(const QString& password, const QString& confirmation)
{
    try {
        if (!RequireAdmin())
            return false;
        if (!CheckNewPassword(password, confirmation))
            return false;
        Store().SetInitialPasswordHash(HashPassword(password));
        modMessage::Info(QStringLiteral("La password iniziale degli utenti ripristinati è stata impostata."));
        return true;
    } catch (...) {
        modMessage::ReportCurrentError(Place("SetInitialPassword"));
        return false;
    }
}

void cUserManage::RestoreUsers()
{
    try {
        if (!RequireAdmin())
            return;
        cUserStore store = Store();
        const QString initial = store.InitialPasswordHash();
        if (initial.isEmpty()) {
            modMessage::Warn(QStringLiteral("La password iniziale degli utenti ripristinati non è impostata: "
                                            "impostarla dalla gestione utenti."));
            return;
        }
        if (!modMessage::Ask(QStringLiteral("Ripristinare gli accessi degli utenti senza password? "
                                            "Riceveranno la password iniziale e dovranno cambiarla al primo accesso.")))
            return;

        if (m_app.DBType() != cApplication::SQLServer) {
            const int n = store.GiveInitialPassword(initial);
            modMessage::Info(QStringLiteral("Utenti ripristinati: %1").arg(n));
            return;
        }

        // Server logins need the password itself: the administrator types it,
        // and it must be the one whose hash the company keeps.
        QString typed;
        frmChangePwd dlg(Owner());
        dlg.InitForm(QStringLiteral("Ripristina utenti"), QStringLiteral("Digitare la password iniziale degli utenti ripristinati."),
                     false, [&](frmChangePwd& f) {
                         if (!CheckNewPassword(f.NewPassword(), f.Confirmation()))
                             return false;
                         if (!modPassword::Verify(initial, f.NewPassword())) {
                             modMessage::Warn(QStringLiteral("La password non corrisponde alla password iniziale impostata."));
                             return false;
                         }
                         typed = f.NewPassword();
                         return true;
                     });
        modModal::ShowModal(dlg);
        if (!dlg.OK)
            return;
        int n = 0;
        for (const cUserRecord& u : store.Users()) {
            if (HasValue(m_db->GetFieldVal(QStringLiteral("master.dbo.syslogins"), QStringLiteral("name"),
                                           QStringLiteral("loginname = ?"), QString(), {u.uname})))
                continue;
            m_db->Exec(QStringLiteral("EXEC sp_addlogin ?, ?, ?, ?"), {u.uname, typed, m_app.DBName(), QStringLiteral("Italiano")});
            if (!HasValue(m_db->GetFieldVal(QStringLiteral("dbo.sysusers"), QStringLiteral("uid"),
                                            QStringLiteral("name = ?"), QString(), {u.uname})))
                m_db->Exec(QStringLiteral("EXEC sp_grantdbaccess ?, ?"), {u.uname, u.uname});
            m_db->Exec(QStringLiteral("EXEC sp_addrolemember 'db_datareader', ?"), {u.uname});
            m_db->Exec(QStringLiteral("EXEC sp_addrolemember 'db_datawriter', ?"), {u.uname});
            ++n;
        }
        modMessage::Info(QStringLiteral("Utenti ripristinati: %1").arg(n));
    } catch (...) {
        modMessage::ReportCurrentError(Place("RestoreUsers"));
    }
}

// --- users -------------------------------------------------------------------------

int cUserManage::SaveUser(const cUserRecord& user, const QString& password, const QString& confirmation,
                          const std::vector<cRightRow>& rights, const cUserImage& loaded)
{
    try {
        if (!RequireAdmin())
            return 0;
        cUserStore store = Store();
        cUserRecord u = user;
        u.uname = u.uname.trimmed();
        if (u.uname.isEmpty()) {
            modMessage::Warn(QStringLiteral("Il nome utente è obbligatorio."));
            return 0;
        }
        if (u.uid == 0 && store.FindByName(u.uname)) {
            modMessage::Warn(QStringLiteral("Esiste già un utente con il nome ") + u.uname + u'.');
            return 0;
        }
        u.pwhash.clear();
        if (u.uid == 0 || !password.isEmpty() || !confirmation.isEmpty()) {
            if (!CheckNewPassword(password, confirmation))
                return 0;
            u.pwhash = HashPassword(password);
        }
        return store.Save(u, rights, loaded);
    } catch (...) {
        modMessage::ReportCurrentError(Place("SaveUser"));
        return 0;
    }
}

bool cUserManage::DeleteUser(const cUserRecord& user)
{
    try {
        if (!RequireAdmin())
            return false;
        if (user.uname.compare(m_user, Qt::CaseInsensitive) == 0) {
            modMessage::Warn(QStringLiteral("Non è possibile eliminare l'utente collegato."));
            return false;
        }
        if (cRights::IsAdministratorName(user.uname)) {
            modMessage::Warn(QStringLiteral("Non è possibile eliminare l'amministratore."));
            return false;
        }
        if (!modMessage::Ask(QStringLiteral("Eliminare l'utente ") + user.uname + QStringLiteral("?"), true))
            return false;
        Store().Delete(user.uid);
        return true;
    } catch (...) {
        modMessage::ReportCurrentError(Place("DeleteUser"));
        return false;
    }
}

void cUserManage::ShowUserList()
{
    try {
        if (!RequireAdmin())
            return;
        frmUserList dlg(*this, Owner());
        dlg.Refresh();
        modModal::ShowModal(dlg);
    } catch (...) {
        modMessage::ReportCurrentError(Place("ShowUserList"));
    }
}

// --- texts ---------------------------------------------------------------------------

QString cUserManage::getUserNameInfo(const QString& login)
{
    try {
        QString text;
        if (m_db && m_db->IsConnected()) {
            const RecordsetPtr rs = m_db->GetRS(QStringLiteral("SELECT NAME, SNAME FROM BUSR1 WHERE UNAME = ?"), {login});
            if (!rs->Eof()) {
                const QString name = HasValue(rs->Value(0)) ? rs->Value(0).toString() : QString();
                if (!name.isEmpty())
                    text = name + u' ';
                text += HasValue(rs->Value(1)) ? rs->Value(1).toString() : QString();
                if (!text.isEmpty())
                    text += u' ';
            }
        }
        return text + u'(' + login + u')';
    } catch (...) {
        modMessage::ReportCurrentError(Place("getUserNameInfo"));
        return {};
    }
}

void cUserManage::ShowAuthErr(const QString& authCode)
{
    try {
        QString text = QStringLiteral("Non si dispone dell'autorizzazione necessaria ad eseguire l'operazione");
        if (m_db && m_db->IsConnected()) {
            if (const auto ltext = cUserStore(*m_db).AuthText(authCode))
                text += QStringLiteral("\nCodice '") + authCode + QStringLiteral("' : ") + authCode + *ltext;
        }
        modMessage::MsgBox(text, modMessage::Critical, modMessage::UserTitle);
    } catch (...) {
        modMessage::ReportCurrentError(Place("ShowAuthErr"));
    }
}

bool cUserManage::RequireAdmin() const
{
    if (IsAdmin())
        return true;
    ShowNoRights();
    return false;
}

void cUserManage::ShowNoRights()
{
    // The two sentences stand together as the windows have always shown them.
    modMessage::MsgBox(QStringLiteral("Non si dispone delle autorizzazioni necessarie per l'operazione richiesta."
                                      "Contattare l'amministratore di sistema"),
                       modMessage::Exclamation, modMessage::UserTitle);
}

void cUserManage::ReadServerEdition()
{
    m_serverEdition = m_db && m_db->IsConnected() ? m_db->ServerVersion() : QString();
}
