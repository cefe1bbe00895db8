/*
 * Pins down the text and path rules the updater builds on: how an ini value is found and trimmed,
 * which paths count as lying inside the program folder, and how path tokens expand. The cases are
 * input and expected output pairs, so a changed rule shows up as one named row. Paths are built
 * from App(), the program folder of the fixture, and the tests share no state beyond it.
 */
#include "UpdaterFixture.h"
#include "modScript.h"
#include "modUpdate.h"

using namespace modGlobal;

namespace { class PathTest : public UpdaterTest {}; }

TEST_F(PathTest, IniReaderRules)
{
    const cIniText ini(QStringLiteral("; commento\r\n[Setup]\r\n  AppShortName =  Torvik  \r\nappshortname=Secondo\r\n"
                                      "Vuota=\r\nCitata=\"  tra virgolette  \"\r\n;Commentata=1\r\nLunga=%1\r\n"
                                      "[setup]\r\nAltra=si\r\n")
                           .arg(QString(3000, QLatin1Char('x'))));
    // The key occurs twice, differing only in case, and the first one wins. Section and key match
    // without regard to case, and blanks around both key and value are dropped.
    EXPECT_EQ(ini.Value(QStringLiteral("SETUP"), QStringLiteral("AppShortName"), QStringLiteral("d")), QStringLiteral("Torvik"));
    // A key that is present but empty yields an empty text; the default is for an absent key, as
    // with Manca below.
    EXPECT_EQ(ini.Value(QStringLiteral("Setup"), QStringLiteral("Vuota"), QStringLiteral("d")), QString());
    EXPECT_EQ(ini.Value(QStringLiteral("Setup"), QStringLiteral("Manca"), QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_EQ(ini.Value(QStringLiteral("Setup"), QStringLiteral("Citata"), {}), QStringLiteral("  tra virgolette  "));
    EXPECT_EQ(ini.Value(QStringLiteral("Setup"), QStringLiteral("Commentata"), QStringLiteral("d")), QStringLiteral("d"));
    // A value of 3000 characters is cut to 2047.
    EXPECT_EQ(ini.Value(QStringLiteral("Setup"), QStringLiteral("Lunga"), {}).size(), 2047);
    // Altra stands under a second header, "[setup]", so a repeated section continues the first
    // one.
    EXPECT_EQ(ini.Value(QStringLiteral("Setup"), QStringLiteral("Altra"), {}), QStringLiteral("si"));
}

TEST_F(PathTest, OnlyPathsInsideTheProgramFolder)
{
    const QString a = App();
    // A device name is refused only as a whole path part: "/con.txt" passes, "/CON/file" and
    // "/lpt1" do not. The folder itself is not a valid target either.
    const struct { QString path; bool valid; } cases[] = {
        {a + "/KelvraProject", true},
        {a + "/res/icone/logo.png", true},
        {a + "/con.txt", true},
        {a + "/sub/", true},
        {a + "/CON/file", false},
        {a + "/lpt1", false},
        {a + "/a\"b", false},
        {a + "/a:b", false},
        {a + "/a\\b", false},
        {a + "/../fuori", false},
        {a + "/./x", false},
        {a + "//x", false},
        {a, false},
        {a + "x/file", false}, // a sibling folder that begins with the same name
        // The engine's own files: its journal, staged copies and backups.
        {a + "/.caskel-journal", false},
        {a + "/.CASKEL-JOURNAL", false},
        {a + "/.caskel-new-1-dati.xml", false},
        {a + "/res/.caskel-old-2-logo.png", false},
        {a + "/.caskel-new-x/file", false},
        {a + "/caskel-journal", true},
        {a + "/dati.caskel-old-1", true},
        {"/etc/passwd", false},
        {"relativo/x", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(modUpdate::IsValidPath(c.path), c.valid) << c.path.toStdString();
}

TEST_F(PathTest, TokensAndFileNames)
{
    const QString a = App();
    // An empty result means the path is refused. One leading token is replaced; an angle bracket
    // left after that refuses the whole path.
    const struct { const char* value; QString expanded; } cases[] = {
        {"<ap>/bin/x", a + "/bin/x"},
        {"<AP>/x", a + "/x"},
        {"<sp>/x", a + "/x"}, // the local script lies in the program folder
        {"<sys>/evil.dll", QString()},
        {"<pf>/x", QString()},
        {"<temp>/x", QString()},
        {"/usr/bin/x", QString()},
        {"<ap>/<sys>/x", QString()},
        {"<ap>/x>", QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(modScript::ExpandPathTokens(QString::fromLatin1(c.value)), c.expanded) << c.value;
    EXPECT_EQ(modUpdate::GetFileExtension(QStringLiteral("/a.b/file.ocx")), QStringLiteral("OCX"));
    EXPECT_EQ(modUpdate::GetFileExtension(QStringLiteral("/a.b/file")), QString());
    EXPECT_EQ(modScript::GetFileName(QStringLiteral("/a/b/c.txt")), QStringLiteral("c.txt"));
    EXPECT_EQ(modScript::GetFileName(QStringLiteral("c.txt")), QStringLiteral("c.txt"));
    EXPECT_EQ(GetLongPath(QStringLiteral("/non/esiste/x")), QStringLiteral("/non/esiste/x"));
    EXPECT_EQ(GetLongPath(a), a);
    EXPECT_EQ(modScript::GetFileVersion(a), QStringLiteral("0.0.0.0"));
    // The first argument is the high word: 2 * 65536 + 65535 = 0x2FFFF, with -1 reduced to its low
    // 16 bits.
    EXPECT_EQ(MakeLong(2, -1), 0x2FFFF);
}
