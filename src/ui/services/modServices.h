#pragma once

#include <QColor>
#include <QFont>
#include <QHash>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

class QAbstractItemView;
class QBrush;
class QHeaderView;
class QPalette;
class QTreeView;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class Recordset;
class cConditions;
class cListItem;
class cExplorerBar;
class cRsFields;

// What the code-table editor shows: its title, heading, table and rights.
struct MasterDef
{
    QString sTitle;   // window title; empty: "Gestione valori di base"
    QString sHeading; // the heading line above the grid
    QString sTable;   // the table read and written
    bool bAllowDel = false;
    bool bAllowAdd = false;
    bool bAllowEdit = false; // false: the table is only shown
    // Tables whose rows belong to a row of this one, keyed by the same (one)
    // key column: a row deleted takes their rows with it, in the same save.
    QStringList sOwnedTables;
};

// A pick-list or filter definition: the caller starts from an empty record,
// sets what it needs and reads the choice back from it.
struct MatchDef
{
    QString sCaption;    // window title; empty gives the default one
    QString sSubTitle;   // what is being chosen; also named when there is nothing to choose
    QString sSource;     // table or view; with bFullSql a whole statement
    QString sCodeField;
    QString sTextField;
    QString sCode;       // in: the current code; out: the chosen one
    QString sText;       // out: the chosen description (or the filter text)
    QString sValueField; // the multi-select's value column; empty: sCodeField
    qint16 iPicMode = 0; // 0: the picture is assigned; otherwise drawn onto the cleared box
    qint32 lPicIndex = 0; // position in imlBar48
    bool bShowPic = false;
    bool bTextOnly = false; // descriptions only, sorted by description
    bool bAllowNew = false; // offer the code-table editor; open even on an empty source
    MasterDef tMaster;
    std::shared_ptr<cRsFields> oMasterFields;
    std::shared_ptr<cConditions> oMasterCond;
    bool bMultiOper = false;
    bool bNegated = false; // the chosen filter excludes: shown in red
    bool bFullSql = false; // sSource is a whole statement
};

// The form services that list and document windows call directly.
namespace modServices {

// ---- Pick list -------------------------------------------------------------
// Lets the user choose one row of def.sSource (filtered by oConditions, with
// the columns and sort of oFields; either may be null). True when a row was
// confirmed (its code and description are in def) or the value was removed
// (empty code, text "#Eliminato#"); false when cancelled, when the source is
// empty (unless def.bAllowNew) and after an error, which is reported.
[[nodiscard]] bool ShowMatchList(MatchDef& def, const cConditions* oConditions = nullptr,
                                 const cRsFields* oFields = nullptr);
inline const QString DeletedText = QStringLiteral("#Eliminato#");

// ---- Code-table editor -------------------------------------------------------
// Shows the rows of def.sTable that meet conditions (null: all) in the
// code-table editor with the columns of fields, and after "Conferma" writes
// every added, changed and deleted row back in one transaction. A changed or
// deleted row is found by the key it was loaded with; a loaded row whose key
// cells were changed is refused. Any failure is reported and writes nothing.
void DefineMasterData(const MasterDef& def, const cRsFields* fields, const cConditions* conditions = nullptr);
// The value a cell's text is written back as, by the field's conversion code:
// 0 the text, 2 a date, 3 a truth value, 4 the leading number (full stop as
// decimal point), 5 a number in the user's notation, any other no value
// (Null). A blank text is Null for 2, 3 and 5; a text that cannot be
// converted is a type mismatch.
QVariant CastCellText(const QString& text, qint32 castType);
// A text read as a truth value: "True"/"Vero", "False"/"Falso" (any case) or
// a number (non-zero is true); nothing for any other text, the empty one included.
std::optional<bool> ReadTruth(const QString& text);

// ---- Control binding and form helpers ------------------------------------
// Controls are treated by their kind: "TextBox" (line and text edits),
// "ComboBox", "CheckBox", "OptionButton" (radio buttons), "Label",
// "DTPicker" (date edits); anything else by its class name.
QString ControlKind(const QWidget& ctl);
// A locked text or combo box shows its value and cannot be changed.
bool IsLocked(const QWidget& ctl);
void SetLocked(QWidget& ctl, bool locked);
// The column a data control shows, as the window's designer set it.
inline const char* const DataFieldProperty = "DataField";
inline const char* const DataMemberProperty = "DataMember";
// The number format (a mask of modFormat, "#,##0.00") a bound text box shows
// its number column in; without one the number shows plainly.
inline const char* const DataFormatProperty = "DataFormat";
// A control's tag: what the window keeps beside the text it shows, such as
// the code of a code field or the reference of a document box.
inline const char* const TagProperty = "Tag";

// Binds the check, combo and text boxes of the window to dataSource: with an
// empty container name those whose "DataField" is set, otherwise every one
// whose container (the nearest named parent) is named containerName. A bound
// control shows its column on the current row and writes its edits into it
// when the set can be written (a read-only set only shows).
void SetFieldData(QWidget& frm, const std::shared_ptr<Recordset>& dataSource, const QString& dataMember,
                  const QString& containerName);
// The recordset a control is bound to; null when none.
Recordset* BoundSource(const QWidget& ctl);
// Before a window saves or uses its boxes: every number box (CTexNum) holds
// a number or nothing, and what is still typed in the window's bound boxes is
// written into their columns, as leaving each box does. False when a box
// holds a text that is no number or that its column does not take ("1,2,3"):
// the text stays in the box, which gets the focus, and the refusal is said,
// at every call.
[[nodiscard]] bool EndFieldEdits(QWidget& frm);
// The caption a box is known by: the label given for it (its buddy, or its
// row's label in a form layout), else the label on its line nearest at its
// left, else the one just above it; empty when there is none.
QString CaptionOf(const QWidget& ctl);
// A label's caption, a date box's date, any other box's text unless it is
// locked; nothing for a null control; never fails.
void SetControlText(QWidget* ctl, const QString& text);
// The same for a box that only shows a value, such as a document reference:
// written even when it is locked.
void SetLockedControlText(QWidget* ctl, const QString& text);
// A control's tag (TagProperty); nothing for a null control.
void SetControlTag(QWidget* ctl, const QString& tag);
QString ControlTag(const QWidget* ctl);
// def.sText into the control (locked or not), red when def.bNegated, black otherwise.
void ShowMatchResult(QWidget* ctl, const MatchDef& def);
// Text and combo boxes locked, option buttons disabled; the rest untouched.
void LockAllControls(QWidget& frm);
// A window opened for viewing: "cmdOk" hidden, "cmdCancel" captioned "Chiudi"
// with the OK picture, "cmdAdd" and "cmdDel" disabled when present, the
// controls locked. A window without cmdOk or cmdCancel is an error for the caller.
void SetFormViewOnly(QWidget& frm);
// The text followed by " AND " (" OR "), or empty for an empty text.
QString Add_AND_String(const QString& text);
QString Add_OR_String(const QString& text);

// ---- Window positions ----------------------------------------------------
// Per user, in the store of organisation "TORVIK", one group per window
// (named by the window's object name): "Left", "Top", "Width", "Height" in
// twips and "State" (0 normal, 1 minimised, 2 maximised).
inline const QString SettingsOrganization = QStringLiteral("TORVIK");
inline constexpr int TwipsPerPixel = 15;

// When the window closes. Minimised or maximised: only the state is written,
// so the last normal place stays.
void SaveFormSetting(QWidget& frm);
// When the window loads, before it shows. Nothing stored: it keeps its own
// place and size. PlaceForm brings a stored place back inside the present
// screen when the window shows.
void LoadFormSetting(QWidget& frm);

// The window's place came from the store: the placement keeps it when it fits.
inline const char* const RememberedPlaceProperty = "RememberedPlace";

// ---- Window placement ----------------------------------------------------
// Every window opens through PlaceForm (a modal one through modModal, whose
// placer AttachWindowPlacement fills): at the size its controls ask for (its
// layout's, every explorer bar's commands unscrolled), never smaller than the
// size it was built at, and wholly inside the available area of the screen
// that holds the main window, less the left bar for a window that keeps the
// bar visible (an anchor with MaxLeft or MaxTop). A remembered or chosen place
// is kept as far as it fits; otherwise the window opens centred over the
// window it belongs to. A window already shown stays where it is. A
// sub-window of the main window is fitted into its area the same way.
void PlaceForm(QWidget& frm);
// Places the window and shows it in front.
void ShowForm(QWidget& frm);
// Routes the modal windows' placement (modModal) here. Once, at start.
void AttachWindowPlacement();
// The screen's available area, of the screen that holds the main window;
// the windows' area is this less the left bar where a window keeps it.
QRect ScreenArea();
QRect AvailableArea(const QWidget* frm);
// Replaces the screen's available area (tests); an empty rectangle gives
// the screen's own back.
void SetAvailableAreaOverride(const QRect& area);

// ---- Column widths -------------------------------------------------------
// Widens every column of the window's lists and grids that is narrower than
// its header's text, and a column of dates or amounts narrower than its values
// (of the first rows); never narrows one, and leaves hidden and stretched
// columns alone. A fitted list is fitted again whenever its rows change.
// PlaceForm fits every window it places.
void FitColumns(QWidget& frm);
void FitViewColumns(QAbstractItemView& view);
// Gives the columns whose texts (of the rows shown) are cut the width the
// list has beside its columns and up to spare more: the width the window
// must grow by for them, 0 when the list had enough. Never narrows a column.
int ShareColumnRoom(QAbstractItemView& view, int spare);
// The same for every list and grid of the window: the most one needs.
int ShareColumnsRoom(QWidget& frm, int spare);
// One measuring of the lists' texts. While one lasts, each column's texts are
// measured once (the header's, the values of the first rows, and the cells of
// the bounded sample of rows the view's own size hint takes), however often
// the placement lays the window out and shares its room; rows that change
// meanwhile are measured again. The placement resumes its measuring once the
// window shows, so that a window is measured once unless its showing fills it.
class ColumnMeasuring
{
public:
    ColumnMeasuring();
    // The measuring of that number again (a new one for 0).
    explicit ColumnMeasuring(quint64 resumed);
    ~ColumnMeasuring();
    ColumnMeasuring(const ColumnMeasuring&) = delete;
    ColumnMeasuring& operator=(const ColumnMeasuring&) = delete;

    quint64 Number() const { return m_number; }
    // The measuring in force (0 for none).
    static quint64 Current();

private:
    quint64 m_number;
    quint64 m_outer;
};
// The width the column's cells need as the view draws them (its size hint for
// the column), taken once in a measuring.
int ColumnCellsWidth(const QAbstractItemView& view, int column);
// The column header of a list or grid; null for other views.
QHeaderView* ColumnHeader(const QAbstractItemView& view);
// A date ("01/01/2026") or an amount, a quantity or a rate ("-1.234,50", "22%").
bool IsValueText(const QString& text);

// ---- Row colours ---------------------------------------------------------
// Colour a row of a list from the user's "ColorList" settings: stripes, then
// the document state, due date and movement direction. state comes back
// trimmed unless the list's colouring is switched off. dueDate and quantity
// are not given when invalid (a null value colours nothing). A list's own row
// (cListItem) takes the colours once for the row, any other item on each column.
void SetDocRowColor(QTreeWidgetItem& item, const QString& listKey, QString& state, qint32 rowIndex,
                    const QVariant& dueDate = QVariant(), const QVariant& quantity = QVariant());
// The same with the day the due dates are compared with, for a list that
// colours many rows at once.
void SetDocRowColorOn(const QDate& today, QTreeWidgetItem& item, const QString& listKey, QString& state,
                      qint32 rowIndex, const QVariant& dueDate = QVariant(), const QVariant& quantity = QVariant());
// The same for master-data lists: stripes, the record's state and, when a free
// quantity is given, the stock situation.
void SetMasterRowColor(QTreeWidgetItem& item, QString& state, qint32 rowIndex, const QVariant& freeQty = QVariant(),
                       double lockedQty = 0, double minQty = 0, double safetyQty = 0);
// The colours SetMasterRowColor gives a row, for a list whose model answers
// them itself: each is the colour of the last rule that named it, none when no
// rule did. System colours follow the palette given.
struct RowColours
{
    std::optional<QColor> text, back;
};
RowColours MasterRowColours(const QPalette& palette, const QString& state, qint32 rowIndex,
                            const QVariant& freeQty = QVariant(), double lockedQty = 0, double minQty = 0,
                            double safetyQty = 0);
// The colours SetDocRowColor gives a row, for a list whose model answers them
// itself, as MasterRowColours does for the master-data rules.
RowColours DocRowColours(const QPalette& palette, const QString& listKey, const QString& state, qint32 rowIndex,
                         const QVariant& dueDate = QVariant(), const QVariant& quantity = QVariant());

// A click on a list's column header: the column's order turns (ascending the
// first time), the rows are sorted by it (inside their groups when the list is
// grouped) and, when the user's "ColorList"/"ERA" is 1, striped again by their
// new positions without state colours. The order given.
Qt::SortOrder SortListColumn(QTreeWidget& lv, QHash<int, Qt::SortOrder>& orders, int column);
// The stripes by position as shown, from 1, group titles left out; only when
// "ColorList"/"ERA" is 1.
void RestripeList(QTreeWidget& lv);
// The rows of a list in the order shown, inside the group titles, titles left out.
QList<QTreeWidgetItem*> ListRows(const QTreeWidget& lv);

// The rows of a result list from a recordset, built in one pass and added to
// the list at once: one row per record from the first, its cells the texts of
// fields (one per column; an empty name, or a field not read, gives an empty
// cell; a Null value the empty text), trimmed in the columns of trimmed, with
// the row font when one is given. finish completes each row (colours, icon,
// roles) while rs stands on its record, position counting from 1; newRow
// makes the rows (a plain cListItem when not given). The list's sorting is
// left as it is. The number of rows added; nothing is added when a step fails.
struct RecordRows
{
    QStringList fields;
    QList<int> trimmed;
    std::optional<QFont> font;
    std::function<cListItem*()> newRow;
    std::function<void(cListItem& row, int position)> finish;
};
int AddRecordRows(QTreeWidget& lv, Recordset& rs, const RecordRows& rows);

// The list windows' bar "FILTER" ("Filtra dati lista": the panel, "Esegui"
// and "Rimuovi") and bar "VIEW" (the four views, "VIEW1" to "VIEW4"). The
// panel's item is "FILTER" unless the window names it otherwise.
void AddFilterBar(cExplorerBar& bar, QWidget* panel, const QString& panelKey = QStringLiteral("FILTER"));
void AddViewBar(cExplorerBar& bar, const QString& title = QStringLiteral("Visualizzazione"));

// Adds to the explorer bar the bar "LEGEND" naming the list's visible columns;
// a column's description is its header's tooltip.
void ShowColumnLegend(const QTreeView& list, cExplorerBar& bar);

inline const QString ColorSection = QStringLiteral("ColorList");
inline const QString LegendKey = QStringLiteral("LEGEND");
inline constexpr int LegendPicture = 24;

} // namespace modServices

// ---- Multi-select filter, list printing, grid export --------------------

class QDialog;
class QLabel;
class QTableView;
class QTableWidget;
class cGridWorkbook;
class clsDB;

namespace modServices {

// The application's connection; error 91 when there is none.
clsDB& ConnectedDB();

// A pick dialog as its definition asks: the caption as title (untitled when
// there is none), the subtitle, the picture (def.lPicIndex of the 48-pixel
// list, assigned with iPicMode 0, else drawn onto the cleared box) and, for
// descriptions only, the list's first column closed.
void DressMatchDialog(QDialog& frm, QLabel& subTitle, QLabel& pic, QTreeWidget& list, const MatchDef& def,
                      const QString& untitled);

// Lets the user build the filter on def.sCodeField from the values of
// def.sSource (filtered by oListCond, shaped by oListFields; either may be
// null): equal or different from each chosen value. On "Conferma" the
// field's conditions in oTargetCond are replaced by the choice and def.sText
// and def.bNegated describe it. False when the source is empty, when the
// user cancelled and after an error, which is reported.
[[nodiscard]] bool ShowMultiMatch(MatchDef& def, cConditions& oTargetCond, const cConditions* oListCond = nullptr,
                                  const cRsFields* oListFields = nullptr);
inline const QString NoFilterText = QStringLiteral("Selezionare");
inline const QString MultiFilterText = QStringLiteral("Selezione Multipla");

// Prints the visible columns (width above 0) and the shown rows of the list
// under the date and the title, through the print library's preview; returns
// when the preview closes. A failure is reported and no preview opens.
void PrintList(QTreeView* lv, const QString& title);
// The same for a grid's visible columns and all its rows; a failing step is
// reported and the printout goes on with the next one.
void PrintGrid(QTableWidget* grid, const QString& title);
// How a wide grid is spread over pages: its margins in millimetres and the
// number of leading columns (the row headings) that are printed again beside
// each group of columns continued on a further page.
struct GridPages
{
    double leftMm = 5, topMm = 5, rightMm = 5, bottomMm = 5;
    int headingColumns = 0;
    // The grid's first rows that are further heading rows (a pivot's column
    // levels), printed in the headings' look under the column headers.
    int headingRows = 0;
};
// The same on landscape pages with the given margins, each under a header of
// the title, "Pagina n di m" and the date and time of the call, with the
// column headings at the top of every page: the columns that do not fit
// across a page continue on further pages, each starting on a new page under
// its column headings, beside the row headings.
void PrintGrid(QTableWidget* grid, const QString& title, const GridPages& pages);
// True when the list has a selected row.
[[nodiscard]] bool CheckLVSel(const QTreeView* lv);
// Reports the failure being handled (inside a catch block) with the standard
// box; the print library's errors keep their number, source and description.
void ReportPrintError(const QString& place);

// A grid column's format word, on its header item: "Text", "Numeric",
// "Standard" or "Date"; anything else is no format.
inline constexpr int GridFormatRole = Qt::UserRole + 41;

// Copies the grid's visible columns and all its rows into a new sheet named
// after the title, in xlApp's workbook or a new one, which it returns: passing
// it to the next call collects several grids in one workbook. With bShow the
// workbook is written into the export folder and opened with the desktop's
// program; a workbook that cannot be written or opened is reported.
std::shared_ptr<cGridWorkbook> ExportGridToExcel(const QTableWidget* grid, const QString& title, bool bShow,
                                                 std::shared_ptr<cGridWorkbook> xlApp = nullptr);
// The same for a view over a model: the model's display texts, the header's
// GridFormatRole, the view's hidden columns left out. inFront puts the new
// sheet before those the workbook holds.
std::shared_ptr<cGridWorkbook> ExportViewToExcel(const QTableView* grid, const QString& title, bool bShow,
                                                 std::shared_ptr<cGridWorkbook> xlApp = nullptr, bool inFront = false);

// Routes the print library's message box, modal windows and file questions to
// the program's own, gives the operation log its print command and the core's
// windows their separator line. Once, at start.
void AttachPrintLibrary();

} // namespace modServices
