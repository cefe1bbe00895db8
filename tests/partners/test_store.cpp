// The partner store: reading a partner's rows, the one-transaction save by row
// state, two workstations, and the delete with its reference checks.
#include "PartnersFixture.h"

#include "DataError.h"
#include "Recordset.h"
#include "TransactionScope.h"
#include "cPartnerStore.h"
#include "clsDB.h"
#include "modDBMain.h"

#include <functional>
#include <vector>

namespace partners_test {
namespace {

// Most tests get the partner's own row through here and hand it to Save together with the detail
// rows. The recordset stays tied to the connection it was opened on, so a test with two
// workstations opens one per connection.
RecordsetPtr Master(clsDB& db, qint32 bpsid)
{
    return db.GetRS(QStringLiteral("SELECT * FROM MBPS1 WHERE BPSID = ?"), {bpsid}, 2);
}

// Builds an unsaved partner. The query for id 0 serves to get a recordset with the table's
// columns, and AddNew then starts a fresh row in it. BPSID is left unset on purpose: Save is
// called with id 0 and returns the id the partner was stored under.
RecordsetPtr NewMaster(clsDB& db, const QString& kind, const QString& name)
{
    RecordsetPtr rs = Master(db, 0);
    rs->AddNew();
    rs->SetValue(QStringLiteral("BPTYP"), kind);
    rs->SetValue(QStringLiteral("NAME1"), name);
    rs->SetValue(QStringLiteral("LANID"), QStringLiteral("IT "));
    return rs;
}

// An address as the card holds it before its first save: state "I" marks it for insertion and its
// id is left alone. The note is filled so that a test can check it survives the round trip through
// Save and Read.
BPAddressRow Address(const QString& name)
{
    BPAddressRow a;
    a.state = QStringLiteral("I");
    a.name = name;
    a.city = QStringLiteral("Milano");
    a.role = QStringLiteral("DM");
    a.land = QStringLiteral("IT");
    a.note = QStringLiteral("nota");
    return a;
}

// Just the surname is given. First name and title stay empty, which is the case where Read has to
// supply "0" for the title and a name that begins with a blank.
BPContactRow Contact(const QString& surname)
{
    BPContactRow c;
    c.state = QStringLiteral("I");
    c.sname = surname;
    c.web = QStringLiteral("www.esempio.it");
    return c;
}

// A foreign bank row in the form the card uses: the word SWIFT stands in both abi and cab, and the
// code itself travels in iban. Save turns this into a row with SWIFT = 1, and Read must rebuild
// type "S" and the code in iban from it.
BPBankRow Swift(const QString& code)
{
    BPBankRow b;
    b.state = QStringLiteral("I");
    b.abi = b.cab = QStringLiteral("SWIFT");
    b.iban = code;
    b.type = QStringLiteral("S");
    return b;
}

class StoreTest : public PartnersTest
{
protected:
    // Goes through toLongLong, so a NULL or missing result counts as 0 and does not fail by
    // itself.
    qint64 Count(const QString& sql, const QVariantList& params = {}) { return Value(sql, params).toLongLong(); }
    // One total over the three tables, to show that a refused save or delete left no row behind
    // and took none away. It is a plain sum: one row added and another removed would cancel out,
    // and a changed value does not show. Tests that need more check the values as well.
    qint64 Rows() { return Count(QStringLiteral("SELECT (SELECT COUNT(*) FROM MBPS1) + (SELECT COUNT(*) FROM MBPS2) "
                                                 "+ (SELECT COUNT(*) FROM MBPS3)")); }
};

TEST_P(StoreTest, NewPartnerStoresEveryRowUnderItsNewId)
{
    cPartnerStore store(DB());
    RecordsetPtr m = NewMaster(DB(), QStringLiteral("S"), QStringLiteral("Nuovo Srl"));
    PartnerRows rows;
    rows.addresses = {Address(QStringLiteral("Sede")), Address(QStringLiteral("Magazzino"))};
    rows.contacts = {Contact(QStringLiteral("Verdi"))};
    rows.banks = {Swift(QStringLiteral("BCITITMM500"))};
    const qint32 id = store.Save(*m, 0, rows, {});
    // Partner 6 is already in the test data, so the new id has to lie above it. This is an ASSERT
    // because the checks below look everything up by this id.
    ASSERT_GT(id, 6);
    EXPECT_EQ(Value(QStringLiteral("SELECT NAME1 FROM MBPS1 WHERE BPSID = ?"), {id}).toString(), "Nuovo Srl");
    // Addresses and contacts share MBPS2 and are told apart by BPTYP: the two addresses are stored
    // as 'AD', the contact as 'CN'.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM MBPS2 WHERE BPSID = ? AND BPTYP = 'AD'"), {id}), 2);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM MBPS2 WHERE BPSID = ? AND BPTYP = 'CN' AND PARCD = 'CN'"),
                    {id}),
              1);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM MBPS3 WHERE BPSID = ? AND SWIFT = 1"), {id}), 1);

    // Read back: a contact without a title has 0, its web address stays, the
    // SWIFT row reopens as type "S".
    const PartnerRows back = store.Read(id);
    // The sizes are asserted before the rows are indexed, since reading past the end of an empty
    // list would bring down the whole test run instead of failing this test.
    ASSERT_EQ(back.contacts.size(), 1);
    EXPECT_EQ(back.contacts[0].title, "0");
    EXPECT_EQ(back.contacts[0].web, "www.esempio.it");
    // The displayed name is first name, blank, surname. With no first name the blank remains in
    // front, hence " Verdi" here against "Mario Bianchi" for a contact with both parts.
    EXPECT_EQ(back.contacts[0].name, " Verdi");
    ASSERT_EQ(back.banks.size(), 1);
    EXPECT_EQ(back.banks[0].type, "S");
    EXPECT_EQ(back.banks[0].iban, "BCITITMM500");
    ASSERT_EQ(back.addresses.size(), 2);
    // The second address saved is also the second one read, so the rows come back in the order
    // they were entered.
    EXPECT_EQ(back.addresses[1].name, "Magazzino");
    EXPECT_EQ(back.addresses[0].note, "nota");
    // Rows fresh from the database carry an empty state, which means unchanged. A later Save skips
    // them unless the card sets "I", "U" or "D".
    EXPECT_TRUE(back.addresses[0].state.isEmpty());
}

TEST_P(StoreTest, ReadShowsTheRowsOfThePartnerOnly)
{
    cPartnerStore store(DB());
    const PartnerRows rows = store.Read(1);
    ASSERT_EQ(rows.contacts.size(), 2);
    EXPECT_EQ(rows.contacts[0].name, " Rossi");
    EXPECT_EQ(rows.contacts[1].name, "Mario Bianchi");
    ASSERT_EQ(rows.addresses.size(), 1);
    EXPECT_EQ(rows.addresses[0].id, 11);
    ASSERT_EQ(rows.banks.size(), 1); // the firm's own rows (partner 0) are not the partner's
    EXPECT_EQ(rows.banks[0].bank, "Banca Uno");
    EXPECT_EQ(rows.banks[0].type, "I");
    // A partner without addresses gives an empty list, not an error.
    EXPECT_TRUE(store.Read(6).addresses.isEmpty());
}

// Each detail list holds rows in different situations: address 11 is changed, contact 10 deleted,
// contact 12 altered without being marked, and bank row 20 changed. A single Save has to treat
// each one by its state alone.
TEST_P(StoreTest, RowsAreWrittenByTheirState)
{
    cPartnerStore store(DB());
    // Two copies are kept: the rows as read and the rows as edited. Save takes both, so it can
    // compare what the card started from with what the database holds at the time of saving.
    const PartnerRows loaded = store.Read(1);
    PartnerRows rows = loaded;
    rows.addresses[0].state = QStringLiteral("U");
    rows.addresses[0].city = QStringLiteral("Asti");
    rows.contacts[0].state = QStringLiteral("D");
    rows.contacts[1].tel = QStringLiteral("999"); // unchanged state: not written
    rows.banks[0].state = QStringLiteral("U");
    rows.banks[0].cc = QStringLiteral("000000000123");
    RecordsetPtr m = Master(DB(), 1);
    // For an existing partner Save returns the id it was given. The master recordset has no edits
    // here, and the detail rows must be written all the same.
    EXPECT_EQ(store.Save(*m, 1, rows, loaded), 1);
    EXPECT_EQ(Value(QStringLiteral("SELECT CITYB FROM MBPS2 WHERE PARID = 11")).toString(), "Asti");
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM MBPS2 WHERE PARID = 10")), 0);
    EXPECT_TRUE(Value(QStringLiteral("SELECT TELP1 FROM MBPS2 WHERE PARID = 12")).isNull());
    EXPECT_EQ(Value(QStringLiteral("SELECT CCNCD FROM MBPS3 WHERE BNKID = 20")).toString(), "000000000123");
}

// Covers two kinds of failure, a value the database cannot hold and a row that is no longer there.
// In both the whole save must be undone, including the parts that would have succeeded alone.
TEST_P(StoreTest, AFailureWritesNothing)
{
    cPartnerStore store(DB());
    const qint64 before = Rows();
    // A new partner whose bank row does not fit its column.
    {
        RecordsetPtr m = NewMaster(DB(), QStringLiteral("C"), QStringLiteral("Fallito"));
        PartnerRows rows;
        rows.addresses = {Address(QStringLiteral("Sede"))};
        BPBankRow b;
        b.state = QStringLiteral("I");
        b.cc = QStringLiteral("123456789012345");
        rows.banks = {b};
        // The account number has 15 characters and is too long for CCNCD. The partner and its
        // address are valid, but they must not remain without the bank row.
        EXPECT_EQ(testdb::ErrorNumber([&] { store.Save(*m, 0, rows, {}); }), DataError::ValueTooLong);
        EXPECT_EQ(m->Value(QStringLiteral("NAME1")).toString(), "Fallito"); // the entries stay
    }
    // An edit whose changed contact is gone: the address deleted before it stays.
    {
        const PartnerRows loaded = store.Read(1);
        PartnerRows rows = loaded;
        rows.addresses[0].state = QStringLiteral("D");
        rows.contacts[0].state = QStringLiteral("U");
        // No contact has id 999, so the update finds nothing to change. That is reported as
        // ChangedElsewhere, as if another workstation had removed the row.
        rows.contacts[0].id = 999;
        RecordsetPtr m = Master(DB(), 1);
        m->SetValue(QStringLiteral("NAME1"), QStringLiteral("Cambiato"));
        EXPECT_EQ(testdb::ErrorNumber([&] { store.Save(*m, 1, rows, loaded); }), DataError::ChangedElsewhere);
        // The refused save leaves the new name pending in the recordset, so it is dropped
        // explicitly before the recordset goes out of scope.
        m->CancelUpdate();
    }
    EXPECT_EQ(Rows(), before);
    // Rows() compares counts and would miss a changed name, so the master row is checked
    // separately for the "Cambiato" of the refused save.
    EXPECT_EQ(Value(QStringLiteral("SELECT NAME1 FROM MBPS1 WHERE BPSID = 1")).toString(), "Alfa Spa");
    // A "D" row already gone counts as done.
    PartnerRows rows;
    BPAddressRow gone;
    gone.state = QStringLiteral("D");
    gone.id = 999;
    rows.addresses = {gone};
    RecordsetPtr m = Master(DB(), 1);
    // Unlike an update, a delete of a missing row already has the result the user wanted, so Save
    // goes through and returns the id.
    EXPECT_EQ(store.Save(*m, 1, rows, {}), 1);
}

// Both workstations create partners with several detail rows at once. Ids must not collide, and
// each detail row must hang on the partner of its own workstation.
TEST_P(StoreTest, TwoWorkstationsCreatingPartnersKeepThemApart)
{
    std::unique_ptr<clsDB> other = Database().OpenAnother();
    cPartnerStore here(DB()), there(*other);
    // Puts the tag into the names of the detail rows, so that a row filed under the wrong partner
    // can be recognised later. The bank code uses the first four characters: "Qui 0" gives "QUI
    // ITMM" and "La 0" gives "LA 0ITMM".
    auto rowsOf = [](const QString& tag) {
        PartnerRows r;
        r.addresses = {Address(tag + QStringLiteral(" sede")), Address(tag + QStringLiteral(" magazzino"))};
        r.contacts = {Contact(tag)};
        r.banks = {Swift(tag.left(4).toUpper() + QStringLiteral("ITMM"))};
        return r;
    };
    QList<qint32> ids;
    QStringList names;
    for (int round = 0; round < 3; ++round) {
        const QString a = QStringLiteral("Qui %1").arg(round), b = QStringLiteral("La %1").arg(round);
        RecordsetPtr ma = NewMaster(DB(), QStringLiteral("C"), a);
        RecordsetPtr mb = NewMaster(*other, QStringLiteral("S"), b);
        if (IsSQLite()) {
            // SQLite lets one writer at a time: one save after the other.
            ids << here.Save(*ma, 0, rowsOf(a), {}) << there.Save(*mb, 0, rowsOf(b), {});
        } else {
            // The other workstation's save is still open while this one saves.
            TransactionScope open(*other);
            // The outer scope keeps this save uncommitted while the other connection saves. The
            // second save must therefore neither wait for the first nor pick the id it has already
            // taken.
            const qint32 idb = there.Save(*mb, 0, rowsOf(b), {});
            ids << here.Save(*ma, 0, rowsOf(a), {});
            open.Commit();
            // Added after the other id although it was obtained first: ids and names are matched
            // by position below, and names receives a before b in each round.
            ids << idb;
        }
        names << a << b;
    }
    // A set drops duplicates, so equal sizes prove that all six ids differ.
    EXPECT_EQ(QSet<qint32>(ids.begin(), ids.end()).size(), ids.size());
    for (int i = 0; i < ids.size(); ++i) {
        EXPECT_EQ(Value(QStringLiteral("SELECT NAME1 FROM MBPS1 WHERE BPSID = ?"), {ids[i]}).toString(), names[i]);
        // The pattern ends in a blank and a percent sign: "Qui 0 %" finds "Qui 0 sede" and "Qui 0
        // magazzino" and no address of another tag. The contact is looked up apart because it
        // keeps its tag in SNAME.
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM MBPS2 WHERE BPSID = ? AND FNAME LIKE ?"),
                        {ids[i], names[i] + QStringLiteral(" %")}),
                  2);
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM MBPS2 WHERE BPSID = ? AND SNAME = ?"), {ids[i], names[i]}),
                  1);
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM MBPS3 WHERE BPSID = ?"), {ids[i]}), 1);
    }
}

// The card is open with an unsaved edit when the partner disappears. Saving must not bring the
// partner back, nor leave the new address in MBPS2 without a partner.
TEST_P(StoreTest, APartnerDeletedElsewhereIsRefusedWhole)
{
    std::unique_ptr<clsDB> other = Database().OpenAnother();
    cPartnerStore here(DB()), there(*other);
    RecordsetPtr m = Master(DB(), 6); // the card is open here
    m->SetValue(QStringLiteral("TELP1"), QStringLiteral("011 9"));
    // Delete answers with a text: empty means the partner was removed, otherwise it holds the
    // reason for the refusal.
    EXPECT_TRUE(there.Delete(6).isEmpty());
    PartnerRows rows;
    rows.addresses = {Address(QStringLiteral("Nuova sede"))};
    // A missing master row has its own error, RowNotFound, while a missing detail row gives
    // ChangedElsewhere.
    EXPECT_EQ(testdb::ErrorNumber([&] { here.Save(*m, 6, rows, {}); }), DataError::RowNotFound);
    m->CancelUpdate();
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM MBPS2 WHERE BPSID = 6")), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM MBPS1 WHERE BPSID = 6")), 0);
}

// Both recordsets are read before either is saved, so each holds an old value of the column the
// other one changes. Both edits can survive only if a save writes the columns changed in its own
// recordset and leaves the rest alone.
TEST_P(StoreTest, EditsOfDifferentFieldsAtTwoWorkstationsBothStay)
{
    std::unique_ptr<clsDB> other = Database().OpenAnother();
    cPartnerStore here(DB()), there(*other);
    RecordsetPtr a = Master(DB(), 2);
    RecordsetPtr b = Master(*other, 2);
    a->SetValue(QStringLiteral("TELP1"), QStringLiteral("080 1"));
    b->SetValue(QStringLiteral("EMAIL"), QStringLiteral("beta@esempio.it"));
    here.Save(*a, 2, {}, {});
    there.Save(*b, 2, {}, {});
    a->CancelUpdate();
    b->CancelUpdate();
    EXPECT_EQ(Value(QStringLiteral("SELECT TELP1 FROM MBPS1 WHERE BPSID = 2")).toString(), "080 1");
    EXPECT_EQ(Value(QStringLiteral("SELECT EMAIL FROM MBPS1 WHERE BPSID = 2")).toString(), "beta@esempio.it");
    // A column neither side touched must also keep its value.
    EXPECT_EQ(Value(QStringLiteral("SELECT NAME2 FROM MBPS1 WHERE BPSID = 2")).toString(), "Divisione Sud");
}

// Two workstations with the card of partner 1 open: the first saves, then
// the second, whose card was read before. A change of what the second writes
// over (a column it changed, a row it rewrites or deletes) refuses its save
// whole; a change of anything else stays beside its own.
TEST_P(StoreTest, TwoWorkstationsOnOneCard)
{
    using Edit = std::function<void(Recordset& master, PartnerRows& rows)>;
    // Makes an edit of one master column. The lambda copies just the two pointers, which is fine
    // for string literals because they live as long as the program.
    auto set = [](const char* column, const char* value) {
        return [=](Recordset& m, PartnerRows&) { m.SetValue(QLatin1String(column), QString::fromUtf8(value)); };
    };
    // Joins two edits into one. They are captured by value, since the parameters are gone by the
    // time the result is called.
    auto both = [](Edit a, Edit b) {
        return [=](Recordset& m, PartnerRows& r) {
            a(m, r);
            b(m, r);
        };
    };
    // This edit and the next touch the same address in different columns. For master columns that
    // would be allowed, but a detail row is rewritten as a whole, so the second save is refused.
    const Edit addressCity = [](Recordset&, PartnerRows& r) {
        r.addresses[0].state = QStringLiteral("U");
        r.addresses[0].city = QStringLiteral("Asti");
    };
    const Edit addressTel = [](Recordset&, PartnerRows& r) {
        r.addresses[0].state = QStringLiteral("U");
        r.addresses[0].tel = QStringLiteral("011 9");
    };
    const Edit contactTel = [](Recordset&, PartnerRows& r) {
        r.contacts[0].state = QStringLiteral("U");
        r.contacts[0].tel = QStringLiteral("444");
    };
    const Edit contactGone = [](Recordset&, PartnerRows& r) { r.contacts[0].state = QStringLiteral("D"); };
    // Works on contact 12, whereas the two contact edits above work on contact 10. This gives the
    // case where both workstations change contacts without meeting on one row.
    const Edit otherContactTel = [](Recordset&, PartnerRows& r) {
        r.contacts[1].state = QStringLiteral("U");
        r.contacts[1].tel = QStringLiteral("555");
    };
    const Edit bankAccount = [](Recordset&, PartnerRows& r) {
        r.banks[0].state = QStringLiteral("U");
        r.banks[0].cc = QStringLiteral("000000000777");
    };
    const Edit bankGone = [](Recordset&, PartnerRows& r) { r.banks[0].state = QStringLiteral("D"); };
    auto newAddress = [](const char* name) {
        return [=](Recordset&, PartnerRows& r) { r.addresses.append(Address(QString::fromUtf8(name))); };
    };
    // One scenario per entry. The first edit is saved without conflict, then the second is tried
    // from a card read earlier. In "a field emptied", for example, FNKEY starts as 'ALF', the
    // first save clears it and the second wants "ALFA": an emptied field counts as changed too, so
    // the second is refused.
    const struct
    {
        const char* name;
        Edit first, second;
        bool refused;
        // Checked after both saves where the second is kept.
        std::vector<std::pair<const char*, const char*>> stored;
    } cases[] = {
        {"the same field", set("TELP1", "02 1111111"), both(set("TELP1", "02 2222222"), set("EMAIL", "b@esempio.it")),
         true, {}},
        // Equal for the databases' comparison, which ignores case.
        {"the same field, in capitals", set("NAME1", "ALFA SPA"), set("NAME1", "Alfa S.p.A."), true, {}},
        {"a field emptied", set("FNKEY", ""), set("FNKEY", "ALFA"), true, {}},
        {"different fields", set("TELP1", "02 1111111"), set("EMAIL", "b@esempio.it"), false,
         {{"SELECT TELP1 FROM MBPS1 WHERE BPSID = 1", "02 1111111"},
          {"SELECT EMAIL FROM MBPS1 WHERE BPSID = 1", "b@esempio.it"}}},
        {"one address, different fields", addressCity, addressTel, true, {}},
        {"a contact deleted, then changed", contactGone, contactTel, true, {}},
        {"a contact changed, then deleted", contactTel, contactGone, true, {}},
        {"a bank row changed, then deleted", bankAccount, bankGone, true, {}},
        {"a bank row deleted, then changed", bankGone, bankAccount, true, {}},
        {"different rows", contactTel, both(otherContactTel, addressCity), false,
         {{"SELECT TELP1 FROM MBPS2 WHERE PARID = 10", "444"},
          {"SELECT TELP1 FROM MBPS2 WHERE PARID = 12", "555"},
          {"SELECT CITYB FROM MBPS2 WHERE PARID = 11", "Asti"}}},
        {"a row added by both", newAddress("Sede A"), newAddress("Sede B"), false,
         {{"SELECT COUNT(*) FROM MBPS2 WHERE BPSID = 1 AND FNAME IN ('Sede A', 'Sede B')", "2"}}},
        {"a row deleted by both", contactGone, contactGone, false,
         {{"SELECT COUNT(*) FROM MBPS2 WHERE PARID = 10", "0"}}},
    };
    std::unique_ptr<clsDB> other = Database().OpenAnother();
    // Flattens every column of the partner's rows in the three tables into one list of texts, so
    // that two moments can be compared with a single check. The detail rows are sorted by key
    // because a query without ORDER BY promises no order.
    auto image = [this] {
        QStringList rows;
        for (const char* sql : {"SELECT * FROM MBPS1 WHERE BPSID = 1", "SELECT * FROM MBPS2 WHERE BPSID = 1 ORDER BY PARID",
                                "SELECT * FROM MBPS3 WHERE BPSID = 1 ORDER BY BNKID"})
            for (RecordsetPtr rs = DB().GetRS(QString::fromLatin1(sql)); !rs->Eof(); rs->MoveNext())
                for (int i = 0; i < rs->FieldCount(); ++i)
                    rows << modDBMain::NullToStr(rs->Value(i));
        return rows;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same rows, since the one before may have changed, deleted or
        // added some. Deleting by BPSID also removes added addresses with ids of their own, and
        // the fixed ids 10, 11, 12 and 20 are what the expected queries refer to.
        for (const char* sql :
             {"DELETE FROM MBPS1 WHERE BPSID = 1", "DELETE FROM MBPS2 WHERE BPSID = 1", "DELETE FROM MBPS3 WHERE BPSID = 1",
              "INSERT INTO MBPS1 (BPSID, BPTYP, NAME1, FNKEY, TITID, ADDR1, CIVNR, ZIPCD, CITYN, REGID, LANID, TELP1, "
              "IVACD, TYDID, PAYID, VALEN, BPDEF) VALUES (1, 'C', 'Alfa Spa', 'ALF', 1, 'Via Roma', '1', '20100', "
              "'Milano', 'MI', 'IT', '02 1', 'IT001', 3, 4, 0, 0)",
              "INSERT INTO MBPS2 (PARID, BPSID, BPTYP, PARCD, FNAME, SNAME, TITID, ADDR1, CITYB, REGID, LANID, TELP1, "
              "TELFX) VALUES (10, 1, 'CN', 'CN', NULL, 'Rossi', 1, NULL, NULL, NULL, NULL, '333', NULL), "
              "(11, 1, 'AD', 'DM', 'Magazzino Alfa', NULL, NULL, 'Via Po', 'Torino', 'TO  ', 'IT', NULL, '011 2'), "
              "(12, 1, 'CN', 'CN', 'Mario', 'Bianchi', NULL, NULL, NULL, NULL, NULL, NULL, NULL)",
              "INSERT INTO MBPS3 (BNKID, BPSID, ABICD, CABCD) VALUES (20, 1, '01005', '01600')"})
            DB().Exec(QString::fromLatin1(sql));
        cPartnerStore here(DB()), there(*other);
        // Both cards are open before either saves.
        RecordsetPtr a = Master(DB(), 1), b = Master(*other, 1);
        // Both sides read before the first save, so loadedB is out of date by the time the second
        // save uses it. Reading it any later would hide the conflict the case is about.
        const PartnerRows loadedA = here.Read(1), loadedB = there.Read(1);
        PartnerRows rowsA = loadedA, rowsB = loadedB;
        c.first(*a, rowsA);
        // Not wrapped in ErrorNumber: the first save has to succeed in every case, and an
        // exception here fails the test.
        here.Save(*a, 1, rowsA, loadedA);
        c.second(*b, rowsB);
        // Taken between the two saves, so it already contains the first one's changes. A refused
        // second save must leave exactly this picture.
        const QStringList before = image();
        const long error = testdb::ErrorNumber([&] { there.Save(*b, 1, rowsB, loadedB); });
        if (c.refused) {
            EXPECT_EQ(error, DataError::ChangedElsewhere);
            EXPECT_EQ(image(), before);
            // The card keeps what its user typed.
            EXPECT_EQ(rowsB.contacts.size() + rowsB.addresses.size() + rowsB.banks.size(),
                      loadedB.contacts.size() + loadedB.addresses.size() + loadedB.banks.size());
        } else {
            // ErrorNumber gives 0 when the call raised nothing.
            EXPECT_EQ(error, 0);
            // Values are compared as text, counts included, which is why the expected number of
            // added addresses is written "2".
            for (const auto& [sql, value] : c.stored)
                EXPECT_EQ(modDBMain::NullToStr(Value(QString::fromLatin1(sql))), QString::fromUtf8(value)) << sql;
        }
        a->CancelUpdate();
        b->CancelUpdate();
    }
}

// Two saves of one field at the same moment: the partner's row is held by
// the first, so the second reads what the first stored and is refused.
TEST_P(StoreTest, TwoSavesOfOneFieldAtOnceOneIsRefused)
{
    constexpr int kRounds = 6;
    const testdb::RaceOutcome race =
        testdb::RaceSaves(Database(), kRounds, DataError::ChangedElsewhere, [](clsDB& db, int side, int round) {
            // The callback does the reading and editing, and the closure it returns does nothing
            // but save. This keeps the preparation of both sides apart from the saves that are
            // meant to collide.
            RecordsetPtr m = Master(db, 2);
            const PartnerRows loaded = cPartnerStore(db).Read(2);
            // Round and side are both part of the number, so the two sides never write the same
            // value: round 3 and side 1 give "080 31".
            m->SetValue(QStringLiteral("TELP1"), QStringLiteral("080 %1%2").arg(round).arg(side));
            // The closure holds its own copies of the recordset pointer and the rows but only a
            // reference to the connection, which must outlive it. The same rows are passed as
            // edited and as loaded, so the telephone number is the only change.
            return [&db, m, loaded] { cPartnerStore(db).Save(*m, 2, loaded, loaded); };
        });
    // Two saves in each of the 6 rounds make 12: 6 stored, 6 refused with ChangedElsewhere, and
    // none ending in another error such as a lock failure.
    EXPECT_EQ(race.failed, 0);
    EXPECT_EQ(race.saved, kRounds);
    EXPECT_EQ(race.refused, kRounds);
}

// Stand-ins of the later areas' tables, with just the columns that refer to a
// partner; every reference refuses the delete with its line.
TEST_P(StoreTest, DeleteIsRefusedByEveryKindOfReference)
{
    // The column list serves twice, as the body of CREATE TABLE and as the source of the names for
    // the INSERT. The values in row must therefore follow its order.
    struct Case
    {
        const char* table;
        const char* columns;
        const char* row;
        const char* line;
    };
    const char* sales = "Attenzione: esistono documenti di vendita per il business partner selezionato!";
    const char* delivery = "Attenzione: esistono documenti di consegna per il business partner selezionato!";
    const char* invoices = "Attenzione: esistono fatture per il business partner selezionato!";
    const char* purchase = "Attenzione: esistono documenti di acquisto/ingresso per il business partner selezionato!";
    const char* stock = "Attenzione: esistono movimenti o giacenze di magazzino per il business partner selezionato!";
    // Each entry holds a reference to partner 1 that is enough to block the delete by itself. In
    // the STOCK entry four quantities are 0 and only CLEQY is 2, so a single quantity other than
    // zero already counts.
    const Case cases[] = {
        {"DODV1", "DOCTP VARCHAR(3), BPSID INTEGER", "'ODV', 1", sales},
        {"DODV3", "DOCID INTEGER, DELID INTEGER", "1, 1", sales},
        {"DODV4", "DOCID INTEGER, PARID INTEGER, PARCD VARCHAR(3)", "1, 1, 'A'", sales},
        {"DDEL1", "DOCTP VARCHAR(3), BPSID INTEGER", "'CON', 1", delivery},
        {"DDEL3", "DOCID INTEGER, DELID INTEGER", "1, 1", delivery},
        {"DDEL4", "DOCID INTEGER, PARID INTEGER, PARCD VARCHAR(3)", "1, 1, 'A'", delivery},
        {"DFAT1", "DOCTP VARCHAR(3), FTYPE VARCHAR(1), BPSID INTEGER", "'FAT', 'C', 1", invoices},
        {"DFAT4", "DOCID INTEGER, PARID INTEGER, PARCD VARCHAR(3)", "1, 1, 'A'", invoices},
        {"DODA1", "BPSID INTEGER, DOCTP VARCHAR(3)", "1, 'ODA'", purchase},
        {"DODA4", "PARID INTEGER, PARCD VARCHAR(3), DOCID INTEGER", "1, 'A', 1", purchase},
        {"DFIN1", "FIDOC VARCHAR(1), DOCYE INTEGER, DOCNR INTEGER, BPSID INTEGER", "'C', 2024, 1, 1",
         "Attenzione: esistono documenti contabili per il business partner selezionato!"},
        {"DMOV2", "DOCID INTEGER, POSID INTEGER, MATID VARCHAR(50), BPSID INTEGER", "1, 1, 'A', 1", stock},
        {"STOCK",
         "MATID VARCHAR(50), STOID INTEGER, BPSID INTEGER, FREQY DECIMAL(19,6), LOCQY DECIMAL(19,6), "
         "NAVQY DECIMAL(19,6), CLIQY DECIMAL(19,6), CLEQY DECIMAL(19,6)",
         "'A', 1, 1, 0, 0, 0, 0, 2", stock},
    };
    cPartnerStore store(DB());
    const qint64 before = Rows();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        const QString table = QString::fromLatin1(c.table);
        // The tables of the areas built already come with the schema.
        const bool shipped = DB().TableExists(table);
        // A table that comes with the schema is used as it is, and just the missing ones are
        // created. The flag is kept because the clean-up below depends on it.
        if (!shipped)
            DB().Exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(table, QString::fromLatin1(c.columns)));
        // Needed after each table is created or dropped, so that the connection does not go by
        // what it knew of the tables before.
        DB().ForgetCatalogue();
        QStringList names;
        // Splits at comma plus blank and keeps the part before the first blank: "BPSID INTEGER"
        // gives BPSID. "DECIMAL(19,6)" stays in one piece because its comma has no blank after it,
        // so new entries must be written the same way.
        for (const QString& column : QString::fromLatin1(c.columns).split(QStringLiteral(", ")))
            names << column.section(u' ', 0, 0);
        DB().Exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(table, names.join(QStringLiteral(", ")), QString::fromLatin1(c.row)));
        // The full text is compared, so a refusal for another kind of document would fail the
        // case.
        EXPECT_EQ(store.Delete(1), QString::fromUtf8(c.line));
        EXPECT_EQ(Rows(), before);
        // Removes the reference before the next case. Several tables share one line, so a row left
        // in DODV1 would make the DODV3 case pass without DODV3 being looked at.
        DB().Exec(shipped ? QStringLiteral("DELETE FROM %1").arg(table) : QStringLiteral("DROP TABLE %1").arg(table));
        DB().ForgetCatalogue();
    }
}

// The counterpart of the test above: rows that look like references but must not block the delete.
TEST_P(StoreTest, DeleteWithoutReferencesRemovesTheThreeTablesRows)
{
    // References that do not count: another partner's document, a customer
    // role that is not an agent, stock rows with nothing in them.
    for (const char* sql : {"INSERT INTO DODV1 (DOCTP, BPSID) VALUES ('ODV', 2)",
                            "INSERT INTO DODV4 (DOCID, PARID, PARCD) VALUES (1, 1, 'DM')",
                            "INSERT INTO STOCK (MATID, STOID, BPSID) VALUES ('A', 1, 1)"})
        DB().Exec(QString::fromLatin1(sql));
    DB().ForgetCatalogue();
    cPartnerStore store(DB());
    EXPECT_TRUE(store.Delete(1).isEmpty());
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM MBPS1 WHERE BPSID = 1")), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM MBPS2 WHERE BPSID = 1")), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM MBPS3 WHERE BPSID = 1")), 0);
    // The firm's own bank rows are stored under partner 0 in the same table and must survive the
    // delete of a partner.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM MBPS3 WHERE BPSID = 0")), 2);
    // Together with the first count this shows that partner 1 alone is gone and the other five
    // remain.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM MBPS1")), 5);
}

// TEST_P only defines the tests; GoogleTest runs them once the suite is given its parameters, here
// the two database backends. It has to name the fixture class the tests above use.
TORVIK_ON_BOTH_BACKENDS(StoreTest);

} // namespace
} // namespace partners_test
