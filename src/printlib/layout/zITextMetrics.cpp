/*
 * Measures characters and line heights in twips through QFontMetricsF and keeps one Entry per
 * font, so that measuring a character again costs a lookup. CharWidth, TextHeight and Ascent get
 * their Entry from Resolve, which tries the last font used before it builds a key for the hash.
 * TextWidth adds up single characters, which agrees with the fonts of ToQFont because their
 * kerning is off.
 */
#include "layout/zITextMetrics.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPaintDevice>
#include <array>
#include <optional>

zITextMetrics::~zITextMetrics() = default;

float zITextMetrics::TextWidth(const zFontState& font, const QString& text)
{
    float w = 0;
    for (QChar c : text)
        w += CharWidth(font, c.unicode());
    return w;
}

struct zQtTextMetrics::Entry {
    std::optional<QFontMetricsF> fm;
    std::array<float, 256> latin{};
    QHash<char16_t, float> other;
    float height = 0;
    float ascent = 0;
};

// The scale reads m_dpi, so m_dpi must stay declared before m_twipsPerPixel. At 600 dpi a pixel is
// 1440 / 600 = 2.4 twips.
zQtTextMetrics::zQtTextMetrics(QPaintDevice* device, int dpi)
    : m_device(device), m_dpi(dpi > 0 ? dpi : 600), m_twipsPerPixel(1440.0f / static_cast<float>(m_dpi))
{
    if (!m_device) {
        auto image = std::make_unique<QImage>(1, 1, QImage::Format_RGB32);
        const int dpm = qRound(m_dpi / 0.0254);
        image->setDotsPerMeterX(dpm);
        image->setDotsPerMeterY(dpm);
        m_device = image.get();
        m_ownDevice = std::move(image);
    }
}

zQtTextMetrics::~zQtTextMetrics() = default;

zQtTextMetrics::Entry& zQtTextMetrics::Resolve(const zFontState& font)
{
    if (m_last && m_lastFont.SameFont(font))
        return *m_last;
    const float size = RealizedSize(font);
    // Keyed by the realised size, so requests for 0.5 and 1 point share an entry. Colour is left
    // out because it changes no width.
    const QString key = QStringLiteral("%1|%2|%3%4%5")
                            .arg(font.Name.toUpper())
                            .arg(static_cast<double>(size))
                            .arg(font.Bold ? 'B' : '-')
                            .arg(font.Italic ? 'I' : '-')
                            .arg(font.Underline ? 'U' : '-');
    auto it = m_cache.find(key);
    if (it == m_cache.end()) {
        auto e = std::make_shared<Entry>();
        e->fm.emplace(zFonts::ToQFont(font, size), m_device);
        e->latin.fill(-1.0f);
        e->height = static_cast<float>(e->fm->height()) * m_twipsPerPixel;
        e->ascent = static_cast<float>(e->fm->ascent()) * m_twipsPerPixel;
        it = m_cache.insert(key, e);
    }
    m_lastFont = font;
    // The raw pointer stays valid when the hash grows, since the entry itself is held by a
    // shared_ptr and is not removed.
    m_last = it.value().get();
    return *m_last;
}

float zQtTextMetrics::CharWidth(const zFontState& font, char16_t c)
{
    Entry& e = Resolve(font);
    const char16_t shown = zFonts::MapChar(font, c);
    if (shown < 256) {
        float& w = e.latin[shown];
        // Negative means not measured yet; 0 is a valid width and must not trigger measuring
        // again.
        if (w < 0)
            w = static_cast<float>(e.fm->horizontalAdvance(QChar(shown))) * m_twipsPerPixel;
        return w;
    }
    auto it = e.other.find(shown);
    if (it == e.other.end())
        it = e.other.insert(shown, static_cast<float>(e.fm->horizontalAdvance(QChar(shown))) * m_twipsPerPixel);
    return it.value();
}

float zQtTextMetrics::TextHeight(const zFontState& font)
{
    return Resolve(font).height;
}

float zQtTextMetrics::Ascent(const zFontState& font)
{
    return Resolve(font).ascent;
}
