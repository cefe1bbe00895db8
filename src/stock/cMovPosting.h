#pragma once

#include "Fixed.h"
#include "RetryingUnit.h"

#include <QString>

#include <functional>
#include <utility>
#include <vector>

class clsDB;

// The write side of a goods movement, as plain values: the confirmed lines and
// split rows of the confirmation window, the requests they came from and the
// headers those were grouped into. The write runs without the window (and on
// any connection, so a client thread can run it); it hands its failure to the
// caller, who reports it.
namespace MovPosting {

// One movement request as the document class filled it.
struct Request
{
    QString matId;
    Quantity qty;
    QString um;
    QString sign; // "+" in, anything else out
    QString movId;
    QString htext;
    QString ptext;
    qint32 docRif = 0;
    qint32 posRif = 0;
    QString docTyp;
    QString mgfld; // stock kind
    bool skchk = false;
    qint32 bpsid = 0;
    QString trfld; // counter kind for the partner
    QString skipgr;
    int header = 0; // index of the header the request was grouped into
    int row = 0;    // its confirmation line (from 1)
};

// One movement document to write.
struct Header
{
    QString movId;
    QString htext;
    QString etext;
    QString docTyp;
    qint32 docRif = 0;
};

// One confirmation line with its typed values.
struct Line
{
    int row = 0;
    QString state = QStringLiteral("ND"); // "LM": a batch is still to choose
    QString matId;
    QString text;
    qint32 store = 0;
    QString storeText;
    Quantity qty;
    QString um;
    Quantity dispo;
    QString kind = QStringLiteral("Stock");
    QString kindText; // column 10 as shown
    qint32 posRif = 0;
    QString sign = QStringLiteral("+");
    qint32 bpsid = 0;
    QString bpText;
    QString lot;
    bool skchk = false;
    bool isShort = false;
    bool split = false; // shown with the batch "-": never posted as a batch
    QString note;
    bool Out() const { return sign != u"+"; }
};

// One split row of a line.
struct Split
{
    int row = 0;
    qint32 store = 0;
    QString storeText;
    QString lot;
    Quantity qty;
    Quantity free;
};

// The confirmed movement: lines numbered by their row (lines[row - 1]).
struct Posting
{
    std::vector<Header> headers;
    std::vector<Request> requests;
    std::vector<Line> lines;
    std::vector<Split> splits;
    // Header and position texts cut to 40 characters (the request posting);
    // the whole-document movement keeps them whole.
    bool cutTexts = true;
};

struct Options
{
    // Run in the same transaction after the movements (a caller's own change).
    std::function<void(clsDB&)> followUp;
    // Called for each position row once it is written, with its count (tests).
    std::function<void(int)> afterPosition;
    // Told each attempt that is run again after a transient refusal.
    std::function<void(int)> retried;
    // When given, counts the statements of the last attempt (the stock
    // changes one per column and chunk of rows).
    int* statements = nullptr;
};

// Writes the posting in one transaction (run again on a deadlock, lock wait or
// busy file, at most RetryingUnit::kAttempts times): headers, positions, stock
// changes and counter-changes. The DOCIDs of the headers written.
std::vector<qint32> Write(clsDB& db, const Posting& posting, const Options& options = {});

// The position numbers of one header's requests, in writing order: the
// request's ordinal for an unsplit request, row x 100 + k for split lines; a
// number met again takes the next one above the highest of the rule.
std::vector<std::vector<int>> PositionNumbers(const std::vector<std::vector<int>>& ruleNumbers);

// The quantity on hand of one kind in one store (all batches, or the batch
// when given), of the partner for "InWk" and "OutWk"; throws.
Quantity OnHand(clsDB& db, const QString& matId, qint32 store, const QString& kind, const QString& lot,
                qint32 bpsid);

// ---- Reversal ---------------------------------------------------------------------
enum class ReverseKind { MovMag, MovDoc, DocMov };

struct ReverseTexts
{
    std::function<QString(const QString& letter)> rifDocText;
    std::function<QString(const QString& letter, const QString& docId)> rifDocNum;
    std::function<QString(const QString& movId)> movDescription;
};

// Takes back the selected movements in one transaction; true when at least one
// movement was taken back. A movement already reversed (before or meanwhile)
// is skipped; when nothing is taken back nothing is written.
bool Reverse(clsDB& db, ReverseKind kind, const QString& sDocID, const QString& sTDoc, const ReverseTexts& texts,
             const Options& options = {});

} // namespace MovPosting
