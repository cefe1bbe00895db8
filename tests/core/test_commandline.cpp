/*
 * Feeds sample command lines to the parser and checks the mode, database name and rejected text
 * that come back, then the wording shown for a rejected argument.
 */
#include "cCommandLine.h"

#include <gtest/gtest.h>

using Mode = cCommandLine::Mode;

TEST(CommandLine, SwitchesAnywhereInAnyCase)
{
    // One word the parser does not know spoils the whole line: "/S abc" gives Invalid with "abc",
    // not StockJob. "/D:" with no name is refused too, and the switch itself is then the rejected
    // text.
    const struct {
        const char* line;
        Mode mode;
        const char* db;
        const char* invalid;
    } cases[] = {
        {"", Mode::Interactive, "", ""},
        {"   ", Mode::Interactive, "", ""},
        {"/d:Ostrel", Mode::Interactive, "Ostrel", ""},
        {"/D:Ostrel", Mode::Interactive, "Ostrel", ""},
        {"/s", Mode::StockJob, "", ""},
        {"/M", Mode::MrpJob, "", ""},
        {"/D:X /M", Mode::MrpJob, "X", ""},
        {"/m /d:ACME", Mode::MrpJob, "ACME", ""},
        {"/S /M", Mode::StockJob, "", ""},   // "/S" is tested first
        {"/M /S", Mode::StockJob, "", ""},
        {"/D:X/S", Mode::Interactive, "X/S", ""}, // the name ends at the next blank
        {"/x", Mode::Invalid, "", "/x"},
        {"abc", Mode::Invalid, "", "abc"},
        {"/S abc", Mode::Invalid, "", "abc"},
        {"/D:", Mode::Invalid, "", "/D:"},
    };
    // The sample line is streamed into the checks, so a failure names the row it came from.
    for (const auto& c : cases) {
        const cCommandLine cl = cCommandLine::Parse(QString::fromLatin1(c.line));
        EXPECT_EQ(cl.mode, c.mode) << c.line;
        EXPECT_EQ(cl.dbName, QString::fromLatin1(c.db)) << c.line;
        EXPECT_EQ(cl.invalidText, QString::fromLatin1(c.invalid)) << c.line;
    }
}

TEST(CommandLine, InvalidMessageText)
{
    EXPECT_EQ(cCommandLine::Parse(QStringLiteral("abc")).InvalidMessage(), QStringLiteral("parametro: abc non valido."));
}
