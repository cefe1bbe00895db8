/*
 * Prints a material's data sheet to a preview. Init_repMaterial sets up the page and turns the
 * table of templates into named blocks; PrintMaterial reads the item and its properties, pairs
 * each text with a template key and adds the texts in print order. The keys are the only link
 * between the two, so a key used in PrintMaterial must stand in the table with the same spelling.
 * An exception ends in a message and does not reach the caller.
 */
#include "cMaterials.h"

#include "cApplication.h"
#include "cBase.h"
#include "clsDB.h"
#include "model/zcDocument.h"
#include "model/zcFormatBlock.h"
#include "modMessage.h"
#include "windows/zcPrinter.h"

namespace {

// One row of the layout table: the look and place of the blocks that name its key.
struct SheetTemplate
{
    // Held as UTF-8 and converted with fromUtf8 on both sides, because one key contains an
    // accented letter.
    const char* key;
    float size;
    bool bold;
    zePrinterAlign align;
    // The left edge; indent plus width gives the place where the next block of the line begins. In
    // the type and category line, 20 + 25 = 45, 45 + 45 = 90 and 90 + 25 = 115 are the indents of
    // TMATID, Sez0-Campo9 and CATGID. Changing one width means moving the blocks to its right.
    float indent;
    float width;
    // True for a block that has another to its right on the same line, false for the last one of
    // the line.
    bool vAlignNext;
    qint32 borderStyle; // 0: no border
    qint16 borderLine;
    // Both blocks of a line carry the same value, such as 5 for the pair Sez0-Campo15 and
    // Sez0-Campo16, so that label and value stay level.
    float top;
};

// The sheet's layout, in millimetres from the left margin.
constexpr SheetTemplate SheetTemplates[] = {
    {"Sez0-Campo1", 14, false, eCentre, 20, 40, true, 7, 2, 0},
    {"MATID", 14, false, eLeft, 60, 80, false, 11, 2, 0},
    {"Sez0-Campo3", 10, false, eLeft, 20, 40, true, 0, 0, 3},
    {"MTEXT", 10, false, eLeft, 60, 120, false, 0, 0, 3},
    {"Sez0-Campo5", 10, false, eLeft, 20, 40, true, 0, 0, 0},
    {"LTEXT", 10, false, eLeft, 60, 120, false, 0, 0, 0},
    {"Sez0-Campo7", 10, false, eLeft, 20, 25, true, 0, 0, 0},
    {"TMATID", 10, false, eLeft, 45, 45, true, 0, 0, 0},
    {"Sez0-Campo9", 10, false, eLeft, 90, 25, true, 0, 0, 0},
    {"CATGID", 10, false, eLeft, 115, 65, false, 0, 0, 0},
    {"Sez0-Campo11", 10, false, eLeft, 20, 15, true, 0, 0, 0},
    {"STATE", 10, false, eLeft, 35, 30, true, 0, 0, 0},
    {"Unità di Misura di base", 10, false, eLeft, 70, 40, true, 0, 0, 0},
    {"UDMMA", 10, false, eLeft, 110, 40, false, 0, 0, 0},
    {"Sez0-Campo15", 10, true, eLeft, 20, 40, true, 2, 1, 5},
    {"Sez0-Campo16", 10, true, eLeft, 60, 100, false, 2, 1, 5},
    {"STEXT", 10, false, eLeft, 20, 40, true, 0, 0, 0},
    {"PTEXT", 10, false, eLeft, 60, 110, false, 0, 0, 0},
};

// A null column prints as an empty block, so its label still has a partner on the line.
QString Str(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

} // namespace

void cMaterials::Init_repMaterial(zcPrinter& ObjPrinter)
{
    ObjPrinter.SetOrientation(1);
    zcDocument& doc = *ObjPrinter.Document();
    doc.SetPageSize(9);
    doc.Reset();
    doc.SetScaleMode(6);
    doc.SetMarginBottom(10);
    doc.SetMarginTop(10);
    doc.SetMarginLeft(10);
    doc.SetMarginRight(10);
    for (const SheetTemplate& t : SheetTemplates) {
        const QString key = QString::fromUtf8(t.key);
        doc.AddTemplateBlock(QStringLiteral("Arial"), t.size, key, t.bold, false, false, 0, t.align, t.indent, 0,
                             t.width, t.vAlignNext, false);
        // Fetched again by the key just added, to set what the arguments of AddTemplateBlock do
        // not cover.
        const auto tpl = doc.Templates().ItemAs<zcFormatBlock>(key);
        tpl->SetBorderMargin(1);
        // Templates with style 0 are left without any border setting; their borderLine of 0 is not
        // used.
        if (t.borderStyle != 0) {
            tpl->SetShowBorder(true);
            tpl->SetBorderLine(t.borderLine);
            tpl->SetBorderColor(0);
            tpl->SetBorderStyle(t.borderStyle);
        }
        tpl->SetTop(t.top);
        tpl->SetBorderShading(0xFFFFFF);
    }
}

void cMaterials::PrintMaterial(const QString& sMatID)
{
    try {
        RecordsetPtr item = DB().GetRS(
            QStringLiteral("SELECT MATID, MTEXT, LTEXT, TYPMTX, CATGTX, STATE, UMBAS, TIPAP, [RELEASE], DESID, "
                           "SUPPID, LISTMM, LISTSD FROM LMATS01 WHERE MATID = ?"),
            {sMatID}, 3);
        // The properties in the order they were entered.
        RecordsetPtr props = DB().GetRS(
            QStringLiteral("SELECT STEXT, PTEXT FROM LPROPMAT WHERE MATID = ? ORDER BY RECID"), {sMatID}, 3);
        // No row for the code: reading its first column fails here.
        const QString code = Str(item->Value(QStringLiteral("MATID")));
        // Kept as a QVariant so that null can be told from a number: toInt would turn it into 0
        // and look up a partner with that id.
        const QVariant supplier = item->Value(QStringLiteral("SUPPID"));
        // The texts in print order, label before value. Templates are reused: Sez0-Campo5 and
        // LTEXT serve several plain lines, such as version, drawing and price list. The empty
        // Sez0-Campo16 after a section title carries the title's border on over the value column,
        // from 60 to 160. A new line needs both its label and its value here, since the vAlignNext
        // of the label's template expects a neighbour.
        const struct
        {
            QString text;
            const char* tpl;
        } blocks[] = {
            {QStringLiteral("Codice Materiale:"), "Sez0-Campo1"},
            {code, "MATID"},
            {QStringLiteral("Descrizione breve:"), "Sez0-Campo3"},
            {Str(item->Value(QStringLiteral("MTEXT"))), "MTEXT"},
            {QStringLiteral("Descrizione Lunga:"), "Sez0-Campo5"},
            {Str(item->Value(QStringLiteral("LTEXT"))), "LTEXT"},
            {QStringLiteral("Tipo Materiale:"), "Sez0-Campo7"},
            {Str(item->Value(QStringLiteral("TYPMTX"))), "TMATID"},
            {QStringLiteral("Categoria:"), "Sez0-Campo9"},
            {Str(item->Value(QStringLiteral("CATGTX"))), "CATGID"},
            {QStringLiteral("Stato:"), "Sez0-Campo11"},
            {Str(item->Value(QStringLiteral("STATE"))), "STATE"},
            {QStringLiteral("Unità di Misura di base:"), "Unità di Misura di base"},
            {Base().GetUnitDescription(Str(item->Value(QStringLiteral("UMBAS")))), "UDMMA"},
            {QStringLiteral("Tipo approvig.:"), "Sez0-Campo5"},
            {Base().GetTAppText(Str(item->Value(QStringLiteral("TIPAP")))), "LTEXT"},
            {QStringLiteral("Dati Tecnici"), "Sez0-Campo15"},
            {QString(), "Sez0-Campo16"},
            {QStringLiteral("Versione:"), "Sez0-Campo5"},
            {Str(item->Value(QStringLiteral("RELEASE"))), "LTEXT"},
            {QStringLiteral("Disegno:"), "Sez0-Campo5"},
            {Str(item->Value(QStringLiteral("DESID"))), "LTEXT"},
            {QStringLiteral("Dati Acquisto"), "Sez0-Campo15"},
            {QString(), "Sez0-Campo16"},
            {QStringLiteral("Fornitore:"), "Sez0-Campo5"},
            {supplier.isNull() ? QString() : GetBPDescription(supplier.toInt()), "LTEXT"},
            {QStringLiteral("Listino:"), "Sez0-Campo5"},
            {GetListText(Str(item->Value(QStringLiteral("LISTMM"))), PurchaseType), "LTEXT"},
            {QStringLiteral("Dati Vendite"), "Sez0-Campo15"},
            {QString(), "Sez0-Campo16"},
            {QStringLiteral("Listino:"), "Sez0-Campo5"},
            {GetListText(Str(item->Value(QStringLiteral("LISTSD"))), SalesType), "LTEXT"},
        };

        // Built only after both reads have succeeded and all item texts are ready, so a failed
        // read opens no preview.
        zcPrinter printer;
        // The templates must exist before the first text block names one.
        Init_repMaterial(printer);
        zcDocument& doc = *printer.Document();
        auto add = [&doc](const QString& text, const QString& tpl) {
            doc.AddTextBlock(text, tpl, false, true, false, QString(), QVariant(), QVariant(), false, true);
        };
        for (const auto& b : blocks)
            add(b.text, QString::fromUtf8(b.tpl));
        // An item without properties gets no property heading either.
        if (props->RecordCount() > 0) {
            add(QStringLiteral("Nome Proprietà"), QStringLiteral("Sez0-Campo15"));
            add(QStringLiteral("Valore Proprietà"), QStringLiteral("Sez0-Campo16"));
            // Each property gives one line, its name on the left and its value on the right, under
            // the two headings just added.
            for (; !props->Eof(); props->MoveNext()) {
                add(Str(props->Value(QStringLiteral("STEXT"))), QStringLiteral("STEXT"));
                add(Str(props->Value(QStringLiteral("PTEXT"))), QStringLiteral("PTEXT"));
            }
        }
        printer.Preview(1, false);
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Modulo di classe cMaterials->PrintMaterial"));
    }
}
