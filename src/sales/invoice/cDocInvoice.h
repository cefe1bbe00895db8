#pragma once

#include "cInvoiceData.h"
#include "cInvoiceStore.h"

#include <QDate>
#include <QString>

#include <memory>

class cApplication;
class clsDB;
class frmFatDoc;

// One invoice, debit note or credit note, of sales (class "C") or purchase
// (class "V"), for one request: the service creates it, calls NewDoc or
// OpenDoc once and drops it. The invoice lives in its model while the window
// is open; the window shows the model and the position operations change it.
// Its SQL is cInvoiceStore's.
class cDocInvoice
{
public:
    explicit cDocInvoice(cApplication& app);
    ~cDocInvoice();
    cDocInvoice(const cDocInvoice&) = delete;
    cDocInvoice& operator=(const cDocInvoice&) = delete;

    enum DocMode : qint32 { NewMode = 0, EditMode = 1, ViewMode = 2 };

    // A discount on the whole invoice, as one more position with its negative amounts.
    void DiscountDoc();
    // A new invoice of kind eType (0 "FAT", 1 "NAD", 2 "NAC") and class fType;
    // no partner preset and no right checked here. Always false.
    bool NewDoc(qint32& eType, const QString& sBPSID, QString& fType);
    qint32 OrdType() const { return m_ordType; }
    // Opens a stored invoice by the rights of its class; bEdit says afterwards
    // whether editing was granted (unchanged on a refusal).
    void OpenDoc(const QString& lDocID, bool& bEdit);
    // Posts the invoice again: the posting's checks, questions and due dates
    // on what the window shows, then one unit that stores the window's
    // unsaved changes, removes the accounting document, reopens the invoice
    // and posts it (cDocInvoice_Posting.cpp).
    bool ReplaceFI();
    qint32 Docid() const { return m_docid; }
    bool ToFI() const { return m_toFI; }
    // Posts the open invoice: the checks, questions and due dates on what the
    // window shows, then one unit that stores the window's unsaved changes,
    // numbers it in the year of its invoice date, hands it to accounting and
    // closes it with its delivery note; the window closes. Whatever another
    // workstation stored since the window read the invoice refuses the unit.
    bool DocToFI();
    // Before an action on the stored invoice (its printout, its posting): what
    // the window shows and the invoice has not stored yet is saved by the
    // window's usual save; false when that save refused or failed.
    bool SavedForAction();

    // The number an invoice holds once numbered inside the caller's unit:
    // an unnumbered one takes the next of its class in the year of its
    // invoice date (written only while it has none); the series stays held
    // to the commit either way. Throws; grouped invoicing numbers with it too.
    struct Numbered
    {
        qint32 number = 0, year = 0;
        QDate date; // CONDT
    };
    static Numbered NumberInvoice(cApplication& app, qint32 docid);
    // The posting's unit: numbered, the date order checked again under the
    // series lock, claimed and closed ("OP" to "CL"), handed to accounting
    // with plan (the hook finds the invoice claimed),
    // and its source document closed (a delivery note only while a line of
    // the invoice still bills it). Throws; a date-order refusal has the
    // number DataError::Refused and its message as description.
    static Numbered PostInvoice(cApplication& app, qint32 docid, const QString& fType, qint32 sourceId,
                                const std::shared_ptr<void>& plan);
    // An invoice as stored, into the model without a window (for a posting
    // run without windows); throws.
    void Load(qint32 docid);
    // The refusal of a posting dated before a closed invoice of the series
    // with a lower number; empty when there is none.
    static QString DateOrderRefusal(clsDB& db, const QString& fType, qint32 year, qint32 number, const QDate& date);
    QString DocState() const { return m_doc.header.state; }
    QString FType() const { return m_doc.header.fType; }
    QString CType() const { return m_doc.header.cType; }
    QString pGetTypeTxt() const;

    void AddPos();
    void OpenItem(int row);
    void DelItem(int row);
    bool Validate();
    qint32 Mode() const { return m_mode; }
    // The partner the window shows now.
    qint32 PartnerID() const;

    // The values an opened invoice keeps for its posting.
    qint32 SourceDelivery() const { return m_sourceDelivery; }
    qint32 DocNumber() const { return m_docNumber; }
    QString DocYear() const { return m_docYear; }
    QDate InvoiceDate() const { return m_invoiceDate; }

    // The model the window shows.
    InvoiceDoc& Model() { return m_doc; }
    // The invoice as stored when it was loaded or last saved: what a save
    // may write over.
    const InvoiceDoc& Loaded() const { return m_loaded; }
    // A position appended with its amounts computed, the grid and totals refreshed.
    void AppendPosition(InvoicePosition pos);
    // The totals of the model into the window.
    void pSumTotal();
    frmFatDoc* Window() const { return m_window.get(); }

private:
    // A loaded invoice becomes the document's, with the values its posting keeps.
    void pTakeLoaded(qint32 docid, InvoiceDoc doc);
    // The role texts and VAT rates of the model, which are not stored.
    void pDescribe();
    // A committed save into the model and the loaded image; the stored
    // invoice read again when it holds rows the model did not show.
    void pTakeSaved(const cInvoiceStore::Saved& saved);
    bool pSaveNew();
    // The save of an opened invoice: false when nothing was stored (the
    // failure reported). A stored invoice that cannot be read back ends the
    // window (said); readBack, when given, tells whether it was read.
    bool pUpdate(bool* readBack = nullptr);
    // The usual save of an opened invoice with its window kept open: checked,
    // stored, and shown as stored.
    bool pSaveShown();
    // What the window shows, before a posting: save says whether it holds
    // anything not stored yet, which then passed the save's own checks
    // (false when they refused, said).
    bool pShown(bool& save);
    // The posting's checks and questions, then the due dates, on what the
    // window shows: the plan of the posting, null after a refusal (said) or
    // a failure (reported).
    std::shared_ptr<void> pPostingPlan();
    // The posting's unit with the plan: the invoice still as loaded, the
    // window's changes stored when save, the old posting removed when
    // correction; then the window closed.
    bool pPost(const std::shared_ptr<void>& plan, bool save, bool correction);
    QString Place(const char* member) const;

    cApplication& m_app;
    InvoiceDoc m_doc;
    InvoiceDoc m_loaded;
    qint32 m_docid = 0;
    qint32 m_ordType = 0;
    qint32 m_mode = NewMode;
    bool m_toFI = false;
    qint32 m_sourceDelivery = 0;
    qint32 m_docNumber = 0;
    QString m_docYear;
    QDate m_invoiceDate;
    std::unique_ptr<frmFatDoc> m_window;
};
