// The hand-over of a posted sales invoice: sales reaches the accounting
// document only through the hooks the accounting area fills when it attaches.
#include "AccountingFixture.h"

#include "DataError.h"
#include "RetryingUnit.h"
#include "TorvikError.h"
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
    // The hand-over as the invoice's posting command makes it: the invoice
    // claimed ("OP" to "CL") first in the same unit.
    void Write(qint32 id, const std::shared_ptr<void>& plan, bool claim = true)
    {
        RetryingUnit::Run(DB(), [&] {
            if (claim)
                DB().Exec(QStringLiteral("UPDATE DFAT1 SET DOCST = 'CL' WHERE DOCID = ? AND DOCST = 'OP'"), {id});
            full->SD()->hooks().WriteInvoicePosting(QStringLiteral("C"), id, plan);
        });
    }
    // A refusal of the hook: the posting's kind, which the invoice shows as a message.
    QString Refusal(qint32 id, const std::shared_ptr<void>& plan, bool claim = true)
    {
        try {
            Write(id, plan, claim);
        } catch (const TorvikError& e) {
            EXPECT_EQ(e.Number(), DataError::Refused);
            EXPECT_EQ(e.Source(), cSalesDelivery::Hooks::PostingRefused);
            return e.Description();
        }
        return QStringLiteral("not refused");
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
    const std::shared_ptr<void> plan = h.PrepareInvoicePosting(QStringLiteral("C"), id, nullptr);
    ASSERT_TRUE(plan);
    ASSERT_EQ(grid.shown.size(), 1);
    EXPECT_EQ(Count("DFIN1"), 0) << "prepared, nothing written";
    // Unclaimed by its caller the invoice is not taken.
    EXPECT_EQ(Refusal(id, plan, false), modFIPosting::AlreadyPosted);
    EXPECT_EQ(Count("DFIN1"), 0);
    Write(id, plan);
    ASSERT_EQ(Count("DFIN1", "RFDOC = ?", {id}), 1);
    EXPECT_EQ(Money("DFIN1", "IMPTT", "RFDOC = ?", {id}), C("177"));
    EXPECT_EQ(Val("DFIN1", "FIDOC", "RFDOC = ?", {id}).toString(), "C");
    EXPECT_TRUE(DocumentsNotAddingUp().isEmpty());
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << boxes.Prompts().join(u'|').toStdString();

    // The plan belongs to its invoice; written twice it is refused, nothing doubled.
    const qint32 other = AddInvoice(DB(), "C", "FAT", QDate(2024, 5, 3), 17, 2024, {{"22", "100", "22"}});
    EXPECT_EQ(Refusal(other, plan), modFIPosting::ChangedMeanwhile);
    EXPECT_EQ(Refusal(id, plan, false), modFIPosting::AlreadyPosted);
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
        EXPECT_FALSE(h.PrepareInvoicePosting(QStringLiteral("C"), id, nullptr));
    }
    EXPECT_FALSE(h.PrepareInvoicePosting(QStringLiteral("C"), id + 100, nullptr)) << "no such invoice: refused";
    EXPECT_EQ(boxes.Prompts().size(), 1);
    // A null plan never writes.
    EXPECT_EQ(Refusal(id, nullptr), modFIPosting::ChangedMeanwhile);
    EXPECT_EQ(Count("DFIN1"), 0);

    const qint32 zero = AddInvoice(DB(), "C", "FAT", QDate(2024, 5, 3), 16, 2024, {{"22", "0", "0"}});
    const std::shared_ptr<void> empty = h.PrepareInvoicePosting(QStringLiteral("C"), zero, nullptr);
    ASSERT_TRUE(empty);
    Write(zero, empty);
    EXPECT_EQ(Count("DFIN1"), 0);
}

} // namespace
