/*
 * Opens the list windows for sales documents, invoices and delivery notes. Each public method
 * picks a window class, a caption and the arguments of its init call, and OpenList does the rest.
 * The order and delivery pairs differ in the first InitList argument, 0 or 1, and the invoice pair
 * in the last Init_Form argument. Exceptions stop in the method, which reports them under its own
 * name, so a caller gets no sign of failure.
 */
#include "cSalesDelivery.h"

#include "cApplication.h"
#include "cConditions.h"
#include "cDocs.h"
#include "modMessage.h"
#include "services/modServices.h"
#include "windows/frmDelList.h"
#include "windows/frmFatList.h"
#include "windows/frmOdvList.h"

// Each request opens a new modeless window without owner; it deletes itself
// when closed.
namespace {

// The init callback runs before ShowForm, so the window is set up by the time it appears. It is
// called before OpenList returns, which lets callers capture their locals by reference.
template <typename Window, typename Init>
void OpenList(cApplication& app, const QString& caption, Init&& init)
{
    auto* frm = new Window(app);
    frm->setWindowTitle(caption);
    init(*frm);
    modServices::ShowForm(*frm);
}

} // namespace

void cSalesDelivery::ShowOrdList(const QString& sDocType)
{
    try {
        // An empty type lists the documents with no condition set.
        if (sDocType.isEmpty()) {
            OpenList<frmOdvList>(m_app, QStringLiteral("lista documenti di vendita"),
                                 [](frmOdvList& f) { f.InitList(0, nullptr); });
            return;
        }
        // Without a Docs object the raw type code stands in the caption.
        const QString text = m_app.Docs() ? m_app.Docs()->GetDocTypeText(sDocType) : sDocType;
        auto fixed = std::make_shared<cConditions>();
        // The list receives the type as a condition, DOCTP = sDocType, not as a caption alone.
        fixed->Add(QStringLiteral("DOCTP"), sDocType, opEqual, relAnd, QString(), QVariant(), true);
        OpenList<frmOdvList>(m_app, QStringLiteral("lista documenti ") + text,
                             [&fixed](frmOdvList& f) { f.InitList(0, fixed); });
    } catch (...) {
        modMessage::ReportCurrentError(Place("ShowOrdList"));
    }
}

void cSalesDelivery::ShowOrdDetList()
{
    try {
        OpenList<frmOdvList>(m_app, QStringLiteral("Dettaglio documenti di vendita"),
                             [](frmOdvList& f) { f.InitList(1, nullptr); });
    } catch (...) {
        modMessage::ReportCurrentError(Place("ShowOrdDetList"));
    }
}

void cSalesDelivery::ShowInvList()
{
    try {
        OpenList<frmFatList>(m_app, QStringLiteral("lista documenti di fatturazione di vendita"),
                             [](frmFatList& f) { f.Init_Form(QStringLiteral("C"), nullptr, 0); });
    } catch (...) {
        modMessage::ReportCurrentError(Place("ShowInvList"));
    }
}

void cSalesDelivery::ShowInvDetails()
{
    try {
        // The caption equals the one in ShowInvList; the final 1 is what tells the two lists
        // apart.
        OpenList<frmFatList>(m_app, QStringLiteral("lista documenti di fatturazione di vendita"),
                             [](frmFatList& f) { f.Init_Form(QStringLiteral("C"), nullptr, 1); });
    } catch (...) {
        modMessage::ReportCurrentError(Place("ShowInvDetails"));
    }
}

void cSalesDelivery::ShowDelList()
{
    try {
        OpenList<frmDelList>(m_app, QStringLiteral("lista documenti di consegna"),
                             [](frmDelList& f) { f.InitList(0, nullptr); });
    } catch (...) {
        modMessage::ReportCurrentError(Place("ShowDelList"));
    }
}

void cSalesDelivery::ShowDelDetList()
{
    try {
        OpenList<frmDelList>(m_app, QStringLiteral("Dettaglio documenti di consegna"),
                             [](frmDelList& f) { f.InitList(1, nullptr); });
    } catch (...) {
        modMessage::ReportCurrentError(Place("ShowDelDetList"));
    }
}
