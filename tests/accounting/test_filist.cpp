// The lists of accounting documents: the kind, the rights restriction, the
// filters and their reset, the row limit, sorting and opening.
#include "FIDocFixture.h"

#include "ListWorkbook.h"
#include "cUserSession.h"
#include "controls/cExplorerBar.h"
#include "controls/cPickCombo.h"
#include "modDDIC.h"
#include "windows/frmFIList.h"

#include <QApplication>
#include <QHeaderView>
#include <QPointer>
#include <QTreeWidget>

using namespace acctest;

namespace {

// Drives the accounting document lists through their own handlers and checks the rows, filters and
// captions that result. Tests insert documents with the fixture, open a window by kind number or
// function code, then call ItemClick, SortColumn or OpenRow and read the tree and the conditions
// back. The Session below plays the logged-in user: the fixture holds it, gives its address to the
// application once its own base is set up, and tests change its rights and admin flag before
// opening a window. Windows are collected in lists so that they are deleted before the base
// fixture is torn down.
class Session : public cUserSession
{
public:
    bool IsLoggedIn() const override { return true; }
    QString UserName() const override { return user; }
    bool IsAdmin() const override { return admin; }
    // An administrator passes for every code, whatever rights holds. So a true answer for "TFIN1"
    // alone does not tell a restricted user from an administrator; the restriction test needs
    // IsAdmin to settle that.
    bool CheckAuth(const QString& code) const override { return admin || rights.contains(code); }
    bool Login() override { return true; }
    void Logout() override {}
    bool MustChangePassword() const override { return false; }
    void ChangePwd() override {}

    QString user = QStringLiteral("BIANCHI");
    bool admin = false;
    // Consulted afresh on every CheckAuth, so a change made between two windows counts from the
    // next question on.
    QSet<QString> rights;
};

class FIList : public FIDocTest
{
protected:
    void SetUp() override
    {
        FIDocTest::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function. Without this check
        // the code would go on to use an application that may not have been set up.
        if (HasFatalFailure())
            return;
        // The address of a fixture member is passed, so the session lives exactly as long as the
        // fixture object.
        app->SetUsMa(nullptr, &session);
    }
    void TearDown() override
    {
        // A window that was already destroyed has turned its QPointer null, and deleting null does
        // nothing. The windows go first because the base TearDown ends the surroundings they were
        // opened in.
        for (QPointer<frmFIList>& l : lists)
            delete l.data();
        FIDocTest::TearDown();
    }
    // Kind 0 is used below for the "C" documents and 2 for the "G" ones. Windows must be opened
    // through here, or be added to lists by hand, for TearDown to delete them.
    frmFIList* Open(qint32 kind)
    {
        frmFIList* l = fi->ShowList(kind);
        lists << l;
        return l;
    }
    // The texts of one column from the top row down, so a comparison checks the order of the rows
    // as well as their contents.
    static QStringList Column(const frmFIList& l, int col)
    {
        QStringList out;
        for (int i = 0; i < l.lvList->topLevelItemCount(); ++i)
            out << l.lvList->topLevelItem(i)->text(col);
        return out;
    }
    // Lists the filter conditions in order as upper-case field names, with "*" after a protected
    // one: "FIDOC*" is protected, "DOCST" is not. Conditions are numbered from 1, hence the loop
    // up to and including Count().
    static QStringList Fields(const frmFIList& l)
    {
        QStringList out;
        for (int i = 1; i <= l.oCond.Count(); ++i)
            out << l.oCond.Condition(i).FieldName().toUpper() + (l.oCond.Condition(i).Protected() ? "*" : "");
        return out;
    }

    Session session;
    // Also tells the first test which windows it has already met, besides serving the clean-up.
    QList<QPointer<frmFIList>> lists;
};

TORVIK_ON_BOTH_BACKENDS(FIList);

const QDate D1(2024, 2, 1);

TEST_P(FIList, TheCodesOpenTheirListsShowingOpenDocumentsOfTheKind)
{
    // Document numbers run on across the kinds: the two customer documents take 1 and 2, the
    // general one 3, which is why the general list expects "3.2024". The "SL" document must not
    // appear, as the lists open on the state "Aperto".
    Document("C", "OP", "FC", "A", {}, {{D1, "10"}});
    Document("C", "SL", "FC", "A", {}, {{D1, "20"}});
    const qint64 general = Document("G", "OP", "GE", "D", {}, {{D1, "1234,5"}});
    const struct
    {
        const char* code;
        const char* caption;
        QStringList first;
        bool newDoc;
    } cases[] = {{"FICLst", "Partite Clienti", {"1.2024"}, false},
                 {"FIVLst", "Partite Fornitori", {}, false},
                 {"FIGLst", "Contabilità Generale", {"3.2024"}, true},
                 {"FINewD", "Contabilità Generale", {"3.2024"}, true}};
    for (const auto& c : cases) {
        const int before = QApplication::topLevelWidgets().size();
        app->RunFCode(QLatin1String(c.code));
        frmFIList* l = nullptr;
        // RunFCode hands back no window here, so the new one is found as the top-level frmFIList
        // not yet in lists. Each window must therefore be added before the next code is run, or
        // the search could pick an earlier one.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* list = qobject_cast<frmFIList*>(w); list && !lists.contains(list))
                l = list;
        ASSERT_TRUE(l) << c.code;
        lists << l;
        EXPECT_GT(QApplication::topLevelWidgets().size(), before);
        EXPECT_FALSE(l->parentWidget());
        EXPECT_EQ(l->windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(Column(*l, 0), c.first) << c.code;
        EXPECT_EQ(bool(l->ebList->BarByKey("BLK1")->ItemByKey("CMD2")), c.newDoc) << c.code;
        EXPECT_EQ(l->cmbDocState->currentText(), QStringLiteral("Aperto"));
        EXPECT_EQ(l->cmbDtDoc->currentText(), QStringLiteral("Selezionare"));
    }
    // The general list shows the text, the amount unformatted and the side.
    frmFIList& g = *lists.last();
    EXPECT_EQ(g.lvList->headerItem()->text(5), QStringLiteral("Testo Doc"));
    EXPECT_EQ(Column(g, 5), QStringList{QStringLiteral("Documento")});
    EXPECT_EQ(Column(g, 6), QStringList{QStringLiteral("1234,5")});
    EXPECT_EQ(Column(g, 4), QStringList{"D"});
    // The first column carries the document's id as hidden data; the visible text is number and
    // year, which is not the id.
    EXPECT_EQ(g.lvList->topLevelItem(0)->data(0, Qt::UserRole).toString(), QString::number(general));
    EXPECT_EQ(lists.first()->lvList->headerItem()->text(5), QStringLiteral("Partner"));

    // A new entry shows after "Aggiorna" only.
    ItemSteps items;
    items.Add("CASSA", "5", 0);
    DueGrid grid;
    // The steps for the document window are set before the click that opens it, since they have to
    // run while that window is up.
    OnWindow([&](frmFIDoc& f) {
        modServices::SetControlTag(f.cmbFIDoc, QStringLiteral("GE"));
        f.cmdAdd_Click();
        f.cmdOk_Click();
    });
    g.ItemClick(QStringLiteral("CMD2"));
    EXPECT_EQ(Count("DFIN1", "FIDOC = 'G'"), 2);
    EXPECT_EQ(g.lvList->topLevelItemCount(), 1);
    g.ItemClick(QStringLiteral("REFRESH"));
    EXPECT_EQ(g.lvList->topLevelItemCount(), 2);
}

TEST_P(FIList, ARestrictedUserSeesHisOwnDocumentsAlsoAfterRimuovi)
{
    Document("G", "OP", "GE", "A", {}, {{D1, "10"}});
    const qint64 mine = Document("G", "OP", "GE", "A", {}, {{D1, "10"}});
    // The creator is written by hand, so exactly one of the two documents belongs to the session's
    // user.
    DB().Exec(QStringLiteral("UPDATE DFIN1 SET USRADD = 'BIANCHI' WHERE DOCID = ?"), {mine});
    const struct
    {
        // Without the right both rows show; with it only the user's own; an administrator with the
        // same right sees both again. Here "TFIN1" narrows what is seen instead of granting
        // something.
        bool restricted, admin;
        int rows;
    } cases[] = {{false, false, 2}, {true, false, 1}, {true, true, 2}};
    for (const auto& c : cases) {
        session.rights = c.restricted ? QSet<QString>{QStringLiteral("TFIN1")} : QSet<QString>{};
        session.admin = c.admin;
        frmFIList* l = Open(2);
        EXPECT_EQ(l->lvList->topLevelItemCount(), c.rows) << c.restricted << c.admin;
        l->ItemClick(QStringLiteral("REMFILT"));
        EXPECT_EQ(l->lvList->topLevelItemCount(), c.rows);
        // The restriction has to be a protected condition, as "Rimuovi" would otherwise take it
        // away and show the other user's document.
        EXPECT_EQ(Fields(*l).contains("USRADD*"), c.restricted && !c.admin);
    }
}

TEST_P(FIList, TheRowLimitCapsTheFirstDocumentsById)
{
    // More rows than the limit of 200, with numbers falling from 1000 to 771 while DOCID rises.
    // Order by number and order by id are thus opposite, and the last check can tell them apart.
    for (int i = 0; i < 230; ++i)
        DB().Exec(QStringLiteral("INSERT INTO DFIN1 (FIDOC, DOCYE, DOCNR, DOCDT, DOCST, IMPTT) "
                                 "VALUES ('G', 2024, ?, ?, 'OP', 1)"),
                  {1000 - i, QDate(2024, 1, 1)});
    frmFIList* l = Open(2);
    const struct
    {
        const char* text;
        // 0 lifts the limit, a negative one shows nothing, and "2,6" is cut to 2, where rounding
        // would give 3.
        int rows;
    } cases[] = {{"200", 200}, {"0", 230}, {"-1", 0}, {"2,6", 2}};
    for (const auto& c : cases) {
        l->txtNRow->setText(QString::fromUtf8(c.text));
        l->ItemClick(QStringLiteral("REFRESH"));
        EXPECT_EQ(l->lvList->topLevelItemCount(), c.rows) << c.text;
    }
    // A limit that is no number is refused by its box; the rows shown stay.
    for (const char* text : {"abc", "12abc", "2.6"}) {
        // Emptied for each text, so that exactly one prompt is expected each time. The 2 rows that
        // stay are those left by "2,6".
        boxes.Clear();
        l->txtNRow->setText(QString::fromUtf8(text));
        l->ItemClick(QStringLiteral("REFRESH"));
        EXPECT_EQ(boxes.Prompts(), QStringList{QStringLiteral("Il valore '%1' non è un numero valido per il campo 'Limite "
                                                              "Righe a'.").arg(QLatin1String(text))});
        EXPECT_EQ(l->lvList->topLevelItemCount(), 2) << text;
    }
    // By DOCID: the first inserted, numbered 1000 down.
    l->txtNRow->setText(QStringLiteral("3"));
    l->ItemClick(QStringLiteral("REFRESH"));
    EXPECT_EQ(Column(*l, 0), (QStringList{"1000.2024", "999.2024", "998.2024"}));
}

TEST_P(FIList, RimuoviAndEseguiKeepWhatTheyShould)
{
    const qint64 a = Document("C", "OP", "FC", "A", {}, {{D1, "10"}});
    const qint64 b = Document("C", "SP", "FA", "A", {}, {{D1, "10"}});
    // Partners are set directly: 7 on the open document, 8 on the "SP" one. Filtering by 8 must
    // thus find a document the opening state filter would hide.
    DB().Exec(QStringLiteral("UPDATE DFIN1 SET BPSID = 7 WHERE DOCID = ?"), {a});
    DB().Exec(QStringLiteral("UPDATE DFIN1 SET BPSID = 8 WHERE DOCID = ?"), {b});
    frmFIList* l = Open(0);
    EXPECT_EQ(Fields(*l), (QStringList{"FIDOC*", "DOCST"}));
    // A range and several states, as the pickers leave them.
    l->oCond.Clear(false);
    // Neither "OP" nor "SP" equals "CL", so both documents pass. The last argument marks the
    // condition protected, which shows as "DOCST*" below.
    l->oCond.Add(QStringLiteral("DOCST"), QStringLiteral("CL"), opNotEqual, relAnd, QString(), QVariant(), true);
    l->oCond.Add(QStringLiteral("DOCDT"), QStringLiteral("01/01/2024"), opBetween, relAnd, QString(),
                 QStringLiteral("31/12/2024"), true);
    l->ItemClick(QStringLiteral("REFRESH"));
    EXPECT_EQ(l->lvList->topLevelItemCount(), 2);
    // "Esegui" with a customer keeps the states and the range, and adds him.
    modServices::SetControlTag(l->cmbBPC, QStringLiteral("8"));
    l->ItemClick(QStringLiteral("ADDFILT"));
    EXPECT_EQ(Fields(*l), (QStringList{"FIDOC*", "DOCST*", "DOCDT*", "BPSID"}));
    EXPECT_EQ(Column(*l, 0), QStringList{"2.2024"});
    // A customer and a different supplier: both must hold.
    modServices::SetControlTag(l->cmbBPF, QStringLiteral("7"));
    l->ItemClick(QStringLiteral("ADDFILT"));
    // Both conditions bear on the partner, and no document has 8 and 7 at once.
    EXPECT_EQ(l->lvList->topLevelItemCount(), 0);
    // "Rimuovi": the kind and the open state again.
    l->ItemClick(QStringLiteral("REMFILT"));
    EXPECT_EQ(Fields(*l), (QStringList{"FIDOC*", "DOCST"}));
    EXPECT_EQ(Column(*l, 0), QStringList{"1.2024"});
    EXPECT_EQ(l->cmbDocState->currentText(), QStringLiteral("Aperto"));
    EXPECT_EQ(l->cmbDtDoc->currentText(), QStringLiteral("Selezionare"));
    EXPECT_TRUE(modServices::ControlTag(l->cmbBPC).isEmpty());
    EXPECT_TRUE(l->cmbBPF->currentText().isEmpty());
}

TEST_P(FIList, OpeningAndSorting)
{
    // The amounts are chosen so that sorting as text fails: as text "100" comes before "30" and
    // "30" before "5", the reverse of the order by value.
    const qint64 a = Document("G", "OP", "GE", "A", {}, {{D1, "30"}});
    Document("G", "OP", "GE", "A", {}, {{D1, "5"}});
    Document("G", "OP", "GE", "A", {}, {{D1, "100"}});
    frmFIList* l = Open(2);
    // "Apri documento" without a row does nothing; a double click opens
    // without saving, whatever the window is left with.
    DueGrid grid;
    OnWindow([&](frmFIDoc& f) {
        f.txtHtext->setText(QStringLiteral("Cambiato"));
        f.cmdOk_Click();
    });
    l->lvList->clearSelection();
    // Clearing the selection leaves the current item in place, so it is set to null as well.
    l->lvList->setCurrentItem(nullptr);
    l->ItemClick(QStringLiteral("CMD1"));
    EXPECT_EQ(shows, 0);
    l->OpenRow(0);
    EXPECT_EQ(shows, 1);
    EXPECT_TRUE(grid.shown.isEmpty());
    // The window changed the text and was closed with OK, yet the stored text is the old one.
    EXPECT_EQ(Val("DFIN1", "HTEXT", "DOCID = ?", {a}).toString(), QStringLiteral("Documento"));
    OnWindow([&](frmFIDoc& f) {
        EXPECT_FALSE(f.cmdOk->isHidden());
        EXPECT_EQ(f.txtDocProg->text(), QString::number(a));
        f.cmdCancel_Click();
    });
    l->lvList->setCurrentItem(l->lvList->topLevelItem(0));
    l->ItemClick(QStringLiteral("CMD1"));
    // 1 again and not 2: the count starts anew with the second OnWindow.
    EXPECT_EQ(shows, 1);

    // Three clicks on the amount: ascending, descending, ascending, by value.
    const QStringList up{"5", "30", "100"};
    const QStringList down{"100", "30", "5"};
    for (const QStringList& expected : {up, down, up}) {
        // The direction is remembered between calls, so the third call returns to ascending.
        l->SortColumn(6);
        EXPECT_EQ(Column(*l, 6), expected);
    }
}

// The export of the list: the number with its year is text (it was written
// as a decimal number, 12.2026 shown as "12,2026"), the amount a number in
// the amount format.
TEST_P(FIList, TheExportWritesTheNumberAsTextAndTheAmountAsAnAmount)
{
    Document("G", "OP", "GE", "A", {}, {{D1, "1234,5"}});
    frmFIList* l = Open(2);
    ASSERT_EQ(l->lvList->topLevelItemCount(), 1);
    const ListWorkbook::Sheet sheet = ListWorkbook::FromList(modDDIC::ListViewSheet(*l->lvList), QStringLiteral("Lista"));
    ASSERT_EQ(sheet.rows.size(), 1u);
    const std::vector<ListWorkbook::Cell>& row = sheet.rows[0];
    EXPECT_EQ(row[0].value, QVariant(l->lvList->topLevelItem(0)->text(0)));
    // Makes sure the text does contain a dot, as in "1.2024"; without one the check above would
    // not show that a number-like text stays text.
    EXPECT_TRUE(l->lvList->topLevelItem(0)->text(0).contains(u'.'));
    EXPECT_EQ(row[6].value, QVariant(1234.5));
    EXPECT_EQ(row[6].numberFormat, QString::fromLatin1(ListWorkbook::AmountFormat));
}

} // namespace
