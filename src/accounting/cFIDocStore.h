#pragma once

#include "cDueDates.h"

#include "Fixed.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <QVector>

#include <optional>

class clsDB;

// One account position of an accounting document as the window holds it.
struct cFIPosition
{
    QString flag;   // "" as loaded, "I" added, "U" changed, "D" deleted
    qint32 posid = 0;
    QString cogeid;
    QString cogeText;
    Currency amount;
    QString text;
    QString side;   // "A" or "D"
    // CHGNR as read: raised by every write of the row; -1 not read.
    qint32 stamp = -1;
};

// One due date as the window shows it (an LFISCAD row).
struct cFIDue
{
    qint64 recid = 0;
    QDate date;
    QString text;
    Currency amount;
    QString stateText;
    QDate payDate;
    Currency settled;
    QString state; // POSST, trimmed
};

// The header of an accounting document (DFIN1).
struct cFIHeader
{
    qint64 docid = 0;
    QString kind;   // FIDOC
    int year = 0;   // DOCYE
    qint32 number = 0;
    QDate date;
    QString state;
    qint64 bpsid = 0; // 0 for none
    QString causal;   // FITYP
    QString side;     // FICID
    QString htext, etext;
    std::optional<Currency> total, vat, net;
    QString tydoc;
    QVariant rfdoc;
    // CHGNR as read: raised by every write of the header, and every save of
    // the document writes it; -1 not read, so that no stored header matches.
    qint32 stamp = -1;
};

struct cFIDocData
{
    cFIHeader header;
    QVector<cFIPosition> positions; // by POSID
    QVector<cFIDue> dues;           // by DTSCA, RECID
    // The positions' balance ("Avere" less "Dare") while the header's total
    // is its amount; none when it is not, or nothing computed it.
    std::optional<Currency> balance;
    // The save that gave this image found no payment: while the header keeps
    // its stamp none was registered since (a payment writes the header).
    bool unpaid = false;
};

// The SQL of one accounting document over a connection: no window, so tests
// and other workstations' threads reach it. The writes run inside the
// caller's unit and throw at the first failure; their inputs are never
// changed, so a unit run again writes the same rows.
//
// A stored document is written only over what its window loaded: the window
// keeps the document as it was loaded or last saved (its image), and every
// write over a stored document first locks the header and compares the
// stored header, due dates and touched positions with that image
// (DataError::ChangedElsewhere at the first difference, nothing written).
// While the header keeps the stamp its window read, nobody wrote the
// document since (the rows' and payments' triggers raise the header's stamp
// for any statement that writes a row and not the header): the save then
// writes each row it rewrites or deletes over that row's stamp (one whose
// stamp moved is read and compared), compares the due dates it replaces in
// one read (with the payments' count, unless the save that gave the image
// counted none), and reads nothing else but the highest number when it
// numbers rows.
class cFIDocStore
{
public:
    explicit cFIDocStore(clsDB& db) : m_db(db) {}

    // A save over a document this window paid or closed meanwhile.
    static inline const QString PaidOrClosed = QStringLiteral(
        "Il documento contabile ha pagamenti registrati o non è più aperto: le modifiche non sono state salvate.");

    // The document with its positions and due dates; RowNotFound when there is none.
    cFIDocData Load(qint64 docid);
    // One due date of the document by date (the lowest RECID of a day); none when gone.
    std::optional<cFIDue> LoadDue(qint64 docid, const QDate& date);
    // The payment date of one payment (DFIN5.DTPAY).
    QDate PaymentDate(qint64 payid);
    // The stored state of the document (DOCST, trimmed); empty when it is gone.
    QString State(qint64 docid);

    // A new general document: its number from the year of the date, the
    // header "G"/"OP", the due dates, the flagged positions. The new DOCID;
    // number gets the DOCNR taken.
    qint64 SaveNew(const cFIHeader& h, const QVector<cFIPosition>& positions, const QVector<cDueDate>& dues,
                   qint32* number = nullptr);
    // The stored document against loaded, the image its window holds: the
    // header (every column but the total, which the positions give), every
    // due date and the stored positions that positions change or delete.
    // With lock the header and those rows are read locked, so that call and
    // write are one inside the caller's unit; without, a check before the
    // user is asked anything. ChangedElsewhere at the first difference.
    void CheckStored(const cFIDocData& loaded, const QVector<cFIPosition>& positions, bool lock);
    // The stored document rewritten over loaded, still "OP" and with no
    // payment (cFIRefusal PaidOrClosed otherwise): header (kind, number,
    // year, source and VAT totals kept), flagged positions, the new ones
    // numbered after the stored rows, the total from the stored positions,
    // and the due dates replaced, made to add up to that total
    // (modDueDates::FollowTotal: another program's statement may have
    // changed a row the window shows as loaded). The document as stored
    // now, known from what the unit read and wrote: the window's next image.
    cFIDocData Update(const cFIHeader& h, const QVector<cFIPosition>& positions, const QVector<cDueDate>& dues,
                      const cFIDocData& loaded);
    // The subject-to-collection toggle: the causal alone, over the causal
    // the window showed (from).
    void SetCausal(qint64 docid, const QString& from, const QString& causal);

private:
    cFIHeader LockedHeader(qint64 docid, bool lock);
    // The new due dates' RECIDs, in their order.
    QVector<qint64> WriteDues(qint64 docid, const QVector<cDueDate>& dues);
    // The document's due dates replaced by dues made to add up to total
    // (modDueDates::FollowTotal): the rows written, their RECIDs into recids.
    QVector<cDueDate> ReplaceDues(qint64 docid, const QVector<cDueDate>& dues, Currency total, const QDate& date,
                                  QVector<qint64>* recids = nullptr);
    void WriteNewPositions(qint64 docid, const QVector<cFIPosition>& positions);
    // Every stored position (read with locking), by POSID, its side as
    // stored (empty when none).
    QVector<cFIPosition> StoredPositions(qint64 docid, const QString& locking);
    // CheckStored; with all, every stored position is read (locked with
    // lock) into it as StoredPositions gives them. The header as read.
    cFIHeader CheckStored(const cFIDocData& loaded, const QVector<cFIPosition>& positions, bool lock,
                          QVector<cFIPosition>* all);
    // Update over the stamps loaded holds, when it has them: none (nothing
    // written) once the stored header's stamp is no longer loaded's.
    std::optional<cFIDocData> UpdateStamped(const cFIHeader& h, const QVector<cFIPosition>& positions,
                                            const QVector<cDueDate>& dues, const cFIDocData& loaded);
    // The flagged positions written; stored, the rows as read under the
    // header's lock, becomes the rows as stored once written. The rows added
    // and deleted: each raised the header's stamp (its triggers).
    int WriteChangedPositions(const cFIDocData& loaded, const QVector<cFIPosition>& positions,
                              QVector<cFIPosition>& stored);

    clsDB& m_db;
};
