#include "controls/CTexNum.h"
#include "controls/modFormat.h"
#include "modMessage.h"
#include "services/modServices.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A window with a number box between two plain boxes, shown and active.
class TexNumTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        before = new QLineEdit(&window);
        box = new QLineEdit(&window);
        after = new QLineEdit(&window);
        ok = new QPushButton(QStringLiteral("OK"), &window);
        ok->setDefault(true);
        auto* layout = new QVBoxLayout(&window);
        for (QWidget* w : {static_cast<QWidget*>(before), static_cast<QWidget*>(box), static_cast<QWidget*>(after),
                           static_cast<QWidget*>(ok)})
            layout->addWidget(w);
        num.SetTextBox(box);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        before->setFocus(Qt::OtherFocusReason);
    }

    // Focus moves into the box as the user's tab does.
    void TabIn()
    {
        before->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(before, Qt::Key_Tab);
        QCoreApplication::processEvents();
    }
    void TabOut()
    {
        QTest::keyClick(box, Qt::Key_Tab);
        QCoreApplication::processEvents();
    }

    QDialog window;
    QLineEdit* before = nullptr;
    QLineEdit* box = nullptr;
    QLineEdit* after = nullptr;
    QPushButton* ok = nullptr;
    CTexNum num;
    modMessage::ScriptedResponder boxes;
};

} // namespace

TEST_F(TexNumTest, TheKeyFilterAdmitsOnlyNumberCharacters)
{
    struct Case { bool decimal; const char* typed; const char* text; };
    for (const Case& c : QList<Case>{
             {false, "1,2.", "12"},        // integer box: neither separator
             {true, "1.5", "1,5"},         // the full stop types the comma
             {true, "1,5", "1,5"},
             // Full stops followed by a separator or another full stop were
             // thousands points, as Italians write them: not "1,234,50".
             {true, "1.234,50", "1.234,50"},
             {true, "1.234.567,8", "1.234.567,8"},
             {true, "1.234.567.890", "1.234.567.890"},
             {true, "1,2.", "1,2,"},       // the comma was typed: the text is no number, and stays so
             {false, "1.234,50", "123450"},
             {false, "a1b-2+3 e", "123"},  // letters, signs and blanks refused
         }) {
        num.IsDecimal = c.decimal;
        box->clear();
        box->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(box, QString::fromLatin1(c.typed));
        EXPECT_EQ(box->text(), QString::fromLatin1(c.text)) << c.typed;
    }
    // Editing keys still work.
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClick(box, Qt::Key_Home);
    QTest::keyClick(box, Qt::Key_Delete);
    EXPECT_EQ(box->text(), QStringLiteral("2"));
}

TEST_F(TexNumTest, EnterIsRaisedAndNeverReachesTheBoxOrTheWindow)
{
    QSignalSpy enter(&num, &CTexNum::EnterPressed);
    QSignalSpy clicked(ok, &QPushButton::clicked);
    box->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(box, QStringLiteral("12"));
    QTest::keyClick(box, Qt::Key_Return);
    QTest::keyClick(box, Qt::Key_Enter);
    EXPECT_EQ(enter.count(), 2);
    EXPECT_EQ(clicked.count(), 0);
    EXPECT_EQ(box->text(), QStringLiteral("12"));
    EXPECT_TRUE(window.isVisible());
}

TEST_F(TexNumTest, SignKeysChangeTheSignOnlyWhenAsked)
{
    num.IsDecimal = true;
    box->setText(QStringLiteral("12,5"));
    box->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(box, '-');
    QTest::keyClick(box, '+');
    EXPECT_EQ(box->text(), QStringLiteral("12,5"));

    num.AsNegative = true;
    QTest::keyClick(box, '-');
    EXPECT_EQ(box->text(), QStringLiteral("-12,5"));
    QTest::keyClick(box, '-');
    EXPECT_EQ(box->text(), QStringLiteral("12,5"));
    box->setText(QStringLiteral("-3"));
    QTest::keyClick(box, '+');
    EXPECT_EQ(box->text(), QStringLiteral("3"));
    box->setText(QStringLiteral("x"));
    QTest::keyClick(box, '-');
    EXPECT_EQ(box->text(), QStringLiteral("0")); // not a number: 0
}

TEST_F(TexNumTest, FocusShowsThePlainNumberAndLeavingFormatsIt)
{
    QSignalSpy left(&num, &CTexNum::AfterLeave);
    num.IsDecimal = true;
    num.FormatMask = QStringLiteral("standard");
    box->setText(QStringLiteral("1.234,50"));
    TabIn();
    EXPECT_EQ(box->text(), QStringLiteral("1234,5"));
    TabOut();
    EXPECT_EQ(box->text(), QStringLiteral("1.234,50"));
    EXPECT_EQ(left.count(), 1);

    // A text that is not a number is left as it is, entering and leaving,
    // and the leaving is no leave of a number.
    for (const char* typed : {"-", "1,2,30", ","}) {
        box->setText(QLatin1String(typed));
        TabIn();
        EXPECT_EQ(box->text(), QLatin1String(typed));
        TabOut();
        EXPECT_EQ(box->text(), QLatin1String(typed));
    }
    EXPECT_EQ(left.count(), 1);
    EXPECT_EQ(boxes.Messages().size(), 3);

    // Without a mask the plain number stays; a value below Min is accepted.
    num.FormatMask.clear();
    num.Min = 0.1;
    box->setText(QStringLiteral("0,05"));
    TabIn();
    TabOut();
    EXPECT_EQ(box->text(), QStringLiteral("0,05"));
}

TEST_F(TexNumTest, CleaningKeepsNumberCharactersAndDropsTrailingDecimalZeros)
{
    const QChar comma(QLatin1Char(','));
    struct Case { const char* in; const char* out; };
    for (const Case& c : QList<Case>{{"12,000", "12"}, {"1200", "1200"}, {"1.234,50", "1234,5"}, {"0,0", "0"},
                                     {"€ -1x2,30 ", "-12,3"}, {"10,", "10"}, {"", ""}, {"abc", ""}})
        EXPECT_EQ(CTexNum::CleanNumber(QString::fromUtf8(c.in), comma), QString::fromLatin1(c.out)) << c.in;
}

// What reads as a number: the Italian notation with its thousands points
// where they belong. The locale alone also read an exponent ("1e3"), which
// the windows' own reading then refused with a technical box.
TEST(TexNumRule, ANumberIsWrittenAsItaliansWriteIt)
{
    for (const char* yes : {"1.234,50", "1234,5", "-3", "+7", " 12 ", "1.000.000", "0,5", ",5"})
        EXPECT_TRUE(CTexNum::IsNumber(QString::fromLatin1(yes))) << yes;
    for (const char* no : {"", " ", "abc", "12,3,4", "1,2,3", "1.23,4", "1e3", ",", "-", "5%", "1 000", "12,5€"})
        EXPECT_FALSE(CTexNum::IsNumber(QString::fromUtf8(no))) << no;
}

// A box holding a text that is no number: refused once as it is left, by
// its caption, the text kept and the box given the focus back; left again
// with the same text, nothing more; the window's confirm says it every time.
TEST_F(TexNumTest, ATextThatIsNoNumberIsRefusedOnceWhenLeftAndAtEveryConfirm)
{
    auto* caption = new QLabel(QStringLiteral("Q.tà Ord.:"), &window);
    caption->setBuddy(box);
    num.IsDecimal = true;
    const QStringList refused{QStringLiteral("Il valore '12,3,4' non è un numero valido per il campo 'Q.tà Ord.'.")};
    TabIn();
    QTest::keyClicks(box, QStringLiteral("12,3,4"));
    TabOut();
    EXPECT_EQ(boxes.Prompts(), refused);
    EXPECT_EQ(boxes.Messages().value(0).title, modMessage::UserTitle);
    EXPECT_EQ(box->text(), QStringLiteral("12,3,4"));
    EXPECT_TRUE(box->hasFocus());
    boxes.Clear();
    TabOut();
    EXPECT_TRUE(boxes.Prompts().isEmpty());
    for (int confirm = 1; confirm <= 2; ++confirm) {
        boxes.Clear();
        after->setFocus(Qt::OtherFocusReason);
        EXPECT_FALSE(modServices::EndFieldEdits(window));
        QCoreApplication::processEvents();
        EXPECT_EQ(boxes.Prompts(), refused) << confirm;
        EXPECT_TRUE(box->hasFocus()) << confirm;
    }

    // Corrected, nothing is said and the window may use it.
    boxes.Clear();
    box->setText(QStringLiteral("12,5"));
    TabOut();
    EXPECT_TRUE(modServices::EndFieldEdits(window));
    EXPECT_TRUE(boxes.Prompts().isEmpty());
    EXPECT_EQ(CTexNum::Read<Quantity>(box)->ToPlainDisplay(), QStringLiteral("12,5"));

    // A box the window put away (a list's cell editor) is not asked.
    box->setText(QStringLiteral("abc"));
    box->hide();
    EXPECT_TRUE(modServices::EndFieldEdits(window));
    EXPECT_TRUE(boxes.Prompts().isEmpty());
}

// Left with a click on the window's confirm, the box is refused once: the
// confirm says it, and the leaving, said after the click, is then silent.
TEST_F(TexNumTest, LeftByAClickOnTheConfirmTheRefusalIsSaidOnce)
{
    num.IsDecimal = true;
    QObject::connect(ok, &QPushButton::clicked, &window, [this] { (void)modServices::EndFieldEdits(window); });
    TabIn();
    QTest::keyClicks(box, QStringLiteral("1,,5"));
    QTest::mouseClick(ok, Qt::LeftButton);
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(boxes.Prompts().size(), 1) << boxes.Prompts().join(u'\n').toStdString();
    EXPECT_TRUE(box->hasFocus());
}

TEST_F(TexNumTest, SelectOnEntrySelectsTheWholeTextOnlyWhenSet)
{
    box->setText(QStringLiteral("1234"));
    num.SelectOnEntry = true;
    TabIn();
    EXPECT_EQ(box->selectedText(), QStringLiteral("1234"));
    TabOut();
    num.SelectOnEntry = false;
    TabIn();
    EXPECT_FALSE(box->hasSelectedText());
}

TEST(FormatNumber, MasksOfTheWindows)
{
    struct Case { double value; const char* mask; const char* text; };
    for (const Case& c : QList<Case>{
             {1234.5, "standard", "1.234,50"},
             {1234.5, "Standard", "1.234,50"},
             {-1234.5, "standard", "-1.234,50"},
             {0, "standard", "0,00"},
             {1234567.891, "standard", "1.234.567,89"},
             {1234.5, "#,##0.00#", "1.234,50"},
             {1234.5678, "#,##0.00#", "1.234,568"},
             {0.125, "#,##0.00###", "0,125"},
             {1234.56789, "#,##0.00###", "1.234,56789"},
             {0.1, "#,##0.00###", "0,10"},
             {7, "000", "007"},
             {12345, "000", "12345"},
             {2.5, "000", "003"},
             {1.5, "0.00#####", "1,50"},
             {1.23456789, "0.00#####", "1,2345679"},
             {0.5, "#.##", ",5"},
             {0.25, "0%", "25%"},
             {1234567, "#,##0,", "1.235"},
             {-5, "0;(0)", "(5)"},
             {0, "0;(0);\"zero\"", "zero"},
             {3, "\"n. \"0", "n. 3"},
             {1234.5, "fixed", "1234,50"},
             {1234.5, "General Number", "1234,5"},
             {-0.001, "0.00", "0,00"},
         })
        EXPECT_EQ(modFormat::FormatNumber(c.value, QString::fromUtf8(c.mask)), QString::fromUtf8(c.text))
            << c.value << " " << c.mask;
}
