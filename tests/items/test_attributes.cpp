/*
 * Checks the item master through the cMaterials object: splitting codes, reading single
 * attributes, testing existence, listing items and picking a property. SetUp stores one item with
 * its columns filled and one with hardly any, so the tests can compare real values with Null ones.
 * Attributes are asked for by a kind number from 0 to 16, lists by a number that selects a view.
 * Some tests go past the object and query the tables and views directly, since the lists depend on
 * how the views join.
 */
#include "ItemsFixture.h"
#include "TorvikError.h"
#include "Variant.h"
#include "cConditions.h"
#include "cRsFields.h"
#include "services/modServices.h"
#include "services/windows/frmMatchList.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace items_test;

namespace {

class Attributes : public ItemsTest
{
protected:
    void SetUp() override
    {
        ItemsTest::SetUp();
        if (HasFatalFailure())
            return;
        // The unit KG is stored with type 'P' because one attribute is read from the unit of the
        // item and not from the item itself. The second item leaves out most columns, so these
        // take Null or their default.
        Run({
            "INSERT INTO BUDM1 (UDMID, UMTYP, STEXT) VALUES ('KG', 'P', 'Chilogrammi')",
            "INSERT INTO MMAT1 (MATID, MTEXT, STATE, TYPMID, CATGID, STORID, UMBAS, UDMSD, UDMMM, TWMID, IVASD, "
            "IVAMM, LISTSD, LISTMM, TIPAP, QTYSEQ, QTYMIN) VALUES ('AB-12_3', 'Vite', 'NM', 'PRDF', 1, 1, 'KG', "
            "'PZ', 'NUM', '1', '22', '10', 'V1', 'A1', 'AQ', 2.5, 1.125)",
            "INSERT INTO MMAT1 (MATID, MTEXT, UMBAS) VALUES ('VUOTO', NULL, NULL)",
        });
    }
};

TORVIK_ON_BOTH_BACKENDS(Attributes);

// A plain TEST is enough, as the three functions are static and work on the text alone, without a
// database.
TEST(CodeParts, BaseProgressiveAndVersionOfEachShapeOfCode)
{
    // The base ends at the first dash. The first underscore starts the version, and the
    // progressive is what stands before it, from the first dash on if that comes earlier. So
    // "A-B-C_D_E" gives "A", "B-C" and "D_E", while "A_B-C" gives "A_B", "A" and "B-C". Without an
    // underscore progressive and version are both empty.
    const struct
    {
        const char* code;
        const char* base;
        const char* prog;
        const char* vers;
    } cases[] = {
        {"AB-12_3", "AB", "12", "3"}, {"AB-12", "AB", "", ""},        {"AB_3", "AB_3", "AB", "3"},
        {"AB", "AB", "", ""},         {"A-B-C_D_E", "A", "B-C", "D_E"}, {"A_B-C", "A_B", "A", "B-C"},
        {"", "", "", ""},
    };
    for (const auto& c : cases) {
        const QString code = QString::fromLatin1(c.code);
        EXPECT_EQ(cMaterials::CodeMatBase(code), QLatin1String(c.base)) << c.code;
        EXPECT_EQ(cMaterials::CodeMatProg(code), QLatin1String(c.prog)) << c.code;
        EXPECT_EQ(cMaterials::CodeMatVers(code), QLatin1String(c.vers)) << c.code;
    }
}

TEST_P(Attributes, TheSchemaBringsTheItemTablesViewsAndCodes)
{
    // Tables and views are asked for in the same way, so a view the schema did not create shows up
    // here too.
    for (const char* name : {"BSTAM", "BTYPM", "MMAT1", "MMAT2", "MMAT4", "MMAT5", "MLIST", "MLISP", "MDISB1", "MDISB2",
                             "LMATS01", "LMATS02", "LPROPMAT", "LHDISBAS", "LPDISBAS"})
        EXPECT_TRUE(DB().TableInfoOf(QLatin1String(name))) << name;
    EXPECT_EQ(Rows(QStringLiteral("SELECT STATE, STEXT FROM BSTAM ORDER BY STATE")),
              (QStringList{"DL|Cancellato", "NM|Normale", "ST|Sostituito"}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT TYPMID, STEXT FROM BTYPM ORDER BY TYPMID")),
              (QStringList{"CLFO|C/lav. fornitore", "PRDF|Prodotto finito", "SERV|Servizio"}));
    // Every item is in the item view once, whatever its codes point to.
    Run({"INSERT INTO MMAT1 (MATID, TYPMID, CATGID, SUPPID, STORID) VALUES ('ORFANO', 'XX', 99, 99, 99)"});
    // Two items come from SetUp and the third is the orphan. A view that required a matching type
    // row would drop it, because 'XX' is not among the types listed above.
    EXPECT_EQ(Count(QStringLiteral("LMATS02")), 3);
    EXPECT_EQ(Count(QStringLiteral("LMATS01")), 3);
    // One price per list, type, partner and item.
    Run({"INSERT INTO MLISP (LISID, LTYPE, BPSID, MATID, LSPRZ) VALUES ('V1', 'S', 0, 'AB-12_3', 1)"});
    // The second row differs only in its price, 2 instead of 1, so the insert has to be rejected
    // by the key and the error number is not 0.
    EXPECT_NE(testdb::ErrorNumber([&] {
                  DB().Exec(QStringLiteral("INSERT INTO MLISP (LISID, LTYPE, BPSID, MATID, LSPRZ) "
                                           "VALUES ('V1', 'S', 0, 'AB-12_3', 2)"));
              }),
              0);
}

TEST_P(Attributes, EveryKindGivesItsColumnOfTheItem)
{
    // The position in this array is the kind: index 0 is the text "Vite", index 5 the type 'P' of
    // unit KG, index 14 the supply type "AQ". A new kind in between would shift the ones after it.
    const char* const texts[] = {"Vite", "NM", "PRDF", "1", "1", "P", "KG", "PZ", "NUM", "1", "22", "10", "V1", "A1", "AQ"};
    for (int kind = 0; kind < 15; ++kind) {
        const QVariant v = mat->GetMaterialAttr(kind, QStringLiteral("AB-12_3"));
        // The type is checked apart from the text, because toString would also turn a number into
        // "22". Codes have to arrive as text even where they look like numbers.
        EXPECT_EQ(v.typeId(), QMetaType::QString) << kind;
        EXPECT_EQ(v.toString(), QLatin1String(texts[kind])) << kind;
    }
    const QVariant safety = mat->GetMaterialAttr(15, QStringLiteral("AB-12_3"));
    // Kinds 15 and 16 give a Quantity. The type is asserted first, since value<Quantity>() on
    // another type could return a default quantity and hide the cause.
    ASSERT_EQ(safety.typeId(), QMetaType::fromType<Quantity>().id());
    EXPECT_EQ(safety.value<Quantity>(), *Quantity::Parse(u"2.5"));
    EXPECT_EQ(mat->GetMaterialAttr(16, QStringLiteral("AB-12_3")).value<Quantity>(), *Quantity::Parse(u"1.125"));

    // Nothing is kept: a text changed elsewhere shows at the next call.
    DB().Exec(QStringLiteral("UPDATE MMAT1 SET MTEXT = 'Vite M6' WHERE MATID = 'AB-12_3'"));
    EXPECT_EQ(mat->GetMaterialAttr(0, QStringLiteral("AB-12_3")).toString(), QStringLiteral("Vite M6"));
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
}

TEST_P(Attributes, NullColumnsGiveTheEmptyTextOrZero)
{
    // An absent number is the empty text here and not "0". Kind 5 is empty as well, because
    // without a base unit there is no unit to take the type from.
    for (int kind : {0, 3, 4, 5, 6, 12}) {
        const QVariant v = mat->GetMaterialAttr(kind, QStringLiteral("VUOTO"));
        EXPECT_EQ(v.typeId(), QMetaType::QString) << kind;
        EXPECT_TRUE(v.toString().isEmpty()) << kind;
    }
    // STATE has its default.
    EXPECT_EQ(mat->GetMaterialAttr(1, QStringLiteral("VUOTO")).toString(), QStringLiteral("NM"));
    // For quantities Null becomes a real zero of type Quantity, so a caller can calculate with it
    // without testing first.
    for (int kind : {15, 16}) {
        const QVariant v = mat->GetMaterialAttr(kind, QStringLiteral("VUOTO"));
        ASSERT_EQ(v.typeId(), QMetaType::fromType<Quantity>().id()) << kind;
        EXPECT_TRUE(v.value<Quantity>().IsZero()) << kind;
    }
}

TEST_P(Attributes, AnUnknownItemOrKindGivesEmpty)
{
    // The range goes one step beyond the valid kinds at both ends. Empty means that there is
    // nothing to read, which differs from the empty text a Null column gives, so a caller can tell
    // a missing item from a missing value.
    for (int kind = -1; kind <= 17; ++kind)
        EXPECT_TRUE(IsEmpty(mat->GetMaterialAttr(kind, QStringLiteral("NESSUNO")))) << kind;
    EXPECT_TRUE(IsEmpty(mat->GetMaterialAttr(-1, QStringLiteral("AB-12_3"))));
    EXPECT_TRUE(IsEmpty(mat->GetMaterialAttr(17, QStringLiteral("AB-12_3"))));
    // A code is a value, never statement text.
    EXPECT_TRUE(IsEmpty(mat->GetMaterialAttr(0, QStringLiteral("x' OR '1'='1"))));
    EXPECT_TRUE(boxes.Prompts().isEmpty());
}

TEST_P(Attributes, TheLookupTrimsTheCodeAndTheExistenceTestDoesNot)
{
    EXPECT_EQ(mat->GetMaterialAttr(0, QStringLiteral(" AB-12_3 ")).toString(), QStringLiteral("Vite"));
    // The same blank in front that the attribute lookup removes makes the existence test fail, so
    // a code has to be trimmed before it is given to CheckMaterial.
    EXPECT_FALSE(mat->CheckMaterial(QStringLiteral(" AB-12_3")));
    EXPECT_TRUE(mat->CheckMaterial(QStringLiteral("AB-12_3")));
    // The collation ignores trailing blanks and case.
    EXPECT_TRUE(mat->CheckMaterial(QStringLiteral("ab-12_3  ")));
    // The whole code has to match: "AB-12" is only the beginning of an existing one. An empty code
    // exists neither.
    EXPECT_FALSE(mat->CheckMaterial(QStringLiteral("AB-12")));
    EXPECT_FALSE(mat->CheckMaterial(QString()));
}

TEST_P(Attributes, ListsReadTheViewOfTheirKind)
{
    cConditions cond;
    cond.Add(QStringLiteral("MATID"), QStringLiteral("AB-12_3"));
    // The condition object narrows the view to one item, so the single row shows that it reached
    // the query.
    const RecordsetPtr search = mat->GetMatList(2, &cond);
    ASSERT_TRUE(search);
    EXPECT_EQ(search->RecordCount(), 1);
    // LMATS01 carries the long text and the texts of the codes.
    EXPECT_GE(search->FieldIndex(QStringLiteral("LTEXT")), 0);
    EXPECT_EQ(search->Value(QStringLiteral("STATETX")).toString(), QStringLiteral("Normale"));
    EXPECT_EQ(search->Value(QStringLiteral("TYPMTX")).toString(), QStringLiteral("Prodotto finito"));

    cRsFields fields;
    fields.Add(QStringLiteral("MATID"));
    fields.Add(QStringLiteral("STOTX"));
    // The last argument turns the order round: VUOTO comes before AB-12_3, which the first row
    // read below confirms.
    fields.AddOrder(QStringLiteral("MATID"), QString(), true);
    const RecordsetPtr list = mat->GetMatList(1, nullptr, &fields);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->RecordCount(), 2);
    // The field list limits the columns as well: two were asked for, so two come back, not the
    // whole view.
    EXPECT_EQ(list->FieldCount(), 2);
    EXPECT_EQ(list->Value(QStringLiteral("MATID")).toString(), QStringLiteral("VUOTO"));
    list->MoveNext();
    EXPECT_EQ(list->Value(QStringLiteral("STOTX")).toString(), QStringLiteral("Magazzino"));

    // A number outside the known lists gives a null recordset and no error, so callers have to
    // test the result before using it.
    EXPECT_FALSE(mat->GetMatList(10));
    EXPECT_FALSE(mat->GetMatList(-1));
    // The stock view comes with the stock area: until then the read fails to the caller.
    if (!DB().TableInfoOf(QStringLiteral("LSTOCK"))) {
        // The call is wrapped because the failed read leaves GetMatList as an exception and is not
        // turned into a null result.
        EXPECT_NE(testdb::ErrorNumber([&] { mat->GetMatList(5); }), 0);
    }
    // A list without rows is still a recordset with a count of 0, unlike the null one for an
    // unknown number.
    EXPECT_EQ(mat->GetMatList(6)->RecordCount(), 0);
    EXPECT_EQ(mat->GetMatList(7)->RecordCount(), 0);
    EXPECT_TRUE(boxes.Prompts().isEmpty());
}

TEST_P(Attributes, TheBillMarkerAndThePropertyViewFollowTheirTables)
{
    Run({
        "INSERT INTO MDISB1 (MATID, TDBID, DBQTY) VALUES ('AB-12_3', 'DL', 1), ('AB-12_3', 'DB', 1)",
        "INSERT INTO MPROP (PROPID, STEXT) VALUES (4, 'Colore')",
        "INSERT INTO MMAT2 (MATID, PROPID, PTEXT) VALUES ('AB-12_3', 4, 'Rosso')",
    });
    // Two bill rows of different types still give the item one line, and the marker shows 'DB'
    // although 'DL' was stored first. An item without a bill keeps its line with an empty marker.
    EXPECT_EQ(Rows(QStringLiteral("SELECT MATID, DISBAS FROM LMATS02 ORDER BY MATID")),
              (QStringList{"AB-12_3|DB", "VUOTO|"}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT MATID, STEXT, PTEXT FROM LPROPMAT")), (QStringList{"AB-12_3|Colore|Rosso"}));

    // The item card writes property values through the view.
    cConditions cond;
    cond.Add(QStringLiteral("MATID"), QStringLiteral("AB-12_3"));
    // The row is fetched through the view, which joins the property's name to the item's value.
    // Only PTEXT is changed, a column of MMAT2, so the update concerns one underlying table.
    RecordsetPtr rs = DB().GetDataRS(QStringLiteral("LPROPMAT"), nullptr, &cond, 1);
    rs->SetValue(QStringLiteral("PTEXT"), QStringLiteral("Blu"));
    rs->Update();
    // Reading MMAT2 itself proves that the new text reached the table and that no second row was
    // added.
    EXPECT_EQ(Rows(QStringLiteral("SELECT PTEXT FROM MMAT2")), (QStringList{"Blu"}));
}

TEST_P(Attributes, APropertyIsPickedByItsTextAndCancellingGivesFalse)
{
    // The ids run against the alphabet: Colore is 4 and Altezza 5, so an order by id can be told
    // from an order by text.
    Run({"INSERT INTO MPROP (PROPID, STEXT) VALUES (4, 'Colore'), (5, 'Altezza')"});
    MatchDef def;
    {
        modModal::ScopedHandler<frmMatchList> h([&](frmMatchList& frm) {
            EXPECT_EQ(frm.lblSubTitle->text(), QStringLiteral("Seleziona proprietà"));
            EXPECT_EQ(frm.lvList->topLevelItem(0)->text(1), QStringLiteral("Altezza"));
            // The code column is present but has no width: the user sees only texts, while the id
            // stays available for the result.
            EXPECT_EQ(frm.lvList->columnWidth(0), 0);
            // Sorted by text, Altezza is row 0 and Colore row 1, so choosing row 1 has to give
            // code 4. Sorted by id the same row would give 5.
            frm.lvList->setCurrentItem(frm.lvList->topLevelItem(1));
            QTest::mouseClick(frm.cmdOk, Qt::LeftButton);
        });
        EXPECT_TRUE(mat->GetPropertyCode(def, nullptr));
    }
    EXPECT_EQ(def.sCode, QStringLiteral("4"));
    EXPECT_EQ(def.sText, QStringLiteral("Colore"));
    EXPECT_EQ(def.sSource, QStringLiteral("MPROP"));
    EXPECT_TRUE(def.bTextOnly);

    MatchDef other;
    // The first handler ended with its block, so this one alone answers the second dialog. It uses
    // a fresh MatchDef, otherwise the code chosen before would still be in it and the empty check
    // would mean nothing.
    modModal::ScopedHandler<frmMatchList> h([&](frmMatchList& frm) { QTest::mouseClick(frm.cmdCancel, Qt::LeftButton); });
    EXPECT_FALSE(mat->GetPropertyCode(other, nullptr));
    EXPECT_TRUE(other.sCode.isEmpty());
    EXPECT_TRUE(boxes.Prompts().isEmpty());
}

} // namespace
