// Another program (a statement of its own on another connection: a plain SQL
// statement, a data script) changes, adds or deletes a row of a document
// open in a window and writes no header; the window changes another row and
// confirms. After that save the header's amounts are the sums of the rows as
// stored, whoever wrote them, and an accounting document's due dates add up
// to its total. It once kept the sums the window had loaded: an invoice
// whose header no longer matched its rows could not be posted.
#include "../sales/SalesFixture.h"
#include "DataError.h"
#include "RetryingUnit.h"
#include "StockValues.h"
#include "TestDatabase.h"
#include "cDocLock.h"
#include "cFIDocStore.h"
#include "cInvoiceStore.h"
#include "cOdpStore.h"
#include "cOrderStore.h"
#include "cPositionSet.h"
#include "cPurchaseStore.h"
#include "modDDIC.h"
#include "clsDB.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

Currency C(const char* t) { return *Currency::Parse(QString::fromLatin1(t)); }
Quantity Q(const char* t) { return *Quantity::Parse(QString::fromLatin1(t)); }

QString Money(Currency c) { return c.ToPlainDisplay(); }

// A document loaded as its window loads it: confirm changes its row 1 and
// saves it over that load, as the window does.
using Confirm = std::function<void()>;

// One kind of document: how it is made and opened, the statements of the
// other program on its other rows, and its header's amounts against what its
// stored rows give.
struct Kind
{
    const char* name;
    std::function<qint32(clsDB&)> make;
    // Row 2 changed, a row added, row 3 deleted; the header written too.
    const char *update, *insert, *remove, *header;
    std::function<Confirm(clsDB&, qint32)> open;
    // The header's amounts as stored, and what its stored rows give them.
    std::function<QString(clsDB&, qint32)> stored, sums;
    // A row added or deleted, or the header written, refuses the save by the
    // document's own compare of its header and these rows, nothing written:
    // the query of row 1's text, which the save writes.
    const char* refusedUnless = nullptr;
};

// An invoice of three rows at VAT 22 %: net 100, 200, 300.
InvoicePosition InvoiceRow(const char* net)
{
    InvoicePosition p;
    p.item = QStringLiteral("ART001");
    p.itemText = QStringLiteral("Valvola");
    p.qty = Q("1");
    p.unit = QStringLiteral("PZ");
    p.vatCode = QStringLiteral("22");
    p.netPrice = p.net = C(net);
    p.vat = MulDiv(p.net, Rate::FromInt(22), Rate::FromInt(100));
    p.total = p.net + p.vat;
    return p;
}

qint32 MakeInvoice(clsDB& db)
{
    InvoiceDoc d = sales_test::SalesInvoice();
    for (const char* net : {"100", "200", "300"})
        InvoiceData::Append(d, InvoiceRow(net));
    return cInvoiceStore(db).SaveNew(d).docid;
}

Confirm OpenInvoice(clsDB& db, qint32 id)
{
    const InvoiceDoc loaded = cInvoiceStore(db).Load(id);
    return [&db, id, loaded] {
        InvoiceDoc doc = loaded;
        const InvoicePosition row = InvoiceRow("150");
        InvoicePosition& p = doc.positions[0];
        p.net = row.net;
        p.vat = row.vat;
        p.total = row.total;
        InvoiceData::MarkChanged(p);
        cInvoiceStore(db).Update(id, doc, loaded);
    };
}

QString InvoiceAmounts(clsDB& db, qint32 id)
{
    const InvoiceHeader h = cInvoiceStore(db).Load(id).header;
    return Money(h.net) + u'|' + Money(h.vat) + u'|' + Money(h.total);
}

QString InvoiceRowSums(clsDB& db, qint32 id)
{
    const InvoiceTotals t = InvoiceData::Totals(cInvoiceStore(db).Load(id).positions);
    return Money(t.net) + u'|' + Money(t.vat) + u'|' + Money(t.total);
}

// An open general document on "Avere": 430 and 500 on "A", 100 on "D"
// (total 830), one due date for the whole.
qint32 MakeFIDoc(clsDB& db)
{
    const qint64 id =
        db.ExecInsert(QStringLiteral("INSERT INTO DFIN1 (FIDOC, DOCYE, DOCNR, DOCDT, DOCST, FITYP, FICID, HTEXT, IMPTT) "
                                     "VALUES ('G', 2026, (SELECT COALESCE(MAX(DOCNR), 0) + 1 FROM DFIN1), ?, 'OP', "
                                     "'GE', 'A', 'Giroconto', 830)"),
                      {QDate(2026, 5, 10)})
            .toLongLong();
    const std::pair<const char*, const char*> rows[] = {{"430", "A"}, {"500", "A"}, {"100", "D"}};
    int posid = 0;
    for (const auto& [amount, side] : rows)
        db.Exec(QStringLiteral("INSERT INTO DFIN2 (DOCID, POSID, COGEID, IMPTT, PICID) VALUES (?, ?, 'CASSA', ?, ?)"),
                {id, ++posid, QVariant::fromValue(C(amount)), QLatin1String(side)});
    db.Exec(QStringLiteral("INSERT INTO DFIN4 (DOCID, DTSCA, IMPTT, IMPSL, POSST) VALUES (?, ?, 830, 0, 'OP')"),
            {id, QDate(2026, 6, 10)});
    return qint32(id);
}

// The window's save: row 1 at 480, its total the balance of its own rows,
// and the due-date grid confirmed with that total on the one due date.
Confirm OpenFIDoc(clsDB& db, qint32 id)
{
    const cFIDocData loaded = cFIDocStore(db).Load(id);
    return [&db, loaded] {
        QVector<cFIPosition> positions = loaded.positions;
        positions[0].amount = C("480");
        positions[0].flag = QStringLiteral("U");
        Currency balance;
        for (const cFIPosition& p : positions)
            balance += p.side == QLatin1String("A") ? p.amount : -p.amount;
        cFIHeader h = loaded.header;
        h.total = balance.Abs();
        const QVector<cDueDate> dues{{loaded.dues.at(0).date, QString(), balance.Abs()}};
        RetryingUnit::Run(db, [&] { cFIDocStore(db).Update(h, positions, dues, loaded); });
    };
}

QString FIDocAmounts(clsDB& db, qint32 id)
{
    const cFIDocData d = cFIDocStore(db).Load(id);
    Currency dues;
    for (const cFIDue& u : d.dues)
        dues += u.amount;
    return Money(d.header.total.value_or(Currency())) + QStringLiteral("|due ") + Money(dues);
}

QString FIDocRowSums(clsDB& db, qint32 id)
{
    Currency balance;
    for (const cFIPosition& p : cFIDocStore(db).Load(id).positions)
        balance += p.side == QLatin1String("A") ? p.amount : -p.amount;
    return Money(balance.Abs()) + QStringLiteral("|due ") + Money(balance.Abs());
}

// A phased order of 10 with three components and two confirmations of 5
// and 3 (produced 8).
qint32 MakePhased(clsDB& db)
{
    const qint32 id =
        db.ExecInsert(QStringLiteral("INSERT INTO DODP1 (DOCTP, DOCST, DOCYE, DOCNR, MATID, MATXT, ORQTY, UMQTY, QTYUM, "
                                     "NEWOP, TDBID, ORDDT) VALUES ('ODP', 'OW', 2026, "
                                     "(SELECT COALESCE(MAX(DOCNR), 0) + 1 FROM DODP1), 'P', 'Pompa', 10, 'PZ', 8, 1, "
                                     "'DB', ?)"),
                      {QDate(2026, 5, 1)})
            .toInt();
    for (int i = 1; i <= 3; ++i)
        db.Exec(QStringLiteral("INSERT INTO DODP3 (DOCID, POSID, SUBPS, FABID, MATID, ORQTY, UMQTY, QTYUM, CFQTY) "
                               "VALUES (?, ?, ?, 0, ?, 10, 'PZ', 0, 0)"),
                {id, i * 10, i, QStringLiteral("C%1").arg(i)});
    db.Exec(QStringLiteral("INSERT INTO DODP5 (DOCID, POSNR, TDCIC, OPERID, CDLID, TCIC1, UMTC1, PTEXT) "
                           "VALUES (?, 10, 'DB', 'OP1', 'CDL1', 1, 'MIN', 'F10')"),
            {id});
    for (const char* qty : {"5", "3"})
        db.Exec(QStringLiteral("INSERT INTO DODP6 (DOCID, CONFDT, CFQTY) VALUES (?, ?, ?)"),
                {id, QDate(2026, 5, 5), QVariant::fromValue(Q(qty))});
    return id;
}

Confirm OpenPhased(clsDB& db, qint32 id)
{
    const OdpExOrder read = cOdpStore(db).LoadEx(id);
    return [&db, id, read] {
        OdpExOrder order = read;
        order.bom[0].state = QStringLiteral("U");
        order.bom[0].dbText = QStringLiteral("dalla finestra");
        cOdpStore(db).UpdateEx(id, order, read.Snapshot());
    };
}

// The text sql reads ("-" for none).
QString Text(clsDB& db, const char* sql, qint32 id)
{
    const QVariant v = db.GetRS(QString::fromLatin1(sql), {id}, 1)->Value(0);
    return v.isNull() ? QStringLiteral("-") : v.toString();
}

// A quantity read by sql (an aggregate may come as a text or a double).
std::function<QString(clsDB&, qint32)> QuantityOf(const char* sql)
{
    return [sql](clsDB& db, qint32 id) {
        return StockValues::ToQty(db.GetRS(QString::fromLatin1(sql), {id}, 1)->Value(0)).ToPlainDisplay();
    };
}

// A sales or a purchase order's rows in the window's position set: three
// rows at VAT 22 %, net 100, 200, 300.
void ThreeRows(cPositionSet& set)
{
    for (const auto& [net, vat] : {std::pair{"100", "22"}, std::pair{"200", "44"}, std::pair{"300", "66"}})
        sales_test::AddPosition(set, QStringLiteral("ART001"), QStringLiteral("1"), QLatin1String(net), QLatin1String(vat));
}

// Row 1 at 150, as the position dialog changes it.
void ChangeFirstRow(cPositionSet& set)
{
    ASSERT_TRUE(set.Seek(1));
    Recordset& rs = set.Rs();
    rs.SetValue(QStringLiteral("VALNET"), QVariant::fromValue(C("150")));
    rs.SetValue(QStringLiteral("VALIVA"), QVariant::fromValue(C("33")));
    rs.SetValue(QStringLiteral("VALTOT"), QVariant::fromValue(C("183")));
    set.MarkChanged();
}

const LockOwner kOwner{QStringLiteral("vendite"), QStringLiteral("PC-VEN")};

OrderInput SalesInput(cPositionSet& set)
{
    OrderInput in;
    in.header.docType = QStringLiteral("ODV");
    in.header.state = QStringLiteral("OP");
    in.header.customer = QStringLiteral("1");
    in.header.orderDate = QStringLiteral("12/05/2026");
    const cPositionSet::Totals t = set.ComputeTotals();
    in.header.net = t.net;
    in.header.vat = t.vat;
    in.header.total = t.total;
    in.positions = &set;
    return in;
}

qint32 MakeSalesOrder(clsDB& db)
{
    cPositionSet set;
    ThreeRows(set);
    const qint32 id = cOrderStore(db).SaveNew(SalesInput(set)).docid;
    cDocLock(db, kOwner.login, kOwner.computer).TryLock(QStringLiteral("O"), id, QStringLiteral("ODV"));
    return id;
}

// The window's position set, shared by its confirm.
std::shared_ptr<cPositionSet> LoadedSet(const RecordsetPtr& rows)
{
    auto set = std::make_shared<cPositionSet>();
    cOrderStore::FillPositions(*rows, *set, QDate());
    return set;
}

Confirm OpenSalesOrder(clsDB& db, qint32 id)
{
    const std::shared_ptr<cPositionSet> set = LoadedSet(cOrderStore(db).Load(id).positions);
    return [&db, id, set] {
        ChangeFirstRow(*set);
        ASSERT_EQ(cOrderStore(db).Update(id, SalesInput(*set), kOwner).lock, cOrderStore::Lock::Held);
    };
}

PurchInput PurchaseInput(cPositionSet& set)
{
    PurchInput in;
    in.header.docType = QStringLiteral("ODA");
    in.header.partner = 2;
    in.header.orderDate = QDate(2026, 5, 12);
    in.positions = &set;
    return in;
}

qint32 MakePurchaseOrder(clsDB& db)
{
    cPositionSet set;
    ThreeRows(set);
    return cPurchaseStore(db).SaveNew(PurchaseInput(set)).docid;
}

Confirm OpenPurchaseOrder(clsDB& db, qint32 id)
{
    const std::shared_ptr<cPositionSet> set = LoadedSet(cPurchaseStore(db).Load(id).positions);
    return [&db, id, set] {
        ChangeFirstRow(*set);
        cPurchaseStore(db).Update(id, PurchaseInput(*set), kOwner, false);
    };
}

// The header's amounts and the rows' totals of an order (header, rows).
std::function<QString(clsDB&, qint32)> OrderHeader(const char* table)
{
    return [table](clsDB& db, qint32 id) {
        const RecordsetPtr h =
            db.GetRS(QStringLiteral("SELECT NETVL, IVAVL, TOTVL FROM %1 WHERE DOCID = ?").arg(QLatin1String(table)), {id}, 1);
        QStringList amounts;
        for (int c = 0; c < 3; ++c)
            amounts << Money(h->Value(c).value<Currency>());
        return amounts.join(u'|');
    };
}
std::function<QString(clsDB&, qint32)> OrderSums(const char* table)
{
    return [table](clsDB& db, qint32 id) {
        cPositionSet set;
        cOrderStore::FillPositions(
            *db.GetRS(QStringLiteral("SELECT * FROM %1 WHERE DOCID = ? ORDER BY POSID").arg(QLatin1String(table)), {id}, 1),
            set, QDate());
        const cPositionSet::Totals t = set.ComputeTotals();
        return Money(t.net) + u'|' + Money(t.vat) + u'|' + Money(t.total);
    };
}

const Kind kKinds[] = {
    {"invoice", MakeInvoice, "UPDATE DFAT2 SET NETVL = 1000, IVAVL = 220, TOTVL = 1220 WHERE DOCID = ? AND POSID = 2",
     "INSERT INTO DFAT2 (DOCID, POSID, MATXT, ORQTY, NETPR, NETVL, IVAVL, TOTVL, IVAID) "
     "VALUES (?, 9, 'altrove', 1, 400, 400, 88, 488, '22')",
     "DELETE FROM DFAT2 WHERE DOCID = ? AND POSID = 3",
     "UPDATE DFAT1 SET NETVL = NETVL + 800, IVAVL = IVAVL + 176, TOTVL = TOTVL + 976 WHERE DOCID = ?", OpenInvoice,
     InvoiceAmounts, InvoiceRowSums},
    {"accounting document", MakeFIDoc, "UPDATE DFIN2 SET IMPTT = 1449 WHERE DOCID = ? AND POSID = 2",
     "INSERT INTO DFIN2 (DOCID, POSID, COGEID, IMPTT, PICID) VALUES (?, 9, 'BANCA', 949, 'A')",
     "DELETE FROM DFIN2 WHERE DOCID = ? AND POSID = 3", "UPDATE DFIN1 SET IMPTT = IMPTT + 949 WHERE DOCID = ?",
     OpenFIDoc, FIDocAmounts, FIDocRowSums},
    // Its produced quantity is its confirmations' sum.
    {"phased production order", MakePhased, "UPDATE DODP6 SET CFQTY = 4 WHERE DOCID = ? AND CFQTY = 3",
     "INSERT INTO DODP6 (DOCID, CFQTY) VALUES (?, 1)", "DELETE FROM DODP6 WHERE DOCID = ? AND CFQTY = 3",
     "UPDATE DODP1 SET QTYUM = 9 WHERE DOCID = ?", OpenPhased, QuantityOf("SELECT QTYUM FROM DODP1 WHERE DOCID = ?"),
     QuantityOf("SELECT SUM(CFQTY) FROM DODP6 WHERE DOCID = ?"),
     "SELECT DBTEXT FROM DODP3 WHERE DOCID = ? AND SUBPS = 1"},
    {"sales order", MakeSalesOrder, "UPDATE DODV2 SET NETVL = 1000, IVAVL = 220, TOTVL = 1220 WHERE DOCID = ? AND POSID = 2",
     "INSERT INTO DODV2 (DOCID, POSID, MATID, ORQTY, NETVL, IVAVL, TOTVL, IVAID) "
     "VALUES (?, 9, 'ART001', 1, 400, 88, 488, '22')",
     "DELETE FROM DODV2 WHERE DOCID = ? AND POSID = 3",
     "UPDATE DODV1 SET NETVL = NETVL + 800, IVAVL = IVAVL + 176, TOTVL = TOTVL + 976 WHERE DOCID = ?", OpenSalesOrder,
     OrderHeader("DODV1"), OrderSums("DODV2")},
    {"purchase order", MakePurchaseOrder,
     "UPDATE DODA2 SET NETVL = 1000, IVAVL = 220, TOTVL = 1220 WHERE DOCID = ? AND POSID = 2",
     "INSERT INTO DODA2 (DOCID, POSID, MATID, ORQTY, NETVL, IVAVL, TOTVL, IVAID) "
     "VALUES (?, 9, 'ART001', 1, 400, 88, 488, '22')",
     "DELETE FROM DODA2 WHERE DOCID = ? AND POSID = 3",
     "UPDATE DODA1 SET NETVL = NETVL + 800, IVAVL = IVAVL + 176, TOTVL = TOTVL + 976 WHERE DOCID = ?",
     OpenPurchaseOrder, OrderHeader("DODA1"), OrderSums("DODA2")},
};

class AnotherProgram : public testdb::BothBackends
{
protected:
    void SetUp() override
    {
        BothBackends::SetUp();
        ASSERT_TRUE(Database().ApplyShippedSchema().ok);
        DB().SetAuditUser(QStringLiteral("vendite"));
        other = Database().OpenAnother();
    }
    std::unique_ptr<clsDB> other;
};

TORVIK_ON_BOTH_BACKENDS(AnotherProgram);

// Each kind × each statement, run on the other connection between the
// window's load and its confirm. The control case writes the header in the
// same go, as a save of the document would: it stood before, as it stands now.
TEST_P(AnotherProgram, ARowWrittenElsewhereIsInTheHeaderAfterTheNextSave)
{
    for (const Kind& k : kKinds) {
        const struct
        {
            const char* what;
            std::vector<const char*> statements;
            bool compared; // refused where the document compares these
        } statements[] = {
            {"another row changed", {k.update}, false},
            {"a row added", {k.insert}, true},
            {"a row deleted", {k.remove}, true},
            {"another row changed and the header with it", {k.update, k.header}, true},
        };
        for (const auto& s : statements) {
            SCOPED_TRACE(std::string(k.name) + ": " + s.what);
            const qint32 id = k.make(DB());
            const Confirm confirm = k.open(DB(), id);
            for (const char* sql : s.statements)
                ASSERT_EQ(other->Exec(QString::fromLatin1(sql), {id}), 1) << sql;
            const QString before = k.stored(DB(), id);
            const long error = testdb::ErrorNumber(confirm);
            if (s.compared && k.refusedUnless) {
                EXPECT_EQ(error, DataError::ChangedElsewhere);
                EXPECT_EQ(k.stored(DB(), id), before) << "a refused save wrote";
                EXPECT_EQ(Text(DB(), k.refusedUnless, id), QStringLiteral("-"));
                continue;
            }
            ASSERT_EQ(error, 0);
            EXPECT_EQ(k.stored(DB(), id), k.sums(DB(), id));
        }
    }
}

// A company made by the step before: an invoice and an accounting document
// stored then. After the update a statement of another program on their
// rows is seen by the next save all the same.
class AnotherProgramUpgrade : public testdb::BothBackends
{
};

TORVIK_ON_BOTH_BACKENDS(AnotherProgramUpgrade);

TEST_P(AnotherProgramUpgrade, DocumentsStoredBeforeTheUpdateSeeTheStatementsAfterIt)
{
    ASSERT_TRUE(Database().ApplyShippedSchemaUpTo({41, 0}).ok);
    ASSERT_EQ(modDDIC::CurrentVersion(DB()), (modDDIC::SchemaVersion{41, 0}));
    const qint32 invoice = MakeInvoice(DB()), fidoc = MakeFIDoc(DB());
    ASSERT_TRUE(Database().ApplyShippedSchema().ok);

    std::unique_ptr<clsDB> other = Database().OpenAnother();
    for (const auto& [k, id] : {std::pair{&kKinds[0], invoice}, std::pair{&kKinds[1], fidoc}}) {
        SCOPED_TRACE(k->name);
        const Confirm confirm = k->open(DB(), id);
        for (const char* sql : {k->update, k->insert, k->remove})
            ASSERT_EQ(other->Exec(QString::fromLatin1(sql), {id}), 1) << sql;
        ASSERT_EQ(testdb::ErrorNumber(confirm), 0);
        EXPECT_EQ(k->stored(DB(), id), k->sums(DB(), id));
    }
}

} // namespace
