#include "SqliteCollation.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

#include <sqlite3.h>

namespace SqliteCollation {

namespace {

int Callback(void*, int lenA, const void* a, int lenB, const void* b) { return Compare(lenA, a, lenB, b); }

inline unsigned char Lower(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }

} // namespace

int Compare(int lenA, const void* pa, int lenB, const void* pb)
{
    const auto* a = static_cast<const unsigned char*>(pa);
    const auto* b = static_cast<const unsigned char*>(pb);
    while (lenA > 0 && a[lenA - 1] == ' ')
        --lenA;
    while (lenB > 0 && b[lenB - 1] == ' ')
        --lenB;
    // ASCII runs compare byte by byte; from the first non-ASCII byte on, the
    // rest is folded by Qt. Both agree on ASCII, so the order stays total.
    const int common = lenA < lenB ? lenA : lenB;
    int i = 0;
    for (; i < common; ++i) {
        const unsigned char ca = a[i], cb = b[i];
        if ((ca | cb) & 0x80)
            break;
        if (ca != cb) {
            const unsigned char la = Lower(ca), lb = Lower(cb);
            if (la != lb)
                return la < lb ? -1 : 1;
        }
    }
    if (i == common && !((i < lenA && (a[i] & 0x80)) || (i < lenB && (b[i] & 0x80))))
        return lenA == lenB ? 0 : (lenA < lenB ? -1 : 1);
    const QString ra = QString::fromUtf8(reinterpret_cast<const char*>(a) + i, lenA - i);
    const QString rb = QString::fromUtf8(reinterpret_cast<const char*>(b) + i, lenB - i);
    const int r = ra.compare(rb, Qt::CaseInsensitive);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

QByteArray Fold(int len, const void* p)
{
    const auto* text = static_cast<const unsigned char*>(p);
    while (len > 0 && text[len - 1] == ' ')
        --len;
    // Character by character, as the comparison folds: ASCII lowered, the
    // rest by Qt's simple case folding of each code point.
    QList<uint> codes = QString::fromUtf8(reinterpret_cast<const char*>(text), len).toUcs4();
    for (uint& c : codes)
        c = QChar::toCaseFolded(char32_t(c));
    const QString folded = QString::fromUcs4(reinterpret_cast<const char32_t*>(codes.constData()), codes.size());
    return folded.toUtf8();
}

bool Register(const QSqlDatabase& db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return false;
    sqlite3* h = *static_cast<sqlite3* const*>(handle.constData());
    if (!h)
        return false;
    return sqlite3_create_collation_v2(h, Name, SQLITE_UTF8, nullptr, &Callback, nullptr) == SQLITE_OK;
}

} // namespace SqliteCollation
