// The template printouts of sales documents. They have no error box of their
// own: every failure passes to the caller, whose command shows it.
#include "cSalesDelivery.h"

#include "Recordset.h"
#include "TorvikError.h"
#include "cApplication.h"
#include "cDocs.h"
#include "cReportJob.h"
#include "clsDB.h"
#include "modDocPrint.h"

// The header is read first because its FTYPE value picks the template. A document with no header
// row is meant to stop there, under the message passed in, before any report job exists.
void cSalesDelivery::PrintInvoiceEx(const QString& sDocID)
{
    const qint32 id = modDocPrint::DocumentId(sDocID);
    const RecordsetPtr head =
        modDocPrint::ReadHeader(QStringLiteral("DFAT1"), id, QStringLiteral("Fattura non trovata: documento"));
    const QVariant ftype = head->Value(QStringLiteral("FTYPE"));
    // Only a null class stops here, with error 94; an empty but non-null one goes on to
    // InvoiceTemplate.
    if (ftype.isNull())
        throw TorvikError(94, QStringLiteral("cSalesDelivery"),
                          QStringLiteral("Classe della fattura mancante: documento %1").arg(id));
    const std::shared_ptr<Recordset> iva = modDocPrint::BuildIVASet(QStringLiteral("DFAT2"), id);
    cReportJob job;
    modDocPrint::SetUpJob(job, modDocPrint::InvoiceTemplate(ftype.toString()), id);
    // Blanks all six parameters before SetIVAParams, so one that call leaves alone still prints as
    // empty. Run after it, this loop would wipe the values just set.
    for (const char* name : {"IIVA1", "PIVA1", "DIVA1", "IIVA2", "PIVA2", "DIVA2"})
        job.SetParam(QLatin1String(name), QString());
    modDocPrint::SetIVAParams(job, iva);
    job.Run();
}

// The unnamed flag is ignored. The template depends on the looked-up type and on the NPRIC0 right,
// so two users can get different printouts of one order.
void cSalesDelivery::PrintOrderEx(const QString& sDocID, bool)
{
    // The document's own type decides between confirmation and offer.
    const qint32 id = modDocPrint::DocumentId(sDocID);
    const std::shared_ptr<Recordset> iva = modDocPrint::BuildIVASet(QStringLiteral("DODV2"), id);
    const QString type = m_app.Docs()->GetRifDocType(QStringLiteral("O"), QString::number(id));
    cReportJob job;
    modDocPrint::SetUpJob(job, modDocPrint::OrderTemplate(type, m_app.CheckAuth(QStringLiteral("NPRIC0"))), id);
    modDocPrint::SetIVAParams(job, iva);
    job.Run();
}

// DDTDoc affects only the choice of template; no IVA rows are gathered here.
void cSalesDelivery::PrintDeliveryEx(const QString& sDocID, bool DDTDoc)
{
    const qint32 id = modDocPrint::DocumentId(sDocID);
    cReportJob job;
    modDocPrint::SetUpJob(job, modDocPrint::DeliveryTemplate(DDTDoc), id);
    job.Run();
}

