// Two workstations on one accounting document: a save, a closing or a
// deletion writes only over what its window loaded. Whatever the other
// workstation stored since (a text, a position, a payment, the closing, the
// causal, the document gone) refuses it whole, in Italian; nothing of the
// refused write reaches the database and the window keeps what was typed.
#include "FIDocFixture.h"

#include "RetryingUnit.h"
#include "TableInfo.h"
#include "cFIPayments.h"
#include "modDDIC.h"
#include "windows/frmPay.h"

#include <atomic>
#include <functional>

using namespace acctest;

namespace {

const QDate D1(2024, 2, 1), D2(2024, 3, 1);

class FIDocGuard : public FIDocTest
{
protected:
    // An open general document: two positions on "Avere", two due dates.
    qint64 OpenDocument()
    {
        return Document("G", "OP", "GE", "A", {{"CASSA", "60", "A"}, {"BANCA", "40", "A"}}, {{D1, "40"}, {D2, "60"}});
    }

    // A save as a window holding loaded makes it: the header from the image
    // with change applied to it and the positions, the image's due dates.
    static cFIDocData Save(clsDB& db, const cFIDocData& loaded,
                           const std::function<void(cFIHeader&, QVector<cFIPosition>&)>& change)
    {
        cFIHeader h = loaded.header;
        QVector<cFIPosition> positions = loaded.positions;
        change(h, positions);
        QVector<cDueDate> dues;
        for (const cFIDue& d : loaded.dues)
            dues.append({d.date, d.text, d.amount});
        cFIDocData stored;
        RetryingUnit::Run(db, [&] { stored = cFIDocStore(db).Update(h, positions, dues, loaded); });
        return stored;
    }
    static void Text(cFIHeader& h, QVector<cFIPosition>&, const char* text) { h.htext = QString::fromUtf8(text); }
    static void Amount(QVector<cFIPosition>& p, int row, const char* amount)
    {
        p[row].amount = C(amount);
        p[row].flag = QStringLiteral("U");
    }
    static void Add(QVector<cFIPosition>& p, const char* coge, const char* amount)
    {
        p.append({QStringLiteral("I"), qint32(p.size() + 1), QString::fromUtf8(coge), QString(), C(amount), QString(),
                  QStringLiteral("A")});
    }

    // Everything stored of the document but the audit columns, one row a line.
    QString Stored(qint64 doc)
    {
        QStringList rows;
        const auto read = [&](const QString& sql) {
            for (RecordsetPtr rs = DB().GetRS(sql, {doc}); !rs->Eof(); rs->MoveNext()) {
                QStringList cells;
                for (int c = 0; c < rs->Fields().Count(); ++c) {
                    const QVariant v = rs->Value(c);
                    cells << (v.isNull() ? QStringLiteral("-")
                              : v.metaType() == QMetaType::fromType<Currency>() ? v.value<Currency>().ToPlainDisplay()
                                                                                : v.toString());
                }
                rows << cells.join(u'|');
            }
        };
        read(QStringLiteral("SELECT DOCST, FITYP, FICID, HTEXT, IMPTT, DOCDT FROM DFIN1 WHERE DOCID = ?"));
        read(QStringLiteral("SELECT POSID, COGEID, IMPTT, PICID FROM DFIN2 WHERE DOCID = ? ORDER BY POSID"));
        read(QStringLiteral("SELECT RECID, DTSCA, IMPTT, IMPSL, POSST FROM DFIN4 WHERE DOCID = ? ORDER BY RECID"));
        read(QStringLiteral("SELECT IMPSL FROM DFIN5 WHERE RDDOC = ? ORDER BY DOCID"));
        return rows.join(u'\n');
    }

    // The image a window holds, every field a line: two images alike read alike.
    static QString Image(const cFIDocData& d)
    {
        const auto money = [](const std::optional<Currency>& c) { return c ? c->ToPlainDisplay() : QStringLiteral("-"); };
        const cFIHeader& h = d.header;
        QStringList lines{QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9")
                              .arg(h.kind, QString::number(h.number), h.date.toString(Qt::ISODate), h.state, h.causal,
                                   h.side, h.htext, h.etext, money(h.total))
                          + QStringLiteral("|stamp %1").arg(h.stamp)};
        for (const cFIPosition& p : d.positions)
            lines << QStringLiteral("%1|%2|%3|%4|%5|stamp %6")
                         .arg(p.posid)
                         .arg(p.cogeid, p.amount.ToPlainDisplay(), p.text, p.side)
                         .arg(p.stamp);
        for (const cFIDue& u : d.dues)
            lines << QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8")
                         .arg(u.recid)
                         .arg(u.date.toString(Qt::ISODate), u.text, u.amount.ToPlainDisplay(), u.stateText,
                              u.payDate.toString(Qt::ISODate), u.settled.ToPlainDisplay(), u.state);
        return lines.join(u'\n');
    }

    // The error a unit ends in: its number and text; 0 and "" when none.
    static std::pair<long, QString> Failure(const std::function<void()>& unit)
    {
        try {
            unit();
        } catch (const TorvikError& e) {
            return {e.Number(), e.Description()};
        }
        return {0, QString()};
    }
};

TORVIK_ON_BOTH_BACKENDS(FIDocGuard);

// The second workstation (B) acts on the document after the first (A) loaded
// it; then A saves its own change over what it loaded.
TEST_P(FIDocGuard, WhateverAnotherWorkstationStoredSinceRefusesTheSaveWhole)
{
    using Act = std::function<void(clsDB& other, qint64 doc)>;
    const struct
    {
        const char* name;
        Act other;
        std::function<void(cFIHeader&, QVector<cFIPosition>&)> mine;
        bool refused = true;
    } cases[] = {
        {"the other saved the same field",
         [](clsDB& b, qint64 doc) {
             Save(b, cFIDocStore(b).Load(doc), [](cFIHeader& h, QVector<cFIPosition>& p) { Text(h, p, "di B"); });
         },
         [](cFIHeader& h, QVector<cFIPosition>& p) { Text(h, p, "di A"); }},
        // Every save replaces the due dates of the total it shows: never safe to merge.
        {"the other saved a different row",
         [](clsDB& b, qint64 doc) {
             Save(b, cFIDocStore(b).Load(doc), [](cFIHeader&, QVector<cFIPosition>& p) { Amount(p, 1, "45"); });
         },
         [](cFIHeader&, QVector<cFIPosition>& p) { Amount(p, 0, "55"); }},
        {"both added a row",
         [](clsDB& b, qint64 doc) {
             Save(b, cFIDocStore(b).Load(doc), [](cFIHeader&, QVector<cFIPosition>& p) { Add(p, "CASSA", "1"); });
         },
         [](cFIHeader&, QVector<cFIPosition>& p) { Add(p, "BANCA", "2"); }},
        {"the other paid a due date",
         [](clsDB& b, qint64 doc) {
             const qint64 recid = modFIPayments::FindDueDate(b, doc, D1)->recid;
             RetryingUnit::Run(b, [&] { modFIPayments::RegisterPayment(b, {doc, recid, "A", D1, C("10"), "8", "COMP", {}}); });
         },
         [](cFIHeader& h, QVector<cFIPosition>& p) { Text(h, p, "di A"); }},
        // The values are compared, not a time: stored as loaded again, the save stands.
        {"the other paid and deleted its payment again",
         [](clsDB& b, qint64 doc) {
             const qint64 recid = modFIPayments::FindDueDate(b, doc, D1)->recid;
             qint64 pay = 0;
             RetryingUnit::Run(b, [&] { pay = modFIPayments::RegisterPayment(b, {doc, recid, "A", D1, C("40"), "8", "COMP", {}}); });
             RetryingUnit::Run(b, [&] { modFIPayments::DeletePayment(b, pay, doc); });
         },
         [](cFIHeader& h, QVector<cFIPosition>& p) { Text(h, p, "di A"); },
         false},
        {"the other closed it",
         [](clsDB& b, qint64 doc) { RetryingUnit::Run(b, [&] { modFIPayments::CloseDocument(b, doc); }); },
         [](cFIHeader& h, QVector<cFIPosition>& p) { Text(h, p, "di A"); }},
        {"the other changed its causal",
         [](clsDB& b, qint64 doc) { RetryingUnit::Run(b, [&] { cFIDocStore(b).SetCausal(doc, "GE", "FC"); }); },
         [](cFIHeader& h, QVector<cFIPosition>& p) { Text(h, p, "di A"); }},
        {"the other deleted it",
         [](clsDB& b, qint64 doc) { RetryingUnit::Run(b, [&] { modFIPayments::DeleteDocumentReopening(b, doc); }); },
         [](cFIHeader&, QVector<cFIPosition>& p) { p[1].flag = QStringLiteral("D"); }},
        // Another writer's own statement, not a save of the document: seen
        // all the same, in the header, the row or the due date it wrote.
        {"another writer changed the header directly",
         [](clsDB& b, qint64 doc) { b.Exec(QStringLiteral("UPDATE DFIN1 SET HTEXT = 'altrove' WHERE DOCID = ?"), {doc}); },
         [](cFIHeader&, QVector<cFIPosition>& p) { Amount(p, 0, "55"); }},
        {"another writer changed the row directly",
         [](clsDB& b, qint64 doc) {
             b.Exec(QStringLiteral("UPDATE DFIN2 SET COGEID = 'BANCA' WHERE DOCID = ? AND POSID = 1"), {doc});
         },
         [](cFIHeader&, QVector<cFIPosition>& p) { Amount(p, 0, "55"); }},
        {"another writer deleted the row directly",
         [](clsDB& b, qint64 doc) { b.Exec(QStringLiteral("DELETE FROM DFIN2 WHERE DOCID = ? AND POSID = 2"), {doc}); },
         [](cFIHeader&, QVector<cFIPosition>& p) { p[1].flag = QStringLiteral("D"); }},
        {"another writer changed a due date directly",
         [](clsDB& b, qint64 doc) {
             b.Exec(QStringLiteral("UPDATE DFIN4 SET SCATX = 'altrove' WHERE DOCID = ? AND DTSCA = ?"), {doc, D2});
         },
         [](cFIHeader& h, QVector<cFIPosition>& p) { Text(h, p, "di A"); }},
        {"another writer added a due date directly",
         [](clsDB& b, qint64 doc) {
             b.Exec(QStringLiteral("INSERT INTO DFIN4 (DOCID, DTSCA, IMPTT, IMPSL, POSST) VALUES (?, ?, 1, 0, 'OP')"),
                    {doc, QDate(2024, 4, 1)});
         },
         [](cFIHeader& h, QVector<cFIPosition>& p) { Text(h, p, "di A"); }},
        // Written again as they were: compared, and the save stands.
        {"another writer rewrote the header and the row as they were",
         [](clsDB& b, qint64 doc) {
             b.Exec(QStringLiteral("UPDATE DFIN1 SET DOCST = DOCST WHERE DOCID = ?"), {doc});
             b.Exec(QStringLiteral("UPDATE DFIN2 SET COGEID = COGEID WHERE DOCID = ?"), {doc});
         },
         [](cFIHeader& h, QVector<cFIPosition>& p) {
             Text(h, p, "di A");
             Amount(p, 0, "55");
         },
         false},
        {"another writer rewrote the row as it was",
         [](clsDB& b, qint64 doc) {
             b.Exec(QStringLiteral("UPDATE DFIN2 SET COGEID = COGEID WHERE DOCID = ? AND POSID = 1"), {doc});
         },
         [](cFIHeader& h, QVector<cFIPosition>& p) {
             Text(h, p, "di A");
             Amount(p, 0, "55");
             p[1].flag = QStringLiteral("D");
         },
         false},
    };
    std::unique_ptr<clsDB> other = Database().OpenAnother();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 doc = OpenDocument();
        const cFIDocData mine = cFIDocStore(DB()).Load(doc);
        c.other(*other, doc);
        const QString theirs = Stored(doc);
        const auto [number, text] = Failure([&] { Save(DB(), mine, c.mine); });
        EXPECT_EQ(DB().TransactionDepth(), 0);
        if (!c.refused) {
            EXPECT_EQ(number, 0) << text.toStdString();
            EXPECT_EQ(Val("DFIN1", "HTEXT", "DOCID = ?", {doc}).toString(), QStringLiteral("di A"));
            continue;
        }
        EXPECT_EQ(number, DataError::ChangedElsewhere);
        EXPECT_EQ(text, DataError::ChangedElsewhereText());
        EXPECT_EQ(Stored(doc), theirs) << "nothing of the refused save is written";
    }
}

// With nothing stored meanwhile the save goes through: a new position is
// numbered after the stored ones, the total is the stored positions' balance,
// and the image it gives back is the document as stored, so that a second
// save from the same window is not taken for another workstation's.
TEST_P(FIDocGuard, ASaveOverWhatItLoadedGivesTheNextImage)
{
    const qint64 doc = OpenDocument();
    // Position 2 deleted before this window opened: the next one is 3.
    DB().Exec(QStringLiteral("DELETE FROM DFIN2 WHERE DOCID = ? AND POSID = 2"), {doc});
    DB().Exec(QStringLiteral("INSERT INTO DFIN2 (DOCID, POSID, COGEID, IMPTT, PICID) VALUES (?, 2, 'BANCA', 40, 'A')"), {doc});
    const cFIDocData loaded = cFIDocStore(DB()).Load(doc);
    const cFIDocData first = Save(DB(), loaded, [](cFIHeader& h, QVector<cFIPosition>& p) {
        Text(h, p, "Giroconto");
        Amount(p, 0, "50");
        // Numbered 7 by a window that counted wrong: the store numbers it.
        p.append({QStringLiteral("I"), 7, QStringLiteral("CASSA"), QString(), C("15"), QString(), QStringLiteral("D")});
    });
    EXPECT_EQ(Stored(doc).section(u'\n', 0, 3), QStringLiteral("OP|GE|A|Giroconto|75|2024-01-10\n"
                                                                "1|CASSA|50|A\n2|BANCA|40|A\n3|CASSA|15|D"));
    ASSERT_EQ(first.positions.size(), 3);
    EXPECT_EQ(first.positions.at(2).posid, 3);
    EXPECT_EQ(*first.header.total, C("75"));
    // The same window saves again over its new image.
    const cFIDocData second = Save(DB(), first, [](cFIHeader& h, QVector<cFIPosition>& p) {
        Text(h, p, "Di nuovo");
        p[2].flag = QStringLiteral("D");
    });
    EXPECT_EQ(second.header.htext, QStringLiteral("Di nuovo"));
    EXPECT_EQ(second.positions.size(), 2);
    EXPECT_EQ(Money("DFIN1", "IMPTT", "DOCID = ?", {doc}), C("90"));
}

// Save after save from one window, over rows whose counters moved or not:
// each save gives back the document exactly as a new load reads it (the
// counters included), so that the next save from the same window is taken
// for neither another workstation's nor a stale one.
TEST_P(FIDocGuard, EachSaveGivesBackTheDocumentAsALoadReadsIt)
{
    const qint64 doc = OpenDocument();
    std::unique_ptr<clsDB> other = Database().OpenAnother();
    const struct
    {
        const char* name;
        std::function<void()> meanwhile;
        std::function<void(cFIHeader&, QVector<cFIPosition>&)> mine;
    } steps[] = {
        {"nothing meanwhile", {},
         [](cFIHeader& h, QVector<cFIPosition>& p) {
             Text(h, p, "primo");
             Amount(p, 0, "55");
         }},
        {"the row rewritten as it was",
         [&] { other->Exec(QStringLiteral("UPDATE DFIN2 SET POSTX = POSTX WHERE DOCID = ? AND POSID = 2"), {doc}); },
         [](cFIHeader&, QVector<cFIPosition>& p) { Amount(p, 1, "41"); }},
        {"a payment registered and deleted again",
         [&] {
             const qint64 recid = modFIPayments::FindDueDate(*other, doc, D1)->recid;
             qint64 pay = 0;
             RetryingUnit::Run(*other, [&] {
                 pay = modFIPayments::RegisterPayment(*other, {doc, recid, "A", D1, C("10"), "8", "COMP", {}});
             });
             RetryingUnit::Run(*other, [&] { modFIPayments::DeletePayment(*other, pay, doc); });
         },
         [](cFIHeader&, QVector<cFIPosition>& p) {
             Add(p, "CASSA", "7");
             p[0].flag = QStringLiteral("D");
         }},
        {"nothing meanwhile again", {},
         [](cFIHeader& h, QVector<cFIPosition>& p) {
             h.side = QStringLiteral("D");
             Add(p, "BANCA", "3");
         }},
        {"the side back", {}, [](cFIHeader& h, QVector<cFIPosition>&) { h.side = QStringLiteral("A"); }},
        {"a row after those", {}, [](cFIHeader&, QVector<cFIPosition>& p) { Amount(p, 0, "9"); }},
    };
    cFIDocData image = cFIDocStore(DB()).Load(doc);
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.meanwhile)
            step.meanwhile();
        image = Save(DB(), image, step.mine);
        EXPECT_EQ(Image(image), Image(cFIDocStore(DB()).Load(doc)));
    }
    EXPECT_EQ(Money("DFIN1", "IMPTT", "DOCID = ?", {doc}), C("19"));
}

// A window that saved saves again: a payment another workstation registered
// in between refuses that save whole, as it refuses one over a fresh load;
// so does a payment row another program inserted, writing neither the header
// nor the due date (the save that gave the image found none, and counts
// none again while the header keeps its stamp).
TEST_P(FIDocGuard, APaymentBetweenTwoSavesOfOneWindowRefusesTheSecond)
{
    std::unique_ptr<clsDB> other = Database().OpenAnother();
    const struct
    {
        const char* name;
        std::function<void(qint64 doc)> pay;
        QString refusal;
    } cases[] = {
        {"registered by another workstation",
         [&](qint64 doc) {
             const qint64 recid = modFIPayments::FindDueDate(*other, doc, D1)->recid;
             RetryingUnit::Run(*other, [&] {
                 modFIPayments::RegisterPayment(*other, {doc, recid, "A", D1, C("10"), "8", "COMP", {}});
             });
         },
         DataError::ChangedElsewhereText()},
        {"inserted by another program",
         [&](qint64 doc) {
             other->Exec(QStringLiteral("INSERT INTO DFIN5 (RDDOC, DTDOC, DTPAY, IMPSL) VALUES (?, ?, ?, 10)"),
                         {doc, D1, D1});
         },
         cFIDocStore::PaidOrClosed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 doc = OpenDocument();
        const cFIDocData first =
            Save(DB(), cFIDocStore(DB()).Load(doc), [](cFIHeader& h, QVector<cFIPosition>& p) { Text(h, p, "primo"); });
        c.pay(doc);
        const QString theirs = Stored(doc);
        const auto [number, text] =
            Failure([&] { Save(DB(), first, [](cFIHeader& h, QVector<cFIPosition>& p) { Text(h, p, "secondo"); }); });
        EXPECT_EQ(text, c.refusal);
        EXPECT_EQ(Stored(doc), theirs);
    }
}

// Both workstations save the same loaded document at the same moment: one
// stands, the other is refused in Italian; neither waits in a cycle.
TEST_P(FIDocGuard, TwoSavesAtOnceOneStands)
{
    const int rounds = IsSQLite() ? 2 : 8;
    for (int r = 0; r < rounds; ++r) {
        const qint64 doc = OpenDocument();
        const cFIDocData loaded = cFIDocStore(DB()).Load(doc);
        std::atomic<int> saved{0}, refused{0}, other{0};
        const RetryingUnit::Retries before = RetryingUnit::RetriesSoFar();
        RunClients(Database(), 2, [&](int c, clsDB& db) {
            const auto [number, text] = Failure([&] {
                Save(db, loaded, [c](cFIHeader& h, QVector<cFIPosition>& p) {
                    Text(h, p, c == 0 ? "di A" : "di B");
                    Add(p, "CASSA", "5");
                });
            });
            (number == 0 ? saved : number == DataError::ChangedElsewhere ? refused : other)++;
        });
        EXPECT_EQ(saved.load(), 1);
        EXPECT_EQ(refused.load(), 1);
        EXPECT_EQ(other.load(), 0);
        EXPECT_EQ(RetryingUnit::RetriesSoFar().deadlocks, before.deadlocks);
        EXPECT_EQ(Count("DFIN2", "DOCID = ?", {doc}), 3);
    }
}

// Through the window: another workstation pays a due date while the window
// is open with a changed text. "Conferma" says so once in Italian, without
// asking for the due dates, and the window comes back with the text typed;
// the same when the other acts while the due dates are being confirmed, and
// for a payment from the stale window.
TEST_P(FIDocGuard, TheWindowTellsOnceAndKeepsWhatWasTyped)
{
    const qint64 doc = OpenDocument();
    std::unique_ptr<clsDB> other = Database().OpenAnother();
    const auto pay = [&] {
        const qint64 recid = modFIPayments::FindDueDate(*other, doc, D1)->recid;
        RetryingUnit::Run(*other, [&] { modFIPayments::RegisterPayment(*other, {doc, recid, "A", D1, C("5"), "8", "COMP", {}}); });
    };
    std::function<void()> whileDates;
    int datesAsked = 0;
    modModal::ScopedHandler<frmRating> dates([&](frmRating& f) {
        ++datesAsked;
        if (whileDates)
            std::exchange(whileDates, {})();
        f.cmdOk_Click();
    });
    int paymentDialogs = 0;
    modModal::ScopedHandler<frmPay> payment([&](frmPay& f) {
        ++paymentDialogs;
        f.cmdCancel_Click();
    });
    QStringList told;
    OnWindow([&](frmFIDoc& f) {
        if (shows == 1) {
            f.txtHtext->setText(QStringLiteral("Scritto da A"));
            whileDates = pay; // B pays while A confirms the due dates
            f.cmdOk_Click();
            return;
        }
        told << boxes.Prompts();
        EXPECT_EQ(f.txtHtext->text(), QStringLiteral("Scritto da A"));
        boxes.Clear();
        if (shows == 2) {
            f.cmdOk_Click(); // again: the check before the due dates refuses
            return;
        }
        // A payment from the stale window, nothing left unsaved: refused before its dialog.
        f.txtHtext->setText(QStringLiteral("Documento"));
        f.grdRate->SetSelectedRow(2);
        f.cmdPay_Click();
        told << boxes.Prompts();
        f.cmdCancel_Click();
    });
    const QString before = Stored(doc);
    fi->showDoc(QString::number(doc), true);
    EXPECT_EQ(shows, 3);
    EXPECT_EQ(datesAsked, 1);
    EXPECT_EQ(paymentDialogs, 0);
    EXPECT_EQ(told, QStringList(3, DataError::ChangedElsewhereText()));
    EXPECT_EQ(boxes.Messages().value(0).style, modMessage::OkOnly | modMessage::Exclamation);
    EXPECT_EQ(boxes.Messages().value(0).title, modMessage::UserTitle);
    EXPECT_EQ(Val("DFIN1", "HTEXT", "DOCID = ?", {doc}).toString(), QStringLiteral("Documento"));
    EXPECT_EQ(Count("DFIN5", "RDDOC = ?", {doc}), 1);
    EXPECT_NE(Stored(doc), before);
}

// A company database of the step before the counters, with a document the
// program stored then: the upgrade gives its header and rows the counter 0
// and the triggers, and a save goes through over them as over any other.
class FIDocCountersUpgrade : public testdb::BothBackends
{
};

TORVIK_ON_BOTH_BACKENDS(FIDocCountersUpgrade);

TEST_P(FIDocCountersUpgrade, ADocumentStoredBeforeTheCountersSavesAfterTheUpgrade)
{
    const modDDIC::SchemaFile shipped = modDDIC::LoadSchema(QStringLiteral(TORVIK_TEST_SHARE_DIR "/dbschema.xml"));
    modDDIC::SchemaFile before = shipped;
    std::erase_if(before.schemas, [](const modDDIC::Schema& s) { return s.ver > modDDIC::SchemaVersion{37, 0}; });
    ASSERT_TRUE(modDDIC::UpdateDB(DB(), before).ok);
    ASSERT_EQ(modDDIC::CurrentVersion(DB()), (modDDIC::SchemaVersion{37, 0}));
    ASSERT_EQ(DB().TableInfoOf(QStringLiteral("DFIN1"))->Column(QStringLiteral("CHGNR")), nullptr);
    const qint64 doc =
        DB().ExecInsert(QStringLiteral("INSERT INTO DFIN1 (FIDOC, DOCYE, DOCNR, DOCDT, DOCST, FITYP, FICID, HTEXT, IMPTT) "
                                       "VALUES ('G', 2024, 1, ?, 'OP', 'GE', 'A', 'Documento', 100)"),
                        {QDate(2024, 1, 10)})
            .toLongLong();
    DB().Exec(QStringLiteral("INSERT INTO DFIN2 (DOCID, POSID, COGEID, IMPTT, PICID) VALUES (?, 1, 'CASSA', 60, 'A'), "
                             "(?, 2, 'BANCA', 40, 'A')"),
              {doc, doc});
    DB().Exec(QStringLiteral("INSERT INTO DFIN4 (DOCID, DTSCA, IMPTT, IMPSL, POSST) VALUES (?, ?, 40, 0, 'OP'), "
                             "(?, ?, 60, 0, 'OP')"),
              {doc, D1, doc, D2});

    ASSERT_TRUE(modDDIC::UpdateDB(DB(), shipped).ok);
    const auto counters = [&] {
        QStringList c;
        DB().ReadRows(QStringLiteral("SELECT CHGNR FROM DFIN1 WHERE DOCID = ?"), {doc},
                      [&](const QVariantList& r) { c << r[0].toString(); });
        DB().ReadRows(QStringLiteral("SELECT CHGNR FROM DFIN2 WHERE DOCID = ? ORDER BY POSID"), {doc},
                      [&](const QVariantList& r) { c << r[0].toString(); });
        return c.join(u' ');
    };
    EXPECT_EQ(counters(), QStringLiteral("0 0 0"));

    cFIDocStore store(DB());
    const cFIDocData loaded = store.Load(doc);
    cFIHeader h = loaded.header;
    h.htext = QStringLiteral("Dopo l'aggiornamento");
    QVector<cFIPosition> positions = loaded.positions;
    positions[0].amount = C("55");
    positions[0].flag = QStringLiteral("U");
    QVector<cDueDate> dues;
    for (const cFIDue& d : loaded.dues)
        dues.append({d.date, d.text, d.amount});
    cFIDocData saved;
    RetryingUnit::Run(DB(), [&] { saved = store.Update(h, positions, dues, loaded); });
    EXPECT_EQ(*saved.header.total, C("95"));
    EXPECT_EQ(DB().GetFieldVal(QStringLiteral("DFIN1"), QStringLiteral("IMPTT"), QStringLiteral("DOCID = ?"), QString(),
                               {doc})
                  .value<Currency>(),
              C("95"));
    EXPECT_EQ(counters(), QStringLiteral("1 1 0"));
    EXPECT_EQ(saved.header.stamp, 1);

    // Another writer's own statements raise them too; one on a row raises
    // the header's with it.
    DB().Exec(QStringLiteral("UPDATE DFIN1 SET HTEXT = 'altrove' WHERE DOCID = ?"), {doc});
    DB().Exec(QStringLiteral("UPDATE DFIN2 SET POSTX = 'altrove' WHERE DOCID = ? AND POSID = 2"), {doc});
    EXPECT_EQ(counters(), QStringLiteral("3 1 1"));
}

} // namespace
