// The standard cost, on SQLite and on a private MariaDB server, over the bill
// benchmarks' generated catalogue (10,000 items over 6 levels, 100 finished
// products, shared sub-assemblies) with two phases for every produced item,
// five work centres, a purchase price list for the purchased leaves and
// purchase invoices for a fifth of them; "Calc. Comp." on and no stored cost
// for the produced items, so every produced component is calculated in turn.
// - The largest product (its explosion lists 1,700 lines), from the call to
//   the result, against one plain read of the rows the calculation reads (the
//   LPDISBAS rows of the bills it visits, the cost columns of the items, the
//   price rows it finds, the MCIC2 rows of the produced items, MCLAV).
//   Goal: at most 3x. Beside it, "Calcola" to the filled lists of the window.
// - The roll-up of the whole catalogue, every finished product in turn,
//   against the sum of their references. Goal: at most 3x.
// - The statements per calculation: they grow with the levels, not with the
//   components.
// Run: build/bench/bench_ccst (a MariaDB server is started for the run).
#include "BillCatalogue.h"
#include "cBillService.h"
#include "cCostCalc.h"
#include "cMaterials.h"
#include "modBase.h"
#include "modDocs.h"
#include "modItems.h"
#include "modProduction.h"
#include "modStock.h"
#include "windows/frmCCST.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSqlQuery>
#include <QTreeWidget>

#include "controls/cPickCombo.h"

#include <cstdio>

using namespace bill_catalogue;
using testdb::Backend;

namespace {

constexpr int Runs = 3;

void AddCostData(clsDB& db)
{
    db.Exec(QStringLiteral("UPDATE MMAT1 SET TIPAP = 'AQ' WHERE MATID LIKE 'T6-%' AND TIPAP <> 'CL'"));
    std::vector<QVariantList> centres, phases, prices, invoices, invoiceLines;
    for (int k = 1; k <= 5; ++k)
        centres.push_back({QStringLiteral("C%1").arg(k), QStringLiteral("Centro %1").arg(k),
                           QVariant::fromValue(Currency::FromInt(20 + 5 * k))});
    for (int t = 0; t + 1 < Tiers; ++t)
        for (int i = 0; i < Size(t); ++i)
            for (int p = 1; p <= 2; ++p)
                phases.push_back({Code(t, i), 10 * p, QStringLiteral("C%1").arg(1 + (i + p) % 5),
                                  QVariant::fromValue(Quantity::FromInt(5 + p)), QVariant::fromValue(Quantity::FromInt(p)),
                                  QVariant::fromValue(Quantity::FromInt(1 + i % 3))});
    int doc = 0;
    for (int i = 0; i < Size(Tiers - 1); ++i) {
        if (i % 10 == 0)
            continue; // customer material
        prices.push_back({Code(Tiers - 1, i), QVariant::fromValue(Currency::FromInt(1 + i % 9))});
        if (i % 5 == 1) {
            ++doc;
            invoices.push_back({doc, doc});
            invoiceLines.push_back({doc, Code(Tiers - 1, i), QVariant::fromValue(Quantity::FromInt(4)),
                                    QVariant::fromValue(Currency::FromInt(10 + i % 7))});
        }
    }
    InsertMany(db, QStringLiteral("INSERT INTO MCLAV (CDLID, STEXT, CSTH) VALUES "), QStringLiteral("(?, ?, ?)"), centres);
    InsertMany(db, QStringLiteral("INSERT INTO MCIC2 (MATID, POSNR, CDLID, TCIC1, TCIC2, TCIC3, UMTC1) VALUES "),
               QStringLiteral("(?, ?, ?, ?, ?, ?, 'min')"), phases);
    InsertMany(db, QStringLiteral("INSERT INTO MLISP (LISID, LTYPE, BPSID, MATID, LSPRZ) VALUES "),
               QStringLiteral("('A1', 'A', 1, ?, ?)"), prices);
    InsertMany(db, QStringLiteral("INSERT INTO DFAT1 (DOCID, DOCTP, FTYPE, DOCYE, DOCNR, CONDT) VALUES "),
               QStringLiteral("(?, 'FAT', 'V', 2026, ?, '2026-03-01')"), invoices);
    InsertMany(db, QStringLiteral("INSERT INTO DFAT2 (DOCID, POSID, MATID, ORQTY, NETVL) VALUES "),
               QStringLiteral("(?, 1, ?, ?, ?)"), invoiceLines);
}

// The bills reachable from a product (itself included) and their components, from one read of the structure.
struct Structure
{
    QHash<QString, QStringList> children;
    void Visit(const QString& item, QSet<QString>& parents, QSet<QString>& components) const
    {
        QStringList todo{item};
        parents.insert(item);
        while (!todo.isEmpty()) {
            const QString p = todo.takeLast();
            for (const QString& c : children.value(p)) {
                components.insert(c);
                if (children.contains(c) && !parents.contains(c)) {
                    parents.insert(c);
                    todo << c;
                }
            }
        }
    }
};

qint64 Iterate(QSqlDatabase& db, const QString& sql, const QStringList& codes)
{
    qint64 n = 0;
    for (qsizetype at = 0; at < qMax<qsizetype>(codes.size(), 1); at += 500) {
        const QStringList part = codes.mid(at, 500);
        QStringList marks;
        for (qsizetype i = 0; i < part.size(); ++i)
            marks << QStringLiteral("?");
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.prepare(QString(sql).arg(marks.join(u','))))
            std::abort();
        for (const QString& c : part)
            q.addBindValue(c);
        if (!q.exec())
            std::abort();
        while (q.next())
            n += q.value(0).isNull() ? 0 : 1;
    }
    return n;
}

// One plain read of the rows one calculation of item reads.
void PlainReference(QSqlDatabase& db, const Structure& s, const QString& item)
{
    QSet<QString> parents, components;
    s.Visit(item, parents, components);
    const QStringList p(parents.begin(), parents.end());
    const QStringList c(components.begin(), components.end());
    Iterate(db, QStringLiteral("SELECT MATID, MATSE, MAQTY, UMQTY, PTEXT, POSNR, SEQNR, MTEXT, TYPMID, STATE, TIPAP, "
                               "SUPPID FROM LPDISBAS WHERE TDBID = 'DB' AND MATID IN (%1)"),
            p);
    Iterate(db, QStringLiteral("SELECT MATID, CSTH1, CSTH2 FROM MMAT1 WHERE MATID IN (%1)"), c);
    Iterate(db, QStringLiteral("SELECT DOCID, POSID, MATID, NETVL, ORQTY FROM DFAT2 WHERE MATID IN (%1)"), c);
    Iterate(db, QStringLiteral("SELECT MATID, LSPRZ FROM MLISP WHERE LTYPE = 'A' AND MATID IN (%1)"), c);
    Iterate(db, QStringLiteral("SELECT MATID, POSNR, CDLID, TCIC1, TCIC2, TCIC3, UMTC1 FROM MCIC2 WHERE MATID IN (%1)"), p);
    Iterate(db, QStringLiteral("SELECT CDLID, STEXT, LTEXT, CSTH FROM MCLAV WHERE CDLID NOT IN (%1)"), {QStringLiteral("-")});
}

void Measure(Backend b)
{
    const char* name = b == Backend::SQLite ? "SQLite" : "MariaDB";
    Catalogue c;
    Fill(c, b, 1);
    clsDB& db = c.db->DB();
    AddCostData(db);
    c.app = bench::MakeApp(db, {modBase::Attach, modDocs::Attach, modItems::Attach, modStock::Attach, modProduction::Attach},
                           nullptr, bench::Settings::NotLoaded);
    cBillService* bills = modProduction::BillService(*c.app);
    cMaterials* mat = c.app->MatMan();
    Structure s;
    db.ReadRows(QStringLiteral("SELECT MATID, MATSE FROM MDISB2 WHERE TDBID = 'DB'"), {},
                [&](const QVariantList& v) { s.children[v[0].toString()] << v[1].toString(); });

    const QString product = Code(0, 0);
    Quantity q = Quantity::FromInt(0);
    const size_t lines = bills->MultiRows(product, q, QStringLiteral("DB"), nullptr).size();
    CostResult last;
    auto calc = [&](const QString& item) { return cCostCalc(db, *mat, *bills).Calculate(item, Quantity::FromInt(1), true); };
    calc(product); // warm
    const double one = MedianMs([&] { last = calc(product); }, Runs);
    const double ref = MedianMs([&] { PlainReference(c.plain, s, product); }, Runs);
    std::printf("%s: the standard cost of %s (explosion of %zu lines, %zu bill rows listed) %.1f ms against one "
                "plain read of its rows %.1f ms: %.2fx (goal at most 3x); %lld statements\n",
                name, qPrintable(product), lines, last.bill.size(), one, ref, one / ref, qlonglong(last.statements));

    frmCCST f(*c.app);
    f.cmbMatID->setEditText(product);
    f.txtQty->setText(QStringLiteral("1"));
    f.chkRic->setChecked(true);
    const double window = MedianMs([&] { f.cmdOk->click(); }, Runs);
    std::printf("%s: \"Calcola\" to the filled lists %.1f ms (%d bill rows, %d messages): %.2fx the reference\n", name,
                window, f.lvList->topLevelItemCount(), f.lvMsg->topLevelItemCount(), window / ref);

    // The roll-up: every finished product in turn.
    qint64 statements = 0, most = 0;
    const double all = MedianMs(
        [&] {
            statements = 0;
            for (int i = 0; i < Size(0); ++i) {
                const qint64 n = calc(Code(0, i)).statements;
                statements += n;
                most = std::max(most, n);
            }
        },
        1);
    const double refs = MedianMs(
        [&] {
            for (int i = 0; i < Size(0); ++i)
                PlainReference(c.plain, s, Code(0, i));
        },
        1);
    std::printf("%s: the roll-up of %d products %.1f ms against the sum of their references %.1f ms: %.2fx (goal at "
                "most 3x); %.1f statements per calculation on average, %lld at most\n",
                name, Size(0), all, refs, all / refs, double(statements) / Size(0), qlonglong(most));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    for (Backend b : {Backend::SQLite, Backend::MariaDB})
        Measure(b);
    return 0;
}
