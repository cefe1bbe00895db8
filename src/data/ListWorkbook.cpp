/*
 * Turns the texts of a list into typed cells and writes sheets of such cells to an .xlsx file
 * through libxlsxwriter. FromList derives each cell from its text and its column's kinds and
 * measures the widths; WriteBook takes finished sheets, so callers may also build those
 * themselves. Text that does not read as the expected number or date is kept as text. The first
 * failed write is remembered, and after the workbook is closed the file is removed and an error
 * thrown.
 */
#include "ListWorkbook.h"

#include "DataError.h"
#include "Variant.h"

#include <QFile>
#include <QLocale>

#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

const QString Source = QStringLiteral("ListWorkbook");

constexpr int MaxCellText = 32767;      // the longest text a cell holds
constexpr int MaxSheetName = 30;

// Never returns. Codes without an Italian text of their own fall back on the library's message.
[[noreturn]] void Fail(const QString& path, lxw_error e)
{
    QString why;
    switch (e) {
    case LXW_ERROR_CREATING_XLSX_FILE: why = QStringLiteral("la cartella non esiste o non è scrivibile"); break;
    case LXW_ERROR_CREATING_TMPFILE: why = QStringLiteral("impossibile creare i file temporanei"); break;
    case LXW_ERROR_MEMORY_MALLOC_FAILED: why = QStringLiteral("memoria insufficiente"); break;
    case LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE: why = QStringLiteral("l'elenco supera le righe di un foglio"); break;
    default: why = QString::fromUtf8(lxw_strerror(e)); break;
    }
    DataError::Throw(DataError::FileAccess, Source, QStringLiteral("Impossibile scrivere la cartella di lavoro %1: %2").arg(path, why));
}

// Characters a column needs for its text (the heading is bold, a little wider).
double TextWidth(const QString& text, bool bold) { return double(text.size()) * (bold ? 1.15 : 1.0); }

} // namespace

namespace ListWorkbook {

// "Vendite: 2025/26" becomes "Vendite 2025_26". Two titles can end up with the same name, and
// WriteBook refuses a repeated one.
QString SheetName(const QString& title)
{
    QString name = title;
    name.remove(u':');
    for (QChar c : {u'\\', u'/', u'?', u'*', u'[', u']'})
        name.replace(c, u'_');
    name = name.left(MaxSheetName);
    // A sheet name cannot begin or end with an apostrophe, nor be blank.
    while (name.startsWith(u'\''))
        name.remove(0, 1);
    // Done after the cut, which can bring an apostrophe to the end.
    while (name.endsWith(u'\''))
        name.chop(1);
    return name.trimmed().isEmpty() ? QStringLiteral("Lista") : name;
}

// A text that does not parse comes back as it is, untrimmed, so the sheet still shows it. A sort
// kind other than text and date is read as a number.
QVariant CellValue(const QString& text, int sortKind)
{
    if (text.trimmed().isEmpty())
        return QVariant();
    if (sortKind == SortText)
        return text;
    if (sortKind == SortDate) {
        if (const auto d = ParseDateText(text.trimmed()))
            return d->AsVariant();
        return text;
    }
    if (const auto n = ReadNumber(text))
        return *n;
    return text;
}

Cell ListCell(const QString& text, int sortKind, int cellKind)
{
    switch (cellKind) {
    case CellText: return {text.trimmed().isEmpty() ? QVariant() : QVariant(text), {}};
    case CellNumber: return {CellValue(text, SortNumber), {}};
    // Only a value that did parse gets the amount format; a text left in the column stays general.
    case CellAmount: {
        const QVariant v = CellValue(text, SortNumber);
        return {v, v.typeId() == QMetaType::Double ? QString::fromLatin1(AmountFormat) : QString()};
    }
    case CellDate: return {CellValue(text, SortDate), {}};
    default: return {CellValue(text, sortKind), {}};
    }
}

std::optional<double> ReadNumber(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // The list shows numbers the Italian way; a plain "1234.5" is read too.
    static const QLocale italian(QLocale::Italian, QLocale::Italy);
    bool ok = false;
    // The order matters: "1.234" is a valid Italian 1234 and must not be read as 1.234. "1234.5"
    // is no valid Italian grouping, so it falls through to the plain form.
    double d = italian.toDouble(t, &ok);
    if (!ok)
        d = QLocale::c().toDouble(t, &ok);
    // The locale also accepts texts such as "inf" and "nan", which no numeric cell can hold.
    return ok && std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
}

Sheet FromList(const ListSheet& list, const QString& sheetName)
{
    Sheet sheet;
    sheet.name = sheetName;
    std::vector<double> widths(list.columns.size(), 0.0);
    for (size_t c = 0; c < list.columns.size(); ++c) {
        sheet.headers << list.columns[c].title;
        widths[c] = TextWidth(list.columns[c].title, true);
    }
    sheet.rows.reserve(list.rows.size());
    for (const QStringList& texts : list.rows) {
        std::vector<Cell>& row = sheet.rows.emplace_back(list.columns.size());
        for (size_t c = 0; c < list.columns.size(); ++c) {
            // A row shorter than the columns is filled with blank cells; texts beyond the last
            // column are ignored.
            const QString text = c < size_t(texts.size()) ? texts[qsizetype(c)] : QString();
            row[c] = ListCell(text, list.columns[c].sortKind, list.columns[c].cellKind);
            widths[c] = std::max(widths[c], TextWidth(text, false));
        }
    }
    // Two characters of margin, kept between 6 and 80: the heading "Importo" counts 7 x 1.15 =
    // 8.05 and asks for 10.05.
    for (double w : widths)
        sheet.widths.push_back(std::clamp(w + 2.0, 6.0, 80.0));
    return sheet;
}

void Write(const ListSheet& list, const QString& sheetName, const QString& path)
{
    WriteBook({FromList(list, sheetName)}, path);
}

// workbook_close both writes the file and frees the handle. The refusal of a name and the normal
// end each close it once, before removing the file, and nothing may touch wb afterwards.
void WriteBook(const std::vector<Sheet>& sheets, const QString& path)
{
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook* wb = workbook_new(file.constData());
    if (!wb)
        DataError::Throw(DataError::FileAccess, Source, QStringLiteral("Impossibile creare la cartella di lavoro %1").arg(path));
    auto refuse = [&](const QString& name) {
        workbook_close(wb);
        QFile::remove(path);
        DataError::Throw(DataError::InvalidArgument, Source, QStringLiteral("Nome di foglio non valido: %1").arg(name));
    };

    // One format per look, shared by the sheets.
    std::map<quint32, lxw_format*> headers;
    std::map<QString, lxw_format*> numbers;
    auto headerFormat = [&](quint32 fill) {
        // The lookup inserts a null pointer for a new colour, filled in on first use. The workbook
        // owns the formats and frees them on close.
        lxw_format*& f = headers[fill];
        if (!f) {
            f = workbook_add_format(wb);
            format_set_bold(f);
            format_set_border(f, LXW_BORDER_THIN);
            format_set_bg_color(f, fill);
        }
        return f;
    };
    auto numberFormat = [&](const QString& code) -> lxw_format* {
        if (code.isEmpty())
            return nullptr;
        lxw_format*& f = numbers[code];
        if (!f) {
            f = workbook_add_format(wb);
            format_set_num_format(f, code.toUtf8().constData());
        }
        return f;
    };

    lxw_error err = LXW_NO_ERROR;
    auto check = [&err](lxw_error e) {
        if (err == LXW_NO_ERROR && e != LXW_NO_ERROR)
            err = e;
    };
    for (const Sheet& sheet : sheets) {
        const QByteArray name = sheet.name.toUtf8();
        // Gives null for a name the library rejects, such as one too long or already used in this
        // workbook.
        lxw_worksheet* ws = workbook_add_worksheet(wb, name.constData());
        if (!ws)
            refuse(sheet.name);
        lxw_format* header = headerFormat(sheet.headerFill);
        // Rows start below all the headings: with two further heading rows, the first list row
        // lands on row index 3.
        const size_t headingRows = 1 + sheet.moreHeaders.size();
        for (size_t h = 0; h < headingRows; ++h) {
            const QStringList& heads = h == 0 ? sheet.headers : sheet.moreHeaders[h - 1];
            for (qsizetype c = 0; c < heads.size(); ++c) {
                const QByteArray t = heads[c].left(MaxCellText).toUtf8();
                check(worksheet_write_string(ws, lxw_row_t(h), lxw_col_t(c), t.constData(), header));
            }
        }
        // Stops after the row with the first error, so an overlong list does not run through all
        // that remains.
        for (size_t r = 0; r < sheet.rows.size() && err == LXW_NO_ERROR; ++r) {
            const lxw_row_t row = lxw_row_t(r + headingRows);
            for (size_t c = 0; c < sheet.rows[r].size(); ++c) {
                const Cell& cell = sheet.rows[r][c];
                const QVariant& v = cell.value;
                const lxw_col_t col = lxw_col_t(c);
                switch (v.typeId()) {
                case QMetaType::UnknownType:
                    // An empty cell is written only to carry a format; otherwise nothing is stored
                    // for it.
                    if (lxw_format* f = numberFormat(cell.numberFormat))
                        check(worksheet_write_blank(ws, row, col, f));
                    break;
                case QMetaType::Double:
                    check(worksheet_write_number(ws, row, col, v.toDouble(), numberFormat(cell.numberFormat)));
                    break;
                case QMetaType::QDate:
                case QMetaType::QDateTime: {
                    const QDateTime dt = v.toDateTime();
                    lxw_datetime x{};
                    x.year = dt.date().year();
                    x.month = dt.date().month();
                    x.day = dt.date().day();
                    x.hour = dt.time().hour();
                    x.min = dt.time().minute();
                    x.sec = dt.time().second();
                    // The file stores a date as a number, so without a date format it would show
                    // as one.
                    const QString code = cell.numberFormat.isEmpty() ? QStringLiteral("dd/mm/yyyy") : cell.numberFormat;
                    check(worksheet_write_datetime(ws, row, col, &x, numberFormat(code)));
                    break;
                }
                default: {
                    // Every other type, an int included, is written as text. The cut counts UTF-16
                    // units, before the UTF-8 conversion.
                    const QByteArray t = v.toString().left(MaxCellText).toUtf8();
                    check(worksheet_write_string(ws, row, col, t.constData(), numberFormat(cell.numberFormat)));
                }
                }
            }
        }
        for (size_t c = 0; c < sheet.widths.size(); ++c)
            worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), sheet.widths[c], nullptr);
    }
    // Needed even after an error, because it frees the workbook. The file is put together here, so
    // a path that cannot be written shows up in this result.
    const lxw_error closed = workbook_close(wb);
    if (err == LXW_NO_ERROR)
        err = closed;
    if (err != LXW_NO_ERROR) {
        QFile::remove(path);
        Fail(path, err);
    }
}

} // namespace ListWorkbook
