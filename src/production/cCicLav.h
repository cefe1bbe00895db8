#pragma once

#include "cCycleStore.h"

#include <QString>

#include <functional>
#include <vector>

class QTreeWidgetItem;
class cApplication;
class cMaterials;
class frmCIC1;
class frmCICItem;

// The document of the work cycle of one item: its header texts, its phases in
// memory with their row flags, and the save. Nothing is written before the
// window is confirmed; the save is one unit run while the window is still
// open, so a failed save leaves the user's entries in place.
class cCicLav
{
public:
    using Phase = cCycleStore::Phase;
    // Shows the cycle window for the document modally; true when the user
    // confirmed it (the window calls Confirm before it closes).
    using WindowFn = std::function<bool(cCicLav&)>;

    explicit cCicLav(cApplication& app);
    cCicLav(const cCicLav&) = delete;
    cCicLav& operator=(const cCicLav&) = delete;

    // The window the document opens; until one is set, Show and NewCIC say
    // the function is not available and open nothing.
    static void SetWindow(WindowFn window);
    // The cycle window frmCIC1, filled, shown modally and released.
    static bool ShowWindow(cCicLav& doc);
    static bool HasWindow();

    // A new cycle: an empty type becomes "00", an empty item is picked. The
    // item's code once saved, "" otherwise (also when the item has a cycle).
    QString NewCIC(QString& sCICType, QString& sMatID);
    // The stored cycle, for editing or viewing. A missing header opens the
    // window all the same; saving it in edit mode is refused.
    bool Show(const QString& sMatID, const QString& sCICType, bool bEdit);

    // The check of the window's confirmation: a new cycle needs a phase
    // (deleted rows count).
    bool Validate();
    // Validate, then the save; true once committed (the window may close).
    bool Confirm();
    // Whether the phase number is free for the item code among the phases.
    bool pCheckProg(const QString& sMatID, const QString& sProg);

    // ---- The phases in memory ------------------------------------------------------
    std::vector<Phase>& Phases() { return m_phases; }
    // The number proposed for a new phase: the counter plus one followed by
    // "0", or the progressive part of sMatID when its base part is the cycle's.
    QString ProposedNumber(const QString& sMatID) const;
    // A new phase confirmed, flagged "I": the counter goes up; its index.
    int AddPhase(Phase phase);
    // A phase changed: "U", unless it is new ("I" stays).
    void ChangePhase(int index, const Phase& phase);
    // A phase deleted: "D" whatever it had; the row stays (the counter stays too).
    void DeletePhase(int index);
    // The delete command on one phase (the list row's own phase, never one
    // found by the number shown): asks, then flags it "D"; true when deleted.
    bool DeleteItem(int index);

    // ---- The window and the phase dialog -------------------------------------------
    // The window's list rows carry the index of their phase under this role.
    static constexpr int PhaseRole = Qt::UserRole + 1;
    // Fills the window: links it, prepares it, binds the header texts, sets
    // up the phase list, captions by mode, and sets the phase counter.
    void pInitCICForm(frmCIC1& frm);
    // Drops the link to the window once it has closed.
    void DetachWindow();
    frmCIC1* Form() const { return m_frm; }
    // The window's phase commands: a new phase (the window passes ""), the
    // phase of a list row changed or viewed, the phase of a list row deleted.
    void AddItem(const QString& sMatID);
    void OpenItem(QTreeWidgetItem& row);
    void DeleteItem(QTreeWidgetItem& row);
    // The phase dialog's last check: every number box reads as its column
    // takes it (a time, a piece count, the operations not below 0); else
    // the refusal is told and the dialog keeps what was typed.
    bool ValidateItem(frmCICItem& dlg);
    // The phase of the index into the list row, the list sorted again.
    void pShowItem(QTreeWidgetItem& row, int index);

    QString HText, EText; // the header's bound texts

    QString MatID() const { return m_matId; }
    QString CicType() const { return m_type; }
    qint32 Mode() const { return m_mode; }
    // The base, progressive and version parts of the item code.
    QString CodeBase() const { return m_base; }
    QString CodeProg() const { return m_prog; }
    // The phase counter: the window sets it to the number of phases it shows.
    qint32 Counter = 0;
    bool HeaderFound() const { return m_headerFound; }
    cMaterials* Materials = nullptr;
    cCycleStore& Store() { return m_store; }
    cApplication& App() const { return m_app; }

    static inline const QString Place = QStringLiteral("Modulo di classe cCicLav->");

private:
    bool pOpenRSet();
    bool Save();
    void pSetItemForm(frmCICItem& dlg);
    // The dialog's values into a phase row; isNew selects the rules of empty
    // boxes. A box that holds no number, or one below 0, is refused
    // (ValueBounds) before p changes: a phase is never added half read.
    void ReadDialog(const frmCICItem& dlg, Phase& p, bool isNew);

    cApplication& m_app;
    cCycleStore m_store;
    std::vector<Phase> m_phases;
    // The cycle as read or last saved: an edit's save writes only over it.
    cCycleStore::Loaded m_loaded;
    QString m_matId, m_type, m_base, m_prog, m_vers;
    qint32 m_mode = 0;
    bool m_headerFound = false;
    frmCIC1* m_frm = nullptr;
};
