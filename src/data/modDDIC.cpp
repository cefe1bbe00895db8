#include "modDDIC.h"
#include "TorvikLog.h"

#include "DataError.h"
#include "SqlText.h"
#include "TorvikError.h"
#include "Variant.h"
#include "XmlGuard.h"
#include "clsDB.h"
#include "modEnvironment.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>

namespace modDDIC {

namespace {

const QString Source = QStringLiteral("modDDIC");

[[noreturn]] void Bad(const QString& text) { DataError::Throw(DataError::Schema, Source, text); }

void Collect(const QDomElement& parent, std::vector<SchemaScript>& out)
{
    for (QDomElement e = parent.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (e.tagName() == u"Script")
            out.push_back({e.attribute(QStringLiteral("Type")), e.attribute(QStringLiteral("Source")),
                           e.attribute(QStringLiteral("Text")), e.text()});
        else
            Collect(e, out);
    }
}

// The script's kind as the log names it: the schema file's words are its own.
QString ScriptKind(const QString& type)
{
    static const struct { const char* type; const char* kind; } kinds[] = {
        {"Table", "Tabella"}, {"View", "Vista"},   {"Data", "Dati"},
        {"Column", "Colonna"}, {"Rebuild", "Ricostruzione della tabella"}, {"Other", "Altri oggetti"},
    };
    for (const auto& k : kinds)
        if (type.compare(QLatin1StringView(k.type), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(k.kind);
    return QStringLiteral("Script");
}

QString ScriptLine(const SchemaScript& s)
{
    QString line = (ScriptKind(s.type) + u' ' + s.source).trimmed();
    if (!s.text.isEmpty())
        line += QStringLiteral(": ") + s.text;
    return line;
}

void Say(const ReportSink& report, const QString& text, bool ok)
{
    if (report)
        report(text, ok);
}

void RecordVersion(clsDB& db, SchemaVersion v)
{
    if (db.Exec(QStringLiteral("UPDATE BDBIV SET DBVER = ?, DBPTH = ?"), {v.major, v.patch}) == 0)
        db.Exec(QStringLiteral("INSERT INTO BDBIV (DBVER, DBPTH) VALUES (?, ?)"), {v.major, v.patch});
}

} // namespace

QString SchemaVersion::ToString() const { return QStringLiteral("%1.%2").arg(major).arg(patch); }

std::optional<SchemaVersion> SchemaVersion::Parse(const QString& text)
{
    static const QRegularExpression form(QStringLiteral("^\\s*(\\d{1,6})(?:\\.(\\d{1,6}))?\\s*$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    return SchemaVersion{m.captured(1).toInt(), m.capturedLength(2) > 0 ? m.captured(2).toInt() : 0};
}

QString DefaultSchemaPath() { return QDir(modEnvironment::ProgramFolder()).filePath(QStringLiteral("dbschema.xml")); }

SchemaFile LoadSchema(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        Bad(QStringLiteral("Il file dello schema %1 non si può leggere: %2").arg(path, TorvikLog::FileError(f, TorvikLog::Access::Reading)));
    if (f.size() > XmlGuard::Schema.bytes)
        Bad(QStringLiteral("Il file dello schema %1 non è valido: %2").arg(path, XmlGuard::TooLarge(XmlGuard::Schema.bytes)));
    return ParseSchema(f.readAll(), path);
}

SchemaFile ParseSchema(const QByteArray& xml, const QString& origin)
{
    // Checked before the tree is built: a deep, crowded or malformed file is refused in one pass.
    if (const XmlGuard::Fault fault = XmlGuard::Check(xml, XmlGuard::Schema, origin); !fault.IsEmpty())
        Bad(QStringLiteral("Il file dello schema %1 non è valido (riga %2, colonna %3): %4")
                .arg(origin).arg(fault.line).arg(fault.column).arg(fault.reason));
    QDomDocument doc;
    if (!doc.setContent(xml))
        Bad(QStringLiteral("Il file dello schema %1 non è valido: non è un documento XML ben formato").arg(origin));
    const QDomElement root = doc.documentElement();
    if (root.tagName() != u"DBSchema")
        Bad(QStringLiteral("Il file dello schema %1 non ha la radice DBSchema").arg(origin));
    SchemaFile file;
    for (QDomElement e = root.firstChildElement(QStringLiteral("Schema")); !e.isNull();
         e = e.nextSiblingElement(QStringLiteral("Schema"))) {
        Schema s;
        s.type = e.attribute(QStringLiteral("Type"));
        const QString ver = e.attribute(QStringLiteral("Ver"));
        const auto parsed = SchemaVersion::Parse(ver);
        if (!parsed)
            Bad(QStringLiteral("Versione '%1' non valida nel file dello schema %2").arg(ver, origin));
        s.ver = *parsed;
        Collect(e, s.scripts);
        file.schemas.push_back(std::move(s));
    }
    return file;
}

SchemaVersion CurrentVersion(clsDB& db)
{
    if (!db.TableExists(QStringLiteral("BDBIV")))
        return {};
    const RecordsetPtr rs = db.GetRS(QStringLiteral("SELECT DBVER, DBPTH FROM BDBIV ORDER BY RECID"));
    if (rs->Eof())
        return {};
    return SchemaVersion{rs->Value(0).toInt(), rs->Value(1).toInt()};
}

bool IsNewDatabase(clsDB& db) { return CurrentVersion(db) == SchemaVersion{}; }

UpdateResult UpdateDB(clsDB& db, const SchemaFile& schema, const ReportSink& report)
{
    UpdateResult result;
    result.from = CurrentVersion(db);
    result.to = result.from;
    result.created = result.from == SchemaVersion{};

    auto isType = [](const Schema& s, const char* type) { return s.type.compare(QLatin1StringView(type), Qt::CaseInsensitive) == 0; };
    std::vector<const Schema*> plan;
    SchemaVersion floor = result.from;
    if (result.created) {
        const auto setup = std::find_if(schema.schemas.begin(), schema.schemas.end(),
                                        [&](const Schema& s) { return isType(s, "Setup"); });
        if (setup == schema.schemas.end() || setup->ver == SchemaVersion{}) {
            Say(report, QStringLiteral("Il file dello schema non contiene uno schema Setup con una versione"), false);
            result.ok = false;
            return result;
        }
        plan.push_back(&*setup);
        floor = setup->ver;
    }
    std::vector<const Schema*> updates;
    for (const Schema& s : schema.schemas)
        if (isType(s, "Update") && s.ver > floor)
            updates.push_back(&s);
    std::stable_sort(updates.begin(), updates.end(), [](const Schema* a, const Schema* b) { return a->ver < b->ver; });
    plan.insert(plan.end(), updates.begin(), updates.end());

    if (plan.empty()) {
        Say(report, QStringLiteral("Il database è già alla versione %1").arg(result.from.ToString()), true);
        return result;
    }

    const bool transactional = db.Kind() == DbKind::SQLite;
    for (const Schema* s : plan) {
        Say(report,
            isType(*s, "Setup") ? QStringLiteral("Creazione del database, versione %1").arg(s->ver.ToString())
                                : QStringLiteral("Aggiornamento alla versione %1").arg(s->ver.ToString()),
            true);
        const SchemaScript* current = nullptr;
        try {
            if (transactional)
                db.BeginTrans();
            for (const SchemaScript& script : s->scripts) {
                current = &script;
                if (script.type.compare(QLatin1StringView("Rebuild"), Qt::CaseInsensitive) == 0)
                    RebuildTable(db, script.source);
                else if (script.type.compare(QLatin1StringView("Column"), Qt::CaseInsensitive) == 0)
                    AddColumn(db, script.source, db.Dialect().ExpandSchema(script.script).trimmed());
                else
                    for (const QString& statement : SqlText::SplitStatements(db.Dialect().ExpandSchema(script.script)))
                        db.Exec(statement);
                Say(report, ScriptLine(script), true);
            }
            current = nullptr;
            RecordVersion(db, s->ver);
            if (transactional)
                db.CommitTrans();
        } catch (...) {
            const TorvikError e = TorvikError::FromCurrent();
            if (transactional && db.TransactionDepth() > 0) {
                try {
                    db.RollbackTrans();
                } catch (...) {
                    // The failure already reported is the one that matters.
                }
            }
            if (!e.Detail().isEmpty())
                TorvikLog::Detail(QStringLiteral("aggiornamento del database alla versione %1").arg(s->ver.ToString()), e.Detail());
            Say(report,
                QStringLiteral("Errore %1 (%2) nello script %3")
                    .arg(e.Number())
                    .arg(e.Description(), current ? ScriptLine(*current) : QStringLiteral("della versione")),
                false);
            Say(report, QStringLiteral("Aggiornamento interrotto: il database resta alla versione %1").arg(result.to.ToString()),
                false);
            result.ok = false;
            return result;
        }
        result.to = s->ver;
        ++result.schemasRun;
    }
    db.ForgetCatalogue();
    Say(report, QStringLiteral("Database aggiornato alla versione %1").arg(result.to.ToString()), true);
    return result;
}

bool AddColumn(clsDB& db, const QString& table, const QString& declaration)
{
    const QString column = declaration.section(u' ', 0, 0, QString::SectionSkipEmpty);
    const std::shared_ptr<const TableInfo> info = db.TableInfoOf(table);
    if (!info)
        Bad(QStringLiteral("La tabella %1 a cui aggiungere la colonna %2 non esiste").arg(table, column));
    if (column.isEmpty() || info->Column(column))
        return false;
    db.Exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(table, declaration));
    db.ForgetCatalogue();
    return true;
}

void RebuildTable(clsDB& db, const QString& table)
{
    if (db.Kind() != DbKind::SQLite)
        return;
    QString name, declared;
    {
        const RecordsetPtr rs =
            db.GetRS(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"), {table});
        if (rs->Eof())
            Bad(QStringLiteral("La tabella %1 da ricostruire non esiste").arg(table));
        name = rs->Value(0).toString();
        declared = rs->Value(1).toString();
    }
    const QString wanted = db.Dialect().AddWidthChecks(declared);
    if (wanted == declared)
        return;
    const auto nameToken = SqlText::CreatedTableName(wanted);
    if (!nameToken)
        Bad(QStringLiteral("La dichiarazione della tabella %1 non si può leggere").arg(name));
    const QString target = SqlDialect::Quote(name);
    const QString temp = SqlDialect::Quote(name + QStringLiteral("__rebuild"));

    QStringList columns;
    for (RecordsetPtr rs = db.GetRS(QStringLiteral("SELECT name FROM pragma_table_info(?) ORDER BY cid"), {name}); !rs->Eof();
         rs->MoveNext())
        columns << SqlDialect::Quote(rs->Value(0).toString());
    // Indexes and triggers go with the old table; the automatic indexes of its
    // keys and unique constraints (sql Null) come back with the declaration.
    QStringList dependents;
    for (RecordsetPtr rs = db.GetRS(QStringLiteral("SELECT sql FROM sqlite_master WHERE type IN ('index', 'trigger') "
                                                   "AND tbl_name = ? AND sql IS NOT NULL ORDER BY type, name"),
                                    {name});
         !rs->Eof(); rs->MoveNext())
        dependents << rs->Value(0).toString();
    QVariant counter;
    if (db.TableExists(QStringLiteral("sqlite_sequence")))
        counter = db.GetFieldVal(QStringLiteral("sqlite_sequence"), QStringLiteral("seq"), QStringLiteral("name = ?"), QString(),
                                 {name});

    QString create = wanted;
    create.replace(nameToken->pos, nameToken->len, temp);
    const QString list = columns.join(QStringLiteral(", "));
    db.Exec(QStringLiteral("DROP TABLE IF EXISTS ") + temp);
    db.Exec(create);
    db.Exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3").arg(temp, list, target));
    db.Exec(QStringLiteral("DROP TABLE ") + target);
    // Views naming the table are left as they are: they find it again under its name.
    db.Exec(QStringLiteral("PRAGMA legacy_alter_table = ON"));
    try {
        db.Exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(temp, target));
    } catch (...) {
        db.Exec(QStringLiteral("PRAGMA legacy_alter_table = OFF"));
        throw;
    }
    db.Exec(QStringLiteral("PRAGMA legacy_alter_table = OFF"));
    for (const QString& sql : dependents)
        db.Exec(sql);
    // The counter of an identity, so that numbers of deleted rows stay unused.
    if (HasValue(counter)) {
        db.Exec(QStringLiteral("DELETE FROM sqlite_sequence WHERE name = ?"), {name});
        db.Exec(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)"), {name, counter});
    }
}

UpdateResult UpdateDB(clsDB& db, const ReportSink& report)
{
    try {
        return UpdateDB(db, LoadSchema(DefaultSchemaPath()), report);
    } catch (...) {
        const TorvikError e = TorvikError::FromCurrent();
        Say(report, QStringLiteral("Errore %1 (%2)").arg(e.Number()).arg(e.Description()), false);
        UpdateResult r;
        r.ok = false;
        return r;
    }
}

} // namespace modDDIC
