// Where and how large windows open, the explorer bar's height and folding, and
// the column fitting, on the screens users have.
#include "controls/cAnchor.h"
#include "controls/cExplorerBar.h"
#include "services/modServices.h"
#include "services/modServices_Placement.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTreeWidget>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

namespace {

const QRect kScreens[] = {QRect(0, 0, 1280, 800), QRect(0, 0, 1600, 1000)};

class PlacementTest : public ::testing::Test
{
protected:
    void SetUp() override { Store().clear(); }
    void TearDown() override
    {
        modServices::SetAvailableAreaOverride({});
        Store().clear();
    }
    static QSettings Store() { return QSettings(QSettings::UserScope, modServices::SettingsOrganization); }
    static void Settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    static std::unique_ptr<QWidget> Window(const char* name, QSize size)
    {
        auto w = std::make_unique<QWidget>();
        w->setObjectName(QLatin1String(name));
        w->resize(size);
        return w;
    }
    static bool Inside(const QRect& area, const QWidget& w) { return area.contains(w.frameGeometry()); }
};

} // namespace

TEST_F(PlacementTest, WindowsOpenWhollyInsideTheAreaAtTheSizeTheyAskFor)
{
    for (const QRect& area : kScreens) {
        SCOPED_TRACE(area.width());
        modServices::SetAvailableAreaOverride(area);

        // Built larger than the screen: as large as the screen allows.
        auto big = Window("frmBig", {1500, 990});
        modServices::ShowForm(*big);
        Settle();
        EXPECT_TRUE(Inside(area, *big));
        EXPECT_EQ(big->width(), std::min(1500, area.width() - (big->frameGeometry().width() - big->width())));

        // Without a place of its own: in the middle of the area, at its size.
        auto plain = Window("frmPlain", {600, 400});
        modServices::ShowForm(*plain);
        Settle();
        EXPECT_EQ(plain->size(), QSize(600, 400));
        EXPECT_LE(std::abs(plain->frameGeometry().center().x() - area.center().x()), 2);
        EXPECT_LE(std::abs(plain->frameGeometry().center().y() - area.center().y()), 2);

        // A layout that asks for more than the size it was built at gets it.
        auto laid = Window("frmLaid", {200, 100});
        auto* layout = new QVBoxLayout(laid.get());
        auto* wide = new QPushButton(QStringLiteral("Conferma"), laid.get());
        wide->setMinimumSize(500, 300);
        layout->addWidget(wide);
        modServices::ShowForm(*laid);
        Settle();
        EXPECT_GE(laid->width(), 500);
        EXPECT_GE(laid->height(), 300);
        EXPECT_TRUE(Inside(area, *laid));
    }
}

TEST_F(PlacementTest, ARememberedPlaceOffTheScreenComesBackInsideAtItsSize)
{
    for (const QRect& area : kScreens) {
        SCOPED_TRACE(area.width());
        modServices::SetAvailableAreaOverride(area);
        {
            QSettings s = Store();
            s.setValue("frmKept/Left", QString::number(1513 * 15));
            s.setValue("frmKept/Top", QString::number(474 * 15));
            s.setValue("frmKept/Width", QString::number(897 * 15));
            s.setValue("frmKept/Height", QString::number(554 * 15));
        }
        auto w = Window("frmKept", {300, 200});
        modServices::LoadFormSetting(*w);
        modServices::ShowForm(*w);
        Settle();
        EXPECT_EQ(w->size(), QSize(897, 554));
        EXPECT_TRUE(Inside(area, *w)) << w->x() << "," << w->y();
        // A remembered place that fits is kept as it is.
        auto again = Window("frmKept2", {300, 200});
        again->move(40, 50);
        modServices::ShowForm(*again);
        Settle();
        EXPECT_EQ(again->pos(), QPoint(40, 50));
    }
}

TEST_F(PlacementTest, AWindowThatKeepsTheLeftBarVisibleOpensBesideIt)
{
    modServices::SetAvailableAreaOverride(QRect(0, 0, 1280, 800));
    auto w = Window("frmBeside", {900, 500});
    auto* anchor = new cAnchor(w.get());
    anchor->SetMaxLeft(230 * 15);
    anchor->SetAnchorForm(*w);
    w->move(0, 0);
    modServices::ShowForm(*w);
    Settle();
    EXPECT_GE(w->frameGeometry().left(), 230);
    EXPECT_TRUE(Inside(QRect(0, 0, 1280, 800), *w));
    EXPECT_EQ(modServices::AvailableArea(w.get()), QRect(230, 0, 1050, 800));
}

TEST_F(PlacementTest, ADialogOpensWideEnoughForItsWholeCaption)
{
    modServices::SetAvailableAreaOverride(QRect(0, 0, 1280, 800));
    auto w = Window("frmNarrow", {200, 120});
    w->setWindowTitle(QStringLiteral("Password dell'amministratore[*]"));
    const int title = modServices::TitleWidth(*w);
    EXPECT_GT(title, 200);
    modServices::ShowForm(*w);
    Settle();
    EXPECT_EQ(w->width(), title);
    // Never wider than the area, and no caption asks nothing.
    auto wide = Window("frmLongCaption", {200, 120});
    wide->setWindowTitle(QString(400, u'W'));
    modServices::ShowForm(*wide);
    Settle();
    EXPECT_TRUE(Inside(QRect(0, 0, 1280, 800), *wide));
    EXPECT_EQ(modServices::TitleWidth(QWidget()), 0);
}

TEST_F(PlacementTest, TheExplorerBarTakesItsWindowsHeightAndShowsItsCommandsAtOpening)
{
    modServices::SetAvailableAreaOverride(QRect(0, 0, 1600, 1000));
    auto w = Window("frmBar", {600, 300});
    auto* bar = new cExplorerBar(w.get());
    bar->setGeometry(0, 0, 190, 300);
    cExplorerBar::Bar* cmd = bar->AddBar(QStringLiteral("CMD"), QStringLiteral("Azioni"));
    for (int i = 0; i < 20; ++i)
        cmd->AddItem(QStringLiteral("C%1").arg(i), QStringLiteral("Comando %1").arg(i));
    modServices::ShowForm(*w);
    Settle();
    // The window opens tall enough for every command, the bar as tall as the window.
    EXPECT_GE(w->height(), bar->ContentHeight());
    EXPECT_EQ(bar->height(), w->height());
    w->resize(1500, 990 - (w->frameGeometry().height() - w->height()));
    Settle();
    EXPECT_EQ(bar->height(), w->height());
}

TEST_F(PlacementTest, AShortBarFoldsItsPanelsSoThatItsLastCommandsShow)
{
    QWidget w;
    w.resize(400, 260);
    auto* bar = new cExplorerBar(&w);
    bar->setGeometry(0, 0, 190, 260);
    cExplorerBar::Bar* main = bar->AddBar(QStringLiteral("MAIN"), QStringLiteral("Lista"));
    main->AddItem(QStringLiteral("OPEN"), QStringLiteral("Apri"));
    cExplorerBar::Bar* filter = bar->AddBar(QStringLiteral("FILTER"), QStringLiteral("Filtra dati lista"));
    auto* panel = new QWidget;
    panel->setMinimumHeight(220);
    filter->AddControl(panel);
    cExplorerBar::Bar* opt = bar->AddBar(QStringLiteral("OPT"), QStringLiteral("Opzioni"));
    cExplorerBar::Item* excel = opt->AddItem(QStringLiteral("EXCEL"), QStringLiteral("Esp. Excel"));
    w.show();
    Settle();
    EXPECT_FALSE(filter->Expanded());
    EXPECT_TRUE(main->Expanded());
    EXPECT_TRUE(opt->Expanded());
    const QRect shown = QRect(excel->mapTo(bar->viewport(), QPoint(0, 0)), excel->size());
    EXPECT_TRUE(bar->viewport()->rect().contains(shown));
}

TEST_F(PlacementTest, ColumnsFitTheirHeadersAndTheirDatesAndAmounts)
{
    QTreeWidget list;
    list.header()->setStretchLastSection(false);
    list.setColumnCount(3);
    list.setHeaderLabels({QStringLiteral("Data richiesta"), QStringLiteral("Importo"), QStringLiteral("Testo")});
    for (int c = 0; c < 3; ++c)
        list.setColumnWidth(c, 20);
    list.addTopLevelItem(new QTreeWidgetItem({QStringLiteral("01/01/2026"), QStringLiteral("1.234,50"),
                                              QStringLiteral("una descrizione lunga da non misurare")}));
    modServices::FitViewColumns(list);
    const QFontMetrics fm(list.font());
    const QFontMetrics hm(list.header()->font());
    EXPECT_GE(list.columnWidth(0), hm.horizontalAdvance(QStringLiteral("Data richiesta")));
    EXPECT_GE(list.columnWidth(1), fm.horizontalAdvance(QStringLiteral("1.234,50")));
    const int text = list.columnWidth(2);
    EXPECT_LT(text, fm.horizontalAdvance(QStringLiteral("una descrizione lunga da non misurare")));
    // Rows that come later are fitted too.
    list.addTopLevelItem(new QTreeWidgetItem({QStringLiteral("02/01/2026"), QStringLiteral("-12.345.678,90")}));
    Settle();
    EXPECT_GE(list.columnWidth(1), fm.horizontalAdvance(QStringLiteral("-12.345.678,90")));
    EXPECT_EQ(list.columnWidth(2), text);

    for (const char* value : {"01/01/2026", "1.234,50", "-5", "22%", "3,5 %"})
        EXPECT_TRUE(modServices::IsValueText(QLatin1String(value))) << value;
    for (const char* value : {"", "ABC", "12A", "Data"})
        EXPECT_FALSE(modServices::IsValueText(QLatin1String(value))) << value;
}

TEST_F(PlacementTest, AWindowGrowsToShowTheColumnsTheFittingWidens)
{
    for (const QRect& area : kScreens) {
        SCOPED_TRACE(area.width());
        modServices::SetAvailableAreaOverride(area);
        // The list shares the width with a box beside it, and its columns are
        // narrower than their headers until the fitting widens them.
        auto frm = Window("frmWideList", {300, 200});
        auto* layout = new QHBoxLayout(frm.get());
        auto* list = new QTreeWidget;
        list->header()->setStretchLastSection(false);
        const QStringList labels{QStringLiteral("Ragione sociale del cliente"), QStringLiteral("Partita IVA"),
                                 QStringLiteral("Codice fiscale"), QStringLiteral("Località di consegna")};
        list->setHeaderLabels(labels);
        for (int c = 0; c < labels.size(); ++c)
            list->setColumnWidth(c, 20);
        layout->addWidget(list, 1);
        layout->addWidget(new QLineEdit, 1);
        modServices::ShowForm(*frm);
        Settle();
        EXPECT_TRUE(Inside(area, *frm));
        const QFontMetrics hm(list->header()->font());
        EXPECT_GE(list->columnWidth(0), hm.horizontalAdvance(labels[0]));
        EXPECT_LE(list->header()->length(), list->viewport()->width());
    }
}

// A fixed dialog: no minimise or maximise button, a close button only where
// it has one, and the size it opens at held, so that no window manager offers
// to drag or maximise it; placed again, it is measured anew and held again.
TEST_F(PlacementTest, AFixedDialogIsHeldAtTheSizeItOpensAt)
{
    for (const bool close : {false, true}) {
        const Qt::WindowFlags flags = modServices::FixedDialogFlags(close);
        EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)) << close;
        EXPECT_EQ(flags.testFlag(Qt::WindowCloseButtonHint), close);
        EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint) && flags.testFlag(Qt::CustomizeWindowHint));
    }
    modServices::SetAvailableAreaOverride(QRect(0, 0, 1280, 800));
    QWidget dialog(nullptr, modServices::FixedDialogFlags(false));
    dialog.setObjectName(QStringLiteral("frmFixed"));
    dialog.setWindowTitle(QStringLiteral("Contabilità"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* box = new QLineEdit(&dialog);
    box->setMinimumWidth(300);
    layout->addWidget(box);
    modServices::ShowForm(dialog);
    Settle();
    const QSize placed = dialog.size();
    EXPECT_GE(placed.width(), 300);
    EXPECT_EQ(dialog.minimumSize(), placed);
    EXPECT_EQ(dialog.maximumSize(), placed);
    // A window manager that draws the buttons anyway: minimised or maximised, it comes back.
    for (const Qt::WindowState state : {Qt::WindowMinimized, Qt::WindowMaximized}) {
        dialog.setWindowState(state);
        Settle();
        EXPECT_EQ(dialog.windowState(), Qt::WindowNoState) << state;
        EXPECT_EQ(dialog.size(), placed);
    }
    dialog.hide();
    box->setMinimumWidth(500);
    modServices::ShowForm(dialog);
    Settle();
    EXPECT_GE(dialog.width(), 500);
    EXPECT_EQ(dialog.minimumSize(), dialog.size());
    EXPECT_EQ(dialog.maximumSize(), dialog.size());
    // A window without the mark keeps its own limits.
    auto plain = Window("frmPlain", {300, 200});
    modServices::ShowForm(*plain);
    Settle();
    EXPECT_NE(plain->minimumSize(), plain->maximumSize());
}
