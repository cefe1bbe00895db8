#include "StockSnapshot.h"

#include "DataError.h"
#include "RetryingUnit.h"
#include "TorvikError.h"
#include "TransactionScope.h"
#include "clsDB.h"
#include "modEnvironment.h"

namespace StockSnapshot {

namespace {

const QString kSource = QStringLiteral("cProdStock");

// The stock column a movement line's kind changed: no kind or "Stock" the free
// stock, "OutWk" the stock at subcontractors, "Lock" the locked stock, any
// other text the customer material held.
QString ColumnCase(const QString& kind, const QString& column)
{
    const QString k = QStringLiteral("COALESCE(%1, '')").arg(kind);
    QString when;
    if (column == u"FREQY")
        when = k + QStringLiteral(" IN ('', 'Stock')");
    else if (column == u"LOCQY")
        when = k + QStringLiteral(" = 'Lock'");
    else if (column == u"CLEQY")
        when = k + QStringLiteral(" = 'OutWk'");
    else
        when = k + QStringLiteral(" NOT IN ('', 'Stock', 'Lock', 'OutWk')");
    return QStringLiteral("SUM(CASE WHEN %1 THEN Q ELSE 0 END) AS %2").arg(when, column);
}

QString RebuildSql()
{
    // The lines since D, each with its own kind, and the counter-change of a
    // transfer between kinds for a partner with the opposite sign. Inventory
    // documents carry counted quantities that never changed the stock.
    const QString lines = QStringLiteral(
        "SELECT l.MATID, l.STOID, l.FLQTY AS K, l.MVQTY AS Q FROM DMOV1 h JOIN DMOV2 l ON l.DOCID = h.DOCID "
        "WHERE h.MOVDT >= ? AND h.MOVDT <= ? AND COALESCE(h.DOCTP, '') <> 'INV' "
        "UNION ALL "
        "SELECT l.MATID, l.STOID, l.TRQTY, -l.MVQTY FROM DMOV1 h JOIN DMOV2 l ON l.DOCID = h.DOCID "
        "WHERE h.MOVDT >= ? AND h.MOVDT <= ? AND COALESCE(h.DOCTP, '') <> 'INV' "
        "AND COALESCE(l.TRQTY, '') <> '' AND COALESCE(l.BPSID, 0) > 0");
    QStringList sums;
    for (const char* c : {"FREQY", "LOCQY", "CLIQY", "CLEQY"})
        sums << ColumnCase(QStringLiteral("K"), QLatin1String(c));
    return QStringLiteral(
               "INSERT INTO ASTOC (TIMID, MATID, STOID, FREQY, LOCQY, NAVQY, CLIQY, CLEQY) "
               "SELECT ?, s.MATID, s.STOID, s.FREQY - COALESCE(m.FREQY, 0), s.LOCQY - COALESCE(m.LOCQY, 0), s.NAVQY, "
               "s.CLIQY - COALESCE(m.CLIQY, 0), s.CLEQY - COALESCE(m.CLEQY, 0) "
               "FROM (SELECT MATID, STOID, SUM(FREQY) AS FREQY, SUM(LOCQY) AS LOCQY, SUM(NAVQY) AS NAVQY, "
               "SUM(CLIQY) AS CLIQY, SUM(CLEQY) AS CLEQY FROM STOCK GROUP BY MATID, STOID) s "
               "LEFT JOIN (SELECT MATID, STOID, %1 FROM (%2) x GROUP BY MATID, STOID) m "
               "ON m.MATID = s.MATID AND m.STOID = s.STOID")
        .arg(sums.join(QStringLiteral(", ")), lines);
}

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
    static const QString sql = RebuildSql();
    RetryingUnit::Run(db, [&] {
        db.Exec(QStringLiteral("DELETE FROM ASTOC WHERE TIMID = ?"), {day});
        if (afterDelete)
            afterDelete();
        db.Exec(sql, {day, day, today, day, today});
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
