#pragma once

#include "Fixed.h"
#include "cMovPosting.h"
#include "Recordset.h"
#include "StockKind.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <array>
#include <exception>
#include <functional>
#include <optional>
#include <vector>

class cApplication;
class clsDB;
class frmStockItem; // stock views and snapshots

// The stock posting service: one instance for the program's life, reached as
// cApplication::PeS(). This part holds its read-only stock questions and the
// in-memory sets of the movement requests; the posting itself builds on them.
class cProdStock
{
public:
    explicit cProdStock(cApplication& app);
    cProdStock(const cProdStock&) = delete;
    cProdStock& operator=(const cProdStock&) = delete;

    // ---- Hooks of the higher areas ----------------------------------------------
    struct Hooks
    {
        // Production orders: a sales order (id, delivery date) into a
        // production order; the new order's id.
        std::function<QString(const QString& sDocID, const QString& DTCon)> OdvToOdp;
    };
    Hooks& hooks() { return m_hooks; }

    // ---- Stock and availability queries ---------------------------------------
    // Read-only, on the application's connection. The members with a handler
    // show the standard box with their place text and give their empty result.
    // Store ids arrive as text ("" = all stores); a text that is not a whole
    // number is a failure (box, 0).

    // The store plan of a need: one row (MATID, STOID, QTY taken, FRE free) per
    // stock row with free stock above 0, in the order STOID, LOTID, BPSID, until
    // the need is covered. fQty ends as the quantity still uncovered, or the
    // quantity taken from the last row when covered (bDispoResult set true;
    // never set false here). Null after a failure.
    RecordsetPtr GetDispoMagList(const QString& sMatID, Quantity& fQty, bool& bDispoResult);
    // Through the production area's hook; without it the function is not
    // available (said) and the result is "".
    QString OdvToOdp(const QString& sDocID, const QString& DTCon);
    // The item's availability (view LDISPO).
    Quantity GetDispoMat(const QString& sMatID);
    // The on-hand quantity of one kind: over every store, batch and partner,
    // narrowed to the store and the batch when given, and to the partner
    // (0 included) for "InWk" and "OutWk". An unknown kind gives 0, with the box
    // when the item has rows. Reports as "...cProdStock->GetDispoMat".
    Quantity GetGiacMat(const QString& sMatID, const QString& sStoID, const QString& tStock, const QString& sLotId,
                        qint32 BPSID);
    // One batch ("" = the rows without batch), every partner; an unknown kind reads FREQY.
    Quantity GetGiacLotMat(const QString& sMatID, const QString& sLotId, const QString& sStoID = QString(),
                           const QString& tStock = QString());
    Quantity GetLockedMat(const QString& sMatID, const QString& sStoID = QString());
    // The highest partner holding customer material (CLIQY > 0) of the item;
    // else the highest partner it came from on incoming delivery notes; 0.
    // From is not used.
    qint32 GetMatWorkBPSID(const QString& sMatID, const QString& From = QString());
    // The store a movement should use; the code is trimmed in place. "+": the
    // item's default store, else the store of the row with most free stock;
    // any other sign the other way round; then the first store (lowest STOID)
    // when still none. 0 when there is no store at all. Failures pass to the caller.
    qint32 FindMatStore(QString& sMatID, const QString& sSign);

    // ---- Availability of a set of items -------------------------------
    // GetDispoMat and GetGiacMat (every store, no batch, one partner) for many
    // items in a few reads: every item given is in the result (0 without rows;
    // codes compare without case). Failures, an unknown kind included, pass to
    // the caller: the explosions report them at their boundary.
    // On another connection when on is given (an order saved on it reads there).
    QHash<QString, Quantity> GetDispoMatSet(const QStringList& items, clsDB* on = nullptr);
    // With a store given, only that store's rows.
    QHash<QString, Quantity> GetGiacMatSet(const QStringList& items, const QString& tStock, qint32 BPSID,
                                           std::optional<qint32> store = std::nullopt, clsDB* on = nullptr);
    // GetMatWorkBPSID for many items in two reads at most: every item given
    // is in the result, keyed as given. Failures pass to the caller.
    QHash<QString, qint32> GetMatWorkBPSIDSet(const QStringList& items);
    // The stock rows of many items in one read, for a caller that needs
    // several of the sets above at once; the sets then come from the rows.
    struct ItemStockRow
    {
        QString key; // trimmed code in upper case
        qint32 store = 0;
        qint32 partner = 0;
        std::array<std::optional<Quantity>, kStockColumns> qty; // by StockColumn
    };
    // With columns given, only those quantities are read (the others stay empty).
    std::vector<ItemStockRow> StockRowsOf(const QStringList& items, const QList<StockColumn>& columns = {});
    // GetGiacMatSet from the rows (keyed as given; throws on an unknown kind).
    static QHash<QString, Quantity> GiacMatSetOf(const std::vector<ItemStockRow>& rows, const QStringList& items,
                                                 const QString& tStock, qint32 BPSID,
                                                 std::optional<qint32> store = std::nullopt);
    // GetMatWorkBPSIDSet whose first source (the partners holding customer
    // material) is taken from the rows.
    QHash<QString, qint32> GetMatWorkBPSIDSet(const QStringList& items, const std::vector<ItemStockRow>& rows);

    // ---- Movement-request, header and totals sets ------------------------------
    // A new, empty movement request: MATID, QTY, UMQTY, SIGN, MOVID, HTEXT,
    // PTEXT, DOCRIF, POSRIF, DOCTYP, MGFLD, ROWID, SKCHK, BPSID, TRFLD, SKIPGR.
    // Null after a failure (reported as "...cProdStock->GetRsMov").
    RecordsetPtr GetRsPosMov();
    // The movement headers of a filled request (SIGN, MOVID, HTEXT, DOCRIF,
    // DOCTYP, POSNR): a row joins the header of its SIGN and MOVID, or with
    // SKIPGR filled the first header of its MOVID whatever the sign; else it
    // opens one. rowHeader receives, for each request row in order, the index
    // (from 0) of the header it joined. rsPos is left on its first row. A
    // failure is reported ("...cProdStock->GetRsHMov") and gives null, never a
    // partial set: the caller stops.
    RecordsetPtr GetRsHMov(Recordset& rsPos);
    RecordsetPtr GetRsHMov(Recordset& rsPos, std::vector<int>& rowHeader);
    // A new, empty running-totals set: MATID, LOTID, BPSID, QTY, MGFLD.
    // Failures pass to the caller.
    RecordsetPtr GetRsTOTM();
    // The running total of the key (item, kind, batch, partner; exact
    // comparison) before this call, 0 for a new key; Qty is added to it.
    Quantity FindPrevQty(Recordset& rsMTOT, const QString& MatID, Quantity Qty, const QString& MGFLD,
                         const QString& sLotId = QString(), qint32 BPSID = 0);
    // A new, empty set of requirement rows: MATID, QTYUM, QTYEM, DISPO, QYMIN,
    // TIPAP, TIIMP, MATPA. Failures pass to the caller.
    RecordsetPtr GetRsMRP();
    // "Giacenza", "Conto Lavoro", "Conto Terzi", "Bloccato"; any other "Giacenza".
    QString GetQtyTypeDesc(const QString& sQtyTpe);

    // ---- Stock views and snapshots ---------------------------------------------
    // Today's snapshot: copied at most once a day, the outcome shown and
    // appended to the stock log.
    void SaveMag();
    // Rebuilds the snapshot of a past day picked in the date dialog.
    void CalcMag();
    // The item's stock by store and batch, with a total row (modal).
    void ShowStockItem(const QString& sMatID);
    // The item's stock held per partner (a new window each call, modal).
    void ShowBPStockItem(const QString& sMatID);
    // The free stock, the open positions that take the item out or bring it
    // in, and the balance "Totale con impegni" (modal).
    void ShowImpegni(const QString& sMatID);
    // ---- end of stock views and snapshots --------------------------------------
    // ---- Goods-movement posting ----------------------------------------------------
    // A caller's own change, run in the posting's transaction after the movements.
    using FollowUp = std::function<void(clsDB&)>;
    // Shows the requests in "Gestione movimenti merci" and, on "Conferma", writes
    // one movement document per header with its positions and stock changes in
    // one transaction. Every request gets its ROWID; the set is left without a
    // filter. False on "Annulla" or a failure (reported once). The follow-up
    // runs in the posting's retrying unit: a refused number or a deadlock in
    // it runs movements and follow-up again. With followUpFailure given, a
    // failure of the follow-up is handed back there unreported (the caller
    // reports it in its own words); nothing is posted then either.
    bool NewMovMag(Recordset& rsMov, FollowUp followUp = {}, std::exception_ptr* followUpFailure = nullptr);
    // NewMovMag's first two steps alone, for a caller that writes the posting
    // in a unit of its own: the lines built and shown; true on "Conferma" with
    // the confirmed posting; false also when the headers failed (reported).
    // Writes nothing; other failures pass to the caller.
    // The items' attributes the lines show (GetMaterialAttrSet of these kinds:
    // text, lot management, default store), by trimmed code in upper case. A
    // caller that has just read them hands them on; the lines read them
    // otherwise, and read them all when one item is missing.
    static inline const QList<qint32> LineAttrKinds{0, 9, 4};
    using LineAttrs = QHash<QString, QVariantList>;
    bool ConfirmMovMag(Recordset& rsMov, MovPosting::Posting& posting, const LineAttrs* attrs = nullptr);
    // The posting the confirmation window opens with (its headers and lines
    // as built, before any change): what "Conferma" posts when nothing is
    // changed. Empty when the headers failed (reported). Writes nothing.
    std::optional<MovPosting::Posting> ProposedPosting(Recordset& rsMov, bool& allAvailable, bool& lotNeeded,
                                                       const LineAttrs* attrs = nullptr);
    // ConfirmMovMag with its failures reported once, as NewMovMag reports
    // them: empty on "Annulla" or a failure.
    std::optional<MovPosting::Posting> PrepareMovMag(Recordset& rsMov, const LineAttrs* attrs = nullptr);
    // Reversals: each call one transaction; a movement is taken back once.
    bool CancMovMag(const QString& sDocID, const QString& sTDoc);
    bool CancMovDoc(const QString& sDocID, const QString& sTDoc);
    bool CancDocMov(const QString& sDocID);
    // All positions of one document in one confirmed movement document.
    bool DocToMovMag(const QString& sDocID, const QString& sTDoc, FollowUp followUp = {});
    // The confirmation lines of a request set (reads only, cached per item and
    // store); writes each request's ROWID. Throws.
    MovPosting::Posting BuildMovLines(Recordset& rsMov, const std::vector<int>& rowHeader, bool& allAvailable,
                                      bool& lotNeeded, const LineAttrs* attrs = nullptr);
    // The texts the reversal header names, from the application's services.
    MovPosting::ReverseTexts ReverseTexts();
    // Passed to every write of this service (tests inject failures here).
    MovPosting::Options& PostingOptions() { return m_postingOptions; }
    // ---- end of the posting block ------------------------------------------------------

private:
    clsDB& DB() const;
    QString pGetMatStore(const QString& sMatID);
    QString pGetFreeStore(const QString& sMatID);
    // pGetFreeStore for many items: trimmed code in upper case -> store; an
    // item without stock rows is not in the result. Failures pass to the caller.
    QHash<QString, QString> pGetFreeStoreSet(const QStringList& items);
    // FindMatStore's choice from the item's default and free store, read when asked.
    qint32 pChooseStore(const QString& sSign, const std::function<QString()>& matStore,
                        const std::function<QString()>& freeStore);
    // stock views and snapshots
    void FillStockHead(frmStockItem& frm, const QString& sMatID);

    cApplication& m_app;
    Hooks m_hooks;
    MovPosting::Options m_postingOptions;
    // -- production and purchasing follow-up: begin
public:
    // The hooks of production, purchasing and sales used below
    // (ProdOrderHooks.h).
    struct ProdOrderHooks& orderHooks() { return *m_orderHooks; }

    // Production-order entry points. Each reports its own failures
    // ("Modulo di classe cProdStock->AddDoc" and the like); an empty hook
    // says the function is not available. "NEWODP" chooses the kind of a new
    // order; a failed read of it creates nothing.
    void AddDoc(qint32 eType, const QString& sBPSID);
    // Rights "TPRD4" to open, "TPRD3" to edit (bEdit comes back false
    // without it). With "NEWODP" the order's NEWOP chooses the kind.
    void showDoc(const QString& sDocID, bool& bEdit);
    // The order list by order and by position, "OOP" headers never shown.
    void ShowOrdList();
    void ShowOrdDet();
    // The next order number of the year, all types together. Call it inside
    // the transaction that writes the order (RetryingUnit::Run): UQ_DODP1_NR
    // refuses a number taken meanwhile and the unit runs again. Throws on a
    // failure, never gives 0.
    qint32 GetNextDocID(const QString& sYear);

    // Printouts through the production hook. PrintOdpEx passes its failures
    // to the caller; PrintOdpNew reports them in the English box.
    void PrintOdpEx(const QString& sDocID, bool bFabbDet);
    void PrintOdpNew(const QString& sDocID, const QString& rType, const QString& nFase);

    // One purchase request per supplier for the bought components of the
    // order not covered by the availability, all in one transaction.
    // Failures pass to the caller.
    void ParseODPFabb(qint32 lOdpID);
    // The sales-order follow-up (see ProdOrders). AllocOdaQty joins the
    // caller's transaction and trims the caller's item code; it and
    // CancelOdvOdp pass failures to the caller. CancelOdvOdp shows the
    // refusal and gives false when the orders are in work; CloseAllODP
    // reports its failures and gives false.
    void AllocOdaQty(qint32 docId, qint32 posId, QString& matId, Quantity qty);
    bool CancelOdvOdp(qint32 docId);
    bool CloseAllODP(qint32 docId);

private:
    bool pNewOdpFlag();
    void pShowOdpList(int mode, const char* place);
    static std::shared_ptr<ProdOrderHooks> pNewOrderHooks();
    std::shared_ptr<ProdOrderHooks> m_orderHooks = pNewOrderHooks();
    // -- production and purchasing follow-up: end
    // -- planning: begin
public:
    // The planning run and its result list, filled by the production area.
    struct MrpHooks
    {
        // Runs for every item ("") or one; throws on a failure.
        std::function<void(const QString& material)> Run;
        std::function<void()> Show;
    };
    MrpHooks& mrpHooks() { return m_mrpHooks; }
    // The planning run with the hourglass: true once committed; a failure is
    // reported once ("Modulo di classe cProdStock->Main_MRP") and gives false.
    // Throws when the production area has not filled the hook.
    bool Main_MRP(const QString& material);
    // The result list; says the function is not available without the hook.
    void MRP_Show();
    // GetDispoMat and GetGiacMat (every store, no batch) of every item with
    // stock rows in one grouped read on db: item in upper case -> quantity.
    // Failures pass to the caller.
    static QHash<QString, Quantity> GetDispoMatAll(clsDB& db);
    static QHash<QString, Quantity> GetGiacMatAll(clsDB& db, const QString& tStock, qint32 BPSID);

private:
    MrpHooks m_mrpHooks;
    // -- planning: end
};
