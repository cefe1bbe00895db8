// Saving a sales document: one unit for all its rows, exact amounts, and
// several workstations numbering at once.
#include "DataError.h"
#include "SalesFixture.h"
#include "cOrderStore.h"
#include "cDocOrder.h"
#include "windows/frmOdvDoc.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include <atomic>
#include <barrier>
#include <map>
#include <set>
#include <thread>

using namespace sales_test;

namespace {

// The item code column narrowed to 10 characters, so that a code the window
// accepts is refused by the database when it is written.
void NarrowItemCode(clsDB& db)
{
    // One backend can narrow the column in place. On the other the table is dropped and created
    // again, which loses its rows, so both tests call this before they save a document.
    if (db.Kind() == DbKind::MariaDB) {
        db.Exec(QStringLiteral("ALTER TABLE DODV2 MODIFY MATID VARCHAR(10)"));
    } else {
        // The whole column list is spelled out here, so a column that the store starts to write in
        // DODV2 has to be added to this statement as well.
        db.ExecScript(db.Dialect().ExpandSchema(QStringLiteral(
            "DROP TABLE DODV2;"
            "CREATE TABLE DODV2 (DOCID INTEGER NOT NULL, POSID INTEGER NOT NULL, POSST VARCHAR(2) {CI}, "
            "MATID VARCHAR(10) {CI}, MATXT VARCHAR(100) {CI}, ORQTY DECIMAL(19,6), UMQTY VARCHAR(5) {CI}, "
            "QTYDL DECIMAL(19,6) DEFAULT 0, QTYCF DECIMAL(19,6) DEFAULT 0, DTDEL DATE, LISID VARCHAR(4) {CI}, "
            "LISPR DECIMAL(19,4), NETPR DECIMAL(19,4), SCOPR DECIMAL(9,4), IVAID VARCHAR(3) {CI}, "
            "NETVL DECIMAL(19,4), IVAVL DECIMAL(19,4), TOTVL DECIMAL(19,4), PTEXT TEXT {CI}, CTEXT TEXT {CI}, "
            "USRADD VARCHAR(50) {CI}, DTADD DATETIME, USRMOD VARCHAR(50) {CI}, DTMOD DATETIME, "
            "PRIMARY KEY (DOCID, POSID))")));
    }
    // Runs after either branch, because both have just changed the table's definition on this open
    // connection.
    db.ForgetCatalogue();
}

class SalesStore : public SalesTest
{
};

// The handler runs once for each showing of the window. The first pass enters a thousand rows, of
// which row 500 has a code of 14 characters against the 10 the column takes. The failed save
// brings the same window back, the second pass corrects that code, and the second OK stores
// everything.
TEST_P(SalesStore, ANewOrderRefusedHalfWayLeavesNothingAndComesBackWhole)
{
    NarrowItemCode(DB());
    // An offer already holds number 4 of 2026. The order is expected to get 5 further down, so the
    // two kinds of document draw on the same numbers.
    DB().Exec(QStringLiteral("INSERT INTO DODV1 (DOCTP, DOCYE, DOCNR) VALUES ('OFF', 2026, 4)"));
    int shown = 0;
    modModal::ScopedHandler<frmOdvDoc> user([&](frmOdvDoc& w) {
        cPositionSet& set = w.Document()->Positions();
        // The counter tells the two showings apart: 1 is the fresh window, 2 the one that returns
        // after the refused save.
        if (++shown == 1) {
            w.txtBPSID->setText(QStringLiteral("1"));
            for (int i = 1; i <= 1000; ++i)
                AddPosition(set, i == 500 ? QStringLiteral("TROPPOLUNGO500") : QStringLiteral("A%1").arg(i),
                            QStringLiteral("1"), QStringLiteral("0.10"));
        } else {
            // Nothing of the failed save stays; the window is back with
            // everything entered, and the user corrects the code.
            EXPECT_EQ(Count(QStringLiteral("DODV1"), QStringLiteral("DOCTP = 'ODV'")), 0);
            EXPECT_EQ(Count(QStringLiteral("DODV2")) + Count(QStringLiteral("DODV3")) + Count(QStringLiteral("DODV4")), 0);
            EXPECT_EQ(set.ShownCount(), 1000);
            EXPECT_EQ(w.txtBPSID->text(), QStringLiteral("1"));
            // Rows are numbered in the order they were added, so position 500 is the one with the
            // long code. Its state must still be "I"; without that mark the second save would not
            // insert it.
            ASSERT_TRUE(set.Seek(500));
            EXPECT_EQ(set.Rs().Value(QStringLiteral("STATE")).toString(), QStringLiteral("I"));
            set.Rs().SetValue(QStringLiteral("MATID"), QStringLiteral("A500"));
            set.Rs().Update();
        }
        // Both passes end with the same click: the first is refused and leads to the second
        // showing, the second saves and closes.
        w.cmdOk->click();
    });
    app->RunFCode(QStringLiteral("NOrd"));
    EXPECT_EQ(shown, 2);
    const QStringList prompts = boxes.Prompts();
    // One prompt in total, the one from the failed save; the successful save says nothing.
    ASSERT_EQ(prompts.size(), 1) << prompts.join(u'|').toStdString();
    EXPECT_TRUE(prompts.front().contains(QStringLiteral("Modulo di classe cDocOrder->pSaveNew"))) << prompts.front().toStdString();
    // Saved once, whole, with the number the failed save would have had.
    EXPECT_EQ(Count(QStringLiteral("DODV1"), QStringLiteral("DOCTP = 'ODV'")), 1);
    // The number after the seeded 4. A 6 here would mean that the rolled back save had used one
    // up.
    EXPECT_EQ(Value(QStringLiteral("SELECT DOCNR FROM DODV1 WHERE DOCTP = 'ODV'")).toInt(), 5);
    EXPECT_EQ(Count(QStringLiteral("DODV2")), 1000);
    EXPECT_EQ(Count(QStringLiteral("DODV3")), 1);
    // 1000 lines of 0.10 make exactly 100, with no drift from the adding.
    EXPECT_EQ(Value(QStringLiteral("SELECT NETVL FROM DODV1 WHERE DOCTP = 'ODV'")).value<Currency>(), Currency(100));
}

// One document goes through three updates: one refused for a value too long, the same one
// corrected, and one refused because a row is gone. After a refusal the stored rows and header
// must read as they did before the call.
TEST_P(SalesStore, AFailedUpdateLeavesTheStoredDocumentAsItWas)
{
    NarrowItemCode(DB());
    cPositionSet first;
    for (const char* item : {"A1", "A2", "A3"})
        AddPosition(first, QLatin1String(item), QStringLiteral("2"), QStringLiteral("10"));
    cOrderStore store(DB());
    const cOrderStore::Number n = store.SaveNew(Input(first));
    ASSERT_GT(n.docid, 0);
    EXPECT_EQ(n.number, 1);
    EXPECT_EQ(n.year, 2026);
    // The lock object is a temporary that is gone at the end of this statement, yet the update
    // further down still reports Lock::Held for the same user and workstation. The lock therefore
    // outlasts the object that took it.
    cDocLock(DB(), QStringLiteral("vendite"), QStringLiteral("PC-VEN")).TryLock(QStringLiteral("O"), n.docid, QStringLiteral("ODV"));
    const LockOwner me{QStringLiteral("vendite"), QStringLiteral("PC-VEN")};

    // Reopened: a changed, a deleted and an added row, one of them refused.
    cPositionSet set;
    cOrderStore::FillPositions(*store.Load(n.docid).positions, set, QDate());
    ASSERT_TRUE(set.Seek(1));
    set.Rs().SetValue(QStringLiteral("MTEXT"), QStringLiteral("cambiato"));
    // MarkChanged is what makes the next save rewrite this row; the untouched row 3 must keep an
    // empty USRMOD.
    set.MarkChanged();
    ASSERT_TRUE(set.Seek(2));
    set.DeleteCurrent();
    // 17 characters against 10. The row becomes position 4, because the number of the deleted
    // position 2 is not given out again.
    AddPosition(set, QStringLiteral("CODICETROPPOLUNGO"), QStringLiteral("1"), QStringLiteral("1"));
    OrderInput in = Input(set);
    in.header.text = QStringLiteral("nuovo testo");
    EXPECT_EQ(testdb::ErrorNumber([&] { store.Update(n.docid, in, me); }), DataError::ValueTooLong);
    // Three rows mean that the deletion of position 2 was undone together with the refused insert;
    // the next two checks do the same for the changed text and the header.
    EXPECT_EQ(Count(QStringLiteral("DODV2"), QStringLiteral("DOCID = ?"), {n.docid}), 3);
    EXPECT_EQ(Count(QStringLiteral("DODV2"), QStringLiteral("MATXT = 'cambiato'")), 0);
    EXPECT_EQ(Value(QStringLiteral("SELECT HTEXT FROM DODV1")).toString(), QString());
    EXPECT_EQ(Count(QStringLiteral("DODV4")), 2);

    // Corrected, the same input saves: "U" rewritten, "D" gone, "I" added, no
    // partner row twice, unchanged rows untouched.
    ASSERT_TRUE(set.Seek(4));
    // The input was built before this correction, and the save still writes A4: it refers to the
    // set and holds no copy of the rows. The set has to live as long as the input does.
    set.Rs().SetValue(QStringLiteral("MATID"), QStringLiteral("A4"));
    set.Rs().Update();
    // The two partner rows are already stored from SaveNew, so the repeated save passes none.
    in.partners.clear();
    EXPECT_EQ(store.Update(n.docid, in, me).lock, cOrderStore::Lock::Held);
    QStringList rows;
    DB().ReadRows(QStringLiteral("SELECT POSID, MATID, MATXT, USRMOD FROM DODV2 ORDER BY POSID"), {},
                  [&](const QVariantList& r) {
                      // USRMOD is empty for rows that were not rewritten, which leaves a space at
                      // the end of their line. In the expected list just position 1 carries a user
                      // name.
                      rows << QStringLiteral("%1 %2 %3 %4").arg(r[0].toString(), r[1].toString(), r[2].toString(),
                                                                r[3].toString());
                  });
    EXPECT_EQ(rows, QStringList({QStringLiteral("1 A1 cambiato vendite"), QStringLiteral("3 A3 Articolo A3 "),
                                 QStringLiteral("4 A4 Articolo CODICETROPPOLUNGO ")}));
    EXPECT_EQ(Value(QStringLiteral("SELECT HTEXT FROM DODV1")).toString(), QStringLiteral("nuovo testo"));

    // A changed row that another workstation deleted meanwhile fails the save whole.
    DB().Exec(QStringLiteral("DELETE FROM DODV2 WHERE POSID = 3"));
    // The set still knows position 3 although its row has been deleted. Once marked as changed, it
    // leads to an update that finds no row, and the new header text must be rolled back with it.
    ASSERT_TRUE(set.Seek(3));
    set.MarkChanged();
    in.header.text = QStringLiteral("ancora");
    EXPECT_EQ(testdb::ErrorNumber([&] { store.Update(n.docid, in, me); }), DataError::RowNotFound);
    EXPECT_EQ(Value(QStringLiteral("SELECT HTEXT FROM DODV1")).toString(), QStringLiteral("nuovo testo"));
}

TEST_P(SalesStore, AmountsAreExactDecimalsStoredAndReadBackUnchanged)
{
    const struct
    {
        const char* what;
        std::vector<const char*> lines; // net amount of each line
        const char* net;                // header total, at the cent
    } cases[] = {
        {"2,675 rounds up to 2,68", {"2.675"}, "2.68"},
        {"1,005 rounds up to 1,01", {"1.005"}, "1.01"},
        {"a negative half rounds away from zero", {"-1.005"}, "-1.01"},
    };
    cOrderStore store(DB());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        cPositionSet set;
        for (const char* line : c.lines)
            AddPosition(set, QStringLiteral("M1"), QStringLiteral("1"), QString::fromLatin1(line));
        const cOrderStore::Number n = store.SaveNew(Input(set));
        // The documents of the earlier cases stay in the tables, so the values are looked up by
        // the number just returned.
        EXPECT_EQ(Value(QStringLiteral("SELECT NETVL FROM DODV1 WHERE DOCID = ?"), {n.docid}).value<Currency>(),
                  *Currency::Parse(QString::fromLatin1(c.net)));
        // Read by DOCID alone and compared with the first line, so this suits cases of one line.
        EXPECT_EQ(Value(QStringLiteral("SELECT NETVL FROM DODV2 WHERE DOCID = ?"), {n.docid}).value<Currency>(),
                  *Currency::Parse(QString::fromLatin1(c.lines.front())));
    }
    // A thousand lines of 0,10 are exactly 100,00, quantities and rates kept.
    cPositionSet set;
    for (int i = 0; i < 1000; ++i) {
        // The fourth argument is the line's net amount whatever the quantity: 1000 times 0.10
        // gives the net of 100 below, although the quantity is 0.333333.
        AddPosition(set, QStringLiteral("M%1").arg(i), QStringLiteral("0.333333"), QStringLiteral("0.10"), QStringLiteral("0.022"));
        set.Rs().SetValue(QStringLiteral("VALSCO"), QVariant::fromValue(*Rate::Parse(QStringLiteral("12.5"))));
        set.Rs().Update();
    }
    const cPositionSet::Totals t = set.ComputeTotals();
    EXPECT_EQ(t.net, Currency(100));
    // 1000 times 0.022 is 22. Rounding the lines to the cent before adding would give 20.
    EXPECT_EQ(t.vat, *Currency::Parse(QStringLiteral("22")));
    const cOrderStore::Number n = store.SaveNew(Input(set));
    cPositionSet back;
    const cOrderStore::Loaded doc = store.Load(n.docid);
    EXPECT_EQ(doc.header->Value(QStringLiteral("TOTVL")).value<Currency>(), *Currency::Parse(QStringLiteral("122")));
    cOrderStore::FillPositions(*doc.positions, back, QDate());
    // The counter of a filled set stands at the highest position loaded, so that new rows continue
    // after it.
    EXPECT_EQ(back.Counter(), 1000);
    EXPECT_EQ(back.ComputeTotals().net, Currency(100));
    ASSERT_TRUE(back.Seek(777));
    EXPECT_EQ(back.Rs().Value(QStringLiteral("QTY")).value<Quantity>(), *Quantity::Parse(QStringLiteral("0.333333")));
    EXPECT_EQ(back.Rs().Value(QStringLiteral("VALSCO")).value<Rate>(), *Rate::Parse(QStringLiteral("12.5")));
    EXPECT_EQ(back.Rs().Value(QStringLiteral("VALIVA")).value<Currency>(), *Currency::Parse(QStringLiteral("0.022")));
    // A loaded row carries no state. If it did, the next save would write rows that nobody
    // touched.
    EXPECT_EQ(back.Rs().Value(QStringLiteral("STATE")).toString(), QString());
}

TEST_P(SalesStore, ADocumentWithoutOrderDateOrWithANonNumericIdIsNotSaved)
{
    cPositionSet set;
    AddPosition(set, QStringLiteral("M1"), QStringLiteral("1"), QStringLiteral("1"));
    cOrderStore store(DB());
    OrderInput in = Input(set);
    in.header.orderDate.clear();
    // Here a failure of whatever number will do; the bank case below asks for a particular one.
    EXPECT_NE(testdb::ErrorNumber([&] { store.SaveNew(in); }), 0);
    in = Input(set);
    // Starts from a fresh input, so the word in place of the bank's number is the one thing wrong
    // with it.
    in.terms.bank = QStringLiteral("banca");
    EXPECT_EQ(testdb::ErrorNumber([&] { store.SaveNew(in); }), DataError::TypeMismatch);
    EXPECT_EQ(Count(QStringLiteral("DODV1")), 0);
    EXPECT_EQ(Count(QStringLiteral("DODV3")), 0);
}

// Four workstations, each on its own connection in its own thread, save 250
// orders each, every fifth dated in the next year, one of them failing.
TEST_P(SalesStore, WorkstationsSavingAtOnceNeverShareANumberNorLeaveAGap)
{
    constexpr int kStations = 4;
    constexpr int kEach = 250;
    // The stations wait here until all four have their connection open, so that their saves
    // overlap from the first order on.
    std::barrier start(kStations);
    std::atomic<int> failures{0};
    std::atomic<int> expectedFailures{0};
    auto station = [&](int s) {
        try {
            const std::unique_ptr<clsDB> db = Database().OpenAnother();
            db->SetAuditUser(QStringLiteral("ws%1").arg(s));
            cOrderStore store(*db);
            start.arrive_and_wait();
            for (int i = 0; i < kEach; ++i) {
                cPositionSet set;
                AddPosition(set, QStringLiteral("S%1").arg(s), QStringLiteral("1"), QStringLiteral("5"));
                AddPosition(set, QStringLiteral("N%1").arg(i), QStringLiteral("2"), QStringLiteral("7"));
                // Indexes 4, 9, 14 up to 249 go to 2027: 50 orders for each station, 200 in all.
                OrderInput in = Input(set, i % 5 == 4 ? QStringLiteral("03/01/2027") : QStringLiteral("12/05/2026"));
                if (s == 2 && i == 100) {
                    // Refused after its number was taken: rolled back, no gap.
                    in.header.customer = QStringLiteral("nessuno");
                    if (testdb::ErrorNumber([&] { store.SaveNew(in); }) == DataError::TypeMismatch)
                        ++expectedFailures;
                    // Index 100 would have been a 2026 order, so the refused save takes one from
                    // that year and leaves the 200 of 2027 untouched.
                    continue;
                }
                store.SaveNew(in);
            }
        } catch (const std::exception& e) {
            // An exception that left the thread function would end the whole program, so it is
            // turned into a test failure here.
            ADD_FAILURE() << e.what();
            ++failures;
        }
    };
    std::vector<std::thread> threads;
    for (int s = 0; s < kStations; ++s)
        threads.emplace_back(station, s);
    for (auto& t : threads)
        t.join();
    ASSERT_EQ(failures.load(), 0);
    EXPECT_EQ(expectedFailures.load(), 1);
    std::map<int, std::set<int>> numbers;
    int rows = 0;
    DB().ReadRows(QStringLiteral("SELECT DOCYE, DOCNR FROM DODV1"), {}, [&](const QVariantList& r) {
        numbers[r[0].toInt()].insert(r[1].toInt());
        ++rows;
    });
    // 4 times 250 orders less the refused one: 999 headers.
    EXPECT_EQ(rows, kStations * kEach - 1);
    for (const auto& [year, nrs] : numbers) {
        SCOPED_TRACE(year);
        // The set is sorted, so a gap shows as a last number above the count: 1, 2, 4 has three
        // entries but ends in 4.
        EXPECT_EQ(*nrs.begin(), 1);
        EXPECT_EQ(*nrs.rbegin(), int(nrs.size())); // every number once, no gap
    }
    EXPECT_EQ(numbers[2027].size(), std::size_t(kStations * kEach / 5));
    EXPECT_EQ(Count(QStringLiteral("DODV1 h"), QStringLiteral("NOT EXISTS (SELECT 1 FROM DODV3 t WHERE t.DOCID = h.DOCID)")), 0);
    // Two positions per order, so 1998 rows; a save that had stored half an order would upset this
    // count.
    EXPECT_EQ(Count(QStringLiteral("DODV2")), 2 * rows);
    EXPECT_EQ(Count(QStringLiteral("DODV4")), 2 * rows);
}

// The TEST_P bodies above run only when the suite is instantiated, which happens here.
TORVIK_ON_BOTH_BACKENDS(SalesStore);

} // namespace
