#pragma once

#include "FieldInfo.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <map>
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

    // The columns of one INSERT: field indexes, then the audit columns the
    // writer adds; and the statement text of each column set written so far.
    using Shape = std::vector<int>;
    static constexpr int UsrAddColumn = -1, DtAddColumn = -2;
    std::map<Shape, QString> inserts;
};

// The rows and fields of a recordset, shared by the recordset and its clones.
struct RecordsetCore
{
    std::vector<FieldInfo> fields;
    QHash<QString, int> byName; // case-folded field name (and own spelling) -> index
    std::vector<QVariant> cells; // row-major, fields.size() per row
    int rows = 0;
    std::vector<char> deleted; // per row: removed by Delete or a cancelled AddNew
    quint64 deleteGeneration = 0;
    // Per field: its cells may still hold the value as the driver gave it
    // (SQLite's ISO date text, a double for a DECIMAL, a 64-bit integer); a
    // cell takes its column's canonical type when first read. Loading thus
    // costs what the driver costs, and the many loaded cells never read
    // (audit columns, the rest of a "*") cost nothing more.
    std::vector<char> raw;

    bool updatable = false;
    bool fabricated = false;
    // The shape name of a rowset made by a data-shape command or read from a file.
    QString reshapeName;
    std::shared_ptr<DbConnection> conn; // the session writes go to; null when fabricated
    std::shared_ptr<WriteTarget> target;

    int Cols() const { return int(fields.size()); }
    QVariant& Cell(int row, int col) { return cells[size_t(row) * fields.size() + size_t(col)]; }
    const QVariant& Cell(int row, int col) const { return cells[size_t(row) * fields.size() + size_t(col)]; }
    const QVariant* Row(int row) const { return cells.data() + size_t(row) * fields.size(); }
    int IndexOf(const QString& name) const
    {
        const auto it = byName.constFind(name);
        return it != byName.cend() ? *it : byName.value(name.toCaseFolded(), -1);
    }
    // The cell as the layer hands it out, in its column's type.
    const QVariant& Read(int row, int col)
    {
        QVariant& v = Cell(row, col);
        if (!raw.empty() && raw[size_t(col)])
            Normalize(v, col);
        return v;
    }
    // Every cell of the field in its type, before a filter or sort compares
    // them; date-times stay ISO text, which compares exactly as it stands.
    void NormalizeColumn(int col)
    {
        if (raw.empty() || !raw[size_t(col)] || fields[size_t(col)].kind == ColumnKind::DateTime)
            return;
        for (int r = 0; r < rows; ++r)
            Normalize(Cell(r, col), col);
        raw[size_t(col)] = 0;
    }
    void Normalize(QVariant& v, int col) const;

    void Index()
    {
        byName.clear();
        // With two fields of one name (a join), the first one answers.
        for (int i = 0; i < Cols(); ++i) {
            const QString key = fields[size_t(i)].name.toCaseFolded();
            if (!byName.contains(key))
                byName.insert(key, i);
        }
        // Also each answering field's own spelling, so a name given as the
        // field has it (row after row of a write) is found without folding.
        for (int i = 0; i < Cols(); ++i) {
            const QString& own = fields[size_t(i)].name;
            if (byName.value(own.toCaseFolded()) == i && !byName.contains(own))
                byName.insert(own, i);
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
