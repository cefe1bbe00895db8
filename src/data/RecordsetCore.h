#pragma once

#include "FieldInfo.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

class DbConnection;

// Where a write-through recordset writes: its base table, how a row is found
// there, and the audit columns the layer fills. A set that may not write
// carries the reason in refusal, which Update and Delete report.
struct WriteTarget
{
    QString table;
    QString refusal;
    std::vector<int> keyFields; // recordset fields of the key columns
    QString autoColumn;         // the base table's identity column, if any
    int autoField = -1;         // its field in the set, or -1
    // Audit columns of the base table (empty when it has none) and their fields (-1: not in the set).
    QString usrAdd, dtAdd, usrMod, dtMod;
    int fUsrAdd = -1, fDtAdd = -1, fUsrMod = -1, fDtMod = -1;
};

// The rows and fields of a recordset, shared by the recordset and its clones.
struct RecordsetCore
{
    std::vector<FieldInfo> fields;
    QHash<QString, int> byName; // case-folded field name -> index
    std::vector<QVariant> cells; // row-major, fields.size() per row
    int rows = 0;
    std::vector<char> deleted; // per row: removed by Delete or a cancelled AddNew
    quint64 deleteGeneration = 0;

    bool updatable = false;
    bool fabricated = false;
    std::shared_ptr<DbConnection> conn; // the session writes go to; null when fabricated
    std::shared_ptr<WriteTarget> target;

    int Cols() const { return int(fields.size()); }
    QVariant& Cell(int row, int col) { return cells[size_t(row) * fields.size() + size_t(col)]; }
    const QVariant& Cell(int row, int col) const { return cells[size_t(row) * fields.size() + size_t(col)]; }
    const QVariant* Row(int row) const { return cells.data() + size_t(row) * fields.size(); }
    int IndexOf(const QString& name) const { return byName.value(name.toCaseFolded(), -1); }
    void Index()
    {
        byName.clear();
        // With two fields of one name (a join), the first one answers.
        for (int i = 0; i < Cols(); ++i) {
            const QString key = fields[size_t(i)].name.toCaseFolded();
            if (!byName.contains(key))
                byName.insert(key, i);
        }
    }
    // A new row of Empty values at the end; its index.
    int AppendRow()
    {
        cells.resize(cells.size() + fields.size());
        deleted.push_back(0);
        return rows++;
    }
};
