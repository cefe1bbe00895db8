#pragma once

#include "Recordset.h"
#include "cConditions.h"

#include <QDialog>
#include <QMap>
#include <QPointer>

#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class CTexNum;
class cAnchor;
class cApplication;
class cExplorerBar;
class cListViews;
class cPickCombo;

// The item search: the user narrows the item view by code and description
// patterns, a fast filter and the filter pickers, and confirms one row.
// The dialog works on its own copy of the caller's conditions, so the
// caller's list is left as it was given and nothing outlives one search.
class frmSearchMat : public QDialog
{
    Q_OBJECT
public:
    explicit frmSearchMat(cApplication& app, QWidget* owner = nullptr);
    ~frmSearchMat() override;

    bool OK = false;
    qint32 MatKind = 0;
    // The caller's conditions, copied; their protected ones survive both the
    // fast filter and "Pulisci criteri".
    void SetConditions(const cConditions& conditions) { m_cond = conditions; }
    const cConditions& Conditions() const { return m_cond; }

    // The search (the "Cerca" button and the fast filter).
    void RefreshList();
    // The code of the selected row; "" when none.
    QString SelectedCode() const;

    void cmdOk_Click();
    void cmdCancel_Click();
    void ItemClick(const QString& key);

    cExplorerBar* ebList = nullptr;
    QTreeWidget* lvList = nullptr;
    cListViews* lvViews = nullptr;
    QComboBox* cmbFast = nullptr;
    QWidget* picFilter = nullptr;
    QLineEdit* txtNRow = nullptr;
    QLineEdit* txtMatCode = nullptr;
    QLineEdit* txtDesc = nullptr;
    cPickCombo* cmbCateg = nullptr;
    cPickCombo* cmbMatType = nullptr;
    cPickCombo* cmbState = nullptr;
    cPickCombo* cmbVendor = nullptr;
    cPickCombo* cmbUMBase = nullptr;
    QLineEdit* txtTxEx = nullptr;
    QPushButton* cmdSearch = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;
    QTimer* tmrDClick = nullptr;
    CTexNum* NumBox = nullptr;

    // Positions of cmbFast.
    static inline const QStringList FastEntries = {
        QStringLiteral("Lista Normale"), QStringLiteral("Conto Lavoro"), QStringLiteral("per Vendita"),
        QStringLiteral("per Acquisto"), QStringLiteral("Cancellati"), QStringLiteral("Sostituiti"),
        QStringLiteral("Gest. a Lotti"), QStringLiteral("di servizio"), QStringLiteral("Tutti")};
    static inline const QString SettingSection = QStringLiteral("FilterList");

protected:
    void showEvent(QShowEvent* event) override;

private:
    void pSetCmdBar();
    void pInitList();
    void pFastFilter(int index);
    void pClearCond();
    void Pick(cPickCombo* combo);
    void SortColumn(int column);
    void Guard(const char* place, const std::function<void()>& step);

    cApplication& m_app;
    cConditions m_cond;
    // The keys of the patterns the last search added: the next search replaces them.
    QStringList m_patternKeys;
    RecordsetPtr m_last;
    QPointer<cAnchor> m_anchor;
    QMap<int, Qt::SortOrder> m_sort;
};
