#include "modUpdate.h"

#include "cSha256.h"
#include "modGlobal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace modUpdate {

using namespace modGlobal;

namespace {
int g_failAt = 0;
int g_ops = 0;
std::function<void()> g_beforeReplace;

// Counts a file operation of the batch; true when the seam makes it fail.
bool Injected()
{
    if (++g_ops == g_failAt) {
        errno = EIO;
        return true;
    }
    return false;
}

bool IsRightsError(int e) { return e == EACCES || e == EPERM || e == EROFS; }

QString FolderOf(const QString& path) { return path.left(path.lastIndexOf(QLatin1Char('/')) + 1); }
QString NameOf(const QString& path) { return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1); }

tScriptFile* FindByDownload(const QString& downloaded)
{
    for (int i = 1; i <= FileCount(); ++i)
        if (File(i)->DownloadPath == downloaded)
            return File(i);
    return nullptr;
}

bool Fsync(QFile& f) { return f.flush() && ::fsync(f.handle()) == 0; }

struct Item
{
    int no = 0;
    QString downloaded, target, staged, backup;
    qint64 size = 0;
    QByteArray sha;
    bool executable = false;
    bool existed = false;
    bool stagedMade = false;
    bool backupMade = false;
    bool replaced = false;
};

// Reads the file to its end, copying it to out when given: true when its size
// and SHA-256 are the signed ones and every byte was copied.
bool Matches(QFile& in, qint64 size, const QByteArray& sha256, QFile* out)
{
    cSha256 hash;
    qint64 total = 0;
    QByteArray buf;
    while (!(buf = in.read(1 << 20)).isEmpty()) {
        hash.Add(buf);
        total += buf.size();
        if (out && out->write(buf) != buf.size())
            return false;
    }
    return in.error() == QFileDevice::NoError && total == size && hash.Result() == sha256;
}

// Copies the download beside its target and checks it again on the way.
bool Stage(Item& it)
{
    if (Injected())
        return false;
    QFile in(it.downloaded);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QFile out(it.staged);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    it.stagedMade = true;
    if (!Matches(in, it.size, it.sha, &out)) {
        errno = EIO;
        return false;
    }
    const QFile::Permissions perms = it.existed ? QFile::permissions(it.target)
        : it.executable ? QFile::Permissions::fromInt(0x7755) : QFile::Permissions::fromInt(0x6644);
    if (Injected() || !out.setPermissions(perms))
        return false;
    if (Injected() || !Fsync(out))
        return false;
    out.close();
    return true;
}

bool WriteJournal(const QList<Item>& items, const QStringList& folders)
{
    if (Injected())
        return false;
    QJsonArray files;
    for (const Item& it : items)
        files.append(QJsonObject{{QStringLiteral("target"), it.target}, {QStringLiteral("staged"), it.staged},
                                 {QStringLiteral("backup"), it.backup}, {QStringLiteral("existed"), it.existed}});
    const QByteArray text = QJsonDocument(QJsonObject{{QStringLiteral("files"), files},
                                                      {QStringLiteral("folders"), QJsonArray::fromStringList(folders)}})
                                .toJson();
    QFile f(JournalPath());
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const bool ok = f.write(text) == text.size() && Fsync(f);
    f.close();
    if (!ok)
        QFile::remove(JournalPath());
    return ok;
}

bool Replace(Item& it)
{
    if (it.existed) {
        if (Injected())
            return false;
        // A hard link keeps the target in place while the backup exists.
        if (::link(QFile::encodeName(it.target).constData(), QFile::encodeName(it.backup).constData()) != 0
            && !QFile::copy(it.target, it.backup))
            return false;
        it.backupMade = true;
    }
    if (Injected())
        return false;
    if (::rename(QFile::encodeName(it.staged).constData(), QFile::encodeName(it.target).constData()) != 0)
        return false;
    it.stagedMade = false;
    it.replaced = true;
    return true;
}

void RemoveEmptyFolders(QStringList folders)
{
    std::sort(folders.begin(), folders.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (const QString& f : folders)
        QDir().rmdir(f); // only an empty folder goes
}

void Rollback(QList<Item>& items)
{
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (it->replaced) {
            if (it->existed)
                ::rename(QFile::encodeName(it->backup).constData(), QFile::encodeName(it->target).constData());
            else
                QFile::remove(it->target);
            it->replaced = false;
            it->backupMade = false;
        }
        if (it->stagedMade)
            QFile::remove(it->staged);
        if (it->backupMade)
            QFile::remove(it->backup);
    }
    RemoveEmptyFolders(Run().CreatedFolders);
    Run().CreatedFolders.clear();
    QFile::remove(JournalPath());
}

void SetStatus(int no, int code)
{
    if (tScriptFile* f = File(no))
        f->Status = code == 0 ? 8 : code == 1 ? 9 : code == 4 ? 6 : 7;
}
} // namespace

QString GetFileExtension(const QString& path)
{
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || dot < path.lastIndexOf(QLatin1Char('/')))
        return QString();
    return path.mid(dot + 1).toUpper();
}

int GetOSPlatform() { return 2; }

bool IsUserAdmin() { return ::geteuid() == 0 || IsFolderWritable(AppFolder()); }

bool IsFolderWritable(const QString& folder)
{
    if (folder.size() <= 1)
        return false;
    QString path = folder;
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    path += QStringLiteral("WriteCheck.tmp");
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const bool ok = f.write("Test\r\n") == 6;
    f.close();
    QFile::remove(path);
    return ok;
}

bool IsFileInUse(const QString& path)
{
    const QString p = path.trimmed();
    if (p.isEmpty() || !QFileInfo::exists(p))
        return false;
    return AnyInstanceRunning();
}

bool IsValidPath(const QString& path)
{
    static const QString forbidden = QStringLiteral("\\/:*?\"<>|");
    static const QStringList reserved = [] {
        QStringList r{QStringLiteral("AUX"), QStringLiteral("CLOCK$"), QStringLiteral("CON"), QStringLiteral("NUL"),
                      QStringLiteral("PRN")};
        for (int i = 1; i <= 9; ++i)
            r << QStringLiteral("COM%1").arg(i) << QStringLiteral("LPT%1").arg(i);
        return r;
    }();
    if (path.contains(QLatin1Char('\\')))
        return false;
    const QString app = AppFolder();
    if (!path.startsWith(app + QLatin1Char('/')))
        return false;
    const QStringList parts = path.mid(app.size() + 1).split(QLatin1Char('/'));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString& part = parts[i];
        if (part.isEmpty()) {
            if (i == parts.size() - 1)
                continue;
            return false;
        }
        if (part == QLatin1String(".") || part == QLatin1String(".."))
            return false;
        for (QChar c : part)
            if (forbidden.contains(c))
                return false;
        if (reserved.contains(part.toUpper()))
            return false;
    }
    return true;
}

bool NoLinkOnTheWay(const QString& target)
{
    const QString app = AppFolder();
    if (!target.startsWith(app + QLatin1Char('/')))
        return false;
    const QStringList parts = target.mid(app.size() + 1).split(QLatin1Char('/'));
    QString cur = app;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (parts[i].isEmpty())
            continue;
        cur += QLatin1Char('/') + parts[i];
        const QFileInfo fi(cur);
        if (fi.isSymLink())
            return false;
        if (!fi.exists())
            return true; // nothing below exists either
        if (i < parts.size() - 1 ? !fi.isDir() : !fi.isFile())
            return false;
    }
    return true;
}

bool CreateFolderPath(const QString& path)
{
    if (!IsValidPath(path))
        return false;
    const QString app = AppFolder();
    QString cur = app;
    for (const QString& part : path.mid(app.size() + 1).split(QLatin1Char('/'))) {
        if (part.isEmpty())
            continue;
        cur += QLatin1Char('/') + part;
        const QFileInfo fi(cur);
        if (fi.isSymLink())
            return false;
        if (fi.exists()) {
            if (!fi.isDir())
                return false;
            continue;
        }
        if (!QDir().mkdir(cur))
            return false;
        Run().CreatedFolders.append(cur);
    }
    return true;
}

bool VerifyFile(const QString& path, qint64 size, const QByteArray& sha256)
{
    QFile f(path);
    if (sha256.size() != 32 || !f.open(QIODevice::ReadOnly) || f.size() != size)
        return false;
    return Matches(f, size, sha256, nullptr);
}

int CheckInstallFile(const QString& downloaded, const QString& target)
{
    try {
        const bool admin = Run().UserIsAdmin;
        const bool inUse = IsFileInUse(target);
        const QString ext = GetFileExtension(target);
        const QString folder = FolderOf(target);
        if (!QFileInfo::exists(downloaded))
            return 2;
        const tScriptFile* f = FindByDownload(downloaded);
        if (!f || !VerifyFile(downloaded, f->SignedSize, f->SignedSha256))
            return 5;
        if (inUse && !admin)
            return 4;
        if ((ext == QLatin1String("DLL") || ext == QLatin1String("OCX")) && !admin)
            return 4;
        if (NameOf(target).isEmpty() || !IsValidPath(target) || !NoLinkOnTheWay(target) || !CreateFolderPath(folder))
            return 3;
        return IsFolderWritable(folder) ? 0 : 4;
    } catch (...) {
        return 5;
    }
}

int InstallFile(const QString& downloaded, const QString& target)
{
    for (int i = 1; i <= FileCount(); ++i)
        if (File(i)->DownloadPath == downloaded && File(i)->InstallPath == target)
            return InstallBatch({i}).results.value(i, 5);
    return 5;
}

BatchResult InstallBatch(const QList<int>& fileNumbers)
{
    BatchResult result;
    if (fileNumbers.isEmpty())
        return result;
    g_ops = 0;
    auto finish = [&](BatchOutcome outcome, int failedNo, int failedCode) {
        result.outcome = outcome;
        for (int no : fileNumbers) {
            const int code = outcome == BatchOutcome::Installed ? 0
                : outcome == BatchOutcome::Waiting             ? 1
                : no == failedNo                               ? failedCode
                                                               : 5;
            result.results[no] = code;
            SetStatus(no, code);
        }
        if (outcome == BatchOutcome::Waiting)
            Run().RebootPending = true;
        return result;
    };

    // 1. While the application runs nothing changes: the downloads wait.
    if (AnyInstanceRunning())
        return finish(BatchOutcome::Waiting, 0, 0);

    QList<Item> items;
    for (int no : fileNumbers) {
        const tScriptFile* f = File(no);
        Item it;
        it.no = no;
        if (f) {
            it.downloaded = f->DownloadPath;
            it.target = f->InstallPath;
            it.size = f->SignedSize;
            it.sha = f->SignedSha256;
            it.executable = f->Executable;
        }
        const QString folder = FolderOf(it.target);
        const QString name = NameOf(it.target);
        it.staged = folder + QStringLiteral(".caskel-new-%1-").arg(no) + name;
        it.backup = folder + QStringLiteral(".caskel-old-%1-").arg(no) + name;
        items.append(it);
    }

    // 2. Stage every file beside its target.
    for (Item& it : items) {
        errno = 0;
        if (!File(it.no) || NameOf(it.target).isEmpty() || !IsValidPath(it.target) || !NoLinkOnTheWay(it.target)
            || !CreateFolderPath(FolderOf(it.target))) {
            Rollback(items);
            return finish(BatchOutcome::RolledBack, it.no, 5);
        }
        it.existed = QFileInfo::exists(it.target);
        if (!Stage(it)) {
            const int e = errno;
            Rollback(items);
            return finish(BatchOutcome::RolledBack, it.no, IsRightsError(e) ? 4 : 5);
        }
    }

    // The application may have started meanwhile.
    if (g_beforeReplace)
        g_beforeReplace();
    if (AnyInstanceRunning()) {
        Rollback(items);
        return finish(BatchOutcome::Waiting, 0, 0);
    }

    // 3. The journal, then 4. the replacements.
    if (!WriteJournal(items, Run().CreatedFolders)) {
        const int e = errno;
        Rollback(items);
        return finish(BatchOutcome::RolledBack, items.first().no, IsRightsError(e) ? 4 : 5);
    }
    for (Item& it : items) {
        errno = 0;
        if (!Replace(it)) {
            const int e = errno;
            Rollback(items);
            return finish(BatchOutcome::RolledBack, it.no, IsRightsError(e) ? 4 : 5);
        }
    }

    // 6. Committed: the journal goes first, so that a crash now keeps the new files.
    QFile::remove(JournalPath());
    for (Item& it : items)
        if (it.backupMade)
            QFile::remove(it.backup);
    Run().CreatedFolders.clear();
    return finish(BatchOutcome::Installed, 0, 0);
}

BatchResult InstallReady()
{
    QList<int> files;
    for (int i = 1; i <= FileCount(); ++i)
        if (File(i)->Status == 10)
            files.append(i);
    return InstallBatch(files);
}

BatchOutcome InstallWaiting()
{
    QList<int> files;
    for (int i = 1; i <= FileCount(); ++i)
        if (File(i)->Status == 9)
            files.append(i);
    const BatchOutcome outcome = InstallBatch(files).outcome;
    if (outcome == BatchOutcome::Installed)
        Run().RebootPending = false;
    return outcome;
}

QString JournalPath() { return AppFolder() + QStringLiteral("/.caskel-journal"); }

bool RecoverJournal()
{
    QFile f(JournalPath());
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QJsonObject doc = QJsonDocument::fromJson(f.readAll()).object();
    f.close();
    const QJsonArray files = doc.value(QStringLiteral("files")).toArray();
    auto inside = [](const QString& p) { return IsValidPath(p) && NoLinkOnTheWay(p); };
    for (qsizetype i = files.size() - 1; i >= 0; --i) {
        const QJsonObject o = files[i].toObject();
        const QString target = o.value(QStringLiteral("target")).toString();
        const QString staged = o.value(QStringLiteral("staged")).toString();
        const QString backup = o.value(QStringLiteral("backup")).toString();
        if (!inside(target) || !inside(staged) || !inside(backup))
            continue; // the journal names only our own files
        if (QFileInfo::exists(backup))
            ::rename(QFile::encodeName(backup).constData(), QFile::encodeName(target).constData());
        else if (!o.value(QStringLiteral("existed")).toBool() && !QFileInfo::exists(staged))
            QFile::remove(target); // it was renamed in: it did not exist before
        QFile::remove(staged);
    }
    QStringList folders;
    for (const QJsonValue& v : doc.value(QStringLiteral("folders")).toArray())
        if (IsValidPath(v.toString()))
            folders.append(v.toString());
    RemoveEmptyFolders(folders);
    QFile::remove(JournalPath());
    return true;
}

bool IsLaunchable(const QString& path)
{
    if (!IsValidPath(path) || !NoLinkOnTheWay(path))
        return false;
    const QFileInfo fi(path);
    return fi.isFile() && fi.isExecutable();
}

bool StartLaunchIfKilled()
{
    const QString path = Run().ScriptSetup.LaunchIfKilled;
    return IsLaunchable(path) && StartProgram(path, {});
}

void SetFailAtOperation(int k) { g_failAt = k; }
int OperationCount() { return g_ops; }
void SetBeforeReplace(std::function<void()> fn) { g_beforeReplace = std::move(fn); }

} // namespace modUpdate
