/*
 * Books stock through cStockRows from several database sessions at once and then checks the totals
 * that remain. Race runs the given function for each side with its own clsDB and side number, and
 * each side builds its own cStockRows on it. The sides share only the database rows, so a lost
 * update shows as a low quantity and a double insert as an extra row. The checks run after Race,
 * on the fixture's connection.
 */
#include "StockFixture.h"

#include "RetryingUnit.h"
#include "cStockRows.h"

using namespace stock_test;

// Several workstations booking the same stock rows at the same moment: every
// quantity counts, and a row created by two of them at once is one row.
class StockRace : public StockTest
{
};

TEST_P(StockRace, TwoWorkstationsCreateTheSameRowAtOnce)
{
    constexpr int kRounds = 20;
    Race(2, [&](clsDB& db, int side) {
        cStockRows rows(db);
        for (int r = 0; r < kRounds; ++r) {
            const QString item = QStringLiteral("R%1").arg(r);
            // Free stock is kept under partner 0 even when side 1 passes partner 7, so both sides
            // meet in one row: 1.5 and 2.25 make 3.75.
            rows.AddMovQty(item, 1, side == 0 ? Q("1.5") : Q("2.25"), QStringLiteral("+"), QStringLiteral("Stock"),
                           QString(), side == 0 ? 0 : 7);
            // Contract work does keep its partner, so this is a second row for the item, where 4
            // and 4 make 8.
            rows.AddFreeQty(item, 1, Q("4"), QString(), QStringLiteral("InWk"), 3);
            rows.SetBPQty(item, 3, Q("1"), true, QStringLiteral("OutWk"));
        }
    });
    // Two STOCK rows for each of the 20 items make 40; the partner's quantity goes to STOP.
    EXPECT_EQ(Count(QStringLiteral("STOCK")), 2 * kRounds);
    EXPECT_EQ(Count(QStringLiteral("STOP")), kRounds);
    for (int r = 0; r < kRounds; ++r) {
        const QString item = QStringLiteral("R%1").arg(r);
        EXPECT_EQ(Row(item, 1, QString(""), 0), "3.75|0|0|0|0") << r;
        EXPECT_EQ(Row(item, 1, QString(""), 3), "0|0|0|8|0") << r;
        EXPECT_EQ(PartnerRow(item, 3), "0|0|0|0|2") << r;
    }
}

TEST_P(StockRace, ManyWorkstationsOnAHotRowAndOnRowsTheyCreate)
{
    constexpr int kStations = 4;
    constexpr int kTimes = 25;
    Race(kStations, [&](clsDB& db, int station) {
        cStockRows rows(db);
        for (int k = 0; k < kTimes; ++k) {
            rows.AddMovQty(QStringLiteral("HOT"), 1, Q("0.001"), QStringLiteral("+"), QStringLiteral("Stock"), QString(), 0);
            rows.AddMovQty(QStringLiteral("HOT"), 1, Q("1"), QStringLiteral("-"), QStringLiteral("Lock"), QString(), 0);
            rows.AddFreeQty(QStringLiteral("NEW%1").arg(k), 2, Q("1"), QStringLiteral("L"), QStringLiteral("Stock"),
                            station);
        }
    });
    // 100 bookings of 0.001 must give exactly 0.1, without rounding drift, and the locked quantity
    // may go below zero, to -100.
    EXPECT_EQ(Row("HOT", 1, "", 0), QStringLiteral("%1|%2|0|0|0").arg("0.1").arg(-kStations * kTimes));
    EXPECT_EQ(Count(QStringLiteral("STOCK")), 1 + kTimes);
    // Four stations with different partner numbers still share one row for each item, with
    // quantity 4.
    for (int k = 0; k < kTimes; ++k)
        EXPECT_EQ(Row(QStringLiteral("NEW%1").arg(k), 2, "L", 0), QStringLiteral("%1|0|0|0|0").arg(kStations)) << k;
}

TEST_P(StockRace, PostingsInTheirOwnTransactionsRunAgainWhenTheyCollide)
{
    // As the posting books: several rows in one unit; a deadlock between two
    // units creating the same rows rolls one back whole, and it runs again.
    constexpr int kRounds = 15;
    Race(2, [&](clsDB& db, int side) {
        cStockRows rows(db);
        for (int r = 0; r < kRounds; ++r)
            RetryingUnit::Run(db, [&] {
                rows.AddMovQty(QStringLiteral("T%1").arg(r), 1, Q("2"), QStringLiteral("-"), QStringLiteral("Stock"),
                               QString(), 0);
                rows.AddMovQty(QStringLiteral("T%1").arg(r), 2, Q("2"), QStringLiteral("+"), QStringLiteral("Stock"),
                               QString(), side);
            });
    });
    for (int r = 0; r < kRounds; ++r) {
        // Two sides each take 2 from store 1 and add 2 to store 2. A unit half kept or run twice
        // would move either total away from 4.
        EXPECT_EQ(Row(QStringLiteral("T%1").arg(r), 1, "", 0), "-4|0|0|0|0") << r;
        EXPECT_EQ(Row(QStringLiteral("T%1").arg(r), 2, "", 0), "4|0|0|0|0") << r;
    }
}

TORVIK_ON_BOTH_BACKENDS(StockRace);
