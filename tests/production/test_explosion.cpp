/*
 * Tests how cBillService explodes a bill of materials into rows: MultiRows over all levels,
 * LevelRows over one and CompactRows with equal components merged. Header, Position and Bill build
 * the structures, and the dispo and inWork maps supply the availability. Rows are mostly compared
 * as "level parent>component quantity" lines. Quantities are passed by reference, because a zero
 * is replaced by the bill's base quantity, so the tests set them again between calls. At the end
 * Literal computes the same lists by a plain recursive walk, one read per node, and the two must
 * agree on generated structures.
 */
#include "ProductionFixture.h"

#include "DataError.h"
#include "TorvikError.h"
#include "cProdStock.h"

#include <QRandomGenerator>

using namespace production_test;

namespace {

class Explosion : public ProductionTest
{
protected:
    // The error an explosion throws; empty when it throws none.
    static QString Thrown(const std::function<void()>& f)
    {
        // Only TorvikError is caught, and its source must be the explosion itself. Other
        // exceptions pass through and fail the test.
        try {
            f();
        } catch (const TorvikError& e) {
            EXPECT_EQ(e.Source(), cBillService::ExplosionPlace);
            return e.Description();
        }
        return QString();
    }
};

TORVIK_ON_BOTH_BACKENDS(Explosion);

TEST_P(Explosion, RequirementsMultiplyDownTheTreeAndRoundOncePerRow)
{
    // A for 10: base 2 holding B 3 gives 15; B base 5 holding C 2 gives 6.
    Header("A", "DB", "2");
    Position("A", "B", "3");
    Header("B", "DB", "5");
    Position("B", "C", "2");
    // D: base 3, one piece per base quantity.
    Header("D", "DB", "3");
    Position("D", "E", "1");
    Quantity q = Q("10");
    EXPECT_EQ(Lines(bills->MultiRows("A", q, "DB")), (QStringList{"1 A>B 15", "2 B>C 6"}));
    q = Q("1");
    // 1 x 1 / 3, rounded to six decimals.
    EXPECT_EQ(Lines(bills->MultiRows("D", q, "DB")), (QStringList{"1 D>E 0,333333"}));
    q = Q("0.1");
    // 0.1 x 3 / 2 = 0.15 exactly. Rounding the quantity for one piece first would be a second
    // rounding.
    EXPECT_EQ(bills->LevelRows("A", q, "DB", false).at(0).qty, Q("0.15"));

    // Quantity 0 explodes for the base quantity and hands it back.
    q = Quantity();
    // Zero is replaced by A's base quantity 2, so B needs 2 x 3 / 2 = 3 and C needs 3 x 2 / 5 =
    // 1,2.
    EXPECT_EQ(Lines(bills->MultiRows("A", q, "DB")), (QStringList{"1 A>B 3", "2 B>C 1,2"}));
    EXPECT_EQ(q, Q("2"));
    // Reset, because the call before has just changed it to 2.
    q = Quantity();
    EXPECT_EQ(bills->CompactRows("A", q, "DB", true, true).size(), 2u);
    EXPECT_EQ(q, Q("2"));

    // No bill, or a header without positions: an empty list, the quantity untouched, no box.
    Header("H");
    for (const char* item : {"H", "NONE"}) {
        q = Quantity();
        EXPECT_TRUE(bills->MultiRows(item, q, "DB").empty());
        EXPECT_TRUE(bills->LevelRows(item, q, "DB", true).empty());
        EXPECT_TRUE(bills->CompactRows(item, q, "DB", false, true).empty());
        EXPECT_TRUE(q.IsZero());
    }
    EXPECT_TRUE(boxes.Messages().isEmpty());
}

TEST_P(Explosion, RecordsetsCarryThePartsFieldsInOrderOnTheirFirstRow)
{
    AddItem("C1", "Vite");
    Header("A");
    Position("A", "C1", "2", "DB", "10", 3, "Testo");
    dispo.insert("C1", Q("7"));
    Quantity q = Q("1");
    // The values below are read without moving first, so the recordset has to stand on its first
    // row when it is handed over.
    RecordsetPtr multi = bills->GetMultiDBList("A", q);
    QStringList names;
    for (int i = 0; i < multi->FieldCount(); ++i)
        names << multi->Fields().Item(i).Name();
    EXPECT_EQ(names, (QStringList{"LEVEL", "MATID", "MATSE", "QTY", "DBQTY", "UMQTY", "DBTEXT", "SEQNR", "DISPO",
                                  "MATEXT", "TYPMID", "STATE", "TIPAP", "SUPID", "SUBLEV"}));
    EXPECT_EQ(multi->Value("MATSE").toString(), "C1");
    EXPECT_EQ(multi->Value("MATEXT").toString(), "Vite");
    EXPECT_EQ(multi->Value("DISPO").value<Quantity>(), Q("7"));
    EXPECT_EQ(multi->Value("DBTEXT").toString(), "Testo");
    // The multi-level list has the SEQNR field but leaves it null, and SUBLEV is null for a
    // component without a bill of its own.
    EXPECT_TRUE(multi->Value("SEQNR").isNull());
    EXPECT_TRUE(multi->Value("SUBLEV").isNull());

    RecordsetPtr level = bills->GetDBList("A", q, "DB", false);
    EXPECT_EQ(level->Fields().Item(0).Name(), "MATID");
    // The position number 10 is given here, not the stored sequence 3.
    EXPECT_EQ(level->Value("SEQNR").toInt(), 10);
    // Without the availability flag the field is null. A zero would read as nothing in stock.
    EXPECT_TRUE(level->Value("DISPO").isNull());
}

TEST_P(Explosion, SingleLevelSequenceAndAvailability)
{
    Header("A");
    // P10 and BLANK share sequence 3. A blank position number sorts before 10, so BLANK comes
    // first although it was added second. With no number to show, it reports its sequence 3.
    Position("A", "P10", "1", "DB", "10", 3);
    Position("A", "BLANK", "1", "DB", "", 3);
    Position("A", "CL1", "1", "DB", "", 5);
    AddItem("CL1", "Materiale cliente", "PRDF", "NM", "CL");
    AddItem("P10", "Dieci");
    dispo.insert("P10", Q("4"));
    // Both stock figures are given for CL1, so the expected 2 shows which one is used for material
    // of type "CL".
    dispo.insert("CL1", Q("99"));
    inWork.insert("CL1", Q("2"));
    Quantity q = Q("1");
    const BillRows rows = bills->LevelRows("A", q, "DB", true);
    ASSERT_EQ(rows.size(), 3u);
    // SEQNR 3, 3, 5: the ties broken by the position number, then by the component.
    EXPECT_EQ(rows[0].matSe, "BLANK");
    EXPECT_EQ(rows[0].seqNr, 3);
    EXPECT_EQ(rows[1].matSe, "P10");
    EXPECT_EQ(rows[1].seqNr, 10);
    EXPECT_EQ(rows[1].dispo, Q("4"));
    // Customer material: what is held for contract work, not the general availability.
    EXPECT_EQ(rows[2].dispo, Q("2"));
    for (const BillRow& r : bills->LevelRows("A", q, "DB", false))
        EXPECT_FALSE(r.dispo.has_value());
}

TEST_P(Explosion, EveryLevelFollowsTheRequestedType)
{
    Bill("A", {"B"}, "DL");
    Bill("B", {"DBONLY"}, "DL");
    // This bill exists only as type "DB". In an explosion of type "DL" its item is a plain
    // component, so X does not appear and the row has no sub-level.
    Bill("DBONLY", {"X"}, "DB");
    Quantity q = Q("1");
    const BillRows rows = bills->MultiRows("A", q, "DL");
    EXPECT_EQ(Lines(rows), (QStringList{"1 A>B 1", "2 B>DBONLY 1"}));
    EXPECT_TRUE(rows[0].subLev);
    EXPECT_FALSE(rows[1].subLev);
}

TEST_P(Explosion, FifteenLevelsAreListedAndADeeperBillWarnsOnce)
{
    // L0 > L1 > ... > L16, two components per level at the bottom.
    for (int i = 0; i < 16; ++i)
        Bill(QStringLiteral("L%1").arg(i), {QStringLiteral("L%1").arg(i + 1)});
    Bill("L16", {"X1", "X2"});
    Quantity q = Q("1");
    // From L2 the items L3 to L16 fill levels 1 to 14 and X1 and X2 share level 15, which makes 16
    // rows within the limit.
    BillRows rows = bills->MultiRows("L2", q, "DB"); // L2 .. L17: 15 levels
    EXPECT_EQ(rows.size(), 16u);
    EXPECT_EQ(rows.back().level, 15);
    EXPECT_TRUE(boxes.Messages().isEmpty());

    // From L0 the limit is reached at L15. Its component L16 would be level 16, so it is left out,
    // one warning is given and the row of L15 is not marked as having a sub-level.
    rows = bills->MultiRows("L0", q, "DB");
    EXPECT_EQ(rows.size(), 15u);
    EXPECT_EQ(rows.back().level, 15);
    EXPECT_FALSE(rows.back().subLev);
    ASSERT_EQ(boxes.Messages().size(), 1);
    EXPECT_EQ(boxes.Messages()[0].prompt,
              "raggiunto livello di attenzione, possibile ciclo infinito per errore distinta.");
    EXPECT_EQ(boxes.Messages()[0].style, modMessage::OkOnly | modMessage::Critical);
    EXPECT_EQ(boxes.Messages()[0].title, "TORVIK");
}

TEST_P(Explosion, CompactMergesAndTestsAvailabilityCumulatively)
{
    // Explode all: S used for 2 and for 3 has one row of 5 and LEVEL 2, its component once.
    Header("A");
    Position("A", "S", "2", "DB", "", 1);
    Position("A", "M", "1", "DB", "", 2);
    Header("M");
    Position("M", "S", "3");
    Bill("S", {"C"});
    Quantity q = Q("1");
    // In this list LEVEL counts the uses merged into a row, not the depth. S is needed 1 x 2
    // directly and 1 x 3 through M, so it shows 2 uses and 5 pieces. The parent is the item asked
    // for in each row.
    BillRows rows = bills->CompactRows("A", q, "DB", true, true);
    EXPECT_EQ(Lines(rows), (QStringList{"2 A>S 5", "2 A>C 5", "1 A>M 1"}));

    // Availability mode, exclude: S available for 4 keeps its first 3, its second use (2) is exploded.
    struct Case
    {
        bool exclude;
        QStringList lines;
    };
    Header("T");
    Position("T", "S", "3", "DB", "", 1);
    Position("T", "N", "1", "DB", "", 2);
    Header("N");
    Position("N", "S", "2");
    // The second use brings S to 3 + 2 = 5, over the 4 available. Only that use is exploded, so C
    // is needed for 2 and not for 5.
    dispo.insert("S", Q("4"));
    dispo.insert("N", Q("0"));
    // N is not available: excluded at the top only when asked; S inside N always.
    const Case cases[] = {{true, {"1 T>S 3", "1 T>C 2"}}, {false, {"1 T>S 3", "1 T>N 1", "1 T>C 2"}}};
    for (const Case& c : cases) {
        q = Q("1");
        EXPECT_EQ(Lines(bills->CompactRows("T", q, "DB", false, c.exclude)), c.lines) << c.exclude;
    }
    // A component without a bill keeps its row, available or not, and is never exploded.
    Bill("U", {"LEAF"});
    q = Q("1");
    // LEAF has no availability entry, so nothing is in stock, and its row is still listed.
    EXPECT_EQ(Lines(bills->CompactRows("U", q, "DB", false, true)), (QStringList{"1 U>LEAF 1"}));
}

TEST_P(Explosion, DamagedBillsThrowNamingThePathOrTheBill)
{
    Bill("A", {"A"});                 // A > A
    Bill("P", {"Q"});
    Bill("Q", {"P"});                 // P > Q > P
    Bill("X", {"SH", "Y"});
    Bill("Y", {"SH"});
    Bill("SH", {"K1"});
    Bill("K1", {"K2"});
    Bill("K2", {"K3"});
    Bill("K3", {"K1"});               // below a shared sub-assembly
    Bill("R", {"RB", "RC"});
    Bill("RB", {"R", "RC"});
    Bill("RC", {"R", "RB"});          // branching
    const struct
    {
        const char* item;
        const char* path;
    } cases[] = {{"A", "A > A"}, {"P", "P > Q > P"}, {"X", "X > SH > K1 > K2 > K3 > K1"}, {"R", "R > RB > R"}};
    // The path starts at the item asked for and ends at the first repeated one. In X the loop is
    // K1 > K2 > K3 > K1 and never returns to X, so comparing with the top item alone would miss
    // it. SH occurs under both X and Y, which is sharing and not a loop. In R the first loop met
    // in position order is the one reported.
    for (const auto& c : cases) {
        const QString expected = QStringLiteral("Distinta ciclica (%1): esplosione della distinta di %2 interrotta.")
                                     .arg(QLatin1String(c.path), QLatin1String(c.item));
        Quantity q = Q("1");
        EXPECT_EQ(Thrown([&] { bills->MultiRows(c.item, q, "DB"); }), expected);
        EXPECT_EQ(Thrown([&] { bills->CompactRows(c.item, q, "DB", true, true); }), expected);
        // No availability is set in this test, so nothing is covered by stock and this mode walks
        // into the loop as well.
        EXPECT_EQ(Thrown([&] { bills->CompactRows(c.item, q, "DB", false, false); }), expected);
    }
    EXPECT_TRUE(boxes.Messages().isEmpty());

    // No base quantity, positions without a header.
    Header("Z0", "DB", "0");
    Position("Z0", "C");
    Position("NOHEAD", "C");
    // The fault lies one level down, and the message must name NOHEAD, the broken bill, not TOP,
    // which was asked for.
    Bill("TOP", {"NOHEAD"});
    Quantity q = Q("1");
    EXPECT_EQ(Thrown([&] { bills->LevelRows("Z0", q, "DB", false); }),
              "Distinta Z0 (DB) senza quantità base valida: esplosione interrotta.");
    EXPECT_EQ(Thrown([&] { bills->MultiRows("TOP", q, "DB"); }),
              "Distinta NOHEAD (DB) senza testata: esplosione interrotta.");
}

TEST_P(Explosion, AFailureInTheMiddleGivesTheErrorAndNoList)
{
    Bill("A", {"B", "C"});
    // The stock area not filled in: said plainly, never a silent zero.
    cBillService plain(DB());
    Quantity q = Q("1");
    try {
        plain.MultiRows("A", q, "DB");
        // Reached only if nothing was thrown, which would mean that a list was given without known
        // availability.
        FAIL();
    } catch (const TorvikError& e) {
        EXPECT_TRUE(e.Description().contains("Funzione non disponibile in questa installazione.")) << e.Description().toStdString();
    }
    // Without the availability flag the stock functions are not needed, so the same service can
    // still list the level.
    EXPECT_EQ(plain.LevelRows("A", q, "DB", false).size(), 2u);
    // A failing read reaches the caller whole.
    bills->SetAvailability([](const QStringList&) -> QHash<QString, Quantity> {
        throw TorvikError(2013, "MariaDB", "Lost connection");
    }, {});
    EXPECT_EQ(testdb::ErrorNumber([&] { bills->GetMultiDBList("A", q); }), 2013);
}

TEST_P(Explosion, AvailabilityComesFromTheStockAreasSetReads)
{
    // Takes the item, the store, the lot, the partner, the free quantity and the quantity in work.
    auto put = [this](const char* item, int store, const char* lot, int partner, const char* free, const char* inWork) {
        DB().Exec("INSERT INTO STOCK (MATID, STOID, LOTID, BPSID, FREQY, CLIQY) VALUES (?, ?, ?, ?, ?, ?)",
                  {item, store, lot, partner, QVariant::fromValue(Q(free)), QVariant::fromValue(Q(inWork))});
    };
    DB().Exec("INSERT INTO MSTOR (STOID, STEXT) VALUES (2, 'Secondo')");
    put("A", 1, "", 0, "3", "0");
    put("A", 2, "L1", 0, "0.5", "0");
    put("CL1", 1, "", 0, "-2", "4");
    put("CL1", 1, "", 7, "0", "10"); // another customer's material
    put("CL1", 2, "L2", 0, "0", "1.25");
    cProdStock& pes = *app->PeS();
    // The set reads are compared with the single reads item by item. An item without stock and the
    // lower-case "a" are included, so both kinds of read must treat missing rows and letter case
    // alike. value() gives a zero quantity for an item that the set leaves out.
    const QStringList items{"A", "CL1", "NOROWS", "a"};
    const QHash<QString, Quantity> dispoSet = pes.GetDispoMatSet(items);
    const QHash<QString, Quantity> inWorkSet = pes.GetGiacMatSet(items, "InWk", 0);
    for (const QString& i : items) {
        EXPECT_EQ(dispoSet.value(i), pes.GetDispoMat(i)) << i.toStdString();
        EXPECT_EQ(inWorkSet.value(i), pes.GetGiacMat(i, "", "InWk", "", 0)) << i.toStdString();
    }
    EXPECT_EQ(pes.GetGiacMatSet({"CL1"}, "InWk", 7).value("CL1"), pes.GetGiacMat("CL1", "", "InWk", "", 7));
    // An unknown kind of stock is an error, not a zero.
    EXPECT_EQ(testdb::ErrorNumber([&] { pes.GetGiacMatSet({"A"}, "??", 0); }), DataError::ItemNotFound);

    // An explosion through them: the general availability, and the material held for "CL".
    AddItem("CL1", "Materiale cliente", "PRDF", "NM", "CL");
    Bill("P", {"A", "CL1"});
    cBillService wired(DB());
    modProduction::WireAvailability(wired, pes);
    Quantity q = Q("1");
    const BillRows rows = wired.MultiRows("P", q, "DB");
    ASSERT_EQ(rows.size(), 2u);
    // 3 + 0.5, the free quantity added up over both stores and over lots.
    EXPECT_EQ(rows[0].dispo, Q("3.5"));
    // 4 + 1.25 in work for partner 0. The 10 held for partner 7 do not count, nor does the
    // negative free quantity.
    EXPECT_EQ(rows[1].dispo, Q("5.25"));
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join('\n').toStdString();
}

// ---- The oracle: the steps literally, one read per node ------------------------------------------

class Literal
{
public:
    // The function takes the component and its type, so the caller decides which stock figure
    // applies.
    Literal(clsDB& db, std::function<Quantity(const QString&, const QString&)> avail) : m_db(db), m_avail(std::move(avail)) {}

    struct Pos
    {
        QString matId, matSe, um, text, tipap;
        Quantity maQty;
    };
    // Gives the positions in explosion order and the base quantity through dbQty. Without a header
    // dbQty is zero, and Factor divides by it, so a bill with positions must have a header and a
    // base quantity above zero.
    std::vector<Pos> Read(const QString& x, const QString& t, Quantity& dbQty, bool& header)
    {
        RecordsetPtr h = m_db.GetRS(QStringLiteral("SELECT DBQTY FROM LHDISBAS WHERE MATID = ? AND TDBID = ?"), {x, t}, 0);
        header = !h->Eof();
        dbQty = header ? h->Value(0).value<Quantity>() : Quantity();
        RecordsetPtr p = m_db.GetRS(QStringLiteral("SELECT MATID, MATSE, UMQTY, PTEXT, TIPAP, MAQTY, POSNR, SEQNR "
                                                   "FROM LPDISBAS WHERE MATID = ? AND TDBID = ? ORDER BY SEQNR"),
                                    {x, t}, 0);
        std::vector<std::pair<std::tuple<int, int, QString>, Pos>> keyed;
        for (; !p->Eof(); p->MoveNext()) {
            Pos r{p->Value(0).toString(), p->Value(1).toString(), p->Value(2).toString(),
                  p->Value(3).isNull() ? QString() : p->Value(3).toString(),
                  p->Value(4).isNull() ? QString() : p->Value(4).toString(), p->Value(5).value<Quantity>()};
            // The sort key is the sequence, the position number and the component. A blank
            // position number converts to 0 and so comes first. Sorting here keeps the order of
            // ties independent of the backend's collation.
            keyed.push_back({{p->Value(7).toInt(), p->Value(6).toString().trimmed().toInt(), r.matSe}, r});
        }
        // Ascending SEQNR; its ties by the position number, then the component.
        std::stable_sort(keyed.begin(), keyed.end(), [](auto& a, auto& b) { return a.first < b.first; });
        std::vector<Pos> out;
        for (auto& k : keyed)
            out.push_back(k.second);
        return out;
    }
    Quantity Factor(Quantity& q, Quantity dbQty, Quantity maQty)
    {
        // q is a reference, so the base quantity put in for a zero also applies to the remaining
        // positions of the same bill.
        if (q.IsZero())
            q = dbQty;
        // Multiplies before the single division, so there is one rounding per row. The product of
        // two raw values can exceed 64 bits, hence the wider type, and dividing by a raw value
        // brings the result back to the normal scale.
        return Quantity::FromRaw(fixed_detail::Narrow(fixed_detail::DivRound(__int128(maQty.Raw()) * q.Raw(), dbQty.Raw())));
    }
    // L is the level of x and its components get L + 1, so the top item is passed with 0. Rows are
    // added depth first, each followed directly by its own components.
    void Multi(const QString& x, int L, Quantity q, const QString& t, BillRows& rows)
    {
        if (L + 1 > 15)
            return;
        Quantity dbQty;
        bool header = false;
        const std::vector<Pos> ps = Read(x, t, dbQty, header);
        if (ps.empty())
            return;
        // The last row is the component whose bill is being opened, because it was added just
        // before this call. It must be marked before the loop adds its components. The top item
        // has no row to mark.
        if (!rows.empty() && L > 0)
            rows.back().subLev = true;
        for (const Pos& p : ps) {
            BillRow r;
            r.level = L + 1;
            r.matId = p.matId;
            r.matSe = p.matSe;
            r.qty = Factor(q, dbQty, p.maQty);
            r.dbQty = p.maQty;
            r.umQty = p.um;
            r.dbText = p.text;
            r.tipAp = p.tipap;
            r.dispo = m_avail(p.matSe, p.tipap);
            rows.push_back(r);
            // Passes on the rounded quantity of the row, so each level calculates from the figure
            // that is shown.
            Multi(p.matSe, L + 1, r.qty, t, rows);
        }
    }
    // R is the item asked for and goes into each row as the parent, while x is the bill being
    // read. E explodes everything, and N leaves out components that stock does not cover. Nothing
    // here stops a loop, so the structures must be free of cycles.
    void Compact(const QString& R, const QString& x, Quantity q, const QString& t, bool E, bool N, BillRows& rows)
    {
        Quantity dbQty;
        bool header = false;
        const std::vector<Pos> ps = Read(x, t, dbQty, header);
        for (const Pos& p : ps) {
            const Quantity req = Factor(q, dbQty, p.maQty);
            auto it = std::find_if(rows.begin(), rows.end(), [&](const BillRow& r) { return r.matSe == p.matSe; });
            const bool found = it != rows.end();
            // Works on a copy, so that a use which turns out not to be covered leaves the stored
            // row as it was. With 3 in the row, 2 more needed and 4 available, the copy reaches 5
            // and the row stays at 3.
            BillRow r = found ? *it : BillRow();
            // The availability is read at the first use only. Later uses add to the quantity that
            // is compared with it.
            if (!found)
                r.dispo = m_avail(p.matSe, p.tipap);
            r.level += 1;
            r.qty += req;
            r.dbQty += p.maQty;
            r.matId = R;
            r.matSe = p.matSe;
            r.umQty = p.um;
            r.dbText = p.text;
            r.tipAp = p.tipap;
            // Writes the copy back over its row, or adds it at the end if the component is new. A
            // row keeps the place of its first kept use.
            auto keep = [&] {
                if (found)
                    *std::find_if(rows.begin(), rows.end(), [&](const BillRow& o) { return o.matSe == p.matSe; }) = r;
                else
                    rows.push_back(r);
            };
            const bool hasBill = m_db.RecordExist(QStringLiteral("LHDISBAS"), QStringLiteral("MATID = ? AND TDBID = ?"), {p.matSe, t});
            if (E) {
                // Kept before going down, so that the row stands ahead of the components its bill
                // adds.
                keep();
                // Passes on this use's requirement, not the merged total, or the components of
                // earlier uses would be counted again.
                Compact(R, p.matSe, req, t, E, true, rows);
            } else if (!hasBill) {
                keep();
            } else if (r.qty > *r.dispo) {
                // N comes from the caller for the first level only. The calls below pass true, so
                // deeper down an uncovered component with a bill is replaced by its parts.
                if (!N)
                    keep();
                Compact(R, p.matSe, req, t, E, true, rows);
            } else {
                keep();
            }
        }
    }

private:
    clsDB& m_db;
    std::function<Quantity(const QString&, const QString&)> m_avail;
};

void ExpectSame(const BillRows& engine, const BillRows& oracle, const char* what)
{
    // Ends the comparison when the lengths differ, since the loop indexes both lists by the size
    // of the first.
    ASSERT_EQ(engine.size(), oracle.size()) << what;
    for (size_t i = 0; i < engine.size(); ++i) {
        const BillRow& a = engine[i];
        const BillRow& b = oracle[i];
        EXPECT_EQ(std::make_tuple(a.level, a.matId, a.matSe, a.qty, a.dbQty, a.umQty, a.dbText, a.tipAp, a.subLev),
                  std::make_tuple(b.level, b.matId, b.matSe, b.qty, b.dbQty, b.umQty, b.dbText, b.tipAp, b.subLev))
            << what << " row " << i;
        EXPECT_EQ(a.dispo, b.dispo) << what << " row " << i;
    }
}

TEST_P(Explosion, EngineEqualsTheLiteralStepsOnGeneratedStructures)
{
    // A deep chain, a wide bill, shared sub-assemblies over four levels, SEQNR ties, availability.
    QRandomGenerator rnd(39);
    for (int i = 0; i < 8; ++i)
        Bill(QStringLiteral("CH%1").arg(i), {QStringLiteral("CH%1").arg(i + 1)});
    Header("WIDE");
    // 40 components share the sequences 1 to 3, because the upper bound is excluded. That gives
    // many ties, and the random position numbers and then the component have to settle them.
    for (int i = 0; i < 40; ++i)
        Position("WIDE", QStringLiteral("W%1").arg(i, 2, 10, QLatin1Char('0')), "1.5", "DB",
                 QString::number(rnd.bounded(1, 99)), int(rnd.bounded(1, 4)));
    const char* qtys[] = {"1", "2", "0.5", "3", "0.25"};
    for (int level = 0; level < 4; ++level) {
        for (int i = 0; i < 6; ++i) {
            const QString parent = QStringLiteral("S%1_%2").arg(level).arg(i);
            // Base quantity 2 on every other level, so that the division takes part and not just
            // the multiplication.
            Header(parent, "DB", level % 2 ? "2" : "1");
            for (int k = 0; k < 3; ++k) {
                // Children come from the next level down, or are leaves under the last one, so the
                // structure cannot contain a loop. With six candidates for each draw,
                // sub-assemblies are soon shared.
                const QString child = level == 3 ? QStringLiteral("LEAF%1").arg(rnd.bounded(6))
                                                 : QStringLiteral("S%1_%2").arg(level + 1).arg(rnd.bounded(6));
                try {
                    Position(parent, child, qtys[rnd.bounded(5)], "DB", QString::number(10 * (k + 1)), int(rnd.bounded(1, 3)));
                } catch (const TorvikError&) {
                    // the same child twice in one bill: the key keeps one
                }
            }
        }
    }
    // Gives stock to the two lower levels only, with different amounts, so the availability mode
    // meets both covered and uncovered components.
    for (int i = 0; i < 6; ++i) {
        dispo.insert(QStringLiteral("S2_%1").arg(i), Q(qtys[i % 5]));
        dispo.insert(QStringLiteral("S3_%1").arg(i), Q("1"));
    }
    Literal oracle(DB(), [this](const QString& item, const QString& tipap) {
        return tipap == QLatin1String("CL") ? inWork.value(item) : dispo.value(item);
    });
    for (const char* item : {"CH0", "WIDE", "S0_0", "S0_3", "S1_2"}) {
        for (const char* qty : {"1", "7", "0"}) {
            // Two copies, because the engine may change the one it is given. The quantity "0"
            // tests the replacement by the base quantity.
            Quantity q = Q(qty), q2 = Q(qty);
            BillRows expected;
            oracle.Multi(item, 0, q2, "DB", expected);
            ExpectSame(bills->MultiRows(item, q, "DB"), expected, item);
            // With E set the walk does not look at N, so the fourth combination would only repeat
            // the first.
            for (const auto& [E, N] : {std::pair{true, true}, {false, true}, {false, false}}) {
                q = Q(qty);
                q2 = Q(qty);
                BillRows c;
                oracle.Compact(item, item, q2, "DB", E, N, c);
                ExpectSame(bills->CompactRows(item, q, "DB", E, N), c, item);
            }
        }
    }
}

} // namespace
