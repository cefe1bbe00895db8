#pragma once

#include "ItemsFixture.h"
#include "StockValues.h"
#include "Variant.h"
#include "cBillService.h"
#include "cBillStore.h"
#include "modProduction.h"
#include "modStock.h"

#include <QAbstractButton>
#include <QHash>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace production_test {

// A stored bill as its window reads it: the stamps, then the header and the
// positions of the type.
inline cBillStore::Loaded ReadBill(clsDB& db, const QString& item, const QString& type = QStringLiteral("DB"))
{
    auto text = [](const QVariant& v) { return HasValue(v) ? v.toString() : QString(); };
    cBillStore::Loaded read;
    read.header.matId = item;
    read.header.type = type;
    cBillStore::ReadStamps(db, read);
    db.ReadRows(QStringLiteral("SELECT DBQTY, UMQTY, HTEXT, ETEXT FROM MDISB1 WHERE MATID = ? AND TDBID = ?"), {item, type},
                [&](const QVariantList& r) {
                    read.header.dbQty = StockValues::ToQty(r[0]);
                    read.header.umQty = text(r[1]);
                    read.header.hText = text(r[2]);
                    read.header.eText = text(r[3]);
                });
    db.ReadRows(QStringLiteral("SELECT MATSE, POSNR, SEQNR, MAQTY, UMQTY, PTEXT, MATES FROM MDISB2 "
                               "WHERE MATID = ? AND TDBID = ? ORDER BY MATSE"),
                {item, type}, [&](const QVariantList& r) {
                    cBillStore::Line l;
                    l.matSe = text(r[0]);
                    l.posNr = text(r[1]);
                    l.seqNr = HasValue(r[2]) ? r[2].toInt() : 1;
                    if (HasValue(r[3]))
                        l.maQty = StockValues::ToQty(r[3]);
                    l.umQty = text(r[4]);
                    l.pText = text(r[5]);
                    l.matEs = text(r[6]);
                    read.rows.push_back(l);
                });
    return read;
}

// The item fixture with the production area attached, a stock figure per
// item for the explosions and helpers that write bills.
class ProductionTest : public items_test::ItemsTest
{
protected:
    void SetUp() override
    {
        ItemsTest::SetUp();
        if (HasFatalFailure())
            return;
        modStock::Attach(*app);
        modProduction::Attach(*app);
        bills = modProduction::BillService(*app);
        ASSERT_TRUE(bills);
        // The explosion tests set the availability they need; the stock area's own is tested apart.
        bills->SetAvailability([this](const QStringList& items) { return Stock(items, dispo); },
                               [this](const QStringList& items) { return Stock(items, inWork); });
    }

    static QHash<QString, Quantity> Stock(const QStringList& items, const QHash<QString, Quantity>& from)
    {
        QHash<QString, Quantity> out;
        for (const QString& i : items)
            out.insert(i, from.value(i));
        return out;
    }
    static Quantity Q(const char* text) { return *Quantity::Parse(QString::fromLatin1(text)); }

    void Header(const QString& parent, const QString& type = QStringLiteral("DB"), const char* dbQty = "1")
    {
        DB().Exec(QStringLiteral("INSERT INTO MDISB1 (MATID, TDBID, DBQTY, UMQTY, HTEXT) VALUES (?, ?, ?, 'PZ', ?)"),
                  {parent, type, QVariant::fromValue(Q(dbQty)), QStringLiteral("Distinta ") + parent});
    }
    void Position(const QString& parent, const QString& component, const char* qty = "1",
                  const QString& type = QStringLiteral("DB"), const QString& posNr = QString(), int seqNr = 1,
                  const QString& text = QString())
    {
        DB().Exec(QStringLiteral("INSERT INTO MDISB2 (MATID, TDBID, MATSE, POSNR, SEQNR, MAQTY, UMQTY, PTEXT) "
                                 "VALUES (?, ?, ?, ?, ?, ?, 'PZ', ?)"),
                  {parent, type, component, posNr.isEmpty() ? QVariant() : QVariant(posNr), seqNr,
                   QVariant::fromValue(Q(qty)), text.isEmpty() ? QVariant() : QVariant(text)});
    }
    // A bill with its header (base quantity 1) and one position per component.
    void Bill(const QString& parent, const QStringList& components, const QString& type = QStringLiteral("DB"))
    {
        Header(parent, type);
        for (const QString& c : components)
            Position(parent, c, "1", type);
    }
    // The rows of a list as "LEVEL MATID>MATSE QTY" lines (LEVEL absent in the single level).
    static QStringList Lines(const BillRows& rows)
    {
        QStringList out;
        for (const BillRow& r : rows)
            out << QStringLiteral("%1 %2>%3 %4").arg(r.level).arg(r.matId, r.matSe, r.qty.ToPlainDisplay());
        return out;
    }
    static void Click(QAbstractButton* b)
    {
        ASSERT_TRUE(b);
        b->click();
    }

    // Two workstations, each saving on its own connection at the same moment:
    // the numbers of the errors they ended with (0 for a committed save).
    std::pair<long, long> Race(const std::function<void(clsDB&)>& first, const std::function<void(clsDB&)>& second)
    {
        std::unique_ptr<clsDB> a = Database().OpenAnother();
        std::unique_ptr<clsDB> b = Database().OpenAnother();
        std::atomic<int> ready{0};
        long ra = 0, rb = 0;
        auto run = [&](clsDB& db, const std::function<void(clsDB&)>& f, long& result) {
            ++ready;
            while (ready < 2)
                std::this_thread::yield();
            result = testdb::ErrorNumber([&] { f(db); });
        };
        std::thread ta(run, std::ref(*a), std::cref(first), std::ref(ra));
        std::thread tb(run, std::ref(*b), std::cref(second), std::ref(rb));
        ta.join();
        tb.join();
        return {ra, rb};
    }

    cBillService* bills = nullptr;
    QHash<QString, Quantity> dispo;
    QHash<QString, Quantity> inWork;
};

} // namespace production_test
