#pragma once

#include "Fixed.h"
#include "cMovPosting.h"

#include <QDate>
#include <QList>
#include <QString>

class clsDB;

// The writes of the purchase documents' actions, without windows: each joins
// the caller's unit (one immediate transaction, RetryingUnit) on the given
// connection and throws on every failure, so that the whole action rolls
// back. The state an action depends on is claimed by a conditional update:
// a short count throws Overtaken (another workstation was first).
namespace PurchaseFlow {

// Another workstation changed the document meanwhile.
struct Overtaken
{
};
// The action found nothing to do: the unit rolls back, the caller tells it.
struct NothingToDo
{
};

// One conditional update that must touch exactly expected rows.
void Claim(clsDB& db, const QString& sql, const QVariantList& params, long long expected = 1);

// The state write of the simple actions: DOCST from the state the document
// was loaded with to the new one; POSST of every position too for "CA",
// "CL", "OP" and "CN".
void WriteState(clsDB& db, qint32 docid, const QString& loaded, const QString& state);

// "DEL": header, terms and positions of a document still in its loaded
// state; the partner roles and print flags stay.
void Delete(clsDB& db, qint32 docid, const QString& loaded);

// "OD": a request still in its loaded state becomes a purchase order ("ODA"
// series, state "OP") numbered in the request's own year. The new number.
qint32 ConvertRequest(clsDB& db, qint32 docid, const QString& loaded);

// The receipt's header text of a note.
QString ReceiptText(qint32 number, qint32 year);

// The receipt requests of a note (DOCTYP "B") and their movement documents
// take the note's id and header text.
void StampReceipt(MovPosting::Posting& p, qint32 noteId, const QString& text);

// The receipt of a stored incoming note: claimed from "OP", "CP" or "PL" to
// "CL", the confirmed movements written, every position "CL".
void ReceiveNote(clsDB& db, qint32 noteId, const MovPosting::Posting& p, const MovPosting::Options& o = {});

// "STEM": claimed from "CL" to "OP", the note's movements reversed (nothing
// taken back throws NothingToDo), every position "OP".
void ReverseNote(clsDB& db, qint32 noteId, const MovPosting::ReverseTexts& texts, const MovPosting::Options& o = {});

// One order position picked into a note position.
struct Pick
{
    qint32 notePos = 0;
    qint32 orderPos = 0;
};

// An order after its stored note: each picked position raised by what the
// stored note holds for it, the positions' states from the stored values
// ("CL" kept) and the order "CP" while a position stays open, else "CN".
// A picked position the note holds with 0 or less is refused (ValueBounds).
void RecordReceived(clsDB& db, qint32 orderId, qint32 noteId, const QList<Pick>& picks);

// The purchase invoice of a document's fully received open positions,
// numbered in the year of today in the purchase class; the positions "CL"
// (claimed, the count equal to the selection) and the document "CL" when
// every position is, else "CP". NothingToDo when none qualifies. The new
// invoice's id.
qint32 Invoice(clsDB& db, qint32 docid, const QDate& today);

} // namespace PurchaseFlow
