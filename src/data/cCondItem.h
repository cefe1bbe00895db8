#pragma once

#include "cINCondition.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <vector>

// Operator codes of a condition.
enum CondOperator : int {
    opEqual = 0,
    opNotEqual = 1,
    opGreater = 2,
    opGreaterEqual = 3,
    opLess = 4,
    opLessEqual = 5,
    opLike = 6,
    opNotLike = 7,
    opBetween = 8,
    opIn = 9,
    opNotIn = 10,
    opIs = 11,
    opIsNot = 12,
    opRaw = 13,
};

// Relation codes: how a condition joins the text before it.
enum CondRelation : int { relAnd = 0, relOr = 1, relNone = 2 };

// One query condition: field, operator, value (and end value for BetWeen, a
// value list for In/Not In), its join to the conditions before it, the text
// shown for the value, and whether a partial clear keeps it.
class cCondItem
{
public:
    const QString& FieldName() const { return m_fieldName; }
    void SetFieldName(const QString& name) { m_fieldName = name; }
    const QVariant& FieldValue() const { return m_fieldValue; }
    // Replaces the value; the next query uses the new one.
    void SetFieldValue(const QVariant& v) { m_fieldValue = v; }
    // Empty when no end value was given.
    const QVariant& EndValue() const { return m_endValue; }
    void SetEndValue(const QVariant& v) { m_endValue = v; }
    int Operator() const { return m_operator; }
    void SetOperator(int op) { m_operator = op; }
    // "= " (with its trailing blank), "<>", ">", ">=", "<", "<=", "LK", "NL",
    // "BW", "IN", "NI"; empty for IS, IS NOT and raw text.
    QString OperatorText() const;
    int Relation() const { return m_relation; }
    void SetRelation(int r) { m_relation = r; }
    const QString& ValueDescription() const { return m_description; }
    void SetValueDescription(const QString& d) { m_description = d; }
    bool Protected() const { return m_protected; }
    void SetProtected(bool p) { m_protected = p; }

    // The value list of In and Not In, counted from 1.
    void IN_AddValue(const QVariant& value, const QString& description = QString());
    int IN_Count() const { return int(m_in.size()); }
    QVariant IN_Value(int index) const;
    QString IN_Description(int index) const;
    const QList<cINCondition>& InList() const { return m_in; }

    // A group: this condition OR each alternative, the whole in parentheses
    // (each alternative with its own field, operator and bound value; their
    // relations are not read).
    void AddAlternative(const cCondItem& alternative) { m_alternatives.push_back(alternative); }
    const std::vector<cCondItem>& Alternatives() const { return m_alternatives; }
    // The field is this condition's or one of its alternatives' (without case).
    bool NamesField(const QString& name) const;

private:
    QString m_fieldName;
    QVariant m_fieldValue;
    QVariant m_endValue;
    int m_operator = opEqual;
    int m_relation = relNone;
    QString m_description;
    bool m_protected = false;
    QList<cINCondition> m_in;
    std::vector<cCondItem> m_alternatives;
};
