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
std::optional<Quantity> OptQty(const QVariant& v)
{
    return HasValue(v) ? std::optional<Quantity>(StockValues::ToQty(v)) : std::nullopt;
}

const QString kFailed = QStringLiteral("Correzione non eseguita: nessun movimento modificato.");

struct Component
{
    qint32 recId = 0;
    qint32 posId = 0;
    QString matId, umQty;
    Quantity orQty, qtyUm, cfQty;
    std::optional<Quantity> storedQtyUm, storedCfQty; // as read (none: NULL); a row left alike is not written
};

// What the correction was computed from: compared again inside the unit (the
// product and its quantity, the components it rewrites, the confirmations and
// the movements it replaces).
struct Basis
{
    QString head;
    std::vector<QString> components;
    std::vector<qint32> conIds;
    std::vector<qint32> movDocs;
    bool operator==(const Basis&) const = default;
};

Basis ReadBasis(clsDB& db, qint32 docId)
{
    Basis b;
    db.ReadRows(QStringLiteral("SELECT ORQTY, MATID, UMQTY FROM DODP1 WHERE DOCID = ?"), {docId},
                [&](const QVariantList& r) {
                    b.head = Qty(r[0]).ToString() + u'|' + Text(r[1]) + u'|' + Text(r[2]);
                });
    db.ReadRows(QStringLiteral("SELECT RECID, POSID, MATID, UMQTY, ORQTY, QTYUM, CFQTY FROM DODP3 WHERE DOCID = ? "
                               "ORDER BY RECID"),
                {docId}, [&](const QVariantList& r) {
                    b.components.push_back(QString::number(Int(r[0])) + u'|' + QString::number(Int(r[1])) + u'|'
                                           + Text(r[2]) + u'|' + Text(r[3]) + u'|' + Qty(r[4]).ToString() + u'|'
                                           + Qty(r[5]).ToString() + u'|' + Qty(r[6]).ToString());
                });
    db.ReadRows(QStringLiteral("SELECT CONID FROM DODP6 WHERE DOCID = ? ORDER BY CONID"), {docId},
                [&](const QVariantList& r) { b.conIds.push_back(Int(r[0])); });
    db.ReadRows(QStringLiteral("SELECT DOCID FROM DMOV1 WHERE DOCRIF = ? AND TDCRIF = 'P' AND MOVST = 0 ORDER BY DOCID"),
                {docId}, [&](const QVariantList& r) { b.movDocs.push_back(Int(r[0])); });
    return b;
}

} // namespace

cOdpCorrection::cOdpCorrection(cApplication& app, clsDB& db) : m_app(app), m_db(db) {}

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

bool cOdpCorrection::Correct(qint32 docId, const QString& ref)
{
    try {
        cProdStock* stock = m_app.PeS();
        if (!stock) {
            cApplication::ShowNotAvailable();
            return false;
        }
        std::optional<cHGlass> hg;
        hg.emplace();
        // Read before what the correction is computed from: a change after it is seen in the unit.
        const Basis basis = ReadBasis(m_db, docId);
        QString item, unit;
        Quantity orQty;
        m_db.ReadRows(QStringLiteral("SELECT ORQTY, MATID, UMQTY FROM DODP1 WHERE DOCID = ?"), {docId},
                      [&](const QVariantList& r) {
                          orQty = Qty(r[0]);
                          item = Text(r[1]);
                          unit = Text(r[2]);
                      });
        if (orQty.IsZero()) {
            hg.reset();
            modMessage::Warn(
                QStringLiteral("La quantità dell'ordine è zero: impossibile calcolare le quantità dei componenti."));
            return false;
        }
        std::vector<Quantity> confs;
        m_db.ReadRows(QStringLiteral("SELECT CFQTY FROM DODP6 WHERE DOCID = ? ORDER BY CONID"), {docId},
                      [&](const QVariantList& r) { confs.push_back(Qty(r[0])); });
        std::vector<Component> comps;
        m_db.ReadRows(QStringLiteral("SELECT RECID, POSID, MATID, UMQTY, ORQTY, QTYUM, CFQTY FROM DODP3 WHERE DOCID = ? "
                                     "ORDER BY SUBPS, RECID"),
                      {docId}, [&](const QVariantList& r) {
                          comps.push_back({Int(r[0]), Int(r[1]), Text(r[2]), Text(r[3]), Qty(r[4]), {}, {}, OptQty(r[5]),
                                           OptQty(r[6])});
                      });
        QStringList items{item.trimmed()};
        for (const Component& c : comps)
            if (!items.contains(c.matId.trimmed()))
                items << c.matId.trimmed();
        cOdpStore store(m_db);
        const auto info = store.ItemInfos(items);
        QStringList clItems;
        for (const QString& m : items)
            if (info.value(m).tipAp.trimmed() == u"CL")
                clItems << m;
        const QHash<QString, qint32> holder =
            clItems.isEmpty() ? QHash<QString, qint32>() : stock->GetMatWorkBPSIDSet(clItems);
        auto held = [&](const QString& m) { return holder.contains(m.trimmed()); };

        // Every confirmation's requests, rebuilt from 0.
        auto mov = stock->GetRsPosMov();
        if (!mov)
            return false;
        for (const Quantity& q : confs) {
            OdpMovRows::Add(*mov, OdpMovRows::Receipt, item, q, unit, ref, docId, 0, 0, true);
            if (held(item))
                OdpMovRows::Add(*mov, OdpMovRows::ProductIssue, item, q, unit, ref, docId, 0,
                                holder.value(item.trimmed()), true);
            for (Component& c : comps) {
                Quantity p = MulDiv(c.orQty, q, orQty);
                if (c.qtyUm > c.cfQty)
                    p -= c.qtyUm - c.cfQty;
                if (p > Quantity())
                    OdpMovRows::Add(*mov, held(c.matId) ? OdpMovRows::HeldIssue : OdpMovRows::ComponentIssue, c.matId,
                                    p, c.umQty, ref, docId, c.posId, held(c.matId) ? holder.value(c.matId.trimmed()) : 0,
                                    true);
                c.cfQty += p;
                if (c.cfQty > c.qtyUm)
                    c.qtyUm = c.cfQty;
            }
        }
        hg.reset();
        std::optional<MovPosting::Posting> posting = stock->PrepareMovMag(*mov);
        if (!posting) {
            modMessage::Warn(kFailed);
            return false;
        }
        MovPosting::Options options = stock->PostingOptions();
        options.followUp = nullptr;
        const MovPosting::ReverseTexts texts = stock->ReverseTexts();
        {
            RetryingUnit::Run(m_db, [&] {
                if (!store.LockHeader(docId))
                    throw TorvikError(cOdpStore::OrderMissing, QStringLiteral("cOdpCorrection"),
                                      QStringLiteral("Ordine di produzione %1 non trovato").arg(docId));
                if (!(ReadBasis(m_db, docId) == basis))
                    throw TorvikError(cOdpStore::Conflict, QStringLiteral("cOdpCorrection"), cOdpStore::ConflictText);
                for (qint32 d : basis.movDocs)
                    MovPosting::Reverse(m_db, MovPosting::ReverseKind::DocMov, QString::number(d), QString(), texts,
                                        options);
                MovPosting::Write(m_db, *posting, options);
                if (AfterMovements)
                    AfterMovements();
                // The basis compared the stored quantities too: a row they already match is left alone.
                for (const Component& c : comps)
                    if (c.qtyUm != c.storedQtyUm || c.cfQty != c.storedCfQty)
                        m_db.Exec(QStringLiteral("UPDATE DODP3 SET QTYUM = ?, CFQTY = ? WHERE RECID = ? AND DOCID = ?"),
                                  {QVariant::fromValue(c.qtyUm), QVariant::fromValue(c.cfQty), c.recId, docId});
            });
        }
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
