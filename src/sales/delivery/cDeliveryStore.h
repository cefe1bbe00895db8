#pragma once

#include "cDeliveryNote.h"

#include <QString>

#include <functional>

class clsDB;

// The SQL of the delivery notes (DDEL1 to DDEL4), without windows: the one
// writer of those tables, so that both yearly numberings live here. Every
// failure throws without a box.
class cDeliveryStore
{
public:
    explicit cDeliveryStore(clsDB& db) : m_db(db) {}

    // Saves the note in one unit: a new one (docid 0) takes the next number
    // of its document date's year as the unit's first write; a stored one is
    // updated by key and, once the goods issue is set and it has none, takes
    // the transport document's number of the year of its DTDEL (now when
    // empty). Header, terms, positions, roles, the numbers and the states of
    // a source sales order commit together or not at all; a refused number,
    // a deadlock or a busy database runs the unit again from the note. Inside
    // a caller's transaction it joins it and throws to the caller. The note
    // is not changed: the caller hands the result to Accept after the commit.
    DeliverySaved Save(const cDeliveryNote& note);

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
    DeliverySaved Update(const cDeliveryNote& note);
    void WritePositions(qint32 docid, const cDeliveryNote& note, bool stored, int& statements);
    void WriteRoles(qint32 docid, const cDeliveryNote& note, DeliverySaved& s);

    clsDB& m_db;
};
