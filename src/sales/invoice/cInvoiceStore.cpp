#include "cInvoiceStore.h"

#include "DataError.h"
#include "InChunks.h"
#include "RecordsetLoader.h"
#include "RetryingUnit.h"
#include "Variant.h"
#include "cSalesUnit.h"
#include "clsDB.h"
#include "modDBMain.h"
#include "modEnvironment.h"

#include <QHash>
#include <QSet>

#include <algorithm>

// The locked header as the save found it: its terms row (the values as
// read) and the first rows the save asked for.
struct cInvoiceStore::Stored
{
    InvoiceHeader header;
    bool terms = false;
    QVariant payment, bank;
    QList<InvoicePosition> asked;
};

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

const QString HeaderColumns = QStringLiteral(
    "DOCTP, FTYPE, CTYPE, DOCST, DOCNR, DOCYE, BPSID, ORDDT, CONDT, REQDT, ORDNR, HTEXT, RFTYP, RFDOC, NETVL, IVAVL, "
    "TOTVL, CHGNR");
const QString PositionColumns = QStringLiteral(
    "POSID, POSST, MATID, MATXT, ORQTY, UMQTY, PTEXT, LISID, LISPR, NETPR, SCOPR, IVAID, NETVL, IVAVL, TOTVL, POSRF, "
    "RFTYP, RFDOC, CHGNR");

const QString InsertHeader = QStringLiteral(
    "INSERT INTO DFAT1 (DOCTP, DOCST, FTYPE, CTYPE, DOCYE, DOCNR, BPSID, HTEXT, ORDDT, CONDT, REQDT, ORDNR, "
    "RFTYP, RFDOC, NETVL, IVAVL, TOTVL, USRADD, DTADD) VALUES (?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
// Every write of the store raises the row's stamp itself (on SQLite the
// triggers raise it only for the statements that leave it alone). The
// header's state changes only by the waiting rule, decided by the first value.
const QString UpdateHeader = QStringLiteral(
    "UPDATE DFAT1 SET DOCST = CASE WHEN ? = 1 THEN 'OP' ELSE DOCST END, HTEXT = ?, BPSID = ?, ORDDT = ?, CONDT = ?, "
    "ORDNR = ?, NETVL = ?, IVAVL = ?, TOTVL = ?, USRMOD = ?, DTMOD = ?, CHGNR = CHGNR + 1 WHERE DOCID = ?");
const QString UpdateTerms = QStringLiteral("UPDATE DFAT3 SET PAYID = ?, BNKID = ?, CHGNR = CHGNR + 1 WHERE DOCID = ?");
// The same writes only over the stamp the save read.
const QString Stamped = QStringLiteral(" AND CHGNR = ?");
const QString InsertPosition = QStringLiteral(
    "INSERT INTO DFAT2 (DOCID, POSID, POSST, MATID, MATXT, ORQTY, UMQTY, PTEXT, LISID, LISPR, NETPR, SCOPR, IVAID, "
    "NETVL, IVAVL, TOTVL, POSRF, RFTYP, RFDOC, USRADD, DTADD) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
const QString UpdatePosition = QStringLiteral(
    "UPDATE DFAT2 SET POSST = ?, MATID = ?, MATXT = ?, ORQTY = ?, UMQTY = ?, PTEXT = ?, LISID = ?, LISPR = ?, "
    "NETPR = ?, SCOPR = ?, IVAID = ?, NETVL = ?, IVAVL = ?, TOTVL = ?, USRMOD = ?, DTMOD = ?, CHGNR = CHGNR + 1 "
    "WHERE DOCID = ? AND POSID = ? AND CHGNR = ?");

// The position's values from POSST to TOTVL, in the order of both statements.
QVariantList PositionValues(const InvoicePosition& p)
{
    return {TextOrNull(p.state),      TextOrNull(p.item.trimmed()), TextOrNull(p.itemText), Num(p.qty),
            TextOrNull(p.unit.trimmed()), TextOrNull(p.note),       TextOrNull(p.list.trimmed()), Num(p.listPrice),
            Num(p.netPrice),          Num(p.discount),              TextOrNull(p.vatCode.trimmed()), Num(p.net),
            Num(p.vat),               Num(p.total)};
}

// The rows a save rewrites that are read with its header.
constexpr qsizetype FewRows = 20;

[[noreturn]] void Overtaken()
{
    DataError::ThrowChangedElsewhere(Source);
}

void NoColumns(const std::vector<ReadColumn>&) {}

// The conversions of every read of the invoice: Load's and the save's checks.
QString Text(const QVariant& v) { return modDBMain::NullToStr(v).trimmed(); }
qint32 Integer(const QVariant& v) { return HasValue(v) ? qint32(v.toLongLong()) : 0; }
Currency Cur(const QVariant& v) { return HasValue(v) ? v.value<Currency>() : Currency(); }
QDate Day(const QVariant& v) { return HasValue(v) ? v.toDate() : QDate(); }

// The columns of HeaderColumns.
void HeaderFrom(const std::vector<QVariant>& v, InvoiceHeader& h)
{
    h.docType = Text(v[0]);
    h.fType = Text(v[1]);
    h.cType = Text(v[2]);
    h.state = Text(v[3]);
    h.number = Integer(v[4]);
    h.year = Integer(v[5]);
    h.partner = Integer(v[6]);
    h.docDate = Day(v[7]);
    h.invoiceDate = Day(v[8]);
    h.requestedDate = Day(v[9]);
    h.reference = modDBMain::NullToStr(v[10]);
    h.text = modDBMain::NullToStr(v[11]);
    h.refType = Text(v[12]);
    h.refDoc = Integer(v[13]);
    h.net = Cur(v[14]);
    h.vat = Cur(v[15]);
    h.total = Cur(v[16]);
    h.stamp = Integer(v[17]);
}

// The columns of PositionColumns.
InvoicePosition PositionFrom(const std::vector<QVariant>& v)
{
    InvoicePosition p;
    p.stored = true;
    p.posid = Integer(v[0]);
    p.state = Text(v[1]);
    p.item = Text(v[2]);
    p.itemText = modDBMain::NullToStr(v[3]);
    p.qty = HasValue(v[4]) ? v[4].value<Quantity>() : Quantity();
    p.unit = Text(v[5]);
    p.note = modDBMain::NullToStr(v[6]);
    p.list = Text(v[7]);
    p.listPrice = Cur(v[8]);
    p.netPrice = Cur(v[9]);
    p.discount = HasValue(v[10]) ? v[10].value<Rate>() : Rate();
    p.vatCode = Text(v[11]);
    p.net = Cur(v[12]);
    p.vat = Cur(v[13]);
    p.total = Cur(v[14]);
    if (HasValue(v[15]))
        p.refPos = Integer(v[15]);
    p.refType = Text(v[16]);
    p.refDoc = Integer(v[17]);
    p.stamp = Integer(v[18]);
    return p;
}

// Codes and states are read trimmed; a model may hold them as typed.
bool SameCode(const QString& a, const QString& b) { return a.trimmed() == b.trimmed(); }

// Every column of the header a window loads, the sums apart.
bool SameHeader(const InvoiceHeader& a, const InvoiceHeader& b)
{
    return SameCode(a.docType, b.docType) && SameCode(a.fType, b.fType) && SameCode(a.cType, b.cType)
           && SameCode(a.state, b.state) && a.number == b.number && a.year == b.year && a.partner == b.partner
           && a.docDate == b.docDate && a.invoiceDate == b.invoiceDate && a.requestedDate == b.requestedDate
           && a.reference == b.reference && a.text == b.text && SameCode(a.refType, b.refType) && a.refDoc == b.refDoc;
}

bool SameTotals(const InvoiceTotals& a, const InvoiceTotals& b)
{
    return a.net == b.net && a.vat == b.vat && a.total == b.total;
}

bool SameSums(const InvoiceHeader& a, const InvoiceHeader& b)
{
    return SameTotals({a.net, a.vat, a.total}, {b.net, b.vat, b.total});
}

// No term chosen and a term 0 mean the same.
bool SameTerms(const InvoiceHeader& a, const InvoiceHeader& b)
{
    return a.payment.value_or(0) == b.payment.value_or(0) && a.bank.value_or(0) == b.bank.value_or(0);
}

bool SamePosition(const InvoicePosition& a, const InvoicePosition& b)
{
    return a.posid == b.posid && SameCode(a.state, b.state) && SameCode(a.item, b.item) && a.itemText == b.itemText
           && a.qty == b.qty && SameCode(a.unit, b.unit) && a.note == b.note && SameCode(a.list, b.list)
           && a.listPrice == b.listPrice && a.netPrice == b.netPrice && a.discount == b.discount
           && SameCode(a.vatCode, b.vatCode) && a.net == b.net && a.vat == b.vat && a.total == b.total
           && a.refPos == b.refPos && SameCode(a.refType, b.refType) && a.refDoc == b.refDoc;
}

bool SameRole(const InvoiceRole& a, const InvoiceRole& b)
{
    return a.recid == b.recid && a.parid == b.parid && SameCode(a.role, b.role);
}

// The values of UpdateHeader before the key.
QVariantList HeaderValues(clsDB& db, const InvoiceHeader& h, bool open, const InvoiceTotals& t)
{
    return {open ? 1 : 0,        TextOrNull(h.text),      IdOrNull(h.partner), DateOrNull(h.docDate),
            DateOrNull(h.invoiceDate), TextOrNull(h.reference), Num(t.net),    Num(t.vat),
            Num(t.total),        db.AuditUser(),          DbDateTime(modEnvironment::Now())};
}

// A row's flag is one letter or none; read on every row of a long invoice
// at each save, without a string comparison.
bool Is(const QString& flag, char16_t letter)
{
    return flag.size() == 1 && flag.front() == letter;
}

bool Rewritten(const InvoicePosition& p)
{
    return Is(p.flag, u'U') || (Is(p.flag, u'D') && p.stored);
}

} // namespace

QString cInvoiceStore::Modified()
{
    return DataError::ChangedElsewhereText();
}

// One round trip, the header first: the header locked with its terms and
// (rows given) those rows. Nothing here reads every row of a long invoice.
cInvoiceStore::Stored cInvoiceStore::LockHeader(qint32 docid, const QList<qint32>& rows)
{
    static const QString head = [] {
        QStringList c = HeaderColumns.split(QStringLiteral(", "));
        for (QString& n : c)
            n.prepend(QStringLiteral("h."));
        return c.join(QStringLiteral(", ")) + QStringLiteral(", t.DOCID, t.PAYID, t.BNKID, t.CHGNR");
    }();
    static const QString rowColumns = [] {
        QStringList c = PositionColumns.split(QStringLiteral(", "));
        for (QString& n : c)
            n.prepend(QStringLiteral("p."));
        return c.join(QStringLiteral(", "));
    }();
    constexpr int Terms = 18, First = Terms + 4;
    QString sql = QStringLiteral("SELECT ") + head;
    QVariantList params;
    if (!rows.isEmpty()) {
        sql += QStringLiteral(", ") + rowColumns;
        sql += QStringLiteral(" FROM DFAT1 h LEFT JOIN DFAT3 t ON t.DOCID = h.DOCID LEFT JOIN DFAT2 p ON p.DOCID = h.DOCID "
                              "AND p.POSID IN (%1)")
                   .arg(InChunks::Marks(rows.size()));
        for (qint32 id : rows)
            params << id;
    } else {
        sql += QStringLiteral(" FROM DFAT1 h LEFT JOIN DFAT3 t ON t.DOCID = h.DOCID");
    }
    sql += QStringLiteral(" WHERE h.DOCID = ?") + SalesUnit::LockingRead(m_db);
    params << docid;
    Stored s;
    bool found = false;
    m_db.ReadForward(sql, params, NoColumns, [&](std::vector<QVariant>& v) {
        if (!found) {
            found = true;
            HeaderFrom(v, s.header);
            s.terms = HasValue(v[Terms]);
            s.payment = v[Terms + 1];
            s.bank = v[Terms + 2];
            s.header.termsStamp = Integer(v[Terms + 3]);
        }
        if (!rows.isEmpty() && HasValue(v[First])) {
            const std::vector<QVariant> row(v.begin() + First, v.end());
            s.asked.push_back(PositionFrom(row));
        }
    });
    if (!found)
        Overtaken();
    return s;
}

// Read on its own once the header is locked: a subquery of the locking read
// is evaluated before that read waits for the lock, so it would give the
// number as it was before the save holding the header committed.
qint32 cInvoiceStore::LastRow(qint32 docid)
{
    qint32 last = 0;
    m_db.ReadForward(QStringLiteral("SELECT MAX(POSID) FROM DFAT2 WHERE DOCID = ?"), {docid}, NoColumns,
                     [&](std::vector<QVariant>& r) { last = Integer(r[0]); });
    return last;
}

void cInvoiceStore::CheckTerms(const Stored& stored, const InvoiceHeader& loaded)
{
    InvoiceHeader terms;
    terms.payment = Integer(stored.payment);
    terms.bank = Integer(stored.bank);
    if (!stored.terms || !SameTerms(terms, loaded))
        Overtaken();
}

QList<InvoicePosition> cInvoiceStore::ReadPositions(qint32 docid, const QList<qint32>& posids)
{
    QList<InvoicePosition> rows;
    for (qsizetype at = 0; at < posids.size(); at += InChunks::Size) {
        const QList<qint32> part = posids.mid(at, InChunks::Size);
        QVariantList params{docid};
        for (qint32 id : part)
            params << id;
        m_db.ReadForward(QStringLiteral("SELECT ") + PositionColumns
                             + QStringLiteral(" FROM DFAT2 WHERE DOCID = ? AND POSID IN (%1)").arg(InChunks::Marks(part.size())),
                         params, NoColumns, [&](std::vector<QVariant>& v) { rows.push_back(PositionFrom(v)); });
    }
    return rows;
}

QList<InvoiceRole> cInvoiceStore::ReadRoles(qint32 docid)
{
    QList<InvoiceRole> roles;
    m_db.ReadForward(QStringLiteral("SELECT RECID, PARID, PARCD FROM DFAT4 WHERE DOCID = ? ORDER BY RECID"), {docid},
                     NoColumns, [&](std::vector<QVariant>& v) {
                         InvoiceRole r;
                         r.recid = Integer(v[0]);
                         r.parid = Integer(v[1]);
                         r.role = Text(v[2]);
                         roles.push_back(std::move(r));
                     });
    return roles;
}

bool cInvoiceStore::RolesAsLoaded(qint32 docid, const InvoiceDoc& doc, const InvoiceDoc& loaded)
{
    const QList<InvoiceRole> roles = ReadRoles(docid);
    for (const InvoiceRole& r : doc.roles) {
        if (r.recid <= 0 || (r.flag != QLatin1String("D") && r.flag != QLatin1String("U")))
            continue;
        const auto s = std::find_if(roles.begin(), roles.end(), [&](const InvoiceRole& x) { return x.recid == r.recid; });
        const auto l = std::find_if(loaded.roles.begin(), loaded.roles.end(),
                                    [&](const InvoiceRole& x) { return x.recid == r.recid; });
        if (s == roles.end() || l == loaded.roles.end() || !SameRole(*s, *l))
            Overtaken();
    }
    return roles.size() == loaded.roles.size();
}

cInvoiceStore::StoredRows cInvoiceStore::StoredSums(qint32 docid)
{
    InvoiceDoc stored;
    m_db.ReadForward(QStringLiteral("SELECT NETVL, IVAVL, IVAID FROM DFAT2 WHERE DOCID = ?"), {docid}, NoColumns,
                     [&](std::vector<QVariant>& v) {
                         InvoicePosition& p = stored.positions.emplace_back();
                         p.net = Cur(v[0]);
                         p.vat = Cur(v[1]);
                         p.vatCode = Text(v[2]);
                     });
    return {InvoiceData::Totals(stored.positions), InvoiceData::ReadyToOpen(stored)};
}

int cInvoiceStore::WritePositions(qint32 docid, const InvoiceDoc& doc, qint32 last, Saved& out, QList<qint32>& notes,
                                  const StampOf& stampOf)
{
    int raised = 0;
    const QString user = m_db.AuditUser();
    const QDateTime now = DbDateTime(modEnvironment::Now());
    // Each position's number and stamp after the save, in the input's order.
    const qsizetype n = doc.positions.size(), first = out.posids.size();
    out.posids.resize(first + n);
    out.stamps.resize(first + n);
    qint32* const ids = out.posids.data() + first;
    qint32* const stamps = out.stamps.data() + first;
    for (qsizetype i = 0; i < n; ++i) {
        const InvoicePosition& p = doc.positions[i];
        qint32 posid = p.posid;
        qint32 stamp = p.stamp;
        if (p.flag.isEmpty()) {
        } else if (Is(p.flag, u'D')) {
            stamp = -1;
            // A row never stored has nothing to delete.
            if (p.stored) {
                if (!stampOf)
                    raised += m_db.Exec(QStringLiteral("DELETE FROM DFAT2 WHERE DOCID = ? AND POSID = ?"), {docid, p.posid});
                else if (m_db.Exec(QStringLiteral("DELETE FROM DFAT2 WHERE DOCID = ? AND POSID = ?") + Stamped,
                                   {docid, p.posid, stampOf(p.posid)})
                         == 0)
                    Overtaken();
                else
                    ++raised;
                if (p.refDoc > 0 && (p.refType.trimmed().isEmpty() || p.refType.trimmed() == QLatin1String("C"))
                    && !notes.contains(p.refDoc))
                    notes << p.refDoc;
            }
        } else if (Is(p.flag, u'I')) {
            // A new row follows the stored ones (last < 0: the model's own number).
            if (last >= 0)
                posid = ++last;
            QVariantList v{docid, posid};
            v << PositionValues(p);
            v << (p.refPos ? QVariant(*p.refPos) : NullInt()) << TextOrNull(p.refType.trimmed()) << IdOrNull(p.refDoc)
              << user << now;
            m_db.Exec(InsertPosition, v);
            ++raised;
            stamp = 0;
        } else if (Is(p.flag, u'U')) {
            const qint32 was = stampOf ? stampOf(p.posid) : p.stamp;
            QVariantList v = PositionValues(p);
            v << user << now << docid << p.posid << was;
            if (m_db.Exec(UpdatePosition, v) == 0)
                Overtaken();
            stamp = was + 1;
        }
        ids[i] = posid;
        stamps[i] = stamp;
    }
    return raised;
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
        out.stamp = WritePositions(docid, doc, -1, out, notes);
        out.roleIds = WriteRoles(docid, doc);
        ReopenNotes(notes);
        out.docid = docid;
        out.state = state;
        out.totals = t;
        out.termsStamp = 0;
    });
    return out;
}

cInvoiceStore::Saved cInvoiceStore::Update(qint32 docid, const InvoiceDoc& doc, const InvoiceDoc& loaded)
{
    const InvoiceHeader& h = doc.header;
    const bool opens = h.state == QLatin1String("WT") && InvoiceData::ReadyToOpen(doc);
    // The stored rows this save rewrites or deletes, each against its loaded image.
    QList<qint32> touched;
    bool touchesRoles = false, inserts = false;
    for (const InvoicePosition& p : doc.positions) {
        if (p.flag.isEmpty())
            continue;
        if (Rewritten(p))
            touched << p.posid;
        inserts = inserts || Is(p.flag, u'I');
    }
    for (const InvoiceRole& r : doc.roles)
        touchesRoles = touchesRoles || (r.recid > 0 && (r.flag == QLatin1String("D") || r.flag == QLatin1String("U")));
    // The image's rows by number: the loaded invoice keeps them in order.
    const QList<InvoicePosition>& rows = loaded.positions;
    bool ordered = true;
    qint32 loadedLast = 0;
    for (const InvoicePosition& p : rows) {
        ordered = ordered && p.posid > loadedLast;
        loadedLast = std::max(loadedLast, p.posid);
    }
    QHash<qint32, const InvoicePosition*> unordered;
    if (!ordered)
        for (const InvoicePosition& p : rows)
            unordered.insert(p.posid, &p);
    auto image = [&](qint32 posid) -> const InvoicePosition* {
        if (!ordered)
            return unordered.value(posid, nullptr);
        const auto it = std::lower_bound(rows.cbegin(), rows.cend(), posid,
                                         [](const InvoicePosition& p, qint32 id) { return p.posid < id; });
        return it != rows.cend() && it->posid == posid ? &*it : nullptr;
    };
    const InvoiceTotals loadedRows = InvoiceData::Totals(rows);
    const bool loadedAddsUp = loadedRows.net == loaded.header.net && loadedRows.vat == loaded.header.vat
                              && loadedRows.total == loaded.header.total;
    // The sums once saved over the invoice as loaded: the loaded ones less the
    // rows rewritten or deleted plus the rows written.
    bool imaged = true;
    InvoiceTotals overLoaded{loaded.header.net, loaded.header.vat, loaded.header.net + loaded.header.vat};
    for (qint32 posid : touched) {
        const InvoicePosition* was = image(posid);
        imaged = imaged && was;
        if (was)
            InvoiceData::Count(overLoaded, *was, -1);
    }
    for (const InvoicePosition& p : doc.positions)
        if (!p.flag.isEmpty() && (Is(p.flag, u'U') || Is(p.flag, u'I')))
            InvoiceData::Count(overLoaded, p);
    const bool stamped = loaded.header.stamp >= 0 && loaded.header.termsStamp >= 0 && loadedAddsUp && imaged;

    Saved out;
    RetryingUnit::Run(m_db, [&] {
        out = Saved();
        QList<qint32> notes;
        // The header first, then its rows: two saves of one invoice queue here.
        // Written over the loaded stamp, it was not written since it was read:
        // the save then checks the terms and each row it rewrites or deletes by
        // its stamp in the write itself, and reads nothing but what it numbers.
        if (stamped) {
            const bool open = opens && loaded.header.state == QLatin1String("WT");
            QVariantList v = HeaderValues(m_db, h, open, overLoaded);
            v << docid << loaded.header.stamp;
            if (m_db.Exec(UpdateHeader + Stamped, v) > 0) {
                if (m_db.Exec(UpdateTerms + Stamped,
                              {h.payment.value_or(0), h.bank.value_or(0), docid, loaded.header.termsStamp})
                    == 0)
                    Overtaken();
                const qint32 last = inserts ? LastRow(docid) : loadedLast;
                const bool sameRoles = !touchesRoles || RolesAsLoaded(docid, doc, loaded);
                const int raised =
                    WritePositions(docid, doc, last, out, notes, [&](qint32 posid) { return image(posid)->stamp; });
                out.roleIds = WriteRoles(docid, doc);
                ReopenNotes(notes);
                out.state = open ? QStringLiteral("OP") : h.state;
                out.stamp = loaded.header.stamp + 1 + raised;
                out.termsStamp = loaded.header.termsStamp + 1;
                out.totals = overLoaded;
                out.docid = docid;
                // Rows numbered meanwhile by a writer that raised no stamp
                // (a table without its triggers) stay: the sums from the
                // stored rows, and the invoice shown again.
                out.others = (inserts && last != loadedLast) || !sameRoles;
                if (inserts && last != loadedLast) {
                    out.totals = StoredSums(docid).totals;
                    m_db.Exec(QStringLiteral("UPDATE DFAT1 SET NETVL = ?, IVAVL = ?, TOTVL = ?, CHGNR = CHGNR + 1 "
                                             "WHERE DOCID = ?"),
                              {Num(out.totals.net), Num(out.totals.vat), Num(out.totals.total), docid});
                    ++out.stamp;
                }
                return;
            }
        }

        // Written over since it was read (or read without its stamps): the
        // header locked and compared, and the rows rewritten read and compared.
        // A few rows ride on the header's read; many are read on their own,
        // not each beside a copy of the header.
        const bool few = touched.size() <= FewRows;
        const Stored head = LockHeader(docid, few ? touched : QList<qint32>());
        const qint32 lastRow = inserts ? LastRow(docid) : 0;
        if (!SameHeader(head.header, loaded.header))
            Overtaken();
        CheckTerms(head, loaded.header);
        const QList<InvoicePosition> before = few ? head.asked : ReadPositions(docid, touched);
        if (before.size() != touched.size())
            Overtaken();
        QHash<qint32, qint32> stamps;
        for (const InvoicePosition& s : before) {
            const InvoicePosition* was = image(s.posid);
            if (!was || !SamePosition(s, *was))
                Overtaken();
            stamps.insert(s.posid, s.stamp);
        }
        const bool sameRoles = !touchesRoles || RolesAsLoaded(docid, doc, loaded);
        // A term not chosen is 0 once the invoice was saved again; terms stored
        // so already are left alone.
        const qint32 payment = h.payment.value_or(0), bank = h.bank.value_or(0);
        out.termsStamp = head.header.termsStamp;
        if (!HasValue(head.payment) || !HasValue(head.bank) || Integer(head.payment) != payment
            || Integer(head.bank) != bank) {
            m_db.Exec(UpdateTerms, {payment, bank, docid});
            ++out.termsStamp;
        }
        // The rows compared are written over the stamps read with them.
        const int raised =
            WritePositions(docid, doc, lastRow, out, notes, [&](qint32 posid) { return stamps.value(posid); });
        out.roleIds = WriteRoles(docid, doc);
        ReopenNotes(notes);

        // The header's sums and the waiting rule from the stored rows: the
        // header's stamp moved, and the header's own sums may not be its
        // rows' (another program's statement writes a row and no header).
        // What another writer stored meanwhile and this save keeps shows in
        // those sums, in the highest number when this save numbers rows, in
        // the roles when it rewrites one. A change elsewhere that shows in
        // none of them (a row's text) stays unseen here: the posting's check
        // compares the whole invoice, and a save that rewrites that row
        // compares it.
        const StoredRows rows = StoredSums(docid);
        const InvoiceTotals& t = rows.totals;
        out.others = !SameSums(head.header, loaded.header) || !SameTotals(t, overLoaded)
                     || (inserts && lastRow != loadedLast) || !sameRoles;
        const bool open = h.state == QLatin1String("WT") && head.header.state == QLatin1String("WT") && rows.ready;
        out.state = open ? QStringLiteral("OP") : h.state;
        QVariantList v = HeaderValues(m_db, h, open, t);
        v << docid;
        m_db.Exec(UpdateHeader, v);
        out.stamp = head.header.stamp + 1 + raised;
        out.totals = t;
        out.docid = docid;
    });
    return out;
}

void cInvoiceStore::CheckUnchanged(qint32 docid, const InvoiceDoc& loaded)
{
    const Stored head = LockHeader(docid, {});
    if (!SameHeader(head.header, loaded.header) || !SameSums(head.header, loaded.header))
        Overtaken();
    CheckTerms(head, loaded.header);
    QHash<qint32, const InvoicePosition*> image;
    for (const InvoicePosition& p : loaded.positions)
        image.insert(p.posid, &p);
    qsizetype rows = 0;
    m_db.ReadForward(QStringLiteral("SELECT ") + PositionColumns + QStringLiteral(" FROM DFAT2 WHERE DOCID = ?"), {docid},
                     NoColumns, [&](std::vector<QVariant>& v) {
                         const InvoicePosition s = PositionFrom(v);
                         const auto it = image.constFind(s.posid);
                         if (it == image.constEnd() || !SamePosition(s, **it))
                             Overtaken();
                         ++rows;
                     });
    if (rows != loaded.positions.size())
        Overtaken();
    const QList<InvoiceRole> roles = ReadRoles(docid);
    if (roles.size() != loaded.roles.size())
        Overtaken();
    for (const InvoiceRole& r : roles)
        if (std::none_of(loaded.roles.begin(), loaded.roles.end(), [&](const InvoiceRole& l) { return SameRole(r, l); }))
            Overtaken();
}

void cInvoiceStore::Apply(InvoiceDoc& doc, const Saved& saved)
{
    qint32 counter = doc.counter;
    for (qsizetype i = doc.positions.size() - 1; i >= 0; --i) {
        // A stored row the save left alone keeps its number and stamp.
        if (const InvoicePosition& r = doc.positions.at(i); r.flag.isEmpty() && r.stored) {
            counter = std::max(counter, r.posid);
            continue;
        }
        InvoicePosition& p = doc.positions[i];
        if (Is(p.flag, u'D')) {
            doc.positions.removeAt(i);
            continue;
        }
        if (i < saved.posids.size())
            p.posid = saved.posids[i];
        if (i < saved.stamps.size())
            p.stamp = saved.stamps[i];
        counter = std::max(counter, p.posid);
        p.flag.clear();
        p.stored = true;
    }
    doc.counter = counter;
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
    doc.header.stamp = saved.stamp;
    doc.header.termsStamp = saved.termsStamp;
    doc.header.net = saved.totals.net;
    doc.header.vat = saved.totals.vat;
    doc.header.total = saved.totals.total;
}

void cInvoiceStore::Keep(InvoiceDoc& loaded, const InvoiceDoc& doc, const Saved& saved)
{
    InvoiceHeader& h = loaded.header;
    const InvoiceHeader& now = doc.header;
    h.text = now.text;
    h.partner = now.partner;
    h.docDate = now.docDate;
    h.invoiceDate = now.invoiceDate;
    h.reference = now.reference;
    h.payment = now.payment.value_or(0);
    h.bank = now.bank.value_or(0);
    h.state = saved.state;
    h.stamp = saved.stamp;
    h.termsStamp = saved.termsStamp;
    h.net = saved.totals.net;
    h.vat = saved.totals.vat;
    h.total = saved.totals.total;
    QList<InvoicePosition>& rows = loaded.positions;
    auto at = [&rows](qint32 posid) {
        return std::lower_bound(rows.begin(), rows.end(), posid,
                                [](const InvoicePosition& p, qint32 id) { return p.posid < id; });
    };
    const auto byNumber = [](const InvoicePosition& a, const InvoicePosition& b) { return a.posid < b.posid; };
    if (!std::is_sorted(rows.cbegin(), rows.cend(), byNumber))
        std::sort(rows.begin(), rows.end(), byNumber);
    for (qsizetype i = 0; i < doc.positions.size(); ++i) {
        const InvoicePosition& p = doc.positions[i];
        if (p.flag.isEmpty()) {
            loaded.counter = std::max(loaded.counter, p.posid);
            continue;
        }
        const qint32 posid = i < saved.posids.size() ? saved.posids[i] : p.posid;
        if (Is(p.flag, u'D')) {
            if (p.stored)
                if (const auto it = at(posid); it != rows.end() && it->posid == posid)
                    rows.erase(it);
        } else if (Is(p.flag, u'U') || Is(p.flag, u'I')) {
            InvoicePosition kept = p;
            kept.flag.clear();
            kept.stored = true;
            kept.posid = posid;
            kept.stamp = i < saved.stamps.size() ? saved.stamps[i] : -1;
            const auto it = at(posid);
            if (it != rows.end() && it->posid == posid)
                *it = std::move(kept);
            else
                rows.insert(it, std::move(kept));
        }
        loaded.counter = std::max(loaded.counter, posid);
    }
    loaded.roles.clear();
    for (qsizetype i = 0; i < doc.roles.size(); ++i) {
        const qint32 id = i < saved.roleIds.size() ? saved.roleIds[i] : 0;
        if (doc.roles[i].flag == QLatin1String("D") || id <= 0)
            continue;
        InvoiceRole r = doc.roles[i];
        r.flag.clear();
        r.recid = id;
        loaded.roles << r;
    }
}

InvoiceDoc cInvoiceStore::Load(qint32 docid)
{
    InvoiceDoc doc;
    InvoiceHeader& h = doc.header;
    bool found = false;
    m_db.ReadForward(QStringLiteral("SELECT ") + HeaderColumns + QStringLiteral(" FROM DFAT1 WHERE DOCID = ?"), {docid},
                     NoColumns, [&](std::vector<QVariant>& v) {
                         found = true;
                         HeaderFrom(v, h);
                     });
    if (!found)
        DataError::Throw(DataError::RowNotFound, Source, QStringLiteral("La fattura %1 non esiste").arg(docid));
    bool terms = false;
    m_db.ReadForward(QStringLiteral("SELECT PAYID, BNKID, CHGNR FROM DFAT3 WHERE DOCID = ?"), {docid}, NoColumns,
                     [&](std::vector<QVariant>& v) {
                         terms = true;
                         h.termsStamp = Integer(v[2]);
                         if (HasValue(v[0]))
                             h.payment = Integer(v[0]);
                         if (HasValue(v[1]))
                             h.bank = Integer(v[1]);
                     });
    if (!terms)
        DataError::Throw(DataError::RowNotFound, Source,
                         QStringLiteral("Mancano le condizioni di pagamento della fattura %1").arg(docid));
    m_db.ReadForward(QStringLiteral("SELECT ") + PositionColumns
                         + QStringLiteral(" FROM DFAT2 WHERE DOCID = ? ORDER BY POSID"),
                     {docid}, NoColumns, [&](std::vector<QVariant>& v) {
                         InvoicePosition p = PositionFrom(v);
                         doc.counter = std::max(doc.counter, p.posid);
                         doc.positions.push_back(std::move(p));
                     });
    doc.roles = ReadRoles(docid);
    return doc;
}
