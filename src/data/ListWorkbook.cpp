#include "ListWorkbook.h"

#include "DataError.h"
#include "Variant.h"

#include <QFile>
#include <QLocale>

#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>

namespace {

const QString Source = QStringLiteral("ListWorkbook");

constexpr int MaxCellText = 32767;      // the longest text a cell holds
constexpr int MaxSheetName = 30;
constexpr lxw_color_t HeaderColour = 0xC0C0C0; // the grey of a column heading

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

std::optional<double> ListNumber(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // The list shows numbers the Italian way; a plain "1234.5" is read too.
    static const QLocale italian(QLocale::Italian, QLocale::Italy);
    bool ok = false;
    double d = italian.toDouble(t, &ok);
    if (!ok)
        d = QLocale::c().toDouble(t, &ok);
    return ok && std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
}

// Characters a column needs for its text (the heading is bold, a little wider).
double TextWidth(const QString& text, bool bold) { return double(text.size()) * (bold ? 1.15 : 1.0); }

} // namespace

namespace ListWorkbook {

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
    while (name.endsWith(u'\''))
        name.chop(1);
    return name.trimmed().isEmpty() ? QStringLiteral("Lista") : name;
}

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
    if (const auto n = ListNumber(text))
        return *n;
    return text;
}

void Write(const ListSheet& list, const QString& sheetName, const QString& path)
{
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook* wb = workbook_new(file.constData());
    if (!wb)
        DataError::Throw(DataError::FileAccess, Source, QStringLiteral("Impossibile creare la cartella di lavoro %1").arg(path));
    const QByteArray name = sheetName.toUtf8();
    lxw_worksheet* ws = workbook_add_worksheet(wb, name.constData());
    if (!ws) {
        workbook_close(wb);
        QFile::remove(path);
        DataError::Throw(DataError::InvalidArgument, Source, QStringLiteral("Nome di foglio non valido: %1").arg(sheetName));
    }
    lxw_format* header = workbook_add_format(wb);
    format_set_bold(header);
    format_set_border(header, LXW_BORDER_THIN);
    format_set_bg_color(header, HeaderColour);
    lxw_format* dateOnly = workbook_add_format(wb);
    format_set_num_format(dateOnly, "dd/mm/yyyy");

    lxw_error err = LXW_NO_ERROR;
    auto check = [&err](lxw_error e) {
        if (err == LXW_NO_ERROR && e != LXW_NO_ERROR)
            err = e;
    };
    std::vector<double> widths(list.columns.size(), 0.0);
    for (size_t c = 0; c < list.columns.size(); ++c) {
        const QByteArray t = list.columns[c].title.left(MaxCellText).toUtf8();
        check(worksheet_write_string(ws, 0, lxw_col_t(c), t.constData(), header));
        widths[c] = TextWidth(list.columns[c].title, true);
    }
    for (size_t r = 0; r < list.rows.size() && err == LXW_NO_ERROR; ++r) {
        const lxw_row_t row = lxw_row_t(r + 1);
        for (size_t c = 0; c < list.columns.size(); ++c) {
            const QString text = c < size_t(list.rows[r].size()) ? list.rows[r][qsizetype(c)] : QString();
            const QVariant v = CellValue(text, list.columns[c].sortKind);
            const lxw_col_t col = lxw_col_t(c);
            switch (v.typeId()) {
            case QMetaType::UnknownType: break;
            case QMetaType::Double: check(worksheet_write_number(ws, row, col, v.toDouble(), nullptr)); break;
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
                check(worksheet_write_datetime(ws, row, col, &x, dateOnly));
                break;
            }
            default: {
                const QByteArray t = v.toString().left(MaxCellText).toUtf8();
                check(worksheet_write_string(ws, row, col, t.constData(), nullptr));
            }
            }
            widths[c] = std::max(widths[c], TextWidth(text, false));
        }
    }
    for (size_t c = 0; c < widths.size(); ++c)
        worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), std::clamp(widths[c] + 2.0, 6.0, 80.0), nullptr);
    const lxw_error closed = workbook_close(wb);
    if (err == LXW_NO_ERROR)
        err = closed;
    if (err != LXW_NO_ERROR) {
        QFile::remove(path);
        Fail(path, err);
    }
}

} // namespace ListWorkbook
