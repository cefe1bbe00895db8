#pragma once

#include "FlowFixture.h"
#include "cSalesDelivery.h"

#include <QStringList>

#include <memory>
#include <stdexcept>

namespace sales_test {

// A decimal as a plain read gives it (exact text on MariaDB).
template <class T>
T Dec(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return T();
    if (v.metaType() == QMetaType::fromType<QString>())
        return T::Parse(v.toString().trimmed()).value_or(T());
    return v.value<T>();
}

// The accounting side as a test sees it: every call recorded; the write puts
// a marker row into TPOSTMARK inside the posting's transaction; the plan can
// be cancelled and the write can fail. It does not check the invoice's state
// as the real side does: the program tests (tests/app) post through that.
struct PostingDouble
{
    QStringList calls;
    bool cancel = false;
    bool failWrite = false;

    static void CreateTable(clsDB& db)
    {
        db.Exec(QStringLiteral("CREATE TABLE IF NOT EXISTS TPOSTMARK (DOCID INTEGER NOT NULL, FTYPE VARCHAR(1))"));
    }
    void Install(cApplication& app)
    {
        CreateTable(*app.DB());
        cSalesDelivery::Hooks& h = app.SD()->hooks();
        clsDB* db = app.DB();
        h.PrepareInvoicePosting = [this, db](const QString& fType, qint32 docid,
                                             const InvoiceDoc*) -> std::shared_ptr<void> {
            calls << QStringLiteral("Prepare %1 %2 tx%3").arg(fType).arg(docid).arg(db->TransactionDepth());
            if (cancel)
                return nullptr;
            return std::make_shared<int>(docid);
        };
        h.WriteInvoicePosting = [this, db](const QString& fType, qint32 docid, const std::shared_ptr<void>& plan) {
            calls << QStringLiteral("Write %1 %2 tx%3 plan%4")
                         .arg(fType)
                         .arg(docid)
                         .arg(db->TransactionDepth())
                         .arg(plan ? *static_cast<int*>(plan.get()) : 0);
            db->Exec(QStringLiteral("INSERT INTO TPOSTMARK (DOCID, FTYPE) VALUES (?, ?)"), {docid, fType});
            if (failWrite)
                throw std::runtime_error("registrazione rifiutata");
        };
        h.RemoveInvoicePosting = [this, db](qint32 docid) {
            calls << QStringLiteral("Remove %1 tx%2").arg(docid).arg(db->TransactionDepth());
            db->Exec(QStringLiteral("DELETE FROM TPOSTMARK WHERE DOCID = ?"), {docid});
        };
    }
};

// Besides the flow fixture: VAT codes 22 and 10, the order's prices
// (position 1 A1 at 10.00 with list L1, position 2 B2 at 3.50 less 10 % on
// VAT 10, position 3 C3 at 2.00 without VAT code) and its bank 7.
class InvoicingTest : public FlowTest
{
protected:
    void SetUp() override
    {
        FlowTest::SetUp();
        if (HasFatalFailure())
            return;
        for (const char* sql : {
                 "INSERT INTO MCIVA (IVAID, IVAVL, STEXT) VALUES ('22', 22, 'IVA 22'), ('10', 10, 'IVA 10')",
                 "UPDATE DODV2 SET LISID = 'L1', LISPR = 12, NETPR = 10, SCOPR = 0, IVAID = '22' WHERE DOCID = 1 AND POSID = 1",
                 "UPDATE DODV2 SET NETPR = 3.5, SCOPR = 10, IVAID = '10' WHERE DOCID = 1 AND POSID = 2",
                 "UPDATE DODV2 SET NETPR = 2 WHERE DOCID = 1 AND POSID = 3",
                 "UPDATE DODV3 SET BNKID = 7 WHERE DOCID = 1",
             })
            DB().Exec(QString::fromUtf8(sql));
    }

    struct Line
    {
        qint32 posid;
        const char* item;
        const char* qty;
        qint32 posrf = 0;              // 0: NULL
        const char* rfTyp = nullptr;   // the position's own source
        qint32 rfDoc = 0;
    };
    // A delivery note of customer 1 with its terms (DTDEL dtdel, payment 9)
    // and a delivery address.
    qint32 Note(const QString& state, const QString& rfTyp, qint32 rfDoc, const QList<Line>& lines,
                const QDateTime& dtdel = QDateTime(QDate(2026, 5, 10), QTime(9, 15)),
                const QString& type = QStringLiteral("CON"))
    {
        const qint32 nr = qint32(Count(QStringLiteral("DDEL1"))) + 1;
        const qint32 id = DB().ExecInsert(
                                  QStringLiteral("INSERT INTO DDEL1 (DOCTP, DOCST, DOCYE, DOCNR, BPSID, HTEXT, ORDDT, "
                                                 "REQDT, ORDNR, RFTYP, RFDOC) VALUES (?, ?, 2026, ?, 1, 'Consegna', ?, ?, "
                                                 "'ORD-9', ?, ?)"),
                                  {type, state, nr, QDate(2026, 5, 9), QDate(2026, 5, 20),
                                   rfTyp.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(rfTyp),
                                   rfDoc > 0 ? QVariant(rfDoc) : QVariant(QMetaType(QMetaType::Int))})
                              .toInt();
        DB().Exec(QStringLiteral("INSERT INTO DDEL3 (DOCID, DTDEL, PAYID) VALUES (?, ?, 9)"),
                  {id, dtdel.isValid() ? QVariant(dtdel) : QVariant(QMetaType(QMetaType::QDateTime))});
        for (const Line& l : lines)
            DB().Exec(QStringLiteral("INSERT INTO DDEL2 (DOCID, POSID, POSST, MATID, MATXT, ORQTY, UMQTY, PTEXT, CTEXT, "
                                     "POSRF, RFTYP, RFDOC) VALUES (?, ?, ?, ?, 'Testo', ?, 'PZ', 'Nota', 'Rif. ordine', "
                                     "?, ?, ?)"),
                      {id, l.posid, state, QLatin1String(l.item), QString::fromLatin1(l.qty),
                       l.posrf > 0 ? QVariant(l.posrf) : QVariant(QMetaType(QMetaType::Int)),
                       l.rfTyp ? QVariant(QLatin1String(l.rfTyp)) : QVariant(QMetaType(QMetaType::QString)),
                       l.rfDoc > 0 ? QVariant(l.rfDoc) : QVariant(QMetaType(QMetaType::Int))});
        DB().Exec(QStringLiteral("INSERT INTO DDEL4 (DOCID, PARID, PARCD) VALUES (?, 11, 'DM')"), {id});
        return id;
    }
    // The order's note: its three positions delivered in full.
    qint32 OrderNote(const QString& state = QStringLiteral("CN"))
    {
        return Note(state, QStringLiteral("O"), 1, {{1, "A1", "5", 1}, {2, "B2", "4", 2}, {3, "C3", "3", 3}});
    }
    QString Qtycf(qint32 pos)
    {
        return Value(QStringLiteral("SELECT COALESCE(QTYCF, 0) FROM DODV2 WHERE DOCID = 1 AND POSID = ?"), {pos})
            .value<Quantity>()
            .ToDisplay(2);
    }
    QString NoteState(qint32 id)
    {
        return Value(QStringLiteral("SELECT DOCST FROM DDEL1 WHERE DOCID = ?"), {id}).toString().trimmed();
    }
    // The invoice tables, the notes' states and the order's invoiced quantities, to compare.
    QString Billing()
    {
        QStringList out;
        for (const char* sql : {"SELECT DOCID, DOCST, DOCNR, DOCYE, TOTVL FROM DFAT1 ORDER BY DOCID",
                                "SELECT DOCID, POSID, NETVL FROM DFAT2 ORDER BY DOCID, POSID",
                                "SELECT DOCID, PAYID FROM DFAT3 ORDER BY DOCID", "SELECT COUNT(*) FROM DFAT4",
                                "SELECT DOCID, DOCST FROM DDEL1 ORDER BY DOCID",
                                "SELECT POSID, COALESCE(QTYCF, 0) FROM DODV2 ORDER BY POSID"})
            DB().ReadRows(QLatin1String(sql), {}, [&](const QVariantList& r) {
                QStringList row;
                for (const QVariant& v : r)
                    row << v.toString();
                out << row.join(u'|');
            });
        return out.join(u'\n');
    }
};

} // namespace sales_test
