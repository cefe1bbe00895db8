#pragma once

#include "Fixed.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

class Recordset;
class cApplication;
struct InvoiceDoc;
struct InvoicePosition;
class clsDB;
class zcPrinter;

// The sales side's one service, held by the application object as SD: the
// sales function codes reach it, every window and class opens sales
// documents, delivery notes and invoices through it, and it numbers the
// documents of a year. It keeps no data of its own. Members in their slot
// order; those whose class or window comes later say that the function is
// not available.
class cSalesDelivery
{
public:
    explicit cSalesDelivery(cApplication& app) : m_app(app) {}
    cSalesDelivery(const cSalesDelivery&) = delete;
    cSalesDelivery& operator=(const cSalesDelivery&) = delete;

    // ---- Hooks of the higher areas ----------------------------------------------
    // Purchasing and accounting sit above sales: they fill these when they
    // attach. An empty entry means the function is not available here.
    struct Hooks
    {
        // Purchasing. The first open purchase document (any type, "OP") made
        // from the sales document, 0 for none; may throw.
        std::function<qint32(const QString& sDocID)> CheckDDTFromODV;
        // Opens a purchase document for viewing in its goods-receipt mode.
        std::function<void(const QString& sDocID)> showDoc;
        // The incoming delivery note of the customer's material for the
        // sales document; purchase orders from it grouped by supplier. Both
        // report their own errors and give 0 then.
        std::function<qint32(const QString& sDocID, const QString& sBPSID)> AddDdTFromODV;
        std::function<qint32(const QString& sDocID, const QString& sBPSID)> AddODAFromODV;

        // Accounting: the hand-over of a posted invoice. The plan is the
        // accounting side's own; null when the user cancelled. Prepare runs
        // with no transaction open and may show the due-date window; Write
        // runs inside the posting's unit on the application's connection,
        // after that unit has claimed the invoice from "OP" to "CL" (the one
        // claim: Write checks it holds a claimed, unposted invoice), shows
        // nothing and throws on failure, a refusal for the user to read as
        // DataError::Refused from PostingRefused; Remove deletes the
        // accounting document of the invoice (nothing when there is none)
        // inside the caller's unit. Prepare proposes the due dates of shown,
        // the invoice as its window shows it (not stored yet), or of the
        // stored invoice when null; Write then finds it stored so.
        std::function<std::shared_ptr<void>(const QString& FTYPE, qint32 DOCID, const InvoiceDoc* shown)>
            PrepareInvoicePosting;
        std::function<void(const QString& FTYPE, qint32 DOCID, const std::shared_ptr<void>& plan)>
            WriteInvoicePosting;
        std::function<void(qint32 DOCID)> RemoveInvoicePosting;
        // The source of the posting unit's refusals: rolled back, then shown
        // as a message rather than as an error.
        static inline const QString PostingRefused = QStringLiteral("cDocInvoice::PostInvoice");

        // Production: one production order with phases for a requirement
        // (item, quantity, delivery date, item text, type "ODP"/"ODL",
        // reference class, document id, position id, header text); the new
        // order's id. Inside the caller's unit it shows nothing and throws on
        // a failure.
        std::function<qint32(const QString& sMatID, Quantity dQty, const QDate& DTCons, const QString& sMatext,
                             const QString& sDocType, const QString& sRifDocClass, const QString& sRifDocId,
                             const QString& sRifPosId, const QString& sHtext)>
            FabbToOdp;
    };
    Hooks& hooks() { return m_hooks; }

    // ---- Sales order to delivery note ---------------------------------------------
    // One line to deliver: the order position, its item and the quantity in
    // the position's unit (the unit travels along and is not read).
    struct OrderLine
    {
        qint32 posId = 0;
        QString matId;
        Quantity qty;
        QString unit;
    };
    // The throwing cores of OdvToDel and OdvToDelEx, without boxes, on db: one
    // unit each (RetryingUnit), which joins the caller's transaction when one
    // is open, so a production confirmation and its delivery commit together.
    // The DOCID of the note written; nothing is written when one throws. A
    // line of OdvToDelEx not above 0 is refused (ValueBounds).
    static qint32 OdvToDelCore(clsDB& db, qint32 orderId);
    static qint32 OdvToDelExCore(clsDB& db, qint32 orderId, const QList<OrderLine>& lines);
    // The printed reference text of a note position made from an order
    // position: the customer's order and the customer's delivery notes of the
    // position (view LODVtoDDT_CL, read only when the database has it). The
    // dated form gives every number with its date, "dd/mm/yyyy".
    static QString OrderReferenceText(clsDB& db, qint32 orderId, qint32 posId, const QString& orderNr,
                                      const QDate& orderDate, bool dated);

    QString CopyDoc(const QString& Docid);
    qint32 AddDelFromACT(const QString& sDocID, const QString& sBPSID);
    void PrintInvoiceEx(const QString& sDocID);
    void PrintOrderEx(const QString& sDocID, bool Conf);
    void PrintDeliveryEx(const QString& sDocID, bool DDTDoc);
    qint32 OdvToDel(const QString& sDocID);
    qint32 OdvToDelEx(const QString& sDocID, Recordset& rsDel);
    qint32 DelToInv(const QString& sDocID);
    // A new sales document of kind eType (0 "ODV", 1 "OFF", 2 "ODC", 3 "OCL"); no rights checked here.
    void AddDoc(qint32 eType, const QString& sBPSID);
    void AddDelivery(qint32 eType, const QString& sBPSID);
    void AddInvoice(qint32 eType, const QString& sBPSID);
    // Opens a sales document: "TSAL2" to open it at all, "TSAL1" to edit it;
    // bEdit says afterwards whether editing was granted (unchanged on a refusal).
    void showDoc(const QString& sDocID, bool& bEdit);
    void ShowInvoice(const QString& sDocID, bool bEdit);
    // The same for a delivery note, with "TDEL2" and "TDEL1".
    void ShowDelivery(const QString& sDocID, bool& bEdit);
    void ShowOrdList(const QString& sDocType);
    void ShowOrdDetList();
    void ShowInvList();
    void ShowInvDetails();
    void ShowDelList();
    void ShowDelDetList();
    // The next number of the year's series of kind sDoc (0 sales documents, 1
    // delivery notes, 2 invoices of both classes, 3 transport documents),
    // read inside the caller's write transaction. Throws on any failure
    // (never 0): the caller's save stops and reports it.
    qint32 GetNextDocID(const QString& sYear, qint32 sDoc);
    // The same within one invoice class CType ("C" sales, "V" purchase); kind 3 is refused.
    qint32 GetNextDocIDInv(const QString& sYear, qint32 sDoc, const QString& CType);
    void PrintInvoice(const QString& sDocID);
    void PrintOrder1(const QString& sDocID, bool Conf);
    void PrintDDTCons(const QString& sDocID, bool bDDT);
    void AddGrpInv();
    void AddGrpDel();
    void GetOrderPrice(qint32 OrderId, QString& PosID, const QString& sMatID, Recordset& rsFat);

    // ---- Invoicing delivery notes (cSalesDelivery_Invoice.cpp) ------------------
    // What one invoicing call read: each note header, each note's positions
    // and each order's positions once; dropped when the call ends.
    struct OrderPriceCache;
    // The pricing of one invoice position from the sales order its goods came
    // from: prices, amounts and the order position's invoiced quantity
    // raised (atomically, in the caller's transaction). Zero prices when no
    // order position is found. Throws on a database failure.
    void PriceFromOrder(OrderPriceCache& cache, qint32 noteId, qint32 posId, const QString& sMatID,
                        InvoicePosition& pos);
    // The invoice of one delivery note, written through the invoice store
    // inside the caller's transaction (its own unit without one); the new
    // invoice's id. Throws on every failure, shows nothing.
    qint32 DelToInvEx(qint32 noteId);
    // Whether accounting filled the three hooks of the invoice posting.
    bool InvoicePostingAvailable() const;

    // ---- Grouped invoicing and grouped delivery notes (cSalesDelivery_Group.cpp) ----
    // The runs behind AddGrpInv and AddGrpDel, without the pick window, on the
    // application's connection: one unit each (RetryingUnit; inside a
    // caller's transaction it joins it) whose first writes claim every note
    // in DOCID order, "CN" -> "CL" for the invoice, "OP" -> "RG" for the
    // group. A note that is no longer in that state rolls everything back
    // with a refusal whose description is NoLongerDeliverable of its number
    // (IsGroupRefusal). Rows are read by DOCID, then POSID; the first note is
    // the lowest DOCID. The new document's id; throws, shows nothing.
    // GroupInvoice: one invoice "FAT" of class "C", numbered in the year of
    // its invoice date (the latest delivery date), priced from the orders,
    // state "WT". GroupDelivery: one open note "CGR", numbered in the year of
    // the latest note date, with the delivery terms of the first note (its
    // own transport number and date come with its goods issue).
    qint32 GroupInvoice(const QList<qint32>& notes);
    qint32 GroupDelivery(const QList<qint32>& notes);
    // Prices positions made from delivery notes (refDoc the note, refPos its
    // position) through PriceFromOrder, with one cache for all of them.
    void PriceFromOrders(QList<InvoicePosition>& positions);
    // "Attenzione: il documento " & number & " non è più consegnabile. Azione annullata"
    static QString NoLongerDeliverable(const QString& number);
    // Inside a catch block: whether the failure is a grouped run's lost claim.
    static bool IsGroupRefusal();

private:
    // Asks open (and edit, when bEdit) rights: false after the refusal box.
    bool CheckOpen(const char* openRight, const char* editRight, bool& bEdit);
    QString Place(const char* member) const;

    // The page templates of the printouts in pages (cSalesDelivery_Pages.cpp):
    // the job's document reset to A4 in millimetres with the letterhead
    // templates and the invoice's 41 or the delivery note's 36 blocks.
    void pSetInvoiceTemplates(zcPrinter& printer);
    void pSetDeliveryTemplates(zcPrinter& printer);
    friend struct SalesPagesProbe;

    cApplication& m_app;
    Hooks m_hooks;
};
