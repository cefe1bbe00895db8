#include "controls/CTexNum.h"
#include "controls/modFormat.h"
#include "modMessage.h"
#include "services/modServices.h"

#include "Recordset.h"
#include "TestDatabase.h"
#include "clsDB.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>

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

// A pasted text the keys could not have typed: a sign, a separator, more
// characters than the box takes, more whole digits than its column holds. A
// pasted "-1" was posted as a receipt of -1, a pasted "3000" cut to "300",
// twenty nines read as none and shown as "100.000.000.000.000.000.000,00".
// Each stays whole, is refused once as the box is left and at every confirm,
// and reads as no number; what the keys could type is taken.
TEST_F(TexNumTest, APastedTextIsTakenOnlyWhereTheKeysCouldTypeIt)
{
    auto* caption = new QLabel(QStringLiteral("Q.tà:"), &window);
    caption->setBuddy(box);
    const QString nines(20, u'9');
    // A box's rule: decimals, sign, length, whole digits (0 the default), kept bounds.
    struct Rule
    {
        bool decimal = true;
        bool negative = false;
        int length = 32767;
        int digits = 0;
        QVariant min{};
        QVariant max{};
    };
    struct Case
    {
        Rule rule;
        QString pasted;
        const char* wanted; // "" taken
        const char* read;
    };
    const Rule decimal, signedDecimal{.negative = true}, whole{.decimal = false, .length = 3},
        rate{.digits = CTexNum::RateDigits}, shortDecimal{.length = 5}, days{.decimal = false, .length = 3, .min = 0},
        discount{.decimal = false, .min = 0, .max = 99};
    const QString prefix = QStringLiteral("Il valore '%1' non è valido per il campo 'Q.tà': indicare un numero");
    for (const Case& c : QList<Case>{
             {decimal, QStringLiteral("-1"), " senza segno.", ""},
             {decimal, QStringLiteral("+1"), " senza segno.", ""},
             {signedDecimal, QStringLiteral("-1,5"), "", "-1,5"},
             {whole, QStringLiteral("1,5"), " intero.", ""},
             {whole, QStringLiteral("-1,5"), " intero senza segno di non più di 3 cifre.", ""},
             {whole, QStringLiteral("3000"), " intero di non più di 3 cifre.", ""},
             {whole, QStringLiteral("1.234"), " intero di non più di 3 cifre.", ""},
             {whole, QStringLiteral("1.23"), nullptr, ""},
             {decimal, QStringLiteral("1.234"), "", "1234"},
             {decimal, QStringLiteral("1.234.567,125"), "", "1234567,125"},
             {decimal, nines, " con non più di 9 cifre prima della virgola.", ""},
             {decimal, QStringLiteral("999999999,5"), "", "999999999,5"},
             {decimal, QStringLiteral("0000000001234567,5"), "", "1234567,5"},
             {rate, QStringLiteral("123456"), " con non più di 5 cifre prima della virgola.", ""},
             {rate, QStringLiteral("12345,6789"), "", "12345,6789"},
             {shortDecimal, QStringLiteral("123456"), " di non più di 5 caratteri.", ""},
             {shortDecimal, QStringLiteral("1.234,50"), " di non più di 5 caratteri.", ""},
             {shortDecimal, QStringLiteral("1.234"), "", "1234"},
             {days, QStringLiteral("-5"), " intero non inferiore a 0.", ""},
             {days, QStringLiteral("3000"), " intero non inferiore a 0, di non più di 3 cifre.", ""},
             {discount, QStringLiteral("-5"), " intero compreso tra 0 e 99.", ""},
             {discount, nines, " intero compreso tra 0 e 99.", ""},
             {decimal, QStringLiteral("12,3,4"), nullptr, ""},
         }) {
        SCOPED_TRACE(c.pasted.toStdString());
        CTexNum rule;
        num.SetTextBox(nullptr);
        box->setMaxLength(32767);
        box->clear();
        rule.IsDecimal = c.rule.decimal;
        rule.AsNegative = c.rule.negative;
        rule.WholeDigits = c.rule.digits;
        rule.Min = c.rule.min;
        rule.Max = c.rule.max;
        rule.KeepsBounds = c.rule.min.isValid();
        box->setMaxLength(c.rule.length);
        rule.SetTextBox(box);
        boxes.Clear();
        TabIn();
        QGuiApplication::clipboard()->setText(c.pasted);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(box->text(), c.pasted);
        TabOut();
        if (c.wanted && !*c.wanted) {
            EXPECT_TRUE(boxes.Prompts().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
            ASSERT_TRUE(CTexNum::Read<Quantity>(box));
            EXPECT_EQ(CTexNum::Read<Quantity>(box)->ToPlainDisplay(), QLatin1String(c.read));
            continue;
        }
        const QStringList refused{c.wanted ? prefix.arg(c.pasted) + QString::fromUtf8(c.wanted)
                                           : CTexNum::RefusalText(c.pasted, QStringLiteral("Q.tà"))};
        EXPECT_EQ(boxes.Prompts(), refused);
        EXPECT_EQ(box->text(), c.pasted);
        EXPECT_TRUE(box->hasFocus());
        EXPECT_FALSE(CTexNum::Read<Quantity>(box));
        boxes.Clear();
        after->setFocus(Qt::OtherFocusReason);
        EXPECT_FALSE(modServices::EndFieldEdits(window));
        EXPECT_EQ(boxes.Prompts(), refused);
        rule.SetTextBox(nullptr);
    }
}

// A number the window sets (a stored negative, decimals a box of whole
// numbers shows) is its own: entering and leaving the box keeps it taken; the
// same text given by the user is not.
TEST_F(TexNumTest, ANumberTheWindowSetsIsItsOwn)
{
    auto* caption = new QLabel(QStringLiteral("Totale:"), &window);
    caption->setBuddy(box);
    num.FormatMask = QStringLiteral("standard");
    box->setText(QStringLiteral("-1.250,50"));
    TabIn();
    TabOut();
    EXPECT_TRUE(modServices::EndFieldEdits(window));
    EXPECT_EQ(box->text(), QStringLiteral("-1.250,50"));
    EXPECT_EQ(CTexNum::Read<Currency>(box), Currency::ParseDisplay(QStringLiteral("-1250,5")));
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
    TabIn();
    box->selectAll();
    QGuiApplication::clipboard()->setText(QStringLiteral("-1.250,50"));
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    TabOut();
    EXPECT_EQ(boxes.Prompts(), QStringList{QStringLiteral("Il valore '-1.250,50' non è valido per il campo 'Totale': "
                                                          "indicare un numero intero senza segno.")});
}

// Holding a pasted text longer than the box, the box still types no more
// than its length; corrected, it has its own length back.
TEST_F(TexNumTest, APastedTextLongerThanTheBoxIsKeptAndTypingKeepsToTheLength)
{
    num.IsDecimal = true;
    num.SetTextBox(nullptr);
    box->setMaxLength(5);
    num.SetTextBox(box);
    TabIn();
    QGuiApplication::clipboard()->setText(QStringLiteral("1234567"));
    QTest::keyClick(box, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(box->text(), QStringLiteral("1234567"));
    EXPECT_EQ(num.Length(), 5);
    QTest::keyClick(box, Qt::Key_End);
    QTest::keyClicks(box, QStringLiteral("8,"));
    EXPECT_EQ(box->text(), QStringLiteral("1234567"));
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, QStringLiteral("3,456"));
    EXPECT_EQ(box->text(), QStringLiteral("123,4"));
    TabOut();
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
    EXPECT_EQ(box->maxLength(), 5);
    EXPECT_EQ(box->text(), QStringLiteral("123,4"));
}

// The ways a text comes in past the keys other than a typed paste: the edit
// menu's "Incolla", a drop (on a box without the focus, which takes it), an
// input method; each text is judged when the box is left.
TEST_F(TexNumTest, EveryWayInOfATextIsJudgedWhenTheBoxIsLeft)
{
    auto* caption = new QLabel(QStringLiteral("Importo:"), &window);
    caption->setBuddy(box);
    num.IsDecimal = true;
    num.SetTextBox(nullptr);
    box->setMaxLength(6);
    num.SetTextBox(box);
    const QString pasted = QStringLiteral("-1234567");
    const QStringList refused{QStringLiteral("Il valore '-1234567' non è valido per il campo 'Importo': indicare un "
                                             "numero senza segno di non più di 6 caratteri.")};
    const std::function<void()> ways[] = {
        [&] {
            TabIn();
            QGuiApplication::clipboard()->setText(pasted);
            const QPoint at = box->rect().center();
            QContextMenuEvent opened(QContextMenuEvent::Mouse, at, box->mapToGlobal(at));
            QCoreApplication::sendEvent(box, &opened);
            auto* menu = box->findChild<QMenu*>();
            ASSERT_TRUE(menu);
            // "Incolla", or "Paste" where Qt's translations are missing.
            QAction* paste = nullptr;
            for (QAction* a : menu->actions())
                if (const QString t = a->text().remove(u'&').section(u'\t', 0, 0); t == u"Incolla" || t == u"Paste")
                    paste = a;
            ASSERT_TRUE(paste);
            paste->trigger();
            menu->close();
            // The menu gone, the window is active again.
            window.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        },
        [&] {
            after->setFocus(Qt::OtherFocusReason);
            QMimeData data;
            data.setText(pasted);
            const QPointF at = box->rect().center();
            QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(box, &enter);
            QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(box, &drop);
            QCoreApplication::processEvents();
            EXPECT_TRUE(box->hasFocus()) << "the dropped text is to be judged";
        },
        [&] {
            TabIn();
            QInputMethodEvent typed;
            typed.setCommitString(pasted);
            QCoreApplication::sendEvent(box, &typed);
        },
    };
    for (const auto& way : ways) {
        box->clear();
        boxes.Clear();
        way();
        EXPECT_EQ(box->text(), pasted);
        TabOut();
        EXPECT_EQ(boxes.Prompts(), refused);
        EXPECT_EQ(box->text(), pasted);
    }
}

// Formatted from what was typed, every digit kept: "1,005" left as "1,00"
// through a double, and a 14-digit amount lost its last digits.
TEST_F(TexNumTest, LeavingFormatsTheTypedNumberToTheCent)
{
    num.IsDecimal = true;
    num.AsNegative = true;
    num.WholeDigits = CTexNum::AmountDigits;
    num.FormatMask = QStringLiteral("standard");
    for (const auto& [typed, shown] : {std::pair{"1,005", "1,01"}, std::pair{"12345678901234,56", "12.345.678.901.234,56"}}) {
        box->clear();
        TabIn();
        QTest::keyClicks(box, QLatin1String(typed));
        TabOut();
        EXPECT_EQ(box->text(), QLatin1String(shown));
    }
    // The sign key changes the sign of the text itself.
    TabIn();
    QTest::keyClick(box, '-');
    EXPECT_EQ(box->text(), QStringLiteral("-12345678901234,56"));
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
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
         }) {
        EXPECT_EQ(modFormat::FormatNumber(c.value, QString::fromUtf8(c.mask)), QString::fromUtf8(c.text))
            << c.value << " " << c.mask;
        EXPECT_EQ(modFormat::FormatDecimal(QString::number(c.value, 'f', 12), QString::fromUtf8(c.mask)),
                  QString::fromUtf8(c.text))
            << c.value << " " << c.mask;
    }
}

// From the decimal text every digit counts and halves go away from zero, as
// the fixed-point types round: a price typed "1,005" became 1,00 on leaving
// its box (its nearest double is 1,00499...), while the list showed 1,01.
TEST(FormatNumber, ADecimalTextIsRoundedAsTheFixedPointTypesRound)
{
    struct Case { const char* number; const char* mask; const char* text; };
    for (const Case& c : QList<Case>{
             {"1.005", "standard", "1,01"},
             {"-1.005", "standard", "-1,01"},
             {"2.675", "#,##0.00#", "2,675"},
             {"2.6755", "#,##0.00#", "2,676"},
             {"0.125", "#,##0.00", "0,13"},
             {"-0.004", "0.00", "0,00"},
             {"99999999999999.995", "standard", "100.000.000.000.000,00"},
             {"12345678901234.5678", "standard", "12.345.678.901.234,57"},
             {"999999999999.999999", "#,##0.00###", "1.000.000.000.000,00"},
             {".5", "0", "1"},
             {"0.995", "0%", "100%"},
             {"1234567", "#,##0,", "1.235"},
             {"-5", "0;(0)", "(5)"},
             {"0.000", "0;(0);\"zero\"", "zero"},
             {"1234.5000", "General Number", "1234,5"},
             {"-0.0", "General Number", "0"},
             {"abc", "standard", "abc"},
         })
        EXPECT_EQ(modFormat::FormatDecimal(QString::fromLatin1(c.number), QString::fromUtf8(c.mask)), QString::fromUtf8(c.text))
            << c.number << " " << c.mask;
}

namespace {

class BoundNumberBox : public testdb::BothBackends
{
};

TORVIK_ON_BOTH_BACKENDS(BoundNumberBox);

} // namespace

// A box bound to a column takes the whole digits the column holds: a rate
// of DECIMAL(9,4) five, an amount fourteen. A credit of twenty nines was
// written into its column and shown as "100.000.000.000.000.000.000,00",
// while the column's refusal quoted the typed text as no number.
TEST_P(BoundNumberBox, TakesTheWholeDigitsOfItsColumn)
{
    DB().Exec(QStringLiteral("CREATE TABLE TNUM (NID INTEGER PRIMARY KEY, RATE DECIMAL(9,4), AMT DECIMAL(19,4), "
                             "QTY DECIMAL(19,6), FACT DECIMAL(19,9), NR INTEGER)"));
    DB().Exec(QStringLiteral("INSERT INTO TNUM (NID, RATE, AMT, QTY, FACT, NR) VALUES (1, 10, 1000, 1, 1, 1)"));
    RecordsetPtr rs = DB().GetDataRS(QStringLiteral("TNUM"), nullptr, nullptr, 1);
    ASSERT_FALSE(rs->Eof());
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    QMap<QString, QLineEdit*> boxes;
    for (const char* column : {"RATE", "AMT", "QTY", "FACT", "NR"}) {
        auto* label = new QLabel(QLatin1String(column), &window);
        auto* box = new QLineEdit(&window);
        label->setBuddy(box);
        layout->addWidget(label);
        layout->addWidget(box);
        box->setProperty(modServices::DataFieldProperty, QLatin1String(column));
        CTexNum::Attach(box, true, QStringLiteral("standard"));
        boxes.insert(QLatin1String(column), box);
    }
    modServices::SetFieldData(window, rs, QString(), QString());
    const std::map<QString, int> digits{{"RATE", 5}, {"AMT", 14}, {"QTY", 12}, {"FACT", 9}, {"NR", 9}};
    for (const auto& [column, expected] : digits)
        EXPECT_EQ(CTexNum::Of(boxes[column])->Digits(), expected) << column.toStdString();

    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    modMessage::ScriptedResponder said;
    QLineEdit* amount = boxes[QStringLiteral("AMT")];
    amount->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    amount->selectAll();
    const QString nines(15, u'9');
    QGuiApplication::clipboard()->setText(nines);
    QTest::keyClick(amount, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(amount, Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_EQ(said.Prompts(), QStringList{QStringLiteral("Il valore '%1' non è valido per il campo 'AMT': indicare un "
                                                         "numero con non più di 14 cifre prima della virgola.")
                                              .arg(nines)});
    EXPECT_EQ(amount->text(), nines);
    EXPECT_EQ(rs->Value(QStringLiteral("AMT")).value<Currency>(), Currency(1000));
    said.Clear();
    EXPECT_FALSE(modServices::EndFieldEdits(window));
    EXPECT_EQ(said.Prompts().size(), 1);
    // Fourteen digits are the column's, written and shown to the cent.
    QCoreApplication::processEvents();
    ASSERT_TRUE(amount->hasFocus());
    amount->selectAll();
    QTest::keyClicks(amount, QStringLiteral("99999999999999,99"));
    QTest::keyClick(amount, Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_TRUE(modServices::EndFieldEdits(window));
    EXPECT_EQ(amount->text(), QStringLiteral("99.999.999.999.999,99"));
    EXPECT_EQ(rs->Value(QStringLiteral("AMT")).value<Currency>().ToString(), QStringLiteral("99999999999999.9900"));
}
