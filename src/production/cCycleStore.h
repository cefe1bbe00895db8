#pragma once

#include "Fixed.h"

#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <vector>

class clsDB;

// The one writer of the work cycles (MCIC1 header, MCIC2 phases), on one
// connection so that a test drives two workstations. A save is one immediate
// transaction, run again on a deadlock, a lock wait or a busy file; a failure
// throws with nothing written.
class cCycleStore
{
public:
    // Refusals that another attempt cannot cure.
    static constexpr long HeaderExists = 3230;  // a new cycle whose item already has one
    static constexpr long HeaderMissing = 3231; // an edited cycle deleted by another workstation

    struct Header
    {
        QString matId, type, hText, eText;
    };
    struct Phase
    {
        QString state;                 // "I", "U", "D"; empty rows are not written
        std::optional<qint32> loadedNr; // the number it was read with; none for a new row
        qint32 posNr = 0;
        QString type, operId, cdlId;
        std::array<std::optional<Quantity>, 4> tcic;
        std::array<QString, 4> umtc;
        std::array<std::optional<Quantity>, 4> pcic;
        QString matSe, pText, eText, cText;
        std::optional<Quantity> nfQty;
        // In memory only.
        QString operTx, cdlTx;
        // The item the phase belongs to (the production orders keep it per phase).
        QString matId;
    };

    explicit cCycleStore(clsDB& db);

    // The header of the item's cycle; none when it has no cycle.
    std::optional<Header> ReadHeader(const QString& matId);
    // The item's phases in the order the database returns them, each with its loaded number.
    std::vector<Phase> ReadPhases(const QString& matId);

    // Passes "U", "D", "I", then the header. "U" and "D" rows are written by
    // the number they were loaded with; a changed number replaces the old key
    // (every old key of the pass goes before any new one goes in, so a swap
    // works). A phase another workstation deleted or stored meanwhile is
    // written again: the later save prevails phase by phase. A "D" row never
    // stored or already gone counts as done. Throws HeaderExists for a new
    // cycle whose item got one meanwhile, HeaderMissing for an edited cycle
    // whose header is gone.
    void Save(const Header& header, bool isNew, const std::vector<Phase>& phases);

    // Deletes the header and the phases of the item in one unit.
    void Delete(const QString& matId);

    // Test seams: runs after each statement of a save or delete (a throw there fails the unit).
    std::function<void(const QString& sql)> AfterStatement;

private:
    int Run(const QString& sql, const QVariantList& params);
    void WritePhase(const Header& h, const Phase& p);

    clsDB& m_db;
};
