#pragma once

#include <QChar>
#include <QString>

// The checks of Italian bank coordinates, without widgets or database.
namespace modBankCodes {

// The ISO 13616 check of a whole IBAN (no blanks): the first four characters
// moved to the end, letters read as 10..35, the remainder modulo 97 is 1.
// False for a text shorter than five characters or with a character that is
// neither a letter nor a digit.
bool IbanCheckDigitsOk(const QString& iban);

// The Italian CIN of ABI (5) + CAB (5) + account (12): the odd- and
// even-position tables, the sum modulo 26 read as a letter. A null QChar when
// the three do not make 22 letters or digits.
QChar ItalianCin(const QString& abi, const QString& cab, const QString& account);

// True for a text of exactly length letters or digits.
bool IsAlnum(const QString& text, int length);

// True for a text of one to length digits, and nothing else.
bool IsDigits(const QString& text, int length);

// A numeric text padded with leading zeros to width digits; any other text
// (empty included) unchanged.
QString PadNumeric(const QString& text, int width);

// The countries whose BBAN is CIN + ABI + CAB + account.
bool HasItalianBban(const QString& country);

} // namespace modBankCodes
