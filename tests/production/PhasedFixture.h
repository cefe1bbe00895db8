/*
 * Lets tests drive a cDocProdEx order without a real window. SetUp installs a window factory, so a
 * document that asks for its window gets a FakeOrderWindow, which turns the head it is shown into
 * entries, hands them back on request and runs the test's steps inside WaitForUser. The steps come
 * from the fixture's user member, which therefore has to be set before the document opens its
 * window. The other helpers write rows straight into the tables, or turn phase and component lists
 * into short texts that a test can compare.
 */
#pragma once

#include "CycleFixture.h"
#include "cDocProdEx.h"
#include "cOdpStore.h"
#include "modModal.h"
#include "controls/cPickCombo.h"
#include "windows/frmCICItem.h"

#include <QComboBox>
#include <QLineEdit>

namespace production_test {

// A stand-in for the order window: it keeps the entries, records what the
// document shows, and runs the test's steps while it is "open".
class FakeOrderWindow : public IOdpExWindow
{
public:
    QWidget* Widget() override { return nullptr; }
    void SetCaption(const QString& c) override { caption = c; }
    // Fills the entries from the head, so a step that touches nothing gives back through Entries()
    // what was shown; a step changes a field by writing to entries before it returns.
    void ShowHead(const OdpExHead& h, const QString& stateText, const QString& prog, const QString& num) override
    {
        state = stateText;
        docProg = prog;
        docNum = num;
        entries.hText = h.hText;
        entries.ordDt = h.ordDt;
        entries.conDt = h.conDt;
        entries.reqDt = h.reqDt;
        entries.ordNr = h.ordNr;
        entries.ordPos = h.rfDoc > 0 ? QString::number(h.posRf) : QString();
        ordPosReadOnly = h.rfDoc <= 0;
        entries.matId = h.matId;
        entries.maTxt = h.maTxt;
        entries.qty = h.orQty ? h.orQty->ToDisplay(2, true) : QString();
        entries.umCode = h.umQty;
        // Still open is ordered less qtyUm, 10 and 4 giving 6; if either is missing the text stays
        // empty instead of counting it as zero.
        openQty = h.orQty && h.qtyUm ? (*h.orQty - *h.qtyUm).ToDisplay(2, true) : QString();
    }
    OdpExEntries Entries() const override { return entries; }
    void ShowGrids(const OdpExGrids& g) override { grids = g; }
    void SetViewOnly() override { viewOnly = true; }
    // Runs the steps on the spot and passes on their answer. With no steps set it answers false at
    // once, so the test can't hang here, and waits still goes up.
    bool WaitForUser() override
    {
        ++waits;
        return user ? user(*this) : false;
    }

    cDocProdEx* doc = nullptr;
    std::function<bool(FakeOrderWindow&)> user;
    OdpExEntries entries;
    OdpExGrids grids;
    QString caption, state, docProg, docNum, openQty;
    bool viewOnly = false, ordPosReadOnly = false;
    int waits = 0;
};

class PhasedTest : public CycleTest
{
protected:
    void SetUp() override
    {
        CycleTest::SetUp();
        // A fatal assertion in the base only leaves the base's own SetUp, so it has to be asked
        // for here before the database is used.
        if (HasFatalFailure())
            return;
        DB().Exec(QStringLiteral("INSERT INTO MOPER (OPERID, STEXT) VALUES ('OP1', 'Taglio')"));
        DB().Exec(QStringLiteral("INSERT INTO MOPER (OPERID, STEXT) VALUES ('OP2', 'Saldatura')"));
        DB().Exec(QStringLiteral("INSERT INTO MCLAV (CDLID, STEXT) VALUES ('CDL1', 'Reparto 1')"));
        cDocProdEx::SetWindowFactory([this](cDocProdEx& d) -> std::unique_ptr<IOdpExWindow> {
            auto w = std::make_unique<FakeOrderWindow>();
            w->doc = &d;
            // The steps are copied when the window is made: changing the fixture's user later
            // affects the next window, not this one.
            w->user = user;
            // Ownership goes to the caller; this plain pointer is valid only while the caller
            // keeps the window.
            window = w.get();
            ++windows;
            return w;
        });
    }
    void TearDown() override
    {
        // The factory captures this fixture, so it goes first, before the base is torn down.
        cDocProdEx::SetWindowFactory(nullptr);
        CycleTest::TearDown();
    }

    // A phase of the item's cycle: times and quantity figures ("" for none).
    void CyclePhase(const QString& item, int nr, std::array<const char*, 4> t, std::array<const char*, 4> p,
                    const char* op = "OP1")
    {
        QVariantList v{item, nr, QString::fromLatin1(op)};
        // All four texts must be given: an empty one becomes NULL, and any other must parse,
        // because the result is used directly. With the three values above, the eight from both
        // loops make the eleven the statement expects.
        for (const char* x : t)
            v << (*x ? QVariant::fromValue(*Quantity::ParseDisplay(QString::fromLatin1(x))) : QVariant());
        for (const char* x : p)
            v << (*x ? QVariant::fromValue(*Quantity::ParseDisplay(QString::fromLatin1(x))) : QVariant());
        DB().Exec(QStringLiteral("INSERT INTO MCIC2 (MATID, POSNR, TDCIC, OPERID, CDLID, TCIC1, TCIC2, TCIC3, TCIC4, "
                                 "PCIC1, PCIC2, PCIC3, PCIC4, UMTC1, UMTC2, UMTC3, UMTC4) "
                                 "VALUES (?, ?, '00', ?, 'CDL1', ?, ?, ?, ?, ?, ?, ?, ?, 'MIN', 'MIN', 'MIN', 'MIN')"),
                  v);
    }
    // A stored order with phases, written directly; its DOCID.
    qint32 StoredOrder(const QString& item, const char* qty, const char* state = "OP", int year = 2010, int nr = 12)
    {
        // Writes the head alone; components, phases and confirmations are added by the helpers
        // below with the DOCID returned here.
        return DB()
            .ExecInsert(QStringLiteral("INSERT INTO DODP1 (DOCTP, DOCST, DOCYE, DOCNR, MATID, MATXT, ORQTY, UMQTY, "
                                       "QTYUM, NEWOP, TDBID, ORDDT) VALUES ('ODP', ?, ?, ?, ?, ?, ?, 'PZ', 0, 1, 'DB', ?)"),
                        {QString::fromLatin1(state), year, nr, item, QStringLiteral("Testo ") + item,
                         QVariant::fromValue(Q(qty)), QDate(year, 3, 1)})
            .toInt();
    }
    qint32 StoredComponent(qint32 docId, int subps, const QString& item, const char* qty, const char* qtyUm = "0",
                           const char* cfQty = "0")
    {
        return DB()
            .ExecInsert(QStringLiteral("INSERT INTO DODP3 (DOCID, POSID, SUBPS, FABID, MATID, ORQTY, UMQTY, QTYUM, "
                                       "CFQTY) VALUES (?, ?, ?, 0, ?, ?, 'PZ', ?, ?)"),
                        {docId, subps * 10, subps, item, QVariant::fromValue(Q(qty)), QVariant::fromValue(Q(qtyUm)),
                         QVariant::fromValue(Q(cfQty))})
            .toInt();
    }
    void StoredPhase(qint32 docId, int nr, const QString& text = QString())
    {
        DB().Exec(QStringLiteral("INSERT INTO DODP5 (DOCID, POSNR, TDCIC, OPERID, CDLID, TCIC1, UMTC1, PTEXT) "
                                 "VALUES (?, ?, 'DB', 'OP1', 'CDL1', 1, 'MIN', ?)"),
                  {docId, nr, text.isEmpty() ? QStringLiteral("F%1").arg(nr) : text});
    }
    qint32 StoredConfirmation(qint32 docId, const char* qty, int timeRows)
    {
        // The confirmation comes first because its time rows carry its key. They are numbered in
        // tens: timeRows 2 writes 10 and 20, 0 writes none.
        const qint32 conId =
            DB().ExecInsert(QStringLiteral("INSERT INTO DODP6 (DOCID, CONFDT, CFQTY) VALUES (?, ?, ?)"),
                            {docId, QDate(2010, 3, 5), QVariant::fromValue(Q(qty))})
                .toInt();
        for (int i = 1; i <= timeRows; ++i)
            DB().Exec(QStringLiteral("INSERT INTO DODP7 (CONID, POSNR, DOCID, OPERID, TCIC1, UMTC1) "
                                     "VALUES (?, ?, ?, 'OP1', 2, 'MIN')"),
                      {conId, i * 10, docId});
        return conId;
    }
    void Stock(const QString& item, const char* freeQty, int bpsid = 0, const char* held = "0", int store = 1)
    {
        DB().Exec(QStringLiteral("INSERT INTO STOCK (MATID, STOID, LOTID, BPSID, FREQY, CLIQY) VALUES (?, ?, '', ?, ?, ?)"),
                  {item, store, bpsid, QVariant::fromValue(Q(freeQty)), QVariant::fromValue(Q(held))});
    }
    // The phase dialog as the user fills it: number (nullptr keeps the proposal), operation, work centre, time 1.
    static std::function<void(frmCICItem&)> Phase(const char* nr, const char* op, const char* cdl, const char* t1,
                                                  bool confirm = true)
    {
        // The lambda copies the pointers, not the texts, so pass literals or strings that live
        // until the dialog opens.
        return [=](frmCICItem& d) {
            if (nr)
                d.txtPos->setText(QString::fromLatin1(nr));
            d.cmbLav->setEditText(QString::fromLatin1(op));
            d.cmbLav->setProperty("Tag", QString::fromLatin1(op));
            d.cmbCDL->setProperty("Tag", QString::fromLatin1(cdl));
            d.txtTmp[0]->setText(QString::fromUtf8(t1));
            if (confirm)
                d.cmdOk->click();
        };
    }
    static QStringList Numbers(const std::vector<OdpExPhase>& phases)
    {
        QStringList out;
        for (const auto& p : phases)
            out << p.state + QString::number(p.posNr);
        return out;
    }
    static QStringList Components(const std::vector<OdpExComponent>& bom)
    {
        // State, item, "=" and quantity, such as "IC1=2"; without a quantity the text ends at the
        // sign.
        QStringList out;
        for (const auto& c : bom)
            out << c.state + c.matId + u'=' + (c.orQty ? c.orQty->ToPlainDisplay() : QString());
        return out;
    }

    std::function<bool(FakeOrderWindow&)> user;
    FakeOrderWindow* window = nullptr;
    int windows = 0;
};

} // namespace production_test
