#include "cOdpStore.h"

#include "DataError.h"
#include "InChunks.h"
#include "RetryingUnit.h"
#include "StockValues.h"
#include "TorvikError.h"
#include "Variant.h"
#include "clsDB.h"
#include "modEnvironment.h"

#include <QDateTime>
#include <QVariantList>

#include <algorithm>
#include <tuple>


namespace {

const QString kSource = QStringLiteral("cOdpStore");

QVariant TextOrNull(const QString& s) { return s.isNull() ? QVariant() : QVariant(s); }
QVariant DateOrNull(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(); }
QVariant Qty(const Quantity& q) { return QVariant::fromValue(q); }
QVariant QtyOrNull(const std::optional<Quantity>& q) { return q ? QVariant::fromValue(*q) : QVariant(); }

QString Text(const QVariant& v) { return HasValue(v) ? v.toString() : QString(); }
QString Trimmed(const QVariant& v) { return Text(v).trimmed(); }
qint32 Int(const QVariant& v) { return HasValue(v) ? qint32(v.toLongLong()) : 0; }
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

bool Is(const QString& flag, const char* value) { return flag == QLatin1String(value); }

// The rows of a save go in multi-row INSERTs, one statement per table and
// chunk of rows: one round trip for many rows.
constexpr int kRowsPerInsert = 50;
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

int cOdpStore::Exec(const QString& sql, const QVariantList& params)
{
    ++m_statements;
    return m_db.Exec(sql, params);
}

OdpOrder cOdpStore::Load(qint32 docId) { return Read(docId, false); }

OdpOrder cOdpStore::Read(qint32 docId, bool latest)
{
    OdpOrder o;
    bool found = false;
    const QVariantList id{docId};
    const bool locking = latest && m_db.Dialect().Kind() == DbKind::MariaDB;
    auto read = [&](const QString& sql, const std::function<void(std::vector<QVariant>&)>& row) {
        ++m_statements;
        m_db.ReadForward(locking ? sql + QStringLiteral(" FOR UPDATE") : sql, id, [](const std::vector<ReadColumn>&) {},
                         row);
    };
    read(QStringLiteral("SELECT DOCTP, DOCST, DOCYE, DOCNR, HTEXT, ORDDT, CONDT, REQDT, ORDNR, RFDOC, RFTYP "
                        "FROM DODP1 WHERE DOCID = ?"),
         [&](std::vector<QVariant>& r) {
             if (found)
                 return;
             found = true;
             OdpHeader& h = o.head;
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
         });
    if (!found)
        throw TorvikError(OrderMissing, kSource,
                          QStringLiteral("Ordine di produzione %1 non trovato").arg(docId));
    read(QStringLiteral("SELECT POSID, POSST, MATID, ORQTY, UMQTY, QTYUM, PTEXT, POSRF FROM DODP2 "
                        "WHERE DOCID = ? ORDER BY POSID"),
         [&](std::vector<QVariant>& r) {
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
             o.positions.push_back(std::move(p));
         });
    read(QStringLiteral("SELECT POSID, LEVPS, POSST, MATID, ORQTY, UMQTY, QTYUM, PTEXT FROM DODP4 "
                        "WHERE DOCID = ? ORDER BY POSID, LEVPS"),
         [&](std::vector<QVariant>& r) {
             OdpSub s;
             s.posId = Int(r[0]);
             s.subId = Int(r[1]);
             s.pStat = Trimmed(r[2]);
             s.matSe = Trimmed(r[3]);
             s.qty = StockValues::ToQty(r[4]);
             s.umQty = Text(r[5]);
             s.qtyEm = OptQty(r[6]);
             s.dbText = HasValue(r[7]) ? r[7].toString() : QString();
             o.subs.push_back(std::move(s));
         });
    read(QStringLiteral("SELECT POSID, SUBPS, FABID, MATID, ORQTY, UMQTY, QTYUM, PTEXT FROM DODP3 "
                        "WHERE DOCID = ? ORDER BY POSID, SUBPS, FABID"),
         [&](std::vector<QVariant>& r) {
             OdpFabb f;
             f.posId = Int(r[0]);
             f.subId = Int(r[1]);
             f.fabId = Int(r[2]);
             f.matSe = Trimmed(r[3]);
             f.qty = StockValues::ToQty(r[4]);
             f.umQty = Text(r[5]);
             f.qtyUm = StockValues::ToQty(r[6]);
             f.dbText = Text(r[7]);
             if (f.dbText.isNull())
                 f.dbText = QStringLiteral("");
             o.fabbs.push_back(std::move(f));
         });
    return o;
}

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

void cOdpStore::WriteHeader(qint32 docId, const OdpHeader& h, const QString& docSt)
{
    Exec(QStringLiteral("UPDATE DODP1 SET DOCTP = ?, DOCST = ?, DOCYE = ?, DOCNR = ?, HTEXT = ?, ORDDT = ?, "
                        "CONDT = ?, REQDT = ?, ORDNR = ?, RFDOC = ?, RFTYP = ?, USRMOD = ?, DTMOD = ? WHERE DOCID = ?"),
         {h.docTp, docSt, h.docYe, h.docNr, TextOrNull(h.hText), DateOrNull(h.ordDt), DateOrNull(h.conDt),
          DateOrNull(h.reqDt), TextOrNull(h.ordNr), h.rfDoc ? QVariant(h.rfDoc) : QVariant(), TextOrNull(h.rfTyp),
          m_db.AuditUser(), modEnvironment::Now(), docId});
}

void cOdpStore::RowBatch::Add(QVariantList values)
{
    rows.push_back(std::move(values));
}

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

void cOdpStore::InsertPosition(RowBatch& positions, qint32 docId, const OdpPosition& p)
{
    positions.Add({docId, p.posId, p.pStat, p.matId, Qty(p.qty), p.umQty, QtyOrNull(p.qtyEm), TextOrNull(p.dbText),
                   p.posRf, m_db.AuditUser(), modEnvironment::Now()});
}

void cOdpStore::WritePositionRows(RowBatch& subs, RowBatch& fabbs, qint32 docId, const OdpOrder& order,
                                  const QSet<qint32>& posIds)
{
    for (const OdpSub& s : order.subs)
        if (posIds.contains(s.posId) && !Is(s.state, "D"))
            subs.Add({docId, s.posId, s.subId, s.pStat, s.matSe, Qty(s.qty), s.umQty, QtyOrNull(s.qtyEm),
                      TextOrNull(s.dbText)});
    for (const OdpFabb& f : order.fabbs)
        if (posIds.contains(f.posId) && !Is(f.state, "D"))
            fabbs.Add({docId, f.posId, f.subId, f.fabId, f.matSe, Qty(f.qty), f.umQty, Qty(f.qtyUm),
                       TextOrNull(f.dbText)});
}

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

cOdpStore::Saved cOdpStore::Insert(const OdpOrder& order)
{
    bool anyPosition = false;
    for (const OdpPosition& p : order.positions)
        anyPosition = anyPosition || !Is(p.state, "D");
    if (!anyPosition)
        throw TorvikError(DataError::Refused, kSource, QStringLiteral("Non è stata inserita nessuna posizione!"));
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
        WritePositionRows(subs, fabbs, s.docId, order, written);
        Flush(positions);
        Flush(subs);
        Flush(fabbs);
        saved = s;
    });
    m_retries = attempts - 1;
    return saved;
}

bool cOdpStore::LockHeader(qint32 docId)
{
    // CLIENT_FOUND_ROWS: MariaDB counts the matched row of a no-op update.
    return Exec(QStringLiteral("UPDATE DODP1 SET DOCID = DOCID WHERE DOCID = ?"), {docId}) > 0;
}

bool cOdpStore::SameStored(const OdpOrder& a, const OdpOrder& b)
{
    if (a.head.docSt.trimmed() != b.head.docSt.trimmed() || a.positions.size() != b.positions.size() ||
        a.subs.size() != b.subs.size() || a.fabbs.size() != b.fabbs.size())
        return false;
    for (size_t i = 0; i < a.positions.size(); ++i) {
        const OdpPosition& x = a.positions[i];
        const OdpPosition& y = b.positions[i];
        if (x.posId != y.posId || x.pStat.trimmed() != y.pStat.trimmed() || x.qty != y.qty ||
            x.qtyEm.value_or(Quantity()) != y.qtyEm.value_or(Quantity()))
            return false;
    }
    for (size_t i = 0; i < a.subs.size(); ++i) {
        const OdpSub& x = a.subs[i];
        const OdpSub& y = b.subs[i];
        if (x.posId != y.posId || x.subId != y.subId || x.pStat.trimmed() != y.pStat.trimmed() || x.qty != y.qty ||
            x.qtyEm.value_or(Quantity()) != y.qtyEm.value_or(Quantity()))
            return false;
    }
    for (size_t i = 0; i < a.fabbs.size(); ++i) {
        const OdpFabb& x = a.fabbs[i];
        const OdpFabb& y = b.fabbs[i];
        if (x.posId != y.posId || x.subId != y.subId || x.fabId != y.fabId || x.qty != y.qty || x.qtyUm != y.qtyUm)
            return false;
    }
    return true;
}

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
    // The load's order: positions by POSID, sub-positions by POSID and
    // LEVPS, requirement rows by POSID, SUBPS and FABID.
    std::stable_sort(o.positions.begin(), o.positions.end(),
                     [](const OdpPosition& x, const OdpPosition& y) { return x.posId < y.posId; });
    std::stable_sort(o.subs.begin(), o.subs.end(), [](const OdpSub& x, const OdpSub& y) {
        return std::pair(x.posId, x.subId) < std::pair(y.posId, y.subId);
    });
    std::stable_sort(o.fabbs.begin(), o.fabbs.end(), [](const OdpFabb& x, const OdpFabb& y) {
        return std::tuple(x.posId, x.subId, x.fabId) < std::tuple(y.posId, y.subId, y.fabId);
    });
    return o;
}

cOdpStore::Saved cOdpStore::Update(qint32 docId, const OdpOrder& order, const OdpOrder* loaded)
{
    Saved saved;
    int attempts = 0;
    RetryingUnit::Run(m_db, [&] {
        ++attempts;
        // The guard's locking read of the header holds the row as the lock
        // does (and finds a missing order the same way).
        if (loaded) {
            if (!SameStored(Read(docId, true), *loaded))
                throw TorvikError(Conflict, kSource, ConflictText);
        } else if (!LockHeader(docId)) {
            throw TorvikError(OrderMissing, kSource,
                              QStringLiteral("Ordine di produzione %1 non trovato").arg(docId));
        }
        Saved s;
        s.docId = docId;
        s.docNr = order.head.docNr;
        s.docSt = DerivedState(order);
        WriteHeader(docId, order.head, s.docSt);
        if (AfterHeader)
            AfterHeader();
        // The rows of the deleted positions go, and the sub-positions and
        // requirement rows of the changed ones, written again below.
        std::vector<qint32> deleted, changed;
        for (const OdpPosition& p : order.positions)
            if (Is(p.state, "D"))
                deleted.push_back(p.posId);
            else if (Is(p.state, "U"))
                changed.push_back(p.posId);
        DeletePositionRows(docId, deleted, true);
        DeletePositionRows(docId, changed, false);
        RowBatch positions{kInsertPos}, subs{kInsertSub}, fabbs{kInsertFabb};
        QSet<qint32> written;
        for (const OdpPosition& p : order.positions) {
            if (Is(p.state, "U")) {
                // The row may be gone (another workstation): written again.
                const int n = Exec(QStringLiteral("UPDATE DODP2 SET POSST = ?, MATID = ?, ORQTY = ?, UMQTY = ?, "
                                                  "QTYUM = ?, PTEXT = ?, POSRF = ?, USRMOD = ?, DTMOD = ? "
                                                  "WHERE DOCID = ? AND POSID = ?"),
                                   {p.pStat, p.matId, Qty(p.qty), p.umQty, QtyOrNull(p.qtyEm), TextOrNull(p.dbText),
                                    p.posRf, m_db.AuditUser(), modEnvironment::Now(), docId, p.posId});
                if (n == 0)
                    InsertPosition(positions, docId, p);
            } else if (Is(p.state, "I")) {
                InsertPosition(positions, docId, p);
            } else {
                continue;
            }
            written.insert(p.posId);
        }
        WritePositionRows(subs, fabbs, docId, order, written);
        Flush(positions);
        Flush(subs);
        Flush(fabbs);
        if (s.docSt == u"CL") {
            Exec(QStringLiteral("UPDATE DODP2 SET POSST = 'CL' WHERE DOCID = ?"), {docId});
            Exec(QStringLiteral("UPDATE DODP4 SET POSST = 'CL' WHERE DOCID = ?"), {docId});
        }
        saved = s;
    });
    m_retries = attempts - 1;
    return saved;
}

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
