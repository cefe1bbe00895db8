#pragma once

// The program with a small sales company behind it, written as plain rows: the
// code tables (VAT 22 %, the payment term "30/60" in two instalments, the
// shipped store 1 named, the sales price list with the price of ART001), a
// payment method and the company's bank account (the item ART001 and the
// customer Rossi Impianti on request); and the helpers of a user's hand.
#include "Fixed.h"
#include "ProgramFixture.h"
#include "controls/cExplorerBar.h"
#include "services/windows/frmMatchList.h"
#include "windows/cCommandCombo.h"
#include "windows/cFIDetModel.h"
#include "windows/frmFIDet.h"
#include "windows/frmPay.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStringList>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

#include <functional>

namespace program_test {

class SalesProgramTest : public ProgramTest
{
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        if (HasFatalFailure())
            return;
        for (const char* sql : {
                 "INSERT INTO MCIVA (IVAID, IVAVL, STEXT, LTEXT) VALUES ('22', 22, 'IVA 22%', 'Aliquota ordinaria')",
                 "INSERT INTO CPAYM (PAYID, STEXT, MTEXT) VALUES (2, '30/60', 'Bonifico a 30 e 60 giorni')",
                 "INSERT INTO CPAYR (PAYID, PAYNR, PDAYS, PPART, PTEXT, EMONT) VALUES "
                 "(2, 1, 30, 50, 'Prima rata', 0), (2, 2, 60, 50, 'Seconda rata', 0)",
                 "UPDATE MSTOR SET STEXT = 'Magazzino centrale' WHERE STOID = 1",
                 "INSERT INTO MLIST (LISID, LTYPE, STEXT) VALUES ('V1', 'S', 'Listino vendita')",
                 "INSERT INTO MLISP (LISID, LTYPE, BPSID, MATID, LSPRZ, UMPRZ, LDISC) "
                 "VALUES ('V1', 'S', 0, 'ART001', 10, 'PZ', 0)",
                 "INSERT INTO CTPAY (TPYID, ETEXT, MTEXT) VALUES (1, 'Bonifico', 'Bonifico bancario')",
                 "INSERT INTO MBPS3 (BNKID, BPSID, BCODE) VALUES (1, 0, 'BANCA1')",
             })
            DB().Exec(QString::fromUtf8(sql));
    }

    // The item ART001 and the customer Rossi Impianti as plain rows, for
    // tests whose subject comes after their cards; the customer's BPSID.
    qint32 ItemAndCustomerRows()
    {
        DB().Exec(QStringLiteral("INSERT INTO MMAT1 (MATID, MTEXT, STATE, TYPMID, CATGID, TIPAP, UMBAS, UDMSD, LISTSD, "
                                 "IVASD, STORID) VALUES ('ART001', 'Valvola a sfera', 'NM', 'PRDF', 1, 'AQ', 'PZ', "
                                 "'PZ', 'V1', '22', 1)"));
        DB().Exec(QStringLiteral("INSERT INTO MBPS1 (BPSID, BPTYP, NAME1, ADDR1, CIVNR, ZIPCD, CITYN, FNKEY, PAYID, "
                                 "VALEN, BPDEF) VALUES (1, 'C', 'Rossi Impianti Srl', 'Via Roma', '10', '20121', "
                                 "'Milano', 'ROSSI', 2, 0, 0)"));
        return 1;
    }

    // The window of type W that call opened, on its own or inside the main
    // window; null (with a failure) for none.
    template <class W>
    W* Opened(const std::function<void()>& call)
    {
        const QWidgetList before = QApplication::allWidgets();
        call();
        for (QWidget* w : QApplication::allWidgets())
            if (auto* f = qobject_cast<W*>(w); f && !before.contains(w))
                return f;
        ADD_FAILURE() << "no window opened: " << Boxes();
        return nullptr;
    }

    // Clicks the command of key in a window's command panel, as the user
    // does; false when the panel has no such command.
    static bool Command(cExplorerBar& panel, const QString& key, const QString& caption)
    {
        for (int b = 0; b < panel.BarCount(); ++b)
            if (cExplorerBar::Item* item = panel.BarAt(b)->ItemByKey(key)) {
                EXPECT_EQ(item->text(), caption);
                item->click();
                return true;
            }
        ADD_FAILURE() << "no command " << key.toStdString();
        return false;
    }

    // Picks code in a pick list and confirms it.
    static void Choose(frmMatchList& list, const QString& code)
    {
        for (int i = 0; i < list.lvList->topLevelItemCount(); ++i)
            if (list.lvList->topLevelItem(i)->data(0, frmMatchList::CodeRole).toString() == code)
                list.lvList->setCurrentItem(list.lvList->topLevelItem(i));
        list.cmdOk->click();
    }

    // "Scadenziario partite" on the next month: the due date of the day
    // chosen, "Salda scadenza", its whole amount (shown as amount) by bank
    // transfer to the company's account.
    void Collect(const QDate& due, const QString& amount)
    {
        frmFIDet* list = Opened<frmFIDet>([this] { app->RunFCode(QStringLiteral("Scad")); });
        ASSERT_TRUE(list);
        // The quick filter on the next month, by the keyboard.
        QTest::keyClick(list->cmbFast, Qt::Key_Down);
        QTest::keyClick(list->cmbFast, Qt::Key_Down);
        EXPECT_EQ(list->cmbFast->currentText(), QStringLiteral("Mese Successivo"));
        int row = -1;
        for (int r = 0; r < list->model->rowCount(); ++r)
            if (!list->model->IsTotal(r) && list->model->Value(r, FIDetCol::sScadenza).toDate() == due)
                row = r;
        ASSERT_GE(row, 0);
        list->grdDet->selectRow(row);
        modModal::ScopedHandler<frmMatchList> method([](frmMatchList& l) { Choose(l, QStringLiteral("1")); });
        modModal::ScopedHandler<frmPay> pay([&](frmPay& f) {
            EXPECT_EQ(f.txtTot->text(), amount);
            f.cmbMPay->showPopup();
            f.cmbCont->setCurrentIndex(f.cmbCont->findText(QStringLiteral("BANCA1")));
            f.cmdOk->click();
        });
        Command(*list->ebList, QStringLiteral("CMD2"), QStringLiteral("Salda scadenza"));
        list->close();
    }

    // The rows of a statement, cells joined by "|", rows by "\n"; amounts
    // and quantities as plain decimals whatever the backend gives.
    QString Rows(const QString& sql, const QVariantList& params = {})
    {
        QStringList rows;
        DB().ReadRows(sql, params, [&](const QVariantList& r) {
            QStringList cells;
            for (const QVariant& v : r)
                cells << Cell(v);
            rows << cells.join(u'|');
        });
        return rows.join(u'\n');
    }

private:
    // Decimals in the Italian plain form ("48,8"), whatever type the backend reads them as.
    static QString Cell(const QVariant& v)
    {
        if (v.isNull())
            return QStringLiteral("NULL");
        if (v.metaType() == QMetaType::fromType<Currency>())
            return v.value<Currency>().ToPlainDisplay();
        if (v.metaType() == QMetaType::fromType<Quantity>())
            return v.value<Quantity>().ToPlainDisplay();
        if (v.metaType() == QMetaType::fromType<double>())
            return Quantity::FromDouble(v.toDouble()).ToPlainDisplay();
        if (v.metaType() == QMetaType::fromType<QDate>())
            return v.toDate().toString(Qt::ISODate);
        if (v.metaType() == QMetaType::fromType<QDateTime>())
            return v.toDateTime().date().toString(Qt::ISODate);
        const QString s = v.toString().trimmed();
        static const QRegularExpression decimal(QStringLiteral("^-?\\d+\\.\\d+$"));
        if (decimal.match(s).hasMatch())
            return Quantity::Parse(s).value_or(Quantity()).ToPlainDisplay();
        return s;
    }
};

} // namespace program_test
