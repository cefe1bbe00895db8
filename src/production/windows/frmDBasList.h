#pragma once

#include "Recordset.h"
#include "cConditions.h"

#include <QHash>
#include <QWidget>

#include <functional>

class QHBoxLayout;
class QRadioButton;
class QLineEdit;
class QTreeView;
class QTreeWidget;
class cBillListModel;
class clsDB;
class cApplication;
class cExplorerBar;
class cListViews;
class cPickCombo;

// The bills of materials of one type, one row per parent item: filters, and
// every action on a bill from the command bar (view, edit, new, delete, the
// explosion views, where-used, the components' sales prices, print, Excel).
// Mode 1 chooses bills for the export, mode 2 shows the bills its opener read
// from a data file. A new top-level window at each opening.
class frmDBasList : public QWidget
{
    Q_OBJECT

public:
    explicit frmDBasList(cApplication& app, QWidget* owner = nullptr);
    ~frmDBasList() override;

    static inline const QString Caption = QStringLiteral("Visualizzazione lista");
    static inline const QString NoRowText = QStringLiteral("Selezionare una distinta base.");
    // A row's bill type (TDBID) and the number of its icon, on the first column
    // (cBillListModel's roles).
    static constexpr int TypeRole = Qt::UserRole;
    static constexpr int IconRole = Qt::UserRole + 1;

    // Set by the opener before InitForm.
    QString DBasType;
    qint32 Mode = 0;

    void InitForm();
    void LoadList();
    void RefreshList();
    // The command bar's item, as a click runs it.
    void ItemClick(const QString& key);
    void lvList_DblClick();
    void lvList_ColumnClick(int column);
    // The shown type of the export mode: false technical, true external.
    bool ShownExternal() const { return m_external; }
    // The type of the rows shown.
    QString ShownType() const;
    // The item code of the selected row; empty for none.
    QString SelectedItem() const;

    // The rows' check boxes (modes 1 and 2): the codes ticked, in list order.
    QStringList CheckedItems() const;

    // The data-file commands: "Esporta distinte" with the shown type, and
    // "Importa distinte". Without them the command says the function is not available.
    std::function<void(frmDBasList& list, const QString& type)> ExportBills;
    std::function<void(frmDBasList& list)> ImportBills;

    cConditions oCond;
    RecordsetPtr rs;

    cExplorerBar* ebList = nullptr;
    // The list's details view, made by InitForm for the mode: the bills on
    // lvModel (modes 0 and 1), or the data file's rows in lvFile (mode 2).
    QTreeView* lvList = nullptr;
    cBillListModel* lvModel = nullptr;
    QTreeWidget* lvFile = nullptr;
    cListViews* lvViews = nullptr;
    QWidget* picSearch = nullptr;
    QLineEdit* txtMatCode = nullptr;
    QLineEdit* txtDesc = nullptr;
    QLineEdit* txtDist = nullptr;
    cPickCombo* cmbState = nullptr;
    cPickCombo* cmbMatType = nullptr;
    cPickCombo* cmbCateg = nullptr;
    QRadioButton* optNormal = nullptr;
    QRadioButton* optRevision = nullptr;

    // The deletion of one bill: header and positions in one transaction.
    // afterHeader runs between the two statements (tests make it fail there).
    static void DeleteBill(clsDB& db, const QString& matId, const QString& type,
                           const std::function<void()>& afterHeader = {});
    std::function<void()> AfterHeaderDeleted;

private:
    void pMakeList();
    void pSetCmdBar();
    void pInitList();
    void pInitFilter();
    void pRemoveFilter();
    void pOpenDisBas(bool edit);
    void pNewDisBas();
    void pDelDisBas();
    void pListDisBas();
    void pCheckAll(const QString& key);
    // False (after the refusal box) when the user may not create or delete bills of the type.
    bool MayChange() const;
    void Guarded(const char* handler, const std::function<void()>& step);

    cApplication& m_app;
    QHBoxLayout* m_layout = nullptr;
    bool m_external = false;
    QHash<int, Qt::SortOrder> m_sort;
};
