/*
 * Builds SQL scripts for ticked tables and views as text and pushes them part by part into a sink,
 * which may be a file. An object script runs from the database selection through tables and
 * ordered views to the optional rows; a fill script has only the selection and the rows. Each
 * object's part is built whole before it is passed on, so a failing object leaves nothing half
 * written. A file used as the sink must be committed at the end, or its target stays as it was.
 */
#include "cDbScript.h"
#include "TorvikLog.h"

#include "DataError.h"
#include "SqlText.h"
#include "TorvikError.h"
#include "TransactionScope.h"
#include "clsDB.h"
#include "modDBMain.h"
#include "modEnvironment.h"
#include "modMessage.h"

#include <QFile>
#include <QSaveFile>
#include <QSet>
#include <QStringDecoder>

#include <functional>

namespace {

const QString CrLf = QStringLiteral("\r\n");
const QString Go = QStringLiteral("GO\r\n");

// A statement of the engine's text with the script's line ends.
QString Statement(const QString& sql)
{
    // Line ends are first reduced to a single line feed; expanding directly would turn an existing
    // CR LF into CR CR LF.
    QString s = sql.trimmed();
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(u'\n', CrLf);
    return s + u';' + CrLf + Go;
}

// The type code is two characters wide with its trailing blank, so a bare "U" does not match.
bool IsTable(const cDbScript::Object& o) { return o.type == u"U "; }

// One object's part of a script: a failure is reported in its own box and the
// object contributes nothing, so that the script goes on with the next one.
QString PartOrNothing(const QString& place, const std::function<QString()>& build)
{
    // Only the building is guarded. The sink is called by the caller with the returned text, so a
    // failed write is not caught here and ends the whole script.
    try {
        return build();
    } catch (...) {
        modMessage::ReportCurrentError(place);
        return QString();
    }
}
bool IsView(const cDbScript::Object& o) { return o.type == u"V "; }

} // namespace

cDbScript::cDbScript(clsDB& db, const Options& options) : m_db(db), m_options(options) {}

QString cDbScript::Quoted(const QString& name)
{
    // Works on a copy because replace changes the string in place. The name a"b comes out as
    // "a""b".
    QString n = name;
    return u'"' + n.replace(u'"', QStringLiteral("\"\"")) + u'"';
}

QString cDbScript::pSetHeader(const QString& kind, const QString& name) const
{
    if (!m_options.header)
        return QString();
    return modDBMain::AddText(CrLf, QStringLiteral("/****** Oggetto: "), kind, QStringLiteral(" "), name,
                              QStringLiteral(" Data dello script: "),
                              modEnvironment::Now().toString(QStringLiteral("dd/MM/yyyy hh:mm")), QStringLiteral("******/"),
                              CrLf, CrLf);
}

QString cDbScript::UseDatabase() const
{
    if (!m_options.useDb || m_db.Kind() != DbKind::MariaDB)
        return QString();
    return modDBMain::AddText(pSetHeader(QStringLiteral("Uso Database"), m_options.database), QStringLiteral("USE "),
                              Quoted(m_options.database), QStringLiteral(";"), CrLf, Go, CrLf);
}

QString cDbScript::CreationPart(const QString& name, bool view) const
{
    const QStringList creation = m_db.CreationText(name);
    // An empty creation text is taken to mean that the object does not exist. The exception
    // reaches PartOrNothing when a whole script is being built, and the caller directly otherwise.
    if (creation.isEmpty())
        DataError::Throw(DataError::Refused, QStringLiteral("frmDBAdmin"),
                         (view ? QStringLiteral("La vista '%1' non esiste") : QStringLiteral("La tabella '%1' non esiste")).arg(name));
    QString out = pSetHeader(view ? QStringLiteral("View") : QStringLiteral("Tabella"), name);
    if (m_options.drop)
        out += Statement((view ? QStringLiteral("DROP VIEW IF EXISTS ") : QStringLiteral("DROP TABLE IF EXISTS ")) + Quoted(name));
    for (const QString& s : creation)
        out += Statement(s);
    // The captions come back into a database that has none, and replace those there.
    out += Statement(m_db.CaptionTableScript());
    // The order matters: deleting after the inserts would remove the captions just written, and
    // inserting without the delete would leave old ones beside them.
    out += Statement(QStringLiteral("DELETE FROM BCAPT WHERE OBJNM = ") + m_db.SqlLiteral(name));
    // The arg call with three values substitutes them in one pass, so a caption that itself
    // contains %1 or %2 is not filled in again.
    for (const clsDB::Caption& c : m_db.Captions(name))
        out += Statement(QStringLiteral("INSERT INTO BCAPT (OBJNM, COLNM, CAPTX) VALUES (%1, %2, %3)")
                             .arg(m_db.SqlLiteral(name), m_db.SqlLiteral(c.column), m_db.SqlLiteral(c.text)));
    return out + CrLf;
}

QString cDbScript::pTableGetScript(const QString& table) const { return CreationPart(table, false); }

QString cDbScript::pViewGetScript(const QString& view) const { return CreationPart(view, true); }

void cDbScript::pFillTableScript(const QString& table, const Sink& out) const
{
    // The same list serves the INSERT and the SELECT, so value i of a row belongs to column i.
    // Generated columns are left out because the engine computes them and refuses explicit values.
    QStringList names;
    for (const ColumnInfo& c : m_db.ScriptColumns(table))
        if (!c.generated)
            names << Quoted(c.name);
    if (names.isEmpty())
        DataError::Throw(DataError::Refused, QStringLiteral("frmDBAdmin"), QStringLiteral("La tabella '%1' non esiste").arg(table));
    const QString columns = names.join(QStringLiteral(", "));
    const QString insert = QStringLiteral("INSERT INTO ") + Quoted(table) + QStringLiteral(" (") + columns
        + QStringLiteral(") VALUES (");
    // Stays true for a table without rows; then neither the header nor the closing blank line is
    // written.
    bool first = true;
    QString line;
    m_db.ReadRows(QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ") + Quoted(table), {},
                  [&](const QVariantList& values) {
                      if (first) {
                          out(pSetHeader(QStringLiteral("Contenuto Tabella"), table));
                          first = false;
                      }
                      line = insert;
                      for (qsizetype i = 0; i < values.size(); ++i) {
                          if (i > 0)
                              line += QStringLiteral(", ");
                          line += m_db.SqlLiteral(values[i]);
                      }
                      // The row is finished by hand rather than through Statement, which would
                      // rewrite line breaks inside the values and add a GO after each row.
                      line += u')';
                      line += u';';
                      line += CrLf;
                      out(line);
                  });
    if (!first)
        out(CrLf);
}

// Collects the whole table in memory. DataParts relies on this: when a row fails, the rows already
// read are dropped with the local text.
QString cDbScript::pFillTableScript(const QString& table) const
{
    QString text;
    pFillTableScript(table, [&text](const QString& part) { text += part; });
    return text;
}

// Orders by depth-first placement: before a view is appended, the ticked views it names are
// placed. If A names B and B names C, the call for A appends C, B, A, and the later calls for B
// and C find them placed.
std::vector<cDbScript::Object> cDbScript::ViewOrder(const std::vector<Object>& views) const
{
    // The views each one names, among those ticked.
    QHash<QString, QSet<QString>> reads;
    QSet<QString> ticked;
    for (const Object& v : views)
        ticked.insert(v.name.toCaseFolded());
    for (const Object& v : views) {
        // A reference into the hash: another insertion into reads while it is in use could
        // invalidate it.
        QSet<QString>& names = reads[v.name.toCaseFolded()];
        const QString text = m_db.CreationText(v.name).join(u'\n');
        for (const SqlText::Token& t : SqlText::Tokenize(text)) {
            if (t.kind != SqlText::TokenKind::Word && t.kind != SqlText::TokenKind::QuotedIdent)
                continue;
            const QString name = SqlText::Unquote(QStringView(text).mid(t.pos, t.len)).toCaseFolded();
            // A creation text contains the view's own name, which must not count as a dependency.
            // Names are compared case-folded, and a word counts wherever it stands in the text.
            if (name != v.name.toCaseFolded() && ticked.contains(name))
                names.insert(name);
        }
    }
    std::vector<Object> out;
    QSet<QString> placed;
    std::function<void(const Object&, int)> place = [&](const Object& v, int depth) {
        const QString key = v.name.toCaseFolded();
        // The depth limit ends cycles. A chain of n views without a cycle reaches depth n - 1 at
        // most, so it is never cut off.
        if (placed.contains(key) || depth > int(views.size()))
            return;
        for (const Object& w : views)
            if (reads[key].contains(w.name.toCaseFolded()))
                place(w, depth + 1);
        // Checked again because the recursion may have placed this view meanwhile. With A and B
        // naming each other, A is reached again at depth 2 and appended there, then B; back at
        // depth 0, A must not be appended twice.
        if (!placed.contains(key)) {
            placed.insert(key);
            out.push_back(v);
        }
    };
    for (const Object& v : views)
        place(v, 0);
    return out;
}

void cDbScript::DataParts(const std::vector<Object>& ticked, const Sink& out) const
{
    // One read transaction of one moment: a document saved meanwhile is in
    // the script whole or not at all.
    TransactionScope scope(m_db, TransactionScope::Snapshot);
    // A table that cannot be read is left out whole, its rows read so far included.
    for (const Object& o : ticked)
        if (IsTable(o))
            out(PartOrNothing(QStringLiteral("Form pFillTableScript->frmDBAdmin"),
                              [&] { return pFillTableScript(o.name); }));
    scope.Commit();
}

void cDbScript::pCreateObjectScript(const std::vector<Object>& ticked, const Sink& out) const
{
    out(UseDatabase());
    std::vector<Object> views;
    // Tables go out at once, while views are held back until all tables are written, since a view
    // may read any of them. Objects of other types are skipped.
    for (const Object& o : ticked) {
        if (IsTable(o))
            out(PartOrNothing(QStringLiteral("Form pTableGetScript->frmDBAdmin"), [&] { return pTableGetScript(o.name); }));
        else if (IsView(o))
            views.push_back(o);
    }
    for (const Object& v : ViewOrder(views))
        out(PartOrNothing(QStringLiteral("pViewGetScript of Form frmDBAdmin"), [&] { return pViewGetScript(v.name); }));
    if (m_options.addData)
        DataParts(ticked, out);
}

void cDbScript::pCreateFillScript(const std::vector<Object>& ticked, const Sink& out) const
{
    // Ticked views add nothing here, as DataParts takes only tables.
    out(UseDatabase());
    DataParts(ticked, out);
}

struct cDbScript::File::Impl
{
    // Writes go to a temporary file that replaces the target on commit.
    QSaveFile file;
    QString path;
};

cDbScript::File::File(const QString& path) : m(std::make_unique<Impl>())
{
    m->path = path;
    m->file.setFileName(path);
    // Opened without the Text flag, so the CR LF already in the script is not translated a second
    // time on Windows.
    if (!m->file.open(QIODevice::WriteOnly))
        throw TorvikError(DataError::Refused, QStringLiteral("frmDBAdmin"),
                          QStringLiteral("Impossibile scrivere il file '%1': %2").arg(path, TorvikLog::FileError(m->file, TorvikLog::Access::Writing)));
}

// Defined here, where Impl is complete, because the unique_ptr needs the full type to delete it.
// Destroying the object without Commit discards what was written.
cDbScript::File::~File() = default;

void cDbScript::File::Write(const QString& text)
{
    // A failed object arrives as an empty part.
    if (text.isEmpty())
        return;
    const QByteArray bytes = text.toUtf8();
    if (m->file.write(bytes) != bytes.size())
        throw TorvikError(DataError::Refused, QStringLiteral("frmDBAdmin"),
                          QStringLiteral("Impossibile scrivere il file '%1': %2").arg(m->path, TorvikLog::FileError(m->file, TorvikLog::Access::Writing)));
}

// The last call on the object: it closes the file, so no Write may follow.
void cDbScript::File::Commit()
{
    if (!m->file.commit())
        throw TorvikError(DataError::Refused, QStringLiteral("frmDBAdmin"),
                          QStringLiteral("Impossibile scrivere il file '%1': %2").arg(m->path, TorvikLog::FileError(m->file, TorvikLog::Access::Writing)));
}

cDbScript::Sink cDbScript::File::AsSink()
{
    // The sink captures this, so the File must outlive every copy of it.
    return [this](const QString& text) { Write(text); };
}

QString cDbScript::ReadFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw TorvikError(DataError::Refused, QStringLiteral("frmDBAdmin"),
                          QStringLiteral("Impossibile leggere il file '%1': %2").arg(path, TorvikLog::FileError(f, TorvikLog::Access::Reading)));
    const QByteArray bytes = f.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    // A lone byte E8 followed by a plain letter, for instance, is invalid UTF-8 and sends the
    // whole file to Latin-1, which has a character for every byte and so cannot fail.
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    // A byte order mark left in place would become part of the first statement.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}
