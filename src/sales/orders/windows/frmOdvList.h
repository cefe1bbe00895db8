#pragma once

#include "Fixed.h"
#include "cCondItem.h"
#include "cSalesListWindow.h"

#include <QHash>

// The sales documents by document (LORDLIST) or by line (LORDLISTDET): the
// last or the first rows up to the limit, coloured by state and due date;
// opened, viewed, printed and traced from the list.
class frmOdvList : public cSalesListWindow
{
    Q_OBJECT

public:
    explicit frmOdvList(cApplication& app, QWidget* owner = nullptr);

    // 0 documents, 1 lines; the opener's conditions (the offer list's type)
    // are the window's own and come back after "Rimuovi".
    void InitList(qint32 mode, std::shared_ptr<cConditions> conditions);

protected:
    QString SourceView() const override;
    int RowLimit() const override { return LimitFromBox(); }
    bool LastRows() const override;
    void PreparePage(const cSalesList::Page& page) override;
    void FillRow(cValueSortItem& item, const Recordset& rs, qint64 position) override;
    bool Command(const QString& key) override;
    void OpenView(const QString& docId) override;
    void pFastFilter() override;
    void pAddFilter() override;
    void pRemoveFilter() override;
    QString PrintTitle() const override { return QStringLiteral("Lista Ordini di vendita"); }

private:
    bool PricesHidden() const;

    QList<cCondItem> m_fixed;
    QString m_amountField;
    bool m_hidePrices = false;
    QHash<QString, Quantity> m_stock;
};
