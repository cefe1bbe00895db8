// A delivery note turned into its invoice: the pricing from the sales order,
// the invoice's rows and state, and the note's "FAT" action as the user runs it.
#include "InvoicingFixture.h"
#include "Recordset.h"
#include "cDocDelivery.h"
#include "cDocInvoice.h"
#include "cSalesDelivery.h"
#include "windows/frmDelDoc.h"
#include "windows/frmFatDoc.h"

#include <QLineEdit>
#include <QPushButton>

using namespace sales_test;

namespace {

const QString kOvertaken = QStringLiteral("Il documento è stato modificato da un'altra postazione: operazione annullata.");

class Invoicing : public InvoicingTest
{
protected:
    cSalesDelivery& SD() { return *app->SD(); }
    // The invoice's positions as POSID|NETPR|SCOPR|IVAID|NETVL|IVAVL|TOTVL.
    QString Prices(qint32 invoice)
    {
        QStringList out;
        DB().ReadRows(QStringLiteral("SELECT POSID, NETPR, SCOPR, IVAID, NETVL, IVAVL, TOTVL FROM DFAT2 WHERE DOCID = ? "
                                     "ORDER BY POSID"),
                      {invoice}, [&](const QVariantList& r) {
                          out << QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                                     .arg(r[0].toInt())
                                     .arg(Dec<Currency>(r[1]).ToDisplay(2), Dec<Rate>(r[2]).ToDisplay(2),
                                          r[3].isNull() ? QStringLiteral("-") : r[3].toString().trimmed(),
                                          Dec<Currency>(r[4]).ToDisplay(2), Dec<Currency>(r[5]).ToDisplay(2),
                                          Dec<Currency>(r[6]).ToDisplay(2));
                      });
        return out.join(u' ');
    }
    // The header's totals as NETVL|IVAVL|TOTVL and its state.
    QString Header(qint32 invoice)
    {
        QString out;
        DB().ReadRows(QStringLiteral("SELECT DOCST, NETVL, IVAVL, TOTVL FROM DFAT1 WHERE DOCID = ?"), {invoice},
                      [&](const QVariantList& r) {
                          out = r[0].toString().trimmed() + u' ' + Dec<Currency>(r[1]).ToDisplay(2) + u'|'
                                + Dec<Currency>(r[2]).ToDisplay(2) + u'|' + Dec<Currency>(r[3]).ToDisplay(2);
                      });
        return out;
    }
};

// A note of the order invoiced: every copied value, the prices of the order
// positions, the order's terms, and the invoiced quantities raised.
TEST_P(Invoicing, NoteFromOrderBecomesOpenInvoicePricedFromTheOrder)
{
    const qint32 note = Note(QStringLiteral("CN"), QStringLiteral("O"), 1, {{1, "A1", "5", 1}, {2, "B2", "4", 2}});
    const qint32 inv = SD().DelToInv(QString::number(note));
    ASSERT_GT(inv, 0);
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
    EXPECT_EQ(Rows(QStringLiteral("SELECT DOCTP, FTYPE, CTYPE, DOCNR, DOCYE, BPSID, HTEXT, ORDDT, CONDT, REQDT, ORDNR, "
                                 "RFTYP, RFDOC FROM DFAT1 WHERE DOCID = ?"),
                  {inv}),
              QStringLiteral("FAT|C|N|0|2026|1|Consegna|2026-05-12|2026-05-10|2026-05-20|ORD-9|C|%1").arg(note));
    // 5 x 10.00 on VAT 22; 4 x 3.50 less 10 % on VAT 10.
    EXPECT_EQ(Prices(inv), QStringLiteral("1|10,00|0,00|22|50,00|11,00|61,00 2|3,50|10,00|10|12,60|1,26|13,86"));
    EXPECT_EQ(Header(inv), QStringLiteral("OP 62,60|12,26|74,86"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT POSST, MATID, MATXT, UMQTY, PTEXT, LISID, POSRF, RFTYP, RFDOC FROM DFAT2 "
                                 "WHERE DOCID = ? AND POSID = 1"),
                  {inv}),
              QStringLiteral("OP|A1|Testo|PZ|Rif. ordine|L1|1|C|%1").arg(note));
    EXPECT_EQ(Rows(QStringLiteral("SELECT PAYID, BNKID FROM DFAT3 WHERE DOCID = ?"), {inv}), QStringLiteral("4|7"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT PARID, PARCD FROM DFAT4 WHERE DOCID = ?"), {inv}), QStringLiteral("11|DM"));
    EXPECT_EQ(Qtycf(1), QStringLiteral("5,00"));
    EXPECT_EQ(Qtycf(2), QStringLiteral("4,00"));
    EXPECT_EQ(Qtycf(3), QStringLiteral("0,00"));
    // DelToInv itself leaves the note as it is.
    EXPECT_EQ(NoteState(note), QStringLiteral("CN"));
    // Invoicing 2 more later adds to what was invoiced.
    const qint32 more = Note(QStringLiteral("CN"), QStringLiteral("O"), 1, {{1, "A1", "2", 1}});
    ASSERT_GT(SD().DelToInv(QString::number(more)), 0);
    EXPECT_EQ(Qtycf(1), QStringLiteral("7,00"));
}

// The invoice waits unless it comes from an order, totals more than 0 and
// every line has its VAT code; its header always adds up.
TEST_P(Invoicing, WaitingRuleAndHeaderTotals)
{
    struct Case
    {
        const char* name;
        QString rfTyp;
        QList<Line> lines;
        const char* prices;
        const char* header;
        const char* terms;
    };
    const Case cases[] = {
        {"a line without VAT code", QStringLiteral("O"), {{1, "A1", "1", 1}, {3, "C3", "3", 3}},
         "1|10,00|0,00|22|10,00|2,20|12,20 3|2,00|0,00|-|6,00|0,00|6,00", "WT 16,00|2,20|18,20", "4|7"},
        {"not from an order", QString(), {{1, "A1", "5", 1}}, "1|0,00|0,00|-|0,00|0,00|0,00", "WT 0,00|0,00|0,00", "9|NULL"},
        {"no positions", QStringLiteral("O"), {}, "", "WT 0,00|0,00|0,00", "4|7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString before = Qtycf(1) + Qtycf(3);
        const qint32 note = Note(QStringLiteral("CN"), c.rfTyp, c.rfTyp.isEmpty() ? 0 : 1, c.lines);
        const qint32 inv = SD().DelToInv(QString::number(note));
        ASSERT_GT(inv, 0);
        EXPECT_EQ(Prices(inv), QLatin1String(c.prices));
        EXPECT_EQ(Header(inv), QLatin1String(c.header));
        EXPECT_EQ(Rows(QStringLiteral("SELECT PAYID, BNKID FROM DFAT3 WHERE DOCID = ?"), {inv}), QLatin1String(c.terms));
        EXPECT_EQ(Count(QStringLiteral("DFAT4"), QStringLiteral("DOCID = ?"), {inv}), 1);
        if (c.rfTyp.isEmpty()) {
            EXPECT_EQ(Qtycf(1) + Qtycf(3), before);
        }
    }
    EXPECT_TRUE(boxes.Messages().isEmpty());
}

// Without a delivery date the invoice is dated and numbered in today's year.
TEST_P(Invoicing, NoteWithoutDeliveryDateIsInvoicedToday)
{
    const qint32 note = Note(QStringLiteral("CN"), QStringLiteral("O"), 1, {{1, "A1", "1", 1}}, QDateTime());
    const qint32 inv = SD().DelToInv(QString::number(note));
    ASSERT_GT(inv, 0);
    EXPECT_EQ(Rows(QStringLiteral("SELECT CONDT, DOCYE FROM DFAT1 WHERE DOCID = ?"), {inv}),
              QStringLiteral("2026-05-12|2026"));
}

// The order position the note refers to prices the line when it holds the
// item; otherwise the first position with the item. The invoiced quantity
// goes to the position that gave the price.
TEST_P(Invoicing, PriceComesFromTheReferredPositionWhenItHoldsTheItem)
{
    DB().Exec(QStringLiteral("INSERT INTO DODV2 (DOCID, POSID, POSST, MATID, ORQTY, QTYDL, NETPR, SCOPR, IVAID) VALUES "
                             "(1, 4, 'OP', 'A1', 9, 0, 8, 0, '22')"));
    // Line 1 refers to position 4 (A1 at 8.00); line 2 refers to position 2,
    // which holds B2: A1's first position (1, at 10.00) prices it; line 3 has
    // no reference and is matched by its own number (3, C3).
    const qint32 note = Note(QStringLiteral("CN"), QStringLiteral("O"), 1,
                             {{1, "A1", "2", 4}, {2, "A1", "1", 2}, {3, "C3", "1", 0}});
    const qint32 inv = SD().DelToInv(QString::number(note));
    ASSERT_GT(inv, 0);
    EXPECT_EQ(Prices(inv), QStringLiteral("1|8,00|0,00|22|16,00|3,52|19,52 2|10,00|0,00|22|10,00|2,20|12,20 "
                                          "3|2,00|0,00|-|2,00|0,00|2,00"));
    EXPECT_EQ(Value(QStringLiteral("SELECT QTYCF FROM DODV2 WHERE DOCID = 1 AND POSID = 4")).value<Quantity>(),
              Quantity::FromInt(2));
    EXPECT_EQ(Qtycf(1), QStringLiteral("1,00"));
    EXPECT_EQ(Qtycf(2), QStringLiteral("0,00"));
    EXPECT_EQ(Qtycf(3), QStringLiteral("1,00"));
    // An order position that no longer exists gives zero prices and books nothing.
    const qint32 gone = Note(QStringLiteral("CN"), QStringLiteral("O"), 1, {{1, "A1", "1", 99}});
    const qint32 inv2 = SD().DelToInv(QString::number(gone));
    EXPECT_EQ(Prices(inv2), QStringLiteral("1|0,00|0,00|-|0,00|0,00|0,00"));
    EXPECT_EQ(Qtycf(1), QStringLiteral("1,00"));
}

// A grouped note is priced through the notes its positions were taken from,
// also a group of a group; a grouped position without reference keeps the
// group's own header (no order: zero), and a cycle fails the invoice whole.
TEST_P(Invoicing, GroupedNotesFollowTheirPositionsToTheOrder)
{
    const qint32 source = Note(QStringLiteral("RG"), QStringLiteral("O"), 1, {{1, "A1", "5", 1}, {2, "B2", "4", 2}});
    const qint32 group = Note(QStringLiteral("RG"), QString(), 0,
                              {{1, "B2", "4", 2, "C", source}, {2, "A1", "5", 1, "C", source}}, QDateTime(),
                              QStringLiteral("CGR"));
    const qint32 top = Note(QStringLiteral("CN"), QString(), 0,
                            {{1, "A1", "5", 2, "C", group}, {2, "B2", "4", 1, "C", group}, {3, "C3", "1"}},
                            QDateTime(QDate(2026, 5, 11), QTime(8, 0)), QStringLiteral("CGR"));
    const qint32 inv = SD().DelToInv(QString::number(top));
    ASSERT_GT(inv, 0);
    EXPECT_EQ(Prices(inv), QStringLiteral("1|10,00|0,00|22|50,00|11,00|61,00 2|3,50|10,00|10|12,60|1,26|13,86 "
                                          "3|0,00|0,00|-|0,00|0,00|0,00"));
    EXPECT_EQ(Qtycf(1), QStringLiteral("5,00"));
    EXPECT_EQ(Qtycf(2), QStringLiteral("4,00"));
    EXPECT_TRUE(boxes.Messages().isEmpty());

    // Two groups that refer to each other.
    const qint32 a = Note(QStringLiteral("CN"), QString(), 0, {{1, "A1", "1", 1, "C", 0}}, QDateTime(),
                          QStringLiteral("CGR"));
    const qint32 b = Note(QStringLiteral("RG"), QString(), 0, {{1, "A1", "1", 1, "C", a}}, QDateTime(),
                          QStringLiteral("CGR"));
    DB().Exec(QStringLiteral("UPDATE DDEL2 SET RFDOC = ? WHERE DOCID = ?"), {b, a});
    const QString before = Billing();
    EXPECT_EQ(SD().DelToInv(QString::number(a)), 0);
    ASSERT_EQ(boxes.Messages().size(), 1);
    EXPECT_TRUE(boxes.Messages()[0].prompt.contains(QLatin1String("Modulo di classe cSalesDelivery->DelToInv")))
        << boxes.Messages()[0].prompt.toStdString();
    EXPECT_EQ(Billing(), before);
}

// The public pricing member on a caller's invoice row.
TEST_P(Invoicing, GetOrderPriceFillsTheCallersRow)
{
    const qint32 note = OrderNote();
    RecordsetPtr rs = Recordset::Create();
    for (const char* f : {"ORQTY", "SCOPR"})
        rs->Fields().Append(QLatin1String(f), adNumeric, 0, adFldUnspecified, 6);
    for (const char* f : {"LISPR", "NETPR", "NETVL", "IVAVL", "TOTVL"})
        rs->Fields().Append(QLatin1String(f), adCurrency);
    for (const char* f : {"LISID", "IVAID"})
        rs->Fields().Append(QLatin1String(f), adVarChar, 4);
    rs->Open();
    rs->AddNew();
    rs->SetValue(QStringLiteral("ORQTY"), QVariant::fromValue(*Quantity::Parse(QStringLiteral("3"))));
    rs->SetValue(QStringLiteral("IVAID"), QStringLiteral("10"));
    QString pos = QStringLiteral("2");
    SD().GetOrderPrice(note, pos, QStringLiteral("B2"), *rs);
    EXPECT_EQ(rs->Value(QStringLiteral("NETPR")).value<Currency>().ToDisplay(2), QStringLiteral("3,50"));
    EXPECT_EQ(rs->Value(QStringLiteral("NETVL")).value<Currency>().ToDisplay(2), QStringLiteral("9,45"));
    EXPECT_EQ(rs->Value(QStringLiteral("TOTVL")).value<Currency>().ToDisplay(2), QStringLiteral("10,40"));
    EXPECT_EQ(Qtycf(2), QStringLiteral("3,00"));
}

// "FAT" as the user runs it: the question, one unit, the note window closes
// and the invoice opens for editing.
class NoteAction : public Invoicing
{
protected:
    // Opens the note, runs "FAT" in its window, answers the question with
    // answer; the invoice window (if any) is closed at once. Whether the note
    // window stayed open afterwards.
    bool RunFat(qint32 note, modMessage::Result answer, const std::function<void()>& before = {})
    {
        bool stayed = false;
        modModal::ScopedHandler<frmDelDoc> h([&](frmDelDoc& w) {
            if (before)
                before();
            boxes.Queue(answer);
            w.ebcShow_ItemClick(QStringLiteral("FAT"));
            stayed = !w.isHidden();
            w.cmdCancel->click();
        });
        modModal::ScopedHandler<frmFatDoc> f([&](frmFatDoc& w) {
            invoiceShown = w.txtDocProg->text().toInt();
            invoiceMode = w.Document()->Mode();
            w.cmdCancel->click();
        });
        bool edit = true;
        SD().ShowDelivery(QString::number(note), edit);
        return stayed;
    }
    qint32 invoiceShown = 0;
    qint32 invoiceMode = -1;
};

TEST_P(NoteAction, FatClosesTheNoteAndOpensItsInvoice)
{
    const qint32 note = OrderNote();
    EXPECT_FALSE(RunFat(note, modMessage::Yes));
    EXPECT_EQ(boxes.Prompts(), QStringList{QStringLiteral("Creare il documento di fattura?")});
    EXPECT_EQ(boxes.Messages()[0].style, modMessage::YesNo | modMessage::Question);
    EXPECT_EQ(NoteState(note), QStringLiteral("CL"));
    // The positions keep their state.
    EXPECT_EQ(Count(QStringLiteral("DDEL2"), QStringLiteral("DOCID = ? AND POSST = 'CN'"), {note}), 3);
    const qint32 inv = Value(QStringLiteral("SELECT DOCID FROM DFAT1 WHERE RFDOC = ?"), {note}).toInt();
    ASSERT_GT(inv, 0);
    EXPECT_EQ(invoiceShown, inv);
    EXPECT_EQ(invoiceMode, cDocInvoice::EditMode);
    EXPECT_EQ(Count(QStringLiteral("DFAT2"), QStringLiteral("DOCID = ?"), {inv}), 3);
    EXPECT_EQ(Qtycf(1), QStringLiteral("5,00"));
}

// No, a note another workstation closed meanwhile, and a row refused in the
// middle of the invoice: nothing written, the window stays, one box at most.
TEST_P(NoteAction, FatRefusedOrFailedLeavesEverythingAsItWas)
{
    const qint32 note = OrderNote();
    const QString before = Billing();
    EXPECT_TRUE(RunFat(note, modMessage::No));
    EXPECT_EQ(boxes.Prompts(), QStringList{QStringLiteral("Creare il documento di fattura?")});
    EXPECT_EQ(Billing(), before);
    EXPECT_EQ(invoiceShown, 0);

    boxes.Clear();
    Refuse("DFAT2", "INSERT", 2);
    EXPECT_TRUE(RunFat(note, modMessage::Yes));
    ASSERT_EQ(boxes.Messages().size(), 2);
    EXPECT_TRUE(boxes.Messages()[1].prompt.contains(QLatin1String("Modulo di classe cSalesDelivery->DelToInv")))
        << boxes.Messages()[1].prompt.toStdString();
    EXPECT_EQ(Billing(), before);
    EXPECT_EQ(Count(QStringLiteral("DFAT1")), 0);
    EXPECT_EQ(NoteState(note), QStringLiteral("CN"));
    EXPECT_EQ(invoiceShown, 0);
    DB().Exec(QStringLiteral("DROP TRIGGER T_REFUSE"));

    boxes.Clear();
    EXPECT_TRUE(RunFat(note, modMessage::Yes, [&] {
        DB().Exec(QStringLiteral("UPDATE DDEL1 SET DOCST = 'NF' WHERE DOCID = ?"), {note});
    }));
    ASSERT_EQ(boxes.Messages().size(), 2);
    EXPECT_EQ(boxes.Messages()[1].prompt, kOvertaken);
    EXPECT_EQ(boxes.Messages()[1].style, modMessage::Exclamation);
    EXPECT_EQ(boxes.Messages()[1].title, modMessage::UserTitle);
    EXPECT_EQ(Count(QStringLiteral("DFAT1")), 0);
    EXPECT_EQ(NoteState(note), QStringLiteral("NF"));
}

TORVIK_ON_BOTH_BACKENDS(Invoicing);
TORVIK_ON_BOTH_BACKENDS(NoteAction);

} // namespace
