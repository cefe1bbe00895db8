#pragma once

// The fixture of the benchmarks of production orders with phases: one
// product with 500 components (every tenth held for contract work by partner
// 7) and 6 phases, the components' stock, the application over a fresh
// database of either backend, and the plain reads the references share.
#include "BenchApp.h"
#include "TestDatabase.h"
#include "TransactionScope.h"
#include "modBase.h"
#include "modDocs.h"
#include "modItems.h"
#include "modProduction.h"
#include "modStock.h"

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <algorithm>
#include <functional>
#include <vector>

namespace phased_order {

inline constexpr int Components = 500;
inline constexpr int Phases = 6;
inline constexpr qint32 Partner = 7;
inline const QString Item = QStringLiteral("BP-00001");

inline QString Comp(int i) { return QStringLiteral("BC-%1").arg(i, 5, 10, QLatin1Char('0')); }
// Every tenth component is customer material held by the partner.
inline bool Held(int i) { return i % 10 == 0; }

// The application over a fresh database with the shipped schema and the
// areas the orders use.
struct Env
{
    testdb::TestDatabase tdb;
    bench::BenchApp app;

    explicit Env(testdb::Backend b)
        : tdb(b)
        , app(bench::WithSchema(tdb).DB(),
              {modBase::Attach, modDocs::Attach, modItems::Attach, modStock::Attach, modProduction::Attach}, &bench::BenchUser(),
              bench::Settings::NotLoaded)
    {
    }
    clsDB& DB() { return tdb.DB(); }
};

// The partner, the product and its components, and stock rows of qty in
// each of the stores: free stock, or customer material at the partner for
// the held components.
inline void Items(clsDB& db, int stores, int qty)
{
    TransactionScope t(db);
    db.Exec(QStringLiteral("INSERT INTO MBPS1 (BPSID, BPTYP, NAME1) VALUES (?, 'C', 'Cliente')"), {Partner});
    for (int s = 2; s <= stores; ++s)
        db.Exec(QStringLiteral("INSERT INTO MSTOR (STEXT) VALUES (?)"), {QStringLiteral("Magazzino %1").arg(s)});
    db.Exec(QStringLiteral("INSERT INTO MMAT1 (MATID, MTEXT, STATE, TYPMID, CATGID, TIPAP, UMBAS) "
                           "VALUES (?, 'Prodotto', 'NM', 'PRDF', 1, 'PR', 'PZ')"),
            {Item});
    for (int i = 1; i <= Components; ++i) {
        const bool cl = Held(i);
        db.Exec(QStringLiteral("INSERT INTO MMAT1 (MATID, MTEXT, STATE, TYPMID, CATGID, TIPAP, UMBAS) "
                               "VALUES (?, ?, 'NM', 'PRDF', 1, ?, 'PZ')"),
                {Comp(i), QStringLiteral("Componente %1").arg(i), cl ? QStringLiteral("CL") : QStringLiteral("AQ")});
        for (int store = 1; store <= stores; ++store)
            db.Exec(QStringLiteral("INSERT INTO STOCK (MATID, STOID, LOTID, BPSID, FREQY, CLIQY) VALUES (?, ?, '', ?, ?, ?)"),
                    {Comp(i), store, cl ? Partner : 0, cl ? 0 : qty, cl ? qty : 0});
    }
    t.Commit();
}

// The product's one-level bill (2 of each component) and its cycle of 6 phases.
inline void BillAndCycle(clsDB& db)
{
    TransactionScope t(db);
    db.Exec(QStringLiteral("INSERT INTO MDISB1 (MATID, TDBID, DBQTY, UMQTY, HTEXT) VALUES (?, 'DB', 1, 'PZ', 'D')"),
            {Item});
    for (int i = 1; i <= Components; ++i)
        db.Exec(QStringLiteral("INSERT INTO MDISB2 (MATID, TDBID, MATSE, POSNR, SEQNR, MAQTY, UMQTY, PTEXT) "
                               "VALUES (?, 'DB', ?, NULL, ?, 2, 'PZ', 'pos')"),
                {Item, Comp(i), i});
    db.Exec(QStringLiteral("INSERT INTO MCIC1 (MATID, TDCIC, HTEXT) VALUES (?, '00', 'Ciclo')"), {Item});
    for (int p = 1; p <= Phases; ++p)
        db.Exec(QStringLiteral("INSERT INTO MCIC2 (MATID, POSNR, TDCIC, OPERID, CDLID, TCIC1, TCIC2, TCIC3, PCIC2, PCIC3, "
                               "UMTC1, UMTC2, UMTC3) VALUES (?, ?, '00', 'OP1', 'CDL1', 5, 1, 2, 3, 10, 'MIN', 'MIN', 'MIN')"),
                {Item, p * 10});
    t.Commit();
}

// A stored open order of qty pieces of the product: 2 of each component per
// piece, the 6 phases; its DOCID.
inline qint32 StoredOrder(clsDB& db, int qty)
{
    TransactionScope t(db);
    const qint32 id = db.ExecInsert(QStringLiteral("INSERT INTO DODP1 (DOCTP, DOCST, DOCYE, DOCNR, MATID, ORQTY, UMQTY, "
                                                   "QTYUM, NEWOP, TDBID) VALUES ('ODP', 'OP', 2020, 1, ?, ?, 'PZ', 0, 1, 'DB')"),
                                    {Item, qty})
                          .toInt();
    for (int i = 1; i <= Components; ++i)
        db.Exec(QStringLiteral("INSERT INTO DODP3 (DOCID, POSID, SUBPS, FABID, MATID, ORQTY, UMQTY, QTYUM, CFQTY) "
                               "VALUES (?, ?, ?, 0, ?, ?, 'PZ', 0, 0)"),
                {id, i, i, Comp(i), 2 * qty});
    for (int p = 1; p <= Phases; ++p)
        db.Exec(QStringLiteral("INSERT INTO DODP5 (DOCID, POSNR, TDCIC, OPERID, CDLID, TCIC1, UMTC1) "
                               "VALUES (?, ?, 'DB', 'OP1', 'CDL1', 5, 'MIN')"),
                {id, p * 10});
    t.Commit();
    return id;
}

// The made-to-order sales document ("ODC" of the partner) an order is made
// for: one open position of qty pieces of the product; its DOCID.
inline qint32 StoredSalesOrder(clsDB& db, int qty)
{
    TransactionScope t(db);
    const qint32 id = db.ExecInsert(QStringLiteral("INSERT INTO DODV1 (DOCTP, DOCST, DOCYE, DOCNR, BPSID, ORDDT, CONDT, HTEXT) "
                                                   "VALUES ('ODC', 'OP', 2020, 1, ?, ?, ?, 'Commessa')"),
                                    {Partner, QDate(2020, 2, 1), QDate(2020, 4, 1)})
                          .toInt();
    db.Exec(QStringLiteral("INSERT INTO DODV2 (DOCID, POSID, POSST, MATID, ORQTY, UMQTY, QTYDL) VALUES (?, 1, 'OP', ?, ?, 'PZ', 0)"),
            {id, Item, qty});
    t.Commit();
    return id;
}

// StoredOrder made for that sales document's position 1; its DOCID.
inline qint32 StoredOrderForSale(clsDB& db, int qty, qint32 salesDocId)
{
    const qint32 id = StoredOrder(db, qty);
    db.Exec(QStringLiteral("UPDATE DODP1 SET RFTYP = 'O', RFDOC = ?, POSRF = 1 WHERE DOCID = ?"), {salesDocId, id});
    return id;
}

// The median of runs timings of f in ms; setup runs before each, untimed.
inline double Median(int runs, const std::function<void()>& f, const std::function<void()>& setup = {})
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        if (setup)
            setup();
        QElapsedTimer t;
        t.start();
        f();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

inline void ReadAll(QSqlDatabase& plain, const QString& sql, const QVariantList& params = {})
{
    QSqlQuery q(plain);
    q.setForwardOnly(true);
    q.prepare(sql);
    for (const QVariant& v : params)
        q.addBindValue(v);
    q.exec();
    while (q.next()) {
    }
}

// The references' read of an order's components with their kinds, holders and stock.
inline void ReadComponentStock(QSqlDatabase& plain, qint32 docId)
{
    ReadAll(plain,
            QStringLiteral("SELECT c.MATID, m.TIPAP, SUM(s.FREQY), SUM(s.CLIQY), MAX(s.BPSID) FROM DODP3 c "
                           "JOIN MMAT1 m ON m.MATID = c.MATID LEFT JOIN STOCK s ON s.MATID = c.MATID "
                           "WHERE c.DOCID = ? GROUP BY c.MATID, m.TIPAP"),
            {docId});
}

} // namespace phased_order
