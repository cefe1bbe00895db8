/*
 * Drives the cCicLav document through its whole life, from opening to confirming, with a function
 * in place of the real window. The function set with SetWindow receives the open document, counts
 * the call in shown and passes control to the step held in user; what that step returns stands for
 * how the window was closed. A test usually stores the step first, then calls NewCIC or Show, and
 * afterwards reads the tables and the recorded message boxes. The window function is shared by all
 * documents, so SetUp installs it and TearDown takes it away again.
 */
#include "CycleFixture.h"

#include "TorvikError.h"
#include "cCicLav.h"
#include "windows/frmCICList.h"
#include "windows/frmSearchMat.h"

#include <QApplication>

using namespace production_test;

namespace {

// The document driven through a stand-in for its window: the test's steps
// run while the window is "open", and confirming calls Confirm as the window does.
class CycleDoc : public CycleTest
{
protected:
    void SetUp() override
    {
        CycleTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be
        // checked here before going on.
        if (HasFatalFailure())
            return;
        // The lambda keeps a pointer to this fixture. With no step set it returns false, like a
        // window closed without confirming, but the call is still counted.
        cCicLav::SetWindow([this](cCicLav& doc) {
            ++shown;
            return user ? user(doc) : false;
        });
    }
    void TearDown() override
    {
        // Cleared first, so that no document can call into a fixture that is being taken down.
        cCicLav::SetWindow(nullptr);
        CycleTest::TearDown();
    }
    // The user presses OK: the window closes only when the document accepts.
    static bool Ok(cCicLav& doc) { return doc.Confirm(); }
    QStringList Prompts() const { return boxes.Prompts(); }

    // GoogleTest builds a new fixture for each test, so neither the step nor the count carries
    // over to the next one.
    std::function<bool(cCicLav&)> user;
    int shown = 0;
};

TORVIK_ON_BOTH_BACKENDS(CycleDoc);

TEST_P(CycleDoc, NewCycleOpeningAndRefusals)
{
    Cycle("A1", {10});
    struct Case
    {
        const char* name;
        QString item;
        std::function<bool(cCicLav&)> user;
        QString result;
        QStringList prompts;
    };
    // The order matters, because the cases share one database: the last one saves a cycle for B1,
    // and any B1 case placed after it would meet that cycle and be refused.
    const std::vector<Case> cases{
        {"item with a cycle", "A1", nullptr, "", {"Attenzione, il ciclo di lavoro per il materiale 'A1' esiste già."}},
        {"no phases", "B1", Ok, "", {"Non è stata inserita nessuna posizione."}},
        {"closed without confirming", "B1",
         [](cCicLav& d) {
             d.AddPhase(Row("", 0, 10));
             return false;
         },
         "", {}},
        {"added and deleted again", "B1",
         [](cCicLav& d) {
             // AddPhase returns the index of the new row, which DeletePhase takes. The deleted row
             // stays in the list, so this is not refused as a cycle without phases, and the header
             // is saved alone.
             d.DeletePhase(d.AddPhase(Row("", 0, 10)));
             return Ok(d);
         },
         "B1", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.Clear();
        user = c.user;
        cCicLav doc(*app);
        QString type, item = c.item;
        EXPECT_EQ(doc.NewCIC(type, item), c.result);
        // The type starts empty and comes back as "00" in every case, even when the item is
        // refused or the window is not confirmed.
        EXPECT_EQ(type, "00");
        EXPECT_EQ(Prompts(), c.prompts);
    }
    // Three openings for B1 leave exactly one header, the one from the last case.
    EXPECT_EQ(Rows("SELECT MATID, TDCIC FROM MCIC1 ORDER BY MATID"), QStringList({"A1|00", "B1|00"}));
    EXPECT_TRUE(Phases("B1").isEmpty());
}

TEST_P(CycleDoc, ACancelledSearchGivesNothing)
{
    modModal::ScopedHandler<frmSearchMat> s([&](frmSearchMat& f) { f.cmdCancel_Click(); });
    cCicLav doc(*app);
    doc.Materials = mat;
    // The item is left empty, so NewCIC has to ask for it through the search window, which the
    // handler cancels at once.
    QString type, item;
    EXPECT_EQ(doc.NewCIC(type, item), QString());
    EXPECT_TRUE(boxes.Messages().isEmpty());
    EXPECT_EQ(shown, 0);
}

TEST_P(CycleDoc, TheRefusalBoxesLookAsWritten)
{
    Cycle("A1", {10});
    cCicLav doc(*app);
    QString type, item = QStringLiteral("A1");
    doc.NewCIC(type, item);
    // ASSERT rather than EXPECT, because the next lines index the first message.
    ASSERT_EQ(boxes.Messages().size(), 1);
    EXPECT_EQ(boxes.Messages()[0].style, modMessage::OkOnly);
    EXPECT_EQ(boxes.Messages()[0].title, "TORVIK");

    // A cycle deleted on another workstation while it was open.
    boxes.Clear();
    // Both tables are emptied while the document is open, so the confirm that follows finds no
    // header to save to.
    user = [this](cCicLav& d) {
        DB().Exec("DELETE FROM MCIC1");
        DB().Exec("DELETE FROM MCIC2");
        d.ChangePhase(0, Row("", 0, 10, "Modificata"));
        return Ok(d);
    };
    cCicLav edit(*app);
    // Show returns true although nothing was saved: the result tells that the window was opened,
    // not that the edits were stored.
    EXPECT_TRUE(edit.Show("A1", "", true));
    ASSERT_EQ(boxes.Messages().size(), 1);
    EXPECT_EQ(boxes.Messages()[0].prompt, "Attenzione, il ciclo di lavoro per il materiale 'A1' è stato eliminato da "
                                          "un'altra postazione: modifiche non salvate.");
    EXPECT_EQ(boxes.Messages()[0].style, modMessage::Exclamation);
    EXPECT_EQ(boxes.Messages()[0].title, "Brantel Torvik.");
    // The changed phase must not come back as a row without a header.
    EXPECT_EQ(Count("MCIC2"), 0);
    // The edits stay in the document.
    EXPECT_EQ(edit.Phases()[0].pText, "Modificata");
    EXPECT_EQ(edit.Phases()[0].state, "U");
}

TEST_P(CycleDoc, ViewAndUnconfirmedEditWriteNothing)
{
    Cycle("A1", {10, 20});
    for (bool edit : {false, true}) {
        SCOPED_TRACE(edit ? "edit" : "view");
        user = [edit](cCicLav& d) {
            d.HText = QStringLiteral("Cambiato");
            d.DeletePhase(0);
            d.AddPhase(Row("", 0, 30));
            // Two different ways to write nothing: the view does confirm and is still not saved,
            // while the edit ends without Confirm being called.
            return edit ? false : Ok(d);
        };
        cCicLav doc(*app);
        EXPECT_TRUE(doc.Show("A1", "", edit));
        EXPECT_EQ(Phases("A1"), QStringList({"10:F10", "20:F20"}));
        EXPECT_EQ(Rows("SELECT HTEXT FROM MCIC1"), QStringList{"Ciclo A1"});
    }
}

TEST_P(CycleDoc, AFailedSaveKeepsTheWindowAndTheEntries)
{
    Cycle("A1", {10, 20});
    int attempts = 0;
    user = [&](cCicLav& d) {
        d.HText = QStringLiteral("Cambiato");
        d.ChangePhase(0, Row("", 0, 15));
        // The 81 characters are too many for the phase text, so the save fails while a header
        // change and a changed phase are pending with it.
        d.AddPhase(Row("", 0, 30, QString(81, u'x')));
        EXPECT_FALSE(Ok(d));
        ++attempts;
        // The user shortens the text and confirms again.
        d.Phases().back().pText = QStringLiteral("Breve");
        return Ok(d);
    };
    cCicLav doc(*app);
    EXPECT_TRUE(doc.Show("A1", "", true));
    EXPECT_EQ(attempts, 1);
    // One box for two confirms: the second attempt succeeds silently.
    ASSERT_EQ(boxes.Messages().size(), 1);
    EXPECT_TRUE(boxes.Messages()[0].prompt.endsWith("nella procedura Modulo di classe cCicLav->pUpdateItems"))
        << boxes.Messages()[0].prompt.toStdString();
    // Phases gives number and text. Cycle names its phases F10 and F20, and Row without a text
    // gives N15. So 10 was replaced by 15 with no 10 left behind, 20 is untouched and 30 has the
    // corrected text.
    EXPECT_EQ(Phases("A1"), QStringList({"15:N15", "20:F20", "30:Breve"}));
    EXPECT_EQ(Rows("SELECT HTEXT FROM MCIC1"), QStringList{"Cambiato"});
}

TEST_P(CycleDoc, RowFlags)
{
    Cycle("A1", {10, 20});
    user = [](cCicLav& d) {
        // The row is handed back unchanged and is still marked "U": the change itself counts, not
        // a difference in values.
        d.ChangePhase(0, d.Phases()[0]);
        EXPECT_EQ(d.Phases()[0].state, "U");
        const int added = d.AddPhase(Row("", 0, 30));
        EXPECT_EQ(d.Phases()[added].state, "I");
        EXPECT_FALSE(d.Phases()[added].loadedNr);
        // A new row must stay "I" after a change, since there is no stored row yet that an update
        // could reach.
        d.ChangePhase(added, Row("", 0, 30, "Ancora nuova"));
        EXPECT_EQ(d.Phases()[added].state, "I");
        // The three rows start from "U", from no flag and from "I", and all end as "D". They also
        // stay in the list, so the indexes of the other rows remain valid after a delete.
        for (int i : {0, 1, added}) {
            d.DeletePhase(i);
            EXPECT_EQ(d.Phases()[std::size_t(i)].state, "D");
        }
        EXPECT_EQ(d.Phases().size(), 3u);
        return false;
    };
    cCicLav doc(*app);
    EXPECT_TRUE(doc.Show("A1", "", true));
}

TEST_P(CycleDoc, ProposedNumbers)
{
    Cycle("AB-7_1", {10, 20, 30});
    user = [](cCicLav& d) {
        // The proposal follows Counter, not the rows: three phases are loaded, yet the answer is
        // 10 until Counter is set. With 3 it is (3 + 1) * 10 = 40.
        EXPECT_EQ(d.ProposedNumber(""), "10");
        d.Counter = 3; // as the window sets it from its list
        EXPECT_EQ(d.ProposedNumber(""), "40");
        // The item AB-9_2 shares the part before the dash with the cycle's AB-7_1, so the 9
        // between dash and underscore is proposed. ZZ-9_2 does not share it and falls back to the
        // counter.
        EXPECT_EQ(d.ProposedNumber("AB-9_2"), "9");
        EXPECT_EQ(d.ProposedNumber("ZZ-9_2"), "40");
        // A cancelled new phase adds nothing; a confirmed one raises the counter, a delete does not lower it.
        EXPECT_EQ(d.ProposedNumber(""), "40");
        // Counter goes from 3 to 4 and stays there, so the next proposal is 50 and the deleted 40
        // is not offered again.
        d.DeletePhase(d.AddPhase(Row("", 0, 40)));
        EXPECT_EQ(d.ProposedNumber(""), "50");
        return false;
    };
    cCicLav doc(*app);
    EXPECT_TRUE(doc.Show("AB-7_1", "", true));
}

TEST_P(CycleDoc, DeleteItemAsksAndActsOnItsOwnPhase)
{
    // The question names the phase by this operation's text.
    DB().Exec("INSERT INTO MOPER (OPERID, STEXT) VALUES ('OP1', 'Tornitura')");
    // A phase stored as 0 is deleted as itself, never as phase 10.
    Cycle("A1", {0, 10});
    user = [this](cCicLav& d) {
        // The load order is not assumed: the index of phase 0 is looked up, and 1 - zero is then
        // the other row.
        const int zero = d.Phases()[0].posNr == 0 ? 0 : 1;
        // The answer has to be queued before DeleteItem, which shows its question during the call.
        boxes.Queue(modMessage::No);
        EXPECT_FALSE(d.DeleteItem(zero));
        EXPECT_EQ(d.Phases()[std::size_t(zero)].state, "");
        boxes.Queue(modMessage::Yes);
        EXPECT_TRUE(d.DeleteItem(zero));
        EXPECT_EQ(d.Phases()[std::size_t(zero)].state, "D");
        EXPECT_EQ(d.Phases()[std::size_t(1 - zero)].state, "");
        return Ok(d);
    };
    cCicLav doc(*app);
    EXPECT_TRUE(doc.Show("A1", "", true));
    // One question for each DeleteItem; the confirm adds no box.
    ASSERT_EQ(boxes.Messages().size(), 2);
    EXPECT_EQ(boxes.Messages()[0].prompt, "Eliminare la posizione con materiale 'Tornitura' dalla distinta?");
    EXPECT_EQ(boxes.Messages()[0].style, modMessage::YesNo | modMessage::Question);
    EXPECT_EQ(boxes.Messages()[0].title, "Brantel Torvik.");
    EXPECT_EQ(Phases("A1"), QStringList{"10:F10"});
}

TEST_P(CycleDoc, CheckProg)
{
    Cycle("A1", {});
    cCicLav doc(*app);
    user = [](cCicLav& d) {
        EXPECT_TRUE(d.pCheckProg("X", "10"));
        auto p = Row("", 0, 10);
        d.AddPhase(p);
        EXPECT_TRUE(d.pCheckProg("X", " 10 ")); // MATSE never set
        p.matSe = QStringLiteral("Y");
        d.ChangePhase(0, p);
        // Phase 10 now holds Y in matSe, so X is turned down for 10. Y itself passes there, and X
        // passes for 20, where there is no phase.
        EXPECT_FALSE(d.pCheckProg("X", "10"));
        EXPECT_TRUE(d.pCheckProg("Y", "10"));
        EXPECT_TRUE(d.pCheckProg("X", "20"));
        return false;
    };
    EXPECT_TRUE(doc.Show("A1", "", true));
}

TEST_P(CycleDoc, AMissingHeaderStillOpens)
{
    // Only the phase is stored, with no header for it.
    Phase("GONE", 10);
    cCicLav doc(*app);
    user = [](cCicLav& d) {
        EXPECT_FALSE(d.HeaderFound());
        EXPECT_EQ(d.Phases().size(), 1u);
        return false;
    };
    EXPECT_TRUE(doc.Show("GONE", "", false));
    EXPECT_EQ(shown, 1);
}

TEST_P(CycleDoc, WithoutTheWindowNothingOpens)
{
    cCicLav::SetWindow(nullptr);
    cCicLav doc(*app);
    QString type, item = QStringLiteral("A1");
    EXPECT_EQ(doc.NewCIC(type, item), QString());
    EXPECT_FALSE(doc.Show("A1", "", true));
    // One box from NewCIC and one from Show.
    EXPECT_EQ(Prompts(), QStringList({"Funzione non disponibile in questa installazione.",
                                      "Funzione non disponibile in questa installazione."}));
}

TEST_P(CycleDoc, TheItemManagerReachesTheDocument)
{
    Cycle("A1", {10, 20});
    QStringList seen;
    user = [&](cCicLav& d) {
        seen << QStringLiteral("%1 %2 %3 %4").arg(d.MatID()).arg(d.Mode()).arg(d.Phases().size()).arg(
                    d.Materials == mat ? "mat" : "none");
        // Mode 0 is the new cycle, which would be refused without a phase. The existing cycle
        // opened for viewing reports mode 2.
        if (d.Mode() == 0)
            d.AddPhase(Row("", 0, 10));
        return Ok(d);
    };
    mat->ShowCicLav("A1", "DB", false);
    EXPECT_EQ(mat->AddCicLav("05", "B1"), "B1");
    EXPECT_EQ(seen, QStringList({"A1 2 2 mat", "B1 0 0 mat"}));
    // The new cycle takes the default type, not the caller's.
    EXPECT_EQ(Rows("SELECT TDCIC FROM MCIC1 WHERE MATID = 'B1'"), QStringList{"00"});
    EXPECT_EQ(Phases("B1"), QStringList{"10:N10"});
    // The list: a new window at every call.
    mat->ShowCICManage("DB");
    mat->ShowCICManage("DB");
    QList<frmCICList*> lists;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* l = qobject_cast<frmCICList*>(w))
            lists << l;
    EXPECT_EQ(lists.size(), 2);
    // These windows are never closed here, so the test must delete them, or a later search of the
    // top-level windows would find them.
    qDeleteAll(lists);
    EXPECT_TRUE(Prompts().isEmpty()) << Prompts().join(u'\n').toStdString();
}

} // namespace
