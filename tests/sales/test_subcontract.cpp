// The delivery note to a subcontractor made from a purchase document, as a
// user goes through it: the purchase positions exploded into their bills
// (the external bill on request), the components ticked, the note confirmed
// and saved, and its goods issue at once or later; cancelling either window
// writes nothing.
#include "FlowFixture.h"
#include "cDocDelivery.h"
#include "cMaterials.h"
#include "cMovPosting.h"
#include "cSalesDelivery.h"
#include "controls/cGrid.h"
#include "windows/frmDelDoc.h"
#include "windows/frmDoc2Mov.h"
#include "windows/frmPosPick.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace sales_test;

namespace {

// Compared letter by letter with the prompt shown. P3 is the one position whose technical bill
// comes back empty although a bill is counted for it; C3 counts none and raises no question.
const QString AskExternal = QStringLiteral("Per il codice 'P3' non esiste una distinta tecnica.\n"
                                           "Utilizzare la distinte base esterna?");
const QString AskIssue = QStringLiteral("Effettuare l'uscita merci ora?");

// The bills come from two hooks that the fixture fills with fixed answers. They also log their
// calls in "asked", so a test can check which bills were read, in what order and for what
// quantity.
class Subcontract : public FlowTest
{
protected:
    void SetUp() override
    {
        FlowTest::SetUp();
        // A fatal failure in the base set-up returns from that function alone, so it has to be
        // checked here before the fixture is used further.
        if (HasFatalFailure())
            return;
        // The user holds just the three rights listed, so a step that needed another one would be
        // refused.
        session.all = false;
        session.rights = {QStringLiteral("TDEL1"), QStringLiteral("TDEL2"), QStringLiteral("IMAT4")};
        // Purchase document 1 of supplier 5: P1 with a technical bill, C3
        // without any, P3 with an external bill only (position numbers with a gap).
        const qint32 id = DB().ExecInsert(QStringLiteral("INSERT INTO DODA1 (DOCTP, DOCST, DOCYE, DOCNR, BPSID) "
                                                         "VALUES ('ACT', 'OP', 2026, 1, 5)"))
                              .toInt();
        // The positions below are inserted under DOCID 1 and the tests ask for document "1", so
        // the set-up stops if the database gave another number.
        ASSERT_EQ(id, 1);
        DB().Exec(QStringLiteral("INSERT INTO DODA2 (DOCID, POSID, MATID, MATXT, ORQTY, UMQTY, IVAID) VALUES "
                                 "(1, 1, 'P1', 'Telaio', 2, 'PZ', '22'), (1, 2, 'C3', 'Rondella acquisto', 3, 'PZ', '10'), "
                                 "(1, 4, 'P3', 'Staffa', 1, 'PZ', '22')"));
        cMaterials::Hooks& h = app->MatMan()->hooks();
        // The type is logged but does not affect the answer: P3 counts one bill even though its
        // technical one turns out empty.
        h.BillCount = [this](const QString& m, const QString& type) {
            asked << QStringLiteral("count ") + m + u'|' + type;
            return m == u"P1" || m == u"P3" ? 1 : 0;
        };
        // Quantities are multiplied by the position's own: 2 pieces of P1 need 4 of A1 and 2 of
        // B2, and 1 piece of P3 needs 4 of C3.
        h.BillLevel = [this](const QString& m, Quantity& qty, const QString& type, bool dispo) {
            asked << QStringLiteral("list %1|%2|%3|%4").arg(m, qty.ToPlainDisplay(), type).arg(dispo);
            RecordsetPtr rs = Recordset::Create();
            rs->Fields().Append(QStringLiteral("MATSE"), adVarChar, 50);
            rs->Fields().Append(QStringLiteral("QTY"), adNumeric, 0, adFldUnspecified, 6);
            rs->Fields().Append(QStringLiteral("UMQTY"), adVarChar, 5);
            rs->Open();
            const auto add = [&](const char* item, Quantity q) {
                rs->AddNew();
                // The fields are set by index, in the order they were appended above: item,
                // quantity, unit.
                rs->SetValue(0, QLatin1String(item));
                rs->SetValue(1, QVariant::fromValue(q));
                rs->SetValue(2, QStringLiteral("PZ"));
                rs->Update();
            };
            if (m == u"P1" && type == u"DB") {
                add("A1", qty * Quantity::FromInt(2));
                add("B2", qty);
            } else if (m == u"P3" && type == u"DL") {
                add("C3", qty * Quantity::FromInt(4));
            }
            // For P3 with type "DB" nothing was added. That empty list leads to the question about
            // the external bill, and a Yes to a second call with "DL".
            return rs;
        };
    }
    // The pick list's rows as shown, and the rows to untick (1 = first).
    QStringList Pick(frmMovPos& f, std::initializer_list<int> untick = {})
    {
        // Grid rows and columns count from 1. A line ends in "x" when the row is ticked and in "-"
        // when it is not.
        QStringList rows;
        for (int r = 1; r <= f.grdSel->Rows(); ++r) {
            QStringList cells;
            for (int c = 1; c <= 6; ++c)
                cells << f.grdSel->CellText(r, c);
            rows << cells.join(u'|') + (f.IsChecked(r) ? QStringLiteral("|x") : QStringLiteral("|-"));
        }
        // Unticking comes after reading, so the returned lines show the list as it was offered.
        for (int r : untick)
            f.SetChecked(r, false);
        return rows;
    }
    QString Notes() { return Rows(QStringLiteral("SELECT DOCTP, DOCST, BPSID, RFTYP, RFDOC FROM DDEL1 ORDER BY DOCID")); }
    QString Positions() { return Rows(QStringLiteral("SELECT POSID, MATID, MATXT, ORQTY, UMQTY FROM DDEL2 ORDER BY POSID")); }

    // Cleared by the test that goes through several runs, since the hooks keep adding to it.
    QStringList asked;
};

// The whole way with each window confirmed: pick list, delivery note, goods issue. Both questions
// are answered Yes, and one component is unticked on the way to show that it appears in neither
// the note nor the issue.
TEST_P(Subcontract, TheTickedComponentsBecomeTheNoteAndItsGoodsIssue)
{
    QStringList offered, shown;
    modModal::ScopedHandler<frmMovPos> pick([&](frmMovPos& f) {
        // Row 2 is B2, which came from the bill of P1.
        offered = Pick(f, {2});
        f.cmdOk->click();
    });
    modModal::ScopedHandler<frmDelDoc> note([&](frmDelDoc& w) {
        // Five values from the head and then one line for each of three positions, which makes the
        // eight entries expected below.
        shown << w.windowTitle() << w.txtDocState->text() << w.txtBPSID->text() << w.txtDocRif->text()
              << w.txtNPos->text();
        for (int r = 1; r <= w.grdDet->Rows(); ++r)
            shown << QStringList{w.grdDet->CellText(r, frmDelDoc::dcState), w.grdDet->CellText(r, frmDelDoc::dcPos),
                                 w.grdDet->CellText(r, frmDelDoc::dcItem), w.grdDet->CellText(r, frmDelDoc::dcText),
                                 w.grdDet->CellText(r, frmDelDoc::dcQty), w.grdDet->CellText(r, frmDelDoc::dcVat)}
                         .join(u'|');
        w.cmdOk->click();
    });
    QStringList lines;
    modModal::ScopedHandler<frmDoc2Mov> issue([&](frmDoc2Mov& f) {
        for (const MovPosting::Line& l : f.Lines())
            lines << QStringLiteral("%1|%2|%3|%4|%5").arg(l.matId, l.sign, l.kind).arg(l.bpsid).arg(l.qty.ToPlainDisplay());
        f.cmdOk->click();
    });
    // The answers are taken in the order in which the questions appear, so the external bill has
    // to be queued first.
    boxes.Queue(modMessage::Yes); // the external bill
    boxes.Queue(modMessage::Yes); // the goods issue now
    const qint32 id = app->SD()->AddDelFromACT(QStringLiteral("1"), QStringLiteral("5"));
    EXPECT_EQ(boxes.Prompts(), (QStringList{AskExternal, AskIssue}));
    // C3 is counted once and not listed, as it has no bill. P3 is listed twice, first with "DB"
    // and then, after the Yes, with "DL".
    EXPECT_EQ(asked, (QStringList{"count P1|", "list P1|2|DB|1", "count C3|", "count P3|", "list P3|1|DB|1",
                                  "list P3|1|DL|1"}));
    // The first column is the purchase position, hence 1, 1, 2, 4. C3 appears twice and is not
    // merged: once bought as such, with the text of the purchase document, and once as a component
    // of P3.
    EXPECT_EQ(offered, (QStringList{"1|A1|Vite|4,00|PZ|22|x", "1|B2|Dado|2,00|PZ|22|x",
                                    "2|C3|Rondella acquisto|3,00|PZ|10|x", "4|C3|Rondella|4,00|PZ|22|x"}));
    ASSERT_GT(id, 0);
    ASSERT_EQ(shown.size(), 8);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("Nuovo documento: "))) << shown[0].toStdString();
    EXPECT_EQ(shown.mid(1, 2), (QStringList{"Nuovo", "5"}));
    EXPECT_FALSE(shown[3].isEmpty());
    // With B2 left out the note numbers its positions anew from 1 to 3, without the gaps of the
    // purchase document.
    EXPECT_EQ(shown.mid(4), (QStringList{"3", "I|1|A1|Vite|4,00|22", "I|2|C3|Rondella acquisto|3,00|10",
                                         "I|3|C3|Rondella|4,00|22"}));
    // The state is CN because the goods issue was posted; a note whose issue is declined stays at
    // OP.
    EXPECT_EQ(Notes(), QStringLiteral("CCV|CN|5|A|1"));
    EXPECT_EQ(Positions(), QStringLiteral("1|A1|Vite|4|PZ\n2|C3|Rondella acquisto|3|PZ\n3|C3|Rondella|4|PZ"));
    // Each position leaves the stock and is then held at the subcontractor.
    EXPECT_EQ(lines, (QStringList{"A1|-|Stock|5|4", "A1|+|OutWk|5|4", "C3|-|Stock|5|3", "C3|+|OutWk|5|3",
                                  "C3|-|Stock|5|4", "C3|+|OutWk|5|4"}));
    // A1 gave 4 and C3 gave 3 and 4. B2 was unticked and stays at 100.
    EXPECT_EQ(Rows(QStringLiteral("SELECT MATID, FREQY FROM STOCK WHERE BPSID = 0 ORDER BY MATID")),
              QStringLiteral("A1|96\nB2|100\nC3|93"));
}

// In each case the user stops at a different point. Declining the external bill drops P3 from the
// list, which leaves 3 rows; accepting it adds the component C3 and gives 4.
TEST_P(Subcontract, DecliningOrCancellingStopsWhereTheUserStops)
{
    const struct
    {
        const char* name;
        modMessage::Result external;
        bool pickOk, noteOk;
        int offered;
        bool saved;
    } cases[] = {
        {"no external bill, pick list cancelled", modMessage::No, false, false, 3, false},
        {"note window cancelled", modMessage::Yes, true, false, 4, false},
        {"issue declined", modMessage::No, true, true, 3, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The prompts and the logged calls are kept in the fixture, so they are emptied before
        // each run.
        boxes.Clear();
        asked.clear();
        int offered = 0, notes = 0;
        modModal::ScopedHandler<frmMovPos> pick([&](frmMovPos& f) {
            offered = f.grdSel->Rows();
            (c.pickOk ? f.cmdOk : f.cmdCancel)->click();
        });
        modModal::ScopedHandler<frmDelDoc> note([&](frmDelDoc& w) {
            ++notes;
            (c.noteOk ? w.cmdOk : w.cmdCancel)->click();
        });
        // The goods issue window must not appear in these cases. If it does, the test fails, and
        // the cancel lets the call return.
        modModal::ScopedHandler<frmDoc2Mov> issue([&](frmDoc2Mov& f) {
            ADD_FAILURE() << "no goods issue";
            f.cmdCancel->click();
        });
        boxes.Queue(c.external);
        // Declines the goods issue, a question that is reached just in the case that saves the
        // note.
        boxes.Queue(modMessage::No);
        const qint32 id = app->SD()->AddDelFromACT(QStringLiteral("1"), QStringLiteral("5"));
        EXPECT_EQ(offered, c.offered);
        // The note window opens once the pick list has been confirmed, and not before.
        EXPECT_EQ(notes, c.pickOk ? 1 : 0);
        QStringList prompts{AskExternal};
        if (c.saved)
            prompts << AskIssue;
        EXPECT_EQ(boxes.Prompts(), prompts);
        if (!c.saved) {
            // A cancelled run returns 0, and no note header has been written by then.
            EXPECT_EQ(id, 0);
            EXPECT_EQ(Count(QStringLiteral("DDEL1")), 0);
            continue;
        }
        EXPECT_GT(id, 0);
        // Saved and left open: the issue can be posted later.
        EXPECT_EQ(Notes(), QStringLiteral("CCV|OP|5|A|1"));
        EXPECT_EQ(Positions(), QStringLiteral("1|A1|Vite|4|PZ\n2|B2|Dado|2|PZ\n3|C3|Rondella acquisto|3|PZ"));
        EXPECT_EQ(Count(QStringLiteral("DMOV1")), 0);
    }
}

// With both hooks empty nothing is exploded and nothing is asked: the three purchase positions are
// offered as they are, under their own numbers 1, 2 and 4.
TEST_P(Subcontract, WithoutBillsEachPositionGoesAsItself)
{
    app->MatMan()->hooks().BillCount = nullptr;
    app->MatMan()->hooks().BillLevel = nullptr;
    QStringList offered;
    modModal::ScopedHandler<frmMovPos> pick([&](frmMovPos& f) {
        offered = Pick(f);
        f.cmdCancel->click();
    });
    // The supplier is left empty here, and the positions of document 1 are found all the same.
    EXPECT_EQ(app->SD()->AddDelFromACT(QStringLiteral("1"), QString()), 0);
    EXPECT_EQ(offered, (QStringList{"1|P1|Telaio|2,00|PZ|22|x", "2|C3|Rondella acquisto|3,00|PZ|10|x",
                                    "4|P3|Staffa|1,00|PZ|22|x"}));
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << boxes.Prompts().join(u'|').toStdString();
}

} // namespace

// Instantiates the suite; without this line its TEST_P bodies would not run.
TORVIK_ON_BOTH_BACKENDS(Subcontract);
