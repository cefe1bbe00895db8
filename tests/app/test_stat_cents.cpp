// The statistics over documents the program stored with positions below the
// cent: the turnover of each customer is its invoices' stored totals, the
// ordered amount its orders' stored totals, as the stores computed them.
#include "PivotEngine.h"
#include "PivotRowsOf.h"
#include "PivotResult.h"
#include "SalesProgram.h"
#include "cInvoiceData.h"
#include "cInvoiceStore.h"
#include "cOrderStore.h"
#include "cPositionSet.h"
#include "controls/modFormat.h"
#include "windows/BICube.h"
#include "windows/frmStat.h"

#include <memory>

using program_test::SalesProgramTest;

namespace {

Currency C(const char* t) { return *Currency::Parse(QString::fromLatin1(t)); }

class StatisticsCents : public SalesProgramTest
{
protected:
    void SetUp() override
    {
        SalesProgramTest::SetUp();
        if (HasFatalFailure())
            return;
        ItemAndCustomerRows();
        DB().Exec(QStringLiteral("INSERT INTO MBPS1 (BPSID, BPTYP, NAME1) VALUES (2, 'C', 'Bianchi Srl')"));
    }

    // An invoice (or a credit note) of the customer, its positions qty × price at VAT 22 %.
    void Invoice(const char* kind, qint32 customer, std::initializer_list<std::pair<const char*, const char*>> rows)
    {
        InvoiceDoc d;
        d.header.docType = QString::fromLatin1(kind);
        d.header.fType = QStringLiteral("C");
        d.header.cType = d.header.docType == u"NAC" ? QStringLiteral("C") : QStringLiteral("N");
        d.header.partner = customer;
        d.header.docDate = d.header.invoiceDate = QDate(2026, 5, 10);
        for (const auto& [qty, price] : rows) {
            InvoicePosition p;
            p.item = QStringLiteral("ART001");
            p.unit = QStringLiteral("PZ");
            p.vatCode = QStringLiteral("22");
            p.vatPercent = Rate::FromInt(22);
            p.qty = *Quantity::Parse(QString::fromLatin1(qty));
            p.netPrice = C(price);
            InvoiceData::Compute(*app->Docs(), p);
            InvoiceData::Append(d, std::move(p));
        }
        cInvoiceStore(DB()).SaveNew(d);
    }

    // A sales order of the customer with the given net and VAT per position,
    // its header totals as its window computes them.
    void Order(qint32 customer, std::initializer_list<std::pair<const char*, const char*>> rows)
    {
        cPositionSet set;
        for (const auto& [net, vat] : rows) {
            set.AppendNew();
            Recordset& rs = set.Rs();
            rs.SetValue(QStringLiteral("MATID"), QStringLiteral("ART001"));
            rs.SetValue(QStringLiteral("QTY"), QVariant::fromValue(Quantity::FromInt(1)));
            rs.SetValue(QStringLiteral("UMQTY"), QStringLiteral("PZ"));
            rs.SetValue(QStringLiteral("GRIVA"), QStringLiteral("22"));
            rs.SetValue(QStringLiteral("VALNET"), QVariant::fromValue(C(net)));
            rs.SetValue(QStringLiteral("VALIVA"), QVariant::fromValue(C(vat)));
            rs.SetValue(QStringLiteral("VALTOT"), QVariant::fromValue(C(net) + C(vat)));
        }
        OrderInput in;
        in.header.docType = QStringLiteral("ODV");
        in.header.state = QStringLiteral("OP");
        in.header.customer = QString::number(customer);
        in.header.orderDate = in.header.deliveryDate = QStringLiteral("01/05/2026");
        const cPositionSet::Totals t = set.ComputeTotals();
        in.header.net = t.net;
        in.header.vat = t.vat;
        in.header.total = t.total;
        in.positions = &set;
        cOrderStore(DB()).SaveNew(in);
    }

    // The stored header column summed per customer, in the statistics' form
    // (a credit note lowers the turnover).
    QString Stored(const char* table, const char* column, const char* customerName)
    {
        Currency sum;
        DB().ReadRows(QStringLiteral("SELECT h.DOCTP, h.%1 FROM %2 h JOIN MBPS1 p ON p.BPSID = h.BPSID WHERE p.NAME1 = ?")
                          .arg(QLatin1String(column), QLatin1String(table)),
                      {QString::fromUtf8(customerName)}, [&sum](const QVariantList& r) {
                          const QVariant& x = r[1];
                          const Currency v = FixedScale(x) >= 0                 ? x.value<Currency>()
                                             : x.typeId() == QMetaType::Double ? Currency::FromDouble(x.toDouble())
                                                                               : *Currency::Parse(x.toString());
                          sum += r[0].toString() == u"NAC" ? -v : v;
                      });
        return modFormat::FormatStandard(sum);
    }

    // The shown cell of a measure for a customer, the customers alone in the rows.
    static QString Shown(frmStat& w, const char* customerName, const char* caption)
    {
        PivotEngine& e = w.Cube().Engine();
        testdb::RowsOf(e, QStringLiteral("NAME1"));
        const PivotResult& r = e.Result();
        for (int row = 0; row < r.RowCount(); ++row)
            for (int c = 0; c < r.ColumnCount(); ++c)
                if (r.RowLabel(row, 0) == QString::fromUtf8(customerName)
                    && r.ColumnLabel(c, r.ColumnLevels() - 1) == QString::fromUtf8(caption))
                    return r.Text(row, c);
        return QStringLiteral("(nessuna cella)");
    }

    frmStat* OpenStat(const char* code)
    {
        boxes.Clear();
        return Opened<frmStat>([&] { app->RunFCode(QString::fromLatin1(code)); });
    }
};
TORVIK_ON_BOTH_BACKENDS(StatisticsCents);

TEST_P(StatisticsCents, TheStatisticsSumsAreTheStoredDocumentsTotals)
{
    // Nets 0,125 / 0,375 / 852,9325 / 1,005 with 22 % VAT: the invoice rounds each
    // position, 854,45 and 1.042,43, where the rows' plain sums give 854,44 and 1.042,41.
    Invoice("FAT", 1, {{"1", "0.125"}, {"1", "0.375"}, {"7", "121.8475"}, {"1", "1.005"}});
    Invoice("NAC", 2, {{"1", "2.675"}, {"1", "0.005"}});
    Invoice("FAT", 2, {{"3", "0.335"}});
    // An order rounds its sums: net 1,005 and VAT 0,005 give 1,02 (plain 1,01).
    Order(1, {{"0.5025", "0.0025"}, {"0.5025", "0.0025"}});
    Order(2, {{"10.0049", "2.2011"}, {"-0.0099", "-0.0016"}});
    EXPECT_EQ(Stored("DFAT1", "TOTVL", "Rossi Impianti Srl"), QStringLiteral("1.042,43"));

    frmStat* turnover = OpenStat("Stat1");
    ASSERT_NE(turnover, nullptr);
    frmStat* sales = OpenStat("Stat2");
    ASSERT_NE(sales, nullptr);
    for (const char* customer : {"Rossi Impianti Srl", "Bianchi Srl"}) {
        SCOPED_TRACE(customer);
        EXPECT_EQ(Shown(*turnover, customer, "Fatt."), Stored("DFAT1", "TOTVL", customer));
        EXPECT_EQ(Shown(*turnover, customer, "Netto"), Stored("DFAT1", "NETVL", customer));
        EXPECT_EQ(Shown(*sales, customer, "Ordinato"), Stored("DODV1", "TOTVL", customer));
    }
    EXPECT_EQ(Shown(*sales, "Rossi Impianti Srl", "Ordinato"), QStringLiteral("1,02"));
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << Boxes();
}

} // namespace
