// The document flow and the MRP detail as the user reads them in the detail
// list: an order with its incoming delivery note, production order, two
// delivery notes and their movements, and an invoice of notes of two orders.
#include "DocsFixture.h"
#include "Recordset.h"
#include "windows/frmListDet.h"

#include <QBrush>
#include <QHeaderView>
#include <QTreeWidget>

using namespace docs_test;

namespace {

// The tests share one graph. Order 5 leads to incoming note 40 (movements 12 and 13), production
// order 70 (movement 14) and notes 20 and 21, with movement 15 on note 20. Order 6 leads to note
// 22 (movement 16). Invoice 88 joins the two orders through notes 20 and 22 and is posted to
// accounting document 3; invoice 89 shares note 22. Order 7 has no follow-up. Changing an edge
// here changes the expected rows of several tests.
class Flow : public DocsTest
{
protected:
    void SetUp() override
    {
        DocsTest::SetUp();
        if (HasFatalFailure())
            return;
        // Without() is virtual, and SetUp runs after construction, so a derived fixture's override
        // is the one called.
        CreateDocumentTables(DB(), Without());
        AddHeader(DB(), QStringLiteral("DODV1"), 5, QStringLiteral("ODV"), 127, 2024);
        AddHeader(DB(), QStringLiteral("DODV1"), 6, QStringLiteral("ODV"), 128, 2024);
        AddHeader(DB(), QStringLiteral("DODV1"), 7, QStringLiteral("OFF"), 129, 2024);
        // A derived fixture can leave DODA1 out. Movements 12 and 13 are added all the same and
        // then point at a document that has no table.
        if (DB().TableExists(QStringLiteral("DODA1"))) {
            AddHeader(DB(), QStringLiteral("DODA1"), 40, QStringLiteral("DTA"), 9, 2024, QVariant(), QDate(2024, 3, 5));
            // This number and the header's date make up the note text "Numero bolla: 4711  del
            // 05/03/2024" that the tests expect.
            DB().Exec(QStringLiteral("UPDATE DODA1 SET ORDNR = '4711' WHERE DOCID = 40"));
            Refer(DB(), QStringLiteral("DODA1"), 40, QStringLiteral("O"), 5);
        }
        // Inserted 13 before 12, so the expected order 12, 13 has to come from the ids and not
        // from the order of insertion.
        Movement(13, QStringLiteral("B"), 40);
        Movement(12, QStringLiteral("B"), 40);
        AddProductionOrder(DB(), 70, 3, 2024, 5);
        Movement(14, QStringLiteral("P"), 70);
        // Note 20 names the order in its header and in a position, note 21 in
        // its positions only; note 22 is of the other order.
        AddHeader(DB(), QStringLiteral("DDEL1"), 20, QStringLiteral("CON"), 31, 2024);
        Refer(DB(), QStringLiteral("DDEL1"), 20, QStringLiteral("O"), 5);
        AddReferringPosition(DB(), QStringLiteral("DDEL2"), 20, 1, QStringLiteral("O"), 5);
        AddHeader(DB(), QStringLiteral("DDEL1"), 21, QStringLiteral("CON"), 32, 2024);
        AddReferringPosition(DB(), QStringLiteral("DDEL2"), 21, 1, QStringLiteral("O"), 5);
        // A second position from the same order: note 21 must still be listed once.
        AddReferringPosition(DB(), QStringLiteral("DDEL2"), 21, 2, QStringLiteral("O"), 5);
        AddHeader(DB(), QStringLiteral("DDEL1"), 22, QStringLiteral("CON"), 33, 2024);
        Refer(DB(), QStringLiteral("DDEL1"), 22, QStringLiteral("O"), 6);
        Movement(15, QStringLiteral("C"), 20);
        Movement(16, QStringLiteral("C"), 22);
        // Invoice 88 of notes 20 and 22; invoice 89 of note 22 too.
        AddHeader(DB(), QStringLiteral("DFAT1"), 88, QStringLiteral("FAT"), 12, 2024);
        AddReferringPosition(DB(), QStringLiteral("DFAT2"), 88, 1, QStringLiteral("C"), 20);
        AddReferringPosition(DB(), QStringLiteral("DFAT2"), 88, 2, QStringLiteral("C"), 22);
        // Note 20 again, after note 22, so the invoice reaches it by two positions and must still
        // show it once.
        AddReferringPosition(DB(), QStringLiteral("DFAT2"), 88, 3, QStringLiteral("C"), 20);
        AddHeader(DB(), QStringLiteral("DFAT1"), 89, QStringLiteral("FAT"), 13, 2024);
        AddReferringPosition(DB(), QStringLiteral("DFAT2"), 89, 1, QStringLiteral("C"), 22);
        // Invoice 88 posted to accounting document 3.
        AddAccounting(DB(), 3, 7, 2024, QStringLiteral("FC"));
        // Needs the accounting row of the line before, since Refer updates an existing row.
        Refer(DB(), QStringLiteral("DFIN1"), 3, QStringLiteral("F"), 88);
        // The openers record the call instead of opening a window. Class I, used for accounting
        // rows, gets none here.
        for (const char* cls : {"O", "A", "B", "C", "F", "P", "M"})
            docs->SetOpener(QLatin1String(cls), [this](const QString& c, const QString& id, bool edit) {
                // Yields "P-70", or "P-70 edit" when the edit flag is set, so an expected "P-70"
                // also checks that the document is opened without editing.
                opened << c + u'-' + id + (edit ? QStringLiteral(" edit") : QString());
            });
    }
    // Names the tables that SetUp is not to create; the base fixture creates them all.
    virtual QStringList Without() const { return {}; }

    // Adds the row first and then its source, as Refer needs it to exist. Reason and date are the
    // same for all movements because the expected rows do not depend on them.
    void Movement(int id, const QString& cls, int source)
    {
        AddMovement(DB(), id, QStringLiteral("EMAQ"), QDate(2024, 3, 6));
        Refer(DB(), QStringLiteral("DMOV1"), id, cls, source);
    }

    // What the handler copied out of the window. It stays empty when no window opened, so an empty
    // title stands for "not shown".
    struct Shown
    {
        QString title;
        // After the width and the hidden mark comes the column's sort kind: "Tipo Doc.:166:2" is
        // 166 wide with kind 2.
        QStringList columns; // title:width, hidden columns marked
        QStringList rows;    // class id number, the note after " | "
        QStringList highlighted;
        QString firstRow;    // every cell of the first row
    };
    // Runs the call with a handler for the detail list; double-clicks the row
    // whose class and id are given.
    Shown Show(const std::function<void()>& call, const QString& click = {})
    {
        // Filled by reference while the call runs, and complete when the call returns.
        Shown s;
        modModal::ScopedHandler<frmListDet> handler([&](frmListDet& w) {
            s.title = w.windowTitle();
            // These three values are expected for both lists, the document flow and the MRP
            // detail. Column 4 is the hidden ID column in both, which is why the row keys below
            // read it.
            EXPECT_EQ(w.Action, 2);
            EXPECT_EQ(w.DocNumCol, 4);
            EXPECT_EQ(w.DocTypeCol, 0);
            QTreeWidget& list = *w.lvList;
            for (int c = 0; c < list.columnCount(); ++c)
                s.columns << list.headerItem()->text(c) + u':' + QString::number(list.columnWidth(c))
                                 + (list.isColumnHidden(c) ? QStringLiteral(" hidden") : QString()) + u':'
                                 + list.headerItem()->data(c, modDDIC::ListSortKindRole).toString();
            for (int i = 0; i < list.topLevelItemCount(); ++i) {
                QTreeWidgetItem* row = list.topLevelItem(i);
                // Class from the row's tag and id from column 4, as in "P 70"; the click argument
                // must have the same form.
                const QString key = row->data(0, frmListDet::TagRole).toString() + u' ' + row->text(4);
                // Column 1 is the document number in the flow but the signed quantity in the MRP
                // detail, so a row reads "P 70 3.2024" in one and "P 70 2,5" in the other.
                QString line = key + u' ' + row->text(1);
                if (!row->text(5).isEmpty())
                    line += QStringLiteral(" | ") + row->text(5);
                s.rows << line;
                // Collects the rows with this background; in the flow it is the document the user
                // asked about.
                if (row->background(0).color() == QColor(255, 255, 192))
                    s.highlighted << key;
                // Emits the list's own signal, so the window's handling of a double click runs
                // without mouse events. The default empty click matches no row, as a key contains
                // at least a blank.
                if (key == click)
                    emit list.itemDoubleClicked(row, 0);
            }
            if (list.topLevelItemCount() > 0) {
                QStringList cells;
                // Hidden columns are included, so the class and the id show up in the joined text.
                for (int c = 0; c < list.columnCount(); ++c)
                    cells << list.topLevelItem(0)->text(c);
                s.firstRow = cells.join(u'|');
            }
        });
        // The handler above must still be alive here, since it runs inside this call.
        call();
        return s;
    }
    Shown ShowFlow(const char* cls, const char* id, const QString& click = {})
    {
        return Show([&] { docs->DocFlow(QLatin1String(cls), QLatin1String(id)); }, click);
    }

    // Grows over a whole test and is not cleared between two Show calls; each test gets a fresh
    // fixture and so starts with an empty list.
    QStringList opened;
};

TORVIK_ON_BOTH_BACKENDS(Flow);

TEST_P(Flow, AnOrderListsItsSourcesAboveAndItsResultsBelow)
{
    // Note 22, movement 16 and invoice 89 must not appear: they hang on order 6, although invoice
    // 88 is common to both orders.
    const Shown s = ShowFlow("O", "5", QStringLiteral("P 70"));
    EXPECT_EQ(s.title, QStringLiteral("Flusso documento"));
    EXPECT_EQ(s.columns, (QStringList{"Tipo Doc.:166:2", "N° Doc.:100:2", "Descrizione Doc.:166:0", "RD:0 hidden:0",
                                      "ID:0 hidden:0", "Note:166:0"}));
    EXPECT_EQ(s.rows, (QStringList{
                          "B 40 9.2024 | Numero bolla: 4711  del 05/03/2024", // -2
                          "M 12 12", "M 13 13",                                // -1, by id
                          "O 5 127.2024",                                      // 0
                          "P 70 3.2024",                                       // 1
                          "M 14 14",                                           // 2
                          "C 20 31.2024", "C 21 32.2024",                      // 3: each note once
                          "M 15 15",                                           // 4
                          "F 88 12.2024",                                      // 5
                          "I 3 7.2024",                                        // 6
                      }));
    EXPECT_EQ(s.highlighted, QStringList{QStringLiteral("O 5")});
    EXPECT_EQ(s.firstRow, QStringLiteral("Documento di ingresso DDT|9.2024|Documento di ingresso DDT|B|40|"
                                         "Numero bolla: 4711  del 05/03/2024"));
    // A double click opens the row's document through its area's opener.
    EXPECT_EQ(opened, QStringList{QStringLiteral("P-70")});
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
}

TEST_P(Flow, AnInvoiceOfNotesOfTwoOrders)
{
    const Shown s = ShowFlow("F", "88", QStringLiteral("F 88"));
    // Going back through the notes brings in both orders. Invoice 89 is no ancestor of 88; it is
    // listed because it was also made from note 22.
    EXPECT_EQ(s.rows, (QStringList{
                          "O 5 127.2024", "O 6 128.2024", "C 20 31.2024", "C 22 33.2024", // -3, by id
                          "M 15 15", "M 16 16",                                           // -2
                          "F 88 12.2024",                                                 // 0
                          "F 89 13.2024",                                                 // 5
                          "I 3 7.2024",                                                   // 6
                      }));
    EXPECT_EQ(s.highlighted, QStringList{QStringLiteral("F 88")});
    EXPECT_EQ(opened, QStringList{QStringLiteral("F-88")});

    // An incoming delivery note found backward has no note.
    const Shown b = ShowFlow("B", "40");
    // The walk goes up to order 5 and down to the note's own movements. It does not turn around at
    // the order, so production order 70 and notes 20 and 21 are missing.
    EXPECT_EQ(b.rows, (QStringList{"O 5 127.2024", "B 40 9.2024", "M 12 12", "M 13 13"}));
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
}

TEST_P(Flow, NoWindowWithoutFollowUpDocumentsNorForPurchaseInvoicesMovementsAndAccounting)
{
    // Order 7 exists but nothing was made from it. Id 88 exists as an invoice of class F, not
    // under E, and movement 12 exists and even has a source, yet neither opens a window.
    for (const auto& [cls, id] : {std::pair{"O", "7"}, std::pair{"E", "88"}, std::pair{"M", "12"},
                                  std::pair{"I", "1"}, std::pair{" ", "5"}}) {
        const Shown s = ShowFlow(cls, id);
        EXPECT_TRUE(s.title.isEmpty()) << cls << id;
    }
    // Covers all the calls of the loop, in addition to the empty titles.
    EXPECT_EQ(modModal::ShownCount("frmListDet"), 0);
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
}

// A step that fails shows its box; the walk goes on with the next step.
TEST_P(Flow, AFailingStepIsReportedAndTheOthersStillShow)
{
    DB().Exec(QStringLiteral("DROP VIEW LFLOWFAT"));
    // The view still exists but lacks RFTYP and RFDOC, so the step's query itself fails. A missing
    // table is a different case, which shows no box.
    DB().Exec(QStringLiteral("CREATE VIEW LFLOWFAT AS SELECT DOCID FROM DFAT1"));
    DB().ForgetCatalogue();
    const Shown s = ShowFlow("O", "5");
    // Invoice 88 is gone, and with it accounting document 3, which is reached through the invoice.
    // The steps before the failing one keep their rows.
    EXPECT_EQ(s.rows, (QStringList{"B 40 9.2024 | Numero bolla: 4711  del 05/03/2024", "M 12 12", "M 13 13",
                                   "O 5 127.2024", "P 70 3.2024", "M 14 14", "C 20 31.2024", "C 21 32.2024",
                                   "M 15 15"}));
    // One box for the whole walk, and fatal because the next line reads it.
    ASSERT_EQ(boxes.Messages().size(), 1);
    EXPECT_TRUE(boxes.Messages()[0].prompt.endsWith(QStringLiteral(" nella procedura Modulo di classe cDocs->pDocSearch")))
        << boxes.Messages()[0].prompt.toStdString();
}

// Runs the same graph without the DODA1 table, while the movements that refer to it remain.
class FlowBeforePurchasing : public Flow
{
protected:
    QStringList Without() const override { return {QStringLiteral("DODA1")}; }
    void SetUp() override
    {
        // The base fills the database first. If DODA1 exists by then, its row is added too and
        // goes with the table when it is dropped.
        Flow::SetUp();
        if (HasFatalFailure())
            return;
        // The schema now brings the purchase tables: this company has lost its header table.
        DB().Exec(QStringLiteral("DROP TABLE IF EXISTS DODA1"));
        // The table was dropped behind the catalogue's back, so a remembered entry could still
        // claim that it exists.
        DB().ForgetCatalogue();
    }
};

TORVIK_ON_BOTH_BACKENDS(FlowBeforePurchasing);

TEST_P(FlowBeforePurchasing, TheStepsOfAMissingTableAddNothingAndShowNoBox)
{
    const Shown s = ShowFlow("O", "5");
    // Compared with the full flow, note 40 is missing and so are movements 12 and 13: their rows
    // are still in DMOV1, but the walk reaches them through the note.
    EXPECT_EQ(s.rows, (QStringList{"O 5 127.2024", "P 70 3.2024", "M 14 14", "C 20 31.2024", "C 21 32.2024",
                                   "M 15 15", "F 88 12.2024", "I 3 7.2024"}));
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
}

// The MRP detail of one item: the rows in the order received, the sign
// applied, and a production order's row opening the production order.
TEST_P(Flow, TheMrpDetailOfARequirementLine)
{
    // The four rows cover both signs and a missing one, and the last has no date either. ODP and
    // ODL are different types that both end up as class P.
    DB().Exec(QStringLiteral("INSERT INTO DMRP3 (MRPID, MATID, COUNT, MSIGN, QTYFB, DOCTP, DOCID, NDOC, DTDOC) VALUES "
                             "(1, 'ART1', 1, '-', 5, 'ODV', 5, '127.2024 Pos. 1', ?), "
                             "(1, 'ART1', 2, '+', 2.5, 'ODP', 70, '3.2024 Pos. 1', ?), "
                             "(1, 'ART1', 3, '-', 2.5, 'CON', 20, '31.2024 Pos. 1', ?), "
                             "(1, 'ART1', 4, NULL, 1, 'ODL', 71, '4.2024 Pos. 2', NULL)"),
              {QDate(2024, 3, 1), QDate(2024, 3, 2), QDate(2024, 2, 28)});
    // Descending, so that the expected order 4, 3, 2, 1 shows that the list keeps the recordset's
    // order and does not sort by COUNT.
    const RecordsetPtr rs = DB().GetRS(QStringLiteral("SELECT * FROM DMRP3 WHERE MRPID = 1 ORDER BY COUNT DESC"));
    // Leaves the cursor on the last row. All four are expected below, so the call has to start
    // again from the first row by itself.
    rs->MoveLast();
    const Shown s = Show([&] { docs->ShowMRPDocument(*rs); }, QStringLiteral("P 70"));
    EXPECT_EQ(s.title, QStringLiteral("Dettaglio MRP"));
    EXPECT_EQ(s.columns, (QStringList{"Data:80:0", "Qtà Fabb.:73:2", "Tipo Doc.:166:2", "Descrizione Doc.:166:0",
                                      "ID:0 hidden:0", "DOCID:0 hidden:0"}));
    // A '-' turns 5 into -5, a '+' leaves 2.5 positive and a NULL sign leaves 1 as it is. The
    // quantities are shown with a decimal comma.
    EXPECT_EQ(s.rows, (QStringList{"P 71 1", "C 20 -2,5", "P 70 2,5", "O 5 -5"}));
    // The NULL date gives an empty first cell, not a default date.
    EXPECT_EQ(s.firstRow, QStringLiteral("|1|Ordine lavoro|4.2024 Pos. 2|71|"));
    // Rows 71 and 70 are both of class P, so the id is what shows that the clicked row was the one
    // opened.
    EXPECT_EQ(opened, QStringList{QStringLiteral("P-70")});
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
}

} // namespace
