#pragma once

// The generated catalogue of the bill-of-materials benchmarks: 10,000 items
// in seven tiers (100 finished products, sub-assemblies shared between
// parents, SEQNR ties, customer material among the leaves), a stock row for
// every item.
#include "BenchApp.h"
#include "BenchCompare.h"
#include "BenchPlainDb.h"
#include "SqliteCollation.h"
#include "TestDatabase.h"
#include "TransactionScope.h"
#include "cProdStock.h"

#include <QElapsedTimer>
#include <QSet>
#include <QSqlDatabase>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace bill_catalogue {

// Items per tier (tier 0 the products) and components per bill of each tier.
inline constexpr int TierSize[] = {100, 300, 600, 1200, 2000, 2500, 3300};
inline constexpr int Branch[] = {6, 4, 3, 3, 2, 2};
inline constexpr int Tiers = 7;
// Direct purchased parts of the measured product, to reach 1,700 lines.
inline constexpr int Extra = 86;

inline int g_divisor = 1;
inline int Size(int tier) { return TierSize[tier] / g_divisor; }

inline QString Code(int tier, int i) { return QStringLiteral("T%1-%2").arg(tier).arg(i, 5, 10, QLatin1Char('0')); }

inline void InsertMany(clsDB& db, const QString& head, const QString& marksOfRow, const std::vector<QVariantList>& rows)
{
    constexpr int PerStatement = 400;
    TransactionScope t(db);
    for (size_t first = 0; first < rows.size(); first += PerStatement) {
        QStringList marks;
        QVariantList params;
        for (size_t i = first; i < std::min(rows.size(), first + PerStatement); ++i) {
            marks << marksOfRow;
            params += rows[i];
        }
        db.Exec(head + marks.join(u','), params);
    }
    t.Commit();
}

struct Catalogue
{
    std::unique_ptr<testdb::TestDatabase> db;
    std::unique_ptr<cApplication> app; // bench::MakeApp over db, when the bench needs one
    std::unique_ptr<cProdStock> stock;
    QSqlDatabase plain;
    ~Catalogue()
    {
        if (!plain.isValid())
            return;
        const QString name = plain.connectionName();
        plain = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    }
};

// divisor 2 gives half the catalogue (the same shape).
inline void Fill(Catalogue& c, testdb::Backend b, int divisor = 1)
{
    g_divisor = divisor;
    c.db = std::make_unique<testdb::TestDatabase>(b);
    bench::WithSchema(*c.db);
    clsDB& db = c.db->DB();
    std::vector<QVariantList> items, headers, positions, stock;
    for (int t = 0; t < Tiers; ++t)
        for (int i = 0; i < Size(t); ++i) {
            const bool customer = t == Tiers - 1 && i % 10 == 0;
            items.push_back({Code(t, i), QStringLiteral("Articolo %1/%2").arg(t).arg(i),
                             customer ? QStringLiteral("CL") : QStringLiteral("PR")});
            stock.push_back({Code(t, i), QVariant::fromValue(Quantity::FromInt(5 + i % 3)),
                             QVariant::fromValue(Quantity::FromInt(customer ? 2 : 0))});
        }
    for (int t = 0; t + 1 < Tiers; ++t)
        for (int i = 0; i < Size(t); ++i) {
            headers.push_back({Code(t, i), QVariant::fromValue(Quantity::FromInt(1 + i % 2))});
            const int n = Branch[t] + (t == 0 && i == 0 ? Extra : 0);
            for (int k = 0; k < n; ++k) {
                // Spread over the next tier, shared between parents; the extra parts are leaves.
                const int tier = k < Branch[t] ? t + 1 : Tiers - 1;
                const int child = int((qint64(i) * 7919 + qint64(k) * 104729) % Size(tier));
                positions.push_back({Code(t, i), Code(tier, (child + k) % Size(tier)), QString::number(10 * (k + 1)),
                                     1 + k % 2, QVariant::fromValue(Quantity::FromInt(1 + k % 3))});
            }
        }
    InsertMany(db, QStringLiteral("INSERT INTO MMAT1 (MATID, MTEXT, TIPAP, UMBAS) VALUES "), QStringLiteral("(?, ?, ?, 'PZ')"),
               items);
    InsertMany(db, QStringLiteral("INSERT INTO STOCK (MATID, STOID, LOTID, BPSID, FREQY, CLIQY) VALUES "),
               QStringLiteral("(?, 1, '', 0, ?, ?)"), stock);
    InsertMany(db, QStringLiteral("INSERT INTO MDISB1 (MATID, TDBID, DBQTY, UMQTY) VALUES "), QStringLiteral("(?, 'DB', ?, 'PZ')"),
               headers);
    // A child drawn twice for one bill keeps its first position.
    QSet<QString> seen;
    std::vector<QVariantList> unique;
    for (const QVariantList& p : positions)
        if (!seen.contains(p[0].toString() + u'|' + p[1].toString())) {
            seen.insert(p[0].toString() + u'|' + p[1].toString());
            unique.push_back(p);
        }
    InsertMany(db, QStringLiteral("INSERT INTO MDISB2 (MATID, TDBID, MATSE, POSNR, SEQNR, MAQTY, UMQTY) VALUES "),
               QStringLiteral("(?, 'DB', ?, ?, ?, ?, 'PZ')"), unique);

    const QString name = QStringLiteral("bench_catalogue_%1_%2")
                             .arg(b == testdb::Backend::SQLite ? QStringLiteral("sqlite") : QStringLiteral("maria"))
                             .arg(divisor);
    c.plain = bench::PlainConnection(*c.db, name);
    if (!c.plain.isOpen() || (b == testdb::Backend::SQLite && !SqliteCollation::Register(c.plain)))
        std::abort();
}

// The median of the runs of f, in milliseconds.
inline double MedianMs(const std::function<void()>& f, int runs)
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

// The reference and the subject timed one after the other in every run.
using bench::Alternated;
inline Alternated MedianAlternating(const std::function<void()>& reference, const std::function<void()>& subject,
                                    int runs)
{
    return bench::AlternateMs(runs, [&] { return bench::ElapsedMs(reference); },
                              [&] { return bench::ElapsedMs(subject); });
}

} // namespace bill_catalogue
