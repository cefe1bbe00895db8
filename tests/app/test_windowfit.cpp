// Every window the menus open, on the screens users have, in the interface
// face and in a wider one: each opens inside the screen's free area, its
// commands inside it and unclipped, no label, button or column header is cut,
// and its stretched panels and lists reach their panels' edges.
#include "FunctionRunner.h"
#include "ProgramFixture.h"
#include "StatisticsRows.h"
#include "ProdOrderHooks.h"
#include "cMaterials.h"
#include "cProdStock.h"
#include "services/modServices.h"
#include "WindowFit.h"
#include "controls/cAnchor.h"
#include "modModal.h"
#include "windows/BICube.h"
#include "windows/cListBar.h"
#include "windows/frmConvUM.h"
#include "windows/frmDateSel.h"
#include "windows/frmFIItem.h"
#include "windows/frmMain.h"
#include "windows/frmMatchDate.h"
#include "windows/frmPrint.h"
#include "windows/frmRating.h"
#include "windows/frmStat.h"
#include "windows/frmUserCard.h"
#include "cUserManage.h"
#include "cUserStore.h"

#include <memory>
#include <utility>
#include <vector>

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTreeWidget>

using program_test::ProgramTest;
using program_test::MenuCodes;
using program_test::RunFunction;
using window_fit::FitFaults;
using window_fit::TooLarge;
using window_fit::kTooLargeFor1280x800;

namespace {

// Windows reached from the menus' windows, opened as those windows open them
// (an item "P1" exists), each under a code of its own, with the window class
// the code must show.
struct Reached
{
    QString code;
    std::function<void(cApplication&)> open;
    QString window;
};
const QList<Reached> kReached = {
    {QStringLiteral("~NewBill"), [](cApplication& a) { a.MatMan()->AddDisBas(QStringLiteral("DB"), QStringLiteral("P1")); },
     QStringLiteral("frmDBas1")},
    {QStringLiteral("~NewExtBill"), [](cApplication& a) { a.MatMan()->AddDisBas(QStringLiteral("DL"), QStringLiteral("P1")); },
     QStringLiteral("frmDBas1")},
    {QStringLiteral("~NewCycle"), [](cApplication& a) { a.MatMan()->AddCicLav(QStringLiteral("00"), QStringLiteral("P1")); },
     QStringLiteral("frmCIC1")},
    // "Nuovo ordine di produzione" in a company whose new orders have phases.
    {QStringLiteral("~NewPhasedOrder"), [](cApplication& a) { a.PeS()->orderHooks().NewOrder(true, 0, QString()); },
     QStringLiteral("frmOdpDocN")},
    // The position windows' "..." beside the quantity: the unit conversion.
    {QStringLiteral("~ConvUM"),
     [](cApplication&) {
         frmConvUM conversion;
         conversion.init(QStringLiteral("P1"), QStringLiteral("1"), QStringLiteral("Pezzi"));
     },
     QStringLiteral("frmConvUM")},
    // The user list's "Nuovo": every authorisation code with its description.
    {QStringLiteral("~NewUser"),
     [](cApplication& a) {
         frmUserCard card(*a.UsMa());
         card.InitForm(cUserRecord(), a.UsMa()->Store().AuthCodes(), {});
         modModal::ShowModal(card);
     },
     QStringLiteral("frmUserCard")},
};

// The screens users have, each in the interface face and in the wider one.
std::vector<std::pair<QRect, QFont>> Screens()
{
    const QFont face = QApplication::font(), wide = window_fit::WideFont();
    return {{QRect(0, 0, 1280, 800), face}, {QRect(0, 0, 1600, 1000), face},
            {QRect(0, 0, 1280, 800), wide}, {QRect(0, 0, 1600, 1000), wide}};
}

} // namespace

TEST_P(ProgramTest, EveryWindowOpensInsideTheScreenWithItsCommandsAndTextsWhole)
{
    QHash<QByteArray, QString> tooLarge;
    for (const TooLarge& t : kTooLargeFor1280x800) {
        EXPECT_FALSE(t.reason.trimmed().isEmpty()) << t.windowClass.constData();
        tooLarge.insert(t.windowClass, t.reason);
    }
    QStringList codes = MenuCodes();
    ASSERT_GT(codes.size(), 100);
    DB().Exec(QStringLiteral("INSERT INTO MMAT1 (MATID, MTEXT, STATE, TYPMID, CATGID, TIPAP, UMBAS) "
                             "VALUES ('P1', 'Prodotto', 'NM', 'PRDF', 1, 'PR', 'PZ')"));
    QHash<QString, QString> reachedWindow;
    for (const Reached& r : kReached) {
        app->RegisterFCode(r.code, [this, open = r.open] { open(*app); });
        codes << r.code;
        reachedWindow.insert(r.code, r.window);
    }
    for (const auto& [area, font] : Screens()) {
        const window_fit::ScopedFont inFont(font);
        modServices::SetAvailableAreaOverride(area);
        // The main window over the whole area, as the program shows it.
        if (frmMain* main = app->MainWindow()) {
            window_fit::CoverArea(*main, area);
            const QStringList bar = window_fit::LeftBarFaults(*main->LeftBar);
            EXPECT_TRUE(bar.isEmpty()) << area.width() << "x" << area.height() << " left bar:\n  "
                                       << bar.join(QStringLiteral("\n  ")).toStdString();
        }
        int windows = 0;
        for (const QString& code : codes) {
            const program_test::FunctionRun run = RunFunction(*app, code, [&](QWidget& w) {
                ++windows;
                const QByteArray cls = w.metaObject()->className();
                if (area.width() == 1280 && tooLarge.contains(cls))
                    return;
                QStringList faults = FitFaults(w, area);
                faults.removeIf([&](const QString& f) { return window_fit::IsOpenFault(cls, f); });
                EXPECT_TRUE(faults.isEmpty()) << area.width() << "x" << area.height() << " "
                                              << window_fit::FontName(font).toStdString() << " " << code.toStdString()
                                              << " " << cls.constData() << " \"" << w.windowTitle().toStdString()
                                              << "\":\n  " << faults.join(QStringLiteral("\n  ")).toStdString();
            });
            if (reachedWindow.contains(code)) {
                EXPECT_TRUE(run.windows.join(u';').contains(reachedWindow.value(code)))
                    << code.toStdString() << ": " << run.windows.join(u';').toStdString() << " / "
                    << run.boxes.join(u';').toStdString();
            }
        }
        EXPECT_GT(windows, 100);
    }
    modServices::SetAvailableAreaOverride({});
}

// The statistics read from cubes with data: a field's button showed its
// caption cut ("po document") in the rows bar, and squeezed in a dimensions
// bar holding every field. Checked as the windows open, then with every field
// moved to the dimensions bar through its button's menu, on both screens in
// both faces.
TEST_P(ProgramTest, StatisticsWithDataShowEveryFieldWhole)
{
    testdb::FillStatisticsViews(DB());
    for (const auto& [area, font] : Screens()) {
        const window_fit::ScopedFont inFont(font);
        modServices::SetAvailableAreaOverride(area);
        for (int i = 1; i <= 10; ++i) {
            const QString code = QStringLiteral("Stat%1").arg(i);
            const std::string where = std::to_string(area.width()) + "x" + std::to_string(area.height()) + " "
                                      + window_fit::FontName(font).toStdString() + " " + code.toStdString();
            int shown = 0;
            RunFunction(*app, code, [&](QWidget& w) {
                auto* stat = qobject_cast<frmStat*>(&w);
                ASSERT_TRUE(stat) << where;
                ++shown;
                BICube& cube = stat->Cube();
                EXPECT_GT(cube.Engine().Cube().Facts(), 0) << where;
                const QStringList opened = FitFaults(w, area);
                EXPECT_TRUE(opened.isEmpty()) << where << ":\n  " << opened.join(QStringLiteral("\n  ")).toStdString();
                const PivotLayout before = cube.Engine().Layout();
                for (const std::vector<int>* bar : {&before.colBar, &before.rowBar})
                    for (int d : *bar) {
                        QMenu* menu = cube.FieldMenu(cube.Engine().Cube().Dimensions()[size_t(d)].column);
                        for (QAction* a : menu->actions())
                            if (a->text() == u"Sposta in dimensioni")
                                a->trigger();
                    }
                Settle();
                const PivotLayout& full = cube.Engine().Layout();
                EXPECT_TRUE(full.colBar.empty() && full.rowBar.empty()) << where;
                const QStringList moved = FitFaults(w, area);
                EXPECT_TRUE(moved.isEmpty()) << where << ", every field in \"Dimensioni\":\n  "
                                             << moved.join(QStringLiteral("\n  ")).toStdString();
            });
            EXPECT_EQ(shown, 1) << where;
        }
    }
    modServices::SetAvailableAreaOverride({});
}

// The partner lists opened one after another cascade from the first, each
// wholly inside the main window's area (not pushed against its bottom edge,
// nor laid exactly over an earlier one), on the screens users have and in
// both faces.
TEST_P(ProgramTest, PartnerListsOpenedTogetherOpenInsideTheMainWindowsArea)
{
    const QFont face = QApplication::font(), wide = window_fit::WideFont();
    const std::pair<QRect, QFont> screens[] = {{QRect(0, 0, 1280, 800), face}, {QRect(0, 0, 1024, 700), face},
                                               {QRect(0, 0, 1280, 800), wide}};
    frmMain* main = app->MainWindow();
    ASSERT_TRUE(main);
    for (const auto& [area, font] : screens) {
        const window_fit::ScopedFont inFont(font);
        modServices::SetAvailableAreaOverride(area);
        window_fit::CoverArea(*main, area);
        Settle();
        for (const char* code : {"SuppAdm", "ValFor", "AgeAdm", "CustAdm"}) {
            main->DoCommand(QLatin1String(code));
            Settle();
        }
        const QRect room = main->mdiArea->viewport()->rect();
        const QList<QMdiSubWindow*> subs = main->mdiArea->subWindowList();
        EXPECT_EQ(subs.size(), 4);
        QList<QPoint> places;
        for (QMdiSubWindow* sub : subs) {
            const QRect g = sub->geometry();
            const std::string where = std::to_string(area.width()) + "x" + std::to_string(area.height()) + " " +
                                      window_fit::FontName(font).toStdString() + " \"" +
                                      sub->windowTitle().toStdString() + "\" at " + std::to_string(g.x()) + "," +
                                      std::to_string(g.y()) + " " + std::to_string(g.width()) + "x" +
                                      std::to_string(g.height());
            EXPECT_TRUE(room.contains(g)) << where << " in " << room.width() << "x" << room.height();
            EXPECT_FALSE(places.contains(g.topLeft())) << where << " over an earlier one";
            places << g.topLeft();
        }
        main->mdiArea->closeAllSubWindows();
        Settle();
    }
    modServices::SetAvailableAreaOverride({});
}

// The check sees what a user reads cut: a date box's date, a line edit's text,
// a laid-out combo's widest item, a caption under the box beside it, and a
// column's cells where the list has room to spare.
TEST(FitCheck, SeesTheTextsAUserReadsCut)
{
    QWidget window;
    window.setObjectName(QStringLiteral("frmProbe"));
    auto* date = new QComboBox(&window);
    date->setObjectName(QStringLiteral("cmbDate"));
    date->setEditable(true);
    date->setEditText(QStringLiteral("29/12/2026"));
    date->setGeometry(10, 10, 50, 22);
    auto* text = new QLineEdit(QStringLiteral("Rimessa diretta 30 giorni"), &window);
    text->setObjectName(QStringLiteral("txtPay"));
    text->setGeometry(10, 40, 60, 22);
    auto* label = new QLabel(QStringLiteral("N° di serie"), &window);
    label->setObjectName(QStringLiteral("lblSN"));
    label->setGeometry(10, 70, 100, 22);
    auto* box = new QLineEdit(&window);
    box->setObjectName(QStringLiteral("txtSN"));
    box->setGeometry(30, 70, 100, 22);
    auto* row = new QWidget(&window);
    row->setGeometry(10, 100, 200, 30);
    auto* layout = new QHBoxLayout(row);
    auto* vat = new QComboBox;
    vat->setObjectName(QStringLiteral("cmbVat"));
    vat->addItems({QStringLiteral("22"), QStringLiteral("Aliquota ordinaria 22%")});
    vat->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    vat->setMinimumContentsLength(2);
    vat->setMaximumWidth(60);
    layout->addWidget(vat);
    auto* list = new QTreeWidget(&window);
    list->setObjectName(QStringLiteral("lvList"));
    list->setGeometry(10, 140, 400, 150);
    list->header()->setStretchLastSection(false);
    list->setHeaderLabels({QStringLiteral("Tipo")});
    list->setColumnWidth(0, 40);
    list->addTopLevelItem(new QTreeWidgetItem({QStringLiteral("Prodotto finito")}));
    window.resize(500, 320);
    window.show();
    QCoreApplication::processEvents();

    const QString faults = FitFaults(window, QRect(0, 0, 1280, 800)).join(u'\n');
    for (const char* expected : {"QComboBox cmbDate \"29/12/2026\"", "QLineEdit txtPay \"Rimessa diretta 30 giorni\"",
                                 "QLabel lblSN \"N° di serie\" under QLineEdit txtSN",
                                 "QComboBox cmbVat item \"Aliquota ordinaria 22%\"",
                                 "QTreeWidget lvList: cells of \"Tipo\" cut with room to spare"})
        EXPECT_TRUE(faults.contains(QString::fromUtf8(expected))) << expected << "\n" << faults.toStdString();
}

// The check sees an anchored control short of its panel's edge: a section
// leaving an empty strip beside it, a list doing so on a page not shown (looked
// at shown, then hidden again), and a box held off the distance its anchor keeps.
TEST(FitCheck, SeesAnAnchoredControlShortOfItsPanel)
{
    QWidget window;
    window.setObjectName(QStringLiteral("frmProbe"));
    window.resize(600, 400);
    auto* shown = new QGroupBox(&window);
    shown->setObjectName(QStringLiteral("Frame1"));
    shown->setGeometry(10, 10, 400, 300);
    auto* box = new QLineEdit(shown);
    box->setObjectName(QStringLiteral("txtName"));
    box->setGeometry(8, 20, 380, 22);
    box->setMinimumWidth(380);
    auto* page = new QGroupBox(&window);
    page->setObjectName(QStringLiteral("Frame2"));
    page->setGeometry(10, 10, 580, 300);
    auto* list = new QTreeWidget(page);
    list->setObjectName(QStringLiteral("lvPos"));
    list->setGeometry(8, 20, 400, 270);
    page->hide();
    cAnchor anchor;
    anchor.SetAnchorForm(window);
    for (QWidget* w : std::initializer_list<QWidget*>{shown, page, list})
        anchor.Anchor(*w, 30);
    anchor.Anchor(*box, 22);
    window.show();
    QCoreApplication::processEvents();
    window.resize(500, 400);
    QCoreApplication::processEvents();

    const QStringList faults = FitFaults(window, QRect(0, 0, 1280, 800));
    // The strips as the panel's inside measures them (a group box's frame off).
    const struct
    {
        const char* start;
        const char* end;
    } expected[] = {{"QGroupBox Frame1 (anchor 30) stretched, 190 px", "of QWidget frmProbe empty at its right"},
                    {"QLineEdit txtName (anchor 22) -88 px", "from the right edge of QGroupBox Frame1, kept at 12"},
                    {"QTreeWidget lvPos (anchor 30) stretched,", "of QGroupBox Frame2 empty at its right"}};
    for (const auto& e : expected)
        EXPECT_TRUE(std::any_of(faults.begin(), faults.end(), [&](const QString& f) {
            return f.startsWith(QLatin1String(e.start)) && f.endsWith(QLatin1String(e.end));
        })) << e.start << "\n" << faults.join(u'\n').toStdString();
    EXPECT_TRUE(page->isHidden());
}

// The dialogs built as fixed: no minimise or maximise button, the close button
// where they have one, and once they show a size held, so that no window
// manager offers to drag or maximise them.
TEST_P(ProgramTest, FixedDialogsOfferNeitherMinimiseNorMaximise)
{
    const struct
    {
        std::function<QDialog*()> make;
        bool close;
    } cases[] = {
        {[this] { return new frmFIItem(*app); }, false},
        {[this] { return new frmRating(*app); }, false},
        {[] { return new frmMatchDate; }, true},
        {[] { return new frmDateSel; }, true},
        {[] { return new frmPrint; }, true},
    };
    for (const auto& c : cases) {
        std::unique_ptr<QDialog> d(c.make());
        SCOPED_TRACE(d->metaObject()->className());
        const Qt::WindowFlags flags = d->windowFlags();
        EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
        EXPECT_EQ(flags.testFlag(Qt::WindowCloseButtonHint), c.close);
        modModal::Place(*d);
        d->show();
        Settle();
        EXPECT_EQ(d->minimumSize(), d->size());
        EXPECT_EQ(d->maximumSize(), d->size());
        d->hide();
    }
}
