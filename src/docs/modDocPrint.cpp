/*
 * Prepares the printing of invoices, orders, deliveries and purchase documents. The template
 * functions each return a parameter name, a default file and a title, and SetUpJob turns that
 * choice into the settings of the report job. BuildIVASet sums the positions of a document into
 * VAT lines, which SetIVAParams then passes to the job as a dataset and as numbered parameters.
 * Database, documents and base services are reached through App(), so the application must be set
 * up before the functions that read data are called.
 */
#include "modDocPrint.h"

#include "DataError.h"
#include "Fixed.h"
#include "Recordset.h"
#include "TorvikError.h"
#include "cApplication.h"
#include "cBase.h"
#include "cConditions.h"
#include "cDocs.h"
#include "cReportJob.h"
#include "clsDB.h"
#include "controls/modConvert.h"
#include "TableInfo.h"
#include "modDBMain.h"

namespace modDocPrint {

namespace {

const QString Source = QStringLiteral("modDocPrint");
const QString NewLine = QStringLiteral("\r\n");

// A null amount counts as zero, so the sums need no test of their own.
Currency Money(const QVariant& v) { return v.isNull() ? Currency() : v.value<Currency>(); }

} // namespace

TemplateChoice InvoiceTemplate(const QString& ftype)
{
    // The comparison is exact and ftype is not trimmed; whatever is not "C", an empty text
    // included, takes the second template.
    if (ftype == QLatin1String("C"))
        return {QStringLiteral("FAT_LP_NoPrice"), QStringLiteral("fatdoc.rep"), QStringLiteral("Stampa Fattura ")};
    return {QStringLiteral("FDA_LP_NoPrice"), QStringLiteral("fdadoc.rep"), QStringLiteral("Stampa Fattura ")};
}

TemplateChoice OrderTemplate(const QString& docType, bool noPrice)
{
    // The type is tested before noPrice, so an offer keeps its own template even when noPrice is
    // set.
    if (docType.trimmed() == QLatin1String("OFF"))
        return {QStringLiteral("OFF_LP"), QStringLiteral("offdoc.rep"), QStringLiteral("Stampa offerta di vendita ")};
    if (noPrice)
        return {QStringLiteral("ODV_LP_NoPrice"), QStringLiteral("confdoc_np.rep"),
                QStringLiteral("Stampa Conferma d'Ordine ")};
    return {QStringLiteral("ODV_LP"), QStringLiteral("confdoc.rep"), QStringLiteral("Stampa Conferma d'Ordine ")};
}

TemplateChoice DeliveryTemplate(bool transport)
{
    if (transport)
        return {QStringLiteral("DDT_LP"), QStringLiteral("ddtdoc.rep"), QStringLiteral("Stampa DDT ")};
    return {QStringLiteral("DEL_LP"), QStringLiteral("deldoc.rep"), QStringLiteral("Stampa DDT ")};
}

TemplateChoice PurchaseTemplate(const QString& docType, bool noPrice)
{
    const QString title = QStringLiteral("Stampa Conferma d'Ordine ");
    // As with offers, this type comes before noPrice; the title is the same in all three cases.
    if (docType.trimmed() == QLatin1String("DTA"))
        return {QStringLiteral("DTA_LP"), QStringLiteral("dtadoc.rep"), title};
    if (noPrice)
        return {QStringLiteral("ODA_LP_NoPrice"), QStringLiteral("odadocnp.rep"), title};
    return {QStringLiteral("ODA_LP"), QStringLiteral("odadoc.rep"), title};
}

qint32 DocumentId(const QString& sDocID)
{
    bool ok = false;
    const qint32 id = sDocID.trimmed().toInt(&ok);
    // Empty text, text that is no number and values beyond 32 bits, such as "2147483648", all end
    // here, so that the 0 which toInt gives for them is not taken for an id.
    if (!ok)
        modConvert::RaiseTypeMismatch();
    return id;
}

std::shared_ptr<Recordset> ReadHeader(const QString& table, qint32 id, const QString& missing)
{
    cConditions cond;
    cond.Add(QStringLiteral("DOCID"), id);
    RecordsetPtr head = App().DB()->GetDataRS(table, nullptr, &cond);
    // The caller can read the header without testing for a row. The text in missing opens the
    // error message and the id completes it.
    if (head->RecordCount() == 0)
        throw TorvikError(DataError::RowNotFound, Source, missing + u' ' + QString::number(id));
    return head;
}

std::shared_ptr<Recordset> BuildIVASet(const QString& table, qint32 id)
{
    cConditions cond;
    cond.Add(QStringLiteral("DOCID"), id);
    // By position number: the order of the rows fixes the order of the VAT lines.
    RecordsetPtr pos = App().DB()->GetDataRSTop(table, nullptr, &cond, QStringLiteral("POSID"), false, 0);
    cDocs& docs = *App().Docs();
    // The set can come back null, so it is tested before any position is added to it.
    std::shared_ptr<Recordset> iva = docs.CreateIVASet();
    if (!iva)
        throw TorvikError(91, Source, QStringLiteral("Riepilogo IVA non disponibile"));
    // A document without positions gives an empty set, not a null one.
    if (pos->RecordCount() > 0)
        for (pos->MoveFirst(); !pos->Eof(); pos->MoveNext())
            docs.AggregateIVASet(*iva, modDBMain::NullToStr(pos->Value(QStringLiteral("IVAID"))),
                                 Money(pos->Value(QStringLiteral("TOTVL"))), Money(pos->Value(QStringLiteral("NETVL"))),
                                 Money(pos->Value(QStringLiteral("IVAVL"))));
    // Rewound so that the caller starts from the first VAT line, wherever the summing left the
    // set.
    if (iva->RecordCount() > 0)
        iva->MoveFirst();
    return iva;
}

// Passes the VAT lines on in two forms: all of them as the dataset "IVA", and the first two also
// as parameters ending in 1 and 2. With three lines the dataset has three rows, but there is no
// IIVA3, PIVA3 or DIVA3.
void SetIVAParams(cReportJob& job, const std::shared_ptr<Recordset>& iva)
{
    // Every line for the template, each with the text of its code.
    RecordsetPtr lines = Recordset::Create();
    lines->Fields().Append(QStringLiteral("IVAID"), adVarChar, 3);
    lines->Fields().Append(QStringLiteral("IVAPERC"), adNumeric, 0, adFldUnspecified, 4);
    lines->Fields().Append(QStringLiteral("IVAVAL"), adCurrency);
    lines->Fields().Append(QStringLiteral("IMPVAL"), adCurrency);
    lines->Fields().Append(QStringLiteral("NETVAL"), adCurrency);
    lines->Fields().Append(QStringLiteral("IVATX"), adVarChar, 60);
    // The fields have to be declared before Open; afterwards the set is empty and ready for
    // AddNew.
    lines->Open();
    if (iva->RecordCount() > 0) {
        int line = 0;
        for (iva->MoveFirst(); !iva->Eof(); iva->MoveNext()) {
            ++line;
            const QString code = modDBMain::NullToStr(iva->Value(QStringLiteral("IVAID")));
            const QVariant perc = iva->Value(QStringLiteral("IVAPERC"));
            // A null rate becomes zero, so such a line also gets the text of its code in DIVA
            // below.
            const Rate rate = perc.isNull() ? Rate() : perc.value<Rate>();
            const Currency vat = Money(iva->Value(QStringLiteral("IVAVAL")));
            const QString codeText = App().Base()->GetCIVAText(code);
            lines->AddNew();
            lines->SetValue(QStringLiteral("IVAID"), code);
            lines->SetValue(QStringLiteral("IVAPERC"), QVariant::fromValue(rate));
            for (const char* f : {"IVAVAL", "IMPVAL", "NETVAL"})
                lines->SetValue(QLatin1String(f), QVariant::fromValue(Money(iva->Value(QLatin1String(f)))));
            lines->SetValue(QStringLiteral("IVATX"), codeText);
            lines->Update();
            // The row is already stored in lines at this point; only the numbered parameters are
            // skipped, and the loop goes on to the next line.
            if (line > 2)
                continue;
            const QString n = QString::number(line);
            QString text = vat.ToDisplay(2);
            // At a zero rate the amount alone says little, so the text of the VAT code follows it.
            if (rate.IsZero())
                text += u' ' + codeText;
            // IIVA carries the net amount of the line, while the VAT amount goes into DIVA as text
            // with two decimals.
            job.SetParam(QStringLiteral("IIVA") + n, QVariant::fromValue(Money(iva->Value(QStringLiteral("NETVAL")))));
            job.SetParam(QStringLiteral("PIVA") + n, QVariant::fromValue(rate));
            job.SetParam(QStringLiteral("DIVA") + n, text);
        }
        // The loop leaves the set past its last row, and the caller holds the same set, so it is
        // put back at the start.
        iva->MoveFirst();
    }
    // Set outside the test above, so without VAT lines the job still receives the dataset, with
    // its fields and no rows.
    job.SetDataset(QStringLiteral("IVA"), lines);
}

// Makes the settings common to all these documents; the VAT lines are not among them and need a
// call of SetIVAParams.
void SetUpJob(cReportJob& job, const TemplateChoice& choice, qint32 id)
{
    job.SetTitle(choice.title);
    job.SetLanguage(6);
    // choice.param is the name of a parameter, not a file: its value names the template, and
    // defaultFile is handed over as the default.
    job.SetTemplateFile(App().Base()->GetParamString(choice.param, choice.defaultFile));
    job.SetConnection(QStringLiteral("BRANTEL"), *App().DB());
    job.SetParam(QStringLiteral("DOCID"), id);
    job.SetParam(QStringLiteral("NEWLINE"), NewLine);
    job.SetPreview(true);
    job.SetShowProgress(false);
}

} // namespace modDocPrint
