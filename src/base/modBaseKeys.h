#pragma once

#include "Fixed.h"

#include <QString>
#include <QVariant>

#include <optional>

// How the base-data lookups take their keys and numbers.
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

} // namespace modBaseKeys
