// The position pick lists, driven as the delivery, receipt and reversal
// callers drive them: fill the rows, show, click, read the rows back.
#include "DialogFixture.h"
#include "controls/cGrid.h"
#include "windows/frmPosPick.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using docs_test::DialogTest;

namespace {

// Adds a position as the callers do: position, item, description, quantity, unit, VAT group.
void AddPos(cPosPickForm& f, int pos, const QString& qty, bool ticked)
{
    cGrid& g = *f.grdSel;
    const int row = g.AddRow();
    g.SetCellText(row, 1, QString::number(pos));
    g.SetCellText(row, 2, QStringLiteral("MAT%1").arg(pos));
    g.SetCellText(row, 3, QStringLiteral("Articolo %1").arg(pos));
    g.SetCellText(row, 4, qty);
    g.SetCellText(row, 5, QStringLiteral("PZ"));
    g.SetCellText(row, 6, QStringLiteral("22"));
    f.SetChecked(row, ticked);
}

// Picture and flag of every row: "3/1 2/0".
QString Marks(const cPosPickForm& f)
{
    QStringList m;
    for (int r = 1; r <= f.grdSel->Rows(); ++r)
        m << QStringLiteral("%1/%2").arg(f.grdSel->CellIcon(r, 1)).arg(f.grdSel->CellText(r, 7));
    return m.join(u' ');
}

void Press(cGrid& g, const QPoint& at) { QTest::mousePress(g.viewport(), Qt::LeftButton, {}, at); }

} // namespace

class MovPos : public DialogTest
{
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        if (HasFatalFailure())
            return;
        f = std::make_unique<frmMovPos>();
        f->show();
        AddPos(*f, 10, QStringLiteral("5"), true);
        AddPos(*f, 20, QStringLiteral("2,5"), true);
        AddPos(*f, 30, QString(), true);
    }
    void TearDown() override
    {
        f.reset();
        DialogTest::TearDown();
    }
    cGrid& g() { return *f->grdSel; }
    std::unique_ptr<frmMovPos> f;
};

TEST_F(MovPos, LaysOutItsOwnGrid)
{
    EXPECT_EQ(f->windowTitle(), "Movimentazione");
    EXPECT_EQ(f->Label1->objectName(), "Label1");
    EXPECT_EQ(f->Label1->text(), "Seleziona posizioni da movimentare");
    QStringList cols;
    for (int c = 1; c <= g().Columns(); ++c)
        cols << QStringLiteral("%1 %2 %3")
                    .arg(g().ColumnKey(c), g().horizontalHeaderItem(c - 1)->text(),
                         g().isColumnHidden(c - 1) ? QStringLiteral("hidden") : QString::number(g().columnWidth(c - 1)));
    EXPECT_EQ(cols, (QStringList{"Pos Pos. 40", "Matid Materiale 120", "Desc Descrizione 180", "qty Q.tà 50",
                                 "UM UM 30", "GIVA GIVA hidden", "CKD CKD hidden"}));
    EXPECT_EQ(f->cmdAll->text(), "Seleziona tutti");
    EXPECT_EQ(f->cmdNone->text(), "Deseleziona tutti");
}

TEST_F(MovPos, APressOnTheCheckPictureTogglesPictureAndFlagAndNowhereElse)
{
    const QRect pic = g().CellPictureBoundary(2, 1);
    ASSERT_FALSE(pic.isEmpty());
    const QRect cell = g().visualRect(g().model()->index(1, 0));
    EXPECT_GT(pic.width() * 15, 20); // far wider than 20 twips: the picture itself is the target

    Press(g(), pic.center());
    EXPECT_EQ(Marks(*f), "3/1 2/0 3/1");
    Press(g(), pic.topLeft() + QPoint(pic.width() - 1, pic.height() - 1));
    EXPECT_EQ(Marks(*f), "3/1 3/1 3/1");

    // Right of the picture in the same cell, and in the other columns: nothing.
    Press(g(), QPoint(cell.right() - 1, cell.center().y()));
    Press(g(), g().visualRect(g().model()->index(1, 1)).center());
    Press(g(), g().visualRect(g().model()->index(1, 3)).center());
    EXPECT_EQ(Marks(*f), "3/1 3/1 3/1");
}

TEST_F(MovPos, SelectAndDeselectAllSetPictureAndFlag)
{
    Press(g(), g().CellPictureBoundary(1, 1).center());
    Press(g(), g().CellPictureBoundary(3, 1).center());
    EXPECT_EQ(Marks(*f), "2/0 3/1 2/0");
    f->cmdAll->click();
    EXPECT_EQ(Marks(*f), "3/1 3/1 3/1");
    f->cmdNone->click();
    EXPECT_EQ(Marks(*f), "2/0 2/0 2/0");
}

TEST_F(MovPos, OnlyTheQuantityIsEditedAndAnEmptyBoxKeepsIt)
{
    EXPECT_FALSE(f->BeginEdit(1, 2));
    EXPECT_FALSE(f->txtEdit->isVisible());

    QSignalSpy changed(&g(), &QTableWidget::itemChanged);
    // Typing: digits and the decimal separator, "." becomes ",", the rest is dropped.
    ASSERT_TRUE(f->BeginEdit(1, 4));
    EXPECT_TRUE(f->txtEdit->isVisible());
    EXPECT_EQ(f->txtEdit->text(), "5");
    EXPECT_EQ(f->txtEdit->selectedText(), "5");
    EXPECT_EQ(f->txtEdit->width(), g().CellBoundary(1, 4).width());
    QTest::keyClicks(f->txtEdit, QStringLiteral("-1x2.75"));
    QTest::keyClick(f->txtEdit, Qt::Key_Return);
    EXPECT_FALSE(f->txtEdit->isVisible());
    EXPECT_EQ(g().CellText(1, 4), "12,75");
    EXPECT_EQ(changed.count(), 1);

    // An emptied box, and the same text again: the cell is not rewritten.
    ASSERT_TRUE(f->BeginEdit(2, 4));
    f->txtEdit->clear();
    f->EndEdit();
    ASSERT_TRUE(f->BeginEdit(2, 4));
    f->EndEdit();
    EXPECT_EQ(g().CellText(2, 4), "2,5");
    EXPECT_EQ(changed.count(), 1);

    // A quantity of 0 is the caller's business.
    ASSERT_TRUE(f->BeginEdit(3, 4));
    QTest::keyClicks(f->txtEdit, QStringLiteral("0"));
    f->cmdOk->click();
    EXPECT_EQ(g().CellText(3, 4), "0");
    EXPECT_TRUE(f->OK);
}

// A quantity that is no number (pasted "1,2,3") once went into its cell as
// it was. The editor refuses it by its column, keeps it, and the window's
// confirm says it again and does not confirm.
TEST_F(MovPos, AQuantityThatIsNoNumberStaysInItsEditorRefused)
{
    const QStringList refused{QStringLiteral("Il valore '1,2,3' non è un numero valido per il campo 'Q.tà'.")};
    ASSERT_TRUE(f->BeginEdit(1, 4));
    f->txtEdit->setText(QStringLiteral("1,2,3"));
    QTest::keyClick(f->txtEdit, Qt::Key_Return);
    EXPECT_EQ(boxes.Prompts(), refused);
    EXPECT_TRUE(f->txtEdit->isVisible());
    EXPECT_EQ(g().CellText(1, 4), "5");
    // Another cell is not edited meanwhile.
    EXPECT_FALSE(f->BeginEdit(2, 4));
    EXPECT_EQ(boxes.Prompts(), refused);
    boxes.Clear();
    f->cmdOk->click();
    EXPECT_EQ(boxes.Prompts(), refused);
    EXPECT_FALSE(f->OK);
    EXPECT_EQ(g().CellText(1, 4), "5");
    // Corrected, the cell takes it.
    f->txtEdit->setText(QStringLiteral("1.234,5"));
    QTest::keyClick(f->txtEdit, Qt::Key_Return);
    EXPECT_FALSE(f->txtEdit->isVisible());
    EXPECT_EQ(g().CellText(1, 4), "1.234,5");
}

TEST_F(MovPos, ConfirmCancelAndTheTitleBar)
{
    f->cmdCancel->click();
    EXPECT_FALSE(f->OK);
    EXPECT_FALSE(f->isVisible());
    f->show();
    f->cmdOk->click();
    EXPECT_TRUE(f->OK);
    f->show();
    f->close();
    EXPECT_FALSE(f->OK);
}

// The row the grid shows as current as it gets the focus is the selected one
// (it was only tinted), in a one-row list too, with the arrows as with the
// focus; Esc closes unconfirmed; a double click on the quantity still edits it.
TEST_F(MovPos, TheRowShownAsCurrentIsTheSelectedOneAndEscCloses)
{
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
    g().setFocus(Qt::TabFocusReason);
    EXPECT_EQ(g().SelectedRow(), 1);
    QTest::keyClick(&g(), Qt::Key_Down);
    EXPECT_EQ(g().SelectedRow(), 2);

    g().RemoveRow(3);
    g().RemoveRow(2);
    g().clearSelection();
    for (Qt::Key k : {Qt::Key_Down, Qt::Key_Up}) {
        g().clearSelection();
        QTest::keyClick(&g(), k);
        EXPECT_EQ(g().SelectedRow(), 1) << k;
    }
    const QRect qty = g().visualRect(g().model()->index(0, cPosPickForm::ColQty - 1));
    QTest::mousePress(g().viewport(), Qt::LeftButton, {}, qty.center());
    QTest::mouseRelease(g().viewport(), Qt::LeftButton, {}, qty.center());
    QTest::mouseDClick(g().viewport(), Qt::LeftButton, {}, qty.center());
    QTest::mouseRelease(g().viewport(), Qt::LeftButton, {}, qty.center());
    EXPECT_TRUE(f->IsEditing());
    QTest::keyClick(f->txtEdit, Qt::Key_Escape);
    EXPECT_FALSE(f->IsEditing());
    EXPECT_TRUE(f->isVisible());
    QTest::keyClick(&g(), Qt::Key_Escape);
    EXPECT_FALSE(f->isVisible());
    EXPECT_FALSE(f->OK);
    EXPECT_EQ(Marks(*f), "3/1"); // the ticks are the choice, untouched by the keys
}

TEST_F(DialogTest, AnEmptyPickListConfirmsWithNothingSelected)
{
    frmMovPos f;
    f.cmdAll->click();
    f.cmdNone->click();
    f.cmdOk->click();
    EXPECT_TRUE(f.OK);
    EXPECT_EQ(f.grdSel->Rows(), 0);
}

TEST_F(DialogTest, CheckPosTakesTheCallersColumnsAndAnyText)
{
    frmCheckPos f;
    f.setWindowTitle(QStringLiteral("Storno movimenti"));
    f.lblTitle->setText(QStringLiteral("Seleziona movimenti da stornare"));
    EXPECT_EQ(f.lblTitle->objectName(), "lblTitle");
    EXPECT_EQ(f.grdSel->Columns(), 0);
    cGrid& g = *f.grdSel;
    for (const char* key : {"Mov", "Data", "Materiale", "Qty", "Mag", "Lotto", "CKD"})
        g.AddColumn(QLatin1String(key), QLatin1String(key), 0, 60, true);
    f.show();
    for (int i = 1; i <= 2; ++i) {
        const int row = g.AddRow();
        g.SetCellText(row, 1, QString::number(100 + i));
        g.SetCellText(row, 4, QStringLiteral("1"));
        f.SetChecked(row, false);
    }
    EXPECT_EQ(Marks(f), "2/0 2/0");
    QTest::mousePress(g.viewport(), Qt::LeftButton, {}, g.CellPictureBoundary(2, 1).center());
    EXPECT_EQ(Marks(f), "2/0 3/1");

    ASSERT_TRUE(f.BeginEdit(1, 4));
    QTest::keyClicks(f.txtEdit, QStringLiteral("x-1"));
    QTest::keyClick(f.txtEdit, Qt::Key_Return);
    EXPECT_EQ(g.CellText(1, 4), "x-1");
    EXPECT_FALSE(f.BeginEdit(1, 5));
}
