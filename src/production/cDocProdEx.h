#pragma once

#include "OdpPhased.h"
#include "cMovPosting.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWidget;
class cApplication;
class cBillService;
class clsDB;
class cOdpStore;
class frmProdItem;
struct Recordset;

// What the order document needs of its window: the entries it reads back, the
// header and grids it shows, and the wait until the user closes it.
struct OdpExEntries
{
    QString hText;
    QDate ordDt, conDt, reqDt;
    QString ordNr;
    QString ordPos; // "Pos." of the source document
    QString matId;  // the item box's text
    QString maTxt;
    QString qty;    // the quantity box's text
    QString umCode; // the unit box's code
};

// The grids' cells as pRefreshPos fills them: one QStringList per row, the
// columns in the grids' order (1-based in the window's enums).
struct OdpExGrids
{
    QString docState, qty, openQty;
    std::vector<QStringList> det, dis, conf, tot;
};

class IOdpExWindow
{
public:
    virtual ~IOdpExWindow() = default;
    // The owner of the dialogs and lists the document opens.
    virtual QWidget* Widget() = 0;
    virtual void SetCaption(const QString& caption) = 0;
    // The header as the document holds it; docNum is "number.year" ("" for a new order).
    virtual void ShowHead(const OdpExHead& head, const QString& stateText, const QString& docProg,
                          const QString& docNum) = 0;
    virtual OdpExEntries Entries() const = 0;
    virtual void ShowGrids(const OdpExGrids& grids) = 0;
    virtual void SetViewOnly() = 0;
    // Shows the window (not modal, owned by the main window) and waits until it
    // hides: true after "Conferma" passed Validate, false for "Annulla" and the close box.
    virtual bool WaitForUser() = 0;
};

// One production order with phases for one opening: created, filled by NewDoc
// or OpenDoc, dropped when the call returns. Its lists change only in memory;
// a save is one unit, and the lists are taken over only after the commit.
class cDocProdEx
{
public:
    // The window a document opens; without one NewDoc and OpenDoc say the
    // function is not available.
    using WindowFactory = std::function<std::unique_ptr<IOdpExWindow>(cDocProdEx&)>;
    static void SetWindowFactory(WindowFactory factory);
    static bool HasWindow();

    explicit cDocProdEx(cApplication& app);
    // A document whose statements run on another connection (a second
    // workstation, the benchmark).
    cDocProdEx(cApplication& app, clsDB& db);
    ~cDocProdEx();
    cDocProdEx(const cDocProdEx&) = delete;
    cDocProdEx& operator=(const cDocProdEx&) = delete;

    static inline const QString Place = QStringLiteral("Modulo di classe cDocProdEx->");

    // ---- Creating and opening --------------------------------------------------
    bool NewDoc(qint32 eType, const QString& sBPSID = QString());
    void OpenDoc(const QString& lDocID, bool bEdit);

    qint32 OrdType() const { return mOrdType; }
    qint32 Docid() const { return mDocID; }
    qint32 Mode() const { return mMode; }
    QString DocState() const { return rsHead.docSt.trimmed(); }
    QString BOMType() const { return rsHead.tdbId.trimmed(); }
    void SetBOMType(const QString& t) { rsHead.tdbId = t; }
    QString CycleType() const { return rsHead.tdCic.trimmed(); }
    void SetCycleType(const QString& t) { rsHead.tdCic = t; }
    bool OpenedReadOnly() const { return mReadOnlyOpen; }

    // ---- Explosion ---------------------------------------------------------------
    // One level of the item's bill and the phases of its cycle, for the
    // quantity; taken over only when the whole explosion succeeded.
    void SelectedMaterial(const QString& sMatID, Quantity dQty, bool bSilent);

    // ---- Phases -------------------------------------------------------------------
    void AddPos();
    void OpenItem(qint32 posNr);
    // grdDet's row (1-based; 0 none).
    void DelItem(int row);
    // The grids from the lists; shown in the window when there is one.
    OdpExGrids pRefreshPos();

    // ---- Validation and saving -------------------------------------------------------
    // The window's "Conferma": the item, the quantity, the phases.
    bool Validate();
    bool Validate(const QString& itemText, const QString& qtyText);
    // Stores the new order in one unit; true once committed (reported otherwise).
    bool pSaveNew();
    // Stores the opened order in one unit behind the guard; true once committed.
    bool pSaveDoc();
    // An "ODL" order's contract-work issues ("UMCL") allotted to its source's receipts,
    // inside the posting's unit; each on the line the request refers to.
    static void pAllocOdaRows(clsDB& db, const OdpExHead& head, const std::vector<MovPosting::Request>& requests);
    // Loads the order mDocID; false after a failure (reported once).
    bool pLoadDoc();

    // ---- Availability -------------------------------------------------------------------
    struct CheckRow
    {
        std::optional<qint32> posId;
        QString matId, maTxt;
        std::optional<Quantity> qty;
        QString umQty, eText;
    };
    void pInitRsCheck() { rsCheck = std::vector<CheckRow>(); }
    void pAddCheck(const QString& item, std::optional<Quantity> qty, const QString& unit, const QString& note);
    // Kind 1 the shortages, 2 the base-data warnings; without blocking.
    void pShowDispoError(int kind);
    void CheckAvailability(Quantity base);
    bool pCheckDispo(Quantity& base);

    // ---- The order in memory -------------------------------------------------------------
    OdpExHead rsHead;
    std::vector<OdpExComponent> rsBom;
    std::vector<OdpExPhase> rsPhases;
    std::vector<OdpExConf> rsConf;
    std::vector<OdpExConfTime> rsConfTimes;
    std::optional<std::vector<CheckRow>> rsCheck;
    std::shared_ptr<Recordset> rsMov;
    qint32 mDocID = 0; // 0 until a new order is stored
    qint32 mPhaseCount = 0;
    bool mChanged = false;
    // What the order was when loaded: a save compares it with the stored order.
    OdpExSnapshot mSnapshot;

    // ---- Execution: withdrawal, confirmation, close, orders from requirements ----
    // One row of the confirmation dialog's phase grid: the times row it stores.
    using ConfTimeRow = OdpExConfTime;
    // What the confirmation dialog hands over.
    struct ConfInput
    {
        QString eText;
        bool cic = false; // "Conferma ciclo di lavoro" ticked
        std::vector<ConfTimeRow> rows;
    };
    // One delivery line against the source sales order.
    struct DeliveryLine
    {
        qint32 posId = 0;
        QString matId;
        Quantity qty;
        QString umQty;
    };
    // The sales side's throwing delivery core, run inside the confirmation's
    // unit on its connection. Empty: a confirmation of an order made for a
    // sales order says the function is not available and writes nothing.
    using DeliveryCore =
        std::function<void(clsDB& db, const QString& sDocID, const std::vector<DeliveryLine>& lines)>;
    // Returns the core it replaces.
    static DeliveryCore SetDeliveryCore(DeliveryCore core);

    // A command that posts, as planned before its unit: the movement
    // requests, the copies of the order's rows its follow-up writes, and
    // what it records. The posting is the confirmed window's.
    struct Command
    {
        enum Kind { Withdrawal, Confirmation, TimesOnly } kind = Withdrawal;
        std::shared_ptr<Recordset> mov;
        std::optional<MovPosting::Posting> posting;
        OdpExOrder order; // the copies to write
        OdpExSnapshot loaded;
        Quantity qty;     // the confirmed quantity
        ConfInput conf;
        std::vector<DeliveryLine> delivery;
        // The items' attributes the goods-movement lines show, read by the
        // plan (cProdStock::LineAttrKinds by trimmed code in upper case).
        QHash<QString, QVariantList> lineAttrs;
    };
    // The commands and printouts work on the stored order: while its bill and
    // phases were rebuilt, or its window shows anything not stored, they are
    // refused with the request to save the order and open it again (said; true).
    bool RefusedUnsaved();
    // "PRPOS": the base quantity asked, then pPrelComponent.
    void WithdrawMaterials();
    bool pPrelComponent(Quantity base);
    // "AVPOS" / "AVTMP": the confirmation dialog, then pConfirm.
    // The withdrawal's plan for rows (component index in rsBom, quantity);
    // holders names the contract-work items with their partner.
    Command WithdrawalCommand(const std::vector<std::pair<size_t, Quantity>>& rows,
                              const QHash<QString, qint32>& holders);
    void AdvanceItem(bool bTimesOnly);
    bool pConfirm(const ConfInput& input, Quantity q);
    // The plan of a confirmation (reads only; the shortage list shown): empty
    // when it stops there.
    std::optional<Command> PlanConfirm(const ConfInput& input, Quantity q);
    // The plan's unit on this document's connection: the guard first, the
    // movements, the follow-up. Throws (Conflict included); writes nothing then.
    void RunCommand(const Command& cmd);
    // Attempts run again by the last RunCommand.
    int LastRetries() const { return m_retries; }
    bool CloseTech();
    bool ReopenTech();
    bool CancelDoc();
    // The cancel's unit: "OP" to "CA" as a conditional update, then the rows
    // of the order without phases; false when the stored order is not "OP".
    bool CancelUnit();
    // A new order for a requirement without window (see modProduction).
    // Inside a caller's transaction nothing is shown, the failure is thrown
    // and the warnings come after the commit; alone it reports and gives 0.
    qint32 FabbToOdp(const QString& sMatID, Quantity dQty, const QDate& DTCons, const QString& sMatext,
                     const QString& sDocType, const QString& sRifDocClass, const QString& sRifDocId,
                     const QString& sRifPosId, const QString& sHtext);
    // "NODP": a child order for grdDis's row (from 1) starting at the
    // window's planned start ("dd/MM/yyyy"); failures pass to the caller.
    void pNewOdp(int disRow, const QString& startDate);
    // Run first inside FabbToOdp's own unit (the conversion's claim): false
    // stores nothing, and FabbToOdp gives 0 with NotClaimed set and no box.
    std::function<bool(clsDB&)> ClaimInUnit;
    bool NotClaimed = false;
    // Test seam: in every command's unit after its movements.
    std::function<void()> AfterMovements;
    // The text of the order's number ("number.year").
    QString DocNumText() const;

    IOdpExWindow* mForm = nullptr;
    cOdpStore& Store();
    cBillService& Bills();
    // Set for the tests: the one shared time of a new order ("today").
    static QDate Today();

private:
    // The stock each item can draw on: its free stock or, for a "CL" item,
    // the contract stock at its holder. One holder read, one stock read per
    // kind and holder.
    struct ItemStock
    {
        QHash<QString, qint32> holder; // the "CL" items and their holders
        QHash<QString, Quantity> free;
        QHash<qint32, QHash<QString, Quantity>> held;
        Quantity Available(const QString& item) const
        {
            const auto h = holder.constFind(item);
            return h == holder.cend() ? free.value(item) : held.value(*h).value(item);
        }
    };
    ItemStock StockOf(const QStringList& items, const std::function<bool(const QString&)>& isCl) const;
    QWidget* Owner() const;
    QString ItemText() const;
    QString UnitCode() const;
    bool ChooseBillType(const QString& item, Quantity qty, std::vector<CheckRow>& checks);
    void Explode(const QString& sMatID, Quantity dQty);
    void TakeEntries(const OdpExEntries& e, bool isNew);
    void ShowOrder(const QString& lDocID);
    void ApplyLoaded(OdpExOrder order);
    // Reports and reloads after a refused save of an opened order.
    bool Reload();

    cApplication& m_app;
    clsDB& m_db;
    std::unique_ptr<cOdpStore> m_store;
    std::unique_ptr<cBillService> m_bills; // on another connection only
    qint32 mOrdType = 0;
    qint32 mMode = 0;
    bool mReadOnlyOpen = false;
    bool mOvertaken = false; // the last pSaveDoc found another workstation's change
    // execution
    bool m_quiet = false;   // inside a caller's unit: no question, no window
    bool m_rethrow = false; // an explosion's failure passed to the caller
    int m_retries = 0;
    void pInsertNew();
    void pAfterCommand(bool ok, const QString& okText);
    // The quantity dialog for the order's product: captions, unit, stock, proposal.
    void pFillProdItem(frmProdItem& d, const QString& caption, const QString& title, Quantity proposed);
};
