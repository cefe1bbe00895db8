/*
 * Runs the discount dialog over a document's three totals and turns the confirmed entries into a
 * Choice. The total is checked first, so a refused document never opens the dialog. The boxes
 * passed in are only read; applying the discount is left to the caller.
 */
#include "cSalesDiscount.h"

#include "controls/CTexNum.h"
#include "controls/cPickCombo.h"
#include "modMessage.h"
#include "modModal.h"
#include "services/modServices.h"
#include "windows/frmDiscount.h"

#include <QLineEdit>

namespace SalesDiscount {

namespace {

// The window's results, as it shows them; empty reads 0.
template <class T>
T Read(const QLineEdit* box)
{
    return CTexNum::Read<T>(box).value_or(T());
}

bool RefusedForZeroTotal(const QString& total)
{
    const QString t = total.trimmed();
    // Empty text counts as 0 and is refused, as is text that does not parse; a negative total such
    // as -5 is not zero and passes.
    const std::optional<Currency> v = t.isEmpty() ? std::optional<Currency>(Currency()) : Currency::ParseDisplay(t);
    // A text that is no number cannot be discounted either.
    if (v && !v->IsZero())
        return false;
    modMessage::MsgBox(QStringLiteral("Lo scondo si può applicare quando il documento ha un totale valorizzato."),
                       modMessage::OkOnly | modMessage::Information, modMessage::UserTitle);
    return true;
}

} // namespace

std::optional<Choice> Ask(const QLineEdit* net, const QLineEdit* vat, const QLineEdit* total, QWidget* owner)
{
    if (RefusedForZeroTotal(total->text()))
        return std::nullopt;
    frmDiscount dlg(owner);
    dlg.txtImpTot->setText(net->text());
    dlg.txtIVADoc->setText(vat->text());
    dlg.txtTotDoc->setText(total->text());
    modModal::ShowModal(dlg);
    if (!dlg.OK)
        return std::nullopt;
    Choice c;
    c.item = dlg.cmbMatID->currentText().trimmed();
    c.text = dlg.txtPText->text();
    c.vatCode = modServices::ControlTag(dlg.cmbGIVA).trimmed();
    // An unreadable rate silently becomes the default Rate, while the amounts below go through
    // CTexNum::Read.
    c.vatPercent = Rate::ParseDisplay(modServices::ControlTag(dlg.txtIvaPerc).trimmed()).value_or(Rate());
    c.taxable = Read<Currency>(dlg.txtImpSco);
    c.vat = Read<Currency>(dlg.txtIVASco);
    c.whole = Read<Currency>(dlg.txtTotSco);
    return c;
}

} // namespace SalesDiscount
