/*
 * Checks the report layer from the bottom up: formatting single values, evaluating expressions,
 * then whole jobs printed to PDF and compared as lines of text. The ReportLayer fixture gives each
 * job test a SQLite database with a small table and a program folder with the templates; its Print
 * runs the job, reads the PDF and returns normalised pages. Later tests turn to the parameter
 * dialog, to templates that must be refused with a given message and no PDF, and to templates at
 * the size limits, which are measured for time and memory.
 */
#include "ReportTestSupport.h"
#include "TestDatabase.h"

#include "Fixed.h"
#include "HostileXml.h"
#include "Recordset.h"
#include "TorvikError.h"
#include "XmlGuard.h"
#include "cReportTemplate.h"
#include "cReportJob.h"
#include "modModal.h"
#include "modReportFormat.h"
#include "windows/frmReportParams.h"

#include "layout/zPrinterDevice.h"

#include <QCheckBox>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using testdb::Backend;

namespace {

// GoogleTest creates a new object for each test, so table, database and folder start afresh. The
// printer list and the modal handlers live outside the object, which is why TearDown resets them.
class ReportLayer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        zPrinterDevice::SetInstalledPrinters(QList<zPrinterEntry>{});
        zPrinterDevice::Current().ResetToDefault();
        db = std::make_unique<testdb::TestDatabase>(Backend::SQLite);
        // Both number columns accept Null, which the band test needs for a row without an amount
        // and one without a quantity.
        DB().Exec(QStringLiteral("CREATE TABLE RTST (GRP VARCHAR(5), ITEM VARCHAR(20), AMOUNT DECIMAL(19,4), "
                                 "QTY DECIMAL(19,6))"));
    }
    void TearDown() override
    {
        modModal::ClearHandlers();
        zPrinterDevice::SetInstalledPrinters(std::nullopt);
    }
    clsDB& DB() { return db->DB(); }
    // Amount and quantity are variants so that an empty QVariant() can be stored as Null, which
    // differs from a zero in the printout.
    void AddRow(const char* grp, const char* item, const QVariant& amount, const QVariant& qty)
    {
        DB().Exec(QStringLiteral("INSERT INTO RTST (GRP, ITEM, AMOUNT, QTY) VALUES (?, ?, ?, ?)"),
                  {QString::fromUtf8(grp), QString::fromUtf8(item), amount, qty});
    }
    // Runs the job into a PDF and gives its pages as lines.
    QList<QStringList> Print(cReportJob& job, const QString& name = QStringLiteral("out.pdf"))
    {
        job.SetPdfFile(folder.Pdf(name));
        // An ASSERT cannot be used in a function that returns a value. If the run fails and leaves
        // no PDF, the page list comes back empty and the caller's check of its size stops the
        // test.
        EXPECT_TRUE(job.Run());
        QList<QStringList> pages;
        for (const QString& p : PdfPages(folder.Pdf(name)))
            pages << Lines(p);
        return pages;
    }

    ReportFolder folder;
    std::unique_ptr<testdb::TestDatabase> db;
};

TEST(ReportFormat, ItalianFormatsFromFixedPointValues)
{
    using modReportFormat::FormatValue;
    // Each row gives value, format name or mask, and the text wanted. "standard" keeps two
    // decimals, "plain" drops needless ones (2.5 gives 2,5 and 20 gives 20), "integer" rounds 19.6
    // to 20. The mask is written with the comma for thousands and the point for decimals, yet
    // 1234.5 comes out as 1.234,500. A half rounds away from zero, so -0.005 gives -0,01. Text
    // that is no number passes unchanged, while an ISO date in text is formatted as a date.
    const struct
    {
        QVariant value;
        const char* format;
        // Decides what Null becomes: an empty text when false, 0,00 under "standard" when true.
        bool zero;
        const char* expected;
    } cases[] = {
        {QVariant::fromValue(*Currency::Parse(u"1234.56")), "standard", false, "1.234,56"},
        {QVariant::fromValue(*Quantity::Parse(u"2.5")), "plain", false, "2,5"},
        {QVariant::fromValue(*Quantity::Parse(u"20")), "plain", false, "20"},
        {QVariant::fromValue(*Rate::Parse(u"22")), "plain", false, "22"},
        {QVariant(qlonglong(20)), "integer", false, "20"},
        {QVariant::fromValue(*Quantity::Parse(u"19.6")), "integer", false, "20"},
        {QVariant(QDate(2024, 3, 5)), "date", false, "05/03/2024"},
        {QVariant(QStringLiteral("2024-03-05")), "date", false, "05/03/2024"},
        {QVariant(QDateTime(QDate(2024, 3, 5), QTime(14, 30))), "datetime", false, "05/03/2024 14:30"},
        {QVariant(), "standard", false, ""},
        {QVariant(), "standard", true, "0,00"},
        {QVariant(), "", false, ""},
        // Beyond the digits a double keeps: printed exactly.
        {QVariant::fromValue(*Currency::Parse(u"12345678901.23")), "standard", false, "12.345.678.901,23"},
        {QVariant::fromValue(*Currency::Parse(u"-0.005")), "standard", false, "-0,01"},
        {QVariant::fromValue(*Quantity::Parse(u"1234.5")), "#,##0.000", false, "1.234,500"},
        {QVariant(QStringLiteral("testo")), "standard", false, "testo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(FormatValue(c.value, QString::fromUtf8(c.format), c.zero), QString::fromUtf8(c.expected));
    }
}

TEST(ReportExpr, TheLeastTheTemplatesNeed)
{
    // A fixed context in place of a running report, so the parser and evaluator are tested without
    // template or data. CTYPE is answered for dataset H alone; DISPO and QTY are answered whatever
    // the dataset is.
    struct Ctx : report::ExprContext
    {
        QVariant FieldValue(const QString& ds, const QString& f) const override
        {
            if (ds == QLatin1String("H") && f == QLatin1String("CTYPE"))
                return QStringLiteral("D");
            if (f == QLatin1String("DISPO"))
                return QVariant::fromValue(*Quantity::Parse(u"10.5"));
            if (f == QLatin1String("QTY"))
                return QVariant::fromValue(*Quantity::Parse(u"12"));
            // Any other field is Null. H.NONE therefore matches no key in choose and takes the
            // final argument, and empty(H.NULLO) is true.
            return QVariant();
        }
        QVariant ParamValue(const QString& n) const override
        {
            return n == QLatin1String("NEWLINE") ? QVariant(QStringLiteral("\r\n")) : QVariant();
        }
        QVariant Total(report::ExprNode::Op, const QString&, const QString&) const override { return {}; }
        // The constant 2 makes page() <> 1 true, which selects 'seguito'.
        qlonglong PageNumber() const override { return 2; }
    } ctx;
    // choose compares its first argument with the keys pair by pair and ends with a default: "D"
    // skips the 'N' pair and gives 'Nota di debito'. 10.5 - 12 is printed as -1,5. Comparison
    // ignores trailing blanks, so "D" equals 'D  '. A comparison printed directly reads "Sì" when
    // true.
    const struct
    {
        const char* expr;
        const char* text;
    } cases[] = {
        {"choose(H.CTYPE, 'N', 'Fattura', 'D', 'Nota di debito', 'Nota di credito')", "Nota di debito"},
        {"choose(H.NONE, 'N', 'Fattura', 'altro')", "altro"},
        {"H.DISPO - H.QTY", "-1,5"},
        {"'a' & @NEWLINE & 'b'", "a\r\nb"},
        {"if(H.CTYPE = 'D' and not empty(H.DISPO), 'si', 'no')", "si"},
        {"if(H.CTYPE <> 'D' or empty(H.NULLO), 'si', 'no')", "si"},
        {"if(H.CTYPE = 'D  ', 'uguale', 'diverso')", "uguale"},
        {"H.QTY = 12", "Sì"},
        {"if(page() <> 1, 'seguito', 'prima')", "seguito"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expr);
        const report::ExprPtr e = report::ParseExpr(QString::fromUtf8(c.expr));
        EXPECT_EQ(report::ValueText(report::EvalExpr(*e, ctx)), QString::fromUtf8(c.text));
    }
    // All of these must fail while parsing, before any field is asked for: an operator without its
    // right side, an open string, text after a complete expression, an unknown function, an empty
    // part in a name, a parameter sign without a name, and an argument where none is allowed.
    for (const char* bad : {"1 +", "'aperto", "H.X ; DELETE", "shell('x')", "A..B", "@", "page(1)"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(report::ParseExpr(QString::fromUtf8(bad)), report::ExprError);
    }
}

TEST_F(ReportLayer, DetailGroupAndReportBandsWithTotals)
{
    // Vite goes in before Dado and Rondella before Bullone, while the printout lists them
    // alphabetically, so the expected order does not come from the inserts.
    AddRow("A", "Vite", QVariant::fromValue(*Currency::Parse(u"1234.56")), QVariant::fromValue(*Quantity::Parse(u"2.5")));
    AddRow("A", "Dado", QVariant::fromValue(Currency(0)), QVariant::fromValue(*Quantity::Parse(u"20")));
    AddRow("B", "Rondella", QVariant::fromValue(*Currency::Parse(u"10")), QVariant());
    AddRow("B", "Bullone", QVariant(), QVariant::fromValue(*Quantity::Parse(u"1")));
    cReportJob job;
    job.SetTemplateFile(QStringLiteral("groups.rep"));
    // Links an alias used by template datasets to an open database; a dataset that names another
    // alias is refused, as the "alias.rep" case further down shows.
    job.SetConnection(QStringLiteral("BRANTEL"), DB());
    const QList<QStringList> pages = Print(job);
    ASSERT_EQ(pages.size(), 1);
    // Zero and Null part ways here: Dado with amount 0 gets the extra line "(omaggio)", Bullone
    // with a Null amount does not. Null adds nothing to a sum but its row is counted, so group B
    // shows 2 rows and 10,00. The grand total is 1234.56 + 10 = 1.244,56.
    const QStringList expected = {
        "Elenco di prova",
        "Gruppo A",
        "Dado 20 0,00",
        "(omaggio)",
        "Vite 2,5 1.234,56",
        "Totale gruppo A (2 righe) 1.234,56",
        "Gruppo B",
        "Bullone 1 0,00", // a Null amount printed as 0 where the item asks for it
        "Rondella 10,00",
        "Totale gruppo B (2 righe) 10,00",
        "Totale generale 1.244,56",
    };
    EXPECT_EQ(pages[0], expected);

    // The query's parameter is bound: a minimum leaves the small rows out.
    cReportJob again;
    again.SetTemplateFile(QStringLiteral("groups.rep"));
    again.SetConnection(QStringLiteral("BRANTEL"), DB());
    // With a minimum of 5, Dado (0) and Bullone (Null) drop out. Both added nothing before, so the
    // row counts fall to 1 while all totals stay the same.
    again.SetParam(QStringLiteral("MINIMO"), QVariant::fromValue(*Currency::Parse(u"5")));
    again.SetParam(QStringLiteral("TITOLO"), QStringLiteral("Solo sopra 5"));
    // A separate file name keeps this result apart: had the second run failed under the default
    // name, the first run's PDF would be read again.
    const QList<QStringList> few = Print(again, QStringLiteral("few.pdf"));
    ASSERT_EQ(few.size(), 1);
    EXPECT_EQ(few[0], (QStringList{"Solo sopra 5", "Gruppo A", "Vite 2,5 1.234,56", "Totale gruppo A (1 righe) 1.234,56",
                                  "Gruppo B", "Rondella 10,00", "Totale gruppo B (1 righe) 10,00",
                                  "Totale generale 1.244,56"}));
}

TEST_F(ReportLayer, ThreePagesRepeatTheHeaderAndSplitNoBand)
{
    // This job takes its rows from a recordset built in memory instead of a query, so it needs no
    // connection. The fields must be appended before Open, and each AddNew is completed by Update.
    auto rows = Recordset::Create();
    rows->Fields().Append(QStringLiteral("N"), adInteger);
    rows->Fields().Append(QStringLiteral("TXT"), adVarChar, 100);
    rows->Open();
    // Each row prints as a band of three lines, so 50 rows make 150 detail lines.
    const int n = 50;
    for (int i = 1; i <= n; ++i) {
        rows->AddNew();
        rows->SetValue(QStringLiteral("N"), i);
        rows->SetValue(QStringLiteral("TXT"), QStringLiteral("Articolo numero %1").arg(i));
        rows->Update();
    }
    cReportJob job;
    job.SetTemplateFile(QStringLiteral("pages.rep"));
    job.SetDataset(QStringLiteral("DETDOC"), rows);
    job.SetParam(QStringLiteral("NEWLINE"), QStringLiteral("\r\n"));
    const QList<QStringList> pages = Print(job);
    ASSERT_EQ(pages.size(), 3);
    // The counter runs on across the pages, so a row lost, repeated or out of order at a page
    // break shows up as a wrong number.
    int next = 1;
    for (int p = 0; p < 3; ++p) {
        SCOPED_TRACE(p + 1);
        const QStringList& lines = pages[p];
        // Two header lines, the footer and at least one detail line; the checks below index into
        // the list and need them to exist.
        ASSERT_GE(lines.size(), 4);
        EXPECT_EQ(lines[0], QStringLiteral("Intestazione elenco"));
        EXPECT_EQ(lines[1], QStringLiteral("Codice Descrizione"));
        EXPECT_EQ(lines.last(), QStringLiteral("Pagina %1 di 3").arg(p + 1));
        // Every band whole, in order: its three lines on one page.
        for (int i = 2; i + 1 < lines.size(); i += 3) {
            // When all bands are whole, i ends on the footer and the loop stops. One stray line of
            // a cut band puts i + 2 past the end and fails here; two stray lines bring the footer
            // into the third place, where the "fine" check fails.
            ASSERT_LT(i + 2, lines.size());
            EXPECT_EQ(lines[i], QStringLiteral("Riga %1 Articolo numero %1").arg(next));
            EXPECT_EQ(lines[i + 1], QStringLiteral("seguito %1").arg(next));
            EXPECT_EQ(lines[i + 2], QStringLiteral("fine %1").arg(next));
            ++next;
        }
    }
    // After row 50 the counter stands at 51, which proves that no row is missing at the end.
    EXPECT_EQ(next, n + 1);
    EXPECT_EQ(job.PageCount(), 3);
}

TEST_F(ReportLayer, TypedParametersDefaultsUndeclaredAndReadBack)
{
    // Three kinds of parameter meet in this job: declared and set, declared and left to the
    // template's default, and set without being declared.
    cReportJob job;
    job.SetTemplateFile(QStringLiteral("params.rep"));
    job.SetParam(QStringLiteral("T1"), QStringLiteral("nota"));
    job.SetParam(QStringLiteral("FLAG2"), true);
    job.SetParam(QStringLiteral("NONDICHIARATO"), 42); // accepted, kept as given
    int shown = 0;
    // The template has parameters for the user, so Run opens the dialog; the handler accepts it
    // unchanged and counts how often it appears.
    modModal::ScopedHandler<frmReportParams> dialog([&](frmReportParams& d) {
        ++shown;
        d.cmdOk->click();
    });
    const QList<QStringList> pages = Print(job);
    EXPECT_EQ(shown, 1);
    ASSERT_EQ(pages.size(), 1);
    // The numbers and the date on the first line are defaults, since the test sets none of them.
    // The final 4 is the default quantity 3 plus one; the next test enters 7,5 and finds 8,5.
    EXPECT_EQ(pages[0], (QStringList{"2,5 20 1.234,56 05/03/2024", "Testo: [nota]", "Totale mostrato", "Note mostrate", "4"}));
    EXPECT_EQ(job.Param(QStringLiteral("NONDICHIARATO")), QVariant(42));
    EXPECT_EQ(job.Param(QStringLiteral("FLAG1")), QVariant(true));
    // Defaults are read back in their declared type, here a Currency and below a date, not as the
    // text of the template.
    EXPECT_EQ(job.Param(QStringLiteral("M1")).value<Currency>(), *Currency::Parse(u"1234.56"));
    EXPECT_EQ(job.Param(QStringLiteral("D1")), QVariant(QDate(2024, 3, 5)));

    // A value of the wrong type for a declared parameter is refused.
    cReportJob wrong;
    wrong.SetTemplateFile(QStringLiteral("params.rep"));
    // SetParam stands outside the try block, so the refusal is expected from Run and not from the
    // moment the value is set.
    wrong.SetParam(QStringLiteral("D1"), QStringLiteral("non una data"));
    wrong.SetPdfFile(folder.Pdf(QStringLiteral("wrong.pdf")));
    try {
        wrong.Run();
        ADD_FAILURE() << "no refusal";
    } catch (const TorvikError& e) {
        EXPECT_EQ(e.Description(), QStringLiteral("Modello di stampa non valido: params.rep: valore non valido per il "
                                                  "parametro \"D1\""));
    }
    // The refusal has to come before the output file is created.
    EXPECT_FALSE(QFile::exists(folder.Pdf(QStringLiteral("wrong.pdf"))));
}

TEST_F(ReportLayer, TheDialogShowsTheUserParametersOkAndCancel)
{
    // OK with the options changed: the run uses and reads back what was shown.
    cReportJob job;
    job.SetTemplateFile(QStringLiteral("params.rep"));
    job.SetParam(QStringLiteral("FLAG2"), true);
    QStringList seen;
    modModal::ScopedHandler<frmReportParams> ok([&](frmReportParams& d) {
        // The list is recorded before any change, so it shows the initial state. Buttons and other
        // widgets fail both casts and are skipped; the order of Controls is the order compared
        // below.
        for (QWidget* w : d.Controls) {
            if (auto* c = qobject_cast<QCheckBox*>(w))
                seen << c->objectName() + u'=' + c->text() + u'=' + (c->isChecked() ? u'1' : u'0');
            else if (auto* b = qobject_cast<QLineEdit*>(w))
                seen << b->objectName() + u'=' + b->text();
        }
        // The widget names are a prefix and the parameter name: "chk" for a flag, "txt" for a
        // typed value.
        d.findChild<QCheckBox*>(QStringLiteral("chkFLAG1"))->setChecked(false);
        // Entered with a decimal comma as a user would type it, and read back below as the
        // quantity 7.5.
        d.findChild<QLineEdit*>(QStringLiteral("txtQTA"))->setText(QStringLiteral("7,5"));
        d.cmdOk->click();
    });
    const QList<QStringList> pages = Print(job);
    // Of the parameters, only these three reach the dialog. FLAG1 and the quantity show the
    // template's defaults, FLAG2 the value the caller set.
    EXPECT_EQ(seen, (QStringList{"chkFLAG1=Mostra il totale=1", "chkFLAG2=Mostra le note=1", "txtQTA=3"}));
    ASSERT_EQ(pages.size(), 1);
    EXPECT_FALSE(pages[0].contains(QStringLiteral("Totale mostrato")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("8,5")));
    EXPECT_EQ(job.Param(QStringLiteral("FLAG1")), QVariant(false));
    EXPECT_EQ(job.Param(QStringLiteral("QTA")).value<Quantity>(), *Quantity::Parse(u"7.5"));

    // Cancel prints nothing and changes nothing.
    cReportJob cancelled;
    cancelled.SetTemplateFile(QStringLiteral("params.rep"));
    // Set to true on purpose: the dialog then unticks it, so a change that survived Cancel would
    // read back as false.
    cancelled.SetParam(QStringLiteral("FLAG1"), true);
    // The first handler is still in scope here, so the test depends on the newer one answering the
    // dialog.
    modModal::ScopedHandler<frmReportParams> cancel([&](frmReportParams& d) {
        d.findChild<QCheckBox*>(QStringLiteral("chkFLAG1"))->setChecked(false);
        d.cmdCancel->click();
    });
    cancelled.SetPdfFile(folder.Pdf(QStringLiteral("cancel.pdf")));
    // Cancel is an ordinary outcome reported by a false result, while a refused template throws.
    // Print is not used because it expects a true result.
    EXPECT_FALSE(cancelled.Run());
    EXPECT_FALSE(QFile::exists(folder.Pdf(QStringLiteral("cancel.pdf"))));
    EXPECT_EQ(cancelled.Param(QStringLiteral("FLAG1")), QVariant(true));
}

// Every damaged or unsafe template is refused whole with an Italian text that
// names the file: nothing is printed, nothing crashes, nothing is written.
TEST_F(ReportLayer, DamagedAndUnsafeTemplatesAreRefused)
{
    ASSERT_TRUE(db->ApplyShippedSchema().ok);
    // The count is taken before the marker row goes in, so exactly one row more must be there at
    // the end.
    const int params = DB().GetFieldVal(QStringLiteral("BSOC2"), QStringLiteral("COUNT(*)")).toInt();
    // The marker row reveals statements that got through: a DELETE would remove it, the UPDATE
    // case would turn its 'x' into 'y'.
    DB().Exec(QStringLiteral("INSERT INTO BSOC2 (PARAM, VALS) VALUES ('PROVA', 'x')"));
    // The head takes up two lines, which is why faults in the content that follows are expected on
    // "riga 3".
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<report version=\"1\">\n";
    const QByteArray style = "<styles><style name=\"n\"/></styles>\n";
    // Wraps an SQL text in an otherwise valid template, so a refusal can be put down to the SQL
    // alone.
    auto withDataset = [&](const QByteArray& sql) {
        return head + "<datasets><dataset name=\"D\" alias=\"BRANTEL\">" + sql + "</dataset></datasets>\n" + style
               + "<detail dataset=\"D\"><row><line><text left=\"0\" width=\"10\" style=\"n\">D.PARAM</text></line>"
                 "</row></detail>\n</report>\n";
    };
    const QByteArray good = withDataset("SELECT PARAM FROM BSOC2");
    const struct
    {
        const char* name;
        QByteArray bytes; // empty name: not written
        bool write;
        // Matched as a part of the message, so an entry may stop after "riga " or "colonna " where
        // the exact position is left open.
        const char* expected;
    } cases[] = {
        {"missing.rep", {}, false, "Modello di stampa non trovato: missing.rep"},
        {"empty.bad", "", true, "Modello di stampa non valido: empty.bad: il file è vuoto"},
        {"binary.rep", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), true,
         "Modello di stampa non valido: binary.rep: il file non è un testo (contiene byte binari)"},
        {"truncated.rep", good.left(good.size() / 2), true, "Modello di stampa non valido: truncated.rep, riga "},
        {"notwell.rep", head + "<styles><style name=\"n\"></styles>\n</report>\n", true,
         "Modello di stampa non valido: notwell.rep, riga 3, colonna "},
        {"element.rep", head + "<script>rm</script>\n</report>\n", true,
         "Modello di stampa non valido: element.rep, riga 3, colonna 8: elemento sconosciuto <script>"},
        {"attribute.rep", head + "<styles><style name=\"n\" colour=\"red\"/></styles>\n</report>\n", true,
         "Modello di stampa non valido: attribute.rep, riga 3, colonna "},
        {"required.rep", head + "<styles><style size=\"9\"/></styles>\n</report>\n", true,
         "manca l'attributo obbligatorio \"name\" in <style>"},
        {"wrongtype.rep", head + "<styles><style name=\"n\" size=\"grande\"/></styles>\n</report>\n", true,
         "valore non valido \"grande\" per l'attributo \"size\""},
        {"version.rep", "<report version=\"9\"></report>", true, "versione del formato non supportata \"9\""},
        {"field.rep", head + "<datasets><dataset name=\"D\" alias=\"BRANTEL\">SELECT PARAM FROM BSOC2</dataset>"
                             "</datasets>\n" + style +
                          "<detail dataset=\"D\"><row><line><text left=\"0\" width=\"10\" style=\"n\">D.NESSUNO</text>"
                          "</line></row></detail>\n</report>\n",
         true, "campo sconosciuto \"D.NESSUNO\""},
        {"dataset.rep", head + style + "<reportheader><line><text left=\"0\" width=\"10\" style=\"n\">X.A</text></line>"
                                       "</reportheader>\n</report>\n",
         true, "dataset sconosciuto \"X\""},
        {"style.rep", head + "<reportheader><line><text left=\"0\" width=\"10\" style=\"z\">'a'</text></line>"
                             "</reportheader>\n</report>\n",
         true, "stile sconosciuto \"z\""},
        {"param.rep", head + style + "<reportheader><line><text left=\"0\" width=\"10\" style=\"n\">@NOTO</text></line>"
                                     "</reportheader>\n</report>\n",
         true, "parametro sconosciuto \"NOTO\""},
        {"alias.rep", head + "<datasets><dataset name=\"D\" alias=\"ALTRO\">SELECT 1</dataset></datasets>\n</report>\n",
         true, "alias sconosciuto \"ALTRO\""},
        {"failing.rep", withDataset("SELECT PARAM FROM NESSUNA_TABELLA"), true,
         "lettura del dataset \"D\" non riuscita"},
        {"second.rep", withDataset("SELECT 1 AS PARAM; DELETE FROM BSOC2"), true, "è ammessa una sola istruzione"},
        {"update.rep", withDataset("UPDATE BSOC2 SET VALS = 'y'"), true,
         "è ammessa solo un'istruzione di lettura (SELECT o WITH)"},
        {"cte.rep", withDataset("WITH x AS (SELECT 1) DELETE FROM BSOC2"), true,
         "è ammessa solo un'istruzione di lettura (trovato \"DELETE\")"},
        {"nested.rep", hostile::Nested(head, "</report>\n", 100000, "reportheader"), true,
         "Modello di stampa non valido: nested.rep, riga 3, colonna 3584: ha elementi annidati oltre 256 livelli"},
        {"oversized.rep", hostile::Oversized(head, "</report>\n", 5 << 20), true,
         "Modello di stampa non valido: oversized.rep: il file è troppo grande per un modello"},
        {"encoding.rep", head + "<styles><style name=\"\xC3\x28\"/></styles>\n</report>\n", true,
         "Modello di stampa non valido: encoding.rep, riga 1, colonna 38: XML non ben formato: contiene caratteri con "
         "una codifica non valida"},
                {"../groups.rep", {}, false, "Nome del modello di stampa non valido: ../groups.rep"},
        {"/etc/passwd", {}, false, "Nome del modello di stampa non valido: /etc/passwd"},
        {"sub\\x.rep", {}, false, "Nome del modello di stampa non valido: sub\\x.rep"},
    };
    for (const auto& c : cases) {
        const QString name = QString::fromUtf8(c.name);
        SCOPED_TRACE(c.name);
        // Names with a path in them and the missing template are not written; the job has to
        // refuse them by name alone.
        if (c.write)
            folder.Write(name, c.bytes);
        cReportJob job;
        job.SetConnection(QStringLiteral("BRANTEL"), DB());
        // All cases share this output name, so a PDF made by one of them would fail the check in
        // the following ones too.
        job.SetPdfFile(folder.Pdf(QStringLiteral("damaged.pdf")));
        const cputime::Meter cpu;
        try {
            // Inside the try block because either call may refuse: the name when it is set, or the
            // content when the job runs.
            job.SetTemplateFile(name);
            job.Run();
            ADD_FAILURE() << "no refusal";
        } catch (const TorvikError& e) {
            EXPECT_TRUE(e.Description().contains(QString::fromUtf8(c.expected))) << e.Description().toStdString();
            EXPECT_TRUE(e.Description().contains(name)) << e.Description().toStdString();
        } catch (...) {
            // An exception of another type fails the case but does not end the loop, so the
            // remaining templates are still tried.
            ADD_FAILURE() << "not a TorvikError";
        }
        EXPECT_FALSE(QFile::exists(folder.Pdf(QStringLiteral("damaged.pdf"))));
        // Measured for each case in CPU time of this thread, so a busy machine does not count; the
        // deeply nested and the oversized input must also be refused within a second.
        EXPECT_TRUE(cputime::Below(cpu.ThreadMs(), 1000));
    }
    // Together with the marker's value, this shows that neither the second statement, the UPDATE
    // nor the DELETE behind WITH was carried out.
    EXPECT_EQ(DB().GetFieldVal(QStringLiteral("BSOC2"), QStringLiteral("COUNT(*)")).toInt(), params + 1);
    EXPECT_EQ(DB().GetFieldVal(QStringLiteral("BSOC2"), QStringLiteral("VALS"), QStringLiteral("PARAM = 'PROVA'")),
              QVariant(QStringLiteral("x")));
    // The good one prints.
    folder.Write(QStringLiteral("good.rep"), good);
    cReportJob job;
    job.SetConnection(QStringLiteral("BRANTEL"), DB());
    job.SetTemplateFile(QStringLiteral("good.rep"));
    EXPECT_FALSE(Print(job).isEmpty());
}

// A template at the caps of its kind (elements and bytes: a header of lines
// of one text each) is read within 10 s of CPU time and 256 MB; one element more, or a
// crowd of attributes in one element, is refused as soon as it is counted.
TEST(ReportTemplateFile, ATemplateAtItsCapsIsReadOrRefusedWithinTimeAndMemory)
{
    // The sizes are derived from the limits themselves, so the test follows when a cap is changed.
    const XmlGuard::Limits& caps = XmlGuard::ReportTemplate;
    const QByteArray open = "<report version=\"1\"><styles><style name=\"n\"/></styles><reportheader>",
                     close = "</reportheader></report>";
    const QByteArray line = "<line><text left=\"0\" width=\"10\" style=\"n\">''</text></line>";
    // Four elements around the lines, two in each.
    auto header = [&](qint64 lines, qint64 bytes) {
        // Spreads the bytes left after the frame evenly over the lines as filler. The sample line
        // already holds the two quotes, so only the filler is counted: 100 bytes per line and a
        // bare line of 60 would leave 40. Division rounds down, which keeps the total within the
        // cap. A byte count of 0 asks for bare lines, and the qMax below keeps a negative width
        // from reaching QByteArray.
        const qint64 width = bytes > 0 ? (bytes - open.size() - close.size()) / lines - line.size() : 0;
        const QByteArray text = "'" + QByteArray(qMax<qint64>(width, 0), 'x') + "'";
        QByteArray out = open;
        for (qint64 i = 0; i < lines; ++i)
            out += "<line><text left=\"0\" width=\"10\" style=\"n\">" + text + "</text></line>";
        return out + close;
    };
    // For a cap of 1004 elements this would give 500 lines, as 4 + 2 × 500 = 1004; one more line
    // then exceeds the cap.
    const qint64 lines = (caps.elements - 4) / 2;
    const struct
    {
        const char* what;
        QByteArray xml;
        QString refusal; // empty: read, every line
    } cases[] = {
        {"at the caps", header(lines, caps.bytes), {}},
        {"an element more", header(lines + 1, 0), XmlGuard::TooMany(caps.elements, QStringLiteral("elementi"))},
        {"a crowd of attributes in one element", hostile::Flat(open, close, 1, 100000), XmlGuard::TooCrowded(caps.attributesPerElement)},
    };
    for (const auto& c : cases) {
        // No input may exceed the byte cap, or it could be refused for its size and the element
        // and attribute counts would go untested.
        ASSERT_LE(c.xml.size(), caps.bytes) << c.what;
        // The result is a text so that one comparison covers both outcomes: empty after a good
        // read, otherwise the reason. The exception is caught inside, which lets the measurement
        // finish for refused templates too.
        const hostile::Cost cost = hostile::Measure([&]() -> QString {
            try {
                // The XML is passed in directly; the name serves the message and no such file is
                // written here.
                const report::TemplateDef def = report::ReadTemplate(c.xml, QStringLiteral("piatto.rep"));
                // A read that succeeds but yields an empty body would look like success, so it
                // gets a text of its own.
                return def.body.isEmpty() ? QStringLiteral("letto male") : QString();
            } catch (const TorvikError& e) {
                return e.Description();
            }
        });
        EXPECT_TRUE(hostile::WithinLimits(cost)) << c.what;
        // For a refusal the start and the end of the message are compared and the column between
        // them is left open. The line is 1 because the frame and the lines contain no line break.
        if (c.refusal.isEmpty())
            EXPECT_TRUE(cost.result.isEmpty()) << c.what << ": " << cost.result.toStdString();
        else
            EXPECT_TRUE(cost.result.startsWith(QStringLiteral("Modello di stampa non valido: piatto.rep, riga 1, colonna "))
                        && cost.result.endsWith(c.refusal))
                << c.what << ": " << cost.result.toStdString();
    }
}

} // namespace
