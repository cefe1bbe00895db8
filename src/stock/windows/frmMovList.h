#pragma once

#include "cConditions.h"
#include "windows/cMovListModel.h"

#include <QHash>
#include <QWidget>

class QComboBox;
class QLineEdit;
class QTreeView;
class cApplication;
class cExplorerBar;
class cListViews;
class cPickCombo;

// The movements by document (LHMOV) or by line (LMOVDET), filtered by date,
// reason, item and quantity, the newest rows up to the limit; a double click
// opens the document read only. Several lists can be open, each with its own
// conditions.
class frmMovList : public QWidget
{
    Q_OBJECT

public:
    explicit frmMovList(cApplication& app, QWidget* owner = nullptr);
    ~frmMovList() override;

    // 0 by document, 1 by line; conditions taken over when given.
    void InitList(qint32 mode, const cConditions* conditions = nullptr);
    // Reads the rows of the conditions, up to the limit; a failing read keeps
    // the rows shown.
    void LoadList();
    // Shows the rows last read.
    void RefreshList();
    void ItemClick(const QString& key);
    void OpenRow(int index);

    cConditions oCond;

    cExplorerBar* ebList = nullptr;
    QTreeView* lvList = nullptr;
    cMovListModel* lvModel = nullptr;
    cListViews* lvViews = nullptr;
    QWidget* picFilter = nullptr;
    cPickCombo* cmbMovType = nullptr;
    cPickCombo* cmbDtDoc = nullptr;
    QLineEdit* txtNRow = nullptr;
    QWidget* picPos = nullptr;
    QLineEdit* txtMatCode = nullptr;
    QComboBox* cmbQty = nullptr;
    QLineEdit* txtQty = nullptr;

    static inline const QString Title = QStringLiteral("Visualizzazione lista");

private:
    void pSetCmdBar();
    void pInitList();
    void pFilterList();
    void pRemoveFilter();
    void MovTypeDropDown();
    void DateDropDown();
    int RowLimit() const;
    void SortColumn(int column);

    cApplication& m_app;
    qint32 m_mode = 0;
    std::shared_ptr<const cMovListModel::Rows> m_read; // as read
    bool m_readNewestFirst = false;                    // read newest first, up to the limit
    QHash<int, Qt::SortOrder> m_sort;
};
