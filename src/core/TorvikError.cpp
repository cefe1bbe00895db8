#include "TorvikError.h"

#include <new>

TorvikError::TorvikError(long number, QString source, QString description)
    : m_number(number), m_source(std::move(source)), m_description(std::move(description))
{
    m_what = QStringLiteral("%1 (%2) [%3]").arg(m_number).arg(m_description, m_source).toUtf8();
}

TorvikError TorvikError::FromCurrent()
{
    try {
        throw;
    } catch (const TorvikError& e) {
        return e;
    } catch (const std::bad_alloc&) {
        return TorvikError(7, QStringLiteral("Torvik"), QStringLiteral("Memoria esaurita"));
    } catch (const std::exception& e) {
        return TorvikError(5, QStringLiteral("Torvik"), QString::fromLocal8Bit(e.what()));
    } catch (...) {
        return TorvikError(5, QStringLiteral("Torvik"), QStringLiteral("Errore sconosciuto"));
    }
}
