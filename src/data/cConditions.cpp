/*
 * Keeps an ordered list of conditions and turns it into the text of a WHERE clause. Add checks its
 * arguments and builds an item, AddCond stores it with its key, and Render walks the list, asking
 * a callback for the text of each value. LiteralText and BoundText differ in that callback: one
 * writes the value into the text, the other writes "?" and collects the value beside it. m_items
 * and m_keys run in parallel, so a change to one needs the same change at the same position in the
 * other.
 */
#include "cConditions.h"

#include "DataError.h"
#include "Field.h"
#include "TorvikError.h"
#include "Variant.h"
#include "modMessage.h"

#include <QRegularExpression>

namespace {

const QString Source = QStringLiteral("Condizioni");

[[noreturn]] void BadBetween()
{
    DataError::Throw(5, Source, QStringLiteral("Valore non valido per clausola BetWeen"));
}

// Matches NULL as a whole word in either case: "is null" counts, "NULLABLE" does not.
bool IsNullWord(const QVariant& v)
{
    if (!HasValue(v))
        return true;
    if (v.typeId() != QMetaType::QString)
        return false;
    static const QRegularExpression word(QStringLiteral("\\bNULL\\b"), QRegularExpression::CaseInsensitiveOption);
    return word.match(v.toString()).hasMatch();
}

// Tells whether a text value may be taken for a date. A Like pattern and raw SQL have to keep
// their characters as typed.
bool Compares(int op) { return op != opLike && op != opNotLike && op != opRaw; }

QString ItemText(const cCondItem& it, const std::function<QString(const cCondItem&, const QVariant&)>& value)
{
    const QString& f = it.FieldName();
    const QVariant& v = it.FieldValue();
    switch (it.Operator()) {
    case opEqual: return f + QStringLiteral(" = ") + value(it, v);
    case opNotEqual: return f + QStringLiteral(" <> ") + value(it, v);
    case opGreater: return f + QStringLiteral(" > ") + value(it, v);
    case opGreaterEqual: return f + QStringLiteral(" >= ") + value(it, v);
    case opLess: return f + QStringLiteral(" < ") + value(it, v);
    case opLessEqual: return f + QStringLiteral(" <= ") + value(it, v);
    case opLike:
    // The pattern is converted before the callback sees it, so a literal and a bound parameter
    // carry the same one.
    case opNotLike: return SqlDialect::LikeText(f, value(it, SqlDialect::LikeValue(v)), it.Operator() == opNotLike);
    case opBetween: {
        // Add makes this check too, but an item given to AddCond, or changed after it was added,
        // has not passed through it.
        if (IsEmpty(it.EndValue()))
            BadBetween();
        // One after the other: the binder takes the values in this order.
        const QString from = value(it, v);
        // Two calls within one + expression have no fixed order: the bounds 1 and 9 could be bound
        // as 9 and 1.
        const QString to = value(it, it.EndValue());
        return f + QStringLiteral(" BetWeen ") + from + QStringLiteral(" And ") + to;
    }
    case opIn:
    case opNotIn: {
        // The callback is not called here, so an empty list leaves no "?" and no parameter.
        if (it.InList().isEmpty())
            return it.Operator() == opIn ? QStringLiteral("(1 = 0)") : QStringLiteral("(1 = 1)");
        QStringList values;
        for (const cINCondition& e : it.InList())
            values << value(it, e.Value());
        return f + (it.Operator() == opIn ? QStringLiteral(" In (") : QStringLiteral(" Not In (")) + values.join(QStringLiteral(", "))
            + u')';
    }
    case opIs:
    case opIsNot: {
        const QString op = it.Operator() == opIs ? QStringLiteral(" IS ") : QStringLiteral(" IS NOT ");
        // The word NULL goes straight into the text and takes no parameter.
        return f + op + (IsNullWord(v) ? QStringLiteral("NULL") : value(it, v));
    }
    case opRaw:
        // Bypasses the callback, so nothing is quoted or bound: field "Qta" with value "> 3" gives
        // "Qta > 3".
        return f + u' ' + v.toString();
    default:
        DataError::Throw(DataError::InvalidArgument, Source, QStringLiteral("Operatore %1 non valido").arg(it.Operator()));
    }
}

} // namespace

void cConditions::Add(const QString& FieldName, const QVariant& FieldValue, int Operator, int Relation,
                      const QString& Description, const QVariant& EndValue, bool Protected)
{
    if (Operator == opBetween && IsEmpty(EndValue))
        BadBetween();
    // Relies on the codes being contiguous, 0 to 13 and 0 to 2. A new operator needs this bound
    // moved and a case in ItemText.
    if (Operator < opEqual || Operator > opRaw || Relation < relAnd || Relation > relNone) {
        modMessage::ReportError(QStringLiteral("Modulo di classe cConditions->Add"),
                                TorvikError(DataError::InvalidArgument, Source,
                                            QStringLiteral("Operatore %1 o relazione %2 non validi").arg(Operator).arg(Relation)));
        return;
    }
    auto item = std::make_shared<cCondItem>();
    item->SetFieldName(FieldName);
    item->SetFieldValue(FieldValue);
    item->SetOperator(Operator);
    item->SetRelation(Relation);
    item->SetValueDescription(Description);
    item->SetEndValue(EndValue);
    item->SetProtected(Protected);
    AddCond(std::move(item));
}

void cConditions::Add(const QString& FieldName, const Field& FieldValue, int Operator, int Relation,
                      const QString& Description, const QVariant& EndValue, bool Protected)
{
    Add(FieldName, FieldValue.Value(), Operator, Relation, Description, EndValue, Protected);
}

void cConditions::AddCond(std::shared_ptr<cCondItem> item)
{
    // Built before the item is moved away and before the list grows: "Codice" added first gets
    // "Codice0". The key stays as it is if the item's field name changes later.
    m_keys.push_back(item->FieldName() + QString::number(m_items.size()));
    m_items.push_back(std::move(item));
}

// Stores a copy, so later changes to the caller's object do not reach the list.
void cConditions::AddCond(const cCondItem& item) { AddCond(std::make_shared<cCondItem>(item)); }

void cConditions::Clear(bool bAll)
{
    if (bAll) {
        m_items.clear();
        m_keys.clear();
        return;
    }
    // Going backwards, an erase shifts only items already tested. With three items i takes 2, 1,
    // 0, and the test before the decrement ends the loop without wrapping the unsigned index.
    for (size_t i = m_items.size(); i-- > 0;) {
        if (!m_items[i]->Protected()) {
            m_items.erase(m_items.begin() + qsizetype(i));
            m_keys.erase(m_keys.begin() + qsizetype(i));
        }
    }
}

cCondItem& cConditions::Condition(int index)
{
    return const_cast<cCondItem&>(static_cast<const cConditions*>(this)->Condition(index));
}

const cCondItem& cConditions::Condition(int index) const
{
    if (index < 1 || index > Count())
        DataError::Throw(DataError::SubscriptOutOfRange, Source, QStringLiteral("Indice non compreso nell'intervallo"));
    return *m_items[size_t(index - 1)];
}

QString cConditions::Key(int index) const
{
    // Called for its range check alone, which throws before m_keys is touched.
    Condition(index);
    return m_keys[size_t(index - 1)];
}

void cConditions::Remove(int index)
{
    if (index < 1 || index > Count()) {
        modMessage::ReportError(QStringLiteral("Modulo di classe cConditions->Remove"),
                                TorvikError(DataError::SubscriptOutOfRange, Source,
                                            QStringLiteral("Indice non compreso nell'intervallo")));
        return;
    }
    m_items.erase(m_items.begin() + (index - 1));
    m_keys.erase(m_keys.begin() + (index - 1));
}

QString cConditions::Render(const std::function<QString(const cCondItem&, const QVariant&)>& value) const
{
    QString text;
    for (const auto& item : m_items) {
        QString part = ItemText(*item, value);
        if (!item->Alternatives().empty()) {
            for (const cCondItem& alt : item->Alternatives())
                part += QStringLiteral(" OR ") + ItemText(alt, value);
            part = u'(' + part + u')';
        }
        // Tests the text, not the position. relNone writes no separator, and it is the relation a
        // cCondItem starts with, so a prepared item that is not the first needs its relation set.
        if (!text.isEmpty()) {
            if (item->Relation() == relAnd)
                text += QStringLiteral(" AND ");
            else if (item->Relation() == relOr)
                text += QStringLiteral(" OR ");
        }
        text += part;
    }
    return text;
}

QString cConditions::LiteralText(const SqlDialect& dialect) const
{
    return Render([&dialect](const cCondItem& it, const QVariant& v) {
        // Without the column's type a "dd/mm/yyyy" text compared with a value
        // can only be a date: written as one, it compares right on every backend.
        return dialect.Literal(Compares(it.Operator()) ? ToDateValue(v) : v);
    });
}

QString cConditions::ConditionText() const
{
    // Whatever Render throws, such as the error of BadBetween, ends here as a message box.
    try {
        return LiteralText(SqlDialect(DbKind::SQLite));
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Modulo di classe cConditions->ConditionText"));
        return QString();
    }
}

// Entry n of params and of kinds belongs to the n-th "?" in the text. A BetWeen adds two entries,
// an In list one per value.
cConditions::Bound cConditions::BoundText(const std::function<ColumnKind(const QString&)>& kindOf) const
{
    Bound b;
    b.text = Render([&b, &kindOf](const cCondItem& it, const QVariant& v) {
        const ColumnKind kind = kindOf ? kindOf(it.FieldName()) : ColumnKind::Unknown;
        // Only a field of unknown kind has its text tried as a date; with a known kind the value
        // goes out unchanged, its kind beside it.
        const bool guess = kind == ColumnKind::Unknown && Compares(it.Operator());
        b.params << (guess ? ToDateValue(v) : v);
        b.kinds.push_back(kind);
        return QStringLiteral("?");
    });
    return b;
}
