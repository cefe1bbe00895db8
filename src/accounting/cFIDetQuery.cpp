/*
 * Pages through a view by seeking past a remembered key rather than counting an offset. Next joins
 * the conditions with the predicate from AfterKey, sorts by the same keys and keeps the last row's
 * key values for the following call. The keys together must be unique, or rows that tie across a
 * page's edge are skipped.
 */
#include "cFIDetQuery.h"

#include "SqlDialect.h"
#include "Variant.h"
#include "clsDB.h"

#include <utility>

namespace {

// "after the key": k1 > v1 OR (k1 = v1 AND (k2 > v2 OR ...)). A Null sorts
// first on every engine we serve, so after a Null comes every value and the
// Nulls that follow in the next key.
QString AfterKey(const QStringList& keys, const std::vector<QVariant>& values, QVariantList& params, int i = 0)
{
    const QString k = SqlDialect::Quote(keys[i]);
    const bool null = !HasValue(values[size_t(i)]);
    QString greater = null ? k + QStringLiteral(" IS NOT NULL") : k + QStringLiteral(" > ?");
    if (!null)
        params << values[size_t(i)];
    if (i + 1 == keys.size())
        return greater;
    QString equal = null ? k + QStringLiteral(" IS NULL") : k + QStringLiteral(" = ?");
    // Bound a second time because the key's text holds two placeholders; the order of params must
    // follow the text. Keys A, B after 5, 7 give (A > ? OR (A = ? AND B > ?)) with 5, 5, 7.
    if (!null)
        params << values[size_t(i)];
    return QStringLiteral("(") + greater + QStringLiteral(" OR (") + equal + QStringLiteral(" AND ") +
           AfterKey(keys, values, params, i + 1) + QStringLiteral("))");
}

} // namespace

std::function<void(int)>& cFIDetQuery::FaultHook()
{
    static std::function<void(int)> hook;
    return hook;
}

cFIDetQuery::cFIDetQuery(clsDB& db, QString view, const cConditions& conditions, QStringList keys)
    : m_db(db), m_view(std::move(view)), m_conditions(conditions), m_keys(std::move(keys))
{
}

cFIDetQuery::Page cFIDetQuery::Next(int limit)
{
    Page page;
    if (m_end) {
        page.last = true;
        return page;
    }
    if (const auto& hook = FaultHook())
        hook(m_pages + 1);
    // Date texts of the calendar's conditions are bound as dates.
    const cConditions::Bound where = m_conditions.BoundText(nullptr);
    // The conditions' values come first, as their text precedes the key predicate.
    QVariantList params = where.params;
    QStringList parts;
    if (!where.text.isEmpty())
        parts << QStringLiteral("(") + where.text + QStringLiteral(")");
    if (m_after)
        parts << AfterKey(m_keys, *m_after, params);
    QString sql = QStringLiteral("SELECT * FROM ") + m_view;
    if (!parts.isEmpty())
        sql += QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
    QStringList order;
    for (const QString& k : m_keys)
        order << SqlDialect::Quote(k);
    sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
    sql = m_db.Dialect().LimitRows(sql, limit);

    std::vector<int> keyAt;
    m_db.ReadForward(
        sql, params,
        [&](const std::vector<ReadColumn>& cols) {
            for (int c = 0; c < int(cols.size()); ++c)
                page.columns.insert(cols[size_t(c)].name.toUpper(), c);
            for (const QString& k : m_keys)
                keyAt.push_back(page.columns.value(k.toUpper(), -1));
        },
        [&](std::vector<QVariant>& row) { page.rows.push_back(row); }); // the reader reuses its row
    // Reached only when the read did not throw, so a retry asks for the same page under the same
    // number.
    ++m_pages;
    if (!page.rows.empty()) {
        std::vector<QVariant> key;
        for (int at : keyAt)
            key.push_back(at >= 0 ? page.rows.back()[size_t(at)] : QVariant());
        m_after = std::move(key);
    }
    // A full page cannot tell whether more follows: 200 rows at limit 100 take a third, empty page
    // to reach the end.
    m_end = limit <= 0 || int(page.rows.size()) < limit;
    page.last = m_end;
    return page;
}
