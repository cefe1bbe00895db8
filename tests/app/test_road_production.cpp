// The production road through the assembled program: a production order of
// a product with a bill of two components entered in its window, the
// availability check against the stock area's real stock, and the progress
// of the whole quantity posted through the stock area.
#include "RoadFixture.h"

#include "cProdStock.h"
#include "controls/cGrid.h"
#include "windows/frmDoc2Mov.h"
#include "windows/frmListDet.h"
#include "windows/frmOdpDoc.h"
#include "windows/frmOdpItem.h"
#include "windows/frmProdItem.h"

using program_test::RoadTest;

namespace {

class ProductionRoad : public RoadTest
{
protected:
    void SetUp() override
    {
        RoadTest::SetUp();
        if (HasFatalFailure())
            return;
        BillOfTel();
        // The opening stock of the components, as a stocktaking left it.
        DB().Exec(QStringLiteral("INSERT INTO STOCK (MATID, STOID, LOTID, BPSID, FREQY, CLIQY) VALUES "
                                 "('LAM', 1, '', 0, 100, 0), ('VIT', 1, '', 0, 200, 0)"));
    }

    // The first row of a kind ("P" a position) in the order's grid.
    static int RowOf(frmOdpDoc& w, const QString& kind)
    {
        for (int r = 1; r <= w.grdDet->Rows(); ++r)
            if (w.grdDet->CellText(r, frmOdpDoc::ColType) == kind)
                return r;
        return 0;
    }
};
TORVIK_ON_BOTH_BACKENDS(ProductionRoad);

TEST_P(ProductionRoad, AnOrderFromItsBillIsCheckedAndProgressedWhole)
{
    QStringList lists;
    modModal::ScopedHandler<frmListDet> list([&](frmListDet& f) {
        lists << f.windowTitle();
        f.close();
    });
    // ---- The order of 5 frames, entered in its window.
    {
        modModal::ScopedHandler<frmOdpItem> position([](frmOdpItem& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Nuova posizione di produzione"));
            PickItem(d.cmbMatID, QStringLiteral("TEL"));
            EXPECT_EQ(d.txtPText->text(), QStringLiteral("Telaio saldato"));
            Type(d.txtQty, QStringLiteral("5"));
            d.cmdOk->click();
        });
        modModal::ScopedHandler<frmOdpDoc> window([](frmOdpDoc& w) {
            EXPECT_EQ(w.windowTitle(), QStringLiteral("Nuovo documento: Ordine prod."));
            Command(w.ebcShow, QStringLiteral("VIEW2"));
            w.cmdAdd->click();
            w.cmdOk->click();
        });
        app->RunFCode(QStringLiteral("NOdp"));
    }
    const qint32 order = Value(QStringLiteral("SELECT MAX(DOCID) FROM DODP1")).toInt();
    ASSERT_GT(order, 0) << Boxes();
    EXPECT_EQ(Trimmed(QStringLiteral("SELECT DOCST FROM DODP1 WHERE DOCID = ?"), {order}), "OP");
    EXPECT_EQ(Count(QStringLiteral("DODP2"), QStringLiteral("DOCID = ? AND MATID = 'TEL'"), {order}), 1);
    // The bill's components are the order's requirements, scaled to 5.
    QStringList needs;
    DB().ReadRows(QStringLiteral("SELECT MATID, ORQTY FROM DODP3 WHERE DOCID = ? ORDER BY MATID"), {order},
                  [&](const QVariantList& r) {
                      needs << r[0].toString().trimmed() + u' ' + Quantity::Parse(r[1].toString())->ToPlainDisplay();
                  });
    EXPECT_EQ(needs, (QStringList{"LAM 10", "VIT 20"}));
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << Boxes();

    // ---- The availability check, then the whole quantity progressed.
    QStringList progress;
    modModal::ScopedHandler<frmProdItem> qty([&](frmProdItem& d) {
        progress << d.windowTitle() << d.txtQty->text();
        d.cmdOk->click();
    });
    int postings = 0;
    modModal::ScopedHandler<frmDoc2Mov> posting([&](frmDoc2Mov& f) {
        ++postings;
        f.cmdOk->click();
    });
    modModal::ScopedHandler<frmOdpDoc> window([&](frmOdpDoc& w) {
        const int row = RowOf(w, QStringLiteral("P"));
        ASSERT_GT(row, 0);
        w.grdDet->SetSelectedRow(row);
        Command(w.ebcShow, QStringLiteral("CKDIS"));
        EXPECT_EQ(boxes.Prompts(), QStringList{QStringLiteral("Disponibilità materiali corretta")});
        boxes.Clear();
        w.grdDet->SetSelectedRow(row);
        Command(w.ebcShow, QStringLiteral("AVPOS"));
        if (w.isVisible())
            w.cmdOk->click();
    });
    bool edit = true;
    app->PeS()->showDoc(QString::number(order), edit);
    EXPECT_EQ(progress, (QStringList{QStringLiteral("avanzamento di produzione"), QStringLiteral("5")}));
    EXPECT_EQ(postings, 1);
    EXPECT_TRUE(lists.isEmpty()) << lists.join(u',').toStdString();
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << Boxes();

    EXPECT_EQ(Stock(QStringLiteral("TEL")), QStringLiteral("5"));
    EXPECT_EQ(Stock(QStringLiteral("LAM")), QStringLiteral("90"));
    EXPECT_EQ(Stock(QStringLiteral("VIT")), QStringLiteral("180"));
    QStringList movements;
    DB().ReadRows(QStringLiteral("SELECT H.MOVID, P.MATID FROM DMOV1 H JOIN DMOV2 P ON P.DOCID = H.DOCID "
                                 "WHERE H.DOCRIF = ? ORDER BY P.MATID"),
                  {order}, [&](const QVariantList& r) { movements << r[0].toString().trimmed() + u' ' + r[1].toString().trimmed(); });
    EXPECT_EQ(movements, (QStringList{"UMPR LAM", "EMPR TEL", "UMPR VIT"}));
    EXPECT_EQ(Trimmed(QStringLiteral("SELECT DOCST FROM DODP1 WHERE DOCID = ?"), {order}), "CL");
}

} // namespace
