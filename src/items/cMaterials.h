#pragma once

#include "Fixed.h"
#include "Recordset.h"

#include <QString>
#include <QStringList>
#include <QHash>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QVariant>

#include <functional>
#include <memory>

class QWidget;
class cApplication;
class cBase;
class cConditions;
class cDocs;
class cRsFields;
class cStockService;
class clsDB;
class zcPrinter;
class frmMaterials;
class frmPrzList;
class QComboBox;
struct MatchDef;

// The item manager: one instance for the program's life, reached as
// cApplication::MatMan(). It keeps no data: every member reads afresh through
// the application's connection, so a change made elsewhere shows at the next
// call. The windows of the stock, bill-of-materials and work-cycle areas are
// reached through hooks those areas fill when they attach; until then the
// member, after its rights check, says the function is not available.
class cMaterials
{
public:
    explicit cMaterials(cApplication& app);
    cMaterials(const cMaterials&) = delete;
    cMaterials& operator=(const cMaterials&) = delete;

    // ---- Hooks of the higher areas ----------------------------------------------
    struct Hooks
    {
        // Goods movements: the list (0 by document, else by line), a new
        // document (0 inventory, 1 movement, 2 transfer), an existing one, its printout.
        std::function<void(qint32 mode)> ShowMovementList;
        std::function<void(qint32 kind)> NewMovementDoc;
        std::function<void(qint32 docId)> OpenMovementDoc;
        std::function<void(qint32 docId)> PrintMovementDoc;
        // Bills of materials: one bill, a new one (the item when saved, else
        // ""), the list (type, mode 0 management or 1 export, caption; "" the
        // window's own).
        std::function<void(const QString& matId, const QString& type, bool edit)> ShowBill;
        std::function<QString(const QString& type, const QString& matId)> NewBill;
        std::function<void(const QString& type, qint32 mode, const QString& caption)> BillList;
        // Work cycles: the same three.
        std::function<void(const QString& matId, const QString& type, bool edit)> ShowCycle;
        std::function<QString(const QString& type, const QString& matId)> NewCycle;
        std::function<void()> CycleList;
        // Business partners: the supplier pick list (the choice into def and
        // the target control) and a partner's name.
        std::function<bool(MatchDef& def, QWidget* target, const cConditions* cond)> FindSupplier;
        std::function<QString(qint32 bpsid)> PartnerName;
        // The customer pick list, as the supplier one.
        std::function<bool(MatchDef& def, QWidget* target, const cConditions* cond)> FindCustomer;
        // Stock: an item's stock by store and batch, and its commitments.
        std::function<void(const QString& matId)> ShowStockItem;
        std::function<void(const QString& matId)> ShowCommitments;
        // Bills of materials: where an item is used.
        std::function<void(const QString& matId)> WhereUsed;
        // ---- Bills of materials: count, explosions, cycle guard ----
        // The bills of an item of the type ("" every type).
        std::function<qint32(const QString& matId, const QString& type)> BillCount;
        // The single-level component list; qty 0 becomes the bill's base quantity.
        std::function<RecordsetPtr(const QString& matId, Quantity& qty, const QString& type, bool getDispo)> BillLevel;
        // The component list compacted per component over every level.
        std::function<RecordsetPtr(const QString& matId, Quantity& qty, const QString& type, bool explodeAll,
                                   bool excludeNotDispo)>
            BillComponents;
        // One parent-component pair just written, checked inside the writer's
        // transaction: throws when the bills of the type now hold a cycle.
        std::function<void(clsDB& db, const QString& parent, const QString& component, const QString& type)>
            CheckBillPair;
        // The cycle guard of the bills of the type, taken first by a unit that
        // adds a pair, before it reads or writes any bill.
        std::function<void(clsDB& db, const QString& type)> LockBillCycles;
        // ---- end of the bills block ----
    };
    Hooks& hooks() { return m_hooks; }

    // ---- Entry points ---------------------------------------------------------------
    // The rights check comes first: a refusal shows the general refusal box
    // and opens nothing. Members with a handler report a failure with their
    // place text and end (an empty text for the two Add members).
    // The document id must be a whole number: anything else is a type
    // mismatch, which reaches the caller (no handler).
    void PrintMov(const QString& sDocID);
    // The code-table editor of the purchase ("A") and sales ("S") price-list
    // headers; bEdit false shows them read-only. Rows are never deleted here.
    void DefineListAcq(bool bEdit);
    void DefineListSD(bool bEdit);
    void ShowMovment(qint32 Mode);                                              // "IMAT3"
    void ShowDisBas(const QString& sMatID, const QString& DBasType, bool bEdit); // "TPRD1" for "DB", else "TPRD2"
    void ShowCicLav(const QString& sMatID, const QString& CICType, bool bEdit);
    void ShowDisBasManage(const QString& sDBType);
    // The argument is not used.
    void ShowCICManage(const QString& sDBType);
    void ExportDisBas();
    QString AddDisBas(const QString& sDBType, const QString& sMatID);
    // The new cycle gets its default type: the first argument is not passed on.
    QString AddCicLav(const QString& sCICType, const QString& sMatID);
    void NewDocMat(qint32 mode); // "IMAT7" for 0, else "IMAT4"
    // No rights asked, no handler.
    void OpenMovDoc(qint32 lDocID);

    // ---- Item attributes, codes and queries -------------------------------------------
    // One attribute of an item (the code trimmed), one query: 0 MTEXT, 1 STATE,
    // 2 TYPMID, 3 CATGID, 4 STORID, 5 the base unit's type, 6 UMBAS, 7 UDMSD,
    // 8 UDMMM, 9 TWMID, 10 IVASD, 11 IVAMM, 12 LISTSD, 13 LISTMM, 14 TIPAP as
    // QString (Null ""); 15 QTYSEQ and 16 QTYMIN as Quantity (Null 0). Empty
    // (the invalid QVariant) for an unknown item, another kind or a failure (reported).
    QVariant GetMaterialAttr(qint32 kind, const QString& sMatID);
    // The attributes of the kinds given (in that order, as GetMaterialAttr gives
    // them) for many items in a few reads, keyed by the trimmed code in upper
    // case; an unknown item is not in the result. Failures pass to the caller.
    QHash<QString, QVariantList> GetMaterialAttrSet(const QList<qint32>& kinds, const QStringList& items);
    // BASE-PROG_VERS: the text before the first "-"; between it and the first
    // "_"; after the first "_" (see the tests for the cases without separators).
    static QString CodeMatBase(const QString& sMatID);
    static QString CodeMatProg(const QString& sMatID);
    static QString CodeMatVers(const QString& sMatID);
    // The code exactly as given (a leading blank counts); false after a failure (reported).
    bool CheckMaterial(const QString& sMatID);
    // The item's code as stored (the codes compare in any case); empty for an
    // unknown item or after a failure (reported).
    QString StoredMaterialCode(const QString& sMatID);
    // The rows of the kind's view meeting the conditions, read-only; null for
    // a kind without view. Failures pass to the caller.
    RecordsetPtr GetMatList(qint32 eType, const cConditions* oConditions = nullptr, const cRsFields* oFields = nullptr);
    // The same in code (MATID) order, capped in the statement at maxRows rows
    // (0: all); descending reads from the highest code down.
    RecordsetPtr GetMatList(qint32 eType, const cConditions* oConditions, const cRsFields* oFields, qint32 maxRows,
                            bool descending);

    // ---- Item search and item card ----------------------------------------------------
    // A new item on the card: its code once written, "" when abandoned.
    QString AddMaterial();
    // A new item on the card, starting as a copy of sMatID.
    void CopyMaterial(const QString& sMatID);
    // What the card reaches in other areas, through the hooks above; an empty
    // hook says the function is not available (FindSupplier then gives false,
    // GetBPDescription "").
    void FindDBUsed(const QString& sMatID);
    void ShowStockItem(const QString& sMatID);
    void ShowImpegni(const QString& sMatID);
    void PrintMaterial(const QString& sMatID);
    bool FindSupplier(MatchDef& def, QWidget* target, const cConditions* cond = nullptr);
    QString GetBPDescription(qint32 bpsid);
    // The item search over the kind's view (0, 8 and 9: the item view), with
    // its caption ("" the search's own) and the caller's conditions, which it
    // applies and leaves unchanged. The chosen code, "" when cancelled.
    QString SearchMaterial(qint32 kind, const QString& caption, const cConditions* conditions = nullptr);
    // The item card of an item; editing needs the right "IMAT1", without it
    // the card opens read-only (no box).
    void ShowMaterial(const QString& sMatID, bool bEdit);
    // The control is not used.
    bool GetPropertyCode(MatchDef& def, QWidget* ctl, const cConditions* oConditions = nullptr);

    // ---- Pick lists ---------------------------------------------------------------------
    // Each fills def (its prompt only when empty), lets the user choose and,
    // when confirmed, writes the choice's text into ctl (which may be null).
    // True when confirmed. GetOperationCode, GetCDLCode and GetWMGestCode report
    // their failures and give false; the others pass them to the caller.
    bool GetOperationCode(MatchDef& def, QWidget* ctl, const cConditions* oConditions = nullptr);
    bool GetCDLCode(MatchDef& def, QWidget* ctl, const cConditions* oConditions = nullptr);
    bool GetWMGestCode(MatchDef& def, QWidget* ctl);
    bool SelectMatType(MatchDef& def, QWidget* ctl, const cConditions* oConditions = nullptr);
    bool SelectCategory(MatchDef& def, QWidget* ctl, const cConditions* oConditions = nullptr);
    // The choice is shown as ShowMatchResult shows it.
    bool SelectMRPRun(MatchDef& def, QWidget* ctl, const cConditions* oConditions = nullptr);
    bool SelectStore(MatchDef& def, QWidget* ctl, const cConditions* oConditions = nullptr);
    bool SelectMatState(MatchDef& def, QWidget* ctl, const cConditions* oConditions = nullptr);
    bool GetMaterialCode(MatchDef& def, QWidget* ctl, const cConditions* oConditions = nullptr);
    // Each stock-snapshot time once, ascending.
    bool SelectStockDate(MatchDef& def, QWidget* ctl);
    // List filters: the choice becomes the conditions on def.sCodeField in
    // oTarget; a confirmed filter is shown in ctl.
    bool FilterCategory(MatchDef& def, cConditions& oTarget, QWidget* ctl, const cConditions* oSource = nullptr);
    bool SelectMaterial(MatchDef& def, cConditions& oTarget, QWidget* ctl, const cConditions* oSource = nullptr);
    bool FilterMatState(MatchDef& def, cConditions& oTarget, QWidget* ctl, const cConditions* oSource = nullptr);
    // Suppliers only: BPTYP = "S" is appended to oSource (created when null)
    // at every call.
    bool SelectMatSupplier(MatchDef& def, cConditions& oTarget, QWidget* ctl, std::shared_ptr<cConditions>& oSource);
    // oSource is created empty when null.
    bool SelectWMType(MatchDef& def, cConditions& oTarget, QWidget* ctl, std::shared_ptr<cConditions>& oSource);
    bool FilterMatType(MatchDef& def, cConditions& oTarget, QWidget* ctl, const cConditions* oSource = nullptr);
    bool FilterStore(MatchDef& def, cConditions& oTarget, QWidget* ctl, const cConditions* oSource = nullptr);
    // A batch of the item, which the user may first define: the chosen
    // LOTID, "" when cancelled or confirmed without a row.
    QString SelectLot(const QString& sMatID);

    // ---- Price lists ----------------------------------------------------------------------
    // List types are "A" (purchase) and "S" (sales), compared exactly: any
    // other type finds nothing, without a query.
    // The list's text; "" for an empty code (no query), no row or Null.
    QString GetListText(const QString& sListID, const QString& sListType);
    // The lists of the type; the partner does not restrict the choice.
    bool SelectPriceList(MatchDef& def, const QString& sListType, const QString& sPartner, QWidget* ctl);
    // The price (discount) of the item in the list; 0 when none or Null.
    // Partner "" is none. On a sales list a partner without a price (discount)
    // of its own, and a read without partner, get the general row (partner 0)
    // only, never another customer's row. A purchase list does not fall back;
    // without partner it reads the list's rows in partner order.
    Currency GetListPrice(const QString& sListID, const QString& sListType, const QString& sMatID,
                          const QString& sPartner);
    Rate GetListDiscount(const QString& sListID, const QString& sListType, const QString& sMatID,
                         const QString& sPartner);

    // ---- Cost lookups ------------------------------------------------------------------------
    // The last purchase price: the latest purchase invoice, else the latest
    // purchase document (not "DTA"), else a purchase price list. A position
    // without quantity or value is no price: the next one is tried. The note
    // is written in every outcome, the price only when found. A failure shows
    // the English box and gives false.
    bool getPrzAcq(const QString& sMatID, Currency& price, QString& note);
    // The stored standard cost (CSTH1, else CSTH2); false with its note when
    // both are 0. An unknown item is a failure (English box, false).
    bool getPrzCCST(const QString& sMatID, Currency& cost, QString& note);
    // The same two lookups for many items: each source read once for the
    // items still without an answer, and per item the row, the value and the
    // note the single call gives. Keyed by the code in upper case; an item
    // without a master row has no stored cost. Failures pass to the caller.
    struct PriceAnswer
    {
        bool found = false;
        Currency value;
        QString note;
    };
    // statements, when given, counts the statements sent.
    QHash<QString, PriceAnswer> getPrzAcqSet(const QStringList& items, qint64* statements = nullptr);
    QHash<QString, PriceAnswer> getPrzCCSTSet(const QStringList& items, qint64* statements = nullptr);

    // ---- Item list, price editors, item sheet, serials, scripts ----------
    // The customer pick list of the partners area; without it the function is not available.
    bool FindCustomer(MatchDef& def, QWidget* target, const cConditions* cond = nullptr);
    // The serial-number text of a document position: split at every comma,
    // each piece trimmed (an empty text gives no rows); rows joined with ", ".
    static QStringList SplitSerials(const QString& sSerials);
    static QString JoinSerials(const QStringList& rows);
    // The serial numbers edited in their window: the rows written back when
    // confirmed, the text unchanged otherwise. The quantity is not compared.
    QString ShowSerials(const QString& sSerials, Quantity dQty = Quantity());
    // One technical bill with one position (quantities 1, texts and units of
    // the item master) for each parent of the pairs (parent, child) that has
    // no bill of any type: each pair in a transaction of its own, so a pair
    // is written whole or not at all. A parent with a bill, also one that
    // another workstation has just created, is reported and counted as existing.
    struct BillRun
    {
        int created = 0;
        int existing = 0;
        int failed = 0;
    };
    BillRun CreateBills(const QList<QPair<QString, QString>>& pairs);
    // One pair on the given connection, in its own transaction: true when
    // created, false when the parent has a bill. Failures pass to the caller
    // with nothing written; lock (the cycle guard's lock) is taken first,
    // check (the cycle check) runs after the pair's rows and before the
    // commit, and a refusal rolls the pair back.
    struct BillPart
    {
        QString code, text, unit;
    };
    static bool CreateBill(clsDB& db, const BillPart& parent, const BillPart& child,
                           const decltype(Hooks::CheckBillPair)& check = {},
                           const decltype(Hooks::LockBillCycles)& lock = {});
    // The bill-of-materials entries of the production area; without
    // it each says the function is not available and gives 0 or no list.
    qint32 GetDBCount(const QString& sMatID, const QString& sTypeDB);
    RecordsetPtr GetDBList(const QString& sMatID, Quantity& dQty, const QString& sDBType = QStringLiteral("DB"),
                           bool getDispo = true);
    RecordsetPtr GetCompDBList(const QString& sMatID, Quantity& dQty, const QString& sDBType = QStringLiteral("DB"),
                               bool ExplodeAllDBDispo = true, bool ExcludeNotDispo = true);
    // The closing message of a run: its text and style.
    static QString BillRunText(const BillRun& run);
    static int BillRunStyle(const BillRun& run);
    // The item sheet's page and its 18 format templates on a new printer's
    // document; failures pass to the caller.
    void Init_repMaterial(zcPrinter& ObjPrinter);
    // The replacement script window ("Vesmaro") and the bulk bill window ("Vesmaro2"), modal.
    void ShowMatScript();
    void ShowDBScript();
    // The item list ("MatAdm"): one window, brought to the front when open,
    // with its filters and rows as they are. No right is asked.
    void ShowMaterialManage();
    // The open item list; null when it is closed.
    frmMaterials* MaterialManageWindow() const;
    // The price-list editors of purchase ("PrzAcq"), sales ("PrzVnd") and
    // customer ("PrzCus") lists: a new window at every call, no right asked.
    frmPrzList* ListAcqManage();
    frmPrzList* ListSDManage();
    frmPrzList* ListCustManage();
    // The pick list behind an item list's filter combo, by the combo's name
    // ("cmbState", "cmbMatType", "cmbCateg", "cmbVendor", "cmbUMBase",
    // "cmbStore", "cmbTApp", "cmbTgestMag"): the choice into target and the
    // combo. True when confirmed; false for another name.
    bool PickListFilter(const QString& comboName, cConditions& target, QWidget* combo);
    // ---- end of the item list block ---------------------------------------------------------

    // ---- Stock service (stock rows; filled by the stock area) -------------------------
    // Forwarders to the stock area's service: each changes one stock row (STOCK)
    // or one partner total (STOP) in one atomic statement, reports its own
    // failure with the standard box and gives false. Until the stock area is
    // attached each throws TorvikError: the function is not available.
    // Adds lQty for sSign "+", subtracts it for any other sign text.
    bool AddMovQty(const QString& sMatID, qint32 sStoreID, Quantity lQty, const QString& sSign,
                   const QString& sField, const QString& sLotId, qint32 BPSID);
    // Replaces FREQY ("Stock") or CLIQY (any other kind) of partner 0; no part of the program calls it.
    bool SetFreeQty(const QString& sMatID, qint32 sStoreID, Quantity lQty, const QString& sLotId,
                    const QString& sStock);
    // Adds the signed lQty to the kind's column.
    bool AddFreeQty(const QString& sMatID, qint32 sStoreID, Quantity lQty, const QString& sLotId,
                    const QString& sStock, qint32 BPSID);
    bool AddLockedQty(const QString& sMatID, qint32 sStoreID, Quantity lQty, const QString& sLotId);
    // The per-partner totals (STOP): for the movement document, not for the
    // windows. Adds (bAdd) or replaces the kind's column.
    bool SetBPQty(const QString& sMatID, qint32 BPSID, Quantity qty, bool bAdd, const QString& sKind);
    // Set by the stock area when it attaches (not owned).
    void SetStockService(cStockService* service) { m_stock = service; }
    // ---- end of stock service block ---------------------------------------------------

    static inline const QString PurchaseType = QStringLiteral("A");
    static inline const QString SalesType = QStringLiteral("S");

private:
    static QString GetViewName(qint32 kind);
    // The rights check of the entry points: false after the refusal box.
    bool Allowed(const QString& authCode) const;
    void DefineList(const QString& type, const QString& heading, bool bEdit);
    // The price-list row's column for the lookups.
    Fixed<4> ListValue(const QString& column, const QString& sListID, const QString& sListType, const QString& sMatID,
                       const QString& sPartner);
    bool PositionPrice(const QString& view, const QString& positions, const cConditions& candidates,
                       const QString& sMatID, Currency& price, qint32& docId);
    // The item types and the categories as entries of the list's boxes.
    void pLoadTypeMatCombo(QComboBox& box);
    void pLoadCategCombo(QComboBox& box);
    frmPrzList* OpenPriceEditor(const QString& kind, const QString& caption);
    clsDB& DB() const;
    cBase& Base() const;
    cDocs& Docs() const;

    cStockService& Stock() const;

    cApplication& m_app;
    Hooks m_hooks;
    cStockService* m_stock = nullptr;
    QPointer<frmMaterials> m_matList;
};
