#include "cFIDocStore.h"

#include "DataError.h"
#include "Recordset.h"
#include "RecordsetLoader.h"
#include "TableInfo.h"
#include "Variant.h"
#include "InChunks.h"
#include "cFIPosting.h"
#include "cSalesUnit.h"
#include "clsDB.h"
#include "modEnvironment.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace {

const QString kSource = QStringLiteral("cFIDocStore");

Currency Amount(const QVariant& v) { return HasValue(v) ? v.value<Currency>() : Currency(); }
std::optional<Currency> MaybeAmount(const QVariant& v)
{
    return HasValue(v) ? std::optional<Currency>(v.value<Currency>()) : std::nullopt;
}
QString Text(const QVariant& v) { return HasValue(v) ? v.toString() : QString(); }
QVariant OrNull(const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); }
QVariant Money(Currency c) { return QVariant::fromValue(c); }

cFIDue DueFrom(Recordset& rs)
{
    cFIDue d;
    d.recid = rs.Value(QStringLiteral("RECID")).toLongLong();
    d.date = rs.Value(QStringLiteral("DTSCA")).toDate();
    d.text = Text(rs.Value(QStringLiteral("SCATX")));
    d.amount = Amount(rs.Value(QStringLiteral("IMPTT")));
    d.stateText = Text(rs.Value(QStringLiteral("STATE"))).trimmed();
    const QVariant pay = rs.Value(QStringLiteral("DTPAY"));
    d.payDate = HasValue(pay) ? pay.toDate() : QDate();
    d.settled = Amount(rs.Value(QStringLiteral("IMPSL")));
    d.state = Text(rs.Value(QStringLiteral("POSST"))).trimmed();
    return d;
}

const QString kSelectDues = QStringLiteral(
    "SELECT RECID, DTSCA, SCATX, IMPTT, IMPSL, POSST, STATE, DTPAY FROM LFISCAD WHERE DOCID = ?");

const QString kSelectHeader =
    QStringLiteral("SELECT DOCID, FIDOC, DOCYE, DOCNR, DOCDT, DOCST, BPSID, FITYP, FICID, HTEXT, ETEXT, IMPTT, "
                   "IVATT, IMPNT, TYDOC, RFDOC, CHGNR FROM DFIN1 WHERE DOCID = ?");
const QString kSelectPositions =
    QStringLiteral("SELECT POSID, COGEID, IMPTT, POSTX, PICID, CHGNR FROM DFIN2 WHERE DOCID = ?");

// Every write of the store raises the row's stamp itself (on SQLite the
// triggers raise it only for the statements that leave it alone).
const QString kUpdateHeader =
    QStringLiteral("UPDATE DFIN1 SET DOCDT = ?, BPSID = COALESCE(?, BPSID), FITYP = ?, FICID = ?, HTEXT = ?, ETEXT = ?, "
                   "IMPTT = ?, USRMOD = ?, DTMOD = ?, CHGNR = CHGNR + 1 WHERE DOCID = ?");
const QString kUpdatePosition = QStringLiteral("UPDATE DFIN2 SET COGEID = ?, IMPTT = ?, POSTX = ?, PICID = ?, USRMOD = ?, "
                                               "DTMOD = ?, CHGNR = CHGNR + 1 WHERE DOCID = ? AND POSID = ?");
const QString kDeletePosition = QStringLiteral("DELETE FROM DFIN2 WHERE DOCID = ? AND POSID = ?");
// The same writes only over the stamp the save read.
const QString kStamped = QStringLiteral(" AND CHGNR = ?");
const QString kUpdateHeaderStamped = kUpdateHeader + kStamped;
const QString kUpdatePositionStamped = kUpdatePosition + kStamped;
const QString kDeletePositionStamped = kDeletePosition + kStamped;

[[noreturn]] void Overtaken()
{
    DataError::ThrowChangedElsewhere(kSource);
}

cFIHeader HeaderFrom(Recordset& h, qint64 docid)
{
    cFIHeader hd;
    hd.docid = docid;
    hd.kind = Text(h.Value(1)).trimmed();
    hd.year = h.Value(2).toInt();
    hd.number = h.Value(3).toInt();
    hd.date = HasValue(h.Value(4)) ? h.Value(4).toDate() : QDate();
    hd.state = Text(h.Value(5)).trimmed();
    hd.bpsid = HasValue(h.Value(6)) ? h.Value(6).toLongLong() : 0;
    hd.causal = Text(h.Value(7)).trimmed();
    hd.side = Text(h.Value(8)).trimmed();
    hd.htext = Text(h.Value(9));
    hd.etext = Text(h.Value(10));
    hd.total = MaybeAmount(h.Value(11));
    hd.vat = MaybeAmount(h.Value(12));
    hd.net = MaybeAmount(h.Value(13));
    hd.tydoc = Text(h.Value(14)).trimmed();
    hd.rfdoc = h.Value(15);
    hd.stamp = h.Value(16).toInt();
    return hd;
}

// A position without a side of its own counts on its document's side.
cFIPosition OnSide(cFIPosition p, const QString& docSide)
{
    if (p.side.isEmpty())
        p.side = docSide == QLatin1String("A") ? QStringLiteral("A") : QStringLiteral("D");
    return p;
}

// The two sides as shared texts: the copies of a long document's image
// then count no references for them.
QString SideOf(const QVariant& v)
{
    static const QString a = QStringLiteral("A"), d = QStringLiteral("D");
    const QString s = Text(v).trimmed();
    return s == a ? a : s == d ? d : s;
}

// POSID, COGEID, IMPTT, POSTX, PICID, CHGNR; the side as stored, empty when none.
cFIPosition StoredPositionFrom(Recordset& pos)
{
    cFIPosition p;
    p.posid = pos.Value(0).toInt();
    p.cogeid = Text(pos.Value(1)).trimmed();
    p.amount = Amount(pos.Value(2));
    p.text = Text(pos.Value(3)).trimmed();
    p.side = SideOf(pos.Value(4));
    p.stamp = pos.Value(5).toInt();
    return p;
}

// The same, a posted position counting on its document's side.
cFIPosition PositionFrom(Recordset& pos, const QString& docSide) { return OnSide(StoredPositionFrom(pos), docSide); }

// The row as the loading reads it back once written (no stamp).
cFIPosition AsStored(const cFIPosition& p)
{
    cFIPosition s;
    s.posid = p.posid;
    s.cogeid = p.cogeid.trimmed();
    s.amount = p.amount;
    s.text = p.text.trimmed();
    s.side = p.side.trimmed();
    return s;
}

// What the position adds to its document's balance: "Avere" up, "Dare"
// down, a position without a side of its own on the document's.
Currency Signed(const cFIPosition& p, const QString& docSide)
{
    const bool onA = p.side.isEmpty() ? docSide == QLatin1String("A") : p.side == QLatin1String("A");
    return onA ? p.amount : -p.amount;
}

// The header a save of h over loaded leaves: kind, number, year, state,
// source and VAT totals as loaded; the total and the stamp are the caller's.
cFIHeader SavedHeader(const cFIHeader& loaded, const cFIHeader& h)
{
    cFIHeader now = loaded;
    now.date = h.date;
    if (h.bpsid > 0)
        now.bpsid = h.bpsid;
    now.causal = h.causal.trimmed();
    now.side = h.side.trimmed();
    now.htext = h.htext;
    now.etext = h.etext;
    return now;
}

bool SameReference(const QVariant& a, const QVariant& b)
{
    return HasValue(a) == HasValue(b) && (!HasValue(a) || a.toLongLong() == b.toLongLong());
}

// Every column the window loads, but the total: the positions give it.
bool SameHeader(const cFIHeader& a, const cFIHeader& b)
{
    return a.kind == b.kind && a.year == b.year && a.number == b.number && a.date == b.date && a.state == b.state &&
           a.bpsid == b.bpsid && a.causal == b.causal && a.side == b.side && a.htext == b.htext &&
           a.etext == b.etext && a.vat == b.vat && a.net == b.net && a.tydoc == b.tydoc &&
           SameReference(a.rfdoc, b.rfdoc);
}

bool SamePosition(const cFIPosition& a, const cFIPosition& b)
{
    return a.posid == b.posid && a.cogeid == b.cogeid && a.amount == b.amount && a.text == b.text && a.side == b.side;
}

bool SameDue(const cFIDue& a, const cFIDue& b)
{
    return a.recid == b.recid && a.date == b.date && a.text == b.text && a.amount == b.amount &&
           a.settled == b.settled && a.state == b.state;
}

const cFIPosition* Find(const QVector<cFIPosition>& rows, qint32 posid)
{
    for (const cFIPosition& p : rows)
        if (p.posid == posid)
            return &p;
    return nullptr;
}

void NoColumns(const std::vector<ReadColumn>&) {}

bool ByNumber(const cFIPosition& a, const cFIPosition& b) { return a.posid < b.posid; }

// The rows' balance on the header's side, when the header's total is its amount.
std::optional<Currency> BalanceOf(const QVector<cFIPosition>& rows, const cFIHeader& h)
{
    Currency balance;
    for (const cFIPosition& p : rows)
        balance += Signed(p, h.side);
    if (!h.total || balance.Abs() != *h.total)
        return std::nullopt;
    return balance;
}

// The columns of DFIN4 a save compares.
const QString kDueColumns = QStringLiteral("RECID, DTSCA, SCATX, IMPTT, IMPSL, POSST");
const QString kSelectComparedDues = QStringLiteral("SELECT ") + kDueColumns + QStringLiteral(" FROM DFIN4 WHERE DOCID = ?");

// A due date as a save compares it, from a row of kDueColumns.
cFIDue ComparedDue(const std::vector<QVariant>& v)
{
    cFIDue d;
    d.recid = v[0].toLongLong();
    d.date = v[1].toDate();
    d.text = Text(v[2]);
    d.amount = Amount(v[3]);
    d.settled = Amount(v[4]);
    d.state = Text(v[5]).trimmed();
    return d;
}

// The stored due dates are those loaded, or the save is refused.
void DuesAsLoaded(const QVector<cFIDue>& stored, const QVector<cFIDue>& loaded)
{
    if (stored.size() != loaded.size())
        Overtaken();
    QHash<qint64, const cFIDue*> seen;
    for (const cFIDue& d : loaded)
        seen.insert(d.recid, &d);
    for (const cFIDue& d : stored)
        if (const cFIDue* was = seen.value(d.recid); !was || !SameDue(d, *was))
            Overtaken();
}

// The document's due dates, by date and RECID.
QVector<cFIDue> ReadDues(clsDB& db, qint64 docid)
{
    QVector<cFIDue> dues;
    const RecordsetPtr rs = db.GetRS(kSelectDues + QStringLiteral(" ORDER BY DTSCA, RECID"), {docid});
    for (; !rs->Eof(); rs->MoveNext())
        dues.append(DueFrom(*rs));
    return dues;
}

} // namespace

cFIDocData cFIDocStore::Load(qint64 docid)
{
    cFIDocData doc;
    const RecordsetPtr h = m_db.GetRS(kSelectHeader, {docid});
    if (h->Eof())
        DataError::Throw(DataError::RowNotFound, kSource,
                         QStringLiteral("Il documento contabile %1 non esiste").arg(docid));
    doc.header = HeaderFrom(*h, docid);
    const RecordsetPtr pos = m_db.GetRS(kSelectPositions + QStringLiteral(" ORDER BY POSID"), {docid});
    // The accounts of a long document are few: each text shared by its rows.
    QSet<QString> accounts;
    for (; !pos->Eof(); pos->MoveNext()) {
        cFIPosition p = PositionFrom(*pos, doc.header.side);
        p.cogeid = *accounts.insert(p.cogeid);
        doc.positions.append(std::move(p));
    }
    doc.balance = BalanceOf(doc.positions, doc.header);
    doc.dues = ReadDues(m_db, docid);
    return doc;
}

std::optional<cFIDue> cFIDocStore::LoadDue(qint64 docid, const QDate& date)
{
    const RecordsetPtr rs = m_db.GetRS(kSelectDues + QStringLiteral(" AND DTSCA = ? ORDER BY RECID"), {docid, date});
    if (rs->Eof())
        return std::nullopt;
    return DueFrom(*rs);
}

QDate cFIDocStore::PaymentDate(qint64 payid)
{
    const QVariant v =
        m_db.GetFieldVal(QStringLiteral("DFIN5"), QStringLiteral("DTPAY"), QStringLiteral("DOCID = ?"), QString(), {payid});
    return HasValue(v) ? v.toDate() : QDate();
}

QString cFIDocStore::State(qint64 docid)
{
    return Text(m_db.GetFieldVal(QStringLiteral("DFIN1"), QStringLiteral("DOCST"), QStringLiteral("DOCID = ?"), QString(),
                                 {docid}))
        .trimmed();
}

QVector<qint64> cFIDocStore::WriteDues(qint64 docid, const QVector<cDueDate>& dues)
{
    QVector<qint64> recids;
    for (const cDueDate& d : dues) {
        const QVariant id = m_db.ExecInsert(
            QStringLiteral("INSERT INTO DFIN4 (DOCID, DTSCA, IMPTT, IMPSL, POSST, SCATX) VALUES (?, ?, ?, 0, 'OP', ?)"),
            {docid, d.date, Money(d.amount), OrNull(d.text)});
        recids.append(id.toLongLong());
    }
    return recids;
}

QVector<cDueDate> cFIDocStore::ReplaceDues(qint64 docid, const QVector<cDueDate>& dues, Currency total,
                                           const QDate& date, QVector<qint64>* recids)
{
    const QVector<cDueDate> written = modDueDates::FollowTotal(dues, total, date);
    m_db.Exec(QStringLiteral("DELETE FROM DFIN4 WHERE DOCID = ?"), {docid});
    const QVector<qint64> ids = WriteDues(docid, written);
    if (recids)
        *recids = ids;
    return written;
}

void cFIDocStore::WriteNewPositions(qint64 docid, const QVector<cFIPosition>& positions)
{
    if (positions.isEmpty())
        return;
    const QString user = m_db.AuditUser();
    const QDateTime now = modEnvironment::Now();
    for (const cFIPosition& p : positions)
        m_db.Exec(QStringLiteral("INSERT INTO DFIN2 (DOCID, POSID, COGEID, IMPTT, POSTX, PICID, USRADD, DTADD) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                  {docid, p.posid, OrNull(p.cogeid), Money(p.amount), OrNull(p.text), OrNull(p.side), OrNull(user),
                   now});
}

int cFIDocStore::WriteChangedPositions(const cFIDocData& loaded, const QVector<cFIPosition>& positions,
                                       QVector<cFIPosition>& stored)
{
    const qint64 docid = loaded.header.docid;
    // New positions follow the stored ones, read under the header's lock:
    // never the window's own count.
    qint32 next = 0;
    for (const cFIPosition& p : stored)
        next = std::max(next, p.posid);
    QHash<qint32, qsizetype> at;
    for (qsizetype i = 0; i < stored.size(); ++i)
        at.insert(stored[i].posid, i);
    QSet<qint32> deleted;
    const QString user = m_db.AuditUser();
    const QDateTime now = modEnvironment::Now();
    QVector<cFIPosition> added;
    for (const cFIPosition& p : positions) {
        if (p.flag == QLatin1String("I")) {
            cFIPosition n = p;
            n.posid = ++next;
            added.append(n);
        } else if (p.flag == QLatin1String("D")) {
            // A row added and deleted again in this window was never stored.
            if (Find(loaded.positions, p.posid) && m_db.Exec(kDeletePosition, {docid, p.posid}) > 0)
                deleted.insert(p.posid);
        } else if (p.flag == QLatin1String("U")) {
            m_db.Exec(kUpdatePosition, {OrNull(p.cogeid), Money(p.amount), OrNull(p.text), OrNull(p.side),
                                        OrNull(user), now, docid, p.posid});
            if (const auto i = at.constFind(p.posid); i != at.cend()) {
                const qint32 stamp = stored[*i].stamp;
                stored[*i] = AsStored(p);
                stored[*i].stamp = stamp + 1;
            }
        }
    }
    WriteNewPositions(docid, added);
    // The stored rows as they are now, by number: the locked ones read, with these writes.
    if (!deleted.isEmpty())
        stored.removeIf([&deleted](const cFIPosition& p) { return deleted.contains(p.posid); });
    for (const cFIPosition& n : added) {
        stored.append(AsStored(n));
        stored.last().stamp = 0;
    }
    return int(deleted.size() + added.size());
}

qint64 cFIDocStore::SaveNew(const cFIHeader& h, const QVector<cFIPosition>& positions, const QVector<cDueDate>& dues,
                            qint32* number)
{
    if (!h.date.isValid())
        DataError::Throw(DataError::TypeMismatch, kSource, QStringLiteral("Data del documento mancante"));
    const int year = h.date.year();
    const qint32 nr = modFIPosting::TakeDocNumber(m_db, year);
    const QVariant id = m_db.ExecInsert(
        QStringLiteral("INSERT INTO DFIN1 (FIDOC, DOCYE, DOCNR, DOCDT, DOCST, BPSID, FITYP, FICID, HTEXT, ETEXT, IMPTT, "
                       "USRADD, DTADD) VALUES ('G', ?, ?, ?, 'OP', ?, ?, ?, ?, ?, ?, ?, ?)"),
        {year, nr, h.date, h.bpsid > 0 ? QVariant(h.bpsid) : QVariant(), OrNull(h.causal), OrNull(h.side),
         OrNull(h.htext), OrNull(h.etext), Money(h.total.value_or(Currency())), OrNull(m_db.AuditUser()),
         modEnvironment::Now()});
    if (!HasValue(id))
        DataError::Throw(DataError::Refused, kSource, QStringLiteral("Documento contabile senza identificativo"));
    const qint64 docid = id.toLongLong();
    WriteDues(docid, dues);
    QVector<cFIPosition> added;
    for (const cFIPosition& p : positions)
        if (p.flag == QLatin1String("I"))
            added.append(p);
    WriteNewPositions(docid, added);
    if (number)
        *number = nr;
    return docid;
}

cFIHeader cFIDocStore::LockedHeader(qint64 docid, bool lock)
{
    const RecordsetPtr h = m_db.GetRS(kSelectHeader + (lock ? SalesUnit::LockingRead(m_db) : QString()), {docid});
    // Deleted meanwhile: there is nothing left to write over.
    if (h->Eof())
        Overtaken();
    return HeaderFrom(*h, docid);
}

QVector<cFIPosition> cFIDocStore::StoredPositions(qint64 docid, const QString& locking)
{
    QVector<cFIPosition> rows;
    const RecordsetPtr rs = m_db.GetRS(kSelectPositions + QStringLiteral(" ORDER BY POSID") + locking, {docid});
    for (; !rs->Eof(); rs->MoveNext())
        rows.append(StoredPositionFrom(*rs));
    return rows;
}

void cFIDocStore::CheckStored(const cFIDocData& loaded, const QVector<cFIPosition>& positions, bool lock)
{
    CheckStored(loaded, positions, lock, nullptr);
}

cFIHeader cFIDocStore::CheckStored(const cFIDocData& loaded, const QVector<cFIPosition>& positions, bool lock,
                                   QVector<cFIPosition>* all)
{
    const qint64 docid = loaded.header.docid;
    const QString locking = lock ? SalesUnit::LockingRead(m_db) : QString();
    // The header first, then its rows: two saves of one document queue on it.
    const cFIHeader header = LockedHeader(docid, lock);
    if (!SameHeader(header, loaded.header))
        Overtaken();

    // Every save replaces the due dates, and a payment changes one.
    QVector<cFIDue> dues;
    m_db.ReadForward(kSelectComparedDues + locking, {docid}, NoColumns,
                     [&](std::vector<QVariant>& v) { dues.append(ComparedDue(v)); });
    DuesAsLoaded(dues, loaded.dues);

    // The positions this save changes or deletes, by key.
    QStringList touched;
    for (const cFIPosition& p : positions)
        if (p.flag == QLatin1String("U") || (p.flag == QLatin1String("D") && Find(loaded.positions, p.posid)))
            touched << QString::number(p.posid);
    int found = 0;
    if (all) {
        // Every stored row in one read, locked: the touched ones compared, all
        // of them kept for what the save computes from them.
        QSet<qint32> keys;
        for (const QString& k : touched)
            keys.insert(k.toInt());
        *all = StoredPositions(docid, locking);
        for (const cFIPosition& now : std::as_const(*all)) {
            if (!keys.contains(now.posid))
                continue;
            const cFIPosition* was = Find(loaded.positions, now.posid);
            if (!was || !SamePosition(OnSide(now, loaded.header.side), *was))
                Overtaken();
            ++found;
        }
        if (found != keys.size())
            Overtaken();
        return header;
    }
    InChunks::ForEach(touched, {docid}, [&](const QString& marks, const QVariantList& params) {
        QVariantList keys{docid};
        for (qsizetype i = 1; i < params.size(); ++i)
            keys << params.at(i).toInt();
        const RecordsetPtr rs =
            m_db.GetRS(kSelectPositions + QStringLiteral(" AND POSID IN (%1)").arg(marks) + locking, keys);
        for (; !rs->Eof(); rs->MoveNext()) {
            const cFIPosition now = PositionFrom(*rs, loaded.header.side);
            const cFIPosition* was = Find(loaded.positions, now.posid);
            if (!was || !SamePosition(now, *was))
                Overtaken();
            ++found;
        }
    });
    if (found != touched.size())
        Overtaken();
    return header;
}

namespace {

// The values of kUpdateHeader before the key.
QVariantList HeaderValues(clsDB& db, const cFIHeader& h, Currency total, const QDateTime& now)
{
    return {h.date,
            h.bpsid > 0 ? QVariant(h.bpsid) : QVariant(QMetaType(QMetaType::LongLong)),
            OrNull(h.causal),
            OrNull(h.side),
            OrNull(h.htext),
            OrNull(h.etext),
            Money(total),
            OrNull(db.AuditUser()),
            now};
}

// Paid from this same window: a rewrite of its due dates would undo it.
void RefuseWhenPaid(clsDB& db, const cFIHeader& loaded)
{
    if (loaded.state != QLatin1String("OP") ||
        db.GetFieldVal(QStringLiteral("DFIN5"), QStringLiteral("COUNT(*)"), QStringLiteral("RDDOC = ?"), QString(),
                       {loaded.docid})
                .toInt() > 0)
        throw cFIRefusal(cFIDocStore::PaidOrClosed);
}

} // namespace

std::optional<cFIDocData> cFIDocStore::UpdateStamped(const cFIHeader& h, const QVector<cFIPosition>& positions,
                                                     const QVector<cDueDate>& dues, const cFIDocData& loaded)
{
    const cFIHeader& was = loaded.header;
    // A new side changes what the stored rows without one count for: that
    // save reads them all.
    if (was.stamp < 0 || was.state != QLatin1String("OP") || h.side.trimmed() != was.side)
        return std::nullopt;
    // The rows by number, as Load and Update give them: each found by halving.
    const QVector<cFIPosition>& image = loaded.positions;
    if (!std::is_sorted(image.cbegin(), image.cend(), ByNumber))
        return std::nullopt;
    const auto indexOf = [&image](qint32 posid) -> qsizetype {
        const auto it = std::lower_bound(image.cbegin(), image.cend(), posid,
                                         [](const cFIPosition& p, qint32 id) { return p.posid < id; });
        return it != image.cend() && it->posid == posid ? it - image.cbegin() : -1;
    };
    // The total: the loaded rows' balance (while the loaded header holds
    // it) less the rows rewritten or deleted plus the rows written.
    if (!loaded.balance)
        return std::nullopt;
    Currency balance = *loaded.balance;
    const qint32 loadedLast = image.isEmpty() ? 0 : image.constLast().posid;
    bool inserts = false;
    for (const cFIPosition& p : positions) {
        if (p.flag.isEmpty())
            continue;
        const bool update = p.flag == QLatin1String("U");
        if (p.flag == QLatin1String("I")) {
            inserts = true;
            balance += Signed(AsStored(p), was.side);
        } else if (update || p.flag == QLatin1String("D")) {
            const qsizetype i = indexOf(p.posid);
            if (i < 0) {
                if (update)
                    return std::nullopt; // refused by the compare
                continue;                // added and deleted again here: never stored
            }
            const cFIPosition& s = image.at(i);
            if (s.stamp < 0)
                return std::nullopt;
            balance -= Signed(s, was.side);
            if (update)
                balance += Signed(AsStored(p), was.side);
        }
    }
    Currency total = balance.Abs();

    // The header first, over its loaded stamp: two saves of one document
    // queue here, and the second finds the stamp moved.
    const qint64 docid = was.docid;
    const QDateTime now = modEnvironment::Now();
    QVariantList v = HeaderValues(m_db, h, total, now);
    v << docid << was.stamp;
    if (m_db.Exec(kUpdateHeaderStamped, v) == 0)
        return std::nullopt;

    // Nobody saved the document since it was read, but another writer's own
    // statement may have changed a due date: the ones this save replaces are
    // compared, read with the payments' count unless the image's save found
    // none.
    QVector<cFIDue> stored;
    int payments = 0;
    if (loaded.unpaid)
        m_db.ReadForward(kSelectComparedDues, {docid}, NoColumns,
                         [&](std::vector<QVariant>& v) { stored.append(ComparedDue(v)); });
    else
        m_db.ReadForward(QStringLiteral("SELECT ") + kDueColumns +
                             QStringLiteral(", (SELECT COUNT(*) FROM DFIN5 WHERE RDDOC = ?) FROM DFIN4 WHERE DOCID = ?"),
                         {docid, docid}, NoColumns, [&](std::vector<QVariant>& v) {
                             stored.append(ComparedDue(v));
                             payments = v[6].toInt();
                         });
    DuesAsLoaded(stored, loaded.dues);
    if (stored.isEmpty() && !loaded.unpaid)
        RefuseWhenPaid(m_db, was);
    else if (payments > 0)
        throw cFIRefusal(PaidOrClosed);
    // The due dates replaced, adding up to the total the header got.
    QVector<qint64> recids;
    QVector<cDueDate> written = ReplaceDues(docid, dues, total, h.date, &recids);

    // Each row rewritten or deleted over its own stamp; new ones after the
    // highest stored number.
    qint32 last = loadedLast;
    if (inserts)
        m_db.ReadForward(QStringLiteral("SELECT MAX(POSID) FROM DFIN2 WHERE DOCID = ?"), {docid}, NoColumns,
                         [&](std::vector<QVariant>& r) { last = r[0].toInt(); });
    const bool othersNumbered = last != loadedLast;
    QVector<cFIPosition> rows = image;
    QSet<qint32> deleted;
    QVector<cFIPosition> added;
    const QString user = m_db.AuditUser();
    // Its stamp moved, the row is read (locked) and compared as the other
    // saves compare it; its stamp now.
    const auto asLoaded = [&](const cFIPosition& loadedRow) {
        const RecordsetPtr rs = m_db.GetRS(kSelectPositions + QStringLiteral(" AND POSID = ?") +
                                               SalesUnit::LockingRead(m_db),
                                           {docid, loadedRow.posid});
        if (rs->Eof() || !SamePosition(PositionFrom(*rs, was.side), loadedRow))
            Overtaken();
        return rs->Value(5).toInt();
    };
    for (const cFIPosition& p : positions) {
        if (p.flag.isEmpty())
            continue;
        if (p.flag == QLatin1String("I")) {
            cFIPosition n = p;
            n.posid = ++last;
            added.append(n);
            continue;
        }
        const qsizetype i = indexOf(p.posid);
        if (i < 0)
            continue;
        cFIPosition& s = rows[i];
        if (p.flag == QLatin1String("D")) {
            const QVariantList key{docid, p.posid};
            if (m_db.Exec(kDeletePositionStamped, QVariantList(key) << s.stamp) == 0) {
                asLoaded(s);
                m_db.Exec(kDeletePosition, key);
            }
            deleted.insert(p.posid);
        } else if (p.flag == QLatin1String("U")) {
            QVariantList values{OrNull(p.cogeid), Money(p.amount), OrNull(p.text), OrNull(p.side), OrNull(user), now,
                                docid, p.posid};
            qint32 stamp = s.stamp;
            if (m_db.Exec(kUpdatePositionStamped, QVariantList(values) << stamp) == 0) {
                stamp = asLoaded(s);
                m_db.Exec(kUpdatePosition, values);
            }
            s = OnSide(AsStored(p), was.side);
            s.stamp = stamp + 1;
        }
    }
    WriteNewPositions(docid, added);

    cFIDocData out;
    out.header = SavedHeader(was, h);
    // Each row added or deleted raised the header's stamp too (its triggers).
    out.header.stamp = was.stamp + 1 + qint32(added.size() + deleted.size());
    if (othersNumbered) {
        // Rows numbered meanwhile by a writer that raised no stamp (a table
        // without its triggers): the total and the image from the stored rows.
        Currency stored;
        for (const cFIPosition& p : StoredPositions(docid, QString())) {
            stored += Signed(p, was.side);
            out.positions.append(OnSide(p, was.side));
        }
        balance = stored;
        total = stored.Abs();
        m_db.Exec(QStringLiteral("UPDATE DFIN1 SET IMPTT = ?, CHGNR = CHGNR + 1 WHERE DOCID = ?"), {Money(total), docid});
        ++out.header.stamp;
        written = ReplaceDues(docid, dues, total, h.date, &recids);
    } else {
        if (!deleted.isEmpty())
            rows.removeIf([&deleted](const cFIPosition& p) { return deleted.contains(p.posid); });
        // Still by number: the new rows follow the highest loaded one.
        for (const cFIPosition& n : added) {
            rows.append(OnSide(AsStored(n), was.side));
            rows.last().stamp = 0;
        }
        out.positions = std::move(rows);
    }
    out.header.total = total;
    out.balance = balance;
    out.unpaid = true;

    // The due dates as written, stateText that of an open one as loaded;
    // without one to take it from, read back (none written: none to read).
    const auto open = std::find_if(loaded.dues.cbegin(), loaded.dues.cend(),
                                   [](const cFIDue& d) { return d.state == QLatin1String("OP"); });
    if (open == loaded.dues.cend() && !written.isEmpty()) {
        out.dues = ReadDues(m_db, docid);
        return out;
    }
    for (qsizetype i = 0; i < written.size(); ++i) {
        cFIDue d;
        d.recid = recids.at(i);
        d.date = written.at(i).date;
        d.text = written.at(i).text;
        d.amount = written.at(i).amount;
        d.stateText = open->stateText;
        d.state = QStringLiteral("OP");
        out.dues.append(d);
    }
    std::sort(out.dues.begin(), out.dues.end(),
              [](const cFIDue& a, const cFIDue& b) { return std::pair(a.date, a.recid) < std::pair(b.date, b.recid); });
    return out;
}

cFIDocData cFIDocStore::Update(const cFIHeader& h, const QVector<cFIPosition>& positions, const QVector<cDueDate>& dues,
                               const cFIDocData& loaded)
{
    if (std::optional<cFIDocData> now = UpdateStamped(h, positions, dues, loaded))
        return std::move(*now);
    const qint64 docid = loaded.header.docid;
    // Written over since it was read (or read without its stamps): the stored
    // rows read once, locked: nobody else writes them until the commit, so
    // what this save writes over them is what is stored then.
    QVector<cFIPosition> stored;
    const cFIHeader locked = CheckStored(loaded, positions, true, &stored);
    RefuseWhenPaid(m_db, loaded.header);
    const int raised = WriteChangedPositions(loaded, positions, stored);
    // The document as stored now, without reading back what was just
    // written: the header as compared with what the statement sets over it,
    // the positions as kept above (another workstation's rows among them),
    // the due dates read again for their keys and states.
    cFIDocData now;
    now.header = SavedHeader(loaded.header, h);
    now.header.stamp = locked.stamp + 1 + raised;
    // The total from the stored positions, those without a side counted on the loaded document's.
    Currency balance;
    for (const cFIPosition& p : stored) {
        balance += Signed(p, loaded.header.side);
        now.positions.append(OnSide(p, now.header.side));
    }
    std::sort(now.positions.begin(), now.positions.end(), ByNumber);
    now.header.total = balance.Abs();
    // The image's own: its rows without a side count on the new one.
    now.balance = BalanceOf(now.positions, now.header);
    now.unpaid = true;
    // The due dates replaced, adding up to that total.
    ReplaceDues(docid, dues, *now.header.total, h.date);
    QVariantList v = HeaderValues(m_db, h, *now.header.total, modEnvironment::Now());
    v << docid;
    m_db.Exec(kUpdateHeader, v);
    now.dues = ReadDues(m_db, docid);
    return now;
}

void cFIDocStore::SetCausal(qint64 docid, const QString& from, const QString& causal)
{
    // Only the causal is written, so only the causal is compared.
    if (LockedHeader(docid, true).causal != from)
        Overtaken();
    m_db.Exec(QStringLiteral("UPDATE DFIN1 SET FITYP = ?, USRMOD = ?, DTMOD = ?, CHGNR = CHGNR + 1 WHERE DOCID = ?"),
              {causal, OrNull(m_db.AuditUser()), modEnvironment::Now(), docid});
}
