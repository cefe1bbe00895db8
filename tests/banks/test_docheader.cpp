/*
 * Checks the letterhead that cDocs puts on a zcPrinter document. SetDocHeader registers the named
 * text templates, and after SetDocHeaderEx the document also holds the company's texts, the
 * optional logo and the page-number footer. The tests read these back from the document, and one
 * prints a page to a recording surface to see the footer filled in. The fixture resets global
 * printer and layout state first, so results don't depend on the machine or on an earlier test.
 */
#include "BanksFixture.h"
#include "PrintTestSupport.h"
#include "cDocs.h"
#include "layout/zPageWalker.h"
#include "layout/zPrinterDevice.h"
#include "model/modDeclare.h"
#include "model/zcDocument.h"
#include "model/zcFormatBlock.h"
#include "model/zcImage.h"
#include "model/zcTextBlock.h"
#include "windows/zcPrinter.h"
#include "zcUi.h"

#include <QBuffer>
#include <QImage>

namespace {

// A print job in millimetres, as the document printouts set it, measured
// with round numbers.
class DocHeader : public BanksTest
{
protected:
    void SetUp() override
    {
        BanksTest::SetUp();
        // A failed ASSERT in the base SetUp only leaves that function, so without this check the
        // lines below would go on to use an app that may not exist.
        if (HasFatalFailure())
            return;
        zPrinterDevice::SetInstalledPrinters(QList<zPrinterEntry>{});
        zPrinterDevice::SetSurfaceFactory(nullptr);
        zPrinterDevice::Current().ResetToDefault();
        modDeclare::Layout() = modDeclare::zLayoutValues{};
        zPrinterDevice::SetMetrics(std::make_shared<FixedMetrics>());
        printer = std::make_unique<zcPrinter>();
        printer->Document()->SetScaleMode(eMillimetre);
        docs = std::make_unique<cDocs>(*app);
    }
    void TearDown() override
    {
        // The printer is destroyed while the metrics installed for it are still in place.
        printer.reset();
        zPrinterDevice::SetMetrics(nullptr);
        BanksTest::TearDown();
    }
    zcDocument& Doc() { return *printer->Document(); }
    // Walks the items by their 1-based index. Items of other kinds are skipped, but an empty text
    // block still adds an empty string, so positions in the list stay meaningful.
    QStringList Texts()
    {
        QStringList t;
        for (int i = 1; i <= Doc().DocumentItems().Count(); ++i)
            if (auto b = Doc().DocumentItems().ItemAs<zcTextBlock>(i))
                t << b->Text();
        return t;
    }
    // Stores the company row. The JPEG bytes are written in either case; the argument only sets
    // BLOGO to 1 or 0.
    void SeedCompany(bool logo)
    {
        QImage img(30, 20, QImage::Format_RGB32);
        img.fill(Qt::blue);
        QByteArray jpeg;
        QBuffer buf(&jpeg);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "JPG");
        DB().Exec(QStringLiteral("INSERT INTO BSOC1 (NAME1, ADDR1, CIVNR, ZIPCD, CITYN, REGID, TELP1, TELFX, EMAIL, IVACD, "
                                 "BLOGO, ILOGO, TLOGO) VALUES ('Brantel', 'Via Po', '3', '20100', 'Milano', 'MI', '02 1', "
                                 "'02 2', 'a@b.it', 'IT123', ?, ?, 'Capitale sociale')"),
                  {logo ? 1 : 0, jpeg});
    }

    std::unique_ptr<zcPrinter> printer;
    std::unique_ptr<cDocs> docs;
};

} // namespace

TEST_P(DocHeader, TheEightTemplatesInTheirOrder)
{
    docs->SetDocHeader(*printer);
    struct Expected
    {
        const char* key;
        float size;
        bool bold;
        bool italic;
    };
    const Expected expected[] = {{"lCompany", 14, true, true}, {"lAddress", 10, false, false}, {"lCity", 10, false, false},
                                 {"lTel", 10, false, false},   {"lFax", 10, false, false},     {"lEmail", 10, false, false},
                                 {"lcPIVA", 10, false, false}, {"lHeaderText", 7, true, false}};
    ASSERT_EQ(Doc().Templates().Count(), 8);
    for (int i = 0; i < 8; ++i) {
        const QString key = QLatin1String(expected[i].key);
        // KeyAt counts from 1 and the array from 0, so expected[0], lCompany, is compared with
        // KeyAt(1).
        EXPECT_EQ(Doc().Templates().KeyAt(i + 1), key);
        const auto t = Doc().Templates().ItemAs<zcFormatBlock>(key);
        ASSERT_TRUE(t) << expected[i].key;
        EXPECT_EQ(t->FontName(), QStringLiteral("Arial"));
        EXPECT_FLOAT_EQ(t->FontSize(), expected[i].size);
        EXPECT_EQ(t->FontBold(), expected[i].bold);
        EXPECT_EQ(t->FontItalic(), expected[i].italic);
        EXPECT_FLOAT_EQ(t->BorderMargin(), 1);
        EXPECT_EQ(t->BorderShading(), 0xFFFFFF);
        // Index 7 is lHeaderText, the one wide block near the left edge; the seven company lines
        // share indent 100 and width 80.
        EXPECT_FLOAT_EQ(t->IndentLeft(), i == 7 ? 5 : 100);
        EXPECT_FLOAT_EQ(t->Width(), i == 7 ? 150 : 80);
    }
}

TEST_P(DocHeader, TheLetterheadWithAndWithoutTheLogo)
{
    SeedCompany(true);
    docs->SetDocHeader(*printer);
    docs->SetDocHeaderEx(*printer, true);
    EXPECT_EQ(Texts(), (QStringList{QStringLiteral("Brantel"), QStringLiteral("Via Po, 3"), QStringLiteral("Milano  (MI)"),
                                    QStringLiteral("Tel: 02 1"), QStringLiteral("Fax: 02 2"), QStringLiteral("e-mail: a@b.it"),
                                    QStringLiteral("P.IVA: IT123"), QStringLiteral("Capitale sociale")}));
    const auto logo = Doc().AbsoluteItems().ItemAs<zcImage>(QStringLiteral("iLogo"));
    ASSERT_TRUE(logo);
    EXPECT_FLOAT_EQ(logo->Left(), 0);
    EXPECT_FLOAT_EQ(logo->Top(), -3);
    EXPECT_FLOAT_EQ(logo->Width(), 92);
    EXPECT_FLOAT_EQ(logo->Height(), 48);
    EXPECT_TRUE(Doc().SetFooter(0));
    // The stored footer keeps its placeholders; the numbers replace them only when a page is
    // printed.
    EXPECT_EQ(Doc().Footer(0)->Text(), QStringLiteral("Pagina/Page #PageNumber#/#PageTotal#"));

    // Without the flag: no picture, the same texts.
    const QStringList texts = Texts();
    // A new printer gives an empty document, as the old one already holds a letterhead. BLOGO is
    // still 1 in the database, so the missing picture is due to the false argument alone.
    printer = std::make_unique<zcPrinter>();
    printer->Document()->SetScaleMode(eMillimetre);
    docs->SetDocHeader(*printer);
    docs->SetDocHeaderEx(*printer, false);
    EXPECT_EQ(Doc().AbsoluteItems().Count(), 0);
    EXPECT_EQ(Texts(), texts);
}

TEST_P(DocHeader, NoCompanyGivesTheBareCaptionsAndTheFooterCountsPages)
{
    docs->SetDocHeader(*printer);
    docs->SetDocHeaderEx(*printer, false);
    // All eight blocks exist even without a company row. The address and city lines are fully
    // empty, without the comma or brackets that join their parts.
    EXPECT_EQ(Texts(), (QStringList{QString(), QString(), QString(), QStringLiteral("Tel: "), QStringLiteral("Fax: "),
                                    QStringLiteral("e-mail: "), QStringLiteral("P.IVA: "), QString()}));
    FillPages(Doc(), 5);
    ASSERT_EQ(Doc().Pages(), 5);
    RecordingSurface s;
    // Only page 2 is printed, yet the footer must say 2/5: the total is the document's, not that
    // of the printed range.
    zPageWalker(Doc()).PrintPages(s, 2, 2);
    EXPECT_TRUE(s.PageText(2).endsWith(QStringLiteral("Pagina/Page 2/5"))) << s.PageText(2).toStdString();
}

TORVIK_ON_BOTH_BACKENDS(DocHeader);
