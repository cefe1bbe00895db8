/*
 * Turns movement requests or a whole document into stock movements. BuildMovLines or DocToMovMag
 * first computes a line per movement with its store, stock on hand and notes, then frmDoc2Mov
 * shows the lines, and after confirmation MovPosting::Write stores what the user left in the
 * dialog. PrepareMovMag stops after the confirmation and hands the posting to its caller. The
 * reversals skip the dialog and go through Reversed to MovPosting::Reverse. Each public entry that
 * posts, prepares or reverses reports its own failures and returns false or an empty result.
 */
#include "cProdStock.h"

#include "DataError.h"
#include "StockKind.h"
#include "StockValues.h"
#include "TorvikError.h"
#include "Variant.h"
#include "cApplication.h"
#include "cBPartner.h"
#include "cBase.h"
#include "cDocs.h"
#include "cHGlass.h"
#include "cMaterials.h"
#include "clsDB.h"
#include "modDBMain.h"
#include "modMessage.h"
#include "modModal.h"
#include "windows/frmDoc2Mov.h"

#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <map>

// The posting of movement requests, its reversal and the movement of a whole
// document: the lines are built (reads only), shown, and the confirmed lines
// written in one transaction.

using MovPosting::Line;
using MovPosting::Posting;
using MovPosting::Request;
using StockValues::ToQty;

namespace {

const QString kPlace = QStringLiteral("Modulo di classe cProdStock->");

QString Str(const Recordset& rs, const char* name) { return modDBMain::NullToStr(rs.Value(QLatin1String(name))); }
qint32 Lng(const Recordset& rs, const char* name)
{
    return qint32(modDBMain::NullToLng(rs.Value(QLatin1String(name))));
}

// A request column by its index, looked up once; a missing one reads by
// name, which reports it.
struct ReqColumn
{
    const char* name;
    int index;
    ReqColumn(const Recordset& rs, const char* n) : name(n), index(rs.FieldIndex(QLatin1String(n))) {}
    // A missing column has index -1 and is then read by name, so the error names the column
    // instead of an index.
    QVariant Value(const Recordset& rs) const { return index >= 0 ? rs.Value(index) : rs.Value(QLatin1String(name)); }
    QString Str(const Recordset& rs) const { return modDBMain::NullToStr(Value(rs)); }
    qint32 Lng(const Recordset& rs) const { return qint32(modDBMain::NullToLng(Value(rs))); }
};

// Fills the dialog but does not open it. The lines and the lot flag must be in place before
// UpdateConfirm runs.
void Show(frmDoc2Mov& frm, const Posting& p, bool showOk, bool lotMat)
{
    for (const Line& l : p.lines)
        frm.AddLine(l);
    frm.LotMat = lotMat;
    frm.cmdLotMat->setVisible(lotMat);
    frm.UpdateConfirm();
    // Hiding happens after UpdateConfirm, so a posting with a shortage is shown for information
    // without its OK button.
    if (!showOk)
        frm.cmdOk->setVisible(false);
}


// pGetFreeStoreSet's choice from the rows: the store of the row with the
// most free stock (a missing quantity last), the lowest store among equals.
QHash<QString, QString> FreeStores(const std::vector<cProdStock::ItemStockRow>& rows)
{
    // The pointers refer to elements of rows, which must not change while they are in use; the
    // returned map holds texts only.
    QHash<QString, const cProdStock::ItemStockRow*> best;
    for (const cProdStock::ItemStockRow& r : rows) {
        auto it = best.find(r.key);
        if (it == best.end()) {
            best.insert(r.key, &r);
            continue;
        }
        // Slot 0 must have been loaded for this comparison. A stored 0 beats a missing quantity,
        // because it has a value.
        const std::optional<Quantity>& a = r.qty[0];
        const std::optional<Quantity>& b = (*it)->qty[0];
        const bool more = a && (!b || *a > *b);
        // Two missing quantities also compare equal, so the lower store decides then too. With 8
        // in store 3 and 8 in store 1, store 1 is chosen.
        const bool same = a == b;
        if (more || (same && r.store < (*it)->store))
            *it = &r;
    }
    QHash<QString, QString> out;
    for (auto it = best.cbegin(); it != best.cend(); ++it)
        out.insert(it.key(), QString::number((*it)->store));
    return out;
}
} // namespace

// Builds one request and one display line per row of rsMov. It first tries to read everything
// needed in sets, then walks the rows again and fills whatever is still absent by single reads.
// The two output flags say whether all stock suffices and whether a lot must be chosen. The only
// change it makes is to number the rows in ROWID.
MovPosting::Posting cProdStock::BuildMovLines(Recordset& rsMov, const std::vector<int>& rowHeader,
                                              bool& allAvailable, bool& lotNeeded, const LineAttrs* known)
{
    allAvailable = true;
    lotNeeded = false;
    Posting p;
    cMaterials* mat = m_app.MatMan();
    cBase* base = m_app.Base();
    // What earlier lines of the request take out, by item, kind and partner
    // (FindPrevQty's rule, exact case, without a scan of the rows per line).
    std::map<std::tuple<QString, QString, qint32>, Quantity> takenBefore;
    struct Item
    {
        // False marks an item whose text and lot flag still have to be read by the per-line code.
        bool read = false;
        QString text;
        bool lots = false;
        std::map<QString, qint32> store; // by sign
    };
    // These maps serve as caches for the whole call: the set reads fill some of them in advance,
    // and the line loop looks in them before asking the database.
    std::map<QString, Item> items;
    std::map<qint32, QString> storeTexts;
    std::map<std::tuple<QString, qint32, QString, qint32>, Quantity> onHand;
    std::map<qint32, QString> partners;
    if (rsMov.RecordCount() > 0)
        rsMov.MoveFirst();
    if (mat && !rsMov.Eof()) {
        // The items' texts, stores and stock read per set up front; whatever
        // fails here is left to the per-line reads below, which report it.
        try {
            // First pass: collects the distinct items and what each row will need, without
            // building any lines. The code is kept as first written, since the map keys are in
            // upper case.
            QStringList codes;
            QHash<QString, QString> codeOf; // item key -> the code first given
            std::vector<std::tuple<QString, QString, QString, qint32>> lines; // item key, sign, kind, partner
            for (; !rsMov.Eof(); rsMov.MoveNext()) {
                const QString code = Str(rsMov, "MATID").trimmed();
                const QString key = code.toUpper();
                if (!items.count(key)) {
                    items[key];
                    codes << code;
                    codeOf.insert(key, code);
                }
                const qint32 bpsid = Lng(rsMov, "BPSID");
                const QString kind = Str(rsMov, "MGFLD");
                // The partner is part of the key only for kinds held per partner. For other kinds
                // it becomes 0, so requests for partners 4 and 7 share one stock figure.
                const qint32 kindPartner =
                    StockKinds::PartnerKind(StockKinds::Parse(kind)) ? (bpsid > 0 ? bpsid : 0) : 0;
                lines.emplace_back(key, Str(rsMov, "SIGN") == u"+" ? QStringLiteral("+") : QStringLiteral("-"), kind,
                                   kindPartner);
            }
            rsMov.MoveFirst();
            // The caller's attributes are used only if they cover every code; one missing item
            // causes a full read, so the two sources are not mixed.
            const bool allKnown = known && std::all_of(codes.cbegin(), codes.cend(), [known](const QString& c) {
                                      return known->contains(c.toUpper());
                                  });
            const QHash<QString, QVariantList> attrs = allKnown ? *known : mat->GetMaterialAttrSet(LineAttrKinds, codes);
            // One read of the items' stock rows for their stores and their stock on hand.
            const std::vector<ItemStockRow> stockRows = StockRowsOf(codes);
            const QHash<QString, QString> free = FreeStores(stockRows);
            for (const QString& code : codes) {
                Item& item = items[code.toUpper()];
                // An item without attributes gets three Null values: empty text, no lots, no
                // default store.
                const QVariantList a = attrs.value(code.toUpper(), {QVariant(), QVariant(), QVariant()});
                item.read = true;
                item.text = modDBMain::NullToStr(a[0]);
                item.lots = modDBMain::NullToLng(a[1]) == 1;
            }
            std::map<std::tuple<qint32, QString, qint32>, QStringList> groups; // store, kind, partner -> items
            for (const auto& [key, sign, kind, kindPartner] : lines) {
                Item& item = items[key];
                auto st = item.store.find(sign);
                if (st == item.store.end()) {
                    const QVariantList a = attrs.value(key, {QVariant(), QVariant(), QVariant()});
                    // A default store of 0 counts as none, and the lambda below then returns an
                    // empty text for it.
                    const long def = modDBMain::NullToLng(a[2]);
                    const QString freeStore = free.value(key);
                    // The store is chosen once per item and sign, and both candidates come from
                    // data already read. Incoming and outgoing rows of one item may thus use
                    // different stores.
                    st = item.store
                             .emplace(sign, pChooseStore(sign, [def] { return def == 0 ? QString() : QString::number(def); },
                                                         [&freeStore] { return freeStore; }))
                             .first;
                }
                // An unknown kind keeps its per-line read (it reports only when rows exist).
                if (!StockKinds::ColumnFor(StockOp::GetGiacMat, kind))
                    continue;
                const auto ok = std::make_tuple(key, st->second, kind, kindPartner);
                if (onHand.count(ok))
                    continue;
                // The zero marks the key as requested, so that further rows with the same key
                // don't add the item to the group again. The real figure replaces it in the next
                // loop.
                onHand.emplace(ok, Quantity(0));
                groups[std::make_tuple(st->second, kind, kindPartner)] << codeOf.value(key);
            }
            for (const auto& [g, keys] : groups) {
                const auto& [store, kind, kindPartner] = g;
                // Works on the rows already in memory, so the number of groups adds no database
                // reads.
                const QHash<QString, Quantity> sums = GiacMatSetOf(stockRows, keys, kind, kindPartner, store);
                for (const QString& code : keys)
                    onHand[std::make_tuple(code.toUpper(), store, kind, kindPartner)] = sums.value(code);
            }
        } catch (...) {
            // Both caches must be emptied: the zeros entered as markers would otherwise pass for
            // real stock and produce false shortages. The rewind lets the line loop start from the
            // first row, whatever row the failure happened on.
            items.clear();
            onHand.clear();
            rsMov.MoveFirst();
        }
    }
    int index = 0;
    // Column positions are resolved once before the loop instead of by name for each row.
    const ReqColumn cMatId(rsMov, "MATID"), cQty(rsMov, "QTY"), cUm(rsMov, "UMQTY"), cSign(rsMov, "SIGN"),
        cMovId(rsMov, "MOVID"), cHText(rsMov, "HTEXT"), cPText(rsMov, "PTEXT"), cDocRif(rsMov, "DOCRIF"),
        cPosRif(rsMov, "POSRIF"), cDocTyp(rsMov, "DOCTYP"), cMgFld(rsMov, "MGFLD"), cSkChk(rsMov, "SKCHK"),
        cBpsId(rsMov, "BPSID"), cTrFld(rsMov, "TRFLD"), cSkipGr(rsMov, "SKIPGR"), cRowId(rsMov, "ROWID");
    for (; !rsMov.Eof(); rsMov.MoveNext(), ++index) {
        Request rq;
        rq.matId = cMatId.Str(rsMov).trimmed();
        rq.qty = ToQty(cQty.Value(rsMov));
        rq.um = cUm.Str(rsMov);
        rq.sign = cSign.Str(rsMov);
        rq.movId = cMovId.Str(rsMov);
        rq.htext = cHText.Str(rsMov);
        rq.ptext = cPText.Str(rsMov);
        rq.docRif = cDocRif.Lng(rsMov);
        rq.posRif = cPosRif.Lng(rsMov);
        rq.docTyp = cDocTyp.Str(rsMov);
        rq.mgfld = cMgFld.Str(rsMov);
        const QVariant skchk = cSkChk.Value(rsMov);
        // A Null check flag counts as false, so the stock check applies.
        rq.skchk = HasValue(skchk) && skchk.toBool();
        rq.bpsid = cBpsId.Lng(rsMov);
        rq.trfld = cTrFld.Str(rsMov);
        rq.skipgr = cSkipGr.Str(rsMov);
        // A row beyond the end of rowHeader falls to header 0.
        rq.header = index < int(rowHeader.size()) ? rowHeader[size_t(index)] : 0;
        rq.row = index + 1;

        Item& item = items[rq.matId.toUpper()];
        // Reached when the set read was skipped or failed. The flag is set first, so a later row
        // of the same item doesn't repeat the read.
        if (!item.read) {
            item.read = true;
            item.text = modDBMain::NullToStr(mat ? mat->GetMaterialAttr(0, rq.matId) : QVariant());
            item.lots = mat && modDBMain::NullToLng(mat->GetMaterialAttr(9, rq.matId)) == 1;
        }
        // Anything other than "+" is handled as outgoing here, while rq.sign keeps the original
        // text.
        const QString signKey = rq.sign == u"+" ? QStringLiteral("+") : QStringLiteral("-");
        auto st = item.store.find(signKey);
        if (st == item.store.end()) {
            // A copy is passed, so the request keeps its code whatever the call does with its
            // argument.
            QString code = rq.matId;
            st = item.store.emplace(signKey, FindMatStore(code, signKey)).first;
        }
        const qint32 partner = rq.bpsid > 0 ? rq.bpsid : 0;
        // Must follow the same rule as the first pass; a different partner value would miss the
        // prepared stock figures.
        const qint32 kindPartner = StockKinds::PartnerKind(StockKinds::Parse(rq.mgfld)) ? partner : 0;
        Line l;
        l.row = rq.row;
        l.matId = rq.matId;
        l.text = item.text;
        l.store = st->second;
        auto tx = storeTexts.find(l.store);
        // Store texts are read once per store. Without the company data the text is empty and the
        // line is still built.
        if (tx == storeTexts.end())
            tx = storeTexts.emplace(l.store, base ? base->GetStoreDescription(QString::number(l.store)) : QString())
                     .first;
        l.storeText = tx->second;
        l.qty = rq.qty;
        l.um = rq.um;
        l.kind = rq.mgfld;
        l.kindText = GetQtyTypeDesc(rq.mgfld);
        l.posRif = rq.posRif;
        l.sign = rq.sign;
        l.bpsid = partner;
        l.skchk = rq.skchk;
        if (partner > 0) {
            auto bp = partners.find(partner);
            if (bp == partners.end())
                bp = partners.emplace(partner, m_app.BPartner() ? m_app.BPartner()->GetBPDescription(partner) : QString())
                         .first;
            l.bpText = bp->second;
        }
        Quantity earlier(0);
        if (l.Out()) {
            // The reference adds this line's quantity to the running total after the earlier one
            // has been copied, so a line doesn't count itself twice. The total grows also for
            // lines that skip the stock check.
            Quantity& taken = takenBefore[std::make_tuple(rq.matId, rq.mgfld, kindPartner)];
            earlier = taken;
            taken = taken + rq.qty;
        }
        const auto key = std::make_tuple(rq.matId.toUpper(), l.store, rq.mgfld, kindPartner);
        auto oh = onHand.find(key);
        // Covers kinds left out of the set read and the case where that read failed.
        if (oh == onHand.end())
            oh = onHand.emplace(key, GetGiacMat(rq.matId, QString::number(l.store), rq.mgfld, QString(), kindPartner))
                     .first;
        l.dispo = oh->second;
        // With 10 on hand and two outgoing lines of 6, the first passes, but the second finds 6 +
        // 6 above 10: it is marked short and shows the remaining 4. A request with skchk set is
        // never marked short.
        if (l.Out() && rq.qty + earlier > l.dispo && !rq.skchk) {
            l.dispo = l.dispo - earlier;
            l.note = QStringLiteral("Manca Disponibilità");
            l.isShort = true;
            allAvailable = false;
        } else if (item.lots) {
            // A short line gets the shortage note instead, so the lot is asked for only where the
            // quantity is available or unchecked. Incoming lines of lot items are included.
            l.note = QStringLiteral("Indicare Lotto");
            l.state = QStringLiteral("LM");
            lotNeeded = true;
        }
        // The row number written back links each record to its line and request, which carry the
        // same number starting at 1.
        if (cRowId.index >= 0)
            rsMov.SetValue(cRowId.index, rq.row);
        else
            rsMov.SetValue(QStringLiteral("ROWID"), rq.row);
        rsMov.Update();
        // One request and one line are added per row, so both lists have the same length and order
        // here.
        p.requests.push_back(rq);
        p.lines.push_back(l);
    }
    return p;
}

std::optional<Posting> cProdStock::ProposedPosting(Recordset& rsMov, bool& all, bool& lots, const LineAttrs* attrs)
{
    // The filter is cleared first, so that the headers and the lines are both built from all rows.
    rsMov.SetFilter(QString());
    std::vector<int> rowHeader;
    cHGlass hourglass;
    // Also fills rowHeader, which BuildMovLines needs to assign each row to its header, so this
    // call must come first.
    const RecordsetPtr heads = GetRsHMov(rsMov, rowHeader);
    if (!heads)
        return std::nullopt; // reported
    Posting p = BuildMovLines(rsMov, rowHeader, all, lots, attrs);
    // The headers keep the order of the heads recordset, the one the row assignment was made with.
    for (heads->MoveFirst(); !heads->Eof(); heads->MoveNext()) {
        MovPosting::Header h;
        h.movId = Str(*heads, "MOVID");
        h.htext = Str(*heads, "HTEXT");
        h.docRif = Lng(*heads, "DOCRIF");
        h.docTyp = Str(*heads, "DOCTYP");
        p.headers.push_back(h);
    }
    return p;
}

bool cProdStock::ConfirmMovMag(Recordset& rsMov, Posting& posting, const LineAttrs* attrs)
{
    // Builds the proposal, shows it and waits for the answer. posting is assigned only after OK,
    // so a cancelled dialog leaves the caller's object as it was.
    bool all = true;
    bool lots = false;
    std::optional<Posting> p = ProposedPosting(rsMov, all, lots, attrs);
    if (!p)
        return false;
    frmDoc2Mov frm;
    Show(frm, *p, all, lots);
    modModal::ShowModal(frm);
    if (!frm.OK)
        return false;
    // The dialog's lines replace the proposed ones, because the user may have changed them, and
    // the lot splits exist only there. The requests and headers stay as built.
    p->lines = frm.Lines();
    p->splits = frm.Splits();
    posting = std::move(*p);
    return true;
}

// Nothing is written here. An empty result covers both a cancelled dialog and a failure, but only
// the failure has been reported.
std::optional<MovPosting::Posting> cProdStock::PrepareMovMag(Recordset& rsMov, const LineAttrs* attrs)
{
    try {
        Posting p;
        if (!ConfirmMovMag(rsMov, p, attrs))
            return std::nullopt;
        return p;
    } catch (...) {
        modMessage::ReportCurrentError(kPlace + QStringLiteral("NewMovMag"));
        return std::nullopt;
    }
}

bool cProdStock::NewMovMag(Recordset& rsMov, FollowUp followUp, std::exception_ptr* followUpFailure)
{
    try {
        Posting p;
        // No known attributes are passed, so the item data is read from the database.
        if (!ConfirmMovMag(rsMov, p))
            return false;
        // A copy, so the follow-up belongs to this posting alone and does not stay in
        // m_postingOptions.
        MovPosting::Options o = m_postingOptions;
        // The follow-up's own failure, told apart from the movements' one.
        std::exception_ptr failed;
        // The wrapper notes the exception and throws it again, so that Write still sees the
        // failure. The captured variable outlives the Write call it is used in.
        if (followUp)
            o.followUp = [&failed, f = std::move(followUp)](clsDB& db) {
                try {
                    f(db);
                } catch (...) {
                    failed = std::current_exception();
                    throw;
                }
            };
        try {
            MovPosting::Write(DB(), p, o);
        } catch (...) {
            // The comparison checks that the exception now in flight is the follow-up's own. If
            // the caller supplied a place for it, it is handed over without a message; every other
            // failure goes on to the outer handler and is reported.
            if (followUpFailure && failed && failed == std::current_exception()) {
                *followUpFailure = failed;
                return false;
            }
            throw;
        }
        return true;
    } catch (...) {
        modMessage::ReportCurrentError(kPlace + QStringLiteral("NewMovMag"));
        return false;
    }
}

// Packs the text lookups as functions, so the reversal can ask for a text when it needs one. They
// capture this object and must not be called after it is gone. Each lookup tests its manager at
// the time of the call and gives an empty text without it.
MovPosting::ReverseTexts cProdStock::ReverseTexts()
{
    MovPosting::ReverseTexts t;
    t.rifDocText = [this](const QString& letter) { return m_app.Docs() ? m_app.Docs()->GetRifDocText(letter) : QString(); };
    t.rifDocNum = [this](const QString& letter, const QString& id) {
        return m_app.Docs() ? m_app.Docs()->GetRifDocNum(letter, id) : QString();
    };
    t.movDescription = [this](const QString& movId) {
        return m_app.Base() ? m_app.Base()->GetMovDescription(movId) : QString();
    };
    return t;
}

namespace {

// One reversal call: its failure reported once under the variant's place text.
bool Reversed(clsDB* db, MovPosting::ReverseKind kind, const QString& sDocID, const QString& sTDoc,
              const MovPosting::ReverseTexts& texts, const MovPosting::Options& options)
{
    try {
        // The test lies inside the try block, so a missing connection is reported like any other
        // failure instead of reaching the caller.
        if (!db)
            throw TorvikError(DataError::NotOpen, QStringLiteral("cProdStock"), QStringLiteral("Nessuna connessione al database"));
        return MovPosting::Reverse(*db, kind, sDocID, sTDoc, texts, options);
    } catch (...) {
        // Only the MovMag kind has its own place text; the other two kinds share CancMovDoc.
        modMessage::ReportCurrentError(kPlace + (kind == MovPosting::ReverseKind::MovMag ? QStringLiteral("CancMovMag")
                                                                                         : QStringLiteral("CancMovDoc")));
        return false;
    }
}

} // namespace

bool cProdStock::CancMovMag(const QString& sDocID, const QString& sTDoc)
{
    return Reversed(m_app.DB(), MovPosting::ReverseKind::MovMag, sDocID, sTDoc, ReverseTexts(), m_postingOptions);
}

bool cProdStock::CancMovDoc(const QString& sDocID, const QString& sTDoc)
{
    return Reversed(m_app.DB(), MovPosting::ReverseKind::MovDoc, sDocID, sTDoc, ReverseTexts(), m_postingOptions);
}

bool cProdStock::CancDocMov(const QString& sDocID)
{
    // This variant has no document type to pass, so an empty text stands in its place.
    return Reversed(m_app.DB(), MovPosting::ReverseKind::DocMov, sDocID, QString(), ReverseTexts(), m_postingOptions);
}

// Posts all positions of one document after confirmation. The document letter selects its tables,
// its direction and the movement code. Incoming positions give one line each; outgoing ones are
// spread over the stores that can supply them. Nothing is written before the dialog is confirmed.
bool cProdStock::DocToMovMag(const QString& sDocID, const QString& sTDoc, FollowUp followUp)
{
    try {
        struct Doc
        {
            // head and pos are table names placed in the SQL text. They come from this fixed table
            // and not from the argument. direction is +1 for incoming and -1 for outgoing.
            const char* letter;
            const char* head;
            const char* pos;
            int direction;
            const char* movId;
        };
        static const Doc docs[] = {
            {"O", "DODV1", "DODV2", -1, "EMAQ"}, {"C", "DDEL1", "DDEL2", -1, "UMSD"}, {"F", "DFAT1", "DFAT2", -1, "UMSD"},
            {"A", "DODA1", "DODA2", +1, "EMAQ"}, {"P", "DODP1", "DODP2", +1, "EM"},
        };
        const Doc* doc = nullptr;
        for (const Doc& d : docs)
            if (sTDoc == QLatin1String(d.letter))
                doc = &d;
        // The letter must match exactly, so a lower-case "c" is refused.
        if (!doc)
            throw TorvikError(DataError::InvalidArgument, QStringLiteral("cProdStock"),
                              QStringLiteral("Tipo di documento non valido: '%1'").arg(sTDoc));
        bool ok = false;
        const qint32 docId = sDocID.trimmed().toInt(&ok);
        if (!ok)
            throw TorvikError(DataError::TypeMismatch, QStringLiteral("cProdStock"), QStringLiteral("Tipo non corrispondente"));
        cMaterials* mat = m_app.MatMan();
        cBase* base = m_app.Base();
        const bool in = doc->direction > 0;
        const bool hasText = doc->letter != QLatin1String("P"); // the production positions have no MATXT
        Posting p;
        p.cutTexts = false;
        bool shortage = false;
        bool lots = false;
        frmDoc2Mov frm;
        frm.lblTitle->setText(QStringLiteral("Movimento merci automatico"));
        {
            cHGlass hourglass;
            RecordsetPtr rs = DB().GetRS(
                QStringLiteral("SELECT * FROM %1 WHERE DOCID = ? ORDER BY POSID").arg(QLatin1String(doc->pos)), {docId}, 0);
            for (; !rs->Eof(); rs->MoveNext()) {
                QString matId = Str(*rs, "MATID").trimmed();
                const QString text = hasText ? Str(*rs, "MATXT")
                                             : modDBMain::NullToStr(mat ? mat->GetMaterialAttr(0, matId) : QVariant());
                const Quantity qty = ToQty(rs->Value(QStringLiteral("ORQTY")));
                const QString um = Str(*rs, "UMQTY");
                const qint32 posId = Lng(*rs, "POSID");
                // Captures the position's data by reference, so it is valid only within this pass.
                // The row number set here is provisional, since several lines may be made before
                // any is added to p.lines.
                auto line = [&](qint32 store, Quantity q, Quantity dispo) {
                    Line l;
                    l.row = int(p.lines.size()) + 1;
                    l.matId = matId;
                    l.text = text;
                    l.store = store;
                    l.storeText = base ? base->GetStoreDescription(QString::number(store)) : QString();
                    l.qty = q;
                    l.um = um;
                    l.dispo = dispo;
                    l.kind = QStringLiteral("Stock");
                    l.posRif = posId;
                    l.sign = in ? QStringLiteral("+") : QStringLiteral("-");
                    return l;
                };
                std::vector<Line> made;
                if (in) {
                    // Goods coming in need no availability check, so a single line with 0 on hand
                    // is enough.
                    made.push_back(line(FindMatStore(matId, QStringLiteral("+")), qty, Quantity(0)));
                } else {
                    // A separate variable goes into the planning call, which leaves qty intact for
                    // the case without any store below.
                    Quantity need = qty;
                    bool covered = false;
                    RecordsetPtr plan = GetDispoMagList(matId, need, covered);
                    if (!plan)
                        throw TorvikError(DataError::Refused, QStringLiteral("cProdStock"),
                                          QStringLiteral("Disponibilità non leggibile per %1").arg(matId));
                    // One line per store of the plan, each posted from its own store.
                    for (plan->MoveFirst(); !plan->Eof(); plan->MoveNext())
                        made.push_back(line(qint32(modDBMain::NullToLng(plan->Value(1))), ToQty(plan->Value(2)),
                                            ToQty(plan->Value(3))));
                    const bool itemLots = mat && modDBMain::NullToLng(mat->GetMaterialAttr(9, matId)) == 1;
                    // No store has anything to offer. One line with quantity 0 keeps the position
                    // visible, with the needed amount shown in the kind text, and covered is
                    // forced to false so that it counts as a shortage.
                    if (made.empty()) {
                        Line l = line(FindMatStore(matId, QStringLiteral("-")), Quantity(0), Quantity(0));
                        l.kindText = qty.ToPlainDisplay();
                        made.push_back(l);
                        covered = false;
                    }
                    // The stores that cover part of the need are taken whole; the
                    // last line carries what is missing.
                    if (covered && itemLots) {
                        // Every line needs its own lot, because each takes from a different store.
                        for (Line& l : made) {
                            l.note = QStringLiteral("Indicare Lotto");
                            l.state = QStringLiteral("LM");
                        }
                        lots = true;
                    } else if (!covered) {
                        // made has at least one line at this point, thanks to the substitute line
                        // above, so back() is valid.
                        made.back().note = QStringLiteral("Manca Disponibilità");
                        made.back().isShort = true;
                        shortage = true;
                    }
                }
                // Each line gets its own request with the line's quantity, so a position spread
                // over two stores produces two requests with the same posRif. The final numbering
                // continues over all positions: after three lines the next is row 4.
                for (Line& l : made) {
                    l.row = int(p.lines.size()) + 1;
                    Request rq;
                    rq.matId = matId;
                    rq.qty = l.qty;
                    rq.um = um;
                    rq.sign = l.sign;
                    rq.ptext = text;
                    rq.posRif = posId;
                    rq.mgfld = QStringLiteral("Stock");
                    rq.row = l.row;
                    p.requests.push_back(rq);
                    p.lines.push_back(l);
                }
            }
        }
        // Incoming documents can always be confirmed; an outgoing one loses its OK button as soon
        // as a single position is short.
        Show(frm, p, in || !shortage, lots);
        modModal::ShowModal(frm);
        if (!frm.OK)
            return false;
        RecordsetPtr head = DB().GetRS(
            QStringLiteral("SELECT DOCID, DOCNR, DOCYE, HTEXT FROM %1 WHERE DOCID = ?").arg(QLatin1String(doc->head)),
            {docId}, 0);
        MovPosting::Header h;
        h.movId = QLatin1String(doc->movId);
        h.docTyp = sTDoc;
        // Without a head row the header carries just the movement code and document type.
        // Otherwise DOCNR 15 and DOCYE 24 give the text "Doc: 15.24".
        if (!head->Eof()) {
            h.htext = QStringLiteral("Doc: ") + Str(*head, "DOCNR").trimmed() + u'.' + Str(*head, "DOCYE");
            h.etext = Str(*head, "HTEXT");
            h.docRif = Lng(*head, "DOCID");
        }
        p.headers.push_back(h);
        // As in ConfirmMovMag, what the dialog holds is what gets written.
        p.lines = frm.Lines();
        p.splits = frm.Splits();
        MovPosting::Options o = m_postingOptions;
        // Set on the local copy of the options and replaces any follow-up it held. Its failure is
        // reported here like every other one.
        o.followUp = std::move(followUp);
        MovPosting::Write(DB(), p, o);
        return true;
    } catch (...) {
        modMessage::ReportCurrentError(kPlace + QStringLiteral("DocToMovMag"));
        return false;
    }
}
