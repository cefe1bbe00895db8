#pragma once

class clsDB;

// One transaction for one user action that writes several rows: begun here,
// committed by Commit, rolled back when the scope is left any other way (an
// exception included). Scopes nest: an inner one joins the outer transaction,
// and an inner rollback dooms it.
class TransactionScope
{
public:
    // Immediate takes SQLite's write lock when the transaction begins;
    // Snapshot reads one moment of the database in all its statements, as a
    // script of several tables must (an inner scope joins the outer
    // transaction as it is).
    enum Mode { Deferred, Immediate, Snapshot };
    explicit TransactionScope(clsDB& db, Mode mode = Deferred);
    ~TransactionScope();
    TransactionScope(const TransactionScope&) = delete;
    TransactionScope& operator=(const TransactionScope&) = delete;

    void Commit();

private:
    clsDB& m_db;
    bool m_done = false;
};
