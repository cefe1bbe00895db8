// The invoice, delivery note and sales order laid out in pages: the page
// templates, the blocks that reach the preview, the running height's
// boundaries, a PDF read back, and bad data.
#include "PagesSupport.h"
#include "QtPrint.h"
#include "SalesFixture.h"

#include "cSalesDelivery.h"
#include "services/modServices.h"

#include "layout/zITextMetrics.h"

#include <QRegularExpression>

using namespace sales_test;
using namespace pages_test;

// The private page set-ups, for the template tests.
struct SalesPagesProbe
{
    // A static member of this struct stands in for each page set-up, so the template test can run
    // it on a job of its own and inspect the templates without printing a document or reading any
    // invoice.
    static void Invoice(cSalesDelivery& sd, zcPrinter& p) { sd.pSetInvoiceTemplates(p); }
    static void Delivery(cSalesDelivery& sd, zcPrinter& p) { sd.pSetDeliveryTemplates(p); }
};

namespace {

// Every character 10 twips per point wide; a line of a 10-point font 3 mm
// high, so that a one-line cell with its two 1 mm margins is exactly 5 mm.
class CellMetrics : public zITextMetrics
{
public:
    // Width depends on the font size alone, not on the letter or the typeface. Ten characters at
    // 10 points take 1000 twips, about 17.6 mm, so the short texts of the boundary tests stay on
    // one line in the description column, which is 75 mm wide on the invoice and 85 mm on the
    // delivery note.
    float CharWidth(const zFontState& font, char16_t) override { return font.Size * 10.0f; }
    // There are 56.7 twips to the millimetre, so a 10-point line is 170.1 twips. The height scales
    // with the size: an 8-point item code is 2.4 mm high and never makes a row taller than its
    // 10-point cells.
    float TextHeight(const zFontState& font) override { return font.Size / 10.0f * 3.0f * 56.7f; }
    float Ascent(const zFontState& font) override { return font.Size / 10.0f * 2.0f * 56.7f; }
    // Hands back the size that was asked for, so the layout is measured with the templates' own
    // sizes and the row height does not depend on the fonts of the machine.
    float RealizedSize(const zFontState& font) override { return font.Size; }
};

// The blocks of one row: the seven cells of an invoice line.
QStringList Cells(const QString& qty, const QString& item, const QString& desc, const QString& rate,
                 const QString& disc, const QString& price, const QString& total)
{
    // Expected blocks are written as text, "@" and template key, with a final "+" when the next
    // block stands beside this one. The description is written by its geometry instead:
    // "[text]@48/12+" has the left edge 48 and border style 12 that InvoiceTable gives for fdesc.
    // The total ends the row and so has no "+".
    return {qty + QStringLiteral("@fQty+"), item + QStringLiteral("@matid+"), u'[' + desc + QStringLiteral("]@48/12+"),
            rate + QStringLiteral("@iva+"), disc + QStringLiteral("@fsco+"), price + QStringLiteral("@fPrz+"),
            total + QStringLiteral("@Tot")};
}
// The sales order prints the same seven headings as the invoice, so a changed caption touches the
// tests of both. The last one has no "+", because the first table row starts below it.
const QStringList InvoiceHeadings = {QStringLiteral("Q.tà / Qty@lQty+"), QStringLiteral("Articolo/Item@lMatid+"),
                                     QStringLiteral("Descrizione/Description@lDesc+"), QStringLiteral("%IVA@lIVA+"),
                                     QStringLiteral("Sco./Disc.@lDiscount+"), QStringLiteral("Prz./Prc.@lPrz+"),
                                     QStringLiteral("Tot./Tot.@Sez0-Campo33")};
// Printed under the last row of a page that is closed early. A document on one page has none, and
// the number of these blocks plus one is the number of pages, which the PDF test relies on.
const QString ClosingRule = QStringLiteral("[]@5/1!");
// The description cell of an empty row. Each filler row has exactly one, so counting these blocks
// counts fillers. A reference or extra text has words between the brackets and is not counted, and
// the empty first cell of an extra-text row lies at 5, not 48.
const QString Filler = QStringLiteral("[]@48/12+");

// Base fixture for the three documents. It seeds the master data they share and offers helpers
// that insert one row each, so that a test can leave out or damage a single part, such as the
// payment terms.
class Pages : public SalesTest
{
protected:
    void SetUp() override
    {
        SalesTest::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function. Without this check
        // the inserts below would go on after a start that had already failed.
        if (HasFatalFailure())
            return;
        modServices::AttachPrintLibrary();
        PdfPrinterOnly();
        // Rows chosen to tell look-ups apart. VAT codes "04" and "4" have rates 4 and 5, so a code
        // compared as a number would print the wrong rate. Bank 7 has a CIN and bank 8 has none,
        // partner 2 has a title, and partner 6 serves as carrier. Delivery 50 is what the invoice
        // references point to: number 12 of 2026, 10 May.
        for (const char* sql : {
                 "INSERT INTO BSOC1 (NAME1, ADDR1, CIVNR, ZIPCD, CITYN, IVACD, TELP1, EMAIL) VALUES "
                 "('Officine Torvik Srl', 'Via Roma', '12', '10100', 'Torino', 'IT01234567890', '011 555', 'info@torvik.it')",
                 "INSERT INTO MCIVA (IVAID, IVAVL, STEXT, LTEXT) VALUES ('22', 22, 'IVA 22', 'IVA al 22%'), "
                 "('10', 10, 'IVA 10', 'IVA al 10%'), ('N4', 0, 'Esente', 'Esente art. 10'), "
                 "('04', 4, 'IVA 4', 'IVA al 4%'), ('4', 5, 'IVA 5', 'IVA al 5%')",
                 "INSERT INTO CPAYM (PAYID, STEXT, MTEXT) VALUES (1, 'RB60', 'Ricevuta bancaria 60 gg')",
                 "INSERT INTO MBNK1 (ABICD, ABITX) VALUES ('03069', 'Banca Intesa')",
                 "INSERT INTO MBNK2 (ABICD, CABCD, ABITX, CABTX) VALUES ('03069', '01600', 'Banca Intesa', 'Milano Centro')",
                 "INSERT INTO MBPS3 (BNKID, BPSID, ABICD, CABCD, CCNCD, CINCD) VALUES "
                 "(7, 0, '03069', '01600', '000012345678', 'X'), (8, 0, '03069', '01600', '000099', NULL)",
                 "INSERT INTO BTITL (TITID, STEXT, TYPTT) VALUES (1, 'Egregio', 'BP')",
                 "INSERT INTO MBPS1 (BPSID, BPTYP, NAME1, TITID, ADDR1, ZIPCD, CITYN, IVACD, FISCD, VALEN, BPDEF) VALUES "
                 "(2, 'C', 'Beta Srl', 1, 'Corso Po', '10100', 'Torino', 'IT0998877', 'BTASRL', 0, 0), "
                 "(6, 'S', 'Vettori Uniti', NULL, NULL, NULL, 'Lodi', NULL, NULL, 0, 0)",
                 "INSERT INTO DDEL3 (DOCID, DTDEL, DOCNR, DOCYE) VALUES (50, '2026-05-10 08:30:00', 12, 2026)",
             })
            DB().Exec(QString::fromUtf8(sql));
    }
    void TearDown() override
    {
        // Undoes PdfPrinterOnly before the base fixture is torn down. GoogleTest calls TearDown
        // even after a fatal failure in SetUp, so this can run when the printers were never
        // switched.
        SystemPrinters();
        SalesTest::TearDown();
    }

    cSalesDelivery& SD() { return *app->SD(); }

    void Invoice(int id, const char* ftype, const char* ctype, const char* state, const QVariant& notes = {},
                 const QVariant& rftyp = {}, const QVariant& rfdoc = {}, int partner = 1)
    {
        // The id is also the document number, so invoice 1 prints as "1.2026". The total is a
        // fixed 9876.5 that does not match the lines, which proves that the printed total comes
        // from the header. State is bound before the two kind columns, unlike the parameter order.
        // An omitted argument is an invalid QVariant and is stored as NULL.
        DB().Exec(QStringLiteral("INSERT INTO DFAT1 (DOCID, DOCTP, DOCST, FTYPE, CTYPE, DOCYE, DOCNR, BPSID, ORDDT, "
                                 "HTEXT, RFTYP, RFDOC, TOTVL) VALUES (?, 'FAT', ?, ?, ?, 2026, ?, ?, '2026-05-12', ?, ?, ?, 9876.5)"),
                  {id, QString::fromUtf8(state), QString::fromUtf8(ftype), QString::fromUtf8(ctype), id, partner, notes, rftyp,
                   rfdoc});
    }
    void Terms(int id, const QVariant& pay, const QVariant& bank)
    {
        // Kept apart from Invoice so that a test can print an invoice with no terms row at all.
        DB().Exec(QStringLiteral("INSERT INTO DFAT3 (DOCID, PAYID, BNKID) VALUES (?, ?, ?)"), {id, pay, bank});
    }
    // An invoice line: quantity 2 PZ, the net as given, VAT by the code's rate.
    void Line(int doc, int pos, const QVariant& item, const QString& text, const QVariant& code, const char* net,
              const char* vat, const QVariant& ptext = {}, const QVariant& rftyp = {}, const QVariant& rfdoc = {})
    {
        // A null net or VAT stays NULL in the row, and the line total is filled in only when both
        // are given. For "2469" and "543.18" it becomes 3012.18.
        const QVariant n = net ? QVariant::fromValue(*Currency::Parse(QString::fromUtf8(net))) : QVariant();
        const QVariant v = vat ? QVariant::fromValue(*Currency::Parse(QString::fromUtf8(vat))) : QVariant();
        const QVariant t = net && vat ? QVariant::fromValue(n.value<Currency>() + v.value<Currency>()) : QVariant();
        // The net is bound twice, as price and as net value, so neither the quantity 2 nor the
        // discount 5 enters the amounts: a net of 2469 is expected in both the price and the total
        // column. The unit is stored as "PZ " with a blank at its end, while the tests expect "2
        // PZ".
        DB().Exec(QStringLiteral("INSERT INTO DFAT2 (DOCID, POSID, MATID, MATXT, ORQTY, UMQTY, NETPR, SCOPR, IVAID, NETVL, "
                                 "IVAVL, TOTVL, PTEXT, RFTYP, RFDOC) VALUES (?, ?, ?, ?, 2, 'PZ ', ?, 5, ?, ?, ?, ?, ?, ?, ?)"),
                  {doc, pos, item, text, n, code, n, v, t, ptext, rftyp, rfdoc});
    }
    // n invoice lines of one 22 % item, no texts.
    void Lines(int doc, int n, int from = 1)
    {
        // The item code carries the position, A1, A2 and so on, so a test can name the line after
        // which a page closed.
        for (int i = from; i < from + n; ++i)
            Line(doc, i, QStringLiteral("A%1").arg(i), QStringLiteral("Vite"), QStringLiteral("22"), "10", "2.2");
    }
    void Boxless() { ExpectNoBox(boxes); }
    void OneBox(const char* place)
    {
        // Exactly one message is required, since a second box would mean that the error was
        // reported twice. An ASSERT here returns from this helper only, and the messages are then
        // left uncleared.
        ASSERT_EQ(boxes.Messages().size(), 1) << boxes.Prompts().join(u'\n').toStdString();
        const modMessage::Message& m = boxes.Messages()[0];
        // The prompt is checked at its start and its end. The error's number and text between them
        // are left open. The place is the name the message gives, which differs from the method's
        // name for PrintOrder1.
        EXPECT_TRUE(m.prompt.startsWith(QLatin1String("Errore "))) << m.prompt.toStdString();
        EXPECT_TRUE(m.prompt.endsWith(QStringLiteral(" nella procedura Modulo di classe cSalesDelivery->")
                                      + QLatin1String(place)))
            << m.prompt.toStdString();
        EXPECT_EQ(m.style & modMessage::ButtonsMask, modMessage::OkOnly);
        EXPECT_EQ(m.title, modMessage::ErrorTitle);
        // Forgets the message so that the next call, for instance the second round of a loop,
        // again counts from zero.
        boxes.Clear();
    }
};

// ---- Templates -----------------------------------------------------------------

// "key font size bold left width align sides beside top": align L/C/R, "-" no frame.
struct Expected
{
    QString key, font;
    float size;
    bool bold;
    float left, width;
    zePrinterAlign align;
    // Holds the expected border style. 0 stands for no frame, and in that case Compare looks only
    // at whether the border is shown.
    int sides;
    bool beside;
    float top;
};
QList<Expected> Parse(const QStringList& rows)
{
    // Fields are read by position after a split on single blanks, so the optional marks TNR and B
    // are removed first. "matid TNR 8 18 30 L 12 + 0" becomes matid, 8, 18, 30, L, 12, +, 0. A
    // doubled blank would add an empty field and shift all that follow.
    QList<Expected> out;
    for (const QString& row : rows) {
        QStringList f = row.split(u' ');
        QString font = QStringLiteral("Arial");
        // The typeface needs a short form because its name contains blanks and would itself be
        // split into three fields.
        if (f[1] == u"TNR") {
            font = QStringLiteral("Times New Roman");
            f.removeAt(1);
        }
        // Must come after the typeface mark is gone, since only then is field 1 the size and field
        // 2 either "B" or the left edge.
        const bool bold = f[2] == u"B";
        if (bold)
            f.removeAt(2);
        // Any letter other than L or C counts as right-aligned, and any mark other than "+" means
        // that the next block starts below, so a typing error in a row is not noticed here but
        // shows up as a failed comparison.
        out << Expected{f[0], font, f[1].toFloat(), bold, f[2].toFloat(), f[3].toFloat(),
                        f[4] == u"L" ? eLeft : f[4] == u"C" ? eCentre : eRight, f[5] == u"-" ? 0 : f[5].toInt(),
                        f[6] == u"+", f[7].toFloat()};
    }
    return out;
}

void Compare(zcDocument& doc, const QList<Expected>& rows)
{
    // Checks the listed templates only. An additional template in the document is caught by the
    // count in the calling test, not here.
    for (const Expected& e : rows) {
        SCOPED_TRACE(e.key.toStdString());
        const auto t = doc.Templates().ItemAs<zcFormatBlock>(e.key);
        // Leaves Compare at the first missing key, because the lines below use the template. The
        // rows after it then stay unchecked in that run.
        ASSERT_TRUE(t);
        EXPECT_EQ(t->FontName(), e.font);
        EXPECT_FLOAT_EQ(t->FontSize(), e.size);
        EXPECT_EQ(t->FontBold(), e.bold);
        EXPECT_FALSE(t->FontItalic());
        EXPECT_NEAR(t->IndentLeft(), e.left, 0.01);
        EXPECT_NEAR(t->Width(), e.width, 0.01);
        EXPECT_EQ(t->Alignment(), e.align);
        EXPECT_EQ(t->ShowBorder(), e.sides != 0);
        // Style and line are compared for framed templates only. An unframed one may hold any
        // value there, as it has no effect on what is shown.
        if (e.sides != 0) {
            EXPECT_EQ(t->BorderStyle(), e.sides);
            EXPECT_EQ(t->BorderLine(), 1);
        }
        EXPECT_EQ(t->VAlignNextItem(), e.beside);
        EXPECT_NEAR(t->Top(), e.top, 0.001);
        // The discount's heading sits closer to its frame, to stay on one line.
        EXPECT_NEAR(t->BorderMargin(), e.key == u"lDiscount" ? 0.5 : 1, 0.001);
        EXPECT_EQ(t->BorderShading(), 0xFFFFFF);
    }
}

// The columns must join without gaps: quantity 5 + 13 = 18, item 18 + 30 = 48, description 48 + 75
// = 123, VAT 123 + 7 = 130, discount 130 + 10 = 140, price 140 + 20 = 160, total 160 + 20 = 180.
// Moving one column means changing its neighbour too. The totals box also ends at 180.
const QStringList InvoiceTable = {
    "lDocType 14 B 5 55 L - + 0", "lCustomer 11 B 95 90 L - . 0", "lCCity 11 95 90 L - . 0",
    "lCAddress 11 95 90 L - . 0", "lDocN 6 5 30 L 13 + 0", "lData 6 35 30 L 13 + 0", "lPIVA 6 65 55 L 13 + 0",
    "lFisc 6 120 60 L 13 . 0", "fDocNum 10 5 30 C 14 + 0", "docDate 10 35 30 C 14 + 0", "fPIVA 10 65 55 L 14 + 0",
    "fFISC 10 120 60 L 14 . 0", "lTPag 6 5 80 L 13 + 0", "lBank 6 85 95 L 13 . 0", "fPAg 10 5 80 L 14 + 0",
    "fBank 10 85 95 L 14 . 0", "lQty 6 5 13 L 15 + 0", "lMatid 6 18 30 L 15 + 0", "lDesc 6 48 76 L 15 + 0",
    "lIVA 6 123 7 L 15 + 0", "lDiscount 5.5 130 10 L 15 + 0", "lPrz 6 140 20 L 15 + 0", "Sez0-Campo33 6 160 20 L 15 . 0",
    "fQty 10 5 13 R 12 + 0", "matid TNR 8 18 30 L 12 + 0", "fdesc TNR 10 48 75 L 12 + 0", "iva 10 123 7 C 12 + 0",
    "fsco 10 130 10 R 12 + 0", "fPrz 10 140 20 R 12 + 0", "Tot 10 160 20 R 12 . 0", "lImpo 6 5 33 L 13 + 0",
    "lTIva 6 38 10 L 13 + 0", "lTotImp 6 48 82 L 13 + 0", "lDummy1 6 130 50 L 5 . 0", "fImpo 10 5 33 R 12 + 0",
    "fTIva 10 38 10 C 12 + 0", "fTotImp 10 48 82 L 12 . 0", "fEndImpo 10 5 33 R 1 + 0", "fEndTIva 10 38 20 C 1 + 0",
    "fEndTotImp 10 58 72 R 1 . 0", "fTotDoc 10 140 40 R 15 . 0"};

// The table has four printed columns: item 5 + 40 = 45, description 45 + 85 = 130, unit 130 + 25 =
// 155, quantity 155 + 25 = 180. The template iva lies inside the description, but the set-up
// creates it and so it is listed, although the printed note does not use it.
const QStringList DeliveryTable = {
    "lDestino 12 5 85 L 13 + 0", "lCustomer 12 95 85 L 13 . 0", "lDestAddr 10 5 85 L 12 + 0",
    "lCAddress 10 95 85 L 12 . 0", "lAddrCity 10 5 85 L 14 + 0", "lCCity 10 95 85 L 14 . 0",
    "lDocType 12 B 5 60 L - . 2", "lDocN 6 5 30 L 13 + 0", "lData 6 35 30 L 13 + 0", "lPIVA 6 65 55 L 13 + 0",
    "lDtTrasp 6 120 60 L 13 . 0", "fDocNum 10 5 30 C 14 + 0", "docDate 10 35 30 C 14 + 0", "fPIVA 10 65 55 L 14 + 0",
    "fDtTrasp 10 120 60 L 14 . 0", "lNote 6 5 175 L 13 . 0", "fNote 10 5 175 L 14 . 0", "lMatid 6 5 40 L 15 + 0",
    "lDesc 6 45 95 L 15 + 0", "lUM 6 130 25 L 15 + 0", "lQty 6 155 25 L 15 . 0", "matid 10 5 40 L 12 + 0",
    "iva 10 113 7 C 12 + 0", "fdesc 10 45 85 L 12 + 0", "fUM 10 130 25 C 12 + 0", "fQty 10 155 25 R 12 . 0",
    "lCausale 6 5 175 L 13 . 0", "fCausale 10 5 175 L 14 . 0", "lAspect 6 5 80 L 13 + 0", "lNumColl 6 85 45 L 13 + 0",
    "lPeso 6 130 50 L 13 . 0", "fAspect 10 5 80 L 14 + 0", "fNumCol 10 85 45 L 14 + 0", "fPeso 10 130 50 R 14 . 0",
    "lFirma 8 5 175 L 13 . 0", "lFirma2 4 5 175 L 14 . 0"};

TEST_P(Pages, TheInvoiceAndDeliveryTemplates)
{
    // These eight are checked for presence only. Together with the 41 rows of InvoiceTable they
    // make the expected 49 templates, and with the 36 of DeliveryTable the expected 44.
    const QStringList letterhead = {"lCompany", "lAddress", "lCity", "lTel", "lFax", "lEmail", "lcPIVA", "lHeaderText"};
    // The printer left in landscape: the invoice keeps it, the delivery note turns to portrait.
    zPrinterDevice::Current().SetOrientation(zLandscape);
    for (const bool delivery : {false, true}) {
        SCOPED_TRACE(delivery ? "delivery" : "invoice");
        zcPrinter job;
        ASSERT_EQ(job.Orientation(), zLandscape);
        // The second call works on the same job and must give the same result. A set-up that added
        // to the templates instead of starting afresh would fail on the count.
        for (int call = 1; call <= 2; ++call) {
            delivery ? SalesPagesProbe::Delivery(SD(), job) : SalesPagesProbe::Invoice(SD(), job);
            zcDocument& doc = *job.Document();
            EXPECT_EQ(doc.Templates().Count(), delivery ? 44 : 49);
            // The set-up defines templates only. A block left in the document here would appear
            // ahead of the letterhead in print.
            EXPECT_EQ(doc.DocumentItems().Count(), 0);
            EXPECT_EQ(doc.PageSize(), eA4size);
            EXPECT_EQ(doc.ScaleMode(), eMillimetre);
            for (float m : {doc.MarginLeft(), doc.MarginRight(), doc.MarginTop(), doc.MarginBottom()})
                EXPECT_NEAR(m, 5, 0.001);
            for (const QString& key : letterhead)
                EXPECT_TRUE(doc.Templates().KeyExists(key)) << key.toStdString();
            Compare(doc, Parse(delivery ? DeliveryTable : InvoiceTable));
        }
        EXPECT_EQ(job.Orientation(), delivery ? zPortrait : zLandscape);
    }
    Boxless();
}

// ---- Invoice -------------------------------------------------------------------

TEST_P(Pages, ASmallInvoiceBlockByBlock)
{
    // Pro-forma, notes, a delivery-note reference on the header and on a line,
    // an extra text, bank coordinates with CIN, and two VAT rates.
    Invoice(1, "C", "N", "OP", QStringLiteral("  Consegna urgente  "), QStringLiteral("C"), 50);
    // Bank 7 is the one with a CIN, so the coordinates are expected to end in "CIN: X".
    Terms(1, 1, 7);
    // The blanks around item, description and extra text are there on purpose: the expected blocks
    // hold "A1", "Vite zincata" and "Colore rosso" without them.
    Line(1, 1, QStringLiteral(" A1 "), QStringLiteral(" Vite zincata "), QStringLiteral("22"), "2469", "543.18",
         QStringLiteral("  Colore rosso "), QStringLiteral("C"), 50);
    Line(1, 2, QStringLiteral("B2"), QStringLiteral("Dado"), QStringLiteral("10"), "1234.5", "123.45");
    const Shown s = Preview([&] { SD().PrintInvoice(QStringLiteral("1")); });
    ASSERT_EQ(s.previews, 1);
    Boxless();
    // Listed in print order. lDocType and lCCity each serve several blocks, so a template key
    // alone does not identify a block. The pro-forma mark stands between the salutation and the
    // name because the state is "OP". A block with nothing before the "@" is empty but is still
    // printed and keeps its place in the layout.
    QStringList head = {
        QStringLiteral("<letterhead>"),
        QStringLiteral("Fattura/Invoice@lDocType+"),
        QStringLiteral("Spett./Holder@lCCity"),
        QStringLiteral("Fattura proforma@lDocType+"),
        QStringLiteral("Alfa Spa@lCustomer"),
        QStringLiteral("Via Roma, 1@lCAddress"),
        QStringLiteral("20100 Milano@lCCity"),
        QStringLiteral("@lCCity"),
        QStringLiteral("Fattura num./Invoice nr.@lDocN+"),
        QStringLiteral("Data/Date@lData+"),
        QStringLiteral("Partita IVA/VAT Nr.@lPIVA+"),
        QStringLiteral("Codice Fiscale@lFisc"),
        QStringLiteral("1.2026@fDocNum+"),
        QStringLiteral("12/05/2026@docDate+"),
        QStringLiteral("@fPIVA+"),
        QStringLiteral("@fFISC"),
        QStringLiteral("Coordinate bancarie/Data Bank@lTPag+"),
        QStringLiteral("@lBank"),
        QStringLiteral("ABI: 03069 CAB: 01600 C/C: 000012345678 CIN: X@fPAg+"),
        QStringLiteral("@fBank"),
        QStringLiteral("Pagamento/Payment@lTPag+"),
        QStringLiteral("Banca di appoggio/Name of Bank@lBank"),
        QStringLiteral("Ricevuta bancaria 60 gg@fPAg+"),
        QStringLiteral("Banca Intesa - Milano Centro@fBank"),
        QStringLiteral("[<ALIGN=Left><SIZE=6>Note/Notes </SIZE>\r\n</ALIGN>Consegna urgente]@5/15"),
    };
    head << InvoiceHeadings;
    // Built from delivery 50: number and year joined by a dot, then the date without its time of
    // 08:30.
    const QString ref = QStringLiteral("Doc. di trasporto: 12.2026 del 10/05/2026");
    // The header's reference is the first table row. A line's own reference comes below that line,
    // and its extra text below the reference.
    head << Cells(QString(), QString(), ref, QString(), QString(), QString(), QString());
    head << Cells(QStringLiteral("2 PZ"), QStringLiteral("A1"), QStringLiteral("Vite zincata"), QStringLiteral("22"),
                   QStringLiteral("5"), QStringLiteral("2.469,00"), QStringLiteral("2.469,00"));
    head << Cells(QString(), QString(), ref, QString(), QString(), QString(), QString());
    // Written out rather than built with Cells, because the first cell of an extra-text row is
    // given by its geometry and not by the key fQty.
    head << QStringLiteral("[]@5/12+") << QStringLiteral("@matid+") << QStringLiteral("[Colore rosso]@48/12+")
         << QStringLiteral("@iva+") << QStringLiteral("@fsco+") << QStringLiteral("@fPrz+") << QStringLiteral("@Tot");
    head << Cells(QStringLiteral("2 PZ"), QStringLiteral("B2"), QStringLiteral("Dado"), QStringLiteral("10"),
                   QStringLiteral("5"), QStringLiteral("1.234,50"), QStringLiteral("1.234,50"));
    ASSERT_GE(s.blocks.size(), head.size());
    EXPECT_EQ(s.blocks.mid(0, head.size()), head);
    // Filler rows down the page, then the VAT summary with the header's total.
    const QStringList tail = {
        QStringLiteral("Imponibilie/Taxaible@lImpo+"),
        QStringLiteral("%IVA@lTIva+"),
        QStringLiteral("Importi iva-cod. esenzione / Tax exemption@lTotImp+"),
        QStringLiteral("@lDummy1"),
        QStringLiteral("2.469,00@fImpo+"),
        QStringLiteral("22@fTIva+"),
        QStringLiteral("543,18@fTotImp"),
        QStringLiteral("1.234,50@fImpo+"),
        QStringLiteral("10@fTIva+"),
        QStringLiteral("123,45@fTotImp+"),
        QStringLiteral("<ALIGN=Left><SIZE=6>Totale fattura in euro/Total Invoice Euro</SIZE>\r\n</ALIGN>9.876,50@fTotDoc"),
        QStringLiteral("@fEndImpo+"),
        QStringLiteral("@fEndTIva+"),
        QStringLiteral("@fEndTotImp"),
    };
    // What lies between the known start and the known end must be whole rows of seven empty cells.
    // The remainder is tested first, so that a stray block is reported as such and not as a series
    // of mismatched rows.
    const QStringList fill = s.blocks.mid(head.size(), s.blocks.size() - head.size() - tail.size());
    ASSERT_EQ(fill.size() % 7, 0);
    EXPECT_GT(fill.size(), 0);
    for (int i = 0; i < fill.size(); i += 7)
        EXPECT_EQ(fill.mid(i, 7), Cells(QString(), QString(), QString(), QString(), QString(), QString(), QString()));
    EXPECT_EQ(s.blocks.mid(s.blocks.size() - tail.size()), tail);
    // No closing rule, so the whole invoice fits on one page.
    EXPECT_EQ(s.blocks.count(ClosingRule), 0);
}

TEST_P(Pages, InvoiceHeadingsByKindAndState)
{
    // Kind by class and type, closed or pro-forma, partner with title, bank 0 or unknown, payment "0".
    const struct
    {
        const char* ftype;
        const char* ctype;
        const char* state;
        int partner;
        QVariant pay, bank;
        QStringList heading; // the blocks from the kind to the name
        QString coordinates, bankText, payText;
    } cases[] = {
        {"C", "N", "CL", 1, 1, 8, {"Fattura/Invoice@lDocType+", "Spett./Holder@lCCity", "Alfa Spa@lCustomer"},
         "ABI: 03069 CAB: 01600 C/C: 000099", "Banca Intesa - Milano Centro", "Ricevuta bancaria 60 gg"},
        {"C", "D", "CL", 2, 0, 0, {"Nota Addebito/Debit @lDocType+", "Egregio@lCCity", "Beta Srl@lCustomer"}, "", "",
         "Non attribuito"},
        {"C", "C", "OP", 1, {}, 99,
         {"Nota Accredito/Credit @lDocType+", "Spett./Holder@lCCity", "Fattura proforma@lDocType+", "Alfa Spa@lCustomer"},
         "", "", ""},
        {"V", "N", "CL", 1, 1, 0, {"Fattura d'Acquisto@lDocType+", "Spett./Holder@lCCity", "Alfa Spa@lCustomer"}, "",
         "", "Ricevuta bancaria 60 gg"},
        {"V", "D", "CL", 1, 1, 0, {"Nota Addebito d'Acquisto @lDocType+", "Spett./Holder@lCCity", "Alfa Spa@lCustomer"},
         "", "", "Ricevuta bancaria 60 gg"},
        {"V", "C", "CL", 1, 1, 0,
         {"Nota Accredito d'Acquisto @lDocType+", "Spett./Holder@lCCity", "Alfa Spa@lCustomer"}, "", "",
         "Ricevuta bancaria 60 gg"},
        {"C", "X", "CL", 1, 1, 0, {"Spett./Holder@lCCity", "Alfa Spa@lCustomer"}, "", "", "Ricevuta bancaria 60 gg"},
    };
    int id = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.ftype, c.ctype, c.state).toStdString());
        Invoice(++id, c.ftype, c.ctype, c.state, {}, {}, {}, c.partner);
        Terms(id, c.pay, c.bank);
        // A purchase invoice prints no references, whatever they say.
        Line(id, 1, QStringLiteral("A1"), QStringLiteral("Vite"), QStringLiteral("22"), "10", "2.2", {},
             QStringLiteral("C"), 50);
        const Shown s = Preview([&] { SD().PrintInvoice(QString::number(id)); });
        ASSERT_EQ(s.previews, 1);
        Boxless();
        // Starts at 1 because block 0 is the letterhead. The comparison includes the name, which
        // shows that nothing else was printed between title and customer.
        EXPECT_EQ(s.blocks.mid(1, c.heading.size()), c.heading);
        // The bank coordinates have an empty caption on lBank directly before them. The caption of
        // the payment row uses the same key but has a text, so the two places can be told apart.
        const int coord = Find(s.blocks, QStringLiteral("@lBank")) + 1;
        EXPECT_EQ(s.blocks.value(coord), c.coordinates + QStringLiteral("@fPAg+"));
        const int pay = Find(s.blocks, QStringLiteral("Banca di appoggio/Name of Bank@lBank")) + 1;
        EXPECT_EQ(s.blocks.value(pay), c.payText + QStringLiteral("@fPAg+"));
        EXPECT_EQ(s.blocks.value(pay + 1), c.bankText + QStringLiteral("@fBank"));
        // The line refers to delivery 50 in every case, so the class alone decides: one reference
        // for "C", none for "V".
        const bool ref = QString::fromUtf8(c.ftype) == u"C";
        EXPECT_EQ(s.blocks.filter(QStringLiteral("Doc. di trasporto")).size(), ref ? 1 : 0);
        // No notes: the headings follow the bank box.
        EXPECT_EQ(s.blocks.value(pay + 2), InvoiceHeadings[0]);
        // One rate: its line and one empty line, the total beside the last.
        const int vat = Find(s.blocks, QStringLiteral("@lDummy1"));
        // 10 at 22 % gives 2,20. A single rate is followed by one empty row, and the "+" moves to
        // that row because the total stands beside the last one.
        EXPECT_EQ(s.blocks.mid(vat + 1, 6),
                  QStringList({QStringLiteral("10,00@fImpo+"), QStringLiteral("22@fTIva+"), QStringLiteral("2,20@fTotImp"),
                               QStringLiteral("@fImpo+"), QStringLiteral("@fTIva+"), QStringLiteral("@fTotImp+")}));
    }
}

TEST_P(Pages, InvoiceNotesOfBlanksAndNoPositions)
{
    // Notes of blanks print the box with the caption only; no positions: the
    // header's reference, fillers, one empty VAT line and the header's total.
    Invoice(1, "C", "N", "CL", QStringLiteral("   "), QStringLiteral("C"), 50);
    Terms(1, 1, 0);
    const Shown s = Preview([&] { SD().PrintInvoice(QStringLiteral("1")); });
    ASSERT_EQ(s.previews, 1);
    Boxless();
    const int notes = Find(s.blocks, QStringLiteral("[<ALIGN=Left><SIZE=6>Note/Notes </SIZE>\r\n</ALIGN>]@5/15"));
    ASSERT_GT(notes, 0);
    // Headings follow at once, so the box took up one block. Notes that are NULL print no box at
    // all, unlike these blanks.
    EXPECT_EQ(s.blocks.mid(notes + 1, 7), InvoiceHeadings);
    // The seven headings are at offsets 1 to 7, then come quantity at 8, item at 9 and the
    // description with the reference at 10.
    EXPECT_EQ(s.blocks.value(notes + 10), QStringLiteral("[Doc. di trasporto: 12.2026 del 10/05/2026]@48/12+"));
    const int vat = Find(s.blocks, QStringLiteral("@lDummy1"));
    // Compared up to the end of the list, so anything printed after the closing blocks would fail
    // here.
    EXPECT_EQ(s.blocks.mid(vat + 1),
              QStringList({QStringLiteral("@fImpo+"), QStringLiteral("@fTIva+"), QStringLiteral("@fTotImp+"),
                           QStringLiteral("<ALIGN=Left><SIZE=6>Totale fattura in euro/Total Invoice Euro</SIZE>\r\n"
                                          "</ALIGN>9.876,50@fTotDoc"),
                           QStringLiteral("@fEndImpo+"), QStringLiteral("@fEndTIva+"), QStringLiteral("@fEndTotImp")}));
    EXPECT_GT(s.blocks.count(Filler), 10);
}

TEST_P(Pages, InvoiceRunningHeightBoundaries)
{
    // Every one-line cell is 5 mm: the first page starts at 130, the next at 70.
    zPrinterDevice::SetMetrics(std::make_shared<CellMetrics>());
    {
        // Builds one cell like those of the table and measures it. If it were not exactly 5 mm,
        // every count below would be off by a few rows for a reason that has nothing to do with
        // the page logic, so the test stops here.
        zcDocument probe;
        probe.SetScaleMode(eMillimetre);
        probe.AddFormatBlock(QStringLiteral("x"), QStringLiteral("Arial"), 10);
        const auto b = probe.DocumentItems().RecentFormat();
        b->SetBorderMargin(1);
        b->SetShowBorder(true);
        b->SetBorderLine(1);
        b->SetBorderStyle(fbsLeftRight);
        b->GetSize(eMillimetre);
        ASSERT_EQ(b->Top() + b->Height(), 5.0f);
    }
    // Both limits are tested on the value and next to it. Rows are filled up while the height is
    // below 235, and a page is closed only once it is above 250. Thus 130 + 24 x 5 = 250 still
    // fits, and 130 + 25 x 5 = 255 does not.
    const struct
    {
        int lines;
        int breakAfter; // the line after whose row the page closes, 0 for none
        int fillers;
    } cases[] = {
        {20, 0, 1},  // 230: one filler reaches 235
        {21, 0, 0},  // exactly 235: no filler
        {24, 0, 0},  // exactly 250: no break, no filler
        {25, 25, 33}, // 255 breaks; 70 + 33 x 5 = 235
    };
    int id = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        Invoice(++id, "C", "N", "CL");
        Terms(id, 1, 0);
        Lines(id, c.lines);
        const Shown s = Preview([&] { SD().PrintInvoice(QString::number(id)); });
        ASSERT_EQ(s.previews, 1);
        Boxless();
        EXPECT_EQ(s.blocks.count(Filler), c.fillers);
        EXPECT_EQ(s.blocks.count(ClosingRule), c.breakAfter ? 1 : 0);
        if (c.breakAfter) {
            const int rule = Find(s.blocks, ClosingRule);
            // A row is seven blocks, so the quantity of the row above the rule is 7 back and the
            // item 6 back. After the rule come the letterhead, one unframed block at 5 and the
            // headings, and the table goes on at offset 10.
            EXPECT_EQ(s.blocks.value(rule - 7), QStringLiteral("2 PZ@fQty+"));
            EXPECT_EQ(s.blocks.value(rule - 6), QStringLiteral("A%1@matid+").arg(c.breakAfter));
            EXPECT_EQ(s.blocks.value(rule + 1), QStringLiteral("<letterhead>"));
            EXPECT_EQ(s.blocks.value(rule + 2), QStringLiteral("[]@5/0"));
            EXPECT_EQ(s.blocks.mid(rule + 3, 7), InvoiceHeadings);
        }
    }
    // The check after a line runs before its reference and extra text: both begin the next page.
    Invoice(++id, "C", "N", "CL");
    Terms(id, 1, 0);
    Lines(id, 24);
    Line(id, 25, QStringLiteral("Z"), QStringLiteral("Ultima"), QStringLiteral("22"), "10", "2.2",
         QStringLiteral("Nota finale"), QStringLiteral("C"), 50);
    const Shown s = Preview([&] { SD().PrintInvoice(QString::number(id)); });
    Boxless();
    const int rule = Find(s.blocks, ClosingRule);
    ASSERT_GT(rule, 0);
    EXPECT_EQ(s.blocks.value(rule - 6), QStringLiteral("Z@matid+"));
    // The new page's table starts at offset 10, so the reference's description is at 12. The next
    // row starts at 17 and has its description at 19.
    EXPECT_EQ(s.blocks.value(rule + 12), QStringLiteral("[Doc. di trasporto: 12.2026 del 10/05/2026]@48/12+"));
    EXPECT_EQ(s.blocks.value(rule + 17), QStringLiteral("[]@5/12+"));
    EXPECT_EQ(s.blocks.value(rule + 19), QStringLiteral("[Nota finale]@48/12+"));
    // 70 + 5 + 5 = 80 on page 2: (235 - 80) / 5 fillers.
    EXPECT_EQ(s.blocks.count(Filler), 31);
}

TEST_P(Pages, InvoiceBadDataPrintsWithoutABox)
{
    // A text line without item, quantity or amounts; a reference whose terms
    // row is gone; no terms row at all; codes "N4" and "04" with their own rates.
    Invoice(1, "C", "N", "CL", {}, QStringLiteral("C"), 51);
    DB().Exec(QStringLiteral("UPDATE DFAT1 SET ORDDT = NULL, DOCNR = 0 WHERE DOCID = 1"));
    DB().Exec(QStringLiteral("INSERT INTO DFAT2 (DOCID, POSID, MATXT) VALUES (1, 1, 'Solo testo')"));
    Line(1, 2, QStringLiteral("E1"), QStringLiteral("Esente"), QStringLiteral("N4"), "100", "0");
    Line(1, 3, QStringLiteral("Q1"), QStringLiteral("Quattro"), QStringLiteral("04"), "100", "4");
    Line(1, 4, QStringLiteral("R1"), QStringLiteral("Ridotta"), QStringLiteral("10"), "100", "10", {},
         QStringLiteral("C"), 51);
    const Shown s = Preview([&] { SD().PrintInvoice(QStringLiteral("1")); });
    ASSERT_EQ(s.previews, 1);
    Boxless();
    EXPECT_TRUE(s.blocks.contains(QStringLiteral("0.2026@fDocNum+")));
    EXPECT_TRUE(s.blocks.contains(QStringLiteral("@docDate+")));
    const int text = Find(s.blocks, QStringLiteral("[Solo testo]@48/12+"));
    // The quantity and unit joined: the blank between them stays.
    EXPECT_EQ(s.blocks.mid(text - 2, 2), QStringList({QStringLiteral(" @fQty+"), QStringLiteral("@matid+")}));
    // A line without a VAT code prints rate 0, whereas its missing discount, price and total stay
    // blank instead of showing zeros.
    EXPECT_EQ(s.blocks.mid(text + 1, 4), QStringList({QStringLiteral("0@iva+"), QStringLiteral("@fsco+"),
                                                     QStringLiteral("@fPrz+"), QStringLiteral("@Tot")}));
    EXPECT_TRUE(s.blocks.filter(QStringLiteral("Doc. di trasporto")).isEmpty());
    // The code is "04" but the cell shows the rate from the VAT table. A match on the other code,
    // "4", would have shown 5.
    EXPECT_TRUE(s.blocks.contains(QStringLiteral("4@iva+")));
    // The summary: the empty code at 0 %, "N4" with its exemption text, "04" at 4 %.
    const int vat = Find(s.blocks, QStringLiteral("@lDummy1"));
    // Four rows of three blocks, in the order of the lines. The empty code and "N4" both have rate
    // 0 and still get separate rows, so the summary goes by code and not by rate. A row at 0 %
    // appends a blank and the exemption text, which leaves "0,00 " for the empty code.
    EXPECT_EQ(s.blocks.mid(vat + 1, 12),
              QStringList({QStringLiteral("0,00@fImpo+"), QStringLiteral("0@fTIva+"), QStringLiteral("0,00 @fTotImp"),
                           QStringLiteral("100,00@fImpo+"), QStringLiteral("0@fTIva+"),
                           QStringLiteral("0,00 Esente art. 10@fTotImp"), QStringLiteral("100,00@fImpo+"),
                           QStringLiteral("4@fTIva+"), QStringLiteral("4,00@fTotImp"), QStringLiteral("100,00@fImpo+"),
                           QStringLiteral("10@fTIva+"), QStringLiteral("10,00@fTotImp+")}));
}

TEST_P(Pages, AMissingInvoiceShowsTheBoxAndNoPreview)
{
    // One id has no row and the other is not a number. Both must end in the same message, with no
    // preview opened.
    for (const char* id : {"99", "x"}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(Preview([&] { SD().PrintInvoice(QString::fromUtf8(id)); }).previews, 0);
        OneBox("PrintInvoice");
    }
}

TEST_P(Pages, EightyLinesReadBackFromThePdf)
{
    // Rates 22, 10 and the exempt "N4"; references and extra texts; prices above a thousand.
    Invoice(1, "C", "N", "CL", {}, QStringLiteral("C"), 50);
    Terms(1, 1, 7);
    for (int i = 1; i <= 80; ++i) {
        const char* code = i % 3 == 0 ? "10" : i % 7 == 0 ? "N4" : "22";
        const char* vat = i % 3 == 0 ? "123.45" : i % 7 == 0 ? "0" : "271.59";
        // Three digits with leading zeros give each item code the same length, which the search in
        // the PDF text depends on.
        Line(1, i, QStringLiteral("ART%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("Articolo numero %1").arg(i),
             QString::fromUtf8(code), "1234.5", vat, i % 10 == 0 ? QVariant(QStringLiteral("Testo aggiuntivo")) : QVariant(),
             i % 20 == 0 ? QVariant(QStringLiteral("C")) : QVariant(), 50);
    }
    // Declared before the preview because the PDF is written into it. The directory and its
    // contents are deleted when the test ends.
    QTemporaryDir dir;
    const Shown s = Preview([&] { SD().PrintInvoice(QStringLiteral("1")); }, &dir);
    ASSERT_EQ(s.previews, 1);
    Boxless();
    const int rules = static_cast<int>(s.blocks.count(ClosingRule));
    ASSERT_GE(rules, 1);
    // Ties the two views together: each closing rule in the preview must have led to one more page
    // in the PDF.
    ASSERT_EQ(s.pdf.size(), rules + 1);
    // Where the running height passed 250: the last row of page 1 is the one
    // before the first closing rule; page 2 opens with the letterhead without
    // the logo, the headings and the next row.
    const int rule = Find(s.blocks, ClosingRule);
    QString lastItem;
    // Searches back from the rule, because a reference or an extra text may stand between the last
    // item and the rule. The match is case-sensitive, so the heading "Articolo/Item" is passed
    // over, and descriptions begin with a bracket.
    for (int i = rule; i >= 0 && lastItem.isEmpty(); --i)
        if (s.blocks[i].startsWith(QLatin1String("ART")))
            lastItem = s.blocks[i].section(u'@', 0, 0);
    QString nextItem;
    for (int i = rule; i < s.blocks.size() && nextItem.isEmpty(); ++i)
        if (s.blocks[i].startsWith(QLatin1String("ART")))
            nextItem = s.blocks[i].section(u'@', 0, 0);
    const QStringList& p1 = s.pdf[0];
    const QStringList& p2 = s.pdf[1];
    int lastRow = -1;
    // Takes the last text line with an item code and not the last line of the page, as the footer
    // and possibly texts follow it.
    for (int i = 0; i < p1.size(); ++i)
        if (p1[i].contains(QRegularExpression(QStringLiteral("\\bART\\d{3}\\b"))))
            lastRow = i;
    ASSERT_GE(lastRow, 0);
    EXPECT_TRUE(p1[lastRow].contains(lastItem)) << p1[lastRow].toStdString() << " / " << lastItem.toStdString();
    EXPECT_EQ(p1.last(), QStringLiteral("Pagina/Page 1/%1").arg(rules + 1));
    EXPECT_TRUE(p2.first().contains(QLatin1String("Officine Torvik Srl")));
    int headings = -1;
    // All seven captions must be in the same line of text, which fails if one of them wraps in its
    // cell.
    for (int i = 0; i < p2.size(); ++i)
        if (p2[i].contains(QStringLiteral("Q.tà / Qty")) && p2[i].contains(QLatin1String("Articolo/Item"))
            && p2[i].contains(QLatin1String("Descrizione/Description")) && p2[i].contains(QLatin1String("%IVA"))
            // "Sco./Disc." on one line in its 10 mm cell.
            && p2[i].contains(QLatin1String("Sco./Disc.")) && p2[i].contains(QLatin1String("Prz./Prc."))
            && p2[i].contains(QLatin1String("Tot./Tot."))) {
            headings = i;
            break;
        }
    // Greater than 0 and not just found, since the letterhead has to stand above the headings.
    ASSERT_GT(headings, 0) << p2.join(u'\n').toStdString();
    const QStringList afterHeadings = p2.mid(headings + 1);
    ASSERT_FALSE(afterHeadings.isEmpty());
    // Takes the text between the first and second "ART" and compares the digits that open it with
    // those of the next item. Rows without an item may come first on the page, so the line right
    // after the headings is not assumed to hold the item.
    EXPECT_TRUE(afterHeadings.join(u' ').section(QStringLiteral("ART"), 1, 1).startsWith(nextItem.mid(3)))
        << afterHeadings.mid(0, 3).join(u'|').toStdString() << " / " << nextItem.toStdString();
    EXPECT_EQ(p2.last(), QStringLiteral("Pagina/Page 2/%1").arg(rules + 1));
    const QString all = [&] {
        QStringList l;
        for (const QStringList& p : s.pdf)
            l << p;
        return l.join(u'\n');
    }();
    // One row as read from the page: quantity and unit, item, description, VAT rate, discount,
    // price and total, with thousands and decimals in Italian form.
    EXPECT_TRUE(all.contains(QLatin1String("2 PZ ART001 Articolo numero 1 22 5 1.234,50 1.234,50"))) << all.toStdString();
    // Summary and total belong to the last page only, so they are looked up there and not in the
    // joined text.
    const QString last = s.pdf.last().join(u'\n');
    EXPECT_TRUE(last.contains(QLatin1String("Totale fattura in euro/Total Invoice Euro")));
    EXPECT_TRUE(last.contains(QLatin1String("9.876,50")));
    EXPECT_TRUE(last.contains(QLatin1String("0,00 Esente art. 10")));
    EXPECT_TRUE(all.contains(QLatin1String("Doc. di trasporto: 12.2026 del 10/05/2026")));
}

// ---- Delivery note ---------------------------------------------------------------

class DeliveryPages : public Pages
{
protected:
    void SetUp() override
    {
        Pages::SetUp();
        // Pages::SetUp may have returned early itself, which this function cannot see except
        // through the recorded failure.
        if (HasFatalFailure())
            return;
        // The header says number 7 on 11 May and the transport row number 33 on 12 May, so the two
        // forms show which row each reads. Short and medium texts differ for the same purpose: the
        // carrier's means prints "Vettore" from MTEXT, while reason and packing print from STEXT.
        // DELID 6 is the carrier from the base fixture.
        for (const char* sql : {
                 "INSERT INTO CTRAD (TRAID, STEXT, MTEXT) VALUES (77, 'VET', 'Vettore')",
                 "INSERT INTO CDLTP (TYDID, STEXT, MTEXT) VALUES (77, 'Vendita', 'Vendita a cliente')",
                 "INSERT INTO CPACK (PAKID, STEXT, MTEXT) VALUES (77, 'Scatole di cartone', 'Cartoni')",
                 "INSERT INTO DDEL1 (DOCID, DOCTP, DOCST, DOCYE, DOCNR, BPSID, ORDDT) VALUES "
                 "(1, 'CON', 'OP', 2026, 7, 1, '2026-05-11')",
                 "INSERT INTO DDEL3 (DOCID, DTDEL, DELID, TYDID, TRAID, PAKID, PAKNR, PAKWE, STSTA, DOCNR, DOCYE) VALUES "
                 "(1, '2026-05-12 09:00:00', 6, 77, 77, 77, 3, 12.5, 'ore 9', 33, 2026)",
                 "INSERT INTO DDEL4 (DOCID, PARID, PARCD) VALUES (1, 11, 'DM')",
                 "INSERT INTO DDEL2 (DOCID, POSID, MATID, MATXT, ORQTY, UMQTY, CTEXT) VALUES "
                 "(1, 1, 'A1', ' Vite ', 2.5, 'PZ', '  Fragile  '), (1, 2, 'B2', 'Dado', 1000, 'KG', NULL)",
             })
            DB().Exec(QString::fromUtf8(sql));
    }
};

TEST_P(DeliveryPages, BothFormsBlockByBlock)
{
    for (const bool ddt : {true, false}) {
        SCOPED_TRACE(ddt);
        const Shown s = Preview([&] { SD().PrintDDTCons(QStringLiteral("1"), ddt); });
        ASSERT_EQ(s.previews, 1);
        Boxless();
        // Destination and customer alternate, since they stand side by side. Each table row has
        // four blocks. The description keeps its outer blanks, but the comment, which gets a row
        // of its own, loses them. The quantity 1000 is printed without a thousands separator.
        QStringList head = {
            QStringLiteral("<letterhead>"),
            QStringLiteral("<ALIGN=Left><SIZE=6>Destinazione/Destination </SIZE>\r\n</ALIGN>Magazzino Alfa@lDestino+"),
            QStringLiteral("<ALIGN=Left><SIZE=6>Spett./Holder</SIZE>\r\n</ALIGN>Alfa Spa@lCustomer"),
            QStringLiteral("Via Po, 3@lDestAddr+"),
            QStringLiteral("Via Roma, 1@lCAddress"),
            QStringLiteral("Torino@lAddrCity+"),
            QStringLiteral("20100 Milano@lCCity"),
            ddt ? QStringLiteral("Documento di Trasporto@lDocType") : QStringLiteral("Doumento di Consegna@lDocType"),
            ddt ? QStringLiteral("DDT Numero/Document nr.@lDocN+") : QStringLiteral("Consegna num./Delivery nr.@lDocN+"),
            QStringLiteral("Data/Date@lData+"),
            QStringLiteral("Partita IVA/VAT Nr.@lPIVA+"),
            QStringLiteral("Inizio Trasporto/Start Delibery@lDtTrasp"),
            ddt ? QStringLiteral("33.2026@fDocNum+") : QStringLiteral("7.2026@fDocNum+"),
            ddt ? QStringLiteral("12/05/2026@docDate+") : QStringLiteral("11/05/2026@docDate+"),
            QStringLiteral("@fPIVA+"),
            ddt ? QStringLiteral("ore 9@fDtTrasp") : QStringLiteral("/@fDtTrasp"),
            QStringLiteral("Vettore/Carrier@lNote"),
            QStringLiteral("Vettore : Vettori Uniti@fNote"),
            QStringLiteral("Articolo/Item@lMatid+"),
            QStringLiteral("Descrizione/Description@lDesc+"),
            QStringLiteral("U.M./Unit@lUM+"),
            QStringLiteral("Q.tà / Qty@lQty"),
            QStringLiteral("A1@matid+"),
            QStringLiteral("[ Vite ]@45/12+"),
            QStringLiteral("PZ@fUM+"),
            QStringLiteral("2,5@fQty"),
            QStringLiteral("@matid+"),
            QStringLiteral("[Fragile]@45/12+"),
            QStringLiteral("@fUM+"),
            QStringLiteral("@fQty"),
            QStringLiteral("B2@matid+"),
            QStringLiteral("[Dado]@45/12+"),
            QStringLiteral("KG@fUM+"),
            QStringLiteral("1000@fQty"),
        };
        EXPECT_EQ(s.blocks.mid(0, head.size()), head);
        QStringList tail = {
            QStringLiteral("Causale del trasporto/Cause of Trasport@lCausale"),
            QStringLiteral("Vendita@fCausale"),
            QStringLiteral("Aspetto dei beni/Packing@lAspect+"),
            QStringLiteral("Numero Colli/Nr. of Packing@lNumColl+"),
            QStringLiteral("Peso colli/Weight@lPeso"),
            QStringLiteral("Scatole di cartone@fAspect+"),
            QStringLiteral("3@fNumCol+"),
            QStringLiteral("12,5 Kg@fPeso"),
        };
        // Only the transport document ends with the signature box. The other form stops at the
        // weight.
        if (ddt)
            tail << QStringLiteral("Firma per ricevuta/Signature@lFirma") << QStringLiteral("@lFirma2");
        EXPECT_EQ(s.blocks.mid(s.blocks.size() - tail.size()), tail);
        // Filler rows are four blocks here, not the seven of an invoice. Their number depends on
        // the fonts, so only their form is checked.
        const QStringList fill = s.blocks.mid(head.size(), s.blocks.size() - head.size() - tail.size());
        ASSERT_EQ(fill.size() % 4, 0);
        for (int i = 0; i < fill.size(); i += 4)
            EXPECT_EQ(fill.mid(i, 4), QStringList({QStringLiteral("@matid+"), QStringLiteral("[]@45/12+"),
                                                  QStringLiteral("@fUM+"), QStringLiteral("@fQty")}));
        // Both templates exist in the set-up, but no block may use them: the description is
        // printed by its geometry, and a delivery note has no VAT column.
        EXPECT_FALSE(s.blocks.join(u'|').contains(QLatin1String("@iva")));
        EXPECT_FALSE(s.blocks.join(u'|').contains(QLatin1String("@fdesc")));
    }
}

TEST_P(DeliveryPages, IdemCarrierAndWeightEdges)
{
    // No destination row, no carrier, no means of transport, a Null weight,
    // a partner with title, a comment of blanks, no positions' item or unit.
    DB().Exec(QStringLiteral("DELETE FROM DDEL4"));
    // Has no condition and so changes delivery 50 as well, which does not matter because this test
    // prints note 1 only.
    DB().Exec(QStringLiteral("UPDATE DDEL3 SET DELID = NULL, TRAID = NULL, PAKWE = NULL, DOCNR = NULL"));
    DB().Exec(QStringLiteral("UPDATE DDEL1 SET BPSID = 2"));
    DB().Exec(QStringLiteral("INSERT INTO DDEL2 (DOCID, POSID, MATXT, CTEXT) VALUES (1, 3, 'Solo testo', '   ')"));
    Shown s = Preview([&] { SD().PrintDDTCons(QStringLiteral("1"), true); });
    ASSERT_EQ(s.previews, 1);
    Boxless();
    // Without a destination the note says "IDEM". The destination's address and city, blocks 3 and
    // 5, are then empty but still printed, which keeps the customer's blocks in the right-hand
    // half.
    EXPECT_EQ(s.blocks.value(1),
              QStringLiteral("<ALIGN=Left><SIZE=6>Destinazione/Destination </SIZE>\r\n</ALIGN>IDEM@lDestino+"));
    EXPECT_EQ(s.blocks.value(2), QStringLiteral("<ALIGN=Left><SIZE=6>Egregio</SIZE>\r\n</ALIGN>Beta Srl@lCustomer"));
    EXPECT_EQ(s.blocks.value(3), QStringLiteral("@lDestAddr+"));
    EXPECT_EQ(s.blocks.value(5), QStringLiteral("@lAddrCity+"));
    // Missing values leave the fixed parts standing: the dot and year without a number, the colon
    // without means or carrier. A NULL weight, in contrast, prints as 0.
    EXPECT_TRUE(s.blocks.contains(QStringLiteral(".2026@fDocNum+")));
    EXPECT_TRUE(s.blocks.contains(QStringLiteral(" : @fNote")));
    EXPECT_TRUE(s.blocks.contains(QStringLiteral("0 Kg@fPeso")));
    const int text = Find(s.blocks, QStringLiteral("[Solo testo]@45/12+"));
    ASSERT_GT(text, 0);
    EXPECT_EQ(s.blocks.value(text - 1), QStringLiteral("@matid+"));
    EXPECT_EQ(s.blocks.mid(text + 1, 4), QStringList({QStringLiteral("@fUM+"), QStringLiteral("@fQty"),
                                                     QStringLiteral("@matid+"), QStringLiteral("[]@45/12+")}));
    // The carrier without a means-of-transport code "0": "Non attribuito".
    DB().Exec(QStringLiteral("UPDATE DDEL3 SET DELID = 6, TRAID = 0"));
    s = Preview([&] { SD().PrintDDTCons(QStringLiteral("1"), false); });
    EXPECT_TRUE(s.blocks.contains(QStringLiteral("Non attribuito : Vettori Uniti@fNote")));
    Boxless();
}

TEST_P(DeliveryPages, RunningHeightBoundaries)
{
    zPrinterDevice::SetMetrics(std::make_shared<CellMetrics>());
    // One of the seeded lines has a comment and would take two rows. Starting from none, each line
    // inserted below is exactly one row.
    DB().Exec(QStringLiteral("DELETE FROM DDEL2"));
    const struct
    {
        int lines;
        bool breaks;
        // With rows of 5 mm, filling stops 24 rows or 120 mm below the start of the table, and the
        // page closes after row 28 but not after row 27. The new page then has no lines left and
        // consists of 34 fillers, 170 mm.
        int fillers;
    } cases[] = {{23, false, 1}, {24, false, 0}, {27, false, 0}, {28, true, 34}};
    int last = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        // Adds only the lines missing since the last case to the same note, so the cases must stay
        // in ascending order.
        for (int i = last + 1; i <= c.lines; ++i)
            DB().Exec(QStringLiteral("INSERT INTO DDEL2 (DOCID, POSID, MATID, MATXT, ORQTY, UMQTY) VALUES (1, ?, ?, 'Vite', 1, 'PZ')"),
                      {i, QStringLiteral("A%1").arg(i)});
        last = c.lines;
        const Shown s = Preview([&] { SD().PrintDDTCons(QStringLiteral("1"), false); });
        ASSERT_EQ(s.previews, 1);
        Boxless();
        EXPECT_EQ(s.blocks.count(QStringLiteral("[]@45/12+")), c.fillers);
        const int rule = Find(s.blocks, ClosingRule);
        EXPECT_EQ(rule >= 0, c.breaks);
        if (c.breaks) {
            // Four blocks to a row, so the item of the last row is 4 before the rule.
            EXPECT_EQ(s.blocks.value(rule - 4), QStringLiteral("A28@matid+"));
            EXPECT_EQ(s.blocks.value(rule + 1), QStringLiteral("<letterhead>"));
            EXPECT_EQ(s.blocks.value(rule + 2), QStringLiteral("[]@5/0"));
            EXPECT_EQ(s.blocks.value(rule + 3), QStringLiteral("Articolo/Item@lMatid+"));
        }
    }
}

TEST_P(DeliveryPages, BothFormsInThePdf)
{
    QTemporaryDir dir;
    for (const bool ddt : {true, false}) {
        SCOPED_TRACE(ddt);
        const Shown s = Preview([&] { SD().PrintDDTCons(QStringLiteral("1"), ddt); }, &dir);
        ASSERT_EQ(s.pdf.size(), 1);
        const QString all = s.pdf[0].join(u'\n');
        EXPECT_TRUE(all.contains(ddt ? QLatin1String("Documento di Trasporto") : QLatin1String("Doumento di Consegna")));
        // Checks both directions at once: the signature must be in the transport document and must
        // not be in the other form.
        EXPECT_EQ(all.contains(QLatin1String("Firma per ricevuta/Signature")), ddt);
        EXPECT_TRUE(all.contains(QLatin1String("Vettore : Vettori Uniti")));
        EXPECT_TRUE(all.contains(QLatin1String("12,5 Kg")));
        EXPECT_EQ(s.pdf[0].last(), QStringLiteral("Pagina/Page 1/1"));
    }
    Boxless();
}

TEST_P(DeliveryPages, AMissingNoteShowsTheBox)
{
    // No note has the number 42, so the error has to be raised before a preview opens.
    EXPECT_EQ(Preview([&] { SD().PrintDDTCons(QStringLiteral("42"), true); }).previews, 0);
    OneBox("PrintDDTCons");
}

// ---- Sales order -----------------------------------------------------------------

class OrderPages : public Pages
{
protected:
    void Order(int id, const QVariant& ordnr, const QVariant& htext, const QVariant& reqdt = QStringLiteral("2026-06-01"))
    {
        // The number is the id plus 8, so order 1 prints as "9.2026" and a mix-up of key and
        // number would show. CONDT, 15 June, is the date expected for a position that has none of
        // its own.
        DB().Exec(QStringLiteral("INSERT INTO DODV1 (DOCID, DOCTP, DOCST, DOCYE, DOCNR, BPSID, ORDDT, CONDT, REQDT, ORDNR, "
                                 "HTEXT, TOTVL) VALUES (?, 'ODV', 'OP', 2026, ?, 1, '2026-05-12', '2026-06-15', ?, ?, ?, 1234.5)"),
                  {id, id + 8, reqdt, ordnr, htext});
        // Bank 99 is unknown, yet the terms row holds its own bank codes. The coordinates are
        // therefore printed while the bank's name stays empty.
        DB().Exec(QStringLiteral("INSERT INTO DODV3 (DOCID, PAYID, BNKID, ABICD, CABCD) VALUES (?, 0, 99, '03069', '01600')"),
                  {id});
    }
    void Position(int doc, int pos, const QString& code, const QVariant& dtdel = {}, const QVariant& ctext = {},
                  const QVariant& ptext = {})
    {
        // 3 x 1500 = 4500 net and 5490 with tax, whatever the VAT code. No tax amount is stored,
        // so the 990 expected in the summary is 5490 - 4500, even for code "10", where the rate
        // itself would give 450.
        DB().Exec(QStringLiteral("INSERT INTO DODV2 (DOCID, POSID, MATID, MATXT, ORQTY, UMQTY, IVAID, SCOPR, NETPR, NETVL, "
                                 "TOTVL, DTDEL, CTEXT, PTEXT) VALUES (?, ?, ?, 'Vite', 3, 'PZ', ?, 2, 1500, 4500, 5490, ?, ?, ?)"),
                  {doc, pos, QStringLiteral("A%1").arg(pos), code, dtdel, ctext, ptext});
    }
    static int Rows(const QStringList& blocks)
    {
        // Rows of the table: the blocks on fdesc.
        int n = 0;
        // The sales order prints its descriptions with the template fdesc, unlike the invoice.
        // Items, text rows and fillers are all counted, the headings are not.
        for (const QString& b : blocks)
            n += b.endsWith(QLatin1String("@fdesc+")) ? 1 : 0;
        return n;
    }
};

TEST_P(OrderPages, ConfirmationAndInternalCopy)
{
    Order(1, QStringLiteral("PO-77"), QStringLiteral("Ordine telefonico"));
    Position(1, 1, QStringLiteral("22"), QStringLiteral("2026-06-03"), QStringLiteral("Testo cliente"),
             QStringLiteral("Testo interno"));
    Position(1, 2, QStringLiteral("10"));
    // The confirmation shows the customer's order number and the text in CTEXT. The internal copy
    // shows the header text and PTEXT instead, plus a line that marks it as internal. Everything
    // else must be the same.
    for (const bool conf : {true, false}) {
        SCOPED_TRACE(conf);
        const Shown s = Preview([&] { SD().PrintOrder1(QStringLiteral("1"), conf); });
        ASSERT_EQ(s.previews, 1);
        Boxless();
        QStringList head = {QStringLiteral("<letterhead>"), QStringLiteral("Ordine di vendita/Order@lDocType+"),
                            QStringLiteral("Spett./Holder@lCCity")};
        if (!conf)
            head << QStringLiteral("Stampa per uso interno@lDocType+");
        head << QStringLiteral("Alfa Spa@lCustomer") << QStringLiteral("Via Roma, 1@lCAddress")
             << QStringLiteral("20100 Milano@lCCity") << QStringLiteral("@lCCity")
             << QStringLiteral("Ordine n°./order nr.@lDocN+") << QStringLiteral("Data/Date@lData+")
             << QStringLiteral("Partita IVA/VAT Nr.@lPIVA+") << QStringLiteral("Codice Fiscale@lFisc")
             << QStringLiteral("9.2026@fDocNum+") << QStringLiteral("12/05/2026@docDate+") << QStringLiteral("@fPIVA+")
             << QStringLiteral("@fFISC") << QStringLiteral("Consegna richiesta per@lTPag+")
             << QStringLiteral("Coordinate bancarie/Data Bank@lBank") << QStringLiteral("01/06/2026@fPAg+")
             << QStringLiteral("ABI: 03069 - CAB:01600@fBank") << QStringLiteral("Pagamento/Payment@lTPag+")
             << QStringLiteral("Banca di appoggio/Name of Bank@lBank") << QStringLiteral("Non attribuito@fPAg+")
             << QStringLiteral("@fBank");
        head << InvoiceHeadings;
        // A row whose only content is its description. References, delivery dates and texts are
        // all printed in this form.
        auto text = [](const QString& t) {
            return QStringList{QStringLiteral("@fQty+"), QStringLiteral("@matid+"), t + QStringLiteral("@fdesc+"),
                               QStringLiteral("@iva+"),  QStringLiteral("@fsco+"),  QStringLiteral("@fPrz+"),
                               QStringLiteral("@Tot")};
        };
        head << text(conf ? QStringLiteral("Vostro ordine: PO-77") : QStringLiteral("Ordine telefonico"));
        auto item = [](int pos, const char* rate) {
            return QStringList{QStringLiteral("3 PZ@fQty+"),   QStringLiteral("A%1@matid+").arg(pos),
                               QStringLiteral("Vite@fdesc+"),  QString::fromUtf8(rate) + QStringLiteral("@iva+"),
                               QStringLiteral("2@fsco+"),      QStringLiteral("1.500,00@fPrz+"),
                               QStringLiteral("4.500,00@Tot")};
        };
        // The first position has its own delivery date, 3 June. The second has none and falls back
        // to the order's 15 June. A position without a text gets no row for it.
        head << item(1, "22") << text(QStringLiteral("Consegna prevista per il 03/06/2026"))
             << text(conf ? QStringLiteral("Testo cliente") : QStringLiteral("Testo interno"));
        head << item(2, "10") << text(QStringLiteral("Consegna prevista per il 15/06/2026"));
        EXPECT_EQ(s.blocks.mid(0, head.size()), head);
        // n = 2 x 2 + estimate (1 for the reference, or 0 for a 17-character text; 0 for the texts) + 2 VAT rows.
        EXPECT_EQ(Rows(s.blocks), 1 + 2 * 2 + 1 + (20 - (conf ? 7 : 6)));
        const int vat = Find(s.blocks, QStringLiteral("@lDummy1"));
        EXPECT_EQ(s.blocks.mid(vat + 1),
                  QStringList({QStringLiteral("4.500,00@fImpo+"), QStringLiteral("22@fTIva+"),
                               QStringLiteral("990,00@fTotImp"), QStringLiteral("4.500,00@fImpo+"),
                               QStringLiteral("10@fTIva+"), QStringLiteral("990,00@fTotImp+"),
                               QStringLiteral("<ALIGN=Left><SIZE=6>Totale ordine in euro/Total Order Euro</SIZE>\r\n"
                                              "</ALIGN>1.234,50@fTotDoc"),
                               QStringLiteral("@fEndImpo+"), QStringLiteral("@fEndTIva+"), QStringLiteral("@fEndTotImp")}));
    }
}

TEST_P(OrderPages, FillerRowsFromTheEstimate)
{
    // The estimate is 2 for each position, plus a value for the length of the opening text, plus
    // the number of VAT codes, filled up to 20. The step from 0 to 1 lies between 17 and 18
    // characters, and both sides of it are tested.
    const struct
    {
        int positions;
        QVariant htext;
        int fillers;
    } cases[] = {
        {9, {}, 0},                          // 18 + 0 + 2 = 20
        {8, {}, 2},                          // 18: two rows
        {0, QString(70, u'x'), 18},          // internal copy: 70 characters count 2
        {0, QString(17, u'x'), 20},          // 17 count 0
        {0, QString(18, u'x'), 19},          // 18 count 1
    };
    int id = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.positions);
        Order(++id, {}, c.htext);
        // Alternating codes give two VAT rows in each case that has positions. The dates are set
        // and texts are left out, so that each position prints exactly two rows.
        for (int i = 1; i <= c.positions; ++i)
            Position(id, i, i % 2 ? QStringLiteral("22") : QStringLiteral("10"), QStringLiteral("2026-06-03"));
        // Printed as the internal copy because only that one shows the header text.
        const Shown s = Preview([&] { SD().PrintOrder1(QString::number(id), false); });
        ASSERT_EQ(s.previews, 1);
        Boxless();
        // The opening row is printed even when its text counts 0 in the estimate, so it is
        // subtracted here whenever there is a text.
        const int opening = c.htext.isNull() ? 0 : 1;
        EXPECT_EQ(Rows(s.blocks) - opening - 2 * c.positions, c.fillers);
        if (c.positions == 0) {
            // Without positions the summary still prints one empty row, although the estimate
            // counts no VAT row for it.
            EXPECT_EQ(s.blocks.filter(QStringLiteral("@fImpo+")).size(), 1);
        }
    }
}

TEST_P(OrderPages, BadDataAndTheMissingOrder)
{
    // No requested date, no item, no amounts, no terms row: printed, no box.
    DB().Exec(QStringLiteral("INSERT INTO DODV1 (DOCID, DOCTP, DOCST, DOCYE, DOCNR, BPSID) VALUES (5, 'ODV', 'OP', 2026, 3, 1)"));
    DB().Exec(QStringLiteral("INSERT INTO DODV2 (DOCID, POSID, MATXT) VALUES (5, 1, 'Solo testo')"));
    const Shown s = Preview([&] { SD().PrintOrder1(QStringLiteral("5"), true); });
    ASSERT_EQ(s.previews, 1);
    Boxless();
    EXPECT_TRUE(s.blocks.contains(QStringLiteral("@docDate+")));
    EXPECT_TRUE(s.blocks.contains(QStringLiteral("Solo testo@fdesc+")));
    // With no date on the position or the order, the sentence is printed with its end left blank
    // instead of being omitted.
    EXPECT_TRUE(s.blocks.contains(QStringLiteral("Consegna prevista per il @fdesc+")));
    // A NULL total leaves the box empty rather than showing 0,00.
    EXPECT_TRUE(s.blocks.contains(
        QStringLiteral("<ALIGN=Left><SIZE=6>Totale ordine in euro/Total Order Euro</SIZE>\r\n</ALIGN>@fTotDoc")));
    EXPECT_EQ(Preview([&] { SD().PrintOrder1(QStringLiteral("77"), true); }).previews, 0);
    // The name reported in the message is PrintOrdine1, although the method called is PrintOrder1.
    OneBox("PrintOrdine1");
}

TEST_P(OrderPages, TheConfirmationInThePdf)
{
    // The header text is NULL here, so the order number is the only source for the opening row
    // looked for below.
    Order(1, QStringLiteral("PO-77"), {});
    Position(1, 1, QStringLiteral("22"));
    QTemporaryDir dir;
    const Shown s = Preview([&] { SD().PrintOrder1(QStringLiteral("1"), true); }, &dir);
    ASSERT_EQ(s.pdf.size(), 1);
    const QString all = s.pdf[0].join(u'\n');
    EXPECT_TRUE(all.contains(QLatin1String("Totale ordine in euro/Total Order Euro"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QLatin1String("1.234,50")));
    EXPECT_TRUE(all.contains(QLatin1String("Vostro ordine: PO-77")));
    EXPECT_EQ(s.pdf[0].last(), QStringLiteral("Pagina/Page 1/1"));
    Boxless();
}

} // namespace

// Parameterised tests run only for a suite that is instantiated, and a derived fixture is a suite
// of its own. Each of the three therefore needs its line, and a new fixture needs one too.
TORVIK_ON_BOTH_BACKENDS(Pages);
TORVIK_ON_BOTH_BACKENDS(DeliveryPages);
TORVIK_ON_BOTH_BACKENDS(OrderPages);
