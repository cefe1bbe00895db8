#include "cBase.h"

#include "DataError.h"
#include "TorvikError.h"
#include "cApplication.h"
#include "clsDB.h"
#include "controls/modConvert.h"
#include "modMessage.h"

#include <optional>

// The named parameters of BSOC2, one row per name (the primary key). Plain
// statements with bound values: a read may run before any login, even with no
// connection, so it never shows a box.
namespace {

const QString Table = QStringLiteral("BSOC2");
const QString SetterPlace = QStringLiteral(" of Modulo di classe cBase");

// The stored value of the column: nothing without a row; a Null value comes
// back as a null variant.
std::optional<QVariant> Stored(clsDB& db, const QString& column, const QString& name)
{
    const RecordsetPtr rs =
        db.GetRsData(Table, column, 0, QStringLiteral("PARAM = ?"), QString(), {name});
    if (rs->Eof())
        return std::nullopt;
    return rs->Value(0);
}

// What a read answers.
enum class ReadFailure { Default, Fixed };

// Reads the column of the name; a missing name is added with the default.
// Another workstation adding the same name first is no failure: its row is
// read back. convert turns a stored value into the answer and may throw;
// fixed is the answer of a failure other than while adding the row.
template <class T, class Convert>
T ReadParam(clsDB* db, const QString& column, const QString& name, const T& def, const QVariant& stored,
            const T& fixed, Convert&& convert)
{
    if (!db)
        return fixed;
    try {
        if (const std::optional<QVariant> v = Stored(*db, column, name))
            return convert(*v);
    } catch (...) {
        return fixed;
    }
    try {
        db->Exec(QStringLiteral("INSERT INTO BSOC2 (PARAM, ") + column + QStringLiteral(") VALUES (?, ?)"),
                 {name, stored});
        return def;
    } catch (const TorvikError& e) {
        if (e.Number() != DataError::DuplicateKey)
            return def;
    } catch (...) {
        return def;
    }
    try {
        if (const std::optional<QVariant> v = Stored(*db, column, name))
            return convert(*v);
        return def;
    } catch (...) {
        return fixed;
    }
}

// Writes the column of the name: the row is changed, added when there is none,
// and changed after all when another workstation added it meanwhile. A failure
// shows the older English box and writes nothing.
void WriteParam(clsDB* db, const char* operation, const QString& column, const QString& name, const QVariant& value)
{
    try {
        if (!db)
            throw TorvikError(91, QStringLiteral("cBase"), QStringLiteral("Connessione al database non impostata"));
        const QString update = QStringLiteral("UPDATE BSOC2 SET ") + column + QStringLiteral(" = ? WHERE PARAM = ?");
        // MariaDB counts changed rows only: an unchanged value comes back as
        // 0 and the insert below finds the row, which is no harm.
        if (db->Exec(update, {value, name}) > 0)
            return;
        try {
            db->Exec(QStringLiteral("INSERT INTO BSOC2 (PARAM, ") + column + QStringLiteral(") VALUES (?, ?)"),
                     {name, value});
        } catch (const TorvikError& e) {
            if (e.Number() != DataError::DuplicateKey)
                throw;
            db->Exec(update, {value, name});
        }
    } catch (...) {
        modMessage::ReportErrorEn(QLatin1String(operation) + SetterPlace, TorvikError::FromCurrent());
    }
}

} // namespace

bool cBase::GetParamFlag(const QString& paramName, bool DefValue)
{
    return ReadParam<bool>(m_app.DB(), QStringLiteral("FLAG"), paramName, DefValue, int(DefValue), false,
                           [](const QVariant& v) { return !v.isNull() && modConvert::ToBool(v); });
}

QString cBase::GetParamString(const QString& paramName, const QString& DefValue)
{
    // Every failure answers the caller's default, and so does a Null text.
    return ReadParam<QString>(m_app.DB(), QStringLiteral("VALS"), paramName, DefValue, DefValue, DefValue,
                              [&](const QVariant& v) { return v.isNull() ? DefValue : modConvert::ToText(v); });
}

qint32 cBase::GetParamNum(const QString& paramName, qint32 DefValue)
{
    // A fraction (only SQLite can hold one) rounds halves to even.
    return ReadParam<qint32>(m_app.DB(), QStringLiteral("VALN"), paramName, DefValue, DefValue, 0,
                             [](const QVariant& v) { return v.isNull() ? 0 : modConvert::ToInt32(v); });
}

void cBase::SetParamString(const QString& paramName, const QString& pValue)
{
    WriteParam(m_app.DB(), "SetParamString", QStringLiteral("VALS"), paramName, pValue);
}

void cBase::SetParamNum(const QString& paramName, qint32 pValue)
{
    WriteParam(m_app.DB(), "SetParamNum", QStringLiteral("VALN"), paramName, pValue);
}

void cBase::SetParamFlag(const QString& paramName, bool pValue)
{
    WriteParam(m_app.DB(), "SetParamFlag", QStringLiteral("FLAG"), paramName, int(pValue));
}
