#include "OdpMovRows.h"

#include "Recordset.h"

#include <QVariant>

void OdpMovRows::Add(Recordset& rs, Kind kind, const QString& matId, Quantity qty, const QString& umQty,
                     const QString& ref, qint32 docId, qint32 posRif, qint32 bpsid, bool skchk)
{
    struct Text
    {
        const char* sign;
        const char* movId;
        const char* mgfld;
        const char* htext;
        const char* ptext;
    };
    static const Text texts[] = {
        {"+", "EMPR", "Stock", "Avanzamento produzione: rif. ", "conferma di produzione "},
        {"-", "UMCL", "InWk", "Scarico da produzione: rif. ", "conferma di produzione"},
        {"-", "UMCL", "InWk", "Scarico da produzione: rif", "prelievo da produzione "},
        {"-", "UMPR", "Stock", "Prelievo di produzione: rif", "prelievo da produzione "},
    };
    const Text& t = texts[kind];
    rs.AddNew();
    rs.SetValue(QStringLiteral("MATID"), matId);
    rs.SetValue(QStringLiteral("QTY"), QVariant::fromValue(qty));
    rs.SetValue(QStringLiteral("UMQTY"), umQty);
    rs.SetValue(QStringLiteral("SIGN"), QString::fromLatin1(t.sign));
    rs.SetValue(QStringLiteral("MOVID"), QString::fromLatin1(t.movId));
    rs.SetValue(QStringLiteral("HTEXT"), QString::fromUtf8(t.htext) + ref);
    rs.SetValue(QStringLiteral("PTEXT"), QString::fromUtf8(t.ptext));
    rs.SetValue(QStringLiteral("DOCRIF"), docId);
    if (posRif != 0)
        rs.SetValue(QStringLiteral("POSRIF"), posRif);
    rs.SetValue(QStringLiteral("DOCTYP"), QStringLiteral("P"));
    rs.SetValue(QStringLiteral("MGFLD"), QString::fromLatin1(t.mgfld));
    if (bpsid > 0 && kind != Receipt && kind != ComponentIssue)
        rs.SetValue(QStringLiteral("BPSID"), bpsid);
    if (skchk)
        rs.SetValue(QStringLiteral("SKCHK"), true);
    rs.Update();
}
