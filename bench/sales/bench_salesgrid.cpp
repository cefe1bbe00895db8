// The position grid of the sales document window, offscreen: pRefreshPos of
// a 1,000-position document against filling the same 12 columns x 1,000 rows
// into a plain QTableWidget, in the same run (goal: at most 2x).
// Each repetition takes the best of its rounds for both; the goal holds on
// the median of the repetitions' ratios.
// Run: QT_QPA_PLATFORM=offscreen build/bench/bench_salesgrid [--repetitions=N]
#include "cApplication.h"
#include "SalesBenchRows.h"
#include "cDocOrder.h"
#include "controls/cGrid.h"
#include "modModal.h"
#include "windows/frmOdvDoc.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTableWidget>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Measures the grid refresh inside a real document window that is driven by code instead of a
// user. main installs a handler for the window, and NewDoc then opens it; the handler fills the
// document, times refresh and plain table in turn, and cancels. The ratios it collects are sorted
// and reduced to a median after NewDoc has returned.
constexpr int Lines = 1000;
constexpr int Rounds = 20;

// The table is built before the clock starts and destroyed after the result is computed, so
// neither counts. It owns the items set into it and frees them with itself.
double PlainFill()
{
    QTableWidget t(0, 12);
    QElapsedTimer timer;
    timer.start();
    t.setUpdatesEnabled(false);
    t.setRowCount(0);
    for (int r = 0; r < Lines; ++r) {
        t.insertRow(r);
        // One text per column, already formatted; the array must keep 12 entries to match the loop
        // below.
        const QString cells[] = {QString(), QString::number(r + 1), QStringLiteral("OP"),
                                 QStringLiteral("ART%1").arg(r, 5, 10, QLatin1Char('0')),
                                 QStringLiteral("Articolo di prova %1").arg(r), QStringLiteral("3,50"),
                                 QStringLiteral("PZ"), QStringLiteral("12,34"), QStringLiteral("5,00"),
                                 QStringLiteral("52,69"), QStringLiteral("0,00"), QStringLiteral("01/06/2026")};
        for (int c = 0; c < 12; ++c)
            t.setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    t.setUpdatesEnabled(true);
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int repetitions = 3;
    // The prefix is 14 characters long, so the number starts at offset 14. Text that is no number
    // gives 0, which is raised to 1.
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--repetitions=", 14) == 0)
            repetitions = std::max(1, std::atoi(argv[i] + 14));
    QApplication qapp(argc, argv);
    cApplication app(QStringLiteral("Torvik"), cApplication::DefaultDBName);
    std::vector<double> ratios;
    // Must be in place before NewDoc is called and stay in scope until it returns.
    modModal::ScopedHandler<frmOdvDoc> run([&](frmOdvDoc& w) {
        cDocOrder& doc = *w.Document();
        FillSet(doc.Positions(), Lines);
        for (int rep = 0; rep < repetitions; ++rep) {
            // Starting values far above a real time, so the first round replaces them.
            double refresh = 1e9, plain = 1e9;
            for (int i = 0; i < Rounds; ++i) {
                QElapsedTimer timer;
                timer.start();
                doc.pRefreshPos();
                refresh = std::min(refresh, timer.nsecsElapsed() / 1e6);
                // Running both in each round exposes them to the same load on the machine.
                plain = std::min(plain, PlainFill());
            }
            ratios.push_back(refresh / plain);
            std::printf("repetition %d: pRefreshPos, 1,000 positions %.2f ms, plain QTableWidget 12 x 1,000 %.2f ms "
                        "(best of %d), ratio %.2f\n",
                        rep + 1, refresh, plain, Rounds, refresh / plain);
        }
        std::printf("grid rows %d\n", w.grdDet->Rows());
        w.cmdCancel->click();
    });
    cDocOrder(app).NewDoc(0, QString());
    std::sort(ratios.begin(), ratios.end());
    // An odd count takes the middle value, index 1 of 3; an even one the mean of the two middle
    // values, indexes 1 and 2 of 4. Without ratios the result is 0.
    const double median = ratios.empty() ? 0
                          : ratios.size() % 2 ? ratios[ratios.size() / 2]
                                              : (ratios[ratios.size() / 2 - 1] + ratios[ratios.size() / 2]) / 2;
    std::printf("median ratio %.2f over %d repetitions (goal <= 2)\n", median, int(ratios.size()));
    return 0;
}
