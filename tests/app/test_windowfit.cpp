// Every window the menus open, on the screens users have: each opens inside the
// screen's free area, its commands inside it and unclipped, and no label,
// button or column header is cut.
#include "FunctionRunner.h"
#include "ProgramFixture.h"
#include "cMaterials.h"
#include "services/modServices.h"
#include "WindowFit.h"
#include "modModal.h"
#include "windows/frmDateSel.h"
#include "windows/frmFIItem.h"
#include "windows/frmMain.h"
#include "windows/frmMatchDate.h"
#include "windows/frmPrint.h"
#include "windows/frmRating.h"

#include <memory>

using program_test::ProgramTest;
using program_test::MenuCodes;
using program_test::RunFunction;
using window_fit::FitFaults;
using window_fit::TooLarge;
using window_fit::kTooLargeFor1280x800;

namespace {

// Windows the road tests reach from the menus' windows, opened as those windows
// open them (an item "P1" exists), each under a code of its own.
struct Reached
{
    QString code;
    std::function<void(cApplication&)> open;
};
const QList<Reached> kReached = {
    {QStringLiteral("~NewBill"), [](cApplication& a) { a.MatMan()->AddDisBas(QStringLiteral("DB"), QStringLiteral("P1")); }},
    {QStringLiteral("~NewExtBill"), [](cApplication& a) { a.MatMan()->AddDisBas(QStringLiteral("DL"), QStringLiteral("P1")); }},
};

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
    for (const Reached& r : kReached) {
        app->RegisterFCode(r.code, [this, open = r.open] { open(*app); });
        codes << r.code;
    }
    for (const QRect& area : {QRect(0, 0, 1280, 800), QRect(0, 0, 1600, 1000)}) {
        modServices::SetAvailableAreaOverride(area);
        // The main window over the whole area, as the program shows it.
        if (frmMain* main = app->MainWindow()) {
            main->setGeometry(area);
            main->show();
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
                EXPECT_TRUE(faults.isEmpty()) << area.width() << "x" << area.height() << " " << code.toStdString()
                                              << " " << cls.constData() << " \"" << w.windowTitle().toStdString()
                                              << "\":\n  " << faults.join(QStringLiteral("\n  ")).toStdString();
            });
            if (code.startsWith(u'~')) {
                EXPECT_TRUE(run.windows.join(u';').contains(QStringLiteral("frmDBas1")))
                    << code.toStdString() << ": " << run.windows.join(u';').toStdString() << " / "
                    << run.boxes.join(u';').toStdString();
            }
        }
        EXPECT_GT(windows, 100);
    }
    modServices::SetAvailableAreaOverride({});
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
