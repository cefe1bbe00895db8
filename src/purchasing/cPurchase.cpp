/*
 * Opens purchasing windows and documents, looks up and numbers documents, and prints them. The
 * window, document and print operations catch exceptions themselves and report them under a place
 * text, so their callers see no failure. The order lookup and the numbering let exceptions
 * through, since a caller builds on their results. The list operations differ only in the
 * arguments they hand to one shared opener.
 */
#include "cPurchase.h"

#include "DataError.h"
#include "Recordset.h"
#include "cApplication.h"
#include "cDocInvoice.h"
#include "cDocLock.h"
#include "cDocNumbering.h"
#include "cDocPurch.h"
#include "cPurchaseStore.h"
#include "cUserManage.h"
#include "cPurchasePrintFlags.h"
#include "cReportJob.h"
#include "clsDB.h"
#include "modDBMain.h"
#include "modDocPrint.h"
#include "modMessage.h"
#include "cConditions.h"
#include "services/modServices.h"
#include "windows/frmFatList.h"
#include "windows/frmOdaList.h"

#include <QComboBox>

cPurchase::cPurchase(cApplication& app) : m_app(app) {}

QString cPurchase::Place(const char* member) const
{
    return QStringLiteral("Modulo di classe cPurchase->") + QLatin1String(member);
}

// PrintDocAcq: cPurchase_Pages.cpp.

// The purchase invoices: the invoice list of class "V", which filters on its class by itself.
void cPurchase::ShowInvList()
{
    try {
        auto* frm = new frmFatList(m_app);
        frm->setWindowTitle(QStringLiteral("lista documenti di fatturazione d'acquisto"));
        frm->Init_Form(QStringLiteral("V"), nullptr, 0);
        modServices::ShowForm(*frm);
    } catch (...) {
        modMessage::ReportCurrentError(Place("ShowInvList"));
    }
}

// A purchase invoice is an invoice document of class "V".
void cPurchase::AddInvoice(qint32 eType, const QString& sBPSID)
{
    try {
        cDocInvoice doc(m_app);
        QString cls = QStringLiteral("V");
        doc.NewDoc(eType, sBPSID, cls);
    } catch (...) {
        modMessage::ReportCurrentError(Place("AddInvoice"));
    }
}

void cPurchase::AddDoc(qint32 eType, const QString& sBPSID)
{
    try {
        cDocPurch doc(m_app);
        doc.NewDoc(eType, sBPSID);
    } catch (...) {
        modMessage::ReportCurrentError(Place("AddDoc"));
    }
}

qint32 cPurchase::CheckDDTFromODV(const QString& sDocID)
{
    // The conversion stands outside a try block, so a failure here reaches the caller just as a
    // database failure does.
    const qint32 order = cDocLock::CheckedDocumentId(sDocID);
    qint32 found = 0;
    m_app.DB()->ReadRows(QStringLiteral("SELECT DOCID FROM DODA1 WHERE RFTYP = ? AND RFDOC = ? AND DOCST = ? "
                                        "ORDER BY DOCID"),
                         {QStringLiteral("O"), order, QStringLiteral("OP")}, [&found](const QVariantList& r) {
                             // Rows come in ascending DOCID and only the first is kept: 12 and 15
                             // give 12. Zero means "none yet", so it is also the result when no
                             // row matches.
                             if (found == 0)
                                 found = r[0].toInt();
                         });
    return found;
}

void cPurchase::showDoc(const QString& sDocID, const QString& dClass, bool& bEdit)
{
    try {
        if (dClass == u"A") {
            if (!m_app.CheckAuth(QStringLiteral("TPUR0"))) {
                cUserManage::ShowNoRights();
                return;
            }
            // The edit right is asked only when editing was requested, so bEdit can drop from true
            // to false but not rise. The caller's own variable changes, before the document opens.
            if (bEdit)
                bEdit = m_app.CheckAuth(QStringLiteral("TPUR1"));
        } else if (!m_app.CheckAuth(QStringLiteral("IMAT5"))) {
            cUserManage::ShowNoRights();
            return;
        }
        cDocPurch doc(m_app);
        doc.OpenDoc(sDocID, bEdit);
    } catch (...) {
        modMessage::ReportCurrentError(Place("ShowDoc"));
    }
}

// A new modeless purchase list without owner (it deletes itself when closed),
// over protected conditions on the document type.
void cPurchase::OpenList(const char* member, const QString& caption, bool onlyType, const char* docType,
                         qint32 mode, const QString& docClass)
{
    try {
        auto fixed = std::make_shared<cConditions>();
        if (onlyType) {
            // docType is read only in this branch, so callers with onlyType false may pass
            // nullptr.
            fixed->Add(QStringLiteral("DOCTP"), QLatin1String(docType), opEqual, relAnd, QString(), QVariant(), true);
        } else {
            // Both exclusions must hold together, hence relAnd. Joined by "or" they would let
            // every type through, since no type equals both values.
            fixed->Add(QStringLiteral("DOCTP"), QStringLiteral("RDA"), opNotEqual, relAnd, QString(), QVariant(), true);
            fixed->Add(QStringLiteral("DOCTP"), QStringLiteral("DTA"), opNotEqual, relAnd, QString(), QVariant(), true);
        }
        auto* frm = new frmOdaList(m_app);
        frm->setWindowTitle(caption);
        frm->InitList(mode, fixed, docClass);
        // Only ShowPlanList meets all three tests: the DTA lists pass class "B" and the order
        // lists pass onlyType false.
        if (onlyType && mode == 0 && docClass == u"A") {
            frm->cmbFast->setCurrentIndex(3);
            frm->ListKind = QStringLiteral("P");
        }
        modServices::ShowForm(*frm);
    } catch (...) {
        modMessage::ReportCurrentError(Place(member));
    }
}

void cPurchase::ShowOrdList()
{
    OpenList("ShowOrdList", QStringLiteral("lista documenti di Acquisto"), false, nullptr, 0, QStringLiteral("A"));
}
void cPurchase::ShowOrdDetails()
{
    OpenList("ShowOrdDetails", QStringLiteral("Dettaglio posizioni di Acquisto"), false, nullptr, 1, QStringLiteral("A"));
}
void cPurchase::ShowDTADetails()
{
    OpenList("ShowOrdList", QStringLiteral("dettaglio posizioni documenti DDT in ingresso"), true, "DTA", 1,
             QStringLiteral("B"));
}
void cPurchase::ShowPlanList()
{
    OpenList("ShowPlanList", QStringLiteral("lista richieste di Acquisto pianificate"), true, "RDA", 0, QStringLiteral("A"));
}
void cPurchase::ShowDTAList()
{
    OpenList("ShowDTAList", QStringLiteral("lista documenti DDT in ingresso"), true, "DTA", 0, QStringLiteral("B"));
}

qint32 cPurchase::GetNextDocID(const QString& sYear, const QString& DocType)
{
    // The number is drawn on the application's connection, so the caller's transaction must run on
    // that same connection.
    return NextDocID(*m_app.DB(), cDocNumbering::YearOf(sYear), DocType);
}

qint32 cPurchase::NextDocID(clsDB& db, qint32 year, const QString& DocType)
{
    return cPurchaseStore::NextNumber(db, year, DocType);
}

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
        // The VAT parameters get neutral values before the type is tested. A "DTA" prints with
        // these, while other types go on to SetIVAParams.
        for (const char* name : {"IIVA1", "PIVA1", "IIVA2", "PIVA2"})
            job.SetParam(QLatin1String(name), 0);
        job.SetParam(QStringLiteral("DIVA1"), QString());
        job.SetParam(QStringLiteral("DIVA2"), QString());
        // A "DTA" ends here: its print flags are neither read nor stored.
        if (dta) {
            job.Run();
            return;
        }
        modDocPrint::SetIVAParams(job, modDocPrint::BuildIVASet(QStringLiteral("DODA2"), id));
        // Flags are indexed from 0 but the parameters are numbered from 1: index 0 is FLAG1 and
        // index 11 is FLAG12.
        cPurchasePrintFlags store(*m_app.DB());
        // A flag not set leaves the template's default.
        if (const auto stored = store.Read(id))
            for (int i = 0; i < 12; ++i)
                if (!(*stored)[size_t(i)].isNull())
                    job.SetParam(QStringLiteral("FLAG%1").arg(i + 1), (*stored)[size_t(i)]);
        // A false result leaves the flags stored earlier as they were.
        if (!job.Run())
            return;
        cPurchasePrintFlags::Flags flags;
        // The parameters are read back after the run, so changes made during it are kept. A null
        // stays null rather than becoming false, which lets the next print use the template's
        // default again.
        for (int i = 0; i < 12; ++i) {
            const QVariant v = job.Param(QStringLiteral("FLAG%1").arg(i + 1));
            flags[size_t(i)] = v.isNull() ? QVariant() : QVariant(v.toBool());
        }
        store.Write(id, flags);
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Modulo di classe cPurchase->PrintOrderEx"));
    }
}
