/*
 * Writes items, stock and open documents straight into their tables, runs the planning over them
 * and reads the resulting rows back as comparable texts. A test first adds items and stock, then
 * sales, deliveries, purchases or production orders, calls RunMrp, and checks the outcome with
 * Result or Row. Because the rows bypass the document classes, only the columns named in the
 * inserts are filled. The document writers share one counter for their numbers. Row looks at the
 * run with the highest id, so it must be called after the run it is meant to check.
 */
#pragma once

#include "ProductionFixture.h"
#include "StockValues.h"
#include "cMrpRun.h"

namespace production_test {

// The production fixture with open documents written as plain rows of their
// tables, and the planning result read back as texts.
class MrpTest : public ProductionTest
{
protected:
    void SetUp() override
    {
        ProductionTest::SetUp();
        if (HasFatalFailure())
            return;
        // The purchasing and production line views, as their owners define
        // them, until their steps ship them.
        CreateLineViews(DB());
    }

    // Checks rather than creates: each view that cMrpStore::LineViews() names must already be in
    // the database, compared without regard to case. The first one absent is a fatal failure that
    // prints its name, and googletest then skips the test body.
    static void CreateLineViews(clsDB& db)
    {
        for (const cMrpStore::LineView& v : cMrpStore::LineViews())
            ASSERT_TRUE(db.Views().contains(QLatin1String(v.name), Qt::CaseInsensitive)) << v.name;
    }

    // An empty tipap and a null qtyMin are both stored as NULL, so a test can tell "no minimum"
    // from a minimum of zero.
    void Item(const QString& id, const QString& tipap = QStringLiteral("PR"), const char* qtyMin = nullptr)
    {
        DB().Exec(QStringLiteral("INSERT INTO MMAT1 (MATID, MTEXT, STATE, TYPMID, CATGID, TIPAP, QTYMIN, UMBAS) "
                                 "VALUES (?, ?, 'NM', 'PRDF', 1, ?, ?, 'PZ')"),
                  {id, QStringLiteral("Articolo ") + id, tipap.isEmpty() ? QVariant() : QVariant(tipap),
                   qtyMin ? QVariant::fromValue(Q(qtyMin)) : QVariant()});
    }
    // Inserts a new row on each call and does not add to an existing one. The stock is free
    // quantity with no lot and partner 0.
    void Stock(const QString& item, const char* qty, int store = 1)
    {
        DB().Exec(QStringLiteral("INSERT INTO STOCK (MATID, STOID, LOTID, BPSID, FREQY) VALUES (?, ?, '', 0, ?)"),
                  {item, store, QVariant::fromValue(Q(qty))});
    }
    // A sales order line (residual ordered - delivered); the order's id.
    int Sale(const QString& item, const char* qty, const char* delivered = "0", QVariant number = QVariant(),
             const QDate& date = QDate(2026, 5, 4))
    {
        // A number passed in is stored as it is and leaves the counter alone, so it can coincide
        // with an automatic one. The year stays 2026 whatever the date.
        const int doc = DB().ExecInsert(QStringLiteral("INSERT INTO DODV1 (DOCTP, DOCST, DOCYE, DOCNR, CONDT) "
                                                       "VALUES ('ODV', 'OP', 2026, ?, ?)"),
                                        {number.isValid() ? number : QVariant(++m_number), date})
                              .toInt();
        // The line hangs on the id returned by the header insert, so the header must come first.
        // With qty 10 and delivered 4 the residual is 6. The date serves as both document date and
        // delivery date.
        DB().Exec(QStringLiteral("INSERT INTO DODV2 (DOCID, POSID, POSST, MATID, ORQTY, QTYDL, UMQTY, DTDEL) "
                                 "VALUES (?, 1, 'OP', ?, ?, ?, 'PZ', ?)"),
                  {doc, item, QVariant::fromValue(Q(qty)), QVariant::fromValue(Q(delivered)), date});
        return doc;
    }
    // The line has no delivered quantity or date of its own, so the date is found only on the
    // header.
    void Delivery(const QString& item, const char* qty, const QDate& date = QDate(2026, 5, 6))
    {
        const int doc = DB().ExecInsert(QStringLiteral("INSERT INTO DDEL1 (DOCTP, DOCST, DOCYE, DOCNR, CONDT) "
                                                       "VALUES ('DDT', 'OP', 2026, ?, ?)"),
                                        {++m_number, date})
                              .toInt();
        DB().Exec(QStringLiteral("INSERT INTO DDEL2 (DOCID, POSID, POSST, MATID, ORQTY, UMQTY) "
                                 "VALUES (?, 1, 'OP', ?, ?, 'PZ')"),
                  {doc, item, QVariant::fromValue(Q(qty))});
    }
    // QTYDL is 0, so the whole quantity is still to arrive. With the default dates, a sale falls
    // on 4 May, a delivery on 6 May, a purchase on 8 May and a production order on 10 May 2026.
    void Purchase(const QString& item, const char* qty, const QDate& date = QDate(2026, 5, 8))
    {
        const int doc = DB().ExecInsert(QStringLiteral("INSERT INTO DODA1 (DOCTP, DOCST, DOCYE, DOCNR, SERIE, CONDT) "
                                                       "VALUES ('ODA', 'OP', 2026, ?, 'ODA', ?)"),
                                        {++m_number, date})
                              .toInt();
        DB().Exec(QStringLiteral("INSERT INTO DODA2 (DOCID, POSID, POSST, MATID, ORQTY, QTYDL, UMQTY, DTDEL) "
                                 "VALUES (?, 1, 'OP', ?, ?, 0, 'PZ', ?)"),
                  {doc, item, QVariant::fromValue(Q(qty)), date});
    }
    // QTYUM starts at 0 against the full ORQTY, and as with a delivery the date is only on the
    // header.
    void Production(const QString& item, const char* qty, const QDate& date = QDate(2026, 5, 10))
    {
        const int doc = DB().ExecInsert(QStringLiteral("INSERT INTO DODP1 (DOCTP, DOCST, DOCYE, DOCNR, CONDT) "
                                                       "VALUES ('ODP', 'OP', 2026, ?, ?)"),
                                        {++m_number, date})
                              .toInt();
        DB().Exec(QStringLiteral("INSERT INTO DODP2 (DOCID, POSID, POSST, MATID, ORQTY, QTYUM, UMQTY) "
                                 "VALUES (?, 1, 'OP', ?, ?, 0, 'PZ')"),
                  {doc, item, QVariant::fromValue(Q(qty))});
    }

    // NULL becomes "-" so that an absent quantity is not mistaken for zero.
    static QString Num(const QVariant& v) { return v.isNull() ? QStringLiteral("-") : StockValues::ToQty(v).ToPlainDisplay(); }
    // The rows of a run as "MATID MSIGN st:QTYST um:QTYUM em:QTYEM sc:QTYSC p:PNOTE", by item.
    QStringList Result(clsDB& db, qint32 mrpId)
    {
        QStringList out;
        db.ReadForward(QStringLiteral("SELECT MATID, MSIGN, QTYST, QTYUM, QTYEM, QTYSC, PNOTE, TIPAP FROM DMRP2 "
                                      "WHERE MRPID = ? ORDER BY MATID"),
                       {mrpId}, [](const std::vector<ReadColumn>&) {}, [&](std::vector<QVariant>& v) {
                           // All values go through a single arg() call, which replaces the markers
                           // in one pass: a "%1" inside a note stays as text. A NULL note reads
                           // "NULL" and an empty one reads as nothing. TIPAP closes the row as t:.
                           out << QStringLiteral("%1 %2 st:%3 um:%4 em:%5 sc:%6 p:%7 t:%8")
                                      .arg(v[0].toString(), v[1].toString(), Num(v[2]), Num(v[3]), Num(v[4]),
                                           Num(v[5]), v[6].isNull() ? QStringLiteral("NULL") : v[6].toString(),
                                           v[7].toString());
                       });
        return out;
    }
    QStringList Result(qint32 mrpId) { return Result(DB(), mrpId); }
    // One item's row of the latest run, in Result's form.
    QString Row(const QString& item)
    {
        // Compares the whole text before the first space, so "A" does not match a row of "AB". An
        // id that contains a space is never found, and an item without a row gives an empty
        // string.
        for (const QString& r : Result(LatestRun()))
            if (r.section(u' ', 0, 0) == item)
                return r;
        return QString();
    }
    qint32 LatestRun() { return DB().GetFieldVal(QStringLiteral("DMRP1"), QStringLiteral("MAX(MRPID)")).toInt(); }
    // Each call uses a new cMrpRun, so nothing held in the object passes from one run to the next.
    qint32 RunMrp(const QString& material = QString()) { return cMrpRun(DB()).Run(material); }

    // Raised before use, so the first automatic number is 1. It is shared by the four document
    // kinds, and googletest builds a new fixture for each test, which starts it again from 0.
    int m_number = 0;
};

} // namespace production_test
