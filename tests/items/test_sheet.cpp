/*
 * Prints item sheets into the preview and checks the blocks on the page, then the page set-up and
 * the templates behind them. Print catches the preview that PrintMaterial opens, reads its text
 * blocks as "text@template" and closes it, so one list comparison covers wording, order and
 * template together. The rows are written through the fixture's database before printing, and the
 * expected lists repeat the same values. The templates are checked apart from this, on a printer
 * of the test's own that needs neither an item nor a preview.
 */
#include "ItemsFixture.h"
#include "clsDB.h"
#include "services/modServices.h"
#include "model/zcDocument.h"
#include "model/zcFormatBlock.h"
#include "model/zcTextBlock.h"
#include "windows/frmPreview.h"
#include "windows/zcPrinter.h"

#include <QPushButton>

using namespace items_test;

namespace {

class ItemSheet : public ItemsTest
{
protected:
    // A failed ASSERT in the base SetUp returns from that function alone, so the failure is looked
    // up here before anything is built on a half-made fixture.
    void SetUp() override
    {
        ItemsTest::SetUp();
        if (HasFatalFailure())
            return;
        // The preview goes through the program's modal seam.
        modServices::AttachPrintLibrary();
    }
    // The blocks of the previewed sheet as "text@template"; empty when no preview opened.
    QStringList Print(const QString& code)
    {
        QStringList printed;
        // Runs when a preview opens; otherwise printed stays empty, which is what the unknown code
        // test expects.
        modModal::ScopedHandler<frmPreview> preview([&](frmPreview& p) {
            zcDocument& doc = *p.Document()->Document();
            // The items count from 1, so the loop includes Count() itself.
            for (int i = 1; i <= doc.DocumentItems().Count(); ++i)
                if (const auto t = doc.DocumentItems().ItemAs<zcTextBlock>(i))
                    printed << t->Text() + u'@' + t->Template();
            p.cmdClose->click();
        });
        mat->PrintMaterial(code);
        return printed;
    }
    // Labels and values in turn, headings with an empty block at their right. The long
    // description, "B" and "D-100" have to match what AddSheetItem writes. A template name does
    // not identify a line: LTEXT carries the long description, the version, the drawing and the
    // price lists alike, so the order of the entries is part of the check.
    static QStringList Lines1To14(const QString& code, const QString& unit, const QString& buyList,
                                  const QString& sellList)
    {
        return {QStringLiteral("Codice Materiale:@Sez0-Campo1"), code + QStringLiteral("@MATID"),
                QStringLiteral("Descrizione breve:@Sez0-Campo3"), QStringLiteral("Albero@MTEXT"),
                QStringLiteral("Descrizione Lunga:@Sez0-Campo5"), QStringLiteral("Albero di trasmissione@LTEXT"),
                QStringLiteral("Tipo Materiale:@Sez0-Campo7"), QStringLiteral("Prodotto finito@TMATID"),
                QStringLiteral("Categoria:@Sez0-Campo9"), QStringLiteral("Generica@CATGID"),
                QStringLiteral("Stato:@Sez0-Campo11"), QStringLiteral("NM@STATE"),
                QStringLiteral("Unità di Misura di base:@Unità di Misura di base"), unit + QStringLiteral("@UDMMA"),
                QStringLiteral("Tipo approvig.:@Sez0-Campo5"), QStringLiteral("Produzione@LTEXT"),
                QStringLiteral("Dati Tecnici@Sez0-Campo15"), QStringLiteral("@Sez0-Campo16"),
                QStringLiteral("Versione:@Sez0-Campo5"), QStringLiteral("B@LTEXT"),
                QStringLiteral("Disegno:@Sez0-Campo5"), QStringLiteral("D-100@LTEXT"),
                QStringLiteral("Dati Acquisto@Sez0-Campo15"), QStringLiteral("@Sez0-Campo16"),
                QStringLiteral("Fornitore:@Sez0-Campo5"), QStringLiteral("@LTEXT"),
                QStringLiteral("Listino:@Sez0-Campo5"), buyList + QStringLiteral("@LTEXT"),
                QStringLiteral("Dati Vendite@Sez0-Campo15"), QStringLiteral("@Sez0-Campo16"),
                QStringLiteral("Listino:@Sez0-Campo5"), sellList + QStringLiteral("@LTEXT")};
    }
    void AddSheetItem(const QString& id)
    {
        // The item has to be there first: the UPDATE would match no row and change nothing without
        // it.
        AddItem(id, QStringLiteral("Albero"));
        DB().Exec(QStringLiteral("UPDATE MMAT1 SET LTEXT = 'Albero di trasmissione', [RELEASE] = 'B', DESID = "
                                 "'D-100' WHERE MATID = ?"),
                  {id});
    }
};

TEST_P(ItemSheet, BlocksAndTemplates)
{
    // The properties are inserted without ids and MMAT2 below refers to them as 1, 2 and 3, so the
    // order of these statements fixes the meaning: Colore is 1, Peso 2 and Finitura 3.
    Run({"INSERT INTO MLIST (LISID, LTYPE, STEXT) VALUES ('A1', 'A', 'Acquisti 2024')",
         "INSERT INTO MLIST (LISID, LTYPE, STEXT) VALUES ('V1', 'S', 'Vendita base')",
         "INSERT INTO MPROP (STEXT) VALUES ('Colore')", "INSERT INTO MPROP (STEXT) VALUES ('Peso')",
         "INSERT INTO MPROP (STEXT) VALUES ('Finitura')"});
    AddSheetItem(QStringLiteral("M1"));
    // The item holds the ids of the lists; the sheet is expected to print their STEXT, "Acquisti
    // 2024" for A1 and "Vendita base" for V1.
    DB().Exec(QStringLiteral("UPDATE MMAT1 SET LISTMM = 'A1', LISTSD = 'V1' WHERE MATID = 'M1'"));
    // Entered out of the properties' order: printed in the order entered.
    Run({"INSERT INTO MMAT2 (MATID, PROPID, PTEXT) VALUES ('M1', 2, '12 kg')",
         "INSERT INTO MMAT2 (MATID, PROPID, PTEXT) VALUES ('M1', 1, 'Rosso')",
         "INSERT INTO MMAT2 (MATID, PROPID, PTEXT) VALUES ('M1', 3, NULL)"});
    QStringList expected = Lines1To14(QStringLiteral("M1"), QStringLiteral("Pezzi"), QStringLiteral("Acquisti 2024"),
                                      QStringLiteral("Vendita base"));
    // The first row entered has PROPID 2, so "Peso" and "12 kg" lead. Finitura has a NULL text and
    // still gets its line, with an empty value.
    expected << QStringLiteral("Nome Proprietà@Sez0-Campo15") << QStringLiteral("Valore Proprietà@Sez0-Campo16")
             << QStringLiteral("Peso@STEXT") << QStringLiteral("12 kg@PTEXT") << QStringLiteral("Colore@STEXT")
             << QStringLiteral("Rosso@PTEXT") << QStringLiteral("Finitura@STEXT") << QStringLiteral("@PTEXT");
    EXPECT_EQ(Print(QStringLiteral("M1")), expected);

    // Without properties, lists or unit: lines 1 to 14, the values empty.
    AddSheetItem(QStringLiteral("M2"));
    // AddItem leaves the item with a unit, as M1's "Pezzi" shows, so it has to be taken away here.
    DB().Exec(QStringLiteral("UPDATE MMAT1 SET UMBAS = NULL WHERE MATID = 'M2'"));
    // The expected list ends with the sales list: without properties even the "Nome Proprietà"
    // heading is left out.
    EXPECT_EQ(Print(QStringLiteral("M2")), Lines1To14(QStringLiteral("M2"), QString(), QString(), QString()));
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
}

TEST_P(ItemSheet, ThePageAndTheEighteenTemplates)
{
    zcPrinter printer;
    mat->Init_repMaterial(printer);
    zcDocument& doc = *printer.Document();
    EXPECT_EQ(printer.Orientation(), 1);
    EXPECT_EQ(doc.PageSize(), 9);
    EXPECT_EQ(doc.ScaleMode(), 6);
    EXPECT_FLOAT_EQ(doc.MarginLeft(), 10);
    EXPECT_FLOAT_EQ(doc.MarginTop(), 10);
    // The table below looks at seven templates; the count catches one added or lost among the
    // others.
    ASSERT_EQ(doc.Templates().Count(), 18);
    // The measures belong together: the label in Sez0-Campo1 starts at 20 and is 40 wide, so it
    // ends at 60, where MATID begins. MTEXT (60 + 120) and CATGID (115 + 65) both end at 180.
    // Changing one indent or width means looking at its neighbours.
    const struct
    {
        const char* key;
        float size;
        bool bold;
        float indent, width;
        bool border;
        qint32 style;
        qint16 line;
        float top;
    } cases[] = {
        {"Sez0-Campo1", 14, false, 20, 40, true, 7, 2, 0},  {"MATID", 14, false, 60, 80, true, 11, 2, 0},
        {"MTEXT", 10, false, 60, 120, false, 0, 0, 3},      {"CATGID", 10, false, 115, 65, false, 0, 0, 0},
        {"Sez0-Campo15", 10, true, 20, 40, true, 2, 1, 5}, {"Sez0-Campo16", 10, true, 60, 100, true, 2, 1, 5},
        {"PTEXT", 10, false, 60, 110, false, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const auto t = doc.Templates().ItemAs<zcFormatBlock>(QString::fromUtf8(c.key));
        // A key that is not found must stop the test here, since t is dereferenced on the next
        // lines.
        ASSERT_TRUE(t);
        EXPECT_EQ(t->FontName(), QStringLiteral("Arial"));
        EXPECT_FLOAT_EQ(t->FontSize(), c.size);
        EXPECT_EQ(t->FontBold(), c.bold);
        EXPECT_FLOAT_EQ(t->IndentLeft(), c.indent);
        EXPECT_FLOAT_EQ(t->Width(), c.width);
        EXPECT_EQ(t->ShowBorder(), c.border);
        // Style and line are compared for bordered templates; the zeros in the other rows of the
        // table are fillers.
        if (c.border) {
            EXPECT_EQ(t->BorderStyle(), c.style);
            EXPECT_EQ(t->BorderLine(), c.line);
        }
        EXPECT_FLOAT_EQ(t->Top(), c.top);
        EXPECT_FLOAT_EQ(t->BorderMargin(), 1);
        EXPECT_EQ(t->BorderShading(), 0xFFFFFF);
    }
    EXPECT_EQ(doc.Templates().ItemAs<zcFormatBlock>(QStringLiteral("Sez0-Campo1"))->Alignment(), eCentre);
}

TEST_P(ItemSheet, AnUnknownCodeShowsTheErrorAndNoPreview)
{
    EXPECT_TRUE(Print(QStringLiteral("NESSUNO")).isEmpty());
    // An empty result could also come from a preview without text blocks; the count rules that
    // out.
    EXPECT_EQ(modModal::ShownCount("frmPreview"), 0);
    ASSERT_EQ(boxes.Messages().size(), 1);
    // The start and the end of the message are fixed, and the text between them is left free.
    EXPECT_TRUE(boxes.Messages()[0].prompt.startsWith(QLatin1String("Errore ")));
    EXPECT_TRUE(boxes.Messages()[0].prompt.endsWith(
        QLatin1String("nella procedura Modulo di classe cMaterials->PrintMaterial")))
        << boxes.Messages()[0].prompt.toStdString();
    EXPECT_EQ(boxes.Messages()[0].title, QStringLiteral("TORVIK"));
}

TORVIK_ON_BOTH_BACKENDS(ItemSheet);

} // namespace
