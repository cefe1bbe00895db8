#pragma once

#include <QList>
#include <QString>

#include <memory>

class Recordset;
class clsDB;

// The writes of the company configuration, without widgets. The caller runs
// them inside one (immediate) transaction, the records first. Each writes
// only over what the settings window read: a value, a company row or a bank
// row another workstation stored since refuses the save with
// DataError::ChangedElsewhere.
namespace modCompanySave {

// One row of the settings window's bank grid.
struct BankRow
{
    QString state; // "I" new, "U" changed, "D" to delete, empty unchanged
    QString abi;
    QString cab;
    QString account;
    QString cin;
    QString id; // BNKID of a saved row
    QString bcode;
    QString iban;
};

// The company's bank rows (partner 0) by their marks; loaded holds the rows
// as the window read them. A "U" or "D" row is written over only as read; a
// "D" whose row is already gone counts as done, a "U" whose row is gone is
// refused.
void WriteBankRows(clsDB& db, const QList<BankRow>& rows, const QList<BankRow>& loaded);

// BDBIV's columns the window changed (the colours among them, a 32-bit
// colour kept as a signed value), held first, then the company record's: an
// edited row by its changed columns, a new one inserted only while BSOC1 is
// still empty, so two workstations configuring an empty company leave one,
// the second refused.
void WriteRecords(clsDB& db, const Recordset& dbInfo, Recordset& company);

} // namespace modCompanySave
