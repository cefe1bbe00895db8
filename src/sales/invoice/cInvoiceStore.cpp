#include "cInvoiceStore.h"

#include "DataError.h"
#include "RetryingUnit.h"
#include "Variant.h"
#include "clsDB.h"
#include "modDBMain.h"
#include "modEnvironment.h"
#include "RecordsetLoader.h"

namespace {

const QString Source = QStringLiteral("cInvoiceStore");

QVariant NullInt() { return QVariant(QMetaType(QMetaType::Int)); }
QVariant IdOrNull(qint32 v) { return v > 0 ? QVariant(v) : NullInt(); }
QVariant DateOrNull(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate)); }
QVariant TextOrNull(const QString& s) { return s.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s); }
template <int S>
QVariant Num(Fixed<S> v)
{
    return QVariant::fromValue(v);
}

const QString InsertHeader = QStringLiteral(
    "INSERT INTO DFAT1 (DOCTP, DOCST, FTYPE, CTYPE, DOCYE, DOCNR, BPSID, HTEXT, ORDDT, CONDT, REQDT, ORDNR, "
    "RFTYP, RFDOC, NETVL, IVAVL, TOTVL, USRADD, DTADD) VALUES (?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
const QString UpdateHeader = QStringLiteral(
    "UPDATE DFAT1 SET HTEXT = ?, BPSID = ?, ORDDT = ?, CONDT = ?, ORDNR = ?, NETVL = ?, IVAVL = ?, TOTVL = ?, "
    "USRMOD = ?, DTMOD = ? WHERE DOCID = ?");
const QString InsertPosition = QStringLiteral(
    "INSERT INTO DFAT2 (DOCID, POSID, POSST, MATID, MATXT, ORQTY, UMQTY, PTEXT, LISID, LISPR, NETPR, SCOPR, IVAID, "
    "NETVL, IVAVL, TOTVL, POSRF, RFTYP, RFDOC, USRADD, DTADD) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
const QString UpdatePosition = QStringLiteral(
    "UPDATE DFAT2 SET POSST = ?, MATID = ?, MATXT = ?, ORQTY = ?, UMQTY = ?, PTEXT = ?, LISID = ?, LISPR = ?, "
    "NETPR = ?, SCOPR = ?, IVAID = ?, NETVL = ?, IVAVL = ?, TOTVL = ?, USRMOD = ?, DTMOD = ? "
    "WHERE DOCID = ? AND POSID = ?");

// The position's values from POSST to TOTVL, in the order of both statements.
QVariantList PositionValues(const InvoicePosition& p)
{
    return {TextOrNull(p.state),      TextOrNull(p.item.trimmed()), TextOrNull(p.itemText), Num(p.qty),
            TextOrNull(p.unit.trimmed()), TextOrNull(p.note),       TextOrNull(p.list.trimmed()), Num(p.listPrice),
            Num(p.netPrice),          Num(p.discount),              TextOrNull(p.vatCode.trimmed()), Num(p.net),
            Num(p.vat),               Num(p.total)};
}

[[noreturn]] void Overtaken()
{
    DataError::ThrowChangedElsewhere(Source);
}

} // namespace

QString cInvoiceStore::Modified()
{
    return DataError::ChangedElsewhereText();
}

void cInvoiceStore::WritePositions(qint32 docid, const InvoiceDoc& doc, QList<qint32>& notes)
{
    const QString user = m_db.AuditUser();
    const QDateTime now = DbDateTime(modEnvironment::Now());
    for (const InvoicePosition& p : doc.positions) {
        if (p.flag == QLatin1String("D")) {
            // A row never stored has nothing to delete.
            if (!p.stored)
                continue;
            m_db.Exec(QStringLiteral("DELETE FROM DFAT2 WHERE DOCID = ? AND POSID = ?"), {docid, p.posid});
            if (p.refDoc > 0 && (p.refType.trimmed().isEmpty() || p.refType.trimmed() == QLatin1String("C"))
                && !notes.contains(p.refDoc))
                notes << p.refDoc;
        } else if (p.flag == QLatin1String("I")) {
            QVariantList v{docid, p.posid};
            v << PositionValues(p);
            v << (p.refPos ? QVariant(*p.refPos) : NullInt()) << TextOrNull(p.refType.trimmed()) << IdOrNull(p.refDoc)
              << user << now;
            m_db.Exec(InsertPosition, v);
        } else if (p.flag == QLatin1String("U")) {
            QVariantList v = PositionValues(p);
            v << user << now << docid << p.posid;
            if (m_db.Exec(UpdatePosition, v) == 0)
                Overtaken();
        }
    }
}

QList<qint32> cInvoiceStore::WriteRoles(qint32 docid, const InvoiceDoc& doc)
{
    QList<qint32> ids;
    for (const InvoiceRole& r : doc.roles) {
        if (r.flag == QLatin1String("D")) {
            if (r.recid > 0)
                m_db.Exec(QStringLiteral("DELETE FROM DFAT4 WHERE RECID = ?"), {r.recid});
            ids << 0;
        } else if (r.flag == QLatin1String("I")) {
            const QVariant id = m_db.ExecInsert(QStringLiteral("INSERT INTO DFAT4 (DOCID, PARID, PARCD) VALUES (?, ?, ?)"),
                                                {docid, IdOrNull(r.parid), TextOrNull(r.role.trimmed())});
            ids << id.toInt();
        } else if (r.flag == QLatin1String("U") && r.recid > 0) {
            if (m_db.Exec(QStringLiteral("UPDATE DFAT4 SET PARID = ?, PARCD = ? WHERE RECID = ?"),
                          {IdOrNull(r.parid), TextOrNull(r.role.trimmed()), r.recid})
                == 0)
                Overtaken();
            ids << r.recid;
        } else {
            ids << r.recid;
        }
    }
    return ids;
}

// A delivery note whose billed rows were deleted is delivered again, only when
// it was closed and no stored invoice row bills it any more.
void cInvoiceStore::ReopenNotes(const QList<qint32>& notes)
{
    for (qint32 note : notes)
        m_db.Exec(QStringLiteral("UPDATE DDEL1 SET DOCST = 'CN' WHERE DOCID = ? AND DOCST = 'CL' AND NOT EXISTS "
                                 "(SELECT 1 FROM DFAT2 WHERE RFDOC = ? AND (RFTYP = 'C' OR RFTYP IS NULL OR RFTYP = ''))"),
                  {note, note});
}

cInvoiceStore::Saved cInvoiceStore::SaveNew(const InvoiceDoc& doc)
{
    const InvoiceHeader& h = doc.header;
    if (!h.docDate.isValid())
        DataError::Throw(DataError::InvalidArgument, Source, QStringLiteral("Manca la data del documento"));
    if (InvoiceData::KindCode(0) != h.docType && InvoiceData::KindCode(1) != h.docType
        && InvoiceData::KindCode(2) != h.docType)
        DataError::Throw(DataError::InvalidArgument, Source,
                         QStringLiteral("Tipo di fattura sconosciuto: %1").arg(h.docType));
    const InvoiceTotals t = InvoiceData::Totals(doc.positions);
    // A flow that makes the invoice may give it the waiting state and its year.
    const QString state = h.state == QLatin1String("WT") ? h.state : QStringLiteral("OP");
    const int year = h.year > 0 ? h.year : h.docDate.year();
    Saved out;
    RetryingUnit::Run(m_db, [&] {
        out = Saved();
        const QVariant id = m_db.ExecInsert(
            InsertHeader,
            {h.docType, state, h.fType, h.cType, year, IdOrNull(h.partner), TextOrNull(h.text),
             DateOrNull(h.docDate), DateOrNull(h.invoiceDate), DateOrNull(h.requestedDate), TextOrNull(h.reference),
             TextOrNull(h.refType.trimmed()), IdOrNull(h.refDoc), Num(t.net), Num(t.vat), Num(t.total),
             m_db.AuditUser(), DbDateTime(modEnvironment::Now())});
        const qint32 docid = id.toInt();
        if (docid <= 0)
            DataError::Throw(DataError::RowNotFound, Source, QStringLiteral("La fattura non ha ricevuto il suo id"));
        // No term chosen: nothing stored for it.
        m_db.Exec(QStringLiteral("INSERT INTO DFAT3 (DOCID, PAYID, BNKID) VALUES (?, ?, ?)"),
                  {docid, h.payment ? QVariant(*h.payment) : NullInt(), h.bank ? QVariant(*h.bank) : NullInt()});
        QList<qint32> notes;
        WritePositions(docid, doc, notes);
        out.roleIds = WriteRoles(docid, doc);
        ReopenNotes(notes);
        out.docid = docid;
        out.state = state;
    });
    return out;
}

cInvoiceStore::Saved cInvoiceStore::Update(qint32 docid, const InvoiceDoc& doc)
{
    const InvoiceHeader& h = doc.header;
    const InvoiceTotals t = InvoiceData::Totals(doc.positions);
    const bool opens = h.state == QLatin1String("WT") && InvoiceData::ReadyToOpen(doc);
    Saved out;
    RetryingUnit::Run(m_db, [&] {
        out = Saved();
        if (m_db.Exec(UpdateHeader, {TextOrNull(h.text), IdOrNull(h.partner), DateOrNull(h.docDate),
                                     DateOrNull(h.invoiceDate), TextOrNull(h.reference), Num(t.net), Num(t.vat),
                                     Num(t.total), m_db.AuditUser(), DbDateTime(modEnvironment::Now()), docid})
            == 0)
            Overtaken();
        // The state changes only by the waiting rule; a posting made meanwhile stays.
        out.state = h.state;
        if (opens && m_db.Exec(QStringLiteral("UPDATE DFAT1 SET DOCST = 'OP' WHERE DOCID = ? AND DOCST = 'WT'"), {docid}) > 0)
            out.state = QStringLiteral("OP");
        // A term not chosen is 0 once the invoice was saved again.
        const QVariantList terms{h.payment.value_or(0), h.bank.value_or(0), docid};
        if (m_db.Exec(QStringLiteral("UPDATE DFAT3 SET PAYID = ?, BNKID = ? WHERE DOCID = ?"), terms) == 0)
            m_db.Exec(QStringLiteral("INSERT INTO DFAT3 (PAYID, BNKID, DOCID) VALUES (?, ?, ?)"), terms);
        QList<qint32> notes;
        WritePositions(docid, doc, notes);
        out.roleIds = WriteRoles(docid, doc);
        ReopenNotes(notes);
        out.docid = docid;
    });
    return out;
}

void cInvoiceStore::Apply(InvoiceDoc& doc, const Saved& saved)
{
    for (qsizetype i = doc.positions.size() - 1; i >= 0; --i) {
        InvoicePosition& p = doc.positions[i];
        if (p.flag == QLatin1String("D")) {
            doc.positions.removeAt(i);
            continue;
        }
        p.flag.clear();
        p.stored = true;
    }
    for (qsizetype i = doc.roles.size() - 1; i >= 0; --i) {
        const qint32 id = i < saved.roleIds.size() ? saved.roleIds[i] : 0;
        if (doc.roles[i].flag == QLatin1String("D") || id <= 0) {
            doc.roles.removeAt(i);
            continue;
        }
        doc.roles[i].flag.clear();
        doc.roles[i].recid = id;
    }
    doc.header.state = saved.state;
    const InvoiceTotals t = InvoiceData::Totals(doc.positions);
    doc.header.net = t.net;
    doc.header.vat = t.vat;
    doc.header.total = t.total;
}

InvoiceDoc cInvoiceStore::Load(qint32 docid)
{
    InvoiceDoc doc;
    InvoiceHeader& h = doc.header;
    bool found = false;
    auto text = [](const QVariant& v) { return modDBMain::NullToStr(v).trimmed(); };
    auto integer = [](const QVariant& v) { return HasValue(v) ? qint32(v.toLongLong()) : 0; };
    auto cur = [](const QVariant& v) { return HasValue(v) ? v.value<Currency>() : Currency(); };
    m_db.ReadForward(
        QStringLiteral("SELECT DOCTP, FTYPE, CTYPE, DOCST, DOCNR, DOCYE, BPSID, ORDDT, CONDT, REQDT, ORDNR, HTEXT, "
                       "RFTYP, RFDOC, NETVL, IVAVL, TOTVL FROM DFAT1 WHERE DOCID = ?"),
        {docid}, [](const std::vector<ReadColumn>&) {},
        [&](std::vector<QVariant>& v) {
            found = true;
            h.docType = text(v[0]);
            h.fType = text(v[1]);
            h.cType = text(v[2]);
            h.state = text(v[3]);
            h.number = integer(v[4]);
            h.year = integer(v[5]);
            h.partner = integer(v[6]);
            h.docDate = HasValue(v[7]) ? v[7].toDate() : QDate();
            h.invoiceDate = HasValue(v[8]) ? v[8].toDate() : QDate();
            h.requestedDate = HasValue(v[9]) ? v[9].toDate() : QDate();
            h.reference = modDBMain::NullToStr(v[10]);
            h.text = modDBMain::NullToStr(v[11]);
            h.refType = text(v[12]);
            h.refDoc = integer(v[13]);
            h.net = cur(v[14]);
            h.vat = cur(v[15]);
            h.total = cur(v[16]);
        });
    if (!found)
        DataError::Throw(DataError::RowNotFound, Source, QStringLiteral("La fattura %1 non esiste").arg(docid));
    bool terms = false;
    m_db.ReadForward(QStringLiteral("SELECT PAYID, BNKID FROM DFAT3 WHERE DOCID = ?"), {docid},
                     [](const std::vector<ReadColumn>&) {}, [&](std::vector<QVariant>& v) {
                         terms = true;
                         if (HasValue(v[0]))
                             h.payment = integer(v[0]);
                         if (HasValue(v[1]))
                             h.bank = integer(v[1]);
                     });
    if (!terms)
        DataError::Throw(DataError::RowNotFound, Source,
                         QStringLiteral("Mancano le condizioni di pagamento della fattura %1").arg(docid));
    m_db.ReadForward(
        QStringLiteral("SELECT POSID, POSST, MATID, MATXT, ORQTY, UMQTY, PTEXT, LISID, LISPR, NETPR, SCOPR, IVAID, "
                       "NETVL, IVAVL, TOTVL, POSRF, RFTYP, RFDOC FROM DFAT2 WHERE DOCID = ? ORDER BY POSID"),
        {docid}, [](const std::vector<ReadColumn>&) {},
        [&](std::vector<QVariant>& v) {
            InvoicePosition p;
            p.stored = true;
            p.posid = integer(v[0]);
            p.state = text(v[1]);
            p.item = text(v[2]);
            p.itemText = modDBMain::NullToStr(v[3]);
            p.qty = HasValue(v[4]) ? v[4].value<Quantity>() : Quantity();
            p.unit = text(v[5]);
            p.note = modDBMain::NullToStr(v[6]);
            p.list = text(v[7]);
            p.listPrice = cur(v[8]);
            p.netPrice = cur(v[9]);
            p.discount = HasValue(v[10]) ? v[10].value<Rate>() : Rate();
            p.vatCode = text(v[11]);
            p.net = cur(v[12]);
            p.vat = cur(v[13]);
            p.total = cur(v[14]);
            if (HasValue(v[15]))
                p.refPos = integer(v[15]);
            p.refType = text(v[16]);
            p.refDoc = integer(v[17]);
            if (p.posid > doc.counter)
                doc.counter = p.posid;
            doc.positions.push_back(std::move(p));
        });
    m_db.ReadForward(QStringLiteral("SELECT RECID, PARID, PARCD FROM DFAT4 WHERE DOCID = ? ORDER BY RECID"), {docid},
                     [](const std::vector<ReadColumn>&) {}, [&](std::vector<QVariant>& v) {
                         InvoiceRole r;
                         r.recid = integer(v[0]);
                         r.parid = integer(v[1]);
                         r.role = text(v[2]);
                         doc.roles.push_back(std::move(r));
                     });
    return doc;
}
