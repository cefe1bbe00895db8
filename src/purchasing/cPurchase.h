#pragma once

#include <QString>

class cApplication;
class clsDB;
class zcPrinter;

// The purchasing service, reached as cApplication::Purch. It keeps no state:
// each member is one operation. Members in their slot order; those whose
// window or class comes later say that the function is not available.
class cPurchase
{
public:
    explicit cPurchase(cApplication& app);
    cPurchase(const cPurchase&) = delete;
    cPurchase& operator=(const cPurchase&) = delete;

    qint32 ODaToInv(const QString& sDocID);
    void PrintDocAcq(const QString& sDocID);
    // Prints the purchase document from its template in the preview. The
    // print flags ticked in the dialog are stored after the preview and are
    // the next print's starting ticks. The first failure stops the printout
    // with the standard box and writes nothing. Conf does not change the print.
    void PrintOrderEx(const QString& sDocID, bool Conf = true);
    void ShowInvList();
    void AddInvoice(qint32 eType, const QString& sBPSID);
    // A new purchase document of kind eType (0 "ODA", 1 "RDA", 2 "ACT", 3 "DTA").
    void AddDoc(qint32 eType, const QString& sBPSID);
    qint32 AddODAFromODV(const QString& sDocID, const QString& sBPSID);
    qint32 AddDdTFromODV(const QString& sDocID, const QString& sBPSID);
    qint32 OdvToODA(const QString& sDocID, const QString& sBPSID);
    // The DOCID of an open purchase document ("OP") referring to the sales
    // order, of any type; 0 when none. Failures pass to the caller.
    qint32 CheckDDTFromODV(const QString& sDocID);
    // Class "A" (exactly): "TPUR0" to open, and bEdit becomes the answer of
    // "TPUR1"; any other class: "IMAT5", bEdit unchanged.
    void showDoc(const QString& sDocID, const QString& dClass, bool& bEdit);
    void ShowOrdList();
    void ShowOrdDetails();
    void ShowDTADetails();
    void ShowPlanList();
    void ShowDTAList();
    // The next number of the type's series in the year ("DTA", "RDA", every
    // other type "ODA"), read inside the caller's write transaction with a
    // locking read. Throws on any failure, never 0: the caller's save stops.
    qint32 GetNextDocID(const QString& sYear, const QString& DocType);
    // The same on a given connection (another workstation's).
    static qint32 NextDocID(clsDB& db, qint32 year, const QString& DocType);

private:
    QString Place(const char* member) const;
    // The purchase lists: the fixed type condition (onlyType: DOCTP = docType,
    // else neither "RDA" nor "DTA"); the planning list ends on every document.
    void OpenList(const char* member, const QString& caption, bool onlyType, const char* docType, qint32 mode,
                  const QString& docClass);

    // The templates of the purchase document in pages (cPurchase_Pages.cpp):
    // page set-up, letterhead and header; the delivery note's grid; the order's grid.
    void pSetHeaderBlocks(zcPrinter& printer);
    void pSetDDTBlocks(zcPrinter& printer);
    void pSetItemBlocks(zcPrinter& printer);
    friend struct PurchasePagesProbe;

    cApplication& m_app;
};
