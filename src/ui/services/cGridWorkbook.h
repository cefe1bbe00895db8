#pragma once

#include "ListWorkbook.h"

#include <QString>

#include <vector>

// The workbook a series of grid exports fills, one sheet per export. It lives
// in memory and becomes a file when it is shown or saved.
class cGridWorkbook
{
public:
    int SheetCount() const { return int(m_sheets.size()); }
    // Counted from 0.
    const ListWorkbook::Sheet& Sheet(int index) const { return m_sheets.at(size_t(index)); }
    // The wanted name when no sheet has it yet (in any case), else the first
    // free default name "FoglioN".
    QString FreeSheetName(const QString& wanted) const;
    void AddSheet(ListWorkbook::Sheet sheet) { m_sheets.push_back(std::move(sheet)); }
    // Before every sheet so far: the book then opens on it.
    void AddSheetInFront(ListWorkbook::Sheet sheet) { m_sheets.insert(m_sheets.begin(), std::move(sheet)); }

    // Both throw a TorvikError when the workbook cannot be written (or opened).
    void Save(const QString& path) const;
    // Into a new file of the export folder named after the first sheet, opened
    // with the desktop's program; its path.
    QString Show();
    // The file of the last showing; empty before it.
    const QString& ShownPath() const { return m_shown; }

private:
    bool HasSheet(const QString& name) const;

    std::vector<ListWorkbook::Sheet> m_sheets;
    QString m_shown;
};
