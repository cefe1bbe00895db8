/*
 * Checks how cCycleStore saves, reads and deletes a cycle, which is one header row in MCIC1 with
 * its phase rows in MCIC2. Most tests store a cycle with Cycle(), take an Image() of it as the
 * state a window would have read, then pass Save the header, that image and a list of Row()
 * changes. A null image means a new cycle. The tables are then read back as "number:text" strings.
 * AfterStatement serves to trace the SQL and to break a write halfway, and Race sets two writers
 * against each other and gives back their error numbers, 0 for success.
 */
#include "CycleFixture.h"

#include "DataError.h"
#include "RecordsetLoader.h"
#include "TorvikError.h"

using namespace production_test;

namespace {

class CycleStore : public CycleTest
{
protected:
    QStringList Columns(const QString& source)
    {
        // The condition 1 = 0 returns no row, so the names come from the column callback alone and
        // the table may be empty. Upper case makes the comparison independent of how a backend
        // spells the names.
        QStringList names;
        DB().ReadForward(QStringLiteral("SELECT * FROM ") + source + QStringLiteral(" WHERE 1 = 0"), {},
                         [&](const std::vector<ReadColumn>& cols) {
                             for (const ReadColumn& c : cols)
                                 names << c.name.toUpper();
                         },
                         [](std::vector<QVariant>&) {});
        return names;
    }
    QString HeaderText(const QString& item)
    {
        return DB().GetFieldVal(QStringLiteral("MCIC1"), QStringLiteral("HTEXT"), QStringLiteral("MATID = ?"), {},
                                {item})
            .toString();
    }
};

TORVIK_ON_BOTH_BACKENDS(CycleStore);

TEST_P(CycleStore, TablesAndViewHaveTheDictionaryColumns)
{
    // The names are joined in their order, so a column that is missing, added or moved fails the
    // comparison.
    EXPECT_EQ(Columns("MCIC1").join(u','), "MATID,TDCIC,HTEXT,ETEXT");
    EXPECT_EQ(Columns("MCIC2").join(u','), "MATID,POSNR,TDCIC,OPERID,CDLID,TCIC1,TCIC2,TCIC3,TCIC4,UMTC1,UMTC2,UMTC3,"
                                           "UMTC4,PCIC1,PCIC2,PCIC3,PCIC4,MATSE,PTEXT,ETEXT,CTEXT,NFQTY");
    EXPECT_EQ(Columns("LHCICLAV").join(u','), "MATID,HTEXT,MTEXT,STATE,TYPMID,CATGID,STATX,TYPMTX,CATGTX");
}

TEST_P(CycleStore, ReadKeepsTheLoadedNumbersAndTheDecimals)
{
    Cycle("A1", {10, 20});
    cCycleStore store(DB());
    ASSERT_TRUE(store.ReadHeader("A1"));
    EXPECT_EQ(store.ReadHeader("A1")->hText, "Ciclo A1");
    EXPECT_FALSE(store.ReadHeader("NONE"));
    const auto phases = store.ReadPhases("A1");
    ASSERT_EQ(phases.size(), 2u);
    // loadedNr is the number the row was read under. It equals posNr until a phase is renumbered,
    // and an empty state marks a row without changes.
    for (const auto& p : phases) {
        EXPECT_EQ(p.loadedNr, p.posNr);
        EXPECT_EQ(p.state, "");
        // Fatal, because the next lines dereference the optional. Slot 0 was never filled and must
        // read as no value, not as 0.
        ASSERT_TRUE(p.tcic[2]);
        EXPECT_EQ(p.tcic[2]->ToPlainDisplay(), "1,5");
        EXPECT_EQ(p.pcic[2]->ToPlainDisplay(), "2,5");
        EXPECT_FALSE(p.tcic[0]);
    }
}

TEST_P(CycleStore, RenumberingReplacesTheOldKey)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<int, int>> moves; // loaded -> new
        QStringList expected;
    };
    // Row() texts follow the new number, so 10 moved to 15 ends as "15:N15". In the swap each
    // target number is still stored when the save begins, and in the last case 10 takes the number
    // that 20 has just left. Writing or deleting in a careless order would lose a phase in either
    // case.
    const std::vector<Case> cases{
        {"10 to 15", {{10, 15}}, {"15:N15", "20:F20"}},
        {"swap", {{10, 20}, {20, 10}}, {"10:N10", "20:N20"}},
        {"20 to 30, then 10 to 20", {{20, 30}, {10, 20}}, {"20:N20", "30:N30"}},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own item, R1 to R3, so the phases of one case cannot show up in the
        // next.
        const QString item = QStringLiteral("R%1").arg(++i);
        Cycle(item, {10, 20});
        std::vector<cCycleStore::Phase> rows;
        for (const auto& [from, to] : c.moves)
            rows.push_back(Row("U", from, to));
        const cCycleStore::Loaded read = Image(item);
        cCycleStore(DB()).Save(CycleHead(item), &read, rows);
        EXPECT_EQ(Phases(item), c.expected);
    }
}

TEST_P(CycleStore, PassesRunInOrderAndSkipWhatNeedsNoWrite)
{
    Cycle("A1", {10, 20, 30});
    cCycleStore store(DB());
    QStringList trace;
    // Keeps the first three words of each statement, enough to tell the table and the kind of
    // write.
    store.AfterStatement = [&](const QString& sql) { trace << sql.section(u' ', 0, 2); };
    const cCycleStore::Loaded read = Image("A1");
    // The rows are handed over as I, D, U but run as U, D, I. The row with an empty state is not
    // written, so 30 keeps "F30" instead of "Ignorata", and the "D" with loaded number 0 sends no
    // statement.
    store.Save(CycleHead("A1", "Nuova"), &read,
               {Row("I", 0, 40), Row("D", 20, 20), Row("U", 10, 10, "Cambiata"), Row("", 30, 30, "Ignorata"),
                Row("D", 0, 50), Row("D", 99, 99)});
    // "U" (its number kept), "D" (loaded numbers only: 20 and one never stored), "I", the header.
    EXPECT_EQ(trace, QStringList({"INSERT INTO MCIC2", "DELETE FROM MCIC2", "DELETE FROM MCIC2", "INSERT INTO MCIC2",
                                  "UPDATE MCIC1 SET"}));
    EXPECT_EQ(Phases("A1"), QStringList({"10:Cambiata", "30:F30", "40:N40"}));
    EXPECT_EQ(HeaderText("A1"), "Nuova");
}

TEST_P(CycleStore, AFailedSaveLeavesBothTablesAsBefore)
{
    Cycle("A1", {10, 20});
    const QStringList before = Phases("A1");
    const cCycleStore::Loaded read = Image("A1");
    {
        SCOPED_TRACE("text over 80 characters");
        // The row that is too long follows a valid renumbering of 10 to 15, so a partial save
        // would show up as a phase 15. Only the presence of an error is asked for, not its number.
        long n = testdb::ErrorNumber([&] {
            cCycleStore(DB()).Save(CycleHead("A1", "Cambiata"), &read,
                                   {Row("U", 10, 15), Row("I", 0, 30, QString(81, u'x'))});
        });
        EXPECT_NE(n, 0);
    }
    {
        SCOPED_TRACE("fault after the first phase");
        cCycleStore store(DB());
        int statements = 0;
        // The hook runs after a statement, so three have already been executed when it throws and
        // there is real work to undo.
        store.AfterStatement = [&](const QString&) {
            if (++statements == 3)
                throw TorvikError(9999, "test", "guasto");
        };
        EXPECT_EQ(testdb::ErrorNumber([&] {
                      store.Save(CycleHead("A1", "Cambiata"), &read, {Row("U", 10, 15), Row("U", 20, 25)});
                  }),
                  9999);
    }
    EXPECT_EQ(Phases("A1"), before);
    EXPECT_EQ(HeaderText("A1"), "Ciclo A1");
}

TEST_P(CycleStore, HeaderRefusalsWriteNothing)
{
    Cycle("A1", {10});
    // The null image asks for a new cycle, and A1 already has a header. Phase 20 must not be added
    // to the existing cycle.
    EXPECT_EQ(testdb::ErrorNumber([&] {
                  cCycleStore(DB()).Save(CycleHead("A1", "Doppio"), nullptr, {Row("I", 0, 20)});
              }),
              cCycleStore::HeaderExists);
    // A non-null image asks for an edit even when it was taken of a cycle that does not exist, so
    // the missing header is an error and is not created.
    EXPECT_EQ(testdb::ErrorNumber([&] {
                  const cCycleStore::Loaded gone = Image("GONE");
                  cCycleStore(DB()).Save(CycleHead("GONE"), &gone, {Row("U", 10, 10)});
              }),
              cCycleStore::HeaderMissing);
    EXPECT_EQ(Phases("A1"), QStringList({"10:F10"}));
    EXPECT_EQ(Count("MCIC2", "MATID = 'GONE'"), 0);
    EXPECT_EQ(Count("MCIC1"), 1);
}

// A phase another workstation deleted after the window read it is not stored again.
TEST_P(CycleStore, AChangedPhaseDeletedMeanwhileIsRefused)
{
    Cycle("A1", {10, 20});
    const cCycleStore::Loaded read = Image("A1");
    // The header stays, so the refusal has to come from the phase itself and not from the header
    // check.
    DB().Exec("DELETE FROM MCIC2 WHERE MATID = 'A1' AND POSNR = 20");
    EXPECT_EQ(testdb::ErrorNumber([&] { cCycleStore(DB()).Save(read.header, &read, {Row("U", 20, 20, "Ancora")}); }),
              DataError::ChangedElsewhere);
    EXPECT_EQ(Phases("A1"), QStringList({"10:F10"}));
}

TEST_P(CycleStore, DeleteRemovesHeaderAndPhasesInOneUnit)
{
    Cycle("A1", {10, 20});
    Cycle("B1", {10});
    cCycleStore store(DB());
    // Fails the first delete right after its first statement. Header and phases must both still be
    // there.
    store.AfterStatement = [](const QString&) { throw TorvikError(9999, "test", "guasto"); };
    EXPECT_EQ(testdb::ErrorNumber([&] { store.Delete("A1"); }), 9999);
    EXPECT_EQ(Count("MCIC1", "MATID = 'A1'"), 1);
    EXPECT_EQ(Phases("A1").size(), 2);
    // The hook stays on the store until it is cleared, and the second Delete would throw as well.
    store.AfterStatement = nullptr;
    store.Delete("A1");
    EXPECT_EQ(Count("MCIC1", "MATID = 'A1'"), 0);
    EXPECT_TRUE(Phases("A1").isEmpty());
    // B1 has a phase 10 too, which shows that the delete is limited to the item.
    EXPECT_EQ(Phases("B1"), QStringList({"10:F10"}));
}

TEST_P(CycleStore, TwoWorkstationsCreatingOneCycle)
{
    auto create = [](int nr) {
        // Captures the number by value, because the returned function runs after create has ended.
        return [nr](clsDB& db) {
            cCycleStore(db).Save(CycleHead("N1"), nullptr, {Row("I", 0, nr), Row("I", 0, nr + 1)});
        };
    };
    const auto [a, b] = Race(create(10), create(20));
    // Either writer may win, so the pair is checked by its smallest and largest number: one
    // success and one HeaderExists.
    EXPECT_EQ(std::min(a, b), 0);
    EXPECT_EQ(std::max(a, b), cCycleStore::HeaderExists);
    EXPECT_EQ(Count("MCIC1", "MATID = 'N1'"), 1);
    // Only the winner's phases.
    EXPECT_EQ(Phases("N1"), a == 0 ? QStringList({"10:N10", "11:N11"}) : QStringList({"20:N20", "21:N21"}));
}

TEST_P(CycleStore, TwoEditsOfDifferentPhasesKeepBoth)
{
    Cycle("A1", {10, 20, 30});
    const cCycleStore::Loaded read = Image("A1");
    auto edit = [&read](int nr, const char* text) {
        // Number and text are copied, while the image is shared by reference and must outlive the
        // race. Both edits start from the same image, yet each lists only its own phase, so
        // neither writes the other's old text back.
        return [=, &read](clsDB& db) { cCycleStore(db).Save(read.header, &read, {Row("U", nr, nr, text)}); };
    };
    const auto [a, b] = Race(edit(10, "Prima"), edit(30, "Seconda"));
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(Phases("A1"), QStringList({"10:Prima", "20:F20", "30:Seconda"}));
}

TEST_P(CycleStore, ACycleDeletedWhileAnotherEditsIt)
{
    Cycle("A1", {10, 20});
    const cCycleStore::Loaded read = Image("A1");
    const auto [a, b] = Race([](clsDB& db) { cCycleStore(db).Delete("A1"); },
                             [&read](clsDB& db) {
                                 cCycleStore(db).Save(read.header, &read, {Row("U", 10, 10, "Modificata")});
                             });
    EXPECT_EQ(a, 0);
    // The edit either came first (and the delete removed it) or was refused: nothing comes back.
    EXPECT_TRUE(b == 0 || b == cCycleStore::HeaderMissing) << b;
    EXPECT_EQ(Count("MCIC1", "MATID = 'A1'"), 0);
    EXPECT_TRUE(Phases("A1").isEmpty());
}

} // namespace
