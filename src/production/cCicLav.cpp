/*
 * Keeps one work cycle in memory from reading to saving. NewCIC and Show set the item, type and
 * mode (0 new, 1 edit, 2 view), pOpenRSet reads header and phases from the store, and the
 * registered window function then runs the window on this object. Edits change only the phase
 * vector and its flags "I", "U" and "D". Confirm hands the vector to the store in one save, and
 * after the commit Save clears the flags and turns the document into an edit of what is now
 * stored.
 */
#include "cCicLav.h"

#include "TorvikError.h"
#include "cApplication.h"
#include "cBase.h"
#include "cHGlass.h"
#include "cMaterials.h"
#include "clsDB.h"
#include "modMessage.h"

namespace {

void ReportExists(const QString& matId)
{
    modMessage::MsgBox(QStringLiteral("Attenzione, il ciclo di lavoro per il materiale '") + matId
                           + QStringLiteral("' esiste già."),
                       modMessage::OkOnly, modMessage::ErrorTitle);
}

// A static inside the function is built on first use, so the window can be registered during
// start-up whatever the order in which other statics are initialised. It is shared by all
// documents.
cCicLav::WindowFn& Window()
{
    static cCicLav::WindowFn window;
    return window;
}

} // namespace

// The store is bound to the connection here, so the application's database must already be there
// when a document is created.
cCicLav::cCicLav(cApplication& app)
    : m_app(app)
    , m_store(*app.DB())
{
}

void cCicLav::SetWindow(WindowFn window) { Window() = std::move(window); }

bool cCicLav::HasWindow() { return bool(Window()); }

QString cCicLav::NewCIC(QString& sCICType, QString& sMatID)
{
    try {
        if (!HasWindow()) {
            cApplication::ShowNotAvailable();
            return QString();
        }
        // Type and item are references: the default "00" and the picked item also reach the
        // caller's variables.
        if (sCICType.isEmpty())
            sCICType = QStringLiteral("00");
        m_type = sCICType;
        m_mode = 0;
        if (sMatID.isEmpty()) {
            sMatID = Materials ? Materials->SearchMaterial(8, QStringLiteral("Seleziona Materiale")) : QString();
            if (sMatID.isEmpty())
                return QString();
        }
        // Tells the user before anything is typed. It does not replace the check at saving:
        // another workstation can create the header while the window is open, and Save then
        // handles HeaderExists.
        if (m_app.DB()->RecordExist(QStringLiteral("MCIC1"), QStringLiteral("MATID = ?"), {sMatID})) {
            ReportExists(sMatID);
            return QString();
        }
        // Item, type and mode must be set before pOpenRSet, which uses all three.
        m_matId = sMatID;
        if (!pOpenRSet())
            return QString();
        // The item code is returned only if the window was confirmed; a cancel gives "".
        return Window()(*this) ? m_matId : QString();
    } catch (...) {
        modMessage::ReportCurrentError(Place + QStringLiteral("NewDBas"));
        return QString();
    }
}

bool cCicLav::Show(const QString& sMatID, const QString& sCICType, bool bEdit)
{
    // Tells a failure before the cycle was read from one in the window: the first returns false,
    // the second is reported but still returns true, like a cancelled window.
    bool read = false;
    try {
        if (!HasWindow()) {
            cApplication::ShowNotAvailable();
            return false;
        }
        m_matId = sMatID;
        m_type = sCICType;
        m_mode = bEdit ? 1 : 2;
        if (!pOpenRSet())
            return false;
        read = true;
        (void)Window()(*this);
        return true;
    } catch (...) {
        modMessage::ReportCurrentError(Place + QStringLiteral("Show"));
        return read;
    }
}

bool cCicLav::pOpenRSet()
{
    try {
        m_base = cMaterials::CodeMatBase(m_matId);
        m_prog = cMaterials::CodeMatProg(m_matId);
        m_vers = cMaterials::CodeMatVers(m_matId);
        const auto header = m_store.ReadHeader(m_matId);
        m_headerFound = header.has_value();
        // The stored texts are taken over only for an existing cycle; a new one keeps the texts
        // the document already has.
        if (header && m_mode != 0) {
            HText = header->hText;
            EText = header->eText;
        }
        m_phases = m_store.ReadPhases(m_matId);
        // The image an edit is saved over. Without a stored header it gets one made of the item,
        // the type and empty texts, while m_headerFound keeps the fact that none was read.
        m_loaded = {header.value_or(cCycleStore::Header{m_matId, m_type, QString(), QString()}), m_phases};
        return true;
    } catch (...) {
        modMessage::ReportCurrentError(Place + QStringLiteral("pOpenRSet"));
        return false;
    }
}

bool cCicLav::Validate()
{
    if (m_mode == 0 && m_phases.empty()) {
        modMessage::Warn(QStringLiteral("Non è stata inserita nessuna posizione."));
        return false;
    }
    return true;
}

bool cCicLav::Confirm()
{
    if (!Validate())
        return false;
    // A viewed cycle is confirmed without writing, so the window can close.
    if (m_mode == 2)
        return true;
    cHGlass glass;
    return Save();
}

bool cCicLav::Save()
{
    try {
        // A null image asks the store for a new cycle, the loaded image for an update over what
        // was read. On failure the phases and flags are untouched, so the user can correct and
        // confirm again.
        m_store.Save({m_matId, m_type, HText, EText}, m_mode == 0 ? nullptr : &m_loaded, m_phases);
    } catch (const TorvikError& e) {
        const QString place = Place + (m_mode == 0 ? QStringLiteral("NewDBas") : QStringLiteral("pUpdateItems"));
        if (e.Number() == cCycleStore::HeaderExists) {
            ReportExists(m_matId);
        } else if (e.Number() == cCycleStore::HeaderMissing) {
            modMessage::Warn(QStringLiteral("Attenzione, il ciclo di lavoro per il materiale '") + m_matId
                             + QStringLiteral("' è stato eliminato da un'altra postazione: modifiche non salvate."));
        } else {
            modMessage::ReportError(place, e);
        }
        return false;
    } catch (...) {
        modMessage::ReportCurrentError(Place + (m_mode == 0 ? QStringLiteral("NewDBas") : QStringLiteral("pUpdateItems")));
        return false;
    }
    // The model follows the database only once the unit committed.
    std::vector<Phase> kept;
    // Deleted phases leave the vector, and written ones remember the number they are now stored
    // under. Indexes shift: with phases 10, 20 (deleted) and 30, phase 30 moves from index 2 to 1,
    // so an index taken before the save no longer holds.
    for (Phase& p : m_phases) {
        if (p.state == QLatin1String("D"))
            continue;
        if (!p.state.isEmpty())
            p.loadedNr = p.posNr;
        p.state.clear();
        kept.push_back(p);
    }
    m_phases = std::move(kept);
    // What is stored now, should the window save again.
    if (m_mode == 0)
        m_loaded.header = {m_matId, m_type, QString(), QString()};
    m_loaded.header.hText = HText;
    m_loaded.header.eText = EText;
    m_loaded.phases = m_phases;
    // AddPhase does not set the item code, so the image gets it here for each phase.
    for (Phase& p : m_loaded.phases)
        p.matId = m_matId;
    m_headerFound = true;
    // A second save from the same document must update, not insert the header again.
    m_mode = 1;
    return true;
}

bool cCicLav::pCheckProg(const QString& sMatID, const QString& sProg)
{
    try {
        const QString prog = sProg.trimmed();
        // The first phase with the number decides: it is free for the item if that phase has no
        // item or the same one. If 10 belongs to item A, asking for B gives false; an unused
        // number gives true.
        for (const Phase& p : m_phases)
            if (QString::number(p.posNr) == prog)
                return p.matSe.isEmpty() || p.matSe == sMatID;
        return true;
    } catch (...) {
        modMessage::ReportCurrentError(Place + QStringLiteral("pCheckProg"));
        return true;
    }
}

QString cCicLav::ProposedNumber(const QString& sMatID) const
{
    if (!sMatID.isEmpty() && cMaterials::CodeMatBase(sMatID) == m_base)
        return cMaterials::CodeMatProg(sMatID);
    // With three phases counted the proposal is "40". Deleting does not lower the counter, so the
    // proposal does not fall back to an earlier number.
    return QString::number(Counter + 1) + u'0';
}

int cCicLav::AddPhase(Phase phase)
{
    ++Counter;
    phase.state = QStringLiteral("I");
    // A new phase has no stored row yet, hence no loaded number.
    phase.loadedNr.reset();
    phase.type = m_type;
    m_phases.push_back(std::move(phase));
    return int(m_phases.size()) - 1;
}

void cCicLav::ChangePhase(int index, const Phase& phase)
{
    Phase& p = m_phases.at(std::size_t(index));
    // A phase added and then changed before saving must still be inserted, so "I" stays. A stored
    // phase 10 renumbered to 20 becomes "U" and keeps 10 as its loaded number. Both values are
    // copied first because the assignment below overwrites the whole phase.
    const QString state = p.state == QLatin1String("I") ? p.state : QStringLiteral("U");
    const auto loaded = p.loadedNr;
    p = phase;
    p.state = state;
    p.loadedNr = loaded;
    p.type = m_type;
}

// The phase is only flagged, not erased, so the indexes held by the list rows stay valid. An index
// out of range throws.
void cCicLav::DeletePhase(int index) { m_phases.at(std::size_t(index)).state = QStringLiteral("D"); }

bool cCicLav::DeleteItem(int index)
{
    const Phase& p = m_phases.at(std::size_t(index));
    const QString oper = m_app.Base() ? m_app.Base()->GetOperText(p.operId) : QString();
    if (modMessage::MsgBox(QStringLiteral("Eliminare la posizione con materiale '") + oper
                               + QStringLiteral("' dalla distinta?"),
                           modMessage::YesNo | modMessage::Question, modMessage::UserTitle)
        != modMessage::Yes)
        return false;
    DeletePhase(index);
    return true;
}
