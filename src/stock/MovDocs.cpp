/*
 * Prints a stock movement and connects the movement windows to the rest of the program. Attach
 * fills the hooks of the materials manager and registers an opener with the documents manager; the
 * print hook leads to PrintMov. PrintMov reads the head and the positions from the database and
 * passes text to Printout, which puts each piece into a template block chosen by key. The
 * templates must exist before the first line is added.
 */
#include "MovDocs.h"

#include "PagolyError.h"
#include "TorvikError.h"
#include "StockValues.h"
#include "Variant.h"
#include "cApplication.h"
#include "cBase.h"
#include "cCalendar.h"
#include "cDocMovM.h"
#include "cDocs.h"
#include "cHGlass.h"
#include "cMaterials.h"
#include "cProdStock.h"
#include "clsDB.h"
#include "modDBMain.h"
#include "modMessage.h"
#include "model/zcDocument.h"
#include "model/zcFormatBlock.h"
#include "model/zcTextBlock.h"
#include "services/modServices.h"
#include "windows/frmMovList.h"
#include "windows/zcPrinter.h"

#include <optional>

namespace MovDocs {

namespace {

constexpr qint32 White = 0xFFFFFF;

struct PrintColumn
{
    const char* header;
    float widthMm;
    zePrinterAlign align;
};
// The widths add up to 190 mm, which is A4's 210 less the two side margins of 10, so a wider
// column has to take its space from another. The order here must match the order of the cells in
// PrintMov.
const PrintColumn kColumns[] = {{"Pos.", 12, eLeft},        {"Materiale", 30, eLeft}, {"Magazzino", 30, eLeft},
                                {"Lotto", 20, eLeft},       {"Q.tà", 20, eRight},     {"UM", 10, eLeft},
                                {"Tipo", 22, eLeft},        {"Testo", 46, eLeft}};

// Keeps a reference to the document, which must outlive this object. Call Templates first, since
// Line and Row refer to its keys.
class Printout
{
public:
    explicit Printout(zcDocument& doc) : m_doc(doc) {}

    void Templates()
    {
        m_doc.Reset();
        m_doc.SetPageSize(eA4size);
        m_doc.SetScaleMode(eMillimetre);
        m_doc.SetMarginTop(10);
        m_doc.SetMarginBottom(10);
        m_doc.SetMarginLeft(10);
        m_doc.SetMarginRight(10);
        Template(QStringLiteral("lblTitle"), 14, true, eCentre, 0, 190, false);
        Template(QStringLiteral("lblHead"), 10, false, eLeft, 0, 190, false);
        float x = 0;
        int n = 0;
        // Each column gets a bold header template and a plain value template at the same place.
        // Column 1 starts at 0 and is 12 wide, so column 2 starts at 12 and column 3 at 42.
        for (const PrintColumn& c : kColumns) {
            ++n;
            Template(QStringLiteral("lblHeader%1").arg(n), 10, true, c.align, x, c.widthMm, true);
            Template(QStringLiteral("lblValue%1").arg(n), 10, false, c.align, x, c.widthMm, true);
            x += c.widthMm;
        }
    }

    void Line(const QString& text, const QString& key = QStringLiteral("lblHead")) { Add(text, key); }

    // The key is a prefix, and the cell's position plus one completes it: the second cell of
    // "lblValue" uses lblValue2. A row may therefore hold no more cells than kColumns has entries.
    void Row(const QStringList& cells, const char* key)
    {
        for (int i = 0; i < cells.size(); ++i)
            Add(cells[i], QLatin1String(key) + QString::number(i + 1));
        // The column templates place blocks side by side; clearing the flag on the last cell ends
        // the row.
        m_doc.DocumentItems().RecentText()->SetVAlignNextItem(false);
    }

private:
    void Template(const QString& key, float size, bool bold, zePrinterAlign align, float left, float width, bool beside)
    {
        m_doc.AddTemplateBlock(QStringLiteral("Arial"), size, key, bold, false, false, 0, align, left, 0, width, beside);
        // The block is fetched again by its key for the settings that are made on the block
        // itself. A missing block stops the printout instead of being used as null.
        const auto block = m_doc.Templates().ItemAs<zcFormatBlock>(key);
        if (!block)
            throw PagolyErrors::NotFound();
        block->SetBorderMargin(1);
        block->SetTop(0);
        block->SetBorderShading(White);
    }
    void Add(const QString& text, const QString& key)
    {
        m_doc.AddTextBlock(text, key, false, true, false, QString(), {}, {}, false, true);
    }

    zcDocument& m_doc;
};

} // namespace

void PrintMov(clsDB& db, qint32 docId)
{
    // The optional lets the hourglass end early, before the preview opens and waits for the user.
    // If a query or the layout throws, leaving the function ends it as well.
    std::optional<cHGlass> hourglass(std::in_place);
    zcPrinter job;
    job.SetOrientation(zPortrait);
    Printout p(*job.Document());
    p.Templates();
    p.Line(QStringLiteral("Stampa Movimento di magazzino "), QStringLiteral("lblTitle"));
    RecordsetPtr head = db.GetRS(QStringLiteral("SELECT * FROM LHMOV WHERE DOCID = ?"), {docId}, 0);
    cApplication& app = App();
    // Tests for an empty result at each field, so an unknown document prints the labels with blank
    // values instead of reading past the end.
    auto text = [&](const char* field) { return head->Eof() ? QString() : modDBMain::NullToStr(head->Value(QLatin1String(field))); };
    const QString movId = text("MOVID");
    const QVariant date = head->Eof() ? QVariant() : head->Value(QStringLiteral("MOVDT"));
    p.Line(QStringLiteral("Documento N°: ") + (head->Eof() ? QString() : QString::number(docId)));
    p.Line(QStringLiteral("Tipo: ") + text("DOCTP"));
    p.Line(QStringLiteral("Causale: ") + movId
           + (movId.isEmpty() || !app.Base() ? QString() : QStringLiteral(" - ") + app.Base()->GetMovDescription(movId)));
    p.Line(QStringLiteral("Data: ") + (HasValue(date) ? cCalendar::DateText(cCalendar::ReadDate(date)) : QString()));
    p.Line(QStringLiteral("Testo: ") + text("HTEXT"));
    p.Line(QStringLiteral("Testo esteso: ") + text("ETEXT"));
    const QString rifType = text("TDCRIF").trimmed();
    const QString rif = text("DOCRIF").trimmed();
    QString rifText;
    // A reference needs both its type and its number. With type "M" and number "15" but no
    // documents manager, the raw number is used and "M 15" is printed.
    if (!rifType.isEmpty() && !rif.isEmpty())
        rifText = rifType + QStringLiteral(" ") + (app.Docs() ? app.Docs()->GetRifDocNum(rifType, rif) : rif);
    p.Line(QStringLiteral("Riferimento: ") + rifText);
    QStringList headers;
    for (const PrintColumn& c : kColumns)
        headers << QString::fromUtf8(c.header);
    p.Row(headers, "lblHeader");
    // The order by POSID fixes the sequence of the printed rows. A document without positions
    // prints the column headings alone.
    for (RecordsetPtr pos = db.GetRS(QStringLiteral("SELECT * FROM DMOV2 WHERE DOCID = ? ORDER BY POSID"), {docId}, 0);
         !pos->Eof(); pos->MoveNext()) {
        auto v = [&](const char* field) { return modDBMain::NullToStr(pos->Value(QLatin1String(field))); };
        const QString store = v("STOID");
        // Where the manager that supplies a description is absent, the stored code is printed in
        // its place, so the column is still filled.
        p.Row({v("POSID"), v("MATID"), app.Base() ? app.Base()->GetStoreDescription(store) : store, v("MALOT"),
               StockValues::ToQty(pos->Value(QStringLiteral("MVQTY"))).ToPlainDisplay(), v("UMMOV"),
               app.PeS() ? app.PeS()->GetQtyTypeDesc(v("FLQTY")) : v("FLQTY"), v("PTEXT")},
              "lblValue");
    }
    hourglass.reset();
    job.Preview(1, false);
}

// The lambdas hold app by reference, so it must outlive the managers that keep them. A manager
// that is absent at this point is skipped.
void Attach(cApplication& app)
{
    cMaterials* mat = app.MatMan();
    if (mat) {
        mat->hooks().NewMovementDoc = [&app](qint32 kind) {
            cDocMovM doc(app);
            doc.NewDoc(kind);
        };
        mat->hooks().OpenMovementDoc = [&app](qint32 docId) {
            cDocMovM doc(app);
            doc.OpenDoc(docId);
        };
        mat->hooks().ShowMovementList = [&app](qint32 mode) {
            // Several lists at once, each with its own conditions.
            auto* frm = new frmMovList(app);
            frm->setAttribute(Qt::WA_DeleteOnClose);
            // Mode 1 is passed on and any other value becomes 0, so a mode of 2 opens the list as
            // 0 does. The window is not owned here and deletes itself when it closes.
            frm->InitList(mode == 1 ? 1 : 0);
            modServices::ShowForm(*frm);
        };
        mat->hooks().PrintMovementDoc = [&app](qint32 docId) {
            // Failures are reported here and do not reach the caller of the hook. A missing
            // connection is thrown as an error so that it takes the same path as a failed print.
            try {
                if (!app.DB())
                    throw TorvikError(91, QStringLiteral("cMaterials"), QStringLiteral("Nessuna connessione al database"));
                PrintMov(*app.DB(), docId);
            } catch (...) {
                modServices::ReportPrintError(QStringLiteral("Modulo di classe cMaterials->PrintMov"));
            }
        };
    }
    if (cDocs* docs = app.Docs())
        docs->SetOpener(QStringLiteral("M"), [&app](const QString&, const QString& sDocID, bool) {
            // The manager is looked up at each call, not captured, so the opener does nothing
            // while there is none. The id arrives as text: " 15 " opens 15, and text that is no
            // number becomes 0.
            if (cMaterials* m = app.MatMan())
                m->OpenMovDoc(sDocID.trimmed().toInt());
        });
}

} // namespace MovDocs
