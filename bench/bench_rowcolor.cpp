// Filling a list window of 10,000 rows (six columns) and colouring each row
// from the user's colour settings, as the document lists do. The settings
// file is read once, before the runs; each colour is a lookup in memory.
#include "cApplication.h"
#include "controls/cListViews.h"
#include "modEnvironment.h"
#include "services/modServices.h"

#include <QApplication>
#include <QLocale>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <benchmark/benchmark.h>
#include <cstdlib>

// colour: whether the rows are coloured (the fill alone shows what the colouring costs);
// listRows: the list control's rows (cListItem), which hold one colour for the row.
static void FillList(benchmark::State& state, bool colour, bool listRows = false)
{
    QTemporaryDir user;
    modEnvironment::SetUserDataFolder(user.path());
    cApplication app(QStringLiteral("Torvik"), cApplication::DefaultDBName);
    app.Setting().Load();
    const QDate today = modEnvironment::Today();
    const QString states[] = {QStringLiteral("OP "), QStringLiteral("CL"), QStringLiteral("CA"), QStringLiteral("OW")};

    QTreeWidget list;
    list.setHeaderLabels({"Numero", "Data", "Cliente", "Stato", "Consegna", "Totale"});
    list.resize(900, 600);
    list.show();
    QCoreApplication::processEvents();

    for (auto _ : state) {
        list.clear();
        QList<QTreeWidgetItem*> rows;
        rows.reserve(10000);
        for (int i = 0; i < 10000; ++i) {
            QString docState = states[i % 4];
            const QDate due = today.addDays(i % 20 - 5);
            const QStringList texts{QString::number(i + 1), today.toString(QStringLiteral("dd/MM/yyyy")),
                                    QStringLiteral("Cliente %1").arg(i % 97), docState,
                                    due.toString(QStringLiteral("dd/MM/yyyy")), QString::number(i * 1.25, 'f', 2)};
            QTreeWidgetItem* row = listRows ? new cListItem(texts) : new QTreeWidgetItem(texts);
            if (colour)
                modServices::SetDocRowColor(*row, QStringLiteral("ESD"), docState, i, due);
            rows.append(row);
        }
        list.addTopLevelItems(rows);
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(list.topLevelItemCount());
    }
    modEnvironment::SetUserDataFolder(QString());
}
static void BM_FillAndColour10000Rows(benchmark::State& state) { FillList(state, true); }
static void BM_FillAndColour10000ListRows(benchmark::State& state) { FillList(state, true, true); }
static void BM_Fill10000RowsUncoloured(benchmark::State& state) { FillList(state, false); }
BENCHMARK(BM_FillAndColour10000Rows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillAndColour10000ListRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fill10000RowsUncoloured)->Unit(benchmark::kMillisecond);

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
