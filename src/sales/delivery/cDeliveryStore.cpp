/*
 * Loads delivery notes from DDEL1 to DDEL4 and saves them without writing over what another
 * workstation stored meanwhile. A note carries an image of itself as last stored, and a save
 * compares stored values or change stamps with it, throwing where they differ. Save runs Insert or
 * Update as one retryable unit; Update tries UpdateStamped first and falls back to Guard, which
 * locks and compares. The note passed in is not altered: new numbers, keys and stamps travel back
 * in a DeliverySaved, from which the model builds its next image.
 */
#include "cDeliveryStore.h"

#include "DataError.h"
#include "InChunks.h"
#include "RetryingUnit.h"
#include "Variant.h"
#include "cDocNumbering.h"
#include "clsDB.h"
#include "modDBMain.h"
#include "modEnvironment.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace {

const QString Source = QStringLiteral("cDeliveryStore");

// A QVariant built from a type alone is Null but still tells its type, so an empty integer is
// bound as an integer and not as an untyped value.
QVariant NullInt() { return QVariant(QMetaType(QMetaType::Int)); }
QVariant NullText() { return QVariant(QMetaType(QMetaType::QString)); }
// The model's 0 for "none chosen" becomes NULL, and ReadInt turns NULL back into 0, so a value
// written this way compares equal when it is read again.
QVariant IdOrNull(qint32 v) { return v != 0 ? QVariant(v) : NullInt(); }
QVariant TextOrNull(const QString& s) { return s.isEmpty() ? NullText() : QVariant(s); }
QVariant DateOrNull(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate)); }
QVariant Qty(const Quantity& q) { return QVariant::fromValue(q); }

// A start of transport counts once its leading digits are a number other than 0.
bool StartGiven(const QString& start)
{
    // "12 Nord" has two leading digits and counts. "Via Nord 12" has none, and "00" has the value
    // 0, so neither counts. A run of digits too long for a 64-bit number converts to 0 and does
    // not count either.
    qsizetype n = 0;
    const QString t = start.trimmed();
    while (n < t.size() && t.at(n).isDigit())
        ++n;
    return n > 0 && t.left(n).toLongLong() != 0;
}

Quantity ReadQuantity(const QVariant& v)
{
    if (!HasValue(v))
        return Quantity();
    if (v.metaType() == QMetaType::fromType<Quantity>())
        return v.value<Quantity>();
    // The text is parsed first, so a decimal such as 0.1 keeps its digits; the binary double
    // serves when the text is not a quantity.
    const std::optional<Quantity> q = Quantity::Parse(v.toString());
    return q ? *q : Quantity::FromDouble(v.toDouble());
}

qint32 ReadInt(const QVariant& v) { return HasValue(v) ? qint32(modDBMain::NullToLng(v)) : 0; }

QDateTime ReadDateTime(const QVariant& v)
{
    if (!HasValue(v))
        return {};
    // A column delivered as a bare date becomes midnight of that day, so date and datetime columns
    // compare as one type.
    if (v.metaType() == QMetaType::fromType<QDate>())
        return QDateTime(v.toDate(), QTime(0, 0));
    return modDBMain::NullToDate(v);
}

// Ends the save with the changed-elsewhere error; what names the table or column whose check
// failed. Callers rely on it not returning: the lines after a failed check go on to use the row.
[[noreturn]] void Changed(const QString& what)
{
    DataError::ThrowChangedElsewhere(Source + QStringLiteral(" (") + what + QLatin1Char(')'));
}

// On MariaDB the rows read stay locked until the transaction ends, so what was compared cannot
// change before it is written. SQLite has no such clause, so another kind of database gets the
// plain read.
QString LockingRead(const clsDB& db) { return db.Kind() == DbKind::MariaDB ? QStringLiteral(" FOR UPDATE") : QString(); }

// ---- The stored rows as typed values: one reading for the loading and the check ----

QString Text(const Recordset& rs, const char* field) { return modDBMain::NullToStr(rs.Value(QLatin1String(field))); }
QVariant Field(const Recordset& rs, const char* field) { return rs.Value(QLatin1String(field)); }
qint32 Stamp(const Recordset& rs, const char* field) { return ReadInt(Field(rs, field)); }

// Loading and Guard both read through here, so a stored value yields the same typed value each
// time and Same can compare exactly. The document type and the source type are trimmed; the state
// and the free texts are kept as held, spaces included.
DeliveryHeader ReadHeader(const Recordset& h)
{
    DeliveryHeader hd;
    hd.docType = Text(h, "DOCTP").trimmed();
    hd.state = Text(h, "DOCST");
    hd.partner = ReadInt(Field(h, "BPSID"));
    hd.orderDate = ReadDateTime(Field(h, "ORDDT")).date();
    hd.deliveryDate = ReadDateTime(Field(h, "CONDT")).date();
    hd.requestedDate = ReadDateTime(Field(h, "REQDT")).date();
    hd.customerOrder = Text(h, "ORDNR");
    hd.text = Text(h, "HTEXT");
    hd.rfTyp = Text(h, "RFTYP").trimmed();
    hd.rfDoc = ReadInt(Field(h, "RFDOC"));
    hd.year = ReadInt(Field(h, "DOCYE"));
    hd.number = ReadInt(Field(h, "DOCNR"));
    return hd;
}

// The terms of a DDEL3 read; a read beside the header names their number's
// columns TDOCYE and TDOCNR.
DeliveryTerms ReadTerms(const Recordset& t, const char* year = "DOCYE", const char* number = "DOCNR")
{
    DeliveryTerms tm;
    tm.dtdel = ReadDateTime(Field(t, "DTDEL"));
    tm.carrier = ReadInt(Field(t, "DELID"));
    tm.reason = ReadInt(Field(t, "TYDID"));
    tm.transport = ReadInt(Field(t, "TRAID"));
    tm.payment = ReadInt(Field(t, "PAYID"));
    tm.bank = ReadInt(Field(t, "BNKID"));
    tm.pack = ReadInt(Field(t, "PAKID"));
    tm.packages = ReadInt(Field(t, "PAKNR"));
    tm.weight = ReadQuantity(Field(t, "PAKWE"));
    tm.start = Text(t, "STSTA");
    tm.year = ReadInt(Field(t, year));
    tm.number = ReadInt(Field(t, number));
    return tm;
}

// The columns of a DDEL2 read, found once per read.
struct PositionFields
{
    explicit PositionFields(const Recordset& p)
        : pos(p.FieldIndex(QStringLiteral("POSID"))), st(p.FieldIndex(QStringLiteral("POSST"))),
          mat(p.FieldIndex(QStringLiteral("MATID"))), txt(p.FieldIndex(QStringLiteral("MATXT"))),
          qty(p.FieldIndex(QStringLiteral("ORQTY"))), um(p.FieldIndex(QStringLiteral("UMQTY"))),
          note(p.FieldIndex(QStringLiteral("PTEXT"))), ct(p.FieldIndex(QStringLiteral("CTEXT"))),
          sn(p.FieldIndex(QStringLiteral("MATSN"))), rt(p.FieldIndex(QStringLiteral("RFTYP"))),
          rd(p.FieldIndex(QStringLiteral("RFDOC"))), pr(p.FieldIndex(QStringLiteral("POSRF"))),
          chg(p.FieldIndex(QStringLiteral("CHGNR")))
    {
    }
    int pos, st, mat, txt, qty, um, note, ct, sn, rt, rd, pr, chg;
};

// The indexes in f must come from this same recordset: the order of columns may differ in another
// SELECT. The flag stays empty, which marks the row as loaded and unchanged.
DeliveryPosition ReadPosition(const Recordset& p, const PositionFields& f)
{
    DeliveryPosition pos;
    pos.stored = true;
    pos.posid = ReadInt(p.Value(f.pos));
    pos.state = modDBMain::NullToStr(p.Value(f.st)).trimmed();
    pos.matId = modDBMain::NullToStr(p.Value(f.mat));
    pos.text = modDBMain::NullToStr(p.Value(f.txt));
    pos.qty = ReadQuantity(p.Value(f.qty));
    pos.unit = modDBMain::NullToStr(p.Value(f.um));
    pos.note = modDBMain::NullToStr(p.Value(f.note));
    pos.printText = modDBMain::NullToStr(p.Value(f.ct));
    pos.serials = modDBMain::NullToStr(p.Value(f.sn));
    pos.rfTyp = modDBMain::NullToStr(p.Value(f.rt)).trimmed();
    pos.rfDoc = ReadInt(p.Value(f.rd));
    pos.posRf = ReadInt(p.Value(f.pr));
    pos.stamp = ReadInt(p.Value(f.chg));
    return pos;
}

// A row of "SELECT RECID, PARID, PARCD FROM DDEL4".
DeliveryRole ReadRole(const QVariantList& r)
{
    DeliveryRole role;
    // The key is 64 bits wide, so it is converted here and not through ReadInt, which narrows to
    // 32 bits.
    role.recid = HasValue(r.value(0)) ? r.value(0).toLongLong() : 0;
    role.parid = ReadInt(r.value(1));
    role.parcd = modDBMain::NullToStr(r.value(2)).trimmed();
    return role;
}

// Equal as stored: every column read, texts exactly (a change of case is a change).
bool Same(const DeliveryHeader& a, const DeliveryHeader& b)
{
    return a.docType == b.docType && a.state == b.state && a.partner == b.partner && a.orderDate == b.orderDate
           && a.deliveryDate == b.deliveryDate && a.requestedDate == b.requestedDate
           && a.customerOrder == b.customerOrder && a.text == b.text && a.rfTyp == b.rfTyp && a.rfDoc == b.rfDoc
           && a.year == b.year && a.number == b.number;
}

bool Same(const DeliveryTerms& a, const DeliveryTerms& b)
{
    return a.dtdel == b.dtdel && a.carrier == b.carrier && a.reason == b.reason && a.transport == b.transport
           && a.payment == b.payment && a.bank == b.bank && a.pack == b.pack && a.packages == b.packages
           && a.weight == b.weight && a.start == b.start && a.year == b.year && a.number == b.number;
}

// The stamp is left out on purpose. A row that another writer stored again with the same values
// still counts as equal, and Update lists it in moved instead of refusing the save.
bool Same(const DeliveryPosition& a, const DeliveryPosition& b)
{
    return a.posid == b.posid && a.state == b.state && a.matId == b.matId && a.text == b.text && a.qty == b.qty
           && a.unit == b.unit && a.note == b.note && a.printText == b.printText && a.serials == b.serials
           && a.rfTyp == b.rfTyp && a.rfDoc == b.rfDoc && a.posRf == b.posRf;
}

// Compares the three columns read from DDEL4. The name and address texts of a role are for the
// window and are not part of the image.
bool Same(const DeliveryRole& a, const DeliveryRole& b)
{
    return a.recid == b.recid && a.parid == b.parid && a.parcd == b.parcd;
}

// True for the flags that write over or remove a stored row. An "I" row has no stored counterpart
// to compare, so it does not count here.
bool Touches(const QString& flag)
{
    const char16_t f = FlagOf(flag);
    return f == u'U' || f == u'D';
}

// The keys of rows, sorted.
template <class Row, class Key>
QList<Key> SortedKeys(const QList<Row>& rows, Key Row::*key)
{
    // Both sides of a comparison are sorted, so two lists with the same keys are equal in whatever
    // order their rows were read or kept.
    QList<Key> keys;
    keys.reserve(rows.size());
    for (const Row& r : rows)
        keys << r.*key;
    std::sort(keys.begin(), keys.end());
    return keys;
}

// The loaded rows by number (the image keeps them so), found by halving.
class ImageRows
{
public:
    // m_rows points at the caller's list, or at the sorted copy when that list is out of order.
    // The caller's list must therefore outlive this object and stay unchanged while it is used.
    explicit ImageRows(const QList<DeliveryPosition>& rows) : m_rows(&rows)
    {
        const auto byNumber = [](const DeliveryPosition& a, const DeliveryPosition& b) { return a.posid < b.posid; };
        if (!std::is_sorted(rows.cbegin(), rows.cend(), byNumber)) {
            m_sorted = rows;
            std::sort(m_sorted.begin(), m_sorted.end(), byNumber);
            m_rows = &m_sorted;
        }
    }
    // The pointer leads into the list itself and is null when the image has no such number.
    const DeliveryPosition* Find(qint32 posid) const
    {
        const auto it = std::lower_bound(m_rows->cbegin(), m_rows->cend(), posid,
                                         [](const DeliveryPosition& p, qint32 id) { return p.posid < id; });
        return it != m_rows->cend() && it->posid == posid ? &*it : nullptr;
    }
    qint32 Highest() const { return m_rows->isEmpty() ? 0 : m_rows->back().posid; }

private:
    const QList<DeliveryPosition>* m_rows;
    QList<DeliveryPosition> m_sorted;
};

// Every UPDATE of the store raises the row's stamp itself (on SQLite the
// triggers raise it only for the statements that leave it alone).
const QString UpdateHeader = QStringLiteral(
    "UPDATE DDEL1 SET DOCST = ?, HTEXT = ?, ORDDT = ?, CONDT = ?, REQDT = ?, ORDNR = ?, BPSID = ?, USRMOD = ?, "
    "DTMOD = ?, CHGNR = CHGNR + 1 WHERE DOCID = ?");
// The same write only over the stamp the save knows.
const QString Stamped = QStringLiteral(" AND CHGNR = ?");

QVariantList HeaderValues(const DeliveryHeader& h, const QString& user, const QDateTime& now, qint32 docid)
{
    // The order must match the placeholders of UpdateHeader. The docid stays last because
    // UpdateStamped appends its stamp after it, for the extra condition at the end of the
    // statement.
    return {h.state.trimmed(), h.text, DateOrNull(h.orderDate), DateOrNull(h.deliveryDate), DateOrNull(h.requestedDate),
            h.customerOrder, IdOrNull(h.partner), user, now, docid};
}

// The UPDATE of DDEL3 by DOCID with its values: the codes are written as
// numbers (0 for none); the other terms only when given, so that a stored
// value stays.
std::pair<QString, QVariantList> TermsUpdate(const DeliveryTerms& t, qint32 docid)
{
    // Columns and values grow side by side, so each optional column must add its value at the same
    // point. With 3 packages and no other optional term the values are carrier, reason, transport,
    // pack, 3, docid. Payment and bank are not in the statement, so their stored values stay.
    QString sql = QStringLiteral("UPDATE DDEL3 SET DELID = ?, TYDID = ?, TRAID = ?, PAKID = ?, CHGNR = CHGNR + 1");
    QVariantList values{t.carrier, t.reason, t.transport, t.pack};
    if (t.dtdel.isValid()) {
        sql += QStringLiteral(", DTDEL = ?");
        values << DbDateTime(t.dtdel);
    }
    if (t.packages != 0) {
        sql += QStringLiteral(", PAKNR = ?");
        values << t.packages;
    }
    if (!t.weight.IsZero()) {
        sql += QStringLiteral(", PAKWE = ?");
        values << Qty(t.weight);
    }
    if (StartGiven(t.start)) {
        sql += QStringLiteral(", STSTA = ?");
        values << t.start;
    }
    // Last, as the WHERE clause comes last; a caller that adds the stamp condition appends the
    // stamp after it.
    values << docid;
    return {sql + QStringLiteral(" WHERE DOCID = ?"), values};
}

// The header and the terms as stored once an update wrote note's over them.
void Written(const DeliveryHeader& header, const DeliveryTerms& terms, const cDeliveryNote& note, DeliverySaved& s)
{
    const DeliveryHeader& h = note.header;
    const DeliveryTerms& t = note.terms;
    // Starts from the stored values and lays over them just the columns that UpdateHeader and
    // TermsUpdate write. A column added to one of those statements must be added here too, or the
    // new image differs from the table and the next comparison refuses the save.
    s.header = header;
    s.header.state = h.state.trimmed();
    s.header.text = h.text;
    s.header.orderDate = h.orderDate;
    s.header.deliveryDate = h.deliveryDate;
    s.header.requestedDate = h.requestedDate;
    s.header.customerOrder = h.customerOrder;
    s.header.partner = h.partner;
    s.terms = terms;
    s.terms.carrier = t.carrier;
    s.terms.reason = t.reason;
    s.terms.transport = t.transport;
    s.terms.pack = t.pack;
    // The conditions repeat those of TermsUpdate: a term not given left its stored value in place,
    // so the image must keep that value as well. DbDateTime is applied here as it is in the
    // statement.
    if (t.dtdel.isValid())
        s.terms.dtdel = DbDateTime(t.dtdel);
    if (t.packages != 0)
        s.terms.packages = t.packages;
    if (!t.weight.IsZero())
        s.terms.weight = t.weight;
    if (StartGiven(t.start))
        s.terms.start = t.start;
}

// The rows whose numbers a save gives (Inserted), numbered above next.
void Number(const cDeliveryNote& note, qint32 next, DeliverySaved& s)
{
    for (const DeliveryPosition& p : note.positions)
        if (cDeliveryNote::Inserted(p, true)) {
            // Keeps the window's number when it lies above next, else takes the one after it. With
            // next = 5 a row numbered 6 stays 6. If another save has stored a 6 meanwhile, next is
            // 6 and the row becomes 7. The numbers follow the model's order, in which
            // WritePositions uses them up.
            next = std::max(p.posid, next + 1);
            s.added << next;
        }
}

bool WritesRoles(const cDeliveryNote& note)
{
    return std::any_of(note.roles.cbegin(), note.roles.cend(),
                       [](const DeliveryRole& r) { return !r.flag.trimmed().isEmpty(); });
}

} // namespace

const QString cDeliveryStore::ChangedElsewhere = DataError::ChangedElsewhereText();

QString cDeliveryStore::TypeCode(qint32 kind)
{
    // The place in this list is the kind's number, and KindOf reads it the other way round, so a
    // change of order would change what a number means. A kind outside 0 to 4 gives an empty code.
    static const char* const codes[] = {"CON", "COV", "CCN", "CCV", "CGR"};
    return kind >= 0 && kind < 5 ? QLatin1String(codes[kind]) : QString();
}

qint32 cDeliveryStore::KindOf(const QString& docType)
{
    // Spaces and case are ignored, so " con" gives 0. Text that matches no code, empty text
    // included, gives -1, which Insert refuses.
    for (qint32 k = 0; k < 5; ++k)
        if (docType.trimmed().compare(TypeCode(k), Qt::CaseInsensitive) == 0)
            return k;
    return -1;
}

DeliverySaved cDeliveryStore::Save(const cDeliveryNote& note, Check check)
{
    int attempts = 0;
    DeliverySaved s;
    RetryingUnit::Run(m_db, [&] {
        ++attempts;
        // A docid of 0 marks a note never stored. The whole result is assigned anew on each run,
        // so numbers and stamps from an attempt that was undone do not survive into the next.
        s = note.docid == 0 ? Insert(note) : Update(note, check);
    });
    s.attempts = attempts;
    return s;
}

// Reads the stored note and throws at the first difference that matters for this save. Whole
// compares every position and role; Touched compares the header, the terms and the rows the save
// rewrites or deletes. What was read is returned, because Update numbers new rows, sets stamps and
// builds the next image from it.
cDeliveryStore::Found cDeliveryStore::Guard(const cDeliveryNote& note, Check check)
{
    const DeliveryImage& was = note.loaded;
    if (note.docid <= 0 || !was.known)
        Changed(QStringLiteral("non letto"));
    const QString lock = LockingRead(m_db);
    Found f;
    // The header first, locked with its terms in one read: every writer of
    // the note takes it before its rows.
    const RecordsetPtr h = m_db.GetRS(
        QStringLiteral("SELECT h.DOCTP, h.DOCST, h.BPSID, h.ORDDT, h.CONDT, h.REQDT, h.ORDNR, h.HTEXT, h.RFTYP, "
                       "h.RFDOC, h.DOCYE, h.DOCNR, h.CHGNR, t.DOCID AS TDOCID, t.DTDEL, t.DELID, t.TYDID, t.TRAID, "
                       "t.PAYID, t.BNKID, t.PAKID, t.PAKNR, t.PAKWE, t.STSTA, t.DOCYE AS TDOCYE, t.DOCNR AS TDOCNR, "
                       "t.CHGNR AS TCHGNR FROM DDEL1 h LEFT JOIN DDEL3 t ON t.DOCID = h.DOCID WHERE h.DOCID = ?")
            + lock,
        {note.docid}, 1);
    if (h->Eof())
        Changed(QStringLiteral("DDEL1"));
    f.header = ReadHeader(*h);
    // Values are compared, not stamps: a header written elsewhere with the same content does not
    // stop the save.
    if (!Same(f.header, was.header))
        Changed(QStringLiteral("DDEL1"));
    // The LEFT JOIN returns the header even when the note has no DDEL3 row; a NULL in TDOCID is
    // what shows the terms are gone.
    if (!HasValue(h->Value(QStringLiteral("TDOCID"))))
        Changed(QStringLiteral("DDEL3"));
    f.terms = ReadTerms(*h, "TDOCYE", "TDOCNR");
    if (!Same(f.terms, was.terms))
        Changed(QStringLiteral("DDEL3"));
    f.stamp = Stamp(*h, "CHGNR");
    f.termsStamp = Stamp(*h, "TCHGNR");

    const ImageRows image(was.positions);
    // The stored rows of rows compared with the image: all of them, or
    // those in only (a row of only missing from the image differs).
    const auto compare = [&](Recordset& rows, QSet<qint32>* seen, const QSet<qint32>* only) {
        // Number and stamp are recorded before the filter is applied, so posids and stamps cover
        // each row read, while only the wanted ones are compared. The two lists must stay
        // parallel, since Update pairs them by index.
        const PositionFields fields(rows);
        for (rows.MoveFirst(); !rows.Eof(); rows.MoveNext()) {
            const qint32 posid = ReadInt(rows.Value(fields.pos));
            f.posids << posid;
            f.stamps << ReadInt(rows.Value(fields.chg));
            if (only && !only->contains(posid))
                continue;
            const DeliveryPosition stored = ReadPosition(rows, fields);
            const DeliveryPosition* before = image.Find(posid);
            // A row unknown to the image is one that another workstation added, and it fails here
            // just as a changed row does.
            if (!before || !Same(stored, *before))
                Changed(QStringLiteral("DDEL2"));
            if (seen)
                seen->insert(posid);
        }
    };
    QStringList touched;
    QSet<qint32> touchedIds;
    if (check == Check::Touched)
        for (const DeliveryPosition& p : note.positions)
            if (p.stored && Touches(p.flag)) {
                // The numbers are kept twice: as text for the IN list and as a set for the filter
                // of the read that takes the whole note.
                touched << QString::number(p.posid);
                touchedIds.insert(p.posid);
            }
    if (check == Check::Whole) {
        const RecordsetPtr rows =
            m_db.GetRS(QStringLiteral("SELECT * FROM DDEL2 WHERE DOCID = ? ORDER BY POSID") + lock, {note.docid}, 1);
        compare(*rows, nullptr, nullptr);
        // compare catches added and changed rows. A row deleted elsewhere never comes up in the
        // read, so just the count reveals it.
        if (f.posids.size() != was.positions.size())
            Changed(QStringLiteral("DDEL2"));
    } else if (2 * touched.size() >= was.positions.size() && !touched.isEmpty()) {
        // Most of the note: every row in one locked read, the touched ones compared.
        QSet<qint32> seen;
        // With 10 rows in the image this path begins at 5 touched ones, as 2 * 5 >= 10. Its posids
        // then already hold all the note's rows, so the separate read of numbers below is not
        // needed.
        const RecordsetPtr rows = m_db.GetRS(QStringLiteral("SELECT * FROM DDEL2 WHERE DOCID = ?") + lock, {note.docid}, 1);
        compare(*rows, &seen, &touchedIds);
        // A touched row that was deleted elsewhere is missing from seen.
        if (seen.size() != touchedIds.size())
            Changed(QStringLiteral("DDEL2"));
    } else {
        // Only the rows this save rewrites or deletes, by key.
        QSet<qint32> seen;
        InChunks::ForEach(touched, {note.docid}, [&](const QString& marks, const QVariantList& params) {
            const RecordsetPtr rows = m_db.GetRS(
                QStringLiteral("SELECT * FROM DDEL2 WHERE DOCID = ? AND POSID IN (%1)").arg(marks) + lock, params, 1);
            // No filter is needed, since the query asks for touched rows alone; seen gathers the
            // numbers over the chunks for the count that follows.
            compare(*rows, &seen, nullptr);
        });
        if (seen.size() != touched.size())
            Changed(QStringLiteral("DDEL2"));
        // Of the other rows their numbers and stamps: what a new position is
        // numbered above, what shows rows another workstation added or
        // deleted, and which rows were written since the image was read. A
        // change elsewhere that shows in none of them (a row deleted and its
        // number taken again) stays unseen here; a save that rewrites that
        // row compares it.
        f.posids.clear();
        // compare has put the touched rows in both lists. Without clearing them the read below,
        // which returns all the rows of the note, would list those twice and make f.rows too high.
        f.stamps.clear();
        m_db.ReadRows(QStringLiteral("SELECT POSID, CHGNR FROM DDEL2 WHERE DOCID = ?"), {note.docid},
                      [&f](const QVariantList& r) {
                          f.posids << ReadInt(r.value(0));
                          f.stamps << ReadInt(r.value(1));
                      });
    }
    f.rows = qint32(f.posids.size());
    for (qint32 posid : f.posids)
        f.highest = std::max(f.highest, posid);
    CheckRoles(note, check, f);
    return f;
}

// Fills f.recids with the keys of the stored roles and refuses the save where a role it depends on
// has changed.
void cDeliveryStore::CheckRoles(const cDeliveryNote& note, Check check, Found& f)
{
    const DeliveryImage& was = note.loaded;
    // The roles are few: read whole where the check asks, or where this
    // save writes one; else they are as loaded for this save.
    if (check == Check::Touched && !WritesRoles(note)) {
        // Nothing is read, so the image's own keys stand for the stored ones, and the caller's
        // comparison of keys finds no difference.
        for (const DeliveryRole& r : was.roles)
            f.recids << r.recid;
        return;
    }
    QHash<qint64, DeliveryRole> roles;
    m_db.ReadRows(QStringLiteral("SELECT RECID, PARID, PARCD FROM DDEL4 WHERE DOCID = ? ORDER BY RECID")
                      + LockingRead(m_db),
                  {note.docid}, [&](const QVariantList& r) {
                      const DeliveryRole role = ReadRole(r);
                      roles.insert(role.recid, role);
                      f.recids << role.recid;
                  });
    // False when the role is no longer stored, so a deletion elsewhere counts as a change.
    const auto sameRole = [&](const DeliveryRole& before) {
        const auto it = roles.constFind(before.recid);
        return it != roles.constEnd() && Same(*it, before);
    };
    if (check == Check::Whole) {
        // Equal counts together with each image role found unchanged mean the two sets are the
        // same; the count is what exposes a role added elsewhere.
        if (roles.size() != was.roles.size()
            || !std::all_of(was.roles.cbegin(), was.roles.cend(), sameRole))
            Changed(QStringLiteral("DDEL4"));
    } else {
        for (const DeliveryRole& r : note.roles) {
            if (r.recid <= 0 || !Touches(r.flag))
                continue;
            // The stored row is compared with the role as it was loaded, found by key. The role in
            // the note already carries the user's edits and would differ for that reason alone.
            const auto before = std::find_if(was.roles.cbegin(), was.roles.cend(),
                                             [&r](const DeliveryRole& w) { return w.recid == r.recid; });
            if (before == was.roles.cend() || !sameRole(*before))
                Changed(QStringLiteral("DDEL4"));
        }
    }
}

void cDeliveryStore::ExpectState(const cDeliveryNote& note, const QString& state)
{
    // Looks at the loaded image and reads nothing from the database, so it tells what state the
    // note was in when read, not what is stored now.
    if (!note.loaded.known || note.loaded.header.state.trimmed() != state)
        Changed(QStringLiteral("DOCST"));
}

DeliverySaved cDeliveryStore::Insert(const cDeliveryNote& note)
{
    const DeliveryHeader& h = note.header;
    // The date and the type are checked before the first write, so a note refused here takes no
    // number from the series.
    if (!h.orderDate.isValid())
        DataError::Throw(DataError::InvalidArgument, Source,
                         QStringLiteral("Manca la data del documento: il documento non si può numerare"));
    if (KindOf(h.docType) < 0)
        DataError::Throw(DataError::InvalidArgument, Source,
                         QStringLiteral("Tipo di documento di consegna sconosciuto: '%1'").arg(h.docType));
    DeliverySaved s;
    s.year = h.year > 0 ? h.year : h.orderDate.year();
    // The number first: the unit's first write holds the series.
    s.number = cDocNumbering::Next(m_db, s.year, cDocNumbering::kDelivery);
    const QDateTime now = modEnvironment::Now();
    // The state is written as 'OP' whatever the header holds, and the saved header below repeats
    // that.
    const QVariant id = m_db.ExecInsert(
        QStringLiteral("INSERT INTO DDEL1 (DOCTP, DOCST, DOCYE, DOCNR, HTEXT, BPSID, ORDDT, CONDT, REQDT, ORDNR, RFTYP, "
                       "RFDOC, USRADD, DTADD) VALUES (?, 'OP', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {h.docType.trimmed(), s.year, s.number, h.text, IdOrNull(h.partner), DateOrNull(h.orderDate),
         DateOrNull(h.deliveryDate), DateOrNull(h.requestedDate), h.customerOrder, h.rfTyp.trimmed(), h.rfDoc, m_db.AuditUser(), now});
    s.docid = HasValue(id) ? qint32(id.toLongLong()) : 0;
    if (s.docid <= 0)
        DataError::Throw(DataError::RowNotFound, Source, QStringLiteral("Il documento non ha ricevuto il suo id"));
    const DeliveryTerms& t = note.terms;
    // Codes not chosen go in as NULL here, while TermsUpdate writes them as 0. ReadInt gives 0 for
    // both, so the comparison with the image does not see a difference.
    m_db.Exec(QStringLiteral("INSERT INTO DDEL3 (DOCID, DTDEL, DELID, PAYID, BNKID, TYDID, TRAID, PAKID, PAKNR, PAKWE, "
                             "STSTA) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
              {s.docid, t.dtdel.isValid() ? QVariant(DbDateTime(t.dtdel)) : QVariant(QMetaType(QMetaType::QDateTime)),
               IdOrNull(t.carrier), IdOrNull(t.payment), IdOrNull(t.bank), IdOrNull(t.reason), IdOrNull(t.transport),
               IdOrNull(t.pack),
               IdOrNull(t.packages), t.weight.IsZero() ? QVariant(QMetaType(QMetaType::Double)) : Qty(t.weight),
               StartGiven(t.start) ? QVariant(t.start) : NullText()});
    s.statements = 2;
    // A new note has no stored rows to collide with, so the positions keep the numbers the model
    // gave them.
    for (const DeliveryPosition& p : note.positions)
        if (cDeliveryNote::Inserted(p, false))
            s.added << p.posid;
    // The empty stamp function is never called: with stored false, WritePositions reaches neither
    // its DELETE nor its UPDATE.
    WritePositions(s.docid, note, false, s.added, s.statements, {}, s.stamps);
    WriteRoles(s.docid, note, s);
    // Every row new: the stamps start at 0.
    s.stamp = s.termsStamp = 0;
    // The header and the terms as stored are what these statements wrote.
    s.header = h;
    // The trims repeat those of the INSERT. The image must hold what a later read returns, or the
    // next save would take this note as changed elsewhere.
    s.header.docType = h.docType.trimmed();
    s.header.state = QStringLiteral("OP");
    s.header.rfTyp = h.rfTyp.trimmed();
    s.header.year = s.year;
    s.header.number = s.number;
    s.terms = t;
    s.terms.dtdel = t.dtdel.isValid() ? DbDateTime(t.dtdel) : QDateTime();
    // The INSERT stored NULL for a start that does not count, so the text typed must not stay in
    // the image.
    if (!StartGiven(t.start))
        s.terms.start.clear();
    // The INSERT gives the terms no document number; the year and number of the transport document
    // come with the goods issue, in Update.
    s.terms.year = s.terms.number = 0;
    return s;
}

DeliverySaved cDeliveryStore::Update(const cDeliveryNote& note, Check check)
{
    const DeliveryImage& was = note.loaded;
    // An empty result means that path wrote nothing, so the full comparison can begin afresh in
    // the same unit. A conflict found after its first write is thrown instead.
    if (check == Check::Touched)
        if (std::optional<DeliverySaved> s = UpdateStamped(note))
            return *std::move(s);

    const DeliveryHeader& h = note.header;
    const DeliveryTerms& t = note.terms;
    DeliverySaved s;
    s.docid = note.docid;
    const Found found = Guard(note, check);
    // Rows another workstation added are kept, and the window shows them once saved.
    QList<qint32> posids = found.posids;
    // Sorted copies are used because found.posids must keep its order: the loop below pairs it
    // with found.stamps by index.
    QList<qint64> recids = found.recids;
    std::sort(posids.begin(), posids.end());
    std::sort(recids.begin(), recids.end());
    // Image rows 1, 2, 3 against stored rows 1, 2, 3, 4 set reload: the save goes through, row 4
    // is kept, and the window learns that it must read the note again.
    s.reload = posids != SortedKeys(was.positions, &DeliveryPosition::posid)
               || recids != SortedKeys(was.roles, &DeliveryRole::recid);
    // A new position is numbered above every stored one, as committed: the
    // window's number when it is free, never one another save took.
    Number(note, std::max({was.counter, found.rows, found.highest}), s);
    // The stored rows by number with their stamps: the rows written go over
    // the stamps read, and the image forgets those another writer moved.
    QHash<qint32, qint32> stored;
    stored.reserve(found.posids.size());
    {
        const ImageRows image(was.positions);
        for (qsizetype i = 0; i < found.posids.size(); ++i) {
            stored.insert(found.posids[i], found.stamps[i]);
            const DeliveryPosition* before = image.Find(found.posids[i]);
            // A stamp of 4 in the image and 6 in the table puts the row in moved. Accept then sets
            // the image's stamp to -1, and UpdateStamped declines a later save that rewrites this
            // row, so its values are compared again.
            if (before && before->stamp != found.stamps[i])
                s.moved << found.posids[i];
        }
    }
    const QDateTime now = modEnvironment::Now();
    if (m_db.Exec(UpdateHeader, HeaderValues(h, m_db.AuditUser(), now, note.docid)) == 0)
        Changed(QStringLiteral("DDEL1"));
    const auto [termsSql, termsValues] = TermsUpdate(t, note.docid);
    if (m_db.Exec(termsSql, termsValues) == 0)
        Changed(QStringLiteral("DDEL3"));
    s.statements = 2;
    // Each UPDATE raises the stamp by one, and this count follows along without another read: 7
    // becomes 8 here, and 9 if the transport document is numbered below.
    s.termsStamp = found.termsStamp + 1;
    if (note.goodsIssue.isValid()) {
        // Read after the terms were written, so a transport date entered in this same save is the
        // one found.
        QString read = QStringLiteral("SELECT DOCNR, DTDEL FROM DDEL3 WHERE DOCID = ?");
        if (m_db.Kind() == DbKind::MariaDB)
            read += QStringLiteral(" FOR UPDATE");
        const RecordsetPtr terms = m_db.GetRS(read, {note.docid}, 1);
        ++s.statements;
        if (terms->Eof())
            Changed(QStringLiteral("DDEL3"));
        // A note numbered once keeps its number and date.
        if (!HasValue(terms->Value(0))) {
            QDateTime dtdel = ReadDateTime(terms->Value(1));
            if (!dtdel.isValid())
                dtdel = DbDateTime(now);
            // The date decides the year, and the year decides the series the number comes from.
            // Both go back in the result because the model learns them from there.
            s.dtdel = dtdel;
            s.transportYear = dtdel.date().year();
            s.transportNumber = cDocNumbering::Next(m_db, s.transportYear, cDocNumbering::kTransport);
            m_db.Exec(QStringLiteral("UPDATE DDEL3 SET DTDEL = ?, DOCYE = ?, DOCNR = ?, CHGNR = CHGNR + 1 "
                                     "WHERE DOCID = ?"),
                      {dtdel, s.transportYear, s.transportNumber, note.docid});
            s.statements += 2;
            ++s.termsStamp;
        }
    }
    // The stamps read under the guard are the ones written over. A number not among them gives -1,
    // which matches no row, so the statement changes nothing and the save is refused.
    WritePositions(note.docid, note, true, s.added, s.statements,
                   [&stored](qint32 posid) { return stored.value(posid, -1); }, s.stamps);
    WriteRoles(note.docid, note, s);
    // The header and the terms as stored: the locked rows the guard read,
    // with what the statements above wrote over them.
    Written(found.header, found.terms, note, s);
    // These come after Written, which knows nothing of the numbering and has filled in the terms
    // as they stood before it.
    if (s.transportNumber > 0) {
        s.terms.dtdel = s.dtdel;
        s.terms.year = s.transportYear;
        s.terms.number = s.transportNumber;
    }
    // An image without the rows another workstation stored is not written
    // over by its stamps: the next save compares again, until the window
    // shows the stored note.
    s.stamp = s.reload ? -1 : found.stamp + 1;
    // A delivered note made from a sales order brings the order up to date.
    if (s.header.state.trimmed() == QLatin1String("CN") && s.header.rfTyp == QLatin1String("O")) {
        // UpdateOrderPos takes the state by reference and lowers it to "CP" when the order is not
        // fully delivered, hence the variable.
        QString state = QStringLiteral("CN");
        UpdateOrderPos(s.header.rfDoc, state);
    }
    return s;
}

// Saves without first comparing values: the statements on header, terms and stored positions carry
// the stamp from the image, and one that matches no row shows that somebody else wrote it. It
// declines when a needed stamp is unknown, when the header has moved, or at a goods issue, where
// the stored transport number must be read first.
std::optional<DeliverySaved> cDeliveryStore::UpdateStamped(const cDeliveryNote& note)
{
    const DeliveryImage& was = note.loaded;
    // Over the stamps only where each row the save rewrites or deletes has one.
    if (note.docid <= 0 || !was.known || was.stamp < 0 || was.termsStamp < 0 || note.goodsIssue.isValid())
        return std::nullopt;
    const ImageRows image(was.positions);
    bool inserts = false;
    QList<qsizetype> flagged; // the rows the save writes, by index
    for (qsizetype i = 0; i < note.positions.size(); ++i) {
        const DeliveryPosition& p = note.positions[i];
        const char16_t flag = FlagOf(p.flag);
        if (flag == 0)
            continue;
        // A stamp of -1 comes from a row found in moved or from a state action. Such a row needs
        // its values compared, which this path does not do.
        if (p.stored && (flag == u'U' || flag == u'D'))
            if (const DeliveryPosition* before = image.Find(p.posid); !before || before->stamp < 0)
                return std::nullopt;
        inserts = inserts || cDeliveryNote::Inserted(p, true);
        // Indexes and not copies, because the new stamps are returned by the model's index.
        flagged << i;
    }
    const QDateTime now = modEnvironment::Now();
    QVariantList head = HeaderValues(note.header, m_db.AuditUser(), now, note.docid);
    // Fills the last placeholder, the one Stamped adds after the docid.
    head << was.stamp;
    // The header first, as every writer of the note takes it: written over
    // the loaded stamp, nobody saved the note since it was read.
    if (m_db.Exec(UpdateHeader + Stamped, head) == 0)
        return std::nullopt;
    DeliverySaved s;
    s.docid = note.docid;
    auto [termsSql, termsValues] = TermsUpdate(note.terms, note.docid);
    termsValues << was.termsStamp;
    // The header is already written at this point, so returning empty would let Update write it a
    // second time. The conflict is thrown instead.
    if (m_db.Exec(termsSql + Stamped, termsValues) == 0)
        Changed(QStringLiteral("DDEL3"));
    s.statements = 2;
    // The rows are the image's; what a new position is numbered above is read
    // all the same, so that a row stored by another writer's own statement
    // is neither taken again nor hidden.
    qint32 rows = qint32(was.positions.size()), highest = image.Highest();
    if (inserts)
        m_db.ReadRows(QStringLiteral("SELECT COUNT(*), MAX(POSID) FROM DDEL2 WHERE DOCID = ?"), {note.docid},
                      [&](const QVariantList& r) {
                          // MAX over no rows is NULL, which ReadInt turns into 0, so a note
                          // without positions starts its numbers from the counter.
                          rows = ReadInt(r.value(0));
                          highest = ReadInt(r.value(1));
                      });
    Found roles;
    CheckRoles(note, Check::Touched, roles);
    std::sort(roles.recids.begin(), roles.recids.end());
    // Without new positions, rows and highest still hold the image's own figures, so just the
    // roles can set reload. With them, an image of 3 rows numbered to 3 against 4 stored rows
    // numbered to 4 sets it, and the new position becomes 5.
    s.reload = rows != was.positions.size() || highest != image.Highest()
               || roles.recids != SortedKeys(was.roles, &DeliveryRole::recid);
    if (inserts)
        Number(note, std::max({was.counter, rows, highest}), s);
    // The result of Find is used without a test: the loop above has returned early for a flagged
    // stored row that the image lacks.
    WritePositions(note.docid, note, true, s.added, s.statements,
                   [&image](qint32 posid) { return image.Find(posid)->stamp; }, s.stamps, &flagged);
    WriteRoles(note.docid, note, s);
    // The image serves as the stored header and terms, since the matching stamps showed both
    // unwritten since they were read.
    Written(was.header, was.terms, note, s);
    // With -1 the next save cannot take this path and compares values until the note has been
    // loaded again.
    s.stamp = s.reload ? -1 : was.stamp + 1;
    s.termsStamp = was.termsStamp + 1;
    if (s.header.state.trimmed() == QLatin1String("CN") && s.header.rfTyp == QLatin1String("O")) {
        QString state = QStringLiteral("CN");
        UpdateOrderPos(s.header.rfDoc, state);
    }
    return s;
}

DeliverySaved cDeliveryStore::AddToStored(qint32 docid, const DeliveryHeader& h, QList<DeliveryPosition> added)
{
    // The numbers are read, used and written in separate statements. Outside a transaction the
    // lock on the rows would end with the read, and another writer could take the same numbers in
    // between.
    if (m_db.TransactionDepth() == 0)
        DataError::Throw(DataError::Refused, Source,
                         QStringLiteral("Le posizioni si aggiungono dentro la transazione che tiene il documento"));
    // A scratch note, filled just so far that AddPosition and WritePositions can work on it; it
    // has no loaded image.
    cDeliveryNote note;
    note.docid = docid;
    // The highest number as committed (locked), as Load and CountLoaded count it.
    qint32 rows = 0;
    m_db.ReadRows(QStringLiteral("SELECT POSID FROM DDEL2 WHERE DOCID = ?") +
                      (m_db.Kind() == DbKind::MariaDB ? QStringLiteral(" FOR UPDATE") : QString()),
                  {docid}, [&](const QVariantList& r) {
                      ++rows;
                      note.counter = std::max(note.counter, ReadInt(r.value(0)));
                  });
    // Rows 1, 2 and 5 give a count of 3 and a highest number of 5, so the counter is 5 and the
    // first added position gets 6.
    note.counter = std::max(note.counter, rows);
    DeliverySaved s;
    for (DeliveryPosition& p : added)
        s.added << note.positions[note.AddPosition(std::move(p))].posid;
    // The result carries the id, the numbers, the position stamps and the statement count. Its
    // header and terms stay at their defaults, so it does not describe the whole stored note.
    s.docid = docid;
    // The order date is not among the columns, unlike in UpdateHeader, and no stamp is compared:
    // the caller's transaction is expected to hold the note already.
    if (m_db.Exec(QStringLiteral("UPDATE DDEL1 SET DOCST = ?, HTEXT = ?, CONDT = ?, REQDT = ?, ORDNR = ?, BPSID = ?, "
                                 "USRMOD = ?, DTMOD = ?, CHGNR = CHGNR + 1 WHERE DOCID = ?"),
                  {h.state.trimmed(), h.text, DateOrNull(h.deliveryDate), DateOrNull(h.requestedDate), h.customerOrder,
                   IdOrNull(h.partner), m_db.AuditUser(), modEnvironment::Now(), docid})
        == 0)
        Changed(QStringLiteral("DDEL1"));
    s.statements = 2;
    WritePositions(docid, note, true, s.added, s.statements, {}, s.stamps);
    return s;
}

// Deletes, updates or inserts the flagged positions. Numbers holds the numbers for the inserted
// rows in model order, stampOf gives the known stamp of a stored row, and rows, when given, limits
// the walk to those indexes. On return stamps has one entry per position of the model, -1 where
// nothing was written.
void cDeliveryStore::WritePositions(qint32 docid, const cDeliveryNote& note, bool stored, const QList<qint32>& numbers,
                                    int& statements, const StampOf& stampOf, QList<qint32>& stamps,
                                    const QList<qsizetype>* rows)
{
    const QString user = m_db.AuditUser();
    const QDateTime now = modEnvironment::Now();
    int written = 0;
    qsizetype inserted = 0;
    stamps = QList<qint32>(note.positions.size(), -1);
    const qsizetype count = rows ? rows->size() : note.positions.size();
    for (qsizetype k = 0; k < count; ++k) {
        const qsizetype i = rows ? rows->at(k) : k;
        const DeliveryPosition& p = note.positions[i];
        const char16_t flag = FlagOf(p.flag);
        // An unflagged row of a stored note is already in the table as it stands. In a new note it
        // is not, so there it goes on to the INSERT.
        if (flag == 0 && stored)
            continue;
        if (flag == u'D') {
            // A row added and deleted again was never stored: nothing to delete.
            if (stored && p.stored) {
                // The stamp in the condition makes the DELETE miss a row that was written since it
                // was read, so that change is not lost unnoticed.
                if (m_db.Exec(QStringLiteral("DELETE FROM DDEL2 WHERE DOCID = ? AND POSID = ?") + Stamped,
                              {docid, p.posid, stampOf(p.posid)})
                    == 0)
                    Changed(QStringLiteral("DDEL2"));
                ++statements;
            }
            continue;
        }
        // This choice must agree with cDeliveryNote::Inserted, by which the numbers were counted
        // out. A "U" row that was never stored falls through to the INSERT in both places; if they
        // disagreed, later rows would get the wrong numbers.
        if (flag == u'U' && stored && p.stored) {
            const qint32 was = stampOf(p.posid);
            if (m_db.Exec(QStringLiteral("UPDATE DDEL2 SET POSST = ?, MATID = ?, MATXT = ?, ORQTY = ?, UMQTY = ?, "
                                         "PTEXT = ?, CTEXT = ?, MATSN = ?, USRMOD = ?, DTMOD = ?, CHGNR = CHGNR + 1 "
                                         "WHERE DOCID = ? AND POSID = ? AND CHGNR = ?"),
                          {TextOrNull(p.state.trimmed()), p.matId, p.text, Qty(p.qty), p.unit, p.note, p.printText,
                           TextOrNull(p.serials), user, now, docid, p.posid, was})
                == 0)
                Changed(QStringLiteral("DDEL2"));
            stamps[i] = was + 1;
        } else {
            // Takes the next prepared number, or the position's own when the list has run out.
            const qint32 posid = inserted < numbers.size() ? numbers[inserted] : p.posid;
            ++inserted;
            m_db.Exec(QStringLiteral("INSERT INTO DDEL2 (DOCID, POSID, POSST, MATID, MATXT, ORQTY, UMQTY, PTEXT, CTEXT, "
                                     "MATSN, POSRF, RFTYP, RFDOC, USRADD, DTADD) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      {docid, posid, TextOrNull(p.state.trimmed()), p.matId, p.text, Qty(p.qty), p.unit, p.note,
                       p.printText, TextOrNull(p.serials), IdOrNull(p.posRf), TextOrNull(p.rfTyp.trimmed()),
                       IdOrNull(p.rfDoc), user, now});
            stamps[i] = 0;
        }
        ++statements;
        // The hook gets the running count of rows updated or inserted. Deletions have left the
        // loop before this and are not counted.
        if (afterPosition)
            afterPosition(++written);
    }
}

void cDeliveryStore::WriteRoles(qint32 docid, const cDeliveryNote& note, DeliverySaved& s)
{
    // The list gets one entry for each role, deleted ones included, because the model reads the
    // keys back by index.
    s.roleIds.clear();
    for (const DeliveryRole& r : note.roles) {
        const QString flag = r.flag.trimmed();
        qint64 recid = r.recid;
        if (flag == QLatin1String("D")) {
            if (recid > 0) {
                // The number of rows deleted is not looked at: a role that is already gone is the
                // result wanted. A role without a key was never stored and needs no statement.
                m_db.Exec(QStringLiteral("DELETE FROM DDEL4 WHERE RECID = ?"), {recid});
                ++s.statements;
            }
            recid = 0;
        } else if (flag == QLatin1String("I") || (recid <= 0 && note.docid == 0)) {
            // Besides the added roles this takes the ones without a key in a new note, flagged or
            // not, since none of them is stored yet.
            const QVariant id = m_db.ExecInsert(QStringLiteral("INSERT INTO DDEL4 (DOCID, PARID, PARCD) VALUES (?, ?, ?)"),
                                                {docid, IdOrNull(r.parid), r.parcd.trimmed()});
            recid = HasValue(id) ? id.toLongLong() : 0;
            ++s.statements;
        } else if (flag == QLatin1String("U")) {
            // The DOCID in the condition keeps the write within this note, even if the key belongs
            // to a role of another.
            if (m_db.Exec(QStringLiteral("UPDATE DDEL4 SET PARID = ?, PARCD = ? WHERE RECID = ? AND DOCID = ?"),
                          {IdOrNull(r.parid), r.parcd.trimmed(), recid, docid})
                == 0)
                Changed(QStringLiteral("DDEL4"));
            ++s.statements;
        }
        s.roleIds << recid;
    }
}

// Brings an order's position states in line with the delivered quantities it already holds, then
// writes the order's own state. The caller passes the state of a complete order; the loop can only
// lower it to "CP". An order without positions therefore gets the state passed in.
void cDeliveryStore::UpdateOrderPos(qint32 orderId, QString& state)
{
    if (orderId <= 0)
        return;
    // The order's header first, as the order's own actions take it: a note
    // delivered while the order is saved queues instead of deadlocking.
    QString head = QStringLiteral("SELECT DOCID FROM DODV1 WHERE DOCID = ?");
    if (m_db.Kind() == DbKind::MariaDB)
        head += QStringLiteral(" FOR UPDATE");
    // The row returned is not used; the read is made for its lock.
    m_db.GetRS(head, {orderId}, 1);
    const RecordsetPtr rows =
        m_db.GetRS(QStringLiteral("SELECT POSID, ORQTY, QTYDL, POSST FROM DODV2 WHERE DOCID = ? ORDER BY POSID"), {orderId}, 1);
    for (rows->MoveFirst(); !rows->Eof(); rows->MoveNext()) {
        const Quantity ordered = ReadQuantity(rows->Value(1));
        const Quantity delivered = ReadQuantity(rows->Value(2));
        const QString was = modDBMain::NullToStr(rows->Value(3)).trimmed();
        QString now = was;
        // With 10 ordered, 10 delivered gives "CN" and 4 gives "CP". With 0 delivered the position
        // keeps its state, yet the order still becomes "CP".
        if (delivered >= ordered)
            now = QStringLiteral("CN");
        else if (delivered > Quantity())
            now = QStringLiteral("CP");
        else
            state = QStringLiteral("CP"); // nothing delivered: the position keeps its state
        if (now == QLatin1String("CP"))
            state = QStringLiteral("CP");
        // A position whose state already fits is not written again.
        if (now != was)
            m_db.Exec(QStringLiteral("UPDATE DODV2 SET POSST = ? WHERE DOCID = ? AND POSID = ?"),
                      {now, orderId, rows->Value(0)});
    }
    m_db.Exec(QStringLiteral("UPDATE DODV1 SET DOCST = ? WHERE DOCID = ?"), {state, orderId});
}

void cDeliveryStore::Load(qint32 docid, cDeliveryNote& note)
{
    // The note is emptied first, so after an error the caller holds an empty note and not a mix of
    // two.
    note = cDeliveryNote();
    const RecordsetPtr h = m_db.GetRS(QStringLiteral("SELECT * FROM DDEL1 WHERE DOCID = ?"), {docid}, 1);
    if (h->Eof())
        DataError::Throw(DataError::RowNotFound, Source, QStringLiteral("Il documento di consegna %1 non esiste").arg(docid));
    const RecordsetPtr p = m_db.GetRS(QStringLiteral("SELECT * FROM DDEL2 WHERE DOCID = ? ORDER BY POSID"), {docid}, 1);
    QList<DeliveryRole> roles;
    m_db.ReadRows(QStringLiteral("SELECT RECID, PARID, PARCD FROM DDEL4 WHERE DOCID = ? ORDER BY RECID"), {docid},
                  [&roles](const QVariantList& r) { roles << ReadRole(r); });
    const RecordsetPtr t = m_db.GetRS(QStringLiteral("SELECT * FROM DDEL3 WHERE DOCID = ?"), {docid}, 1);
    // The terms row is required: a note without it is refused here as it is by Guard. The check
    // stands before the note is filled, so a half-loaded one is not handed out.
    if (t->Eof())
        DataError::Throw(DataError::RowNotFound, Source,
                         QStringLiteral("Mancano i dati di trasporto del documento di consegna %1").arg(docid));
    note.docid = docid;
    note.header = ReadHeader(*h);
    const PositionFields fields(*p);
    note.positions.reserve(p->RecordCount());
    for (p->MoveFirst(); !p->Eof(); p->MoveNext())
        note.positions.append(ReadPosition(*p, fields));
    // Must follow the reading of the rows, since it takes the counter from them: rows 1, 2 and 5
    // give 5, and the next added position gets 6.
    note.CountLoaded();
    note.roles = roles;
    note.terms = ReadTerms(*t);
    // The image is a copy of what was just read, by the same readers the save uses, so an
    // unchanged note compares equal. Positions are already in number order from the query, which
    // lets ImageRows search them without a sorted copy.
    note.loaded.known = true;
    note.loaded.stamp = Stamp(*h, "CHGNR");
    note.loaded.termsStamp = Stamp(*t, "CHGNR");
    note.loaded.header = note.header;
    note.loaded.terms = note.terms;
    note.loaded.positions = note.positions;
    note.loaded.roles = roles;
    note.loaded.counter = note.counter;
}
