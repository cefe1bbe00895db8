/*
 * Turns the discount chosen in a dialog into one more position of the model, then redraws the grid
 * and totals from it; nothing is stored here.
 */
#include "cDocInvoice.h"

#include "TorvikError.h"
#include "cSalesDiscount.h"
#include "modMessage.h"
#include "windows/frmFatDoc.h"

#include <QLineEdit>

void cDocInvoice::DiscountDoc()
{
    try {
        if (!m_window)
            return;
        frmFatDoc& w = *m_window;
        const std::optional<SalesDiscount::Choice> c = SalesDiscount::Ask(w.txtValNet, w.txtIVA, w.txtTotVal, &w);
        if (!c)
            return;
        // The dialog's split as it is: computing the row again from price and
        // rate could round its VAT differently.
        InvoicePosition p;
        p.item = c->item;
        p.itemText = c->text;
        // The minus sits on the quantity while the price stays positive: taxable 100.00 with VAT
        // 22.00 gives quantity -1, price 100.00, net -100.00, VAT -22.00 and total -122.00.
        p.qty = -Quantity::FromInt(1);
        p.unit = QStringLiteral("NUM");
        p.netPrice = c->taxable;
        p.vatCode = c->vatCode;
        p.vatPercent = c->vatPercent;
        p.net = -c->taxable;
        p.vat = -c->vat;
        p.total = -c->whole;
        InvoiceData::Append(m_doc, std::move(p));
        w.ShowPositions();
        pSumTotal();
    } catch (...) {
        modMessage::ReportErrorEn(QStringLiteral("DiscountDoc of Modulo di classe cDocInvoice"),
                                  TorvikError::FromCurrent());
    }
}
