/*
 * Inserts partners, orders, delivery notes and invoices directly into the database, then opens a
 * list window through its function code and reads back what it shows. The insert helpers return
 * the new document's id, which the line helpers take, so a header has to be written before its
 * lines. Those ids are also what Docs reads from a window's rows and Ids turns into text, so a
 * test can compare the two lists as strings. A window filled without a limit needs Settle before
 * its rows are read, because the remaining rows arrive through the event loop. The other readers
 * flatten columns, titles, explorer bars and row colours into plain values.
 */
#pragma once

#include "SalesFixture.h"
#include "TransactionScope.h"
#include "Variant.h"
#include "cSalesListWindow.h"
#include "controls/cExplorerBar.h"
#include "services/modServices.h"

#include "controls/cListViews.h"
#include "controls/cPickCombo.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>

namespace sales_test {

// Documents written straight into the tables, as the other windows leave
// them; the lists only read.
class ListsTest : public SalesTest
{
protected:
    void SetUp() override
    {
        SalesTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone, so without this
        // check the inserts would run against a database or application that was not fully set up.
        if (HasFatalFailure())
            return;
        // These join customer 1 and agent 4 of the base fixture, giving a second customer (2) and
        // a supplier (5), so a list can be tested for leaving out other partners.
        DB().Exec(QStringLiteral("INSERT INTO MBPS1 (BPSID, BPTYP, NAME1, CITYN, VALEN, BPDEF) VALUES "
                                 "(2, 'C', 'Beta Srl', 'Como', 0, 0), (5, 'S', 'Gamma Forniture', 'Lodi', 0, 0)"));
        // With all switched off, CheckAuth grants just the codes set here. A test that needs a
        // refusal removes a code from rights, and one that needs more adds it, before opening the
        // window.
        session.all = false;
        session.rights = {QStringLiteral("TSAL1"), QStringLiteral("TSAL2"), QStringLiteral("TSAL3"),
                          QStringLiteral("TDEL1"), QStringLiteral("TDEL2")};
    }

    // A null pointer becomes a null of type QDate, so the optional dates of the insert helpers are
    // bound as SQL NULL. Text must be ISO: "2026-05-12" gives 12 May 2026, while "12/05/2026"
    // would give an invalid date.
    static QVariant D(const char* iso) { return iso ? QVariant(QDate::fromString(QLatin1String(iso), Qt::ISODate)) : QVariant(QMetaType(QMetaType::QDate)); }

    // The year is fixed at 2026 and orddt fills both ORDDT and REQDT, so a test cannot set the
    // requested date apart from the order date here. The net text is dereferenced straight after
    // parsing and must therefore be a valid amount. It goes into the header as given and is not
    // summed from the lines added later.
    qint32 Order(const char* type, const char* state, int nr, const char* orddt, const char* condt, int prio = 1,
                 const char* net = "0", qint32 bpsid = 1, const char* ordnr = nullptr)
    {
        return DB()
            .ExecInsert(QStringLiteral("INSERT INTO DODV1 (DOCTP, DOCST, DOCYE, DOCNR, BPSID, ORDDT, CONDT, REQDT, ORDNR, "
                                       "NETVL, PRIID) VALUES (?, ?, 2026, ?, ?, ?, ?, ?, ?, ?, ?)"),
                        {QLatin1String(type), QLatin1String(state), nr, bpsid, D(orddt), D(condt), D(orddt),
                         ordnr ? QVariant(QLatin1String(ordnr)) : QVariant(QMetaType(QMetaType::QString)),
                         QVariant::fromValue(*Currency::Parse(QString::fromLatin1(net))), prio})
            .toInt();
    }
    // State and delivered quantity are independent inputs: ordered "5" with delivered "2" is
    // stored beside whatever state is passed, and the order's header stays as it was. A test has
    // to pass a combination that makes sense together.
    void OrderLine(qint32 doc, int pos, const char* state, const char* mat, const char* ordered, const char* delivered,
                   const char* dtdel = nullptr)
    {
        DB().Exec(QStringLiteral("INSERT INTO DODV2 (DOCID, POSID, POSST, MATID, MATXT, ORQTY, QTYDL, UMQTY, DTDEL) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, 'PZ', ?)"),
                  {doc, pos, QLatin1String(state), QLatin1String(mat), QStringLiteral("Articolo ") + QLatin1String(mat),
                   QVariant::fromValue(*Quantity::Parse(QString::fromLatin1(ordered))),
                   QVariant::fromValue(*Quantity::Parse(QString::fromLatin1(delivered))), D(dtdel)});
    }
    qint32 Note(const char* type, const char* state, int nr, const char* condt, int ddtnr = 0, qint32 bpsid = 1)
    {
        const qint32 id = DB()
                              .ExecInsert(QStringLiteral("INSERT INTO DDEL1 (DOCTP, DOCST, DOCYE, DOCNR, BPSID, ORDDT, CONDT) "
                                                         "VALUES (?, ?, 2026, ?, ?, ?, ?)"),
                                          {QLatin1String(type), QLatin1String(state), nr, bpsid, D(condt), D(condt)})
                              .toInt();
        // The DDEL3 row is written in either case, but ddtnr 0 leaves its date, number and year
        // NULL. With ddtnr 7 the row holds 3 May 2026 at midnight (an invalid QTime beside a valid
        // date means midnight), number 7 and year 2026. This number is separate from nr, which
        // goes into DDEL1.
        DB().Exec(QStringLiteral("INSERT INTO DDEL3 (DOCID, DTDEL, DOCNR, DOCYE) VALUES (?, ?, ?, ?)"),
                  {id, ddtnr ? QVariant(DbDateTime(QDateTime(QDate(2026, 5, 3), QTime()))) : QVariant(QMetaType(QMetaType::QDateTime)),
                   ddtnr ? QVariant(ddtnr) : QVariant(QMetaType(QMetaType::Int)),
                   ddtnr ? QVariant(2026) : QVariant(QMetaType(QMetaType::Int))});
        return id;
    }
    void NoteLine(qint32 doc, int pos, const char* mat, const char* qty)
    {
        DB().Exec(QStringLiteral("INSERT INTO DDEL2 (DOCID, POSID, POSST, MATID, MATXT, ORQTY, UMQTY) VALUES (?, ?, 'OP', ?, ?, ?, 'PZ')"),
                  {doc, pos, QLatin1String(mat), QStringLiteral("Articolo ") + QLatin1String(mat),
                   QVariant::fromValue(*Quantity::Parse(QString::fromLatin1(qty)))});
    }
    // Here cls fills FTYPE and type fills DOCTP, two short texts that are easily swapped in a
    // call. Unlike orders and notes, the year is a parameter, so invoices of different years can
    // stand side by side. The one date condt serves as both ORDDT and CONDT.
    qint32 Invoice(const char* cls, const char* state, int nr, int year, const char* condt, const char* net = "0",
                   qint32 bpsid = 1, const char* type = "FAT")
    {
        const qint32 id = DB()
            .ExecInsert(QStringLiteral("INSERT INTO DFAT1 (DOCTP, DOCST, FTYPE, CTYPE, DOCYE, DOCNR, BPSID, ORDDT, CONDT, NETVL) "
                                       "VALUES (?, ?, ?, 'N', ?, ?, ?, ?, ?, ?)"),
                        {QLatin1String(type), QLatin1String(state), QLatin1String(cls), year, nr, bpsid, D(condt), D(condt),
                         QVariant::fromValue(*Currency::Parse(QString::fromLatin1(net)))})
            .toInt();
        DB().Exec(QStringLiteral("INSERT INTO DFAT3 (DOCID, PAYID) VALUES (?, 4)"), {id});
        return id;
    }
    void InvoiceLine(qint32 doc, int pos, const char* mat, const char* qty)
    {
        DB().Exec(QStringLiteral("INSERT INTO DFAT2 (DOCID, POSID, POSST, MATID, MATXT, ORQTY, UMQTY) VALUES (?, ?, 'OP', ?, ?, ?, 'PZ')"),
                  {doc, pos, QLatin1String(mat), QStringLiteral("Articolo ") + QLatin1String(mat),
                   QVariant::fromValue(*Quantity::Parse(QString::fromLatin1(qty)))});
    }

    // The window of the type the function code opened (the last one), owned by the test.
    template <typename W>
    std::unique_ptr<W> Opened(const QString& code)
    {
        // Taken before the code runs, so that a window of the same type left open earlier is not
        // mistaken for the new one.
        const QWidgetList before = QApplication::topLevelWidgets();
        app->RunFCode(code);
        W* found = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* l = qobject_cast<W*>(w); l && l->isVisible() && !before.contains(w))
                found = l;
        // The returned unique_ptr deletes the window. If closing also deleted it, the pointer
        // would be left dangling and the window would be deleted twice. When no new visible window
        // of type W appeared, the result is null, so callers check it before use.
        if (found)
            found->setAttribute(Qt::WA_DeleteOnClose, false);
        return std::unique_ptr<W>(found);
    }

    // The rows still to come of a fill without a limit, through the event loop.
    static void Settle(cSalesListWindow& w)
    {
        // The bound makes a fill that does not finish end in a failed comparison instead of a
        // hanging test.
        for (int i = 0; i < 100000 && w.Filling(); ++i)
            QCoreApplication::processEvents();
    }
    // Reads the top-level items in their current order in the tree, so after a sort the result
    // follows the sorted order.
    static QStringList Column(const QTreeWidget* lv, int col)
    {
        QStringList out;
        for (int i = 0; i < lv->topLevelItemCount(); ++i)
            out << lv->topLevelItem(i)->text(col);
        return out;
    }
    // The document id sits in the user data of column 0, not in a visible text, so this works
    // whichever columns the list shows.
    static QStringList Docs(const cSalesListWindow& w)
    {
        QStringList out;
        for (int i = 0; i < w.lvList->topLevelItemCount(); ++i)
            out << w.lvList->topLevelItem(i)->data(0, Qt::UserRole).toString();
        return out;
    }
    static QStringList Ids(std::initializer_list<qint32> ids)
    {
        QStringList out;
        for (qint32 i : ids)
            out << QString::number(i);
        return out;
    }
    static QStringList Titles(const QTreeWidget* lv)
    {
        QStringList out;
        for (int i = 0; i < lv->columnCount(); ++i)
            out << lv->headerItem()->text(i);
        return out;
    }
    // Each bar becomes its key, a colon and its items' keys: a bar "A" holding "x" and "y" reads
    // "A:x,y", and one without items reads "A:".
    static QStringList BarKeys(const cExplorerBar& bar)
    {
        QStringList out;
        for (int b = 0; b < bar.BarCount(); ++b) {
            const cExplorerBar::Bar* g = bar.BarAt(b);
            QStringList keys;
            for (int i = 0; i < g->ItemCount(); ++i)
                keys << g->ItemAt(i)->Key();
            out << g->Key() + u':' + keys.join(u',');
        }
        return out;
    }
    // A bar without a legend gives an empty list, the same as a legend without entries.
    static QStringList LegendTexts(const cExplorerBar& bar)
    {
        QStringList out;
        if (const cExplorerBar::Bar* g = bar.BarByKey(modServices::LegendKey))
            for (int i = 0; i < g->ItemCount(); ++i)
                out << g->ItemAt(i)->Text();
        return out;
    }
    // The background a row at that position and state gets.
    static QBrush Background(const QString& key, const char* state, int position, const QVariant& due = QVariant())
    {
        // The tree owns the item and deletes it on return, so the brush is handed back by value.
        QTreeWidget tree;
        tree.setColumnCount(1);
        auto* item = new cListItem(&tree);
        QString s = QLatin1String(state);
        modServices::SetDocRowColor(*item, key, s, position, due);
        return item->background(0);
    }
    static void Select(cSalesListWindow& w, int row)
    {
        // Sets both the current item and the selection, as code may read either one. The row
        // counts from 0 and must exist.
        w.lvList->setCurrentItem(w.lvList->topLevelItem(row));
        w.lvList->topLevelItem(row)->setSelected(true);
    }
    void SetFast(cSalesListWindow& w, const QString& caption)
    {
        const int i = w.cmbFast->findText(caption);
        ASSERT_GE(i, 0) << caption.toStdString();
        // Setting a combo box to the index it already has emits no change signal. Going through -1
        // first makes the last call a real change, so the filter is applied again even when the
        // caption was already chosen.
        if (w.cmbFast->currentIndex() == i)
            w.cmbFast->setCurrentIndex(-1);
        w.cmbFast->setCurrentIndex(i);
    }
};

} // namespace sales_test
