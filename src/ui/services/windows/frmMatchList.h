#pragma once

#include <QDialog>
#include <QHash>

class Line3D;
class QLabel;
class QPushButton;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

// The single-choice pick list: a picture, a subtitle, a two-column list of
// codes and descriptions, and the buttons to confirm, cancel, remove the
// current value and open the code-table editor. Each row keeps its code in
// the first column's CodeRole, as the first column may show the description.
class frmMatchList : public QDialog
{
    Q_OBJECT

public:
    static inline constexpr int CodeRole = Qt::UserRole;
    static inline constexpr int DoubleClickDelay = 200; // ms

    explicit frmMatchList(QWidget* owner = nullptr);

    // The user confirmed (this showing); the user asked for the code-table editor.
    bool OK = false;
    bool Reload = false;

    QLabel* Pic;
    QLabel* lblSubTitle;
    Line3D* hLine1;
    QTreeWidget* lvList;
    QPushButton* cmdOk;
    QPushButton* cmdCancel;
    QPushButton* cmdDel;
    QPushButton* cmdIns;
    QTimer* tmrDClick;

    // Adds a row: shown text, description and the code kept with it.
    QTreeWidgetItem* AddRow(const QString& first, const QString& text, const QString& code);
    QTreeWidgetItem* SelectedRow() const;

    void cmdOk_Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void pInitList();
    void SortBy(int column);

    QHash<int, Qt::SortOrder> m_sortOrder; // columns sorted so far
};
