// The production orders of a made-to-order document saved as final, over
// recording production hooks: one per delivery date or one per position in
// date order, their type by kind, deleted rows left out, and all or none with
// the document back to waiting.
#include "DataError.h"
#include "FlowFixture.h"
#include "cBase.h"
#include "cDocOrder.h"
#include "cProdStock.h"
#include "cSalesDelivery.h"
#include "controls/cGrid.h"
#include "windows/frmLogOperation.h"
#include "windows/frmOdvDoc.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

using namespace sales_test;

namespace {

const QString NotAvailable = QStringLiteral("Funzione non disponibile in questa installazione.");

// Works document 1 through the real form while the hooks stand in for production. The hooks note
// each request in calls, and the length of that list also decides which request fails, so a test
// that saves twice clears it in between.
class OrderProduction : public FlowTest
{
protected:
    void SetUp() override
    {
        FlowTest::SetUp();
        // A fatal failure in the base SetUp does not stop this one, and the updates below need its
        // database.
        if (HasFatalFailure())
            return;
        // Made to order, waiting; position 2 has no date of its own (the
        // header's 20/10), position 3 shares it, position 1 comes later.
        DB().Exec(QStringLiteral("UPDATE DODV1 SET DOCTP = 'ODC', DOCST = 'WT', ORDGO = 0 WHERE DOCID = 1"));
        // The date order (2 and 3, then 1) differs from the position order on purpose of the
        // checks: code that walked the positions by number would give another sequence.
        DB().Exec(QStringLiteral("UPDATE DODV2 SET DTDEL = ? WHERE DOCID = 1 AND POSID = 1"), {QDate(2015, 11, 5)});
        DB().Exec(QStringLiteral("UPDATE DODV2 SET DTDEL = ? WHERE DOCID = 1 AND POSID = 3"), {QDate(2015, 10, 20)});
    }

    // A production order row as the hooks make it, with the next number.
    qint32 Order(const QString& type)
    {
        // One more than the rows present, so an empty table gives 1. After a rollback or a DELETE
        // of the orders the count starts again.
        const qint32 nr = qint32(Count(QStringLiteral("DODP1"))) + 1;
        return DB()
            .ExecInsert(QStringLiteral("INSERT INTO DODP1 (DOCTP, DOCST, DOCYE, DOCNR, RFTYP, RFDOC) "
                                       "VALUES (?, 'OP', 2026, ?, 'O', 1)"),
                        {type, nr})
            .toInt();
    }
    // Recording hooks; failAt (1 = first call) throws there, zeroAt gives 0.
    void Hooks(int failAt = 0, int zeroAt = 0)
    {
        // The limits are captured by value because the hook outlives this call; this is captured
        // for calls and Order.
        app->SD()->hooks().FabbToOdp = [=, this](const QString& mat, Quantity qty, const QDate& due, const QString& text,
                                                 const QString& type, const QString& cls, const QString& doc,
                                                 const QString& pos, const QString& htext) {
            // Noted before the throw below, so a failing request counts as well. An empty argument
            // leaves two bars together: "B2|4|2015-10-20||ODL|O|1|2|" has no text, and the bar at
            // the end is an empty htext.
            calls << QStringList{mat, qty.ToPlainDisplay(), due.toString(Qt::ISODate), text, type, cls, doc, pos, htext}
                         .join(u'|');
            // The list already holds the current request, so its size is at least 1 and the
            // default 0 matches none.
            if (calls.size() == failAt)
                throw TorvikError(DataError::Refused, QStringLiteral("cDocProdEx"), QStringLiteral("distinta mancante"));
            return calls.size() == zeroAt ? 0 : Order(type);
        };
        // The hook for orders by date gets only the document and the date, and reports "no order"
        // with an empty string where the other one gives 0.
        app->PeS()->hooks().OdvToOdp = [=, this](const QString& doc, const QString& date) {
            calls << doc + u'|' + date;
            if (calls.size() == failAt)
                throw TorvikError(DataError::Refused, QStringLiteral("cDocProduction"), QStringLiteral("distinta mancante"));
            return calls.size() == zeroAt ? QString() : QString::number(Order(QStringLiteral("ODP")));
        };
    }
    // Opens the document, deletes the positions asked, ticks the final box and saves.
    void SaveFinal(std::initializer_list<int> deleteRows = {})
    {
        // Must be in place before showDoc, which opens the form modally and comes back only when
        // it is closed; this handler plays the user in the meantime.
        modModal::ScopedHandler<frmOdvDoc> user([&](frmOdvDoc& w) {
            w.ShowSection(2);
            for (int row : deleteRows) {
                w.grdDet->SetSelectedRow(row);
                // The answer is queued before the click, because the question comes up and is
                // answered inside it.
                boxes.Queue(modMessage::Yes);
                w.cmdDel->click();
            }
            w.chkOk->setChecked(true);
            w.cmdOk->click();
            // This holds in the failure tests too: the form closes as accepted although no order
            // was made, and the failure shows only in the boxes and the rows.
            EXPECT_TRUE(w.OK) << boxes.Prompts().join(u'|').toStdString();
        });
        bool edit = true;
        app->SD()->showDoc(QStringLiteral("1"), edit);
    }
    // State and final flag joined by a bar: "OW|1" after the orders are made, "WT|1" when they
    // failed and the flag stayed.
    QString Head() { return Rows(QStringLiteral("SELECT DOCST, ORDGO FROM DODV1 WHERE DOCID = 1")); }

    QStringList calls;
};

TEST_P(OrderProduction, OnePerDeliveryDateOrOnePerPositionInDateOrder)
{
    Hooks();
    QStringList lines;
    QString title;
    // Copies the title and lines into the locals above, then closes the list, since a modal form
    // left open would block the save.
    modModal::ScopedHandler<frmLogOperation> log([&](frmLogOperation& f) {
        title = f.Label1->text();
        for (int i = 0; i < f.LineCount(); ++i)
            lines << f.LineText(i);
        f.cmdCancel->click();
    });
    SaveFinal();
    // Three positions give two requests, because positions 2 and 3 share 20/10.
    EXPECT_EQ(calls, (QStringList{"1|20/10/2015", "1|05/11/2015"}));
    // The mode by date leaves no lines in the list of created documents; only the mode by position
    // fills it below.
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_EQ(Head(), QStringLiteral("OW|1"));

    // The same document again, with orders with phases: one per position, by date.
    calls.clear();
    // Order numbers by counting rows, so the old ones must go for the lines to begin at 1.2026
    // again.
    DB().Exec(QStringLiteral("DELETE FROM DODP1"));
    // The save had moved the document to OW. The type changes as well, and with OCL the hook is
    // asked for ODL, where ODC gives ODP.
    DB().Exec(QStringLiteral("UPDATE DODV1 SET DOCST = 'WT', ORDGO = 0, DOCTP = 'OCL' WHERE DOCID = 1"));
    // This parameter switches from one order per date to one per position.
    app->Base()->SetParamFlag(QStringLiteral("NEWODP"), true);
    SaveFinal();
    // By date first, then by position within a date: 2 and 3 on 20/10, then 1 on 05/11.
    EXPECT_EQ(calls, (QStringList{"B2|4|2015-10-20||ODL|O|1|2|", "C3|3|2015-10-20||ODL|O|1|3|",
                                  "A1|5|2015-11-05||ODL|O|1|1|"}));
    EXPECT_EQ(title, QStringLiteral("Lista documenti di produzione creati"));
    EXPECT_EQ(lines, (QStringList{"Creato documento 1.2026 per posizione 2", "Creato documento 2.2026 per posizione 3",
                                  "Creato documento 3.2026 per posizione 1"}));
    EXPECT_EQ(Head(), QStringLiteral("OW|1"));
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << boxes.Prompts().join(u'|').toStdString();
}

TEST_P(OrderProduction, ASessionKilledDuringTheSaveIsOneBoxAndTheNextSaveWrites)
{
    if (IsSQLite())
        GTEST_SKIP() << "an embedded file has no server session to lose";
    // The session ends while the save makes its second production order.
    Hooks();
    // A copy taken before the hook is replaced; the wrapper calls it, and reading the hook at call
    // time would make the wrapper call itself.
    const auto orders = app->PeS()->hooks().OdvToOdp;
    app->PeS()->hooks().OdvToOdp = [&, orders](const QString& doc, const QString& date) {
        // One request noted means the second is about to run, so the session dies with the first
        // order written but not committed.
        if (calls.size() == 1)
            Database().KillSession(DB());
        return orders(doc, date);
    };
    modModal::ScopedHandler<frmLogOperation> log([&](frmLogOperation& f) { f.cmdCancel->click(); });
    SaveFinal();
    ASSERT_EQ(boxes.Prompts().size(), 1) << boxes.Prompts().join(u'|').toStdString();
    EXPECT_TRUE(boxes.Prompts()[0].contains(QStringLiteral("La connessione al database si è interrotta: l'operazione "
                                                           "non è stata completata e nessuna modifica è stata salvata")))
        << boxes.Prompts()[0].toStdString();
    // The first order is gone as well, which shows that it was part of the same transaction as the
    // rest.
    EXPECT_EQ(Count(QStringLiteral("DODP1")), 0);
    EXPECT_EQ(Rows(QStringLiteral("SELECT DOCST FROM DODV1 WHERE DOCID = 1")), QStringLiteral("WT"));

    // The next save runs on a session opened again and makes both orders.
    calls.clear();
    boxes.Clear();
    // Puts the plain hooks back. With calls cleared, the wrapper would kill the session again at
    // the second request.
    Hooks();
    SaveFinal();
    EXPECT_EQ(calls, (QStringList{"1|20/10/2015", "1|05/11/2015"}));
    EXPECT_EQ(Count(QStringLiteral("DODP1")), 2);
    EXPECT_EQ(Head(), QStringLiteral("OW|1"));
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << boxes.Prompts().join(u'|').toStdString();
}

TEST_P(OrderProduction, APositionDeletedBeforeTheSaveGetsNoOrder)
{
    Hooks();
    SaveFinal({1}); // position 1, the only one of 05/11
    // With position 1 gone nothing is due on 05/11, so that date makes no request.
    EXPECT_EQ(calls, QStringList{"1|20/10/2015"});
    calls.clear();
    DB().Exec(QStringLiteral("UPDATE DODV1 SET DOCST = 'WT', ORDGO = 0 WHERE DOCID = 1"));
    app->Base()->SetParamFlag(QStringLiteral("NEWODP"), true);
    modModal::ScopedHandler<frmLogOperation> log([&](frmLogOperation& f) { f.cmdCancel->click(); });
    // The first save removed position 1 from the document, so grid row 1 is now position 2 and
    // only position 3 is left to order.
    SaveFinal({1});
    EXPECT_EQ(calls, (QStringList{"C3|3|2015-10-20||ODP|O|1|3|"}));
}

TEST_P(OrderProduction, AFailureLeavesNoOrderAndTheDocumentWaiting)
{
    const struct
    {
        const char* name;
        bool phased;
        // Which request throws and which gives no order, counted from 1; 0 means none. The third
        // by position is position 1, the latest date, hence its number in that message.
        int failAt, zeroAt;
        bool hooks;
        // The requests expected, the failing one included; those after it must not be made.
        int calls;
        const char* box; // the start of the one box
    } cases[] = {
        {"second date throws", false, 2, 0, true, 2, "Errore 3219 (distinta mancante) nella procedura Modulo di classe cDocOrder->pCreateODP"},
        {"second date gives none", false, 0, 2, true, 2, "Errore 3219 (Ordine di produzione non creato per la consegna del 05/11/2015) nella procedura Modulo di classe cDocOrder->pCreateODP"},
        {"second position throws", true, 2, 0, true, 2, "Errore 3219 (distinta mancante) nella procedura Modulo di classe cDocOrder->pCreateODP"},
        {"third position gives 0", true, 0, 3, true, 3, "Errore 3219 (Ordine di produzione non creato per la posizione 1) nella procedura Modulo di classe cDocOrder->pCreateODP"},
        {"no production orders", false, 0, 0, false, 0, "Funzione non disponibile in questa installazione."},
        {"no orders with phases", true, 0, 0, false, 0, "Funzione non disponibile in questa installazione."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The hooks compare the size of this list with their limits, so a leftover entry would
        // move the failure to an earlier request.
        calls.clear();
        boxes.Clear();
        DB().Exec(QStringLiteral("UPDATE DODV1 SET DOCST = 'WT', ORDGO = 0 WHERE DOCID = 1"));
        app->Base()->SetParamFlag(QStringLiteral("NEWODP"), c.phased);
        if (c.hooks) {
            Hooks(c.failAt, c.zeroAt);
        } else {
            // An empty hook stands for an installation without production, which has to end in a
            // message and not in a call.
            app->SD()->hooks().FabbToOdp = nullptr;
            app->PeS()->hooks().OdvToOdp = nullptr;
        }
        modModal::ScopedHandler<frmLogOperation> log([&](frmLogOperation& f) {
            ADD_FAILURE() << "no list after a failure";
            f.cmdCancel->click();
        });
        SaveFinal();
        EXPECT_EQ(calls.size(), c.calls);
        EXPECT_EQ(boxes.Prompts(), QStringList{QString::fromUtf8(c.box)});
        // In the case "third position gives 0" two orders had already been written; they must
        // vanish with the failure.
        EXPECT_EQ(Count(QStringLiteral("DODP1")), 0);
        // The final flag stays: the next save with the box ticked tries again.
        EXPECT_EQ(Head(), QStringLiteral("WT|1"));
    }
}

} // namespace

TORVIK_ON_BOTH_BACKENDS(OrderProduction);
