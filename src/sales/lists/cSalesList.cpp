/*
 * Builds and runs the statements of a sales list and keeps the place reached between pages. Load
 * starts a result and stores its first page; NextPage continues after the key of the last row
 * read, and Rewind returns to the stored page. Paging by key needs SetSource first, with key
 * columns that together single out a row. Load changes the paging state only after its reads have
 * succeeded.
 */
#include "cSalesList.h"

#include "cConditions.h"
#include "clsDB.h"

#include <functional>

// Recordset positions count from 1. In a reversed page of 5 rows, i = 0 goes to position 5 and i =
// 4 to position 1.
void cSalesList::Page::Seek(int i) const
{
    rows->SetAbsolutePosition(reversed ? rows->RecordCount() - i : i + 1);
}

cSalesList::cSalesList(clsDB& db) : m_db(db), m_cond(std::make_shared<cConditions>()) {}

void cSalesList::SetSource(const QString& view, const QStringList& keys)
{
    m_view = view;
    m_keys = keys;
}

void cSalesList::SetConditions(std::shared_ptr<cConditions> conditions)
{
    // Never left null, as Read and Conditions() dereference it.
    m_cond = conditions ? std::move(conditions) : std::make_shared<cConditions>();
}

// The conditions grouped as one term, so that the key condition joins all of
// them whatever their relations; every value bound.
RecordsetPtr cSalesList::Read(const Key& after, bool descending, int rows)
{
    const std::shared_ptr<const TableInfo> info = m_db.TableInfoOf(m_view);
    const cConditions::Bound where = m_cond->BoundText([&info](const QString& field) {
        const ColumnInfo* col = info ? info->Column(field) : nullptr;
        return col ? col->type.kind : ColumnKind::Unknown;
    });
    // The order of the parameters has to follow the question marks in the text: first those of the
    // conditions, then the key values.
    QVariantList params;
    for (size_t i = 0; i < size_t(where.params.size()); ++i)
        params << m_db.Dialect().BindValue(where.params[qsizetype(i)],
                                           i < where.kinds.size() ? where.kinds[i] : ColumnKind::Unknown);
    QStringList terms;
    if (!where.text.isEmpty())
        terms << u'(' + where.text + u')';
    if (!after.values.isEmpty()) {
        // (k1, k2) > (v1, v2), written out for every backend.
        const std::function<QString(qsizetype)> after_ = [&](qsizetype k) -> QString {
            const QString name = SqlDialect::Quote(m_keys[k]);
            // For keys DOCID, POSID after (D7, 30) this gives (DOCID > ? OR (DOCID = ? AND POSID >
            // ?)) with D7, D7, 30. Both values are added before the recursion adds its own.
            params << after.values[k];
            if (k == m_keys.size() - 1)
                return name + QStringLiteral(" > ?");
            params << after.values[k];
            return QStringLiteral("(%1 > ? OR (%1 = ? AND %2))").arg(name, after_(k + 1));
        };
        terms << after_(0);
    }
    QStringList order;
    for (const QString& k : m_keys)
        order << SqlDialect::Quote(k) + (descending ? QStringLiteral(" DESC") : QString());
    QString sql = QStringLiteral("SELECT * FROM ") + m_view;
    if (!terms.isEmpty())
        sql += QStringLiteral(" WHERE ") + terms.join(QStringLiteral(" AND "));
    sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
    ++m_statements;
    return m_db.GetRS(m_db.Dialect().LimitRows(sql, rows), params, 1);
}

qint64 cSalesList::CountRows()
{
    ++m_statements;
    const RecordsetPtr rs = m_db.GetDataRS(QStringLiteral("SELECT COUNT(*) AS N FROM ") + m_view, nullptr, m_cond.get(),
                                           0, 3, true);
    return rs->Eof() ? 0 : rs->Value(0).toLongLong();
}

cSalesList::Key cSalesList::LastKeyOf(const Page& page) const
{
    Key key;
    if (page.Count() == 0)
        return key;
    // Moves the recordset's current row, so whoever reads the page next has to call Seek first.
    page.Seek(page.Count() - 1);
    for (const QString& k : m_keys)
        key.values << page.rows->Value(k);
    return key;
}

cSalesList::Page cSalesList::Paged(const Key& after)
{
    Page page;
    page.rows = Read(after, false, kPageRows);
    // Positions follow on from the rows already handed out.
    page.firstPosition = m_next;
    m_next += page.Count();
    // A full page only suggests more rows: with exactly 400 in all, the third read comes back
    // empty and ends the paging.
    m_more = page.Count() == kPageRows;
    if (page.Count() > 0)
        m_after = LastKeyOf(page);
    return page;
}

cSalesList::Page cSalesList::Load(int limit, bool lastRows)
{
    Page page;
    bool more = false;
    if (limit < 0) {
        page.rows.reset();
    } else if (limit == 0) {
        const Key start;
        page.rows = Read(start, false, kPageRows);
        more = page.Count() == kPageRows;
    } else if (lastRows) {
        page.rows = Read(Key(), true, limit);
        page.reversed = true;
        // Fewer than the limit: these are all the rows.
        if (page.Count() == limit)
            page.firstPosition = CountRows() - limit + 1;
    } else {
        page.rows = Read(Key(), false, limit);
    }
    // Stored only now, when every read that can throw is done.
    m_first = page;
    m_paged = limit == 0;
    m_more = more;
    m_after = m_paged ? LastKeyOf(page) : Key();
    m_next = page.firstPosition + page.Count();
    return page;
}

cSalesList::Page cSalesList::NextPage()
{
    if (!m_more) {
        Page none;
        none.firstPosition = 0;
        return none;
    }
    return Paged(m_after);
}

// Runs no statement: the first page comes from memory, and the key, position and "more" flag go
// back to where Load left them. Later pages are read anew.
cSalesList::Page cSalesList::Rewind()
{
    m_more = m_paged && m_first.Count() == kPageRows;
    m_after = m_paged ? LastKeyOf(m_first) : Key();
    m_next = m_first.firstPosition + m_first.Count();
    return m_first;
}
