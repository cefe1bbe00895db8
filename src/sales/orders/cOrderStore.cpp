/*
 * Loads and saves one sales document across its header, terms, positions and partner tables.
 * SaveNew and Update share the private Write methods and differ in the stored flag, the numbering
 * and the lock check. Each save is one RetryingUnit body that may run more than once, so it resets
 * its result first and reports failure by throwing. Load returns four recordsets, and
 * FillPositions copies the positions into the window's set through the same column table that the
 * save uses.
 */
#include "cOrderStore.h"

#include "DataError.h"
#include "RetryingUnit.h"
#include "cCalendar.h"
#include "cDocNumbering.h"
#include "cDocRowWriter.h"
#include "cPositionSet.h"
#include "clsDB.h"
#include "Variant.h"
#include "modDBMain.h"


namespace {

const QString Source = QStringLiteral("cOrderStore");

// A box's id or tag: NULL when empty, the number otherwise; anything else
// fails the save.
QVariant Id(const QString& text, const char* what)
{
    // " 12 " gives 12 and an empty box gives a NULL typed as integer. "12a" throws, so a mistyped
    // id is never stored as 0.
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QVariant(QMetaType(QMetaType::Int));
    bool ok = false;
    const int v = t.toInt(&ok);
    if (!ok)
        DataError::Throw(DataError::TypeMismatch, Source,
                         QStringLiteral("Il valore '%1' di %2 non è un numero").arg(text, QLatin1String(what)));
    return v;
}

// A "dd/mm/yyyy" box: NULL when empty.
QVariant Date(const QString& text)
{
    // The NULL carries the date type, as Id's carries the integer type.
    if (text.trimmed().isEmpty())
        return QVariant(QMetaType(QMetaType::QDate));
    return cCalendar::ReadDate(text.trimmed());
}

QVariant Money(Currency c) { return QVariant::fromValue(c); }

const QString SelectHeader = QStringLiteral("SELECT * FROM DODV1 WHERE DOCID = ?");
const QString SelectTerms = QStringLiteral("SELECT * FROM DODV3 WHERE DOCID = ?");
const QString SelectPositions = QStringLiteral("SELECT * FROM DODV2 WHERE DOCID = ? ORDER BY POSID");
const QString SelectPartners = QStringLiteral("SELECT * FROM DODV4 WHERE DOCID = ? ORDER BY RECID");

// The position set's fields and the DODV2 columns they are saved to.
const cDocRowWriter::Column PositionColumns[] = {{"POSID", "POSID"},   {"PSTAT", "POSST"},   {"MATID", "MATID"},   {"MTEXT", "MATXT"},
                       {"QTY", "ORQTY"},     {"UMQTY", "UMQTY"},   {"LISID", "LISID"},   {"PRZLST", "LISPR"},
                       {"PRZNET", "NETPR"},  {"VALSCO", "SCOPR"},  {"VALNET", "NETVL"},  {"GRIVA", "IVAID"},
                       {"VALIVA", "IVAVL"},  {"VALTOT", "TOTVL"},  {"ETEXT", "PTEXT"},   {"CTEXT", "CTEXT"},
                       {"QTYDEL", "QTYDL"},  {"DTCON", "DTDEL"}};

} // namespace

// Sets fields only; the caller makes the row current before and calls Update after. Type, year and
// number are left out because they are fixed by the first save.
void cOrderStore::WriteHeader(Recordset& row, const OrderHeader& h)
{
    row.SetValue(QStringLiteral("DOCST"), h.state);
    row.SetValue(QStringLiteral("HTEXT"), h.text);
    row.SetValue(QStringLiteral("BPSID"), Id(h.customer, "BPSID"));
    row.SetValue(QStringLiteral("ORDDT"), Date(h.orderDate));
    row.SetValue(QStringLiteral("CONDT"), Date(h.deliveryDate));
    row.SetValue(QStringLiteral("REQDT"), Date(h.requestedDate));
    row.SetValue(QStringLiteral("ORDNR"), h.customerOrder);
    row.SetValue(QStringLiteral("NETVL"), Money(h.net));
    row.SetValue(QStringLiteral("IVAVL"), Money(h.vat));
    row.SetValue(QStringLiteral("TOTVL"), Money(h.total));
    row.SetValue(QStringLiteral("PRIID"), h.priority);
    row.SetValue(QStringLiteral("ORDGO"), h.final ? 1 : 0);
}

void cOrderStore::WriteTerms(qint32 docid, const OrderTerms& t, bool stored)
{
    // The pointers refer into t, so the table is valid only during this call.
    const struct
    {
        const char* column;
        const QString* tag;
    } terms[] = {{"DELID", &t.carrier}, {"PAYID", &t.payment}, {"BNKID", &t.bank},
                 {"TYDID", &t.reason},  {"TRAID", &t.transport}};
    QList<cDocRowWriter::Term> chosen;
    for (const auto& term : terms) {
        // For a stored document the tag "0" counts as not chosen, like an empty one. On the first
        // save "0" is written as the number 0, as there is no earlier value to keep.
        const QString tag = term.tag->trimmed();
        // A term not chosen is not written: a saved document keeps its stored one.
        if (tag.isEmpty() || (stored && tag == QLatin1String("0")))
            continue;
        chosen.append({QLatin1String(term.column), Id(tag, term.column)});
    }
    cDocRowWriter::WriteTerms(m_db, QStringLiteral("DODV3"), docid, chosen, stored);
}

void cOrderStore::WritePositions(qint32 docid, cPositionSet& set, bool stored)
{
    cDocRowWriter::WritePositions(m_db, QStringLiteral("DODV2"), docid, set.Rs(), PositionColumns, stored);
}

void cOrderStore::WritePartners(qint32 docid, const QList<OrderPartner>& partners)
{
    QList<cDocRowWriter::Partner> rows;
    // Only rows flagged "I" go to the writer; a row with another flag is passed over, so partners
    // already stored are not written again.
    for (const OrderPartner& p : partners)
        if (p.flag.trimmed() == QLatin1String("I"))
            rows.append({p.flag, Id(p.id, "PARID"), p.role});
    cDocRowWriter::WritePartners(m_db, QStringLiteral("DODV4"), docid, rows);
}

cOrderStore::Number cOrderStore::SaveNew(const OrderInput& in)
{
    // Checked before the unit starts, so a missing date does not take a number.
    if (in.header.orderDate.trimmed().isEmpty())
        DataError::Throw(DataError::InvalidArgument, Source,
                         QStringLiteral("Manca la data dell'ordine: il documento non si può numerare"));
    // The order date decides the series: "15/03/2024" takes its number from 2024, whatever the
    // current year is.
    const int year = cCalendar::ReadDate(in.header.orderDate.trimmed()).year();
    Number n;
    RetryingUnit::Run(m_db, [&] {
        // A repeated attempt takes a new number, so nothing of the previous one may remain.
        n = Number();
        // The number first: the unit's first write holds the series.
        const qint32 number = cDocNumbering::Next(m_db, year, cDocNumbering::kSales);
        // No document has id 0, since ids below 1 are refused below; the query serves to open an
        // empty, writable header for AddNew.
        RecordsetPtr head = m_db.GetRS(SelectHeader, {0}, 2);
        head->AddNew();
        head->SetValue(QStringLiteral("DOCTP"), in.header.docType);
        head->SetValue(QStringLiteral("DOCYE"), year);
        head->SetValue(QStringLiteral("DOCNR"), number);
        WriteHeader(*head, in.header);
        head->Update();
        // The id is known only after the header's Update. The terms, positions and partners are
        // keyed by it, so they have to follow.
        const qint32 docid = head->Value(QStringLiteral("DOCID")).toInt();
        if (docid <= 0)
            DataError::Throw(DataError::RowNotFound, Source, QStringLiteral("Il documento non ha ricevuto il suo id"));
        WriteTerms(docid, in.terms, false);
        if (in.positions)
            WritePositions(docid, *in.positions, false);
        WritePartners(docid, in.partners);
        // Filled last, so the result is complete only when all rows have been written.
        n = {docid, year, number};
    });
    return n;
}

cOrderStore::Outcome cOrderStore::Update(qint32 docid, const OrderInput& in, const LockOwner& owner)
{
    Outcome out;
    RetryingUnit::Run(m_db, [&] {
        // Clears the lock result and the holder that an earlier attempt may have left.
        out = Outcome();
        // The check sits inside the unit with the writes, so the lock is tested again on each
        // retry. When it is not ours, the early return ends the unit before any write, and the
        // caller learns the reason from out.lock.
        const cDocLock::Hold hold =
            cDocLock(m_db, owner.login, owner.computer).CheckHeld(QStringLiteral("O"), docid, &out.holder);
        if (hold != cDocLock::Hold::Mine) {
            out.lock = hold == cDocLock::Hold::Gone ? Lock::Gone : Lock::HeldByOther;
            return;
        }
        RecordsetPtr head = m_db.GetRS(SelectHeader, {docid}, 2);
        if (head->Eof())
            DataError::Throw(DataError::RowNotFound, Source, QStringLiteral("Il documento %1 non esiste più").arg(docid));
        // The amounts written here come from the window. WriteStoredTotals replaces them at the
        // end, and it has to run after WritePositions to count the rows just saved.
        WriteHeader(*head, in.header);
        head->Update();
        WriteTerms(docid, in.terms, true);
        if (in.positions)
            WritePositions(docid, *in.positions, true);
        WritePartners(docid, in.partners);
        // The window's totals are its own rows'; another program may have
        // written a row it does not show as stored.
        cDocRowWriter::WriteStoredTotals(m_db, QStringLiteral("DODV1"), QStringLiteral("DODV2"), docid);
    });
    return out;
}

cOrderStore::Loaded cOrderStore::Load(qint32 docid)
{
    Loaded l;
    l.header = m_db.GetRS(SelectHeader, {docid}, 1);
    // Only the header is required. Positions, partners and terms may come back empty.
    if (l.header->Eof())
        DataError::Throw(DataError::RowNotFound, Source, QStringLiteral("Il documento %1 non esiste").arg(docid));
    l.positions = m_db.GetRS(SelectPositions, {docid}, 1);
    l.partners = m_db.GetRS(SelectPartners, {docid}, 1);
    l.terms = m_db.GetRS(SelectTerms, {docid}, 1);
    return l;
}

void cOrderStore::FillPositions(Recordset& rows, cPositionSet& set, const QDate& planned)
{
    // The indexes are looked up once, so the row loop does not search fields by name. from is the
    // place in the database row and to the place in the set, both in the order of PositionColumns.
    Recordset& pos = set.Rs();
    int from[std::size(PositionColumns)];
    int to[std::size(PositionColumns)];
    for (size_t i = 0; i < std::size(PositionColumns); ++i) {
        from[i] = rows.FieldIndex(QLatin1String(PositionColumns[i].column));
        to[i] = pos.FieldIndex(QLatin1String(PositionColumns[i].field));
    }
    const int posState = pos.FieldIndex(QStringLiteral("PSTAT"));
    const int delivered = pos.FieldIndex(QStringLiteral("QTYDEL"));
    const int date = pos.FieldIndex(QStringLiteral("DTCON"));
    const int ctext = pos.FieldIndex(QStringLiteral("CTEXT"));
    for (rows.MoveFirst(); !rows.Eof(); rows.MoveNext()) {
        // from[0] is POSID and from[1], used below, is POSST. Both rely on the first two entries
        // of PositionColumns, so new columns belong after them.
        set.NoteLoaded(rows.Value(from[0]).toInt());
        // The row flag stays empty: a row as loaded.
        pos.AddNew();
        // PSTAT is left out here because it is stored trimmed, with NULL turned into an empty
        // text.
        for (size_t i = 0; i < std::size(PositionColumns); ++i)
            if (to[i] != posState)
                pos.SetValue(to[i], rows.Value(from[i]));
        pos.SetValue(posState, modDBMain::NullToStr(rows.Value(from[1])).trimmed());
        if (!HasValue(pos.Value(delivered)))
            pos.SetValue(delivered, QVariant::fromValue(Quantity()));
        if (!HasValue(pos.Value(ctext)))
            pos.SetValue(ctext, QString());
        // Without a valid planned date the field stays empty.
        if (!HasValue(pos.Value(date)) && planned.isValid())
            pos.SetValue(date, planned);
        pos.Update();
    }
    // The loop leaves the set on its last added row; the reader starts from the first.
    pos.MoveFirst();
}
