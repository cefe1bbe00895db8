// The checked saves of the long documents, on SQLite and on a private MariaDB
// server, in the same run: each store's save of a stored document that is
// written only over what its window read (the header locked and compared,
// the rows it rewrites compared, the image kept for the next save), against
// the same writes without any check, on a document of their own, the two
// alternating in every iteration. One row changed and every row changed, of
// a document of 1,000 rows:
//  - Delivery: a delivery note's positions (cDeliveryStore::Save);
//  - Phased: a phased production order's components (cOdpStore::UpdateEx;
//    the reference is its own write half, WriteEx, in a unit: the same
//    statements, each raising its row's stamp, without the stamp conditions);
//  - Bill: a bill of materials' components (cBillStore::Save, with the cycle
//    check on both sides);
//  - FiDoc: an accounting document's positions, its instalments rewritten
//    (cFIDocStore::Update);
//  - Correction: the correction of a phased order's movements, its
//    components' stored quantities rebuilt (cOdpCorrection; the reference is
//    its own write half, Write, in a unit);
// Goal: at most 1.1x on each backend. The invoice's own case is
// bench/sales/bench_invoice (UpdateOneRow, UpdateEveryRow).
// Run: build/bench/bench_checkedsaves (a MariaDB server is started for the run).
#include "BenchApp.h"
#include "BenchCompare.h"
#include "BenchDeliveryNote.h"
#include "RetryingUnit.h"
#include "TestDatabase.h"
#include "TransactionScope.h"
#include "Variant.h"
#include "cBillService.h"
#include "cBillStore.h"
#include "cDeliveryStore.h"
#include "cDueDates.h"
#include "cFIDocStore.h"
#include "cOdpCorrection.h"
#include "cOdpStore.h"
#include "cProdStock.h"
#include "clsDB.h"
#include "modBase.h"
#include "modDocs.h"
#include "modEnvironment.h"
#include "modItems.h"
#include "modProduction.h"
#include "modStock.h"

#include <QCoreApplication>
#include <QLocale>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using testdb::Backend;

namespace {

constexpr int Rows = 1000;

// Calls change with each row a round changes: the middle one, or every one.
template <class Change>
void EachChanged(bool everyRow, Change change)
{
    for (int i = everyRow ? 0 : Rows / 2; i < (everyRow ? Rows : Rows / 2 + 1); ++i)
        change(i);
}

// A quantity of the round, so that every round writes another value.
Quantity RoundQty(int round) { return *Quantity::Parse(round % 2 ? QStringLiteral("3.6") : QStringLiteral("3.5")); }
Currency RoundAmount(int round) { return *Currency::Parse(round % 2 ? QStringLiteral("42.03") : QStringLiteral("41.03")); }

QVariant Text(const QString& s) { return s.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s); }
QVariant Date(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate)); }
QVariant IdOrNull(qint32 v) { return v != 0 ? QVariant(v) : QVariant(QMetaType(QMetaType::Int)); }

// One store's pair of saves over two stored documents of its own.
struct Subject
{
    virtual ~Subject() = default;
    virtual void Make(clsDB& db) = 0;
    virtual bool Plain(clsDB& db, bool everyRow, int round) = 0;
    virtual bool Checked(clsDB& db, bool everyRow, int round) = 0;
};

// ---- Delivery notes ------------------------------------------------------------------------------

void ChangeNote(cDeliveryNote& note, bool everyRow, int round)
{
    EachChanged(everyRow, [&](int i) {
        DeliveryPosition p = note.positions[i];
        p.qty = RoundQty(round);
        note.ChangePosition(i, p);
    });
}

struct Delivery : Subject
{
    cDeliveryNote checked, plain;

    void Make(clsDB& db) override
    {
        cDeliveryStore store(db);
        store.Load(store.Save(BenchDeliveryNote(Rows)).docid, checked);
        store.Load(store.Save(BenchDeliveryNote(Rows)).docid, plain);
    }
    // The statements the store's update writes, without its guard; they raise
    // the stamps as the store's do, so that no trigger runs for them either.
    bool Plain(clsDB& db, bool everyRow, int round) override
    {
        ChangeNote(plain, everyRow, round);
        const DeliveryHeader& h = plain.header;
        const DeliveryTerms& t = plain.terms;
        RetryingUnit::Run(db, [&] {
            const QDateTime now = modEnvironment::Now();
            db.Exec(QStringLiteral("UPDATE DDEL1 SET DOCST = ?, HTEXT = ?, ORDDT = ?, CONDT = ?, REQDT = ?, ORDNR = ?, "
                                   "BPSID = ?, USRMOD = ?, DTMOD = ?, CHGNR = CHGNR + 1 WHERE DOCID = ?"),
                    {h.state.trimmed(), h.text, Date(h.orderDate), Date(h.deliveryDate), Date(h.requestedDate),
                     h.customerOrder, IdOrNull(h.partner), db.AuditUser(), now, plain.docid});
            db.Exec(QStringLiteral("UPDATE DDEL3 SET DELID = ?, TYDID = ?, TRAID = ?, PAKID = ?, PAKNR = ?, PAKWE = ?, "
                                   "CHGNR = CHGNR + 1 WHERE DOCID = ?"),
                    {t.carrier, t.reason, t.transport, t.pack, t.packages, QVariant::fromValue(t.weight), plain.docid});
            for (const DeliveryPosition& p : plain.positions)
                if (p.flag == QLatin1String("U"))
                    db.Exec(QStringLiteral("UPDATE DDEL2 SET POSST = ?, MATID = ?, MATXT = ?, ORQTY = ?, UMQTY = ?, "
                                           "PTEXT = ?, CTEXT = ?, MATSN = ?, USRMOD = ?, DTMOD = ?, CHGNR = CHGNR + 1 "
                                           "WHERE DOCID = ? AND POSID = ?"),
                            {Text(p.state.trimmed()), p.matId, p.text, QVariant::fromValue(p.qty), p.unit, p.note,
                             p.printText, Text(p.serials), db.AuditUser(), now, plain.docid, p.posid});
        });
        for (DeliveryPosition& p : plain.positions)
            p.flag.clear();
        return true;
    }
    bool Checked(clsDB& db, bool everyRow, int round) override
    {
        ChangeNote(checked, everyRow, round);
        const DeliverySaved s = cDeliveryStore(db).Save(checked);
        checked.Accept(s);
        return !s.reload;
    }
};

// ---- Phased production orders --------------------------------------------------------------------

OdpExOrder PhasedOrder()
{
    OdpExOrder o;
    o.head.docTp = QStringLiteral("ODP");
    o.head.docSt = QStringLiteral("OP");
    o.head.docYe = 2026;
    o.head.ordDt = o.head.conDt = QDate(2026, 5, 12);
    o.head.matId = QStringLiteral("PROD1");
    o.head.maTxt = QStringLiteral("Prodotto di prova");
    o.head.orQty = Quantity::FromInt(10);
    o.head.umQty = QStringLiteral("PZ");
    o.head.tdbId = QStringLiteral("DB");
    for (int i = 0; i < Rows; ++i) {
        OdpExComponent c;
        c.state = QStringLiteral("I");
        c.posId = i + 1;
        c.matId = QStringLiteral("CMP%1").arg(i, 5, 10, QLatin1Char('0'));
        c.orQty = *Quantity::Parse(u"3.5");
        c.umQty = QStringLiteral("PZ");
        o.bom.push_back(c);
    }
    for (int i = 1; i <= 5; ++i) {
        OdpExPhase p;
        p.state = QStringLiteral("I");
        p.posNr = i * 10;
        p.matId = o.head.matId;
        p.pText = QStringLiteral("Fase %1").arg(i);
        o.phases.push_back(p);
    }
    return o;
}

void ChangeOrder(OdpExOrder& o, bool everyRow, int round)
{
    EachChanged(everyRow, [&](int i) {
        o.bom[i].orQty = RoundQty(round);
        o.bom[i].state = QStringLiteral("U");
    });
}

void Settled(OdpExOrder& o)
{
    for (OdpExComponent& c : o.bom)
        c.state.clear();
}

struct Phased : Subject
{
    qint32 checkedId = 0, plainId = 0;
    OdpExOrder checked, plain;
    OdpExSnapshot loaded;

    void Make(clsDB& db) override
    {
        cOdpStore store(db);
        checkedId = store.InsertEx(PhasedOrder()).docId;
        plainId = store.InsertEx(PhasedOrder()).docId;
        checked = store.LoadEx(checkedId);
        plain = store.LoadEx(plainId);
        loaded = checked.Snapshot();
    }
    bool Plain(clsDB& db, bool everyRow, int round) override
    {
        ChangeOrder(plain, everyRow, round);
        cOdpStore store(db);
        RetryingUnit::Run(db, [&] { store.WriteEx(plainId, plain); });
        Settled(plain);
        return true;
    }
    bool Checked(clsDB& db, bool everyRow, int round) override
    {
        ChangeOrder(checked, everyRow, round);
        const cOdpStore::Saved s = cOdpStore(db).UpdateEx(checkedId, checked, loaded);
        // The image for the next save: the rows rewritten, with their stamps.
        const bool kept = cOdpStore::Keep(loaded, checked, s);
        Settled(checked);
        return kept;
    }
};

// ---- Bills of materials --------------------------------------------------------------------------

std::vector<cBillStore::Line> BillLines()
{
    std::vector<cBillStore::Line> lines;
    for (int i = 0; i < Rows; ++i) {
        cBillStore::Line l;
        l.state = QStringLiteral("I");
        l.matSe = QStringLiteral("CMP%1").arg(i, 5, 10, QLatin1Char('0'));
        l.posNr = QString::number(i + 1);
        l.maQty = *Quantity::Parse(u"3.5");
        l.umQty = QStringLiteral("PZ");
        lines.push_back(l);
    }
    return lines;
}

struct BillDoc
{
    cBillStore::Header header;
    std::vector<cBillStore::Line> lines;
    cBillStore::Loaded loaded;
};

void ChangeBill(BillDoc& b, bool everyRow, int round)
{
    EachChanged(everyRow, [&](int i) {
        b.lines[i].maQty = RoundQty(round);
        b.lines[i].state = QStringLiteral("U");
    });
}

// What the window keeps once saved: the lines as stored.
void KeepBill(BillDoc& b)
{
    for (cBillStore::Line& l : b.lines)
        l.state.clear();
    b.loaded.header = b.header;
    b.loaded.rows = b.lines;
}

struct Bill : Subject
{
    BillDoc checked, plain;

    void Make(clsDB& db) override
    {
        for (auto [doc, item] : {std::pair{&checked, "BILL1"}, std::pair{&plain, "BILL2"}}) {
            doc->header = {QLatin1String(item), QStringLiteral("DB"), Quantity::FromInt(1), QStringLiteral("PZ"),
                           QStringLiteral("Distinta di prova"), QString()};
            doc->lines = BillLines();
            cBillStore store(db);
            store.Save(doc->header, nullptr, doc->lines);
            store.Keep(doc->loaded, doc->header, doc->lines);
            KeepBill(*doc);
        }
    }
    // The changed rows written as the store writes them (raising their
    // stamps, so that no trigger runs), and the cycle check.
    bool Plain(clsDB& db, bool everyRow, int round) override
    {
        ChangeBill(plain, everyRow, round);
        const cBillStore::Header& h = plain.header;
        RetryingUnit::Run(db, [&] {
            for (const cBillStore::Line& l : plain.lines)
                if (l.state == QLatin1String("U"))
                    db.Exec(QStringLiteral("UPDATE MDISB2 SET POSNR = ?, SEQNR = ?, MAQTY = ?, UMQTY = ?, PTEXT = ?, "
                                           "MATES = ?, CHGNR = CHGNR + 1 WHERE MATID = ? AND TDBID = ? AND MATSE = ?"),
                            {Text(l.posNr), l.seqNr, l.maQty ? QVariant::fromValue(*l.maQty) : QVariant(),
                             Text(l.umQty), Text(l.pText), Text(l.matEs), h.matId, h.type, l.matSe});
            cBillService::CheckPair(db, h.matId, QString(), h.type);
        });
        KeepBill(plain);
        return true;
    }
    // The store's save, the image kept as the window keeps it.
    bool Checked(clsDB& db, bool everyRow, int round) override
    {
        ChangeBill(checked, everyRow, round);
        cBillStore store(db);
        store.Save(checked.header, &checked.loaded, checked.lines);
        store.Keep(checked.loaded, checked.header, checked.lines);
        for (cBillStore::Line& l : checked.lines)
            l.state.clear();
        return checked.loaded.stamp >= 0;
    }
};

// ---- Accounting documents ------------------------------------------------------------------------

struct FiDocOf
{
    cFIHeader header;
    QVector<cFIPosition> positions;
    QVector<cDueDate> dues;
    cFIDocData loaded;
};

// The rows of the round changed, and the instalments as the due-date grid
// gives them: adding up to the document's total, so that both sides write
// the same rows.
void ChangeFiDoc(FiDocOf& d, bool everyRow, int round)
{
    EachChanged(everyRow, [&](int i) {
        d.positions[i].amount = RoundAmount(round);
        d.positions[i].flag = QStringLiteral("U");
    });
    Currency balance;
    for (const cFIPosition& p : d.positions)
        balance += p.side == QLatin1String("A") ? p.amount : -p.amount;
    const Currency total = balance.Abs();
    d.header.total = total;
    // Three thirds to the cent, the last taking what is left; none for 0.
    d.dues.clear();
    const Currency third = (total / 3).Rounded(2);
    for (int m = 1; m <= 3 && !total.IsZero(); ++m)
        d.dues.append({QDate(2026, 5 + m, 12), QStringLiteral("Rata %1").arg(m), m < 3 ? third : total - third - third});
}

struct FiDoc : Subject
{
    FiDocOf checked, plain;

    void Make(clsDB& db) override
    {
        for (FiDocOf* d : {&checked, &plain}) {
            d->header.date = QDate(2026, 5, 12);
            d->header.causal = QStringLiteral("G");
            d->header.side = QStringLiteral("D");
            d->header.htext = QStringLiteral("Documento di prova");
            // Two thirds of the rows on its side: a total, as a document has one.
            for (int i = 0; i < Rows; ++i)
                d->positions.append({QStringLiteral("I"), i + 1, QStringLiteral("C%1").arg(i % 50), QString(),
                                     RoundAmount(0), QStringLiteral("Riga %1").arg(i),
                                     i % 3 ? QStringLiteral("D") : QStringLiteral("A")});
            for (int m = 1; m <= 3; ++m)
                d->dues.append({QDate(2026, 5 + m, 12), QStringLiteral("Rata %1").arg(m), RoundAmount(0)});
            cFIDocStore store(db);
            RetryingUnit::Run(db, [&] { d->header.docid = store.SaveNew(d->header, d->positions, d->dues); });
            d->loaded = store.Load(d->header.docid);
            d->header = d->loaded.header;
            d->positions = d->loaded.positions;
        }
    }
    // The writes of the update before it checked anything: the header with
    // the window's total, the payments' count, the instalments replaced, the
    // changed positions (raising their stamps as the store does, so that the
    // triggers add nothing here).
    bool Plain(clsDB& db, bool everyRow, int round) override
    {
        ChangeFiDoc(plain, everyRow, round);
        const cFIHeader& h = plain.header;
        RetryingUnit::Run(db, [&] {
            const QDateTime now = modEnvironment::Now();
            db.Exec(QStringLiteral("UPDATE DFIN1 SET DOCDT = ?, DOCST = 'OP', BPSID = COALESCE(?, BPSID), FITYP = ?, "
                                   "FICID = ?, HTEXT = ?, ETEXT = ?, IMPTT = ?, USRMOD = ?, DTMOD = ?, CHGNR = CHGNR + 1 "
                                   "WHERE DOCID = ? AND DOCST = 'OP'"),
                    {h.date, QVariant(QMetaType(QMetaType::LongLong)), Text(h.causal), Text(h.side), Text(h.htext),
                     Text(h.etext), QVariant::fromValue(h.total.value_or(Currency())), db.AuditUser(), now, h.docid});
            db.GetFieldVal(QStringLiteral("DFIN5"), QStringLiteral("COUNT(*)"), QStringLiteral("RDDOC = ?"), QString(),
                           {h.docid});
            db.Exec(QStringLiteral("DELETE FROM DFIN4 WHERE DOCID = ?"), {h.docid});
            for (const cDueDate& d : plain.dues)
                db.Exec(QStringLiteral("INSERT INTO DFIN4 (DOCID, DTSCA, IMPTT, IMPSL, POSST, SCATX) "
                                       "VALUES (?, ?, ?, 0, 'OP', ?)"),
                        {h.docid, d.date, QVariant::fromValue(d.amount), Text(d.text)});
            for (const cFIPosition& p : plain.positions)
                if (p.flag == QLatin1String("U"))
                    db.Exec(QStringLiteral("UPDATE DFIN2 SET COGEID = ?, IMPTT = ?, POSTX = ?, PICID = ?, USRMOD = ?, "
                                           "DTMOD = ?, CHGNR = CHGNR + 1 WHERE DOCID = ? AND POSID = ?"),
                            {Text(p.cogeid), QVariant::fromValue(p.amount), Text(p.text), Text(p.side),
                             db.AuditUser(), now, h.docid, p.posid});
        });
        for (cFIPosition& p : plain.positions)
            p.flag.clear();
        return true;
    }
    bool Checked(clsDB& db, bool everyRow, int round) override
    {
        ChangeFiDoc(checked, everyRow, round);
        cFIDocStore store(db);
        cFIDocData stored;
        RetryingUnit::Run(db, [&] { stored = store.Update(checked.header, checked.positions, checked.dues, checked.loaded); });
        checked.loaded = stored;
        for (cFIPosition& p : checked.positions)
            p.flag.clear();
        return stored.positions.size() == Rows;
    }
};

// ---- Movement corrections ------------------------------------------------------------------------

// An order of 10 pieces with 5 phases and 3 confirmations of one piece, each
// of its 1,000 components 2 a piece, corrected once at the start so that
// every round has movement documents to reverse. A correction has no rows a
// window changes: it reverses every movement document of the order and
// posts the receipts and issues again, whatever was changed. What the rows
// stand for here is the components' stored quantities it rebuilds: one row,
// one component's stored consumed quantity put wrong before the correction
// (the correction writes that one component back), every row, every
// component's (it writes them all). That statement, one on each side, is in
// the timings. Checked: cOdpCorrection's computation and its unit (the order
// locked, what was read compared again, then the writes); plain: the same
// computation and its write half alone in a unit. The goods-movement window
// is replaced on both sides by the lines it opens with.
constexpr int CorrectionConfirmations = 3;

struct Correction : Subject
{
    std::unique_ptr<bench::BenchApp> app;
    std::unique_ptr<cOdpCorrection> correction;
    qint32 checkedId = 0, plainId = 0;
    size_t posted = 0; // the movement documents a correction posts

    static QString Comp(int i) { return QStringLiteral("CORC%1").arg(i, 5, 10, QLatin1Char('0')); }

    qint32 StoredOrder(clsDB& db, int number)
    {
        TransactionScope t(db);
        const qint32 id = db.ExecInsert(QStringLiteral("INSERT INTO DODP1 (DOCTP, DOCST, DOCYE, DOCNR, MATID, ORQTY, UMQTY, "
                                                       "QTYUM, NEWOP, TDBID) VALUES ('ODP', 'OW', 2025, ?, 'CORP', 10, "
                                                       "'PZ', ?, 1, 'DB')"),
                                        {number, CorrectionConfirmations})
                              .toInt();
        for (int i = 1; i <= Rows; ++i)
            db.Exec(QStringLiteral("INSERT INTO DODP3 (DOCID, POSID, SUBPS, FABID, MATID, ORQTY, UMQTY, QTYUM, CFQTY) "
                                   "VALUES (?, ?, ?, 0, ?, 20, 'PZ', 0, 0)"),
                    {id, i, i, Comp(i)});
        for (int p = 1; p <= 5; ++p)
            db.Exec(QStringLiteral("INSERT INTO DODP5 (DOCID, POSNR, TDCIC, OPERID, CDLID, TCIC1, UMTC1) "
                                   "VALUES (?, ?, 'DB', 'OP1', 'CDL1', 5, 'MIN')"),
                    {id, p * 10});
        for (int c = 1; c <= CorrectionConfirmations; ++c)
            db.Exec(QStringLiteral("INSERT INTO DODP6 (DOCID, CONFDT, CFQTY) VALUES (?, ?, 1)"), {id, QDate(2025, 3, c)});
        t.Commit();
        return id;
    }
    void Make(clsDB& db) override
    {
        {
            TransactionScope t(db);
            db.Exec(QStringLiteral("INSERT INTO MMAT1 (MATID, MTEXT, STATE, TYPMID, CATGID, TIPAP, UMBAS) "
                                   "VALUES ('CORP', 'Prodotto', 'NM', 'PRDF', 1, 'PR', 'PZ')"));
            for (int i = 1; i <= Rows; ++i) {
                db.Exec(QStringLiteral("INSERT INTO MMAT1 (MATID, MTEXT, STATE, TYPMID, CATGID, TIPAP, UMBAS) "
                                       "VALUES (?, ?, 'NM', 'PRDF', 1, 'AQ', 'PZ')"),
                        {Comp(i), QStringLiteral("Componente %1").arg(i)});
                db.Exec(QStringLiteral("INSERT INTO STOCK (MATID, STOID, LOTID, BPSID, FREQY, CLIQY) "
                                       "VALUES (?, 1, '', 0, 1000000, 0)"),
                        {Comp(i)});
            }
            t.Commit();
        }
        app = bench::MakeApp(db, {modBase::Attach, modDocs::Attach, modItems::Attach, modStock::Attach, modProduction::Attach},
                             &bench::BenchUser(), bench::Settings::NotLoaded);
        correction = std::make_unique<cOdpCorrection>(*app, db);
        checkedId = StoredOrder(db, 900);
        plainId = StoredOrder(db, 901);
        if (Correct(db, checkedId, true) != 0 || Correct(db, plainId, true) != 0)
            std::abort();
    }
    // The order's correction, checked or its write half alone: the number of
    // movement documents it reversed (-1: none computed).
    int Correct(clsDB& db, qint32 id, bool checked)
    {
        std::optional<cOdpCorrection::Plan> plan = correction->Compute(id, QStringLiteral("CORR"));
        if (!plan)
            return -1;
        bool all = true, lots = false;
        std::optional<MovPosting::Posting> posting = app->PeS()->ProposedPosting(*plan->mov, all, lots);
        if (!posting)
            return -1;
        if (checked)
            correction->Commit(*plan, *posting);
        else
            RetryingUnit::Run(db, [&] { correction->Write(*plan, *posting); });
        posted = posting->headers.size();
        return int(plan->basis.movDocs.size());
    }
    // The stored consumed quantity of the middle component, or of every one, put wrong.
    static void Unsettle(clsDB& db, qint32 id, bool everyRow)
    {
        if (everyRow)
            db.Exec(QStringLiteral("UPDATE DODP3 SET CFQTY = 5 WHERE DOCID = ?"), {id});
        else
            db.Exec(QStringLiteral("UPDATE DODP3 SET CFQTY = 5 WHERE DOCID = ? AND POSID = ?"), {id, Rows / 2 + 1});
    }
    bool Plain(clsDB& db, bool everyRow, int) override
    {
        Unsettle(db, plainId, everyRow);
        return Correct(db, plainId, false) == int(posted);
    }
    bool Checked(clsDB& db, bool everyRow, int) override
    {
        Unsettle(db, checkedId, everyRow);
        return Correct(db, checkedId, true) == int(posted);
    }
};

// ---- The table --------------------------------------------------------------------------------

struct Case
{
    const char* name;
    std::function<std::unique_ptr<Subject>()> make;
};

const std::vector<Case>& Cases()
{
    static const std::vector<Case> cases{
        {"Delivery", [] { return std::make_unique<Delivery>(); }},
        {"Phased", [] { return std::make_unique<Phased>(); }},
        {"Bill", [] { return std::make_unique<Bill>(); }},
        {"FiDoc", [] { return std::make_unique<FiDoc>(); }},
        {"Correction", [] { return std::make_unique<Correction>(); }},
    };
    return cases;
}

struct Fixture
{
    std::unique_ptr<testdb::TestDatabase> db;
    std::map<std::string, std::unique_ptr<Subject>> subjects;
    int round = 0;
};

std::map<Backend, Fixture>& Fixtures()
{
    static std::map<Backend, Fixture> f;
    return f;
}

Subject& SubjectOf(Backend b, const Case& c)
{
    Fixture& f = Fixtures()[b];
    if (!f.db) {
        f.db = std::make_unique<testdb::TestDatabase>(b);
        if (!f.db->ApplyShippedSchema().ok)
            std::abort();
        f.db->DB().SetAuditUser(QStringLiteral("bench"));
    }
    std::unique_ptr<Subject>& s = f.subjects[c.name];
    if (!s) {
        s = c.make();
        s->Make(f.db->DB());
    }
    return *s;
}

void Save(benchmark::State& state, Backend b, const Case* c, bool everyRow)
{
    Subject& s = SubjectOf(b, *c);
    clsDB& db = Fixtures()[b].db->DB();
    int& round = Fixtures()[b].round;
    bench::CompareAlternating(
        state, "plain_ms", "checked_ms", [&] { return s.Plain(db, everyRow, round); },
        [&] { return s.Checked(db, everyRow, round++); });
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    for (const Case& c : Cases())
        for (bool every : {false, true})
            for (Backend b : {Backend::SQLite, Backend::MariaDB}) {
                const std::string name = std::string(c.name) + (every ? "/EveryRow/" : "/OneRow/")
                                         + (b == Backend::SQLite ? "SQLite" : "MariaDB");
                benchmark::RegisterBenchmark(name.c_str(), Save, b, &c, every)
                    ->Unit(benchmark::kMillisecond)
                    ->Iterations(every ? 15 : 60);
            }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Fixtures().clear();
    return 0;
}
