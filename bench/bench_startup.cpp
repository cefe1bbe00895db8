// Start-up to the main window shown, on the offscreen platform: the
// application object, the settings file, the menu files and both bars,
// against a plain reference in the same run: the same application object,
// settings and presence, and a plain Qt main window holding the same menus
// and left-bar entries, with nothing fitted (goal: at most 1.3x).
#include "BenchCompare.h"
#include "cAppPresence.h"
#include "cApplication.h"
#include "cImageList.h"
#include "cMenuFile.h"
#include "modEnvironment.h"
#include "windows/frmMain.h"

#include <QApplication>
#include <QDockWidget>
#include <QListWidget>
#include <QLocale>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolBox>
#include <QToolButton>
#include <benchmark/benchmark.h>
#include <cstdlib>

namespace {

void AddNodes(QMenu& menu, const QList<cMenuNode>& nodes, const cImageList& icons)
{
    for (const cMenuNode& n : nodes) {
        if (n.IsGroup()) {
            QMenu* sub = menu.addMenu(n.caption);
            if (n.icon >= 0)
                sub->setIcon(icons.Icon(n.icon));
            AddNodes(*sub, n.children, icons);
            continue;
        }
        QAction* a = menu.addAction(n.caption);
        a->setToolTip(n.toolTip);
        if (n.icon >= 0)
            a->setIcon(icons.Icon(n.icon));
    }
}

// The program's menus, read as the main window reads them, in plain Qt widgets.
bool PlainStart()
{
    cApplication app(QStringLiteral("Torvik"), cApplication::DefaultDBName);
    app.LoadSettings();
    cAppPresence presence(false);
    const auto check = [&app](const QString& auth) { return app.CheckAuth(auth); };
    QMainWindow main;
    main.setCentralWidget(new QMdiArea);
    auto* bar = new QToolBar(QStringLiteral("Menu"), &main);
    main.addToolBar(Qt::TopToolBarArea, bar);
    for (const cMenuNode& top : cMenuFile::Filter(cMenuFile::ReadTopMenu(app.MenuFile(1), app.ShippedMenuFile(1)), check)) {
        auto* button = new QToolButton(bar);
        button->setText(top.caption);
        auto* menu = new QMenu(top.caption, button);
        AddNodes(*menu, top.children, app.imlBar16());
        button->setMenu(menu);
        bar->addWidget(button);
    }
    auto* groups = new QToolBox;
    auto* dock = new QDockWidget(&main);
    dock->setWidget(groups);
    main.addDockWidget(Qt::LeftDockWidgetArea, dock);
    const cImageList& icons = app.imlBar32();
    for (const cMenuNode& group : cMenuFile::Filter(cMenuFile::ReadLeftMenu(app.MenuFile(2), app.ShippedMenuFile(2)), check)) {
        auto* list = new QListWidget;
        list->setIconSize(QSize(32, 32));
        for (const cMenuNode& item : group.children)
            (new QListWidgetItem(icons.Icon(item.icon), item.caption, list))->setToolTip(item.toolTip);
        groups->addItem(list, group.caption);
    }
    main.resize(1200, 800);
    main.show();
    QCoreApplication::processEvents();
    return main.isVisible();
}

bool ProgramStart()
{
    cApplication app(QStringLiteral("Torvik"), cApplication::DefaultDBName);
    app.Start();
    QCoreApplication::processEvents();
    return app.MainWindow(false)->isVisible();
}

void BM_StartupToMainWindow(benchmark::State& state)
{
    QTemporaryDir user;
    modEnvironment::SetUserDataFolder(user.path());
    bench::CompareAlternating(state, "plain_ms", "startup_ms", PlainStart, ProgramStart);
    state.SetLabel("goal: ratio at most 1.3");
}

} // namespace

BENCHMARK(BM_StartupToMainWindow)->Unit(benchmark::kMillisecond)->Iterations(30);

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
