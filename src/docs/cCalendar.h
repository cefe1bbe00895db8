#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <memory>

class QWidget;
class cConditions;
class frmMatchDate;

// The date service: the calendar dialog for one date or an interval, and the
// first and last day of a date's week, month and year. Dates handed out as
// text have the form "dd/mm/yyyy"; date text handed in is read day first.
//
// The conditions GetBWDate writes hold their dates as "dd/mm/yyyy" texts. On a
// date column clsDB binds them as dates (GetDataRS filters rightly on every
// backend); a caller that pastes ConditionText() into a whole statement gets
// the text, not a date, and must convert it itself.
class cCalendar
{
public:
    cCalendar();
    ~cCalendar();
    cCalendar(const cCalendar&) = delete;
    cCalendar& operator=(const cCalendar&) = delete;

    // One date or an interval for the column sFieldName of a list: the choice
    // replaces the column's conditions in oConditions and its label
    // ("Intervallo" or the date) goes into oCtrlText. sDtStart and sDtEnd carry
    // pre-set dates in and the chosen ones out; bShowBetWeen tells whether the
    // dialog opened in interval mode. True when the user confirmed;
    // "Elimina selezione" removes the column's conditions and gives false.
    bool GetBWDate(QString& sDtStart, QString& sDtEnd, bool& bShowBetWeen, const QString& sFieldName,
                   cConditions* oConditions, QWidget* oCtrlText);
    // One date, pre-set from sDtResult (empty: today), written into oCtrlText.
    bool GetSingleDate(QString& sDtResult, QWidget* oCtrlText);
    QString GetToday() const;

    // Month and year: at midnight. Week: the same time of day, the week
    // beginning on the locale's first day (Monday in Italian). An invalid
    // date gives the invalid (empty) date.
    static QDateTime GetLastDayfMonth(const QDateTime& dDate);
    static QDateTime GetFirstDayofMonth(const QDateTime& dDate);
    static QDateTime GetFirstDayofYear(const QDateTime& dDate);
    static QDateTime GetLastDayofYear(const QDateTime& dDate);
    static QDateTime GetFirstDayofWeek(const QDateTime& dDate);
    static QDateTime GetLastDayofWeek(const QDateTime& dDate);

    // "dd/mm/yyyy".
    static QString DateText(const QDate& d);
    // A date text read day first ("5/3/2024", "05/03/2024"), or a date value;
    // throws TorvikError (type mismatch) for anything else.
    static QDate ReadDate(const QVariant& value);

    // The dialog, created at first use and kept hidden between calls.
    frmMatchDate& Dialog();

private:
    std::unique_ptr<frmMatchDate> m_dialog;
};
