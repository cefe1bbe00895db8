/*
 * Builds the movement rows that a production order posts. Make turns a kind of movement and its
 * data into a request, Append writes a request into a recordset as one new row, and Add chains the
 * two.
 */
#include "OdpMovRows.h"

#include "Recordset.h"

#include <QVariant>

MovPosting::Request OdpMovRows::Make(Kind kind, const QString& matId, Quantity qty, const QString& umQty,
                                     const QString& ref, qint32 docId, qint32 posRif, qint32 bpsid, bool skchk,
                                     const QString& ptext)
{
    struct Text
    {
        const char* sign;
        const char* movId;
        const char* mgfld;
        const char* htext;
        const char* ptext;
    };
    // Indexed directly by kind, so the rows must stay in the order of the Kind values, and a new
    // kind needs a row here.
    static const Text texts[] = {
        {"+", "EMPR", "Stock", "Avanzamento produzione: rif. ", "conferma di produzione "},
        {"-", "UMCL", "InWk", "Scarico da produzione: rif. ", "conferma di produzione"},
        {"-", "UMCL", "InWk", "Scarico da produzione: rif", "prelievo da produzione "},
        {"-", "UMPR", "Stock", "Prelievo di produzione: rif", "prelievo da produzione "},
        {"-", "UMPR", "Stock", "Prelievo di produzione: rif. ", "prelievo da produzione "},
    };
    const Text& t = texts[kind];
    MovPosting::Request r;
    r.matId = matId;
    r.qty = qty;
    r.um = umQty;
    r.sign = QString::fromLatin1(t.sign);
    r.movId = QString::fromLatin1(t.movId);
    r.mgfld = QString::fromLatin1(t.mgfld);
    // ref is joined without a separator: the first row with ref 12 gives "Avanzamento produzione:
    // rif. 12".
    r.htext = QString::fromUtf8(t.htext) + ref;
    // The caller's own position text wins; an empty one falls back to the text of the kind.
    r.ptext = ptext.isEmpty() ? QString::fromUtf8(t.ptext) : ptext;
    r.docRif = docId;
    r.posRif = posRif;
    r.docTyp = QStringLiteral("P");
    // Only these two kinds take bpsid from the caller, and a negative value becomes 0, which
    // Append treats as none.
    if (kind == ProductIssue || kind == HeldIssue)
        r.bpsid = bpsid > 0 ? bpsid : 0;
    r.skchk = skchk;
    return r;
}

void OdpMovRows::Append(Recordset& rs, const MovPosting::Request& r)
{
    rs.AddNew();
    rs.SetValue(QStringLiteral("MATID"), r.matId);
    rs.SetValue(QStringLiteral("QTY"), QVariant::fromValue(r.qty));
    rs.SetValue(QStringLiteral("UMQTY"), r.um);
    rs.SetValue(QStringLiteral("SIGN"), r.sign);
    rs.SetValue(QStringLiteral("MOVID"), r.movId);
    rs.SetValue(QStringLiteral("HTEXT"), r.htext);
    rs.SetValue(QStringLiteral("PTEXT"), r.ptext);
    rs.SetValue(QStringLiteral("DOCRIF"), r.docRif);
    // A zero posRif is not written, so the field keeps what AddNew gave it; a bpsid of 0 and a
    // false skchk are left out in the same way.
    if (r.posRif != 0)
        rs.SetValue(QStringLiteral("POSRIF"), r.posRif);
    rs.SetValue(QStringLiteral("DOCTYP"), r.docTyp);
    rs.SetValue(QStringLiteral("MGFLD"), r.mgfld);
    if (r.bpsid > 0)
        rs.SetValue(QStringLiteral("BPSID"), r.bpsid);
    if (r.skchk)
        rs.SetValue(QStringLiteral("SKCHK"), true);
    rs.Update();
}

void OdpMovRows::Add(Recordset& rs, Kind kind, const QString& matId, Quantity qty, const QString& umQty,
                     const QString& ref, qint32 docId, qint32 posRif, qint32 bpsid, bool skchk)
{
    Append(rs, Make(kind, matId, qty, umQty, ref, docId, posRif, bpsid, skchk));
}
