#pragma once

#include <QVariant>

#include <array>
#include <optional>

class clsDB;

// The print flags of a purchase document (DODA5): at most one row per
// document, twelve yes/no values where a Null means "not set". The statements
// run on the connection given, so two workstations can be driven at once.
class cPurchasePrintFlags
{
public:
    using Flags = std::array<QVariant, 12>;

    explicit cPurchasePrintFlags(clsDB& db) : m_db(db) {}

    // The stored flags, or nothing when the document has no row yet.
    std::optional<Flags> Read(qint32 docId) const;
    // The row inserted when missing (a row another workstation just added is
    // kept), then its twelve flags updated: one transaction.
    void Write(qint32 docId, const Flags& flags);

private:
    clsDB& m_db;
};
