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

QString RebuildSql()
{
    // Today's stock per item and store with, signed to undo them, the lines
    // since D summed per item and store first: each line changed the column
    // of its kind, and a transfer between kinds for a partner the column of
    // its second kind with the opposite sign. Inventory documents carry
    // counted quantities that never changed the stock. Only item and store
    // pairs with stock rows today count. The lines' sums are one row per pair,
    // so each stock row of the pair meets the same one (MAX picks it).
    const QString transfer = QStringLiteral("COALESCE(l.TRQTY, '') <> '' AND COALESCE(l.BPSID, 0) > 0");
    QStringList undo, sums, columns;
    for (const char* c : {"FREQY", "LOCQY", "CLIQY", "CLEQY"}) {
        const QString column = QLatin1String(c);
        undo << QStringLiteral("SUM(CASE WHEN %2 AND %3 THEN l.MVQTY ELSE 0 END - CASE WHEN %1 THEN l.MVQTY ELSE 0 END) AS %4")
                    .arg(KindIs(QStringLiteral("l.FLQTY"), column), transfer, KindIs(QStringLiteral("l.TRQTY"), column),
                         column);
        sums << QStringLiteral("SUM(s.%1) + COALESCE(MAX(u.%1), 0)").arg(column);
    }
    return QStringLiteral(
               "INSERT INTO ASTOC (TIMID, MATID, STOID, FREQY, LOCQY, NAVQY, CLIQY, CLEQY) "
               "SELECT ?, s.MATID, s.STOID, %1, %2, SUM(s.NAVQY), %3, %4 FROM STOCK s LEFT JOIN ("
               "SELECT l.MATID, l.STOID, %5, %6, %7, %8 FROM DMOV1 h JOIN DMOV2 l ON l.DOCID = h.DOCID "
               "WHERE h.MOVDT >= ? AND h.MOVDT <= ? AND COALESCE(h.DOCTP, '') <> 'INV' GROUP BY l.MATID, l.STOID) u "
               "ON u.MATID = s.MATID AND u.STOID = s.STOID "
               "GROUP BY s.MATID, s.STOID")
        .arg(sums[0], sums[1], sums[2], sums[3], undo[0], undo[1], undo[2], undo[3]);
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
