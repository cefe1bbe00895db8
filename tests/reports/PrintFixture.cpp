#include "PrintFixture.h"

#include "Fixed.h"
#include "clsDB.h"
#include "modBase.h"
#include "modDocs.h"
#include "modEnvironment.h"
#include "modModal.h"
#include "modPurchasing.h"
#include "services/modServices.h"

#include "layout/zPrinterDevice.h"
#include "model/zcDocument.h"
#include "windows/frmPreview.h"
#include "windows/zcPrinter.h"

#include <QPushButton>

namespace print_test {

namespace {

#define AUDIT ", USRADD VARCHAR(50) {CI}, DTADD DATETIME, USRMOD VARCHAR(50) {CI}, DTMOD DATETIME"
#define PRICES "LISID VARCHAR(4) {CI}, LISPR DECIMAL(19,4), NETPR DECIMAL(19,4), SCOPR DECIMAL(9,4), " \
               "IVAID VARCHAR(3) {CI}, NETVL DECIMAL(19,4), IVAVL DECIMAL(19,4), TOTVL DECIMAL(19,4)"

// The sales tables of later areas, as the data dictionary gives them.
const char* const kTables[] = {
    "CREATE TABLE IF NOT EXISTS DFAT1 (DOCID {IDENTITY}, DOCTP VARCHAR(3) {CI} NOT NULL, DOCST VARCHAR(2) {CI}, "
    "FTYPE VARCHAR(1) {CI} NOT NULL, CTYPE VARCHAR(1) {CI}, DOCYE INTEGER, DOCNR INTEGER NOT NULL DEFAULT 0, "
    "BPSID INTEGER, HTEXT VARCHAR(250) {CI}, ORDDT DATE, CONDT DATE, REQDT DATE, ORDNR VARCHAR(20) {CI}, "
    "RFTYP VARCHAR(1) {CI}, RFDOC INTEGER, NETVL DECIMAL(19,4), IVAVL DECIMAL(19,4), TOTVL DECIMAL(19,4)" AUDIT ")",
    "CREATE TABLE IF NOT EXISTS DFAT2 (DOCID INTEGER NOT NULL, POSID INTEGER NOT NULL, POSST VARCHAR(2) {CI}, "
    "MATID VARCHAR(50) {CI}, MATXT VARCHAR(100) {CI}, ORQTY DECIMAL(19,6), UMQTY VARCHAR(5) {CI}, PTEXT TEXT {CI}, "
    PRICES ", POSRF INTEGER, RFTYP VARCHAR(1) {CI}, RFDOC INTEGER" AUDIT ", PRIMARY KEY (DOCID, POSID))",
    "CREATE TABLE IF NOT EXISTS DFAT3 (DOCID INTEGER NOT NULL PRIMARY KEY, PAYID INTEGER, BNKID INTEGER)",
    "CREATE TABLE IF NOT EXISTS DODV1 (DOCID {IDENTITY}, DOCTP VARCHAR(3) {CI} NOT NULL, DOCST VARCHAR(2) {CI}, "
    "DOCYE INTEGER, DOCNR INTEGER, BPSID INTEGER, ORDDT DATE, CONDT DATE, REQDT DATE, ORDNR VARCHAR(20) {CI}, "
    "HTEXT VARCHAR(250) {CI}, NETVL DECIMAL(19,4), IVAVL DECIMAL(19,4), TOTVL DECIMAL(19,4), "
    "PRIID INTEGER NOT NULL DEFAULT 0, ORDGO SMALLINT NOT NULL DEFAULT 0, RFTYP VARCHAR(1) {CI}, RFDOC INTEGER" AUDIT ")",
    "CREATE TABLE IF NOT EXISTS DODV2 (DOCID INTEGER NOT NULL, POSID INTEGER NOT NULL, POSST VARCHAR(2) {CI}, "
    "MATID VARCHAR(50) {CI}, MATXT VARCHAR(100) {CI}, ORQTY DECIMAL(19,6), UMQTY VARCHAR(5) {CI}, "
    "QTYDL DECIMAL(19,6) DEFAULT 0, QTYCF DECIMAL(19,6) DEFAULT 0, DTDEL DATE, " PRICES ", PTEXT TEXT {CI}, "
    "CTEXT TEXT {CI}" AUDIT ", PRIMARY KEY (DOCID, POSID))",
    "CREATE TABLE IF NOT EXISTS DODV3 (DOCID INTEGER NOT NULL PRIMARY KEY, DELID INTEGER, PAYID INTEGER, "
    "BNKID INTEGER, TYDID INTEGER, TRAID INTEGER, ABICD VARCHAR(5) {CI}, CABCD VARCHAR(5) {CI})",
    "CREATE TABLE IF NOT EXISTS DDEL1 (DOCID {IDENTITY}, DOCTP VARCHAR(3) {CI} NOT NULL, DOCST VARCHAR(2) {CI}, "
    "DOCYE INTEGER, DOCNR INTEGER, BPSID INTEGER, HTEXT VARCHAR(250) {CI}, ORDDT DATE, CONDT DATE, REQDT DATE, "
    "ORDNR VARCHAR(20) {CI}, RFTYP VARCHAR(1) {CI}, RFDOC INTEGER" AUDIT ")",
    "CREATE TABLE IF NOT EXISTS DDEL2 (DOCID INTEGER NOT NULL, POSID INTEGER NOT NULL, POSST VARCHAR(2) {CI}, "
    "MATID VARCHAR(50) {CI}, MATXT VARCHAR(100) {CI}, ORQTY DECIMAL(19,6), UMQTY VARCHAR(5) {CI}, PTEXT TEXT {CI}, "
    "CTEXT TEXT {CI}, MATSN TEXT {CI}, POSRF INTEGER, RFTYP VARCHAR(1) {CI}, RFDOC INTEGER" AUDIT
    ", PRIMARY KEY (DOCID, POSID))",
    "CREATE TABLE IF NOT EXISTS DDEL3 (DOCID INTEGER NOT NULL PRIMARY KEY, DTDEL DATETIME, DELID INTEGER, "
    "PAYID INTEGER, BNKID INTEGER, TYDID INTEGER, TRAID INTEGER, PAKID INTEGER, PAKNR INTEGER, PAKWE DECIMAL(19,6), "
    "STSTA VARCHAR(20) {CI}, DOCNR INTEGER, DOCYE INTEGER)",
    "CREATE TABLE IF NOT EXISTS DDEL4 (RECID {IDENTITY}, DOCID INTEGER NOT NULL, PARID INTEGER, PARCD VARCHAR(3) {CI})",
};

} // namespace

void PrintTest::SetUp()
{
    BothBackends::SetUp();
    ASSERT_TRUE(Database().ApplyShippedSchema().ok);
    for (const char* ddl : kTables)
        DB().ExecScript(DB().Dialect().ExpandSchema(QString::fromUtf8(ddl)));
    DB().ForgetCatalogue();
    ASSERT_TRUE(user.isValid());
    modEnvironment::SetUserDataFolder(user.path());
    folder = std::make_unique<ReportFolder>();
    zPrinterDevice::SetInstalledPrinters(QList<zPrinterEntry>{});
    zPrinterDevice::Current().ResetToDefault();
    app = std::make_unique<cApplication>(QStringLiteral("Torvik"), cApplication::DefaultDBName);
    app->Setting().LoadFrom(user.filePath(QStringLiteral("PrjKelvra.xml")));
    app->SetDB(&DB());
    app->SetUsMa(nullptr, &session);
    modBase::Attach(*app);
    modDocs::Attach(*app);
    modPurchasing::Attach(*app);
    modServices::AttachPrintLibrary();

    DB().Exec(QStringLiteral("INSERT INTO BSOC1 (NAME1, ADDR1, CIVNR, ZIPCD, CITYN, REGID, IVACD, TELP1, EMAIL) "
                             "VALUES ('Officine Torvik Srl', 'Via Roma', '12', '10100', 'Torino', 'TO', "
                             "'IT01234567890', '011 555', 'info@torvik.it')"));
    DB().Exec(QStringLiteral("INSERT INTO MCIVA (IVAID, IVAVL, STEXT, LTEXT) VALUES ('22', 22, 'IVA 22', 'IVA al 22%'), "
                             "('10', 10, 'IVA 10', 'IVA al 10%'), ('N4', 0, 'Esente', 'Esente art. 10')"));
    DB().Exec(QStringLiteral("INSERT INTO CPAYM (STEXT, MTEXT) VALUES ('RB60', 'Ricevuta bancaria 60 gg')"));
}

void PrintTest::TearDown()
{
    modModal::ClearHandlers();
    app.reset();
    folder.reset();
    zPrinterDevice::SetInstalledPrinters(std::nullopt);
    zPrinterDevice::SetOutputFileName(QString());
    modEnvironment::SetUserDataFolder({});
    BothBackends::TearDown();
}

QList<Printed> PrintTest::Print(const std::function<void()>& print)
{
    QList<Printed> out;
    modModal::ScopedHandler<frmPreview> preview([&](frmPreview& p) {
        Printed one;
        one.pdf = folder->Pdf(QStringLiteral("print%1.pdf").arg(++printed));
        zPrinterDevice::SetOutputFileName(one.pdf);
        p.Document()->PrintDoc();
        zPrinterDevice::SetOutputFileName(QString());
        one.title = p.Document()->Document()->AppName();
        one.pages = PdfPages(one.pdf);
        out << one;
        p.cmdClose->click();
    });
    print();
    return out;
}

QVariant PrintTest::Param(const QString& name)
{
    return DB().GetFieldVal(QStringLiteral("BSOC2"), QStringLiteral("VALS"), QStringLiteral("PARAM = ?"), QString(),
                            {name});
}

int PrintTest::Count(const QString& table, const QString& where, const QVariantList& params)
{
    return DB().GetFieldVal(table, QStringLiteral("COUNT(*)"), where, QString(), params).toInt();
}

void PrintTest::AddPartner(int id, const QString& name, const QString& city)
{
    DB().Exec(QStringLiteral("INSERT INTO MBPS1 (BPSID, BPTYP, NAME1, ADDR1, CIVNR, ZIPCD, CITYN, IVACD, FISCD) "
                             "VALUES (?, 'C', ?, 'Corso Francia', '5', '20100', ?, 'IT99887766554', 'RSSMRA70A01F205X')"),
              {id, name, city});
}

void PrintTest::AddInvoice(int id, const QString& ftype, const QString& ctype, const QString& state, int number,
                           int partner)
{
    DB().Exec(QStringLiteral("INSERT INTO DFAT1 (DOCID, DOCTP, DOCST, FTYPE, CTYPE, DOCYE, DOCNR, BPSID, ORDDT) "
                             "VALUES (?, 'FAT', ?, ?, ?, 2024, ?, ?, ?)"),
              {id, state, ftype, ctype, number, partner, QDate(2024, 3, 5)});
}

void PrintTest::AddPosition(const QString& table, int doc, int pos, const QString& item, const QString& text,
                            const QString& qty, const QString& price, const QVariant& vat, const QString& net,
                            const QString& vatAmount, const QVariant& ptext)
{
    const Currency n = *Currency::Parse(net), v = *Currency::Parse(vatAmount);
    DB().Exec(QStringLiteral("INSERT INTO %1 (DOCID, POSID, MATID, MATXT, ORQTY, UMQTY, NETPR, IVAID, NETVL, IVAVL, "
                             "TOTVL, PTEXT) VALUES (?, ?, ?, ?, ?, 'PZ', ?, ?, ?, ?, ?, ?)")
                  .arg(table),
              {doc, pos, item, text, QVariant::fromValue(*Quantity::Parse(qty)),
               QVariant::fromValue(*Currency::Parse(price)), vat, QVariant::fromValue(n), QVariant::fromValue(v),
               QVariant::fromValue(n + v), ptext});
}

} // namespace print_test
