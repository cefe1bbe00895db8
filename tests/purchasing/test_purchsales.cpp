// Purchase documents made from a sales order through the sales area's hooks:
// purchase orders per supplier, their invoice priced by the sales lines, and
// the incoming note of the customer's material for contract work, with the
// bills of materials as doubles.
#include "FlowFixture.h"

#include "cDocLock.h"
#include "cMaterials.h"
#include "cSalesDelivery.h"
#include "controls/cGrid.h"
#include "windows/frmLogOperation.h"

#include <QLabel>

using namespace purch_test;

namespace {

// A component list as the bills give it.
RecordsetPtr Components(const QList<std::tuple<QString, QString, QString>>& rows)
{
    // The fields are appended before Open and the rows after it. With no rows the result is an
    // open, empty recordset, which the hooks below return for an item without components.
    RecordsetPtr rs = Recordset::Create();
    auto& f = rs->Fields();
    f.Append(QStringLiteral("MATSE"), adVarChar, 50);
    f.Append(QStringLiteral("QTY"), adNumeric, 0, adFldUnspecified, 6);
    f.Append(QStringLiteral("UMQTY"), adVarChar, 5);
    f.Append(QStringLiteral("DBTEXT"), adVarChar, 80);
    f.Append(QStringLiteral("TIPAP"), adVarChar, 2);
    rs->Open();
    for (const auto& [item, qty, tipap] : rows) {
        rs->AddNew();
        rs->SetValue(QStringLiteral("MATSE"), item);
        // The quantity is parsed without a check, so callers must pass valid numbers.
        rs->SetValue(QStringLiteral("QTY"), QVariant::fromValue(*Quantity::Parse(qty)));
        rs->SetValue(QStringLiteral("UMQTY"), QStringLiteral("PZ"));
        rs->SetValue(QStringLiteral("DBTEXT"), QStringLiteral("Componente ") + item);
        rs->SetValue(QStringLiteral("TIPAP"), tipap);
        rs->Update();
    }
    return rs;
}

} // namespace

class PurchSales : public FlowTest
{
protected:
    void SetUp() override
    {
        FlowTest::SetUp();
        // A fatal failure in the base SetUp only leaves that function, so it has to be asked for
        // here before the database is used. The rows below agree with each other: position 1 is 4
        // x 10 = 40 net, 8,8 VAT at 22 % and 48,8 in total.
        if (HasFatalFailure())
            return;
        // Sales order 50 (number 7 of 2026) of customer 1: LAM of supplier 2,
        // VIT of supplier 3 twice (one with quantity 0), an item without supplier.
        for (const char* sql : {
                 "UPDATE MMAT1 SET SUPPID = 2 WHERE MATID = 'LAM'",
                 "UPDATE MMAT1 SET SUPPID = 3 WHERE MATID = 'VIT'",
                 "INSERT INTO MMAT1 (MATID, MTEXT, UMBAS) VALUES ('NOS', 'Senza fornitore', 'PZ')",
                 "INSERT INTO MLISP (LISID, LTYPE, BPSID, MATID, LSPRZ, LDISC) VALUES ('A1', 'A', 3, 'VIT', 1.5, 0)",
                 "INSERT INTO DODV1 (DOCID, DOCTP, DOCST, DOCYE, DOCNR, BPSID) VALUES (50, 'ODV', 'OP', 2026, 7, 1)",
                 "INSERT INTO DODV2 (DOCID, POSID, MATID, MATXT, ORQTY, UMQTY, DTDEL, NETPR, NETVL, IVAID, IVAVL, TOTVL) "
                 "VALUES (50, 1, 'LAM', 'Lamiera', 4, 'PZ', '2026-06-10', 10, 40, '22', 8.8, 48.8), "
                 "(50, 2, 'VIT', 'Vite', 0, 'PZ', '2026-06-01', 3, 0, '22', 0, 0), "
                 "(50, 3, 'VIT', 'Vite', 6, 'PZ', '2026-06-20', 2, 12, '22', 2.64, 14.64), "
                 "(50, 4, 'NOS', 'Altro', 1, 'PZ', '2026-06-05', 1, 1, '22', 0.22, 1.22)",
                 "INSERT INTO DODV3 (DOCID, PAYID) VALUES (50, 1)",
             })
            DB().Exec(QString::fromUtf8(sql));
    }

    // The purchase orders of the sales order through the hook; the log's lines.
    QStringList OrderFromSales()
    {
        // The log window is modal, so its handler has to be in place before the hook is called. It
        // copies the lines while the window is open and then closes it; without the click the call
        // would not return.
        QStringList lines;
        modModal::ScopedHandler<frmLogOperation> log([&](frmLogOperation& f) {
            EXPECT_EQ(f.Label1->text(), QStringLiteral("Lista documenti di acquisto creati/modificati"));
            for (int i = 0; i < f.LineCount(); ++i)
                lines << f.LineText(i);
            f.cmdCancel->click();
        });
        // The hook returns 0 here and also when the unit fails, so the result alone does not tell
        // success; the tests look at the log, the prompts and the tables.
        EXPECT_EQ(app->SD()->hooks().AddODAFromODV(QStringLiteral("50"), QStringLiteral("1")), 0);
        return lines;
    }

    QString Rows(qint32 docid)
    {
        // One text line per position, so that a whole document is compared at once. POSRF, the
        // sixth value, is the sales position the row came from.
        QStringList out;
        DB().ReadRows(QStringLiteral("SELECT POSID, MATID, ORQTY, NETPR, NETVL, POSRF, CTEXT FROM DODA2 WHERE DOCID = ? "
                                     "ORDER BY POSID"),
                      {docid}, [&](const QVariantList& r) {
                          // The seven values are given in a single arg call, which replaces the
                          // places in one pass; a percent sign in CTEXT is not taken for another
                          // place.
                          out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                                     .arg(r[0].toString(), r[1].toString(), PurchValues::Qty(r[2]).ToPlainDisplay(),
                                          PurchValues::Money(r[3]).ToPlainDisplay(), PurchValues::Money(r[4]).ToPlainDisplay(),
                                          r[5].toString(), r[6].toString());
                      });
        return out.join(u'\n');
    }
};
TORVIK_ON_BOTH_BACKENDS(PurchSales);

TEST_P(PurchSales, PurchaseOrdersPerSupplierAppendedOnRequestOrNewWhenHeld)
{
    // An open incoming note of supplier 2 is never proposed.
    Doc(QStringLiteral("DTA"), {QStringLiteral("1")});
    // Sales positions 2 and 3 share supplier 3 and so one order, while 'NOS' has no supplier and
    // appears in none. The note above is numbered in another series, so the orders start at 1.
    EXPECT_EQ(OrderFromSales(), (QStringList{"Creato documento 1/2026 per fornitore Acciai Spa",
                                             "Creato documento 2/2026 per fornitore Bulloneria Srl"}));
    // No purchase order was open yet, so there was nothing to ask about.
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
    const qint32 first = Value(QStringLiteral("SELECT DOCID FROM DODA1 WHERE DOCTP = 'ODA' AND BPSID = 2")).toInt();
    const qint32 second = Value(QStringLiteral("SELECT DOCID FROM DODA1 WHERE DOCTP = 'ODA' AND BPSID = 3")).toInt();
    // The price is the purchase price 12,5 and not the sales price 10: 4 x 12,5 = 50.
    EXPECT_EQ(Rows(first), QStringLiteral("1 LAM 4 12,5 50 1 Rif. Alfa Spa - Ordine: 7.2026 Pos.: 1"));
    // A quantity 0 keeps the list price as its unit price.
    EXPECT_EQ(Rows(second), QStringLiteral("1 VIT 0 1,5 0 2 Rif. Alfa Spa - Ordine: 7.2026 Pos.: 2\n"
                                           "2 VIT 6 1,5 9 3 Rif. Alfa Spa - Ordine: 7.2026 Pos.: 3"));
    RecordsetPtr h = DB().GetRS(QStringLiteral("SELECT HTEXT, CONDT, RFTYP, RFDOC, ORDDT, NETVL, TOTVL FROM DODA1 WHERE DOCID = ?"),
                                {second}, 1);
    EXPECT_EQ(h->Value(0).toString(), "7.2026");
    // 1 June is the delivery date of sales position 2, the earlier of this order's two; position 3
    // is due on 20 June.
    EXPECT_EQ(h->Value(1).toDate(), QDate(2026, 6, 1));
    EXPECT_EQ(h->Value(2).toString().trimmed(), "O");
    EXPECT_EQ(h->Value(3).toInt(), 50);
    EXPECT_EQ(h->Value(4).toDate(), QDate(2026, 5, 12));
    EXPECT_EQ(PurchValues::Money(h->Value(5)).ToPlainDisplay(), "9");
    // The VAT is 0,36, which is 4 % of 9, although the sales lines carry 22 %.
    EXPECT_EQ(PurchValues::Money(h->Value(6)).ToPlainDisplay(), "9,36");
    EXPECT_EQ(Count(QStringLiteral("DODA3"), QStringLiteral("DOCID = ?"), {second}), 1);

    // A newer open note of supplier 2 is still not proposed; the order is.
    // Supplier 3's order is held by another workstation: a new order.
    Doc(QStringLiteral("DTA"), {QStringLiteral("1")});
    // The lock is taken through the same connection, but under another user and workstation name,
    // and that is enough to make it someone else's. The second run must find it already in place.
    cDocLock other(DB(), QStringLiteral("altro"), QStringLiteral("PC2"));
    ASSERT_EQ(other.TryLock(QStringLiteral("B"), second, QStringLiteral("ODA")), cDocLock::Outcome::Taken);
    boxes.Clear();
    // One Yes for each supplier's question. They are queued after Clear and before the hook runs,
    // because the prompts come up during the call.
    boxes.Queue(modMessage::Yes);
    boxes.Queue(modMessage::Yes);
    EXPECT_EQ(OrderFromSales(), (QStringList{"Posizioni aggiunte al documento 1/2026 per fornitore Acciai Spa",
                                             "Creato documento 3/2026 per fornitore Bulloneria Srl"}));
    // Two questions and then the message about the held order; that message names the holder,
    // which is checked below.
    ASSERT_EQ(boxes.Prompts().size(), 3);
    EXPECT_EQ(boxes.Prompts()[0], QStringLiteral("Per il fornitore Acciai Spa esiste il documento 1.2026 aperto. "
                                                 "Aggiungere le posizioni a questo ordine?"));
    EXPECT_EQ(boxes.Messages()[0].title, QStringLiteral("Proposta di accodamento ordine"));
    EXPECT_EQ(boxes.Prompts()[1], QStringLiteral("Per il fornitore Bulloneria Srl esiste il documento 2.2026 aperto. "
                                                 "Aggiungere le posizioni a questo ordine?"));
    EXPECT_TRUE(boxes.Prompts()[2].contains(QStringLiteral("altro"))) << boxes.Prompts()[2].toStdString();
    // The same sales position is appended as a new row and not merged: POSID goes on to 2 while
    // POSRF stays 1.
    EXPECT_EQ(Rows(first), QStringLiteral("1 LAM 4 12,5 50 1 Rif. Alfa Spa - Ordine: 7.2026 Pos.: 1\n"
                                          "2 LAM 4 12,5 50 1 Rif. Alfa Spa - Ordine: 7.2026 Pos.: 1"));
    // The header total follows the appended row: 50 + 50.
    EXPECT_EQ(PurchValues::Money(Value(QStringLiteral("SELECT NETVL FROM DODA1 WHERE DOCID = ?"), {first})).ToPlainDisplay(),
              "100");
    // The held order keeps its two positions; the Yes for supplier 3 led to document 3 instead.
    EXPECT_EQ(Count(QStringLiteral("DODA2"), QStringLiteral("DOCID = ?"), {second}), 2);
    // Only the other workstation's lock is left.
    EXPECT_EQ(Count(QStringLiteral("DLOCK")), 1);
}

TEST_P(PurchSales, AnOrderWithoutSuppliersMakesNothing)
{
    // With no supplier on any item no group can be formed, and the log carries one explanatory
    // line instead of documents.
    DB().Exec(QStringLiteral("UPDATE MMAT1 SET SUPPID = NULL"));
    EXPECT_EQ(OrderFromSales(),
              QStringList{QStringLiteral("Non sono state rilevate posizioni ordinabili. Controllare anagrafiche materiale")});
    EXPECT_EQ(Count(QStringLiteral("DODA1")), 0);
}

TEST_P(PurchSales, AFailureInTheSecondGroupLeavesNoPurchaseOrder)
{
    // Supplier 2's order with LAM is written first and passes; the refusal comes with the first
    // VIT row of supplier 3.
    Refuse(QStringLiteral("DODA2"), QStringLiteral("INSERT"), QStringLiteral("NEW.MATID = 'VIT'"));
    // The log must not appear after a failure. Should it appear, the handler reports that and
    // still closes the window, so that the test does not hang.
    modModal::ScopedHandler<frmLogOperation> log([](frmLogOperation& f) {
        ADD_FAILURE() << "the log was shown";
        f.cmdCancel->click();
    });
    EXPECT_EQ(app->SD()->hooks().AddODAFromODV(QStringLiteral("50"), QStringLiteral("1")), 0);
    ASSERT_EQ(boxes.Prompts().size(), 1);
    // The message names the place of the failure; since the return value is 0 either way, this
    // prompt is what the user sees of it.
    EXPECT_TRUE(boxes.Prompts()[0].contains(QStringLiteral("Modulo di classe cDocPurch->OdvToODA")))
        << boxes.Prompts()[0].toStdString();
    // The order for supplier 2 was complete and still has to go: the groups share one transaction,
    // so either every order of the run stays or none.
    EXPECT_EQ(Count(QStringLiteral("DODA1")), 0);
    EXPECT_EQ(Count(QStringLiteral("DODA2")), 0);
}

// The invoice of a purchase order from a sales order takes the sales line it
// came from (by POSRF), the sales order's terms and the totals.
TEST_P(PurchSales, TheInvoiceOfAnOrderFromSalesIsPricedByItsSalesLines)
{
    OrderFromSales();
    const qint32 order = Value(QStringLiteral("SELECT DOCID FROM DODA1 WHERE BPSID = 3")).toInt();
    // Both rows count as fully delivered; for the row with quantity 0 that means 0 delivered.
    DB().Exec(QStringLiteral("UPDATE DODA2 SET QTYDL = ORQTY WHERE DOCID = ?"), {order});
    // With the purchase order's own payment term removed, the 1 found on the invoice below can
    // only come from the sales order's terms.
    DB().Exec(QStringLiteral("UPDATE DODA3 SET PAYID = NULL WHERE DOCID = ?"), {order});
    const qint32 invoice = app->Purch()->ODaToInv(QString::number(order));
    ASSERT_GT(invoice, 0);
    QStringList rows;
    DB().ReadRows(QStringLiteral("SELECT POSID, NETPR, NETVL, TOTVL FROM DFAT2 WHERE DOCID = ? ORDER BY POSID"), {invoice},
                  [&](const QVariantList& r) {
                      rows << r[0].toString() + u' ' + PurchValues::Money(r[1]).ToPlainDisplay() + u' '
                                  + PurchValues::Money(r[2]).ToPlainDisplay() + u' ' + PurchValues::Money(r[3]).ToPlainDisplay();
                  });
    // Invoice rows 1 and 2 take sales positions 2 and 3 through POSRF: price 3 with quantity 0,
    // and 6 x 2 = 12 plus 2,64 VAT. The purchase price 1,5 does not appear. Matching by POSID
    // instead would have put LAM's price 10 on row 1.
    EXPECT_EQ(rows, (QStringList{"1 3 0 0", "2 2 12 14,64"}));
    RecordsetPtr h = DB().GetRS(QStringLiteral("SELECT DOCST, TOTVL, DOCNR FROM DFAT1 WHERE DOCID = ?"), {invoice}, 1);
    EXPECT_EQ(h->Value(0).toString().trimmed(), "OP");
    // The sum of the rows' totals, 0 + 14,64.
    EXPECT_EQ(PurchValues::Money(h->Value(1)).ToPlainDisplay(), "14,64");
    EXPECT_EQ(h->Value(2).toInt(), 1);
    EXPECT_EQ(Value(QStringLiteral("SELECT PAYID FROM DFAT3 WHERE DOCID = ?"), {invoice}).toInt(), 1);
    EXPECT_EQ(States(order), QStringLiteral("CL|CL,CL"));
}

// Customer material for contract work: the components of procurement type
// "CL" of the items with a bill (the technical one on request), the others
// as themselves; No at the receipt question leaves the note open.
TEST_P(PurchSales, TheNoteOfCustomerMaterialListsTheContractComponents)
{
    QStringList asked;
    cMaterials::Hooks& bills = app->MatMan()->hooks();
    // Only LAM has a bill, so only LAM leads to a request for components; VIT and 'NOS' stand for
    // themselves.
    bills.BillCount = [](const QString& item, const QString&) { return item == u"LAM" ? 1 : 0; };
    // The lambda notes every request in asked, a local of this test, so the hook may not be called
    // after the test body has ended. The empty answer for "DL" is what brings up the question
    // about the technical bill.
    bills.BillComponents = [&](const QString& item, Quantity&, const QString& type, bool, bool) -> RecordsetPtr {
        asked << item + u':' + type;
        if (type == u"DL")
            return Components({});
        // One component of type "CL" and one of another type, to show that the second is left out
        // of the list.
        return Components({{QStringLiteral("CMP1"), QStringLiteral("8"), QStringLiteral("CL")},
                           {QStringLiteral("CMP2"), QStringLiteral("4"), QStringLiteral("AC")}});
    };
    QStringList picked;
    // Rows and columns of the grid are read from 1; columns 1, 2 and 4 hold the sales position,
    // the item and the quantity.
    modModal::ScopedHandler<frmMovPos> pick([&](frmMovPos& p) {
        for (int r = 1; r <= p.grdSel->Rows(); ++r)
            picked << p.grdSel->CellText(r, 1) + u':' + p.grdSel->CellText(r, 2) + u':' + p.grdSel->CellText(r, 4);
        // Row 2 is VIT with quantity 0. Unchecking it leaves three rows, which are the three
        // positions of the note.
        p.SetChecked(2, false);
        p.cmdOk->click();
    });
    QStringList texts;
    // This window opens after the selection is confirmed. Its texts have to be read before the
    // click on cmdOk, which closes it.
    modModal::ScopedHandler<frmOdaDoc> note([&](frmOdaDoc& w) {
        for (int r = 1; r <= w.grdDet->Rows(); ++r)
            texts << w.grdDet->CellText(r, 3) + u'|' + w.grdDet->CellText(r, 4) + u'|' + w.grdDet->CellText(r, 5);
        w.cmdOk->click();
    });
    // The answers are used in the order in which the prompts appear, so this one must be queued
    // before the answer about the receipt.
    boxes.Queue(modMessage::Yes); // the technical bill
    boxes.Queue(modMessage::No);  // no receipt now
    const qint32 id = app->SD()->hooks().AddDdTFromODV(QStringLiteral("50"), QStringLiteral("2"));
    ASSERT_GT(id, 0);
    // The "DL" bill is asked for first, and "DB" only after its empty answer and the Yes.
    EXPECT_EQ(asked, (QStringList{"LAM:DL", "LAM:DB"}));
    // CMP1 takes the place and position number of LAM. Its 8 is the quantity the bill returned; it
    // is not multiplied by the 4 of the sales line.
    EXPECT_EQ(picked, (QStringList{"1:CMP1:8,00", "2:VIT:0,00", "3:VIT:6,00", "4:NOS:1,00"}));
    EXPECT_EQ(texts, (QStringList{"|CMP1|EM per ordine in Conto lavoro", "|VIT|EM per ordine in Conto lavoro",
                                  "|NOS|EM per ordine in Conto lavoro"}));
    EXPECT_EQ(boxes.Prompts(),
              (QStringList{"Per il codice 'LAM' non esiste una distinta esterna.\r\nUtilizzare la distinte base tecnica?",
                           "Effettuare l'entrata merci ora?"}));
    // The header is open and the three positions have an empty state, since no goods were
    // received.
    EXPECT_EQ(States(id), QStringLiteral("OP|,,"));
    RecordsetPtr h = DB().GetRS(QStringLiteral("SELECT DOCTP, RFTYP, RFDOC, BPSID FROM DODA1 WHERE DOCID = ?"), {id}, 1);
    EXPECT_EQ(h->Value(0).toString().trimmed(), "DTA");
    EXPECT_EQ(h->Value(1).toString().trimmed(), "O");
    EXPECT_EQ(h->Value(2).toInt(), 50);
    // The note belongs to partner 2, the value passed to the hook, and not to customer 1 of the
    // sales order.
    EXPECT_EQ(h->Value(3).toInt(), 2);
}

// Customer material received into "InWk"; a note from a subcontracting
// document takes the components out of the stock held at the subcontractor.
TEST_P(PurchSales, ReceiptsOfCustomerMaterialAndOfSubcontractedWork)
{
    // This makes VIT customer material while LAM stays an ordinary item, so one note goes through
    // both kinds of receipt.
    DB().Exec(QStringLiteral("UPDATE MMAT1 SET TIPAP = 'CL' WHERE MATID = 'VIT'"));
    cMaterials::Hooks& bills = app->MatMan()->hooks();
    // Only LAM asked with type "DB" has components. The quantities 6 and 3 are taken as they are
    // for the whole receipt.
    bills.BillLevel = [](const QString& item, Quantity&, const QString& type, bool) -> RecordsetPtr {
        if (item == u"LAM" && type == u"DB")
            return Components({{QStringLiteral("CMP1"), QStringLiteral("6"), QStringLiteral("CL")},
                               {QStringLiteral("CMP2"), QStringLiteral("3"), QStringLiteral("AC")}});
        return Components({});
    };
    // The material the subcontractor holds for us.
    for (const char* item : {"CMP1", "CMP2", "VIT"})
        DB().Exec(QStringLiteral("INSERT INTO STOCK (MATID, STOID, LOTID, BPSID, FREQY, LOCQY, CLIQY, CLEQY) "
                                 "VALUES (?, 1, '', 2, 0, 0, 0, 10)"),
                  {QLatin1String(item)});
    const qint32 act = Doc(QStringLiteral("ACT"), {QStringLiteral("3")});
    const qint32 note = Doc(QStringLiteral("DTA"), {QStringLiteral("3"), QStringLiteral("2")});
    // The reference of type 'A' to the subcontracting document is what turns this note into a
    // return of subcontracted work.
    DB().Exec(QStringLiteral("UPDATE DODA1 SET RFTYP = 'A', RFDOC = ? WHERE DOCID = ?"), {act, note});
    // Kept in a variable so that the stock window lives through the receipt, which is started from
    // the document window below.
    auto stock = StockWindow();
    EXPECT_TRUE(OnWindow(
        note, [&](frmOdaDoc& w) { w.ebcShow_ItemClick(QStringLiteral("EM")); }, QStringLiteral("B")));
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
    // Movements are compared as text. The document id is replaced by a word, because ids are given
    // by the database and a number would not show which document is meant.
    QStringList movs;
    DB().ReadRows(QStringLiteral("SELECT h.MOVID, h.DOCRIF, p.MATID, p.MSIGN FROM DMOV1 h JOIN DMOV2 p ON p.DOCID = h.DOCID "
                                 "ORDER BY h.DOCID, p.POSID"),
                  {}, [&](const QVariantList& r) {
                      movs << r[0].toString().trimmed() + u' ' + (r[1].toInt() == note ? QStringLiteral("note")
                                                                  : r[1].toInt() == act  ? QStringLiteral("act")
                                                                                         : r[1].toString())
                                  + u' ' + r[2].toString() + u' ' + r[3].toString().trimmed();
                  });
    // LAM back from the subcontractor with its two components taken out of
    // OutWk in the same document; VIT, customer material, into InWk, and its
    // own consumption.
    EXPECT_EQ(movs, (QStringList{"EMCT note LAM +", "EMCT note CMP1 -", "EMCT note CMP2 -", "EMCT note VIT -",
                                 "EMCL note VIT +"}));
    EXPECT_EQ(Stock(QStringLiteral("LAM")), QStringLiteral("3"));
    // The 2 pieces of customer material are counted in CLIQY.
    EXPECT_EQ(Stock(QStringLiteral("VIT"), "CLIQY"), QStringLiteral("2"));
    // 10 - 6 from the bill. Multiplying by the 3 received pieces would have taken 18, more than
    // there is; CMP2 likewise goes from 10 to 7.
    EXPECT_EQ(Stock(QStringLiteral("CMP1"), "CLEQY"), QStringLiteral("4"));
    EXPECT_EQ(Stock(QStringLiteral("CMP2"), "CLEQY"), QStringLiteral("7"));
    // VIT has no components here, so the item itself is taken from the subcontractor's stock: 10 -
    // 2.
    EXPECT_EQ(Stock(QStringLiteral("VIT"), "CLEQY"), QStringLiteral("8"));
}
