// The bill list window, driven as a user drives it.
#include "BillViewsFixture.h"

#include "ScopedExport.h"
#include "TorvikError.h"
#include "WorkbookReader.h"
#include "controls/cExplorerBar.h"
#include "controls/cPickCombo.h"
#include "services/windows/frmMatchList.h"
#include "windows/frmDBas1.h"
#include "windows/frmListDet.h"
#include "windows/frmMultiMatch.h"

#include <QComboBox>
#include <QLabel>
#include <QHeaderView>
#include <QPushButton>
#include <QLineEdit>
#include <QRadioButton>

using namespace production_test;

namespace {

// Expected for both refused commands in the rights test. The prompt is compared whole, so a change
// of the wording in the program has to be made here too.
const QString NoRights = QStringLiteral("Non si dispone delle autorizzazioni necessarie per l'operazione richiesta."
                                       "Contattare l'amministratore di sistema");

// Seeds a small set of bills, then gives the tests helpers to open a list window, press its
// explorer bar items by key and read the rows back through the view's model. Message boxes are
// recorded in boxes; a test that expects no message checks at its end that the record is empty,
// which also catches unexpected errors from the steps before.
class BillList : public BillViewsTest
{
protected:
    void SetUp() override
    {
        BillViewsTest::SetUp();
        // An ASSERT that fails in the base SetUp returns from that function alone, so without this
        // check the seeding would go on against a half-built fixture.
        if (HasFatalFailure())
            return;
        AddItem("AB", "Assieme AB");
        AddItem("AB1", "Assieme AB1");
        // The state "ST" keeps this item's bill out of a freshly opened list, which starts on the
        // state "Normale". ZZ shows up after "Rimuovi" or a pick of its state, and so tells a
        // filtered load from an unfiltered one.
        AddItem("ZZ", "Assieme sostituito", "PRDF", "ST");
        for (const char* id : {"C1", "C2"})
            AddItem(QString::fromLatin1(id), QStringLiteral("Componente ") + QString::fromLatin1(id));
        Bill("AB", {"C1", "C2"});
        Bill("AB1", {"C1"});
        Bill("ZZ", {"C2"});
        // AB gets a second bill of the other type. Counted by item alone, AB therefore has 2 rows
        // in MDISB1 and 3 in MDISB2: C1 and C2 for "DB", C2 for "DL". The deletion test relies on
        // these numbers.
        Bill("AB", {"C2"}, "DL");
    }
    // Opens a list through the hook and finds its window as the open one not yet in known. The
    // result is null when no new window appeared, so callers assert it before use.
    frmDBasList* OpenList(const QString& type, qint32 mode = 0)
    {
        mat->hooks().BillList(type, mode, QString());
        frmDBasList* w = nullptr;
        for (frmDBasList* f : Open<frmDBasList>())
            if (!known.contains(f))
                w = f;
        // Recording the window lets a test call this several times: without it, the next search
        // could return this window again instead of the new one.
        known << w;
        return w;
    }
    // Sorted codes of column 0, for checks of which bills are listed. Tests about row order read
    // the rows with Rows instead, since this would hide a wrong order.
    static QStringList Codes(const frmDBasList& w)
    {
        QStringList out = Column(w, 0, Qt::DisplayRole);
        out.sort();
        return out;
    }
    // A column's values of a role, in list order, as the model gives them to the views.
    static QStringList Column(const frmDBasList& w, int column, int role)
    {
        QStringList out;
        const QAbstractItemModel* m = w.lvList->model();
        for (int i = 0; i < m->rowCount(); ++i)
            out << m->index(i, column).data(role).toString();
        return out;
    }
    // Returns the QVariant unconverted so that a caller can tell a role without a value from a
    // value of 0, as the check state test does with isValid.
    static QVariant Cell(const frmDBasList& w, int row, int role)
    {
        return w.lvList->model()->index(row, 0).data(role);
    }
    static bool Has(const frmDBasList& w, const char* key)
    {
        for (int b = 0; b < w.ebList->BarCount(); ++b)
            if (w.ebList->BarAt(b)->ItemByKey(QLatin1String(key)))
                return true;
        return false;
    }
    // Presses the first item with this key, whichever bar holds it. A missing item is recorded as
    // a non-fatal failure and the test goes on, so later expectations may fail as a consequence.
    static void Click(frmDBasList& w, const char* key)
    {
        for (int b = 0; b < w.ebList->BarCount(); ++b)
            if (cExplorerBar::Item* it = w.ebList->BarAt(b)->ItemByKey(QLatin1String(key))) {
                it->click();
                return;
            }
        ADD_FAILURE() << "no item " << key;
    }
    // Windows already handed to a test. GoogleTest builds a new fixture object for each test, so
    // the list starts empty every time.
    QList<frmDBasList*> known;
};

TORVIK_ON_BOTH_BACKENDS(BillList);

TEST_P(BillList, TheOpenersCaptionsAndRows)
{
    // A null code selects the direct hook call; the text of the other codes is not passed on. The
    // last case shows what an unknown type gives: a general caption and no rows, without an error.
    const struct
    {
        const char* code;
        const char* type;
        const char* caption;
        QStringList rows;
    } cases[] = {
        {"DBasAdm", "DB", "Gestione distinte basi tecniche", {"AB", "AB1"}},
        {"DBasCL", "DL", "Gestione distinte basi esterne", {"AB"}},
        {nullptr, "XX", "Visualizzazione lista", {}},
    };
    for (const auto& c : cases) {
        if (c.code)
            mat->ShowDisBasManage(QString::fromLatin1(c.type));
        else
            mat->hooks().BillList(QString::fromLatin1(c.type), 0, QString());
        // The same search as in OpenList, repeated because ShowDisBasManage opens the window
        // itself. Adding w to known below is what makes the next round find its own window.
        frmDBasList* w = nullptr;
        for (frmDBasList* f : Open<frmDBasList>())
            if (!known.contains(f))
                w = f;
        ASSERT_TRUE(w) << c.type;
        known << w;
        EXPECT_EQ(w->windowTitle(), c.caption);
        EXPECT_EQ(Codes(*w), c.rows) << c.type;
        for (const QString& type : Column(*w, 0, frmDBasList::TypeRole))
            EXPECT_EQ(type, c.type);
    }
    // Each opening made a window of its own; none of the three calls reused an earlier one.
    EXPECT_EQ(Open<frmDBasList>().size(), 3);
    frmDBasList* w = known.first();
    EXPECT_EQ(Titles(*w->lvList),
              (QStringList{"Cod. Padre", "Desc. Distinta", "Desc. Materiale", "stato", "tipo", "categ"}));
    EXPECT_TRUE(Rows(*w->lvList, 6).contains("AB|Distinta AB|Assieme AB|Normale|Prodotto finito|Generica"))
        << Rows(*w->lvList, 6).join(u'\n').toStdString();
    // The management list has no tick boxes: the role has no value at all, unlike the unticked
    // state that the export mode gives.
    EXPECT_FALSE(Cell(*w, 0, Qt::CheckStateRole).isValid());
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join('\n').toStdString();
}

TEST_P(BillList, TheExportModeSwitchesTypes)
{
    QStringList exported;
    mat->ExportDisBas();
    frmDBasList* w = Single<frmDBasList>();
    ASSERT_TRUE(w);
    // Replaces the export step with a recorder, so "EXP1" writes nothing here and the test sees
    // which type the window passes on.
    w->ExportBills = [&](frmDBasList&, const QString& type) { exported << type; };
    EXPECT_EQ(w->windowTitle(), "Gestione distinte tecniche");
    EXPECT_EQ(Codes(*w), (QStringList{"AB", "AB1"}));
    EXPECT_EQ(Cell(*w, 0, Qt::CheckStateRole).toInt(), Qt::Unchecked);
    for (const char* key : {"EXP1", "EXPI", "EXPE", "SELA", "UNSEL"})
        EXPECT_TRUE(Has(*w, key)) << key;
    for (const char* key : {"CMD1", "REFRESH", "PRTL"})
        EXPECT_FALSE(Has(*w, key)) << key;
    Click(*w, "EXPE");
    EXPECT_EQ(w->windowTitle(), "Gestione distinte esterne");
    EXPECT_EQ(Codes(*w), QStringList{"AB"});
    // Holding the recordset makes a reload visible: asking for the type already shown must leave
    // the same object in place, while a new load would put another one there.
    const RecordsetPtr loaded = w->rs;
    Click(*w, "EXPE");
    EXPECT_EQ(w->rs, loaded);
    // Exports while the external bills are shown, then switches back and exports again. The
    // recorded order "DL", "DB" proves that the type is taken from the list's current content and
    // not from the mode it was opened in.
    Click(*w, "EXP1");
    Click(*w, "EXPI");
    EXPECT_EQ(Codes(*w), (QStringList{"AB", "AB1"}));
    Click(*w, "EXP1");
    EXPECT_EQ(exported, (QStringList{"DL", "DB"}));

    // Ticking every row and none.
    Click(*w, "SELA");
    EXPECT_EQ(w->CheckedItems().size(), 2);
    Click(*w, "UNSEL");
    EXPECT_TRUE(w->CheckedItems().isEmpty());
    // No item has this code, so the load empties the list. Ticking all rows must then cope with
    // zero rows and leave nothing ticked.
    w->txtMatCode->setText("NONE");
    Click(*w, "ADDFILT");
    Click(*w, "SELA");
    EXPECT_TRUE(w->CheckedItems().isEmpty());
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join('\n').toStdString();
}

TEST_P(BillList, FiltersStatesAndIcons)
{
    frmDBasList* w = OpenList("DB");
    ASSERT_TRUE(w);
    // A code without a star matches exactly, so "AB" does not bring in "AB1", while "AB*" brings
    // both. "Z*" finds nothing although ZZ has a bill, because the start state still applies. The
    // blank last case shows that empty boxes set no condition.
    const struct
    {
        const char* code;
        const char* desc;
        const char* dist;
        QStringList rows;
    } cases[] = {
        {"AB", "", "", {"AB"}},
        {"AB*", "", "", {"AB", "AB1"}},
        {"AB1", "", "", {"AB1"}},
        {"", "Assieme AB1", "", {"AB1"}},
        {"", "", "Distinta AB", {"AB"}},
        {"Z*", "", "", {}},
        {"", "", "", {"AB", "AB1"}},
    };
    // Each load replaces the text conditions of the one before.
    for (const auto& c : cases) {
        w->txtMatCode->setText(QString::fromLatin1(c.code));
        w->txtDesc->setText(QString::fromUtf8(c.desc));
        w->txtDist->setText(QString::fromUtf8(c.dist));
        Click(*w, "ADDFILT");
        EXPECT_EQ(Codes(*w), c.rows) << c.code << c.desc << c.dist;
    }
    // The icon follows the option button in force at the load: 7 with the normal one, 8 after
    // optRevision is checked and the list read again, and 7 once more when "REMFILT" has restored
    // optNormal.
    EXPECT_EQ(Cell(*w, 0, frmDBasList::IconRole).toInt(), 7);
    w->optRevision->setChecked(true);
    Click(*w, "ADDFILT");
    EXPECT_EQ(Cell(*w, 0, frmDBasList::IconRole).toInt(), 8);
    // Typed but not loaded, so that the removal has something to discard. If the text were applied
    // instead of cleared, the list would hold AB1 alone.
    w->txtMatCode->setText("AB1");
    Click(*w, "REMFILT");
    EXPECT_TRUE(w->optNormal->isChecked());
    EXPECT_EQ(w->txtMatCode->text(), "");
    EXPECT_EQ(w->cmbState->currentText(), "");
    // Every state after "Rimuovi".
    EXPECT_EQ(Codes(*w), (QStringList{"AB", "AB1", "ZZ"}));
    EXPECT_EQ(Cell(*w, 0, frmDBasList::IconRole).toInt(), 7);
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join('\n').toStdString();
}

TEST_P(BillList, TheStatePickReplacesTheStartCondition)
{
    frmDBasList* w = OpenList("DB");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->cmbState->currentText(), "Normale");
    {
        // The handler has to be in place before dropDown is emitted, because the dialog is opened
        // and answered within that call. The block ends its life straight after the pick.
        modModal::ScopedHandler<frmMultiMatch> h([&](frmMultiMatch& f) {
            // Column 1 holds the state's text. The type and category test searches column 0, which
            // holds the code.
            const QList<QTreeWidgetItem*> found = f.lvList->findItems(QStringLiteral("Sostituito"), Qt::MatchExactly, 1);
            // Inside a lambda a failed ASSERT leaves the lambda and not the test, so the steps
            // after the emit still run.
            ASSERT_EQ(found.size(), 1);
            f.lvList->setCurrentItem(found[0]);
            f.cmbOper->setCurrentIndex(f.cmbOper->findText(QStringLiteral("Uguale")));
            f.cmdAdd->click();
            f.cmdOk->click();
        });
        emit w->cmbState->dropDown();
    }
    // The pick starts from the start condition's "NM" and adds "ST": the state
    // conditions become that choice, with the next load.
    EXPECT_EQ(w->cmbState->currentText(), "Selezione Multipla");
    // ZZ is still missing here: the pick changes the box and the stored conditions but does not
    // read the list again.
    EXPECT_EQ(Codes(*w), (QStringList{"AB", "AB1"}));
    Click(*w, "ADDFILT");
    EXPECT_EQ(Codes(*w), (QStringList{"AB", "AB1", "ZZ"}));
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join('\n').toStdString();
}

TEST_P(BillList, CommandsWithoutASelectedRow)
{
    frmDBasList* w = OpenList("DB");
    ASSERT_TRUE(w);
    // Cleared by hand so that the test does not depend on whether opening the list selects a row.
    w->lvList->clearSelection();
    for (const char* key : {"CMD1", "CMD2", "CMD8", "CMD7"}) {
        // Emptied for each key, so that the count of one message belongs to this command and not
        // to the one before.
        boxes.Clear();
        Click(*w, key);
        ASSERT_EQ(boxes.Messages().size(), 1) << key;
        EXPECT_EQ(boxes.Messages()[0].prompt, "Selezionare una distinta base.");
        EXPECT_EQ(boxes.Messages()[0].style, modMessage::OkOnly | modMessage::Exclamation);
        EXPECT_EQ(boxes.Messages()[0].title, "Brantel Torvik.");
    }
    boxes.Clear();
    w->lvList_DblClick();
    EXPECT_EQ(boxes.Prompts(), QStringList{"Selezionare una distinta base."});
    boxes.Clear();
    // These commands ignore a missing selection without a message, unlike the four above. The last
    // check makes sure that they did not open an explosion window either.
    for (const char* key : {"CMD5", "CMD6", "DBFND"})
        Click(*w, key);
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join('\n').toStdString();
    EXPECT_TRUE(Open<frmDBas2>().isEmpty());
}

TEST_P(BillList, OpeningAndTheExplosionsOfTheSelectedBill)
{
    frmDBasList* w = OpenList("DB");
    ASSERT_TRUE(w);
    Select(*w->lvList, "AB");
    QStringList shown;
    // Notes which item the detail window was opened for and cancels it, so nothing is saved. The
    // command and the double click must both arrive here with the selected code.
    modModal::ScopedHandler<frmDBas1> h([&](frmDBas1& f) {
        shown << f.cmbMatID->currentText();
        f.cmdCancel->click();
    });
    Click(*w, "CMD1");
    w->lvList_DblClick();
    EXPECT_EQ(shown, (QStringList{"AB", "AB"}));
    Click(*w, "CMD5");
    Click(*w, "CMD6");
    // "CMD5" and "CMD6" each open a window of the same class, and both stay open side by side.
    EXPECT_EQ(Open<frmDBas2>().size(), 2);
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join('\n').toStdString();
}

TEST_P(BillList, DeletingABill)
{
    frmDBasList* w = OpenList("DB");
    ASSERT_TRUE(w);
    Select(*w->lvList, "AB");
    // The answer is queued before the click because the question is asked and answered while the
    // click is being handled.
    boxes.Queue(modMessage::No);
    Click(*w, "CMD8");
    ASSERT_EQ(boxes.Messages().size(), 1);
    EXPECT_EQ(boxes.Messages()[0].prompt,
              "Eliminare la distinta base per il materialeAB?\r\nAttenzione: l'operazione non si può annullare");
    EXPECT_EQ(boxes.Messages()[0].style, modMessage::YesNo | modMessage::Question);
    // Still all three component rows, two of "DB" and one of "DL": answering No deletes nothing.
    EXPECT_EQ(Count("MDISB2", "MATID = 'AB'"), 3);

    // A failure between the two statements leaves both tables as they were.
    boxes.Clear();
    // This hook runs after the header is deleted and before the components are. Throwing here
    // shows that the two statements succeed or fail together: the counts below are again 2 headers
    // and 3 components.
    w->AfterHeaderDeleted = [] { throw TorvikError(3999, "prova", "guasto simulato"); };
    boxes.Queue(modMessage::Yes);
    Click(*w, "CMD8");
    // The question comes first and the error second, so the text of the failure is in message 1.
    ASSERT_EQ(boxes.Messages().size(), 2);
    EXPECT_TRUE(boxes.Prompts()[1].contains("guasto simulato")) << boxes.Prompts()[1].toStdString();
    EXPECT_TRUE(boxes.Prompts()[1].endsWith("nella procedura Form frmDBasList->pDelDisBas"));
    EXPECT_EQ(Count("MDISB1", "MATID = 'AB'"), 2);
    EXPECT_EQ(Count("MDISB2", "MATID = 'AB'"), 3);
    EXPECT_EQ(Codes(*w), (QStringList{"AB", "AB1"}));

    // The hook stays set on the window until it is removed; left in place, it would make the next
    // deletion fail too.
    w->AfterHeaderDeleted = nullptr;
    boxes.Clear();
    boxes.Queue(modMessage::Yes);
    Select(*w->lvList, "AB");
    Click(*w, "CMD8");
    // The question alone: a successful deletion shows no confirmation. The list has also reloaded
    // by itself, as AB is gone without a press of "REFRESH".
    EXPECT_EQ(boxes.Messages().size(), 1);
    // The external bill of the same item stays.
    EXPECT_EQ(Count("MDISB1", "MATID = 'AB'"), 1);
    EXPECT_EQ(Count("MDISB2", "MATID = 'AB' AND TDBID = 'DB'"), 0);
    EXPECT_EQ(Count("MDISB2", "MATID = 'AB' AND TDBID = 'DL'"), 1);
    EXPECT_EQ(Codes(*w), QStringList{"AB1"});
}

TEST_P(BillList, CreatingAndDeletingNeedTheBillRight)
{
    // The blanket permission is switched off so that the list of rights decides. Both are set
    // before the window opens, because the missing "CMD7" item is checked straight after.
    session.all = false;
    session.rights = {"TPRD2"};
    frmDBasList* w = OpenList("DB");
    ASSERT_TRUE(w);
    EXPECT_FALSE(Has(*w, "CMD7"));
    int asked = 0;
    // Stands in for the creation dialog and counts its calls. The empty result means that no bill
    // was saved.
    mat->hooks().NewBill = [&](const QString&, const QString&) {
        ++asked;
        return QString();
    };
    Select(*w->lvList, "AB");
    Click(*w, "CMD8");
    Click(*w, "CMD3");
    EXPECT_EQ(boxes.Prompts(), (QStringList{NoRights, NoRights}));
    // The refusal comes before the hook is called, so a user without the right does not get as far
    // as the creation dialog.
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(Count("MDISB1", "MATID = 'AB'"), 2);

    // With the right: a new bill reloads the list only when it was saved.
    session.rights = {"TPRD1"};
    // The window opened with the other right is used on: the new right counts at once, so it is
    // looked up when the command runs.
    boxes.Clear();
    const RecordsetPtr before = w->rs;
    Click(*w, "CMD3");
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(w->rs, before);
    // This version really stores a bill and returns its code, which makes the window read the list
    // again. The item argument is expected empty even though AB was selected above.
    mat->hooks().NewBill = [&](const QString& type, const QString& item) {
        EXPECT_EQ(type, "DB");
        EXPECT_EQ(item, "");
        Bill("C1", {"C2"});
        return QStringLiteral("C1");
    };
    Click(*w, "CMD3");
    EXPECT_EQ(Codes(*w), (QStringList{"AB", "AB1", "C1"}));
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join('\n').toStdString();
}

TEST_P(BillList, TheComponentsSalesPrices)
{
    DB().Exec(QStringLiteral("INSERT INTO MLIST (LISID, LTYPE, STEXT) VALUES ('L1', 'S', 'Listino base')"));
    // BPSID 0 marks a price for everyone, while the row for C2 below belongs to customer 7. With
    // the general list C1 therefore shows 1.234,50 and C2 shows zero instead of 99.
    DB().Exec(QStringLiteral("INSERT INTO MLISP (LISID, LTYPE, BPSID, MATID, LSPRZ) VALUES ('L1', 'S', 0, 'C1', ?)"),
              {QVariant::fromValue(*Currency::Parse(QStringLiteral("1234.5")))});
    DB().Exec(QStringLiteral("INSERT INTO MLISP (LISID, LTYPE, BPSID, MATID, LSPRZ) VALUES ('L1', 'S', 7, 'C2', ?)"),
              {QVariant::fromValue(*Currency::Parse(QStringLiteral("99")))});
    frmDBasList* w = OpenList("DB");
    ASSERT_TRUE(w);
    ASSERT_TRUE(Has(*w, "CMD7"));
    auto pick = [](frmMatchList& m) {
        m.lvList->setCurrentItem(m.lvList->topLevelItem(0));
        m.lvList->topLevelItem(0)->setSelected(true);
        m.cmdOk->click();
    };
    // One press of "CMD7" leads through two dialogs, first the choice of the price list and then
    // the price window, so both handlers must exist before the click.
    modModal::ScopedHandler<frmMatchList> p(pick);
    QStringList title, rows;
    modModal::ScopedHandler<frmListDet> d([&](frmListDet& f) {
        title << f.windowTitle();
        rows = Rows(*f.lvList, 4);
        rows.sort();
        EXPECT_EQ(Titles(*f.lvList), (QStringList{"Materiale", "Descrizione Doc.", "Prezzo", "UM"}));
        f.cmdCancel->click();
    });
    Select(*w->lvList, "AB");
    Click(*w, "CMD7");
    EXPECT_EQ(title, QStringList{"Listini di vendita per componenti distinta AB"});
    // Another customer's price is not the general one: the formatted zero.
    EXPECT_EQ(rows, (QStringList{"C1|Componente C1|1.234,50|PZ", "C2|Componente C2|0,00|PZ"}));

    // A bill without components opens nothing.
    title.clear();
    Click(*w, "REMFILT");
    // Removes the components directly in the database and leaves the header, so AB1 can still be
    // selected in the list while its bill is empty.
    DB().Exec(QStringLiteral("DELETE FROM MDISB2 WHERE MATID = 'AB1'"));
    Select(*w->lvList, "AB1");
    Click(*w, "CMD7");
    EXPECT_TRUE(title.isEmpty());
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join('\n').toStdString();
}

TEST_P(BillList, TheImportModeListsWithoutSortOrDoubleClick)
{
    frmDBasList* w = OpenList(QString(), 2);
    ASSERT_TRUE(w);
    // This mode has a second list, lvFile, that supplies the rows. Items added to it below are
    // read back through lvList.
    ASSERT_TRUE(w->lvFile);
    EXPECT_EQ(w->lvFile->topLevelItemCount(), 0);
    EXPECT_EQ(Titles(*w->lvList).mid(0, 6),
              (QStringList{"Pos.", "Cod. Mater.", "Desc. Materiale", "Q.tà", "UM", "Desc. Distinta"}));
    EXPECT_TRUE(w->lvList->isColumnHidden(6));
    EXPECT_TRUE(Has(*w, "IMP1"));
    for (const char* key : {"ADDFILT", "REMFILT", "REFRESH", "SELA"})
        EXPECT_FALSE(Has(*w, key)) << key;
    // Added in reverse order on purpose: a column click that sorted would turn B, A into A, B.
    // Passing the tree to the constructor appends the item and makes the tree its owner.
    for (const char* code : {"B", "A"}) {
        auto* row = new QTreeWidgetItem(w->lvFile);
        row->setText(0, QString::fromLatin1(code));
    }
    w->lvList_ColumnClick(0);
    EXPECT_EQ(Rows(*w->lvList, 1), (QStringList{"B", "A"}));
    Select(*w->lvList, "A");
    w->lvList_DblClick();
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join('\n').toStdString();
    // Opened without the import step (only the data-file reading gives it one), the import says so.
    EXPECT_FALSE(w->ImportBills);
    Click(*w, "IMP1");
    EXPECT_EQ(boxes.Prompts(), QStringList{"Funzione non disponibile in questa installazione."});
}

TEST_P(BillList, ColumnClickSortsInTheManagementList)
{
    frmDBasList* w = OpenList("DB");
    ASSERT_TRUE(w);
    // The first click on a column sorts upwards and a second one on the same column turns the
    // order round.
    w->lvList_ColumnClick(0);
    EXPECT_EQ(Rows(*w->lvList, 1), (QStringList{"AB", "AB1"}));
    w->lvList_ColumnClick(0);
    EXPECT_EQ(Rows(*w->lvList, 1), (QStringList{"AB1", "AB"}));
}

// The rows keep the colours the list gave its items: stripes and the item's state as
// read, the stripes of the new places alone after a header click on a striped list,
// the state's colours where the list is not striped.
TEST_P(BillList, RowColoursAsReadAndAfterASort)
{
    // A missing brush becomes an invalid colour here, and own does the same for an item without a
    // brush. The two sides can then be compared even where no colour was set.
    auto colour = [](const QVariant& brush) {
        return brush.isValid() ? brush.value<QBrush>().color() : QColor();
    };
    auto own = [](const QBrush& brush) { return brush.style() == Qt::NoBrush ? QColor() : brush.color(); };
    QTreeWidget reference;
    reference.setColumnCount(6);
    // Paints a reference item with the program's own colour routine, so the test holds no colour
    // values itself. The position counts from 1; the reference tree owns the items.
    auto painted = [&](const char* state, int position) {
        auto* item = new QTreeWidgetItem(&reference);
        QString s = QLatin1String(state);
        modServices::SetMasterRowColor(*item, s, position);
        return item;
    };
    for (const int striped : {1, 0}) {
        // Stored before the window is opened, so that its first read already finds the setting.
        app->Setting().SetElement(QStringLiteral("ERA"), modServices::ColorSection, striped);
        frmDBasList* w = OpenList("DB");
        ASSERT_TRUE(w);
        Click(*w, "REMFILT");
        w->lvList_ColumnClick(0);
        ASSERT_EQ(Rows(*w->lvList, 1), (QStringList{"AB", "AB1", "ZZ"}));
        const QAbstractItemModel* m = w->lvList->model();
        // Read in code order: the first click keeps the rows where they are, restriped.
        w->lvList_ColumnClick(0);
        ASSERT_EQ(Rows(*w->lvList, 1), (QStringList{"ZZ", "AB1", "AB"}));
        const char* states[] = {"ST", "NM", "NM"};
        for (int row = 0; row < 3; ++row) {
            // The position is the row's place when it was read, before the order was reversed. ZZ
            // is now in row 0 but was read third: 3 - 0 = 3; AB in row 2 was read first: 3 - 2 =
            // 1.
            QTreeWidgetItem* item = painted(states[row], 3 - row);
            // On a striped list the sort paints again by the new place and without a state. ZZ is
            // thus painted for place 3 with "ST" first and then for place 1 alone.
            if (striped) {
                QString none;
                modServices::SetMasterRowColor(*item, none, row + 1);
            }
            for (int c : {0, 5}) {
                EXPECT_EQ(colour(m->index(row, c).data(Qt::ForegroundRole)), own(item->foreground(c)))
                    << striped << ' ' << row;
                EXPECT_EQ(colour(m->index(row, c).data(Qt::BackgroundRole)), own(item->background(c)))
                    << striped << ' ' << row;
            }
        }
        if (!striped) { // the replaced item keeps its state's colours
            EXPECT_NE(colour(m->index(0, 0).data(Qt::ForegroundRole)),
                      colour(m->index(1, 0).data(Qt::ForegroundRole)));
        }
    }
    // As read, before any sort: the stripe of the row's place under its state's colours.
    app->Setting().SetElement(QStringLiteral("ERA"), modServices::ColorSection, 1);
    frmDBasList* w = OpenList("DB");
    ASSERT_TRUE(w);
    Click(*w, "REMFILT");
    const QAbstractItemModel* m = w->lvList->model();
    for (int row = 0; row < m->rowCount(); ++row) {
        const QString code = m->index(row, 0).data().toString();
        // No sort has happened in this window, so the place is simply row + 1 and the state
        // colours still apply.
        QTreeWidgetItem* item = painted(code == u"ZZ" ? "ST" : "NM", row + 1);
        EXPECT_EQ(colour(m->index(row, 2).data(Qt::ForegroundRole)), own(item->foreground(2))) << row;
        EXPECT_EQ(colour(m->index(row, 2).data(Qt::BackgroundRole)), own(item->background(2))) << row;
    }
}

// A pick in the type or category box shows its text at once and filters with the next
// load, together with the state; a cancelled pick keeps the earlier choice.
TEST_P(BillList, TheTypeAndCategoryPicksFilterWithTheNextLoad)
{
    DB().Exec("INSERT INTO MCATG (CATGID, STEXT, MTEXT) VALUES (2, 'Ricambi', 'Parti di ricambio')");
    // Gives AB1 another type and category than AB, so that each pick below can separate the two.
    // AB and ZZ keep category 1.
    DB().Exec("UPDATE MMAT1 SET TYPMID = 'SERV', CATGID = 2 WHERE MATID = 'AB1'");
    frmDBasList* w = OpenList("DB");
    ASSERT_TRUE(w);
    w->lvList_ColumnClick(0);
    EXPECT_EQ(Rows(*w->lvList, 6), (QStringList{"AB|Distinta AB|Assieme AB|Normale|Prodotto finito|Generica",
                                                "AB1|Distinta AB1|Assieme AB1|Normale|Servizio|Ricambi"}));
    // The handler reads answer and pick by reference when the dialog opens, so one handler serves
    // every pick and the test sets both beforehand.
    enum { Cancel, Pick } answer = Pick;
    QString subtitle, pick;
    QStringList offered;
    modModal::ScopedHandler<frmMultiMatch> h([&](frmMultiMatch& f) {
        subtitle = f.lblSubTitle->text();
        offered.clear();
        for (int i = 0; i < f.lvList->topLevelItemCount(); ++i)
            offered << f.lvList->topLevelItem(i)->text(0);
        offered.sort();
        if (answer == Cancel) {
            f.cmdCancel->click();
            return;
        }
        const QList<QTreeWidgetItem*> found = f.lvList->findItems(pick, Qt::MatchExactly, 0);
        ASSERT_EQ(found.size(), 1) << pick.toStdString();
        f.lvList->setCurrentItem(found[0]);
        f.cmbOper->setCurrentIndex(f.cmbOper->findText(QStringLiteral("Uguale")));
        f.cmdAdd->click();
        f.cmdOk->click();
    });

    pick = "SERV";
    emit w->cmbMatType->dropDown();
    EXPECT_EQ(subtitle, "Seleziona Tipo Materiale");
    EXPECT_EQ(offered, (QStringList{"CLFO", "PRDF", "SERV"}));
    EXPECT_EQ(w->cmbMatType->currentText(), "Servizio");
    EXPECT_EQ(Codes(*w), (QStringList{"AB", "AB1"})); // not before the next load
    Click(*w, "ADDFILT");
    EXPECT_EQ(Codes(*w), QStringList{"AB1"});
    answer = Cancel;
    emit w->cmbMatType->dropDown();
    EXPECT_EQ(w->cmbMatType->currentText(), "Servizio");
    // Loading again proves that the cancelled dialog kept the condition as well as the text in the
    // box.
    Click(*w, "ADDFILT");
    EXPECT_EQ(Codes(*w), QStringList{"AB1"});

    // After "Rimuovi" every state is listed; the category then picks among them.
    Click(*w, "REMFILT");
    EXPECT_EQ(w->cmbMatType->currentText(), "");
    EXPECT_EQ(Codes(*w), (QStringList{"AB", "AB1", "ZZ"}));
    answer = Pick;
    pick = "1";
    emit w->cmbCateg->dropDown();
    EXPECT_EQ(subtitle, "Filtra Categoria");
    EXPECT_EQ(offered, (QStringList{"1", "2"}));
    EXPECT_EQ(w->cmbCateg->currentText(), "Generica");
    Click(*w, "ADDFILT");
    EXPECT_EQ(Codes(*w), (QStringList{"AB", "ZZ"}));
    // A second pick starts from the first: both categories.
    pick = "2";
    emit w->cmbCateg->dropDown();
    EXPECT_EQ(w->cmbCateg->currentText(), "Selezione Multipla");
    Click(*w, "ADDFILT");
    EXPECT_EQ(Codes(*w), (QStringList{"AB", "AB1", "ZZ"}));
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join('\n').toStdString();
}

// "Stampa lista" prints the rows as shown under the list's title; "Esp. Excel" writes
// them to a workbook named after the window's caption.
TEST_P(BillList, PrintsAndExportsTheListAsShown)
{
    frmDBasList* w = OpenList("DB");
    ASSERT_TRUE(w);
    // Puts the rows in code order, since both the printout and the workbook are compared row by
    // row.
    w->lvList_ColumnClick(0);
    const QStringList printed = PreviewTexts([&] { Click(*w, "PRTL"); });
    ASSERT_FALSE(printed.isEmpty());
    // The first printed text is left out of the comparison. The rest is the title, 6 column
    // headings and 2 rows of 6 values, 19 texts in all.
    EXPECT_EQ(printed.mid(1), (QStringList{"Lista Distinte basi", "Cod. Padre", "Desc. Distinta", "Desc. Materiale",
                                           "stato", "tipo", "categ", "AB", "Distinta AB", "Assieme AB", "Normale",
                                           "Prodotto finito", "Generica", "AB1", "Distinta AB1", "Assieme AB1",
                                           "Normale", "Prodotto finito", "Generica"}))
        << printed.join('|').toStdString();

    ScopedExport exported;
    Click(*w, "2XLS");
    ASSERT_EQ(exported.opened.size(), 1);
    const std::vector<WorkbookSheet> book = WorkbookReader::Read(exported.opened[0]);
    ASSERT_EQ(book.size(), 1u);
    EXPECT_EQ(book[0].name, "Gestione distinte basi tecnich"); // a sheet name keeps 30 characters
    // The heading row and two bills. The check is fatal because the cells are read by row number
    // afterwards.
    ASSERT_EQ(book[0].RowCount(), 3);
    const QStringList header{"Cod. Padre", "Desc. Distinta", "Desc. Materiale", "stato", "tipo", "categ"};
    const QStringList first{"AB", "Distinta AB", "Assieme AB", "Normale", "Prodotto finito", "Generica"};
    for (int c = 0; c < 6; ++c) {
        EXPECT_EQ(book[0].Value(0, c).toString(), header[c]) << c;
        EXPECT_EQ(book[0].Value(1, c).toString(), first[c]) << c;
    }
    EXPECT_EQ(book[0].Value(2, 0).toString(), "AB1");

    // The external bills' list exports under its own caption.
    frmDBasList* external = OpenList("DL");
    ASSERT_TRUE(external);
    Click(*external, "2XLS");
    // The recorder keeps the earlier file, so the second export is entry 1.
    ASSERT_EQ(exported.opened.size(), 2);
    const std::vector<WorkbookSheet> other = WorkbookReader::Read(exported.opened[1]);
    ASSERT_EQ(other.size(), 1u);
    // This caption has exactly 30 characters and is kept whole, whereas the one for the technical
    // bills has 31 and lost its last letter.
    EXPECT_EQ(other[0].name, "Gestione distinte basi esterne");
    ASSERT_EQ(other[0].RowCount(), 2);
    EXPECT_EQ(other[0].Value(1, 0).toString(), "AB");
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join('\n').toStdString();
}

} // namespace
