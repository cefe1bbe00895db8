/*
 * Backs the print tests with queries over recorded glyphs, a reset of the shared printer state
 * around each test, and a page filler. SetUp brings the static printer, layout and dialog settings
 * to known values; TearDown drops the hooks a test may have left.
 */
#include "PrintTestSupport.h"

#include "layout/zPrinterDevice.h"
#include "model/modDeclare.h"
#include "model/zcDocument.h"
#include "model/zcFormatBlock.h"
#include "zcUi.h"

#include <algorithm>
#include <map>

QString RecordingSurface::PageText(int p) const
{
    // Glyphs grouped by their line (y), each line sorted by x.
    std::map<float, QList<Glyph>> lines;
    // The map yields lines by rising y whatever the drawing order; glyphs share a line only if
    // their y values are exactly equal.
    for (const Glyph& g : glyphs)
        if (g.page == p)
            lines[g.y].append(g);
    QStringList out;
    for (auto& [y, list] : lines) {
        std::sort(list.begin(), list.end(), [](const Glyph& a, const Glyph& b) { return a.x < b.x; });
        QString s;
        for (const Glyph& g : list)
            s += g.c;
        out << s;
    }
    return out.join(QLatin1Char('\n'));
}

QList<RecordingSurface::Glyph> RecordingSurface::On(int p) const
{
    QList<Glyph> out;
    for (const Glyph& g : glyphs)
        if (g.page == p)
            out.append(g);
    return out;
}

void PrintLibTest::SetUp()
{
    zPrinterDevice::SetInstalledPrinters(QList<zPrinterEntry>{});
    zPrinterDevice::SetMetrics(nullptr);
    zPrinterDevice::SetSurfaceFactory(nullptr);
    zPrinterDevice::SetOutputFileName(QString());
    zPrinterDevice::Current().ResetToDefault();
    modDeclare::Layout() = modDeclare::zLayoutValues{};
    // An unplanned box fails the test but still answers Ok, so the code under test runs on without
    // waiting.
    zcUi::SetMsgBox([](const QString& prompt, int, const QString&) -> int {
        ADD_FAILURE() << "unexpected message box: " << prompt.toStdString();
        return zcUi::Ok;
    });
}

void PrintLibTest::TearDown()
{
    zcUi::SetMsgBox(nullptr);
    zcUi::SetShowModal(nullptr);
    zPrinterDevice::SetMetrics(nullptr);
    zPrinterDevice::SetSurfaceFactory(nullptr);
}

void PrintLibTest::UseFixedMetrics()
{
    zPrinterDevice::SetMetrics(std::make_shared<FixedMetrics>());
}

void FillPages(zcDocument& doc, int pages)
{
    for (int p = 1; p <= pages; ++p) {
        doc.AddFormatBlock(QStringLiteral("page %1").arg(p), "Arial", 10);
        // For 3 pages, blocks 1 and 2 carry the break and block 3 none.
        if (p < pages)
            doc.DocumentItems().RecentFormat()->SetNewPage(After_np);
    }
}
