/*
 * Drives frmMultiMatch with simulated mouse input and checks what the user would see. The fixture
 * fills the source list lvList with four rows and shows the dialog. Each test then clicks rows,
 * headers and buttons and reads the two lists back as strings. Conditions go from lvList to lvSel
 * together with the operator current in cmbOper. The modal test works differently: it hides the
 * dialog first and lets a modModal handler press the button while ShowModal runs.
 */
#include "modModal.h"
#include "windows/frmMultiMatch.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

class MultiMatch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Codes mix upper and lower case so that the sort test can tell a case-blind order (A, b,
        // c, D) from a binary one (A, D, b, c). "Alfa" appears twice to show what happens to equal
        // texts. The insertion order b, A, c, D is also the row numbering that Pick and
        // DoubleClick rely on before a sort.
        for (const auto& [code, text] : {std::pair{"b", "Beta"}, {"A", "Alfa"}, {"c", "Alfa"}, {"D", "delta"}})
            dlg.AddListItem(QString::fromLatin1(code), QString::fromLatin1(text));
        dlg.show(); // real geometry for the clicks
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    }
    // Handlers are registered outside the dialog object, so they are cleared here to keep one
    // test's handler from answering the next test's dialog.
    void TearDown() override { modModal::ClearHandlers(); }

    QStringList Column(QTreeWidget* lv, int column) const
    {
        QStringList out;
        for (int i = 0; i < lv->topLevelItemCount(); ++i)
            out << lv->topLevelItem(i)->text(column);
        return out;
    }
    // Joins operator, shown text and hidden value with a bar, for example "=|Beta|b" for code b
    // added with the first operator. The code has no column of its own in lvSel, so ValueOf
    // fetches it from the item.
    QStringList Chosen() const
    {
        QStringList out;
        for (int i = 0; i < dlg.lvSel->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* r = dlg.lvSel->topLevelItem(i);
            out << r->text(0) + u'|' + r->text(1) + u'|' + frmMultiMatch::ValueOf(*r);
        }
        return out;
    }
    // Clicks go to the viewport because visualItemRect returns viewport coordinates. The row must
    // be inside the visible area for the click to reach it.
    void Pick(QTreeWidget* lv, int row)
    {
        QTreeWidgetItem* item = lv->topLevelItem(row);
        QTest::mouseClick(lv->viewport(), Qt::LeftButton, {}, lv->visualItemRect(item).center());
    }
    // A plain click comes first, as with a real mouse, so the row is already current when the
    // double click arrives.
    void DoubleClick(QTreeWidget* lv, int row)
    {
        const QPoint at = lv->visualItemRect(lv->topLevelItem(row)).center();
        QTest::mouseClick(lv->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(lv->viewport(), Qt::LeftButton, {}, at);
    }
    // Aims at the middle of the section, away from its edges, where a press would start a column
    // resize instead of a sort.
    void ClickHeader(int column)
    {
        QHeaderView* h = dlg.lvList->header();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(column) + h->sectionSize(column) / 2, h->height() / 2));
    }

    frmMultiMatch dlg;
};

} // namespace

TEST_F(MultiMatch, TheDialogIsSetUpAsTheFormServicesExpect)
{
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Selezione multipla"));
    EXPECT_TRUE(dlg.isModal());
    // Each header carries a fixed key under KeyRole beside its Italian caption, so code can find a
    // column without depending on the displayed text. Widths follow from 15 twips to a pixel at 96
    // dpi: 1440 / 15 = 96 and 2100 / 15 = 140.
    const struct { QTreeWidget* lv; const char* keys[2]; const char* headers[2]; } lists[] = {
        {dlg.lvList, {"CODE", "TEXT"}, {"Codice", "Descrizione"}},
        {dlg.lvSel, {"OP", "VALUE"}, {"Tipo", "Valore"}},
    };
    for (const auto& l : lists) {
        ASSERT_EQ(l.lv->columnCount(), 2);
        for (int c = 0; c < 2; ++c) {
            EXPECT_EQ(l.lv->headerItem()->data(c, frmMultiMatch::KeyRole).toString(), QString::fromLatin1(l.keys[c]));
            EXPECT_EQ(l.lv->headerItem()->text(c), QString::fromLatin1(l.headers[c]));
        }
        EXPECT_EQ(l.lv->columnWidth(0), 96);  // 1440 twips
        EXPECT_EQ(l.lv->columnWidth(1), 140); // 2100 twips
    }
    ASSERT_EQ(dlg.cmbOper->count(), 3);
    EXPECT_EQ(dlg.cmbOper->currentIndex(), 0);
    const char* opers[] = {"Uguale", "Diverso", "MultiSelezione"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(dlg.cmbOper->itemText(i), QString::fromLatin1(opers[i]));
        EXPECT_EQ(dlg.cmbOper->itemData(i).toInt(), i);
    }
    EXPECT_EQ(dlg.cmdAdd->toolTip(), QStringLiteral("Aggiungi Condizione"));
    EXPECT_EQ(dlg.cmdRem->toolTip(), QStringLiteral("Rimuovi Condizione"));
    EXPECT_EQ(dlg.cmdDel->toolTip(), QStringLiteral("Elimin tutte le condizioni"));
    EXPECT_EQ(dlg.cmdOk->text(), QStringLiteral("Conferma"));
    EXPECT_EQ(dlg.cmdCancel->text(), QStringLiteral("Annulla"));
    for (QPushButton* b : {dlg.cmdAdd, dlg.cmdRem, dlg.cmdDel, dlg.cmdOk, dlg.cmdCancel})
        EXPECT_FALSE(b->icon().isNull()) << b->objectName().toStdString();
    EXPECT_EQ(dlg.Pic->objectName(), QStringLiteral("Pic"));
    EXPECT_EQ(dlg.lblSubTitle->objectName(), QStringLiteral("lblSubTitle"));
}

TEST_F(MultiMatch, AddRemoveAndClearTheChosenConditions)
{
    // The list shown with the focus has its current row chosen; without one nothing is added.
    dlg.lvList->clearSelection();
    // Clearing the selection leaves the current item in place, so both are reset before the button
    // is tried.
    dlg.lvList->setCurrentItem(nullptr);
    QTest::mouseClick(dlg.cmdAdd, Qt::LeftButton);
    EXPECT_TRUE(Chosen().isEmpty());

    Pick(dlg.lvList, 0);
    QTest::mouseClick(dlg.cmdAdd, Qt::LeftButton);
    dlg.cmbOper->setCurrentIndex(1);
    Pick(dlg.lvList, 1);
    QTest::mouseClick(dlg.cmdAdd, Qt::LeftButton);
    dlg.cmbOper->setCurrentIndex(2);
    DoubleClick(dlg.lvList, 3); // a double click adds as the button does
    EXPECT_EQ(Chosen(), (QStringList{QStringLiteral("=|Beta|b"), QStringLiteral("<>|Alfa|A"), QStringLiteral("IN|delta|D")}));

    // The caller may take the third operator away.
    dlg.cmbOper->removeItem(2);
    EXPECT_EQ(dlg.cmbOper->count(), 2);

    dlg.lvSel->clearSelection();
    dlg.lvSel->setCurrentItem(nullptr);
    QTest::mouseClick(dlg.cmdRem, Qt::LeftButton); // nothing selected: nothing removed
    EXPECT_EQ(Chosen().size(), 3);
    Pick(dlg.lvSel, 1);
    QTest::mouseClick(dlg.cmdRem, Qt::LeftButton);
    EXPECT_EQ(Chosen(), (QStringList{QStringLiteral("=|Beta|b"), QStringLiteral("IN|delta|D")}));
    DoubleClick(dlg.lvSel, 0); // a double click removes
    EXPECT_EQ(Chosen(), (QStringList{QStringLiteral("IN|delta|D")}));

    dlg.AddSelItem(QStringLiteral("= "), QStringLiteral("Gamma"), QStringLiteral("G"));
    QTest::mouseClick(dlg.cmdDel, Qt::LeftButton);
    EXPECT_TRUE(Chosen().isEmpty());
}

TEST_F(MultiMatch, ConfirmAndCancelSetOKAndHide)
{
    // SetUp has already shown the dialog; it has to be hidden before ShowModal can show it again
    // as a modal one.
    dlg.hide();
    const struct { QPushButton* frmMultiMatch::*button; bool ok; int result; } cases[] = {
        {&frmMultiMatch::cmdOk, true, QDialog::Accepted},
        {&frmMultiMatch::cmdCancel, false, QDialog::Rejected},
        {nullptr, false, QDialog::Rejected}, // the close box: like Cancel, even after an earlier OK
    };
    // The order of the cases matters. The first run leaves OK true, so the check inside the second
    // handler proves that showing the dialog resets it.
    for (const auto& c : cases) {
        modModal::ScopedHandler<frmMultiMatch> h([&](frmMultiMatch& d) {
            EXPECT_FALSE(d.OK);
            if (c.button)
                QTest::mouseClick(d.*(c.button), Qt::LeftButton);
            else
                d.close();
            EXPECT_FALSE(d.isVisible());
        });
        EXPECT_EQ(modModal::ShowModal(dlg), c.result);
        EXPECT_EQ(dlg.OK, c.ok);
    }
}

TEST_F(MultiMatch, AHeaderClickSortsAscendingFirstThenAlternates)
{
    Pick(dlg.lvList, 2); // "c": stays selected through the sorts
    ClickHeader(0);
    EXPECT_EQ(Column(dlg.lvList, 0), (QStringList{"A", "b", "c", "D"}));
    ClickHeader(0);
    EXPECT_EQ(Column(dlg.lvList, 0), (QStringList{"D", "c", "b", "A"}));
    // The rows stand as D, c, b, A before this click. A stable sort on the text keeps c ahead of A
    // within "Alfa", which gives c, A, b, D.
    ClickHeader(1); // another column starts ascending; equal texts keep their order
    EXPECT_EQ(Column(dlg.lvList, 0), (QStringList{"c", "A", "b", "D"}));
    ClickHeader(1);
    EXPECT_EQ(Column(dlg.lvList, 1), (QStringList{"delta", "Beta", "Alfa", "Alfa"}));
    ClickHeader(0);
    EXPECT_EQ(Column(dlg.lvList, 0), (QStringList{"A", "b", "c", "D"}));
    ASSERT_EQ(dlg.lvList->selectedItems().size(), 1);
    EXPECT_EQ(dlg.lvList->selectedItems().first()->text(0), QStringLiteral("c"));
    // The sorted list still feeds the chosen one.
    QTest::mouseClick(dlg.cmdAdd, Qt::LeftButton);
    EXPECT_EQ(Chosen(), (QStringList{QStringLiteral("=|Alfa|c")}));
}
