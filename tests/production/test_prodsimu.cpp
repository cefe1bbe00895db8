// The production simulation window, driven as a user drives it.
#include "ProductionFixture.h"

#include "ReportTestSupport.h"
#include "cReportJob.h"
#include "services/modServices.h"
#include "controls/cPickCombo.h"
#include "windows/frmProdSimu.h"
#include "windows/frmSearchMat.h"
#include "windows/frmStockItem.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

using namespace production_test;

namespace {

// The tests store a small bill of materials, open the simulation window by its function code and
// work it through its public widgets. Catalogue has to run before a calculation, as it stores the
// items, the bills and the availabilities; Calc types item and quantity and clicks, and Listed
// turns the resulting rows into strings to compare. Modal windows are answered by handlers that
// hold for one scope, and message boxes are read back from boxes. The last test does without the
// window and feeds the print template directly.
class ProdSimu : public ProductionTest
{
protected:
    // P: 2 x AB1, 1 x AB2 and 0,5 x CX per piece; an external bill of one other component.
    void Catalogue()
    {
        AddItem("P", "Prodotto");
        for (const char* c : {"AB1", "AB2", "CX", "EXT"})
            AddItem(c, QStringLiteral("Comp. ") + c, "MATP", "NM", "AC");
        Header("P");
        Position("P", "AB1", "2");
        Position("P", "AB2", "1");
        Position("P", "CX", "0.5");
        Bill("P", {"EXT"}, "DL");
        // Chosen for a calculation of 2 pieces, which need 4 AB1, 2 AB2 and 1 CX: AB1 is just
        // covered, AB2 is one short and CX has 9 to spare.
        dispo = {{"AB1", Q("4")}, {"AB2", Q("1")}, {"CX", Q("10")}, {"EXT", Q("0")}};
    }
    frmProdSimu* Window()
    {
        // Looks the window up among the open top-level widgets; the result is null when there is
        // none, which the delete in TearDown accepts.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<frmProdSimu*>(w))
                return f;
        return nullptr;
    }
    frmProdSimu* OpenWindow()
    {
        app->RunFCode("PSimu");
        return Window();
    }
    void SetUp() override
    {
        ProductionTest::SetUp();
        // A fatal assertion in the base SetUp ends only that function, so its failure has to be
        // checked here before going on.
        if (HasFatalFailure())
            return;
        // The print library's preview through the program's modal seam, as at start-up.
        modServices::AttachPrintLibrary();
    }
    void TearDown() override
    {
        // The window goes first, while what the base fixture holds is still there.
        delete Window();
        ProductionTest::TearDown();
    }
    void Calc(frmProdSimu& w, const QString& item, const QString& qty)
    {
        w.cmbMatID->setEditText(item);
        w.txtQty->setText(qty);
        // click() runs the connected slots before it returns, so the caller can read the list at
        // once.
        w.cmdOk->click();
    }
    // The listed rows as "icon component qty dispo giac diff".
    static QStringList Listed(const frmProdSimu& w)
    {
        QStringList out;
        for (int i = 0; i < w.lvList->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* it = w.lvList->topLevelItem(i);
            // Columns 2 and 4 are left out. The five texts go in with a single arg call, so a
            // percent sign in a cell is not taken for a placeholder.
            out << QStringLiteral("%1 %2 %3 %4 %5 %6")
                       .arg(it->data(0, frmProdSimu::IconRole).toInt())
                       .arg(it->text(1), it->text(3), it->text(5), it->text(6), it->text(7));
        }
        return out;
    }
};

TORVIK_ON_BOTH_BACKENDS(ProdSimu);

TEST_P(ProdSimu, CalculateFilterAndSwitch)
{
    Catalogue();
    frmProdSimu* w = OpenWindow();
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Simulazione");
    // A second "PSimu" brings back the same window.
    app->RunFCode("PSimu");
    int windows = 0;
    for (QWidget* t : QApplication::topLevelWidgets())
        windows += qobject_cast<frmProdSimu*>(t) ? 1 : 0;
    EXPECT_EQ(windows, 1);

    // Before any calculation the filters leave the list empty; so do the
    // quantities that are not one and a missing item.
    w->ItemClick("ADDFILT");
    w->ItemClick("REMFILT");
    const std::pair<const char*, const char*> tries[] = {{"P", "0"}, {"P", ""}, {"P", "abc"}, {"", "2"}};
    for (const auto& [item, qty] : tries) {
        Calc(*w, item, qty);
        EXPECT_EQ(w->lvList->topLevelItemCount(), 0) << item << "/" << qty;
    }
    EXPECT_FALSE(w->Simulation().Result());

    // For 2 pieces: AB1 2 x 2 = 4 against 4 leaves 0, which still counts as covered (icon 4); AB2
    // 2 against 1 leaves -1 (icon 5); CX 2 x 0,5 = 1 against 10 leaves 9.
    const QStringList all{"4 AB1 4 4 4 0", "5 AB2 2 1 1 -1", "4 CX 1 10 10 9"};
    struct Step
    {
        std::vector<const char*> keys;
        const char* code;
        QStringList rows;
    };
    Calc(*w, "P", "2");
    EXPECT_EQ(Listed(*w), all);
    // Each step starts from the filter the previous one left. After "DIS" and "REMFILT", the "AB*"
    // filter shows the short AB2 again, so removing also drops the availability choice. "AB"
    // without the asterisk matches no row.
    const Step steps[] = {
        {{"NDI", "ADDFILT"}, "", {"5 AB2 2 1 1 -1"}},
        {{"REMFILT"}, "", all},
        {{"DIS", "ADDFILT"}, "", {"4 AB1 4 4 4 0", "4 CX 1 10 10 9"}},
        {{"REMFILT"}, "AB*", all},
        {{"ADDFILT"}, "AB*", {"4 AB1 4 4 4 0", "5 AB2 2 1 1 -1"}},
        {{"ADDFILT"}, "AB", {}},
        {{"REMFILT"}, "", all},
    };
    for (const Step& s : steps) {
        // The code is typed before the clicks because "ADDFILT" filters by what the field holds at
        // that moment.
        w->txtMatCode->setText(s.code);
        for (const char* k : s.keys)
            w->ItemClick(k);
        EXPECT_EQ(Listed(*w), s.rows) << s.keys.front() << " " << s.code;
    }
    EXPECT_TRUE(w->txtMatCode->text().isEmpty());

    // "Distinte esterne" takes effect at the next "Calcola"; a fraction with a comma is a quantity.
    w->ItemClick("SPE");
    EXPECT_EQ(Listed(*w), all);
    w->txtQty->setText("0,5");
    w->cmdOk->click();
    // The external bill takes one EXT per piece, so 0,5 pieces need 0,5 against none available.
    // The components of the internal bill are gone from the list.
    EXPECT_EQ(Listed(*w), QStringList{"5 EXT 0,5 0 0 -0,5"});
    EXPECT_EQ(w->lvList->headerItem()->text(0), "N°Imp.");
}

TEST_P(ProdSimu, TheItemPickOffersProducedItems)
{
    Catalogue();
    frmProdSimu* w = OpenWindow();
    ASSERT_TRUE(w);
    bool pick = false;
    QStringList offered;
    QString caption;
    // Runs for each search window opened while it is in scope, here twice. It captures by
    // reference, so changing pick below turns the second answer from cancel to choice.
    modModal::ScopedHandler<frmSearchMat> search([&](frmSearchMat& s) {
        caption = s.windowTitle();
        s.RefreshList();
        offered.clear();
        for (int i = 0; i < s.lvList->topLevelItemCount(); ++i)
            offered << s.lvList->topLevelItem(i)->text(0);
        if (!pick) {
            s.cmdCancel_Click();
            return;
        }
        s.lvList->setCurrentItem(s.lvList->topLevelItem(0));
        s.cmdOk_Click();
    });
    w->cmbMatID->showPopup();
    EXPECT_EQ(caption, "Ricerca materiale per simulazione");
    EXPECT_EQ(offered, QStringList{"P"});
    // Cancelling leaves the item empty and the description label at its initial text.
    EXPECT_TRUE(w->cmbMatID->currentText().isEmpty());
    EXPECT_EQ(w->lblMatDes->text(), "Descrizione materiale");
    pick = true;
    w->cmbMatID->showPopup();
    EXPECT_EQ(w->cmbMatID->currentText(), "P");
    EXPECT_EQ(w->lblMatDes->text(), "Prodotto");
}

TEST_P(ProdSimu, ACyclicBillIsReportedAndKeepsThePreviousResult)
{
    Catalogue();
    frmProdSimu* w = OpenWindow();
    ASSERT_TRUE(w);
    Calc(*w, "P", "1");
    ASSERT_EQ(w->lvList->topLevelItemCount(), 3);
    // P already contains AB1; with P placed in the bill of AB1 the explosion would run P, AB1, P
    // and so on without end.
    Header("AB1");
    Position("AB1", "P");
    // Cleared so that the count below covers the failing calculation alone.
    boxes.Clear();
    w->chkDispo->setChecked(true);
    w->cmdOk->click();
    ASSERT_EQ(boxes.Messages().size(), 1);
    EXPECT_TRUE(boxes.Prompts().first().contains("nella procedura Form frmProdSimu->cmdOk_Click"));
    EXPECT_EQ(w->lvList->topLevelItemCount(), 3);
}

TEST_P(ProdSimu, PrintExportAndStock)
{
    Catalogue();
    frmProdSimu* w = OpenWindow();
    ASSERT_TRUE(w);
    // With nothing calculated, neither prints nor exports.
    EXPECT_TRUE(PreviewTexts([&] { w->ItemClick("PRTL"); }).isEmpty());
    w->ItemClick("2XLS");
    EXPECT_TRUE(boxes.Messages().isEmpty());

    ReportFolder folder;
    Calc(*w, "P", "2");
    // The printout takes the code filter, never the availability filter.
    w->txtMatCode->setText("AB*");
    w->ItemClick("NDI");
    w->ItemClick("ADDFILT");
    // Both filters are on, so only AB2 is left in the list. AB1 in the printout then shows that
    // "NDI" was ignored, and the missing CX that "AB*" was applied.
    ASSERT_EQ(w->lvList->topLevelItemCount(), 1);
    const QString printed = PreviewTexts([&] { w->ItemClick("PRTL"); }).join(u'\n');
    EXPECT_TRUE(printed.contains("AB1")) << printed.toStdString();
    EXPECT_TRUE(printed.contains("AB2"));
    EXPECT_FALSE(printed.contains("CX"));
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join("\n").toStdString();

    // A double click opens the component's stock.
    QString shown;
    {
        modModal::ScopedHandler<frmStockItem> stock([&](frmStockItem& f) {
            shown = f.txtMatID->text();
            f.reject();
        });
        w->lvList->setCurrentItem(w->lvList->topLevelItem(0));
        // The signal is emitted directly, without mouse events; the handler rejects the window, so
        // the call returns.
        emit w->lvList->itemDoubleClicked(w->lvList->topLevelItem(0), 0);
    }
    EXPECT_EQ(shown, "AB2");
}

TEST_P(ProdSimu, TheTemplateListsTheRowsAndTheDifference)
{
    Catalogue();
    ReportFolder folder;
    Quantity q = Q("2");
    RecordsetPtr rs = bills->GetCompDBList("P", q, "DB", true, false);
    cReportJob job;
    job.SetTemplateFile("PrSimu.rep");
    job.SetConnection("BRANTEL", DB());
    job.SetParam("MATID", "P");
    job.SetParam("TXTID", "Prodotto");
    job.SetParam("QTY", QVariant::fromValue(q));
    job.SetParam("NEWLINE", "\r\n");
    job.SetDataset("DETDOC", rs);
    job.SetTitle("Stampa Simulazione ");
    job.SetPdfFile(folder.Pdf("simu.pdf"));
    job.Run();
    // value(0) gives an empty text when there is no page, so the checks fail instead of reading
    // out of range.
    const QStringList lines = ::Lines(PdfPages(folder.Pdf("simu.pdf")).value(0));
    EXPECT_TRUE(lines.contains("1 AB1 Comp. AB1 4 PZ 4 0")) << lines.join("\n").toStdString();
    EXPECT_TRUE(lines.contains("1 AB2 Comp. AB2 2 PZ 1 -1"));
    EXPECT_TRUE(lines.contains("1 CX Comp. CX 1 PZ 10 9"));
    // The title set above ends in a blank, hence the trimming.
    EXPECT_EQ(PdfTitle(folder.Pdf("simu.pdf")).trimmed(), "Stampa Simulazione");
}

} // namespace
