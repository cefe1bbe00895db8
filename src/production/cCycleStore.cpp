/*
 * Reads, saves and deletes a work cycle: one header row in MCIC1 and its phases in MCIC2, keyed by
 * item and phase number. Save compares what the caller loaded with what is stored now, through
 * Guard, NumbersWritten and SameAt, and refuses to write over a change made elsewhere. It then
 * applies the phases by their state flag, in an order that lets numbers be swapped or reused.
 * Writes go through Run inside a retried unit, so a cycle is saved or deleted as a whole.
 */
#include "cCycleStore.h"

#include "DataError.h"
#include "InChunks.h"
#include "RetryingUnit.h"
#include "TorvikError.h"
#include "ValueBounds.h"
#include "ValueRules.h"
#include "Variant.h"
#include "clsDB.h"
#include "flow/cSalesUnit.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <QVariantList>

namespace {

// Empty text is stored as NULL and Text turns NULL back into empty, so the two compare as equal
// when a save looks for changes.
QVariant Nullable(const QString& text) { return text.isEmpty() ? QVariant() : QVariant(text); }
QVariant Nullable(const std::optional<Quantity>& q) { return q ? QVariant::fromValue(*q) : QVariant(); }

// An empty column gives nullopt, not 0, so NULL and 0 count as different values in SameStored.
std::optional<Quantity> QuantityOf(const QVariant& v)
{
    const QVariant q = ValueRules::Coerce(v, ColumnKind::Decimal6, 0, false, QStringLiteral("QTY"));
    return HasValue(q) ? std::optional<Quantity>(q.value<Quantity>()) : std::nullopt;
}

QString Text(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

// One list serves the reads, the positions used in PhaseOf and the value order in WritePhase; a
// change here has to be made in both. WritePhase splits it at comma plus space, so the separator
// has to stay exactly that.
const QString kPhaseColumns = QStringLiteral(
    "MATID, POSNR, TDCIC, OPERID, CDLID, TCIC1, TCIC2, TCIC3, TCIC4, UMTC1, UMTC2, UMTC3, UMTC4, "
    "PCIC1, PCIC2, PCIC3, PCIC4, MATSE, PTEXT, ETEXT, CTEXT, NFQTY");

} // namespace

cCycleStore::cCycleStore(clsDB& db)
    : m_db(db)
{
}

// Gives nullopt when the item has no cycle.
std::optional<cCycleStore::Header> cCycleStore::ReadHeader(const QString& matId)
{
    std::optional<Header> out;
    m_db.ReadRows(QStringLiteral("SELECT MATID, TDCIC, HTEXT, ETEXT FROM MCIC1 WHERE MATID = ?"), {matId},
                  [&](const QVariantList& r) { out = Header{Text(r[0]), Text(r[1]), Text(r[2]), Text(r[3])}; });
    return out;
}

namespace {

// A phase as the reads take it: the columns of kPhaseColumns in their order.
cCycleStore::Phase PhaseOf(const QString& matId, const QVariantList& r)
{
    cCycleStore::Phase p;
    p.posNr = r[1].toInt();
    // Keeps the number under which the row is stored. posNr may be changed afterwards, and Save
    // needs the old key to remove the row.
    p.loadedNr = p.posNr;
    p.matId = matId;
    p.type = Text(r[2]);
    p.operId = Text(r[3]);
    p.cdlId = Text(r[4]);
    for (int i = 0; i < 4; ++i) {
        p.tcic[i] = QuantityOf(r[5 + i]);
        p.umtc[i] = Text(r[9 + i]);
        p.pcic[i] = QuantityOf(r[13 + i]);
    }
    p.matSe = Text(r[17]);
    p.pText = Text(r[18]);
    p.eText = Text(r[19]);
    p.cText = Text(r[20]);
    p.nfQty = QuantityOf(r[21]);
    return p;
}

} // namespace

std::vector<cCycleStore::Phase> cCycleStore::ReadPhases(const QString& matId)
{
    std::vector<Phase> out;
    m_db.ReadRows(QStringLiteral("SELECT ") + kPhaseColumns + QStringLiteral(" FROM MCIC2 WHERE MATID = ?"), {matId},
                  [&](const QVariantList& r) { out.push_back(PhaseOf(matId, r)); });
    return out;
}

// Compares the stored values only; state and loadedNr are left out because no column holds them.
bool cCycleStore::SameStored(const Phase& a, const Phase& b)
{
    return a.posNr == b.posNr && a.matId == b.matId && a.type == b.type && a.operId == b.operId
        && a.cdlId == b.cdlId && a.tcic == b.tcic && a.umtc == b.umtc && a.pcic == b.pcic && a.matSe == b.matSe
        && a.pText == b.pText && a.eText == b.eText && a.cText == b.cText && a.nfQty == b.nfQty;
}

// The hook runs after the statement and inside the caller's unit, so a throw from it ends the unit
// like a failed statement.
int cCycleStore::Run(const QString& sql, const QVariantList& params)
{
    const int n = m_db.Exec(sql, params);
    if (AfterStatement)
        AfterStatement(sql);
    return n;
}

// An upsert on item and number: it replaces a row that already has the number. The item comes from
// the header, not from the phase, and the values have to follow the order of kPhaseColumns.
void cCycleStore::WritePhase(const Header& h, const Phase& p)
{
    static const QStringList columns = kPhaseColumns.split(QStringLiteral(", "));
    QVariantList v{h.matId, p.posNr, Nullable(p.type), Nullable(p.operId), Nullable(p.cdlId)};
    for (const auto& t : p.tcic)
        v << Nullable(t);
    for (const auto& u : p.umtc)
        v << Nullable(u);
    for (const auto& q : p.pcic)
        v << Nullable(q);
    v << Nullable(p.matSe) << Nullable(p.pText) << Nullable(p.eText) << Nullable(p.cText) << Nullable(p.nfQty);
    Run(m_db.Dialect().Upsert(QStringLiteral("MCIC2"), columns, {QStringLiteral("MATID"), QStringLiteral("POSNR")}),
        v);
}

// Has to run inside the unit of the save, so that the rows it reads with the locking clause stay
// locked until the writes are done.
void cCycleStore::Guard(const Header& header, const Loaded& loaded, const std::vector<Phase>& phases)
{
    const QString lock = SalesUnit::LockingRead(m_db);
    // The header first: editors of one cycle queue on it, and a cycle
    // deleted meanwhile is refused before anything is written.
    std::optional<Header> stored;
    m_db.ReadRows(QStringLiteral("SELECT MATID, TDCIC, HTEXT, ETEXT FROM MCIC1 WHERE MATID = ?") + lock, {header.matId},
                  [&](const QVariantList& r) { stored = Header{Text(r[0]), Text(r[1]), Text(r[2]), Text(r[3])}; });
    if (!stored)
        throw TorvikError(HeaderMissing, QStringLiteral("cCycleStore"), header.matId);
    const Header& was = loaded.header;
    // A header changed since it was loaded stops the save even when only phases were edited.
    if (stored->type != was.type || stored->hText != was.hText || stored->eText != was.eText)
        DataError::ThrowChangedElsewhere(QStringLiteral("cCycleStore"));
    // The numbers the save writes or deletes, each as the window read it.
    const QList<qint32> numbers = NumbersWritten(phases);
    if (numbers.isEmpty())
        return;
    QHash<qint32, Phase> now;
    // The numbers go in parts of at most InChunks::Size, plus one parameter for the item; the
    // parts are gathered in one hash before comparing.
    for (qsizetype at = 0; at < numbers.size(); at += InChunks::Size) {
        const QList<qint32> part = numbers.mid(at, InChunks::Size);
        QVariantList params{header.matId};
        for (qint32 n : part)
            params << n;
        m_db.ReadRows(QStringLiteral("SELECT ") + kPhaseColumns
                          + QStringLiteral(" FROM MCIC2 WHERE MATID = ? AND POSNR IN (") + InChunks::Marks(part.size())
                          + u')' + lock,
                      params, [&](const QVariantList& r) {
                          const Phase p = PhaseOf(header.matId, r);
                          now.insert(p.posNr, p);
                      });
    }
    if (!SameAt(numbers, loaded.phases, now))
        DataError::ThrowChangedElsewhere(QStringLiteral("cCycleStore"));
}

// A phase loaded as 10 and changed to 20 gives both 10 and 20, a new phase 30 gives 30, and a
// deleted phase that was never stored gives nothing. Phases without one of the three flags are
// left out, so a change made to them elsewhere does not block the save.
QList<qint32> cCycleStore::NumbersWritten(const std::vector<Phase>& phases)
{
    QList<qint32> numbers;
    auto add = [&](qint32 n) {
        if (!numbers.contains(n))
            numbers << n;
    };
    for (const Phase& p : phases) {
        const bool changed = p.state == QLatin1String("U");
        if ((changed || p.state == QLatin1String("D")) && p.loadedNr)
            add(*p.loadedNr);
        if (changed || p.state == QLatin1String("I"))
            add(p.posNr);
    }
    return numbers;
}

// A number passes if it is missing on both sides, or present on both with equal values. If this
// save adds 30 and somebody else has stored a 30 meanwhile, it is missing from loaded but present
// in stored, and the result is false.
bool cCycleStore::SameAt(const QList<qint32>& numbers, const std::vector<Phase>& loaded,
                         const QHash<qint32, Phase>& stored)
{
    QHash<qint32, const Phase*> before;
    for (const Phase& p : loaded)
        before.insert(p.posNr, &p);
    for (qint32 n : numbers) {
        const Phase* a = before.value(n);
        const auto b = stored.constFind(n);
        if (bool(a) != (b != stored.cend()) || (a && !SameStored(*a, *b)))
            return false;
    }
    return true;
}

namespace {

// A value that is not set passes; only a number that is present is checked.
void CheckNotBelowZero(const std::optional<Quantity>& v, const QString& field, const QString& where)
{
    if (v)
        ValueBounds::Check(*v, ValueBounds::Bound::NotBelowZero, field, where);
}

} // namespace

void cCycleStore::CheckTimes(const std::array<std::optional<Quantity>, 4>& times, const QString& where)
{
    static const char* const captions[4] = {"Tempo Setup", "Tempo Avvio", "Tempo Lavoraz.", "Tempo Mascher."};
    for (size_t i = 0; i < 4; ++i)
        CheckNotBelowZero(times[i], QString::fromUtf8(captions[i]), where);
}

// Save calls this for new and changed phases only, so a phase to be deleted is not held back by
// its numbers.
void cCycleStore::CheckNumbers(const Phase& p)
{
    const QString where = QStringLiteral("fase %1").arg(p.posNr);
    CheckTimes(p.tcic, where);
    for (size_t i = 0; i < 4; ++i)
        CheckNotBelowZero(p.pcic[i], i == 0 ? QStringLiteral("div") : QStringLiteral("N°Pzi"), where);
    CheckNotBelowZero(p.nfQty, QStringLiteral("N° Operazioni"), where);
}

// A null loaded means a new cycle, whose header is inserted; otherwise the stored cycle has to
// match loaded. The numbers are checked before the unit starts, so a bad value is refused before a
// row is locked or written.
void cCycleStore::Save(const Header& header, const Loaded* loaded, const std::vector<Phase>& phases)
{
    auto is = [](const Phase& p, const char* flag) { return p.state == QLatin1String(flag); };
    for (const Phase& p : phases)
        if (is(p, "I") || is(p, "U"))
            CheckNumbers(p);
    // The body may run more than once, so what it builds up, such as taken, is declared inside it
    // and starts empty.
    RetryingUnit::Run(m_db, [&] {
        if (loaded) {
            Guard(header, *loaded, phases);
        } else {
            // The insert itself finds out whether the cycle exists, which leaves no gap between a
            // check and the write. Other errors pass through unchanged.
            try {
                Run(QStringLiteral("INSERT INTO MCIC1 (MATID, TDCIC, HTEXT, ETEXT) VALUES (?, ?, ?, ?)"),
                    {header.matId, Nullable(header.type), Nullable(header.hText), Nullable(header.eText)});
            } catch (const TorvikError& e) {
                if (e.Number() != DataError::DuplicateKey)
                    throw;
                // Not a retry: the item's cycle exists.
                throw TorvikError(HeaderExists, QStringLiteral("cCycleStore"), e.Description());
            }
        }
        // "U": every old key a changed number leaves goes before any row is
        // written, so that two numbers can be swapped.
        for (const Phase& p : phases)
            if (is(p, "U") && p.loadedNr && *p.loadedNr != p.posNr)
                Run(QStringLiteral("DELETE FROM MCIC2 WHERE MATID = ? AND POSNR = ?"), {header.matId, *p.loadedNr});
        // With 10 and 20 swapped, both old rows are gone by now. Deleting and writing phase by
        // phase would write the first as 20 and then delete it as the old key of the second.
        for (const Phase& p : phases)
            if (is(p, "U"))
                WritePhase(header, p);
        // "D": by the loaded number; a row never stored is done, and a number
        // a changed row now holds stays.
        QList<qint32> taken;
        // If phase 10 is deleted and phase 20 becomes 10, the row now stored as 10 is the changed
        // one, and deleting 10 would lose it.
        for (const Phase& p : phases)
            if (is(p, "U"))
                taken << p.posNr;
        for (const Phase& p : phases)
            if (is(p, "D") && p.loadedNr && !taken.contains(*p.loadedNr))
                Run(QStringLiteral("DELETE FROM MCIC2 WHERE MATID = ? AND POSNR = ?"), {header.matId, *p.loadedNr});
        // New rows come after the deletes, so a new phase can take the number of one deleted in
        // the same save.
        for (const Phase& p : phases)
            if (is(p, "I"))
                WritePhase(header, p);
        // Only the two texts are updated; the type keeps its stored value. A new cycle already got
        // its texts from the insert.
        if (loaded)
            Run(QStringLiteral("UPDATE MCIC1 SET HTEXT = ?, ETEXT = ? WHERE MATID = ?"),
                {Nullable(header.hText), Nullable(header.eText), header.matId});
    });
}

// Removes header and phases together and does not compare them with what was loaded. The header
// goes first, the same order in which Guard locks; a cycle that does not exist is not an error.
void cCycleStore::Delete(const QString& matId)
{
    RetryingUnit::Run(m_db, [&] {
        Run(QStringLiteral("DELETE FROM MCIC1 WHERE MATID = ?"), {matId});
        Run(QStringLiteral("DELETE FROM MCIC2 WHERE MATID = ?"), {matId});
    });
}
