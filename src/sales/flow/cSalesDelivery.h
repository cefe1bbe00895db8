#pragma once

#include <QString>

class Recordset;
class cApplication;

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

private:
    // Asks open (and edit, when bEdit) rights: false after the refusal box.
    bool CheckOpen(const char* openRight, const char* editRight, bool& bEdit);
    QString Place(const char* member) const;

    cApplication& m_app;
};
