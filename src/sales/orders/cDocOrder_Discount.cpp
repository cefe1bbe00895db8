/*
 * Turns a document-wide discount, chosen in a dialog that is given the window's three totals
 * boxes, into one more position with negative amounts. The position is appended to the in-memory
 * set as an added row, filled, and then followed by pRefreshPos.
 */
#include "cDocOrder.h"

#include "TorvikError.h"
#include "cCalendar.h"
#include "cSalesDiscount.h"
#include "controls/cPickCombo.h"
#include "modMessage.h"
#include "windows/frmOdvDoc.h"

#include <QLineEdit>

void cDocOrder::DiscountDoc()
{
    try {
        if (!m_window)
            return;
        frmOdvDoc& w = *m_window;
        const std::optional<SalesDiscount::Choice> c = SalesDiscount::Ask(w.txtValNet, w.txtIVA, w.txtTotVal, &w);
        if (!c)
            return;
        // The requested date as the header holds it now: a later change of it
        // does not move the discount.
        const QString requested = w.cmbDtConsRic->currentText().trimmed();
        const QDate date = requested.isEmpty() ? QDate() : cCalendar::ReadDate(requested);
        // AppendNew leaves the new row current and flagged "I", so the fields set below land on it
        // and no MarkChanged is needed.
        m_positions.AppendNew();
        Recordset& rs = m_positions.Rs();
        // The price stays positive and the quantity of -1 carries the sign. A choice of taxable
        // 100.00, vat 22.00 and whole 122.00 gives PRZNET 100.00, VALNET -100.00, VALIVA -22.00
        // and VALTOT -122.00, so ComputeTotals lowers the document by plain adding.
        const auto set = [&rs](const char* field, const QVariant& v) { rs.SetValue(QLatin1String(field), v); };
        set("MATID", c->item);
        set("MTEXT", c->text);
        set("QTY", QVariant::fromValue(-Quantity::FromInt(1)));
        set("UMQTY", QStringLiteral("NUM"));
        set("PRZNET", QVariant::fromValue(c->taxable));
        set("VALSCO", QVariant::fromValue(Rate()));
        set("VALTOT", QVariant::fromValue(-c->whole));
        set("LISID", QString());
        set("PRZLST", QVariant::fromValue(Currency()));
        set("GRIVA", c->vatCode);
        set("VALIVA", QVariant::fromValue(-c->vat));
        set("VALNET", QVariant::fromValue(-c->taxable));
        set("ETEXT", QString());
        set("CTEXT", QString());
        set("DTCON", date.isValid() ? QVariant(date) : QVariant());
        rs.Update();
        pRefreshPos();
    } catch (...) {
        modMessage::ReportErrorEn(QStringLiteral("DiscountDoc of Modulo di classe cDocOrder"), TorvikError::FromCurrent());
    }
}
