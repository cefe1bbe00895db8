#include "modAccounting.h"

#include "DataError.h"
#include "cApplication.h"
#include "cDocFI.h"
#include "cDocs.h"
#include "cFinancial.h"
#include "cInvoiceData.h"
#include "cSalesDelivery.h"
#include "modImpFI.h"
#include "windows/frmFatGrp.h"

#include <algorithm>
#include <memory>
#include <optional>

namespace modAccounting {

namespace {

// The invoice its window shows, as the posting reads a stored one: the rows
// it keeps in their numbers' order.
cInvoiceFacts ShownFacts(qint32 DOCID, const InvoiceDoc& doc)
{
    const InvoiceHeader& h = doc.header;
    cInvoiceFacts f;
    f.id = DOCID;
    f.cls = h.fType.trimmed();
    f.type = h.docType.trimmed();
    f.state = h.state.trimmed();
    const InvoiceTotals t = InvoiceData::Totals(doc.positions);
    f.total = t.total;
    f.net = t.net;
    f.vat = t.vat;
    f.date = h.invoiceDate;
    f.year = h.year;
    f.number = h.number;
    f.partnerRef = h.reference;
    f.partner = h.partner;
    f.text = h.text;
    f.payid = h.payment.value_or(0);
    QList<const InvoicePosition*> rows;
    for (const InvoicePosition& p : doc.positions)
        if (p.flag != QLatin1String("D"))
            rows << &p;
    std::stable_sort(rows.begin(), rows.end(), [](const InvoicePosition* a, const InvoicePosition* b) {
        return a->posid < b->posid;
    });
    for (const InvoicePosition* p : rows)
        f.lines.append({p->vatCode.trimmed(), p->net, p->vat, p->total});
    return f;
}

// Sales sits below accounting: it reaches the posting of an invoice only
// through its hooks, the plan carried as an opaque pointer we own.
void FillSalesHooks(cSalesDelivery& sd, cFinancial* fi)
{
    cSalesDelivery::Hooks& h = sd.hooks();
    h.PrepareInvoicePosting = [fi](const QString& FTYPE, qint32 DOCID, const InvoiceDoc* shown) -> std::shared_ptr<void> {
        std::optional<cInvoiceFacts> facts;
        if (shown)
            facts = ShownFacts(DOCID, *shown);
        std::optional<cPostingPlan> plan = fi->PrepareInvoicePosting(FTYPE, DOCID, facts ? &*facts : nullptr);
        if (!plan)
            return nullptr;
        return std::make_shared<cPostingPlan>(std::move(*plan));
    };
    // The invoice's command has claimed the invoice in its unit; our refusals
    // reach its user as the messages they are.
    h.WriteInvoicePosting = [fi](const QString& FTYPE, qint32 DOCID, const std::shared_ptr<void>& plan) {
        try {
            if (!plan)
                throw cFIRefusal(modFIPosting::ChangedMeanwhile);
            fi->WriteInvoicePosting(FTYPE, DOCID, *static_cast<const cPostingPlan*>(plan.get()),
                                    modFIPosting::InvoiceClaim::ByCaller);
        } catch (const cFIRefusal& r) {
            DataError::Throw(DataError::Refused, cSalesDelivery::Hooks::PostingRefused, r.Description());
        }
    };
    h.RemoveInvoicePosting = [fi](qint32 DOCID) { fi->RemoveInvoicePosting(DOCID); };
}

} // namespace

void Attach(cApplication& app)
{
    cFinancial* fi = app.Own(new cFinancial(app));
    app.SetFI(fi);
    app.RegisterFCode(QStringLiteral("dfFITyp"), [fi] { fi->DefineFIDocType(true); });
    app.RegisterFCode(QStringLiteral("dfCoGe"), [fi] { fi->DefineCoGe(true); });
    app.RegisterFCode(QStringLiteral("dfSca"), [fi] { fi->DefinePayRate(true); });
    app.RegisterFCode(QStringLiteral("dfMPag"), [fi] { fi->DefineMPay(true); });
    if (cSalesDelivery* sd = app.SD())
        FillSalesHooks(*sd, fi);

    // The accounting documents: the lists, a new general entry, and class
    // "I" of the document references.
    app.RegisterFCode(QStringLiteral("FICLst"), [fi] { fi->ShowCustList(); });
    app.RegisterFCode(QStringLiteral("FIVLst"), [fi] { fi->ShowVendList(); });
    app.RegisterFCode(QStringLiteral("FIGLst"), [fi] { fi->ShowGenList(); });
    app.RegisterFCode(QStringLiteral("FINewD"), [fi] { fi->ShowGenList(); });
    // The schedule window: due dates, payments and the logistic portfolio.
    app.RegisterFCode(QStringLiteral("Scad"), [fi] { fi->ShowScad(); });
    app.RegisterFCode(QStringLiteral("Paym"), [fi] { fi->ShowPaym(); });
    app.RegisterFCode(QStringLiteral("PorLog"), [fi] { fi->ShowPorLog(); });
    // Linking purchase documents picks them in the sales pick window's mode "A".
    cDocFI::LinkPicker() = [](const QString& BPSID) { return frmFatGrp::PickPurchaseDocuments(App(), BPSID); };
    if (cDocs* docs = app.Docs())
        docs->SetOpener(QStringLiteral("I"),
                        [fi](const QString&, const QString& sDocID, bool bEdit) { fi->showDoc(sDocID, bEdit); });

    // The purchase-invoice import from the accounting office's workbooks.
    modImpFI::Attach(app);
}

} // namespace modAccounting
