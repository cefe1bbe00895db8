/*
 * Drives CMatBox, which makes an item-code field out of a cPickCombo, with keys, clicks and direct
 * calls. A confirmed text goes to the check hook: a known code becomes MatID and raises
 * MaterialFound, while an unknown one opens the search hook, whose answer is taken over unless it
 * is empty. The fixture's hooks replace the real item access and record their calls, so a test can
 * tell a code that was read again from one that was left alone. Signals, searches and cards are
 * collected in separate lists, which the tests clear between steps.
 */
#include "CMatBox.h"
#include "DocsFixture.h"
#include "TorvikError.h"
#include "cConditions.h"

#include <QLineEdit>
#include <QTest>

using namespace docs_test;

namespace {

// The item-code box on a combo box, over fake item hooks: items "A1" and
// "B2" exist; the search answers what the test queues.
class MatBox : public DocsTest
{
protected:
    void SetUp() override
    {
        DocsTest::SetUp();
        if (HasFatalFailure())
            return;
        // The call is counted before a failure is thrown, so a failed check counts as well.
        docs->SetCheckMaterial([this](const QString& id) {
            ++checks;
            if (failCheck)
                throw TorvikError(5, QStringLiteral("test"), QStringLiteral("Lettura non riuscita"));
            return id == QLatin1String("A1") || id == QLatin1String("B2");
        });
        // Attribute 0 is the description. Any other attribute, and any unknown item, gives a null
        // value.
        docs->SetGetMaterialAttr([](int attr, const QString& id) -> QVariant {
            if (attr != 0)
                return QVariant();
            return id == QLatin1String("A1") ? QStringLiteral("Albero") : id == QLatin1String("B2") ? QStringLiteral("Boccola")
                                                                                                      : QVariant();
        });
        docs->SetSearchMaterial([this](int kind, const QString& caption, int, const cConditions* cond) {
            // The last part is 1 when the search was given the box's own FindCondition. "0||1"
            // thus reads as kind 0, empty caption, own condition.
            searches << QStringLiteral("%1|%2|%3").arg(kind).arg(caption).arg(cond == box.FindCondition.get());
            return answer;
        });
        docs->SetShowMaterial([this](const QString& id, bool edit) {
            cards << id + (edit ? QStringLiteral("|edit") : QStringLiteral("|view"));
        });

        combo = new cPickCombo(&window);
        combo->resize(160, 24);
        window.resize(200, 40);
        box.ShowMaster = true;
        box.ShowToolTip = true;
        box.SetMatBox(combo);
        QObject::connect(&box, &CMatBox::MaterialFound, [this] {
            // Reads MatID inside the signal, so the box must have set it before it raises the
            // event.
            events << QStringLiteral("found ") + box.MatID;
            greenAtEvent = IsGreen();
        });
        QObject::connect(&box, &CMatBox::MaterialCancelled, [this] { events << QStringLiteral("cancelled"); });
        window.show();
    }

    bool IsGreen() const { return combo->palette().color(QPalette::Base) == QColor(0, 255, 0); }
    void Type(const QString& text)
    {
        combo->lineEdit()->setText(text);
        // Setting the text may raise events itself. They are dropped here, so that a test sees
        // what its next key causes.
        events.clear();
    }
    // Keys as the window delivers them: to the combo box, which holds the focus.
    void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(combo, key, mods); }

    // Members are destroyed in reverse order, so the box goes before the window that owns the
    // combo it is attached to.
    QWidget window;
    cPickCombo* combo = nullptr;
    CMatBox box;
    QStringList events, searches, cards;
    QString answer;
    int checks = 0;
    bool failCheck = false;
    bool greenAtEvent = false;
};

TORVIK_ON_BOTH_BACKENDS(MatBox);

TEST_P(MatBox, AKnownCodeIsAcceptedThenFlashesGreenAndTheColourComesBack)
{
    // The flash must restore the colour found before it, so that colour is kept here and not
    // assumed to be white.
    const QColor before = combo->palette().color(QPalette::Base);
    Type(QStringLiteral("A1"));
    Key(Qt::Key_Return);
    EXPECT_EQ(events, QStringList{"found A1"});
    EXPECT_FALSE(greenAtEvent); // the host hears of the item before the flash
    EXPECT_TRUE(IsGreen());
    EXPECT_EQ(box.MatID, QStringLiteral("A1"));
    EXPECT_EQ(box.MatDescription, QStringLiteral("Albero"));
    EXPECT_EQ(combo->toolTip(), QStringLiteral("Albero"));
    EXPECT_EQ(combo->count(), 0); // Enter adds no entry of the combo's own
    EXPECT_TRUE(searches.isEmpty());
    // The flash ends by a timer, so the event loop has to run. The long limit only matters on
    // failure; the wait returns as soon as the colour is back.
    EXPECT_TRUE(QTest::qWaitFor([&] { return combo->palette().color(QPalette::Base) == before; }, 30000))
        << "the flash never ended";
    EXPECT_TRUE(boxes.Messages().isEmpty());
}

TEST_P(MatBox, AnUnknownCodeOpensTheSearch)
{
    // A choice is accepted without a flash.
    answer = QStringLiteral("B2");
    Type(QStringLiteral("ZZ"));
    Key(Qt::Key_Return);
    EXPECT_EQ(searches, QStringList{"0||1"}); // default kind, the search's own caption, FindCondition
    EXPECT_EQ(events, QStringList{"found B2"});
    // The green flash belongs to a typed code that was confirmed, not to one picked in the search.
    EXPECT_FALSE(IsGreen());
    EXPECT_EQ(combo->currentText(), QStringLiteral("B2"));
    EXPECT_EQ(box.MatDescription, QStringLiteral("Boccola"));

    // A cancelled search leaves the typed text and the description, empties MatID.
    answer.clear();
    Type(QStringLiteral("QQ"));
    Key(Qt::Key_Return);
    // A cancelled search raises no event at all; MaterialCancelled is kept for deleting the text.
    EXPECT_TRUE(events.isEmpty());
    EXPECT_EQ(combo->currentText(), QStringLiteral("QQ"));
    EXPECT_TRUE(box.MatID.isEmpty());
    EXPECT_EQ(box.MatDescription, QStringLiteral("Boccola"));
    EXPECT_EQ(combo->toolTip(), QStringLiteral("Boccola"));
}

TEST_P(MatBox, TheDropDownSearchesAndDeletingTheTextCancels)
{
    box.Search(QStringLiteral("A1"));
    ASSERT_EQ(box.MatID, QStringLiteral("A1"));
    events.clear();
    answer.clear();
    combo->showPopup();
    EXPECT_EQ(searches.size(), 1);
    // The text still reads A1, but opening the search has given up the accepted item. The host
    // must look at MatID and not at the text.
    EXPECT_TRUE(box.MatID.isEmpty());
    EXPECT_EQ(combo->currentText(), QStringLiteral("A1"));
    EXPECT_TRUE(events.isEmpty());

    answer = QStringLiteral("B2");
    combo->showPopup();
    EXPECT_EQ(events, QStringList{"found B2"});

    events.clear();
    combo->lineEdit()->selectAll();
    Key(Qt::Key_Delete);
    EXPECT_EQ(events, QStringList{"cancelled"});
    EXPECT_TRUE(box.MatID.isEmpty());
    EXPECT_TRUE(box.MatDescription.isEmpty());
    // Deleting the text empties MatID and the description but leaves the tooltip of the last item.
    EXPECT_EQ(combo->toolTip(), QStringLiteral("Boccola"));
    // Enter on the empty box checks nothing.
    Key(Qt::Key_Return);
    // Both searches came from the two showPopup calls; Enter on the empty box added none.
    EXPECT_EQ(searches.size(), 2);
    EXPECT_EQ(events, QStringList{"cancelled"});
}

TEST_P(MatBox, KeysAndDoubleClickByTheirExactModifiers)
{
    // Each case gives the number of checks and the cards expected with A1 accepted. Ctrl+Enter
    // shows the card without checking the code again, and adding Shift to Ctrl+Enter or Ctrl+V
    // must make the box ignore the key.
    struct Case { const char* name; std::function<void()> act; int checks; QStringList cards; } cases[] = {
        {"Ctrl+Enter", [&] { Key(Qt::Key_Return, Qt::ControlModifier); }, 0, {"A1|view"}},
        {"Ctrl+Shift+Enter", [&] { Key(Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier); }, 0, {}},
        {"Alt", [&] { Key(Qt::Key_Alt); }, 1, {}},
        {"Ctrl+V", [&] { Key(Qt::Key_V, Qt::ControlModifier); }, 1, {}},
        {"Ctrl+Shift+V", [&] { Key(Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier); }, 0, {}},
        {"double click", [&] { QTest::mouseDClick(combo->lineEdit(), Qt::LeftButton); }, 0, {"A1|view"}},
        {"Search(\"\")", [&] { box.Search(QString()); }, 0, {}},
    };
    box.Search(QStringLiteral("A1"));
    for (const Case& c : cases) {
        checks = 0;
        cards.clear();
        c.act();
        EXPECT_EQ(checks, c.checks) << c.name;
        EXPECT_EQ(cards, c.cards) << c.name;
    }
    // No card without ShowMaster, nor without an accepted item.
    box.ShowMaster = false;
    cards.clear();
    Key(Qt::Key_Return, Qt::ControlModifier);
    box.ShowMaster = true;
    // The text still shows A1, but the card depends on the accepted item, so an empty MatID is
    // enough to stop it.
    box.MatID.clear();
    QTest::mouseDClick(combo->lineEdit(), Qt::LeftButton);
    EXPECT_TRUE(cards.isEmpty());
    EXPECT_TRUE(boxes.Messages().isEmpty());
}

// The combo box hands the keys to its line edit past every filter: Enter, keypad
// Enter and Tab once did nothing in a window.
TEST_P(MatBox, EnterKeypadEnterAndTabTakeATypedCode)
{
    // Gives Tab somewhere to go; the window owns it.
    auto* next = new QLineEdit(&window);
    next->move(0, 30);
    next->show();
    window.activateWindow();
    struct Case { const char* name; std::function<void()> confirm; bool leaves; } cases[] = {
        {"Enter", [&] { Key(Qt::Key_Return); }, false},
        {"keypad Enter", [&] { Key(Qt::Key_Enter, Qt::KeypadModifier); }, false},
        {"Tab", [&] { Key(Qt::Key_Tab); }, true},
        {"Enter on the line edit", [&] { QTest::keyClick(combo->lineEdit(), Qt::Key_Return); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        combo->setFocus();
        combo->lineEdit()->clear();
        QTest::keyClicks(combo, QStringLiteral("A1"));
        // Cleared after typing, because emptying the field and entering the characters may raise
        // events of their own.
        events.clear();
        checks = 0;
        c.confirm();
        // Exactly one check: a key that was handled both at the combo box and at its line edit
        // would give two.
        EXPECT_EQ(checks, 1);
        EXPECT_EQ(events, QStringList{"found A1"});
        EXPECT_EQ(box.MatDescription, QStringLiteral("Albero"));
        // Tab must still move on after taking the code, while the Enter keys keep the focus in the
        // box.
        EXPECT_EQ(window.focusWidget() == next, c.leaves);
    }
    // Tab over the code already taken reads nothing again; an unknown one searches.
    combo->setFocus();
    Key(Qt::Key_Tab);
    // The 1 is left over from the last case of the loop, so this Tab has added no check.
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(window.focusWidget(), next);
    combo->setFocus();
    combo->lineEdit()->selectAll();
    QTest::keyClicks(combo, QStringLiteral("ZZ"));
    Key(Qt::Key_Tab);
    EXPECT_EQ(searches, QStringList{"0||1"});
    // The search was left without a choice, since answer is empty, and Tab moves the focus all the
    // same.
    EXPECT_EQ(window.focusWidget(), next);
}

// A failure inside an event handler once left the handler and ended the program.
TEST_P(MatBox, AFailingCheckIsReportedAtTheBoxsBoundary)
{
    failCheck = true;
    Type(QStringLiteral("A1"));
    Key(Qt::Key_Return);
    // The key and the direct call report the same failure in different words, so both ways in are
    // tried.
    box.Search(QStringLiteral("A1"));
    ASSERT_EQ(boxes.Messages().size(), 2);
    EXPECT_EQ(boxes.Messages()[0].prompt,
              QStringLiteral("Errore 5 (Lettura non riuscita) nella procedura Modulo di classe CMatBox->pChetMat"));
    EXPECT_EQ(boxes.Messages()[1].prompt,
              QStringLiteral("Error 5 (Lettura non riuscita) in procedure Search of Modulo di classe CMatBox"));
    // A check that failed says nothing about the code: the item is neither accepted nor reported
    // as cancelled.
    EXPECT_TRUE(events.isEmpty());
    EXPECT_TRUE(box.MatID.isEmpty());
}

} // namespace
