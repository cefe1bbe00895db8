// The change counters of a phased order's header and components: a save over
// the stamps its window read sends the statements of the writes alone, and
// decides as the locked compare would, whatever another workstation or
// another writer's statement did since the read.
#include "PhasedFixture.h"

#include "TorvikError.h"
#include "modDDIC.h"

using namespace production_test;

namespace {

class PhasedStamps : public PhasedTest
{
protected:
    // A stored order of three components, one phase and one confirmation
    // (its produced quantity the confirmation's); its DOCID and RECIDs.
    qint32 Order(int nr, std::vector<qint32>& recIds)
    {
        const qint32 id = StoredOrder(QStringLiteral("P"), "10", "OW", 2010, nr);
        recIds.clear();
        for (int i = 1; i <= 3; ++i)
            recIds.push_back(StoredComponent(id, i, QStringLiteral("C%1").arg(i), "10"));
        StoredPhase(id, 10);
        StoredConfirmation(id, "5", 0);
        DB().Exec(QStringLiteral("UPDATE DODP1 SET QTYUM = 5 WHERE DOCID = ?"), {id});
        return id;
    }
    QString Field(const char* sql, const QVariantList& params)
    {
        QString out = QStringLiteral("gone");
        DB().ReadRows(QString::fromLatin1(sql), params,
                      [&](const QVariantList& r) { out = r[0].isNull() ? QStringLiteral("-") : r[0].toString(); });
        return out;
    }
    // The header's notes, the first two components' texts, the second's withdrawn quantity.
    QString Stored(qint32 id, const std::vector<qint32>& rec)
    {
        return QStringList{Field("SELECT HTEXT FROM DODP1 WHERE DOCID = ?", {id}),
                           Field("SELECT DBTEXT FROM DODP3 WHERE RECID = ?", {rec[0]}),
                           Field("SELECT DBTEXT FROM DODP3 WHERE RECID = ?", {rec[1]}),
                           QString::number(Value(QStringLiteral("DODP3"), QStringLiteral("QTYUM"),
                                                 QStringLiteral("RECID = ?"), {rec[1]})
                                               .toInt())}
            .join(u'|');
    }
    qint32 Stamp(const char* table, const char* key, qint32 id)
    {
        return Value(QString::fromLatin1(table), QStringLiteral("CHGNR"), QString::fromLatin1(key) + QStringLiteral(" = ?"),
                     {id})
            .toInt();
    }
};

TORVIK_ON_BOTH_BACKENDS(PhasedStamps);

// Between this workstation's load and its save (the notes, the first
// component's text, with the phase's text where the case says so) another
// workstation saved, or another writer's statement wrote a row: the save is
// refused exactly when the locked compare of every row it writes over would
// refuse it. While nobody wrote the header, the save sends only the sum of
// the confirmations, the header and one statement per row.
TEST_P(PhasedStamps, AnotherWriteThenThisSave)
{
    std::unique_ptr<clsDB> other = Database().OpenAnother();
    enum Path { Fast, Slow, Refused };
    struct Case
    {
        const char* name;
        std::function<void(qint32 id, const std::vector<qint32>& rec)> before;
        bool phase; // the save rewrites phase 10 too
        Path path;
        const char* stored; // HTEXT|DBTEXT 1|DBTEXT 2|QTYUM 2
    };
    auto exec = [&](const char* sql) {
        return [&, sql](qint32 id, const std::vector<qint32>& rec) {
            other->Exec(QString::fromLatin1(sql), {QString::fromLatin1(sql).contains(u"RECID") ? rec[0] : id});
        };
    };
    auto execSecond = [&](const char* sql) {
        return [&, sql](qint32, const std::vector<qint32>& rec) { other->Exec(QString::fromLatin1(sql), {rec[1]}); };
    };
    // Another workstation's save of one component's text.
    auto saved = [&](int at) {
        return [&, at](qint32 id, const std::vector<qint32>&) {
            cOdpStore a(*other);
            OdpExOrder o = a.LoadEx(id);
            const OdpExSnapshot loaded = o.Snapshot();
            o.bom[size_t(at)].state = QStringLiteral("U");
            o.bom[size_t(at)].dbText = QStringLiteral("di A");
            a.UpdateEx(id, o, loaded);
        };
    };
    const std::vector<Case> cases{
        {"nobody", [](qint32, const std::vector<qint32>&) {}, false, Fast, "di B|di B|-|0"},
        {"nobody, the phase too", [](qint32, const std::vector<qint32>&) {}, true, Fast, "di B|di B|-|0"},
        {"another workstation saved another component", saved(1), false, Slow, "di B|di B|di A|0"},
        {"another workstation saved the same component", saved(0), false, Refused, "-|di A|-|0"},
        // Statements of another writer: the triggers raise the stamps.
        {"the header written", exec("UPDATE DODP1 SET HTEXT = 'altrove' WHERE DOCID = ?"), false, Refused,
         "altrove|-|-|0"},
        {"the header written alike", exec("UPDATE DODP1 SET HTEXT = HTEXT WHERE DOCID = ?"), false, Slow,
         "di B|di B|-|0"},
        {"the same component written", exec("UPDATE DODP3 SET DBTEXT = 'altrove' WHERE RECID = ?"), false, Refused,
         "-|altrove|-|0"},
        {"the same component written alike", exec("UPDATE DODP3 SET DBTEXT = DBTEXT WHERE RECID = ?"), false, Slow,
         "di B|di B|-|0"},
        {"the same component deleted", exec("DELETE FROM DODP3 WHERE RECID = ?"), false, Refused, "-|gone|-|0"},
        {"another component withdrawn", execSecond("UPDATE DODP3 SET QTYUM = 4 WHERE RECID = ?"), false, Fast,
         "di B|di B|-|4"},
        {"a confirmation added", exec("INSERT INTO DODP6 (DOCID, CFQTY) VALUES (?, 1)"), false, Refused, "-|-|-|0"},
        {"the confirmation deleted", exec("DELETE FROM DODP6 WHERE DOCID = ?"), false, Refused, "-|-|-|0"},
        {"the same phase written", exec("UPDATE DODP5 SET OPERID = 'OP2' WHERE DOCID = ?"), true, Refused,
         "-|-|-|0"},
    };
    int nr = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<qint32> rec;
        const qint32 id = Order(++nr, rec);
        cOdpStore store(DB());
        OdpExOrder o = store.LoadEx(id);
        const OdpExSnapshot loaded = o.Snapshot();
        c.before(id, rec);
        o.head.hText = QStringLiteral("di B");
        o.bom[0].state = QStringLiteral("U");
        o.bom[0].dbText = QStringLiteral("di B");
        if (c.phase) {
            o.phases[0].state = QStringLiteral("U");
            o.phases[0].pText = QStringLiteral("di B");
        }
        const qint64 sent = store.Statements();
        bool refused = false;
        cOdpStore::Saved s;
        try {
            s = store.UpdateEx(id, o, loaded);
        } catch (const TorvikError& e) {
            EXPECT_EQ(e.Number(), DataError::ChangedElsewhere);
            refused = true;
        }
        EXPECT_EQ(refused, c.path == Refused);
        EXPECT_EQ(Stored(id, rec), QString::fromLatin1(c.stored));
        EXPECT_EQ(Field("SELECT PTEXT FROM DODP5 WHERE DOCID = ?", {id}),
                  c.phase && !refused ? QStringLiteral("di B") : QStringLiteral("F10"));
        if (refused)
            continue;
        // The sum of the confirmations, the header, the component, and the
        // phase's compare and write.
        if (c.path == Fast)
            EXPECT_EQ(store.Statements() - sent, 3 + (c.phase ? 2 : 0));
        else
            EXPECT_GT(store.Statements() - sent, 3);
        EXPECT_EQ(s.stamp, Stamp("DODP1", "DOCID", id)) << "the header's stamp now";
        EXPECT_EQ(s.stamps.size(), 1);
        EXPECT_EQ(s.stamps.value(rec[0], -1), Stamp("DODP3", "RECID", rec[0])) << "the component's stamp now";
    }
}

// Saves one after another on one window, the image kept from each save
// (Keep on the snapshot, or the stamps taken back into the order and its
// snapshot taken again): each one writes over the stamps it got, a row or
// every row; and the kept image is the stored order, so that the locked
// compare, once another writer raised the header's stamp, finds it alike.
TEST_P(PhasedStamps, SavesOneAfterAnotherStayOnTheirStamps)
{
    std::unique_ptr<clsDB> other = Database().OpenAnother();
    std::vector<qint32> rec;
    const qint32 id = Order(1, rec);
    cOdpStore store(DB());
    OdpExOrder o = store.LoadEx(id);
    OdpExSnapshot loaded = o.Snapshot();
    EXPECT_EQ(o.head.stamp, Stamp("DODP1", "DOCID", id));
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        const bool every = round % 2 == 1, keep = round % 3 != 2, behind = round >= 4;
        for (size_t i = 0; i < o.bom.size(); ++i)
            if (every || i == 1) {
                o.bom[i].state = QStringLiteral("U");
                o.bom[i].orQty = Quantity::FromInt(20 + round);
            }
        if (round == 0) {
            o.phases[0].state = QStringLiteral("U");
            o.phases[0].pText = QStringLiteral("di B");
        }
        // Last, another writer's statement that changes nothing it compares.
        if (behind)
            other->Exec(QStringLiteral("UPDATE DODP1 SET DTMOD = NULL WHERE DOCID = ?"), {id});
        const qint64 sent = store.Statements();
        const cOdpStore::Saved s = store.UpdateEx(id, o, loaded);
        if (behind) {
            EXPECT_GT(store.Statements() - sent, 2 + (every ? 3 : 1));
        } else {
            EXPECT_EQ(store.Statements() - sent, 2 + (every ? 3 : 1) + (round == 0 ? 2 : 0));
        }
        if (keep) {
            EXPECT_TRUE(cOdpStore::Keep(loaded, o, s));
        }
        // The order follows too, for the rounds that take its snapshot.
        for (OdpExComponent& c : o.bom)
            c.state.clear();
        for (OdpExPhase& p : o.phases)
            p.state.clear();
        cOdpStore::TakeStamps(o, s);
        o.head.qtyUm = s.qtyUm;
        if (!keep)
            loaded = o.Snapshot();
        EXPECT_EQ(loaded.head.stamp, Stamp("DODP1", "DOCID", id));
        for (const OdpExComponent& c : loaded.components)
            EXPECT_EQ(c.stamp, Stamp("DODP3", "RECID", c.recId)) << c.matId.toStdString();
    }
    EXPECT_EQ(Value(QStringLiteral("DODP3"), QStringLiteral("ORQTY"), QStringLiteral("RECID = ?"), {rec[1]}).toInt(), 25);
    EXPECT_EQ(Field("SELECT PTEXT FROM DODP5 WHERE DOCID = ?", {id}), QStringLiteral("di B"));
    // A save that adds a row: the image is read again.
    OdpExComponent added = o.bom[0];
    added.state = QStringLiteral("I");
    added.recId = 0;
    o.bom.push_back(added);
    const cOdpStore::Saved s = store.UpdateEx(id, o, loaded);
    EXPECT_FALSE(cOdpStore::Keep(loaded, o, s));
    EXPECT_EQ(Count(QStringLiteral("DODP3"), QStringLiteral("DOCID = ?"), {id}), 4);
}

// A company stored before the counters came: the step adds them (0 on the
// rows stored) with their triggers, and the saves write over them.
TEST_P(PhasedStamps, ADatabaseFromTheStepBefore)
{
    const modDDIC::SchemaFile shipped = modDDIC::LoadSchema(QStringLiteral(TORVIK_TEST_SHARE_DIR "/dbschema.xml"));
    std::optional<modDDIC::SchemaVersion> step;
    for (const modDDIC::Schema& s : shipped.schemas)
        for (const modDDIC::SchemaScript& script : s.scripts)
            if (script.type == QLatin1String("Column") && script.source == QLatin1String("DODP3"))
                step = s.ver;
    ASSERT_TRUE(step);
    modDDIC::SchemaFile before = shipped;
    std::erase_if(before.schemas, [&](const modDDIC::Schema& s) { return s.ver >= *step; });
    testdb::TestDatabase company(GetParam());
    clsDB& db = company.DB();
    ASSERT_TRUE(modDDIC::UpdateDB(db, before).ok);
    ASSERT_FALSE(db.TableInfoOf(QStringLiteral("DODP3"))->Column(QStringLiteral("CHGNR")));
    const qint32 id = db.ExecInsert(QStringLiteral("INSERT INTO DODP1 (DOCTP, DOCST, DOCYE, DOCNR, MATID, ORQTY, UMQTY, "
                                                   "NEWOP, TDBID) VALUES ('ODP', 'OP', 2010, 1, 'P', 10, 'PZ', 1, 'DB')"))
                          .toInt();
    std::vector<qint32> rec;
    for (int i = 1; i <= 2; ++i)
        rec.push_back(db.ExecInsert(QStringLiteral("INSERT INTO DODP3 (DOCID, POSID, SUBPS, FABID, MATID, ORQTY, UMQTY) "
                                                   "VALUES (?, ?, ?, 0, 'C', 1, 'PZ')"),
                                    {id, i * 10, i})
                          .toInt());
    ASSERT_TRUE(company.ApplyShippedSchema().ok);

    cOdpStore store(db);
    OdpExOrder o = store.LoadEx(id);
    EXPECT_EQ(o.head.stamp, 0);
    EXPECT_EQ(o.bom.at(0).stamp, 0);
    const OdpExSnapshot loaded = o.Snapshot();
    o.bom[0].state = QStringLiteral("U");
    o.bom[0].orQty = Quantity::FromInt(2);
    const qint64 sent = store.Statements();
    const cOdpStore::Saved s = store.UpdateEx(id, o, loaded);
    EXPECT_EQ(store.Statements() - sent, 3);
    EXPECT_EQ(s.stamp, 1);
    EXPECT_EQ(s.stamps.value(rec[0]), 1);
    // The triggers: another writer's statement raises the row's stamp, a
    // confirmation the header's.
    db.Exec(QStringLiteral("UPDATE DODP3 SET QTYUM = 1 WHERE RECID = ?"), {rec[1]});
    db.Exec(QStringLiteral("INSERT INTO DODP6 (DOCID, CFQTY) VALUES (?, 1)"), {id});
    auto stamp = [&](const char* table, const char* key, qint32 value) {
        return db.GetFieldVal(QString::fromLatin1(table), QStringLiteral("CHGNR"),
                              QString::fromLatin1(key) + QStringLiteral(" = ?"), QString(), {value})
            .toInt();
    };
    EXPECT_EQ(stamp("DODP3", "RECID", rec[1]), 1);
    EXPECT_EQ(stamp("DODP1", "DOCID", id), 2);
    // A save over the image before the confirmation is refused.
    for (OdpExComponent& c : o.bom)
        c.state.clear();
    cOdpStore::TakeStamps(o, s);
    const OdpExSnapshot stale = o.Snapshot();
    o.bom[1].state = QStringLiteral("U");
    try {
        store.UpdateEx(id, o, stale);
        ADD_FAILURE() << "saved over a confirmation it never read";
    } catch (const TorvikError& e) {
        EXPECT_EQ(e.Number(), DataError::ChangedElsewhere);
    }
}

} // namespace
