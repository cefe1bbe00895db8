/*
 * Prints a range of pages, optionally after the dialog has changed it, on a surface opened for the
 * chosen printer. The printer is switched before the pages are counted for the final limits and
 * before the surface is opened.
 */
#include "windows/zcPrinter.h"

#include "layout/zPageWalker.h"
#include "layout/zPrinterDevice.h"
#include "layout/zSurface.h"
#include "model/modDeclare.h"
#include "model/zcDocument.h"
#include "zcUi.h"

#include <algorithm>

void zcPrinter::PrintDoc(zPrintDocArgs& args)
{
    zcDocument& doc = *m_document;
    qint32 first = args.StartPage != 0 ? args.StartPage : 1;
    qint32 last = args.EndPage != 0 ? args.EndPage : doc.Pages();
    // A reversed range shrinks to its first page: 5 to 3 becomes 5 to 5.
    if (last < first)
        last = first;

    if (args.ShowPrintOptions && !pAskPrintOptions(args, first, last))
        return;

    if (args.PrinterNumber != m_printerIndex)
        SwitchPrinter(args.PrinterNumber);
    // Pages that do not exist are not printed: the range keeps to the document.
    const qint32 count = doc.Pages();
    // Of 5 pages, 3 to 9 becomes 3 to 5, while 7 to 9 becomes 7 to 5 and prints nothing.
    last = std::min(last, count);
    first = std::max(first, 1);
    if (args.Copies <= 0)
        args.Copies = 1;
    if (first > last)
        return;

    zcUi::Hourglass hourglass;
    std::unique_ptr<zSurface> surface = zPrinterDevice::Current().StartDocument(doc.AppName());
    if (!surface)
        return;
    zPageWalker walker(doc);
    // Two copies of pages 1 to 3 come out as 1 2 3 1 2 3 when collated, otherwise as 1 1 2 2 3 3.
    if (args.Collate || args.Copies == 1) {
        for (int c = 0; c < args.Copies; ++c)
            walker.PrintPages(*surface, static_cast<qint16>(first), static_cast<qint16>(last));
    } else {
        for (qint32 p = first; p <= last; ++p)
            for (int c = 0; c < args.Copies; ++c)
                walker.PrintPages(*surface, static_cast<qint16>(p), static_cast<qint16>(p));
    }
    surface->EndDoc();
}
