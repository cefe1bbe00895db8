#include "StockSnapshot.h"

#include <algorithm>

#include "DataError.h"
#include "RetryingUnit.h"
#include "TorvikError.h"
#include "TransactionScope.h"
#include "cMovPosting.h"
#include "clsDB.h"
#include "SqlDialect.h"
#include "modEnvironment.h"

namespace StockSnapshot {

namespace {

const QString kSource = QStringLiteral("cProdStock");

// The condition that a stored kind changed the column: no kind or "Stock"
// the free stock, "OutWk" the stock at subcontractors, "Lock" the locked
// stock, any other text the customer material held.
QString KindIs(const QString& kind, const QString& column)
{
    const QString k = QStringLiteral("COALESCE(%1, '')").arg(kind);
    if (column == u"FREQY")
        return k + QStringLiteral(" IN ('', 'Stock')");
    if (column == u"LOCQY")
        return k + QStringLiteral(" = 'Lock'");
    if (column == u"CLEQY")
        return k + QStringLiteral(" = 'OutWk'");
    return k + QStringLiteral(" NOT IN ('', 'Stock', 'Lock', 'OutWk')");
}

// A transfer between kinds for a partner.
const QString kTransfer = QStringLiteral("COALESCE(l.TRQTY, '') <> '' AND COALESCE(l.BPSID, 0) > 0");

// What each line since D takes back from the five columns (FREQY, LOCQY,
// NAVQY, CLIQY, CLEQY), signed to undo it: each line changed the column of
// its kind, and a transfer between kinds for a partner the column of its
// second kind with the opposite sign. A line leaves the other columns NULL,
// which the sums skip. sum wraps each in SUM().
QStringList UndoColumns(bool sum)
{
    QStringList undo;
    for (const char* c : {"FREQY", "LOCQY", "NAVQY", "CLIQY", "CLEQY"}) {
        const QString column = QLatin1String(c);
        if (column == u"NAVQY") {
            undo << QStringLiteral("0");
            continue;
        }
        const QString second = kTransfer + QStringLiteral(" AND ") + KindIs(QStringLiteral("l.TRQTY"), column);
        const QString e = QStringLiteral("CASE WHEN %1 THEN CASE WHEN %2 THEN NULL ELSE -l.MVQTY END "
                                         "WHEN %2 THEN l.MVQTY END")
                              .arg(KindIs(QStringLiteral("l.FLQTY"), column), second);
        undo << (sum ? QStringLiteral("SUM(%1)").arg(e) : e);
    }
    return undo;
}

// The lines to undo: dated from D to today. Inventory documents carry counted
// quantities that never changed the stock.
const QString kLinesSince = QStringLiteral("FROM DMOV1 h JOIN DMOV2 l ON l.DOCID = h.DOCID "
                                           "WHERE h.MOVDT >= ? AND h.MOVDT <= ? AND COALESCE(h.DOCTP, '') <> 'INV'");

// One aggregate over today's stock rows and the signed lines since D. Only
// item and store pairs with stock rows today count.
QString RebuildSql()
{
    const QStringList undo = UndoColumns(false);
    return QStringLiteral(
               "INSERT INTO ASTOC (TIMID, MATID, STOID, FREQY, LOCQY, NAVQY, CLIQY, CLEQY) "
               "SELECT ?, MATID, STOID, SUM(FREQY), SUM(LOCQY), SUM(NAVQY), SUM(CLIQY), SUM(CLEQY) FROM ("
               "SELECT MATID, STOID, FREQY, LOCQY, NAVQY, CLIQY, CLEQY, 1 AS TODAY FROM STOCK "
               "UNION ALL "
               "SELECT l.MATID, l.STOID, %1, 0 %2) x "
               "GROUP BY MATID, STOID HAVING MAX(TODAY) = 1")
        .arg(undo.join(QStringLiteral(", ")), kLinesSince);
}

// MariaDB: the same rows, formed so that the server's temporary tables key on
// bytes. Grouping or looking up the text codes through the case-insensitive
// collation costs several times as much as through their weight strings,
// which are equal exactly when the codes compare equal. The stock rows are
// grouped in their key order, with no temporary table, and each group takes
// back the sums of its lines (every stock row of the group meets the same
// sums, hence MAX); the groups come out in the snapshot's key order. Both code
// columns are VARCHAR(50), so their weights are padded alike.
QString RebuildSqlMariaDB()
{
    static const QString weight = QStringLiteral("WEIGHT_STRING(%1 AS CHAR(50))");
    const QStringList undo = UndoColumns(true);
    QStringList sums;
    for (const char* c : {"FREQY", "LOCQY", "NAVQY", "CLIQY", "CLEQY"})
        sums << (qstrcmp(c, "NAVQY") == 0 ? QStringLiteral("SUM(s.NAVQY)")
                                          : QStringLiteral("SUM(s.%1) + COALESCE(MAX(m.%1), 0)").arg(QLatin1String(c)));
    return QStringLiteral(
               "INSERT INTO ASTOC (TIMID, MATID, STOID, FREQY, LOCQY, NAVQY, CLIQY, CLEQY) "
               "SELECT ?, s.MATID, s.STOID, %1 FROM STOCK s LEFT JOIN ("
               "SELECT %2 AS W, l.STOID, %3 AS FREQY, %4 AS LOCQY, %5 AS CLIQY, %6 AS CLEQY %7 "
               "GROUP BY W, l.STOID ORDER BY NULL) m ON m.W = %8 AND m.STOID = s.STOID "
               "GROUP BY s.MATID, s.STOID")
        .arg(sums.join(QStringLiteral(", ")), weight.arg(QStringLiteral("l.MATID")), undo[0], undo[1], undo[3], undo[4],
             kLinesSince, weight.arg(QStringLiteral("s.MATID")));
}

// SQLite groups only by sorting, and sorting through the text collation
// costs several times the rebuild's own insert. Today's stock rows and the
// lines since D are summed per item and store in memory (ExecWithKeyedSums),
// and the sums are written in the key order of the snapshot.

// Each stock row adds its five columns (FREQY 0, LOCQY 1, NAVQY 2, CLIQY 3,
// CLEQY 4); no line changes NAVQY, so a NAVQY sum marks a pair with stock
// rows (the column is never NULL). Each line takes its quantity back from the
// sum its kind changed, and for a transfer gives it back to the sum of its
// second kind: the two cancel where both kinds change the same sum, as the
// common form leaves it unchanged. The stock rows come first, so that each
// pair keeps the code as a stock row writes it.
QString SumSqlSQLite()
{
    const auto sumOf = [](const QString& kind) {
        return QStringLiteral("CASE WHEN %1 THEN 0 WHEN %2 THEN 1 WHEN %3 THEN 4 ELSE 3 END")
            .arg(KindIs(kind, QStringLiteral("FREQY")), KindIs(kind, QStringLiteral("LOCQY")),
                 KindIs(kind, QStringLiteral("CLEQY")));
    };
    return QStringLiteral("SELECT MATID, STOID, 0, FREQY, 1, LOCQY, 2, NAVQY, 3, CLIQY, 4, CLEQY FROM STOCK "
                          "UNION ALL "
                          "SELECT l.MATID, l.STOID, %1, -l.MVQTY, CASE WHEN %2 THEN %3 END, l.MVQTY, "
                          "NULL, NULL, NULL, NULL, NULL, NULL %4")
        .arg(sumOf(QStringLiteral("l.FLQTY")), kTransfer, sumOf(QStringLiteral("l.TRQTY")), kLinesSince);
}

// Only item and store pairs with stock rows today count.
const QString kRebuildSqlSQLite = QStringLiteral(
    "INSERT INTO ASTOC (TIMID, MATID, STOID, FREQY, LOCQY, NAVQY, CLIQY, CLEQY) "
    "SELECT ?, CODE, NUMBER, S0, S1, S2, S3, S4 FROM TORVIK_SUMS WHERE S2 IS NOT NULL");

// MariaDB: the rebuild groups the lines in a temporary table; past the
// server's default in-memory size (16 MB, some 60,000 groups) it goes to disk
// and the rebuild takes three times as long. The session's limit is raised for
// the rebuild and put back after it.
class cRebuildMemory
{
public:
    explicit cRebuildMemory(clsDB& db) : m_db(db)
    {
        if (db.Dialect().Kind() != DbKind::MariaDB)
            return;
        m_heap = Read(QStringLiteral("max_heap_table_size"));
        m_tmp = Read(QStringLiteral("tmp_table_size"));
        if (m_heap >= kBytes && m_tmp >= kBytes)
            return;
        Set(std::max(m_heap, kBytes), std::max(m_tmp, kBytes));
        m_raised = true;
    }
    ~cRebuildMemory()
    {
        if (!m_raised)
            return;
        try {
            Set(m_heap, m_tmp);
        } catch (...) {
            // A lost connection keeps no session to put back.
        }
    }
    cRebuildMemory(const cRebuildMemory&) = delete;
    cRebuildMemory& operator=(const cRebuildMemory&) = delete;

private:
    static constexpr qlonglong kBytes = 128ll * 1024 * 1024;

    qlonglong Read(const QString& name)
    {
        return m_db.GetFieldVal(QStringLiteral("(SELECT @@SESSION.%1 AS V) T").arg(name), QStringLiteral("V")).toLongLong();
    }
    void Set(qlonglong heap, qlonglong tmp)
    {
        m_db.Exec(QStringLiteral("SET SESSION max_heap_table_size = ?, tmp_table_size = ?"), {heap, tmp});
    }

    clsDB& m_db;
    qlonglong m_heap = 0, m_tmp = 0;
    bool m_raised = false;
};

} // namespace

QString DoneText() { return QStringLiteral("Calcolo eseguito correttamente"); }

QString Text(SaveOutcome outcome)
{
    return outcome == SaveOutcome::Copied ? DoneText() : QStringLiteral("Calcolo già eseguito in data corrente");
}

bool IsTaken(clsDB& db, const QDate& day)
{
    return db.GetFieldVal(QStringLiteral("ASTOC"), QStringLiteral("COUNT(*)"), QStringLiteral("TIMID = ?"), QString(),
                          {day})
               .toLongLong()
        > 0;
}

SaveOutcome Save(clsDB& db, const QDate& today, const std::function<void()>& afterDetail)
{
    SaveOutcome outcome = SaveOutcome::Copied;
    RetryingUnit::Run(db, [&] {
        if (IsTaken(db, today)) {
            outcome = SaveOutcome::AlreadyTaken;
            return;
        }
        outcome = SaveOutcome::Copied;
        db.Exec(QStringLiteral("INSERT INTO ASTCL (TIMID, MATID, LOTID, STOID, FREQY, LOCQY, NAVQY) "
                               "SELECT ?, MATID, LOTID, STOID, FREQY, LOCQY, NAVQY FROM MSTCL"),
                {today});
        if (afterDetail)
            afterDetail();
        db.Exec(QStringLiteral("INSERT INTO ASTOC (TIMID, MATID, STOID, FREQY, LOCQY, NAVQY) "
                               "SELECT ?, MATID, STOID, FREQY, LOCQY, NAVQY FROM MSTOC"),
                {today});
    });
    return outcome;
}

void Rebuild(clsDB& db, const QDate& day, const QDate& today, const std::function<void()>& afterDelete)
{
    if (!day.isValid() || day >= today)
        throw TorvikError(DataError::InvalidArgument, kSource,
                          QStringLiteral("Selezionare una data infererioe a quella attuale"));
    static const QString common = RebuildSql(), maria = RebuildSqlMariaDB(), sums = SumSqlSQLite();
    const DbKind kind = db.Dialect().Kind();
    const QString& sql = kind == DbKind::MariaDB ? maria : common;
    const cRebuildMemory memory(db);
    // On MariaDB the day is taken at READ COMMITTED (the session's level): the
    // stock and the lines are read by one statement, hence from one snapshot,
    // and the read takes no shared lock on every stock row and line for the
    // length of the rebuild, which would hold other workstations' postings.
    // Two rebuilds of one day at once meet at the snapshot's key, and the
    // later runs again.
    RetryingUnit::Run(db, [&] {
        db.Exec(QStringLiteral("DELETE FROM ASTOC WHERE TIMID = ?"), {day});
        if (afterDelete)
            afterDelete();
        if (kind == DbKind::SQLite)
            db.ExecWithKeyedSums(sums, {day, today}, 5, kRebuildSqlSQLite, {day});
        else
            db.Exec(sql, {day, day, today});
    });
}

bool RunJob(clsDB* db, QString& logText)
{
    try {
        if (!db)
            throw TorvikError(DataError::NotOpen, kSource, QStringLiteral("Nessuna connessione al database"));
        logText = Text(Save(*db, modEnvironment::Today()));
        return true;
    } catch (...) {
        logText = TorvikError::FromCurrent().Description();
        return false;
    }
}

} // namespace StockSnapshot
