// List printing: a list's or a grid's visible columns and rows laid out with
// the print library and shown in its preview; and the library's attachment
// to the program's own message box, modal windows and file questions.
#include "services/modServices.h"

#include "PagolyError.h"
#include "TorvikError.h"
#include "cHGlass.h"
#include "modDBMain.h"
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
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <optional>

namespace modServices {

void ReportPrintError(const QString& place)
{
    try {
        throw;
    } catch (const PagolyError& e) {
        modMessage::ReportError(place, TorvikError(e.Number(), e.Source(), e.Description()));
    } catch (...) {
        modMessage::ReportCurrentError(place);
    }
}

namespace {

const QString PrintPlace = QStringLiteral("Modulo modServices->PrintList");
constexpr double TwipsPerMm = 1440.0 / 25.4;
constexpr double PortraitWidthMm = 180; // wider lists print across the sheet
constexpr qint32 White = 0xFFFFFF;

[[noreturn]] void NotSet()
{
    throw TorvikError(91, QStringLiteral("modServices"), QStringLiteral("Variabile oggetto o variabile del blocco With non impostata"));
}

// What a printout takes of a list or a grid: its visible columns, numbered
// among all the columns from 1, and the texts of its rows.
struct PrintColumn
{
    int n = 0;
    double widthMm = 0;
    QString header;
    std::optional<zePrinterAlign> align; // none: the template stays left-aligned
};
struct PrintTable
{
    std::vector<PrintColumn> columns;
    std::vector<QStringList> rows;
};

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

PrintTable ListTable(const QTreeWidget& lv)
{
    PrintTable t;
    const QTreeWidgetItem* head = lv.headerItem();
    std::vector<int> shown;
    for (int c = 0; c < lv.columnCount(); ++c) {
        const int px = lv.isColumnHidden(c) ? 0 : lv.columnWidth(c);
        if (px <= 0)
            continue;
        shown.push_back(c);
        t.columns.push_back({c + 1, PixelsToMm(px), head->text(c), PrintAlign(head->textAlignment(c))});
    }
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(&lv), QTreeWidgetItemIterator::NotHidden); *it; ++it) {
        if ((*it)->parent())
            continue;
        QStringList& row = t.rows.emplace_back();
        for (int c : shown)
            row << (*it)->text(c);
    }
    return t;
}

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

// The printout's steps. With goOn a failing step is reported and the next one
// runs (the grid's printout); otherwise the first failure ends the printout
// before the preview.
void PrintTableOf(const std::function<PrintTable()>& read, const QString& title, bool goOn)
{
    std::optional<cHGlass> hourglass;
    std::unique_ptr<zcPrinter> job;
    std::shared_ptr<zcDocument> document;
    PrintTable table;
    bool failed = false;
    auto step = [&](const std::function<void()>& f) {
        if (failed && !goOn)
            return;
        try {
            f();
        } catch (...) {
            failed = true;
            ReportPrintError(PrintPlace);
        }
    };
    auto doc = [&]() -> zcDocument& {
        if (!document)
            NotSet();
        return *document;
    };
    auto printer = [&]() -> zcPrinter& {
        if (!job)
            NotSet();
        return *job;
    };

    step([&] {
        hourglass.emplace();
        job = std::make_unique<zcPrinter>();
        table = read();
    });
    step([&] {
        double total = 0;
        for (const PrintColumn& c : table.columns)
            total += c.widthMm;
        printer().SetOrientation(total > PortraitWidthMm ? zLandscape : zPortrait);
    });
    step([&] {
        document = printer().Document();
        doc().Reset();
        doc().SetPageSize(eA4size);
        doc().SetScaleMode(eMillimetre);
        doc().SetMarginBottom(10);
        doc().SetMarginTop(10);
        doc().SetMarginLeft(5);
        doc().SetMarginRight(5);
    });
    step([&] {
        doc().AddTemplateBlock(QStringLiteral("Arial"), 8, QStringLiteral("lblDate"), false, false, false, 0, eLeft, 0, 0, 40);
        Plain(Template(doc(), QStringLiteral("lblDate")));
        doc().AddTemplateBlock(QStringLiteral("Arial"), 14, QStringLiteral("lblTitle"), true, false, false, 0, eCentre, 10, 0, 150);
        Plain(Template(doc(), QStringLiteral("lblTitle")));
    });
    step([&] {
        double x = 0;
        for (const PrintColumn& c : table.columns) {
            const QString header = QStringLiteral("lblHeader%1").arg(c.n);
            const QString value = QStringLiteral("lblValue%1").arg(c.n);
            doc().AddTemplateBlock(QStringLiteral("Arial"), 10, header, true, false, false, 0, eLeft, float(x), 0,
                                   float(c.widthMm), true);
            zcFormatBlock& h = Template(doc(), header);
            h.SetBorderMargin(1);
            h.SetShowBorder(true);
            h.SetBorderLine(1);
            h.SetBorderColor(0);
            h.SetBorderStyle(fbsAll);
            h.SetTop(0);
            h.SetBorderShading(White);
            if (c.align)
                h.SetAlignment(*c.align);
            doc().AddTemplateBlock(QStringLiteral("Arial"), 10, value, false, false, false, 0, eLeft, float(x), 0,
                                   float(c.widthMm), true);
            zcFormatBlock& v = Template(doc(), value);
            Plain(v);
            if (c.align)
                v.SetAlignment(*c.align);
            x += c.widthMm;
        }
    });
    step([&] {
        auto add = [&](const QString& text, const QString& key) {
            doc().AddTextBlock(text, key, false, true, false, QString(), {}, {}, false, true);
        };
        // The moment of the call, in the program's date form.
        add(modDBMain::NullToStr(modEnvironment::Now()), QStringLiteral("lblDate"));
        add(title, QStringLiteral("lblTitle"));
        if (table.columns.empty())
            return;
        // A row's cells stand side by side; its last one starts the next row below.
        auto endRow = [&] { doc().DocumentItems().RecentText()->SetVAlignNextItem(false); };
        for (const PrintColumn& c : table.columns)
            add(c.header, QStringLiteral("lblHeader%1").arg(c.n));
        endRow();
        for (const QStringList& row : table.rows) {
            for (size_t i = 0; i < table.columns.size(); ++i)
                add(row.value(qsizetype(i)), QStringLiteral("lblValue%1").arg(table.columns[i].n));
            endRow();
        }
    });
    document.reset();
    hourglass.reset();
    step([&] { printer().Preview(1, false); });
}

} // namespace

void PrintList(QTreeWidget* lv, const QString& title)
{
    PrintTableOf([lv] {
        if (!lv)
            NotSet();
        return ListTable(*lv);
    }, title, false);
}

void PrintGrid(QTableWidget* grid, const QString& title)
{
    PrintTableOf([grid] {
        if (!grid)
            NotSet();
        return GridTable(*grid);
    }, title, true);
}

bool CheckLVSel(const QTreeWidget* lv)
{
    try {
        if (!lv)
            NotSet();
        return !lv->selectedItems().isEmpty();
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Modulo modServices->CheckLVSel"));
        return false;
    }
}

void AttachPrintLibrary()
{
    zcUi::SetMsgBox([](const QString& prompt, int style, const QString& title) {
        return int(modMessage::MsgBox(prompt, style, title));
    });
    zcUi::SetShowModal([](QDialog& dialog) { return modModal::ShowModal(dialog); });
    zcUi::SetGetSaveFileName([](const QString& caption, const QString& suggested, const QString& filter) {
        return modFileDialog::GetSaveFileName(caption, suggested, filter);
    });
    frmLogOperation::SetPrinter([](frmLogOperation& log) { PrintList(log.lvList, log.Label1->text()); });
}

} // namespace modServices
