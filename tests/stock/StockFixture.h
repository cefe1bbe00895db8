/*
 * Attaches the stock area to the items fixture and gives tests compact ways to write stock rows,
 * read them back and change them from several connections. Put inserts a row, and Row and
 * PartnerRow return its five quantities joined by "|", so one comparison covers the whole row.
 * Race starts threads with their own connections behind a barrier and turns exceptions into test
 * failures. The database and the application come from the base class, so nothing here works
 * before its SetUp has succeeded.
 */
#pragma once

#include "ItemsFixture.h"
#include "cProdStock.h"
#include "StockValues.h"
#include "modStock.h"

#include <atomic>
#include <barrier>
#include <functional>
#include <thread>

namespace stock_test {

// The parse result is dereferenced directly, so text must be a valid quantity, written with a
// decimal point as in "0.5".
inline Quantity Q(const char* text) { return *Quantity::Parse(QString::fromLatin1(text)); }

// The items fixture (shipped schema, item area attached, boxes recorded) with
// the stock area attached.
class StockTest : public items_test::ItemsTest
{
protected:
    void SetUp() override
    {
        ItemsTest::SetUp();
        if (HasFatalFailure())
            return;
        if (AttachStock())
            modStock::Attach(*app);
        // Fetched after attaching, so the pointer is the one the application holds once the area
        // is in place.
        pes = app->PeS();
    }
    // A derived class returns false to test without the stock area. It is asked during SetUp, when
    // the object is complete, so the override takes effect.
    virtual bool AttachStock() const { return true; }

    // A stock row as "FREQY|LOCQY|NAVQY|CLIQY|CLEQY" ("" when missing).
    QString Row(const QString& matId, qint32 store, const QString& lot, qint32 bpsid)
    {
        // All four columns together pick the row, so stock in a batch or for a partner is not
        // mixed into the result.
        RecordsetPtr rs = DB().GetRS(QStringLiteral("SELECT FREQY, LOCQY, NAVQY, CLIQY, CLEQY FROM STOCK WHERE MATID = ? "
                                                    "AND STOID = ? AND LOTID = ? AND BPSID = ?"),
                                     {matId, store, lot, bpsid});
        return Cells(rs);
    }
    QString PartnerRow(const QString& matId, qint32 bpsid)
    {
        RecordsetPtr rs = DB().GetRS(
            QStringLiteral("SELECT FREQY, LOCQY, NAVQY, CLIQY, CLEQY FROM STOP WHERE MATID = ? AND BPSID = ?"),
            {matId, bpsid});
        return Cells(rs);
    }
    static QString Cells(const RecordsetPtr& rs)
    {
        // A missing row gives an empty text, while a row of zeros gives "0|0|0|0|0", so tests can
        // tell the two apart. Only the first row is read.
        if (rs->Eof())
            return QString();
        QStringList cells;
        for (int i = 0; i < rs->FieldCount(); ++i)
            cells << StockValuesText(rs->Value(i));
        return cells.join(u'|');
    }
    // A quantity as its shortest text ("5", "-2.5").
    static QString StockValuesText(const QVariant& v)
    {
        QString s = StockValues::ToQty(v).ToString();
        // Zeros are cut only behind a decimal point: "2.500" becomes "2.5" and "5.000" becomes
        // "5", but "10" stays as it is.
        if (s.contains(u'.')) {
            while (s.endsWith(u'0'))
                s.chop(1);
            if (s.endsWith(u'.'))
                s.chop(1);
        }
        return s;
    }
    void Put(const QString& matId, qint32 store, const QString& lot, qint32 bpsid, const char* freqy,
             const char* locqy = "0", const char* cliqy = "0", const char* cleqy = "0")
    {
        // NAVQY is not named, so it takes the column's default.
        DB().Exec(QStringLiteral("INSERT INTO STOCK (MATID, STOID, LOTID, BPSID, FREQY, LOCQY, CLIQY, CLEQY) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                  {matId, store, lot, bpsid, QVariant::fromValue(Q(freqy)), QVariant::fromValue(Q(locqy)),
                   QVariant::fromValue(Q(cliqy)), QVariant::fromValue(Q(cleqy))});
    }

    // Runs work(connection, index) on n connections, each opened in its own
    // thread, all starting together.
    void Race(int n, const std::function<void(clsDB&, int)>& work)
    {
        std::barrier start(n);
        std::atomic<int> failures{0};
        std::vector<std::thread> threads;
        for (int i = 0; i < n; ++i)
            threads.emplace_back([&, i] {
                std::unique_ptr<clsDB> db;
                try {
                    db = Database().OpenAnother();
                } catch (const std::exception& e) {
                    ADD_FAILURE() << e.what();
                    ++failures;
                    // Counts as this thread's arrival and takes it out of the barrier; otherwise
                    // the remaining threads would wait for it forever.
                    start.arrive_and_drop();
                    return;
                }
                start.arrive_and_wait();
                try {
                    work(*db, i);
                } catch (const std::exception& e) {
                    ADD_FAILURE() << "workstation " << i << ": " << e.what();
                    ++failures;
                }
                db->CloseDB();
            });
        // The threads use locals of this function by reference, so all must have ended before it
        // returns.
        for (std::thread& t : threads)
            t.join();
        ASSERT_EQ(failures.load(), 0);
    }

    cProdStock* pes = nullptr;
};

} // namespace stock_test
