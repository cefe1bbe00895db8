/*
 * Drives the program's windows through the fixture's `app` object and checks the texts, states and
 * colours a user would see. Windows that stay open are reached by pointer and clicked directly.
 * Modal dialogs need a ScopedHandler set up before the action that opens them: it reads the
 * dialog, closes it with a click or accept(), and hands what it saw back through captured
 * variables or through the settings file. Files that a window depends on are written by the test
 * itself, so the case without the file has to come first.
 */
#include "CoreFixture.h"
#include "windows/cListBar.h"
#include "windows/frmChangeLog.h"
#include "windows/frmLogOperation.h"
#include "windows/frmMain.h"
#include "windows/frmOptions.h"
#include "windows/frmWait.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QColorDialog>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTreeWidget>

using Windows = CoreFixture;

TEST_F(Windows, WaitBoxesKeepTheirTextAndAreIndependent)
{
    // A null text asks for the default sentence checked below; box b shows the text it was given.
    frmWait* a = app->ShowWait(nullptr, QString());
    frmWait* b = app->ShowWait(nullptr, QStringLiteral("Calcolo MRP in corso..."));
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->lblTitle->text(), QStringLiteral("Elaborazione in corso. prego attendere..."));
    EXPECT_EQ(b->lblTitle->text(), QStringLiteral("Calcolo MRP in corso..."));
    EXPECT_TRUE(a->isVisible() && b->isVisible());
    EXPECT_FALSE(a->isModal());
    // Hiding goes by pointer: b must still be visible after a has gone, so two waits can overlap.
    app->HideWait(a);
    EXPECT_FALSE(a->isVisible());
    EXPECT_TRUE(b->isVisible());
    app->HideWait(b);
    app->HideWait(nullptr); // nothing to hide
}

TEST_F(Windows, WaitBoxTextUnderlinesAndOpensTheLicence)
{
    frmWait* w = app->ShowWait(nullptr, QString());
    QTest::mouseMove(w->lblTitle, w->lblTitle->rect().center());
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // sendEvent delivers the move before it returns, so the font can be read on the next line
    // without running the event loop.
    QCoreApplication::sendEvent(w->lblTitle, &move);
    EXPECT_TRUE(w->lblTitle->font().underline());
    QMouseEvent off(QEvent::MouseMove, QPointF(1, 1), QPointF(1, 1), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // The underline is taken off by a move over the frame around the label, so both widgets have
    // to react to mouse moves.
    QCoreApplication::sendEvent(w->FramePlus, &off);
    EXPECT_FALSE(w->lblTitle->font().underline());

    // Without the licence file the click does nothing.
    QTest::mouseClick(w->lblTitle, Qt::LeftButton);
    EXPECT_EQ(modModal::ShownCount("frmChangeLog"), 0);

    // Written after the first click on purpose: the count of 0 above holds just while the file is
    // absent.
    WriteProgramFile("license.html", "<html><body><p>Testo della licenza</p></body></html>");
    QString caption, heading, text;
    // The strings are filled while the dialog is open and compared after the click returns. If the
    // handler did not run they would stay empty and the comparisons would fail.
    modModal::ScopedHandler<frmChangeLog> h([&](frmChangeLog& d) {
        caption = d.windowTitle();
        heading = d.Label1->text();
        text = d.rtfUpdate->toPlainText();
        QTest::mouseClick(d.cmdCancel, Qt::LeftButton);
    });
    QTest::mouseClick(w->lblTitle, Qt::LeftButton);
    EXPECT_EQ(caption, QStringLiteral("Visualizzazione licenza"));
    EXPECT_EQ(heading, QStringLiteral("Licenza d'uso Torvik"));
    EXPECT_EQ(text, QStringLiteral("Testo della licenza"));
    app->HideWait(w);
}

TEST_F(Windows, ChangeLogShowsItsOwnCaptionAgainAfterTheLicence)
{
    app->ChangeLog(); // no file: nothing happens
    EXPECT_EQ(modModal::ShownCount("frmChangeLog"), 0);

    WriteProgramFile("license.html", "<p>L</p>");
    WriteProgramFile("version.html", "<p>Versione 1.0</p>");
    QStringList captions;
    // One handler serves both dialogs and appends to the list, so the final comparison checks
    // their number and order as well as their texts.
    modModal::ScopedHandler<frmChangeLog> h([&](frmChangeLog& d) {
        captions << d.windowTitle() + " | " + d.Label1->text();
        QTest::mouseClick(d.cmdCancel, Qt::LeftButton);
        EXPECT_FALSE(d.isVisible());
    });
    // The licence goes first because both texts use the same form: a caption left over from it
    // would show up in the second entry.
    app->RunFCode(QStringLiteral("License"));
    app->RunFCode(QStringLiteral("ChgLog"));
    EXPECT_EQ(captions, (QStringList{"Visualizzazione licenza | Licenza d'uso Torvik",
                                     "Visualizzazione Versione | Documentazione delle modifiche e aggiornamenti"}));
}

TEST_F(Windows, OperationLogLines)
{
    frmLogOperation log;
    EXPECT_EQ(log.windowTitle(), QStringLiteral("Avanzamento operazione"));
    EXPECT_EQ(log.lvList->headerItem()->text(0), QStringLiteral("Messaggio"));
    EXPECT_EQ(log.lvList->headerItem()->text(1), QStringLiteral("Esito"));
    EXPECT_EQ(log.cmdCancel->text(), QStringLiteral("Chiudi"));
    EXPECT_EQ(log.cmdPrint->toolTip(), QStringLiteral("Stampa il risultato"));
    // The returned number is the line's handle: it is passed to LineText and SetLineText, and it
    // is also the index of the item in lvList.
    const int a = log.AddLine("Versione 1.1", frmLogOperation::PicSuccess);
    const int b = log.AddLine("Versione 1.2 ...");
    log.SetLineText(b, "Versione 1.2 eseguita");
    EXPECT_EQ(log.LineCount(), 2);
    EXPECT_EQ(log.LineText(a), QStringLiteral("Versione 1.1"));
    EXPECT_EQ(log.LineText(b), QStringLiteral("Versione 1.2 eseguita"));
    EXPECT_FALSE(log.lvList->topLevelItem(a)->icon(0).isNull());

    // Modeless use: "Chiudi" hides the window.
    log.show();
    // The message column takes the room the empty result column does not need.
    log.resize(600, 400);
    // Lets the show and the resize reach the layout; the column widths read before this would not
    // be those of a 600 pixel window.
    QCoreApplication::processEvents();
    EXPECT_GT(log.lvList->columnWidth(0), 3 * log.lvList->columnWidth(1));
    // The lower bound to the check above: the empty result column may shrink, but not below the
    // width of its own heading.
    EXPECT_GE(log.lvList->columnWidth(1), log.lvList->header()->fontMetrics().horizontalAdvance(QStringLiteral("Esito")));
    QTest::mouseClick(log.cmdCancel, Qt::LeftButton);
    EXPECT_FALSE(log.isVisible());
}

TEST_F(Windows, OptionsWriteTheSettingsFile)
{
    app->Setting().Load();
    // EditColor opens this dialog from inside the options handler, so both handlers must be in
    // place before the Options code runs.
    modModal::ScopedHandler<QColorDialog> colour([](QColorDialog& d) {
        d.setCurrentColor(QColor(0x11, 0x22, 0x33));
        d.accept();
    });
    modModal::ScopedHandler<frmOptions> h([](frmOptions& d) {
        // The values expected here are the defaults. Each is checked before it is changed, so the
        // saved values below are known to come from this dialog.
        EXPECT_EQ(d.txtMaxRow->value(), 200);
        EXPECT_TRUE(d.chkLastMode->isChecked());
        EXPECT_TRUE(d.chkStripes->isChecked());
        d.txtMaxRow->setValue(500);
        d.chkLastMode->setChecked(false);
        d.chkListColor[0]->setChecked(false); // ESD
        d.EditColor(1, 2);                    // background of odd rows
        d.chkCheckUpdate->setChecked(true);
        QTest::mouseClick(d.cmdOK, Qt::LeftButton);
    });
    app->RunFCode(QStringLiteral("Options"));

    // A separate object loads the settings again, so the checks see what was stored and not what
    // `app` holds in memory.
    cSetting saved;
    saved.Load();
    EXPECT_EQ(saved.GetElement("MaxRow", "FilterList", ""), QStringLiteral("500"));
    EXPECT_EQ(saved.GetElement("LastMode", "FilterList", ""), QStringLiteral("0"));
    EXPECT_EQ(saved.GetElement("ESD", "ColorList", ""), QStringLiteral("0"));
    // Colours are stored as a decimal number with red in the lowest byte: red 0x11, green 0x22 and
    // blue 0x33 give 0x332211, saved as "3351057".
    EXPECT_EQ(saved.GetElement("RA2B", "ColorList", ""), QString::number(0x332211));
    EXPECT_EQ(saved.GetElement("RA1B", "ColorList", ""), QString::number(0xFFFFFF)); // defaults written too
    EXPECT_EQ(saved.GetElement("CheckUpdate", "General", ""), QStringLiteral("Y"));
}

TEST_F(Windows, CompanyColoursWithSystemDefaults)
{
    frmMain* main = app->MainWindow();
    // "255" is 0x0000FF, so the low byte, red, is full and the other two are zero. The three empty
    // fields leave the window title at "Torvik".
    main->ApplyCompanyLook(cCompanyLook{"255", "", "", ""});
    EXPECT_EQ(main->mdiArea->background().color(), QColor(255, 0, 0)); // 0x00BBGGRR
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Torvik"));
    // Applied over the red look: an empty colour has to bring back the palette's Dark, not keep
    // the previous background.
    main->ApplyCompanyLook(cCompanyLook{});
    EXPECT_EQ(main->mdiArea->background().color(), main->palette().color(QPalette::Dark));
}

// The left bar is as wide as its longest entry once its entries are in (the
// menus fit it once built), and again in another face: each entry shows
// whole, as wide as its own text (no uniform size taken from a shorter first entry).
TEST_F(Windows, TheLeftBarShowsItsLongestEntryWhole)
{
    frmMain* main = app->MainWindow();
    cListBar& bar = *main->LeftBar;
    QListWidget* group = bar.AddGroup(QStringLiteral("STAT"), QStringLiteral("Statistiche"), QString());
    bar.AddItem(group, QStringLiteral("A"), QStringLiteral("Listini"), QString(), QIcon());
    const QString longest = QStringLiteral("Statistiche Movimenti Magazzino per causale");
    bar.AddItem(group, QStringLiteral("B"), longest, QString(), QIcon());
    bar.FitWidth();
    main->resize(1280, 800);
    main->show();
    // Run once for each face. SCOPED_TRACE adds the face to a failure message, since both runs
    // fail on the same lines.
    auto expectWhole = [&](const char* face) {
        SCOPED_TRACE(face);
        bar.setCurrentWidget(group);
        QCoreApplication::processEvents();
        // Forces the item layout now, so that visualItemRect gives the rectangles for the present
        // font and width.
        group->doItemsLayout();
        QListWidgetItem* item = group->item(1);
        // Measured with the group's current font, so the width asked for grows with the larger
        // face.
        const int need = group->fontMetrics().horizontalAdvance(longest);
        EXPECT_GE(group->visualItemRect(item).width(), need);
        EXPECT_LE(group->visualItemRect(item).right(), group->viewport()->width());
    };
    expectWhole("interface face");
    QFont larger = bar.font();
    larger.setPointSizeF(larger.pointSizeF() * 1.5);
    // FitWidth is not called again here: the bar has to widen by itself when its font changes.
    bar.setFont(larger);
    expectWhole("larger face");
    main->hide();
}
