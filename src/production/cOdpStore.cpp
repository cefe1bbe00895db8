/*
 * Reads and writes production orders: the header in DODP1, positions in DODP2, sub-positions in
 * DODP4 and requirement rows in DODP3. Insert, Update, Cancel and Delete each run in a retrying
 * unit whose body may start over, so the results are built afresh inside it. Update and Cancel
 * also take the order as it was loaded, compare it with what is stored now, and refuse to write
 * when the two differ. Rows are compared pair by pair, so both sides must be in the same sorted
 * order. New rows are collected in batches and reach the database only when these are flushed.
 */
#include "cOdpStore.h"

#include "DataError.h"
#include "InChunks.h"
#include "RetryingUnit.h"
#include "StockValues.h"
#include "TorvikError.h"
#include "ValueBounds.h"
#include "Variant.h"
#include "clsDB.h"
#include "flow/cSalesUnit.h"
#include "modEnvironment.h"

#include <QDateTime>
#include <QHash>
#include <QVariantList>

#include <algorithm>
#include <tuple>


namespace {

const QString kSource = QStringLiteral("cOdpStore");

// Only a null string becomes NULL; an empty one is stored as empty text. Text gives a null string
// for a NULL column, so such a value goes back as NULL.
QVariant TextOrNull(const QString& s) { return s.isNull() ? QVariant() : QVariant(s); }
QVariant DateOrNull(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(); }
QVariant Qty(const Quantity& q) { return QVariant::fromValue(q); }
QVariant QtyOrNull(const std::optional<Quantity>& q) { return q ? QVariant::fromValue(*q) : QVariant(); }

QString Text(const QVariant& v) { return HasValue(v) ? v.toString() : QString(); }
QString Trimmed(const QVariant& v) { return Text(v).trimmed(); }
qint32 Int(const QVariant& v) { return HasValue(v) ? qint32(v.toLongLong()) : 0; }
// Gives an invalid date for a missing value, which DateOrNull turns back into NULL. A time of day
// is dropped.
QDate Date(const QVariant& v)
{
    if (!HasValue(v))
        return {};
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().date();
    return v.toDate();
}
std::optional<Quantity> OptQty(const QVariant& v)
{
    if (!HasValue(v))
        return std::nullopt;
    return StockValues::ToQty(v);
}

// Tests the flag of a row in memory: "I" is a new one, "U" a changed one, "D" a deleted one, and
// an unflagged position is left as stored. The comparison is exact, without trimming.
bool Is(const QString& flag, const char* value) { return flag == QLatin1String(value); }

// The rows of a save go in multi-row INSERTs, one statement per table and
// chunk of rows: one round trip for many rows.
constexpr int kRowsPerInsert = 50;
// The columns of the three heads follow the order of the values queued in InsertPosition and
// WritePositionRows. A full chunk of positions binds 50 times 11, or 550 values.
const QString kInsertPos = QStringLiteral(
    "INSERT INTO DODP2 (DOCID, POSID, POSST, MATID, ORQTY, UMQTY, QTYUM, PTEXT, POSRF, USRADD, DTADD) VALUES ");
const QString kInsertSub =
    QStringLiteral("INSERT INTO DODP4 (DOCID, POSID, LEVPS, POSST, MATID, ORQTY, UMQTY, QTYUM, PTEXT) VALUES ");
const QString kInsertFabb =
    QStringLiteral("INSERT INTO DODP3 (DOCID, POSID, SUBPS, FABID, MATID, ORQTY, UMQTY, QTYUM, PTEXT) VALUES ");

} // namespace

cOdpStore::cOdpStore(clsDB& db)
    : m_db(db)
{
}

// Returns the number of rows affected, on which LockHeader and Cancel base their decision.
int cOdpStore::Exec(const QString& sql, const QVariantList& params)
{
    ++m_statements;
    return m_db.Exec(sql, params);
}

OdpOrder cOdpStore::Load(qint32 docId) { return Read(docId, false); }

namespace {

// The rows as Load takes them: the columns of its statements in their order.
OdpHeader HeadOf(const std::vector<QVariant>& r)
{
    OdpHeader h;
    h.docTp = Text(r[0]);
    h.docSt = Trimmed(r[1]);
    h.docYe = Int(r[2]);
    h.docNr = Int(r[3]);
    h.hText = Text(r[4]);
    h.ordDt = Date(r[5]);
    h.conDt = Date(r[6]);
    h.reqDt = Date(r[7]);
    h.ordNr = Text(r[8]);
    h.rfDoc = Int(r[9]);
    h.rfTyp = Trimmed(r[10]);
    return h;
}

OdpPosition PositionOf(const std::vector<QVariant>& r)
{
    OdpPosition p;
    p.posId = Int(r[0]);
    p.pStat = Trimmed(r[1]);
    p.matId = Trimmed(r[2]);
    p.qty = StockValues::ToQty(r[3]);
    p.umQty = Text(r[4]);
    p.qtyEm = OptQty(r[5]);
    p.dbText = HasValue(r[6]) ? r[6].toString() : QString();
    // A missing reference means the row itself; a stored 0 stays 0.
    p.posRf = HasValue(r[7]) ? Int(r[7]) : p.posId;
    return p;
}

OdpSub SubOf(const std::vector<QVariant>& r)
{
    OdpSub s;
    s.posId = Int(r[0]);
    s.subId = Int(r[1]);
    s.pStat = Trimmed(r[2]);
    s.matSe = Trimmed(r[3]);
    s.qty = StockValues::ToQty(r[4]);
    s.umQty = Text(r[5]);
    s.qtyEm = OptQty(r[6]);
    s.dbText = HasValue(r[7]) ? r[7].toString() : QString();
    return s;
}

OdpFabb FabbOf(const std::vector<QVariant>& r)
{
    OdpFabb f;
    f.posId = Int(r[0]);
    f.subId = Int(r[1]);
    f.fabId = Int(r[2]);
    f.matSe = Trimmed(r[3]);
    f.qty = StockValues::ToQty(r[4]);
    f.umQty = Text(r[5]);
    f.qtyUm = StockValues::ToQty(r[6]);
    f.dbText = Text(r[7]);
    // Unlike the texts of positions and sub-positions, a NULL here becomes empty text, so
    // rewriting the row stores an empty string. The comparison of rows is not affected, since a
    // null and an empty QString are equal.
    if (f.dbText.isNull())
        f.dbText = QStringLiteral("");
    return f;
}

// These four statements end in their WHERE clause so that the readers can append a key list, an
// ORDER BY or a lock. The column order is fixed by the indexes in HeadOf, PositionOf, SubOf and
// FabbOf.
const QString kHeadSelect = QStringLiteral(
    "SELECT DOCTP, DOCST, DOCYE, DOCNR, HTEXT, ORDDT, CONDT, REQDT, ORDNR, RFDOC, RFTYP FROM DODP1 WHERE DOCID = ?");
const QString kPosSelect =
    QStringLiteral("SELECT POSID, POSST, MATID, ORQTY, UMQTY, QTYUM, PTEXT, POSRF FROM DODP2 WHERE DOCID = ?");
const QString kSubSelect =
    QStringLiteral("SELECT POSID, LEVPS, POSST, MATID, ORQTY, UMQTY, QTYUM, PTEXT FROM DODP4 WHERE DOCID = ?");
const QString kFabbSelect =
    QStringLiteral("SELECT POSID, SUBPS, FABID, MATID, ORQTY, UMQTY, QTYUM, PTEXT FROM DODP3 WHERE DOCID = ?");

// The load's order: positions by POSID, sub-positions by POSID and LEVPS,
// requirement rows by POSID, SUBPS and FABID.
void SortRows(OdpOrder& o)
{
    // Needed even though the full read has an ORDER BY: reading by keys has none, and an order
    // handed in by a caller may be in any order.
    std::stable_sort(o.positions.begin(), o.positions.end(),
                     [](const OdpPosition& x, const OdpPosition& y) { return x.posId < y.posId; });
    std::stable_sort(o.subs.begin(), o.subs.end(), [](const OdpSub& x, const OdpSub& y) {
        return std::pair(x.posId, x.subId) < std::pair(y.posId, y.subId);
    });
    std::stable_sort(o.fabbs.begin(), o.fabbs.end(), [](const OdpFabb& x, const OdpFabb& y) {
        return std::tuple(x.posId, x.subId, x.fabId) < std::tuple(y.posId, y.subId, y.fabId);
    });
}

// State and reference type are trimmed on both sides because HeadOf trims them when reading. The
// audit columns and CHGNR are not compared, so a raised change number alone does not count as a
// change.
bool SameHeader(const OdpHeader& a, const OdpHeader& b)
{
    return a.docTp == b.docTp && a.docSt.trimmed() == b.docSt.trimmed() && a.docYe == b.docYe && a.docNr == b.docNr
        && a.hText == b.hText && a.ordDt == b.ordDt && a.conDt == b.conDt && a.reqDt == b.reqDt && a.ordNr == b.ordNr
        && a.rfDoc == b.rfDoc && a.rfTyp.trimmed() == b.rfTyp.trimmed();
}

// Every stored column of the rows alike, row by row in the load's order.
bool SameRows(const OdpOrder& a, const OdpOrder& b)
{
    // The sizes must agree before the loops, which use the index of one order on the other. The
    // rows' flags in memory are not compared.
    if (a.positions.size() != b.positions.size() || a.subs.size() != b.subs.size() || a.fabbs.size() != b.fabbs.size())
        return false;
    for (size_t i = 0; i < a.positions.size(); ++i) {
        const OdpPosition& x = a.positions[i];
        const OdpPosition& y = b.positions[i];
        if (x.posId != y.posId || x.pStat.trimmed() != y.pStat.trimmed() || x.matId.trimmed() != y.matId.trimmed()
            || x.qty != y.qty || x.umQty != y.umQty || x.qtyEm != y.qtyEm || x.dbText != y.dbText || x.posRf != y.posRf)
            return false;
    }
    for (size_t i = 0; i < a.subs.size(); ++i) {
        const OdpSub& x = a.subs[i];
        const OdpSub& y = b.subs[i];
        if (x.posId != y.posId || x.subId != y.subId || x.pStat.trimmed() != y.pStat.trimmed()
            || x.matSe.trimmed() != y.matSe.trimmed() || x.qty != y.qty || x.umQty != y.umQty || x.qtyEm != y.qtyEm
            || x.dbText != y.dbText)
            return false;
    }
    for (size_t i = 0; i < a.fabbs.size(); ++i) {
        const OdpFabb& x = a.fabbs[i];
        const OdpFabb& y = b.fabbs[i];
        if (x.posId != y.posId || x.subId != y.subId || x.fabId != y.fabId || x.matSe.trimmed() != y.matSe.trimmed()
            || x.qty != y.qty || x.umQty != y.umQty || x.qtyUm != y.qtyUm || x.dbText != y.dbText)
            return false;
    }
    return true;
}

// The rows of the positions given, out of an order in the load's order.
OdpOrder RowsOf(const OdpOrder& o, const QSet<qint32>& posIds)
{
    // Only the rows are filled; the header keeps its defaults, so the result is fit for SameRows
    // but not for SameStored.
    OdpOrder out;
    for (const OdpPosition& p : o.positions)
        if (posIds.contains(p.posId))
            out.positions.push_back(p);
    for (const OdpSub& x : o.subs)
        if (posIds.contains(x.posId))
            out.subs.push_back(x);
    for (const OdpFabb& f : o.fabbs)
        if (posIds.contains(f.posId))
            out.fabbs.push_back(f);
    SortRows(out);
    return out;
}

} // namespace

void cOdpStore::ReadRows(OdpOrder& o, qint32 docId, const std::vector<qint32>* posIds, bool latest)
{
    // On MariaDB, FOR UPDATE returns the last committed rows and locks them until the transaction
    // ends, where a plain read could give the older snapshot of the transaction. SQLite has no
    // such clause, so the statement stays plain there.
    const bool locking = latest && m_db.Dialect().Kind() == DbKind::MariaDB;
    const QString lock = locking ? QStringLiteral(" FOR UPDATE") : QString();
    auto read = [&](const QString& select, const QString& order, const std::function<void(std::vector<QVariant>&)>& row) {
        // No list means the whole order. An empty list is something else: ReadByKeys then sends no
        // statement and no rows are added.
        if (!posIds) {
            ++m_statements;
            m_db.ReadForward(select + QStringLiteral(" ORDER BY ") + order + lock, {docId},
                             [](const std::vector<ReadColumn>&) {}, row);
            return;
        }
        ReadByKeys(select, "POSID", docId, *posIds, lock, row);
    };
    read(kPosSelect, QStringLiteral("POSID"), [&](std::vector<QVariant>& r) { o.positions.push_back(PositionOf(r)); });
    read(kSubSelect, QStringLiteral("POSID, LEVPS"), [&](std::vector<QVariant>& r) { o.subs.push_back(SubOf(r)); });
    read(kFabbSelect, QStringLiteral("POSID, SUBPS, FABID"),
         [&](std::vector<QVariant>& r) { o.fabbs.push_back(FabbOf(r)); });
    SortRows(o);
}

// Binds the document first and then one chunk of keys per statement. The suffix follows the key
// list because a lock clause has to end the statement. Rows arrive chunk by chunk with no overall
// order, so the caller has to sort them.
void cOdpStore::ReadByKeys(const QString& select, const char* column, qint32 docId, const std::vector<qint32>& keys,
                           const QString& suffix, const std::function<void(std::vector<QVariant>&)>& row)
{
    for (size_t at = 0; at < keys.size(); at += size_t(InChunks::Size)) {
        const size_t end = std::min(keys.size(), at + size_t(InChunks::Size));
        QVariantList params{docId};
        for (size_t i = at; i < end; ++i)
            params << keys[i];
        ++m_statements;
        m_db.ReadForward(select + QStringLiteral(" AND %1 IN (%2)")
                                      .arg(QLatin1String(column), InChunks::Marks(qsizetype(end - at)))
                             + suffix,
                         params, [](const std::vector<ReadColumn>&) {}, row);
    }
}

// An empty result means that the order does not exist: Read throws on it, while GuardHeader treats
// it as a change made elsewhere.
std::optional<OdpHeader> cOdpStore::ReadHead(qint32 docId, bool latest)
{
    const bool locking = latest && m_db.Dialect().Kind() == DbKind::MariaDB;
    std::optional<OdpHeader> h;
    ++m_statements;
    m_db.ReadForward(locking ? kHeadSelect + QStringLiteral(" FOR UPDATE") : kHeadSelect, {docId},
                     [](const std::vector<ReadColumn>&) {}, [&](std::vector<QVariant>& r) {
                         if (!h)
                             h = HeadOf(r);
                     });
    return h;
}

OdpOrder cOdpStore::Read(qint32 docId, bool latest)
{
    // The header is read before the rows, so a locking read takes its locks in the same sequence
    // as Write does.
    const std::optional<OdpHeader> h = ReadHead(docId, latest);
    if (!h)
        throw TorvikError(OrderMissing, kSource,
                          QStringLiteral("Ordine di produzione %1 non trovato").arg(docId));
    OdpOrder o;
    o.head = *h;
    ReadRows(o, docId, nullptr, latest);
    return o;
}

// A closed order stays closed, and one whose positions are all closed becomes closed. Otherwise
// the first position that is not closed decides: CL, OW, OP gives OW, while CL, OP, OW keeps the
// current state. The result therefore depends on the order of the positions.
QString cOdpStore::DerivedState(const OdpOrder& order)
{
    const QString current = order.head.docSt.trimmed();
    if (current == u"CL" || order.positions.empty())
        return current;
    for (const OdpPosition& p : order.positions) {
        const QString s = p.pStat.trimmed();
        if (s != u"CL")
            return s == u"OW" ? QStringLiteral("OW") : current;
    }
    return QStringLiteral("CL");
}

// The state is passed separately because the derived one is stored, not the one in the header. A
// reference document of 0 is written as NULL and reads back as 0, so a later comparison finds no
// difference. CHGNR is raised in the statement itself, without reading it first.
void cOdpStore::WriteHeader(qint32 docId, const OdpHeader& h, const QString& docSt)
{
    Exec(QStringLiteral("UPDATE DODP1 SET DOCTP = ?, DOCST = ?, DOCYE = ?, DOCNR = ?, HTEXT = ?, ORDDT = ?, "
                        "CONDT = ?, REQDT = ?, ORDNR = ?, RFDOC = ?, RFTYP = ?, USRMOD = ?, DTMOD = ?, CHGNR = CHGNR + 1 "
                        "WHERE DOCID = ?"),
         {h.docTp, docSt, h.docYe, h.docNr, TextOrNull(h.hText), DateOrNull(h.ordDt), DateOrNull(h.conDt),
          DateOrNull(h.reqDt), TextOrNull(h.ordNr), h.rfDoc ? QVariant(h.rfDoc) : QVariant(), TextOrNull(h.rfTyp),
          m_db.AuditUser(), modEnvironment::Now(), docId});
}

void cOdpStore::RowBatch::Add(QVariantList values)
{
    rows.push_back(std::move(values));
}

// 120 rows go out as 50, 50 and 20. The number of marks is taken from the first row of each chunk,
// so all rows of a batch need the same number of values. An empty batch sends nothing, and a
// flushed one can be filled again.
void cOdpStore::Flush(RowBatch& batch)
{
    const size_t n = batch.rows.size();
    for (size_t at = 0; at < n; at += size_t(kRowsPerInsert)) {
        const size_t end = std::min(n, at + size_t(kRowsPerInsert));
        QVariantList params;
        for (size_t i = at; i < end; ++i)
            params += batch.rows[i];
        Exec(batch.head + InChunks::RowMarks(int(batch.rows[at].size()), qsizetype(end - at)), params);
    }
    batch.rows.clear();
}

// Queues the row only; the insert happens in Flush.
void cOdpStore::InsertPosition(RowBatch& positions, qint32 docId, const OdpPosition& p)
{
    positions.Add({docId, p.posId, p.pStat, p.matId, Qty(p.qty), p.umQty, QtyOrNull(p.qtyEm), TextOrNull(p.dbText),
                   p.posRf, m_db.AuditUser(), modEnvironment::Now()});
}

// Both posIds and the rows carry the numbers the caller knows; renumber is applied only to the
// value that is stored. A position missing from renumber keeps its number. Rows flagged as deleted
// are left out, which is enough to remove them, because the old rows of a changed position are
// deleted beforehand.
void cOdpStore::WritePositionRows(RowBatch& subs, RowBatch& fabbs, qint32 docId, const OdpOrder& order,
                                  const QSet<qint32>& posIds, const QHash<qint32, qint32>& renumber)
{
    for (const OdpSub& s : order.subs)
        if (posIds.contains(s.posId) && !Is(s.state, "D"))
            subs.Add({docId, renumber.value(s.posId, s.posId), s.subId, s.pStat, s.matSe, Qty(s.qty), s.umQty,
                      QtyOrNull(s.qtyEm), TextOrNull(s.dbText)});
    for (const OdpFabb& f : order.fabbs)
        if (posIds.contains(f.posId) && !Is(f.state, "D"))
            fabbs.Add({docId, renumber.value(f.posId, f.posId), f.subId, f.fabId, f.matSe, Qty(f.qty), f.umQty,
                       Qty(f.qtyUm), TextOrNull(f.dbText)});
}

// Without withPosition the row in DODP2 stays, to be updated in place, and only its sub-positions
// and requirement rows go.
void cOdpStore::DeletePositionRows(qint32 docId, const std::vector<qint32>& posIds, bool withPosition)
{
    // One statement per table for many positions, in chunks of bound values.
    for (size_t at = 0; at < posIds.size(); at += size_t(InChunks::Size)) {
        const size_t end = std::min(posIds.size(), at + size_t(InChunks::Size));
        QVariantList params{docId};
        for (size_t i = at; i < end; ++i)
            params << posIds[i];
        const QString marks = InChunks::Marks(qsizetype(end - at));
        Exec(QStringLiteral("DELETE FROM DODP3 WHERE DOCID = ? AND POSID IN (%1)").arg(marks), params);
        Exec(QStringLiteral("DELETE FROM DODP4 WHERE DOCID = ? AND POSID IN (%1)").arg(marks), params);
        if (withPosition)
            Exec(QStringLiteral("DELETE FROM DODP2 WHERE DOCID = ? AND POSID IN (%1)").arg(marks), params);
    }
}

// Deleted positions are skipped because their quantities are not written. Zero passes; a negative
// quantity does not.
void cOdpStore::CheckQuantities(const OdpOrder& order)
{
    for (const OdpPosition& p : order.positions)
        if (!Is(p.state, "D"))
            ValueBounds::Check(p.qty, ValueBounds::Bound::NotBelowZero, QStringLiteral("Q.tà"),
                               QStringLiteral("posizione %1").arg(p.posId));
}

// The same rule for an order with components and phases: quantities that are not set are skipped,
// and the numbers of each phase are left to the cycle store's own check.
void cOdpStore::CheckQuantities(const OdpExOrder& order)
{
    using ValueBounds::Bound;
    if (order.head.orQty)
        ValueBounds::Check(*order.head.orQty, Bound::NotBelowZero, QStringLiteral("Q.tà Tot.."));
    for (const OdpExComponent& c : order.bom)
        if (!Is(c.state, "D") && c.orQty)
            ValueBounds::Check(*c.orQty, Bound::NotBelowZero, QStringLiteral("Q.Tà"),
                               QStringLiteral("componente %1").arg(c.posId));
    for (const OdpExPhase& p : order.phases)
        if (!Is(p.state, "D"))
            cCycleStore::CheckNumbers(p);
}

cOdpStore::Saved cOdpStore::Insert(const OdpOrder& order)
{
    CheckQuantities(order);
    // Deleted positions do not count, so an order that has nothing else is refused before a number
    // is taken for it.
    bool anyPosition = false;
    for (const OdpPosition& p : order.positions)
        anyPosition = anyPosition || !Is(p.state, "D");
    if (!anyPosition)
        throw TorvikError(DataError::Refused, kSource, QStringLiteral("Non è stata inserita nessuna posizione!"));
    // Document numbers are counted per year, so a year is needed before the next one can be asked
    // for.
    if (order.head.docYe <= 0)
        throw TorvikError(DataError::InvalidArgument, kSource, QStringLiteral("Anno del documento non valido"));

    Saved saved;
    int attempts = 0;
    RetryingUnit::Run(m_db, [&] {
        ++attempts;
        // Every attempt from the inputs: nothing of a rolled-back one is kept.
        Saved s;
        s.docSt = DerivedState(order);
        ++m_statements;
        // Taken inside the unit, so an attempt that starts over asks for the number again.
        const long long next = RetryingUnit::NextNumber(m_db, QStringLiteral("DODP1"), QStringLiteral("DOCNR"),
                                                        QStringLiteral("DOCYE = ?"), {order.head.docYe});
        s.docNr = qint32(next);
        const OdpHeader& h = order.head;
        ++m_statements;
        const QVariant id = m_db.ExecInsert(
            QStringLiteral("INSERT INTO DODP1 (DOCTP, DOCST, DOCYE, DOCNR, HTEXT, ORDDT, CONDT, REQDT, ORDNR, RFDOC, "
                           "RFTYP, USRADD, DTADD) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {h.docTp, s.docSt, h.docYe, s.docNr, TextOrNull(h.hText), DateOrNull(h.ordDt), DateOrNull(h.conDt),
             DateOrNull(h.reqDt), TextOrNull(h.ordNr), h.rfDoc ? QVariant(h.rfDoc) : QVariant(), TextOrNull(h.rfTyp),
             m_db.AuditUser(), modEnvironment::Now()});
        // The position, sub-position and requirement rows are keyed by this id, so nothing further
        // may be written without it.
        if (!HasValue(id) || id.toLongLong() <= 0)
            throw TorvikError(DataError::Refused, kSource, QStringLiteral("Identificativo dell'ordine non assegnato"));
        s.docId = qint32(id.toLongLong());
        if (AfterHeader)
            AfterHeader();
        RowBatch positions{kInsertPos}, subs{kInsertSub}, fabbs{kInsertFabb};
        QSet<qint32> written;
        for (const OdpPosition& p : order.positions) {
            if (Is(p.state, "D"))
                continue;
            InsertPosition(positions, s.docId, p);
            written.insert(p.posId);
        }
        // Nothing is renumbered: a new order has no stored positions that its numbers could clash
        // with.
        WritePositionRows(subs, fabbs, s.docId, order, written, {});
        Flush(positions);
        Flush(subs);
        Flush(fabbs);
        // Set as the last step of the body, so the result returned is that of the attempt that
        // reached the end.
        saved = s;
    });
    // Three attempts count as two retries. When the unit throws, this line is not reached and the
    // earlier count stays.
    m_retries = attempts - 1;
    return saved;
}

// False means that there is no order with this id. The lock lasts as long as the caller's
// transaction, so this belongs inside a unit.
bool cOdpStore::LockHeader(qint32 docId)
{
    // CLIENT_FOUND_ROWS: MariaDB counts the matched row. The header's stamp
    // rises, as for every write of it: the unit writes what the lock guards.
    return Exec(QStringLiteral("UPDATE DODP1 SET CHGNR = CHGNR + 1 WHERE DOCID = ?"), {docId}) > 0;
}

bool cOdpStore::SameStored(const OdpOrder& a, const OdpOrder& b)
{
    return SameHeader(a.head, b.head) && SameRows(a, b);
}

// Works out from memory what a save leaves stored, without reading it: deleted rows are dropped,
// flags cleared, and the state and number of the save put in. A number of 0 keeps the one in the
// header. When the save closed the order, positions and sub-positions become CL, as Write stores
// them; requirement rows carry no state. Position numbers are copied as they stand.
OdpOrder cOdpStore::StoredImage(const OdpOrder& order, const Saved& saved)
{
    OdpOrder o;
    o.head = order.head;
    o.head.docSt = saved.docSt;
    o.head.docNr = saved.docNr ? saved.docNr : order.head.docNr;
    const bool closed = saved.docSt == u"CL";
    auto keep = [](const QString& state) { return !Is(state, "D"); };
    for (const OdpPosition& p : order.positions)
        if (keep(p.state)) {
            o.positions.push_back(p);
            o.positions.back().state.clear();
            if (closed)
                o.positions.back().pStat = QStringLiteral("CL");
        }
    for (const OdpSub& s : order.subs)
        if (keep(s.state)) {
            o.subs.push_back(s);
            o.subs.back().state.clear();
            if (closed)
                o.subs.back().pStat = QStringLiteral("CL");
        }
    for (const OdpFabb& f : order.fabbs)
        if (keep(f.state)) {
            o.fabbs.push_back(f);
            o.fabbs.back().state.clear();
        }
    SortRows(o);
    return o;
}

void cOdpStore::GuardHeader(qint32 docId, const OdpHeader& loaded)
{
    // A locking read: what committed last, held to the unit's end (an order gone is changed too).
    const std::optional<OdpHeader> stored = ReadHead(docId, true);
    if (!stored || !SameHeader(*stored, loaded))
        DataError::ThrowChangedElsewhere(kSource);
}

cOdpStore::Saved cOdpStore::Update(qint32 docId, const OdpOrder& order, const OdpOrder& loaded)
{
    Saved saved;
    int attempts = 0;
    RetryingUnit::Run(m_db, [&] {
        ++attempts;
        // Write changes neither order nor loaded, so each attempt starts from the same input.
        saved = Write(docId, order, loaded);
    });
    m_retries = attempts - 1;
    return saved;
}

cOdpStore::Saved cOdpStore::Write(qint32 docId, const OdpOrder& order, const OdpOrder& loaded)
{
    CheckQuantities(order);
    // The header first, then the rows: saves of one order queue on its header.
    GuardHeader(docId, loaded.head);
    QHash<qint32, QString> stored; // every stored position and its state
    // With no stored position this stays 0, and new positions are numbered from 1 upwards.
    qint32 highest = 0;
    ++m_statements;
    m_db.ReadForward(QStringLiteral("SELECT POSID, POSST FROM DODP2 WHERE DOCID = ?") + SalesUnit::LockingRead(m_db),
                     {docId}, [](const std::vector<ReadColumn>&) {}, [&](std::vector<QVariant>& r) {
                         stored.insert(Int(r[0]), Trimmed(r[1]));
                         highest = std::max(highest, Int(r[0]));
                     });
    QSet<qint32> known;
    for (const OdpPosition& p : loaded.positions)
        known.insert(p.posId);
    // True when the table holds a position that was not in the loaded order. Such a position is
    // kept, and the result then carries the whole order as stored.
    bool others = false;
    for (auto it = stored.cbegin(); it != stored.cend(); ++it)
        others = others || !known.contains(it.key());

    // New positions take numbers above every stored one: a number the window
    // gave stays unless another workstation's position holds it or one below.
    QHash<qint32, qint32> renumber;
    std::vector<qint32> added;
    for (const OdpPosition& p : order.positions)
        if (Is(p.state, "I"))
            added.push_back(p.posId);
    // Ascending order keeps the new numbers distinct and in their sequence. With 4 as the highest
    // stored number, new positions 4 and 5 become 5 and 6; new positions 5 and 7 stay as they are.
    std::sort(added.begin(), added.end());
    qint32 next = highest + 1;
    for (qint32 old : added) {
        const qint32 id = std::max(old, next);
        renumber.insert(old, id);
        next = id + 1;
    }
    auto number = [&](qint32 posId) { return renumber.value(posId, posId); };

    // The state the save leaves: the window's flagged positions as it has
    // them, the others as stored, and the positions it never read.
    OdpOrder after;
    after.head = order.head;
    for (const OdpPosition& p : order.positions) {
        if (!p.state.trimmed().isEmpty()) {
            after.positions.push_back(p);
            after.positions.back().posId = number(p.posId);
        } else if (stored.contains(p.posId)) {
            // An unflagged position takes its stored state, which may be newer than the caller's.
            // One that is no longer stored is left out.
            after.positions.push_back(p);
            after.positions.back().pStat = stored.value(p.posId);
        }
    }
    for (auto it = stored.cbegin(); it != stored.cend(); ++it)
        if (!known.contains(it.key())) {
            // Number and state are enough, since this list serves only to derive the order's
            // state.
            OdpPosition p;
            p.posId = it.key();
            p.pStat = it.value();
            after.positions.push_back(p);
        }
    // DerivedState goes by the first position that is not closed, so the positions must be in
    // number order before it is called.
    std::stable_sort(after.positions.begin(), after.positions.end(),
                     [](const OdpPosition& x, const OdpPosition& y) { return x.posId < y.posId; });
    Saved s;
    s.docId = docId;
    s.docNr = order.head.docNr;
    s.docSt = DerivedState(after);
    const bool closing = s.docSt == u"CL";

    // The stored rows the save writes over, as the window read them. A close
    // stores every row closed: the whole order then, and no row it never read.
    std::vector<qint32> touched;
    QSet<qint32> touchedSet;
    // A position both added and removed since the load is unknown to the table and has nothing to
    // compare. Unflagged positions are left out too, so a change made to them elsewhere does not
    // stop the save.
    for (const OdpPosition& p : order.positions)
        if ((Is(p.state, "U") || Is(p.state, "D")) && known.contains(p.posId) && !touchedSet.contains(p.posId)) {
            touched.push_back(p.posId);
            touchedSet.insert(p.posId);
        }
    OdpOrder now;
    if (closing) {
        ReadRows(now, docId, nullptr, true);
        if (!SameRows(now, RowsOf(loaded, known)))
            DataError::ThrowChangedElsewhere(kSource);
    } else if (!touched.empty()) {
        // Only the positions about to be overwritten are read and locked, together with their
        // sub-positions and requirement rows.
        ReadRows(now, docId, &touched, true);
        if (!SameRows(now, RowsOf(loaded, touchedSet)))
            DataError::ThrowChangedElsewhere(kSource);
    }

    // The first write of the unit. The comparisons have to come before it, while the tables still
    // hold what others committed.
    WriteHeader(docId, order.head, s.docSt);
    if (AfterHeader)
        AfterHeader();
    // The rows of the deleted positions go, and the sub-positions and
    // requirement rows of the changed ones, written again below.
    // A deleted position never stored is no statement.
    std::vector<qint32> deleted, changed;
    for (const OdpPosition& p : order.positions)
        if (Is(p.state, "D") && known.contains(p.posId))
            deleted.push_back(p.posId);
        else if (Is(p.state, "U"))
            changed.push_back(p.posId);
    DeletePositionRows(docId, deleted, true);
    DeletePositionRows(docId, changed, false);
    RowBatch positions{kInsertPos}, subs{kInsertSub}, fabbs{kInsertFabb};
    QSet<qint32> written;
    for (const OdpPosition& p : order.positions) {
        if (Is(p.state, "U")) {
            // The row is updated rather than replaced, so its USRADD and DTADD stay as they were.
            Exec(QStringLiteral("UPDATE DODP2 SET POSST = ?, MATID = ?, ORQTY = ?, UMQTY = ?, QTYUM = ?, PTEXT = ?, "
                                "POSRF = ?, USRMOD = ?, DTMOD = ? WHERE DOCID = ? AND POSID = ?"),
                 {p.pStat, p.matId, Qty(p.qty), p.umQty, QtyOrNull(p.qtyEm), TextOrNull(p.dbText), p.posRf,
                  m_db.AuditUser(), modEnvironment::Now(), docId, p.posId});
        } else if (Is(p.state, "I")) {
            // Changed on a copy, because the caller's order must keep its numbers for another
            // attempt.
            OdpPosition n = p;
            n.posId = number(p.posId);
            // Its own number, or the new position it was split from.
            n.posRf = number(p.posRf);
            InsertPosition(positions, docId, n);
        } else {
            continue;
        }
        // Holds the caller's number, not the new one: WritePositionRows finds the dependent rows
        // by the number they carry in memory.
        written.insert(p.posId);
    }
    WritePositionRows(subs, fabbs, docId, order, written, renumber);
    Flush(positions);
    Flush(subs);
    Flush(fabbs);
    if (closing) {
        // Covers the rows this save did not touch as well, so that no position or sub-position
        // stays open under a closed header.
        Exec(QStringLiteral("UPDATE DODP2 SET POSST = 'CL' WHERE DOCID = ?"), {docId});
        Exec(QStringLiteral("UPDATE DODP4 SET POSST = 'CL' WHERE DOCID = ?"), {docId});
    }
    // Only numbers that really changed are reported, as pairs of old and new, so the caller can
    // correct its own rows.
    for (auto it = renumber.cbegin(); it != renumber.cend(); ++it)
        if (it.key() != it.value())
            s.renumbered.emplace_back(it.key(), it.value());
    // Rows the window never showed: what is stored now, for the window.
    if (others)
        s.stored = Read(docId, true);
    return s;
}

bool cOdpStore::Cancel(qint32 docId, const OdpOrder& loaded)
{
    bool cancelled = false;
    int attempts = 0;
    RetryingUnit::Run(m_db, [&] {
        ++attempts;
        // Reset for each attempt, so a true left by one that was rolled back cannot be returned.
        cancelled = false;
        // Every row is stored cancelled: the whole order as the window read it.
        GuardHeader(docId, loaded.head);
        OdpOrder now;
        ReadRows(now, docId, nullptr, true);
        // The loaded order is compared as it comes, so it must still be in the order Load gave it
        // and hold all its rows.
        if (!SameRows(now, loaded))
            DataError::ThrowChangedElsewhere(kSource);
        // Only an order in state OP is cancelled. With any other state no row matches, the body
        // ends with nothing written, and the caller gets false.
        if (Exec(QStringLiteral("UPDATE DODP1 SET DOCST = 'CA' WHERE DOCID = ? AND DOCST = 'OP'"), {docId}) != 1)
            return;
        Exec(QStringLiteral("UPDATE DODP2 SET POSST = 'CA' WHERE DOCID = ?"), {docId});
        Exec(QStringLiteral("UPDATE DODP4 SET POSST = 'CA' WHERE DOCID = ?"), {docId});
        cancelled = true;
    });
    m_retries = attempts - 1;
    return cancelled;
}

// Compares nothing with a loaded order and looks at no state, so the caller has to decide whether
// the order may go. The dependent rows are deleted before the header, and an id that is not stored
// simply matches no rows.
void cOdpStore::Delete(qint32 docId)
{
    int attempts = 0;
    RetryingUnit::Run(m_db, [&] {
        ++attempts;
        Exec(QStringLiteral("DELETE FROM DODP3 WHERE DOCID = ?"), {docId});
        Exec(QStringLiteral("DELETE FROM DODP4 WHERE DOCID = ?"), {docId});
        Exec(QStringLiteral("DELETE FROM DODP2 WHERE DOCID = ?"), {docId});
        Exec(QStringLiteral("DELETE FROM DODP1 WHERE DOCID = ?"), {docId});
    });
    m_retries = attempts - 1;
}
