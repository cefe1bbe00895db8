// The hand-over of a posted sales invoice: sales reaches the accounting
// document only through the hooks the accounting area fills when it attaches.
#include "AccountingFixture.h"

#include "RetryingUnit.h"
#include "cFIPosting.h"
#include "cSalesDelivery.h"
#include "modSales.h"

using namespace acctest;

namespace {

class SalesHooks : public AccountingTest
{
protected:
    void SetUp() override
    {
        AccountingTest::SetUp();
        if (HasFatalFailure())
            return;
        // A second application with the areas in their program order.
        full = std::make_unique<cApplication>(QStringLiteral("Torvik"), cApplication::DefaultDBName);
        full->SetDB(&DB());
        modBase::Attach(*full);
        modDocs::Attach(*full);
        modSales::Attach(*full);
        modAccounting::Attach(*full);
        ASSERT_TRUE(full->SD());
    }
    void TearDown() override
    {
        full.reset();
        AccountingTest::TearDown();
    }
    qint32 Invoice()
    {
        return AddInvoice(DB(), "C", "FAT", QDate(2024, 5, 3), 15, 2024, {{"22", "100", "22"}, {"10", "50", "5"}});
    }
    std::unique_ptr<cApplication> full;
};

TORVIK_ON_BOTH_BACKENDS(SalesHooks);

TEST_P(SalesHooks, TheHooksPostAndRemoveTheInvoicesDocument)
{
    cSalesDelivery::Hooks& h = full->SD()->hooks();
    ASSERT_TRUE(h.PrepareInvoicePosting && h.WriteInvoicePosting && h.RemoveInvoicePosting);
    const qint32 id = Invoice();

    ConfirmGrid grid;
    const std::shared_ptr<void> plan = h.PrepareInvoicePosting(QStringLiteral("C"), id);
    ASSERT_TRUE(plan);
    ASSERT_EQ(grid.shown.size(), 1);
    EXPECT_EQ(Count("DFIN1"), 0) << "prepared, nothing written";
    RetryingUnit::Run(DB(), [&] { h.WriteInvoicePosting(QStringLiteral("C"), id, plan); });
    ASSERT_EQ(Count("DFIN1", "RFDOC = ?", {id}), 1);
    EXPECT_EQ(Money("DFIN1", "IMPTT", "RFDOC = ?", {id}), C("177"));
    EXPECT_EQ(Val("DFIN1", "FIDOC", "RFDOC = ?", {id}).toString(), "C");
    EXPECT_TRUE(DocumentsNotAddingUp().isEmpty());
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << boxes.Prompts().join(u'|').toStdString();

    // The plan belongs to its invoice; written twice it is refused, nothing doubled.
    EXPECT_THROW(RetryingUnit::Run(DB(), [&] { h.WriteInvoicePosting(QStringLiteral("C"), id + 1, plan); }),
                 cFIRefusal);
    EXPECT_THROW(RetryingUnit::Run(DB(), [&] { h.WriteInvoicePosting(QStringLiteral("C"), id, plan); }), TorvikError);
    EXPECT_EQ(Count("DFIN1"), 1);

    RetryingUnit::Run(DB(), [&] { h.RemoveInvoicePosting(id); });
    for (const char* t : {"DFIN1", "DFIN2", "DFIN3", "DFIN4"})
        EXPECT_EQ(Count(QLatin1String(t)), 0) << t;
}

TEST_P(SalesHooks, ACancelledGridGivesNoPlanAndAZeroTotalAnEmptyOne)
{
    cSalesDelivery::Hooks& h = full->SD()->hooks();
    const qint32 id = Invoice();
    {
        modModal::ScopedHandler<frmRating> cancel([](frmRating& f) { f.cmdCancel_Click(); });
        EXPECT_FALSE(h.PrepareInvoicePosting(QStringLiteral("C"), id));
    }
    EXPECT_FALSE(h.PrepareInvoicePosting(QStringLiteral("C"), id + 100)) << "no such invoice: refused";
    EXPECT_EQ(boxes.Prompts().size(), 1);
    // A null plan never writes.
    EXPECT_THROW(RetryingUnit::Run(DB(), [&] { h.WriteInvoicePosting(QStringLiteral("C"), id, nullptr); }),
                 cFIRefusal);

    const qint32 zero = AddInvoice(DB(), "C", "FAT", QDate(2024, 5, 3), 16, 2024, {{"22", "0", "0"}});
    const std::shared_ptr<void> empty = h.PrepareInvoicePosting(QStringLiteral("C"), zero);
    ASSERT_TRUE(empty);
    RetryingUnit::Run(DB(), [&] { h.WriteInvoicePosting(QStringLiteral("C"), zero, empty); });
    EXPECT_EQ(Count("DFIN1"), 0);
}

} // namespace
