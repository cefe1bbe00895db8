// The sales document list as a user works it.
#include "ListsFixture.h"
#include "ScopedExport.h"
#include "WorkbookReader.h"
#include "windows/frmMultiMatch.h"
#include "windows/frmOdvList.h"

#include <QLineEdit>

using namespace sales_test;

namespace {

// Adds nothing to ListsTest; it gives the suite its own name for the instantiation below.
class OrderList : public ListsTest
{
};
// These tests run on SQLite alone, unlike the suites that use TORVIK_ON_BOTH_BACKENDS.
INSTANTIATE_TEST_SUITE_P(Db, OrderList, ::testing::Values(testdb::Backend::SQLite), testdb::BackendName);

TEST_P(OrderList, FastFiltersAndTheOfferListsType)
{
    // After type, state and number come the document date, the delivery date, the priority, the
    // amount, the customer and the reference. The set has each state the filters ask for, with
    // dates around May 2026, the current month of these tests.
    const qint32 open = Order("ODV", "OP", 1, "2026-05-02", "2026-05-20", 2, "1234.5", 1, "RIF-1");
    const qint32 delivered = Order("ODV", "CN", 2, "2026-04-10", "2026-04-15", 0);
    const qint32 offer = Order("OFF", "OP", 3, "2026-05-05", "2026-06-10", 3);
    const qint32 closed = Order("ODV", "CL", 4, "2025-12-01", "2026-06-30", 1);
    // No delivery date, and a priority of 7, which has no word in the list.
    const qint32 cancelled = Order("ODV", "CA", 5, "2026-05-06", nullptr, 7);
    const qint32 offerCancelled = Order("OFF", "CA", 6, "2026-01-06", "2026-01-20");
    const qint32 waiting = Order("ODV", "WT", 7, "2026-03-06", "2026-03-20");
    const qint32 working = Order("ODC", "OW", 8, "2026-02-06", "2026-05-12", 1, "0", 2);

    std::unique_ptr<frmOdvList> frm = Opened<frmOdvList>(QStringLiteral("SDLst"));
    ASSERT_TRUE(frm);
    EXPECT_EQ(frm->windowTitle(), QStringLiteral("lista documenti di vendita"));
    EXPECT_EQ(Titles(frm->lvList), (QStringList{"N°Doc.", "Tipo Doc.", "Stato", "Dt Doc.", "Dt Con.", "Cliente", "Importo",
                                                 "Rif.Acq.", "Priorità"}));
    EXPECT_EQ(frm->txtNRow->text(), QStringLiteral("200"));
    // On opening, only the states OP and OW are listed, offers included; waiting, delivered,
    // closed and cancelled documents are left out.
    EXPECT_EQ(Docs(*frm), Ids({open, offer, working}));
    EXPECT_EQ(Column(frm->lvList, 6), (QStringList{"1.234,50", "0,00", "0,00"}));
    EXPECT_EQ(Column(frm->lvList, 7), (QStringList{"RIF-1", "", ""}));
    EXPECT_EQ(Column(frm->lvList, 8), (QStringList{"2 Alta", "3 Urgente", "1 Normale"}));

    // One customer picked: nothing until "Aggiorna"; a fast filter drops it, its box keeps its text.
    {
        // Has to exist before showPopup below, which opens this form in place of a drop-down list.
        modModal::ScopedHandler<frmMultiMatch> h([&](frmMultiMatch& f) {
            const QList<QTreeWidgetItem*> found = f.lvList->findItems(QStringLiteral("Beta Srl"), Qt::MatchContains, 1);
            ASSERT_EQ(found.size(), 1);
            f.lvList->setCurrentItem(found[0]);
            f.cmbOper->setCurrentIndex(f.cmbOper->findText(QStringLiteral("Uguale")));
            f.cmdAdd->click();
            f.cmdOk->click();
        });
        frm->cmbCli->showPopup();
    }
    // Closing the form with a customer chosen only prepares the condition; the rows stay until the
    // refresh.
    EXPECT_EQ(Docs(*frm), Ids({open, offer, working}));
    frm->ItemClick(QStringLiteral("REFRESH"));
    EXPECT_EQ(Docs(*frm), Ids({working}));
    // Kept to compare after all the fast filters: the text in the box remains although its
    // condition no longer counts.
    const QString customer = frm->cmbCli->currentText();
    EXPECT_FALSE(customer.isEmpty());

    // The filters by month look at one date and at no state. For June deliveries both the open
    // offer (10/06) and the closed order (30/06) appear; by document date in May the cancelled one
    // of 06/05 does too.
    const struct
    {
        const char* fast;
        QStringList docs;
    } cases[] = {
        {"Doc. Consegnati", Ids({delivered})},
        {"Doc. Completi", Ids({closed})},
        {"Tutti del mese", Ids({open, offer, cancelled})},
        {"Cons nel mese", Ids({open, working})},
        {"Cons mese pross.", Ids({offer, closed})},
        {"Annullati", Ids({cancelled, offerCancelled})},
        {"In Attesa", Ids({waiting})},
        {"Tutti i documenti", Ids({open, delivered, offer, closed, cancelled, offerCancelled, waiting, working})},
    };
    for (const auto& c : cases) {
        SetFast(*frm, QLatin1String(c.fast));
        // Only one document belongs to the chosen customer, so a condition still in force would
        // empty nearly all of these lists.
        EXPECT_EQ(Docs(*frm), c.docs) << c.fast;
    }
    EXPECT_EQ(frm->cmbCli->currentText(), customer);
    // The last filter shows all eight in order of entry, so rows 0, 1 and 4 are the priorities 2,
    // 0 and 7. A value without a word appears as the bare number.
    EXPECT_EQ(Column(frm->lvList, 8)[0], QStringLiteral("2 Alta"));
    EXPECT_EQ(Column(frm->lvList, 8)[1], QStringLiteral("0 Bassa"));
    EXPECT_EQ(Column(frm->lvList, 8)[4], QStringLiteral("7"));

    // "Esegui" twice: one condition on the reference.
    frm->txtAcq->setText(QStringLiteral("RIF*"));
    frm->ItemClick(QStringLiteral("ADDFILT"));
    frm->ItemClick(QStringLiteral("ADDFILT"));
    // Only the first document has a reference beginning with RIF. This shows the star works as a
    // wildcard and that the repeated condition does no harm.
    EXPECT_EQ(Docs(*frm), Ids({open}));
    // December: the next month is January of the next year.
    modEnvironment::SetNow(QDateTime(QDate(2026, 12, 15), QTime(9, 0)));
    const qint32 january = Order("ODV", "OP", 9, "2026-12-01", "2027-01-10");
    // Due in December itself, so a filter that kept the current month would show it.
    Order("ODV", "OP", 10, "2026-12-01", "2026-12-20");
    frm->txtAcq->clear();
    SetFast(*frm, QStringLiteral("Cons mese pross."));
    EXPECT_EQ(Docs(*frm), Ids({january}));
    modEnvironment::SetNow(kNow);

    // The offers: the type stays through the filters and "Rimuovi".
    std::unique_ptr<frmOdvList> offers = Opened<frmOdvList>(QStringLiteral("OffLst"));
    ASSERT_TRUE(offers);
    EXPECT_EQ(offers->windowTitle(), QStringLiteral("lista documenti Offerta"));
    // Of the two offers only the open one passes the state condition that applies on opening.
    EXPECT_EQ(Docs(*offers), Ids({offer}));
    SetFast(*offers, QStringLiteral("Annullati"));
    EXPECT_EQ(Docs(*offers), Ids({offerCancelled}));
    offers->txtAcq->setText(QStringLiteral("X"));
    offers->ItemClick(QStringLiteral("REMFILT"));
    // Removing the filters empties the list and the boxes without a new query; the refresh below
    // fetches the rows.
    EXPECT_EQ(offers->lvList->topLevelItemCount(), 0);
    EXPECT_TRUE(offers->txtAcq->text().isEmpty());
    EXPECT_EQ(offers->cmbDtDoc->currentText(), QStringLiteral("Selezionare"));
    offers->ItemClick(QStringLiteral("REFRESH"));
    // The state condition is gone, so the cancelled offer comes back, but no document of another
    // type does.
    EXPECT_EQ(Docs(*offers), Ids({offer, offerCancelled}));
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
}

TEST_P(OrderList, TheLimitAndLastModeAndThePriceRestriction)
{
    {
        // One transaction for all the inserts saves 251 separate commits. The block ends it before
        // the list reads the table.
        TransactionScope tx(DB());
        for (int i = 1; i <= 251; ++i)
            Order("ODV", "OP", i, "2026-05-02", "2026-07-20", 1, "10");
        tx.Commit();
    }
    // The keys are compared relative to the lowest, so the test does not rely on them beginning at
    // 1.
    const qint32 first = Value(QStringLiteral("SELECT MIN(DOCID) FROM DODV1")).toInt();
    std::unique_ptr<frmOdvList> frm = Opened<frmOdvList>(QStringLiteral("SDLst"));
    ASSERT_TRUE(frm);
    ASSERT_EQ(frm->lvList->topLevelItemCount(), 200);
    // With 251 rows and a limit of 200 the list shows the last ones: 251 - 200 = 51 are skipped,
    // which gives the keys first + 51 to first + 250.
    EXPECT_EQ(Docs(*frm).first().toInt(), first + 51);
    EXPECT_EQ(Docs(*frm).last().toInt(), first + 250);
    // Its place in the whole result: the 52nd row, an even one.
    EXPECT_EQ(frm->lvList->topLevelItem(0)->background(0), Background(QStringLiteral("ESD"), "OP", 52));
    // Turns off the mode that keeps the end of the result, so the same limit now gives the first
    // 200 rows and the colouring starts at place 1.
    app->Setting().SetElement(QStringLiteral("LastMode"), QStringLiteral("FilterList"), QStringLiteral("False"));
    frm->ItemClick(QStringLiteral("REFRESH"));
    ASSERT_EQ(frm->lvList->topLevelItemCount(), 200);
    EXPECT_EQ(Docs(*frm).first().toInt(), first);
    EXPECT_EQ(frm->lvList->topLevelItem(0)->background(0), Background(QStringLiteral("ESD"), "OP", 1));
    frm->txtNRow->setText(QStringLiteral("-1"));
    frm->ItemClick(QStringLiteral("REFRESH"));
    // A negative limit gives an empty list, not an unlimited one.
    EXPECT_EQ(frm->lvList->topLevelItemCount(), 0);

    // "NPRIC1": no amount column, in the list, the legend and the export; no printout.
    session.rights << QStringLiteral("NPRIC1");
    // The old list is closed and a new one opened after the right is added, so the columns are
    // built with the restriction in force.
    frm.reset();
    frm = Opened<frmOdvList>(QStringLiteral("SDLst"));
    ASSERT_TRUE(frm);
    // The column stays in the list with no width and no text, so the indexes of the columns after
    // it do not shift.
    EXPECT_EQ(frm->lvList->columnWidth(6), 0);
    EXPECT_TRUE(Column(frm->lvList, 6).join(QString()).isEmpty());
    EXPECT_FALSE(LegendTexts(*frm->ebList).contains(QStringLiteral("Importo")));
    EXPECT_TRUE(LegendTexts(*frm->ebList).contains(QStringLiteral("Priorità")));
    // Must be alive before the export starts; it collects the paths of the workbooks that would be
    // opened.
    ScopedExport exported;
    frm->ItemClick(QStringLiteral("2XLS"));
    ASSERT_EQ(exported.opened.size(), 1);
    const std::vector<WorkbookSheet> sheets = WorkbookReader::Read(exported.opened[0]);
    ASSERT_EQ(sheets.size(), 1u);
    QStringList heads;
    for (int c = 0; c < sheets[0].ColumnCount(); ++c)
        heads << sheets[0].Value(0, c).toString();
    // Besides the amount, the sheet has no "Dt Con." column, so its positions do not match those
    // of the list.
    EXPECT_EQ(heads, (QStringList{"N°Doc.", "Tipo Doc.", "Stato", "Dt Doc.", "Cliente", "Rif.Acq.", "Priorità"}));
    // The number with its year is text, as the list shows it.
    EXPECT_EQ(sheets[0].Value(1, 0).typeId(), QMetaType::QString);
    EXPECT_EQ(sheets[0].Value(1, 0).toString(), frm->lvList->topLevelItem(0)->text(0));
    // The printout is refused with this single box, as it would show the prices.
    frm->ItemClick(QStringLiteral("CMD3"));
    EXPECT_EQ(boxes.Prompts(), QStringList{QStringLiteral("Non si dispone delle autorizzazioni necessarie per l'operazione "
                                                          "richiesta.Contattare l'amministratore di sistema")});
}

TEST_P(OrderList, LinesShowOpenQuantityStockAndDueColours)
{
    // Without a delivery date, so the third line below has to fall back on 02/05/2026.
    const qint32 a = Order("ODV", "OP", 1, "2026-05-02", nullptr);
    // After the order come position, state, material, quantity ordered, quantity delivered and due
    // date.
    OrderLine(a, 1, "OP", "A1", "5", "7", "2026-05-12"); // over-delivered, due today
    OrderLine(a, 2, "OP", "A1", "5", "5", "2026-05-15"); // due within the week
    OrderLine(a, 3, "CP", "B2", "5", "2");               // no date of its own: the requested one
    // The stock shown is the sum over stores and lots: A1 has 3 + 1.5 = 4,5 on both of its lines,
    // B2 has 0.
    DB().Exec(QStringLiteral("INSERT INTO STOCK (MATID, STOID, LOTID, BPSID, FREQY) VALUES "
                             "('A1', 1, '', 0, 3), ('A1', 2, 'L1', 0, 1.5), ('B2', 1, '', 0, 0)"));
    std::unique_ptr<frmOdvList> frm = Opened<frmOdvList>(QStringLiteral("SDDet"));
    ASSERT_TRUE(frm);
    EXPECT_EQ(frm->windowTitle(), QStringLiteral("Dettaglio documenti di vendita"));
    EXPECT_EQ(Titles(frm->lvList), (QStringList{"N°Doc.", "Tipo Doc.", "Pos.", "Stato Pos", "Materiale", "Descrizione",
                                                 "Q.tà ap.", "Q.tà ord.", "Q.tà con.", "A Mag.", "Dt Con.", "Cliente",
                                                 "Rif.Acq."}));
    EXPECT_EQ(frm->lvList->headerItem()->toolTip(9), QStringLiteral("Quantità in giacenza a magazzino"));
    // One row per line, so the same document is there three times.
    EXPECT_EQ(Docs(*frm), Ids({a, a, a}));
    // Ordered less delivered, but not below zero: 5 - 7 gives 0, 5 - 5 gives 0,00 and 5 - 2 gives
    // 3,00.
    EXPECT_EQ(Column(frm->lvList, 6), (QStringList{"0", "0,00", "3,00"}));
    EXPECT_EQ(Column(frm->lvList, 9), (QStringList{"4,5", "4,5", "0"}));
    EXPECT_EQ(Column(frm->lvList, 10), (QStringList{"12/05/2026", "15/05/2026", "02/05/2026"}));
    // The expected colour uses the row's place and its due date as shown, and the document's state
    // OP even for the third line, whose own state is CP.
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(frm->lvList->topLevelItem(r)->background(0),
                  Background(QStringLiteral("ESD"), "OP", r + 1, frm->lvList->topLevelItem(r)->text(10)))
            << r;
    // Guards the loop above: if the due date had no effect, both sides there would agree and the
    // test would prove nothing.
    EXPECT_NE(frm->lvList->topLevelItem(0)->background(0), Background(QStringLiteral("ESD"), "OP", 1));

    // Three clicks on "Q.tà ap.": ascending, descending, ascending by value.
    emit frm->lvList->header()->sectionClicked(6);
    EXPECT_EQ(Column(frm->lvList, 6), (QStringList{"0", "0,00", "3,00"}));
    emit frm->lvList->header()->sectionClicked(6);
    EXPECT_EQ(Column(frm->lvList, 6).first(), QStringLiteral("3,00"));
    emit frm->lvList->header()->sectionClicked(6);
    EXPECT_EQ(Column(frm->lvList, 6).last(), QStringLiteral("3,00"));
    // The line state in lines mode.
    SetFast(*frm, QStringLiteral("Doc. Consegnati"));
    // The lines are OP, OP and CP, so none counts as delivered, although the first two have their
    // full quantity.
    EXPECT_EQ(frm->lvList->topLevelItemCount(), 0);
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
}

} // namespace
