/*
 * Parses ISO and Italian date texts and gives the shared rules for cutting date-times to whole
 * seconds and for comparing texts. ParseDateText walks one position through the text by way of
 * Digits, Expect and ReadTime; each step begins where the last one stopped, and a failure ends the
 * parse with no result. ToDateValue uses it and hands back unchanged what it can't read.
 */
#include "Variant.h"

namespace {

// Reads 1..maxDigits digits at pos; -1 when there are none.
int Digits(QStringView s, qsizetype& pos, int minDigits, int maxDigits)
{
    int v = 0;
    int n = 0;
    // Stopping at maxDigits leaves a surplus digit for the next Expect to refuse: in "123/1/2024"
    // the day takes 12 and the 3 is no slash. The nine digits at most asked for here fit an int.
    while (pos < s.size() && n < maxDigits && s[pos] >= u'0' && s[pos] <= u'9') {
        v = v * 10 + (s[pos].unicode() - u'0');
        ++pos;
        ++n;
    }
    return n >= minDigits ? v : -1;
}

bool Expect(QStringView s, qsizetype& pos, char16_t c)
{
    // pos moves on a match alone, so optional signs can be tried in turn.
    if (pos < s.size() && s[pos] == c) {
        ++pos;
        return true;
    }
    return false;
}

// " hh:mm[:ss]" (or "Thh:mm:ss[.zzz]" for ISO) at pos; true when the rest is a valid time or empty.
bool ReadTime(QStringView s, qsizetype& pos, bool iso, QTime& time, bool& hasTime)
{
    hasTime = false;
    // With nothing left, time keeps the caller's midnight.
    if (pos == s.size())
        return true;
    if (!(Expect(s, pos, u' ') || (iso && Expect(s, pos, u'T'))))
        return false;
    const int h = Digits(s, pos, 1, 2);
    if (h < 0 || !Expect(s, pos, u':'))
        return false;
    const int m = Digits(s, pos, 2, 2);
    if (m < 0)
        return false;
    int sec = 0;
    if (Expect(s, pos, u':')) {
        sec = Digits(s, pos, 2, 2);
        if (sec < 0)
            return false;
        // The fraction is read past and dropped.
        if (iso && Expect(s, pos, u'.') && Digits(s, pos, 1, 9) < 0)
            return false;
    }
    if (pos != s.size())
        return false;
    time = QTime(h, m, sec);
    hasTime = true;
    return time.isValid();
}

} // namespace

std::optional<DateText> ParseDateText(QStringView text)
{
    const QStringView s = text.trimmed();
    // The shortest date accepted, "1/1/2024", has 8 characters.
    if (s.size() < 8)
        return std::nullopt;
    qsizetype pos = 0;
    int y = 0, mo = 0, d = 0;
    bool iso = false;
    if (s.size() >= 10 && s[4] == u'-') {
        iso = true;
        y = Digits(s, pos, 4, 4);
        if (y < 0 || !Expect(s, pos, u'-'))
            return std::nullopt;
        mo = Digits(s, pos, 2, 2);
        if (mo < 0 || !Expect(s, pos, u'-'))
            return std::nullopt;
        d = Digits(s, pos, 2, 2);
        if (d < 0)
            return std::nullopt;
    } else {
        d = Digits(s, pos, 1, 2);
        if (d < 0 || !Expect(s, pos, u'/'))
            return std::nullopt;
        mo = Digits(s, pos, 1, 2);
        if (mo < 0 || !Expect(s, pos, u'/'))
            return std::nullopt;
        y = Digits(s, pos, 4, 4);
        if (y < 0)
            return std::nullopt;
    }
    const QDate date(y, mo, d);
    if (!date.isValid())
        return std::nullopt;
    QTime time(0, 0);
    bool hasTime = false;
    if (!ReadTime(s, pos, iso, time, hasTime))
        return std::nullopt;
    return DateText{date, time, hasTime};
}

QVariant ToDateValue(const QVariant& v)
{
    if (v.typeId() != QMetaType::QString)
        return v;
    const auto parsed = ParseDateText(v.toString());
    if (!parsed)
        return v;
    return parsed->hasTime ? QVariant(parsed->Value()) : QVariant(parsed->date);
}

QDateTime DbDateTime(const QDateTime& dt)
{
    if (!dt.isValid())
        return dt;
    const QTime t = dt.time();
    // Making a local QDateTime asks the system for the zone (a file look-up
    // on every call): a value already whole seconds in local time is kept.
    if (t.msec() == 0 && dt.timeSpec() == Qt::LocalTime)
        return dt;
    // Keeps the clock reading without converting zones: 14:30:05.250 UTC becomes 14:30:05 local
    // time.
    return QDateTime(dt.date(), QTime(t.hour(), t.minute(), t.second()));
}

int CompareText(QStringView a, QStringView b)
{
    while (!a.isEmpty() && a.back() == u' ')
        a.chop(1);
    while (!b.isEmpty() && b.back() == u' ')
        b.chop(1);
    // Trailing blanks are gone by now, so "AB  " equals "ab"; leading ones still count.
    return a.compare(b, Qt::CaseInsensitive);
}
