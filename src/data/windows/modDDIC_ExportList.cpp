// The list export of modDDIC: a list view into a new workbook.
#include "modDDIC.h"

#include "DataError.h"
#include "TorvikError.h"
#include "cHGlass.h"
#include "modMessage.h"
#include "modShell.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QTreeView>

#include <functional>

namespace modDDIC {

namespace {

// The one variable behind ExportFolder and SetExportFolder, kept for the whole run; the reference
// lets the setter assign to it. Empty means that no folder was chosen.
QString& ChosenFolder()
{
    static QString folder;
    return folder;
}

// A name beside the others of the folder: "Lista.xlsx", "Lista (2).xlsx", ...
QString NewWorkbookPath(const QDir& dir, const QString& name)
{
    // With "Lista.xlsx" and "Lista (2).xlsx" present, the loop stops at n = 4 with "Lista
    // (3).xlsx" as the path.
    QString path = dir.filePath(name + QStringLiteral(".xlsx"));
    for (int n = 2; QFile::exists(path); ++n)
        path = dir.filePath(QStringLiteral("%1 (%2).xlsx").arg(name).arg(n));
    return path;
}

} // namespace

QString ExportFolder()
{
    return ChosenFolder().isEmpty() ? QDir(QDir::tempPath()).filePath(QStringLiteral("Torvik")) : ChosenFolder();
}

// An empty text brings the default folder back.
void SetExportFolder(const QString& folder) { ChosenFolder() = folder; }

QString SavedWorkbookNotice(const QString& path)
{
    return QStringLiteral("Nessun programma di questo computer apre le cartelle di lavoro Excel.\n"
                          "La cartella di lavoro è stata salvata in:\n%1")
        .arg(QDir::toNativeSeparators(path));
}

QString ShowWorkbook(const std::vector<ListWorkbook::Sheet>& sheets, const QString& fileName)
{
    const QDir dir(ExportFolder());
    // Creates the folder with its missing parents and also succeeds when it exists already; it has
    // to come before the workbook is written.
    if (!dir.mkpath(QStringLiteral(".")))
        DataError::Throw(DataError::FileAccess, QStringLiteral("modDDIC"),
                         QStringLiteral("Impossibile creare la cartella %1").arg(dir.path()));
    const QString path = NewWorkbookPath(dir, fileName);
    ListWorkbook::WriteBook(sheets, path);
    // The workbook is complete even when no desktop program opens it: the
    // user is told where it is, not given an error.
    if (!modShell::OpenDocument(path))
        modMessage::Info(SavedWorkbookNotice(path));
    return path;
}

ListSheet ListViewSheet(const QTreeView& lv)
{
    ListSheet sheet;
    const QAbstractItemModel* model = lv.model();
    if (!model)
        return sheet;
    std::vector<int> columns;
    // In the order the user sees them.
    for (int visual = 0; visual < model->columnCount(); ++visual) {
        // Positions on screen become model columns here. If the user dragged column 2 to the
        // front, columns holds 2, 0, 1, and titles and cells both follow it.
        const int c = lv.header()->logicalIndex(visual);
        if (c < 0 || lv.isColumnHidden(c) || lv.columnWidth(c) <= 0)
            continue;
        columns.push_back(c);
        const QVariant kind = model->headerData(c, Qt::Horizontal, ListSortKindRole);
        const QVariant cells = model->headerData(c, Qt::Horizontal, ListCellKindRole);
        // A missing cell kind becomes -1, which keeps it apart from a kind given as 0.
        sheet.columns.push_back({model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(),
                                 kind.isValid() ? kind.toInt() : 0, cells.isValid() ? cells.toInt() : -1});
    }
    // Every shown row in tree order, the groups' titles left out.
    const std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
        // The function calls itself for child rows, hence the named std::function.
        const int rows = model->rowCount(parent);
        for (int r = 0; r < rows; ++r) {
            // Skipping a hidden row skips everything below it too. Whether a row is expanded is
            // not asked, so the rows of a collapsed group are exported.
            if (lv.isRowHidden(r, parent))
                continue;
            const QModelIndex first = model->index(r, 0, parent);
            if (!first.data(ListGroupTitleRole).toBool()) {
                // This reference must not be used after the recursive call, which can grow
                // sheet.rows and move its elements; its block ends before that.
                QStringList& row = sheet.rows.emplace_back();
                for (int c : columns)
                    row << model->index(r, c, parent).data(Qt::DisplayRole).toString();
            }
            if (model->hasChildren(first))
                walk(first);
        }
    };
    walk(QModelIndex());
    return sheet;
}

void ExportListToExcel(QTreeView* lv, const QString& title)
{
    try {
        // Thrown inside the try, so a missing list is reported in the same box as a failed write.
        if (!lv)
            DataError::Throw(DataError::InvalidArgument, QStringLiteral("modDDIC"), QStringLiteral("Nessun elenco da esportare"));
        cHGlass hourglass;
        // The sheet name made from the title also serves as the file name, without extension.
        const QString name = ListWorkbook::SheetName(title);
        ShowWorkbook({ListWorkbook::FromList(ListViewSheet(*lv), name)}, name);
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Modulo modDDIC->ExportListToExcel"));
    }
}

} // namespace modDDIC
