#include "XmlGuard.h"

#include "TorvikLog.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QXmlStreamReader>

#include <cstring>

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

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Where the first start tag with more than max attributes has one too many, counted on
// the bytes before the parser takes them (-1 when there is none). No scan
// passes a '<', which an attribute value cannot hold: every start tag of the
// document is counted from its own '<', and a '<' in a comment or a section
// of character data is at worst counted as one more tag.
qint64 CrowdedTag(const QByteArray& xml, qint64 max)
{
    const char* const begin = xml.constData();
    const char* const end = begin + xml.size();
    const char* p = begin;
    while ((p = static_cast<const char*>(memchr(p, '<', size_t(end - p))))) {
        if (++p == end)
            break;
        const unsigned char first = uchar(*p);
        if (!((first | 0x20) >= 'a' && (first | 0x20) <= 'z') && first != '_' && first != ':' && first < 0x80)
            continue;
        while (p < end && !IsSpace(*p) && *p != '>' && *p != '/' && *p != '<')
            ++p;
        for (qint64 count = 0;;) {
            while (p < end && IsSpace(*p))
                ++p;
            while (p < end && *p != '=' && *p != '>' && *p != '/' && *p != '<' && !IsSpace(*p))
                ++p;
            while (p < end && IsSpace(*p))
                ++p;
            if (p == end || *p != '=')
                break;
            ++p;
            while (p < end && IsSpace(*p))
                ++p;
            if (p == end || (*p != '"' && *p != '\''))
                break;
            const char quote = *p++;
            while (p < end && *p != quote && *p != '<')
                ++p;
            if (p == end || *p != quote)
                break;
            ++p;
            if (++count > max)
                return p - begin;
        }
    }
    return -1;
}

// Where the first start tag deeper than max ends, on the bytes (-1 when there
// is none); comments, character data, instructions and declarations are
// passed over. Only a quick first look: a reader counts again on what it
// reads, entities expanded.
qint64 DeepTag(const QByteArray& xml, int max)
{
    const char* const begin = xml.constData();
    const char* const end = begin + xml.size();
    auto past = [&](const char* from, const char* terminator) -> const char* {
        const qsizetype at = xml.indexOf(terminator, from - begin);
        return at < 0 ? end : begin + at + qsizetype(strlen(terminator));
    };
    // To the '>' that ends the markup, outside quotes (and brackets, for a declaration).
    auto close = [end](const char* p, bool brackets) {
        char quote = 0;
        for (int open = 0; p < end; ++p) {
            const char c = *p;
            if (quote)
                quote = c == quote ? 0 : quote;
            else if (c == '"' || c == '\'')
                quote = c;
            else if (brackets && (c == '[' || c == ']'))
                open += c == '[' ? 1 : -1;
            else if (c == '>' && open <= 0)
                break;
            else if (c == '<' && !brackets)
                break; // malformed: the reader says where
        }
        return p;
    };
    int depth = 0;
    const char* p = begin;
    while ((p = static_cast<const char*>(memchr(p, '<', size_t(end - p))))) {
        const char* const at = p + 1;
        if (at == end)
            break;
        const QByteArrayView rest(p, end - p);
        if (rest.startsWith("<!--")) {
            p = past(p + 4, "-->");
        } else if (rest.startsWith("<![CDATA[")) {
            p = past(p + 9, "]]>");
        } else if (*at == '!') {
            p = close(at, true);
        } else if (*at == '?') {
            p = past(at, "?>");
        } else if (*at == '/') {
            depth -= depth > 0;
            p = at;
        } else {
            p = close(at, false);
            if (p == end)
                break;
            if (*p == '>' && p[-1] != '/' && ++depth > max)
                return p + 1 - begin;
        }
    }
    return -1;
}

// The fault at a place of the bytes, with the line and the column the reader would give.
Fault At(const QByteArray& xml, qint64 offset, const QString& reason)
{
    const QByteArray before = xml.left(offset);
    const qsizetype lineStart = before.lastIndexOf('\n') + 1;
    return {reason, before.count('\n') + 1, QString::fromUtf8(before.sliced(lineStart)).size(), Fault::TooMany};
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

QString TooCrowded(qint64 maxAttributes)
{
    return QStringLiteral("ha un elemento con più di %1 attributi, il massimo per questo tipo di file")
        .arg(QLocale(QLocale::Italian, QLocale::Italy).toString(maxAttributes));
}

QString ParserError(const QXmlStreamReader& reader, const QString& file)
{
    TorvikLog::Detail(file, QStringLiteral("riga %1, colonna %2: %3")
                                .arg(reader.lineNumber())
                                .arg(reader.columnNumber())
                                .arg(reader.errorString()));
    return Italian(reader.error(), reader.errorString());
}

Fault Scan(const QByteArray& xml, const Limits& limits)
{
    if (xml.size() > limits.bytes)
        return {TooLarge(limits.bytes), 0, 0, Fault::TooLarge};
    if (const qint64 at = CrowdedTag(xml, limits.attributesPerElement); at >= 0)
        return At(xml, at, TooCrowded(limits.attributesPerElement));
    if (const qint64 at = DeepTag(xml, limits.depth); at >= 0) {
        Fault deep = At(xml, at, TooDeep(limits.depth));
        deep.cause = Fault::TooDeep;
        return deep;
    }
    return {};
}

Fault Counter::Start(const QXmlStreamReader& x)
{
    if (++m_depth > m_limits.depth)
        return {TooDeep(m_limits.depth), x.lineNumber(), x.columnNumber(), Fault::TooDeep};
    if (++m_elements > m_limits.elements)
        return {TooMany(m_limits.elements, QStringLiteral("elementi")), x.lineNumber(), x.columnNumber(), Fault::TooMany};
    const qint64 here = x.attributes().size(); // with the defaults a declaration adds
    if (here > m_limits.attributesPerElement)
        return {TooCrowded(m_limits.attributesPerElement), x.lineNumber(), x.columnNumber(), Fault::TooMany};
    if ((m_attributes += here) > m_limits.attributes)
        return {TooMany(m_limits.attributes, QStringLiteral("attributi")), x.lineNumber(), x.columnNumber(),
                Fault::TooMany};
    return {};
}

Fault Check(const QByteArray& xml, const Limits& limits, const QString& file)
{
    if (Fault fault = Scan(xml, limits); !fault.IsEmpty())
        return fault;
    // Through a device, a piece at a time: the reader would otherwise decode
    // the whole text at once.
    QBuffer device;
    device.setData(xml);
    device.open(QIODevice::ReadOnly);
    QXmlStreamReader x(&device);
    Counter counter(limits);
    while (!x.atEnd()) {
        const QXmlStreamReader::TokenType t = x.readNext();
        if (t == QXmlStreamReader::StartElement)
            if (Fault fault = counter.Start(x); !fault.IsEmpty())
                return fault;
        if (t == QXmlStreamReader::EndElement)
            counter.End();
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
