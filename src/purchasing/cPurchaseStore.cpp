/*
 * Numbers, saves and loads purchase documents across DODA1 to DODA4. SaveNew draws the number,
 * adds the header to obtain its DOCID and hands the rest to WriteRows; Update checks the lock
 * first and then writes through the same two helpers. The document type decides the path: an
 * incoming note ("DTA") carries no amounts, fewer position columns and no state derived from
 * received quantities. Both saves run in a RetryingUnit lambda that may be run again, so each
 * resets its result at the top.
 */
#include "cPurchaseStore.h"

#include "DataError.h"
#include "RetryingUnit.h"
#include "Variant.h"
#include "cDocRowWriter.h"
#include "cPositionSet.h"
#include "clsDB.h"
#include "modDBMain.h"

#include <limits>

namespace {

const QString Source = QStringLiteral("cPurchaseStore");

const QString SelectHeader = QStringLiteral("SELECT * FROM DODA1 WHERE DOCID = ?");

// The position set's fields and the DODA2 columns they are saved to; an
// incoming note writes the first seven only (no prices, no delivery data).
const cDocRowWriter::Column PositionColumns[] = {
    {"POSID", "POSID"},  {"PSTAT", "POSST"},  {"MATID", "MATID"},  {"MTEXT", "MATXT"},  {"QTY", "ORQTY"},
    {"UMQTY", "UMQTY"},  {"ETEXT", "PTEXT"},  {"LISID", "LISID"},  {"PRZLST", "LISPR"}, {"PRZNET", "NETPR"},
    {"VALSCO", "SCOPR"}, {"VALNET", "NETVL"}, {"GRIVA", "IVAID"},  {"VALIVA", "IVAVL"}, {"VALTOT", "TOTVL"},
    {"QTYDEL", "QTYDL"}, {"DTCON", "DTDEL"},  {"CTEXT", "CTEXT"}};
// Counts from the start of PositionColumns, POSID to PTEXT, so LISID is the first column an
// incoming note leaves out. A column inserted or moved among those seven changes what such a note
// saves.
constexpr size_t IncomingColumns = 7;

// An absent value becomes a Null that still carries its type, here Int, rather than an untyped
// QVariant.
QVariant NullInt(const std::optional<qint32>& v) { return v ? QVariant(*v) : QVariant(QMetaType(QMetaType::Int)); }
QVariant NullDate(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate)); }
QVariant NullMoney() { return QVariant(QMetaType(QMetaType::Double)); }

// Null counts as quantity 0, so a position without a received quantity compares like one with 0
// received.
Quantity QuantityOf(const QVariant& v) { return HasValue(v) ? v.value<Quantity>() : Quantity(); }

// Orders, requests and subcontracting: the received quantity sets the state.
// A row already invoiced ("CL") stays closed, so no invoice takes it twice.
void ApplyStateRule(Recordset& pos, Recordset& row)
{
    const QString stored = modDBMain::NullToStr(pos.Value(QStringLiteral("PSTAT"))).trimmed();
    if (stored == QLatin1String("CL"))
        return;
    const Quantity d = QuantityOf(pos.Value(QStringLiteral("QTYDEL")));
    const Quantity q = QuantityOf(pos.Value(QStringLiteral("QTY")));
    // With 10 ordered, 10 or 12 received gives "CN" and 4 gives "CP"; with 0 received POSST is not
    // touched here.
    if (d >= q)
        row.SetValue(QStringLiteral("POSST"), QStringLiteral("CN"));
    else if (d > Quantity())
        row.SetValue(QStringLiteral("POSST"), QStringLiteral("CP"));
}

} // namespace

QString cPurchaseStore::TypeCode(qint32 kind)
{
    // The index is the kind, and KindOf searches through this same table, so a new type has to
    // extend the array and both bounds of 4.
    static const char* const codes[] = {"ODA", "RDA", "ACT", "DTA"};
    return kind >= 0 && kind < 4 ? QLatin1String(codes[kind]) : QString();
}

qint32 cPurchaseStore::KindOf(const QString& typeCode)
{
    for (qint32 k = 0; k < 4; ++k)
        if (typeCode.trimmed() == TypeCode(k))
            return k;
    return -1;
}

QString cPurchaseStore::Series(const QString& typeCode)
{
    // The comparison is exact, so the code has to arrive trimmed, as SaveNew passes it. "ACT"
    // falls through to "ODA" and shares its numbers: after order 57 an "ACT" document of the same
    // year gets 58.
    if (typeCode == u"DTA" || typeCode == u"RDA")
        return typeCode;
    return QStringLiteral("ODA");
}

QString cPurchaseStore::LockClass(const QString& typeCode)
{
    return typeCode.trimmed() == u"DTA" ? QStringLiteral("A") : QStringLiteral("B");
}

qint32 cPurchaseStore::NextNumber(clsDB& db, int year, const QString& typeCode)
{
    const long long next = RetryingUnit::NextNumber(db, QStringLiteral("DODA1"), QStringLiteral("DOCNR"),
                                                    QStringLiteral("DOCYE = ? AND SERIE = ? AND DOCNR > 0"),
                                                    {year, Series(typeCode)});
    // The helper counts in long long while DOCNR is handled as qint32; beyond 2147483647 the cast
    // below would change the number, so it throws first.
    if (next <= 0 || next > std::numeric_limits<qint32>::max())
        DataError::Throw(DataError::Overflow, Source, QStringLiteral("Numerazione dei documenti d'acquisto esaurita"));
    return qint32(next);
}

void cPurchaseStore::WriteHeader(Recordset& row, const PurchHeader& h, bool incoming, const PurchInput& in)
{
    row.SetValue(QStringLiteral("HTEXT"), h.text);
    // A partner of 0 or less is stored as Null, not as an id.
    row.SetValue(QStringLiteral("BPSID"), h.partner > 0 ? QVariant(h.partner) : QVariant(QMetaType(QMetaType::Int)));
    row.SetValue(QStringLiteral("ORDDT"), NullDate(h.orderDate));
    row.SetValue(QStringLiteral("CONDT"), NullDate(h.deliveryDate));
    row.SetValue(QStringLiteral("ORDNR"), h.supplierRef);
    // For an incoming note the amounts are left as the row has them; SaveNew sets them to Null
    // itself after this call.
    if (incoming)
        return;
    // The header's amounts are the positions' totals, never typed text.
    cPositionSet::Totals t;
    if (in.positions)
        t = in.positions->ComputeTotals();
    row.SetValue(QStringLiteral("NETVL"), QVariant::fromValue(t.net));
    row.SetValue(QStringLiteral("IVAVL"), QVariant::fromValue(t.vat));
    row.SetValue(QStringLiteral("TOTVL"), QVariant::fromValue(t.total));
}

void cPurchaseStore::WriteRows(qint32 docid, const PurchInput& in, bool stored)
{
    QList<cDocRowWriter::Term> terms;
    if (in.terms.payment)
        terms.append({QStringLiteral("PAYID"), *in.terms.payment});
    if (in.terms.bank)
        terms.append({QStringLiteral("BNKID"), *in.terms.bank});
    cDocRowWriter::WriteTerms(m_db, QStringLiteral("DODA3"), docid, terms, stored);
    // A null position set leaves DODA2 alone instead of emptying it.
    if (in.positions) {
        const bool incoming = in.header.docType.trimmed() == u"DTA";
        std::span<const cDocRowWriter::Column> columns(PositionColumns);
        if (incoming)
            columns = columns.first(IncomingColumns);
        cDocRowWriter::WritePositions(m_db, QStringLiteral("DODA2"), docid, in.positions->Rs(), columns, stored,
                                      [&](Recordset& pos, Recordset& row) {
                                          if (!incoming)
                                              ApplyStateRule(pos, row);
                                          if (OnPositionWritten)
                                              OnPositionWritten(pos.Value(QStringLiteral("POSID")).toInt());
                                      });
    }
    QList<cDocRowWriter::Partner> roles;
    // Only roles flagged "I" are passed on; the other rows of the grid play no part in the save.
    for (const PurchRole& r : in.roles)
        if (r.flag.trimmed() == QLatin1String("I"))
            roles.append({r.flag, r.parid, r.parcd});
    cDocRowWriter::WritePartners(m_db, QStringLiteral("DODA4"), docid, roles);
}

cPurchaseStore::Number cPurchaseStore::SaveNew(const PurchInput& in)
{
    const QString type = in.header.docType.trimmed();
    if (KindOf(type) < 0)
        DataError::Throw(DataError::InvalidArgument, Source, QStringLiteral("Tipo di documento d'acquisto sconosciuto: '%1'").arg(type));
    // The year of this date selects the number range and fills DOCYE, so no number can be drawn
    // without it.
    if (!in.header.orderDate.isValid())
        DataError::Throw(DataError::InvalidArgument, Source,
                         QStringLiteral("Manca la data del documento: il documento non si può numerare"));
    const int year = in.header.orderDate.year();
    const bool incoming = type == u"DTA";
    Number n;
    RetryingUnit::Run(m_db, [&] {
        n = Number();
        // The number first: the unit's first write holds the series.
        const qint32 number = NextNumber(m_db, year, type);
        // Ids below 1 are refused further down, so 0 matches no document and this opens an empty
        // recordset just for AddNew.
        RecordsetPtr head = m_db.GetRS(SelectHeader, {0}, 2);
        head->AddNew();
        head->SetValue(QStringLiteral("DOCTP"), type);
        head->SetValue(QStringLiteral("DOCST"), QStringLiteral("OP"));
        head->SetValue(QStringLiteral("DOCYE"), year);
        head->SetValue(QStringLiteral("DOCNR"), number);
        head->SetValue(QStringLiteral("SERIE"), Series(type));
        WriteHeader(*head, in.header, incoming, in);
        if (incoming)
            for (const char* c : {"NETVL", "IVAVL", "TOTVL"})
                head->SetValue(QLatin1String(c), NullMoney());
        // The reference is written only here; Update leaves RFTYP and RFDOC as stored.
        head->SetValue(QStringLiteral("RFTYP"), in.header.refType.trimmed().isEmpty()
                                                    ? QVariant(QMetaType(QMetaType::QString))
                                                    : QVariant(in.header.refType.trimmed()));
        head->SetValue(QStringLiteral("RFDOC"), NullInt(in.header.refDoc));
        head->Update();
        // The id is read after the header row is written, because terms, positions and partners
        // all need it as their key.
        const qint32 docid = head->Value(QStringLiteral("DOCID")).toInt();
        if (docid <= 0)
            DataError::Throw(DataError::RowNotFound, Source, QStringLiteral("Il documento non ha ricevuto il suo id"));
        WriteRows(docid, in, false);
        n = {docid, year, number};
    });
    return n;
}

cPurchaseStore::Outcome cPurchaseStore::Update(qint32 docid, const PurchInput& in, const LockOwner& owner, bool checkLock)
{
    Outcome out;
    RetryingUnit::Run(m_db, [&] {
        out = Outcome();
        RecordsetPtr head = m_db.GetRS(SelectHeader, {docid}, 2);
        if (head->Eof())
            DataError::Throw(DataError::RowNotFound, Source, QStringLiteral("Il documento %1 non esiste più").arg(docid));
        const QString type = modDBMain::NullToStr(head->Value(QStringLiteral("DOCTP"))).trimmed();
        if (checkLock) {
            // Checked inside the unit, before the first write: returning from the lambda ends it
            // with nothing changed and out telling whether the lock is gone or held by another.
            const cDocLock::Hold hold =
                cDocLock(m_db, owner.login, owner.computer).CheckHeld(LockClass(type), docid, &out.holder);
            if (hold != cDocLock::Hold::Mine) {
                out.lock = hold == cDocLock::Hold::Gone ? Lock::Gone : Lock::HeldByOther;
                return;
            }
        }
        // WriteRows picks its columns by docType, which callers need to fill for the first save
        // only, so a copy carries the type read from the database.
        PurchInput stored = in;
        stored.header.docType = type;
        WriteHeader(*head, in.header, type == u"DTA", in);
        head->Update();
        // The rows go first: the totals below are summed from what DODA2 then holds and replace
        // the amounts WriteHeader took from the window.
        WriteRows(docid, stored, true);
        // The window's totals are its own rows'; another program may have
        // written a row it does not show as stored.
        if (type != u"DTA")
            cDocRowWriter::WriteStoredTotals(m_db, QStringLiteral("DODA1"), QStringLiteral("DODA2"), docid);
    });
    return out;
}

cPurchaseStore::Loaded cPurchaseStore::Load(qint32 docid)
{
    Loaded l;
    l.header = m_db.GetRS(SelectHeader, {docid}, 1);
    // Only the header is required; a document without positions, partners or terms gives empty
    // recordsets for them.
    if (l.header->Eof())
        DataError::Throw(DataError::RowNotFound, Source, QStringLiteral("Il documento %1 non esiste").arg(docid));
    l.positions = m_db.GetRS(QStringLiteral("SELECT * FROM DODA2 WHERE DOCID = ? ORDER BY POSID"), {docid}, 1);
    l.partners = m_db.GetRS(QStringLiteral("SELECT * FROM DODA4 WHERE DOCID = ? ORDER BY RECID"), {docid}, 1);
    l.terms = m_db.GetRS(QStringLiteral("SELECT * FROM DODA3 WHERE DOCID = ?"), {docid}, 1);
    return l;
}
