#pragma once

#include <QRegularExpression>
#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

struct RecordsetCore;

// A recordset filter or find criterion, compiled against the set's fields:
//   criterion := term { OR term }
//   term      := factor { AND factor }
//   factor    := "(" criterion ")" | field op value | field [NOT] LIKE value
//              | field IS [NOT] NULL
//   op        := = <> != < > <= >=
//   value     := 'text' | number | #date# | NULL
// Field names may be written in any case and in [brackets]; keywords in any
// case. Texts compare as the database does (case and trailing blanks
// ignored); a text value for a number or date field is read as one. LIKE takes
// % or * for any run of characters and _ for one character; every other
// character stands for itself (a backslash too), as in the layer's SQL LIKE.
class RecordsetFilter
{
public:
    // Throws InvalidArgument (a bad criterion) or ItemNotFound (an unknown field).
    static std::shared_ptr<const RecordsetFilter> Compile(const QString& text, const RecordsetCore& core);

    bool Matches(const QVariant* row) const { return Eval(m_root, row); }
    // The fields the criterion reads.
    const std::vector<int>& Fields() const { return m_fields; }

private:
    enum class Op { Eq, Ne, Lt, Gt, Le, Ge, Like, NotLike, IsNull, IsNotNull };
    struct Node
    {
        enum Kind { And, Or, Test } kind = Test;
        int left = -1;
        int right = -1;
        int field = -1;
        Op op = Op::Eq;
        QVariant value;
        QRegularExpression pattern;
    };
    class Parser;

    bool Eval(int node, const QVariant* row) const;

    std::vector<Node> m_nodes;
    std::vector<int> m_fields;
    int m_root = -1;
};

// A sort order "F1, F2 DESC, [F 3] ASC" as field indices; throws ItemNotFound.
struct SortKey
{
    int field;
    bool descending;
};
std::vector<SortKey> ParseSort(const QString& text, const RecordsetCore& core);
