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
// cycle as cBillService::CycleRefused.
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
        bool stored = false; // loaded from the database
        QString matSe, posNr;
        std::optional<Quantity> maQty;
        QString umQty, pText, matEs;
        qint32 seqNr = 1;
    };

    explicit cBillStore(clsDB& db);

    // isNew inserts the header; otherwise the columns that differ from
    // original are written (none: no statement).
    void Save(const Header& header, bool isNew, const std::optional<Header>& original, const std::vector<Line>& lines);

    // Runs after the header inside the transaction (tests make the save fail there).
    std::function<void()> AfterHeader;
    // The last failed save failed writing the header.
    bool FailedInHeader() const { return m_inHeader; }

private:
    void WriteHeader(const Header& h, bool isNew, const std::optional<Header>& original);
    void WriteLines(const Header& h, const std::vector<Line>& lines);

    clsDB& m_db;
    bool m_inHeader = false;
};
