/*
 * Drives the statistics window under GoogleTest with real Qt widgets: commands go in as menu keys,
 * field menu actions and sent drag events, and results come out of the pivot layout, models, saved
 * workbook, print document or grabbed pixels. The fixture sets up an application over a temporary
 * user folder and replaces file dialogs and message boxes with recorders. Modal dialogs are
 * answered by scoped handlers, which have to be installed before the click that opens the dialog,
 * because that click returns only once the handler has closed it. Most tests start from a window
 * filled with the shared sample cube, and the numbers they expect follow from it.
 */
#include "PivotFixture.h"

#include "cApplication.h"
#include "cStat.h"
#include "modEnvironment.h"
#include "modFileDialog.h"
#include "modMessage.h"
#include "modModal.h"
#include "services/cGridWorkbook.h"
#include "services/modServices.h"
#include "windows/BICube.h"
#include "windows/frmPivotFilter.h"
#include "windows/frmStat.h"
#include "windows/frmStatID.h"
#include "windows/frmPreview.h"
#include "windows/zcPrinter.h"
#include "Fixed.h"
#include "WorkbookReader.h"
#include "layout/zPageWalker.h"
#include "layout/zSurface.h"
#include "model/zcDocument.h"
#include "model/zcFormatBlock.h"
#include "model/zcTextBlock.h"

#include <QApplication>
#include <QChartView>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QRegularExpression>
#include <QPushButton>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QtCharts/QBarSeries>
#include <QtCharts/QChart>

#include <gtest/gtest.h>

#include <map>

using namespace pivotfx;

namespace {

// One request to a file dialog. It is filled by aggregate initialisation as {c, s, f}, so the
// order of the fields has to match the order of the askers' parameters.
struct Asked
{
    QString caption, suggested, filter;
};

class Windows : public ::testing::Test
{
protected:
    // The user folder is set before the application is created, so the application starts with the
    // temporary folder already in place.
    void SetUp() override
    {
        // Only a path is formed here and no directory is made. The cube and map test relies on
        // that: it asserts that the folder is absent until a command creates it.
        userFolder = dir.filePath("appdata/Torvik");
        modEnvironment::SetUserDataFolder(userFolder);
        app = std::make_unique<cApplication>(QStringLiteral("Torvik"), cApplication::DefaultDBName);
        modStatistics::Attach(*app);
        // Both askers capture this, so TearDown has to remove them before the fixture goes away.
        // They record the request and hand back whatever the test last put in answer.
        modFileDialog::SetOpenAsker([this](const QString& c, const QString& s, const QString& f) {
            asked.push_back({c, s, f});
            return answer;
        });
        modFileDialog::SetSaveAsker([this](const QString& c, const QString& s, const QString& f) {
            asked.push_back({c, s, f});
            return answer;
        });
    }
    // Runs after the test body's locals are gone, so windows held by a unique_ptr are already
    // deleted. What remains, such as windows opened by a function code, is deleted here while the
    // application still exists.
    void TearDown() override
    {
        modFileDialog::SetOpenAsker({});
        modFileDialog::SetSaveAsker({});
        modModal::ClearHandlers();
        // StatWindows returns its own vector, so deleting windows inside the loop does not disturb
        // the iteration.
        for (frmStat* w : StatWindows())
            delete w;
        app.reset();
    }
    // A window whose control holds the fixture's cube.
    frmStat* Filled()
    {
        // The window has no parent, so the caller owns it. One that a test leaves behind is still
        // a top level widget and is deleted in TearDown.
        auto* w = new frmStat(nullptr);
        PivotEngine& e = w->Cube().Engine();
        Define(e.Cube());
        RecordsetPtr rs = MakeRecordset();
        e.Cube().Build(*rs);
        // The initial layout is made from the cube, so Build has to come first.
        PivotLayout l = PivotLayout::Initial(e.Cube());
        // One flag per measure, 1 meaning hidden. With {0, 1, 1} the first measure stays, which is
        // why the tests see a single "Importo" under each year.
        l.measureHidden = {0, 1, 1};
        e.SetLayout(l);
        return w;
    }
    // Finds hidden windows as well as shown ones. Qt promises no order for topLevelWidgets, so a
    // caller that needs one particular window has to compare pointers.
    static std::vector<frmStat*> StatWindows()
    {
        std::vector<frmStat*> out;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* s = qobject_cast<frmStat*>(w))
                out.push_back(s);
        return out;
    }
    // Calls the menu handler directly instead of triggering the action. Qt therefore does not
    // toggle a checkable item first, and a changed check mark seen afterwards comes from the
    // window's own code.
    static void Click(frmStat& w, const QString& key) { w.cMenu_Click(w.Item(key)); }
    // The text has to match whole, including case, accents and the ellipsis character. A missing
    // entry is recorded as a failure naming the text, which tells a renamed caption from a broken
    // command.
    static QAction* Action(QMenu* menu, const QString& text)
    {
        for (QAction* a : menu->actions())
            if (a->text() == text)
                return a;
        ADD_FAILURE() << "no action " << text.toStdString();
        return nullptr;
    }

    // Declared first and so destroyed last: the directory outlives the application and the message
    // responder.
    QTemporaryDir dir;
    QString userFolder;
    std::unique_ptr<cApplication> app;
    modMessage::ScriptedResponder boxes;
    std::vector<Asked> asked;
    // The path both file dialogs return next. Left empty, it stands for a cancelled dialog.
    QString answer;
};

} // namespace

TEST_F(Windows, TheMenuTreeAndTheStartState)
{
    // The window deletes itself on close, so a unique_ptr fits only because this test never closes
    // it. The test that does close one holds a QPointer instead.
    std::unique_ptr<frmStat> w(new frmStat(nullptr));
    EXPECT_EQ(w->windowTitle(), "Esempio Statistiche");
    EXPECT_TRUE(w->testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_EQ(w->parent(), nullptr);
    // The top level, in order, and a few items with their help texts and icons.
    QStringList top;
    for (QAction* a : w->tbrMenu->actions())
        top << a->text() + "=" + a->data().toString();
    EXPECT_EQ(top, (QStringList{"&File=FILE", "&Visualizza=VIEW", "Strumenti=CUBE"}));
    struct Row
    {
        const char* key;
        const char* caption;
        const char* help;
        bool icon;
    };
    // Captions and help texts are compared exactly, so the trailing blanks in some help texts
    // count. The last field tells whether the item carries a picture.
    for (const Row& r : {Row{"SAANL", "Salva come", "Salva come nuova l'analisi  ", true},
                         Row{"TANL", "Mod. titolo", "Modifica il titolo dell'analisi ", true},
                         Row{"MAP", "&Mappa", "Gestione dati della mappa", true},
                         Row{"TCOL", "Colonne", "Gestione totali per colonna", false},
                         Row{"PRNT", "Stampa", "Stampa dati", true}}) {
        QAction* a = w->Item(QString::fromLatin1(r.key));
        ASSERT_NE(a, nullptr) << r.key;
        EXPECT_EQ(a->text(), QString::fromUtf8(r.caption));
        EXPECT_EQ(a->statusTip(), QString::fromUtf8(r.help));
        EXPECT_EQ(!a->icon().isNull(), r.icon) << r.key;
    }
    EXPECT_TRUE(w->Item("TCOL")->isChecked());
    EXPECT_TRUE(w->Item("TROW")->isChecked());
    EXPECT_FALSE(w->Item("TBAR")->isChecked());
    EXPECT_FALSE(w->Cube().ShowToolBars());
    // A key that only opens a submenu does nothing.
    Click(*w, "FILE");
    Click(*w, "CUBE");
    EXPECT_TRUE(boxes.Prompts().isEmpty());
    // The control follows the window.
    w->show();
    w->resize(700, 500);
    QApplication::processEvents();
    const int before = w->Cube().width();
    w->resize(1000, 700);
    QApplication::processEvents();
    // The difference is compared, not the width itself, so margins and frames drop out: 1000 - 700
    // = 300 has to reach the control in full.
    EXPECT_EQ(w->Cube().width() - before, 300);
    EXPECT_GT(w->Cube().height(), 500);
}

// The menu bar drew a title with a picture as the picture alone: "File" and
// "Strumenti" (where the export is) showed no word.
TEST_F(Windows, TheMenuBarTitlesShowTheirCaptions)
{
    std::unique_ptr<frmStat> w(new frmStat(nullptr));
    w->show();
    QApplication::processEvents();
    const QFontMetrics fm(w->tbrMenu->font());
    for (QAction* a : w->tbrMenu->actions()) {
        SCOPED_TRACE(a->text().toStdString());
        EXPECT_TRUE(a->icon().isNull());
        // The ampersand marks the shortcut letter and is not drawn as a character, so "&File" is
        // measured as "File".
        const QString caption = QString(a->text()).remove(u'&');
        EXPECT_GE(w->tbrMenu->actionGeometry(a).width(), fm.horizontalAdvance(caption));
    }
    // Their items keep their pictures.
    EXPECT_FALSE(w->Item("XLS")->icon().isNull());
    EXPECT_EQ(w->Item("XLS")->text(), QStringLiteral("Excel"));
}

TEST_F(Windows, FieldsMoveAndFilterAsTheUserDoesIt)
{
    std::unique_ptr<frmStat> w(Filled());
    BICube& c = w->Cube();
    // Dimensions are known by index in the layout: 0 is CLI, 1 is ANNO, 2 is DT. Moving the year
    // to the rows appends it, giving {0, 1}, and one step left swaps the two.
    Action(c.FieldMenu("ANNO"), "Sposta in righe")->trigger();
    EXPECT_EQ(c.Engine().Layout().rowBar, (std::vector<int>{0, 1}));
    Action(c.FieldMenu("ANNO"), "Sposta a sinistra")->trigger();
    EXPECT_EQ(c.Engine().Layout().rowBar, (std::vector<int>{1, 0}));
    // One drop of a dragged field: the month from the dimensions bar into the columns.
    QMimeData mime;
    // The payload names the dragged dimension by its index, here 2 for the month. Bar 1 is the
    // column bar, and it is empty by now because the year went to the rows, so {2} is the whole
    // expected content.
    mime.setData("application/x-torvik-pivot-field", "d:2");
    w->show();
    QDragEnterEvent enter(QPoint(5, 5), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(c.Bar(1), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(c.Bar(1), &drop);
    // Lets anything the drop posted run before the layout and the field's button are looked at.
    QApplication::processEvents();
    EXPECT_EQ(c.Engine().Layout().colBar, (std::vector<int>{2}));
    ASSERT_NE(c.FieldButton("DT"), nullptr);
    EXPECT_EQ(c.FieldButton("DT")->parentWidget(), c.Bar(1));

    // A filter kept: only Rossi; the field shows green.
    {
        // The braces limit the handler's life, so the next one for the same dialog type is
        // installed after this one is gone.
        modModal::ScopedHandler<frmPivotFilter> h([](frmPivotFilter& d) {
            // Clears all the check marks first, so that the loop leaves Rossi as the one member
            // kept whatever was checked on opening.
            d.cmdNone->click();
            for (int i = 0; i < d.lstMembers->count(); ++i)
                if (d.lstMembers->item(i)->text() == "Rossi")
                    d.lstMembers->item(i)->setCheckState(Qt::Checked);
            d.cmdOk->click();
        });
        Action(c.FieldMenu("CLI"), "Filtro…")->trigger();
    }
    EXPECT_TRUE(c.Engine().Layout().dims[0].Filtered());
    EXPECT_TRUE(c.FieldButton("CLI")->styleSheet().contains("rgb(0,255,0)"));
    // No member kept is refused and the dialog stays until cancelled.
    const PivotLayout before = c.Engine().Layout();
    {
        modModal::ScopedHandler<frmPivotFilter> h([](frmPivotFilter& d) {
            d.cmdNone->click();
            d.cmdOk->click();
            // The refused click leaves OK false and the dialog open, so the handler has to cancel
            // it or the menu action would not return.
            EXPECT_FALSE(d.OK);
            d.cmdCancel->click();
        });
        Action(c.FieldMenu("CLI"), "Filtro…")->trigger();
    }
    EXPECT_EQ(boxes.Prompts(), QStringList{"Selezionare almeno un valore."});
    // The earlier layout was taken as a copy, so this really compares the state before the refused
    // dialog with the state after it.
    EXPECT_EQ(c.Engine().Layout().dims[0].hidden, before.dims[0].hidden);
    Action(c.FieldMenu("CLI"), "Ordine decrescente")->trigger();
    EXPECT_TRUE(c.Engine().Layout().dims[0].descending);
}

// A bar whose width cannot hold its fields on one line goes on in a second:
// no field is squeezed under its caption, none leaves the bar, and a field
// dropped at the start of the second line lands between the two lines.
TEST_F(Windows, ABarTooNarrowForItsFieldsWrapsThemWhole)
{
    std::unique_ptr<frmStat> w(Filled());
    BICube& c = w->Cube();
    // The year is appended behind the month already in the dimensions bar, so the bar holds two
    // fields in the order {2, 1}.
    Action(c.FieldMenu("ANNO"), "Sposta in dimensioni")->trigger();
    ASSERT_EQ(c.Engine().Layout().dimBar, (std::vector<int>{2, 1}));
    w->show();
    w->resize(w->minimumSizeHint().width(), 500);
    QApplication::processEvents();
    QFrame* bar = c.Bar(0);
    const QToolButton* month = c.FieldButton("DT");
    const QToolButton* year = c.FieldButton("ANNO");
    // Checks that the bar really wrapped: the year's top edge has to lie below the month's bottom
    // edge. Without two lines the rest of the test would prove nothing, so it stops here.
    ASSERT_GT(year->y(), month->geometry().bottom()) << "one line in " << bar->width();
    for (int b = 0; b < 4; ++b)
        for (const QToolButton* f : c.Bar(b)->findChildren<QToolButton*>()) {
            SCOPED_TRACE(f->text().toStdString());
            EXPECT_GE(f->width(), f->sizeHint().width());
            EXPECT_TRUE(c.Bar(b)->rect().contains(f->geometry()));
        }

    QMimeData mime;
    mime.setData("application/x-torvik-pivot-field", "d:0");
    // One pixel inside the left edge, at the height of the second line. Reading order puts this
    // point after the month and before the year, so dropping field 0 gives {2, 0, 1}. Judging by
    // the horizontal position alone would put it first, as {0, 2, 1}.
    const QPoint at(bar->contentsRect().left() + 1, year->geometry().center().y());
    QDragEnterEvent enter(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &enter);
    QDropEvent drop(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &drop);
    QApplication::processEvents();
    EXPECT_EQ(c.Engine().Layout().dimBar, (std::vector<int>{2, 0, 1}));
}

TEST_F(Windows, ToolbarChartAndTheSelectionSum)
{
    std::unique_ptr<frmStat> w(Filled());
    BICube& c = w->Cube();
    Click(*w, "TBAR");
    EXPECT_TRUE(c.ShowToolBars());
    EXPECT_TRUE(w->Item("TBAR")->isChecked());
    QToolBar* bar = c.ToolBar();
    // Looks a tool up by its caption. The cast gives the last return the same type as the one in
    // the loop, which a lambda without a declared return type needs.
    auto tool = [bar](const QString& text) {
        for (QAction* a : bar->actions())
            if (a->text() == text)
                return a;
        return static_cast<QAction*>(nullptr);
    };
    tool("Grafico")->trigger();
    ASSERT_FALSE(c.Chart()->isHidden());
    // value(0) yields null for an empty list and the cast passes null on, so a chart without a bar
    // series ends in the assertion below instead of a crash.
    auto* series = qobject_cast<QBarSeries*>(c.Chart()->chart()->series().value(0));
    ASSERT_NE(series, nullptr);
    EXPECT_EQ(series->count(), 3); // one set per year
    tool("Scambia righe e colonne")->trigger();
    // The series is fetched again because swapping rows and columns redraws the chart, and the old
    // pointer may belong to a series that is gone.
    series = qobject_cast<QBarSeries*>(c.Chart()->chart()->series().value(0));
    EXPECT_EQ(series->count(), 6); // redrawn: one set per customer now
    tool("Grafico")->trigger();
    EXPECT_TRUE(c.Chart()->isHidden());
    tool("Comprimi tutto")->trigger();
    tool("Espandi tutto")->trigger();
    Click(*w, "TBAR");
    EXPECT_FALSE(c.ShowToolBars());

    // Two cells of the amount selected: their sum in the measure's format.
    tool("Scambia righe e colonne")->trigger();
    // Model indexes count the heading rows and columns too, so data cells have to be addressed
    // from hr and hc on.
    PivotGridModel* m = c.Model();
    const int hr = m->HeadingRows(), hc = m->HeadingColumns();
    QItemSelection sel;
    // Rossi is the third customer, hence hr + 2, and 2023 and 2024 are the second and third years,
    // hence hc + 1 and hc + 2. The amounts 1.234,56 and 400,00 add up to 1.634,56.
    sel.select(m->index(hr + 2, hc + 1), m->index(hr + 2, hc + 2)); // Rossi 2023 and 2024
    c.GridView()->selectionModel()->select(sel, QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(c.SelectionSum()->text(), "Somma: 1.634,56");
}

TEST_F(Windows, CubeAndMapCommandsWithTheirDialogs)
{
    std::unique_ptr<frmStat> w(Filled());
    const QString folder = userFolder + "/Business Intelligense";
    // Nothing may have created the folder before the first command, otherwise its existence below
    // would not show that the commands make it.
    ASSERT_FALSE(QDir(userFolder).exists());
    // A cancelled dialog changes nothing, but the folders are there.
    answer.clear();
    Click(*w, "SCUB");
    Click(*w, "LMAP");
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].caption, "Salva file dati Cubo");
    EXPECT_EQ(asked[0].filter, "File dati cubo (*.cub)");
    EXPECT_EQ(asked[0].suggested, folder);
    EXPECT_EQ(asked[1].caption, "Apri file dati Mappa");
    EXPECT_EQ(asked[1].filter, "File dati mappa (*.zmp)");
    EXPECT_TRUE(QDir(folder).exists());

    // Keeps the grid as text, to be compared with the other window after loading and again after
    // the failed load.
    const QStringList cells = Grid(w->Cube().Engine().Result());
    answer = folder + "/vendite.cub";
    Click(*w, "SCUB");
    answer = folder + "/vendite.zmp";
    Click(*w, "SMAP");
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << boxes.Prompts().join('\n').toStdString();

    // Into the empty window of "Stat", which has no connection.
    app->RunFCode("Stat");
    ASSERT_EQ(StatWindows().size(), 2u);
    // The order of the windows is not fixed, so the new one is found as the one that is not w.
    frmStat* empty = StatWindows()[0] == w.get() ? StatWindows()[1] : StatWindows()[0];
    // Gives the saving window a title of its own. The window that loads the cube file has to keep
    // its default caption and a map id of 0, since the file brings in the cells and not the
    // analysis identity.
    w->Title = "A";
    answer = folder + "/vendite.cub";
    // Drops the earlier requests so that at(0) below is the one made by LCUB.
    asked.clear();
    Click(*empty, "LCUB");
    EXPECT_EQ(asked.at(0).caption, "Apri file dati Cubo");
    EXPECT_EQ(Grid(empty->Cube().Engine().Result()), cells);
    EXPECT_EQ(empty->windowTitle(), "Esempio Statistiche");
    EXPECT_EQ(empty->MapId, 0);

    // A damaged file is reported with the place and changes nothing.
    QFile bad(folder + "/rotto.zmp");
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("{");
    // Closing flushes the single brace to disk, so the load reads an unfinished JSON object and
    // not an empty file.
    bad.close();
    answer = bad.fileName();
    Click(*empty, "LMAP");
    ASSERT_EQ(boxes.Prompts().size(), 1);
    // Only the start and the end of the message are fixed here; the details of the parse error in
    // between are left open.
    EXPECT_TRUE(boxes.Prompts()[0].startsWith(
        "Errore 3801 (Il file 'rotto.zmp' non è una mappa di statistica valida: JSON non valido"))
        << boxes.Prompts()[0].toStdString();
    EXPECT_TRUE(boxes.Prompts()[0].endsWith("nella procedura Form frmStat->pfileMap"));
    EXPECT_EQ(Grid(empty->Cube().Engine().Result()), cells);
}

TEST_F(Windows, TheTitleDialog)
{
    std::unique_ptr<frmStat> w(Filled());
    w->Stat = "Statistiche Fatturato";
    w->Title = "Vecchio";
    w->setWindowTitle("Statistiche Fatturato - Vecchio");
    // Empty: refused, the dialog stays; then a title of blanks is accepted.
    {
        // The handler plays two attempts on one dialog. The expectations come first, as they
        // describe the fields before it edits them.
        modModal::ScopedHandler<frmStatID> h([](frmStatID& d) {
            EXPECT_EQ(d.windowTitle(), "Analisi statistiche");
            EXPECT_EQ(d.txtStat->text(), "Statistiche Fatturato");
            EXPECT_TRUE(d.txtStat->isReadOnly());
            EXPECT_EQ(d.txtStat->maxLength(), 60);
            EXPECT_EQ(d.txtTitle->maxLength(), 200);
            EXPECT_EQ(d.txtTitle->text(), "Vecchio");
            d.txtTitle->clear();
            d.cmdOk->click();
            EXPECT_FALSE(d.OK);
            d.txtTitle->setText("   ");
            d.cmdOk->click();
        });
        Click(*w, "TANL");
    }
    // Exactly one message: the empty title was refused, while the three blanks went through
    // without a second warning.
    ASSERT_EQ(boxes.Messages().size(), 1);
    EXPECT_EQ(boxes.Messages()[0].prompt, "Attenzione: indicare il titolo");
    EXPECT_EQ(boxes.Messages()[0].style, modMessage::Critical);
    EXPECT_EQ(boxes.Messages()[0].title, "Brantel Torvik.");
    EXPECT_EQ(w->Title, "   ");
    // The caption is the statistic's name, " - " and the title. The title is not trimmed, so one
    // blank of the separator and three of the title make four after the hyphen.
    EXPECT_EQ(w->windowTitle(), "Statistiche Fatturato -    ");
    // Cancelled, or closed another way: nothing changes.
    for (bool cancel : {true, false}) {
        modModal::ScopedHandler<frmStatID> h([cancel](frmStatID& d) {
            // The new text is typed before leaving, so a title taken from the dialog in spite of
            // the cancel would show up as "Nuovo".
            d.txtTitle->setText("Nuovo");
            cancel ? d.cmdCancel->click() : d.reject();
        });
        Click(*w, "TANL");
        EXPECT_EQ(w->Title, "   ");
    }
    // Without a company database the analysis commands report the missing
    // connection once and change nothing.
    boxes.Clear();
    Click(*w, "SANL");
    // Comparing the whole list with a single entry also proves that the error is reported once and
    // not again by an outer caller.
    EXPECT_EQ(boxes.Prompts(),
              QStringList{"Errore 91 (Connessione al database non impostata) nella procedura Modulo di classe cStat->SaveDbMapAS"});
    EXPECT_EQ(w->MapId, 0);
}

TEST_F(Windows, ExcelTotalsStylesAndClose)
{
    // A QPointer turns null when the window is deleted, which is how the end of the test sees that
    // the close command destroyed it.
    QPointer<frmStat> w(Filled());
    const cGridWorkbook* shown = nullptr;
    std::optional<ListWorkbook::Sheet> sheet;
    const QString path = dir.filePath("pivot.xlsx");
    // Takes the place of showing the workbook: the sheet is copied out and the file is saved
    // within the callback, because the workbook is only passed in by reference.
    BICube::WorkbookShown() = [&](const cGridWorkbook& b) {
        sheet = b.Sheet(0);
        b.Save(path);
    };
    // Excel allows neither a colon nor a slash in a sheet name, so the names below are compared
    // with what SheetName makes of this caption.
    w->Cube().SetCaption("Vendite: 2024/25");
    Click(*w, "XLS");
    // The hook is reached through the class and captures local variables, so it has to be emptied
    // before they go out of scope.
    BICube::WorkbookShown() = nullptr;
    (void)shown;
    ASSERT_TRUE(sheet.has_value());
    EXPECT_EQ(sheet->name, ListWorkbook::SheetName("Vendite: 2024/25"));
    // Read back as written: a heading row per column level (the years, then
    // the measure), the row dimension's name above its members, values as
    // numbers in the measure's format.
    const std::vector<WorkbookSheet> book = WorkbookReader::Read(path);
    ASSERT_EQ(book.size(), 1u);
    const WorkbookSheet& ws = book[0];
    EXPECT_EQ(ws.name, ListWorkbook::SheetName("Vendite: 2024/25"));
    // Five columns cover the whole sheet: the row label, three years and the total.
    auto rowTexts = [&](int row) {
        QStringList out;
        for (int c = 0; c < 5; ++c)
            out << ws.Value(row, c).toString();
        return out;
    };
    EXPECT_EQ(rowTexts(0), (QStringList{"", "2022", "2023", "2024", "Totale"}));
    EXPECT_EQ(rowTexts(1), (QStringList{"Cliente", "Importo", "Importo", "Importo", "Importo"}));
    for (int row : {0, 1})
        for (int c = 0; c < 5; ++c) {
            EXPECT_TRUE(ws.Cell(row, c).bold) << row << c;
            EXPECT_TRUE(ws.Cell(row, c).bordered) << row << c;
        }
    // Two heading rows, then six customers and the totals row.
    ASSERT_EQ(ws.RowCount(), 2 + 7);
    // Row 4 is the third customer: two heading rows, then index 2 among the members. The type
    // checks below make sure that names are stored as text and amounts as real numbers.
    EXPECT_EQ(ws.Value(4, 0), QVariant("Rossi"));
    EXPECT_EQ(ws.Value(4, 0).typeId(), QMetaType::QString);
    EXPECT_EQ(ws.Value(4, 2).typeId(), QMetaType::Double);
    EXPECT_DOUBLE_EQ(ws.Value(4, 2).toDouble(), 1234.56);
    EXPECT_EQ(ws.Cell(4, 2).numberFormat, "#,##0.00");
    // A combination without data stays an empty cell; a written zero would be a valid value and
    // fail here.
    EXPECT_FALSE(ws.Value(4, 1).isValid()); // no 2022 for Rossi
    EXPECT_FALSE(ws.Cell(4, 2).bold);
    EXPECT_EQ(ws.Value(8, 0), QVariant("Totale"));

    // A reference to the live settings, so it shows the effect of the clicks that follow without
    // being fetched again.
    PivotGridSpecific& s = w->Cube().Grid().Settings().Specific;
    Click(*w, "TCOL");
    Click(*w, "TROW");
    EXPECT_EQ(s.ColumnTotals(), pvgtDisabled);
    EXPECT_EQ(s.RowTotals(), pvgtDisabled);
    EXPECT_FALSE(w->Item("TCOL")->isChecked());
    // Six customers remain. With the totals on there would be a seventh row.
    EXPECT_EQ(Grid(w->Cube().Engine().Result()).size(), 6); // no totals row
    Click(*w, "TCOL");
    Click(*w, "TROW");
    // Switching the totals back on makes them fixed, which is what moves them into the separate
    // views checked below.
    EXPECT_EQ(s.ColumnTotals(), pvgtFixed);
    EXPECT_EQ(s.RowTotals(), pvgtFixed);
    EXPECT_TRUE(w->Item("TROW")->isChecked());
    EXPECT_TRUE(w->Cube().Engine().Result().TotalsRowFixed());
    // The fixed totals stay in view beside the scrolling grid, which no longer holds them.
    QTableView* fixedRow = w->Cube().TotalsRowView();
    EXPECT_FALSE(fixedRow->isHidden());
    EXPECT_FALSE(w->Cube().TotalsColumnView()->isHidden());
    EXPECT_EQ(fixedRow->model()->index(0, 0).data().toString(), "Totale");
    // Column 0 of the totals row holds its label, so the years 2022, 2023 and 2024 are columns 1
    // to 3.
    EXPECT_EQ(fixedRow->model()->index(0, 3).data().toString(), "763,01"); // 2024
    // The totals column has the same rows as the grid, headings included: two heading rows plus
    // index 2 is row 4, Rossi.
    EXPECT_EQ(w->Cube().TotalsColumnView()->model()->index(4, 0).data().toString(), "1.634,56"); // Rossi
    // The totals are still the model's last row. The scrolling view merely hides it, so that it is
    // not shown twice.
    const int last = w->Cube().Model()->rowCount() - 1;
    EXPECT_TRUE(w->Cube().GridView()->isRowHidden(last));
    // The column totals are the figures at the foot of each column, so switching them off removes
    // the bottom row and not the right-hand column.
    Click(*w, "TCOL");
    EXPECT_TRUE(fixedRow->isHidden());
    // The row count is read again because the model has lost its totals row. The last row is now a
    // customer and must not stay hidden.
    EXPECT_FALSE(w->Cube().GridView()->isRowHidden(w->Cube().Model()->rowCount() - 1));
    Click(*w, "TCOL");

    PivotGridSettings& g = w->Cube().Grid().Settings();
    // Writing out std::pair for the first element gives the list its type, and the shorter braces
    // after it convert to that.
    for (const auto& [key, style] : {std::pair{"STL2", stFlat}, {"STL3", stCtrl3D}, {"STL1", stWinXP}}) {
        // Set to another style before each click, so that the flat background expected below can
        // only come from the command and not from the previous round.
        g.Specific.Background.Style = stCtrl3D;
        Click(*w, key);
        EXPECT_EQ(g.Specific.Background.Style, stFlat) << key;
        EXPECT_EQ(g.Cells.Sort.Style, style) << key;
        EXPECT_EQ(g.RowHeader.Style, style) << key;
        EXPECT_EQ(w->Cube().Engine().Layout().style, style) << key;
    }
    w->show();
    Click(*w, "CLOSE");
    // Closing deletes the window through a posted deferred delete. No event loop is running in the
    // test, so that event is delivered explicitly.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
}

TEST_F(Windows, TheStatCodeOpensIndependentEmptyWindows)
{
    EXPECT_TRUE(app->HasFCode("Stat"));
    // Function codes are case sensitive.
    EXPECT_FALSE(app->HasFCode("stat"));
    EXPECT_FALSE(app->HasFCode("Stat99"));
    app->RunFCode("Stat");
    app->RunFCode("Stat");
    const std::vector<frmStat*> windows = StatWindows();
    ASSERT_EQ(windows.size(), 2u);
    // Each run of the code opens a window with its own cube control, so work in one cannot reach
    // the other.
    EXPECT_NE(&windows[0]->Cube(), &windows[1]->Cube());
    for (frmStat* w : windows) {
        EXPECT_EQ(w->windowTitle(), "Esempio Statistiche");
        EXPECT_TRUE(w->StatID.isEmpty());
        EXPECT_TRUE(w->Stat.isEmpty());
        EXPECT_EQ(w->MapId, 0);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->parentWidget(), nullptr);
    }
    app->RunFCode("Stat99");
    // The complete list is compared, so it also shows that the two successful calls raised no
    // message.
    EXPECT_EQ(boxes.Prompts(), QStringList{"Il codice funzione 'Stat99' non esiste!"});
}

TEST_F(Windows, PrintShowsTheGridInThePreviewUnderTheCaption)
{
    modServices::AttachPrintLibrary(); // as the program attaches it: the preview through modModal
    std::unique_ptr<frmStat> w(Filled());
    w->setWindowTitle("Statistiche Fatturato - Nord");
    // Fixes the clock so that the header can be compared literally. The 30 seconds are there to
    // show that the header stops at the minutes, 08:05.
    modEnvironment::SetNow(QDateTime(QDate(2026, 3, 9), QTime(8, 5, 30)));
    QStringList blocks;
    QString header;
    int pages = 0;
    modModal::ScopedHandler<frmPreview> preview([&](frmPreview& p) {
        pages = p.PageCount();
        zcDocument& doc = *p.Document()->Document();
        // The document's items are counted from 1, so the loop runs up to and including Count.
        for (int i = 1; i <= doc.DocumentItems().Count(); ++i)
            blocks << doc.DocumentItems().ItemAs<zcTextBlock>(i)->Text();
        header = doc.HeaderBlockForPage(1)->ExpandedText();
        // Ends the modal preview so that the click on PRNT returns. What the test needs has been
        // copied out by then.
        p.cmdClose->click();
    });
    Click(*w, "PRNT");
    // TearDown does not touch the clock, so the fixed moment is replaced here with a null
    // QDateTime.
    modEnvironment::SetNow(QDateTime());
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << boxes.Prompts().join('\n').toStdString();
    EXPECT_EQ(pages, 1);
    // The caption heads the page, with its number and the moment of the print.
    EXPECT_EQ(header, "Statistiche Fatturato - Nord\r\nPagina 1 di 1 - 09/03/2026 08:05");
    // The caption belongs to the page header and must not be printed a second time as a block of
    // the body.
    EXPECT_FALSE(blocks.contains("Statistiche Fatturato - Nord"));
    for (const char* t : {"Cliente", "2023", "Importo", "Totale", "Rossi", "1.234,56", "2.308,07"})
        EXPECT_TRUE(blocks.contains(QString::fromUtf8(t))) << t;
}

TEST_F(Windows, PrintSpreadsAWideGridOverLandscapePagesBesideTheRowHeadings)
{
    modServices::AttachPrintLibrary();
    std::unique_ptr<frmStat> w(Filled());
    w->setWindowTitle("Statistiche Fatturato");
    PivotEngine& e = w->Cube().Engine();
    PivotLayout l = e.Layout();
    l.Move(2, dtbCol); // the months beside the years, every measure: far wider than a page
    l.measureHidden = {0, 0, 0};
    l.ExpandAll(e.Cube(), true);
    e.SetLayout(l);
    const int columns = e.Result().ColumnCount();
    // Guards the premise: with few columns the grid would fit on one page and no band would have
    // to continue.
    ASSERT_GT(columns, 20);

    // A copy of what is checked from each printed block: its text, the key of its template and
    // whether it forces a new page. The copy is needed because the checks run after the preview
    // has closed.
    struct Block
    {
        QString text, key;
        bool newPage;
    };
    std::vector<Block> blocks;
    int pages = 0;
    qint32 orientation = 0;
    float margins[4] = {};
    std::vector<double> firstValueAt; // where each page's first value column starts
    modModal::ScopedHandler<frmPreview> preview([&](frmPreview& p) {
        pages = p.PageCount();
        orientation = p.Document()->Orientation();
        zcDocument& doc = *p.Document()->Document();
        margins[0] = doc.MarginLeft();
        margins[1] = doc.MarginTop();
        margins[2] = doc.MarginRight();
        margins[3] = doc.MarginBottom();
        for (int i = 1; i <= doc.DocumentItems().Count(); ++i) {
            const auto b = doc.DocumentItems().ItemAs<zcTextBlock>(i);
            blocks.push_back({b->Text(), b->Template(), b->NewPage() == Before_np});
        }
        // The block after a "Cliente" heading is the first value heading of the same row, and its
        // template's left indent is where the values begin. Stopping one short of the end keeps i
        // + 1 in range.
        for (size_t i = 0; i + 1 < blocks.size(); ++i)
            if (blocks[i].key == "lblHeader1" && blocks[i].text == "Cliente")
                firstValueAt.push_back(
                    doc.Templates().ItemAs<zcFormatBlock>(blocks[i + 1].key)->IndentLeft());
        p.cmdClose->click();
    });
    Click(*w, "PRNT");
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << boxes.Prompts().join('\n').toStdString();
    EXPECT_EQ(orientation, zLandscape);
    for (float m : margins)
        EXPECT_FLOAT_EQ(m, 5);

    // Each continued group of columns starts a page under its headings, a
    // row per column level (the row dimension's name in the last), and lists
    // the rows' labels again.
    std::vector<int> starts, rossi;
    for (size_t i = 0; i < blocks.size(); ++i) {
        if (blocks[i].newPage)
            starts.push_back(int(i));
        if (blocks[i].text == "Rossi")
            rossi.push_back(int(i));
    }
    ASSERT_GE(starts.size(), 1u);
    // At least, not exactly: a band of columns may itself need more than one page for its rows.
    EXPECT_GE(pages, int(starts.size()) + 1);
    const int levels = e.Result().ColumnLevels();
    ASSERT_EQ(levels, 3); // years, months, measures
    // The first band starts at block 0 without a forced page break, so it is missing from starts
    // and is added here. That is also why starts.size() + 1 is the number of bands.
    std::vector<int> bandStarts = {0};
    bandStarts.insert(bandStarts.end(), starts.begin(), starts.end());
    for (size_t k = 0; k < bandStarts.size(); ++k) {
        const int s = bandStarts[k];
        const int end = k + 1 < bandStarts.size() ? bandStarts[k + 1] : int(blocks.size());
        std::vector<QString> firstCells; // the first cell of each heading row of the band
        // Stops after one first cell per column level, or at the end of the band if there are
        // fewer, in which case the comparison below fails.
        for (int i = s; i < end && firstCells.size() < size_t(levels); ++i)
            if (blocks[size_t(i)].key == "lblHeader1")
                firstCells.push_back(blocks[size_t(i)].text);
        EXPECT_EQ(firstCells, (std::vector<QString>{"", "", "Cliente"})) << k;
        EXPECT_EQ(blocks[size_t(s)].key, "lblHeader1");
    }
    EXPECT_EQ(rossi.size(), starts.size() + 1);
    ASSERT_EQ(firstValueAt.size(), starts.size() + 1);
    // 120 * 15 = 1800 twips, and at 1440 twips to the inch of 25.4 mm that is 1.25 inches or 31.75
    // mm.
    const double headingMm = 120 * 15 / (1440.0 / 25.4);
    for (double x : firstValueAt)
        EXPECT_NEAR(x, headingMm, 0.01); // beside the row headings on every page

    // Every value column is printed once, on one of the pages.
    int valueHeadings = 0;
    // The key lblHeader1 belongs to the row heading column, which is repeated in each band, so it
    // is left out. The comparison is exact, so a key such as lblHeader10 still counts. A value
    // column printed twice would push the count above columns * levels.
    for (const Block& b : blocks)
        if (b.key.startsWith("lblHeader") && b.key != "lblHeader1")
            ++valueHeadings;
    EXPECT_EQ(valueHeadings, columns * levels);
}

namespace {

// Draws what the preview would show, as text: one line per drawn line.
class TextSurface : public zSurface
{
public:
    bool IsPrinter() const override { return false; }
    float TwipsPerPixelX() const override { return 15; }
    float TwipsPerPixelY() const override { return 15; }
    // Characters are filed under their position, so the order of drawing does not matter: the maps
    // sort lines from top to bottom and characters from left to right. A character drawn again at
    // the same spot replaces the first.
    void DrawChar(char16_t c) override { m_pages[m_page][CurrentY][CurrentX] = QChar(c); }
    void Line(float, float, float, float, qint32) override {}
    void FillBox(float, float, float, float, qint32) override {}
    void PaintPicture(const QImage&, float, float, float, float) override {}
    void BeginPage(int page) override { m_page = page; }
    // Characters with the same vertical position form one line, joined without gaps, so
    // neighbouring cells run together as in "202220232024Totale". A page that was not drawn gives
    // an empty list.
    QStringList Lines(int page) const
    {
        QStringList out;
        if (auto p = m_pages.find(page); p != m_pages.end())
            for (const auto& [y, chars] : p->second) {
                QString line;
                for (const auto& [x, c] : chars)
                    line += c;
                out << line;
            }
        return out;
    }

private:
    int m_page = 0;
    std::map<int, std::map<float, std::map<float, QChar>>> m_pages;
};

} // namespace

// A grid longer than a page: every page under the caption with its number,
// date and time, and the column headings at its top.
TEST_F(Windows, PrintRepeatsTheColumnHeadingsAndThePageHeaderOnEveryPage)
{
    modServices::AttachPrintLibrary();
    // The window is filled by hand instead of through Filled, because the extra records have to be
    // in the recordset before the cube is built.
    auto* raw = new frmStat(nullptr);
    std::unique_ptr<frmStat> w(raw);
    PivotEngine& e = w->Cube().Engine();
    Define(e.Cube());
    RecordsetPtr rs = MakeRecordset();
    for (int k = 1; k <= 90; ++k) {
        rs->AddNew();
        // The number is padded to three digits, so 7 becomes "Cliente 007". The pattern that
        // counts the printed rows below relies on the three digits.
        rs->SetValue(0, QStringLiteral("Cliente %1").arg(k, 3, 10, QLatin1Char('0')));
        rs->SetValue(1, 2023);
        rs->SetValue(2, QDate(2023, 5, 1));
        rs->SetValue(3, QVariant::fromValue(*Currency::Parse(QStringLiteral("10"))));
        rs->SetValue(4, QVariant());
        rs->SetValue(5, QVariant::fromValue(*Currency::Parse(QStringLiteral("1"))));
        rs->SetValue(6, QVariant::fromValue(*Quantity::Parse(QStringLiteral("1"))));
        rs->Update();
    }
    e.Cube().Build(*rs);
    PivotLayout l = PivotLayout::Initial(e.Cube());
    l.measureHidden = {0, 1, 1};
    e.SetLayout(l);
    ASSERT_GT(e.Result().RowCount(), 90);
    w->setWindowTitle("Statistiche Fatturato");
    modEnvironment::SetNow(QDateTime(QDate(2026, 12, 27), QTime(6, 15)));

    int pages = 0;
    std::vector<QStringList> drawn;
    std::vector<QString> firstOfPage;
    modModal::ScopedHandler<frmPreview> preview([&](frmPreview& p) {
        pages = p.PageCount();
        zcDocument& doc = *p.Document()->Document();
        TextSurface surface;
        // Draws all the pages as the preview would, repeated headings and headers included, while
        // the document blocks hold just the flowing content.
        zPageWalker(doc).PrintPages(surface, 1, qint16(pages));
        for (int n = 1; n <= pages; ++n) {
            drawn.push_back(surface.Lines(n));
            // The first item of the page in the document's own flow, which does not include the
            // headings repeated above it.
            firstOfPage.push_back(doc.DocumentItems().ItemAs<zcTextBlock>(doc.GetPageInfo(qint16(n)).FirstItem)->Text());
        }
        p.cmdClose->click();
    });
    Click(*w, "PRNT");
    modEnvironment::SetNow(QDateTime());
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << boxes.Prompts().join('\n').toStdString();
    ASSERT_GE(pages, 3);
    ASSERT_EQ(drawn.size(), size_t(pages));
    QStringList labels;
    for (int n = 1; n <= pages; ++n) {
        // Pages are counted from 1 and the vector from 0, so page n is at n - 1.
        const QStringList& lines = drawn[size_t(n - 1)];
        ASSERT_GE(lines.size(), 4) << n;
        EXPECT_EQ(lines[0], "Statistiche Fatturato") << n;
        EXPECT_EQ(lines[1], QStringLiteral("Pagina %1 di %2 - 27/12/2026 06:15").arg(n).arg(pages));
        // The headings as on the first page, a line per column level.
        EXPECT_EQ(lines[2], drawn[0][2]) << n;
        EXPECT_EQ(lines[3], drawn[0][3]) << n;
        if (n > 1) { // the page's own flow starts with a row, under the repeated headings
            EXPECT_TRUE(firstOfPage[size_t(n - 1)].startsWith("Cliente ")) << n;
        }
        for (int k = 4; k < lines.size(); ++k)
            labels << lines[k];
    }
    EXPECT_EQ(drawn[0][2], "202220232024Totale");
    EXPECT_EQ(drawn[0][3], "ClienteImportoImportoImportoImporto");
    // Every row printed once.
    EXPECT_EQ(labels.filter(QRegularExpression("^Cliente \\d{3}")).size(), 90);
    EXPECT_TRUE(labels.last().startsWith("Totale")) << labels.last().toStdString();
}

// "STL3" raises every cell on a bevel (a light top and left edge, a shadow at
// the bottom and right, the fill inside); "STL2" leaves the fill flat to the
// edges.
TEST_F(Windows, ThreeDStyleDrawsRaisedBevels)
{
    std::unique_ptr<frmStat> w(Filled());
    w->resize(900, 600);
    w->show();
    QTableView* v = w->Cube().GridView();
    // A selected or current cell may be painted in highlight colours, which would spoil the pixels
    // compared below.
    v->clearSelection();
    v->setCurrentIndex(QModelIndex());
    // The bevel colours are read from the view's own palette, so the test does not depend on the
    // platform's theme.
    const QRgb light = v->palette().color(QPalette::Light).rgb();
    const QRgb shadow = v->palette().color(QPalette::Shadow).rgb();
    const QRgb heading = qRgb(236, 233, 216);
    struct Edges
    {
        QRgb top, left, bottom, right, inside;
    };
    auto edges = [&](int row, int col) {
        // Grabs the viewport anew on each call, so a style changed by a click in between is seen.
        // The cell's rectangle is in viewport coordinates and is used on the image as it is.
        const QImage img = v->viewport()->grab().toImage();
        const QRect r = v->visualRect(v->model()->index(row, col));
        const int x = r.center().x(), y = r.center().y();
        // The cell's rectangle leaves out the grid line.
        auto at = [&](int px, int py) { return img.pixel(px, py) | 0xFF000000u; };
        // The edges are read at their midpoints, away from the corners where light and shadow
        // meet. The inside pixel lies one step in from the top left corner, clear of the border
        // and of the text.
        return Edges{at(x, r.top()), at(r.left(), y), at(x, r.bottom()), at(r.right(), y), at(r.left() + 1, r.top() + 1)};
    };
    // With two heading rows the cells below are (0, 2), (1, 0), (3, 0) and (3, 2), one of each
    // kind.
    const int hr = w->Cube().Model()->HeadingRows();
    // A column heading, the dimension name, a row heading, a data cell.
    const std::vector<std::pair<int, int>> cells = {{0, 2}, {hr - 1, 0}, {hr + 1, 0}, {hr + 1, 2}};
    Click(*w, "STL3");
    for (const auto& [row, col] : cells) {
        const Edges e = edges(row, col);
        EXPECT_EQ(e.top, light) << row << "," << col;
        EXPECT_EQ(e.left, light) << row << "," << col;
        EXPECT_EQ(e.bottom, shadow) << row << "," << col;
        EXPECT_EQ(e.right, shadow) << row << "," << col;
    }
    EXPECT_EQ(edges(0, 2).inside, heading);
    Click(*w, "STL2");
    for (const auto& [row, col] : cells) {
        const Edges e = edges(row, col);
        EXPECT_NE(e.bottom, shadow) << row << "," << col;
        // Without a bevel the border pixels have the same colour as the fill. Comparing with the
        // cell's own inside works for headings and data cells alike, whatever their fill.
        EXPECT_EQ(e.top, e.inside) << row << "," << col;
        EXPECT_EQ(e.bottom, e.inside) << row << "," << col;
    }
    EXPECT_EQ(edges(0, 2).top, heading);
}
