#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <functional>

// Putting downloaded files in place, only inside the program folder, as one
// batch that is undone completely when any step fails.
namespace modUpdate {

QString GetFileExtension(const QString& path);
int GetOSPlatform();
bool IsUserAdmin();
bool IsFolderWritable(const QString& folder);
// True while an instance of this folder's application runs (for an existing file).
bool IsFileInUse(const QString& path);
// Inside the program folder, no "." or ".." part, no forbidden character or name;
// the engine's own journal, staged copies and backups are forbidden names.
bool IsValidPath(const QString& path);
// Every existing folder from the program folder down is a real folder, and an
// existing target is a regular file.
bool NoLinkOnTheWay(const QString& target);
// Creates the missing folders one at a time; they are remembered in the run state.
bool CreateFolderPath(const QString& path);
// Size and SHA-256 against the signed values.
bool VerifyFile(const QString& path, qint64 size, const QByteArray& sha256);

int CheckInstallFile(const QString& downloaded, const QString& target);
// The batch step for one file: a batch of that file alone.
int InstallFile(const QString& downloaded, const QString& target);

enum class BatchOutcome { Nothing, Installed, Waiting, RolledBack };
struct BatchResult
{
    BatchOutcome outcome = BatchOutcome::Nothing;
    QMap<int, int> results; // file number -> InstallFile's code
    // Why the batch could not start: what an interrupted one left could not be cleared (for the user).
    QString failure;
};
// Installs the given files as one batch and sets their status (8, 9, 6 or 7).
BatchResult InstallBatch(const QList<int>& fileNumbers);
// Every file with status 10.
BatchResult InstallReady();
// Every file with status 9 (those that waited for the application to end).
BatchResult InstallWaiting();

// What a batch interrupted by a crash left is settled: a batch its journal
// names is undone, and a staged copy or backup no journal names is removed
// (only a journal puts a backup back). A journal that cannot be read to its
// end lets no backup go: every backup found goes back over its target and the
// interrupted update is reported failed. A journal that is not a file is
// removed like a leftover (a folder only when empty). Every batch does it first.
struct Recovery
{
    bool left = false;    // an interrupted batch or an earlier run had left something
    QString failure;      // the interrupted update failed, or what blocks the next one (for the user)
    bool blocked = false; // the journal is still there: no batch can start
};
QString JournalPath();
Recovery RecoverJournal();

// "LaunchIfKilled" when it is an executable file inside the program folder.
bool IsLaunchable(const QString& path);
bool StartLaunchIfKilled();

// Test seams: the k-th file operation of a batch fails (0: none); a call made
// right before the last in-use test.
void SetFailAtOperation(int k);
int OperationCount();
// The k-th place where a crash can stop a batch or a recovery stops it there,
// leaving its files as they are (0: none); the count is of the places passed
// since the seam was set.
void SetCrashAtPoint(int k);
int CrashPointCount();
void SetBeforeReplace(std::function<void()> fn);

} // namespace modUpdate
