#include "cSalesDiscount.h"

#include "DataError.h"
#include "controls/cPickCombo.h"
#include "modMessage.h"
#include "modModal.h"
#include "services/modServices.h"
#include "windows/frmDiscount.h"

#include <QLineEdit>

namespace SalesDiscount {

namespace {

template <class T>
T Read(const QString& text, const char* field)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return T();
    if (const std::optional<T> v = T::ParseDisplay(t))
        return *v;
    DataError::Throw(DataError::TypeMismatch, QStringLiteral("frmDiscount"),
                     QStringLiteral("Valore non numerico in %1: '%2'").arg(QLatin1String(field), text));
}

bool RefusedForZeroTotal(const QString& total)
{
    const QString t = total.trimmed();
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
    c.vatPercent = Read<Rate>(modServices::ControlTag(dlg.txtIvaPerc), "txtIvaPerc");
    c.taxable = Read<Currency>(dlg.txtImpSco->text(), "txtImpSco");
    c.vat = Read<Currency>(dlg.txtIVASco->text(), "txtIVASco");
    c.whole = Read<Currency>(dlg.txtTotSco->text(), "txtTotSco");
    return c;
}

} // namespace SalesDiscount
