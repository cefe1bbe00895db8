#include "servicesFixture.h"
#include "services/modServices.h"
#include "windows/frmMultiMatch.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace services_test;
using testdb::Backend;

namespace {

// The multi-select filter of a list of units on its unit column "UNIT",
// offering the codes of TUNIT.
class MultiSelect : public ServicesTest
{
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        if (HasFatalFailure())
            return;
        DB().Exec(QStringLiteral("INSERT INTO TUNIT (UDMID, MTEXT, UTYID) VALUES ('KG', 'Chilogrammi', 'M'), "
                                 "('MT', 'Metri', 'L'), ('PZ', 'Pezzi', 'N'), ('NR', NULL, 'N')"));
        order.AddOrder(QStringLiteral("UDMID"));
    }

    static MatchDef Units()
    {
        MatchDef def;
        def.sSource = QStringLiteral("TUNIT");
        def.sCodeField = QStringLiteral("UNIT");
        def.sValueField = QStringLiteral("UDMID");
        def.sTextField = QStringLiteral("MTEXT");
        def.sSubTitle = QStringLiteral("Filtro unità di misura");
        return def;
    }

    bool Show(MatchDef& def, const std::function<void(frmMultiMatch&)>& user)
    {
        modModal::ScopedHandler<frmMultiMatch> h(user);
        return modServices::ShowMultiMatch(def, target, nullptr, &order);
    }

    // A condition as "field op value 'description' [in-list] and|or protected".
    static QString Describe(const cCondItem& c)
    {
        QString s = c.FieldName() + u' ' + QString::number(c.Operator()) + u' ' + modDBMain::NullToStr(c.FieldValue());
        if (c.EndValue().isValid())
            s += QStringLiteral("..") + modDBMain::NullToStr(c.EndValue());
        s += QStringLiteral(" '") + c.ValueDescription() + u'\'';
        QStringList in;
        for (int j = 1; j <= c.IN_Count(); ++j)
            in << modDBMain::NullToStr(c.IN_Value(j)) + u':' + c.IN_Description(j);
        if (!in.isEmpty())
            s += QStringLiteral(" [") + in.join(QStringLiteral(", ")) + u']';
        s += c.Relation() == relAnd ? QStringLiteral(" and") : c.Relation() == relOr ? QStringLiteral(" or") : QStringLiteral(" -");
        if (c.Protected())
            s += QStringLiteral(" protected");
        return s;
    }
    QStringList Conditions() const
    {
        QStringList out;
        for (int i = 1; i <= target.Count(); ++i)
            out << Describe(target.Condition(i));
        return out;
    }

    static QStringList Chosen(const frmMultiMatch& frm)
    {
        QStringList rows;
        for (int i = 0; i < frm.lvSel->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* r = frm.lvSel->topLevelItem(i);
            rows << r->text(0) + u'|' + r->text(1) + u'|' + frmMultiMatch::ValueOf(*r);
        }
        return rows;
    }
    static QStringList Offered(const frmMultiMatch& frm)
    {
        QStringList rows;
        for (int i = 0; i < frm.lvList->topLevelItemCount(); ++i)
            rows << frm.lvList->topLevelItem(i)->text(0) + u'|' + frm.lvList->topLevelItem(i)->text(1);
        return rows;
    }
    // Picks an offered value with an operator ("Uguale", "Diverso", "MultiSelezione") as a user does.
    static void Pick(frmMultiMatch& frm, const QString& code, const QString& operatorText)
    {
        const QList<QTreeWidgetItem*> found = frm.lvList->findItems(code, Qt::MatchExactly, 0);
        ASSERT_EQ(found.size(), 1) << code.toStdString();
        QTest::mouseClick(frm.lvList->viewport(), Qt::LeftButton, {}, frm.lvList->visualItemRect(found[0]).center());
        const int op = frm.cmbOper->findText(operatorText);
        ASSERT_GE(op, 0) << operatorText.toStdString();
        frm.cmbOper->setCurrentIndex(op);
        Click(frm.cmdAdd);
    }

    cConditions target;
    cRsFields order;
};

INSTANTIATE_TEST_SUITE_P(Db, MultiSelect, ::testing::Values(Backend::SQLite), testdb::BackendName);

TEST_P(MultiSelect, AnEmptySourceOpensNothingAndChangesNothing)
{
    target.Add(QStringLiteral("UNIT"), QStringLiteral("KG"), opEqual, relAnd, QStringLiteral("Chilogrammi"));
    DB().Exec(QStringLiteral("DELETE FROM TUNIT"));
    MatchDef def = Units();
    def.sText = QStringLiteral("Chilogrammi");
    EXPECT_FALSE(Show(def, [](frmMultiMatch&) { FAIL() << "the dialog opened"; }));
    EXPECT_EQ(Conditions(), QStringList{"UNIT 0 KG 'Chilogrammi' and"});
    EXPECT_EQ(def.sText, QStringLiteral("Chilogrammi"));
    EXPECT_TRUE(boxes.Messages().isEmpty());
}

TEST_P(MultiSelect, TheDialogOffersTheValueColumnAndTheDefinitionsLook)
{
    struct Case { const char* caption; bool textOnly; bool multiOper; const char* title; int codeWidth; int operators; };
    const Case cases[] = {
        {"", false, false, "Selezione multipla", 1440 / 15, 2},
        {"Unità di misura", true, true, "Unità di misura", 0, 3},
    };
    for (const Case& c : cases) {
        MatchDef def = Units();
        def.sCaption = QString::fromUtf8(c.caption);
        def.bTextOnly = c.textOnly;
        def.bMultiOper = c.multiOper;
        def.bShowPic = true;
        def.lPicIndex = 2;
        EXPECT_FALSE(Show(def, [&](frmMultiMatch& frm) {
            EXPECT_EQ(frm.windowTitle(), QString::fromUtf8(c.title));
            EXPECT_EQ(frm.lblSubTitle->text(), QStringLiteral("Filtro unità di misura"));
            EXPECT_FALSE(frm.Pic->pixmap().isNull());
            EXPECT_EQ(frm.lvList->columnWidth(0), c.codeWidth);
            // The source's own code column, a missing description as an empty text.
            EXPECT_EQ(Offered(frm), (QStringList{"KG|Chilogrammi", "MT|Metri", "NR|", "PZ|Pezzi"}));
            EXPECT_EQ(frm.cmbOper->count(), c.operators);
            EXPECT_EQ(frm.cmbOper->currentText(), QStringLiteral("Uguale"));
            EXPECT_TRUE(Chosen(frm).isEmpty());
            Click(frm.cmdCancel);
        })) << c.caption;
    }
}

TEST_P(MultiSelect, TheFieldsConditionsArePreselectedAndWrittenBackAsTheChoice)
{
    cCondItem in;
    in.SetFieldName(QStringLiteral("UNIT"));
    in.SetOperator(opIn);
    in.IN_AddValue(QStringLiteral("KG"), QStringLiteral("Chilogrammi"));
    in.IN_AddValue(QStringLiteral("MT"), QStringLiteral("Metri"));
    in.IN_AddValue(QStringLiteral("PZ"), QStringLiteral("Pezzi"));
    target.Add(QStringLiteral("STATE"), QStringLiteral("A"), opEqual, relAnd, QStringLiteral("Attivo"));
    target.AddCond(in);
    target.Add(QStringLiteral("unit"), QStringLiteral("NR"), opEqual); // another field: the comparison is exact
    MatchDef def = Units();
    EXPECT_TRUE(Show(def, [&](frmMultiMatch& frm) {
        EXPECT_EQ(Chosen(frm), (QStringList{"=|Chilogrammi|KG", "=|Metri|MT", "=|Pezzi|PZ"}));
        Click(frm.cmdOk);
    }));
    EXPECT_EQ(Conditions(), (QStringList{"STATE 0 A 'Attivo' and", "unit 0 NR '' and",
                                         "UNIT 9  '' [KG:Chilogrammi, MT:Metri, PZ:Pezzi] and protected"}));
    EXPECT_EQ(def.sText, QStringLiteral("Selezione Multipla"));
    EXPECT_FALSE(def.bNegated);

    // One plain condition comes back as the same plain condition, its description the text.
    target.Clear(true);
    target.Add(QStringLiteral("UNIT"), QStringLiteral("KG"), opEqual, relAnd, QStringLiteral("Chilogrammi"));
    EXPECT_TRUE(Show(def, [&](frmMultiMatch& frm) {
        EXPECT_EQ(Chosen(frm), QStringList{"= |Chilogrammi|KG"});
        Click(frm.cmdOk);
    }));
    EXPECT_EQ(Conditions(), QStringList{"UNIT 0 KG 'Chilogrammi' and"});
    EXPECT_EQ(def.sText, QStringLiteral("Chilogrammi"));
    EXPECT_FALSE(def.bNegated);
}

TEST_P(MultiSelect, TheUsersPicksBecomePlainOrListConditions)
{
    // One value excluded: one different-from condition, shown negated.
    MatchDef def = Units();
    EXPECT_TRUE(Show(def, [&](frmMultiMatch& frm) {
        Pick(frm, QStringLiteral("MT"), QStringLiteral("Diverso"));
        EXPECT_EQ(Chosen(frm), QStringList{"<>|Metri|MT"});
        Click(frm.cmdOk);
    }));
    EXPECT_EQ(Conditions(), QStringList{"UNIT 1 MT 'Metri' and"});
    EXPECT_EQ(def.sText, QStringLiteral("Metri"));
    EXPECT_TRUE(def.bNegated);

    // Two included (one through the third operator) and one excluded: the list
    // of the included first, both lists protected.
    def.bMultiOper = true;
    EXPECT_TRUE(Show(def, [&](frmMultiMatch& frm) {
        Click(frm.cmdDel);
        Pick(frm, QStringLiteral("KG"), QStringLiteral("Uguale"));
        Pick(frm, QStringLiteral("MT"), QStringLiteral("Diverso"));
        Pick(frm, QStringLiteral("PZ"), QStringLiteral("MultiSelezione"));
        EXPECT_EQ(Chosen(frm), (QStringList{"=|Chilogrammi|KG", "<>|Metri|MT", "IN|Pezzi|PZ"}));
        Click(frm.cmdOk);
    }));
    EXPECT_EQ(Conditions(), (QStringList{"UNIT 9  '' [KG:Chilogrammi, PZ:Pezzi] and protected",
                                         "UNIT 10  '' [MT:Metri] and protected"}));
    EXPECT_EQ(target.ConditionText(), QStringLiteral("UNIT In ('KG', 'PZ') AND UNIT Not In ('MT')"));
    EXPECT_EQ(def.sText, QStringLiteral("Selezione Multipla"));
    EXPECT_FALSE(def.bNegated);

    // The lists come back as rows; a removed row is left out.
    EXPECT_TRUE(Show(def, [&](frmMultiMatch& frm) {
        EXPECT_EQ(Chosen(frm), (QStringList{"=|Chilogrammi|KG", "=|Pezzi|PZ", "<>|Metri|MT"}));
        QTest::mouseClick(frm.lvSel->viewport(), Qt::LeftButton, {},
                          frm.lvSel->visualItemRect(frm.lvSel->topLevelItem(0)).center());
        Click(frm.cmdRem);
        EXPECT_EQ(Chosen(frm), (QStringList{"=|Pezzi|PZ", "<>|Metri|MT"}));
        Click(frm.cmdOk);
    }));
    EXPECT_EQ(target.ConditionText(), QStringLiteral("UNIT In ('PZ') AND UNIT Not In ('MT')"));
}

// The offered value shown as current as the list gets the focus is the one
// the add button takes (it once took none), and Enter confirms the choice.
TEST_P(MultiSelect, TheValueShownAsCurrentIsTheOneAdded)
{
    MatchDef def = Units();
    EXPECT_TRUE(Show(def, [&](frmMultiMatch& frm) {
        frm.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&frm));
        frm.lvList->setFocus(Qt::TabFocusReason);
        Click(frm.cmdAdd);
        frm.lvList->setFocus(Qt::TabFocusReason);
        QTest::keyClick(frm.lvList, Qt::Key_Down);
        Click(frm.cmdAdd);
        EXPECT_EQ(Chosen(frm), (QStringList{"=|Chilogrammi|KG", "=|Metri|MT"}));
        frm.lvList->setFocus(Qt::TabFocusReason);
        QTest::keyClick(frm.lvList, Qt::Key_Return);
        EXPECT_FALSE(frm.isVisible());
    }));
    EXPECT_EQ(target.Count(), 1);
}

TEST_P(MultiSelect, ConfirmingNoRowRemovesTheFieldsFilterAndCancelKeepsEverything)
{
    target.Add(QStringLiteral("UNIT"), QStringLiteral("KG"), opEqual, relAnd, QStringLiteral("Chilogrammi"));
    target.Add(QStringLiteral("STATE"), QStringLiteral("A"), opEqual);
    target.Add(QStringLiteral("UNIT"), QStringLiteral("MT"), opNotEqual, relAnd, QStringLiteral("Metri"));
    MatchDef def = Units();
    def.sText = QStringLiteral("prima");

    // Cancelled, or closed by its box, after changing the rows: nothing changes.
    const QStringList before = Conditions();
    for (bool closeBox : {false, true}) {
        EXPECT_FALSE(Show(def, [&](frmMultiMatch& frm) {
            Click(frm.cmdDel);
            Pick(frm, QStringLiteral("PZ"), QStringLiteral("Uguale"));
            if (closeBox)
                frm.close();
            else
                Click(frm.cmdCancel);
        }));
        EXPECT_EQ(Conditions(), before);
        EXPECT_EQ(def.sText, QStringLiteral("prima"));
    }

    def.bNegated = true;
    EXPECT_TRUE(Show(def, [&](frmMultiMatch& frm) {
        EXPECT_EQ(Chosen(frm), (QStringList{"= |Chilogrammi|KG", "<>|Metri|MT"}));
        Click(frm.cmdDel);
        Click(frm.cmdOk);
    }));
    EXPECT_EQ(Conditions(), QStringList{"STATE 0 A '' and"});
    EXPECT_EQ(def.sText, QStringLiteral("Selezionare"));
    EXPECT_FALSE(def.bNegated);
}

TEST_P(MultiSelect, AConditionOfAnotherKindIsWrittenBackUnchanged)
{
    target.Add(QStringLiteral("UNIT"), QStringLiteral("K%"), opLike, relAnd, QStringLiteral("inizia per K"));
    target.Add(QStringLiteral("UNIT"), QStringLiteral("A"), opBetween, relOr, QStringLiteral("da A a M"),
               QStringLiteral("M"), true);
    MatchDef def = Units();

    // Alone, it keeps its operator and end value, and is not shown as negated.
    cConditions single;
    single.AddCond(target.Condition(2));
    std::swap(single, target);
    EXPECT_TRUE(Show(def, [&](frmMultiMatch& frm) {
        EXPECT_EQ(Chosen(frm), QStringList{"BW|da A a M|A"});
        Click(frm.cmdOk);
    }));
    EXPECT_EQ(Conditions(), QStringList{"UNIT 8 A..M 'da A a M' or protected"});
    EXPECT_EQ(def.sText, QStringLiteral("da A a M"));
    EXPECT_FALSE(def.bNegated);

    // Beside picked values, after the value lists.
    std::swap(single, target);
    EXPECT_TRUE(Show(def, [&](frmMultiMatch& frm) {
        EXPECT_EQ(Chosen(frm), (QStringList{"LK|inizia per K|K%", "BW|da A a M|A"}));
        Pick(frm, QStringLiteral("MT"), QStringLiteral("Diverso"));
        Click(frm.cmdOk);
    }));
    EXPECT_EQ(Conditions(), (QStringList{"UNIT 10  '' [MT:Metri] and protected", "UNIT 6 K% 'inizia per K' and",
                                         "UNIT 8 A..M 'da A a M' or protected"}));
    EXPECT_EQ(def.sText, QStringLiteral("Selezione Multipla"));
}

TEST_P(MultiSelect, AFailureIsReportedAndReturnsFalse)
{
    target.Add(QStringLiteral("UNIT"), QStringLiteral("KG"), opEqual);
    MatchDef def = Units();
    def.sValueField = QStringLiteral("NOSUCH");
    EXPECT_FALSE(Show(def, [](frmMultiMatch&) { FAIL() << "the dialog opened"; }));
    ASSERT_EQ(boxes.Messages().size(), 1);
    EXPECT_TRUE(boxes.Messages()[0].prompt.startsWith(QStringLiteral("Errore ")));
    EXPECT_TRUE(boxes.Messages()[0].prompt.endsWith(QStringLiteral(") nella procedura Modulo  modServices->ShowMultiMatch")))
        << boxes.Messages()[0].prompt.toStdString();
    EXPECT_EQ(boxes.Messages()[0].title, QStringLiteral("TORVIK"));
    EXPECT_EQ(Conditions(), QStringList{"UNIT 0 KG '' and"});
}

} // namespace
