// The state actions of a delivery note as a user clicks them in its window:
// the goods issue with its follow-up (a failure inside it, a number refused
// once, a claim lost to another workstation), its reversal, the simple state
// changes, taking a note out of its group, and two workstations issuing one
// note at once.
#include "FlowFixture.h"
#include "DataError.h"
#include "cDeliveryStore.h"
#include "cDocDelivery.h"
#include "cMovPosting.h"
#include "cProdStock.h"
#include "cSalesDelivery.h"
#include "windows/frmDelDoc.h"
#include "windows/frmDoc2Mov.h"

#include <QPushButton>

#include <atomic>

using namespace sales_test;

namespace {

// Compared in full, both with the prompt of the window's message box and with the description of
// the error that MovPosting::Write throws, so the two paths must give exactly this text.
const QString Changed = QStringLiteral("Il documento è stato modificato da un'altra postazione: operazione annullata.");

// Gives each test a fresh note made from order 1 and text snapshots of the tables to compare.
// Tests drive the note either through its real window or straight through the posting code.
class FlowNoteActions : public FlowTest
{
protected:
    void SetUp() override
    {
        FlowTest::SetUp();
        // A fatal failure inside the base SetUp only returns from that function, so it has to be
        // checked here before the session and the database are used.
        if (HasFatalFailure())
            return;
        session.all = false;
        session.rights = {QStringLiteral("TDEL1"), QStringLiteral("TDEL2"), QStringLiteral("IMAT4"), QStringLiteral("ALL")};
        // Takes 2 of A1 and 4 of B2 from order positions 1 and 2. Position 3 of the order is left
        // out, which is why it is still OP after the goods issue.
        note = cSalesDelivery::OdvToDelExCore(DB(), 1, {{1, QStringLiteral("A1"), Q("2"), QString()},
                                                         {2, QStringLiteral("B2"), Q("4"), QString()}});
        // A failure here keeps the test body from running, as without a real id the queries on the
        // note would find no rows.
        ASSERT_GT(note, 0);
    }
    // Opens the note for editing and runs act in its window, then cancels it.
    void InWindow(const std::function<void(frmDelDoc&)>& act)
    {
        // The handler has to be in place before ShowDelivery, since it runs while the window is
        // shown. Anything a test wants to know about the window must be read inside act, before
        // the Cancel click that follows it.
        modModal::ScopedHandler<frmDelDoc> user([&](frmDelDoc& w) {
            act(w);
            w.cmdCancel->click();
        });
        bool edit = true;
        app->SD()->ShowDelivery(QString::number(note), edit);
    }
    void Click(const char* key, std::initializer_list<modMessage::Result> answers = {})
    {
        InWindow([&](frmDelDoc& w) {
            // Answers are queued before the click because the action asks its questions while
            // ebcShow_ItemClick is still running. They are used in the order given.
            for (modMessage::Result a : answers)
                boxes.Queue(a);
            w.ebcShow_ItemClick(QLatin1String(key));
        });
    }
    // One line per item, columns split by a bar. The sort makes the text comparable; untouched
    // stock reads 100 for each of A1, B2 and C3.
    QString Stock() { return Rows(QStringLiteral("SELECT MATID, FREQY FROM STOCK WHERE BPSID = 0 ORDER BY MATID")); }
    // Header state, a slash, then the position states in POSID order with commas in place of line
    // breaks. Two delivered positions give "CN/CN,CN"; a note with one position gives "CN/CN".
    QString NoteState()
    {
        return Rows(QStringLiteral("SELECT DOCST FROM DDEL1 WHERE DOCID = ?"), {note}) + u'/'
               + Rows(QStringLiteral("SELECT POSST FROM DDEL2 WHERE DOCID = ? ORDER BY POSID"), {note}).replace(u'\n', u',');
    }

    qint32 note = 0;
};

TEST_P(FlowNoteActions, TheGoodsIssuePostsTheStockAndDeliversTheNoteInOneUnit)
{
    // Declared outside InWindow because the confirmation opens from within the note's window and
    // must find its handler there.
    modModal::ScopedHandler<frmDoc2Mov> confirm([](frmDoc2Mov& f) { f.cmdOk->click(); });
    bool closed = false;
    InWindow([&](frmDelDoc& w) {
        w.ebcShow_ItemClick(QStringLiteral("UM"));
        // Read before InWindow clicks Cancel, so the values are those left by the action itself.
        closed = !w.OK && w.Document()->DocState() == QLatin1String("CN");
    });
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join(u'|').toStdString();
    EXPECT_TRUE(closed);
    // 100 - 2 = 98 for A1 and 100 - 4 = 96 for B2; C3 is not on the note and keeps 100.
    EXPECT_EQ(Stock(), QStringLiteral("A1|98\nB2|96\nC3|100"));
    // Both positions share one movement header, which points back to the note through DOCRIF.
    EXPECT_EQ(Rows(QStringLiteral("SELECT MOVID, HTEXT, TDCRIF, DOCRIF FROM DMOV1")),
              QStringLiteral("UMSD|UM verso Cliente - Rif. Consegna 1.2015|C|%1").arg(note));
    // The quantity is stored negative as well as carrying the minus sign, and POSRIF ties each
    // line to its note position.
    EXPECT_EQ(Rows(QStringLiteral("SELECT POSRIF, MATID, MSIGN, MVQTY FROM DMOV2 ORDER BY POSRIF")),
              QStringLiteral("1|A1|-|-2\n2|B2|-|-4"));
    EXPECT_EQ(NoteState(), QStringLiteral("CN/CN,CN"));
    // The issue also gives the note a number in DDEL3. It is separate from the note's own number,
    // which the header text above shows as 1.2015.
    EXPECT_EQ(Rows(QStringLiteral("SELECT DOCYE, DOCNR FROM DDEL3 WHERE DOCID = ?"), {note}), QStringLiteral("2026|1"));
    // The order follows what was delivered.
    EXPECT_EQ(Rows(QStringLiteral("SELECT POSID, POSST FROM DODV2 ORDER BY POSID")), QStringLiteral("1|CP\n2|CN\n3|OP"));
    // One CN position is not enough to bring the order header to CN: positions 1 and 3 are still
    // short of it.
    EXPECT_EQ(Rows(QStringLiteral("SELECT DOCST FROM DODV1")), QStringLiteral("CP"));
}

TEST_P(FlowNoteActions, APositionDeletedInTheWindowIsNotIssued)
{
    modModal::ScopedHandler<frmDoc2Mov> confirm([](frmDoc2Mov& f) {
        EXPECT_EQ(f.Lines().size(), 1u);
        f.cmdOk->click();
    });
    InWindow([&](frmDelDoc& w) {
        // The position is removed from the document in the window with no separate save, so the
        // issue must work from what the window holds and not from the stored rows.
        w.Document()->DelItem(2);
        w.ebcShow_ItemClick(QStringLiteral("UM"));
    });
    EXPECT_EQ(Stock(), QStringLiteral("A1|98\nB2|100\nC3|100"));
    // A single position state shows that the deleted row has also gone from DDEL2, saved along
    // with the issue.
    EXPECT_EQ(NoteState(), QStringLiteral("CN/CN"));
}

TEST_P(FlowNoteActions, ARequestThatCannotBeMadeStopsTheWholeIssue)
{
    // A position added in the window whose item code does not fit a request.
    const int shown = modModal::ShownCount("frmDoc2Mov");
    InWindow([&](frmDelDoc& w) {
        DeliveryPosition p;
        p.matId = QString(60, u'X');
        p.qty = Q("1");
        p.unit = QStringLiteral("PZ");
        // The added position follows two valid ones, so the test also shows that those are not
        // issued on their own.
        w.Document()->Note().AddPosition(p);
        w.ebcShow_ItemClick(QStringLiteral("UM"));
    });
    ASSERT_EQ(boxes.Prompts().size(), 1);
    // The procedure named in the prompt places the failure in building the requests, before the
    // confirmation window is reached.
    EXPECT_TRUE(boxes.Prompts()[0].endsWith(QStringLiteral("nella procedura Modulo di classe cDocDelivery->pCreateUM")))
        << boxes.Prompts()[0].toStdString();
    EXPECT_EQ(modModal::ShownCount("frmDoc2Mov"), shown);
    EXPECT_EQ(Count(QStringLiteral("DMOV1")), 0);
    // Still two positions: the one added in the window was not saved either.
    EXPECT_EQ(NoteState(), QStringLiteral("OP/OP,OP"));
}

TEST_P(FlowNoteActions, AFailingFollowUpOrALostClaimPostsNoStock)
{
    modModal::ScopedHandler<frmDoc2Mov> confirm([](frmDoc2Mov& f) { f.cmdOk->click(); });
    // A position row of the note refused while the note is saved.
    Refuse("DDEL2", "UPDATE", 2);
    // Taken once the refusal is set up and before the click, so any row left behind by the failed
    // issue would show as a difference.
    const QString before = Snapshot();
    InWindow([&](frmDelDoc& w) {
        w.ebcShow_ItemClick(QStringLiteral("UM"));
        // The document in the window must keep OP too; if it moved to CN while the database was
        // rolled back, later actions would start from a false state.
        EXPECT_EQ(w.Document()->DocState(), QStringLiteral("OP"));
    });
    ASSERT_EQ(boxes.Prompts().size(), 1);
    EXPECT_TRUE(boxes.Prompts()[0].endsWith(QStringLiteral("nella procedura Modulo di classe cDocDelivery->ChangeState")))
        << boxes.Prompts()[0].toStdString();
    EXPECT_EQ(Snapshot(), before);
    // Rows writes a missing value as NULL: the failed issue leaves no number on the note.
    EXPECT_EQ(Rows(QStringLiteral("SELECT DOCNR FROM DDEL3 WHERE DOCID = ?"), {note}), QStringLiteral("NULL"));
    // Removed so that the second half can fail only because of the lost claim.
    DB().Exec(QStringLiteral("DROP TRIGGER T_REFUSE"));

    // Another workstation issued the note after this window opened it.
    boxes.Clear();
    InWindow([&](frmDelDoc& w) {
        // Done inside the handler, when the window has already loaded the note as OP. Before the
        // window opened, the same update would simply be loaded and no claim would be lost.
        DB().Exec(QStringLiteral("UPDATE DDEL1 SET DOCST = 'CN' WHERE DOCID = ?"), {note});
        w.ebcShow_ItemClick(QStringLiteral("UM"));
    });
    ASSERT_EQ(boxes.Messages().size(), 1);
    // A lost claim is told as a plain notice, unlike the refused row above, whose prompt names the
    // procedure that failed.
    EXPECT_EQ(boxes.Messages()[0].prompt, Changed);
    EXPECT_EQ(boxes.Messages()[0].style, modMessage::OkOnly | modMessage::Exclamation);
    EXPECT_EQ(boxes.Messages()[0].title, modMessage::UserTitle);
    EXPECT_EQ(Count(QStringLiteral("DMOV1")), 0);
    // Stock is full although the note is CN, because that state was set by SQL without a movement.
    EXPECT_EQ(Stock(), QStringLiteral("A1|100\nB2|100\nC3|100"));
}

TEST_P(FlowNoteActions, ANumberRefusedInTheFollowUpRunsTheWholePostingAgain)
{
    cDeliveryNote model;
    cDeliveryStore(DB()).Load(note, model);
    // A request for A1 alone, built by hand. The follow-up still works on the whole note, so B2
    // keeps its stock while both positions end as CN.
    RecordsetPtr rs = app->PeS()->GetRsPosMov();
    rs->AddNew();
    rs->SetValue(QStringLiteral("MATID"), QStringLiteral("A1"));
    rs->SetValue(QStringLiteral("QTY"), QVariant::fromValue(Q("2")));
    rs->SetValue(QStringLiteral("UMQTY"), QStringLiteral("PZ"));
    rs->SetValue(QStringLiteral("SIGN"), QStringLiteral("-"));
    rs->SetValue(QStringLiteral("MOVID"), QStringLiteral("UMSD"));
    rs->SetValue(QStringLiteral("DOCRIF"), note);
    rs->SetValue(QStringLiteral("POSRIF"), 1);
    rs->SetValue(QStringLiteral("DOCTYP"), QStringLiteral("C"));
    rs->SetValue(QStringLiteral("MGFLD"), QStringLiteral("Stock"));
    rs->Update();
    modModal::ScopedHandler<frmDoc2Mov> confirm([](frmDoc2Mov& f) { f.cmdOk->click(); });
    int runs = 0;
    cDocDelivery::GoodsIssue result;
    std::exception_ptr failure;
    EXPECT_TRUE(app->PeS()->NewMovMag(
        *rs,
        [&](clsDB& db) {
            // The follow-up writes first and fails afterwards, so the first run leaves real
            // changes that must be undone before the second.
            cDocDelivery::WriteGoodsIssue(db, model, kNow.date(), result);
            if (++runs == 1)
                DataError::Throw(DataError::DuplicateKey, QStringLiteral("test"), QStringLiteral("numero già preso"));
        },
        &failure));
    // The duplicate key is absorbed by the repeat and does not reach the caller as a failure.
    EXPECT_FALSE(failure);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(Count(QStringLiteral("DMOV1")), 1);
    // A1 is at 98 and not 96, so the first run's deduction was rolled back.
    EXPECT_EQ(Stock(), QStringLiteral("A1|98\nB2|100\nC3|100"));
    // The second run gets number 1 again, as the number taken by the first run was undone with it.
    EXPECT_EQ(result.saved.transportNumber, 1);
    EXPECT_EQ(NoteState(), QStringLiteral("CN/CN,CN"));
}

TEST_P(FlowNoteActions, TheReversalAndTheStateChangesClaimTheStateTheyStartFrom)
{
    modModal::ScopedHandler<frmDoc2Mov> confirm([](frmDoc2Mov& f) { f.cmdOk->click(); });
    // The reversal needs a posted movement to work on, so the note is issued first.
    Click("UM");
    ASSERT_EQ(NoteState(), QStringLiteral("CN/CN,CN"));

    Click("STUM", {modMessage::No});
    EXPECT_EQ(NoteState(), QStringLiteral("CN/CN,CN"));
    Click("STUM", {modMessage::Yes});
    EXPECT_EQ(NoteState(), QStringLiteral("OP/OP,OP"));
    EXPECT_EQ(Stock(), QStringLiteral("A1|100\nB2|100\nC3|100"));
    // The reversal adds a second movement and leaves the first in place; stock returns to 98 + 2
    // and 96 + 4.
    EXPECT_EQ(Rows(QStringLiteral("SELECT MOVID FROM DMOV1 ORDER BY DOCID")), QStringLiteral("UMSD\nSTUM"));

    // Nothing left to reverse: the note stays delivered.
    DB().Exec(QStringLiteral("UPDATE DDEL1 SET DOCST = 'CN' WHERE DOCID = ?"), {note});
    DB().Exec(QStringLiteral("UPDATE DDEL2 SET POSST = 'CN' WHERE DOCID = ?"), {note});
    boxes.Clear();
    Click("STUM", {modMessage::Yes});
    EXPECT_EQ(NoteState(), QStringLiteral("CN/CN,CN"));
    // Only the two earlier movements exist, so a confirmed reversal with nothing to reverse posts
    // nothing.
    EXPECT_EQ(Count(QStringLiteral("DMOV1")), 2);

    // The order of the steps matters: NFT takes the header from CN to NF, and CONS starts from
    // there and brings it back. The position states stay as they are.
    const struct
    {
        const char* key;
        const char* question;
        const char* after;
    } steps[] = {
        {"NFT", "Impostare il documento di consegna come non fatturabile?", "NF/CN,CN"},
        {"CONS", "Ripristinare il documento di consegna con stato consegnato?", "CN/CN,CN"},
    };
    for (const auto& s : steps) {
        boxes.Clear();
        Click(s.key, {modMessage::Yes});
        EXPECT_EQ(boxes.Prompts(), QStringList{QString::fromUtf8(s.question)});
        EXPECT_EQ(NoteState(), QLatin1String(s.after)) << s.key;
    }
    // Only the header is set back to OP, which is why the positions still read CN after the
    // cancellation.
    DB().Exec(QStringLiteral("UPDATE DDEL1 SET DOCST = 'OP' WHERE DOCID = ?"), {note});
    Click("CANC", {modMessage::Yes});
    EXPECT_EQ(NoteState(), QStringLiteral("CA/CN,CN"));

    // A state changed by another workstation since the window opened.
    DB().Exec(QStringLiteral("UPDATE DDEL1 SET DOCST = 'CN' WHERE DOCID = ?"), {note});
    boxes.Clear();
    InWindow([&](frmDelDoc& w) {
        DB().Exec(QStringLiteral("UPDATE DDEL1 SET DOCST = 'CL' WHERE DOCID = ?"), {note});
        boxes.Queue(modMessage::Yes);
        w.ebcShow_ItemClick(QStringLiteral("NFT"));
        // The question is answered Yes, but the claim on CN finds CL in the database, so the
        // window keeps its old state and the other workstation's CL stands.
        EXPECT_EQ(w.Document()->DocState(), QStringLiteral("CN"));
    });
    EXPECT_EQ(boxes.Prompts(),
              (QStringList{QStringLiteral("Impostare il documento di consegna come non fatturabile?"), Changed}));
    EXPECT_EQ(NoteState(), QStringLiteral("CL/CN,CN"));
}

TEST_P(FlowNoteActions, ANoteLeavesItsGroupOnlyWhileTheGroupIsOpen)
{
    const QVariant group = DB().ExecInsert(
        QStringLiteral("INSERT INTO DDEL1 (DOCTP, DOCST, DOCYE, DOCNR, BPSID) VALUES ('CGR', 'OP', 2026, 9, 1)"), {});
    // Positions 1 and 2 of the group refer to the note through RFDOC. Position 3 refers to
    // document 999 and must survive when the note leaves.
    DB().Exec(QStringLiteral("INSERT INTO DDEL2 (DOCID, POSID, POSST, MATID, ORQTY, POSRF, RFTYP, RFDOC) VALUES "
                             "(?, 1, 'OP', 'A1', 2, 1, 'C', ?), (?, 2, 'OP', 'B2', 4, 2, 'C', ?), "
                             "(?, 3, 'OP', 'C3', 1, 1, 'C', 999)"),
              {group, note, group, note, group});
    DB().Exec(QStringLiteral("UPDATE DDEL1 SET DOCST = 'RG' WHERE DOCID = ?"), {note});
    const QString done = QStringLiteral("La consegna di gruppo è stata completata.\nImpossibile completare l'operazione");

    DB().Exec(QStringLiteral("UPDATE DDEL1 SET DOCST = 'CN' WHERE DOCID = ?"), {group});
    const QString before = Snapshot();
    Click("DRG");
    EXPECT_EQ(boxes.Prompts(), QStringList{done});
    EXPECT_EQ(boxes.Messages()[0].style, modMessage::OkOnly | modMessage::Information);
    EXPECT_EQ(Snapshot(), before);

    DB().Exec(QStringLiteral("UPDATE DDEL1 SET DOCST = 'OP' WHERE DOCID = ?"), {group});
    boxes.Clear();
    bool closed = false;
    InWindow([&](frmDelDoc& w) {
        w.ebcShow_ItemClick(QStringLiteral("DRG"));
        closed = !w.OK && w.Document()->DocState() == QLatin1String("OP");
    });
    EXPECT_TRUE(boxes.Messages().isEmpty());
    EXPECT_TRUE(closed);
    EXPECT_EQ(Rows(QStringLiteral("SELECT DOCST FROM DDEL1 WHERE DOCID = ?"), {note}), QStringLiteral("OP"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT POSID FROM DDEL2 WHERE DOCID = ?"), {group}), QStringLiteral("3"));

    // No grouped position refers to the note any more.
    DB().Exec(QStringLiteral("UPDATE DDEL1 SET DOCST = 'RG' WHERE DOCID = ?"), {note});
    Click("DRG");
    EXPECT_EQ(boxes.Prompts(), QStringList{done});
    EXPECT_EQ(Rows(QStringLiteral("SELECT DOCST FROM DDEL1 WHERE DOCID = ?"), {note}), QStringLiteral("RG"));
}

TEST_P(FlowNoteActions, TwoWorkstationsIssuingOneNotePostTheStockOnce)
{
    // Loaded once, before either client starts, so both work from the same OP state and only the
    // claim inside the write can tell them apart.
    cDeliveryNote model;
    cDeliveryStore(DB()).Load(note, model);
    // The confirmed movement as the window hands it over, built once.
    RecordsetPtr rs = app->PeS()->GetRsPosMov();
    for (const DeliveryPosition& p : model.positions) {
        rs->AddNew();
        rs->SetValue(QStringLiteral("MATID"), p.matId);
        rs->SetValue(QStringLiteral("QTY"), QVariant::fromValue(p.qty));
        rs->SetValue(QStringLiteral("UMQTY"), p.unit);
        rs->SetValue(QStringLiteral("SIGN"), QStringLiteral("-"));
        rs->SetValue(QStringLiteral("MOVID"), QStringLiteral("UMSD"));
        rs->SetValue(QStringLiteral("HTEXT"), QStringLiteral("UM"));
        rs->SetValue(QStringLiteral("DOCRIF"), note);
        rs->SetValue(QStringLiteral("POSRIF"), p.posid);
        rs->SetValue(QStringLiteral("DOCTYP"), QStringLiteral("C"));
        rs->SetValue(QStringLiteral("MGFLD"), QStringLiteral("Stock"));
        rs->Update();
    }
    // GetRsHMov fills rowHeader while grouping the rows under headers, and BuildMovLines needs it,
    // so the calls must keep this order.
    std::vector<int> rowHeader;
    RecordsetPtr heads = app->PeS()->GetRsHMov(*rs, rowHeader);
    ASSERT_TRUE(heads);
    bool all = true, lots = false;
    MovPosting::Posting posting = app->PeS()->BuildMovLines(*rs, rowHeader, all, lots);
    for (heads->MoveFirst(); !heads->Eof(); heads->MoveNext())
        posting.headers.push_back({heads->Value(QStringLiteral("MOVID")).toString(),
                                   heads->Value(QStringLiteral("HTEXT")).toString(), QString(), QStringLiteral("C"), note});

    // Atomic because both clients may count at the same time.
    std::atomic<int> posted{0}, refused{0};
    Clients(2, [&](int, clsDB& db) {
        // Each client has its own result and options, so neither overwrites what the other got
        // from its write.
        cDocDelivery::GoodsIssue result;
        MovPosting::Options o;
        o.followUp = [&](clsDB& d) { cDocDelivery::WriteGoodsIssue(d, model, kNow.date(), result); };
        try {
            MovPosting::Write(db, posting, o);
            // Reached only when Write returns without throwing, so a refused client is never
            // counted as posted.
            ++posted;
        } catch (const TorvikError& e) {
            EXPECT_EQ(e.Description(), Changed);
            ++refused;
        }
    });
    // Which client wins is not fixed, so only the totals are checked: one posted, one refused.
    EXPECT_EQ(posted.load(), 1);
    EXPECT_EQ(refused.load(), 1);
    EXPECT_EQ(Count(QStringLiteral("DMOV1")), 1);
    // A second posting would have left A1 at 96 and B2 at 92.
    EXPECT_EQ(Stock(), QStringLiteral("A1|98\nB2|96\nC3|100"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT DOCNR FROM DDEL3 WHERE DOCID = ?"), {note}), QStringLiteral("1"));
    EXPECT_EQ(NoteState(), QStringLiteral("CN/CN,CN"));
}

// TEST_P bodies run only through an instantiation, so a test suite without this line would not be
// exercised.
TORVIK_ON_BOTH_BACKENDS(FlowNoteActions);

} // namespace
