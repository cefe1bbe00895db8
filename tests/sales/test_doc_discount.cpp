// The discount on a whole document, as a user gives it from the order and the
// invoice windows: the refusal without a total, a cancelled dialog, the
// negative position with the dialog's split, two discounts, and the order's
// stored rows after its save.
#include "FlowFixture.h"
#include "cDocInvoice.h"
#include "cDocOrder.h"
#include "cParamStore.h"
#include "modDBMain.h"
#include "cSalesDelivery.h"
#include "controls/cGrid.h"
#include "controls/cPickCombo.h"
#include "windows/frmDiscount.h"
#include "windows/frmFatDoc.h"
#include "windows/frmOdvDoc.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace sales_test;

namespace {

const QString NoTotal = QStringLiteral("Lo scondo si può applicare quando il documento ha un totale valorizzato.");

// The text must be an amount that Parse accepts, since the result is dereferenced without a check.
Currency C(const char* text) { return *Currency::Parse(QString::fromLatin1(text)); }

// Prepares an order whose discount can be worked out by hand. A discount is given gross: 100 at
// 22% is 100 / 1,22 = 81,97 net and 18,03 VAT, and 10 is 8,20 net and 1,80 VAT.
class DocDiscount : public FlowTest
{
protected:
    void SetUp() override
    {
        FlowTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be
        // looked for here before the database is used.
        if (HasFatalFailure())
            return;
        // The header gets the same totals as position 1, and the other positions are set to zero
        // so that the sum of the rows agrees with it. The VAT code goes in before the item that
        // names it.
        for (const char* sql : {
                 "INSERT INTO MCIVA (IVAID, IVAVL, STEXT, LTEXT) VALUES ('22', 22, 'IVA 22', 'IVA 22')",
                 "INSERT INTO MMAT1 (MATID, MTEXT, STATE, TYPMID, CATGID, TIPAP, UMBAS, IVASD) VALUES "
                 "('SCONTO', 'Sconto documento', 'NM', 'PRDF', 1, 'AQ', 'NUM', '22')",
                 // The order: 1.000,00 + 220,00 on its first position.
                 "UPDATE DODV2 SET NETPR = 200, NETVL = 1000, IVAVL = 220, TOTVL = 1220, IVAID = '22' "
                 "WHERE DOCID = 1 AND POSID = 1",
                 "UPDATE DODV2 SET NETPR = 0, NETVL = 0, IVAVL = 0, TOTVL = 0 WHERE DOCID = 1 AND POSID > 1",
                 "UPDATE DODV1 SET NETVL = 1000, IVAVL = 220, TOTVL = 1220 WHERE DOCID = 1",
             })
            DB().Exec(QString::fromUtf8(sql));
        cParamStore(DB()).SetFlag(QStringLiteral("ODV_DISC_MAT"), true);
        // The rights are listed one by one instead of all being granted, so the flows below run
        // with these three alone.
        session.all = false;
        session.rights = {QStringLiteral("TSAL1"), QStringLiteral("TSAL2"), QStringLiteral("TSAL3")};
    }

    // The dialog as the user fills it: the discount item, an amount, Calcola
    // and Aggiungi; an empty amount cancels. The boxes it was given are kept.
    struct User
    {
        // Showing number n takes entry n; an empty entry, or a showing past the end of the list,
        // cancels the dialog.
        QStringList amounts; // one per showing
        int shown = 0;
        QStringList given;
    };
    // The handler keeps a reference to `u`, so `u` must outlive it. The handler is in force for as
    // long as the caller holds the returned pointer, which is why each test keeps it in `dlg`.
    static std::unique_ptr<modModal::ScopedHandler<frmDiscount>> Dialog(User& u)
    {
        return std::make_unique<modModal::ScopedHandler<frmDiscount>>([&u](frmDiscount& f) {
            const QString amount = u.shown < u.amounts.size() ? u.amounts.at(u.shown) : QString();
            ++u.shown;
            // The boxes are read before anything is typed, so `given` holds what the window passed
            // to the dialog, also for a showing that is then cancelled.
            u.given << QStringList{f.txtImpTot->text(), f.txtIVADoc->text(), f.txtTotDoc->text()}.join(u'|');
            if (amount.isEmpty()) {
                f.cmdCancel->click();
                return;
            }
            f.cmbMatID->setEditText(QStringLiteral("SCONTO"));
            // The text alone is only typed in; Return confirms it as a user would, before the
            // amount is worked out.
            QTest::keyClick(f.cmbMatID->lineEdit(), Qt::Key_Return);
            f.txtDiscVal->setText(amount);
            f.cmdCalc->click();
            f.cmdOk->click();
        });
    }
    static QString Totals(const QLineEdit* net, const QLineEdit* vat, const QLineEdit* total)
    {
        // The parts are joined in the order used for `given`, so the totals after one discount can
        // be compared with those handed to the next dialog.
        return QStringList{net->text(), vat->text(), total->text()}.join(u'|');
    }
};

TEST_P(DocDiscount, ADocumentWithoutATotalIsRefusedBeforeTheDialog)
{
    User u;
    // The dialog is not expected at all. Its handler is there to count, and `u.shown` must still
    // be 0 at the end.
    auto dlg = Dialog(u);
    modModal::ScopedHandler<frmOdvDoc> order([&](frmOdvDoc& w) {
        // All three texts count as no total, the empty box as well as both ways of writing zero.
        for (const char* total : {"0,00", "", "0"}) {
            w.txtTotVal->setText(QLatin1String(total));
            w.ebcShow_ItemClick(QStringLiteral("SCO"));
        }
        w.cmdCancel->click();
    });
    bool edit = true;
    app->SD()->showDoc(QStringLiteral("1"), edit);
    modModal::ScopedHandler<frmFatDoc> invoice([&](frmFatDoc& w) {
        w.ebcShow_ItemClick(QStringLiteral("SCO")); // a new invoice has no positions yet
        w.cmdCancel->click();
    });
    app->RunFCode(QStringLiteral("NInv"));
    EXPECT_EQ(u.shown, 0);
    // Three refusals come from the order and one from the invoice.
    EXPECT_EQ(boxes.Prompts(), QStringList(4, NoTotal));
    EXPECT_EQ(Count(QStringLiteral("DODV2")), 3);
}

TEST_P(DocDiscount, TheOrderGetsOneNegativePositionPerDiscountDatedAsRequestedThen)
{
    User u;
    // The first showing cancels, the next two give discounts of 100 and 10 gross.
    u.amounts = {QString(), QStringLiteral("100"), QStringLiteral("10")};
    auto dlg = Dialog(u);
    QStringList shown;
    modModal::ScopedHandler<frmOdvDoc> order([&](frmOdvDoc& w) {
        cPositionSet& set = w.Document()->Positions();
        w.cmbDtConsRic->setEditText(QStringLiteral("25/10/2015"));
        // Cancelled: neither a row nor a number is used.
        w.ebcShow_ItemClick(QStringLiteral("SCO"));
        // Both checks matter: a row could be taken away again and still use up a number, and the
        // first real discount must become position 4.
        EXPECT_EQ(set.Rs().RecordCount(), 3);
        EXPECT_EQ(set.Counter(), 3);
        w.ebcShow_ItemClick(QStringLiteral("SCO"));
        // 1.220,00 - 100,00 = 1.120,00, split as 1.000,00 - 81,97 = 918,03 net and 220,00 - 18,03
        // = 201,97 VAT.
        shown << Totals(w.txtValNet, w.txtIVA, w.txtTotVal);
        // A later change of the requested date does not move the first discount.
        w.cmbDtConsRic->setEditText(QStringLiteral("30/10/2015"));
        w.ebcShow_ItemClick(QStringLiteral("SCO"));
        shown << Totals(w.txtValNet, w.txtIVA, w.txtTotVal);
        // Three positions and two discounts; the grid's rows are counted from 1, so row 4 is the
        // first discount.
        EXPECT_EQ(w.grdDet->Rows(), 5);
        EXPECT_EQ(w.grdDet->CellText(4, 2), QStringLiteral("4"));
        EXPECT_EQ(w.grdDet->CellText(4, 6), QStringLiteral("-1,00"));
        EXPECT_EQ(w.grdDet->CellText(4, 7), QStringLiteral("NUM"));
        // The price stays positive and the quantity of -1 makes the position negative.
        EXPECT_EQ(w.grdDet->CellText(4, 8), QStringLiteral("81,97"));
        w.cmdOk->click();
        EXPECT_TRUE(w.OK) << boxes.Prompts().join(u'|').toStdString();
    });
    bool edit = true;
    app->SD()->showDoc(QStringLiteral("1"), edit);
    // The second dialog gets the same totals as the cancelled one, while the third starts from
    // those the first discount left.
    EXPECT_EQ(u.given, (QStringList{"1.000,00|220,00|1.220,00", "1.000,00|220,00|1.220,00",
                                    "918,03|201,97|1.120,00"}));
    EXPECT_EQ(shown, (QStringList{"918,03|201,97|1.120,00", "909,83|200,17|1.110,00"}));
    // The saved rows repeat the split: -1 x 81,97 gives -81,97 net, and with -18,03 VAT that is
    // exactly -100. The second is -8,20 and -1,80, together -10.
    EXPECT_EQ(Rows(QStringLiteral("SELECT POSID, POSST, MATID, MATXT, ORQTY, UMQTY, NETPR, NETVL, IVAVL, TOTVL, "
                                  "IVAID FROM DODV2 WHERE DOCID = 1 AND POSID > 3 ORDER BY POSID")),
              QStringLiteral("4|OP|SCONTO|Sconto documento|-1|NUM|81,97|-81,97|-18,03|-100|22\n"
                             "5|OP|SCONTO|Sconto documento|-1|NUM|8,2|-8,2|-1,8|-10|22"));
    const auto due = [&](int pos) {
        return modDBMain::NullToDate(Value(QStringLiteral("SELECT DTDEL FROM DODV2 WHERE DOCID = 1 AND POSID = ?"), {pos}))
            .date();
    };
    // Each discount keeps the requested date that stood in the window when it was added, even
    // though both are saved by one click.
    EXPECT_EQ(due(4), QDate(2015, 10, 25));
    EXPECT_EQ(due(5), QDate(2015, 10, 30));
    // The stored header agrees with the last totals the window showed, so window and save add up
    // alike.
    EXPECT_EQ(Rows(QStringLiteral("SELECT NETVL, IVAVL, TOTVL FROM DODV1 WHERE DOCID = 1")),
              QStringLiteral("909,83|200,17|1110"));
}

TEST_P(DocDiscount, TheInvoiceRowCarriesTheDialogsSplit)
{
    User u;
    // The cancelled showing sits between two discounts, where a number used up by mistake would
    // show in the second one.
    u.amounts = {QStringLiteral("100"), QString(), QStringLiteral("10")};
    auto dlg = Dialog(u);
    QStringList shown;
    modModal::ScopedHandler<frmFatDoc> invoice([&](frmFatDoc& w) {
        cDocInvoice& doc = *w.Document();
        InvoicePosition p;
        p.item = QStringLiteral("A1");
        p.qty = Quantity::FromInt(10);
        p.unit = QStringLiteral("PZ");
        p.netPrice = Currency::FromInt(100);
        p.vatCode = QStringLiteral("22");
        p.vatPercent = Rate(22);
        // Ten pieces at 100 with 22% VAT give 1.000,00 and 220,00, the same starting totals as the
        // order's, so the same split is expected.
        doc.AppendPosition(p);
        for (int i = 0; i < 3; ++i) {
            w.ebcShow_ItemClick(QStringLiteral("SCO"));
            shown << Totals(w.txtValNet, w.txtIVA, w.txtTotVal);
        }
        // The item and two discounts; the cancelled showing left no position.
        ASSERT_EQ(doc.Model().positions.size(), 3);
        const InvoicePosition& d = doc.Model().positions[1];
        EXPECT_EQ(d.flag, QStringLiteral("I"));
        EXPECT_EQ(d.posid, 2);
        EXPECT_EQ(d.item, QStringLiteral("SCONTO"));
        EXPECT_EQ(d.itemText, QStringLiteral("Sconto documento"));
        EXPECT_EQ(d.qty, -Quantity::FromInt(1));
        EXPECT_EQ(d.unit, QStringLiteral("NUM"));
        EXPECT_EQ(d.vatCode, QStringLiteral("22"));
        // The total is the amount typed in, and net and VAT must add up to it: -81,97 - 18,03 =
        // -100,00. Only the unit price is positive.
        EXPECT_EQ(QStringList({d.netPrice.ToDisplay(2), d.total.ToDisplay(2), d.vat.ToDisplay(2), d.net.ToDisplay(2)}),
                  QStringList({"81,97", "-100,00", "-18,03", "-81,97"}));
        // Number 3 follows 2 directly, so cancelling used up no number here either.
        EXPECT_EQ(doc.Model().positions[2].posid, 3);
        EXPECT_EQ(doc.Model().positions[2].total, -C("10"));
        w.cmdCancel->click();
    });
    app->RunFCode(QStringLiteral("NInv"));
    EXPECT_EQ(u.given, (QStringList{"1.000,00|220,00|1.220,00", "918,03|201,97|1.120,00", "918,03|201,97|1.120,00"}));
    EXPECT_EQ(shown, (QStringList{"918,03|201,97|1.120,00", "918,03|201,97|1.120,00", "909,83|200,17|1.110,00"}));
    // Cancelling the window drops the discounts with the rest.
    EXPECT_EQ(Count(QStringLiteral("DFAT2")), 0);
}

} // namespace

// A TEST_P suite has to be instantiated for its tests to run.
TORVIK_ON_BOTH_BACKENDS(DocDiscount);
