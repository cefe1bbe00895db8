#pragma once

#include "DeliveryFixture.h"
#include "StockValues.h"
#include "TorvikError.h"

#include <QRegularExpression>
#include <QStringList>

#include <barrier>
#include <functional>
#include <thread>
#include <vector>

namespace sales_test {

// The delivery fixture with the order of three positions (A1 5, B2 4, C3 3)
// dated 15/10/2015 with customer order 4711, its terms and two partner rows,
// stock of its items in store 1, and readers of what the flow wrote.
class FlowTest : public DeliveryTest
{
protected:
    void SetUp() override
    {
        DeliveryTest::SetUp();
        if (HasFatalFailure())
            return;
        DB().Exec(QStringLiteral("UPDATE DODV1 SET ORDDT = ?, CONDT = ?, REQDT = ?, ORDNR = '4711', "
                                 "HTEXT = 'Ordine di prova' WHERE DOCID = 1"),
                  {QDate(2015, 10, 15), QDate(2015, 10, 20), QDate(2015, 10, 18)});
        for (const char* sql : {
                 "UPDATE DODV2 SET MATXT = 'Testo pos', UMQTY = 'PZ', PTEXT = 'Nota pos' WHERE DOCID = 1",
                 "INSERT INTO DODV3 (DOCID, DELID, PAYID, BNKID, TYDID, TRAID) VALUES (1, 6, 4, NULL, 1, 2)",
                 "INSERT INTO DODV4 (DOCID, PARID, PARCD) VALUES (1, 11, 'DM'), (1, 4, 'A')",
                 "UPDATE MMAT1 SET STORID = 1",
                 "INSERT INTO STOCK (MATID, STOID, LOTID, BPSID, FREQY) VALUES ('A1', 1, '', 0, 100), "
                 "('B2', 1, '', 0, 100), ('C3', 1, '', 0, 100)",
             })
            DB().Exec(QString::fromUtf8(sql));
    }

    // The rows of a statement, cells joined by "|", rows by "\n" (NULL as
    // "NULL", quantities as plain numbers).
    QString Rows(const QString& sql, const QVariantList& params = {})
    {
        QStringList all;
        DB().ReadRows(sql, params, [&all](const QVariantList& r) {
            QStringList cells;
            for (const QVariant& v : r) {
                if (v.isNull())
                    cells << QStringLiteral("NULL");
                else if (v.metaType() == QMetaType::fromType<Quantity>() || v.metaType() == QMetaType::fromType<double>()
                         || (v.metaType() == QMetaType::fromType<QString>() && Decimal().match(v.toString()).hasMatch()))
                    cells << StockValues::ToQty(v).ToPlainDisplay();
                else
                    cells << v.toString();
            }
            all << cells.join(u'|');
        });
        return all.join(u'\n');
    }
    static const QRegularExpression& Decimal()
    {
        static const QRegularExpression re(QStringLiteral("^-?\\d+\\.\\d+$"));
        return re;
    }
    Quantity Qty(const QString& sql, const QVariantList& params = {}) { return StockValues::ToQty(Value(sql, params)); }
    static Quantity Q(const char* text) { return *Quantity::Parse(QString::fromLatin1(text)); }

    // Everything the flows write, to compare before and after a failure.
    QString Snapshot()
    {
        QStringList all;
        for (const char* sql :
             {"SELECT DOCID, DOCTP, DOCST, DOCYE, DOCNR FROM DDEL1 ORDER BY DOCID",
              "SELECT DOCID, POSID, POSST, MATID, ORQTY FROM DDEL2 ORDER BY DOCID, POSID",
              "SELECT DOCID, DOCYE, DOCNR FROM DDEL3 ORDER BY DOCID", "SELECT COUNT(*) FROM DDEL4",
              "SELECT DOCID, POSID, POSST, QTYDL FROM DODV2 ORDER BY DOCID, POSID",
              "SELECT DOCID, DOCST, DOCTP FROM DODV1 ORDER BY DOCID", "SELECT COUNT(*) FROM DMOV1",
              "SELECT MATID, FREQY FROM STOCK ORDER BY MATID, STOID, BPSID"})
            all << Rows(QLatin1String(sql));
        return all.join(QStringLiteral("\n--\n"));
    }

    // Runs client(c, db) for c = 0 .. n - 1, each on a connection of its own
    // as another workstation has: on MariaDB in threads started together at
    // a barrier, on SQLite one after the other.
    void Clients(int n, const std::function<void(int, clsDB&)>& client)
    {
        const bool maria = !IsSQLite();
        std::barrier start(n);
        auto run = [&](int c) {
            try {
                std::unique_ptr<clsDB> db = Database().OpenAnother();
                db->SetAuditUser(QStringLiteral("ws%1").arg(c));
                if (maria)
                    start.arrive_and_wait();
                client(c, *db);
            } catch (const std::exception& e) {
                ADD_FAILURE() << "client " << c << ": " << e.what();
            }
        };
        if (!maria) {
            for (int c = 0; c < n; ++c)
                run(c);
            return;
        }
        std::vector<std::thread> threads;
        for (int c = 0; c < n; ++c)
            threads.emplace_back(run, c);
        for (auto& t : threads)
            t.join();
    }

    // A trigger that refuses the row of table whose POSID is posid, on insert
    // or update (event "INSERT" or "UPDATE").
    void Refuse(const char* table, const char* event, int posid)
    {
        const QString t = QLatin1String(table), e = QLatin1String(event);
        if (IsSQLite())
            DB().Exec(QStringLiteral("CREATE TRIGGER T_REFUSE BEFORE %1 ON %2 WHEN NEW.POSID = %3 "
                                     "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                          .arg(e, t)
                          .arg(posid));
        else
            DB().Exec(QStringLiteral("CREATE TRIGGER T_REFUSE BEFORE %1 ON %2 FOR EACH ROW IF NEW.POSID = %3 THEN "
                                     "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'; END IF")
                          .arg(e, t)
                          .arg(posid));
    }
};

} // namespace sales_test
