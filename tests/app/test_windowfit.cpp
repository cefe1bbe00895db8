// Every window the menus open, on the screens users have, in the interface
// face and in a wider one: each opens inside the screen's free area, its
// commands inside it and unclipped, and no label, button or column header is cut.
#include "FunctionRunner.h"
#include "ProgramFixture.h"
#include "cMaterials.h"
#include "services/modServices.h"
#include "WindowFit.h"
#include "windows/frmMain.h"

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
    const QFont face = QApplication::font(), wide = window_fit::WideFont();
    const std::pair<QRect, QFont> screens[] = {{QRect(0, 0, 1280, 800), face}, {QRect(0, 0, 1600, 1000), face},
                                               {QRect(0, 0, 1280, 800), wide}, {QRect(0, 0, 1600, 1000), wide}};
    for (const auto& [area, font] : screens) {
        const window_fit::ScopedFont inFont(font);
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
                EXPECT_TRUE(faults.isEmpty()) << area.width() << "x" << area.height() << " "
                                              << window_fit::FontName(font).toStdString() << " " << code.toStdString()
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
