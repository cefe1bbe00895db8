#pragma once

#include "PagolyExport.h"
#include "layout/zFontState.h"

#include <QImage>
#include <memory>

class QPainter;
class QPaintDevice;
class QPrinter;

// A drawing surface of the page walk: the printer or a preview picture.
// Coordinates are twips from the top-left corner of the printable area.
class PAGOLY_EXPORT zSurface
{
public:
    virtual ~zSurface();

    float CurrentX = 0;
    float CurrentY = 0;
    zFontState Font; // Font.Color is the fore colour
    int DrawWidth = 1; // pen width in device pixels

    virtual bool IsPrinter() const = 0;
    virtual float TwipsPerPixelX() const = 0;
    virtual float TwipsPerPixelY() const = 0;

    // One character with its top-left corner at the current position.
    virtual void DrawChar(char16_t c) = 0;
    virtual void Line(float x1, float y1, float x2, float y2, qint32 color) = 0;
    virtual void FillBox(float x, float y, float width, float height, qint32 color) = 0;
    virtual void PaintPicture(const QImage& picture, float x, float y, float width, float height) = 0;

    // The walk starts drawing a page (for surfaces that keep a page list).
    virtual void BeginPage(int page);
    // A page is finished; a new page that only precedes the end of the document
    // produces no sheet.
    virtual void NewPage();
    virtual void EndDoc();
};

// Colours 0x00BBGGRR, or 0x80000000 plus n for system colour n.
PAGOLY_EXPORT QColor zColorToQColor(qint32 color);

// A surface drawn by a painter: the painter works in twips, scaled to the
// device's resolution, and fonts are sized so that they come out at their
// true size on the device.
class PAGOLY_EXPORT zPainterSurface : public zSurface
{
public:
    // dpi: the device's resolution; twipsPerPixel: what the surface reports.
    zPainterSurface(QPaintDevice* device, int dpi, float twipsPerPixelX, float twipsPerPixelY, bool isPrinter);
    ~zPainterSurface() override;

    bool IsPrinter() const override { return m_isPrinter; }
    float TwipsPerPixelX() const override { return m_tppX; }
    float TwipsPerPixelY() const override { return m_tppY; }

    void DrawChar(char16_t c) override;
    void Line(float x1, float y1, float x2, float y2, qint32 color) override;
    void FillBox(float x, float y, float width, float height, qint32 color) override;
    void PaintPicture(const QImage& picture, float x, float y, float width, float height) override;
    void EndDoc() override;

protected:
    // Called before every drawing operation.
    virtual void BeforeDraw() {}
    QPainter& Painter() { return *m_painter; }
    void EndPainting();

private:
    std::unique_ptr<QPainter> m_painter;
    int m_dpi;
    float m_tppX;
    float m_tppY;
    bool m_isPrinter;
    zFontState m_appliedFont;
    bool m_fontSet = false;
};

// The printer's surface: new pages are issued only when something follows them.
class PAGOLY_EXPORT zPrinterSurface : public zPainterSurface
{
public:
    zPrinterSurface(QPrinter& printer, int dpi, float twipsPerPixelX, float twipsPerPixelY);
    ~zPrinterSurface() override;

    void NewPage() override;
    void EndDoc() override;

protected:
    void BeforeDraw() override;

private:
    QPrinter& m_printer;
    bool m_pendingPage = false;
    bool m_ended = false;
};

// A page picture of the preview: the page at a resolution of its own, measured
// with the printer's metrics so that lines break where they break on paper.
class PAGOLY_EXPORT zPictureSurface : public zPainterSurface
{
public:
    zPictureSurface(QImage& image, float twipsPerPixel);
    ~zPictureSurface() override;
};
