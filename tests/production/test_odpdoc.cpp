// The production order document as the user drives it: creation through the
// window and the position editor, the explosion of positions, the
// availability check, opening stored orders and the tree of the grid.
#include "ProductionFixture.h"

#include "CMatBox.h"
#include "TorvikError.h"
#include "cBase.h"
#include "cDocProduction.h"
#include "cDocs.h"
#include "cProdStock.h"
#include "controls/cExplorerBar.h"
#include "controls/cGrid.h"
#include "controls/cPickCombo.h"
#include "modMessage.h"
#include "modModal.h"
#include "windows/frmListDet.h"
#include "windows/frmOdpDoc.h"
#include "windows/frmOdpDocN.h"
#include "windows/frmOdpItem.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

using namespace production_test;

namespace {

// Builds one bill row as the explosion reads it. qty and dispo must be parseable text, because the
// result of Parse is dereferenced unchecked. The default "AQ" raises no procurement warning in the
// cases below, so a case that wants one passes "", " " or "PR".
BillRow Row(int level, const char* mat, const char* qty, const char* dispo, bool subLev, const char* tipAp = "AQ")
{
    BillRow r;
    r.level = level;
    r.matSe = QString::fromLatin1(mat);
    r.qty = *Quantity::Parse(QString::fromLatin1(qty));
    r.dispo = *Quantity::Parse(QString::fromLatin1(dispo));
    r.subLev = subLev;
    r.tipAp = QString::fromLatin1(tipAp);
    r.umQty = QStringLiteral("PZ");
    return r;
}

// "S<sub> <item>" and "F<fabid>/<sub> <item>" lines of an explosion.
QStringList Lines(const cDocProduction::Explosion& e)
{
    // Sub-positions are listed before the requirements, so a comparison checks the order inside
    // both groups but not how they were interleaved. Quantities are left out here; the overload in
    // the fixture adds them.
    QStringList out;
    for (const OdpSub& s : e.subs)
        out << QStringLiteral("S%1 %2").arg(s.subId).arg(s.matSe);
    for (const OdpFabb& f : e.fabbs)
        out << QStringLiteral("F%1/%2 %3").arg(f.fabId).arg(f.subId).arg(f.matSe);
    return out;
}

// Feeds hand-made rows to the static WalkRows, so the rules of the explosion are checked without a
// document or a database. A row with subLev becomes a sub-position when dispo is below qty, and
// the rows under it carry its number; otherwise it becomes a plain requirement and the rows under
// it are dropped.
TEST(OdpExplosionWalk, RowsBecomeSubPositionsAndRequirements)
{
    struct Case
    {
        const char* name;
        BillRows rows;
        QStringList lines;
        QStringList warnings;
    };
    // In "example" A needs 2 and has 0, so it becomes S1 and A1 and A2 carry sub 1. C needs 1 and
    // has 5, so it stays a requirement and C1 disappears. Requirement numbers run on across the
    // sub-positions, from F1 to F4. "dispo equal to qty" fixes the boundary: 2 against 2 counts as
    // in stock. A1 is then missing from the lines but still warned about.
    const Case cases[] = {
        // A semi-finished and not in stock, B plain, C semi-finished in stock with C1.
        {"example",
         {Row(1, "A", "2", "0", true), Row(2, "A1", "1", "0", false), Row(2, "A2", "1", "0", false),
          Row(1, "B", "1", "0", false), Row(1, "C", "1", "5", true), Row(2, "C1", "1", "0", false)},
         {"S1 A", "F1/1 A1", "F2/1 A2", "F3/0 B", "F4/0 C"},
         {}},
        {"dispo equal to qty",
         {Row(1, "A", "2", "2", true), Row(2, "A1", "1", "0", false, "")},
         {"F1/0 A"},
         {"A1 Il materiale è privo dell'informazione 'tipo approvigionamento'."}},
        {"two semi-finished not in stock",
         {Row(1, "A", "1", "0", true), Row(2, "A1", "1", "0", false), Row(1, "B", "1", "0", true),
          Row(2, "B1", "1", "0", false)},
         {"S1 A", "S2 B", "F1/1 A1", "F2/2 B1"},
         {}},
        {"blank procurement and produced without bill",
         {Row(1, "X", "1", "0", false, " "), Row(1, "Y", "1", "0", false, "PR")},
         {"F1/0 X", "F2/0 Y"},
         {"X Il materiale è privo dell'informazione 'tipo approvigionamento'.",
          "Y Il materiale è privo di distina base anche se approvigionato da produzione."}},
    };
    // The trace puts the case name into a failure message, since the expectations are shared by
    // the whole table.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 7 is the number of the position being exploded. It differs from the sub and requirement
        // numbers in the table, so the check on posId below can't pass through a mix-up of the
        // three.
        const cDocProduction::Explosion e = cDocProduction::WalkRows(c.rows, 7, QStringLiteral("P"));
        EXPECT_EQ(Lines(e), c.lines);
        QStringList warnings;
        for (const cDocProduction::CheckRow& w : e.warnings)
            warnings << w.matId + u' ' + w.eText;
        EXPECT_EQ(warnings, c.warnings);
        for (const OdpFabb& f : e.fabbs)
            EXPECT_EQ(f.posId, 7);
    }
}

// Fixture with a small item tree: P consists of A and B, A consists of A1 and A2. Q and M start
// without a bill, and tests add further bills where they need them. Its helpers build a document
// in memory or store one, and turn an order into comparable lines.
class OdpDoc : public ProductionTest
{
protected:
    void SetUp() override
    {
        ProductionTest::SetUp();
        // A failed ASSERT in the base SetUp only leaves that function, so without this check the
        // items would be added to a fixture that isn't ready.
        if (HasFatalFailure())
            return;
        for (const char* id : {"P", "A", "A1", "A2", "B", "C", "C1", "Q", "M"})
            AddItem(QString::fromLatin1(id), QStringLiteral("Articolo ") + QString::fromLatin1(id), QStringLiteral("PRDF"),
                    QStringLiteral("NM"), QStringLiteral("AQ"));
        // Two levels are needed: A is the component with a bill of its own, which becomes a
        // sub-position or a requirement depending on its availability. B has no bill and is always
        // a plain requirement.
        Bill(QStringLiteral("P"), {QStringLiteral("A"), QStringLiteral("B")});
        Bill(QStringLiteral("A"), {QStringLiteral("A1"), QStringLiteral("A2")});
    }
    // A document holding one new position of item in quantity qty.
    std::unique_ptr<cDocProduction> Doc(const char* item, const char* qty, qint32 type = 0)
    {
        auto doc = std::make_unique<cDocProduction>(*app);
        // With warnings on, the explosion opens a list window. Switched off, the rows can still be
        // read through CheckList().
        doc->ShowWarnings = false;
        doc->Order().head.docTp = cDocProduction::TypeCode(type);
        // The position gets number 1 and state "I". Tests that use this document therefore pass 1
        // as the position to explode or check.
        cDocProduction::pAddPosRow(doc->Order(), QString::fromLatin1(item), Q(qty), QStringLiteral("PZ"), QString(),
                                   QStringLiteral("OP"), QStringLiteral("I"), 1, Quantity(), QString(), 0);
        return doc;
    }
    // Same notation as the function above plus the quantity, for a whole order. Inside the fixture
    // and its tests this name hides the namespace-level one, so an unqualified Lines takes an
    // OdpOrder.
    static QStringList Lines(const OdpOrder& o)
    {
        QStringList out;
        for (const OdpSub& s : o.subs)
            out << QStringLiteral("S%1 %2 %3").arg(s.subId).arg(s.matSe, s.qty.ToPlainDisplay());
        for (const OdpFabb& f : o.fabbs)
            out << QStringLiteral("F%1/%2 %3 %4").arg(f.fabId).arg(f.subId).arg(f.matSe, f.qty.ToPlainDisplay());
        return out;
    }
    // Adds one stock row: free goes to FREQY, customer to CLIQY. The defaults describe own stock
    // without a partner; customer material needs a partner number and a customer quantity.
    void Stock(const char* item, const char* free, qint32 partner = 0, const char* customer = "0")
    {
        DB().Exec(QStringLiteral("INSERT INTO STOCK (MATID, STOID, LOTID, BPSID, FREQY, CLIQY) VALUES (?, 1, '', ?, ?, ?)"),
                  {QString::fromLatin1(item), partner, QVariant::fromValue(Q(free)), QVariant::fromValue(Q(customer))});
    }
    // A stored open order of one position of B; its id.
    qint32 StoredOrder()
    {
        // The header fields a window would supply are set by hand. The id is read after pSaveNew,
        // since a new document has none before it is stored.
        auto doc = Doc("B", "1");
        doc->Order().head.docSt = QStringLiteral("OP");
        doc->Order().head.docYe = 2024;
        doc->pSaveNew();
        return doc->Docid();
    }
};

TORVIK_ON_BOTH_BACKENDS(OdpDoc);

// Covers which bill is chosen and what happens to the rows already there. The kind goes in as "DB"
// and is written back, so it is a variable that shows afterwards which bill was used.
TEST_P(OdpDoc, ExplosionChoosesTheBillAndReplacesOnlyWhenItHasRows)
{
    modMessage::ScriptedResponder boxes;
    // The technical bill: A is not in stock (sub-position), B plain.
    {
        auto doc = Doc("P", "2");
        QString kind = QStringLiteral("DB");
        // For 2 P the explosion needs 2 A. None is available, so A becomes S1 and its components
        // are needed twice too, while B hangs directly on the position with sub 0.
        doc->pExplodePos(doc->Order(), QStringLiteral("P"), 1, Q("2"), kind);
        EXPECT_EQ(Lines(doc->Order()), (QStringList{"S1 A 2", "F1/1 A1 2", "F2/1 A2 2", "F3/0 B 2"}));
        // Again: numbered from 1, and a stored position becomes "U".
        doc->Order().positions[0].state.clear();
        // With 5 of A available against a need of 2, A turns into a requirement, and S1, A1 and A2
        // from the first explosion must be gone. The state was emptied just before to stand for a
        // stored, unchanged position, as a new one carries "I".
        dispo.insert(QStringLiteral("A"), Q("5"));
        doc->pExplodePos(doc->Order(), QStringLiteral("P"), 1, Q("2"), kind);
        EXPECT_EQ(Lines(doc->Order()), (QStringList{"F1/0 A 2", "F2/0 B 2"}));
        EXPECT_EQ(doc->Order().positions[0].state, QStringLiteral("U"));
        // Emptied so that the availability of A set here doesn't reach the explosions further
        // down.
        dispo.clear();
    }
    // Neither bill: one warning with the position's quantity and unit, no rows.
    {
        auto doc = Doc("Q", "3");
        QString kind = QStringLiteral("DB");
        doc->pExplodePos(doc->Order(), QStringLiteral("Q"), 1, Q("3"), kind);
        EXPECT_TRUE(Lines(doc->Order()).isEmpty());
        ASSERT_EQ(doc->CheckList().size(), 1u);
        EXPECT_EQ(doc->CheckList()[0].eText, QStringLiteral("Non è stato possibile esplodere la distinta base del materiale."));
        EXPECT_EQ(doc->CheckList()[0].qty, Q("3"));
        EXPECT_EQ(doc->CheckList()[0].matTxt, QStringLiteral("Articolo Q"));
    }
    // Only an external bill on an "ODP" order: the question, Yes explodes "DL", No warns.
    Bill(QStringLiteral("M"), {QStringLiteral("C1")}, QStringLiteral("DL"));
    // Both answers start from a new document, so neither round sees rows or warnings of the other.
    for (const modMessage::Result answer : {modMessage::Yes, modMessage::No}) {
        // Cleared before the answer is queued, so that the first prompt read below belongs to this
        // round.
        boxes.Clear();
        boxes.Queue(answer);
        auto doc = Doc("M", "1");
        QString kind = QStringLiteral("DB");
        doc->pExplodePos(doc->Order(), QStringLiteral("M"), 1, Q("1"), kind);
        // Must stop the test when no question came, since the next check reads the first prompt by
        // index.
        ASSERT_FALSE(boxes.Prompts().isEmpty());
        EXPECT_EQ(boxes.Prompts()[0],
                  QStringLiteral("Il materiale M non ha una distinta base tecnica ma possiede una distinta esterna.\n"
                                 "Si vuole utilizzare la distinta esterna per l'esplosione della distinta?"));
        // Yes writes "DL" back into kind, explodes C1 and leaves no warning. No keeps "DB", adds
        // no rows and leaves the one warning that the bill could not be exploded.
        EXPECT_EQ(kind, answer == modMessage::Yes ? QStringLiteral("DL") : QStringLiteral("DB"));
        EXPECT_EQ(Lines(doc->Order()), answer == modMessage::Yes ? QStringList{"F1/0 C1 1"} : QStringList{});
        EXPECT_EQ(doc->CheckList().size(), answer == modMessage::Yes ? 0u : 1u);
    }
    // A cyclic bill: the error once, the position keeps its rows and its flag.
    Position(QStringLiteral("A1"), QStringLiteral("P"));
    // Closes the ring: P needs A, A needs A1, and A1 now needs P again.
    Header(QStringLiteral("A1"));
    {
        auto doc = Doc("B", "1");
        doc->Order().positions[0].state.clear();
        // A requirement put in by hand under an item name no bill contains, so it can only be
        // found later if nothing replaced the rows. Its quantity is not set, which is why the line
        // below ends in 0.
        OdpFabb kept;
        kept.posId = 1;
        kept.fabId = 1;
        kept.matSe = QStringLiteral("OLD");
        doc->Order().fabbs.push_back(kept);
        // The explosion works on a copy of the order. When it throws, the document's own order
        // still has its old row and its empty state, and the two checks after the call read that
        // one.
        OdpOrder work = doc->Order();
        QString kind = QStringLiteral("DB");
        EXPECT_NE(testdb::ErrorNumber([&] { doc->pExplodePos(work, QStringLiteral("P"), 1, Q("1"), kind); }), 0);
        EXPECT_EQ(Lines(doc->Order()), QStringList{"F1/0 OLD 0"});
        EXPECT_TRUE(doc->Order().positions[0].state.isEmpty());
    }
}

// Requirement rows hold the need for the whole position, here 10 pieces, so the check has to scale
// them to the quantity asked for before comparing them with the stock.
TEST_P(OdpDoc, AvailabilityReportsWhatIsMissingScaledToTheQuantity)
{
    modMessage::ScriptedResponder boxes;
    auto doc = Doc("P", "10");
    // Adds requirement rows directly instead of exploding a bill, so that quantity and unit can be
    // chosen freely for the arithmetic below.
    auto fabb = [&](int id, const char* mat, const char* qty) {
        OdpFabb f;
        f.posId = 1;
        f.fabId = id;
        f.matSe = QString::fromLatin1(mat);
        f.qty = Q(qty);
        f.umQty = QStringLiteral("KG");
        doc->Order().fabbs.push_back(f);
    };
    fabb(1, "A1", "20"); // 20 kg for 10 pieces
    fabb(2, "A2", "4");
    fabb(3, "B", "4");
    // For 5 of 10 pieces the needs are halved. A1 needs 20 * 5 / 10 = 10 and has 9.999999, so
    // 0.000001 is missing. A2 needs 2 and has exactly 2, so it is not listed. B needs 2 and has
    // 1.5, so 0.5 is missing.
    Stock("A1", "9.999999");
    Stock("A2", "2");  // exactly the need for 5 pieces
    Stock("B", "1.5"); // one half short... and more
    QStringList shown;
    // Stands in for the user in the list window. It records the title, the rows without their
    // description column, and last the Action value, which is the "4" at the end of the expected
    // list.
    modModal::ScopedHandler<frmListDet> list([&](frmListDet& f) {
        shown << f.windowTitle();
        for (int i = 0; i < f.lvList->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* r = f.lvList->topLevelItem(i);
            shown << QStringList{r->text(0), r->text(1), r->text(3), r->text(4), r->text(5)}.join(u'|');
        }
        shown << QString::number(f.Action);
    });
    Quantity five = Q("5");
    EXPECT_FALSE(doc->pCheckDispo(1, five));
    EXPECT_EQ(shown, (QStringList{"Lista materiali senza disponibilità per doc. ", "1|A1|0,000001|KG|In Giacenza",
                                  "1|B|0,5|KG|In Giacenza", "4"}));

    // Customer material: the partner's "InWk" stock; without a partner all of it is missing.
    DB().Exec(QStringLiteral("UPDATE MMAT1 SET TIPAP = 'CL' WHERE MATID = 'A2'"));
    shown.clear();
    // A quantity of 0 asks for the whole position: the check replaces it with the position's 10
    // through the same variable. The needs are then unscaled, so A2 lacks its full 4, and the 2
    // free pieces it has in own stock don't count for customer material.
    Quantity zero;
    EXPECT_FALSE(doc->pCheckDispo(1, zero));
    EXPECT_EQ(zero, Q("10"));
    EXPECT_TRUE(shown.contains(QStringLiteral("1|A2|4|KG|In Conto Lavoro"))) << shown.join(u'\n').toStdString();
    // 4 pieces at partner 9 cover the need exactly and A2 leaves the list. The result is still
    // false, because A1 and B remain short for 10 pieces.
    Stock("A2", "0", 9, "4");
    shown.clear();
    EXPECT_FALSE(doc->pCheckDispo(1, zero));
    EXPECT_FALSE(shown.join(u' ').contains(QStringLiteral("A2")));

    // Enough of everything: the message, no list.
    DB().Exec(QStringLiteral("UPDATE STOCK SET FREQY = 100"));
    shown.clear();
    boxes.Clear();
    // A2 is still customer material here and is covered by the 4 pieces at the partner, which the
    // update of the free stock doesn't touch.
    doc->CheckAvailability(1);
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(boxes.Prompts(), QStringList{"Disponibilità materiali corretta"});

    // A position of quantity 0 with requirement rows is refused before the division.
    doc->Order().positions[0].qty = Quantity();
    boxes.Clear();
    // Scaling would divide by the position's quantity, so a position of 0 has to be refused by a
    // message first. The quantity asked for is 1 and not 0, since 0 would ask for the whole
    // position.
    Quantity one = Q("1");
    EXPECT_FALSE(doc->pCheckDispo(1, one));
    EXPECT_EQ(boxes.Prompts(),
              QStringList{"Impossibile calcolare i fabbisogni della posizione 1: la quantità della posizione è 0."});
}

// Walks the whole way from the function code to the stored rows. Opening the order window runs its
// handler, adding a position there runs the editor's handler, and the call returns once the window
// is closed. What was written is then read from the tables.
TEST_P(OdpDoc, NewOrderFromTheMenuIsStoredWithItsExplodedPosition)
{
    modMessage::ScriptedResponder boxes;
    QStringList warnings;
    // Takes a warning list should one open, since warnings are not switched off on this path.
    modModal::ScopedHandler<frmListDet> list([&](frmListDet& f) { warnings << f.windowTitle(); });
    QStringList refused;
    // Counts the openings of the editor: the first is cancelled, the second enters the position.
    // The number shown is "***" both times, as the real one is given only when the position is
    // added.
    int round = 0;
    modModal::ScopedHandler<frmOdpItem> editor([&](frmOdpItem& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Nuova posizione di produzione"));
        EXPECT_EQ(d.txtPos->text(), QStringLiteral("***"));
        if (round++ == 0) {
            d.cmdCancel->click(); // cancelled: nothing added, no number used
            return;
        }
        // The checks of the editor, in their order.
        struct Check
        {
            const char* item;
            const char* qty;
            const char* unit;
            const char* refusal; // none: passes
        };
        // Empty, 0 and text that is no number share one refusal. A negative quantity passes the
        // check, so six checks leave five messages.
        const Check checks[] = {
            {"", "1", "PZ", "Selezionare il codice del materiale!"},
            {"P", "", "PZ", "Digitare la quantità del documento."},
            {"P", "0", "PZ", "Digitare la quantità del documento."},
            {"P", "abc", "PZ", "Digitare la quantità del documento."},
            {"P", "1", "", "Indicare l'unità di misura!"},
            {"P", "-5", "PZ", nullptr},
        };
        for (const Check& c : checks) {
            // Cleared for each check, so that refused collects one message per refusal and none
            // twice.
            boxes.Clear();
            d.cmbMatID->setEditText(QString::fromLatin1(c.item));
            d.txtQty->setText(QString::fromLatin1(c.qty));
            d.SetUnit(QString::fromLatin1(c.unit));
            EXPECT_EQ(d.pValidate(), c.refusal == nullptr) << c.qty;
            refused << boxes.Prompts();
        }
        // The item found: its sales unit is empty, so the base unit comes.
        d.cmbMatID->setEditText(QStringLiteral("P"));
        // The item box is filled by hand and its found handler called directly, which replaces a
        // real search and brings in unit and text.
        d.cMat->MatID = QStringLiteral("P");
        d.cMat->MatDescription = QStringLiteral("Articolo P");
        d.cMat_MaterialFound();
        EXPECT_EQ(d.UnitCode(), QStringLiteral("PZ"));
        EXPECT_EQ(d.txtPText->text(), QStringLiteral("Articolo P"));
        // Typed with a decimal comma, as the user's display format has it.
        d.txtQty->setText(QStringLiteral("0,5"));
        d.cmdOk->click();
    });
    int shown = 0;
    modModal::ScopedHandler<frmOdpDoc> window([&](frmOdpDoc& w) {
        ++shown;
        if (shown == 1) {
            EXPECT_EQ(w.windowTitle(), QStringLiteral("Nuovo documento: Ordine prod."));
            EXPECT_EQ(w.txtDocState->text(), QStringLiteral("Nuovo"));
            EXPECT_EQ(w.cmbDtOrd->currentText(), w.cmbDtCons->currentText());
            EXPECT_FALSE(w.cmbDtOrd->currentText().isEmpty());
            EXPECT_FALSE(w.ebcShow->BarByKey(QStringLiteral("OPTPOS")));
            EXPECT_TRUE(w.ebcShow->BarByKey(QStringLiteral("OPT")));
            // Printing an order not yet stored says so.
            boxes.Clear();
            w.ebcShow_ItemClick(QStringLiteral("PRTO"));
            EXPECT_EQ(boxes.Prompts(), QStringList{"Il documento non è ancora stato salvato."});
            boxes.Clear();
            // Without a position the order is refused and the window stays open, so the same
            // window can be used for the steps that follow.
            w.cmdOk->click();
            EXPECT_EQ(boxes.Prompts(), QStringList{"Non è stata inserita nessuna posizione!"});
            // The typed order date decides the document's year: 2015 is what ends up in DOCYE
            // below, with number 1 as the first of the table.
            w.cmbDtOrd->setEditText(QStringLiteral("04/03/2015"));
            w.ebcShow_ItemClick(QStringLiteral("VIEW2"));
            w.cmdAdd->click(); // cancelled
            EXPECT_EQ(w.grdDet->Rows(), 0);
            w.cmdAdd->click();
            // Row 1 must exist before its cells are read. It is the position itself, collapsed, so
            // the exploded row under it is present but hidden.
            ASSERT_GE(w.grdDet->Rows(), 1);
            EXPECT_EQ(w.grdDet->CellText(1, frmOdpDoc::ColPos), QStringLiteral("1"));
            EXPECT_EQ(w.grdDet->CellIcon(1, frmOdpDoc::ColPos), frmOdpDoc::IconCollapsed);
            EXPECT_FALSE(w.grdDet->RowVisible(2));
            w.cmdOk->click();
        }
    });
    app->RunFCode(QStringLiteral("NOdp"));
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(refused, (QStringList{"Selezionare il codice del materiale!", "Digitare la quantità del documento.",
                                    "Digitare la quantità del documento.", "Digitare la quantità del documento.",
                                    "Indicare l'unità di misura!"}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT DOCTP, DOCST, DOCYE, DOCNR FROM DODP1")), QStringList{"ODP|OP|2015|1"});
    // The stored position has number 1, which shows that the cancelled editor used none up.
    EXPECT_EQ(Rows(QStringLiteral("SELECT POSID, POSRF, MATID, UMQTY FROM DODP2")), QStringList{"1|1|P|PZ"});
    // The one sub-position is A and the three requirements are A1, A2 and B, the same shape the
    // explosion of P gives elsewhere in these tests.
    EXPECT_EQ(Count(QStringLiteral("DODP4")), 1);
    EXPECT_EQ(Count(QStringLiteral("DODP3")), 3);

    // Cancelled: nothing written.
    modModal::ScopedHandler<frmOdpDoc> cancel([&](frmOdpDoc& w) { w.cmdCancel->click(); });
    // The first handler is still in scope here, so this relies on the one installed last being the
    // one that gets the window.
    app->RunFCode(QStringLiteral("NOdp"));
    EXPECT_EQ(Count(QStringLiteral("DODP1")), 1);
}

// Stores an order with one exploded and one plain position, then opens it for editing, as closed,
// and under an id that doesn't exist.
TEST_P(OdpDoc, StoredOrderOpensByStateAndShowsItsTree)
{
    modMessage::ScriptedResponder boxes;
    OdpOrder o;
    o.head.docTp = QStringLiteral("ODP");
    o.head.docSt = QStringLiteral("OP");
    o.head.docYe = 2015;
    o.head.ordDt = QDate(2015, 3, 4);
    auto doc = Doc("P", "2");
    QString kind = QStringLiteral("DB");
    doc->pExplodePos(doc->Order(), QStringLiteral("P"), 1, Q("2"), kind);
    // Position 2 is added without exploding it, so the tree has a position with nothing below it
    // to compare with.
    cDocProduction::pAddPosRow(doc->Order(), QStringLiteral("Q"), Q("1"), QStringLiteral("PZ"), QString(),
                               QStringLiteral("OP"), QStringLiteral("I"), 2, Quantity(), QString(), 0);
    // Only the header of o is used. It goes in after the explosion and before the save, which
    // takes the year 2015 from it.
    doc->Order().head = o.head;
    doc->pSaveNew();
    const qint32 id = doc->Docid();
    ASSERT_GT(id, 0);

    // Filled by the handler while the window is open and checked after OpenDoc has returned, since
    // the window can't be reached any more by then.
    struct Seen
    {
        int mode = -1;
        bool readOnly = false;
        bool okVisible = false;
        QString cancel, npos, num, rif, rifLabel;
        QStringList icons;
    } seen;
    modModal::ScopedHandler<frmOdpDoc> window([&](frmOdpDoc& w) {
        seen.okVisible = !w.cmdOk->isHidden();
        seen.cancel = w.cmdCancel->text();
        seen.npos = w.txtNPos->text();
        seen.num = w.txtDocNum->text();
        seen.rif = w.txtDocRif->text();
        seen.rifLabel = w.lblDocRif->text();
        cGrid* g = w.grdDet;
        // The handler runs again for the later openings, so the list starts empty to hold just one
        // tree. Grid rows count from 1, and an entry reads position, icon, visible.
        seen.icons.clear();
        for (int r = 1; r <= g->Rows(); ++r)
            seen.icons << QStringLiteral("%1:%2:%3").arg(g->CellText(r, frmOdpDoc::ColPos)).arg(g->CellIcon(r, 2)).arg(
                g->RowVisible(r) ? 1 : 0);
        // A click at the left edge of the "Pos." cell expands; beyond the active area it does not.
        const QRect cell = g->CellBoundary(1, frmOdpDoc::ColPos);
        // The cell's rectangle is in the grid's coordinates while the mouse handler takes a point
        // in its viewport, so both points have to be mapped.
        const QPoint inside = g->viewport()->mapFrom(g, cell.topLeft() + QPoint(5, 3));
        const QPoint beyond = g->viewport()->mapFrom(g, cell.topLeft() + QPoint(frmOdpDoc::ToggleWidth + 5, 3));
        // The click outside comes first, while the row is still collapsed, so that an unwanted
        // reaction would show. Then one click inside expands the row and a second collapses it
        // again.
        w.grdDet_MouseDown(beyond);
        EXPECT_EQ(g->CellIcon(1, 2), frmOdpDoc::IconCollapsed);
        w.grdDet_MouseDown(inside);
        EXPECT_EQ(g->CellIcon(1, 2), frmOdpDoc::IconExpanded);
        EXPECT_TRUE(g->RowVisible(2));
        w.grdDet_MouseDown(inside);
        EXPECT_FALSE(g->RowVisible(2));
        // Commands needing a row do nothing without one.
        g->clearSelection();
        boxes.Clear();
        w.ebcShow_ItemClick(QStringLiteral("CKDIS"));
        w.ebcShow_ItemClick(QStringLiteral("CLPOS"));
        EXPECT_TRUE(boxes.Prompts().isEmpty());
        w.cmdCancel->click();
    });
    cDocProduction open(*app);
    open.OpenDoc(QString::number(id), true);
    EXPECT_TRUE(seen.okVisible);
    EXPECT_EQ(seen.npos, QStringLiteral("2"));
    EXPECT_EQ(seen.num, QStringLiteral("1.2015"));
    EXPECT_EQ(seen.rifLabel, QStringLiteral("Nessun Rif. "));
    EXPECT_TRUE(seen.rif.isEmpty());
    // Position 1 is collapsed: its sub-position and three requirements are in the grid but not
    // visible. Position 2 has no rows below it and therefore no icon, given as -1.
    EXPECT_EQ(seen.icons, (QStringList{"1:57:1", "1-1:59:0", "F-1:42:0", "F-2:42:0", "F-3:42:0", "2:-1:1"}));
    EXPECT_EQ(open.Mode(), 1);

    // Closed with a trailing blank: view mode, for editing "opened read-only".
    DB().Exec(QStringLiteral("UPDATE DODP1 SET DOCST = 'CL ' WHERE DOCID = ?"), {id});
    // Both openings end in view mode with a "Chiudi" button and no Ok. OpenedReadOnly is true just
    // when editing was asked for and not granted, so it follows edit.
    for (const bool edit : {true, false}) {
        cDocProduction d(*app);
        d.OpenDoc(QString::number(id), edit);
        EXPECT_EQ(d.Mode(), 2);
        EXPECT_EQ(d.OpenedReadOnly(), edit);
        EXPECT_FALSE(seen.okVisible);
        EXPECT_EQ(seen.cancel, QStringLiteral("Chiudi"));
    }

    // An id without header row: the load's box, no window.
    seen = Seen();
    boxes.Clear();
    cDocProduction missing(*app);
    missing.OpenDoc(QString::number(id + 50), true);
    EXPECT_EQ(seen.mode, -1);
    EXPECT_TRUE(seen.num.isEmpty());
    ASSERT_EQ(boxes.Prompts().size(), 1);
    EXPECT_TRUE(boxes.Prompts()[0].endsWith(QStringLiteral("Modulo di classe cDocProduction->pLoadDoc")))
        << boxes.Prompts()[0].toStdString();
}

// One OpenDoc call shows the window twice: when the save fails it reports the error, loads the
// stored order and opens again.
TEST_P(OdpDoc, FailedSaveOfAnEditedOrderShowsTheStoredOrderAgain)
{
    modMessage::ScriptedResponder boxes;
    const qint32 id = StoredOrder();
    int shown = 0;
    QStringList notes;
    modModal::ScopedHandler<frmOdpDoc> window([&](frmOdpDoc& w) {
        ++shown;
        // Read before anything is typed, so it holds what the window was filled with. The second
        // entry would contain the 300 characters if the refused text had been kept.
        notes << w.txtEText->toPlainText();
        if (shown == 1) {
            w.txtEText->setPlainText(QString(300, u'x')); // longer than its column
            w.txtOrdAcq->setText(QStringLiteral("ACQ"));
            w.cmdOk->click();
        } else {
            // A different value than in the failed round, so the stored one tells which of the two
            // saves reached the table.
            w.txtOrdAcq->setText(QStringLiteral("ACQ-2"));
            w.cmdOk->click();
        }
    });
    cDocProduction open(*app);
    open.OpenDoc(QString::number(id), true);
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(notes, (QStringList{"", ""})); // the stored order again after the failure
    ASSERT_EQ(boxes.Prompts().size(), 1);
    EXPECT_TRUE(boxes.Prompts()[0].endsWith(QStringLiteral("Modulo di classe cDocProduction->OpenDoc")));
    EXPECT_EQ(Rows(QStringLiteral("SELECT ORDNR FROM DODP1")), QStringList{"ACQ-2"});
}

TEST_P(OdpDoc, StockAreaAndReferencesReachTheOrder)
{
    modMessage::ScriptedResponder boxes;
    const QString id = QString::number(StoredOrder());
    QStringList opened, printed;
    modModal::ScopedHandler<frmOdpDoc> window([&](frmOdpDoc& w) {
        opened << w.windowTitle() + u' ' + w.txtDocProg->text();
        if (printed.isEmpty()) {
            // The test's program folder holds no templates: one box, the window stays.
            boxes.Clear();
            // Emits the bar's own signal instead of calling the handler, so the connection between
            // the bar and the window is tested along with the error box.
            emit w.ebcShow->ItemClick(w.ebcShow->BarByKey(QStringLiteral("OPT"))->ItemByKey(QStringLiteral("PRTO")));
            printed = boxes.Prompts();
        }
        w.cmdCancel->click();
    });
    bool edit = true;
    // Two ways lead to the same document: the production module by id, and the general opening of
    // a reference by its type "P".
    app->PeS()->showDoc(id, edit);
    app->Docs()->OpenRifDoc(QStringLiteral("P"), id, false);
    EXPECT_EQ(opened, (QStringList{"Documento Ordine prod. " + id, "Documento Ordine prod. " + id}));
    EXPECT_EQ(printed, QStringList{"Errore 31001 (Modello di stampa non trovato: OdpDoc.rep) nella procedura Form "
                                   "frmOdpDoc->ebcShow_ItemClick"});
    // With the company's parameter a new order, and an order with phases when
    // opened, go to the window of the orders with phases.
    app->Base()->SetParamFlag(QStringLiteral("NEWODP"), true);
    // Marks the stored order as one with phases. The parameter alone decides for a new order,
    // while an existing one also needs this mark.
    DB().Exec(QStringLiteral("UPDATE DODP1 SET NEWOP = 1"));
    opened.clear();
    boxes.Clear();
    QStringList phased;
    modModal::ScopedHandler<frmOdpDocN> phasedWindow([&](frmOdpDocN& f) {
        phased << f.windowTitle();
        f.reject();
    });
    // The handler of the plain window is still installed, so an order sent the wrong way would
    // show up in opened. One stored and one new order make the two titles expected.
    app->PeS()->showDoc(id, edit);
    app->PeS()->AddDoc(0, QString());
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(phased.size(), 2) << boxes.Prompts().join(u'\n').toStdString();
}

} // namespace

// Counterpart to the explosion of an "ODP" order: for type 2 the external bill comes first, and no
// question is asked even when it is the only one.
TEST_P(OdpDoc, WorkOrderExplodesTheExternalBillFirst)
{
    modMessage::ScriptedResponder boxes;
    Bill(QStringLiteral("P"), {QStringLiteral("C")}, QStringLiteral("DL"));
    Bill(QStringLiteral("M"), {QStringLiteral("C1")}, QStringLiteral("DL"));
    QStringList seen;
    cDocProduction doc(*app);
    doc.ShowWarnings = false;
    modModal::ScopedHandler<frmOdpDoc> window([&](frmOdpDoc& w) {
        // P has both bills, M only the external one, Q none: no question for any.
        for (const char* item : {"P", "M", "Q"}) {
            // The explosion is run from inside the window because NewDoc has set up the header by
            // then. The copy carries that header and hence the order type, and with its positions
            // cleared it holds just the item under test.
            OdpOrder work = doc.Order();
            work.positions.clear();
            cDocProduction::pAddPosRow(work, QString::fromLatin1(item), Q("1"), QStringLiteral("PZ"), QString(),
                                       QStringLiteral("OP"), QStringLiteral("I"), 1, Quantity(), QString(), 0);
            QString kind = QStringLiteral("DB");
            doc.pExplodePos(work, QString::fromLatin1(item), 1, Q("1"), kind);
            seen << QString::fromLatin1(item) + u' ' + kind + u' ' + Lines(work).join(u',') + u' ' +
                        QString::number(doc.CheckList().size());
        }
        w.cmdCancel->click();
    });
    EXPECT_FALSE(doc.NewDoc(2, QString()));
    // P takes C from its external bill instead of A and B. Q has no bill at all: kind still comes
    // back as "DL", the lines are empty, which leaves two blanks in a row, and one warning is
    // counted.
    EXPECT_EQ(seen, (QStringList{"P DL F1/0 C 1 0", "M DL F1/0 C1 1 0", "Q DL  1"}));
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
}

// The list window is the same one the availability check uses, so the columns exist here too and
// are only hidden. Headers and hidden columns are therefore compared separately.
TEST_P(OdpDoc, WarningListShowsNeitherQuantityNorUnit)
{
    modMessage::ScriptedResponder boxes;
    struct Seen
    {
        QString title;
        int action = 0;
        QStringList headers, hidden, rows;
    } seen;
    modModal::ScopedHandler<frmListDet> list([&](frmListDet& f) {
        seen.title = f.windowTitle();
        seen.action = f.Action;
        for (int c = 0; c < f.lvList->columnCount(); ++c) {
            seen.headers << f.lvList->headerItem()->text(c);
            if (f.lvList->isColumnHidden(c))
                seen.hidden << f.lvList->headerItem()->text(c);
        }
        for (int i = 0; i < f.lvList->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* r = f.lvList->topLevelItem(i);
            seen.rows << QStringList{r->text(0), r->text(1), r->text(2), r->text(5)}.join(u'|');
        }
    });
    auto doc = Doc("Q", "3");
    // Turns back on what the helper switched off, so that the explosion itself opens the list. Q
    // has no bill, which yields exactly one warning row.
    doc->ShowWarnings = true;
    QString kind = QStringLiteral("DB");
    doc->pExplodePos(doc->Order(), QStringLiteral("Q"), 1, Q("3"), kind);
    EXPECT_EQ(seen.title, QStringLiteral("Lista avvertimenti anagarfica di base "));
    // Action tells the uses of the window apart: 1 for these warnings, 4 for the missing
    // materials.
    EXPECT_EQ(seen.action, 1);
    EXPECT_EQ(seen.headers, (QStringList{"Pos", "Materiale", "Descrizione", "Qtà nec.", "UM", "Note"}));
    EXPECT_EQ(seen.hidden, (QStringList{"Qtà nec.", "UM"}));
    EXPECT_EQ(seen.rows,
              QStringList{"1|Q|Articolo Q|Non è stato possibile esplodere la distinta base del materiale."});
}

// Unlike an edited order, which is loaded again from the store, a new order has nothing stored to
// return to. After a failed save the window must come back with what the user had entered.
TEST_P(OdpDoc, FailedSaveOfANewOrderBringsTheWindowBackWithTheEntries)
{
    modMessage::ScriptedResponder boxes;
    cDocProduction doc(*app);
    doc.ShowWarnings = false;
    int round = 0;
    QString textBack;
    int positionsBack = -1;
    modModal::ScopedHandler<frmOdpDoc> window([&](frmOdpDoc& w) {
        // The first round provokes the failure with a duplicate position number, the second
        // removes it and saves again within the same NewDoc call.
        if (round++ == 0) {
            // Two positions of one number: the store's second insert is refused by the key.
            for (const char* item : {"B", "C"})
                cDocProduction::pAddPosRow(doc.Order(), QString::fromLatin1(item), Q("2"), QStringLiteral("PZ"),
                                           QString(), QStringLiteral("OP"), QStringLiteral("I"), 1, Quantity(),
                                           QString(), 0);
            w.txtEText->setPlainText(QStringLiteral("Lotto di prova"));
            w.cmdOk->click();
            return;
        }
        textBack = w.txtEText->toPlainText();
        positionsBack = int(doc.Order().positions.size());
        // Gives C its own number, so that the second save meets no duplicate key.
        doc.Order().positions[1].posId = 2;
        doc.Order().positions[1].posRf = 2;
        // The header must not have stayed behind when the second position was refused, and the
        // document must still have no id, so that the next Ok stores it as new.
        EXPECT_EQ(Count(QStringLiteral("DODP1")), 0);
        EXPECT_EQ(doc.Docid(), 0);
        w.cmdOk->click();
    });
    // False is also the result here, where the order does get stored in the end, so success is
    // read from the tables and the id rather than from the return value.
    EXPECT_FALSE(doc.NewDoc(0, QString()));
    EXPECT_EQ(round, 2);
    EXPECT_EQ(textBack, QStringLiteral("Lotto di prova"));
    EXPECT_EQ(positionsBack, 2);
    ASSERT_EQ(boxes.Prompts().size(), 1) << boxes.Prompts().join(u'\n').toStdString();
    EXPECT_TRUE(boxes.Prompts()[0].contains(QStringLiteral("Modulo di classe cDocProduction->pSaveNew")))
        << boxes.Prompts()[0].toStdString();
    EXPECT_EQ(Rows(QStringLiteral("SELECT POSID, MATID FROM DODP2 ORDER BY POSID")), (QStringList{"1|B", "2|C"}));
    EXPECT_GT(doc.Docid(), 0);
}
