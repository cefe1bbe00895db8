#pragma once

#include "DataError.h"
#include "Fixed.h"
#include "OdpPhased.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <QVariantList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class clsDB;

// One production order in memory, as its document holds it: the header, the
// positions (items produced), the sub-positions (semi-finished items the order
// makes itself) and the requirement rows (materials consumed). STATE is the
// row flag: empty as loaded, "I" inserted, "U" changed, "D" deleted.
struct OdpHeader
{
    QString docTp; // "ODP", "OPP", "ODL"
    QString docSt; // "OP", "OW", "CL", "CA"
    qint32 docYe = 0;
    qint32 docNr = 0;
    QString hText;
    QDate ordDt, conDt, reqDt;
    QString ordNr;
    qint32 rfDoc = 0; // 0: none
    QString rfTyp;    // "O" sales order; empty: none
};

struct OdpPosition
{
    QString state;
    QString pStat;
    qint32 posId = 0;
    QString matId;
    Quantity qty;
    QString umQty;
    QString umTxt;  // in memory only
    QString dbText; // a Null text stays Null
    std::optional<Quantity> qtyEm; // produced so far; a missing value stays missing
    QString eText;  // in memory only
    qint32 posRf = 0;
};

struct OdpSub
{
    QString state;
    QString pStat;
    qint32 posId = 0;
    qint32 subId = 0;
    QString matId; // the explosion's parent; in memory only
    QString matSe;
    Quantity qty;
    QString umQty;
    QString umTxt;
    QString dbText;
    std::optional<Quantity> qtyEm;
};

struct OdpFabb
{
    QString state;
    qint32 posId = 0;
    qint32 subId = 0;
    qint32 fabId = 0;
    QString matId; // the explosion's parent; in memory only
    QString matSe;
    Quantity qty;
    QString umQty;
    QString umTxt;
    QString dbText; // missing reads as empty
    Quantity qtyUm; // withdrawn so far; missing reads as 0
};

struct OdpOrder
{
    OdpHeader head;
    std::vector<OdpPosition> positions;
    std::vector<OdpSub> subs;
    std::vector<OdpFabb> fabbs;
};

// The statements of one production order (DODP1 header, DODP2 positions,
// DODP4 sub-positions, DODP3 requirement rows) over one connection, so that
// tests and the benchmark drive several workstations. It throws and shows no
// box. Each write is one unit (RetryingUnit::Run): alone an immediate
// transaction run again from its inputs on a refused number, a deadlock, a
// lock wait or a busy file; inside a caller's transaction it joins it.
class cOdpStore
{
public:
    // The order id has no header row.
    static constexpr long OrderMissing = 3241;

    explicit cOdpStore(clsDB& db);

    // The stored order: positions by POSID, sub-positions by POSID and LEVPS,
    // requirement rows by POSID, SUBPS and FABID. Throws OrderMissing for an
    // id without header row. Row flags stay empty.
    OdpOrder Load(qint32 docId);

    struct Saved
    {
        qint32 docId = 0;
        qint32 docNr = 0;
        QString docSt; // the state written (derived from the positions)
        // New positions numbered otherwise than the window had them (old, new).
        std::vector<std::pair<qint32, qint32>> renumbered;
        // The order as stored after the save, when it holds positions the
        // window never read (another workstation's), read inside the unit.
        std::optional<OdpOrder> stored;
        // A phased order's save: the header's stamp now and each rewritten
        // component's (by RECID); -1 and none when not known.
        qint32 stamp = -1;
        QHash<qint32, qint32> stamps;
        // A phased order's save: the produced quantity the header got.
        std::optional<Quantity> qtyUm;
    };

    // Inserts a new order: the header with the next number of its year (drawn
    // inside the unit, guarded by UQ_DODP1_NR), then every position not
    // flagged "D" with its sub-positions and requirement rows. An order
    // without such a position is refused and nothing is written.
    Saved Insert(const OdpOrder& order);

    // Rewrites an edited order over loaded, the order as its window read it.
    // In one unit: the header row locked and compared with the loaded one
    // (every column Load reads), the stored positions' numbers and states
    // read, the stored rows the save writes over (its changed and deleted
    // positions with their sub-positions and requirement rows; the whole
    // order when the save closes it) compared with the loaded ones. Any
    // difference, a row gone, or a row the window never read that a close
    // would close throws DataError::ChangedElsewhere with nothing written
    // (no retry). Then the header with the state derived from the stored
    // positions as the save leaves them, the positions by their flags ("D"
    // deleted with their rows, "U" rewritten with their rows written again,
    // "I" inserted under numbers above every stored one), and for a closed
    // order every position and sub-position closed. Positions another
    // workstation added stay.
    Saved Update(qint32 docId, const OdpOrder& order, const OdpOrder& loaded);
    // Update's guard and writes inside the caller's unit.
    Saved Write(qint32 docId, const OdpOrder& order, const OdpOrder& loaded);
    // The header row locked and compared with the loaded header, inside the
    // caller's unit: DataError::ChangedElsewhere when it differs or is gone.
    void GuardHeader(qint32 docId, const OdpHeader& loaded);
    // Cancels an open order the window read as loaded ("OP" to "CA", its
    // positions and sub-positions too), in one unit behind the guard of the
    // whole order; false when the stored order is not open.
    bool Cancel(qint32 docId, const OdpOrder& loaded);
    // The header and every row alike in every column Load reads.
    static bool SameStored(const OdpOrder& a, const OdpOrder& b);
    // What a save leaves stored: the rows not deleted, the flags cleared, the
    // state written.
    static OdpOrder StoredImage(const OdpOrder& order, const Saved& saved);

    // Deletes the order with all its rows.
    void Delete(qint32 docId);

    // What a save refuses before it writes (ValueBounds): a position written
    // with a quantity below 0; of a phased order the order's quantity, a
    // component's, a phase's times. Insert, Write and the phased writes check it.
    static void CheckQuantities(const OdpOrder& order);
    static void CheckQuantities(const OdpExOrder& order);

    // Locks the header row of the order for the caller's transaction (no-op
    // update); false when the order has no header row.
    bool LockHeader(qint32 docId);

    // The state a save writes: a header not "CL" becomes "CL" when every
    // position (at least one, flagged "D" too) is "CL", "OW" when the first
    // position that is not "CL" is "OW", else it keeps its state.
    static QString DerivedState(const OdpOrder& order);

    // Test seam: runs after the header inside the unit (a throw fails the save).
    std::function<void()> AfterHeader;
    // Attempts run again by the last write (0 when the first one committed).
    int LastRetries() const { return m_retries; }
    // Statements sent since the store was made.
    qint64 Statements() const { return m_statements; }

    // -- production orders with phases: begin
    // Another workstation changed the order since the window read it.
    static constexpr long Conflict = DataError::ChangedElsewhere;
    static inline const QString ConflictText = DataError::ChangedElsewhereText();
    // The stored order with its phased columns, components by SUBPS and RECID,
    // phases by POSNR, confirmations and their times by CONID and POSNR; one
    // read per table. Throws OrderMissing for an id without header row.
    OdpExOrder LoadEx(qint32 docId);
    // A new phased order in one unit: the next number of its year, the
    // header (its DOCID read back), the components, the phases.
    Saved InsertEx(const OdpExOrder& order);
    // An opened phased order in one unit: the guard, then the writes. While
    // the header keeps the stamp loaded holds, nobody wrote the header nor
    // added or deleted a confirmation since it was read: the header and each
    // component rewritten or deleted are written over their loaded stamps
    // (a row written since is read and compared, as the guard would), and
    // only the phases written are read and compared. Once another write
    // raised the header's stamp, GuardEx decides. Either way the outcome is
    // the guard's.
    Saved UpdateEx(qint32 docId, const OdpExOrder& order, const OdpExSnapshot& loaded);
    // The stamps a save returned into the order it saved (header, components).
    static void TakeStamps(OdpExOrder& order, const Saved& saved);
    // Makes loaded, the snapshot a save wrote over, the snapshot of the order
    // as the save stored it: the header and the rows it rewrote, with their
    // stamps. False (loaded unchanged) when the save numbered, deleted or
    // renumbered rows: then the order is to be loaded again.
    static bool Keep(OdpExSnapshot& loaded, const OdpExOrder& order, const Saved& saved);
    // The two halves of UpdateEx inside a caller's unit. The guard: the
    // header row locked and compared with the loaded header (every column the
    // load reads), the stored confirmations compared with the loaded ones,
    // then the stored rows the write changes or deletes (components by RECID,
    // phases by every number written or deleted) compared with the loaded
    // ones: DataError::ChangedElsewhere (no retry) when anything differs or
    // is gone, or a new phase's number is taken. The writes: the header,
    // the rows by their flags; for "CL" the DODP2/DODP4 rows closed.
    void GuardEx(qint32 docId, const OdpExOrder& order, const OdpExSnapshot& loaded);
    Saved WriteEx(qint32 docId, const OdpExOrder& order);
    // Description and supply type of a set of items, a few reads.
    struct ItemInfo
    {
        QString mText, tipAp;
    };
    QHash<QString, ItemInfo> ItemInfos(const QStringList& items);
    // Test seams: after each component inserted (its ordinal), and before an
    // update's unit, after the order was loaded (another connection's change).
    std::function<void(qint32 ordinal)> AfterComponent;
    std::function<void()> BeforeWrite;

private:
    // The stamps GuardEx read: the header's and the components' it compared.
    struct GuardStamps
    {
        qint32 head = -1;
        QHash<qint32, qint32> components;
    };
    GuardStamps GuardRead(qint32 docId, const OdpExOrder& order, const OdpExSnapshot& loaded);
    void GuardPhases(qint32 docId, const OdpExOrder& order, const OdpExSnapshot& loaded, const QString& lock);
    // Over a stamp: written only while the header still has it (else false,
    // nothing written). qtyUm: the produced quantity written.
    bool WriteHeaderEx(qint32 docId, const OdpExHead& h, bool isNew, qint32 docNr, std::optional<qint32> over = {},
                       std::optional<Quantity>* qtyUm = nullptr);
    // imageOf: the loaded component a stored one is written over, by its
    // stamp (none: written as it is); stamps gets each rewritten one's now.
    using ImageOf = std::function<const OdpExComponent*(qint32 recId)>;
    void WriteRowsEx(qint32 docId, const OdpExOrder& order, const ImageOf& imageOf = {},
                     QHash<qint32, qint32>* stamps = nullptr);
    // WriteEx into s; with loaded, over its stamps (and the phases written
    // compared): false, nothing written, when the header's stamp moved.
    bool WriteOverEx(qint32 docId, const OdpExOrder& order, const OdpExSnapshot* loaded, Saved& s);
    qint32 m_lastDocId = 0;

public:
    // -- production orders with phases: end

private:
    int Exec(const QString& sql, const QVariantList& params);
    void WriteHeader(qint32 docId, const OdpHeader& h, const QString& docSt);
    // Rows of one table gathered for multi-row INSERTs.
    struct RowBatch
    {
        explicit RowBatch(QString insertHead) : head(std::move(insertHead)) {}
        QString head; // "INSERT INTO t (columns) VALUES "
        std::vector<QVariantList> rows;
        void Add(QVariantList values);
    };
    void Flush(RowBatch& batch);
    void InsertPosition(RowBatch& positions, qint32 docId, const OdpPosition& p);
    void WritePositionRows(RowBatch& subs, RowBatch& fabbs, qint32 docId, const OdpOrder& order,
                           const QSet<qint32>& posIds, const QHash<qint32, qint32>& renumber);
    void DeletePositionRows(qint32 docId, const std::vector<qint32>& posIds, bool withPosition);
    // Load; latest: the rows as last committed, read with locks on MariaDB
    // (a plain read inside a unit may see the unit's older snapshot).
    OdpOrder Read(qint32 docId, bool latest);
    std::optional<OdpHeader> ReadHead(qint32 docId, bool latest);
    // The positions given (all when none) with their rows, into o.
    void ReadRows(OdpOrder& o, qint32 docId, const std::vector<qint32>* posIds, bool latest);
    // select ("... WHERE DOCID = ?") for the rows whose column holds one of
    // keys, in chunks of bound values, suffix (a lock) after each.
    void ReadByKeys(const QString& select, const char* column, qint32 docId, const std::vector<qint32>& keys,
                    const QString& suffix, const std::function<void(std::vector<QVariant>&)>& row);

    clsDB& m_db;
    int m_retries = 0;
    qint64 m_statements = 0;
};
