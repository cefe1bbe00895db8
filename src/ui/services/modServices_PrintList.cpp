// List printing: a list's or a grid's visible columns and rows laid out with
// the print library and shown in its preview; and the library's attachment
// to the program's own message box, modal windows and file questions.
#include "services/modServices.h"

#include "controls/Line3D.h"
#include "modControls.h"

#include "PagolyError.h"
#include "TorvikError.h"
#include "cHGlass.h"
#include "modDBMain.h"
#include "modDDIC.h"
#include "modEnvironment.h"
#include "modFileDialog.h"
#include "modMessage.h"
#include "modModal.h"
#include "model/zcDocument.h"
#include "model/zcFormatBlock.h"
#include "model/zcTextBlock.h"
#include "windows/frmLogOperation.h"
#include "windows/zcPrinter.h"
#include "zcUi.h"

#include <QLabel>
#include <QTableWidget>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTreeWidget>
#include <QTreeView>

#include <algorithm>
#include <functional>
#include <optional>

namespace modServices {

// Works only inside a catch block: the bare throw raises the exception being handled once more so
// that it can be sorted by type here. Called with no exception in flight, it would end the
// program.
void ReportPrintError(const QString& place)
{
    try {
        throw;
    } catch (const PagolyError& e) {
        // The print library's error has a type of its own, so its number, source and description
        // are carried over into the type handed to ReportError.
        modMessage::ReportError(place, TorvikError(e.Number(), e.Source(), e.Description()));
    } catch (...) {
        modMessage::ReportCurrentError(place);
    }
}

namespace {

const QString PrintPlace = QStringLiteral("Modulo modServices->PrintList");
// 1440 twips to the inch and 25.4 mm to the inch give about 56.7 twips per millimetre.
constexpr double TwipsPerMm = 1440.0 / 25.4;
constexpr double PortraitWidthMm = 180; // wider lists print across the sheet
constexpr double LandscapeSheetMm = 297; // an A4 sheet across
constexpr qint32 White = 0xFFFFFF;

// Being noreturn, it lets a caller test a pointer, call this and use the pointer on the next line
// without a further branch.
[[noreturn]] void NotSet()
{
    throw TorvikError(91, QStringLiteral("modServices"), QStringLiteral("Variabile oggetto o variabile del blocco With non impostata"));
}

// What a printout takes of a list or a grid: its visible columns, numbered
// among all the columns from 1, and the texts of its rows.
struct PrintColumn
{
    // The column's place in the list plus one, hidden columns counted: with columns 0 and 2
    // visible the numbers are 1 and 3. It only names the templates; the index into the columns
    // vector is a different number.
    int n = 0;
    double widthMm = 0;
    QString header;
    std::optional<zePrinterAlign> align; // none: the template stays left-aligned
};
struct PrintTable
{
    std::vector<PrintColumn> columns;
    // Each row has one text per entry of columns, in the same order; Blocks relies on this to find
    // a cell by its column's index.
    std::vector<QStringList> rows;
};

// The mask drops the vertical flags, so right combined with vertically centred still gives eRight.
// No horizontal flag at all counts as left; justified text, for one, gives no value.
std::optional<zePrinterAlign> PrintAlign(int qtAlignment)
{
    switch (qtAlignment & Qt::AlignHorizontal_Mask) {
    case 0:
    case Qt::AlignLeft: return eLeft;
    case Qt::AlignRight: return eRight;
    case Qt::AlignHCenter: return eCentre;
    default: return std::nullopt;
    }
}

double PixelsToMm(int px) { return double(px) * TwipsPerPixel / TwipsPerMm; }

// Without a model the table comes back empty, and the printout then has its date and title but no
// columns.
PrintTable ListTable(const QTreeView& lv)
{
    PrintTable t;
    const QAbstractItemModel* model = lv.model();
    if (!model)
        return t;
    std::vector<int> shown;
    for (int c = 0; c < model->columnCount(); ++c) {
        // A hidden column is given width 0, so the one test below leaves out both hidden columns
        // and those drawn to nothing.
        const int px = lv.isColumnHidden(c) ? 0 : lv.columnWidth(c);
        if (px <= 0)
            continue;
        shown.push_back(c);
        t.columns.push_back({c + 1, PixelsToMm(px), model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(),
                             PrintAlign(model->headerData(c, Qt::Horizontal, Qt::TextAlignmentRole).toInt())});
    }
    // A group's title stands for its rows: they are printed, the title is not.
    auto add = [&](int row, const QModelIndex& parent) {
        QStringList& cells = t.rows.emplace_back();
        for (int c : shown)
            cells << model->index(row, c, parent).data(Qt::DisplayRole).toString();
    };
    for (int i = 0; i < model->rowCount(); ++i) {
        // Skipping a hidden group title here also skips all the rows under it.
        if (lv.isRowHidden(i, QModelIndex()))
            continue;
        const QModelIndex item = model->index(i, 0);
        // A row that is no group title is printed itself, and its own children, if it has some,
        // are not visited.
        if (!item.data(modDDIC::ListGroupTitleRole).toBool()) {
            add(i, QModelIndex());
            continue;
        }
        for (int k = 0; k < model->rowCount(item); ++k)
            if (!lv.isRowHidden(k, item))
                add(k, item);
    }
    return t;
}

// A missing header item gives an empty, left-aligned heading, and a missing cell an empty text, so
// that every row keeps one text per column.
PrintTable GridTable(const QTableWidget& grid)
{
    PrintTable t;
    std::vector<int> shown;
    for (int c = 0; c < grid.columnCount(); ++c) {
        if (grid.isColumnHidden(c))
            continue;
        shown.push_back(c);
        const QTableWidgetItem* head = grid.horizontalHeaderItem(c);
        t.columns.push_back({c + 1, PixelsToMm(grid.columnWidth(c)), head ? head->text() : QString(),
                             head ? PrintAlign(head->textAlignment()) : eLeft});
    }
    for (int r = 0; r < grid.rowCount(); ++r) {
        QStringList& row = t.rows.emplace_back();
        for (int c : shown) {
            const QTableWidgetItem* cell = grid.item(r, c);
            row << (cell ? cell->text() : QString());
        }
    }
    return t;
}

// The key must have been added with AddTemplateBlock before, otherwise this throws. The reference
// is good only as long as the template stays in the document, since the local pointer ends on
// return.
zcFormatBlock& Template(zcDocument& doc, const QString& key)
{
    const auto block = doc.Templates().ItemAs<zcFormatBlock>(key);
    if (!block)
        throw PagolyErrors::NotFound();
    return *block;
}

// An unframed white cell without a top offset (its border stays hidden).
void Plain(zcFormatBlock& b)
{
    b.SetBorderMargin(1);
    b.SetTop(0);
    b.SetBorderShading(White);
}

// The steps that lay a table out in a job's document, in their order.
class Printout
{
public:
    // The bands are split at once, so the later steps can count on them. The job is held by
    // reference and must outlive this object.
    Printout(zcPrinter& job, PrintTable table, QString title, std::optional<GridPages> pages = std::nullopt)
        : m_job(job), m_table(std::move(table)), m_title(std::move(title)), m_pages(pages)
    {
        SplitBands();
    }

    void Orientation()
    {
        // Grid pages are always landscape because SplitBands measures the columns against the
        // landscape sheet; the two must change together.
        if (m_pages) {
            m_job.SetOrientation(zLandscape);
            return;
        }
        double total = 0;
        for (const PrintColumn& c : m_table.columns)
            total += c.widthMm;
        // Columns of 100 and 90 mm make 190 and go landscape; exactly 180 stays portrait.
        m_job.SetOrientation(total > PortraitWidthMm ? zLandscape : zPortrait);
    }

    // Takes the document from the job, so it must run before every step that calls Doc().
    void Page()
    {
        m_doc = m_job.Document();
        Doc().Reset();
        // The list's title names the printout: the print job and the PDF proposed.
        Doc().SetAppName(m_title);
        Doc().SetPageSize(eA4size);
        Doc().SetScaleMode(eMillimetre);
        Doc().SetMarginBottom(m_pages ? float(m_pages->bottomMm) : 10);
        Doc().SetMarginTop(m_pages ? float(m_pages->topMm) : 10);
        Doc().SetMarginLeft(m_pages ? float(m_pages->leftMm) : 5);
        Doc().SetMarginRight(m_pages ? float(m_pages->rightMm) : 5);
    }

    void TitleTemplates()
    {
        if (m_pages) {
            // Every page under the title, its number and the moment of the call.
            const QString moment = modEnvironment::Now().toString(QStringLiteral("dd/MM/yyyy hh:mm"));
            Doc().SetHeaderContent(Standard_hf,
                                   m_title + QStringLiteral("\r\nPagina #PageNumber# di #PageTotal# - ") + moment,
                                   QStringLiteral("Arial"), 10, true);
            Doc().SetHeader(Standard_hf, true);
            // Neither lblDate nor lblTitle exists in this case. Blocks makes the same test on
            // m_pages before it uses them, and both must stay in step.
            return;
        }
        Doc().AddTemplateBlock(QStringLiteral("Arial"), 8, QStringLiteral("lblDate"), false, false, false, 0, eLeft, 0, 0, 40);
        Plain(Template(Doc(), QStringLiteral("lblDate")));
        Doc().AddTemplateBlock(QStringLiteral("Arial"), 14, QStringLiteral("lblTitle"), true, false, false, 0, eCentre, 10, 0, 150);
        Plain(Template(Doc(), QStringLiteral("lblTitle")));
    }

    // Side by side from the left margin, at their width on the screen; a
    // continued band starts again beside the row headings.
    void ColumnTemplates()
    {
        // Row headings open every band, so they get the same offset each time and writing it again
        // changes nothing. One pair of templates per column therefore serves all bands.
        std::vector<double> at(m_table.columns.size());
        for (const std::vector<size_t>& band : m_bands) {
            double x = 0;
            for (size_t i : band) {
                at[i] = x;
                x += m_table.columns[i].widthMm;
            }
        }
        for (size_t i = 0; i < m_table.columns.size(); ++i) {
            const PrintColumn& c = m_table.columns[i];
            const double x = at[i];
            // Blocks builds the same two keys from the column's number; a change to their form
            // must be made in both places.
            const QString header = QStringLiteral("lblHeader%1").arg(c.n);
            const QString value = QStringLiteral("lblValue%1").arg(c.n);
            Doc().AddTemplateBlock(QStringLiteral("Arial"), 10, header, true, false, false, 0, eLeft, float(x), 0,
                                   float(c.widthMm), true);
            zcFormatBlock& h = Template(Doc(), header);
            h.SetBorderMargin(1);
            h.SetShowBorder(true);
            h.SetBorderLine(1);
            h.SetBorderColor(0);
            h.SetBorderStyle(fbsAll);
            h.SetTop(0);
            h.SetBorderShading(White);
            if (c.align)
                h.SetAlignment(*c.align);
            Doc().AddTemplateBlock(QStringLiteral("Arial"), 10, value, false, false, false, 0, eLeft, float(x), 0,
                                   float(c.widthMm), true);
            zcFormatBlock& v = Template(Doc(), value);
            Plain(v);
            if (c.align)
                v.SetAlignment(*c.align);
        }
    }

    void Blocks()
    {
        if (!m_pages) {
            // The moment of the call, in the program's date form.
            Add(modDBMain::NullToStr(modEnvironment::Now()), QStringLiteral("lblDate"));
            Add(m_title, QStringLiteral("lblTitle"));
        }
        zcolDocItems& items = Doc().DocumentItems();
        for (size_t b = 0; b < m_bands.size(); ++b) {
            // Items are numbered from 1: in an empty document with three columns the headings are
            // items 1 to 3.
            const qint32 headingFrom = items.Count() + 1;
            for (size_t i : m_bands[b]) {
                Add(m_table.columns[i].header, QStringLiteral("lblHeader%1").arg(m_table.columns[i].n));
                // From the second band on, the first cell opens a new page. RecentText is the cell
                // just added, so this must directly follow its Add.
                if (b > 0 && i == m_bands[b].front())
                    items.RecentText()->SetNewPage(Before_np);
            }
            EndRow();
            qint32 headingTo = items.Count();
            // Clamped at both ends: a negative count becomes 0, and one above the number of rows
            // becomes all of them.
            const size_t headingRows =
                m_pages ? std::min(m_table.rows.size(), size_t(std::max(0, m_pages->headingRows))) : 0;
            for (size_t r = 0; r < m_table.rows.size(); ++r) {
                // The grid's own first rows may be headings too and then take the bold, bordered
                // template.
                const QString key = r < headingRows ? QStringLiteral("lblHeader%1") : QStringLiteral("lblValue%1");
                for (size_t i : m_bands[b])
                    Add(m_table.rows[r].value(qsizetype(i)), key.arg(m_table.columns[i].n));
                EndRow();
                // After the last heading row the repeated range grows to take it in. With no
                // heading rows this is never true and the range stays on the column headings.
                if (r + 1 == headingRows)
                    headingTo = items.Count();
            }
            // On the pages of a grid its headings stand above every page of their columns.
            if (m_pages && items.Count() > headingTo)
                Doc().AddRepeatedRows(headingFrom, headingTo, items.Count());
        }
    }

    // Lets go of this object's share only; a later call of Doc() would raise error 91.
    void ReleaseDocument() { m_doc.reset(); }

private:
    // The columns printed together: all of them, or, on pages of a wide grid,
    // the row headings and then as many further columns as fit across (at
    // least one).
    void SplitBands()
    {
        const size_t n = m_table.columns.size();
        // The loop below runs at least once, so without this return an empty band would arise, and
        // Blocks takes the first column of each band after the first and ends a row in each.
        if (n == 0)
            return;
        // A single band whatever its width: here a wide table only turns the sheet, it is never
        // split.
        if (!m_pages) {
            std::vector<size_t>& all = m_bands.emplace_back();
            for (size_t i = 0; i < n; ++i)
                all.push_back(i);
            return;
        }
        const size_t headings = std::min(n, size_t(std::max(0, m_pages->headingColumns)));
        double headingsMm = 0;
        for (size_t i = 0; i < headings; ++i)
            headingsMm += m_table.columns[i].widthMm;
        const double across = LandscapeSheetMm - m_pages->leftMm - m_pages->rightMm;
        size_t next = headings;
        do {
            std::vector<size_t>& band = m_bands.emplace_back();
            for (size_t i = 0; i < headings; ++i)
                band.push_back(i);
            double used = headingsMm;
            // The size test lets the first further column in even when it is too wide, so next
            // always advances and the loop ends. With 277 mm across, a heading of 30 and three
            // columns of 100, the first band takes two (230) and the second the heading and the
            // third. The small tolerance absorbs rounding in the sums.
            while (next < n && (band.size() == headings || used + m_table.columns[next].widthMm <= across + 1e-6)) {
                used += m_table.columns[next].widthMm;
                band.push_back(next++);
            }
        } while (next < n);
    }

    zcDocument& Doc()
    {
        if (!m_doc)
            NotSet();
        return *m_doc;
    }
    // With the template's flags: a cell puts the next one beside it.
    void Add(const QString& text, const QString& key)
    {
        Doc().AddTextBlock(text, key, false, true, false, QString(), {}, {}, false, true);
    }
    // A row's last cell starts the next row below it.
    void EndRow() { Doc().DocumentItems().RecentText()->SetVAlignNextItem(false); }

    zcPrinter& m_job;
    PrintTable m_table;
    QString m_title;
    std::optional<GridPages> m_pages;
    // Indexes from 0 into m_table.columns, not the columns' printed numbers; the row headings
    // appear in each band.
    std::vector<std::vector<size_t>> m_bands;
    // Null until Page has run and again after ReleaseDocument.
    std::shared_ptr<zcDocument> m_doc;
};

} // namespace

void PrintList(QTreeView* lv, const QString& title)
{
    try {
        // Held in an optional so that it can end before the preview opens. When a step throws, it
        // is destroyed before the handler reports the error.
        std::optional<cHGlass> hourglass(std::in_place);
        // Checked inside the try, so a null list is reported like any other failure. The first
        // error ends the whole printout and no preview opens.
        if (!lv)
            NotSet();
        zcPrinter job;
        Printout p(job, ListTable(*lv), title);
        p.Orientation();
        p.Page();
        p.TitleTemplates();
        p.ColumnTemplates();
        p.Blocks();
        p.ReleaseDocument();
        hourglass.reset();
        job.Preview(1, false);
    } catch (...) {
        ReportPrintError(PrintPlace);
    }
}

namespace {

void PrintGridOn(QTableWidget* grid, const QString& title, const std::optional<GridPages>& pages)
{
    // A failing step is reported and the next one runs.
    auto step = [](const std::function<void()>& f) {
        try {
            f();
        } catch (...) {
            ReportPrintError(PrintPlace);
        }
    };
    std::optional<cHGlass> hourglass(std::in_place);
    zcPrinter job;
    PrintTable table;
    // When reading the grid fails, the table stays empty and the remaining steps still run, up to
    // the preview.
    step([&] {
        if (!grid)
            NotSet();
        table = GridTable(*grid);
    });
    Printout p(job, std::move(table), title, pages);
    step([&] { p.Orientation(); });
    step([&] { p.Page(); });
    step([&] { p.TitleTemplates(); });
    step([&] { p.ColumnTemplates(); });
    step([&] { p.Blocks(); });
    p.ReleaseDocument();
    hourglass.reset();
    step([&] { job.Preview(1, false); });
}

} // namespace

// Without pages the grid is laid out like a list: orientation by total width, date and title as
// blocks, one band.
void PrintGrid(QTableWidget* grid, const QString& title) { PrintGridOn(grid, title, std::nullopt); }

void PrintGrid(QTableWidget* grid, const QString& title, const GridPages& pages) { PrintGridOn(grid, title, pages); }

bool CheckLVSel(const QTreeView* lv)
{
    try {
        if (!lv)
            NotSet();
        // A view with no selection model simply answers false; only a null list is reported as an
        // error.
        return lv->selectionModel() && lv->selectionModel()->hasSelection();
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Modulo modServices->CheckLVSel"));
        return false;
    }
}

// Hands over functions that capture nothing, so they depend on no object's lifetime. They must be
// set before the library or the log window calls on them.
void AttachPrintLibrary()
{
    zcUi::SetMsgBox([](const QString& prompt, int style, const QString& title) {
        return int(modMessage::MsgBox(prompt, style, title));
    });
    zcUi::SetShowModal([](QDialog& dialog) { return modModal::ShowModal(dialog); });
    zcUi::SetGetSaveFileName([](const QString& caption, const QString& suggested, const QString& filter) {
        return modFileDialog::GetSaveFileName(caption, suggested, filter);
    });
    // The log window's list goes through PrintList, with the text of its label as the title.
    frmLogOperation::SetPrinter([](frmLogOperation& log) { PrintList(log.lvList, log.Label1->text()); });
    // The core's own windows get the program's etched separator line.
    modControls::SetSeparatorMaker([](QWidget* parent) -> QWidget* {
        auto* line = new Line3D(parent);
        line->UserControl_InitProperties();
        line->SetLineType(Line3D::lnEtched);
        return line;
    });
}

} // namespace modServices
