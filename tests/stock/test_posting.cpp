/*
 * Posts request sets through NewMovMag and compares what reaches the database: headers in DMOV1,
 * positions in DMOV2 and the balances in STOCK. Requests are grouped under headers, numbered
 * within them, and posted one after the other, each position recording the stock it found. The
 * whole posting, with an optional follow-up, is one transaction, so the failure tests expect the
 * tables exactly as they were before. The requests stay in rs between calls, which lets a test
 * repeat a posting, or must be replaced with a new set where the next round should start empty.
 */
#include "PostingFixture.h"

#include "TorvikError.h"

using namespace stock_test;

using Posting = PostingTest;

// Store 1 starts with 20 and the requests are posted in order: 1 leaves 19, 1 leaves 18, the split
// takes 4 and leaves 14, the last 1 leaves 13. The split's second part empties store 2. The
// positions are listed by number, so 301 and 302 come after 4 although they were posted before it.
TEST_P(Posting, AnUnsplitRequestIsItsOrdinalAndASplitOneItsLineTimesAHundred)
{
    Put("A", 1, "", 0, "20");
    Put("A", 2, "", 0, "6");
    for (int i = 0; i < 4; ++i)
        Add({"A", i == 2 ? "10" : "1"});
    ASSERT_TRUE(PostConfirmed([](frmDoc2Mov& frm) {
        SplitLine(frm, 3, [](frmDoc2MovItm& dlg) {
            AddPart(dlg, 1, "4");
            AddPart(dlg, 2, "6");
            Press(dlg.cmdOk);
        });
        EXPECT_EQ(frm.grdMov->CellText(3, frmDoc2Mov::colLot), QStringLiteral("-"));
        EXPECT_EQ(frm.grdMov->CellText(3, frmDoc2Mov::colNote), QStringLiteral("Lotto definito"));
    }));
    // dispo: the store's stock before the position, after the earlier ones.
    EXPECT_EQ(Positions(), (QStringList{"1|A|1||-1|-|Stock|||20", "2|A|1||-1|-|Stock|||19", "4|A|1||-1|-|Stock|||14",
                                        "301|A|1||-4|-|Stock|||18", "302|A|2||-6|-|Stock|||6"}));
    EXPECT_EQ(Row("A", 1, "", 0), "13|0|0|0|0");
    EXPECT_EQ(Row("A", 2, "", 0), "0|0|0|0|0");
    EXPECT_EQ(RowIds(), (QStringList{"1", "2", "3", "4"}));
    EXPECT_EQ(Rows("SELECT DOCTP, MOVID, HTEXT, ETEXT, TDCRIF, DOCRIF, MOVST, USRADD FROM DMOV1"),
              (QStringList{"MVM|UMSD|Testata||C|55|0|" + DB().AuditUser()}));
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
}

// The first and third request share the reason EMPR and become positions 1 and 2 of the first
// document, although a UMPR request stands between them. Texts of 50 characters are stored with
// 40.
TEST_P(Posting, ReasonsGiveOneDocumentEachInTheOrderOfTheirFirstRequestAndTextsAreCut)
{
    const std::string longText(50, 'x');
    Add({"A", "2", "+", "EMPR", "Stock", 0, "", "", false, longText.c_str(), longText.c_str()});
    Add({"B", "1", "-", "UMPR", "Stock", 0, "", "", true});
    Add({"A", "3", "+", "EMPR"});
    ASSERT_TRUE(PostConfirmed());
    EXPECT_EQ(Rows("SELECT MOVID, HTEXT FROM DMOV1 ORDER BY DOCID"),
              (QStringList{"EMPR|" + QString(40, u'x'), "UMPR|Testata"}));
    EXPECT_EQ(Rows("SELECT M.MOVID, P.POSID, P.PTEXT FROM DMOV2 P JOIN DMOV1 M ON M.DOCID = P.DOCID ORDER BY P.DOCID, "
                   "P.POSID"),
              (QStringList{"EMPR|1|" + QString(40, u'x'), "EMPR|2|Posizione", "UMPR|1|Posizione"}));
    // B has no default store and no stock: the first store; stock may go negative.
    EXPECT_EQ(Row("A", 1, "", 0), "5|0|0|0|0");
    EXPECT_EQ(Row("B", 1, "", 0), "-1|0|0|0|0");
}

// The counter kind adds to the partner's row what leaves own stock, store by store: the split 2 +
// 3 gives partner 7 a balance of 2 in store 1 and 3 in store 2. Without a partner only own stock
// moves and no partner row appears, which Row reports as an empty text.
TEST_P(Posting, ACounterKindMovesThePartnersStockTooAlsoOnSplitLines)
{
    Put("A", 1, "", 0, "50");
    Put("A", 2, "", 0, "50");
    struct Case
    {
        qint32 bpsid;
        bool split;
        QStringList positions;
        QString own1, own2, partner1, partner2;
    } cases[] = {
        {7, false, {"1|A|1||-5|-|Stock|OutWk|7|50"}, "45|0|0|0|0", "50|0|0|0|0", "0|0|0|0|5", ""},
        {0, false, {"1|A|1||-5|-|Stock|OutWk||50"}, "45|0|0|0|0", "50|0|0|0|0", "", ""},
        {7, true, {"101|A|1||-2|-|Stock|OutWk|7|50", "102|A|2||-3|-|Stock|OutWk|7|50"}, "48|0|0|0|0", "47|0|0|0|0",
         "0|0|0|0|2", "0|0|0|0|3"},
    };
    for (const Case& c : cases) {
        // Labels a failure with its case: 70 and 0 for the unsplit ones, 71 for the split one.
        SCOPED_TRACE(c.bpsid * 10 + c.split);
        // Each case starts from the same state: no documents, no partner rows, 50 free in both
        // stores. The lines are deleted before the headers they belong to.
        DB().Exec(QStringLiteral("DELETE FROM DMOV2"));
        DB().Exec(QStringLiteral("DELETE FROM DMOV1"));
        DB().Exec(QStringLiteral("DELETE FROM STOCK WHERE BPSID <> 0"));
        DB().Exec(QStringLiteral("UPDATE STOCK SET FREQY = 50"));
        // A new set, because the old one still holds the request of the case before.
        rs = pes->GetRsPosMov();
        Add({"A", "5", "-", "UMSD", "Stock", c.bpsid, "OutWk"});
        ASSERT_TRUE(PostConfirmed([&](frmDoc2Mov& frm) {
            if (c.split)
                SplitLine(frm, 1, [](frmDoc2MovItm& dlg) {
                    AddPart(dlg, 1, "2");
                    AddPart(dlg, 2, "3");
                    Press(dlg.cmdOk);
                });
        }));
        EXPECT_EQ(Positions(), c.positions);
        EXPECT_EQ(Row("A", 1, "", 0), c.own1);
        EXPECT_EQ(Row("A", 2, "", 0), c.own2);
        EXPECT_EQ(Row("A", 1, "", 7), c.partner1);
        EXPECT_EQ(Row("A", 2, "", 7), c.partner2);
    }
}

TEST_P(Posting, EachRequestIsPostedOnceUnderTheHeaderItWasGroupedInto)
{
    // Two headers of one reason (no SKIPGR on the second sign).
    Put("A", 1, "", 0, "10");
    Add({"A", "2", "-"});
    Add({"A", "3", "+"});
    Add({"A", "4", "-"});
    ASSERT_TRUE(PostConfirmed());
    EXPECT_EQ(Rows("SELECT M.MOVID, P.POSID, P.MVQTY FROM DMOV2 P JOIN DMOV1 M ON M.DOCID = P.DOCID ORDER BY P.DOCID, "
                   "P.POSID")
                  .size(),
              3);
    // The first and third request go under one header and are posted together: 10 down to 8, then
    // 8 down to 4. The receipt has its own header and is posted last, so it finds 4 and leaves 7.
    // Numbering starts again at 1 there.
    EXPECT_EQ(Positions(), (QStringList{"1|A|1||-2|-|Stock|||10", "2|A|1||-4|-|Stock|||8", "1|A|1||3|+|Stock|||4"}));
    EXPECT_EQ(Count(QStringLiteral("DMOV1")), 2);
    EXPECT_EQ(Row("A", 1, "", 0), "7|0|0|0|0");
}

// The split of request 1 takes 101 and 102, and request 101 would take 101 as well. It moves above
// the highest number in use and becomes 103. The other requests keep 2 to 100, which makes 102
// positions in all.
TEST_P(Posting, ANumberThatRepeatsTakesTheNextAboveTheHighest)
{
    Put("A", 1, "", 0, "1000");
    Put("A", 2, "", 0, "1");
    for (int i = 0; i < 101; ++i)
        Add({"A", "2"});
    ASSERT_TRUE(PostConfirmed([](frmDoc2Mov& frm) {
        SplitLine(frm, 1, [](frmDoc2MovItm& dlg) {
            AddPart(dlg, 1, "1");
            AddPart(dlg, 2, "1");
            Press(dlg.cmdOk);
        });
    }));
    const QStringList ids = Rows("SELECT POSID FROM DMOV2 ORDER BY POSID");
    EXPECT_EQ(ids.size(), 102);
    EXPECT_EQ(ids.mid(0, 2), (QStringList{"2", "3"}));
    EXPECT_EQ(ids.mid(98), (QStringList{"100", "101", "102", "103"}));
    // The stores show who kept which number: 101 and 102 are the two parts, from stores 1 and 2,
    // and 103 is the last request, from store 1.
    EXPECT_EQ(Rows("SELECT POSID, STOID FROM DMOV2 WHERE POSID IN (101, 102, 103) ORDER BY POSID"),
              (QStringList{"101|1", "102|2", "103|1"}));
    // The same rule on plain numbers: the first group keeps 101, the later repeat gets 102 + 1.
    EXPECT_EQ(MovPosting::PositionNumbers({{101, 102}, {2}, {101}}),
              (std::vector<std::vector<int>>{{101, 102}, {2}, {103}}));
}

TEST_P(Posting, CancelWritesNothingAndEveryRequestHasItsRowId)
{
    Put("A", 1, "", 0, "5");
    Add({"A", "1"});
    Add({"B", "1", "+"});
    // Closing the window must count as a cancel. The second round uses the same set, so the first
    // must have left its row ids and its filter in order.
    for (const bool closeBox : {false, true}) {
        modModal::ScopedHandler<frmDoc2Mov> h([&](frmDoc2Mov& frm) {
            if (closeBox)
                frm.close();
            else
                Press(frm.cmdCancel);
        });
        EXPECT_FALSE(pes->NewMovMag(*rs));
        EXPECT_EQ(Count(QStringLiteral("DMOV1")), 0);
        EXPECT_EQ(Count(QStringLiteral("DMOV2")), 0);
        EXPECT_EQ(Row("A", 1, "", 0), "5|0|0|0|0");
        EXPECT_EQ(RowIds(), (QStringList{"1", "2"}));
        EXPECT_EQ(rs->Filter(), QString());
    }
}

TEST_P(Posting, AFailureInTheMiddleLeavesNothingAndIsReportedOnce)
{
    Put("A", 1, "", 0, "10");
    Add({"A", "1"});
    Add({"NEW1", "4", "+", "EMAQ"});
    Add({"BAD", "2", "+", "EMAQ"});
    Add({"NEW2", "3", "+", "EMAQ"});
    const QString place = QStringLiteral(" nella procedura Modulo di classe cProdStock->NewMovMag");
    // An injected failure after the second position.
    pes->PostingOptions().afterPosition = [](int k) {
        if (k == 2)
            throw TorvikError(999, QStringLiteral("test"), QStringLiteral("Guasto simulato"));
    };
    EXPECT_FALSE(PostConfirmed());
    pes->PostingOptions().afterPosition = {};
    ASSERT_EQ(boxes.Prompts(), (QStringList{"Errore 999 (Guasto simulato)" + place}));
    // A refusal of the database for one item.
    if (IsSQLite())
        DB().Exec(QStringLiteral("CREATE TRIGGER TR_BAD BEFORE INSERT ON DMOV2 WHEN NEW.MATID = 'BAD' "
                                 "BEGIN SELECT RAISE(ABORT, 'articolo rifiutato'); END"));
    else
        DB().Exec(QStringLiteral("CREATE TRIGGER TR_BAD BEFORE INSERT ON DMOV2 FOR EACH ROW SET NEW.MATID = "
                                 "IF(NEW.MATID = 'BAD', (SELECT 1 UNION SELECT 2), NEW.MATID)"));
    boxes.Clear();
    EXPECT_FALSE(PostConfirmed());
    ASSERT_EQ(boxes.Prompts().size(), 1);
    EXPECT_TRUE(boxes.Prompts()[0].startsWith(QStringLiteral("Errore "))) << boxes.Prompts()[0].toStdString();
    if (IsSQLite()) {
        EXPECT_TRUE(boxes.Prompts()[0].contains(QStringLiteral("articolo rifiutato")));
    }
    EXPECT_TRUE(boxes.Prompts()[0].endsWith(place));
    EXPECT_EQ(Count(QStringLiteral("DMOV1")), 0);
    EXPECT_EQ(Count(QStringLiteral("DMOV2")), 0);
    // One stock row means that the row NEW1 would have got is gone again as well.
    EXPECT_EQ(Rows("SELECT MATID, STOID, FREQY FROM STOCK").size(), 1);
    EXPECT_EQ(Row("A", 1, "", 0), "10|0|0|0|0");
}

TEST_P(Posting, TheFollowUpRunsInTheSameTransaction)
{
    Add({"A", "1", "+", "EMAQ"});
    modModal::ScopedHandler<frmDoc2Mov> h([](frmDoc2Mov& frm) { Press(frm.cmdOk); });
    // The follow-up gets the connection of the posting, so its update and the documents stand or
    // fall together. The throw here has to undo both.
    EXPECT_FALSE(pes->NewMovMag(*rs, [](clsDB& db) {
        db.Exec(QStringLiteral("UPDATE MSTOR SET STEXT = 'cambiato' WHERE STOID = 1"));
        throw TorvikError(998, QStringLiteral("test"), QStringLiteral("Seguito fallito"));
    }));
    EXPECT_EQ(Count(QStringLiteral("DMOV1")), 0);
    EXPECT_EQ(Count(QStringLiteral("MSTOR"), QStringLiteral("STEXT = 'cambiato'")), 0);
    boxes.Clear();
    // The same set can be posted after the failure, and the handler above still serves the window
    // for this second call.
    EXPECT_TRUE(pes->NewMovMag(*rs, [](clsDB& db) {
        db.Exec(QStringLiteral("UPDATE MSTOR SET STEXT = 'cambiato' WHERE STOID = 1"));
    }));
    EXPECT_EQ(Count(QStringLiteral("MSTOR"), QStringLiteral("STEXT = 'cambiato'")), 1);
}

// On MariaDB the posting's unit reads what others commit meanwhile (the
// session reads committed rows, so no gap locks), in each attempt of it.
TEST_P(Posting, TheUnitReadsWhatOthersCommitInEachAttempt)
{
    if (IsSQLite())
        GTEST_SKIP() << "isolation levels are MariaDB's";
    const QString level = DB().GetFieldVal(QStringLiteral("(SELECT @@SESSION.tx_isolation AS L) T"), QStringLiteral("L")).toString();
    EXPECT_EQ(level, QStringLiteral("READ-COMMITTED"));
    // A second connection is needed: its update is committed at once, outside the transaction of
    // the posting.
    std::unique_ptr<clsDB> other = Database().OpenAnother();
    Add({"A", "1", "+", "EMAQ"});
    modModal::ScopedHandler<frmDoc2Mov> h([](frmDoc2Mov& frm) { Press(frm.cmdOk); });
    QStringList seen;
    int attempts = 0;
    // Each attempt reads, lets the other connection commit, and reads again. A snapshot kept for
    // the whole transaction would give the first value twice; here the second read sees "Altro 1",
    // and in the next attempt "Altro 2".
    EXPECT_TRUE(pes->NewMovMag(*rs, [&](clsDB& db) {
        ++attempts;
        auto text = [&] { return db.GetFieldVal(QStringLiteral("MSTOR"), QStringLiteral("STEXT"), QStringLiteral("STOID = 2")).toString(); };
        seen << text();
        other->Exec(QStringLiteral("UPDATE MSTOR SET STEXT = ? WHERE STOID = 2"), {QStringLiteral("Altro %1").arg(attempts)});
        seen << text();
        // A lock wait refused once: the attempt that follows reads committed too.
        if (attempts == 1)
            throw TorvikError(1205, QStringLiteral("test"), QStringLiteral("Attesa del blocco scaduta"));
    }));
    EXPECT_EQ(seen, (QStringList{QStringLiteral("Secondo"), QStringLiteral("Altro 1"), QStringLiteral("Altro 1"),
                                 QStringLiteral("Altro 2")}));
    // The session must come out of the posting with the level it had before.
    EXPECT_EQ(DB().GetFieldVal(QStringLiteral("(SELECT @@SESSION.tx_isolation AS L) T"), QStringLiteral("L")).toString(), level);
    other->CloseDB();
}

TORVIK_ON_BOTH_BACKENDS(Posting);
