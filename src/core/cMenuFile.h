#pragma once

#include <QList>
#include <QString>
#include <functional>

// One node of a menu file. The element name is the key: a group key or a
// function code. Left-bar items carry their caption as text content.
struct cMenuNode
{
    QString key;
    QString caption;
    QString auth;
    QString toolTip;
    int icon = -1; // picture number, -1 when none
    QList<cMenuNode> children;

    bool IsGroup() const { return !children.isEmpty(); }
};

// Reads the two menu files of the program folder:
//  - the menu bar (root "TopMenu"): nodes with "Caption", "AUTH", "ToolTxt",
//    "Icon", nested to any depth;
//  - the left bar (root "LeftMenu"): groups with "Caption", "AUTH",
//    "ToolTxt"; items whose text is the caption, with "AUTH", "ToolTxt", "Icon".
namespace cMenuFile {

using AuthCheck = std::function<bool(const QString& auth)>;

// Both return the top-level nodes. A missing file gives none; one that cannot
// be read (not XML, too large, nested too deep) is named in a box. Either
// way the shipped file of that menu, when given, is read instead.
QList<cMenuNode> ReadTopMenu(const QString& path, const QString& shipped = {});
QList<cMenuNode> ReadLeftMenu(const QString& path, const QString& shipped = {});

// Leaves out the nodes whose authorisation the check refuses (an empty code
// is always shown), and the groups left without items.
QList<cMenuNode> Filter(const QList<cMenuNode>& nodes, const AuthCheck& check);

} // namespace cMenuFile
