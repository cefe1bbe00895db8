/*
 * Turns a menu's XML into a tree of cMenuNode values and prunes that tree by the user's rights.
 * Both readers go through ReadRoot, which falls back to the shipped file, and then copy the
 * elements into nodes, so nothing they return refers to the XML. Filter is a separate step on
 * those nodes: it builds a new list and can be run again on the same tree when the rights change.
 */
#include "cMenuFile.h"

#include "XmlGuard.h"
#include "modMessage.h"

#include <QDomDocument>
#include <QFile>
#include <QFileInfo>

namespace cMenuFile {

namespace {

// The root element, or a null one with the reason in why (empty for a missing file).
QDomElement ReadRootOnce(const QString& path, const QString& rootName, QString& why)
{
    // A null root with an empty why means that the file is missing; ReadRoot then shows no box but
    // still tries the shipped file.
    why.clear();
    if (!QFile::exists(path))
        return {};
    QByteArray bytes;
    if (const XmlGuard::Fault fault = XmlGuard::ReadFile(path, XmlGuard::Menu, bytes); !fault.IsEmpty()) {
        why = fault.Text();
        return {};
    }
    static QDomDocument doc; // keeps the returned element's document alive
    // This lets go of the previous read's document, so a caller must finish copying its nodes
    // before the next read.
    doc = QDomDocument();
    if (!doc.setContent(bytes)) {
        why = QStringLiteral("non è un documento XML ben formato");
        return {};
    }
    QDomElement root = doc.documentElement();
    if (root.tagName() != rootName)
        why = QStringLiteral("non ha l'elemento radice %1").arg(rootName);
    return why.isEmpty() ? root : QDomElement();
}

// A file that cannot be read is named in a box; the shipped file of the same
// menu is read in its place.
QDomElement ReadRoot(const QString& path, const QString& rootName, const QString& shipped)
{
    QString why;
    QDomElement root = ReadRootOnce(path, rootName, why);
    if (!why.isEmpty())
        modMessage::Warn(QStringLiteral("Il file di menu %1 non può essere letto: %2.").arg(QFileInfo(path).fileName(), why));
    // The inner call gets no shipped path, so the fallback happens once at most. Comparing the two
    // paths as files keeps a bad shipped file from being read, and named in a box, twice.
    if (root.isNull() && !shipped.isEmpty() && QFileInfo(shipped) != QFileInfo(path))
        root = ReadRoot(shipped, rootName, QString());
    return root;
}

// " 12 " gives 12; a missing attribute or a text that is no whole number gives -1.
int IconOf(const QDomElement& e)
{
    bool ok = false;
    const int n = e.attribute(QStringLiteral("Icon")).trimmed().toInt(&ok);
    return ok ? n : -1;
}

cMenuNode NodeOf(const QDomElement& e)
{
    cMenuNode n;
    n.key = e.tagName();
    n.caption = e.attribute(QStringLiteral("Caption"));
    n.auth = e.attribute(QStringLiteral("AUTH")).trimmed();
    n.toolTip = e.attribute(QStringLiteral("ToolTxt"));
    n.icon = IconOf(e);
    return n;
}

QList<cMenuNode> TopChildren(const QDomElement& parent)
{
    QList<cMenuNode> out;
    for (QDomElement e = parent.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        cMenuNode n = NodeOf(e);
        n.children = TopChildren(e);
        out.append(std::move(n));
    }
    return out;
}

} // namespace

QList<cMenuNode> ReadTopMenu(const QString& path, const QString& shipped)
{
    const QDomElement root = ReadRoot(path, QStringLiteral("TopMenu"), shipped);
    return root.isNull() ? QList<cMenuNode>() : TopChildren(root);
}

QList<cMenuNode> ReadLeftMenu(const QString& path, const QString& shipped)
{
    QList<cMenuNode> out;
    const QDomElement root = ReadRoot(path, QStringLiteral("LeftMenu"), shipped);
    for (QDomElement g = root.firstChildElement(); !g.isNull(); g = g.nextSiblingElement()) {
        cMenuNode group = NodeOf(g);
        group.icon = -1;
        for (QDomElement i = g.firstChildElement(); !i.isNull(); i = i.nextSiblingElement()) {
            cMenuNode item = NodeOf(i);
            // Replaces the Caption attribute that NodeOf has read: here the caption is the
            // element's text.
            item.caption = i.text().trimmed();
            group.children.append(std::move(item));
        }
        out.append(std::move(group));
    }
    return out;
}

QList<cMenuNode> Filter(const QList<cMenuNode>& nodes, const AuthCheck& check)
{
    QList<cMenuNode> out;
    for (const cMenuNode& n : nodes) {
        // Without a check function every node that has a code is refused. A refused group takes
        // its whole subtree with it, whatever the codes of its items.
        if (!n.auth.isEmpty() && !(check && check(n.auth)))
            continue;
        cMenuNode copy = n;
        // The test is on the node as read: a node that had no children from the start is kept, and
        // only one that loses them all here is dropped.
        if (n.IsGroup()) {
            copy.children = Filter(n.children, check);
            if (copy.children.isEmpty())
                continue;
        }
        out.append(std::move(copy));
    }
    return out;
}

} // namespace cMenuFile
