#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

// The clock, the program folder and the user data folder, read through one
// place so that tests fix the date and point the folders at a temporary one.
namespace modEnvironment {

// The folder of the executable, where the shipped files are.
QString ProgramFolder();
void SetProgramFolder(const QString& folder);

// The user's application-data folder (empty when there is none). Never fails.
QString AppDataPath();
// "Torvik" below it, created when missing; the program folder when the user has none.
QString UserDataFolder();
void SetUserDataFolder(const QString& folder);

// Where a file the user saves is proposed: their documents folder, their
// home folder where there is none.
QString DocumentsFolder();

QDateTime Now();
QDate Today();
// Fixes the clock (an invalid value returns to the real one).
void SetNow(const QDateTime& now);

inline const QString AppFolderName = QStringLiteral("Torvik");

} // namespace modEnvironment
