// Start-up to the main window shown, on the offscreen platform: the
// application object, the settings file, the menu files and both bars.
#include "cApplication.h"
#include "modEnvironment.h"
#include "windows/frmMain.h"

#include <QApplication>
#include <QLocale>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>

static void BM_StartupToMainWindow(benchmark::State& state)
{
    QTemporaryDir user;
    modEnvironment::SetUserDataFolder(user.path());
    for (auto _ : state) {
        cApplication app(QStringLiteral("Torvik"), cApplication::DefaultDBName);
        app.Start();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(app.MainWindow(false)->isVisible());
    }
}
BENCHMARK(BM_StartupToMainWindow)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication qapp(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    modEnvironment::SetProgramFolder(QStringLiteral(TORVIK_PROGRAM_DIR));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
