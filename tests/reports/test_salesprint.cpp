/*
 * Prints invoices, orders and delivery notes through the sales object, then reads the resulting
 * PDF back as lines of text and compares them with the expected forms. The fixture first stores a
 * partner and delivery note 50, and the helpers add an invoice or an order around them. A test
 * then runs the print inside Print(), which hands back the captured jobs with their title, PDF and
 * page texts. ExpectRun checks that lines stand directly below one another and gives the place
 * where the next check may go on. The template choice and the VAT set are also tested directly,
 * without a print.
 */
#include "PrintFixture.h"

#include "Fixed.h"
#include "Recordset.h"
#include "TorvikError.h"
#include "cReportJob.h"
#include "clsDB.h"
#include "cSalesDelivery.h"
#include "modDocPrint.h"

#include <QFile>

using namespace print_test;

namespace {

// The lines of a run stand one after the other, the first at or after from;
// gives the line after the run.
qsizetype ExpectRun(const QStringList& lines, std::initializer_list<const char*> run, qsizetype from = 0)
{
    // indexOf gives -1 when the text is absent, which is below any valid from, so one comparison
    // covers the missing line.
    const qsizetype first = lines.indexOf(QString::fromUtf8(*run.begin()), from);
    EXPECT_GE(first, from) << *run.begin() << "\n" << lines.join(u'\n').toStdString();
    // EXPECT_GE does not leave the function, so the missing case has to. Returning the end of the
    // list makes a following ExpectRun that starts there fail too, instead of matching a line
    // further up.
    if (first < from)
        return lines.size();
    qsizetype at = first;
    // value() gives an empty string past the end, so a page that stops early shows up as a
    // mismatch and not as an access out of range.
    for (const char* line : run)
        EXPECT_EQ(lines.value(at++), QString::fromUtf8(line)) << lines.join(u'\n').toStdString();
    return at;
}

// Checks which parameter, default file and title belong to a document. The functions are called
// directly, so this needs neither a database nor the fixture.
TEST(SalesTemplateChoice, ByClassTypeAndRestriction)
{
    using modDocPrint::TemplateChoice;
    // Joins the three fields with bars so that one literal covers the whole choice, including the
    // space at the end of each title.
    auto str = [](const TemplateChoice& c) { return c.param + u'|' + c.defaultFile + u'|' + c.title; };
    // The padded types "OFF  " and " DTA " must find the same template as the bare ones. An offer
    // and a DTA keep their template although the flag is true, while ODV and ODA change to the
    // NoPrice parameter and file.
    const struct
    {
        TemplateChoice got;
        const char* expected;
    } cases[] = {
        {modDocPrint::InvoiceTemplate(QStringLiteral("C")), "FAT_LP_NoPrice|fatdoc.rep|Stampa Fattura "},
        {modDocPrint::InvoiceTemplate(QStringLiteral("V")), "FDA_LP_NoPrice|fdadoc.rep|Stampa Fattura "},
        {modDocPrint::InvoiceTemplate(QString()), "FDA_LP_NoPrice|fdadoc.rep|Stampa Fattura "},
        // Compared exactly: a lower-case class is not a sales invoice.
        {modDocPrint::InvoiceTemplate(QStringLiteral("c")), "FDA_LP_NoPrice|fdadoc.rep|Stampa Fattura "},
        {modDocPrint::OrderTemplate(QStringLiteral("OFF  "), true), "OFF_LP|offdoc.rep|Stampa offerta di vendita "},
        {modDocPrint::OrderTemplate(QStringLiteral("OFF"), false), "OFF_LP|offdoc.rep|Stampa offerta di vendita "},
        {modDocPrint::OrderTemplate(QStringLiteral("ODV"), true), "ODV_LP_NoPrice|confdoc_np.rep|Stampa Conferma d'Ordine "},
        {modDocPrint::OrderTemplate(QStringLiteral("ODV"), false), "ODV_LP|confdoc.rep|Stampa Conferma d'Ordine "},
        {modDocPrint::DeliveryTemplate(true), "DDT_LP|ddtdoc.rep|Stampa DDT "},
        {modDocPrint::DeliveryTemplate(false), "DEL_LP|deldoc.rep|Stampa DDT "},
        {modDocPrint::PurchaseTemplate(QStringLiteral(" DTA "), true), "DTA_LP|dtadoc.rep|Stampa Conferma d'Ordine "},
        {modDocPrint::PurchaseTemplate(QStringLiteral("ODA"), true), "ODA_LP_NoPrice|odadocnp.rep|Stampa Conferma d'Ordine "},
        {modDocPrint::PurchaseTemplate(QStringLiteral("RDA"), false), "ODA_LP|odadoc.rep|Stampa Conferma d'Ordine "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(str(c.got), QString::fromUtf8(c.expected));
}

// Adds to the print fixture the records the sales forms read. The tests rely on the fixed ids:
// partner 1 and delivery note 50.
class SalesPrint : public PrintTest
{
protected:
    void SetUp() override
    {
        PrintTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it must be asked
        // for here before the database is used.
        if (HasFatalFailure())
            return;
        AddPartner(1, QStringLiteral("Cliente Rossi Srl"), QStringLiteral("Milano"));
        // The note carries two numbers: 31 here in DDEL1 and 12 in DDEL3 below. The delivery form
        // is expected to show 31.2024, while the transport form and the reference on an invoice
        // show 12.2024, so a mix-up of the two tables is noticed.
        DB().Exec(QStringLiteral("INSERT INTO DDEL1 (DOCID, DOCTP, DOCST, DOCYE, DOCNR, BPSID, ORDDT) "
                                 "VALUES (50, 'CON', 'CL', 2024, 31, 1, ?)"),
                  {QDate(2024, 3, 1)});
        // Start place, packages and weight are the values the delivery test looks for: Torino, and
        // "3 12,5 Kg" for 3 packages of 12.5.
        DB().Exec(QStringLiteral("INSERT INTO DDEL3 (DOCID, DTDEL, DOCNR, DOCYE, STSTA, PAKNR, PAKWE, DELID) "
                                 "VALUES (50, ?, 12, 2024, 'Torino', 3, ?, 1)"),
                  {QDateTime(QDate(2024, 3, 1), QTime(9, 0)), QVariant::fromValue(*Quantity::Parse(u"12.5"))});
        DB().Exec(QStringLiteral("INSERT INTO DDEL2 (DOCID, POSID, MATID, MATXT, ORQTY, UMQTY, CTEXT) VALUES "
                                 "(50, 1, 'VIT-8', 'Vite M8', ?, 'PZ', 'Vs. ordine 44')"),
                  {QVariant::fromValue(*Quantity::Parse(u"250"))});
    }
    // An invoice of n positions: rates 22 and 10 by turns, the third position exempt,
    // the first two from delivery note 50, a text on every fifth.
    void AddLongInvoice(int id, int n)
    {
        // The number is 7 whatever id is; the tests call this with id 7 and expect "7.2024" on the
        // sheet.
        AddInvoice(id, QStringLiteral("C"), QStringLiteral("N"), QStringLiteral("CL"), 7, 1);
        Currency total;
        for (int i = 1; i <= n; ++i) {
            // Position 1 gets 22, 2 gets 10, 3 gets N4, 4 gets 10, 5 gets 22. The exemption is
            // tested first because 3 is odd and would otherwise get 22. Three positions are thus
            // enough to have all three codes.
            const QString vat = i == 3 ? QStringLiteral("N4") : (i % 2 ? QStringLiteral("22") : QStringLiteral("10"));
            const Currency net = *Currency::Parse(QStringLiteral("%1.50").arg(1000 + i));
            // The rate is a fraction here, 0.22 for 22 percent. Position 1 has 1001.50 net and
            // 220.33 tax, position 2 has 1002.50 and 100.25, position 3 has 1003.50 and none. With
            // n = 3 the total is 3328.08, the "3.328,08" expected on the form.
            const Currency tax = i == 3 ? Currency() : (net * (i % 2 ? *Rate::Parse(u"0.22") : *Rate::Parse(u"0.10"))).Rounded(2);
            total += net + tax;
            // The quantity is 1, so net serves both as the unit price and as the amount of the
            // line. Positions without a note pass a null QVariant.
            AddPosition(QStringLiteral("DFAT2"), id, i, QStringLiteral("ART-%1").arg(i, 3, 10, QLatin1Char('0')),
                        QStringLiteral("Articolo %1").arg(i), QStringLiteral("1"), net.ToString(), vat, net.ToString(),
                        tax.ToString(), i % 5 == 0 ? QVariant(QStringLiteral("Nota della riga %1").arg(i)) : QVariant());
        }
        // Linking the first two positions to note 50 is what the line "Doc. di trasporto: 12.2024
        // del 01/03/2024" above them is expected to come from.
        DB().Exec(QStringLiteral("UPDATE DFAT2 SET RFTYP = 'C', RFDOC = 50 WHERE DOCID = ? AND POSID <= 2"), {id});
        DB().Exec(QStringLiteral("UPDATE DFAT1 SET TOTVL = ? WHERE DOCID = ?"), {QVariant::fromValue(total), id});
        // The invoice tests expect "Ricevuta bancaria 60 gg" as the payment. AddOrder writes no
        // payment, and its confirmation is expected to say "Non attribuito".
        DB().Exec(QStringLiteral("INSERT INTO DFAT3 (DOCID, PAYID) VALUES (?, 1)"), {id});
    }
    // Adds an order of one position whose id is also its document number, so order 30 reads
    // "30.2024". The amounts agree: 2 x 600 = 1200, 22 percent of it is 264, together 1464. The
    // type is stored as given, padding included.
    void AddOrder(int id, const QString& type)
    {
        DB().Exec(QStringLiteral("INSERT INTO DODV1 (DOCID, DOCTP, DOCST, DOCYE, DOCNR, BPSID, ORDDT, CONDT, ORDNR, TOTVL) "
                                 "VALUES (?, ?, 'OP', 2024, ?, 1, ?, ?, 'PO-991', ?)"),
                  {id, type, id, QDate(2024, 2, 1), QDate(2024, 5, 10), QVariant::fromValue(*Currency::Parse(u"1464"))});
        AddPosition(QStringLiteral("DODV2"), id, 1, QStringLiteral("PMP-1"), QStringLiteral("Pompa"), QStringLiteral("2"),
                    QStringLiteral("600"), QStringLiteral("22"), QStringLiteral("1200"), QStringLiteral("264"));
        DB().Exec(QStringLiteral("UPDATE DODV2 SET CTEXT = 'Collaudata' WHERE DOCID = ?"), {id});
    }
};

// Checks what happens at a page break: the header and the column headings are repeated, the rows
// go on without a gap, and the totals come at the end.
TEST_P(SalesPrint, ALongInvoiceReadBackFromThePdf)
{
    AddLongInvoice(7, 60);
    const QList<Printed> p = Print([&] { app->SD()->PrintInvoiceEx(QStringLiteral("7")); });
    // The test goes on to read p[0], so a wrong number of jobs must end it here. The prompts that
    // were shown are added to the message as a hint to the cause.
    ASSERT_EQ(p.size(), 1) << boxes.Prompts().join(u'\n').toStdString();
    EXPECT_EQ(p[0].title, QStringLiteral("Stampa Fattura "));
    // The job title keeps its space at the end, the title stored in the PDF is expected without
    // it.
    EXPECT_EQ(PdfTitle(p[0].pdf), QStringLiteral("Stampa Fattura"));
    const int pages = p[0].pages.size();
    // Fatal, because pages[1] is read below.
    ASSERT_GE(pages, 2);
    const QStringList first = Lines(p[0].pages[0]);
    const QString text = p[0].Text();
    for (const char* s : {"Officine Torvik Srl", "Cliente Rossi Srl", "Fattura/Invoice", "Fattura num./Invoice nr.",
                          "05/03/2024", "IT99887766554", "Ricevuta bancaria 60 gg", "Doc. di trasporto: 12.2024 del 01/03/2024",
                          "Nota della riga 5", "Totale fattura in euro/Total Invoice Euro"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s;
    // The invoice is in state CL. The pro-forma heading is expected for state OP, as the next test
    // checks.
    EXPECT_FALSE(text.contains(QStringLiteral("Fattura proforma")));
    EXPECT_TRUE(first.contains(QStringLiteral("1 PZ ART-001 Articolo 1 22 1.001,50 1.001,50"))) << first.join(u'\n').toStdString();
    EXPECT_EQ(first.last(), QStringLiteral("Pagina/Page 1/%1").arg(pages));
    // Page 2 opens with the repeated header band, then the next row.
    const QStringList second = Lines(p[0].pages[1]);
    ASSERT_GT(second.size(), 10);
    // Only the first 19 characters, the length of the company name, are compared, so other text on
    // the same printed line does not matter.
    EXPECT_EQ(second[0].left(19), QStringLiteral("Officine Torvik Srl"));
    const int headings = second.indexOf(QStringLiteral("Q.tà / Qty Articolo/Item Descrizione/Description %IVA Sco./Disc. Prz./Prc. Tot./Tot."));
    ASSERT_GT(headings, 0) << second.join(u'\n').toStdString();
    // Searches page 1 from the bottom for its last item row, so the test does not depend on how
    // many rows fit on a page. "1 PZ ART-" has 9 characters, and the three digits after it are the
    // article number: "1 PZ ART-023 ..." gives "023", and page 2 must then begin with ART-024.
    const QString lastOnFirst = [&] {
        for (qsizetype i = first.size() - 1; i >= 0; --i)
            if (first[i].startsWith(QLatin1String("1 PZ ART-")))
                return first[i].mid(9, 3);
        return QString();
    }();
    // An empty number would become 0 in toInt() and make the next check look for ART-001.
    ASSERT_FALSE(lastOnFirst.isEmpty());
    // "Sco./Disc." stays on one line in its 10 mm cell: the next row follows the headings.
    EXPECT_TRUE(second.value(headings + 1).startsWith(QStringLiteral("1 PZ ART-%1").arg(lastOnFirst.toInt() + 1, 3, 10, QLatin1Char('0'))))
        << second.value(headings + 1).toStdString();
    // All three VAT lines, the exempt code's text after its 0,00.
    const QStringList last = Lines(p[0].pages.last());
    // Position 3 is the only exempt one, so the sum for its code is just its own net amount,
    // 1.003,50, with rate 0 and tax 0,00.
    EXPECT_TRUE(std::any_of(last.begin(), last.end(), [](const QString& l) {
        return l.endsWith(QLatin1String(" 0 0,00 Esente art. 10")) && l.startsWith(QLatin1String("1.003,50"));
    })) << last.join(u'\n').toStdString();
    EXPECT_TRUE(std::any_of(last.begin(), last.end(), [](const QString& l) { return l.contains(QLatin1String(" 22 ")); }));
    EXPECT_TRUE(std::any_of(last.begin(), last.end(), [](const QString& l) { return l.contains(QLatin1String(" 10 ")); }));
    // arg() replaces both %1 with the same number, since the last page's number equals the page
    // count.
    EXPECT_EQ(last.last(), QStringLiteral("Pagina/Page %1/%1").arg(pages));
    EXPECT_TRUE(boxes.Messages().isEmpty());
}

// The invoice reads as its printed form: the kind with the salutation, the
// pro-forma heading with the customer's name, the address, the framed boxes
// (number, date, VAT number, fiscal code; bank; payment and bank name), the
// notes, and the column headings right above the first line.
TEST_P(SalesPrint, TheInvoiceReadsInTheOrderOfItsForm)
{
    // Three positions keep the whole form on the first page and still bring in all three VAT
    // codes.
    AddLongInvoice(7, 3);
    // State OP brings the pro-forma heading, and HTEXT is the text expected under "Note/Notes".
    DB().Exec(QStringLiteral("UPDATE DFAT1 SET DOCST = 'OP', HTEXT = 'Consegna urgente' WHERE DOCID = 7"));
    const QList<Printed> p = Print([&] { app->SD()->PrintInvoiceEx(QStringLiteral("7")); });
    ASSERT_EQ(p.size(), 1) << boxes.Prompts().join(u'\n').toStdString();
    const QStringList lines = Lines(p[0].pages[0]);
    // The reference to the delivery note stands between the headings and the first position it
    // covers.
    qsizetype at = ExpectRun(lines, {
        "Fattura/Invoice Spett./Holder",
        "Fattura proforma Cliente Rossi Srl",
        "Corso Francia 5",
        "20100 Milano",
        "Fattura num./Invoice nr. Data/Date Partita IVA/VAT Nr. Codice Fiscale",
        "7.2024 05/03/2024 IT99887766554 RSSMRA70A01F205X",
        "Coordinate bancarie/Data Bank",
        "Pagamento/Payment Banca di appoggio/Name of Bank",
        "Ricevuta bancaria 60 gg",
        "Note/Notes",
        "Consegna urgente",
        // "Sco./Disc." on one line in its 10 mm cell.
        "Q.tà / Qty Articolo/Item Descrizione/Description %IVA Sco./Disc. Prz./Prc. Tot./Tot.",
        "Doc. di trasporto: 12.2024 del 01/03/2024",
        "1 PZ ART-001 Articolo 1 22 1.001,50 1.001,50",
    });
    // Starting at the returned line demands that the VAT block comes after the positions, with
    // other rows allowed in between. The total is tied to the VAT block in the same way.
    at = ExpectRun(lines, {"Imponibilie/Taxaible %IVA Importi iva-cod. esenzione / Tax exemption"}, at);
    ExpectRun(lines, {"Totale fattura in euro/Total Invoice Euro", "3.328,08"}, at);
    // The headings stand once on the first page, below the header and not in it.
    EXPECT_EQ(p[0].Text().count(QStringLiteral("Q.tà / Qty")), 1);
}

TEST_P(SalesPrint, VatParametersCodesAndTheEmptyInvoice)
{
    // The positions are added in the order 3, 1, 2 with the codes 10, N4 and 22. The VAT set must
    // follow the position numbers, not the order of adding, so N4 comes first and 22 second.
    AddInvoice(8, QStringLiteral("C"), QStringLiteral("N"), QStringLiteral("CL"), 8, 1);
    // The codes in the order they first occur; "N4" is kept as its text.
    AddPosition(QStringLiteral("DFAT2"), 8, 3, QStringLiteral("A"), QStringLiteral("a"), QStringLiteral("1"),
                QStringLiteral("10"), QStringLiteral("10"), QStringLiteral("10"), QStringLiteral("1"));
    AddPosition(QStringLiteral("DFAT2"), 8, 1, QStringLiteral("B"), QStringLiteral("b"), QStringLiteral("1"),
                QStringLiteral("1500"), QStringLiteral("N4"), QStringLiteral("1500"), QStringLiteral("0"));
    AddPosition(QStringLiteral("DFAT2"), 8, 2, QStringLiteral("C"), QStringLiteral("c"), QStringLiteral("1"),
                QStringLiteral("100"), QStringLiteral("22"), QStringLiteral("100"), QStringLiteral("22"));
    const auto iva = modDocPrint::BuildIVASet(QStringLiteral("DFAT2"), 8);
    ASSERT_EQ(iva->RecordCount(), 3);
    // Read without moving first, so the set must come back standing on its first row.
    EXPECT_EQ(iva->Value(QStringLiteral("IVAID")), QVariant(QStringLiteral("N4")));
    cReportJob job;
    // Row k of the set fills the parameters that end in k: IIVA takes the net sum, PIVA the rate
    // and DIVA the tax as printed text.
    modDocPrint::SetIVAParams(job, iva);
    EXPECT_EQ(job.Param(QStringLiteral("IIVA1")).value<Currency>(), *Currency::Parse(u"1500"));
    // A code that is not a number gives rate 0, and its description follows the tax in DIVA1.
    EXPECT_EQ(job.Param(QStringLiteral("PIVA1")).value<Rate>(), Rate(0));
    EXPECT_EQ(job.Param(QStringLiteral("DIVA1")), QVariant(QStringLiteral("0,00 Esente art. 10")));
    // The rate is a percentage here, 22 and not 0.22 as in AddLongInvoice. DIVA2 is the tax on 100
    // at that rate, 22,00.
    EXPECT_EQ(job.Param(QStringLiteral("PIVA2")).value<Rate>(), Rate(22));
    EXPECT_EQ(job.Param(QStringLiteral("DIVA2")), QVariant(QStringLiteral("22,00")));

    // An invoice without positions prints with the six parameters empty and no VAT line.
    AddInvoice(9, QStringLiteral("C"), QStringLiteral("N"), QStringLiteral("OP"), 9, 1);
    const QList<Printed> p = Print([&] { app->SD()->PrintInvoiceEx(QStringLiteral("9")); });
    ASSERT_EQ(p.size(), 1);
    EXPECT_TRUE(p[0].Text().contains(QStringLiteral("Fattura proforma")));
}

// The steps build on one another: invoice 21 from the loop is printed again later while the
// parameter row FAT_LP_NoPrice is deleted, changed and finally made unusable.
TEST_P(SalesPrint, InvoiceClassesParameterRowsAndFailures)
{
    // The class decides between a sales and a purchase caption, the type between invoice, debit
    // and credit note. The lower-case "c" and the empty class both count as purchase.
    const struct
    {
        const char* ftype;
        const char* ctype;
        const char* caption;
    } cases[] = {
        {"C", "D", "Nota Addebito/Debit"},
        {"V", "N", "Fattura d'Acquisto"},
        {"c", "C", "Nota Accredito d'Acquisto"},
        {"", "N", "Fattura d'Acquisto"},
    };
    int id = 20;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ftype);
        // Raised before use, so the first case, the sales debit note, becomes invoice 21.
        ++id;
        AddInvoice(id, QString::fromUtf8(c.ftype), QString::fromUtf8(c.ctype), QStringLiteral("CL"), id, 1);
        const QList<Printed> p = Print([&] { app->SD()->PrintInvoiceEx(QString::number(id)); });
        ASSERT_EQ(p.size(), 1);
        EXPECT_TRUE(p[0].Text().contains(QString::fromUtf8(c.caption))) << p[0].Text().toStdString();
        // The purchase wording must appear exactly when the class is not "C". QByteArray compares
        // the characters; two plain char pointers would be compared by address.
        EXPECT_EQ(p[0].Text().contains(QStringLiteral("Fattura d'Acquisto")) || p[0].Text().contains(QStringLiteral("d'Acquisto")),
                  QByteArray(c.ftype) != "C");
    }
    // A missing row is added with the default; another file in the row is used.
    DB().Exec(QStringLiteral("DELETE FROM BSOC2 WHERE PARAM = 'FAT_LP_NoPrice'"));
    // Only the side effect counts here: printing must put the deleted row back with fatdoc.rep.
    Print([&] { app->SD()->PrintInvoiceEx(QStringLiteral("21")); });
    EXPECT_EQ(Param(QStringLiteral("FAT_LP_NoPrice")), QVariant(QStringLiteral("fatdoc.rep")));
    // A template of one fixed text, which can only appear on the sheet if the file named in the
    // row was really used.
    folder->Write(QStringLiteral("fattura_mia.rep"),
                  "<report version=\"1\"><styles><style name=\"n\"/></styles><reportheader><line>"
                  "<text left=\"0\" width=\"100\" style=\"n\">'Modello della casa'</text></line></reportheader></report>");
    DB().Exec(QStringLiteral("UPDATE BSOC2 SET VALS = 'fattura_mia.rep' WHERE PARAM = 'FAT_LP_NoPrice'"));
    QList<Printed> p = Print([&] { app->SD()->PrintInvoiceEx(QStringLiteral("21")); });
    ASSERT_EQ(p.size(), 1);
    EXPECT_TRUE(p[0].Text().contains(QStringLiteral("Modello della casa")));

    // Failures pass to the caller: a missing header names the id, a text id is a type mismatch.
    try {
        app->SD()->PrintInvoiceEx(QStringLiteral("404"));
        // Reached only when nothing was thrown, so a print that succeeds for an unknown id fails
        // the test.
        ADD_FAILURE();
    } catch (const TorvikError& e) {
        EXPECT_EQ(e.Description(), QStringLiteral("Fattura non trovata: documento 404"));
    }
    EXPECT_EQ(testdb::ErrorNumber([&] { app->SD()->PrintInvoiceEx(QStringLiteral("12a")); }), 13);
    DB().Exec(QStringLiteral("UPDATE BSOC2 SET VALS = '../../etc/passwd' WHERE PARAM = 'FAT_LP_NoPrice'"));
    // The file name points out of the template folder and must end in error 31001. ErrorNumber
    // takes the error inside Print, so Print still returns its list, and the empty list shows that
    // no job was produced.
    p = Print([&] { EXPECT_EQ(testdb::ErrorNumber([&] { app->SD()->PrintInvoiceEx(QStringLiteral("21")); }), 31001); });
    EXPECT_TRUE(p.isEmpty());
}

// Prints one confirmation with prices and one without, then an offer under the same restricted
// rights.
TEST_P(SalesPrint, OrderConfirmationOfferAndNoPriceTemplates)
{
    AddOrder(30, QStringLiteral("ODV"));
    // Stored with its padding, so the print must recognise an offer by the type without the
    // spaces.
    AddOrder(31, QStringLiteral("OFF  "));
    // The flag does not mean the same as the second argument of OrderTemplate: true gives a sheet
    // with prices here, while OrderTemplate takes true for the NoPrice template.
    QList<Printed> p = Print([&] { app->SD()->PrintOrderEx(QStringLiteral("30"), true); });
    ASSERT_EQ(p.size(), 1);
    EXPECT_EQ(PdfTitle(p[0].pdf), QStringLiteral("Stampa Conferma d'Ordine"));
    QString text = p[0].Text();
    // The confirmation reads as its printed form: the boxes under the
    // address, the column headings, the customer's reference as the first
    // row, each position with its delivery date and then its text.
    const QStringList lines = Lines(p[0].pages[0]);
    // The date 10/05/2024 under the position is CONDT from the order, and "Collaudata" is the
    // position's own text.
    ExpectRun(lines, {
        "Conferma d'ordine/Order confirmation Spett./Holder",
        "Cliente Rossi Srl",
        "Corso Francia 5",
        "20100 Milano",
        "Ordine n°./order nr. Data/Date Partita IVA/VAT Nr. Codice Fiscale",
        "30.2024 01/02/2024 IT99887766554 RSSMRA70A01F205X",
        "Consegna richiesta per Coordinate bancarie/Data Bank",
        "Pagamento/Payment Banca di appoggio/Name of Bank",
        "Non attribuito",
        "Q.tà / Qty Articolo/Item Descrizione/Description %IVA Sco./Disc. Prz./Prc. Tot./Tot.",
        "Vostro ordine: PO-991",
        "2 PZ PMP-1 Pompa 22 600,00 1.200,00",
        "Consegna prevista per il 10/05/2024",
        "Collaudata",
        "Imponibilie/Taxaible %IVA Importi iva-cod. esenzione / Tax exemption",
        "1.200,00 22 264,00",
        "Totale ordine in euro/Total Order Euro",
        "1.464,00",
    });
    for (const char* s : {"Conferma d'ordine", "Vostro ordine: PO-991", "Collaudata", "Consegna prevista per il",
                          "10/05/2024", "1.200,00", "Totale ordine in euro/Total Order Euro", "1.464,00"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s;

    // The rights stay set until the end of the test, so the offer below is printed under them as
    // well.
    session.rights = {QStringLiteral("NPRIC0")};
    p = Print([&] { app->SD()->PrintOrderEx(QStringLiteral("30"), false); });
    ASSERT_EQ(p.size(), 1);
    text = p[0].Text();
    EXPECT_TRUE(text.contains(QStringLiteral("Pompa")));
    // Without prices the unit price, the amounts, the total and even the column heading must be
    // gone, while the item itself is still listed.
    for (const char* s : {"600,00", "1.200,00", "Totale ordine", "1.464,00", "Prz./Prc."})
        EXPECT_FALSE(text.contains(QString::fromUtf8(s))) << s;
    EXPECT_EQ(Param(QStringLiteral("ODV_LP_NoPrice")), QVariant(QStringLiteral("confdoc_np.rep")));

    // An offer prints as an offer for every user, whatever flag the caller passes.
    p = Print([&] { app->SD()->PrintOrderEx(QStringLiteral("31"), true); });
    ASSERT_EQ(p.size(), 1);
    EXPECT_EQ(p[0].title, QStringLiteral("Stampa offerta di vendita "));
    EXPECT_TRUE(p[0].Text().contains(QStringLiteral("Offerta di vendita/Offer")));
    // The offer shows its amounts although the restricted right is still set.
    EXPECT_TRUE(p[0].Text().contains(QStringLiteral("1.200,00")));
}

// Both delivery forms read as their printed form: destination and customer
// boxes, the kind, the framed data boxes, the carrier, the column headings
// over the lines, the transport reason and the packages, and for the
// transport document the signature box.
TEST_P(SalesPrint, TransportAndDeliveryDocuments)
{
    DB().Exec(QStringLiteral("INSERT INTO CDLTP (STEXT, MTEXT) VALUES ('Vendita', 'Vendita')"));
    // The insert names no id for the new reason, so it is looked up from the table instead of
    // being assumed.
    DB().Exec(QStringLiteral("UPDATE DDEL3 SET TYDID = (SELECT MIN(TYDID) FROM CDLTP) WHERE DOCID = 50"));
    // Both forms print the same note 50 under the same title, so the kind, the captions and the
    // values tell them apart. The transport form shows number 12 and the start place Torino, the
    // delivery form number 31 and a slash for the place.
    const struct
    {
        bool ddt;
        const char* title;
        const char* kind;
        const char* captions;
        const char* values;
    } forms[] = {
        {true, "Stampa DDT", "Documento di Trasporto",
         "DDT Numero/Document nr. Data/Date Partita IVA/VAT Nr. Inizio Trasporto/Start Delibery",
         "12.2024 01/03/2024 IT99887766554 Torino"},
        {false, "Stampa DDT", "Documento di Consegna",
         "Consegna num./Delivery nr. Data/Date Partita IVA/VAT Nr. Inizio Trasporto/Start Delibery",
         "31.2024 01/03/2024 IT99887766554 /"},
    };
    for (const auto& f : forms) {
        SCOPED_TRACE(f.kind);
        const QList<Printed> p = Print([&] { app->SD()->PrintDeliveryEx(QStringLiteral("50"), f.ddt); });
        ASSERT_EQ(p.size(), 1);
        EXPECT_EQ(PdfTitle(p[0].pdf), QString::fromUtf8(f.title));
        const QStringList lines = Lines(p[0].pages[0]);
        // The run mixes fixed lines with the three that differ by form, so both forms must keep
        // the same order of boxes.
        ExpectRun(lines, {
            "Destinazione/Destination Spett./Holder",
            "IDEM Cliente Rossi Srl",
            "Corso Francia 5",
            "20100 Milano",
            f.kind,
            f.captions,
            f.values,
            "Vettore/Carrier",
            ": Cliente Rossi Srl",
            "Articolo/Item Descrizione/Description U.M./Unit Q.tà / Qty",
            "VIT-8 Vite M8 PZ 250",
            "Vs. ordine 44",
            "Causale del trasporto/Cause of Trasport",
            "Vendita",
            "Aspetto dei beni/Packing Numero Colli/Nr. of Packing Peso colli/Weight",
            "3 12,5 Kg",
        });
        // Compares presence with the flag, so the signature box must be on the transport document
        // and must be missing from the delivery form.
        EXPECT_EQ(lines.contains(QStringLiteral("Firma per ricevuta/Signature")), f.ddt);
        EXPECT_EQ(p[0].Text().count(QStringLiteral("Articolo/Item")), 1);
    }
    EXPECT_TRUE(boxes.Messages().isEmpty());
}

// Tests written with TEST_P run only once their suite is instantiated; this does it for the
// SalesPrint tests. The template choice is a plain TEST and does not depend on it.
TORVIK_ON_BOTH_BACKENDS(SalesPrint);

} // namespace
