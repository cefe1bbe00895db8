#include "ProductionFixture.h"

#include "DataError.h"
#include "RetryingUnit.h"
#include "TorvikError.h"
#include "cBillStore.h"
#include "cMaterials.h"
#include "modDDIC.h"

using namespace production_test;

namespace {

class BillSave : public ProductionTest
{
protected:
    static cBillStore::Header Head(const QString& item, const char* qty = "1")
    {
        return {item, QStringLiteral("DB"), Q(qty), QStringLiteral("PZ"), QStringLiteral("Testo"), QString()};
    }
    static cBillStore::Line Line(const char* state, const QString& component, const char* qty = "1")
    {
        cBillStore::Line l;
        l.state = QString::fromLatin1(state);
        l.matSe = component;
        l.maQty = Q(qty);
        l.umQty = QStringLiteral("PZ");
        return l;
    }
    // The stored bill as its window reads it.
    cBillStore::Loaded Read(const QString& item) { return ReadBill(DB(), item); }
};

TORVIK_ON_BOTH_BACKENDS(BillSave);

TEST_P(BillSave, FlaggedRowsAreWrittenInOneTransaction)
{
    Bill("P", {"KEEP", "CHANGE", "DROP"});
    cBillStore store(DB());
    const cBillStore::Loaded read = Read("P");
    // A row added and deleted again before the save is no statement.
    std::vector<cBillStore::Line> lines{Line("", "KEEP"), Line("U", "CHANGE", "2.5"), Line("D", "DROP"),
                                        Line("D", "NEVER"), Line("I", "NEW", "0.1")};
    store.Save(Head("P", "3"), &read, lines);
    EXPECT_EQ(Rows("SELECT MATSE, MAQTY FROM MDISB2 WHERE MATID = 'P' ORDER BY MATSE").size(), 3);
    EXPECT_EQ(DB().GetFieldVal("MDISB2", "MAQTY", "MATSE = 'CHANGE'").value<Quantity>(), Q("2.5"));
    EXPECT_EQ(DB().GetFieldVal("MDISB2", "MAQTY", "MATSE = 'NEW'").value<Quantity>(), Q("0.1"));
    EXPECT_EQ(DB().GetFieldVal("MDISB1", "DBQTY", "MATID = 'P'").value<Quantity>(), Q("3"));

    // A failure after the header, or a text over its width, leaves both tables as they were.
    const QStringList before = Rows("SELECT MATID, TDBID, MATSE, MAQTY FROM MDISB2 ORDER BY MATID, MATSE");
    store.AfterHeader = [] { throw TorvikError(999, "test", "guasto"); };
    EXPECT_EQ(testdb::ErrorNumber([&] { store.Save(Head("NEWP"), nullptr, {Line("I", "A")}); }), 999);
    EXPECT_FALSE(store.FailedInHeader());
    store.AfterHeader = nullptr;
    cBillStore::Line wide = Line("I", "WIDE");
    wide.pText = QString(81, u'x');
    EXPECT_EQ(testdb::ErrorNumber([&] { store.Save(Head("NEWP"), nullptr, {Line("I", "A"), wide}); }),
              DataError::ValueTooLong);
    EXPECT_EQ(Count("MDISB1", "MATID = 'NEWP'"), 0);
    EXPECT_EQ(Rows("SELECT MATID, TDBID, MATSE, MAQTY FROM MDISB2 ORDER BY MATID, MATSE"), before);

    // A code with an apostrophe is bound like any other.
    store.Save(Head("O'NEIL"), nullptr, {Line("I", "D'ALBA")});
    EXPECT_EQ(Count("MDISB2", "MATID = ? AND MATSE = ?", {"O'NEIL", "D'ALBA"}), 1);
}

TEST_P(BillSave, ACycleIsRefusedAtTheSaveWithItsPath)
{
    Bill("B", {"C"});
    Bill("C", {"A"});
    cBillStore store(DB());
    try {
        store.Save(Head("A"), nullptr, {Line("I", "B")});
        FAIL();
    } catch (const TorvikError& e) {
        EXPECT_EQ(e.Number(), cBillService::CycleRefused);
        EXPECT_EQ(e.Description(), "Attenzione: distinta ciclica (A > B > C > A): un materiale non può contenere "
                                   "se stesso, né direttamente né tramite i suoi componenti.");
    }
    EXPECT_EQ(Count("MDISB1", "MATID = 'A'"), 0);
    EXPECT_EQ(Count("MDISB2", "MATID = 'A'"), 0);
    // The add-time check finds the same path, and the parent itself.
    EXPECT_EQ(cBillService::CyclePath(DB(), "A", "B", "DB"), (QStringList{"A", "B", "C", "A"}));
    EXPECT_EQ(cBillService::CyclePath(DB(), "A", "A", "DB"), (QStringList{"A", "A"}));
    EXPECT_TRUE(cBillService::CyclePath(DB(), "A", "B", "DL").isEmpty());
    // A damaged stored cycle below does not make the walk run on.
    DB().Exec("INSERT INTO MDISB2 (MATID, TDBID, MATSE, MAQTY) VALUES ('C', 'DB', 'B', 1)");
    EXPECT_TRUE(cBillService::CyclePath(DB(), "Z", "B", "DB").isEmpty());
}

TEST_P(BillSave, TwoWorkstationsCreatingOneBill)
{
    auto save = [](const char* component) {
        return [component](clsDB& db) { cBillStore(db).Save(Head("P"), nullptr, {Line("I", component)}); };
    };
    const auto [a, b] = Race(save("A"), save("B"));
    EXPECT_EQ(std::min(a, b), 0);
    EXPECT_EQ(std::max(a, b), DataError::DuplicateKey);
    EXPECT_EQ(Count("MDISB1", "MATID = 'P'"), 1);
    // Only the winner's position: nothing half-written.
    EXPECT_EQ(Count("MDISB2", "MATID = 'P'"), 1);
    EXPECT_EQ(Count("MDISB2", "MATID = 'P' AND MATSE = ?", {a == 0 ? "A" : "B"}), 1);
}

TEST_P(BillSave, TwoWorkstationsClosingACycleFromBothEnds)
{
    Header("A");
    Header("B");
    const cBillStore::Loaded a0 = Read("A"), b0 = Read("B");
    auto add = [](const char* parent, const cBillStore::Loaded& read, const char* component) {
        return [=, &read](clsDB& db) { cBillStore(db).Save(Head(parent), &read, {Line("I", component)}); };
    };
    const RetryingUnit::Retries before = RetryingUnit::RetriesSoFar();
    const auto [a, b] = Race(add("A", a0, "B"), add("B", b0, "A"));
    EXPECT_EQ(std::min(a, b), 0);
    EXPECT_EQ(std::max(a, b), cBillService::CycleRefused);
    EXPECT_EQ(Count("MDISB2", "(MATID = 'A' AND MATSE = 'B') OR (MATID = 'B' AND MATSE = 'A')"), 1);
    // Both queue on the cycle guard before either bill's rows: they never
    // meet in the walk, so the server never refuses one of them.
    EXPECT_EQ(RetryingUnit::RetriesSoFar().deadlocks - before.deadlocks, 0);
}

// A bulk pair and a window's save closing a cycle from both ends: the pair
// takes the same guard first, so neither is refused by the server.
TEST_P(BillSave, ABulkPairAndASaveClosingACycleFromBothEnds)
{
    Header("A");
    const cBillStore::Loaded a0 = Read("A");
    const RetryingUnit::Retries before = RetryingUnit::RetriesSoFar();
    const auto [a, b] = Race([&](clsDB& db) { cBillStore(db).Save(Head("A"), &a0, {Line("I", "B")}); },
                             [](clsDB& db) {
                                 EXPECT_TRUE(cMaterials::CreateBill(db, {"B", "Padre", "PZ"}, {"A", "Figlio", "PZ"},
                                                                    &cBillService::CheckPair,
                                                                    &cBillService::LockCycles));
                             });
    EXPECT_EQ(std::min(a, b), 0);
    EXPECT_EQ(std::max(a, b), cBillService::CycleRefused);
    EXPECT_EQ(Count("MDISB2", "(MATID = 'A' AND MATSE = 'B') OR (MATID = 'B' AND MATSE = 'A')"), 1);
    EXPECT_EQ(Count("MDISB1", "MATID = 'B'"), b == 0 ? 1 : 0);
    EXPECT_EQ(RetryingUnit::RetriesSoFar().deadlocks - before.deadlocks, 0);
}

TEST_P(BillSave, TwoEditsOfOneBillKeepBothChanges)
{
    Bill("P", {"X", "Y"});
    const cBillStore::Loaded read = Read("P");
    auto edit = [&read](const char* component, const char* qty) {
        return [=, &read](clsDB& db) { cBillStore(db).Save(read.header, &read, {Line("U", component, qty)}); };
    };
    const auto [a, b] = Race(edit("X", "2"), edit("Y", "3"));
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(Rows("SELECT MATSE, MAQTY FROM MDISB2 WHERE MATID = 'P' ORDER BY MATSE").size(), 2);
    EXPECT_EQ(DB().GetFieldVal("MDISB2", "MAQTY", "MATSE = 'X'").value<Quantity>(), Q("2"));
    EXPECT_EQ(DB().GetFieldVal("MDISB2", "MAQTY", "MATSE = 'Y'").value<Quantity>(), Q("3"));
}

// The stamps: raised once by every write, the store's or another writer's
// statement, and known to the window after the store's save without a read.
TEST_P(BillSave, EveryWriteRaisesTheStampsOnce)
{
    Bill("P", {"A", "B", "C"});
    const cBillStore::Loaded stored = Read("P");
    EXPECT_EQ(stored.stamp, 0);
    EXPECT_EQ(stored.stamps, (QHash<QString, qint64>{{"A", 0}, {"B", 0}, {"C", 0}}));
    DB().Exec("UPDATE MDISB2 SET PTEXT = 'altro' WHERE MATID = 'P' AND MATSE = 'A'");
    DB().Exec("UPDATE MDISB1 SET HTEXT = 'altro' WHERE MATID = 'P'");
    cBillStore::Loaded image = Read("P");
    EXPECT_EQ(image.stamp, 1);
    EXPECT_EQ(image.stamps, (QHash<QString, qint64>{{"A", 1}, {"B", 0}, {"C", 0}}));

    // Saved over the stamps twice, each with every row as the window gives
    // them: the image kept after each is the stored one.
    cBillStore store(DB());
    struct Step
    {
        cBillStore::Header header;
        std::vector<cBillStore::Line> lines;
    };
    cBillStore::Header changed = image.header;
    changed.dbQty = Q("2");
    for (const Step& step : {Step{image.header, {Line("", "C"), Line("U", "A", "2"), Line("D", "B"), Line("I", "N")}},
                             Step{changed, {Line("", "A", "2"), Line("U", "N", "3"), Line("D", "C"), Line("I", "C", "4")}}}) {
        store.Save(step.header, &image, step.lines);
        store.Keep(image, step.header, step.lines);
        const cBillStore::Loaded now = Read("P");
        EXPECT_EQ(image.stamp, now.stamp);
        EXPECT_EQ(image.stamps, now.stamps);
        ASSERT_EQ(image.rows.size(), now.rows.size());
    }
    EXPECT_EQ(image.stamp, 3);
    EXPECT_EQ(image.stamps, (QHash<QString, qint64>{{"A", 2}, {"N", 1}, {"C", 0}}));
    EXPECT_EQ(DB().GetFieldVal("MDISB1", "DBQTY", "MATID = 'P'").value<Quantity>(), Q("2"));

    // A save that finds another save's stamp compares instead: its stamps are then not known.
    cBillStore::Loaded stale = Read("P");
    stale.stamp = 1;
    const std::vector<cBillStore::Line> five{Line("U", "A", "5"), Line("", "N", "3"), Line("", "C", "4")};
    store.Save(stale.header, &stale, five);
    store.Keep(stale, stale.header, five);
    EXPECT_EQ(stale.stamp, -1);
    EXPECT_EQ(Read("P").stamp, 4);
    EXPECT_EQ(DB().GetFieldVal("MDISB2", "MAQTY", "MATID = 'P' AND MATSE = 'A'").value<Quantity>(), Q("5"));
}

// Over the stamps a component another writer's statement stored meanwhile
// refuses the save at once: it is no duplicate number to take again.
TEST_P(BillSave, AComponentAnotherWriterAddedRefusesWithoutRetrying)
{
    Bill("P", {"A"});
    const cBillStore::Loaded read = Read("P");
    Position("P", "N", "1");
    const RetryingUnit::Retries before = RetryingUnit::RetriesSoFar();
    EXPECT_EQ(testdb::ErrorNumber([&] { cBillStore(DB()).Save(read.header, &read, {Line("I", "N", "2")}); }),
              DataError::ChangedElsewhere);
    EXPECT_EQ(RetryingUnit::RetriesSoFar().duplicates, before.duplicates);
    EXPECT_EQ(DB().GetFieldVal("MDISB2", "MAQTY", "MATID = 'P' AND MATSE = 'N'").value<Quantity>(), Q("1"));
    EXPECT_EQ(Read("P").stamp, 0);
}

// A company database of the step before the stamps: updated, its stored
// bills carry stamp 0, saves go over them and other writers raise them.
TEST_P(BillSave, ABillStoredBeforeTheStampsIsSavedOverThem)
{
    testdb::TestDatabase company(GetParam());
    clsDB& db = company.DB();
    const modDDIC::SchemaFile shipped = modDDIC::LoadSchema(QStringLiteral(TORVIK_TEST_SHARE_DIR "/dbschema.xml"));
    modDDIC::SchemaFile before;
    for (const modDDIC::Schema& schema : shipped.schemas)
        if (schema.ver <= modDDIC::SchemaVersion{37, 0})
            before.schemas.push_back(schema);
    ASSERT_TRUE(modDDIC::UpdateDB(db, before).ok);
    db.Exec("INSERT INTO MDISB1 (MATID, TDBID, DBQTY, UMQTY) VALUES ('P', 'DB', 1, 'PZ')");
    db.Exec("INSERT INTO MDISB2 (MATID, TDBID, MATSE, POSNR, MAQTY) VALUES ('P', 'DB', 'A', '010', 1)");
    db.Exec("INSERT INTO MDISB2 (MATID, TDBID, MATSE, POSNR, MAQTY) VALUES ('P', 'DB', 'B', '020', 1)");
    ASSERT_TRUE(modDDIC::UpdateDB(db, shipped).ok);

    cBillStore::Loaded image = ReadBill(db, "P");
    EXPECT_EQ(image.stamp, 0);
    EXPECT_EQ(image.stamps, (QHash<QString, qint64>{{"A", 0}, {"B", 0}}));
    cBillStore store(db);
    const std::vector<cBillStore::Line> lines{Line("U", "A", "2"), Line("", "B")};
    store.Save(image.header, &image, lines);
    store.Keep(image, image.header, lines);
    EXPECT_EQ(image.stamp, 1);
    // The triggers came with the step: a row written by a plain statement refuses the save over it.
    db.Exec("UPDATE MDISB2 SET MAQTY = 7 WHERE MATID = 'P' AND MATSE = 'A'");
    EXPECT_EQ(testdb::ErrorNumber([&] { store.Save(image.header, &image, {Line("U", "A", "3")}); }),
              DataError::ChangedElsewhere);
    EXPECT_EQ(db.GetFieldVal("MDISB2", "MAQTY", "MATID = 'P' AND MATSE = 'A'").value<Quantity>(), Q("7"));
    store.Save(image.header, &image, {Line("U", "B", "3")});
    EXPECT_EQ(db.GetFieldVal("MDISB2", "MAQTY", "MATID = 'P' AND MATSE = 'B'").value<Quantity>(), Q("3"));
}

} // namespace
