// From a delivered note to a posted invoice, through the windows as the user
// goes: "Crea Fattura" in the note, "Contabilità" in the invoice it opens.
#include "InvoicingFixture.h"
#include "cDocs.h"
#include "windows/frmDelDoc.h"
#include "windows/frmFatDoc.h"
#include "windows/frmListDet.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

using namespace sales_test;

namespace {

class InvoicingFlow : public InvoicingTest
{
protected:
    // The rows of the order's document flow: class letter and id.
    QStringList Flow(const QString& cls, qint32 id)
    {
        QStringList rows;
        modModal::ScopedHandler<frmListDet> h([&](frmListDet& w) {
            for (int i = 0; i < w.lvList->topLevelItemCount(); ++i)
                rows << w.lvList->topLevelItem(i)->data(0, frmListDet::TagRole).toString() + u' '
                            + w.lvList->topLevelItem(i)->text(4);
        });
        app->Docs()->DocFlow(cls, QString::number(id));
        return rows;
    }
};

TEST_P(InvoicingFlow, DeliveredNoteIsInvoicedAndPosted)
{
    PostingDouble accounting;
    accounting.Install(*app);
    DB().Exec(QStringLiteral("UPDATE DODV1 SET DOCST = 'CN' WHERE DOCID = 1"));
    DB().Exec(QStringLiteral("UPDATE DODV2 SET QTYDL = ORQTY, POSST = 'CN' WHERE DOCID = 1"));
    DB().Exec(QStringLiteral("UPDATE DODV2 SET IVAID = '22' WHERE DOCID = 1 AND POSID = 3"));
    const qint32 note = OrderNote();
    DB().Exec(QStringLiteral("UPDATE DDEL3 SET DOCYE = 2026, DOCNR = 1 WHERE DOCID = ?"), {note});

    qint32 invoice = 0;
    bool invoiceClosed = false, noteClosed = false;
    modModal::ScopedHandler<frmFatDoc> fat([&](frmFatDoc& w) {
        invoice = w.txtDocProg->text().toInt();
        EXPECT_EQ(w.txtTotVal->text(), QStringLiteral("82,18"));
        w.ebcShow_ItemClick(QStringLiteral("2FI"));
        invoiceClosed = w.isHidden();
        w.cmdCancel->click();
    });
    modModal::ScopedHandler<frmDelDoc> del([&](frmDelDoc& w) {
        boxes.Queue(modMessage::Yes);
        w.ebcShow_ItemClick(QStringLiteral("FAT"));
        noteClosed = w.isHidden();
        w.cmdCancel->click();
    });
    bool edit = true;
    app->SD()->ShowDelivery(QString::number(note), edit);

    EXPECT_EQ(boxes.Prompts(), QStringList{QStringLiteral("Creare il documento di fattura?")});
    EXPECT_TRUE(noteClosed);
    EXPECT_TRUE(invoiceClosed);
    ASSERT_GT(invoice, 0);
    EXPECT_EQ(accounting.calls, (QStringList{QStringLiteral("Prepare C %1 tx0").arg(invoice),
                                             QStringLiteral("Write C %1 tx1 plan%1").arg(invoice)}));
    EXPECT_EQ(NoteState(note), QStringLiteral("CL"));
    EXPECT_EQ(Value(QStringLiteral("SELECT DOCNR FROM DDEL3 WHERE DOCID = ?"), {note}).toInt(), 1);
    // Numbered 1 in the year of its invoice date, priced from the order.
    EXPECT_EQ(Value(QStringLiteral("SELECT DOCST, DOCNR, DOCYE, NETVL, IVAVL, TOTVL FROM DFAT1 WHERE DOCID = ?"), {invoice})
                  .toString()
                  .trimmed(),
              QStringLiteral("CL"));
    EXPECT_EQ(Value(QStringLiteral("SELECT DOCNR FROM DFAT1 WHERE DOCID = ?"), {invoice}).toInt(), 1);
    EXPECT_EQ(Value(QStringLiteral("SELECT DOCYE FROM DFAT1 WHERE DOCID = ?"), {invoice}).toInt(), 2026);
    EXPECT_EQ(Value(QStringLiteral("SELECT TOTVL FROM DFAT1 WHERE DOCID = ?"), {invoice}).value<Currency>().ToDisplay(2),
              QStringLiteral("82,18"));
    EXPECT_EQ(Count(QStringLiteral("TPOSTMARK"), QStringLiteral("DOCID = ?"), {invoice}), 1);
    EXPECT_EQ(Qtycf(1) + u' ' + Qtycf(2) + u' ' + Qtycf(3), QStringLiteral("5,00 4,00 3,00"));
    EXPECT_EQ(Flow(QStringLiteral("O"), 1),
              (QStringList{QStringLiteral("O 1"), QStringLiteral("C %1").arg(note), QStringLiteral("F %1").arg(invoice)}));
}

TORVIK_ON_BOTH_BACKENDS(InvoicingFlow);

} // namespace
