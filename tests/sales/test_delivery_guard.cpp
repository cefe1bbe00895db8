// Two workstations on one delivery note. A save writes only over what its
// window read: whatever the other workstation stored since (the same field
// or row, a header field, the goods issue, an invoice, a group, a deletion)
// refuses it whole in Italian, while rows the other added or changed that
// this save does not touch are kept, new positions numbered above every
// stored one. Once a stale window wrote over a delivered note, and two added
// rows met on one key with the server's English text.
#include "FlowFixture.h"
#include "DataError.h"
#include "RetryingUnit.h"
#include "cDeliveryStore.h"
#include "cDocDelivery.h"
#include "cSalesDelivery.h"

#include <atomic>

using namespace sales_test;

namespace {

class DeliveryGuard : public FlowTest
{
protected:
    // A note of the order's first two positions (2 A1, 4 B2), with its terms
    // and two roles, in state.
    qint32 NoteInState(const char* state)
    {
        const qint32 id = cSalesDelivery::OdvToDelExCore(DB(), 1, {{1, QStringLiteral("A1"), Q("2"), QString()},
                                                                  {2, QStringLiteral("B2"), Q("4"), QString()}});
        DB().Exec(QStringLiteral("UPDATE DDEL1 SET DOCST = ? WHERE DOCID = ?"), {QLatin1String(state), id});
        return id;
    }
    // The note as a window opens it, on db.
    static cDeliveryNote Opened(clsDB& db, qint32 id)
    {
        cDeliveryNote n;
        cDeliveryStore(db).Load(id, n);
        return n;
    }
    // Everything stored of the note and of what an action on it makes.
    QString Stored(qint32 id)
    {
        QStringList all;
        for (const char* sql : {"SELECT * FROM DDEL1 WHERE DOCID = ?", "SELECT * FROM DDEL2 WHERE DOCID = ? ORDER BY POSID",
                                "SELECT * FROM DDEL3 WHERE DOCID = ?",
                                "SELECT * FROM DDEL4 WHERE DOCID = ? ORDER BY RECID"})
            all << Rows(QLatin1String(sql), {id});
        for (const char* sql : {"SELECT COUNT(*) FROM DFAT2", "SELECT COUNT(*) FROM DDEL1",
                                "SELECT POSID, QTYDL, POSST FROM DODV2 ORDER BY POSID"})
            all << Rows(QLatin1String(sql));
        return all.join(QStringLiteral("\n--\n"));
    }
    QString Positions(qint32 id)
    {
        return Rows(QStringLiteral("SELECT POSID, MATXT, ORQTY FROM DDEL2 WHERE DOCID = ? ORDER BY POSID"), {id});
    }
    // Workstation A's save of its own fresh copy, changed by edit.
    void SaveOther(qint32 id, const std::function<void(cDeliveryNote&)>& edit)
    {
        cDeliveryNote n = Opened(DB(), id);
        edit(n);
        cDocDelivery::Write(DB(), n);
    }
    static void Text(cDeliveryNote& n, int i, const char* text)
    {
        DeliveryPosition p = n.positions[i];
        p.text = QLatin1String(text);
        n.ChangePosition(i, p);
    }
    static void Quantity(cDeliveryNote& n, int i, const char* qty)
    {
        DeliveryPosition p = n.positions[i];
        p.qty = Q(qty);
        n.ChangePosition(i, p);
    }
    static void Added(cDeliveryNote& n, const char* text)
    {
        DeliveryPosition p;
        p.matId = QStringLiteral("C3");
        p.text = QLatin1String(text);
        p.qty = Q("1");
        p.unit = QStringLiteral("PZ");
        n.AddPosition(p);
    }
};

struct Case
{
    const char* name;
    const char* state; // of the note when both workstations read it
    std::function<void(qint32)> other;
    std::function<void(cDeliveryNote&)> mine;
    const char* kept;  // the positions after this save; none: refused
    bool reload = false;
    qint32 last = 0;   // the number the store gave this save's new row
};

TEST_P(DeliveryGuard, AStaleSaveIsRefusedWholeOrKeepsWhatTheOtherStored)
{
    const auto text = [](const char* t) { return [t](cDeliveryNote& n) { n.header.text = QLatin1String(t); }; };
    const Case cases[] = {
        {"the same header field", "OP", [&](qint32 id) { SaveOther(id, text("di A")); }, text("di B"), nullptr},
        {"another header field: the header is compared whole", "OP",
         [&](qint32 id) { SaveOther(id, [](cDeliveryNote& n) { n.header.customerOrder = QStringLiteral("RIF-A"); }); },
         [](cDeliveryNote& n) { Text(n, 0, "di B"); }, nullptr},
        {"only the case of the text, which the database compares blind to it", "OP",
         [&](qint32 id) { SaveOther(id, text("ORDINE DI PROVA")); }, [](cDeliveryNote& n) { Text(n, 0, "di B"); },
         nullptr},
        {"the same terms field", "OP", [&](qint32 id) { SaveOther(id, [](cDeliveryNote& n) { n.terms.packages = 3; }); },
         [](cDeliveryNote& n) { n.terms.packages = 4; }, nullptr},
        {"the same row", "OP", [&](qint32 id) { SaveOther(id, [](cDeliveryNote& n) { Text(n, 0, "di A"); }); },
         [](cDeliveryNote& n) { Quantity(n, 0, "7"); }, nullptr},
        {"a different row", "OP", [&](qint32 id) { SaveOther(id, [](cDeliveryNote& n) { Text(n, 0, "di A"); }); },
         [](cDeliveryNote& n) { Quantity(n, 1, "9"); }, "1|di A|2\n2|Testo pos|9"},
        // Written by a statement of its own, not by a save of the note: seen all the same.
        {"the header written directly", "OP",
         [&](qint32 id) { DB().Exec(QStringLiteral("UPDATE DDEL1 SET HTEXT = 'altrove' WHERE DOCID = ?"), {id}); },
         [](cDeliveryNote& n) { Quantity(n, 0, "7"); }, nullptr},
        {"the terms written directly", "OP",
         [&](qint32 id) { DB().Exec(QStringLiteral("UPDATE DDEL3 SET PAKNR = 9 WHERE DOCID = ?"), {id}); },
         [](cDeliveryNote& n) { Text(n, 0, "di B"); }, nullptr},
        {"the row written directly", "OP",
         [&](qint32 id) {
             DB().Exec(QStringLiteral("UPDATE DDEL2 SET MATXT = 'altrove' WHERE DOCID = ? AND POSID = 1"), {id});
         },
         [](cDeliveryNote& n) { Quantity(n, 0, "7"); }, nullptr},
        {"the row deleted directly", "OP",
         [&](qint32 id) { DB().Exec(QStringLiteral("DELETE FROM DDEL2 WHERE DOCID = ? AND POSID = 2"), {id}); },
         [](cDeliveryNote& n) { n.DeletePosition(1, false); }, nullptr},
        {"another row written directly", "OP",
         [&](qint32 id) {
             DB().Exec(QStringLiteral("UPDATE DDEL2 SET MATXT = 'altrove' WHERE DOCID = ? AND POSID = 1"), {id});
         },
         [](cDeliveryNote& n) { Quantity(n, 1, "9"); }, "1|altrove|2\n2|Testo pos|9"},
        {"the header written directly as it was", "OP",
         [&](qint32 id) { DB().Exec(QStringLiteral("UPDATE DDEL1 SET HTEXT = HTEXT WHERE DOCID = ?"), {id}); },
         [](cDeliveryNote& n) { Quantity(n, 1, "9"); }, "1|Testo pos|2\n2|Testo pos|9"},
        {"deleted the row this one changes", "OP",
         [&](qint32 id) { SaveOther(id, [](cDeliveryNote& n) { n.DeletePosition(1, false); }); },
         [](cDeliveryNote& n) { Quantity(n, 1, "9"); }, nullptr},
        {"deleted another row", "OP",
         [&](qint32 id) { SaveOther(id, [](cDeliveryNote& n) { n.DeletePosition(1, false); }); },
         [](cDeliveryNote& n) { Text(n, 0, "di B"); }, "1|di B|2", true},
        {"both added a row", "OP", [&](qint32 id) { SaveOther(id, [](cDeliveryNote& n) { Added(n, "di A"); }); },
         [](cDeliveryNote& n) { Added(n, "di B"); }, "1|Testo pos|2\n2|Testo pos|4\n3|di A|1\n4|di B|1", true, 4},
        {"the order's lines added to the open note", "OP",
         [&](qint32) { cSalesDelivery::OdvToDelExCore(DB(), 1, {{3, QStringLiteral("C3"), Q("1"), QString()}}); },
         [](cDeliveryNote& n) { Text(n, 0, "di B"); }, "1|di B|2\n2|Testo pos|4\n3|Testo pos|1", true},
        {"took off the role this one deletes", "OP",
         [&](qint32 id) { SaveOther(id, [](cDeliveryNote& n) { n.DeleteRole(0, false); }); },
         [](cDeliveryNote& n) { n.DeleteRole(0, false); }, nullptr},
        {"issued the goods", "OP",
         [&](qint32 id) {
             const cDeliveryNote n = Opened(DB(), id);
             cDocDelivery::GoodsIssue issued;
             RetryingUnit::Run(DB(), [&] { cDocDelivery::WriteGoodsIssue(DB(), n, kNow.date(), issued); });
         },
         [](cDeliveryNote& n) { Text(n, 0, "di B"); }, nullptr},
        {"invoiced it", "CN",
         [&](qint32 id) {
             cDeliveryNote n = Opened(DB(), id);
             cDocDelivery::CloseAndInvoice(*app, n);
         },
         text("di B"), nullptr},
        {"closed it with a grouped invoice", "CN", [&](qint32 id) { app->SD()->GroupInvoice({id}); },
         [](cDeliveryNote& n) { n.terms.packages = 4; }, nullptr},
        {"took it into a grouped note", "OP", [&](qint32 id) { app->SD()->GroupDelivery({id}); },
         [](cDeliveryNote& n) { Added(n, "di B"); }, nullptr},
        {"deleted it", "OP",
         [&](qint32 id) {
             for (const char* table : {"DDEL2", "DDEL3", "DDEL4", "DDEL1"})
                 DB().Exec(QStringLiteral("DELETE FROM %1 WHERE DOCID = ?").arg(QLatin1String(table)), {id});
         },
         text("di B"), nullptr},
    };
    std::unique_ptr<clsDB> b = Database().OpenAnother();
    b->SetAuditUser(QStringLiteral("postazione B"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qint32 id = NoteInState(c.state);
        ASSERT_GT(id, 0);
        cDeliveryNote mine = Opened(*b, id);
        c.other(id);
        c.mine(mine);
        const QString before = Stored(id);
        if (!c.kept) {
            try {
                cDeliveryStore(*b).Save(mine);
                ADD_FAILURE() << "saved";
            } catch (const TorvikError& e) {
                EXPECT_EQ(e.Number(), DataError::ChangedElsewhere);
                EXPECT_EQ(e.Description(), DataError::ChangedElsewhereText());
            }
            EXPECT_EQ(Stored(id), before);
        } else {
            const DeliverySaved s = cDeliveryStore(*b).Save(mine);
            EXPECT_EQ(s.reload, c.reload);
            mine.Accept(s);
            EXPECT_EQ(Positions(id), QLatin1String(c.kept));
            if (c.last) {
                EXPECT_EQ(mine.positions.back().posid, c.last);
            }
            // Its image is what it stored: saved again, it is not refused.
            mine.header.text = QStringLiteral("ancora B");
            EXPECT_NO_THROW(cDeliveryStore(*b).Save(mine));
        }
        // The next case's flow opens a note of its own.
        DB().Exec(QStringLiteral("UPDATE DDEL1 SET DOCST = 'CA' WHERE DOCID = ? AND DOCST = 'OP'"), {id});
    }
}

// Once another writer stored rows of the note, the window's image of them is
// old: a later save of the same window that rewrites such a row compares it
// and is refused when it differs, but not when only its stamp moved (a state
// action this window took wrote every row and the header itself).
TEST_P(DeliveryGuard, LaterSavesOfOneWindowCompareTheRowsOthersWrote)
{
    std::unique_ptr<clsDB> b = Database().OpenAnother();
    b->SetAuditUser(QStringLiteral("postazione B"));
    const auto save = [&](cDeliveryNote& n) {
        const DeliverySaved s = cDeliveryStore(*b).Save(n);
        n.Accept(s);
    };
    {
        SCOPED_TRACE("a row another workstation changed");
        const qint32 id = NoteInState("OP");
        cDeliveryNote mine = Opened(*b, id);
        SaveOther(id, [](cDeliveryNote& n) { Text(n, 0, "di A"); });
        Quantity(mine, 1, "9");
        save(mine);
        Quantity(mine, 1, "8");
        save(mine);
        Quantity(mine, 0, "7");
        const QString before = Stored(id);
        EXPECT_EQ(testdb::ErrorNumber([&] { cDeliveryStore(*b).Save(mine); }), DataError::ChangedElsewhere);
        EXPECT_EQ(Stored(id), before);
        EXPECT_EQ(Positions(id), QStringLiteral("1|di A|2\n2|Testo pos|8"));
        DB().Exec(QStringLiteral("UPDATE DDEL1 SET DOCST = 'CA' WHERE DOCID = ?"), {id});
    }
    {
        SCOPED_TRACE("every row written by this window's state action");
        const qint32 id = NoteInState("OP");
        cDeliveryNote mine = Opened(*b, id);
        RetryingUnit::Run(*b, [&] {
            b->Exec(QStringLiteral("UPDATE DDEL1 SET DOCST = 'CN' WHERE DOCID = ? AND DOCST = 'OP'"), {id});
            b->Exec(QStringLiteral("UPDATE DDEL2 SET POSST = 'CN' WHERE DOCID = ?"), {id});
        });
        mine.AcceptState(QStringLiteral("CN"), true);
        Quantity(mine, 0, "7");
        EXPECT_NO_THROW(save(mine));
        Quantity(mine, 1, "9");
        EXPECT_NO_THROW(save(mine));
        EXPECT_EQ(Positions(id), QStringLiteral("1|Testo pos|7\n2|Testo pos|9"));
        DB().Exec(QStringLiteral("UPDATE DDEL1 SET DOCST = 'CA' WHERE DOCID = ?"), {id});
    }
}

// The actions that work on the stored note check it whole: a row another
// workstation changed refuses them even where their own save would not
// touch it, so that an issue or an invoice never takes other rows than the
// window shows.
TEST_P(DeliveryGuard, AnActionOnAStaleNoteIsRefusedBeforeItWrites)
{
    const qint32 open = NoteInState("OP"), delivered = NoteInState("CN");
    std::unique_ptr<clsDB> b = Database().OpenAnother();
    const cDeliveryNote issue = Opened(*b, open);
    cDeliveryNote invoice = Opened(*b, delivered);
    for (qint32 id : {open, delivered})
        SaveOther(id, [](cDeliveryNote& n) { Quantity(n, 1, "1"); });
    const QString before = Stored(open) + Stored(delivered);
    cDocDelivery::GoodsIssue result;
    EXPECT_EQ(testdb::ErrorNumber([&] {
                  RetryingUnit::Run(*b, [&] { cDocDelivery::WriteGoodsIssue(*b, issue, kNow.date(), result); });
              }),
              DataError::ChangedElsewhere);
    cApplication& ws = *app;
    ws.SetDB(b.get());
    EXPECT_EQ(testdb::ErrorNumber([&] { cDocDelivery::CloseAndInvoice(ws, invoice); }), DataError::ChangedElsewhere);
    ws.SetDB(&DB());
    EXPECT_EQ(Stored(open) + Stored(delivered), before);
    // Read again, the same actions go through.
    cDeliveryNote fresh = Opened(*b, delivered);
    ws.SetDB(b.get());
    EXPECT_GT(cDocDelivery::CloseAndInvoice(ws, fresh), 0);
    ws.SetDB(&DB());
    EXPECT_EQ(Rows(QStringLiteral("SELECT DOCST FROM DDEL1 WHERE DOCID = ?"), {delivered}), QStringLiteral("CL"));
}

// Two workstations that read the note together save at once: of two changes
// of one row one is stored and the other refused; two added rows are both
// kept under numbers of their own.
TEST_P(DeliveryGuard, TwoWorkstationsSavingAtOnce)
{
    const struct
    {
        const char* name;
        std::function<void(cDeliveryNote&, int)> edit;
        int saved;
        const char* rows; // none: either workstation's row
    } cases[] = {
        {"one row", [](cDeliveryNote& n, int c) { Text(n, 0, c ? "di B" : "di A"); }, 1, nullptr},
        {"a row each", [](cDeliveryNote& n, int) { Added(n, "nuova"); }, 2,
         "1|Testo pos|2\n2|Testo pos|4\n3|nuova|1\n4|nuova|1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const qint32 id = NoteInState("OP");
        const cDeliveryNote read = Opened(DB(), id);
        std::atomic<int> saved{0}, refused{0};
        Clients(2, [&](int k, clsDB& db) {
            cDeliveryNote n = read;
            c.edit(n, k);
            try {
                cDeliveryStore(db).Save(n);
                ++saved;
            } catch (const TorvikError& e) {
                EXPECT_EQ(e.Description(), DataError::ChangedElsewhereText());
                ++refused;
            }
        });
        EXPECT_EQ(saved.load(), c.saved);
        EXPECT_EQ(refused.load(), 2 - c.saved);
        if (c.rows)
            EXPECT_EQ(Positions(id), QLatin1String(c.rows));
        else
            EXPECT_TRUE(Positions(id).startsWith(QStringLiteral("1|di "))) << Positions(id).toStdString();
        DB().Exec(QStringLiteral("UPDATE DDEL1 SET DOCST = 'CA' WHERE DOCID = ?"), {id});
    }
}

TORVIK_ON_BOTH_BACKENDS(DeliveryGuard);

} // namespace
