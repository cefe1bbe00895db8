#pragma once

#include "Fixed.h"
#include "TorvikError.h"

#include <QString>

#include <optional>

// The bounds a unit checks where it uses a number, whatever window or caller
// gave it: a quantity received or moved above 0, a time or a cost not below
// 0, a number no longer than its column. A value out of its bound is refused
// (TorvikError::OutOfBounds) before anything is written, in Italian, naming
// the field and the bound; the report is the text alone, as a warning.
namespace ValueBounds {

inline constexpr long OutOfBounds = TorvikError::OutOfBounds;

enum class Bound { AboveZero, NotBelowZero };

// "Il valore '-1' non è valido per il campo 'Q.tà' (posizione 2): indicare un
// numero maggiore di 0."; where (a row of many) goes in brackets, when given.
QString Text(const QString& value, const QString& field, Bound bound, const QString& where = QString());
// "Il valore 'abc' non è un numero valido per il campo 'Q.tà' (posizione 2)."
QString NotANumberText(const QString& value, const QString& field, const QString& where = QString());
// "Il valore '99999999999999' non è valido per il campo 'Q.tà': indicare un
// numero con non più di 12 cifre prima della virgola."
QString TooLargeText(const QString& value, const QString& field, int wholeDigits, const QString& where = QString());
// The data layer's own rule, naming the column as the width rule does: "Il
// valore del campo CSTH supera il numero massimo di 5 cifre intere" (without
// the digits when they are not known, 0).
QString ColumnDigitsText(const QString& column, int wholeDigits);

[[noreturn]] void Refuse(const QString& source, const QString& text);

// Whole digits every value of the type holds in any of its columns: 10^18 is
// below the 64-bit range at every scale.
template <int S>
constexpr int WholeDigits()
{
    return 18 - S;
}

// Refuses v when it lies outside the bound.
template <int S>
void Check(const Fixed<S>& v, Bound bound, const QString& field, const QString& where = QString())
{
    if (bound == Bound::AboveZero ? v > Fixed<S>() : !(v < Fixed<S>()))
        return;
    Refuse(QStringLiteral("ValueBounds"), Text(v.ToPlainDisplay(), field, bound, where));
}

// The text holds a number in the user's notation ("-1.234,5"): a sign,
// digits, thousands points and at most one decimal comma; not the empty text.
bool LooksLikeNumber(const QString& text);

// The number a text holds in the user's notation, at the type's scale with at
// most wholeDigits whole digits; otherwise the refusal: no number, or one too
// large for the field.
template <int S>
Fixed<S> Read(const QString& text, const QString& field, const QString& where = QString(),
              int wholeDigits = WholeDigits<S>())
{
    const QString t = text.trimmed();
    if (!LooksLikeNumber(t))
        Refuse(QStringLiteral("ValueBounds"), NotANumberText(t, field, where));
    const std::optional<Fixed<S>> v = Fixed<S>::ParseDisplay(t);
    if (!v || v->Abs() >= Fixed<S>::FromInt(fixed_detail::Pow10(wholeDigits)))
        Refuse(QStringLiteral("ValueBounds"), TooLargeText(t, field, wholeDigits, where));
    return *v;
}

// Read, and the number refused outside the bound.
template <int S>
Fixed<S> Read(const QString& text, const QString& field, const QString& where, Bound bound)
{
    const Fixed<S> v = Read<S>(text, field, where);
    Check(v, bound, field, where);
    return v;
}

} // namespace ValueBounds
