#pragma once

#include "layout/zITextMetrics.h"
#include "layout/zSurface.h"

#include <QList>
#include <QString>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

// Readable failures for texts (PrintTo comes with the shared test printers).
inline std::ostream& operator<<(std::ostream& os, const QString& s)
{
    return os << s.toStdString();
}

// Metrics with round numbers: every character is size x 10 twips wide, a line
// is size x 24 twips high (a 10-point font: 100 and 240).
class FixedMetrics : public zITextMetrics
{
public:
    float CharWidth(const zFontState& font, char16_t) override { return font.Size * 10.0f; }
    float TextHeight(const zFontState& font) override { return font.Size * 24.0f; }
    float Ascent(const zFontState& font) override { return font.Size * 18.0f; }
    float RealizedSize(const zFontState& font) override { return font.Size; }
};

// A surface that records what the walk draws, page by page.
class RecordingSurface : public zSurface
{
public:
    struct Glyph {
        int page;
        QChar c;
        float x;
        float y;
        zFontState font;
    };
    struct Stroke {
        int page;
        bool fill;
        float x1, y1, x2, y2;
        qint32 color;
        int width;
    };
    bool printer = true;
    int page = 0;
    QList<int> pagesBegun;
    int newPages = 0;
    QList<Glyph> glyphs;
    QList<Stroke> strokes;
    QList<QRectF> pictures;

    bool IsPrinter() const override { return printer; }
    float TwipsPerPixelX() const override { return 15; }
    float TwipsPerPixelY() const override { return 15; }
    void DrawChar(char16_t c) override { glyphs.append({page, QChar(c), CurrentX, CurrentY, Font}); }
    void Line(float x1, float y1, float x2, float y2, qint32 color) override
    {
        strokes.append({page, false, x1, y1, x2, y2, color, DrawWidth});
    }
    void FillBox(float x, float y, float w, float h, qint32 color) override
    {
        strokes.append({page, true, x, y, x + w, y + h, color, DrawWidth});
    }
    void PaintPicture(const QImage&, float x, float y, float w, float h) override { pictures.append(QRectF(x, y, w, h)); }
    void BeginPage(int p) override
    {
        page = p;
        pagesBegun.append(p);
    }
    void NewPage() override { ++newPages; }

    // The text drawn on a page, lines separated by "\n" (a new line where y changes).
    QString PageText(int p) const;
    QList<Glyph> On(int p) const;
};

class zcDocument;
// A document of the given pages, one format block on each ("page 1" ...).
void FillPages(zcDocument& doc, int pages);

// Every test starts from the virtual PDF printer alone, at its defaults.
class PrintLibTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    // Layout tests measure with round numbers.
    void UseFixedMetrics();
};
