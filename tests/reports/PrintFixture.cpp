/*
 * Builds the surroundings in which a print test runs the application against a test database, and
 * turns each preview into a PDF whose text the test can compare. SetUp prepares schema, tables,
 * folders and printer state before it creates the application, and attaches the modules last;
 * TearDown undoes this with the application going first. Between the two, the Add helpers insert
 * rows into the database the application also reads, and Print catches the previews that a print
 * action opens.
 */
#include "PrintFixture.h"
#include "SalesTables.h"

#include "Fixed.h"
#include "clsDB.h"
#include "modBase.h"
#include "modDocs.h"
#include "modEnvironment.h"
#include "modModal.h"
#include "modPurchasing.h"
#include "modSales.h"
#include "services/modServices.h"

#include "layout/zPrinterDevice.h"
#include "model/zcDocument.h"
#include "windows/frmPreview.h"
#include "windows/zcPrinter.h"

#include <QPushButton>

namespace print_test {


void PrintTest::SetUp()
{
    // The base comes first because the schema, the tables and the application below all use the
    // database it provides.
    BothBackends::SetUp();
    ASSERT_TRUE(Database().ApplyShippedSchema().ok);
    CreateSalesTables(DB());
    AddCompanyAndCodes(DB());
    ASSERT_TRUE(user.isValid());
    modEnvironment::SetUserDataFolder(user.path());
    folder = std::make_unique<ReportFolder>();
    zPrinterDevice::SetInstalledPrinters(QList<zPrinterEntry>{});
    zPrinterDevice::Current().ResetToDefault();
    app = std::make_unique<cApplication>(QStringLiteral("Torvik"), cApplication::DefaultDBName);
    // The settings path lies in the temporary user folder, so each test starts from its own
    // settings.
    app->Setting().LoadFrom(user.filePath(QStringLiteral("PrjKelvra.xml")));
    app->SetDB(&DB());
    // The application gets the addresses of the fixture's database and session, so both must
    // outlive it; TearDown resets the application before the base takes the database down.
    app->SetUsMa(nullptr, &session);
    modBase::Attach(*app);
    modDocs::Attach(*app);
    modPurchasing::Attach(*app);
    modSales::Attach(*app);
    modServices::AttachPrintLibrary();

}

void PrintTest::TearDown()
{
    modModal::ClearHandlers();
    app.reset();
    // Destroying the folder puts the previous program folder back.
    folder.reset();
    zPrinterDevice::SetInstalledPrinters(std::nullopt);
    zPrinterDevice::SetOutputFileName(QString());
    modEnvironment::SetUserDataFolder({});
    BothBackends::TearDown();
}

QList<Printed> PrintTest::Print(const std::function<void()>& print)
{
    QList<Printed> out;
    // The handler fills out by reference while print() runs below, so a print action that opens
    // two previews returns two entries, in the order they opened.
    modModal::ScopedHandler<frmPreview> preview([&](frmPreview& p) {
        Printed one;
        // The counter belongs to the fixture and not to the call: after a first call with two
        // previews, the next one starts at print3.pdf and overwrites nothing.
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
    // The values follow the column order, in which the state stands before the two types, unlike
    // the parameter order of this method. Year and date are fixed to 2024 and 5 March.
    DB().Exec(QStringLiteral("INSERT INTO DFAT1 (DOCID, DOCTP, DOCST, FTYPE, CTYPE, DOCYE, DOCNR, BPSID, ORDDT) "
                             "VALUES (?, 'FAT', ?, ?, ?, 2024, ?, ?, ?)"),
              {id, state, ftype, ctype, number, partner, QDate(2024, 3, 5)});
}

void PrintTest::AddPosition(const QString& table, int doc, int pos, const QString& item, const QString& text,
                            const QString& qty, const QString& price, const QVariant& vat, const QString& net,
                            const QString& vatAmount, const QVariant& ptext)
{
    // The amounts arrive as text and must parse, since the results are dereferenced at once. The
    // total is derived from them: net 100 and VAT 22 store 122.
    const Currency n = *Currency::Parse(net), v = *Currency::Parse(vatAmount);
    // A table name cannot be a bound parameter, so it is put into the text; everything else is
    // bound.
    DB().Exec(QStringLiteral("INSERT INTO %1 (DOCID, POSID, MATID, MATXT, ORQTY, UMQTY, NETPR, IVAID, NETVL, IVAVL, "
                             "TOTVL, PTEXT) VALUES (?, ?, ?, ?, ?, 'PZ', ?, ?, ?, ?, ?, ?)")
                  .arg(table),
              {doc, pos, item, text, QVariant::fromValue(*Quantity::Parse(qty)),
               QVariant::fromValue(*Currency::Parse(price)), vat, QVariant::fromValue(n), QVariant::fromValue(v),
               QVariant::fromValue(n + v), ptext});
}

} // namespace print_test
