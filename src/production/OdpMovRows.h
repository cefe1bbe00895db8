#pragma once

#include "Fixed.h"

#include <QString>

class Recordset;

// The movement requests of a production order (DOCTYP "P", DOCRIF the order):
// one builder for every caller, so the kinds, stock kinds and texts stay one.
namespace OdpMovRows {

enum Kind {
    Receipt,        // the product into "Stock" ("EMPR")
    ProductIssue,   // a contract-work product out of "InWk" ("UMCL")
    HeldIssue,      // a contract-work component out of "InWk" ("UMCL")
    ComponentIssue, // a component out of "Stock" ("UMPR")
};

// Appends one request; ref ends the header text (the order's number), posRif
// is the component's position (0: none), bpsid the holder of a contract-work
// item (0: none), skchk leaves the row out of the availability marks.
void Add(Recordset& rsMov, Kind kind, const QString& matId, Quantity qty, const QString& umQty, const QString& ref,
         qint32 docId, qint32 posRif, qint32 bpsid, bool skchk = false);

} // namespace OdpMovRows
