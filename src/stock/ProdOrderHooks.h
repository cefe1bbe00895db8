#pragma once

#include "cConditions.h"

#include <QString>

#include <functional>
#include <optional>

class clsDB;

// What the stock service hands to a production-order printout: the template
// (a name under the program folder), the preview title when the variant has
// one, and the report parameters. Preview on, language 6, no progress and no
// print dialog are the printout's fixed settings.
struct OdpPrintout
{
    QString reportFile;           // "\res\OdpDoc.rep" and the like
    std::optional<QString> title; // none: the printout sets no title
    qint32 docId = 0;             // parameter "DOCID"
    QString newLine;              // parameter "NEWLINE"
    std::optional<qint32> posId;  // parameter "POSID", only for one phase
};

// The doors into the areas above stock: production fills the order windows
// and the printouts, purchasing its numbering, sales its document opener.
// An empty hook leaves the function not available, and the caller says so.
struct ProdOrderHooks
{
    // A new production order of type eType (0 "ODP", 1 "OPP", 2 "ODL"), with
    // phases or without.
    std::function<void(bool withPhases, qint32 eType, const QString& sBPSID)> NewOrder;
    // Opens an order, for editing when bEdit.
    std::function<void(bool withPhases, const QString& sDocID, bool bEdit)> OpenOrder;
    // The order list window frmOdpList: mode 0 one row per order, 1 one row
    // per position; the conditions hold the protected type filter.
    std::function<void(int mode, const QString& caption, const cConditions& conditions)> OrderList;
    // Lays out and previews a production-order printout.
    std::function<void(const OdpPrintout& printout)> Print;
    // Purchasing's number of a new purchase document of the type in the year,
    // taken on db inside the transaction that writes it. Empty: the stock
    // area's own rule (highest number of the year and series + 1).
    std::function<long long(clsDB& db, qint32 year, const QString& docType)> PurchaseNumber;
    // Opens a sales document.
    std::function<void(const QString& sDocID, bool bEdit)> OpenSalesDoc;
};
