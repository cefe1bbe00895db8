#pragma once

#include <QDialog>
#include <QPointer>

#include <initializer_list>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class cAnchor;

// A read-only list its caller fills, with printing, the Excel export and one
// action on a double click: the item card (1), a document (2), an item's bill
// of materials (3) or an item's stock (4). The caller sets the caption (the
// title of the printout and of the sheet), the columns, the rows (text,
// cells and, where needed, a tag in TagRole) and the action, then shows it
// modally or without waiting; one shown without waiting sets
// Qt::WA_DeleteOnClose, so "Chiudi" releases it.
class frmListDet : public QDialog
{
    Q_OBJECT

public:
    // The row's tag, on its first column.
    static inline constexpr int TagRole = Qt::UserRole;

    explicit frmListDet(QWidget* owner = nullptr);
    ~frmListDet() override;

    qint32 Action = 0;
    // Cell n is the list's column n + 1; 0 means the row's text (the item
    // code) or the row's tag (every other value).
    qint32 MaterialCol = 0;
    qint32 DBTypeCol = 0;
    qint32 DocNumCol = 0;
    qint32 DocTypeCol = 0;
    bool bEditMode = false;

    QTreeWidget* lvList = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* CmdToXls = nullptr;

    // What a double click on the row does.
    void RowAction(const QTreeWidgetItem& row);

    // The list's columns: title, width in twips (0 hides the column) and the
    // sort kind of the header; the rows are added after.
    struct Column
    {
        const char* title;
        int twips;
        int sortKind;
    };
    void AddColumns(std::initializer_list<Column> columns);

private:
    QString Value(const QTreeWidgetItem& row, qint32 cell, bool textWhenZero) const;

    QPointer<cAnchor> m_anchor;
};
