// The purchase document laid out in pages: an incoming delivery note ("DTA")
// with its grid of 25 lines a page and its notes, or any other purchase
// document as an order form with its total. It only reads the database.
#include "cPurchase.h"

#include "Recordset.h"
#include "cApplication.h"
#include "cBase.h"
#include "cConditions.h"
#include "cDocs.h"
#include "cPageLayout.h"
#include "clsDB.h"
#include "modDBMain.h"
#include "services/modServices.h"

#include "model/zcDocument.h"
#include "model/zcTextBlock.h"
#include "windows/zcPrinter.h"

using PageLayout::Plain;
using PageLayout::Row;
using PageLayout::TemplateDef;
using PageLayout::Text;
using modDBMain::AddText;
using modDBMain::NullToStr;

namespace {

// PrintDocAcq fills these by name, so a name changed here must change in its Row call too. The
// fifth and sixth values are a cell's left edge and width, and the cells of a row have to meet:
// lDocN starts at 5 and is 30 wide, so lData starts at 35, then lPIVA at 65 and lDtTrasp at 120.
// The value cells repeat these positions under their captions.
const TemplateDef HeaderTemplates[] = {
    {"lCustomer", nullptr, 12, false, 95, 85, eLeft, 13, false, 0},
    {"lCAddress", nullptr, 10, false, 95, 85, eLeft, 12, false, 0},
    {"lCCity", nullptr, 10, false, 95, 85, eLeft, 14, false, 0},
    {"lDocType", nullptr, 12, true, 5, 60, eLeft, 0, false, 2},
    {"lDocN", nullptr, 6, false, 5, 30, eLeft, 13, true, 0},
    {"lData", nullptr, 6, false, 35, 30, eLeft, 13, true, 0},
    {"lPIVA", nullptr, 6, false, 65, 55, eLeft, 13, true, 0},
    {"lDtTrasp", nullptr, 6, false, 120, 60, eLeft, 13, false, 0},
    {"fDocNum", nullptr, 10, false, 5, 30, eCentre, 14, true, 0},
    {"docDate", nullptr, 10, false, 35, 30, eCentre, 14, true, 0},
    {"fPIVA", nullptr, 10, false, 65, 55, eLeft, 14, true, 0},
    {"fDtTrasp", nullptr, 10, false, 120, 60, eLeft, 14, false, 0},
};

// The incoming delivery note's grid: lDesc 95 mm over an 85 mm column.
const TemplateDef DDTTemplates[] = {
    {"lMatid", nullptr, 6, false, 5, 40, eLeft, 15, true, 0},
    {"lDesc", nullptr, 6, false, 45, 95, eLeft, 15, true, 0},
    {"lUM", nullptr, 6, false, 130, 25, eLeft, 15, true, 0},
    {"lQty", nullptr, 6, false, 155, 25, eLeft, 15, false, 0},
    {"matid", nullptr, 10, false, 5, 40, eLeft, 12, true, 0},
    {"fdesc", nullptr, 10, false, 45, 85, eLeft, 12, true, 0},
    {"fUM", nullptr, 10, false, 130, 25, eCentre, 12, true, 0},
    {"fQty", nullptr, 10, false, 155, 25, eRight, 12, false, 0},
    {"lCausale", nullptr, 6, false, 5, 175, eLeft, 13, false, 0},
    {"fCausale", nullptr, 10, false, 5, 175, eLeft, 14, false, 0},
    {"lFirma2", nullptr, 4, false, 5, 175, eLeft, 1, false, 0},
};

// The order form's grid: lDesc 66 mm over a 65 mm column.
const TemplateDef ItemTemplates[] = {
    {"lQty", nullptr, 6, false, 5, 13, eLeft, 15, true, 0},
    {"lMatid", nullptr, 6, false, 18, 30, eLeft, 15, true, 0},
    {"lDesc", nullptr, 6, false, 48, 66, eLeft, 15, true, 0},
    {"lIVA", nullptr, 6, false, 113, 7, eLeft, 15, true, 0},
    {"lDiscount", nullptr, 6, false, 120, 20, eLeft, 15, true, 0},
    {"lPrz", nullptr, 6, false, 140, 20, eLeft, 15, true, 0},
    {"Sez0-Campo33", nullptr, 6, false, 160, 20, eLeft, 15, false, 0},
    {"fQty", nullptr, 10, false, 5, 13, eRight, 12, true, 0, true},
    {"matid", nullptr, 10, false, 18, 30, eLeft, 12, true, 0},
    {"fdesc", nullptr, 10, false, 48, 65, eLeft, 12, true, 0},
    {"iva", nullptr, 10, false, 113, 7, eCentre, 12, true, 0},
    {"fsco", nullptr, 10, false, 120, 20, eRight, 12, true, 0},
    {"fPrz", nullptr, 10, false, 140, 20, eRight, 12, true, 0},
    {"Tot", nullptr, 10, false, 160, 20, eRight, 12, false, 0},
    {"fTotDoc", nullptr, 10, false, 140, 40, eRight, 15, false, 0},
};

// The line budget behind the delivery note's page break and behind the blank rows of both layouts.
// The order form uses it for blank rows alone.
constexpr int LinesPerPage = 25;

void DDTHeadings(zcDocument& doc)
{
    Row(doc, {{"lMatid", QStringLiteral("Articolo/Item")},
              {"lDesc", QStringLiteral("Descrizione/Description")},
              {"lUM", QStringLiteral("U.M./Unit")},
              {"lQty", QStringLiteral("Q.tà / Qty")}});
}

// The order form's headings; with empty texts they also make its filler rows.
void ItemHeadings(zcDocument& doc, bool captions)
{
    // The captions hold accented letters in UTF-8, hence fromUtf8. With captions off every cell
    // gets an empty text but is still written, so its template still applies.
    auto t = [captions](const char* text) { return captions ? QString::fromUtf8(text) : QString(); };
    Row(doc, {{"lQty", t("Q.tà / Qty")},
              {"lMatid", t("Articolo/Item")},
              {"lDesc", t("Descrizione/Description")},
              {"lIVA", t("%IVA")},
              {"lDiscount", t("Sco./Disc.")},
              {"lPrz", t("Prz./Prc.")},
              {"Sez0-Campo33", t("Tot./Tot.")}});
}

// The CR LF pairs of a text.
int LineBreaks(const QString& text)
{
    return static_cast<int>(text.count(QStringLiteral("\r\n")));
}

} // namespace

// Runs first in a job: it sets up the page and the document header before any grid templates are
// added. The two methods below add their own templates to the same document and rely on this.
void cPurchase::pSetHeaderBlocks(zcPrinter& printer)
{
    printer.SetOrientation(zPortrait);
    zcDocument& doc = *printer.Document();
    PageLayout::SetUpPage(doc, false);
    m_app.Docs()->SetDocHeader(printer);
    PageLayout::AddTemplates(doc, HeaderTemplates);
}

// Used for a delivery note in place of pSetItemBlocks. Both sets define names such as lQty, matid,
// fdesc and fQty with different positions, so a job takes one set or the other.
void cPurchase::pSetDDTBlocks(zcPrinter& printer)
{
    printer.SetOrientation(zPortrait);
    PageLayout::AddTemplates(*printer.Document(), DDTTemplates);
}

void cPurchase::pSetItemBlocks(zcPrinter& printer)
{
    printer.SetOrientation(zPortrait);
    PageLayout::AddTemplates(*printer.Document(), ItemTemplates);
}

// Reads the DODA1 header and the DODA2 positions of one document, builds the pages in memory and
// previews them. DOCTP picks the layout, and that choice has to agree all through: templates,
// headings, position rows and closing rows. An exception on the way to the preview skips it and
// ends in the error box.
void cPurchase::PrintDocAcq(const QString& sDocID)
{
    try {
        clsDB& db = *m_app.DB();
        cBase& base = *m_app.Base();
        cConditions cond;
        cond.Add(QStringLiteral("DOCID"), sDocID, opEqual, relNone);
        const RecordsetPtr head = db.GetDataRS(QStringLiteral("DODA1"), nullptr, &cond);
        const RecordsetPtr pos = db.GetDataRSTop(QStringLiteral("DODA2"), nullptr, &cond, QStringLiteral("POSID"), false, 0);
        const Recordset& h = *head;
        // A missing header ends here, in the box.
        const bool ddt = NullToStr(h.Value(QStringLiteral("DOCTP"))) == u"DTA";
        AddressBlock partner;
        base.getBPAddress(partner, NullToStr(h.Value(QStringLiteral("BPSID"))), QString());

        zcPrinter job;
        pSetHeaderBlocks(job);
        if (ddt)
            pSetDDTBlocks(job);
        else
            pSetItemBlocks(job);
        zcDocument& doc = *job.Document();
        m_app.Docs()->SetDocHeaderEx(job, true);

        // The page head, for both layouts. A partner without a title gets the standard salutation.
        // fDtTrasp, under the caption "Rif. Bolla", holds the ORDNR reference and not a date.
        Row(doc, {{"lCustomer", PageLayout::Captioned(partner.title.isEmpty() ? QStringLiteral("Spett./Holder")
                                                                             : partner.title,
                                                      partner.name)},
                  {"lCAddress", partner.streetLine},
                  {"lCCity", partner.zipCityLine},
                  {"lDocType", ddt ? QStringLiteral("DDT in ingresso") : QStringLiteral("Ordine d'Acquisto")},
                  {"lDocN", QStringLiteral("N° Doc. interno")},
                  {"lData", QStringLiteral("Data/Date")},
                  {"lPIVA", QStringLiteral("Partita IVA/VAT Nr.")},
                  {"lDtTrasp", QStringLiteral("Rif. Bolla")},
                  {"fDocNum", AddText(h.Value(QStringLiteral("DOCNR")), QStringLiteral("."), h.Value(QStringLiteral("DOCYE")))},
                  {"docDate", PageLayout::Date(h.Value(QStringLiteral("ORDDT")))},
                  {"fPIVA", partner.vatNumber},
                  {"fDtTrasp", Plain(h.Value(QStringLiteral("ORDNR")))}});
        if (ddt)
            DDTHeadings(doc);
        else
            ItemHeadings(doc, true);

        Recordset& p = *pos;
        // n counts positions, extra the further lines taken by their texts, and page the pages
        // begun. The order form leaves extra and page at their start values.
        int n = 0;
        int page = 1;
        int extra = 0;
        PageLayout::RateCache rates(base);
        for (; !p.Eof(); p.MoveNext()) {
            ++n;
            if (ddt) {
                // n already includes this position. Without texts, position 25 still fits and
                // position 26 starts page 2; the next break comes at 51 > 50. Text lines count
                // too: with 3 extra lines, position 23 gives 26 and breaks. The test stands before
                // the position is written, so no break is set between a position and its own text.
                if (n + extra > LinesPerPage * page) {
                    // The new page hangs on the text written last, so the empty lFirma2 text must
                    // come directly before RecentText. Another text in between would take the
                    // break instead.
                    Text(doc, QString(), QStringLiteral("lFirma2"));
                    doc.DocumentItems().RecentText()->SetNewPage(After_np);
                    DDTHeadings(doc);
                    ++page;
                }
                Row(doc, {{"matid", Plain(p.Value(QStringLiteral("MATID")))},
                          {"fdesc", NullToStr(p.Value(QStringLiteral("MATXT")))},
                          {"fUM", Plain(p.Value(QStringLiteral("UMQTY")))},
                          {"fQty", Plain(p.Value(QStringLiteral("ORQTY")))}});
                const QString text = NullToStr(p.Value(QStringLiteral("PTEXT")));
                if (!text.isEmpty()) {
                    // The text gets a row of its own, with the other three cells written empty to
                    // keep the grid complete. It counts as one line plus one for each CR LF pair,
                    // so a text with two pairs adds 3 to extra; a bare line feed adds nothing.
                    Row(doc, {{"matid", QString()}, {"fdesc", text}, {"fUM", QString()}, {"fQty", QString()}});
                    extra += 1 + LineBreaks(text);
                }
            } else {
                const Rate rate = rates.Of(NullToStr(p.Value(QStringLiteral("IVAID"))));
                Row(doc, {{"fQty", AddText(p.Value(QStringLiteral("ORQTY")), QStringLiteral(" "),
                                           p.Value(QStringLiteral("UMQTY")))},
                          {"matid", Plain(p.Value(QStringLiteral("MATID")))},
                          {"fdesc", NullToStr(p.Value(QStringLiteral("MATXT")))},
                          {"iva", rate.ToPlainDisplay()},
                          {"fsco", Plain(p.Value(QStringLiteral("SCOPR")))},
                          {"fPrz", PageLayout::Money(p.Value(QStringLiteral("NETPR")))},
                          {"Tot", PageLayout::Money(p.Value(QStringLiteral("NETVL")))}});
            }
        }
        if (ddt) {
            // Blank rows bring a short grid up to 25 lines. Seven positions with 3 extra lines
            // start at 10 and get 15 rows; from 25 lines on the loop does not run.
            for (int i = n + extra; i < LinesPerPage; ++i)
                Row(doc, {{"matid", QString()}, {"fdesc", QString()}, {"fUM", QString()}, {"fQty", QString()}});
            Row(doc, {{"lCausale", QStringLiteral("Note:")}, {"fCausale", NullToStr(h.Value(QStringLiteral("HTEXT")))}});
        } else {
            // Here positions alone count: 4 of them get 21 blank rows. These rows use the heading
            // templates, not those of the position cells.
            for (int i = n; i < LinesPerPage; ++i)
                ItemHeadings(doc, false);
            // The total is the header's stored TOTVL. It is not added up from the positions
            // printed above it.
            Text(doc,
                 PageLayout::Captioned(QStringLiteral("Totale Ord.Acquisto in euro"), QString())
                     + PageLayout::Money(h.Value(QStringLiteral("TOTVL"))),
                 QStringLiteral("fTotDoc"));
        }
        job.Preview(1, false);
    } catch (...) {
        // The box has always named the sales service here.
        modServices::ReportPrintError(QStringLiteral("Modulo di classe cSalesDelivery->PrintDocAcq"));
    }
}
