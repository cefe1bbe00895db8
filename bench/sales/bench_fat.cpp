// Delivery notes invoiced through the "FAT" write path, on SQLite and on a
// private MariaDB server, in the same run: 200 delivered notes of 20 lines,
// each from a 20-position order, invoiced one unit per note (the claim, the
// closing save, the invoice priced from the order), against the reference:
// the same rows read with plain prepared statements (DDEL1, DDEL3, DDEL2, the
// order's DODV3 and DODV2) and the same rows written (DFAT1, DFAT3, DFAT2, the
// invoiced quantities, the close) by plain prepared single-row statements,
// one transaction per note. Goal: at most 3x the reference on each backend.
// A second case invoices the same notes in one grouped run (GroupInvoice).
// Run: build/bench/bench_fat (a MariaDB server is started for the run).
#include "BenchCompare.h"
#include "BenchPlainDb.h"
#include "SqliteCollation.h"
#include "TestDatabase.h"
#include "cApplication.h"
#include "cDeliveryStore.h"
#include "cDocDelivery.h"
#include "cSalesDelivery.h"
#include "clsDB.h"
#include "modBase.h"
#include "modDocs.h"
#include "modEnvironment.h"
#include "modSales.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <cstdio>
#include <map>
#include <memory>
#include <vector>

using testdb::Backend;

namespace {

// With 20 lines each this makes 4,000 note lines, the divisor of the statement count in Fat and
// the number of invoice lines GrpInv expects.
constexpr int Notes = 200;
constexpr int Lines = 20;

// app works on the database inside db through a pointer, so it has to be released first, as main
// does. notes holds the DOCIDs 1 to 200 that Fill assigned.
struct BenchDb
{
    std::unique_ptr<testdb::TestDatabase> db;
    std::unique_ptr<cApplication> app;
    QSqlDatabase plain;
    std::vector<qint32> notes;
};

std::map<Backend, BenchDb>& Dbs()
{
    static std::map<Backend, BenchDb> dbs;
    return dbs;
}

// Binding by index replaces the values of the previous call, so one prepared query can serve many
// rows. The list must hold one value per placeholder, in the order of the statement. The error is
// printed here, and callers just pass the false on.
bool Exec(QSqlQuery& q, const QVariantList& values)
{
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values[i]);
    if (q.exec())
        return true;
    std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
    return false;
}

// Orders and notes: order o has positions 1..20 (item ARTnn at 12.34 less 5 %,
// VAT 22); note o delivers each of them (3.5 PZ), state "CN".
void Fill(BenchDb& d)
{
    QSqlDatabase& p = d.plain;
    p.transaction();
    // The orders and notes below refer to this VAT code and to customer 1.
    QSqlQuery(p).exec(QStringLiteral("INSERT INTO MCIVA (IVAID, IVAVL, STEXT) VALUES ('22', 22, 'IVA 22')"));
    QSqlQuery(p).exec(QStringLiteral("INSERT INTO MBPS1 (BPSID, BPTYP, NAME1, VALEN, BPDEF) VALUES (1, 'C', 'Alfa', 0, 0)"));
    QSqlQuery order(p), pos(p), terms(p), note(p), ddt(p), line(p), role(p);
    order.prepare(QStringLiteral("INSERT INTO DODV1 (DOCID, DOCTP, DOCST, DOCYE, DOCNR, BPSID) VALUES (?, 'ODV', 'CN', 2026, ?, 1)"));
    // The position starts fully delivered (3.5 of 3.5) with nothing invoiced. Reset brings QTYCF
    // back to this 0.
    pos.prepare(QStringLiteral("INSERT INTO DODV2 (DOCID, POSID, POSST, MATID, ORQTY, QTYDL, QTYCF, LISID, LISPR, NETPR, "
                               "SCOPR, IVAID) VALUES (?, ?, 'CN', ?, 3.5, 3.5, 0, 'L1', 13, 12.34, 5, '22')"));
    terms.prepare(QStringLiteral("INSERT INTO DODV3 (DOCID, PAYID) VALUES (?, 4)"));
    note.prepare(QStringLiteral("INSERT INTO DDEL1 (DOCID, DOCTP, DOCST, DOCYE, DOCNR, BPSID, HTEXT, ORDDT, RFTYP, RFDOC) "
                                "VALUES (?, 'CON', 'CN', 2026, ?, 1, 'Consegna', '2026-05-10', 'O', ?)"));
    ddt.prepare(QStringLiteral("INSERT INTO DDEL3 (DOCID, DTDEL, PAYID, DOCYE, DOCNR) VALUES (?, '2026-05-10 09:00:00', 4, 2026, ?)"));
    line.prepare(QStringLiteral("INSERT INTO DDEL2 (DOCID, POSID, POSST, MATID, MATXT, ORQTY, UMQTY, CTEXT, POSRF, RFTYP, "
                                "RFDOC) VALUES (?, ?, 'CN', ?, 'Articolo', 3.5, 'PZ', 'Rif. ordine', ?, 'O', ?)"));
    role.prepare(QStringLiteral("INSERT INTO DDEL4 (DOCID, PARID, PARCD) VALUES (?, 11, 'DM')"));
    bool ok = true;
    for (int o = 1; ok && o <= Notes; ++o) {
        ok = Exec(order, {o, o}) && Exec(terms, {o}) && Exec(note, {o, o, o}) && Exec(ddt, {o, o}) && Exec(role, {o});
        for (int l = 1; ok && l <= Lines; ++l) {
            const QString item = QStringLiteral("ART%1").arg(l, 2, 10, QLatin1Char('0'));
            ok = Exec(pos, {o, l, item}) && Exec(line, {o, l, item, l, o});
        }
        d.notes.push_back(o);
    }
    // Nothing can be measured on partly filled tables, so the program ends here.
    if (!ok || !p.commit())
        std::abort();
}

// Builds the backend's state on the first call and hands out the same entry afterwards. The
// database must be connected to the application before its modules are attached, and Fill comes
// last because it needs the schema and the plain connection.
BenchDb& Get(Backend b)
{
    BenchDb& d = Dbs()[b];
    if (!d.db) {
        d.db = std::make_unique<testdb::TestDatabase>(b);
        if (!d.db->ApplyShippedSchema().ok)
            std::abort();
        d.db->DB().SetAuditUser(QStringLiteral("vendite"));
        d.app = std::make_unique<cApplication>(QStringLiteral("Torvik"), cApplication::DefaultDBName);
        d.app->SetDB(&d.db->DB());
        modBase::Attach(*d.app);
        modDocs::Attach(*d.app);
        modSales::Attach(*d.app);
        d.plain = bench::PlainConnection(*d.db, QStringLiteral("plain_fat_%1").arg(int(b)));
        // A collation is known only to the SQLite connection it was registered on, so the plain
        // one needs its own.
        if (b == Backend::SQLite && !SqliteCollation::Register(d.plain))
            std::abort();
        Fill(d);
    }
    return d;
}

// Every note delivered again, no invoice, nothing invoiced.
void Reset(BenchDb& d)
{
    // Empties the invoice tables and puts the notes and ordered quantities back to their starting
    // state. Both sides invoice the same 200 notes, so this has to run before each of them; it is
    // called outside the timed sections.
    QSqlDatabase& p = d.plain;
    p.transaction();
    for (const char* sql : {"DELETE FROM DFAT1", "DELETE FROM DFAT2", "DELETE FROM DFAT3", "DELETE FROM DFAT4",
                            "UPDATE DDEL1 SET DOCST = 'CN'", "UPDATE DODV2 SET QTYCF = 0"})
        QSqlQuery(p).exec(QLatin1String(sql));
    p.commit();
}

// Invoices the notes one by one, with a transaction for each. The ten statements are prepared once
// per call, ahead of the loop, and their preparation is part of the time measured.
bool PlainInvoice(BenchDb& d)
{
    QSqlDatabase& p = d.plain;
    const QDateTime now = QDateTime::currentDateTime();
    QSqlQuery rNote(p), rDdt(p), rLines(p), rTerms(p), rPos(p), wHead(p), wTerms(p), wLine(p), wQty(p), wClose(p);
    for (QSqlQuery* q : {&rNote, &rDdt, &rLines, &rTerms, &rPos})
        q->setForwardOnly(true);
    bool ok = rNote.prepare(QStringLiteral("SELECT DOCTP, RFTYP, RFDOC, BPSID, HTEXT, REQDT, ORDNR FROM DDEL1 WHERE DOCID = ?"))
              && rDdt.prepare(QStringLiteral("SELECT DTDEL, PAYID, BNKID FROM DDEL3 WHERE DOCID = ?"))
              && rLines.prepare(QStringLiteral("SELECT POSID, MATID, MATXT, ORQTY, UMQTY, CTEXT, POSRF FROM DDEL2 "
                                               "WHERE DOCID = ? ORDER BY POSID"))
              && rTerms.prepare(QStringLiteral("SELECT PAYID, BNKID FROM DODV3 WHERE DOCID = ?"))
              && rPos.prepare(QStringLiteral("SELECT POSID, MATID, LISID, LISPR, NETPR, SCOPR, IVAID FROM DODV2 "
                                             "WHERE DOCID = ? ORDER BY POSID"))
              && wHead.prepare(QStringLiteral(
                  "INSERT INTO DFAT1 (DOCTP, DOCST, FTYPE, CTYPE, DOCYE, DOCNR, BPSID, HTEXT, ORDDT, CONDT, REQDT, ORDNR, "
                  "RFTYP, RFDOC, NETVL, IVAVL, TOTVL, USRADD, DTADD) VALUES ('FAT', 'OP', 'C', 'N', ?, 0, ?, ?, ?, ?, ?, "
                  "?, 'C', ?, ?, ?, ?, ?, ?)"))
              && wTerms.prepare(QStringLiteral("INSERT INTO DFAT3 (DOCID, PAYID, BNKID) VALUES (?, ?, ?)"))
              && wLine.prepare(QStringLiteral(
                  "INSERT INTO DFAT2 (DOCID, POSID, POSST, MATID, MATXT, ORQTY, UMQTY, PTEXT, LISID, LISPR, NETPR, SCOPR, "
                  "IVAID, NETVL, IVAVL, TOTVL, POSRF, RFTYP, RFDOC, USRADD, DTADD) "
                  "VALUES (?, ?, 'OP', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'C', ?, ?, ?)"))
              && wQty.prepare(QStringLiteral("UPDATE DODV2 SET QTYCF = COALESCE(QTYCF, 0) + ? WHERE DOCID = ? AND POSID = ?"))
              && wClose.prepare(QStringLiteral("UPDATE DDEL1 SET DOCST = 'CL' WHERE DOCID = ? AND DOCST = 'CN'"));
    for (qint32 id : d.notes) {
        if (!ok || !p.transaction())
            return false;
        // The close comes first and matches a note in state 'CN' alone. Without a Reset before the
        // call it would change no row.
        ok = Exec(wClose, {id}) && Exec(rNote, {id}) && rNote.next();
        // Columns 3 to 6 are BPSID, HTEXT, REQDT and ORDNR. If the read failed these are invalid
        // values, but ok is then false and nothing is written with them.
        const QVariantList head{rNote.value(3), rNote.value(4), rNote.value(5), rNote.value(6)};
        const qint32 order = rNote.value(2).toInt();
        ok = ok && Exec(rDdt, {id}) && rDdt.next();
        // The delivery date supplies the invoice's year and its CONDT: 2026-05-10 gives 2026 and
        // that day.
        const QDateTime dtdel = rDdt.value(0).toDateTime();
        ok = ok && Exec(rTerms, {order}) && rTerms.next();
        const QVariant pay = rTerms.value(0), bank = rTerms.value(1);
        ok = ok && Exec(rPos, {order});
        // Order position number to its LISID, LISPR, NETPR, SCOPR and IVAID. Reading the order
        // once per note replaces a lookup for every line.
        std::map<int, QVariantList> prices;
        while (ok && rPos.next())
            prices[rPos.value(0).toInt()] = {rPos.value(2), rPos.value(3), rPos.value(4), rPos.value(5), rPos.value(6)};
        ok = ok && Exec(rLines, {id});
        // One note line held in memory: v has the first six selected columns, posrf the order
        // position, and qty the delivered quantity again for the update of the order. The lines
        // are read to the end before the first insert.
        struct L
        {
            QVariantList v;
            int posrf;
            QVariant qty;
        };
        std::vector<L> lines;
        while (ok && rLines.next())
            lines.push_back({{rLines.value(0), rLines.value(1), rLines.value(2), rLines.value(3), rLines.value(4),
                              rLines.value(5)},
                             rLines.value(6).toInt(),
                             rLines.value(3)});
        // The amounts are fixed text, so the reference does no price calculation and measures just
        // the reads and writes.
        ok = ok && Exec(wHead, {dtdel.date().year(), head[0], head[1], QDate(2026, 5, 12), dtdel.date(), head[2], head[3],
                                id, QStringLiteral("800.6660"), QStringLiteral("176.1460"), QStringLiteral("976.8120"),
                                QStringLiteral("vendite"), now});
        // Terms and lines need the new invoice's key, so it is taken before another insert runs on
        // this connection.
        const QVariant inv = wHead.lastInsertId();
        ok = ok && Exec(wTerms, {inv, pay, bank});
        for (const L& l : lines) {
            const QVariantList& pr = prices[l.posrf];
            ok = ok && Exec(wLine, {inv, l.v[0], l.v[1], l.v[2], l.v[3], l.v[4], l.v[5], pr[0], pr[1], pr[2], pr[3], pr[4],
                                    QStringLiteral("41.0333"), QStringLiteral("9.0273"), QStringLiteral("50.0606"),
                                    l.v[0], id, QStringLiteral("vendite"), now})
                 && Exec(wQty, {l.qty, order, l.posrf});
        }
        if (!ok) {
            p.rollback();
            return false;
        }
        // A failed commit is noticed by the check at the top of the next pass, or by the final
        // return when it was the last note.
        ok = p.commit();
    }
    return ok;
}

// Runs the measured path once per note and stops at the first one that doesn't return a positive
// result. It expects the notes already loaded, in state 'CN'.
bool FatInvoice(BenchDb& d, std::vector<cDeliveryNote>& opened)
{
    for (cDeliveryNote& n : opened)
        if (cDocDelivery::CloseAndInvoice(*d.app, n) <= 0)
            return false;
    return true;
}

// Reads the session's statement counter over the connection passed in; the value is in the second
// column. The result is -1 if no row arrives. The query itself is counted as well.
long long Questions(clsDB& db)
{
    long long n = -1;
    db.ReadRows(QStringLiteral("SHOW SESSION STATUS LIKE 'Questions'"), {},
                [&n](const QVariantList& r) { n = r.value(1).toLongLong(); });
    return n;
}

// Each pass times the reference and then the "FAT" path with its own timer. The framework's time
// also covers the resets and the loading, so the figures to read are the counters.
void Fat(benchmark::State& state, Backend b)
{
    BenchDb& d = Get(b);
    std::vector<double> plain, fat, ratio;
    double perLine = 0;
    for (auto _ : state) {
        Reset(d);
        QElapsedTimer t;
        t.start();
        const bool plainOk = PlainInvoice(d);
        const double plainMs = t.nsecsElapsed() / 1e6;
        // The reference has just closed the notes and raised the invoiced quantities; the second
        // side must start from the same state.
        Reset(d);
        // The notes as their windows hold them when "FAT" is picked.
        std::vector<cDeliveryNote> opened(d.notes.size());
        for (size_t i = 0; i < d.notes.size(); ++i)
            cDeliveryStore(d.db->DB()).Load(d.notes[i], opened[i]);
        // Read before the timer is restarted, and again after it was stopped, so the status
        // queries don't add to the time.
        const long long before = b == Backend::MariaDB ? Questions(d.db->DB()) : 0;
        t.restart();
        const bool fatOk = FatInvoice(d, opened);
        const double fatMs = t.nsecsElapsed() / 1e6;
        // The closing status query counts itself and is taken off: a difference of 10,001 leaves
        // 10,000 statements, or 2.5 per line over 4,000 lines. Each pass overwrites the value, so
        // the last one is reported.
        if (b == Backend::MariaDB)
            perLine = double(Questions(d.db->DB()) - before - 1) / (Notes * Lines);
        // Once an error is set the loop makes no further pass, though the current one still runs
        // to its end.
        if (!plainOk || !fatOk)
            state.SkipWithError("wrong result");
        plain.push_back(plainMs);
        fat.push_back(fatMs);
        // Each pass gives its own ratio, and the median is taken over these, so it can differ from
        // the quotient of the two median times.
        ratio.push_back(fatMs / plainMs);
    }
    state.counters["plain_ms"] = bench::Median(plain);
    state.counters["fat_ms"] = bench::Median(fat);
    state.counters["ratio"] = bench::Median(ratio);
    // The reference runs 48 statements per note (2.4 per line) plus begin and commit.
    state.counters["plain_stmt_per_line"] = (5.0 + 3.0 + 2.0 * Lines) / Lines;
    if (b == Backend::MariaDB)
        state.counters["fat_stmt_per_line"] = perLine;
}

// The same 200 notes invoiced in one grouped run (one unit, one invoice of
// 4,000 lines, numbered at once), against the same reference.
void GrpInv(benchmark::State& state, Backend b)
{
    BenchDb& d = Get(b);
    std::vector<double> plain, grouped, ratio;
    // Copied once before the loop, so the conversion to a QList isn't part of the time.
    const QList<qint32> notes(d.notes.begin(), d.notes.end());
    for (auto _ : state) {
        Reset(d);
        QElapsedTimer t;
        t.start();
        const bool plainOk = PlainInvoice(d);
        const double plainMs = t.nsecsElapsed() / 1e6;
        Reset(d);
        // Stays 0 when the grouped run throws, which the check below treats as a failure.
        qint32 invoice = 0;
        t.restart();
        // Catching the exception lets the program print the reason, mark this benchmark as failed
        // and go on to the next one.
        try {
            invoice = d.app->SD()->GroupInvoice(notes);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
        }
        const double groupedMs = t.nsecsElapsed() / 1e6;
        // Counted after the time was taken. The one invoice must hold 200 * 20 = 4,000 lines, so a
        // run that left out a note fails the check.
        long long lines = 0;
        d.db->DB().ReadRows(QStringLiteral("SELECT COUNT(*) FROM DFAT2 WHERE DOCID = ?"), {invoice},
                            [&lines](const QVariantList& r) { lines = r.value(0).toLongLong(); });
        if (!plainOk || invoice <= 0 || lines != Notes * Lines)
            state.SkipWithError("wrong result");
        plain.push_back(plainMs);
        grouped.push_back(groupedMs);
        ratio.push_back(groupedMs / plainMs);
    }
    state.counters["plain_ms"] = bench::Median(plain);
    state.counters["grouped_ms"] = bench::Median(grouped);
    state.counters["ratio"] = bench::Median(ratio);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication qapp(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    // Fixes the program's clock before a database is set up. The day is the one PlainInvoice
    // writes as ORDDT.
    modEnvironment::SetNow(QDateTime(QDate(2026, 5, 12), QTime(10, 0)));
    for (Backend b : {Backend::SQLite, Backend::MariaDB})
        benchmark::RegisterBenchmark((std::string("Fat200x20/") + (b == Backend::SQLite ? "SQLite" : "MariaDB")).c_str(),
                                     Fat, b)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(5);
    // These runs use the databases that the first group already filled; Reset at the start of each
    // pass removes the invoices left behind.
    for (Backend b : {Backend::SQLite, Backend::MariaDB})
        benchmark::RegisterBenchmark(
            (std::string("GrpInv200x20/") + (b == Backend::SQLite ? "SQLite" : "MariaDB")).c_str(), GrpInv, b)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(5);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // app holds a pointer to the database in db, so it is released first. The plain connection is
    // removed by name after its handle has been cleared, since Qt expects it to be unused by then.
    for (auto& [b, d] : Dbs()) {
        const QString name = d.plain.connectionName();
        d.plain.close();
        d.plain = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        d.app.reset();
        d.db.reset();
    }
    return 0;
}
