/*
 * Moves one partner's card between the database and plain structs, and deletes the partner with
 * its rows. Read turns MBPS2 and LBPBANKS rows into address, contact and bank structs; the same
 * converters later turn a stored row back into a struct, so that a save can compare it with what
 * the card loaded. Save runs SaveMaster first, because its id goes into each row written after it,
 * then the addresses, contacts and banks, and commits last. RowFor decides by a row's state
 * whether it is added, rewritten, deleted or left alone. Delete asks DeleteBlocker first and
 * removes nothing while a reference exists.
 */
#include "cPartnerStore.h"

#include "CardSave.h"
#include "DataError.h"
#include "Recordset.h"
#include "TransactionScope.h"
#include "clsDB.h"
#include "modDBMain.h"

#include <functional>
#include <tuple>

namespace {

// Both the card's reading and the save's check of the stored row take their texts through here, so
// the two sides of a Same comparison are converted alike. Field names must be plain Latin-1.
QString Text(const Recordset& rs, const char* field)
{
    return modDBMain::NullToStr(rs.Value(QString::fromLatin1(field)));
}

const QString Source = QStringLiteral("cBPartner");

// The number a title text starts with; 0 when it starts with none.
qint32 LeadingNumber(const QString& text)
{
    // "12 Dott." gives 12, "Dott." gives 0. Leading blanks are dropped first, and a run of digits
    // too long for an int also gives 0, since toInt fails on it.
    const QString t = text.trimmed();
    int n = 0;
    while (n < t.size() && t.at(n).isDigit())
        ++n;
    return n == 0 ? 0 : t.left(n).toInt();
}

// Never returns, so a caller may go on after it as if the row existed.
[[noreturn]] void Gone(const QString& what)
{
    DataError::Throw(DataError::RowNotFound, Source, what);
}

} // namespace

namespace {

// Tells the two kinds of MBPS2 row apart: "cn " counts as a contact, and whatever is not CN, an
// empty type included, is taken as an address.
bool IsContact(const Recordset& rs)
{
    return Text(rs, "BPTYP").trimmed().compare(QLatin1String("CN"), Qt::CaseInsensitive) == 0;
}

// Leaves state empty, which marks the row as unchanged. name is put together here for display;
// fname and sname are what the save compares and writes.
BPContactRow ContactOf(const Recordset& rs)
{
    BPContactRow c;
    c.id = rs.Value(QStringLiteral("PARID")).toInt();
    c.fname = Text(rs, "FNAME");
    c.sname = Text(rs, "SNAME");
    c.name = c.fname + QLatin1Char(' ') + c.sname;
    c.tel = Text(rs, "TELP1");
    c.cell = Text(rs, "MOBNR");
    c.email = Text(rs, "EMAIL");
    c.note = Text(rs, "ETEXT");
    c.title = Text(rs, "TITID");
    c.fax = Text(rs, "TELFX");
    c.office = Text(rs, "LOCCO");
    c.web = Text(rs, "BPURL");
    return c;
}

// Leaves state and roleText empty; role holds the bare PARCD code. A column added here belongs in
// Same and SaveAddress too, otherwise a change of it elsewhere goes unnoticed or is never written.
BPAddressRow AddressOf(const Recordset& rs)
{
    BPAddressRow a;
    a.id = rs.Value(QStringLiteral("PARID")).toInt();
    a.name = Text(rs, "FNAME");
    a.city = Text(rs, "CITYB");
    a.addr = Text(rs, "ADDR1");
    a.cap = Text(rs, "ZIPCD");
    a.tel = Text(rs, "TELP1");
    a.fax = Text(rs, "TELFX");
    a.web = Text(rs, "BPURL");
    a.email = Text(rs, "EMAIL");
    a.piva = Text(rs, "IVACD");
    a.codf = Text(rs, "FISCD");
    a.role = Text(rs, "PARCD");
    a.prov = Text(rs, "REGID");
    a.nciv = Text(rs, "CIVNR");
    a.title = Text(rs, "TITID");
    a.land = Text(rs, "LANID");
    a.note = Text(rs, "ETEXT");
    return a;
}

// The columns of MBPS3 itself (the bank's and branch's names come from the
// bank register through LBPBANKS).
BPBankRow BankOf(const Recordset& rs)
{
    // bank and agency stay empty here, because the save calls this on a plain MBPS3 row; Read adds
    // them afterwards.
    BPBankRow b;
    b.id = rs.Value(QStringLiteral("BNKID")).toInt();
    b.abi = Text(rs, "ABICD");
    b.cab = Text(rs, "CABCD");
    b.cc = Text(rs, "CCNCD");
    b.cin = Text(rs, "CINCD");
    b.iban = Text(rs, "IBAN");
    // A row without a SWIFT value is an ordinary account.
    b.type = rs.Value(QStringLiteral("SWIFT")).toInt() != 0 ? QStringLiteral("S") : QStringLiteral("I");
    return b;
}

// The stored columns of two readings of one row, as the card holds them.
bool Same(const BPAddressRow& a, const BPAddressRow& b)
{
    // The id is left out since AsLoaded has already matched it, the state because it belongs to
    // the card, and roleText because AddressOf never fills it.
    return std::tie(a.name, a.city, a.addr, a.cap, a.tel, a.fax, a.web, a.email, a.piva, a.codf, a.role, a.prov,
                    a.nciv, a.title, a.land, a.note)
        == std::tie(b.name, b.city, b.addr, b.cap, b.tel, b.fax, b.web, b.email, b.piva, b.codf, b.role, b.prov,
                    b.nciv, b.title, b.land, b.note);
}

// The joined name is not compared: it follows from fname and sname, which are.
bool Same(const BPContactRow& a, const BPContactRow& b)
{
    return std::tie(a.tel, a.cell, a.email, a.note, a.fname, a.sname, a.title, a.fax, a.office, a.web)
        == std::tie(b.tel, b.cell, b.email, b.note, b.fname, b.sname, b.title, b.fax, b.office, b.web);
}

// bank and agency must stay out. Read fills them from LBPBANKS but BankOf on an MBPS3 row does
// not, so comparing them would refuse the save of an account that has a bank name.
bool Same(const BPBankRow& a, const BPBankRow& b)
{
    return std::tie(a.abi, a.cab, a.cc, a.cin, a.iban, a.type) == std::tie(b.abi, b.cab, b.cc, b.cin, b.iban, b.type);
}

// The stored row is still the one the card loaded under its id.
template <class Row>
bool AsLoaded(const QList<Row>& loaded, qint32 id, const Row& stored)
{
    // Compares the stored row with the loaded one, not with the edited one. If the card loaded tel
    // "100", the user typed "200" and the table now holds "300", the answer is false and the save
    // is refused.
    for (const Row& r : loaded)
        if (r.id == id)
            return Same(r, stored);
    return false; // a row the card never read: nothing to write over
}

} // namespace

std::optional<std::variant<BPAddressRow, BPContactRow>> cPartnerStore::Role(qint32 parid)
{
    // The last argument of GetRS is 1 where this code only reads, and 2 where it adds, rewrites or
    // deletes through the recordset.
    RecordsetPtr rs = m_db.GetRS(QStringLiteral("SELECT * FROM MBPS2 WHERE PARID = ?"), {parid}, 1);
    if (rs->Eof())
        return std::nullopt;
    if (IsContact(*rs))
        return ContactOf(*rs);
    return AddressOf(*rs);
}

// An unknown partner gives three empty lists, not an error. The result also serves as the loaded
// argument of a later Save, so the caller has to keep an unedited copy beside the rows it changes.
PartnerRows cPartnerStore::Read(qint32 bpsid)
{
    PartnerRows rows;
    RecordsetPtr rs = m_db.GetRS(QStringLiteral("SELECT * FROM MBPS2 WHERE BPSID = ? ORDER BY PARID"), {bpsid}, 1);
    for (; !rs->Eof(); rs->MoveNext()) {
        // Both kinds share MBPS2, so one pass splits them; each list keeps the PARID order.
        if (IsContact(*rs))
            rows.contacts.append(ContactOf(*rs));
        else
            rows.addresses.append(AddressOf(*rs));
    }
    RecordsetPtr bk = m_db.GetRS(QStringLiteral("SELECT * FROM LBPBANKS WHERE BPSID = ? ORDER BY BNKID"), {bpsid}, 1);
    for (; !bk->Eof(); bk->MoveNext()) {
        BPBankRow b = BankOf(*bk);
        b.bank = Text(*bk, "ABITX");
        b.agency = Text(*bk, "CABTX");
        rows.banks.append(b);
    }
    return rows;
}

// A step that throws skips the Commit, so the master row and the rows below it are stored together
// or not at all.
qint32 cPartnerStore::Save(Recordset& master, qint32 bpsid, const PartnerRows& rows, const PartnerRows& loaded)
{
    TransactionScope tx(m_db, TransactionScope::Immediate);
    // For a new partner the 0 passed in is replaced here by the id just given; the rows below
    // would otherwise be stored under partner 0.
    bpsid = SaveMaster(master, bpsid);
    SaveAddresses(rows, loaded, bpsid);
    SaveBanks(rows, loaded, bpsid);
    tx.Commit();
    return bpsid;
}

qint32 cPartnerStore::SaveMaster(Recordset& master, qint32 bpsid)
{
    static const QString select = QStringLiteral("SELECT * FROM MBPS1 WHERE BPSID = ?");
    if (bpsid <= 0) {
        // The query only opens a writable recordset on MBPS1 for AddNew; whatever it finds under
        // id 0 is not used.
        RecordsetPtr row = m_db.GetRS(select, {0}, 2);
        row->AddNew();
        clsDB::CopyRec(master, *row);
        row->Update();
        // The id is read back only after Update has stored the row. Without a positive one the
        // save stops here, before address or bank rows could be written with a BPSID that leads
        // nowhere.
        bpsid = row->Value(QStringLiteral("BPSID")).toInt();
        if (bpsid <= 0)
            DataError::Throw(DataError::RowNotFound, QStringLiteral("cBPartner"),
                             QStringLiteral("Il business partner non ha ricevuto il suo numero"));
    } else {
        // The partner is held for the whole save, first of its rows, so that
        // a delete or a save elsewhere either happened before (and is seen
        // here) or waits.
        RecordsetPtr row = CardSave::ReadStored(m_db, QStringLiteral("MBPS1"), QStringLiteral("BPSID"), bpsid, master);
        if (row->Eof())
            Gone(QStringLiteral("Il business partner non esiste più"));
        // Only the columns the user changed, each still as the card read it:
        // another workstation's edits of other fields stay.
        if (CardSave::WriteChanged(master, *row, Source, {QStringLiteral("BPSID")}))
            row->Update();
    }
    return bpsid;
}

// Takes the rows of every state; those with an empty one cost no query. bpsid must be the id
// SaveMaster returned, not the 0 of a new card.
void cPartnerStore::SaveAddresses(const PartnerRows& rows, const PartnerRows& loaded, qint32 bpsid)
{
    for (const BPAddressRow& r : rows.addresses)
        SaveAddress(r, loaded.addresses, bpsid);
    for (const BPContactRow& r : rows.contacts)
        SaveContact(r, loaded.contacts, bpsid);
}

void cPartnerStore::SaveBanks(const PartnerRows& rows, const PartnerRows& loaded, qint32 bpsid)
{
    for (const BPBankRow& r : rows.banks)
        SaveBank(r, loaded.banks, bpsid);
}

namespace {

// The write-through row of the state: a new one for "I", the stored one for
// "U" and "D"; null when there is nothing to write (an empty state, or a "D"
// row already gone). A "U" or "D" row is written over only as the card read
// it (asLoaded): one changed or a "U" row deleted elsewhere refuses the save.
RecordsetPtr RowFor(clsDB& db, const QString& table, const QString& key, const QString& state, qint32 id,
                    qint32 bpsid, const std::function<bool(const Recordset&)>& asLoaded)
{
    // An added row has nothing stored to compare with, so id and asLoaded are not used. The new
    // row is still blank: the caller fills in its columns, BPSID included, and calls Update.
    if (state == QLatin1String("I")) {
        RecordsetPtr rs = db.GetRS(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE ") + key +
                                       QStringLiteral(" = ?"),
                                   {0}, 2);
        rs->AddNew();
        return rs;
    }
    if (state != QLatin1String("U") && state != QLatin1String("D"))
        return nullptr;
    // Table and key names come from the callers' literals and are joined into the text, while the
    // ids are bound. The BPSID condition makes a row that belongs to another partner count as
    // missing: a "U" is refused, a "D" is taken as done.
    RecordsetPtr rs = db.GetRS(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE ") + key +
                                   QStringLiteral(" = ? AND BPSID = ?"),
                               {id, bpsid}, 2);
    if (rs->Eof()) {
        if (state == QLatin1String("D"))
            return nullptr; // already deleted elsewhere: done
        DataError::ThrowChangedElsewhere(Source);
    }
    // This stands before the delete as well as before the rewrite, so a row edited elsewhere is
    // not removed unseen. The check and the write need the same transaction around them, or the
    // row could change in between.
    if (!asLoaded(*rs))
        DataError::ThrowChangedElsewhere(Source);
    // A deletion is finished here; the null tells the caller that no columns are left to write.
    if (state == QLatin1String("D")) {
        rs->Delete();
        return nullptr;
    }
    return rs;
}

} // namespace

void cPartnerStore::SaveAddress(const BPAddressRow& r, const QList<BPAddressRow>& loaded, qint32 bpsid)
{
    // The lambda captures by reference, which holds because RowFor calls it before returning and
    // does not keep it.
    RecordsetPtr rs = RowFor(m_db, QStringLiteral("MBPS2"), QStringLiteral("PARID"), r.state, r.id, bpsid,
                             [&](const Recordset& stored) { return AsLoaded(loaded, r.id, AddressOf(stored)); });
    if (!rs)
        return;
    // Sets the type on every write, so IsContact sends the row to the addresses at the next Read.
    // On a "U" row all columns are written, changed or not; AsLoaded has by then shown that the
    // stored ones are still those the card read.
    rs->SetValue(QStringLiteral("BPTYP"), QStringLiteral("AD"));
    rs->SetValue(QStringLiteral("BPSID"), bpsid);
    rs->SetValue(QStringLiteral("FNAME"), r.name);
    rs->SetValue(QStringLiteral("CITYB"), r.city);
    rs->SetValue(QStringLiteral("ADDR1"), r.addr);
    rs->SetValue(QStringLiteral("ZIPCD"), r.cap);
    rs->SetValue(QStringLiteral("TELP1"), r.tel);
    rs->SetValue(QStringLiteral("TELFX"), r.fax);
    rs->SetValue(QStringLiteral("BPURL"), r.web);
    rs->SetValue(QStringLiteral("EMAIL"), r.email);
    rs->SetValue(QStringLiteral("IVACD"), r.piva);
    rs->SetValue(QStringLiteral("FISCD"), r.codf);
    rs->SetValue(QStringLiteral("PARCD"), r.role);
    rs->SetValue(QStringLiteral("REGID"), r.prov);
    rs->SetValue(QStringLiteral("CIVNR"), r.nciv);
    rs->SetValue(QStringLiteral("TITID"), r.title);
    rs->SetValue(QStringLiteral("LANID"), r.land);
    rs->SetValue(QStringLiteral("ETEXT"), r.note);
    rs->Update();
}

void cPartnerStore::SaveContact(const BPContactRow& r, const QList<BPContactRow>& loaded, qint32 bpsid)
{
    RecordsetPtr rs = RowFor(m_db, QStringLiteral("MBPS2"), QStringLiteral("PARID"), r.state, r.id, bpsid,
                             [&](const Recordset& stored) { return AsLoaded(loaded, r.id, ContactOf(stored)); });
    if (!rs)
        return;
    // Both the type and the role code say CN; IsContact looks at BPTYP alone.
    rs->SetValue(QStringLiteral("BPTYP"), QStringLiteral("CN"));
    rs->SetValue(QStringLiteral("PARCD"), QStringLiteral("CN"));
    rs->SetValue(QStringLiteral("BPSID"), bpsid);
    rs->SetValue(QStringLiteral("TELP1"), r.tel);
    rs->SetValue(QStringLiteral("MOBNR"), r.cell);
    rs->SetValue(QStringLiteral("EMAIL"), r.email);
    rs->SetValue(QStringLiteral("ETEXT"), r.note);
    rs->SetValue(QStringLiteral("FNAME"), r.fname);
    rs->SetValue(QStringLiteral("SNAME"), r.sname);
    // The title may carry text after its number, and only the number is stored: "3 Sig." becomes
    // 3, and a title without a leading number becomes 0. SaveAddress stores its title as it
    // stands.
    rs->SetValue(QStringLiteral("TITID"), LeadingNumber(r.title));
    rs->SetValue(QStringLiteral("TELFX"), r.fax);
    rs->SetValue(QStringLiteral("LOCCO"), r.office);
    rs->SetValue(QStringLiteral("BPURL"), r.web);
    rs->Update();
}

void cPartnerStore::SaveBank(const BPBankRow& r, const QList<BPBankRow>& loaded, qint32 bpsid)
{
    RecordsetPtr rs = RowFor(m_db, QStringLiteral("MBPS3"), QStringLiteral("BNKID"), r.state, r.id, bpsid,
                             [&](const Recordset& stored) { return AsLoaded(loaded, r.id, BankOf(stored)); });
    if (!rs)
        return;
    // bank and agency are not written, as they are no columns of MBPS3.
    rs->SetValue(QStringLiteral("BPSID"), bpsid);
    rs->SetValue(QStringLiteral("ABICD"), r.abi);
    rs->SetValue(QStringLiteral("CABCD"), r.cab);
    rs->SetValue(QStringLiteral("CCNCD"), r.cc);
    rs->SetValue(QStringLiteral("CINCD"), r.cin);
    rs->SetValue(QStringLiteral("IBAN"), r.iban);
    // The counterpart of BankOf: "S" is stored as true and read back as "S", any other type as
    // false and read back as "I".
    rs->SetValue(QStringLiteral("SWIFT"), r.type == QLatin1String("S"));
    rs->Update();
}

// ---- Delete -------------------------------------------------------------------

bool cPartnerStore::Exists(const QString& table, const QString& where, qint32 bpsid)
{
    if (!m_db.TableExists(table))
        return false; // its area is not built: nothing can refer from there
    // table and where are joined into the statement, so they must be fixed texts such as those in
    // DeleteBlocker. where needs exactly one placeholder, because bpsid is the only value bound.
    RecordsetPtr rs =
        m_db.GetRS(QStringLiteral("SELECT 1 FROM ") + table + QStringLiteral(" WHERE ") + where, {bpsid}, 1);
    return !rs->Eof();
}

// Changes nothing, so it can be asked at any time; Delete repeats it inside its own transaction,
// where the answer still counts when the rows go.
QString cPartnerStore::DeleteBlocker(qint32 bpsid)
{
    struct Check
    {
        const char* table;
        const char* where;
        const char* line;
    };
    static const char* const sales = "Attenzione: esistono documenti di vendita per il business partner selezionato!";
    static const char* const delivery =
        "Attenzione: esistono documenti di consegna per il business partner selezionato!";
    static const char* const invoices = "Attenzione: esistono fatture per il business partner selezionato!";
    static const char* const purchase =
        "Attenzione: esistono documenti di acquisto/ingresso per il business partner selezionato!";
    static const char* const stock =
        "Attenzione: esistono movimenti o giacenze di magazzino per il business partner selezionato!";
    // The order decides the warning: a partner with rows in both DODV1 and DFAT1 gets the sales
    // line. The conditions on PARID bind the partner's own id, and only for rows with PARCD 'A'. A
    // STOCK row blocks only with a quantity other than zero; one whose quantities are all 0 or
    // NULL does not, since NULL <> 0 is not true in SQL.
    static const Check checks[] = {
        {"DODV1", "BPSID = ?", sales},
        {"DODV3", "DELID = ?", sales},
        {"DODV4", "PARCD = 'A' AND PARID = ?", sales},
        {"DDEL1", "BPSID = ?", delivery},
        {"DDEL3", "DELID = ?", delivery},
        {"DDEL4", "PARCD = 'A' AND PARID = ?", delivery},
        {"DFAT1", "BPSID = ?", invoices},
        {"DFAT4", "PARCD = 'A' AND PARID = ?", invoices},
        {"DODA1", "BPSID = ?", purchase},
        {"DODA4", "PARCD = 'A' AND PARID = ?", purchase},
        {"DFIN1", "BPSID = ?", "Attenzione: esistono documenti contabili per il business partner selezionato!"},
        {"DMOV2", "BPSID = ?", stock},
        {"STOCK", "BPSID = ? AND (FREQY <> 0 OR LOCQY <> 0 OR NAVQY <> 0 OR CLIQY <> 0 OR CLEQY <> 0)", stock},
    };
    for (const Check& c : checks)
        if (Exists(QString::fromLatin1(c.table), QString::fromLatin1(c.where), bpsid))
            return QString::fromUtf8(c.line);
    return {};
}

// An id without rows also returns an empty text, so empty means "not refused", not "something was
// deleted".
QString cPartnerStore::Delete(qint32 bpsid)
{
    TransactionScope tx(m_db);
    const QString blocker = DeleteBlocker(bpsid);
    // Leaves without a Commit; up to here the transaction has only read.
    if (!blocker.isEmpty())
        return blocker;
    // The partner row first: a save elsewhere that holds it is waited for, and
    // its new rows go with the others.
    m_db.Exec(QStringLiteral("DELETE FROM MBPS1 WHERE BPSID = ?"), {bpsid});
    m_db.Exec(QStringLiteral("DELETE FROM MBPS2 WHERE BPSID = ?"), {bpsid});
    m_db.Exec(QStringLiteral("DELETE FROM MBPS3 WHERE BPSID = ?"), {bpsid});
    tx.Commit();
    return {};
}
