/*
 * Creates, opens and numbers sales orders, delivery notes and invoices. The creators and openers
 * build a document object for the one call, and they catch and report errors themselves, so
 * callers get no exception from them. The numbering methods let errors through instead, because
 * the save that asked for a number must not go on without one.
 */
#include "cSalesDelivery.h"

#include "DataError.h"
#include "cApplication.h"
#include "cDocNumbering.h"
#include "cDocDelivery.h"
#include "cDocInvoice.h"
#include "cDocOrder.h"
#include "cUserManage.h"
#include "clsDB.h"
#include "modMessage.h"

QString cSalesDelivery::Place(const char* member) const
{
    return QStringLiteral("Modulo di classe cSalesDelivery->") + QLatin1String(member);
}

// bEdit can only be lowered here. A user with the opening right but not the editing right who asks
// to edit gets true back with bEdit false, and the document opens for viewing.
bool cSalesDelivery::CheckOpen(const char* openRight, const char* editRight, bool& bEdit)
{
    if (!m_app.CheckAuth(QLatin1String(openRight))) {
        cUserManage::ShowNoRights();
        return false;
    }
    // A request to view is never raised to editing, so the editing right is not even asked for.
    if (bEdit)
        bEdit = m_app.CheckAuth(QLatin1String(editRight));
    return true;
}

// ---- Creators and openers ----------------------------------------------------------

void cSalesDelivery::AddDoc(qint32 eType, const QString& sBPSID)
{
    try {
        cDocOrder doc(m_app);
        doc.NewDoc(eType, sBPSID);
    } catch (...) {
        modMessage::ReportCurrentError(Place("AddDoc"));
    }
}

void cSalesDelivery::showDoc(const QString& sDocID, bool& bEdit)
{
    try {
        if (!CheckOpen("TSAL2", "TSAL1", bEdit))
            return;
        cDocOrder doc(m_app);
        // bEdit now holds what CheckOpen granted, not what the caller asked for.
        doc.OpenDoc(sDocID, bEdit);
    } catch (...) {
        modMessage::ReportCurrentError(Place("showDoc"));
    }
}

void cSalesDelivery::ShowDelivery(const QString& sDocID, bool& bEdit)
{
    try {
        if (!CheckOpen("TDEL2", "TDEL1", bEdit))
            return;
        cDocDelivery doc(m_app);
        doc.OpenDoc(sDocID, bEdit);
    } catch (...) {
        modMessage::ReportCurrentError(Place("ShowDelivery"));
    }
}

void cSalesDelivery::AddDelivery(qint32 eType, const QString& sBPSID)
{
    try {
        cDocDelivery doc(m_app);
        doc.NewDoc(eType, sBPSID);
    } catch (...) {
        modMessage::ReportCurrentError(Place("AddDelivery"));
    }
}

void cSalesDelivery::AddInvoice(qint32 eType, const QString& sBPSID)
{
    try {
        cDocInvoice doc(m_app);
        // Invoices created here are of the sales class.
        QString cls = QStringLiteral("C");
        doc.NewDoc(eType, sBPSID, cls);
    } catch (...) {
        modMessage::ReportCurrentError(Place("AddInvoice"));
    }
}

// The invoice checks the rights of its own class.
void cSalesDelivery::ShowInvoice(const QString& sDocID, bool bEdit)
{
    try {
        cDocInvoice doc(m_app);
        doc.OpenDoc(sDocID, bEdit);
    } catch (...) {
        modMessage::ReportCurrentError(Place("ShowInvoice"));
    }
}

// ---- Numbering ----------------------------------------------------------------------

qint32 cSalesDelivery::GetNextDocID(const QString& sYear, qint32 sDoc)
{
    // YearOf refuses a bad year before any number is read: " 2026 " gives 2026, while "0" or "abc"
    // throws.
    return cDocNumbering::Next(*m_app.DB(), cDocNumbering::YearOf(sYear), sDoc);
}

qint32 cSalesDelivery::GetNextDocIDInv(const QString& sYear, qint32 sDoc, const QString& CType)
{
    // The class becomes a condition on FTYPE in the series, so the transport kind is refused
    // before Next is reached.
    if (sDoc == cDocNumbering::kTransport)
        DataError::Throw(DataError::InvalidArgument, Place("GetNextDocIDInv"),
                         QStringLiteral("Tipo di numerazione non ammesso per le fatture: %1").arg(sDoc));
    return cDocNumbering::Next(*m_app.DB(), cDocNumbering::YearOf(sYear), sDoc, CType);
}

// ---- Members whose classes and windows come later --------------------------------------

// CopyDoc: cSalesDelivery_Copy.cpp; AddDelFromACT: cSalesDelivery_Subcontract.cpp.
// PrintInvoiceEx, PrintOrderEx and PrintDeliveryEx: cSalesDelivery_Print.cpp.
// OdvToDel and OdvToDelEx: cSalesDelivery_Orders.cpp; DelToInv and GetOrderPrice: cSalesDelivery_Invoice.cpp.
// The list openers: cSalesDelivery_Lists.cpp.
// PrintInvoice, PrintOrder1 and PrintDDTCons: cSalesDelivery_Pages.cpp.
// AddGrpInv and AddGrpDel: cSalesDelivery_Group.cpp.
