// The parsers' and the system's own English texts never reach a box: each one seen is given
// in Italian, and the English goes to the detail log.
#include "HostileXml.h"
#include "TorvikLog.h"
#include "XmlGuard.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace {

QStringList g_logged;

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
    const QtMessageHandler previous = qInstallMessageHandler(Collect);
    for (const auto& c : cases) {
        g_logged.clear();
        const XmlGuard::Fault f = XmlGuard::Check(c.xml, 1 << 20, QStringLiteral("prova.xml"));
        EXPECT_EQ(f.cause, XmlGuard::Fault::NotWellFormed) << c.xml.constData();
        EXPECT_EQ(f.reason, QString::fromUtf8(c.italian)) << c.xml.constData();
        EXPECT_GT(f.line, 0) << c.xml.constData();
        ASSERT_EQ(g_logged.size(), 1) << c.xml.constData();
        EXPECT_TRUE(g_logged[0].startsWith(QStringLiteral("prova.xml : riga "))) << g_logged[0].toStdString();
        // The parser's own words, in whatever language Qt's texts are loaded.
        QXmlStreamReader reader(c.xml);
        while (!reader.atEnd())
            reader.readNext();
        EXPECT_TRUE(g_logged[0].endsWith(reader.errorString())) << g_logged[0].toStdString();
        if (QCoreApplication::translate("QXmlStream", "Start tag expected.") == QLatin1String("Start tag expected.")) {
            EXPECT_TRUE(g_logged[0].contains(QString::fromUtf8(c.english))) << g_logged[0].toStdString();
        }
    }
    qInstallMessageHandler(previous);
    EXPECT_EQ(XmlGuard::Fault({QStringLiteral("x"), 3, 7}).Text(), QStringLiteral("x (riga 3, colonna 7)"));
}

TEST(XmlGuard, DepthAndSizeAreRefusedInOnePassAndWhatTheProgramWritesPasses)
{
    QElapsedTimer clock;
    clock.start();
    const XmlGuard::Fault deep = XmlGuard::Check(hostile::Nested("<a>", "</a>", 1000000), 64 << 20, QStringLiteral("x"));
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_EQ(deep.cause, XmlGuard::Fault::TooDeep);
    EXPECT_EQ(deep.Text(), QStringLiteral("ha elementi annidati oltre 256 livelli (riga 1, colonna 771)"));
    EXPECT_EQ(XmlGuard::Check(hostile::Nested("<a>", "</a>", 255), 1 << 20, QStringLiteral("x")).cause,
              XmlGuard::Fault::None);
    const XmlGuard::Fault big = XmlGuard::Check(QByteArray((1 << 20) + 1, ' '), 1 << 20, QStringLiteral("x"));
    EXPECT_EQ(big.cause, XmlGuard::Fault::TooLarge);
    EXPECT_EQ(big.Text(), QStringLiteral("supera la dimensione massima di 1 MB per questo tipo di file"));
    EXPECT_TRUE(XmlGuard::Check("<a/>\n  \n", 1 << 20, QStringLiteral("x")).IsEmpty());
}

} // namespace

namespace {

TEST(FileErrors, TheSystemsTextsAreGivenInItalianAndLogged)
{
    QTemporaryDir dir;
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
    const QtMessageHandler previous = qInstallMessageHandler(Collect);
    for (const auto& c : cases) {
        g_logged.clear();
        QFile f(c.path);
        ASSERT_FALSE(f.open(c.access == TorvikLog::Access::Reading ? QIODevice::ReadOnly : QIODevice::WriteOnly));
        EXPECT_EQ(TorvikLog::FileError(f, c.access), c.italian) << c.path.toStdString();
        ASSERT_EQ(g_logged.size(), 1);
        EXPECT_TRUE(g_logged[0].endsWith(f.errorString())) << g_logged[0].toStdString();
    }
    qInstallMessageHandler(previous);
}

} // namespace
