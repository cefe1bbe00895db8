/*
 * Keeps the state of a print job: its document, printer, orientation and caption language. The
 * constructor takes the starting values from the current printer device and the locale. Changes of
 * printer or orientation go to that shared device first, then mark the shared layout for
 * repagination and let the document read the printable area again. RenderPreviewPage acts on those
 * marks before it draws.
 */
#include "windows/zcPrinter.h"

#include "layout/zPageWalker.h"
#include "layout/zPrinterDevice.h"
#include "layout/zSurface.h"
#include "model/modDeclare.h"
#include "model/zcDocument.h"
#include "windows/zStringTable.h"
#include "zcUi.h"

#include <QDir>
#include <QLocale>

using modDeclare::Layout;

zcPrinter::zcPrinter()
{
    zPrinterDevice& printer = zPrinterDevice::Current();
    const QList<zPrinterEntry> list = printer.Printers();
    // Name and port must both match; without a match the index stays 0.
    for (int i = 0; i < list.size(); ++i)
        if (list[i].DeviceName == printer.DeviceName() && list[i].Port == printer.Port())
            m_printerIndex = static_cast<qint16>(i);
    m_document = std::make_shared<zcDocument>();
    m_previewState = -1;
    m_printOptions = ShowPrinter_po + ShowCopies_po;
    // Set before the trial turn below, which compares the device's orientation with this member.
    m_orientation = printer.Orientation();
    m_canSwitchOrientation = pCanSwitchOrientation();
    Layout().Repaginate = false;
    Layout().TempPath = QDir::tempPath().left(100);
    pSetLanguage(pSystemLanguage());
}

zcPrinter::~zcPrinter() = default;

qint32 zcPrinter::pSystemLanguage()
{
    // The primary language of the locale the program runs in, as the system numbers it.
    switch (QLocale().language()) {
    case QLocale::Czech: return llCzech;
    case QLocale::Danish: return llDansk;
    case QLocale::German: return llGerman;
    case QLocale::English: return llEnglish;
    case QLocale::Spanish: return llSpanish;
    case QLocale::French: return llFrench;
    case QLocale::Hebrew: return llHebrew;
    case QLocale::Italian: return llItalian;
    case QLocale::Dutch: return llDutch;
    case QLocale::Polish: return llPolish;
    case QLocale::Portuguese: return llPortuguese;
    case QLocale::Basque: return llEuskara;
    default: return llDefault;
    }
}

void zcPrinter::pSetLanguage(qint32 number)
{
    // The loop has no bound of its own: it ends at the matching row or at Default, and past the
    // table Load throws. Italian, hexadecimal 10, is 16 and matches at row 120, which gives
    // caption base 2000. An unknown number ends at Default, with language 0 and the captions at
    // 1200.
    for (int row = 100;; row += 4) {
        const QString name = zStringTable::Load(row);
        bool ok = false;
        const int value = zStringTable::Load(row + 1).toInt(&ok, 16);
        if ((ok && value == number) || name == QLatin1String("Default")) {
            m_language = value;
            m_languageName = name;
            m_captionBase = static_cast<qint16>(zStringTable::Load(row + 2).toInt());
            m_rightToLeft = zStringTable::Load(row + 3) == QLatin1String("R");
            break;
        }
    }
    if (m_language == llCzech || m_language == llPolish)
        m_captionCharset = 238;
    else if (m_language == llHebrew)
        m_captionCharset = 177;
    else
        m_captionCharset = 0;
}

void zcPrinter::SetLanguage(qint32 value)
{
    pSetLanguage(value);
}

bool zcPrinter::pCanSwitchOrientation()
{
    zPrinterDevice& printer = zPrinterDevice::Current();
    const qint32 o = printer.Orientation();
    if (o == 0)
        return false;
    const float w = printer.ScaleWidth();
    const float h = printer.ScaleHeight();
    // Turns the device on trial: it can switch only if width and height swap exactly, as 11906 by
    // 16838 becoming 16838 by 11906. The old orientation is put back before returning.
    printer.SetOrientation(o == zPortrait ? zLandscape : zPortrait);
    const float w2 = printer.ScaleWidth();
    const float h2 = printer.ScaleHeight();
    const bool turned = w2 == h && h2 == w;
    // A printer that cannot turn imposes its own orientation on the job.
    if (!turned && o != m_orientation) {
        m_orientation = o;
        modDeclare::SetRepaginate();
    }
    printer.SetOrientation(o);
    return turned;
}

void zcPrinter::ResetItems()
{
    // A holder of the earlier document keeps it alive through its shared pointer.
    m_document = std::make_shared<zcDocument>();
}

void zcPrinter::SetOrientation(qint32 value)
{
    if (value == m_orientation || !m_canSwitchOrientation)
        return;
    m_orientation = value;
    zPrinterDevice::Current().SetOrientation(value);
    // The sheet turned: blocks are measured again and the printable area follows.
    Layout().Repaginate = true;
    Layout().PageSizeChanged = true;
    m_document->ReadPrinterArea();
}

void zcPrinter::SwitchPrinter(qint16 number)
{
    zPrinterDevice& printer = zPrinterDevice::Current();
    printer.Select(number);
    // Runs after Select, since it tests whichever printer is current. A printer that can turn then
    // receives the job's orientation.
    m_canSwitchOrientation = pCanSwitchOrientation();
    if (m_canSwitchOrientation)
        printer.SetOrientation(m_orientation);
    m_printerIndex = number;
    Layout().Repaginate = true;
    Layout().PageSizeChanged = true;
    m_document->ReadPrinterArea();
}

void zcPrinter::PrintDoc()
{
    zPrintDocArgs args;
    PrintDoc(args);
}

void zcPrinter::RenderPreviewPage(QImage& picture, qint16 page, float twipsPerPixel)
{
    zcUi::Hourglass hourglass;
    if (twipsPerPixel <= 0)
        twipsPerPixel = zPrinterDevice::ScreenTwipsPerPixelX();
    zcDocument& doc = *m_document;
    zPageWalker walker(doc);
    if (Layout().Repaginate || Layout().PageSizeChanged)
        walker.Paginate();
    doc.ReadPrinterArea();
    const auto& l = Layout();
    // At least one pixel, because a QImage of zero width or height is null. A width of 11906 twips
    // at 15 per pixel gives 794.
    const int w = std::max(1, qRound(l.PageWidth / twipsPerPixel));
    const int h = std::max(1, qRound(l.PageHeight / twipsPerPixel));
    picture = QImage(w, h, QImage::Format_RGB32);
    picture.fill(Qt::white);
    zPictureSurface surface(picture, twipsPerPixel);
    walker.PrintPages(surface, page, page);
    surface.EndDoc();
}
