// The grid export: a grid's visible columns into a sheet of a workbook that
// several exports may share.
#include "services/modServices.h"

#include "ListWorkbook.h"
#include "Variant.h"
#include "cHGlass.h"
#include "controls/modFormat.h"
#include "modDDIC.h"
#include "modMessage.h"
#include "services/cGridWorkbook.h"

#include <QFont>
#include <QFontMetricsF>
#include <QTableView>
#include <QTableWidget>

#include <algorithm>
#include <functional>

namespace {

// Colour 36 of the spreadsheet's standard palette: the pale yellow of the headings.
constexpr quint32 HeaderFill = 0xFFFF99;
const QString DateFormat = QStringLiteral("dd/mm/yyyy");
const QString StandardFormat = QStringLiteral("#,##0.00");

// A cell of the grid by its column's format word and its text.
ListWorkbook::Cell GridCell(const QString& format, const QString& s)
{
    using ListWorkbook::Cell;
    const bool numeric = format == u"Numeric";
    const bool standard = format == u"Standard";
    auto text = [&s] { return Cell{s.isEmpty() ? QVariant() : QVariant(s), {}}; };
    // The spreadsheet reads a text given as a value the way it reads typed input;
    // nothing here is ever written as a formula.
    auto asTyped = [&s](const QString& numberFormat) {
        if (s.trimmed().isEmpty())
            return Cell{{}, numberFormat};
        if (const auto n = ListWorkbook::ReadNumber(s))
            return Cell{*n, numberFormat};
        return Cell{s, numberFormat};
    };

    if (format == u"Text")
        return text();
    if (!numeric && !standard) {
        const std::optional<DateText> date = ParseDateText(s.trimmed());
        if (date)
            return Cell{date->date, DateFormat};
        if (format == u"Date")
            return asTyped(DateFormat);
        if (!ListWorkbook::ReadNumber(s))
            return text();
    }
    if (standard && !s.isEmpty()) {
        // A text that is no number leaves the cell empty, as a failed cell does.
        const auto n = ListWorkbook::ReadNumber(s);
        return Cell{n ? QVariant(*n) : QVariant(), StandardFormat};
    }
    if (numeric)
        return Cell{modFormat::LeadingNumber(s), {}};
    return asTyped(QString());
}

// The widths the spreadsheet's own fitting would give, from the texts as the
// cells show them, measured in its default font.
class ColumnFit
{
public:
    ColumnFit()
        : m_normal(Font(false)), m_bold(Font(true))
    {
        for (char16_t d = u'0'; d <= u'9'; ++d)
            m_digit = std::max(m_digit, m_normal.horizontalAdvance(QChar(d)));
    }

    // In characters of the widest digit, with the cell's padding.
    double Width(const QString& shown, bool bold) const
    {
        if (shown.isEmpty())
            return 0;
        const double px = (bold ? m_bold : m_normal).horizontalAdvance(shown);
        return std::min(255.0, (px + 5.0) / m_digit);
    }

    static QString Shown(const ListWorkbook::Cell& cell)
    {
        const QVariant& v = cell.value;
        switch (v.typeId()) {
        case QMetaType::UnknownType: return {};
        case QMetaType::QDate: return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
        case QMetaType::Double:
            return cell.numberFormat == StandardFormat ? modFormat::FormatNumber(v.toDouble(), cell.numberFormat)
                                                       : modFormat::ShortestText(v.toDouble());
        default: return v.toString();
        }
    }

private:
    static QFont Font(bool bold)
    {
        QFont f(QStringLiteral("Calibri"));
        f.setPixelSize(15); // 11 points on a 96 dpi screen
        f.setBold(bold);
        return f;
    }

    QFontMetricsF m_normal;
    QFontMetricsF m_bold;
    double m_digit = 1;
};

// The sheet of a grid's shown columns: column c's header and format word,
// and the text of cell (r, c), as the grid at hand gives them.
struct GridSource
{
    int columns = 0;
    int rows = 0;
    std::function<bool(int)> hidden;
    std::function<QString(int)> header;
    std::function<QString(int)> format;
    std::function<QString(int, int)> text;
};

ListWorkbook::Sheet GridSheet(const GridSource& grid, const QString& name)
{
    ListWorkbook::Sheet sheet;
    sheet.name = name;
    sheet.headerFill = HeaderFill;
    const ColumnFit fit;
    std::vector<int> columns;
    QStringList formats;
    for (int c = 0; c < grid.columns; ++c) {
        if (grid.hidden(c))
            continue;
        columns.push_back(c);
        sheet.headers << grid.header(c);
        formats << grid.format(c);
        sheet.widths.push_back(fit.Width(sheet.headers.back(), true));
    }
    // Rows past the sheet's last one cannot be written and are left out.
    const int rows = std::min(grid.rows, ListWorkbook::MaxRows - 1);
    sheet.rows.reserve(size_t(rows));
    for (int r = 0; r < rows; ++r) {
        std::vector<ListWorkbook::Cell>& row = sheet.rows.emplace_back();
        row.reserve(columns.size());
        for (size_t i = 0; i < columns.size(); ++i) {
            row.push_back(GridCell(formats[qsizetype(i)], grid.text(r, columns[i])));
            sheet.widths[i] = std::max(sheet.widths[i], fit.Width(ColumnFit::Shown(row.back()), false));
        }
    }
    return sheet;
}

ListWorkbook::Sheet GridSheet(const QTableWidget& grid, const QString& name)
{
    GridSource src;
    src.columns = grid.columnCount();
    src.rows = grid.rowCount();
    src.hidden = [&grid](int c) { return grid.isColumnHidden(c); };
    src.header = [&grid](int c) {
        const QTableWidgetItem* head = grid.horizontalHeaderItem(c);
        return head ? head->text() : QString();
    };
    src.format = [&grid](int c) {
        const QTableWidgetItem* head = grid.horizontalHeaderItem(c);
        return head ? head->data(modServices::GridFormatRole).toString() : QString();
    };
    src.text = [&grid](int r, int c) {
        const QTableWidgetItem* item = grid.item(r, c);
        return item ? item->text() : QString();
    };
    return GridSheet(src, name);
}

// A view's sheet: the model's display texts and the header's format words.
ListWorkbook::Sheet GridSheet(const QTableView& view, const QString& name)
{
    const QAbstractItemModel* m = view.model();
    GridSource src;
    src.columns = m ? m->columnCount() : 0;
    src.rows = m ? m->rowCount() : 0;
    src.hidden = [&view](int c) { return view.isColumnHidden(c); };
    src.header = [m](int c) { return m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(); };
    src.format = [m](int c) { return m->headerData(c, Qt::Horizontal, modServices::GridFormatRole).toString(); };
    src.text = [m](int r, int c) { return m->index(r, c).data(Qt::DisplayRole).toString(); };
    return GridSheet(src, name);
}

} // namespace

bool cGridWorkbook::HasSheet(const QString& name) const
{
    return std::any_of(m_sheets.begin(), m_sheets.end(),
                       [&name](const ListWorkbook::Sheet& s) { return s.name.compare(name, Qt::CaseInsensitive) == 0; });
}

QString cGridWorkbook::FreeSheetName(const QString& wanted) const
{
    if (!HasSheet(wanted))
        return wanted;
    for (int n = 1;; ++n)
        if (const QString name = QStringLiteral("Foglio%1").arg(n); !HasSheet(name))
            return name;
}

void cGridWorkbook::Save(const QString& path) const { ListWorkbook::WriteBook(m_sheets, path); }

QString cGridWorkbook::Show()
{
    m_shown = modDDIC::ShowWorkbook(m_sheets, m_sheets.empty() ? QStringLiteral("Lista") : m_sheets.front().name);
    return m_shown;
}

namespace modServices {

std::shared_ptr<cGridWorkbook> ExportGridToExcel(const QTableWidget* grid, const QString& title, bool bShow,
                                                 std::shared_ptr<cGridWorkbook> xlApp)
{
    cHGlass hourglass;
    std::shared_ptr<cGridWorkbook> book = xlApp ? std::move(xlApp) : std::make_shared<cGridWorkbook>();
    const QString name = book->FreeSheetName(ListWorkbook::SheetName(title));
    book->AddSheet(grid ? GridSheet(*grid, name) : ListWorkbook::Sheet{name, {}, HeaderFill, {}, {}, {}});
    if (bShow) {
        try {
            book->Show();
        } catch (...) {
            modMessage::ReportCurrentError(QStringLiteral("Modulo modServices->ExportGridToExcel"));
        }
    }
    return book;
}

std::shared_ptr<cGridWorkbook> ExportViewToExcel(const QTableView* grid, const QString& title, bool bShow,
                                                 std::shared_ptr<cGridWorkbook> xlApp, bool inFront)
{
    cHGlass hourglass;
    std::shared_ptr<cGridWorkbook> book = xlApp ? std::move(xlApp) : std::make_shared<cGridWorkbook>();
    const QString name = book->FreeSheetName(ListWorkbook::SheetName(title));
    ListWorkbook::Sheet sheet = grid ? GridSheet(*grid, name) : ListWorkbook::Sheet{name, {}, HeaderFill, {}, {}, {}};
    if (inFront)
        book->AddSheetInFront(std::move(sheet));
    else
        book->AddSheet(std::move(sheet));
    if (bShow) {
        try {
            book->Show();
        } catch (...) {
            modMessage::ReportCurrentError(QStringLiteral("Modulo modServices->ExportGridToExcel"));
        }
    }
    return book;
}

} // namespace modServices
