#pragma once

#include "cConditions.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>
#include <vector>

class clsDB;

// One read of a list of the schedule window: all columns of a view under the
// window's conditions, in an order that ends with the row's key, fetched in
// pages. Each page starts after the last key of the page before, so every row
// is read once and none is skipped while other workstations write.
class cFIDetQuery
{
public:
    struct Page
    {
        // Column names in upper case, by position.
        QHash<QString, int> columns;
        // The same by the row builders' name literals, filled as they ask.
        mutable QHash<const char*, int> byLiteral;
        std::vector<std::vector<QVariant>> rows;
        bool last = false;
    };

    cFIDetQuery(clsDB& db, QString view, const cConditions& conditions, QStringList keys);

    // The next rows, at most limit (0: all that are left). A failure throws
    // and leaves the read where it was.
    Page Next(int limit);
    bool AtEnd() const { return m_end; }
    int PagesRead() const { return m_pages; }

    // Called before every page with the page's number from 1; a test makes a
    // page fail by throwing from it.
    static std::function<void(int)>& FaultHook();

private:
    clsDB& m_db;
    QString m_view;
    cConditions m_conditions;
    QStringList m_keys;
    std::optional<std::vector<QVariant>> m_after;
    int m_pages = 0;
    bool m_end = false;
};
