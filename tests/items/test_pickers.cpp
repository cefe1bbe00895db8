/*
 * Checks the pick lists that cMaterials opens for codes, list filters, batches and price lists. A
 * handler installed before the call plays the user in the modal window: it compares what is
 * offered, picks a row and confirms or cancels. After the call the test reads the result from the
 * MatchDef record, the control passed in and, for filters, the list of conditions. Single picks
 * use frmMatchList and yield one code with its text; filters use frmMultiMatch and write a
 * condition on an item column. The fixture inserts the rows first, so the expected lists depend on
 * its data.
 */
#include "ItemsFixture.h"
#include "cConditions.h"
#include "clsDB.h"
#include "controls/cGrid.h"
#include "servicesFixture.h"
#include "services/modServices.h"
#include "services/windows/frmMatchList.h"
#include "services/windows/frmTableCustomize.h"
#include "windows/frmMultiMatch.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <functional>

using namespace items_test;

namespace {

// A mouse click passes through the widget, so a disabled button does not react, as it would if its
// slot were called directly.
void Press(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton); }

// The rows the pick list offers, in the order shown, as "code|text".
QStringList Offered(const frmMatchList& frm)
{
    QStringList rows;
    for (int i = 0; i < frm.lvList->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* r = frm.lvList->topLevelItem(i);
        // The code is read from the item's data and not from its text, so it is found even when
        // the code column is hidden.
        rows << r->data(0, frmMatchList::CodeRole).toString() + u'|' + r->text(1);
    }
    return rows;
}

// Makes the row with this code current and confirms the list. It has to return void, because
// ASSERT_TRUE leaves the function with a plain return.
void Choose(frmMatchList& frm, const QString& code)
{
    for (int i = 0; i < frm.lvList->topLevelItemCount(); ++i)
        if (frm.lvList->topLevelItem(i)->data(0, frmMatchList::CodeRole).toString() == code)
            frm.lvList->setCurrentItem(frm.lvList->topLevelItem(i));
    ASSERT_TRUE(frm.SelectedRow()) << code.toStdString();
    Press(frm.cmdOk);
}

// The sources of later areas, made here only while the schema lacks them.
void CreateMissing(clsDB& db)
{
    // The parts in braces are placeholders that ExpandSchema turns into the syntax of the current
    // backend, so one text serves both.
    const struct
    {
        const char* name;
        const char* ddl;
    } tables[] = {
        {"DMRP1", "CREATE TABLE DMRP1 (MRPID {IDENTITY}, DTSTA DATETIME NOT NULL, DTEND DATETIME)"},
        {"ASTOC", "CREATE TABLE ASTOC (TIMID DATE NOT NULL, MATID VARCHAR(50) {CI} NOT NULL, STOID INTEGER NOT NULL, "
                  "FREQY DECIMAL(19,6) NOT NULL DEFAULT 0, PRIMARY KEY (TIMID, MATID, STOID))"},
    };
    // A table that already exists is left as it is.
    for (const auto& t : tables)
        if (!db.TableExists(QLatin1String(t.name)))
            db.ExecScript(db.Dialect().ExpandSchema(QLatin1String(t.ddl)));
    // What the connection remembers about its tables may date from before the ones just created,
    // so it is dropped before they are used.
    db.ForgetCatalogue();
}

class Pickers : public ItemsTest
{
protected:
    void SetUp() override
    {
        ItemsTest::SetUp();
        if (HasFatalFailure())
            return;
        // Must come before the inserts, which also write to DMRP1 and ASTOC.
        CreateMissing(DB());
        // The data hold rows that the pickers have to drop or merge: a customer between two
        // suppliers, a batch of another item, and three stock rows with two different dates, the
        // later one entered first. Some expected rows, such as "FOR|Esterno" or the item types,
        // are not inserted here and have to exist already.
        Run({
            "INSERT INTO MOPER (OPERID, STEXT) VALUES ('TOR', 'Tornitura'), ('FRE', 'Fresatura')",
            "INSERT INTO MCLAV (CDLID, STEXT) VALUES ('C1', 'Centro uno')",
            "INSERT INTO MMAT1 (MATID, MTEXT) VALUES ('AB', 'Vite'), ('CD', 'Dado')",
            "INSERT INTO DMRP1 (MRPID, DTSTA) VALUES (7, '2026-03-01 08:30:00')",
            "INSERT INTO ASTOC (TIMID, MATID, STOID) VALUES ('2026-02-01', 'AB', 1), ('2026-01-01', 'AB', 1), "
            "('2026-02-01', 'CD', 1)",
            "INSERT INTO MBPS1 (BPSID, BPTYP, NAME1) VALUES (1, 'S', 'Fornitore uno'), (2, 'C', 'Cliente'), "
            "(3, 'S', 'Fornitore due')",
            "INSERT INTO MMAT4 (MATID, LOTID, LTEXT) VALUES ('AB', 'L1', 'Primo lotto'), ('CD', 'L9', 'Altro')",
            "INSERT INTO MLIST (LISID, LTYPE, STEXT) VALUES ('V1', 'S', 'Vendita'), ('A1', 'A', 'Acquisto')",
        });
    }
};

TORVIK_ON_BOTH_BACKENDS(Pickers);

using Single = std::function<bool(cMaterials&, MatchDef&, QWidget*)>;

// One row of the table below. The fields from source to textOnly are what the method must write
// into the record; pick is the code chosen and shown the text that must then appear in the
// control.
struct SingleCase
{
    const char* what;
    Single call;
    const char* source;
    const char* code;
    // Compared with upper and lower case distinguished, so it has to be spelt as the method writes
    // it.
    const char* text;
    const char* prompt;
    // True when the list hides its code column and shows the text alone.
    bool textOnly;
    QStringList offered; // in the order shown
    const char* pick;
    const char* shown;
};

TEST_P(Pickers, EachSinglePickOffersItsTableUnderItsPromptAndShowsTheChoice)
{
    // The source is usually a table, but the stock times use a grouped query, which turns three
    // rows into two dates. Dates appear with the day first: 2026-03-01 08:30:00 is offered as
    // "01/03/2026 08:30:00".
    const SingleCase cases[] = {
        {"operations", [](cMaterials& m, MatchDef& d, QWidget* c) { return m.GetOperationCode(d, c); }, "MOPER",
         "OPERID", "stext", "Seleziona Lavorazione", true, {"FRE|Fresatura", "TOR|Tornitura"}, "TOR", "Tornitura"},
        {"work centres", [](cMaterials& m, MatchDef& d, QWidget* c) { return m.GetCDLCode(d, c); }, "MCLAV", "CDLID",
         "stext", "Seleziona centro di lavoro", true, {"C1|Centro uno", "FOR|Esterno"}, "FOR", "Esterno"},
        {"management types", [](cMaterials& m, MatchDef& d, QWidget* c) { return m.GetWMGestCode(d, c); }, "TWMTP",
         "TWMID", "stext", "Seleziona tipo di gestione", true, {"1|Gestione a lotti", "3|Non consegnabile"}, "3",
         "Non consegnabile"},
        {"item types", [](cMaterials& m, MatchDef& d, QWidget* c) { return m.SelectMatType(d, c); }, "BTYPM",
         "TYPMID", "stext", "Seleziona Tipo Materiale", false,
         {"CLFO|C/lav. fornitore", "PRDF|Prodotto finito", "SERV|Servizio"}, "SERV", "Servizio"},
        {"categories", [](cMaterials& m, MatchDef& d, QWidget* c) { return m.SelectCategory(d, c); }, "MCATG",
         "CATGID", "mtext", "Seleziona Categoria", true, {"1|Categoria generica"}, "1", "Categoria generica"},
        {"MRP runs", [](cMaterials& m, MatchDef& d, QWidget* c) { return m.SelectMRPRun(d, c); }, "DMRP1", "MRPID",
         "DTSTA", "Seleziona esecuzione MRP", true, {"7|01/03/2026 08:30:00"}, "7", "01/03/2026 08:30:00"},
        {"stores", [](cMaterials& m, MatchDef& d, QWidget* c) { return m.SelectStore(d, c); }, "MSTOR", "STOID",
         "stext", "Seleziona Magazzino", false, {"1|Magazzino"}, "1", "Magazzino"},
        {"item states", [](cMaterials& m, MatchDef& d, QWidget* c) { return m.SelectMatState(d, c); }, "BSTAM",
         "STATE", "stext", "Seleziona Stato materiale", false, {"DL|Cancellato", "NM|Normale", "ST|Sostituito"}, "DL",
         "Cancellato"},
        {"items", [](cMaterials& m, MatchDef& d, QWidget* c) { return m.GetMaterialCode(d, c); }, "MMAT1", "MATID",
         "mtext", "Seleziona Codice Materiale", false, {"AB|Vite", "CD|Dado"}, "CD", "Dado"},
        {"stock times", [](cMaterials& m, MatchDef& d, QWidget* c) { return m.SelectStockDate(d, c); },
         "SELECT TIMID From ASTOC GROUP BY TIMID", "TIMID", "TIMID", "Seleziona data calcolo magazzino", true,
         {"01/01/2026|01/01/2026", "01/02/2026|01/02/2026"}, "01/02/2026", "01/02/2026"},
    };
    for (const SingleCase& c : cases) {
        // Runs each case twice. With an empty sSubTitle the method supplies its own prompt; with
        // "Scegli" already in the record it must keep that text.
        for (const bool ownTitle : {false, true}) {
            const QString title = ownTitle ? QStringLiteral("Scegli") : QString::fromUtf8(c.prompt);
            MatchDef def;
            def.sSubTitle = ownTitle ? title : QString();
            // Starts with a text of its own, so a method that leaves the control untouched is
            // noticed.
            QLineEdit box(QStringLiteral("prima"));
            // Shows that the handler ran. Without it, expectations inside a list that did not open
            // would be skipped in silence.
            bool shown = false;
            modModal::ScopedHandler<frmMatchList> h([&](frmMatchList& frm) {
                shown = true;
                EXPECT_EQ(frm.lblSubTitle->text(), title) << c.what;
                QStringList offered = Offered(frm);
                // The order is checked only for lists that show the text alone. The others are
                // sorted first, so their expected rows have to be written in sorted order.
                if (!c.textOnly)
                    offered.sort(); // shown in the source's order
                EXPECT_EQ(offered, c.offered) << c.what;
                // A hidden code column has width 0. The comparison with textOnly demands the
                // reverse as well: if the code is to be seen, the width must not be 0.
                EXPECT_EQ(frm.lvList->columnWidth(0) == 0, c.textOnly) << c.what;
                Choose(frm, QString::fromUtf8(c.pick));
            });
            EXPECT_TRUE(c.call(*mat, def, &box)) << c.what;
            EXPECT_TRUE(shown) << c.what;
            EXPECT_EQ(def.sSource, QString::fromUtf8(c.source)) << c.what;
            EXPECT_EQ(def.sCodeField, QLatin1String(c.code)) << c.what;
            EXPECT_EQ(def.sTextField, QLatin1String(c.text)) << c.what;
            EXPECT_EQ(def.sSubTitle, title) << c.what;
            EXPECT_EQ(def.bTextOnly, c.textOnly) << c.what;
            EXPECT_EQ(def.lPicIndex, 2);
            EXPECT_EQ(def.iPicMode, 1);
            EXPECT_TRUE(def.bShowPic);
            // The record receives the code and the control the text. For "operations" that is
            // "TOR" and "Tornitura".
            EXPECT_EQ(def.sCode, QString::fromUtf8(c.pick)) << c.what;
            EXPECT_EQ(box.text(), QString::fromUtf8(c.shown)) << c.what;
        }
    }
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
}

// SelectMatState leaves bTextOnly false by itself, as the table above shows, but must not reset a
// flag the caller has set. With no control to write to, the chosen text is read from sText.
TEST_P(Pickers, ARecordAlreadyTextOnlyStaysSoAndNoControlIsNeeded)
{
    MatchDef def;
    def.bTextOnly = true;
    modModal::ScopedHandler<frmMatchList> h([&](frmMatchList& frm) { Choose(frm, QStringLiteral("NM")); });
    EXPECT_TRUE(mat->SelectMatState(def, nullptr));
    EXPECT_TRUE(def.bTextOnly);
    EXPECT_EQ(def.sText, QStringLiteral("Normale"));
}

// ---- List filters ----------------------------------------------------------------------

using Multi = std::function<bool(cMaterials&, MatchDef&, cConditions&, QWidget*)>;

// Writes the conditions as "field operator value", separated by "; ". The operator appears as its
// number: "Uguale" gives 0, so STATE equal to ST reads "STATE 0 ST".
QString ConditionsText(const cConditions& c)
{
    QStringList out;
    // Conditions are counted from 1, so Count() itself is a valid index.
    for (int i = 1; i <= c.Count(); ++i)
        out << c.Condition(i).FieldName() + u' ' + QString::number(c.Condition(i).Operator()) + u' '
                   + modDBMain::NullToStr(c.Condition(i).FieldValue());
    return out.join(QStringLiteral("; "));
}

// Sorted, so the filter tests compare which rows are offered and not their order.
QStringList OfferedValues(const frmMultiMatch& frm)
{
    QStringList rows;
    for (int i = 0; i < frm.lvList->topLevelItemCount(); ++i)
        rows << frm.lvList->topLevelItem(i)->text(0) + u'|' + frm.lvList->topLevelItem(i)->text(1);
    rows.sort();
    return rows;
}

// Adds one condition and confirms. The operator is chosen by its displayed text, and the code has
// to match exactly one row in the first column.
void PickFilter(frmMultiMatch& frm, const QString& code, const QString& operatorText)
{
    const QList<QTreeWidgetItem*> found = frm.lvList->findItems(code, Qt::MatchExactly, 0);
    ASSERT_EQ(found.size(), 1) << code.toStdString();
    frm.lvList->setCurrentItem(found[0]);
    frm.cmbOper->setCurrentIndex(frm.cmbOper->findText(operatorText));
    Press(frm.cmdAdd);
    Press(frm.cmdOk);
}

TEST_P(Pickers, EachFilterOffersItsTableAndWritesItsConditionOnTheItemColumn)
{
    // Both start empty. The two methods that take one create the list themselves, and the pointers
    // are read after the loop. They stand outside the table because its lambdas capture them by
    // reference.
    std::shared_ptr<cConditions> supplierSource, typeSource;
    // The condition names a column of the item, which need not be the key of the source. Suppliers
    // are listed from MBPS1, yet picking 3 gives "SUPPID 0 3". Business partner 2 is not offered,
    // since it is not of type S.
    const struct
    {
        const char* what;
        Multi call;
        const char* source;
        const char* key;
        const char* prompt;
        bool textOnly;
        QStringList offered;
        const char* pick;
        const char* condition;
        const char* shown;
    } cases[] = {
        {"categories", [](cMaterials& m, MatchDef& d, cConditions& t, QWidget* c) { return m.FilterCategory(d, t, c); },
         "MCATG", "CATGID", "Filtra Categoria", true, {"1|Generica"}, "1", "CATGID 0 1", "Generica"},
        {"items", [](cMaterials& m, MatchDef& d, cConditions& t, QWidget* c) { return m.SelectMaterial(d, t, c); },
         "MMAT1", "MATID", "Seleziona Codice Materiale", false, {"AB|Vite", "CD|Dado"}, "AB", "MATID 0 AB", "Vite"},
        {"states", [](cMaterials& m, MatchDef& d, cConditions& t, QWidget* c) { return m.FilterMatState(d, t, c); },
         "BSTAM", "STATE", "Filtra Stato materiale", false, {"DL|Cancellato", "NM|Normale", "ST|Sostituito"}, "ST",
         "STATE 0 ST", "Sostituito"},
        {"suppliers",
         [&](cMaterials& m, MatchDef& d, cConditions& t, QWidget* c) { return m.SelectMatSupplier(d, t, c, supplierSource); },
         "MBPS1", "SUPPID", "Seleziona Fornitore", false, {"1|Fornitore uno", "3|Fornitore due"}, "3", "SUPPID 0 3",
         "Fornitore due"},
        {"management types",
         [&](cMaterials& m, MatchDef& d, cConditions& t, QWidget* c) { return m.SelectWMType(d, t, c, typeSource); },
         "TWMTP", "TWMID", "Seleziona tipo gestione magazzino", false, {"1|Gestione a lotti", "3|Non consegnabile"},
         "1", "TWMID 0 1", "Gestione a lotti"},
        {"item types", [](cMaterials& m, MatchDef& d, cConditions& t, QWidget* c) { return m.FilterMatType(d, t, c); },
         "BTYPM", "TYPMID", "Seleziona Tipo Materiale", false,
         {"CLFO|C/lav. fornitore", "PRDF|Prodotto finito", "SERV|Servizio"}, "PRDF", "TYPMID 0 PRDF",
         "Prodotto finito"},
        {"stores", [](cMaterials& m, MatchDef& d, cConditions& t, QWidget* c) { return m.FilterStore(d, t, c); },
         "MSTOR", "STOID", "Seleziona Magazzino", false, {"1|Magazzino"}, "1", "STOID 0 1", "Magazzino"},
    };
    for (const auto& c : cases) {
        MatchDef def;
        cConditions target;
        // A label this time, where the single picks wrote to an edit box.
        QLabel shown;
        modModal::ScopedHandler<frmMultiMatch> h([&](frmMultiMatch& frm) {
            EXPECT_EQ(frm.lblSubTitle->text(), QString::fromUtf8(c.prompt)) << c.what;
            EXPECT_EQ(OfferedValues(frm), c.offered) << c.what;
            PickFilter(frm, QString::fromLatin1(c.pick), QStringLiteral("Uguale"));
        });
        // The condition goes into target, which starts empty for each case, so the text compared
        // below holds nothing from an earlier one.
        EXPECT_TRUE(c.call(*mat, def, target, &shown)) << c.what;
        EXPECT_EQ(def.sSource, QLatin1String(c.source)) << c.what;
        EXPECT_EQ(def.sCodeField, QLatin1String(c.key)) << c.what;
        EXPECT_EQ(def.sSubTitle, QString::fromUtf8(c.prompt)) << c.what;
        EXPECT_EQ(def.bTextOnly, c.textOnly) << c.what;
        EXPECT_EQ(def.lPicIndex, 2);
        EXPECT_TRUE(def.bShowPic);
        EXPECT_EQ(ConditionsText(target), QLatin1String(c.condition)) << c.what;
        EXPECT_EQ(shown.text(), QString::fromUtf8(c.shown)) << c.what;
    }
    // The lists of the two that create one were made.
    ASSERT_TRUE(supplierSource);
    // The supplier list limits the source to type S through a condition of its own. The list for
    // management types is created too but stays empty.
    EXPECT_EQ(ConditionsText(*supplierSource), QStringLiteral("BPTYP 0 S"));
    ASSERT_TRUE(typeSource);
    EXPECT_EQ(typeSource->Count(), 0);
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
}

TEST_P(Pickers, TheSupplierFilterAddsItsConditionAtEveryCallAndOffersTheSameRows)
{
    // Here the caller brings its own list, already holding a condition, and the method must add to
    // it instead of replacing it.
    auto source = std::make_shared<cConditions>();
    source->Add(QStringLiteral("NAME1"), QStringLiteral("Fornitore%"), opLike);
    cConditions target;
    for (int call = 0; call < 2; ++call) {
        MatchDef def;
        modModal::ScopedHandler<frmMultiMatch> h([&](frmMultiMatch& frm) {
            EXPECT_EQ(OfferedValues(frm), (QStringList{"1|Fornitore uno", "3|Fornitore due"})) << call;
            Press(frm.cmdCancel);
        });
        // Cancelling gives false and writes nothing to target, but the condition added to source
        // stays. The missing control is accepted.
        EXPECT_FALSE(mat->SelectMatSupplier(def, target, nullptr, source));
        EXPECT_EQ(def.sValueField, QStringLiteral("BPSID"));
    }
    // One condition from the caller plus one from each of the two calls makes three. Repeating
    // BPTYP = S does not change the rows offered. The 6 is the number of opLike.
    EXPECT_EQ(ConditionsText(*source), QStringLiteral("NAME1 6 Fornitore%; BPTYP 0 S; BPTYP 0 S"));
    EXPECT_EQ(target.Count(), 0);
}

// ---- Batches --------------------------------------------------------------------------

TEST_P(Pickers, ABatchIsDefinedForTheItemAndThenPicked)
{
    // Counts how often the list opens. The first time the insert button leads to the editor; after
    // the editor closes the list opens again with the new batch, which is then picked.
    int shown = 0;
    modModal::ScopedHandler<frmMatchList> list([&](frmMatchList& frm) {
        ++shown;
        EXPECT_EQ(frm.lblSubTitle->text(), QStringLiteral("Seleziona Lotto per materiale AB"));
        EXPECT_FALSE(frm.cmdIns->isHidden());
        if (shown == 1) {
            EXPECT_EQ(Offered(frm), (QStringList{"L1|Primo lotto"}));
            Press(frm.cmdIns);
        } else {
            QStringList offered = Offered(frm);
            offered.sort();
            EXPECT_EQ(offered, (QStringList{"L1|Primo lotto", "L2|Nuovo"}));
            Choose(frm, QStringLiteral("L2"));
        }
    });
    // Both handlers are installed together, because the editor opens from within the list while
    // SelectLot is still running.
    modModal::ScopedHandler<frmTableCustomize> editor([&](frmTableCustomize& frm) {
        EXPECT_EQ(frm.lblTitle->text(), QStringLiteral("Definizione Lotti per materiale AB"));
        EXPECT_TRUE(frm.cmdDel->isHidden());
        EXPECT_TRUE(frm.grdTable->isColumnHidden(0));
        services_test::Click(frm.cmdAdd);
        services_test::TypeAndEnter(frm, QStringLiteral("L2")); // the new row starts on its first shown cell
        // Row 2 is the new one, after L1, and column 3 is LTEXT. Both are counted from 1.
        services_test::Edit(frm, 2, 3, QStringLiteral("Nuovo"));
        services_test::Click(frm.cmdOk);
    });
    EXPECT_EQ(mat->SelectLot(QStringLiteral("AB")), QStringLiteral("L2"));
    EXPECT_EQ(shown, 2);
    // The new row belongs to AB although the item code was not typed, its column being hidden. The
    // batch of CD is unchanged.
    EXPECT_EQ(Rows(QStringLiteral("SELECT MATID, LOTID, LTEXT FROM MMAT4 ORDER BY MATID, LOTID")),
              (QStringList{"AB|L1|Primo lotto", "AB|L2|Nuovo", "CD|L9|Altro"}));
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
}

TEST_P(Pickers, ABatchListWithoutRowsStillOpensAndConfirmingNoRowGivesNothing)
{
    // Item XX has no batches, and the list opens all the same, without a message. A price list
    // without rows behaves differently, as the next test shows. The button pressed here confirms
    // with no row, which gives an empty code.
    modModal::ScopedHandler<frmMatchList> h([&](frmMatchList& frm) {
        EXPECT_EQ(frm.lvList->topLevelItemCount(), 0);
        Press(frm.cmdDel);
    });
    EXPECT_EQ(mat->SelectLot(QStringLiteral("XX")), QString());
    EXPECT_TRUE(boxes.Prompts().isEmpty());
}

// ---- Price lists ------------------------------------------------------------------------

TEST_P(Pickers, APriceListIsPickedAmongTheListsOfItsType)
{
    // The type decides both the title and the rows, so one list of each type is enough to show
    // that the other is left out.
    const struct
    {
        const char* type;
        const char* title;
        const char* offered;
    } cases[] = {
        {"A", "Seleziona codice listino d'acquisto", "A1|Acquisto"},
        {"S", "Seleziona codice listino di vendita", "V1|Vendita"},
    };
    for (const auto& c : cases) {
        MatchDef def;
        QLineEdit box;
        modModal::ScopedHandler<frmMatchList> h([&](frmMatchList& frm) {
            EXPECT_EQ(frm.lblSubTitle->text(), QString::fromUtf8(c.title));
            EXPECT_EQ(Offered(frm), QStringList{QString::fromUtf8(c.offered)});
            // Splits the expected row at the separator: "A1|Acquisto" gives the code "A1" to pick
            // here and the text "Acquisto" for the box below.
            Choose(frm, QString::fromUtf8(c.offered).section(u'|', 0, 0));
        });
        EXPECT_TRUE(mat->SelectPriceList(def, QLatin1String(c.type), QStringLiteral("3"), &box));
        EXPECT_EQ(box.text(), QString::fromUtf8(c.offered).section(u'|', 1));
        EXPECT_EQ(def.sSource, QStringLiteral("MLIST"));
        EXPECT_FALSE(def.bTextOnly);
    }

    // A type without lists says so with the title, and gives false.
    MatchDef none;
    {
        // Fails the test if a list opens at all. The block ends this handler before another for
        // the same window is installed further down.
        modModal::ScopedHandler<frmMatchList> h([&](frmMatchList&) { ADD_FAILURE() << "the list opened"; });
        EXPECT_FALSE(mat->SelectPriceList(none, QStringLiteral("P"), QString(), nullptr));
    }
    ASSERT_EQ(boxes.Messages().size(), 1);
    // Type "P" is reported under the sales title, the same one that type "S" gets.
    EXPECT_EQ(boxes.Messages()[0].prompt,
              QStringLiteral("Non esistono valori relativi a: 'Seleziona codice listino di vendita'"));

    // Confirmed with no row: an empty code and the removed mark in the box.
    MatchDef removed;
    // The title set by the caller is kept, and the code V1 makes its row the selected one when the
    // list opens.
    removed.sSubTitle = QStringLiteral("Listino");
    removed.sCode = QStringLiteral("V1");
    QLineEdit box(QStringLiteral("Vendita"));
    modModal::ScopedHandler<frmMatchList> h([&](frmMatchList& frm) {
        EXPECT_EQ(frm.lblSubTitle->text(), QStringLiteral("Listino"));
        ASSERT_TRUE(frm.SelectedRow());
        Press(frm.cmdDel);
    });
    // Removing the choice counts as confirmed, so the result is true. The caller has to look at
    // sCode to tell a removal, which leaves it empty, from a pick.
    EXPECT_TRUE(mat->SelectPriceList(removed, QStringLiteral("S"), QString(), &box));
    EXPECT_TRUE(removed.sCode.isEmpty());
    EXPECT_EQ(box.text(), QStringLiteral("#Eliminato#"));
}

} // namespace
