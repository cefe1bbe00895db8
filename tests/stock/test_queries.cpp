#include "StockFixture.h"
#include "TorvikError.h"
#include <QSet>

using namespace stock_test;

namespace {

const QString kGiacPlace = QStringLiteral(" nella procedura Modulo di classe cProdStock->GetDispoMat");

} // namespace

// One fixture of stock rows: item A in three stores, with batches, locked
// stock and the contract-work stock of partners 4 and 9.
class StockQueries : public StockTest
{
protected:
    void SetUp() override
    {
        StockTest::SetUp();
        if (HasFatalFailure())
            return;
        Put("A", 1, "", 0, "5", "2");
        Put("A", 2, "L1", 0, "9");
        Put("A", 3, "", 4, "0", "0", "7");
        Put("A", 3, "", 9, "0", "0", "3");
        Put("A", 1, "", 4, "0", "0", "0", "6");
        Put("A", 1, "L1", 0, "1", "1");
    }
    void StockItem(const QString& id, const QVariant& store)
    {
        DB().Exec(QStringLiteral("INSERT INTO MMAT1 (MATID, MTEXT, STATE, TYPMID, CATGID, TIPAP, UMBAS, STORID) "
                                 "VALUES (?, 'x', 'NM', 'PRDF', 1, 'AQ', 'PZ', ?)"),
                  {id, store});
    }
};

TEST_P(StockQueries, OnHandQuantitiesByKindStoreBatchAndPartner)
{
    const struct
    {
        const char *store, *kind, *lot;
        qint32 partner;
        const char* expected;
    } cases[] = {
        {"", "Stock", "", 0, "15"},      // every store, batch and partner
        {"3", "Stock", "", 0, "0"},      //
        {"2", "Stock", "", 0, "9"},      //
        {"", "Stock", "L1", 0, "10"},    // one batch
        {"", "Stock", "", 99, "15"},     // the partner does not count for free stock
        {"", "InWk", "", 0, "0"},        // partner 0 is a condition for contract work
        {"", "InWk", "", 4, "7"},        //
        {" 3 ", "InWk", "", 9, "3"},     //
        {"", "OutWk", "", 4, "6"},       //
        {"", "Lock", "", 0, "3"},        //
    };
    for (const auto& c : cases)
        EXPECT_EQ(pes->GetGiacMat("A", c.store, c.kind, c.lot, c.partner), Q(c.expected))
            << c.store << "/" << c.kind << "/" << c.lot << "/" << c.partner;
    EXPECT_EQ(pes->GetGiacMat("NONE", "", "Stock", "", 0), Q("0"));
    // Batches: "" is the rows without batch, every partner; unknown kinds read FREQY.
    EXPECT_EQ(pes->GetGiacLotMat("A", ""), Q("5"));
    EXPECT_EQ(pes->GetGiacLotMat("A", "L1"), Q("10"));
    EXPECT_EQ(pes->GetGiacLotMat("A", "L1", "2"), Q("9"));
    EXPECT_EQ(pes->GetGiacLotMat("A", "", "", "Lock"), Q("2"));
    EXPECT_EQ(pes->GetGiacLotMat("A", "", "", "InWk"), Q("10"));
    EXPECT_EQ(pes->GetGiacLotMat("A", "L1", "", "lock"), Q("10"));
    EXPECT_EQ(pes->GetLockedMat("A"), Q("3"));
    EXPECT_EQ(pes->GetLockedMat("A", "2"), Q("0"));
    EXPECT_EQ(pes->GetDispoMat("A"), Q("15"));
    EXPECT_EQ(pes->GetDispoMat("NONE"), Q("0"));
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
}

TEST_P(StockQueries, AnUnknownKindOrAStoreThatIsNoNumberGivesTheBoxAndZero)
{
    EXPECT_EQ(pes->GetGiacMat("A", "", "stock", "", 0), Q("0"));
    EXPECT_EQ(boxes.Prompts(),
              QStringList{QStringLiteral("Errore 3265 (Tipo di giacenza non valido: 'stock')") + kGiacPlace});
    boxes.Clear();
    // No row to read: no failure.
    EXPECT_EQ(pes->GetGiacMat("NONE", "", "stock", "", 0), Q("0"));
    EXPECT_TRUE(boxes.Prompts().isEmpty());
    EXPECT_EQ(pes->GetGiacMat("A", "1x", "Stock", "", 0), Q("0"));
    EXPECT_EQ(pes->GetGiacLotMat("A", "", "x"), Q("0"));
    EXPECT_EQ(pes->GetLockedMat("A", "1 2"), Q("0"));
    EXPECT_EQ(boxes.Prompts(),
              (QStringList{QStringLiteral("Errore 13 (Tipo non corrispondente)") + kGiacPlace,
                           QStringLiteral("Errore 13 (Tipo non corrispondente) nella procedura Modulo di classe "
                                          "cProdStock->GetGiacLotMat"),
                           QStringLiteral("Errore 13 (Tipo non corrispondente) nella procedura Modulo di classe "
                                          "cProdStock->GetLockedMat")}));
}

TEST_P(StockQueries, TheStoreOfAMovement)
{
    StockItem("A", 1);
    StockItem("N", QVariant());
    StockItem("Z", 0);
    StockItem("D", 3);
    DB().Exec(QStringLiteral("INSERT INTO MSTOR (STEXT) VALUES ('Secondo')"));
    // Outgoing: the row with most free stock, whatever the default store.
    QString code = QStringLiteral("  A ");
    EXPECT_EQ(pes->FindMatStore(code, "-"), 2);
    EXPECT_EQ(code, "A");
    // Incoming: the default store first; NULL or 0 is none.
    EXPECT_EQ(pes->FindMatStore(code, "+"), 1);
    EXPECT_EQ(pes->FindMatStore(code = "D", "+"), 3);
    Put("N", 4, "", 0, "-1");
    EXPECT_EQ(pes->FindMatStore(code = "N", "+"), 4);
    // Neither a default store nor a row: the first store.
    EXPECT_EQ(pes->FindMatStore(code = "Z", "+"), 1);
    EXPECT_EQ(pes->FindMatStore(code = "Z", "-"), 1);
    EXPECT_EQ(pes->FindMatStore(code = "D", "-"), 3);
    DB().Exec(QStringLiteral("DELETE FROM MSTOR"));
    EXPECT_EQ(pes->FindMatStore(code = "Z", "-"), 0);
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
}

TEST_P(StockQueries, ThePartnerWhoseMaterialTheItemIs)
{
    EXPECT_EQ(pes->GetMatWorkBPSID("A"), 9);
    // Without customer material and without purchasing tables: none.
    EXPECT_EQ(pes->GetMatWorkBPSID("B"), 0);
    // The set form gives every item the single form's partner, keyed as given.
    auto sameAsSingle = [&](const QStringList& items) {
        const QHash<QString, qint32> set = pes->GetMatWorkBPSIDSet(items);
        EXPECT_EQ(set.size(), QSet<QString>(items.begin(), items.end()).size());
        for (const QString& i : items)
            EXPECT_EQ(set.value(i, -1), pes->GetMatWorkBPSID(i)) << i.toStdString();
    };
    sameAsSingle({"A", "B"});
    // The purchasing step brings the tables; a company without it has these columns at least.
    DB().Exec(QStringLiteral("CREATE TABLE IF NOT EXISTS DODA1 (DOCID INTEGER, BPSID INTEGER, DOCTP VARCHAR(3))"));
    DB().Exec(QStringLiteral("CREATE TABLE IF NOT EXISTS DODA2 (DOCID INTEGER, POSID INTEGER, MATID VARCHAR(50))"));
    DB().Exec(QStringLiteral("INSERT INTO DODA1 (DOCID, BPSID, DOCTP) VALUES (1, 7, 'DTA'), (2, 3, 'DTA'), (3, 8, 'ODA'), "
                             "(4, 5, 'DTA')"));
    DB().Exec(QStringLiteral("INSERT INTO DODA2 (DOCID, POSID, MATID) VALUES (1, 1, 'B'), (2, 1, 'B'), (3, 1, 'B'), "
                             "(4, 1, 'C'), (2, 2, 'B')"));
    DB().ForgetCatalogue();
    EXPECT_EQ(pes->GetMatWorkBPSID("B"), 7);
    EXPECT_EQ(pes->GetMatWorkBPSID("X"), 0);
    // A row without customer material does not count.
    Put("C", 1, "", 12, "0", "0", "0", "4");
    EXPECT_EQ(pes->GetMatWorkBPSID("C"), 5);
    sameAsSingle({"A", "B", "X", "C", "b"});
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
}

TEST_P(StockQueries, TheStorePlanOfANeed)
{
    const auto plan = [&](const char* item, const char* need, bool& covered, Quantity& left) {
        left = Q(need);
        RecordsetPtr rs = pes->GetDispoMagList(item, left, covered);
        QStringList rows;
        for (; rs && !rs->Eof(); rs->MoveNext())
            rows << QStringLiteral("%1:%2/%3").arg(rs->Value("STOID").toString(), rs->Value("QTY").value<Quantity>().ToString(),
                                                  rs->Value("FRE").value<Quantity>().ToString());
        return rows.join(u' ');
    };
    Put("P", 1, "", 0, "4");
    Put("P", 2, "", 0, "3");
    Put("P", 3, "", 0, "8");
    bool covered = false;
    Quantity left;
    EXPECT_EQ(plan("P", "10", covered, left), "1:4.000000/4.000000 2:3.000000/3.000000 3:3.000000/8.000000");
    EXPECT_TRUE(covered);
    EXPECT_EQ(left, Q("3"));
    // Not covered: the flag is left as the caller set it.
    covered = false;
    EXPECT_EQ(plan("P", "20", covered, left), "1:4.000000/4.000000 2:3.000000/3.000000 3:8.000000/8.000000");
    EXPECT_FALSE(covered);
    EXPECT_EQ(left, Q("5"));
    // Rows without free stock are not planned: -5 is no receipt, 0 no empty line.
    Put("M", 1, "", 0, "-5");
    Put("M", 2, "", 0, "4");
    Put("M", 3, "", 0, "0");
    Put("M", 4, "", 0, "8");
    covered = false;
    EXPECT_EQ(plan("M", "10", covered, left), "2:4.000000/4.000000 4:6.000000/8.000000");
    EXPECT_TRUE(covered);
    EXPECT_EQ(left, Q("6"));
    covered = false;
    EXPECT_EQ(plan("NONE", "1", covered, left), "");
    EXPECT_FALSE(covered);
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
}

TEST_P(StockQueries, KindTextsAndTheProductionHook)
{
    const struct
    {
        const char *kind, *text;
    } cases[] = {{"Stock", "Giacenza"}, {"InWk", "Conto Lavoro"}, {"OutWk", "Conto Terzi"},
                 {"Lock", "Bloccato"},  {"lock", "Giacenza"},     {"", "Giacenza"}};
    for (const auto& c : cases)
        EXPECT_EQ(pes->GetQtyTypeDesc(c.kind), QString::fromUtf8(c.text)) << c.kind;
    // Until the production area fills its hook, the function is not available.
    EXPECT_EQ(pes->OdvToOdp("12", "01/02/2027"), "");
    EXPECT_EQ(boxes.Prompts(), QStringList{QStringLiteral("Funzione non disponibile in questa installazione.")});
    pes->hooks().OdvToOdp = [](const QString& doc, const QString& date) { return doc + u'@' + date; };
    EXPECT_EQ(pes->OdvToOdp("12", "01/02/2027"), "12@01/02/2027");
}

TORVIK_ON_BOTH_BACKENDS(StockQueries);

// The sets a caller takes from one read of the items' rows are the sets read
// one by one: every kind, store and partner, items without rows, codes in
// another case, and the partner whose material an item is.
TEST_P(StockQueries, TheSetsFromOneReadOfTheRowsAreTheSetsRead)
{
    Put("B", 2, "", 0, "4", "1");
    Put("C", 1, "", 12, "0", "0", "0", "4");
    Put("C", 1, "", 5, "0", "0", "2");
    const QStringList items{"A", "B", "C", "NONE", "b"};
    const std::vector<cProdStock::ItemStockRow> rows = pes->StockRowsOf(items);
    const struct
    {
        const char* kind;
        qint32 partner;
        std::optional<qint32> store;
    } cases[] = {
        {"Stock", 0, std::nullopt}, {"Stock", 0, 2}, {"Stock", 0, 3}, {"Stock", 99, 1},
        {"InWk", 0, std::nullopt},  {"InWk", 4, std::nullopt}, {"InWk", 9, 3}, {"InWk", 5, 1},
        {"OutWk", 4, std::nullopt}, {"OutWk", 12, 1}, {"Lock", 0, std::nullopt}, {"Lock", 0, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cProdStock::GiacMatSetOf(rows, items, c.kind, c.partner, c.store),
                  pes->GetGiacMatSet(items, c.kind, c.partner, c.store))
            << c.kind << "/" << c.partner << "/" << c.store.value_or(-1);
    EXPECT_THROW(cProdStock::GiacMatSetOf(rows, items, "stock", 0), TorvikError);
    EXPECT_EQ(pes->GetMatWorkBPSIDSet(items, rows), pes->GetMatWorkBPSIDSet(items));
    EXPECT_EQ(pes->GetMatWorkBPSIDSet(items, rows).value("C"), 5);
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
}
