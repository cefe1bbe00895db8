// The contract-work check and repair window, over a small customer set-up.
#include "ProdFixture.h"

#include "cBase.h"
#include "windows/frmListDet.h"
#include "windows/frmTalmora.h"

#include <QPushButton>
#include <atomic>
#include <barrier>
#include <thread>
#include <QTreeWidget>

using namespace stock_test;

// Runs each case on a small seeded database and drives the real window through its buttons,
// reading the results back from the lists, the message boxes and the tables. A case calls
// Configure() and Build() as it needs them, then Open().
class TalmoraWindow : public ProdTest
{
protected:
    void TearDown() override
    {
        // The window goes before the base fixture it works on. A case may already have deleted it,
        // so this relies on Instance() being null once the window is gone.
        delete frmTalmora::Instance();
        ProdTest::TearDown();
    }
    // The values must match Build(): 7 is the customer of the order and the note, 6 and 7 are the
    // ids of the seeded movements, and 2026 is the year of the existing note.
    void Configure()
    {
        app->Base()->SetParamNum(QStringLiteral("CLAV_BPSID"), 7);
        app->Base()->SetParamString(QStringLiteral("CLAV_MOVS"), QStringLiteral("6, 7"));
        app->Base()->SetParamNum(QStringLiteral("CLAV_YEAR"), 2026);
    }
    // Customer 7 sent CL1 (10, 4 drawn) and CL2 (6) on a note of its sales
    // order; production consumed 6 of CL1. CL1 sits in two stores.
    void Build()
    {
        // CL3 gets no stock and no note position, so it must not turn up in any of the material
        // lists.
        for (const char* id : {"CL1", "CL2", "CL3"})
            AddItem(QLatin1String(id), QStringLiteral("Materiale %1").arg(QLatin1String(id)), QStringLiteral("PRDF"),
                    QStringLiteral("NM"), QStringLiteral("CL"));
        // CL1 is split as 3 in store 1 and 2 in store 2, both for customer 7. The lists must add
        // them up to 5.
        Put(QStringLiteral("CL1"), 1, QString(""), 7, "0", "0", "3");
        Put(QStringLiteral("CL1"), 2, QString(""), 7, "0", "0", "2");
        Put(QStringLiteral("CL2"), 1, QString(""), 7, "0", "0", "6");
        DB().Exec(QStringLiteral("INSERT INTO DODV1 (DOCTP, DOCST, DOCYE, DOCNR, BPSID, REQDT, ORDNR) "
                                 "VALUES ('ODC', 'OP', 2026, 5, 7, ?, 'RIF-C')"),
                  {QDate(2026, 4, 2)});
        // The insert above does not hand back its id, so it is read as the highest one. This holds
        // only while no other order is inserted in between.
        sales = Value(QStringLiteral("DODV1"), QStringLiteral("MAX(DOCID)"), QString(), {}).toInt();
        DB().Exec(QStringLiteral("INSERT INTO DODV2 (DOCID, POSID, MATID) VALUES (?, 1, 'PROD')"), {sales});
        note = AddDoda("DTA", 7, QStringLiteral("O"), sales, QDate(2026, 1, 10));
        // Number 3 in series DTA of 2026 fixes the numbering: the notes made by the repair must go
        // on with 4 and 5.
        DB().Exec(QStringLiteral("UPDATE DODA1 SET SERIE = 'DTA', DOCYE = 2026, DOCNR = 3, ORDNR = 'B-1' WHERE DOCID = ?"),
                  {note});
        // 10 delivered and 4 drawn, while the production order below consumed 6. This difference
        // is what the checks report and the repair brings to 6.
        AddDodaPos(note, 1, "CL1", "10", "4");
        AddDodaPos(note, 2, "CL2", "6");
        // The production order carries the id of the sales order, which ties its consumption to
        // the note drawn for that same order.
        odp = AddOdp("ODL", "CL", sales, 2026, 9);
        DB().Exec(QStringLiteral("UPDATE DODP1 SET REQDT = ? WHERE DOCID = ?"), {QDate(2026, 4, 20), odp});
        DB().Exec(QStringLiteral("INSERT INTO DODP2 (DOCID, POSID, POSST, MATID, QTYUM) VALUES (?, 1, 'CL', 'PROD', 1)"),
                  {odp});
        DB().Exec(QStringLiteral("INSERT INTO DODP3 (DOCID, POSID, MATID, QTYUM) VALUES (?, 1, 'CL1', 6)"), {odp});
        // A stale pair from an earlier drawing.
        DB().Exec(QStringLiteral("INSERT INTO DODV5 (DOCID, POSID, DDTID, DDTPS, MATID) VALUES (?, 1, 999, 1, 'CL1')"),
                  {sales});
        // The movements to turn into delivery notes.
        Movement(6, "DDT H123 DEL 15/02/26", QDate(2026, 2, 16), {{1, "CL1", "3"}, {2, "CL2", "1"}});
        // The short reference matters: five characters counted from the H give "H9 DE", running
        // into the next word, where movement 6 gives "H123" without its trailing blank.
        Movement(7, "RIF H9 DEL 01/03/2026", QDate(2026, 3, 2), {{1, "CL1", "2"}});
    }
    struct Line
    {
        int pos;
        const char* matId;
        const char* qty;
    };
    // Writes one stock movement with its lines. The header text carries the reference and the date
    // of the delivery note, and the movement date is set a day later than that date, so a test can
    // tell which of the two ended up in which column.
    void Movement(qint32 id, const char* text, const QDate& date, std::initializer_list<Line> lines)
    {
        DB().Exec(QStringLiteral("INSERT INTO DMOV1 (DOCID, MOVDT, HTEXT) VALUES (?, ?, ?)"),
                  {id, date, QString::fromLatin1(text)});
        // Unit and line text are the same for all lines; the repair test expects both again on the
        // positions of the new notes.
        for (const Line& l : lines)
            DB().Exec(QStringLiteral("INSERT INTO DMOV2 (DOCID, POSID, MATID, MVQTY, UMMOV, PTEXT) VALUES (?, ?, ?, ?, 'PZ', 'riga')"),
                      {id, l.pos, QLatin1String(l.matId), QVariant::fromValue(Q(l.qty))});
    }
    frmTalmora* Open()
    {
        // Goes through the function code, as a user would, so the parameter prompts of the opening
        // are covered too. While a window is open, a second call returns that one.
        app->RunFCode(QStringLiteral("Talmora"));
        return frmTalmora::Instance();
    }
    // Gives each row as its cells joined by "|". Hidden columns are included, so the order list
    // also shows the two document ids it keeps out of sight.
    QStringList ListRows(QTreeWidget* list)
    {
        QStringList rows;
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            QStringList cells;
            for (int c = 0; c < list->columnCount(); ++c)
                cells << list->topLevelItem(i)->text(c);
            rows << cells.join(u'|');
        }
        return rows;
    }
    QStringList Headers(QTreeWidget* list)
    {
        QStringList h;
        for (int c = 0; c < list->columnCount(); ++c)
            h << list->headerItem()->text(c);
        return h;
    }

    // Ids of the sales order, the delivery note and the production order, valid only after
    // Build().
    qint32 sales = 0, note = 0, odp = 0;
};

// A new company has none of the parameters: the window opens on its empty
// lists and names the parameter to set; the repair writes nothing.
TEST_P(TalmoraWindow, OpensEmptyAndNamesTheParameterStillToSet)
{
    Build();
    const QString customer = QStringLiteral("Controllo conto lavoro: impostare il cliente del conto lavoro (parametro "
                                            "CLAV_BPSID, codice del cliente) in \"Impostazioni di base\".");
    const QString movements = QStringLiteral("Controllo conto lavoro: impostare i movimenti da convertire in DDT "
                                             "(parametro CLAV_MOVS, numeri separati da virgole) in \"Impostazioni di base\".");
    const QString year =
        QStringLiteral("Controllo conto lavoro: impostare l'anno dei DDT di ingresso (parametro CLAV_YEAR) in \"Impostazioni di base\".");
    // One parameter is wrong in each case. A missing customer or an unreadable movement list is
    // named on opening and again on repair, while a missing year is named only by the repair.
    const struct
    {
        const char* movs;
        qint32 customer, year;
        QString onOpening, onRepair;
    } cases[] = {
        {"6, 7", 0, 2026, customer, customer},
        {"6, sette", 7, 2026, movements, movements},
        {"6, 7", 7, 0, QString(), year},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.movs);
        app->Base()->SetParamNum(QStringLiteral("CLAV_BPSID"), c.customer);
        app->Base()->SetParamString(QStringLiteral("CLAV_MOVS"), QLatin1String(c.movs));
        app->Base()->SetParamNum(QStringLiteral("CLAV_YEAR"), c.year);
        // Cleared before opening and again before the repair, so that each comparison sees the
        // prompts of one step only.
        boxes.Clear();
        frmTalmora* w = Open();
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(boxes.Prompts(), c.onOpening.isEmpty() ? QStringList() : QStringList{c.onOpening});
        // Without a customer no order can be listed. With a bad movement list or no year, the
        // order of customer 7 is still there.
        EXPECT_EQ(w->lvList->topLevelItemCount(), c.customer == 0 ? 0 : 1);
        boxes.Clear();
        w->cmdDDT->click();
        EXPECT_EQ(boxes.Prompts(), QStringList{c.onRepair});
        // The one note is that of Build(). Together with the unreferenced movements and the drawn
        // 4, it shows that the refused repair left the data alone.
        EXPECT_EQ(Count(QStringLiteral("DODA1")), 1);
        EXPECT_EQ(Count(QStringLiteral("DMOV1"), QStringLiteral("DOCRIF IS NOT NULL")), 0);
        EXPECT_EQ(Drawn(note, 1), "4");
        // Even without a customer the material list must open, just with no rows.
        if (c.customer == 0) {
            w->cmdPrint->click();
            ASSERT_TRUE(w->lastList);
            EXPECT_EQ(w->lastList->lvList->topLevelItemCount(), 0);
            delete w->lastList;
        }
        // The next case needs a new window, since Open() would otherwise return this one and its
        // opening prompt would not be tested.
        delete w;
    }
}

TEST_P(TalmoraWindow, TheOrderListAndTheFiveChecks)
{
    Configure();
    Build();
    // Taken before the window opens and compared at the end, so a view created and left behind
    // would show up.
    const QStringList views = DB().Views();
    frmTalmora* w = Open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Open(), w); // one instance
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Controllo Talmora"));
    EXPECT_EQ(w->parentWidget(), nullptr);
    // Sales order number and date, production order number and date, then the two ids in the
    // hidden columns 4 and 5.
    EXPECT_EQ(ListRows(w->lvList),
              QStringList{QStringLiteral("5.2026|02/04/2026|9.2026|20/04/2026|%1|%2").arg(sales).arg(odp)});
    EXPECT_TRUE(w->lvList->isColumnHidden(4) && w->lvList->isColumnHidden(5));

    // The cells are delivered, drawn, consumed and in stock. CL1 has 10 - 4 = 6 left against 5 in
    // stock, and 4 drawn against 6 consumed, so it fails both comparisons. CL2 has 6 - 0 = 6 and
    // nothing consumed, so it appears only in the full list and among the materials not drawn.
    const struct
    {
        QPushButton* button;
        const char* caption;
        QStringList rows;
    } cases[] = {
        {w->cmdPrint, "Lista controllo materiali Talmora", {"CL1|10|4|6|5", "CL2|6|0|0|6"}},
        {w->cmdChk2, "Lista materiali Talmora con disponibilità errata", {"CL1|10|4|6|5"}},
        {w->cmdChk3, "Lista materiali Talmora con scarico DDT errato", {"CL1|10|4|6|5"}},
        {w->cmdChk4, "Lista materiali Talmora scalati da DDT", {"CL1|10|4|6|5"}},
        {w->cmdChk5, "Lista materiali Talmora non scalati da DDT", {"CL2|6|0|0|6"}},
    };
    for (const auto& c : cases) {
        c.button->click();
        ASSERT_TRUE(w->lastList);
        EXPECT_EQ(w->lastList->windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(Headers(w->lastList->lvList),
                  (QStringList{"Materiale", "Qtà DDT", "Qtà Scalata", "Qtà Prod.", "Qtà C.Lav"}));
        EXPECT_EQ(ListRows(w->lastList->lvList), c.rows) << c.caption;
        w->lastList->close();
    }
    // Nothing selected: the order commands do nothing.
    for (QPushButton* b : {w->cmdOdv, w->cmdOdp, w->mdDet1, w->cmdDet2})
        b->click();
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
    // "Apri ODV" waits for the sales area; "Apri ODP" opens for viewing.
    w->lvList->topLevelItem(0)->setSelected(true);
    // The row is made selected and current, so the order commands find it whichever of the two
    // they go by.
    w->lvList->setCurrentItem(w->lvList->topLevelItem(0));
    w->cmdOdv->click();
    EXPECT_EQ(boxes.Prompts(), QStringList{QStringLiteral("Funzione non disponibile in questa installazione.")});
    QStringList opened;
    // With the hooks set, the same buttons must pass on the right document id and ask for viewing,
    // not editing.
    pes->orderHooks().OpenSalesDoc = [&](const QString& id, bool edit) { opened << "ODV " + id + (edit ? " edit" : " view"); };
    pes->orderHooks().OpenOrder = [&](bool, const QString& id, bool edit) { opened << "ODP " + id + (edit ? " edit" : " view"); };
    w->cmdOdv->click();
    w->cmdOdp->click();
    EXPECT_EQ(opened, (QStringList{QStringLiteral("ODV %1 view").arg(sales), QStringLiteral("ODP %1 view").arg(odp)}));
    w->close();
    // No views are made or left by the window.
    EXPECT_EQ(DB().Views(), views);
}

TEST_P(TalmoraWindow, RepairConvertsTheMovementsOnceAndDrawsAgain)
{
    Configure();
    Build();
    frmTalmora* w = Open();
    ASSERT_NE(w, nullptr);
    w->cmdDDT->click();
    ASSERT_EQ(boxes.Messages().size(), 1) << boxes.Prompts().join(u'\n').toStdString();
    EXPECT_EQ(boxes.Messages()[0].prompt, QStringLiteral("Ricalcolo completato"));
    EXPECT_EQ(boxes.Messages()[0].style, modMessage::OkOnly);
    // ORDDT takes the date of the movement and CONDT the date read from its text: 16/02 and 15/02
    // for movement 6. The existing note is left out by its id.
    EXPECT_EQ(Rows(QStringLiteral("SELECT DOCTP, SERIE, DOCNR, DOCYE, DOCST, BPSID, ORDDT, CONDT, ORDNR, HTEXT FROM DODA1 "
                                  "WHERE DOCID <> %1 ORDER BY DOCNR").arg(note)),
              (QStringList{"DTA|DTA|4|2026|CL|7|16/02/2026|15/02/2026|H123|DDT H123 DEL 15/02/26",
                           "DTA|DTA|5|2026|CL|7|02/03/2026|01/03/2026|H9 DE|RIF H9 DEL 01/03/2026"}));
    // Found by its number, as the id is not known beforehand. The second note is expected at the
    // next id, because the movements are converted one after the other.
    const qint32 first = Value(QStringLiteral("DODA1"), QStringLiteral("DOCID"), QStringLiteral("DOCNR = 4"), {}).toInt();
    EXPECT_EQ(Rows(QStringLiteral("SELECT POSID, POSST, MATID, MATXT, PTEXT, ORQTY, UMQTY FROM DODA2 WHERE DOCID = %1 "
                                  "ORDER BY POSID").arg(first)),
              (QStringList{"1|CL|CL1|Materiale CL1|riga|3|PZ", "2|CL|CL2|Materiale CL2|riga|1|PZ"}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT DOCID, TDCRIF, DOCRIF FROM DMOV1 ORDER BY DOCID")),
              (QStringList{QStringLiteral("6|A|%1").arg(first), QStringLiteral("7|A|%1").arg(first + 1)}));
    // CL1 drawn again: 6 from the sales order's own note, the stale pair gone.
    EXPECT_EQ(Drawn(note, 1), "6");
    EXPECT_EQ(Drawn(first, 1), "0");
    EXPECT_EQ(Rows(QStringLiteral("SELECT DOCID, POSID, DDTID, DDTPS, MATID FROM DODV5")),
              QStringList{QStringLiteral("%1|1|%2|1|CL1").arg(sales).arg(note)});

    // The delivery notes the sales order drew from.
    w->lvList->topLevelItem(0)->setSelected(true);
    w->lvList->setCurrentItem(w->lvList->topLevelItem(0));
    // The first detail list has one row for each note drawn from; the second, below, sets the sold
    // material beside the one drawn.
    w->mdDet1->click();
    ASSERT_TRUE(w->lastList);
    EXPECT_EQ(w->lastList->windowTitle(), QStringLiteral("Riepilog DDT scaricati da ordine: 5.2026"));
    EXPECT_EQ(ListRows(w->lastList->lvList), QStringList{"5.2026|02/04/2026|RIF-C|B-1|10/01/2026"});
    w->cmdDet2->click();
    EXPECT_EQ(Headers(w->lastList->lvList), (QStringList{"Doc.Vend.", "Dt. Vend.", "Rif. Vend.", "Mat. Vend.", "Doc. DDT.",
                                                         "Rif. DDT", "dt. DDT", "Mat. DDT"}));
    EXPECT_EQ(ListRows(w->lastList->lvList), QStringList{"5.2026|02/04/2026|RIF-C|PROD|3.2026|B-1|10/01/2026|CL1"});

    // Again: no further note, the same drawing.
    boxes.Clear();
    // The movements now refer to their notes, so they are not converted again: the count stays at
    // 3, one from Build() and two made here. The drawing starts afresh, so 6 does not become 12.
    w->cmdDDT->click();
    EXPECT_EQ(boxes.Prompts(), QStringList{QStringLiteral("Ricalcolo completato")});
    EXPECT_EQ(Count(QStringLiteral("DODA1")), 3);
    EXPECT_EQ(Drawn(note, 1), "6");
}

TEST_P(TalmoraWindow, AnUnreadableMovementStopsTheRepairAndChangesNothing)
{
    Configure();
    Build();
    Movement(8, "senza data H1", QDate(2026, 3, 5), {{1, "CL2", "1"}});
    // Movement 8 has no "DEL" with a date and stands between two good ones. Movement 6 comes first
    // and could be converted, so a note kept from it would show that the repair was only half
    // undone.
    app->Base()->SetParamString(QStringLiteral("CLAV_MOVS"), QStringLiteral("6,8,7"));
    frmTalmora* w = Open();
    ASSERT_NE(w, nullptr);
    w->cmdDDT->click();
    ASSERT_EQ(boxes.Prompts().size(), 1);
    EXPECT_TRUE(boxes.Prompts()[0].contains(QStringLiteral("Il movimento 8 ")) &&
                boxes.Prompts()[0].contains(QStringLiteral("\"DEL\"")))
        << boxes.Prompts()[0].toStdString();
    EXPECT_EQ(Count(QStringLiteral("DODA1")), 1);
    EXPECT_EQ(Count(QStringLiteral("DMOV1"), QStringLiteral("DOCRIF IS NOT NULL")), 0);
    EXPECT_EQ(Drawn(note, 1), "4");
    // The stale pair is still there as well, so the old drawing was not cleared before the stop.
    EXPECT_EQ(Count(QStringLiteral("DODV5")), 1);
    // The failed repair must also close its transaction, or later work on this connection would
    // run inside it.
    EXPECT_EQ(DB().TransactionDepth(), 0);
}

TEST_P(TalmoraWindow, AnotherWorkstationsWindowOutlivesThisOne)
{
    Configure();
    Build();
    const Talmora::Settings settings = Talmora::ReadSettings(*app->Base());
    // Both windows are built directly, since Open() would give the same one twice. Deleting the
    // first must not take away anything the second uses.
    auto* mine = new frmTalmora(*app, settings);
    // Lives on the stack, so it is destroyed before TearDown() runs; Instance() must not name it
    // by then, or it would be deleted twice.
    frmTalmora other(*app, settings);
    delete mine;
    other.cmdPrint->click();
    ASSERT_TRUE(other.lastList);
    EXPECT_EQ(ListRows(other.lastList->lvList).size(), 2);
    delete other.lastList;
}

// Workstations repairing at once: each movement becomes one delivery note and
// is referenced once; the others find it taken and make none. They once read
// the movements before the series queued them and made a second note each.
TEST_P(TalmoraWindow, WorkstationsRepairingAtOnceMakeEachNoteOnce)
{
    Configure();
    Build();
    const Talmora::Settings settings = Talmora::ReadSettings(*app->Base());
    // Copied before any thread starts, so the threads share one constant copy and do not go back
    // to the application object.
    const ProdOrderHooks hooks = app->PeS()->orderHooks();
    const int clients = 4;
    std::vector<std::unique_ptr<clsDB>> dbs;
    // Each client gets its own connection, as a separate workstation would have; transactions and
    // locks then really meet in the database.
    for (int c = 0; c < clients; ++c)
        dbs.push_back(Database().OpenAnother());
    std::atomic<int> failed{0};
    const auto repair = [&](clsDB& db) {
        // An exception leaving a thread function would end the whole program, so errors are caught
        // here, counted and reported as test failures. The counter is atomic because several
        // threads may raise it.
        try {
            Talmora::Repair(db, settings, hooks, [](const QString& matId) { return matId; });
        } catch (const TorvikError& e) {
            ++failed;
            ADD_FAILURE() << e.Description().toStdString();
        }
    };
    // On SQLite the repairs run one after another, which tests the repetition but not the
    // competition.
    if (IsSQLite()) {
        for (auto& db : dbs)
            repair(*db);
    } else {
        // Holds the threads until all four have arrived, so that the repairs overlap as much as
        // possible.
        std::barrier start(clients);
        std::vector<std::thread> threads;
        // The pointer is copied into the lambda, so each thread keeps its own connection when the
        // loop moves on.
        for (auto& db : dbs)
            threads.emplace_back([&, d = db.get()] {
                start.arrive_and_wait();
                repair(*d);
            });
        // All threads must have ended before the results are read and the connections closed.
        for (std::thread& t : threads)
            t.join();
    }
    EXPECT_EQ(failed.load(), 0);
    EXPECT_EQ(Count(QStringLiteral("DODA1")), 3);
    // Counts the positions of the note each movement refers to: 2 for movement 6 and 1 for
    // movement 7. A note made twice would show in the count of DODA1 above.
    EXPECT_EQ(Rows(QStringLiteral("SELECT m.DOCID, d.ORDNR, COUNT(*) FROM DMOV1 m JOIN DODA1 d ON d.DOCID = m.DOCRIF "
                                  "JOIN DODA2 p ON p.DOCID = d.DOCID GROUP BY m.DOCID, d.ORDNR ORDER BY m.DOCID")),
              (QStringList{"6|H123|2", "7|H9 DE|1"}));
    EXPECT_EQ(Drawn(note, 1), "6");
    for (auto& db : dbs)
        db->CloseDB();
}

// Tests the two text readers without window or database. The date needs "DEL" in capitals followed
// by a numeric date, with a year of two or four digits: 06 is read as 2006.
TEST(TalmoraText, DateAndReference)
{
    EXPECT_EQ(Talmora::TextDate(QStringLiteral("DDT H1 DEL 05/11/06")), QDate(2006, 11, 5));
    EXPECT_EQ(Talmora::TextDate(QStringLiteral("DEL 05/11/2006 x")), QDate(2006, 11, 5));
    EXPECT_FALSE(Talmora::TextDate(QStringLiteral("del 05/11/06")));
    EXPECT_FALSE(Talmora::TextDate(QStringLiteral("DEL 5 novembre")));
    // Five characters from the H, blank included, give "H42 D". "H42" by itself is too short and
    // gives nothing, as does a text with no H.
    EXPECT_EQ(Talmora::TextReference(QStringLiteral("N. H42 DEL")), QStringLiteral("H42 D"));
    EXPECT_FALSE(Talmora::TextReference(QStringLiteral("H42")));
    EXPECT_FALSE(Talmora::TextReference(QStringLiteral("nessun riferimento")));
}

// The TEST_P cases run only through this instantiation; the plain text test above does not depend
// on it.
TORVIK_ON_BOTH_BACKENDS(TalmoraWindow);
