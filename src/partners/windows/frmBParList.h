#pragma once

#include "cConditions.h"

#include <QHash>
#include <QWidget>

#include <memory>

class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;
class Recordset;
class cApplication;
class cExplorerBar;
class cListViews;

// The list of the partners of one kind: filtered by name and city, sorted by
// a column, printed and exported; the card is opened from it. Each window
// keeps its own condition set, whose protected conditions are the kind's.
class frmBParList : public QWidget
{
    Q_OBJECT
public:
    frmBParList(cApplication& app, QWidget* owner = nullptr);
    ~frmBParList() override;

    // The picture number of a row's icon, on its first cell.
    static constexpr int IconRole = Qt::UserRole + 1;

    std::shared_ptr<Recordset> rsList;
    qint32 eType = 0;

    void RefreshList();
    // The window's set (adopted on the first call), the boxes' comparisons in
    // place of the earlier ones, the query and the rows.
    void LoadList(cConditions& cond);
    void ItemClick(const QString& key);
    void SortColumn(int column);
    const cConditions& Conditions() const { return m_cond; }
    // The key of the selected row; empty without one.
    QString SelectedKey() const;

    cExplorerBar* ebList = nullptr;
    QTreeWidget* lvList = nullptr;
    cListViews* lvViews = nullptr;
    QWidget* picFilter = nullptr;
    QLineEdit* txtName = nullptr;
    QLineEdit* txtCity = nullptr;

private:
    void pSetCmdBar();
    void pInitList();
    void pRemoveFilter();

    cApplication& m_app;
    cConditions m_cond;
    bool m_adopted = false;
    QHash<int, Qt::SortOrder> m_sort;
};
