/*
 * Checks how cPurchasePrintFlags keeps the print flags of a purchase document in DODA5, with a
 * single row for a document. The first test writes and reads through one connection, where a flag
 * can be true, false or not set. The second lets two threads with connections of their own write
 * the same documents at the same moment. Both compare what Read returns with whole sets of flags,
 * not with single values.
 */
#include "TestDatabase.h"

#include "cPurchasePrintFlags.h"
#include "clsDB.h"

#include <atomic>
#include <barrier>
#include <thread>

namespace {

using Flags = cPurchasePrintFlags::Flags;

class PrintFlags : public testdb::BothBackends
{
protected:
    void SetUp() override
    {
        BothBackends::SetUp();
        ASSERT_TRUE(Database().ApplyShippedSchema().ok);
    }
    int Rows(int doc)
    {
        return DB().GetFieldVal(QStringLiteral("DODA5"), QStringLiteral("COUNT(*)"), QStringLiteral("DOCID = ?"),
                                QString(), {doc})
            .toInt();
    }
    static Flags Pattern(int seed)
    {
        Flags f;
        // Seed 0 begins not set, false, true, not set; seed 1 begins false, true, not set, true.
        // The two differ in all 12 places, so a row mixed from both writers would match neither.
        for (int i = 0; i < 12; ++i)
            f[size_t(i)] = ((i + seed) % 3 == 0) ? QVariant() : QVariant((i + seed) % 2 == 0);
        return f;
    }
};

TEST_P(PrintFlags, FirstWriteAddsTheRowLaterWritesUpdateIt)
{
    cPurchasePrintFlags store(DB());
    EXPECT_FALSE(store.Read(7).has_value());
    Flags flags; // all "not set"
    flags[0] = true;
    flags[1] = false;
    store.Write(7, flags);
    ASSERT_EQ(Rows(7), 1);
    EXPECT_EQ(*store.Read(7), flags);
    // A Null stays "not set"; stored as SMALLINT 1 and 0.
    EXPECT_TRUE(DB().GetFieldVal(QStringLiteral("DODA5"), QStringLiteral("FLAG03"), QStringLiteral("DOCID = 7")).isNull());
    EXPECT_EQ(DB().GetFieldVal(QStringLiteral("DODA5"), QStringLiteral("FLAG01"), QStringLiteral("DOCID = 7")).toInt(), 1);

    flags[1] = true;
    flags[11] = false;
    store.Write(7, flags);
    EXPECT_EQ(Rows(7), 1);
    EXPECT_EQ(*store.Read(7), flags);
}

// Two workstations print the same order for the first time at once: one
// row, no error, and one writer's flags whole.
TEST_P(PrintFlags, TwoWorkstationsPrintingAtOnceLeaveOneRow)
{
    constexpr int kDocs = 8;
    std::barrier start(2);
    std::atomic<int> failures{0};
    auto station = [&](int which) {
        try {
            const std::unique_ptr<clsDB> db = Database().OpenAnother();
            cPurchasePrintFlags store(*db);
            for (int doc = 1; doc <= kDocs; ++doc) {
                // Both threads wait here before they go on to a document, so that their first
                // writes of it meet.
                start.arrive_and_wait();
                store.Write(doc, Pattern(which));
            }
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
            ++failures;
        }
    };
    std::thread a(station, 0), b(station, 1);
    a.join();
    b.join();
    ASSERT_EQ(failures.load(), 0);
    cPurchasePrintFlags store(DB());
    for (int doc = 1; doc <= kDocs; ++doc) {
        SCOPED_TRACE(doc);
        EXPECT_EQ(Rows(doc), 1);
        const Flags stored = *store.Read(doc);
        EXPECT_TRUE(stored == Pattern(0) || stored == Pattern(1));
    }
}

TORVIK_ON_BOTH_BACKENDS(PrintFlags);

} // namespace
