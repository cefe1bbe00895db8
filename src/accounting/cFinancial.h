#pragma once

#include "cFIPosting.h"

#include <QString>
#include <QVariant>

#include <optional>

class QComboBox;
class QWidget;
class cApplication;
class clsDB;
class frmFIDet;
class frmFIList;
class zcPrinter;
struct MatchDef;

// The accounting service, held by the application object as FI: the menu's
// accounting codes, the accounting code tables and their pickers, the posting
// of invoices and the accounting numbers. It keeps no data of its own.
// Public members in their slot order; those whose windows come later say
// that the function is not available.
class cFinancial
{
public:
    explicit cFinancial(cApplication& app) : m_app(app) {}
    cFinancial(const cFinancial&) = delete;
    cFinancial& operator=(const cFinancial&) = delete;

    bool DelPay(qint32 PayNr, const QString& dtSca, qint32 Docid);
    void DefineFIDocType(bool bEdit);
    void DefineCoGe(bool bEdit);
    void DefineMPay(bool bEdit);
    // The payment-terms editor; it opens the same way whatever bEdit says.
    void DefinePayRate(bool bEdit);
    // LTEXT of the management account; "" for an empty or unknown code.
    QString GetCOGEText(const QString& sCogeId);
    // MTEXT of the accounting causal; "" for an empty or unknown code.
    QString GetFinTypeText(const QString& sFiTId);
    void showDoc(const QString& sDocID, bool bEdit);
    QVariant NewDoc();
    void ShowCustList();
    void ShowVendList();
    void ShowGenList();
    // Prepare, then write in a transaction of its own. True for a total of 0
    // and after the commit; false when cancelled, refused or failed (shown).
    // It neither numbers nor closes the invoice.
    bool DocFatToFI(const QString& FTYPE, qint32 DOCID);
    // The cash journal's page and templates on the job's document.
    void Init_RepCassaOne(zcPrinter& job);
    // The next accounting number of the year, for display (nothing is held);
    // 0 after a failure, which is shown.
    qint32 GetNextDocID(const QString& sYear);
    qint32 PayRate(qint32 Docid, const QString& DtRate, const QString& CodDA);
    // The firm's own cash and bank accounts (MBPS3 with BPSID 0) by BNKID,
    // then "..Tutti" when asked; the box is not cleared.
    void SetContCombo(QComboBox& ocombo, bool AllText);
    // The schedule window in its three modes: a new window each call, modeless.
    frmFIDet* ShowScad();
    frmFIDet* ShowPorLog();
    frmFIDet* ShowPaym();

    // Pick lists of the management accounts, causals and payment methods: a
    // heading set by the caller stays; the chosen text goes into ctl (may be null).
    bool GetCogeID(MatchDef& def, QWidget* ctl);
    bool GetFinTypeID(MatchDef& def, QWidget* ctl);
    bool GetMpayID(MatchDef& def, QWidget* ctl);

    // The posting of an invoice in two steps, so that no window is open while
    // the writing transaction holds the number series. Prepare reads the
    // invoice with no transaction open and shows the due dates for
    // confirmation: none when the user cancels or the invoice is refused
    // (shown), an empty plan for a total of 0; of shown when given (the
    // invoice as its window shows it, stored in the writing unit). Write joins
    // the caller's transaction, shows nothing and throws on failure; claim
    // says who holds the invoice in that transaction.
    std::optional<cPostingPlan> PrepareInvoicePosting(const QString& FTYPE, qint32 DOCID,
                                                      const cInvoiceFacts* shown = nullptr);
    void WriteInvoicePosting(const QString& FTYPE, qint32 DOCID, const cPostingPlan& plan,
                             modFIPosting::InvoiceClaim claim = modFIPosting::InvoiceClaim::Here);
    // Deletes the invoice's accounting document with its rows and payments,
    // inside the caller's transaction; nothing when there is none.
    void RemoveInvoicePosting(qint32 DOCID);

    // The list of kind (0 customers, 1 suppliers, 2 general), shown
    // modeless; null after a failure (shown).
    frmFIList* ShowList(qint32 kind);

private:
    frmFIDet* ShowDet(const QString& mode, const QString& caption, const char* place);
    clsDB& DB() const;
    static QString Place(const char* member);

    cApplication& m_app;
};
