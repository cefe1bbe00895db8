#include "TorvikError.h"
#include "controls/cAnchor.h"
#include "services/modServices.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A window whose own resize handling notes where its first control was by then.
class ProbeForm : public QWidget
{
public:
    QRect seenAtResize;
    QWidget* watched = nullptr;

protected:
    void resizeEvent(QResizeEvent*) override
    {
        if (watched)
            seenAtResize = watched->geometry();
    }
};

class AnchorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        form.setObjectName(QStringLiteral("frmAnchorTest"));
        form.resize(600, 400);
    }

    void Show()
    {
        form.show();
        QCoreApplication::processEvents();
    }

    void ResizeTo(int w, int h)
    {
        form.resize(w, h);
        QCoreApplication::processEvents();
    }

    QWidget* Control(const QRect& g)
    {
        auto* c = new QWidget(&form);
        c->setGeometry(g);
        return c;
    }

    // Lets the platform and the queued placing run.
    void Maximize()
    {
        form.showMaximized();
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    static QSize ScreenSize() { return QGuiApplication::primaryScreen()->geometry().size(); }

    ProbeForm form;
    cAnchor anchor;
};

} // namespace

TEST_F(AnchorTest, EachRegistrationFollowsItsSides)
{
    // A control at 100,50 of 80x30 in a 600x400 window that grows by 40 across
    // and 20 down (600 and 300 twips).
    struct Case { qint32 points; QRect after; };
    const QList<Case> cases = {
        {30, {100, 50, 120, 50}}, // lists, grids and frames
        {24, {140, 70, 80, 30}},  // OK and Cancel: moved, same size after the two passes
        {12, {100, 70, 80, 30}},  // Add and Delete
        {14, {100, 50, 80, 50}},  // vertical separator
        {22, {100, 50, 120, 30}}, // horizontal separator at the top
        {28, {100, 70, 120, 30}}, // horizontal separator at the bottom
        {8, {140, 70, 80, 30}},   // totals frame
        {10, {140, 50, 80, 50}},
        {16, {140, 70, 80, 30}},
        {18, {140, 50, 80, 30}},
        {20, {100, 70, 120, 30}},
        {26, {140, 50, 80, 50}},
        {2, {70, 50, 80, 30}},    // moved by half of its shifted place
        {4, {100, 42, 80, 30}},   // 0.6 of its shifted place
        {6, {100, 50, 80, 30}},   // not in the table: stays
        {0, {100, 50, 80, 30}},
    };
    QList<QWidget*> controls;
    for (const Case& c : cases) {
        controls << Control({100, 50, 80, 30});
        anchor.Anchor(*controls.back(), c.points);
    }
    anchor.SetMaxWidth(60000);
    anchor.SetMaxHeight(60000);
    anchor.SetAnchorForm(form);
    Show();
    ResizeTo(640, 420);
    for (int i = 0; i < cases.size(); ++i)
        EXPECT_EQ(controls[i]->geometry(), cases[i].after) << "anchorPoints " << cases[i].points;

    // Back to the designed size: everything where it was drawn.
    ResizeTo(600, 400);
    for (int i = 0; i < cases.size(); ++i) {
        if (cases[i].points != 2 && cases[i].points != 4) {
            EXPECT_EQ(controls[i]->geometry(), QRect(100, 50, 80, 30)) << "anchorPoints " << cases[i].points;
        }
    }
}

// A box inside a panel keeps its distances to the panel's edges. Fault: they
// were measured to the window's, so once the window was widened for a wider
// caption (the panel moved aside and registered again, the box not), the box
// grew with the window past the panel's edge.
TEST_F(AnchorTest, AControlInsideAPanelKeepsItsDistancesToThePanel)
{
    QWidget* panel = Control({100, 10, 480, 300});
    auto* box = new QWidget(panel);
    box->setGeometry(100, 20, 370, 20);
    anchor.SetMaxWidth(60000);
    anchor.SetMaxHeight(60000);
    anchor.Anchor(*panel, 30);
    anchor.Anchor(*box, 22);
    anchor.SetAnchorForm(form);
    // The window 16 wider and the panel moved as far, registered again at its place.
    form.resize(616, 400);
    panel->move(116, 10);
    anchor.Reanchor(*panel);
    Show();
    ResizeTo(916, 500);
    EXPECT_EQ(panel->geometry(), QRect(116, 10, 780, 400));
    EXPECT_EQ(box->geometry(), QRect(100, 20, 670, 20));
    // The panel resized apart from the window (a page of a stack as it shows).
    panel->resize(500, 300);
    QCoreApplication::processEvents();
    EXPECT_EQ(box->geometry(), QRect(100, 20, 390, 20));
}

// Controls moved aside for a wider caption before the window shows, the
// window grown by more than they moved (a caption elsewhere took more), keep
// the distances they were registered with. Fault: registered again against
// the grown window, a section moved and not widened kept the growth as an
// empty strip at its right, and a button stopped as far short of the edge.
TEST_F(AnchorTest, ControlsMovedForACaptionKeepTheirDistancesAsTheWindowGrowsMore)
{
    QWidget* page = Control({100, 10, 480, 300});
    QWidget* ok = Control({500, 350, 80, 30});
    anchor.SetMaxWidth(60000);
    anchor.SetMaxHeight(60000);
    anchor.Anchor(*page, 30);
    anchor.Anchor(*ok, 24);
    anchor.SetAnchorForm(form);
    // The bar at their left 16 wider, the button 20 wider for its caption, the window 56 wider.
    page->move(116, 10);
    ok->setGeometry(516, 350, 100, 30);
    form.resize(656, 400);
    anchor.Reanchor(*page);
    anchor.Reanchor(*ok);
    Show();
    EXPECT_EQ(page->geometry(), QRect(116, 10, 520, 300));
    EXPECT_EQ(ok->geometry(), QRect(536, 350, 100, 30));
    ResizeTo(756, 450);
    EXPECT_EQ(page->geometry(), QRect(116, 10, 620, 350));
    EXPECT_EQ(ok->geometry(), QRect(636, 400, 100, 30));
}

// Controls registered at their design places before their panel, which then
// grows for its contents, keep their design distances to it, and are laid
// out after it: a totals box moving with the panel's bottom right keeps its
// size also while the panel is hidden (a section not shown). Fault:
// registered after the growth, they kept it as a strip at their right.
TEST_F(AnchorTest, ControlsRegisteredBeforeTheirPanelFollowItsGrowth)
{
    QWidget* panel = Control({100, 10, 480, 300});
    auto* totals = new QWidget(panel);
    totals->setGeometry(300, 200, 160, 80);
    auto* grid = new QWidget(panel);
    grid->setGeometry(10, 20, 460, 170);
    anchor.SetMaxWidth(60000);
    anchor.SetMaxHeight(60000);
    anchor.Anchor(*totals, 8);
    anchor.Anchor(*grid, 30);
    panel->resize(540, 340);
    form.resize(660, 440);
    anchor.Anchor(*panel, 30);
    anchor.SetAnchorForm(form);
    Show();
    EXPECT_EQ(grid->geometry(), QRect(10, 20, 520, 210));
    EXPECT_EQ(totals->geometry(), QRect(360, 240, 160, 80));
    panel->hide();
    ResizeTo(760, 500);
    EXPECT_EQ(panel->geometry(), QRect(100, 10, 640, 400));
    EXPECT_EQ(totals->geometry(), QRect(460, 300, 160, 80));
    panel->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(grid->geometry(), QRect(10, 20, 620, 270));
    EXPECT_EQ(totals->geometry(), QRect(460, 300, 160, 80));
}

TEST_F(AnchorTest, ControlsArePlacedBeforeTheWindowsOwnResizeHandling)
{
    QWidget* ok = Control({500, 350, 80, 30});
    anchor.Anchor(*ok, 24);
    anchor.SetAnchorForm(form);
    form.watched = ok;
    Show();
    ResizeTo(560, 380);
    EXPECT_EQ(form.seenAtResize, QRect(460, 330, 80, 30));
}

TEST_F(AnchorTest, ShrinkingBelowAStretchedControlGivesWidthZero)
{
    QWidget* list = Control({100, 50, 400, 300});
    anchor.Anchor(*list, 30);
    anchor.SetAnchorForm(form);
    Show();
    ResizeTo(150, 120);
    EXPECT_EQ(list->geometry(), QRect(100, 50, 0, 20));
    ResizeTo(150, 90);
    EXPECT_EQ(list->geometry(), QRect(100, 50, 0, 0));
}

TEST_F(AnchorTest, AMinimisedWindowGetsOnePassOnly)
{
    QWidget* ok = Control({500, 350, 80, 30});
    anchor.Anchor(*ok, 24);
    anchor.SetAnchorForm(form);
    Show();
    form.setWindowState(Qt::WindowMinimized);
    ResizeTo(640, 420);
    // Placed and widened by the change; the second pass would have given the width back.
    EXPECT_EQ(ok->geometry(), QRect(540, 370, 120, 50));
}

TEST_F(AnchorTest, WindowsWiderThanSixteenBitsOfTwipsLayOutEveryControl)
{
    // 2600 pixels are 39,000 twips.
    form.resize(2600, 300);
    QWidget* list = Control({10, 10, 2480, 200});
    QWidget* ok = Control({2500, 250, 80, 30});
    anchor.Anchor(*list, 30);
    anchor.Anchor(*ok, 24);
    anchor.SetMaxWidth(60000);
    anchor.SetAnchorForm(form);
    Show();
    ResizeTo(2700, 320);
    EXPECT_EQ(list->geometry(), QRect(10, 10, 2580, 220));
    EXPECT_EQ(ok->geometry(), QRect(2600, 270, 80, 30));
}

TEST_F(AnchorTest, ADestroyedControlIsPassedOver)
{
    QWidget* first = Control({10, 10, 100, 100});
    QWidget* gone = Control({10, 200, 100, 30});
    QWidget* ok = Control({500, 350, 80, 30});
    anchor.Anchor(*first, 30);
    anchor.Anchor(*gone, 28);
    anchor.Anchor(*ok, 24);
    anchor.SetAnchorForm(form);
    Show();
    delete gone;
    ResizeTo(620, 410);
    EXPECT_EQ(first->geometry(), QRect(10, 10, 120, 110));
    EXPECT_EQ(ok->geometry(), QRect(520, 360, 80, 30));
}

TEST_F(AnchorTest, AReleasedObjectNoLongerMovesAnything)
{
    auto owned = std::make_unique<cAnchor>();
    QWidget* ok = Control({500, 350, 80, 30});
    owned->Anchor(*ok, 24);
    owned->SetAnchorForm(form);
    Show();
    owned.reset();
    ResizeTo(640, 420);
    EXPECT_EQ(ok->geometry(), QRect(500, 350, 80, 30));
}

TEST_F(AnchorTest, WithoutLimitsTheMaximumIsTheScreen)
{
    form.setMinimumSize(50, 40);
    anchor.SetAnchorForm(form);
    EXPECT_EQ(anchor.MaxWidth(), float(ScreenSize().width()));
    EXPECT_EQ(anchor.MaxHeight(), float(ScreenSize().height()));
    EXPECT_EQ(form.maximumSize(), ScreenSize());
    // Limits not set leave the window's own.
    EXPECT_EQ(form.minimumSize(), QSize(50, 40));
    anchor.SetMinWidth(4500);
    EXPECT_EQ(form.minimumSize(), QSize(300, 40));
    anchor.SetMinWidth(0);
    EXPECT_EQ(form.minimumSize(), QSize(50, 40));
}

TEST_F(AnchorTest, LimitsAreTwipsKeptAsPixelsRoundedHalvesToEven)
{
    struct Case { float twips; float pixels; };
    for (const Case& c : QList<Case>{{4500, 300}, {337.5f, 22}, {352.5f, 24}, {7, 0}, {-150, -10}}) {
        anchor.SetMinHeight(c.twips);
        EXPECT_EQ(anchor.MinHeight(), c.pixels) << c.twips;
    }
}

TEST_F(AnchorTest, MaxLeftComesOffTheMaximumWidthBeforeOrAfterBinding)
{
    const int screen = ScreenSize().width();
    anchor.SetMaxLeft(1500); // 100 pixels
    anchor.SetAnchorForm(form);
    EXPECT_EQ(anchor.MaxWidth(), float(screen - 100));
    EXPECT_EQ(form.maximumWidth(), screen - 100);

    cAnchor after;
    QWidget other;
    after.SetAnchorForm(other);
    after.SetMaxLeft(1500);
    after.SetMaxTop(450);
    EXPECT_EQ(after.MaxWidth(), float(screen - 100));
    EXPECT_EQ(after.MaxHeight(), float(ScreenSize().height() - 30));
    EXPECT_EQ(other.maximumSize(), QSize(screen - 100, ScreenSize().height() - 30));
}

TEST_F(AnchorTest, LimitsOutsideThirtyTwoBitsOverflow)
{
    anchor.SetMaxWidth(3.0e10f); // 2,000,000,000 pixels
    const auto overflows = [](auto&& call) {
        try {
            call();
        } catch (const TorvikError& e) {
            return e.Number() == 6;
        }
        return false;
    };
    EXPECT_TRUE(overflows([&] { anchor.SetMaxLeft(-3.0e10f); }));
    EXPECT_EQ(anchor.MaxLeft(), 0.0f);
    EXPECT_TRUE(overflows([&] { anchor.SetMinWidth(1.0e11f); }));
}

TEST_F(AnchorTest, MaximisedBesideTheLeftBarShowsNormalOverTheFreeArea)
{
    QSettings(QSettings::UserScope, modServices::SettingsOrganization).clear();
    QWidget* list = Control({10, 10, 580, 380});
    anchor.Anchor(*list, 30);
    anchor.SetMaxLeft(1500);
    anchor.SetAnchorForm(form);
    Show();
    form.move(300, 100);
    const QRect normal = form.geometry();
    Maximize();

    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_FALSE(form.isMaximized());
    EXPECT_EQ(form.frameGeometry(), QRect(area.x() + 100, area.y(), area.width() - 100, area.height()));
    EXPECT_EQ(list->geometry(), QRect(10, 10, form.width() - 20, form.height() - 20));
    EXPECT_TRUE(anchor.IsMaximizedBeside());

    // Its position is remembered as maximised.
    modServices::SaveFormSetting(form);
    QSettings store(QSettings::UserScope, modServices::SettingsOrganization);
    EXPECT_EQ(store.value("frmAnchorTest/State").toString(), QStringLiteral("2"));

    // Maximising again gives the normal place back.
    Maximize();
    EXPECT_FALSE(anchor.IsMaximizedBeside());
    EXPECT_EQ(form.geometry(), normal);
    EXPECT_EQ(list->geometry(), QRect(10, 10, 580, 380));
}

TEST_F(AnchorTest, AWindowRememberedMaximisedOpensBesideTheLeftBar)
{
    QSettings(QSettings::UserScope, modServices::SettingsOrganization).clear();
    QSettings(QSettings::UserScope, modServices::SettingsOrganization).setValue("frmAnchorTest/State", "2");
    modServices::LoadFormSetting(form); // before the binding, as the windows do it
    anchor.SetMaxTop(450);              // 30 pixels
    anchor.SetAnchorForm(form);
    Show();
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(anchor.IsMaximizedBeside());
    EXPECT_EQ(form.frameGeometry(), QRect(area.x(), area.y() + 30, area.width(), area.height() - 30));
    QSettings(QSettings::UserScope, modServices::SettingsOrganization).clear();
}

TEST_F(AnchorTest, WithoutMaxLeftAMaximisedWindowStaysMaximised)
{
    anchor.SetAnchorForm(form);
    Show();
    form.showMaximized();
    QCoreApplication::processEvents();
    EXPECT_TRUE(form.isMaximized());
    EXPECT_FALSE(anchor.IsMaximizedBeside());
}
