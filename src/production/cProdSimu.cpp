/*
 * Narrows a simulation result in two ways: the code filter is set on the recordset itself, while
 * the availability choice is applied as Rows collects the lines. FilterCode acts on the result
 * present at that moment, so SetResult comes first. Without a result, the methods do nothing to it
 * and return empty.
 */
#include "cProdSimu.h"

#include "Variant.h"
#include "cDisBas.h"
#include "clsDB.h"
#include "StockValues.h"

std::optional<Quantity> cProdSimu::InputQuantity(const QString& text)
{
    const std::optional<Quantity> q = cDisBas::TypedQuantity(text);
    // A typed zero counts as no quantity, just like text that gives none.
    if (!q || *q == Quantity())
        return std::nullopt;
    return q;
}

void cProdSimu::SetResult(RecordsetPtr result) { m_result = std::move(result); }

void cProdSimu::FilterCode(const QString& code)
{
    m_code.Clear(true);
    if (!code.isEmpty())
        m_code.Add(QStringLiteral("MATSE"), clsDB::ConvWildcard(code), opLike);
    // The recordset filter's own Like ("%" and "_" its wildcards): the
    // statement's ESCAPE clause has no place in it.
    if (m_result)
        m_result->SetFilter(code.isEmpty() ? QString()
                                           : QStringLiteral("MATSE Like ")
                                                 + SqlDialect().Literal(clsDB::ConvWildcard(code)));
}

void cProdSimu::RemoveFilter()
{
    m_availability = All;
    m_code.Clear(true);
    if (m_result)
        m_result->SetFilter(QString());
}

std::vector<cProdSimu::Row> cProdSimu::Rows() const
{
    std::vector<Row> rows;
    if (!m_result)
        return rows;
    Recordset& rs = *m_result;
    auto text = [&](const char* field) {
        const QVariant v = rs.Value(QString::fromLatin1(field));
        return HasValue(v) ? v.toString() : QString();
    };
    auto qty = [&](const char* field) { return StockValues::ToQty(rs.Value(QString::fromLatin1(field))); };
    // An earlier pass leaves the cursor at the end, so each call rewinds; an empty set has no
    // first row to go to.
    if (rs.RecordCount() > 0)
        rs.MoveFirst();
    for (; !rs.Eof(); rs.MoveNext()) {
        Row r;
        r.level = rs.Value(QStringLiteral("LEVEL")).toInt();
        r.matId = text("MATID");
        r.matSe = text("MATSE");
        r.matText = text("MATEXT");
        r.qty = qty("QTY");
        r.umQty = text("UMQTY");
        r.dispo = qty("DISPO");
        // QTY 10 against DISPO 7 gives -3 and Short; 10 against 10 gives 0, which is still
        // Available.
        r.diff = r.dispo - r.qty;
        r.state = r.diff >= Quantity() ? Available : Short;
        if (m_availability == All || m_availability == r.state)
            rows.push_back(std::move(r));
    }
    return rows;
}

RecordsetPtr cProdSimu::PrintSet() const { return m_result ? m_result->Clone() : nullptr; }
