/*
 * Builds the Italian refusal texts for numbers out of bounds and tests whether a text has the
 * shape of a number. Said frames the sentence that Text and TooLargeText finish with their own
 * bound, and Field quotes the name for both and for NotANumberText. Building a text refuses
 * nothing by itself; Refuse throws it as a TorvikError.
 */
#include "ValueBounds.h"

namespace ValueBounds {

namespace {

QString Field(const QString& field, const QString& where)
{
    QString f = QStringLiteral("'%1'").arg(field);
    if (!where.isEmpty())
        f += QStringLiteral(" (%1)").arg(where);
    return f;
}

QString Said(const QString& value, const QString& field, const QString& where, const QString& what)
{
    // The three-argument arg fills the places in one pass, so a "%2" typed inside the value stays
    // as typed.
    return QStringLiteral("Il valore '%1' non è valido per il campo %2: indicare un numero%3.")
        .arg(value.trimmed(), Field(field, where), what);
}

} // namespace

QString Text(const QString& value, const QString& field, Bound bound, const QString& where)
{
    return Said(value, field, where,
                bound == Bound::AboveZero ? QStringLiteral(" maggiore di 0") : QStringLiteral(" non inferiore a 0"));
}

QString NotANumberText(const QString& value, const QString& field, const QString& where)
{
    return QStringLiteral("Il valore '%1' non è un numero valido per il campo %2.").arg(value.trimmed(), Field(field, where));
}

QString TooLargeText(const QString& value, const QString& field, int wholeDigits, const QString& where)
{
    return Said(value, field, where, QStringLiteral(" con non più di %1 cifre prima della virgola").arg(wholeDigits));
}

QString ColumnDigitsText(const QString& column, int wholeDigits)
{
    if (wholeDigits <= 0)
        return QStringLiteral("Il valore del campo %1 supera il numero massimo di cifre della colonna").arg(column);
    return QStringLiteral("Il valore del campo %1 supera il numero massimo di %2 cifre intere").arg(column).arg(wholeDigits);
}

void Refuse(const QString& source, const QString& text) { throw TorvikError(OutOfBounds, source, text); }

bool LooksLikeNumber(const QString& text)
{
    qsizetype i = 0;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        ++i;
    bool digits = false, comma = false;
    // After the comma a point or a second comma refuses the text: "1.234,5" passes, "1,234.5" does
    // not.
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isDigit())
            digits = true;
        else if (c == u',' && !comma)
            comma = true;
        else if (c != u'.' || comma)
            return false;
    }
    // A lone sign or comma has no digit and is refused.
    return digits;
}

} // namespace ValueBounds
