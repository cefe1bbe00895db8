#include "modUpdate.h"

#include "cSha256.h"
#include "modGlobal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QDirIterator>
#include <QJsonObject>
#include <QRegularExpression>

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace modUpdate {

using namespace modGlobal;

namespace {
int g_failAt = 0;
int g_ops = 0;
int g_crashAt = 0;
int g_points = 0;
std::function<void()> g_beforeReplace;

// What the crash seam throws: the batch or the recovery stops where it is.
struct Crashed {};

// A place where a crash can stop the engine; the seam stops it at the k-th.
void Point()
{
    if (++g_points == g_crashAt)
        throw Crashed{};
}

// Counts a file operation of the batch; true when the seam makes it fail.
bool Injected()
{
    Point();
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

bool FsyncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

const QString kStagedPrefix = QStringLiteral(".caskel-new-");
const QString kBackupPrefix = QStringLiteral(".caskel-old-");
const QString kJournalName = QStringLiteral(".caskel-journal");
constexpr qint64 kJournalCap = 16 << 20;

// The engine's own names: the journal, and the staged copies and backups beside their targets.
bool IsEngineName(const QString& name)
{
    return name.compare(kJournalName, Qt::CaseInsensitive) == 0 || name.startsWith(kStagedPrefix, Qt::CaseInsensitive)
        || name.startsWith(kBackupPrefix, Qt::CaseInsensitive);
}

QString Staged(const QString& target, int no) { return FolderOf(target) + kStagedPrefix + QString::number(no) + QLatin1Char('-') + NameOf(target); }
QString Backup(const QString& target, int no) { return FolderOf(target) + kBackupPrefix + QString::number(no) + QLatin1Char('-') + NameOf(target); }

// A staged copy or a backup: the target beside it that it belongs to.
struct Leftover
{
    bool backup = false;
    QString target;
    QString staged; // for a backup: the staged copy of the same file
};
std::optional<Leftover> LeftoverOf(const QString& path)
{
    static const QRegularExpression pattern(QStringLiteral("^\\.caskel-(new|old)-([0-9]{1,9})-(.+)$"));
    const QRegularExpressionMatch m = pattern.match(NameOf(path));
    if (!m.hasMatch())
        return std::nullopt;
    const QString folder = FolderOf(path);
    return Leftover{m.captured(1) == QLatin1String("old"), folder + m.captured(3),
                    folder + kStagedPrefix + m.captured(2) + QLatin1Char('-') + m.captured(3)};
}

// The entry itself, a link not followed.
bool Lstat(const QString& path, struct stat& st) { return ::lstat(QFile::encodeName(path).constData(), &st) == 0; }
bool Present(const QString& path)
{
    struct stat st;
    return Lstat(path, st);
}
void Unlink(const QString& path) { ::unlink(QFile::encodeName(path).constData()); }

// The backup goes back over its target. Two names of one file (a crash came
// between the hard link and the rename) is an old target already in place:
// rename would leave both names, so the backup's name goes. True when the
// backup's name is gone.
bool PutBack(const QString& backup, const QString& target)
{
    struct stat b, t;
    if (!Lstat(backup, b))
        return true;
    if (!S_ISREG(b.st_mode) || (Lstat(target, t) && b.st_dev == t.st_dev && b.st_ino == t.st_ino))
        Unlink(backup);
    else
        ::rename(QFile::encodeName(backup).constData(), QFile::encodeName(target).constData());
    return !Present(backup);
}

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
    Point();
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
    const bool ok = f.write(text) == text.size() && Fsync(f) && FsyncFolder(AppFolder());
    f.close();
    if (!ok)
        QFile::remove(JournalPath());
    return ok;
}

// Where no hard link can be made: a copy under the backup's own name, never
// through a temporary name of its own that a crash would leave behind.
bool CopyBackup(Item& it)
{
    QFile in(it.target);
    QFile out(it.backup);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    it.backupMade = true;
    QByteArray buf;
    while (!(buf = in.read(1 << 20)).isEmpty())
        if (out.write(buf) != buf.size())
            return false;
    return in.error() == QFileDevice::NoError && out.setPermissions(in.permissions()) && Fsync(out);
}

bool Replace(Item& it)
{
    if (it.existed) {
        if (Injected())
            return false;
        // A hard link keeps the target in place while the backup exists.
        if (::link(QFile::encodeName(it.target).constData(), QFile::encodeName(it.backup).constData()) != 0
            && (errno == EEXIST || !CopyBackup(it)))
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
                PutBack(it->backup, it->target);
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

// A file name inside the program folder with no link on the way.
bool IsTarget(const QString& target)
{
    return !NameOf(target).isEmpty() && IsValidPath(target) && NoLinkOnTheWay(target);
}

// The folders on the way to the target that are still to be made.
QStringList MissingFolders(const QString& target)
{
    QStringList out;
    QString cur = AppFolder();
    for (const QString& part : FolderOf(target).mid(cur.size() + 1).split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        cur += QLatin1Char('/') + part;
        if (!Present(cur))
            out.append(cur);
    }
    return out;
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
        if (reserved.contains(part.toUpper()) || IsEngineName(part))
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
        if (!IsTarget(target) || !CreateFolderPath(folder))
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

namespace {
// One file of a journal, as the batch wrote it.
struct JournalFile
{
    QString target, staged, backup;
    bool existed = false;
};
struct Journal
{
    QList<JournalFile> files;
    QStringList folders;
};

// A target inside the folder and the engine's own names beside it, as a batch writes them.
bool MadeOut(const JournalFile& o)
{
    const auto s = LeftoverOf(o.staged), b = LeftoverOf(o.backup);
    return IsValidPath(o.target) && s && !s->backup && s->target == o.target && b && b->backup && b->target == o.target
        && b->staged == o.staged;
}

// The journal as the batch wrote it (the same layout since the first journal);
// nothing when it cannot be read to its end or a file in it cannot be made out.
std::optional<Journal> ReadJournal()
{
    QFile f(JournalPath());
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray text = f.read(kJournalCap + 1);
    if (f.error() != QFileDevice::NoError || text.size() > kJournalCap)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    const QJsonValue files = doc.object().value(QStringLiteral("files"));
    const QJsonValue folders = doc.object().value(QStringLiteral("folders"));
    if (error.error != QJsonParseError::NoError || !files.isArray() || !(folders.isArray() || folders.isUndefined()))
        return std::nullopt;
    Journal j;
    for (const QJsonValue& v : files.toArray()) {
        const QJsonObject o = v.toObject();
        const QJsonValue target = o.value(QStringLiteral("target")), staged = o.value(QStringLiteral("staged")),
                         backup = o.value(QStringLiteral("backup")), existed = o.value(QStringLiteral("existed"));
        if (!target.isString() || !staged.isString() || !backup.isString() || !existed.isBool())
            return std::nullopt;
        j.files.append({target.toString(), staged.toString(), backup.toString(), existed.toBool()});
        if (!MadeOut(j.files.last()))
            return std::nullopt;
    }
    for (const QJsonValue& v : folders.toArray()) {
        if (!v.isString())
            return std::nullopt;
        j.folders.append(v.toString());
    }
    return j;
}

// Undoes one file of an interrupted batch from what its journal says and what is on disk.
void UndoFromJournal(const JournalFile& o)
{
    // Nothing behind a link that came since.
    if (!NoLinkOnTheWay(o.target))
        return;
    Point();
    // The backup comes after every file is staged, and the staged copy goes only
    // by its rename onto the target: a staged copy still there means the old file
    // is still in place.
    const bool stagedLeft = Present(o.staged);
    if (o.existed) {
        if (stagedLeft)
            Unlink(o.backup);
        else
            PutBack(o.backup, o.target);
    } else if (!stagedLeft) {
        Unlink(o.target); // renamed in: it did not exist before
    }
    Point();
    Unlink(o.staged);
}

// The staged copies and backups below the program folder.
QList<std::pair<QString, Leftover>> Leftovers()
{
    QList<std::pair<QString, Leftover>> found;
    QDirIterator it(AppFolder(), {kStagedPrefix + QLatin1Char('*'), kBackupPrefix + QLatin1Char('*')},
                    QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (const auto l = LeftoverOf(path))
            found.append({path, *l});
    }
    return found;
}

// Staged copies and backups no journal names: left by a crash after a commit,
// or by an earlier run. A staged copy is only ever a copy of a download, and a
// backup the commit no longer needs: none goes over a target, so that a name
// no update made never becomes a program file.
bool SweepLeftovers()
{
    const auto found = Leftovers();
    for (const auto& [path, l] : found) {
        Point();
        Unlink(path);
    }
    return !found.isEmpty();
}

// The journal of the interrupted batch cannot be read to its end: which of its
// files were replaced is unknown, so every backup goes back over its target,
// unless the staged copy beside it shows the old file still in place; the
// staged copies go after the backups. The backups whose names are still there.
QStringList RestoreEveryBackup()
{
    const auto found = Leftovers();
    QStringList kept;
    for (const auto& [path, l] : found) {
        if (!l.backup)
            continue;
        Point();
        if (!IsTarget(l.target))
            Unlink(path); // beside a name no batch installs: no backup of one
        else if (Present(l.staged) && Present(l.target))
            Unlink(path);
        else if (!PutBack(path, l.target))
            kept.append(path);
    }
    for (const auto& [path, l] : found) {
        if (l.backup)
            continue;
        Point();
        Unlink(path);
    }
    return kept;
}

Recovery Recover()
{
    Recovery r;
    const QString journal = JournalPath();
    struct stat st;
    if (!Lstat(journal, st)) {
        r.left = SweepLeftovers();
        return r;
    }
    r.left = true;
    if (!S_ISREG(st.st_mode)) {
        // No journal of a batch: cleared like a leftover, a folder only when empty.
        Point();
        if (S_ISDIR(st.st_mode))
            ::rmdir(QFile::encodeName(journal).constData());
        else
            Unlink(journal);
        SweepLeftovers();
        if (Present(journal)) {
            r.blocked = true;
            r.failure = QStringLiteral("Al posto del registro degli aggiornamenti (%1) c'è una cartella non vuota o un "
                                       "altro oggetto che non è stato possibile rimuovere: nessun aggiornamento è "
                                       "possibile finché non viene rimosso.")
                            .arg(journal);
        }
        return r;
    }
    if (const std::optional<Journal> j = ReadJournal()) {
        for (qsizetype i = j->files.size() - 1; i >= 0; --i)
            UndoFromJournal(j->files[i]);
        QStringList folders;
        for (const QString& f : j->folders)
            if (IsValidPath(f))
                folders.append(f);
        RemoveEmptyFolders(folders);
        Point();
        QFile::remove(journal);
        SweepLeftovers();
        if (Present(journal)) {
            r.blocked = true;
            r.failure = QStringLiteral("Il registro degli aggiornamenti (%1) non può essere rimosso: nessun "
                                       "aggiornamento è possibile finché non viene rimosso.")
                            .arg(journal);
        }
        return r;
    }
    // The journal stays until every backup is back, so that no later run deletes one.
    const QStringList kept = RestoreEveryBackup();
    if (kept.isEmpty()) {
        Point();
        QFile::remove(journal);
    }
    r.failure = QStringLiteral("Un aggiornamento interrotto non è riuscito: il suo registro (%1) è danneggiato. ").arg(journal);
    if (kept.isEmpty() && !Present(journal)) {
        r.failure += QStringLiteral("I file originali trovati sono stati ripristinati; ripetere l'aggiornamento.");
    } else {
        r.blocked = true;
        r.failure += kept.isEmpty()
            ? QStringLiteral("I file originali trovati sono stati ripristinati, ma il registro non può essere "
                             "rimosso: nessun aggiornamento è possibile finché non viene rimosso.")
            : QStringLiteral("Queste copie dei file originali non sono tornate al loro posto: %1. Nessun "
                             "aggiornamento è possibile finché non vi tornano.")
                  .arg(kept.join(QStringLiteral(", ")));
    }
    return r;
}

BatchResult Batch(const QList<int>& fileNumbers)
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
    // What an interrupted batch left is settled first: its names are this batch's.
    const Recovery recovery = Recover();
    if (recovery.blocked) {
        result.failure = recovery.failure;
        return finish(BatchOutcome::RolledBack, 0, 5);
    }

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
        it.staged = Staged(it.target, no);
        it.backup = Backup(it.target, no);
        items.append(it);
    }

    // 2. Every target is checked, 3. the journal names every folder and staged
    // copy before one is made, then 4. every file is staged beside its target.
    QStringList folders = Run().CreatedFolders;
    for (Item& it : items) {
        if (!File(it.no) || !IsTarget(it.target)) {
            Rollback(items);
            return finish(BatchOutcome::RolledBack, it.no, 5);
        }
        it.existed = Present(it.target);
        for (const QString& f : MissingFolders(it.target))
            if (!folders.contains(f))
                folders.append(f);
    }
    errno = 0;
    if (!WriteJournal(items, folders)) {
        const int e = errno;
        Rollback(items);
        return finish(BatchOutcome::RolledBack, items.first().no, IsRightsError(e) ? 4 : 5);
    }
    for (Item& it : items) {
        errno = 0;
        if (!CreateFolderPath(FolderOf(it.target))) {
            const int e = errno;
            Rollback(items);
            return finish(BatchOutcome::RolledBack, it.no, IsRightsError(e) ? 4 : 5);
        }
    }
    for (Item& it : items) {
        errno = 0;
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

    // 5. The replacements.
    for (Item& it : items) {
        errno = 0;
        if (!Replace(it)) {
            const int e = errno;
            Rollback(items);
            return finish(BatchOutcome::RolledBack, it.no, IsRightsError(e) ? 4 : 5);
        }
    }

    // 6. Committed: the journal goes first, so that a crash now keeps the new
    // files; a backup a crash leaves is removed by the next run.
    QFile::remove(JournalPath());
    for (Item& it : items) {
        Point();
        if (it.backupMade)
            QFile::remove(it.backup);
    }
    Run().CreatedFolders.clear();
    return finish(BatchOutcome::Installed, 0, 0);
}

} // namespace

BatchResult InstallBatch(const QList<int>& fileNumbers)
{
    try {
        return Batch(fileNumbers);
    } catch (const Crashed&) {
        return {};
    }
}

BatchResult InstallReady()
{
    QList<int> files;
    for (int i = 1; i <= FileCount(); ++i)
        if (File(i)->Status == 10)
            files.append(i);
    return InstallBatch(files);
}

BatchResult InstallWaiting()
{
    QList<int> files;
    for (int i = 1; i <= FileCount(); ++i)
        if (File(i)->Status == 9)
            files.append(i);
    const BatchResult result = InstallBatch(files);
    if (result.outcome == BatchOutcome::Installed)
        Run().RebootPending = false;
    return result;
}

QString JournalPath() { return AppFolder() + QLatin1Char('/') + kJournalName; }

Recovery RecoverJournal()
{
    try {
        return Recover();
    } catch (const Crashed&) {
        return {};
    }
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
void SetCrashAtPoint(int k)
{
    g_crashAt = k;
    g_points = 0;
}
int CrashPointCount() { return g_points; }
int OperationCount() { return g_ops; }
void SetBeforeReplace(std::function<void()> fn) { g_beforeReplace = std::move(fn); }

} // namespace modUpdate
