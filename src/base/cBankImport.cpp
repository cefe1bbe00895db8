/*
 * Turns the text of a bank or branch list into upserts on MBNK1 or MBNK2. ReadLines yields decoded
 * lines; ImportLines splits each at the tabs, has CheckLine test it against the column tables and
 * binds its fields to one statement from UpsertSql. Those tables drive both the checks and the
 * column order of the statement, so they must follow the field order of the file. ImportLines
 * passes over the header without testing it; HeaderOk is a separate call for the caller.
 */
#include "cBankImport.h"
#include "TorvikLog.h"

#include "DataError.h"
#include "TorvikError.h"
#include "TransactionScope.h"
#include "clsDB.h"

#include <QFile>
#include <QStringDecoder>

namespace modBankImport {

namespace {

// The columns a line fills, in field order, with their widths; an empty name
// is a field that is not stored.
struct Column
{
    const char* name;
    int width;
};
const Column BankColumns[] = {{"ABICD", 5}, {"ABITX", 80}};
const Column BranchColumns[] = {{"ABICD", 5}, {"ABITX", 80}, {"CABCD", 5}, {"CABTX", 80},
                                {"ADDRB", 40}, {"LOCCO", 40}, {"ZIPCD", 10}, {"REGTX", 40}};

template <size_t N>
QString Check(const Column (&cols)[N], const QStringList& fields)
{
    // Has to come first: the at() calls below rely on N fields being there. Extra fields are let
    // through, so a bank line with three fields passes and its third is not written.
    if (fields.size() < int(N))
        return QStringLiteral("campi insufficienti (%1 di %2)").arg(fields.size()).arg(N);
    for (size_t i = 0; i < N; ++i) {
        if (fields.at(int(i)).size() > cols[i].width)
            return QStringLiteral("il campo %1 (%2) supera i %3 caratteri")
                .arg(int(i) + 1)
                .arg(QLatin1String(cols[i].name))
                .arg(cols[i].width);
    }
    // Only the branch table has more than two columns, so N > 2 adds the CABCD test for branches;
    // empty texts are accepted.
    if (fields.at(0).isEmpty() || (N > 2 && fields.at(2).isEmpty()))
        return QStringLiteral("codice vuoto");
    return QString();
}

// One statement that adds the row or gives an existing one the file's texts.
QString UpsertSql(const clsDB& db, Kind kind)
{
    const bool banks = kind == Kind::Banks;
    const QString table = banks ? QStringLiteral("MBNK1") : QStringLiteral("MBNK2");
    QStringList names, keys;
    // The names are gathered in field order, which is the order in which ImportLines binds its
    // values; the code columns also go into the keys that decide between adding and updating.
    const auto add = [&](const Column& c) {
        const QString n = QLatin1String(c.name);
        names << n;
        if (n == u"ABICD" || n == u"CABCD")
            keys << n;
    };
    if (banks)
        for (const Column& c : BankColumns)
            add(c);
    else
        for (const Column& c : BranchColumns)
            add(c);
    return db.Dialect().Upsert(table, names, keys);
}

} // namespace

bool HeaderOk(Kind kind, const QString& header)
{
    if (!header.startsWith(QLatin1String("AbiCode")))
        return false;
    return kind == Kind::Banks || header.indexOf(QLatin1String("CabCode"), 1) >= 1;
}

QStringList ReadLines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        DataError::Throw(DataError::FileAccess, QStringLiteral("cBase"),
                         QStringLiteral("Impossibile leggere il file ") + path + QStringLiteral(": ") + TorvikLog::FileError(f, TorvikLog::Access::Reading));
    const QByteArray bytes = f.readAll();
    // readAll hands back whatever it got even after an error, so without this test a half-read
    // file would pass as a shorter list.
    if (f.error() != QFileDevice::NoError)
        DataError::Throw(DataError::FileAccess, QStringLiteral("cBase"),
                         QStringLiteral("Impossibile leggere il file ") + path + QStringLiteral(": ") + TorvikLog::FileError(f, TorvikLog::Access::Reading));
    QStringDecoder decode("windows-1252");
    QString text = decode(bytes);
    QStringList lines = text.split(u'\n');
    for (QString& l : lines)
        if (l.endsWith(u'\r'))
            l.chop(1);
    // A closing line break leaves one empty piece: "A\r\nB\r\n" splits into "A", "B" and "". Only
    // that piece goes; empty lines further up stay, which keeps the line numbers true.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString CheckLine(Kind kind, const QStringList& fields)
{
    return kind == Kind::Banks ? Check(BankColumns, fields) : Check(BranchColumns, fields);
}

Result ImportLines(clsDB& db, Kind kind, const QStringList& lines)
{
    const bool banks = kind == Kind::Banks;
    // Must equal the lengths of BankColumns and BranchColumns: the check vouches for that many
    // fields and the statement names that many columns.
    const int width = banks ? 2 : 8;
    const QString sql = UpsertSql(db, kind);
    Result r;
    TransactionScope scope(db);
    // Starts after the header; an empty list or a lone header gives no pass and a result of 0
    // imported.
    for (int i = 1; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        if (line.isEmpty())
            continue;
        const QStringList fields = line.split(u'\t');
        const QString reason = CheckLine(kind, fields);
        if (!reason.isEmpty()) {
            if (banks) {
                // The bank list ends at a line that fails, keeping the lines before it.
                scope.Commit();
                DataError::Throw(DataError::InvalidArgument, QStringLiteral("cBase"),
                                 QStringLiteral("Riga %1: %2").arg(i + 1).arg(reason));
            }
            r.bad.append({i + 1, reason});
            continue;
        }
        QVariantList params;
        for (int f = 0; f < width; ++f)
            params << fields.at(f);
        if (banks) {
            try {
                db.Exec(sql, params);
            } catch (...) {
                // A statement that fails ends the bank import as a failed check does: the banks
                // before it are committed, then the same error goes on to the caller.
                scope.Commit();
                throw;
            }
        } else {
            try {
                db.Exec(sql, params);
            } catch (const TorvikError& e) {
                // A statement the database refuses for this line alone (the
                // lost connection ends the import with everything else).
                if (e.Number() == 2006 || e.Number() == 2013)
                    throw;
                r.bad.append({i + 1, e.Description()});
                continue;
            }
        }
        // Counts executed lines, not new codes: a known code that is updated counts too, and a
        // code standing twice in the file counts twice.
        ++r.imported;
    }
    scope.Commit();
    return r;
}

} // namespace modBankImport
