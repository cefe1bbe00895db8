// Progress of production orders: the requests of a progress, the split of
// positions with a bill, the remainder, and what a failure leaves.
#include "ProgressFixture.h"

#include "TorvikError.h"
#include "controls/cExplorerBar.h"
#include "controls/cGrid.h"
#include "modMessage.h"
#include "windows/frmListDet.h"
#include "windows/frmOdpDoc.h"
#include "windows/frmProdItem.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

using namespace production_test;

namespace {

class OdpProgress : public ProgressTest
{
};

TORVIK_ON_BOTH_BACKENDS(OdpProgress);

const QString kSplitQuestion = QStringLiteral(
    "Attenzione: è stata inserita una quantità minore di quella prevista o la posizione è già stata avanzata.\r\n"
    "Verrà creata una nuova posizione con sviluppo distinta separato\r\n"
    "Si vuole proseguire ugualmente?");

TEST_P(OdpProgress, RequestsOfOneProgressWithTheirTextsAndShares)
{
    // C1 is customer material of partner 9; P is made on contract.
    DB().Exec(QStringLiteral("UPDATE MMAT1 SET TIPAP = 'CL' WHERE MATID = 'C1'"));
    PutStock("C1", "0", 9, "50");
    Position(QStringLiteral("P"), QStringLiteral("C1"), "3", QStringLiteral("DB"), QString(), 3);
    const qint32 id = StoredOrder({{"K", "1"}, {"P", "10"}});
    auto doc = Loaded(id);
    Quantity half = Q("5");
    ASSERT_TRUE(doc->pCreateMov(2, half));
    QStringList got;
    for (const MovPosting::Request& r : doc->MovRequests())
        got << QStringList{r.matId, r.qty.ToPlainDisplay(), r.sign, r.movId, r.mgfld, r.htext, r.ptext,
                           r.skchk ? QStringLiteral("1") : QStringLiteral("0"), QString::number(r.bpsid),
                           QString::number(r.posRif), r.docTyp, QString::number(r.docRif == id)}
                   .join(u'|');
    EXPECT_EQ(got, (QStringList{
                       "P|5|+|EMPR|Stock|Avanzamento produzione: rif. 1.2026|posizione di riferimento: 2|0|0|2|P|1",
                       "S|5|+|EMPR|Stock|Avanzamento produzione: rif. 1.2026|riferimento pos.: 2-1|0|0|2|P|1",
                       "S|5|-|UMPR|Stock|Prelievo di produzione: rif. 1.2026|riferimento pos.: 2-1|1|0|2|P|1",
                       "M2|5|-|UMPR|Stock|Prelievo di produzione: rif1.2026|riferimento pos.: 2|0|0|2|P|1",
                       "C1|15|-|UMCL|InWk|Scarico da produzione: rif1.2026|riferimento pos.: 2|0|9|2|P|1",
                       "M1|10|-|UMPR|Stock|Prelievo di produzione: rif1.2026|riferimento pos.: 2-1|0|0|2|P|1"}));
    // The rows grew by exactly the shares; the position is in work.
    EXPECT_EQ(Positions(*doc), (QStringList{"1 - OP 1 0", "2 U OW 10 5"}));
    EXPECT_EQ(doc->Order().subs[0].qtyEm.value_or(Quantity()), Q("5"));
    QStringList withdrawn;
    for (const OdpFabb& f : doc->Order().fabbs)
        withdrawn << f.matSe + u' ' + f.qtyUm.ToPlainDisplay();
    EXPECT_EQ(withdrawn, (QStringList{"M2 5", "C1 15", "M1 10"}));

    // A product made on contract adds its issue out of the customer's stock.
    DB().Exec(QStringLiteral("UPDATE MMAT1 SET TIPAP = 'CL' WHERE MATID = 'K'"));
    PutStock("K", "0", 9, "4");
    Quantity one = Q("1");
    ASSERT_TRUE(doc->pCreateMov(1, one));
    EXPECT_EQ(Requests(*doc).mid(6), (QStringList{"K 1 + EMPR", "K 1 - UMCL"}));
    EXPECT_EQ(doc->MovRequests().back().ptext, QStringLiteral("produzione posizone : 1"));
    EXPECT_EQ(doc->MovRequests().back().htext, QStringLiteral("Scarico da produzione: rif. 1.2026"));
    EXPECT_EQ(doc->MovRequests().back().bpsid, 9);
}

TEST_P(OdpProgress, SplitAndInPlaceProgressAsTheQuestionsAnswer)
{
    const qint32 id = StoredOrder({{"K", "10"}, {"P", "10"}});
    // Without a bill, a part: in place, "OW", no question.
    {
        auto doc = Loaded(id);
        boxes.Clear();
        qint32 pos = 1;
        Quantity q = Q("4");
        EXPECT_TRUE(doc->pPosProgress(pos, q));
        EXPECT_TRUE(boxes.Prompts().isEmpty());
        EXPECT_EQ(Positions(*doc)[0], QStringLiteral("1 U OW 10 4"));
        EXPECT_EQ(doc->DocState(), QStringLiteral("OW"));
    }
    // With a bill, the whole remainder of a never-progressed position: no split, it closes.
    {
        auto doc = Loaded(id);
        boxes.Clear();
        qint32 pos = 2;
        Quantity q = Q("10");
        EXPECT_TRUE(doc->pPosProgress(pos, q));
        EXPECT_TRUE(boxes.Prompts().isEmpty());
        EXPECT_EQ(Positions(*doc)[1], QStringLiteral("2 U CL 10 10"));
    }
    // With a bill, a part: the question; No changes nothing, Yes splits.
    for (const modMessage::Result answer : {modMessage::No, modMessage::Yes}) {
        auto doc = Loaded(id);
        boxes.Clear();
        boxes.Queue(answer);
        qint32 pos = 2;
        Quantity q = Q("4");
        EXPECT_EQ(doc->pPosProgress(pos, q), answer == modMessage::Yes);
        ASSERT_FALSE(boxes.Messages().isEmpty());
        EXPECT_EQ(boxes.Messages()[0].prompt, kSplitQuestion);
        EXPECT_EQ(boxes.Messages()[0].style,
                  modMessage::YesNo | modMessage::DefaultButton2 | modMessage::Information);
        if (answer == modMessage::No) {
            EXPECT_EQ(Positions(*doc), (QStringList{"1 - OP 10 0", "2 - OP 10 0"}));
            EXPECT_TRUE(doc->MovRequests().empty());
            continue;
        }
        // The new position carries the progress, the existing one the rest of the plan.
        EXPECT_EQ(pos, 3);
        EXPECT_EQ(Positions(*doc), (QStringList{"1 - OP 10 0", "2 U OP 6 0", "3 I CL 4 4"}));
        EXPECT_EQ(Pos(*doc, 3).posRf, 2);
        // Nothing of the existing position was produced: its rows follow its lowered plan,
        // so its rest withdraws 12 of M1 and not 20 (8 + 12 in all).
        doc->AdvanceRemainder(2);
        Quantity m1;
        for (const MovPosting::Request& r : doc->MovRequests())
            if (r.matId == u"M1")
                m1 += r.qty;
        EXPECT_EQ(m1, Q("20"));
        EXPECT_EQ(Positions(*doc), (QStringList{"1 - OP 10 0", "2 U CL 6 6", "3 I CL 4 4"}));
    }
}

TEST_P(OdpProgress, MoreThanTheRemainderAndTheSoundSplit)
{
    const qint32 id = StoredOrder({{"K", "10"}, {"P", "10"}});
    DB().Exec(QStringLiteral("UPDATE DODP2 SET QTYUM = 4, POSST = 'OW' WHERE DOCID = ?"), {id});
    // A progressed position with a bill, 10 on a plan of 10 with 4 produced:
    // the existing plan never below what it produced, and closed.
    auto doc = Loaded(id);
    boxes.Clear();
    boxes.Queue(modMessage::Yes);
    qint32 pos = 2;
    Quantity q = Q("10");
    EXPECT_TRUE(doc->pPosProgress(pos, q));
    EXPECT_EQ(boxes.Prompts(), QStringList{kSplitQuestion});
    EXPECT_EQ(Positions(*doc), (QStringList{"1 - OW 10 4", "2 U CL 4 4", "3 I CL 10 10"}));

    // The dialog: more than the remainder asks first; No stops there.
    QStringList shown;
    modModal::ScopedHandler<frmOdpDoc> window([&](frmOdpDoc& w) {
        w.grdDet->SetSelectedRow(1);
        modModal::ScopedHandler<frmProdItem> qty([&](frmProdItem& d) {
            shown << d.windowTitle() << d.lblTitle->text() << d.txtMatID->text() << d.lblMatDes->text()
                  << d.cmbUM->property("Tag").toString() << d.txtQty->text() << d.lblSign->text()
                  << QString::number(d.OK);
            d.txtQty->setText(QStringLiteral("7,5"));
            d.cmdOk->click();
        });
        boxes.Clear();
        boxes.Queue(modMessage::No);
        w.ebcShow_ItemClick(QStringLiteral("AVPOS"));
        EXPECT_EQ(boxes.Prompts(), QStringList{"Attenzione: è stata inserita una quantità maggiore di quella prevista.\r\n"
                                               "Si vuole proseguire ugualmente?"});
        // Yes: in place, no split question for an item without a bill.
        boxes.Clear();
        boxes.Queue(modMessage::Yes);
        w.ebcShow_ItemClick(QStringLiteral("AVPOS"));
        EXPECT_EQ(boxes.Prompts().size(), 1);
        // Sub-positions and requirement rows are refused before any dialog.
        for (int r = 1; r <= w.grdDet->Rows(); ++r) {
            const QString kind = w.grdDet->CellText(r, frmOdpDoc::ColType);
            if (kind != u"S" && kind != u"F")
                continue;
            boxes.Clear();
            w.grdDet->SetSelectedRow(r);
            w.ebcShow_ItemClick(QStringLiteral("AVPOS"));
            EXPECT_EQ(boxes.Prompts(),
                      QStringList{kind == u"S" ? QStringLiteral("Le sottoposizioni non possono essere avanzate direttamente")
                                               : QStringLiteral("I materiali indicati come fabbisogno dipendente non "
                                                                "possono essere avanzati direttamente")});
        }
        boxes.Clear();
        w.cmdCancel->click();
    });
    cDocProduction open(*app);
    open.ShowWarnings = false;
    open.OpenDoc(QString::number(id), true);
    EXPECT_EQ(shown.mid(0, 8), (QStringList{"avanzamento di produzione", "Avanzamento della posizione", "K",
                                            "Articolo K", "PZ", "6", "+", "0"}));
    ASSERT_EQ(shown.size(), 16);
}

TEST_P(OdpProgress, TheRemainderRoundsHalfToEven)
{
    struct Case
    {
        const char* name;
        const char* qtyEm;
        bool question;
        QString after;
    };
    const Case cases[] = {
        {"never progressed", "0", false, "2 U CL 10 10"},
        {"fully progressed", "10", false, "2 U CL 10 10"},
        {"0,4 left", "9.6", false, "2 U CL 10 10"},
        {"0,6 left", "9.4", true, "2 U CL 9,4 9,4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qint32 id = StoredOrder({{"K", "1"}, {"P", "10"}});
        DB().Exec(QStringLiteral("UPDATE DODP2 SET QTYUM = ? WHERE DOCID = ? AND POSID = 2"),
                  {QVariant::fromValue(Q(c.qtyEm)), id});
        auto doc = Loaded(id);
        boxes.Clear();
        boxes.Queue(modMessage::Yes);
        doc->AdvanceRemainder(2);
        EXPECT_EQ(boxes.Prompts().contains(kSplitQuestion), c.question);
        EXPECT_EQ(Positions(*doc)[1], c.after);
        const bool moved = QString::fromLatin1(c.qtyEm) != u"10";
        EXPECT_EQ(!doc->MovRequests().empty(), moved);
        // The direct path leaves the order's state alone.
        EXPECT_EQ(doc->DocState(), c.question ? QStringLiteral("OW") : QStringLiteral("OP"));
    }
    // Position 0 does nothing.
    auto doc = Loaded(StoredOrder({{"K", "1"}}));
    boxes.Clear();
    doc->AdvanceRemainder(0);
    EXPECT_TRUE(boxes.Prompts().isEmpty());
    EXPECT_TRUE(doc->MovRequests().empty());
}

TEST_P(OdpProgress, AFailedOrRefusedProgressLeavesTheOrderAsItWas)
{
    const qint32 id = StoredOrder({{"K", "10"}, {"P", "10"}});
    // A fault after the product's requests: nothing of the progress stays.
    {
        auto doc = Loaded(id);
        const QStringList before = Positions(*doc);
        doc->Fault = [](const char* step) {
            if (QLatin1String(step) == QLatin1String("pCreateMov"))
                throw TorvikError(DataError::Refused, QStringLiteral("test"), QStringLiteral("guasto"));
        };
        boxes.Clear();
        doc->AdvanceRemainder(2);
        EXPECT_EQ(Positions(*doc), before);
        EXPECT_TRUE(doc->MovRequests().empty());
        ASSERT_EQ(boxes.Prompts().size(), 1);
        EXPECT_TRUE(boxes.Prompts()[0].contains(QStringLiteral("cDocProduction->AdvanceRemainder")));
        // The same inside pPosProgress after a split: the split goes too.
        boxes.Clear();
        boxes.Queue(modMessage::Yes);
        qint32 pos = 2;
        Quantity q = Q("3");
        EXPECT_FALSE(doc->pPosProgress(pos, q));
        EXPECT_EQ(Positions(*doc), before);
        EXPECT_EQ(doc->LastPos(), 2);
        EXPECT_TRUE(boxes.Prompts().last().contains(QStringLiteral("cDocProduction->pPosProgress")));
    }
    // A plan of 0 with requirement rows: the message, nothing changed.
    DB().Exec(QStringLiteral("UPDATE DODP2 SET ORQTY = 0 WHERE DOCID = ? AND POSID = 2"), {id});
    {
        auto doc = Loaded(id);
        const QStringList before = Positions(*doc);
        boxes.Clear();
        doc->AdvanceRemainder(2);
        qint32 pos = 2;
        Quantity q = Q("1");
        EXPECT_FALSE(doc->pPosProgress(pos, q));
        const QString text = QStringLiteral("Impossibile avanzare la posizione 2: la quantità della posizione è 0.");
        EXPECT_EQ(boxes.Prompts(), (QStringList{text, text}));
        EXPECT_EQ(boxes.Messages()[0].style, modMessage::OkOnly | modMessage::Exclamation);
        EXPECT_EQ(Positions(*doc), before);
        EXPECT_TRUE(doc->MovRequests().empty());
    }
    // Materials missing after a split: the split stays, nothing is progressed.
    DB().Exec(QStringLiteral("UPDATE DODP2 SET ORQTY = 10 WHERE DOCID = ? AND POSID = 2"), {id});
    DB().Exec(QStringLiteral("UPDATE STOCK SET FREQY = 0 WHERE MATID = 'M2'"));
    {
        auto doc = Loaded(id);
        modModal::ScopedHandler<frmListDet> list([](frmListDet& f) { f.close(); });
        boxes.Clear();
        boxes.Queue(modMessage::Yes);
        qint32 pos = 2;
        Quantity q = Q("3");
        EXPECT_FALSE(doc->pPosProgress(pos, q));
        EXPECT_EQ(Positions(*doc), (QStringList{"1 - OP 10 0", "2 U OP 7 0", "3 I OP 3 0"}));
        EXPECT_TRUE(doc->MovRequests().empty());
    }
}

// The quantity dialog of a progress is the one shared instance: the same
// window at each "AVPOS", kept after it closes, and laid out again for each
// caller, whatever the one before left in it.
TEST_P(OdpProgress, TheProgressUsesTheSharedQuantityDialog)
{
    const qint32 id = StoredOrder({{"K", "10"}});
    // Another operation left it filled in and confirmed.
    frmProdItem& shared = frmProdItem::Shared();
    shared.setWindowTitle(QStringLiteral("Prelievo materiali di produzione"));
    shared.lblSign->setText(QStringLiteral("-"));
    shared.lblMov->setText(QStringLiteral("q.tà odp:"));
    shared.txtDispo->setText(QStringLiteral("99"));
    shared.cmbUM->setEditText(QStringLiteral("Chilogrammi"));
    shared.OK = true;
    std::vector<const frmProdItem*> dialogs;
    QStringList shown;
    modModal::ScopedHandler<frmOdpDoc> window([&](frmOdpDoc& w) {
        modModal::ScopedHandler<frmProdItem> qty([&](frmProdItem& d) {
            dialogs.push_back(&d);
            shown << d.windowTitle() << d.lblSign->text() << d.lblMov->text() << d.cmbUM->currentText()
                  << QString::number(d.OK);
            d.txtQty->setText(QStringLiteral("2"));
            (dialogs.size() == 1 ? d.cmdCancel : d.cmdOk)->click();
        });
        for (int i = 0; i < 2; ++i) {
            w.grdDet->SetSelectedRow(1);
            w.ebcShow_ItemClick(QStringLiteral("AVPOS"));
        }
        w.cmdCancel->click();
    });
    cDocProduction open(*app);
    open.ShowWarnings = false;
    boxes.Clear();
    open.OpenDoc(QString::number(id), true);
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(dialogs[0], &shared);
    EXPECT_EQ(dialogs[1], &shared);
    EXPECT_EQ(&frmProdItem::Shared(), &shared);
    const QStringList once{"avanzamento di produzione", "+", "Q.tà Mov.", "Pezzi", "0"};
    EXPECT_EQ(shown, once + once);
    // Confirmed the second time only.
    EXPECT_EQ(open.MovRequests().size(), 1u);
    // Taken again, it is as laid out.
    frmProdItem& again = frmProdItem::Shared();
    EXPECT_EQ((QStringList{again.windowTitle(), again.lblTitle->text(), again.txtQty->text(), again.lblSign->text(),
                           again.cmbUM->currentText(), QString::number(again.OK)}),
              (QStringList{"Dialog Form", "Titolo della finestra di dialogo", "", "+", "", "0"}));
}

} // namespace
