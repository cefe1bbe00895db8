/*
 * Drives phased orders through entry, save and reload on database tables, and checks the rows left
 * behind and the prompts shown. In the window tests a callback in user plays the person at the
 * window: it must be set before NewDoc or OpenDoc, which run it, and it returns true to confirm or
 * false to leave. The component and phase lists carry a state of I, U or D per row, which the save
 * follows. Hooks on the store bring in a fault or another connection's write at a chosen moment,
 * so that rollback and refusal can be seen. Further tests work on the documents or the store
 * without a window, and one goes through the stock service to the form itself.
 */
#include "PhasedFixture.h"

#include "TorvikError.h"
#include "cBase.h"
#include "StockValues.h"
#include "cDocs.h"
#include "cProdStock.h"
#include "modEnvironment.h"
#include "windows/frmOdpDocN.h"
#include "controls/cPickCombo.h"
#include "controls/cGrid.h"
#include "CMatBox.h"
#include "services/modServices.h"

#include <QPlainTextEdit>

#include <atomic>
#include <barrier>
#include <set>
#include <thread>

using namespace production_test;

namespace {

class PhasedSave : public PhasedTest
{
protected:
    void SetUp() override
    {
        PhasedTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so without this
        // check the items would be added to a fixture that is not ready.
        if (HasFatalFailure())
            return;
        for (const char* id : {"P", "C1", "C2", "C3"})
            AddItem(QString::fromLatin1(id), QStringLiteral("Articolo ") + QString::fromLatin1(id));
        // These three components and the two phases below are what a new order for P is expected
        // to copy: SUBPS 1 to 3 and POSNR 10 and 20.
        Bill(QStringLiteral("P"), {QStringLiteral("C1"), QStringLiteral("C2"), QStringLiteral("C3")});
        CyclePhase(QStringLiteral("P"), 10, {"1", "", "", ""}, {"", "", "", ""});
        CyclePhase(QStringLiteral("P"), 20, {"", "", "2", ""}, {"", "", "1", ""});
    }
    // A user who picks the item with a quantity and confirms.
    std::function<bool(FakeOrderWindow&)> Enter(const char* item, const char* qty, QDate date = QDate(2010, 12, 31))
    {
        // The callback runs after Enter has returned, so it captures by copy. For item and qty
        // that copies the pointers alone: pass string literals or other text that lives long
        // enough. The quantity must be one that ParseDisplay can read, as its result is
        // dereferenced unchecked.
        return [=](FakeOrderWindow& w) {
            w.entries.matId = QString::fromLatin1(item);
            w.entries.qty = QString::fromLatin1(qty);
            w.entries.umCode = QStringLiteral("PZ");
            w.entries.ordDt = date;
            // The item is selected before Validate, since this call is what fills the component
            // and phase lists from the entries.
            w.doc->SelectedMaterial(w.entries.matId, *Quantity::ParseDisplay(w.entries.qty), false);
            return w.doc->Validate();
        };
    }
    // Turns each row into one string, its cells joined by a bar and NULL written as "-": the row
    // 1, C1, 0 becomes "1|C1|0". The rows keep the order of the query, so a query that can give
    // several needs an ORDER BY.
    QStringList Stored(const QString& sql, const QVariantList& params)
    {
        QStringList out;
        DB().ReadRows(sql, params, [&](const QVariantList& r) {
            QStringList cells;
            for (const QVariant& v : r)
                cells << (v.isNull() ? QStringLiteral("-") : v.toString());
            out << cells.join(u'|');
        });
        return out;
    }
    // Finds the order just saved by the highest DOCID, which holds as long as a later insert gets
    // a higher one.
    qint32 LastOrder() { return Value(QStringLiteral("DODP1"), QStringLiteral("MAX(DOCID)"), QString(), {}).toInt(); }
};

TORVIK_ON_BOTH_BACKENDS(PhasedSave);

TEST_P(PhasedSave, NewOrdersAreStoredWholeWithTheNextNumber)
{
    // Takes number 41 of 2010, so the next order of that year must get 42.
    StoredOrder(QStringLiteral("X"), "1", "OP", 2010, 41);
    cDocProdEx doc(*app);
    user = Enter("P", "0,5");
    // The argument 1 leads to the document type OPP checked below.
    doc.NewDoc(1);
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
    const qint32 id = LastOrder();
    EXPECT_EQ(Stored(QStringLiteral("SELECT DOCTP, DOCST, DOCYE, DOCNR, MATID, UMQTY, NEWOP, TDBID "
                                    "FROM DODP1 WHERE DOCID = ?"),
                     {id}),
              QStringList{"OPP|OP|2010|42|P|PZ|1|DB"});
    EXPECT_EQ(StockValues::ToQty(Value(QStringLiteral("DODP1"), QStringLiteral("ORQTY"), QStringLiteral("DOCID = ?"), {id})),
              Q("0.5"));
    EXPECT_TRUE(StockValues::ToQty(Value(QStringLiteral("DODP1"), QStringLiteral("QTYUM"), QStringLiteral("DOCID = ?"), {id}))
                    .IsZero());
    EXPECT_EQ(Stored(QStringLiteral("SELECT SUBPS, MATID, FABID FROM DODP3 WHERE DOCID = ? ORDER BY SUBPS"), {id}),
              (QStringList{"1|C1|0", "2|C2|0", "3|C3|0"}));
    EXPECT_EQ(Stored(QStringLiteral("SELECT POSNR, MATID FROM DODP5 WHERE DOCID = ? ORDER BY POSNR"), {id}),
              (QStringList{"10|P", "20|P"}));

    // The first order of a year is 1; "Annulla" stores nothing.
    cDocProdEx first(*app);
    // The year comes from the order date: in 2011 nothing is stored yet, so the count starts at 1
    // although 2010 has reached 42.
    user = Enter("P", "1", QDate(2011, 1, 3));
    first.NewDoc(0);
    EXPECT_EQ(Value(QStringLiteral("DODP1"), QStringLiteral("DOCNR"), QStringLiteral("DOCID = ?"), {LastOrder()}).toInt(), 1);
    const int orders = Count(QStringLiteral("DODP1"));
    cDocProdEx cancelled(*app);
    // Fills in the entries just as a confirmed order would and then drops the result of Validate,
    // so the return of false is all that keeps it from being stored.
    user = [&](FakeOrderWindow& w) {
        Enter("P", "3")(w);
        return false;
    };
    cancelled.NewDoc(0);
    EXPECT_EQ(Count(QStringLiteral("DODP1")), orders);
}

TEST_P(PhasedSave, AFailingSaveWritesNothingAndGivesTheWindowBack)
{
    Header(QStringLiteral("B"));
    AddItem(QStringLiteral("B"), QStringLiteral("Grande"));
    CyclePhase(QStringLiteral("B"), 10, {"1", "", "", ""}, {"", "", "", ""});
    // 500 components give the save a long run of inserts, with the fault placed in the middle of
    // it.
    for (int i = 1; i <= 500; ++i) {
        AddItem(QStringLiteral("K%1").arg(i), QStringLiteral("Componente %1").arg(i));
        Position(QStringLiteral("B"), QStringLiteral("K%1").arg(i), "1", QStringLiteral("DB"), QString(), i);
    }
    cDocProdEx doc(*app);
    int shown = 0;
    // Runs twice: the first time it plants the fault and confirms, the second time it inspects
    // what the failed save left and confirms again.
    user = [&](FakeOrderWindow& w) {
        if (++shown == 1) {
            // Throws at component 250, when the header and earlier components have been written
            // inside the transaction; the rollback has to take back both.
            doc.Store().AfterComponent = [](qint32 ordinal) {
                if (ordinal == 250)
                    throw TorvikError(9001, QStringLiteral("test"), QStringLiteral("guasto"));
            };
            return Enter("B", "2")(w);
        }
        EXPECT_EQ(w.entries.matId, QStringLiteral("B")) << "the entries are given back";
        EXPECT_EQ(doc.rsBom.size(), 500u);
        // Counted here, before the second save, because after it the tables hold the order again
        // and the rollback could not be seen.
        EXPECT_EQ(Count(QStringLiteral("DODP1")), 0);
        EXPECT_EQ(Count(QStringLiteral("DODP3")), 0);
        EXPECT_EQ(boxes.Prompts().size(), 1);
        EXPECT_TRUE(boxes.Prompts().value(0).endsWith(QStringLiteral("Modulo di classe cDocProdEx->pSaveNew")));
        // Without this the second save would fail at component 250 as well.
        doc.Store().AfterComponent = nullptr;
        return true;
    };
    doc.NewDoc(0);
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(Count(QStringLiteral("DODP3")), 500);
    // The order is the only one stored, so no condition is needed. Number 1 shows that the failed
    // attempt left no gap.
    EXPECT_EQ(Value(QStringLiteral("DODP1"), QStringLiteral("DOCNR"), QString(), {}).toInt(), 1)
        << "a rolled-back save uses no number";
}

TEST_P(PhasedSave, OpeningAnOrder)
{
    const qint32 id = StoredOrder(QStringLiteral("P"), "100", "OW", 2010, 12);
    // With 100 ordered and 40 produced, the open quantity shown must be 60,00.
    DB().Exec(QStringLiteral("UPDATE DODP1 SET QTYUM = 40, HTEXT = 'note' WHERE DOCID = ?"), {id});
    // The last argument is the number of time rows: 3 + 1 + 0 gives the 4 in rsConfTimes. Quantity
    // and times together decide the note: 20 with 3 is both, 0 with 1 is times alone, 20 with 0 is
    // quantity alone.
    StoredConfirmation(id, "20", 3);
    StoredConfirmation(id, "0", 1);
    StoredConfirmation(id, "20", 0);
    cDocProdEx doc(*app);
    user = [&](FakeOrderWindow& w) {
        EXPECT_EQ(w.caption, QStringLiteral("Documento ") + app->Docs()->GetDocTypeText(QStringLiteral("ODP")));
        EXPECT_EQ(w.docNum, QStringLiteral("12.2010"));
        EXPECT_EQ(w.openQty, QStringLiteral("60,00"));
        EXPECT_TRUE(w.ordPosReadOnly);
        // The order was stored without phases; the two in the item's cycle must not be counted for
        // it.
        EXPECT_EQ(doc.mPhaseCount, 0);
        EXPECT_EQ(doc.rsConfTimes.size(), 4u);
        QStringList notes;
        for (const auto& c : doc.rsConf)
            notes << c.note;
        EXPECT_EQ(notes, (QStringList{"Quantità e tempi", "solo tempi", "solo quantità"}));
        return false;
    };
    doc.OpenDoc(QString::number(id), true);
    EXPECT_EQ(doc.Mode(), 1);

    // Closed: asked for editing it opens for viewing.
    DB().Exec(QStringLiteral("UPDATE DODP1 SET DOCST = 'CL ' WHERE DOCID = ?"), {id});
    for (bool edit : {true, false}) {
        cDocProdEx closed(*app);
        user = [](FakeOrderWindow& w) {
            EXPECT_TRUE(w.viewOnly);
            return false;
        };
        closed.OpenDoc(QString::number(id), edit);
        EXPECT_EQ(closed.Mode(), 2);
        // Tells a refused edit from a plain view: both end in mode 2, but the flag is set only
        // when editing was asked for.
        EXPECT_EQ(closed.OpenedReadOnly(), edit);
    }

    // A load that fails after the header opens no window.
    boxes.Clear();
    // The openings above have already been counted, so the counter starts again before the load
    // that must open nothing.
    windows = 0;
    cDocProdEx broken(*app);
    // The header has been read when this throws, so a half loaded order is at hand and must still
    // not reach a window.
    broken.Store().AfterHeader = [] { throw TorvikError(9002, QStringLiteral("test"), QStringLiteral("connessione")); };
    broken.OpenDoc(QString::number(id), true);
    EXPECT_EQ(windows, 0);
    EXPECT_EQ(boxes.Prompts().size(), 1);
    EXPECT_TRUE(boxes.Prompts().value(0).endsWith(QStringLiteral("Modulo di classe cDocProdEx->pLoadDoc")));
}

TEST_P(PhasedSave, SavingAnOpenedOrderByTheFlags)
{
    const qint32 id = StoredOrder(QStringLiteral("P"), "100");
    const qint32 keep = StoredComponent(id, 1, QStringLiteral("C1"), "1");
    // The rows are stored one after another, so C3 has the RECID gone + 1 and the component added
    // later is expected at gone + 2.
    const qint32 gone = StoredComponent(id, 2, QStringLiteral("C2"), "2");
    StoredComponent(id, 3, QStringLiteral("C3"), "3");
    StoredPhase(id, 10);
    StoredPhase(id, 20);
    StoredConfirmation(id, "30", 0);
    StoredConfirmation(id, "15", 0);
    // A position that has no phases, still open; it is used in the second half, where closing the
    // order must close it too.
    DB().Exec(QStringLiteral("INSERT INTO DODP2 (DOCID, POSID, POSST) VALUES (?, 1, 'OP')"), {id});
    cDocProdEx doc(*app);
    user = [&](FakeOrderWindow& w) {
        w.entries.ordNr = QStringLiteral("ACQ-7");
        w.entries.qty = QStringLiteral("80");
        // One row for each case: C1 is changed, C2 deleted and C3 left without a state. Of the
        // phases, 10 is deleted and 20 changed.
        doc.rsBom[0].state = QStringLiteral("U");
        doc.rsBom[0].dbText = QStringLiteral("cambiato");
        doc.rsBom[1].state = QStringLiteral("D");
        doc.rsPhases[0].state = QStringLiteral("D");
        doc.rsPhases[1].state = QStringLiteral("U");
        doc.rsPhases[1].pText = QStringLiteral("nuovo testo");
        OdpExPhase added = doc.rsPhases[1];
        added.state = QStringLiteral("I");
        added.loadedNr.reset();
        added.posNr = 30;
        doc.rsPhases.push_back(added);
        OdpExComponent c;
        c.state = QStringLiteral("I");
        c.posId = 40;
        c.matId = QStringLiteral("C1");
        c.orQty = Q("4");
        doc.rsBom.push_back(c);
        return true;
    };
    doc.OpenDoc(QString::number(id), true);
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
    // SUBPS is numbered again without gaps: with C2 gone, C3 moves from 3 to 2 although it had no
    // state, and the added C1 becomes 3. The RECIDs of the rows kept do not change.
    EXPECT_EQ(Stored(QStringLiteral("SELECT RECID, SUBPS, MATID, DBTEXT FROM DODP3 WHERE DOCID = ? ORDER BY SUBPS"), {id}),
              (QStringList{QStringLiteral("%1|1|C1|cambiato").arg(keep), QStringLiteral("%1|2|C3|-").arg(gone + 1),
                           QStringLiteral("%1|3|C1|-").arg(gone + 2)}));
    EXPECT_EQ(Stored(QStringLiteral("SELECT POSNR, PTEXT FROM DODP5 WHERE DOCID = ? ORDER BY POSNR"), {id}),
              (QStringList{"20|nuovo testo", "30|nuovo testo"}));
    // The produced quantity follows the confirmations; the quantity of an
    // order still open is stored, and an edited purchase reference too.
    EXPECT_EQ(Stored(QStringLiteral("SELECT ORDNR FROM DODP1 WHERE DOCID = ?"), {id}), QStringList{"ACQ-7"});
    // The two confirmations make 30 + 15 = 45, whatever QTYUM held before.
    EXPECT_EQ(Value(QStringLiteral("DODP1"), QStringLiteral("QTYUM"), QStringLiteral("DOCID = ?"), {id}).toInt(), 45);
    EXPECT_EQ(Value(QStringLiteral("DODP1"), QStringLiteral("ORQTY"), QStringLiteral("DOCID = ?"), {id}).toInt(), 80);
    // The added component had no RECID when it was pushed; a value above 0 shows that the list was
    // read back from the table.
    EXPECT_TRUE(doc.rsBom.size() == 3 && doc.rsBom[2].recId > 0) << "loaded again after the commit";

    // In work: dates and texts are stored, not the quantity; closed: the
    // positions without phases close too.
    DB().Exec(QStringLiteral("UPDATE DODP1 SET DOCST = 'OW' WHERE DOCID = ?"), {id});
    cDocProdEx ow(*app);
    // Captures ow by reference, so the callback can reach the document's own header while OpenDoc
    // is running.
    user = [&](FakeOrderWindow& w) {
        w.entries.qty = QStringLiteral("5");
        w.entries.maTxt = QStringLiteral("altro testo");
        // A null date must be stored as NULL, which Stored shows as "-".
        w.entries.reqDt = QDate();
        ow.rsHead.docSt = QStringLiteral("CL");
        return true;
    };
    ow.OpenDoc(QString::number(id), true);
    // The first cell, ORQTY, is cut off here and compared as a number below: it must still be 80,
    // not the 5 typed in.
    EXPECT_EQ(Stored(QStringLiteral("SELECT ORQTY, MATXT, REQDT, DOCST FROM DODP1 WHERE DOCID = ?"), {id})
                  .value(0)
                  .section(u'|', 1),
              QStringLiteral("altro testo|-|CL"));
    EXPECT_EQ(Value(QStringLiteral("DODP1"), QStringLiteral("ORQTY"), QStringLiteral("DOCID = ?"), {id}).toInt(), 80);
    EXPECT_EQ(Value(QStringLiteral("DODP2"), QStringLiteral("POSST"), QStringLiteral("DOCID = ?"), {id}).toString(),
              QStringLiteral("CL"));
}

TEST_P(PhasedSave, TheGuardBetweenWorkstations)
{
    const qint32 id = StoredOrder(QStringLiteral("P"), "100");
    StoredComponent(id, 1, QStringLiteral("C1"), "10");
    StoredPhase(id, 10);
    const QString conflict = QStringLiteral("Il documento è stato modificato da un'altra postazione: operazione annullata.");
    // A connection of its own plays the other workstation, so its statement is not part of the
    // transaction of the save under test.
    std::unique_ptr<clsDB> other = Database().OpenAnother();
    struct Case
    {
        const char* name;
        const char* change; // the other workstation's statement between the load and the write
        bool refused;
    };
    // The save writes the header and phase 10; a component it does not touch stays as the other left it.
    for (const Case& c : {Case{"a component's withdrawal", "UPDATE DODP3 SET QTYUM = 4 WHERE DOCID = ?", false},
                          Case{"a confirmation was added", "INSERT INTO DODP6 (DOCID, CFQTY) VALUES (?, 5)", true},
                          Case{"the notes", "UPDATE DODP1 SET HTEXT = 'altrove' WHERE DOCID = ?", true},
                          Case{"the same phase", "UPDATE DODP5 SET OPERID = 'OP2' WHERE DOCID = ?", true},
                          Case{"closed", "UPDATE DODP1 SET DOCST = 'CL' WHERE DOCID = ?", true}}) {
        // The cases share one order and the same checks, so the name in the trace tells which of
        // them failed.
        SCOPED_TRACE(c.name);
        boxes.Clear();
        cDocProdEx doc(*app);
        int shown = 0;
        // Runs when the save is about to write, after the window has loaded its image, which makes
        // that image stale at the worst moment.
        doc.Store().BeforeWrite = [&] {
            other->Exec(QString::fromLatin1(c.change), {id});
            doc.Store().BeforeWrite = nullptr;
        };
        user = [&](FakeOrderWindow& w) {
            // The first showing edits the notes and phase 10 and confirms. There is a second only
            // if the save was refused; it leaves without saving, which ends the loop.
            if (++shown == 1) {
                w.entries.hText = QStringLiteral("mie note");
                doc.rsPhases[0].state = QStringLiteral("U");
                doc.rsPhases[0].pText = QStringLiteral("da B");
                return true;
            }
            EXPECT_TRUE(c.refused) << "shown again only after a refusal";
            EXPECT_EQ(w.entries.hText, QStringLiteral("mie note")) << "the window keeps what the user typed";
            return false;
        };
        doc.OpenDoc(QString::number(id), true);
        EXPECT_EQ(boxes.Prompts(), c.refused ? QStringList{conflict} : QStringList{});
        EXPECT_EQ(shown, c.refused ? 2 : 1);
        const QString phaseText =
            Value(QStringLiteral("DODP5"), QStringLiteral("PTEXT"), QStringLiteral("DOCID = ?"), {id}).toString();
        // Phase and header must go together: a refusal caused by either one leaves the phase text
        // unwritten too.
        EXPECT_EQ(phaseText == u"da B", !c.refused);
        // Three outcomes: an accepted save stores its own notes, a refusal over the notes leaves
        // the other's "altrove", and any other refusal leaves them empty as they were.
        EXPECT_EQ(Value(QStringLiteral("DODP1"), QStringLiteral("HTEXT"), QStringLiteral("DOCID = ?"), {id}).toString(),
                  !c.refused ? QStringLiteral("mie note") : QString(c.name) == u"the notes" ? QStringLiteral("altrove")
                                                                                           : QString());
        if (!c.refused) {
            EXPECT_EQ(Value(QStringLiteral("DODP3"), QStringLiteral("QTYUM"), QStringLiteral("DOCID = ?"), {id}).toInt(), 4)
                << "the other's row kept";
        }
        // Puts back what the save and the other workstation may have changed, since the next case
        // loads the same order and counts on this starting state.
        DB().Exec(QStringLiteral("UPDATE DODP5 SET PTEXT = 'F10', OPERID = 'OP1' WHERE DOCID = ?"), {id});
        DB().Exec(QStringLiteral("UPDATE DODP1 SET HTEXT = NULL, DOCST = 'OP' WHERE DOCID = ?"), {id});
        DB().Exec(QStringLiteral("UPDATE DODP3 SET QTYUM = 0 WHERE DOCID = ?"), {id});
        DB().Exec(QStringLiteral("DELETE FROM DODP6 WHERE DOCID = ?"), {id});
    }
}

// A re-explodes the order after B and C read it: B's change of a component
// A replaced is refused with nothing written; C's save of the dates alone
// writes no component and is kept beside A's, and C's lists follow the stored order.
TEST_P(PhasedSave, AReExplosionOnAnotherWorkstationRefusesTheOldComponents)
{
    const qint32 id = StoredOrder(QStringLiteral("P"), "10");
    StoredComponent(id, 1, QStringLiteral("C9"), "3");
    std::unique_ptr<clsDB> otherDb = Database().OpenAnother();
    cDocProdEx b(*app), c(*app);
    // Loads without a window: mDocID has to be set first, as pLoadDoc takes no argument. Both
    // images are read before A writes, so both hold C9.
    for (cDocProdEx* d : {&b, &c}) {
        d->mDocID = id;
        ASSERT_TRUE(d->pLoadDoc());
    }
    // A re-explodes and saves first.
    cDocProdEx a(*app, *otherDb);
    a.mDocID = id;
    ASSERT_TRUE(a.pLoadDoc());
    a.SelectedMaterial(QStringLiteral("P"), Q("10"), true);
    // The old C9 is marked deleted beside the components exploded from the bill, so the save
    // leaves exactly the three of P.
    a.rsBom[0].state = QStringLiteral("D");
    ASSERT_TRUE(a.pSaveDoc());
    // The reference for both saves that follow. It includes RECID, so rows deleted and inserted
    // again with the same contents would show as well.
    const QStringList components = Rows(QStringLiteral("SELECT RECID, MATID, ORQTY FROM DODP3 WHERE DOCID = %1 ORDER BY RECID").arg(id));
    EXPECT_EQ(components.size(), 3);
    boxes.Clear();
    b.rsBom[0].state = QStringLiteral("U");
    b.rsBom[0].orQty = Q("4");
    // A header change goes along with the component change, so that REQDT still being NULL
    // afterwards proves the whole save was dropped.
    b.rsHead.reqDt = QDate(2010, 9, 9);
    EXPECT_FALSE(b.pSaveDoc());
    EXPECT_EQ(boxes.Prompts(), QStringList{QStringLiteral(
                                   "Il documento è stato modificato da un'altra postazione: operazione annullata.")});
    EXPECT_EQ(Rows(QStringLiteral("SELECT RECID, MATID, ORQTY FROM DODP3 WHERE DOCID = %1 ORDER BY RECID").arg(id)), components)
        << "no component twice";
    EXPECT_TRUE(Value(QStringLiteral("DODP1"), QStringLiteral("REQDT"), QStringLiteral("DOCID = ?"), {id}).isNull());

    boxes.Clear();
    c.rsHead.reqDt = QDate(2010, 9, 9);
    EXPECT_TRUE(c.pSaveDoc());
    EXPECT_TRUE(boxes.Prompts().isEmpty());
    EXPECT_EQ(Value(QStringLiteral("DODP1"), QStringLiteral("REQDT"), QStringLiteral("DOCID = ?"), {id}).toDate(),
              QDate(2010, 9, 9));
    EXPECT_EQ(Rows(QStringLiteral("SELECT RECID, MATID, ORQTY FROM DODP3 WHERE DOCID = %1 ORDER BY RECID").arg(id)), components);
    // C had loaded the single C9; three entries mean the list was read again after its save.
    EXPECT_EQ(c.rsBom.size(), 3u);
}

TEST_P(PhasedSave, EightWorkstationsNumberTwoHundredOrders)
{
    constexpr int kClients = 8;
    constexpr int kOrders = 25;
    // One connection for each client, as each has to run its own transactions at the same time as
    // the others.
    std::vector<std::unique_ptr<clsDB>> dbs;
    for (int i = 0; i < kClients; ++i)
        dbs.push_back(Database().OpenAnother());
    std::atomic<int> failures{0};
    // Filled before any client starts and then shared by reference; the clients set nothing in it,
    // and each insert has to find its number for itself.
    OdpExOrder order;
    order.head.docTp = QStringLiteral("ODP");
    order.head.docSt = QStringLiteral("OP");
    order.head.docYe = 2012;
    order.head.matId = QStringLiteral("P");
    order.head.orQty = Q("1");
    order.bom.push_back({QStringLiteral("I"), 0, 10, QStringLiteral("C1"), Q("1"), QStringLiteral("PZ"), {}, Q("0"), {}, {}});
    auto client = [&](int i) {
        // An exception that leaves a thread's function ends the whole program, so it is caught
        // here and counted. A client that fails gives up its remaining orders, so the counter is
        // of clients, not orders.
        try {
            cOdpStore store(*dbs[size_t(i)]);
            for (int n = 0; n < kOrders; ++n)
                store.InsertEx(order);
        } catch (...) {
            ++failures;
        }
    };
    // On SQLite the clients run one after another, so there the test covers the numbering across
    // connections but not the race.
    if (IsSQLite()) {
        for (int i = 0; i < kClients; ++i)
            client(i);
    } else {
        // Holds each thread until all eight have arrived, so that the inserts really compete
        // instead of the first client being done before the last one starts.
        std::barrier start(kClients);
        std::vector<std::thread> threads;
        // The index is captured by value because the loop goes on changing it while the threads
        // run.
        for (int i = 0; i < kClients; ++i)
            threads.emplace_back([&, i] {
                start.arrive_and_wait();
                client(i);
            });
        // Joined before the counts are read and before the barrier, which the threads use by
        // reference, goes out of scope.
        for (auto& t : threads)
            t.join();
    }
    EXPECT_EQ(failures, 0);
    std::set<int> numbers;
    DB().ReadRows(QStringLiteral("SELECT DOCNR FROM DODP1 WHERE DOCYE = 2012"), {},
                  [&](const QVariantList& r) { numbers.insert(r[0].toInt()); });
    // 8 x 25 gives 200 orders. 200 different numbers with 1 as the lowest and 200 as the highest
    // leave room for neither a gap nor a duplicate.
    EXPECT_EQ(numbers.size(), size_t(kClients * kOrders));
    EXPECT_EQ(*numbers.begin(), 1);
    EXPECT_EQ(*numbers.rbegin(), kClients * kOrders);
    EXPECT_EQ(Count(QStringLiteral("DODP3")), kClients * kOrders);
}

// The stock service's entry with the company parameter set opens this window.
TEST_P(PhasedSave, NewOrderThroughTheStockServiceAndTheWindow)
{
    // Takes away the factory of the fake window, so that the document opens frmOdpDocN, which the
    // handler below waits for.
    cDocProdEx::SetWindowFactory(nullptr);
    modProduction::AttachPhasedOrders(*app);
    app->Base()->SetParamFlag(QStringLiteral("NEWODP"), true);
    // Fixes the clock, from which both the proposed date 01/06/2010 and the year 2010 of the
    // stored order follow.
    modEnvironment::SetNow(QDateTime(QDate(2010, 6, 1), QTime(9, 0)));
    // Must be in place before AddDoc: the window is modal, and the handler acts as its user while
    // that call is still waiting.
    modModal::ScopedHandler<frmOdpDocN> h([&](frmOdpDocN& f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Nuovo documento: ") + app->Docs()->GetDocTypeText(QStringLiteral("ODP")));
        EXPECT_EQ(f.txtDocState->text(), QStringLiteral("Nuovo"));
        EXPECT_EQ(f.cmbDtOrd->currentText(), QStringLiteral("01/06/2010"));
        EXPECT_FALSE(f.cmdAdd->isVisible());
        f.cmbMatID->setEditText(QStringLiteral("P"));
        f.txtQty->setText(QStringLiteral("2"));
        modServices::SetControlTag(f.cmbUM, QStringLiteral("PZ"));
        f.cmdSelect->click(); // a new order has no state: "Ric." does nothing
        EXPECT_EQ(f.grdDis->Rows(), 0);
        f.cMat->MatID = QStringLiteral("P");
        f.cMat->MatDescription = QStringLiteral("Articolo P");
        // Called directly, as if the item box had found P. The lists then fill from the fixture's
        // bill and cycle, with 3 components and 2 phases.
        f.cMat_MaterialFound();
        EXPECT_EQ(f.grdDis->Rows(), 3);
        EXPECT_EQ(f.grdDet->Rows(), 2);
        EXPECT_EQ(f.txtPText->text(), QStringLiteral("Articolo P"));
        f.pShowFrame(2);
        EXPECT_TRUE(f.cmdAdd->isVisible());
        f.cmdOk->click();
    });
    app->PeS()->AddDoc(0, QString());
    modEnvironment::SetNow(QDateTime());
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
    // No condition on the order: the row must be the only one, so a second save from the same
    // click would show up here.
    EXPECT_EQ(Stored(QStringLiteral("SELECT DOCYE, DOCNR, MATID, MATXT, NEWOP FROM DODP1"), {}),
              QStringList{"2010|1|P|Articolo P|1"});
    EXPECT_EQ(Count(QStringLiteral("DODP3")), 3);
}

} // namespace

