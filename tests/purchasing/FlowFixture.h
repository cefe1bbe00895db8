#pragma once

#include "PurchFixture.h"
#include "PurchValues.h"
#include "cPurchase.h"
#include "cPurchaseFlow.h"
#include "windows/frmDoc2Mov.h"
#include "windows/frmFatDoc.h"
#include "windows/frmOdaDoc.h"
#include "windows/frmPosPick.h"

#include <QPushButton>

namespace purch_test {

// The purchase fixture for the flows: the user holds every purchasing and
// stock right but not "NPRIC0"; helpers make documents and read their states.
class FlowTest : public PurchTest
{
protected:
    void SetUp() override
    {
        PurchTest::SetUp();
        if (HasFatalFailure())
            return;
        session.all = false;
        session.rights = {QStringLiteral("TPUR0"), QStringLiteral("TPUR1"), QStringLiteral("IMAT4"),
                          QStringLiteral("IMAT5")};
    }

    // A stored document of supplier 2 with one position per quantity (items
    // in turn LAM, VIT, ...), in the given state.
    qint32 Doc(const QString& type, const QStringList& qtys, const QString& state = QStringLiteral("OP"),
               const QStringList& items = {}, const QDate& date = QDate(2026, 5, 12))
    {
        cPositionSet set;
        for (int i = 0; i < qtys.size(); ++i)
            AddPosition(*app, set, i < items.size() ? items[i] : (i % 2 ? QStringLiteral("VIT") : QStringLiteral("LAM")),
                        qtys[i], QStringLiteral("2"));
        const qint32 id = cPurchaseStore(DB()).SaveNew(Input(set, type, date)).docid;
        DB().Exec(QStringLiteral("UPDATE DODA1 SET DOCST = ? WHERE DOCID = ?"), {state, id});
        return id;
    }

    // "DOCST|POSST,POSST,..." as stored; "-" for a missing document.
    QString States(qint32 id)
    {
        const QVariant st = Value(QStringLiteral("SELECT DOCST FROM DODA1 WHERE DOCID = ?"), {id});
        if (!st.isValid())
            return QStringLiteral("-");
        QStringList pos;
        DB().ReadRows(QStringLiteral("SELECT POSST FROM DODA2 WHERE DOCID = ? ORDER BY POSID"), {id},
                      [&](const QVariantList& r) { pos << r[0].toString().trimmed(); });
        return st.toString().trimmed() + u'|' + pos.join(u',');
    }

    // The received quantities of a document's positions, "9|2,5|0".
    QString Received(qint32 id)
    {
        QStringList out;
        DB().ReadRows(QStringLiteral("SELECT QTYDL FROM DODA2 WHERE DOCID = ? ORDER BY POSID"), {id},
                      [&](const QVariantList& r) {
                          out << (r[0].isNull() ? QStringLiteral("-") : PurchValues::Qty(r[0]).ToPlainDisplay());
                      });
        return out.join(u'|');
    }

    // An item's stock of one column over every store and partner.
    QString Stock(const QString& item, const char* column = "FREQY")
    {
        const QVariant v = Value(QStringLiteral("SELECT COALESCE(SUM(%1), 0) FROM STOCK WHERE MATID = ?")
                                     .arg(QLatin1String(column)),
                                 {item});
        return PurchValues::Qty(v).ToPlainDisplay();
    }

    // Opens a stored document for editing, as the lists do, and runs act on
    // its window; a window the action left open is cancelled. Whether the
    // action unloaded it.
    bool OnWindow(qint32 id, const std::function<void(frmOdaDoc&)>& act, const QString& cls = QStringLiteral("A"))
    {
        bool unloaded = false;
        bool first = true;
        modModal::ScopedHandler<frmOdaDoc> h([&](frmOdaDoc& w) {
            if (!first) {
                if (onNote)
                    onNote(w);
                else
                    w.cmdOk->click();
                return;
            }
            first = false;
            act(w);
            unloaded = !w.isVisible() && !w.OK;
            if (w.isVisible())
                w.cmdCancel->click();
        });
        bool edit = true;
        app->Purch()->showDoc(QString::number(id), cls, edit);
        return unloaded;
    }

    // Confirms (or cancels) the stock window.
    std::unique_ptr<modModal::ScopedHandler<frmDoc2Mov>> StockWindow(bool confirm = true)
    {
        return std::make_unique<modModal::ScopedHandler<frmDoc2Mov>>([confirm](frmDoc2Mov& f) {
            if (confirm)
                f.cmdOk->click();
            else
                f.cmdCancel->click();
        });
    }

    // Makes the database refuse a statement: event ("INSERT", "UPDATE",
    // "DELETE") on table when the condition on NEW / OLD holds.
    void Refuse(const QString& table, const QString& event, const QString& when)
    {
        const QString name = QStringLiteral("TR_NO_") + table + u'_' + event;
        if (DB().Kind() == DbKind::MariaDB)
            DB().Exec(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW BEGIN IF %4 THEN "
                                     "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'rifiutato'; END IF; END")
                          .arg(name, event, table, when));
        else
            DB().Exec(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 WHEN %4 BEGIN SELECT RAISE(ABORT, 'rifiutato'); END")
                          .arg(name, event, table, when));
    }

    std::function<void(frmOdaDoc&)> onNote;
};

} // namespace purch_test
