/*
 * Loads, saves and opens the company connection, and lists the databases it can reach. Load and
 * Save move the values between one section of a cSetting and the public fields, with the password
 * going through cSecretStore. Open picks the clsDB opener by Kind and, when the database is still
 * new, builds its schema before handing the connection back; any failure on that way ends with the
 * connection closed. ListDatabases works on short-lived connections of its own, so a clsDB the
 * caller holds is not touched.
 */
#include "cConnectionSetting.h"

#include "DataError.h"
#include "TorvikError.h"
#include "cSecretStore.h"
#include "cSetting.h"
#include "modDBMain.h"
#include "modEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

namespace {

constexpr long CannotOpen = 14; // SQLite's "unable to open the database file"

// True when the settings file is the program folder's own, the one new users copy.
bool InProgramFolder(const cSetting& setting)
{
    if (setting.Path().isEmpty())
        return false;
    // canonicalPath resolves symbolic links and is empty for a folder that does not exist; without
    // the isEmpty test two missing folders would compare as equal.
    const QString dir = QFileInfo(setting.Path()).absoluteDir().canonicalPath();
    return !dir.isEmpty() && dir == QDir(modEnvironment::ProgramFolder()).canonicalPath();
}

// The caption of a company database, read on a connection of its own; empty when it has none.
QString CaptionOf(clsDB& db, const QString& table)
{
    try {
        // The table text goes into the statement as it stands, so callers pass a fixed name or one
        // that IsValidName has accepted.
        const RecordsetPtr rs = db.GetRS(QStringLiteral("SELECT DBTXT FROM %1 ORDER BY RECID").arg(table));
        return rs->Eof() ? QString() : modDBMain::NullToStr(rs->Value(0)).trimmed();
    } catch (const TorvikError&) {
        return QString(); // not one of ours: listed without a caption
    }
}

} // namespace

cConnectionSetting cConnectionSetting::Load(cSetting& setting, const QString& defaultDBName)
{
    cConnectionSetting c;
    c.DBType = int(setting.GetLong(QStringLiteral("DBType"), Section, int(DbKind::SQLite)));
    c.DBHost = setting.GetElement(QStringLiteral("DBHost"), Section, QStringLiteral("(local)")).trimmed();
    // Trimming can leave nothing of a blank entry, so the default is applied a second time here,
    // as for DBName below.
    if (c.DBHost.isEmpty())
        c.DBHost = QStringLiteral("(local)");
    // toInt gives 0 for an empty or non-numeric text, and 0 stands for the server's default port:
    // "3307" gives 3307, "abc" gives 0.
    c.DBPort = setting.GetElement(QStringLiteral("DBPort"), Section, QString()).trimmed().toInt();
    c.DBName = setting.GetElement(QStringLiteral("DBName"), Section, defaultDBName).trimmed();
    if (c.DBName.isEmpty())
        c.DBName = defaultDBName;
    c.DBUser = setting.GetElement(QStringLiteral("DBUser"), Section, QString()).trimmed();
    c.DBPwd = cSecretStore::Get(setting, QStringLiteral("DBPwd"), Section);
    return c;
}

void cConnectionSetting::Save(cSetting& setting) const
{
    setting.SetElement(QStringLiteral("DBType"), Section, DBType);
    setting.SetElement(QStringLiteral("DBHost"), Section, DBHost);
    // A port of 0 is written as an empty text, which Load reads back as 0.
    setting.SetElement(QStringLiteral("DBPort"), Section, DBPort > 0 ? QString::number(DBPort) : QString());
    setting.SetElement(QStringLiteral("DBName"), Section, DBName);
    setting.SetElement(QStringLiteral("DBUser"), Section, Kind() == DbKind::SQLite ? QString() : DBUser);
    // SQL Server users log in with their own login; only the MariaDB account's password is kept.
    const bool keep = Kind() == DbKind::MariaDB && !InProgramFolder(setting);
    // Put is called in both cases; when the password is not to be kept it gets an empty text in
    // place of DBPwd.
    cSecretStore::Put(setting, QStringLiteral("DBPwd"), Section, keep ? DBPwd : QString());
}

bool cConnectionSetting::IsValidName(const QString& name)
{
    // One character plus up to 63 more makes the limit of 64. The first class leaves out the
    // hyphen, so "a-1" passes and "-a" does not; neither class holds a dot or a slash.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_$][A-Za-z0-9_$-]{0,63}$"));
    return re.match(name).hasMatch();
}

DbKind cConnectionSetting::Kind() const
{
    // DBType comes from a file and may be any number. One outside the three kinds, say 7, becomes
    // None, which Open refuses and ListDatabases answers with an empty list.
    return DBType == int(DbKind::SQLServer) || DBType == int(DbKind::MariaDB) || DBType == int(DbKind::SQLite)
               ? DbKind(DBType)
               : DbKind::None;
}

OpenResult cConnectionSetting::Open(clsDB& db, bool create, bool report, const modDDIC::ReportSink& log) const
{
    // The clsDB openers return Ok at once when a connection is already open, so without this close
    // the old database would stay in use under the new settings.
    db.CloseDB();
    auto refuse = [report](long number, const QString& text) {
        if (report)
            clsDB::ReportOpenFailure(OpenResult::Failed, number, text);
        return OpenResult::Failed;
    };
    // The name is tested before a file path or a server statement is built from it.
    if (!IsValidName(DBName))
        return refuse(DataError::InvalidArgument, QStringLiteral("Nome del database non valido: \"%1\"").arg(DBName));
    OpenResult r = OpenResult::Failed;
    switch (Kind()) {
    case DbKind::SQLite:
        // SQLite creates a missing file when it opens it, so without create the absence has to be
        // found out beforehand.
        if (!create && !QFileInfo::exists(SQLiteFile()))
            return refuse(CannotOpen, QStringLiteral("Il database %1 non esiste (%2)").arg(DBName, SQLiteFile()));
        r = db.OpenSQLite(SQLiteFile(), report);
        break;
    case DbKind::MariaDB:
        r = db.OpenMariaDB(DBHost, DBPort, DBUser, DBPwd, DBName, create, report);
        break;
    case DbKind::SQLServer:
        r = db.OpenSQLServer(DBHost, DBUser, DBPwd, DBName, report);
        break;
    case DbKind::None:
        return refuse(DataError::InvalidArgument, QStringLiteral("Tipo di connessione %1 sconosciuto").arg(DBType));
    }
    // The opener has dealt with the reporting of its own failure; the result passes on unchanged,
    // so BadLogin stays distinct from Failed.
    if (r != OpenResult::Ok)
        return r;

    // A database never set up is set up now, before anybody logs in.
    QString lastError;
    // Only the first failing line is kept, for the box below; each line still goes to the caller's
    // log when there is one.
    const modDDIC::ReportSink sink = [&](const QString& text, bool ok) {
        if (!ok && lastError.isEmpty())
            lastError = text;
        if (log)
            log(text, ok);
    };
    try {
        if (modDDIC::IsNewDatabase(db) && !modDDIC::UpdateDB(db, sink).ok) {
            db.CloseDB();
            // A caller with a log has received the failing lines already, so no box is shown;
            // without a log the first of them becomes the text of the box.
            return log ? OpenResult::Failed : refuse(DataError::Schema, lastError);
        }
    } catch (...) {
        const TorvikError e = TorvikError::FromCurrent();
        db.CloseDB();
        return refuse(e.Number(), e.Description());
    }
    return OpenResult::Ok;
}

std::vector<DatabaseEntry> cConnectionSetting::ListDatabases() const
{
    std::vector<DatabaseEntry> out;
    switch (Kind()) {
    case DbKind::SQLite: {
        const QDir dir(modEnvironment::UserDataFolder());
        for (const QFileInfo& f : dir.entryInfoList({QStringLiteral("*.sqlite")}, QDir::Files, QDir::Name | QDir::IgnoreCase)) {
            // The cut is by length: "acme.sqlite" less 7 characters gives "acme".
            const QString name = f.fileName().chopped(int(qstrlen(".sqlite")));
            if (!IsValidName(name))
                continue;
            // A new object for each file: it closes when the pass ends, whereas a reused one would
            // still be connected to the previous file.
            clsDB db;
            // A file that does not open is still listed, without a caption and without a box.
            const bool open = db.OpenSQLite(f.filePath(), false) == OpenResult::Ok;
            out.push_back({name, open && db.TableExists(QStringLiteral("BDBIV")) ? CaptionOf(db, QStringLiteral("BDBIV"))
                                                                                  : QString()});
        }
        break;
    }
    case DbKind::MariaDB: {
        clsDB db;
        if (db.OpenMariaDB(DBHost, DBPort, DBUser, DBPwd, QString(), false, true) != OpenResult::Ok)
            return out;
        // One query finds the databases that hold a BDBIV table, so no caption is asked of the
        // others.
        QSet<QString> ours;
        const RecordsetPtr tables = db.GetRS(QStringLiteral(
            "SELECT TABLE_SCHEMA FROM information_schema.TABLES WHERE TABLE_NAME = 'BDBIV'"));
        for (tables->MoveFirst(); !tables->Eof(); tables->MoveNext())
            ours.insert(tables->Value(0).toString());
        const RecordsetPtr names = db.GetRS(QStringLiteral(
            "SELECT SCHEMA_NAME FROM information_schema.SCHEMATA WHERE SCHEMA_NAME NOT IN "
            "('information_schema', 'mysql', 'performance_schema', 'sys') ORDER BY SCHEMA_NAME"));
        for (names->MoveFirst(); !names->Eof(); names->MoveNext()) {
            const QString name = names->Value(0).toString();
            // Only a plain name goes into the statement that reads its caption.
            const bool readable = ours.contains(name) && IsValidName(name) && !name.contains(u'$');
            out.push_back({name, readable ? CaptionOf(db, QStringLiteral("[%1].[BDBIV]").arg(name)) : QString()});
        }
        break;
    }
    case DbKind::SQLServer:
        for (const QString& name : modDBMain::OdbcBrowseDatabases(DBHost, DBUser, DBPwd))
            out.push_back({name, QString()});
        break;
    case DbKind::None: break;
    }
    return out;
}
