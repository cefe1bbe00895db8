// Bill data files and the production simulation, on SQLite and on a private
// MariaDB server, over the generated bill catalogue:
// - importing a file of 500 bills with 5,000 positions and 200 new items
//   (the preview rows written as one unit, as "Importa distinte" writes them)
//   against one transaction of plain prepared inserts of the same MMAT1,
//   MDISB1 and MDISB2 rows. Goal: at most 3x. Reading the file into the
//   preview rows is reported beside it.
// - "Calcola" of the simulation window on the 1,700-line product, from the
//   click to the filled list, against GetCompDBList alone. Goal: at most 1.5x.
// Run: QT_QPA_PLATFORM=offscreen build/bench/bench_billfiles
#include "BillCatalogue.h"
#include "TestDatabase.h"
#include "TransactionScope.h"
#include "cApplication.h"
#include "cBillService.h"
#include "cDisBasFile.h"
#include "cProdStock.h"
#include "modProduction.h"
#include "controls/cPickCombo.h"
#include "windows/frmProdSimu.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <cstdio>

using testdb::Backend;
using namespace bill_catalogue;

namespace {

constexpr int Bills = 500;
constexpr int PerBill = 10;
constexpr int NewItems = 200;
constexpr int Runs = 5;

QString Parent(int i) { return QStringLiteral("IMP-%1").arg(i, 4, 10, QLatin1Char('0')); }
QString NewItem(int i) { return QStringLiteral("NEW-%1").arg(i, 4, 10, QLatin1Char('0')); }

void Remove(clsDB& db)
{
    TransactionScope t(db);
    db.Exec(QStringLiteral("DELETE FROM MDISB2 WHERE MATID LIKE 'IMP-%'"));
    db.Exec(QStringLiteral("DELETE FROM MDISB1 WHERE MATID LIKE 'IMP-%'"));
    db.Exec(QStringLiteral("DELETE FROM MMAT1 WHERE MATID LIKE 'NEW-%'"));
    t.Commit();
}

// The same rows as plain prepared inserts in one transaction.
void PlainInsert(QSqlDatabase& db, const cDisBasFile::Preview& p)
{
    if (!db.transaction())
        std::abort();
    QSqlQuery item(db), head(db), pos(db);
    item.prepare(QStringLiteral("INSERT INTO MMAT1 (MATID, MTEXT, UMBAS, STATE, TYPMID, CATGID) VALUES (?, ?, ?, 'NM', ?, 1)"));
    head.prepare(QStringLiteral("INSERT INTO MDISB1 (MATID, TDBID, HTEXT, DBQTY, UMQTY) VALUES (?, 'DB', ?, ?, ?)"));
    pos.prepare(QStringLiteral("INSERT INTO MDISB2 (MATID, TDBID, MATSE, POSNR, PTEXT, MAQTY, UMQTY) VALUES (?, 'DB', ?, ?, ?, ?, ?)"));
    QSet<QString> created;
    for (const cDisBasFile::Row& r : p.rows) {
        const QString code = r.values[1].toString();
        if (!r.header && !r.known && !created.contains(code)) {
            created.insert(code);
            item.addBindValue(code);
            item.addBindValue(r.values[2].toString());
            item.addBindValue(r.values[4].toString());
            item.addBindValue(r.values[7].toString());
            if (!item.exec())
                std::abort();
        }
        QSqlQuery& q = r.header ? head : pos;
        q.addBindValue(r.parent);
        if (!r.header) {
            q.addBindValue(code);
            q.addBindValue(r.values[0].toString());
        }
        q.addBindValue(r.values[5].toString());
        q.addBindValue(r.values[3].value<Quantity>().ToString());
        q.addBindValue(r.values[4].toString());
        if (!q.exec())
            std::abort();
    }
    if (!db.commit())
        std::abort();
}

void Run(Backend b)
{
    const char* name = b == Backend::SQLite ? "SQLite" : "MariaDB";
    Catalogue c;
    Fill(c, b);
    clsDB& db = c.db->DB();
    c.app = bench::MakeApp(db, {}, nullptr, bench::Settings::NotLoaded);
    c.stock = std::make_unique<cProdStock>(*c.app);

    // The file: 500 new bills, each of 8 catalogue leaves and 2 of 200 new items.
    std::vector<QVariantList> items, headers, positions;
    for (int i = 0; i < NewItems; ++i)
        items.push_back({NewItem(i), QStringLiteral("Nuovo %1").arg(i), QStringLiteral("AC")});
    QStringList parents;
    for (int i = 0; i < Bills; ++i) {
        parents << Parent(i);
        headers.push_back({Parent(i), QVariant::fromValue(Quantity::FromInt(1 + i % 3))});
        for (int k = 0; k < PerBill; ++k) {
            const QString comp = k < 2 ? NewItem((i * 2 + k) % NewItems) : Code(Tiers - 1, (i * 37 + k * 11) % Size(Tiers - 1));
            positions.push_back({Parent(i), comp, QString::number(10 * (k + 1)), QVariant::fromValue(Quantity::FromInt(1 + k % 4))});
        }
    }
    InsertMany(db, QStringLiteral("INSERT INTO MMAT1 (MATID, MTEXT, TIPAP, UMBAS) VALUES "), QStringLiteral("(?, ?, ?, 'PZ')"), items);
    InsertMany(db, QStringLiteral("INSERT INTO MDISB1 (MATID, TDBID, DBQTY, UMQTY, HTEXT) VALUES "),
               QStringLiteral("(?, 'DB', ?, 'PZ', 'Distinta importata')"), headers);
    InsertMany(db, QStringLiteral("INSERT INTO MDISB2 (MATID, TDBID, MATSE, POSNR, MAQTY, UMQTY) VALUES "),
               QStringLiteral("(?, 'DB', ?, ?, ?, 'PZ')"), positions);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bills.tbk"));
    cDisBasFile::Export(db, QStringLiteral("DB"), parents, file);
    Remove(db);

    cDisBasFile::Preview preview;
    const double read = MedianMs([&] { preview = cDisBasFile::Read(file, cDisBasFile::ItemMaster(db)); }, Runs);
    if (preview.rows.size() != size_t(Bills + Bills * PerBill))
        std::abort();
    std::vector<double> importMs, plainMs;
    for (int r = 0; r < Runs; ++r) {
        importMs.push_back(MedianMs([&] { cDisBasFile::Write(db, preview); }, 1));
        Remove(db);
        plainMs.push_back(MedianMs([&] { PlainInsert(c.plain, preview); }, 1));
        Remove(db);
    }
    std::sort(importMs.begin(), importMs.end());
    std::sort(plainMs.begin(), plainMs.end());
    const double import = importMs[Runs / 2], plain = plainMs[Runs / 2];
    std::printf("%s  import of %d bills, %d positions, %d new items: %.1f ms; plain inserts %.1f ms; ratio %.2f "
                "(goal <= 3); reading the file into the preview %.1f ms\n",
                name, Bills, Bills * PerBill, NewItems, import, plain, import / plain, read);

    // "Calcola" on the largest product, through the window.
    modProduction::Attach(*c.app);
    cBillService* bills = modProduction::BillService(*c.app);
    modProduction::WireAvailability(*bills, *c.stock);
    frmProdSimu w(*c.app);
    w.cmbMatID->setEditText(Code(0, 0));
    w.txtQty->setText(QStringLiteral("1"));
    w.chkDispo->setChecked(true);
    int lines = 0;
    const double calc = MedianMs([&] { w.cmdOk->click(); lines = w.lvList->topLevelItemCount(); }, Runs);
    const double alone = MedianMs([&] {
        Quantity q = Quantity::FromInt(1);
        (void)bills->GetCompDBList(Code(0, 0), q, QStringLiteral("DB"), true, false);
    }, Runs);
    std::printf("%s  Calcola to the filled list (%d lines): %.1f ms; GetCompDBList alone %.1f ms; ratio %.2f "
                "(goal <= 1.5)\n",
                name, lines, calc, alone, calc / alone);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    for (Backend b : {Backend::SQLite, Backend::MariaDB})
        Run(b);
    return 0;
}
