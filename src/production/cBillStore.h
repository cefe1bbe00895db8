#pragma once

#include "Fixed.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

class clsDB;

// The statements of one bill-of-materials save, on one connection (so that a
// test drives two workstations): the header, the flagged positions and the
// cycle check in one immediate transaction, run again on a deadlock, a lock
// wait or a busy file. A failure throws with nothing written: a new header
// another workstation created meanwhile arrives as DataError::DuplicateKey, a
// cycle as cBillService::CycleRefused, a bill another workstation changed
// since the window read it as DataError::ChangedElsewhere.
class cBillStore
{
public:
    struct Header
    {
        QString matId, type;
        Quantity dbQty;
        QString umQty, hText, eText;
    };
    struct Line
    {
        QString state; // "I", "U", "D"; empty rows are not written
        QString matSe, posNr;
        std::optional<Quantity> maQty;
        QString umQty, pText, matEs;
        qint32 seqNr = 1;
    };
    // The bill as its window read it: a save writes only over this.
    struct Loaded
    {
        Header header;
        std::vector<Line> rows;
    };

    explicit cBillStore(clsDB& db);

    // Without loaded a new bill: the header inserted, then its rows. With
    // loaded an edited bill: its header row locked and compared with the
    // loaded one, then the stored rows of every component the save writes or
    // deletes (a row another workstation added, changed or deleted there),
    // and in a technical bill the stored rows holding a position number the
    // save writes; any difference refuses the save. Then the header's changed
    // columns and the flagged rows; rows the save does not touch stay as
    // stored. A deleted row never stored is no statement.
    void Save(const Header& header, const Loaded* loaded, const std::vector<Line>& lines);

    // The stored values of a row as the window loads them (key and flag aside).
    static bool SameStored(const Line& a, const Line& b);

    // Runs after the header inside the transaction (tests make the save fail there).
    std::function<void()> AfterHeader;
    // The last failed save failed writing the header.
    bool FailedInHeader() const { return m_inHeader; }

private:
    void Guard(const Header& h, const Loaded& loaded, const std::vector<Line>& lines);
    void WriteHeader(const Header& h, const Loaded* loaded);
    void WriteLines(const Header& h, const Loaded* loaded, const std::vector<Line>& lines);

    clsDB& m_db;
    bool m_inHeader = false;
};
