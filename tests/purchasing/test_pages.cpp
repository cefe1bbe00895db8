// The purchase document laid out in pages: its three template sets, the
// incoming delivery note's 25 lines a page, the order form, a PDF read back
// and bad data.
#include "PagesSupport.h"
#include "PurchFixture.h"
#include "QtPrint.h"

#include "cApplication.h"
#include "cPurchase.h"
#include "services/modServices.h"

using namespace purch_test;
using namespace pages_test;

// Gives the tests direct access to the three steps of cPurchase that build the templates, so a
// layout can be checked on a bare zcPrinter with no document stored.
struct PurchasePagesProbe
{
    static void Header(cPurchase& p, zcPrinter& job) { p.pSetHeaderBlocks(job); }
    static void DDT(cPurchase& p, zcPrinter& job) { p.pSetDDTBlocks(job); }
    static void Items(cPurchase& p, zcPrinter& job) { p.pSetItemBlocks(job); }
};

namespace {

// Blocks are compared as text, an "@" and the template's key. A trailing "+" marks a block whose
// successor stays on the same row, the beside column of the template table: lQty ends the heading
// row of a delivery note and has no "+", while the order form starts its heading row with lQty+.
const QStringList DDTHeadings = {QStringLiteral("Articolo/Item@lMatid+"),
                                 QStringLiteral("Descrizione/Description@lDesc+"), QStringLiteral("U.M./Unit@lUM+"),
                                 QStringLiteral("Q.tà / Qty@lQty")};
// An lFirma2 block without text is the rule drawn under a page that is full; the notes of 5 and 10
// lines below have none.
const QString Closing = QStringLiteral("@lFirma2");
// A filler row of a delivery note uses the body cells with no text, so counting "@fdesc+" counts
// the filler rows.
const QStringList EmptyDDTRow = {QStringLiteral("@matid+"), QStringLiteral("@fdesc+"), QStringLiteral("@fUM+"),
                                 QStringLiteral("@fQty")};

class PurchasePages : public PurchTest
{
protected:
    void SetUp() override
    {
        PurchTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it has to be
        // asked for here before the database is used.
        if (HasFatalFailure())
            return;
        modServices::AttachPrintLibrary();
        PdfPrinterOnly();
        DB().Exec(QStringLiteral("INSERT INTO BSOC1 (NAME1, ADDR1, CITYN) VALUES ('Officine Torvik Srl', 'Via Roma', 'Torino')"));
        // Title 1 becomes the small caption above the partner's name; partner 2 gets it through
        // TITID below. CIVNR is joined to ADDR1 when printed, as in "Via Acciaio, 9".
        DB().Exec(QStringLiteral("INSERT INTO BTITL (TITID, STEXT, TYPTT) VALUES (1, 'Spett.le', 'BP')"));
        DB().Exec(QStringLiteral("UPDATE MBPS1 SET TITID = 1, ADDR1 = 'Via Acciaio', CIVNR = '9', ZIPCD = '25100', "
                                 "IVACD = 'IT0555' WHERE BPSID = 2"));
    }
    void TearDown() override
    {
        SystemPrinters();
        PurchTest::TearDown();
    }
    cPurchase& Purch() { return *app->Purch(); }

    // Adds a document for partner 2 with number id + 4, so document 1 prints as 5.2026. TOTVL is a
    // fixed 2469 whatever positions follow, and an empty QVariant for ordnr or htext stores NULL.
    void Doc(int id, const char* type, const QVariant& ordnr = QStringLiteral("B-12"),
             const QVariant& htext = QStringLiteral("Merce in conto visione"))
    {
        DB().Exec(QStringLiteral("INSERT INTO DODA1 (DOCID, DOCTP, DOCST, DOCYE, DOCNR, BPSID, ORDDT, ORDNR, HTEXT, TOTVL) "
                                 "VALUES (?, ?, 'OP', 2026, ?, 2, '2026-05-12', ?, ?, 2469)"),
                  {id, QString::fromUtf8(type), id + 4, ordnr, htext});
    }
    // Adds the positions from..to, both ends included, with item codes padded to two digits: 1
    // gives L01 and 30 gives L30. NETVL is 2 x 1234.5 = 2469; the 5 in SCOPR is stored beside it
    // and does not enter the product.
    void Positions(int doc, int from, int to, const QVariant& ptext = {})
    {
        for (int i = from; i <= to; ++i)
            DB().Exec(QStringLiteral("INSERT INTO DODA2 (DOCID, POSID, MATID, MATXT, ORQTY, UMQTY, IVAID, SCOPR, NETPR, "
                                     "NETVL, PTEXT) VALUES (?, ?, ?, 'Lamiera', 2, 'PZ', '22', 5, 1234.5, 2469, ?)"),
                      {doc, i, QStringLiteral("L%1").arg(i, 2, 10, QLatin1Char('0')), ptext});
    }
    void Boxless() { ExpectNoBox(boxes); }
};

TEST_P(PurchasePages, TheThreeTemplateSets)
{
    const struct
    {
        const char* key;
        float size;
        bool bold;
        // Indent plus width gives the next column: in the row of fDocNum 5 + 30 = 35, 35 + 30 =
        // 65, 65 + 55 = 120, and the last cell ends at 120 + 60 = 180. A changed width therefore
        // has to move the cells to its right.
        float left, width;
        zePrinterAlign align;
        // 0 stands for no border at all; another value is the exact BorderStyle expected.
        int sides;
        bool beside;
        float top;
    } header[] = {
        {"lCustomer", 12, false, 95, 85, eLeft, 13, false, 0}, {"lCAddress", 10, false, 95, 85, eLeft, 12, false, 0},
        {"lCCity", 10, false, 95, 85, eLeft, 14, false, 0},    {"lDocType", 12, true, 5, 60, eLeft, 0, false, 2},
        {"lDocN", 6, false, 5, 30, eLeft, 13, true, 0},        {"lData", 6, false, 35, 30, eLeft, 13, true, 0},
        {"lPIVA", 6, false, 65, 55, eLeft, 13, true, 0},       {"lDtTrasp", 6, false, 120, 60, eLeft, 13, false, 0},
        {"fDocNum", 10, false, 5, 30, eCentre, 14, true, 0},   {"docDate", 10, false, 35, 30, eCentre, 14, true, 0},
        {"fPIVA", 10, false, 65, 55, eLeft, 14, true, 0},      {"fDtTrasp", 10, false, 120, 60, eLeft, 14, false, 0},
    },
      ddt[] = {
          {"lMatid", 6, false, 5, 40, eLeft, 15, true, 0},     {"lDesc", 6, false, 45, 95, eLeft, 15, true, 0},
          {"lUM", 6, false, 130, 25, eLeft, 15, true, 0},      {"lQty", 6, false, 155, 25, eLeft, 15, false, 0},
          {"matid", 10, false, 5, 40, eLeft, 12, true, 0},     {"fdesc", 10, false, 45, 85, eLeft, 12, true, 0},
          {"fUM", 10, false, 130, 25, eCentre, 12, true, 0},   {"fQty", 10, false, 155, 25, eRight, 12, false, 0},
          {"lCausale", 6, false, 5, 175, eLeft, 13, false, 0}, {"fCausale", 10, false, 5, 175, eLeft, 14, false, 0},
          {"lFirma2", 4, false, 5, 175, eLeft, 1, false, 0},
      },
      items[] = {
          {"lQty", 6, false, 5, 13, eLeft, 15, true, 0},          {"lMatid", 6, false, 18, 30, eLeft, 15, true, 0},
          {"lDesc", 6, false, 48, 66, eLeft, 15, true, 0},        {"lIVA", 6, false, 113, 7, eLeft, 15, true, 0},
          {"lDiscount", 6, false, 120, 20, eLeft, 15, true, 0},   {"lPrz", 6, false, 140, 20, eLeft, 15, true, 0},
          {"Sez0-Campo33", 6, false, 160, 20, eLeft, 15, false, 0}, {"fQty", 10, false, 5, 13, eRight, 12, true, 0},
          {"matid", 10, false, 18, 30, eLeft, 12, true, 0},       {"fdesc", 10, false, 48, 65, eLeft, 12, true, 0},
          {"iva", 10, false, 113, 7, eCentre, 12, true, 0},       {"fsco", 10, false, 120, 20, eRight, 12, true, 0},
          {"fPrz", 10, false, 140, 20, eRight, 12, true, 0},      {"Tot", 10, false, 160, 20, eRight, 12, false, 0},
          {"fTotDoc", 10, false, 140, 40, eRight, 15, false, 0},
      };
    // The device starts in landscape, so the portrait orientation found below is not simply the
    // device's setting carried over.
    zPrinterDevice::Current().SetOrientation(zLandscape);
    for (const bool delivery : {true, false}) {
        SCOPED_TRACE(delivery);
        zcPrinter job;
        // The second round repeats the build on the same job: the template count must stay the
        // same, so a block set up twice replaces the first instead of adding to it.
        for (int call = 1; call <= 2; ++call) {
            PurchasePagesProbe::Header(Purch(), job);
            delivery ? PurchasePagesProbe::DDT(Purch(), job) : PurchasePagesProbe::Items(Purch(), job);
            zcDocument& doc = *job.Document();
            // The tables list 12 + 11 = 23 templates for the note and 12 + 15 = 27 for the order;
            // the remaining 8 in both totals are counted here but not looked at one by one.
            EXPECT_EQ(doc.Templates().Count(), delivery ? 31 : 35);
            EXPECT_EQ(doc.DocumentItems().Count(), 0);
            EXPECT_EQ(job.Orientation(), zPortrait);
            // The parameter is generic because the tables are arrays of different lengths. The
            // ASSERT inside leaves the lambda alone, so a missing key skips the rest of its table
            // and the test goes on.
            auto check = [&](const auto& rows) {
                for (const auto& e : rows) {
                    SCOPED_TRACE(e.key);
                    const auto t = doc.Templates().ItemAs<zcFormatBlock>(QString::fromUtf8(e.key));
                    ASSERT_TRUE(t);
                    EXPECT_EQ(t->FontName(), QStringLiteral("Arial"));
                    EXPECT_FLOAT_EQ(t->FontSize(), e.size);
                    EXPECT_EQ(t->FontBold(), e.bold);
                    EXPECT_NEAR(t->IndentLeft(), e.left, 0.01);
                    EXPECT_NEAR(t->Width(), e.width, 0.01);
                    EXPECT_EQ(t->Alignment(), e.align);
                    EXPECT_EQ(t->ShowBorder(), e.sides != 0);
                    if (e.sides) {
                        EXPECT_EQ(t->BorderStyle(), e.sides);
                    }
                    EXPECT_EQ(t->VAlignNextItem(), e.beside);
                    EXPECT_NEAR(t->Top(), e.top, 0.001);
                    EXPECT_EQ(t->BorderShading(), 0xFFFFFF);
                }
            };
            check(header);
            if (delivery)
                check(ddt);
            else
                check(items);
        }
    }
    Boxless();
}

TEST_P(PurchasePages, DeliveryNoteOfTenLines)
{
    Doc(1, "DTA");
    Positions(1, 1, 10);
    const Shown s = Preview([&] { Purch().PrintDocAcq(QStringLiteral("1")); });
    ASSERT_EQ(s.previews, 1);
    Boxless();
    // The whole list is compared, so the order of the blocks counts as much as their text:
    // letterhead, partner, document type, a row of captions and then the row of their values.
    QStringList expected = {
        QStringLiteral("<letterhead>"),
        QStringLiteral("<ALIGN=Left><SIZE=6>Spett.le</SIZE>\r\n</ALIGN>Acciai Spa@lCustomer"),
        QStringLiteral("Via Acciaio, 9@lCAddress"),
        QStringLiteral("25100 Brescia@lCCity"),
        QStringLiteral("DDT in ingresso@lDocType"),
        QStringLiteral("N° Doc. interno@lDocN+"),
        QStringLiteral("Data/Date@lData+"),
        QStringLiteral("Partita IVA/VAT Nr.@lPIVA+"),
        QStringLiteral("Rif. Bolla@lDtTrasp"),
        QStringLiteral("5.2026@fDocNum+"),
        QStringLiteral("12/05/2026@docDate+"),
        QStringLiteral("IT0555@fPIVA+"),
        QStringLiteral("B-12@fDtTrasp"),
    };
    expected << DDTHeadings;
    for (int i = 1; i <= 10; ++i)
        expected << QStringLiteral("L%1@matid+").arg(i, 2, 10, QLatin1Char('0')) << QStringLiteral("Lamiera@fdesc+")
                 << QStringLiteral("PZ@fUM+") << QStringLiteral("2@fQty");
    // 25 lines to a page less the 10 printed leaves 15 filler rows, placed between the last
    // position and the closing note.
    for (int i = 0; i < 15; ++i)
        expected << EmptyDDTRow;
    expected << QStringLiteral("Note:@lCausale") << QStringLiteral("Merce in conto visione@fCausale");
    EXPECT_EQ(s.blocks, expected);
}

TEST_P(PurchasePages, DeliveryNoteBreaks)
{
    // 30 lines: the rule, a page break and the headings before line 26; no empty rows.
    Doc(1, "DTA");
    Positions(1, 1, 30);
    Shown s = Preview([&] { Purch().PrintDocAcq(QStringLiteral("1")); });
    Boxless();
    ASSERT_EQ(s.blocks.count(Closing), 1);
    int rule = Find(s.blocks, Closing);
    // A body row is four blocks, so the block four before the rule is the item cell of the last
    // row on page 1.
    EXPECT_EQ(s.blocks.value(rule - 4), QStringLiteral("L25@matid+"));
    EXPECT_EQ(s.blocks.mid(rule + 1, 4), DDTHeadings);
    // The rule is followed by four headings, which puts the first row of page 2 at rule + 5.
    EXPECT_EQ(s.blocks.value(rule + 5), QStringLiteral("L26@matid+"));
    EXPECT_EQ(s.blocks.count(QStringLiteral("@fdesc+")), 0);

    // A two-line text on line 3 counts 2: line 24 already begins page 2; a
    // short note gets 25 - (5 + 2) empty rows.
    Doc(2, "DTA");
    Positions(2, 1, 2);
    // A PTEXT takes the place of MATXT in the description cell, line break included.
    Positions(2, 3, 3, QStringLiteral("Prima riga\r\nSeconda riga"));
    Positions(2, 4, 30);
    s = Preview([&] { Purch().PrintDocAcq(QStringLiteral("2")); });
    rule = Find(s.blocks, Closing);
    EXPECT_EQ(s.blocks.value(rule - 4), QStringLiteral("L23@matid+"));
    EXPECT_EQ(s.blocks.value(rule + 5), QStringLiteral("L24@matid+"));
    EXPECT_TRUE(s.blocks.contains(QStringLiteral("Prima riga\r\nSeconda riga@fdesc+")));
    Doc(3, "DTA");
    Positions(3, 1, 2);
    Positions(3, 3, 3, QStringLiteral("Prima riga\r\nSeconda riga"));
    Positions(3, 4, 5);
    s = Preview([&] { Purch().PrintDocAcq(QStringLiteral("3")); });
    EXPECT_EQ(s.blocks.count(QStringLiteral("@fdesc+")), 18 + 0);
    EXPECT_EQ(s.blocks.count(Closing), 0);
    Boxless();
}

TEST_P(PurchasePages, OrderForms)
{
    // 40 lines: headings once, no break, no empty rows, the total after the last row.
    Doc(1, "ODA");
    Positions(1, 1, 40, QStringLiteral("non stampato"));
    Shown s = Preview([&] { Purch().PrintDocAcq(QStringLiteral("1")); });
    ASSERT_EQ(s.previews, 1);
    Boxless();
    EXPECT_EQ(s.blocks.value(4), QStringLiteral("Ordine d'Acquisto@lDocType"));
    EXPECT_EQ(s.blocks.count(QStringLiteral("Q.tà / Qty@lQty+")), 1);
    EXPECT_EQ(s.blocks.count(QStringLiteral("@lQty+")), 0);
    EXPECT_TRUE(s.blocks.filter(QStringLiteral("non stampato")).isEmpty());
    // A row of the order is seven cells from fQty to Tot; Tot carries no "+" and ends the row.
    const int first = Find(s.blocks, QStringLiteral("2 PZ@fQty+"));
    EXPECT_EQ(s.blocks.mid(first, 7),
              QStringList({QStringLiteral("2 PZ@fQty+"), QStringLiteral("L01@matid+"), QStringLiteral("Lamiera@fdesc+"),
                           QStringLiteral("22@iva+"), QStringLiteral("5@fsco+"), QStringLiteral("1.234,50@fPrz+"),
                           QStringLiteral("2.469,00@Tot")}));
    EXPECT_EQ(s.blocks.count(QStringLiteral("2 PZ@fQty+")), 40);
    // The total is the document's stored TOTVL and not a sum of the rows: 40 rows of 2.469,00
    // would come to 98.760,00.
    EXPECT_EQ(s.blocks.last(), QStringLiteral("<ALIGN=Left><SIZE=6>Totale Ord.Acquisto in euro</SIZE>\r\n</ALIGN>2.469,00@fTotDoc"));
    EXPECT_EQ(s.blocks.value(s.blocks.size() - 2), QStringLiteral("2.469,00@Tot"));

    // No lines: the headings, 25 rows of empty heading cells, the total.
    Doc(2, "RDA", {}, {});
    s = Preview([&] { Purch().PrintDocAcq(QStringLiteral("2")); });
    // With no positions the whole page of 25 is filler. Unlike the delivery note, the order form
    // fills with the heading templates; the real heading row is not counted because its text
    // precedes the "@".
    EXPECT_EQ(s.blocks.count(QStringLiteral("@lQty+")), 25);
    EXPECT_EQ(s.blocks.count(QStringLiteral("@Sez0-Campo33")), 25);
    EXPECT_TRUE(s.blocks.contains(QStringLiteral("@fDtTrasp")));
    Boxless();
}

TEST_P(PurchasePages, BadDataAndTheMissingDocument)
{
    // A line without item, unit, quantity or amounts; no supplier's reference;
    // a VAT code that matches no row; an empty partner.
    Doc(1, "ODA", {}, {});
    DB().Exec(QStringLiteral("UPDATE DODA1 SET BPSID = NULL, TOTVL = NULL WHERE DOCID = 1"));
    DB().Exec(QStringLiteral("INSERT INTO DODA2 (DOCID, POSID, MATXT, IVAID) VALUES (1, 1, 'Solo testo', 'ZZ')"));
    Shown s = Preview([&] { Purch().PrintDocAcq(QStringLiteral("1")); });
    ASSERT_EQ(s.previews, 1);
    Boxless();
    // Without a partner there is no title to print, so the caption falls back to "Spett./Holder"
    // and the name stays empty.
    EXPECT_EQ(s.blocks.value(1), QStringLiteral("<ALIGN=Left><SIZE=6>Spett./Holder</SIZE>\r\n</ALIGN>@lCustomer"));
    const int row = Find(s.blocks, QStringLiteral("Solo testo@fdesc+"));
    // Quantity and unit are joined by a blank, which stays when both are NULL. The unmatched code
    // ZZ prints 0, while NULL amounts print as empty cells and not as 0.
    EXPECT_EQ(s.blocks.mid(row - 2, 7), QStringList({QStringLiteral(" @fQty+"), QStringLiteral("@matid+"),
                                                    QStringLiteral("Solo testo@fdesc+"), QStringLiteral("0@iva+"),
                                                    QStringLiteral("@fsco+"), QStringLiteral("@fPrz+"),
                                                    QStringLiteral("@Tot")}));
    Doc(2, "DTA", {}, {});
    DB().Exec(QStringLiteral("INSERT INTO DODA2 (DOCID, POSID, MATXT) VALUES (2, 1, 'Solo testo')"));
    s = Preview([&] { Purch().PrintDocAcq(QStringLiteral("2")); });
    ASSERT_EQ(s.previews, 1);
    Boxless();
    EXPECT_TRUE(s.blocks.contains(QStringLiteral("@fCausale")));

    // 99 has no row and x is not a number; both must end in a single box with no preview.
    for (const char* id : {"99", "x"}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(Preview([&] { Purch().PrintDocAcq(QString::fromUtf8(id)); }).previews, 0);
        ASSERT_EQ(boxes.Messages().size(), 1);
        EXPECT_TRUE(boxes.Messages()[0].prompt.endsWith(
            QLatin1String(" nella procedura Modulo di classe cSalesDelivery->PrintDocAcq")))
            << boxes.Messages()[0].prompt.toStdString();
        boxes.Clear();
    }
}

TEST_P(PurchasePages, ThirtyLinesOverTwoPagesInThePdf)
{
    Doc(1, "DTA");
    Positions(1, 1, 30);
    QTemporaryDir dir;
    // With a directory passed in, the result also carries the PDF read back: one list of text
    // lines for a page, in s.pdf.
    const Shown s = Preview([&] { Purch().PrintDocAcq(QStringLiteral("1")); }, &dir);
    ASSERT_EQ(s.pdf.size(), 2);
    const QString p1 = s.pdf[0].join(u'\n');
    const QString p2 = s.pdf[1].join(u'\n');
    EXPECT_TRUE(p1.contains(QLatin1String("DDT in ingresso")));
    EXPECT_TRUE(p1.contains(QLatin1String("L25 Lamiera PZ 2")));
    EXPECT_FALSE(p1.contains(QLatin1String("L26")));
    EXPECT_TRUE(p2.contains(QStringLiteral("Articolo/Item Descrizione/Description U.M./Unit Q.tà / Qty")));
    EXPECT_TRUE(p2.contains(QLatin1String("L26 Lamiera PZ 2")));
    EXPECT_TRUE(p2.contains(QLatin1String("Note:")));
    EXPECT_TRUE(p2.contains(QLatin1String("Merce in conto visione")));
    // The footer is the last text on both pages, and page 1 already knows the total of 2.
    EXPECT_EQ(s.pdf[0].last(), QStringLiteral("Pagina/Page 1/2"));
    EXPECT_EQ(s.pdf[1].last(), QStringLiteral("Pagina/Page 2/2"));
    Boxless();
}

} // namespace

TORVIK_ON_BOTH_BACKENDS(PurchasePages);
