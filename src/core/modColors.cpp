/*
 * Converts between stored colour numbers and QColor, and holds the tables of the lists' colour
 * keys with their defaults. A number with the system flag is looked up in a palette through
 * SystemRole, so its result follows the palette in use; any other number is split into its three
 * bytes. The tables are built on first use and stay valid until the program ends, so callers may
 * keep references to them.
 */
#include "modColors.h"

#include <QGuiApplication>

namespace modColors {

// Several indexes share a role, so a role cannot be turned back into its index. An index outside
// the table gives the window colour.
QPalette::ColorRole SystemRole(int index)
{
    switch (index) {
    case 0x00: return QPalette::Mid;             // scroll bar
    case 0x01: return QPalette::Window;          // desktop
    case 0x02: return QPalette::Highlight;       // active caption
    case 0x03: return QPalette::Mid;             // inactive caption
    case 0x04: return QPalette::Window;          // menu bar
    case 0x05: return QPalette::Base;            // window background
    case 0x06: return QPalette::Shadow;          // window frame
    case 0x07: return QPalette::WindowText;      // menu text
    case 0x08: return QPalette::WindowText;      // window text
    case 0x09: return QPalette::HighlightedText; // caption text
    case 0x0A: return QPalette::Mid;             // active border
    case 0x0B: return QPalette::Midlight;        // inactive border
    case 0x0C: return QPalette::Dark;            // application workspace
    case 0x0D: return QPalette::Highlight;       // highlight
    case 0x0E: return QPalette::HighlightedText; // highlight text
    case 0x0F: return QPalette::Button;          // button face
    case 0x10: return QPalette::Dark;            // button shadow
    case 0x11: return QPalette::PlaceholderText; // grey text
    case 0x12: return QPalette::ButtonText;      // button text
    case 0x13: return QPalette::Text;            // inactive caption text
    case 0x14: return QPalette::Light;           // button highlight
    case 0x15: return QPalette::Shadow;          // 3D dark shadow
    case 0x16: return QPalette::Midlight;        // 3D light
    case 0x17: return QPalette::ToolTipText;     // tooltip text
    case 0x18: return QPalette::ToolTipBase;     // tooltip background
    default: return QPalette::Window;
    }
}

QColor ToQColor(quint32 value, const QPalette& palette)
{
    // Only the low byte is looked up: 0x80000005 gives index 5, the palette's Base colour.
    if (value & SystemFlag)
        return palette.color(SystemRole(int(value & 0xFF)));
    // Red is in the lowest byte, the reverse of the usual web order: 0xFFFFC0 is red 192, green
    // 255, blue 255, a pale cyan and not a pale yellow.
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

QColor ToQColor(quint32 value)
{
    return ToQColor(value, QGuiApplication::palette());
}

// Undoes the plain case of ToQColor: red 192, green 255, blue 255 gives 0xFFFFC0 again.
// Transparency is lost, and a colour that came from a system index is written as the fixed colour
// it had at that moment.
quint32 FromQColor(const QColor& c)
{
    return quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16);
}

// The defaults are in the stored byte order as well: 0x0000FF, the text of a cancelled document,
// is pure red. The descriptions hold an accented letter, so they must be converted as UTF-8 and
// not as Latin-1.
const QList<RowColorKey>& RowColorKeys()
{
    static const QList<RowColorKey> keys = {
        {"RA1F", "RA1B", 0x000000, 0xFFFFFF, "Righe pari"},
        {"RA2F", "RA2B", 0x000000, 0xFFFFC0, "Righe dispari"},
        {"DAF", "DAB", 0x0000FF, 0xFFFFFF, "Documento annullato"},
        {"DCF", "DCB", 0x008000, 0xFFFFFF, "Documento chiuso"},
        {"DRF", "DRB", 0x000000, 0xE0E9FE, "Documento scaduto"},
        {"DSF", "DSB", 0x000000, 0xC0FFFF, "Documento in scadenza entro sette giorni"},
        {"MUF", "MUB", 0x000000, 0xE0E9FE, "Movimento in uscita"},
        {"MEF", "MEB", 0x000000, 0xE0FEEC, "Movimento in entrata"},
        {"MDLF", "MDLB", 0x000000, 0xC0E0FF, "Anagrafica cancellata"},
        {"MSTF", "MSTB", 0x000000, 0xC0FFFF, "Anagrafica sospesa"},
        {"SDSF", "SDSB", 0x000000, 0xFFFFFF, "Giacenza libera a zero"},
        {"SSCF", "SSCB", 0x000000, 0xC0FFFF, "Giacenza sotto la scorta di sicurezza"},
        {"SQMF", "SQMB", 0x000000, 0x80FFFF, "Giacenza sotto la quantità minima"},
        {"QBLF", "QBLB", 0x000000, 0xFFFFFF, "Giacenza bloccata"},
    };
    return keys;
}

// The keys here only switch the colouring of a list; the colours themselves come from the keys of
// RowColorKeys.
const QList<ListColorKey>& ListColorKeys()
{
    static const QList<ListColorKey> keys = {
        {"ESD", "Ordini e offerte di vendita"}, {"EDL", "Documenti di trasporto"},
        {"EPP", "Ordini di produzione"},        {"EMM", "Documenti di acquisto"},
        {"EIN", "Fatture"},                     {"EMov", "Movimenti di magazzino"},
    };
    return keys;
}

} // namespace modColors
