// The printouts of one stored bill: laid out in pages, through the report
// template and the workshop sheet.
#include "cBillService.h"

#include "DataError.h"
#include "TorvikError.h"
#include "StockValues.h"
#include "Variant.h"
#include "cApplication.h"
#include "cBase.h"
#include "cPageLayout.h"
#include "cReportJob.h"
#include "clsDB.h"
#include "modDBMain.h"
#include "modEnvironment.h"
#include "modMessage.h"
#include "model/zcDocument.h"
#include "model/zcFormatBlock.h"
#include "windows/zcPrinter.h"

#include <algorithm>

namespace {

// Prints a stored bill in three ways: a plain bill page, a workshop sheet with one card per
// position, and a report job run from a template file. The two page printouts share one path:
// ReadPrintedBill copies the header and positions into memory, PreparePage sets up the paper, the
// template table is added to the document, PageLayout::Row fills the cells by template key, and
// Preview comes last. Templates must be in the document before a row or a style setting names
// them. The report job takes none of these steps; it gets only the item, the bill type and the
// connection. The page printouts report their errors themselves, while the report job lets them
// pass to its caller.
const QString PrintPlace = QStringLiteral("Modulo di classe cMaterials->PrintDisbas");

using PageLayout::TemplateDef;

// The bill's page: header lines 1 to 6, then one line per position (mm from the left margin).
constexpr TemplateDef BillTemplates[] = {
    {"Sez0-Campo1", nullptr, 14, false, 20, 40, eCentre, 7, true, 0},
    {"MATID", nullptr, 14, false, 60, 80, eLeft, 11, false, 0},
    {"Sez0-Campo3", nullptr, 10, false, 20, 40, eLeft, 0, true, 3},
    {"MTEXT", nullptr, 10, false, 60, 120, eLeft, 0, false, 3},
    {"Sez0-Campo7", nullptr, 10, false, 20, 25, eLeft, 0, true, 0},
    {"TMATID", nullptr, 10, false, 45, 45, eLeft, 0, true, 0},
    {"Sez0-Campo9", nullptr, 10, false, 90, 25, eLeft, 0, true, 0},
    {"CATGID", nullptr, 10, false, 115, 65, eLeft, 0, false, 0},
    {"Sez0-Campo20", nullptr, 10, false, 20, 40, eLeft, 0, true, 0},
    {"DBQTY", nullptr, 10, false, 60, 40, eLeft, 0, true, 0},
    {"Sez0-Campo22", nullptr, 10, false, 100, 50, eLeft, 0, true, 0},
    {"HUMQTY", nullptr, 10, false, 150, 30, eLeft, 0, false, 0},
    {"HTEXT", nullptr, 10, false, 20, 160, eLeft, 0, false, 0},
    {"Sez0-Campo15", nullptr, 10, true, 0, 40, eLeft, 2, true, 0},
    {"Sez0-Campo17", nullptr, 10, true, 40, 15, eCentre, 2, true, 0},
    {"lblUM", nullptr, 10, true, 55, 15, eCentre, 2, true, 0},
    {"Sez0-Campo16", nullptr, 10, true, 70, 70, eLeft, 2, true, 0},
    {"Sez0-Campo19", nullptr, 10, true, 140, 60, eLeft, 2, false, 0},
    {"MATSE", nullptr, 10, false, 0, 40, eLeft, 0, true, 0},
    {"MAQTY", nullptr, 10, false, 40, 15, eCentre, 0, true, 0},
    {"UMQTY", nullptr, 10, false, 55, 15, eCentre, 0, true, 0},
    {"PTEXT", nullptr, 10, false, 70, 70, eLeft, 0, true, 0},
    {"2TEXT", nullptr, 10, false, 140, 60, eLeft, 0, false, 0},
};

// The workshop sheet: the title block (lines 1 to 5) and the four lines of a position's card.
constexpr TemplateDef ShopTemplates[] = {
    {"lComm", nullptr, 6, false, 0, 30, eLeft, 5, true, 3},
    {"lAssieme", nullptr, 8, false, 30, 40, eLeft, 13, true, 3},
    {"lMText", nullptr, 6, false, 70, 60, eLeft, 13, true, 3},
    {"lDummy3", nullptr, 8, false, 130, 40, eLeft, 13, false, 3},
    {"lDummy1", nullptr, 10, false, 0, 30, eLeft, 6, true, 0},
    {"MATID", nullptr, 10, true, 30, 40, eLeft, 14, true, 0},
    {"MTEXT", nullptr, 10, true, 70, 60, eLeft, 12, true, 0},
    {"lName1", nullptr, 12, true, 130, 40, eCentre, 12, false, 0},
    {"lCom", nullptr, 6, false, 0, 30, eLeft, 13, true, 0},
    {"lData", nullptr, 6, false, 30, 40, eLeft, 13, true, 0},
    {"lName2", nullptr, 12, true, 130, 40, eCentre, 12, false, 0},
    {"lComp2", nullptr, 8, false, 0, 30, eLeft, 14, true, 0},
    {"fData", nullptr, 10, true, 30, 40, eLeft, 14, true, 0},
    {"lDummy2", nullptr, 8, false, 70, 60, eLeft, 14, true, 0},
    {"lLand", nullptr, 8, false, 130, 40, eCentre, 14, false, 0},
    {"lDummy5", nullptr, 10, false, 0, 170, eLeft, 3, false, 0},
    {"lPos", nullptr, 6, false, 0, 30, eLeft, 13, true, 0},
    {"lDesc", nullptr, 6, false, 30, 80, eLeft, 13, true, 0},
    {"lQty", nullptr, 6, false, 110, 20, eLeft, 5, true, 0},
    {"lPeso1", nullptr, 6, false, 130, 20, eLeft, 1, true, 0},
    {"lPeso2", nullptr, 6, false, 150, 20, eLeft, 9, false, 0},
    {"fPos", nullptr, 10, true, 0, 30, eCentre, 12, true, 0},
    {"2TEXT", nullptr, 10, true, 30, 80, eLeft, 12, true, 0},
    {"MAQTY", nullptr, 10, false, 110, 15, eCentre, 4, true, 0},
    {"fPeso1", nullptr, 10, false, 130, 20, eLeft, 0, true, 0},
    {"fPeso2", nullptr, 10, false, 150, 20, eLeft, 8, false, 0},
    {"lMatid", nullptr, 6, false, 0, 30, eLeft, 12, true, 0},
    {"PTEXT", nullptr, 10, false, 30, 80, eLeft, 12, true, 0},
    {"lNorma", nullptr, 6, false, 110, 20, eLeft, 4, true, 0},
    {"lUM", nullptr, 6, false, 130, 20, eLeft, 0, true, 0},
    {"lUM2", nullptr, 6, false, 150, 20, eLeft, 8, false, 0},
    {"MATSE", nullptr, 10, false, 0, 30, eLeft, 14, true, 0},
    {"lDummy", nullptr, 8, false, 30, 80, eLeft, 14, true, 0},
    {"fNorma", nullptr, 10, false, 110, 20, eLeft, 6, true, 0},
    {"fDimens", nullptr, 10, false, 130, 20, eLeft, 2, true, 0},
    {"UMQTY", nullptr, 10, false, 150, 20, eLeft, 10, false, 0},
};

// A value as the printouts show it: quantities in the Italian plain form, a Null as the empty text.
QString Shown(const QVariant& v)
{
    return modDBMain::NullToStr(v);
}
// The check comes before the conversion because ToQty yields a number: a quantity of zero still
// prints as a figure, and only a missing one leaves the cell blank.
QString ShownQty(const QVariant& v)
{
    return HasValue(v) ? StockValues::ToQty(v).ToPlainDisplay() : QString();
}

// A position number as the sheet prints it: at least three digits, the empty text when there is none.
QString Number(const QVariant& v)
{
    // "7" gives "007", "0010" gives "010" and "1234" stays as it is. A text that is no whole
    // number, such as "10A", is printed trimmed but otherwise unchanged; an empty text fails the
    // conversion too and so stays empty.
    const QString text = modDBMain::NullToStr(v).trimmed();
    bool ok = false;
    const qlonglong n = text.toLongLong(&ok);
    return ok ? QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')) : text;
}

// Common page setup; only the left margin differs between the callers. The bill's columns end at
// 140 + 60 = 200 mm, so with margins of 5 and 5 they fill the 210 mm of an A4 page exactly:
// widening a column there needs another one narrowed. The workshop sheet ends at 150 + 20 = 170
// mm, which with margins of 10 and 5 takes 185 mm.
void PreparePage(zcPrinter& printer, float marginLeft)
{
    printer.SetOrientation(1);
    zcDocument& doc = *printer.Document();
    doc.SetPageSize(eA4size);
    doc.Reset();
    // Set ahead of the margins, whose figures are meant as millimetres, like the offsets and
    // widths in the template tables.
    doc.SetScaleMode(eMillimetre);
    doc.SetMarginBottom(10);
    doc.SetMarginTop(10);
    doc.SetMarginLeft(marginLeft);
    doc.SetMarginRight(5);
}

} // namespace

// Reads header and positions completely before any layout starts, so a missing bill is found
// before a printer object exists. A missing header is an error, whereas a bill without positions
// is accepted and prints its title part alone.
cBillService::PrintedBill cBillService::ReadPrintedBill(clsDB& db, const QString& sMatID, const QString& sTDBID)
{
    PrintedBill bill;
    RecordsetPtr head =
        db.GetRS(QStringLiteral("SELECT * FROM LHDISBAS WHERE MATID = ? AND TDBID = ?"), {sMatID, sTDBID});
    // Stops before the header values are read from a set that has no row. Both page printouts
    // catch this error and show it to the user.
    if (head->Eof())
        throw TorvikError(DataError::NoCurrentRecord, QStringLiteral("cMaterials"),
                          QStringLiteral("Distinta base inesistente per il materiale ") + sMatID);
    // The printouts see only the header columns named here: looking up another name in the hash
    // gives an invalid value, not an error, so a new header cell needs its column added to this
    // list. TDBID is shown nowhere but decides how the workshop sheet numbers its positions.
    for (const char* f : {"MATID", "MTEXT", "TYPMTX", "CATGTX", "DBQTY", "UMQTY", "HTEXT", "TDBID"})
        bill.header.insert(QLatin1String(f), head->Value(QLatin1String(f)));
    // PrintDisbas prints the positions in this order. PrintDisbasShop sorts them again by one
    // number and relies on this order for positions whose number is the same.
    RecordsetPtr pos = db.GetRS(QStringLiteral("SELECT MATSE, MAQTY, UMQTY, PTEXT, MTEXT, POSNR, SEQNR FROM LPDISBAS "
                                               "WHERE MATID = ? AND TDBID = ? ORDER BY SEQNR, POSNR, MATSE"),
                                {sMatID, sTDBID});
    for (; !pos->Eof(); pos->MoveNext()) {
        // Names are stored in upper case because the hash compares its keys exactly: the lookups
        // by "MATSE" or "MAQTY" then work whatever case the database returns the column names in.
        QVariantHash row;
        for (int i = 0; i < pos->FieldCount(); ++i)
            row.insert(pos->Info(i).name.toUpper(), pos->Value(i));
        bill.positions.push_back(std::move(row));
    }
    return bill;
}

// Nothing is returned and no exception leaves: the caller cannot tell a printed bill from one
// whose error was only shown to the user.
void cBillService::PrintDisbas(const QString& sMatID, const QString& sDBType)
{
    try {
        const PrintedBill bill = ReadPrintedBill(DB(), sMatID, sDBType);
        zcPrinter printer;
        PreparePage(printer, 5);
        zcDocument& doc = *printer.Document();
        // Must come before the border setting and the rows, which find the templates by key.
        PageLayout::AddTemplates(doc, BillTemplates);
        // The title box is framed with a double line.
        for (const char* key : {"Sez0-Campo1", "MATID"})
            doc.Templates().ItemAs<zcFormatBlock>(QLatin1String(key))->SetBorderLine(2);
        auto h = [&bill](const char* f) { return Shown(bill.header.value(QLatin1String(f))); };
        // The header's unit goes under HUMQTY because UMQTY is the template of the position's
        // unit. The column headings close this one call, so they are laid out once, ahead of the
        // positions.
        PageLayout::Row(doc, {{"Sez0-Campo1", QStringLiteral("Distinta Base:")},
                              {"MATID", h("MATID")},
                              {"Sez0-Campo3", QStringLiteral("Descrizione breve")},
                              {"MTEXT", h("MTEXT")},
                              {"Sez0-Campo7", QStringLiteral("Tipo Materiale")},
                              {"TMATID", h("TYPMTX")},
                              {"Sez0-Campo9", QStringLiteral("Categoria")},
                              {"CATGID", h("CATGTX")},
                              {"Sez0-Campo20", QStringLiteral("Quantità base distinta")},
                              {"DBQTY", ShownQty(bill.header.value(QStringLiteral("DBQTY")))},
                              {"Sez0-Campo22", QStringLiteral("Unità di misura:")},
                              {"HUMQTY", h("UMQTY")},
                              {"HTEXT", h("HTEXT")},
                              {"Sez0-Campo15", QStringLiteral("Materiale")},
                              {"Sez0-Campo17", QStringLiteral("Q.tà")},
                              {"lblUM", QStringLiteral("UM")},
                              {"Sez0-Campo16", QStringLiteral("Testo Posizione")},
                              {"Sez0-Campo19", QStringLiteral("Descrizione materiale")}});
        for (const QVariantHash& p : bill.positions) {
            auto v = [&p](const char* f) { return Shown(p.value(QLatin1String(f))); };
            // 2TEXT takes the position's MTEXT, since the template called MTEXT belongs to the
            // title part and has another place and width.
            PageLayout::Row(doc, {{"MATSE", v("MATSE")},
                                  {"MAQTY", ShownQty(p.value(QStringLiteral("MAQTY")))},
                                  {"UMQTY", v("UMQTY")},
                                  {"PTEXT", v("PTEXT")},
                                  {"2TEXT", v("MTEXT")}});
        }
        // Reached only when the header and every position have been laid out; an error on the way
        // skips the preview, so no partial bill is shown.
        printer.Preview(1, false);
    } catch (...) {
        modMessage::ReportCurrentError(PrintPlace);
    }
}

// Has no handler of its own: unlike the two page printouts, an error leaves this method. It also
// does not check that the bill exists, so an unknown item still starts the job.
void cBillService::PrintDisbasEx(const QString& sMatID, const QString& sDBType)
{
    cReportJob job;
    job.SetTemplateFile(QStringLiteral("DBSch.rep"));
    // DB() throws when there is no connection, which ends the method before the job is run.
    job.SetConnection(QStringLiteral("BRANTEL"), DB());
    job.SetParam(QStringLiteral("MATID"), sMatID);
    job.SetParam(QStringLiteral("DBTYPE"), sDBType);
    job.SetParam(QStringLiteral("NEWLINE"), QStringLiteral("\r\n"));
    job.SetPreview(true);
    job.SetShowProgress(false);
    job.SetLanguage(6);
    job.SetTitle(QStringLiteral("Stampa scheda Distinta "));
    job.Run();
}

// Works on its own copy of the bill, not a const one, because the positions are sorted in place
// before they are laid out.
void cBillService::PrintDisbasShop(const QString& sMatID, const QString& sDBType)
{
    try {
        PrintedBill bill = ReadPrintedBill(DB(), sMatID, sDBType);
        // The type is taken from the stored header, not from the argument: the comparison with
        // "DB" is exact, while the database may match a code written in another case. Every type
        // other than "DB" is numbered by SEQNR.
        const bool technical = modDBMain::NullToStr(bill.header.value(QStringLiteral("TDBID"))) == u"DB";
        // This one choice drives both the sort and the number printed in fPos; the POS or SEQ
        // caption on each card follows the same flag, so all three must change together.
        const QString numberField = technical ? QStringLiteral("POSNR") : QStringLiteral("SEQNR");
        // By number: a missing number first, as a sort of the positions puts a Null.
        auto key = [&numberField](const QVariantHash& p) {
            // Compared as (has a number, its value, its text). The numbers "20", "", "A1" and "3"
            // get the keys (1, 20, "20"), (0, 0, ""), (1, 0, "A1") and (1, 3, "3"), and so print
            // as "", "A1", "3", "20". Sorting by text alone would put "20" before "3".
            const QString t = modDBMain::NullToStr(p.value(numberField)).trimmed();
            bool ok = false;
            const qlonglong n = t.toLongLong(&ok);
            return std::tuple<int, qlonglong, QString>(t.isEmpty() ? 0 : 1, ok ? n : 0, t);
        };
        // Stable, so positions with equal keys keep the order in which they were read: SEQNR,
        // POSNR, then component.
        std::stable_sort(bill.positions.begin(), bill.positions.end(),
                         [&key](const QVariantHash& a, const QVariantHash& b) { return key(a) < key(b); });

        // Stays empty when the service was built on a connection alone or the application has no
        // base object; the sheet is then still printed, with blank company cells.
        AddressBlock company;
        if (cBase* base = m_app ? m_app->Base() : nullptr)
            base->GetCompanyHeader(company);
        // Empty parts are left out before joining, so a city without a country prints as the city
        // alone, with no stray " - ".
        QStringList land;
        for (const QString& part : {company.city.trimmed(), company.countryText.trimmed()})
            if (!part.isEmpty())
                land << part;

        zcPrinter printer;
        PreparePage(printer, 10);
        zcDocument& doc = *printer.Document();
        PageLayout::AddTemplates(doc, ShopTemplates);
        for (const char* k : {"lName1", "lName2"})
            doc.Templates().ItemAs<zcFormatBlock>(QLatin1String(k))->SetFontItalic(true);
        doc.SetHeaderContent(0, QStringLiteral("Pagina #PageNumber# di #PageTotal#"), QStringLiteral("Arial"), 8, true,
                             false, false, 0, eCentre, 0, 0, 0);
        doc.SetHeader(0, true);
        auto h = [&bill](const char* f) { return Shown(bill.header.value(QLatin1String(f))); };
        // The date is the day of printing, not one stored with the bill. Cells without data are
        // passed as empty texts, so their boxes stay part of the block.
        PageLayout::Row(doc, {{"lComm", QStringLiteral("Commessa:")},
                              {"lAssieme", QStringLiteral("Assieme")},
                              {"lMText", QStringLiteral("DENOMNAZIONE")},
                              {"lDummy3", QString()},
                              {"lDummy1", QString()},
                              {"MATID", h("MATID")},
                              {"MTEXT", h("MTEXT")},
                              {"lName1", QStringLiteral("OFFICINA MECC.")},
                              {"lCom", QStringLiteral("COMPILATO")},
                              {"lData", QStringLiteral("DATA")},
                              {"lName2", company.name},
                              {"lComp2", QString()},
                              {"fData", modEnvironment::Today().toString(QStringLiteral("dd/MM/yyyy"))},
                              {"lDummy2", QString()},
                              {"lLand", land.join(QStringLiteral(" - "))},
                              {"lDummy5", QString()}});
        // One card of four lines per position, each repeating its captions. With no positions the
        // sheet consists of the title block alone.
        for (const QVariantHash& p : bill.positions) {
            auto v = [&p](const char* f) { return Shown(p.value(QLatin1String(f))); };
            // The weight, standard and dimension cells are passed empty, because ReadPrintedBill
            // brings no such values. fPos goes through Number, so position 10 is printed as "010",
            // while the sort above used the plain value.
            PageLayout::Row(doc, {{"lPos", technical ? QStringLiteral("POS") : QStringLiteral("SEQ")},
                                  {"lDesc", QStringLiteral("DESCRIZIONE")},
                                  {"lQty", QStringLiteral("N.PEZZI - Unit")},
                                  {"lPeso1", QStringLiteral("PESO UM")},
                                  {"lPeso2", QStringLiteral("PESO TOT")},
                                  {"fPos", Number(p.value(numberField))},
                                  {"2TEXT", v("MTEXT")},
                                  {"MAQTY", ShownQty(p.value(QStringLiteral("MAQTY")))},
                                  {"fPeso1", QString()},
                                  {"fPeso2", QString()},
                                  {"lMatid", QStringLiteral("CODICE")},
                                  {"PTEXT", v("PTEXT")},
                                  {"lNorma", QStringLiteral("NORMA N°")},
                                  {"lUM", QStringLiteral("DIMESIONE UM")},
                                  {"lUM2", QStringLiteral("UM MU")},
                                  {"MATSE", v("MATSE")},
                                  {"lDummy", QString()},
                                  {"fNorma", QString()},
                                  {"fDimens", QString()},
                                  {"UMQTY", v("UMQTY")}});
        }
        printer.Preview(1, false);
    } catch (...) {
        modMessage::ReportCurrentError(PrintPlace);
    }
}
