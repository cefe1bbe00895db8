// The position grid of the sales document window, offscreen: pRefreshPos of
// a 1,000-position document against filling the same 12 columns x 1,000 rows
// into a plain QTableWidget, in the same run (goal: at most 2x).
// Run: QT_QPA_PLATFORM=offscreen build/bench/bench_salesgrid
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

namespace {

constexpr int Lines = 1000;
constexpr int Rounds = 20;

double PlainFill()
{
    QTableWidget t(0, 12);
    QElapsedTimer timer;
    timer.start();
    t.setUpdatesEnabled(false);
    t.setRowCount(0);
    for (int r = 0; r < Lines; ++r) {
        t.insertRow(r);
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
    QApplication qapp(argc, argv);
    cApplication app(QStringLiteral("Torvik"), cApplication::DefaultDBName);
    double refresh = 1e9, plain = 1e9;
    modModal::ScopedHandler<frmOdvDoc> run([&](frmOdvDoc& w) {
        cDocOrder& doc = *w.Document();
        FillSet(doc.Positions(), Lines);
        for (int i = 0; i < Rounds; ++i) {
            QElapsedTimer timer;
            timer.start();
            doc.pRefreshPos();
            refresh = std::min(refresh, timer.nsecsElapsed() / 1e6);
            plain = std::min(plain, PlainFill());
        }
        std::printf("grid rows %d\n", w.grdDet->Rows());
        w.cmdCancel->click();
    });
    cDocOrder(app).NewDoc(0, QString());
    std::printf("pRefreshPos, 1,000 positions: %.2f ms (best of %d)\n", refresh, Rounds);
    std::printf("plain QTableWidget, 12 x 1,000: %.2f ms\n", plain);
    std::printf("ratio %.2f (goal <= 2)\n", refresh / plain);
    return 0;
}
