// A 1,000-line invoice through cSalesDelivery::PrintInvoiceEx and fatdoc.rep, from the call to
// the closed PDF (the preview replaced by printing to PDF through the modal
// seam), against the print library's own list printout of 1,000 rows by 8
// columns built, laid out and printed to PDF in the same run; and the reading
// of the template alone.
#include "BenchBackends.h"
#include "BenchCompare.h"
#include "BenchPdf.h"
#include "PrintListScenario.h"
#include "PrintFixture.h"
#include "SalesTables.h"

#include "Fixed.h"
#include "TransactionScope.h"
#include "cReportJob.h"
#include "clsDB.h"
#include "modBase.h"
#include "cSalesDelivery.h"
#include "modDocs.h"
#include "modEnvironment.h"
#include "modSales.h"
#include "modModal.h"
#include "services/modServices.h"

#include "layout/zPrinterDevice.h"
#include "windows/frmPreview.h"
#include "windows/zcPrinter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// Used for the invoice's positions and for the rows of the list printout, so both documents are
// measured at the same length.
constexpr int kLines = 1000;

// Fill dereferences db and app, so both must exist before it runs. Members are destroyed in
// reverse order, which means app goes before the database.
struct BenchDb
{
    std::unique_ptr<testdb::TestDatabase> db;
    std::unique_ptr<cApplication> app;
    print_test::FakeSession session; // no restriction: the template with prices
};

// Prepares the session, the modules, the tables and the codes first, then customer 1 and invoice 1
// that refers to it. The benchmark prints that invoice by its DOCID.
void Fill(BenchDb& f)
{
    clsDB& db = f.db->DB();
    f.app->SetUsMa(nullptr, &f.session);
    modBase::Attach(*f.app);
    modDocs::Attach(*f.app);
    modSales::Attach(*f.app);
    print_test::CreateSalesTables(db);
    print_test::AddCompanyAndCodes(db);
    db.Exec(QStringLiteral("INSERT INTO MBPS1 (BPSID, BPTYP, NAME1, ADDR1, ZIPCD, CITYN) "
                           "VALUES (1, 'C', 'Cliente Rossi Srl', 'Corso Francia 5', '20100', 'Milano')"));
    db.Exec(QStringLiteral("INSERT INTO DFAT1 (DOCID, DOCTP, DOCST, FTYPE, CTYPE, DOCYE, DOCNR, BPSID, ORDDT, TOTVL) "
                           "VALUES (1, 'FAT', 'CL', 'C', 'N', 2024, 1, 1, '2024-03-05', 1000000)"));
    // One transaction holds the 1,000 inserts, so the setup doesn't pay for a commit per row;
    // Commit must follow the loop.
    TransactionScope scope(db);
    for (int i = 1; i <= kLines; ++i) {
        // Position 1 has a net value of 1001, tax of 100.1 and a total of 1101.1. Every third
        // position takes VAT code 10 and the others 22, and every tenth carries a note, so 100 of
        // the 1,000 rows print extra text.
        const Currency net = Currency::FromInt(1000 + i);
        db.Exec(QStringLiteral("INSERT INTO DFAT2 (DOCID, POSID, MATID, MATXT, ORQTY, UMQTY, NETPR, IVAID, NETVL, IVAVL, "
                               "TOTVL, PTEXT) VALUES (1, ?, ?, ?, 1, 'PZ', ?, ?, ?, ?, ?, ?)"),
                {i, QStringLiteral("ART-%1").arg(i), QStringLiteral("Articolo numero %1").arg(i), QVariant::fromValue(net),
                 i % 3 == 0 ? QStringLiteral("10") : QStringLiteral("22"), QVariant::fromValue(net),
                 QVariant::fromValue(net / 10), QVariant::fromValue(net + net / 10),
                 i % 10 == 0 ? QVariant(QStringLiteral("Nota della riga")) : QVariant()});
    }
    scope.Commit();
}

void InvoiceAgainstList(benchmark::State& state, testdb::Backend backend)
{
    BenchDb& f = bench::Fixture<BenchDb>(backend, Fill);
    const QString invoicePdf = bench::OutFile(QStringLiteral("invoice.pdf"));
    const QString listPdf = bench::OutFile(QStringLiteral("list.pdf"));
    int pages = 0;
    // pages is passed by reference and read after the comparison, so it must be declared before
    // this object. The object is held in a local for the whole function because the invoice lambda
    // depends on it.
    const auto preview = bench::PreviewToPdf(invoicePdf, pages);
    bench::CompareAlternating(
        state, "list_ms", "invoice_ms", [&] { return bench::PrintListPdf(listPdf, kLines); },
        [&] {
            // Without the removal, a PDF left by the previous pass could be taken for the result
            // of this one.
            QFile::remove(invoicePdf);
            f.app->SD()->PrintInvoiceEx(QStringLiteral("1"));
            return bench::ClosedPdf(invoicePdf);
        });
    state.counters["invoice_pages"] = pages;
    // The template read alone.
    std::vector<double> reads;
    // Each of the 20 passes uses a new job, so its construction is part of the time and its
    // destruction is not. The median keeps a slow first read from deciding the figure.
    for (int i = 0; i < 20; ++i) {
        QElapsedTimer t;
        t.start();
        cReportJob job;
        job.SetTemplateFile(QStringLiteral("fatdoc.rep"));
        reads.push_back(t.nsecsElapsed() / 1e6);
    }
    state.counters["template_read_ms"] = bench::Median(reads);
}

} // namespace

int main(int argc, char** argv)
{
    // Has to come before QApplication, whose constructor picks the platform plugin; with
    // "offscreen" no display is needed.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication qapp(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    modEnvironment::SetProgramFolder(QStringLiteral(TORVIK_PROGRAM_DIR));
    // An empty printer list keeps the run independent of the printers installed on the machine. It
    // is set before the current device is reset to its default.
    zPrinterDevice::SetInstalledPrinters(QList<zPrinterEntry>{});
    zPrinterDevice::Current().ResetToDefault();
    modServices::AttachPrintLibrary();
    bench::RunOnBothBackends<BenchDb>(argc, argv, "InvoiceAgainstList", 5, InvoiceAgainstList);
    return 0;
}
