// The payment condition of an invoice, through the real accounting area: the
// "Condizione di pagamento" box holds what it shows, and a condition deleted
// in "Condizioni di pagamento" counts as none. A posting or a correction
// without a condition is refused with the invoice's own text and removes
// nothing.
#include "SalesProgram.h"
#include "cSalesDelivery.h"
#include "controls/cGrid.h"
#include "controls/cPickCombo.h"
#include "services/windows/frmTableCustomize.h"
#include "windows/frmFatDoc.h"
#include "windows/frmRating.h"

#include <QLineEdit>
#include <QPushButton>

#include <functional>

using program_test::SalesProgramTest;

namespace {

const QString kNoCondition = QStringLiteral("Non sono state indicate le condizioni di pagamento");

class PaymentConditions : public SalesProgramTest
{
protected:
    void SetUp() override
    {
        SalesProgramTest::SetUp();
        if (HasFatalFailure())
            return;
        ItemAndCustomerRows();
        dates = std::make_unique<modModal::ScopedHandler<frmRating>>([](frmRating& f) { f.cmdOk->click(); });
    }

    // An open invoice of 4 ART001 at 10,00 on the condition "30/60" (2).
    qint32 AddInvoice()
    {
        const qint32 id = qint32(DB().ExecInsert(QStringLiteral(
            "INSERT INTO DFAT1 (DOCTP, FTYPE, CTYPE, DOCST, DOCNR, DOCYE, BPSID, ORDDT, CONDT, NETVL, IVAVL, TOTVL) "
            "VALUES ('FAT', 'C', 'N', 'OP', 0, 2026, 1, '2026-05-10', '2026-05-10', 40, 8.8, 48.8)")).toLongLong());
        DB().Exec(QStringLiteral("INSERT INTO DFAT2 (DOCID, POSID, POSST, MATID, MATXT, ORQTY, UMQTY, LISID, LISPR, "
                                 "NETPR, SCOPR, IVAID, NETVL, IVAVL, TOTVL) VALUES (?, 1, 'OP', 'ART001', "
                                 "'Valvola a sfera', 4, 'PZ', 'V1', 10, 10, 0, '22', 40, 8.8, 48.8)"),
                  {id});
        DB().Exec(QStringLiteral("INSERT INTO DFAT3 (DOCID, PAYID) VALUES (?, 2)"), {id});
        return id;
    }

    // The invoice's window, opened for editing, given to step; closed after
    // it when still open. Whether step's command closed it.
    bool OnInvoice(qint32 id, const std::function<void(frmFatDoc&)>& step)
    {
        bool closed = false;
        modModal::ScopedHandler<frmFatDoc> window([&](frmFatDoc& w) {
            Command(*w.ebcShow, QStringLiteral("VIEW5"), QStringLiteral("Dati Aggiuntivi"));
            step(w);
            closed = w.isHidden();
            if (!closed)
                w.cmdCancel->click();
        });
        app->SD()->ShowInvoice(QString::number(id), true);
        return closed;
    }
    // The box emptied as a user empties it.
    static void Empty(frmFatDoc& w)
    {
        QLineEdit* box = w.cmbCPag->lineEdit();
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Delete);
        EXPECT_EQ(w.cmbCPag->currentText(), QString());
    }
    // "Correggi contabilità", answered Yes.
    void Correct(frmFatDoc& w)
    {
        boxes.Queue(modMessage::Yes);
        Command(*w.ebcShow, QStringLiteral("RepFI"), QStringLiteral("Correggi contabilità"));
    }

    QString Invoice(qint32 id)
    {
        return Rows(QStringLiteral("SELECT f.DOCST, f.DOCNR, COALESCE(t.PAYID, 0) FROM DFAT1 f JOIN DFAT3 t ON "
                                   "t.DOCID = f.DOCID WHERE f.DOCID = ?"),
                    {id});
    }
    QString Accounting(qint32 id)
    {
        return Rows(QStringLiteral("SELECT d.DOCID, d.IMPTT, s.DTSCA, s.IMPTT FROM DFIN1 d JOIN DFIN4 s ON s.DOCID = "
                                   "d.DOCID WHERE d.RFDOC = ? ORDER BY s.DTSCA"),
                    {id});
    }
    // The refusal alone, as the invoice's own check shows it.
    void ExpectRefused(const QStringList& before = {})
    {
        EXPECT_EQ(boxes.Prompts(), before + QStringList{kNoCondition}) << Boxes();
        EXPECT_EQ(boxes.Messages().value(before.size()).style, modMessage::OkOnly | modMessage::Information);
        boxes.Clear();
    }

    std::unique_ptr<modModal::ScopedHandler<frmRating>> dates;
};

const QString kCorrection = QStringLiteral(
    "Attenzione: questa operazione elimina e ricrea la contabilizzazione della fattura.\nSarà eliminato il "
    "documento contabile e tutti gli eventuali pagamenti/incassi\nL'azione non può essere annullata. Si è sicuri "
    "di volere continuare?");

// The box emptied: "Contabilità" is refused, "Conferma" stores no condition;
// posted with a condition, a correction with the box emptied is refused and
// the accounting document stays.
TEST_P(PaymentConditions, AnEmptiedBoxHoldsNoCondition)
{
    const qint32 id = AddInvoice();
    EXPECT_TRUE(OnInvoice(id, [&](frmFatDoc& w) {
        EXPECT_EQ(w.cmbCPag->currentText(), QStringLiteral("Bonifico a 30 e 60 giorni"));
        Empty(w);
        Command(*w.ebcShow, QStringLiteral("2FI"), QStringLiteral("Contabilità"));
        ExpectRefused();
        EXPECT_EQ(Count(QStringLiteral("DFIN1")), 0);
        w.cmdOk->click();
    }));
    EXPECT_EQ(Invoice(id), QStringLiteral("OP|0|0"));

    // Stored without one, the box says so; the condition picked again and posted.
    EXPECT_TRUE(OnInvoice(id, [&](frmFatDoc& w) {
        EXPECT_EQ(w.cmbCPag->currentText(), QStringLiteral("Non attribuito"));
        modModal::ScopedHandler<frmMatchList> pick([](frmMatchList& l) { Choose(l, QStringLiteral("2")); });
        w.cmbCPag->showPopup();
        Command(*w.ebcShow, QStringLiteral("2FI"), QStringLiteral("Contabilità"));
    })) << Boxes();
    EXPECT_EQ(Invoice(id), QStringLiteral("CL|1|2"));
    const QString posted = Accounting(id);
    ASSERT_FALSE(posted.isEmpty());
    boxes.Clear();

    EXPECT_FALSE(OnInvoice(id, [&](frmFatDoc& w) {
        Empty(w);
        Correct(w);
        ExpectRefused({kCorrection});
    }));
    EXPECT_EQ(Invoice(id).section(u'|', 0, 1), QStringLiteral("CL|1"));
    EXPECT_EQ(Accounting(id), posted) << "nothing removed";
}

// A condition deleted in "Condizioni di pagamento" goes with its
// instalments; the invoices that named it have none: the posted one's
// correction and the open one's posting are refused, nothing removed.
TEST_P(PaymentConditions, ADeletedConditionCountsAsNone)
{
    const qint32 posted = AddInvoice();
    ASSERT_TRUE(OnInvoice(posted, [&](frmFatDoc& w) {
        Command(*w.ebcShow, QStringLiteral("2FI"), QStringLiteral("Contabilità"));
    })) << Boxes();
    const QString accounting = Accounting(posted);
    const qint32 open = AddInvoice();
    boxes.Clear();

    modModal::ScopedHandler<frmTableCustomize> editor([](frmTableCustomize& t) {
        for (int r = 1; r <= t.grdTable->Rows(); ++r)
            if (t.grdTable->CellText(r, 2) == QLatin1String("30/60"))
                t.grdTable->SetSelectedRow(r);
        t.cmdDel->click();
        t.cmdOk->click();
    });
    app->RunFCode(QStringLiteral("dfTPAY"));
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << Boxes();
    EXPECT_EQ(Count(QStringLiteral("CPAYM"), QStringLiteral("PAYID = 2")), 0);
    EXPECT_EQ(Count(QStringLiteral("CPAYR"), QStringLiteral("PAYID = 2")), 0) << "no instalment left behind";

    EXPECT_FALSE(OnInvoice(posted, [&](frmFatDoc& w) {
        EXPECT_EQ(w.cmbCPag->currentText(), QString());
        Correct(w);
        ExpectRefused({kCorrection});
    }));
    EXPECT_EQ(Invoice(posted).section(u'|', 0, 1), QStringLiteral("CL|1"));
    EXPECT_EQ(Accounting(posted), accounting) << "nothing removed";

    EXPECT_FALSE(OnInvoice(open, [&](frmFatDoc& w) {
        Command(*w.ebcShow, QStringLiteral("2FI"), QStringLiteral("Contabilità"));
        ExpectRefused();
    }));
    EXPECT_EQ(Invoice(open).section(u'|', 0, 0), QStringLiteral("OP"));
    EXPECT_EQ(Accounting(open), QString());
}

TORVIK_ON_BOTH_BACKENDS(PaymentConditions);

} // namespace
