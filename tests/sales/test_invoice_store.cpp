// The invoice writer: one unit per save, exact totals, the rules of a stored
// invoice, and the numbering guard under several workstations.
#include "DataError.h"
#include "RetryingUnit.h"
#include "SalesFixture.h"
#include "TransactionScope.h"
#include "cDocNumbering.h"
#include "cDocs.h"
#include "cInvoiceStore.h"

#include <atomic>
#include <barrier>
#include <functional>
#include <map>
#include <mutex>
#include <algorithm>
#include <random>
#include <set>
#include <thread>

using namespace sales_test;

namespace {

Currency C(const char* t) { return *Currency::Parse(QString::fromLatin1(t)); }

// A position as the dialog leaves it: amounts given, net + VAT = total.
InvoicePosition Pos(const char* net, const char* vat, const QString& vatCode = QStringLiteral("22"))
{
    InvoicePosition p;
    p.item = QStringLiteral("ART1");
    p.itemText = QStringLiteral("Articolo");
    p.qty = Quantity::FromInt(1);
    p.unit = QStringLiteral("PZ");
    p.netPrice = C(net);
    p.vatCode = vatCode;
    p.net = C(net);
    p.vat = C(vat);
    p.total = p.net + p.vat;
    return p;
}

InvoiceDoc Invoice(const QString& cls = QStringLiteral("C"), const QDate& date = QDate(2026, 5, 12))
{
    InvoiceDoc d;
    d.header.docType = QStringLiteral("FAT");
    d.header.fType = cls;
    d.header.cType = QStringLiteral("N");
    d.header.partner = 1;
    d.header.docDate = d.header.invoiceDate = date;
    d.header.reference = QStringLiteral("RIF-1");
    return d;
}

// Every stored row adds up, and every header holds the sums of its rounded rows.
void ExpectExactTotals(clsDB& db)
{
    int bad = 0;
    db.ReadRows(QStringLiteral("SELECT NETVL, IVAVL, TOTVL FROM DFAT2"), {}, [&](const QVariantList& r) {
        if (r[0].value<Currency>() + r[1].value<Currency>() != r[2].value<Currency>())
            ++bad;
    });
    EXPECT_EQ(bad, 0) << "rows with net + VAT <> total";
    std::map<int, InvoiceTotals> sums;
    db.ReadRows(QStringLiteral("SELECT DOCID, NETVL, IVAVL FROM DFAT2"), {}, [&](const QVariantList& r) {
        sums[r[0].toInt()].net += r[1].value<Currency>().Rounded(2);
        sums[r[0].toInt()].vat += r[2].value<Currency>().Rounded(2);
    });
    QStringList wrong;
    db.ReadRows(QStringLiteral("SELECT DOCID, NETVL, IVAVL, TOTVL FROM DFAT1"), {}, [&](const QVariantList& r) {
        const InvoiceTotals s = sums[r[0].toInt()];
        if (r[1].value<Currency>() != s.net || r[2].value<Currency>() != s.vat
            || r[3].value<Currency>() != s.net + s.vat)
            wrong << QStringLiteral("%1: %2 %3 %4, rows %5 %6")
                         .arg(r[0].toString(), r[1].toString(), r[2].toString(), r[3].toString(), s.net.ToString(),
                              s.vat.ToString());
    });
    EXPECT_TRUE(wrong.isEmpty()) << "headers whose totals are not the sums of their rows: "
                                 << wrong.join(QStringLiteral("; ")).toStdString();
}

class InvoiceStore : public SalesTest
{
protected:
    void SetUp() override
    {
        SalesTest::SetUp();
        if (HasFatalFailure())
            return;
        store = std::make_unique<cInvoiceStore>(DB());
    }
    // A saved invoice, taken into the model as the window keeps it.
    qint32 Saved(InvoiceDoc& doc)
    {
        const cInvoiceStore::Saved s = store->SaveNew(doc);
        cInvoiceStore::Apply(doc, s);
        return s.docid;
    }
    // The save of a window that read the invoice as it is stored now.
    cInvoiceStore::Saved Update(qint32 id, const InvoiceDoc& doc) { return store->Update(id, doc, store->Load(id)); }
    // The tables' content, to compare before and after a failed save.
    QString Snapshot()
    {
        QStringList out;
        for (const char* sql : {"SELECT DOCID, DOCST, DOCNR, NETVL, TOTVL, HTEXT FROM DFAT1 ORDER BY DOCID",
                                "SELECT DOCID, POSID, MATXT, NETVL FROM DFAT2 ORDER BY DOCID, POSID",
                                "SELECT DOCID, PAYID, BNKID FROM DFAT3 ORDER BY DOCID",
                                "SELECT RECID, DOCID, PARID FROM DFAT4 ORDER BY RECID",
                                "SELECT DOCID, DOCST FROM DDEL1 ORDER BY DOCID"})
            DB().ReadRows(QLatin1String(sql), {}, [&](const QVariantList& r) {
                QStringList row;
                for (const QVariant& v : r)
                    row << v.toString();
                out << row.join(u'|');
            });
        return out.join(u'\n');
    }
    void Note(qint32 id, const char* state)
    {
        DB().Exec(QStringLiteral("INSERT INTO DDEL1 (DOCID, DOCTP, DOCST, DOCYE, DOCNR) VALUES (?, 'CON', ?, 2026, ?)"),
                  {id, QLatin1String(state), id});
    }
    QString NoteState(qint32 id)
    {
        return Value(QStringLiteral("SELECT DOCST FROM DDEL1 WHERE DOCID = ?"), {id}).toString();
    }

    std::unique_ptr<cInvoiceStore> store;
};

TORVIK_ON_BOTH_BACKENDS(InvoiceStore);

// Halves go away from zero at the cent, each row before it is summed.
TEST(InvoiceTotals, EachRowRoundedToTheCentThenSummed)
{
    const struct
    {
        const char* name;
        std::vector<std::pair<const char*, const char*>> rows; // net, VAT
        std::vector<bool> deleted;
        const char *net, *vat, *total;
    } cases[] = {
        {"halves", {{"0.125", "0"}, {"0.375", "0"}}, {}, "0.51", "0", "0.51"},
        {"a negative half", {{"10", "2.2"}, {"-0.125", "-0.0275"}}, {}, "9.87", "2.17", "12.04"},
        {"VAT of many decimals", {{"10.333", "2.27326"}}, {}, "10.33", "2.27", "12.60"},
        {"deleted rows count nothing", {{"5", "1.1"}, {"7", "1.54"}}, {true, false}, "7", "1.54", "8.54"},
        {"all rows deleted", {{"5", "1.1"}, {"7", "1.54"}}, {true, true}, "0", "0", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QList<InvoicePosition> rows;
        for (size_t i = 0; i < c.rows.size(); ++i) {
            rows << Pos(c.rows[i].first, c.rows[i].second);
            if (i < c.deleted.size() && c.deleted[i])
                rows.back().flag = QStringLiteral("D");
        }
        const InvoiceTotals t = InvoiceData::Totals(rows);
        EXPECT_EQ(t.net, C(c.net));
        EXPECT_EQ(t.vat, C(c.vat));
        EXPECT_EQ(t.total, C(c.total));
    }
}

TEST(InvoiceModel, FlagsCounterAndRefusals)
{
    InvoiceDoc d = Invoice(QStringLiteral("V"));
    d.header.partner = 0;
    EXPECT_EQ(InvoiceData::Refusal(d), QStringLiteral("Non è stato selezionato nessun business partner!"));
    d.header.partner = 1;
    EXPECT_EQ(InvoiceData::Refusal(d), QStringLiteral("Non è stata inserita nessuna posizione!"));
    d.counter = 5; // an opened invoice numbered 1, 2 and 5
    InvoiceData::Append(d, Pos("1", "0"));
    EXPECT_EQ(d.positions.back().posid, 6);
    d.header.reference.clear();
    EXPECT_EQ(InvoiceData::Refusal(d), QStringLiteral("Indicare il riferimento al documento di acquisto,"));
    d.header.fType = QStringLiteral("C");
    EXPECT_EQ(InvoiceData::Refusal(d), QString());
    // A new row edited stays new; deleted it leaves; a stored row is flagged.
    InvoiceData::MarkChanged(d.positions.back());
    EXPECT_EQ(d.positions.back().flag, QStringLiteral("I"));
    InvoiceData::Delete(d, 0);
    EXPECT_TRUE(d.positions.isEmpty());
    InvoicePosition stored = Pos("1", "0");
    stored.stored = true;
    d.positions << stored;
    InvoiceData::MarkChanged(d.positions.back());
    EXPECT_EQ(d.positions.back().flag, QStringLiteral("U"));
    InvoiceData::Delete(d, 0);
    EXPECT_EQ(d.positions.back().flag, QStringLiteral("D"));
}

TEST_P(InvoiceStore, ANewInvoiceIsStoredUnnumberedWithExactTotalsAndReadBack)
{
    // Dated in December, saved in May: the year of its date, no number.
    InvoiceDoc doc = Invoice(QStringLiteral("C"), QDate(2025, 12, 30));
    doc.header.text = QStringLiteral("Testo");
    InvoicePosition a = Pos("0.125", "0.0275");
    a.discount = Rate::FromInt(10);
    InvoiceData::Append(doc, a);
    InvoiceData::Append(doc, Pos("0.375", "0.0825"));
    InvoiceRole r;
    r.flag = QStringLiteral("I");
    r.parid = 11;
    r.role = QStringLiteral("DM");
    doc.roles << r << r; // the same address twice
    const qint32 id = Saved(doc);
    ASSERT_GT(id, 0);

    const InvoiceDoc back = store->Load(id);
    EXPECT_EQ(back.header.state, QStringLiteral("OP"));
    EXPECT_EQ(back.header.year, 2025);
    EXPECT_EQ(back.header.number, 0);
    EXPECT_EQ(back.header.fType, QStringLiteral("C"));
    EXPECT_EQ(back.header.cType, QStringLiteral("N"));
    EXPECT_EQ(back.header.docDate, QDate(2025, 12, 30));
    EXPECT_EQ(back.header.net, C("0.51"));
    EXPECT_EQ(back.header.vat, C("0.11"));
    EXPECT_EQ(back.header.total, C("0.62"));
    EXPECT_FALSE(back.header.payment);
    EXPECT_FALSE(back.header.bank);
    ASSERT_EQ(back.positions.size(), 2);
    EXPECT_EQ(back.positions[0].net, C("0.125"));
    EXPECT_EQ(back.positions[0].discount, Rate::FromInt(10));
    EXPECT_EQ(back.counter, 2);
    ASSERT_EQ(back.roles.size(), 2);
    EXPECT_NE(back.roles[0].recid, back.roles[1].recid);
    EXPECT_EQ(Value(QStringLiteral("SELECT USRADD FROM DFAT2 WHERE DOCID = ? AND POSID = 1"), {id}).toString(),
              QStringLiteral("vendite"));
    EXPECT_EQ(Count(QStringLiteral("LFLOWFAT")), 0);

    // Saved again: terms 0, a cleared discount 0, one of the two roles deleted by its id.
    doc.positions[0].discount = Rate();
    InvoiceData::MarkChanged(doc.positions[0]);
    InvoiceData::DeleteRole(doc, 0);
    cInvoiceStore::Apply(doc, Update(id, doc));
    EXPECT_EQ(Value(QStringLiteral("SELECT PAYID FROM DFAT3 WHERE DOCID = ?"), {id}).toInt(), 0);
    EXPECT_FALSE(Value(QStringLiteral("SELECT BNKID FROM DFAT3 WHERE DOCID = ?"), {id}).isNull());
    EXPECT_EQ(Value(QStringLiteral("SELECT SCOPR FROM DFAT2 WHERE DOCID = ? AND POSID = 1"), {id}).value<Rate>(), Rate());
    EXPECT_FALSE(Value(QStringLiteral("SELECT SCOPR FROM DFAT2 WHERE DOCID = ? AND POSID = 1"), {id}).isNull());
    EXPECT_EQ(Count(QStringLiteral("DFAT4"), QStringLiteral("DOCID = ?"), {id}), 1);
    EXPECT_EQ(doc.roles.size(), 1);

    // Posted (numbered and closed), opened again and edited: it keeps its
    // number, year, type, class and state.
    DB().Exec(QStringLiteral("UPDATE DFAT1 SET DOCNR = 7, DOCST = 'CL' WHERE DOCID = ?"), {id});
    doc.header.docDate = QDate(2026, 1, 5);
    doc.header.docType = QStringLiteral("NAC");
    doc.header.fType = QStringLiteral("V");
    Update(id, doc);
    const InvoiceDoc again = store->Load(id);
    EXPECT_EQ(again.header.number, 7);
    EXPECT_EQ(again.header.state, QStringLiteral("CL"));
    EXPECT_EQ(again.header.year, 2025);
    EXPECT_EQ(again.header.docType, QStringLiteral("FAT"));
    EXPECT_EQ(again.header.fType, QStringLiteral("C"));
    EXPECT_EQ(again.header.docDate, QDate(2026, 1, 5));
    ExpectExactTotals(DB());
}

// A waiting invoice opens once every row it keeps has a VAT code and its total
// is not negative; a row about to be deleted does not keep it waiting, a row
// another program changed since the window read it is taken as stored.
TEST_P(InvoiceStore, TheWaitingRuleLooksAtTheRowsThatWillBeStored)
{
    const struct
    {
        const char* name;
        bool deleteUncoded;
        const char* extraNet;
        const char* state;
        // Another program's statement after the window read the invoice.
        const char* elsewhere = nullptr;
    } cases[] = {
        {"an uncoded row kept", false, "5", "WT"},
        {"the uncoded row deleted", true, "5", "OP"},
        {"a negative total", true, "-50", "WT"},
        {"another program took the other row's code", true, "5", "WT",
         "UPDATE DFAT2 SET IVAID = NULL WHERE DOCID = ? AND POSID = 1"},
    };
    std::unique_ptr<clsDB> other = Database().OpenAnother();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        InvoiceDoc doc = Invoice();
        InvoiceData::Append(doc, Pos("10", "2.2"));
        InvoiceData::Append(doc, Pos("3", "0", QString()));
        const qint32 id = Saved(doc);
        DB().Exec(QStringLiteral("UPDATE DFAT1 SET DOCST = 'WT' WHERE DOCID = ?"), {id});
        doc.header.state = QStringLiteral("WT");
        const InvoiceDoc loaded = store->Load(id);
        if (c.elsewhere)
            other->Exec(QLatin1String(c.elsewhere), {id});
        if (c.deleteUncoded)
            InvoiceData::Delete(doc, 1);
        InvoiceData::Append(doc, Pos(c.extraNet, "0"));
        cInvoiceStore::Apply(doc, store->Update(id, doc, loaded));
        EXPECT_EQ(Value(QStringLiteral("SELECT DOCST FROM DFAT1 WHERE DOCID = ?"), {id}).toString(),
                  QLatin1String(c.state));
        EXPECT_EQ(doc.header.state, QLatin1String(c.state));
    }
}

// Save after save from one window, rows added and deleted among them (each
// raises the header's stamp through its triggers): the stamps a save gives
// back are those a load reads, so that the window's next save writes over
// them instead of reading and comparing the invoice again.
TEST_P(InvoiceStore, EachSaveGivesBackTheStampsALoadReads)
{
    const auto stamps = [](const InvoiceDoc& d) {
        QStringList s{QStringLiteral("header %1 terms %2").arg(d.header.stamp).arg(d.header.termsStamp)};
        for (const InvoicePosition& p : d.positions)
            s << QStringLiteral("%1:%2").arg(p.posid).arg(p.stamp);
        return s.join(u' ').toStdString();
    };
    InvoiceDoc doc = Invoice();
    for (const char* net : {"10", "20", "30"})
        InvoiceData::Append(doc, Pos(net, "0"));
    const qint32 id = Saved(doc);
    EXPECT_EQ(stamps(doc), stamps(store->Load(id)));
    const struct
    {
        const char* name;
        std::function<void(InvoiceDoc&)> change;
    } steps[] = {
        {"a row changed", [](InvoiceDoc& d) { InvoiceData::MarkChanged(d.positions[0]); }},
        {"a row added", [](InvoiceDoc& d) { InvoiceData::Append(d, Pos("4", "0")); }},
        {"a row deleted", [](InvoiceDoc& d) { InvoiceData::Delete(d, 1); }},
        {"two added, one deleted, one changed",
         [](InvoiceDoc& d) {
             InvoiceData::Append(d, Pos("5", "0"));
             InvoiceData::Append(d, Pos("6", "0"));
             InvoiceData::Delete(d, 0);
             InvoiceData::MarkChanged(d.positions[1]);
         }},
    };
    InvoiceDoc loaded = store->Load(id);
    doc = loaded;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.change(doc);
        const cInvoiceStore::Saved s = store->Update(id, doc, loaded);
        EXPECT_FALSE(s.others);
        cInvoiceStore::Keep(loaded, doc, s);
        cInvoiceStore::Apply(doc, s);
        EXPECT_EQ(stamps(loaded), stamps(store->Load(id)));
        EXPECT_EQ(stamps(doc), stamps(store->Load(id)));
    }
    ExpectExactTotals(DB());
}

// Deleting billed rows gives a closed delivery note back to delivered only
// when no stored invoice row bills it any more.
TEST_P(InvoiceStore, DeletedBilledRowsReopenANoteNoOtherInvoiceBills)
{
    Note(501, "CL"); // billed here only
    Note(502, "CL"); // billed here and by another invoice
    Note(503, "NF"); // in another state
    InvoiceDoc other = Invoice();
    InvoicePosition billed = Pos("1", "0.22");
    billed.refType = QStringLiteral("C");
    billed.refDoc = 502;
    InvoiceData::Append(other, billed);
    Saved(other);

    InvoiceDoc doc = Invoice();
    for (qint32 note : {501, 501, 502, 503}) {
        InvoicePosition p = Pos("2", "0.44");
        p.refType = QStringLiteral("C");
        p.refDoc = note;
        InvoiceData::Append(doc, p);
    }
    InvoiceData::Append(doc, Pos("4", "0.88")); // entered by hand
    const qint32 id = Saved(doc);
    for (int i = 0; i < doc.positions.size(); ++i)
        InvoiceData::Delete(doc, i);
    Update(id, doc);
    EXPECT_EQ(NoteState(501), QStringLiteral("CN"));
    EXPECT_EQ(NoteState(502), QStringLiteral("CL"));
    EXPECT_EQ(NoteState(503), QStringLiteral("NF"));
    EXPECT_EQ(Count(QStringLiteral("DFAT2"), QStringLiteral("DOCID = ?"), {id}), 0);
    EXPECT_EQ(Value(QStringLiteral("SELECT TOTVL FROM DFAT1 WHERE DOCID = ?"), {id}).value<Currency>(), Currency());
}

// Rows deleted that were never stored are dropped; the rows after them are written.
TEST_P(InvoiceStore, DeletedRowsNeverStoredAreDroppedAndTheRestIsWritten)
{
    InvoiceDoc doc = Invoice();
    InvoiceData::Append(doc, Pos("1", "0.22"));
    const qint32 id = Saved(doc);
    InvoicePosition ghost = Pos("9", "0");
    ghost.flag = QStringLiteral("D");
    ghost.posid = 2;
    doc.positions << ghost;
    InvoiceRole ghostRole;
    ghostRole.flag = QStringLiteral("D");
    ghostRole.parid = 11;
    doc.roles << ghostRole;
    InvoiceData::Append(doc, Pos("5", "1.1"));
    InvoiceRole r;
    r.flag = QStringLiteral("I");
    r.parid = 4;
    r.role = QStringLiteral("A");
    doc.roles << r;
    cInvoiceStore::Apply(doc, Update(id, doc));
    EXPECT_EQ(Count(QStringLiteral("DFAT2"), QStringLiteral("DOCID = ?"), {id}), 2);
    EXPECT_EQ(Count(QStringLiteral("DFAT4"), QStringLiteral("DOCID = ? AND PARID = 4"), {id}), 1);
    ASSERT_EQ(doc.roles.size(), 1);
    EXPECT_GT(doc.roles[0].recid, 0);
    EXPECT_EQ(doc.positions.size(), 2);
}

// A failure part-way leaves nothing changed, a delivery note included; a row
// changed by this workstation but deleted by another fails the save whole.
TEST_P(InvoiceStore, AFailedSaveLeavesNothingChanged)
{
    const QString tooLong(101, u'x'); // wider than MATXT
    for (int k : {0, 2}) {
        SCOPED_TRACE(k);
        const QString before = Snapshot();
        InvoiceDoc doc = Invoice();
        for (int i = 0; i < 4; ++i)
            InvoiceData::Append(doc, Pos("1", "0.22"));
        doc.positions[k].itemText = tooLong;
        EXPECT_EQ(testdb::ErrorNumber([&] { store->SaveNew(doc); }), DataError::ValueTooLong);
        EXPECT_EQ(Snapshot(), before);
        EXPECT_EQ(doc.positions[0].flag, QStringLiteral("I")); // the model as it was
    }

    Note(601, "CL");
    InvoiceDoc doc = Invoice();
    InvoicePosition billed = Pos("1", "0.22");
    billed.refType = QStringLiteral("C");
    billed.refDoc = 601;
    InvoiceData::Append(doc, billed);
    InvoiceData::Append(doc, Pos("2", "0.44"));
    const qint32 id = Saved(doc);
    const QString before = Snapshot();
    doc.header.text = QStringLiteral("cambiato");
    InvoiceData::Delete(doc, 0);
    InvoiceData::Append(doc, Pos("3", "0.66"));
    doc.positions.back().itemText = tooLong;
    const InvoiceDoc loaded = store->Load(id);
    EXPECT_EQ(testdb::ErrorNumber([&] { store->Update(id, doc, loaded); }), DataError::ValueTooLong);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(NoteState(601), QStringLiteral("CL"));

    doc.positions.back().itemText = QStringLiteral("ok");
    InvoiceData::MarkChanged(doc.positions[1]);
    DB().Exec(QStringLiteral("DELETE FROM DFAT2 WHERE DOCID = ? AND POSID = 2"), {id}); // another workstation
    const QString overtaken = Snapshot();
    try {
        store->Update(id, doc, loaded);
        ADD_FAILURE() << "saved over a deleted row";
    } catch (const TorvikError& e) {
        EXPECT_EQ(e.Description(), cInvoiceStore::Modified());
    }
    EXPECT_EQ(Snapshot(), overtaken);
}

// Several workstations save invoices while others number them: every class
// and year counts 1..N without a duplicate or a gap, the unnumbered ones keep
// 0, every invoice has exactly its rows and adds up.
TEST_P(InvoiceStore, WorkstationsSavingAndNumberingKeepTheSeriesWhole)
{
    const bool maria = DB().Kind() == DbKind::MariaDB;
    constexpr int kSavers = 8, kNumberers = 4, kEach = 25;
    std::atomic<int> failures{0}, retries{0}, injected{0}, numbered{0};
    std::atomic<int> saversDone{0};
    std::atomic<bool> failTaken{false};
    std::map<int, int> expectedRows; // docid -> rows
    std::mutex rowsLock;
    std::barrier start(maria ? kSavers + kNumberers : 1);

    auto saver = [&](int s, clsDB& db) {
        cInvoiceStore w(db);
        std::mt19937 rnd(s);
        for (int i = 0; i < kEach; ++i) {
            InvoiceDoc doc = Invoice(i % 6 == 5 ? QStringLiteral("V") : QStringLiteral("C"));
            if (i % 4 == 3)
                doc.header.text = QStringLiteral("resta"); // left unnumbered
            const int n = 1 + int(rnd() % 20);
            for (int p = 0; p < n; ++p)
                InvoiceData::Append(doc, Pos("1.005", "0.2211"));
            const qint32 id = w.SaveNew(doc).docid;
            std::lock_guard g(rowsLock);
            expectedRows[id] = n;
        }
    };
    // Numbers one unnumbered invoice of its class in the year of its date, as posting does.
    auto numberer = [&](int, clsDB& db) {
        for (;;) {
            const bool last = saversDone.load() == kSavers;
            bool any = false, found = false, threw = false;
            int attempts = 0;
            try {
                RetryingUnit::Run(db, [&] {
                    ++attempts;
                    any = false;
                    qint32 id = 0;
                    QString cls;
                    QDate date;
                    db.ReadRows(db.Dialect().LimitRows(QStringLiteral("SELECT DOCID, FTYPE, CONDT FROM DFAT1 WHERE DOCNR = 0 "
                                                                      "AND HTEXT IS NULL ORDER BY DOCID"), 1),
                                {}, [&](const QVariantList& r) {
                                    id = r[0].toInt();
                                    cls = r[1].toString();
                                    date = r[2].toDate();
                                });
                    found = id != 0;
                    if (!found)
                        return;
                    const qint32 nr = cDocNumbering::Next(db, date.year(), cDocNumbering::kInvoice, cls);
                    if (db.Exec(QStringLiteral("UPDATE DFAT1 SET DOCNR = ? WHERE DOCID = ? AND DOCNR = 0"), {nr, id}) == 0)
                        return; // numbered meanwhile by another
                    // The first numbering of all fails after taking its number.
                    if (!failTaken.exchange(true)) {
                        threw = true;
                        DataError::Throw(DataError::Refused, QStringLiteral("test"), QStringLiteral("dopo il numero"));
                    }
                    any = true;
                });
            } catch (const TorvikError& e) {
                retries += attempts - 1;
                if (threw && e.Number() == DataError::Refused) {
                    ++injected;
                    continue;
                }
                throw;
            }
            retries += attempts - 1;
            if (any)
                ++numbered;
            if (!found && last)
                return;
        }
    };

    auto run = [&](auto&& body, int s) {
        try {
            const std::unique_ptr<clsDB> db = Database().OpenAnother();
            db->SetAuditUser(QStringLiteral("ws%1").arg(s));
            if (maria)
                start.arrive_and_wait();
            body(s, *db);
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
            ++failures;
        }
    };
    if (maria) {
        std::vector<std::thread> threads;
        for (int s = 0; s < kSavers; ++s)
            threads.emplace_back([&, s] {
                run(saver, s);
                ++saversDone;
            });
        for (int s = 0; s < kNumberers; ++s)
            threads.emplace_back([&, s] { run(numberer, s); });
        for (auto& t : threads)
            t.join();
    } else {
        // One file, one writer at a time: the same workload client after client.
        for (int s = 0; s < kSavers; ++s) {
            run(saver, s);
            ++saversDone;
        }
        for (int s = 0; s < kNumberers; ++s)
            run(numberer, s);
    }
    ASSERT_EQ(failures.load(), 0);
    EXPECT_EQ(injected.load(), 1);
    std::printf("[          ] %d numbered, %d units run again\n", numbered.load(), retries.load());

    std::map<std::pair<QString, int>, std::vector<int>> series;
    int unnumbered = 0;
    DB().ReadRows(QStringLiteral("SELECT FTYPE, DOCYE, DOCNR FROM DFAT1"), {}, [&](const QVariantList& r) {
        if (r[2].toInt() == 0)
            ++unnumbered;
        else
            series[{r[0].toString(), r[1].toInt()}].push_back(r[2].toInt());
    });
    int total = 0;
    for (auto& [key, nrs] : series) {
        std::sort(nrs.begin(), nrs.end());
        SCOPED_TRACE(key.first.toStdString());
        for (size_t i = 0; i < nrs.size(); ++i)
            ASSERT_EQ(nrs[i], int(i + 1)) << "a duplicate or a gap";
        total += int(nrs.size());
    }
    EXPECT_EQ(total, numbered.load());
    EXPECT_EQ(total + unnumbered, kSavers * kEach);
    EXPECT_EQ(unnumbered, Count(QStringLiteral("DFAT1"), QStringLiteral("HTEXT = 'resta'")));
    EXPECT_GT(unnumbered, 0);
    for (const auto& [id, n] : expectedRows)
        ASSERT_EQ(Count(QStringLiteral("DFAT2"), QStringLiteral("DOCID = ?"), {id}), n) << id;
    EXPECT_EQ(Count(QStringLiteral("DFAT3")), kSavers * kEach);
    ExpectExactTotals(DB());
}

// Workstations saving one invoice at the same moment (threads on MariaDB, one
// after the other on SQLite), each from the same loaded image: each its own
// row, all stay and the header holds the rows' sums; all the same row, one
// stays and the others are refused whole. The header is locked before its
// rows, so no two saves deadlock.
TEST_P(InvoiceStore, WorkstationsSavingOneInvoiceAtOnce)
{
    const bool maria = DB().Kind() == DbKind::MariaDB;
    constexpr int kStations = 6;
    for (const bool sameRow : {false, true}) {
        SCOPED_TRACE(sameRow ? "the same row" : "a row each");
        InvoiceDoc doc = Invoice();
        for (int i = 0; i < kStations; ++i)
            InvoiceData::Append(doc, Pos("1", "0.22"));
        const qint32 id = Saved(doc);
        const InvoiceDoc loaded = store->Load(id);
        const long long deadlocks = RetryingUnit::RetriesSoFar().deadlocks;
        std::atomic<int> saved{0}, refused{0};
        std::vector<std::string> failures(kStations);
        std::barrier start(maria ? kStations : 1);
        auto station = [&](int s) {
            try {
                const std::unique_ptr<clsDB> db = Database().OpenAnother();
                InvoiceDoc mine = loaded;
                InvoicePosition& p = mine.positions[sameRow ? 0 : s];
                p.net = Currency::FromInt(2 + s);
                p.vat = Currency();
                p.total = p.net;
                InvoiceData::MarkChanged(p);
                if (maria)
                    start.arrive_and_wait();
                cInvoiceStore(*db).Update(id, mine, loaded);
                ++saved;
            } catch (...) {
                const TorvikError e = TorvikError::FromCurrent();
                if (e.Number() == DataError::ChangedElsewhere)
                    ++refused;
                else
                    failures[size_t(s)] = e.what();
            }
        };
        if (maria) {
            std::vector<std::thread> threads;
            for (int s = 0; s < kStations; ++s)
                threads.emplace_back(station, s);
            for (std::thread& t : threads)
                t.join();
        } else {
            for (int s = 0; s < kStations; ++s)
                station(s);
        }
        for (const std::string& f : failures)
            EXPECT_TRUE(f.empty()) << f;
        EXPECT_EQ(RetryingUnit::RetriesSoFar().deadlocks, deadlocks);
        EXPECT_EQ(saved.load(), sameRow ? 1 : kStations);
        EXPECT_EQ(refused.load(), sameRow ? kStations - 1 : 0);
        if (!sameRow) {
            for (const InvoicePosition& p : store->Load(id).positions)
                EXPECT_EQ(p.net, Currency::FromInt(1 + p.posid)) << p.posid;
        }
        ExpectExactTotals(DB());
    }
}

// Generated positions over five VAT codes: every saved header holds the sums
// of its rounded rows, every row adds up.
TEST_P(InvoiceStore, GeneratedPositionsOverFiveVatCodesAddUp)
{
    DB().Exec(QStringLiteral("DELETE FROM MCIVA"));
    const char* codes[] = {"22", "10", "4", "5", "0"};
    const char* rates[] = {"22", "10", "4", "5", "0"};
    for (int i = 0; i < 5; ++i)
        DB().Exec(QStringLiteral("INSERT INTO MCIVA (IVAID, STEXT, IVAVL) VALUES (?, ?, ?)"),
                  {QString::fromLatin1(codes[i]), QStringLiteral("IVA %1").arg(QString::fromLatin1(rates[i])),
                   QVariant::fromValue(*Rate::Parse(QString::fromLatin1(rates[i])))});
    std::mt19937 rnd(7);
    for (int inv = 0; inv < 10; ++inv) {
        InvoiceDoc doc = Invoice();
        for (int i = 0; i < 300; ++i) {
            InvoicePosition p;
            p.item = QStringLiteral("G%1").arg(i);
            p.qty = Quantity::FromRaw(std::int64_t(rnd() % 50000000) - 5000000); // -5 .. 45, 6 decimals
            p.netPrice = Currency::FromRaw(std::int64_t(rnd() % 2000000));
            p.discount = Rate::FromRaw(std::int64_t(rnd() % 3) * 125000);
            p.vatCode = QLatin1String(codes[rnd() % 5]);
            InvoiceData::Compute(*app->Docs(), p);
            InvoiceData::Append(doc, p);
        }
        store->SaveNew(doc);
    }
    EXPECT_EQ(Count(QStringLiteral("DFAT2")), 3000);
    ExpectExactTotals(DB());
}

} // namespace
