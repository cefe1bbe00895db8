#include "cPurchase.h"

#include "Recordset.h"
#include "cApplication.h"
#include "cPurchasePrintFlags.h"
#include "cReportJob.h"
#include "clsDB.h"
#include "modDBMain.h"
#include "modDocPrint.h"
#include "modMessage.h"

cPurchase::cPurchase(cApplication& app) : m_app(app) {}

void cPurchase::PrintOrderEx(const QString& sDocID, bool)
{
    try {
        const qint32 id = modDocPrint::DocumentId(sDocID);
        const RecordsetPtr head = modDocPrint::ReadHeader(
            QStringLiteral("DODA1"), id, QStringLiteral("Documento d'acquisto non trovato: documento"));
        const QString type = modDBMain::NullToStr(head->Value(QStringLiteral("DOCTP"))).trimmed();
        const bool dta = type == QLatin1String("DTA");

        cReportJob job;
        modDocPrint::SetUpJob(job, modDocPrint::PurchaseTemplate(type, m_app.CheckAuth(QStringLiteral("NPRIC0"))), id);
        for (const char* name : {"IIVA1", "PIVA1", "IIVA2", "PIVA2"})
            job.SetParam(QLatin1String(name), 0);
        job.SetParam(QStringLiteral("DIVA1"), QString());
        job.SetParam(QStringLiteral("DIVA2"), QString());
        if (dta) {
            job.Run();
            return;
        }
        modDocPrint::SetIVAParams(job, modDocPrint::BuildIVASet(QStringLiteral("DODA2"), id));
        cPurchasePrintFlags store(*m_app.DB());
        // A flag not set leaves the template's default.
        if (const auto stored = store.Read(id))
            for (int i = 0; i < 12; ++i)
                if (!(*stored)[size_t(i)].isNull())
                    job.SetParam(QStringLiteral("FLAG%1").arg(i + 1), (*stored)[size_t(i)]);
        if (!job.Run())
            return;
        cPurchasePrintFlags::Flags flags;
        for (int i = 0; i < 12; ++i) {
            const QVariant v = job.Param(QStringLiteral("FLAG%1").arg(i + 1));
            flags[size_t(i)] = v.isNull() ? QVariant() : QVariant(v.toBool());
        }
        store.Write(id, flags);
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Modulo di classe cPurchase->PrintOrderEx"));
    }
}
