/*
 * Builds one tree row for each record of a recordset and hands the finished rows to the list in a
 * single step, so a failure on the way adds none of them.
 */
#include "services/modServices.h"

#include "Recordset.h"
#include "controls/cListViews.h"
#include "modDBMain.h"

#include <QTreeWidget>

#include <vector>

namespace modServices {

int AddRecordRows(QTreeWidget& lv, Recordset& rs, const RecordRows& how)
{
    const qsizetype columns = how.fields.size();
    std::vector<int> at(size_t(columns), -1);
    // Field names are looked up once, before the loop over the records. A column with an empty
    // name keeps -1 and gets an empty text.
    for (qsizetype c = 0; c < columns; ++c)
        if (!how.fields[c].isEmpty())
            at[size_t(c)] = rs.FieldIndex(how.fields[c]);
    std::vector<char> trim(size_t(columns), 0);
    for (int c : how.trimmed)
        if (c >= 0 && c < columns)
            trim[size_t(c)] = 1;
    if (rs.RecordCount() <= 0)
        return 0;

    QList<QTreeWidgetItem*> rows;
    rows.reserve(rs.RecordCount());
    try {
        int position = 0;
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
            cListItem* row = how.newRow ? how.newRow() : new cListItem;
            rows << row;
            QStringList texts;
            texts.reserve(columns);
            for (qsizetype c = 0; c < columns; ++c) {
                const int f = at[size_t(c)];
                QString text = f >= 0 ? modDBMain::NullToStr(rs.Value(f)) : QString();
                texts << (trim[size_t(c)] ? text.trimmed() : std::move(text));
            }
            row->SetTexts(std::move(texts));
            if (how.font)
                row->SetRowFont(*how.font);
            if (how.finish)
                how.finish(*row, ++position);
        }
    } catch (...) {
        // Until addTopLevelItems the rows have no owner, so they are deleted here before the error
        // goes on to the caller.
        qDeleteAll(rows);
        throw;
    }
    lv.addTopLevelItems(rows);
    return int(rows.size());
}

} // namespace modServices
