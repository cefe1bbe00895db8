#pragma once

#include <QColor>
#include <QList>
#include <QPalette>

// Colours as the system stores them: 0x00BBGGRR, or a system colour when the
// high bit is set (its low byte names the system colour).
namespace modColors {

inline constexpr quint32 SystemFlag = 0x80000000u;

// The palette role that stands for a system colour index.
QPalette::ColorRole SystemRole(int index);
QColor ToQColor(quint32 value, const QPalette& palette);
QColor ToQColor(quint32 value);
// 0x00BBGGRR of a colour.
quint32 FromQColor(const QColor& c);

// The row colours of the lists ("ColorList" section): a text key ending in
// "F", a background key ending in "B", and their defaults.
struct RowColorKey
{
    const char* textKey;
    const char* backKey;
    quint32 textDefault;
    quint32 backDefault;
    const char* description;
};
const QList<RowColorKey>& RowColorKeys();

// The lists whose rows are coloured by state, each switched by its own key.
struct ListColorKey
{
    const char* key;
    const char* description;
};
const QList<ListColorKey>& ListColorKeys();

} // namespace modColors
