#pragma once

#include "SqlDialect.h"
#include "cCondItem.h"

#include <QString>
#include <QVariantList>

#include <functional>
#include <memory>
#include <vector>

class Field;

// The filter list of a query: conditions joined in their order, each by its
// relation to the text before it (the first one's relation is not written, nor
// a join word while the text before it is empty; no grouping).
//
// Values: clsDB binds them as parameters (the WHERE text holds "?"), and
// ConditionText writes them as literals for the callers that paste it into a
// whole statement: texts quoted with their quotes doubled, numbers in a
// locale-independent form, Booleans 1/0, dates as ISO literals. With IS and IS
// NOT, a Null value or a text holding the word NULL is the bare word NULL
// ("IS NULL" with IS gives "X IS NULL"); with every other operator a text is a
// plain value. Like and Not Like follow the layer's one LIKE rule (see
// SqlDialect::LikeText): "X Like 'AB%' ESCAPE '!'", "%" and "_" the wildcards,
// a backslash an ordinary character on every backend. An In list reads "X In (1, 2)"; an empty one matches no row
// (Not In: every row). Raw text (13) is the field, a blank and the value as it
// stands: the caller's own SQL, never user input.
class cConditions
{
public:
    // Appends a condition under the key field name & count. BetWeen without an
    // end value raises "Valore non valido per clausola BetWeen" (source
    // "Condizioni"); an unknown operator shows the error box and adds nothing.
    void Add(const QString& FieldName, const QVariant& FieldValue, int Operator = opEqual, int Relation = relAnd,
             const QString& Description = QString(), const QVariant& EndValue = QVariant(), bool Protected = false);
    // A recordset field as value: its current value, copied now.
    void Add(const QString& FieldName, const Field& FieldValue, int Operator = opEqual, int Relation = relAnd,
             const QString& Description = QString(), const QVariant& EndValue = QVariant(), bool Protected = false);
    // Appends a prepared item; the list shares it, so later changes to the item count.
    void AddCond(std::shared_ptr<cCondItem> item);
    void AddCond(const cCondItem& item);

    // True drops everything; False drops the unprotected conditions, last to first.
    void Clear(bool bAll);
    int Count() const { return int(m_items.size()); }
    // Counted from 1; an error outside 1..Count.
    cCondItem& Condition(int index);
    const cCondItem& Condition(int index) const;
    QString Key(int index) const;
    // Counted from 1; a bad index shows the error box.
    void Remove(int index);

    // The WHERE text without "where", values as literals; the error box and an
    // empty text on failure.
    QString ConditionText() const;

    // The same, for the data layer; throws instead of showing a box.
    QString LiteralText(const SqlDialect& dialect) const;
    struct Bound
    {
        QString text;
        QVariantList params;
        std::vector<ColumnKind> kinds;
    };
    // The WHERE text with "?" for every value; kindOf gives a field's column
    // kind (for the date conversion of "dd/mm/yyyy" texts).
    Bound BoundText(const std::function<ColumnKind(const QString&)>& kindOf) const;

private:
    QString Render(const std::function<QString(const cCondItem&, const QVariant&)>& value) const;

    std::vector<std::shared_ptr<cCondItem>> m_items;
    std::vector<QString> m_keys;
};
