/*
 * Checks the search for documents by item and batch or by item and serial number, first through
 * cDocSearch alone and then through its two windows. One shared set of delivery notes, a
 * production order and goods movements feeds the tests, and the Keys helpers bring search rows and
 * list rows into the same text form for comparison. The window tests open a search by its function
 * code, fill the two boxes, press the button and read the list, then go on to opening, exporting
 * and printing. Modal windows are answered by handlers that must be in place before the drop-down
 * is triggered.
 */
#include "DocsTables.h"
#include "ItemsFixture.h"
#include "ListWorkbook.h"
#include "cDocSearch.h"
#include "cDocs.h"
#include "controls/cPickCombo.h"
#include "windows/frmMain.h"
#include "modDDIC.h"
#include "windows/frmSearchDocs.h"
#include "services/windows/frmMatchList.h"
#include "windows/frmPreview.h"
#include "windows/frmSearchMat.h"
#include "windows/zcPrinter.h"
#include "model/zcDocument.h"
#include "model/zcTextBlock.h"
#include "services/modServices.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>

using namespace items_test;

namespace {

// Two delivery notes, a production order and movements of batches L1 and L2
// of ART1: one made from a delivery note, one from the production order, one
// with an empty class, one of another batch, one of another item.
class DocSearch : public ItemsTest
{
protected:
    void SetUp() override
    {
        ItemsTest::SetUp();
        // A fatal failure in the base SetUp leaves just that function, so it has to be asked for
        // here; otherwise the inserts would run without a usable database.
        if (HasFatalFailure())
            return;
        docs_test::CreateDocumentTables(DB());
        AddItem(QStringLiteral("ART1"), QStringLiteral("Vite"));
        AddItem(QStringLiteral("ART2"), QStringLiteral("Dado"));
        docs_test::AddHeader(DB(), QStringLiteral("DDEL1"), 20, QStringLiteral("CON"), 31, 2024, {}, QDate(2024, 3, 5));
        docs_test::AddHeader(DB(), QStringLiteral("DDEL1"), 21, QStringLiteral("CON"), 32, 2024, {}, QDate(2024, 3, 6));
        docs_test::AddProductionOrder(DB(), 30, 7, 2024, 0);
        for (int id : {1, 2, 3, 4, 5})
            docs_test::AddMovement(DB(), id, QString(), QDate(2024, 3, id));
        // The last two arguments are the class and id of the document a movement came from.
        // Movement 1 points to delivery note 20, 2 to production order 30 and 3 to nothing, while
        // 4 and 5 both point to delivery note 21.
        docs_test::Refer(DB(), QStringLiteral("DMOV1"), 1, QStringLiteral("C"), 20);
        docs_test::Refer(DB(), QStringLiteral("DMOV1"), 2, QStringLiteral("P"), 30);
        docs_test::Refer(DB(), QStringLiteral("DMOV1"), 3, QStringLiteral(""), 0);
        docs_test::Refer(DB(), QStringLiteral("DMOV1"), 4, QStringLiteral("C"), 21);
        docs_test::Refer(DB(), QStringLiteral("DMOV1"), 5, QStringLiteral("C"), 21);
        const struct
        {
            // Movements 1 to 3 share item and batch and differ in their origin alone. Movement 4
            // changes the batch and 5 the item, so a search that ignored either condition would
            // return too many rows.
            int doc;
            const char *item, *lot;
        } lines[] = {{1, "ART1", "L1"}, {2, "ART1", "L1"}, {3, "ART1", "L1"}, {4, "ART1", "L2"}, {5, "ART2", "L1"}};
        for (const auto& l : lines)
            DB().Exec(QStringLiteral("INSERT INTO DMOV2 (DOCID, POSID, MATID, MALOT) VALUES (?, 1, ?, ?)"),
                      {l.doc, QLatin1String(l.item), QLatin1String(l.lot)});
        const struct
        {
            // The serials of a position are one text, such as "112, 7". The values are chosen so
            // that 12 occurs inside longer numbers as well as alone.
            int doc, pos;
            const char *item, *serials;
        } positions[] = {{20, 1, "ART1", "112, 7"}, {20, 2, "ART1", "5"}, {21, 1, "ART1", "120"}, {21, 2, "ART2", "12"}};
        for (const auto& p : positions)
            DB().Exec(QStringLiteral("INSERT INTO DDEL2 (DOCID, POSID, MATID, MATSN) VALUES (?, ?, ?, ?)"),
                      {p.doc, p.pos, QLatin1String(p.item), QLatin1String(p.serials)});
    }

    // The rows as "class|id|note", sorted: the sources promise no order.
    static QStringList Keys(const QList<cDocSearch::Row>& rows)
    {
        QStringList keys;
        for (const auto& r : rows)
            keys << r.cls + u'|' + r.docId + u'|' + r.note;
        keys.sort();
        return keys;
    }
    // Builds the same "class|id|note" from a window's list: the class is in column 5, the note in
    // column 4, and the id is stored as data on the first column. A change in the column order has
    // to be followed here.
    static QStringList Keys(const QTreeWidget& lv)
    {
        QStringList keys;
        for (int i = 0; i < lv.topLevelItemCount(); ++i) {
            const QTreeWidgetItem* row = lv.topLevelItem(i);
            keys << row->text(5) + u'|' + row->data(0, Qt::UserRole).toString() + u'|' + row->text(4);
        }
        keys.sort();
        return keys;
    }
    // Finds windows by type among the children of the main window, hidden ones included. Asking
    // for the base type frmSearchDocs returns the batch and the serial window together.
    template <class Form>
    QList<Form*> Open() const
    {
        return app->MainWindow()->template findChildren<Form*>();
    }
    static void Search(frmSearchDocs& frm, const QString& item, const QString& text)
    {
        // Setting the text directly does not go through the drop-downs, so no modal window appears
        // during a search.
        frm.cmbMatID->setEditText(item);
        frm.cmbSecond->setEditText(text);
        QTest::mouseClick(frm.cmdOk, Qt::LeftButton);
    }
};

TEST_P(DocSearch, TheBatchSearchLeavesOutProductionAndEmptyClasses)
{
    // Movements 2 and 3 are listed themselves, but their origins, a production order and an empty
    // class, add no row. Movement 1 adds delivery note 20, which makes four rows in all.
    const cDocSearch lot(DB(), *app->Docs(), cDocSearch::Lot);
    // The movements themselves, and the delivery note the first was made from.
    EXPECT_EQ(Keys(*lot.Find(QStringLiteral("ART1"), QStringLiteral("L1"))),
              (QStringList{"C|20|Rif. Consegna", "M|1|Rif. Mov.Merci", "M|2|Rif. Mov.Merci", "M|3|Rif. Mov.Merci"}));
    // An unknown batch gives an empty list, while a missing item or batch gives no value at all.
    // The window relies on this difference: it clears its list in the first case and keeps it in
    // the second.
    EXPECT_TRUE(lot.Find(QStringLiteral("ART1"), QStringLiteral("L9"))->isEmpty());
    EXPECT_FALSE(lot.Find(QString(), QStringLiteral("L1")).has_value());
    EXPECT_FALSE(lot.Find(QStringLiteral("ART1"), QString()).has_value());

    const auto rows = *lot.Find(QStringLiteral("ART1"), QStringLiteral("L2"));
    const auto note = std::find_if(rows.begin(), rows.end(), [](const auto& r) { return r.cls == u"C"; });
    // Has to be fatal, as the iterator is dereferenced right below.
    ASSERT_NE(note, rows.end());
    EXPECT_EQ(note->number, QStringLiteral("32.2024"));
    EXPECT_EQ(note->date, QStringLiteral("06/03/2024"));
    EXPECT_TRUE(boxes.Messages().isEmpty());
}

TEST_P(DocSearch, TheSerialSearchFindsTheTextInsideTheSerials)
{
    const cDocSearch sn(DB(), *app->Docs(), cDocSearch::Serial);
    // For ART1, 12 is found inside "112, 7" on position 1 of document 20 and inside "120" on
    // position 1 of document 21. The note of a serial row is the position number.
    EXPECT_EQ(Keys(*sn.Find(QStringLiteral("ART1"), QStringLiteral("12"))), (QStringList{"C|20|1", "C|21|1"}));
    EXPECT_EQ(Keys(*sn.Find(QStringLiteral("ART2"), QStringLiteral("12"))), (QStringList{"C|21|2"}));
    EXPECT_EQ(Keys(*sn.Find(QStringLiteral("ART1"), QStringLiteral("5"))), (QStringList{"C|20|2"}));
    // A quote is a plain character of the text.
    EXPECT_TRUE(sn.Find(QStringLiteral("ART1"), QStringLiteral("1'2"))->isEmpty());
    EXPECT_FALSE(sn.Find(QStringLiteral("ART1"), QString()).has_value());
    EXPECT_TRUE(boxes.Messages().isEmpty());
}

TEST_P(DocSearch, TheWindowSearchesOpensTheDocumentAndExportsWithoutTheClass)
{
    QStringList opened;
    // Replaces the opening of delivery notes with a recorder, so the test sees what would be
    // opened without needing that window.
    app->Docs()->SetOpener(QStringLiteral("C"), [&](const QString& cls, const QString& id, bool edit) {
        opened << cls + u'|' + id + u'|' + QString::number(edit);
    });
    app->RunFCode(QStringLiteral("SrcLot"));
    ASSERT_EQ(Open<frmSearchLotto>().size(), 1);
    frmSearchLotto& frm = *Open<frmSearchLotto>().first();
    EXPECT_EQ(frm.windowTitle(), QStringLiteral("Ricerca lotti"));
    EXPECT_EQ(frm.cmbSecond->objectName(), QStringLiteral("cmbMatLot"));

    Search(frm, QStringLiteral("ART1"), QStringLiteral("L2"));
    EXPECT_EQ(Keys(*frm.lvList), (QStringList{"C|21|Rif. Consegna", "M|4|Rif. Mov.Merci"}));
    // An empty box does nothing: the rows stay.
    Search(frm, QStringLiteral("ART1"), QString());
    EXPECT_EQ(frm.lvList->topLevelItemCount(), 2);

    QTreeWidgetItem* note = frm.lvList->findItems(QStringLiteral("C"), Qt::MatchExactly, 5).value(0);
    ASSERT_TRUE(note);
    // The signal is emitted directly, which spares the test from working out where the row lies on
    // screen.
    emit frm.lvList->itemDoubleClicked(note, 0);
    // The last part is the edit flag: 0 means that the search opens the document for viewing.
    EXPECT_EQ(opened, (QStringList{"C|21|0"}));

    const ListSheet sheet = modDDIC::ListViewSheet(*frm.lvList);
    QStringList titles;
    QList<int> kinds;
    // The list has six columns but the sheet five, because the class column stays out of the
    // export.
    for (const auto& c : sheet.columns) {
        titles << c.title;
        kinds << c.sortKind;
    }
    EXPECT_EQ(titles, (QStringList{"Tipo Documento", "N° Doc.", "Data Doc.", "Business Partner", "Note"}));
    EXPECT_EQ(kinds, (QList<int>{0, 0, 3, 0, 0}));
    EXPECT_EQ(frm.Label1->text(), QStringLiteral("Ricerca materiali con lotto movimentato"));

    // A search with no match empties the list without a word.
    Search(frm, QStringLiteral("ART2"), QStringLiteral("L2"));
    EXPECT_EQ(frm.lvList->topLevelItemCount(), 0);
    EXPECT_TRUE(boxes.Messages().isEmpty());
}

TEST_P(DocSearch, EachSearchHasOneWindowRaisedOnASecondCall)
{
    app->RunFCode(QStringLiteral("SrcSN"));
    app->RunFCode(QStringLiteral("SrcSN"));
    app->RunFCode(QStringLiteral("SrcLot"));
    ASSERT_EQ(Open<frmSearchSerial>().size(), 1);
    // Three calls give two windows: the second SrcSN reuses the first serial window, and the batch
    // window counts as a frmSearchDocs too.
    ASSERT_EQ(Open<frmSearchDocs>().size(), 2);
    frmSearchSerial* sn = Open<frmSearchSerial>().first();
    EXPECT_TRUE(sn->isVisible());
    EXPECT_EQ(sn->windowTitle(), QStringLiteral("Ricerca numeri di serie"));
    EXPECT_EQ(sn->lvList->headerItem()->text(4), QStringLiteral("Rif. posizione"));
    Search(*sn, QStringLiteral("ART1"), QStringLiteral("12"));
    EXPECT_EQ(Keys(*sn->lvList), (QStringList{"C|20|1", "C|21|1"}));

    // The second call shows the same window with its rows.
    app->RunFCode(QStringLiteral("SrcSN"));
    // Comparing the pointer proves it is the same window, and the two rows show that it was not
    // reset.
    EXPECT_EQ(Open<frmSearchSerial>().value(0), sn);
    EXPECT_EQ(sn->lvList->topLevelItemCount(), 2);

    // Closed, it is loaded again with an empty list.
    QTest::mouseClick(sn->cmdCancel, Qt::LeftButton);
    // Qt deletes such a window through a posted event, so that event is delivered here by hand.
    // From this point sn dangles, and the window has to be fetched again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(Open<frmSearchSerial>().isEmpty());
    app->RunFCode(QStringLiteral("SrcSN"));
    ASSERT_EQ(Open<frmSearchSerial>().size(), 1);
    EXPECT_EQ(Open<frmSearchSerial>().first()->lvList->topLevelItemCount(), 0);
    EXPECT_EQ(Open<frmSearchLotto>().size(), 1);
}

TEST_P(DocSearch, TheDropDownsPickTheItemAndItsBatch)
{
    Run({"INSERT INTO MMAT4 (MATID, LOTID, LTEXT) VALUES ('ART1', 'L1', 'Primo'), ('ART1', 'L2', 'Secondo'), "
         "('ART2', 'L9', 'Altro')"});
    app->RunFCode(QStringLiteral("SrcLot"));
    frmSearchLotto& frm = *Open<frmSearchLotto>().value(0);
    QString caption;
    bool pick = true;
    // The handler plays the user once the modal search opens. It holds pick by reference, so
    // changing the flag later turns the same handler from choosing into cancelling.
    modModal::ScopedHandler<frmSearchMat> search([&](frmSearchMat& s) {
        caption = s.windowTitle();
        if (!pick) {
            s.cmdCancel_Click();
            return;
        }
        s.txtMatCode->setText(QStringLiteral("ART1"));
        s.RefreshList();
        // Inside a lambda a fatal check leaves just the lambda; the checks after the drop-down
        // then report the failed pick.
        ASSERT_EQ(s.lvList->topLevelItemCount(), 1);
        s.lvList->setCurrentItem(s.lvList->topLevelItem(0));
        s.cmdOk_Click();
    });
    emit frm.cmbMatID->dropDown();
    EXPECT_EQ(caption, QStringLiteral("Ricerca materiale per simulazione"));
    EXPECT_EQ(frm.cmbMatID->currentText(), QStringLiteral("ART1"));
    EXPECT_EQ(frm.lblMatDes->text(), QStringLiteral("Vite"));
    // A cancelled item search leaves the box as it was.
    pick = false;
    emit frm.cmbMatID->dropDown();
    EXPECT_EQ(frm.cmbMatID->currentText(), QStringLiteral("ART1"));

    // The batches offered are the item's; a cancelled pick empties the box.
    QStringList offered;
    bool choose = true;
    modModal::ScopedHandler<frmMatchList> lots([&](frmMatchList& m) {
        offered.clear();
        for (int i = 0; i < m.lvList->topLevelItemCount(); ++i)
            offered << m.lvList->topLevelItem(i)->data(0, frmMatchList::CodeRole).toString();
        offered.sort();
        if (!choose) {
            m.cmdCancel->click();
            return;
        }
        for (int i = 0; i < m.lvList->topLevelItemCount(); ++i)
            if (m.lvList->topLevelItem(i)->data(0, frmMatchList::CodeRole).toString() == u"L2")
                m.lvList->setCurrentItem(m.lvList->topLevelItem(i));
        m.cmdOk->click();
    });
    // The item box still holds ART1 here, which is why L9, a batch of ART2, is not among those
    // offered.
    emit frm.cmbSecond->dropDown();
    EXPECT_EQ(offered, (QStringList{"L1", "L2"}));
    EXPECT_EQ(frm.cmbSecond->currentText(), QStringLiteral("L2"));
    choose = false;
    emit frm.cmbSecond->dropDown();
    // Unlike the item box, which keeps its text on a cancel, the batch box loses the L2 picked
    // before.
    EXPECT_EQ(frm.cmbSecond->currentText(), QString());
    EXPECT_TRUE(boxes.Messages().isEmpty());
}

TEST_P(DocSearch, ThePrintoutIsTitledAndLeavesOutTheClass)
{
    // Needed before the print button is pressed, since the preview gets its printing services from
    // there.
    modServices::AttachPrintLibrary();
    const struct
    {
        const char* code;
        const char* second;
        const char* title;
    } cases[] = {{"SrcLot", "L2", "Ricerca materiali con lotto movimentato"},
                 {"SrcSN", "12", "Ricerca per materiali e numero di serie"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        app->RunFCode(QLatin1String(c.code));
        frmSearchDocs* frm = nullptr;
        // In the second round the batch window from the first is still open, so the right one is
        // told apart by the name of its second box. The std::string makes the comparison one of
        // text and not of pointers.
        for (frmSearchDocs* f : Open<frmSearchDocs>())
            if (f->isVisible() && f->cmbSecond->objectName() == (c.code == std::string("SrcLot") ? "cmbMatLot" : "cmbSerial"))
                frm = f;
        ASSERT_TRUE(frm);
        Search(*frm, QStringLiteral("ART1"), QLatin1String(c.second));
        // With an empty list the checks for missing class codes would pass without proving
        // anything.
        ASSERT_GT(frm->lvList->topLevelItemCount(), 0);
        const QStringList printed = PreviewTexts([frm] { QTest::mouseClick(frm->cmdPrint, Qt::LeftButton); });
        EXPECT_TRUE(printed.contains(QLatin1String(c.title)));
        EXPECT_TRUE(printed.contains(QStringLiteral("N° Doc.")));
        // The class column is hidden: neither its header nor its codes are printed.
        EXPECT_FALSE(printed.contains(QStringLiteral("CLSDOC.")));
        // contains on a string list matches whole entries, so "Rif. Consegna" does not count as
        // "C"; just a printed class cell would.
        EXPECT_FALSE(printed.contains(QStringLiteral("C")));
        EXPECT_FALSE(printed.contains(QStringLiteral("M")));
    }
    EXPECT_TRUE(boxes.Messages().isEmpty());
}

TORVIK_ON_BOTH_BACKENDS(DocSearch);

} // namespace

// Before the stock and sales areas bring the documents, the search says so
// instead of failing on a missing view.
TEST_P(DocSearch, WithoutTheDocumentsTheSearchIsNotAvailable)
{
    // The batch search reads this view. The window itself still opens without it, and the message
    // comes when the search is started.
    DB().Exec(QStringLiteral("DROP VIEW LFINDLOT"));
    app->RunFCode(QStringLiteral("SrcLot"));
    ASSERT_EQ(Open<frmSearchLotto>().size(), 1);
    Search(*Open<frmSearchLotto>().first(), QStringLiteral("ART1"), QStringLiteral("L2"));
    // Exactly one message means that no database error box appears next to the notice.
    ASSERT_EQ(boxes.Messages().size(), 1);
    EXPECT_EQ(boxes.Prompts().value(0), QStringLiteral("Funzione non disponibile in questa installazione."));
}
