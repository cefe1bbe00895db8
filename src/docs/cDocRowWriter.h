#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <span>

class Recordset;
class clsDB;

// The writes every stored document shares, table by table: its terms row,
// its flagged positions and its added partner rows. Each runs inside the
// caller's transaction and throws on the first failure; the inputs are never
// changed, so a unit run again writes the same rows.
namespace cDocRowWriter {

// A field of the in-memory positions and the position column it is saved to.
struct Column
{
    const char* field;
    const char* column;
};

// One chosen term (a null value is written as NULL).
struct Term
{
    QString column;
    QVariant value;
};

// The terms row of the document: inserted when it is missing (with the terms
// given), otherwise the given terms updated; a term not given keeps its
// stored value.
void WriteTerms(clsDB& db, const QString& table, qint32 docid, const QList<Term>& terms, bool stored);

// The flagged rows of pos (field 0 the flag, field "POSID" the number) into
// table: "I" appended, "U" rewritten by (DOCID, POSID), failing with
// RowNotFound when the row is gone, "D" deleted by key (nothing when it was
// never stored). Rows without a flag are not touched. adjust, when given,
// sees each written row after the columns were copied, before it is saved.
void WritePositions(clsDB& db, const QString& table, qint32 docid, Recordset& pos, std::span<const Column> columns,
                    bool stored, const std::function<void(Recordset& pos, Recordset& row)>& adjust = {});

// The header's amounts (NETVL, IVAVL, TOTVL of header) written from the
// stored positions of table, whoever wrote them: net and VAT summed exactly
// and rounded to the cent, the total their sum, as the positions' totals
// are computed. The rows are read locked, as last committed.
void WriteStoredTotals(clsDB& db, const QString& header, const QString& table, qint32 docid);

// A partner row of a document's role grid.
struct Partner
{
    QString flag;
    QVariant parid;
    QString role;
};
// The rows flagged "I" appended to table (keyed by its own RECID).
void WritePartners(clsDB& db, const QString& table, qint32 docid, const QList<Partner>& partners);

} // namespace cDocRowWriter
