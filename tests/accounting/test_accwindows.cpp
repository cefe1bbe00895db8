// The accounting windows as a user works them: the due-date grid, the
// payment-terms editor, the code-table editors and pickers of the service.
#include "AccountingFixture.h"

#include "cRsFields.h"
#include "services/modServices.h"
#include "services/windows/frmMatchList.h"
#include "services/windows/frmTableCustomize.h"
#include "controls/cGrid.h"
#include "windows/frmPayRate.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace acctest;

namespace {

// Drives the due-date grid by calling its handlers directly, without showing the window; the boxes
// it would open are collected in the fixture and read from there.
class Windows : public AccountingTest
{
protected:
    struct Row
    {
        const char* date;
        const char* amount;
    };
    // A grid as a caller fills it; amounts typed as the user would.
    std::unique_ptr<frmRating> Grid(const char* document, const std::vector<Row>& rows, bool editable = true)
    {
        auto f = std::make_unique<frmRating>(*app);
        f->SetDocumentAmount(C(document));
        f->AllowRowChanges(editable);
        // SetCellText writes into the cell without opening an editor, which is how texts such as
        // 31/02/2024 or abc get as far as the check made on OK.
        for (const Row& r : rows) {
            const int row = f->grdPay->AddRow();
            f->grdPay->SetCellText(row, frmRating::ColDate, QString::fromUtf8(r.date));
            f->grdPay->SetCellText(row, frmRating::ColAmount, QString::fromUtf8(r.amount));
        }
        return f;
    }
    // "Conferma": the box it shows ("" when it closes) and OK.
    QString Confirm(frmRating& f)
    {
        // Earlier boxes are dropped first, so what is counted belongs to this click. OK must be
        // true exactly when no box came up.
        boxes.Clear();
        f.cmdOk_Click();
        EXPECT_LE(boxes.Prompts().size(), 1);
        EXPECT_EQ(f.OK, boxes.Prompts().isEmpty());
        return boxes.Prompts().isEmpty() ? QString() : boxes.Prompts().at(0);
    }
    static void Type(frmRating& f, int row, int col, const QString& text)
    {
        // The assertion leaves only this helper, not the calling test, which goes on with the cell
        // unchanged. Dates are typed in the combo box and the other columns in the line edit, and
        // EndEdit carries the text into the cell.
        ASSERT_TRUE(f.BeginEdit(row, col));
        if (col == frmRating::ColDate)
            f.cmbDtSca->setEditText(text);
        else
            f.txtEdit->setText(text);
        f.EndEdit();
    }
};

TORVIK_ON_BOTH_BACKENDS(Windows);

TEST_P(Windows, TheDueDateGridChecksInOrder)
{
    const QString differs = frmRating::SumDiffers();
    // An empty message means the grid is accepted. Rows meant to fail on a date or a zero still
    // add up to the document, as 100 and 0 do for 100, so the box cannot stem from the sum. The
    // 1/2/2024 case shows that dates are compared by value while the message quotes the text as
    // typed. A zero row passes when it stands alone and the document is zero too.
    const struct { const char* what; const char* document; std::vector<Row> rows; QString message; } cases[] = {
        {"thirds", "100", {{"01/02/2024", "33,33"}, {"01/03/2024", "33,33"}, {"01/04/2024", "33,34"}}, QString()},
        {"below one unit", "100", {{"01/02/2024", "0,50"}, {"01/03/2024", "99,50"}}, QString()},
        {"single differs", "100", {{"01/02/2024", "99,99"}}, differs},
        {"single zero of zero", "0", {{"01/02/2024", "0"}}, QString()},
        {"zero", "100", {{"01/02/2024", "100"}, {"01/03/2024", "0"}},
         QStringLiteral("Attenzione: la scadenza con data 01/03/2024 non può avere importo 0")},
        {"repeated", "100", {{"01/02/2024", "50"}, {"01/02/2024", "50"}},
         QStringLiteral("Attenzione: la scadenza con data 01/02/2024 è ripetuta.")},
        {"repeated in another form", "100", {{"1/2/2024", "50"}, {"01/02/2024", "50"}},
         QStringLiteral("Attenzione: la scadenza con data 1/2/2024 è ripetuta.")},
        {"sum", "100", {{"01/02/2024", "50"}, {"01/03/2024", "40"}}, differs},
        {"no date", "100", {{"31/02/2024", "50"}, {"01/03/2024", "50"}},
         QStringLiteral("Attenzione: la data di scadenza 31/02/2024 non è valida.")},
        {"no date alone", "100", {{"abc", "100"}}, QStringLiteral("Attenzione: la data di scadenza abc non è valida.")},
        {"empty of zero", "0", {}, QString()},
        {"empty", "100", {}, differs},
    };
    // A new window for each case, so no row or OK flag is carried over from the one before.
    for (const auto& c : cases) {
        auto f = Grid(c.document, c.rows);
        EXPECT_EQ(Confirm(*f), c.message) << c.what;
    }
    // The boxes: warning icon, OK only, the user title.
    auto f = Grid("100", {{"01/02/2024", "50"}});
    // Confirm clears the boxes before it clicks, so the single message checked below is from this
    // grid, where 50 does not make 100.
    Confirm(*f);
    ASSERT_EQ(boxes.Messages().size(), 1);
    EXPECT_EQ(boxes.Messages().at(0).style, modMessage::OkOnly | modMessage::Exclamation);
    EXPECT_EQ(boxes.Messages().at(0).title, modMessage::UserTitle);
}

TEST_P(Windows, AddingDeletingAndEditingRows)
{
    auto f = Grid("100", {{"01/02/2024", "60"}, {"01/03/2024", "40"}});
    // The two rows already make up 100. The added one comes with the date of row 1 and 0,00, so it
    // cannot be confirmed as it stands: first the repeated date is reported, although the amount
    // is zero as well, and after the date is changed the zero.
    f->cmdAdd_Click();
    ASSERT_EQ(f->grdPay->Rows(), 3);
    EXPECT_EQ(f->grdPay->CellText(3, frmRating::ColDate), QStringLiteral("01/02/2024"));
    EXPECT_EQ(f->grdPay->CellText(3, frmRating::ColAmount), QStringLiteral("0,00"));
    EXPECT_EQ(Confirm(*f), QStringLiteral("Attenzione: la scadenza con data 01/02/2024 è ripetuta."));
    Type(*f, 3, frmRating::ColDate, QStringLiteral("01/04/2024"));
    EXPECT_EQ(Confirm(*f), QStringLiteral("Attenzione: la scadenza con data 01/04/2024 non può avere importo 0"));

    // An emptied cell keeps its value; a typed amount is read to the cent.
    Type(*f, 1, frmRating::ColAmount, QString());
    // Still "60" and not "60,00": when the edit is refused, the cell's text is not even formatted
    // again.
    EXPECT_EQ(f->grdPay->CellText(1, frmRating::ColAmount), QStringLiteral("60"));
    Type(*f, 1, frmRating::ColText, QStringLiteral("Acconto"));
    Type(*f, 1, frmRating::ColText, QString());
    EXPECT_EQ(f->grdPay->CellText(1, frmRating::ColText), QStringLiteral("Acconto"));
    Type(*f, 1, frmRating::ColAmount, QStringLiteral("50,004"));
    EXPECT_EQ(f->grdPay->CellText(1, frmRating::ColAmount), QStringLiteral("50,00"));

    // Deleting asks, and leaves the other amounts.
    f->grdPay->SetSelectedRow(2);
    boxes.Clear();
    // The answer has to be queued before the click, because the question is asked and answered
    // inside cmdDel_Click.
    boxes.Queue(modMessage::Yes);
    f->cmdDel_Click();
    EXPECT_EQ(boxes.Prompts(), QStringList{QStringLiteral("Eliminare la scadenza con data 01/03/2024?")});
    ASSERT_EQ(f->grdPay->Rows(), 2);
    // The former row 3 has moved up with its 0,00; the 40 of the deleted row is not spread over
    // the others. Typing 50 there brings the sum back to 50 + 50 = 100, and the grid is accepted.
    EXPECT_EQ(f->grdPay->CellText(2, frmRating::ColAmount), QStringLiteral("0,00"));
    Type(*f, 2, frmRating::ColAmount, QStringLiteral("50"));
    EXPECT_EQ(Confirm(*f), QString());
    const QVector<cDueDate> rows = f->DueDates();
    ASSERT_EQ(rows.size(), 2);
    // DueDates gives typed values: the text 01/02/2024 comes back as 1 February, day before month,
    // with the text and amount edited above.
    EXPECT_EQ(rows.at(0), (cDueDate{QDate(2024, 2, 1), QStringLiteral("Acconto"), C("50")}));
    EXPECT_EQ(rows.at(1).date, QDate(2024, 4, 1));

    // A single new row takes the document amount.
    auto one = Grid("12,50", {});
    one->cmdAdd_Click();
    EXPECT_EQ(one->grdPay->CellText(1, frmRating::ColAmount), QStringLiteral("12,50"));
}

// Tab leaves an amount's cell as Enter does: a text that is no number is
// refused by its column and stays in the editor; a number is taken.
TEST_P(Windows, TabLeavingAnAmountRefusesATextThatIsNoNumber)
{
    auto f = Grid("100", {{"01/02/2024", "100"}});
    ASSERT_TRUE(f->BeginEdit(1, frmRating::ColAmount));
    // Two decimal commas, so the text cannot be read as a number.
    f->txtEdit->setText(QStringLiteral("12,3,4"));
    boxes.Clear();
    QTest::keyClick(f->txtEdit, Qt::Key_Tab);
    EXPECT_EQ(boxes.Prompts(), QStringList{QStringLiteral("Il valore '12,3,4' non è un numero valido per il campo 'Importo'.")});
    EXPECT_EQ(f->grdPay->CellText(1, frmRating::ColAmount), QStringLiteral("100"));
    // No second BeginEdit is needed here: the refused text left the editor open on the same cell.
    f->txtEdit->setText(QStringLiteral("1.234,5"));
    boxes.Clear();
    QTest::keyClick(f->txtEdit, Qt::Key_Tab);
    EXPECT_TRUE(boxes.Prompts().isEmpty());
    // The dot is read as the thousands mark and the amount is written back with two decimals. That
    // it differs from the document's 100 raises no box at this point; the sum is a matter for OK.
    EXPECT_EQ(f->grdPay->CellText(1, frmRating::ColAmount), QStringLiteral("1.234,50"));
}

TEST_P(Windows, WhenPostingOnlyDatesAndTextsChange)
{
    auto f = Grid("100", {{"01/02/2024", "100"}}, false);
    // The window has not been shown, so isVisible would be false for any button; isHidden is true
    // only for one hidden on purpose.
    EXPECT_TRUE(f->cmdAdd->isHidden());
    EXPECT_TRUE(f->cmdDel->isHidden());
    EXPECT_FALSE(f->BeginEdit(1, frmRating::ColAmount));
    EXPECT_TRUE(f->BeginEdit(1, frmRating::ColText));
    // The text edit is closed before the date cell is opened, so that the two edits do not
    // overlap.
    f->EndEdit();

    // The date box's drop-down opens the calendar.
    ASSERT_TRUE(f->BeginEdit(1, frmRating::ColDate));
    bool calendar = false;
    // The handler must be in place before showPopup, which opens the calendar as a modal dialog
    // and returns after it closes. It is removed straight afterwards because it holds a reference
    // to a local variable.
    modModal::SetHandler("frmMatchDate", [&](QDialog& d) {
        calendar = true;
        QMetaObject::invokeMethod(&d, "reject");
    });
    f->cmbDtSca->showPopup();
    modModal::ClearHandler("frmMatchDate");
    EXPECT_TRUE(calendar);
    f->EndEdit();
    // The calendar was rejected, so the date stays as it was.
    EXPECT_EQ(f->grdPay->CellText(1, frmRating::ColDate), QStringLiteral("01/02/2024"));
}

// ---- Payment terms -------------------------------------------------------------------------

class PayTerms : public Windows
{
protected:
    void SetUp() override
    {
        Windows::SetUp();
        // A fatal failure in the base SetUp does not stop this one by itself, and the inserts
        // below need the database it prepares.
        if (HasFatalFailure())
            return;
        // PAYID is left to the database and read back through the short text, so the tests do not
        // depend on its value.
        DB().Exec(QStringLiteral("INSERT INTO CPAYM (STEXT, MTEXT) VALUES ('30/60', '30 e 60 giorni')"));
        payid = Val("CPAYM", "PAYID", "STEXT = '30/60'").toLongLong();
        // Inserted as 2, 1, 3 on purpose, so a list that comes out as 1, 2, 3 was sorted by number
        // and not left in insertion order. The shares make 30 + 50 + 20 = 100, which lets an
        // unchanged grid be saved.
        AddInstalment(DB(), payid, 2, 60, "50", true, "Seconda");
        AddInstalment(DB(), payid, 1, 30, "30", false, "Prima");
        AddInstalment(DB(), payid, 3, 90, "20", false, "Terza");
    }
    // The editor with the condition picked through the pick list.
    void Pick(frmPayRate& f)
    {
        // The handler acts while showPopup has the list open and is gone when this helper returns.
        // The row is found by its stored code, so neither the order nor the wording of the list
        // matters.
        modModal::ScopedHandler<frmMatchList> h([&](frmMatchList& m) {
            for (int i = 0; i < m.lvList->topLevelItemCount(); ++i)
                if (m.lvList->topLevelItem(i)->data(0, frmMatchList::CodeRole).toLongLong() == payid)
                    m.lvList->setCurrentItem(m.lvList->topLevelItem(i));
            m.cmdOk_Click();
        });
        f.cmbCPag->showPopup();
    }
    QStringList Rows(frmPayRate& f)
    {
        // One text per grid row: number, days, share, text, icon, flag. The month-end column holds
        // a picture, so its icon number is taken; icon 2 goes with flag 0 and icon 3 with flag 1,
        // as in "1|30|30|Prima|2|0".
        QStringList rows;
        for (int r = 1; r <= f.grdPay->Rows(); ++r) {
            QStringList cells;
            for (int c = frmPayRate::ColNr; c <= frmPayRate::ColFlag; ++c)
                cells << (c == frmPayRate::ColMonthEnd ? QString::number(f.grdPay->CellIcon(r, c))
                                                        : f.grdPay->CellText(r, c));
            rows << cells.join(u'|');
        }
        return rows;
    }
    QStringList Stored()
    {
        QStringList rows;
        // Read from the table and not from the grid, so it shows what was really saved. The share
        // goes through Rate, which gives one spelling such as 2,5 whatever number of decimals the
        // backend returns.
        DB().ReadRows(QStringLiteral("SELECT PAYNR, PDAYS, PPART, PTEXT, EMONT FROM CPAYR WHERE PAYID = ? ORDER BY PAYNR"),
                      {payid}, [&](const QVariantList& r) {
                          rows << QStringLiteral("%1|%2|%3|%4|%5").arg(r[0].toString(), r[1].toString(),
                                                                     Rate::Parse(r[2].toString())->ToPlainDisplay(),
                                                                     r[3].toString(), r[4].toString());
                      });
        return rows;
    }
    static void Set(frmPayRate& f, int row, int col, const QString& text)
    {
        ASSERT_TRUE(f.BeginEdit(row, col));
        f.txtEdit->setText(text);
        f.EndEdit();
    }
    QString Save(frmPayRate& f)
    {
        // All boxes of this click are joined, so a second, unexpected one makes the comparison
        // fail too.
        boxes.Clear();
        f.cmdOk_Click();
        return boxes.Prompts().join(u'|');
    }
    // The condition made in SetUp; Pick selects it and Stored reads its instalments.
    qint64 payid = 0;
};

TORVIK_ON_BOTH_BACKENDS(PayTerms);

TEST_P(PayTerms, TheConditionIsPickedLoadedInOrderAndSaved)
{
    // The checks sit inside the handler and would be passed over silently if the window did not
    // open; this flag, tested at the end, rules that out.
    bool shown = false;
    modModal::ScopedHandler<frmPayRate> h([&](frmPayRate& f) {
        shown = true;
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Contabilità"));
        // Nothing is picked yet, so saving has no condition to write to and asks for one.
        EXPECT_EQ(Save(f), QStringLiteral("Selezionare prima una condizione di pagamento."));
        Pick(f);
        EXPECT_EQ(f.cmbCPag->currentText(), QStringLiteral("30 e 60 giorni"));
        EXPECT_EQ(modServices::ControlTag(f.cmbCPag), QString::number(payid));
        EXPECT_EQ(Rows(f), (QStringList{"1|30|30|Prima|2|0", "2|60|50|Seconda|3|1", "3|90|20|Terza|2|0"}));

        // The mark toggles on a press at its left end only; "Prog." and
        // "F.M." open no editor.
        const QRect mark = f.grdPay->CellBoundary(1, frmPayRate::ColMonthEnd);
        // CellBoundary is in the grid's coordinates while GridMouseDown takes a point of the
        // viewport, hence the mapping. Three pixels in from the corner falls on the mark itself.
        const QPoint at = f.grdPay->viewport()->mapFrom(f.grdPay, mark.topLeft() + QPoint(3, 3));
        f.GridMouseDown(at);
        EXPECT_EQ(f.grdPay->CellText(1, frmPayRate::ColFlag), QStringLiteral("1"));
        f.GridMouseDown(at);
        EXPECT_EQ(f.grdPay->CellText(1, frmPayRate::ColFlag), QStringLiteral("0"));
        // A press in the middle of the text column must leave the flag alone; the two presses
        // before it brought the flag back to 0.
        f.GridMouseDown(f.grdPay->viewport()->mapFrom(f.grdPay, f.grdPay->CellBoundary(1, frmPayRate::ColText).center()));
        EXPECT_EQ(f.grdPay->CellText(1, frmPayRate::ColFlag), QStringLiteral("0"));
        EXPECT_FALSE(f.BeginEdit(1, frmPayRate::ColNr));
        EXPECT_FALSE(f.BeginEdit(1, frmPayRate::ColMonthEnd));

        // Removing the first row renumbers; a save stores 1 and 2 and drops the third.
        f.grdPay->SetSelectedRow(1);
        f.cmdDel_Click();
        EXPECT_EQ(Rows(f), (QStringList{"1|60|50|Seconda|3|1", "2|90|20|Terza|2|0"}));
        // With the first row gone the shares are 50 + 20 = 70, which a save would refuse; 50 in
        // the second row restores 100.
        Set(f, 2, frmPayRate::ColShare, QStringLiteral("50"));
        EXPECT_EQ(Save(f), QStringLiteral("Scadenze di pagamento salvate"));
        EXPECT_EQ(Stored(), (QStringList{"1|60|50|Seconda|1", "2|90|50|Terza|0"}));

        // A share with decimals, typed in Italian notation in its three characters.
        f.cmdAdd_Click();
        // An added row takes the next number and is otherwise empty, with the month-end mark off.
        // Days and share must be filled before it can be saved; the text may stay empty, as the
        // stored third row shows.
        EXPECT_EQ(Rows(f).last(), QStringLiteral("3||||2|0"));
        Set(f, 3, frmPayRate::ColDays, QStringLiteral("120"));
        // The new shares are 2,5 + 7,5 + 90 = 100, so the decimals have to be counted for the sum
        // to come out right.
        Set(f, 1, frmPayRate::ColShare, QStringLiteral("2,5"));
        Set(f, 2, frmPayRate::ColShare, QStringLiteral("7,5"));
        Set(f, 3, frmPayRate::ColShare, QStringLiteral("90"));
        EXPECT_EQ(Save(f), QStringLiteral("Scadenze di pagamento salvate"));
        EXPECT_EQ(Stored(), (QStringList{"1|60|2,5|Seconda|1", "2|90|7,5|Terza|0", "3|120|90||0"}));
        f.cmdCancel_Click();
    });
    app->RunFCode(QStringLiteral("dfSca"));
    EXPECT_TRUE(shown);
}

// A condition picked into the open window shows whole, its start included:
// the box takes the room of the text picked, the window growing for it.
TEST_P(PayTerms, APickedConditionShowsWhole)
{
    const QString text = QStringLiteral("Rimessa diretta 30 giorni fine mese");
    // Changed before the window is made, so the long text is what its pick list reads.
    DB().Exec(QStringLiteral("UPDATE CPAYM SET MTEXT = ? WHERE PAYID = ?"), {text, payid});
    frmPayRate f(*app);
    f.show();
    // Widths are real only once the window is shown and laid out; the second call after the pick
    // lets the growth take effect before it is measured.
    QCoreApplication::processEvents();
    Pick(f);
    QCoreApplication::processEvents();
    const QLineEdit* shown = f.cmbCPag->lineEdit();
    ASSERT_EQ(shown->text(), text);
    // The edit keeps two pixels each side and one for the cursor.
    const int room = shown->width() - shown->textMargins().left() - shown->textMargins().right() - 5;
    // Measured in the edit's own font, so the check holds whatever font the machine uses.
    EXPECT_GE(room, shown->fontMetrics().horizontalAdvance(text));
}

TEST_P(PayTerms, SavingRefusesBadRowsBeforeChangingAnything)
{
    const QStringList before = Stored();
    // Rows are checked from the top, days before share within a row, and the sum after them. In
    // "no days" row 2 lacks both and the days are named; in "share first" the missing share of row
    // 2 comes before the zero days of row 3. In "zero share" 0 + 60 + 40 is 100, yet the zero is
    // refused. The first case has good rows that make only 99.
    const struct { const char* what; QStringList days, shares; QString message; } cases[] = {
        {"33/33/33", {"30", "60", "90"}, {"33", "33", "33"}, QStringLiteral("la somma delle % deve dare 100!")},
        {"30/30/40", {"30", "60", "90"}, {"30", "30", "40"}, QStringLiteral("Scadenze di pagamento salvate")},
        {"thirds", {"30", "60", "90"}, {"33,33", "33,33", "33,34"}, QStringLiteral("Scadenze di pagamento salvate")},
        {"no days", {"30", "0", "90"}, {"30", "0", "40"}, QStringLiteral("Digitare il numero di giorni")},
        {"empty days", {"30", "", "90"}, {"30", "30", "40"}, QStringLiteral("Digitare il numero di giorni")},
        {"share first", {"30", "60", "0"}, {"30", "", "40"}, QStringLiteral("Digitare la % di rata scadenza")},
        {"zero share", {"30", "60", "90"}, {"0", "60", "40"}, QStringLiteral("Digitare la % di rata scadenza")},
        {"no number", {"30", "60", "90"}, {"3x", "60", "40"}, QStringLiteral("Digitare la % di rata scadenza")},
    };
    // One window serves all cases, so an accepted save changes what the next case starts from.
    frmPayRate f(*app);
    Pick(f);
    for (const auto& c : cases) {
        // Rows typed straight into the grid, as an emptied cell would not be.
        for (int r = 1; r <= 3; ++r) {
            f.grdPay->SetCellText(r, frmPayRate::ColDays, c.days.at(r - 1));
            f.grdPay->SetCellText(r, frmPayRate::ColShare, c.shares.at(r - 1));
        }
        // Taken anew for each case, because the two accepted ones do change the table.
        const QStringList stored = Stored();
        EXPECT_EQ(Save(f), c.message) << c.what;
        if (c.message != QStringLiteral("Scadenze di pagamento salvate")) {
            EXPECT_EQ(Stored(), stored) << c.what;
        }
    }
    // Makes sure the accepted cases really wrote: otherwise the unchanged rows of the refused ones
    // would prove nothing.
    EXPECT_NE(Stored(), before);

    // An empty grid is refused by the sum.
    while (f.grdPay->Rows() > 0) {
        f.grdPay->SetSelectedRow(1);
        f.cmdDel_Click();
    }
    // With no rows left there is no day or share to complain about, and a sum of 0 is not 100.
    EXPECT_EQ(Save(f), QStringLiteral("la somma delle % deve dare 100!"));
}

TEST_P(PayTerms, AFailedSaveKeepsTheStoredInstalments)
{
    frmPayRate f(*app);
    Pick(f);
    // 20 + 50 + 30 is again 100, so the grid's own checks pass and the save gets as far as the
    // database.
    Set(f, 1, frmPayRate::ColShare, QStringLiteral("20"));
    Set(f, 3, frmPayRate::ColShare, QStringLiteral("30"));
    // Read after typing, yet still the old instalments, since nothing has been saved so far.
    const QStringList before = Stored();
    // The trigger refuses the third instalment alone, so the first two can be written before the
    // failure and a save that is not undone as a whole would show. The two backends need different
    // statements for the same refusal.
    if (IsSQLite())
        DB().Exec(QStringLiteral("CREATE TRIGGER T_CPAYR BEFORE INSERT ON CPAYR WHEN NEW.PAYNR = 3 "
                                 "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    else
        DB().Exec(QStringLiteral("CREATE TRIGGER T_CPAYR BEFORE INSERT ON CPAYR FOR EACH ROW IF NEW.PAYNR = 3 THEN "
                                 "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'; END IF"));
    const QString box = Save(f);
    // The box names the form and the routine that failed, and it must be the only one.
    EXPECT_TRUE(box.contains(QStringLiteral("Form frmPayRate->pSaveRate"))) << box.toStdString();
    EXPECT_EQ(boxes.Prompts().size(), 1);
    EXPECT_EQ(Stored(), before);
}

// Two workstations on one condition: a save over instalments the other
// stored since, or over a condition it deleted, is refused whole in Italian
// (no instalment is left behind for a condition that is gone) and the grid
// keeps what was typed; loaded again, the save goes through.
TEST_P(PayTerms, ASaveOverInstalmentsChangedElsewhereIsRefused)
{
    // A second connection to the same database plays the other workstation.
    std::unique_ptr<clsDB> other = Database().OpenAnother();
    frmPayRate f(*app);
    Pick(f);
    Set(f, 1, frmPayRate::ColText, QStringLiteral("Mia"));
    // The rows as last read go along with the changed ones, so that a save can tell whether the
    // table still holds what its changes were based on. Here it does, and the 45 days are stored.
    const QVector<cInstalment> seen = modFIPosting::ReadInstalments(*other, payid);
    QVector<cInstalment> theirs = seen;
    theirs[0].days = 45;
    modFIPosting::SaveInstalments(*other, payid, theirs, seen);
    const QStringList stored = Stored();
    // The window still goes by the 30 days it loaded, while the table now has 45.
    EXPECT_EQ(Save(f), DataError::ChangedElsewhereText());
    EXPECT_EQ(boxes.Messages().value(0).style, modMessage::OkOnly | modMessage::Exclamation);
    EXPECT_EQ(Stored(), stored);
    EXPECT_EQ(f.grdPay->CellText(1, frmPayRate::ColText), QStringLiteral("Mia"));

    // Picking again loads the other's 45 days, so the typed text has to be entered once more; the
    // stored row then holds both changes, 45 and "Mia".
    Pick(f);
    Set(f, 1, frmPayRate::ColText, QStringLiteral("Mia"));
    EXPECT_EQ(Save(f), QStringLiteral("Scadenze di pagamento salvate"));
    EXPECT_EQ(Stored().value(0), QStringLiteral("1|45|30|Mia|0"));
    // Saved twice from the same window: its own save is no other's.
    Set(f, 2, frmPayRate::ColText, QStringLiteral("Anche"));
    // This works only if the window takes its own saved rows as the new starting point; compared
    // with those of the last load, its first save would look like somebody else's.
    EXPECT_EQ(Save(f), QStringLiteral("Scadenze di pagamento salvate"));

    other->Exec(QStringLiteral("DELETE FROM CPAYR WHERE PAYID = ?"), {payid});
    other->Exec(QStringLiteral("DELETE FROM CPAYM WHERE PAYID = ?"), {payid});
    EXPECT_EQ(Save(f), DataError::ChangedElsewhereText());
    // Writing the grid's rows here would leave instalments whose condition no longer exists, so
    // the refusal must come before any insert.
    EXPECT_EQ(Count("CPAYR", "PAYID = ?", {payid}), 0);
    other->CloseDB();
}

// ---- The service -------------------------------------------------------------------------

TEST_P(Windows, TheCodeTableEditorsShowTheirTables)
{
    // Columns are written as field, label, editable, visible. TPYID is neither editable nor
    // visible; CTPAY rows can be inserted without it, the database giving the id.
    const struct { const char* code; const char* heading; const char* table; QStringList columns; } cases[] = {
        {"dfFITyp", "Definizione causali pagamento", "MFITP", {"FITYP|Cod.|1|1", "STEXT|Desc. Breve|1|1", "MTEXT|Desc. media|1|1"}},
        {"dfCoGe", "Definizione conti di gestione", "MCOGE", {"COGEID|Cod.|1|1", "MTEXT|Desc. media|1|1", "LTEXT|Desc. lunga|1|1"}},
        {"dfMPag", "Definizione medodi di pagamento", "CTPAY", {"TPYID|Cod.|0|0", "ETEXT|Desc. media|1|1", "MTEXT|Desc. lunga|1|1"}},
    };
    for (const auto& c : cases) {
        bool shown = false;
        modModal::ScopedHandler<frmTableCustomize> h([&](frmTableCustomize& f) {
            shown = true;
            EXPECT_EQ(f.windowTitle(), QStringLiteral("Gestione valori di base"));
            EXPECT_EQ(f.lblTitle->text(), QString::fromUtf8(c.heading));
            QStringList columns;
            // The bound is inclusive because Count gives the last index: the three columns
            // expected are 0, 1 and 2.
            for (int i = 0; i <= f.Cols.Count(); ++i)
                columns << QStringLiteral("%1|%2|%3|%4").arg(f.Cols.FieldName(i), f.Cols.Label(i))
                               .arg(int(f.Cols.Editable(i)))
                               .arg(int(f.Cols.Visible(i)));
            EXPECT_EQ(columns, c.columns) << c.code;
            EXPECT_TRUE(f.AllowEdit);
            EXPECT_FALSE(f.cmdAdd->isHidden());
        });
        app->RunFCode(QString::fromUtf8(c.code));
        // Without this a code that opens no window would pass, since the checks run inside the
        // handler.
        EXPECT_TRUE(shown) << c.code;
    }
    // Opened only to show.
    modModal::ScopedHandler<frmTableCustomize> h([&](frmTableCustomize& f) {
        EXPECT_FALSE(f.AllowEdit);
        EXPECT_TRUE(f.cmdAdd->isHidden());
        EXPECT_TRUE(f.cmdDel->isHidden());
        EXPECT_EQ(f.grdTable->Rows(), 1); // the compensation
    });
    fi->DefineMPay(false);
    // Three editors from the loop and the one just opened to show; this also proves that the last
    // handler, which sets no flag, did run.
    EXPECT_EQ(modModal::ShownCount("frmTableCustomize"), 4);
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << boxes.Prompts().join(u'|').toStdString();
}

TEST_P(Windows, TextLookupsBindTheCode)
{
    // The doubled quotes are SQL escapes: the stored code is D'A. A lookup that pasted it into its
    // statement would break at the quote, whereas a bound value finds the row.
    DB().Exec(QStringLiteral("INSERT INTO MCOGE (COGEID, MTEXT, LTEXT) VALUES ('D''A', 'Dare', 'Conto d''appoggio')"));
    EXPECT_EQ(fi->GetCOGEText(QStringLiteral("D'A")), QStringLiteral("Conto d'appoggio"));
    EXPECT_EQ(fi->GetCOGEText(QStringLiteral("VENDIT")), QString()); // no long text
    EXPECT_EQ(fi->GetCOGEText(QStringLiteral("NONE")), QString());
    EXPECT_EQ(fi->GetCOGEText(QString()), QString());
    EXPECT_EQ(fi->GetFinTypeText(QStringLiteral("FC")), QStringLiteral("Fattura cliente"));
    // A quote in a code that does not exist gives an empty text like any other unknown code, and
    // no error.
    EXPECT_EQ(fi->GetFinTypeText(QStringLiteral("F'")), QString());
    EXPECT_EQ(fi->GetFinTypeText(QString()), QString());
}

TEST_P(Windows, TheAccountBoxListsTheFirmsOwnAccounts)
{
    QComboBox box;
    fi->SetContCombo(box, true);
    // No account has been entered yet, so the entry for all is the only one.
    EXPECT_EQ(box.count(), 1);
    EXPECT_EQ(box.itemText(0), QStringLiteral("..Tutti"));
    // Just the rows with BPSID 0 and a code count as the firm's own: the NULL, the empty code and
    // the account of 5 must not appear.
    DB().Exec(QStringLiteral("INSERT INTO MBPS3 (BPSID, BCODE) VALUES (0, 'CASSA'), (0, NULL), (0, ''), (5, 'ALTRUI'), "
                             "(0, 'BANCA')"));
    QComboBox own;
    fi->SetContCombo(own, false);
    QStringList items;
    for (int i = 0; i < own.count(); ++i)
        items << own.itemText(i);
    // The accounts come in the order they were inserted, not by name, and with false there is no
    // "..Tutti" in front.
    EXPECT_EQ(items, (QStringList{"CASSA", "BANCA"}));
}

TEST_P(Windows, PickersKeepAHeadingAndACancelLeavesTheTarget)
{
    // Each picker is wrapped in a function of the same shape, so one loop can check all three;
    // textOnly is the value the picker is expected to leave in the definition.
    const struct { const char* what; std::function<bool(MatchDef&, QWidget*)> pick; const char* heading;
                   const char* source; bool textOnly; } cases[] = {
        {"accounts", [&](MatchDef& d, QWidget* w) { return fi->GetCogeID(d, w); }, "Seleziona il conto di gestione", "MCOGE", false},
        {"causals", [&](MatchDef& d, QWidget* w) { return fi->GetFinTypeID(d, w); }, "Seleziona causale contabile", "MFITP", false},
        {"methods", [&](MatchDef& d, QWidget* w) { return fi->GetMpayID(d, w); }, "Seleziona modalità pagamento", "CTPAY", true},
    };
    for (const auto& c : cases) {
        // The target starts with a text of its own, so both a replaced and an untouched target can
        // be recognised.
        QLineEdit target(QStringLiteral("prima"));
        MatchDef def;
        {
            // The braces end this handler's life before the second one for the same window is set
            // below.
            modModal::ScopedHandler<frmMatchList> h([&](frmMatchList& m) {
                EXPECT_EQ(m.lblSubTitle->text(), QString::fromUtf8(c.heading)) << c.what;
                // A row is made current first, so that OK has something to return.
                m.lvList->setCurrentItem(m.lvList->topLevelItem(0));
                m.cmdOk_Click();
            });
            EXPECT_TRUE(c.pick(def, &target)) << c.what;
        }
        EXPECT_EQ(def.sSource, QString::fromUtf8(c.source));
        EXPECT_EQ(def.bTextOnly, c.textOnly) << c.what;
        // The picker writes the chosen text to the target as well as to the definition; the next
        // check makes sure the two are not equal just because both are empty.
        EXPECT_EQ(target.text(), def.sText) << c.what;
        EXPECT_FALSE(def.sText.isEmpty()) << c.what;

        MatchDef own;
        // A heading set by the caller is kept; the picker's own is used when there is none, as in
        // the first half.
        own.sSubTitle = QStringLiteral("Il mio titolo");
        target.setText(QStringLiteral("prima"));
        modModal::ScopedHandler<frmMatchList> h([&](frmMatchList& m) {
            EXPECT_EQ(m.lblSubTitle->text(), QStringLiteral("Il mio titolo"));
            QMetaObject::invokeMethod(m.cmdCancel, "click");
        });
        // Cancelling must give false and leave "prima" in the target, so a caller does not lose
        // the earlier choice.
        EXPECT_FALSE(c.pick(own, &target)) << c.what;
        EXPECT_EQ(target.text(), QStringLiteral("prima")) << c.what;
    }
}

} // namespace
