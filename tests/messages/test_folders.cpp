// The mailbox as its user works it: the first folder, opening a message,
// the filter by sender, deleting, the views and the printout.
#include "MessagesFixture.h"

#include "controls/cPickCombo.h"
#include "model/zcDocument.h"
#include "model/zcTextBlock.h"
#include "windows/frmMessage.h"
#include "windows/frmMessages.h"
#include "windows/frmPreview.h"
#include "windows/zcPrinter.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QListView>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTest>

namespace {

// The user's steps in the mailbox window. Messages are posted through the fixture's own
// connection, not the program's, so an open window shows a new one after it has read its folder
// again.
class Folders : public MessagesTest
{
protected:
    // The window may be null, which callers have to check before using it. Pending events are run
    // first so that the rows are laid out before a click is aimed at one.
    frmMessages* Open()
    {
        mess->OpenMessages();
        frmMessages* w = mess->FoldersWindow(false);
        if (w)
            QCoreApplication::processEvents();
        return w;
    }
    // Finds the row by the message id kept in its first column. If the id is not listed, the
    // current row stays as it was, so tests check ShownIds before relying on it.
    static void Select(frmMessages& w, qint32 id)
    {
        for (int i = 0; i < w.lvList->topLevelItemCount(); ++i)
            if (w.lvList->topLevelItem(i)->data(0, frmMessages::KeyRole).toString().toInt() == id)
                w.lvList->setCurrentItem(w.lvList->topLevelItem(i));
    }
    static void DoubleClick(frmMessages& w, qint32 id)
    {
        Select(w, id);
        // visualItemRect answers in viewport coordinates, which is why the clicks go to the
        // viewport and not to the list itself. The id has to be in the list, as currentItem is
        // used unchecked.
        const QRect at = w.lvList->visualItemRect(w.lvList->currentItem());
        // The first click of the two selects, the second opens.
        QTest::mouseClick(w.lvList->viewport(), Qt::LeftButton, {}, at.center());
        QTest::mouseDClick(w.lvList->viewport(), Qt::LeftButton, {}, at.center());
    }
    static void Key(frmMessages& w, Qt::Key key) { QTest::keyClick(w.lvList, key); }
};
// GoogleTest gathers a suite's tests when the program starts, so this can stand ahead of them.
TORVIK_ON_BOTH_BACKENDS(Folders);

TEST_P(Folders, TheMailboxStartsOnTheNewMessagesWhenThereAreSomeElseOnTheReceivedOnes)
{
    ASSERT_TRUE(LoginAs(User1, Pwd));
    frmMessages* w = Open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->CurrentFolder(), cMessageStore::Received);
    EXPECT_TRUE(w->ShownIds().isEmpty());
    // The starting folder is chosen on opening, so the window is closed and opened again for the
    // second half, and w has to be fetched anew.
    mess->CloseWindows();

    const qint32 a = Post(Admin, User1);
    const qint32 b = Post(Admin, User1);
    w = Open();
    EXPECT_EQ(w->CurrentFolder(), cMessageStore::NewMessages);
    // Both messages carry the same date, so b before a shows that the later id comes first.
    EXPECT_EQ(w->ShownIds(), (QList<qint32>{b, a}));
    const QTreeWidgetItem* row = w->lvList->topLevelItem(0);
    EXPECT_EQ(row->text(0), Admin);
    EXPECT_EQ(row->text(1), User1);
    EXPECT_EQ(row->text(2), QStringLiteral("05/03/2024"));
    EXPECT_EQ(row->text(3), QStringLiteral("Oggetto"));
    EXPECT_EQ(row->font(0).pointSize(), 10);
    EXPECT_EQ(w->lvList->headerItem()->text(3), QStringLiteral("Oggetto"));
    // "MsgMng" only shows an open window again.
    Post(Admin, User1);
    app->RunFCode(QStringLiteral("MsgMng"));
    // The third message is already stored, yet the list still has two rows: showing the window did
    // not read the folder again.
    EXPECT_EQ(w->ShownIds().size(), 2);
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
}

TEST_P(Folders, ADoubleClickOpensTheMessageLockedAndMovesItToTheReceivedOnes)
{
    const qint32 id = Post(Admin, User1, QStringLiteral("Riunione"), true, QStringLiteral("Alle 15"));
    ASSERT_TRUE(LoginAs(User1, Pwd));
    frmMessages* w = Open();
    // The message was posted before the login, so the mailbox opens on the new ones and lists it
    // at once.
    ASSERT_EQ(w->ShownIds(), QList<qint32>{id});
    DoubleClick(*w, id);

    const QList<frmMessage*> views = Shown<frmMessage>();
    ASSERT_EQ(views.size(), 1);
    frmMessage* v = views.front();
    EXPECT_EQ(v->windowTitle(), QStringLiteral("Visualizzazione messaggio"));
    EXPECT_EQ(v->MsgId, id);
    EXPECT_EQ(v->txtSender->text(), Admin);
    EXPECT_EQ(v->txtReceiver->text(), User1);
    EXPECT_EQ(v->txtObject->text(), QStringLiteral("Riunione"));
    EXPECT_EQ(v->txtBody->toPlainText(), QStringLiteral("Alle 15"));
    EXPECT_TRUE(v->txtSender->isReadOnly() && v->txtReceiver->isReadOnly() && v->txtObject->isReadOnly()
                && v->txtBody->isReadOnly());
    // Read over the fixture's connection, so the change must have reached the database and not
    // just the window.
    EXPECT_EQ(Col(id, "READED").toInt(), 1);
    EXPECT_EQ(Col(id, "NOTIFY").toInt(), 0); // opened before its announcement: never announced
    // Opening the message also refreshes the folder behind it: it is no longer new, so it leaves
    // this list and turns up under FLD2.
    EXPECT_TRUE(w->ShownIds().isEmpty());
    w->ItemClick(QStringLiteral("FLD2"));
    EXPECT_EQ(w->ShownIds(), QList<qint32>{id});
    // Enter opens it too.
    Select(*w, id);
    Key(*w, Qt::Key_Return);
    // The first view is still open; opening the same message again adds a second window.
    EXPECT_EQ(Shown<frmMessage>().size(), 2);
}

TEST_P(Folders, TheSenderOpeningItFromTheSentOnesLeavesItNewForTheReceiver)
{
    const qint32 id = Post(Admin, User1);
    ASSERT_TRUE(LoginAs(Admin, Pwd));
    frmMessages* w = Open();
    // FLD3 holds the messages sent by the user logged in, here ADMIN.
    w->ItemClick(QStringLiteral("FLD3"));
    ASSERT_EQ(w->ShownIds(), QList<qint32>{id});
    DoubleClick(*w, id);
    ASSERT_EQ(Shown<frmMessage>().size(), 1);
    // Both columns keep the values Post stored, so UTENTE1 still finds the message among the new
    // ones and is still told of it.
    EXPECT_EQ(Col(id, "READED").toInt(), 0);
    EXPECT_EQ(Col(id, "NOTIFY").toInt(), 1);
    // Another user's message cannot be opened by its id.
    const qint32 other = Post(User1, QStringLiteral("UTENTE2"));
    EXPECT_EQ(mess->OpenMsg(other), nullptr);
    // The row exists, but the user is told that it does not, the same as for an id that is not
    // there.
    EXPECT_EQ(boxes.Prompts(), QStringList{QStringLiteral("Il messaggio %1 non esiste!").arg(other)});
    EXPECT_EQ(boxes.Messages().front().title, QStringLiteral("Brantel Torvik."));
    // A refused opening must not mark the message as read.
    EXPECT_EQ(Col(other, "READED").toInt(), 0);
}

TEST_P(Folders, TheFilterKeepsOneSenderWithoutRegardToCaseAndRemovingItShowsAll)
{
    const qint32 fromAdmin = Post(Admin, User1);
    // A message to oneself gives UTENTE1 a second sender in the new messages and one row among the
    // sent ones, which the FLD3 step below needs.
    const qint32 fromSelf = Post(User1, User1);
    ASSERT_TRUE(LoginAs(User1, Pwd));
    frmMessages* w = Open();
    ASSERT_EQ(w->ShownIds(), (QList<qint32>{fromSelf, fromAdmin}));

    // The drop-down is the users' pick list.
    {
        // The handler has to be in place before showPopup opens the pick list, and the braces end
        // it before the steps that follow.
        modModal::ScopedHandler<frmMatchList> pick([&](frmMatchList& f) {
            EXPECT_EQ(f.lblSubTitle->text(), QStringLiteral("Seleziona destinatario"));
            PickUser(f, Admin);
        });
        w->cmbFilter1->showPopup();
    }
    EXPECT_EQ(w->cmbFilter1->currentText(), Admin);
    // The stored sender is "ADMIN"; the lower-case text has to find it on both backends.
    w->cmbFilter1->setEditText(QStringLiteral("admin"));
    w->ItemClick(QStringLiteral("ADDFILT"));
    EXPECT_EQ(w->ShownIds(), QList<qint32>{fromAdmin});
    w->ItemClick(QStringLiteral("REMFILT"));
    EXPECT_EQ(w->ShownIds(), (QList<qint32>{fromSelf, fromAdmin}));
    // Removing the filter empties the combo as well.
    EXPECT_TRUE(w->cmbFilter1->currentText().isEmpty());

    // "Spediti" filtered by another sender is empty; another folder comes unfiltered.
    w->ItemClick(QStringLiteral("FLD3"));
    w->cmbFilter1->setEditText(Admin);
    w->ItemClick(QStringLiteral("ADDFILT"));
    // The one message UTENTE1 has sent is from UTENTE1, so a filter on ADMIN leaves nothing.
    EXPECT_TRUE(w->ShownIds().isEmpty());
    w->ItemClick(QStringLiteral("FLD1"));
    EXPECT_EQ(w->ShownIds().size(), 2);
    // The name stays in the combo while both rows are listed: the text there is no filter until
    // ADDFILT applies it.
    EXPECT_EQ(w->cmbFilter1->currentText(), Admin);
    // An empty combo only removes the filter.
    w->cmbFilter1->setEditText(QString());
    w->ItemClick(QStringLiteral("ADDFILT"));
    EXPECT_EQ(w->ShownIds().size(), 2);
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
}

TEST_P(Folders, DeletingAsksAndWithoutASelectionNothingHappens)
{
    ASSERT_TRUE(LoginAs(User1, Pwd));
    frmMessages* w = Open();
    // An empty mailbox: every folder empty, no box.
    for (const char* key : {"FLD1", "FLD2", "FLD3", "FLD5"}) {
        w->ItemClick(QLatin1String(key));
        EXPECT_TRUE(w->ShownIds().isEmpty()) << key;
    }
    Key(*w, Qt::Key_Delete);
    EXPECT_TRUE(boxes.Messages().isEmpty());

    const qint32 a = Post(Admin, User1);
    const qint32 b = Post(Admin, User1);
    // The messages were posted while the window was open, so the folder is chosen again to read
    // them.
    w->ItemClick(QStringLiteral("FLD1"));
    ASSERT_EQ(w->ShownIds(), (QList<qint32>{b, a}));
    // In Qt clearSelection leaves the current row in place, so this checks that deleting goes by
    // the selection and not by the current row.
    w->lvList->clearSelection();
    w->ItemClick(QStringLiteral("FLD5"));
    EXPECT_TRUE(boxes.Messages().isEmpty());

    Select(*w, a);
    boxes.Queue(modMessage::No);
    Key(*w, Qt::Key_Delete);
    ASSERT_EQ(boxes.Messages().size(), 1);
    EXPECT_EQ(boxes.Messages()[0].prompt, QStringLiteral("Sicuro di voler cancellare il messaggio?"));
    EXPECT_EQ(boxes.Messages()[0].title, QStringLiteral("Cancellazione messaggio"));
    // Masked so that the buttons alone are compared and the icon is left free.
    EXPECT_EQ(boxes.Messages()[0].style & modMessage::ButtonsMask, modMessage::YesNo);
    EXPECT_EQ(w->ShownIds().size(), 2);
    // After the No both the list and the stored flag are unchanged.
    EXPECT_EQ(Col(a, "DELRCV").toInt(), 0);

    boxes.Queue(modMessage::Yes);
    Select(*w, a);
    Key(*w, Qt::Key_Delete);
    EXPECT_EQ(w->ShownIds(), QList<qint32>{b});
    // The receiver's deletion sets a flag on the row and does not remove it, so the sender's copy,
    // counted at the end, is untouched.
    EXPECT_EQ(Col(a, "DELRCV").toInt(), 1);
    boxes.Queue(modMessage::Yes);
    Select(*w, b);
    // The command takes the same path as the Delete key: one question, then the row goes.
    w->ItemClick(QStringLiteral("FLD5"));
    EXPECT_TRUE(w->ShownIds().isEmpty());
    // The sender still has both.
    EXPECT_EQ(cMessageStore(DB()).FolderRows(cMessageStore::Sent, Admin)->RecordCount(), 2);
}

TEST_P(Folders, TheViewsShowTheSameRowsAndTheListPrintsUnderItsTitle)
{
    const qint32 first = Post(Admin, User1, QStringLiteral("Primo"));
    Post(Admin, User1, QStringLiteral("Secondo"));
    ASSERT_TRUE(LoginAs(User1, Pwd));
    frmMessages* w = Open();
    // Tile and list both use Qt's ListMode, so the view mode cannot tell them apart; CurrentView
    // has to be compared as well.
    struct Case { const char* key; cListViews::View view; QListView::ViewMode mode; };
    const Case cases[] = {{"VIEW1", cListViews::vwTile, QListView::ListMode},
                          {"VIEW2", cListViews::vwIcon, QListView::IconMode},
                          {"VIEW3", cListViews::vwList, QListView::ListMode}};
    for (const Case& c : cases) {
        w->ItemClick(QLatin1String(c.key));
        EXPECT_EQ(w->CurrentView(), c.view) << c.key;
        // isVisibleTo asks about the widget within lvViews, whatever the state of the window on
        // screen. The list and the other view take turns: where one shows, the other is hidden.
        EXPECT_TRUE(w->lvViews->Other()->isVisibleTo(w->lvViews)) << c.key;
        EXPECT_FALSE(w->lvList->isVisibleTo(w->lvViews)) << c.key;
        EXPECT_EQ(w->lvViews->Other()->viewMode(), c.mode) << c.key;
        EXPECT_EQ(w->lvViews->Other()->model()->rowCount(), 2) << c.key;
    }
    // The keys of the list work in the other views as well.
    Select(*w, first);
    EXPECT_EQ(w->SelectedId(), first);
    QTest::keyClick(w->lvViews->Other(), Qt::Key_Return);
    EXPECT_EQ(Shown<frmMessage>().size(), 1);
    w->ItemClick(QStringLiteral("VIEW4"));
    EXPECT_EQ(w->CurrentView(), cListViews::vwDetails);
    EXPECT_TRUE(w->lvList->isVisibleTo(w->lvViews));

    QStringList printed;
    // Has to be set before PRTL, which opens the preview. The texts are gathered without their
    // templates, as the checks below look for single entries and leave order and layout free.
    modModal::ScopedHandler<frmPreview> preview([&](frmPreview& p) {
        zcDocument& doc = *p.Document()->Document();
        for (int i = 1; i <= doc.DocumentItems().Count(); ++i)
            printed << doc.DocumentItems().ItemAs<zcTextBlock>(i)->Text();
        p.cmdClose->click();
    });
    w->ItemClick(QStringLiteral("PRTL"));
    // An empty list means that no preview came up, and the checks below would then say nothing
    // useful.
    ASSERT_FALSE(printed.isEmpty());
    EXPECT_TRUE(printed.contains(QStringLiteral("Lista Messaggi")));
    EXPECT_TRUE(printed.contains(QStringLiteral("Secondo")));
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
}

} // namespace
