#pragma once

class QWidget;
class cApplication;
class clsDB;

// The users area in the program: the connection object (when no one else has
// made it), the user manager, its function codes ("UsrAdm", "ChgPwd",
// "RstUsr") and the steps it brings to the start-up and the login sequence.
namespace modUsers {

void Attach(cApplication& app);

// The schema upgrade of the program folder's file when a step is due, its
// lines shown as they come in the operation log (modeless, owned by owner, left
// open for reading). True when the database is current afterwards.
bool UpgradeSchema(clsDB& db, QWidget* owner);

// The batch jobs' connection: the configured one (SQL Server: the remembered
// automatic-login user), written as "ADMIN". A failure is said through the
// message seam, which the jobs route to their log.
bool ConnectForBatch(cApplication& app);

} // namespace modUsers
