/*
 * Works the serial number window through ShowSerials with scripted user steps, and checks the text
 * that comes back. A test hands Show a starting text and a lambda; the lambda acts on the live
 * window, and the returned string tells what was confirmed or cancelled. Message boxes take their
 * answers from a queue filled before the steps run, and their prompts are read back afterwards, so
 * the order of queueing matters. A second, smaller suite checks that the customer search answers
 * with a box until a hook is installed, and then passes the call to that hook.
 */
#include "ItemsFixture.h"
#include "controls/cGrid.h"
#include "windows/frmSerials.h"
#include "services/modServices.h"

#include <QLineEdit>
#include <QPushButton>

#include <functional>

using namespace items_test;

namespace {

void Click(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton); }

class Serials : public ItemsTest
{
protected:
    // ShowSerials with the user's steps on the open window; the rows seen on opening.
    QString Show(const QString& text, const std::function<void(frmSerials&)>& user, QStringList* opened = nullptr)
    {
        // The handler has to exist before ShowSerials is called and stays in force until Show
        // returns. The rows are copied before the user's steps run, so later edits do not show in
        // them.
        modModal::ScopedHandler<frmSerials> h([&](frmSerials& frm) {
            if (opened)
                *opened = frm.Serials();
            user(frm);
        });
        return mat->ShowSerials(text);
    }
    static void Confirm(frmSerials& frm) { Click(frm.cmdOk); }
};

TEST_P(Serials, TextRoundTrips)
{
    // The text given, the rows expected on opening and the text after OK. " A1,A2 ,  A3 " is cut
    // at the commas, trimmed to three rows and joined again as "A1, A2, A3". A blank between two
    // commas keeps a row of its own, while the empty text gives no rows at all.
    const struct
    {
        const char* text;
        QStringList rows;
        const char* confirmed;
    } cases[] = {
        {" A1,A2 ,  A3 ", {"A1", "A2", "A3"}, "A1, A2, A3"},
        {"", {}, ""},
        {"A1,,A3", {"A1", "", "A3"}, "A1, , A3"},
        {"A1, ,A3", {"A1", "", "A3"}, "A1, , A3"},
        {"S1", {"S1"}, "S1"},
        {"X,X", {"X", "X"}, "X, X"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        QStringList opened;
        EXPECT_EQ(Show(QString::fromUtf8(c.text), Confirm, &opened), QString::fromUtf8(c.confirmed));
        EXPECT_EQ(opened, c.rows);
        // Cancel and the close box give the text back exactly.
        EXPECT_EQ(Show(QString::fromUtf8(c.text), [](frmSerials& f) { Click(f.cmdCancel); }),
                  QString::fromUtf8(c.text));
        EXPECT_EQ(Show(QString::fromUtf8(c.text), [](frmSerials& f) { f.close(); }), QString::fromUtf8(c.text));
    }
    // Neither the blank rows nor the repeated "X" may raise a warning on the way.
    EXPECT_TRUE(boxes.Messages().isEmpty());
}

TEST_P(Serials, TypingStopsAtFortyAndAtAComma)
{
    const QString result = Show(QStringLiteral("A1"), [](frmSerials& frm) {
        EXPECT_EQ(frm.grdSerial->horizontalHeaderItem(0)->text(), QStringLiteral("N° Serie"));
        Click(frm.cmdAdd);
        // ASSERT leaves the lambda alone, so after a failure here the steps below are skipped but
        // the test still goes on to compare the result.
        ASSERT_TRUE(frm.Editing());
        EXPECT_TRUE(frm.txtEdit->isVisible());
        // The keys are typed one at a time because the limit under test is on typing; the 45 must
        // be cut at MaxTyped.
        QTest::keyClicks(frm.txtEdit, QString(45, u'9'));
        EXPECT_EQ(frm.txtEdit->text().size(), frmSerials::MaxTyped);
        // A full box would refuse the next keys, so it is emptied first.
        frm.txtEdit->clear();
        // A comma separates serial numbers in the text; one let into a cell would come back as two
        // rows at the next opening.
        QTest::keyClicks(frm.txtEdit, QStringLiteral("B1,B2"));
        EXPECT_EQ(frm.txtEdit->text(), QStringLiteral("B1B2"));
        QTest::keyClick(frm.txtEdit, Qt::Key_Return);
        EXPECT_FALSE(frm.Editing());
        EXPECT_FALSE(frm.txtEdit->isVisible());
        Confirm(frm);
    });
    EXPECT_EQ(result, QStringLiteral("A1, B1B2"));
    // A long serial number read from a text keeps its length.
    const QString longOne(60, u'L');
    EXPECT_EQ(Show(longOne, Confirm), longOne);
}

TEST_P(Serials, EditingACell)
{
    // Emptying a cell keeps its text; Confirm takes an edit still open; Cancel drops it.
    EXPECT_EQ(Show(QStringLiteral("A1,A2"),
                   [](frmSerials& frm) {
                       // Rows count from 1: (1, 1) opens on A1 and (2, 1) on A2.
                       frm.BeginEdit(1, 1);
                       EXPECT_EQ(frm.txtEdit->text(), QStringLiteral("A1"));
                       frm.txtEdit->clear();
                       frm.EndEdit();
                       frm.BeginEdit(2, 1);
                       frm.txtEdit->setText(QStringLiteral("Z9"));
                       Confirm(frm);
                   }),
              QStringLiteral("A1, Z9"));
    EXPECT_EQ(Show(QStringLiteral("A1,A2"),
                   [](frmSerials& frm) {
                       frm.BeginEdit(2, 1);
                       frm.txtEdit->setText(QStringLiteral("Z9"));
                       // The expected text has no blank after the comma. Rows joined again would
                       // read "A1, A2", so this also tells the original text from a rebuilt one.
                       Click(frm.cmdCancel);
                   }),
              QStringLiteral("A1,A2"));
}

TEST_P(Serials, DeletingRows)
{
    // No row selected: nothing asked; No keeps the row; Yes removes it.
    boxes.Queue(modMessage::No);
    // Answers are used in the order queued. The click without a selection must not take one, or
    // the No would be spent before A2 is asked about.
    boxes.Queue(modMessage::Yes);
    const QString result = Show(QStringLiteral("A1,A2,A3"), [](frmSerials& frm) {
        frm.grdSerial->SetSelectedRow(0);
        frm.grdSerial->clearSelection();
        Click(frm.cmdDel);
        frm.grdSerial->SetSelectedRow(2);
        Click(frm.cmdDel);
        // Still three after the No. Row 2 stays selected, so the next click asks about A2 again
        // and gets the Yes.
        EXPECT_EQ(frm.Serials().size(), 3);
        Click(frm.cmdDel);
        Confirm(frm);
    });
    EXPECT_EQ(result, QStringLiteral("A1, A3"));
    // Three clicks, two boxes: the first click had no row to ask about. The ASSERT also guards the
    // index below.
    ASSERT_EQ(boxes.Messages().size(), 2);
    EXPECT_EQ(boxes.Messages()[0].prompt, QStringLiteral("Eliminare la riga con N serie: A2?"));
    EXPECT_EQ(boxes.Messages()[0].style, modMessage::YesNo | modMessage::Question);
    EXPECT_EQ(boxes.Messages()[0].title, QStringLiteral("Brantel Torvik."));

    // Every row deleted: the empty text, no box.
    boxes.Clear();
    EXPECT_EQ(Show(QStringLiteral("A1"),
                   [](frmSerials& frm) {
                       // No answer is queued for this deletion, so it rests on what the fixture's
                       // boxes reply by themselves.
                       frm.grdSerial->SetSelectedRow(1);
                       Click(frm.cmdDel);
                       Confirm(frm);
                   }),
              QString());
    EXPECT_EQ(boxes.Prompts(), QStringList{QStringLiteral("Eliminare la riga con N serie: A1?")});
}

TORVIK_ON_BOTH_BACKENDS(Serials);

} // namespace

namespace {

using FindCustomerHook = ItemsTest;

TEST_P(FindCustomerHook, WithoutThePartnersAreaTheFunctionIsNotAvailable)
{
    MatchDef def;
    // Has to run before the hook is set below, as it checks the answer given without one.
    EXPECT_FALSE(mat->FindCustomer(def, nullptr));
    EXPECT_EQ(boxes.Prompts(), QStringList{QStringLiteral("Funzione non disponibile in questa installazione.")});
    int calls = 0;
    // The hook holds calls by reference, so it may be called only while this test body runs. It
    // writes the code into the caller's MatchDef, which is how the choice gets back.
    mat->hooks().FindCustomer = [&](MatchDef& d, QWidget*, const cConditions*) {
        ++calls;
        d.sCode = QStringLiteral("7");
        return true;
    };
    EXPECT_TRUE(mat->FindCustomer(def, nullptr));
    EXPECT_EQ(def.sCode, QStringLiteral("7"));
    EXPECT_EQ(calls, 1);
}

TORVIK_ON_BOTH_BACKENDS(FindCustomerHook);

} // namespace
