#include "cCalendar.h"

#include "DataError.h"
#include "TorvikError.h"
#include "cConditions.h"
#include "modEnvironment.h"
#include "modMessage.h"
#include "modModal.h"
#include "services/modServices.h"
#include "windows/frmMatchDate.h"

#include <QCalendarWidget>
#include <QLocale>

namespace {

const QString kPlace = QStringLiteral("Modulo di classe cCalendar->");
const QString kInterval = QStringLiteral("Intervallo");

// The position of the date in its week: 1 for the locale's first day, 7 for the last.
int DayInWeek(const QDate& d)
{
    const int first = int(QLocale().firstDayOfWeek());
    return (d.dayOfWeek() - first + 7) % 7 + 1;
}

QDateTime Midnight(const QDate& d) { return d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime(); }

// A condition's value as date text: a date value is written as the system
// writes dates, any other value as its text.
QString Text(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return QString();
    if (v.metaType().id() == QMetaType::QDate || v.metaType().id() == QMetaType::QDateTime)
        return cCalendar::DateText(cCalendar::ReadDate(v));
    return v.toString();
}

// Removes every condition of the field, last to first.
void RemoveField(cConditions& conds, const QString& field)
{
    for (int i = conds.Count(); i >= 1; --i)
        if (conds.Condition(i).FieldName() == field)
            conds.Remove(i);
}

} // namespace

cCalendar::cCalendar() = default;
cCalendar::~cCalendar() = default;

frmMatchDate& cCalendar::Dialog()
{
    if (!m_dialog)
        m_dialog = std::make_unique<frmMatchDate>();
    return *m_dialog;
}

QString cCalendar::DateText(const QDate& d)
{
    // Written directly: long lists show a date in every row.
    const int year = d.isValid() ? d.year() : -1;
    if (year < 0 || year > 9999)
        return d.toString(QStringLiteral("dd/MM/yyyy"));
    const auto digit = [](int v) { return QChar(char16_t(u'0' + v)); };
    const int day = d.day(), month = d.month();
    const QChar text[10] = {digit(day / 10),        digit(day % 10),         QChar(u'/'),
                            digit(month / 10),      digit(month % 10),       QChar(u'/'),
                            digit(year / 1000),     digit(year / 100 % 10), digit(year / 10 % 10),
                            digit(year % 10)};
    return QString(text, 10);
}

QDate cCalendar::ReadDate(const QVariant& value)
{
    if (value.metaType().id() == QMetaType::QDate)
        return value.toDate();
    if (value.metaType().id() == QMetaType::QDateTime)
        return value.toDateTime().date();
    const QString text = value.toString().trimmed();
    QDate d = QDate::fromString(text, QStringLiteral("d/M/yyyy"));
    if (!d.isValid())
        throw TorvikError(DataError::TypeMismatch, QStringLiteral("cCalendar"),
                          QStringLiteral("Data non valida: '%1'").arg(text));
    return d;
}

QString cCalendar::GetToday() const { return DateText(modEnvironment::Today()); }

bool cCalendar::GetBWDate(QString& sDtStart, QString& sDtEnd, bool& bShowBetWeen, const QString& sFieldName,
                          cConditions* oConditions, QWidget* oCtrlText)
{
    try {
        frmMatchDate& frm = Dialog();
        const bool fromList = !sFieldName.isEmpty() && oConditions;
        if (fromList) {
            // The condition standing first decides.
            for (int i = oConditions->Count(); i >= 1; --i) {
                const cCondItem& c = oConditions->Condition(i);
                if (c.FieldName() == sFieldName) {
                    sDtStart = Text(c.FieldValue());
                    sDtEnd = Text(c.EndValue());
                }
            }
        }
        if (!sDtStart.isEmpty()) {
            frm.dtStart->setSelectedDate(ReadDate(sDtStart));
        } else {
            frm.dtStart->setSelectedDate(modEnvironment::Today());
            sDtStart = GetToday();
        }
        frm.dtEnd->setSelectedDate(ReadDate(sDtEnd.isEmpty() ? sDtStart : sDtEnd));
        bShowBetWeen = frm.dtStart->selectedDate() != frm.dtEnd->selectedDate();
        bool single = false;
        frm.InitForm(single, bShowBetWeen);
        modModal::ShowModal(frm);

        if (frm.OK) {
            sDtStart = DateText(frm.dtStart->selectedDate());
            sDtEnd = DateText(frm.dtEnd->selectedDate());
            QString label;
            if (fromList) {
                RemoveField(*oConditions, sFieldName);
                if (!sDtEnd.isEmpty() && sDtEnd != sDtStart) {
                    oConditions->Add(sFieldName, sDtStart, opBetween, relAnd, QString(), sDtEnd, true);
                    label = kInterval;
                } else {
                    oConditions->Add(sFieldName, sDtStart, opEqual, relAnd, QString(), QVariant(), true);
                    label = sDtStart;
                }
            }
            if (oCtrlText)
                modServices::SetControlText(oCtrlText, label);
            return true;
        }
        if (frm.DEL) {
            if (fromList)
                RemoveField(*oConditions, sFieldName);
            if (oCtrlText)
                modServices::SetControlText(oCtrlText, QString());
        }
        return false;
    } catch (...) {
        modMessage::ReportError(kPlace + QStringLiteral("GetBWDate"), TorvikError::FromCurrent());
        return false;
    }
}

bool cCalendar::GetSingleDate(QString& sDtResult, QWidget* oCtrlText)
{
    try {
        frmMatchDate& frm = Dialog();
        bool single = true;
        bool between = false;
        frm.InitForm(single, between);
        frm.dtStart->setSelectedDate(sDtResult.isEmpty() ? modEnvironment::Today() : ReadDate(sDtResult));
        modModal::ShowModal(frm);
        if (!frm.OK)
            return false;
        sDtResult = DateText(frm.dtStart->selectedDate());
        if (oCtrlText)
            modServices::SetControlText(oCtrlText, sDtResult);
        return true;
    } catch (...) {
        modMessage::ReportError(kPlace + QStringLiteral("GetSingleDate"), TorvikError::FromCurrent());
        return false;
    }
}

QDateTime cCalendar::GetFirstDayofMonth(const QDateTime& dDate)
{
    const QDate d = dDate.date();
    return d.isValid() ? Midnight(QDate(d.year(), d.month(), 1)) : QDateTime();
}

QDateTime cCalendar::GetLastDayfMonth(const QDateTime& dDate)
{
    const QDate d = dDate.date();
    return d.isValid() ? Midnight(QDate(d.year(), d.month(), d.daysInMonth())) : QDateTime();
}

QDateTime cCalendar::GetFirstDayofYear(const QDateTime& dDate)
{
    const QDate d = dDate.date();
    return d.isValid() ? Midnight(QDate(d.year(), 1, 1)) : QDateTime();
}

QDateTime cCalendar::GetLastDayofYear(const QDateTime& dDate)
{
    const QDate d = dDate.date();
    return d.isValid() ? Midnight(QDate(d.year(), 12, 31)) : QDateTime();
}

QDateTime cCalendar::GetFirstDayofWeek(const QDateTime& dDate)
{
    if (!dDate.isValid())
        return QDateTime();
    return QDateTime(dDate.date().addDays(1 - DayInWeek(dDate.date())), dDate.time());
}

QDateTime cCalendar::GetLastDayofWeek(const QDateTime& dDate)
{
    if (!dDate.isValid())
        return QDateTime();
    return QDateTime(dDate.date().addDays(7 - DayInWeek(dDate.date())), dDate.time());
}
