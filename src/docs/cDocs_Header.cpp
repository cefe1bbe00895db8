/*
 * Sets up the letterhead of a printed document in two parts that share one table of template keys.
 * SetDocHeader registers a text format for each row of the table, and SetDocHeaderEx adds the page
 * footer, the logo if asked for, and one company text per row. Each text names its format by key,
 * and both methods work on the document held by the printer passed in.
 */
#include "cDocs.h"

#include "cBase.h"
#include "model/zcDocument.h"
#include "model/zcFormatBlock.h"
#include "model/zcImage.h"
#include "windows/zcPrinter.h"

namespace {

// A letterhead template: key, size, bold, italic, left indent, width.
struct HeadTemplate
{
    const char* key;
    float size;
    bool bold;
    bool italic;
    float indent;
    float width;
};
// The order of the rows counts: SetDocHeaderEx pairs them by index with its list of texts, so a
// row added, removed or moved here needs the same change there.
const HeadTemplate Templates[] = {
    {"lCompany", 14, true, true, 100, 80}, {"lAddress", 10, false, false, 100, 80}, {"lCity", 10, false, false, 100, 80},
    {"lTel", 10, false, false, 100, 80},   {"lFax", 10, false, false, 100, 80},     {"lEmail", 10, false, false, 100, 80},
    {"lcPIVA", 10, false, false, 100, 80}, {"lHeaderText", 7, true, false, 5, 150},
};

const QString Font = QStringLiteral("Arial");

} // namespace

void cDocs::SetDocHeader(zcPrinter& printer)
{
    zcDocument& doc = *printer.Document();
    for (const HeadTemplate& t : Templates) {
        const QString key = QLatin1String(t.key);
        doc.AddTemplateBlock(Font, t.size, key, t.bold, t.italic, false, 0, eLeft, t.indent, 0, t.width, false, false);
        // The block is fetched back under the key it was just added with, so the key must be
        // unique among the templates.
        const std::shared_ptr<zcFormatBlock> block = doc.Templates().ItemAs<zcFormatBlock>(key);
        block->SetBorderMargin(1);
        block->SetTop(0);
        block->SetBorderShading(0xFFFFFF);
    }
}

void cDocs::SetDocHeaderEx(zcPrinter& printer, bool logo)
{
    AddressBlock company;
    Base().GetCompanyHeader(company);
    zcDocument& doc = *printer.Document();
    doc.SetFooterContent(0, QStringLiteral("Pagina/Page #PageNumber#/#PageTotal#"), Font, 9, true, false, false, 0,
                         eCentre, 0, 0, 0);
    doc.SetFooter(0, true);
    if (logo) {
        const QString key = QStringLiteral("iLogo");
        doc.AddImage(true, company.logo, QString(), QString(), false, key);
        const std::shared_ptr<zcImage> image = doc.AbsoluteItems().ItemAs<zcImage>(key);
        image->ResetSize();
        image->SetLeft(0);
        image->SetWidth(92);
        image->SetHeight(48);
        image->SetTop(-3);
    }
    const QString texts[] = {
        company.name,
        company.streetLine,
        company.cityLine,
        QStringLiteral("Tel: ") + company.phone,
        QStringLiteral("Fax: ") + company.fax,
        QStringLiteral("e-mail: ") + company.email,
        QStringLiteral("P.IVA: ") + company.vatNumber,
        company.logoText,
    };
    // With eight rows i runs from 0 to 7; for i = 5 the e-mail text goes out in the format
    // "lEmail".
    for (size_t i = 0; i < std::size(Templates); ++i)
        doc.AddTextBlock(texts[i], QLatin1String(Templates[i].key), false, true, false, QString(), QVariant(), QVariant(),
                         false, true);
}
