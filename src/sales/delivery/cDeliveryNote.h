#pragma once

#include "Fixed.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

// Row flags of positions and roles: "" as loaded, "I" added, "U" a loaded row
// changed, "D" a row to delete at the next save.

// A flag's letter, spaces around it aside; 0 for none. Read on every row of a
// long note at each save, so without a copy of the text.
inline char16_t FlagOf(const QString& flag)
{
    if (flag.isEmpty())
        return 0;
    if (flag.size() == 1 && flag.front() != u' ')
        return flag.front().unicode();
    const QString f = flag.trimmed();
    return f.isEmpty() ? 0 : f.size() == 1 ? f.front().unicode() : u'?';
}

// One position of a delivery note (DDEL2).
struct DeliveryPosition
{
    QString flag;
    bool stored = false; // the row is in DDEL2: a "D" row never stored is dropped unwritten
    qint32 posid = 0;
    QString state;        // POSST
    QString matId, text;  // MATID, MATXT
    Quantity qty;         // ORQTY
    QString unit;         // UMQTY
    QString note;         // PTEXT
    QString printText;    // CTEXT
    QString serials;      // MATSN, ", " between them; empty is stored as NULL
    // The source of a position, as the flows that make notes wrote it: kept as read.
    QString rfTyp;
    qint32 rfDoc = 0; // NULL reads as 0
    qint32 posRf = 0;
    // CHGNR, raised by every write of the row: as read or last written; -1 not known.
    qint32 stamp = -1;
};

// One partner role of a delivery note (DDEL4), with the address texts the
// window shows.
struct DeliveryRole
{
    QString flag;
    qint64 recid = 0; // the stored row's key; 0 until saved
    qint32 parid = 0;
    QString parcd;
    QString roleText, name, city, street, phone, email;
};

// The transport terms (DDEL3). The codes are 0 when none was chosen.
struct DeliveryTerms
{
    qint32 carrier = 0;   // DELID, a partner id
    qint32 reason = 0;    // TYDID
    qint32 transport = 0; // TRAID
    qint32 payment = 0;   // PAYID, BNKID: copied from a sales order, not shown in the window
    qint32 bank = 0;
    qint32 pack = 0;      // PAKID
    qint32 packages = 0;  // PAKNR; 0 leaves the stored value
    Quantity weight;      // PAKWE; 0 leaves the stored value
    QString start;        // STSTA, free text of the start of transport
    QDateTime dtdel;      // DTDEL, the transport document's date; invalid: none
    qint32 year = 0, number = 0; // the transport document's, given at the goods issue
};

struct DeliveryHeader
{
    QString docType; // DOCTP
    QString state;   // DOCST, as held
    qint32 partner = 0;
    QDate orderDate, deliveryDate; // ORDDT, CONDT
    QDate requestedDate;           // REQDT
    QString customerOrder;         // ORDNR
    QString text;                  // HTEXT
    QString rfTyp;                 // the source document, written by the first save
    qint32 rfDoc = 0;
    // The number; a new note with year set is numbered in that year's series
    // (a flow that dates the note later than its source), else in its date's.
    qint32 year = 0, number = 0;
};

// The note as it was stored when it was loaded or last saved: what a save
// of its window may write over. Each value as the loading reads it back;
// positions by number, roles in their order.
struct DeliveryImage
{
    bool known = false; // false for a note never stored nor loaded
    DeliveryHeader header;
    DeliveryTerms terms;
    QList<DeliveryPosition> positions;
    QList<DeliveryRole> roles;
    qint32 counter = 0;
    // The header's and the terms' CHGNR as read or last written; -1 not
    // known. While the header keeps its stamp no save wrote the note since.
    qint32 stamp = -1, termsStamp = -1;
};

// What a save gave the note; the model takes it only after the commit.
struct DeliverySaved
{
    qint32 docid = 0;
    qint32 year = 0, number = 0;
    qint32 transportYear = 0, transportNumber = 0;
    QDateTime dtdel;
    QList<qint64> roleIds; // the key of each role row, by index (0: not stored)
    QList<qint32> added;   // the numbers the store gave the inserted positions, in the model's order
    // The header and the terms as stored once written.
    DeliveryHeader header;
    DeliveryTerms terms;
    // The stamps once written: the header's and the terms' (-1 not known),
    // each position's by the model's index (-1 for a row not written), and
    // the stored rows this save left whose stamp is no longer the image's.
    qint32 stamp = -1, termsStamp = -1;
    QList<qint32> stamps;
    QList<qint32> moved;
    // The stored note held positions or roles the model did not know, or
    // lacked some it knew: its window is to show the stored note again.
    bool reload = false;
    int attempts = 0; // runs of the unit, 1 without a retry
    int statements = 0;
};

// One delivery note as typed values: the working copy the window shows and
// the save writes. The flag and counter rules live here.
class cDeliveryNote
{
public:
    qint32 docid = 0;
    DeliveryHeader header;
    DeliveryTerms terms;
    QList<DeliveryPosition> positions;
    QList<DeliveryRole> roles;
    // The last position number given: never lowered, so numbers are not reused.
    qint32 counter = 0;
    // Set by the goods issue; the next save then numbers the transport document.
    QDate goodsIssue;
    // The note as stored when loaded or last saved (the save's check).
    DeliveryImage loaded;

    // A new position: the counter plus one, flag "I". Its index.
    int AddPosition(DeliveryPosition p);
    // The entries of position i changed: "U", unless it was added ("I" stays);
    // the position state becomes "OP". Number and source stay.
    void ChangePosition(int i, const DeliveryPosition& entries);
    // A note never saved drops the row; a saved one flags it "D".
    void DeletePosition(int i, bool newNote);
    void DeleteRole(int i, bool newNote);
    // After loading: the larger of the rows and the highest number.
    void CountLoaded();
    int ShownPositions() const;

    // The committed save into the model: id and numbers, flags cleared,
    // deleted rows gone; what it stored becomes the loaded image.
    void Accept(const DeliverySaved& saved);
    // A committed state action: the header (and, with positions, every
    // stored position) in state to, the image too.
    void AcceptState(const QString& to, bool positions);
    // Whether a save writes position p as a new row: of the stored note when
    // stored, else of a new one.
    static bool Inserted(const DeliveryPosition& p, bool stored);
};
