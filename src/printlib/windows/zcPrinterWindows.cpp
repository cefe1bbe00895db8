#include "windows/zcPrinter.h"

// The library's windows come with the preview and print dialog.
bool zcPrinter::pAskPrintOptions(zPrintDocArgs&, qint32&, qint32&)
{
    return false;
}

void zcPrinter::ChoosePrinter() {}

void zcPrinter::Preview(qint16, bool) {}
