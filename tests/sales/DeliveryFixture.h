#pragma once

#include "SalesFixture.h"
#include "cDeliveryNote.h"

namespace sales_test {

// A delivery note of partner 1 dated date with n positions (item A1, 1, 2,
// ... PZ) and one delivery address, as the window hands it to the save.
inline cDeliveryNote DeliveryNote(const QDate& date, int n = 2, const QString& type = QStringLiteral("CON"))
{
    cDeliveryNote note;
    note.header.docType = type;
    note.header.state = QStringLiteral("OP");
    note.header.partner = 1;
    note.header.orderDate = note.header.deliveryDate = date;
    for (int i = 1; i <= n; ++i) {
        DeliveryPosition p;
        p.matId = QStringLiteral("A1");
        p.text = QStringLiteral("Vite %1").arg(i);
        p.qty = Quantity::FromInt(i);
        p.unit = QStringLiteral("PZ");
        note.AddPosition(p);
    }
    DeliveryRole r;
    r.flag = QStringLiteral("I");
    r.parid = 11;
    r.parcd = QStringLiteral("DM");
    note.roles << r;
    return note;
}

// Besides the sales fixture: a second customer (2), a supplier (5), a
// carrier (6), a contact of customer 1 (12), the units, three items (B2
// without a sales unit) and a sales order (DOCID 1) of three positions.
class DeliveryTest : public SalesTest
{
protected:
    void SetUp() override
    {
        SalesTest::SetUp();
        if (HasFatalFailure())
            return;
        for (const char* sql : {
                 "INSERT INTO MBPS1 (BPSID, BPTYP, NAME1, CITYN, VALEN, BPDEF) VALUES "
                 "(2, 'C', 'Beta Srl', 'Bergamo', 0, 0), (5, 'S', 'Gamma Forniture', 'Brescia', 0, 0), "
                 "(6, 'S', 'Vettori Uniti', 'Lodi', 0, 1)",
                 "INSERT INTO MBPS2 (PARID, BPSID, BPTYP, PARCD, FNAME, SNAME, CITYB, TELP1, EMAIL) VALUES "
                 "(12, 1, 'AD', 'CN', 'Mario', 'Rossi', 'Milano', '02 9', 'mario@alfa.it')",
                 "INSERT INTO BUDM1 (UDMID, UMTYP, STEXT) VALUES ('CF', 'N', 'Cartoni')",
                 "INSERT INTO MMAT1 (MATID, MTEXT, STATE, TYPMID, CATGID, TIPAP, UMBAS, UDMSD) VALUES "
                 "('A1', 'Vite', 'NM', 'PRDF', 1, 'AQ', 'PZ', 'CF'), ('B2', 'Dado', 'NM', 'PRDF', 1, 'AQ', 'PZ', NULL), "
                 "('C3', 'Rondella', 'NM', 'PRDF', 1, 'AQ', 'PZ', 'PZ')",
                 "INSERT INTO DODV1 (DOCTP, DOCST, DOCYE, DOCNR, BPSID) VALUES ('ODV', 'OP', 2026, 1, 1)",
                 "INSERT INTO DODV2 (DOCID, POSID, POSST, MATID, ORQTY, QTYDL) VALUES "
                 "(1, 1, 'OP', 'A1', 5, 0), (1, 2, 'OP', 'B2', 4, 0), (1, 3, 'OP', 'C3', 3, 0)",
             })
            DB().Exec(QString::fromUtf8(sql));
    }
};

} // namespace sales_test
