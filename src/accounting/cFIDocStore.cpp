#include "cFIDocStore.h"

#include "DataError.h"
#include "Recordset.h"
#include "TableInfo.h"
#include "Variant.h"
#include "cDocRowWriter.h"
#include "cFIPosting.h"
#include "clsDB.h"
#include "modEnvironment.h"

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

// The window's positions and the DFIN2 columns they are saved to.
const cDocRowWriter::Column kPositionColumns[] = {
    {"POSID", "POSID"}, {"COGEID", "COGEID"}, {"IMPTT", "IMPTT"}, {"POSTX", "POSTX"}, {"PICID", "PICID"}};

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

} // namespace

cFIDocData cFIDocStore::Load(qint64 docid)
{
    cFIDocData doc;
    const RecordsetPtr h = m_db.GetRS(
        QStringLiteral("SELECT DOCID, FIDOC, DOCYE, DOCNR, DOCDT, DOCST, BPSID, FITYP, FICID, HTEXT, ETEXT, IMPTT, "
                       "IVATT, IMPNT, TYDOC, RFDOC FROM DFIN1 WHERE DOCID = ?"),
        {docid});
    if (h->Eof())
        DataError::Throw(DataError::RowNotFound, kSource,
                         QStringLiteral("Il documento contabile %1 non esiste").arg(docid));
    cFIHeader& hd = doc.header;
    hd.docid = docid;
    hd.kind = Text(h->Value(1)).trimmed();
    hd.year = h->Value(2).toInt();
    hd.number = h->Value(3).toInt();
    hd.date = HasValue(h->Value(4)) ? h->Value(4).toDate() : QDate();
    hd.state = Text(h->Value(5)).trimmed();
    hd.bpsid = HasValue(h->Value(6)) ? h->Value(6).toLongLong() : 0;
    hd.causal = Text(h->Value(7)).trimmed();
    hd.side = Text(h->Value(8)).trimmed();
    hd.htext = Text(h->Value(9));
    hd.etext = Text(h->Value(10));
    hd.total = MaybeAmount(h->Value(11));
    hd.vat = MaybeAmount(h->Value(12));
    hd.net = MaybeAmount(h->Value(13));
    hd.tydoc = Text(h->Value(14)).trimmed();
    hd.rfdoc = h->Value(15);

    const RecordsetPtr pos =
        m_db.GetRS(QStringLiteral("SELECT POSID, COGEID, IMPTT, POSTX, PICID FROM DFIN2 WHERE DOCID = ? ORDER BY POSID"),
                   {docid});
    for (; !pos->Eof(); pos->MoveNext()) {
        cFIPosition p;
        p.posid = pos->Value(0).toInt();
        p.cogeid = Text(pos->Value(1)).trimmed();
        p.amount = Amount(pos->Value(2));
        p.text = Text(pos->Value(3)).trimmed();
        p.side = Text(pos->Value(4)).trimmed();
        // A posted position counts on its document's side.
        if (p.side.isEmpty())
            p.side = hd.side == QLatin1String("A") ? QStringLiteral("A") : QStringLiteral("D");
        doc.positions.append(p);
    }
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

void cFIDocStore::WriteDues(qint64 docid, const QVector<cDueDate>& dues)
{
    for (const cDueDate& d : dues)
        m_db.Exec(QStringLiteral("INSERT INTO DFIN4 (DOCID, DTSCA, IMPTT, IMPSL, POSST, SCATX) VALUES (?, ?, ?, 0, 'OP', ?)"),
                  {docid, d.date, Money(d.amount), OrNull(d.text)});
}

void cFIDocStore::WritePositions(qint64 docid, const QVector<cFIPosition>& positions, bool stored)
{
    Recordset pos;
    pos.Fields().Append(QStringLiteral("FLAG"), adVarChar, 1);
    pos.Fields().Append(QStringLiteral("POSID"), adInteger);
    pos.Fields().Append(QStringLiteral("COGEID"), adVarChar, 10);
    pos.Fields().Append(QStringLiteral("IMPTT"), adCurrency);
    pos.Fields().Append(QStringLiteral("POSTX"), adVarChar, 60);
    pos.Fields().Append(QStringLiteral("PICID"), adVarChar, 1);
    pos.Open();
    for (const cFIPosition& p : positions) {
        // A row added and deleted again in this window was never stored.
        if (p.flag.isEmpty() || (p.flag == QLatin1String("D") && !stored))
            continue;
        pos.AddNew();
        pos.SetValue(0, p.flag);
        pos.SetValue(1, p.posid);
        pos.SetValue(2, OrNull(p.cogeid));
        pos.SetValue(3, Money(p.amount));
        pos.SetValue(4, OrNull(p.text));
        pos.SetValue(5, OrNull(p.side));
        pos.Update();
    }
    const QString user = m_db.AuditUser();
    const QDateTime now = modEnvironment::Now();
    cDocRowWriter::WritePositions(m_db, QStringLiteral("DFIN2"), qint32(docid), pos, kPositionColumns, stored,
                                  [&](Recordset& p, Recordset& row) {
                                      const bool added = p.Value(0).toString() == QLatin1String("I");
                                      row.SetValue(added ? QStringLiteral("USRADD") : QStringLiteral("USRMOD"),
                                                   OrNull(user));
                                      row.SetValue(added ? QStringLiteral("DTADD") : QStringLiteral("DTMOD"), now);
                                  });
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
    WritePositions(docid, positions, false);
    if (number)
        *number = nr;
    return docid;
}

void cFIDocStore::Update(const cFIHeader& h, const QVector<cFIPosition>& positions, const QVector<cDueDate>& dues)
{
    // The rewrite is the claim: it locks the header, and only an open
    // document is rewritten. A payment of its due dates would be undone.
    const int claimed = m_db.Exec(
        QStringLiteral("UPDATE DFIN1 SET DOCDT = ?, DOCST = 'OP', BPSID = COALESCE(?, BPSID), FITYP = ?, FICID = ?, "
                       "HTEXT = ?, ETEXT = ?, IMPTT = ?, USRMOD = ?, DTMOD = ? WHERE DOCID = ? AND DOCST = 'OP'"),
        {h.date, h.bpsid > 0 ? QVariant(h.bpsid) : QVariant(QMetaType(QMetaType::LongLong)), OrNull(h.causal),
         OrNull(h.side), OrNull(h.htext), OrNull(h.etext), Money(h.total.value_or(Currency())),
         OrNull(m_db.AuditUser()), modEnvironment::Now(), h.docid});
    if (claimed != 1 || m_db.GetFieldVal(QStringLiteral("DFIN5"), QStringLiteral("COUNT(*)"), QStringLiteral("RDDOC = ?"),
                                         QString(), {h.docid})
                                .toInt() > 0)
        throw cFIRefusal(PaidOrClosed);
    m_db.Exec(QStringLiteral("DELETE FROM DFIN4 WHERE DOCID = ?"), {h.docid});
    WriteDues(h.docid, dues);
    WritePositions(h.docid, positions, true);
}

void cFIDocStore::SetCausal(qint64 docid, const QString& causal)
{
    if (m_db.Exec(QStringLiteral("UPDATE DFIN1 SET FITYP = ?, USRMOD = ?, DTMOD = ? WHERE DOCID = ?"),
                  {causal, OrNull(m_db.AuditUser()), modEnvironment::Now(), docid})
        != 1)
        DataError::Throw(DataError::RowNotFound, kSource,
                         QStringLiteral("Il documento contabile %1 non esiste più").arg(docid));
}
