/*
 * Looks up master data by key through cBase and checks the text, rate or cost that comes back,
 * including for empty, malformed, missing and Null cases. SetUp adds rows to what BaseTest has
 * already put in place, so the expectations mix both: KG is inserted here, PZ and store 1 are not.
 * The text lookups share one table of member pointers, and boxes collects message boxes so that a
 * test can also require silence. The last test drops tables to tell lookups that report an error
 * from those that let it out.
 */
#include "BaseFixture.h"

#include <functional>

namespace {

class Lookups : public BaseTest
{
protected:
    void SetUp() override
    {
        BaseTest::SetUp();
        // A failed ASSERT in BaseTest::SetUp returns only from that function, so without this
        // check the inserts would still run on a fixture that is not ready.
        if (HasFatalFailure())
            return;
        // The rows are picked for their edges: doubled quotes store a key with one apostrophe, and
        // TOR, VUO and MON leave the short text empty so that the long text, or its Null, decides
        // the answer.
        Run({
            "INSERT INTO BUDM1 (UDMID, UMTYP, STEXT) VALUES ('KG', 'P', 'Chilogrammi')",
            "INSERT INTO BUDM1 (UDMID, UMTYP, STEXT) VALUES ('L''X', 'V', 'Litri speciali')",
            "INSERT INTO BUDM1 (UDMID, UMTYP, STEXT) VALUES ('NT', 'N', NULL)",
            "INSERT INTO MSTOR (STOID, STEXT) VALUES (2, NULL)",
            "INSERT INTO BTITL (TITID, STEXT, TYPTT) VALUES (1, 'Sig.', 'P')",
            "INSERT INTO BLAND (LANID, MTEXT) VALUES ('D''A', 'Paese con apostrofo')",
            "INSERT INTO BLAND (LANID, MTEXT) VALUES ('XX', NULL)",
            "INSERT INTO BREGI (REGID, STEXT, MTEXT, LANID) VALUES ('MI', 'MI', 'Milano', 'IT')",
            "INSERT INTO MOPER (OPERID, STEXT, LTEXT) VALUES ('FRE', 'Fresatura', 'Fresatura lunga')",
            "INSERT INTO MOPER (OPERID, STEXT, LTEXT) VALUES ('TOR', '', 'Tornitura')",
            "INSERT INTO MOPER (OPERID, STEXT, LTEXT) VALUES ('VUO', '', NULL)",
            "INSERT INTO MCLAV (CDLID, STEXT, LTEXT, CSTH) VALUES ('SAL', 'Saldatura', NULL, 35.125)",
            "INSERT INTO MCLAV (CDLID, STEXT, LTEXT, CSTH) VALUES ('MON', '', 'Montaggio', NULL)",
            "INSERT INTO MCIVA (IVAID, IVAVL, LTEXT) VALUES ('22', 22, 'Aliquota ordinaria')",
            "INSERT INTO MCIVA (IVAID, IVAVL, LTEXT) VALUES ('10R', 10.5, NULL)",
        });
    }
};

TORVIK_ON_BOTH_BACKENDS(Lookups);

using TextLookup = QString (cBase::*)(const QString&);

struct TextCase
{
    const char* what;
    TextLookup member;
    const char* key;
    const char* expected;
};

TEST_P(Lookups, EveryTextLookupAnswersByItsKeyWithoutABox)
{
    // For TOR the empty STEXT gives way to LTEXT, so the answer is Tornitura; VUO has neither and
    // answers an empty text. The key 1abc must be refused as a whole: read as 1 it would answer
    // Magazzino.
    const TextCase cases[] = {
        {"unit found", &cBase::GetUnitDescription, "KG", "Chilogrammi"},
        {"unit in other case", &cBase::GetUnitDescription, "kg", "Chilogrammi"},
        {"unit with apostrophe", &cBase::GetUnitDescription, "L'X", "Litri speciali"},
        {"unit with Null text", &cBase::GetUnitDescription, "NT", ""},
        {"unit missing", &cBase::GetUnitDescription, "QQ", ""},
        {"unit empty", &cBase::GetUnitDescription, "", ""},
        {"unit type", &cBase::GetUnitType, "PZ", "N"},
        {"store found", &cBase::GetStoreDescription, "1", "Magazzino"},
        {"store with Null text", &cBase::GetStoreDescription, "2", ""},
        {"store key not a number", &cBase::GetStoreDescription, "1abc", ""},
        {"store key a fraction", &cBase::GetStoreDescription, "1.5", ""},
        {"store empty", &cBase::GetStoreDescription, "", ""},
        {"movement reason", &cBase::GetMovDescription, "EMAQ", "Entrata merce da acquisto"},
        {"warehouse type", &cBase::GetWMGestDescription, "1", "Gestione a lotti"},
        {"warehouse type empty", &cBase::GetWMGestDescription, "", ""},
        {"title", &cBase::GetTitleText, "1", "Sig."},
        {"title key not a number", &cBase::GetTitleText, "1abc", ""},
        {"country", &cBase::GetLandText, "IT", "Italia"},
        {"country with apostrophe", &cBase::GetLandText, "D'A", "Paese con apostrofo"},
        {"country with Null text", &cBase::GetLandText, "XX", ""},
        {"country apostrophe missing", &cBase::GetLandText, "O'X", ""},
        {"operation short text", &cBase::GetOperText, "FRE", "Fresatura"},
        {"operation long text", &cBase::GetOperText, "TOR", "Tornitura"},
        {"operation both empty", &cBase::GetOperText, "VUO", ""},
        {"work centre short text", &cBase::GetCdlText, "SAL", "Saldatura"},
        {"work centre long text", &cBase::GetCdlText, "MON", "Montaggio"},
        {"supply type", &cBase::GetTAppText, "CT", "Conto terzi"},
        {"VAT text", &cBase::GetCIVAText, "22", "Aliquota ordinaria"},
        {"VAT Null text", &cBase::GetCIVAText, "10R", ""},
        {"province name", &cBase::GetRegionText, "MI", "Milano"},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ((base->*c.member)(QString::fromUtf8(c.key)), QString::fromUtf8(c.expected)) << c.what;
    // Checked after the loop, so it covers the missing and malformed keys too: their empty answer
    // comes without a message.
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << boxes.Prompts().join('\n').toStdString();
}

TEST_P(Lookups, RatesAndCostsAreFixedPoint)
{
    EXPECT_EQ(base->GetCIVAPerc("22"), Rate(22));
    EXPECT_EQ(base->GetCIVAPerc("10R"), *Rate::Parse(u"10.5"));
    // An unknown or empty code gives the same 0 as a stored zero rate, so the result alone does
    // not tell them apart.
    EXPECT_EQ(base->GetCIVAPerc("99"), Rate(0));
    EXPECT_EQ(base->GetCIVAPerc(""), Rate(0));
    // All three decimals must survive the trip through the database; a cost rounded to two places
    // would fail here.
    EXPECT_EQ(base->GetCdlCCST("SAL"), *Currency::Parse(u"35.125"));
    EXPECT_EQ(base->GetCdlCCST("MON"), Currency(0)); // Null hourly cost
    EXPECT_EQ(base->GetCdlCCST("NONE"), Currency(0));
    EXPECT_EQ(base->GetCdlCCST(""), Currency(0));
    EXPECT_TRUE(boxes.Prompts().isEmpty());
}

TEST_P(Lookups, FailuresAreReportedByTheUnitLookupsAndPassedOnByTheOthers)
{
    DB().Exec(QStringLiteral("DROP TABLE BUDM1"));
    DB().Exec(QStringLiteral("DROP TABLE MSTOR"));
    EXPECT_EQ(base->GetUnitDescription("PZ"), QString());
    EXPECT_EQ(base->GetUnitType("PZ"), QString());
    ASSERT_EQ(boxes.Prompts().size(), 2);
    EXPECT_TRUE(boxes.Prompts()[0].startsWith("Errore "));
    EXPECT_TRUE(boxes.Prompts()[0].endsWith(" nella procedura Modulo di classe cBase->GetUnitDescription"))
        << boxes.Prompts()[0].toStdString();
    EXPECT_TRUE(boxes.Prompts()[1].endsWith(" nella procedura Modulo di classe cBase->GetUnitType"));

    boxes.Clear();
    // The store lookup neither answers empty nor shows a box: its error leaves the method, so
    // callers have to be ready for it.
    EXPECT_NE(testdb::ErrorNumber([&] { base->GetStoreDescription("1"); }), 0);
    EXPECT_TRUE(boxes.Prompts().isEmpty());
}

} // namespace
