/*
 * Writes single banks and branches through clsDB::Exec, the values matched to the question marks
 * by position. It keeps only a reference to the connection, which must therefore outlive it.
 */
#include "cBankRegister.h"

#include "clsDB.h"

void cBankRegister::InsertBank(const QString& abiCode, const QString& abiText)
{
    m_db.Exec(QStringLiteral("INSERT INTO MBNK1 (ABICD, ABITX) VALUES (?, ?)"), {abiCode, abiText});
}

// Touches MBNK1 alone; the bank text repeated in the branch rows of MBNK2 stays as it was.
void cBankRegister::RenameBank(const QString& abiCode, const QString& abiText)
{
    m_db.Exec(QStringLiteral("UPDATE MBNK1 SET ABITX = ? WHERE ABICD = ?"), {abiText, abiCode});
}

void cBankRegister::InsertBranch(const QString& abiCode, const QString& abiText, const QString& cabCode,
                                 const QString& cabText)
{
    m_db.Exec(QStringLiteral("INSERT INTO MBNK2 (ABICD, CABCD, ABITX, CABTX) VALUES (?, ?, ?, ?)"),
              {abiCode, cabCode, abiText, cabText});
}

void cBankRegister::RenameBranch(const QString& abiCode, const QString& cabCode, const QString& cabText)
{
    m_db.Exec(QStringLiteral("UPDATE MBNK2 SET CABTX = ? WHERE ABICD = ? AND CABCD = ?"),
              {cabText, abiCode, cabCode});
}
