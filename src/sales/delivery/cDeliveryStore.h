#pragma once

#include "cDeliveryNote.h"

#include <QString>

#include <functional>
#include <optional>

class clsDB;

// The SQL of the delivery notes (DDEL1 to DDEL4), without windows: the one
// writer of those tables, so that both yearly numberings live here. Every
// failure throws without a box.
class cDeliveryStore
{
public:
    explicit cDeliveryStore(clsDB& db) : m_db(db) {}

    // What a save of a stored note checks against the note's loaded image
    // before it writes: the header, the terms and the positions and roles it
    // rewrites or deletes (Touched), or the whole note (Whole: an action that
    // works on the stored note, which must be what its window shows).
    enum class Check { Touched, Whole };

    // Saves the note in one unit: a new one (docid 0) takes the next number
    // of its document date's year as the unit's first write; a stored one is
    // updated by key, over what its window read only, its new
    // positions numbered above every stored one and, once the goods issue is
    // set and it has none, takes the transport document's number of the year
    // of its DTDEL (now when empty). Header, terms, positions, roles, the
    // numbers and the states of a source sales order commit together or not
    // at all; a refused number, a deadlock or a busy database runs the unit
    // again from the note. Inside a caller's transaction it joins it and
    // throws to the caller. The note is not changed: the caller hands the
    // result to Accept after the commit.
    // Touched, while the stored header keeps the stamp of the loaded image,
    // no save wrote the note since it was read (every save writes its
    // header): the header, the terms and each row rewritten or deleted are
    // written over their own stamps, a stamp moved (another writer's
    // statement) refuses the save, and of the rows only what the save numbers
    // is read. Once the header's stamp moved, Guard reads and compares first.
    DeliverySaved Save(const cDeliveryNote& note, Check check = Check::Touched);

    // Inside the caller's unit, before its first write: locks the stored
    // note's header and checks that what check names is still as
    // note.loaded holds it, compared value by value as Load reads them;
    // a difference, a row gone or a note never loaded throws ChangedElsewhere
    // (nothing written, the text alone in the box).
    struct Found
    {
        DeliveryHeader header;
        DeliveryTerms terms;
        qint32 stamp = 0, termsStamp = 0; // the header's and the terms' CHGNR
        QList<qint32> posids; // every stored position's number
        QList<qint32> stamps; // beside posids: each one's CHGNR
        QList<qint64> recids; // every stored role's key (the loaded ones where the save writes no role)
        qint32 rows = 0, highest = 0;
    };
    Found Guard(const cDeliveryNote& note, Check check);
    // An action that starts from state on what its window read: the loaded
    // image is in it, else ChangedElsewhere. With Guard(Whole) the stored note is.
    static void ExpectState(const cDeliveryNote& note, const QString& state);

    // New positions (flag "I", numbered here above every stored one) added to
    // a stored note whose header row the caller's transaction holds locked,
    // with the header fields a note takes from its sales order. The terms and
    // roles stay as stored, so they are neither read nor written. Inside the
    // caller's transaction; throws.
    DeliverySaved AddToStored(qint32 docid, const DeliveryHeader& header, QList<DeliveryPosition> added);

    // A stored note into note: the header, positions by number, roles in
    // their order, the terms. RowNotFound without a header or a terms row.
    void Load(qint32 docid, cDeliveryNote& note);

    // The states of a sales order's positions and of its header from their
    // ordered and delivered quantities: a delivered position "CN", one
    // partly delivered "CP"; the header takes state, or "CP" while any
    // position is not delivered in full. Nothing for an id below 1.
    void UpdateOrderPos(qint32 orderId, QString& state);

    // The kind of a note's type code (0 "CON" .. 4 "CGR"), -1 for another.
    static qint32 KindOf(const QString& docType);
    static QString TypeCode(qint32 kind);

    // Called inside the unit after each position written (1, 2, ...): a
    // seam where a test fails a save halfway.
    std::function<void(int)> afterPosition;

    static const QString ChangedElsewhere;

private:
    DeliverySaved Insert(const cDeliveryNote& note);
    DeliverySaved Update(const cDeliveryNote& note, Check check);
    // Update's writes over the loaded stamps; nothing written and none where
    // a row it rewrites has no stamp or the header's stamp moved.
    std::optional<DeliverySaved> UpdateStamped(const cDeliveryNote& note);
    // Of the roles a Touched save writes, or all (Whole): still as loaded,
    // else ChangedElsewhere. Their keys into f.recids.
    void CheckRoles(const cDeliveryNote& note, Check check, Found& f);
    // The stamp a stored row must still have to be rewritten or deleted.
    using StampOf = std::function<qint32(qint32 posid)>;
    // The inserted positions' numbers (Inserted) in the model's order; each
    // position's stamp once written into stamps (-1 for a row not written).
    // Of the positions those of rows (indices in order) where given.
    void WritePositions(qint32 docid, const cDeliveryNote& note, bool stored, const QList<qint32>& numbers,
                        int& statements, const StampOf& stampOf, QList<qint32>& stamps,
                        const QList<qsizetype>* rows = nullptr);
    void WriteRoles(qint32 docid, const cDeliveryNote& note, DeliverySaved& s);

    clsDB& m_db;
};
