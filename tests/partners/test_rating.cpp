/*
 * Plays the user in the supplier evaluation window and the yearly class window, then checks what
 * reached the DESUP and DESU2 tables. A test installs a ScopedHandler first and makes the bp call
 * that opens the window afterwards, because the handler's lambda acts while that call is still
 * running. Answers to message boxes are queued in boxes before the click that raises the question,
 * and the prompts shown are read back from it. The later tests put cPartnerData on a second
 * connection next to the first, so that two workstations save over each other's readings. The
 * clock is fixed for each test, which makes the stored dates predictable.
 */
#include "PartnersFixture.h"
#include "DataError.h"
#include "cPartnerData.h"
#include "controls/cGrid.h"
#include "services/modServices.h"
#include "model/zcDocument.h"
#include "model/zcTextBlock.h"
#include "windows/frmPreview.h"
#include "windows/frmValFor.h"
#include "windows/frmValForRie.h"
#include "windows/zcPrinter.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <functional>
#include <thread>

using namespace partners_test;

namespace {

void Press(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton); }

class Rating : public PartnersTest
{
protected:
    void SetUp() override
    {
        PartnersTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be asked
        // for here before the rest is prepared.
        if (HasFatalFailure())
            return;
        // New evaluations and saved year rows take their date from this clock: 14/03/2026 in the
        // window, 2026-03-14 in the tables.
        modEnvironment::SetNow(QDateTime(QDate(2026, 3, 14), QTime(9, 30)));
        modServices::AttachPrintLibrary();
    }
    void TearDown() override
    {
        // The fixed time is held outside the fixture, so it is taken back here and does not reach
        // the next test.
        modEnvironment::SetNow({});
        PartnersTest::TearDown();
    }
    // A stored evaluation of supplier 2 for a purchase document.
    void Evaluated(int docRif, const QDate& date, std::optional<int> score, const char* cls = nullptr)
    {
        // The rated incoming note, of the evaluation's year.
        DB().Exec(QStringLiteral("INSERT INTO DODA1 (DOCID, DOCTP, DOCST, DOCYE, DOCNR, SERIE) VALUES (?, 'DTA', 'CL', ?, ?, 'DTA')"),
                  {docRif, date.year(), docRif});
        // Check 1 is stored as yes and check 7 as no, while checks 2 to 6 stay NULL. docRif is
        // also the document's number and part of the delivery note, so 200 gives B200. A missing
        // score is bound as a NULL of integer type.
        DB().Exec(QStringLiteral("INSERT INTO DESUP (SUPID, DOCRIF, DTREG, DDTNR, PTEXT, RCNNR, VAL01, VAL07, VALNR) "
                                 "VALUES (2, ?, ?, ?, 'nota', 'R1', 1, 0, ?)"),
                  {docRif, date, QStringLiteral("B%1").arg(docRif), score ? QVariant(*score) : QVariant(QMetaType(QMetaType::Int))});
        // Without a class no DESU2 row is made for the year. The yearly window's tests rely on
        // that gap to see the missing row being created.
        if (cls)
            DB().Exec(QStringLiteral("INSERT INTO DESU2 (SUPID, YEARB, BPCLS) VALUES (2, ?, ?)"), {date.year(), QLatin1String(cls)});
    }
    // Flattens the evaluation of one document into text, NULL as a dash and an empty text as
    // nothing, so the two can be told apart. "B7/26|||-" is a delivery note, an empty note, an
    // empty report and a NULL first check. Only the first row found is read, so tests about
    // duplicates count the rows as well.
    QString Row(int docRif)
    {
        RecordsetPtr rs = DB().GetRS(QStringLiteral("SELECT SUPID, DTREG, DDTNR, PTEXT, RCNNR, VAL01, VAL02, VAL03, VAL04, "
                                                    "VAL05, VAL06, VAL07, VALNR FROM DESUP WHERE DOCRIF = ?"),
                                     {docRif}, 0);
        if (rs->Eof())
            return QStringLiteral("none");
        QStringList cells;
        for (int i = 0; i < rs->FieldCount(); ++i) {
            const QVariant v = rs->Value(i);
            cells << (v.isNull() ? QStringLiteral("-")
                                 : v.typeId() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate) : v.toString());
        }
        return cells.join(u'|');
    }
    // Counts the whole table, whatever the supplier, so the expected number must include the rows
    // a test stored through Evaluated.
    int Count(const QString& table)
    {
        return Value(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
    }
};
TORVIK_ON_BOTH_BACKENDS(Rating);

TEST_P(Rating, OnlyAPartnerWithItsRatingEnabledIsRated)
{
    // Zero, an empty text, a text that is no number, a negative and an unknown id are simply not
    // rated. Partner 1 is a customer and 3 a supplier without rating.
    for (const QVariant& id : {QVariant(0), QVariant(QString()), QVariant(QStringLiteral("x")), QVariant(-2),
                               QVariant(99), QVariant(1), QVariant(3)})
        EXPECT_FALSE(bp->GetValForEnable(id)) << id.toString().toStdString();
    // An id is accepted as a number and as text alike.
    EXPECT_TRUE(bp->GetValForEnable(2));
    EXPECT_TRUE(bp->GetValForEnable(QStringLiteral("5")));
    // A customer or a supplier without rating opens no window.
    modModal::ScopedHandler<frmValFor> never([](frmValFor&) { ADD_FAILURE() << "the window opened"; });
    EXPECT_FALSE(bp->RateDelivery(100, 1, QStringLiteral("B1")));
    EXPECT_FALSE(bp->RateDelivery(100, 3, QStringLiteral("B1")));
    // The refusal comes before anything is written: no evaluation row is left behind.
    EXPECT_EQ(Count(QStringLiteral("DESUP")), 0);
}

TEST_P(Rating, ANewEvaluationStoresItsChecksOnlyWhenConfirmed)
{
    // Untouched checks are not applicable; the delivery note comes from the document.
    {
        modModal::ScopedHandler<frmValFor> h([&](frmValFor& frm) {
            EXPECT_EQ(frm.txtVendor->text(), QStringLiteral("Beta Srl"));
            EXPECT_EQ(frm.txtData->text(), QStringLiteral("14/03/2026"));
            EXPECT_EQ(frm.txtDDT->text(), QStringLiteral("B7"));
            EXPECT_TRUE(frm.cmdClose->isHidden());
            EXPECT_FALSE(frm.cmdNR->isHidden());
            // With the delivery note empty the first press stops at its prompt. Once it is filled,
            // the second press stops at the missing score. Neither press gets as far as the
            // confirmation, so no answer is queued yet.
            frm.txtDDT->clear();
            Press(frm.cmdOk);
            frm.txtDDT->setText(QStringLiteral("B7/26"));
            Press(frm.cmdOk);
            EXPECT_EQ(boxes.Prompts(), (QStringList{"Digitare n° DDT", "inserire la valutazione fornitore"}));
            // The list position is half the score: position 3 is stored as 6, and further down 4
            // stands for 8 and 5 for 10.
            frm.cmbVal->setCurrentIndex(3);
            // The answer has to wait in the queue before the click, as the question is asked
            // during it. After No the window stays usable and OK stays false, so the same button
            // can be pressed again.
            boxes.Queue(modMessage::No);
            Press(frm.cmdOk);
            EXPECT_FALSE(frm.OK);
            boxes.Queue(modMessage::Yes);
            Press(frm.cmdOk);
            EXPECT_TRUE(frm.OK);
        });
        EXPECT_TRUE(bp->RateDelivery(100, 2, QStringLiteral("B7")));
    }
    // The seven dashes are the untouched checks. The empty note and report of a new evaluation are
    // stored as empty texts, not as NULL.
    EXPECT_EQ(Row(100), QStringLiteral("2|2026-03-14|B7/26|||-|-|-|-|-|-|-|6"));
    // Messages 0 and 1 are the two refusals and message 2 is the first confirmation, so three must
    // exist before they are indexed.
    ASSERT_GE(boxes.Messages().size(), 3);
    EXPECT_EQ(boxes.Messages()[0].style, modMessage::OkOnly | modMessage::Exclamation);
    EXPECT_EQ(boxes.Messages()[2].prompt, QStringLiteral("Confermare e salvare le informazioni digitate?"));
    EXPECT_EQ(boxes.Messages()[2].style, modMessage::YesNo | modMessage::Question);
    EXPECT_EQ(boxes.Messages()[2].title, QStringLiteral("Brantel Torvik."));

    // Without an evaluation: no score and no checks, even when some were clicked.
    boxes.Clear();
    {
        modModal::ScopedHandler<frmValFor> h([&](frmValFor& frm) {
            frm.Option(1, 0)->setChecked(true);
            frm.txtNote->setText(QStringLiteral("in ritardo"));
            frm.txtRCN->setText(QStringLiteral("RNC 3"));
            // This button asks for confirmation as well, but it does not insist on a score.
            boxes.Queue(modMessage::Yes);
            Press(frm.cmdNR);
        });
        EXPECT_TRUE(bp->RateDelivery(101, 2, QStringLiteral("B8")));
    }
    EXPECT_EQ(Row(101), QStringLiteral("2|2026-03-14|B8|in ritardo|RNC 3|-|-|-|-|-|-|-|-"));

    // The window cannot be closed but through its buttons.
    frmValFor frm(*app);
    EXPECT_FALSE(frm.windowFlags() & Qt::WindowCloseButtonHint);
    QTest::keyClick(&frm, Qt::Key_Escape);
    // close() returns false when the window refuses the close event, which is how a close from
    // outside the buttons arrives.
    EXPECT_FALSE(frm.close());
}

TEST_P(Rating, AStoredEvaluationIsShownAndInEditModeSavedKeepingItsDate)
{
    Evaluated(200, QDate(2025, 6, 1), 8);
    // The window is opened by the evaluation's own DOCID, whereas Evaluated and Row go by the
    // rated document's DOCRIF.
    const QString docId = Value(QStringLiteral("SELECT DOCID FROM DESUP WHERE DOCRIF = 200")).toString();
    {
        modModal::ScopedHandler<frmValFor> h([&](frmValFor& frm) {
            EXPECT_EQ(frm.txtData->text(), QStringLiteral("01/06/2025"));
            EXPECT_EQ(frm.txtDDT->text(), QStringLiteral("B200"));
            // Option takes the check's number, from 1, and the answer: 0 is yes, 1 is no, 2 is not
            // applicable. VAL01 = 1 therefore marks (1, 0), VAL07 = 0 marks (7, 1), and the NULL
            // in VAL02 marks (2, 2).
            EXPECT_TRUE(frm.Option(1, 0)->isChecked());
            EXPECT_TRUE(frm.Option(7, 1)->isChecked());
            EXPECT_TRUE(frm.Option(2, 2)->isChecked());
            EXPECT_EQ(frm.cmbVal->currentIndex(), 4);
            EXPECT_TRUE(frm.cmdOk->isHidden());
            EXPECT_TRUE(frm.cmdNR->isHidden());
            EXPECT_FALSE(frm.cmdClose->isHidden());
            // A check changed in view mode must be dropped on closing: the row read below still
            // has 1 in its first check.
            frm.Option(1, 1)->setChecked(true);
            Press(frm.cmdClose);
        });
        bp->ShowValFor(docId, false);
    }
    const QString before = Row(200);
    EXPECT_EQ(before, QStringLiteral("2|2025-06-01|B200|nota|R1|1|-|-|-|-|-|0|8"));
    {
        modModal::ScopedHandler<frmValFor> h([&](frmValFor& frm) {
            EXPECT_EQ(frm.cmdOk->text(), QStringLiteral("Salva"));
            EXPECT_TRUE(frm.cmdNR->isHidden());
            frm.Option(2, 0)->setChecked(true);
            frm.cmbVal->setCurrentIndex(5);
            boxes.Queue(modMessage::Yes);
            Press(frm.cmdOk);
        });
        bp->ShowValFor(docId, true);
    }
    // Check 2 goes from NULL to 1 and the score from 8 to 10. The date stays 2025-06-01 although
    // the clock stands in 2026, and the fields not touched keep their values.
    EXPECT_EQ(Row(200), QStringLiteral("2|2025-06-01|B200|nota|R1|1|1|-|-|-|-|0|10"));

    // The card's list.
    cGrid grid;
    for (const char* c : {"DOCID", "Data", "N° DDT", "Punti", "Note"})
        grid.AddColumn(QLatin1String(c), QString::fromUtf8(c), 0, 80, true);
    // A row is already in the grid before the refresh. One evaluation must leave exactly one row,
    // so the refresh has to replace the old content and not add to it.
    grid.AddRow();
    bp->RefreshValForList(grid, 2);
    ASSERT_EQ(grid.Rows(), 1);
    // Grid rows and columns count from 1, with the evaluation's DOCID in the first column.
    EXPECT_EQ(grid.CellText(1, 1), docId);
    EXPECT_EQ(grid.CellText(1, 2), QStringLiteral("01/06/2025"));
    EXPECT_EQ(grid.CellText(1, 3), QStringLiteral("B200"));
    EXPECT_EQ(grid.CellText(1, 4), QStringLiteral("10"));
    EXPECT_EQ(grid.CellText(1, 5), QStringLiteral("nota"));
}

TEST_P(Rating, TheYearlyWindowMakesARowPerYearAndSaveRewritesEveryYear)
{
    // Three evaluations fall in two years, so the window lists two rows. Only 2025 has a stored
    // class, and the row for 2024 has to be made when the window opens.
    Evaluated(300, QDate(2024, 2, 1), 6);
    Evaluated(301, QDate(2024, 9, 1), 8);
    Evaluated(302, QDate(2025, 1, 5), 4, "B");
    // Viewing also makes the missing rows.
    {
        modModal::ScopedHandler<frmValForRie> h([&](frmValForRie& frm) {
            EXPECT_EQ(frm.windowTitle(), QStringLiteral("Valutazione Beta Srl"));
            EXPECT_TRUE(frm.cmdOk->isHidden());
            ASSERT_EQ(frm.grdVal->Rows(), 2);
            // Left only through its buttons.
            EXPECT_FALSE(frm.windowFlags() & Qt::WindowCloseButtonHint);
            frm.reject();
            EXPECT_FALSE(frm.close());
            Press(frm.cmdCancel);
        });
        // The second argument chooses the mode: with 2 the save button is hidden, with 1 it is
        // shown.
        bp->GetValFor(2, 2);
    }
    EXPECT_EQ(Count(QStringLiteral("DESU2")), 2);
    // The row made on opening has a NULL class, not an empty text.
    EXPECT_TRUE(Value(QStringLiteral("SELECT BPCLS FROM DESU2 WHERE YEARB = 2024")).isNull());

    {
        modModal::ScopedHandler<frmValForRie> h([&](frmValForRie& frm) {
            EXPECT_FALSE(frm.cmdOk->isHidden());
            // The order of the years is not assumed. There are two rows, so 3 - r2024 is the other
            // one: 3 - 1 = 2 and 3 - 2 = 1.
            const int r2024 = frm.Year(1) == 2024 ? 1 : 2;
            EXPECT_EQ(frm.Class(3 - r2024), QStringLiteral("B"));
            // The year is not edited; the class takes a typed text.
            frm.BeginEdit(r2024, 1);
            EXPECT_TRUE(frm.cmbClas->isHidden());
            frm.BeginEdit(r2024, 2);
            EXPECT_FALSE(frm.cmbClas->isHidden());
            frm.cmbClas->setEditText(QStringLiteral("A+"));
            // EndEdit moves the typed text from the combo box into the grid cell, and Class then
            // reads it from there.
            frm.EndEdit();
            EXPECT_TRUE(frm.cmbClas->isHidden());
            EXPECT_EQ(frm.Class(r2024), QStringLiteral("A+"));
            Press(frm.cmdOk);
        });
        bp->GetValFor(2, 1);
    }
    RecordsetPtr rs = DB().GetRS(QStringLiteral("SELECT YEARB, BPCLS, DTREG FROM DESU2 WHERE SUPID = 2 ORDER BY YEARB"));
    QStringList rows;
    for (; !rs->Eof(); rs->MoveNext())
        rows << rs->Value(0).toString() + u'|' + rs->Value(1).toString() + u'|' + rs->Value(2).toDate().toString(Qt::ISODate);
    // The class of 2025 was not edited, yet its row has today's date too: the save writes both
    // years.
    EXPECT_EQ(rows, (QStringList{"2024|A+|2026-03-14", "2025|B|2026-03-14"}));
    // Saving the classes asks no question, unlike the evaluation window, so no answer had to be
    // queued.
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
}

TEST_P(Rating, ThePrintoutNeedsAYearAndShowsItsEvaluationsAndTheClassAsShown)
{
    // 2025 gets two scored evaluations and a class. The one of 2024 must not show up on that
    // year's printout.
    Evaluated(400, QDate(2025, 2, 1), 6, "A");
    Evaluated(401, QDate(2025, 3, 1), 9);
    Evaluated(402, QDate(2024, 3, 1), 2);
    QStringList blocks;
    // The preview opens from the print button while the yearly window is still open, so both
    // handlers have to be alive during the GetValFor call. The texts are collected into blocks,
    // which outlives both windows.
    modModal::ScopedHandler<frmPreview> preview([&](frmPreview& p) {
        zcDocument& doc = *p.Document()->Document();
        for (int i = 1; i <= doc.DocumentItems().Count(); ++i)
            blocks << doc.DocumentItems().ItemAs<zcTextBlock>(i)->Text();
        p.cmdClose->click();
    });
    modModal::ScopedHandler<frmValForRie> h([&](frmValForRie& frm) {
        // Takes away any selected year, so that the first press on print meets the prompt and
        // opens no preview.
        frm.grdVal->SetSelectedRow(0);
        frm.grdVal->clearSelection();
        Press(frm.cmdPrint);
        EXPECT_EQ(boxes.Prompts(), (QStringList{"Selezionare l'anno per la stampa"}));
        ASSERT_EQ(boxes.Messages()[0].style, modMessage::OkOnly | modMessage::Information);
        const int row = frm.Year(1) == 2025 ? 1 : 2;
        // The class is changed to C in the grid only. The printed title must show C, while the
        // table still holds A at the end.
        frm.BeginEdit(row, 2);
        frm.cmbClas->setEditText(QStringLiteral("C"));
        frm.EndEdit();
        frm.grdVal->SetSelectedRow(row);
        Press(frm.cmdPrint);
        Press(frm.cmdCancel);
    });
    bp->GetValFor(2, 1);
    ASSERT_FALSE(blocks.isEmpty());
    EXPECT_TRUE(blocks.contains(QStringLiteral("Stampa Valutazione Fornitore Beta Srl - Anno 2025 - Classe C")));
    EXPECT_TRUE(blocks.contains(QStringLiteral("B400")));
    EXPECT_TRUE(blocks.contains(QStringLiteral("B401")));
    EXPECT_FALSE(blocks.contains(QStringLiteral("B402")));
    // The average of the year's scores, (6 + 9) / 2 = 7.5, printed with two decimals and a comma.
    EXPECT_TRUE(blocks.contains(QStringLiteral("7,50")));
    // Not saved: the class stays as stored.
    EXPECT_EQ(Value(QStringLiteral("SELECT BPCLS FROM DESU2 WHERE YEARB = 2025")).toString(), QStringLiteral("A"));
}

TEST_P(Rating, TwoWorkstationsOpeningOneSupplierOrRatingOneDocumentLeaveOneRow)
{
    Evaluated(500, QDate(2025, 2, 1), 6);
    Evaluated(501, QDate(2026, 2, 1), 6);
    std::unique_ptr<clsDB> other = Database().OpenAnother();
    cPartnerData there(*other, nullptr);
    // The other workstation's window made the rows first.
    there.EnsureYearRows(2, there.RatingYears(2));
    {
        modModal::ScopedHandler<frmValForRie> h([](frmValForRie& frm) { Press(frm.cmdOk); });
        bp->GetValFor(2, 1);
    }
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
    EXPECT_EQ(Count(QStringLiteral("DESU2")), 2);

    // One evaluates a purchase document before the other's window reads it:
    // the later confirmation starts from it and wins.
    cPartnerData::Evaluation e;
    e.supplierId = 2;
    e.docRif = 600;
    e.ddt = QStringLiteral("primo");
    e.score = 2;
    // The second argument is the evaluation as it was read before the change. nullopt says that
    // there was none.
    there.StoreEvaluation(e, std::nullopt);
    modModal::ScopedHandler<frmValFor> h([&](frmValFor& frm) {
        // RateDelivery is given an empty delivery note, so this text can only come from the stored
        // evaluation.
        EXPECT_EQ(frm.txtDDT->text(), QStringLiteral("primo"));
        frm.txtDDT->setText(QStringLiteral("secondo"));
        frm.cmbVal->setCurrentIndex(5);
        boxes.Queue(modMessage::Yes);
        Press(frm.cmdOk);
    });
    EXPECT_TRUE(bp->RateDelivery(600, 2, QString()));
    // Only what this window changed is written: the empty note and report stay as the other stored them.
    EXPECT_EQ(Row(600), QStringLiteral("2|2026-03-14|secondo|-|-|-|-|-|-|-|-|-|10"));
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM DESUP WHERE DOCRIF = 600")).toInt(), 1);
}

// Workstations racing on one supplier's years and one document: each saves
// over what it read, so a save is either written or refused in Italian
// (nothing else: no deadlock, no key's refusal), and one row stays of each.
TEST_P(Rating, RacingConnectionsOnTheSameYearsAndDocumentNeverFail)
{
    Evaluated(700, QDate(2025, 2, 1), 6);
    Evaluated(701, QDate(2026, 2, 1), 6);
    std::atomic<int> failures{0}, written{0};
    // Each thread opens its own connection and data object. In every round it reads the evaluation
    // and both classes first, then saves against what it read, which leaves room for another
    // thread to save in between.
    auto worker = [&](int n) {
        try {
            std::unique_ptr<clsDB> db = Database().OpenAnother();
            cPartnerData data(*db, nullptr);
            for (int i = 0; i < 10; ++i) {
                data.EnsureYearRows(2, {2025, 2026});
                // In the first round there may be no evaluation yet. Several threads can then try
                // to create it at once, and only one row may come of it.
                const std::optional<cPartnerData::Evaluation> read = data.EvaluationOfDocument(800);
                const QList<QPair<int, QString>> classes{{2025, data.YearClass(2, 2025)}, {2026, data.YearClass(2, 2026)}};
                cPartnerData::Evaluation e = read.value_or(cPartnerData::Evaluation{});
                e.supplierId = 2;
                e.docRif = 800;
                e.ddt = QStringLiteral("W%1 %2").arg(n).arg(i);
                // The two saves are tried one by one, so a refusal of the evaluation does not skip
                // the classes.
                for (const auto& step : std::initializer_list<std::function<void()>>{
                         [&] { data.StoreEvaluation(e, read); },
                         [&] {
                             data.SaveYearClasses(2, {{2025, QStringLiteral("A%1").arg(n)}, {2026, QStringLiteral("B")}},
                                                  QDate(2026, 1, 1), classes);
                         }}) {
                    // ErrorNumber gives 0 when the step went through. ChangedElsewhere is a proper
                    // outcome of the race and is not counted at all, while any other number is a
                    // failure.
                    const long error = testdb::ErrorNumber(step);
                    if (error == 0)
                        ++written;
                    else if (error != DataError::ChangedElsewhere)
                        ++failures;
                }
            }
        } catch (...) {
            // An exception leaving a thread's function would end the whole program, so it is
            // turned into a counted failure here.
            ++failures;
        }
    };
    std::thread a(worker, 1), b(worker, 2), c(worker, 3);
    a.join();
    b.join();
    c.join();
    EXPECT_EQ(failures.load(), 0);
    // Up to 3 * 10 * 2 = 60 saves are tried. How many of them are refused depends on the timing,
    // so only a low limit can be checked.
    EXPECT_GE(written.load(), 2);
    EXPECT_EQ(Count(QStringLiteral("DESU2")), 2);
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM DESUP WHERE DOCRIF = 800")).toInt(), 1);
}

// Two workstations on one supplier's evaluations and yearly classes, the
// second's window read before the first saved.
TEST_P(Rating, TwoWorkstationsOnOneEvaluationOrOneSuppliersYears)
{
    Evaluated(900, QDate(2025, 2, 1), 6, "A");
    Evaluated(901, QDate(2026, 2, 1), 6, "B");
    std::unique_ptr<clsDB> other = Database().OpenAnother();
    cPartnerData here(DB(), nullptr), there(*other, nullptr);
    const qint32 docId = here.EvaluationOfDocument(900)->docId;
    using Change = std::function<void(cPartnerData::Evaluation&)>;
    // Each case has both workstations read the same evaluation and then change it in turn. The
    // case in capitals turns "nota" into "NOTA": a change of letter case alone must count as a
    // change, even where a database compares text without regard to case.
    const struct
    {
        const char* name;
        Change first, second;
        // True where both touch the same field, so the second save must fail and leave the first
        // one's row as it is.
        bool refused;
        const char* row; // after both, where the second is kept
    } cases[] = {
        {"the same field", [](auto& e) { e.note = QStringLiteral("da A"); }, [](auto& e) { e.note = QStringLiteral("da B"); },
         true, ""},
        {"the same field, in capitals", [](auto& e) { e.note = QStringLiteral("NOTA"); },
         [](auto& e) { e.note = QStringLiteral("nota di B"); }, true, ""},
        {"the same check", [](auto& e) { e.checks[1] = true; }, [](auto& e) { e.checks[1] = false; }, true, ""},
        {"different fields", [](auto& e) { e.note = QStringLiteral("da A"); }, [](auto& e) { e.rcn = QStringLiteral("R9"); },
         false, "2|2025-02-01|B900|da A|R9|1|-|-|-|-|-|0|6"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts back the fields the cases change, so that each case starts from the same row.
        // checks counts from 0, so checks[1] is the column VAL02.
        DB().Exec(QStringLiteral("UPDATE DESUP SET PTEXT = 'nota', RCNNR = 'R1', VAL02 = NULL WHERE DOCID = ?"), {docId});
        // Both readings are taken before either one saves. a and b stay as read, and the edited
        // copies are passed along with them, so that the update can tell what was changed.
        const cPartnerData::Evaluation a = *here.EvaluationById(docId), b = *there.EvaluationById(docId);
        cPartnerData::Evaluation ea = a, eb = b;
        c.first(ea);
        here.UpdateEvaluation(ea, a);
        c.second(eb);
        // Taken after the first save, so an unchanged row means that the first workstation's
        // change survived the refusal.
        const QString before = Row(900);
        const long error = testdb::ErrorNumber([&] { there.UpdateEvaluation(eb, b); });
        if (c.refused) {
            EXPECT_EQ(error, DataError::ChangedElsewhere);
            EXPECT_EQ(Row(900), before);
        } else {
            EXPECT_EQ(error, 0);
            // With different fields both changes stay: "da A" from the first and R9 from the
            // second.
            EXPECT_EQ(Row(900), QLatin1String(c.row));
        }
    }

    // A new evaluation of one document by both: the second is refused.
    cPartnerData::Evaluation e;
    e.supplierId = 2;
    e.docRif = 950;
    e.ddt = QStringLiteral("primo");
    here.StoreEvaluation(e, std::nullopt);
    e.ddt = QStringLiteral("secondo");
    EXPECT_EQ(testdb::ErrorNumber([&] { there.StoreEvaluation(e, std::nullopt); }), DataError::ChangedElsewhere);
    // Section 2, counted from 0, is the delivery note in Row's text.
    EXPECT_EQ(Row(950).section(u'|', 2, 2), QStringLiteral("primo"));

    // The yearly classes through the window: the other workstation's class of
    // 2025 stays, the window is told once and shows again with the typed classes.
    int shown = 0;
    // The handler runs once for each time the window is shown: first it provokes the conflict,
    // then it checks the window that comes back.
    modModal::ScopedHandler<frmValForRie> h([&](frmValForRie& frm) {
        ++shown;
        if (shown == 1) {
            frm.grdVal->SetCellText(2, 2, QStringLiteral("C"));
            // The other workstation saves 2025 from A to B while the window is still open with the
            // A it read. The last argument is what that workstation had read.
            there.SaveYearClasses(2, {{2025, QStringLiteral("B")}, {2026, QStringLiteral("B")}}, QDate(2026, 3, 1),
                                  {{2025, QStringLiteral("A")}, {2026, QStringLiteral("B")}});
            // Drops earlier prompts, so that the check below sees just the refusal.
            boxes.Clear();
            Press(frm.cmdOk);
        } else {
            EXPECT_EQ(frm.Class(2), QStringLiteral("C"));
            Press(frm.cmdCancel);
        }
    });
    bp->GetValFor(2, 1);
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(boxes.Prompts(), QStringList{DataError::ChangedElsewhereText()});
    // After the cancel the table holds what the other workstation saved, and the typed C is in
    // neither year.
    EXPECT_EQ(here.YearClass(2, 2025), QStringLiteral("B"));
    EXPECT_EQ(here.YearClass(2, 2026), QStringLiteral("B"));
}

} // namespace
