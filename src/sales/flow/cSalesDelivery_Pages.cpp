// The sales documents laid out in pages through the print library: the
// invoice, the delivery note and the sales order. Each printout reads its
// rows, fills the page templates by key and ends in the library's preview;
// any failure ends it in its own box, and the job with its blocks is dropped.
#include "cSalesDelivery.h"

#include "Fixed.h"
#include "Recordset.h"
#include "TorvikError.h"
#include "Variant.h"
#include "cApplication.h"
#include "cBPartner.h"
#include "cBase.h"
#include "cConditions.h"
#include "cDocs.h"
#include "cPageLayout.h"
#include "clsDB.h"
#include "modDBMain.h"
#include "services/modServices.h"

#include "model/zcDocument.h"
#include "model/zcFormatBlock.h"
#include "model/zcTextBlock.h"
#include "windows/zcPrinter.h"

using PageLayout::Date;
using PageLayout::Money;
using PageLayout::Plain;
using PageLayout::RateCache;
using PageLayout::Row;
using PageLayout::TemplateDef;
using PageLayout::Text;
using PageLayout::Value;
using modDBMain::AddText;
using modDBMain::NullToStr;

namespace {

// Named by the invoice's item and description cells and by its notes block. Template rows with
// nullptr in the second place name no font.
const char* const Times = "Times New Roman";

// The invoice page: heading, addressee, document data, payment and bank, the
// line table, the VAT summary and the total. lDesc is 76 mm over a 75 mm
// column and fEndTIva 20 mm, as the printed form has always had them.
const TemplateDef InvoiceTemplates[] = {
    {"lDocType", nullptr, 14, true, 5, 55, eLeft, 0, true, 0},
    {"lCustomer", nullptr, 11, true, 95, 90, eLeft, 0, false, 0},
    {"lCCity", nullptr, 11, false, 95, 90, eLeft, 0, false, 0},
    {"lCAddress", nullptr, 11, false, 95, 90, eLeft, 0, false, 0},
    {"lDocN", nullptr, 6, false, 5, 30, eLeft, 13, true, 0},
    {"lData", nullptr, 6, false, 35, 30, eLeft, 13, true, 0},
    {"lPIVA", nullptr, 6, false, 65, 55, eLeft, 13, true, 0},
    {"lFisc", nullptr, 6, false, 120, 60, eLeft, 13, false, 0},
    {"fDocNum", nullptr, 10, false, 5, 30, eCentre, 14, true, 0},
    {"docDate", nullptr, 10, false, 35, 30, eCentre, 14, true, 0},
    {"fPIVA", nullptr, 10, false, 65, 55, eLeft, 14, true, 0},
    {"fFISC", nullptr, 10, false, 120, 60, eLeft, 14, false, 0},
    {"lTPag", nullptr, 6, false, 5, 80, eLeft, 13, true, 0},
    {"lBank", nullptr, 6, false, 85, 95, eLeft, 13, false, 0},
    {"fPAg", nullptr, 10, false, 5, 80, eLeft, 14, true, 0},
    {"fBank", nullptr, 10, false, 85, 95, eLeft, 14, false, 0},
    {"lQty", nullptr, 6, false, 5, 13, eLeft, 15, true, 0},
    {"lMatid", nullptr, 6, false, 18, 30, eLeft, 15, true, 0},
    {"lDesc", nullptr, 6, false, 48, 76, eLeft, 15, true, 0},
    {"lIVA", nullptr, 6, false, 123, 7, eLeft, 15, true, 0},
    // "Sco./Disc." in 6 points wraps in 10 mm: a size smaller, closer to its frame.
    {"lDiscount", nullptr, 5.5, false, 130, 10, eLeft, 15, true, 0, false, 0.5f},
    {"lPrz", nullptr, 6, false, 140, 20, eLeft, 15, true, 0},
    {"Sez0-Campo33", nullptr, 6, false, 160, 20, eLeft, 15, false, 0},
    {"fQty", nullptr, 10, false, 5, 13, eRight, 12, true, 0, true},
    {"matid", Times, 8, false, 18, 30, eLeft, 12, true, 0},
    {"fdesc", Times, 10, false, 48, 75, eLeft, 12, true, 0},
    {"iva", nullptr, 10, false, 123, 7, eCentre, 12, true, 0},
    {"fsco", nullptr, 10, false, 130, 10, eRight, 12, true, 0},
    {"fPrz", nullptr, 10, false, 140, 20, eRight, 12, true, 0},
    {"Tot", nullptr, 10, false, 160, 20, eRight, 12, false, 0},
    {"lImpo", nullptr, 6, false, 5, 33, eLeft, 13, true, 0},
    {"lTIva", nullptr, 6, false, 38, 10, eLeft, 13, true, 0},
    {"lTotImp", nullptr, 6, false, 48, 82, eLeft, 13, true, 0},
    {"lDummy1", nullptr, 6, false, 130, 50, eLeft, 5, false, 0},
    {"fImpo", nullptr, 10, false, 5, 33, eRight, 12, true, 0},
    {"fTIva", nullptr, 10, false, 38, 10, eCentre, 12, true, 0},
    {"fTotImp", nullptr, 10, false, 48, 82, eLeft, 12, false, 0},
    {"fEndImpo", nullptr, 10, false, 5, 33, eRight, 1, true, 0},
    {"fEndTIva", nullptr, 10, false, 38, 20, eCentre, 1, true, 0},
    {"fEndTotImp", nullptr, 10, false, 58, 72, eRight, 1, false, 0},
    {"fTotDoc", nullptr, 10, false, 140, 40, eRight, 15, false, 0},
};

// The delivery-note page. lDesc is 95 mm over an 85 mm column; iva is kept
// though no printout writes it.
const TemplateDef DeliveryTemplates[] = {
    {"lDestino", nullptr, 12, false, 5, 85, eLeft, 13, true, 0},
    {"lCustomer", nullptr, 12, false, 95, 85, eLeft, 13, false, 0},
    {"lDestAddr", nullptr, 10, false, 5, 85, eLeft, 12, true, 0},
    {"lCAddress", nullptr, 10, false, 95, 85, eLeft, 12, false, 0},
    {"lAddrCity", nullptr, 10, false, 5, 85, eLeft, 14, true, 0},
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
    {"lNote", nullptr, 6, false, 5, 175, eLeft, 13, false, 0},
    {"fNote", nullptr, 10, false, 5, 175, eLeft, 14, false, 0},
    {"lMatid", nullptr, 6, false, 5, 40, eLeft, 15, true, 0},
    {"lDesc", nullptr, 6, false, 45, 95, eLeft, 15, true, 0},
    {"lUM", nullptr, 6, false, 130, 25, eLeft, 15, true, 0},
    {"lQty", nullptr, 6, false, 155, 25, eLeft, 15, false, 0},
    {"matid", nullptr, 10, false, 5, 40, eLeft, 12, true, 0},
    {"iva", nullptr, 10, false, 113, 7, eCentre, 12, true, 0},
    {"fdesc", nullptr, 10, false, 45, 85, eLeft, 12, true, 0},
    {"fUM", nullptr, 10, false, 130, 25, eCentre, 12, true, 0},
    {"fQty", nullptr, 10, false, 155, 25, eRight, 12, false, 0},
    {"lCausale", nullptr, 6, false, 5, 175, eLeft, 13, false, 0},
    {"fCausale", nullptr, 10, false, 5, 175, eLeft, 14, false, 0},
    {"lAspect", nullptr, 6, false, 5, 80, eLeft, 13, true, 0},
    {"lNumColl", nullptr, 6, false, 85, 45, eLeft, 13, true, 0},
    {"lPeso", nullptr, 6, false, 130, 50, eLeft, 13, false, 0},
    {"fAspect", nullptr, 10, false, 5, 80, eLeft, 14, true, 0},
    {"fNumCol", nullptr, 10, false, 85, 45, eLeft, 14, true, 0},
    {"fPeso", nullptr, 10, false, 130, 50, eRight, 14, false, 0},
    {"lFirma", nullptr, 8, false, 5, 175, eLeft, 13, false, 0},
    {"lFirma2", nullptr, 4, false, 5, 175, eLeft, 14, false, 0},
};

// Salutation printed above the customer's name when the address carries no title of its own.
const QString Holder = QStringLiteral("Spett./Holder");

// The rows of one table, DOCID = id; positions by POSID.
RecordsetPtr Read(clsDB& db, cConditions& cond, const char* table, const QVariant& id, bool byPosition = false)
{
    // Callers pass one condition object through several reads, so it is emptied first; otherwise
    // the previous table's DOCID would stay in the filter. On return it still holds DOCID = id,
    // and PrintDDTCons builds its next query on that.
    cond.Clear(true);
    cond.Add(QStringLiteral("DOCID"), id, opEqual, relNone);
    const QString source = QString::fromUtf8(table);
    return byPosition ? db.GetDataRSTop(source, nullptr, &cond, QStringLiteral("POSID"), false, 0)
                      : db.GetDataRS(source, nullptr, &cond);
}

// A Null amount counts 0.
Currency Amount(const QVariant& v)
{
    return HasValue(v) ? v.value<Currency>() : Currency();
}

// A text's estimate of extra table rows: its length in 35-character lines, rounded.
int Estimate(const QString& text)
{
    // Integer form of length / 35 rounded to the nearest whole. 17 characters give 69 / 70 = 0, 18
    // give 71 / 70 = 1, 52 still give 1 and 53 give 141 / 70 = 2. A short text therefore adds no
    // extra row to the count.
    return (static_cast<int>(text.size()) * 2 + 35) / 70;
}

// The column headings of the line table, again after every page break.
void InvoiceHeadings(zcDocument& doc)
{
    // The cells are written left to right, in the order of the columns. The key Sez0-Campo33 is
    // the heading over the Tot column, at 160 mm; the keys here must stay equal to those in
    // InvoiceTemplates.
    Row(doc, {{"lQty", QStringLiteral("Q.tà / Qty")},
              {"lMatid", QStringLiteral("Articolo/Item")},
              {"lDesc", QStringLiteral("Descrizione/Description")},
              {"lIVA", QStringLiteral("%IVA")},
              {"lDiscount", QStringLiteral("Sco./Disc.")},
              {"lPrz", QStringLiteral("Prz./Prc.")},
              {"Sez0-Campo33", QStringLiteral("Tot./Tot.")}});
}

// Kept apart from PrintDDTCons because the same headings are needed on the first page and again
// from its page break. The four cells run from 5 mm to the right edge at 180 mm.
void DeliveryHeadings(zcDocument& doc)
{
    Row(doc, {{"lMatid", QStringLiteral("Articolo/Item")},
              {"lDesc", QStringLiteral("Descrizione/Description")},
              {"lUM", QStringLiteral("U.M./Unit")},
              {"lQty", QStringLiteral("Q.tà / Qty")}});
}

// The VAT summary's labels, its lines (an empty one when fewer than two) and
// the total beside the last line.
void VatSummary(zcDocument& doc, Recordset& iva, cBase* base, const QString& totalCaption, const QVariant& total)
{
    // Prints the set that the position loops filled through AggregateIVASet, so it has to run
    // after the last position. The total is not summed from that set: the caller hands it over
    // from the document header. A null base leaves the exemption names out, as the order printout
    // does.
    Row(doc, {{"lImpo", QStringLiteral("Imponibilie/Taxaible")},
              {"lTIva", QStringLiteral("%IVA")},
              {"lTotImp", QStringLiteral("Importi iva-cod. esenzione / Tax exemption")},
              {"lDummy1", QString()}});
    // The cursor stands where the last aggregation left it, so the set is rewound before reading,
    // and an empty set is not touched at all.
    if (iva.RecordCount() > 0) {
        for (iva.MoveFirst(); !iva.Eof(); iva.MoveNext()) {
            // The rate decides whether the exemption name is added: a code at 0 % prints its
            // amount, a space and the text of that code, while a code at 22 % prints the amount
            // alone.
            const Rate rate = iva.Value(QStringLiteral("IVAPERC")).value<Rate>();
            QString amount = Money(iva.Value(QStringLiteral("IVAVAL")));
            // The invoice names the exemption of a 0 % code after its amount.
            if (base && rate == 0)
                amount = amount + u' ' + base->GetCIVAText(NullToStr(iva.Value(QStringLiteral("IVAID"))));
            Row(doc, {{"fImpo", Money(iva.Value(QStringLiteral("NETVAL")))},
                      {"fTIva", rate.ToPlainDisplay()},
                      {"fTotImp", amount}});
        }
    }
    // One blank line goes in for zero or one code. With no codes the box has one line, with one
    // code it has two, and from two codes on nothing is added.
    if (iva.RecordCount() < 2)
        Row(doc, {{"fImpo", QString()}, {"fTIva", QString()}, {"fTotImp", QString()}});
    // Acts on the text written last, which is the fTotImp cell of the final summary line, real or
    // blank. It must stay between that row and the total: a row written in between would move the
    // total away from its place. The fTotDoc cell starts at 140 mm, clear of the summary columns
    // that end at 130 mm.
    doc.DocumentItems().RecentText()->SetVAlignNextItem(true);
    Text(doc, PageLayout::Captioned(totalCaption, QString()) + Money(total), QStringLiteral("fTotDoc"));
    // Closes the summary with empty cells just 1 mm high that carry the column frames to the
    // bottom of the box.
    Row(doc, {{"fEndImpo", QString()}, {"fEndTIva", QString()}, {"fEndTotImp", QString()}});
}

// The addressee's name and address lines, then the number, date, VAT number
// and fiscal code boxes of the invoice grid (the invoice and the order).
void PartnerAndNumber(zcDocument& doc, const AddressBlock& partner, const QString& numberCaption, const Recordset& head)
{
    // Pairs are written in the order given and a key may come twice: the second, empty lCCity
    // leaves a blank line between the address and the boxes. The four captions must all precede
    // the four values, since they form one band above the other. Number 12 of year 2024 prints as
    // 12.2024.
    Row(doc, {{"lCustomer", partner.name},
              {"lCAddress", partner.streetLine},
              {"lCCity", partner.zipCityLine},
              {"lCCity", QString()},
              {"lDocN", numberCaption},
              {"lData", QStringLiteral("Data/Date")},
              {"lPIVA", QStringLiteral("Partita IVA/VAT Nr.")},
              {"lFisc", QStringLiteral("Codice Fiscale")},
              {"fDocNum", AddText(head.Value(QStringLiteral("DOCNR")), QStringLiteral("."), head.Value(QStringLiteral("DOCYE")))},
              {"docDate", Date(head.Value(QStringLiteral("ORDDT")))},
              {"fPIVA", partner.vatNumber},
              {"fFISC", partner.fiscalCode}});
}

// The printout's running height on the current page, mm: its own count,
// never the library's page position.
class RunningHeight
{
public:
    // The first value covers what stands above the line table on page one, the next value what the
    // shorter heading takes on later pages. With 130, 70 and 250 the first page has 120 mm for
    // rows and a later page 180 mm.
    RunningHeight(float first, float next, float limit) : m_next(next), m_limit(limit), m_value(first) {}
    void Add(float mm) { m_value += mm; }
    float Value() const { return m_value; }
    // Above the limit (not at it) the page is closed and the next one begun.
    bool NeedsBreak() const { return m_value > m_limit; }
    // Restarts from the height of the continuation heading, not from zero. Call it after that
    // heading is written, because the heading rows themselves are not added to the count.
    void NewPage() { m_value = m_next; }

private:
    // Start value for the pages after the first, in mm.
    float m_next;
    float m_limit;
    float m_value;
};

} // namespace

// ---- Invoice ---------------------------------------------------------------------

void cSalesDelivery::pSetInvoiceTemplates(zcPrinter& printer)
{
    // Shared by the invoice and the sales order, so a change to InvoiceTemplates shows in both
    // printouts. The templates have to be in the document before any Text or Row call names one of
    // their keys.
    zcDocument& doc = *printer.Document();
    PageLayout::SetUpPage(doc, true);
    m_app.Docs()->SetDocHeader(printer);
    PageLayout::AddTemplates(doc, InvoiceTemplates);
}

// Reads the header, terms, bank and address before the print job is created, so a failed read
// there leaves no job behind. Then come the heading boxes, the line table with its page breaks,
// the blank rows and the VAT summary. The position loop does two things at once: it prints the
// lines and gathers their amounts by VAT code for the summary.
void cSalesDelivery::PrintInvoice(const QString& sDocID)
{
    try {
        clsDB& db = *m_app.DB();
        cBase& base = *m_app.Base();
        cDocs& docs = *m_app.Docs();
        cConditions cond;
        const RecordsetPtr head = Read(db, cond, "DFAT1", sDocID);
        const RecordsetPtr pos = Read(db, cond, "DFAT2", sDocID, true);
        const RecordsetPtr terms = Read(db, cond, "DFAT3", sDocID);
        const Recordset& h = *head;
        // A missing header ends here, in the box.
        const QString ftype = NullToStr(h.Value(QStringLiteral("FTYPE")));
        // Type C marks a sales invoice. It selects the title wording below and is also required
        // for delivery note references: on other types isDeliveryRef is false whatever RFTYP
        // holds.
        const bool sales = ftype == u"C";
        // Serves both the header row and the position rows, which carry the same RFTYP and RFDOC
        // fields. The trim lets a value padded with blanks still match.
        auto isDeliveryRef = [&](const Recordset& rs) {
            return sales && NullToStr(rs.Value(QStringLiteral("RFTYP"))).trimmed() == u"C";
        };
        // Stays null when the header points to no delivery note; the reference lambda accepts that
        // and prints nothing.
        RecordsetPtr headRef;
        if (isDeliveryRef(h))
            headRef = Read(db, cond, "DDEL3", h.Value(QStringLiteral("RFDOC")));
        const QVariant bankId = Value(*terms, QStringLiteral("BNKID"));
        QString coordinates;
        // Bank details are looked up for an id above 0. In the other cases, and when MBPS3 has no
        // such row, coordinates stays empty and its box prints blank, but the invoice still goes
        // out.
        if (modDBMain::NullToLng(bankId) > 0) {
            cond.Clear(true);
            cond.Add(QStringLiteral("BNKID"), bankId, opEqual, relNone);
            const RecordsetPtr bank = db.GetDataRS(QStringLiteral("MBPS3"), nullptr, &cond);
            if (!bank->Eof()) {
                const Recordset& b = *bank;
                coordinates = AddText(QStringLiteral("ABI: "), b.Value(QStringLiteral("ABICD")), QStringLiteral(" CAB: "),
                                      b.Value(QStringLiteral("CABCD")), QStringLiteral(" C/C: "),
                                      b.Value(QStringLiteral("CCNCD")));
                // The CIN is added separately so that its label does not appear without a value. A
                // bank with all four codes gives a text of the form ABI: 1 CAB: 2 C/C: 3 CIN: X.
                const QString cin = NullToStr(b.Value(QStringLiteral("CINCD")));
                if (!cin.isEmpty())
                    coordinates += QStringLiteral(" CIN: ") + cin;
            }
        }
        AddressBlock partner;
        base.getBPAddress(partner, NullToStr(h.Value(QStringLiteral("BPSID"))), QString());

        zcPrinter job;
        pSetInvoiceTemplates(job);
        // The notes and the table cells add to this count; the boxes above them are already
        // contained in the 130. A change to the height of those boxes needs a matching change
        // here, or breaks come too early or too late.
        RunningHeight height(130, 70, 250);
        zcDocument& doc = *job.Document();
        docs.SetDocHeaderEx(job, true);

        // CTYPE picks invoice, debit note or credit note, and the sales flag picks the wording for
        // a sale or a purchase. A code other than N, D or C leaves kind empty and prints no title
        // line.
        const QString ctype = NullToStr(h.Value(QStringLiteral("CTYPE")));
        QString kind;
        if (ctype == u"N")
            kind = sales ? QStringLiteral("Fattura/Invoice") : QStringLiteral("Fattura d'Acquisto");
        else if (ctype == u"D")
            kind = sales ? QStringLiteral("Nota Addebito/Debit ") : QStringLiteral("Nota Addebito d'Acquisto ");
        else if (ctype == u"C")
            kind = sales ? QStringLiteral("Nota Accredito/Credit ") : QStringLiteral("Nota Accredito d'Acquisto ");
        if (!kind.isEmpty())
            Text(doc, kind, QStringLiteral("lDocType"));
        Text(doc, partner.title.isEmpty() ? Holder : partner.title, QStringLiteral("lCCity"));
        // Any state but CL, an empty one included, adds the proforma line under the title, so an
        // invoice loses this mark once its state is CL.
        if (NullToStr(h.Value(QStringLiteral("DOCST"))).trimmed() != u"CL")
            Text(doc, QStringLiteral("Fattura proforma"), QStringLiteral("lDocType"));
        PartnerAndNumber(doc, partner, QStringLiteral("Fattura num./Invoice nr."), h);
        // The same four keys are used twice to make two bands of captions and values. The first
        // band shows the bank coordinates with its right half left blank, the second the payment
        // terms and the bank's name.
        Row(doc, {{"lTPag", QStringLiteral("Coordinate bancarie/Data Bank")},
                  {"lBank", QString()},
                  {"fPAg", coordinates},
                  {"fBank", QString()},
                  {"lTPag", QStringLiteral("Pagamento/Payment")},
                  {"lBank", QStringLiteral("Banca di appoggio/Name of Bank")},
                  {"fPAg", base.GetPaymentText(NullToStr(Value(*terms, QStringLiteral("PAYID"))))},
                  {"fBank", m_app.BPartner()->GetBPBankText(NullToStr(bankId))}});
        // The notes run over the full 175 mm above the table. Their measured height is added to
        // the count, so long notes leave fewer rows on the first page.
        const QString notes = NullToStr(h.Value(QStringLiteral("HTEXT")));
        if (!notes.isEmpty())
            height.Add(PageLayout::MeasuredBlock(doc, PageLayout::Captioned(QStringLiteral("Note/Notes "), notes.trimmed()),
                                                 5, 175, fbsAll, false, QString(), false, QString::fromUtf8(Times), 8));
        InvoiceHeadings(doc);

        // A description cell holds the column between item and VAT rate; its
        // measured height is what the running height adds up.
        auto cell = [&](const QString& text) { height.Add(PageLayout::MeasuredBlock(doc, text, 48, 75, fbsLeftRight, true)); };
        // Writes the four columns right of the description. A text row is complete as fQty, matid,
        // cell and then tail; leaving one out would break the column frames and shift what
        // follows.
        auto tail = [&] { Row(doc, {{"iva", QString()}, {"fsco", QString()}, {"fPrz", QString()}, {"Tot", QString()}}); };
        auto reference = [&](const RecordsetPtr& ref) {
            // A delivery note without its terms row has no reference to print.
            if (!ref || ref->Eof())
                return;
            const Recordset& r = *ref;
            // Quantity and item stay empty so that the delivery note's number, year and date line
            // up under the descriptions.
            Row(doc, {{"fQty", QString()}, {"matid", QString()}});
            cell(AddText(QStringLiteral("Doc. di trasporto: "), r.Value(QStringLiteral("DOCNR")), QStringLiteral("."),
                         r.Value(QStringLiteral("DOCYE")), QStringLiteral(" del "), Date(r.Value(QStringLiteral("DTDEL")))));
            tail();
        };
        // Called between finished rows, so a row is not cut in two. Starting from 130, twelve rows
        // of 10 mm reach 250 and stay on the page; a thirteenth makes 260 and starts a new one,
        // with the count back at 70. The order matters: close the table, write the continuation
        // header, repeat the column headings, then reset.
        auto pageBreak = [&] {
            if (!height.NeedsBreak())
                return;
            PageLayout::ClosingRule(doc);
            docs.SetDocHeaderEx(job, false);
            PageLayout::Spacer(doc);
            InvoiceHeadings(doc);
            height.NewPage();
        };
        // A reference held by the invoice header is printed once, above the first position.
        // References held by single positions follow their own line inside the loop.
        reference(headRef);

        // Without a VAT set the printout ends here, with no preview and no message.
        const std::shared_ptr<Recordset> iva = docs.CreateIVASet();
        if (!iva)
            return;
        RateCache rates(base);
        Recordset& p = *pos;
        // Starts at the row where the read left the cursor, with no rewind. An invoice without
        // positions skips the loop and still prints blank rows and the summary.
        for (; !p.Eof(); p.MoveNext()) {
            const QString code = NullToStr(p.Value(QStringLiteral("IVAID")));
            // Quantity and unit share one cell, for example 10 PZ.
            Text(doc, AddText(p.Value(QStringLiteral("ORQTY")), QStringLiteral(" "),
                              NullToStr(p.Value(QStringLiteral("UMQTY"))).trimmed()),
                 QStringLiteral("fQty"));
            Text(doc, NullToStr(p.Value(QStringLiteral("MATID"))).trimmed(), QStringLiteral("matid"));
            // The description is the one cell of the row that is measured, so the running height
            // grows by its height even when it wraps over several lines.
            cell(NullToStr(p.Value(QStringLiteral("MATXT"))).trimmed());
            Row(doc, {{"iva", rates.Of(code).ToPlainDisplay()},
                      {"fsco", Plain(p.Value(QStringLiteral("SCOPR")))},
                      {"fPrz", Money(p.Value(QStringLiteral("NETPR")))},
                      {"Tot", Money(p.Value(QStringLiteral("NETVL")))}});
            // The height is tested three times per position: after the line, after its reference
            // and after its extra text. The rows of one position may thus end up on two pages.
            pageBreak();
            if (isDeliveryRef(p))
                reference(Read(db, cond, "DDEL3", p.Value(QStringLiteral("RFDOC"))));
            pageBreak();
            const QString extra = NullToStr(p.Value(QStringLiteral("PTEXT")));
            if (!extra.isEmpty()) {
                // The quantity cell of the extra text row is a block of its own, keyed by the
                // row's position, such as 3QY for the third. Its returned height is left out on
                // purpose: the cell call below counts this row, and adding both would count it
                // twice. The 5 and 13 repeat the left edge and width of fQty and must follow that
                // template.
                PageLayout::MeasuredBlock(doc, QString(), 5, 13, fbsLeftRight, true,
                                          QString::number(p.AbsolutePosition()) + QStringLiteral("QY"), true);
                Text(doc, QString(), QStringLiteral("matid"));
                cell(extra.trimmed());
                tail();
            }
            pageBreak();
            // Adds the line's total, net and VAT amounts to its code's entry in the set. This
            // happens for each position, with or without a reference or extra text.
            docs.AggregateIVASet(*iva, code, Amount(p.Value(QStringLiteral("TOTVL"))),
                                 Amount(p.Value(QStringLiteral("NETVL"))), Amount(p.Value(QStringLiteral("IVAVL"))));
        }
        // Blank rows stretch the table so that the summary sits low on the page. From 221 with
        // rows of 5 mm the count goes 226, 231, 236 and stops after three. The mark of 235 lies
        // below the break limit of 250. The loop ends because an empty cell still measures more
        // than zero; keep that true when changing the cell.
        while (height.Value() < 235) {
            Row(doc, {{"fQty", QString()}, {"matid", QString()}});
            cell(QString());
            tail();
        }
        // Passing base makes the summary name the exemption of 0 % codes. The total is the stored
        // TOTVL of the header, not a sum of the printed lines.
        VatSummary(doc, *iva, &base, QStringLiteral("Totale fattura in euro/Total Invoice Euro"),
                   h.Value(QStringLiteral("TOTVL")));
        job.Preview(1, false);
    } catch (...) {
        modServices::ReportPrintError(Place("PrintInvoice"));
    }
}

// ---- Delivery note -----------------------------------------------------------------

void cSalesDelivery::pSetDeliveryTemplates(zcPrinter& printer)
{
    // The orientation is set before the page setup, which then works on the upright sheet.
    printer.SetOrientation(zPortrait);
    zcDocument& doc = *printer.Document();
    PageLayout::SetUpPage(doc, true);
    m_app.Docs()->SetDocHeader(printer);
    PageLayout::AddTemplates(doc, DeliveryTemplates);
}

// One layout serves two documents. With bDDT the number, year, date and start of transport come
// from the terms row in DDEL3; without it the number, year and date come from the header in DDEL1
// and the start box shows a slash. The positions are the same in both cases.
void cSalesDelivery::PrintDDTCons(const QString& sDocID, bool bDDT)
{
    try {
        clsDB& db = *m_app.DB();
        cBase& base = *m_app.Base();
        cDocs& docs = *m_app.Docs();
        cConditions cond;
        const RecordsetPtr head = Read(db, cond, "DDEL1", sDocID);
        const RecordsetPtr pos = Read(db, cond, "DDEL2", sDocID, true);
        const RecordsetPtr terms = Read(db, cond, "DDEL3", sDocID);
        // Extends the condition left by the DDEL3 read just above to DOCID = id and PARCD = DM. It
        // must directly follow a read of this same document: another read in between would make it
        // look for the destination under a different id.
        cond.Add(QStringLiteral("PARCD"), QStringLiteral("DM"), opEqual, relAnd);
        const bool destination = !db.GetDataRS(QStringLiteral("DDEL4"), nullptr, &cond)->Eof();
        const Recordset& h = *head;
        const QString customerId = NullToStr(h.Value(QStringLiteral("BPSID")));
        auto term = [&](const char* name) { return Value(*terms, QString::fromUtf8(name)); };
        AddressBlock customer, dest, carrier;
        base.getBPAddress(customer, customerId, QString());
        // The destination is looked up under the customer's own id with the role DM. When the note
        // has no such role, dest stays empty: the box reads IDEM and its address lines are blank.
        if (destination)
            base.getBPAddress(dest, customerId, QStringLiteral("DM"));
        // A note without a carrier keeps the empty address block, so the carrier box prints the
        // transport type and the colon with no name after it.
        const QString carrierId = NullToStr(term("DELID"));
        if (!carrierId.isEmpty())
            base.getBPAddress(carrier, carrierId, QString());

        zcPrinter job;
        pSetDeliveryTemplates(job);
        // Same scheme as on the invoice, with this form's own figures: 135 mm of rows on the first
        // page and 185 mm on later ones.
        RunningHeight height(120, 70, 255);
        zcDocument& doc = *job.Document();
        docs.SetDocHeaderEx(job, true);

        // The first six cells alternate between the left and the right half, so destination and
        // customer stand side by side: names, then streets, then towns. Swapping the order of the
        // pairs would mix the two addresses.
        Row(doc, {{"lDestino", PageLayout::Captioned(QStringLiteral("Destinazione/Destination "),
                                                     destination ? dest.name : QStringLiteral("IDEM"))},
                  {"lCustomer", PageLayout::Captioned(customer.title.isEmpty() ? Holder : customer.title, customer.name)},
                  {"lDestAddr", dest.streetLine},
                  {"lCAddress", customer.streetLine},
                  {"lAddrCity", dest.zipCityLine},
                  {"lCCity", customer.zipCityLine},
                  {"lDocType", bDDT ? QStringLiteral("Documento di Trasporto") : QStringLiteral("Doumento di Consegna")},
                  {"lDocN", bDDT ? QStringLiteral("DDT Numero/Document nr.") : QStringLiteral("Consegna num./Delivery nr.")},
                  {"lData", QStringLiteral("Data/Date")},
                  {"lPIVA", QStringLiteral("Partita IVA/VAT Nr.")},
                  {"lDtTrasp", QStringLiteral("Inizio Trasporto/Start Delibery")},
                  {"fDocNum", bDDT ? AddText(term("DOCNR"), QStringLiteral("."), term("DOCYE"))
                                   : AddText(h.Value(QStringLiteral("DOCNR")), QStringLiteral("."),
                                             h.Value(QStringLiteral("DOCYE")))},
                  {"docDate", Date(bDDT ? term("DTDEL") : h.Value(QStringLiteral("ORDDT")))},
                  {"fPIVA", customer.vatNumber},
                  {"fDtTrasp", bDDT ? NullToStr(term("STSTA")) : QStringLiteral("/")},
                  {"lNote", QStringLiteral("Vettore/Carrier")},
                  {"fNote", base.GetTRTypeText(NullToStr(term("TRAID"))) + QStringLiteral(" : ") + carrier.name}});
        DeliveryHeadings(doc);

        // The 45 and 85 are the left edge and width of the fdesc template. They are repeated here
        // because a measured cell takes its geometry from the call.
        auto cell = [&](const QString& text) { height.Add(PageLayout::MeasuredBlock(doc, text, 45, 85, fbsLeftRight, true)); };
        // Works like the break of the invoice, but repeats the four delivery headings. As there,
        // the count restarts after the new heading has been written.
        auto pageBreak = [&] {
            if (!height.NeedsBreak())
                return;
            PageLayout::ClosingRule(doc);
            docs.SetDocHeaderEx(job, false);
            PageLayout::Spacer(doc);
            DeliveryHeadings(doc);
            height.NewPage();
        };
        // Writes a row with nothing but a description: the comment under a position when text is
        // given, a filler when it is empty. The unit and quantity cells are written too, to keep
        // the column frames whole.
        auto emptyRow = [&](const QString& text) {
            Text(doc, QString(), QStringLiteral("matid"));
            cell(text);
            Row(doc, {{"fUM", QString()}, {"fQty", QString()}});
        };
        Recordset& p = *pos;
        for (; !p.Eof(); p.MoveNext()) {
            Text(doc, Plain(p.Value(QStringLiteral("MATID"))), QStringLiteral("matid"));
            cell(NullToStr(p.Value(QStringLiteral("MATXT"))));
            Row(doc, {{"fUM", Plain(p.Value(QStringLiteral("UMQTY")))}, {"fQty", Plain(p.Value(QStringLiteral("ORQTY")))}});
            pageBreak();
            // The comment comes from CTEXT; the invoice takes its extra text from PTEXT.
            const QString comment = NullToStr(p.Value(QStringLiteral("CTEXT")));
            if (!comment.isEmpty())
                emptyRow(comment.trimmed());
            pageBreak();
        }
        // Fills up to 240, below the break limit of 255, so the fillers need no page break of
        // their own. A table that already ends at 240 or more gets none. As on the invoice, the
        // loop relies on an empty cell having some height.
        while (height.Value() < 240)
            emptyRow(QString());

        // A null weight prints as a zero quantity followed by Kg, not as an empty box.
        const QVariant weight = term("PAKWE");
        Row(doc, {{"lCausale", QStringLiteral("Causale del trasporto/Cause of Trasport")},
                  {"fCausale", base.GetTRReasonText(NullToStr(term("TYDID")))},
                  {"lAspect", QStringLiteral("Aspetto dei beni/Packing")},
                  {"lNumColl", QStringLiteral("Numero Colli/Nr. of Packing")},
                  {"lPeso", QStringLiteral("Peso colli/Weight")},
                  {"fAspect", base.GetPackText(NullToStr(term("PAKID")))},
                  {"fNumCol", NullToStr(term("PAKNR"))},
                  {"fPeso", (HasValue(weight) ? weight.value<Quantity>() : Quantity()).ToPlainDisplay()
                                + QStringLiteral(" Kg")}});
        // The signature box belongs to the transport document; the plain delivery note ends with
        // the packing data.
        if (bDDT)
            Row(doc, {{"lFirma", QStringLiteral("Firma per ricevuta/Signature")}, {"lFirma2", QString()}});
        job.Preview(1, false);
    } catch (...) {
        modServices::ReportPrintError(Place("PrintDDTCons"));
    }
}

// ---- Sales order -------------------------------------------------------------------

void cSalesDelivery::PrintOrder1(const QString& sDocID, bool Conf)
{
    // Uses the invoice form, but counts table rows instead of measuring millimetres, and does no
    // page breaks of its own. Conf separates two uses: true prints the customer's texts from
    // CTEXT, false marks the sheet as internal and prints the header text and the PTEXT of the
    // positions.
    try {
        clsDB& db = *m_app.DB();
        cBase& base = *m_app.Base();
        cDocs& docs = *m_app.Docs();
        cConditions cond;
        const RecordsetPtr head = Read(db, cond, "DODV1", sDocID);
        const RecordsetPtr pos = Read(db, cond, "DODV2", sDocID, true);
        const RecordsetPtr terms = Read(db, cond, "DODV3", sDocID);
        const Recordset& h = *head;
        auto term = [&](const char* name) { return Value(*terms, QString::fromUtf8(name)); };
        AddressBlock customer;
        base.getBPAddress(customer, NullToStr(h.Value(QStringLiteral("BPSID"))), QString());

        zcPrinter job;
        pSetInvoiceTemplates(job);
        zcDocument& doc = *job.Document();
        docs.SetDocHeaderEx(job, true);

        Text(doc, QStringLiteral("Ordine di vendita/Order"), QStringLiteral("lDocType"));
        Text(doc, customer.title.isEmpty() ? Holder : customer.title, QStringLiteral("lCCity"));
        if (!Conf)
            Text(doc, QStringLiteral("Stampa per uso interno"), QStringLiteral("lDocType"));
        // These codes come from the order's own terms row, where the invoice reads them from the
        // bank table. The CAB decides: if it is empty the whole box stays blank, even when an ABI
        // is present.
        const QString abi = NullToStr(term("ABICD"));
        const QString cab = NullToStr(term("CABCD"));
        PartnerAndNumber(doc, customer, QStringLiteral("Ordine n°./order nr."), h);
        // Two bands with the same keys, as on the invoice, but the first holds the requested
        // delivery date and the bank coordinates.
        Row(doc, {{"lTPag", QStringLiteral("Consegna richiesta per")},
                  {"lBank", QStringLiteral("Coordinate bancarie/Data Bank")},
                  {"fPAg", Date(h.Value(QStringLiteral("REQDT")))},
                  {"fBank", cab.isEmpty() ? QString() : QStringLiteral("ABI: ") + abi + QStringLiteral(" - CAB:") + cab},
                  {"lTPag", QStringLiteral("Pagamento/Payment")},
                  {"lBank", QStringLiteral("Banca di appoggio/Name of Bank")},
                  {"fPAg", base.GetPaymentText(NullToStr(term("PAYID")))},
                  {"fBank", m_app.BPartner()->GetBPBankText(NullToStr(term("BNKID")))}});
        InvoiceHeadings(doc);

        const std::shared_ptr<Recordset> iva = docs.CreateIVASet();
        if (!iva)
            return;
        // Writes all seven columns with text in the description alone. Its height is not measured,
        // so the callers keep the row count up to date themselves.
        auto textRow = [&](const QString& text) {
            Row(doc, {{"fQty", QString()}, {"matid", QString()}, {"fdesc", text}, {"iva", QString()},
                      {"fsco", QString()}, {"fPrz", QString()}, {"Tot", QString()}});
        };
        const QString headText = NullToStr(h.Value(QStringLiteral("HTEXT")));
        const QString reference = NullToStr(h.Value(QStringLiteral("ORDNR")));
        // Counts the rows beyond the two that each position takes: the opening text or reference,
        // and the texts under the positions.
        int estimate = 0;
        // At most one opening row is printed. An internal sheet with a header text shows that text
        // and drops the customer's order reference; in the other cases the reference is printed if
        // there is one. A header text of 70 characters counts as 2 rows, the reference as 1.
        if (!Conf && !headText.isEmpty()) {
            textRow(headText);
            estimate = Estimate(headText);
        } else if (!reference.isEmpty()) {
            textRow(QStringLiteral("Vostro ordine: ") + reference);
            estimate = 1;
        }
        RateCache rates(base);
        Recordset& p = *pos;
        int positions = 0;
        for (; !p.Eof(); p.MoveNext()) {
            ++positions;
            const QString code = NullToStr(p.Value(QStringLiteral("IVAID")));
            Row(doc, {{"fQty", AddText(p.Value(QStringLiteral("ORQTY")), QStringLiteral(" "), p.Value(QStringLiteral("UMQTY")))},
                      {"matid", Plain(p.Value(QStringLiteral("MATID")))},
                      {"fdesc", NullToStr(p.Value(QStringLiteral("MATXT")))},
                      {"iva", rates.Of(code).ToPlainDisplay()},
                      {"fsco", Plain(p.Value(QStringLiteral("SCOPR")))},
                      {"fPrz", Money(p.Value(QStringLiteral("NETPR")))},
                      {"Tot", Money(p.Value(QStringLiteral("NETVL")))}});
            // The VAT amount is passed as zero, where the invoice passes the IVAVL of the line, so
            // no stored VAT of the order's positions enters the set.
            docs.AggregateIVASet(*iva, code, Amount(p.Value(QStringLiteral("TOTVL"))),
                                 Amount(p.Value(QStringLiteral("NETVL"))), Currency());
            // The position's own delivery date is preferred; when it is empty, the CONDT date of
            // the order header is printed in its place.
            const QString due = Date(p.Value(QStringLiteral("DTDEL")));
            textRow(QStringLiteral("Consegna prevista per il ") + (due.isEmpty() ? Date(h.Value(QStringLiteral("CONDT"))) : due));
            const QString text = NullToStr(p.Value(Conf ? QStringLiteral("CTEXT") : QStringLiteral("PTEXT")));
            if (!text.isEmpty()) {
                textRow(text);
                estimate += Estimate(text);
            }
        }
        // Two rows per position, for the line and its delivery date, plus the estimated text rows
        // and one summary row per VAT code. Three positions, a reference line and one code give 6
        // + 1 + 1 = 8, so 12 blank rows follow. From 20 on none are added.
        const int n = 2 * positions + estimate + iva->RecordCount();
        for (int i = n; i < 20; ++i)
            Row(doc, {{"fQty", QString()}, {"matid", QString()}, {"fdesc", QString()}, {"iva", QString()},
                      {"fsco", QString()}, {"fPrz", QString()}, {"Tot", QString()}});
        // The null base keeps exemption names out of the order's summary: a 0 % code shows its
        // amount alone.
        VatSummary(doc, *iva, nullptr, QStringLiteral("Totale ordine in euro/Total Order Euro"),
                   h.Value(QStringLiteral("TOTVL")));
        job.Preview(1, false);
    } catch (...) {
        modServices::ReportPrintError(Place("PrintOrdine1"));
    }
}
