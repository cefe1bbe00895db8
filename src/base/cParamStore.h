#pragma once

#include <QString>

class clsDB;

// The company's named parameters (BSOC2, one row per name) over one
// connection, so that two workstations can be driven side by side. A missing
// name is added with the caller's default; when another workstation adds the
// same name first, its row is read back. Reads never show a box: GetString
// answers the default on any failure, GetFlag and GetNum the default when
// adding the row fails and False or 0 otherwise (a Null value included).
// Setters change the row, add it when there is none and change it after all
// when another workstation added it meanwhile; a failure shows the older
// English box ("SetParamString of Modulo di classe cBase" and the like) and
// writes nothing.
class cParamStore
{
public:
    explicit cParamStore(clsDB& db) : m_db(db) {}

    bool GetFlag(const QString& name, bool def = false);
    // A Null text answers the default.
    QString GetString(const QString& name, const QString& def = QString());
    // A stored fraction (only SQLite can hold one) rounds halves to even.
    qint32 GetNum(const QString& name, qint32 def = 0);

    void SetString(const QString& name, const QString& value);
    void SetNum(const QString& name, qint32 value);
    void SetFlag(const QString& name, bool value);

    // The box of a setter that cannot run, as a failed write shows it.
    static void ReportSetterError(const char* operation);

private:
    clsDB& m_db;
};
