#pragma once

#include "cOrderStore.h"
#include "cPositionSet.h"

#include <QString>

#include <functional>
#include <memory>

class cApplication;
class clsDB;
class frmOdvDoc;
class frmOdvItem;
struct OdvPosition;

// One sales document for one request: a sales order ("ODV"), an offer
// ("OFF"), or a made-to-order document ("ODC", "OCL"). The service creates
// it, calls NewDoc or OpenDoc once, and drops it. It owns the window while
// the window is shown, fills its controls and reads them back to save; the
// positions live in the position set. Its SQL is cOrderStore's.
class cDocOrder
{
public:
    explicit cDocOrder(cApplication& app);
    ~cDocOrder();
    cDocOrder(const cDocOrder&) = delete;
    cDocOrder& operator=(const cDocOrder&) = delete;

    enum DocMode : qint32 { NewMode = 0, EditMode = 1, ViewMode = 2 };

    bool NewDoc(qint32 eType, const QString& sBPSID);
    qint32 OrdType() const { return m_ordType; }
    void OpenDoc(const QString& lDocID, bool bEdit);
    qint32 Docid() const { return m_docid; }
    void DiscountDoc();
    bool CloseDoc();
    void ChangeState(const QString& action);
    QString DocState() const { return m_docState; }
    void AddPos();
    void OpenItem(int row);
    bool Validate();
    // Before an action on the stored document (a state action, its
    // printouts): what the window shows and the document has not stored yet
    // is saved by the window's usual save; false when that save refused or failed.
    bool SavedForAction();
    qint32 Mode() const { return m_mode; }
    // The customer's id; while it is 0 the window's customer box is asked.
    qint32 CustomerID();
    void DelItem(int row);

    // The position set, for the window and the position operations.
    cPositionSet& Positions() { return m_positions; }
    // The window while it is shown (null otherwise).
    frmOdvDoc* Window() const { return m_window.get(); }

    // The type code of a kind, and the kind of a type code (-1 for another).
    static QString TypeCode(qint32 kind);
    static qint32 KindOf(const QString& typeCode);

    // The positions' count and totals into the window.
    void pRefreshPos();

private:
    void pLoadItem(Recordset& rows);
    bool pSaveNew(const QString& typeCode);
    bool pUpdate(); // false: the lock is no longer this workstation's, nothing written
    void pFillTerms(Recordset& terms);
    void pFillPartners(Recordset& partners);
    void pSetOrdType(const QString& typeCode);
    // The record into the current row; false after its failure, reported.
    bool pSetItem(const OdvPosition& pos);
    // The position shown in that grid row becomes current; false when none.
    bool pSeekRow(int row);
    void pFillItem(frmOdvItem& dlg);
    // The delivery of chosen positions: the new note's DOCID once the note,
    // the order and its state are committed; 0 when cancelled or refused.
    qint32 pDelivery();
    void pCreateODP();
    // State actions: one unit each on the document; false after its failure,
    // reported once with place (nothing changed).
    bool pRunUnit(const char* place, const std::function<void(clsDB&)>& unit);
    // The state write: header, and for "CL", "CA" and "OP" every position.
    void pWriteState(clsDB& db, const QString& state);
    // Ends the window's modal display without saving (the opener then
    // releases the lock).
    void pUnloadWindow();
    // The save found the lock gone or taken: said, true.
    static bool pLockRefused(const cOrderStore::Outcome& out);
    // What the window holds, as the store writes it.
    OrderInput pReadWindow(const QString& state);
    void pFillWindow(const cOrderStore::Loaded& doc, const QString& lDocID);
    // The final flag and the terms, positions and partners of the loaded document into the window.
    void pFillRest(const cOrderStore::Loaded& doc);
    QString Place(const char* member) const;

    cApplication& m_app;
    qint32 m_docid = 0;
    qint32 m_ordType = 0;
    qint32 m_mode = NewMode;
    QString m_docState;
    qint32 m_customerId = 0;
    std::unique_ptr<frmOdvDoc> m_window;
    cPositionSet m_positions;
    RecordsetPtr m_deliveryDates; // DTCON: the positions' distinct delivery dates
};
