#pragma once

#include "Fixed.h"
#include "cSalesListWindow.h"

#include <QHash>

// The purchase documents by document (LODALIST) or by line (LODALISTDET) of
// one class, "A" orders, requests and subcontracting documents, "B" incoming
// delivery notes: the last or the first rows up to the limit, coloured by
// state and due date; opened, printed and traced from the list.
class frmOdaList : public cSalesListWindow
{
    Q_OBJECT

public:
    explicit frmOdaList(cApplication& app, QWidget* owner = nullptr);

    // 0 documents, 1 lines; the opener's conditions are protected and stay.
    void InitList(qint32 mode, std::shared_ptr<cConditions> conditions, const QString& docClass);

    // "P" in the planning list: it reloads after "Apri documento".
    QString ListKind;
    cPickCombo* cmbFor = nullptr;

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
    QString LoadPlace() const override { return QStringLiteral("LoadList "); }
    QString FillPlace() const override { return QStringLiteral("RefreshList of Form frmOdaList"); }
    QString PrintTitle() const override { return windowTitle(); }

private:
    bool ClassA() const { return m_class == u"A"; }
    void PickSupplier();

    QString m_class;
    QHash<QString, Quantity> m_stock;
};
