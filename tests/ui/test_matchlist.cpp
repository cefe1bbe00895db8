#include "servicesFixture.h"
#include "services/modServices.h"
#include "services/windows/frmMatchList.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

using namespace services_test;
using testdb::Backend;

namespace {

// Reading only: the pick list on SQLite.
class MatchList : public ServicesTest
{
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        if (HasFatalFailure())
            return;
        DB().Exec(QStringLiteral("INSERT INTO TUTYPE (UTYID, MTEXT) VALUES ('PZ', 'Pezzi'), ('KG', 'Chilogrammi'), "
                                 "('MT', 'Metri'), ('AB', NULL)"));
    }

    static MatchDef Units()
    {
        MatchDef def;
        def.sSource = QStringLiteral("TUTYPE");
        def.sCodeField = QStringLiteral("UTYID");
        def.sTextField = QStringLiteral("MTEXT");
        def.sSubTitle = QStringLiteral("Seleziona Tipo unità");
        def.lPicIndex = 2;
        def.iPicMode = 1;
        def.bShowPic = true;
        return def;
    }
    static cRsFields ByCode()
    {
        cRsFields f;
        f.AddOrder(QStringLiteral("UTYID"));
        return f;
    }

    // The rows of the list as "shown|description|code".
    static QStringList Rows(const frmMatchList& frm)
    {
        QStringList rows;
        for (int i = 0; i < frm.lvList->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* r = frm.lvList->topLevelItem(i);
            rows << r->text(0) + u'|' + r->text(1) + u'|' + r->data(0, frmMatchList::CodeRole).toString();
        }
        return rows;
    }
    static QString Selected(const frmMatchList& frm)
    {
        const QTreeWidgetItem* r = frm.SelectedRow();
        return r ? r->data(0, frmMatchList::CodeRole).toString() : QStringLiteral("<none>");
    }
    static void ClickRow(frmMatchList& frm, int index)
    {
        const QRect at = frm.lvList->visualItemRect(frm.lvList->topLevelItem(index));
        QTest::mouseClick(frm.lvList->viewport(), Qt::LeftButton, {}, at.center());
    }
};

INSTANTIATE_TEST_SUITE_P(Db, MatchList, ::testing::Values(Backend::SQLite), testdb::BackendName);

TEST_P(MatchList, AnEmptySourceSaysWhatIsMissingAndNeverOpens)
{
    struct Case { const char* subTitle; const char* message; } cases[] = {
        {"Seleziona Codice IVA", "Non esistono valori relativi a: 'Seleziona Codice IVA'"},
        {"", "Non esistono valori relativi a: ''"},
    };
    modModal::ScopedHandler<frmMatchList> never([](frmMatchList&) { FAIL() << "the pick list opened"; });
    for (const auto& c : cases) {
        boxes.Clear();
        MatchDef def = Units();
        def.sSource = QStringLiteral("TIVA");
        def.sCodeField = QStringLiteral("IVAID");
        def.sTextField = QStringLiteral("STEXT");
        def.sSubTitle = QString::fromUtf8(c.subTitle);
        def.sCode = QStringLiteral("22");
        EXPECT_FALSE(modServices::ShowMatchList(def));
        ASSERT_EQ(boxes.Messages().size(), 1);
        EXPECT_EQ(boxes.Messages()[0].prompt, QString::fromUtf8(c.message));
        EXPECT_EQ(boxes.Messages()[0].style, modMessage::OkOnly | modMessage::Information);
        EXPECT_EQ(boxes.Messages()[0].title, QStringLiteral("Brantel Torvik."));
        EXPECT_EQ(def.sCode, QStringLiteral("22"));
    }
    EXPECT_EQ(modModal::ShownCount("frmMatchList"), 0);
}

TEST_P(MatchList, AnEmptySourceThatAllowsNewValuesOpensWithTheAddButton)
{
    MatchDef def = Units();
    def.sSource = QStringLiteral("TIVA");
    def.sCodeField = QStringLiteral("IVAID");
    def.sTextField = QStringLiteral("STEXT");
    def.bAllowNew = true;
    bool shown = false;
    modModal::ScopedHandler<frmMatchList> h([&](frmMatchList& frm) {
        shown = true;
        EXPECT_EQ(frm.lvList->topLevelItemCount(), 0);
        EXPECT_TRUE(frm.cmdIns->isVisible());
        Click(frm.cmdCancel);
    });
    EXPECT_FALSE(modServices::ShowMatchList(def));
    EXPECT_TRUE(shown);
    EXPECT_TRUE(boxes.Messages().isEmpty());
}

TEST_P(MatchList, TheCurrentCodeIsPreselectedAndConfirmedWithItsDescription)
{
    MatchDef def = Units();
    def.sCode = QStringLiteral("KG");
    const cRsFields order = ByCode();
    modModal::ScopedHandler<frmMatchList> h([&](frmMatchList& frm) {
        EXPECT_EQ(frm.windowTitle(), QStringLiteral("Selezione singola"));
        EXPECT_EQ(frm.lblSubTitle->text(), QStringLiteral("Seleziona Tipo unità"));
        EXPECT_FALSE(frm.cmdIns->isVisible());
        EXPECT_FALSE(frm.Pic->pixmap().isNull());
        // A missing description shows as empty text.
        EXPECT_EQ(Rows(frm), (QStringList{"AB||AB", "KG|Chilogrammi|KG", "MT|Metri|MT", "PZ|Pezzi|PZ"}));
        EXPECT_EQ(Selected(frm), QStringLiteral("KG"));
        EXPECT_EQ(frm.lvList->currentItem(), frm.SelectedRow());
        ClickRow(frm, 2);
        Click(frm.cmdOk);
    });
    EXPECT_TRUE(modServices::ShowMatchList(def, nullptr, &order));
    EXPECT_EQ(def.sCode, QStringLiteral("MT"));
    EXPECT_EQ(def.sText, QStringLiteral("Metri"));

    // A null description comes back as the empty text.
    modModal::ScopedHandler<frmMatchList> pickNull([&](frmMatchList& frm) {
        ClickRow(frm, 0);
        Click(frm.cmdOk);
    });
    EXPECT_TRUE(modServices::ShowMatchList(def, nullptr, &order));
    EXPECT_EQ(def.sCode, QStringLiteral("AB"));
    EXPECT_EQ(def.sText, QString());
}

// Without a current code the list opens with its first row shown as current,
// and that row is the chosen one: OK once answered "E' necessario selezionare
// un elemento." for the row it showed. Only a list without rows asks for one.
TEST_P(MatchList, WithoutACurrentCodeTheFirstRowIsChosenAndOnlyAnEmptyListAsks)
{
    for (const char* code : {"", "XX", "kg"}) { // the comparison is exact
        boxes.Clear();
        MatchDef def = Units();
        def.sCode = QString::fromLatin1(code);
        modModal::ScopedHandler<frmMatchList> h([&](frmMatchList& frm) {
            frm.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&frm));
            EXPECT_EQ(frm.lvList->currentItem(), frm.lvList->topLevelItem(0)) << code;
            EXPECT_EQ(frm.SelectedRow(), frm.lvList->topLevelItem(0)) << code;
            Click(frm.cmdOk);
        });
        EXPECT_TRUE(modServices::ShowMatchList(def));
        EXPECT_EQ(def.sCode, QStringLiteral("PZ")) << code; // the source's first row
        EXPECT_TRUE(boxes.Messages().isEmpty());
    }

    MatchDef def = Units();
    def.sSource = QStringLiteral("TIVA");
    def.sCodeField = QStringLiteral("IVAID");
    def.sTextField = QStringLiteral("STEXT");
    def.bAllowNew = true;
    modModal::ScopedHandler<frmMatchList> h([&](frmMatchList& frm) {
        Click(frm.cmdOk);
        EXPECT_TRUE(frm.isVisible());
        Click(frm.cmdCancel);
    });
    EXPECT_FALSE(modServices::ShowMatchList(def));
    ASSERT_EQ(boxes.Messages().size(), 1);
    EXPECT_EQ(boxes.Messages()[0].prompt, QStringLiteral("E' necessario selezionare un elemento."));
    EXPECT_EQ(boxes.Messages()[0].style, modMessage::OkOnly | modMessage::Exclamation);
    EXPECT_EQ(boxes.Messages()[0].title, QStringLiteral("Brantel Torvik."));
}

TEST_P(MatchList, RemovingTheValueReturnsAnEmptyCodeWhateverWasSelected)
{
    MatchDef def = Units();
    def.sCode = QStringLiteral("PZ");
    modModal::ScopedHandler<frmMatchList> h([&](frmMatchList& frm) { Click(frm.cmdDel); });
    EXPECT_TRUE(modServices::ShowMatchList(def));
    EXPECT_EQ(def.sCode, QString());
    EXPECT_EQ(def.sText, QStringLiteral("#Eliminato#"));
}

TEST_P(MatchList, TextOnlyShowsAndSortsDescriptionsButReturnsTheCode)
{
    MatchDef def = Units();
    def.bTextOnly = true;
    def.sCaption = QStringLiteral("Unità");
    const cRsFields order = ByCode();
    modModal::ScopedHandler<frmMatchList> h([&](frmMatchList& frm) {
        EXPECT_EQ(frm.windowTitle(), QStringLiteral("Unità"));
        EXPECT_EQ(frm.lvList->columnWidth(0), 0);
        EXPECT_EQ(Rows(frm), (QStringList{"||AB", "Chilogrammi|Chilogrammi|KG", "Metri|Metri|MT", "Pezzi|Pezzi|PZ"}));
        ClickRow(frm, 3);
        Click(frm.cmdOk);
    });
    EXPECT_TRUE(modServices::ShowMatchList(def, nullptr, &order));
    EXPECT_EQ(def.sCode, QStringLiteral("PZ"));
    EXPECT_EQ(def.sText, QStringLiteral("Pezzi"));
}

TEST_P(MatchList, ConditionsFilterAndAnEmptySubtitleKeepsTheDesignedPrompt)
{
    MatchDef def = Units();
    def.sSubTitle.clear();
    cConditions only;
    only.Add(QStringLiteral("UTYID"), QStringLiteral("MT"), opNotEqual);
    modModal::ScopedHandler<frmMatchList> h([&](frmMatchList& frm) {
        EXPECT_EQ(frm.lblSubTitle->text(), QStringLiteral("Seleziona una delle seguenti voci"));
        EXPECT_EQ(frm.lvList->topLevelItemCount(), 3);
        EXPECT_TRUE(frm.lvList->findItems(QStringLiteral("MT"), Qt::MatchExactly).isEmpty());
        frm.close(); // the close box answers as Cancel
    });
    EXPECT_FALSE(modServices::ShowMatchList(def, &only));
}

TEST_P(MatchList, AHeaderClickSortsAscendingThenDescending)
{
    MatchDef def = Units();
    modModal::ScopedHandler<frmMatchList> h([&](frmMatchList& frm) {
        auto firstCodes = [&] {
            QStringList codes;
            for (int i = 0; i < frm.lvList->topLevelItemCount(); ++i)
                codes << frm.lvList->topLevelItem(i)->text(0);
            return codes;
        };
        QHeaderView* header = frm.lvList->header();
        const auto clickHeader = [&](int section) {
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              QPoint(header->sectionViewportPosition(section) + 5, header->height() / 2));
        };
        clickHeader(0);
        EXPECT_EQ(firstCodes(), (QStringList{"AB", "KG", "MT", "PZ"}));
        clickHeader(0);
        EXPECT_EQ(firstCodes(), (QStringList{"PZ", "MT", "KG", "AB"}));
        clickHeader(1); // a column not sorted yet starts ascending
        EXPECT_EQ(firstCodes(), (QStringList{"AB", "KG", "MT", "PZ"}));
        Click(frm.cmdCancel);
    });
    EXPECT_FALSE(modServices::ShowMatchList(def));
}

TEST_P(MatchList, ADoubleClickConfirmsThatRowAfterTheTimer)
{
    MatchDef def = Units();
    const cRsFields order = ByCode();
    modModal::ScopedHandler<frmMatchList> h([&](frmMatchList& frm) {
        EXPECT_EQ(frm.tmrDClick->interval(), 200);
        EXPECT_TRUE(frm.tmrDClick->isSingleShot());
        const QRect at = frm.lvList->visualItemRect(frm.lvList->topLevelItem(3));
        UserDoubleClick(frm.lvList->viewport(), at.center());
        // Still open while the list finishes its own double-click handling.
        EXPECT_TRUE(frm.isVisible());
        EXPECT_TRUE(frm.tmrDClick->isActive());
        EXPECT_TRUE(QTest::qWaitFor([&] { return !frm.isVisible(); }, 30000)) << "the list never closed";
        EXPECT_FALSE(frm.tmrDClick->isActive());
    });
    EXPECT_TRUE(modServices::ShowMatchList(def, nullptr, &order));
    EXPECT_EQ(def.sCode, QStringLiteral("PZ"));
    EXPECT_EQ(def.sText, QStringLiteral("Pezzi"));
}

// With the keyboard, on the window as the screen shows it (active, the list
// focused): Enter picks the row shown as current as a double click does, Esc
// closes without a pick. A fresh list tinted its first row as current yet
// Enter answered "E' necessario selezionare un elemento."; in a one-row list
// Down could not choose the row.
TEST_P(MatchList, EnterPicksTheRowShownAsCurrentAndEscCloses)
{
    const cRsFields order = ByCode();
    cConditions oneRow;
    oneRow.Add(QStringLiteral("UTYID"), QStringLiteral("MT"), opEqual);
    struct Case
    {
        const char* current;
        const cConditions* only;
        std::vector<Qt::Key> keys;
        bool picked;
        const char* code;
    };
    const Case cases[] = {
        {"KG", nullptr, {Qt::Key_Return}, true, "KG"},
        {"KG", nullptr, {Qt::Key_Down, Qt::Key_Return}, true, "MT"},
        {"KG", nullptr, {Qt::Key_Up, Qt::Key_Enter}, true, "AB"},
        {"KG", nullptr, {Qt::Key_Down, Qt::Key_Escape}, false, "KG"},
        {"", nullptr, {Qt::Key_Return}, true, "AB"}, // the fresh list's first row
        {"", nullptr, {Qt::Key_Down, Qt::Key_Return}, true, "KG"},
        {"", &oneRow, {Qt::Key_Down, Qt::Key_Return}, true, "MT"},
        {"", &oneRow, {Qt::Key_Up, Qt::Key_Up, Qt::Key_Enter}, true, "MT"},
        {"", &oneRow, {Qt::Key_Escape}, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.current << (c.only ? " one row " : " ") << c.code);
        boxes.Clear();
        MatchDef def = Units();
        def.sCode = QString::fromLatin1(c.current);
        std::vector<bool> openAfter;
        QString shownCurrent;
        modModal::ScopedHandler<frmMatchList> h([&](frmMatchList& frm) {
            frm.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&frm));
            ASSERT_TRUE(frm.lvList->hasFocus());
            // The row shown as current is the selected one.
            ASSERT_NE(frm.lvList->currentItem(), nullptr);
            EXPECT_EQ(frm.lvList->currentItem(), frm.SelectedRow());
            for (Qt::Key k : c.keys) {
                QTest::keyClick(frm.lvList, k);
                openAfter.push_back(frm.isVisible());
            }
            if (frm.isVisible())
                Click(frm.cmdCancel);
        });
        EXPECT_EQ(modServices::ShowMatchList(def, c.only, &order), c.picked);
        EXPECT_EQ(def.sCode, QString::fromLatin1(c.code));
        ASSERT_FALSE(openAfter.empty());
        EXPECT_EQ(openAfter.back(), false) << "the last key closes the list";
        EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
    }
}

TEST_P(MatchList, TheEditorAddsAValueAndTheListShowsTheTableAsItWasLeft)
{
    MatchDef def = Units();
    def.sCode = QStringLiteral("KG");
    def.bAllowNew = true;
    def.tMaster = Editable(QStringLiteral("TUTYPE"), QStringLiteral("Definizione tipi unità"));
    def.oMasterFields = std::make_shared<cRsFields>();
    def.oMasterFields->Add(QStringLiteral("UTYID"), {}, QStringLiteral("Cod."), true, 600, 5, true, true, true);
    def.oMasterFields->Add(QStringLiteral("MTEXT"), {}, QStringLiteral("Descrizione"), true, 1600, 40);
    const cRsFields order = ByCode();

    int passes = 0;
    modModal::ScopedHandler<frmTableCustomize> editor([&](frmTableCustomize& frm) {
        EXPECT_EQ(frm.lblTitle->text(), QStringLiteral("Definizione tipi unità"));
        Click(frm.cmdAdd);
        TypeAndEnter(frm, QStringLiteral("LT"));
        Edit(frm, frm.grdTable->Rows(), 2, QStringLiteral("Litri"));
        Click(frm.cmdOk);
    });
    modModal::ScopedHandler<frmMatchList> h([&](frmMatchList& frm) {
        ++passes;
        EXPECT_EQ(Selected(frm), QStringLiteral("KG"));
        if (passes == 1) {
            EXPECT_EQ(frm.lvList->topLevelItemCount(), 4);
            Click(frm.cmdIns);
            return;
        }
        EXPECT_EQ(Rows(frm), (QStringList{"AB||AB", "KG|Chilogrammi|KG", "LT|Litri|LT", "MT|Metri|MT", "PZ|Pezzi|PZ"}));
        ClickRow(frm, 2);
        Click(frm.cmdOk);
    });
    EXPECT_TRUE(modServices::ShowMatchList(def, nullptr, &order));
    EXPECT_EQ(passes, 2);
    EXPECT_EQ(def.sCode, QStringLiteral("LT"));
    EXPECT_EQ(def.sText, QStringLiteral("Litri"));
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
}

TEST_P(MatchList, AWrongSourceIsReportedAndReturnsFalse)
{
    MatchDef def = Units();
    def.sTextField = QStringLiteral("NOSUCH");
    modModal::ScopedHandler<frmMatchList> never([](frmMatchList&) { FAIL() << "the pick list opened"; });
    EXPECT_FALSE(modServices::ShowMatchList(def));
    ASSERT_EQ(boxes.Messages().size(), 1);
    EXPECT_TRUE(boxes.Messages()[0].prompt.startsWith(QStringLiteral("Errore ")));
    EXPECT_TRUE(boxes.Messages()[0].prompt.endsWith(QStringLiteral(") nella procedura ShowMatchList nel modulo modServices")))
        << boxes.Messages()[0].prompt.toStdString();
    EXPECT_EQ(boxes.Messages()[0].title, QStringLiteral("TORVIK"));
}

} // namespace
