// The sales flow end to end, through the windows as the user goes: an order
// of three positions delivered ("Consegna", one quantity changed), its goods
// issued ("Uscita Merci"), the note invoiced ("Crea Fattura") and the invoice
// posted ("Contabilità") to a stand-in for accounting.
#include "InvoicingFixture.h"
#include "cDocDelivery.h"
#include "cDocs.h"
#include "windows/frmDelDoc.h"
#include "windows/frmDoc2Mov.h"
#include "windows/frmFatDoc.h"
#include "windows/frmListDet.h"
#include "controls/cGrid.h"
#include "windows/frmPosPick.h"
#include "windows/frmOdvDoc.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

using namespace sales_test;

namespace {

class InvoicingFlow : public InvoicingTest
{
protected:
    // The rows of a document's flow: class letter and id.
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

TEST_P(InvoicingFlow, OrderIsDeliveredIssuedInvoicedAndPosted)
{
    PostingDouble accounting;
    accounting.Install(*app);
    DB().Exec(QStringLiteral("UPDATE DODV2 SET IVAID = '22' WHERE DOCID = 1 AND POSID = 3"));

    modModal::ScopedHandler<frmMovPos> pick([&](frmMovPos& f) {
        f.grdSel->SetCellText(1, cPosPickForm::ColQty, QStringLiteral("2,5"));
        f.cmdOk->click();
    });
    modModal::ScopedHandler<frmDoc2Mov> confirm([](frmDoc2Mov& f) { f.cmdOk->click(); });
    qint32 note = 0, invoice = 0;
    int noteWindows = 0;
    frmDelDoc* noteWindow = nullptr;
    bool noteClosedFirst = false;
    QStringList closed;
    modModal::ScopedHandler<frmDelDoc> del([&](frmDelDoc& w) {
        note = w.Document()->Docid();
        noteWindow = &w;
        // Opened by the delivery: the goods issue; opened again: the invoice.
        const bool first = ++noteWindows == 1;
        if (!first)
            boxes.Queue(modMessage::Yes);
        w.ebcShow_ItemClick(first ? QStringLiteral("UM") : QStringLiteral("FAT"));
        if (w.isHidden())
            closed << (first ? QStringLiteral("UM") : QStringLiteral("FAT"));
        w.cmdCancel->click();
    });
    modModal::ScopedHandler<frmFatDoc> fat([&](frmFatDoc& w) {
        invoice = w.txtDocProg->text().toInt();
        // The note's window is closed before the invoice's opens.
        noteClosedFirst = noteWindow && noteWindow->isHidden();
        EXPECT_EQ(w.txtTotVal->text(), QStringLiteral("51,68"));
        w.ebcShow_ItemClick(QStringLiteral("2FI"));
        if (w.isHidden())
            closed << QStringLiteral("2FI");
        w.cmdCancel->click();
    });
    modModal::ScopedHandler<frmOdvDoc> order([&](frmOdvDoc& w) {
        boxes.Queue(modMessage::Yes);
        w.ebcShow_ItemClick(QStringLiteral("DL"));
        w.cmdCancel->click();
    });
    bool edit = true;
    app->SD()->showDoc(QStringLiteral("1"), edit);
    ASSERT_GT(note, 0);
    edit = true;
    app->SD()->ShowDelivery(QString::number(note), edit);

    EXPECT_EQ(boxes.Prompts(), (QStringList{QStringLiteral("Creare la consegna dall'ordine?"),
                                            QStringLiteral("Creare il documento di fattura?")}));
    // The invoice is posted from the window the note's action opened.
    EXPECT_EQ(closed, (QStringList{QStringLiteral("UM"), QStringLiteral("2FI"), QStringLiteral("FAT")}));
    EXPECT_TRUE(noteClosedFirst);
    // The order as delivered, the note closed with its transport number, the stock issued.
    EXPECT_EQ(Rows(QStringLiteral("SELECT POSID, POSST, QTYDL, QTYCF FROM DODV2 ORDER BY POSID")),
              QStringLiteral("1|CP|2,5|2,5\n2|CN|4|4\n3|CN|3|3"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT DOCST FROM DODV1")), QStringLiteral("CP"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT DOCST FROM DDEL1 WHERE DOCID = ?"), {note}), QStringLiteral("CL"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT DOCYE, DOCNR FROM DDEL3 WHERE DOCID = ?"), {note}), QStringLiteral("2026|1"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT MATID, FREQY FROM STOCK WHERE BPSID = 0 ORDER BY MATID")),
              QStringLiteral("A1|97,5\nB2|96\nC3|97"));
    // The invoice: posted, number 1 of the year of its invoice date, priced from the order.
    ASSERT_GT(invoice, 0);
    EXPECT_EQ(Rows(QStringLiteral("SELECT DOCST, DOCNR, DOCYE, CONDT, TOTVL FROM DFAT1")),
              QStringLiteral("CL|1|2026|2026-05-12|51,68"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT POSID, NETPR, NETVL, IVAVL FROM DFAT2 ORDER BY POSID")),
              QStringLiteral("1|10|25|5,5\n2|3,5|12,6|1,26\n3|2|6|1,32"));
    EXPECT_EQ(accounting.calls, (QStringList{QStringLiteral("Prepare C %1 tx0").arg(invoice),
                                             QStringLiteral("Write C %1 tx1 plan%1").arg(invoice)}));
    EXPECT_EQ(Count(QStringLiteral("TPOSTMARK"), QStringLiteral("DOCID = ?"), {invoice}), 1);
    const QStringList flow = Flow(QStringLiteral("O"), 1);
    EXPECT_TRUE(flow.contains(QStringLiteral("C %1").arg(note))) << flow.join(u',').toStdString();
    EXPECT_TRUE(flow.contains(QStringLiteral("F %1").arg(invoice))) << flow.join(u',').toStdString();
}

TORVIK_ON_BOTH_BACKENDS(InvoicingFlow);

} // namespace
