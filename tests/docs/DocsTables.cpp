/*
 * Builds a small document schema in a test database and writes single rows into it.
 * CreateDocumentTables walks two static lists of DDL, tables before views because the views select
 * from the tables, and passes over whatever exists already. The remaining functions work through
 * the clsDB they are handed and keep no state, so what they add lives in the database alone. A
 * header has to be inserted before Refer, which updates an existing row. Ids come from the caller,
 * so a test can name a document by a fixed number from the start.
 */
#include "DocsTables.h"

#include "clsDB.h"

namespace docs_test {

namespace {

// The name is what the existence checks compare, so it must be the very name that the DDL creates.
// If the two differed, a second call would not find the object and would run its CREATE again.
struct Definition
{
    const char* name;
    // In kTables this text may hold {CI} and {IDENTITY}, which ExpandSchema replaces before the
    // script runs. The view texts go to Exec unexpanded, so they must hold plain SQL.
    const char* ddl;
};

// The audit columns of the header and position tables.
#define AUDIT ", USRADD VARCHAR(50) {CI}, DTADD DATETIME, USRMOD VARCHAR(50) {CI}, DTMOD DATETIME"
// A position: its document, its number and the audit columns.
#define POSITION "DOCID INTEGER NOT NULL, POSID INTEGER NOT NULL" AUDIT
// Kept apart from POSITION so that a table can put columns of its own between the two, as DFAT2
// does with RFTYP and RFDOC. It begins with a comma, as AUDIT does, so it has to follow a column.
#define POSITION_KEY ", PRIMARY KEY (DOCID, POSID)"

// Only the columns read, with the dictionary's types; NOT NULL columns
// without a default are written by the helpers below.
const Definition kTables[] = {
    {"DODV1", "CREATE TABLE DODV1 (DOCID {IDENTITY}, DOCTP VARCHAR(3) {CI} NOT NULL, DOCYE INTEGER, DOCNR INTEGER, "
              "BPSID INTEGER, CONDT DATE, RFTYP VARCHAR(1) {CI}, RFDOC INTEGER" AUDIT ")"},
    {"DFAT1", "CREATE TABLE DFAT1 (DOCID {IDENTITY}, DOCTP VARCHAR(3) {CI} NOT NULL, FTYPE VARCHAR(1) {CI} NOT NULL, "
              "DOCYE INTEGER, DOCNR INTEGER NOT NULL DEFAULT 0, BPSID INTEGER, CONDT DATE, RFTYP VARCHAR(1) {CI}, "
              "RFDOC INTEGER" AUDIT ")"},
    {"DODA1", "CREATE TABLE DODA1 (DOCID {IDENTITY}, DOCTP VARCHAR(3) {CI} NOT NULL, DOCYE INTEGER, DOCNR INTEGER, "
              "BPSID INTEGER, CONDT DATE, ORDNR VARCHAR(20) {CI}, RFTYP VARCHAR(1) {CI}, RFDOC INTEGER" AUDIT ")"},
    {"DDEL1", "CREATE TABLE DDEL1 (DOCID {IDENTITY}, DOCTP VARCHAR(3) {CI} NOT NULL, DOCYE INTEGER, DOCNR INTEGER, "
              "BPSID INTEGER, CONDT DATE, RFTYP VARCHAR(1) {CI}, RFDOC INTEGER" AUDIT ")"},
    {"DODP1", "CREATE TABLE DODP1 (DOCID {IDENTITY}, DOCTP VARCHAR(3) {CI}, DOCYE INTEGER, DOCNR INTEGER, "
              "CONDT DATE, RFTYP VARCHAR(1) {CI}, RFDOC INTEGER" AUDIT ")"},
    {"DMOV1", "CREATE TABLE DMOV1 (DOCID {IDENTITY}, DOCTP VARCHAR(3) {CI} NOT NULL DEFAULT 'MVM', "
              "MOVID VARCHAR(4) {CI}, MOVDT DATE, TDCRIF VARCHAR(1) {CI}, DOCRIF INTEGER" AUDIT ")"},
    {"DMOV2", "CREATE TABLE DMOV2 (DOCID INTEGER NOT NULL, POSID INTEGER NOT NULL, MATID VARCHAR(50) {CI} NOT NULL, "
              "BPSID INTEGER, MALOT VARCHAR(50) {CI} NOT NULL DEFAULT ''" AUDIT ", PRIMARY KEY (DOCID, POSID))"},
    {"DFIN1", "CREATE TABLE DFIN1 (DOCID {IDENTITY}, FIDOC VARCHAR(1) {CI} NOT NULL, DOCYE INTEGER NOT NULL, "
              "DOCNR INTEGER NOT NULL, FITYP VARCHAR(2) {CI}, TYDOC VARCHAR(1) {CI}, RFDOC INTEGER" AUDIT ")"},
    {"DODV2", "CREATE TABLE DODV2 (" POSITION POSITION_KEY ")"},
    {"DFAT2", "CREATE TABLE DFAT2 (" POSITION ", RFTYP VARCHAR(1) {CI}, RFDOC INTEGER" POSITION_KEY ")"},
    {"DODA2", "CREATE TABLE DODA2 (" POSITION POSITION_KEY ")"},
    {"DDEL2", "CREATE TABLE DDEL2 (" POSITION ", MATID VARCHAR(50) {CI}, MATSN TEXT, RFTYP VARCHAR(1) {CI}, "
              "RFDOC INTEGER" POSITION_KEY ")"},
    {"DODP2", "CREATE TABLE DODP2 (" POSITION POSITION_KEY ")"},
    {"DFIN2", "CREATE TABLE DFIN2 (" POSITION POSITION_KEY ")"},
    {"DMRP3", "CREATE TABLE DMRP3 (MRPID INTEGER NOT NULL, MATID VARCHAR(50) {CI} NOT NULL, COUNT INTEGER NOT NULL, "
              "MSIGN VARCHAR(1) {CI}, QTYFB DECIMAL(19,6), UMQTY VARCHAR(5) {CI}, DOCTP VARCHAR(3) {CI}, DOCID INTEGER, "
              "NDOC VARCHAR(40) {CI}, DTDOC DATE, DNOTE VARCHAR(60) {CI} NOT NULL DEFAULT '', "
              "PRIMARY KEY (MRPID, MATID, COUNT))"},
    {"MFITP", "CREATE TABLE MFITP (FITYP VARCHAR(2) {CI} NOT NULL PRIMARY KEY, STEXT VARCHAR(20) {CI} NOT NULL, "
              "MTEXT VARCHAR(40) {CI})"},
};

// The source documents of invoices and delivery notes, as the database defines them.
const Definition kViews[] = {
    {"LFLOWFAT", "CREATE VIEW LFLOWFAT AS "
                 "SELECT DOCID, RFTYP, RFDOC FROM DFAT1 WHERE RFTYP <> '' AND RFDOC > 0 "
                 "UNION "
                 "SELECT DOCID, RFTYP, RFDOC FROM DFAT2 WHERE RFTYP <> '' AND RFDOC > 0"},
    {"LFLOWDEL", "CREATE VIEW LFLOWDEL AS "
                 "SELECT DOCID, RFTYP, RFDOC FROM DDEL1 WHERE RFTYP <> '' AND RFDOC > 0 "
                 "UNION "
                 "SELECT DOCID, RFTYP, RFDOC FROM DDEL2 WHERE RFTYP <> '' AND RFDOC > 0"},
    // The documents that moved a batch of an item.
    {"LFINDLOT", "CREATE VIEW LFINDLOT AS "
                 "SELECT l.MATID, l.MALOT, h.TDCRIF, h.DOCRIF FROM DMOV2 l JOIN DMOV1 h ON h.DOCID = l.DOCID "
                 "WHERE l.MALOT <> '' AND h.TDCRIF IS NOT NULL "
                 "UNION "
                 "SELECT l.MATID, l.MALOT, 'M', l.DOCID FROM DMOV2 l WHERE l.MALOT <> ''"},
};

// The production order's header with its sales order's partner.
const char* kProductionView =
    "CREATE VIEW Prtodpheader AS SELECT h.DOCID, h.DOCNR, h.DOCYE, h.DOCTP, h.CONDT, o.BPSID "
    "FROM DODP1 h LEFT JOIN DODV1 o ON h.RFTYP = 'O' AND o.DOCID = h.RFDOC";

// An invalid date, such as the QDate() that AddHeader takes by default, is bound as SQL NULL
// instead of as a date value.
QVariant DateOrNull(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(); }

} // namespace

// A second call on the same database creates nothing new. The names in without hold back tables,
// not views: DODA1 can be left out because no view here selects from it, while leaving out DDEL2
// would still run the CREATE of LFLOWDEL, which reads it.
void CreateDocumentTables(clsDB& db, const QStringList& without)
{
    // The match against without is case sensitive, so a caller writes the names in capitals as in
    // kTables.
    for (const Definition& t : kTables)
        if (!without.contains(QLatin1String(t.name)) && !db.TableExists(QLatin1String(t.name)))
            db.ExecScript(db.Dialect().ExpandSchema(QLatin1String(t.ddl)));
    // View names are compared without regard to case, so a catalogue that lists this one as
    // PRTODPHEADER still counts as having it.
    if (!db.Views().contains(QStringLiteral("Prtodpheader"), Qt::CaseInsensitive))
        db.Exec(QLatin1String(kProductionView));
    for (const Definition& v : kViews)
        if (!db.Views().contains(QLatin1String(v.name), Qt::CaseInsensitive))
            db.Exec(QLatin1String(v.ddl));
    // Comes after the last CREATE, so that nothing remembered of the catalogue from before the DDL
    // is used afterwards.
    db.ForgetCatalogue();
}

// The id is written explicitly into the identity column, so it must be free in that table. RFTYP
// and RFDOC stay NULL, which means no source document until Refer sets them.
void AddHeader(clsDB& db, const QString& table, int id, const QString& type, int number, int year,
               const QVariant& partner, const QDate& date)
{
    if (table == QLatin1String("DFAT1")) {
        // An invoice needs its class (FTYPE): the tests read sales invoices.
        db.Exec(QStringLiteral("INSERT INTO DFAT1 (DOCID, DOCTP, FTYPE, DOCNR, DOCYE, BPSID, CONDT) "
                               "VALUES (?, ?, 'C', ?, ?, ?, ?)"),
                {id, type, number, year, partner, DateOrNull(date)});
        return;
    }
    // The table name goes into the SQL text because a placeholder can stand for a value but not
    // for a name; the values themselves are bound.
    db.Exec(QStringLiteral("INSERT INTO %1 (DOCID, DOCTP, DOCNR, DOCYE, BPSID, CONDT) VALUES (?, ?, ?, ?, ?, ?)")
                .arg(table),
            {id, type, number, year, partner, DateOrNull(date)});
}

// Writes its own reference, so no Refer call is needed. The fixed class 'O' and the order's id are
// what Prtodpheader joins on: order 70 made from sales order 5 takes the BPSID of DODV1 row 5. If
// that row is missing, the left join still yields the production order, with a NULL partner.
void AddProductionOrder(clsDB& db, int id, int number, int year, int salesOrder)
{
    db.Exec(QStringLiteral("INSERT INTO DODP1 (DOCID, DOCTP, DOCNR, DOCYE, RFTYP, RFDOC) VALUES (?, 'ODP', ?, ?, 'O', ?)"),
            {id, number, year, salesOrder});
}

// The source columns TDCRIF and DOCRIF stay NULL until Refer fills them, and until then the first
// half of LFINDLOT passes over the movement.
void AddMovement(clsDB& db, int id, const QString& reason, const QDate& date)
{
    db.Exec(QStringLiteral("INSERT INTO DMOV1 (DOCID, DOCTP, MOVID, MOVDT) VALUES (?, 'MVM', ?, ?)"),
            {id, reason, DateOrNull(date)});
}

// The item is the same for all lines, so the position must differ within a movement to keep the
// primary key unique. MALOT is not given and takes its default, which keeps these lines out of
// LFINDLOT.
void AddMovementLine(clsDB& db, int id, int position, const QVariant& partner)
{
    db.Exec(QStringLiteral("INSERT INTO DMOV2 (DOCID, POSID, MATID, BPSID) VALUES (?, ?, 'ART1', ?)"),
            {id, position, partner});
}

// An UPDATE by id: when the header has not been added yet, no row matches and the reference is
// lost without an SQL error.
void Refer(clsDB& db, const QString& table, int id, const QString& cls, int source)
{
    // Movements and accounting documents name their source in columns of their own.
    const bool movement = table == QLatin1String("DMOV1");
    const bool accounting = table == QLatin1String("DFIN1");
    // Movements differ in both columns, accounting documents in the class column alone. Refer(db,
    // "DFIN1", 3, "F", 88) therefore sets TYDOC to 'F' and RFDOC to 88, while the same call on
    // DDEL1 would set RFTYP and RFDOC.
    db.Exec(QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ? WHERE DOCID = ?")
                .arg(table,
                     movement     ? QStringLiteral("TDCRIF")
                     : accounting ? QStringLiteral("TYDOC")
                                  : QStringLiteral("RFTYP"),
                     movement ? QStringLiteral("DOCRIF") : QStringLiteral("RFDOC")),
            {cls, source, id});
}

// LFLOWFAT and LFLOWDEL pick the row up if the class is not blank and the source is above 0. Their
// UNION drops duplicates, so positions 1 and 2 of note 21, both made from order 5, give one row
// (21, O, 5).
void AddReferringPosition(clsDB& db, const QString& table, int id, int position, const QString& cls, int source)
{
    db.Exec(QStringLiteral("INSERT INTO %1 (DOCID, POSID, RFTYP, RFDOC) VALUES (?, ?, ?, ?)").arg(table),
            {id, position, cls, source});
}

// Number and year are NOT NULL in DFIN1 and must be given. The invoice it was posted from is not
// set here but by Refer.
void AddAccounting(clsDB& db, int id, int number, int year, const QString& causal)
{
    db.Exec(QStringLiteral("INSERT INTO DFIN1 (DOCID, FIDOC, DOCNR, DOCYE, FITYP) VALUES (?, 'C', ?, ?, ?)"),
            {id, number, year, causal});
}

// FITYP is the primary key of MFITP, so without the DELETE a causal that is already there would
// make the INSERT fail. The long text may be NULL, the short one may not.
void AddCausal(clsDB& db, const QString& causal, const QString& shortText, const QVariant& text)
{
    // The shipped schema seeds the invoice causals: the test's text replaces a seeded one.
    db.Exec(QStringLiteral("DELETE FROM MFITP WHERE FITYP = ?"), {causal});
    db.Exec(QStringLiteral("INSERT INTO MFITP (FITYP, STEXT, MTEXT) VALUES (?, ?, ?)"), {causal, shortText, text});
}

} // namespace docs_test
