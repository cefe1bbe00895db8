/*
 * Tests the SQL scripts that replace one item code by another, and the creation of bills of
 * material in bulk from pairs of parent and child. The generator is called directly, its
 * statements are executed against real tables, and both windows are driven through handlers that
 * are registered before RunFCode opens them. Message boxes are answered from a queue and recorded
 * in the shared boxes object, whose prompts are compared in order. BulkBills builds on the fixture
 * of Scripts and adds the items its pairs refer to.
 */
#include "ItemsFixture.h"
#include "SqlDialect.h"
#include "cMatScript.h"
#include "clsDB.h"
#include "windows/frmDBScript1.h"
#include "windows/frmMatScript.h"
#include "controls/cPickCombo.h"
#include "windows/frmSearchMat.h"
#include <QLineEdit>
#include <QTreeWidget>

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include <atomic>
#include <barrier>
#include <thread>

using namespace items_test;

namespace {

// Sends a press and a release to the button, so the slot runs through the button's own event
// handling as it does for a user.
void Click(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton); }

class Scripts : public ItemsTest
{
protected:
    // The live stock table, as the stock area will create it.
    void EnsureStock()
    {
        // A table that is already there is kept with its rows, so a test may call this without
        // knowing whether the table exists.
        if (DB().TableExists(QStringLiteral("STOCK")))
            return;
        // The primary key has four columns. A merge therefore can't just rename MATID: where the
        // new code already has the same store, lot and partner, the renamed row would collide with
        // it.
        DB().Exec(QStringLiteral(
            "CREATE TABLE STOCK (MATID VARCHAR(50) NOT NULL, STOID INTEGER NOT NULL, LOTID VARCHAR(50) NOT NULL "
            "DEFAULT '', BPSID INTEGER NOT NULL DEFAULT 0, FREQY DECIMAL(19,6) NOT NULL DEFAULT 0, LOCQY "
            "DECIMAL(19,6) NOT NULL DEFAULT 0, NAVQY DECIMAL(19,6) NOT NULL DEFAULT 0, CLIQY DECIMAL(19,6) NOT NULL "
            "DEFAULT 0, CLEQY DECIMAL(19,6) NOT NULL DEFAULT 0, PRIMARY KEY (MATID, STOID, LOTID, BPSID))"));
    }
    // The INSERT names no columns, so the values must follow the column order of the CREATE TABLE
    // above: the four key columns, then FREQY, LOCQY, NAVQY, CLIQY and CLEQY.
    void Stock(const char* mat, int store, const char* lot, int bp, int f, int l, int n, int ci, int ce)
    {
        DB().Exec(QStringLiteral("INSERT INTO STOCK VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {QString::fromUtf8(mat), store, QString::fromUtf8(lot), bp, f, l, n, ci, ce});
    }
    // The casts drop the decimals, so that both backends give the same text for a quantity, and
    // the order by the full key makes the list comparable row by row. An empty lot shows as
    // nothing between two bars, as in "N1|1||0|15|7|9|11|13".
    QStringList StockRows()
    {
        return Rows(QStringLiteral(
            "SELECT MATID, STOID, LOTID, BPSID, CAST(FREQY AS INTEGER), CAST(LOCQY AS INTEGER), CAST(NAVQY AS "
            "INTEGER), CAST(CLIQY AS INTEGER), CAST(CLEQY AS INTEGER) FROM STOCK ORDER BY MATID, STOID, LOTID, BPSID"));
    }
    // Returns the script and, if asked, the refusal. The dialect is that of the connection under
    // test, so the text can be executed on the same connection.
    QString Generate(const char* n, const char* o, const char* state, bool bom, bool st, bool stock,
                     cMatScript::Refusal* refusal = nullptr)
    {
        // The preset value tells two outcomes apart: a refused call leaves "prima" standing, while
        // an accepted call without options replaces it with an empty text.
        QString script = QStringLiteral("prima");
        const auto r = cMatScript::Generate(QString::fromUtf8(n), QString::fromUtf8(o), QString::fromUtf8(state),
                                            {bom, st, stock}, DB().Dialect(), script);
        if (refusal)
            *refusal = r;
        return script;
    }
};

TEST_P(Scripts, TheGeneratorsCases)
{
    using R = cMatScript::Refusal;
    const QString bom1 = QStringLiteral("update MDISB2 set MATSE = 'N1' where MATSE = 'O1'");
    const QString bom2 = QStringLiteral("update MMAT1 set MATSOS = 'N1' where MATID = 'O1'");
    const QString st = QStringLiteral("update MMAT1 set STATE = 'ST' where MATID = 'O1'");
    // The last case has "N1" against "n1 ": the codes count as the same despite letter case and a
    // trailing blank. The quote in "N'1" must come out doubled, or it would end the SQL literal
    // early. A missing state is refused when its option is set, and a state without the option is
    // ignored.
    const struct
    {
        const char *n, *o, *state;
        bool bom, st, stock;
        R refusal;
        QString script; // "prima": left untouched
    } cases[] = {
        {"N1", "O1", "", false, false, false, R::None, QString()},
        {"N1", "O1", "ST", false, true, false, R::None, st},
        {"N1", "O1", "ST", true, true, false, R::None, bom1 + "\r\n" + bom2 + "\r\n" + st},
        // A state chosen without its option is not used.
        {"N1", "O1", "ST", true, false, false, R::None, bom1 + "\r\n" + bom2},
        {"N'1", "O1", "", true, false, false, R::None,
         QStringLiteral("update MDISB2 set MATSE = 'N''1' where MATSE = 'O1'\r\n"
                        "update MMAT1 set MATSOS = 'N''1' where MATID = 'O1'")},
        {"", "O1", "", true, false, false, R::MissingCodes, QStringLiteral("prima")},
        {"N1", "", "", true, false, false, R::MissingCodes, QStringLiteral("prima")},
        {"N1", "O1", "", false, true, false, R::MissingState, QStringLiteral("prima")},
        {"N1", "n1 ", "", false, false, true, R::SameCodes, QStringLiteral("prima")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.n) + "/" + c.o);
        R refusal = R::None;
        // The call fills refusal before the next line reads it, so the two checks must stay in
        // this order.
        EXPECT_EQ(Generate(c.n, c.o, c.state, c.bom, c.st, c.stock, &refusal), c.script);
        EXPECT_EQ(refusal, c.refusal);
    }
    // All options: seven statements, one a line, the stock ones on STOCK.
    const QStringList all = Generate("N1", "O1", "ST", true, true, true).split(QStringLiteral("\r\n"));
    ASSERT_EQ(all.size(), 6);
    // The item statements come first and in a fixed order, so what follows the third line is the
    // stock part.
    EXPECT_EQ(all.mid(0, 3), (QStringList{bom1, bom2, st}));
    for (const QString& line : all.mid(3)) {
        EXPECT_TRUE(line.contains(QLatin1String("STOCK"))) << line.toStdString();
        EXPECT_FALSE(line.contains(QLatin1String("MSTOC"))) << line.toStdString();
        // ISNULL is not standard SQL, so its absence is checked on both backends.
        EXPECT_FALSE(line.contains(QLatin1String("isnull"), Qt::CaseInsensitive)) << line.toStdString();
        // The script was split at "\r\n"; a lone line feed left over would mean a statement spread
        // over two lines.
        EXPECT_FALSE(line.contains(u'\n'));
    }
    EXPECT_EQ(cMatScript::RefusalText(R::SameCodes), QStringLiteral("i due materiali devono essere diversi"));
}

TEST_P(Scripts, TheStockMergeKeepsEveryTotalPerKey)
{
    EnsureStock();
    // New code: store 1, store 2 with lot L1. Old code: the same two keys, a
    // partner row and a store of its own. Another item stays untouched.
    Stock("N1", 1, "", 0, 10, 1, 2, 3, 4);
    Stock("N1", 2, "L1", 0, 20, 0, 0, 0, 0);
    Stock("O1", 1, "", 0, 5, 6, 7, 8, 9);
    Stock("O1", 2, "L1", 0, 1, 1, 1, 1, 1);
    // This key, store 1 with partner 7, has no counterpart under N1, so the row has to move to the
    // new code as it is instead of being added to the partner 0 row of the same store.
    Stock("O1", 1, "", 7, 0, 0, 0, 2, 3);
    Stock("O1", 3, "", 0, 4, 0, 0, 0, 0);
    Stock("X9", 1, "", 0, 99, 0, 0, 0, 0);
    // The statements are executed one by one in the order of the script.
    for (const QString& statement : Generate("N1", "O1", "", false, false, true).split(QStringLiteral("\r\n")))
        DB().Exec(statement);
    // Store 1 shows the sums column by column: 10+5, 1+6, 2+7, 3+8 and 4+9 give 15, 7, 9, 11 and
    // 13. Store 2 with lot L1 gives 20+1 and four times 0+1. Store 3 and the partner 7 row are
    // carried over unchanged, no O1 row is left, and X9 keeps its 99.
    EXPECT_EQ(StockRows(), (QStringList{
                               QStringLiteral("N1|1||0|15|7|9|11|13"),
                               QStringLiteral("N1|1||7|0|0|0|2|3"),
                               QStringLiteral("N1|2|L1|0|21|1|1|1|1"),
                               QStringLiteral("N1|3||0|4|0|0|0|0"),
                               QStringLiteral("X9|1||0|99|0|0|0|0"),
                           }));
    // The other statements run as well.
    AddItem(QStringLiteral("N1"), QStringLiteral("Nuovo"));
    AddItem(QStringLiteral("O1"), QStringLiteral("Vecchio"));
    Run({"INSERT INTO MDISB1 (MATID, TDBID) VALUES ('P1', 'DB')",
         "INSERT INTO MDISB2 (MATID, TDBID, MATSE) VALUES ('P1', 'DB', 'O1')"});
    for (const QString& statement : Generate("N1", "O1", "ST", true, true, false).split(QStringLiteral("\r\n")))
        DB().Exec(statement);
    // The bill of P1 now uses N1 as its component, while the item O1 stays in MMAT1 with N1 noted
    // in MATSOS and the new state.
    EXPECT_EQ(Rows(QStringLiteral("SELECT MATSE FROM MDISB2")), QStringList{QStringLiteral("N1")});
    EXPECT_EQ(Rows(QStringLiteral("SELECT MATSOS, STATE FROM MMAT1 WHERE MATID = 'O1'")),
              QStringList{QStringLiteral("N1|ST")});
}

TEST_P(Scripts, TheScriptWindow)
{
    // The handler has to exist before RunFCode and stay alive until it returns, because the window
    // is opened inside that call.
    modModal::ScopedHandler<frmMatScript> h([&](frmMatScript& frm) {
        EXPECT_EQ(frm.windowTitle(), QStringLiteral("Generazione script per materiali"));
        EXPECT_EQ(frm.lblMatDes->text(), QStringLiteral("Descrizione materiale"));
        frm.cmbMatID2->setEditText(QStringLiteral("O1"));
        // The new code is still empty here, which gives the first of the three prompts; the click
        // after ticking chk2 gives the second, as no state is chosen yet.
        Click(frm.cmdOk);
        frm.cmbMatID->setEditText(QStringLiteral("N1"));
        frm.chk2->setChecked(true);
        Click(frm.cmdOk);
        // The window reads the state from the combo's "tag" property, so setting the property is
        // enough to choose one.
        frm.cmbState->setProperty("tag", QStringLiteral("DL"));
        Click(frm.cmdOk);
        EXPECT_EQ(frm.txtScript->toPlainText(), QStringLiteral("update MMAT1 set STATE = 'DL' where MATID = 'O1'"));
        // A second generation replaces the first; no option leaves it empty.
        frm.chk2->setChecked(false);
        Click(frm.cmdOk);
        EXPECT_EQ(frm.txtScript->toPlainText(), QString());
        frm.cmbMatID2->setEditText(QStringLiteral("N1"));
        // Equal codes are refused even with no option ticked, so the check on the codes does not
        // depend on the options.
        Click(frm.cmdOk);
    });
    app->RunFCode(QStringLiteral("Vesmaro"));
    EXPECT_EQ(modModal::ShownCount("frmMatScript"), 1);
    // Three of the five clicks on cmdOk are refused and two generate, so there are three prompts,
    // in the order of the clicks.
    EXPECT_EQ(boxes.Prompts(), (QStringList{QStringLiteral("indicare entrambi i materiali"),
                                            QStringLiteral("indicare lo stato materiale"),
                                            QStringLiteral("i due materiali devono essere diversi")}));
    for (const auto& m : boxes.Messages()) {
        EXPECT_EQ(m.style, modMessage::OkOnly);
        EXPECT_EQ(m.title, QStringLiteral("TORVIK"));
    }
}

class BulkBills : public Scripts
{
protected:
    void SetUp() override
    {
        Scripts::SetUp();
        if (HasFatalFailure())
            return;
        for (const char* id : {"P1", "P2", "P3", "P4", "F1", "F2"})
            AddItem(QString::fromUtf8(id), QStringLiteral("Testo ") + QString::fromUtf8(id));
        // F2 gets a unit of its own, so a position's unit can be told from the one of its header:
        // P2 with child F2 must give PZ in MDISB1 and KG in MDISB2.
        DB().Exec(QStringLiteral("UPDATE MMAT1 SET UMBAS = 'KG' WHERE MATID = 'F2'"));
    }
    // The run as the user starts it from the window with these pairs.
    void RunWindow(const QList<QPair<QString, QString>>& pairs)
    {
        modModal::ScopedHandler<frmDBScript1> h([&](frmDBScript1& frm) {
            // AddPair fills the list directly, without the two item searches that cmdAdd opens.
            for (const auto& [p, c] : pairs)
                frm.AddPair(p, c);
            Click(frm.cmdRun);
            EXPECT_EQ(frm.Pairs(), pairs); // the list stays
            Click(frm.cmdExit);
        });
        app->RunFCode(QStringLiteral("Vesmaro2"));
    }
};

TEST_P(BulkBills, EmptyListExistingParentAndNewOnes)
{
    RunWindow({});
    EXPECT_TRUE(boxes.Messages().isEmpty());
    EXPECT_EQ(Count(QStringLiteral("MDISB1")), 0);

    // The existing bill has TDBID 'DL', while the run creates 'DB'. P4 is refused all the same, so
    // a bill of another kind blocks the parent too.
    Run({"INSERT INTO MDISB1 (MATID, TDBID) VALUES ('P4', 'DL')"});
    // P1 stands twice. The first pair creates its bill, so the fifth pair finds it and is refused,
    // and P1 keeps F1 as its component. Refusals do not stop the run: P2 and P3 come after P4 and
    // are still created.
    RunWindow({{"P1", "F1"}, {"P4", "F1"}, {"P2", "F2"}, {"P3", "F1"}, {"P1", "F2"}});
    EXPECT_EQ(boxes.Prompts(), (QStringList{QStringLiteral("La distinta per il materiale padre P4  esiste già."),
                                            QStringLiteral("La distinta per il materiale padre P1  esiste già."),
                                            QStringLiteral("Distinte create correttamente")}));
    EXPECT_EQ(boxes.Messages()[0].style, modMessage::OkOnly | modMessage::Critical);
    EXPECT_EQ(boxes.Messages()[2].style, modMessage::OkOnly);
    EXPECT_EQ(boxes.Messages()[2].title, QStringLiteral("TORVIK"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT MATID, TDBID, HTEXT, CAST(DBQTY AS INTEGER), UMQTY FROM MDISB1 "
                                  "ORDER BY MATID")),
              (QStringList{QStringLiteral("P1|DB|Testo P1|1|PZ"), QStringLiteral("P2|DB|Testo P2|1|PZ"),
                           QStringLiteral("P3|DB|Testo P3|1|PZ"), QStringLiteral("P4|DL||1|")}));
    // A single position per bill, numbered 001, with the text and unit of the child item.
    EXPECT_EQ(Rows(QStringLiteral("SELECT MATID, MATSE, TDBID, POSNR, SEQNR, PTEXT, CAST(MAQTY AS INTEGER), UMQTY "
                                  "FROM MDISB2 ORDER BY MATID")),
              (QStringList{QStringLiteral("P1|F1|DB|001|1|Testo F1|1|PZ"),
                           QStringLiteral("P2|F2|DB|001|1|Testo F2|1|KG"),
                           QStringLiteral("P3|F1|DB|001|1|Testo F1|1|PZ")}));
}

TEST_P(BulkBills, APairWhosePositionFailsLeavesNoHeader)
{
    // A child code longer than its column: the position is refused.
    const QString tooLong(60, u'F');
    RunWindow({{"P1", "F1"}, {"P2", tooLong}, {"P3", "F2"}});
    const QStringList prompts = boxes.Prompts();
    // Both prompts are indexed below, so a shorter list must end the test here.
    ASSERT_EQ(prompts.size(), 2);
    // Just the end of the text is compared, as the part before it is left open by the test.
    EXPECT_TRUE(prompts[0].endsWith(QLatin1String("nella procedura Form frmDBScript1->cmdRun_Click")))
        << prompts[0].toStdString();
    // P1 and P3 succeed and P2 fails. The failure must undo the header of P2 without touching P1,
    // and the run must go on to P3.
    EXPECT_EQ(prompts[1], QStringLiteral("Distinte create: 2; non create per errore: 1."));
    EXPECT_EQ(boxes.Messages()[1].style, modMessage::OkOnly | modMessage::Exclamation);
    EXPECT_EQ(Rows(QStringLiteral("SELECT MATID FROM MDISB1 ORDER BY MATID")),
              (QStringList{QStringLiteral("P1"), QStringLiteral("P3")}));
    EXPECT_EQ(Count(QStringLiteral("MDISB2")), 2);
}

TEST_P(BulkBills, TwoWorkstationsCreatingTheSameParent)
{
    constexpr int kRounds = 10;
    std::atomic<int> created{0};
    // Both sides try the same parent in a round, with a child that differs by side, and exactly
    // one call may return true. The counter is atomic because both sides increment it. Ten rounds
    // must give ten successes, ten headers and ten positions.
    RaceTwo(kRounds, [&](clsDB& db, int side, int round) {
        if (cMaterials::CreateBill(db, {QStringLiteral("R%1").arg(round), QStringLiteral("T"), QStringLiteral("PZ")},
                                   {QStringLiteral("C%1").arg(side), QString(), QString()}))
            ++created;
    });
    EXPECT_EQ(created.load(), kRounds);
    EXPECT_EQ(Count(QStringLiteral("MDISB1")), kRounds);
    EXPECT_EQ(Count(QStringLiteral("MDISB2")), kRounds); // no header without its position, none twice
}

TEST_P(BulkBills, AddingAndRemovingPairs)
{
    QStringList captions;
    int searches = 0;
    modModal::ScopedHandler<frmSearchMat> search([&](frmSearchMat& s) {
        captions << s.windowTitle();
        // Counts the searches over all three clicks on cmdAdd: two for the first, one for the
        // second and two for the third, which makes the five entries of picks.
        ++searches;
        // First add: parent picked, child cancelled; second: parent cancelled; third: both picked.
        static const char* const picks[] = {"P2", nullptr, nullptr, "P1", "F1"};
        // A sixth search would read past the array; it is cancelled instead and then shows up as
        // an extra caption.
        const char* pick = searches <= 5 ? picks[searches - 1] : nullptr;
        if (!pick) {
            s.cmdCancel_Click();
            return;
        }
        s.txtMatCode->setText(QString::fromUtf8(pick));
        s.RefreshList();
        s.lvList->setCurrentItem(s.lvList->topLevelItem(0));
        s.cmdOk_Click();
    });
    // The answers are used up in this order by the two confirmed deletions. The click on cmdDel
    // without a selection must not ask, or it would take the No meant for the next one.
    boxes.Queue(modMessage::No);
    boxes.Queue(modMessage::Yes);
    modModal::ScopedHandler<frmDBScript1> h([&](frmDBScript1& frm) {
        Click(frm.cmdAdd); // parent P2, child cancelled
        // A pair is added when both searches gave an item, so the picked P2 is dropped with its
        // cancelled child.
        EXPECT_TRUE(frm.Pairs().isEmpty());
        Click(frm.cmdAdd); // parent cancelled: no child search
        Click(frm.cmdAdd); // P1 and F1
        EXPECT_EQ(frm.Pairs(), (QList<QPair<QString, QString>>{{"P1", "F1"}}));
        Click(frm.cmdDel); // nothing selected
        // Selecting the row in lstP is enough: the prompt names P1 and F1, so the child is taken
        // from the same row.
        frm.lstP->setCurrentRow(0);
        Click(frm.cmdDel); // No
        EXPECT_EQ(frm.Pairs().size(), 1);
        Click(frm.cmdDel); // Yes
        EXPECT_TRUE(frm.Pairs().isEmpty());
        frm.AddPair(QStringLiteral("A"), QStringLiteral("B"));
        Click(frm.cmdClea);
        EXPECT_EQ(frm.lstF->count(), 0);
    });
    app->RunFCode(QStringLiteral("Vesmaro2"));
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Seleziona materiale Padre"), QStringLiteral("Seleziona materiale Figlio"),
                                     QStringLiteral("Seleziona materiale Padre"), QStringLiteral("Seleziona materiale Padre"),
                                     QStringLiteral("Seleziona materiale Figlio")}));
    EXPECT_EQ(boxes.Prompts(), (QStringList(2, QStringLiteral("elimino la distinta per padre P1 e figlio F1 ?"))));
}

// A test belongs to the suite it names, so the tests of Scripts do not run again under BulkBills,
// and BulkBills needs a line of its own although it derives from Scripts.
TORVIK_ON_BOTH_BACKENDS(Scripts);
TORVIK_ON_BOTH_BACKENDS(BulkBills);

} // namespace
