// The work-cycle list ("CICLI") over 10,000 cycles of B1's generated items,
// each with 6 phases, on SQLite and on a private MariaDB server, the window
// built offscreen. Times the function code to the filled list (goal: under
// 0.5 s) and the window's read of LHCICLAV against a plain QSqlQuery of the
// same rows in the same run (goal: at most 1.5x); the whole opening against
// the plain read is printed as well.
// Run: build/bench/bench_cyclelist (a MariaDB server is started for the run).
#include "BillCatalogue.h"
#include "cMaterials.h"
#include "clsDB.h"
#include "modBase.h"
#include "modDocs.h"
#include "modItems.h"
#include "modProduction.h"
#include "modStock.h"
#include "windows/frmCICList.h"

#include <QApplication>
#include <QLocale>
#include <QSqlQuery>
#include <QTreeWidget>

#include <cstdio>

using testdb::Backend;
using namespace bill_catalogue;

namespace {

constexpr int Runs = 7;
constexpr int PhasesPerCycle = 6;

void AddCycles(clsDB& db, int& cycles)
{
    std::vector<QVariantList> headers, phases;
    for (int t = 0; t < Tiers; ++t)
        for (int i = 0; i < Size(t); ++i) {
            const QString item = Code(t, i);
            headers.push_back({item, QStringLiteral("Ciclo %1").arg(item)});
            for (int p = 1; p <= PhasesPerCycle; ++p)
                phases.push_back({item, 10 * p, QStringLiteral("OP%1").arg(p), QStringLiteral("CDL%1").arg(p % 3),
                                  QVariant::fromValue(Quantity::FromInt(p)), QStringLiteral("Fase %1").arg(p)});
        }
    cycles = int(headers.size());
    InsertMany(db, QStringLiteral("INSERT INTO MCIC1 (MATID, TDCIC, HTEXT) VALUES "), QStringLiteral("(?, '00', ?)"),
               headers);
    InsertMany(db,
               QStringLiteral("INSERT INTO MCIC2 (MATID, POSNR, TDCIC, OPERID, CDLID, TCIC3, UMTC3, PTEXT) VALUES "),
               QStringLiteral("(?, ?, '00', ?, ?, ?, 'H', ?)"), phases);
}

frmCICList* OpenedList()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* l = qobject_cast<frmCICList*>(w))
            return l;
    return nullptr;
}

void Run(Backend b)
{
    const char* name = b == Backend::SQLite ? "SQLite" : "MariaDB";
    Catalogue c;
    Fill(c, b);
    int cycles = 0;
    AddCycles(c.db->DB(), cycles);
    c.app = bench::MakeApp(c.db->DB(), {modBase::Attach, modDocs::Attach, modItems::Attach, modStock::Attach, modProduction::Attach},
                           nullptr, bench::Settings::NotLoaded);

    bool ok = true;
    const double plain = MedianMs(
        [&] {
            QSqlQuery q(c.plain);
            q.setForwardOnly(true);
            q.exec(QStringLiteral("SELECT * FROM LHCICLAV"));
            int n = 0;
            QStringList texts;
            while (q.next()) {
                for (int i = 0; i < 9; ++i)
                    texts << q.value(i).toString();
                ++n;
            }
            ok = ok && n == cycles;
        },
        Runs);
    const double read = MedianMs(
        [&] {
            cConditions none;
            RecordsetPtr rs = c.db->DB().GetDataRS(QStringLiteral("LHCICLAV"), nullptr, &none, 0, 3, false);
            ok = ok && rs->RecordCount() == cycles;
        },
        Runs);
    std::vector<double> opening;
    for (int r = 0; r < Runs; ++r) {
        QElapsedTimer t;
        t.start();
        c.app->RunFCode(QStringLiteral("CICLI"));
        const double ms = double(t.nsecsElapsed()) / 1e6;
        frmCICList* l = OpenedList();
        ok = ok && l && l->lvList->topLevelItemCount() == cycles;
        delete l;
        opening.push_back(ms);
    }
    std::sort(opening.begin(), opening.end());
    const double open = opening[opening.size() / 2];
    std::printf("%-8s CICLI over %d cycles: to the filled list %8.1f ms (goal < 500); window's read %8.1f ms, "
                "plain QSqlQuery %8.1f ms, ratio %.2f (goal <= 1.5); opening against the plain read %.2fx%s\n",
                name, cycles, open, read, plain, read / plain, open / plain, ok ? "" : "  WRONG RESULT");
    std::fflush(stdout);
    c.app.reset();
}

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    for (Backend b : {Backend::SQLite, Backend::MariaDB})
        Run(b);
    return 0;
}
