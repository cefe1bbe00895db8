// Production orders made from a sales document through the stock area's
// hook, inside the sales side's unit: one per delivery date, all or nothing,
// the warnings shown only once the unit has committed.
#include "ProgressFixture.h"

#include "TorvikError.h"
#include "TransactionScope.h"
#include "modEnvironment.h"
#include "windows/frmListDet.h"

#include <QTreeWidget>

using namespace production_test;

namespace {

class OdpFromSales : public ProgressTest
{
protected:
    qint32 Sales(const char* type, const QDate& ordDt, const QDate& conDt)
    {
        DB().Exec(QStringLiteral("INSERT INTO DODV1 (DOCTP, DOCST, DOCYE, DOCNR, BPSID, ORDDT, CONDT, HTEXT, ORDNR) "
                                 "VALUES (?, 'OP', ?, ?, 1, ?, ?, 'Commessa', 'RIF-7')"),
                  {QString::fromLatin1(type), ordDt.year(), ++number, ordDt, conDt});
        return DB().GetFieldVal(QStringLiteral("DODV1"), QStringLiteral("MAX(DOCID)")).toInt();
    }
    void Line(qint32 doc, qint32 pos, const char* item, const char* qty, const QDate& due)
    {
        DB().Exec(QStringLiteral("INSERT INTO DODV2 (DOCID, POSID, POSST, MATID, ORQTY, UMQTY, MATXT, DTDEL) "
                                 "VALUES (?, ?, 'OP', ?, ?, 'PZ', ?, ?)"),
                  {doc, pos, QString::fromLatin1(item), QVariant::fromValue(Q(qty)),
                   QStringLiteral("Testo ") + QString::fromLatin1(item), due.isValid() ? QVariant(due) : QVariant()});
    }
    // The hook as the sales side runs it: inside its unit, once per date.
    QString Convert(qint32 doc, const QDate& due, const std::function<void()>& beforeCommit = {})
    {
        QString id;
        TransactionScope unit(DB(), TransactionScope::Immediate);
        id = app->PeS()->OdvToOdp(QString::number(doc), due.toString(QStringLiteral("dd/MM/yyyy")));
        if (beforeCommit)
            beforeCommit();
        unit.Commit();
        return id;
    }
    int number = 0;
};

TORVIK_ON_BOTH_BACKENDS(OdpFromSales);

TEST_P(OdpFromSales, OneOrderPerDateNumberedLikeTheSalesPositions)
{
    const QDate april(2026, 4, 1), may(2026, 5, 1);
    const qint32 doc = Sales("ODV", QDate(2026, 2, 1), april);
    Line(doc, 10, "K", "3", april);
    Line(doc, 20, "K", "2", may);
    Line(doc, 30, "P", "4", QDate()); // due with the order's date
    int lists = 0;
    modModal::ScopedHandler<frmListDet> list([&](frmListDet&) { ++lists; });
    const qint32 id = Convert(doc, april).toInt();
    // K has no bill: its warning, once the unit has committed.
    EXPECT_EQ(lists, 1);
    ASSERT_GT(id, 0);
    EXPECT_EQ(Rows(QStringLiteral("SELECT DOCTP, DOCST, DOCYE, HTEXT, ORDNR, RFTYP, RFDOC FROM DODP1 WHERE DOCID = %1").arg(id)),
              QStringList{QStringLiteral("ODP|OP|2026|Commessa|RIF-7|O|%1").arg(doc)});
    EXPECT_EQ(Value(QStringLiteral("DODP1"), QStringLiteral("ORDDT"), QStringLiteral("DOCID = ?"), {id}).toDate(),
              modEnvironment::Today());
    EXPECT_EQ(Value(QStringLiteral("DODP1"), QStringLiteral("REQDT"), QStringLiteral("DOCID = ?"), {id}).toDate(), april);
    EXPECT_EQ(Rows(QStringLiteral("SELECT POSID, POSRF, MATID, POSST, PTEXT FROM DODP2 WHERE DOCID = %1 ORDER BY POSID").arg(id)),
              (QStringList{"10|10|K|OP|Testo K", "30|30|P|OP|Testo P"}));
    // P exploded with the technical bill.
    EXPECT_EQ(Count(QStringLiteral("DODP3"), QStringLiteral("DOCID = ? AND POSID = 30"), {id}), 2);
    const qint32 second = Convert(doc, may).toInt();
    EXPECT_EQ(Rows(QStringLiteral("SELECT POSID FROM DODP2 WHERE DOCID = %1").arg(second)), QStringList{"20"});
    EXPECT_EQ(Value(QStringLiteral("DODP1"), QStringLiteral("DOCNR"), QStringLiteral("DOCID = ?"), {second}).toInt(),
              Value(QStringLiteral("DODP1"), QStringLiteral("DOCNR"), QStringLiteral("DOCID = ?"), {id}).toInt() + 1);
}

TEST_P(OdpFromSales, TypesYearAndTheWarningsAfterTheCommit)
{
    // "OCL": an "ODL" exploded with the external bill; a sales order of last year.
    Header(QStringLiteral("K"), QStringLiteral("DL"));
    Position(QStringLiteral("K"), QStringLiteral("C1"), "2", QStringLiteral("DL"));
    DB().Exec(QStringLiteral("INSERT INTO DODP1 (DOCTP, DOCST, DOCYE, DOCNR) VALUES ('ODP', 'OP', 2025, 41)"));
    const QDate due(2026, 1, 15);
    const qint32 doc = Sales("OCL", QDate(2025, 12, 20), due);
    Line(doc, 1, "K", "5", due);
    int lists = 0;
    QStringList shown;
    modModal::ScopedHandler<frmListDet> list([&](frmListDet& f) {
        ++lists;
        shown << f.windowTitle();
        for (int i = 0; i < f.lvList->topLevelItemCount(); ++i)
            shown << f.lvList->topLevelItem(i)->text(1) + u' ' + f.lvList->topLevelItem(i)->text(5);
    });
    const qint32 id = Convert(doc, due).toInt();
    EXPECT_EQ(Rows(QStringLiteral("SELECT DOCTP, DOCYE, DOCNR FROM DODP1 WHERE DOCID = %1").arg(id)),
              QStringList{"ODL|2025|42"});
    EXPECT_EQ(Rows(QStringLiteral("SELECT MATID, ORQTY FROM DODP3 WHERE DOCID = %1").arg(id)).size(), 1);
    EXPECT_EQ(lists, 0);

    // An item without any bill: the order is stored; its warning list comes after the commit only.
    const qint32 other = Sales("ODV", QDate(2026, 1, 2), due);
    Line(other, 1, "M2", "1", due);
    Convert(other, due, [&] { EXPECT_EQ(lists, 0); });
    EXPECT_EQ(lists, 1);
    ASSERT_GE(shown.size(), 2);
    EXPECT_EQ(shown[1], QStringLiteral("M2 Non è stato possibile esplodere la distinta base del materiale."));
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
}

TEST_P(OdpFromSales, RefusalsStoreNothingAndShowNothing)
{
    const QDate due(2026, 4, 1);
    int lists = 0;
    modModal::ScopedHandler<frmListDet> list([&](frmListDet&) { ++lists; });
    const qint32 doc = Sales("ODV", QDate(2026, 2, 1), due);
    Line(doc, 1, "M2", "1", due); // a warning that must not show after a rollback
    Line(doc, 2, "K", "0", due);
    Line(doc, 3, "P", "1", QDate(2026, 6, 1));
    // A cyclic bill of P.
    const qint32 cyclic = Sales("ODV", QDate(2026, 2, 1), due);
    Line(cyclic, 1, "P", "1", due);
    struct Case
    {
        const char* name;
        qint32 doc;
        QDate date;
        QString text;
        std::function<void()> setUp;
    };
    const Case cases[] = {
        {"no sales order", 999999, due, "Ordine di vendita 999999 non trovato: ordine di produzione non creato.", {}},
        {"no position on the date", doc, QDate(2026, 9, 9),
         "Nessuna posizione dell'ordine di vendita con consegna il 09/09/2026: ordine di produzione non creato.", {}},
        {"a position of quantity 0", doc, due,
         "La posizione 2 dell'ordine di vendita ha quantità 0: ordine di produzione non creato.", {}},
        {"a cyclic bill", cyclic, due, QString(),
         [this] { Position(QStringLiteral("M1"), QStringLiteral("P")), Header(QStringLiteral("M1")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.setUp)
            c.setUp();
        const int orders = Count(QStringLiteral("DODP1"));
        try {
            Convert(c.doc, c.date);
            ADD_FAILURE() << "no refusal";
        } catch (const TorvikError& e) {
            if (!c.text.isEmpty()) {
                EXPECT_EQ(e.Description(), c.text);
            }
        }
        EXPECT_EQ(Count(QStringLiteral("DODP1")), orders);
        EXPECT_EQ(Count(QStringLiteral("DODP2")), 0);
        EXPECT_EQ(DB().TransactionDepth(), 0);
    }
    EXPECT_EQ(lists, 0);
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
}

} // namespace
