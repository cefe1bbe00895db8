// Saving a delivery note: the yearly and the transport numbers, the terms,
// the row flags, the sales order's states, one unit for everything, and
// several workstations saving at once.
#include "DataError.h"
#include "TorvikError.h"
#include "modDBMain.h"
#include "DeliveryFixture.h"
#include "cDeliveryStore.h"
#include "cDocDelivery.h"

#include <QElapsedTimer>

#include <atomic>
#include <barrier>
#include <map>
#include <mutex>
#include <set>
#include <thread>

using namespace sales_test;

namespace {

// A quantity as the driver reads it (exact text on MariaDB).
Quantity Qty(const QVariant& v) { return *Quantity::Parse(v.toString()); }

class DeliveryStore : public DeliveryTest
{
protected:
    // Goes through cDocDelivery::Write, after which the note itself carries its key, numbers and
    // cleared flags. Tests that call cDeliveryStore::Save directly get these back in a
    // DeliverySaved and must pass it to Accept.
    DeliverySaved Save(cDeliveryNote& note) { return cDocDelivery::Write(DB(), note); }
    // Keeps the last row read and returns an empty list when there is none. It is meant for
    // queries by key; callers that take front() or an index need the row to exist.
    QVariantList Row(const QString& sql, const QVariantList& params = {})
    {
        QVariantList out;
        DB().ReadRows(sql, params, [&out](const QVariantList& r) { out = r; });
        return out;
    }
    // Everything stored of the delivery tables and the order, to compare before and after.
    QString Snapshot()
    {
        QStringList all;
        for (const char* sql :
             {"SELECT DOCID, DOCTP, DOCST, DOCYE, DOCNR, HTEXT, BPSID FROM DDEL1 ORDER BY DOCID",
              "SELECT DOCID, POSID, POSST, MATID, MATXT, ORQTY, MATSN FROM DDEL2 ORDER BY DOCID, POSID",
              "SELECT DOCID, DTDEL, DELID, PAKNR, DOCYE, DOCNR FROM DDEL3 ORDER BY DOCID",
              "SELECT RECID, DOCID, PARID, PARCD FROM DDEL4 ORDER BY RECID",
              "SELECT DOCID, POSID, POSST FROM DODV2 ORDER BY DOCID, POSID", "SELECT DOCID, DOCST FROM DODV1"})
            DB().ReadRows(QLatin1String(sql), {}, [&all](const QVariantList& r) {
                // NULL is written out as a word, so a column that changes between NULL and an
                // empty string makes the snapshots differ.
                QStringList cells;
                for (const QVariant& v : r)
                    cells << (v.isNull() ? QStringLiteral("NULL") : v.toString());
                all << cells.join(u'|');
            });
        return all.join(u'\n');
    }
};

TEST_P(DeliveryStore, ANoteIsNumberedInItsDocumentYearAndItsTermsStayEmptyUntilUpdated)
{
    // The clock stands in 2026 while the first note is dated 31 December 2025, so a year taken
    // from the clock instead of the document would show.
    modEnvironment::SetNow(QDateTime(QDate(2026, 1, 2), QTime(9, 0)));
    cDeliveryNote late = DeliveryNote(QDate(2025, 12, 31));
    const DeliverySaved s = Save(late);
    // The first note of its year: on MariaDB the series' row is made on its
    // own first, and the unit runs once more.
    EXPECT_EQ(s.attempts, IsSQLite() ? 1 : 2);
    EXPECT_EQ(late.docid, s.docid);
    EXPECT_EQ(late.header.year, 2025);
    EXPECT_EQ(late.header.number, 1);
    cDeliveryNote next = DeliveryNote(QDate(2026, 1, 2));
    Save(next);
    // The 2026 series starts at 1 by itself, although 2025 already has a note.
    EXPECT_EQ(next.header.number, 1);
    EXPECT_EQ(Row(QStringLiteral("SELECT DOCYE, DOCNR, DOCST, DOCTP, USRADD FROM DDEL1 WHERE DOCID = ?"), {late.docid}),
              (QVariantList{2025, 1, QStringLiteral("OP"), QStringLiteral("CON"), QStringLiteral("vendite")}));
    // The flags are cleared and the roles know their keys once committed.
    EXPECT_TRUE(late.positions[0].flag.isEmpty());
    EXPECT_TRUE(late.positions[0].stored);
    EXPECT_GT(late.roles[0].recid, 0);

    const QString terms = QStringLiteral("SELECT DELID, TYDID, TRAID, PAKID, PAKNR, PAKWE, STSTA, DTDEL, DOCNR "
                                         "FROM DDEL3 WHERE DOCID = ?");
    for (const QVariant& v : Row(terms, {late.docid}))
        EXPECT_TRUE(v.isNull()) << v.toString().toStdString();
    // The update writes the codes as numbers and the others only when given.
    Save(late);
    // Columns 0 to 3 are the codes; 4 to 8 are packages, weight, start, date and transport number,
    // which stay NULL because the note gives none.
    QVariantList t = Row(terms, {late.docid});
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(t[c].toInt(), 0);
    // toInt() also gives 0 for NULL, so the loop above cannot tell an empty code from a stored 0;
    // this line does, for the first one.
    EXPECT_TRUE(t[0].isValid() && !t[0].isNull());
    for (int c = 4; c < 9; ++c)
        EXPECT_TRUE(t[c].isNull()) << c;
    late.terms.packages = 3;
    late.terms.weight = *Quantity::Parse(u"12.5");
    late.terms.start = QStringLiteral("02/01/2026 08:00");
    Save(late);
    // Zero packages, an empty weight and a start text that is no date count as not given. The save
    // leaves 3, 12.5 and the earlier start in place, as the row read back below shows.
    late.terms.packages = 0;
    late.terms.weight = Quantity();
    late.terms.start = QStringLiteral("subito");
    Save(late);
    t = Row(terms, {late.docid});
    EXPECT_EQ(t[4].toInt(), 3);
    EXPECT_EQ(Qty(t[5]), *Quantity::Parse(u"12.5"));
    EXPECT_EQ(t[6].toString(), QStringLiteral("02/01/2026 08:00"));
}

TEST_P(DeliveryStore, TheTransportNumberIsGivenOnceInTheYearOfItsDate)
{
    // Both documents are dated 2025 and only the transport dates differ, so the transport year
    // cannot come from the document date.
    cDeliveryNote dated = DeliveryNote(QDate(2025, 12, 30));
    dated.terms.dtdel = QDateTime(QDate(2025, 12, 31), QTime(0, 0));
    cDeliveryNote undated = DeliveryNote(QDate(2025, 12, 30));
    Save(dated);
    Save(undated);
    // Saved again without the goods issue: no number.
    Save(dated);
    EXPECT_TRUE(Row(QStringLiteral("SELECT DOCNR FROM DDEL3 WHERE DOCID = ?"), {dated.docid}).front().isNull());
    // The issue day in goodsIssue goes in together with the delivered state; the saves before left
    // it unset and gave no number.
    for (cDeliveryNote* n : {&dated, &undated}) {
        n->header.state = QStringLiteral("CN");
        n->goodsIssue = modEnvironment::Today();
        Save(*n);
    }
    EXPECT_EQ(dated.terms.year, 2025);
    EXPECT_EQ(dated.terms.number, 1);
    // An empty date becomes the moment of the save, and its year numbers it.
    EXPECT_EQ(undated.terms.year, 2026);
    EXPECT_EQ(undated.terms.number, 1);
    EXPECT_EQ(undated.terms.dtdel, kNow);
    EXPECT_EQ(Row(QStringLiteral("SELECT DOCYE, DOCNR FROM DDEL3 WHERE DOCID = ?"), {undated.docid}),
              (QVariantList{2026, 1}));
    // Given once: saved again it keeps number and date.
    modEnvironment::SetNow(kNow.addDays(400));
    Save(undated);
    EXPECT_EQ(Row(QStringLiteral("SELECT DOCYE, DOCNR FROM DDEL3 WHERE DOCID = ?"), {undated.docid}),
              (QVariantList{2026, 1}));
    EXPECT_EQ(modDBMain::NullToDate(Row(QStringLiteral("SELECT DTDEL FROM DDEL3 WHERE DOCID = ?"), {undated.docid}).front()),
              kNow);
    // Two notes, two numbers: the repeated saves took none in addition.
    EXPECT_EQ(Count(QStringLiteral("DDEL3"), QStringLiteral("DOCNR IS NOT NULL")), 2);
}

TEST_P(DeliveryStore, ADeliveredNoteFromASalesOrderSetsTheOrdersStates)
{
    // A line delivered in full or beyond becomes CN, a part delivery CP, and a line with nothing
    // delivered keeps its state: 5 of 5, 1 of 4 and 0 of 3 give CN, CP, OP. The order becomes CN
    // only when no line is left short; in the third case both lines end as CN, but 0 of 3 still
    // makes the order CP.
    const struct
    {
        const char* what;
        std::vector<std::array<const char*, 3>> rows; // ORQTY, QTYDL, POSST
        std::vector<const char*> states;
        const char* header;
    } cases[] = {
        {"all delivered, one beyond", {{"5", "5", "OP"}, {"2", "3", "OP"}}, {"CN", "CN"}, "CN"},
        {"one partly, one not at all", {{"5", "5", "OP"}, {"4", "1", "OP"}, {"3", "0", "OP"}}, {"CN", "CP", "OP"}, "CP"},
        {"nothing delivered keeps its state and leaves the order partly delivered",
         {{"5", "5", "OP"}, {"3", "0", "CN"}}, {"CN", "CN"}, "CP"},
        {"a NULL ordered or delivered quantity counts as 0", {{nullptr, "2", "OP"}, {nullptr, nullptr, "OP"}}, {"CN", "CN"}, "CN"},
        {"an earlier partial state keeps the order partly delivered", {{"5", "0", "CP"}}, {"CP"}, "CP"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases reuse order 1 and number their lines from 1, so the lines of the case before
        // would clash on the key and count towards the order's state.
        DB().Exec(QStringLiteral("DELETE FROM DODV2"));
        int posid = 0;
        for (const auto& r : c.rows)
            DB().Exec(QStringLiteral("INSERT INTO DODV2 (DOCID, POSID, ORQTY, QTYDL, POSST) VALUES (1, ?, ?, ?, ?)"),
                      {++posid, r[0] ? QVariant(QString::fromLatin1(r[0])) : QVariant(QMetaType(QMetaType::QString)),
                       r[1] ? QVariant(QString::fromLatin1(r[1])) : QVariant(QMetaType(QMetaType::QString)),
                       QString::fromLatin1(r[2])});
        cDeliveryNote note = DeliveryNote(QDate(2026, 5, 12));
        note.header.rfTyp = QStringLiteral("O");
        note.header.rfDoc = 1;
        Save(note);
        // The link to the order alone changes nothing: while the note is open, its save leaves the
        // order as it was.
        EXPECT_EQ(Value(QStringLiteral("SELECT DOCST FROM DODV1 WHERE DOCID = 1")).toString(), QStringLiteral("OP"));
        note.header.state = QStringLiteral("CN");
        Save(note);
        QStringList states;
        DB().ReadRows(QStringLiteral("SELECT POSST FROM DODV2 WHERE DOCID = 1 ORDER BY POSID"), {},
                      [&states](const QVariantList& r) { states << r[0].toString(); });
        QStringList expected;
        for (const char* s : c.states)
            expected << QLatin1String(s);
        EXPECT_EQ(states, expected);
        EXPECT_EQ(Value(QStringLiteral("SELECT DOCST FROM DODV1 WHERE DOCID = 1")).toString(), QLatin1String(c.header));
        // The order's header is shared by all cases and must be open again, or the check after the
        // next case's first save would fail.
        DB().Exec(QStringLiteral("UPDATE DODV1 SET DOCST = 'OP' WHERE DOCID = 1"));
    }
    // A note for a subcontractor ("A") and one entered by hand touch no order.
    DB().Exec(QStringLiteral("UPDATE DODV2 SET QTYDL = ORQTY"));
    // The subcontractor's note cites document 1, the same number as the sales order, so only the
    // kind of reference keeps the order out. Its line is now fully delivered and would turn CN if
    // it were touched.
    for (const char* kind : {"A", ""}) {
        cDeliveryNote note = DeliveryNote(QDate(2026, 5, 12), 1, QStringLiteral("CCV"));
        note.header.rfTyp = QLatin1String(kind);
        note.header.rfDoc = *kind ? 1 : 0;
        Save(note);
        note.header.state = QStringLiteral("CN");
        Save(note);
    }
    EXPECT_EQ(Value(QStringLiteral("SELECT DOCST FROM DODV1 WHERE DOCID = 1")).toString(), QStringLiteral("OP"));
    EXPECT_EQ(Count(QStringLiteral("DODV2"), QStringLiteral("POSST = 'CN'")), 0);
    // The store's member alone: an order id below 1 reads and writes nothing.
    QString state = QStringLiteral("CN");
    // The state is passed by reference and the store may replace it with the order's; here it has
    // to come back as it went in.
    cDeliveryStore(DB()).UpdateOrderPos(0, state);
    EXPECT_EQ(state, QStringLiteral("CN"));
}

TEST_P(DeliveryStore, RolesPositionsAndSerialsOfAStoredNote)
{
    cDeliveryNote note = DeliveryNote(QDate(2026, 5, 12), 3);
    note.positions[0].serials = QStringLiteral("S1, S2");
    // The same address twice is two rows (keyed by RECID).
    note.roles << note.roles[0];
    Save(note);
    EXPECT_EQ(Count(QStringLiteral("DDEL4"), QStringLiteral("DOCID = ? AND PARID = 11"), {note.docid}), 2);
    // One of the two goes, by its own key.
    const qint64 kept = note.roles[1].recid;
    note.DeleteRole(0, false);
    // A position added and deleted again was never stored: dropped, and the
    // rows after it are still written.
    DeliveryPosition extra = note.positions[1];
    // The new position gets number 4 and index 3. Deleting it only flags it and it stays in the
    // list until the save, so the next one gets number 5 and index 4.
    const int added = note.AddPosition(extra);
    note.DeletePosition(added, false);
    EXPECT_EQ(note.positions[added].flag, QStringLiteral("D"));
    DeliveryPosition later = note.positions[2];
    const int last = note.AddPosition(later);
    // Serials removed in the dialog are removed from the note.
    DeliveryPosition edited = note.positions[0];
    // The whole position is replaced by the edited copy, so serials left empty there must be
    // stored as NULL and not keep "S1, S2".
    edited.serials.clear();
    edited.qty = *Quantity::ParseDisplay(u"0,5");
    note.ChangePosition(0, edited);
    EXPECT_EQ(note.positions[0].flag, QStringLiteral("U"));
    EXPECT_EQ(note.positions[0].state, QStringLiteral("OP"));
    note.DeletePosition(1, false);
    Save(note);
    EXPECT_EQ(Row(QStringLiteral("SELECT RECID FROM DDEL4 WHERE DOCID = ?"), {note.docid}), (QVariantList{kept}));
    QStringList rows;
    DB().ReadRows(QStringLiteral("SELECT POSID, POSST, MATSN FROM DDEL2 WHERE DOCID = ? ORDER BY POSID"), {note.docid},
                  [&rows](const QVariantList& r) {
                      rows << QStringLiteral("%1 %2 %3").arg(r[0].toString(), r[1].isNull() ? QStringLiteral("-") : r[1].toString(),
                                                              r[2].isNull() ? QStringLiteral("NULL") : r[2].toString());
                  });
    // Position 2 was deleted and 4 never stored, and the gaps stay: numbers are not moved up. Only
    // the edited position carries a state; 3 and the new 5 have none.
    EXPECT_EQ(rows, (QStringList{QStringLiteral("1 OP NULL"), QStringLiteral("3 - NULL"), QStringLiteral("5 - NULL")}));
    EXPECT_EQ(note.positions.size(), 3);
    EXPECT_EQ(note.positions.back().posid, 5);
    EXPECT_EQ(last, 4); // its index before the deleted rows left the model
    // The counter holds the highest number given, not the count of positions, so the next position
    // would be 6 although three are left.
    EXPECT_EQ(note.counter, 5);
    // Read back as the opening reads it.
    cDeliveryNote again;
    cDeliveryStore(DB()).Load(note.docid, again);
    // Loading brings the counter to 5 with only three rows stored, so it cannot come from their
    // number; that would give a new position the taken number 3 or 4.
    EXPECT_EQ(again.counter, 5);
    EXPECT_EQ(again.positions[0].qty, *Quantity::ParseDisplay(u"0,5"));
    EXPECT_EQ(again.roles.size(), 1);
}

TEST_P(DeliveryStore, AFailedSaveLeavesNothingAndTheNextNoteTakesTheSameNumber)
{
    cDeliveryStore store(DB());
    // The hook runs inside the save's unit after each position, counted from 1. With three
    // positions the fault strikes when two are written and one is still to come.
    store.afterPosition = [](int k) {
        if (k == 2)
            DataError::Throw(DataError::Refused, QStringLiteral("test"), QStringLiteral("guasto simulato"));
    };
    cDeliveryNote first = DeliveryNote(QDate(2026, 5, 12), 3);
    EXPECT_EQ(testdb::ErrorNumber([&] { store.Save(first); }), DataError::Refused);
    EXPECT_EQ(Count(QStringLiteral("DDEL1")) + Count(QStringLiteral("DDEL2")) + Count(QStringLiteral("DDEL3"))
                  + Count(QStringLiteral("DDEL4")),
              0);
    // The failed save must leave the note in memory as it was too: no key and its positions still
    // flagged for insertion. Only then does the next save insert it as new instead of updating a
    // note that does not exist.
    EXPECT_EQ(first.docid, 0);
    EXPECT_EQ(first.positions[0].flag, QStringLiteral("I"));
    Save(first);
    EXPECT_EQ(first.header.number, 1);

    // The update at the goods issue of a note from the order fails after its
    // number, its terms and its first position were written: none of it stays.
    DB().Exec(QStringLiteral("UPDATE DODV2 SET QTYDL = ORQTY"));
    cDeliveryNote fromOrder = DeliveryNote(QDate(2026, 5, 12), 3);
    fromOrder.header.rfTyp = QStringLiteral("O");
    fromOrder.header.rfDoc = 1;
    Save(fromOrder);
    const QString before = Snapshot();
    fromOrder.header.state = QStringLiteral("CN");
    fromOrder.header.text = QStringLiteral("consegnato");
    fromOrder.goodsIssue = modEnvironment::Today();
    fromOrder.terms.carrier = 6;
    // All three positions are changed so that the update has enough rows to write to reach the
    // hook's second call.
    for (int i = 0; i < 3; ++i) {
        DeliveryPosition p = fromOrder.positions[i];
        p.text = QStringLiteral("cambiato");
        fromOrder.ChangePosition(i, p);
    }
    EXPECT_EQ(testdb::ErrorNumber([&] { store.Save(fromOrder); }), DataError::Refused);
    EXPECT_EQ(Snapshot(), before);
    // The number was drawn inside the unit that was rolled back, so the note must not show it: a
    // note that believed itself numbered would not ask for one again.
    EXPECT_EQ(fromOrder.terms.number, 0);
    EXPECT_EQ(fromOrder.positions[0].flag, QStringLiteral("U"));
    // Saved again without the fault: the transport number the failed save would have had.
    Save(fromOrder);
    EXPECT_EQ(fromOrder.terms.number, 1);
    EXPECT_EQ(Value(QStringLiteral("SELECT DOCST FROM DODV1 WHERE DOCID = 1")).toString(), QStringLiteral("CN"));
}

TEST_P(DeliveryStore, AFailingNumberingOrARowChangedElsewhereStoresNothing)
{
    // The series is spent: the numbering fails, nothing is stored, never number 0.
    DB().Exec(QStringLiteral("INSERT INTO DDEL1 (DOCTP, DOCST, DOCYE, DOCNR) VALUES ('CON', 'OP', 2026, 2147483647)"));
    cDeliveryNote note = DeliveryNote(QDate(2026, 5, 12));
    EXPECT_EQ(testdb::ErrorNumber([&] { Save(note); }), DataError::Overflow);
    // The one header is the row inserted above.
    EXPECT_EQ(Count(QStringLiteral("DDEL1")), 1);
    EXPECT_EQ(Count(QStringLiteral("DDEL2")) + Count(QStringLiteral("DDEL3")) + Count(QStringLiteral("DDEL4")), 0);
    EXPECT_EQ(Count(QStringLiteral("DDEL1"), QStringLiteral("DOCNR = 0")), 0);
    // A note without a document date cannot be numbered.
    note.header.orderDate = QDate();
    EXPECT_EQ(testdb::ErrorNumber([&] { Save(note); }), DataError::InvalidArgument);

    // A position deleted elsewhere: the edit of it fails the whole save.
    cDeliveryNote stored = DeliveryNote(QDate(2025, 3, 1), 2);
    Save(stored);
    DB().Exec(QStringLiteral("DELETE FROM DDEL2 WHERE DOCID = ? AND POSID = 2"), {stored.docid});
    const QString before = Snapshot();
    stored.header.text = QStringLiteral("nuovo testo");
    // Handing back the position unchanged still flags it as edited, so the save has to update a
    // row that is gone.
    stored.ChangePosition(1, stored.positions[1]);
    try {
        Save(stored);
        ADD_FAILURE() << "saved";
    } catch (const TorvikError& e) {
        EXPECT_EQ(e.Description(), cDeliveryStore::ChangedElsewhere);
    }
    EXPECT_EQ(Snapshot(), before);
    // Too long a text is refused by the database on both engines.
    stored.positions[1].flag.clear();
    stored.header.customerOrder = QString(21, u'x');
    EXPECT_EQ(testdb::ErrorNumber([&] { Save(stored); }), DataError::ValueTooLong);
    EXPECT_EQ(Snapshot(), before);
}

// Eight workstations, each on its own connection in its own thread, save 25
// notes each in two years, then half of them again at their goods issue; one
// fails halfway through a save, another loses its connection inside one.
TEST_P(DeliveryStore, WorkstationsNumberingAtOnceNeverShareANumberNorLeaveAGap)
{
    constexpr int kClients = 8;
    constexpr int kEach = 25;
    const bool maria = !IsSQLite();
    // With SQLite the clients run one after another on this thread and never wait here, so a count
    // of 1 only gives the barrier a valid size.
    std::barrier start(maria ? kClients : 1);
    std::atomic<int> retries{0};
    std::atomic<int> failures{0};
    std::atomic<int> lost{0};
    std::mutex doneMutex;
    std::map<qint32, int> saved; // docid -> positions
    // Errors are caught inside the client because an exception that leaves a thread's function
    // ends the whole program; here it becomes a test failure naming the client.
    auto client = [&](int c) {
        try {
            std::unique_ptr<clsDB> db = Database().OpenAnother();
            db->SetAuditUser(QStringLiteral("ws%1").arg(c));
            // A connection cannot be relied on to kill itself in the middle of its save, so a
            // second one does it. The id has to be read on the connection that will be killed,
            // before the saves begin.
            std::unique_ptr<clsDB> killer;
            qint32 connection = 0;
            if (maria && c == 5) {
                killer = Database().OpenAnother();
                db->ReadRows(QStringLiteral("SELECT CONNECTION_ID()"), {},
                             [&connection](const QVariantList& r) { connection = r[0].toInt(); });
            }
            // Waits until every client is connected, so that they start numbering together and
            // really compete for the first numbers of each year.
            if (maria)
                start.arrive_and_wait();
            std::vector<cDeliveryNote> notes;
            for (int i = 0; i < kEach; ++i) {
                // Odd notes go to 2026 and even ones to 2025, so each client moves between both
                // series; the positions run 1, 2, 3, 1 and so on.
                cDeliveryNote note = DeliveryNote(i % 2 ? QDate(2026, 1, 2) : QDate(2025, 12, 31), 1 + i % 3);
                // Made anew for each note, because the connection under it may have been replaced
                // after the kill.
                cDeliveryStore store(*db);
                // Note 10 has 1 + 10 % 3 = 2 positions, so the fault falls between them. Note 12
                // has just one, so its connection goes when the position is written but the unit
                // is not yet committed.
                const bool fault = c == 2 && i == 10;
                const bool kill = killer && i == 12;
                store.afterPosition = [&](int k) {
                    if (k == 1 && fault)
                        DataError::Throw(DataError::Refused, QStringLiteral("test"), QStringLiteral("guasto simulato"));
                    if (k == 1 && kill)
                        killer->Exec(QStringLiteral("KILL %1").arg(connection));
                };
                try {
                    const DeliverySaved s = store.Save(note);
                    note.Accept(s);
                    retries += s.attempts - 1;
                } catch (const TorvikError&) {
                    // Only the two planned errors may pass; any other goes to the outer handler
                    // and fails the test.
                    if (!fault && !kill)
                        throw;
                    if (kill) {
                        ++lost;
                        // The killed connection is of no more use, and the client still has its
                        // remaining notes and all its goods issues to save.
                        db = Database().OpenAnother();
                    }
                    ++failures;
                    // A failed note is not kept, so it is neither issued later nor counted among
                    // the saved ones.
                    continue;
                }
                notes.push_back(std::move(note));
            }
            for (size_t i = 0; i < notes.size(); i += 2) {
                cDeliveryNote& note = notes[i];
                note.header.state = QStringLiteral("CN");
                note.goodsIssue = QDate(2026, 1, 2);
                // Every second note issued gets a transport date in 2025. The others leave it
                // empty and take the moment of the save, so two transport series are in use as
                // well.
                if (i % 4 == 0)
                    note.terms.dtdel = QDateTime(QDate(2025, 12, 31), QTime(0, 0));
                const DeliverySaved s = cDeliveryStore(*db).Save(note);
                note.Accept(s);
                retries += s.attempts - 1;
            }
            // The map is shared by all clients; the lock is taken once at the end, so it does not
            // put their saves in line.
            std::lock_guard<std::mutex> lock(doneMutex);
            for (const cDeliveryNote& n : notes)
                saved[n.docid] = int(n.positions.size());
        } catch (const std::exception& e) {
            ADD_FAILURE() << "client " << c << ": " << e.what();
        }
    };
    QElapsedTimer clock;
    clock.start();
    if (maria) {
        std::vector<std::thread> threads;
        for (int c = 0; c < kClients; ++c)
            threads.emplace_back(client, c);
        // The client works on locals of this test by reference, so all threads must have ended
        // before the results are read.
        for (auto& t : threads)
            t.join();
    } else {
        for (int c = 0; c < kClients; ++c)
            client(c);
    }
    std::printf("[ delivery race ] %s: %d clients x %d notes in %lld ms, %d retries\n", maria ? "MariaDB" : "SQLite",
                kClients, kEach, static_cast<long long>(clock.elapsed()), retries.load());
    // On MariaDB the simulated fault and the killed connection each cost one note; SQLite has no
    // kill and loses one.
    EXPECT_EQ(failures.load(), maria ? 2 : 1);
    EXPECT_EQ(lost.load(), maria ? 1 : 0);
    for (const char* table : {"DDEL1", "DDEL3"}) {
        std::map<int, std::set<int>> numbers;
        int rows = 0;
        DB().ReadRows(QStringLiteral("SELECT DOCYE, DOCNR FROM %1 WHERE DOCNR IS NOT NULL").arg(QLatin1String(table)), {},
                      [&](const QVariantList& r) {
                          // The set drops a repeated number while the row count does not, so a
                          // duplicate shows as fewer distinct numbers than rows.
                          numbers[r[0].toInt()].insert(r[1].toInt());
                          ++rows;
                      });
        SCOPED_TRACE(table);
        int distinct = 0;
        for (const auto& [year, nrs] : numbers) {
            SCOPED_TRACE(year);
            EXPECT_EQ(*nrs.begin(), 1);
            // Distinct numbers that start at 1 and end at their own count have no hole: 1, 2, 4
            // would be three numbers ending at 4.
            EXPECT_EQ(*nrs.rbegin(), int(nrs.size())); // no gap
            distinct += int(nrs.size());
        }
        EXPECT_EQ(distinct, rows); // no duplicate
        EXPECT_EQ(numbers.size(), 2u);
    }
    // Both tables must hold exactly the notes whose save was reported as done: 8 x 25 less the
    // failures, so 198 on MariaDB and 199 on SQLite. A header left by a failed save would exceed
    // it.
    EXPECT_EQ(Count(QStringLiteral("DDEL1")), static_cast<long long>(saved.size()));
    EXPECT_EQ(Count(QStringLiteral("DDEL3")), static_cast<long long>(saved.size()));
    for (const auto& [docid, positions] : saved) {
        ASSERT_EQ(Count(QStringLiteral("DDEL2"), QStringLiteral("DOCID = ?"), {docid}), positions) << docid;
        ASSERT_EQ(Count(QStringLiteral("DDEL4"), QStringLiteral("DOCID = ?"), {docid}), 1) << docid;
    }
    // The checks above look only at notes known as saved; this one finds positions that a failed
    // save left without a header.
    EXPECT_EQ(Count(QStringLiteral("DDEL2 p"), QStringLiteral("NOT EXISTS (SELECT 1 FROM DDEL1 h WHERE h.DOCID = p.DOCID)")), 0);
}

TORVIK_ON_BOTH_BACKENDS(DeliveryStore);

} // namespace
