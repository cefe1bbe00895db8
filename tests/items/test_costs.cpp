/*
 * Checks how a purchase price and a standard cost are found for an item, against rows inserted
 * into a real database. A purchase price comes from the newest usable purchase invoice, failing
 * that from a purchase order, failing that from a purchase price list; a standard cost comes from
 * the item's own row. The fixture turns the out-parameters of the single calls into one Result,
 * and the set calls are then held to the same answers. The document tables and views have to exist
 * before rows go in, and the cached catalogue has to be dropped after tables or views change.
 */
#include "ItemsFixture.h"
#include "clsDB.h"

using namespace items_test;

namespace {

// The invoice and purchase-document tables and views the lookup reads, made
// only while the sales and purchasing areas have not brought them.
void CreateDocuments(clsDB& db)
{
    // The order matters: both views join the tables above them, so the tables are created first.
    // The words in braces are placeholders that the dialect turns into its own SQL, which lets one
    // text serve different databases. The views use LEFT JOIN for texts and partner names, so a
    // document without them still shows up.
    const struct
    {
        const char* name;
        const char* ddl;
    } objects[] = {
        {"DFAT1", "CREATE TABLE DFAT1 (DOCID {IDENTITY}, DOCTP VARCHAR(3) {CI} NOT NULL, FTYPE VARCHAR(1) {CI} NOT NULL, "
                  "DOCST VARCHAR(2) {CI}, DOCYE INTEGER, DOCNR INTEGER NOT NULL DEFAULT 0, BPSID INTEGER, ORDDT DATE, "
                  "CONDT DATE, ORDNR VARCHAR(20) {CI})"},
        {"DFAT2", "CREATE TABLE DFAT2 (DOCID INTEGER NOT NULL, POSID INTEGER NOT NULL, POSST VARCHAR(2) {CI}, "
                  "MATID VARCHAR(50) {CI}, MATXT VARCHAR(100) {CI}, ORQTY DECIMAL(19,6), UMQTY VARCHAR(5) {CI}, "
                  "NETPR DECIMAL(19,4), NETVL DECIMAL(19,4), TOTVL DECIMAL(19,4), PRIMARY KEY (DOCID, POSID))"},
        {"DODA1", "CREATE TABLE DODA1 (DOCID {IDENTITY}, DOCTP VARCHAR(3) {CI} NOT NULL, DOCST VARCHAR(2) {CI}, "
                  "DOCYE INTEGER, DOCNR INTEGER, BPSID INTEGER, ORDDT DATE, CONDT DATE, REQDT DATE, "
                  "ORDNR VARCHAR(20) {CI}, RFTYP VARCHAR(1) {CI}, USRADD VARCHAR(50) {CI})"},
        {"DODA2", "CREATE TABLE DODA2 (DOCID INTEGER NOT NULL, POSID INTEGER NOT NULL, POSST VARCHAR(2) {CI}, "
                  "MATID VARCHAR(50) {CI}, MATXT VARCHAR(100) {CI}, ORQTY DECIMAL(19,6), UMQTY VARCHAR(5) {CI}, "
                  "QTYDL DECIMAL(19,6) DEFAULT 0, DTDEL DATE, NETPR DECIMAL(19,4), NETVL DECIMAL(19,4), CTEXT TEXT {CI}, "
                  "PRIMARY KEY (DOCID, POSID))"},
        {"LFATLISTDET",
         "CREATE VIEW LFATLISTDET AS SELECT h.DOCID, h.DOCNR, h.DOCYE, h.DOCST, h.DOCTP, h.FTYPE, h.BPSID, h.ORDDT, "
         "h.CONDT, h.ORDNR, t.STEXT AS TDOCT, s.STEXT AS TSTATE, p.NAME1, l.POSID, l.POSST, l.MATID, l.MATXT, l.ORQTY, "
         "l.UMQTY, l.NETPR, l.NETVL, l.TOTVL FROM DFAT1 h JOIN DFAT2 l ON l.DOCID = h.DOCID "
         "LEFT JOIN BDOCT t ON t.DOCTP = h.DOCTP LEFT JOIN BSTAD s ON s.STATE = h.DOCST "
         "LEFT JOIN MBPS1 p ON p.BPSID = h.BPSID"},
        {"LODALISTDET",
         "CREATE VIEW LODALISTDET AS SELECT h.DOCID, h.DOCNR, h.DOCYE, t.STEXT AS TDOCT, s.STEXT AS TSTATE, h.DOCST, "
         "h.DOCTP, h.ORDDT, h.CONDT, h.REQDT, p.NAME1, h.BPSID, h.ORDNR, h.RFTYP, h.USRADD, l.POSID, l.MATID, "
         "l.MATXT AS MATTX, l.POSST, l.ORQTY, l.QTYDL, l.UMQTY, COALESCE(l.DTDEL, h.CONDT) AS DTDEL, l.CTEXT, l.NETPR, "
         "l.NETVL FROM DODA1 h JOIN DODA2 l ON l.DOCID = h.DOCID LEFT JOIN BDOCT t ON t.DOCTP = h.DOCTP "
         "LEFT JOIN BSTAD s ON s.STATE = h.DOCST LEFT JOIN MBPS1 p ON p.BPSID = h.BPSID"},
    };
    // An object that is already there is left alone, so a full schema keeps its own definitions
    // and the tests run against those.
    for (const auto& o : objects)
        if (!db.TableInfoOf(QLatin1String(o.name)))
            db.ExecScript(db.Dialect().ExpandSchema(QLatin1String(o.ddl)));
    // The lookups above may have recorded these names as absent; without this the code under test
    // could still take the views for missing.
    db.ForgetCatalogue();
}

class Costs : public ItemsTest
{
protected:
    // Price and note are kept as they stand after the call, even when nothing was found, so a test
    // can tell an untouched argument from one that was written.
    struct Result
    {
        bool found;
        QString price;
        QString note;
    };
    Result Acq(const char* item)
    {
        Currency price = Currency::FromRaw(1); // the caller's value, kept when nothing is found
        QString note = QStringLiteral("prima");
        const bool found = mat->getPrzAcq(QLatin1String(item), price, note);
        // A raw value of 1 prints as 0.0001, so that price in an expected result means the call
        // left the caller's amount alone.
        return {found, price.ToString(), note};
    }
    Result Cost(const char* item)
    {
        // Starts at zero, unlike the price above, so a cost of 0.0000 with found false does not
        // tell whether the call wrote it.
        Currency cost;
        QString note = QStringLiteral("prima");
        const bool found = mat->getPrzCCST(QLatin1String(item), cost, note);
        return {found, cost.ToString(), note};
    }
};

TORVIK_ON_BOTH_BACKENDS(Costs);

TEST_P(Costs, TheLastPurchaseInvoiceThenPurchaseDocumentThenPriceList)
{
    CreateDocuments(DB());
    // Sales invoice 6 carries value 999 for AB and CD, so reading it by mistake would show at once
    // in the price. The lists are inserted with A2 ahead of A1, so insertion order cannot produce
    // the expected answer.
    Run({
        // Invoices: 5 is the newest for AB whatever the dates; 6 is a sales invoice.
        "INSERT INTO DFAT1 (DOCID, DOCTP, FTYPE, DOCNR, DOCYE, CONDT) VALUES (3, 'FAT', 'V', 11, 2025, '2025-12-01'), "
        "(5, 'FAT', 'V', 12, 2025, '2025-01-01'), (6, 'FAT', 'C', 40, 2026, '2026-01-01'), "
        "(8, 'FAT', 'V', 13, 2026, NULL), (9, 'FAT', 'V', 14, 2026, NULL), (10, 'FAT', 'V', 15, 2026, NULL)",
        "INSERT INTO DFAT2 (DOCID, POSID, MATID, ORQTY, NETVL) VALUES (3, 1, 'AB', 1, 30), (5, 2, 'AB', 4, 100), "
        "(6, 1, 'AB', 1, 999), (6, 2, 'CD', 1, 999), (5, 3, 'CD', 5, 0), "
        "(8, 1, 'GH', 3, 10), (9, 1, 'GH', 0, 50), (10, 1, 'GH', NULL, 70), (10, 2, 'KL', 0, 80)",
        // Purchase documents: a DTA is an incoming delivery note.
        "INSERT INTO DODA1 (DOCID, DOCTP, DOCNR, DOCYE) VALUES (4, 'ODA', 7, 2026), (7, 'DTA', 2, 2026), "
        "(11, 'ODA', 8, 2026)",
        "INSERT INTO DODA2 (DOCID, POSID, MATID, ORQTY, NETVL) VALUES (4, 1, 'CD', 2, 30), (7, 1, 'EF', 1, 40), "
        "(11, 1, 'KL', 3, 10)",
        "INSERT INTO MLISP (LISID, LTYPE, BPSID, MATID, LSPRZ) VALUES ('A2', 'A', 5, 'EF', 7.5), "
        "('A1', 'A', 9, 'EF', 7.25), ('A0', 'A', 1, 'EF', 0), ('V1', 'S', 0, 'MN', 9)",
    });
    // The price is net value divided by quantity, and the note ends in number.year of the
    // document. AB takes document 5, 100 / 4 = 25, although document 3 has the later date. CD
    // finds value 0 there and moves on to order 4, 30 / 2 = 15. EF has only a delivery note, and
    // list A0 holds price 0, so A1 answers with 7.25. GH passes over documents 10 and 9 and gets
    // 10 / 3 = 3.3333 from document 8.
    const struct
    {
        const char* what;
        const char* item;
        bool found;
        const char* price;
        const char* note;
    } cases[] = {
        {"the newest invoice, 100 for 4", "AB", true, "25.0000", "trovato prezzo in fattura d'acquisto: 12.2025"},
        {"an invoice of value 0, then the order", "CD", true, "15.0000", "trovato prezzo di ordine d'acquisto: 7.2026"},
        {"delivery notes skipped, the first list", "EF", true, "7.2500", "trovato prezzo di listino d'acquisto"},
        // Positions without a quantity are no price: the older invoice answers.
        {"quantities 0 and Null skipped", "GH", true, "3.3333", "trovato prezzo in fattura d'acquisto: 13.2026"},
        {"no invoice with a quantity, the order", "KL", true, "3.3333", "trovato prezzo di ordine d'acquisto: 8.2026"},
        {"only a sales list", "MN", false, "0.0001", "non è stato trovato alcun prezzo di acquisto."},
        {"nowhere", "ZZ", false, "0.0001", "non è stato trovato alcun prezzo di acquisto."},
    };
    for (const auto& c : cases) {
        const Result r = Acq(c.item);
        EXPECT_EQ(r.found, c.found) << c.what;
        EXPECT_EQ(r.price, QLatin1String(c.price)) << c.what;
        // The expected notes hold accented letters, so they are read as UTF-8; Latin-1 would
        // garble them.
        EXPECT_EQ(r.note, QString::fromUtf8(c.note)) << c.what;
    }
    // The set form answers every item as the single call does, in one read per source.
    QStringList all;
    for (const auto& c : cases)
        all << QLatin1String(c.item);
    all << QStringLiteral("ab"); // the same item in another case
    const auto set = mat->getPrzAcqSet(all);
    for (const auto& c : cases) {
        const Result r = Acq(c.item);
        const cMaterials::PriceAnswer a = set.value(QLatin1String(c.item));
        EXPECT_EQ(a.found, r.found) << c.what;
        // Without a find the single call returns the caller's own 0.0001, which the set form has
        // no way to know, so the values are compared just for found items.
        if (r.found) {
            EXPECT_EQ(a.value.ToString(), r.price) << c.what;
        }
        EXPECT_EQ(a.note, r.note) << c.what;
    }
    // Eight names went in, but "ab" and "AB" share one entry, so seven answers come back.
    EXPECT_EQ(set.size(), qsizetype(std::size(cases)));
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
}

// Without the sales and purchasing areas their views are missing: the lookup
// reads the price lists, however many documents the tables hold.
TEST_P(Costs, WithoutTheDocumentViewsThePriceListsAnswer)
{
    CreateDocuments(DB());
    // Had the documents been read, the invoice would give 30 / 1 = 30 and the order 30 / 2 = 15.
    // The list price of 2.5 differs from both, so the result shows which source answered.
    Run({"INSERT INTO DFAT1 (DOCID, DOCTP, FTYPE, DOCNR, DOCYE) VALUES (3, 'FAT', 'V', 11, 2025)",
         "INSERT INTO DFAT2 (DOCID, POSID, MATID, ORQTY, NETVL) VALUES (3, 1, 'AB', 1, 30)",
         "INSERT INTO DODA1 (DOCID, DOCTP, DOCNR, DOCYE) VALUES (4, 'ODA', 7, 2026)",
         "INSERT INTO DODA2 (DOCID, POSID, MATID, ORQTY, NETVL) VALUES (4, 1, 'AB', 2, 30)",
         "INSERT INTO MLISP (LISID, LTYPE, BPSID, MATID, LSPRZ) VALUES ('A1', 'A', 3, 'AB', 2.5)",
         "DROP VIEW IF EXISTS LFATLISTDET", "DROP VIEW IF EXISTS LODALISTDET"});
    DB().ForgetCatalogue();
    // Guards the premise: were a view still listed, the price below would prove nothing about its
    // absence.
    ASSERT_FALSE(DB().TableInfoOf(QStringLiteral("LFATLISTDET")));
    ASSERT_FALSE(DB().TableInfoOf(QStringLiteral("LODALISTDET")));
    const Result r = Acq("AB");
    EXPECT_TRUE(r.found);
    EXPECT_EQ(r.price, QStringLiteral("2.5000"));
    EXPECT_EQ(r.note, QStringLiteral("trovato prezzo di listino d'acquisto"));
    const auto set = mat->getPrzAcqSet({QStringLiteral("AB"), QStringLiteral("ZZ")});
    EXPECT_TRUE(set.value(QStringLiteral("AB")).found);
    EXPECT_EQ(set.value(QStringLiteral("AB")).value.ToString(), r.price);
    EXPECT_EQ(set.value(QStringLiteral("AB")).note, r.note);
    EXPECT_FALSE(set.value(QStringLiteral("ZZ")).found);
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
}

TEST_P(Costs, AFailingReadShowsTheEnglishBox)
{
    // A view of the name whose table is gone: the read itself fails.
    Run({"DROP VIEW IF EXISTS LFATLISTDET",
         "CREATE TABLE XFAT (DOCID INTEGER, POSID INTEGER, FTYPE VARCHAR(1), MATID VARCHAR(50), NETVL DECIMAL(19,4))",
         "CREATE VIEW LFATLISTDET AS SELECT DOCID, POSID, FTYPE, MATID, NETVL FROM XFAT"});
    // The table goes after the view is made, so the name still exists while selecting from it
    // fails. That separates a failing read from a view that is absent, which is passed over
    // quietly.
    DB().Exec(QStringLiteral("DROP TABLE XFAT"));
    DB().ForgetCatalogue();
    const Result r = Acq("AB");
    EXPECT_FALSE(r.found);
    // The note keeps the caller's text, whereas a lookup that finds nothing writes its own message
    // there. A caller can thus tell an error from a missing price.
    EXPECT_EQ(r.note, QStringLiteral("prima"));
    ASSERT_EQ(boxes.Messages().size(), 1);
    // Just the two ends of the message are compared; the part between them is left open, since
    // error details depend on the database.
    EXPECT_TRUE(boxes.Messages()[0].prompt.startsWith(QStringLiteral("Error "))) << boxes.Messages()[0].prompt.toStdString();
    EXPECT_TRUE(boxes.Messages()[0].prompt.endsWith(QStringLiteral(") in procedure getPrzAcq of Modulo di classe cMaterials")));
    EXPECT_EQ(boxes.Messages()[0].title, QStringLiteral("TORVIK"));
    EXPECT_EQ(boxes.Messages()[0].style, modMessage::OkOnly);
}

TEST_P(Costs, TheStoredStandardCost)
{
    // The first cost counts unless it is 0 or Null, then the second is tried. A has 0 and 12.5 and
    // gives 12.5; D has both and gives 7.25. E shows that a negative first cost is a cost too: -2
    // wins over 3.
    Run({"INSERT INTO MMAT1 (MATID, CSTH1, CSTH2) VALUES ('A', 0, 12.5), ('B', 0, NULL), ('C', NULL, 0), "
         "('D', 7.25, 12.5), ('E', -2, 3)"});
    const struct
    {
        const char* item;
        bool found;
        const char* cost;
        const char* note;
    } cases[] = {
        {"A", true, "12.5000", "prima"},
        {"B", false, "0.0000", "non è stato trovato nessun costo in anagrafica"},
        {"C", false, "0.0000", "non è stato trovato nessun costo in anagrafica"},
        {"D", true, "7.2500", "prima"},
        {"E", true, "-2.0000", "prima"},
    };
    for (const auto& c : cases) {
        const Result r = Cost(c.item);
        EXPECT_EQ(r.found, c.found) << c.item;
        EXPECT_EQ(r.price, QLatin1String(c.cost)) << c.item;
        EXPECT_EQ(r.note, QString::fromUtf8(c.note)) << c.item;
    }
    EXPECT_TRUE(boxes.Prompts().isEmpty());
    // The set form: the same answers in one read; an item without a row has no cost, quietly.
    const auto set = mat->getPrzCCSTSet({"A", "B", "C", "d", "E", "NESSUNO"});
    // Item D was asked for as "d" and is looked up here as "D", so this also checks that case does
    // not matter in the set form.
    for (const auto& c : cases) {
        const cMaterials::PriceAnswer a = set.value(QLatin1String(c.item));
        EXPECT_EQ(a.found, c.found) << c.item;
        EXPECT_EQ(a.value.ToString(), QLatin1String(c.cost)) << c.item;
        if (!c.found) {
            EXPECT_EQ(a.note, QString::fromUtf8(c.note)) << c.item;
        }
    }
    EXPECT_FALSE(set.value("NESSUNO").found);
    EXPECT_TRUE(boxes.Prompts().isEmpty());

    // Comes last because it raises a message box, and the checks above need the list of messages
    // to be empty. The single call treats a missing item row as an error and leaves the note
    // alone, while the set form merely reports it as not found.
    const Result missing = Cost("NESSUNO");
    EXPECT_FALSE(missing.found);
    EXPECT_EQ(missing.note, QStringLiteral("prima"));
    ASSERT_EQ(boxes.Messages().size(), 1);
    EXPECT_TRUE(boxes.Messages()[0].prompt.startsWith(QStringLiteral("Error ")));
    EXPECT_TRUE(boxes.Messages()[0].prompt.endsWith(QStringLiteral(") in procedure getPrzCCST of Modulo di classe cMaterials")))
        << boxes.Messages()[0].prompt.toStdString();
}

} // namespace
