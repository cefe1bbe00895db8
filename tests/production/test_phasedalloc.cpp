// Movements still pending when an opened order is saved: posted with the save,
// and a contract-work order's issues allotted to the customer's receipts.
#include "ExecFixture.h"

#include "OdpMovRows.h"

using namespace production_test;

namespace {

class PendingSave : public ExecTest
{
protected:
    // The customer's receipt of H for sales order 900: 10 pieces, none drawn yet.
    qint32 Receipt()
    {
        DB().Exec(QStringLiteral("INSERT INTO DODA1 (DOCTP, DOCST, BPSID, RFTYP, RFDOC, CONDT) "
                                 "VALUES ('DTA', 'CL', 7, 'O', 900, ?)"),
                  {QDate(2010, 3, 1)});
        const qint32 id = DB().GetFieldVal(QStringLiteral("DODA1"), QStringLiteral("MAX(DOCID)")).toInt();
        DB().Exec(QStringLiteral("INSERT INTO DODA2 (DOCID, POSID, POSST, MATID, ORQTY, QTYDL) "
                                 "VALUES (?, 1, 'CL', 'H', 10, 0)"),
                  {id});
        return id;
    }
    // The order made a docTp for sales order 900, opened with H's issue of 3 (line 4) pending.
    std::unique_ptr<cDocProdEx> Pending(const char* docTp)
    {
        DB().Exec(QStringLiteral("UPDATE DODP1 SET DOCTP = ?, RFTYP = 'O', RFDOC = 900 WHERE DOCID = ?"),
                  {QString::fromLatin1(docTp), order});
        Stock(QStringLiteral("H"), "0", 7, "50");
        auto doc = Open();
        doc->rsMov = app->PeS()->GetRsPosMov();
        OdpMovRows::Add(*doc->rsMov, OdpMovRows::HeldIssue, QStringLiteral("H"), Q("3"), QStringLiteral("PZ"),
                        QStringLiteral("12.2010"), order, 4, 7);
        return doc;
    }
};

TORVIK_ON_BOTH_BACKENDS(PendingSave);

// Only an "ODL" order's "UMCL" issues are allotted, on the line the request names.
TEST_P(PendingSave, ContractIssuesOfAnOdlAreAllottedInTheSave)
{
    struct Case
    {
        const char* docTp;
        const char* drawn;
        int pairs;
    };
    for (const Case& c : {Case{"ODL", "3", 1}, Case{"ODP", "0", 0}}) {
        SCOPED_TRACE(c.docTp);
        DB().Exec(QStringLiteral("DELETE FROM DODV5"));
        DB().Exec(QStringLiteral("DELETE FROM DODA2"));
        DB().Exec(QStringLiteral("DELETE FROM DODA1"));
        DB().Exec(QStringLiteral("DELETE FROM STOCK WHERE MATID = 'H'"));
        const qint32 receipt = Receipt();
        auto doc = Pending(c.docTp);
        // A component issue from the own stock ("UMPR") is not allotted.
        OdpMovRows::Add(*doc->rsMov, OdpMovRows::ComponentIssue, QStringLiteral("C1"), Q("1"), QStringLiteral("PZ"),
                        QStringLiteral("12.2010"), order, 1, 0);
        Movements mv;
        ASSERT_TRUE(doc->pSaveDoc());
        EXPECT_EQ(mv.shown, 1);
        EXPECT_TRUE(boxes.Prompts().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
        EXPECT_EQ(doc->rsMov->RecordCount(), 0);
        EXPECT_EQ(Held(QStringLiteral("H"), 7), Q("47"));
        EXPECT_EQ(StockValues::ToQty(Value(QStringLiteral("DODA2"), QStringLiteral("QTYDL"), QStringLiteral("DOCID = ?"),
                                           {receipt})),
                  Q(c.drawn));
        EXPECT_EQ(Rows(QStringLiteral("SELECT DOCID, POSID, DDTID, DDTPS, MATID FROM DODV5")).size(), size_t(c.pairs));
        if (c.pairs) {
            EXPECT_EQ(Rows(QStringLiteral("SELECT DOCID, POSID, DDTID, DDTPS, MATID FROM DODV5")),
                      QStringList{QStringLiteral("900|4|%1|1|H").arg(receipt)});
        }
        DB().Exec(QStringLiteral("DELETE FROM DMOV2"));
        DB().Exec(QStringLiteral("DELETE FROM DMOV1"));
    }
}

// A cancelled movement window stores nothing: no movement, no allotment, the order as it was.
TEST_P(PendingSave, CancelledMovementsStoreNothing)
{
    const qint32 receipt = Receipt();
    auto doc = Pending("ODL");
    doc->rsHead.hText = QStringLiteral("Nota nuova");
    Movements mv(false);
    EXPECT_FALSE(doc->pSaveDoc());
    EXPECT_EQ(boxes.Prompts(), QStringList{"Azione annullata!\nIl documento viene ripristinato"});
    EXPECT_EQ(Count(QStringLiteral("DMOV1")), 0);
    EXPECT_EQ(Held(QStringLiteral("H"), 7), Q("50"));
    EXPECT_EQ(StockValues::ToQty(Value(QStringLiteral("DODA2"), QStringLiteral("QTYDL"), QStringLiteral("DOCID = ?"),
                                       {receipt})),
              Q("0"));
    EXPECT_TRUE(Value(QStringLiteral("DODP1"), QStringLiteral("HTEXT"), QStringLiteral("DOCID = ?"), {order}).isNull());
}

} // namespace
