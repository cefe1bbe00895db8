#include "DataError.h"
#include "DocsFixture.h"
#include "Recordset.h"

using namespace docs_test;

namespace {

Currency C(const char* text) { return *Currency::Parse(QString::fromLatin1(text)); }
Quantity Q(const char* text) { return *Quantity::Parse(QString::fromLatin1(text)); }
Rate R(const char* text) { return *Rate::Parse(QString::fromLatin1(text)); }

class Arithmetic : public DocsTest
{
protected:
    void SetUp() override
    {
        DocsTest::SetUp();
        if (HasFatalFailure())
            return;
        AddVat(QStringLiteral("22"), "22");
        AddVat(QStringLiteral("10"), "10");
        AddVat(QStringLiteral("4"), "4");
    }

    // "disc gross net rate vat total" of an item.
    static std::string Outputs(const DocItemAmounts& a)
    {
        return QStringList{a.DiscVal.ToString(), a.GrossVal.ToString(), a.NetVal.ToString(), a.IvaPerc.ToString(),
                           a.IvaVal.ToString(), a.TotVal.ToString()}
            .join(u' ')
            .toStdString();
    }

    // The rows of a VAT set as "code rate vat gross net", and the current row's code.
    static QStringList Rows(Recordset& rs)
    {
        const QString current = rs.Eof() ? QString() : rs.Value(QStringLiteral("IVAID")).toString();
        QStringList rows;
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
            rows << QStringList{rs.Value(QStringLiteral("IVAID")).toString(),
                                rs.Value(QStringLiteral("IVAPERC")).value<Rate>().ToString(),
                                rs.Value(QStringLiteral("IVAVAL")).value<Currency>().ToString(),
                                rs.Value(QStringLiteral("IMPVAL")).value<Currency>().ToString(),
                                rs.Value(QStringLiteral("NETVAL")).value<Currency>().ToString()}
                        .join(u' ');
        }
        rows.prepend(QStringLiteral("current ") + current);
        rs.MoveFirst();
        return rows;
    }
};

TORVIK_ON_BOTH_BACKENDS(Arithmetic);

TEST_P(Arithmetic, PositionAmounts)
{
    struct Case
    {
        const char* name;
        DocItemAmounts in;
        const char* out; // disc gross net rate vat total
    };
    DocItemAmounts reused; // a record a position window keeps across edits
    reused.DiscVal = C("9");
    reused.GrossVal = C("99");
    reused.NetVal = C("90");
    reused.IvaPerc = R("22");
    reused.IvaVal = C("19.8");
    reused.TotVal = C("109.8");
    auto with = [](DocItemAmounts a, const char* qty, const char* price, const char* disc, const char* code) {
        a.Qty = Q(qty);
        a.Price = C(price);
        a.DiscPerc = R(disc);
        a.IvaID = QLatin1String(code);
        return a;
    };
    const Case cases[] = {
        // Multiplied before divided, rounded once at four decimals: no cent rounding.
        {"the example", with({}, "2", "10.5", "10", "22"), "2.1000 21.0000 18.9000 22.0000 4.1580 23.0580"},
        {"a negative quantity", with({}, "-1", "50", "0", "22"), "0.0000 -50.0000 -50.0000 22.0000 -11.0000 -61.0000"},
        {"no discount", with({}, "3", "7", "0", "10"), "0.0000 21.0000 21.0000 10.0000 2.1000 23.1000"},
        // The caller's rate stays; no VAT, no total.
        {"no VAT code", with([] { DocItemAmounts a; a.IvaPerc = R("4"); return a; }(), "2", "5", "0", ""),
         "0.0000 10.0000 10.0000 4.0000 0.0000 0.0000"},
        {"a zero net", with({}, "0", "5", "10", "22"), "0.0000 0.0000 0.0000 22.0000 0.0000 0.0000"},
        {"a zero price", with({}, "4", "0", "10", "22"), "0.0000 0.0000 0.0000 22.0000 0.0000 0.0000"},
        // An earlier computation's amounts do not survive a price or discount set to 0.
        {"a reused record, discount cleared", with(reused, "9", "11", "0", "22"),
         "0.0000 99.0000 99.0000 22.0000 21.7800 120.7800"},
        {"a reused record, price cleared", with(reused, "9", "0", "10", "22"),
         "0.0000 0.0000 0.0000 22.0000 0.0000 0.0000"},
        {"a code missing from MCIVA", with({}, "1", "100", "0", "99"), "0.0000 100.0000 100.0000 0.0000 0.0000 100.0000"},
        {"quantity with six decimals", with({}, "0.333333", "3", "0", "4"),
         "0.0000 1.0000 1.0000 4.0000 0.0400 1.0400"},
    };
    for (const Case& c : cases) {
        DocItemAmounts item = c.in;
        docs->CalcDocItem(item);
        EXPECT_EQ(Outputs(item), c.out) << c.name;
        EXPECT_EQ(item.Qty, c.in.Qty) << c.name;
        EXPECT_EQ(item.Price, c.in.Price) << c.name;
    }
    EXPECT_TRUE(boxes.Messages().isEmpty());
}

TEST_P(Arithmetic, AFailurePassesToTheCallerAndLeavesTheItemAsItWas)
{
    DocItemAmounts item;
    item.Qty = Quantity::FromInt(1000000000);
    item.Price = Currency::FromInt(1000000000);
    item.IvaID = QStringLiteral("22");
    item.IvaPerc = R("10");
    item.NetVal = C("5");
    item.TotVal = C("6");
    const std::string before = Outputs(item);
    EXPECT_EQ(testdb::ErrorNumber([&] { docs->CalcDocItem(item); }), DataError::Overflow);
    EXPECT_EQ(Outputs(item), before);
    // The rate unreadable: the caller hears of it, the amounts stay.
    item.Qty = Quantity::FromInt(2);
    item.Price = Currency::FromInt(3);
    DB().Exec(QStringLiteral("DROP TABLE MCIVA"));
    EXPECT_NE(testdb::ErrorNumber([&] { docs->CalcDocItem(item); }), 0);
    EXPECT_EQ(Outputs(item), before);
    EXPECT_TRUE(boxes.Messages().isEmpty()); // the box is the caller's action's
}

TEST_P(Arithmetic, TheVatSetSumsEachCodeInCents)
{
    const RecordsetPtr set = docs->CreateIVASet();
    ASSERT_TRUE(set);
    EXPECT_EQ(set->RecordCount(), 0);
    EXPECT_EQ(set->Fields().Item(QStringLiteral("IVAID")).DefinedSize(), 3);

    docs->AggregateIVASet(*set, QStringLiteral("22"), C("122"), C("100"), C("22"));
    EXPECT_EQ(Rows(*set), (QStringList{"current 22", "22 22.0000 22.0000 122.0000 100.0000"}));
    // A VAT amount of 0 is derived from total and net.
    docs->AggregateIVASet(*set, QStringLiteral("22"), C("61"), C("50"), C("0"));
    EXPECT_EQ(Rows(*set), (QStringList{"current 22", "22 22.0000 33.0000 183.0000 150.0000"}));

    docs->AggregateIVASet(*set, QStringLiteral("10"), C("11"), C("10"), C("1"));
    docs->AggregateIVASet(*set, QStringLiteral("22"), C("12.2"), C("10"), C("2.2"));
    docs->AggregateIVASet(*set, QStringLiteral("10"), C("22"), C("20"), C("0"));
    // Rows in the order their codes came; the set ends on its first row.
    EXPECT_EQ(Rows(*set), (QStringList{"current 22", "22 22.0000 35.2000 195.2000 160.0000",
                                       "10 10.0000 3.0000 33.0000 30.0000"}));
    EXPECT_TRUE(boxes.Messages().isEmpty());
}

TEST_P(Arithmetic, TheVatSetRoundsCommerciallyAndNeverKeepsAHalfRow)
{
    const RecordsetPtr set = docs->CreateIVASet();
    // Halves go away from zero: 0.125 is 0.13, 0.135 is 0.14.
    docs->AggregateIVASet(*set, QStringLiteral("4"), C("0.13"), C("0.125"), C("0.005"));
    EXPECT_EQ(Rows(*set), (QStringList{"current 4", "4 4.0000 0.0100 0.1400 0.1300"}));
    docs->AggregateIVASet(*set, QStringLiteral("4"), C("0.14"), C("0.135"), C("0.0054"));
    EXPECT_EQ(Rows(*set), (QStringList{"current 4", "4 4.0000 0.0200 0.2900 0.2700"}));
    // A code missing from MCIVA has rate 0.
    docs->AggregateIVASet(*set, QStringLiteral("N1"), C("5"), C("5"), C("0"));
    EXPECT_EQ(Rows(*set).last(), QStringLiteral("N1 0.0000 0.0000 5.0000 5.0000"));
    EXPECT_TRUE(boxes.Messages().isEmpty());

    // A code wider than the set's column fails after the row was begun: the row goes.
    docs->AggregateIVASet(*set, QStringLiteral("ESE1"), C("5"), C("5"), C("0"));
    ASSERT_EQ(boxes.Prompts().size(), 1);
    EXPECT_TRUE(boxes.Prompts()[0].endsWith(QStringLiteral("nella procedura Modulo di classe cDocs->AggregateIVASet")));
    EXPECT_EQ(set->RecordCount(), 2);
    EXPECT_EQ(Rows(*set).first(), QStringLiteral("current 4"));
}

} // namespace
