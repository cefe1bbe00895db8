#pragma once

#include "Fixed.h"
#include "model/zEnums.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <cstddef>
#include <initializer_list>
#include <utility>

class Recordset;
class cBase;
class zcDocument;
class zcFormatBlock;

// What the documents laid out in pages share: the A4 page in millimetres with
// 5 mm margins, template tables, the text blocks written on a template, and
// the Italian forms of amounts, numbers and dates. Every converter gives the
// empty text for a Null, so a missing value never ends a printout.
namespace PageLayout {

// One template block: the font (Arial when null), left edge and width in mm
// from the left margin, the sides of its frame (0: no frame, no fill line),
// whether the next block stands beside it, the space above its text, and
// whether it is added left-aligned and set to its alignment afterwards, and
// the space between its frame and its text in mm.
struct TemplateDef
{
    const char* key;
    const char* font;
    float size;
    bool bold;
    float left;
    float width;
    zePrinterAlign align;
    qint32 sides;
    bool beside;
    float top;
    bool alignAfter = false;
    float margin = 1;
};

// A4, Reset, millimetres and the four margins of 5 mm, in this order; with
// readArea the printable area is read again (templates added later narrow to it).
void SetUpPage(zcDocument& doc, bool readArea);
// Adds the templates in table order, each followed by its frame settings.
void AddTemplates(zcDocument& doc, const TemplateDef* defs, std::size_t count);
template <std::size_t N>
void AddTemplates(zcDocument& doc, const TemplateDef (&defs)[N])
{
    AddTemplates(doc, defs, N);
}

// A text block on the named template, taking its place, frame and "beside".
void Text(zcDocument& doc, const QString& text, const QString& key);
// The same for a run of (key, text) pairs, in order.
void Row(zcDocument& doc, std::initializer_list<std::pair<const char*, QString>> cells);

// A free block of Arial 10 (or the given font), left-aligned, at left with
// the given width, framed on sides and measured: its Top plus Height in mm.
float MeasuredBlock(zcDocument& doc, const QString& text, float left, float width, qint32 sides, bool beside,
                    const QString& key = QString(), bool calculate = false, const QString& font = QString(),
                    float size = 10);
// The closing rule of a page's table (a top line, then the page ends) and the spacer after it.
void ClosingRule(zcDocument& doc);
void Spacer(zcDocument& doc);

// A small left-aligned caption line above a value: the mark-up the printouts use.
QString Captioned(const QString& caption, const QString& value);

// "1.234,50"; empty for Null.
QString Money(const QVariant& v);
// The shortest text of a value ("20", "2,5"); empty for Null.
QString Plain(const QVariant& v);
// "dd/mm/yyyy"; empty for Null.
QString Date(const QVariant& v);
// The value of a column on the set's current row; Null when the set has no row.
QVariant Value(const Recordset& rs, const QString& name);

// The rates of the VAT codes met in one printout, looked up once each: they
// cannot change during it.
class RateCache
{
public:
    explicit RateCache(cBase& base) : m_base(base) {}
    Rate Of(const QString& code);

private:
    cBase& m_base;
    QHash<QString, Rate> m_rates;
};

} // namespace PageLayout
