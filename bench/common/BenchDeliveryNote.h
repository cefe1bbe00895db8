/*
 * Builds a cDeliveryNote in memory from constants and the row index alone, so equal counts give
 * equal notes and runs can be compared.
 */
#pragma once

#include "cDeliveryNote.h"

// The delivery benchmarks' note: a delivery of positions rows of the same
// shape, with packages, weight and one role.
inline cDeliveryNote BenchDeliveryNote(int positions)
{
    cDeliveryNote note;
    note.header.docType = QStringLiteral("CON");
    note.header.state = QStringLiteral("OP");
    note.header.partner = 1;
    note.header.orderDate = note.header.deliveryDate = QDate(2026, 5, 12);
    note.header.text = QStringLiteral("Consegna di prova");
    note.terms.packages = 12;
    note.terms.weight = Quantity::FromInt(340);
    // With 0 positions the note still has its header, terms and role.
    for (int i = 0; i < positions; ++i) {
        DeliveryPosition p;
        // The index is padded to five digits, 7 giving ART00007; from 100000 on the code simply
        // grows longer.
        p.matId = QStringLiteral("ART%1").arg(i, 5, 10, QLatin1Char('0'));
        p.text = QStringLiteral("Articolo di prova %1").arg(i);
        p.qty = *Quantity::Parse(u"3.5");
        p.unit = QStringLiteral("PZ");
        p.serials = QStringLiteral("SN%1").arg(i);
        note.AddPosition(p);
    }
    DeliveryRole r;
    r.flag = QStringLiteral("I");
    r.parid = 11;
    r.parcd = QStringLiteral("DM");
    note.roles << r;
    return note;
}
