// Sales order to delivery note without windows: the whole order onto a new
// note, chosen lines onto the order's open note, the reference texts, a call
// that fails halfway, and two workstations delivering one order at once.
#include "FlowFixture.h"
#include "RetryingUnit.h"
#include "cSalesDelivery.h"

using namespace sales_test;

namespace {

using Line = cSalesDelivery::OrderLine;

class FlowOrders : public FlowTest
{
protected:
    // The customer's own delivery notes A12 (01/10/2015), A15 (05/10/2015)
    // and one without number, recorded against position 1 of the order.
    void CustomerNotes()
    {
        const struct
        {
            const char* nr;
            QDate date;
        } notes[] = {{"A15", QDate(2015, 10, 5)}, {"", QDate(2015, 10, 3)}, {"A12", QDate(2015, 10, 1)}};
        for (const auto& n : notes) {
            const QVariant id = DB().ExecInsert(
                QStringLiteral("INSERT INTO DODA1 (DOCTP, DOCST, BPSID, ORDNR, CONDT) VALUES ('DTA', 'CL', 1, ?, ?)"),
                {QString::fromUtf8(n.nr), n.date});
            DB().Exec(QStringLiteral("INSERT INTO DODV5 (DOCID, POSID, DDTID, DDTPS, MATID) VALUES (1, 1, ?, 1, 'A1')"),
                      {id});
        }
    }
    qint32 Deliver(const QList<Line>& lines) { return cSalesDelivery::OdvToDelExCore(DB(), 1, lines); }
};

const QString Dated = QStringLiteral("Vostro Ordine: 4711 del 15/10/2015\r\nVostro DDT: A12 del 01/10/2015, A15 del 05/10/2015");
const QString Short = QStringLiteral("Vostro Ordine: 4711\r\nVostro DDT: A12\r\nVostro DDT: A15\r\n");

TEST_P(FlowOrders, TheReferenceTextsNameTheCustomersOrderAndItsDeliveryNotes)
{
    CustomerNotes();
    const QDate ordered(2015, 10, 15);
    const QString nr = QStringLiteral("4711");
    EXPECT_EQ(cSalesDelivery::OrderReferenceText(DB(), 1, 1, nr, ordered, true), Dated);
    EXPECT_EQ(cSalesDelivery::OrderReferenceText(DB(), 1, 1, nr, ordered, false), Short);
    EXPECT_EQ(cSalesDelivery::OrderReferenceText(DB(), 1, 2, nr, ordered, true),
              QStringLiteral("Vostro Ordine: 4711 del 15/10/2015\r\n"));
    EXPECT_EQ(cSalesDelivery::OrderReferenceText(DB(), 1, 2, QString(), ordered, true), QString());
    EXPECT_EQ(cSalesDelivery::OrderReferenceText(DB(), 1, 1, QString(), ordered, false),
              QStringLiteral("Vostro DDT: A12\r\nVostro DDT: A15\r\n"));

    // Both conversions write them.
    const qint32 whole = cSalesDelivery::OdvToDelCore(DB(), 1);
    EXPECT_EQ(Value(QStringLiteral("SELECT CTEXT FROM DDEL2 WHERE DOCID = ? AND POSID = 1"), {whole}).toString(), Short);
    // The whole order's note is still open: the line joins it.
    EXPECT_EQ(Deliver({{1, QStringLiteral("A1"), Q("1"), QStringLiteral("PZ")}}), whole);
    EXPECT_EQ(Value(QStringLiteral("SELECT CTEXT FROM DDEL2 WHERE DOCID = ? AND POSID = 4"), {whole}).toString(), Dated);

    // A database without the view: only the order's part.
    DB().Exec(QStringLiteral("DROP VIEW LODVtoDDT_CL"));
    const std::unique_ptr<clsDB> other = Database().OpenAnother();
    EXPECT_EQ(cSalesDelivery::OrderReferenceText(*other, 1, 1, nr, ordered, false),
              QStringLiteral("Vostro Ordine: 4711\r\n"));
}

TEST_P(FlowOrders, OdvToDelCopiesEveryPositionWithItsRemainderAndClosesThem)
{
    DB().Exec(QStringLiteral("UPDATE DODV2 SET QTYDL = 2 WHERE POSID = 1"));
    DB().Exec(QStringLiteral("UPDATE DODV2 SET QTYDL = 3, POSST = 'CL' WHERE POSID = 3"));
    const qint32 id = cSalesDelivery::OdvToDelCore(DB(), 1);
    ASSERT_GT(id, 0);
    EXPECT_EQ(Rows(QStringLiteral("SELECT DOCTP, DOCST, DOCYE, DOCNR, BPSID, HTEXT, ORDNR, RFTYP, RFDOC FROM DDEL1")),
              QStringLiteral("CON|OP|2015|1|1|Ordine di prova|4711|O|1"));
    EXPECT_EQ(Value(QStringLiteral("SELECT ORDDT FROM DDEL1")).toDate(), QDate(2015, 10, 15));
    EXPECT_EQ(Value(QStringLiteral("SELECT REQDT FROM DDEL1")).toDate(), QDate(2015, 10, 18));
    EXPECT_EQ(Rows(QStringLiteral("SELECT POSID, POSST, MATID, MATXT, ORQTY, UMQTY, PTEXT, POSRF, RFTYP, RFDOC FROM DDEL2 "
                                  "ORDER BY POSID")),
              QStringLiteral("1|OP|A1|Testo pos|3|PZ|Nota pos|NULL|NULL|NULL\n2|OP|B2|Testo pos|4|PZ|Nota pos|NULL|NULL|NULL\n"
                             "3|OP|C3|Testo pos|0|PZ|Nota pos|NULL|NULL|NULL"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT DELID, PAYID, BNKID, TYDID, TRAID, DOCNR FROM DDEL3")),
              QStringLiteral("6|4|NULL|1|2|NULL"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT PARID, PARCD FROM DDEL4 ORDER BY RECID")), QStringLiteral("11|DM\n4|A"));
    // The positions closed, their delivered quantities and the header as they were.
    EXPECT_EQ(Rows(QStringLiteral("SELECT POSID, POSST, QTYDL FROM DODV2 ORDER BY POSID")),
              QStringLiteral("1|CL|2\n2|CL|0\n3|CL|3"));
    EXPECT_EQ(Value(QStringLiteral("SELECT DOCST FROM DODV1")).toString(), QStringLiteral("OP"));
}

TEST_P(FlowOrders, OdvToDelExCollectsTheLinesOnTheOpenNoteUntilItLeavesOP)
{
    // A new note: dated today, numbered in the order date's year; two lines
    // of one position add up.
    const qint32 first = Deliver({{1, QStringLiteral("A1"), Q("5"), QString()},
                                  {2, QStringLiteral("B2"), Q("1"), QString()},
                                  {2, QStringLiteral("B2"), Q("1.5"), QString()}});
    ASSERT_GT(first, 0);
    EXPECT_EQ(Rows(QStringLiteral("SELECT DOCST, DOCYE, DOCNR, HTEXT, RFTYP, RFDOC FROM DDEL1")),
              QStringLiteral("OP|2015|1|Ordine di prova|O|1"));
    EXPECT_EQ(Value(QStringLiteral("SELECT ORDDT FROM DDEL1")).toDate(), kNow.date());
    EXPECT_EQ(Rows(QStringLiteral("SELECT POSID, MATID, ORQTY, POSRF, RFTYP, RFDOC FROM DDEL2 ORDER BY POSID")),
              QStringLiteral("1|A1|5|1|O|1\n2|B2|1|2|O|1\n3|B2|1,5|2|O|1"));
    EXPECT_EQ(Count(QStringLiteral("DDEL4")), 2);
    EXPECT_EQ(Rows(QStringLiteral("SELECT POSID, POSST, QTYDL FROM DODV2 ORDER BY POSID")),
              QStringLiteral("1|CL|5\n2|CP|2,5\n3|OP|0"));
    EXPECT_EQ(Value(QStringLiteral("SELECT DOCST FROM DODV1")).toString(), QStringLiteral("OW"));

    // The same note again: numbered after its positions, its texts refreshed
    // from the order, its date, number and partner rows kept. A line whose
    // position is unknown goes to the open position of its item; more than
    // ordered closes it.
    DB().Exec(QStringLiteral("UPDATE DODV1 SET HTEXT = 'Ordine cambiato' WHERE DOCID = 1"));
    EXPECT_EQ(Deliver({{9, QStringLiteral("C3"), Q("4"), QString()}}), first);
    EXPECT_EQ(Rows(QStringLiteral("SELECT DOCNR, HTEXT FROM DDEL1")), QStringLiteral("1|Ordine cambiato"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT POSID, MATID, ORQTY, POSRF FROM DDEL2 WHERE POSID = 4")),
              QStringLiteral("4|C3|4|3"));
    EXPECT_EQ(Count(QStringLiteral("DDEL4")), 2);
    EXPECT_EQ(Rows(QStringLiteral("SELECT POSST, QTYDL FROM DODV2 WHERE POSID = 3")), QStringLiteral("CL|4"));

    // Once the note is issued the next call starts a new one; every position
    // closed closes the order.
    DB().Exec(QStringLiteral("UPDATE DDEL1 SET DOCST = 'CN'"));
    const qint32 second = Deliver({{2, QStringLiteral("B2"), Q("1.5"), QString()}});
    EXPECT_NE(second, first);
    EXPECT_EQ(Value(QStringLiteral("SELECT DOCNR FROM DDEL1 WHERE DOCID = ?"), {second}).toInt(), 2);
    EXPECT_EQ(Value(QStringLiteral("SELECT DOCST FROM DODV1")).toString(), QStringLiteral("CN"));

    // No lines: a new note's header with its terms and partners, the state recomputed.
    DB().Exec(QStringLiteral("UPDATE DDEL1 SET DOCST = 'CN'"));
    DB().Exec(QStringLiteral("UPDATE DODV2 SET POSST = 'CP' WHERE POSID = 1"));
    const qint32 empty = Deliver({});
    EXPECT_EQ(Count(QStringLiteral("DDEL2"), QStringLiteral("DOCID = ?"), {empty}), 0);
    EXPECT_EQ(Count(QStringLiteral("DDEL3"), QStringLiteral("DOCID = ? AND DELID = 6"), {empty}), 1);
    EXPECT_EQ(Count(QStringLiteral("DDEL4"), QStringLiteral("DOCID = ?"), {empty}), 2);
    EXPECT_EQ(Value(QStringLiteral("SELECT DOCST FROM DODV1")).toString(), QStringLiteral("OW"));
}

TEST_P(FlowOrders, ALineWithoutItsPositionDeliversNothingOfTheCall)
{
    // Position 1 was issued in full ("CN"): a line that finds it only by its
    // item is not booked against it.
    DB().Exec(QStringLiteral("UPDATE DODV2 SET POSST = 'CN', QTYDL = 5 WHERE POSID = 1"));
    const QString before = Snapshot();
    EXPECT_NE(testdb::ErrorNumber([&] {
                  Deliver({{2, QStringLiteral("B2"), Q("1"), QString()}, {7, QStringLiteral("A1"), Q("1"), QString()}});
              }),
              0);
    EXPECT_EQ(Snapshot(), before);

    // Through the service: the standard box with the place, 0.
    RecordsetPtr rs = Recordset::Create();
    rs->Fields().Append(QStringLiteral("PosID"), adInteger);
    rs->Fields().Append(QStringLiteral("MatID"), adVarChar, 50);
    rs->Fields().Append(QStringLiteral("Qty"), adDouble);
    rs->Fields().Append(QStringLiteral("umqty"), adVarChar, 5);
    rs->Open();
    for (const auto& [pos, mat] : {std::pair{2, "B2"}, std::pair{7, "A1"}}) {
        rs->AddNew();
        rs->SetValue(QStringLiteral("PosID"), pos);
        rs->SetValue(QStringLiteral("MatID"), QLatin1String(mat));
        rs->SetValue(QStringLiteral("Qty"), 1.0);
        rs->SetValue(QStringLiteral("umqty"), QStringLiteral("PZ"));
        rs->Update();
    }
    EXPECT_EQ(app->SD()->OdvToDelEx(QStringLiteral("1"), *rs), 0);
    ASSERT_EQ(boxes.Messages().size(), 1);
    EXPECT_TRUE(boxes.Messages()[0].prompt.endsWith(QStringLiteral("Modulo di classe cSalesDelivery->OdvToDelEx")))
        << boxes.Messages()[0].prompt.toStdString();
    EXPECT_EQ(Snapshot(), before);
    EXPECT_TRUE(rs->Eof());

    // The good line alone is delivered by the service.
    rs->MoveFirst();
    rs->MoveNext();
    rs->Delete();
    boxes.Clear();
    EXPECT_GT(app->SD()->OdvToDelEx(QStringLiteral("1"), *rs), 0);
    EXPECT_TRUE(boxes.Messages().isEmpty());
    EXPECT_EQ(Qty(QStringLiteral("SELECT QTYDL FROM DODV2 WHERE POSID = 2")), Q("1"));
}

TEST_P(FlowOrders, TwoWorkstationsDeliveringOneOrderShareItsOpenNote)
{
    DB().Exec(QStringLiteral("UPDATE DODV2 SET ORQTY = 100"));
    constexpr int kClients = 3, kCalls = 4;
    Clients(kClients, [&](int, clsDB& db) {
        for (int i = 0; i < kCalls; ++i)
            cSalesDelivery::OdvToDelExCore(db, 1, {{1, QStringLiteral("A1"), Q("1"), QString()},
                                                   {2, QStringLiteral("B2"), Q("0.5"), QString()}});
    });
    EXPECT_EQ(Count(QStringLiteral("DDEL1")), 1);
    EXPECT_EQ(Count(QStringLiteral("DDEL2")), 2 * kClients * kCalls);
    EXPECT_EQ(Value(QStringLiteral("SELECT MAX(POSID) FROM DDEL2")).toInt(), 2 * kClients * kCalls);
    EXPECT_EQ(Qty(QStringLiteral("SELECT QTYDL FROM DODV2 WHERE POSID = 1")), Quantity::FromInt(kClients * kCalls));
    EXPECT_EQ(Qty(QStringLiteral("SELECT QTYDL FROM DODV2 WHERE POSID = 2")), Q("6"));
    EXPECT_EQ(Count(QStringLiteral("DDEL4")), 2);
}

TORVIK_ON_BOTH_BACKENDS(FlowOrders);

} // namespace
