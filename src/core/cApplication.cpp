/*
 * Keeps the one application object that App() returns and drives the program from start to end.
 * Start loads the settings, shows the main window and may begin a login; UsMa_LogInComplete then
 * runs the steps that need a session, and Shutdown logs out and saves. Commands go by text code
 * through a table that RegisterCoreCodes begins and RegisterFCode extends, while codes starting
 * with "Stat" go to a separate handler when one is set. Hooks and the session are optional, so
 * they are tested before use.
 */
#include "cApplication.h"

#include "TorvikError.h"
#include "cAppPresence.h"
#include "cImageList.h"
#include "cUserSession.h"
#include "modEnvironment.h"
#include "modMessage.h"
#include "modModal.h"
#include "modShell.h"
#include "windows/frmAbout.h"
#include "windows/frmChangeLog.h"
#include "windows/frmMain.h"
#include "windows/frmOptions.h"
#include "windows/frmWait.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>

namespace {
cApplication* g_instance = nullptr;

const QString kConnection = QStringLiteral("Connection");
const QString kGeneral = QStringLiteral("General");

// The change log and the licence ship as HTML texts ("version.html",
// "license.html"): there is no reader for the formatted-text files here.
QString TextFile(const QString& base)
{
    return QDir(modEnvironment::ProgramFolder()).filePath(base + QStringLiteral(".html"));
}
} // namespace

// Throws when no application object exists, so callers need no null test; code that can run before
// or after the object's life should use Instance() and test it.
cApplication& App()
{
    if (!g_instance)
        throw TorvikError(91, QStringLiteral("cApplication"), QStringLiteral("Oggetto applicazione non creato"));
    return *g_instance;
}

cApplication* cApplication::Instance() { return g_instance; }

cApplication::cApplication(QString appName, QString defaultDBName)
    : m_appName(std::move(appName)), m_dbName(std::move(defaultDBName))
{
    g_instance = this;
    RegisterCoreCodes();
}

cApplication::~cApplication()
{
    // The main window goes first, while the owned objects still exist. Those are then removed from
    // the last added to the first, so a later one can still use an earlier one while it is
    // destroyed. g_instance is cleared last, which keeps App() working in their destructors.
    delete m_main.data();
    while (!m_owned.empty())
        m_owned.pop_back();
    if (g_instance == this)
        g_instance = nullptr;
}

void cApplication::SetUsMa(cUserManage* manager, cUserSession* session)
{
    m_services.usMa = manager;
    m_services.session = session;
}

QIcon cApplication::ProgramIcon()
{
    QIcon icon;
    // Both sizes go into one icon, so Qt can choose the nearer one for each place it draws it.
    for (const char* list : {"imlBar16", "imlBar32"})
        icon.addPixmap(cIconCatalog::List(QLatin1String(list)).Picture(QStringLiteral("DB")));
    return icon;
}

const cImageList& cApplication::imlBar16() const { return cIconCatalog::List(QStringLiteral("imlBar16")); }
const cImageList& cApplication::imlBar24() const { return cIconCatalog::List(QStringLiteral("imlBar24")); }
const cImageList& cApplication::imlBar32() const { return cIconCatalog::List(QStringLiteral("imlBar32")); }
const cImageList& cApplication::imlBar48() const { return cIconCatalog::List(QStringLiteral("imlBar48")); }
const cImageList& cApplication::imlTree() const { return cIconCatalog::List(QStringLiteral("imlTree")); }
const cImageList& cApplication::lvSmall() const { return cIconCatalog::List(QStringLiteral("lvSmall")); }
const cImageList& cApplication::lvIcons() const { return cIconCatalog::List(QStringLiteral("lvIcons")); }
const cImageList& cApplication::lvTitle() const { return cIconCatalog::List(QStringLiteral("lvTitle")); }

QString cApplication::AppDataPath() const { return modEnvironment::AppDataPath(); }

QString cApplication::DBName() const { return m_dbName; }

QString cApplication::ServerName()
{
    return m_setting.GetElement(QStringLiteral("DBHost"), kConnection, QStringLiteral("(local)"));
}

int cApplication::DBType()
{
    // A number that matches no known kind is passed on as it is; IsConnectionConfigured is what
    // turns it down.
    return int(m_setting.GetLong(QStringLiteral("DBType"), kConnection, SQLite));
}

QString cApplication::AppVersion() const
{
    return QCoreApplication::applicationVersion().isEmpty() ? QStringLiteral("1.0.0")
                                                             : QCoreApplication::applicationVersion();
}

// --- function codes --------------------------------------------------------

void cApplication::RegisterFCode(const QString& code, FCode fn) { m_codes.insert(code, std::move(fn)); }

bool cApplication::HasFCode(const QString& code) const
{
    // Without m_statHas, a "Stat" code is looked up in the table like the others.
    if (code.startsWith(QLatin1String("Stat"), Qt::CaseSensitive) && m_statHas)
        return m_statHas(code);
    return m_codes.contains(code);
}

QStringList cApplication::FCodes() const
{
    // Lists the table's codes; those known just to the "Stat" handler do not appear.
    QStringList codes = m_codes.keys();
    codes.sort();
    return codes;
}

void cApplication::RunFCode(const QString& code)
{
    try {
        // Once a dispatcher is set, a "Stat" code it declines is not looked up in the table: it
        // falls through to the message that the code does not exist.
        if (code.startsWith(QLatin1String("Stat"), Qt::CaseSensitive) && m_statDispatch) {
            if (m_statDispatch(code))
                return;
        } else if (const auto it = m_codes.constFind(code); it != m_codes.constEnd()) {
            const FCode fn = it.value(); // the callee may register codes itself
            fn();
            return;
        }
        modMessage::Info(QStringLiteral("Il codice funzione '") + code + QStringLiteral("' non esiste!"));
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("RunFCode of Modulo di classe cApplication"));
    }
}

void cApplication::ShowNotAvailable()
{
    modMessage::Info(QStringLiteral("Funzione non disponibile in questa installazione."));
}

void cApplication::RegisterCoreCodes()
{
    RegisterFCode(QStringLiteral("Options"), [this] {
        // MainWindow(false) does not create the window: before it exists, the dialog simply has no
        // parent.
        frmOptions dlg(MainWindow(false));
        dlg.InitForm(m_setting);
        modModal::ShowModal(dlg);
    });
    RegisterFCode(QStringLiteral("About"), [this] {
        frmAbout dlg(MainWindow(false));
        modModal::ShowModal(dlg);
    });
    RegisterFCode(QStringLiteral("License"), [this] { License(); });
    RegisterFCode(QStringLiteral("ChgLog"), [this] { ChangeLog(); });
    RegisterFCode(QStringLiteral("Help"), [] {
        const QString index = QDir(modEnvironment::ProgramFolder()).filePath(QStringLiteral("help/index.html"));
        // A missing file and a failed opening share one warning.
        if (!QFile::exists(index) || !modShell::OpenDocument(index))
            modMessage::Warn(QStringLiteral("Impossibile aprire la guida in linea."));
    });
    RegisterFCode(QStringLiteral("Update"), [this] {
        const QString updater = UpdaterPath();
        if (!QFile::exists(updater)) {
            modMessage::Warn(QStringLiteral("Il programma di aggiornamento non è installato nella cartella del programma."));
            return;
        }
        if (!modShell::StartProgram(updater, {}))
            modMessage::Warn(QStringLiteral("Impossibile avviare il programma di aggiornamento."));
    });
}

QString cApplication::UpdaterPath() const
{
    return QDir(modEnvironment::ProgramFolder()).filePath(QStringLiteral("Caskel"));
}

// --- wait box, change log, licence --------------------------------------------

frmWait* cApplication::ShowWait(QWidget* frmCtrl, const QString& sTitle)
{
    // Stays null when the constructor throws. If a later step fails, the box already made is still
    // returned, so the caller should hand the result to HideWait in either case.
    frmWait* w = nullptr;
    try {
        w = new frmWait(frmCtrl);
        if (!sTitle.isEmpty())
            w->lblTitle->setText(sTitle);
        modModal::ShowWindow(*w);
        // The caller keeps the thread busy: paint the box before returning.
        w->repaint();
        // User input stays queued during this call, so a click cannot start another command while
        // the box is being painted.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    } catch (...) {
        modMessage::ReportErrorEn(QStringLiteral("ShowWait of Modulo di classe cApplication"), TorvikError::FromCurrent());
    }
    return w;
}

void cApplication::HideWait(frmWait* fWait)
{
    // Without a box there is nothing to hide.
    if (!fWait)
        return;
    fWait->hide();
    // Deletion waits for the event loop; the caller must not use the pointer after this.
    fWait->deleteLater();
}

void cApplication::ChangeLog()
{
    const QString file = TextFile(QStringLiteral("version"));
    // Without the text there is neither a window nor a message.
    if (!QFile::exists(file))
        return;
    frmChangeLog dlg(MainWindow(false));
    dlg.LoadFile(file);
    modModal::ShowModal(dlg);
}

void cApplication::License()
{
    const QString file = TextFile(QStringLiteral("license"));
    if (!QFile::exists(file))
        return;
    // The licence borrows the change log's window, with its title and heading replaced.
    frmChangeLog dlg(MainWindow(false));
    dlg.setWindowTitle(QStringLiteral("Visualizzazione licenza"));
    dlg.Label1->setText(QStringLiteral("Licenza d'uso Torvik"));
    dlg.LoadFile(file);
    modModal::ShowModal(dlg);
}

// --- start-up and login -------------------------------------------------------

bool cApplication::IsConnectionConfigured()
{
    // Checks the settings alone and opens no connection: the kind must be one of three known ones
    // and the database name not blank.
    const int kind = DBType();
    if (kind != SQLServer && kind != MariaDB && kind != SQLite)
        return false;
    return !m_dbName.trimmed().isEmpty();
}

QString cApplication::MenuFile(int which)
{
    // Any value other than 1 means the second menu, here and in ShippedMenuFile.
    const QString param = which == 1 ? QStringLiteral("AppMenu1") : QStringLiteral("AppMenu2");
    const QString def = which == 1 ? DefaultMenu1 : DefaultMenu2;
    QString name = m_hooks.GetParamString ? m_hooks.GetParamString(param, def) : def;
    // A parameter that is present but blank would otherwise give the path of the program folder
    // itself.
    if (name.trimmed().isEmpty())
        name = def;
    // A relative name is taken from the program folder; QDir::filePath returns an absolute one
    // unchanged.
    return QDir(modEnvironment::ProgramFolder()).filePath(name);
}

QString cApplication::ShippedMenuFile(int which)
{
    // Ignores the parameter that MenuFile reads, so this is the default file even when another has
    // been set.
    return QDir(modEnvironment::ProgramFolder()).filePath(which == 1 ? DefaultMenu1 : DefaultMenu2);
}

bool cApplication::CheckAuth(const QString& code) const
{
    // The tests run from left to right: with no session, or nobody logged in, the answer is no
    // before the code is looked at.
    return m_services.session && m_services.session->IsLoggedIn() && m_services.session->CheckAuth(code);
}

frmMain* cApplication::MainWindow(bool create)
{
    // With create false the result may be null, which callers must allow for.
    if (!m_main && create)
        m_main = new frmMain(*this);
    return m_main;
}

void cApplication::LoadSettings(const QString& commandLineDB)
{
    m_setting.Load();
    // The command line wins over the setting, and the setting over the constructor's name. With
    // "A" from the constructor and "B" in the settings the name becomes "B"; a command line of "C"
    // makes it "C", and a blank setting leaves "A".
    const QString configured = m_setting.GetElement(QStringLiteral("DBName"), kConnection, m_dbName).trimmed();
    if (!commandLineDB.isEmpty())
        m_dbName = commandLineDB;
    else if (!configured.isEmpty())
        m_dbName = configured;
}

void cApplication::Start(const QString& commandLineDB)
{
    LoadSettings(commandLineDB);
    // A second Start keeps the listener made by the first.
    if (!m_presence)
        m_presence = Own(new cAppPresence(false));
    if (m_hooks.AttachConnection)
        m_hooks.AttachConnection();
    if (m_hooks.CreateMessages)
        m_hooks.CreateMessages();

    // Without it the window manager draws its own picture on the main window
    // and the sub-windows the toolkit's logo.
    QApplication::setWindowIcon(ProgramIcon());
    frmMain* main = MainWindow();
    main->RebuildMenus();
    modModal::ShowWindow(*main);

    // With no usable connection there is nothing to log in to: the connection dialog is offered,
    // if there is one, and Start ends with the main window open.
    if (!IsConnectionConfigured()) {
        if (m_hooks.OpenConnectionDialog)
            m_hooks.OpenConnectionDialog();
        return;
    }
    const QString lastUser = m_setting.GetElement(QStringLiteral("LastUser"), kConnection, QString());
    if (!lastUser.trimmed().isEmpty() && m_services.session)
        m_services.session->Login();
    // Otherwise the program waits for the user's Login command.
}

void cApplication::UsMa_LogInComplete()
{
    // Every step reports its own failure and the sequence goes on.
    auto step = [](const std::function<void()>& fn, const char* place) {
        // A hook that was not set is an empty function; calling it would throw and be reported as
        // an error.
        if (!fn)
            return;
        try {
            fn();
        } catch (...) {
            modMessage::ReportCurrentError(QStringLiteral("Modulo di classe cApplication->") + QLatin1String(place));
        }
    };

    step(m_hooks.ReadServerEdition, "UsMa_LogInComplete");
    step([this] {
        // The value is trimmed and compared without case, so " y " counts as yes; a missing
        // setting counts as "N". The file is tested too, so an absent updater passes without a
        // message here.
        if (m_setting.GetElement(QStringLiteral("CheckUpdate"), kGeneral, QStringLiteral("N")).trimmed()
            .compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0
            && QFile::exists(UpdaterPath()))
            modShell::StartProgram(UpdaterPath(), {QStringLiteral("/a")}, true);
    }, "UsMa_LogInComplete");
    step([this] {
        // Start built the menus before any login, so they are built again now that there is a
        // session.
        if (frmMain* main = MainWindow(false))
            main->RebuildMenus();
    }, "pSetMenu1");
    step([this] {
        // The session is asked again before each round, so a change that did not go through brings
        // the message back, five times at most.
        for (int attempt = 0; attempt < 5 && m_services.session && m_services.session->MustChangePassword(); ++attempt) {
            modMessage::Info(QStringLiteral("E' necessario cambiare la password."));
            m_services.session->ChangePwd();
        }
    }, "UsMa_LogInComplete");
    step([this] {
        // Runs for an administrator's login; for other users the step does nothing.
        if (m_services.session && m_services.session->IsAdmin() && m_hooks.UpgradeSchema)
            m_hooks.UpgradeSchema();
    }, "UsMa_LogInComplete");
    step(m_hooks.StartMessageWatch, "UsMa_LogInComplete");
    step(m_hooks.CheckProgramVersion, "UsMa_LogInComplete");
    step(m_hooks.RecordWorkstation, "UsMa_LogInComplete");
    step([this] {
        // With no hook, a default look is applied. If reading throws, the step ends before
        // ApplyCompanyLook and the window keeps the look it has.
        cCompanyLook look;
        if (m_hooks.ReadCompanyLook)
            look = m_hooks.ReadCompanyLook();
        if (frmMain* main = MainWindow(false))
            main->ApplyCompanyLook(look);
    }, "UsMa_LogInComplete");
    step(m_hooks.ApplyCompanyParams, "UsMa_LogInComplete");
    // Reached even when steps above have failed, because step catches what they throw.
    emit sessionChanged();
}

void cApplication::Shutdown()
{
    // Logging out comes before the save, so a setting changed during logout is still written.
    if (m_services.session && m_services.session->IsLoggedIn())
        m_services.session->Logout();
    // An empty path means there is no file to write to, and the save is skipped without a warning.
    if (!m_setting.Path().isEmpty() && !m_setting.Save())
        modMessage::Warn(QStringLiteral("Impossibile salvare le impostazioni in ") + m_setting.Path());
}
