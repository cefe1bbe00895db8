/*
 * Parses by removal: the database name is cut out first, then the two switches, and any text that
 * remains makes the result Invalid. Cutting the name first keeps a name such as A/S from being
 * read as a switch.
 */
#include "cCommandLine.h"

namespace {

// Removes the first occurrence of a switch (any case); true when it was there.
bool TakeSwitch(QString& rest, const QString& sw)
{
    const qsizetype at = rest.indexOf(sw, 0, Qt::CaseInsensitive);
    if (at < 0)
        return false;
    rest.remove(at, sw.size());
    return true;
}

} // namespace

cCommandLine cCommandLine::Parse(const QString& text)
{
    cCommandLine cl;
    QString rest = text;

    const QString d = QStringLiteral("/D:");
    const qsizetype at = rest.indexOf(d, 0, Qt::CaseInsensitive);
    if (at >= 0) {
        // The name runs to the next white space: in "/D:DEMO /s" end stops at 7, the name is DEMO,
        // and " /s" is left for the switches.
        qsizetype end = at + d.size();
        while (end < rest.size() && !rest.at(end).isSpace())
            ++end;
        cl.dbName = rest.mid(at + d.size(), end - at - d.size());
        if (cl.dbName.isEmpty()) {
            cl.mode = Mode::Invalid;
            cl.invalidText = text.trimmed();
            return cl;
        }
        rest.remove(at, end - at);
    }

    // "/S" is tested first: with both switches the stock job runs.
    const bool stock = TakeSwitch(rest, QStringLiteral("/S"));
    // Both switches are taken out before the mode is chosen, so "/M" beside "/S" is no leftover,
    // but a second "/S" is.
    const bool mrp = TakeSwitch(rest, QStringLiteral("/M"));
    if (stock)
        cl.mode = Mode::StockJob;
    else if (mrp)
        cl.mode = Mode::MrpJob;

    rest = rest.trimmed();
    if (!rest.isEmpty()) {
        cl.mode = Mode::Invalid;
        cl.invalidText = rest;
    }
    return cl;
}

cCommandLine cCommandLine::Parse(const QStringList& arguments)
{
    return Parse(arguments.join(QLatin1Char(' ')));
}

QString cCommandLine::InvalidMessage() const
{
    return QStringLiteral("parametro: ") + invalidText + QStringLiteral(" non valido.");
}
