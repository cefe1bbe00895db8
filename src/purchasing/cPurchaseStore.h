#pragma once

#include "Recordset.h"
#include "cDocLock.h"
#include "cOrderStore.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class cPositionSet;
class clsDB;

// A purchase document as the window holds it, in typed values.
struct PurchHeader
{
    QString docType;           // DOCTP (the first save only)
    qint32 partner = 0;        // BPSID; 0 none
    QDate orderDate;           // ORDDT; its year is DOCYE of a new document
    QDate deliveryDate;        // CONDT
    QString supplierRef;       // ORDNR
    QString text;              // HTEXT
    QString refType;           // RFTYP of a new document; empty none
    std::optional<qint32> refDoc; // RFDOC
};

struct PurchTerms
{
    std::optional<qint32> payment, bank; // PAYID, BNKID; none: not chosen
};

// One row of the role grid: flag, RECID as stored, PARID, PARCD and the texts
// shown (role, name, town, address, telephone, e-mail).
struct PurchRole
{
    QString flag;
    qint32 recid = 0;
    qint32 parid = 0;
    QString parcd;
    QStringList texts;
};

struct PurchInput
{
    PurchHeader header;
    PurchTerms terms;
    cPositionSet* positions = nullptr;
    QList<PurchRole> roles;
};

// The SQL of a purchase document (DODA1 to DODA4) over one connection, with
// no windows: it numbers, saves and loads, and throws on every failure
// without a box. Each save is one unit (RetryingUnit): alone it is its own
// immediate transaction, run again whole on a refused number, a deadlock or a
// busy database; inside a caller's transaction it joins it. The inputs are
// never changed by a save.
class cPurchaseStore
{
public:
    explicit cPurchaseStore(clsDB& db) : m_db(db) {}

    // The type code of a kind (0 "ODA", 1 "RDA", 2 "ACT", 3 "DTA"), empty for
    // another; the kind of a code, -1 for another.
    static QString TypeCode(qint32 kind);
    static qint32 KindOf(const QString& typeCode);
    // The numbering series of a type: "DTA", "RDA", every other one "ODA".
    static QString Series(const QString& typeCode);
    // The lock class of a type: "A" an incoming note, "B" the others.
    static QString LockClass(const QString& typeCode);

    // The next number of the type's series in the year, inside the caller's
    // transaction (on MariaDB holding the series' row of BDOCT to the
    // commit); throws outside one and on any failure, never 0.
    static qint32 NextNumber(clsDB& db, int year, const QString& typeCode);

    struct Number
    {
        qint32 docid = 0;
        qint32 year = 0;
        qint32 number = 0;
    };
    // The first save, state "OP": header, terms, flagged positions, added roles.
    Number SaveNew(const PurchInput& in);

    // The save of a stored document. With checkLock only the holder of its
    // lock writes (Held); otherwise nothing is written. The header's amounts
    // (none for an incoming note) are the stored positions' totals once written.
    using Lock = cOrderStore::Lock;
    using Outcome = cOrderStore::Outcome;
    Outcome Update(qint32 docid, const PurchInput& in, const LockOwner& owner, bool checkLock = true);

    struct Loaded
    {
        RecordsetPtr header, positions, partners, terms;
    };
    // The four tables of a document, read-only; a missing header throws RowNotFound.
    Loaded Load(qint32 docid);

    // Test seam: called after each position row is written, inside the unit.
    std::function<void(qint32 posid)> OnPositionWritten;

private:
    void WriteHeader(Recordset& row, const PurchHeader& h, bool incoming, const PurchInput& in);
    void WriteRows(qint32 docid, const PurchInput& in, bool stored);

    clsDB& m_db;
};
