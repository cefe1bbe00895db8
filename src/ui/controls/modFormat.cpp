/*
 * Turns numbers into text by a mask and reads a number off the start of a text. FormatNumber and
 * FormatDecimal take the same path: Named swaps a named format for its mask, SplitSections cuts
 * the mask at its semicolons, Parse takes the chosen section apart, and a Render overload scales
 * and rounds the value to plain digits such as "1234.50". Both overloads end in the Render that
 * takes a text, which lays the digits into the places and adds separators, literals and sign. One
 * rounds a double, the other the decimal digits themselves. No state is kept between calls.
 */
#include "controls/modFormat.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

namespace modFormat {

namespace {

// One section of a mask, taken apart.
struct Section
{
    QString prefix;        // literal text before the first digit place
    QList<QChar> whole;    // digit places ('0', '#') and literals of the integer part
    QList<QChar> fraction; // the same after the decimal point
    QString suffix;        // literal text after the last digit place
    bool point = false;
    // Set by a comma between two digit places, as in "#,##0"; commas after the last place count in
    // thousands instead.
    bool grouping = false;
    bool percent = false;
    int thousands = 0;     // trailing separators: each divides by 1000
};

// In the lists of places a literal character follows this mark.
constexpr QChar LiteralMark(0xE000);

// Quotes and backslashes stay in the sections, because Parse reads them again; here they just keep
// a semicolon from splitting. The list has at least one entry, even for an empty mask, so the
// callers take sections[0] unchecked.
QStringList SplitSections(const QString& mask)
{
    QStringList sections;
    QString current;
    bool quoted = false;
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar c = mask.at(i);
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        // The escaped character is taken along with its backslash, so \" opens no quoted run and
        // \; does not split. Inside quotes a backslash is an ordinary character.
        if (c == QLatin1Char('\\') && !quoted && i + 1 < mask.size()) {
            current += c;
            current += mask.at(++i);
            continue;
        }
        if (c == QLatin1Char(';') && !quoted) {
            sections << current;
            current.clear();
            continue;
        }
        current += c;
    }
    sections << current;
    return sections;
}

// One pass from left to right. A literal met after the number has begun cannot be placed yet and
// waits in pendingLiteral: a further digit place or the point puts it inside the number, the end
// of the text makes it the suffix. "#,##0.00 kg" gives four whole places, grouping, two fraction
// places and the suffix " kg".
Section Parse(const QString& text)
{
    Section s;
    // Where a literal goes: before the number, inside it, or after it.
    QString pendingLiteral;
    bool inNumber = false;
    int commasAfterPlace = 0;
    const auto isPlace = [](QChar c) { return c == QLatin1Char('0') || c == QLatin1Char('#'); };
    const auto literal = [&](QChar c) {
        if (!inNumber)
            s.prefix += c;
        else
            pendingLiteral += c;
    };
    const auto placeSeen = [&](QChar c) {
        inNumber = true;
        // A comma gets its meaning from what follows: a further place makes it grouping, the point
        // or the end makes it a division by 1000. So "0,0" groups, while "0,," divides by a
        // million.
        if (commasAfterPlace > 0 && !s.point)
            s.grouping = true;
        commasAfterPlace = 0;
        QList<QChar>& into = s.point ? s.fraction : s.whole;
        for (QChar l : pendingLiteral)
            into << LiteralMark << l;
        pendingLiteral.clear();
        into << c;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('"')) {
            const qsizetype end = text.indexOf(QLatin1Char('"'), i + 1);
            // A quote that is not closed runs to the end of the section.
            const qsizetype stop = end < 0 ? text.size() : end;
            for (qsizetype j = i + 1; j < stop; ++j)
                literal(text.at(j));
            i = stop;
        } else if (c == QLatin1Char('\\') && i + 1 < text.size()) {
            literal(text.at(++i));
        } else if (isPlace(c)) {
            placeSeen(c);
        } else if (c == QLatin1Char('.') && !s.point) {
            s.thousands += s.whole.isEmpty() ? 0 : commasAfterPlace;
            commasAfterPlace = 0;
            // Literals between the integer places and the point stay before the point.
            for (QChar l : pendingLiteral)
                s.whole << LiteralMark << l;
            pendingLiteral.clear();
            s.point = true;
            inNumber = true;
        } else if (c == QLatin1Char(',') && inNumber && !s.point) {
            ++commasAfterPlace;
        } else {
            // The sign stays in the text as a literal besides scaling the value; a quoted or
            // escaped one is literal text and does not scale.
            if (c == QLatin1Char('%'))
                s.percent = true;
            literal(c);
        }
    }
    // In a section with a point the commas were already counted when the point was met.
    if (!s.point)
        s.thousands += commasAfterPlace;
    s.suffix = pendingLiteral;
    return s;
}

// The decimal places of a section, and the last of them that is a '0'.
int FractionPlaces(const Section& s, int& lastZero)
{
    // lastZero counts places, not list positions, since literals take two entries: "0.0#" gives 2
    // places and lastZero 0. It stays -1 when no decimal has to show.
    int places = 0;
    lastZero = -1;
    for (qsizetype i = 0; i < s.fraction.size(); ++i) {
        if (s.fraction[i] == LiteralMark) {
            ++i;
            continue;
        }
        if (s.fraction[i] == QLatin1Char('0'))
            lastZero = places;
        ++places;
    }
    return places;
}

// A number in a section, from its absolute value already scaled and rounded
// to the section's decimal places ("1234.50").
QString Render(const QString& fixed, bool negative, const Section& s, const QLocale& locale, bool withSign)
{
    int lastZero = -1;
    FractionPlaces(s, lastZero);
    const qsizetype dot = fixed.indexOf(QLatin1Char('.'));
    QString whole = dot < 0 ? fixed : fixed.left(dot);
    QString fraction = dot < 0 ? QString() : fixed.mid(dot + 1);
    // Digits beyond the last '0' place show only when they are not trailing zeros.
    while (fraction.size() > lastZero + 1 && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);

    int places = 0, firstZero = -1;
    bool middleLiterals = false;
    for (qsizetype i = 0; i < s.whole.size(); ++i) {
        if (s.whole[i] == LiteralMark) {
            middleLiterals = true;
            ++i;
            continue;
        }
        if (s.whole[i] == QLatin1Char('0') && firstZero < 0)
            firstZero = places;
        ++places;
    }
    // From the first '0' on, each place must show a digit: "#,##0" has four places with the '0' at
    // index 3, so at least 1 digit; "000" needs 3 and turns 7 into "007".
    const int minDigits = firstZero < 0 ? 0 : places - firstZero;
    // Without a '0' place a lone zero is dropped, so 0.5 in "#.##" begins with the decimal point.
    if (whole == QLatin1String("0") && minDigits == 0)
        whole.clear();
    while (whole.size() < minDigits)
        whole.prepend(QLatin1Char('0'));

    const auto anyDigit = [](const QString& t) {
        return std::any_of(t.begin(), t.end(), [](QChar c) { return c >= QLatin1Char('1') && c <= QLatin1Char('9'); });
    };
    // Judged on the rounded digits, so -0.001 in "0.00" comes out without a minus. It must be read
    // before the separators and literals go in.
    const bool nonZero = anyDigit(whole) || anyDigit(fraction);

    QString number;
    if (!middleLiterals) {
        if (s.grouping) {
            const QString sep = locale.groupSeparator();
            // Going from right to left keeps the positions still to come valid: 1234567 gets its
            // separators at 4, then at 1.
            for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
                whole.insert(i, sep);
        }
        number = whole;
    } else {
        // Digits fill the places from the right; any left over go to the first place.
        qsizetype d = whole.size();
        QString out;
        // A literal's mark lies just before it, so the backward walk looks at i - 1 and steps over
        // both. 1234 in "00-00" gives "12-34", and 12345 gives "123-45". Grouping is not applied
        // to such a mask.
        for (qsizetype i = s.whole.size() - 1; i >= 0; --i) {
            if (i > 0 && s.whole[i - 1] == LiteralMark) {
                out.prepend(s.whole[i]);
                --i;
                continue;
            }
            if (d > 0)
                out.prepend(whole.at(--d));
        }
        out.prepend(whole.left(d));
        number = out;
    }
    if (s.point) {
        // The point shows whenever the mask has one, even with no decimals left: 5 in "0.#" ends
        // in the decimal point.
        number += locale.decimalPoint();
        qsizetype d = 0;
        for (qsizetype i = 0; i < s.fraction.size(); ++i) {
            if (s.fraction[i] == LiteralMark) {
                number += s.fraction[++i];
                continue;
            }
            if (d < fraction.size())
                number += fraction.at(d++);
        }
    }
    QString text = s.prefix + number + s.suffix;
    // The minus goes before the prefix, not directly before the digits.
    if (withSign && negative && nonZero)
        text.prepend(locale.negativeSign());
    return text;
}

QString Render(double value, const Section& s, const QLocale& locale, bool withSign)
{
    double v = std::fabs(value);
    if (s.percent)
        v *= 100;
    for (int i = 0; i < s.thousands; ++i)
        v /= 1000;
    int lastZero = -1;
    // Rounding works on the binary value of the double, after scaling; the sign is passed apart
    // because v is absolute.
    return Render(QString::number(v, 'f', FractionPlaces(s, lastZero)), value < 0, s, locale, withSign);
}

// A decimal text taken apart: sign, digits, and how many of them are whole.
struct Decimal
{
    bool negative = false;
    QString digits;
    // Index in digits at which the decimals begin: "-1234.5678" gives the digits "12345678" and
    // point 4, ".5" gives "5" and point 0.
    qsizetype point = 0;

    bool IsZero() const
    {
        return std::all_of(digits.begin(), digits.end(), [](QChar c) { return c == QLatin1Char('0'); });
    }
};

// "-1234.5678", "+7", ".5": false for anything else.
bool ParseDecimal(QStringView text, Decimal& d)
{
    // A second point, a group separator, an exponent or a text without digits is refused. On false
    // the result may be half filled and must not be used.
    text = text.trimmed();
    qsizetype i = 0;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        d.negative = text[i++] == u'-';
    bool point = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'.' && !point) {
            point = true;
            d.point = d.digits.size();
        } else if (c >= u'0' && c <= u'9') {
            d.digits += c;
        } else {
            return false;
        }
    }
    if (!point)
        d.point = d.digits.size();
    return !d.digits.isEmpty();
}

// The absolute value scaled as the section says, rounded half away from zero
// to its decimal places, as "1234.50": every digit kept, no binary float.
QString Render(Decimal d, const Section& s, const QLocale& locale, bool withSign)
{
    // Scaling just moves the point, so no digit is lost: 0.125 as percent is "0125" with the point
    // going from 1 to 3, which reads 12.5.
    if (s.percent)
        d.point += 2;
    d.point -= 3 * s.thousands;
    // A point left of the first digit is brought back to 0 with leading zeros: 5 divided by a
    // million becomes "000005" with point 0.
    if (d.point < 0) {
        d.digits.prepend(QString(-d.point, QLatin1Char('0')));
        d.point = 0;
    }
    int lastZero = -1;
    const int places = FractionPlaces(s, lastZero);
    const qsizetype kept = d.point + places;
    // The digit after the last kept one decides the rounding, so it has to exist; the zeros also
    // fill whole places that the percent shift opened.
    if (d.digits.size() < kept + 1)
        d.digits += QString(kept + 1 - d.digits.size(), QLatin1Char('0'));
    const bool up = d.digits.at(kept) >= QLatin1Char('5');
    QString digits = d.digits.left(kept);
    // The carry runs left through the nines. 9.995 to two places keeps "999", which turns to "000"
    // and gets a 1 in front; the point moves along, giving "10.00". With no kept digits, as for .7
    // in "0", the loop starts at -1 and yields "1".
    for (qsizetype i = digits.size() - 1; up && i >= -1; --i) {
        if (i < 0) {
            digits.prepend(QLatin1Char('1'));
            ++d.point;
            break;
        }
        if (digits[i] != QLatin1Char('9')) {
            digits[i] = QChar(digits[i].unicode() + 1);
            break;
        }
        digits[i] = QLatin1Char('0');
    }
    QString whole = digits.left(d.point);
    while (whole.size() > 1 && whole.front() == QLatin1Char('0'))
        whole.remove(0, 1);
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    const QString fixed = places > 0 ? whole + u'.' + digits.mid(d.point) : whole;
    return Render(fixed, d.negative, s, locale, withSign);
}

QString Named(const QString& mask)
{
    // "General Number" has no mask, so both callers handle it before coming here. A text that is
    // no known name goes back untrimmed, as blanks in a mask are literals.
    const QString m = mask.trimmed().toLower();
    if (m == QLatin1String("fixed"))
        return QStringLiteral("0.00");
    if (m == QLatin1String("standard"))
        return QStringLiteral("#,##0.00");
    if (m == QLatin1String("percent"))
        return QStringLiteral("0.00%");
    return mask;
}

} // namespace

QString ShortestText(double value, const QLocale& locale)
{
    QLocale l(locale);
    l.setNumberOptions(l.numberOptions() | QLocale::OmitGroupSeparator);
    const double size = std::fabs(value);
    // Zero is excluded, or it would count as a size below 0.0001 and take the exponent form.
    const bool exponent = size != 0 && (size < 1e-4 || size >= 1e15);
    return l.toString(value, exponent ? 'g' : 'f', QLocale::FloatingPointShortest);
}

double LeadingNumber(QStringView text)
{
    QString digits;
    bool point = false;
    bool exponent = false;
    bool any = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u' ' || c == u'\t')
            continue;
        // A sign counts at the very start or right after the exponent mark; elsewhere it ends the
        // number, so "3-2" reads as 3.
        const bool signPlace = digits.isEmpty() || digits.endsWith(u'E');
        if ((c == u'-' || c == u'+') && signPlace) {
            digits += c;
        } else if (c.isDigit() && c.unicode() < 128) {
            digits += c;
            any = true;
        } else if (c == u'.' && !point && !exponent) {
            digits += c;
            point = true;
        } else if ((c == u'e' || c == u'E' || c == u'd' || c == u'D') && any && !exponent) {
            digits += u'E';
            exponent = true;
        } else {
            break;
        }
    }
    // An exponent without digits, or a trailing sign, is not part of the number.
    while (!digits.isEmpty() && !digits.back().isDigit() && digits.back() != u'.')
        digits.chop(1);
    if (!any)
        return 0;
    bool ok = false;
    const double d = digits.toDouble(&ok);
    return ok ? d : 0;
}

QString FormatDecimal(QStringView number, const QString& mask, const QLocale& locale)
{
    Decimal d;
    if (!ParseDecimal(number, d))
        return number.toString();
    if (mask.trimmed().compare(QLatin1String("General Number"), Qt::CaseInsensitive) == 0) {
        QString whole = d.digits.left(d.point), fraction = d.digits.mid(d.point);
        while (whole.size() > 1 && whole.front() == QLatin1Char('0'))
            whole.remove(0, 1);
        while (fraction.endsWith(QLatin1Char('0')))
            fraction.chop(1);
        QString text = whole.isEmpty() ? QStringLiteral("0") : whole;
        if (!fraction.isEmpty())
            text += locale.decimalPoint() + fraction;
        return d.negative && !d.IsZero() ? locale.negativeSign() + text : text;
    }
    const QStringList sections = SplitSections(Named(mask));
    const bool negative = d.negative && !d.IsZero();
    // The section is chosen before rounding, and its own text stands for the sign: -5 in
    // "0.00;(0.00)" shows in brackets without a minus, and so does -0.001, as a zero in brackets.
    // An empty section falls back to the first one, with the minus.
    if (negative && sections.size() > 1 && !sections[1].isEmpty())
        return Render(d, Parse(sections[1]), locale, false);
    if (d.IsZero() && sections.size() > 2 && !sections[2].isEmpty())
        return Render(d, Parse(sections[2]), locale, false);
    return Render(d, Parse(sections[0]), locale, true);
}

QString FormatNumber(double value, const QString& mask, const QLocale& locale)
{
    if (mask.trimmed().compare(QLatin1String("General Number"), Qt::CaseInsensitive) == 0)
        return ShortestText(value, locale);
    const QStringList sections = SplitSections(Named(mask));
    if (value < 0 && sections.size() > 1 && !sections[1].isEmpty())
        return Render(value, Parse(sections[1]), locale, false);
    // Negative zero compares equal to 0 and lands here as well.
    if (value == 0 && sections.size() > 2 && !sections[2].isEmpty())
        return Render(value, Parse(sections[2]), locale, false);
    return Render(value, Parse(sections[0]), locale, true);
}

} // namespace modFormat
