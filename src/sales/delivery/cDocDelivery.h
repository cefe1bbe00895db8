#pragma once

#include "cDeliveryStore.h"

#include <QDate>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class cApplication;
class clsDB;
class frmDelDoc;

// One delivery note for one request: the service creates it, calls NewDoc,
// OpenDoc or ActToUM once, and drops it. The note lives in the model
// (cDeliveryNote) while its window is open; the window shows the model and
// writes its boxes into it on OK. Its SQL is cDeliveryStore's.
class cDocDelivery
{
public:
    explicit cDocDelivery(cApplication& app);
    ~cDocDelivery();
    cDocDelivery(const cDocDelivery&) = delete;
    cDocDelivery& operator=(const cDocDelivery&) = delete;

    enum DocMode : qint32 { NewMode = 0, EditMode = 1, ViewMode = 2 };

    bool NewDoc(qint32& eType, const QString& sBPSID);
    qint32 OrdType() const { return m_ordType; }
    // bEdit, when true on entry, says afterwards whether editing was allowed.
    void OpenDoc(const QString& lDocID, bool& bEdit);
    qint32 ActToUM(const QString& sDocID, const QString& sBPSID);
    qint32 Docid() const { return m_note.docid; }
    bool DelGrp();

    void ChangeState(const QString& action);
    void AddPos();
    void OpenItem(int row);
    // Deletes the position or role shown in that grid row (1 = first).
    void DelItem(int row);
    void DelRole(int row);
    bool Validate();
    // Before a printout of the stored note: what the window shows and the
    // note has not stored yet is saved by the window's usual save, after
    // which the window shows the note as stored; false when that save
    // refused or failed. (The state actions carry the window's edits in
    // their own unit instead.)
    bool SavedForAction();
    qint32 Mode() const { return m_mode; }
    QString DocState() const { return m_note.header.state.trimmed(); }
    bool IsReversible() const { return m_reversible; }
    // The note was opened with an edit request the rights allowed.
    bool EditGranted() const { return m_editGranted; }

    // The kind that governs a position (a grouped note: its source note's).
    qint32 pGetPosOrdType(const QString& posid);
    void pLoadBPS(const QString& bpsid, frmDelDoc& w);

    // Set by the goods issue, the delivery to a subcontractor and the flows.
    void SetGoodsIssueDate(const QDate& date) { m_note.goodsIssue = date; }
    void SetSourceRef(const QString& kind, const QString& doc);
    void SetDocState(const QString& state) { m_note.header.state = state; }

    cDeliveryNote& Note() { return m_note; }
    frmDelDoc* Window() const { return m_window.get(); }

    // The one writer of a note: see cDeliveryStore::Save. Throws, shows
    // nothing; the model takes the result once the unit is committed (at
    // once outside a transaction, else through AcceptPending after the
    // caller's commit).
    static DeliverySaved Write(clsDB& db, cDeliveryNote& note,
                               cDeliveryStore::Check check = cDeliveryStore::Check::Touched);
    void AcceptPending();
    // The "FAT" unit without windows: the note, read delivered ("CN") and
    // stored whole as it was read, saved closed with the edits it holds, and
    // its invoice made from it as stored; the invoice's id. The note takes the
    // save once committed. Throws; place (when given) names the step that failed.
    static qint32 CloseAndInvoice(cApplication& app, cDeliveryNote& note, QString* place = nullptr);

    // The goods issue's own step, run inside the posting's transaction: the
    // note, read open ("OP") and stored whole as it was read (first), saved
    // "CN" with every position left on it "CN" and the goods-issue date
    // (transport number, the source order's states). Throws; re-runnable from
    // its inputs (note is not changed): the last run's model and save land in
    // the result, for after the commit.
    struct GoodsIssue
    {
        cDeliveryNote note;
        DeliverySaved saved;
    };
    static void WriteGoodsIssue(clsDB& db, const cDeliveryNote& note, const QDate& issued, GoodsIssue& result);

    // The positions and roles of the model into the window's grids.
    void pRefreshGrids();
    void pSumTotal();

private:
    // "FAT": claims the note, closes it and makes its invoice in one unit,
    // then closes the window and opens the invoice (cDocDelivery_Invoice.cpp).
    bool pCreateInvoice();

    // A new note's window: caption of the type, state "Nuovo", both dates today.
    void pNewWindow(const QString& code);
    // Shows it until cancelled or saved as new; true when saved.
    bool pShowNew(const QString& code);
    bool pSaveNew(const QString& typeCode);
    bool pUpdate();
    bool pSave(const char* place);
    void pReadWindow();
    // An action's copy of the note with what its window shows: the window's
    // edits, checked as the save checks them (false when refused, said), or
    // none when the window shows the note as read.
    bool pEdits(std::optional<cDeliveryNote>& edited);
    // First step of an action's unit: the edits saved over what the window
    // read, or the note checked as read; the stored note is then whole what
    // the window shows. The save, when there were edits.
    static std::optional<DeliverySaved> pStoreShown(clsDB& db, const cDeliveryNote& note,
                                                    const std::optional<cDeliveryNote>& edited);
    // After a committed action: the edits and the save into the model.
    void pAcceptShown(std::optional<cDeliveryNote>& edited, const std::optional<DeliverySaved>& saved);
    void pFillWindow();
    void pFillTerms();
    // The note read again and shown as stored.
    void pShowStored();
    void pFillRole(DeliveryRole& role);
    int pPositionIndex(int row) const;
    // The state actions (cDocDelivery_Actions.cpp).
    bool pCreateUM();
    // One unit: the window's edits (or the note as read) checked and stored,
    // the claim from -> to, for "CN" and "OP" also every position, plus
    // extra; the model takes the state after the commit and the window
    // closes. False after a refusal or failure, reported once, with nothing
    // stored.
    bool pChangeUnit(const QString& from, const QString& to, const std::function<bool(clsDB&)>& extra = {});
    void pCloseWindow();
    QString Place(const char* member) const;

    cApplication& m_app;
    qint32 m_ordType = 0;
    qint32 m_mode = NewMode;
    bool m_reversible = false;
    bool m_editGranted = false;
    cDeliveryNote m_note;
    std::optional<DeliverySaved> m_pending;
    std::unique_ptr<frmDelDoc> m_window;
};
