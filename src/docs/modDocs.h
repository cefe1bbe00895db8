#pragma once

#include <QString>

class cApplication;

// The document services in the program.
namespace modDocs {

// Creates the one cDocs of the application and registers the lock list
// ("LOCKS"); the other windows of the document services come with the areas
// that open them.
void Attach(cApplication& app);

// A login as the document windows show it: the database owner's login "dbo"
// is shown as "admin"; any other login, "dbo_ufficio" included, as it is.
QString ShownLogin(const QString& login);

} // namespace modDocs
