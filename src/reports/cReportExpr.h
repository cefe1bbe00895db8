#pragma once

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

// The expressions of a report template: references to fields ("DS.FIELD"),
// parameters ("@NAME") and totals ("sum(DS.FIELD)", "count(DS.FIELD)"),
// literals ('text', 12, 2.5), "&" joining texts, "+" and "-" of numbers,
// "=" and "<>", "and", "or", "not", and the functions empty(x), if(c, a, b),
// choose(x, value, caption, ..., [otherwise]) and page() (the number of the
// page being laid out, from 1). Nothing else: templates are data, not programs.
namespace report {

struct ExprNode
{
    enum Op { Literal, Field, Param, Not, And, Or, Eq, Ne, Add, Sub, Concat, Empty, If, Choose, Sum, Count, Page };
    Op op = Literal;
    QVariant value;  // a literal
    QString dataset; // a field or total: its dataset
    QString name;    // a field's, total's or parameter's name
    std::vector<std::shared_ptr<const ExprNode>> args;
};
using ExprPtr = std::shared_ptr<const ExprNode>;

// A fault in an expression's text, with the offset where it was found.
struct ExprError : std::runtime_error
{
    ExprError(const QString& text, int offset) : std::runtime_error(text.toStdString()), message(text), at(offset) {}
    QString message;
    int at;
};

// What an expression reads while the report runs.
class ExprContext
{
public:
    virtual ~ExprContext() = default;
    virtual QVariant FieldValue(const QString& dataset, const QString& field) const = 0;
    virtual QVariant ParamValue(const QString& name) const = 0;
    virtual QVariant Total(ExprNode::Op op, const QString& dataset, const QString& field) const = 0;
    // The page the expression is laid out on; 1 where nothing is laid out.
    virtual qlonglong PageNumber() const { return 1; }
};

// Throws ExprError.
ExprPtr ParseExpr(const QString& text);
QVariant EvalExpr(const ExprNode& node, const ExprContext& ctx);
// The truth of a value: a yes/no as it is, a number when not zero, a text when not empty.
bool IsTrue(const QVariant& v);
// Calls fn for every field or total reference (dataset, field) and every parameter ("", name).
void VisitRefs(const ExprNode& node, const std::function<void(const ExprNode&)>& fn);

// Values: fixed-point numbers keep their type; + and - of two numbers.
bool IsNumber(const QVariant& v);
QVariant AddValues(const QVariant& a, const QVariant& b, bool subtract);
// Text as the expressions compare and join it (a Null is the empty text).
QString ValueText(const QVariant& v);

} // namespace report
