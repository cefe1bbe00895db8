#pragma once

#include "Fixed.h"

#include <QHash>
#include <QList>
#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <vector>

class clsDB;

// The one writer of the work cycles (MCIC1 header, MCIC2 phases), on one
// connection so that a test drives two workstations. A save is one immediate
// transaction, run again on a deadlock, a lock wait or a busy file; a failure
// throws with nothing written, and a cycle another workstation changed since
// the window read it is refused with DataError::ChangedElsewhere.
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

    // The cycle as its window read it: a save writes only over this.
    struct Loaded
    {
        Header header;
        std::vector<Phase> phases;
    };

    explicit cCycleStore(clsDB& db);

    // The header of the item's cycle; none when it has no cycle.
    std::optional<Header> ReadHeader(const QString& matId);
    // The item's phases in the order the database returns them, each with its loaded number.
    std::vector<Phase> ReadPhases(const QString& matId);

    // Without loaded a new cycle: the header inserted first (HeaderExists when
    // the item got one meanwhile), then the phases. With loaded an edited
    // cycle: its header row locked (HeaderMissing when it is gone) and
    // compared with the loaded one, then every phase number the save writes
    // or deletes compared with the loaded phase of that number (both absent,
    // or alike in every column): another workstation's change there refuses
    // the save. Then the passes "U", "D", "I" and the header. "U" and "D"
    // rows are written by the number they were loaded with; a changed number
    // replaces the old key (every old key of the pass goes before any new one
    // goes in, so a swap works); a "D" row never stored is no statement.
    // A phase written with a time, a piece count or a number of operations
    // below 0 is refused (ValueBounds) before anything is written.
    void Save(const Header& header, const Loaded* loaded, const std::vector<Phase>& phases);
    // Refuses the first of the phase's times, piece counts and number of
    // operations that lies below 0, named by its box in the phase dialog.
    static void CheckNumbers(const Phase& p);
    // The same for four times alone (a confirmation's), where: the phase.
    static void CheckTimes(const std::array<std::optional<Quantity>, 4>& times, const QString& where);
    // The stored columns of two phases alike (the flag, the loaded number and the texts of the codes aside).
    static bool SameStored(const Phase& a, const Phase& b);
    // The numbers a save of the phases writes or deletes: the loaded ones of
    // its "U" and "D" rows, the new ones of its "U" and "I" rows.
    static QList<qint32> NumbersWritten(const std::vector<Phase>& phases);
    // Each number as the window read it: no phase then and now, or alike.
    static bool SameAt(const QList<qint32>& numbers, const std::vector<Phase>& loaded, const QHash<qint32, Phase>& stored);

    // Deletes the header and the phases of the item in one unit.
    void Delete(const QString& matId);

    // Test seams: runs after each statement of a save or delete (a throw there fails the unit).
    std::function<void(const QString& sql)> AfterStatement;

private:
    int Run(const QString& sql, const QVariantList& params);
    void Guard(const Header& header, const Loaded& loaded, const std::vector<Phase>& phases);
    void WritePhase(const Header& h, const Phase& p);

    clsDB& m_db;
};
