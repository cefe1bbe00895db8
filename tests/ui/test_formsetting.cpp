/*
 * Checks that a window's place and state survive a save and a load through the settings store,
 * with real QWidget and QSettings objects. A typical test fills the store, through SaveFormSetting
 * or by writing keys directly, then loads it into a fresh window and compares the geometry. The
 * window's object name links the two sides, because it is the first part of the key, as in
 * frmDBas1/Left. The store outlives a single test, so the fixture empties it before and after.
 */
#include "modMessage.h"
#include "services/modServices.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

class FormSettingTest : public ::testing::Test
{
protected:
    // Cleared on the way in as well, because an aborted run skips TearDown and its leftover keys
    // would break the tests that count on an empty store.
    void SetUp() override { Store().clear(); }
    void TearDown() override { Store().clear(); }

    // QSettings can be neither copied nor moved, so the temporary has to be returned directly.
    // Objects opened on the same store within one process see each other's changes at once, which
    // is why a new one per call is enough.
    static QSettings Store() { return QSettings(QSettings::UserScope, modServices::SettingsOrganization); }
    static QString Stored(const QString& key) { return Store().value(key).toString(); }

    // A window as it is designed, not shown yet.
    static std::unique_ptr<QWidget> Window(const char* name, QRect designed = {120, 90, 400, 300})
    {
        auto w = std::make_unique<QWidget>();
        w->setObjectName(QLatin1String(name));
        w->setGeometry(designed);
        return w;
    }

    // Showing a window or changing its state can queue further events while the first ones are
    // handled, so a single pass might read a position that is not final.
    static void Settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    modMessage::ScriptedResponder boxes;
};

} // namespace

TEST_F(FormSettingTest, FirstOpeningKeepsTheDesignedPlace)
{
    auto w = Window("frmDBas1");
    modServices::LoadFormSetting(*w);
    EXPECT_EQ(w->geometry(), QRect(120, 90, 400, 300));
    EXPECT_EQ(w->windowState(), Qt::WindowNoState);
    EXPECT_TRUE(boxes.Messages().isEmpty());
}

TEST_F(FormSettingTest, ANormalWindowIsStoredInTwipsAndComesBackThere)
{
    auto w = Window("frmDBas1", {30, 40, 500, 350});
    w->show();
    Settle();
    // Read back after settling instead of assuming 30, 40, since the window system may put the
    // window elsewhere. The stored values and the reopened window are compared with this point.
    const QPoint at = w->pos();
    modServices::SaveFormSetting(*w);
    EXPECT_EQ(Stored("frmDBas1/Left"), QString::number(at.x() * 15));
    EXPECT_EQ(Stored("frmDBas1/Top"), QString::number(at.y() * 15));
    // A pixel is 15 twips: 500 * 15 = 7500 and 350 * 15 = 5250.
    EXPECT_EQ(Stored("frmDBas1/Width"), QStringLiteral("7500")); // no thousands separator
    EXPECT_EQ(Stored("frmDBas1/Height"), QStringLiteral("5250"));
    EXPECT_EQ(Stored("frmDBas1/State"), QStringLiteral("0"));

    auto again = Window("frmDBas1");
    modServices::LoadFormSetting(*again);
    again->show();
    Settle();
    EXPECT_EQ(again->pos(), at);
    EXPECT_EQ(again->size(), QSize(500, 350));
    EXPECT_TRUE(boxes.Messages().isEmpty());
}

TEST_F(FormSettingTest, AMaximisedWindowOpensMaximisedAndRestoresItsLastNormalPlace)
{
    auto w = Window("frmCicLav", {50, 60, 420, 310});
    w->show();
    Settle();
    const QPoint at = w->pos();
    modServices::SaveFormSetting(*w);
    w->showMaximized();
    Settle();
    // The second save changes State to 2 but must not write the maximised size: Width is still 420
    // * 15 = 6300 from the first save.
    modServices::SaveFormSetting(*w);
    EXPECT_EQ(Stored("frmCicLav/State"), QStringLiteral("2"));
    EXPECT_EQ(Stored("frmCicLav/Width"), QStringLiteral("6300")); // the normal place stays

    auto again = Window("frmCicLav");
    modServices::LoadFormSetting(*again);
    EXPECT_TRUE(again->windowState() & Qt::WindowMaximized);
    again->show();
    Settle();
    EXPECT_TRUE(again->isMaximized());
    again->showNormal();
    Settle();
    EXPECT_EQ(again->pos(), at);
    EXPECT_EQ(again->size(), QSize(420, 310));

    // Closed normal after that: the state is 0 again and the place is restored.
    again->move(at + QPoint(10, 20));
    Settle();
    modServices::SaveFormSetting(*again);
    EXPECT_EQ(Stored("frmCicLav/State"), QStringLiteral("0"));
    auto third = Window("frmCicLav");
    modServices::LoadFormSetting(*third);
    EXPECT_FALSE(third->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(third->pos(), at + QPoint(10, 20));
}

TEST_F(FormSettingTest, AMinimisedWindowStoresOnlyItsState)
{
    auto w = Window("frmDBas1");
    w->showMinimized();
    Settle();
    modServices::SaveFormSetting(*w);
    EXPECT_EQ(Stored("frmDBas1/State"), QStringLiteral("1"));
    // Nothing was saved while the window was normal, so a Left key could only come from the
    // minimised window's own position.
    EXPECT_FALSE(Store().contains("frmDBas1/Left"));
    auto again = Window("frmDBas1");
    modServices::LoadFormSetting(*again);
    EXPECT_TRUE(again->windowState() & Qt::WindowMinimized);
}

TEST_F(FormSettingTest, WindowsOfDifferentNamesKeepTheirOwnValues)
{
    auto a = Window("frmDBas1", {10, 20, 300, 200});
    auto b = Window("frmCicLav", {40, 50, 350, 250});
    modServices::SaveFormSetting(*a);
    modServices::SaveFormSetting(*b);
    auto a2 = Window("frmDBas1"), b2 = Window("frmCicLav");
    modServices::LoadFormSetting(*a2);
    modServices::LoadFormSetting(*b2);
    EXPECT_EQ(a2->geometry(), QRect(10, 20, 300, 200));
    EXPECT_EQ(b2->geometry(), QRect(40, 50, 350, 250));
}

TEST_F(FormSettingTest, AMissingKeyKeepsTheWindowsOwnValue)
{
    {
        QSettings s = Store();
        s.setValue("frmDBas1/Left", "1500");
        s.setValue("frmDBas1/Height", "3000,0"); // the locale's notation
    }
    auto w = Window("frmDBas1");
    modServices::LoadFormSetting(*w);
    // Left is 1500 / 15 = 100 and Height is 3000 / 15 = 200, with the comma read as a decimal
    // separator. Top and Width have no key and keep the designed 90 and 400.
    EXPECT_EQ(w->geometry(), QRect(100, 90, 400, 200));
}

TEST_F(FormSettingTest, AHandEditedValueEndsTheRestoreWithTheErrorBox)
{
    {
        QSettings s = Store();
        s.setValue("frmDBas1/Left", "1500");
        s.setValue("frmDBas1/Top", "abc");
        // This would be 600 pixels. The width staying 400 below shows that nothing after the bad
        // Top is applied.
        s.setValue("frmDBas1/Width", "9000");
    }
    auto w = Window("frmDBas1");
    modServices::LoadFormSetting(*w);
    ASSERT_EQ(boxes.Messages().size(), 1);
    EXPECT_EQ(boxes.Messages()[0].prompt,
              QStringLiteral("Errore 13 (Tipo non corrispondente) nella procedura Modulo modServices->LoadFormSetting"));
    EXPECT_EQ(boxes.Messages()[0].title, QStringLiteral("TORVIK"));
    EXPECT_EQ(w->geometry(), QRect(100, 90, 400, 300)); // Left set before the bad value stays

    // A maximised window does not need its place: it still opens maximised.
    boxes.Clear();
    // The bad Top is still in the store, so this covers a maximised window whose place cannot be
    // converted.
    Store().setValue("frmDBas1/State", "2");
    auto max = Window("frmDBas1");
    modServices::LoadFormSetting(*max);
    EXPECT_TRUE(max->windowState() & Qt::WindowMaximized);
    EXPECT_TRUE(boxes.Messages().isEmpty());
}

TEST_F(FormSettingTest, APlaceOnAScreenNoLongerThereComesOntoAVisibleOne)
{
    {
        QSettings s = Store();
        s.setValue("frmDBas1/Left", "90000"); // 6000 pixels to the right
        s.setValue("frmDBas1/Top", "-30000");
        s.setValue("frmDBas1/Width", "6000");
        s.setValue("frmDBas1/Height", "4500");
        s.setValue("frmDBas1/State", "0");
    }
    auto w = Window("frmDBas1");
    modServices::LoadFormSetting(*w);
    // Called directly because the window is never shown here. The stored place is x 6000, y -2000
    // with size 400 by 300; only the position may change.
    modServices::PlaceForm(*w); // as it shows
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(w->size(), QSize(400, 300));
    EXPECT_TRUE(area.contains(QRect(w->pos(), w->size()))) << w->pos().x() << "," << w->pos().y();
}
