// Saving a purchase document: one unit for all its rows, its columns by
// kind, the three yearly series, and several workstations numbering at once.
#include "DataError.h"
#include "RetryingUnit.h"
#include "PurchFixture.h"
#include "cPurchase.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <barrier>
#include <map>
#include <set>
#include <thread>

using namespace purch_test;

namespace {

// Reads back what the store wrote through direct SQL, so that the checks do not depend on the
// store's own loading.
class PurchStore : public PurchTest
{
protected:
    QVariant Pos(qint32 doc, qint32 pos, const char* column)
    {
        // A column name cannot be bound as a parameter, so it is put into the text; callers pass
        // literals. Document and position are bound.
        return Value(QStringLiteral("SELECT %1 FROM DODA2 WHERE DOCID = ? AND POSID = ?").arg(QLatin1String(column)),
                     {doc, pos});
    }
    QVariant Head(qint32 doc, const char* column)
    {
        return Value(QStringLiteral("SELECT %1 FROM DODA1 WHERE DOCID = ?").arg(QLatin1String(column)), {doc});
    }
    // A null amount becomes the word NULL, so it cannot be mistaken for an empty text or a zero.
    static QString Dec(const QVariant& v) { return v.isNull() ? QStringLiteral("NULL") : v.toString(); }
};

// What each kind stores: the incoming note without amounts and price columns,
// the other kinds with the computed amounts and the received-quantity state.
TEST_P(PurchStore, EachKindStoresItsColumnsWithExactAmounts)
{
    cPurchaseStore store(DB());
    cPositionSet order;
    // 2,5 x 1,23 at 22 %: the row keeps the exact amounts, net + VAT = total.
    AddPosition(*app, order, QStringLiteral("LAM"), QStringLiteral("2,5"), QStringLiteral("1,23"));
    // 10 x 2 less 12,5 % is 17,50, with 4 % VAT 0,70. The row just added stays current, so the
    // values set next go to this position.
    AddPosition(*app, order, QStringLiteral("VIT"), QStringLiteral("10"), QStringLiteral("2"), QStringLiteral("04"),
                QStringLiteral("12,5"));
    // Longer than an ordinary item text; the check below expects all 55 characters back.
    order.Rs().SetValue(QStringLiteral("MTEXT"), QString(55, u'x'));
    // All 10 pieces delivered, which gives this row the state "CN".
    order.Rs().SetValue(QStringLiteral("QTYDEL"), QVariant::fromValue(*Quantity::Parse(u"10")));
    order.Rs().Update();
    AddPosition(*app, order, QStringLiteral("LAM"), QStringLiteral("10"), QStringLiteral("1"));
    // 4 of 10 delivered gives "CP"; the first row, with nothing delivered, stays "OP".
    order.Rs().SetValue(QStringLiteral("QTYDEL"), QVariant::fromValue(*Quantity::Parse(u"4")));
    order.Rs().Update();
    PurchInput in = Input(order, QStringLiteral("ODA"));
    in.terms = {};
    const cPurchaseStore::Number n = store.SaveNew(in);
    EXPECT_EQ(n.number, 1);
    EXPECT_EQ(Head(n.docid, "DOCST").toString(), QStringLiteral("OP"));
    EXPECT_EQ(Head(n.docid, "SERIE").toString(), QStringLiteral("ODA"));
    EXPECT_TRUE(Head(n.docid, "RFTYP").isNull());
    // Header: net and VAT the rows' sums rounded to the cent, total their sum
    // (the rows' totals would round to 34,15).
    EXPECT_EQ(Currency::Parse(Dec(Head(n.docid, "NETVL")))->ToString(), QStringLiteral("30.5800"));
    EXPECT_EQ(Currency::Parse(Dec(Head(n.docid, "IVAVL")))->ToString(), QStringLiteral("3.5800"));
    EXPECT_EQ(Currency::Parse(Dec(Head(n.docid, "TOTVL")))->ToString(), QStringLiteral("34.1600"));
    // Row amounts keep four decimals: 3,0750 + 0,6765 = 3,7515. Rounding them to the cent would
    // already spoil the header's sums.
    const Currency net = *Currency::Parse(Dec(Pos(n.docid, 1, "NETVL")));
    const Currency vat = *Currency::Parse(Dec(Pos(n.docid, 1, "IVAVL")));
    EXPECT_EQ(net + vat, *Currency::Parse(Dec(Pos(n.docid, 1, "TOTVL"))));
    EXPECT_EQ(net.ToString(), QStringLiteral("3.0750"));
    // Compared as a rate and not as text, so the number of decimals a backend returns does not
    // matter.
    EXPECT_EQ(*Rate::Parse(Dec(Pos(n.docid, 2, "SCOPR"))), *Rate::Parse(u"12.5"));
    EXPECT_EQ(Pos(n.docid, 2, "IVAID").toString(), QStringLiteral("04"));
    EXPECT_EQ(Pos(n.docid, 2, "MATXT").toString().size(), 55);
    EXPECT_EQ(Pos(n.docid, 1, "POSST").toString(), QStringLiteral("OP"));
    EXPECT_EQ(Pos(n.docid, 2, "POSST").toString(), QStringLiteral("CN"));
    EXPECT_EQ(Pos(n.docid, 3, "POSST").toString(), QStringLiteral("CP"));
    // Terms left empty: the row with its id only.
    EXPECT_EQ(Count(QStringLiteral("DODA3"), QStringLiteral("DOCID = ? AND PAYID IS NULL AND BNKID IS NULL"), {n.docid}), 1);
    EXPECT_EQ(Count(QStringLiteral("DODA4"), QStringLiteral("DOCID = ? AND PARID = 21 AND PARCD = 'CN'"), {n.docid}), 1);

    cPositionSet note;
    // The price 9 is given on purpose: an incoming note must drop it and store neither price nor
    // amount.
    AddPosition(*app, note, QStringLiteral("LAM"), QStringLiteral("3"), QStringLiteral("9"));
    const cPurchaseStore::Number d = store.SaveNew(Input(note, QStringLiteral("DTA")));
    // The order saved before has number 1 as well; the note counts in its own series.
    EXPECT_EQ(d.number, 1);
    for (const char* c : {"NETVL", "IVAVL", "TOTVL"})
        EXPECT_TRUE(Head(d.docid, c).isNull()) << c;
    for (const char* c : {"LISID", "LISPR", "NETPR", "SCOPR", "NETVL", "IVAID", "IVAVL", "TOTVL", "DTDEL", "CTEXT"})
        EXPECT_TRUE(Pos(d.docid, 1, c).isNull()) << c;
    EXPECT_EQ(Pos(d.docid, 1, "MATID").toString(), QStringLiteral("LAM"));
    // The terms that Input supplies are stored for a note too, although its amounts are not.
    EXPECT_EQ(Count(QStringLiteral("DODA3"), QStringLiteral("DOCID = ? AND PAYID = 1 AND BNKID = 5"), {d.docid}), 1);
}

TEST_P(PurchStore, AnUpdateKeepsNumberYearAndAnInvoicedRow)
{
    cPurchaseStore store(DB());
    cPositionSet set;
    AddPosition(*app, set, QStringLiteral("LAM"), QStringLiteral("10"), QStringLiteral("1"));
    AddPosition(*app, set, QStringLiteral("VIT"), QStringLiteral("5"), QStringLiteral("1"));
    PurchInput in = Input(set, QStringLiteral("ODA"));
    const cPurchaseStore::Number n = store.SaveNew(in);
    // Invoiced meanwhile.
    DB().Exec(QStringLiteral("UPDATE DODA2 SET POSST = 'CL', QTYDL = 4 WHERE DOCID = ? AND POSID = 1"), {n.docid});
    cPositionSet loaded;
    // The edit starts from the stored rows, as a user's would, so the positions carry the ids that
    // Update has to match.
    cOrderStore::FillPositions(*store.Load(n.docid).positions, loaded, QDate());
    ASSERT_TRUE(loaded.Seek(1));
    // An invoiced row keeps its state, but its text can still be changed; both are checked below.
    loaded.Rs().SetValue(QStringLiteral("MTEXT"), QStringLiteral("cambiato"));
    loaded.Rs().Update();
    loaded.MarkChanged();
    ASSERT_TRUE(loaded.Seek(2));
    loaded.DeleteCurrent();
    // The new date lies in another year. ORDDT follows it, while number and year stay, because the
    // document already has its place in the 2026 series.
    PurchInput edit = Input(loaded, QStringLiteral("ODA"), QDate(2027, 1, 3));
    // An empty list of roles does not delete the stored one: one DODA4 row is still expected at
    // the end.
    edit.roles.clear();
    edit.terms.bank.reset(); // not chosen: the stored bank stays
    edit.terms.payment = 7;
    // Held means that the update went through under the document's lock.
    const cPurchaseStore::Outcome out = store.Update(n.docid, edit, {}, false);
    EXPECT_EQ(out.lock, cPurchaseStore::Lock::Held);
    EXPECT_EQ(Head(n.docid, "DOCNR").toInt(), 1);
    EXPECT_EQ(Head(n.docid, "DOCYE").toInt(), 2026);
    EXPECT_EQ(Head(n.docid, "ORDDT").toDate(), QDate(2027, 1, 3));
    EXPECT_EQ(Pos(n.docid, 1, "POSST").toString(), QStringLiteral("CL"));
    EXPECT_EQ(Pos(n.docid, 1, "MATXT").toString(), QStringLiteral("cambiato"));
    // Position 2 was deleted from the loaded set, so one row is left.
    EXPECT_EQ(Count(QStringLiteral("DODA2"), QStringLiteral("DOCID = ?"), {n.docid}), 1);
    EXPECT_EQ(Count(QStringLiteral("DODA3"), QStringLiteral("DOCID = ? AND PAYID = 7 AND BNKID = 5"), {n.docid}), 1);
    EXPECT_EQ(Count(QStringLiteral("DODA4"), QStringLiteral("DOCID = ?"), {n.docid}), 1);
}

TEST_P(PurchStore, ThreeSeriesPerYear)
{
    // The order of the cases matters, since every expected number counts the ones before it.
    // "ODA", "ACT" and the empty type share a series: 1, 2, then 3 for "ACT" and 4 for the empty
    // type. "RDA" and "DTA" count by themselves, and a new year starts again at 1.
    const struct
    {
        const char* type;
        int year;
        int expected;
    } cases[] = {{"ODA", 2026, 1}, {"ODA", 2026, 2}, {"RDA", 2026, 1}, {"ACT", 2026, 3}, {"DTA", 2026, 1},
                 {"", 2026, 4},    {"ODA", 2027, 1}, {"RDA", 2026, 2}, {"DTA", 2027, 1}, {"DTA", 2026, 2}};
    for (const auto& c : cases) {
        // The number is taken and its document inserted in one transaction. The next case sees
        // that row and goes on from it.
        RetryingUnit::Run(DB(), [&] {
            const qint32 nr = app->Purch()->GetNextDocID(QString::number(c.year), QLatin1String(c.type));
            EXPECT_EQ(nr, c.expected) << c.type << " " << c.year;
            DB().Exec(QStringLiteral("INSERT INTO DODA1 (DOCTP, DOCST, DOCYE, DOCNR, SERIE) VALUES (?, 'OP', ?, ?, ?)"),
                      {*c.type ? QString::fromLatin1(c.type) : QStringLiteral("ODA"), c.year,
                       nr, cPurchaseStore::Series(QLatin1String(c.type))});
        });
    }
    // Outside a transaction the number would not be held: refused, never 0.
    EXPECT_NE(testdb::ErrorNumber([&] { app->Purch()->GetNextDocID(QStringLiteral("2026"), QStringLiteral("ODA")); }), 0);
    // Run inside a transaction, so that the refusal comes from the year that is not a number and
    // not from the missing transaction.
    EXPECT_NE(testdb::ErrorNumber([&] { RetryingUnit::Run(DB(), [&] { app->Purch()->GetNextDocID(QStringLiteral("anno"), QStringLiteral("ODA")); }); }), 0);
}

TEST_P(PurchStore, AnOpenDocumentReferringToASalesOrder)
{
    for (const char* sql : {"INSERT INTO DODA1 (DOCID, DOCTP, DOCST, DOCYE, DOCNR, SERIE, RFTYP, RFDOC) VALUES "
                            "(7, 'DTA', 'CL', 2026, 1, 'DTA', 'O', 40), (8, 'ODA', 'OP', 2026, 1, 'ODA', 'A', 40), "
                            "(9, 'DTA', 'OP', 2026, 2, 'DTA', 'O', 40), (10, 'ACT', 'OP', 2026, 2, 'ODA', 'O', 40), "
                            "(11, 'DTA', 'CL', 2026, 3, 'DTA', 'O', 41)"})
        DB().Exec(QLatin1String(sql));
    // Document 7 is closed and 8 has a reference of type 'A'. Of 9 and 10, both open and referring
    // to order 40, the answer is the lower id.
    EXPECT_EQ(app->Purch()->CheckDDTFromODV(QStringLiteral("40")), 9); // any open type counts
    // The one document of order 41 is closed, and 0 stands for none.
    EXPECT_EQ(app->Purch()->CheckDDTFromODV(QStringLiteral("41")), 0);
    // A text that is no number raises an error, since a 0 would read as "no document".
    EXPECT_NE(testdb::ErrorNumber([&] { app->Purch()->CheckDDTFromODV(QStringLiteral("x")); }), 0);
}

// A row the database refuses after the first ones: nothing of the document
// stays, and the next document takes the same number.
TEST_P(PurchStore, ARefusedRowLeavesNothing)
{
    RefuseItem(DB());
    cPurchaseStore store(DB());
    cPositionSet bad;
    // The fourth of five items is the refused one, so rows are already written when the save
    // fails.
    for (int i = 1; i <= 5; ++i)
        AddPosition(*app, bad, i == 4 ? QStringLiteral("RIFIUTO") : QStringLiteral("P%1").arg(i), QStringLiteral("1"),
                    QStringLiteral("1"));
    EXPECT_NE(testdb::ErrorNumber([&] { store.SaveNew(Input(bad, QStringLiteral("ODA"))); }), 0);
    // Header, positions, terms and roles are written in one unit, so none of the four tables may
    // keep a row.
    for (const char* t : {"DODA1", "DODA2", "DODA3", "DODA4"})
        EXPECT_EQ(Count(QLatin1String(t)), 0) << t;
    cPositionSet good;
    AddPosition(*app, good, QStringLiteral("LAM"), QStringLiteral("1"), QStringLiteral("1"));
    const cPurchaseStore::Number n = store.SaveNew(Input(good, QStringLiteral("ODA")));
    // The failed save gave its number back, so the series has no gap.
    EXPECT_EQ(n.number, 1);

    // The same in an update: the stored rows as they were.
    cPositionSet loaded;
    cOrderStore::FillPositions(*store.Load(n.docid).positions, loaded, QDate());
    ASSERT_TRUE(loaded.Seek(1));
    // The update mixes a deletion, an accepted row and a refused one, so a partly applied update
    // would show in the checks below.
    loaded.DeleteCurrent();
    AddPosition(*app, loaded, QStringLiteral("NUOVO"), QStringLiteral("2"), QStringLiteral("2"));
    AddPosition(*app, loaded, QStringLiteral("RIFIUTO"), QStringLiteral("2"), QStringLiteral("2"));
    PurchInput edit = Input(loaded, QStringLiteral("ODA"));
    edit.header.text = QStringLiteral("cambiato");
    EXPECT_NE(testdb::ErrorNumber([&] { store.Update(n.docid, edit, {}, false); }), 0);
    // The header still has the text that Input gave it, so the changed header was rolled back with
    // the rows.
    EXPECT_EQ(Head(n.docid, "HTEXT").toString(), QStringLiteral("Consegna al magazzino"));
    EXPECT_EQ(Count(QStringLiteral("DODA2"), QStringLiteral("DOCID = ? AND POSID = 1"), {n.docid}), 1);
    EXPECT_EQ(Count(QStringLiteral("DODA2")), 1);
    EXPECT_EQ(Count(QStringLiteral("DODA4")), 1);
    // A missing document date cannot be numbered.
    PurchInput undated = Input(good, QStringLiteral("RDA"));
    undated.header.orderDate = QDate();
    // Here the exact error counts: the date is refused as an argument, before a year could be
    // taken from it.
    EXPECT_EQ(testdb::ErrorNumber([&] { store.SaveNew(undated); }), DataError::InvalidArgument);
    EXPECT_EQ(Count(QStringLiteral("DODA1")), 1);
}

// Eight workstations, each on its own connection in its own thread, save 25
// documents of the four types, 1 to 20 positions each, in two years. One
// fails in the middle of a save; another has its connection killed while its
// transaction is open. On SQLite the same workload runs client after client.
TEST_P(PurchStore, WorkstationsNumberingAtOnceNeverShareANumberNorLeaveAGap)
{
    constexpr int kClients = 8;
    constexpr int kEach = 25;
    static const char* const types[] = {"ODA", "RDA", "ACT", "DTA"};
    // On SQLite the clients run in turn on one thread, so the barrier expects a single arrival and
    // lets each of them through at once; with 8 the first would wait for good.
    std::barrier start(IsSQLite() ? 1 : kClients);
    // The counters are atomic because the client threads raise them at the same time.
    std::atomic<int> unexpected{0};
    std::atomic<int> failed{0};
    std::atomic<int> saved{0};
    std::atomic<int> positions{0};
    std::atomic<int> attempts{0};
    std::mutex retriesMutex;
    // A position with its amounts as given: no lookup on the shared connection.
    auto AddRaw = [](cPositionSet& set, const QString& item) {
        set.AppendNew();
        Recordset& rs = set.Rs();
        const Currency two = Currency::FromInt(2);
        rs.SetValue(QStringLiteral("MATID"), item);
        rs.SetValue(QStringLiteral("QTY"), QVariant::fromValue(Quantity::FromInt(1)));
        rs.SetValue(QStringLiteral("UMQTY"), QStringLiteral("PZ"));
        rs.SetValue(QStringLiteral("GRIVA"), QStringLiteral("22"));
        for (const char* f : {"PRZNET", "VALNET", "VALTOT"})
            rs.SetValue(QLatin1String(f), QVariant::fromValue(two));
        rs.SetValue(QStringLiteral("VALIVA"), QVariant::fromValue(Currency()));
        rs.Update();
    };
    auto client = [&](int c) {
        try {
            std::unique_ptr<clsDB> db = Database().OpenAnother();
            db->SetAuditUser(QStringLiteral("ws%1").arg(c));
            start.arrive_and_wait();
            for (int i = 0; i < kEach; ++i) {
                cPositionSet set;
                // Always 1 to 20 and the same in every run. Client 3 at save 10 gets 1 + 51 % 20 =
                // 12 positions, and client 5 at save 12 gets 1 + 71 % 20 = 12, so both planned
                // failures have rows before and after them.
                const int count = 1 + (c * 7 + i * 3) % 20;
                for (int p = 0; p < count; ++p)
                    AddRaw(set, QStringLiteral("M%1").arg(p));
                // Each client rotates through the four types, starting one further than its
                // neighbour, and every third save goes to 2027. The clients therefore compete for
                // the same series.
                PurchInput in = Input(set, QLatin1String(types[(c + i) % 4]),
                                      i % 3 == 0 ? QDate(2027, 2, 1) : QDate(2026, 6, 1));
                cPurchaseStore store(*db);
                // Every run of the unit writes position 1 once: the runs past the first are retries.
                store.OnPositionWritten = [&](qint32 posid) {
                    if (posid == 1)
                        ++attempts;
                };
                // More than 2 positions are required because the failure comes at position 2, with
                // further rows still to be written.
                const bool inject = c == 3 && i == 10 && count > 2;
                const bool kill = c == 5 && i == 12 && count > 2 && !IsSQLite();
                // This replaces the counting callback set above, so it has to count position 1
                // itself; otherwise the number of retries would come out too low.
                if (inject)
                    store.OnPositionWritten = [&attempts](qint32 posid) {
                        if (posid == 1)
                            ++attempts;
                        if (posid == 2)
                            DataError::Throw(DataError::Refused, QStringLiteral("test"), QStringLiteral("guasto"));
                    };
                if (kill) {
                    // The id must be read on this client's own connection and before the save. The
                    // callback takes it by value, because the variable is gone when the callback
                    // runs.
                    const qint32 id = db->GetRS(QStringLiteral("SELECT CONNECTION_ID()"), {}, 0)->Value(0).toInt();
                    store.OnPositionWritten = [&, id](qint32 posid) {
                        if (posid == 1)
                            ++attempts;
                        // The order to kill comes from another connection while this one's
                        // transaction is open with rows written; the server then has to roll it
                        // back.
                        if (posid == 2)
                            Database().OpenAnother()->Exec(QStringLiteral("KILL CONNECTION %1").arg(id));
                    };
                }
                if (inject || kill) {
                    if (testdb::ErrorNumber([&] { store.SaveNew(in); }) != 0)
                        ++failed;
                    else
                        ADD_FAILURE() << "an injected failure saved";
                    // The killed connection cannot be used again, so the client goes on with a new
                    // one and names its audit user again.
                    if (kill) {
                        db = Database().OpenAnother();
                        db->SetAuditUser(QStringLiteral("ws%1").arg(c));
                    }
                    // A failed save must not reach the counters below, which are compared with the
                    // rows in the tables.
                    continue;
                }
                store.SaveNew(in);
                ++saved;
                positions += count;
            }
        } catch (const std::exception& e) {
            // Serialises the failure reports of the threads, despite the mutex's name.
            std::lock_guard<std::mutex> lock(retriesMutex);
            ADD_FAILURE() << "client " << c << ": " << e.what();
            ++unexpected;
        }
    };
    if (IsSQLite()) {
        for (int c = 0; c < kClients; ++c)
            client(c);
    } else {
        std::vector<std::thread> threads;
        for (int c = 0; c < kClients; ++c)
            threads.emplace_back(client, c);
        for (auto& t : threads)
            t.join();
    }
    // Each save, good or failed, has one first run, so the runs beyond saved + failed are retries:
    // 203 runs for 200 saves are 3.
    std::printf("[ purchase numbering ] %d saves, %d runs of a unit, %d retries\n", saved.load() + failed.load(),
                attempts.load(), attempts.load() - saved.load() - failed.load());
    // A client that stopped early would make the totals below meaningless, so the test ends here.
    ASSERT_EQ(unexpected.load(), 0);
    // The injected error happens on both backends, the killed connection only on MariaDB.
    EXPECT_EQ(failed.load(), IsSQLite() ? 1 : 2);
    std::map<std::pair<int, QString>, std::set<int>> series;
    int rows = 0;
    DB().ReadRows(QStringLiteral("SELECT DOCYE, SERIE, DOCNR, DOCTP FROM DODA1"), {}, [&](const QVariantList& r) {
        series[{r[0].toInt(), r[1].toString()}].insert(r[2].toInt());
        EXPECT_EQ(r[1].toString(), cPurchaseStore::Series(r[3].toString()));
        ++rows;
    });
    EXPECT_EQ(rows, saved.load());
    for (const auto& [key, numbers] : series) {
        SCOPED_TRACE(key.second.toStdString() + " " + std::to_string(key.first));
        EXPECT_EQ(*numbers.begin(), 1);
        // With a first number of 1, a last number equal to the count means that none is missing:
        // 1, 2, 4 would have last 4 but count 3.
        EXPECT_EQ(*numbers.rbegin(), int(numbers.size())); // every number once, no gap
    }
    // Four types but three series, because "ACT" is numbered with "ODA".
    EXPECT_EQ(series.size(), 6u); // two years, three series
    // Positions of the failed saves were never added to the counter, so a row they left behind
    // would make the table's count too high.
    EXPECT_EQ(Count(QStringLiteral("DODA2")), positions.load());
    EXPECT_EQ(Count(QStringLiteral("DODA4")), rows);
    EXPECT_EQ(Count(QStringLiteral("DODA3")), rows);
    EXPECT_EQ(Count(QStringLiteral("DODA2 p"), QStringLiteral("NOT EXISTS (SELECT 1 FROM DODA1 h WHERE h.DOCID = p.DOCID)")), 0);
}

TORVIK_ON_BOTH_BACKENDS(PurchStore);

} // namespace
