#include "cParamStore.h"

#include "DataError.h"
#include "TorvikError.h"
#include "clsDB.h"
#include "controls/modConvert.h"
#include "modMessage.h"

#include <optional>

// The named parameters of BSOC2, one row per name (the primary key). Plain
// statements with bound values: a read may run before any login, even with no
// connection, so it never shows a box.
namespace {

const QString SetterPlace = QStringLiteral(" of Modulo di classe cBase");

// The stored value of the column: nothing without a row; a Null value comes
// back as a null variant.
std::optional<QVariant> Stored(clsDB& db, const QString& column, const QString& name)
{
    const RecordsetPtr rs =
        db.GetRsData(QStringLiteral("BSOC2"), column, 0, QStringLiteral("PARAM = ?"), QString(), {name});
    if (rs->Eof())
        return std::nullopt;
    return rs->Value(0);
}

// Adds the row of the name with one column set; the others keep their defaults.
void Insert(clsDB& db, const QString& column, const QString& name, const QVariant& value)
{
    db.Exec(QStringLiteral("INSERT INTO BSOC2 (PARAM, ") + column + QStringLiteral(") VALUES (?, ?)"), {name, value});
}

// Reads the column of the name; a missing name is added with the default.
// Another workstation adding the same name first is no failure: its row is
// read back. convert turns a stored value into the answer and may throw;
// fixed is the answer of a failure other than while adding the row.
template <class T, class Convert>
T ReadParam(clsDB& db, const QString& column, const QString& name, const T& def, const QVariant& stored,
            const T& fixed, Convert&& convert, const QString& readAs = QString())
{
    const QString read = readAs.isEmpty() ? column : readAs;
    try {
        if (const std::optional<QVariant> v = Stored(db, read, name))
            return convert(*v);
    } catch (...) {
        return fixed;
    }
    try {
        Insert(db, column, name, stored);
        return def;
    } catch (const TorvikError& e) {
        if (e.Number() != DataError::DuplicateKey)
            return def;
    } catch (...) {
        return def;
    }
    try {
        if (const std::optional<QVariant> v = Stored(db, read, name))
            return convert(*v);
        return def;
    } catch (...) {
        return fixed;
    }
}

// Writes the column of the name: the row is changed, added when there is none,
// and changed after all when another workstation added it meanwhile. A failure
// shows the older English box and writes nothing.
void WriteParam(clsDB& db, const char* operation, const QString& column, const QString& name, const QVariant& value)
{
    try {
        const QString update = QStringLiteral("UPDATE BSOC2 SET ") + column + QStringLiteral(" = ? WHERE PARAM = ?");
        // MariaDB counts changed rows only: an unchanged value comes back as
        // 0 and the insert below finds the row, which is no harm.
        if (db.Exec(update, {value, name}) > 0)
            return;
        try {
            Insert(db, column, name, value);
        } catch (const TorvikError& e) {
            if (e.Number() != DataError::DuplicateKey)
                throw;
            db.Exec(update, {value, name});
        }
    } catch (...) {
        modMessage::ReportErrorEn(QLatin1String(operation) + SetterPlace, TorvikError::FromCurrent());
    }
}

} // namespace

bool cParamStore::GetFlag(const QString& name, bool def)
{
    return ReadParam<bool>(m_db, QStringLiteral("FLAG"), name, def, int(def), false,
                           [](const QVariant& v) { return !v.isNull() && modConvert::ToBool(v); });
}

QString cParamStore::GetString(const QString& name, const QString& def)
{
    return ReadParam<QString>(m_db, QStringLiteral("VALS"), name, def, def, def,
                              [&](const QVariant& v) { return v.isNull() ? def : modConvert::ToText(v); });
}

qint32 cParamStore::GetNum(const QString& name, qint32 def)
{
    // Read as a decimal: the data layer would round an INTEGER column's
    // fraction half away from zero on the way.
    return ReadParam<qint32>(
        m_db, QStringLiteral("VALN"), name, def, def, 0,
        [](const QVariant& v) { return v.isNull() ? 0 : modConvert::ToInt32(v); },
        QStringLiteral("CAST(VALN AS DECIMAL(19,4))"));
}

void cParamStore::SetString(const QString& name, const QString& value)
{
    WriteParam(m_db, "SetParamString", QStringLiteral("VALS"), name, value);
}

void cParamStore::SetNum(const QString& name, qint32 value)
{
    WriteParam(m_db, "SetParamNum", QStringLiteral("VALN"), name, value);
}

void cParamStore::SetFlag(const QString& name, bool value)
{
    WriteParam(m_db, "SetParamFlag", QStringLiteral("FLAG"), name, int(value));
}

void cParamStore::ReportSetterError(const char* operation)
{
    modMessage::ReportErrorEn(QLatin1String(operation) + SetterPlace,
                              TorvikError(91, QStringLiteral("cBase"), QStringLiteral("Connessione al database non impostata")));
}
