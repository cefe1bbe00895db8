#pragma once

#include <QList>
#include <QString>

#include <optional>
#include <variant>

class Recordset;
class clsDB;

// The rows of a partner's card that live in MBPS2 and MBPS3, as the card holds
// them. State "" read and unchanged, "I" added, "U" changed, "D" deleted; id
// is PARID or BNKID, 0 on an added row.
struct BPAddressRow
{
    QString state;
    qint32 id = 0;
    QString roleText; // display only
    QString name, city, addr, cap, tel, fax, web, email, piva, codf, role, prov, nciv, title, land, note;
};

struct BPContactRow
{
    QString state;
    qint32 id = 0;
    QString name; // display only: first name & " " & surname
    QString tel, cell, email, note, fname, sname, title, fax, office, web;
};

struct BPBankRow
{
    QString state;
    qint32 id = 0;
    QString abi, cab, cc, cin;
    QString bank, agency; // display only
    QString iban;         // the IBAN, or the SWIFT code of a SWIFT row
    QString type = QStringLiteral("I"); // "S" SWIFT row, "I" bank account
};

struct PartnerRows
{
    QList<BPAddressRow> addresses;
    QList<BPContactRow> contacts;
    QList<BPBankRow> banks;
};

// Reads, saves and deletes one partner with its rows, without windows.
class cPartnerStore
{
public:
    explicit cPartnerStore(clsDB& db) : m_db(db) {}

    // The partner's addresses, contacts and bank rows, every state empty. The
    // role texts are left to the caller (roleText empty).
    PartnerRows Read(qint32 bpsid);
    // One MBPS2 row, an address or a contact; none when it is gone.
    std::optional<std::variant<BPAddressRow, BPContactRow>> Role(qint32 parid);

    // The master row, then addresses, contacts and banks, in one immediate
    // transaction. master is the card's MBPS1 row: a pending new row (bpsid
    // 0) or the edited row of bpsid, of which only the changed columns are
    // written; loaded holds the rows as the card read them. Another
    // workstation's change of what the save writes over (a column the user
    // changed, a "U" or "D" row) refuses the save with
    // DataError::ChangedElsewhere; a partner gone meanwhile with RowNotFound;
    // on any failure nothing is written. Returns the partner's id. master
    // itself stays as the user left it.
    qint32 Save(Recordset& master, qint32 bpsid, const PartnerRows& rows, const PartnerRows& loaded);
    // Its steps, for a caller that holds the (immediate) transaction itself:
    // the master row, locked first (its id back), the addresses then the
    // contacts, the bank rows.
    qint32 SaveMaster(Recordset& master, qint32 bpsid);
    void SaveAddresses(const PartnerRows& rows, const PartnerRows& loaded, qint32 bpsid);
    void SaveBanks(const PartnerRows& rows, const PartnerRows& loaded, qint32 bpsid);

    // The first reference that forbids deleting the partner, as its warning
    // line; empty when there is none. Tables not in the database are skipped.
    QString DeleteBlocker(qint32 bpsid);
    // The checks and the deletion of the MBPS1, MBPS2 and MBPS3 rows in one
    // transaction: the warning line when refused (nothing deleted), else empty.
    QString Delete(qint32 bpsid);

private:
    void SaveAddress(const BPAddressRow& r, const QList<BPAddressRow>& loaded, qint32 bpsid);
    void SaveContact(const BPContactRow& r, const QList<BPContactRow>& loaded, qint32 bpsid);
    void SaveBank(const BPBankRow& r, const QList<BPBankRow>& loaded, qint32 bpsid);
    bool Exists(const QString& table, const QString& where, qint32 bpsid);

    clsDB& m_db;
};
