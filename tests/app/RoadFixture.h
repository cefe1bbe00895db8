#pragma once

// The main roads through the assembled program. Master data that a user would
// enter once in the code tables and cards (VAT, payment terms and methods,
// partners, items, bills, accounts) is written here with plain SQL; the
// documents of a road go through the windows. Helpers act as a user acts: a command of a
// window's command bar is clicked, a code is picked in the search that the
// box's drop-down opens, typed values arrive as key events.
#include "Fixed.h"
#include "ProgramFixture.h"
#include "cBase.h"
#include "cFinancial.h"
#include "controls/cExplorerBar.h"
#include "controls/cGrid.h"
#include "controls/cPickCombo.h"
#include "services/windows/frmMatchList.h"
#include "windows/frmFIDoc.h"
#include "windows/frmOdaDoc.h"
#include "windows/frmOdaItem.h"
#include "windows/frmOdpDocN.h"
#include "windows/frmOdvDoc.h"
#include "windows/frmOdvItem.h"
#include "windows/frmPay.h"
#include "windows/frmSearchMat.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <initializer_list>

namespace program_test {

class RoadTest : public ProgramTest
{
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        if (HasFatalFailure())
            return;
        CheckWindowsFit();
        Exec({
            "DELETE FROM MCIVA",
            "INSERT INTO MCIVA (IVAID, IVAVL, STEXT) VALUES ('22', 22, 'Iva 22%')",
            "INSERT INTO MBPS1 (BPSID, BPTYP, NAME1, FNKEY, CITYN, LANID, VALEN, BPDEF) VALUES "
            "(1, 'C', 'Alfa Spa', 'ALF', 'Milano', 'IT', 0, 0), "
            "(2, 'S', 'Acciai Spa', 'ACC', 'Brescia', 'IT', 0, 0)",
            "INSERT INTO MMAT1 (MATID, MTEXT, STATE, TYPMID, CATGID, TIPAP, UMBAS, IVAMM, IVASD) VALUES "
            "('LAM', 'Lamiera zincata', 'NM', 'MATP', 1, 'AQ', 'PZ', '22', '22'), "
            "('VIT', 'Vite M8', 'NM', 'MATP', 1, 'AQ', 'PZ', '22', '22'), "
            "('TEL', 'Telaio saldato', 'NM', 'PRDF', 1, 'PR', 'PZ', '22', '22')",
            // Payments: a method, and the firm's cash account they are booked on.
            "INSERT INTO MCOGE (COGEID, MTEXT, LTEXT) VALUES ('CASSA', 'Cassa', 'Cassa contanti')",
            "INSERT INTO CTPAY (ETEXT, MTEXT) VALUES ('Bonifico', 'Bonifico bancario')",
            "INSERT INTO MBPS3 (BPSID, BCODE) VALUES (0, 'CASSA')",
        });
        if (!Count(QStringLiteral("CPAYM"), QStringLiteral("PAYID = 1")))
            DB().Exec(QStringLiteral("INSERT INTO CPAYM (PAYID, STEXT) VALUES (1, 'Rimessa diretta')"));
    }

    // Statements of master data, in their order.
    void Exec(std::initializer_list<const char*> statements)
    {
        for (const char* sql : statements)
            DB().Exec(QString::fromUtf8(sql));
    }

    // The bill of TEL: per piece 2 of LAM and 4 of VIT.
    void BillOfTel()
    {
        DB().Exec(QStringLiteral("INSERT INTO MDISB1 (MATID, TDBID, DBQTY, UMQTY, HTEXT) "
                                 "VALUES ('TEL', 'DB', 1, 'PZ', 'Distinta telaio')"));
        DB().Exec(QStringLiteral("INSERT INTO MDISB2 (MATID, TDBID, MATSE, SEQNR, MAQTY, UMQTY) VALUES "
                                 "('TEL', 'DB', 'LAM', 1, 2, 'PZ'), ('TEL', 'DB', 'VIT', 2, 4, 'PZ')"));
    }

    // The bill of TEL and the opening stock of its components, as a stocktaking left it.
    void ProductionOfTel()
    {
        BillOfTel();
        DB().Exec(QStringLiteral("INSERT INTO STOCK (MATID, STOID, LOTID, BPSID, FREQY, CLIQY) VALUES "
                                 "('LAM', 1, '', 0, 100, 0), ('VIT', 1, '', 0, 200, 0)"));
    }

    // The work cycle of TEL: one welding phase of 6 minutes.
    void CycleOfTel()
    {
        Exec({
            "INSERT INTO MOPER (OPERID, STEXT) VALUES ('OP1', 'Saldatura')",
            "INSERT INTO MCLAV (CDLID, STEXT) VALUES ('CDL1', 'Reparto saldatura')",
            "INSERT INTO MCIC1 (MATID, TDCIC, HTEXT) VALUES ('TEL', '00', 'Ciclo telaio')",
            "INSERT INTO MCIC2 (MATID, POSNR, TDCIC, OPERID, CDLID, TCIC3, UMTC3, PTEXT) "
            "VALUES ('TEL', 10, '00', 'OP1', 'CDL1', 6, 'MIN', 'Saldare il telaio')",
        });
    }

    // The purchase order of supplier 2 entered in its window ("NAcq"): 10 LAM
    // at 2,00 and 100 VIT at 0,50, each picked in the position dialog's
    // search. The dialogs' titles and the net the window showed.
    QStringList EnterPurchaseOrder()
    {
        QStringList shown;
        modModal::ScopedHandler<frmOdaItem> position([&](frmOdaItem& d) {
            shown << d.windowTitle();
            const bool first = shown.size() == 1;
            PickItem(d.cmbMatID, first ? QStringLiteral("LAM") : QStringLiteral("VIT"));
            Type(d.txtQty, first ? QStringLiteral("10") : QStringLiteral("100"));
            Type(d.txtPrz, first ? QStringLiteral("2") : QStringLiteral("0,5"));
            d.cmdOk->click();
        });
        modModal::ScopedHandler<frmOdaDoc> window([&](frmOdaDoc& w) {
            QTest::keyClicks(w.txtBPFast, QStringLiteral("ACC"));
            QTest::keyRelease(w.txtBPFast, Qt::Key_Alt);
            EXPECT_EQ(w.txtBPName->text(), QStringLiteral("Acciai Spa"));
            Command(w.ebcShow, QStringLiteral("VIEW2"));
            EXPECT_TRUE(w.cmdAdd->isVisible());
            w.cmdAdd->click();
            w.cmdAdd->click();
            shown << w.txtValNet->text();
            w.cmdOk->click();
        });
        app->RunFCode(QStringLiteral("NAcq"));
        return shown;
    }

    // A production order with phases for 4 TEL entered in its window
    // ("NOdp", the parameter NEWODP set for it); its DOCID.
    qint32 EnterPhasedOrder()
    {
        app->Base()->SetParamFlag(QStringLiteral("NEWODP"), true);
        modModal::ScopedHandler<frmOdpDocN> window([](frmOdpDocN& w) {
            Type(w.txtQty, QStringLiteral("4"));
            PickItem(w.cmbMatID, QStringLiteral("TEL"));
            w.cmdOk->click();
        });
        app->RunFCode(QStringLiteral("NOdp"));
        return Value(QStringLiteral("SELECT MAX(DOCID) FROM DODP1")).toInt();
    }

    // A sales order of customer 1 entered in its window by its function code
    // ("NOrd", "NCom"): one position of TEL picked in the dialog's search,
    // saved with "Posizioni, date e quantità definitive" ticked. Its DOCID.
    qint32 EnterSalesOrder(const QString& code, const QString& qty, const QString& price)
    {
        modModal::ScopedHandler<frmOdvItem> position([&](frmOdvItem& d) {
            PickItem(d.cmbMatID, QStringLiteral("TEL"));
            Type(d.txtQty, qty);
            Type(d.txtPrz, price);
            d.cmdOk->click();
        });
        modModal::ScopedHandler<frmOdvDoc> window([](frmOdvDoc& w) {
            QTest::keyClicks(w.txtBPFast, QStringLiteral("ALF"));
            QTest::keyRelease(w.txtBPFast, Qt::Key_Alt);
            EXPECT_EQ(w.txtBPName->text(), QStringLiteral("Alfa Spa"));
            Command(w.ebcShow, QStringLiteral("VIEW2"));
            EXPECT_TRUE(w.cmdAdd->isVisible());
            w.cmdAdd->click();
            EXPECT_EQ(w.grdDet->Rows(), 1);
            Command(w.ebcShow, QStringLiteral("VIEW1"));
            QTest::mouseClick(w.chkOk, Qt::LeftButton, {}, QPoint(4, w.chkOk->height() / 2));
            EXPECT_TRUE(w.chkOk->isChecked());
            w.cmdOk->click();
        });
        app->RunFCode(code);
        return Value(QStringLiteral("SELECT MAX(DOCID) FROM DODV1")).toInt();
    }

    // Settles the first due date of an accounting document from its window
    // (page "Scadenze", the row clicked, the pay command, the amount typed,
    // the first payment method picked). The state the window then shows.
    QString PayFirstDueDate(qint64 docid, const QString& amount)
    {
        modModal::ScopedHandler<frmMatchList> method([](frmMatchList& l) {
            l.lvList->setCurrentItem(l.lvList->topLevelItem(0));
            l.cmdOk_Click();
        });
        modModal::ScopedHandler<frmPay> pay([&](frmPay& f) {
            Type(f.txtTot, amount);
            f.cmbMPay->showPopup();
            f.cmdOk->click();
        });
        QString state;
        modModal::ScopedHandler<frmFIDoc> doc([&](frmFIDoc& f) {
            Command(f.ebcShow, QStringLiteral("VIEW3"));
            ClickRow(f.grdRate, 1);
            EXPECT_TRUE(f.cmdPay->isVisible());
            f.cmdPay->click();
            state = f.txtDocState->text();
            f.cmdCancel->click();
        });
        app->FI()->showDoc(QString::number(docid), true);
        return state;
    }

    // Clicks the command of key in a command bar, as the user clicks it.
    static void Command(cExplorerBar* bar, const QString& key)
    {
        ASSERT_TRUE(bar);
        for (int b = 0; b < bar->BarCount(); ++b)
            for (int i = 0; i < bar->BarAt(b)->ItemCount(); ++i)
                if (cExplorerBar::Item* item = bar->BarAt(b)->ItemAt(i); item->Key() == key) {
                    item->click();
                    return;
                }
        FAIL() << "no command " << key.toStdString() << " in the bar";
    }

    // Clicks a row of a grid, on its second column, as the user selects it.
    static void ClickRow(cGrid* grid, int row)
    {
        const QRect cell = grid->CellBoundary(row, 2);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->viewport()->mapFrom(grid, cell.center()));
    }

    // Replaces a box's text by typed keys.
    static void Type(QLineEdit* box, const QString& text)
    {
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, text);
    }

    // Opens the item search from the box's drop-down, types the code into
    // the search's code box, searches and confirms the row of the code.
    static void PickItem(cPickCombo* box, const QString& code)
    {
        int found = 0;
        modModal::ScopedHandler<frmSearchMat> search([&](frmSearchMat& s) {
            Type(s.txtMatCode, code);
            s.cmdSearch->click();
            for (int i = 0; i < s.lvList->topLevelItemCount(); ++i)
                if (s.lvList->topLevelItem(i)->text(0) == code) {
                    s.lvList->setCurrentItem(s.lvList->topLevelItem(i));
                    ++found;
                }
            s.cmdOk->click();
        });
        box->showPopup();
        EXPECT_EQ(found, 1) << code.toStdString();
    }

    // A pick list answered with the row of code.
    static void PickCode(frmMatchList& list, const QString& code)
    {
        for (int i = 0; i < list.lvList->topLevelItemCount(); ++i)
            if (QTreeWidgetItem* r = list.lvList->topLevelItem(i); r->data(0, frmMatchList::CodeRole).toString() == code) {
                list.lvList->setCurrentItem(r);
                list.cmdOk_Click();
                return;
            }
        ADD_FAILURE() << "no row " << code.toStdString() << " in " << list.windowTitle().toStdString();
        list.reject();
    }

    // The shown top-level window of a class.
    template <class T>
    static T* Shown()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* t = qobject_cast<T*>(w); t && t->isVisible())
                return t;
        return nullptr;
    }

    // A quantity or amount as the database holds it, in plain display ("12,5").
    QString Plain(const QString& sql, const QVariantList& params = {})
    {
        const QVariant v = Value(sql, params);
        const auto q = Quantity::Parse(v.toString());
        return q ? q->ToPlainDisplay() : QStringLiteral("?") + v.toString();
    }
    QString Stock(const QString& item)
    {
        return Plain(QStringLiteral("SELECT COALESCE(SUM(FREQY), 0) FROM STOCK WHERE MATID = ?"), {item});
    }
    QString Trimmed(const QString& sql, const QVariantList& params = {}) { return Value(sql, params).toString().trimmed(); }
};

} // namespace program_test
