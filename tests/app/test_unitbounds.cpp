// The units that write check the bounds of the numbers they write, whatever
// window or caller hands them the value: a pasted "-1" once made an incoming
// note of -1 (the stock fell on a receipt), a payment of -1 settled a due
// date, a refused time still added the phase, a number too large for its
// column said "Errore 6 (Overflow)". The windows' own rules are bypassed
// here (a cell's text set directly, a confirm without the window's checks),
// so each case reaches the unit itself.
#include "RoadFixture.h"

#include "RetryingUnit.h"
#include "TorvikError.h"
#include "ValueBounds.h"
#include "StockViews.h"
#include "cBillStore.h"
#include "cCicLav.h"
#include "cCycleStore.h"
#include "cDocPurch.h"
#include "cDocMovM.h"
#include "cFIPayments.h"
#include "cItemStore.h"
#include "cMovPosting.h"
#include "cOdpStore.h"
#include "cPurchase.h"
#include "cPurchaseFlow.h"
#include "cSalesDelivery.h"
#include "services/windows/frmTableCustomize.h"
#include "windows/frmCICItem.h"
#include "windows/frmDelDoc.h"
#include "windows/frmDoc2Mov.h"
#include "windows/frmPosPick.h"

#include <QLineEdit>

#include <functional>
#include <vector>

using program_test::RoadTest;

namespace {

// Twenty digits before the comma, eight more than the 12 that the expected refusals name as the
// limit. It is kept as a text and given just to the cases whose path takes text, a pick list cell
// or a recordset field, because a Quantity cannot hold it.
const QString TwentyNines = QStringLiteral("99999999999999999999");

// Fixture with two ways to collect a refusal, both giving a list of texts: Told() reads the boxes
// that a window's path has shown, Refusal() turns the error of a unit called directly into the
// same form. The table test can therefore compare either result with one expected text, or with an
// empty list when the value is taken.
class UnitBounds : public RoadTest
{
protected:
    // The refusals and other boxes shown, questions aside.
    QStringList Told() const
    {
        // The whole YesNo mask is compared, not just tested for a set bit, so a style that shares
        // one bit with it still counts as a refusal. Questions are left out because the tests
        // answer them on purpose and then expect the refusal to be the sole entry.
        QStringList told;
        for (const modMessage::Message& m : boxes.Messages())
            if ((m.style & modMessage::YesNo) != modMessage::YesNo)
                told << m.prompt;
        return told;
    }
    // A unit called directly: its refusal as the box would say it.
    static QStringList Refusal(const std::function<void()>& unit)
    {
        // Only a TorvikError is turned into text; another exception leaves the helper and fails
        // the test. An error with a number other than OutOfBounds gets the "Errore n (...)"
        // prefix, so an overflow reported by the database cannot pass for the refusal by bounds
        // that a case expects.
        try {
            unit();
        } catch (const TorvikError& e) {
            return {e.Number() == ValueBounds::OutOfBounds ? e.Description()
                                                          : QStringLiteral("Errore %1 (%2)").arg(e.Number()).arg(e.Description())};
        }
        // An empty list means that the unit ran to its end without an error.
        return {};
    }
    // The results of the statements, one a line: what a unit wrote.
    QString Snapshot(const QStringList& sql)
    {
        // The results are joined in the order of the statements, for example "1|1|0", so two
        // snapshots are comparable only when taken with the same list. Each statement is expected
        // to give a single value.
        QStringList out;
        for (const QString& s : sql)
            out << Value(s).toString();
        return out.join(u'|');
    }
    // A text that does not parse becomes a default Quantity instead of failing. A mistyped value
    // in a case would thus test another number than the one written there.
    static Quantity Q(const QString& text) { return Quantity::ParseDisplay(text).value_or(Quantity()); }
    // A movement's request, line or position of qty pieces of LAM.
    template <class T>
    static T Lam(const QString& qty)
    {
        // T needs the members matId, qty and um, which the posting's request and line and the
        // document's position share. The remaining members, such as the row, position or store,
        // are left to the caller.
        T t;
        t.matId = QStringLiteral("LAM");
        t.qty = Q(qty);
        t.um = QStringLiteral("PZ");
        return t;
    }

    // A pick list confirmed with the first row's quantity set as given, the
    // others unticked: the caller reads the rows as the window leaves them.
    static void Pick(frmMovPos& p, const QString& qty)
    {
        // The cell is written directly, and OK with hide() stands in for the click on the confirm
        // button, so the checks of the pick window do not run and the value reaches the code that
        // reads the rows.
        p.grdSel->SetCellText(1, cPosPickForm::ColQty, qty);
        // Grid rows count from 1, so the loop starts at the second row and includes Rows(). With
        // the other rows unticked, a refusal can only concern position 1.
        for (int r = 2; r <= p.grdSel->Rows(); ++r)
            p.SetChecked(r, false);
        p.OK = true;
        p.hide();
    }

    // "Entrata Merci" of the order from its window, the question answered
    // Yes; each incoming note made from it is handed to note.
    void ReceiveOrder(qint32 order, const std::function<void(frmOdaDoc&)>& note)
    {
        modModal::ScopedHandler<frmOdaDoc> window([&](frmOdaDoc& w) {
            // The order and the notes made from it open in the same window class, so one handler
            // meets both. The type 3 marks the incoming note, which goes to the caller's function;
            // the code below is for the order's own window.
            if (w.Document()->OrdType() == 3)
                return note(w);
            // The answer must be queued before the command, because the question is shown while
            // the command is still running.
            boxes.Queue(modMessage::Yes);
            Command(w.ebcShow, QStringLiteral("EM"));
            // The command may already have closed the window. If it is still open it is cancelled,
            // or showDoc would go on waiting for it.
            if (w.isVisible())
                w.cmdCancel->click();
        });
        bool edit = true;
        app->Purch()->showDoc(QString::number(order), QStringLiteral("A"), edit);
    }

    // Makes an open accounting document of 100 with a single due date of 100, nothing settled yet,
    // and returns its DOCID. The payment case reads DFIN1 and DFIN4 without a WHERE, so it counts
    // on these being the rows found there.
    qint64 DueDocument()
    {
        const qint64 id = DB().ExecInsert(QStringLiteral("INSERT INTO DFIN1 (FIDOC, DOCYE, DOCNR, DOCDT, DOCST, FICID, IMPTT) "
                                                         "VALUES ('G', 2026, 1, '2026-05-01', 'OP', 'A', 100)"))
                              .toLongLong();
        // The head is inserted first because the due date refers to it by the new id.
        DB().Exec(QStringLiteral("INSERT INTO DFIN4 (DOCID, DTSCA, IMPTT, IMPSL, POSST) VALUES (?, '2026-06-01', 100, 0, 'OP')"),
                  {id});
        return id;
    }
};
TORVIK_ON_BOTH_BACKENDS(UnitBounds);

// Each unit: the value refused with its text and nothing written (what it
// writes read before and after), then the values it takes, so that the bound
// is not too tight. A value the unit's type cannot hold (twenty nines as a
// quantity or an amount) reaches it only as a text: where a unit takes a
// number, that column has no such case.
TEST_P(UnitBounds, AValueOutOfItsBoundIsRefusedWhereItIsWrittenAndNothingIsStored)
{
    // One row of the table test. The loop at the end runs prepare once, then post for each refused
    // value and after that for each accepted one, with a snapshot of written around every call.
    // All cases work on the same database, so what one leaves behind is there for the next.
    struct Case
    {
        const char* unit;
        // May be null when the case needs no rows of its own. It runs once per case, not once per
        // value.
        std::function<void()> prepare;
        // Runs the unit with the value; the refusals it gave.
        std::function<QStringList(const QString& value)> post;
        // A refused value must leave all these results as they were, while an accepted value has
        // to change at least one of them. Statements that cannot change for a given unit would
        // therefore make its accepted values fail.
        QStringList written; // statements reading what the unit writes
        // The text has to be the complete refusal, since it is compared with the whole list that
        // post returns.
        std::vector<std::pair<QString, QString>> refused; // value, refusal
        // The order matters, because each value must differ from what is stored when its turn
        // comes. The hourly cost takes "30" before "0": after 30, writing 0 is sure to show as a
        // change.
        QStringList accepted;
    };
    // The lambdas capture these by reference, so an id set by a prepare is seen by the later post
    // calls. The notes count from 91, as the counter is raised before use, which keeps them apart
    // from the order numbered 90 that the statements look up.
    qint32 order = 0, salesOrder = 0, notes = 90;
    qint64 due = 0;
    // The third marker takes the place of the value, such as " (posizione 1)", or an empty text
    // when the unit has no position to name. The three-argument arg() fills all three markers in
    // one pass.
    const QString aboveZero = QStringLiteral("Il valore '%1' non è valido per il campo '%2'%3: indicare un numero maggiore di 0.");
    const QString notBelowZero =
        QStringLiteral("Il valore '%1' non è valido per il campo '%2'%3: indicare un numero non inferiore a 0.");
    // This text has a fourth marker for the number of digits, filled by a second arg() call once
    // the first three are gone, as in .arg(TwentyNines, "Q.tà", pos1).arg(12).
    const QString tooLarge =
        QStringLiteral("Il valore '%1' non è valido per il campo '%2'%3: indicare un numero con non più di %4 cifre prima della virgola.");
    // A different wording, which names the database column and not the label of the field. The
    // item card case expects it for twenty nines, while its -1 gives the text with the label "Q.tà
    // Conf".
    const QString column = QStringLiteral("Il valore del campo %1 supera il numero massimo di %2 cifre intere");
    // The leading blank belongs to the text, because the templates have none between the field and
    // the third marker.
    const QString pos1 = QStringLiteral(" (posizione 1)");

    const std::vector<Case> cases{
        {"receipt from a purchase order (Creazione DDT in ingresso)",
         [&] {
             EnterPurchaseOrder();
             // The order just entered is the newest row of DODA1, so the highest id is taken as
             // its own.
             order = Value(QStringLiteral("SELECT MAX(DOCID) FROM DODA1")).toInt();
         },
         [&](const QString& qty) {
             // The windows open one after another inside ReceiveOrder, so their handlers must be
             // in place before that call. They end with this lambda, and the next value gets a new
             // pick handler with its own quantity.
             modModal::ScopedHandler<frmMovPos> pick([&](frmMovPos& p) { Pick(p, qty); });
             modModal::ScopedHandler<frmDoc2Mov> stock([](frmDoc2Mov& f) { f.cmdOk->click(); });
             ReceiveOrder(order, [](frmOdaDoc& note) { note.cmdOk->click(); });
             return Told();
         },
         {"SELECT COUNT(*) FROM DODA1", "SELECT COUNT(*) FROM DODA2", "SELECT COUNT(*) FROM DMOV2",
          "SELECT SUM(QTYDL) FROM DODA2 WHERE POSID = 1", "SELECT COALESCE(SUM(FREQY), 0) FROM STOCK"},
         {{"-1", aboveZero.arg("-1", "Q.tà", pos1)},
          {"0", aboveZero.arg("0", "Q.tà", pos1)},
          {TwentyNines, tooLarge.arg(TwentyNines, "Q.tà", pos1).arg(12)}},
         {"5"}},
        {"receipt counted on the order (a stored note of the order)",
         [&] {
             // This case needs no window: the order is stored as plain rows, 10 pieces ordered and
             // none received, and it replaces the id kept from the case before.
             order = DB().ExecInsert(QStringLiteral("INSERT INTO DODA1 (DOCTP, DOCST, DOCYE, DOCNR, BPSID) "
                                                    "VALUES ('ODA', 'OP', 2026, 90, 2)"))
                         .toInt();
             DB().Exec(QStringLiteral("INSERT INTO DODA2 (DOCID, POSID, POSST, MATID, ORQTY, QTYDL) VALUES (?, 1, 'OP', 'LAM', 10, 0)"),
                       {order});
         },
         [&](const QString& qty) {
             // Every run adds its own note, also for a refused value. That does not disturb the
             // comparison, because the statements of this case read only the order numbered 90.
             const qint32 note = DB().ExecInsert(QStringLiteral("INSERT INTO DODA1 (DOCTP, DOCST, DOCYE, DOCNR, BPSID) "
                                                                "VALUES ('DTA', 'CL', 2026, ?, 2)"),
                                                 {++notes})
                                     .toInt();
             // RecordReceived is given the ids and the positions but no quantity, so the value
             // under test has to be in the stored row of the note, where the unit finds it.
             DB().Exec(QStringLiteral("INSERT INTO DODA2 (DOCID, POSID, POSST, MATID, ORQTY) VALUES (?, 1, 'CL', 'LAM', ?)"),
                       {note, QVariant::fromValue(Q(qty))});
             return Refusal([&] {
                 RetryingUnit::Run(DB(), [&] { PurchaseFlow::RecordReceived(DB(), order, note, {{1, 1}}); });
             });
         },
         {"SELECT QTYDL FROM DODA2 WHERE POSID = 1 AND DOCID = (SELECT MIN(DOCID) FROM DODA1 WHERE DOCNR = 90)",
          "SELECT DOCST FROM DODA1 WHERE DOCNR = 90"},
         {{"-1", aboveZero.arg("-1", "Q.tà", pos1)}, {"0", aboveZero.arg("0", "Q.tà", pos1)}},
         {"4"}},
        {"delivery from a sales order (Creazione consegna): not above 0 is not delivered",
         [&] { salesOrder = EnterSalesOrder(QStringLiteral("NOrd"), QStringLiteral("4"), QStringLiteral("10")); },
         [&](const QString& qty) {
             // The same pick window serves the delivery. Here -1 and 0 are not refused by number:
             // the row counts as not chosen, and the box asks for at least one position.
             modModal::ScopedHandler<frmMovPos> pick([&](frmMovPos& p) { Pick(p, qty); });
             // The window of the new note is cancelled at once. The accepted quantity must still
             // change the counts, so the delivery has to be stored by the creation itself and not
             // by this window.
             modModal::ScopedHandler<frmDelDoc> note([](frmDelDoc& w) { w.cmdCancel->click(); });
             modModal::ScopedHandler<frmOdvDoc> window([&](frmOdvDoc& w) {
                 boxes.Queue(modMessage::Yes);
                 Command(w.ebcShow, QStringLiteral("DL"));
                 if (!w.isHidden())
                     w.cmdCancel->click();
             });
             bool edit = true;
             app->SD()->showDoc(QString::number(salesOrder), edit);
             return Told();
         },
         {"SELECT COUNT(*) FROM DDEL1", "SELECT COUNT(*) FROM DDEL2", "SELECT SUM(QTYDL) FROM DODV2",
          "SELECT DOCST FROM DODV1"},
         {{"-1", "Selezionare almeno una posizione da consegnare."},
          {"0", "Selezionare almeno una posizione da consegnare."},
          {TwentyNines, tooLarge.arg(TwentyNines, "Q.tà", pos1).arg(12)}},
         {"2"}},
        {"delivery of a confirmed production onto its sales order (OdvToDelEx)", nullptr,
         [&](const QString& qty) {
             return Refusal([&] {
                 // salesOrder is the order entered by the preceding case, which must therefore run
                 // first. Called directly, the unit refuses 0, which the pick list above merely
                 // skips.
                 cSalesDelivery::OdvToDelExCore(DB(), salesOrder, {{1, QStringLiteral("TEL"), Q(qty), QStringLiteral("PZ")}});
             });
         },
         {"SELECT COUNT(*) FROM DDEL2", "SELECT SUM(QTYDL) FROM DODV2"},
         {{"-1", aboveZero.arg("-1", "Q.tà", pos1)}, {"0", aboveZero.arg("0", "Q.tà", pos1)}},
         {"1"}},
        {"goods movement posted (MovPosting)", nullptr,
         [&](const QString& qty) {
             // A posting is built by hand from a header, a request and a stock line. They belong
             // together by the movement code EMAQ and by row 1, so these values must agree.
             MovPosting::Posting p;
             p.headers.push_back({QStringLiteral("EMAQ"), QStringLiteral("Entrata"), {}, QStringLiteral("A"), 0});
             auto rq = Lam<MovPosting::Request>(qty);
             rq.movId = QStringLiteral("EMAQ");
             rq.sign = QStringLiteral("+");
             rq.mgfld = QStringLiteral("Stock");
             rq.row = 1;
             p.requests.push_back(rq);
             // The stock line carries the same quantity as the request, so both parts of the
             // posting have the value under test.
             auto line = Lam<MovPosting::Line>(qty);
             line.row = line.store = 1;
             p.lines.push_back(line);
             // For 0 the stock sum stays as it is; the counts of the movement rows are what show
             // that the posting was written.
             return Refusal([&] { MovPosting::Write(DB(), p); });
         },
         {"SELECT COUNT(*) FROM DMOV1", "SELECT COUNT(*) FROM DMOV2", "SELECT COALESCE(SUM(FREQY), 0) FROM STOCK"},
         {{"-1", notBelowZero.arg("-1", "Q.Mov", " (articolo 'LAM')")}},
         {"0", "5"}},
    };
    // The hand-entered movement documents: a count, a movement, a transfer.
    const auto movement = [&](cDocMovM::Kind kind, const char* reason) {
        // The returned function runs long after this call has ended, so kind and reason are copied
        // into it and not held by reference. The reason points to a string literal, which lives as
        // long as the program.
        return [this, kind, reason](const QString& qty) {
            cDocMovM::Header h;
            h.movId = QString::fromLatin1(reason);
            h.date = QDate(2026, 5, 12);
            // Only a transfer has a source store. Store 2 differs from store 1 of the position, so
            // goods really change place.
            h.sourceStore = kind == cDocMovM::Transfer ? 2 : 0;
            auto p = Lam<cDocMovM::Position>(qty);
            // The position number 1 is what the refusal repeats as "(posizione 1)".
            p.posId = p.store = 1;
            return Refusal([&] { cDocMovM::Write(DB(), kind, h, {p}); });
        };
    };
    // Shared by the three kinds of movement document. A count or a movement adds rows to both
    // tables even where the stock sum comes out the same.
    const QStringList movementRows{"SELECT COUNT(*) FROM DMOV1", "SELECT COUNT(*) FROM DMOV2",
                                   "SELECT COALESCE(SUM(FREQY), 0) FROM STOCK"};
    const QString mov = QStringLiteral("Q.tà Mov.");
    // A code table's row of the given code, its number column (col) set as
    // another writer than the cell's editor would set it, confirmed; shown
    // again after a refusal, when it is cancelled.
    const auto codeTable = [this](const std::function<void()>& open, const char* code, int col) {
        // As above, the arguments are copied because the function is called later, when the loop
        // reaches the case.
        return [this, open, code, col](const QString& value) {
            // Starts at 0 for each value. An accepted value shows the window once; a refused one
            // shows it a second time, and then it must be cancelled, as confirming again would
            // bring the same refusal without end.
            int shown = 0;
            modModal::ScopedHandler<frmTableCustomize> h([&](frmTableCustomize& frm) {
                if (++shown > 1)
                    return frm.cmdCancel->click();
                // The row is found by the code in column 1. If no row has it, nothing is changed
                // and the case fails on the missing refusal or on the unchanged snapshot.
                for (int r = 1; r <= frm.grdTable->Rows(); ++r)
                    if (frm.grdTable->CellText(r, 1) == QLatin1String(code)) {
                        frm.grdTable->SetCellText(r, col, value);
                        // The state is set by hand because the cell was not changed through its
                        // editor; "U" presents the row to the save as a changed one.
                        frm.grdTable->SetCellText(r, frm.ColState, QStringLiteral("U"));
                    }
                frm.cmdOk->click();
            });
            open();
            return Told();
        };
    };
    // The refusals of the code tables name the column heading and have no marker for a position,
    // so they take two arguments. With the limits 0 and 100 both included, "100,01" is refused and
    // "100" is taken.
    const QString within = QStringLiteral("Il valore '%1' non è valido per il campo '%2': indicare un numero compreso tra 0 e 100.");
    const QString notBelow = QStringLiteral("Il valore '%1' non è valido per il campo '%2': indicare un numero non inferiore a 0.");
    // These cases follow the first list because they use the movement and codeTable functions made
    // above. The three movement documents show how the bound depends on the kind: 0 is fine as a
    // count but not as a movement, and -1 is fine as a movement but not as a transfer.
    std::vector<Case> more{
        {"inventory (Nuovo inventario): a count is not below 0", nullptr, movement(cDocMovM::Inventory, "MGIN"),
         movementRows, {{"-1", notBelowZero.arg("-1", mov, pos1)}}, {"0", "7"}},
        {"movement (Nuovo movimento): its sign is its direction, its size above 0", nullptr,
         movement(cDocMovM::Movement, "EM"), movementRows, {{"0", aboveZero.arg("0", mov, pos1)}}, {"-1", "5"}},
        {"transfer", nullptr, movement(cDocMovM::Transfer, "TREM"), movementRows,
         {{"-1", aboveZero.arg("-1", mov, pos1)}, {"0", aboveZero.arg("0", mov, pos1)}}, {"3"}},
        {"payment (Pagamenti e incassi)", [&] { due = DueDocument(); },
         [&](const QString& amount) {
             // The due date is looked up by the document made in prepare, since the payment needs
             // both ids. The accepted 5 of 100 settles a part, which shows in the settled amount
             // and in the new payment row.
             const qint64 recid = Value(QStringLiteral("SELECT RECID FROM DFIN4 WHERE DOCID = ?"), {due}).toLongLong();
             const cPaymentInput in{due, recid, QStringLiteral("A"), QDate(2026, 5, 12),
                                    Currency::ParseDisplay(amount).value_or(Currency()), QStringLiteral("8"),
                                    QStringLiteral("COMP"), {}};
             return Refusal([&] { RetryingUnit::Run(DB(), [&] { modFIPayments::RegisterPayment(DB(), in); }); });
         },
         {"SELECT COUNT(*) FROM DFIN5", "SELECT IMPSL FROM DFIN4", "SELECT POSST FROM DFIN4", "SELECT DOCST FROM DFIN1"},
         {{"-1", aboveZero.arg("-1", "Importo Saldo", "")}, {"0", aboveZero.arg("0", "Importo Saldo", "")}},
         {"5"}},
        {"phase time of a work cycle (Tempo Setup)", nullptr,
         [&](const QString& time) {
             // The refusal names the phase by posNr, hence "(fase 10)", and the first element of
             // tcic is the time it calls "Tempo Setup".
             cCycleStore::Phase p;
             p.state = QStringLiteral("I");
             p.posNr = 10;
             p.tcic[0] = Q(time);
             return Refusal([&] { cCycleStore(DB()).Save({QStringLiteral("VIT"), QStringLiteral("00"), {}, {}}, nullptr, {p}); });
         },
         {"SELECT COUNT(*) FROM MCIC1", "SELECT COUNT(*) FROM MCIC2"},
         {{"-1", notBelowZero.arg("-1", "Tempo Setup", " (fase 10)")}},
         {"0"}},
        {"item card's sales pack (Q.tà Conf)", nullptr,
         [&](const QString& lot) {
             return Refusal([&] {
                 // The card is read again for each value, so a refused value does not stay in the
                 // recordset. Reading and setting are inside Refusal() as well, so an error raised
                 // as soon as the field is set would be caught too.
                 RecordsetPtr card = DB().GetRS(QStringLiteral("SELECT * FROM MMAT1 WHERE MATID = ?"), {QStringLiteral("LAM")}, 2);
                 // The field is given the text itself and not a Quantity, which is how twenty
                 // nines can get this far.
                 card->SetValue(QStringLiteral("LOTSD"), lot);
                 cItemStore(DB()).Update(*card, QStringLiteral("LAM"), {}, {});
             });
         },
         {"SELECT LOTSD FROM MMAT1 WHERE MATID = 'LAM'"},
         {{"-1", notBelowZero.arg("-1", "Q.tà Conf", "")}, {TwentyNines, column.arg("LOTSD").arg(12)}},
         {"0", "6"}},
        {"production order position", nullptr,
         [&](const QString& qty) {
             // Each accepted value inserts a further order with one position, so the counts grow
             // even for a quantity of 0.
             OdpOrder o;
             o.head.docTp = QStringLiteral("ODP");
             o.head.docSt = QStringLiteral("OP");
             o.head.docYe = 2026;
             OdpPosition p;
             p.state = QStringLiteral("I");
             p.pStat = QStringLiteral("OP");
             p.posId = 1;
             p.matId = QStringLiteral("TEL");
             p.qty = Q(qty);
             p.umQty = QStringLiteral("PZ");
             o.positions.push_back(p);
             return Refusal([&] { cOdpStore(DB()).Insert(o); });
         },
         {"SELECT COUNT(*) FROM DODP1", "SELECT COUNT(*) FROM DODP2"},
         {{"-1", notBelowZero.arg("-1", "Q.tà", pos1)}},
         {"0", "2"}},
        {"stock locked (Blocco stock)",
         [&] { DB().Exec(QStringLiteral("INSERT INTO STOCK (MATID, STOID, LOTID, BPSID, FREQY, LOCQY) VALUES ('VIT', 3, '', 0, 10, 0)")); },
         [&](const QString& qty) {
             // Works on the row inserted by prepare, 10 free and none locked in store 3. Free and
             // locked quantity are both read, so a refusal that had already moved one of them
             // would be noticed.
             return Refusal([&] { StockViews::MoveLocked(DB(), QStringLiteral("VIT"), 3, Q(qty), true); });
         },
         {"SELECT FREQY FROM STOCK WHERE MATID = 'VIT' AND STOID = 3", "SELECT LOCQY FROM STOCK WHERE MATID = 'VIT' AND STOID = 3"},
         {{"-1", aboveZero.arg("-1", "Q.tà", "")}, {"0", aboveZero.arg("0", "Q.tà", "")}},
         {"2"}},
        {"component of a bill of materials", nullptr,
         [&](const QString& qty) {
             // The component's code comes back in the refusal as "(componente 'LAM')"; the
             // position number 10 is not part of the text.
             cBillStore::Line l;
             l.state = QStringLiteral("I");
             l.matSe = QStringLiteral("LAM");
             l.posNr = QStringLiteral("10");
             l.maQty = Q(qty);
             l.umQty = QStringLiteral("PZ");
             const cBillStore::Header h{QStringLiteral("VIT"), QStringLiteral("DB"), Quantity(1), QStringLiteral("PZ"), {}, {}};
             return Refusal([&] { cBillStore(DB()).Save(h, nullptr, {l}); });
         },
         {"SELECT COUNT(*) FROM MDISB1", "SELECT COUNT(*) FROM MDISB2"},
         {{"-1", aboveZero.arg("-1", "Quantità Posizione", " (componente 'LAM')")},
          {"0", aboveZero.arg("0", "Quantità Posizione", " (componente 'LAM')")}},
         {"2"}},
        // The code tables' number cells, put into the grid past their editor:
        // the table's save refuses them and shows the window again.
        {"VAT rate (Codici IVA)", nullptr, codeTable([this] { app->Base()->DefineGrpIVA(true); }, "22", 2),
         {"SELECT IVAVL FROM MCIVA WHERE IVAID = '22'"},
         {{"-1", within.arg("-1", "Val.")}, {"100,01", within.arg("100,01", "Val.")}},
         {"0", "100", "4"}},
        {"work centre's hourly cost (Gestione Centri di lav.)",
         [this] { DB().Exec(QStringLiteral("INSERT INTO MCLAV (CDLID, STEXT) VALUES ('CDL1', 'Saldatura')")); },
         codeTable([this] { app->Base()->DefineCDL(true); }, "CDL1", 4), {"SELECT CSTH FROM MCLAV WHERE CDLID = 'CDL1'"},
         {{"-1", notBelow.arg("-1", "costo orario")}},
         {"30", "0"}},
    };
    // The first list stays in front, so its cases keep the order they depend on.
    std::vector<Case> all = cases;
    all.insert(all.end(), more.begin(), more.end());
    for (const Case& c : all) {
        SCOPED_TRACE(c.unit);
        if (c.prepare)
            c.prepare();
        for (const auto& [value, text] : c.refused) {
            SCOPED_TRACE(value.toStdString());
            // Taken anew for each value, since earlier values and the preparation have changed the
            // rows in the meantime.
            const QString before = Snapshot(c.written);
            // Boxes left by the preparation or by the previous value would otherwise be counted as
            // refusals of this one.
            boxes.Clear();
            // The list must hold exactly one text: a second box after the refusal fails the case
            // just as a missing one does.
            EXPECT_EQ(c.post(value), QStringList{text});
            EXPECT_EQ(Snapshot(c.written), before);
        }
        for (const QString& value : c.accepted) {
            SCOPED_TRACE(value.toStdString());
            const QString before = Snapshot(c.written);
            boxes.Clear();
            EXPECT_EQ(c.post(value), QStringList{});
            // Without this check a unit that silently ignored the value would look as if it had
            // accepted it.
            EXPECT_NE(Snapshot(c.written), before);
        }
    }
}

// The incoming note made from the order can be changed in its window before
// it is received: a position changed there to no receipt is refused before
// anything is posted, and the note is shown again as it was left.
TEST_P(UnitBounds, ANoteChangedToNoReceiptIsShownAgainAndNothingIsPosted)
{
    EnterPurchaseOrder();
    const qint32 order = Value(QStringLiteral("SELECT MAX(DOCID) FROM DODA1")).toInt();
    // The number of documents is read too, so the note itself must not remain stored after it is
    // cancelled.
    const QStringList written{"SELECT COUNT(*) FROM DODA1", "SELECT COUNT(*) FROM DMOV2",
                              "SELECT SUM(QTYDL) FROM DODA2", "SELECT COALESCE(SUM(FREQY), 0) FROM STOCK"};
    const QString before = Snapshot(written);
    // Drops what was shown while the order was entered; Told() is compared with a single text
    // below.
    boxes.Clear();
    // The pick is valid, so that the note gets made and the quantity can be spoiled later, in the
    // note itself.
    modModal::ScopedHandler<frmMovPos> pick([](frmMovPos& p) { Pick(p, QStringLiteral("5")); });
    QStringList notes;
    ReceiveOrder(order, [&](frmOdaDoc& w) {
        Recordset& rs = w.Document()->Positions().Rs();
        rs.MoveFirst();
        // Noted at every showing, before the quantity is touched, so the list tells how often the
        // window came up and with what in it.
        notes << rs.Value(QStringLiteral("QTY")).value<Quantity>().ToPlainDisplay();
        if (notes.size() == 1) {
            // Written to the document's recordset, past the cells of the window. Update() has to
            // come before the click, so that the confirmation finds the changed row.
            rs.SetValue(QStringLiteral("QTY"), QVariant::fromValue(Quantity(-1)));
            rs.Update();
            w.cmdOk->click();
        } else {
            // At the second showing the note is given up; confirming it again would only repeat
            // the refusal.
            w.cmdCancel->click();
        }
    });
    // Two showings: first the picked 5, then the -1 as it was left, not set back to the picked
    // quantity.
    EXPECT_EQ(notes, (QStringList{"5", "-1"}));
    EXPECT_EQ(Told(), QStringList{QStringLiteral("Il valore '-1' non è valido per il campo 'Q.tà' (posizione 1): "
                                                 "indicare un numero maggiore di 0.")});
    EXPECT_EQ(Snapshot(written), before);
}

} // namespace
