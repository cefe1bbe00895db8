#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

// The XML editor's rows, without a widget: one of the menu-bar file
// ("TopMenu"), the left-bar file ("LeftMenu") or "dbschema.xml" ("DBSchema")
// as rows in document order with their depth, folded branches, and the save
// that writes them back in the form and line layout the file had.
class cXmlRows
{
public:
    enum Kind { TopMenu = 0, LeftMenu = 1, Schema = 2 };

    // One row; cells numbered as the grid's columns (1 the depth, 2 "Nodo" ...):
    // menus 2 name, 3 caption, 4 AUTH, 5 ToolTxt, 6 Icon; schema 2 kind text,
    // 3 Tipo, 4 Note, 5 text, 6 element name, 7 Type, 8 Source.
    struct Row
    {
        int depth = 0;
        QString cell[9];
        bool hasIcon = false; // menus: an "Icon" the element carried or the user typed
        bool hidden = false;  // folded away
        bool folded = false;  // its branch is hidden
    };

    explicit cXmlRows(Kind kind) : m_kind(kind) {}
    Kind GetKind() const { return m_kind; }
    static QString RootName(Kind kind);

    // Reads the file; on failure the rows stay empty and the error text is
    // returned ("Il file '…' non esiste.", "… non è un file XML valido: …
    // (riga l, colonna c).", "… non ha l'elemento radice '…'.").
    QString Load(const QString& path);
    bool Loaded() const { return m_loaded; }
    const QString& Path() const { return m_path; }
    std::vector<Row>& Rows() { return m_rows; }
    const std::vector<Row>& Rows() const { return m_rows; }

    // What an add command makes.
    enum class Add { Schema, Group, Script, MenuEntry, LeftGroup, LeftItem };
    // Where the new node goes for the selected row (-1: none) and the level
    // box (below: one level deeper): its row index and depth; false when the
    // command does nothing. A node one level deeper becomes the selected
    // node's first child; one at the same depth follows its descendants; a
    // script never gets children.
    bool AddPosition(Add what, int selected, bool below, int& index, int& depth) const;
    void Insert(int index, const Row& row);
    // Removes row i with its descendants.
    void Delete(int i);
    // The first row after i that is not below it.
    int AfterBranch(int i) const;

    // Folds or unfolds the rows below row i (0-based).
    void Toggle(int i);

    // The text a save writes; an empty text with error set when a node name is
    // not a valid XML name or, for the schema, the schema does not read.
    QString Text(QString* error) const;
    // True when the file changed on disk since the load.
    bool ChangedOnDisk() const;
    // Writes the file whole (the old one stays on failure); throws on failure.
    void Save();

private:
    void LoadMenuNode(const class QDomElement& parent, int depth);
    void LoadLeft(const class QDomElement& root);
    void LoadSchemaNode(const class QDomElement& parent, int depth);

    Kind m_kind;
    bool m_loaded = false;
    QString m_path;
    std::vector<Row> m_rows;
    // The file's form: declaration, a line break after each tag, indentation, CR LF.
    bool m_declaration = false;
    bool m_lineBreaks = false;
    int m_indent = 0;
    bool m_crlf = false;
    QByteArray m_loadedBytes;
};
