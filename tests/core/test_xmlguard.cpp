// The parsers' and the system's own English texts never reach a box: each one seen is given
// in Italian, and the English goes to the detail log.
#include "HostileXml.h"
#include "TorvikLog.h"
#include "XmlGuard.h"
#include "cMenuFile.h"
#include "cSetting.h"
#include "modMessage.h"

#include <QCoreApplication>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace {

// Shared by the tests that install Collect. A Qt message handler is a plain function and can
// capture nothing, so the texts pass through this list; each case clears it first.
QStringList g_logged;

// Keeps the messages of the torvik.files category and drops the others while it is installed. The
// category is wrapped in a QByteArray so that its characters are compared, not two pointers.
void Collect(QtMsgType, const QMessageLogContext& context, const QString& text)
{
    if (QByteArray(context.category) == "torvik.files")
        g_logged << text;
}

TEST(XmlGuard, EveryParserTextSeenIsGivenInItalianAndLogged)
{
    const struct
    {
        QByteArray xml;
        // Looked for anywhere in the logged line, so part of a message is enough, as with
        // "Expected". The Italian text must match the whole reason.
        const char* english;
        const char* italian;
    } cases[] = {
        {"<a>\xFF\xFE</a>", "Encountered incorrectly encoded content.", "contiene caratteri con una codifica non valida"},
        {"<a><b>", "Premature end of document.",
         "il documento è incompleto: finisce prima della chiusura dei suoi elementi"},
        {"", "Premature end of document.", "il documento è incompleto: finisce prima della chiusura dei suoi elementi"},
        {"<a/><a/>", "Extra content at end of document.", "contiene altro dopo la fine dell'elemento radice"},
        {"<a><b></a>", "Opening and ending tag mismatch.",
         "un elemento è chiuso con un nome diverso da quello di apertura"},
        {"<a>&#1;</a>", "Invalid character reference", "contiene un riferimento a carattere non valido"},
        {"<a>\x01</a>", "Unexpected ''.", "contiene un carattere o un simbolo fuori posto"},
        {"testo", "Start tag expected.", "non inizia con un elemento"},
        {"<a x='1' x='2'/>", "Attribute 'x' redefined.", "un attributo è ripetuto nello stesso elemento"},
        {"<a>&nessuna;</a>", "Entity 'nessuna' not declared.", "usa un'entità non dichiarata"},
        {"<p:a/>", "Namespace prefix 'p' not declared", "usa un prefisso di spazio dei nomi non dichiarato"},
        {"<a/><?xml version='1.0'?>", "XML declaration not at start of document.",
         "la dichiarazione XML non è all'inizio del documento"},
        {"<?xml version='2.0'?><a/>", "Unsupported XML version.", "dichiara una versione di XML non supportata"},
        {"<a b=1/>", "Expected", "non è un documento XML ben formato"},
    };
    // The earlier handler is kept and put back after the loop, so later tests log as before.
    const QtMessageHandler previous = qInstallMessageHandler(Collect);
    for (const auto& c : cases) {
        g_logged.clear();
        // The documents are tiny and far below the Menu limits, which leaves their form as the one
        // thing that can be refused.
        const XmlGuard::Fault f = XmlGuard::Check(c.xml, XmlGuard::Menu, QStringLiteral("prova.xml"));
        EXPECT_EQ(f.cause, XmlGuard::Fault::NotWellFormed) << c.xml.constData();
        EXPECT_EQ(f.reason, QString::fromUtf8(c.italian)) << c.xml.constData();
        EXPECT_GT(f.line, 0) << c.xml.constData();
        ASSERT_EQ(g_logged.size(), 1) << c.xml.constData();
        EXPECT_TRUE(g_logged[0].startsWith(QStringLiteral("prova.xml : riga "))) << g_logged[0].toStdString();
        // The parser's own words, in whatever language Qt's texts are loaded.
        QXmlStreamReader reader(c.xml);
        // atEnd() is also true once an error has been raised, so the loop stops at the fault and
        // errorString() then holds the parser's own text.
        while (!reader.atEnd())
            reader.readNext();
        EXPECT_TRUE(g_logged[0].endsWith(reader.errorString())) << g_logged[0].toStdString();
        // translate() returns its source text when no translation is loaded. The English wording
        // is compared in that case alone; under a loaded translation the check above still covers
        // the log.
        if (QCoreApplication::translate("QXmlStream", "Start tag expected.") == QLatin1String("Start tag expected.")) {
            EXPECT_TRUE(g_logged[0].contains(QString::fromUtf8(c.english))) << g_logged[0].toStdString();
        }
    }
    qInstallMessageHandler(previous);
    EXPECT_EQ(XmlGuard::Fault({QStringLiteral("x"), 3, 7}).Text(), QStringLiteral("x (riga 3, colonna 7)"));
}

TEST(XmlGuard, DepthAndSizeAreRefusedInOnePassAndWhatTheProgramWritesPasses)
{
    // Started before the document is built, so its construction counts towards the 1000 ms as
    // well.
    const cputime::Meter cpu;
    // 64 MB, then about a thousand million elements and as many attributes: limits so wide that
    // the depth rule alone can stop the nested document.
    const XmlGuard::Limits wide{64 << 20, 1 << 30, 1 << 30};
    const XmlGuard::Fault deep = XmlGuard::Check(hostile::Nested("<a>", "</a>", 1000000), wide, QStringLiteral("x"));
    EXPECT_TRUE(cputime::Below(cpu.ThreadMs(), 1000));
    EXPECT_EQ(deep.cause, XmlGuard::Fault::TooDeep);
    // The refusal falls on the 257th opening tag. Each "<a>" takes 3 characters, and 257 * 3 = 771
    // is the column reported.
    EXPECT_EQ(deep.Text(), QStringLiteral("ha elementi annidati oltre 256 livelli (riga 1, colonna 771)"));
    EXPECT_EQ(XmlGuard::Check(hostile::Nested("<a>", "</a>", 255), XmlGuard::Menu, QStringLiteral("x")).cause,
              XmlGuard::Fault::None);
    // 1,048,577 blanks, one byte over 1 MB. The text has no root element either, so the cause
    // TooLarge shows that the size is tested before the parser has its say.
    const XmlGuard::Fault big = XmlGuard::Check(QByteArray((1 << 20) + 1, ' '), XmlGuard::Menu, QStringLiteral("x"));
    EXPECT_EQ(big.cause, XmlGuard::Fault::TooLarge);
    EXPECT_EQ(big.Text(), QStringLiteral("supera la dimensione massima di 1 MB per questo tipo di file"));
    // Blank lines after the root are no extra content and must not be refused.
    EXPECT_TRUE(XmlGuard::Check("<a/>\n  \n", XmlGuard::Menu, QStringLiteral("x")).IsEmpty());
}

// The elements and the attributes are counted in the same pass: the first
// one over the cap is refused where it stands, a file at the caps passes.
TEST(XmlGuard, ElementsAndAttributesAreCountedToTheirCaps)
{
    // In order: bytes, elements, attributes. Small caps keep the documents below short.
    const XmlGuard::Limits limits{1 << 20, 100, 300};
    // The counts given to Flat leave out the root. 99 children and the root make 100 elements and
    // pass, while 100 children make 101. In the third case the root's own attribute brings 300 to
    // 301. The 257 attributes on one child stay below the cap of 300 and are refused by the limit
    // for a single element.
    const struct
    {
        QByteArray xml;
        XmlGuard::Fault fault;
    } cases[] = {
        {hostile::Flat("<r>", "</r>", 99, 300), {}},
        {hostile::Flat("<r>", "</r>", 100, 100),
         {QStringLiteral("ha più di 100 elementi, il massimo per questo tipo di file"), 1, 1003, XmlGuard::Fault::TooMany}},
        {hostile::Flat("<r a='1'>", "</r>", 10, 300),
         {QStringLiteral("ha più di 300 attributi, il massimo per questo tipo di file"), 1, 2049, XmlGuard::Fault::TooMany}},
        // A crowd in one element is seen on the bytes, before the parser would compare each with every other.
        {hostile::Flat("<r>\n", "</r>", 1, 257),
         {QStringLiteral("ha un elemento con più di 256 attributi, il massimo per questo tipo di file"), 2, 1948,
          XmlGuard::Fault::TooMany}},
        // Markup inside comments, character data and declarations is no element.
        {"<!DOCTYPE r [<!ENTITY e '<x>'>]><r><!--" + QByteArray(300, '<') + "a b='1'-->" + hostile::Nested("<![CDATA[", "]]>", 300)
             + "</r>",
         {}},
    };
    for (const auto& c : cases) {
        // In the last case the comment alone holds 300 '<' characters, three times the cap of 100
        // elements, so counting them as tags would refuse the file.
        const XmlGuard::Fault f = XmlGuard::Check(c.xml, limits, QStringLiteral("x"));
        // Text() includes the line and column, so this also compares where the refusal happened.
        EXPECT_EQ(f.Text(), c.fault.Text()) << c.xml.left(80).constData();
        EXPECT_EQ(f.cause, c.fault.cause) << c.xml.left(80).constData();
        EXPECT_EQ(f.OverLimit(), c.fault.cause == XmlGuard::Fault::TooMany);
    }
    // The number is written the Italian way, with a point between the thousands.
    EXPECT_EQ(XmlGuard::TooMany(40000, QStringLiteral("elementi")),
              QStringLiteral("ha più di 40.000 elementi, il massimo per questo tipo di file"));
}

// A flat file at every cap of its kind at once (elements, attributes, bytes)
// is read within 10 s of CPU time and 256 MB; one element or one attribute more is refused
// as soon as it is counted, saying which cap.
TEST(XmlGuard, SettingsAndMenusAtTheirCapsAreReadOrRefusedWithinTimeAndMemory)
{
    // The directory and its file are removed when the test ends. All cases write to the same path,
    // one after the other.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("file.xml"));
    enum Kind { Settings, TopMenu, LeftMenu };
    const struct
    {
        Kind kind;
        const char* root;
        XmlGuard::Limits limits;
    } kinds[] = {
        {Settings, "KelvraProject", XmlGuard::Settings},
        {TopMenu, "TopMenu", XmlGuard::Menu},
        {LeftMenu, "LeftMenu", XmlGuard::Menu},
    };
    for (const auto& k : kinds) {
        const QByteArray open = '<' + QByteArray(k.root) + '>', close = "</" + QByteArray(k.root) + '>';
        // The root uses up one of the allowed elements, so a cap of 100 would leave 99 children.
        // One child more is then the first document over the cap, and this number is also the
        // count of menu nodes expected back.
        const qint64 elements = k.limits.elements - 1; // the root is one
        const struct
        {
            // The extra attribute is spread over 1000 children because more than 256 on one
            // element would be refused by a different rule, with a different text.
            const char* what;
            QByteArray xml;
            QString refusal; // empty: read
        } cases[] = {
            {"at the caps", hostile::Flat(open, close, elements, k.limits.attributes, k.limits.bytes), {}},
            {"an element more", hostile::Flat(open, close, elements + 1, elements + 1),
             XmlGuard::TooMany(k.limits.elements, QStringLiteral("elementi"))},
            {"an attribute more", hostile::Flat(open, close, 1000, k.limits.attributes + 1),
             XmlGuard::TooMany(k.limits.attributes, QStringLiteral("attributi"))},
        };
        for (const auto& c : cases) {
            // A document over the byte limit would be refused for its size, and the cap under test
            // would not be reached.
            ASSERT_LE(c.xml.size(), k.limits.bytes) << k.root << ", " << c.what;
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(c.xml);
            f.close();
            // The lambda returns an empty text when the file was read and the complaint otherwise,
            // so settings and menus can be judged the same way below.
            const hostile::Cost cost = hostile::Measure([&]() -> QString {
                // The settings report a refusal through the return value; the menus report it in a
                // message box.
                if (k.kind == Settings)
                    return cSetting().LoadFrom(path);
                // Has to exist before the menu is read, as it collects the prompts the reader
                // raises.
                modMessage::ScriptedResponder boxes;
                const QList<cMenuNode> nodes =
                    k.kind == TopMenu ? cMenuFile::ReadTopMenu(path) : cMenuFile::ReadLeftMenu(path);
                if (!boxes.Prompts().isEmpty())
                    return boxes.Prompts().join(u'\n');
                // A menu that comes back short or long without a prompt is turned into a text such
                // as "12 voci", which fails the check instead of passing as read.
                return nodes.size() == elements ? QString() : QStringLiteral("%1 voci").arg(nodes.size());
            });
            EXPECT_TRUE(hostile::WithinLimits(cost)) << k.root << ", " << c.what;
            // A refusal must name the cap that was passed; a file at the caps must leave no text
            // at all.
            EXPECT_TRUE(c.refusal.isEmpty() ? cost.result.isEmpty() : cost.result.contains(c.refusal))
                << k.root << ", " << c.what << ": " << cost.result.toStdString();
        }
    }
}

} // namespace

namespace {

TEST(FileErrors, TheSystemsTextsAreGivenInItalianAndLogged)
{
    QTemporaryDir dir;
    // This folder is not created, so opening a file for writing inside it fails and the message
    // has to name the folder, not the file.
    const QString missingFolder = dir.filePath(QStringLiteral("manca"));
    const struct
    {
        QString path;
        TorvikLog::Access access;
        QString italian;
    } cases[] = {
        {dir.filePath(QStringLiteral("nessuno.xml")), TorvikLog::Access::Reading, QStringLiteral("il file non esiste")},
        {dir.path(), TorvikLog::Access::Reading, QStringLiteral("è una cartella, non un file")},
        {missingFolder + QStringLiteral("/nuovo.xml"), TorvikLog::Access::Writing,
         QStringLiteral("la cartella %1 non esiste").arg(missingFolder)},
    };
    // Uses the same collector and list as the parser tests above.
    const QtMessageHandler previous = qInstallMessageHandler(Collect);
    for (const auto& c : cases) {
        g_logged.clear();
        QFile f(c.path);
        // The open has to fail first: FileError explains the error that the QFile object holds
        // after this call.
        ASSERT_FALSE(f.open(c.access == TorvikLog::Access::Reading ? QIODevice::ReadOnly : QIODevice::WriteOnly));
        EXPECT_EQ(TorvikLog::FileError(f, c.access), c.italian) << c.path.toStdString();
        ASSERT_EQ(g_logged.size(), 1);
        // The system's own wording stays available in the log, at the end of the line, while the
        // caller gets the Italian text.
        EXPECT_TRUE(g_logged[0].endsWith(f.errorString())) << g_logged[0].toStdString();
    }
    qInstallMessageHandler(previous);
}

} // namespace
