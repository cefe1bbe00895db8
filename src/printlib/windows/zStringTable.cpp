/*
 * Serves texts by number from one hash that is built in memory on the first lookup and not changed
 * afterwards. Load and Has both go through Table, which numbers the language rows in sequence and
 * places the caption texts at their set's own base.
 */
#include "windows/zStringTable.h"

#include "PagolyError.h"
#include "windows/zCaptionSets.h"

#include <QHash>

namespace zStringTable {

namespace {

// Name, language number in hexadecimal, first number of the caption set, direction.
constexpr const char* LanguageRows[][4] = {
    {"Dutch", "13", "1000", "F"},     {"English", "09", "1200", "F"}, {"Spanish", "0A", "1400", "F"},
    {"French", "0C", "1600", "F"},    {"Hebrew", "0D", "1800", "R"},  {"Italian", "10", "2000", "F"},
    {"Portuguese", "16", "2200", "F"}, {"Polish", "15", "2400", "F"},  {"German", "07", "2600", "F"},
    {"Czech", "05", "2800", "F"},     {"Dansk", "06", "3000", "F"},   {"Euskara", "2D", "3200", "F"},
    {"Default", "00", "1200", "F"},
};

const QHash<int, QString>& Table()
{
    static const QHash<int, QString> table = [] {
        QHash<int, QString> t;
        // The counter runs on across the rows, four numbers to a row: Dutch takes 100 to 103,
        // English 104 to 107. Code that walks the rows steps by four and relies on Default being
        // the last one.
        int n = 100;
        for (const auto& row : LanguageRows)
            for (const char* s : row)
                t.insert(n++, QString::fromUtf8(s));
        for (const zCaptionSets::Set& set : zCaptionSets::All())
            for (int k = 0; k < zCaptionSets::TextsPerSet; ++k)
                t.insert(set.Base + k, QString::fromUtf8(set.Texts[k]));
        return t;
    }();
    return table;
}

} // namespace

QString Load(int number)
{
    const auto it = Table().constFind(number);
    if (it == Table().constEnd())
        throw PagolyError::Platform(326, QStringLiteral("Pagoly"), QStringLiteral("identificativo %1").arg(number));
    return it.value();
}

bool Has(int number)
{
    return Table().contains(number);
}

} // namespace zStringTable
