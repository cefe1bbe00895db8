#pragma once

#include "Fixed.h"
#include "Recordset.h"

#include <QString>

// The positions of one sales document while it is open: an in-memory
// recordset with the fields STATE, PSTAT, POSID, MATID, QTY, UMQTY, MTEXT,
// QTYDEL, ETEXT, CTEXT, PRZNET, VALNET, VALSCO, VALIVA, VALTOT, PRZLST, LISID,
// GRIVA, DTCON in this order (amounts, quantities and rates fixed point), and
// the position counter.
// Row flag STATE: "" loaded and unchanged, "I" added, "U" a loaded row
// changed, "D" a loaded row to delete (kept in the set, not shown). The flag
// and counter rules live here and nowhere else: every path that adds, changes
// or deletes a position goes through these members.
class cPositionSet
{
public:
    cPositionSet();

    Recordset& Rs() { return *m_rs; }
    const RecordsetPtr& Ptr() const { return m_rs; }

    // The highest position number loaded or given out; 0 for a new document.
    qint32 Counter() const { return m_counter; }
    // A loaded row's number raises the counter (numbers are never reused
    // while the document is open).
    void NoteLoaded(qint32 posid);

    // A new position: the counter plus one, flag "I", state "OP", nothing
    // delivered. The new row is current; its number is returned.
    qint32 AppendNew();
    // The current row was changed: "U", unless it was added ("I" stays).
    void MarkChanged();
    // Deletes the current row: an added one leaves the set, a loaded one is
    // flagged "D".
    void DeleteCurrent();
    // Makes the row of that position current; false when there is none.
    bool Seek(qint32 posid);

    // The positions the window shows (every row not flagged "D").
    int ShownCount();

    struct Totals
    {
        Currency net, vat, total;
    };
    // The three totals of the positions not flagged "D": net and VAT summed
    // exactly and rounded to the cent, the total their sum; the values the
    // totals boxes show and the header stores.
    Totals ComputeTotals();

private:
    RecordsetPtr m_rs;
    qint32 m_counter = 0;
};
