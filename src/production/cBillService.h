#pragma once

#include "Fixed.h"
#include "Recordset.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantHash>

#include <functional>
#include <optional>
#include <vector>

class cApplication;
class clsDB;

// One row of an explosion list, as the typed callers (production, planning,
// cost) read it; the recordsets of the public members carry the same values.
struct BillRow
{
    qint32 level = 0;   // multi-level: depth from 1; compact: positions merged
    QString matId;      // the parent (multi-level), the requested item otherwise
    QString matSe;      // the component
    Quantity qty;       // requirement for the requested quantity
    Quantity dbQty;     // MAQTY (summed in the compact list)
    QString umQty;
    QString dbText;
    std::optional<qint32> seqNr; // single level only
    std::optional<Quantity> dispo;
    QString maText;
    QString typMid;
    QString state;
    QString tipAp;
    qint32 supId = 0;
    bool subLev = false; // multi-level only
};
using BillRows = std::vector<BillRow>;

// The bill-of-materials side of the item manager: counting bills, where an
// item is used, the three explosions and the cycle guard of every path that
// writes positions.
//
// An explosion reads the structure once, level by level (one read of headers
// and one of positions per level, in chunks), builds its list in memory and
// returns it whole, or throws one TorvikError naming the item and type (a
// cycle, a missing or invalid base quantity, a database failure): never a
// partial list, never a box, except the depth warning of bills deeper than 15.
class cBillService
{
public:
    explicit cBillService(cApplication& app);
    // A service on a connection of its own (another workstation, the benchmark).
    explicit cBillService(clsDB& db);

    static constexpr int MaxLevel = 15;
    // Number of the errors an explosion throws, and its source.
    static constexpr long ExplosionError = 3219;
    static inline const QString ExplosionPlace = QStringLiteral("cMaterials->pGetDBasLevel");
    // Number of the refusal of a cyclic bill at a save.
    static constexpr long CycleRefused = 3222;

    // ---- Count and where-used ---------------------------------------------------
    // Bills of the item (of the type; every type for ""); 0 after a failure (reported).
    qint32 GetDBCount(const QString& sMatID, const QString& sTypeDB);
    // The bills the item is a component of, in frmListDet, modal; a message when none.
    void FindDBUsed(const QString& sMatID);

    // ---- Explosions -------------------------------------------------------------
    // dQty 0 on entry becomes the bill's base quantity (when it has positions).
    RecordsetPtr GetMultiDBList(const QString& sMatID, Quantity& dQty, const QString& sDBType = QStringLiteral("DB"));
    RecordsetPtr GetDBList(const QString& sMatID, Quantity& dQty, const QString& sDBType = QStringLiteral("DB"),
                           bool getDispo = true);
    RecordsetPtr GetCompDBList(const QString& sMatID, Quantity& dQty, const QString& sDBType = QStringLiteral("DB"),
                               bool ExplodeAllDBDispo = true, bool ExcludeNotDispo = true);
    BillRows MultiRows(const QString& sMatID, Quantity& dQty, const QString& sDBType);
    // Quiet when depthReached is given: the depth warning sets it instead of a box.
    BillRows MultiRows(const QString& sMatID, Quantity& dQty, const QString& sDBType, bool* depthReached);
    // The same rows when the item has a bill (a header) of the type, nullopt
    // when it has none: the explosion's own read answers GetDBCount's question.
    std::optional<BillRows> MultiRowsOfBill(const QString& sMatID, Quantity& dQty, const QString& sDBType,
                                            bool* depthReached);
    BillRows LevelRows(const QString& sMatID, Quantity& dQty, const QString& sDBType, bool getDispo);
    BillRows CompactRows(const QString& sMatID, Quantity& dQty, const QString& sDBType, bool explodeAll,
                         bool excludeNotDispo);
    // The all-level compact list (explode all, exclude not available) of many
    // parents at once, each for its quantity (0: the bill's base quantity):
    // the structure reachable from all of them is read once, level by level.
    // One list per parent, in the order given, each equal to CompactRows for
    // that parent; the availability is read only when withDispo.
    std::vector<BillRows> CompactRowsSet(const QStringList& items, const std::vector<Quantity>& qtys,
                                         const QString& sDBType, bool withDispo);
    // The same lists summed per component, without building them: every
    // component once, in the order the lists first list it, with its summed
    // requirement and the first parent (its index in items) that lists it,
    // its code as that list shows it. everyBill reads every bill of the type
    // in two scans of codes and quantities (a run over most of the
    // catalogue) instead of level by level.
    struct ComponentTotal
    {
        QString matSe;
        Quantity qty;
        qsizetype parent = 0;
    };
    std::vector<ComponentTotal> CompactTotals(const QStringList& items, const std::vector<Quantity>& qtys,
                                              const QString& sDBType, bool everyBill);
    // The single-level lists (no availability) of many parents at once, each
    // for its quantity (0: the bill's base quantity), in one read per chunk;
    // each equal to LevelRows for that parent.
    std::vector<BillRows> LevelRowsSet(const QStringList& items, const std::vector<Quantity>& qtys,
                                       const QString& sDBType);
    enum class ListKind { Multi, Level, Compact };
    static RecordsetPtr ToRecordset(const BillRows& rows, ListKind kind);

    // Statements sent by the explosions since the service was made.
    qint64 Statements() const { return m_statements; }

    // ---- Availability -------------------------------------------------------------
    // Availability of a set of items (item -> quantity): the general one
    // (GetDispoMat) and the customer material held in house ("InWk", no store,
    // no batch, partner 0: GetGiacMat); the production area wires the stock
    // service's set reads. Without them an explosion that needs availability
    // fails saying the function is not available.
    using AvailabilityFn = std::function<QHash<QString, Quantity>(const QStringList& items)>;
    void SetAvailability(AvailabilityFn dispo, AvailabilityFn inWork);

    // ---- Cycle guard ----------------------------------------------------------------
    // The path parent > ... > parent that adding component to parent's bill of
    // the type would close in the stored bills; empty when none. locking reads
    // each visited bill's positions FOR UPDATE on MariaDB (inside the caller's
    // transaction).
    static QStringList CyclePath(clsDB& db, const QString& parent, const QString& component, const QString& type,
                                 bool locking = false);
    // The path of a stored cycle through parent's bill (parent > ... > parent); empty when none.
    static QStringList StoredCycle(clsDB& db, const QString& parent, const QString& type, bool locking = false);
    // "Attenzione: distinta ciclica (...): un materiale non può contenere se stesso, ..."
    static QString CycleText(const QStringList& path);
    // The guard of the cycle checks of the bills of the type, locked to the
    // caller's commit: the type's own row of BSERL (RetryingUnit::LockSeries).
    // Every unit that adds positions to bills of the type takes it first,
    // before any row of a bill, so that two saves that could close a cycle
    // together queue there and never meet in the walk: the later one walks
    // the bills as the earlier committed them.
    static void LockCycles(clsDB& db, const QString& type);
    // The check of one written pair inside the writer's transaction, which
    // took LockCycles first: throws CycleRefused with the cycle text when the
    // stored bills now hold a cycle through parent.
    static void CheckPair(clsDB& db, const QString& parent, const QString& component, const QString& type);

    // ---- Explosion windows and printouts ------------------------------------------------
    // The multi-level and the compact explosion of the item for the quantity 1
    // in a new frmDBas2: modal (returning when it closes) or modeless, owned by
    // the main window. A failing explosion reaches the caller and no window opens.
    void ShowMultiDB(const QString& sMatID, const QString& sDBType = QStringLiteral("DB"), bool bModal = false);
    void ShowCompDB(const QString& sMatID, const QString& sDBType = QStringLiteral("DB"), bool bModal = false);
    // The stored bill laid out in pages, in the print library's preview; a
    // failure (no bill of that item and type among them) is reported.
    void PrintDisbas(const QString& sMatID, const QString& sDBType);
    // The bill's sheet from "DBSch.rep"; a failure reaches the caller.
    void PrintDisbasEx(const QString& sMatID, const QString& sDBType);
    // The workshop sheet of the stored bill, in the print library's preview;
    // a failure is reported as PrintDisbas reports it.
    void PrintDisbasShop(const QString& sMatID, const QString& sDBType);
    // What the printouts read: the header row of LHDISBAS (upper-case column
    // names) and the positions of LPDISBAS in SEQNR, POSNR, MATSE order;
    // throws when the item has no bill of the type.
    struct PrintedBill
    {
        QVariantHash header;
        std::vector<QVariantHash> positions;
    };
    static PrintedBill ReadPrintedBill(clsDB& db, const QString& sMatID, const QString& sTDBID);
    // ---- end of the explosion windows and printouts ------------------------------------

    // ---- Bill data files (".tbk") ----
    // The export of frmDBasList: the bills of the type of the ticked items
    // into a file the user names, whole or not at all ("Nessuna distinta
    // selezionata per l'esportazione." and nothing asked when none is ticked).
    void ExportDisBas(const QString& sDBType, const QStringList& items);
    // The function "impDisba": a file the user chooses, checked, then shown
    // for import; its "Importa distinte" writes the bills as one unit.
    void ImportDisBas();
    // ---- end of bill data files ----

    struct Position
    {
        QString matSe;
        Quantity maQty;
        QString umQty, pText, posNr;
        qint32 seqNr = 1;
        QString mText, typMid, state, tipAp;
        qint32 suppId = 0;
        QString key; // matSe in upper case
        qint32 posNumber = 0;
    };
    struct Bill
    {
        bool hasHeader = false;
        Quantity dbQty;
        std::vector<Position> positions; // in list order
    };
    // Item (upper case) -> its bill of the type, for every bill reachable from item.
    using Structure = QHash<QString, Bill>;

private:
    clsDB& DB() const;
    Structure Load(const QStringList& items, const QString& type, bool wholeStructure, bool everyBill = false);
    static void SortPositions(Structure& s);
    BillRows Multi(const Structure& s, const QString& sMatID, Quantity& dQty, const QString& sDBType,
                   bool* depthReached);
    BillRows Compact(const Structure& s, const QHash<QString, Quantity>& dispo, const QString& sMatID, Quantity& dQty,
                     const QString& sDBType, bool explodeAll, bool excludeNotDispo) const;
    void CheckCycles(const Structure& s, const QString& item) const;
    void CheckCycles(const Structure& s, const QStringList& items) const;
    BillRows Level(const Structure& s, const QHash<QString, Quantity>* dispo, const QString& sMatID, Quantity& dQty,
                   const QString& sDBType) const;
    const Bill* Visit(const Structure& s, const QString& item, const QString& type) const;
    const Bill* VisitKey(const Structure& s, const QString& key, const QString& item, const QString& type) const;
    QHash<QString, Quantity> Availability(const Structure& s, const QString& item, bool wholeStructure);

    cApplication* m_app = nullptr;
    clsDB* m_db = nullptr;
    qint64 m_statements = 0;
    AvailabilityFn m_dispo;
    AvailabilityFn m_inWork;
};
