// Two workstations on one production document: B reads a production order
// (without and with phases), a bill of materials or a work cycle; A changes
// it on its own connection through the area's own classes; then B saves what
// its window holds. B is refused with the Italian text and nothing written,
// or, where A changed what B's save does not touch, both are kept.
#include "ExecFixture.h"

#include "DataError.h"
#include "TorvikError.h"
#include "cBillStore.h"
#include "cCycleStore.h"
#include "cDocProduction.h"
#include "cOdpStore.h"
#include "windows/frmDBasList.h"

using namespace production_test;

namespace {

// Runs a table of cases in which two connections change one stored document. For each case Seed
// stores a fresh document of the given kind, Open reads it as workstation B, the case's first
// function changes it on connection A, and its second one saves B's now outdated copy. The error
// number of that save is compared with the expected one. After a refusal the dumped tables must
// equal the dump taken just before B's save; after a success the case may check that both changes
// are stored. The fixture holds B's copies, so reading has to come before A's change.
enum class Kind { Order, Phased, Bill, Cycle };

class TwoWorkstations : public ExecTest
{
public:
    // What the cases below reach through the fixture.
    using ExecTest::app;
    using ExecTest::Count;
    using ExecTest::DB;
    using ExecTest::Phases;

    // Opens the second connection and adds what the base fixture does not give: K, an item without
    // a bill, and a stock of 100 B for the cases that post a progress of position 2.
    void SetUp() override
    {
        ExecTest::SetUp();
        if (HasFatalFailure())
            return;
        other = Database().OpenAnother();
        AddItem(QStringLiteral("K"), QStringLiteral("Senza distinta"), QStringLiteral("PRDF"), QStringLiteral("NM"),
                QStringLiteral("PR"));
        Stock(QStringLiteral("B"), "100");
    }
    void TearDown() override
    {
        // A's connection is closed before the base fixture takes down what lies beneath it.
        other->CloseDB();
        other.reset();
        ExecTest::TearDown();
    }

    // ---- The stored documents, one of each kind per case ----------------------------
    void Seed(Kind kind)
    {
        // Documents of earlier cases stay in the tables, so each case needs keys of its own. The
        // twelfth case, the first phased one, passes 112 to StoredOrder; the twenty-third, the
        // first bill, uses item X23.
        ++serial;
        switch (kind) {
        case Kind::Order: {
            // Positions 1 (K, 10) and 2 (B, 5); position 1 consumes 2 of C1.
            OdpOrder o;
            o.head.docTp = QStringLiteral("ODP");
            o.head.docSt = QStringLiteral("OP");
            o.head.docYe = 2026;
            o.head.ordDt = QDate(2026, 3, 1);
            cDocProduction::pAddPosRow(o, QStringLiteral("K"), Q("10"), QStringLiteral("PZ"), QStringLiteral("Pos 1"),
                                       QStringLiteral("OP"), QStringLiteral("I"), 1, Quantity(), QString(), 0);
            cDocProduction::pAddPosRow(o, QStringLiteral("B"), Q("5"), QStringLiteral("PZ"), QStringLiteral("Pos 2"),
                                       QStringLiteral("OP"), QStringLiteral("I"), 2, Quantity(), QString(), 0);
            OdpFabb f;
            // "I" marks a row to be inserted, here and in the position rows above; "U" and "D" in
            // the cases below stand for changed and deleted rows.
            f.state = QStringLiteral("I");
            // Ties the requirement to position 1; the case that updates DODP3 relies on this row.
            f.posId = 1;
            f.fabId = 1;
            f.matSe = QStringLiteral("C1");
            f.qty = Q("2");
            f.umQty = QStringLiteral("PZ");
            o.fabbs.push_back(f);
            // The key given by the store is kept, as both workstations load the order by it.
            id = cOdpStore(DB()).Insert(o).docId;
            break;
        }
        case Kind::Phased:
            id = StoredOrder(QStringLiteral("P"), "10", "OP", 2010, 100 + serial);
            StoredComponent(id, 1, QStringLiteral("C1"), "10");
            StoredComponent(id, 2, QStringLiteral("C2"), "20");
            // Phases 10 and 20 only, so that the cases can add 30 and 40.
            StoredPhase(id, 10);
            StoredPhase(id, 20);
            break;
        case Kind::Bill:
            item = QStringLiteral("X%1").arg(serial);
            Header(item);
            // Numbers 010 and 020 are taken here; the cases add components under 030 and 040, or
            // make them collide on 030.
            Position(item, QStringLiteral("C1"), "1", QStringLiteral("DB"), QStringLiteral("010"));
            Position(item, QStringLiteral("C2"), "2", QStringLiteral("DB"), QStringLiteral("020"));
            break;
        case Kind::Cycle:
            item = QStringLiteral("Y%1").arg(serial);
            Cycle(item, {10, 20});
            break;
        }
    }
    // Workstation B reads the document as its window does.
    void Open(Kind kind)
    {
        switch (kind) {
        case Kind::Order:
            order = std::make_unique<cDocProduction>(*app);
            order->ShowWarnings = false;
            // A failed ASSERT returns from Open only, so the loop in the test checks for it before
            // A changes anything.
            ASSERT_TRUE(order->LoadOrder(id));
            break;
        case Kind::Phased:
            phased = ExecTest::Open(nullptr, id);
            break;
        case Kind::Bill:
            // Serves as the state last read for the saves of both workstations, so it must not be
            // read again between them.
            bill = ReadBill(DB(), item);
            break;
        case Kind::Cycle:
            cycle = Image(item);
            break;
        }
    }

    // ---- Workstation A, on its own connection ------------------------------------
    std::unique_ptr<cDocProduction> OrderOnA()
    {
        auto a = std::make_unique<cDocProduction>(*app, *other);
        a->ShowWarnings = false;
        EXPECT_TRUE(a->LoadOrder(id));
        return a;
    }
    // Differs from B's opening by the connection alone: B passes nullptr there, A its own.
    std::unique_ptr<cDocProdEx> PhasedOnA() { return ExecTest::Open(other.get(), id); }
    // A progress of the order's position through the stock area's posting, saved on db.
    static void Progress(cDocProduction& doc, qint32 pos, const char* qty, clsDB* db)
    {
        // Has to live until the posting is built; the phased cases put it around PrepareMovMag in
        // the same way.
        Movements confirm;
        Quantity q = Q(qty);
        ASSERT_TRUE(doc.pPosProgress(pos, q));
        MovPosting::Posting posting;
        ASSERT_TRUE(doc.pPostMov(posting));
        doc.pWriteSave(&posting, db);
    }
    // Searches by position number, not by index, and returns a reference into the order, so that
    // callers edit the document itself. A missing position throws, as there is nothing to refer
    // to.
    static OdpPosition& Pos(cDocProduction& doc, qint32 posId)
    {
        for (OdpPosition& p : doc.Order().positions)
            if (p.posId == posId)
                return p;
        throw std::runtime_error("no position");
    }
    // Sets the state along with the text, since a row goes to the save with its state telling what
    // to do with it.
    static void Change(OdpPosition& p, const char* text)
    {
        p.state = QStringLiteral("U");
        p.dbText = QString::fromUtf8(text);
    }
    // Like Pos, but for phases, which are found by their phase number.
    static OdpExPhase& PhaseOf(cDocProdEx& doc, int nr)
    {
        for (OdpExPhase& p : doc.rsPhases)
            if (p.posNr == nr)
                return p;
        throw std::runtime_error("no phase");
    }
    // Adds the phase to the open document only; nothing is stored before pSaveDoc. The number is
    // not checked against the phases already there, which lets two workstations both use 30.
    static void NewPhase(cDocProdEx& doc, int nr)
    {
        OdpExPhase p;
        p.state = QStringLiteral("I");
        p.posNr = nr;
        p.matId = QStringLiteral("P");
        p.type = QStringLiteral("DB");
        p.operId = QStringLiteral("OP1");
        p.pText = QStringLiteral("F%1").arg(nr);
        doc.rsPhases.push_back(p);
    }
    // A save that reports instead of throwing: its one box, the text alone, as the number.
    void Said(const std::function<bool()>& save)
    {
        boxes.Clear();
        // A save that succeeds must not have shown any box; returning normally then counts as
        // error 0.
        if (save()) {
            EXPECT_TRUE(boxes.Prompts().isEmpty()) << boxes.Prompts().join(u'|').toStdString();
            return;
        }
        const QStringList said = boxes.Prompts();
        // The refusal text must appear exactly once and come last. Any other outcome becomes error
        // -1 with all box texts joined, so that the cause can be read.
        if (said.count(DataError::ChangedElsewhereText()) == 1 && said.last() == DataError::ChangedElsewhereText())
            DataError::ThrowChangedElsewhere(QStringLiteral("test"));
        throw TorvikError(-1, QStringLiteral("test"), said.join(u'|'));
    }
    // Builds one changed row for cBillStore. The unit is fixed, and what is not set here keeps the
    // default of the struct.
    static cBillStore::Line Line(const char* state, const char* component, const char* qty, const char* posNr)
    {
        cBillStore::Line l;
        l.state = QString::fromLatin1(state);
        l.matSe = QString::fromLatin1(component);
        l.posNr = QString::fromLatin1(posNr);
        l.maQty = Q(qty);
        l.umQty = QStringLiteral("PZ");
        return l;
    }
    // The bill as read goes along with the new header and rows, which lets the store notice what
    // has changed since. An empty list of rows saves the header alone.
    void SaveBill(clsDB& db, const cBillStore::Loaded& read, const cBillStore::Header& head,
                  const std::vector<cBillStore::Line>& lines)
    {
        cBillStore(db).Save(head, &read, lines);
    }
    // Copies the header as read and changes its text only, so no other field differs from the
    // stored one.
    cBillStore::Header Titled(const cBillStore::Loaded& read, const char* text)
    {
        cBillStore::Header h = read.header;
        h.hText = QString::fromLatin1(text);
        return h;
    }
    // loaded is the number the phase had when read, nr the one it is to have: 10, 10 keeps it, 20,
    // 30 renumbers it, and 0, 30 adds a new phase.
    static cCycleStore::Phase CycleRow(const char* state, int loaded, int nr, const char* text)
    {
        return Row(state, loaded, nr, QString::fromLatin1(text));
    }

    // Every table a production save writes, row by row.
    QString Dump()
    {
        QStringList out;
        for (const char* t : {"DODP1", "DODP2", "DODP3", "DODP4", "DODP5", "DODP6", "DODP7", "MDISB1", "MDISB2", "MCIC1",
                              "MCIC2", "DMOV1", "DMOV2", "STOCK"}) {
            QStringList rows;
            // Selects all columns, so a change in any of them shows. A null and an empty text both
            // give an empty cell and look alike.
            DB().ReadRows(QStringLiteral("SELECT * FROM ") + QLatin1String(t), {}, [&](const QVariantList& r) {
                QStringList cells;
                for (const QVariant& v : r)
                    cells << v.toString();
                rows << cells.join(u'|');
            });
            // Without an ORDER BY the rows may come in any order; sorting keeps equal contents
            // equal.
            rows.sort();
            out << QLatin1String(t) + QStringLiteral(": ") + rows.join(u';');
        }
        return out.join(u'\n');
    }
    QString StoredText(const char* table, const char* column, const QString& where, const QVariantList& params)
    {
        return Value(QString::fromLatin1(table), QString::fromLatin1(column), where, params).toString();
    }

    // Workstation A's connection; B uses the fixture's own, DB().
    std::unique_ptr<clsDB> other;
    int serial = 0;
    // Key of the orders with and without phases; bills and cycles are found by item instead.
    qint32 id = 0;
    QString item;
    // From here on B's copies, as they were before A's change. They are members because reading
    // and saving happen in two separate calls.
    std::unique_ptr<cDocProduction> order;
    std::unique_ptr<cDocProdEx> phased;
    cBillStore::Loaded bill;
    cCycleStore::Loaded cycle;
};

// One row of the table. The two functions get the fixture and run in the order they are declared.
struct Case
{
    Kind kind;
    const char* name;
    std::function<void(TwoWorkstations&)> other; // A's change, after B read the document
    std::function<void(TwoWorkstations&)> mine;  // B's save of what its window holds
    long expected;                               // 0: both kept
    // Called only after a save without error, and may stay empty where there is nothing more to
    // check.
    std::function<void(TwoWorkstations&)> kept = nullptr;
};

TORVIK_ON_BOTH_BACKENDS(TwoWorkstations);

TEST_P(TwoWorkstations, AStaleSaveIsRefusedOrKeepsBoth)
{
    using T = TwoWorkstations;
    constexpr long Refused = DataError::ChangedElsewhere;
    // Conflicts stand next to harmless neighbours, such as the same row and another row, so that a
    // check made too loose fails one case and a check made too strict the other.
    const std::vector<Case> cases{
        // ---- Production orders without phases.
        {Kind::Order, "order: the same field",
         [](T& t) {
             auto a = t.OrderOnA();
             // A and B write the same header field; without the refusal the later save would
             // silently replace A's text.
             a->Order().head.hText = QStringLiteral("da A");
             a->pWriteSave(nullptr, t.other.get());
         },
         [](T& t) {
             t.order->Order().head.hText = QStringLiteral("da B");
             t.order->pWriteSave(nullptr);
         },
         Refused},
        {Kind::Order, "order: the same position",
         [](T& t) {
             auto a = t.OrderOnA();
             Change(Pos(*a, 1), "da A");
             a->pWriteSave(nullptr, t.other.get());
         },
         [](T& t) {
             Pos(*t.order, 1).state = QStringLiteral("U");
             // A changed the text and B changes the quantity. Different fields of one position
             // still collide, as the position is checked as a whole.
             Pos(*t.order, 1).qty = Q("12");
             t.order->pWriteSave(nullptr);
         },
         Refused},
        {Kind::Order, "order: a requirement row of the same position",
         [](T& t) {
             // Leaves the position row itself alone and changes only its requirement in DODP3. The
             // refusal shows that these rows are checked together with their position.
             t.other->Exec(QStringLiteral("UPDATE DODP3 SET QTYUM = 1 WHERE DOCID = ? AND POSID = 1"), {t.id});
         },
         [](T& t) {
             Change(Pos(*t.order, 1), "da B");
             t.order->pWriteSave(nullptr);
         },
         Refused},
        {Kind::Order, "order: another position",
         [](T& t) {
             auto a = t.OrderOnA();
             // Positions 1 and 2 are checked separately, so neither save stands in the way of the
             // other.
             Change(Pos(*a, 2), "da A");
             a->pWriteSave(nullptr, t.other.get());
         },
         [](T& t) {
             Change(Pos(*t.order, 1), "da B");
             t.order->pWriteSave(nullptr);
         },
         0,
         [](T& t) {
             EXPECT_EQ(t.StoredText("DODP2", "PTEXT", "DOCID = ? AND POSID = 1", {t.id}), "da B");
             EXPECT_EQ(t.StoredText("DODP2", "PTEXT", "DOCID = ? AND POSID = 2", {t.id}), "da A");
             // Neither save touched the header state. The blanks are trimmed because the column
             // may come back padded.
             EXPECT_EQ(t.StoredText("DODP1", "DOCST", "DOCID = ?", {t.id}).trimmed(), "OP");
         }},
        {Kind::Order, "order: advanced through the stock area, then B advances it too",
         [](T& t) {
             auto a = t.OrderOnA();
             // A takes 3 of the 5 pieces, which leaves 2. B still sees 5 open and posts 4;
             // together that would be 7.
             Progress(*a, 2, "3", t.other.get());
         },
         [](T& t) { Progress(*t.order, 2, "4", nullptr); },
         Refused},
        {Kind::Order, "order: advanced, and B changes the other position",
         [](T& t) {
             auto a = t.OrderOnA();
             Progress(*a, 2, "3", t.other.get());
         },
         [](T& t) {
             Change(Pos(*t.order, 1), "da B");
             t.order->pWriteSave(nullptr);
         },
         // The header's state went from "OP" to "OW".
         Refused},
        {Kind::Order, "order: closed",
         [](T& t) {
             auto a = t.OrderOnA();
             // CloseTech changes the document in memory, so the save must follow. A failed ASSERT
             // leaves only this function, and the loop picks it up.
             ASSERT_TRUE(a->CloseTech());
             a->pWriteSave(nullptr, t.other.get());
         },
         [](T& t) {
             Change(Pos(*t.order, 1), "da B");
             t.order->pWriteSave(nullptr);
         },
         Refused},
        {Kind::Order, "order: cancelled",
         [](T& t) {
             auto a = t.OrderOnA();
             // The store cancels in the database at once, so no save follows here.
             ASSERT_TRUE(cOdpStore(*t.other).Cancel(t.id, a->Order()));
         },
         [](T& t) {
             Change(Pos(*t.order, 2), "da B");
             t.order->pWriteSave(nullptr);
         },
         Refused},
        {Kind::Order, "order: deleted",
         [](T& t) { cOdpStore(*t.other).Delete(t.id); },
         [](T& t) {
             // The row to be changed no longer exists, and the save is refused instead of storing
             // it again.
             Change(Pos(*t.order, 2), "da B");
             t.order->pWriteSave(nullptr);
         },
         Refused},
        {Kind::Order, "order: a stale cancel",
         [](T& t) {
             auto a = t.OrderOnA();
             // B has edited nothing here: cancelling alone needs the order to be as it was read.
             a->Order().head.hText = QStringLiteral("da A");
             a->pWriteSave(nullptr, t.other.get());
         },
         [](T& t) { t.Said([&] { return t.order->CancelDoc(); }); },
         Refused},
        {Kind::Order, "order: both added a position",
         [](T& t) {
             auto a = t.OrderOnA();
             cDocProduction::pAddPosRow(a->Order(), QStringLiteral("C2"), Q("2"), QStringLiteral("PZ"),
                                        QStringLiteral("da A"), QStringLiteral("OP"), QStringLiteral("I"), 3, Quantity(),
                                        QString(), 0);
             a->pWriteSave(nullptr, t.other.get());
         },
         [](T& t) {
             // B's copy ends at position 2, so it too picks 3, the number A has just stored.
             cDocProduction::pAddPosRow(t.order->Order(), QStringLiteral("B"), Q("1"), QStringLiteral("PZ"),
                                        QStringLiteral("da B"), QStringLiteral("OP"), QStringLiteral("I"), 3, Quantity(),
                                        QString(), 0);
             t.order->pWriteSave(nullptr);
         },
         0,
         [](T& t) {
             QStringList rows;
             t.DB().ReadRows(QStringLiteral("SELECT POSID, MATID, POSRF, PTEXT FROM DODP2 WHERE DOCID = ? ORDER BY POSID"),
                             {t.id}, [&](const QVariantList& r) {
                                 rows << QStringLiteral("%1 %2 %3 %4").arg(r[0].toInt()).arg(r[1].toString().trimmed())
                                             .arg(r[2].toInt()).arg(r[3].toString());
                             });
             // B's position takes the next number free, and refers to itself under it.
             EXPECT_EQ(rows, (QStringList{"1 K 1 Pos 1", "2 B 2 Pos 2", "3 C2 3 da A", "4 B 4 da B"}));
             // B's window shows the order as stored now.
             EXPECT_EQ(t.order->Order().positions.size(), 4u);
             EXPECT_EQ(t.order->LastPos(), 4);
         }},

        // ---- Production orders with phases.
        {Kind::Phased, "phased: the same field",
         [](T& t) {
             auto a = t.PhasedOnA();
             // A writes the header text and B a date. The phased order's header is checked as a
             // whole, so different fields collide as well.
             a->rsHead.hText = QStringLiteral("da A");
             EXPECT_TRUE(a->pSaveDoc());
         },
         [](T& t) {
             t.phased->rsHead.reqDt = QDate(2010, 5, 5);
             t.Said([&] { return t.phased->pSaveDoc(); });
         },
         Refused},
        {Kind::Phased, "phased: the same phase",
         [](T& t) {
             auto a = t.PhasedOnA();
             PhaseOf(*a, 10).state = QStringLiteral("U");
             PhaseOf(*a, 10).pText = QStringLiteral("da A");
             EXPECT_TRUE(a->pSaveDoc());
         },
         [](T& t) {
             PhaseOf(*t.phased, 10).state = QStringLiteral("U");
             // Again two different fields, A's text and B's operation, of one phase.
             PhaseOf(*t.phased, 10).operId = QStringLiteral("OP2");
             t.Said([&] { return t.phased->pSaveDoc(); });
         },
         Refused},
        {Kind::Phased, "phased: another phase",
         [](T& t) {
             auto a = t.PhasedOnA();
             PhaseOf(*a, 20).state = QStringLiteral("U");
             PhaseOf(*a, 20).pText = QStringLiteral("da A");
             EXPECT_TRUE(a->pSaveDoc());
         },
         [](T& t) {
             PhaseOf(*t.phased, 10).state = QStringLiteral("U");
             // The header stays unchanged on both sides, so only the phases count, and 10 and 20
             // are separate rows.
             PhaseOf(*t.phased, 10).pText = QStringLiteral("da B");
             t.Said([&] { return t.phased->pSaveDoc(); });
         },
         0,
         [](T& t) {
             EXPECT_EQ(t.StoredText("DODP5", "PTEXT", "DOCID = ? AND POSNR = 10", {t.id}), "da B");
             EXPECT_EQ(t.StoredText("DODP5", "PTEXT", "DOCID = ? AND POSNR = 20", {t.id}), "da A");
         }},
        {Kind::Phased, "phased: both added phase 30",
         [](T& t) {
             auto a = t.PhasedOnA();
             // Unlike the positions of an order without phases, a phase keeps the number it was
             // given, so the second 30 is refused and not moved to a free one.
             NewPhase(*a, 30);
             EXPECT_TRUE(a->pSaveDoc());
         },
         [](T& t) {
             NewPhase(*t.phased, 30);
             t.Said([&] { return t.phased->pSaveDoc(); });
         },
         Refused},
        {Kind::Phased, "phased: A added phase 30, B phase 40",
         [](T& t) {
             auto a = t.PhasedOnA();
             NewPhase(*a, 30);
             EXPECT_TRUE(a->pSaveDoc());
         },
         [](T& t) {
             NewPhase(*t.phased, 40);
             t.Said([&] { return t.phased->pSaveDoc(); });
         },
         0,
         [](T& t) {
             // Phases 10 and 20 from the seed, 30 from A and 40 from B.
             EXPECT_EQ(t.Count(QStringLiteral("DODP5"), QStringLiteral("DOCID = ?"), {t.id}), 4);
             // B's lists follow the stored order after its save.
             EXPECT_EQ(t.phased->rsPhases.size(), 4u);
         }},
        {Kind::Phased, "phased: a withdrawal",
         [](T& t) {
             auto a = t.PhasedOnA();
             // The command is planned first, its stock posting is then prepared, and only
             // RunCommand writes. The inner block ends the confirmation before that.
             cDocProdEx::Command cmd = a->WithdrawalCommand({{0, Q("3")}}, {});
             {
                 Movements confirm;
                 cmd.posting = t.app->PeS()->PrepareMovMag(*cmd.mov);
             }
             a->RunCommand(cmd);
         },
         [](T& t) {
             // B edits only the text of a phase, yet the withdrawal on the same order is enough to
             // have the save refused.
             PhaseOf(*t.phased, 20).state = QStringLiteral("U");
             PhaseOf(*t.phased, 20).pText = QStringLiteral("da B");
             t.Said([&] { return t.phased->pSaveDoc(); });
         },
         Refused},
        {Kind::Phased, "phased: confirmed quantities",
         [](T& t) {
             auto a = t.PhasedOnA();
             // No times and 4 pieces. The plan can come back empty, so it is checked before it is
             // used.
             auto cmd = a->PlanConfirm(Times({"", "", "", ""}, false), Q("4"));
             ASSERT_TRUE(cmd);
             {
                 Movements confirm;
                 cmd->posting = t.app->PeS()->PrepareMovMag(*cmd->mov);
             }
             a->RunCommand(*cmd);
         },
         [](T& t) {
             // A change of the order number alone is refused too once quantities have been
             // confirmed.
             t.phased->rsHead.ordNr = QStringLiteral("B-1");
             t.Said([&] { return t.phased->pSaveDoc(); });
         },
         Refused},
        {Kind::Phased, "phased: confirmed times, then B confirms times",
         [](T& t) {
             auto a = t.PhasedOnA();
             // Times with quantity 0 are run without preparing a posting. A confirms 5 and B 7 on
             // the same order, so the second would build on times it has not seen.
             a->RunCommand(*a->PlanConfirm(Times({"5", "", "", ""}), Q("0")));
         },
         [](T& t) { t.phased->RunCommand(*t.phased->PlanConfirm(Times({"7", "", "", ""}), Q("0"))); },
         Refused},
        {Kind::Phased, "phased: closed",
         [](T& t) {
             auto a = t.PhasedOnA();
             // As with the other orders, closing reaches the database only with the save that
             // follows.
             ASSERT_TRUE(a->CloseTech());
             EXPECT_TRUE(a->pSaveDoc());
         },
         [](T& t) {
             t.phased->rsHead.ordNr = QStringLiteral("B-1");
             t.Said([&] { return t.phased->pSaveDoc(); });
         },
         Refused},
        {Kind::Phased, "phased: cancelled, then B withdraws",
         [](T& t) { ASSERT_TRUE(t.PhasedOnA()->CancelUnit()); },
         [](T& t) {
             // Planned from the order as B read it, before the cancellation. The dump afterwards
             // must show no movement and no changed stock.
             cDocProdEx::Command cmd = t.phased->WithdrawalCommand({{1, Q("2")}}, {});
             {
                 Movements confirm;
                 cmd.posting = t.app->PeS()->PrepareMovMag(*cmd.mov);
             }
             t.phased->RunCommand(cmd);
         },
         Refused},
        {Kind::Phased, "phased: the notes changed, then B cancels",
         [](T& t) {
             auto a = t.PhasedOnA();
             // B's CancelUnit lets the refusal out as an exception, while CancelDoc shows a box;
             // that is why only the latter is wrapped in Said.
             a->rsHead.hText = QStringLiteral("da A");
             EXPECT_TRUE(a->pSaveDoc());
         },
         [](T& t) { t.phased->CancelUnit(); },
         Refused},

        // ---- Bills of materials.
        {Kind::Bill, "bill: the same field",
         [](T& t) { t.SaveBill(*t.other, t.bill, t.Titled(t.bill, "da A"), {}); },
         [](T& t) { t.SaveBill(t.DB(), t.bill, t.Titled(t.bill, "da B"), {}); },
         Refused},
        {Kind::Bill, "bill: the same row",
         [](T& t) { t.SaveBill(*t.other, t.bill, t.bill.header, {Line("U", "C1", "3", "010")}); },
         [](T& t) { t.SaveBill(t.DB(), t.bill, t.bill.header, {Line("U", "C1", "4", "010")}); },
         Refused},
        {Kind::Bill, "bill: a row A deleted",
         [](T& t) { t.SaveBill(*t.other, t.bill, t.bill.header, {Line("D", "C1", "1", "010")}); },
         [](T& t) { t.SaveBill(t.DB(), t.bill, t.bill.header, {Line("U", "C1", "4", "010")}); },
         Refused},
        {Kind::Bill, "bill: another row",
         [](T& t) { t.SaveBill(*t.other, t.bill, t.bill.header, {Line("U", "C1", "3", "010")}); },
         [](T& t) { t.SaveBill(t.DB(), t.bill, t.bill.header, {Line("U", "C2", "4", "020")}); },
         0,
         [](T& t) {
             // Read again from the database, since t.bill is still the state before both saves.
             // Row 0 is C1 with A's 3, row 1 is C2 with B's 4.
             const cBillStore::Loaded now = ReadBill(t.DB(), t.item);
             // Fatal, because the next lines index into the rows.
             ASSERT_EQ(now.rows.size(), 2u);
             EXPECT_EQ(*now.rows[0].maQty, Q("3"));
             EXPECT_EQ(*now.rows[1].maQty, Q("4"));
         }},
        {Kind::Bill, "bill: both added the same component",
         [](T& t) { t.SaveBill(*t.other, t.bill, t.bill.header, {Line("I", "B", "1", "030")}); },
         [](T& t) { t.SaveBill(t.DB(), t.bill, t.bill.header, {Line("I", "B", "2", "040")}); },
         Refused},
        {Kind::Bill, "bill: both added a component under one number",
         [](T& t) { t.SaveBill(*t.other, t.bill, t.bill.header, {Line("I", "B", "1", "030")}); },
         [](T& t) { t.SaveBill(t.DB(), t.bill, t.bill.header, {Line("I", "K", "2", "030")}); },
         Refused},
        {Kind::Bill, "bill: both added a component",
         [](T& t) { t.SaveBill(*t.other, t.bill, t.bill.header, {Line("I", "B", "1", "030")}); },
         [](T& t) { t.SaveBill(t.DB(), t.bill, t.bill.header, {Line("I", "K", "2", "040")}); },
         0, [](T& t) { EXPECT_EQ(ReadBill(t.DB(), t.item).rows.size(), 4u); }},
        {Kind::Bill, "bill: deleted from the list",
         [](T& t) { frmDBasList::DeleteBill(*t.other, t.item, QStringLiteral("DB"), nullptr); },
         [](T& t) { t.SaveBill(t.DB(), t.bill, t.bill.header, {Line("I", "K", "2", "040")}); },
         Refused},
        // Another writer's plain statements: the triggers raise the stamps.
        {Kind::Bill, "bill: the same row by a statement",
         [](T& t) { t.other->Exec(QStringLiteral("UPDATE MDISB2 SET PTEXT = 'da A' WHERE MATID = ? AND MATSE = 'C1'"), {t.item}); },
         [](T& t) { t.SaveBill(t.DB(), t.bill, t.bill.header, {Line("U", "C1", "4", "010")}); },
         Refused},
        {Kind::Bill, "bill: the row B deletes, by a statement",
         [](T& t) { t.other->Exec(QStringLiteral("UPDATE MDISB2 SET MAQTY = 9 WHERE MATID = ? AND MATSE = 'C2'"), {t.item}); },
         [](T& t) { t.SaveBill(t.DB(), t.bill, t.bill.header, {Line("D", "C2", "2", "020")}); },
         Refused},
        {Kind::Bill, "bill: the header by a statement",
         [](T& t) { t.other->Exec(QStringLiteral("UPDATE MDISB1 SET HTEXT = 'da A' WHERE MATID = ?"), {t.item}); },
         [](T& t) { t.SaveBill(t.DB(), t.bill, t.bill.header, {Line("U", "C1", "4", "010")}); },
         Refused},
        {Kind::Bill, "bill: another row by a statement",
         [](T& t) { t.other->Exec(QStringLiteral("UPDATE MDISB2 SET PTEXT = 'da A' WHERE MATID = ? AND MATSE = 'C2'"), {t.item}); },
         [](T& t) { t.SaveBill(t.DB(), t.bill, t.bill.header, {Line("U", "C1", "4", "010")}); },
         0,
         [](T& t) {
             EXPECT_EQ(t.StoredText("MDISB2", "PTEXT", "MATID = ? AND MATSE = 'C2'", {t.item}), "da A");
             // B's quantity on C1 is stored next to A's text on C2.
             EXPECT_EQ(*ReadBill(t.DB(), t.item).rows[0].maQty, Q("4"));
         }},
        {Kind::Bill, "bill: a statement gave another row the number B gives",
         [](T& t) { t.other->Exec(QStringLiteral("UPDATE MDISB2 SET POSNR = '030' WHERE MATID = ? AND MATSE = 'C2'"), {t.item}); },
         [](T& t) { t.SaveBill(t.DB(), t.bill, t.bill.header, {Line("U", "C1", "1", "030")}); },
         Refused},
        {Kind::Bill, "bill: a statement added a component under the number B gives",
         [](T& t) {
             // B's new row is for K, not for B, so only the shared number 030 makes the two
             // collide.
             t.other->Exec(QStringLiteral("INSERT INTO MDISB2 (MATID, TDBID, MATSE, POSNR, MAQTY) VALUES (?, 'DB', 'B', '030', 1)"),
                           {t.item});
         },
         [](T& t) { t.SaveBill(t.DB(), t.bill, t.bill.header, {Line("I", "K", "2", "030")}); },
         Refused},

        // ---- Work cycles.
        {Kind::Cycle, "cycle: the same field",
         [](T& t) {
             cCycleStore::Header h = t.cycle.header;
             h.hText = QStringLiteral("da A");
             // The empty list means no phase is touched; only the header is saved.
             cCycleStore(*t.other).Save(h, &t.cycle, {});
         },
         [](T& t) {
             cCycleStore::Header h = t.cycle.header;
             // Another field than A's, but the header of a cycle is checked as a whole too.
             h.eText = QStringLiteral("da B");
             cCycleStore(t.DB()).Save(h, &t.cycle, {});
         },
         Refused},
        {Kind::Cycle, "cycle: the same phase",
         [](T& t) { cCycleStore(*t.other).Save(t.cycle.header, &t.cycle, {CycleRow("U", 10, 10, "da A")}); },
         [](T& t) { cCycleStore(t.DB()).Save(t.cycle.header, &t.cycle, {CycleRow("D", 10, 10, "")}); },
         Refused},
        {Kind::Cycle, "cycle: another phase",
         [](T& t) { cCycleStore(*t.other).Save(t.cycle.header, &t.cycle, {CycleRow("U", 10, 10, "da A")}); },
         [](T& t) { cCycleStore(t.DB()).Save(t.cycle.header, &t.cycle, {CycleRow("U", 20, 20, "da B")}); },
         0, [](T& t) { EXPECT_EQ(t.Phases(t.item), (QStringList{"10:da A", "20:da B"})); }},
        {Kind::Cycle, "cycle: both added phase 30",
         [](T& t) { cCycleStore(*t.other).Save(t.cycle.header, &t.cycle, {CycleRow("I", 0, 30, "da A")}); },
         [](T& t) { cCycleStore(t.DB()).Save(t.cycle.header, &t.cycle, {CycleRow("I", 0, 30, "da B")}); },
         Refused},
        {Kind::Cycle, "cycle: B renumbers a phase onto the one A added",
         [](T& t) { cCycleStore(*t.other).Save(t.cycle.header, &t.cycle, {CycleRow("I", 0, 30, "da A")}); },
         [](T& t) { cCycleStore(t.DB()).Save(t.cycle.header, &t.cycle, {CycleRow("U", 20, 30, "da B")}); },
         Refused},
        {Kind::Cycle, "cycle: A added phase 30, B phase 40",
         [](T& t) { cCycleStore(*t.other).Save(t.cycle.header, &t.cycle, {CycleRow("I", 0, 30, "da A")}); },
         [](T& t) { cCycleStore(t.DB()).Save(t.cycle.header, &t.cycle, {CycleRow("I", 0, 40, "da B")}); },
         0, [](T& t) { EXPECT_EQ(t.Phases(t.item), (QStringList{"10:F10", "20:F20", "30:da A", "40:da B"})); }},
        {Kind::Cycle, "cycle: deleted",
         [](T& t) { cCycleStore(*t.other).Delete(t.item); },
         [](T& t) { cCycleStore(t.DB()).Save(t.cycle.header, &t.cycle, {CycleRow("U", 10, 10, "da B")}); },
         cCycleStore::HeaderMissing},
    };
    for (const Case& c : cases) {
        // Adds the case name to each failure message, as all cases run in one test.
        SCOPED_TRACE(c.name);
        Seed(c.kind);
        Open(c.kind);
        // Seed and Open may have failed in a helper, which ends only that helper. Going on would
        // work on a document that was not read.
        if (HasFatalFailure())
            return;
        c.other(*this);
        if (HasFatalFailure())
            return;
        // Taken after A's change and before B's save, so A's rows belong to the expected state and
        // any difference is B's doing.
        const QString before = Dump();
        boxes.Clear();
        // Runs B's save and gives the number of the error it throws, or 0 when it throws none.
        const long error = testdb::ErrorNumber([&] { c.mine(*this); });
        // Not fatal, so the remaining cases still run. The number matters as well as the failure:
        // a deleted cycle gives cCycleStore::HeaderMissing, a deleted order or bill the usual
        // refusal.
        EXPECT_EQ(error, c.expected);
        if (error != 0) {
            // Checked after any error, expected or not: a save that fails halfway must leave no
            // rows behind.
            EXPECT_EQ(Dump(), before) << "nothing written";
        } else if (c.kept) {
            c.kept(*this);
        }
    }
}

} // namespace
