/*
 * Posts stock movements, takes them back and turns whole documents into movements, then checks the
 * outcome in the database on both backends. Stock is set up with Put and booked through Post,
 * which gathers requests in the shared set rs and confirms them with PostConfirmed. The calls on
 * pes do the work under test; the checks read stock rows, DMOV1 headers, DMOV2 positions and the
 * message boxes collected in boxes. Window handlers must be in place before DocToMovMag is called,
 * because the window is answered while that call is still running.
 */
#include "PostingFixture.h"

#include "TorvikError.h"
#include "cBase.h"

#include <QLabel>

using namespace stock_test;

namespace {

// The document tables the movements refer to, with the dictionary's columns
// that are read here (made only while the schema lacks them).
void CreateDocTables(clsDB& db)
{
    const struct
    {
        const char* name;
        const char* ddl;
    } tables[] = {
        {"DDEL1", "CREATE TABLE DDEL1 (DOCID INTEGER NOT NULL PRIMARY KEY, DOCTP VARCHAR(3), DOCYE INTEGER, "
                  "DOCNR INTEGER, HTEXT VARCHAR(250))"},
        {"DDEL2", "CREATE TABLE DDEL2 (DOCID INTEGER NOT NULL, POSID INTEGER NOT NULL, MATID VARCHAR(50), "
                  "MATXT VARCHAR(100), ORQTY DECIMAL(19,6), UMQTY VARCHAR(5), PRIMARY KEY (DOCID, POSID))"},
        {"DODP1", "CREATE TABLE DODP1 (DOCID INTEGER NOT NULL PRIMARY KEY, DOCTP VARCHAR(3), DOCYE INTEGER, "
                  "DOCNR INTEGER, HTEXT VARCHAR(250))"},
        {"DODP2", "CREATE TABLE DODP2 (DOCID INTEGER NOT NULL, POSID INTEGER NOT NULL, MATID VARCHAR(50), "
                  "ORQTY DECIMAL(19,6), UMQTY VARCHAR(5), PRIMARY KEY (DOCID, POSID))"},
    };
    // A table the schema already has is left as it is, so the tests' inserts name their columns
    // instead of relying on the column list given here.
    for (const auto& t : tables)
        if (!db.TableExists(QLatin1String(t.name)))
            db.Exec(QString::fromUtf8(t.ddl));
    // The tables were made with plain Exec calls, so whatever the connection remembers about its
    // catalogue has to be dropped before the tests use them.
    db.ForgetCatalogue();
}

} // namespace

// Fixture with one document to refer to: id 55, number 7 of year 2026, text "Consegna". The
// reversal's ETEXT is expected to contain these values as "Consegna 7.2026".
class Reversal : public PostingTest
{
protected:
    void SetUp() override
    {
        PostingTest::SetUp();
        // A fatal assertion in the base SetUp ends that function but not this one; without this
        // check the inserts below would run on a half-built fixture.
        if (HasFatalFailure())
            return;
        CreateDocTables(DB());
        Run({"INSERT INTO DDEL1 (DOCID, DOCTP, DOCYE, DOCNR, HTEXT) VALUES (55, 'DDT', 2026, 7, 'Consegna')"});
    }
    // One posting of the requests, confirmed as shown; its movement id.
    qint32 Post(std::initializer_list<Req> reqs)
    {
        // Add writes into the member rs, so a new set is needed before the loop; otherwise
        // requests of an earlier call would be posted again.
        rs = pes->GetRsPosMov();
        for (const Req& r : reqs)
            Add(r);
        // The ASSERT macros need a function returning void, so this is an EXPECT. After a failed
        // posting the next line still returns the highest id, which then belongs to an older
        // movement.
        EXPECT_TRUE(PostConfirmed());
        return qint32(DB().GetFieldVal(QStringLiteral("DMOV1"), QStringLiteral("MAX(DOCID)")).toLongLong());
    }
    // Expected ETEXT entry for one reversed movement. The reason's description is read from the
    // application, so the check does not depend on its wording.
    QString Mov(const QString& id) { return QStringLiteral("\r\nmovimento n°: %1 causale: ").arg(id) +
                                            app->Base()->GetMovDescription(QStringLiteral("UMSD")); }
};

TEST_P(Reversal, TheLatestDaysPostingsOfADocumentAreTakenBackInOneDocumentOnce)
{
    Put("A", 1, "", 0, "20");
    const qint32 earlier = Post({{"A", "1"}});
    // Moving the first posting to yesterday puts it outside the latest day, so its quantity of 1
    // must stay booked when the document is taken back.
    DB().Exec(QStringLiteral("UPDATE DMOV1 SET MOVDT = ? WHERE DOCID = ?"),
              {modEnvironment::Today().addDays(-1), earlier});
    const qint32 first = Post({{"A", "2"}});
    // B has no stock row, so this issue takes it to -1; the reversal has to bring it back to 0.
    const qint32 second = Post({{"A", "3"}, {"B", "1", "-", "UMSD", "Stock", 0, "", "", true}});
    EXPECT_EQ(Row("A", 1, "", 0), "14|0|0|0|0");
    // The id is passed with blanks around it and must still find document 55. Only the two
    // postings of today come back: 14 + 3 + 2 = 19.
    EXPECT_TRUE(pes->CancMovMag(QStringLiteral(" 55 "), QStringLiteral("C")));
    EXPECT_EQ(Row("A", 1, "", 0), "19|0|0|0|0");
    EXPECT_EQ(Row("B", 1, "", 0), "0|0|0|0|0");
    // Both movements go into a single reversal, so its id is expected to follow directly on the
    // second posting.
    const qint32 rev = second + 1;
    EXPECT_EQ(Rows(QStringLiteral("SELECT MOVID, HTEXT, TDCRIF, DOCRIF, MOVST FROM DMOV1 WHERE DOCID = %1").arg(rev)),
              (QStringList{"STUM|storno merci automatico|C|55|0"}));
    // The newest movement is listed first, and the positions below follow the same order.
    EXPECT_EQ(Value(QStringLiteral("DMOV1"), QStringLiteral("ETEXT"), QStringLiteral("DOCID = ?"), {rev}).toString(),
              "Elenco movimenti stornati per  documento Rif. Consegna 7.2026" + Mov(QString::number(second))
                  + Mov(QString::number(first)));
    // The last value is the stock before the position was booked. A stands at 14, gets 3 back and
    // is therefore at 17 when its second position is reached.
    EXPECT_EQ(Positions(QStringLiteral("DOCID = %1").arg(rev)),
              (QStringList{"1|A|1||3|+|Stock|||14", "2|B|1||1|+|Stock|||-1", "3|A|1||2|+|Stock|||17"}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT PTEXT, POSRIF FROM DMOV2 WHERE DOCID = %1 ORDER BY POSID").arg(rev)).front(),
              QStringLiteral("posizione: 1 del doc.Mov.: %1|1").arg(second));
    // MOVST 1 marks a movement as taken back. The backdated movement and the reversal itself keep
    // 0.
    EXPECT_EQ(Rows("SELECT DOCID, MOVST FROM DMOV1 ORDER BY DOCID"),
              (QStringList{QStringLiteral("%1|0").arg(earlier), QStringLiteral("%1|1").arg(first),
                           QStringLiteral("%1|1").arg(second), QStringLiteral("%1|0").arg(rev)}));
    // Again: the newest movement is the reversal; nothing is written.
    EXPECT_FALSE(pes->CancMovMag(QStringLiteral("55"), QStringLiteral("C")));
    EXPECT_EQ(Count(QStringLiteral("DMOV1")), 4);
    // A document without movements: nothing, no box.
    EXPECT_FALSE(pes->CancMovMag(QStringLiteral("56"), QStringLiteral("C")));
    EXPECT_EQ(Count(QStringLiteral("DMOV1")), 4);
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
}

// The movement posted for letter "F" already carries the reason a reversal would have, so the call
// stops there. One header remains and the stock stays at 20 - 1 = 19.
TEST_P(Reversal, ANewestMovementOfTheReversalReasonStopsTheCall)
{
    Put("A", 1, "", 0, "20");
    rs = pes->GetRsPosMov();
    Add({"A", "1"});
    // The letter is changed on the finished request, after Add has filled the row, and Update must
    // store it before posting.
    rs->MoveFirst();
    rs->SetValue(QStringLiteral("DOCTYP"), QStringLiteral("F"));
    rs->Update();
    ASSERT_TRUE(PostConfirmed());
    EXPECT_FALSE(pes->CancMovMag(QStringLiteral("55"), QStringLiteral("F")));
    EXPECT_EQ(Count(QStringLiteral("DMOV1")), 1);
    EXPECT_EQ(Row("A", 1, "", 0), "19|0|0|0|0");
}

// Moves 5 from free stock to the "OutWk" column of partner 7, takes that back, then takes the
// reversal back. The free stock goes 50, 45, 50, 45 and the partner's column 0, 5, 0, 5.
TEST_P(Reversal, AReversalOfAReversalPutsBothKindsBackAndNothingIsTakenBackTwice)
{
    Put("A", 1, "", 0, "50");
    const qint32 mov = Post({{"A", "5", "-", "UMSD", "Stock", 7, "OutWk"}});
    EXPECT_EQ(Row("A", 1, "", 0), "45|0|0|0|0");
    EXPECT_EQ(Row("A", 1, "", 7), "0|0|0|0|5");
    EXPECT_TRUE(pes->CancMovDoc(QString::number(mov), QStringLiteral("C")));
    EXPECT_EQ(Row("A", 1, "", 0), "50|0|0|0|0");
    EXPECT_EQ(Row("A", 1, "", 7), "0|0|0|0|0");
    const qint32 rev = mov + 1;
    // The reversal refers to the movement, not to document 55: the letter is "M" and DOCRIF holds
    // the movement's id.
    EXPECT_EQ(Rows(QStringLiteral("SELECT MOVID, TDCRIF, DOCRIF FROM DMOV1 WHERE DOCID = %1").arg(rev)),
              (QStringList{QStringLiteral("STUM|M|%1").arg(mov)}));
    EXPECT_EQ(Positions(QStringLiteral("DOCID = %1").arg(rev)), (QStringList{"1|A|1||5|+|Stock|OutWk|7|45"}));
    // Taken back again through the reversal itself: letter "M", reason "STOE".
    EXPECT_TRUE(pes->CancDocMov(QString::number(rev)));
    EXPECT_EQ(Row("A", 1, "", 0), "45|0|0|0|0");
    EXPECT_EQ(Row("A", 1, "", 7), "0|0|0|0|5");
    EXPECT_EQ(Value(QStringLiteral("DMOV1"), QStringLiteral("MOVID"), QStringLiteral("DOCID = ?"), {rev + 1}).toString(),
              QStringLiteral("STOE"));
    // Each at most once.
    EXPECT_FALSE(pes->CancMovDoc(QString::number(mov), QStringLiteral("C")));
    // The first movement stays marked even though its reversal was undone, so neither of the two
    // can be taken back again. The three headers are movement, reversal and reversal of the
    // reversal.
    EXPECT_FALSE(pes->CancDocMov(QString::number(rev)));
    EXPECT_EQ(Count(QStringLiteral("DMOV1")), 3);
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
}

TEST_P(Reversal, APositionWithoutKindOrSignIsGivenBackByItsSignedQuantity)
{
    Put("A", 1, "", 0, "10");
    // Written straight into the tables so that the kind stays NULL and the second position has no
    // sign either. The missing kind counts as "Stock".
    Run({"INSERT INTO DMOV1 (DOCID, MOVID, MOVDT, TDCRIF, DOCRIF) VALUES (900, 'UMPR', '2026-01-05', 'P', 3)",
         "INSERT INTO DMOV2 (DOCID, POSID, MATID, STOID, MVQTY, MSIGN) VALUES (900, 1, 'A', 1, 2, '+')",
         "INSERT INTO DMOV2 (DOCID, POSID, MATID, STOID, MVQTY) VALUES (900, 2, 'A', 1, -4)"});
    EXPECT_TRUE(pes->CancMovDoc(QStringLiteral("900"), QStringLiteral("P")));
    EXPECT_EQ(Row("A", 1, "", 0), "12|0|0|0|0");
    const QString rev = Value(QStringLiteral("DMOV1"), QStringLiteral("MAX(DOCID)"), QString(), {}).toString();
    EXPECT_EQ(Value(QStringLiteral("DMOV1"), QStringLiteral("MOVID"), QStringLiteral("DOCID = ?"), {rev}).toString(),
              QStringLiteral("STOE"));
    // The stored quantity is negated and its sign decides the direction: 2 becomes -2, so 10 falls
    // to 8, and -4 becomes 4, so 8 rises to 12.
    EXPECT_EQ(Positions(QStringLiteral("DOCID = %1").arg(rev)),
              (QStringList{"1|A|1||-2|-|Stock|||10", "2|A|1||4|+|Stock|||8"}));
}

TEST_P(Reversal, AFailureInTheMiddleWritesNothing)
{
    Put("A", 1, "", 0, "20");
    const qint32 mov = Post({{"A", "1"}, {"A", "2"}});
    // Set after Post, which would otherwise fail itself. The movement has two positions, so the
    // error comes when both have been processed but the reversal is not yet complete.
    pes->PostingOptions().afterPosition = [](int k) {
        if (k == 2)
            throw TorvikError(999, QStringLiteral("test"), QStringLiteral("Guasto simulato"));
    };
    EXPECT_FALSE(pes->CancMovMag(QStringLiteral("55"), QStringLiteral("C")));
    EXPECT_FALSE(pes->CancDocMov(QString::number(mov)));
    pes->PostingOptions().afterPosition = {};
    // CancDocMov reports its failure under the name CancMovDoc, so two different procedure names
    // are expected here.
    EXPECT_EQ(boxes.Prompts(),
              (QStringList{"Errore 999 (Guasto simulato) nella procedura Modulo di classe cProdStock->CancMovMag",
                           "Errore 999 (Guasto simulato) nella procedura Modulo di classe cProdStock->CancMovDoc"}));
    EXPECT_EQ(Count(QStringLiteral("DMOV1")), 1);
    // The mark on the movement must be undone together with the reversal; a leftover MOVST of 1
    // would block a later attempt. The stock stays at 20 - 1 - 2 = 17.
    EXPECT_EQ(Count(QStringLiteral("DMOV1"), QStringLiteral("MOVST = 0")), 1);
    EXPECT_EQ(Row("A", 1, "", 0), "17|0|0|0|0");
}

TORVIK_ON_BOTH_BACKENDS(Reversal);

// ---- The movement of a whole document ------------------------------------------------

class WholeDocument : public Reversal
{
};

TEST_P(WholeDocument, AnIssueCoveredByTwoStoresIsPostedFromEachStoreSigned)
{
    Put("A", 1, "", 0, "10");
    Put("A", 2, "", 0, "8");
    Put("L", 2, "L1", 0, "5");
    // Position 20 is inserted before position 10, yet the window has to list them by position
    // number. The 15 pieces of A exceed store 1, so they are split into 10 from store 1 and 5 from
    // store 2.
    Run({"INSERT INTO DDEL2 (DOCID, POSID, MATID, MATXT, ORQTY, UMQTY) VALUES (55, 20, 'L', "
         "'Testo del lotto', 1, 'PZ'), (55, 10, 'A', 'Un testo di posizione che supera di molto i quaranta caratteri', "
         "15, 'PZ')"});
    modModal::ScopedHandler<frmMatchList> lot([](frmMatchList& l) { ChooseInList(l, QStringLiteral("L1")); });
    modModal::ScopedHandler<frmDoc2Mov> h([&](frmDoc2Mov& frm) {
        EXPECT_EQ(frm.lblTitle->text(), QStringLiteral("Movimento merci automatico"));
        ASSERT_EQ(frm.grdMov->Rows(), 3);
        auto line = [&](int r) {
            QStringList c;
            // Among the columns picked here, 7 is the quantity to book, 9 the stock of that store,
            // 13 the document position and 14 the remark.
            for (int col : {1, 2, 3, 5, 6, 7, 9, 13, 14})
                c << frm.grdMov->CellText(r, col);
            return c.join(u'|');
        };
        EXPECT_EQ(line(1), QStringLiteral("ND|1|A|1|Magazzino|10|10|10|"));
        EXPECT_EQ(line(2), QStringLiteral("ND|2|A|2|Secondo|5|8|10|"));
        EXPECT_EQ(line(3), QStringLiteral("LM|3|L|2|Secondo|1|5|20|Indicare Lotto"));
        EXPECT_TRUE(frm.LotMat);
        Press(frm.cmdOk);
        // The first press must leave the window open, since no batch is chosen yet. Row 3 is
        // selected before the batch button because the choice applies to the selected row.
        EXPECT_EQ(boxes.Prompts(), (QStringList{"Selezionare il lotto per la posizione 3"}));
        frm.grdMov->SetSelectedRow(3);
        Press(frm.cmdLotMat);
        Press(frm.cmdOk);
    });
    EXPECT_TRUE(pes->DocToMovMag(QStringLiteral("55"), QStringLiteral("C")));
    EXPECT_EQ(Rows("SELECT MOVID, HTEXT, ETEXT, TDCRIF, DOCRIF FROM DMOV1"),
              (QStringList{"UMSD|Doc: 7.2026|Consegna|C|55"}));
    // A whole document stores issues with a negative quantity as well as the sign "-". CancMovMag
    // below turns -10 into +10, so store 1 returns to 10.
    EXPECT_EQ(Positions(), (QStringList{"1|A|1||-10|-|Stock|||10", "2|A|2||-5|-|Stock|||8", "3|L|2|L1|-1|-|Stock|||5"}));
    EXPECT_EQ(Value(QStringLiteral("DMOV2"), QStringLiteral("PTEXT"), QStringLiteral("POSID = 1"), {}).toString(),
              QStringLiteral("Un testo di posizione che supera di molto i quaranta caratteri"));
    EXPECT_EQ(Row("A", 1, "", 0), "0|0|0|0|0");
    EXPECT_EQ(Row("A", 2, "", 0), "3|0|0|0|0");
    EXPECT_EQ(Row("L", 2, "L1", 0), "4|0|0|0|0");
    // Taken back by the signed quantities.
    EXPECT_TRUE(pes->CancMovMag(QStringLiteral("55"), QStringLiteral("C")));
    EXPECT_EQ(Row("A", 1, "", 0), "10|0|0|0|0");
    EXPECT_EQ(Row("L", 2, "L1", 0), "5|0|0|0|0");
}

TEST_P(WholeDocument, AReceiptShowsEveryLineWithoutStockAndAnUncoveredIssueOnlyCancels)
{
    // Document 8 is a receipt of 4 pieces of A, which has no stock; document 56 is an issue of 3
    // pieces of B, which has none either.
    Run({"INSERT INTO DODP1 (DOCID, DOCTP, DOCYE, DOCNR, HTEXT) VALUES (8, 'ODP', 2026, 3, 'Ordine')",
         "INSERT INTO DODP2 (DOCID, POSID, MATID, ORQTY, UMQTY) VALUES (8, 1, 'A', 4, 'PZ')",
         "INSERT INTO DDEL1 (DOCID, DOCTP, DOCYE, DOCNR) VALUES (56, 'DDT', 2026, 8)",
         "INSERT INTO DDEL2 (DOCID, POSID, MATID, MATXT, ORQTY, UMQTY) VALUES (56, 1, 'B', 'B', 3, 'PZ')"});
    modModal::ScopedHandler<frmDoc2Mov> receipt([&](frmDoc2Mov& frm) {
        EXPECT_EQ(frm.grdMov->CellText(1, 1), QStringLiteral("ND"));
        EXPECT_EQ(frm.grdMov->CellText(1, 4), QStringLiteral("Articolo A"));
        // Stock of 0 does not hide the OK button here, because a receipt adds to stock and needs
        // none to draw on.
        EXPECT_EQ(frm.grdMov->CellText(1, 9), QStringLiteral("0"));
        EXPECT_FALSE(frm.cmdOk->isHidden());
        Press(frm.cmdOk);
    });
    EXPECT_TRUE(pes->DocToMovMag(QStringLiteral("8"), QStringLiteral("P")));
    EXPECT_EQ(Rows("SELECT MOVID, HTEXT FROM DMOV1"), (QStringList{"EM|Doc: 3.2026"}));
    EXPECT_EQ(Positions(), (QStringList{"1|A|1||4|+|Stock|||0"}));
    // The receipt handler is still in scope, so this newer handler has to be the one that answers
    // the next window.
    modModal::ScopedHandler<frmDoc2Mov> issue([&](frmDoc2Mov& frm) {
        EXPECT_EQ(frm.grdMov->CellText(1, 7), QStringLiteral("0"));
        // Nothing can be booked in column 7 and the whole 3 pieces appear as uncovered in column
        // 10, so the user is left with Cancel.
        EXPECT_EQ(frm.grdMov->CellText(1, 10), QStringLiteral("3"));
        EXPECT_EQ(frm.grdMov->CellText(1, 14), QStringLiteral("Manca Disponibilità"));
        EXPECT_TRUE(frm.cmdOk->isHidden());
        Press(frm.cmdCancel);
    });
    EXPECT_FALSE(pes->DocToMovMag(QStringLiteral("56"), QStringLiteral("C")));
    EXPECT_EQ(Count(QStringLiteral("DMOV1")), 1);
    // A letter outside the five: the box before any window.
    const int shown = modModal::ShownCount("frmDoc2Mov");
    EXPECT_FALSE(pes->DocToMovMag(QStringLiteral("56"), QStringLiteral("o")));
    EXPECT_EQ(modModal::ShownCount("frmDoc2Mov"), shown);
    ASSERT_EQ(boxes.Prompts().size(), 1);
    EXPECT_TRUE(boxes.Prompts()[0].endsWith(QStringLiteral(" nella procedura Modulo di classe cProdStock->DocToMovMag")));
    EXPECT_EQ(Count(QStringLiteral("DMOV1")), 1);
}

// Parameterized tests run only for a suite that is instantiated, so this derived fixture needs its
// own line; the one for Reversal does not cover it.
TORVIK_ON_BOTH_BACKENDS(WholeDocument);
