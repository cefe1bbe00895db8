// The explosion windows of a bill and its printouts, driven as a user drives them.
#include "BillViewsFixture.h"

#include "cDisBas.h"
#include "controls/cExplorerBar.h"
#include "modEnvironment.h"
#include "windows/frmDBas1.h"
#include "windows/frmMaterial.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>

using namespace production_test;

namespace {

// Checks how a bill of materials is exploded, filtered, opened from a row and printed, against a
// small nested bill that SetUp stores before each test. The tests open windows or start printouts
// through bills and mat, then compare the rows, titles and texts they find with figures worked out
// by hand. Message boxes are collected in boxes, so a test can prove both that an error was
// reported and that nothing was. A handler for a modal window has to be in place before the call
// that opens it, and it closes the window itself. BillPrint reuses the same stored bill for the
// printouts.
class BillViews : public BillViewsTest
{
protected:
    // Gives a tree in which S is reached twice, directly under P and again through X, so one bill
    // covers repeated use, three levels and a base quantity other than 1.
    void SetUp() override
    {
        BillViewsTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the inserts below would still run on a fixture that is not ready.
        if (HasFatalFailure())
            return;
        // Q and C get an item but no bill here. Tests rely on that: they add a header themselves
        // when they need one, or use C as the item whose bill is missing.
        for (const char* id : {"P", "X", "S", "L", "Q", "AB1", "AB2", "C"})
            AddItem(QString::fromLatin1(id), QStringLiteral("Articolo ") + QString::fromLatin1(id));
        // P (base quantity 2): S and X; X: S again; S: L, the third level under X.
        Header("P", "DB", "2");
        // Quantities are per base quantity of the parent. With P's base of 2, one P takes 2 / 2 =
        // 1 S and 1 / 2 = 0.5 X, and that X brings 0.5 * 3 = 1.5 more S.
        Position("P", "S", "2");
        Position("P", "X", "1");
        Header("X");
        Position("X", "S", "3");
        Header("S");
        Position("S", "L", "1");
    }
    // The rows are all top-level items, with no parent and child links in the widget. The depth is
    // held as data under IndentRole, so it is read from there and not from the tree structure.
    static QList<int> Indents(const frmDBas2& w)
    {
        QList<int> out;
        for (int i = 0; i < w.lvList->topLevelItemCount(); ++i)
            out << w.lvList->topLevelItem(i)->data(0, frmDBas2::IndentRole).toInt();
        return out;
    }
    // Hands the command key straight to the window's handler instead of clicking an item on its
    // bar.
    static void Click(frmDBas2& w, const char* key) { w.ItemClick(QLatin1String(key)); }
};

TORVIK_ON_BOTH_BACKENDS(BillViews);

// Compares the two modes on the same bill: mode 0 lists every use at its level in tree order, the
// other adds up the uses of a component into one row.
TEST_P(BillViews, BothViewsExplodeForOneWithTheirCaptionsAndColumns)
{
    bills->ShowMultiDB("P", "DB", false);
    bills->ShowCompDB("P", "DB", false);
    const QList<frmDBas2*> open = Open<frmDBas2>();
    ASSERT_EQ(open.size(), 2);
    // The order in which the open windows are returned is not relied on, so Mode() decides which
    // is which.
    frmDBas2* multi = open[0]->Mode() == 0 ? open[0] : open[1];
    frmDBas2* compact = open[0]->Mode() == 0 ? open[1] : open[0];
    EXPECT_EQ(multi->windowTitle(), "Visualizzazione Distinta Multi livello");
    EXPECT_EQ(compact->windowTitle(), "Visualizzazione compatta distinta base");
    EXPECT_EQ(Titles(*multi->lvList), (QStringList{"Liv.", "Materiale", "Descrizione", "Q.tà", "UM"}));
    EXPECT_EQ(Titles(*compact->lvList), (QStringList{"N° Imp.", "Materiale", "Descrizione", "Q.tà", "UM"}));
    EXPECT_EQ(multi->cmbMatID->currentText(), "P");
    EXPECT_EQ(multi->lblMatDes->text(), "Articolo P");
    EXPECT_EQ(multi->txtText->text(), "Distinta P");
    // For one P (the base is 2): S 1, X 0,5, X's S 1,5 and L under both.
    EXPECT_EQ(Rows(*multi->lvList, 4),
              (QStringList{"1|S|Articolo S|1", "2|L|Articolo L|1", "1|X|Articolo X|0,5", "2|S|Articolo S|1,5",
                           "3|L|Articolo L|1,5"}));
    // Indented by level - 1 steps, the text stays the level.
    EXPECT_EQ(Indents(*multi), (QList<int>{0, 1, 0, 1, 2}));
    // The sub-assembly used twice is one row with its two uses, nothing indented.
    const QStringList rows = Rows(*compact->lvList, 4);
    // The first column counts uses and the quantity is their sum: S occurs under P with 1 and
    // under X with 1.5, which gives 2 uses and 2.5.
    EXPECT_TRUE(rows.contains("2|S|Articolo S|2,5")) << rows.join(u'\n').toStdString();
    EXPECT_EQ(rows.filter("|S|").size(), 1);
    for (int i : Indents(*compact))
        EXPECT_EQ(i, 0);
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join('\n').toStdString();
}

TEST_P(BillViews, WindowsOfTwoItemsStandSideBySideAndModalReturnsAfterClosing)
{
    Bill("Q", {"C"});
    bills->ShowMultiDB("P", "DB", false);
    bills->ShowMultiDB("Q", "DB", false);
    QStringList items;
    for (frmDBas2* w : Open<frmDBas2>())
        items << w->cmbMatID->currentText() + u'=' + QString::number(w->lvList->topLevelItemCount());
    // Sorted so that the comparison does not depend on the order of the open windows. P has five
    // exploded rows, Q only its one component.
    items.sort();
    EXPECT_EQ(items, (QStringList{"P=5", "Q=1"}));

    bool closed = false;
    int seen = 0;
    // Runs while ShowCompDB is still inside its modal call. The handler has to close the window,
    // as the call returns only after that; closed and seen then show that it ran, and ran once.
    modModal::ScopedHandler<frmDBas2> h([&](frmDBas2& w) {
        ++seen;
        EXPECT_EQ(w.cmbMatID->currentText(), "Q");
        w.close();
        closed = true;
    });
    bills->ShowCompDB("Q", "DB", true);
    EXPECT_EQ(seen, 1);
    EXPECT_TRUE(closed);
    // The modal window is gone with the call; the two modeless ones stay.
    EXPECT_EQ(Open<frmDBas2>().size(), 2);
}

// Covers two different cases of missing text: X has a header whose HTEXT is null, C has no header
// at all. X still lists its two components, S and L, while C lists nothing.
TEST_P(BillViews, AnItemWithoutHeaderOpensWithEmptyTextAndList)
{
    DB().Exec(QStringLiteral("UPDATE MDISB1 SET HTEXT = NULL WHERE MATID = 'X'"));
    for (const char* item : {"X", "C"}) {
        bills->ShowCompDB(QString::fromLatin1(item), "DB", false);
        frmDBas2* w = Single<frmDBas2>();
        ASSERT_TRUE(w);
        EXPECT_EQ(w->txtText->text(), "");
        EXPECT_EQ(w->lvList->topLevelItemCount(), item[0] == 'X' ? 2 : 0);
        // Removed before the next pass, because Single expects exactly one open window of this
        // type.
        delete w;
    }
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join('\n').toStdString();
}

TEST_P(BillViews, TheFilterOnCodeAndDescription)
{
    // Gives L a description unlike the others, so that the description filter can pick it out and
    // the combined case below can fail on one condition only.
    DB().Exec(QStringLiteral("UPDATE MMAT1 SET MTEXT = 'Vite' WHERE MATID = 'L'"));
    bills->ShowMultiDB("P", "DB", false);
    frmDBas2* w = Single<frmDBas2>();
    ASSERT_TRUE(w);
    const struct
    {
        const char* code;
        const char* desc;
        QStringList components;
    } cases[] = {
        {"S", "", {"S", "S"}},
        {"S*", "", {"S", "S"}},
        {"*", "", {"S", "L", "X", "S", "L"}},
        {"Z*", "", {}},
        {"", "Vi*", {"L", "L"}},
        {"L", "Articolo*", {}},
        {"", "", {"S", "L", "X", "S", "L"}},
    };
    // The same window is used for all cases, so each filter must start again from the full
    // explosion and not from the rows left by the one before: "*" brings back all five rows after
    // "S*" had left two. Code and description must both match, which is why "L" with "Articolo*"
    // finds nothing once L is called Vite. An empty field does not restrict.
    for (const auto& c : cases) {
        w->txtMatCode->setText(QString::fromLatin1(c.code));
        w->txtDesc->setText(QString::fromLatin1(c.desc));
        Click(*w, "ADDFILT");
        QStringList got;
        for (int i = 0; i < w->lvList->topLevelItemCount(); ++i)
            got << w->lvList->topLevelItem(i)->text(1);
        EXPECT_EQ(got, c.components) << c.code << " / " << c.desc;
    }
    w->txtMatCode->setText("Z*");
    Click(*w, "ADDFILT");
    EXPECT_EQ(w->lvList->topLevelItemCount(), 0);
    // Removing the filter has to do both things: bring back the five rows and empty the two
    // fields, so that what is shown and what is typed agree.
    Click(*w, "REMFILT");
    EXPECT_EQ(w->lvList->topLevelItemCount(), 5);
    EXPECT_EQ(w->txtMatCode->text(), "");
    EXPECT_EQ(w->txtDesc->text(), "");
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join('\n').toStdString();
}

// Uses CMD2 for the row's bill and CMD1 for its item card. Row 0 is S, which has a bill, so both
// open; row 1 is L, which gives only the card. The expected list of three entries follows from
// that.
TEST_P(BillViews, TheRowOpensItsItemAndItsOwnBill)
{
    bills->ShowMultiDB("P", "DB", false);
    frmDBas2* w = Single<frmDBas2>();
    ASSERT_TRUE(w);
    QStringList opened;
    // Both handlers note what was opened and cancel at once, since each window is modal and would
    // otherwise hold up the click that opened it.
    modModal::ScopedHandler<frmDBas1> bill([&](frmDBas1& f) {
        opened << QStringLiteral("bill ") + f.cmbMatID->currentText();
        f.cmdCancel->click();
    });
    modModal::ScopedHandler<frmMaterial> card([&](frmMaterial& m) {
        opened << QStringLiteral("card");
        m.cmdCancel_Click();
    });
    // L (the second row) has no bill: "Apri Distinta" opens nothing for it.
    for (int row : {0, 1}) {
        w->lvList->setCurrentItem(w->lvList->topLevelItem(row));
        w->lvList->topLevelItem(row)->setSelected(true);
        Click(*w, "CMD2");
        Click(*w, "CMD1");
    }
    EXPECT_EQ(opened, (QStringList{"bill S", "card", "card"}));
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join('\n').toStdString();
}

TEST_P(BillViews, PrintAndExportWithNothingDoNothing)
{
    // A header without positions, so the view opens with an empty list and there is no row for the
    // four commands to work on.
    Header("C");
    bills->ShowMultiDB("C", "DB", false);
    frmDBas2* w = Single<frmDBas2>();
    ASSERT_TRUE(w);
    const QList<Printed> out = Print([&] {
        Click(*w, "DBPRT");
        Click(*w, "2XLS");
        Click(*w, "CMD1");
        Click(*w, "CMD2");
    });
    EXPECT_TRUE(out.isEmpty());
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join('\n').toStdString();
}

TEST_P(BillViews, TheViewPrintsItsFilteredRowsThroughItsTemplate)
{
    bills->ShowMultiDB("P", "DB", false);
    frmDBas2* w = Single<frmDBas2>();
    ASSERT_TRUE(w);
    // Leaves a single row, X with 0.5. The printout must show that row and not L, which proves
    // that it takes the filtered list and not the whole explosion.
    w->txtMatCode->setText("X");
    Click(*w, "ADDFILT");
    const QList<Printed> out = Print([&] { Click(*w, "DBPRT"); });
    ASSERT_EQ(out.size(), 1);
    const QString text = out[0].Text();
    EXPECT_TRUE(text.contains("Distinta P - Articolo P")) << text.toStdString();
    EXPECT_TRUE(text.contains("1 X Articolo X 0,5")) << text.toStdString();
    EXPECT_FALSE(text.contains("Articolo L")) << text.toStdString();
    EXPECT_EQ(out[0].title, "Stampa Simulazione");
    // The window's own rows are untouched by the printout.
    EXPECT_EQ(w->lvList->topLevelItemCount(), 1);
}

TEST_P(BillViews, ACyclicBillOpensNoWindowAndReportsOnce)
{
    // Closes the loop P > S > L > P by writing the position directly into the tables.
    Position("L", "P");
    Header("L");
    // Called directly, the failure reaches the caller as an error. The same failure started from
    // the list below ends in a message box instead, because the list's click handler catches it.
    EXPECT_NE(testdb::ErrorNumber([&] { bills->ShowMultiDB("P", "DB", false); }), 0);
    EXPECT_TRUE(Open<frmDBas2>().isEmpty());
    // From the list the failure is reported once and the list stays open.
    mat->ShowDisBasManage("DB");
    frmDBasList* list = Single<frmDBasList>();
    ASSERT_TRUE(list);
    Select(*list->lvList, "P");
    boxes.Clear();
    for (cExplorerBar::Item* item : {list->ebList->BarByKey("BLK1")->ItemByKey("CMD5"),
                                     list->ebList->BarByKey("BLK1")->ItemByKey("CMD6")}) {
        ASSERT_TRUE(item);
        item->click();
    }
    EXPECT_TRUE(Open<frmDBas2>().isEmpty());
    // One box for each of the two commands, none doubled.
    ASSERT_EQ(boxes.Messages().size(), 2);
    EXPECT_TRUE(boxes.Prompts()[0].endsWith("nella procedura Form frmDBasList->ebList_ItemClick"))
        << boxes.Prompts()[0].toStdString();
    EXPECT_TRUE(list->isVisible());
}

// A failing command of the bill window is reported once in the system's error box with the
// window's place and the handler; the window stays open and no view opens half-filled.
TEST_P(BillViews, AFailingBillWindowCommandIsReportedOnceWithItsPlace)
{
    // X lies below P, so the explosion of P starts normally and breaks off only when it has to
    // divide by X's base quantity.
    DB().Exec("UPDATE MDISB1 SET DBQTY = 0 WHERE MATID = 'X' AND TDBID = 'DB'");
    bool stillOpen = false;
    modModal::ScopedHandler<frmDBas1> h([&](frmDBas1& f) {
        f.ebcShow->BarByKey("OPT")->ItemByKey("MLEV")->click();
        // Read inside the handler, before the cancel, because afterwards the window is closed in
        // any case.
        stillOpen = f.isVisible();
        f.cmdCancel->click();
    });
    mat->ShowDisBas("P", "DB", false);
    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(Open<frmDBas2>().isEmpty());
    ASSERT_EQ(boxes.Prompts(),
              QStringList{"Errore 3219 (Distinta X (DB) senza quantità base valida: esplosione interrotta.) "
                          "nella procedura Form frmDBas1->ebcShow_ItemClick"});
    EXPECT_EQ(boxes.Messages()[0].title, "TORVIK");
    EXPECT_EQ(boxes.Messages()[0].style, modMessage::OkOnly);
}

// ---- printouts -------------------------------------------------------------------------------

class BillPrint : public BillViews
{
protected:
    // Stores the company row whose name, city and country appear on the workshop sheet; the
    // country code IT is printed as Italia.
    void Company()
    {
        DB().Exec(QStringLiteral("INSERT INTO BSOC1 (NAME1, CITYN, LANID) VALUES ('Officine Rossi', 'Brescia', 'IT')"));
    }
};

// GoogleTest ties parameters to the suite name, so the derived fixture needs its own
// instantiation. The tests of BillViews are not run again under this one.
TORVIK_ON_BOTH_BACKENDS(BillPrint);

// The printed bill shows the quantities as stored for the base of 2, so S reads 2 here where the
// explosion for one P gives 1.
TEST_P(BillPrint, TheBillLaidOutInPages)
{
    DB().Exec(QStringLiteral("UPDATE MDISB1 SET HTEXT = 'Montaggio finale' WHERE MATID = 'P'"));
    DB().Exec(QStringLiteral("UPDATE MDISB2 SET PTEXT = 'Serrare bene' WHERE MATID = 'P' AND MATSE = 'S'"));
    // A position without quantity, unit and description still prints its line.
    DB().Exec(QStringLiteral("INSERT INTO MDISB2 (MATID, TDBID, MATSE, SEQNR) VALUES ('P', 'DB', 'NUOVO', 9)"));
    QList<Printed> out = Print([&] { bills->PrintDisbas("P", "DB"); });
    ASSERT_EQ(out.size(), 1);
    QStringList lines = ::Lines(out[0].pages.value(0));
    EXPECT_EQ(lines, (QStringList{"Distinta Base: P",
                                  "Descrizione breve Articolo P",
                                  "Tipo Materiale Prodotto finito Categoria Generica",
                                  "Quantità base distinta 2 Unità di misura: PZ",
                                  "Montaggio finale",
                                  "Materiale Q.tà UM Testo Posizione Descrizione materiale",
                                  "S 2 PZ Serrare bene Articolo S",
                                  "X 1 PZ Articolo X",
                                  "NUOVO"}))
        << lines.join(u'\n').toStdString();

    // Without positions: the title box, the header lines and the headings only.
    Header("C");
    out = Print([&] { bills->PrintDisbas("C", "DB"); });
    ASSERT_EQ(out.size(), 1);
    lines = ::Lines(out[0].pages.value(0));
    // Five lines from the title to the header text, then the column headings as the sixth.
    EXPECT_EQ(lines.size(), 6) << lines.join(u'\n').toStdString();
    EXPECT_EQ(lines.value(0), "Distinta Base: C");
    EXPECT_EQ(lines.value(5), "Materiale Q.tà UM Testo Posizione Descrizione materiale");
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join('\n').toStdString();
}

TEST_P(BillPrint, AMissingBillIsReportedAndNothingPreviewed)
{
    // Both printouts go through the same checks by member pointer, and both are expected to name
    // the same place in the message. The boxes are cleared on each pass so that the count of one
    // holds for each printout alone.
    for (const auto& print : {&cBillService::PrintDisbas, &cBillService::PrintDisbasShop}) {
        boxes.Clear();
        EXPECT_TRUE(Print([&] { (bills->*print)("C", "DB"); }).isEmpty());
        ASSERT_EQ(boxes.Messages().size(), 1);
        EXPECT_TRUE(boxes.Prompts()[0].endsWith("nella procedura Modulo di classe cMaterials->PrintDisbas"))
            << boxes.Prompts()[0].toStdString();
    }
}

TEST_P(BillPrint, TheSheetThroughItsTemplate)
{
    // Gives P a second bill of type DL beside its DB bill. Each sheet must then list only the
    // positions of the type asked for: S for DB, C for DL.
    Header("P", "DL");
    Position("P", "C", "4", "DL", QString(), 1, "Esterna");
    for (const char* type : {"DB", "DL"}) {
        const QList<Printed> out = Print([&] { bills->PrintDisbasEx("P", QString::fromLatin1(type)); });
        ASSERT_EQ(out.size(), 1);
        const QString text = out[0].Text();
        EXPECT_EQ(out[0].title, "Stampa scheda Distinta");
        EXPECT_TRUE(text.contains("Scheda distinta base P")) << text.toStdString();
        if (type[0] == 'D' && type[1] == 'B') {
            EXPECT_TRUE(text.contains("Tipo Distinta tecnica")) << text.toStdString();
            EXPECT_TRUE(text.contains("S Articolo S 2 PZ")) << text.toStdString();
            EXPECT_FALSE(text.contains("Esterna"));
        } else {
            EXPECT_TRUE(text.contains("Tipo Distinta esterna")) << text.toStdString();
            EXPECT_TRUE(text.contains("C Articolo C 4 PZ Esterna")) << text.toStdString();
            EXPECT_FALSE(text.contains("Articolo S"));
        }
    }
}

TEST_P(BillPrint, AMissingTemplateGivesOneBoxFromTheBillWindow)
{
    // Has to happen before the window's print command runs, so that the template lookup fails. The
    // error must surface as one box that names the template.
    ASSERT_TRUE(QFile::remove(folder->Res("DBSch.rep")));
    modModal::ScopedHandler<frmDBas1> h([&](frmDBas1& f) {
        f.ebcShow->BarByKey("OPT")->ItemByKey("PRTX")->click();
        f.cmdCancel->click();
    });
    EXPECT_TRUE(Print([&] { mat->ShowDisBas("P", "DB", false); }).isEmpty());
    ASSERT_EQ(boxes.Messages().size(), 1) << boxes.Prompts().join('\n').toStdString();
    EXPECT_TRUE(boxes.Prompts()[0].contains("DBSch.rep")) << boxes.Prompts()[0].toStdString();
}

TEST_P(BillPrint, TheWorkshopSheet)
{
    Company();
    // Fixes the date printed on the sheet, so that it can be compared as 09/03/2026.
    modEnvironment::SetNow(QDateTime(QDate(2026, 3, 9), QTime(10, 0)));
    Header("Q");
    // Position numbers as text: printed by number, at least three digits.
    Position("Q", "C", "1", "DB", "120", 3);
    Position("Q", "AB1", "2", "DB", "5", 2);
    Position("Q", "AB2", "3", "DB", "1234", 1);
    Position("Q", "L", "4", "DB", QString(), 4);
    QList<Printed> out = Print([&] { bills->PrintDisbasShop("Q", "DB"); });
    // Undone before the assertions, because a failing ASSERT leaves the test at once and would
    // skip it.
    modEnvironment::SetNow(QDateTime());
    ASSERT_EQ(out.size(), 1);
    QString text = out[0].Text();
    EXPECT_TRUE(text.contains("Pagina 1 di 1")) << text.toStdString();
    EXPECT_TRUE(text.contains("OFFICINA MECC.")) << text.toStdString();
    EXPECT_TRUE(text.contains("Officine Rossi")) << text.toStdString();
    EXPECT_TRUE(text.contains("Brescia - Italia")) << text.toStdString();
    EXPECT_TRUE(text.contains("09/03/2026")) << text.toStdString();
    // The heading is repeated on every card, so four positions give four.
    EXPECT_EQ(text.count("POS DESCRIZIONE"), 4) << text.toStdString();
    EXPECT_FALSE(text.contains("SEQ DESCRIZIONE"));
    // Empty number first, then 5, 120, 1234.
    const qsizetype l = text.indexOf("Articolo L"), a1 = text.indexOf("005 Articolo AB1"),
                    c = text.indexOf("120 Articolo C"), a2 = text.indexOf("1234 Articolo AB2");
    // indexOf returns -1 for a text that is missing. As the first index must be at least 0 and
    // each next one larger, the check also proves that all four were found.
    EXPECT_TRUE(l >= 0 && a1 > l && c > a1 && a2 > c) << text.toStdString();

    // An external bill follows and shows its sequence; enough cards for a second page.
    Header("Q", "DL");
    // Position numbers run from 99 down to 84 and sequence numbers from 16 down to 1, so 001 and
    // 016 on the sheet can only come from the sequence.
    for (int i = 1; i <= 16; ++i)
        Position("Q", i % 2 ? QStringLiteral("AB1") + QString::number(i) : QStringLiteral("C") + QString::number(i),
                 "1", "DL", QString::number(100 - i), 17 - i);
    out = Print([&] { bills->PrintDisbasShop("Q", "DL"); });
    ASSERT_EQ(out.size(), 1);
    text = out[0].Text();
    ASSERT_GE(out[0].pages.size(), 2);
    EXPECT_TRUE(text.contains(QStringLiteral("Pagina 1 di %1").arg(out[0].pages.size()))) << text.toStdString();
    EXPECT_TRUE(text.contains("SEQ DESCRIZIONE"));
    EXPECT_FALSE(text.contains("POS DESCRIZIONE"));
    // The line break in front limits the search to numbers that start a line, so that digits
    // inside other text do not match.
    const qsizetype s1 = text.indexOf("\n001"), s16 = text.indexOf("\n016");
    EXPECT_TRUE(s1 >= 0 && s16 > s1) << text.toStdString();
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join('\n').toStdString();
}

TEST_P(BillPrint, TheBillWindowOffersTheWorkshopSheet)
{
    modModal::ScopedHandler<frmDBas1> h([&](frmDBas1& f) {
        cExplorerBar::Item* item = f.ebcShow->BarByKey("OPT")->ItemByKey("PRTW");
        ASSERT_TRUE(item);
        EXPECT_EQ(item->Text(), "Stampa scheda officina");
        item->click();
        f.cmdCancel->click();
    });
    // No company row is stored in this test, and the sheet is still expected to print.
    const QList<Printed> out = Print([&] { mat->ShowDisBas("P", "DB", false); });
    ASSERT_EQ(out.size(), 1);
    EXPECT_TRUE(out[0].Text().contains("OFFICINA MECC."));
}

} // namespace
