#pragma once

#include "Recordset.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>

class clsDB;
class cConditions;

// The rows of a sales list read from its view, without any widget: the
// window's conditions, the source view and its key (the document, and the
// position in the lines modes), the row limit and the load. It hands the rows
// out page by page with the position each first row has in the whole result,
// so that stripes keep their places whatever is skipped.
//
// With a limit the work is done by the database: the last rows are read in
// descending key order (and shown ascending), the first ones ascending; a
// COUNT with the same conditions gives the positions only when the last rows
// are fewer than all. Without a limit the rows are read in pages by key.
class cSalesList
{
public:
    explicit cSalesList(clsDB& db);

    // The view and its key columns, in ascending order of the list.
    void SetSource(const QString& view, const QStringList& keys);
    const QString& Source() const { return m_view; }
    // The conditions every load applies; shared with the window's opener when given.
    void SetConditions(std::shared_ptr<cConditions> conditions);
    cConditions& Conditions() const { return *m_cond; }
    const std::shared_ptr<cConditions>& SharedConditions() const { return m_cond; }

    // One piece of the result: its rows in the order of the list (rows() from
    // first to last; reversed when read backwards) and the position of its first
    // row in the whole result, from 1.
    struct Page
    {
        RecordsetPtr rows;
        bool reversed = false;
        qint64 firstPosition = 1;
        int Count() const { return rows ? rows->RecordCount() : 0; }
        // Moves the set to the i-th row of the page (0-based), in list order.
        void Seek(int i) const;
    };

    // A new load. limit above 0: that many rows, the last ones or the first;
    // 0: every row, the first page now and the others from NextPage; below 0
    // no row at all. Failures pass to the caller and keep the previous result.
    Page Load(int limit, bool lastRows);
    // Whether an unlimited load has rows left to read.
    bool HasMore() const { return m_more; }
    // The following page of an unlimited load; an empty page when there is none.
    Page NextPage();
    // Reads again from the first page of the last load (a fill started over).
    Page Rewind();

    // Rows read per page without a limit.
    static constexpr int kPageRows = 200;
    // Statements run since the list was made.
    int Statements() const { return m_statements; }

private:
    struct Key
    {
        QVariantList values; // empty: from the start
    };
    RecordsetPtr Read(const Key& after, bool descending, int rows);
    qint64 CountRows();
    Key LastKeyOf(const Page& page) const;
    Page Paged(const Key& after);

    clsDB& m_db;
    QString m_view;
    QStringList m_keys;
    std::shared_ptr<cConditions> m_cond;
    Page m_first;
    Key m_after;
    bool m_more = false;
    bool m_paged = false;
    qint64 m_next = 1;
    int m_statements = 0;
};
