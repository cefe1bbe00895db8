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
    };

    // Inserts a new order: the header with the next number of its year (drawn
    // inside the unit, guarded by UQ_DODP1_NR), then every position not
    // flagged "D" with its sub-positions and requirement rows. An order
    // without such a position is refused and nothing is written.
    Saved Insert(const OdpOrder& order);

    // Rewrites an edited order: locks its header row first, writes the header,
    // then the positions by their flags ("D" deleted with their rows, "U"
    // rewritten with their rows written again, "I" inserted), and for a
    // closed order stores every position and sub-position closed.
    // With loaded, the stored order is first compared with it (Conflict
    // when another workstation changed it meanwhile; no retry).
    Saved Update(qint32 docId, const OdpOrder& order, const OdpOrder* loaded = nullptr);
    // The header state and the stored rows' keys, states and quantities alike.
    static bool SameStored(const OdpOrder& a, const OdpOrder& b);
    // What a save leaves stored: the rows not deleted, the flags cleared, the
    // state written.
    static OdpOrder StoredImage(const OdpOrder& order, const Saved& saved);

    // Deletes the order with all its rows.
    void Delete(qint32 docId);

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
    // Another workstation changed the order's state or quantities meanwhile.
    static constexpr long Conflict = DataError::ChangedElsewhere;
    static inline const QString ConflictText = DataError::ChangedElsewhereText();
    // The stored order with its phased columns, components by SUBPS and RECID,
    // phases by POSNR, confirmations and their times by CONID and POSNR; one
    // read per table. Throws OrderMissing for an id without header row.
    OdpExOrder LoadEx(qint32 docId);
    // What the guard compares: the header's state and quantities, the
    // components' quantities by RECID, the set of confirmations.
    OdpExSnapshot ReadSnapshot(qint32 docId);
    // A new phased order in one unit: the next number of its year, the
    // header (its DOCID read back), the components, the phases.
    Saved InsertEx(const OdpExOrder& order);
    // An opened phased order in one unit: the header row locked, the stored
    // order compared with loaded (Conflict when it differs, no retry), the
    // header, the rows by their flags; for "CL" the DODP2/DODP4 rows closed.
    Saved UpdateEx(qint32 docId, const OdpExOrder& order, const OdpExSnapshot& loaded);
    // The two halves of UpdateEx inside a caller's unit: the guard (header
    // row locked, stored order compared, Conflict when it differs) and the
    // writes.
    void GuardEx(qint32 docId, const OdpExSnapshot& loaded);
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
    void WriteHeaderEx(qint32 docId, const OdpExHead& h, bool isNew, qint32 docNr);
    void WriteRowsEx(qint32 docId, const OdpExOrder& order);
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
                           const QSet<qint32>& posIds);
    void DeletePositionRows(qint32 docId, const std::vector<qint32>& posIds, bool withPosition);
    // Load; latest: the rows as last committed, read with locks on MariaDB
    // (a plain read inside a unit may see the unit's older snapshot).
    OdpOrder Read(qint32 docId, bool latest);

    clsDB& m_db;
    int m_retries = 0;
    qint64 m_statements = 0;
};
