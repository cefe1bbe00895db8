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

QString PagolyError::PlatformText(int number)
{
    static const struct
    {
        int number;
        const char* text;
    } texts[] = {
        {5, "Chiamata di routine o argomento non validi"},
        {6, "Overflow"},
        {9, "Indice non incluso nell'intervallo"},
        {11, "Divisione per zero"},
        {13, "Tipo non corrispondente"},
        {53, "Impossibile trovare il file"},
        {75, "Errore di accesso al percorso o al file"},
        {321, "Formato di file non valido"},
        {326, "Impossibile trovare la risorsa"},
        {457, "Chiave già associata a un elemento dell'insieme"},
        {481, "Immagine non valida"},
    };
    for (const auto& t : texts)
        if (t.number == number)
            return QString::fromUtf8(t.text);
    return QString();
}

PagolyError PagolyError::Platform(int number, const QString& source, const QString& detail)
{
    const QString text = PlatformText(number);
    return PagolyError(number, source, detail.isEmpty() ? text : text + QStringLiteral(": ") + detail);
}

PagolyError PagolyError::WithDetail(const QString& detail) const
{
    return PagolyError(m_number, m_source, m_description + QStringLiteral(": ") + detail);
}

PagolyError PagolyError::InvalidCall(const QString& source, const QString& detail)
{
    return Platform(5, source, detail);
}

PagolyError PagolyError::Overflow(const QString& source)
{
    return Platform(6, source);
}

PagolyError PagolyError::SubscriptOutOfRange(const QString& source)
{
    return Platform(9, source);
}

PagolyError PagolyError::DivisionByZero(const QString& source)
{
    return Platform(11, source);
}

PagolyError PagolyError::TypeMismatch(const QString& source)
{
    return Platform(13, source);
}

PagolyError PagolyError::FileNotFound(const QString& source, const QString& path)
{
    return Platform(53, source, path);
}

PagolyError PagolyError::FileError(const QString& source, const QString& detail)
{
    return Platform(75, source, detail);
}

PagolyError PagolyError::BadFileFormat(const QString& source, const QString& detail)
{
    return Platform(321, source, detail);
}

PagolyError PagolyError::InvalidPicture(const QString& source, const QString& detail)
{
    return Platform(481, source, detail);
}

PagolyError PagolyError::DuplicateKey(const QString& source)
{
    return Platform(457, source);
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
