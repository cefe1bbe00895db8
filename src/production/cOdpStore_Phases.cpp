// The statements of the production orders with phases: the phased columns of
// DODP1 and DODP3, the phases DODP5 and the confirmations DODP6/DODP7.
#include "cOdpStore.h"

#include "DataError.h"
#include "InChunks.h"
#include "RetryingUnit.h"
#include "StockValues.h"
#include "TorvikError.h"
#include "Variant.h"
#include "clsDB.h"
#include "flow/cSalesUnit.h"
#include "modEnvironment.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QVariantList>

#include <algorithm>
#include <tuple>
#include <utility>

namespace {

const QString kSource = QStringLiteral("cOdpStore");

QVariant TextOrNull(const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); }
QVariant DateOrNull(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(); }
QVariant QtyOrNull(const std::optional<Quantity>& q) { return q ? QVariant::fromValue(*q) : QVariant(); }
QString Text(const QVariant& v) { return HasValue(v) ? v.toString() : QString(); }
// A missing value becomes 0, so a caller cannot tell NULL from a stored zero. The ids and numbers
// read through it therefore treat 0 as "none", as the RFDOC column does when it is written.
qint32 Int(const QVariant& v) { return HasValue(v) ? qint32(v.toLongLong()) : 0; }
QDate Date(const QVariant& v)
{
    if (!HasValue(v))
        return {};
    // A date column may arrive as a date with a time. The time is dropped so that two reads of the
    // same day compare equal in SameHead.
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

// The order of these 22 columns is a contract: PhaseOf reads them by index 0 to 21, PhaseValues
// binds them in the same sequence, and the UPDATE in WriteRowsEx repeats it by hand. A column
// added here has to be added in all of them.
const QString kPhaseColumns = QStringLiteral(
    "POSNR, TDCIC, MATID, OPERID, CDLID, TCIC1, TCIC2, TCIC3, TCIC4, UMTC1, UMTC2, UMTC3, UMTC4, "
    "PCIC1, PCIC2, PCIC3, PCIC4, MATSE, PTEXT, ETEXT, CTEXT, NFQTY");

OdpExPhase PhaseOf(const std::vector<QVariant>& r)
{
    OdpExPhase p;
    p.posNr = Int(r[0]);
    // Keeps the number the row is stored under. If the user renumbers the phase, posNr changes
    // while loadedNr still finds the old row to delete.
    p.loadedNr = p.posNr;
    p.type = Text(r[1]);
    p.matId = Text(r[2]);
    p.operId = Text(r[3]);
    p.cdlId = Text(r[4]);
    // The three groups of four lie one after the other: indexes 5 to 8 are the times, 9 to 12
    // their units, 13 to 16 the PCIC quantities. For i = 2 the row gives r[7], r[11] and r[15].
    for (int i = 0; i < 4; ++i) {
        p.tcic[i] = OptQty(r[5 + i]);
        p.umtc[i] = Text(r[9 + i]);
        p.pcic[i] = OptQty(r[13 + i]);
    }
    p.matSe = Text(r[17]);
    p.pText = Text(r[18]);
    p.eText = Text(r[19]);
    p.cText = Text(r[20]);
    p.nfQty = OptQty(r[21]);
    return p;
}

// Yields one value per name in kPhaseColumns, in that order, without DOCID. The insert therefore
// puts the document id in front, while the update appends the id and the number for its WHERE.
QVariantList PhaseValues(const OdpExPhase& p)
{
    QVariantList v{p.posNr, TextOrNull(p.type), TextOrNull(p.matId), TextOrNull(p.operId), TextOrNull(p.cdlId)};
    for (const auto& t : p.tcic)
        v << QtyOrNull(t);
    for (const auto& u : p.umtc)
        v << TextOrNull(u);
    for (const auto& q : p.pcic)
        v << QtyOrNull(q);
    v << TextOrNull(p.matSe) << TextOrNull(p.pText) << TextOrNull(p.eText) << TextOrNull(p.cText)
      << QtyOrNull(p.nfQty);
    return v;
}

// HeadExOf reads these columns by position. The text ends in its WHERE clause, so that GuardRead
// can append the locking suffix directly.
const QString kHeadExSelect =
    QStringLiteral("SELECT DOCTP, DOCST, DOCYE, DOCNR, HTEXT, ORDDT, CONDT, REQDT, ORDNR, RFDOC, RFTYP, POSRF, "
                   "MATID, MATXT, ORQTY, UMQTY, QTYUM, NEWOP, TDBID, TDCIC, CHGNR FROM DODP1 WHERE DOCID = ?");
// SUBPS stands at index 9 and is not taken into the component: LoadEx reads it separately to sort
// the rows. CHGNR follows at index 10. Further conditions on RECID are appended after the WHERE
// clause.
const QString kComponentSelect = QStringLiteral(
    "SELECT RECID, POSID, MATID, ORQTY, UMQTY, UMTXT, QTYUM, CFQTY, DBTEXT, SUBPS, CHGNR FROM DODP3 WHERE DOCID = ?");
// A write only over the stamp its window read.
const QString kStamped = QStringLiteral(" AND CHGNR = ?");

// The header and a component as the load takes them.
OdpExHead HeadExOf(const std::vector<QVariant>& r)
{
    OdpExHead h;
    h.docTp = Text(r[0]).trimmed();
    h.docSt = Text(r[1]).trimmed();
    h.docYe = Int(r[2]);
    h.docNr = Int(r[3]);
    h.hText = Text(r[4]);
    h.ordDt = Date(r[5]);
    h.conDt = Date(r[6]);
    h.reqDt = Date(r[7]);
    h.ordNr = Text(r[8]);
    h.rfDoc = Int(r[9]);
    h.rfTyp = Text(r[10]).trimmed();
    h.posRf = Int(r[11]);
    h.matId = Text(r[12]);
    h.maTxt = Text(r[13]);
    h.orQty = OptQty(r[14]);
    h.umQty = Text(r[15]);
    h.qtyUm = OptQty(r[16]);
    h.newOp = Int(r[17]) != 0;
    h.tdbId = Text(r[18]).trimmed();
    h.tdCic = Text(r[19]).trimmed();
    h.stamp = Int(r[20]);
    return h;
}

OdpExComponent ComponentOf(const std::vector<QVariant>& r)
{
    OdpExComponent c;
    c.recId = Int(r[0]);
    c.posId = Int(r[1]);
    c.matId = Text(r[2]);
    c.orQty = OptQty(r[3]);
    c.umQty = Text(r[4]);
    c.umTxt = Text(r[5]);
    c.qtyUm = OptQty(r[6]);
    c.cfQty = OptQty(r[7]);
    c.dbText = Text(r[8]);
    c.stamp = Int(r[10]);
    return c;
}

// Compares content and leaves the stamp out, so a header that was rewritten elsewhere with the
// same values still counts as unchanged. A field added to the header must be added here too, or a
// change to it by someone else would be overwritten unnoticed.
bool SameHead(const OdpExHead& a, const OdpExHead& b)
{
    return a.docTp == b.docTp && a.docSt == b.docSt && a.docYe == b.docYe && a.docNr == b.docNr && a.hText == b.hText
        && a.ordDt == b.ordDt && a.conDt == b.conDt && a.reqDt == b.reqDt && a.ordNr == b.ordNr && a.rfTyp == b.rfTyp
        && a.rfDoc == b.rfDoc && a.posRf == b.posRf && a.matId == b.matId && a.maTxt == b.maTxt && a.orQty == b.orQty
        && a.umQty == b.umQty && a.qtyUm == b.qtyUm && a.newOp == b.newOp && a.tdbId == b.tdbId && a.tdCic == b.tdCic;
}

// Neither the stamp nor the ordinal takes part. A row that another save merely moved up, because a
// row before it was deleted, does not make this save fail.
bool SameComponent(const OdpExComponent& a, const OdpExComponent& b)
{
    return a.recId == b.recId && a.posId == b.posId && a.matId == b.matId && a.orQty == b.orQty
        && a.umQty == b.umQty && a.umTxt == b.umTxt && a.qtyUm == b.qtyUm && a.cfQty == b.cfQty
        && a.dbText == b.dbText;
}

// The component rows a write rewrites or deletes: its flagged ones, and the
// rows after a deleted one (their ordinal moves).
std::vector<qint32> RewrittenComponents(const OdpExOrder& order)
{
    // For rows 11 (unchanged), 12 ("D"), 13 (unchanged) and a new one, the result is 12 and 13: 11
    // keeps its ordinal and the new row has no RECID yet. The choice must match what WriteRowsEx
    // writes, since the guard checks and Restamp raises exactly these rows.
    std::vector<qint32> out;
    bool shifted = false;
    for (const OdpExComponent& c : order.bom) {
        if (Is(c.state, "D"))
            shifted = true;
        if (c.recId > 0 && (Is(c.state, "D") || Is(c.state, "U") || (c.state.isEmpty() && shifted)))
            out.push_back(c.recId);
    }
    return out;
}

// The stamps after a save behind the guard: the header's (head as read + 1)
// and each component's it rewrote (as read + 1; was holds at least those).
void Restamp(cOdpStore::Saved& s, const OdpExOrder& order, qint32 head, const QHash<qint32, qint32>& was)
{
    // The UPDATE raises CHGNR by one itself, so the new stamp is known without another read: a
    // header read at 7 is now at 8.
    s.stamp = head + 1;
    for (qint32 id : RewrittenComponents(order))
        if (const auto it = was.constFind(id); it != was.cend())
            s.stamps.insert(id, *it + 1);
    // Deleted rows were among the rewritten ones, but they have no stamp any more.
    for (const OdpExComponent& c : order.bom)
        if (Is(c.state, "D"))
            s.stamps.remove(c.recId);
}

bool ByRecId(const OdpExComponent& a, const OdpExComponent& b) { return a.recId < b.recId; }

// The component of a RECID among components by RECID; none when absent.
template <class Rows>
auto Find(Rows& rows, qint32 recId) -> decltype(&rows.front())
{
    // Needs the rows sorted by RECID, otherwise the binary search can miss a row that is there.
    // The pointer is const or not according to the container passed, and it stays valid only as
    // long as that container is not resized.
    const auto it = std::lower_bound(rows.begin(), rows.end(), recId,
                                     [](const OdpExComponent& c, qint32 id) { return c.recId < id; });
    return it != rows.end() && it->recId == recId ? &*it : nullptr;
}

} // namespace

// Reads header, components, phases, confirmations and confirmed times, one statement for each. A
// missing header throws before the other tables are touched.
OdpExOrder cOdpStore::LoadEx(qint32 docId)
{
    OdpExOrder o;
    bool found = false;
    const QVariantList id{docId};
    // Every read of the load passes through here with the same single parameter, so the statement
    // counter stays right.
    auto read = [&](const QString& sql, const std::function<void(std::vector<QVariant>&)>& row) {
        ++m_statements;
        m_db.ReadForward(sql, id, [](const std::vector<ReadColumn>&) {}, row);
    };
    read(kHeadExSelect,
         [&](std::vector<QVariant>& r) {
             found = true;
             o.head = HeadExOf(r);
         });
    if (!found)
        throw TorvikError(OrderMissing, kSource, QStringLiteral("Ordine di produzione %1 non trovato").arg(docId));
    if (AfterHeader)
        AfterHeader();
    // Each table read as stored and put in order here, by keys unique in the
    // order: a server sort of the rows costs more than the read itself.
    std::vector<std::pair<qint32, OdpExComponent>> components;
    // The ordinal travels beside the component as the sort key, because the component itself has
    // no field filled from it.
    read(kComponentSelect,
         [&](std::vector<QVariant>& r) { components.emplace_back(Int(r[9]), ComponentOf(r)); });
    // RECID breaks the tie between rows with the same SUBPS, so the order is the same at each
    // load.
    std::sort(components.begin(), components.end(), [](const auto& a, const auto& b) {
        return std::tie(a.first, a.second.recId) < std::tie(b.first, b.second.recId);
    });
    o.bom.reserve(components.size());
    for (auto& c : components)
        o.bom.push_back(std::move(c.second));
    // With the texts of their operation and work centre (the short text, else
    // the long one), read in the same statement.
    read(QStringLiteral("SELECT ") + kPhaseColumns +
             QStringLiteral(", (SELECT CASE WHEN COALESCE(o.STEXT, '') <> '' THEN o.STEXT ELSE o.LTEXT END FROM MOPER o "
                            "WHERE o.OPERID = DODP5.OPERID AND DODP5.OPERID <> ''), "
                            "(SELECT CASE WHEN COALESCE(c.STEXT, '') <> '' THEN c.STEXT ELSE c.LTEXT END FROM MCLAV c "
                            "WHERE c.CDLID = DODP5.CDLID AND DODP5.CDLID <> '') "
                            "FROM DODP5 WHERE DOCID = ?"),
         [&](std::vector<QVariant>& r) {
             // The two texts follow the 22 phase columns, hence indexes 22 and 23. They are for
             // reading only: PhaseValues does not write them back.
             o.phases.push_back(PhaseOf(r));
             o.phases.back().operTx = Text(r[22]);
             o.phases.back().cdlTx = Text(r[23]);
         });
    std::sort(o.phases.begin(), o.phases.end(), [](const auto& a, const auto& b) { return a.posNr < b.posNr; });
    read(QStringLiteral("SELECT CONID, CONFDT, ETEXT, CFQTY FROM DODP6 WHERE DOCID = ?"),
         [&](std::vector<QVariant>& r) {
             OdpExConf c;
             c.conId = Int(r[0]);
             c.confDt = Date(r[1]);
             c.eText = Text(r[2]);
             // Here NULL becomes zero rather than "no quantity", which lets SetConfNotes compare
             // it directly.
             c.cfQty = OptQty(r[3]).value_or(Quantity());
             o.conf.push_back(std::move(c));
         });
    std::sort(o.conf.begin(), o.conf.end(), [](const auto& a, const auto& b) { return a.conId < b.conId; });
    // All the order's confirmed times at once.
    read(QStringLiteral("SELECT t.CONID, t.POSNR, t.OPERID, t.CDLID, t.TCIC1, t.TCIC2, t.TCIC3, t.TCIC4, t.UMTC1, "
                        "t.UMTC2, t.UMTC3, t.UMTC4, t.MATSE, t.PTEXT, t.ETEXT FROM DODP7 t "
                        "JOIN DODP6 c ON c.CONID = t.CONID WHERE c.DOCID = ?"),
         [&](std::vector<QVariant>& r) {
             OdpExConfTime t;
             t.conId = Int(r[0]);
             t.posNr = Int(r[1]);
             t.operId = Text(r[2]);
             t.cdlId = Text(r[3]);
             for (int i = 0; i < 4; ++i) {
                 t.tcic[i] = OptQty(r[4 + i]);
                 t.umtc[i] = Text(r[8 + i]);
             }
             t.matSe = Text(r[12]);
             t.pText = Text(r[13]);
             t.eText = Text(r[14]);
             o.confTimes.push_back(std::move(t));
         });
    std::sort(o.confTimes.begin(), o.confTimes.end(),
              [](const auto& a, const auto& b) { return std::tie(a.conId, a.posNr) < std::tie(b.conId, b.posNr); });
    // Has to come after both confirmations and times are filled, since the note depends on whether
    // a confirmation has times.
    o.SetConfNotes();
    return o;
}

// Inserts or updates the header. It returns false in one case only: a stamp was given in "over"
// and no row carried it, so nothing was written. "written" receives the produced quantity actually
// stored, and only on an update.
bool cOdpStore::WriteHeaderEx(qint32 docId, const OdpExHead& h, bool isNew, qint32 docNr, std::optional<qint32> over,
                              std::optional<Quantity>* written)
{
    // The produced quantity follows the confirmations once there are any.
    std::optional<Quantity> qtyUm = h.qtyUm;
    if (!isNew) {
        ++m_statements;
        // Without confirmations SUM gives NULL and the quantity of the header stays. With
        // confirmations of 3 and 4, a header showing 5 is stored with 7. A sum of zero also leaves
        // the header's own value.
        const QVariant sum = m_db.GetFieldVal(QStringLiteral("DODP6"), QStringLiteral("SUM(CFQTY)"),
                                              QStringLiteral("DOCID = ?"), QString(), {docId});
        const auto confirmed = OptQty(sum);
        if (confirmed && *confirmed > Quantity())
            qtyUm = confirmed;
    }
    // The twenty values serve both statements, so their order must fit the INSERT columns and the
    // SET list alike. The number comes from the parameter, because a new order gets its number
    // only inside the unit. NEWOP is always written as 1.
    const QVariantList values{h.docTp, h.docSt, h.docYe, docNr, TextOrNull(h.hText), DateOrNull(h.ordDt),
                              DateOrNull(h.conDt), DateOrNull(h.reqDt), TextOrNull(h.ordNr),
                              h.rfDoc ? QVariant(h.rfDoc) : QVariant(), TextOrNull(h.rfTyp), h.posRf,
                              TextOrNull(h.matId), TextOrNull(h.maTxt), QtyOrNull(h.orQty), TextOrNull(h.umQty),
                              QtyOrNull(qtyUm), 1, TextOrNull(h.tdbId), TextOrNull(h.tdCic)};
    if (isNew) {
        ++m_statements;
        const QVariant id = m_db.ExecInsert(
            QStringLiteral("INSERT INTO DODP1 (DOCTP, DOCST, DOCYE, DOCNR, HTEXT, ORDDT, CONDT, REQDT, ORDNR, RFDOC, "
                           "RFTYP, POSRF, MATID, MATXT, ORQTY, UMQTY, QTYUM, NEWOP, TDBID, TDCIC, USRADD, DTADD) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            QVariantList(values) << m_db.AuditUser() << modEnvironment::Now());
        // The rows of the order hang on this id, so without a valid one the insert stops here,
        // before any of them is written.
        if (!HasValue(id) || id.toLongLong() <= 0)
            throw TorvikError(DataError::Refused, kSource, QStringLiteral("Identificativo dell'ordine non assegnato"));
        // InsertEx picks the new id up from this member, as the return value only tells whether
        // the header was written.
        m_lastDocId = qint32(id.toLongLong());
        return true;
    }
    // The store raises the stamp itself (on SQLite the trigger raises it only
    // for the statements that leave it alone).
    static const QString update = QStringLiteral(
        "UPDATE DODP1 SET DOCTP = ?, DOCST = ?, DOCYE = ?, DOCNR = ?, HTEXT = ?, ORDDT = ?, CONDT = ?, REQDT = ?, "
        "ORDNR = ?, RFDOC = ?, RFTYP = ?, POSRF = ?, MATID = ?, MATXT = ?, ORQTY = ?, UMQTY = ?, QTYUM = ?, NEWOP = ?, "
        "TDBID = ?, TDCIC = ?, USRMOD = ?, DTMOD = ?, CHGNR = CHGNR + 1 WHERE DOCID = ?");
    QVariantList params = QVariantList(values) << m_db.AuditUser() << modEnvironment::Now() << docId;
    // The stamp must be the last parameter, because its condition is appended at the end of the
    // statement.
    if (over)
        params << *over;
    if (Exec(over ? update + kStamped : update, params) == 0 && over)
        return false;
    m_lastDocId = docId;
    if (written)
        *written = qtyUm;
    return true;
}

// Writes phases first, then components, according to the state of each. With imageOf the
// components are written over their loaded stamps; without it they are written by key alone, which
// relies on the caller having compared them or wanting no check.
void cOdpStore::WriteRowsEx(qint32 docId, const OdpExOrder& order, const ImageOf& imageOf,
                            QHash<qint32, qint32>* stamps)
{
    // Phases: "D" by the number it was loaded with, "U" under its loaded key,
    // "I" inserted (the guard found every key as the window read it). Every
    // old key goes before any new one, so numbers can be swapped.
    const QString setPhase = QStringLiteral(
        "UPDATE DODP5 SET POSNR = ?, TDCIC = ?, MATID = ?, OPERID = ?, CDLID = ?, TCIC1 = ?, TCIC2 = ?, TCIC3 = ?, "
        "TCIC4 = ?, UMTC1 = ?, UMTC2 = ?, UMTC3 = ?, UMTC4 = ?, PCIC1 = ?, PCIC2 = ?, PCIC3 = ?, PCIC4 = ?, "
        "MATSE = ?, PTEXT = ?, ETEXT = ?, CTEXT = ?, NFQTY = ? WHERE DOCID = ? AND POSNR = ?");
    const QString insPhase = QStringLiteral("INSERT INTO DODP5 (DOCID, ") + kPhaseColumns +
                             QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    std::vector<const OdpExPhase*> moved;
    for (const OdpExPhase& p : order.phases) {
        // A phase without a loaded number has no stored row, so there is nothing to delete.
        if (!p.loadedNr)
            continue;
        // Swapping 10 and 20 deletes both rows here and inserts both in the next loop. Writing one
        // after the other would make the first new 20 collide with the old 20.
        if (Is(p.state, "D") || (Is(p.state, "U") && *p.loadedNr != p.posNr))
            Exec(QStringLiteral("DELETE FROM DODP5 WHERE DOCID = ? AND POSNR = ?"), {docId, *p.loadedNr});
    }
    for (const OdpExPhase& p : order.phases) {
        // Only a phase that kept its number is updated in place. A renumbered one lost its row in
        // the loop above and is inserted like a new one; a phase with an empty state is not
        // written at all.
        const bool update = Is(p.state, "U") && p.loadedNr && *p.loadedNr == p.posNr;
        if (update)
            Exec(setPhase, PhaseValues(p) << docId << p.posNr);
        else if (Is(p.state, "I") || Is(p.state, "U"))
            Exec(insPhase, QVariantList{docId} << PhaseValues(p));
    }
    // Components: "D" and "U" by RECID, "I" inserted; SUBPS the ordinal.
    // New rows go in multi-row inserts; the seam hears of each row once it is written.
    // Over the loaded stamps, a stored row written or deleted since the read
    // matches nothing: then the stored row decides, as the guard's compare
    // does (gone or changed refuses the save).
    struct Write
    {
        QString plain, stamped;
    };
    auto over = [](const QString& sql) { return Write{sql, sql + kStamped}; };
    // Each statement ends in its WHERE clause, so the stamp condition can be added and its
    // parameter comes last.
    static const Write deleteRow = over(QStringLiteral("DELETE FROM DODP3 WHERE RECID = ? AND DOCID = ?"));
    static const Write moveRow =
        over(QStringLiteral("UPDATE DODP3 SET SUBPS = ?, CHGNR = CHGNR + 1 WHERE RECID = ? AND DOCID = ?"));
    static const Write updateRow =
        over(QStringLiteral("UPDATE DODP3 SET POSID = ?, SUBPS = ?, MATID = ?, ORQTY = ?, UMQTY = ?, UMTXT = ?, "
                            "QTYUM = ?, CFQTY = ?, DBTEXT = ?, CHGNR = CHGNR + 1 WHERE RECID = ? AND DOCID = ?"));
    // Tries the write over the loaded stamp first and reads the stored row only if that matched
    // nothing, so the usual case costs a single statement.
    auto write = [&](const Write& sql, QVariantList params, qint32 recId, bool deletes) {
        if (!imageOf) {
            Exec(sql.plain, params);
            return;
        }
        const OdpExComponent* was = imageOf(recId);
        // A row with no loaded image goes out with -1. If that matches nothing, the missing image
        // refuses the save below.
        qint32 stamp = was ? was->stamp : -1;
        params << stamp;
        if (Exec(sql.stamped, params) == 0) {
            // Takes the stamp off again, so that the parameters fit the plain statement.
            params.removeLast();
            std::optional<OdpExComponent> now;
            ++m_statements;
            m_db.ReadForward(kComponentSelect + QStringLiteral(" AND RECID = ?") + SalesUnit::LockingRead(m_db),
                             {docId, recId}, [](const std::vector<ReadColumn>&) {},
                             [&](std::vector<QVariant>& r) { now = ComponentOf(r); });
            // A moved stamp alone is no conflict. With a loaded stamp of 4 and a stored 6 but
            // equal fields, the write goes ahead by key and the new stamp is 7; if the row is gone
            // or a field differs, the save is refused.
            if (!was || !now || !SameComponent(*was, *now))
                DataError::ThrowChangedElsewhere(kSource);
            Exec(sql.plain, params);
            stamp = now->stamp;
        }
        if (stamps && !deletes)
            stamps->insert(recId, stamp + 1);
    };
    RowBatch inserts(QStringLiteral(
        "INSERT INTO DODP3 (DOCID, POSID, SUBPS, FABID, MATID, ORQTY, UMQTY, UMTXT, QTYUM, CFQTY, DBTEXT) VALUES "));
    std::vector<qint32> written;
    // Counts the rows that remain, the untouched ones included, since SUBPS is the position in the
    // list without the deleted rows.
    qint32 ordinal = 0;
    bool shifted = false; // a deleted row moves the ordinals of the rows after it
    for (const OdpExComponent& c : order.bom) {
        if (Is(c.state, "D")) {
            // A row added and deleted before any save has no RECID and needs no statement.
            if (c.recId > 0)
                write(deleteRow, {c.recId, docId}, c.recId, true);
            shifted = true;
            continue;
        }
        ++ordinal;
        // For rows A, B ("D") and C, A stays at 1 and C moves from 3 to 2 although nobody edited
        // it.
        if (c.state.isEmpty() && shifted && c.recId > 0) {
            // Only the ordinal: the rest of the row stays as read.
            write(moveRow, {ordinal, c.recId, docId}, c.recId, false);
            continue;
        }
        const QVariantList v{c.posId, ordinal, TextOrNull(c.matId), QtyOrNull(c.orQty), TextOrNull(c.umQty),
                             TextOrNull(c.umTxt), QtyOrNull(c.qtyUm), QtyOrNull(c.cfQty), TextOrNull(c.dbText)};
        // A "U" without a RECID was never stored, so it falls through to the insert.
        if (Is(c.state, "U") && c.recId > 0) {
            write(updateRow, QVariantList(v) << c.recId << docId, c.recId, false);
            continue;
        }
        // What is left here with an empty state sits before any deletion or has no RECID. It is
        // not written, but it has already taken its ordinal.
        if (!Is(c.state, "I") && !Is(c.state, "U"))
            continue;
        // Fits the INSERT columns: document, POSID, SUBPS and a 0 for FABID. The seven values from
        // MATID on come from v, whose first two are already placed.
        QVariantList row{docId, c.posId, ordinal, 0};
        row += v.mid(2);
        inserts.Add(std::move(row));
        written.push_back(ordinal);
    }
    // Sends the rows still waiting in the batch. The hooks below must not run earlier, as they
    // announce rows that are written.
    Flush(inserts);
    if (AfterComponent)
        for (qint32 o : written)
            AfterComponent(o);
}

// Saves a new order as one unit that can be run again. It returns the id, number and state, but
// sets no stamps.
cOdpStore::Saved cOdpStore::InsertEx(const OdpExOrder& order)
{
    CheckQuantities(order);
    if (order.head.docYe <= 0)
        throw TorvikError(DataError::InvalidArgument, kSource, QStringLiteral("Anno del documento non valido"));
    Saved saved;
    int attempts = 0;
    RetryingUnit::Run(m_db, [&] {
        ++attempts;
        // Each attempt fills its own result and hands it over at the end, so nothing of a failed
        // attempt reaches the caller.
        Saved s;
        s.docSt = order.head.docSt;
        ++m_statements;
        // The number is the next one within the document's year. It is taken inside the unit, so a
        // repeated attempt asks for it again instead of reusing one that may be taken by now.
        s.docNr = qint32(RetryingUnit::NextNumber(m_db, QStringLiteral("DODP1"), QStringLiteral("DOCNR"),
                                                  QStringLiteral("DOCYE = ?"), {order.head.docYe}));
        WriteHeaderEx(0, order.head, true, s.docNr);
        s.docId = m_lastDocId;
        if (AfterHeader)
            AfterHeader();
        WriteRowsEx(s.docId, order);
        saved = s;
    });
    m_retries = attempts - 1;
    return saved;
}

void cOdpStore::GuardEx(qint32 docId, const OdpExOrder& order, const OdpExSnapshot& loaded)
{
    (void)GuardRead(docId, order, loaded);
}

// Compares the stored order with what the window loaded and throws at the first difference. On
// success it returns the stamps found, which Restamp needs after the write.
cOdpStore::GuardStamps cOdpStore::GuardRead(qint32 docId, const OdpExOrder& order, const OdpExSnapshot& loaded)
{
    GuardStamps stamps;
    // Locking reads: what committed last, held to the unit's end. The header first.
    const QString lock = SalesUnit::LockingRead(m_db);
    std::optional<OdpExHead> head;
    ++m_statements;
    m_db.ReadForward(kHeadExSelect + lock, {docId}, [](const std::vector<ReadColumn>&) {},
                     [&](std::vector<QVariant>& r) { head = HeadExOf(r); });
    // An order deleted meanwhile and a header changed meanwhile are refused alike.
    if (!head || !SameHead(*head, loaded.head))
        DataError::ThrowChangedElsewhere(kSource);
    stamps.head = head->stamp;
    std::vector<qint32> conIds;
    ++m_statements;
    m_db.ReadForward(QStringLiteral("SELECT CONID FROM DODP6 WHERE DOCID = ?") + lock, {docId},
                     [](const std::vector<ReadColumn>&) {}, [&](std::vector<QVariant>& r) { conIds.push_back(Int(r[0])); });
    std::sort(conIds.begin(), conIds.end());
    // A plain comparison of two lists, so both must be sorted; Snapshot sorts the loaded one. Any
    // confirmation added or deleted since the load shows up here.
    if (conIds != loaded.conIds)
        DataError::ThrowChangedElsewhere(kSource);

    // The components the write rewrites or deletes, by RECID.
    const std::vector<qint32> recIds = RewrittenComponents(order);
    QHash<qint32, OdpExComponent> now;
    // With 10 loaded components, 5 rewritten ones give 10 >= 10 and one read of the whole order; 4
    // give 8 < 10 and are read by their keys. If nothing is rewritten, the key list is simply
    // empty.
    if (!recIds.empty() && 2 * recIds.size() >= loaded.components.size()) {
        // Most of the order: all its components in one locked read, the rewritten ones kept.
        const QSet<qint32> rewritten(recIds.cbegin(), recIds.cend());
        ++m_statements;
        m_db.ReadForward(kComponentSelect + lock, {docId}, [](const std::vector<ReadColumn>&) {},
                         [&](std::vector<QVariant>& r) {
                             OdpExComponent c = ComponentOf(r);
                             if (rewritten.contains(c.recId))
                                 now.insert(c.recId, std::move(c));
                         });
    } else {
        ReadByKeys(kComponentSelect, "RECID", docId, recIds, lock, [&](std::vector<QVariant>& r) {
            const OdpExComponent c = ComponentOf(r);
            now.insert(c.recId, c);
        });
    }
    // Holds pointers into the snapshot, which outlives this call.
    QHash<qint32, const OdpExComponent*> before;
    for (const OdpExComponent& c : loaded.components)
        before.insert(c.recId, &c);
    for (qint32 id : recIds) {
        const OdpExComponent* a = before.value(id);
        const auto b = now.constFind(id);
        // Refuses a row the window never loaded, one deleted meanwhile and one whose content
        // changed.
        if (!a || b == now.cend() || !SameComponent(*a, *b))
            DataError::ThrowChangedElsewhere(kSource);
        stamps.components.insert(id, b->stamp);
    }
    GuardPhases(docId, order, loaded, lock);
    return stamps;
}

// Phases have no stamp among their columns, so they are compared by content in both ways of
// saving, after the guard as well as after a stamped header write.
void cOdpStore::GuardPhases(qint32 docId, const OdpExOrder& order, const OdpExSnapshot& loaded, const QString& lock)
{
    // The phase numbers the write deletes, leaves or takes: each as read (a
    // new number free then, a loaded one alike).
    const QList<qint32> numbers = cCycleStore::NumbersWritten(order.phases);
    QHash<qint32, OdpExPhase> stored;
    ReadByKeys(QStringLiteral("SELECT ") + kPhaseColumns + QStringLiteral(" FROM DODP5 WHERE DOCID = ?"), "POSNR", docId,
               std::vector<qint32>(numbers.cbegin(), numbers.cend()), lock, [&](std::vector<QVariant>& r) {
                   const OdpExPhase p = PhaseOf(r);
                   stored.insert(p.posNr, p);
               });
    if (!cCycleStore::SameAt(numbers, loaded.phases, stored))
        DataError::ThrowChangedElsewhere(kSource);
}

// Writes without comparing anything and without retrying. The result of WriteOverEx can be ignored
// here, because without a snapshot it has no stamp that could fail.
cOdpStore::Saved cOdpStore::WriteEx(qint32 docId, const OdpExOrder& order)
{
    CheckQuantities(order);
    Saved s;
    WriteOverEx(docId, order, nullptr, s);
    return s;
}

// Does the actual update for both ways. With a snapshot the header, and then the components, go
// over their loaded stamps; false means that the header's stamp no longer matched and nothing was
// written.
bool cOdpStore::WriteOverEx(qint32 docId, const OdpExOrder& order, const OdpExSnapshot* loaded, Saved& s)
{
    // A repeated attempt gets the same object, so the stamps of the one before are cleared first.
    s = Saved();
    s.docId = docId;
    s.docNr = order.head.docNr;
    s.docSt = order.head.docSt.trimmed();
    if (!WriteHeaderEx(docId, order.head, false, order.head.docNr,
                       loaded ? std::optional<qint32>(loaded->head.stamp) : std::nullopt, &s.qtyUm))
        return false;
    if (AfterHeader)
        AfterHeader();
    if (!loaded) {
        WriteRowsEx(docId, order);
    } else {
        // The header held its stamp: the phases written are still compared,
        // the components are written over their own stamps.
        GuardPhases(docId, order, *loaded, SalesUnit::LockingRead(m_db));
        const std::vector<OdpExComponent>& images = loaded->components;
        // Filled only when the images are not sorted by RECID. An empty map thus means that Find
        // may search them directly.
        QHash<qint32, const OdpExComponent*> unsorted;
        if (!std::is_sorted(images.begin(), images.end(), ByRecId))
            for (const OdpExComponent& c : images)
                unsorted.insert(c.recId, &c);
        WriteRowsEx(
            docId, order,
            [&](qint32 recId) { return unsorted.isEmpty() ? Find(images, recId) : unsorted.value(recId); }, &s.stamps);
        s.stamp = loaded->head.stamp + 1;
    }
    // Closing the order also closes its rows in DODP2 and DODP4, in the same unit as the header.
    if (s.docSt == u"CL") {
        Exec(QStringLiteral("UPDATE DODP2 SET POSST = 'CL' WHERE DOCID = ?"), {docId});
        Exec(QStringLiteral("UPDATE DODP4 SET POSST = 'CL' WHERE DOCID = ?"), {docId});
    }
    return true;
}

// Saves over the loaded stamps if possible. Otherwise it falls back to reading and comparing the
// stored order, then writes without stamps under the locks of that read.
cOdpStore::Saved cOdpStore::UpdateEx(qint32 docId, const OdpExOrder& order, const OdpExSnapshot& loaded)
{
    CheckQuantities(order);
    // Over the stamps only when the window read the header's.
    const bool stamped = loaded.head.stamp >= 0;
    Saved saved;
    int attempts = 0;
    // Runs once, before the unit, and is not repeated with the retries.
    if (BeforeWrite)
        BeforeWrite();
    RetryingUnit::Run(m_db, [&] {
        ++attempts;
        // The header written over its loaded stamp writes the rest over
        // theirs; 0 rows wrote nothing, and the stored order is read and
        // compared. (On MariaDB the writes after the guard read the
        // confirmations' sum as the first attempt saw it; the guard refuses
        // any confirmation added or deleted since the load, and none is
        // changed in place, so it is the stored sum.)
        if (stamped && WriteOverEx(docId, order, &loaded, saved))
            return;
        const GuardStamps read = GuardRead(docId, order, loaded);
        WriteOverEx(docId, order, nullptr, saved);
        // Must follow WriteOverEx, which clears the result at its start.
        Restamp(saved, order, read.head, read.components);
    });
    m_retries = attempts - 1;
    return saved;
}

void cOdpStore::TakeStamps(OdpExOrder& order, const Saved& saved)
{
    order.head.stamp = saved.stamp;
    for (OdpExComponent& c : order.bom)
        if (const auto it = saved.stamps.constFind(c.recId); it != saved.stamps.cend())
            c.stamp = *it;
}

// Brings the snapshot up to date from memory and so spares a reload. It does this only for plain
// edits in place. All checks come before the first assignment, so on false the snapshot is
// unchanged and the caller has to load again.
bool cOdpStore::Keep(OdpExSnapshot& loaded, const OdpExOrder& order, const Saved& saved)
{
    if (saved.stamp < 0 || !std::is_sorted(loaded.components.begin(), loaded.components.end(), ByRecId))
        return false;
    // Inserted rows have no RECID known here, and deleted ones shift their neighbours, so either
    // of them rules this out.
    for (const OdpExComponent& c : order.bom)
        if (!c.state.isEmpty() && (!Is(c.state, "U") || c.recId <= 0 || !Find(loaded.components, c.recId)))
            return false;
    for (const OdpExPhase& p : order.phases)
        if (!p.state.isEmpty() && (!Is(p.state, "U") || !p.loadedNr || *p.loadedNr != p.posNr))
            return false;
    // As the header was written and read back.
    loaded.head = order.head;
    // Repeats what a load would give: the state trimmed, the produced quantity as WriteHeaderEx
    // stored it, and NEWOP set.
    loaded.head.docSt = order.head.docSt.trimmed();
    loaded.head.qtyUm = saved.qtyUm;
    loaded.head.newOp = true;
    loaded.head.stamp = saved.stamp;
    for (const OdpExComponent& c : order.bom)
        if (!c.state.isEmpty()) {
            // Cannot be null: the first loop has already found each of these rows.
            OdpExComponent* kept = Find(loaded.components, c.recId);
            *kept = c;
            kept->state.clear();
            // With no reported stamp, -1 is kept rather than the outdated one.
            kept->stamp = saved.stamps.value(c.recId, -1);
        }
    for (const OdpExPhase& p : order.phases)
        if (!p.state.isEmpty())
            for (OdpExPhase& k : loaded.phases)
                if (k.posNr == p.posNr) {
                    k = p;
                    k.state.clear();
                }
    return true;
}

// Freezes the order as the comparison basis for a later save. Apart from the phase number, the
// fields are copied as they are now, so it has to be taken before the user edits anything.
OdpExSnapshot OdpExOrder::Snapshot() const
{
    OdpExSnapshot s;
    s.head = head;
    for (const OdpExComponent& c : bom)
        if (c.recId > 0) {
            s.components.push_back(c);
            s.components.back().state.clear();
        }
    std::sort(s.components.begin(), s.components.end(),
              [](const auto& a, const auto& b) { return a.recId < b.recId; });
    for (const OdpExPhase& p : phases)
        if (p.loadedNr) {
            s.phases.push_back(p);
            // A phase loaded as 10 and shown as 30 is kept under 10, the key its stored row has.
            s.phases.back().posNr = *p.loadedNr;
        }
    for (const OdpExConf& c : conf)
        s.conIds.push_back(c.conId);
    std::sort(s.conIds.begin(), s.conIds.end());
    return s;
}

// Derives the note from two facts: whether times exist and whether the quantity is above zero.
// Without times the note says quantity only, even if that quantity is zero.
void OdpExOrder::SetConfNotes()
{
    QSet<qint32> withTimes;
    for (const OdpExConfTime& t : confTimes)
        withTimes.insert(t.conId);
    for (OdpExConf& c : conf) {
        const bool times = withTimes.contains(c.conId);
        c.note = !times ? QStringLiteral("solo quantità")
                        : (c.cfQty > Quantity() ? QStringLiteral("Quantità e tempi") : QStringLiteral("solo tempi"));
    }
}

// Looks up text and type of many items with few statements, as the codes go into the IN list in
// chunks.
QHash<QString, cOdpStore::ItemInfo> cOdpStore::ItemInfos(const QStringList& items)
{
    QHash<QString, ItemInfo> out;
    QStringList codes;
    for (const QString& i : items)
        codes << i.trimmed();
    InChunks::ForEach(codes, {}, [&](const QString& marks, const QVariantList& params) {
        ++m_statements;
        m_db.ReadForward(QStringLiteral("SELECT MATID, MTEXT, TIPAP FROM MMAT1 WHERE MATID IN (") + marks + u')',
                         params, [](const std::vector<ReadColumn>&) {}, [&](std::vector<QVariant>& r) {
                             // Keys are trimmed and in upper case on both sides, so a code typed
                             // as "ab1 " finds the item stored as "AB1".
                             const QString key = Text(r[0]).trimmed().toUpper();
                             out.insert(key, {Text(r[1]), Text(r[2])});
                         });
    });
    // Every item given, by the code as given.
    QHash<QString, ItemInfo> byCode;
    // An unknown code still gets an entry, with empty texts, so callers find every code they
    // passed in.
    for (const QString& i : items)
        byCode.insert(i, out.value(i.trimmed().toUpper()));
    return byCode;
}
