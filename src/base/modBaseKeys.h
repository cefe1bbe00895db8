#pragma once

#include "Fixed.h"
#include "modMessage.h"

#include <QString>
#include <QVariant>

#include <optional>

// What the base-data members share: how keys and numbers are taken, and the
// handler of the members that report their own failures.
namespace modBaseKeys {

// An integer key given as text: a whole number (blanks around it allowed), or
// nothing. On MariaDB "1abc" compared with an INT column finds row 1, so such
// a key must never reach the query.
inline std::optional<qint64> WholeKey(const QString& key)
{
    bool ok = false;
    const qint64 id = key.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

// A stored decimal as a fixed-point value; Null or no row is 0.
template <class T>
T ToFixed(const QVariant& v)
{
    return v.isNull() ? T(0) : v.value<T>();
}

// Runs f; a failure shows the standard box, place "Modulo di classe cBase->"
// & name, and gives the empty answer.
template <class T, class F>
T Reported(const char* name, F&& f)
{
    try {
        return f();
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Modulo di classe cBase->") + QLatin1String(name));
        return T();
    }
}

} // namespace modBaseKeys
