// Two workstations on one accounting document: a save, a closing or a
// deletion writes only over what its window loaded. Whatever the other
// workstation stored since (a text, a position, a payment, the closing, the
// causal, the document gone) refuses it whole, in Italian; nothing of the
// refused write reaches the database and the window keeps what was typed.
#include "FIDocFixture.h"

#include "RetryingUnit.h"
#include "cFIPayments.h"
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

} // namespace
