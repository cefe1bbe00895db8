/*
 * Builds the ground that the sales tests stand on: a database with schema and partners, an
 * application attached to it, a fake user session and a fixed clock. SetUp wires these together in
 * order and TearDown takes them apart while the database still exists. The free functions prepare
 * input without saving it: AddPosition fills a position set, Input wraps such a set into an order,
 * and SalesInvoice gives an invoice header. Value and Count then read the tables to check what was
 * stored.
 */
#pragma once

#include "TestDatabase.h"
#include "cApplication.h"
#include "cInvoiceData.h"
#include "cOrderStore.h"
#include "cPositionSet.h"
#include "cUserSession.h"
#include "clsDB.h"
#include "modBase.h"
#include "modDocs.h"
#include "modEnvironment.h"
#include "modItems.h"
#include "modMessage.h"
#include "modModal.h"
#include "modPartners.h"
#include "modSales.h"
#include "modStock.h"

#include <QSet>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace sales_test {

// The rights of the logged-in user, and every code the program asked for.
class FakeSession : public cUserSession
{
public:
    bool IsLoggedIn() const override { return true; }
    QString UserName() const override { return QStringLiteral("vendite"); }
    bool IsAdmin() const override { return false; }
    bool CheckAuth(const QString& code) const override
    {
        // Recorded before the answer is worked out, so refused codes appear too, and repeated
        // questions appear repeatedly. The list is mutable because CheckAuth is const.
        asked << code;
        return all || rights.contains(code);
    }
    bool Login() override { return true; }
    void Logout() override {}
    bool MustChangePassword() const override { return false; }
    void ChangePwd() override {}

    // While this is true the rights set is ignored; a test of missing rights has to switch it off
    // first.
    bool all = true;
    QSet<QString> rights;
    mutable QStringList asked;
};

// SetUp installs this as the program's current time. The default date of Input is the same day, so
// an order made without a date is dated today.
inline const QDateTime kNow(QDate(2026, 5, 12), QTime(10, 30));

// One position through the set's own members, as the position dialog adds it.
inline qint32 AddPosition(cPositionSet& set, const QString& item, const QString& qty, const QString& net,
                          const QString& vat = QStringLiteral("0"))
{
    // The net amount is that of the whole line and is not multiplied by the quantity: qty "5", net
    // "10" and vat "2.2" store PRZNET 10, VALNET 10 and VALTOT 12.2. GRIVA stays "22" even with
    // the default VAT of 0. Amounts and quantity must parse, as the results are dereferenced at
    // once.
    const qint32 posid = set.AppendNew();
    Recordset& rs = set.Rs();
    const Currency n = *Currency::Parse(net);
    const Currency v = *Currency::Parse(vat);
    rs.SetValue(QStringLiteral("MATID"), item);
    rs.SetValue(QStringLiteral("QTY"), QVariant::fromValue(*Quantity::Parse(qty)));
    rs.SetValue(QStringLiteral("UMQTY"), QStringLiteral("PZ"));
    rs.SetValue(QStringLiteral("MTEXT"), QStringLiteral("Articolo ") + item);
    rs.SetValue(QStringLiteral("PRZNET"), QVariant::fromValue(n));
    rs.SetValue(QStringLiteral("VALNET"), QVariant::fromValue(n));
    rs.SetValue(QStringLiteral("VALIVA"), QVariant::fromValue(v));
    rs.SetValue(QStringLiteral("VALTOT"), QVariant::fromValue(n + v));
    rs.SetValue(QStringLiteral("GRIVA"), QStringLiteral("22"));
    rs.Update();
    return posid;
}

// A sales invoice of customer 1 dated 10/05/2026 on payment term 2, its rows to come.
inline InvoiceDoc SalesInvoice()
{
    InvoiceDoc d;
    d.header.docType = QStringLiteral("FAT");
    d.header.fType = QStringLiteral("C");
    d.header.cType = QStringLiteral("N");
    d.header.partner = 1;
    d.header.docDate = d.header.invoiceDate = QDate(2026, 5, 10);
    d.header.payment = 2;
    return d;
}

// The input of a saved order of customer 1 over set: payment 4, transport
// reason 1, a delivery address and an agent.
inline OrderInput Input(cPositionSet& set, const QString& date = QStringLiteral("12/05/2026"))
{
    OrderInput in;
    in.header.docType = QStringLiteral("ODV");
    in.header.state = QStringLiteral("WT");
    in.header.customer = QStringLiteral("1");
    in.header.orderDate = in.header.deliveryDate = in.header.requestedDate = date;
    // The totals are taken at this moment, so positions added to the set afterwards are missing
    // from the header; add them all before calling Input.
    const cPositionSet::Totals t = set.ComputeTotals();
    in.header.net = t.net;
    in.header.vat = t.vat;
    in.header.total = t.total;
    in.terms.reason = QStringLiteral("1");
    in.terms.payment = QStringLiteral("4");
    // A pointer to the caller's set, not a copy, so the set has to outlive the returned input.
    in.positions = &set;
    in.partners = {{QStringLiteral("I"), QStringLiteral("DM"), QStringLiteral("11")},
                   {QStringLiteral("I"), QStringLiteral("A"), QStringLiteral("4")}};
    return in;
}

// A company database with the shipped schema, an application with the areas
// up to the sales one, a customer (1) with a delivery address (11), an agent
// (4); the clock fixed; every box recorded.
class SalesTest : public testdb::BothBackends
{
protected:
    void SetUp() override
    {
        BothBackends::SetUp();
        // On failure this ASSERT leaves SetUp with app still null, which is why derived fixtures
        // check HasFatalFailure before adding their own rows.
        ASSERT_TRUE(Database().ApplyShippedSchema().ok);
        ASSERT_TRUE(user.isValid());
        // User data and the settings file go into a temporary folder of this test, so nothing
        // carries over from one test to the next or touches the real user's settings.
        modEnvironment::SetUserDataFolder(user.path());
        modEnvironment::SetNow(kNow);
        app = std::make_unique<cApplication>(QStringLiteral("Torvik"), cApplication::DefaultDBName);
        app->Setting().LoadFrom(user.filePath(QStringLiteral("PrjKelvra.xml")));
        app->SetDB(&DB());
        app->SetUsMa(nullptr, &session);
        DB().SetAuditUser(session.UserName());
        modBase::Attach(*app);
        modDocs::Attach(*app);
        modItems::Attach(*app);
        modPartners::Attach(*app);
        modStock::Attach(*app);
        modSales::Attach(*app);
        for (const char* sql : {
                 "INSERT INTO MBPS1 (BPSID, BPTYP, NAME1, ADDR1, CIVNR, ZIPCD, CITYN, LANID, TELP1, EMAIL, VALEN, BPDEF) "
                 "VALUES (1, 'C', 'Alfa Spa', 'Via Roma', '1', '20100', 'Milano', 'IT', '02 1', 'info@alfa.it', 0, 0), "
                 "(4, 'A', 'Delta Agente', NULL, NULL, NULL, 'Roma', 'IT', '06 4', 'delta@agenti.it', 0, 0)",
                 "INSERT INTO MBPS2 (PARID, BPSID, BPTYP, PARCD, FNAME, ADDR1, CIVNR, CITYB, TELP1, EMAIL) VALUES "
                 "(11, 1, 'AD', 'DM', 'Magazzino Alfa', 'Via Po', '3', 'Torino', '011 2', 'mag@alfa.it')",
             })
            DB().Exec(QString::fromUtf8(sql));
    }
    void TearDown() override
    {
        modModal::ClearHandlers();
        // The application holds pointers to the database and the session, so it goes before the
        // base class tears the database down. Resetting is harmless when SetUp stopped before
        // creating it.
        app.reset();
        // Clock and data folder are set outside the fixture object and would otherwise still apply
        // to the next test.
        modEnvironment::SetNow({});
        modEnvironment::SetUserDataFolder({});
        BothBackends::TearDown();
    }

    // Gives the first column of the first row. No row at all gives an invalid QVariant, whereas a
    // NULL in the column comes from a row that exists.
    QVariant Value(const QString& sql, const QVariantList& params = {})
    {
        RecordsetPtr rs = DB().GetRS(sql, params, 0);
        return rs->Eof() ? QVariant() : rs->Value(0);
    }
    // Table and condition are pasted into the statement as they are, while values belong in
    // params: Count("DDEL1", "BPSID = ?", {1}) runs SELECT COUNT(*) FROM DDEL1 WHERE BPSID = ?
    // with 1 bound.
    long long Count(const QString& table, const QString& where = QString(), const QVariantList& params = {})
    {
        return Value(QStringLiteral("SELECT COUNT(*) FROM ") + table + (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where),
                     params)
            .toLongLong();
    }

    // Members are destroyed in reverse order, so app, declared last, would still go before the
    // session it points to.
    QTemporaryDir user;
    FakeSession session;
    modMessage::ScriptedResponder boxes;
    std::unique_ptr<cApplication> app;
};

} // namespace sales_test
