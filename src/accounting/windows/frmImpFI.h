#pragma once

#include "cImpFI.h"

#include <QWidget>

#include <functional>
#include <vector>

class QLineEdit;
class QPushButton;
class cApplication;
class cGrid;
struct MatchDef;

// The import of purchase invoices from the accounting office's workbooks:
// the three workbooks (frmImpFI) or the ledger alone (frmImpBdg), the grid of
// the invoices found, the associations of suppliers and payment conditions,
// the office's accounts, the export and the save. One implementation, the
// single-workbook window being a mode of it.
class frmImpFI : public QWidget
{
    Q_OBJECT

public:
    enum Column { ColDocRif = 1, ColData, ColImp, ColIva, ColForName, ColForFlag, ColPagFlag, ColScad, ColDocId };
    // Yellow (0x00BBGGRR): the invoice is already in accounting.
    static constexpr qint32 InAccounting = 65535;

    frmImpFI(cApplication& app, ImpMode mode, QWidget* owner = nullptr);

    QLineEdit* txtFile1 = nullptr;
    QLineEdit* txtFile2 = nullptr; // null in the single-workbook window
    QLineEdit* txtFile3 = nullptr; // null in the single-workbook window
    QPushButton* cmdFile1 = nullptr;
    QPushButton* cmdFile2 = nullptr;
    QPushButton* cmdFile3 = nullptr;
    cGrid* grdCons = nullptr;
    QPushButton* cmdXLS = nullptr;
    QPushButton* cmdCnt = nullptr;
    QPushButton* cmdFor = nullptr;
    QPushButton* cmdPag = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;

    // Opens an accounting document (id, editable); the accounting service's by default.
    std::function<void(const QString&, bool)> openDocument;
    // Called inside each invoice's unit of the save (a test seam); may throw.
    modImpFI::InvoiceHook saveHook;

    ImpMode Mode() const { return m_mode; }
    const cImportLists& Lists() const { return m_lists; }

    // The handlers, as the controls call them.
    void cmdFile_Click(int which); // 1 ledger, 2 VAT, 3 customers/suppliers
    void cmdOk_Click();
    void cmdSave_Click();
    void cmdFor_Click();
    void cmdPag_Click();
    void cmdCnt_Click();
    void cmdXLS_Click();
    void cmdCancel_Click();
    void grdCons_SelectionChange();
    void grdCons_DblClick(int row);
    // Refills the grid from the invoice list.
    void pUpdateGrid();

private:
    QString Place() const;
    // An association of the selected row's supplier name: the picked code
    // into the partner row and into every invoice of exactly that name.
    void Associate(int markColumn, const std::function<bool(MatchDef&)>& pick);
    void pInitList();
    // The rows of the partner list whose trimmed name equals name (case aside).
    std::vector<size_t> PartnersNamed(const QString& name) const;
    bool SameName(const QString& a, const QString& b) const;
    // The invoice of a grid row; null for none.
    cImpInvoice* InvoiceOfRow(int row);

    cApplication& m_app;
    ImpMode m_mode;
    cImportLists m_lists;
    std::vector<size_t> m_rowInvoice; // grid row - 1 -> invoice
};
