#include "modBankCodes.h"

#include <algorithm>

namespace modBankCodes {

namespace {

// The value of a character in the CIN tables: digits 0..9, letters 0..25.
int CinValue(QChar c)
{
    return c.isDigit() ? c.digitValue() : c.toUpper().unicode() - u'A';
}

bool IsAsciiAlnum(QChar c)
{
    const char16_t u = c.toUpper().unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z');
}

} // namespace

bool IsAlnum(const QString& text, int length)
{
    if (text.size() != length)
        return false;
    for (QChar c : text)
        if (!IsAsciiAlnum(c))
            return false;
    return true;
}

bool IbanCheckDigitsOk(const QString& iban)
{
    if (iban.size() < 5)
        return false;
    const QString moved = iban.mid(4) + iban.left(4);
    int rest = 0;
    for (QChar c : moved) {
        if (!IsAsciiAlnum(c))
            return false;
        const int v = c.isDigit() ? c.digitValue() : c.toUpper().unicode() - u'A' + 10;
        rest = v >= 10 ? (rest * 100 + v) % 97 : (rest * 10 + v) % 97;
    }
    return rest == 1;
}

QChar ItalianCin(const QString& abi, const QString& cab, const QString& account)
{
    static const int odd[26] = {1, 0, 5, 7, 9, 13, 15, 17, 19, 21, 2, 4, 18,
                                20, 11, 3, 6, 8, 12, 14, 16, 10, 22, 25, 24, 23};
    if (!IsAlnum(abi, 5) || !IsAlnum(cab, 5) || !IsAlnum(account, 12))
        return {};
    const QString all = abi + cab + account;
    int sum = 0;
    for (int i = 0; i < all.size(); ++i) {
        const int v = CinValue(all.at(i));
        sum += i % 2 == 0 ? odd[v] : v;
    }
    return QChar(u'A' + sum % 26);
}

bool IsDigits(const QString& text, int length)
{
    return !text.isEmpty() && text.size() <= length
        && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

QString PadNumeric(const QString& text, int width)
{
    if (text.isEmpty())
        return text;
    for (QChar c : text)
        if (!c.isDigit() || c.unicode() > 127)
            return text;
    return text.size() >= width ? text : QString(width - text.size(), u'0') + text;
}

bool HasItalianBban(const QString& country)
{
    const QString c = country.toUpper();
    return c == u"IT" || c == u"SM";
}

} // namespace modBankCodes
