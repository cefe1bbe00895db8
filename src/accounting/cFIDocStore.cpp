#include "cFIDocStore.h"

#include "DataError.h"
#include "Recordset.h"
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
                   "IVATT, IMPNT, TYDOC, RFDOC FROM DFIN1 WHERE DOCID = ?");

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
    return hd;
}

// A position without a side of its own counts on its document's side.
cFIPosition OnSide(cFIPosition p, const QString& docSide)
{
    if (p.side.isEmpty())
        p.side = docSide == QLatin1String("A") ? QStringLiteral("A") : QStringLiteral("D");
    return p;
}

// POSID, COGEID, IMPTT, POSTX, PICID; the side as stored, empty when none.
cFIPosition StoredPositionFrom(Recordset& pos)
{
    cFIPosition p;
    p.posid = pos.Value(0).toInt();
    p.cogeid = Text(pos.Value(1)).trimmed();
    p.amount = Amount(pos.Value(2));
    p.text = Text(pos.Value(3)).trimmed();
    p.side = Text(pos.Value(4)).trimmed();
    return p;
}

// The same, a posted position counting on its document's side.
cFIPosition PositionFrom(Recordset& pos, const QString& docSide) { return OnSide(StoredPositionFrom(pos), docSide); }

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

} // namespace

cFIDocData cFIDocStore::Load(qint64 docid)
{
    cFIDocData doc;
    const RecordsetPtr h = m_db.GetRS(kSelectHeader, {docid});
    if (h->Eof())
        DataError::Throw(DataError::RowNotFound, kSource,
                         QStringLiteral("Il documento contabile %1 non esiste").arg(docid));
    doc.header = HeaderFrom(*h, docid);
    const RecordsetPtr pos =
        m_db.GetRS(QStringLiteral("SELECT POSID, COGEID, IMPTT, POSTX, PICID FROM DFIN2 WHERE DOCID = ? ORDER BY POSID"),
                   {docid});
    for (; !pos->Eof(); pos->MoveNext())
        doc.positions.append(PositionFrom(*pos, doc.header.side));
    const RecordsetPtr dues = m_db.GetRS(kSelectDues + QStringLiteral(" ORDER BY DTSCA, RECID"), {docid});
    for (; !dues->Eof(); dues->MoveNext())
        doc.dues.append(DueFrom(*dues));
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

void cFIDocStore::WriteDues(qint64 docid, const QVector<cDueDate>& dues)
{
    for (const cDueDate& d : dues)
        m_db.Exec(QStringLiteral("INSERT INTO DFIN4 (DOCID, DTSCA, IMPTT, IMPSL, POSST, SCATX) VALUES (?, ?, ?, 0, 'OP', ?)"),
                  {docid, d.date, Money(d.amount), OrNull(d.text)});
}

void cFIDocStore::WriteNewPositions(qint64 docid, const QVector<cFIPosition>& positions)
{
    const QString user = m_db.AuditUser();
    const QDateTime now = modEnvironment::Now();
    for (const cFIPosition& p : positions)
        m_db.Exec(QStringLiteral("INSERT INTO DFIN2 (DOCID, POSID, COGEID, IMPTT, POSTX, PICID, USRADD, DTADD) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                  {docid, p.posid, OrNull(p.cogeid), Money(p.amount), OrNull(p.text), OrNull(p.side), OrNull(user),
                   now});
}

void cFIDocStore::WriteChangedPositions(const cFIDocData& loaded, const QVector<cFIPosition>& positions,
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
    // The row as the loading reads it back once written.
    auto asStored = [](const cFIPosition& p) {
        cFIPosition s;
        s.posid = p.posid;
        s.cogeid = p.cogeid.trimmed();
        s.amount = p.amount;
        s.text = p.text.trimmed();
        s.side = p.side.trimmed();
        return s;
    };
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
            if (Find(loaded.positions, p.posid)) {
                m_db.Exec(QStringLiteral("DELETE FROM DFIN2 WHERE DOCID = ? AND POSID = ?"), {docid, p.posid});
                deleted.insert(p.posid);
            }
        } else if (p.flag == QLatin1String("U")) {
            m_db.Exec(QStringLiteral("UPDATE DFIN2 SET COGEID = ?, IMPTT = ?, POSTX = ?, PICID = ?, USRMOD = ?, "
                                     "DTMOD = ? WHERE DOCID = ? AND POSID = ?"),
                      {OrNull(p.cogeid), Money(p.amount), OrNull(p.text), OrNull(p.side), OrNull(user), now, docid,
                       p.posid});
            if (const auto i = at.constFind(p.posid); i != at.cend())
                stored[*i] = asStored(p);
        }
    }
    WriteNewPositions(docid, added);
    // The stored rows as they are now, by number: the locked ones read, with these writes.
    if (!deleted.isEmpty())
        stored.removeIf([&deleted](const cFIPosition& p) { return deleted.contains(p.posid); });
    for (const cFIPosition& n : added)
        stored.append(asStored(n));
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
        DataError::ThrowChangedElsewhere(kSource);
    return HeaderFrom(*h, docid);
}

void cFIDocStore::CheckStored(const cFIDocData& loaded, const QVector<cFIPosition>& positions, bool lock)
{
    CheckStored(loaded, positions, lock, nullptr);
}

void cFIDocStore::CheckStored(const cFIDocData& loaded, const QVector<cFIPosition>& positions, bool lock,
                              QVector<cFIPosition>* all)
{
    const qint64 docid = loaded.header.docid;
    const QString locking = lock ? SalesUnit::LockingRead(m_db) : QString();
    // The header first, then its rows: two saves of one document queue on it.
    if (!SameHeader(LockedHeader(docid, lock), loaded.header))
        DataError::ThrowChangedElsewhere(kSource);

    // Every save replaces the due dates, and a payment changes one.
    QHash<qint64, const cFIDue*> seen;
    for (const cFIDue& d : loaded.dues)
        seen.insert(d.recid, &d);
    int stored = 0;
    const RecordsetPtr dues = m_db.GetRS(
        QStringLiteral("SELECT RECID, DTSCA, SCATX, IMPTT, IMPSL, POSST FROM DFIN4 WHERE DOCID = ?") + locking, {docid});
    for (; !dues->Eof(); dues->MoveNext()) {
        cFIDue d;
        d.recid = dues->Value(0).toLongLong();
        d.date = dues->Value(1).toDate();
        d.text = Text(dues->Value(2));
        d.amount = Amount(dues->Value(3));
        d.settled = Amount(dues->Value(4));
        d.state = Text(dues->Value(5)).trimmed();
        const cFIDue* was = seen.value(d.recid);
        if (!was || !SameDue(d, *was))
            DataError::ThrowChangedElsewhere(kSource);
        ++stored;
    }
    if (stored != loaded.dues.size())
        DataError::ThrowChangedElsewhere(kSource);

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
        all->clear();
        const RecordsetPtr rs = m_db.GetRS(
            QStringLiteral("SELECT POSID, COGEID, IMPTT, POSTX, PICID FROM DFIN2 WHERE DOCID = ? ORDER BY POSID") + locking,
            {docid});
        for (; !rs->Eof(); rs->MoveNext()) {
            all->append(StoredPositionFrom(*rs));
            const cFIPosition& now = all->constLast();
            if (!keys.contains(now.posid))
                continue;
            const cFIPosition* was = Find(loaded.positions, now.posid);
            if (!was || !SamePosition(OnSide(now, loaded.header.side), *was))
                DataError::ThrowChangedElsewhere(kSource);
            ++found;
        }
        if (found != keys.size())
            DataError::ThrowChangedElsewhere(kSource);
        return;
    }
    InChunks::ForEach(touched, {docid}, [&](const QString& marks, const QVariantList& params) {
        QVariantList keys{docid};
        for (qsizetype i = 1; i < params.size(); ++i)
            keys << params.at(i).toInt();
        const RecordsetPtr rs = m_db.GetRS(
            QStringLiteral("SELECT POSID, COGEID, IMPTT, POSTX, PICID FROM DFIN2 WHERE DOCID = ? AND POSID IN (%1)")
                    .arg(marks) +
                locking,
            keys);
        for (; !rs->Eof(); rs->MoveNext()) {
            const cFIPosition now = PositionFrom(*rs, loaded.header.side);
            const cFIPosition* was = Find(loaded.positions, now.posid);
            if (!was || !SamePosition(now, *was))
                DataError::ThrowChangedElsewhere(kSource);
            ++found;
        }
    });
    if (found != touched.size())
        DataError::ThrowChangedElsewhere(kSource);
}

cFIDocData cFIDocStore::Update(const cFIHeader& h, const QVector<cFIPosition>& positions, const QVector<cDueDate>& dues,
                               const cFIDocData& loaded)
{
    const qint64 docid = loaded.header.docid;
    // The stored rows read once, locked: nobody else writes them until the
    // commit, so what this save writes over them is what is stored then.
    QVector<cFIPosition> stored;
    CheckStored(loaded, positions, true, &stored);
    // Paid from this same window: a rewrite of its due dates would undo it.
    if (loaded.header.state != QLatin1String("OP") ||
        m_db.GetFieldVal(QStringLiteral("DFIN5"), QStringLiteral("COUNT(*)"), QStringLiteral("RDDOC = ?"), QString(),
                         {docid})
                .toInt() > 0)
        throw cFIRefusal(PaidOrClosed);
    m_db.Exec(QStringLiteral("DELETE FROM DFIN4 WHERE DOCID = ?"), {docid});
    WriteDues(docid, dues);
    WriteChangedPositions(loaded, positions, stored);
    // The document as stored now, without reading back what was just
    // written: the header as compared with what the statement sets over it,
    // the positions as kept above (another workstation's rows among them),
    // the due dates read again for their keys and states.
    cFIDocData now;
    now.header = loaded.header;
    now.header.date = h.date;
    if (h.bpsid > 0)
        now.header.bpsid = h.bpsid;
    now.header.causal = h.causal.trimmed();
    now.header.side = h.side.trimmed();
    now.header.htext = h.htext;
    now.header.etext = h.etext;
    // The total from the stored positions, those without a side counted on the loaded document's.
    Currency balance;
    for (const cFIPosition& p : stored) {
        if (OnSide(p, loaded.header.side).side == QLatin1String("A"))
            balance += p.amount;
        else
            balance -= p.amount;
        now.positions.append(OnSide(p, now.header.side));
    }
    std::sort(now.positions.begin(), now.positions.end(),
              [](const cFIPosition& a, const cFIPosition& b) { return a.posid < b.posid; });
    now.header.total = balance.Abs();
    m_db.Exec(QStringLiteral("UPDATE DFIN1 SET DOCDT = ?, BPSID = COALESCE(?, BPSID), FITYP = ?, FICID = ?, HTEXT = ?, "
                             "ETEXT = ?, IMPTT = ?, USRMOD = ?, DTMOD = ? WHERE DOCID = ?"),
              {h.date, h.bpsid > 0 ? QVariant(h.bpsid) : QVariant(QMetaType(QMetaType::LongLong)), OrNull(h.causal),
               OrNull(h.side), OrNull(h.htext), OrNull(h.etext), Money(*now.header.total), OrNull(m_db.AuditUser()),
               modEnvironment::Now(), docid});
    const RecordsetPtr written = m_db.GetRS(kSelectDues + QStringLiteral(" ORDER BY DTSCA, RECID"), {docid});
    for (; !written->Eof(); written->MoveNext())
        now.dues.append(DueFrom(*written));
    return now;
}

void cFIDocStore::SetCausal(qint64 docid, const QString& from, const QString& causal)
{
    // Only the causal is written, so only the causal is compared.
    if (LockedHeader(docid, true).causal != from)
        DataError::ThrowChangedElsewhere(kSource);
    m_db.Exec(QStringLiteral("UPDATE DFIN1 SET FITYP = ?, USRMOD = ?, DTMOD = ? WHERE DOCID = ?"),
              {causal, OrNull(m_db.AuditUser()), modEnvironment::Now(), docid});
}
