#pragma once

#include <QString>

#include <memory>

class Recordset;
class cReportJob;

// What the template printers of documents share: the template a document
// prints with (a company parameter with its default), the job's set-up, the
// VAT summary of a document's positions and the VAT parameters.
namespace modDocPrint {

// The company parameter naming the template, its default file and the title.
struct TemplateChoice
{
    QString param;
    QString defaultFile;
    QString title;
};

// An invoice: class "C" exactly (case-sensitive) is a sales invoice.
TemplateChoice InvoiceTemplate(const QString& ftype);
// A sales order: the type code, trimmed, "OFF" is an offer for every user;
// otherwise the no-price restriction chooses.
TemplateChoice OrderTemplate(const QString& docType, bool noPrice);
TemplateChoice DeliveryTemplate(bool transport);
// A purchase document: "DTA" (after trimming) an incoming delivery note.
TemplateChoice PurchaseTemplate(const QString& docType, bool noPrice);

// The document id given as text: a text that is not a whole number is a type mismatch (13).
qint32 DocumentId(const QString& sDocID);

// The header row of the document in table; a missing one throws with the
// description missing & " " & id.
std::shared_ptr<Recordset> ReadHeader(const QString& table, qint32 id, const QString& missing);

// The VAT summary of the document's positions in table, read by POSID: each
// code as its text (a Null is the empty code), amounts as fixed-point values.
std::shared_ptr<Recordset> BuildIVASet(const QString& table, qint32 id);
// "IIVA1", "PIVA1", "DIVA1" and "IIVA2", "PIVA2", "DIVA2" from the summary's
// first two rows, and the dataset "IVA" with every row.
void SetIVAParams(cReportJob& job, const std::shared_ptr<Recordset>& iva);

// Loads the template the company parameter names (adding a missing row with
// its default), binds "BRANTEL" to the program's connection, sets "DOCID",
// "NEWLINE", the preview, language 6, no progress and the title.
void SetUpJob(cReportJob& job, const TemplateChoice& choice, qint32 id);

} // namespace modDocPrint
