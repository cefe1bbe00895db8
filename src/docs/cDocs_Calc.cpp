// Position arithmetic and the VAT summary, in fixed point: amounts at four
// decimals, the summary rounded to the cent commercially.
#include "cDocs.h"

#include "Recordset.h"
#include "TorvikError.h"
#include "Variant.h"
#include "cBase.h"
#include "modDBMain.h"
#include "modMessage.h"

namespace {

const QString kPlace = QStringLiteral("Modulo di classe cDocs->");

// amount × percent ÷ 100, multiplied first through the wide intermediate and
// rounded once, at the amount's scale: 18.9 at 22 % is exactly 4.158.
Currency PercentOf(Currency amount, Rate percent)
{
    return Currency::FromRaw(fixed_detail::Narrow(
        fixed_detail::DivRound(__int128(amount.Raw()) * percent.Raw(), __int128(Rate::Unit) * 100)));
}

Currency Cents(Currency v) { return v.Rounded(2); }

} // namespace

void cDocs::CalcDocItem(DocItemAmounts& item)
{
    // Worked on a copy and written at once: a failure leaves the record as it
    // was (never a mix of two computations, never amounts made 0 by the
    // failure), and an output whose condition fails is 0 rather than what an
    // earlier computation left in it.
    DocItemAmounts r = item;
    r.GrossVal = r.Price > 0 && !r.Qty.IsZero() ? r.Price * r.Qty : Currency(0);
    r.DiscVal = r.DiscPerc > 0 && !r.GrossVal.IsZero() ? PercentOf(r.GrossVal, r.DiscPerc) : Currency(0);
    r.NetVal = r.GrossVal - r.DiscVal;
    const bool coded = !r.IvaID.trimmed().isEmpty();
    if (coded)
        r.IvaPerc = Base().GetCIVAPerc(r.IvaID);
    if (coded && !r.NetVal.IsZero()) {
        r.IvaVal = PercentOf(r.NetVal, r.IvaPerc);
        r.TotVal = r.IvaVal + r.NetVal;
    } else {
        r.IvaVal = 0;
        r.TotVal = 0;
    }
    item = r;
}

std::shared_ptr<Recordset> cDocs::CreateIVASet()
{
    try {
        RecordsetPtr rs = Recordset::Create();
        // The code is as wide as MCIVA.IVAID.
        rs->Fields().Append(QStringLiteral("IVAID"), adVarChar, 3);
        rs->Fields().Append(QStringLiteral("IVAPERC"), adNumeric, 0, adFldUnspecified, 4);
        rs->Fields().Append(QStringLiteral("IVAVAL"), adCurrency);
        rs->Fields().Append(QStringLiteral("IMPVAL"), adCurrency);
        rs->Fields().Append(QStringLiteral("NETVAL"), adCurrency);
        rs->Open();
        return rs;
    } catch (const TorvikError& e) {
        modMessage::ReportError(kPlace + QStringLiteral("CreateIVASet"), e);
        return nullptr;
    }
}

void cDocs::AggregateIVASet(Recordset& rsIva, const QString& sIVAID, Currency dTotImp, Currency dNetVal,
                            Currency dIvaVal)
{
    try {
        bool found = false;
        if (rsIva.RecordCount() > 0) {
            for (rsIva.MoveFirst(); !rsIva.Eof(); rsIva.MoveNext()) {
                if (SameText(modDBMain::NullToStr(rsIva.Value(QStringLiteral("IVAID"))), sIVAID)) {
                    found = true;
                    break;
                }
            }
        }
        // Everything that can fail is computed before the row is touched.
        const Currency net = Cents(dNetVal);
        const Currency vat = dIvaVal > 0 ? Cents(dIvaVal) : Cents(dTotImp) - net;
        const Currency gross = dIvaVal > 0 ? net + Cents(dIvaVal) : Cents(dTotImp);
        try {
            if (found) {
                const Currency oldNet = rsIva.Value(QStringLiteral("NETVAL")).value<Currency>();
                const Currency oldVat = rsIva.Value(QStringLiteral("IVAVAL")).value<Currency>();
                const Currency oldGross = rsIva.Value(QStringLiteral("IMPVAL")).value<Currency>();
                const Currency newNet = oldNet + net, newVat = oldVat + vat, newGross = oldGross + gross;
                rsIva.SetValue(QStringLiteral("NETVAL"), QVariant::fromValue(newNet));
                rsIva.SetValue(QStringLiteral("IVAVAL"), QVariant::fromValue(newVat));
                rsIva.SetValue(QStringLiteral("IMPVAL"), QVariant::fromValue(newGross));
            } else {
                // The rate is stored once, when the code's row is made.
                const Rate rate = Base().GetCIVAPerc(sIVAID);
                rsIva.AddNew();
                rsIva.SetValue(QStringLiteral("IVAID"), sIVAID);
                rsIva.SetValue(QStringLiteral("IVAPERC"), QVariant::fromValue(rate));
                rsIva.SetValue(QStringLiteral("IVAVAL"), QVariant::fromValue(vat));
                rsIva.SetValue(QStringLiteral("IMPVAL"), QVariant::fromValue(gross));
                rsIva.SetValue(QStringLiteral("NETVAL"), QVariant::fromValue(net));
            }
            rsIva.Update();
        } catch (...) {
            // No half row, no half sum.
            if (rsIva.EditMode() != Recordset::adEditNone)
                rsIva.CancelUpdate();
            throw;
        }
        rsIva.MoveFirst();
    } catch (const TorvikError& e) {
        modMessage::ReportError(kPlace + QStringLiteral("AggregateIVASet"), e);
        if (rsIva.IsOpen() && rsIva.RecordCount() > 0)
            rsIva.MoveFirst();
    }
}
