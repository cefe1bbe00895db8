#include "DocsTables.h"

#include "clsDB.h"

namespace docs_test {

namespace {

struct Definition
{
    const char* name;
    const char* ddl;
};

// Only the columns read, with the dictionary's types; NOT NULL columns
// without a default are written by the helpers below.
const Definition kTables[] = {
    {"DODV1", "CREATE TABLE DODV1 (DOCID {IDENTITY}, DOCTP VARCHAR(3) {CI} NOT NULL, DOCYE INTEGER, DOCNR INTEGER, "
              "BPSID INTEGER, CONDT DATE, RFTYP VARCHAR(1) {CI}, RFDOC INTEGER)"},
    {"DFAT1", "CREATE TABLE DFAT1 (DOCID {IDENTITY}, DOCTP VARCHAR(3) {CI} NOT NULL, FTYPE VARCHAR(1) {CI} NOT NULL, "
              "DOCYE INTEGER, DOCNR INTEGER NOT NULL DEFAULT 0, BPSID INTEGER, CONDT DATE)"},
    {"DODA1", "CREATE TABLE DODA1 (DOCID {IDENTITY}, DOCTP VARCHAR(3) {CI} NOT NULL, DOCYE INTEGER, DOCNR INTEGER, "
              "BPSID INTEGER, CONDT DATE)"},
    {"DDEL1", "CREATE TABLE DDEL1 (DOCID {IDENTITY}, DOCTP VARCHAR(3) {CI} NOT NULL, DOCYE INTEGER, DOCNR INTEGER, "
              "BPSID INTEGER, CONDT DATE)"},
    {"DODP1", "CREATE TABLE DODP1 (DOCID {IDENTITY}, DOCTP VARCHAR(3) {CI}, DOCYE INTEGER, DOCNR INTEGER, "
              "CONDT DATE, RFTYP VARCHAR(1) {CI}, RFDOC INTEGER)"},
    {"DMOV1", "CREATE TABLE DMOV1 (DOCID {IDENTITY}, DOCTP VARCHAR(3) {CI} NOT NULL DEFAULT 'MVM', "
              "MOVID VARCHAR(4) {CI}, MOVDT DATE)"},
    {"DMOV2", "CREATE TABLE DMOV2 (DOCID INTEGER NOT NULL, POSID INTEGER NOT NULL, MATID VARCHAR(50) {CI} NOT NULL, "
              "BPSID INTEGER, PRIMARY KEY (DOCID, POSID))"},
    {"DFIN1", "CREATE TABLE DFIN1 (DOCID {IDENTITY}, FIDOC VARCHAR(1) {CI} NOT NULL, DOCYE INTEGER NOT NULL, "
              "DOCNR INTEGER NOT NULL, FITYP VARCHAR(2) {CI})"},
    {"MFITP", "CREATE TABLE MFITP (FITYP VARCHAR(2) {CI} NOT NULL PRIMARY KEY, STEXT VARCHAR(20) {CI} NOT NULL, "
              "MTEXT VARCHAR(40) {CI})"},
};

// The production order's header with its sales order's partner.
const char* kProductionView =
    "CREATE VIEW Prtodpheader AS SELECT h.DOCID, h.DOCNR, h.DOCYE, h.DOCTP, h.CONDT, o.BPSID "
    "FROM DODP1 h LEFT JOIN DODV1 o ON h.RFTYP = 'O' AND o.DOCID = h.RFDOC";

QVariant DateOrNull(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(); }

} // namespace

void CreateDocumentTables(clsDB& db)
{
    for (const Definition& t : kTables)
        if (!db.TableExists(QLatin1String(t.name)))
            db.ExecScript(db.Dialect().ExpandSchema(QLatin1String(t.ddl)));
    if (!db.Views().contains(QStringLiteral("Prtodpheader"), Qt::CaseInsensitive))
        db.Exec(QLatin1String(kProductionView));
    db.ForgetCatalogue();
}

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
    db.Exec(QStringLiteral("INSERT INTO %1 (DOCID, DOCTP, DOCNR, DOCYE, BPSID, CONDT) VALUES (?, ?, ?, ?, ?, ?)")
                .arg(table),
            {id, type, number, year, partner, DateOrNull(date)});
}

void AddProductionOrder(clsDB& db, int id, int number, int year, int salesOrder)
{
    db.Exec(QStringLiteral("INSERT INTO DODP1 (DOCID, DOCTP, DOCNR, DOCYE, RFTYP, RFDOC) VALUES (?, 'ODP', ?, ?, 'O', ?)"),
            {id, number, year, salesOrder});
}

void AddMovement(clsDB& db, int id, const QString& reason, const QDate& date)
{
    db.Exec(QStringLiteral("INSERT INTO DMOV1 (DOCID, DOCTP, MOVID, MOVDT) VALUES (?, 'MVM', ?, ?)"),
            {id, reason, DateOrNull(date)});
}

void AddMovementLine(clsDB& db, int id, int position, const QVariant& partner)
{
    db.Exec(QStringLiteral("INSERT INTO DMOV2 (DOCID, POSID, MATID, BPSID) VALUES (?, ?, 'ART1', ?)"),
            {id, position, partner});
}

void AddAccounting(clsDB& db, int id, int number, int year, const QString& causal)
{
    db.Exec(QStringLiteral("INSERT INTO DFIN1 (DOCID, FIDOC, DOCNR, DOCYE, FITYP) VALUES (?, 'C', ?, ?, ?)"),
            {id, number, year, causal});
}

void AddCausal(clsDB& db, const QString& causal, const QString& shortText, const QVariant& text)
{
    db.Exec(QStringLiteral("INSERT INTO MFITP (FITYP, STEXT, MTEXT) VALUES (?, ?, ?)"), {causal, shortText, text});
}

} // namespace docs_test
