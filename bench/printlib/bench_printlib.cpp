// List printouts of 8 columns by N rows: built, laid out and printed to PDF by
// the print library, against the same table laid out by QTextDocument.
#include "layout/zPageWalker.h"
#include "layout/zPrinterDevice.h"
#include "model/modDeclare.h"
#include "model/zcDocument.h"
#include "model/zcFormatBlock.h"
#include "model/zcTextBlock.h"
#include "export/zCodePage.h"
#include "export/zCompress.h"
#include "windows/frmPreview.h"
#include "windows/zcPrinter.h"
#include "zcUi.h"
#include "PrintListScenario.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QPageSize>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <benchmark/benchmark.h>
#include <cstdlib>

namespace {

using namespace bench;

// The argument is the number of rows; SetComplexityN hands it to the growth fit that Complexity()
// requests at registration.
void BM_PagolyBuild(benchmark::State& state)
{
    zcDocument doc;
    for (auto _ : state)
        BuildList(doc, static_cast<int>(state.range(0)));
    state.SetComplexityN(state.range(0));
}

// The list is built once, outside the timing. Each iteration flags the whole document as changed
// and requests repagination before asking for the page count, so the flagging is timed too.
void BM_PagolyPaginate(benchmark::State& state)
{
    zcDocument doc;
    BuildList(doc, static_cast<int>(state.range(0)));
    // Wide enough for these lists: 14,040 rows make about 500 pages, some 28 rows a page, so
    // 50,000 rows come to roughly 1,800 pages.
    qint16 pages = 0;
    for (auto _ : state) {
        doc.MarkAllChanged();
        modDeclare::SetRepaginate();
        pages = doc.Pages();
    }
    state.counters["pages"] = pages;
    state.SetComplexityN(state.range(0));
}

void BM_PagolyPrintPdf(benchmark::State& state)
{
    // Declared before the job so that the folder, removed with its PDF on destruction, outlives
    // it.
    QTemporaryDir dir;
    zPrinterDevice::SetOutputFileName(dir.filePath("bench.pdf"));
    zcPrinter job;
    BuildList(*job.Document(), static_cast<int>(state.range(0)));
    // Asks for the page count before the loop, to keep that work out of the printing time.
    job.Document()->Pages();
    for (auto _ : state)
        job.PrintDoc();
    state.counters["pages"] = job.Document()->Pages();
    state.SetComplexityN(state.range(0));
}

// The same table in Qt's own layout, on the same page, fonts and widths.
void BM_QTextDocumentLayout(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    int pages = 0;
    for (auto _ : state) {
        // A new document per iteration, so the time covers filling the table as well as laying it
        // out.
        QTextDocument td;
        td.setDocumentMargin(0);
        const QSizeF a4 = QPageSize(QPageSize::A4).size(QPageSize::Point);
        // Millimetres to points: 5 mm off the left and right, 10 mm off the top and bottom. The
        // width loses 10 / 25.4 * 72 = 28.3 points, the height 56.7. The document margin is zero
        // above so that nothing is taken off twice.
        td.setPageSize(QSizeF(a4.width() - 2 * 5 / 25.4 * 72, a4.height() - 2 * 10 / 25.4 * 72));
        QFont f("Arial");
        f.setPointSizeF(10);
        td.setDefaultFont(f);
        QTextCursor cur(&td);
        cur.insertText("01/01/2024 10:00\nElenco articoli\n");
        QTextTableFormat fmt;
        fmt.setCellPadding(1 / 25.4 * 72);
        fmt.setCellSpacing(0);
        fmt.setBorder(0);
        QList<QTextLength> widths;
        for (float w : Widths)
            widths.append(QTextLength(QTextLength::FixedLength, w / 25.4 * 72));
        fmt.setColumnWidthConstraints(widths);
        // Qt repeats the header row on every page the table reaches. It is also why the table has
        // rows + 1 rows and data row r goes to table row r + 1.
        fmt.setHeaderRowCount(1);
        QTextTable* table = cur.insertTable(rows + 1, Columns, fmt);
        for (int c = 0; c < Columns; ++c)
            table->cellAt(0, c).firstCursorPosition().insertText(QStringLiteral("Colonna %1").arg(c + 1));
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < Columns; ++c)
                table->cellAt(r + 1, c).firstCursorPosition().insertText(Cell(r, c));
        // Qt lays out lazily; asking for the page count forces the layout to finish, so it belongs
        // inside the loop.
        pages = td.pageCount();
    }
    state.counters["pages"] = pages;
    state.SetComplexityN(state.range(0));
}

// The three inputs of the compression figures.
QByteArray Sample(int which)
{
    // All three samples are made on the first call and kept; the text being non-empty marks them
    // as ready.
    static QByteArray text, bitmap, random;
    if (text.isEmpty()) {
        QTemporaryDir dir;
        zcDocument doc;
        BuildList(doc, 2000);
        const QString path = dir.filePath("list.pgd");
        (void)doc.Save(path);
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        // In the saved file the packed text part starts at byte 16, and its length is read at
        // offset 11.
        const QByteArray file = f.readAll();
        // The text part, expanded again: what zCx and zlib are both given.
        text = modDeclare::UnpackBytes(file.mid(16, modDeclare::BytesToLong(file, 11)));
        zcPrinter job;
        BuildList(*job.Document(), 200);
        QImage page;
        job.RenderPreviewPage(page, 1);
        QBuffer buffer(&bitmap);
        buffer.open(QIODevice::WriteOnly);
        // BMP is written uncompressed, so the compressors are given raw pixels.
        page.save(&buffer, "BMP");
        random.resize(1 << 20);
        // The fixed seed yields the same 1,048,576 bytes in every run. Random bytes hardly shrink,
        // so their ratio stays near 1.
        QRandomGenerator rng(7);
        for (char& c : random)
            c = static_cast<char>(rng.bounded(256));
    }
    return which == 0 ? text : which == 1 ? bitmap : random;
}

// The numbering has to match the one in Sample.
const char* SampleName(int which)
{
    return which == 0 ? "text part" : which == 1 ? "page BMP" : "random";
}

void BM_ZcxPack(benchmark::State& state)
{
    // Fetched before the loop, so that making the samples on the first call is not timed.
    const QByteArray in = Sample(static_cast<int>(state.range(0)));
    QByteArray out;
    for (auto _ : state)
        benchmark::DoNotOptimize(out = modDeclare::PackBytes(in));
    state.SetLabel(SampleName(static_cast<int>(state.range(0))));
    // Packed size over input size, so smaller is better: 250 bytes from 1,000 give 0.25.
    state.counters["ratio"] = static_cast<double>(out.size()) / in.size();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * in.size());
}

void BM_ZcxUnpack(benchmark::State& state)
{
    const QByteArray in = Sample(static_cast<int>(state.range(0)));
    // Packed once, untimed. The throughput below counts the expanded bytes, which makes it
    // comparable with that of packing.
    const QByteArray packed = modDeclare::PackBytes(in);
    for (auto _ : state)
        benchmark::DoNotOptimize(modDeclare::UnpackBytes(packed));
    state.SetLabel(SampleName(static_cast<int>(state.range(0))));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * in.size());
}

void BM_QCompress(benchmark::State& state)
{
    const QByteArray in = Sample(static_cast<int>(state.range(0)));
    const int level = static_cast<int>(state.range(1));
    QByteArray out;
    for (auto _ : state)
        benchmark::DoNotOptimize(out = qCompress(in, level));
    state.SetLabel(QStringLiteral("%1, level %2").arg(SampleName(static_cast<int>(state.range(0)))).arg(level).toStdString());
    // qCompress puts a four-byte length before the zlib data, and the ratio includes it.
    state.counters["ratio"] = static_cast<double>(out.size()) / in.size();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * in.size());
}

// The preview of a 500-page list: from the call until page 1 (or the last page) is on screen.
void BM_PreviewFirstDisplay(benchmark::State& state)
{
    const bool last = state.range(0) == 1;
    zcPrinter job;
    BuildList(*job.Document(), 14040); // about 500 pages
    qint16 pages = 0;
    for (auto _ : state) {
        // Flagging the document and installing the callback stay untimed; only the Preview call is
        // measured, including the show and hide inside the callback.
        state.PauseTiming();
        job.Document()->MarkAllChanged();
        modDeclare::SetRepaginate();
        // Stands in for the modal loop, so that Preview returns without anyone closing the window.
        // The cast is unchecked and holds only while the dialog passed in is a frmPreview.
        zcUi::SetShowModal([&](QDialog& d) {
            d.show(); // lays out and draws the start page
            pages = static_cast<frmPreview&>(d).PageCount();
            d.hide();
            return 0;
        });
        state.ResumeTiming();
        job.Preview(last ? 500 : 1);
    }
    // The callback refers to the local page count, so it must be removed before this function
    // returns.
    zcUi::SetShowModal(nullptr);
    state.counters["pages"] = pages;
    state.SetLabel(last ? "last page" : "page 1");
}

} // namespace

BENCHMARK(BM_ZcxPack)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZcxUnpack)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
// Every sample at every level, nine runs in all; the first argument is the sample, the second the
// zlib level.
BENCHMARK(BM_QCompress)->ArgsProduct({{0, 1, 2}, {1, 6, 9}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreviewFirstDisplay)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PagolyBuild)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_PagolyPaginate)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->Complexity();
// A single iteration, so each figure is one complete fill and layout, not an average.
BENCHMARK(BM_QTextDocumentLayout)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->Complexity()->Iterations(1);
BENCHMARK(BM_PagolyPrintPdf)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    // With an empty printer list set before the reset, the run does not take its list from the
    // machine's own printers.
    zPrinterDevice::SetInstalledPrinters(QList<zPrinterEntry>{});
    zPrinterDevice::Current().ResetToDefault();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
