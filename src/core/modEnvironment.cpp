/*
 * Answers where the program's folders are and what time it is, from three overrides first and from
 * the system when these are unset. An empty folder or an invalid date counts as unset, so setting
 * one returns to the real value.
 */
#include "modEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace modEnvironment {

namespace {
QString g_programFolder;
QString g_userDataFolder;
QDateTime g_now;
} // namespace

QString ProgramFolder()
{
    if (!g_programFolder.isEmpty())
        return g_programFolder;
    return QCoreApplication::applicationDirPath();
}

void SetProgramFolder(const QString& folder) { g_programFolder = folder; }

QString AppDataPath()
{
    // GenericDataLocation: the user's own data folder, without the
    // organisation and program names Qt would append.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString UserDataFolder()
{
    // An override is returned as it stands and, unlike the standard folder, is not created here;
    // whoever sets it must see that it exists.
    if (!g_userDataFolder.isEmpty())
        return g_userDataFolder;
    const QString base = AppDataPath();
    if (base.isEmpty())
        return ProgramFolder();
    const QString folder = QDir(base).filePath(AppFolderName);
    // mkpath also succeeds when the folder is already there.
    if (!QDir().mkpath(folder))
        return ProgramFolder();
    return folder;
}

void SetUserDataFolder(const QString& folder) { g_userDataFolder = folder; }

QString DocumentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QDir(documents).exists() ? documents : QDir::homePath();
}

// A fixed time does not advance. Today goes through here too, so date and time agree.
QDateTime Now() { return g_now.isValid() ? g_now : QDateTime::currentDateTime(); }

QDate Today() { return Now().date(); }

void SetNow(const QDateTime& now) { g_now = now; }

} // namespace modEnvironment
