/*
 * Turns the XML bytes of a report template into a TemplateDef, and converts parameter values to
 * their declared types. ReadTemplate drives the reading: it turns away empty, binary or over-limit
 * input, lets a Reader walk the XML once from top to bottom, then checks the references inside the
 * bands. Faults met by the Reader travel as Fail and leave as a TorvikError built by Refuse, with
 * file name and position. Because of the single pass, a style must stand in the file before the
 * texts that use it, and a dataset before the detail that prints it. References inside expressions
 * are resolved only after the pass, so those may point further down the file.
 */
#include "cReportTemplate.h"

#include "Fixed.h"
#include "TorvikError.h"
#include "XmlGuard.h"

#include <QDate>
#include <QSet>
#include <QXmlStreamReader>

namespace report {

namespace {

const QString Source = QStringLiteral("cReportJob");

// Thrown inside Reader and caught by ReadTemplate, which adds the file name. It must not leave
// ReadTemplate, since callers expect a TorvikError.
struct Fail
{
    SourcePos pos;
    QString reason;
};

// Recursive descent over the XML stream: one method for each kind of element, entered with the
// stream on the start tag and left with it on the matching end tag. A method that returned earlier
// would make its caller take the child's end tag for its own. The Reader fills the caller's
// TemplateDef in place, so after a Fail that object is half filled and must be dropped.
class Reader
{
public:
    Reader(const QByteArray& bytes, TemplateDef& def) : m_xml(bytes), m_def(def) {}

    // Everything happens at the first start element: ReadReport consumes the whole tree, and the
    // rest of the input is then read only to make sure that nothing else follows.
    void Read()
    {
        // atEnd is also true after a parser error, so leaving the loop does not yet mean that the
        // document was read to its end; CheckXml tells the two apart.
        while (!m_xml.atEnd()) {
            const auto t = m_xml.readNext();
            if (t == QXmlStreamReader::StartElement) {
                if (m_xml.name() != QLatin1String("report"))
                    Bad(QStringLiteral("l'elemento principale deve essere <report>, non <%1>").arg(m_xml.name()));
                ReadReport();
                // Only comments and blanks may follow.
                while (!m_xml.atEnd()) {
                    const auto after = m_xml.readNext();
                    if (after == QXmlStreamReader::StartElement)
                        Bad(QStringLiteral("elemento <%1> dopo la fine del modello").arg(m_xml.name()));
                    if (after == QXmlStreamReader::Characters && !m_xml.isWhitespace())
                        Bad(QStringLiteral("testo dopo la fine del modello"));
                }
                // A parser error behind </report> ends the inner loop silently, so without this
                // call a damaged tail would be accepted.
                CheckXml();
                return;
            }
            if (t == QXmlStreamReader::Characters && !m_xml.isWhitespace())
                Bad(QStringLiteral("testo fuori dall'elemento <report>"));
            // With no DTD a template cannot bring in entities of its own.
            if (t == QXmlStreamReader::DTD)
                Bad(QStringLiteral("dichiarazioni DTD non ammesse"));
        }
        // Must come before the message below, or a broken file would be reported as one that
        // merely lacks a <report> element.
        CheckXml();
        Bad(QStringLiteral("nessun elemento <report>"));
    }

private:
    // The stream stands just behind the token last read, so for a start tag this is the end of the
    // tag. Methods that need an element's place later take it before reading on.
    SourcePos Here() const { return {m_xml.lineNumber(), m_xml.columnNumber()}; }
    // Being noreturn, it lets functions such as YesNo and Expr end on a refusal without a return
    // value.
    [[noreturn]] void Bad(const QString& reason) const { throw Fail{Here(), reason}; }
    // For faults found after the stream has moved on: the message then points at the element that
    // caused them.
    [[noreturn]] void Bad(const SourcePos& pos, const QString& reason) const { throw Fail{pos, reason}; }
    // Called after a read and before the token is judged: a parser error arrives as an Invalid
    // token, and the generic text for that token would hide the real cause.
    void CheckXml()
    {
        if (m_xml.hasError()) {
            QString reason;
            switch (m_xml.error()) {
            case QXmlStreamReader::PrematureEndOfDocumentError:
                reason = QStringLiteral("il file termina prima della fine del modello");
                break;
            case QXmlStreamReader::NotWellFormedError:
                reason = QStringLiteral("XML non ben formato: %1").arg(XmlGuard::ParserError(m_xml, m_def.fileName));
                break;
            default:
                reason = QStringLiteral("XML non leggibile (codifica o contenuto non valido)");
            }
            Bad(reason);
        }
    }
    // Reads the next child element; false at the end of the current one.
    bool NextChild()
    {
        // Comments and processing instructions fall through to the default case and are skipped,
        // as is the white space between elements. Any other text is refused, so a stray word in
        // the template is not silently lost.
        for (;;) {
            const auto t = m_xml.readNext();
            CheckXml();
            switch (t) {
            case QXmlStreamReader::StartElement:
                return true;
            case QXmlStreamReader::EndElement:
                return false;
            case QXmlStreamReader::Characters:
                if (!m_xml.isWhitespace())
                    Bad(QStringLiteral("testo non ammesso dentro <%1>").arg(m_parent));
                break;
            case QXmlStreamReader::EndDocument:
            case QXmlStreamReader::Invalid:
                CheckXml();
                Bad(QStringLiteral("il file termina prima della fine del modello"));
            default:
                break;
            }
        }
    }
    // The element's text (no child elements).
    QString ElementText()
    {
        // One text can arrive as several tokens, for instance around a CDATA section or a comment,
        // so the pieces are joined until the end tag. White space is kept; the callers trim it.
        QString text;
        for (;;) {
            const auto t = m_xml.readNext();
            CheckXml();
            if (t == QXmlStreamReader::Characters)
                text += m_xml.text();
            else if (t == QXmlStreamReader::EndElement)
                return text;
            else if (t == QXmlStreamReader::StartElement)
                Bad(QStringLiteral("elemento <%1> non ammesso qui").arg(m_xml.name()));
            else if (t == QXmlStreamReader::EndDocument || t == QXmlStreamReader::Invalid)
                Bad(QStringLiteral("il file termina prima della fine del modello"));
        }
    }
    // The attributes, checked against the allowed and the required ones.
    QMap<QString, QString> Attributes(std::initializer_list<const char*> allowed,
                                      std::initializer_list<const char*> required = {})
    {
        // Must run while the stream is still on the start tag, because the next read replaces the
        // attributes. Callers keep the map const, so a["x"] on a missing attribute gives an empty
        // text and inserts nothing.
        QMap<QString, QString> out;
        const QString element = m_xml.name().toString();
        for (const QXmlStreamAttribute& a : m_xml.attributes()) {
            const QString name = a.name().toString();
            bool ok = false;
            for (const char* n : allowed)
                ok = ok || name == QLatin1String(n);
            // Refusing unknown names catches misspellings: a "widht" would otherwise be ignored
            // and the default used without notice.
            if (!ok)
                Bad(QStringLiteral("attributo sconosciuto \"%1\" in <%2>").arg(name, element));
            out.insert(name, a.value().toString());
        }
        // Only presence is checked here. An attribute given as "" passes, and whoever needs a real
        // value tests it afterwards, as CheckName does.
        for (const char* n : required)
            if (!out.contains(QLatin1String(n)))
                Bad(QStringLiteral("manca l'attributo obbligatorio \"%1\" in <%2>").arg(QLatin1String(n), element));
        return out;
    }
    [[noreturn]] void BadValue(const QString& attr, const QString& value)
    {
        Bad(QStringLiteral("valore non valido \"%1\" per l'attributo \"%2\"").arg(value, attr));
    }
    // A missing attribute gives def, which is not range checked. Zero is accepted, so a caller
    // that needs a positive size tests for it, as ReadItem does for a text's width. The font size
    // is read through here as well and narrowed by ReadStyles.
    float Mm(const QMap<QString, QString>& a, const char* name, float def)
    {
        const QString key = QLatin1String(name);
        if (!a.contains(key))
            return def;
        bool ok = false;
        const float v = a[key].toFloat(&ok);
        if (!ok || v < 0 || v > 2000)
            BadValue(key, a[key]);
        return v;
    }
    // Only the exact lower-case words count: "Yes", "true" and "1" are refused, not taken as no.
    bool YesNo(const QMap<QString, QString>& a, const char* name, bool def)
    {
        const QString key = QLatin1String(name);
        if (!a.contains(key))
            return def;
        if (a[key] == QLatin1String("yes"))
            return true;
        if (a[key] == QLatin1String("no"))
            return false;
        BadValue(key, a[key]);
    }
    // Both bounds are included, and def is returned unchecked when the attribute is missing.
    int Int(const QMap<QString, QString>& a, const char* name, int def, int min, int max)
    {
        const QString key = QLatin1String(name);
        if (!a.contains(key))
            return def;
        bool ok = false;
        const int v = a[key].toInt(&ok);
        if (!ok || v < min || v > max)
            BadValue(key, a[key]);
        return v;
    }
    // The parser's message is given the position of the element that holds the expression, since
    // by now the stream may stand behind its text.
    ExprPtr Expr(const QString& text, const SourcePos& pos)
    {
        try {
            return ParseExpr(text);
        } catch (const ExprError& e) {
            Bad(pos, e.message);
        }
    }
    // A letter or underscore, then letters, digits or underscores: "_x1" passes, while "1x", "a-b"
    // and the empty text do not. Letters are Unicode letters, so accented ones are accepted.
    static bool IsName(const QString& s)
    {
        if (s.isEmpty() || !(s[0].isLetter() || s[0] == u'_'))
            return false;
        for (QChar c : s)
            if (!(c.isLetterOrNumber() || c == u'_'))
                return false;
        return true;
    }
    // A missing attribute reads as empty text and is refused like any other bad name.
    void CheckName(const QMap<QString, QString>& a, const char* attr)
    {
        const QString v = a.value(QLatin1String(attr));
        if (!IsName(v))
            BadValue(QLatin1String(attr), v);
    }

    void ReadReport()
    {
        const auto a = Attributes({"version", "name"}, {"version"});
        // Compared as text, so the number must be written exactly as QString::number gives it: a
        // leading zero or a blank is refused.
        if (a["version"] != QString::number(FormatVersion))
            Bad(QStringLiteral("versione del formato non supportata \"%1\"").arg(a["version"]));
        m_parent = QStringLiteral("report");
        QSet<QString> seen;
        while (NextChild()) {
            const QString name = m_xml.name().toString();
            // These three may be repeated and are appended to the body in file order. A second
            // copy of any other element would overwrite or mix with the first, so it is refused.
            const bool once = name != QLatin1String("reportheader") && name != QLatin1String("detail")
                              && name != QLatin1String("reportfooter");
            if (once && seen.contains(name))
                Bad(QStringLiteral("elemento <%1> ripetuto").arg(name));
            seen.insert(name);
            if (name == QLatin1String("page"))
                ReadPage();
            else if (name == QLatin1String("parameters"))
                ReadParameters();
            else if (name == QLatin1String("datasets"))
                ReadDatasets();
            else if (name == QLatin1String("styles"))
                ReadStyles();
            else if (name == QLatin1String("pageheader"))
                m_def.pageHeader = ReadBand();
            else if (name == QLatin1String("pagefooter"))
                m_def.pageFooter = ReadBand();
            else if (name == QLatin1String("reportheader") || name == QLatin1String("reportfooter")) {
                // kind keeps its default here; only ReadDetail changes it. A header or footer thus
                // fills band alone, and its place in the body is what tells the two apart.
                SectionDef s;
                s.pos = Here();
                s.band = ReadBand();
                m_def.body.append(s);
            } else if (name == QLatin1String("detail"))
                m_def.body.append(ReadDetail());
            else
                Bad(QStringLiteral("elemento sconosciuto <%1>").arg(name));
            // The child's method has changed m_parent; without resetting it, the next message
            // about stray text would name the wrong element.
            m_parent = QStringLiteral("report");
        }
    }
    void ReadPage()
    {
        const auto a = Attributes({"paper", "orientation", "left", "right", "top", "bottom"});
        if (a.contains(QStringLiteral("paper")) && a["paper"] != QLatin1String("A4"))
            BadValue(QStringLiteral("paper"), a["paper"]);
        if (a.contains(QStringLiteral("orientation"))) {
            if (a["orientation"] == QLatin1String("portrait"))
                m_def.page.orientation = 1;
            else if (a["orientation"] == QLatin1String("landscape"))
                m_def.page.orientation = 2;
            else
                BadValue(QStringLiteral("orientation"), a["orientation"]);
        }
        // The margins already in m_def.page serve as defaults, so a <page> that gives only "left"
        // leaves the other three as they were.
        m_def.page.left = Mm(a, "left", m_def.page.left);
        m_def.page.right = Mm(a, "right", m_def.page.right);
        m_def.page.top = Mm(a, "top", m_def.page.top);
        m_def.page.bottom = Mm(a, "bottom", m_def.page.bottom);
        m_parent = QStringLiteral("page");
        if (NextChild())
            Bad(QStringLiteral("elemento <%1> non ammesso in <page>").arg(m_xml.name()));
    }
    void ReadParameters()
    {
        m_parent = QStringLiteral("parameters");
        while (NextChild()) {
            if (m_xml.name() != QLatin1String("parameter"))
                Bad(QStringLiteral("elemento sconosciuto <%1> in <parameters>").arg(m_xml.name()));
            const auto a = Attributes({"name", "type", "default", "label", "user"}, {"name", "type"});
            CheckName(a, "name");
            ParamDef p;
            p.name = a["name"];
            // Param ignores case, so "Total" and "TOTAL" count as the same parameter and the
            // second is refused.
            if (m_def.Param(p.name))
                Bad(QStringLiteral("parametro \"%1\" dichiarato due volte").arg(p.name));
            static const QMap<QString, ParamType> types = {
                {QStringLiteral("integer"), ParamType::Integer}, {QStringLiteral("number"), ParamType::Number},
                {QStringLiteral("money"), ParamType::Money},     {QStringLiteral("text"), ParamType::Text},
                {QStringLiteral("bool"), ParamType::Bool},       {QStringLiteral("date"), ParamType::Date}};
            if (!types.contains(a["type"]))
                BadValue(QStringLiteral("type"), a["type"]);
            p.type = types[a["type"]];
            p.label = a.value(QStringLiteral("label"));
            p.user = YesNo(a, "user", false);
            // The types that may be asked are bool, integer, number and money; a text or date
            // marked user="yes" is refused here, when the template is read.
            if (p.user && p.type != ParamType::Bool && p.type != ParamType::Integer && p.type != ParamType::Number
                && p.type != ParamType::Money)
                Bad(QStringLiteral("il parametro \"%1\" non può essere chiesto all'utente").arg(p.name));
            if (a.contains(QStringLiteral("default"))) {
                QString error;
                QString text = a["default"];
                QVariant raw = text;
                // ConvertParam takes no words for a bool, so yes and no are translated first. Any
                // other word stays text and is refused by it: default="true" fails, while
                // default="" gives a null default.
                if (p.type == ParamType::Bool)
                    raw = text == QLatin1String("yes") ? QVariant(true)
                          : text == QLatin1String("no") ? QVariant(false) : QVariant(text);
                p.def = ConvertParam(p, raw, &error);
                // The error text is what tells a refusal from an empty default, as p.def is null
                // in both cases.
                if (!error.isEmpty())
                    BadValue(QStringLiteral("default"), text);
            }
            m_def.params.append(p);
            m_parent = QStringLiteral("parameter");
            if (NextChild())
                Bad(QStringLiteral("elemento <%1> non ammesso in <parameter>").arg(m_xml.name()));
            m_parent = QStringLiteral("parameters");
        }
    }
    void ReadDatasets()
    {
        m_parent = QStringLiteral("datasets");
        while (NextChild()) {
            if (m_xml.name() != QLatin1String("dataset"))
                Bad(QStringLiteral("elemento sconosciuto <%1> in <datasets>").arg(m_xml.name()));
            DatasetDef d;
            // Taken before ElementText moves the stream to the end of the statement, so that later
            // refusals point at the <dataset> tag.
            d.pos = Here();
            const auto a = Attributes({"name", "alias", "external", "master", "link"}, {"name"});
            CheckName(a, "name");
            d.name = a["name"];
            if (m_def.Dataset(d.name))
                Bad(QStringLiteral("dataset \"%1\" dichiarato due volte").arg(d.name));
            d.external = YesNo(a, "external", false);
            d.alias = a.value(QStringLiteral("alias"));
            d.master = a.value(QStringLiteral("master"));
            if (a.contains(QStringLiteral("link"))) {
                // Each comma-separated part must be exactly name=name, with blanks around the
                // names dropped: "A=B, C=D" gives the pairs (A, B) and (C, D). A trailing comma
                // leaves an empty part, which has one side instead of two and is refused.
                for (const QString& pair : a["link"].split(u',')) {
                    const QStringList sides = pair.split(u'=');
                    if (sides.size() != 2 || !IsName(sides[0].trimmed()) || !IsName(sides[1].trimmed()))
                        BadValue(QStringLiteral("link"), a["link"]);
                    d.link.append({sides[0].trimmed(), sides[1].trimmed()});
                }
            }
            if (d.master.isEmpty() != d.link.isEmpty())
                Bad(QStringLiteral("\"master\" e \"link\" vanno dati insieme"));
            // The dataset being read is not in the list yet, so a master must be declared earlier
            // in the file. This rules out a dataset that is its own master, and any ring of
            // masters.
            if (!d.master.isEmpty() && !m_def.Dataset(d.master))
                Bad(QStringLiteral("dataset principale sconosciuto \"%1\"").arg(d.master));
            // Read for external datasets too: it moves the stream past the end tag and shows
            // whether a statement was given where none may be.
            d.sql = ElementText().trimmed();
            if (d.external) {
                if (!d.alias.isEmpty() || !d.sql.isEmpty())
                    Bad(d.pos, QStringLiteral("un dataset esterno non ha alias né istruzione"));
            } else {
                if (d.alias.isEmpty())
                    Bad(d.pos, QStringLiteral("manca l'attributo obbligatorio \"alias\" in <dataset>"));
                // A single alias is known, compared without regard to case, so a wrong one is
                // refused at reading and not when the data is fetched.
                if (d.alias.compare(ProgramAlias, Qt::CaseInsensitive) != 0)
                    Bad(d.pos, QStringLiteral("alias sconosciuto \"%1\"").arg(d.alias));
                if (d.sql.isEmpty())
                    Bad(d.pos, QStringLiteral("il dataset \"%1\" non ha un'istruzione").arg(d.name));
            }
            m_def.datasets.append(d);
        }
    }
    void ReadStyles()
    {
        m_parent = QStringLiteral("styles");
        while (NextChild()) {
            if (m_xml.name() != QLatin1String("style"))
                Bad(QStringLiteral("elemento sconosciuto <%1> in <styles>").arg(m_xml.name()));
            const auto a = Attributes({"name", "font", "size", "bold", "italic", "align", "border", "shading", "top"},
                                      {"name"});
            StyleDef s;
            s.name = a["name"];
            // Unlike parameter and dataset names, style names are case-sensitive and may hold any
            // characters, as long as they are not empty.
            if (s.name.isEmpty() || m_def.styles.contains(s.name))
                BadValue(QStringLiteral("name"), s.name);
            if (a.contains(QStringLiteral("font"))) {
                s.font = a["font"];
                if (s.font.trimmed().isEmpty())
                    BadValue(QStringLiteral("font"), s.font);
            }
            // Mm supplies the number check and the default; its wide range is then cut to 4 to 72,
            // both included.
            s.size = Mm(a, "size", s.size);
            if (s.size < 4 || s.size > 72)
                BadValue(QStringLiteral("size"), a.value(QStringLiteral("size")));
            s.bold = YesNo(a, "bold", false);
            s.italic = YesNo(a, "italic", false);
            if (a.contains(QStringLiteral("align"))) {
                const QString al = a["align"];
                if (al == QLatin1String("left"))
                    s.align = 0;
                else if (al == QLatin1String("centre") || al == QLatin1String("center"))
                    s.align = 1;
                else if (al == QLatin1String("right"))
                    s.align = 2;
                else
                    BadValue(QStringLiteral("align"), al);
            }
            s.border = Int(a, "border", 0, 0, 15);
            if (a.contains(QStringLiteral("shading"))) {
                const QString sh = a["shading"];
                bool ok = sh.size() == 7 && sh.startsWith(u'#');
                // The size test comes first, so a short form such as "#FFF" is refused before any
                // conversion. For "#FF8000" rgb is 0xFF8000, and swapping the outer bytes below
                // gives 0x0080FF.
                const int rgb = ok ? sh.mid(1).toInt(&ok, 16) : 0;
                if (!ok)
                    BadValue(QStringLiteral("shading"), sh);
                // The library takes red in the low byte.
                s.shading = ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
            }
            s.top = Mm(a, "top", 0);
            m_def.styles.insert(s.name, s);
            m_parent = QStringLiteral("style");
            if (NextChild())
                Bad(QStringLiteral("elemento <%1> non ammesso in <style>").arg(m_xml.name()));
            m_parent = QStringLiteral("styles");
        }
    }
    BandDef ReadBand()
    {
        // The result is dropped on purpose: the call is there to refuse any attribute on a band.
        Attributes({});
        BandDef band;
        // A copy, because the stream's name changes with each read and the messages below still
        // need the band's own name.
        const QString parent = m_xml.name().toString();
        m_parent = parent;
        while (NextChild()) {
            if (m_xml.name() != QLatin1String("line"))
                Bad(QStringLiteral("elemento sconosciuto <%1> in <%2>").arg(m_xml.name(), parent));
            LineDef line;
            line.pos = Here();
            const auto a = Attributes({"when"});
            // Without "when" the expression stays null, which CheckBand accepts as having nothing
            // to check.
            if (a.contains(QStringLiteral("when")))
                line.when = Expr(a["when"], line.pos);
            m_parent = QStringLiteral("line");
            // Each ReadItem call adds one item here and one flag to m_besideGiven, so the same
            // index serves both lists in the loop below.
            while (NextChild())
                line.items.append(ReadItem());
            if (line.items.isEmpty())
                Bad(line.pos, QStringLiteral("una riga senza elementi"));
            // The items of a line are chained unless one says otherwise.
            for (qsizetype i = 0; i + 1 < line.items.size(); ++i)
                if (!m_besideGiven[i])
                    line.items[i].beside = true;
            // The flags belong to one line; left in place, they would shift the indexes of the
            // next. As an example, take three texts where only the second gives beside="no": the
            // flags are false, true, false. The first item becomes beside, the second keeps its
            // no, and the third is not touched because nothing follows it.
            m_besideGiven.clear();
            band.lines.append(line);
            m_parent = parent;
        }
        return band;
    }
    // Both branches leave the stream on the item's end tag: ElementText does it for a text, the
    // NextChild call for an image.
    ItemDef ReadItem()
    {
        ItemDef item;
        item.pos = Here();
        const QString name = m_xml.name().toString();
        if (name == QLatin1String("text")) {
            const auto a = Attributes({"left", "width", "style", "beside", "format", "null"}, {"left", "width", "style"});
            item.left = Mm(a, "left", 0);
            item.width = Mm(a, "width", 0);
            // Mm lets zero through, but a text needs some width.
            if (item.width <= 0)
                BadValue(QStringLiteral("width"), a["width"]);
            item.style = a["style"];
            // Styles are looked up at once, so <styles> has to precede the bands in the file.
            if (!m_def.styles.contains(item.style))
                Bad(QStringLiteral("stile sconosciuto \"%1\"").arg(item.style));
            item.beside = YesNo(a, "beside", false);
            m_besideGiven.append(a.contains(QStringLiteral("beside")));
            item.format = a.value(QStringLiteral("format"));
            // "empty" is the default and sets nothing, but it is accepted so that a template can
            // state it openly.
            if (a.contains(QStringLiteral("null"))) {
                if (a["null"] == QLatin1String("zero"))
                    item.nullAsZero = true;
                else if (a["null"] != QLatin1String("empty"))
                    BadValue(QStringLiteral("null"), a["null"]);
            }
            item.expr = Expr(ElementText().trimmed(), item.pos);
        } else if (name == QLatin1String("image")) {
            item.kind = ItemDef::Image;
            const auto a = Attributes({"left", "top", "width", "height", "field"}, {"left", "top", "width", "height", "field"});
            item.left = Mm(a, "left", 0);
            item.top = Mm(a, "top", 0);
            item.width = Mm(a, "width", 0);
            item.height = Mm(a, "height", 0);
            item.expr = Expr(a["field"], item.pos);
            // The attribute goes through the full expression parser, so a constant, a parameter or
            // a computed value would parse; only a bare field reference is accepted.
            if (item.expr->op != ExprNode::Field)
                BadValue(QStringLiteral("field"), a["field"]);
            // An image has no "beside" attribute. Marking it as given keeps ReadBand from chaining
            // it to the next item.
            m_besideGiven.append(true);
            m_parent = QStringLiteral("image");
            if (NextChild())
                Bad(QStringLiteral("elemento <%1> non ammesso in <image>").arg(m_xml.name()));
        } else {
            Bad(QStringLiteral("elemento sconosciuto <%1> in <line>").arg(name));
        }
        m_parent = QStringLiteral("line");
        return item;
    }
    // Calls itself for nested details, so the sections form a tree that mirrors the file. The
    // dataset must already be declared when the tag is reached.
    SectionDef ReadDetail()
    {
        SectionDef s;
        s.kind = SectionDef::Detail;
        s.pos = Here();
        const auto a = Attributes({"dataset", "group"}, {"dataset"});
        s.dataset = a["dataset"];
        s.groupField = a.value(QStringLiteral("group"));
        // An empty group="" is refused here, so an empty groupField further down can only mean
        // that the attribute was not given.
        if (a.contains(QStringLiteral("group")) && !IsName(s.groupField))
            BadValue(QStringLiteral("group"), s.groupField);
        if (!m_def.Dataset(s.dataset))
            Bad(QStringLiteral("dataset sconosciuto \"%1\"").arg(s.dataset));
        QSet<QString> seen;
        while (NextChild()) {
            const QString name = m_xml.name().toString();
            // Only nested details may repeat; they are kept in file order. The set is local to
            // this call, so each level counts its own bands.
            if (name != QLatin1String("detail") && seen.contains(name))
                Bad(QStringLiteral("elemento <%1> ripetuto").arg(name));
            seen.insert(name);
            if (name == QLatin1String("groupheader"))
                s.groupHeader = ReadBand();
            else if (name == QLatin1String("row"))
                s.row = ReadBand();
            else if (name == QLatin1String("groupfooter"))
                s.groupFooter = ReadBand();
            else if (name == QLatin1String("detail")) {
                SectionDef child = ReadDetail();
                // The lookup cannot give null, because the inner ReadDetail has already refused an
                // undeclared dataset. The child must name this detail's dataset as its master,
                // since that link ties its rows to the current one.
                if (m_def.Dataset(child.dataset)->master != s.dataset)
                    Bad(child.pos, QStringLiteral("il dataset \"%1\" non è collegato a \"%2\"").arg(child.dataset, s.dataset));
                s.children.append(child);
            } else
                Bad(QStringLiteral("elemento sconosciuto <%1> in <detail>").arg(name));
            m_parent = QStringLiteral("detail");
        }
        // Checked after the loop, when both bands are known. Without a group field there is no
        // value whose change could open or close a group.
        if ((!s.groupHeader.IsEmpty() || !s.groupFooter.IsEmpty()) && s.groupField.isEmpty())
            Bad(s.pos, QStringLiteral("testata o piede di gruppo senza l'attributo \"group\""));
        return s;
    }

    QXmlStreamReader m_xml;
    // A reference to the object owned by ReadTemplate, which must outlive the Reader.
    TemplateDef& m_def;
    // The element now being read, used only in messages. Whoever reads a child sets it back
    // afterwards.
    QString m_parent;
    // Runs parallel to the items of the current line: true where "beside" was written out, or for
    // an image. ItemDef::beside alone cannot tell a written "no" from a missing attribute.
    QList<bool> m_besideGiven;
};

// Every reference of the bands names a declared dataset or parameter.
void CheckBand(const TemplateDef& def, const BandDef& band, bool pageFooter)
{
    // Runs after the whole file is read, so an expression may use a parameter or dataset declared
    // below it. The page footer may use parameters but no dataset fields, not even in the "when"
    // of a line.
    for (const LineDef& line : band.lines) {
        auto check = [&](const ExprPtr& e, const SourcePos& pos) {
            if (!e)
                return;
            VisitRefs(*e, [&](const ExprNode& n) {
                // A reference that is not a parameter is taken as a dataset field. An unknown
                // dataset is reported as such even in the page footer, because that test comes
                // first.
                if (n.op == ExprNode::Param) {
                    if (!def.Param(n.name))
                        Refuse(def.fileName, pos, QStringLiteral("parametro sconosciuto \"%1\"").arg(n.name));
                } else if (!def.Dataset(n.dataset)) {
                    Refuse(def.fileName, pos, QStringLiteral("dataset sconosciuto \"%1\"").arg(n.dataset));
                } else if (pageFooter) {
                    Refuse(def.fileName, pos, QStringLiteral("il piede di pagina non legge dataset"));
                }
            });
        };
        check(line.when, line.pos);
        for (const ItemDef& item : line.items) {
            check(item.expr, item.pos);
            // An image reads a field, so in the footer the check of its expression has already
            // refused it in the cases where it names a dataset or parameter; this line states the
            // rule for images as such.
            if (pageFooter && item.kind == ItemDef::Image)
                Refuse(def.fileName, item.pos, QStringLiteral("il piede di pagina non ha immagini"));
        }
    }
}

// A section fills either band or the detail's bands; the others have no lines and pass at once.
// Children are checked the same way, down to the deepest detail.
void CheckSection(const TemplateDef& def, const SectionDef& s)
{
    CheckBand(def, s.band, false);
    CheckBand(def, s.groupHeader, false);
    CheckBand(def, s.row, false);
    CheckBand(def, s.groupFooter, false);
    for (const SectionDef& c : s.children)
        CheckSection(def, c);
}

} // namespace

// The first match without regard to case, or null. The pointer leads into the params list, so it
// must not be kept across a change to that list.
const ParamDef* TemplateDef::Param(const QString& name) const
{
    for (const ParamDef& p : params)
        if (p.name.compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

// Works like Param, with the same limit on the pointer: appending a dataset may move the elements
// it points to.
const DatasetDef* TemplateDef::Dataset(const QString& name) const
{
    for (const DatasetDef& d : datasets)
        if (d.name.compare(name, Qt::CaseInsensitive) == 0)
            return &d;
    return nullptr;
}

QString InvalidText(const QString& fileName, const SourcePos& pos, const QString& reason)
{
    // Faults of the file as a whole have no place in it; for a line of 0 the message leaves out
    // line and column.
    if (pos.line > 0)
        return QStringLiteral("Modello di stampa non valido: %1, riga %2, colonna %3: %4")
            .arg(fileName)
            .arg(pos.line)
            .arg(pos.column)
            .arg(reason);
    return QStringLiteral("Modello di stampa non valido: %1: %2").arg(fileName, reason);
}

// Does not return: the code after a call relies on the exception to stop the reading.
void Refuse(const QString& fileName, const SourcePos& pos, const QString& reason)
{
    throw TorvikError(ErrTemplate, Source, InvalidText(fileName, pos, reason));
}

TemplateDef ReadTemplate(const QByteArray& bytes, const QString& fileName)
{
    TemplateDef def;
    def.fileName = fileName;
    if (bytes.trimmed().isEmpty())
        Refuse(fileName, {}, QStringLiteral("il file è vuoto"));
    // XML text holds no zero bytes in UTF-8. A file saved as UTF-16 with plain letters does
    // contain them and is refused here as well.
    if (bytes.contains('\0'))
        Refuse(fileName, {}, QStringLiteral("il file non è un testo (contiene byte binari)"));
    // Sections nest as deep as the file: the depth and the elements are held to the limits before any is read.
    if (const XmlGuard::Fault fault = XmlGuard::Check(bytes, XmlGuard::ReportTemplate, fileName); fault.OverLimit())
        Refuse(fileName, {fault.line, fault.column}, fault.reason);
    try {
        // The Reader lives only for this statement; what it has read stays in def.
        Reader(bytes, def).Read();
    } catch (const Fail& f) {
        Refuse(fileName, f.pos, f.reason);
    }
    // The references come last because they need the complete lists of parameters and datasets.
    // Only the page footer is held to the stricter rule.
    CheckBand(def, def.pageHeader, false);
    CheckBand(def, def.pageFooter, true);
    for (const SectionDef& s : def.body)
        CheckSection(def, s);
    return def;
}

QVariant ConvertParam(const ParamDef& def, const QVariant& value, QString* error)
{
    // error must point to a string. A null result with an empty error means "no value"; a null
    // result with a text means refusal, so callers have to look at error and not at the result
    // alone.
    error->clear();
    if (value.isNull() || !value.isValid())
        return QVariant();
    // A scale of 0 or more marks a fixed-point value, which only number and money parameters
    // accept.
    const int scale = FixedScale(value);
    auto fail = [&] {
        *error = QStringLiteral("valore non valido per il parametro \"%1\"").arg(def.name);
        return QVariant();
    };
    const auto type = value.metaType().id();
    // Text is handled apart because it comes from template defaults as well as from callers, and
    // has to be parsed and not just converted. For a Text parameter an empty text is a value and
    // stays as it is.
    const bool isText = type == QMetaType::QString;
    // An empty text clears a value of any type.
    if (isText && def.type != ParamType::Text && value.toString().trimmed().isEmpty())
        return QVariant();
    switch (def.type) {
    case ParamType::Integer: {
        if (scale >= 0)
            return fail();
        bool ok = false;
        const qlonglong v = isText ? value.toString().trimmed().toLongLong(&ok) : value.toLongLong(&ok);
        // QVariant would turn 2.7 into a whole number and true into 1 and report success, so both
        // types are refused explicitly. The text " 12 " gives 12, while "12.5" fails in the
        // parsing.
        if (!ok || type == QMetaType::Double || type == QMetaType::Bool)
            return fail();
        return v;
    }
    case ParamType::Number:
    case ParamType::Money: {
        const bool money = def.type == ParamType::Money;
        if (scale >= 0)
            return money ? QVariant::fromValue(value.value<Currency>()) : QVariant::fromValue(value.value<Quantity>());
        // The plain form is tried first and the display form only if that fails, so a text
        // readable both ways takes its plain meaning.
        if (isText) {
            const QString t = value.toString().trimmed();
            if (money) {
                auto v = Currency::Parse(t);
                if (!v)
                    v = Currency::ParseDisplay(t);
                return v ? QVariant::fromValue(*v) : fail();
            }
            auto v = Quantity::Parse(t);
            if (!v)
                v = Quantity::ParseDisplay(t);
            return v ? QVariant::fromValue(*v) : fail();
        }
        if (type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::UInt
            || type == QMetaType::Short) {
            return money ? QVariant::fromValue(Currency::FromInt(value.toLongLong()))
                         : QVariant::fromValue(Quantity::FromInt(value.toLongLong()));
        }
        // A double is accepted for a number but not for money, where a binary fraction could
        // already have lost the exact amount.
        if (type == QMetaType::Double && !money)
            return QVariant::fromValue(Quantity::FromDouble(value.toDouble()));
        return fail();
    }
    case ParamType::Text:
        if (type == QMetaType::QString)
            return value;
        // These types are refused because their text form would be an arbitrary choice; the caller
        // formats them first. Whole numbers are accepted, so 12 becomes "12".
        if (scale >= 0 || type == QMetaType::QDate || type == QMetaType::Bool)
            return fail();
        return value.toString();
    case ParamType::Bool:
        if (type == QMetaType::Bool)
            return value;
        // Any whole number other than zero is true, so 2 and -1 count as yes. Text is refused,
        // even "yes".
        if (type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::Short
            || type == QMetaType::UInt)
            return value.toLongLong() != 0;
        return fail();
    case ParamType::Date:
        if (type == QMetaType::QDate)
            return value;
        // The time of day is dropped.
        if (type == QMetaType::QDateTime)
            return value.toDateTime().date();
        if (isText) {
            // The year-first form is tried before the day-first one. The separators differ, so no
            // text fits both.
            QDate d = QDate::fromString(value.toString(), QStringLiteral("yyyy-MM-dd"));
            if (!d.isValid())
                d = QDate::fromString(value.toString(), QStringLiteral("dd/MM/yyyy"));
            return d.isValid() ? QVariant(d) : fail();
        }
        return fail();
    }
    // Reached only if def.type holds a value outside the cases above.
    return fail();
}

} // namespace report
