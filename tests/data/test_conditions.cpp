/*
 * Builds SQL conditions and field lists in memory and compares the rendered text with the exact
 * expected strings, so no database is opened. Conditions go into a cConditions object in order,
 * each with its operator and the relation that ties it to the one before. ConditionText then
 * writes the values as literals, while BoundText writes placeholders and returns the values beside
 * them. The last test does the same for cRsFields, which counts its entries from 0 where
 * cConditions counts from 1.
 */
#include "Fixed.h"
#include "TorvikError.h"
#include "Variant.h"
#include "cConditions.h"
#include "cRsFields.h"
#include "modMessage.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

// A row of the test table, handed to cConditions::Add by TextOf. The end value stays an invalid
// QVariant unless the row is a BetWeen.
struct Cond
{
    const char* field;
    QVariant value;
    int op;
    int rel;
    QVariant end = QVariant();
};

// Uses a new cConditions for each call, so the relation of a row's first item meets an empty list.
QString TextOf(const std::vector<Cond>& items)
{
    cConditions c;
    for (const Cond& i : items)
        c.Add(QString::fromLatin1(i.field), i.value, i.op, i.rel, QString(), i.end);
    return c.ConditionText();
}

} // namespace

TEST(cConditions, RendersEveryOperatorAndValueKind)
{
    // Comes before the table because one row holds a Currency in a QVariant. That type renders
    // with four decimals, 2.5000, where the double renders as 2.5.
    RegisterFixedTypes();
    // The relation belongs to the item that carries it and is written in front of that item. In
    // the A, B, C row A's relAnd is dropped, B's relOr gives "A = 1 OR B = 2" and C's relAnd adds
    // " AND C = 3". With relNone on the second item no blank is written either, hence "A = 1B =
    // 2".
    struct Case { std::vector<Cond> items; const char* text; } cases[] = {
        {{{"DOCID", 5, opEqual, relNone}}, "DOCID = 5"},
        {{{"STATE", QStringLiteral("O'K"), opNotEqual, relNone}}, "STATE <> 'O''K'"},
        {{{"QTY", 2.5, opGreater, relNone}}, "QTY > 2.5"},
        {{{"QTY", QVariant::fromValue(Currency::Parse(u"2.5").value()), opGreaterEqual, relNone}}, "QTY >= 2.5000"},
        {{{"N", -3, opLess, relNone}}, "N < -3"},
        {{{"N", qlonglong(7), opLessEqual, relNone}}, "N <= 7"},
        {{{"MATSE", QStringLiteral("%AB%"), opLike, relNone}}, "MATSE Like '%AB%' ESCAPE '!'"},
        {{{"MATSE", QStringLiteral("AB%"), opNotLike, relNone}}, "MATSE Not Like 'AB%' ESCAPE '!'"},
        // The escape character of the one LIKE rule stands for itself.
        {{{"MATSE", QStringLiteral("A!\\B_%"), opLike, relNone}}, "MATSE Like 'A!!\\B_%' ESCAPE '!'"},
        {{{"DOCDT", QDate(2024, 1, 1), opBetween, relNone, QDate(2024, 1, 31)}},
         "DOCDT BetWeen '2024-01-01' And '2024-01-31'"},
        // A calendar text compared with a value is a date on every backend.
        {{{"DOCDT", QStringLiteral("31/01/2024"), opLessEqual, relNone}}, "DOCDT <= '2024-01-31'"},
        {{{"FLAG", true, opEqual, relNone}}, "FLAG = 1"},
        {{{"FLAG", false, opEqual, relNone}}, "FLAG = 0"},
        // NULL: bare only with IS / IS NOT.
        {{{"DDTYE", QStringLiteral("IS NULL"), opIs, relNone}}, "DDTYE IS NULL"},
        {{{"DDTYE", Null(), opIsNot, relNone}}, "DDTYE IS NOT NULL"},
        {{{"NOTE", QStringLiteral("ANNULLATO"), opEqual, relNone}}, "NOTE = 'ANNULLATO'"},
        {{{"NOTE", QStringLiteral("null"), opEqual, relNone}}, "NOTE = 'null'"},
        {{{"NOTE", Null(), opEqual, relNone}}, "NOTE = NULL"},
        {{{"QTYDL", QStringLiteral("< QTYOR"), opRaw, relNone}}, "QTYDL < QTYOR"},
        // Relations: the first is ignored, then AND / OR / nothing.
        {{{"A", 1, opEqual, relAnd}, {"B", 2, opEqual, relOr}, {"C", 3, opEqual, relAnd}}, "A = 1 OR B = 2 AND C = 3"},
        {{{"A", 1, opEqual, relOr}, {"B", 2, opEqual, relNone}}, "A = 1B = 2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextOf(c.items), QString::fromLatin1(c.text)) << c.text;
    EXPECT_EQ(cConditions().ConditionText(), QString());
}

TEST(cConditions, InListsAndItems)
{
    cConditions c;
    // The list and the test share this item: the later change to opNotIn through the pointer shows
    // up in the text of c.
    auto in = std::make_shared<cCondItem>();
    in->SetFieldName(QStringLiteral("STATE"));
    in->SetOperator(opIn);
    in->IN_AddValue(QStringLiteral("OP"), QStringLiteral("Aperto"));
    in->IN_AddValue(QStringLiteral("CL"));
    c.AddCond(in);
    EXPECT_EQ(c.ConditionText(), QStringLiteral("STATE In ('OP', 'CL')"));
    EXPECT_EQ(in->IN_Count(), 2);
    // Values and descriptions count from 1, so with two values index 3 throws.
    EXPECT_EQ(in->IN_Description(1), QStringLiteral("Aperto"));
    EXPECT_EQ(in->IN_Value(2).toString(), QStringLiteral("CL"));
    EXPECT_THROW(in->IN_Value(3), TorvikError);
    in->SetOperator(opNotIn);
    EXPECT_EQ(c.ConditionText(), QStringLiteral("STATE Not In ('OP', 'CL')"));

    // An empty In list would be a syntax error on MariaDB: it matches nothing.
    cConditions e;
    cCondItem empty;
    empty.SetFieldName(QStringLiteral("X"));
    empty.SetOperator(opIn);
    e.AddCond(empty);
    EXPECT_EQ(e.ConditionText(), QStringLiteral("(1 = 0)"));

    // Setting an item's value changes the next text.
    cConditions v;
    v.Add(QStringLiteral("DOCID"), 1, opEqual, relNone);
    // Condition hands out the stored item itself, so the edit reaches the list without adding it
    // again.
    v.Condition(1).SetFieldValue(2);
    EXPECT_EQ(v.ConditionText(), QStringLiteral("DOCID = 2"));
    EXPECT_EQ(v.Key(1), QStringLiteral("DOCID0"));
}

TEST(cConditions, OperatorTexts)
{
    // Indexed by the operator's number, so the order matters and the loop's upper bound must match
    // the fourteen entries. The last three operators have no text.
    const char* expected[] = {"= ", "<>", ">", ">=", "<", "<=", "LK", "NL", "BW", "IN", "NI", "", "", ""};
    cCondItem item;
    EXPECT_EQ(item.Relation(), relNone);
    EXPECT_FALSE(item.Protected());
    for (int op = 0; op <= 13; ++op) {
        item.SetOperator(op);
        EXPECT_EQ(item.OperatorText(), QString::fromLatin1(expected[op])) << op;
    }
}

TEST(cConditions, BetweenWithoutEndValueIsRefusedAtAdd)
{
    cConditions c;
    // Caught by hand instead of with EXPECT_THROW, because the source and the description are
    // compared too.
    try {
        c.Add(QStringLiteral("DOCDT"), QDate(2024, 1, 1), opBetween, relNone);
        FAIL();
    } catch (const TorvikError& e) {
        EXPECT_EQ(e.Source(), QStringLiteral("Condizioni"));
        EXPECT_EQ(e.Description(), QStringLiteral("Valore non valido per clausola BetWeen"));
    }
    // The check comes before the item is stored, so a refused condition leaves the list empty.
    EXPECT_EQ(c.Count(), 0);
}

TEST(cConditions, ClearKeepsProtectedAndIndexesCountFromOne)
{
    // Collects the message boxes, so the error that Remove reports can be read back through
    // Prompts.
    modMessage::ScriptedResponder boxes;
    cConditions c;
    // The final true marks the item as protected; A and C have it, B and D do not.
    c.Add(QStringLiteral("A"), 1, opEqual, relNone, QString(), QVariant(), true);
    c.Add(QStringLiteral("B"), 2);
    c.Add(QStringLiteral("C"), 3, opEqual, relAnd, QString(), QVariant(), true);
    c.Add(QStringLiteral("D"), 4);
    c.Clear(false);
    EXPECT_EQ(c.ConditionText(), QStringLiteral("A = 1 AND C = 3"));
    EXPECT_EQ(c.Condition(2).FieldName(), QStringLiteral("C"));
    // Two items are left after the clear, so 1 and 2 are the valid indexes and both neighbours
    // throw.
    EXPECT_THROW(c.Condition(3), TorvikError);
    EXPECT_THROW(c.Condition(0), TorvikError);
    // Unlike Condition, Remove reports a bad index in a message box and lets the caller go on.
    c.Remove(5);
    EXPECT_EQ(boxes.Prompts(), QStringList{QStringLiteral("Errore 9 (Indice non compreso nell'intervallo) nella procedura "
                                                          "Modulo di classe cConditions->Remove")});
    // Protection holds against Clear(false), not against Remove. With A gone, C comes first and
    // its AND is no longer written.
    c.Remove(1);
    EXPECT_EQ(c.ConditionText(), QStringLiteral("C = 3"));
    c.Clear(true);
    EXPECT_EQ(c.Count(), 0);
}

TEST(cConditions, BoundTextHasPlaceholdersAndConvertsDatesForDateColumns)
{
    cConditions c;
    // DOCDT and CODE get the same text on purpose: the column kind, not the look of the value,
    // decides whether it is converted.
    c.Add(QStringLiteral("DOCDT"), QStringLiteral("31/01/2024"), opEqual, relNone);
    c.Add(QStringLiteral("CODE"), QStringLiteral("31/01/2024"), opEqual, relAnd);
    c.Add(QStringLiteral("NOTE"), Null(), opIs, relAnd);
    auto in = std::make_shared<cCondItem>();
    in->SetFieldName(QStringLiteral("a.DOCID"));
    in->SetOperator(opIn);
    in->SetRelation(relOr);
    in->IN_AddValue(1);
    in->IN_AddValue(2);
    c.AddCond(in);
    // Tells BoundText the kind of a column from its field name; names other than DOCDT and CODE
    // count as Integer.
    const cConditions::Bound b = c.BoundText([](const QString& f) {
        return f == u"DOCDT" ? ColumnKind::Date : f == u"CODE" ? ColumnKind::Text : ColumnKind::Integer;
    });
    EXPECT_EQ(b.text, QStringLiteral("DOCDT = ? AND CODE = ? AND NOTE IS NULL OR a.DOCID In (?, ?)"));
    // One parameter for DOCDT, one for CODE and two for the In list. IS NULL goes into the text
    // and takes none.
    ASSERT_EQ(b.params.size(), 4);
    EXPECT_EQ(b.kinds[0], ColumnKind::Date);
    EXPECT_EQ(b.params[1].toString(), QStringLiteral("31/01/2024")); // a text column keeps the text
}

TEST(cConditions, AGroupJoinsItsAlternativesByOrInsideParentheses)
{
    cConditions c;
    c.Add(QStringLiteral("DOCTP"), QStringLiteral("OOP"), opNotEqual, relNone, QString(), QVariant(), true);
    cCondItem group;
    group.SetFieldName(QStringLiteral("MATID"));
    group.SetOperator(opLike);
    group.SetFieldValue(QStringLiteral("AB%"));
    group.SetRelation(relAnd);
    cCondItem header;
    header.SetFieldName(QStringLiteral("HMATID"));
    header.SetOperator(opLike);
    header.SetFieldValue(QStringLiteral("AB%"));
    // The alternative has no relation of its own: the OR comes from the group, and the group's
    // relAnd ties the whole parenthesis to DOCTP.
    group.AddAlternative(header);
    c.AddCond(group);
    c.Add(QStringLiteral("DOCST"), QStringLiteral("OP"), opEqual, relAnd);
    const cConditions::Bound b = c.BoundText({});
    EXPECT_EQ(b.text, QStringLiteral("DOCTP <> ? AND (MATID Like ? ESCAPE '!' OR HMATID Like ? ESCAPE '!') AND DOCST = ?"))
        << b.text.toStdString();
    // The values stand in the order of the question marks, which is what positional binding needs.
    EXPECT_EQ(b.params, (QVariantList{QStringLiteral("OOP"), QStringLiteral("AB%"), QStringLiteral("AB%"), QStringLiteral("OP")}));
    // The group takes one index with its alternatives inside, so DOCST is item 3. NamesField also
    // looks at the alternatives and ignores case.
    EXPECT_TRUE(c.Condition(2).NamesField(QStringLiteral("hmatid")));
    EXPECT_FALSE(c.Condition(3).NamesField(QStringLiteral("HMATID")));
    // The literal text groups the same way; a clear of the ordinary ones drops the whole group.
    EXPECT_TRUE(c.ConditionText().contains(QStringLiteral("(MATID")));
    c.Clear(false);
    EXPECT_EQ(c.Count(), 1);
}

TEST(cRsFields, FieldListOrderAndCount)
{
    cRsFields f;
    // Count gives the highest index, not the number of fields: -1 when empty and 2 for the three
    // fields below. Order entries do not change it.
    EXPECT_EQ(f.Count(), -1);
    f.Add(QStringLiteral("MATID"), QString(), QStringLiteral("Codice"), false, 1440, 50, true, true);
    f.Add(QStringLiteral("FNAME + ' ' + SNAME"), QStringLiteral("NOME"));
    f.Add(QStringLiteral("QTY"), QStringLiteral("Quantità"), QString(), true, 900, 0, true, false, false, QStringLiteral("0"),
          3, 1, QStringLiteral("MUDM1"), QStringLiteral("UDMID"), 2, true);
    f.AddOrder(QStringLiteral("DTSCA"));
    f.AddOrder(QStringLiteral("DOCID"), QString(), true);
    EXPECT_EQ(f.Count(), 2);
    // Plain names get brackets, while the expression with plus signs is left as written and just
    // its alias is bracketed.
    EXPECT_EQ(f.FieldList(), QStringLiteral("[MATID], FNAME + ' ' + SNAME As [NOME], [QTY] As [Quantità]"));
    EXPECT_EQ(f.OrderByList(), QStringLiteral(" ORDER BY [DTSCA], [DOCID] DESC"));
    EXPECT_EQ(f.Label(0), QStringLiteral("Codice"));
    EXPECT_FLOAT_EQ(f.Width(0), 1440);
    EXPECT_EQ(f.Lenght(0), 50);
    EXPECT_TRUE(f.KeyField(0));
    EXPECT_EQ(f.CellType(2), 3);
    EXPECT_EQ(f.CastType(2), 2);
    EXPECT_EQ(f.ListSource(2), QStringLiteral("MUDM1"));
    EXPECT_EQ(f.Default(2), QStringLiteral("0"));
    EXPECT_TRUE(f.OrderDesc(2));
    EXPECT_THROW(f.FieldName(3), TorvikError);
}
