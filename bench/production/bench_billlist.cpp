// The bill list ("DBasAdm") over 10,000 bills, from the function code to the
// filled list, against a plain QSqlQuery reading the same LHDISBAS rows.
#include "BillCatalogue.h"
#include "BenchApp.h"
#include "BenchCompare.h"

#include "cMaterials.h"
#include "modBase.h"
#include "modDocs.h"
#include "modItems.h"
#include "modMessage.h"
#include "modProduction.h"
#include "modStock.h"
#include "windows/frmDBasList.h"

#include <QApplication>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTreeView>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

using namespace bill_catalogue;
using testdb::Backend;

namespace {

constexpr int Bills = 10000;

// Times one backend: fills the catalogue, tops it up with headers, then runs the plain read and
// the list in pairs. Both lambdas return whether their row count equals bills, so a fast but
// incomplete result is reported.
void Run(Backend b, int runs)
{
    const char* name = b == Backend::SQLite ? "SQLite" : "MariaDB";
    Catalogue c;
    Fill(c, b);
    clsDB& db = c.db->DB();
    // The catalogue's bills and as many more headers as make 10,000, every item in the normal state.
    db.Exec(QStringLiteral("UPDATE MMAT1 SET STATE = 'NM', TYPMID = 'PRDF', CATGID = 1"));
    std::vector<QVariantList> more;
    const int have = db.GetFieldVal(QStringLiteral("MDISB1"), QStringLiteral("COUNT(*)"), QString()).toInt();
    // Bills is a target, not a guarantee: with 4,000 headers present 6,000 are wanted, but the
    // loop also stops when the last tier has no more codes. The count is therefore read again
    // below.
    for (int i = 0; i < Bills - have && i < Size(Tiers - 1); ++i)
        more.push_back({Code(Tiers - 1, i), QStringLiteral("Distinta %1").arg(i)});
    InsertMany(db, QStringLiteral("INSERT INTO MDISB1 (MATID, TDBID, DBQTY, UMQTY, HTEXT) VALUES "),
               QStringLiteral("(?, 'DB', 1, 'PZ', ?)"), more);
    const int bills = db.GetFieldVal(QStringLiteral("MDISB1"), QStringLiteral("COUNT(*)"), QString()).toInt();

    bench::BenchApp app(db, {modBase::Attach, modDocs::Attach, modItems::Attach, modStock::Attach, modProduction::Attach});

    int shown = 0;
    auto list = [&] {
        app.RunFCode(QStringLiteral("DBasAdm"));
        frmDBasList* opened = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<frmDBasList*>(w))
                opened = f;
        // -1 can never equal a count, so a window that did not open counts as a wrong result.
        shown = opened ? opened->lvList->model()->rowCount() : -1;
        // Deleting the window lets the next run find only the one it opened; its destruction falls
        // inside the timed span.
        delete opened;
        return shown == bills;
    };
    int read = 0;
    auto plain = [&] {
        QSqlQuery q(c.plain);
        q.setForwardOnly(true);
        q.prepare(QStringLiteral("SELECT * FROM LHDISBAS WHERE TDBID = ? AND STATE = ?"));
        q.addBindValue(QStringLiteral("DB"));
        q.addBindValue(QStringLiteral("NM"));
        if (!q.exec())
            std::abort();
        read = 0;
        const int n = q.record().count();
        while (q.next()) {
            // Every column is fetched, so the reference also pays for turning the fields into
            // QVariants.
            for (int i = 0; i < n; ++i)
                (void)q.value(i);
            ++read;
        }
        return read == bills;
    };
    // One untimed call of each, so that first-use costs stay out of the figures.
    list();
    plain();
    std::vector<double> subj, base, ratio;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        const bool okPlain = plain();
        const double p = t.nsecsElapsed() / 1e6;
        t.restart();
        const bool okList = list();
        const double l = t.nsecsElapsed() / 1e6;
        // A wrong count is printed but its times still enter the medians.
        if (!okPlain || !okList)
            std::printf("%s: wrong result: %d listed, %d read, %d bills\n", name, shown, read, bills);
        subj.push_back(l);
        base.push_back(p);
        ratio.push_back(l / p);
    }
    // The ratio is the median of the per-run ratios, not the quotient of the two medians: lists of
    // 30, 40 and 50 ms against reads of 10, 40 and 20 give 2.5x, not 40 / 20 = 2x.
    std::printf("%s: \"DBasAdm\" over %d bills to the filled list %.1f ms (goal under 500 ms) against a plain "
                "QSqlQuery of the same rows %.1f ms: %.2fx (goal at most 1.5x)\n",
                name, bills, bench::Median(subj), bench::Median(base), bench::Median(ratio));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    // Must precede QApplication, which picks its platform plugin when constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    // Messages are printed and answered with Ok, so no box waits for a user.
    modMessage::SetResponder([](const modMessage::Message& m) {
        std::printf("box: %s\n", qPrintable(m.prompt));
        return modMessage::Ok;
    });
    // Optional arguments: one backend ("SQLite" or "MariaDB"), then the number of runs (7).
    const QString only = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    // atoi gives 0 for text that is not a number; the floor of 1 keeps the medians from having no
    // samples.
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
    for (Backend b : {Backend::SQLite, Backend::MariaDB})
        if (only.isEmpty() || only.compare(b == Backend::SQLite ? u"SQLite" : u"MariaDB", Qt::CaseInsensitive) == 0)
            Run(b, runs);
    return 0;
}
