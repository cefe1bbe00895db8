/*
 * Checks the settings file from loading to saving. Load takes the user folder's file, starts from
 * the program folder's copy when there is none, and falls back on that copy when the user's file
 * cannot be read. Values are looked up by key and section, and a missing one is added with the
 * default the caller gives. The fixture keeps the two folders apart so that a test can tell which
 * file an answer came from.
 */
#include "HostileXml.h"
#include "cSetting.h"
#include "modMessage.h"
#include "modEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class SettingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        modEnvironment::SetProgramFolder(program.path());
        modEnvironment::SetUserDataFolder(user.path());
    }
    void TearDown() override
    {
        modEnvironment::SetProgramFolder({});
        modEnvironment::SetUserDataFolder({});
    }
    // Writes the shipped copy, in the program folder. A test that wants a file in the user folder
    // writes it itself.
    void WriteProgramFile(const QByteArray& xml)
    {
        QFile f(QDir(program.path()).filePath(cSetting::FileName));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(xml);
    }
    QTemporaryDir program;
    QTemporaryDir user;
};

} // namespace

TEST_F(SettingTest, MissingFileStartsAsCopyOfTheProgramFolderOne)
{
    WriteProgramFile("<KelvraProject><Connection><DBName>ACME</DBName></Connection></KelvraProject>");
    cSetting s;
    s.Load();
    EXPECT_TRUE(QFile::exists(QDir(user.path()).filePath(cSetting::FileName)));
    // The default differs from the stored name, so "ACME" can only have come from the copied file.
    EXPECT_EQ(s.GetElement("DBName", "Connection", "TORVIK"), QStringLiteral("ACME"));
}

TEST_F(SettingTest, GetElementCreatesMissingKeyWithDefaultAndSaves)
{
    cSetting s;
    s.Load(); // no file anywhere: an empty document
    EXPECT_EQ(s.GetElement("MaxRow", "FilterList", 200), QStringLiteral("200"));
    EXPECT_TRUE(s.GetBool("LastMode", "FilterList", true));
    // Overwrites the 200 that GetElement has just created.
    s.SetElement("MaxRow", "FilterList", 50);
    ASSERT_TRUE(s.Save());

    cSetting again;
    again.Load();
    // The defaults passed from here on, 200 and "x", are not the values expected, so 50 and "-1"
    // have to come from the saved file.
    EXPECT_EQ(again.GetLong("MaxRow", "FilterList", 200), 50);
    // A Boolean default is stored as -1.
    EXPECT_EQ(again.GetElement("LastMode", "FilterList", "x"), QStringLiteral("-1"));
}

TEST_F(SettingTest, LookupStaysWithinTheSection)
{
    // The same key stands in two sections with different values. Asking for it in "C", which does
    // not exist, gives the default and not a neighbour's value, and "A" still answers "a"
    // afterwards.
    WriteProgramFile("<KelvraProject><A><K>a</K></A><B><K>b</K></B></KelvraProject>");
    cSetting s;
    s.Load();
    EXPECT_EQ(s.GetElement("K", "B", ""), QStringLiteral("b"));
    EXPECT_EQ(s.GetElement("K", "C", "c"), QStringLiteral("c"));
    EXPECT_EQ(s.GetElement("K", "A", ""), QStringLiteral("a"));
}

TEST(SettingBool, TrueSpellings)
{
    // Case and surrounding blanks do not matter, as " true " shows. Being non-zero is not enough:
    // "2" is false, while "1" and "-1" are true.
    const struct { const char* text; bool value; } cases[] = {
        {"-1", true}, {"1", true}, {"True", true}, {"TRUE", true}, {" true ", true},
        {"0", false}, {"False", false}, {"", false}, {"2", false}, {"yes", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cSetting::IsTrue(QString::fromLatin1(c.text)), c.value) << c.text;
}

// A settings file nested without end or far too large is refused at once,
// named in a box, and the program folder's copy stands in.
TEST_F(SettingTest, ADeepOrOversizedFileGivesWayToTheProgramFolderOne)
{
    WriteProgramFile("<KelvraProject><Connection><DBName>ACME</DBName></Connection></KelvraProject>");
    const QString path = QDir(user.path()).filePath(cSetting::FileName);
    const struct
    {
        const char* what;
        QByteArray bytes;
        const char* reason;
    } cases[] = {
        {"nested", hostile::Nested("<KelvraProject>", "</KelvraProject>"), "ha elementi annidati oltre 256 livelli"},
        {"oversized", hostile::Oversized("<KelvraProject>", "</KelvraProject>", 5 << 20),
         "supera la dimensione massima di 1 MB per questo tipo di file"},
        {"two roots", "<KelvraProject/><KelvraProject/>", "contiene altro dopo la fine dell'elemento radice"},
    };
    for (const auto& c : cases) {
        // With a file already in the user folder, Load has to deal with this one and not start
        // from a copy. It is closed first so that the bytes are on disk.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();
        // A new responder for each case, so exactly one box is expected every time.
        modMessage::ScriptedResponder boxes;
        const cputime::Meter cpu;
        cSetting s;
        s.Load();
        EXPECT_TRUE(cputime::Below(cpu.ThreadMs(), 1000)) << c.what;
        ASSERT_EQ(boxes.Prompts().size(), 1) << c.what;
        EXPECT_TRUE(boxes.Prompts()[0].startsWith(QStringLiteral("Il file delle impostazioni %1 non può essere letto: %2")
                                                      .arg(path, QString::fromUtf8(c.reason))))
            << boxes.Prompts()[0].toStdString();
        EXPECT_TRUE(boxes.Prompts()[0].endsWith(QStringLiteral("Si usano le impostazioni fornite con il programma.")));
        // "ACME" stands only in the program folder's copy, and the default is "TORVIK", so this
        // proves which file was used.
        EXPECT_EQ(s.GetElement("DBName", "Connection", "TORVIK"), QStringLiteral("ACME")) << c.what;
        // The next save puts a readable file in its place.
        ASSERT_TRUE(s.Save());
        cSetting again;
        // LoadFrom tells of a problem through the text it returns; an empty one means the file was
        // read.
        EXPECT_TRUE(again.LoadFrom(path).isEmpty()) << c.what;
    }
}
