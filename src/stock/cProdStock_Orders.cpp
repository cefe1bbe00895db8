// The production-order entry points, numbering and printouts, the purchase
// requests of a production order and the sales-order follow-up.
#include "cProdStock.h"

#include "DataError.h"
#include "StockValues.h"
#include "TorvikError.h"
#include "cApplication.h"
#include "cBase.h"
#include "cDocs.h"
#include "cMaterials.h"
#include "cProdOrders.h"
#include "cUserManage.h"
#include "clsDB.h"
#include "modDBMain.h"
#include "modEnvironment.h"
#include "modMessage.h"

#include <algorithm>

namespace {

const QString kPlace = QStringLiteral("Modulo di classe cProdStock->");
const QString kSource = QStringLiteral("cProdStock");
const QString kOrderTitle = QStringLiteral("Stampa Ordine di produzione ");

// A document id given as text; anything but a whole number fails.
qint32 IdOf(const QString& text)
{
    // Surrounding blanks are accepted, so " 12 " gives 12, while an empty text or "12a" throws.
    bool ok = false;
    const qint32 id = text.trimmed().toInt(&ok);
    if (!ok)
        throw TorvikError(DataError::TypeMismatch, kSource, QStringLiteral("Tipo non corrispondente"));
    return id;
}

// The order has phases: DODP1.NEWOP true (Null, 0 or no row: without).
bool HasPhases(clsDB& db, qint32 docId)
{
    return modDBMain::NullToLng(db.GetFieldVal(QStringLiteral("DODP1"), QStringLiteral("NEWOP"),
                                               QStringLiteral("DOCID = ?"), QString(), {docId})) != 0;
}

} // namespace

// Each call creates a new hook set. The order methods test each hook before calling it, so an
// unset one leads to the not-available message.
std::shared_ptr<ProdOrderHooks> cProdStock::pNewOrderHooks() { return std::make_shared<ProdOrderHooks>(); }

// Throws when the company parameters are not connected instead of returning the default, so a
// caller can't mistake a missing connection for a flag that is off.
bool cProdStock::pNewOdpFlag()
{
    cBase* base = m_app.Base();
    if (!base)
        throw TorvikError(DataError::Refused, kSource,
                          QStringLiteral("Funzione non disponibile: i parametri della società non sono collegati."));
    return base->GetParamFlag(QStringLiteral("NEWODP"), false);
}

void cProdStock::AddDoc(qint32 eType, const QString& sBPSID)
{
    bool withPhases = false;
    // The flag is read in its own try block so that a failure ends the method before any order
    // window opens.
    try {
        withPhases = pNewOdpFlag();
    } catch (...) {
        // Never the other kind of order on a failed read.
        modMessage::ReportCurrentError(kPlace + QStringLiteral("AddDoc"));
        return;
    }
    if (!m_orderHooks->NewOrder) {
        cApplication::ShowNotAvailable();
        return;
    }
    try {
        m_orderHooks->NewOrder(withPhases, eType, sBPSID);
    } catch (...) {
        modMessage::ReportCurrentError(kPlace + QStringLiteral("AddDoc"));
    }
}

// bEdit goes both ways: the caller asks for editing and gets back whether it is granted. Without
// the TPRD3 right the order still opens, but with bEdit false.
void cProdStock::showDoc(const QString& sDocID, bool& bEdit)
{
    try {
        if (!m_app.CheckAuth(QStringLiteral("TPRD4"))) {
            cUserManage::ShowNoRights();
            return;
        }
        if (bEdit)
            bEdit = m_app.CheckAuth(QStringLiteral("TPRD3"));
        bool withPhases = false;
        // The order's own NEWOP value is read only while the company flag is on; with the flag off
        // the order opens as one without phases and its number is not checked here.
        if (pNewOdpFlag())
            withPhases = HasPhases(DB(), IdOf(sDocID));
        if (!m_orderHooks->OpenOrder) {
            cApplication::ShowNotAvailable();
            return;
        }
        m_orderHooks->OpenOrder(withPhases, sDocID, bEdit);
    } catch (...) {
        modMessage::ReportCurrentError(kPlace + QStringLiteral("ShowDoc"));
    }
}

void cProdStock::pShowOdpList(int mode, const char* place)
{
    try {
        // The table test keeps the list from being opened on a database that has no production
        // orders yet.
        if (!m_orderHooks->OrderList || !DB().TableExists(QStringLiteral("DODP1"))) {
            cApplication::ShowNotAvailable();
            return;
        }
        cConditions conditions;
        // Orders of type OOP are left out of both the list and the detail view.
        conditions.Add(QStringLiteral("DOCTP"), QStringLiteral("OOP"), opNotEqual, relAnd, QString(), QVariant(), true);
        m_orderHooks->OrderList(mode, QStringLiteral("lista documenti di Produzione"), conditions);
    } catch (...) {
        modMessage::ReportCurrentError(kPlace + QLatin1String(place));
    }
}

void cProdStock::ShowOrdList() { pShowOdpList(0, "ShowOrdList"); }
void cProdStock::ShowOrdDet() { pShowOdpList(1, "ShowOrdDet"); }

// Failures pass to the caller, including a year that is not a whole number.
qint32 cProdStock::GetNextDocID(const QString& sYear) { return ProdOrders::NextOdpNumber(DB(), IdOf(sYear)); }

// Unlike PrintOdpNew, nothing is caught here: a bad number or a failing print reaches the caller.
void cProdStock::PrintOdpEx(const QString& sDocID, bool /*bFabbDet*/)
{
    // Both kinds of detail print the order's own template.
    OdpPrintout p;
    p.docId = IdOf(sDocID);
    // The template follows the order's own NEWOP value and does not look at the company flag.
    p.reportFile = HasPhases(DB(), p.docId) ? QStringLiteral("\\res\\OdpNDoc.rep") : QStringLiteral("\\res\\OdpDoc.rep");
    p.title = kOrderTitle;
    p.newLine = QStringLiteral("\r\n");
    if (!m_orderHooks->Print) {
        cApplication::ShowNotAvailable();
        return;
    }
    m_orderHooks->Print(p);
}

void cProdStock::PrintOdpNew(const QString& sDocID, const QString& rType, const QString& nFase)
{
    struct Variant
    {
        const char16_t* type;
        const char16_t* file;
        const char16_t* title;
    };
    static const Variant kVariants[] = {
        {u"Fasi", u"\\res\\OdpFasi.rep", u"Stampa fasi di lavorazione "},
        {u"TmFasi", u"\\res\\OdpTmFasi.rep", u"Stampa tempi fasi di lavorazione "},
        {u"SkLav1", u"\\res\\OdpSkFase1.rep", u"Stampa Scheda lavorazione TAVRO/LINEA 1'"},
        {u"SkLav2", u"\\res\\OdpSkFase2.rep", u"Stampa Scheda lavorazione TAVRO/LINEA 2'"},
        {u"SkLav3", u"\\res\\OdpSkFase3.rep", u"Stampa Scheda lavorazione Standard'"},
    };
    try {
        OdpPrintout p;
        // This template stays in place when rType matches no entry below; the title then stays as
        // OdpPrintout sets it.
        p.reportFile = QStringLiteral("\\res\\OdpDoc.rep");
        for (const Variant& v : kVariants)
            if (rType == QStringView(v.type)) {
                p.reportFile = QString::fromUtf16(v.file);
                p.title = QString::fromUtf16(v.title);
                break;
            }
        p.docId = IdOf(sDocID);
        p.newLine = QStringLiteral("\r\n");
        // A blank phase leaves posId untouched, so the printout is not tied to one phase. Any
        // other text must be a whole number, or the error is reported and nothing prints.
        if (!nFase.trimmed().isEmpty())
            p.posId = IdOf(nFase);
        if (!m_orderHooks->Print) {
            cApplication::ShowNotAvailable();
            return;
        }
        m_orderHooks->Print(p);
    } catch (...) {
        modMessage::ReportErrorEn(QStringLiteral("PrintOdpNew of Modulo di classe cProdStock"), TorvikError::FromCurrent());
    }
}

// Turns the order's uncovered purchase requirements into purchase requests, one per supplier. The
// work runs in stages: collect the candidates, sort them by supplier, read their attributes, price
// each position, then write everything in one call. A failure before that call therefore leaves no
// request written, and it passes to the caller.
void cProdStock::ParseODPFabb(qint32 lOdpID)
{
    struct Candidate
    {
        qint32 supplier;
        QString matId, unit, text;
        Quantity qty;
    };
    std::vector<Candidate> candidates;
    bool anyRow = false;
    DB().ReadRows(QStringLiteral("SELECT TIPAP, SUPPID, ORQTY, DISPO, MATID, UMQTY, POSID FROM LODPFABB "
                                 "WHERE DOCID = ? ORDER BY TIPAP, SUPPID, POSID"),
                  {lOdpID}, [&](const QVariantList& r) {
                      anyRow = true;
                      const Quantity orqty = StockValues::ToQty(r.at(2));
                      // A row counts when it is of type AQ, has a supplier and needs more than is
                      // available. Need 10 with 4 available qualifies and requests 10; need 10
                      // with 10 available does not.
                      if (modDBMain::NullToStr(r.at(0)).trimmed() != u"AQ" || r.at(1).isNull() ||
                          !(orqty > StockValues::ToQty(r.at(3))))
                          return;
                      // The whole requirement is requested, not the uncovered part.
                      candidates.push_back({r.at(1).toInt(), modDBMain::NullToStr(r.at(4)).trimmed(),
                                            modDBMain::NullToStr(r.at(5)),
                                            QStringLiteral("Pos produzione: ") + modDBMain::NullToStr(r.at(6)), orqty});
                  });
    // Returns before the item and document managers are needed, so an order with nothing to buy
    // works without them.
    if (!anyRow || candidates.empty())
        return;
    cMaterials* mat = m_app.MatMan();
    cDocs* docs = m_app.Docs();
    if (!mat || !docs)
        throw TorvikError(DataError::Refused, kSource,
                          QStringLiteral("Funzione non disponibile: articoli o documenti non collegati."));
    // Grouping below looks only at the previous request, so equal suppliers must stand together.
    // The stable sort keeps the order of positions from the query within each supplier.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.supplier < b.supplier; });
    // Text, list and VAT code of every item in one read: a failure stops the
    // requests at once (it passes to the caller), never a box per position.
    QStringList items;
    for (const Candidate& c : candidates)
        items << c.matId;
    // The order of the attribute kinds fixes the order of the values: attr[0] is the text, attr[1]
    // the price list and attr[2] the VAT code.
    const QHash<QString, QVariantList> attrs = mat->GetMaterialAttrSet({0, 13, 11}, items);
    std::vector<ProdOrders::PurchaseRequest> requests;
    for (const Candidate& c : candidates) {
        // A change of supplier opens a new request: suppliers 5, 5, 9 give two requests, with two
        // positions and one.
        if (requests.empty() || requests.back().supplier != c.supplier)
            requests.push_back({c.supplier, {}});
        // An item without attributes falls back to three Null values, which keeps the three
        // indexes below valid and yields empty texts.
        const QVariantList attr = attrs.value(c.matId.trimmed().toUpper(), QVariantList(3));
        ProdOrders::RequestPosition p;
        p.matId = c.matId;
        p.matText = modDBMain::NullToStr(attr[0]);
        p.unit = c.unit;
        p.listId = modDBMain::NullToStr(attr[1]);
        // The VAT code is text ("04" is not "4"); an empty one stays empty.
        p.vatId = modDBMain::NullToStr(attr[2]).trimmed();
        p.text = c.text;
        p.qty = c.qty;
        // The price depends on the supplier as well as the item, so it is looked up per position
        // and not with the set read above.
        p.price = mat->GetListPrice(p.listId, cMaterials::PurchaseType, c.matId, QString::number(c.supplier));
        // CalcDocItem works on this structure in place: the inputs are set first, and the net and
        // VAT amounts are read back from it afterwards.
        DocItemAmounts amounts;
        amounts.Qty = c.qty;
        amounts.Price = p.price;
        amounts.DiscPerc = Rate(0);
        amounts.IvaID = p.vatId;
        docs->CalcDocItem(amounts);
        p.netValue = amounts.NetVal;
        p.vatValue = amounts.IvaVal;
        // Net plus VAT, also without a VAT code (the position arithmetic
        // leaves its total at 0 then).
        p.totalValue = amounts.NetVal + amounts.IvaVal;
        requests.back().positions.push_back(p);
    }
    ProdOrders::RequestHeader header;
    header.today = modEnvironment::Today();
    // Taken from the date already stored, so that day and year agree even if the day changes
    // during the run.
    header.year = header.today.year();
    header.text = docs->GetRifDocNum(QStringLiteral("P"), QString::number(lOdpID));
    header.refKind = QStringLiteral("P");
    header.refDoc = lOdpID;
    // The hooks are passed along with the complete list, because the writing itself is done by
    // ProdOrders.
    ProdOrders::WriteRequests(DB(), *m_orderHooks, header, requests);
}

void cProdStock::AllocOdaQty(qint32 docId, qint32 posId, QString& matId, Quantity qty)
{
    // The trimming is visible to the caller, since matId is a reference.
    matId = matId.trimmed();
    ProdOrders::AllocOdaQty(DB(), docId, posId, matId, qty);
}

bool cProdStock::CancelOdvOdp(qint32 docId)
{
    // False means the linked orders could not be cancelled and the user has been told; an
    // exception is not caught and goes to the caller.
    if (ProdOrders::CancelOdvOdp(DB(), docId))
        return true;
    modMessage::MsgBox(QStringLiteral("L'ordine/gli ordini di produzione collegati sono in lavorazione.\n"
                                      "Impossibile annullare il documento"),
                       modMessage::Critical, modMessage::UserTitle);
    return false;
}

bool cProdStock::CloseAllODP(qint32 docId)
{
    // The caller sees a plain success flag; the cause of a failure is shown here and not passed
    // on.
    try {
        ProdOrders::CloseAllODP(DB(), docId);
        return true;
    } catch (...) {
        modMessage::ReportCurrentError(kPlace + QStringLiteral("CloseAllODP"));
        return false;
    }
}
