#pragma once

#include <QString>

class clsDB;

// The statements of the bank register (MBNK1 banks, MBNK2 branches), with
// their values bound. A code that exists already is refused by the table's
// key with DataError::DuplicateKey.
class cBankRegister
{
public:
    explicit cBankRegister(clsDB& db) : m_db(db) {}

    void InsertBank(const QString& abiCode, const QString& abiText);
    void RenameBank(const QString& abiCode, const QString& abiText);
    void InsertBranch(const QString& abiCode, const QString& abiText, const QString& cabCode, const QString& cabText);
    void RenameBranch(const QString& abiCode, const QString& cabCode, const QString& cabText);

private:
    clsDB& m_db;
};
