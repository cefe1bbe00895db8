#pragma once

#include "cSalesList.h"
#include "cSalesListWindow.h"

// The delivery notes by document (LDELLIST) or by position (LDELLISTDET): the
// last rows up to the limit, coloured by state and due date; opened, printed,
// traced and grouped from the list.
class frmDelList : public cSalesListWindow
{
    Q_OBJECT

public:
    explicit frmDelList(cApplication& app, QWidget* owner = nullptr);

    // 0 by document, 1 by position; the conditions given last until the first fast filter.
    void InitList(qint32 mode, std::shared_ptr<cConditions> conditions);

protected:
    QString SourceView() const override;
    int RowLimit() const override { return LimitFromBox(); }
    bool LastRows() const override { return true; }
    void FillRow(cValueSortItem& item, const Recordset& rs, qint64 position) override;
    bool Command(const QString& key) override;
    void OpenView(const QString& docId) override;
    void pFastFilter() override;
    void pAddFilter() override;
    void pRemoveFilter() override;
    QString LoadPlace() const override { return QStringLiteral("LoadList "); }
    QString FillPlace() const override { return QStringLiteral("RefreshList of Form frmDelList"); }
    QString PrintTitle() const override { return QStringLiteral("Lista consegne"); }
};
