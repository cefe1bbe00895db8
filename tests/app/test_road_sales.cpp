// The sales road through the program's own windows, every area attached: the
// item's and the customer's cards, goods in by a movement document, an order
// typed in by a user and confirmed, its delivery and goods issue, the invoice
// from the note posted to accounting, its first due date collected in the
// schedule, the invoice printed to PDF and the order's document flow. The code
// tables (the item's price among them) are plain rows of the fixture; the
// item, the customer and every document go through their windows.
#include "../sales/PagesSupport.h"
#include "SalesProgram.h"
#include "windows/frmListDet.h"
#include "cDocDelivery.h"
#include "cDocs.h"
#include "controls/cPickCombo.h"
#include "cSalesDelivery.h"
#include "controls/cGrid.h"
#include "windows/frmBParItem.h"
#include "windows/frmBParList.h"
#include "windows/frmDelDoc.h"
#include "windows/frmDoc2Mov.h"
#include "windows/frmFatDoc.h"
#include "windows/frmMaterial.h"
#include "windows/frmMovDoc.h"
#include "windows/frmMovItem.h"
#include "windows/frmOdvDoc.h"
#include "windows/frmOdvItem.h"
#include "windows/frmPosPick.h"
#include "windows/frmRating.h"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using program_test::SalesProgramTest;

namespace {

class SalesRoad : public SalesProgramTest
{
protected:
    void SetUp() override
    {
        SalesProgramTest::SetUp();
        if (HasFatalFailure())
            return;
        CheckWindowsFit();
    }

    // "Nuovo articolo": the item's card with its code, text, and each code
    // of its sales data picked from its list; "OK".
    void NewItem()
    {
        QStringList picks = {"PRDF", "1", "NM", "PZ", "AQ", "PZ", "V1", "22", "1"};
        modModal::ScopedHandler<frmMatchList> pick([&](frmMatchList& l) {
            if (picks.isEmpty()) {
                ADD_FAILURE() << "one pick too many: " << l.windowTitle().toStdString();
                l.cmdCancel->click();
                return;
            }
            Choose(l, picks.takeFirst());
        });
        int shown = 0;
        modModal::ScopedHandler<frmMaterial> card([&](frmMaterial& f) {
            if (++shown > 1) {
                ADD_FAILURE() << "the card shown again: " << Boxes();
                f.cmdCancel->click();
                return;
            }
            Type(f.txtMatID, QStringLiteral("ART001"));
            Type(f.txtSText, QStringLiteral("Valvola a sfera"));
            // Type, category, state, base unit, supply; sales unit, price list, VAT; store.
            for (cPickCombo* box : {f.cmbMatType, f.cmbCateg, f.cmbState, f.Combo2, f.Combo3, f.Combo11, f.Combo12,
                                    f.Combo13, f.cmbDefStore})
                box->showPopup();
            EXPECT_TRUE(picks.isEmpty());
            f.cmdOk->click();
        });
        app->RunFCode(QStringLiteral("MatNew"));
    }

    // "Clienti", "Crea cliente": the customer's card with its name, address, search
    // key and payment term ("30/60", picked), "OK". Its BPSID.
    qint32 NewCustomer()
    {
        frmBParList* list = Opened<frmBParList>([this] { app->RunFCode(QStringLiteral("CustAdm")); });
        if (!list)
            return 0;
        modModal::ScopedHandler<frmMatchList> term([](frmMatchList& l) { Choose(l, QStringLiteral("2")); });
        int shown = 0;
        modModal::ScopedHandler<frmBParItem> card([&](frmBParItem& c) {
            if (++shown > 1) {
                ADD_FAILURE() << "the card shown again: " << Boxes();
                c.cmdCancel->click();
                return;
            }
            Type(c.txtBPName, QStringLiteral("Rossi Impianti Srl"), Qt::Key_Tab);
            Type(c.txtSText, QStringLiteral("Via Roma"), Qt::Key_Tab);
            Type(c.Text6, QStringLiteral("10"), Qt::Key_Tab);
            Type(c.cmbCap, QStringLiteral("20121"), Qt::Key_Tab);
            Type(c.txtCity, QStringLiteral("Milano"), Qt::Key_Tab);
            Type(c.Text5, QStringLiteral("ROSSI"), Qt::Key_Tab);
            c.cmbPaym->showPopup();
            EXPECT_EQ(c.cmbPaym->currentText(), QStringLiteral("Bonifico a 30 e 60 giorni"));
            c.cmdOk->click();
        });
        Command(*list->ebList, QStringLiteral("CMD3"), QStringLiteral("Crea cliente"));
        list->close();
        return Value(QStringLiteral("SELECT MAX(BPSID) FROM MBPS1 WHERE BPTYP = 'C'")).toInt();
    }

    // Typed into box and then the key end; Tab leaves the box as the focus
    // moving on does (the window is not on a screen here).
    static void Type(QWidget* box, const QString& text, Qt::Key end = Qt::Key_Return)
    {
        box->setFocus();
        QTest::keyClicks(box, text);
        if (end == Qt::Key_Tab) {
            QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
            QApplication::sendEvent(box, &leave);
        } else if (end != Qt::Key_unknown) {
            QTest::keyClick(box, end);
        }
    }
    QString Stock() { return Rows(QStringLiteral("SELECT FREQY FROM STOCK WHERE MATID = 'ART001' AND STOID = 1 AND BPSID = 0")); }

    // "Nuovo movimento": reason "Entrata merce", one position of ART001
    // typed by code, 10 pieces, confirmed.
    void GoodsIn()
    {
        modModal::ScopedHandler<frmMatchList> reason([](frmMatchList& l) { Choose(l, QStringLiteral("EM")); });
        modModal::ScopedHandler<frmMovItem> position([](frmMovItem& d) {
            Type(d.cmbMatID->lineEdit(), QStringLiteral("ART001"));
            EXPECT_EQ(d.lblMatDes->text(), QStringLiteral("Valvola a sfera"));
            EXPECT_EQ(d.cmbStore->currentText(), QStringLiteral("Magazzino centrale"));
            Type(d.txtQty, QStringLiteral("10"), Qt::Key_unknown);
            d.optPlus->click();
            d.cmdOk->click();
        });
        modModal::ScopedHandler<frmDoc2Mov> check([](frmDoc2Mov& f) { f.cmdOk->click(); });
        int shown = 0;
        modModal::ScopedHandler<frmMovDoc> doc([&](frmMovDoc& w) {
            if (++shown > 1) {
                ADD_FAILURE() << "shown again: " << Boxes();
                w.close();
                return;
            }
            EXPECT_EQ(w.windowTitle(), QStringLiteral("Nuovo movimento di magazzino"));
            w.cmbTMov->showPopup();
            EXPECT_EQ(w.cmbTMov->currentText(), QStringLiteral("Entrata merce"));
            Command(*w.ebcShow, QStringLiteral("VIEW2"), QStringLiteral("Dettaglio"));
            w.cmdAdd->click();
            w.cmdOk->click();
        });
        app->RunFCode(QStringLiteral("MovNew"));
    }

    // "Nuovo ordine di vendita": the customer by its search key, one position
    // of ART001 typed by code, 4 pieces; "Conferma". The order's DOCID.
    qint32 NewOrder()
    {
        modModal::ScopedHandler<frmOdvItem> position([](frmOdvItem& d) {
            Type(d.cmbMatID->lineEdit(), QStringLiteral("ART001"));
            EXPECT_EQ(d.txtPText->text(), QStringLiteral("Valvola a sfera"));
            EXPECT_EQ(d.txtPrz->text(), QStringLiteral("10,00"));
            d.txtQty->selectAll();
            Type(d.txtQty, QStringLiteral("4"), Qt::Key_unknown);
            d.cmdOk->click();
        });
        modModal::ScopedHandler<frmOdvDoc> window([&](frmOdvDoc& w) {
            Type(w.txtBPFast, QStringLiteral("ROSSI"), Qt::Key_Alt);
            EXPECT_EQ(w.txtBPName->text(), QStringLiteral("Rossi Impianti Srl"));
            Command(*w.ebcShow, QStringLiteral("VIEW2"), QStringLiteral("Dettaglio"));
            w.cmdAdd->click();
            EXPECT_EQ(w.txtValNet->text(), QStringLiteral("40,00"));
            EXPECT_EQ(w.txtTotVal->text(), QStringLiteral("48,80"));
            w.cmdOk->click();
            EXPECT_TRUE(w.OK) << Boxes();
        });
        app->RunFCode(QStringLiteral("NOrd"));
        return Value(QStringLiteral("SELECT MAX(DOCID) FROM DODV1")).toInt();
    }

    // The order opened again and confirmed: "Posizioni, date e quantità
    // definitive" ticked, "Conferma".
    void ConfirmOrder(qint32 order)
    {
        modModal::ScopedHandler<frmOdvDoc> window([&](frmOdvDoc& w) {
            EXPECT_EQ(w.chkOk->text(), QStringLiteral("Posizioni, date e quantità definitive"));
            w.chkOk->click();
            w.cmdOk->click();
            EXPECT_TRUE(w.OK) << Boxes();
        });
        bool edit = true;
        app->SD()->showDoc(QString::number(order), edit);
    }

    // The order opened again: "Consegna" of all it holds, the note's goods
    // issue ("Uscita Merci"), its invoice ("Crea Fattura") and, in the
    // invoice's window, "Contabilità" with the due dates confirmed.
    struct Documents
    {
        qint32 note = 0, invoice = 0;
        QString net, vat, total;
        QList<QVector<cDueDate>> dueDates;
        QStringList closed;
    };
    Documents DeliverInvoiceAndPost(qint32 order)
    {
        Documents d;
        modModal::ScopedHandler<frmMovPos> pick([](frmMovPos& f) { f.cmdOk->click(); });
        modModal::ScopedHandler<frmDoc2Mov> issue([](frmDoc2Mov& f) { f.cmdOk->click(); });
        modModal::ScopedHandler<frmRating> grid([&](frmRating& f) {
            d.dueDates << f.DueDates();
            f.cmdOk->click();
        });
        modModal::ScopedHandler<frmFatDoc> invoice([&](frmFatDoc& w) {
            d.invoice = w.txtDocProg->text().toInt();
            d.net = w.txtValNet->text();
            d.vat = w.txtIVA->text();
            d.total = w.txtTotVal->text();
            Command(*w.ebcShow, QStringLiteral("2FI"), QStringLiteral("Contabilità"));
            if (w.isHidden())
                d.closed << QStringLiteral("invoice");
            else
                w.cmdCancel->click();
        });
        int notes = 0;
        modModal::ScopedHandler<frmDelDoc> note([&](frmDelDoc& w) {
            d.note = w.Document()->Docid();
            // Opened by the delivery: the goods issue; opened again: the invoice.
            if (++notes == 1) {
                Command(*w.ebcShow, QStringLiteral("UM"), QStringLiteral("Uscita Merci"));
            } else {
                boxes.Queue(modMessage::Yes);
                Command(*w.ebcShow, QStringLiteral("FAT"), QStringLiteral("Crea Fattura"));
            }
            if (w.isHidden())
                d.closed << QStringLiteral("note %1").arg(notes);
            else
                w.cmdCancel->click();
        });
        modModal::ScopedHandler<frmOdvDoc> window([&](frmOdvDoc& w) {
            boxes.Queue(modMessage::Yes);
            Command(*w.ebcShow, QStringLiteral("DL"), QStringLiteral("Consegna"));
            if (!w.isHidden())
                w.cmdCancel->click();
        });
        bool edit = true;
        app->SD()->showDoc(QString::number(order), edit);
        if (d.note > 0) {
            edit = true;
            app->SD()->ShowDelivery(QString::number(d.note), edit);
        }
        return d;
    }

    // The invoice opened again, "Stampa Fattura", printed from the preview to
    // a PDF; the PDF's lines as a reader gives them.
    QStringList PrintedInvoice(qint32 invoice)
    {
        pages_test::PdfPrinterOnly();
        QTemporaryDir dir;
        pages_test::Shown shown;
        modModal::ScopedHandler<frmFatDoc> window([&](frmFatDoc& w) {
            shown = pages_test::Preview(
                [&] { Command(*w.ebcShow, QStringLiteral("PRT"), QStringLiteral("Stampa Fattura")); }, &dir);
            w.cmdCancel->click();
        });
        app->SD()->ShowInvoice(QString::number(invoice), false);
        pages_test::SystemPrinters();
        QStringList lines;
        for (const QStringList& page : shown.pdf)
            lines << page;
        return lines;
    }

    // The document flow window of the order: each row's class and number.
    QStringList Flow(qint32 order)
    {
        QStringList rows;
        modModal::ScopedHandler<frmListDet> h([&](frmListDet& w) {
            for (int i = 0; i < w.lvList->topLevelItemCount(); ++i)
                rows << w.lvList->topLevelItem(i)->data(0, frmListDet::TagRole).toString() + u' '
                            + w.lvList->topLevelItem(i)->text(4);
        });
        app->Docs()->DocFlow(QStringLiteral("O"), QString::number(order));
        return rows;
    }
};

TEST_P(SalesRoad, FromGoodsInToTheCollectedPrintedAndTracedInvoice)
{
    NewItem();
    EXPECT_EQ(Rows(QStringLiteral("SELECT MATID, MTEXT, STATE, TYPMID, CATGID, TIPAP, UMBAS, UDMSD, LISTSD, IVASD, "
                                  "STORID FROM MMAT1")),
              QStringLiteral("ART001|Valvola a sfera|NM|PRDF|1|AQ|PZ|PZ|V1|22|1"));
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << Boxes();
    const qint32 customer = NewCustomer();
    ASSERT_GT(customer, 0) << Boxes();
    EXPECT_EQ(Rows(QStringLiteral("SELECT BPTYP, NAME1, ADDR1, CIVNR, ZIPCD, CITYN, FNKEY, PAYID FROM MBPS1 "
                                  "WHERE BPSID = ?"),
                   {customer}),
              QStringLiteral("C|Rossi Impianti Srl|Via Roma|10|20121|Milano|ROSSI|2"));
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << Boxes();

    GoodsIn();
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << Boxes();
    EXPECT_EQ(Stock(), QStringLiteral("10"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT DMOV1.MOVID, DMOV2.MATID, DMOV2.MVQTY FROM DMOV1 JOIN DMOV2 ON "
                                  "DMOV2.DOCID = DMOV1.DOCID")),
              QStringLiteral("EM|ART001|10"));

    const qint32 order = NewOrder();
    ASSERT_GT(order, 0) << Boxes();
    // Saved without the final flag it waits; confirmed it is open.
    EXPECT_EQ(Rows(QStringLiteral("SELECT DOCTP, DOCST, BPSID, NETVL, IVAVL, TOTVL FROM DODV1 WHERE DOCID = ?"), {order}),
              QStringLiteral("ODV|WT|%1|40|8,8|48,8").arg(customer));
    ConfirmOrder(order);
    EXPECT_EQ(Rows(QStringLiteral("SELECT DOCST FROM DODV1 WHERE DOCID = ?"), {order}), QStringLiteral("OP"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT POSID, MATID, ORQTY, UMQTY, NETPR, IVAID FROM DODV2 WHERE DOCID = ?"), {order}),
              QStringLiteral("1|ART001|4|PZ|10|22"));

    boxes.Clear();
    const Documents d = DeliverInvoiceAndPost(order);
    EXPECT_EQ(boxes.Prompts(), (QStringList{QStringLiteral("Creare la consegna dall'ordine?"),
                                            QStringLiteral("Creare il documento di fattura?")}));
    ASSERT_GT(d.note, 0);
    ASSERT_GT(d.invoice, 0);
    // The goods issue took the 4 pieces from the 10.
    EXPECT_EQ(Stock(), QStringLiteral("6"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT DOCST FROM DDEL1 WHERE DOCID = ?"), {d.note}), QStringLiteral("CL"));
    // The invoice as its window showed it, posted: number 1 of its year, closed,
    // the accounting document with the two due dates of "30/60".
    EXPECT_EQ(d.net, QStringLiteral("40,00"));
    EXPECT_EQ(d.vat, QStringLiteral("8,80"));
    EXPECT_EQ(d.total, QStringLiteral("48,80"));
    ASSERT_EQ(d.dueDates.size(), 1);
    EXPECT_EQ(d.dueDates[0].size(), 2);
    EXPECT_TRUE(d.closed.contains(QStringLiteral("invoice"))) << d.closed.join(u',').toStdString();
    EXPECT_EQ(Rows(QStringLiteral("SELECT DOCST, DOCNR, DOCYE, NETVL, IVAVL, TOTVL FROM DFAT1 WHERE DOCID = ?"),
                   {d.invoice}),
              QStringLiteral("CL|1|2026|40|8,8|48,8"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT DFIN4.DTSCA, DFIN4.IMPTT FROM DFIN4 JOIN DFIN1 ON DFIN1.DOCID = DFIN4.DOCID "
                                  "WHERE DFIN1.RFDOC = ? ORDER BY DFIN4.DTSCA"),
                   {d.invoice}),
              QStringLiteral("2026-06-11|24,4\n2026-07-11|24,4"));

    const qint32 issued = Value(QStringLiteral("SELECT MAX(DOCID) FROM DMOV1")).toInt();
    const QVariant posted = Value(QStringLiteral("SELECT DOCID FROM DFIN1 WHERE RFDOC = ?"), {d.invoice});

    // The first due date collected in the schedule.
    boxes.Clear();
    Collect(QDate(2026, 6, 11), QStringLiteral("24,40"));
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << Boxes();
    EXPECT_EQ(Rows(QStringLiteral("SELECT DFIN4.DTSCA, DFIN4.IMPSL, DFIN4.POSST FROM DFIN4 JOIN DFIN1 ON "
                                  "DFIN1.DOCID = DFIN4.DOCID WHERE DFIN1.RFDOC = ? ORDER BY DFIN4.DTSCA"),
                   {d.invoice}),
              QStringLiteral("2026-06-11|24,4|SL\n2026-07-11|0|OP"));
    EXPECT_EQ(Count(QStringLiteral("DFIN5")), 1);

    // The printout: the numbered invoice, not a proforma.
    const QStringList pdf = PrintedInvoice(d.invoice);
    const QString text = pdf.join(u'\n');
    EXPECT_FALSE(text.contains(QStringLiteral("proforma"), Qt::CaseInsensitive)) << text.toStdString();
    // The number and the date stand in their boxes under the captions, the
    // total in its own box under its caption.
    for (const char* line : {"Fattura num./Invoice nr. Data/Date Partita IVA/VAT Nr. Codice Fiscale", "1.2026 12/05/2026",
                             "Rossi Impianti Srl", "4 PZ ART001 Valvola a sfera 22 0 10,00 40,00", "40,00 22 8,80",
                             "Totale fattura in euro/Total Invoice Euro", "48,80"})
        EXPECT_TRUE(pdf.contains(QString::fromUtf8(line))) << line << "\n" << text.toStdString();
    EXPECT_EQ(pdf.indexOf(QStringLiteral("48,80")), pdf.indexOf(QStringLiteral("Totale fattura in euro/Total Invoice Euro")) + 1);

    // The flow of the order: the note, the movements, the invoice, the accounting document.
    EXPECT_EQ(Flow(order), (QStringList{QStringLiteral("O %1").arg(order), QStringLiteral("C %1").arg(d.note),
                                        QStringLiteral("M %1").arg(issued), QStringLiteral("F %1").arg(d.invoice),
                                        QStringLiteral("I %1").arg(posted.toInt())}));
}

TORVIK_ON_BOTH_BACKENDS(SalesRoad);

} // namespace
