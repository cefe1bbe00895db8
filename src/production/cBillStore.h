#pragma once

#include "Fixed.h"

#include <QHash>
#include <QString>
#include <QStringList>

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
    // The bill as its window read it: a save writes only over this. With it
    // the change counters the rows were read with (ReadStamps; -1 and none:
    // not read): the header's, raised by every save of the bill, and each
    // stored row's by its component, raised by every write of the row.
    struct Loaded
    {
        Header header;
        std::vector<Line> rows;
        qint64 stamp = -1;
        QHash<QString, qint64> stamps;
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
    // Where the loaded stamps are known, the header is written first over its
    // stamp: when it matches, no other save wrote the bill since it was read,
    // and each row is written over its own stamp instead of being read (a row
    // another writer changed refuses the save); a technical bill then reads
    // only the stored rows holding a number the save gives a row anew.
    void Save(const Header& header, const Loaded* loaded, const std::vector<Line>& lines);

    // The stamps of the stored bill into image, read before the image's
    // values are (a write in between then refuses the save, never hides).
    static void ReadStamps(clsDB& db, Loaded& image);
    // image as the bill is stored after the last save of lines over it
    // (every row of the window, as the save got them): the header, the rows
    // not deleted, and the stamps the save left.
    void Keep(Loaded& image, const Header& header, const std::vector<Line>& lines) const;

    // The stored values of a row as the window loads them (key and flag aside).
    static bool SameStored(const Line& a, const Line& b);

    // Runs after the header inside the transaction (tests make the save fail there).
    std::function<void()> AfterHeader;
    // The last failed save failed writing the header.
    bool FailedInHeader() const { return m_inHeader; }

private:
    struct Plan;
    void Guard(const Header& h, const Loaded& loaded, const Plan& plan);
    void HeldNumbers(const Header& h, const Plan& plan, const QStringList& numbers);
    bool WriteHeader(const Header& h, const Loaded* loaded, qint64 over);
    void WriteLines(const Header& h, const Loaded* loaded, const std::vector<Line>& lines);
    void WriteStamped(const Header& h, const Loaded& loaded, const Plan& plan);

    clsDB& m_db;
    bool m_inHeader = false;
    // The stamps after the last save (-1: not known).
    qint64 m_stamp = -1;
    QHash<QString, qint64> m_stamps;
};
