#pragma once

#include "cApplication.h"
#include "modDDIC.h"

#include <QString>

class clsDB;

// The steps of the login sequence that read or write the company database.
namespace modLoginSteps {

// Dotted version texts compared number by number ("1.10" > "1.9"); an empty
// text is older than any other. <0, 0, >0.
int CompareVersions(const QString& a, const QString& b);

// Whether the schema file has a step the database has not run.
bool UpgradePending(clsDB& db, const modDDIC::SchemaFile& schema);

// The program version against BDBIV.APVER: the administrator records a newer
// program; an older program is warned; a user whose database was not yet
// opened by this program's version is told to let the administrator upgrade.
// recordAllowed is false when the upgrade of this login failed.
void CheckProgramVersion(clsDB& db, const QString& programVersion, bool administrator, bool recordAllowed);

// The workstation's row in BWKS1: computer, user, program version, time.
void RecordWorkstation(clsDB& db, const QString& user, const QString& programVersion);

// BDBIV's colours and caption text.
cCompanyLook CompanyLook(clsDB& db);

} // namespace modLoginSteps
