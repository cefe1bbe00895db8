// The accounting service's schedule window and the cash journal's layout.
#include "cFinancial.h"

#include "PagolyError.h"
#include "cApplication.h"
#include "modMessage.h"
#include "model/zcDocument.h"
#include "model/zEnums.h"
#include "model/zcFormatBlock.h"
#include "services/modServices.h"
#include "windows/frmFIDet.h"
#include "windows/zcPrinter.h"

namespace {

// All three colour bytes are equal, so the value is white whichever end red is read from.
constexpr qint32 White = 0xFFFFFF;

// One print template: its key, font and place on the line. Positions and widths are in
// millimetres, the scale set in Init_RepCassaOne. The payment cells repeat the left and width of
// their headings, so a column must be changed in both rows to stay aligned. Each column starts
// where the last one ends: 190 plus 25 gives 215, plus 25 gives 240, and the last ends at 280.
struct CashTemplate
{
    const char* key;
    const char* font;
    float size;
    bool bold;
    zePrinterAlign align;
    float left;
    float width;
    bool beside;
    bool box;
};

// The title, the detail lines, the headings and the payment cells.
constexpr CashTemplate kCashTemplates[] = {
    {"lblTitle", "Times New Roman", 14, true, eLeft, 0, 150, false, false},
    {"lblDetail", "Times New Roman", 10, true, eLeft, 0, 150, false, false},
    {"Sez1-Campo1", "Arial", 8, true, eLeft, 0, 20, true, true},
    {"lblOper", "Arial", 8, true, eLeft, 20, 30, true, true},
    {"lblDesc", "Arial", 8, true, eLeft, 50, 140, true, true},
    {"lblDare", "Arial", 8, true, eRight, 190, 25, true, true},
    {"lblAvere", "Arial", 8, true, eRight, 215, 25, true, true},
    {"lblConto", "Arial", 8, true, eLeft, 240, 40, false, true},
    {"Data", "Arial", 8, false, eLeft, 0, 20, true, true},
    {"Oper", "Arial", 8, false, eLeft, 20, 30, true, true},
    {"Desc", "Arial", 8, false, eLeft, 50, 140, true, true},
    {"Dare", "Arial", 8, false, eRight, 190, 25, true, true},
    {"Avere", "Arial", 8, false, eRight, 215, 25, true, true},
    {"Conto", "Arial", 8, false, eLeft, 240, 40, false, true},
};

} // namespace

// Shared by the three schedule commands, which differ only in mode letter and caption. place is
// the public method's name, used in the error report. The caption is set after InitForm, so it is
// the title that stands when the window appears. Null means a failure already shown.
frmFIDet* cFinancial::ShowDet(const QString& mode, const QString& caption, const char* place)
{
    try {
        auto* frm = new frmFIDet(m_app);
        frm->InitForm(mode);
        frm->setWindowTitle(caption);
        modServices::ShowForm(*frm);
        return frm;
    } catch (...) {
        modMessage::ReportCurrentError(Place(place));
        return nullptr;
    }
}

frmFIDet* cFinancial::ShowScad() { return ShowDet(QStringLiteral("S"), QStringLiteral("Scadenziario partite"), "ShowScad"); }

frmFIDet* cFinancial::ShowPorLog()
{
    return ShowDet(QStringLiteral("L"), QStringLiteral("Portafoglio logistico"), "ShowPorLog");
}

frmFIDet* cFinancial::ShowPaym()
{
    return ShowDet(QStringLiteral("P"), QStringLiteral("Contabilità pagamenti ed incassi"), "ShowPaym");
}

// Needs a job that already has its document. Unlike the window methods it catches nothing, so an
// error reaches the caller with the layout only partly built.
void cFinancial::Init_RepCassaOne(zcPrinter& job)
{
    job.SetOrientation(zLandscape);
    zcDocument& doc = *job.Document();
    doc.SetPageSize(eA4size);
    doc.Reset();
    // Set before the margins and templates, whose numbers are meant as millimetres. Landscape A4
    // is 297 wide, so margins of 5 on each side leave 287 for columns that reach 280.
    doc.SetScaleMode(eMillimetre);
    doc.SetMarginBottom(10);
    doc.SetMarginTop(10);
    doc.SetMarginLeft(5);
    doc.SetMarginRight(5);
    for (const CashTemplate& t : kCashTemplates) {
        const QString key = QLatin1String(t.key);
        doc.AddTemplateBlock(QLatin1String(t.font), t.size, key, t.bold, false, false, 0, t.align, t.left, 0, t.width,
                             t.beside, false);
        // The block is fetched back by its key to set what AddTemplateBlock was not given. A null
        // pointer stops the layout here instead of failing on the next call.
        const std::shared_ptr<zcFormatBlock> block = doc.Templates().ItemAs<zcFormatBlock>(key);
        if (!block)
            throw PagolyErrors::NotFound();
        block->SetBorderMargin(1);
        // The title and detail lines have no frame; the headings and payment cells get one on all
        // sides.
        if (t.box) {
            block->SetShowBorder(true);
            block->SetBorderLine(1);
            block->SetBorderColor(0);
            block->SetBorderStyle(fbsAll);
        }
        block->SetTop(0);
        block->SetBorderShading(White);
    }
}
