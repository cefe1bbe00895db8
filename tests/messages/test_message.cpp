// The message window as its user works it: composing and sending, the
// refusals, answering, forwarding, deleting and printing.
#include "MessagesFixture.h"

#include "controls/cExplorerBar.h"
#include "model/zcDocument.h"
#include "model/zcFormatBlock.h"
#include "model/zcTextBlock.h"
#include "windows/frmMessage.h"
#include "windows/frmMessages.h"
#include "windows/frmPreview.h"
#include "windows/zcPrinter.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

// The fixture supplies the manager (mess), the recorded message boxes (boxes) and the database.
// The two helpers here add the compose window and a reading of what would be printed.
class Message : public MessagesTest
{
protected:
    // NewMessage is asked for its effect and the window is fetched from the manager afterwards.
    // With empty arguments the fields start blank, so a test that needs text must set it after the
    // call.
    frmMessage* Compose()
    {
        mess->NewMessage(QString(), QString(), QString());
        return mess->ComposeWindow();
    }
    // The texts of the document the preview shows: "text@template" for a text
    // block, "text#size" for a formatted one.
    QStringList Print(frmMessage& w)
    {
        QStringList printed;
        // The handler has to be in place before the click below, because the preview is modal and
        // runs inside ItemClick. By the time ItemClick returns, the handler has filled the list
        // and closed the preview.
        modModal::ScopedHandler<frmPreview> preview([&](frmPreview& p) {
            zcDocument& doc = *p.Document()->Document();
            // Document items are numbered from 1, so the loop includes Count itself. An item that
            // is neither a text nor a formatted block adds nothing to the list.
            for (int i = 1; i <= doc.DocumentItems().Count(); ++i) {
                if (const auto t = doc.DocumentItems().ItemAs<zcTextBlock>(i))
                    printed << t->Text() + u'@' + t->Template();
                else if (const auto f = doc.DocumentItems().ItemAs<zcFormatBlock>(i))
                    printed << f->Text() + u'#' + QString::number(f->FontSize());
            }
            // Closing from inside the handler is what lets the modal preview end and Print go on
            // to its return.
            p.cmdClose->click();
        });
        w.ItemClick(QStringLiteral("USPRT"));
        return printed;
    }
};
TORVIK_ON_BOTH_BACKENDS(Message);

TEST_P(Message, TheComposeWindowSendsToTheReceiverPickedAsTheUsersTableSpellsIt)
{
    ASSERT_TRUE(LoginAs(Admin, Pwd));
    frmMessage* w = Compose();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Creazione nuovo messaggio"));
    EXPECT_EQ(w->txtSender->text(), Admin);
    EXPECT_TRUE(w->txtSender->isReadOnly());
    EXPECT_FALSE(w->txtReceiver->isReadOnly() || w->txtObject->isReadOnly() || w->txtBody->isReadOnly());
    // The mailbox is loaded, not shown.
    ASSERT_NE(mess->FoldersWindow(false), nullptr);
    // FoldersWindow(false) gives null while no mailbox is loaded, as the logout test relies on, so
    // a non-null but invisible window tells "loaded" from "shown".
    EXPECT_FALSE(mess->FoldersWindow(false)->isVisible());
    // A second request refills the one window with one set of groups.
    mess->NewMessage(QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z"));
    // The same pointer proves the window was reused. The bar count is the second half of the
    // check: a refill that added its groups again would leave more than 2.
    EXPECT_EQ(mess->ComposeWindow(), w);
    EXPECT_EQ(w->txtReceiver->text(), QStringLiteral("x"));
    ASSERT_EQ(w->ebcShow->BarCount(), 2);
    EXPECT_EQ(w->ebcShow->BarAt(0)->ItemAt(0)->Text(), QStringLiteral("Invia"));

    {
        // The braces limit the handler to this one pick. It replaces the "x" left by the second
        // request.
        modModal::ScopedHandler<frmMatchList> pick([&](frmMatchList& f) { PickUser(f, User1); });
        // While composing, cmdSender is the button that picks the receiver; the sender stays the
        // logged-in user.
        w->cmdSender->click();
    }
    EXPECT_EQ(w->txtReceiver->text(), User1);
    // The apostrophes, the line break and the accented letter are there on purpose: the row read
    // back below must hold them unchanged, so the text may not be spliced into SQL or re-encoded
    // on the way.
    w->txtObject->setText(QStringLiteral("L'ordine dell'ufficio"));
    w->txtBody->setPlainText(QStringLiteral("Ciao,\nl'ordine è pronto."));
    // VIEW4 sends. Success shows only as the window hiding and a row being written, with no box.
    w->ItemClick(QStringLiteral("VIEW4"));
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();

    const RecordsetPtr rs = DB().GetRS(QStringLiteral("SELECT * FROM BMSG1"));
    ASSERT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(rs->Value(QStringLiteral("SENDER")).toString(), Admin);
    EXPECT_EQ(rs->Value(QStringLiteral("RECEIV")).toString(), User1);
    EXPECT_EQ(rs->Value(QStringLiteral("MSGOBJ")).toString(), QStringLiteral("L'ordine dell'ufficio"));
    EXPECT_EQ(rs->Value(QStringLiteral("MSGBODY")).toString(), QStringLiteral("Ciao,\nl'ordine è pronto."));
    // The expected day is fixed, so sending must not take its date from the real clock while these
    // tests run.
    EXPECT_EQ(rs->Value(QStringLiteral("MSGDT")).toDate(), QDate(2024, 3, 5));
    EXPECT_EQ(rs->Value(QStringLiteral("NOTIFY")).toInt(), 1);

    // A typed receiver is taken in the users table's spelling.
    QString sender;
    // The receiver is trimmed and matched without regard to letter case, then stored in the form
    // the users table has: " utente1 " becomes UTENTE1. The empty sender is an in-out argument
    // that the call fills.
    ASSERT_TRUE(mess->SendMessage(QStringLiteral(" utente1 "), QString(), QString(), true, sender));
    // The comparison in this count is the database's and ignores letter case, so it would also
    // accept "utente1". The newest row is therefore read back, highest MSGID first, and compared
    // exactly.
    EXPECT_EQ(Count(QStringLiteral("BMSG1"), QStringLiteral("RECEIV = ?"), {User1}), 2);
    EXPECT_EQ(DB().GetFieldVal(QStringLiteral("BMSG1"), QStringLiteral("RECEIV"), {}, QStringLiteral("MSGID DESC")),
              QVariant(User1));
}

TEST_P(Message, AMissingOrUnknownReceiverIsRefusedAndTheWindowKeepsItsText)
{
    ASSERT_TRUE(LoginAs(Admin, Pwd));
    struct Case { const char* receiver; const char* text; };
    // Blanks alone count as no receiver. An unknown name is quoted trimmed but in the case it was
    // typed: " mario " is reported as 'mario'.
    const Case cases[] = {
        {"", "Indicare il destinatario del messaggio."},
        {"   ", "Indicare il destinatario del messaggio."},
        {"NESSUNO", "Il destinatario 'NESSUNO' non è un utente del programma."},
        {" mario ", "Il destinatario 'mario' non è un utente del programma."},
    };
    for (const Case& c : cases) {
        // Clearing per case keeps the count of exactly one box meaningful; boxes of earlier rounds
        // would add up otherwise.
        boxes.Clear();
        // The window is still open from the refused round before, and Compose empties it, so the
        // three fields are filled anew each time.
        frmMessage* w = Compose();
        w->txtReceiver->setText(QString::fromUtf8(c.receiver));
        w->txtObject->setText(QStringLiteral("Oggetto"));
        w->txtBody->setPlainText(QStringLiteral("Testo"));
        w->ItemClick(QStringLiteral("VIEW4"));
        ASSERT_EQ(boxes.Messages().size(), 1) << c.receiver;
        EXPECT_EQ(boxes.Messages()[0].prompt, QString::fromUtf8(c.text));
        EXPECT_EQ(boxes.Messages()[0].title, QStringLiteral("Brantel Torvik."));
        // The style also carries other bits, so only the icon part is compared.
        EXPECT_EQ(boxes.Messages()[0].style & modMessage::IconMask, modMessage::Exclamation);
        EXPECT_TRUE(w->isVisible()) << c.receiver;
        EXPECT_EQ(w->txtObject->text(), QStringLiteral("Oggetto"));
        EXPECT_EQ(w->txtBody->toPlainText(), QStringLiteral("Testo"));
    }
    // Counted once after the loop: none of the refused sends may have left a row.
    EXPECT_EQ(Count(QStringLiteral("BMSG1")), 0);
}

TEST_P(Message, AReplyPrefixesTheSubjectAgainAndAForwardKeepsTheBody)
{
    // A tab, doubled and trailing blanks and an empty line, so that any trimming or reflowing
    // between the table, the shown message and the forward would be noticed.
    const QString body = QStringLiteral("Riga uno\n\tRiga 'due'  \n\nfine ");
    const qint32 id = Post(Admin, User1, QStringLiteral("RE: x"), true, body);
    // 98 letters fit the column, but with the four characters of "RE: " they make 102, two more
    // than its 100.
    const qint32 longOne = Post(Admin, User1, QString(98, u's'));
    ASSERT_TRUE(LoginAs(User1, Pwd));
    frmMessage* view = mess->OpenMsg(id);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->ebcShow->BarCount(), 2);
    EXPECT_EQ(view->ebcShow->BarAt(0)->ItemCount(), 3);

    view->ItemClick(QStringLiteral("RPLMSG"));
    frmMessage* compose = mess->ComposeWindow();
    ASSERT_NE(compose, nullptr);
    // The answer goes to the compose window, not to the one showing the message, which stays open.
    EXPECT_NE(compose, view);
    EXPECT_EQ(compose->txtReceiver->text(), Admin);
    EXPECT_EQ(compose->txtObject->text(), QStringLiteral("RE: RE: x"));
    EXPECT_TRUE(compose->txtBody->toPlainText().isEmpty());
    EXPECT_TRUE(view->isVisible());

    view->ItemClick(QStringLiteral("FWDMSG"));
    // Forwarding reuses the compose window the reply opened. The receiver from the reply must be
    // gone, since a leftover would send the forward back to the original sender.
    EXPECT_EQ(mess->ComposeWindow(), compose);
    EXPECT_TRUE(compose->txtReceiver->text().isEmpty());
    EXPECT_EQ(compose->txtObject->text(), QStringLiteral("FW: RE: x"));
    EXPECT_EQ(compose->txtBody->toPlainText(), body);

    // The prefix never makes the subject longer than its column.
    mess->OpenMsg(longOne)->ItemClick(QStringLiteral("RPLMSG"));
    // Cut at the end, not at the prefix: 4 + 96 = 100 characters.
    EXPECT_EQ(compose->txtObject->text(), QStringLiteral("RE: ") + QString(96, u's'));
    compose->txtReceiver->setText(Admin);
    compose->ItemClick(QStringLiteral("VIEW4"));
    // Both messages posted above come from Admin, so the single row with User1 as sender is the
    // reply just sent. It went in at full column width without an error.
    EXPECT_EQ(Count(QStringLiteral("BMSG1"), QStringLiteral("SENDER = ?"), {User1}), 1);
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
}

TEST_P(Message, DeletingTheShownMessageClosesItAndTakesItOffTheListOnlyWhenConfirmed)
{
    const qint32 id = Post(Admin, User1);
    ASSERT_TRUE(LoginAs(User1, Pwd));
    mess->OpenMessages();
    frmMessages* box = mess->FoldersWindow(false);
    // Still unread, the row is in the folder the mailbox opens on when there is something new.
    ASSERT_EQ(box->ShownIds(), QList<qint32>{id});
    frmMessage* view = mess->OpenMsg(id);
    ASSERT_NE(view, nullptr);
    // Opening the message marked it read, which moves it from the new messages to the received
    // ones, so the list is switched before the row is expected again.
    box->ItemClick(QStringLiteral("FLD2"));
    ASSERT_EQ(box->ShownIds(), QList<qint32>{id});

    // The receiver button of a shown message opens the pick list and changes nothing.
    {
        modModal::ScopedHandler<frmMatchList> pick([&](frmMatchList& f) { PickUser(f, Admin); });
        view->cmdSender->click();
    }
    // Shows that the pick really took place; without it an unchanged receiver would prove nothing.
    EXPECT_EQ(modModal::ShownCount("frmMatchList"), 1);
    EXPECT_EQ(view->txtReceiver->text(), User1);

    // The answer is queued before the click because the question is asked and answered inside
    // ItemClick.
    boxes.Queue(modMessage::No);
    view->ItemClick(QStringLiteral("DELMSG"));
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(box->ShownIds(), QList<qint32>{id});

    boxes.Queue(modMessage::Yes);
    view->ItemClick(QStringLiteral("DELMSG"));
    // The boxes are not cleared between the two attempts, so both questions are listed, the
    // refused one first.
    EXPECT_EQ(boxes.Prompts(), (QStringList{QStringLiteral("Sicuro di voler cancellare il messaggio?"),
                                            QStringLiteral("Sicuro di voler cancellare il messaggio?")}));
    EXPECT_FALSE(view->isVisible());
    EXPECT_TRUE(box->ShownIds().isEmpty());
    // User1 is only the receiver, so only that side is flagged; the row itself remains for the
    // sender.
    EXPECT_EQ(Col(id, "DELRCV").toInt(), 1);
    EXPECT_EQ(Col(id, "DELSND").toInt(), 0);
}

TEST_P(Message, DeletingAnotherUsersMessageByItsIdSaysItDoesNotExist)
{
    // Sent to oneself, so one deletion has to flag both sides.
    const qint32 own = Post(Admin, Admin);
    const qint32 other = Post(User1, QStringLiteral("UTENTE2"));
    ASSERT_TRUE(LoginAs(Admin, Pwd));
    boxes.Queue(modMessage::Yes);
    EXPECT_TRUE(mess->DeleteMsg(own, Admin));
    EXPECT_EQ(Col(own, "DELSND").toInt(), 1);
    EXPECT_EQ(Col(own, "DELRCV").toInt(), 1);
    boxes.Clear();
    EXPECT_FALSE(mess->DeleteMsg(other, Admin));
    // The error is the only prompt: whether the message is the user's is settled before any
    // confirmation is asked, and no answer needs to be queued.
    EXPECT_EQ(boxes.Prompts(), QStringList{QStringLiteral("Il messaggio %1 non esiste!").arg(other)});
    EXPECT_EQ(boxes.Messages()[0].style & modMessage::IconMask, modMessage::Exclamation);
    EXPECT_EQ(Col(other, "DELSND").toInt(), 0);
}

TEST_P(Message, PrintingWhileComposingPreviewsTheUnsentTextWithTheCurrentUserAsSender)
{
    ASSERT_TRUE(LoginAs(Admin, Pwd));
    frmMessage* w = Compose();
    w->txtReceiver->setText(User1);
    w->txtObject->setText(QStringLiteral("Inventario"));
    w->txtBody->setPlainText(QStringLiteral("Venerdì si conta."));
    // In document order: the subject as a heading of size 14, then text blocks in the style
    // styleGen. Entries starting with "@" are blocks with empty text. ADMIN comes from the login,
    // the rest from the fields as they stand.
    EXPECT_EQ(Print(*w), (QStringList{
                             "Inventario#14",
                             "@styleGen",
                             "<b>DA:</b><tab=30>ADMIN@styleGen",
                             "<b>A:</b><tab=30>UTENTE1@styleGen",
                             "<b>OGGETTO:</b><tab=30>Inventario@styleGen",
                             "@styleGen",
                             "Venerdì si conta.@styleGen",
                         }));
    EXPECT_EQ(modModal::ShownCount("frmPreview"), 1);
    EXPECT_TRUE(w->isVisible());
    // Printing must not store or send anything.
    EXPECT_EQ(Count(QStringLiteral("BMSG1")), 0);
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
}

} // namespace
