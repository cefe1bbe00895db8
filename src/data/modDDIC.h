#pragma once

#include "ListWorkbook.h"

#include <QByteArray>
#include <QString>
#include <QtCore/qnamespace.h>

#include <compare>
#include <functional>
#include <optional>
#include <vector>

class clsDB;
class QTreeView;
class QTreeWidget;

// The schema module: creating and upgrading a company database from
// "dbschema.xml" of the program folder.
//
// The file: root "DBSchema"; "Schema" elements with "Type" ("Setup" or
// "Update") and "Ver" ("N" or "N.P"); below a schema, at any depth, "Group"
// elements ("Name", "Text") and "Script" elements ("Type": Table, View, Data,
// Other; "Source"; "Text"), the script being the element's text. A script is
// one text for every backend, in the dialect layer's SQL; the declarations
// that differ are placeholders ({IDENTITY}, {CI}, ...: see SqlDialect.h).
// Several statements in one script are separated by ";".
//
// A script of Type "Rebuild" has no text: on SQLite it makes the table named
// by "Source" again from its own declaration as the dialect expands it now
// (see RebuildTable), so that an existing table gets what the expansion adds
// (the width checks); on the other backends it does nothing.
//
// A script of Type "Column" holds one column's declaration ("CHGNR INTEGER
// NOT NULL DEFAULT 0"): the table named by "Source" gets it when it has no
// column of that name, on every backend (see AddColumn), so that the step
// runs again safely where ALTER TABLE has no IF NOT EXISTS.
//
// The rule: a database without BDBIV (or whose recorded version is 0.0) is new
// and gets the Setup schema and then every Update above the Setup's version; an
// existing one gets, in ascending order, every Update above its version pair
// (BDBIV.DBVER, BDBIV.DBPTH), compared as numbers. The pair is recorded after
// each schema that succeeds. On SQLite each schema runs in one transaction; on
// MariaDB DDL commits at once, so scripts are written to run again safely
// (IF NOT EXISTS, {INSERT_IGNORE}) and a schema that failed runs again whole
// next time. A failing script stops the upgrade at the last good version.
namespace modDDIC {

struct SchemaVersion
{
    int major = 0;
    int patch = 0;
    auto operator<=>(const SchemaVersion&) const = default;
    QString ToString() const;
    static std::optional<SchemaVersion> Parse(const QString& text);
};

struct SchemaScript
{
    QString type;   // Table, View, Data, Other
    QString source; // the object the script is for
    QString text;   // its description
    QString script;
};

struct Schema
{
    QString type; // Setup or Update
    SchemaVersion ver;
    std::vector<SchemaScript> scripts;
};

struct SchemaFile
{
    std::vector<Schema> schemas;
};

// "dbschema.xml" of the program folder.
QString DefaultSchemaPath();
// Throws a TorvikError (number DataError::Schema) for a missing or invalid file.
SchemaFile LoadSchema(const QString& path);
SchemaFile ParseSchema(const QByteArray& xml, const QString& origin = QStringLiteral("dbschema.xml"));

// One line of the upgrade's report, with whether it went well; the operation
// log window shows them as they come.
using ReportSink = std::function<void(const QString& text, bool ok)>;

struct UpdateResult
{
    bool ok = true;
    bool created = false; // the database was new and got the Setup schema
    SchemaVersion from;
    SchemaVersion to;
    int schemasRun = 0;
};

// The version pair recorded in BDBIV; 0.0 when there is none.
SchemaVersion CurrentVersion(clsDB& db);
// No BDBIV, or version 0.0: the database has never been set up.
bool IsNewDatabase(clsDB& db);

UpdateResult UpdateDB(clsDB& db, const SchemaFile& schema, const ReportSink& report = {});

// SQLite: the table made again from its stored CREATE TABLE passed through
// SqlDialect::AddWidthChecks, keeping rows, keys, unique constraints, indexes,
// triggers and the identity's counter; nothing when the declaration has all its
// checks already. A row the new declaration refuses (a text over its width)
// stops it with that error. Run it inside a transaction. Other backends: nothing.
void RebuildTable(clsDB& db, const QString& table);
// The column declared (its name the declaration's first word) added to the
// table unless the table has a column of that name; whether it was added.
bool AddColumn(clsDB& db, const QString& table, const QString& declaration);
// With the program folder's file; a missing or invalid file is reported and gives ok = false.
UpdateResult UpdateDB(clsDB& db, const ReportSink& report = {});

// The list export. A list column's sort kind (0 text, 2 number, 3 date; none
// set counts as text) is a value of the column's header item under this role,
// put there by the list windows through the form services.
inline constexpr int ListSortKindRole = Qt::UserRole + 40;
// What the column's cells are in the export, when the list says it apart from
// the sort kind (a ListWorkbook::CellKind), on the same header item.
inline constexpr int ListCellKindRole = Qt::UserRole + 43;
// A row that titles a group of a grouped list (true on its first column): the
// print and the export walk into it for its rows and leave the title out.
inline constexpr int ListGroupTitleRole = Qt::UserRole + 42;

// Copies the visible columns (width above 0) and the rows of the list into a
// new workbook (see ListWorkbook.h), sheet named after the title, written in
// ExportFolder(), and opens it with the desktop's program. A failure shows the
// standard box with the place "Modulo modDDIC->ExportListToExcel"; nothing is
// thrown into the list window.
void ExportListToExcel(QTreeView* lv, const QString& title);
// The visible columns and the rows of the list, as the export writes them.
ListSheet ListViewSheet(const QTreeView& lv);
// Where exported workbooks go: the folder "Torvik" of the temporary folder unless set.
QString ExportFolder();
void SetExportFolder(const QString& folder);
// The information box's text for a workbook written and not opened.
QString SavedWorkbookNotice(const QString& path);
// Writes the sheets into a new workbook of ExportFolder() named after fileName
// ("Lista.xlsx", then "Lista (2).xlsx", ...) and opens it with the desktop's
// program; its path. Throws a TorvikError when it cannot be written; when no
// program opens it, an information box (SavedWorkbookNotice) says where it is.
QString ShowWorkbook(const std::vector<ListWorkbook::Sheet>& sheets, const QString& fileName);

} // namespace modDDIC
