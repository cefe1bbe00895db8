#include "RetryingUnit.h"

#include "DataError.h"
#include "SqlDialect.h"

#include <QRandomGenerator>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

namespace RetryingUnit {

bool IsTransient(long number)
{
    switch (number) {
    case DataError::DuplicateKey:
    case DataError::Deadlock:
    case DataError::LockWaitTimeout:
        return true;
    default:
        return DataError::IsBusy(number);
    }
}

namespace {

std::atomic<long long> deadlocks{0}, lockWaits{0}, duplicates{0}, busy{0}, givenUp{0};

} // namespace

void CountRetry(long number)
{
    if (number == DataError::Deadlock)
        ++deadlocks;
    else if (number == DataError::LockWaitTimeout)
        ++lockWaits;
    else if (number == DataError::DuplicateKey)
        ++duplicates;
    else if (DataError::IsBusy(number))
        ++busy;
}

void CountGivenUp() { ++givenUp; }

const QString& DuplicateText()
{
    static const QString text =
        QStringLiteral("Un'altra postazione ha registrato lo stesso numero o codice nello stesso momento: riprovare.");
    return text;
}

void GivingUp(const TorvikError& e)
{
    CountGivenUp();
    if (e.Number() == DataError::DuplicateKey)
        throw TorvikError(e.Number(), e.Source(), DuplicateText(), e.Detail());
}

Retries RetriesSoFar() { return {deadlocks.load(), lockWaits.load(), duplicates.load(), busy.load(), givenUp.load()}; }

void PauseBeforeRetry(int attempt)
{
    const int ms = 1 + int(QRandomGenerator::global()->bounded(5 * attempt + 5));
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

namespace {

QString SeriesSelect(const QString& table, const QString& column, const QString& where)
{
    QString select = QStringLiteral("SELECT %1 FROM %2").arg(column, table);
    if (!where.isEmpty())
        select += QStringLiteral(" WHERE (%1)").arg(where);
    return select;
}

// The highest number of the series, one step down its key.
std::optional<long long> Highest(clsDB& db, const QString& table, const QString& column, const QString& where,
                                 const QVariantList& params)
{
    std::optional<long long> number;
    db.ReadRows(db.Dialect().LimitRows(SeriesSelect(table, column, where) + QStringLiteral(" ORDER BY %1 DESC").arg(column), 1),
                params, [&number](const QVariantList& row) {
                    if (!row.isEmpty() && !row.front().isNull())
                        number = row.front().toLongLong();
                });
    return number;
}

// The series' own row of BSERL: its table and the values that fix it.
QString SeriesKey(const QVariantList& params)
{
    QStringList values;
    for (const QVariant& v : params)
        values << v.toString().trimmed();
    return values.join(u'/');
}

} // namespace

namespace {

const QString SeriesTable = QStringLiteral("BSERL");
const QStringList SeriesColumns{QStringLiteral("SRTAB"), QStringLiteral("SRKEY")};

thread_local const clsDB* ownTransaction = nullptr;

// The series' missing row made on its own. On MariaDB the duplicate is
// updated to itself rather than ignored: its check then locks the key
// exclusively, so workstations making one row at once queue there, where
// ignoring inserts took shared locks first and deadlocked on a row deleted
// by hand and not yet purged.
QString MakeSeriesRow(const clsDB& db)
{
    if (db.Dialect().Kind() == DbKind::MariaDB)
        return QStringLiteral("INSERT INTO BSERL (SRTAB, SRKEY) VALUES (?, ?) ON DUPLICATE KEY UPDATE SRTAB = SRTAB");
    return db.Dialect().InsertIgnore(SeriesTable, SeriesColumns);
}

// The series' row locked for the transaction; false when it does not exist
// (a locking read that finds nothing locks nothing at READ COMMITTED).
bool LockedSeriesRow(clsDB& db, const QVariantList& key)
{
    bool found = false;
    db.ReadRows(QStringLiteral("SELECT SRTAB FROM BSERL WHERE SRTAB = ? AND SRKEY = ? FOR UPDATE"), key,
                [&found](const QVariantList&) { found = true; });
    return found;
}

} // namespace

OwnTransaction::OwnTransaction(const clsDB& db) : m_outer(ownTransaction) { ownTransaction = &db; }

OwnTransaction::~OwnTransaction() { ownTransaction = m_outer; }

bool OwnTransaction::Of(const clsDB& db) { return ownTransaction == &db; }

bool MadeMissingSeries(clsDB& db, const TorvikError& e)
{
    if (e.Number() != DataError::SeriesMissing || db.TransactionDepth() > 0)
        return false;
    const QStringList key = e.Description().split(u'\t');
    if (key.size() != 2)
        return false;
    // Workstations making one row at once may still be refused (a lock wait,
    // a busy file): the insert is tried again and the retry counted, as a
    // unit's would be.
    for (int attempt = 1;; ++attempt) {
        try {
            db.Exec(MakeSeriesRow(db), {key[0], key[1]});
            return true;
        } catch (const TorvikError& failure) {
            if (!IsTransient(failure.Number()))
                throw;
            if (attempt >= kAttempts) {
                GivingUp(failure);
                throw;
            }
            CountRetry(failure.Number());
        }
        PauseBeforeRetry(attempt);
    }
}

void LockSeries(clsDB& db, const QString& table, const QVariantList& params)
{
    const QVariantList key{table, SeriesKey(params)};
    // SQLite's immediate transaction holds the whole file: the row is made here.
    if (db.Dialect().Kind() != DbKind::MariaDB) {
        db.Exec(db.Dialect().InsertIgnore(SeriesTable, SeriesColumns), key);
        return;
    }
    if (LockedSeriesRow(db, key))
        return;
    if (OwnTransaction::Of(db))
        throw TorvikError(DataError::SeriesMissing, QStringLiteral("RetryingUnit"),
                          key[0].toString() + u'\t' + key[1].toString());
    // A caller's transaction: made here, or, made meanwhile by another
    // workstation, locked exclusively by the update to itself. A plain insert
    // refused as a duplicate would keep a shared lock on the row, and the
    // locking read after it then deadlocked with a unit already waiting there.
    db.Exec(MakeSeriesRow(db), key);
}

long long NextNumber(clsDB& db, const QString& table, const QString& column, const QString& where,
                     const QVariantList& params)
{
    if (db.TransactionDepth() == 0)
        DataError::Throw(DataError::Refused, QStringLiteral("RetryingUnit::NextNumber"),
                         QStringLiteral("Il numero di %1 va preso dentro la transazione che lo scrive").arg(table));
    // The series' row first: units of one series queue there, one at a time
    // to the commit, before they lock anything else of it. The holder reads
    // the highest number as committed (the session reads committed rows, so
    // what earlier holders wrote is seen however old the unit is) without
    // locking a document of the series.
    LockSeries(db, table, params);
    return Highest(db, table, column, where, params).value_or(0) + 1;
}

long long PeekNumber(clsDB& db, const QString& table, const QString& column, const QString& where,
                     const QVariantList& params)
{
    return Highest(db, table, column, where, params).value_or(0) + 1;
}

} // namespace RetryingUnit
