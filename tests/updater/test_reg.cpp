/*
 * Checks the registry substitute cReg, which keeps keys and typed values in settings files. A cReg
 * object is first pointed at a root, section and value name and then reads or writes there, so the
 * tests write with one object and mostly read back with a fresh one. They cover how the stored
 * kind is chosen, what a failed write raises, and how file associations spread over several keys.
 * Errors arrive as cUpdError, whose number and text are both compared.
 */
#include "UpdaterFixture.h"
#include "cReg.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <unistd.h>

using modGlobal::cUpdError;

namespace {
class RegTest : public UpdaterTest {
protected:
    cReg Key(qint64 root, const QString& section, const QString& value = {}, int kind = cReg::REG_SZ)
    {
        cReg r;
        r.SetClassKey(root);
        r.SetSectionKey(section);
        r.SetValueKey(value);
        r.SetValueType(kind);
        return r;
    }
    // Reading a value replaces the object's kind with the stored one. Starting from 99 makes a
    // missing value visible, since the kind would then stay at 99.
    int KindOf(qint64 root, const QString& section, const QString& value)
    {
        cReg r = Key(root, section, value, 99);
        r.Value();
        return r.ValueType();
    }
};
} // namespace

TEST_F(RegTest, StringKindFollowsThePercentRule)
{
    // A text becomes expandable when two percent signs enclose at least one character. "100%" has
    // a single sign and "a%%b" has nothing between the two, so both stay plain.
    const struct { const char* text; int kind; } cases[] = {
        {"%PATH%", cReg::REG_EXPAND_SZ}, {"a%b%c", cReg::REG_EXPAND_SZ}, {"100%", cReg::REG_SZ},
        {"a%%b", cReg::REG_SZ}, {"plain", cReg::REG_SZ}};
    qputenv("CASKEL_TEST_VAR", "espanso");
    for (const auto& c : cases) {
        // The same value is written on each pass, so a rewrite has to replace the kind as well as
        // the text.
        cReg w = Key(cReg::HKEY_CURRENT_USER, QStringLiteral("Software\\Test"), QStringLiteral("v"));
        w.SetValue(QString::fromLatin1(c.text));
        EXPECT_EQ(KindOf(cReg::HKEY_CURRENT_USER, QStringLiteral("Software\\Test"), QStringLiteral("v")), c.kind) << c.text;
    }
    cReg w = Key(cReg::HKEY_CURRENT_USER, QStringLiteral("Software\\Test"), QStringLiteral("e"), cReg::REG_EXPAND_SZ);
    w.SetValue(QStringLiteral("x %CASKEL_TEST_VAR% y"));
    // The reader is set up with the plain kind, yet the text comes back expanded: the stored kind
    // decides, not the one set on the object.
    EXPECT_EQ(Key(cReg::HKEY_CURRENT_USER, QStringLiteral("Software\\Test"), QStringLiteral("e")).Value().toString(),
              QStringLiteral("x espanso y"));
}

TEST_F(RegTest, NumbersAndKinds)
{
    cReg w = Key(cReg::HKEY_CURRENT_USER, QStringLiteral("N"), QStringLiteral("five"), cReg::REG_DWORD_BIG_ENDIAN);
    w.SetValue(5);
    // The reader starts with kind 1, so the number kind checked below can only have come from the
    // store.
    cReg r = Key(cReg::HKEY_CURRENT_USER, QStringLiteral("N"), QStringLiteral("five"), 1);
    EXPECT_EQ(r.Value(), QVariant(5));
    EXPECT_EQ(r.ValueType(), cReg::REG_DWORD); // stored as kind 4

    // A text with the number kind writes nothing and raises nothing.
    cReg t = Key(cReg::HKEY_CURRENT_USER, QStringLiteral("N"), QStringLiteral("text"), cReg::REG_DWORD);
    EXPECT_NO_THROW(t.SetValue(QStringLiteral("abc")));
    // Proves that the text above was not written: the default comes back, as it does for any
    // absent value.
    cReg missing = Key(cReg::HKEY_CURRENT_USER, QStringLiteral("N"), QStringLiteral("text"), cReg::REG_BINARY);
    missing.SetDefault(QStringLiteral("predefinito"));
    EXPECT_EQ(missing.Value(), QVariant(QStringLiteral("predefinito")));
    EXPECT_EQ(missing.ValueType(), cReg::REG_BINARY); // unchanged by a missing value

    // Binary needs a byte array; it reads back with one zero byte added.
    cReg b = Key(cReg::HKEY_CURRENT_USER, QStringLiteral("N"), QStringLiteral("bin"), cReg::REG_BINARY);
    try {
        b.SetValue(QStringLiteral("no"));
        // Without this line the test would pass when nothing is thrown.
        ADD_FAILURE() << "a text with the binary kind was written";
    } catch (const cUpdError& e) {
        EXPECT_EQ(e.Number, 26001);
        // A value of the wrong type gives an empty description, unlike a write the store refuses,
        // which quotes the key and the stored value.
        EXPECT_EQ(e.Description, QString());
    }
    b.SetValue(QByteArray("\x01\x02", 2));
    // The length 3 has to be given, because a byte array built from a plain C string would end
    // before the zero.
    EXPECT_EQ(b.Value().toByteArray(), QByteArray("\x01\x02\x00", 3));
}

TEST_F(RegTest, AWriteThatMayNotBeDoneRaises26001QuotingTheStoredValue)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may write everywhere";
    cReg w = Key(cReg::HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\Torvik"), QStringLiteral("Dir"));
    w.SetValue(QStringLiteral("prima"));
    // The system store becomes read-only.
    const QString system = QSettings(QSettings::IniFormat, QSettings::SystemScope, QStringLiteral("TORVIK"),
                                     QStringLiteral("Caskel")).fileName();
    ASSERT_TRUE(QFile::setPermissions(system, QFile::ReadOwner));
    // The folder is locked too, because a read-only file can still be replaced by renaming another
    // one over it.
    ASSERT_TRUE(QFile::setPermissions(QFileInfo(system).absolutePath(), QFile::ReadOwner | QFile::ExeOwner));
    try {
        w.SetValue(QStringLiteral("dopo"));
        ADD_FAILURE() << "the write went through";
    } catch (const cUpdError& e) {
        EXPECT_EQ(e.Number, 26001);
        EXPECT_EQ(e.Source, QStringLiteral("Caskel.cRegistry"));
        // The root appears as a signed 32-bit number: 0x80000002 is 2147483650, less 4294967296
        // gives -2147483646. The value quoted is the old "prima", not the "dopo" that failed.
        EXPECT_EQ(e.Description, QStringLiteral("Failed to set registry value Key: '-2147483646',Section: "
                                                "'SOFTWARE\\Torvik',Key: 'Dir' to value: 'prima'"));
    }
    // Write access is given back, so that the store can be changed and removed again after this
    // test.
    QFile::setPermissions(QFileInfo(system).absolutePath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::setPermissions(system, QFile::ReadOwner | QFile::WriteOwner);
}

TEST_F(RegTest, RootKeysThatDoNotOpen)
{
    // This root has no store behind it: reads fall back to the default and writes raise an error.
    cReg w = Key(cReg::HKEY_USERS, QStringLiteral("x"), QStringLiteral("v"));
    w.SetDefault(7);
    EXPECT_FALSE(w.KeyExists());
    EXPECT_EQ(w.Value(), QVariant(7));
    try {
        w.SetValue(QStringLiteral("a"));
        ADD_FAILURE();
    } catch (const cUpdError& e) {
        EXPECT_EQ(e.Number, 26001);
        // Nothing is stored, so the quoted value is empty; the default 7 is not used here.
        EXPECT_EQ(e.Description, QStringLiteral("Failed to set registry value Key: '-2147483645',Section: 'x',Key: "
                                                "'v' to value: ''"));
    }
}

TEST_F(RegTest, AssociationsAndEnumerations)
{
    cReg r;
    // The false flag leaves out the print command, and the two true ones add "add" and "new".
    // Blanks around the program path are trimmed, and with no texts or icon file given, the
    // captions and the icon come from the extension and the program itself.
    r.CreateEXEAssociation(QStringLiteral(" /opt/torvik/Caskel "), QStringLiteral("Caskel.Script"),
                           QStringLiteral("Script"), QStringLiteral("csk"), QString(), false, QString(), true,
                           QString(), true, QString(), 0);
    // The call leaves the object pointing at the last key it wrote, so a caller must set root and
    // section again before using it for something else.
    EXPECT_EQ(r.ClassKey(), cReg::HKEY_LOCAL_MACHINE);
    EXPECT_EQ(r.SectionKey(), QStringLiteral("Caskel.Script\\DefaultIcon"));
    const struct { const char* key; const char* value; } expected[] = {
        {".csk", "Caskel.Script"},
        {"Caskel.Script", "Script"},
        {"Caskel.Script\\shell\\open", "&Open"},
        {"Caskel.Script\\shell\\open\\command", "\"/opt/torvik/Caskel\" \"%1\""},
        {"Caskel.Script\\shell\\add", "&Install csk"},
        {"Caskel.Script\\shell\\add\\command", "\"/opt/torvik/Caskel\" /a \"%1\""},
        {"Caskel.Script\\shell\\new", "&New"},
        {"Caskel.Script\\shell\\new\\command", "\"/opt/torvik/Caskel\" /n \"%1\""},
        {"Caskel.Script\\DefaultIcon", "\"/opt/torvik/Caskel\",0"}};
    for (const auto& e : expected) {
        // Both class roots are one place: SOFTWARE\Classes of the system store.
        EXPECT_EQ(Key(cReg::HKEY_CLASSES_ROOT, QString::fromLatin1(e.key)).Value(), QVariant(QString::fromLatin1(e.value)))
            << e.key;
        EXPECT_EQ(Key(cReg::HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\Classes\\") + QString::fromLatin1(e.key)).Value(),
                  QVariant(QString::fromLatin1(e.value)));
    }
    EXPECT_FALSE(Key(cReg::HKEY_CLASSES_ROOT, QStringLiteral("Caskel.Script\\shell\\print")).KeyExists());

    QStringList sections;
    // Starting at -1 shows that the count is really set by the call.
    int count = -1;
    EXPECT_TRUE(Key(cReg::HKEY_CLASSES_ROOT, QStringLiteral("Caskel.Script\\shell")).EnumerateSections(sections, count));
    EXPECT_EQ(count, 3);
    // The names are compared as a list, so their alphabetical order is part of what is expected.
    EXPECT_EQ(sections, (QStringList{QStringLiteral("add"), QStringLiteral("new"), QStringLiteral("open")}));

    cReg v = Key(cReg::HKEY_CURRENT_USER, QStringLiteral("Vals"), QStringLiteral("uno"));
    v.SetValue(QStringLiteral("1"));
    v.SetValueKey(QStringLiteral("due"));
    v.SetValue(QStringLiteral("2"));
    cReg empty = Key(cReg::HKEY_CURRENT_USER, QStringLiteral("Vuota"));
    // A key without values must still exist afterwards.
    EXPECT_TRUE(empty.CreateKey());
    EXPECT_TRUE(empty.KeyExists());
    QStringList names;
    EXPECT_TRUE(v.EnumerateValues(names, count));
    EXPECT_EQ(count, 2);
    // The order of value names is left open, unlike that of the sections above.
    EXPECT_TRUE(names.contains(QStringLiteral("uno")) && names.contains(QStringLiteral("due")));
    EXPECT_TRUE(empty.EnumerateValues(names, count)); // the marker of an empty key is not a value
    EXPECT_EQ(count, 0);
    // A missing key also gives true and a count of 0, so only KeyExists can tell it from an empty
    // one.
    EXPECT_TRUE(Key(cReg::HKEY_CURRENT_USER, QStringLiteral("Nessuna")).EnumerateValues(names, count));
    EXPECT_EQ(count, 0);
}

TEST_F(RegTest, AdditionalAssociationsCheckTheirItems)
{
    cReg r;
    try {
        // Items come in threes, name, text and command. Five items leave an incomplete group, and
        // this is found before the first write.
        r.CreateAdditionalEXEAssociations(QStringLiteral("Caskel.Script"),
                                          {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                                           QStringLiteral("d"), QStringLiteral("e")});
        ADD_FAILURE();
    } catch (const cUpdError& e) {
        EXPECT_EQ(e.Number, 0x800469AC);
        EXPECT_EQ(e.Description, QStringLiteral("Invalid parameter list passed to CreateAdditionalEXEAssociations - "
                                                "expected Name/Text/Command"));
    }
    EXPECT_FALSE(Key(cReg::HKEY_CLASSES_ROOT, QStringLiteral("Caskel.Script")).KeyExists()); // nothing written
    try {
        r.SetClassKey(cReg::HKEY_CLASSES_ROOT);
        // Three items pass the count check, so a different error is expected, numbered one higher,
        // for a class whose key was just seen to be absent.
        r.CreateAdditionalEXEAssociations(QStringLiteral("Caskel.Script"),
                                          {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
        ADD_FAILURE();
    } catch (const cUpdError& e) {
        EXPECT_EQ(e.Number, 0x800469AD);
    }
}
