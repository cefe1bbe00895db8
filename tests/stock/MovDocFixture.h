/*
 * Drives the movement document window and its dialogs through a whole document without a user.
 * Handlers for the modal windows are registered first, then the call that opens the window runs
 * them from inside, so control comes back only when the document is finished or closed. The
 * document handler takes one queued step per showing, and the confirmation handler records what
 * its grid held before answering it. Tests then compare the recorded lists and the headers read
 * back from DMOV1.
 */
#pragma once

#include "CMatBox.h"
#include "DataError.h"
#include "TransactionScope.h"
#include "cDocs.h"
#include "modPartners.h"
#include "services/modServices.h"
#include "PostingFixture.h"
#include "cDocMovM.h"
#include "cCalendar.h"
#include "windows/frmMovDoc.h"
#include "windows/frmMovItem.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QRadioButton>

#include <deque>

namespace stock_test {

// The posting fixture with partners 7 and 8 and the movement document windows
// driven as a user drives them.
class MovDocTest : public PostingTest
{
protected:
    void SetUp() override
    {
        PostingTest::SetUp();
        // A fatal failure only leaves the function that raised it, so without this check the setup
        // would go on with an application that may not be ready.
        if (HasFatalFailure())
            return;
        modPartners::Attach(*app);
        Run({"INSERT INTO MBPS1 (BPSID, BPTYP, NAME1) VALUES (7, 'F', 'Terzista Sette'), (8, 'C', 'Cliente Otto')"});
    }
    void TearDown() override
    {
        // The hook is reached through the class and not through an object, so one set by a test
        // would otherwise still be there for the next test.
        cDocMovM::AfterPosition() = {};
        PostingTest::TearDown();
    }

    using PostingTest::Add;

    // One position as typed in the dialog.
    struct Pos
    {
        // {"A", 1, "5"} means 5 pieces of A into store 1 with plus, the first stock kind, and
        // neither partner nor batch.
        const char* mat;
        qint32 store;
        const char* qty;
        bool plus = true;
        int kind = 0; // the list position of "Tipo Stock"
        qint32 bp = 0;
        const char* lot = "";
    };
    static void Fill(frmMovItem& d, const Pos& p)
    {
        d.cmbMatID->setEditText(QString::fromUtf8(p.mat));
        d.SetStore(p.store, QStringLiteral("Mag %1").arg(p.store));
        d.txtQty->setText(QString::fromUtf8(p.qty));
        (p.plus ? d.optPlus : d.optMinus)->setChecked(true);
        d.SetUnit(QStringLiteral("PZ"), QStringLiteral("Pezzi"));
        d.cmbStock->setCurrentIndex(p.kind);
        // Partner 0 and an empty batch leave the dialog's own values untouched instead of
        // overwriting them with blanks.
        if (p.bp)
            d.SetPartner(p.bp, QStringLiteral("Partner"));
        if (*p.lot)
            d.txtLotto->setText(QString::fromUtf8(p.lot));
    }
    // "Aggiunge riga" with the dialog filled and confirmed.
    static void Add(frmMovDoc& frm, const Pos& p)
    {
        // Must be registered before cmdAdd is pressed, because the item dialog is opened and
        // answered within that press.
        modModal::ScopedHandler<frmMovItem> h([&](frmMovItem& d) {
            Fill(d, p);
            Press(d.cmdOk);
        });
        frm.ItemClick(QStringLiteral("VIEW2"));
        Press(frm.cmdAdd);
    }
    static QStringList Column(frmMovDoc& frm, int col)
    {
        QStringList out;
        // Grid rows count from 1, so Rows() itself is included; entry 0 of the result is grid row
        // 1.
        for (int r = 1; r <= frm.grdDet->Rows(); ++r)
            out << frm.grdDet->CellText(r, col);
        return out;
    }

    // A new document of the kind; each showing of the window runs the next
    // step (the window is closed with its close box when the steps run out).
    // The confirmation window is answered by confirm (Conferma when empty).
    void NewDoc(qint32 kind, std::deque<std::function<void(frmMovDoc&)>> steps,
                const std::function<void(frmDoc2Mov&)>& confirm = {})
    {
        modModal::ScopedHandler<frmMovDoc> doc([&](frmMovDoc& frm) {
            // Counts the closing showing too: two steps followed by a third showing give 3.
            ++shown;
            if (steps.empty()) {
                CloseBox(frm);
                return;
            }
            // Taken off the queue before it runs, so a showing that happens while the step is
            // still running gets the following step and not this one again.
            auto step = steps.front();
            steps.pop_front();
            step(frm);
        });
        modModal::ScopedHandler<frmDoc2Mov> check([&](frmDoc2Mov& frm) {
            // Recorded before any answer, so the lines are those first offered and not those
            // changed by confirm.
            confirmations.push_back(Lines(frm));
            // isHidden tells whether the button itself was hidden, whatever the state of its
            // parents.
            okShown = !frm.cmdOk->isHidden();
            if (confirm)
                confirm(frm);
            else
                Press(frm.cmdOk);
        });
        // Reset for each document, so a test that calls NewDoc twice sees the figures of the
        // second call only.
        shown = 0;
        confirmations.clear();
        mat->NewDocMat(kind);
    }
    // The confirmation lines as "state|pos|icon|store|q.mov|q.disp|note|sign".
    static QStringList Lines(frmDoc2Mov& frm)
    {
        QStringList out;
        for (int r = 1; r <= frm.grdMov->Rows(); ++r) {
            QStringList c;
            c << frm.grdMov->CellText(r, frmDoc2Mov::colState) << frm.grdMov->CellText(r, frmDoc2Mov::colPos)
              << QString::number(frm.grdMov->CellIcon(r, frmDoc2Mov::colPos))
              << frm.grdMov->CellText(r, frmDoc2Mov::colStoreId) << frm.grdMov->CellText(r, frmDoc2Mov::colQty)
              << frm.grdMov->CellText(r, frmDoc2Mov::colDispo) << frm.grdMov->CellText(r, frmDoc2Mov::colNote)
              << frm.grdMov->CellText(r, frmDoc2Mov::colSign);
            out << c.join(u'|');
        }
        return out;
    }
    static void Confirm(frmMovDoc& frm) { Press(frm.cmdOk); }
    static void CloseBox(QWidget& w)
    {
        // sendEvent delivers at once and does not take ownership, so the event can live on the
        // stack. Unlike QWidget::close(), it does not hide the window itself; that is left to the
        // window's own handling.
        QCloseEvent ev;
        QApplication::sendEvent(&w, &ev);
    }

    // Headers as "DOCTP|MOVID|MOVDT|HTEXT".
    QStringList Headers()
    {
        QStringList out;
        // Ordering by DOCID makes the list follow the document ids, and the fixed date pattern
        // keeps it independent of the locale.
        for (RecordsetPtr r = DB().GetRS(QStringLiteral("SELECT DOCTP, MOVID, MOVDT, HTEXT FROM DMOV1 ORDER BY DOCID"));
             !r->Eof(); r->MoveNext())
            out << QStringList{modDBMain::NullToStr(r->Value(0)), modDBMain::NullToStr(r->Value(1)),
                               r->Value(2).toDate().toString(QStringLiteral("dd/MM/yyyy")), modDBMain::NullToStr(r->Value(3))}
                       .join(u'|');
        return out;
    }
    static QString Today() { return cCalendar::DateText(modEnvironment::Today()); }

    int shown = 0;
    // Belongs to the latest confirmation window shown, not to a particular entry of confirmations.
    bool okShown = false;
    std::vector<QStringList> confirmations;
};

} // namespace stock_test
