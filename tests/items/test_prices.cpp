/*
 * Checks the lookups of list prices, discounts and texts made through the fixture's mat object,
 * against rows that SetUp inserts into MLIST and MLISP. For a sales list, a partner without a
 * usable value of its own gets that of the row with BPSID 0; for a purchase list it gets zero. The
 * results are compared as text, and one test inserts through a second connection, so the lookups
 * have to read the table anew.
 */
#include "ItemsFixture.h"

using namespace items_test;

namespace {

// A sales list V1 with a general row and the rows of two customers, a
// purchase list A1 with the rows of two suppliers.
class Prices : public ItemsTest
{
protected:
    // The insertion order matters: customer 7 stands before the general row and supplier 12 before
    // supplier 11, so a lookup taking the first stored row could give 8 instead of 10, or 3.25
    // instead of 3.5.
    void SetUp() override
    {
        ItemsTest::SetUp();
        // A fatal assertion in the base SetUp ends that function alone; without this check the
        // inserts would still run.
        if (HasFatalFailure())
            return;
        Run({
            "INSERT INTO MLIST (LISID, LTYPE, STEXT, DTSTA, DTEND) VALUES ('V1', 'S', 'Vendita', '2001-01-01', "
            "'2001-12-31'), ('A1', 'A', 'Acquisto', NULL, NULL), ('N1', 'S', NULL, NULL, NULL)",
            "INSERT INTO MLISP (LISID, LTYPE, BPSID, MATID, LSPRZ, UMPRZ, LDISC) VALUES "
            "('V1', 'S', 7, 'AB', 8, 'PZ', 0), "    // customer 7: own price, no own discount
            "('V1', 'S', 0, 'AB', 10, 'PZ', 5), "   // the general row
            "('V1', 'S', 3, 'AB', 6.5, 'PZ', 20), " // customer 3
            "('V1', 'S', 9, 'AB', 0, 'PZ', 0), "    // customer 9: own price 0
            "('V1', 'S', 3, 'CD', 4, 'PZ', 10), "   // CD: only customer 3, no general row
            "('V1', 'S', 0, 'EF', NULL, 'PZ', NULL), "
            "('A1', 'A', 12, 'AB', 3.25, 'PZ', 2), "
            "('A1', 'A', 11, 'AB', 3.5, 'PZ', 1)",
        });
    }
    QString Price(const char* list, const char* type, const char* item, const char* partner)
    {
        return mat->GetListPrice(QLatin1String(list), QLatin1String(type), QLatin1String(item), QLatin1String(partner))
            .ToString();
    }
    QString Discount(const char* list, const char* type, const char* item, const char* partner)
    {
        return mat->GetListDiscount(QLatin1String(list), QLatin1String(type), QLatin1String(item), QLatin1String(partner))
            .ToString();
    }
};

TORVIK_ON_BOTH_BACKENDS(Prices);

TEST_P(Prices, PriceAndDiscountByListTypeItemAndPartner)
{
    // Customer 7 has price 8 and discount 0, so the price comes from its own row and the discount,
    // 5, from the general one. Customer 9 has 0 in both columns and gets 10 and 5: a zero counts
    // as not set. A NULL in the general row of EF reads as zero.
    const struct
    {
        const char* what;
        const char* list;
        const char* type;
        const char* item;
        const char* partner;
        const char* price;
        const char* discount;
    } cases[] = {
        {"no partner: the general row", "V1", "S", "AB", "", "10.0000", "5.0000"},
        {"partner 0: the general row", "V1", "S", "AB", "0", "10.0000", "5.0000"},
        {"a customer's own row", "V1", "S", "AB", "3", "6.5000", "20.0000"},
        // Price and discount are looked up apart: the missing discount falls back alone.
        {"own price, no own discount", "V1", "S", "AB", "7", "8.0000", "5.0000"},
        {"own price 0", "V1", "S", "AB", "9", "10.0000", "5.0000"},
        {"a customer without rows", "V1", "S", "AB", "4", "10.0000", "5.0000"},
        {"a partner that is no number", "V1", "S", "AB", "x", "10.0000", "5.0000"},
        {"Null price and discount", "V1", "S", "EF", "", "0.0000", "0.0000"},
        {"Null, a customer falling back", "V1", "S", "EF", "3", "0.0000", "0.0000"},
        {"a supplier's own row", "A1", "A", "AB", "12", "3.2500", "2.0000"},
        {"a purchase list never falls back", "A1", "A", "AB", "4", "0.0000", "0.0000"},
        {"purchase without partner: the lowest partner", "A1", "A", "AB", "", "3.5000", "1.0000"},
        {"another type finds nothing", "V1", "P", "AB", "", "0.0000", "0.0000"},
        {"types are exact", "V1", "s", "AB", "3", "0.0000", "0.0000"},
        {"the wrong type for the list", "V1", "A", "AB", "3", "0.0000", "0.0000"},
        {"an unknown item", "V1", "S", "ZZ", "3", "0.0000", "0.0000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Price(c.list, c.type, c.item, c.partner), QLatin1String(c.price)) << c.what;
        EXPECT_EQ(Discount(c.list, c.type, c.item, c.partner), QLatin1String(c.discount)) << c.what;
    }
    // Finding nothing is an ordinary answer: no case above may bring up a message box.
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
}

// Reading without partner once took whichever row came first: some other
// customer's special price or discount.
TEST_P(Prices, AnotherCustomersRowIsNeverReturned)
{
    // CD has one row at first, customer 3's. Partner 9 does have a row in V1, but for AB, so the
    // item must match as well as the partner.
    for (const char* partner : {"", "0", "4", "9"}) {
        EXPECT_EQ(Price("V1", "S", "CD", partner), QStringLiteral("0.0000")) << partner;
        EXPECT_EQ(Discount("V1", "S", "CD", partner), QStringLiteral("0.0000")) << partner;
    }
    EXPECT_EQ(Price("V1", "S", "CD", "3"), QStringLiteral("4.0000"));
    // A general row added by another workstation is read at the next lookup.
    std::unique_ptr<clsDB> other = Database().OpenAnother();
    other->Exec(QStringLiteral("INSERT INTO MLISP (LISID, LTYPE, BPSID, MATID, LSPRZ) VALUES ('V1', 'S', 0, 'CD', 5)"));
    // Partner 4 got 0.0000 from this same lookup in the loop above, so an empty result must not be
    // remembered.
    EXPECT_EQ(Price("V1", "S", "CD", "4"), QStringLiteral("5.0000"));
}

TEST_P(Prices, TheTextOfAList)
{
    EXPECT_EQ(mat->GetListText(QStringLiteral("V1"), QStringLiteral("S")), QStringLiteral("Vendita"));
    EXPECT_EQ(mat->GetListText(QStringLiteral("A1"), QStringLiteral("A")), QStringLiteral("Acquisto"));
    // Id and type must both match: V1 exists with type S, not with A or P. N1 exists with a NULL
    // text, which reads like a missing list. Comparing with QString() accepts null and empty
    // strings alike.
    EXPECT_EQ(mat->GetListText(QStringLiteral("V1"), QStringLiteral("A")), QString());
    EXPECT_EQ(mat->GetListText(QStringLiteral("N1"), QStringLiteral("S")), QString());
    EXPECT_EQ(mat->GetListText(QStringLiteral("V1"), QStringLiteral("P")), QString());
    EXPECT_EQ(mat->GetListText(QString(), QStringLiteral("S")), QString());
}

} // namespace
