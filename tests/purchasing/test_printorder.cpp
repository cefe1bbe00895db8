/*
 * Prints purchase documents through PrintOrderEx and checks the options dialog, the text of the
 * resulting PDF and the DODA5 row together. An order opens the dialog with the stored flags, or
 * with the template's defaults where none are stored, and the confirmed ticks are written back as
 * the start of the next print. A delivery note skips both dialog and flags. The template file is
 * named by a BSOC2 parameter for the document type, and a failure ends in one box with no flags
 * stored.
 */
#include "PrintFixture.h"

#include "Fixed.h"
#include "cPurchase.h"
#include "clsDB.h"
#include "modModal.h"
#include "windows/frmReportParams.h"

#include <QCheckBox>
#include <QFile>
#include <QPushButton>

using namespace print_test;

namespace {

class PurchasePrint : public PrintTest
{
protected:
    void SetUp() override
    {
        PrintTest::SetUp();
        if (HasFatalFailure())
            return;
        AddPartner(1, QStringLiteral("Fornitore Acciai Spa"), QStringLiteral("Brescia"));
        // TOTVL is the gross sum of the three positions below: net 1000 + 200 + 182 = 1382 and VAT
        // 220 + 20 + 0 = 240 make 1622.
        DB().Exec(QStringLiteral("INSERT INTO DODA1 (DOCID, DOCTP, DOCST, DOCYE, DOCNR, SERIE, BPSID, HTEXT, ORDDT, "
                                 "CONDT, ORDNR, TOTVL) VALUES (1, 'ODA', 'OP', 2024, 5, 'ODA', 1, "
                                 "'Consegna al magazzino 2', ?, ?, 'RIF-77', ?)"),
                  {QDate(2024, 3, 5), QDate(2024, 4, 1), QVariant::fromValue(*Currency::Parse(u"1622.00"))});
        DB().Exec(QStringLiteral("INSERT INTO DODA3 (DOCID, PAYID) VALUES (1, 1)"));
        AddPosition(QStringLiteral("DODA2"), 1, 1, QStringLiteral("LAM-01"), QStringLiteral("Lamiera"), QStringLiteral("10"),
                    QStringLiteral("100"), QStringLiteral("22"), QStringLiteral("1000"), QStringLiteral("220"),
                    QStringLiteral("Taglio a misura"));
        AddPosition(QStringLiteral("DODA2"), 1, 2, QStringLiteral("TUB-02"), QStringLiteral("Tubo"), QStringLiteral("4"),
                    QStringLiteral("50"), QStringLiteral("10"), QStringLiteral("200"), QStringLiteral("20"));
        AddPosition(QStringLiteral("DODA2"), 1, 3, QStringLiteral("SRV-03"), QStringLiteral("Collaudo"), QStringLiteral("1"),
                    QStringLiteral("182"), QStringLiteral("N4"), QStringLiteral("182"), QStringLiteral("0"));
        // Document 2 is a delivery note: zero prices, no VAT code, and no DODA3 row.
        DB().Exec(QStringLiteral("INSERT INTO DODA1 (DOCID, DOCTP, DOCST, DOCYE, DOCNR, SERIE, BPSID, ORDDT, CONDT, "
                                 "ORDNR) VALUES (2, 'DTA', 'OP', 2024, 9, 'DTA', 1, ?, ?, 'BOLLA-55')"),
                  {QDate(2024, 3, 8), QDate(2024, 3, 7)});
        AddPosition(QStringLiteral("DODA2"), 2, 1, QStringLiteral("LAM-01"), QStringLiteral("Lamiera"), QStringLiteral("10"),
                    QStringLiteral("0"), QVariant(), QStringLiteral("0"), QStringLiteral("0"));
    }
    // Prints with the dialog handled: flag 2 set as asked; the ticks the dialog opened with are returned.
    QList<Printed> PrintWithFlag2(const QString& id, bool flag2, QStringList* shown = nullptr)
    {
        modModal::ScopedHandler<frmReportParams> dialog([&](frmReportParams& d) {
            // The ticks are gathered in the order of Controls as text=1 or text=0, before flag 2
            // is touched. Index 1 is the option that chkFLAG2 switches.
            if (shown)
                for (QWidget* w : d.Controls)
                    if (auto* c = qobject_cast<QCheckBox*>(w))
                        *shown << c->text() + u'=' + (c->isChecked() ? u'1' : u'0');
            d.findChild<QCheckBox*>(QStringLiteral("chkFLAG2"))->setChecked(flag2);
            d.cmdOk->click();
        });
        return Print([&] { app->Purch()->PrintOrderEx(id); });
    }
    // n is padded to two digits: 2 reads FLAG02.
    QVariant Flag(int doc, int n)
    {
        return DB().GetFieldVal(QStringLiteral("DODA5"), QStringLiteral("FLAG%1").arg(n, 2, 10, QLatin1Char('0')),
                                QStringLiteral("DOCID = ?"), QString(), {doc});
    }
};

TEST_P(PurchasePrint, FlagsTickedInTheDialogAreTheNextPrintsStart)
{
    QStringList first;
    QList<Printed> p = PrintWithFlag2(QStringLiteral("1"), true, &first);
    ASSERT_EQ(p.size(), 1) << boxes.Prompts().join(u'\n').toStdString();
    // The six shown options, at the template's defaults on a first print.
    EXPECT_EQ(first, (QStringList{"Note di testata=1", "Testi di posizione=1", "Data di consegna per riga=1",
                                  "Condizioni di pagamento=1", "Riferimento fornitore=1", "Spazio per la firma=0"}));
    // The job title ends with a blank that the PDF's own title does not have.
    EXPECT_EQ(p[0].title, QStringLiteral("Stampa Conferma d'Ordine "));
    EXPECT_EQ(PdfTitle(p[0].pdf), QStringLiteral("Stampa Conferma d'Ordine"));
    const QString text = p[0].Text();
    for (const char* s : {"Ordine d'Acquisto", "Fornitore Acciai Spa", "Taglio a misura", "RIF-77",
                          "Consegna al magazzino 2", "Ricevuta bancaria 60 gg", "1.000,00", "Totale Ord.Acquisto in euro",
                          "1.622,00", "Pagina/Page 1/1"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s;
    // Every VAT line, the exempt one with its text after the amount.
    const QStringList lines = Lines(p[0].pages[0]);
    // A VAT line reads net amount, rate, VAT: 1000 at 22 gives 220. Code N4 prints as rate 0 and
    // is followed by its exemption text.
    EXPECT_TRUE(lines.contains(QStringLiteral("1.000,00 22 220,00"))) << text.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("200,00 10 20,00")));
    EXPECT_TRUE(lines.contains(QStringLiteral("182,00 0 0,00 Esente art. 10")));
    ASSERT_EQ(Count(QStringLiteral("DODA5")), 1);
    EXPECT_EQ(Flag(1, 2).toInt(), 1);
    EXPECT_EQ(Flag(1, 6).toInt(), 0);
    EXPECT_EQ(Flag(1, 7).toInt(), 0); // not shown: stored as it came back

    QStringList second;
    p = PrintWithFlag2(QStringLiteral("1"), false, &second);
    ASSERT_EQ(p.size(), 1);
    // The dialog still opens with the tick of the first print; unticking it takes the position
    // text off this printout and shows in the third dialog.
    EXPECT_EQ(second[1], QStringLiteral("Testi di posizione=1"));
    EXPECT_FALSE(p[0].Text().contains(QStringLiteral("Taglio a misura")));
    EXPECT_EQ(Flag(1, 2).toInt(), 0);

    QStringList third;
    p = PrintWithFlag2(QStringLiteral("1"), false, &third);
    EXPECT_EQ(third[1], QStringLiteral("Testi di posizione=0"));
    // Three prints of one document leave one row: the later ones update it.
    EXPECT_EQ(Count(QStringLiteral("DODA5")), 1);
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
}

TEST_P(PurchasePrint, ANullFlagLeavesTheTemplatesDefault)
{
    // The 0 in FLAG01 overrides the default of 1, while the NULL in FLAG02 counts as not stored
    // and lets the default through.
    DB().Exec(QStringLiteral("INSERT INTO DODA5 (DOCID, FLAG01, FLAG02) VALUES (1, 0, NULL)"));
    QStringList shown;
    PrintWithFlag2(QStringLiteral("1"), true, &shown);
    EXPECT_EQ(shown[0], QStringLiteral("Note di testata=0"));
    EXPECT_EQ(shown[1], QStringLiteral("Testi di posizione=1"));
}

TEST_P(PurchasePrint, TheTemplateByTypeAndNoPriceRestriction)
{
    // The administrator holds no restriction: prices.
    QList<Printed> p = PrintWithFlag2(QStringLiteral("1"), true);
    ASSERT_EQ(p.size(), 1);
    EXPECT_TRUE(p[0].Text().contains(QStringLiteral("Prz./Prc.")));
    // The parameter's name is the document type followed by _LP: ODA_LP for an order, DTA_LP for a
    // delivery note.
    EXPECT_EQ(Param(QStringLiteral("ODA_LP")), QVariant(QStringLiteral("odadoc.rep")));

    // Holding NPRIC0 takes something away: prices, VAT and totals go, item names and position
    // texts stay.
    session.rights = {QStringLiteral("NPRIC0")};
    p = PrintWithFlag2(QStringLiteral("1"), true);
    ASSERT_EQ(p.size(), 1);
    const QString text = p[0].Text();
    EXPECT_TRUE(text.contains(QStringLiteral("Lamiera")));
    EXPECT_TRUE(text.contains(QStringLiteral("Taglio a misura")));
    for (const char* s : {"Prz./Prc.", "1.000,00", "Totale Ord.Acquisto", "220,00", "%IVA"})
        EXPECT_FALSE(text.contains(QString::fromUtf8(s))) << s;

    // A DTA: its own form for every user, no dialog, no flags row.
    DB().Exec(QStringLiteral("DELETE FROM DODA5"));
    int dialogs = 0;
    // The handler counts dialogs instead of expecting one; cancelling keeps a dialog that did open
    // from blocking the test.
    modModal::ScopedHandler<frmReportParams> none([&](frmReportParams& d) {
        ++dialogs;
        d.cmdCancel->click();
    });
    p = Print([&] { app->Purch()->PrintOrderEx(QStringLiteral("2")); });
    ASSERT_EQ(p.size(), 1);
    EXPECT_EQ(dialogs, 0);
    EXPECT_TRUE(p[0].Text().contains(QStringLiteral("DDT in ingresso")));
    EXPECT_TRUE(p[0].Text().contains(QStringLiteral("BOLLA-55")));
    EXPECT_EQ(PdfTitle(p[0].pdf), QStringLiteral("Stampa Conferma d'Ordine"));
    EXPECT_EQ(Count(QStringLiteral("DODA5")), 0);
    EXPECT_EQ(Param(QStringLiteral("DTA_LP")), QVariant(QStringLiteral("dtadoc.rep")));

    // Another file named in the parameter row is the one printed.
    QFile::copy(folder->Res(QStringLiteral("dtadoc.rep")), folder->Res(QStringLiteral("dta_mio.rep")));
    DB().Exec(QStringLiteral("UPDATE BSOC2 SET VALS = 'dta_mio.rep' WHERE PARAM = 'DTA_LP'"));
    // With the default file gone, the print can succeed only by way of dta_mio.rep, the name now
    // held in BSOC2.
    QFile::remove(folder->Res(QStringLiteral("dtadoc.rep")));
    p = Print([&] { app->Purch()->PrintOrderEx(QStringLiteral("2")); });
    EXPECT_EQ(p.size(), 1);
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
}

// The first failure stops the printout with the box; nothing is written.
TEST_P(PurchasePrint, AFailureShowsTheBoxAndWritesNoFlags)
{
    const QString place = QStringLiteral(" nella procedura Modulo di classe cPurchase->PrintOrderEx");
    // The missing template stays set for all three cases. That 999 and abc report errors of their
    // own shows that the id is checked before the order's template is looked for.
    DB().Exec(QStringLiteral("UPDATE BSOC2 SET VALS = 'assente.rep' WHERE PARAM = 'ODA_LP'"));
    const struct
    {
        const char* id;
        const char* expected;
    } cases[] = {
        {"1", "Errore 31001 (Modello di stampa non trovato: assente.rep)"},
        {"999", "Documento d'acquisto non trovato: documento 999"},
        {"abc", "Errore 13 (Tipo non corrispondente)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        boxes.Clear();
        const QList<Printed> p = Print([&] { app->Purch()->PrintOrderEx(QString::fromUtf8(c.id)); });
        EXPECT_TRUE(p.isEmpty());
        ASSERT_EQ(boxes.Messages().size(), 1);
        // The cause is looked for inside the box text and the place at its end, so the wording
        // around the cause is left open.
        EXPECT_TRUE(boxes.Messages()[0].prompt.contains(QString::fromUtf8(c.expected))) << boxes.Messages()[0].prompt.toStdString();
        EXPECT_TRUE(boxes.Messages()[0].prompt.endsWith(place));
    }
    // None of the three cases got as far as a printout, so not even a row of default flags may
    // exist.
    EXPECT_EQ(Count(QStringLiteral("DODA5")), 0);
}

TORVIK_ON_BOTH_BACKENDS(PurchasePrint);

} // namespace
