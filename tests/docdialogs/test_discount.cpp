// The document discount, driven as the sales-order and invoice classes will
// drive it, over fake item hooks, on both backends (it writes BSOC2).
#include "DialogFixture.h"
#include "cDocDiscount.h"
#include "controls/cPickCombo.h"
#include "services/modServices.h"
#include "services/windows/frmMatchList.h"
#include "windows/frmDiscount.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <map>

using docs_test::DialogDbTest;

// The items map plays the item master: the hooks set in SetUp look into it whenever the window
// asks about an item. Unlike the modal windows driven through a handler, the discount window is
// shown without blocking, so tests act on it directly and read the boxes between steps.
class Discount : public DialogDbTest
{
protected:
    // A null vat stands for an item without a sales VAT code.
    struct Item
    {
        QString text;
        QVariant vat;
    };
    void SetUp() override
    {
        DialogDbTest::SetUp();
        if (HasFatalFailure())
            return;
        // Code and rate are separate columns. They differ for 04, whose rate is 4, so that test
        // can tell the code from the number.
        for (const auto& [code, rate] : {std::pair{"22", "22"}, {"21", "21"}, {"10", "10"}, {"04", "4"}})
            DB().Exec(QStringLiteral("INSERT INTO MCIVA (IVAID, IVAVL, STEXT, LTEXT) VALUES (?, ?, ?, ?)"),
                      {QLatin1String(code), QVariant::fromValue(*Rate::Parse(QString::fromLatin1(rate))),
                       QLatin1String(code), QStringLiteral("IVA ") + QLatin1String(code)});
        items = {{"SCONTO", {"Sconto documento", "22"}},
                 {"SC21", {"Sconto al 21", "21"}},
                 {"SC04", {"Sconto al 4", "04"}},
                 {"SCNULL", {"Sconto senza IVA", QVariant()}}};
        // The hooks capture this and read the members when called, so a test can change
        // searchResult after SetUp and the next search uses it.
        docs->SetCheckMaterial([this](const QString& m) { return items.count(m) > 0; });
        // Attribute 0 is the description and 10 the VAT code. Other attributes and unknown items
        // give a null value.
        docs->SetGetMaterialAttr([this](int attr, const QString& m) -> QVariant {
            const auto it = items.find(m);
            if (it == items.end())
                return QVariant();
            return attr == 0 ? QVariant(it->second.text) : attr == 10 ? it->second.vat : QVariant();
        });
        // Counts the calls and answers with searchResult. Left unset, it plays a search that the
        // user cancelled.
        docs->SetSearchMaterial([this](int, const QString&, int, const cConditions*) {
            ++searches;
            return searchResult;
        });
    }
    // The default figures agree: 1.000,00 taxable plus 220,00 VAT is 1.220,00. Passing another
    // total changes that box alone. The caller owns the window, and it closes when the pointer
    // goes.
    std::unique_ptr<frmDiscount> Open(const char* total = "1.220,00")
    {
        auto f = std::make_unique<frmDiscount>();
        f->txtImpTot->setText(QStringLiteral("1.000,00"));
        f->txtIVADoc->setText(QStringLiteral("220,00"));
        f->txtTotDoc->setText(QString::fromUtf8(total));
        f->show();
        return f;
    }
    static void TypeItem(frmDiscount& f, const QString& code)
    {
        // Return in the edit line completes the entry as a user would. An unknown code has also
        // been through the item search when this function returns.
        f.cmbMatID->setEditText(code);
        QTest::keyClick(f.cmbMatID->lineEdit(), Qt::Key_Return);
    }
    // Drops down the VAT group and chooses the code in the pick list.
    static void PickGroup(frmDiscount& f, const char* code)
    {
        // Must be in place before showPopup, which opens the list and comes back after the click
        // on OK. The code is looked for in all columns.
        modModal::ScopedHandler<frmMatchList> pick([code](frmMatchList& m) {
            for (int i = 0; i < m.lvList->topLevelItemCount(); ++i) {
                QTreeWidgetItem* row = m.lvList->topLevelItem(i);
                for (int c = 0; c < row->columnCount(); ++c)
                    if (row->text(c) == QLatin1String(code))
                        m.lvList->setCurrentItem(row);
            }
            m.cmdOk->click();
        });
        f.cmbGIVA->showPopup();
    }
    // Taxable, VAT and whole discount in that order; "||" means that all three are empty.
    static QString Results(const frmDiscount& f)
    {
        return QStringList{f.txtImpSco->text(), f.txtIVASco->text(), f.txtTotSco->text()}.join(u'|');
    }
    // Reads the column straight from the table, so the tests see what was really written and not a
    // value held by the window.
    QString Param(const char* column)
    {
        return DB().GetFieldVal(QStringLiteral("BSOC2"), QLatin1String(column), QStringLiteral("PARAM = 'ODV_DISC_MAT'"))
            .toString();
    }

    std::map<QString, Item> items;
    QString searchResult;
    int searches = 0;
};

TEST_P(Discount, SplitsTheDiscountIntoTaxableAndVat)
{
    struct Case
    {
        const char* total;
        const char* item;
        const char* amount;
        const char* perc;
        const char* results; // taxable|VAT|whole
    };
    // In the first row 10% of 1.220,00 is 122,00, and 122,00 / 1,22 gives 100,00 taxable and 22,00
    // VAT. In the second, 100 / 1,22 is 81,97 and 22% of that is 18,03. In the last row the 10%
    // would have given 122,00, but the result comes from the 50.
    const Case cases[] = {
        {"1.220,00", "SCONTO", "", "10", "100,00|22,00|122,00"},
        {"1.220,00", "SCONTO", "100", "", "81,97|18,03|100,00"},
        {"1.220,00", "SC21", "10", "", "8,27|1,73|10,00"}, // 8,26 + 1,73 short of 10: N = D - V
        {"12,50", "SCONTO", "", "1", "0,11|0,02|0,13"},    // 0,125 rounds half up
        {"1.220,00", "SCONTO", "50", "10", "40,98|9,02|50,00"}, // the amount wins
    };
    for (const Case& c : cases) {
        auto f = Open(c.total);
        TypeItem(*f, QLatin1String(c.item));
        f->txtDiscVal->setText(QLatin1String(c.amount));
        f->txtDiscPerc->setText(QLatin1String(c.perc));
        // Calculating has to be the last step, since changing an input afterwards empties the
        // results again.
        f->cmdCalc->click();
        EXPECT_EQ(Results(*f), QLatin1String(c.results)) << c.item << " " << c.amount << " " << c.perc;
    }
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
}

TEST_P(Discount, TheItemGivesItsDescriptionVatGroupAndRate)
{
    auto f = Open();
    TypeItem(*f, QStringLiteral("SCONTO"));
    EXPECT_EQ(f->AcceptedItem(), "SCONTO");
    EXPECT_EQ(f->txtPText->text(), "Sconto documento");
    EXPECT_EQ(modServices::ControlTag(f->cmbGIVA), "22");
    EXPECT_EQ(f->cmbGIVA->currentText(), "IVA 22");
    EXPECT_EQ(f->txtIvaPerc->text(), "22%");
    // The box shows the rate with a percent sign while the tag keeps the bare number.
    EXPECT_EQ(modServices::ControlTag(f->txtIvaPerc), "22");

    // An unknown code opens the item search and takes its choice.
    searchResult = QStringLiteral("SC21");
    TypeItem(*f, QStringLiteral("XYZ"));
    // One search in all: SCONTO was known and needed none, and only XYZ caused it.
    EXPECT_EQ(searches, 1);
    EXPECT_EQ(f->cmbMatID->currentText(), "SC21");
    EXPECT_EQ(f->txtIvaPerc->text(), "21%");

    // The group's own pick list.
    PickGroup(*f, "10");
    EXPECT_EQ(modServices::ControlTag(f->cmbGIVA), "10");
    EXPECT_EQ(f->txtIvaPerc->text(), "10%");
}

TEST_P(Discount, AChangeAfterCalculatingClearsTheResults)
{
    struct Case
    {
        const char* name;
        std::function<void(frmDiscount&)> change;
    };
    // Each change touches one input and uses a value other than the one calculated with. The
    // removed item is not confirmed with Return: editing the text is enough to clear the results.
    const Case cases[] = {
        {"amount", [](frmDiscount& f) { f.txtDiscVal->setText(QStringLiteral("20")); }},
        {"percentage", [](frmDiscount& f) { f.txtDiscPerc->setText(QStringLiteral("5")); }},
        {"document total", [](frmDiscount& f) { f.txtTotDoc->setText(QStringLiteral("2.440,00")); }},
        {"document taxable", [](frmDiscount& f) { f.txtImpTot->setText(QStringLiteral("2.000,00")); }},
        {"item", [](frmDiscount& f) { TypeItem(f, QStringLiteral("SC21")); }},
        {"item removed", [](frmDiscount& f) { f.cmbMatID->setEditText(QString()); }},
        {"VAT group", [](frmDiscount& f) { PickGroup(f, "21"); }},
    };
    for (const Case& c : cases) {
        boxes.Clear();
        auto f = Open();
        TypeItem(*f, QStringLiteral("SCONTO"));
        f->txtDiscPerc->setText(QStringLiteral("10"));
        f->cmdCalc->click();
        // Makes sure there are results to lose; with empty boxes the check after the change would
        // pass without proving anything.
        ASSERT_EQ(Results(*f), "100,00|22,00|122,00") << c.name;
        c.change(*f);
        EXPECT_EQ(Results(*f), "||") << c.name;
        f->cmdOk->click();
        EXPECT_EQ(boxes.Prompts(), QStringList{"Attenzione il valore di sconto non è stato ancora calcolato"}) << c.name;
        EXPECT_FALSE(f->OK) << c.name;
        EXPECT_TRUE(f->isVisible()) << c.name;
    }
    // Every confirmation above was refused, so no item may have been remembered.
    EXPECT_EQ(Param("VALS"), "");
}

TEST_P(Discount, InputsThatAreNoNumbersAreRefused)
{
    struct Case
    {
        const char* name;
        const char* item;
        std::function<void(frmDiscount&)> set;
        const char* message;
    };
    // In the first row the amount and the percentage are empty too, yet only the message about the
    // total is expected: a refusal stops at the first wrong input.
    const Case cases[] = {
        // The boxes' own rule, by their captions.
        {"total", "SCONTO", [](frmDiscount& f) { f.txtTotDoc->setText(QStringLiteral("abc")); },
         "Il valore 'abc' non è un numero valido per il campo 'Tot Doc'."},
        {"amount", "SCONTO", [](frmDiscount& f) { f.txtDiscVal->setText(QStringLiteral("1,2,3")); },
         "Il valore '1,2,3' non è un numero valido per il campo 'Sconta 'Tot Doc' del valore di'."},
        {"percentage", "SCONTO", [](frmDiscount& f) { f.txtDiscPerc->setText(QStringLiteral("5%")); },
         "Il valore '5%' non è un numero valido per il campo 'oppure sconta a %'."},
        {"rate", "SCONTO",
         [](frmDiscount& f) {
             // The percentage is valid, so only the rate can be refused. It is spoiled in the tag
             // and not in the visible text, which shows that the calculation reads the tag.
             f.txtDiscPerc->setText(QStringLiteral("10"));
             modServices::SetControlTag(f.txtIvaPerc, QStringLiteral("n.d."));
         },
         "Il valore di 'IVA' non è un numero valido"},
        {"a percentage of 100", "SCONTO", [](frmDiscount& f) { f.txtDiscPerc->setText(QStringLiteral("100")); },
         "La percentuale di sconto non può superare 99"},
        {"an item without a sales VAT code", "SCNULL",
         [](frmDiscount& f) { f.txtDiscPerc->setText(QStringLiteral("10")); },
         "Selezionare un materiale e il rispettivo codice IVA"},
        {"no discount", "SCONTO", [](frmDiscount&) {}, "Indicare un valore di sconto, o una percentuale"},
    };
    for (const Case& c : cases) {
        boxes.Clear();
        auto f = Open();
        TypeItem(*f, QLatin1String(c.item));
        c.set(*f);
        f->cmdCalc->click();
        EXPECT_EQ(boxes.Prompts(), QStringList{QString::fromUtf8(c.message)}) << c.name;
        // The check above does not stop the test, so the list may be empty here and index 0 must
        // be guarded.
        if (!boxes.Messages().isEmpty()) {
            // The quote directly after "Il valore" marks the boxes' own rule, which uses the user
            // title. "Il valore di 'IVA'" does not match and belongs to the messages with the
            // error title.
            const bool rule = boxes.Messages()[0].prompt.startsWith(QLatin1String("Il valore '"));
            EXPECT_EQ(boxes.Messages()[0].style, modMessage::OkOnly | modMessage::Exclamation) << c.name;
            EXPECT_EQ(boxes.Messages()[0].title, rule ? modMessage::UserTitle : modMessage::ErrorTitle) << c.name;
        }
        EXPECT_EQ(Results(*f), "||") << c.name;
    }

    // An item without a sales VAT code leaves the group empty.
    boxes.Clear();
    auto f = Open();
    TypeItem(*f, QStringLiteral("SCNULL"));
    EXPECT_EQ(modServices::ControlTag(f->cmbGIVA), "");
    EXPECT_EQ(f->txtIvaPerc->text(), "");
    // "Aggiungi" with results but no group: refused, the window stays open.
    TypeItem(*f, QStringLiteral("SCONTO"));
    f->txtDiscVal->setText(QStringLiteral("10"));
    f->cmdCalc->click();
    // Emptying the tag from code leaves the results standing, unlike a choice in the list. That
    // lets the confirmation get past the check for results and reach the one for the group.
    modServices::SetControlTag(f->cmbGIVA, QString());
    f->cmdOk->click();
    EXPECT_EQ(boxes.Prompts(), QStringList{"Selezionare un materiale e il rispettivo codice IVA"});
    EXPECT_FALSE(f->OK);
    EXPECT_TRUE(f->isVisible());
}

TEST_P(Discount, TheItemAndItsGroupAreRememberedForTheNextOpening)
{
    {
        auto f = Open();
        EXPECT_EQ(f->cmbMatID->currentText(), "");
        // Item and results are both missing, and the message is about the results: that check
        // comes before the one for the item.
        f->cmdOk->click();
        EXPECT_EQ(boxes.Prompts(), QStringList{"Attenzione il valore di sconto non è stato ancora calcolato"});
        EXPECT_EQ(boxes.Messages()[0].style, modMessage::OkOnly | modMessage::Information);
        // Drops the expected refusal, so that the check for no messages further down covers only
        // the later steps.
        boxes.Clear();
        TypeItem(*f, QStringLiteral("SCONTO"));
        f->txtDiscPerc->setText(QStringLiteral("10"));
        f->cmdCalc->click();
        f->cmdOk->click();
        EXPECT_TRUE(f->OK);
        EXPECT_FALSE(f->isVisible());
    }
    EXPECT_EQ(Param("VALS"), "SCONTO");
    EXPECT_EQ(Param("VALN"), "22");
    {
        // The first window is already destroyed here, so what the new one shows without any typing
        // can only come from the stored parameter.
        auto f = Open();
        EXPECT_EQ(f->cmbMatID->currentText(), "SCONTO");
        EXPECT_EQ(f->txtPText->text(), "Sconto documento");
        EXPECT_EQ(f->cmbGIVA->currentText(), "IVA 22");
        EXPECT_EQ(f->txtIvaPerc->text(), "22%");
        // A code that is not a plain number is not kept as the group.
        TypeItem(*f, QStringLiteral("SC04"));
        f->txtDiscVal->setText(QStringLiteral("10"));
        f->cmdCalc->click();
        // 10 / 1,04 is 9,62, and 4% of that is 0,38; together they make the 10,00 again.
        EXPECT_EQ(Results(*f), "9,62|0,38|10,00");
        f->cmdOk->click();
        EXPECT_TRUE(f->OK);
    }
    EXPECT_EQ(Param("VALS"), "SC04");
    // The item is still remembered, but 04 as a number would come back as 4, which is another
    // code, so 0 is stored in its place.
    EXPECT_EQ(Param("VALN"), "0");
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();

    // A remembered group whose item no longer exists is still offered.
    app->Base()->SetParamString(cDocDiscount::ParamName, QStringLiteral("GONE"));
    app->Base()->SetParamNum(cDocDiscount::ParamName, 10);
    // Starts the count afresh, so that the search checked below is the one made by opening the
    // window.
    searches = 0;
    auto f = Open();
    EXPECT_EQ(searches, 1); // the unknown code opened the item search, which was cancelled
    EXPECT_EQ(f->AcceptedItem(), "");
    // The group comes from the stored number 10, since no item was accepted that could have
    // supplied it.
    EXPECT_EQ(modServices::ControlTag(f->cmbGIVA), "10");
    EXPECT_EQ(f->cmbGIVA->currentText(), "IVA 10");
    EXPECT_EQ(f->txtIvaPerc->text(), "10%");
}

TEST(DiscountVatCode, OnlyAPlainWholeNumberIsKept)
{
    EXPECT_EQ(cDocDiscount::StoredVatCode(QStringLiteral("22")), 22);
    EXPECT_EQ(cDocDiscount::StoredVatCode(QStringLiteral("4")), 4);
    // A code is kept only if its number reads the same when written out: 4 does, but 04 would turn
    // into 4. Letters and an empty code give 0 as well.
    EXPECT_EQ(cDocDiscount::StoredVatCode(QStringLiteral("04")), 0);
    EXPECT_EQ(cDocDiscount::StoredVatCode(QStringLiteral("N4")), 0);
    EXPECT_EQ(cDocDiscount::StoredVatCode(QString()), 0);
}

// Runs the TEST_P cases of this fixture; the plain TEST above needs no database and stays outside.
TORVIK_ON_BOTH_BACKENDS(Discount);
