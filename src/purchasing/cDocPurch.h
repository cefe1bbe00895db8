#pragma once

#include "cPositionSet.h"
#include "cMovPosting.h"
#include "cPurchaseFlow.h"
#include "cPurchaseStore.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class cApplication;
class frmOdaDoc;
class frmOdaItem;
class cPosPickForm;
class clsDB;
struct OdaPosition;

// One purchase document for one request: a purchase order ("ODA", kind 0),
// a purchase request ("RDA", 1), a subcontracting document ("ACT", 2) or an
// incoming delivery note ("DTA", 3). The service creates it, calls NewDoc or
// OpenDoc once, and drops it. It holds the document as typed values (the
// positions in the position set, the roles in a list) and owns the window
// while it is shown; its SQL is cPurchaseStore's.
class cDocPurch
{
public:
    explicit cDocPurch(cApplication& app);
    ~cDocPurch();
    cDocPurch(const cDocPurch&) = delete;
    cDocPurch& operator=(const cDocPurch&) = delete;

    enum DocMode : qint32 { NewMode = 0, EditMode = 1, ViewMode = 2 };

    // Members in their slot order.
    void NewDoc(qint32& eType, const QString& sBPSID);
    qint32 OdvToEM(const QString& sDocID, const QString& sBPSID);
    // The note of the rows ticked in pick, received at once; called by the
    // order's pDelivery on a fresh object.
    qint32 OdaToEM(const QString& sDocID, cPosPickForm& pick, const QString& sBPSID);
    qint32 OrdType() const { return m_ordType; }
    void OpenDoc(const QString& lDocID, bool& bEdit);
    qint32 Docid() const { return m_docid; }
    QString BpsType() const;
    void AddPos();
    void ChangeState(const QString& action);
    void OpenItem(int row);
    bool Validate();
    // Before an action on the stored document (a state action, its
    // printout): what the window shows and the document has not stored yet
    // is saved by the window's usual save; false when that save refused or failed.
    bool SavedForAction();
    qint32 Mode() const { return m_mode; }
    QString DocState() const { return m_docState.trimmed(); }
    void SumTotal();

    // The roles, for the window's address grid.
    void AddRole(const PurchRole& role);
    const QList<PurchRole>& Roles() const { return m_roles; }
    // The position shown in that grid row, deleted: a new document's or an
    // added row leaves the set, a stored one is flagged "D" and hidden.
    void DelItem(int row);
    cPositionSet& Positions() { return m_positions; }
    qint32 Counter() const { return m_positions.Counter(); }
    frmOdaDoc* Window() const { return m_window.get(); }

    // What the window holds, as the store writes it (positions and roles
    // the object's own).
    PurchInput ReadWindow();

    // The save of the window's document, throwing and showing nothing; joins
    // a caller's transaction. New documents are numbered; a stored one is
    // written only while this workstation holds its lock.
    cPurchaseStore::Outcome Save();

private:
    qint32 pDelivery();
    bool pUpdate(); // false: nothing written (the lock was lost), told
    void pSetOrdType(const QString& typeCode);
    bool pSaveNew(const QString& typeCode);
    void pSumTotal();
    void pSetBPartner(const QString& sBPSID);
    bool pCreateEM();
    void pSetValFor();

    void pRefreshPos();
    void pRefreshRoles();
    bool pSeekRow(int row);
    void pFillItem(frmOdaItem& dlg);
    void pSetItem(const OdaPosition& pos);
    void pFillWindow(const cPurchaseStore::Loaded& doc);
    QString Place(const char* member) const;
    QDate DeliveryDate() const;

    // The actions' units (cDocPurch_Flow.cpp). pRun runs one unit after the
    // lock check, tells a refusal or failure once and gives false; nothing
    // becomes true when the unit found nothing to do (rolled back, untold).
    bool pRun(const QString& place, const std::function<void(clsDB&)>& unit, bool* nothing = nullptr);
    void pCheckLock(clsDB& db);
    // The window's pending changes, inside a unit; a lost lock throws.
    void pSaveIn();
    // An action whose unit saves the window (pSaveIn) runs the save's checks
    // first while the window shows something unsaved; false when they refused.
    bool pChecked();
    bool pRight(const QString& code);
    void pUnload();
    void pChangeState(const QString& action);
    std::optional<MovPosting::Posting> pConfirmEM();
    // Every position of the note above 0, as a receipt takes it: refused
    // otherwise (pReceivable tells it and gives false).
    void pCheckReceipt();
    bool pReceivable();
    bool pReceiveUnit(const MovPosting::Posting& confirmed);
    void pReceive();
    void pOpenNote(const QString& sBPSID, const QString& refType, const QString& refDoc);
    void pAddNoteRow(const QString& state, const QString& item, const QString& text, const Quantity& qty,
                     const QString& unit, const QString& vat);
    // The ticked rows of a pick list as new note rows (text empty: the
    // pick's); each with the pick's position.
    QList<PurchaseFlow::Pick> pAddPicked(cPosPickForm& pick, const QString& state, const QString& text);
    cDocPurch* m_order = nullptr; // the order a note is received for

    cApplication& m_app;
    qint32 m_docid = 0;
    qint32 m_ordType = 0;
    qint32 m_mode = NewMode;
    QString m_docState;
    QString m_refType;
    QString m_refDoc;
    std::unique_ptr<frmOdaDoc> m_window;
    cPositionSet m_positions;
    QList<PurchRole> m_roles;
};
