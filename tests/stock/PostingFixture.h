/*
 * Posts stock movements from request rows and reads the stored positions back as text. SetUp
 * prepares stores, items and batches and fetches the recordset rs, Add appends requests to it, and
 * PostConfirmed hands it to the posting while answering the confirmation window that opens
 * meanwhile. The helpers for splitting a line and picking a store are meant to be called from
 * inside that answer. Positions then turns the resulting rows into strings that a test can compare
 * whole.
 */
#pragma once

#include "StockFixture.h"
#include "cMovPosting.h"
#include "controls/cGrid.h"
#include "controls/cPickCombo.h"
#include "services/windows/frmMatchList.h"
#include "windows/frmDoc2Mov.h"
#include "windows/frmDoc2MovItm.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace stock_test {

// Sends a real press and release rather than calling the slot, so a disabled button does not
// react, just as for a user.
inline void Press(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton); }

// The posting fixture: three stores, a plain item A (default store 1), an
// item B without default store, a batch-managed item L, partner 7.
class PostingTest : public StockTest
{
protected:
    void SetUp() override
    {
        StockTest::SetUp();
        if (HasFatalFailure())
            return;
        // Only stores 2 and 3 are added here; store 1, the default given to A and L below, has to
        // come from the base setup.
        Run({"INSERT INTO MSTOR (STOID, STEXT) VALUES (2, 'Secondo'), (3, 'Terzo')",
             "INSERT INTO MMAT4 (MATID, LOTID, LTEXT) VALUES ('L', 'L1', 'Primo'), ('L', 'L2', 'Secondo')"});
        AddItem(QStringLiteral("A"), QStringLiteral("Articolo A"));
        AddItem(QStringLiteral("B"), QStringLiteral("Articolo B"));
        AddItem(QStringLiteral("L"), QStringLiteral("Articolo a lotti"));
        DB().Exec(QStringLiteral("UPDATE MMAT1 SET STORID = 1 WHERE MATID = 'A'"));
        // L gets the same default store as A and differs by TWMID; B is left without either value.
        DB().Exec(QStringLiteral("UPDATE MMAT1 SET STORID = 1, TWMID = '1' WHERE MATID = 'L'"));
        rs = pes->GetRsPosMov();
        ASSERT_TRUE(rs);
    }

    struct Req
    {
        // With only mat and qty given, the request is a "-" movement of kind "Stock", without
        // partner and with SKCHK off.
        const char* mat;
        const char* qty;
        const char* sign = "-";
        const char* movid = "UMSD";
        const char* kind = "Stock";
        qint32 bpsid = 0;
        const char* trfld = "";
        const char* skipgr = "";
        bool skchk = false;
        const char* htext = "Testata";
        const char* ptext = "Posizione";
    };
    void Add(const Req& r)
    {
        rs->AddNew();
        rs->SetValue(QStringLiteral("MATID"), QString::fromUtf8(r.mat));
        rs->SetValue(QStringLiteral("QTY"), QVariant::fromValue(Q(r.qty)));
        rs->SetValue(QStringLiteral("UMQTY"), QStringLiteral("PZ"));
        rs->SetValue(QStringLiteral("SIGN"), QString::fromUtf8(r.sign));
        rs->SetValue(QStringLiteral("MOVID"), QString::fromUtf8(r.movid));
        rs->SetValue(QStringLiteral("HTEXT"), QString::fromUtf8(r.htext));
        rs->SetValue(QStringLiteral("PTEXT"), QString::fromUtf8(r.ptext));
        rs->SetValue(QStringLiteral("DOCRIF"), 55);
        // DOCRIF is the same 55 for every request, so POSRIF, taken from the record count, is what
        // tells the requests of a test apart.
        rs->SetValue(QStringLiteral("POSRIF"), rs->RecordCount());
        rs->SetValue(QStringLiteral("DOCTYP"), QStringLiteral("C"));
        rs->SetValue(QStringLiteral("MGFLD"), QString::fromUtf8(r.kind));
        rs->SetValue(QStringLiteral("SKCHK"), r.skchk);
        // For 0 the field is not assigned at all, which is different from storing a partner 0.
        if (r.bpsid)
            rs->SetValue(QStringLiteral("BPSID"), r.bpsid);
        rs->SetValue(QStringLiteral("TRFLD"), QString::fromUtf8(r.trfld));
        rs->SetValue(QStringLiteral("SKIPGR"), QString::fromUtf8(r.skipgr));
        // AddNew only opens the row; the values belong to the recordset once Update has run.
        rs->Update();
    }

    // The confirmation window confirmed as shown, after act.
    bool PostConfirmed(const std::function<void(frmDoc2Mov&)>& act = {})
    {
        modModal::ScopedHandler<frmDoc2Mov> h([&](frmDoc2Mov& frm) {
            if (act)
                act(frm);
            // Pressed after act, so act only edits the lines and leaves the window open.
            Press(frm.cmdOk);
        });
        return pes->NewMovMag(*rs);
    }

    // The split dialog of a line, answered by fill.
    static void SplitLine(frmDoc2Mov& frm, int row, const std::function<void(frmDoc2MovItm&)>& fill)
    {
        // Lives only for this call, so another split of the same test can be answered by a
        // different fill.
        modModal::ScopedHandler<frmDoc2MovItm> h([&](frmDoc2MovItm& dlg) { fill(dlg); });
        frm.SplitLine(row);
    }
    static void AddPart(frmDoc2MovItm& dlg, qint32 store, const char* qty, const char* lot = "")
    {
        // Adds one part and leaves the dialog open, so fill can call this several times and must
        // close the dialog itself.
        dlg.SetStore(store, QStringLiteral("Mag %1").arg(store));
        if (*lot)
            dlg.SetLot(QString::fromUtf8(lot));
        dlg.txtQPar->setText(QString::fromUtf8(qty));
        Press(dlg.cmdAdd);
    }

    // The store pick list answered with a store.
    static void ChooseInList(frmMatchList& frm, const QString& code)
    {
        // Compares the code stored in column 0 under CodeRole, not the visible text. If no entry
        // matches, the current selection stays and is the one confirmed.
        for (int i = 0; i < frm.lvList->topLevelItemCount(); ++i)
            if (frm.lvList->topLevelItem(i)->data(0, frmMatchList::CodeRole).toString() == code)
                frm.lvList->setCurrentItem(frm.lvList->topLevelItem(i));
        Press(frm.cmdOk);
    }

    // Positions of the movements as "POSID|MATID|STOID|MALOT|MVQTY|MSIGN|FLQTY|TRQTY|BPSID|DISPO".
    QStringList Positions(const QString& where = QStringLiteral("1 = 1"))
    {
        // The condition is put into the statement as written, so it must be valid SQL on the
        // columns of DMOV2; the default selects every row.
        QStringList out;
        for (RecordsetPtr r = DB().GetRS(QStringLiteral("SELECT POSID, MATID, STOID, MALOT, MVQTY, MSIGN, FLQTY, TRQTY, "
                                                        "BPSID, DISPO FROM DMOV2 WHERE %1 ORDER BY DOCID, POSID")
                                             .arg(where));
             !r->Eof(); r->MoveNext()) {
            QStringList c;
            // Columns 4 and 9 are MVQTY and DISPO, which lose their trailing zeros: 5.000000
            // becomes "5". The others, FLQTY and TRQTY included, are shown as NullToStr gives
            // them.
            for (int i = 0; i < r->FieldCount(); ++i)
                c << (i == 4 || i == 9 ? StockValuesText(r->Value(i)) : modDBMain::NullToStr(r->Value(i)));
            out << c.join(u'|');
        }
        return out;
    }
    QStringList RowIds()
    {
        QStringList ids;
        // Lifts the filter so that rows hidden by it are listed too. Afterwards the recordset
        // stands at its end and stays unfiltered.
        rs->SetFilter(QString());
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            ids << modDBMain::NullToStr(rs->Value(QStringLiteral("ROWID")));
        return ids;
    }

    // One recordset for the whole test: each Add extends it, and PostConfirmed passes all of it
    // on.
    RecordsetPtr rs;
};

} // namespace stock_test
