#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <vector>

class QWidget;

// The update program's own services: it links nothing of the main program, so
// the message box, program start, program folder and clock have seams here.
namespace modGlobal {

// --- the one error type ------------------------------------------------------
class cUpdError : public std::exception
{
public:
    cUpdError(qint64 number, QString source, QString description)
        : Number(number), Source(std::move(source)), Description(std::move(description)),
          m_what(Description.toUtf8()) {}
    const char* what() const noexcept override { return m_what.constData(); }

    qint64 Number;
    QString Source;
    QString Description;

private:
    QByteArray m_what;
};

// --- seams -------------------------------------------------------------------
// Message box answers and styles in the usual numbering.
enum MsgStyle { vbOKOnly = 0, vbOKCancel = 1, vbYesNoCancel = 3, vbYesNo = 4, vbCritical = 16, vbQuestion = 32,
                vbExclamation = 48, vbInformation = 64 };
enum MsgAnswer { vbOK = 1, vbCancel = 2, vbYes = 6, vbNo = 7 };

struct Message
{
    QString title;
    QString text;
    int buttons = vbOKOnly; // vbOKOnly, vbOKCancel, vbYesNoCancel, vbYesNo
    int icon = 0;           // vbCritical, vbQuestion, vbExclamation, vbInformation
};
using MessageFn = std::function<int(const Message&)>;
int MsgBox(const QString& title, const QString& text, int buttons, int icon);
// Replaces the box (tests script the answers); returns the previous one.
MessageFn SetMessageBox(MessageFn fn);

// Starts a program detached; false when it did not start.
using StartFn = std::function<bool(const QString& program, const QStringList& args)>;
bool StartProgram(const QString& program, const QStringList& args = {});
StartFn SetStartProgram(StartFn fn);
// Opens a document with the desktop's open action (never a program).
using OpenFn = std::function<bool(const QString& path)>;
bool OpenDocument(const QString& path);
OpenFn SetOpenDocument(OpenFn fn);

// The program folder: the executable's folder, canonical, without a final "/".
QString AppFolder();
void SetAppFolder(const QString& folder); // empty returns to the executable's

QDateTime Now();
void SetNow(const QDateTime& now); // invalid returns to the real clock

// --- run state ---------------------------------------------------------------
struct tScriptSetup
{
    QString ScriptPath;
    QString AppShortName;
    QString AppLongName;
    bool AdminRequired = false;
    bool ForceReboots = false;
    QString ScriptURLPrim;
    QString ScriptURLAlt;
    QString LastChecked;
    qint32 RunMode = 0;
    QString NotifyIcon;
    QString UpdateAppTitle;
    QString UpdateAppClass;
    bool UpdateAppKill = false;
    QString LaunchIfKilled;
    bool ShowFileIcons = true;
    bool RegCSKFiles = false;
    bool HideAbsentFiles = false;
};

struct tScriptFile
{
    QString Description;
    QString UpdateVersion;
    QString InstalledVersion;
    QString DownloadURL;
    qint64 FileSize = 0; // progress display; the wizard may overwrite it
    QString InstallPath;
    QString FileName;
    QString DownloadPath;
    bool MustExist = false;
    bool MustUpdate = false;
    QString UpdateMessage;
    qint32 Status = 0;
    // What the signed script says of the file; never overwritten.
    qint64 SignedSize = 0;
    QByteArray SignedSha256; // 32 bytes
    bool Executable = false;
};

// The installation's defaults (the download control's properties).
struct tDefaults
{
    QString AppShortName = QStringLiteral("Torvik");
    QString AppLongName = QStringLiteral("Torvik");
    QString ScriptURLPrim;
    QString ScriptURLAlt;
};

struct tRunState
{
    QString WorkFolder;
    bool RebootPending = false;
    QString UpdateMessages;
    bool UserIsAdmin = false;
    int OSPlatform = 2;
    tScriptSetup ScriptSetup;
    std::vector<tScriptFile> ScriptFiles; // file i is ScriptFiles[i - 1]
    tDefaults Defaults;
    // More files than the wizard's list shows rows.
    bool ListOverflow = false;
    // The reason a downloaded script was refused (empty when it was not).
    QString ScriptRefusal;
    // Folders created for this run's installation, in creation order.
    QStringList CreatedFolders;

    // Application search
    QString SearchTitle;
    QString SearchClass;
    bool AppFound = false;
    qint64 AppProcessID = 0;
    QList<qint64> AppWindowPIDs;
    int AppWindowCount = 0;
};

tRunState& Run();
void ResetRun();
// File number i (1..N); nullptr outside the table.
tScriptFile* File(int i);
int FileCount();

// --- INI values --------------------------------------------------------------
// A reader of our own over text in memory: names match without regard to case,
// the first occurrence wins, blanks and enclosing quotes are trimmed.
class cIniText
{
public:
    explicit cIniText(const QString& text);
    // The value, or def when the key is missing; "" for a key present and empty.
    QString Value(const QString& section, const QString& key, const QString& def) const;
    bool Has(const QString& section, const QString& key) const;

private:
    // The first value of each section and key, under their case-folded names.
    QHash<QString, QString> m_values;
};
// Reads the file as 8-bit text, one byte per character (an unreadable file reads as empty).
cIniText ReadIniFile(const QString& file);
QString ReadIniValue(const QString& section, const QString& key, const QString& def, const QString& file);

// --- paths -------------------------------------------------------------------
QString GetSpecialFolder(int csidl);
QString GetLongPath(const QString& path);

// --- the running application -------------------------------------------------
// The folder of the instances' sockets.
QString PresenceFolder();
struct tAppWindow { QString title; QString className; bool hasParent = false; };
// The pids of the instances of this program folder that answer; stale sockets go.
QList<qint64> RunningInstances();
bool AnyInstanceRunning();
// Asks an instance for its windows; false when it did not answer.
bool QueryWindows(qint64 pid, QList<tAppWindow>& windows);
// Asks an instance to close; true when it answered "CLOSED".
bool RequestClose(qint64 pid, int timeoutMs);

int MakeLong(int high, int low);
bool FindAppWindow(const QString& title, const QString& className);
void CloseAppWindows();
// How long CloseAppWindows waits for the answer and afterwards (tests shorten them).
void SetCloseTimings(int answerMs, int afterMs);
// Closes every instance, installs the waiting batch and starts "LaunchIfKilled".
void RebootWindows();
// How long RebootWindows waits for the instances to be gone.
void SetInstanceGoneTimeout(int ms);

// --- modal windows -----------------------------------------------------------
// Every window of the program is shown modally through ShowModal. A handler
// registered for a window class runs in place of the event loop (tests fill
// and press what a user would); the window then closes as it would.
using ModalHandler = std::function<void(QWidget&)>;
void ShowModal(QWidget& window);
void SetModalHandler(const QByteArray& className, ModalHandler handler);
void ClearModalHandler(const QByteArray& className);
void ClearModalHandlers();
int ModalShownCount(const QByteArray& className);

template <class T>
class ScopedModalHandler
{
public:
    explicit ScopedModalHandler(std::function<void(T&)> fn)
    {
        SetModalHandler(T::staticMetaObject.className(),
                        [fn = std::move(fn)](QWidget& w) { fn(static_cast<T&>(w)); });
    }
    ~ScopedModalHandler() { ClearModalHandler(T::staticMetaObject.className()); }
    ScopedModalHandler(const ScopedModalHandler&) = delete;
    ScopedModalHandler& operator=(const ScopedModalHandler&) = delete;
};

// A wait that keeps the windows painting (a local event loop). Tests cap it.
void Pause(int ms);
void SetPauseLimit(int ms); // negative: no cap

// --- the program's numbered texts ---------------------------------------------
QString ResText(int number);

// --- start-up ------------------------------------------------------------------
// The command line: each argument on its own; "/a" or "/n" in any case is the
// switch ("/a" wins); the rest, joined, is the script path when longer than six.
struct tCommandLine
{
    int RunMode = 0;
    QString ScriptPath;
};
tCommandLine ParseCommandLine(const QStringList& arguments);
// The entry: one instance, the command line, the working folder, the wizard.
// Returns the exit status once the wizard has unloaded (at once when it did not load).
int Main(const QStringList& arguments);
// Start-up without the event loop: true when the wizard loaded (it then runs
// on the caller's loop and emits Unloaded when it ends).
bool StartUp(const QStringList& arguments, int& status);
// The lock of the one running instance (held until ReleaseInstance).
bool AcquireInstance();
void ReleaseInstance();

// --- report --------------------------------------------------------------------
QString ReportPath();
// The page of the run, lines ending in CRLF.
QByteArray UpdateReportPage();
void WriteUpdateReport();

} // namespace modGlobal
