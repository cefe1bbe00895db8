#pragma once

#include "Fixed.h"
#include "Recordset.h"
#include "cDocLock.h"

#include <QDate>
#include <QList>
#include <QString>

class cPositionSet;
class clsDB;

// What a sales document's window holds, as the save writes it. Texts are the
// boxes' texts: dates "dd/mm/yyyy" (empty: none), ids and term tags numbers
// (empty: none); one that is not a number fails the save.
struct OrderHeader
{
    QString docType;     // DOCTP (written by the first save only)
    QString state;       // DOCST
    QString customer;    // BPSID, the text of txtBPSID
    QString orderDate;   // ORDDT; its year is DOCYE of a new document
    QString deliveryDate;  // CONDT
    QString requestedDate; // REQDT
    QString customerOrder; // ORDNR
    QString text;          // HTEXT
    Currency net, vat, total; // at the cent, as the totals boxes show them
    int priority = 1;      // PRIID
    bool final = false;    // ORDGO
};

// The five term tags (the chosen codes).
struct OrderTerms
{
    QString carrier, payment, bank, reason, transport; // DELID, PAYID, BNKID, TYDID, TRAID
};

// One row of the address grid: flag (column 1), role code (8), id (9).
struct OrderPartner
{
    QString flag;
    QString role;
    QString id;
};

struct OrderInput
{
    OrderHeader header;
    OrderTerms terms;
    cPositionSet* positions = nullptr;
    QList<OrderPartner> partners;
};

// The login and computer on whose behalf a document is saved.
struct LockOwner
{
    QString login;
    QString computer;
};

// The SQL of a sales document (DODV1 to DODV4), without windows and without
// the application object: it loads one and saves one, and throws on every
// failure without a box, so that a later flow can run a save inside its own
// transaction. Each save writes the header, the terms, the flagged positions
// and the added partner rows in one unit, retried whole on a refused number,
// a deadlock or a busy database; the inputs are never changed by it.
class cOrderStore
{
public:
    explicit cOrderStore(clsDB& db) : m_db(db) {}

    struct Number
    {
        qint32 docid = 0;
        qint32 year = 0;
        qint32 number = 0;
    };
    // The first save: the number of the order date's year is taken as the
    // unit's first write, then the rows. Throws (nothing written) on failure.
    Number SaveNew(const OrderInput& in);

    // The save of a stored document by the holder of its lock. Lock says
    // whether this workstation still held it; only then is anything written.
    // The header's amounts are the stored positions' totals once written.
    enum class Lock { Held, HeldByOther, Gone };
    struct Outcome
    {
        Lock lock = Lock::Held;
        cDocLock::Holder holder; // who holds it, for HeldByOther
    };
    Outcome Update(qint32 docid, const OrderInput& in, const LockOwner& owner);

    // The four tables of one document, read-only: a missing header throws
    // (RowNotFound); positions by number, partner rows in their order.
    struct Loaded
    {
        RecordsetPtr header, positions, partners, terms;
    };
    Loaded Load(qint32 docid);
    // The loaded positions into the set (flags empty, the counter raised); a
    // position without delivery date takes planned.
    static void FillPositions(Recordset& rows, cPositionSet& set, const QDate& planned);

private:
    void WriteHeader(Recordset& row, const OrderHeader& h);
    void WriteTerms(qint32 docid, const OrderTerms& t, bool stored);
    void WritePositions(qint32 docid, cPositionSet& set, bool stored);
    void WritePartners(qint32 docid, const QList<OrderPartner>& partners);

    clsDB& m_db;
};
