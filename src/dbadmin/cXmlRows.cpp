/*
 * Turns an XML file of one of three kinds into a flat list of rows, lets rows be added, removed
 * and folded, and writes the list back as XML. The tree exists only in the order and depth of the
 * rows: the children of a row are the deeper rows directly after it. Load also records the file's
 * layout and its bytes; Text reuses the layout, and ChangedOnDisk compares the bytes. Save goes
 * through Text, so a list that fails its checks never reaches the file.
 */
#include "cXmlRows.h"
#include "TorvikLog.h"

#include "DataError.h"
#include "TorvikError.h"
#include "XmlGuard.h"
#include "modDDIC.h"

#include <QDomDocument>
#include <QDomElement>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QXmlStreamWriter>

#include <algorithm>

namespace {

QString Attr(const QDomElement& e, const char* name) { return e.attribute(QString::fromLatin1(name)); }

// The first character must be a letter, an underscore or a colon; digits, dots and hyphens may
// follow. "Menu1" passes, "1Menu" and an empty name do not.
bool ValidName(const QString& name)
{
    static const QRegularExpression re(QStringLiteral("^[\\p{L}_:][\\p{L}\\p{N}._:\\-]*$"));
    return re.match(name).hasMatch();
}

} // namespace

QString cXmlRows::RootName(Kind kind)
{
    return kind == TopMenu ? QStringLiteral("TopMenu") : kind == LeftMenu ? QStringLiteral("LeftMenu") : QStringLiteral("DBSchema");
}

// Returns an empty string on success and the message to show otherwise. Every failure returns
// before rows are filled, so a failed load leaves the list empty and m_loaded false.
QString cXmlRows::Load(const QString& path)
{
    m_rows.clear();
    m_loaded = false;
    m_path = path;
    QFile f(path);
    if (!f.exists())
        return QStringLiteral("Il file '%1' non esiste.").arg(path);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("Il file '%1' non è un file XML valido: %2 (riga 0, colonna 0).").arg(path, TorvikLog::FileError(f, TorvikLog::Access::Reading));
    // The kind's caps and the nesting limit before the tree is built.
    const XmlGuard::Limits& limits = m_kind == Schema ? XmlGuard::Schema : XmlGuard::Menu;
    // Tested on the file size, before the content is read into memory.
    if (f.size() > limits.bytes)
        return QStringLiteral("Il file '%1' non è un file XML valido: %2 (riga 0, colonna 0).").arg(path, XmlGuard::TooLarge(limits.bytes));
    m_loadedBytes = f.readAll();
    if (const XmlGuard::Fault fault = XmlGuard::Check(m_loadedBytes, limits, path); !fault.IsEmpty())
        return QStringLiteral("Il file '%1' non è un file XML valido: %2 (riga %3, colonna %4).")
            .arg(path, fault.reason).arg(fault.line).arg(fault.column);
    QDomDocument doc;
    if (!doc.setContent(m_loadedBytes))
        return QStringLiteral("Il file '%1' non è un file XML valido: non è un documento XML ben formato (riga 0, colonna 0).").arg(path);
    const QDomElement root = doc.documentElement();
    if (root.tagName() != RootName(m_kind))
        return QStringLiteral("Il file '%1' non ha l'elemento radice '%2'.").arg(path, RootName(m_kind));
    // The form the save gives back.
    const QString text = QString::fromUtf8(m_loadedBytes);
    m_declaration = text.trimmed().startsWith(QStringLiteral("<?xml"));
    // One CR LF anywhere is enough for the whole file to be saved with CR LF.
    m_crlf = text.contains(QStringLiteral("\r\n"));
    // Matches a line break between two tags and captures the blanks before the second one.
    static const QRegularExpression between(QStringLiteral(">\\r?\\n([ \\t]*)<"));
    m_lineBreaks = false;
    m_indent = 0;
    for (auto it = between.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        m_lineBreaks = true;
        const int n = int(m.capturedLength(1));
        // The smallest indentation above zero is taken as one level: lines indented by 4, 2 and 0
        // give 2.
        if (n > 0 && (m_indent == 0 || n < m_indent))
            m_indent = n;
    }
    if (m_kind == TopMenu)
        LoadMenuNode(root, 0);
    else if (m_kind == LeftMenu)
        LoadLeft(root);
    else
        LoadSchemaNode(root, 0);
    m_loaded = true;
    return QString();
}

// Adds each element before descending into it, which gives the parent-first order that the rest of
// the class depends on.
void cXmlRows::LoadMenuNode(const QDomElement& parent, int depth)
{
    for (QDomElement e = parent.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        Row r;
        r.depth = depth;
        r.cell[2] = e.tagName();
        r.cell[3] = Attr(e, "Caption");
        r.cell[4] = Attr(e, "AUTH");
        r.cell[5] = Attr(e, "ToolTxt");
        // Keeps an empty Icon attribute apart from a missing one, since cell 6 is empty in both
        // cases; Text writes the attribute back only where it existed or now has a value.
        r.hasIcon = e.hasAttribute(QStringLiteral("Icon"));
        r.cell[6] = Attr(e, "Icon");
        m_rows.push_back(r);
        LoadMenuNode(e, depth + 1);
    }
}

// Reads exactly two levels, groups and items. A group's caption is an attribute, while an item's
// caption is the element's text; both land in cell 3.
void cXmlRows::LoadLeft(const QDomElement& root)
{
    for (QDomElement g = root.firstChildElement(); !g.isNull(); g = g.nextSiblingElement()) {
        Row r;
        r.cell[2] = g.tagName();
        r.cell[3] = Attr(g, "Caption");
        r.cell[4] = Attr(g, "AUTH");
        r.cell[5] = Attr(g, "ToolTxt");
        m_rows.push_back(r);
        for (QDomElement e = g.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
            Row item;
            item.depth = 1;
            item.cell[2] = e.tagName();
            item.cell[3] = e.text();
            item.cell[4] = Attr(e, "AUTH");
            item.cell[5] = Attr(e, "ToolTxt");
            item.hasIcon = e.hasAttribute(QStringLiteral("Icon"));
            item.cell[6] = Attr(e, "Icon");
            m_rows.push_back(item);
        }
    }
}

// Cell 2 holds the label and cell 6 the real tag name, which Text writes. A Group thus has
// "Gruppo" in cell 2 and "Group" in cell 6; an element of another name gets an empty label but
// still a row.
void cXmlRows::LoadSchemaNode(const QDomElement& parent, int depth)
{
    for (QDomElement e = parent.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        Row r;
        r.depth = depth;
        const QString name = e.tagName();
        r.cell[2] = name == u"Schema" ? QStringLiteral("Schema") : name == u"Group" ? QStringLiteral("Gruppo")
                  : name == u"Script" ? QStringLiteral("Script") : QString();
        if (!r.cell[2].isEmpty()) {
            r.cell[3] = name == u"Group" ? Attr(e, "Name") : Attr(e, "Type");
            // Cell 4 serves two attributes: Ver where it is present, Text otherwise.
            r.cell[4] = e.hasAttribute(QStringLiteral("Ver")) ? Attr(e, "Ver") : Attr(e, "Text");
        }
        if (name == u"Script")
            r.cell[5] = e.text();
        r.cell[6] = name;
        r.cell[7] = Attr(e, "Type");
        r.cell[8] = Attr(e, "Source");
        m_rows.push_back(r);
        LoadSchemaNode(e, depth + 1);
    }
}

// Gives the index just behind row i and everything below it. With depths 0 1 2 1 0, row 1 gives 3
// and row 0 gives 4. The index i must be valid; the result may equal the row count.
int cXmlRows::AfterBranch(int i) const
{
    int k = i + 1;
    while (k < int(m_rows.size()) && m_rows[size_t(k)].depth > m_rows[size_t(i)].depth)
        ++k;
    return k;
}

// Finds where a new row goes without inserting it. On false, index and depth are left untouched.
bool cXmlRows::AddPosition(Add what, int selected, bool below, int& index, int& depth) const
{
    const int n = int(m_rows.size());
    // A schema goes to the end at the top level and needs no selection, so it is handled before
    // the selection is checked.
    if (what == Add::Schema) {
        index = n;
        depth = 0;
        return true;
    }
    if (selected < 0 || selected >= n)
        return false;
    const Row& sel = m_rows[size_t(selected)];
    // One level deeper: the first child; at the same depth: after the branch.
    const auto place = [&](bool deeper) {
        // With depths 0 1 2 1 0 and row 1 selected, deeper gives index 2 at depth 2, otherwise
        // index 3 at depth 1.
        depth = deeper ? sel.depth + 1 : sel.depth;
        index = deeper ? selected + 1 : AfterBranch(selected);
        return true;
    };
    switch (what) {
    case Add::Group:
    case Add::Script:
        // A Script takes no children, so the new row goes beside it. On a top-level row the new
        // one goes inside even without below, because groups and scripts do not stand at depth 0.
        return place(sel.cell[6] != u"Script" && (below || sel.depth == 0));
    case Add::MenuEntry:
        return place(below);
    case Add::LeftGroup:
        // Skips to the next row of depth 0, so the new group follows the whole selected group,
        // whether the group itself or one of its items is selected.
        depth = 0;
        index = selected + 1;
        while (index < n && m_rows[size_t(index)].depth != 0)
            ++index;
        return true;
    case Add::LeftItem:
        // Becomes the first item when a group is selected, and the next one when an item is.
        depth = 1;
        index = selected + 1;
        return true;
    case Add::Schema:
        break;
    }
    return false;
}

// The index is clamped, but the depth is taken as given; together with the neighbouring rows it
// decides whose child the row becomes.
void cXmlRows::Insert(int index, const Row& row)
{
    index = std::clamp(index, 0, int(m_rows.size()));
    m_rows.insert(m_rows.begin() + index, row);
}

void cXmlRows::Delete(int i)
{
    if (i < 0 || i >= int(m_rows.size()))
        return;
    // Removes the whole branch; children left behind would become part of whatever row stands
    // before them.
    m_rows.erase(m_rows.begin() + i, m_rows.begin() + AfterBranch(i));
}

// Changes only the display state of the branch; Text writes hidden rows like any others.
void cXmlRows::Toggle(int i)
{
    if (i < 0 || i >= int(m_rows.size()))
        return;
    Row& row = m_rows[size_t(i)];
    const bool show = row.folded;
    for (size_t k = size_t(i) + 1; k < m_rows.size() && m_rows[k].depth > row.depth; ++k)
        m_rows[k].hidden = !show;
    row.folded = !show;
}

// Sets *error only on failure and never clears it, so the caller must pass a valid pointer to an
// empty string.
QString cXmlRows::Text(QString* error) const
{
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const QString& name = m_rows[i].cell[m_kind == Schema ? 6 : 2];
        if (!ValidName(name)) {
            *error = QStringLiteral("Nome di nodo non valido alla riga %1: '%2'").arg(i + 1).arg(name);
            return QString();
        }
    }
    QString out;
    QXmlStreamWriter w(&out);
    // Line breaks and indentation are written by hand below, to follow the layout found by Load.
    w.setAutoFormatting(false);
    const QString nl = m_lineBreaks ? QStringLiteral("\n") : QString();
    auto indent = [&](int depth) {
        if (m_lineBreaks && m_indent > 0)
            w.writeCharacters(QString(depth * m_indent, u' '));
    };
    if (m_declaration) {
        w.writeStartDocument();
        w.writeCharacters(nl);
    }
    w.writeStartElement(RootName(m_kind));
    std::vector<int> open; // depths of the elements still open
    // Closes the open elements that are as deep as the given depth or deeper. With depths 0 1 2 1,
    // the last row finds 0 and 1 open; 1 is closed and 0 stays open as its parent.
    auto closeTo = [&](int depth) {
        while (!open.empty() && open.back() >= depth) {
            const int d = open.back();
            open.pop_back();
            // Rows sit one level below the root, hence the added 1; the end tag lines up with its
            // start tag.
            indent(d + 1);
            w.writeEndElement();
            w.writeCharacters(nl);
        }
    };
    w.writeCharacters(nl);
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const Row& r = m_rows[i];
        // The next row alone decides this, since children follow their parent directly.
        const bool hasChildren = i + 1 < m_rows.size() && m_rows[i + 1].depth > r.depth;
        closeTo(r.depth);
        indent(r.depth + 1);
        QString text;
        if (m_kind == Schema) {
            const QString& name = r.cell[6];
            w.writeStartElement(name);
            if (r.depth == 0) {
                w.writeAttribute(QStringLiteral("Type"), r.cell[7]);
                if (name == u"Schema")
                    w.writeAttribute(QStringLiteral("Ver"), r.cell[4]);
            } else if (name == u"Group") {
                w.writeAttribute(QStringLiteral("Name"), r.cell[3]);
                w.writeAttribute(QStringLiteral("Text"), r.cell[4]);
            } else if (name == u"Script") {
                w.writeAttribute(QStringLiteral("Type"), r.cell[7]);
                w.writeAttribute(QStringLiteral("Source"), r.cell[8]);
                w.writeAttribute(QStringLiteral("Text"), r.cell[4]);
                text = r.cell[5];
            }
        } else {
            w.writeStartElement(r.cell[2]);
            const bool item = m_kind == LeftMenu && r.depth > 0;
            auto icon = [&] {
                if (r.hasIcon || !r.cell[6].isEmpty())
                    w.writeAttribute(QStringLiteral("Icon"), r.cell[6]);
            };
            // Caption comes last for entries below the top level and first at the top; XML gives
            // attribute order no meaning, but it shows when files are compared as text.
            if (m_kind == TopMenu && r.depth > 0) {
                w.writeAttribute(QStringLiteral("AUTH"), r.cell[4]);
                w.writeAttribute(QStringLiteral("ToolTxt"), r.cell[5]);
                icon();
                w.writeAttribute(QStringLiteral("Caption"), r.cell[3]);
            } else if (item) {
                w.writeAttribute(QStringLiteral("AUTH"), r.cell[4]);
                w.writeAttribute(QStringLiteral("ToolTxt"), r.cell[5]);
                icon();
                text = r.cell[3];
            } else {
                w.writeAttribute(QStringLiteral("Caption"), r.cell[3]);
                w.writeAttribute(QStringLiteral("AUTH"), r.cell[4]);
                w.writeAttribute(QStringLiteral("ToolTxt"), r.cell[5]);
                if (m_kind == TopMenu)
                    icon();
            }
        }
        // Has to follow the attributes, which the writer accepts only directly after the start
        // element. Empty text is not written at all, so that an element without children can close
        // in its short form.
        if (!text.isEmpty())
            w.writeCharacters(text);
        if (hasChildren) {
            if (text.isEmpty())
                w.writeCharacters(nl);
            // The element stays open; closeTo ends it when a row of the same or a smaller depth
            // arrives, or after the loop.
            open.push_back(r.depth);
        } else {
            w.writeEndElement();
            w.writeCharacters(nl);
        }
    }
    closeTo(0);
    w.writeEndElement();
    w.writeCharacters(nl);
    // Done once at the end, because the text holds single line feeds up to here: the layout uses
    // them, and the XML parser reduces breaks inside script text to them.
    if (m_crlf)
        out.replace(u'\n', QStringLiteral("\r\n"));
    if (m_kind == Schema) {
        try {
            // Schema text is parsed back as a check before it is returned; the message of a
            // TorvikError becomes the caller's error.
            modDDIC::ParseSchema(out.toUtf8(), m_path);
        } catch (const TorvikError& e) {
            *error = e.Description();
            return QString();
        }
    }
    return out;
}

// Compares content, not time stamps, with the bytes last loaded or saved. A file that exists but
// cannot be opened counts as changed, a missing one does not.
bool cXmlRows::ChangedOnDisk() const
{
    QFile f(m_path);
    if (!f.open(QIODevice::ReadOnly))
        return f.exists();
    return f.readAll() != m_loadedBytes;
}

void cXmlRows::Save()
{
    QString error;
    // The text is built and checked before the file is touched. Save does not consult
    // ChangedOnDisk, so that question is the caller's to ask first.
    const QString text = Text(&error);
    if (!error.isEmpty())
        throw TorvikError(DataError::InvalidArgument, QStringLiteral("frmXmlEdit"), error);
    QSaveFile f(m_path);
    const QByteArray bytes = text.toUtf8();
    // The steps run in this order and stop at the first failure; the old file is replaced only by
    // a successful commit.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw TorvikError(DataError::Refused, QStringLiteral("frmXmlEdit"),
                          QStringLiteral("Impossibile scrivere il file '%1': %2").arg(m_path, TorvikLog::FileError(f, TorvikLog::Access::Writing)));
    // Updated only after the commit, so that ChangedOnDisk does not take this save for a change
    // from outside.
    m_loadedBytes = bytes;
}
