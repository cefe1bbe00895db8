/*
 * Composes an error's log text once, at construction, and converts whatever exception is being
 * handled into a TorvikError.
 */
#include "TorvikError.h"

#include <new>

TorvikError::TorvikError(long number, QString source, QString description)
    : TorvikError(number, std::move(source), std::move(description), QString())
{
}

TorvikError::TorvikError(long number, QString source, QString description, QString detail)
    : m_number(number), m_source(std::move(source)), m_description(std::move(description)), m_detail(std::move(detail))
{
    // Number 7 gives "7 (Memoria esaurita) [Torvik]". The two-argument arg fills both places in
    // one pass, so a "%3" inside the description stays plain text.
    m_what = QStringLiteral("%1 (%2) [%3]").arg(m_number).arg(m_description, m_source).toUtf8();
    if (!m_detail.isEmpty())
        m_what += " {" + m_detail.toUtf8() + '}';
}

TorvikError TorvikError::FromCurrent()
{
    try {
        // Rethrows the exception being handled, so call this from within a catch block: elsewhere
        // it ends in std::terminate.
        throw;
    } catch (const TorvikError& e) {
        return e;
    } catch (const std::bad_alloc&) {
        return TorvikError(7, QStringLiteral("Torvik"), QStringLiteral("Memoria esaurita"));
    } catch (const std::exception& e) {
        // The library's own words are for the log: the box says what happened.
        return TorvikError(5, QStringLiteral("Torvik"), QStringLiteral("Errore interno del programma"),
                           QString::fromLocal8Bit(e.what()));
    } catch (...) {
        return TorvikError(5, QStringLiteral("Torvik"), QStringLiteral("Errore sconosciuto"));
    }
}
