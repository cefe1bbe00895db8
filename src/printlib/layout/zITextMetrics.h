#pragma once

#include "PagolyExport.h"
#include "layout/zFontState.h"

#include <QHash>
#include <QString>
#include <memory>

class QPaintDevice;

// How the library measures text: widths and heights in twips of a font on
// the printer. Layout tests replace it with fixed metrics.
class PAGOLY_EXPORT zITextMetrics
{
public:
    virtual ~zITextMetrics();
    virtual float CharWidth(const zFontState& font, char16_t c) = 0;
    // The line height of the font, whatever the characters.
    virtual float TextHeight(const zFontState& font) = 0;
    virtual float Ascent(const zFontState& font) = 0;
    // The size the printer actually chose for a requested size.
    virtual float RealizedSize(const zFontState& font) { return zFonts::RealizeSize(font.Size); }

    float TextWidth(const zFontState& font, const QString& text);
};

// Metrics of the fonts on a paint device (the printer), cached per font.
class PAGOLY_EXPORT zQtTextMetrics : public zITextMetrics
{
public:
    // dpi: the device's resolution; device may be null (an image of that resolution is used).
    zQtTextMetrics(QPaintDevice* device, int dpi);
    ~zQtTextMetrics() override;

    float CharWidth(const zFontState& font, char16_t c) override;
    float TextHeight(const zFontState& font) override;
    float Ascent(const zFontState& font) override;

private:
    struct Entry;
    Entry& Resolve(const zFontState& font);

    QPaintDevice* m_device;
    int m_dpi;
    float m_twipsPerPixel;
    std::unique_ptr<QPaintDevice> m_ownDevice;
    QHash<QString, std::shared_ptr<Entry>> m_cache;
    zFontState m_lastFont;
    Entry* m_last = nullptr;
};
