/*
 * Tests cXmlRows without a window: load, fold, build the text, save, and refuse bad input. Round
 * trips are judged by the program's own readers, cMenuFile and modDDIC, whose results are
 * flattened to string lists before and after a save. Refusals are judged by the message that Load
 * or Text returns and by the bytes left on disk. All files written are copies or generated ones in
 * a temporary folder. The last two tests feed files at and beyond the XmlGuard caps and also check
 * the time or memory spent.
 */
#include "HostileXml.h"
#include "TorvikError.h"
#include "XmlGuard.h"
#include "cMenuFile.h"
#include "cXmlRows.h"
#include "modDDIC.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

const QString Shipped = QStringLiteral(TORVIK_TEST_SHARE_DIR);

// Gives one line per node in document order. The prefix grows by ">" per level, so a node that
// moved to another depth makes the lists differ even if its texts are the same.
QStringList Flat(const QList<cMenuNode>& nodes, const QString& prefix = QString())
{
    QStringList out;
    for (const cMenuNode& n : nodes) {
        out << prefix + QStringList({n.key, n.caption, n.auth, n.toolTip, QString::number(n.icon)}).join(u'|');
        out << Flat(n.children, prefix + u'>');
    }
    return out;
}

// Gives a line per schema with its type and version, then its scripts in order. Groups leave no
// line here, so a change in them shows only in the byte comparison.
QStringList Flat(const modDDIC::SchemaFile& f)
{
    QStringList out;
    for (const modDDIC::Schema& s : f.schemas) {
        out << s.type + QStringLiteral(" %1.%2").arg(s.ver.major).arg(s.ver.patch);
        for (const modDDIC::SchemaScript& sc : s.scripts)
            out << sc.type + u'|' + sc.source + u'|' + sc.text + u'|' + sc.script;
    }
    return out;
}

// Returns 0 when f ends without a TorvikError. An exception of another type is not caught and
// fails the test.
long testdb_ErrorNumber(const std::function<void()>& f)
{
    try {
        f();
    } catch (const TorvikError& e) {
        return e.Number();
    }
    return 0;
}

// A file that cannot be opened gives the same empty array as an empty file.
QByteArray Bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces the whole content. The file is closed when f goes out of scope, so the bytes are on
// disk before the caller loads them. A failed ASSERT leaves only this helper, not the calling
// test.
void Write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class XmlRows : public ::testing::Test
{
protected:
    // QFile::copy does not overwrite, so an earlier copy is removed first. The checks are EXPECT
    // because ASSERT cannot be used in a function that returns a value.
    QString Copy(const char* name)
    {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(QDir(Shipped).filePath(QString::fromLatin1(name)), path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        return path;
    }
    QTemporaryDir dir;
};

TEST_F(XmlRows, ShippedFilesLoadAndAnUnchangedSaveReadsTheSame)
{
    const QString top = Copy("Mnu1List.txl"), left = Copy("Mnu2List.txl"), schema = Copy("dbschema.xml");
    const QStringList topBefore = Flat(cMenuFile::ReadTopMenu(top)), leftBefore = Flat(cMenuFile::ReadLeftMenu(left));
    const QStringList schemaBefore = Flat(modDDIC::LoadSchema(schema));
    const QByteArray schemaBytes = Bytes(schema);
    // The first element spells out std::pair so that the type of the list can be deduced; the
    // other two follow it.
    for (auto [path, kind] : {std::pair{top, cXmlRows::TopMenu}, {left, cXmlRows::LeftMenu}, {schema, cXmlRows::Schema}}) {
        cXmlRows rows(kind);
        // Load returns an empty string on success and otherwise the message for the user.
        ASSERT_EQ(rows.Load(path), QString()) << path.toStdString();
        EXPECT_GT(rows.Rows().size(), 3u);
        rows.Save();
    }
    // The menu files are compared by content through their readers. The schema is compared byte by
    // byte as well.
    EXPECT_EQ(Flat(cMenuFile::ReadTopMenu(top)), topBefore);
    EXPECT_EQ(Flat(cMenuFile::ReadLeftMenu(left)), leftBefore);
    EXPECT_EQ(Flat(modDDIC::LoadSchema(schema)), schemaBefore);
    // One tag a line, scripts character for character.
    EXPECT_EQ(Bytes(schema), schemaBytes);
}

TEST_F(XmlRows, LineEndsAndFoldedRowsAreKept)
{
    const QString path = dir.filePath(QStringLiteral("crlf.xml"));
    Write(path, "<DBSchema>\r\n<Schema Type=\"Update\" Ver=\"2\">\r\n<Group Name=\"G\" Text=\"Gruppo\">\r\n"
                "<Script Type=\"Data\" Source=\"T\" Text=\"x\">\r\nSELECT 1 WHERE 2 &lt; 3\r\n</Script>\r\n</Group>\r\n</Schema>\r\n</DBSchema>\r\n");
    const QByteArray before = Bytes(path);
    cXmlRows rows(cXmlRows::Schema);
    ASSERT_EQ(rows.Load(path), QString());
    // The root element gets no row: Schema, Group and Script make the three.
    ASSERT_EQ(rows.Rows().size(), 3u);
    EXPECT_EQ(rows.Rows()[1].cell[2], QStringLiteral("Gruppo"));
    // In memory the line ends are plain line feeds and "&lt;" is "<". The save has to turn both
    // back, or the byte comparison below fails. The line breaks next to the Script tags belong to
    // the script text.
    EXPECT_EQ(rows.Rows()[2].cell[5], QStringLiteral("\nSELECT 1 WHERE 2 < 3\n"));
    // Folding row 0 hides all its descendants, the script two levels down included. It changes
    // only the display, so the save that follows still writes them.
    rows.Toggle(0);
    EXPECT_TRUE(rows.Rows()[1].hidden && rows.Rows()[2].hidden);
    rows.Save();
    EXPECT_EQ(Bytes(path), before);
    rows.Toggle(0);
    EXPECT_FALSE(rows.Rows()[2].hidden);
}

TEST_F(XmlRows, DamagedMissingAndWrongFilesAreNamed)
{
    const QString top = Copy("Mnu1List.txl");
    const QString cut = dir.filePath(QStringLiteral("cut.txl"));
    const QByteArray bytes = Bytes(top);
    // Half the file leaves the root element unclosed, so it cannot be well-formed.
    Write(cut, bytes.left(bytes.size() / 2));
    struct Case
    {
        QString path;
        cXmlRows::Kind kind;
        QString start, end;
    };
    // Only the start and end of a message are compared, because the middle of the damaged-file
    // message is the parser's own wording.
    const Case cases[] = {
        {dir.filePath(QStringLiteral("none.txl")), cXmlRows::TopMenu,
         QStringLiteral("Il file '%1' non esiste.").arg(dir.filePath(QStringLiteral("none.txl"))), QString()},
        {cut, cXmlRows::TopMenu, QStringLiteral("Il file '%1' non è un file XML valido: ").arg(cut), QStringLiteral(").")},
        // The menu-bar file opened as left bar.
        {top, cXmlRows::LeftMenu, QStringLiteral("Il file '%1' non ha l'elemento radice 'LeftMenu'.").arg(top), QString()},
    };
    for (const Case& c : cases) {
        cXmlRows rows(c.kind);
        const QString error = rows.Load(c.path);
        EXPECT_TRUE(error.startsWith(c.start) && error.endsWith(c.end)) << error.toStdString();
        // A refused load leaves no partial rows, even when the damage comes after many good
        // elements.
        EXPECT_TRUE(rows.Rows().empty());
        EXPECT_FALSE(rows.Loaded());
    }
    cXmlRows rows(cXmlRows::TopMenu);
    EXPECT_TRUE(rows.Load(cut).contains(QStringLiteral("(riga ")));
}

TEST_F(XmlRows, InvalidNamesAndBadSchemasAreRefusedBeforeWriting)
{
    const QString top = Copy("Mnu1List.txl"), schema = Copy("dbschema.xml");
    const QByteArray topBytes = Bytes(top), schemaBytes = Bytes(schema);
    cXmlRows menu(cXmlRows::TopMenu);
    ASSERT_EQ(menu.Load(top), QString());
    // An XML name cannot start with a digit or contain a blank. Index 2 is reported as "riga 3".
    menu.Rows()[2].cell[2] = QStringLiteral("12 bad");
    QString error;
    EXPECT_EQ(menu.Text(&error), QString());
    EXPECT_EQ(error, QStringLiteral("Nome di nodo non valido alla riga 3: '12 bad'"));
    // Save throws for the same bad name that Text reports through its argument. The unchanged
    // bytes show that the names are checked before the file is written.
    EXPECT_NE(testdb_ErrorNumber([&] { menu.Save(); }), 0);
    EXPECT_EQ(Bytes(top), topBytes);
    // "xml" is a function code: a name beginning with it is a valid one.
    menu.Rows()[2].cell[2] = QStringLiteral("xml");
    // The message of the refused call is still in the variable, and the check below needs to see
    // that the good call adds none.
    error.clear();
    EXPECT_NE(menu.Text(&error), QString());
    EXPECT_EQ(error, QString());

    cXmlRows rows(cXmlRows::Schema);
    ASSERT_EQ(rows.Load(schema), QString());
    // Without cell 4 the schema row no longer passes the check, so Text returns nothing and
    // explains why.
    rows.Rows()[0].cell[4] = QString();
    error.clear();
    EXPECT_EQ(rows.Text(&error), QString());
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(Bytes(schema), schemaBytes);
}

TEST_F(XmlRows, AChangeOnDiskSinceTheLoadIsSeen)
{
    const QString left = Copy("Mnu2List.txl");
    cXmlRows rows(cXmlRows::LeftMenu);
    ASSERT_EQ(rows.Load(left), QString());
    EXPECT_FALSE(rows.ChangedOnDisk());
    // The state at the load is the reference: one added byte makes the file differ from it.
    Write(left, Bytes(left) + "\n");
    EXPECT_TRUE(rows.ChangedOnDisk());
}

} // namespace

namespace {

// Each kind the editor opens, nested without end or far too large for its
// kind, is refused at once; the reason is Italian and names the file.
TEST_F(XmlRows, DeepAndOversizedFilesAreRefusedAtOnce)
{
    const struct
    {
        cXmlRows::Kind kind;
        QByteArray root;
        int megabytes; // the kind's cap
    } kinds[] = {
        {cXmlRows::TopMenu, "TopMenu", 1},
        {cXmlRows::LeftMenu, "LeftMenu", 1},
        {cXmlRows::Schema, "DBSchema", 8},
    };
    const QString path = dir.filePath(QStringLiteral("hostile.xml"));
    for (const auto& k : kinds) {
        const QByteArray open = '<' + k.root + '>', close = "</" + k.root + '>';
        const struct
        {
            QByteArray bytes;
            QString says;
        } cases[] = {
            {hostile::Nested(open, close), QStringLiteral("ha elementi annidati oltre 256 livelli (riga 1, colonna ")},
            {hostile::Oversized(open, close, qint64(k.megabytes + 1) << 20),
             QStringLiteral("supera la dimensione massima di %1 MB per questo tipo di file (riga 0, colonna 0).").arg(k.megabytes)},
            {open + "\xC3\x28" + close, QStringLiteral("contiene caratteri con una codifica non valida (riga 1, colonna ")},
        };
        for (const auto& c : cases) {
            Write(path, c.bytes);
            cXmlRows rows(k.kind);
            // The meter starts after the file is written, so only the load counts. Thread CPU time
            // is not disturbed by other processes.
            const cputime::Meter cpu;
            const QString error = rows.Load(path);
            EXPECT_TRUE(cputime::Below(cpu.ThreadMs(), 1000)) << k.root.constData();
            EXPECT_TRUE(error.startsWith(QStringLiteral("Il file '%1' non è un file XML valido: %2").arg(path, c.says)))
                << error.toStdString();
            EXPECT_FALSE(rows.Loaded());
        }
    }
}

// A file of each kind at every cap of the kind at once (elements, attributes,
// bytes) loads into rows within 10 s of CPU time and 256 MB; one element or one attribute
// more is refused as soon as it is counted, saying which cap.
TEST_F(XmlRows, FilesAtTheirCapsLoadOrAreRefusedWithinTimeAndMemory)
{
    const struct
    {
        cXmlRows::Kind kind;
        QByteArray open, close;
        qint64 elements, attributes; // of open and close
        XmlGuard::Limits caps;
    } kinds[] = {
        {cXmlRows::TopMenu, "<TopMenu>", "</TopMenu>", 1, 0, XmlGuard::Menu},
        {cXmlRows::LeftMenu, "<LeftMenu>", "</LeftMenu>", 1, 0, XmlGuard::Menu},
        {cXmlRows::Schema, "<DBSchema><Schema Type=\"Update\" Ver=\"1.0\">", "</Schema></DBSchema>", 2, 2, XmlGuard::Schema},
    };
    const QString path = dir.filePath(QStringLiteral("flat.xml"));
    for (const auto& k : kinds) {
        // The wrapping tags count towards the caps too. For a schema they use 2 elements and 2
        // attributes, so the filler gets the cap less 2 of each and the file lands exactly on it.
        const qint64 elements = k.caps.elements - k.elements, attributes = k.caps.attributes - k.attributes;
        const QByteArray element = k.kind == cXmlRows::Schema ? "Script" : "q";
        // The first case is padded to the byte cap as well. The second passes the element cap by
        // exactly one. The third uses just 1000 elements so that the attribute cap is the one
        // reached.
        const struct
        {
            const char* what;
            QByteArray xml;
            QString refusal; // empty: loaded
        } cases[] = {
            {"at the caps", hostile::Flat(k.open, k.close, elements, attributes, k.caps.bytes, element), {}},
            {"an element more", hostile::Flat(k.open, k.close, elements + 1, 0, 0, element),
             XmlGuard::TooMany(k.caps.elements, QStringLiteral("elementi"))},
            {"an attribute more", hostile::Flat(k.open, k.close, 1000, attributes + 1, 0, element),
             XmlGuard::TooMany(k.caps.attributes, QStringLiteral("attributi"))},
        };
        for (const auto& c : cases) {
            // A file above the byte cap would be refused for its size, and the counting would not
            // be tested.
            ASSERT_LE(c.xml.size(), k.caps.bytes) << k.open.constData() << ", " << c.what;
            Write(path, c.xml);
            // The rows are created inside the measured function, so their memory is part of the
            // cost.
            const hostile::Cost cost = hostile::Measure([&]() -> QString {
                cXmlRows rows(k.kind);
                const QString error = rows.Load(path);
                // A load that gives no message but is not marked as loaded is turned into a text,
                // so that it cannot pass as a success.
                return error.isEmpty() && !rows.Loaded() ? QStringLiteral("non caricato") : error;
            });
            EXPECT_TRUE(hostile::WithinLimits(cost)) << k.open.constData() << ", " << c.what;
            if (c.refusal.isEmpty())
                EXPECT_TRUE(cost.result.isEmpty()) << k.open.constData() << ", " << c.what << ": " << cost.result.toStdString();
            else
                EXPECT_TRUE(cost.result.startsWith(
                    QStringLiteral("Il file '%1' non è un file XML valido: %2 (riga 1, colonna ").arg(path, c.refusal)))
                    << k.open.constData() << ", " << c.what << ": " << cost.result.toStdString();
        }
    }
}

} // namespace
