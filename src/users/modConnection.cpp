/*
 * Turns the stored connection settings into an open company database and into the list of
 * companies the login can offer. Read gathers the settings into one value, and Open and
 * KnownDatabases both branch on its kind. The listing looks into databases through connections of
 * its own, so the caller's clsDB is not needed for it. Captions are optional throughout: a
 * database without one is shown by its name.
 */
#include "modConnection.h"

#include "TorvikError.h"
#include "Variant.h"
#include "cApplication.h"
#include "cSecretStore.h"
#include "cSetting.h"
#include "modEnvironment.h"
#include "modMessage.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace modConnection {

namespace {

const QString kConnection = QStringLiteral("Connection");

// The caption row of a company; table is BDBIV, or BDBIV qualified by its database.
QString CaptionOf(clsDB& db, const QString& table)
{
    // With several rows the lowest RECID wins. No row or a null DBTXT gives an empty text, which
    // DisplayText turns into the bare name.
    const RecordsetPtr rs = db.GetRS(QStringLiteral("SELECT DBTXT FROM ") + table + QStringLiteral(" ORDER BY RECID"));
    return rs->Eof() || !HasValue(rs->Value(0)) ? QString() : rs->Value(0).toString().trimmed();
}

void AddConfigured(std::vector<KnownDatabase>& list, const QString& name)
{
    // A blank name adds nothing. The comparison ignores case, so a configured "acme" is not added
    // beside a listed "Acme"; a name that is missing from the list goes to its front.
    if (name.trimmed().isEmpty())
        return;
    for (const KnownDatabase& d : list)
        if (d.name.compare(name, Qt::CaseInsensitive) == 0)
            return;
    list.insert(list.begin(), KnownDatabase{name, QString()});
}

std::vector<KnownDatabase> SQLiteFiles()
{
    std::vector<KnownDatabase> out;
    const QDir dir(modEnvironment::UserDataFolder());
    for (const QFileInfo& f : dir.entryInfoList({QStringLiteral("*.sqlite")}, QDir::Files, QDir::Name)) {
        KnownDatabase d{f.completeBaseName(), QString()};
        // Each file gets a fresh connection that ends with the loop pass. A file that does not
        // open or has no BDBIV stays in the list without a caption.
        clsDB probe;
        if (probe.OpenSQLite(f.absoluteFilePath(), false) == OpenResult::Ok && probe.TableExists(QStringLiteral("BDBIV")))
            d.text = CaptionOf(probe, QStringLiteral("BDBIV"));
        out.push_back(d);
    }
    return out;
}

std::vector<KnownDatabase> ServerDatabases(const Settings& s)
{
    std::vector<KnownDatabase> out;
    clsDB probe;
    // The empty database name connects to the server as a whole, since the search runs across its
    // databases. A refused connection gives an empty list, without a message.
    if (probe.OpenMariaDB(s.host, s.port, s.user, s.password, QString(), false, false) != OpenResult::Ok)
        return out;
    // Names come from the server's catalogue; only plain ones are put into a statement.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_$]+$"));
    const RecordsetPtr rs = probe.GetRS(QStringLiteral(
        "SELECT TABLE_SCHEMA FROM information_schema.TABLES WHERE TABLE_NAME = 'BDBIV' ORDER BY TABLE_SCHEMA"));
    for (; !rs->Eof(); rs->MoveNext()) {
        KnownDatabase d{rs->Value(0).toString(), QString()};
        // A database name cannot be a bound parameter, so it is joined into the text between
        // backticks. A name such as "my-db" fails the pattern and is listed without its caption.
        if (plain.match(d.name).hasMatch()) {
            // A database dropped or still being set up by someone else meanwhile
            // is listed by its name alone.
            try {
                d.text = CaptionOf(probe, QLatin1Char('`') + d.name + QStringLiteral("`.BDBIV"));
            } catch (const TorvikError&) {
            }
        }
        out.push_back(d);
    }
    return out;
}

} // namespace

Settings Read(cSetting& setting, const QString& database)
{
    Settings s;
    // Without a stored DBType the connection counts as SQLite. The database name comes from the
    // caller, not from this section.
    s.kind = int(setting.GetLong(QStringLiteral("DBType"), kConnection, cApplication::SQLite));
    s.host = setting.GetElement(QStringLiteral("DBHost"), kConnection, QStringLiteral("(local)")).trimmed();
    s.port = int(setting.GetLong(QStringLiteral("DBPort"), kConnection, 0));
    s.user = setting.GetElement(QStringLiteral("DBUser"), kConnection, QString()).trimmed();
    s.password = cSecretStore::Get(setting, QStringLiteral("DBPwd"), kConnection);
    s.database = database.trimmed();
    return s;
}

OpenResult Open(clsDB& db, const Settings& s, const QString& login, const QString& password, bool report)
{
    switch (s.kind) {
    case cApplication::SQLite:
        return db.OpenSQLite(clsDB::SQLiteFile(s.database), report);
    case cApplication::MariaDB:
        return db.OpenMariaDB(s.host, s.port, s.user, s.password, s.database, false, report);
    case cApplication::SQLServer:
        return db.OpenSQLServer(s.host, login, password, s.database, report);
    default:
        if (report)
            modMessage::Warn(QStringLiteral("Nessuna connessione al database configurata."));
        return OpenResult::Failed;
    }
}

std::vector<KnownDatabase> KnownDatabases(const Settings& s)
{
    std::vector<KnownDatabase> list;
    try {
        if (s.kind == cApplication::SQLite)
            list = SQLiteFiles();
        else if (s.kind == cApplication::MariaDB)
            list = ServerDatabases(s);
    } catch (const TorvikError&) {
        // The list is a convenience: the configured database is still offered,
        // and opening it reports what is wrong.
        list.clear();
    }
    // Runs after a failed listing too, so the login still has the configured company to offer.
    AddConfigured(list, s.database);
    return list;
}

QString DisplayText(const KnownDatabase& d)
{
    return d.text.isEmpty() ? d.name : d.text + QStringLiteral(" (") + d.name + u')';
}

} // namespace modConnection
