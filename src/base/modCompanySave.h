#pragma once

#include <QList>
#include <QString>

#include <memory>

class Recordset;
class clsDB;

// The writes of the company configuration, without widgets. The caller runs
// them inside one transaction.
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

// The company's bank rows (partner 0) by their marks. A "D" whose row is
// already gone counts as done; a "U" whose row is gone fails with
// DataError::RowNotFound.
void WriteBankRows(clsDB& db, const QList<BankRow>& rows);

// BDBIV's colours (a 32-bit colour kept as a signed value) and its edited
// fields, then the company record. A new company row is inserted only while
// BSOC1 is still empty; otherwise its values go into the first row (the
// lowest RECID), so two workstations configuring an empty company leave one.
void WriteRecords(clsDB& db, Recordset& dbInfo, Recordset& company, const quint32 (&colors)[3]);

} // namespace modCompanySave
