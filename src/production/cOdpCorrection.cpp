/*
 * Lists the orders whose production movements can be corrected and corrects one at a time. Correct
 * drives the steps: Compute reads a basis and derives the movement requests from it, the
 * goods-movement step turns these into a posting, and Commit writes it all in one unit. Since time
 * passes between computing and writing, the basis is read a second time under the header's lock,
 * and any difference stops the correction before anything is reversed. The rebuilt quantities are
 * matched to the components by index, so the reading order of the components has to be the same
 * throughout.
 */
#include "cOdpCorrection.h"

#include "DataError.h"
#include "OdpMovRows.h"
#include "RetryingUnit.h"
#include "StockValues.h"
#include "TorvikError.h"
#include "Variant.h"
#include "cApplication.h"
#include "cHGlass.h"
#include "cOdpStore.h"
#include "cProdStock.h"
#include "clsDB.h"
#include "modMessage.h"

#include <QHash>
#include <QSet>

#include <optional>

namespace {

QString Text(const QVariant& v) { return HasValue(v) ? v.toString() : QString(); }
qint32 Int(const QVariant& v) { return HasValue(v) ? qint32(v.toLongLong()) : 0; }
Quantity Qty(const QVariant& v) { return HasValue(v) ? StockValues::ToQty(v) : Quantity(); }
// Keeps NULL apart from 0, which Qty does not. Write compares rebuilt with stored quantities, and
// a stored NULL differs from a rebuilt 0, so such a row is updated.
std::optional<Quantity> OptQty(const QVariant& v)
{
    return HasValue(v) ? std::optional<Quantity>(StockValues::ToQty(v)) : std::nullopt;
}

const QString kFailed = QStringLiteral("Correzione non eseguita: nessun movimento modificato.");

using Basis = cOdpCorrection::Basis;

// Used by Compute when the order no longer qualifies and by Commit when the basis has changed.
// Correct recognises the number and shows the conflict text in place of the general failure.
[[noreturn]] void Overtaken()
{
    throw TorvikError(cOdpStore::Conflict, QStringLiteral("cOdpCorrection"), cOdpStore::ConflictText);
}

// One read of each table the correction is computed from, the same before
// the window and inside the unit.
Basis ReadBasis(clsDB& db, qint32 docId)
{
    // If the order is gone, no header row arrives and the defaults stay: phased is false, so
    // Qualifies rejects the basis.
    Basis b;
    db.ReadRows(QStringLiteral("SELECT ORQTY, MATID, UMQTY, NEWOP, DOCST, TDCIC FROM DODP1 WHERE DOCID = ?"), {docId},
                [&](const QVariantList& r) {
                    b.orQty = Qty(r[0]);
                    b.matId = Text(r[1]);
                    b.umQty = Text(r[2]);
                    b.phased = Int(r[3]) == 1;
                    b.docSt = Text(r[4]).trimmed();
                    b.tdcic = Text(r[5]).trimmed();
                });
    // The order must be repeatable, because two bases are compared element by element; RECID
    // settles equal SUBPS values.
    db.ReadRows(QStringLiteral("SELECT RECID, POSID, MATID, UMQTY, ORQTY, QTYUM, CFQTY FROM DODP3 WHERE DOCID = ? "
                               "ORDER BY SUBPS, RECID"),
                {docId}, [&](const QVariantList& r) {
                    b.components.push_back({Int(r[0]), Int(r[1]), Text(r[2]), Text(r[3]), Qty(r[4]), OptQty(r[5]),
                                            OptQty(r[6])});
                });
    db.ReadRows(QStringLiteral("SELECT CONID, CFQTY FROM DODP6 WHERE DOCID = ? ORDER BY CONID"), {docId},
                [&](const QVariantList& r) { b.confirmations.emplace_back(Int(r[0]), Qty(r[1])); });
    // A movement posted or reversed for the order between the two reads changes this list, and
    // with it the comparison in Commit.
    db.ReadRows(QStringLiteral("SELECT DOCID FROM DMOV1 WHERE DOCRIF = ? AND TDCRIF = 'P' AND MOVST = 0 ORDER BY DOCID"),
                {docId}, [&](const QVariantList& r) { b.movDocs.push_back(Int(r[0])); });
    return b;
}

} // namespace

cOdpCorrection::cOdpCorrection(cApplication& app, clsDB& db) : m_app(app), m_db(db) {}

// The join gives one row per confirmation, so COUNT(*) counts the confirmations and MAX(CONFDT) is
// the newest of them.
std::vector<cOdpCorrection::Listed> cOdpCorrection::List()
{
    std::vector<Listed> out;
    // No step writes the header's TDCIC: NULL counts as a cycle.
    m_db.ReadRows(QStringLiteral("SELECT h.DOCID, h.DOCNR, h.DOCYE, h.MATID, h.MATXT, h.DOCST, MAX(c.CONFDT) "
                                 "FROM DODP1 h JOIN DODP6 c ON c.DOCID = h.DOCID "
                                 "WHERE h.NEWOP = 1 AND h.DOCST NOT IN ('OP', 'CA', 'CL') AND COALESCE(h.TDCIC, '') <> '--' "
                                 "GROUP BY h.DOCID, h.DOCNR, h.DOCYE, h.MATID, h.MATXT, h.DOCST "
                                 "HAVING COUNT(*) > 1 ORDER BY h.DOCID"),
                  {}, [&](const QVariantList& r) {
                      Listed l;
                      l.docId = Int(r[0]);
                      l.number = Text(r[1]).trimmed() + u'/' + Text(r[2]).trimmed();
                      l.matId = Text(r[3]);
                      l.maTxt = Text(r[4]);
                      l.docSt = Text(r[5]).trimmed();
                      l.lastConf = HasValue(r[6]) ? r[6].toDate() : QDate();
                      out.push_back(std::move(l));
                  });
    return out;
}

// Has to accept what the WHERE and HAVING of List accept, so a change to one belongs in the other.
// A NULL cycle was read as empty text, which differs from "--" and passes, as COALESCE lets it
// pass in the query.
bool cOdpCorrection::Qualifies(const Basis& b)
{
    // As the list's query: no state (NULL) is none of the open ones either.
    static const QStringList notListed{QStringLiteral("OP"), QStringLiteral("CA"), QStringLiteral("CL")};
    return b.phased && !b.docSt.isEmpty() && !notListed.contains(b.docSt) && b.tdcic != u"--" &&
           b.confirmations.size() > 1;
}

bool cOdpCorrection::Correct(qint32 docId, const QString& ref)
{
    try {
        std::optional<Plan> plan = Compute(docId, ref);
        // An empty plan ends here without a further message; Compute reports its own reasons.
        if (!plan)
            return false;
        // This step runs before Commit opens the unit, so the order's header is not locked while
        // it lasts.
        std::optional<MovPosting::Posting> posting = m_app.PeS()->PrepareMovMag(*plan->mov);
        if (!posting) {
            modMessage::Warn(kFailed);
            return false;
        }
        Commit(*plan, *posting);
        modMessage::MsgBox(QStringLiteral("Operazione completata. Movimenti ricreati correttamente"), modMessage::OkOnly,
                           modMessage::ErrorTitle);
        return true;
    } catch (const TorvikError& e) {
        if (e.Number() == cOdpStore::Conflict)
            modMessage::Warn(cOdpStore::ConflictText);
        else
            modMessage::Warn(kFailed);
    } catch (...) {
        modMessage::Warn(kFailed);
    }
    return false;
}

std::optional<cOdpCorrection::Plan> cOdpCorrection::Compute(qint32 docId, const QString& ref)
{
    cProdStock* stock = m_app.PeS();
    if (!stock) {
        cApplication::ShowNotAvailable();
        return std::nullopt;
    }
    std::optional<cHGlass> hg;
    // Held in an optional so that it can be ended before the warning below is shown; on the other
    // paths it ends with the scope.
    hg.emplace();
    Plan plan;
    plan.docId = docId;
    // What the correction is computed from, as the unit compares it.
    plan.basis = ReadBasis(m_db, docId);
    const Basis& b = plan.basis;
    // The list may have been read before another workstation closed or reopened the order.
    if (!Qualifies(b))
        Overtaken();
    const QString& item = b.matId;
    const QString& unit = b.umQty;
    const Quantity orQty = b.orQty;
    // The order quantity is the divisor of every component's share below, so zero cannot go on.
    if (orQty.IsZero()) {
        hg.reset();
        modMessage::Warn(QStringLiteral("La quantità dell'ordine è zero: impossibile calcolare le quantità dei componenti."));
        return std::nullopt;
    }
    // The product first, then each component code once. The codes are trimmed here, and the later
    // lookups by code trim in the same way.
    QStringList items{item.trimmed()};
    for (const StoredComponent& c : b.components)
        if (!items.contains(c.matId.trimmed()))
            items << c.matId.trimmed();
    const auto info = cOdpStore(m_db).ItemInfos(items);
    QStringList clItems;
    for (const QString& m : items)
        if (info.value(m).tipAp.trimmed() == u"CL")
            clItems << m;
    // Only items of type CL are looked up. One without an entry here is not held, and is issued as
    // an ordinary component with holder 0.
    const QHash<QString, qint32> holder =
        clItems.isEmpty() ? QHash<QString, qint32>() : stock->GetMatWorkBPSIDSet(clItems);
    auto held = [&](const QString& m) { return holder.contains(m.trimmed()); };

    // Every confirmation's requests, rebuilt from 0.
    plan.mov = stock->GetRsPosMov();
    if (!plan.mov)
        return std::nullopt;
    Recordset& mov = *plan.mov;
    plan.qtyUm.assign(b.components.size(), Quantity());
    plan.cfQty.assign(b.components.size(), Quantity());
    for (const auto& [conId, q] : b.confirmations) {
        OdpMovRows::Add(mov, OdpMovRows::Receipt, item, q, unit, ref, docId, 0, 0, true);
        // A held product is issued to its holder in the same quantity that was just received.
        if (held(item))
            OdpMovRows::Add(mov, OdpMovRows::ProductIssue, item, q, unit, ref, docId, 0, holder.value(item.trimmed()),
                            true);
        for (size_t i = 0; i < b.components.size(); ++i) {
            const StoredComponent& c = b.components[i];
            Quantity& qtyUm = plan.qtyUm[i];
            Quantity& cfQty = plan.cfQty[i];
            // The component's share of this confirmation. With 20 needed for an order of 10,
            // confirmations of 4 and 6 give 8 and 12, and both quantities end at 20.
            Quantity p = MulDiv(c.orQty, q, orQty);
            // While the shares are positive the two quantities stay equal and nothing is taken
            // off. A negative confirmation lowers cfQty alone, and the gap then reduces the next
            // share.
            if (qtyUm > cfQty)
                p -= qtyUm - cfQty;
            // A share of zero or less makes no request, yet it still counts in cfQty below.
            if (p > Quantity())
                OdpMovRows::Add(mov, held(c.matId) ? OdpMovRows::HeldIssue : OdpMovRows::ComponentIssue, c.matId, p,
                                c.umQty, ref, docId, c.posId, held(c.matId) ? holder.value(c.matId.trimmed()) : 0, true);
            cfQty += p;
            if (cfQty > qtyUm)
                qtyUm = cfQty;
        }
    }
    plan.options = stock->PostingOptions();
    // Write passes the same options to the reversals and to the new posting, so neither has a
    // follow-up.
    plan.options.followUp = nullptr;
    plan.texts = stock->ReverseTexts();
    return plan;
}

void cOdpCorrection::Commit(const Plan& plan, const MovPosting::Posting& posting)
{
    cOdpStore store(m_db);
    // The unit may run its body again, so the basis is read anew each time and the plan stays
    // untouched. The lock comes before the read so that the comparison holds until the write. It
    // raises CHGNR, which is not part of the basis and so causes no difference.
    RetryingUnit::Run(m_db, [&] {
        if (!store.LockHeader(plan.docId))
            throw TorvikError(cOdpStore::OrderMissing, QStringLiteral("cOdpCorrection"),
                              QStringLiteral("Ordine di produzione %1 non trovato").arg(plan.docId));
        const Basis stored = ReadBasis(m_db, plan.docId);
        // A plan made by Compute has already qualified; the second test matters for a plan that a
        // caller filled in by itself.
        if (!(stored == plan.basis) || !Qualifies(stored))
            Overtaken();
        Write(plan, posting);
    });
}

void cOdpCorrection::Write(const Plan& plan, const MovPosting::Posting& posting)
{
    // The old documents are reversed in ascending DOCID, as they were read, before the new posting
    // is written.
    for (qint32 d : plan.basis.movDocs)
        MovPosting::Reverse(m_db, MovPosting::ReverseKind::DocMov, QString::number(d), QString(), plan.texts,
                            plan.options);
    MovPosting::Write(m_db, posting, plan.options);
    if (AfterMovements)
        AfterMovements();
    // The basis compared the stored quantities too: a row they already match is left alone.
    for (size_t i = 0; i < plan.basis.components.size(); ++i) {
        const StoredComponent& c = plan.basis.components[i];
        if (plan.qtyUm[i] != c.qtyUm || plan.cfQty[i] != c.cfQty)
            m_db.Exec(QStringLiteral("UPDATE DODP3 SET QTYUM = ?, CFQTY = ? WHERE RECID = ? AND DOCID = ?"),
                      {QVariant::fromValue(plan.qtyUm[i]), QVariant::fromValue(plan.cfQty[i]), c.recId, plan.docId});
    }
}
