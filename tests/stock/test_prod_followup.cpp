// The sales-order follow-up: allotting quantities to incoming positions, and
// cancelling and closing the production orders of a sales document.
#include "ProdFixture.h"

#include "RetryingUnit.h"
#include "DataError.h"
#include "TorvikError.h"
#include "cProdOrders.h"


using namespace stock_test;

class ProdFollowUp : public ProdTest
{
protected:
    // Each row reads sales document, sales position, incoming document, incoming position, item,
    // joined by bars. Sorting by the incoming side makes the result independent of the order of
    // insertion.
    QStringList Pairs()
    {
        return Rows(QStringLiteral("SELECT DOCID, POSID, DDTID, DDTPS, MATID FROM DODV5 ORDER BY DDTID, DDTPS"));
    }
    // The joins use DOCID alone, so an order with several rows in DODP2 or DODP4 would give every
    // combination. Odp writes one of each, hence one string such as OP|OP|OP; an order missing
    // either row gives an empty list.
    QStringList States(qint32 odp)
    {
        return Rows(QStringLiteral("SELECT h.DOCST, l.POSST, s.POSST FROM DODP1 h JOIN DODP2 l ON l.DOCID = h.DOCID "
                                   "JOIN DODP4 s ON s.DOCID = h.DOCID WHERE h.DOCID = %1")
                        .arg(odp));
    }
    // Puts the same state on the header and on one row each in DODP2 and DODP4, so that a change
    // reaching only some of the tables shows up in States.
    qint32 Odp(const char* state, qint32 sales)
    {
        const qint32 id = AddOdp("ODP", state, sales);
        DB().Exec(QStringLiteral("INSERT INTO DODP2 (DOCID, POSID, POSST) VALUES (?, 1, ?)"), {id, QString::fromLatin1(state)});
        DB().Exec(QStringLiteral("INSERT INTO DODP4 (DOCID, POSID, LEVPS, POSST) VALUES (?, 1, 1, ?)"),
                  {id, QString::fromLatin1(state)});
        return id;
    }
};

// The 10 asked for fill the 4 open on position 1, which goes from 1 to 5, and put the other 6 on
// position 2. Position 3 is skipped for its state. The free document is older but stays untouched,
// because the sales document's own positions were enough.
TEST_P(ProdFollowUp, AllotsTheSalesDocumentsPositionsFirst)
{
    const qint32 a = AddDoda("DTA", 7, QStringLiteral("O"), 50, QDate(2026, 3, 1));
    AddDodaPos(a, 1, "CL1", "5", "1");  // 4 open
    AddDodaPos(a, 2, "CL1", "8");       // 8 open
    AddDodaPos(a, 3, "CL1", "9", "0", "OP"); // not closed
    const qint32 free = AddDoda("DTA", 7, QVariant(), QVariant(), QDate(2026, 1, 1));
    AddDodaPos(free, 1, "CL1", "100");
    // Passed by reference: the call trims the caller's string in place, as the next check shows.
    QString item = QStringLiteral(" CL1 ");
    pes->AllocOdaQty(50, 3, item, Q("10"));
    EXPECT_EQ(item, QStringLiteral("CL1"));
    EXPECT_EQ(Drawn(a, 1), "5");
    EXPECT_EQ(Drawn(a, 2), "6");
    EXPECT_EQ(Drawn(a, 3), "0");
    EXPECT_EQ(Drawn(free, 1), "0"); // no second pass
    EXPECT_EQ(Pairs(), (QStringList{QStringLiteral("50|3|%1|1|CL1").arg(a), QStringLiteral("50|3|%1|2|CL1").arg(a)}));
    // The same pairs again: no second row; 0 books nothing but its pair.
    pes->AllocOdaQty(50, 3, item, Q("1"));
    // Position 1 is already full at 5 of 5, so the extra 1 goes to position 2.
    EXPECT_EQ(Drawn(a, 2), "7");
    EXPECT_EQ(Pairs().size(), 2);
    pes->AllocOdaQty(50, 4, item, Q("0"));
    EXPECT_EQ(Drawn(a, 2), "7");
    EXPECT_EQ(Pairs().size(), 3);
    EXPECT_TRUE(boxes.Prompts().isEmpty());
}

// The 10 are met by 3 from the sales order's own document, 4 from the January one and 3 from the
// February one. A NULL or empty type with a NULL or zero id counts as free. The document of order
// 51 has the earliest date of all and still gives nothing.
TEST_P(ProdFollowUp, TheSecondPassTakesTheOldestDeliveryFirst)
{
    const qint32 own = AddDoda("DTA", 7, QStringLiteral("O"), 50, QDate(2026, 3, 1));
    AddDodaPos(own, 1, "CL1", "3");
    const qint32 late = AddDoda("DTA", 7, QStringLiteral(""), QVariant(), QDate(2026, 2, 1));
    AddDodaPos(late, 1, "CL1", "10");
    const qint32 early = AddDoda("DTA", 7, QVariant(), 0, QDate(2026, 1, 15));
    AddDodaPos(early, 1, "CL1", "4");
    const qint32 other = AddDoda("DTA", 7, QStringLiteral("O"), 51, QDate(2025, 1, 1));
    AddDodaPos(other, 1, "CL1", "10"); // another sales order's
    QString item = QStringLiteral("CL1");
    pes->AllocOdaQty(50, 1, item, Q("10"));
    EXPECT_EQ(Drawn(own, 1), "3");
    EXPECT_EQ(Drawn(early, 1), "4");
    EXPECT_EQ(Drawn(late, 1), "3");
    EXPECT_EQ(Drawn(other, 1), "0");
    EXPECT_EQ(Pairs().size(), 3);
    // More than there is: the remainder stays unbooked.
    pes->AllocOdaQty(50, 2, item, Q("100"));
    // Only 7 were left here, so the request for 100 stops at 10 and raises no error.
    EXPECT_EQ(Drawn(late, 1), "10");
    EXPECT_EQ(Drawn(other, 1), "0");
}

TEST_P(ProdFollowUp, AFailureInTheMiddleRollsEverythingBack)
{
    const qint32 a = AddDoda("DTA", 7, QStringLiteral("O"), 50, QDate(2026, 3, 1));
    AddDodaPos(a, 1, "CL1", "4");
    AddDodaPos(a, 2, "CL1", "8");
    // The pair row of the second position cannot be written.
    DB().Exec(QStringLiteral("ALTER TABLE DODV5 RENAME TO DODV5_OFF"));
    QString item = QStringLiteral("CL1");
    EXPECT_THROW(pes->AllocOdaQty(50, 1, item, Q("10")), TorvikError);
    // The name must be restored before Pairs reads the table, and also for whatever uses it
    // afterwards.
    DB().Exec(QStringLiteral("ALTER TABLE DODV5_OFF RENAME TO DODV5"));
    EXPECT_EQ(Drawn(a, 1), "0");
    EXPECT_EQ(Drawn(a, 2), "0");
    EXPECT_TRUE(Pairs().isEmpty());
    // The exception must not leave a transaction open on the shared connection.
    EXPECT_EQ(DB().TransactionDepth(), 0);
}

// AllocOdaQty succeeds here, and the error comes from the surrounding unit afterwards. If the
// allotment committed by itself, 2 would remain drawn and a pair would exist.
TEST_P(ProdFollowUp, AllotmentJoinsTheCallersTransaction)
{
    const qint32 a = AddDoda("DTA", 7, QStringLiteral("O"), 50, QDate(2026, 3, 1));
    AddDodaPos(a, 1, "CL1", "4");
    QString item = QStringLiteral("CL1");
    EXPECT_THROW(RetryingUnit::Run(DB(), [&] {
                     pes->AllocOdaQty(50, 1, item, Q("2"));
                     throw TorvikError(DataError::Refused, QStringLiteral("test"), QStringLiteral("posting failed"));
                 }),
                 TorvikError);
    EXPECT_EQ(Drawn(a, 1), "0");
    EXPECT_TRUE(Pairs().isEmpty());
}

// Two sides take 0.5 twelve times each, 12 in all: 7 fill position 1 and 5 go to position 2. A
// lost update would leave the total below 12. The free document, though older, is not needed.
TEST_P(ProdFollowUp, TwoWorkstationsAllotAgainstTheSamePositions)
{
    constexpr int kEach = 12;
    const qint32 a = AddDoda("DTA", 7, QStringLiteral("O"), 50, QDate(2026, 3, 1));
    AddDodaPos(a, 1, "CL1", "7");
    AddDodaPos(a, 2, "CL1", "9");
    const qint32 free = AddDoda("DTA", 7, QVariant(), QVariant(), QDate(2026, 1, 1));
    AddDodaPos(free, 1, "CL1", "6");
    Race([&](clsDB& db, int side) {
        // Each side books for its own sales position, 1 or 2, over its own connection, and so
        // calls the function that takes a database.
        for (int i = 0; i < kEach; ++i)
            ProdOrders::AllocOdaQty(db, 50, side + 1, QStringLiteral("CL1"), Q("0.5"));
    });
    // 12 drawn in all, in order, never above a position's quantity.
    EXPECT_EQ(Drawn(a, 1), "7");
    EXPECT_EQ(Drawn(a, 2), "5");
    EXPECT_EQ(Drawn(free, 1), "0");
}

// Sales document 61 mixes open and in-work orders and 62 mixes open and cancelled ones; both are
// refused with one message each. No orders at all, or only cancelled ones, count as success.
TEST_P(ProdFollowUp, CancelOnlyWhenAllOpenOrAllCancelled)
{
    EXPECT_TRUE(pes->CancelOdvOdp(60)); // no orders
    const qint32 open = Odp("OP", 61);
    const qint32 work = Odp("OW", 61);
    const qint32 open2 = Odp("OP", 62);
    const qint32 gone = Odp("CA", 62);
    const qint32 gone1 = Odp("CA", 63);
    const qint32 gone2 = Odp("CA", 63);
    DB().Exec(QStringLiteral("UPDATE DODP1 SET DOCST = NULL WHERE DOCID = ?"), {gone2}); // Null does not differ
    EXPECT_FALSE(pes->CancelOdvOdp(61));
    EXPECT_FALSE(pes->CancelOdvOdp(62));
    ASSERT_EQ(boxes.Messages().size(), 2);
    for (const modMessage::Message& m : boxes.Messages()) {
        EXPECT_EQ(m.prompt, QStringLiteral("L'ordine/gli ordini di produzione collegati sono in lavorazione.\n"
                                           "Impossibile annullare il documento"));
        EXPECT_EQ(m.style, modMessage::Critical);
        EXPECT_EQ(m.title, QStringLiteral("Brantel Torvik."));
    }
    // A refusal must leave even the open orders of the document as they were.
    EXPECT_EQ(States(open), QStringList{"OP|OP|OP"});
    EXPECT_EQ(States(work), QStringList{"OW|OW|OW"});
    EXPECT_EQ(States(open2), QStringList{"OP|OP|OP"});
    EXPECT_EQ(States(gone), QStringList{"CA|CA|CA"});
    boxes.Clear();
    EXPECT_TRUE(pes->CancelOdvOdp(63));
    EXPECT_EQ(States(gone1), QStringList{"CA|CA|CA"});
    // The header state set to NULL above is CA again, so the successful call writes the orders
    // even when they already count as cancelled.
    EXPECT_EQ(States(gone2), QStringList{"CA|CA|CA"});
    EXPECT_TRUE(ProdOrders::AllOdpInState(DB(), 61, QStringLiteral("XX")) == false);
    EXPECT_TRUE(boxes.Prompts().isEmpty());
}

// Closing, unlike cancelling, doesn't look at the present state: two cancelled orders and one in
// work all end as CL.
TEST_P(ProdFollowUp, CancelAndCloseChangeEveryOrderOrNone)
{
    const qint32 a = Odp("OP", 70);
    const qint32 b = Odp("OP", 70);
    EXPECT_TRUE(pes->CancelOdvOdp(70));
    EXPECT_EQ(States(a), QStringList{"CA|CA|CA"});
    EXPECT_EQ(States(b), QStringList{"CA|CA|CA"});
    const qint32 c = Odp("OW", 70);
    EXPECT_TRUE(pes->CloseAllODP(70));
    for (qint32 id : {a, b, c})
        EXPECT_EQ(States(id), QStringList{"CL|CL|CL"}) << id;

    // A failure in the middle: the headers already written roll back too.
    const qint32 d = Odp("OP", 71);
    const qint32 e = Odp("OW", 71);
    // Takes away only the DODP4 table, so that closing fails partway. The call reports this with
    // one prompt and false instead of throwing.
    DB().Exec(QStringLiteral("ALTER TABLE DODP4 RENAME TO DODP4_OFF"));
    EXPECT_FALSE(pes->CloseAllODP(71));
    ASSERT_EQ(boxes.Prompts().size(), 1);
    EXPECT_TRUE(boxes.Prompts()[0].endsWith(QStringLiteral("nella procedura Modulo di classe cProdStock->CloseAllODP")));
    DB().Exec(QStringLiteral("ALTER TABLE DODP4_OFF RENAME TO DODP4"));
    EXPECT_EQ(States(d), QStringList{"OP|OP|OP"});
    EXPECT_EQ(States(e), QStringList{"OW|OW|OW"});
    EXPECT_EQ(Value(QStringLiteral("DODP1"), QStringLiteral("DOCST"), QStringLiteral("DOCID = ?"), {d}).toString(), "OP");
}

TORVIK_ON_BOTH_BACKENDS(ProdFollowUp);
