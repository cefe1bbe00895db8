#pragma once

#include "cBillService.h"
#include "cMovPosting.h"
#include "cOdpStore.h"
#include "Recordset.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class cApplication;
class clsDB;
class frmOdpDoc;

// The document of one production order without phases: the order in memory
// (typed rows with row flags), its window, the position editor, the explosion
// of positions into sub-positions and requirement rows, the availability
// check and the check list. The stock area makes one per order and calls one
// of NewDoc or OpenDoc. Changes of a command are made on a copy and taken
// over only when the command completes; the save is one unit of the storage
// class, and what it changes in memory is taken over once it has committed.
class cDocProduction
{
public:
    explicit cDocProduction(cApplication& app);
    // An order on another connection (the benchmark, a second workstation).
    cDocProduction(cApplication& app, clsDB& db);
    ~cDocProduction();
    cDocProduction(const cDocProduction&) = delete;
    cDocProduction& operator=(const cDocProduction&) = delete;

    // A new order of the type (0 "ODP", 1 "OPP", 2 "ODL") through the window;
    // always false (the partner is not used).
    bool NewDoc(qint32 eType, const QString& sBPSID);
    // The stored order, for editing when bEdit and the order is neither closed nor cancelled.
    void OpenDoc(const QString& sDocID, bool bEdit);

    qint32 OrdType() const { return m_ordType; }
    qint32 Docid() const { return m_docId; }
    qint32 Mode() const { return m_mode; }
    QString DocState() const { return m_order.head.docSt.trimmed(); }
    bool OpenedReadOnly() const { return m_readOnly; }
    qint32 LastPos() const { return m_lastPos; }

    // The confirm button's check: at least one position not deleted.
    bool Validate();
    void pSumTotal();

    // ---- Positions ------------------------------------------------------------
    void AddPos();
    void OpenItem(qint32 posId);
    void DelItem(int gridRow);
    // Appends a position row (reference 0: the position itself).
    static void pAddPosRow(OdpOrder& order, const QString& matId, Quantity qty, const QString& umQty,
                           const QString& pText, const QString& pStat, const QString& state, qint32 posId,
                           Quantity qtyEm, const QString& eText, qint32 posRf);

    // ---- Explosion ----------------------------------------------------------------
    struct CheckRow
    {
        qint32 posId = 0;
        QString matId, matTxt;
        Quantity qty;
        QString umQty, eText;
    };
    // What one explosion of a position gives, before it replaces anything.
    struct Explosion
    {
        std::vector<OdpSub> subs;
        std::vector<OdpFabb> fabbs;
        std::vector<CheckRow> warnings; // item descriptions not filled yet
    };
    // The walk over a multi-level explosion: sub-positions for semi-finished
    // items the stock cannot supply, requirement rows for the rest. No
    // question, no box, no statement.
    static Explosion WalkRows(const BillRows& rows, qint32 posId, const QString& matId);
    // Explodes the position of order (on the side: the caller takes the order
    // over when it returns). kind: "DB" or "DL", on return the kind used.
    // Asks about the other kind of bill, lists the warnings. Throws on an
    // explosion that fails, changing nothing.
    void pExplodePos(OdpOrder& order, const QString& matId, qint32 posId, Quantity qty, QString& kind);
    // Without the list shown (the benchmark and the conversion of sales orders).
    bool ShowWarnings = true;
    // No question and no box (an explosion inside another area's unit).
    bool Quiet = false;

    // ---- Check list and availability ----------------------------------------------
    void pInitRsCheck();
    void pAddCheckRow(qint32 posId, const QString& matId, Quantity qty, const QString& umQty, const QString& note);
    // Mode 1 the materials without availability, 2 the master-data warnings.
    void pShowDispoError(int mode);
    // Checks the position's materials for qty (0: the remaining quantity,
    // written back). True when nothing is missing; otherwise the list is shown.
    bool pCheckDispo(qint32 posId, Quantity& qty);
    void CheckAvailability(qint32 posId);
    const std::vector<CheckRow>& CheckList() const { return m_check; }

    // ---- Window and storage -----------------------------------------------------
    void pFillGrid();
    // Loads lDocID into memory; false after a failure (reported).
    bool pLoadDoc();
    // Inserts the order in memory; throws, changing nothing, on failure.
    void pSaveNew();
    // Rewrites the edited order; throws, changing nothing, on failure.
    bool pSaveDoc();
    // "Stampa O.d.P.".
    void PrintOrder();
    // Before an action on the stored order (its printout, its cancellation):
    // what the window shows and the order has not stored yet (its header, its
    // positions, a progress with its movements) is saved by the window's usual
    // save; false when that save refused or failed.
    bool SavedForAction();
    // The header from the window, then the save; false after the movements'
    // confirmation was declined (declined said), a conflict or a failure (reported).
    bool pSaveShown(const QString& declined);

    // -- progress and life cycle: begin
    // ---- Progress -------------------------------------------------------------------
    // "AVPOS": the quantity dialog for the position of the grid row (0: none).
    void AdvanceItem(qint32 row);
    // "CLPOS": the position's whole remainder (0: none).
    void AdvanceRemainder(qint32 posId);
    // A progress of the position by qty: the split (posId becomes the new
    // position), the check, the requests. False when declined, refused or
    // failed; a failure leaves the order as before the call.
    bool pPosProgress(qint32& posId, Quantity& qty);
    // Appends the requests of one progress (qty 0: the remainder, written
    // back) and updates the position's rows. False, changing nothing, for a
    // position of plan 0 with rows to share out (the message shown).
    bool pCreateMov(qint32 posId, Quantity& qty);
    // The movement requests of the progress since the order was loaded.
    const std::vector<MovPosting::Request>& MovRequests() const { return m_mov; }

    // ---- Saving with postings ---------------------------------------------------------
    // The requests shown for confirmation (no transaction open): false on
    // "Annulla". Nothing to post: true with an empty posting.
    bool pPostMov(MovPosting::Posting& posting);
    // The save unit: with requests the posting's write with the order's rows,
    // the allotment and the delivery as its follow-up; else the order's own
    // unit. The order is taken over after the commit. Throws, changing nothing.
    // On another connection when db is given (a second workstation's thread:
    // it then touches nothing of the application's).
    void pWriteSave(const MovPosting::Posting* posting, clsDB* db = nullptr);
    // The stored order into memory without a window (a workstation, the
    // benchmark); false after a failure (reported).
    bool LoadOrder(qint32 docId);
    // One line of the sales order's delivery: the sales position, the item,
    // the sum of the receipts posted, the unit of the first.
    struct DeliveryLine
    {
        qint32 posId = 0;
        QString matId;
        Quantity qty;
        QString umQty;
    };
    std::vector<DeliveryLine> SalesLines(const OdpOrder& order) const;
    // The delivery of the sales order's lines inside the caller's unit; throws.
    using SalesDeliveryFn = std::function<void(clsDB& db, qint32 salesDocId, const std::vector<DeliveryLine>& lines)>;
    SalesDeliveryFn SalesDelivery;
    // The confirmation of the requests; empty: the stock area's window.
    std::function<bool(Recordset& rsMov, MovPosting::Posting& posting)> ConfirmPosting;
    // Test seam: runs at named steps ("pCreateMov", "followUp", "reverse").
    std::function<void(const char* step)> Fault;

    // ---- Closing, reopening, cancelling, reversal -------------------------------------------
    bool CloseTech();
    bool ReopenTech();
    bool CancelDoc();
    // "STOR": the movements picked in the list reversed, the order corrected
    // and saved in one unit; always false.
    bool ReverseMovements();
    // Set by a reversal that saved: the window closes without a second save.
    bool Finished() const { return m_finished; }
    // The reversal's unit: the marked movements reversed in order, the order
    // corrected for those actually reversed and saved, with the pending
    // progress's posting when it holds any. The order is taken over after the
    // commit. Throws, changing nothing. On another connection when db is given.
    struct Reversal
    {
        std::vector<qint32> reversed, skipped; // skipped: already reversed
    };
    Reversal pWriteReverse(const std::vector<qint32>& marked, const MovPosting::Posting& posting,
                           clsDB* db = nullptr);

    // ---- Orders from sales orders -------------------------------------------------------------
    // The sales order's positions of the delivery date into one new order
    // inside the caller's unit (its own scope joins it); the new DOCID.
    // Shows nothing; the warnings are shown after the outermost commit.
    // Throws on any failure.
    static qint32 OdvToOdp(cApplication& app, clsDB& db, qint32 salesDocId, const QDate& delivery);
    // -- progress and life cycle: end

    OdpOrder& Order() { return m_order; }
    const OdpOrder& Order() const { return m_order; }
    frmOdpDoc* Window() const { return m_frm; }
    cOdpStore& Store() { return m_store; }
    cBillService& Bills();
    // Type code of a type number; "" for another.
    static QString TypeCode(qint32 eType);

private:
    clsDB& DB() const { return m_db; }
    void pShowHeader();
    void ReadHeaderFromWindow(bool withType);
    void Report(const char* operation);
    OdpPosition* FindPos(OdpOrder& order, qint32 posId);
    QString KindFor() const;
    // The texts (0) and supply types (14) of the items given, or of every item
    // of the order, in one set read keyed by the trimmed code in upper case.
    struct ItemAttr
    {
        QString text, tipAp;
    };
    QHash<QString, ItemAttr> ItemAttrs(const QStringList& items) const;
    QHash<QString, ItemAttr> ItemAttrs(const OdpOrder& order) const;
    static QString AttrKey(const QString& item) { return item.trimmed().toUpper(); }
    // Appends check rows, their item texts read in one set.
    void AddCheckRows(const std::vector<CheckRow>& rows);
    // The attributes the availability check of a position read, handed to
    // the progress that follows it in the same command (taken once).
    std::optional<std::pair<qint32, QHash<QString, ItemAttr>>> m_checkedAttrs;

    // -- progress and life cycle: begin
    QString DocNumText() const;
    bool pCancelDoc();
    bool pReverseMovements();
    // A position of plan 0 with rows to share out: the message, true.
    bool RefusedZeroPlan(qint32 posId);
    void Restore(const OdpOrder& order, const std::vector<MovPosting::Request>& mov, qint32 lastPos);
    void TakeOver(OdpOrder&& saved, const cOdpStore::Saved& s);
    RecordsetPtr MovRecordset() const;
    void SaveBody(clsDB& db, const OdpOrder& work, const std::vector<MovPosting::Request>& mov,
                  cOdpStore::Saved& saved);
    std::vector<MovPosting::Request> m_mov;
    OdpOrder m_loaded; // the order as stored when loaded or last saved
    bool m_finished = false;
    bool m_overtaken = false; // the last save found another workstation's change
    // -- progress and life cycle: end

    cApplication& m_app;
    clsDB& m_db;
    cOdpStore m_store;
    std::unique_ptr<cBillService> m_ownBills;
    OdpOrder m_order;
    std::vector<CheckRow> m_check;
    frmOdpDoc* m_frm = nullptr;
    qint32 m_lastPos = 0;
    qint32 m_ordType = 0;
    qint32 m_docId = 0;
    qint32 m_mode = 0;
    bool m_readOnly = false;
};
