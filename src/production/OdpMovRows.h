#pragma once

#include "Fixed.h"
#include "cMovPosting.h"

#include <QString>

class Recordset;

// The movement requests of a production order (DOCTYP "P", DOCRIF the order),
// of either kind of order: one builder for every caller, so the kinds, stock
// kinds and texts stay one.
namespace OdpMovRows {

enum Kind {
    Receipt,        // the product into "Stock" ("EMPR")
    ProductIssue,   // a contract-work product out of "InWk" ("UMCL")
    HeldIssue,      // a contract-work component out of "InWk" ("UMCL")
    ComponentIssue, // a component out of "Stock" ("UMPR")
    AssemblyIssue,  // a sub-assembly made for the order and used at once ("UMPR")
};

// One request: ref ends the header text (the order's number), posRif is the
// position it belongs to (0: none), bpsid the holder of a contract-work item
// (0: none), skchk leaves the row out of the availability marks; ptext empty
// gives the kind's own position text.
MovPosting::Request Make(Kind kind, const QString& matId, Quantity qty, const QString& umQty, const QString& ref,
                         qint32 docId, qint32 posRif, qint32 bpsid, bool skchk = false, const QString& ptext = {});
// A request as a row of the movement-request set.
void Append(Recordset& rsMov, const MovPosting::Request& r);
// Make, then Append.
void Add(Recordset& rsMov, Kind kind, const QString& matId, Quantity qty, const QString& umQty, const QString& ref,
         qint32 docId, qint32 posRif, qint32 bpsid, bool skchk = false);

} // namespace OdpMovRows
