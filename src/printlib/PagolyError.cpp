#include "PagolyError.h"

PagolyError::PagolyError(qint32 number, QString source, QString description)
    : m_number(number), m_source(std::move(source)), m_description(std::move(description))
{
    m_what = QStringLiteral("%1 (%2): %3").arg(m_number).arg(m_source, m_description).toUtf8();
}

PagolyError PagolyError::Library(int number, const QString& source, const QString& description)
{
    return PagolyError(static_cast<qint32>(ErrorBase + static_cast<quint32>(number)), source, description);
}

int PagolyError::LibraryNumber() const
{
    const quint32 n = static_cast<quint32>(m_number);
    if (n >= ErrorBase && n < ErrorBase + 0x10000u)
        return static_cast<int>(n - ErrorBase);
    return 0;
}

PagolyError PagolyError::InvalidCall(const QString& source)
{
    return PagolyError(5, source, QStringLiteral("Invalid procedure call or argument"));
}

PagolyError PagolyError::Overflow(const QString& source)
{
    return PagolyError(6, source, QStringLiteral("Overflow"));
}

PagolyError PagolyError::SubscriptOutOfRange(const QString& source)
{
    return PagolyError(9, source, QStringLiteral("Subscript out of range"));
}

PagolyError PagolyError::DivisionByZero(const QString& source)
{
    return PagolyError(11, source, QStringLiteral("Division by zero"));
}

PagolyError PagolyError::TypeMismatch(const QString& source)
{
    return PagolyError(13, source, QStringLiteral("Type mismatch"));
}

PagolyError PagolyError::FileError(const QString& source, const QString& description)
{
    return PagolyError(75, source, description);
}

PagolyError PagolyError::InvalidPicture(const QString& source)
{
    return PagolyError(481, source, QStringLiteral("Invalid picture"));
}

PagolyError PagolyError::DuplicateKey(const QString& source)
{
    return PagolyError(457, source, QStringLiteral("This key is already associated with an element of this collection"));
}

namespace PagolyErrors {

PagolyError NotFound()
{
    return PagolyError::Library(29101, QStringLiteral("zColClass"), NotFoundText);
}

PagolyError NoRecent()
{
    return PagolyError::Library(29102, QStringLiteral("DocumentItems"), NoRecentText);
}

PagolyError NoTemplate(const QString& key)
{
    return PagolyError::Library(29996, QStringLiteral("Pagoly"),
                                QStringLiteral("The Template Key (") + key +
                                    QStringLiteral(") does not exist in the Template Collection."));
}

} // namespace PagolyErrors
