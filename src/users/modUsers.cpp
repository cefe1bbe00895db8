/*
 * Joins the user manager, the company connection and the login steps to the application. Attach
 * runs first: it makes sure a connection object exists, creates the manager on it, and registers
 * the function codes and hooks through which the application later calls back. UpgradeSchema and
 * ConnectForBatch do their work when those hooks fire. What they share is the application's one
 * clsDB object.
 */
#include "modUsers.h"

#include "TorvikError.h"
#include "cApplication.h"
#include "cSecretStore.h"
#include "cUserManage.h"
#include "clsDB.h"
#include "modConnection.h"
#include "modDDIC.h"
#include "modLoginSteps.h"
#include "modMessage.h"
#include "modModal.h"
#include "windows/frmLogOperation.h"
#include "windows/frmMain.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>

namespace modUsers {

namespace {

const QString kConnection = QStringLiteral("Connection");
constexpr long kUnknownDatabase = 1049; // MariaDB: the database does not exist

// The newer program is recorded only over a database that has every step of
// its schema file: otherwise the other workstations would not be told.
bool SchemaCurrent(clsDB& db)
{
    // A schema file that cannot be read counts as not current, so the program version is not
    // recorded in that case.
    try {
        return !modLoginSteps::UpgradePending(db, modDDIC::LoadSchema(modDDIC::DefaultSchemaPath()));
    } catch (const TorvikError&) {
        return false;
    }
}

} // namespace

bool UpgradeSchema(clsDB& db, QWidget* owner)
{
    const modDDIC::SchemaFile schema = modDDIC::LoadSchema(modDDIC::DefaultSchemaPath());
    if (!modLoginSteps::UpgradePending(db, schema))
        return true;
    // The window deletes itself when closed, so the pointer is guarded: the callback holds a copy
    // and drops further lines once the window is gone, while the upgrade goes on.
    QPointer<frmLogOperation> log = new frmLogOperation(owner);
    log->setAttribute(Qt::WA_DeleteOnClose);
    modModal::ShowWindow(*log);
    const modDDIC::UpdateResult r = modDDIC::UpdateDB(db, schema, [log](const QString& text, bool ok) {
        if (!log)
            return;
        log->AddLine(text, ok ? frmLogOperation::PicSuccess : frmLogOperation::PicError);
        // The upgrade keeps the thread busy: let the lines appear as they come.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    return r.ok;
}

bool ConnectForBatch(cApplication& app)
{
    clsDB* db = app.DB();
    if (!db || !app.IsConnectionConfigured()) {
        modMessage::Warn(QStringLiteral("Nessuna connessione al database configurata."));
        return false;
    }
    cSetting& s = app.Setting();
    const modConnection::Settings settings = modConnection::Read(s, app.DBName());
    QString user, password;
    // SQL Server is opened with a user's own login, and no one is there to type it. The remembered
    // name, its password and the AutoLogin setting must all be present, or the job stops here.
    if (settings.kind == cApplication::SQLServer) {
        user = s.GetElement(QStringLiteral("LastUser"), kConnection, QString()).trimmed();
        password = cSecretStore::Get(s, QStringLiteral("LastPwd"), kConnection);
        if (user.isEmpty() || password.isEmpty() || !s.GetBool(QStringLiteral("AutoLogin"), kConnection, false)) {
            modMessage::Warn(QStringLiteral("Nessun utente con accesso automatico per la connessione al database."));
            return false;
        }
    }
    // A job for a company that does not exist creates nothing: SQLite would
    // make an empty file of that name, and the job would fail on its tables.
    const QString missing = QStringLiteral("La ditta %1 non esiste: il lavoro non è stato eseguito.").arg(settings.database);
    // This has to come before Open, which could create the file and so hide that the company is
    // missing.
    if (settings.kind == cApplication::SQLite && !QFileInfo::exists(clsDB::SQLiteFile(settings.database))) {
        modMessage::Warn(missing);
        return false;
    }
    const OpenResult opened = modConnection::Open(*db, settings, user, password, false);
    if (opened != OpenResult::Ok) {
        // MariaDB tells that the company is missing only by refusing the connection, so its error
        // number is checked afterwards. Open was told not to report, so each other failure is
        // reported here.
        if (settings.kind == cApplication::MariaDB && db->LastOpenErrorNumber() == kUnknownDatabase)
            modMessage::Warn(missing);
        else
            db->ReportOpenFailure(opened);
        return false;
    }
    // The database opened but is not a company of this program. It is closed again so that the
    // application's connection is not left on it.
    if (!db->TableExists(QStringLiteral("BDBIV"))) {
        db->CloseDB();
        modMessage::Warn(QStringLiteral("Il database della ditta %1 non contiene le tabelle del programma: il lavoro non "
                                        "è stato eseguito.")
                             .arg(settings.database));
        return false;
    }
    db->SetAuditUser(QStringLiteral("ADMIN"));
    return true;
}

void Attach(cApplication& app)
{
    // A connection object that is already there is kept. It must exist before the manager is given
    // it below.
    if (!app.DB())
        app.SetDB(app.Own(new clsDB));
    cUserManage* mgr = app.Own(new cUserManage(app));
    mgr->SetDB(app.DB());
    app.SetUsMa(mgr, mgr);

    QObject::connect(mgr, &cUserManage::LogInComplete, &app, [&app, mgr] {
        // A logout that came first makes the event stale.
        if (mgr->IsLoggedIn())
            app.UsMa_LogInComplete();
    });
    // Without a main window there are no menus or colours to reset, but sessionChanged is emitted
    // either way.
    QObject::connect(mgr, &cUserManage::LogOutComplete, &app, [&app] {
        if (frmMain* main = app.MainWindow(false)) {
            main->RebuildMenus();
            main->ApplyCompanyLook(cCompanyLook{});
        }
        emit app.sessionChanged();
    });

    app.RegisterFCode(QStringLiteral("UsrAdm"), [mgr] { mgr->ShowUserList(); });
    app.RegisterFCode(QStringLiteral("ChgPwd"), [mgr] { mgr->ChangePwd(); });
    app.RegisterFCode(QStringLiteral("RstUsr"), [mgr] { mgr->RestoreUsers(); });

    cApplication::Hooks& h = app.hooks();
    // The hooks ask for app.DB() when they run instead of keeping the pointer, so a connection
    // object set later is the one they use.
    h.AttachConnection = [&app, mgr] { mgr->SetDB(app.DB()); };
    h.ReadServerEdition = [mgr] { mgr->ReadServerEdition(); };
    // The result is dropped here because the version check below finds out for itself, through
    // SchemaCurrent, whether steps are still due.
    h.UpgradeSchema = [&app] { (void)UpgradeSchema(*app.DB(), app.MainWindow(false)); };
    h.CheckProgramVersion = [&app, mgr] {
        clsDB& db = *app.DB();
        modLoginSteps::CheckProgramVersion(db, app.AppVersion(), mgr->IsAdmin(), SchemaCurrent(db));
    };
    h.RecordWorkstation = [&app, mgr] { modLoginSteps::RecordWorkstation(*app.DB(), mgr->UserName(), app.AppVersion()); };
    h.ReadCompanyLook = [&app] { return modLoginSteps::CompanyLook(*app.DB()); };
    h.ConnectForBatch = [&app] { return ConnectForBatch(app); };
}

} // namespace modUsers
