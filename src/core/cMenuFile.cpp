#include "cMenuFile.h"

#include <QDomDocument>
#include <QFile>

namespace cMenuFile {

namespace {

QDomElement ReadRoot(const QString& path, const QString& rootName)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    static QDomDocument doc; // keeps the returned element's document alive
    doc = QDomDocument();
    if (!doc.setContent(&f))
        return {};
    QDomElement root = doc.documentElement();
    return root.tagName() == rootName ? root : QDomElement();
}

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

QList<cMenuNode> ReadTopMenu(const QString& path)
{
    const QDomElement root = ReadRoot(path, QStringLiteral("TopMenu"));
    return root.isNull() ? QList<cMenuNode>() : TopChildren(root);
}

QList<cMenuNode> ReadLeftMenu(const QString& path)
{
    QList<cMenuNode> out;
    const QDomElement root = ReadRoot(path, QStringLiteral("LeftMenu"));
    for (QDomElement g = root.firstChildElement(); !g.isNull(); g = g.nextSiblingElement()) {
        cMenuNode group = NodeOf(g);
        group.icon = -1;
        for (QDomElement i = g.firstChildElement(); !i.isNull(); i = i.nextSiblingElement()) {
            cMenuNode item = NodeOf(i);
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
        if (!n.auth.isEmpty() && !(check && check(n.auth)))
            continue;
        cMenuNode copy = n;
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
