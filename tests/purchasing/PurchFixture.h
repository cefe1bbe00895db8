#pragma once

#include "SalesFixture.h"
#include "cDocPurch.h"
#include "cDocs.h"
#include "cPositionSet.h"
#include "cPurchaseStore.h"
#include "modPurchasing.h"

namespace purch_test {

using sales_test::FakeSession;

// One position as the dialog gives it: quantity, price and discount as typed
// in Italian notation, the amounts through the position arithmetic.
inline qint32 AddPosition(cApplication& app, cPositionSet& set, const QString& item, const QString& qty,
                          const QString& price, const QString& vat = QStringLiteral("22"),
                          const QString& discount = QStringLiteral("0"))
{
    DocItemAmounts a;
    a.Qty = *Quantity::ParseDisplay(qty);
    a.Price = *Currency::ParseDisplay(price);
    a.DiscPerc = *Rate::ParseDisplay(discount);
    a.IvaID = vat;
    app.Docs()->CalcDocItem(a);
    const qint32 posid = set.AppendNew();
    Recordset& rs = set.Rs();
    rs.SetValue(QStringLiteral("MATID"), item);
    rs.SetValue(QStringLiteral("MTEXT"), QStringLiteral("Articolo ") + item);
    rs.SetValue(QStringLiteral("QTY"), QVariant::fromValue(a.Qty));
    rs.SetValue(QStringLiteral("UMQTY"), QStringLiteral("PZ"));
    rs.SetValue(QStringLiteral("PRZNET"), QVariant::fromValue(a.Price));
    rs.SetValue(QStringLiteral("VALSCO"), QVariant::fromValue(a.DiscPerc));
    rs.SetValue(QStringLiteral("GRIVA"), vat);
    rs.SetValue(QStringLiteral("VALNET"), QVariant::fromValue(a.NetVal));
    rs.SetValue(QStringLiteral("VALIVA"), QVariant::fromValue(a.IvaVal));
    rs.SetValue(QStringLiteral("VALTOT"), QVariant::fromValue(a.TotVal));
    rs.Update();
    return posid;
}

// The database refuses a position of the item "RIFIUTO", so that a save
// fails after the rows written before it.
inline void RefuseItem(clsDB& db)
{
    if (db.Kind() == DbKind::MariaDB)
        db.Exec(QStringLiteral("CREATE TRIGGER TR_RIFIUTO BEFORE INSERT ON DODA2 FOR EACH ROW BEGIN "
                               "IF NEW.MATID = 'RIFIUTO' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'rifiutato'; "
                               "END IF; END"));
    else
        db.Exec(QStringLiteral("CREATE TRIGGER TR_RIFIUTO BEFORE INSERT ON DODA2 WHEN NEW.MATID = 'RIFIUTO' "
                               "BEGIN SELECT RAISE(ABORT, 'rifiutato'); END"));
}

// A document of supplier 2 dated date, payment 1, bank 5, one contact role.
inline PurchInput Input(cPositionSet& set, const QString& type, const QDate& date = QDate(2026, 5, 12))
{
    PurchInput in;
    in.header.docType = type;
    in.header.partner = 2;
    in.header.orderDate = date;
    in.header.deliveryDate = date.addDays(10);
    in.header.supplierRef = QStringLiteral("RIF-9");
    in.header.text = QStringLiteral("Consegna al magazzino");
    in.terms.payment = 1;
    in.terms.bank = 5;
    in.positions = &set;
    in.roles = {{QStringLiteral("I"), 0, 21, QStringLiteral("CN"), {}}};
    return in;
}

// The sales fixture's database and application with purchasing attached:
// two suppliers (2 priced on list "A1", 3 not), the customer 1, items with
// ("LAM") and without ("VIT") a purchase unit, VAT codes "22", "04", "N4",
// a payment condition (1) and a company bank (5).
class PurchTest : public sales_test::SalesTest
{
protected:
    void SetUp() override
    {
        SalesTest::SetUp();
        if (HasFatalFailure())
            return;
        modPurchasing::Attach(*app);
        for (const char* sql : {
                 "INSERT INTO MBPS1 (BPSID, BPTYP, NAME1, FNKEY, CITYN, LANID, VALEN, BPDEF) VALUES "
                 "(2, 'S', 'Acciai Spa', 'ACC', 'Brescia', 'IT', 0, 0), (3, 'S', 'Bulloneria Srl', 'BUL', 'Lecco', 'IT', 0, 0)",
                 "INSERT INTO MBPS2 (PARID, BPSID, BPTYP, PARCD, FNAME, CITYB, TELP1, EMAIL) VALUES "
                 "(21, 2, 'CN', 'CN', 'Rossi Mario', 'Brescia', '030 1', 'rossi@acciai.it')",
                 "DELETE FROM MCIVA",
                 "INSERT INTO MCIVA (IVAID, IVAVL, STEXT) VALUES ('22', 22, 'Iva 22%'), ('04', 4, 'Iva 4%'), "
                 "('N4', 0, 'Esente art. 10')",
                 "INSERT INTO MLIST (LISID, LTYPE, STEXT) VALUES ('A1', 'A', 'Listino acquisti')",
                 "INSERT INTO MLISP (LISID, LTYPE, BPSID, MATID, LSPRZ, LDISC) VALUES "
                 "('A1', 'A', 2, 'LAM', 12.5, 10)",
                 "INSERT INTO MMAT1 (MATID, MTEXT, UMBAS, UDMMM, IVAMM, LISTMM) VALUES "
                 "('LAM', 'Lamiera zincata', 'PZ', 'KG', '22', 'A1'), ('VIT', 'Vite M8', 'PZ', NULL, '04', 'A1')",
             })
            DB().Exec(QString::fromUtf8(sql));
        if (!Count(QStringLiteral("CPAYM"), QStringLiteral("PAYID = 1")))
            DB().Exec(QStringLiteral("INSERT INTO CPAYM (PAYID, STEXT) VALUES (1, 'Rimessa diretta')"));
    }
};

} // namespace purch_test
