#pragma once

#include "cCycleStore.h"

#include <QString>

#include <functional>
#include <vector>

class cApplication;
class cMaterials;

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

    cApplication& m_app;
    cCycleStore m_store;
    std::vector<Phase> m_phases;
    QString m_matId, m_type, m_base, m_prog, m_vers;
    qint32 m_mode = 0;
    bool m_headerFound = false;
};
