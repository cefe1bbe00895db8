// The document pick window as the user drives it: through "NIGrp" and
// "NDGrp", and in the accounting document's linking mode.
#include "GroupingFixture.h"
#include "cDocDelivery.h"
#include "windows/frmDelDoc.h"
#include "windows/frmFatDoc.h"

using namespace sales_test;

namespace {

// Drives the pick window through its real controls: a test registers a handler for the modal
// window, starts a function code, and the handler chooses a partner, presses grid rows and clicks
// buttons while the call is still running. Answers to message boxes are queued before the click
// that raises them, and the shown prompts are compared afterwards in order. Handlers for the note
// and invoice windows count how often these open and close them at once, so that the run can go
// on. The database is then checked for what the choices wrote.
const QString Empty = QStringLiteral("Attenzione: la lista documenti è vuota!");
const QString NoneMarked = QStringLiteral("Attenzione: non è stato selezionato nessun documento!");

QString NotInvoiceable(int count)
{
    // The count is that of the marked notes, including a marked row that is no longer visible, so
    // it can be higher than the number of rows on screen.
    return QStringLiteral("Sono stati selezionati %1 documenti.\r\nImpostare questi documenti come non fatturabili?")
        .arg(count);
}
QString Create(int count)
{
    return QStringLiteral("Sono stati selezionati %1 documenti.\r\nContinuare con la creazione del docuemtno di "
                          "gruppo?\r\nl'operazione non potrà essere annullata successivamente")
        .arg(count);
}

class GroupingWindow : public GroupingTest
{
protected:
    void SetUp() override
    {
        GroupingTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so it must be
        // checked here before the fixture's database is used.
        if (HasFatalFailure())
            return;
        // The order of these calls matters, since the tests expect the numbers it produces: a1 is
        // 1.2026, a2 is 2.2026 and open1, the fifth note, is 5.2026.
        a1 = NoteOf(1, QStringLiteral("CN"), QDate(2026, 5, 8), {{1, "A1", "5"}});
        a2 = NoteOf(1, QStringLiteral("CN"), QDate(2026, 5, 9), {{1, "B2", "2"}});
        NoteOf(2, QStringLiteral("CN"), QDate(2026, 5, 9), {{1, "C3", "1"}});
        // A supplier's delivered note and a customer's open one: not for invoicing.
        NoteOf(5, QStringLiteral("CN"), QDate(2026, 5, 9), {{1, "C3", "1"}});
        open1 = NoteOf(1, QStringLiteral("OP"), QDate(2026, 5, 11), {{1, "A1", "1"}, {2, "B2", "1"}});
        // Only a1 gets a transport number, so the grid is tested with the column filled (7.2026)
        // and, for a2, empty.
        DB().Exec(QStringLiteral("UPDATE DDEL3 SET DOCYE = 2026, DOCNR = 7 WHERE DOCID = ?"), {a1});
        // Read from the table so that the expected grid text follows the stored description
        // instead of repeating it.
        conText = Value(QStringLiteral("SELECT STEXT FROM BDOCT WHERE DOCTP = 'CON'")).toString().trimmed();
    }
    QString State(qint32 id) { return NoteState(id); }
    // The messages shown, with their buttons and icon.
    QStringList Styles()
    {
        QStringList out;
        for (const modMessage::Message& m : boxes.Messages())
            out << QString::number(m.style) + u' ' + m.title;
        return out;
    }

    qint32 a1 = 0, a2 = 0, open1 = 0;
    QString conText;
};

TEST_P(GroupingWindow, InvoicePickRefusesAsTheUserGoesAndInvoicesTheMarkedNotes)
{
    int invoiceWindows = 0, noteWindows = 0;
    // The handlers must be in place before RunFCode, which returns only when the modal windows are
    // closed. Cancelling inside each handler lets it return.
    modModal::ScopedHandler<frmFatDoc> invoice([&](frmFatDoc& w) {
        ++invoiceWindows;
        w.cmdCancel->click();
    });
    modModal::ScopedHandler<frmDelDoc> note([&](frmDelDoc& w) {
        ++noteWindows;
        w.cmdCancel->click();
    });
    modModal::ScopedHandler<frmFatGrp> pick([&](frmFatGrp& f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Creazione fattura con consegne multiple"));
        EXPECT_EQ(f.cmdOk->text(), QStringLiteral("Crea Doc."));
        EXPECT_TRUE(f.cmdNF->isVisible());
        // Partner 5 has a delivered note as well but is missing from the list, because a
        // supplier's note cannot be invoiced.
        EXPECT_EQ(Partners(f), (QStringList{"Alfa Spa|Milano", "Beta Srl|Bergamo"}));
        EXPECT_EQ(Headers(f), (QStringList{"N°Doc.", "Tipo Doc.", "Dt Con.", "N° DDT", "Dt. DDT", "id dOC(h)", "value(h)"}));
        // Pressed before a partner is chosen, this gives the empty-list message. The later press,
        // with rows shown but none marked, gives the other one.
        f.cmdOk->click();
        Choose(f, QStringLiteral("Alfa Spa"));
        EXPECT_EQ(Grid(f), (QStringList{QStringLiteral("1.2026|%1|08/05/2026|7.2026|10/05/2026|%2|0|2").arg(conText).arg(a1),
                                        QStringLiteral("2.2026|%1|09/05/2026||10/05/2026|%2|0|2").arg(conText).arg(a2)}));
        f.cmdOk->click();
        // 25 pixels into the cell is too far; a press at its left end toggles.
        Press(f, 1, 25);
        EXPECT_FALSE(f.IsMarked(1));
        Press(f, 1);
        Press(f, 2);
        // Row 0 holds the headers, so the data rows, and the row numbers passed to Press, start at
        // 1. The ids come back in grid order.
        EXPECT_EQ(f.MarkedIds(), (QVector<qint64>{a1, a2}));
        EXPECT_EQ(f.grdCons->CellIcon(1, frmFatGrp::ColNumber), frmFatGrp::PicMarked);
        Press(f, 2);
        EXPECT_EQ(f.MarkedIds(), QVector<qint64>{a1});
        // Another partner drops the marks; so does choosing the first again.
        Choose(f, QStringLiteral("Beta Srl"));
        // Rows() leaves out the header row, so 1 means the single note of this partner.
        EXPECT_EQ(f.grdCons->Rows(), 1);
        Choose(f, QStringLiteral("Alfa Spa"));
        EXPECT_TRUE(f.MarkedIds().isEmpty());

        // "Non Fatturabile" hides the row; it stays marked and counted.
        Press(f, 1);
        // The answer has to be waiting before the click, because the question is asked and
        // answered inside it.
        boxes.Queue(modMessage::Yes);
        f.cmdNF->click();
        EXPECT_EQ(Grid(f).size(), 1);
        // The hidden row keeps its place, so a2 is still row 2. With a1 still marked the next
        // question counts 2 notes, although one row is visible.
        Press(f, 2);
        boxes.Queue(modMessage::No);
        f.cmdNF->click();
        // The marks are checked before the user is asked to confirm. As a1 is now set aside, the
        // refusal for 1.2026 appears and no question about 2 documents is shown.
        f.cmdOk->click();
        EXPECT_FALSE(f.OK);

        // Reloaded, the note set aside is gone; No keeps the window open.
        Choose(f, QStringLiteral("Alfa Spa"));
        EXPECT_EQ(f.grdCons->Rows(), 1);
        // After the reload a2 has moved up to row 1, and the earlier marks are gone, so both
        // confirmations below count 1 document.
        Press(f, 1);
        boxes.Queue(modMessage::No);
        f.cmdOk->click();
        EXPECT_TRUE(f.isVisible());
        EXPECT_FALSE(f.OK);
        boxes.Queue(modMessage::Yes);
        f.cmdOk->click();
        EXPECT_TRUE(f.OK);
        EXPECT_FALSE(f.isVisible());
    });
    app->RunFCode(QStringLiteral("NIGrp"));

    EXPECT_EQ(boxes.Prompts(),
              (QStringList{Empty, NoneMarked, NotInvoiceable(1), NotInvoiceable(2),
                           QStringLiteral("Attenzione: il documento 1.2026 non è più consegnabile. Azione annullata"),
                           Create(1), Create(1)}));
    const QString refusal = QStringLiteral("48 Brantel Torvik."), question = QStringLiteral("36 Brantel Torvik.");
    // One entry per prompt in the same order, which ties each text above to its buttons, icon and
    // title: refusals show 48, questions 36.
    EXPECT_EQ(Styles(), (QStringList{refusal, refusal, question, question, refusal, question, question}));
    // The state set by the first Yes was written at once and survives the later steps, so only a2
    // ends up on the invoice.
    EXPECT_EQ(State(a1), QStringLiteral("NF"));
    EXPECT_EQ(State(a2), QStringLiteral("CL"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT h.DOCST, h.DOCNR, l.RFDOC FROM DFAT1 h JOIN DFAT2 l ON l.DOCID = h.DOCID")),
              QStringLiteral("WT|1|%1").arg(a2));
    EXPECT_EQ(invoiceWindows, 1);
    EXPECT_EQ(noteWindows, 0);
}

TEST_P(GroupingWindow, AnnullaAndTheCloseBoxWriteNothingButNotInvoiceableStays)
{
    const QString before = Snapshot() + Billing();
    modModal::ScopedHandler<frmFatGrp> cancel([&](frmFatGrp& f) {
        Choose(f, QStringLiteral("Alfa Spa"));
        Press(f, 1);
        f.cmdCancel->click();
    });
    app->RunFCode(QStringLiteral("NIGrp"));
    {
        // The inner scope ends this handler before the next part. While it lives, it has to answer
        // in place of the cancel handler registered earlier for the same window type.
        modModal::ScopedHandler<frmFatGrp> close([&](frmFatGrp& f) {
            Choose(f, QStringLiteral("Alfa Spa"));
            Press(f, 1);
            f.close();
            EXPECT_FALSE(f.OK);
        });
        app->RunFCode(QStringLiteral("NDGrp"));
    }
    // Covers both ways out, the button after choosing an invoice note and the close box after
    // choosing a note to group: marking alone must not write.
    EXPECT_EQ(Snapshot() + Billing(), before);
    EXPECT_TRUE(boxes.Prompts().isEmpty());

    modModal::ScopedHandler<frmFatGrp> setAside([&](frmFatGrp& f) {
        Choose(f, QStringLiteral("Alfa Spa"));
        Press(f, 2);
        boxes.Queue(modMessage::Yes);
        // This command writes immediately and does not wait for the window to be confirmed, so the
        // cancel that follows cannot take it back.
        f.cmdNF->click();
        f.cmdCancel->click();
    });
    app->RunFCode(QStringLiteral("NIGrp"));
    EXPECT_EQ(State(a2), QStringLiteral("NF"));
    EXPECT_EQ(Count(QStringLiteral("DFAT1")), 0);
}

// A note changed meanwhile rolls back every note of the same command.
TEST_P(GroupingWindow, NotInvoiceableChangesAllMarkedNotesOrNone)
{
    modModal::ScopedHandler<frmFatGrp> pick([&](frmFatGrp& f) {
        Choose(f, QStringLiteral("Alfa Spa"));
        Press(f, 1);
        Press(f, 2);
        // Stands for another workstation closing the note while it is marked here. The grid still
        // shows the old state, so the command has to test the stored one.
        DB().Exec(QStringLiteral("UPDATE DDEL1 SET DOCST = 'CL' WHERE DOCID = ?"), {a2});
        boxes.Queue(modMessage::Yes);
        f.cmdNF->click();
        // Both rows stay visible, since a row may be hidden only when its change was really kept.
        EXPECT_EQ(Grid(f).size(), 2);
        f.cmdCancel->click();
    });
    app->RunFCode(QStringLiteral("NIGrp"));
    // Entry 0 is the question about the two notes; entry 1 is the message that names the note
    // which could not be changed.
    EXPECT_EQ(boxes.Prompts().value(1),
              QStringLiteral("Attenzione: errore nel cambiamento di stado del documento 2.2026 ! Azione annullata"));
    EXPECT_EQ(State(a1), QStringLiteral("CN"));
}

TEST_P(GroupingWindow, GroupPickOffersOpenNotesAndAnyOtherLetterBehavesAsC)
{
    const qint32 open2 = NoteOf(1, QStringLiteral("OP"), QDate(2026, 5, 12), {{1, "C3", "2"}});
    // A supplier's open note is offered for grouping, unlike for invoicing, which is why Gamma
    // Forniture is in the list below. Beta Srl is missing because its one note is already
    // delivered.
    NoteOf(5, QStringLiteral("OP"), QDate(2026, 5, 12), {{1, "C3", "2"}});
    const QString opText = Value(QStringLiteral("SELECT STEXT FROM BSTAD WHERE STATE = 'OP'")).toString().trimmed();
    int noteWindows = 0;
    modModal::ScopedHandler<frmDelDoc> note([&](frmDelDoc& w) {
        ++noteWindows;
        EXPECT_EQ(w.Document()->Mode(), cDocDelivery::ViewMode);
        w.cmdCancel->click();
    });
    auto asC = [&](frmFatGrp& f) {
        EXPECT_TRUE(f.cmdNF->isHidden());
        EXPECT_EQ(Partners(f), (QStringList{"Alfa Spa|Milano", "Gamma Forniture|Brescia"}));
        EXPECT_EQ(Headers(f), (QStringList{"N°Doc.", "Tipo Doc.", "Stato", "Dt Doc.", "Dt Con.", "id dOC(h)", "value(h)"}));
        Choose(f, QStringLiteral("Alfa Spa"));
        EXPECT_EQ(Grid(f).value(0),
                  QStringLiteral("5.2026|%1|%2|09/05/2026|11/05/2026|%3|0|2").arg(conText, opText).arg(open1));
    };
    modModal::ScopedHandler<frmFatGrp> pick([&](frmFatGrp& f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Creazione gruppo consegne"));
        asC(f);
        // Opens the note for viewing without marking it. The single press that follows must leave
        // row 1 marked, or the confirmation would not count 2.
        DoubleClick(f, 1);
        Press(f, 1);
        Press(f, 2);
        boxes.Queue(modMessage::Yes);
        f.cmdOk->click();
    });
    app->RunFCode(QStringLiteral("NDGrp"));
    // The one note window is the one from the double click; the new group is not opened after the
    // run.
    EXPECT_EQ(noteWindows, 1);
    EXPECT_EQ(boxes.Prompts(), QStringList{Create(2)});
    EXPECT_EQ(State(open1) + State(open2), QStringLiteral("RGRG"));
    // One open group with the two lines of open1 and the one of open2, hence 3.
    EXPECT_EQ(Rows(QStringLiteral("SELECT h.DOCST, COUNT(*) FROM DDEL1 h JOIN DDEL2 l ON l.DOCID = h.DOCID "
                                  "WHERE h.DOCTP = 'CGR' GROUP BY h.DOCST")),
              QStringLiteral("OP|3"));

    // Initialised directly with a letter other than those of the known modes, without running the
    // window modally, to show that it falls back to the grouping list.
    frmFatGrp x(*app);
    x.InitForm(QStringLiteral("X"));
    EXPECT_EQ(Partners(x), (QStringList{"Alfa Spa|Milano", "Gamma Forniture|Brescia"}));
    EXPECT_TRUE(x.cmdNF->isHidden());
    EXPECT_EQ(Headers(x).value(2), QStringLiteral("Stato"));
}

TEST_P(GroupingWindow, LinkPickListsTheGivenPartnersUnlinkedPurchaseDocumentsNewestFirst)
{
    auto purchase = [&](const char* type, const char* state, qint32 partner, const QDate& date, const QVariant& rfTyp) {
        return DB()
            .ExecInsert(QStringLiteral("INSERT INTO DODA1 (DOCTP, DOCST, DOCYE, DOCNR, BPSID, ORDDT, RFTYP) "
                                       "VALUES (?, ?, 2026, ?, ?, ?, ?)"),
                        {QLatin1String(type), QLatin1String(state), int(Count(QStringLiteral("DODA1"))) + 1, partner,
                         date, rfTyp})
            .toLongLong();
    };
    // A typed null, so that RFTYP is stored as NULL. The second document stores an empty string
    // instead, and both must count as not linked.
    const QVariant none(QMetaType(QMetaType::QString));
    const qint64 older = purchase("ODA", "CN", 5, QDate(2026, 4, 1), none);
    const qint64 newer = purchase("ACT", "CP", 5, QDate(2026, 4, 20), QStringLiteral(""));
    // From here on each document breaks one condition of the list: it is already linked, still
    // open, of another type, or of another partner.
    purchase("ODA", "CN", 5, QDate(2026, 4, 25), QStringLiteral("P"));
    purchase("ODA", "OP", 5, QDate(2026, 4, 26), none);
    purchase("DTA", "CN", 5, QDate(2026, 4, 27), none);
    purchase("ODA", "CN", 6, QDate(2026, 4, 28), none);
    int noteWindows = 0;
    modModal::ScopedHandler<frmDelDoc> note([&](frmDelDoc& w) {
        ++noteWindows;
        w.cmdCancel->click();
    });
    {
        modModal::ScopedHandler<frmFatGrp> pick([&](frmFatGrp& f) {
            EXPECT_EQ(f.windowTitle(), QStringLiteral("Associazione documenti di acquisto"));
            EXPECT_EQ(f.cmdOk->text(), QStringLiteral("Associa"));
            EXPECT_TRUE(f.cmdNF->isHidden());
            EXPECT_EQ(Partners(f), QStringList{"Gamma Forniture|Brescia"});
            Choose(f, QStringLiteral("Gamma Forniture"));
            // A fatal assertion in a lambda leaves only the lambda, so the window code goes on
            // after a failure here; the checks after the pick then report the missing result.
            ASSERT_EQ(f.grdCons->Rows(), 2);
            EXPECT_EQ(f.grdCons->CellText(1, frmFatGrp::ColId), QString::number(newer));
            EXPECT_EQ(f.grdCons->CellText(2, frmFatGrp::ColId), QString::number(older));
            EXPECT_EQ(f.grdCons->CellText(2, 4), QStringLiteral("01/04/2026"));
            DoubleClick(f, 1);
            Press(f, 2);
            boxes.Queue(modMessage::Yes);
            f.cmdOk->click();
        });
        const std::optional<QVector<qint64>> picked = frmFatGrp::PickPurchaseDocuments(*app, QStringLiteral("5"));
        ASSERT_TRUE(picked.has_value());
        EXPECT_EQ(*picked, QVector<qint64>{older});
    }
    EXPECT_EQ(boxes.Prompts(), QStringList{QStringLiteral("Sono stati selezionati 1 documenti.\r\nAssociare i documenti "
                                                          "selezionati al documento contabile?\r\nl'operazione non potrà "
                                                          "essere annullata successivamente")});
    // The double click on row 1 above opens nothing in this mode, and it does not mark the row
    // either: only the older document was returned.
    EXPECT_EQ(noteWindows, 0);
    modModal::ScopedHandler<frmFatGrp> cancel([](frmFatGrp& f) { f.cmdCancel->click(); });
    // Cancelling gives no value at all, which a caller can tell apart from a list of chosen
    // documents.
    EXPECT_FALSE(frmFatGrp::PickPurchaseDocuments(*app, QStringLiteral("5")).has_value());
}

TORVIK_ON_BOTH_BACKENDS(GroupingWindow);

} // namespace
