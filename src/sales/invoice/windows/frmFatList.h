#pragma once

#include "cSalesListWindow.h"

// The invoices of one class, sales ("C") or purchase (any other), by document
// (LFATLIST) or by position (LFATLISTDET): every row of the filters, read in
// pages; opened, copied, printed and traced from the selected row.
class frmFatList : public cSalesListWindow
{
    Q_OBJECT

public:
    explicit frmFatList(cApplication& app, QWidget* owner = nullptr);

    // Class, conditions (null: the class condition alone) and mode (0 by document).
    void Init_Form(const QString& FType, std::shared_ptr<cConditions> cCond, qint32 Mode);

    QLineEdit* txtYear = nullptr;

protected:
    QString SourceView() const override;
    int RowLimit() const override { return 0; }
    bool LastRows() const override { return false; }
    void FillRow(cValueSortItem& item, const Recordset& rs, qint64 position) override;
    bool Command(const QString& key) override;
    void OpenView(const QString& docId) override;
    void pFastFilter() override;
    void pAddFilter() override;
    void pRemoveFilter() override;
    QString LoadPlace() const override { return QStringLiteral("LoadList "); }
    QString FillPlace() const override { return QStringLiteral("RefreshList of Form frmFatList"); }
    QString PrintTitle() const override { return windowTitle(); }

private:
    void pSetCmdBar();
    void pInitList();
    bool Sales() const { return m_class == u"C"; }

    QString m_class;
    QString m_amountField;
};
