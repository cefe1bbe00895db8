// The delivery-note list as a user works it.
#include "ListsFixture.h"
#include "cCalendar.h"
#include "windows/frmDelList.h"
#include "windows/frmFatGrp.h"
#include "windows/frmMultiMatch.h"

#include <QLineEdit>

using namespace sales_test;

namespace {

// Adds nothing to ListsTest; it gives these tests a suite name of their own, which the
// instantiation below needs.
class DeliveryList : public ListsTest
{
};
// SQLite is the one value given, so each test of this suite runs once; BackendName supplies the
// ending of the test's name.
INSTANTIATE_TEST_SUITE_P(Db, DeliveryList, ::testing::Values(testdb::Backend::SQLite), testdb::BackendName);

TEST_P(DeliveryList, FastFiltersReplaceEveryConditionAndRemoveShowsTheOpenOnes)
{
    // The eight notes differ in type, state and date so that each filter below picks its own
    // subset. The fifth argument is the number of the transport document (9 shows as "9.2026" in
    // column 6), and the sixth is the partner: only `issued` has 2, and it is the one row left
    // when Beta Srl is picked.
    const qint32 open = Note("CON", "OP", 1, "2026-05-20");
    const qint32 late = Note("CON", "OP", 2, "2026-05-12");
    const qint32 lateIssued = Note("CON", "OP", 3, "2026-05-01", 9);
    const qint32 issued = Note("COV", "CN", 4, "2026-04-30", 10, 2);
    const qint32 grouped = Note("CON", "RG", 5, "2026-05-02");
    const qint32 group = Note("CGR", "OP", 6, "2026-06-01");
    const qint32 billed = Note("CON", "CL", 7, "2026-03-01", 11);
    const qint32 cancelled = Note("CON", "CA", 8, "2026-05-31");

    std::unique_ptr<frmDelList> frm = Opened<frmDelList>(QStringLiteral("DLLst"));
    ASSERT_TRUE(frm);
    EXPECT_EQ(frm->windowTitle(), QStringLiteral("lista documenti di consegna"));
    EXPECT_EQ(Titles(frm->lvList), (QStringList{"N°Doc.", "Tipo Doc.", "Stato", "Dt Doc.", "Dt Con.", "Denstinatario",
                                                 "N° DDT", "Dt. DDT"}));
    EXPECT_EQ(BarKeys(*frm->ebList).mid(0, 2),
              (QStringList{"BLK1:CMD1,CMD2,CMD7,CMD6,CMD4,CMD3,sep1,FTXT,FFAST", "FILTER:FILTER,ADDFILT,REMFILT"}));
    // The list opens on the open notes: those four are in state OP, whatever their type, and the
    // group CGR counts among them.
    EXPECT_EQ(Docs(*frm), Ids({open, late, lateIssued, group}));
    EXPECT_EQ(Column(frm->lvList, 6), (QStringList{"", "", "9.2026", ""}));
    EXPECT_EQ(Column(frm->lvList, 7), (QStringList{"", "", "03/05/2026", ""}));

    // The dates sit on the edges. "Tutti del mese" takes 1 May (lateIssued) and 31 May (cancelled)
    // but neither 30 April nor 1 June. "In Ritardo" takes late, due on 12 May, and leaves out
    // open, due on 20 May, and lateIssued, which is older but already has transport document 9.
    const struct
    {
        const char* fast;
        QStringList docs;
    } cases[] = {
        {"Doc. Consegnati", Ids({issued})},
        {"Doc. Raggruppati", Ids({grouped})},
        {"Gruppo consegne", Ids({group})},
        {"Doc. Fatturati", Ids({billed})},
        {"Doc. Annullati", Ids({cancelled})},
        // Open, due by today, without a transport document.
        {"In Ritardo", Ids({late})},
        {"Tutti del mese", Ids({open, late, lateIssued, grouped, cancelled})},
        {"Tutti i documenti", Ids({open, late, lateIssued, issued, grouped, group, billed, cancelled})},
    };
    // One window goes through all the filters with no reset in between. If conditions piled up,
    // "Doc. Raggruppati" straight after "Doc. Consegnati" would find no row.
    for (const auto& c : cases) {
        SetFast(*frm, QLatin1String(c.fast));
        EXPECT_EQ(Docs(*frm), c.docs) << c.fast;
    }

    // A partner picked, then a fast filter: the partner goes, its box keeps its text.
    {
        // The handler must be registered before showPopup opens the pick window, since it is what
        // fills in and closes that window; it goes out of force at the end of this block.
        modModal::ScopedHandler<frmMultiMatch> h([&](frmMultiMatch& f) {
            const QList<QTreeWidgetItem*> found = f.lvList->findItems(QStringLiteral("Beta Srl"), Qt::MatchContains, 1);
            ASSERT_FALSE(found.isEmpty());
            f.lvList->setCurrentItem(found[0]);
            f.cmbOper->setCurrentIndex(f.cmbOper->findText(QStringLiteral("Uguale")));
            f.cmdAdd->click();
            f.cmdOk->click();
        });
        frm->cmbCli->showPopup();
    }
    // The rows are still those of the table's last filter, "Tutti i documenti"; the partner
    // narrows them only at the next REFRESH.
    EXPECT_EQ(Docs(*frm).size(), 8) << "a pick does not reload";
    frm->ItemClick(QStringLiteral("REFRESH"));
    EXPECT_EQ(Docs(*frm), Ids({issued}));
    const QString partner = frm->cmbCli->currentText();
    EXPECT_FALSE(partner.isEmpty());
    // From here the partner box still shows a name that filters nothing, so its text alone does
    // not tell which conditions are in force. REMFILT then empties the box as well and goes back
    // to "Doc. Aperti".
    SetFast(*frm, QStringLiteral("Tutti i documenti"));
    EXPECT_EQ(Docs(*frm).size(), 8);
    EXPECT_EQ(frm->cmbCli->currentText(), partner);
    frm->ItemClick(QStringLiteral("REMFILT"));
    EXPECT_TRUE(frm->cmbCli->currentText().isEmpty());
    EXPECT_EQ(frm->cmbFast->currentText(), QStringLiteral("Doc. Aperti"));
    EXPECT_EQ(Docs(*frm), Ids({open, late, lateIssued, group}));

    // The commands that need a row do nothing without one; "Crea Gruppo" opens the grouping pick window.
    for (const char* key : {"CMD1", "CMD2", "CMD7", "CMD6", "CMD4"})
        frm->ItemClick(QLatin1String(key));
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
    QString title;
    // The title is copied out because `f` can be used only while its window is up. An empty title
    // afterwards would mean that the window never opened.
    modModal::ScopedHandler<frmFatGrp> pick([&](frmFatGrp& f) {
        title = f.windowTitle();
        f.cmdCancel->click();
    });
    frm->ItemClick(QStringLiteral("CMD3"));
    EXPECT_EQ(title, QStringLiteral("Creazione gruppo consegne"));
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
}

TEST_P(DeliveryList, TheLimitShowsTheLastRowsWithTheirStripes)
{
    {
        // One transaction holds all 501 rows, as SQLite otherwise commits each insert by itself.
        // It is committed before the window reads.
        TransactionScope tx(DB());
        for (int i = 1; i <= 501; ++i)
            Note("CON", "OP", i, "2026-07-01");
        tx.Commit();
    }
    frmDelList frm(*app);
    // This window lives on the stack, so Qt must not delete it when it closes.
    frm.setAttribute(Qt::WA_DeleteOnClose, false);
    frm.InitList(0, nullptr);
    // Rows are checked by their distance from the lowest DOCID, so the test does not depend on
    // where the ids start. The last of the 501 is first + 500.
    const qint32 first = Value(QStringLiteral("SELECT MIN(DOCID) FROM DDEL1")).toInt();
    // A limit cuts from the front: 200 of 501 rows start at offset 301, and 3 rows at 498. Zero
    // and an empty box mean no limit, a negative limit gives no rows, and one above the total
    // gives them all. "1.000" has its dot read as a thousands separator; read as 1 it would show a
    // single row.
    const struct
    {
        const char* limit;
        int rows;
        int firstOffset; // DOCID of the first row shown, from the lowest
    } cases[] = {{"200", 200, 301}, {"0", 501, 0}, {"", 501, 0}, {"1.000", 501, 0}, {" 3", 3, 498},
                 {"-4", 0, 0}, {"900", 501, 0}};
    for (const auto& c : cases) {
        frm.txtNRow->setText(QLatin1String(c.limit));
        frm.ItemClick(QStringLiteral("REFRESH"));
        Settle(frm);
        ASSERT_EQ(frm.lvList->topLevelItemCount(), c.rows) << c.limit;
        // An empty list has no first or last row to read.
        if (c.rows == 0)
            continue;
        EXPECT_EQ(Docs(frm).first().toInt(), first + c.firstOffset) << c.limit;
        EXPECT_EQ(Docs(frm).last().toInt(), first + 500) << c.limit;
        // A row keeps its stripe of its place in the whole result.
        for (int r : {0, 1})
            EXPECT_EQ(frm.lvList->topLevelItem(r)->background(0),
                      Background(QStringLiteral("EDL"), "OP", c.firstOffset + r + 1, D("2026-07-01")))
                << c.limit << " row " << r;
    }
    // The last limit was 900, so these are places 1 and 2 of the whole result. That neighbours
    // differ gives the stripe checks above their worth: with limit 200 the first row shown is
    // place 302, and counting from 1 again would swap the stripes.
    EXPECT_NE(frm.lvList->topLevelItem(0)->background(0), frm.lvList->topLevelItem(1)->background(0));

    // A limit that is no number is refused by the box, and the rows shown stay
    // (its leading digits once passed for the limit: "12abc" showed 12 rows).
    frm.txtNRow->setText(QStringLiteral("12"));
    // Twelve rows are loaded as a known state, unlike the 501 of the last case, so that a refused
    // limit which still reloaded the whole list would be noticed.
    frm.ItemClick(QStringLiteral("REFRESH"));
    Settle(frm);
    for (const char* limit : {"abc", "12abc", "2.5"}) {
        boxes.Clear();
        frm.txtNRow->setText(QLatin1String(limit));
        frm.ItemClick(QStringLiteral("REFRESH"));
        Settle(frm);
        // The count of 12 cannot show alone that "12abc" was refused, since reading its digits
        // gives 12 rows too; the message settles it.
        EXPECT_EQ(boxes.Prompts(),
                  QStringList{QStringLiteral("Il valore '%1' non è un numero valido per il campo 'Limite Righe a'.")
                                  .arg(QLatin1String(limit))});
        EXPECT_EQ(frm.lvList->topLevelItemCount(), 12) << limit;
    }
}

TEST_P(DeliveryList, ByPositionTheItemAndQuantityFilter)
{
    const qint32 a = Note("CON", "OP", 1, "2026-05-20");
    // Two lines of one note: this list has a row for each position, so the same DOCID is expected
    // twice.
    NoteLine(a, 1, "A1", "2.5");
    NoteLine(a, 2, "B2", "4");
    std::unique_ptr<frmDelList> frm = Opened<frmDelList>(QStringLiteral("DLDet"));
    ASSERT_TRUE(frm);
    EXPECT_EQ(frm->lvList->columnCount(), 12);
    EXPECT_EQ(BarKeys(*frm->ebList)[1], QStringLiteral("FILTER:FILTER,FILTER2,ADDFILT,REMFILT"));
    EXPECT_EQ(Column(frm->lvList, 7), (QStringList{"2,50", "4,00"}));
    EXPECT_EQ(Docs(*frm), Ids({a, a}));
    frm->cmbQty->setCurrentText(QStringLiteral("<"));
    frm->txtQty->setText(QStringLiteral("3"));
    // Of the quantities 2.5 and 4 only the first is below 3, which leaves item A1.
    frm->ItemClick(QStringLiteral("ADDFILT"));
    EXPECT_EQ(Column(frm->lvList, 5), QStringList{"A1"});
    // An operator without a quantity adds none; the item alone matches itself only.
    frm->txtQty->clear();
    // The operator box still holds "<" while the quantity is empty. "B" finds nothing because it
    // is compared whole, and the star below makes it a prefix.
    frm->txtMatCode->setText(QStringLiteral("B"));
    frm->ItemClick(QStringLiteral("ADDFILT"));
    EXPECT_EQ(frm->lvList->topLevelItemCount(), 0);
    // B2 has quantity 4, so finding it also shows that the earlier "below 3" is gone: ADDFILT
    // builds the conditions afresh from the boxes.
    frm->txtMatCode->setText(QStringLiteral("B*"));
    frm->ItemClick(QStringLiteral("ADDFILT"));
    EXPECT_EQ(Column(frm->lvList, 5), QStringList{"B2"});
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
    // A load that fails is reported; the rows of the last one stay.
    DB().Exec(QStringLiteral("DROP VIEW LDELLISTDET"));
    DB().ForgetCatalogue();
    frm->ItemClick(QStringLiteral("REFRESH"));
    // No box had appeared before this point, so the one counted here comes from the failed load.
    ASSERT_EQ(boxes.Prompts().size(), 1);
    EXPECT_TRUE(boxes.Prompts()[0].endsWith(QStringLiteral(" nella procedura LoadList "))) << boxes.Prompts()[0].toStdString();
    EXPECT_EQ(Column(frm->lvList, 5), QStringList{"B2"});
}

} // namespace
