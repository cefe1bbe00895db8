/*
 * Prepares a database and an application object for each accounting test, and offers helpers that
 * write source documents and check the amounts stored. SetUp applies the schema, fixes the time
 * and attaches the modules to the application, whose financial part is then reached through fi;
 * TearDown undoes this in the order the pointers between them require. Amounts are written as text
 * and read back as exact Currency values. RunClients lets several connections run the same work on
 * the test's database.
 */
#pragma once

#include "DataError.h"
#include "Fixed.h"
#include "TestDatabase.h"
#include "cApplication.h"
#include "cFinancial.h"
#include "Recordset.h"
#include "clsDB.h"
#include "modAccounting.h"
#include "modBase.h"
#include "modDocs.h"
#include "modEnvironment.h"
#include "modItems.h"
#include "modPartners.h"
#include "modPurchasing.h"
#include "modSales.h"
#include "modStock.h"
#include "modMessage.h"
#include "modModal.h"
#include "windows/frmRating.h"

#include <QDate>
#include <gtest/gtest.h>

#include <barrier>
#include <memory>
#include <thread>
#include <vector>

namespace acctest {

// The parse result is dereferenced unchecked, so text must be an amount ParseDisplay accepts.
inline Currency C(const char* text) { return *Currency::ParseDisplay(QString::fromUtf8(text)); }

struct Line
{
    const char* vat; // nullptr: no VAT code
    const char* net;
    const char* vatAmount;
};

// A company with the shipped schema and an application
// object with the base data, documents and accounting attached; a fixture
// that sets withOrders before SetUp also gets the areas of the sales and
// purchase documents, attached in the program's order.
class AccountingTest : public testdb::BothBackends
{
protected:
    bool withOrders = false;

    void SetUp() override
    {
        BothBackends::SetUp();
        // A failed ASSERT returns from this method only; a derived SetUp has to test
        // HasFatalFailure before it goes on.
        ASSERT_TRUE(Database().ApplyShippedSchema().ok);
        DB().SetAuditUser(QStringLiteral("ROSSI"));
        // A fixed time makes results that depend on the current date the same on every run.
        modEnvironment::SetNow(QDateTime(QDate(2024, 6, 1), QTime(9, 0)));
        app = std::make_unique<cApplication>(QStringLiteral("Torvik"), cApplication::DefaultDBName);
        app->SetDB(&DB());
        modBase::Attach(*app);
        modDocs::Attach(*app);
        if (withOrders) {
            modItems::Attach(*app);
            modPartners::Attach(*app);
            modStock::Attach(*app);
            modSales::Attach(*app);
        }
        modAccounting::Attach(*app);
        if (withOrders)
            modPurchasing::Attach(*app);
        // Needs the modules attached above; fi stays null when an earlier check ended SetUp.
        fi = app->FI();
        ASSERT_TRUE(fi);
    }

    void TearDown() override
    {
        // The application goes first, while the database it was given by pointer still exists;
        // BothBackends closes its part last.
        app.reset();
        // Handlers and time are set outside the fixture object, so they are cleared here to keep
        // them out of the next test.
        modModal::ClearHandlers();
        modEnvironment::SetNow({});
        BothBackends::TearDown();
    }

    int Count(const QString& table, const QString& where = QString(), const QVariantList& params = {})
    {
        return DB().GetFieldVal(table, QStringLiteral("COUNT(*)"), where, QString(), params).toInt();
    }
    QVariant Val(const QString& table, const QString& field, const QString& where, const QVariantList& params = {})
    {
        return DB().GetFieldVal(table, field, where, QString(), params);
    }
    // A null value reads as zero, so a test that must tell a missing amount from 0 uses Val
    // instead.
    Currency Money(const QString& table, const QString& field, const QString& where, const QVariantList& params = {})
    {
        const QVariant v = Val(table, field, where, params);
        return v.isNull() ? Currency() : v.value<Currency>();
    }

    // The rows' amounts summed exactly (SQLite sums in floating point).
    Currency SumOf(const QString& table, const QString& field, const QString& where, const QVariantList& params)
    {
        // Null amounts are skipped, and no rows at all give zero.
        Currency sum;
        const RecordsetPtr rs = DB().GetRS(QStringLiteral("SELECT ") + field + QStringLiteral(" FROM ") + table +
                                               QStringLiteral(" WHERE ") + where,
                                           params);
        for (; !rs->Eof(); rs->MoveNext())
            if (!rs->Value(0).isNull())
                sum += rs->Value(0).value<Currency>();
        return sum;
    }
    // Documents whose positions, VAT lines or due dates do not add up to them exactly.
    QStringList DocumentsNotAddingUp()
    {
        // A document can add up to three entries, one for each kind of row that disagrees. With a
        // total of 122, net 100 and VAT 22, due dates of 61 and 60 sum to 121 and add only the
        // 'due dates' entry. A document without rows passes only where its header amount is zero.
        QStringList bad;
        const RecordsetPtr docs = DB().GetRS(QStringLiteral("SELECT DOCID, IMPTT, IMPNT, IVATT FROM DFIN1"));
        for (; !docs->Eof(); docs->MoveNext()) {
            const QVariant id = docs->Value(0);
            const Currency total = docs->Value(1).value<Currency>();
            const QString w = QStringLiteral("DOCID = ?");
            if (SumOf(QStringLiteral("DFIN2"), QStringLiteral("IMPTT"), w, {id}) != total)
                bad << QStringLiteral("%1 positions").arg(id.toString());
            // The VAT lines are held against the header's net and VAT separately, so that two
            // errors cancelling out in the total are still found.
            if (SumOf(QStringLiteral("DFIN3"), QStringLiteral("IMPNT"), w, {id}) != docs->Value(2).value<Currency>() ||
                SumOf(QStringLiteral("DFIN3"), QStringLiteral("IVATT"), w, {id}) != docs->Value(3).value<Currency>())
                bad << QStringLiteral("%1 VAT lines").arg(id.toString());
            if (SumOf(QStringLiteral("DFIN4"), QStringLiteral("IMPTT"), w, {id}) != total)
                bad << QStringLiteral("%1 due dates").arg(id.toString());
        }
        return bad;
    }

    // An open invoice with its positions; the header's totals are the
    // positions' amounts rounded to the cent and summed, as the invoice writer stores them.
    static qint32 AddInvoice(clsDB& db, const char* cls, const char* type, const QDate& date, int number, int year,
                             std::initializer_list<Line> lines, qint64 payid = 0, const QString& ordnr = {})
    {
        // Each amount is rounded before it is added, not the sum afterwards: two nets of 1.004
        // make 1.00 + 1.00 = 2.00, where rounding the sum 2.008 would give 2.01.
        Currency net, vat;
        for (const Line& l : lines) {
            net += C(l.net).Rounded(2);
            vat += C(l.vatAmount).Rounded(2);
        }
        // The values follow the column order, so type goes to DOCTP and cls to FTYPE, the reverse
        // of the parameters. The partner is always 7, and an empty ordnr is stored as null.
        const qint32 id = qint32(
            db.ExecInsert(QStringLiteral("INSERT INTO DFAT1 (DOCTP, DOCST, FTYPE, DOCYE, DOCNR, BPSID, HTEXT, CONDT, "
                                         "ORDNR, NETVL, IVAVL, TOTVL) VALUES (?, 'OP', ?, ?, ?, 7, 'Note', ?, ?, ?, ?, ?)"),
                          {QString::fromUtf8(type), QString::fromUtf8(cls), year, number, date,
                           ordnr.isEmpty() ? QVariant() : QVariant(ordnr), QVariant::fromValue(net),
                           QVariant::fromValue(vat), QVariant::fromValue(net + vat)})
                .toLongLong());
        int pos = 0;
        // Positions are numbered from 1 in the order given and keep their amounts unrounded, so
        // they can differ from the header by fractions of a cent.
        for (const Line& l : lines)
            db.Exec(QStringLiteral("INSERT INTO DFAT2 (DOCID, POSID, IVAID, NETVL, IVAVL, TOTVL) VALUES (?, ?, ?, ?, ?, ?)"),
                    {id, ++pos, l.vat ? QVariant(QString::fromUtf8(l.vat)) : QVariant(), QVariant::fromValue(C(l.net)),
                     QVariant::fromValue(C(l.vatAmount)), QVariant::fromValue(C(l.net) + C(l.vatAmount))});
        // The row is written even without a payment condition; payid 0 then becomes null.
        db.Exec(QStringLiteral("INSERT INTO DFAT3 (DOCID, PAYID) VALUES (?, ?)"),
                {id, payid ? QVariant(payid) : QVariant()});
        return id;
    }

    // An instalment of the condition payid, the condition made when missing
    // (a posting refuses instalments of a condition that does not exist).
    static void AddInstalment(clsDB& db, qint64 payid, int nr, int days, const char* share, bool endOfMonth,
                              const char* text = "")
    {
        // Looking first lets a test call this several times for one payid: the condition is
        // inserted once, and each call adds its instalment.
        if (db.GetFieldVal(QStringLiteral("CPAYM"), QStringLiteral("COUNT(*)"), QStringLiteral("PAYID = ?"), QString(),
                           {payid})
                .toInt() == 0)
            db.Exec(QStringLiteral("INSERT INTO CPAYM (PAYID, STEXT) VALUES (?, ?)"),
                    {payid, QStringLiteral("Condizione %1").arg(payid)});
        db.Exec(QStringLiteral("INSERT INTO CPAYR (PAYID, PAYNR, PDAYS, PPART, PTEXT, EMONT) VALUES (?, ?, ?, ?, ?, ?)"),
                {payid, nr, days, QVariant::fromValue(*Rate::ParseDisplay(QString::fromUtf8(share))),
                 QString::fromUtf8(text), endOfMonth ? 1 : 0});
    }

    modMessage::ScriptedResponder boxes;
    std::unique_ptr<cApplication> app;
    // Borrowed from app and valid only until TearDown resets it.
    cFinancial* fi = nullptr;
};

// Confirms every due-date grid as proposed, keeping what it showed.
struct ConfirmGrid
{
    // Declared before handler, whose callback writes to it: members are built in this order and
    // destroyed in reverse. The callback holds this, so the object must stay where it was made.
    QVector<QVector<cDueDate>> shown;
    modModal::ScopedHandler<frmRating> handler{[this](frmRating& f) {
        // Taken before the confirmation, so it holds the dates as proposed.
        shown.append(f.DueDates());
        f.cmdOk_Click();
    }};
};

// Runs body(client, db) on clients connections at once (MariaDB, threads
// behind a barrier) or one after the other (SQLite).
template <class Body>
void RunClients(testdb::TestDatabase& database, int clients, Body body)
{
    std::vector<std::unique_ptr<clsDB>> dbs;
    // All connections are opened here on the calling thread, before any client starts. Each has
    // its own audit user, WS0, WS1 and so on, which tells the clients' rows apart.
    for (int c = 0; c < clients; ++c) {
        dbs.push_back(database.OpenAnother());
        dbs.back()->SetAuditUser(QStringLiteral("WS%1").arg(c));
    }
    if (database.GetBackend() == testdb::Backend::SQLite) {
        for (int c = 0; c < clients; ++c)
            body(c, *dbs[size_t(c)]);
        return;
    }
    // The barrier counts every client, so no body starts before the last thread has arrived; this
    // makes the clients really compete.
    std::barrier start(clients);
    std::vector<std::thread> threads;
    // c is captured by value because the loop changes it; the rest is by reference and outlives
    // the threads, which are joined below. An exception leaving body on a thread would end the
    // program.
    for (int c = 0; c < clients; ++c)
        threads.emplace_back([&, c] {
            start.arrive_and_wait();
            body(c, *dbs[size_t(c)]);
        });
    for (std::thread& t : threads)
        t.join();
}

} // namespace acctest
