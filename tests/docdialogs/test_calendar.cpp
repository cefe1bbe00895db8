// The calendar service and its two date dialogs, driven as the list, card and
// stock windows will drive them.
#include "DialogFixture.h"
#include "cCalendar.h"
#include "cConditions.h"
#include "controls/cExplorerBar.h"
#include "controls/cPickCombo.h"
#include "windows/frmDateSel.h"
#include "windows/frmMatchDate.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>

using docs_test::DialogTest;

namespace {

// Day first, in the order of the dialogs' texts: D(5, 3, 2024) is 05/03/2024.
QDate D(int d, int m, int y) { return QDate(y, m, d); }
QDateTime DT(int d, int m, int y, int h = 0, int min = 0) { return QDateTime(QDate(y, m, d), QTime(h, min)); }

// The keys of the panel's items, bar by bar: "SHOW:SWT,SS1 ADV:DEL".
QString PanelKeys(const frmMatchDate& f)
{
    QStringList bars;
    for (int b = 0; b < f.ebcShow->BarCount(); ++b) {
        const cExplorerBar::Bar* bar = f.ebcShow->BarAt(b);
        QStringList keys;
        for (int i = 0; i < bar->ItemCount(); ++i)
            keys << bar->ItemAt(i)->Key();
        bars << bar->Key() + u':' + keys.join(u',');
    }
    return bars.join(u' ');
}

// The bars are searched in order and the first item with the key is clicked. An unknown key is
// recorded as a failure, but the test goes on.
void Click(frmMatchDate& f, const QString& key)
{
    for (int b = 0; b < f.ebcShow->BarCount(); ++b)
        if (cExplorerBar::Item* item = f.ebcShow->BarAt(b)->ItemByKey(key)) {
            item->click();
            return;
        }
    ADD_FAILURE() << "no panel item " << key.toStdString();
}

} // namespace

// The date boxes' text is what Qt writes for "dd/MM/yyyy", early years, leap
// days and the dates outside four digits included.
TEST(CalendarText, DateTextIsTheDayMonthAndYearBoxText)
{
    for (const QDate& d : {D(1, 6, 2026), D(29, 2, 2024), D(31, 12, 999), D(5, 1, 1), D(1, 1, 9999), D(1, 1, 10000),
                           QDate(-44, 3, 15), QDate()})
        EXPECT_EQ(cCalendar::DateText(d), d.toString(QStringLiteral("dd/MM/yyyy"))) << d.toString(Qt::ISODate).toStdString();
    // Fixed texts beside the comparison with Qt: the year is padded to four digits, and an invalid
    // date gives an empty text.
    EXPECT_EQ(cCalendar::DateText(D(31, 12, 999)), QStringLiteral("31/12/0999"));
    EXPECT_EQ(cCalendar::DateText(QDate()), QString());
}

TEST(CalendarDays, FirstAndLastDaysOfMonthYearAndWeek)
{
    struct Case
    {
        const char* name;
        // A plain function pointer is enough because these functions need no cCalendar object.
        QDateTime (*fn)(const QDateTime&);
        QDateTime in;
        QDateTime out;
    };
    // The month and year functions drop the time of day: 10/02/2024 09:15 gives 29/02/2024 00:00.
    // The week functions keep it: Sunday 10/03/2024 15:45 gives Monday 04/03/2024 15:45. The week
    // cases expect a locale whose week begins on Monday. An invalid input comes back invalid.
    const Case cases[] = {
        {"last of February 2024 (leap)", cCalendar::GetLastDayfMonth, DT(10, 2, 2024, 9, 15), DT(29, 2, 2024)},
        {"last of February 2023", cCalendar::GetLastDayfMonth, DT(10, 2, 2023), DT(28, 2, 2023)},
        {"last of February 2000 (leap)", cCalendar::GetLastDayfMonth, DT(1, 2, 2000), DT(29, 2, 2000)},
        {"last of February 1900 (not leap)", cCalendar::GetLastDayfMonth, DT(28, 2, 1900), DT(28, 2, 1900)},
        {"last of December", cCalendar::GetLastDayfMonth, DT(3, 12, 2024, 23, 59), DT(31, 12, 2024)},
        {"last of April", cCalendar::GetLastDayfMonth, DT(30, 4, 2024), DT(30, 4, 2024)},
        {"first of month", cCalendar::GetFirstDayofMonth, DT(31, 3, 2024, 18, 0), DT(1, 3, 2024)},
        {"first of year", cCalendar::GetFirstDayofYear, DT(31, 12, 2024, 8, 0), DT(1, 1, 2024)},
        {"last of year", cCalendar::GetLastDayofYear, DT(1, 1, 2024, 8, 0), DT(31, 12, 2024)},
        {"first of the week of Sunday 10/03", cCalendar::GetFirstDayofWeek, DT(10, 3, 2024, 15, 45), DT(4, 3, 2024, 15, 45)},
        {"last of the week of Sunday 10/03", cCalendar::GetLastDayofWeek, DT(10, 3, 2024, 15, 45), DT(10, 3, 2024, 15, 45)},
        {"first of the week of Monday 04/03", cCalendar::GetFirstDayofWeek, DT(4, 3, 2024, 8, 5), DT(4, 3, 2024, 8, 5)},
        {"last of the week of Monday 04/03", cCalendar::GetLastDayofWeek, DT(4, 3, 2024, 8, 5), DT(10, 3, 2024, 8, 5)},
        {"a week across the year", cCalendar::GetLastDayofWeek, DT(30, 12, 2024), DT(5, 1, 2025)},
        {"no date", cCalendar::GetFirstDayofWeek, QDateTime(), QDateTime()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.fn(c.in), c.out) << c.name;
}

TEST(CalendarDays, TheWeekBeginsOnTheLocalesFirstDay)
{
    // A default-constructed QLocale is a copy of the current default, kept here to be put back.
    const QLocale italian;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); // Sunday first
    const QDateTime first = cCalendar::GetFirstDayofWeek(DT(6, 3, 2024, 9, 0));
    const QDateTime last = cCalendar::GetLastDayofWeek(DT(6, 3, 2024, 9, 0));
    // The default locale is shared by the whole process, so it is restored before the checks.
    // 06/03/2024 is a Wednesday, so a week from Sunday runs from 03/03 to 09/03.
    QLocale::setDefault(italian);
    EXPECT_EQ(first, DT(3, 3, 2024, 9, 0));
    EXPECT_EQ(last, DT(9, 3, 2024, 9, 0));
    // The other week cases in this program count on Monday, so the restored default is checked
    // too.
    EXPECT_EQ(QLocale().firstDayOfWeek(), Qt::Monday);
}

TEST_F(DialogTest, TodayIsTheFixedDateAsDayMonthYear)
{
    cCalendar cal;
    EXPECT_EQ(cal.GetToday(), "05/03/2024");
}

// ---- GetBWDate ------------------------------------------------------------------

class BWDate : public DialogTest
{
protected:
    // What the dialog showed at the moment it opened, before the test's answer touched it.
    struct Opened
    {
        bool between = false;
        QDate start, end;
        QString panel;
    };
    // Runs GetBWDate on the list's conditions; act answers the dialog.
    bool Run(const std::function<void(frmMatchDate&)>& act)
    {
        // The handler lives only for this call. The state is recorded before act runs, because act
        // may change the calendars or close the form.
        modModal::ScopedHandler<frmMatchDate> h([&](frmMatchDate& f) {
            opened = {f.ShowBetWeen(), f.dtStart->selectedDate(), f.dtEnd->selectedDate(), PanelKeys(f)};
            act(f);
        });
        // The dates and the mode are passed by reference and come back changed. With a condition
        // list they are taken from the list, not from the values passed in.
        return cal.GetBWDate(start, end, between, QStringLiteral("CONDT"), &conds, &box);
    }
    static void Confirm(frmMatchDate& f) { f.cmdOk->click(); }

    cCalendar cal;
    cConditions conds;
    QLineEdit box;
    QString start, end;
    bool between = true; // replaced by the call
    Opened opened;
};

TEST_F(BWDate, WithoutAConditionOneDayOnTodayBecomesAnEqualityCondition)
{
    // A condition on another field has to survive the call and keep its place.
    conds.Add(QStringLiteral("DOCTP"), QStringLiteral("ODV"));
    EXPECT_TRUE(Run(Confirm));
    EXPECT_FALSE(opened.between);
    EXPECT_FALSE(between);
    EXPECT_EQ(opened.start, D(5, 3, 2024));
    // In one-date mode the panel offers the SS quick selections, in interval mode the SL ones. SWT
    // switches between the two.
    EXPECT_EQ(opened.panel, "SHOW:SWT,SS1,SS2,SS3 ADV:DEL");
    ASSERT_EQ(conds.Count(), 2);
    // Conditions are counted from 1, and the new one is appended after DOCTP.
    const cCondItem& c = conds.Condition(2);
    EXPECT_EQ(c.FieldName(), "CONDT");
    EXPECT_EQ(c.FieldValue().toString(), "05/03/2024");
    EXPECT_EQ(c.Operator(), opEqual);
    EXPECT_TRUE(c.Protected());
    EXPECT_EQ(box.text(), "05/03/2024");
    EXPECT_EQ(start, "05/03/2024");
    EXPECT_EQ(end, "05/03/2024");
    // A partial clearing of the list's filters keeps it.
    conds.Clear(false);
    ASSERT_EQ(conds.Count(), 1);
    EXPECT_EQ(conds.Condition(1).FieldName(), "CONDT");
}

TEST_F(BWDate, AnIntervalOpensInIntervalModeAndIsReplaced)
{
    conds.Add(QStringLiteral("CONDT"), QStringLiteral("01/03/2024"), opBetween, relAnd, QString(),
              QStringLiteral("10/03/2024"), true);
    // Only the end is moved, so the start of the new interval must come from the old condition.
    EXPECT_TRUE(Run([](frmMatchDate& f) {
        f.dtEnd->setSelectedDate(D(15, 3, 2024));
        f.cmdOk->click();
    }));
    EXPECT_TRUE(opened.between);
    EXPECT_TRUE(between);
    EXPECT_EQ(opened.start, D(1, 3, 2024));
    EXPECT_EQ(opened.end, D(10, 3, 2024));
    EXPECT_EQ(opened.panel, "SHOW:SWT,SL1,SL2,SL3 ADV:DEL");
    // The old condition is removed before the new one is added; otherwise the field would be
    // filtered twice.
    ASSERT_EQ(conds.Count(), 1);
    const cCondItem& c = conds.Condition(1);
    EXPECT_EQ(c.Operator(), opBetween);
    EXPECT_EQ(c.FieldValue().toString(), "01/03/2024");
    EXPECT_EQ(c.EndValue().toString(), "15/03/2024");
    // For an interval the box shows a fixed word. The dates themselves are only in the condition
    // and in start and end.
    EXPECT_EQ(box.text(), "Intervallo");
}

TEST_F(BWDate, AnIntervalOfOneDayIsAnEqualityCondition)
{
    conds.Add(QStringLiteral("CONDT"), QStringLiteral("01/03/2024"), opBetween, relAnd, QString(),
              QStringLiteral("10/03/2024"), true);
    EXPECT_TRUE(Run([](frmMatchDate& f) {
        f.dtEnd->setSelectedDate(D(1, 3, 2024));
        f.cmdOk->click();
    }));
    ASSERT_EQ(conds.Count(), 1);
    // The dialog was still in interval mode, so the operator follows from the two dates being
    // equal, not from the mode.
    EXPECT_EQ(conds.Condition(1).Operator(), opEqual);
    EXPECT_EQ(conds.Condition(1).FieldValue().toString(), "01/03/2024");
    EXPECT_EQ(box.text(), "01/03/2024");
}

TEST_F(BWDate, TwoConditionsOfTheFieldTheFirstDecidesAndBothGo)
{
    auto two = [this] {
        // Clear(true) also removes the protected conditions, so the second use starts from the
        // same three as the first.
        conds.Clear(true);
        conds.Add(QStringLiteral("CONDT"), QStringLiteral("02/03/2024"), opEqual, relAnd, QString(), QVariant(), true);
        conds.Add(QStringLiteral("MATID"), QStringLiteral("A1"));
        conds.Add(QStringLiteral("CONDT"), QStringLiteral("07/03/2024"), opEqual, relAnd, QString(), QVariant(), true);
    };
    two();
    EXPECT_TRUE(Run(Confirm));
    // The first condition, 02/03, sets the calendar; the one for 07/03 is ignored.
    EXPECT_EQ(opened.start, D(2, 3, 2024));
    ASSERT_EQ(conds.Count(), 2);
    // Both date conditions are removed and the confirmed one is appended, so MATID moves from
    // place 2 to place 1.
    EXPECT_EQ(conds.Condition(1).FieldName(), "MATID");
    EXPECT_EQ(conds.Condition(2).FieldValue().toString(), "02/03/2024");

    // "Elimina selezione" removes both and clears the box.
    two();
    box.setText(QStringLiteral("07/03/2024"));
    // Deleting returns false just as a cancel does, although the conditions have changed. A caller
    // cannot read false as "nothing happened".
    EXPECT_FALSE(Run([](frmMatchDate& f) { Click(f, QStringLiteral("DEL")); }));
    ASSERT_EQ(conds.Count(), 1);
    EXPECT_EQ(conds.Condition(1).FieldName(), "MATID");
    EXPECT_EQ(box.text(), "");
}

TEST_F(BWDate, CancellingChangesNothing)
{
    conds.Add(QStringLiteral("CONDT"), QStringLiteral("02/03/2024"), opEqual, relAnd, QString(), QVariant(), true);
    box.setText(QStringLiteral("02/03/2024"));
    EXPECT_FALSE(Run([](frmMatchDate& f) {
        // The date picked before the cancel must reach neither the condition nor the box.
        f.dtStart->setSelectedDate(D(9, 3, 2024));
        f.cmdCancel->click();
    }));
    ASSERT_EQ(conds.Count(), 1);
    EXPECT_EQ(conds.Condition(1).FieldValue().toString(), "02/03/2024");
    EXPECT_EQ(box.text(), "02/03/2024");
    // start is filled from the existing condition even when the dialog is cancelled, so it holds
    // 02/03 and not the 09/03 of the calendar.
    EXPECT_EQ(start, "02/03/2024");
}

TEST_F(BWDate, APresetThatIsNotADateIsReportedAndTheDialogStaysShut)
{
    // There is no month 13 and no day 45, so the text cannot become a date.
    conds.Add(QStringLiteral("CONDT"), QStringLiteral("2024-13-45"), opEqual, relAnd, QString(), QVariant(), true);
    EXPECT_FALSE(Run(Confirm));
    EXPECT_EQ(modModal::ShownCount("frmMatchDate"), 0);
    // The error does not reach the caller as an exception: it is shown in a box that names the
    // procedure, and the call returns false.
    ASSERT_EQ(boxes.Messages().size(), 1);
    EXPECT_TRUE(boxes.Messages()[0].prompt.contains(QLatin1String("Modulo di classe cCalendar->GetBWDate")))
        << boxes.Messages()[0].prompt.toStdString();
    EXPECT_EQ(conds.Count(), 1);
}

TEST_F(BWDate, AConditionHoldingDateValuesIsReadToo)
{
    // The values are real dates here instead of texts. They still come back in start and end as
    // dd/MM/yyyy.
    conds.Add(QStringLiteral("CONDT"), D(4, 3, 2024), opBetween, relAnd, QString(), D(8, 3, 2024), true);
    EXPECT_FALSE(Run([](frmMatchDate& f) { f.cmdCancel->click(); }));
    EXPECT_TRUE(opened.between);
    EXPECT_EQ(opened.start, D(4, 3, 2024));
    EXPECT_EQ(opened.end, D(8, 3, 2024));
    EXPECT_EQ(start, "04/03/2024");
    EXPECT_EQ(end, "08/03/2024");
}

TEST_F(BWDate, WithoutAListOnlyTheDatesComeBack)
{
    modModal::ScopedHandler<frmMatchDate> h([](frmMatchDate& f) { f.cmdOk->click(); });
    // Without a list the presets are the arguments themselves, and so is the mode: between is true
    // from the fixture. Days and months of one digit are accepted and come back padded, 4/3/2024
    // as 04/03/2024.
    start = QStringLiteral("4/3/2024");
    end = QStringLiteral("8/3/2024");
    EXPECT_TRUE(cal.GetBWDate(start, end, between, QString(), nullptr, &box));
    EXPECT_TRUE(between);
    EXPECT_EQ(start, "04/03/2024");
    EXPECT_EQ(end, "08/03/2024");
    EXPECT_EQ(box.text(), ""); // no list: no label
}

// ---- GetSingleDate ---------------------------------------------------------------

TEST_F(DialogTest, SingleDateIsPresetFromTheBoxAndWrittenBack)
{
    cCalendar cal;
    QComboBox box;
    // A combo box that is not editable can only show its own items, and this one has none.
    box.setEditable(true);
    QString date = QStringLiteral("12/04/2024");
    QString panel;
    {
        // This handler ends with its block, so the second one below answers the second call alone.
        modModal::ScopedHandler<frmMatchDate> h([&](frmMatchDate& f) {
            panel = PanelKeys(f);
            EXPECT_EQ(f.dtStart->selectedDate(), D(12, 4, 2024));
            EXPECT_FALSE(f.FreEnd->isVisible());
            f.dtStart->setSelectedDate(D(20, 4, 2024));
            f.cmdOk->click();
        });
        EXPECT_TRUE(cal.GetSingleDate(date, &box));
    }
    // There is no SWT, because this call has no interval to switch to.
    EXPECT_EQ(panel, "SHOW:SS1,SS2,SS3 ADV:DEL");
    EXPECT_EQ(date, "20/04/2024");
    EXPECT_EQ(box.currentText(), "20/04/2024");

    // "Elimina selezione" is a cancel here; an empty date starts on today.
    modModal::ScopedHandler<frmMatchDate> h([&](frmMatchDate& f) {
        EXPECT_EQ(f.dtStart->selectedDate(), D(5, 3, 2024));
        Click(f, QStringLiteral("DEL"));
    });
    date.clear();
    EXPECT_FALSE(cal.GetSingleDate(date, &box));
    // The date and the box stay as they were, whereas GetBWDate clears its box on the same item.
    EXPECT_EQ(date, "");
    EXPECT_EQ(box.currentText(), "20/04/2024");
}

// ---- frmMatchDate -----------------------------------------------------------------

class MatchDate : public DialogTest
{
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        if (HasFatalFailure())
            return;
        // The base class has created the application object by now, and the form takes its
        // pictures from it.
        frm = std::make_unique<frmMatchDate>();
    }
    void TearDown() override
    {
        // The reverse of SetUp: the form has to go while the application object still exists.
        frm.reset();
        DialogTest::TearDown();
    }
    // The form is shown without a modal loop, so a test can click and look at it step by step.
    // Calling this again starts a new showing of the same form.
    void Init(bool single, bool between)
    {
        frm->InitForm(single, between);
        frm->show();
    }
    std::unique_ptr<frmMatchDate> frm;
};

TEST_F(MatchDate, AReversedIntervalIsRefusedAndOneDayIsAccepted)
{
    Init(false, true);
    frm->dtStart->setSelectedDate(D(10, 3, 2024));
    frm->dtEnd->setSelectedDate(D(1, 3, 2024));
    frm->cmdOk->click();
    EXPECT_EQ(boxes.Prompts(), QStringList{"intervallo date non valido!"});
    EXPECT_EQ(boxes.Messages()[0].style, modMessage::OkOnly | modMessage::Exclamation);
    EXPECT_EQ(boxes.Messages()[0].title, "Brantel Torvik.");
    // A refused interval leaves the form open and OK false, so the user can correct the dates and
    // confirm again.
    EXPECT_TRUE(frm->isVisible());
    EXPECT_FALSE(frm->OK);

    // Start and end are now the same day, which is a valid interval.
    frm->dtStart->setSelectedDate(D(1, 3, 2024));
    frm->cmdOk->click();
    EXPECT_TRUE(frm->OK);
    EXPECT_FALSE(frm->isVisible());
}

TEST_F(MatchDate, OneDateModeConfirmsTwoEqualDates)
{
    Init(false, false);
    frm->dtStart->setSelectedDate(D(7, 3, 2024));
    // The hidden end calendar lies before the start, yet no box appears: in this mode confirming
    // copies the start over it.
    frm->dtEnd->setSelectedDate(D(1, 1, 2020));
    frm->cmdOk->click();
    EXPECT_TRUE(frm->OK);
    EXPECT_EQ(frm->dtEnd->selectedDate(), D(7, 3, 2024));
}

TEST_F(MatchDate, OneDateOnlyModeLeavesTheEndCalendarAlone)
{
    // The first argument wins over the second, so the request for an interval is ignored.
    Init(true, true); // no interval in this mode
    EXPECT_FALSE(frm->ShowBetWeen());
    EXPECT_EQ(PanelKeys(*frm), "SHOW:SS1,SS2,SS3 ADV:DEL");
    frm->dtEnd->setSelectedDate(D(1, 1, 2020));
    frm->cmdOk->click();
    // Unlike the one-date mode that can be switched, this one does not copy the start into the
    // end. The end date must not be read after it.
    EXPECT_EQ(frm->dtEnd->selectedDate(), D(1, 1, 2020));
}

TEST_F(MatchDate, SwitchingModesKeepsTheDatesAndLaysTheWindowOut)
{
    // Replaces the fixture's clock for this test, so that the month selected below is a February
    // of 29 days. TearDown resets it.
    modEnvironment::SetNow(QDateTime(QDate(2024, 2, 14), QTime(12, 0)));
    Init(false, false);
    // Sizes are in units of 15 to a pixel, with integer division: 5680 / 15 is 378 and 8575 / 15
    // is 571.
    EXPECT_EQ(frm->width(), 5680 / 15);
    EXPECT_EQ(frm->FreStart->title(), "Data Singola:");
    EXPECT_FALSE(frm->FreEnd->isVisible());
    frm->dtEnd->setSelectedDate(D(20, 2, 2024));
    Click(*frm, QStringLiteral("SWT"));
    EXPECT_TRUE(frm->ShowBetWeen());
    EXPECT_EQ(frm->width(), 8575 / 15);
    EXPECT_EQ(frm->FreStart->title(), "Da Data:");
    EXPECT_TRUE(frm->FreEnd->isVisible());
    EXPECT_EQ(frm->dtEnd->selectedDate(), D(20, 2, 2024));
    // The buttons are placed from the right edge. 8575 - 1230 - 200 = 7145 gives x = 476 for
    // Cancel, and a further 1290 + 100 to the left gives 5755, so x = 383 for OK.
    EXPECT_EQ(frm->cmdCancel->x(), (8575 - 1230 - 200) / 15);
    EXPECT_EQ(frm->cmdOk->x(), (8575 - 1230 - 200 - 1290 - 100) / 15);
    const cExplorerBar::Item* swt = frm->ebcShow->BarByKey(QStringLiteral("SHOW"))->ItemByKey(QStringLiteral("SWT"));
    // The caption names the mode that a click leads to, so in interval mode it reads "Singola".
    EXPECT_EQ(swt->Text(), "Singola");
    EXPECT_EQ(swt->ToolTipText(), "Selezione data singola");

    Click(*frm, QStringLiteral("SL2"));
    EXPECT_EQ(frm->dtStart->selectedDate(), D(1, 2, 2024));
    EXPECT_EQ(frm->dtEnd->selectedDate(), D(29, 2, 2024));
    EXPECT_TRUE(frm->isVisible()); // quick selections only set the calendars
}

TEST_F(MatchDate, QuickSelectionsFromToday)
{
    struct Case
    {
        const char* key;
        bool between;
        QDate start, end;
    };
    // Today: Tuesday 05/03/2024.
    const Case cases[] = {
        {"SS1", false, D(4, 3, 2024), D(1, 1, 2000)},
        {"SS2", false, D(1, 3, 2024), D(1, 1, 2000)},
        {"SS3", false, D(1, 1, 2024), D(1, 1, 2000)},
        {"SL1", true, D(4, 3, 2024), D(10, 3, 2024)},
        {"SL2", true, D(1, 3, 2024), D(31, 3, 2024)},
        {"SL3", true, D(1, 1, 2024), D(31, 12, 2024)},
    };
    for (const Case& c : cases) {
        Init(false, c.between);
        // Both calendars are set to a date that no selection gives, so it shows which ones were
        // touched. The SS items move the start only and leave the end on 01/01/2000.
        frm->dtStart->setSelectedDate(D(1, 1, 2000));
        frm->dtEnd->setSelectedDate(D(1, 1, 2000));
        Click(*frm, QLatin1String(c.key));
        EXPECT_EQ(frm->dtStart->selectedDate(), c.start) << c.key;
        EXPECT_EQ(frm->dtEnd->selectedDate(), c.end) << c.key;
    }
}

TEST_F(MatchDate, DeleteHidesWithDelAndTheNextShowingStartsClean)
{
    Init(false, false);
    Click(*frm, QStringLiteral("DEL"));
    EXPECT_FALSE(frm->isVisible());
    // OK is false here as after a cancel; DEL is what tells the two apart.
    EXPECT_FALSE(frm->OK);
    EXPECT_TRUE(frm->DEL);
    Init(false, false);
    // A DEL left from the last showing would turn a later cancel into a deletion.
    EXPECT_FALSE(frm->DEL);
    frm->close(); // the title bar: a cancel
    EXPECT_FALSE(frm->OK);
}

// ---- frmDateSel --------------------------------------------------------------------

TEST_F(DialogTest, DateSelTakesItsDateOnlyFromTheCalendar)
{
    // The date box opens its calendar through the application's calendar service, so that must be
    // set before showPopup.
    app->SetCal(app->Own(new cCalendar));
    frmDateSel f;
    f.show();
    EXPECT_EQ(f.windowTitle(), "Seleziona data");
    // Nothing has been chosen yet, so OK is refused and the form stays open.
    f.cmdOk->click();
    EXPECT_EQ(boxes.Prompts(), QStringList{"Attenzione: selezionare una data"});
    EXPECT_EQ(boxes.Messages()[0].style, modMessage::OkOnly | modMessage::Critical);
    EXPECT_TRUE(f.isVisible());
    EXPECT_FALSE(f.OK);

    // Typed text is dropped, so no unchecked text can get into the box; only the calendar fills
    // it.
    QTest::keyClicks(f.cmbDate->lineEdit(), QStringLiteral("01/01/2024"));
    EXPECT_EQ(f.cmbDate->currentText(), "");

    // Must be in place before showPopup, which opens frmMatchDate and waits for its answer.
    modModal::ScopedHandler<frmMatchDate> h([](frmMatchDate& m) {
        EXPECT_FALSE(m.ShowBetWeen());
        m.dtStart->setSelectedDate(D(29, 2, 2024));
        m.cmdOk->click();
    });
    f.cmbDate->showPopup();
    EXPECT_EQ(f.cmbDate->currentText(), "29/02/2024");
    f.cmdOk->click();
    EXPECT_TRUE(f.OK);
    EXPECT_FALSE(f.isVisible());
}

// ---- End to end: a date condition filters a list ------------------------------------

class CalendarFilter : public docs_test::DialogDbTest
{
};

TEST_P(CalendarFilter, AnIntervalFiltersADateColumnBothBoundsIncluded)
{
    DB().Exec(QStringLiteral("CREATE TABLE TCALF (ID INTEGER NOT NULL PRIMARY KEY, CONDT DATE)"));
    int id = 0;
    // One date on each bound and one just outside each. The IDs run from 1 to 4, and the interval
    // 01/03 to 10/03 must keep 2 and 3.
    for (const QDate& d : {D(29, 2, 2024), D(1, 3, 2024), D(10, 3, 2024), D(11, 3, 2024)})
        DB().Exec(QStringLiteral("INSERT INTO TCALF (ID, CONDT) VALUES (?, ?)"), {++id, d});

    cConditions conds;
    QString start, end;
    bool between = false;
    // With no condition the dialog opens on a single day, so it is switched to an interval before
    // both dates are set.
    modModal::ScopedHandler<frmMatchDate> h([](frmMatchDate& f) {
        f.ItemClick(QStringLiteral("SWT"));
        f.dtStart->setSelectedDate(D(1, 3, 2024));
        f.dtEnd->setSelectedDate(D(10, 3, 2024));
        f.cmdOk->click();
    });
    // The box is optional: with null there is no label to write, and the condition is still added.
    ASSERT_TRUE(app->Cal()->GetBWDate(start, end, between, QStringLiteral("CONDT"), &conds, nullptr));
    const RecordsetPtr rs = DB().GetDataRS(QStringLiteral("TCALF"), nullptr, &conds);
    QList<int> ids;
    for (; !rs->Eof(); rs->MoveNext())
        ids << rs->Value(QStringLiteral("ID")).toInt();
    // The query asks for no order, and the two backends may return the rows differently.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (QList<int>{2, 3}));
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
}

// A TEST_P body runs only once it is instantiated. This line does that for both backends.
TORVIK_ON_BOTH_BACKENDS(CalendarFilter);
