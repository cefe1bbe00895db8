/*
 * Draws characters, lines, boxes and pictures given in twips, through a QPainter scaled once to
 * the device's resolution. Drawing operations first call a hook, which the printer's surface uses
 * to issue a page break it has held back. Painting starts when a surface is constructed and stops
 * at the end of the document or on destruction, so the device must be set up beforehand and
 * outlive the surface.
 */
#include "layout/zSurface.h"

#include "layout/zPrinterDevice.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>
#include <QPrinter>

zSurface::~zSurface() = default;

void zSurface::BeginPage(int) {}
void zSurface::NewPage() {}
void zSurface::EndDoc() {}

QColor zColorToQColor(qint32 color)
{
    // Unsigned, so that the top bit can be tested and the shifts bring in zeros. 0x8000000F
    // selects system colour 15, the button face; 0x000000FF is plain red, as red sits in the
    // lowest byte.
    const auto c = static_cast<quint32>(color);
    if (c & 0x80000000u) {
        const QPalette pal = QGuiApplication::palette();
        switch (c & 0xFF) {
        case 5: return pal.color(QPalette::Base);         // window background
        case 8: return pal.color(QPalette::Text);         // window text
        case 15: return pal.color(QPalette::Button);      // button face
        case 16: return pal.color(QPalette::Dark);        // button shadow
        case 18: return pal.color(QPalette::ButtonText);  // button text
        case 20: return pal.color(QPalette::Light);       // 3D highlight
        default: return pal.color(QPalette::WindowText);
        }
    }
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}

zPainterSurface::zPainterSurface(QPaintDevice* device, int dpi, float twipsPerPixelX, float twipsPerPixelY,
                                 bool isPrinter)
    : m_painter(std::make_unique<QPainter>(device)), m_dpi(dpi > 0 ? dpi : 96), m_tppX(twipsPerPixelX),
      m_tppY(twipsPerPixelY), m_isPrinter(isPrinter)
{
    m_painter->setRenderHint(QPainter::Antialiasing, true);
    m_painter->setRenderHint(QPainter::TextAntialiasing, true);
    m_painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    // At 600 dpi, 1440 twips come out as 600 pixels. The twips per pixel passed in are only
    // reported to callers and do not affect this scale.
    const qreal s = static_cast<qreal>(m_dpi) / 1440.0;
    m_painter->scale(s, s);
}

zPainterSurface::~zPainterSurface()
{
    EndPainting();
}

void zPainterSurface::EndPainting()
{
    // EndDoc and the destructor both come here; the check makes the second call do nothing.
    if (m_painter && m_painter->isActive())
        m_painter->end();
}

void zPainterSurface::DrawChar(char16_t c)
{
    BeforeDraw();
    zITextMetrics& metrics = zPrinterDevice::Current().Metrics();
    // For 12 points at 600 dpi the font is set to 28.8 points, or 240 units, which the painter's
    // scale brings back to the right 100 pixels.
    if (!m_fontSet || !m_appliedFont.SameFont(Font)) {
        // Point sizes are scaled against the painter's transform so glyphs keep their true size.
        const qreal size = static_cast<qreal>(metrics.RealizedSize(Font)) * 1440.0 / m_dpi;
        m_painter->setFont(zFonts::ToQFont(Font, size));
        m_appliedFont = Font;
        m_fontSet = true;
    }
    // Set for each character, so a new colour shows even when the font is not applied again.
    m_painter->setPen(zColorToQColor(Font.Color));
    const float ascent = metrics.Ascent(Font);
    // drawText expects the baseline while CurrentY is the top of the character, hence the ascent.
    // CurrentX is not advanced; that is left to the caller.
    m_painter->drawText(QPointF(CurrentX, CurrentY + ascent), QString(QChar(zFonts::MapChar(Font, c))));
}

void zPainterSurface::Line(float x1, float y1, float x2, float y2, qint32 color)
{
    BeforeDraw();
    QPen pen(zColorToQColor(color));
    // A cosmetic pen ignores the painter's scale; otherwise a width of 1 would be one twip, about
    // 0.4 pixels at 600 dpi.
    pen.setCosmetic(true);
    pen.setWidth(std::max(1, DrawWidth));
    pen.setCapStyle(Qt::FlatCap);
    m_painter->setPen(pen);
    m_painter->drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

void zPainterSurface::FillBox(float x, float y, float width, float height, qint32 color)
{
    BeforeDraw();
    m_painter->fillRect(QRectF(x, y, width, height), zColorToQColor(color));
}

void zPainterSurface::PaintPicture(const QImage& picture, float x, float y, float width, float height)
{
    // Returns before the hook, so an empty picture does not bring out a pending page.
    if (picture.isNull())
        return;
    BeforeDraw();
    m_painter->drawImage(QRectF(x, y, width, height), picture);
}

void zPainterSurface::EndDoc()
{
    EndPainting();
}

zPrinterSurface::zPrinterSurface(QPrinter& printer, int dpi, float twipsPerPixelX, float twipsPerPixelY)
    : zPainterSurface(&printer, dpi, twipsPerPixelX, twipsPerPixelY, true), m_printer(printer)
{
}

zPrinterSurface::~zPrinterSurface()
{
    zPrinterSurface::EndDoc();
}

void zPrinterSurface::BeforeDraw()
{
    if (m_pendingPage) {
        m_pendingPage = false;
        m_printer.newPage();
    }
}

void zPrinterSurface::NewPage()
{
    // A second call in a row issues the first break, which keeps a blank page in the middle: draw,
    // NewPage, NewPage, draw gives three sheets, while draw, NewPage, EndDoc gives one.
    if (m_pendingPage)
        m_printer.newPage();
    m_pendingPage = true;
}

void zPrinterSurface::EndDoc()
{
    if (m_ended)
        return;
    // The destructor calls this again, so the flag lets the work happen once.
    m_ended = true;
    m_pendingPage = false;
    EndPainting();
}

namespace {

// Fonts on the picture resolve at the picture's own resolution.
QImage* WithResolution(QImage& image, float twipsPerPixel)
{
    // 15 twips per pixel are 96 dpi, or 3780 dots per metre. This runs while the base class's
    // arguments are evaluated, before the painter opens on the image, so point sizes and the
    // painter's scale use the same resolution.
    const int dpm = qRound(1440.0 / twipsPerPixel / 0.0254);
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    return &image;
}

} // namespace

zPictureSurface::zPictureSurface(QImage& image, float twipsPerPixel)
    : zPainterSurface(WithResolution(image, twipsPerPixel), qRound(1440.0f / twipsPerPixel), twipsPerPixel,
                      twipsPerPixel, false)
{
}

zPictureSurface::~zPictureSurface() = default;
