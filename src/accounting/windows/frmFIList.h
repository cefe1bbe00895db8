#pragma once

#include "Recordset.h"
#include "cConditions.h"

#include <QHash>
#include <QWidget>

class QLineEdit;
class QTreeWidget;
class cApplication;
class cExplorerBar;
class cPickCombo;

// The accounting documents of one kind (LHFI): the documents of customers,
// of suppliers or the general entries, filtered by state, date, causal and
// partner, up to a row limit. Modeless and without an owner; several can be
// open. It never reloads by itself.
class frmFIList : public QWidget
{
    Q_OBJECT

public:
    explicit frmFIList(cApplication& app, QWidget* owner = nullptr);
    ~frmFIList() override;

    // Column option 1 hides the causal column; kind 0 customers, 1 suppliers, 2 general.
    void InitList(qint32 colOption, const cConditions& conditions, qint32 kind);
    void LoadList(const cConditions& conditions);
    void RefreshList();
    void ItemClick(const QString& key);
    void SortColumn(int column);
    void OpenRow(int index);
    void cmbDocState_DropDown();
    void cmbDtDoc_DropDown();
    void cmbFIDoc_DropDown();
    void cmbBPC_DropDown();
    void cmbBPF_DropDown();

    static QString KindLetter(qint32 kind);

    cConditions oCond;
    RecordsetPtr rsList;

    cExplorerBar* ebList = nullptr;
    QTreeWidget* lvList = nullptr;
    QWidget* picFilter = nullptr;
    QLineEdit* txtNRow = nullptr;
    cPickCombo* cmbDocState = nullptr;
    cPickCombo* cmbDtDoc = nullptr;
    cPickCombo* cmbFIDoc = nullptr;
    cPickCombo* cmbBPC = nullptr;
    cPickCombo* cmbBPF = nullptr;

private:
    void pSetCmdBar();
    void pInitList();
    void pRemoveFilter();
    void pFilterList();
    // The customer or supplier picker into box, the id in its tag.
    void PickPartner(cPickCombo* box, bool customer);
    template <class F>
    void Guarded(const char* handler, F&& step);

    cApplication& m_app;
    qint32 m_kind = 0;
    qint32 m_colOption = 0;
    QHash<int, Qt::SortOrder> m_sort;
};
