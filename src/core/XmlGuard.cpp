#include "XmlGuard.h"

#include "TorvikLog.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QXmlStreamReader>

namespace XmlGuard {

namespace {

// The parser's texts that say something a user can act on; the others are
// given as plain malformed XML.
QString Italian(QXmlStreamReader::Error error, const QString& text)
{
    if (error == QXmlStreamReader::PrematureEndOfDocumentError)
        return QStringLiteral("il documento è incompleto: finisce prima della chiusura dei suoi elementi");
    // The parser's own source texts: the program may show Qt's texts
    // translated, so a text is matched in English and in the loaded language,
    // up to its first argument.
    static const struct
    {
        const char* source;
        const char* italian;
    } texts[] = {
        {"Encountered incorrectly encoded content.", "contiene caratteri con una codifica non valida"},
        {"Extra content at end of document.", "contiene altro dopo la fine dell'elemento radice"},
        {"Opening and ending tag mismatch.", "un elemento è chiuso con un nome diverso da quello di apertura"},
        {"Invalid XML character.", "contiene un carattere non ammesso in XML"},
        {"Invalid character reference.", "contiene un riferimento a carattere non valido"},
        {"Invalid XML name.", "contiene un nome di elemento o di attributo non valido"},
        {"Start tag expected.", "non inizia con un elemento"},
        {"Attribute '%1' redefined.", "un attributo è ripetuto nello stesso elemento"},
        {"Entity '%1' not declared.", "usa un'entità non dichiarata"},
        {"Entity expands to more characters than the entity expansion limit.",
         "un'entità si espande oltre il limite ammesso"},
        {"Self-referencing entity detected.", "un'entità richiama se stessa"},
        {"Reference to external entity '%1' in attribute value.", "usa un'entità esterna"},
        {"Reference to unparsed entity '%1'.", "usa un'entità esterna"},
        {"Namespace prefix '%1' not declared", "usa un prefisso di spazio dei nomi non dichiarato"},
        {"Illegal namespace declaration.", "dichiara uno spazio dei nomi non valido"},
        {"Unsupported XML version.", "dichiara una versione di XML non supportata"},
        {"XML declaration not at start of document.", "la dichiarazione XML non è all'inizio del documento"},
        {"Unexpected '%1'.", "contiene un carattere o un simbolo fuori posto"},
    };
    auto matches = [&text](const QString& source) {
        const qsizetype arg = source.indexOf(QLatin1String("%1"));
        return text.startsWith(arg < 0 ? source : source.left(arg));
    };
    for (const auto& t : texts) {
        const QString english = QString::fromLatin1(t.source);
        if (matches(english) || matches(QCoreApplication::translate("QXmlStream", t.source)))
            return QString::fromUtf8(t.italian);
    }
    return QStringLiteral("non è un documento XML ben formato");
}

} // namespace

QString Fault::Text() const
{
    if (line <= 0)
        return reason;
    return QStringLiteral("%1 (riga %2, colonna %3)").arg(reason).arg(line).arg(column);
}

QString TooLarge(qint64 maxBytes)
{
    return QStringLiteral("supera la dimensione massima di %1 MB per questo tipo di file").arg(maxBytes >> 20);
}

QString TooDeep(int maxDepth)
{
    return QStringLiteral("ha elementi annidati oltre %1 livelli").arg(maxDepth);
}

QString TooMany(qint64 max, const QString& what)
{
    return QStringLiteral("ha più di %1 %2, il massimo per questo tipo di file")
        .arg(QLocale(QLocale::Italian, QLocale::Italy).toString(max), what);
}

QString ParserError(const QXmlStreamReader& reader, const QString& file)
{
    TorvikLog::Detail(file, QStringLiteral("riga %1, colonna %2: %3")
                                .arg(reader.lineNumber())
                                .arg(reader.columnNumber())
                                .arg(reader.errorString()));
    return Italian(reader.error(), reader.errorString());
}

Fault Check(const QByteArray& xml, const Limits& limits, const QString& file)
{
    if (xml.size() > limits.bytes)
        return {TooLarge(limits.bytes), 0, 0, Fault::TooLarge};
    QXmlStreamReader x(xml);
    int depth = 0;
    qint64 elements = 0, attributes = 0;
    while (!x.atEnd()) {
        const QXmlStreamReader::TokenType t = x.readNext();
        if (t == QXmlStreamReader::StartElement) {
            if (++depth > limits.depth)
                return {TooDeep(limits.depth), x.lineNumber(), x.columnNumber(), Fault::TooDeep};
            if (++elements > limits.elements)
                return {TooMany(limits.elements, QStringLiteral("elementi")), x.lineNumber(), x.columnNumber(),
                        Fault::TooMany};
            if ((attributes += x.attributes().size()) > limits.attributes)
                return {TooMany(limits.attributes, QStringLiteral("attributi")), x.lineNumber(), x.columnNumber(),
                        Fault::TooMany};
        }
        if (t == QXmlStreamReader::EndElement)
            --depth;
    }
    if (x.hasError())
        return {ParserError(x, file), x.lineNumber(), x.columnNumber(), Fault::NotWellFormed};
    return {};
}

Fault ReadFile(const QString& path, const Limits& limits, QByteArray& bytes)
{
    bytes.clear();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {TorvikLog::FileError(f, TorvikLog::Access::Reading), 0, 0, Fault::NotWellFormed};
    if (f.size() > limits.bytes)
        return {TooLarge(limits.bytes), 0, 0, Fault::TooLarge};
    bytes = f.read(limits.bytes + 1);
    return Check(bytes, limits, QFileInfo(path).fileName());
}

} // namespace XmlGuard
