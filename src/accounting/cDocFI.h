#pragma once

#include "cFIDocStore.h"

#include <QString>
#include <QVector>

#include <functional>
#include <memory>
#include <optional>

class cApplication;
class clsDB;
class frmFIDoc;

// One accounting document while its window is open: it loads the document,
// fills frmFIDoc, shows it modally and writes the document back when the
// window closes with "Conferma". The positions and due dates are held here
// as typed values; the window's grids only show them. Every write is one
// unit of its own: nothing is written until the user's answers are in.
class cDocFI
{
public:
    enum Kind { Customer = 0, Vendor = 1, General = 2 };
    enum EditMode { NewMode = 0, EditMode = 1, ViewMode = 2 };

    explicit cDocFI(cApplication& app);
    ~cDocFI();
    cDocFI(const cDocFI&) = delete;
    cDocFI& operator=(const cDocFI&) = delete;

    void AddRifDoc(const QString& BPSID);
    void OpenDoc(const QString& lDocID, bool bEdit = false);
    bool NewDoc();
    void SumTotal();
    QString DocState() const { return m_state; }
    qint32 FIType() const { return m_kind; }
    qint64 Docid() const { return m_docid; }
    bool Validate();
    void ToPay(int lrow);
    bool DelDoc();
    bool CloseDoc();
    // Before an action on the stored document (its closing, a payment, its
    // causal): what the window shows and the document has not stored yet is
    // saved by the window's usual save; false when that save refused or failed.
    bool SavedForAction();
    // The subject-to-collection toggle on the stored document: the causal
    // written over the one this window shows; false when refused or failed
    // (shown).
    bool SetCausal(const QString& causal);

    // For the window.
    qint32 Mode() const { return m_mode; }
    void OpenItem(int row);
    void AddPos();
    // Deletes the position of that grid row: flagged "D" and hidden in a
    // stored document, removed in a new one; the total follows.
    void DelPos(int row);

    // The held document, for the window and for tests.
    const QVector<cFIPosition>& Positions() const { return m_positions; }
    const QVector<cFIDue>& Dues() const { return m_dues; }
    // The stored document as this window loaded or last saved it: every
    // write over the stored document is refused when it changed since.
    const cFIDocData& Loaded() const { return m_loaded; }
    qint32 HighestPosition() const { return m_maxPos; }
    Currency Total() const { return m_total; }
    frmFIDoc* Window() const { return m_frm.get(); }

    // The purchase documents of the partner picked for linking; none when
    // the user cancelled. Filled when accounting attaches (the sales pick
    // window in mode "A"); while empty, linking says that the function is
    // not available.
    using PurchasePicker = std::function<std::optional<QVector<qint64>>(const QString& BPSID)>;
    static PurchasePicker& LinkPicker();

    // The texts of the window's side box, by index.
    static inline const QString SideCredit = QStringLiteral("Avere/Entrate");
    static inline const QString SideDebit = QStringLiteral("Dare/Uscite");

private:
    bool pSaveNew();
    // False when nothing was stored (said). A stored document that cannot be
    // shown as stored ends the window (said); readBack, when given, tells
    // whether it was shown.
    bool pUpdateDoc(bool* readBack = nullptr);
    void pSumTotal();
    // The due dates confirmed in the due-date grid; none on "Annulla".
    std::optional<QVector<cDueDate>> AskDueDates(const QVector<cDueDate>& rows);
    // The header as the window holds it.
    cFIHeader HeaderFromWindow() const;
    QDate WindowDate() const;
    QString WindowSide() const;
    // The position dialog on p; the edited position when confirmed.
    std::optional<cFIPosition> EditPosition(const cFIPosition& p, const QString& caption, bool viewOnly, bool fresh);
    void ShowPosition(int row);
    void ShowDue(int row);
    void CreateWindow();
    // The question, then (with saveFirst the window's unsaved changes saved) the unit.
    template <class F>
    bool AskAndRun(const QString& question, const char* member, bool saveFirst, F&& unit);
    // The stored document into the grids; it becomes the window's image.
    void pShowStored(const cFIDocData& doc);
    clsDB& DB() const;
    static QString Place(const char* member);

    cApplication& m_app;
    std::unique_ptr<frmFIDoc> m_frm;
    QString m_state = QStringLiteral("OP");
    qint32 m_kind = General;
    qint32 m_mode = NewMode;
    bool m_saves = false; // opened for editing: "Conferma" saves it
    qint64 m_docid = 0;
    qint32 m_maxPos = 0;
    int m_year = 0;      // DOCYE of a stored document
    Currency m_total;
    QVector<cFIPosition> m_positions; // one per grid row, in the grid's order
    QVector<cFIDue> m_dues;           // one per grid row
    cFIDocData m_loaded;              // the image of the stored document
};
