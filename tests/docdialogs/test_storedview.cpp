// What a document window showed of its stored document, against what it
// shows when an action on the stored document is given: the changes a user
// makes count, paging, a dialog of the window and its command bar do not.
#include "controls/cExplorerBar.h"
#include "controls/cGrid.h"
#include "controls/cPickCombo.h"
#include "modMessage.h"
#include "services/modServices.h"
#include "windows/DocWindows.h"

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>

namespace {

// A small document window: two pages of boxes, a term picker, a check box,
// a grid, its command bar and a dialog of its own.
struct Window
{
    QDialog w;
    cExplorerBar* bar = new cExplorerBar(&w);
    QStackedWidget* pages = new QStackedWidget(&w);
    QWidget* page1 = new QWidget(pages);
    QWidget* page2 = new QWidget(pages);
    QLineEdit* txtRef = new QLineEdit(page1);
    QLineEdit* txtState = new QLineEdit(page1);
    cPickCombo* cmbTerm = DocWindows::Term(page2, "cmbTerm");
    QCheckBox* chkFinal = new QCheckBox(page2);
    QPlainTextEdit* txtText = new QPlainTextEdit(page2);
    cGrid* grdDet = new cGrid(page2);
    QDialog* position = new QDialog(&w);
    QLineEdit* txtQty = new QLineEdit(position);

    Window()
    {
        txtRef->setObjectName(QStringLiteral("txtRef"));
        txtState->setObjectName(QStringLiteral("txtState"));
        txtState->setReadOnly(true);
        txtState->setText(QStringLiteral("Aperto"));
        chkFinal->setObjectName(QStringLiteral("chkFinal"));
        txtText->setObjectName(QStringLiteral("txtText"));
        grdDet->setObjectName(QStringLiteral("grdDet"));
        pages->addWidget(page1);
        pages->addWidget(page2);
        grdDet->AddColumn(QString(), QStringLiteral("Pos."), 0, 40, true);
        grdDet->AddColumn(QString(), QStringLiteral("Q.Tà"), 0, 40, true);
        grdDet->AddRow({QStringLiteral("1"), QStringLiteral("4,00")}, {0, 0});
        modServices::SetControlTag(cmbTerm, QStringLiteral("1"));
        cmbTerm->setEditText(QStringLiteral("Rimessa diretta"));
        bar->AddBar(QStringLiteral("SHOW"), QStringLiteral("Vendita"))->AddItem(QStringLiteral("VIEW1"), QStringLiteral("Dati"), 6);
    }
};

TEST(StoredView, WhatTheUserChangedIsUnsavedWhatTheWindowDoesIsNot)
{
    struct Case
    {
        const char* name;
        std::function<void(Window&)> change;
        bool unsaved;
    };
    const Case cases[] = {
        {"nothing", [](Window&) {}, false},
        {"a text typed", [](Window& w) { QTest::keyClicks(w.txtRef, QStringLiteral("A7")); }, true},
        {"a text typed and taken back",
         [](Window& w) {
             QTest::keyClicks(w.txtRef, QStringLiteral("A"));
             QTest::keyClick(w.txtRef, Qt::Key_Backspace);
         },
         false},
        {"another term picked: its code",
         [](Window& w) { modServices::SetControlTag(w.cmbTerm, QStringLiteral("3")); }, true},
        {"another term picked: its text", [](Window& w) { w.cmbTerm->setEditText(QStringLiteral("30 gg")); }, true},
        {"a check box ticked", [](Window& w) { w.chkFinal->click(); }, true},
        {"a note typed", [](Window& w) { QTest::keyClicks(w.txtText, QStringLiteral("nota")); }, true},
        {"a position changed", [](Window& w) { w.grdDet->SetCellText(1, 2, QStringLiteral("5,00")); }, true},
        {"a position added", [](Window& w) { w.grdDet->AddRow({QStringLiteral("2"), QString()}, {0, 0}); }, true},
        // A page in front reorders its siblings.
        {"the pages turned",
         [](Window& w) {
             w.pages->setCurrentIndex(1);
             w.page1->raise();
             w.pages->setCurrentIndex(0);
         },
         false},
        {"a position dialog typed in", [](Window& w) { w.txtQty->setText(QStringLiteral("9")); }, false},
        {"the command bar used", [](Window& w) { w.bar->BarAt(0)->ItemAt(0)->click(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Window w;
        DocWindows::MarkStored(w.w);
        c.change(w);
        EXPECT_EQ(DocWindows::ShowsUnsaved(w.w), c.unsaved);
    }
}

// A window never marked shows a document not stored yet; a save that stored
// what it shows marks it again, a save that refused leaves it unsaved; with
// nothing unsaved the save does not run.
TEST(StoredView, TheSaveRunsOnlyForWhatIsUnsaved)
{
    Window w;
    EXPECT_TRUE(DocWindows::ShowsUnsaved(w.w));
    DocWindows::MarkStored(w.w);
    int saves = 0;
    EXPECT_TRUE(DocWindows::SavedForAction(w.w, QStringLiteral("Test"), [&] { return ++saves, true; }));
    EXPECT_EQ(saves, 0);

    QTest::keyClicks(w.txtRef, QStringLiteral("A7"));
    EXPECT_FALSE(DocWindows::SavedForAction(w.w, QStringLiteral("Test"), [&] { return ++saves, false; }));
    EXPECT_EQ(saves, 1);
    EXPECT_TRUE(DocWindows::ShowsUnsaved(w.w));
    EXPECT_TRUE(DocWindows::SavedForAction(w.w, QStringLiteral("Test"), [&] { return ++saves, true; }));
    EXPECT_EQ(saves, 2);
    EXPECT_FALSE(DocWindows::ShowsUnsaved(w.w));

    modMessage::ScriptedResponder boxes;
    EXPECT_TRUE(DocWindows::NothingUnsaved(w.w, QStringLiteral("stamparlo")));
    QTest::keyClicks(w.txtRef, QStringLiteral("B"));
    EXPECT_FALSE(DocWindows::NothingUnsaved(w.w, QStringLiteral("stamparlo")));
    EXPECT_EQ(boxes.Prompts(), QStringList{QStringLiteral("Salvare il documento prima di stamparlo.")});
}

} // namespace
