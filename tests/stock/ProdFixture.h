/*
 * Adds order and delivery tables to the stock fixture's database and gives tests short helpers to
 * fill them, read them and work on them from two connections at once. The table text carries
 * {IDENTITY} and {CI} marks that the dialect of the connected database expands, so one text serves
 * different backends. Its views also read LDISPO, MMAT1 and STOCK, which is why the script runs
 * after the stock setup. The insert helpers name only a few columns and leave the rest to defaults
 * or null. Rows and Race replace the inherited helpers of the same name for classes derived from
 * here.
 */
#pragma once

#include "ProdOrderHooks.h"
#include "StockFixture.h"

#include <QRegularExpression>

#include <atomic>
#include <barrier>
#include <functional>
#include <thread>

namespace stock_test {

// The purchase, production and sales tables and views the production follow-up
// reads and writes, as the data dictionary defines them. Their own schema
// steps may ship them first: every statement is IF NOT EXISTS, and the tests
// name the columns they insert.
inline const char* const kDocumentTables = R"SQL(
CREATE TABLE IF NOT EXISTS DODA1 (
  DOCID {IDENTITY},
  DOCTP VARCHAR(3) {CI} NOT NULL,
  DOCST VARCHAR(2) {CI},
  DOCYE INTEGER,
  DOCNR INTEGER,
  SERIE VARCHAR(3) {CI},
  BPSID INTEGER,
  HTEXT VARCHAR(250) {CI},
  ORDDT DATE,
  CONDT DATE,
  REQDT DATE,
  ORDNR VARCHAR(20) {CI},
  RFTYP VARCHAR(1) {CI},
  RFDOC INTEGER,
  NETVL DECIMAL(19,4),
  IVAVL DECIMAL(19,4),
  TOTVL DECIMAL(19,4),
  USRADD VARCHAR(50) {CI},
  DTADD DATETIME,
  USRMOD VARCHAR(50) {CI},
  DTMOD DATETIME
);
CREATE UNIQUE INDEX IF NOT EXISTS UQ_DODA1_NR ON DODA1 (DOCYE, SERIE, DOCNR);
CREATE INDEX IF NOT EXISTS IX_DODA1_BPS ON DODA1 (BPSID);
CREATE TABLE IF NOT EXISTS DODA2 (
  DOCID INTEGER NOT NULL,
  POSID INTEGER NOT NULL,
  POSST VARCHAR(2) {CI},
  MATID VARCHAR(50) {CI},
  MATXT VARCHAR(100) {CI},
  ORQTY DECIMAL(19,6),
  UMQTY VARCHAR(5) {CI},
  QTYDL DECIMAL(19,6) DEFAULT 0,
  DTDEL DATE,
  LISID VARCHAR(4) {CI},
  LISPR DECIMAL(19,4),
  NETPR DECIMAL(19,4),
  SCOPR DECIMAL(9,4),
  IVAID VARCHAR(3) {CI},
  NETVL DECIMAL(19,4),
  IVAVL DECIMAL(19,4),
  TOTVL DECIMAL(19,4),
  PTEXT TEXT {CI},
  CTEXT TEXT {CI},
  POSRF INTEGER,
  USRADD VARCHAR(50) {CI},
  DTADD DATETIME,
  USRMOD VARCHAR(50) {CI},
  DTMOD DATETIME,
  PRIMARY KEY (DOCID, POSID)
);
CREATE TABLE IF NOT EXISTS DODA3 (
  DOCID INTEGER NOT NULL PRIMARY KEY,
  PAYID INTEGER,
  BNKID INTEGER
);
CREATE TABLE IF NOT EXISTS DODP1 (
  DOCID {IDENTITY},
  DOCTP VARCHAR(3) {CI},
  DOCST VARCHAR(2) {CI},
  DOCYE INTEGER,
  DOCNR INTEGER,
  HTEXT VARCHAR(250) {CI},
  ORDDT DATE,
  CONDT DATE,
  REQDT DATE,
  ORDNR VARCHAR(20) {CI},
  RFTYP VARCHAR(1) {CI},
  RFDOC INTEGER,
  NEWOP SMALLINT,
  POSRF INTEGER,
  MATID VARCHAR(50) {CI},
  MATXT VARCHAR(100) {CI},
  ORQTY DECIMAL(19,6),
  UMQTY VARCHAR(5) {CI},
  QTYUM DECIMAL(19,6),
  TDBID VARCHAR(2) {CI},
  TDCIC VARCHAR(2) {CI},
  USRADD VARCHAR(50) {CI},
  DTADD DATETIME,
  USRMOD VARCHAR(50) {CI},
  DTMOD DATETIME
);
CREATE UNIQUE INDEX IF NOT EXISTS UQ_DODP1_NR ON DODP1 (DOCYE, DOCNR);
CREATE TABLE IF NOT EXISTS DODP2 (
  DOCID INTEGER NOT NULL,
  POSID INTEGER NOT NULL,
  POSST VARCHAR(2) {CI},
  MATID VARCHAR(50) {CI},
  ORQTY DECIMAL(19,6),
  UMQTY VARCHAR(5) {CI},
  QTYUM DECIMAL(19,6),
  QTYEM DECIMAL(19,6),
  PTEXT TEXT {CI},
  POSRF INTEGER,
  USRADD VARCHAR(50) {CI},
  DTADD DATETIME,
  USRMOD VARCHAR(50) {CI},
  DTMOD DATETIME,
  PRIMARY KEY (DOCID, POSID)
);
CREATE TABLE IF NOT EXISTS DODP3 (
  RECID {IDENTITY},
  DOCID INTEGER NOT NULL,
  POSID INTEGER NOT NULL,
  SUBPS INTEGER NOT NULL DEFAULT 0,
  FABID INTEGER NOT NULL DEFAULT 0,
  MATID VARCHAR(50) {CI},
  ORQTY DECIMAL(19,6),
  UMQTY VARCHAR(5) {CI},
  UMTXT VARCHAR(40) {CI},
  QTYUM DECIMAL(19,6),
  CFQTY DECIMAL(19,6),
  PTEXT TEXT {CI},
  DBTEXT VARCHAR(80) {CI}
);
CREATE INDEX IF NOT EXISTS IX_DODP3_POS ON DODP3 (DOCID, POSID, MATID);
CREATE TABLE IF NOT EXISTS DODP4 (
  DOCID INTEGER NOT NULL,
  POSID INTEGER NOT NULL,
  LEVPS INTEGER NOT NULL,
  POSST VARCHAR(2) {CI},
  MATID VARCHAR(50) {CI},
  ORQTY DECIMAL(19,6),
  UMQTY VARCHAR(5) {CI},
  QTYUM DECIMAL(19,6),
  PTEXT TEXT {CI},
  PRIMARY KEY (DOCID, POSID, LEVPS)
);
CREATE TABLE IF NOT EXISTS DODV1 (
  DOCID {IDENTITY},
  DOCTP VARCHAR(3) {CI} NOT NULL,
  DOCST VARCHAR(2) {CI},
  DOCYE INTEGER,
  DOCNR INTEGER,
  BPSID INTEGER,
  ORDDT DATE,
  CONDT DATE,
  REQDT DATE,
  ORDNR VARCHAR(20) {CI},
  HTEXT VARCHAR(250) {CI},
  NETVL DECIMAL(19,4),
  IVAVL DECIMAL(19,4),
  TOTVL DECIMAL(19,4),
  PRIID INTEGER NOT NULL DEFAULT 0,
  ORDGO SMALLINT NOT NULL DEFAULT 0,
  RFTYP VARCHAR(1) {CI},
  RFDOC INTEGER,
  USRADD VARCHAR(50) {CI},
  DTADD DATETIME,
  USRMOD VARCHAR(50) {CI},
  DTMOD DATETIME
);
CREATE UNIQUE INDEX IF NOT EXISTS UQ_DODV1_NR ON DODV1 (DOCYE, DOCNR);
CREATE TABLE IF NOT EXISTS DODV2 (
  DOCID INTEGER NOT NULL,
  POSID INTEGER NOT NULL,
  POSST VARCHAR(2) {CI},
  MATID VARCHAR(50) {CI},
  MATXT VARCHAR(100) {CI},
  ORQTY DECIMAL(19,6),
  UMQTY VARCHAR(5) {CI},
  QTYDL DECIMAL(19,6) DEFAULT 0,
  QTYCF DECIMAL(19,6) DEFAULT 0,
  DTDEL DATE,
  LISID VARCHAR(4) {CI},
  LISPR DECIMAL(19,4),
  NETPR DECIMAL(19,4),
  SCOPR DECIMAL(9,4),
  IVAID VARCHAR(3) {CI},
  NETVL DECIMAL(19,4),
  IVAVL DECIMAL(19,4),
  TOTVL DECIMAL(19,4),
  PTEXT TEXT {CI},
  CTEXT TEXT {CI},
  USRADD VARCHAR(50) {CI},
  DTADD DATETIME,
  USRMOD VARCHAR(50) {CI},
  DTMOD DATETIME,
  PRIMARY KEY (DOCID, POSID)
);
CREATE TABLE IF NOT EXISTS DODV5 (
  DOCID INTEGER NOT NULL,
  POSID INTEGER NOT NULL,
  DDTID INTEGER NOT NULL,
  DDTPS INTEGER NOT NULL,
  MATID VARCHAR(50) {CI} NOT NULL,
  PRIMARY KEY (DOCID, POSID, DDTID, DDTPS, MATID)
);
CREATE INDEX IF NOT EXISTS IX_DODV5_DDT ON DODV5 (DDTID, DDTPS);
CREATE VIEW IF NOT EXISTS LODAHdPos AS
SELECT l.DOCID, l.POSID, h.DOCTP, h.DOCST, h.BPSID, COALESCE(h.RFTYP, '') AS RFTYP,
       COALESCE(h.RFDOC, 0) AS RFDOC, h.CONDT, l.POSST, l.MATID, l.ORQTY, l.QTYDL,
       COALESCE(l.ORQTY, 0) - COALESCE(l.QTYDL, 0) AS QDIFF
FROM DODA1 h
JOIN DODA2 l ON l.DOCID = h.DOCID;
CREATE VIEW IF NOT EXISTS LODPFABB AS
SELECT r.DOCID, r.POSID, r.MATID, m.TIPAP, NULLIF(m.SUPPID, 0) AS SUPPID, r.ORQTY,
       r.QTYUM, r.UMQTY,
       (SELECT COALESCE(SUM(d.DISPO), 0) FROM LDISPO d WHERE d.MATID = r.MATID) AS DISPO
FROM DODP3 r
JOIN MMAT1 m ON m.MATID = r.MATID;
CREATE VIEW IF NOT EXISTS MSTOC AS
SELECT MATID, STOID, SUM(FREQY) AS FREQY, SUM(LOCQY) AS LOCQY, SUM(NAVQY) AS NAVQY,
       SUM(CLIQY) AS CLIQY, SUM(CLEQY) AS CLEQY
FROM STOCK
GROUP BY MATID, STOID;
)SQL";

// The stock fixture with the document tables, and the hooks of the higher
// areas recorded.
class ProdTest : public StockTest
{
protected:
    void SetUp() override
    {
        StockTest::SetUp();
        // Without the base setup there may be no database to run the script on.
        if (HasFatalFailure())
            return;
        // Expansion has to come before execution, since the marks are not SQL. Of the views
        // created here, MSTOC adds up batches and partners into one row per item and store, and
        // LODPFABB turns supplier 0 into null and adds the item's total DISPO to each component
        // row. LODAHdPos joins purchase headers and positions, so a header without positions does
        // not appear in it.
        DB().ExecScript(DB().Dialect().ExpandSchema(QString::fromLatin1(kDocumentTables)));
    }

    // A production order (id from the database).
    qint32 AddOdp(const char* type, const char* state, qint32 rfdoc = 0, int year = 2026, int nr = 0,
                  QVariant newop = QVariant())
    {
        // Shared by all tests of the process and not reset between them. The unique index on DOCYE
        // and DOCNR would refuse a second order with the same number in a year, so nr 0 draws
        // 1001, then 1002 and so on. An explicit nr does not advance the counter, so numbers above
        // 1000 may collide with drawn ones.
        static int next = 1000;
        // RFTYP and RFDOC go together: rfdoc 12 stores 'O' and 12, while rfdoc 0 stores null in
        // both. NEWOP is null too unless a value is passed, so an order can be made without any
        // flag, which is not the same as 0.
        DB().Exec(QStringLiteral("INSERT INTO DODP1 (DOCTP, DOCST, DOCYE, DOCNR, RFTYP, RFDOC, NEWOP) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                  {QString::fromLatin1(type), QString::fromLatin1(state), year, nr ? nr : ++next,
                   rfdoc ? QVariant(QStringLiteral("O")) : QVariant(), rfdoc ? QVariant(rfdoc) : QVariant(), newop});
        // The highest DOCID is the row just inserted only while no other connection adds orders,
        // so do not call this from inside a race.
        return DB().GetFieldVal(QStringLiteral("DODP1"), QStringLiteral("MAX(DOCID)")).toInt();
    }
    // A purchase header (id from the database).
    qint32 AddDoda(const char* type, qint32 bpsid, const QVariant& rftyp, const QVariant& rfdoc, const QDate& condt,
                   const char* state = "CL")
    {
        // DOCYE, SERIE and DOCNR stay null. A test with several headers therefore relies on the
        // unique index over these three columns accepting repeated null keys.
        DB().Exec(QStringLiteral("INSERT INTO DODA1 (DOCTP, DOCST, BPSID, RFTYP, RFDOC, CONDT) VALUES (?, ?, ?, ?, ?, ?)"),
                  {QString::fromLatin1(type), QString::fromLatin1(state), bpsid, rftyp, rfdoc, condt});
        // Found by the highest id, with the same condition as in AddOdp: a single writer.
        return DB().GetFieldVal(QStringLiteral("DODA1"), QStringLiteral("MAX(DOCID)")).toInt();
    }
    // The header is not checked here, and a repeated docId and posId breaks the primary key. With
    // orqty "10" and qtydl "4", the view LODAHdPos shows a QDIFF of 6.
    void AddDodaPos(qint32 docId, qint32 posId, const char* matId, const char* orqty, const char* qtydl = "0",
                    const char* state = "CL")
    {
        // Quantities travel as Quantity values parsed from text, not as doubles, so a figure such
        // as 0.1 is not rounded on the way.
        DB().Exec(QStringLiteral("INSERT INTO DODA2 (DOCID, POSID, POSST, MATID, ORQTY, QTYDL) VALUES (?, ?, ?, ?, ?, ?)"),
                  {docId, posId, QString::fromLatin1(state), QString::fromLatin1(matId), QVariant::fromValue(Q(orqty)),
                   QVariant::fromValue(Q(qtydl))});
    }
    // The rows of a query as "a|b|c" texts, decimals (shown with a comma) without trailing zeros
    // (the backends write them with their scale or without).
    QStringList Rows(const QString& sql)
    {
        // Matches only cells that are entirely a number with a decimal comma. A whole number such
        // as "100" must not match, or trimming its zeros would leave "1".
        static const QRegularExpression decimal(QStringLiteral("^-?\\d+,\\d+$"));
        // The qualification is needed: plain Rows would call this method again without end.
        QStringList rows = StockTest::Rows(sql);
        for (QString& row : rows) {
            // A cell whose own text contains "|" is cut here and put together again below, so it
            // comes out with its separators in place.
            QStringList cells = row.split(u'|');
            for (QString& c : cells)
                if (decimal.match(c).hasMatch()) {
                    // The comma ends the loop at the latest. "12,500" becomes "12,5", while
                    // "12,000" becomes "12," and loses the comma in the next step.
                    while (c.endsWith(u'0'))
                        c.chop(1);
                    if (c.endsWith(u','))
                        c.chop(1);
                }
            // row is a reference, so this rewrites the entry in the list that is returned.
            row = cells.join(u'|');
        }
        return rows;
    }
    // Runs work(connection, side) on two workstations' connections at once;
    // every failure fails the test.
    void Race(const std::function<void(clsDB&, int)>& work)
    {
        // Fixed at two sides. This declaration hides the inherited Race that takes a number of
        // connections; a test that needs more has to call it as StockTest::Race.
        std::barrier start(2);
        // Atomic because both threads may add to it.
        std::atomic<int> failures{0};
        std::vector<std::thread> threads;
        // side is captured by value, since the loop goes on changing its variable while the
        // threads start; everything else is shared by reference.
        for (int side = 0; side < 2; ++side)
            threads.emplace_back([&, side] {
                // Each thread gets a connection of its own, opened ahead of the barrier so that
                // the time for connecting does not give one side a head start.
                std::unique_ptr<clsDB> db = Database().OpenAnother();
                // Neither side passes until both have arrived, which makes their work overlap as
                // far as possible.
                start.arrive_and_wait();
                try {
                    work(*db, side);
                } catch (const std::exception& e) {
                    // An exception that left the thread function would end the whole process, so
                    // it is turned into a test failure that names the side.
                    ADD_FAILURE() << "workstation " << side << ": " << e.what();
                    ++failures;
                }
                // Also reached after a caught exception, so a failed side does not keep its
                // connection open.
                db->CloseDB();
            });
        // Both threads must be joined before this function ends, because they use the barrier, the
        // counter and work by reference.
        for (std::thread& t : threads)
            t.join();
        // Leaves only this method on failure; a caller that must not go on has to check
        // HasFatalFailure.
        ASSERT_EQ(failures.load(), 0);
    }
    // QTYDL of a purchase position, as its shortest text.
    QString Drawn(qint32 docId, qint32 posId)
    {
        // Gives a decimal point, unlike Rows with its comma: 2.500000 is "2.5" here and "2,5"
        // there.
        return StockValuesText(
            Value(QStringLiteral("DODA2"), QStringLiteral("QTYDL"), QStringLiteral("DOCID = ? AND POSID = ?"), {docId, posId}));
    }
};

} // namespace stock_test
