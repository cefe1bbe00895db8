#pragma once

#include "Recordset.h"
#include "cConditions.h"

#include <QHash>
#include <QWidget>

#include <functional>

class QComboBox;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;
class cApplication;
class cExplorerBar;
class cListViews;
class cPickCombo;

// The production orders by order (LODPLIST) or by position (LODPLISTDET):
// quick filter, state, type, date, item and quantity filters, a row limit,
// row colours and the commands on the selected order. A new top-level window
// for each opening, each with its own conditions.
class frmOdpList : public QWidget
{
    Q_OBJECT

public:
    explicit frmOdpList(cApplication& app, QWidget* owner = nullptr);
    ~frmOdpList() override;

    // 0 by order, 1 by position; the conditions (with their fixed ones) taken over.
    void InitList(qint32 mode, const cConditions* conditions = nullptr);
    void LoadList();
    void RefreshList();
    void ItemClick(const QString& key);
    // The quick filter's entry (0 to 8) as its selection runs it.
    void pFastFilter(int index);
    void OpenRow(QTreeWidgetItem* item);
    // The DOCID of the selected row; 0 for none.
    qint32 SelectedDocId() const;

    cConditions oCond;
    RecordsetPtr rs;

    cExplorerBar* ebList = nullptr;
    QTreeWidget* lvList = nullptr;
    cListViews* lvViews = nullptr;
    QComboBox* cmbFast = nullptr;
    QWidget* picFilter = nullptr;
    cPickCombo* cmbDocState = nullptr;
    cPickCombo* cmbDocType = nullptr;
    cPickCombo* cmbDtDoc = nullptr;
    QLineEdit* txtNRow = nullptr;
    // The item and quantity filters of the list by position; made by InitList in mode 1 only.
    QWidget* picPos = nullptr;
    QLineEdit* txtMatCode = nullptr;
    QLineEdit* txtMatDes = nullptr;
    QComboBox* cmbQty = nullptr;
    QLineEdit* txtQty = nullptr;

    static inline const QString Caption = QStringLiteral("lista documenti di Produzione");

private:
    void pMakePosPanel();
    void pSetCmdBar();
    void pInitList();
    void pFilterList();
    void pRemoveFilter();
    void Guarded(const char* handler, const std::function<void()>& step);

    cApplication& m_app;
    qint32 m_mode = 0;
    QHash<int, Qt::SortOrder> m_sort;
};
