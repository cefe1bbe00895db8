// The detail list: double clicks over fake hooks, printing and the Excel
// export, as the document flow, MRP detail and bill-of-materials lists use it.
#include "DialogFixture.h"
#include "ScopedExport.h"
#include "WorkbookReader.h"
#include "cDocs.h"
#include "layout/zPrinterDevice.h"
#include "model/zcDocument.h"
#include "model/zcTextBlock.h"
#include "services/modServices.h"
#include "windows/frmListDet.h"
#include "windows/frmPreview.h"
#include "windows/zcPrinter.h"
#include "zcUi.h"

#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using docs_test::DialogTest;

// Holds one frmListDet with a single row whose cells and tag nearly all differ (MAT1, MAT2, P, a
// date, 17, tag O), so a recorded call tells which column its argument was read from. Tests set
// Action and the column fields, fire DoubleClick and compare calls. FakeHooks is left to the
// tests, because one of them needs the hooks empty.
class ListDet : public DialogTest
{
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so without this check
        // the lines below would go on with a half-built fixture.
        if (HasFatalFailure())
            return;
        docs = app->Own(new cDocs(*app));
        app->SetDocs(docs);
        f = std::make_unique<frmListDet>();
        f->lvList->setHeaderLabels({QStringLiteral("Codice"), QStringLiteral("Alt"), QStringLiteral("Tipo"),
                                    QStringLiteral("Data"), QStringLiteral("Documento")});
        // Text, cells 1 to 4, and the tag.
        row = new QTreeWidgetItem(f->lvList, {QStringLiteral("MAT1"), QStringLiteral("MAT2"), QStringLiteral("P"),
                                              QStringLiteral("05/03/2024"), QStringLiteral("17")});
        // The tag is the fallback for the type and number columns: with both at 0, action 2
        // records "doc O O".
        row->setData(0, frmListDet::TagRole, QStringLiteral("O"));
    }
    void TearDown() override
    {
        // Left to the destructor, the window would outlive DialogTest::TearDown, so it is
        // destroyed here first.
        f.reset();
        DialogTest::TearDown();
    }
    // Each hook appends one line to calls, its flag written as 0 or 1. The lambdas capture the
    // fixture, so they must not run after it is gone.
    void FakeHooks()
    {
        docs->SetShowMaterial([this](const QString& m, bool e) { calls << QStringLiteral("card %1 %2").arg(m).arg(e); });
        docs->SetShowDisBas([this](const QString& m, const QString& t, bool e) {
            calls << QStringLiteral("bom %1 %2 %3").arg(m, t).arg(e);
        });
        docs->SetShowStockItem([this](const QString& m) { calls << QStringLiteral("stock %1").arg(m); });
        // Registered for type O alone, so an action 2 case is recorded only if its type resolves
        // to O.
        docs->SetOpener(QStringLiteral("O"), [this](const QString& c, const QString& id, bool e) {
            calls << QStringLiteral("doc %1 %2 %3").arg(c, id).arg(e);
        });
    }
    // Emits the signal directly, so the window need not be shown. The clicked column is fixed at
    // 0, so what differs between cases comes from the settings.
    void DoubleClick() { emit f->lvList->itemDoubleClicked(row, 0); }

    cDocs* docs = nullptr;
    std::unique_ptr<frmListDet> f;
    // Owned by the list it was created in, so it is gone once f is reset.
    QTreeWidgetItem* row = nullptr;
    QStringList calls;
};

TEST_F(ListDet, LoadsWithItsButtonsAndNoAction)
{
    EXPECT_EQ(f->windowTitle(), "Visualizzazione lista");
    EXPECT_EQ(f->Action, 0);
    EXPECT_EQ(f->cmdCancel->text(), "Chiudi");
    EXPECT_EQ(f->cmdPrint->text(), "Stampa");
    EXPECT_EQ(f->cmdPrint->toolTip(), "Stampa il risultato");
    EXPECT_EQ(f->CmdToXls->text(), "Excel");
    EXPECT_EQ(f->CmdToXls->toolTip(), "Esporta in Excel");
}

TEST_F(ListDet, ADoubleClickDoesWhatTheActionSays)
{
    FakeHooks();
    struct Case
    {
        int action, materialCol, dbTypeCol, docNumCol, docTypeCol;
        bool edit;
        const char* call; // "" for none
    };
    // A column of 0 means the row's text for the material but the tag for the types and the
    // document number. So {3, 0, 2, 0, 0, true} takes MAT1 from the text and P from cell 2, giving
    // "bom MAT1 P 1". Actions 0, 5 and -1 must call nothing, and the stock hook gets no edit flag.
    const Case cases[] = {
        {0, 1, 1, 1, 1, true, ""},
        {5, 1, 1, 1, 1, true, ""},
        {-1, 0, 0, 0, 0, false, ""},
        {1, 0, 0, 0, 0, false, "card MAT1 0"},
        {1, 1, 0, 0, 0, true, "card MAT2 1"},
        {2, 0, 0, 4, 0, false, "doc O 17 0"}, // the document flow's settings
        {2, 0, 0, 0, 0, true, "doc O O 1"},   // both from the tag
        {3, 1, 0, 0, 0, false, "bom MAT2 O 0"},
        {3, 0, 2, 0, 0, true, "bom MAT1 P 1"},
        {4, 0, 0, 0, 0, true, "stock MAT1"},
        {4, 1, 0, 0, 0, false, "stock MAT2"},
    };
    for (const Case& c : cases) {
        calls.clear();
        f->Action = c.action;
        f->MaterialCol = c.materialCol;
        f->DBTypeCol = c.dbTypeCol;
        f->DocNumCol = c.docNumCol;
        f->DocTypeCol = c.docTypeCol;
        f->bEditMode = c.edit;
        DoubleClick();
        // Joining the calls makes a hook that ran twice fail the case too.
        EXPECT_EQ(calls.join(u'|'), QLatin1String(c.call)) << "action " << c.action;
    }
    EXPECT_TRUE(boxes.Messages().isEmpty());
}

// With the keyboard on the shown list: the row shown as current as the list
// gets the focus is chosen, a one-row list's with Down or Up too, and Enter
// does what a double click on it does; Esc closes the window.
TEST_F(ListDet, EnterDoesTheActionOfTheRowShownAsCurrentAndEscCloses)
{
    FakeHooks();
    f->Action = 1;
    new QTreeWidgetItem(f->lvList, {QStringLiteral("MAT9")});
    f->show();
    f->activateWindow();
    // A widget gets the keyboard focus only in an active window, and the next step depends on the
    // list getting it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
    f->lvList->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(f->lvList->selectedItems(), QList<QTreeWidgetItem*>{row});
    QTest::keyClick(f->lvList, Qt::Key_Return);
    // Return and the keypad's Enter are different keys in Qt, so each is tried, on either side of
    // a move to MAT9.
    QTest::keyClick(f->lvList, Qt::Key_Down);
    QTest::keyClick(f->lvList, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(calls, (QStringList{"card MAT1 0", "card MAT9 0"}));

    // With one row left the arrows have nowhere to go, so they must select the current row itself.
    // The selection is cleared before each key so that Up can't pass on what Down selected.
    delete f->lvList->topLevelItem(1);
    for (Qt::Key k : {Qt::Key_Down, Qt::Key_Up}) {
        f->lvList->clearSelection();
        QTest::keyClick(f->lvList, k);
        EXPECT_EQ(f->lvList->selectedItems(), QList<QTreeWidgetItem*>{row}) << k;
    }
    // Shows that neither Enter nor the arrows closed the window, so the check after Esc proves
    // that Esc did.
    EXPECT_TRUE(f->isVisible());
    QTest::keyClick(f->lvList, Qt::Key_Escape);
    EXPECT_FALSE(f->isVisible());
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
}

TEST_F(ListDet, AnEmptyHookOpensNothingAndSaysSo)
{
    // FakeHooks is not called here, so the card and stock actions find no hook and each shows the
    // message once.
    f->Action = 1;
    DoubleClick();
    f->Action = 4;
    DoubleClick();
    EXPECT_EQ(boxes.Prompts(), (QStringList{"Funzione non disponibile in questa installazione.",
                                            "Funzione non disponibile in questa installazione."}));
}

TEST_F(ListDet, PrintAndExcelTakeTheCaption)
{
    modServices::AttachPrintLibrary();
    // An empty list replaces the machine's printers, so the result does not depend on where the
    // test runs.
    zPrinterDevice::SetInstalledPrinters(QList<zPrinterEntry>{});
    f->setWindowTitle(QStringLiteral("Flusso documento 17"));
    QStringList blocks;
    {
        // Stands in for the user while the preview is up: it copies the text blocks, counted from
        // 1, then closes the window. blocks is therefore filled by the time the click on cmdPrint
        // returns.
        modModal::ScopedHandler<frmPreview> preview([&](frmPreview& p) {
            zcDocument& doc = *p.Document()->Document();
            for (int i = 1; i <= doc.DocumentItems().Count(); ++i)
                blocks << doc.DocumentItems().ItemAs<zcTextBlock>(i)->Text();
            p.cmdClose->click();
        });
        f->cmdPrint->click();
    }
    EXPECT_EQ(modModal::ShownCount("frmPreview"), 1);
    EXPECT_TRUE(blocks.contains(QStringLiteral("Flusso documento 17"))) << blocks.join(u'|').toStdString();
    EXPECT_TRUE(blocks.contains(QStringLiteral("MAT1"))) << blocks.join(u'|').toStdString();

    ScopedExport exported;
    f->CmdToXls->click();
    // Must stop the test on failure, since opened[0] is read next.
    ASSERT_EQ(exported.opened.size(), 1);
    const std::vector<WorkbookSheet> sheets = WorkbookReader::Read(exported.opened[0]);
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets[0].name, "Flusso documento 17");
    EXPECT_EQ(sheets[0].Value(1, 0).toString(), "MAT1");
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
    // These settings are static and would carry over into later tests, so they are put back here.
    zPrinterDevice::SetInstalledPrinters(std::nullopt);
    zcUi::SetShowModal(nullptr);
    zcUi::SetMsgBox(nullptr);
}

TEST_F(ListDet, ChiudiClosesTheWindow)
{
    // Shown first, or the window would count as not visible even without the click.
    f->show();
    f->cmdCancel->click();
    EXPECT_FALSE(f->isVisible());
}
