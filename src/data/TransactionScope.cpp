#include "TransactionScope.h"

#include "clsDB.h"

#include <QtGlobal>

TransactionScope::TransactionScope(clsDB& db, Mode mode) : m_db(db)
{
    if (mode == Snapshot)
        m_db.BeginSnapshot();
    else
        m_db.BeginTrans(mode == Immediate);
}

TransactionScope::~TransactionScope()
{
    if (m_done)
        return;
    try {
        m_db.RollbackTrans();
    } catch (const std::exception& e) {
        // Leaving a scope must not throw; the connection is already gone or failing.
        qWarning("TransactionScope: rollback failed: %s", e.what());
    }
}

void TransactionScope::Commit()
{
    m_done = true;
    m_db.CommitTrans();
}
