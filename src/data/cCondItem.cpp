/*
 * Gives an operator code its short text, hands out the entries of the In list, and tells whether a
 * condition concerns a given field. Both list readers go through Entry, which holds the one range
 * check, so a bad index raises the same error from either.
 */
#include "cCondItem.h"

#include "DataError.h"

namespace {

const cINCondition& Entry(const QList<cINCondition>& list, int index)
{
    // Callers count from 1 and QList from 0: index 1 reads list[0], and with an empty list every
    // index is refused.
    if (index < 1 || index > list.size())
        DataError::Throw(DataError::SubscriptOutOfRange, QStringLiteral("Condizioni"),
                         QStringLiteral("Indice non compreso nell'intervallo"));
    return list[index - 1];
}

} // namespace

QString cCondItem::OperatorText() const
{
    switch (m_operator) {
    case opEqual: return QStringLiteral("= ");
    case opNotEqual: return QStringLiteral("<>");
    case opGreater: return QStringLiteral(">");
    case opGreaterEqual: return QStringLiteral(">=");
    case opLess: return QStringLiteral("<");
    case opLessEqual: return QStringLiteral("<=");
    case opLike: return QStringLiteral("LK");
    case opNotLike: return QStringLiteral("NL");
    case opBetween: return QStringLiteral("BW");
    case opIn: return QStringLiteral("IN");
    case opNotIn: return QStringLiteral("NI");
    default: return QString();
    }
}

void cCondItem::IN_AddValue(const QVariant& value, const QString& description) { m_in.append(cINCondition(value, description)); }

QVariant cCondItem::IN_Value(int index) const { return Entry(m_in, index).Value(); }

QString cCondItem::IN_Description(int index) const { return Entry(m_in, index).Description(); }

bool cCondItem::NamesField(const QString& name) const
{
    if (m_fieldName.compare(name, Qt::CaseInsensitive) == 0)
        return true;
    // An alternative is a full condition with alternatives of its own, so the search descends
    // through every level and stops at the first match.
    for (const cCondItem& a : m_alternatives)
        if (a.NamesField(name))
            return true;
    return false;
}
