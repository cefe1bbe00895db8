#pragma once

#include <QDialog>
#include <QHash>

class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The multi-select dialog ("Selezione multipla") of the list filters: the
// values on offer (lvList: code and description), the chosen conditions
// (lvSel: operator text, description, and the value as the row's tag) and the
// operator box. The caller fills lvList (and lvSel from its conditions), shows
// the dialog modally and reads OK and lvSel.
class frmMultiMatch : public QDialog
{
    Q_OBJECT

public:
    // A chosen row's value (its tag), on column 0.
    static constexpr int TagRole = Qt::UserRole;
    // A column's key ("CODE", "TEXT", "OP", "VALUE"), on the header item.
    static constexpr int KeyRole = Qt::UserRole + 1;

    explicit frmMultiMatch(QWidget* owner = nullptr);

    QLabel* Pic;
    QLabel* lblSubTitle;
    QTreeWidget* lvList;
    QTreeWidget* lvSel;
    QComboBox* cmbOper;
    QPushButton* cmdAdd;
    QPushButton* cmdRem;
    QPushButton* cmdDel;
    QPushButton* cmdOk;
    QPushButton* cmdCancel;

    // The user confirmed the dialog in its last showing.
    bool OK = false;

    // A row of the offered values.
    QTreeWidgetItem* AddListItem(const QString& code, const QString& description);
    // A row of the chosen conditions.
    QTreeWidgetItem* AddSelItem(const QString& operatorText, const QString& description, const QString& value);
    static QString ValueOf(const QTreeWidgetItem& selRow);

    void cmdAdd_Click();
    void cmdRem_Click();
    void cmdDel_Click();
    void cmdOk_Click();
    void cmdCancel_Click();
    // A click on a header of lvList: ascending first, then the other way at each click.
    void lvList_ColumnClick(int column);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void pInitList();

    QHash<int, Qt::SortOrder> m_sortOrder; // by column of lvList
};
