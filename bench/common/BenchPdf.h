#pragma once

// Printouts timed to the closed PDF: the run's output folder, the check that a
// PDF was written to its end, the preview replaced by printing to PDF, and
// the print library's own list printout as the reference.
#include "PrintListScenario.h"
#include "modModal.h"

#include "layout/zPrinterDevice.h"
#include "windows/frmPreview.h"
#include "windows/zcPrinter.h"

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <memory>

namespace bench {

inline QString OutFile(const QString& name)
{
    static QTemporaryDir dir;
    return dir.filePath(name);
}

inline bool ClosedPdf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.size() > 1000 && f.readAll().contains("%%EOF");
}

// While it lives, every preview prints its document to path and closes; pages
// is the last document's page count.
inline std::unique_ptr<modModal::ScopedHandler<frmPreview>> PreviewToPdf(const QString& path, int& pages)
{
    return std::make_unique<modModal::ScopedHandler<frmPreview>>([&pages, path](frmPreview& p) {
        zPrinterDevice::SetOutputFileName(path);
        p.Document()->PrintDoc();
        pages = p.Document()->Document()->Pages();
        p.cmdClose->click();
    });
}

// The list printout of rows x 8 columns built, laid out and printed to path.
inline bool PrintListPdf(const QString& path, int rows)
{
    QFile::remove(path);
    zPrinterDevice::SetOutputFileName(path);
    zcPrinter job;
    BuildList(*job.Document(), rows);
    job.PrintDoc();
    return ClosedPdf(path);
}

} // namespace bench
