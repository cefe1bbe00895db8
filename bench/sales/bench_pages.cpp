// A 1,000-line invoice through cSalesDelivery::PrintInvoice, from the call to
// the closed PDF (the preview replaced by printing to PDF through the modal
// seam), against the print library's own list printout of 1,000 rows by 8
// columns built, laid out and printed to PDF in the same run; and a
// 1,000-line delivery note through PrintDDTCons.
#include "BenchBackends.h"
#include "BenchCompare.h"
#include "BenchPdf.h"
#include "PrintFixture.h"

#include "Fixed.h"
#include "TransactionScope.h"
#include "cSalesDelivery.h"
#include "clsDB.h"
#include "modBase.h"
#include "modDocs.h"
#include "modItems.h"
#include "modPartners.h"
#include "modSales.h"
#include "modStock.h"
#include "services/modServices.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLocale>

namespace {

// Fills a small sales database per backend with one invoice and one delivery note, then times how
// long each takes to become a closed PDF. Fill writes the master data and both documents;
// Printouts lets the comparison helper alternate list and invoice, then runs its own loop for the
// delivery note. Both documents go to the same output path and report through the same page
// counter, so the old file is removed before a print and the invoice's count is read before the
// delivery notes start. The platform, locale and printers are set in main before the benchmarks
// run.
constexpr int kLines = 1000;

// Members are destroyed in reverse order, so app goes before db.
struct BenchDb
{
    std::unique_ptr<testdb::TestDatabase> db;
    std::unique_ptr<cApplication> app;
    print_test::FakeSession session;
};

// Needs f.db and f.app set on entry, since both are dereferenced without a check.
void Fill(BenchDb& f)
{
    clsDB& db = f.db->DB();
    f.app->SetUsMa(nullptr, &f.session);
    modBase::Attach(*f.app);
    modDocs::Attach(*f.app);
    modItems::Attach(*f.app);
    modPartners::Attach(*f.app);
    modStock::Attach(*f.app);
    modSales::Attach(*f.app);
    for (const char* sql : {
             "INSERT INTO BSOC1 (NAME1, ADDR1, CIVNR, ZIPCD, CITYN, IVACD, TELP1, EMAIL) VALUES "
             "('Officine Torvik Srl', 'Via Roma', '12', '10100', 'Torino', 'IT01234567890', '011 555', 'info@torvik.it')",
             "INSERT INTO MCIVA (IVAID, IVAVL, STEXT, LTEXT) VALUES ('22', 22, 'IVA 22', 'IVA al 22%'), "
             "('10', 10, 'IVA 10', 'IVA al 10%'), ('04', 4, 'IVA 4', 'IVA al 4%'), ('05', 5, 'IVA 5', 'IVA al 5%'), "
             "('N4', 0, 'Esente', 'Esente art. 10')",
             "INSERT INTO CPAYM (PAYID, STEXT, MTEXT) VALUES (1, 'RB60', 'Ricevuta bancaria 60 gg')",
             "INSERT INTO MBPS1 (BPSID, BPTYP, NAME1, ADDR1, ZIPCD, CITYN, VALEN, BPDEF) VALUES "
             "(1, 'C', 'Cliente Rossi Srl', 'Corso Francia 5', '20100', 'Milano', 0, 0)",
             "INSERT INTO DFAT1 (DOCID, DOCTP, DOCST, FTYPE, CTYPE, DOCYE, DOCNR, BPSID, ORDDT, TOTVL) "
             "VALUES (1, 'FAT', 'CL', 'C', 'N', 2026, 1, 1, '2026-03-05', 1000000)",
             "INSERT INTO DFAT3 (DOCID, PAYID, BNKID) VALUES (1, 1, 0)",
             "INSERT INTO DDEL1 (DOCID, DOCTP, DOCST, DOCYE, DOCNR, BPSID, ORDDT) VALUES (1, 'CON', 'CL', 2026, 1, 1, '2026-03-04')",
             "INSERT INTO DDEL3 (DOCID, DTDEL, PAKNR, PAKWE, DOCNR, DOCYE) VALUES (1, '2026-03-04', 4, 120, 1, 2026)",
         })
        db.Exec(QString::fromUtf8(sql));
    // These must match the IVAID values inserted into MCIVA above, because the invoice lines refer
    // to them by code.
    const char* codes[] = {"22", "10", "04", "05", "N4"};
    // One transaction spans the 2,000 line inserts, which spares a commit per row.
    TransactionScope scope(db);
    for (int i = 1; i <= kLines; ++i) {
        const Currency net = Currency::FromInt(1000 + i);
        const Currency vat = net / 10;
        db.Exec(QStringLiteral("INSERT INTO DFAT2 (DOCID, POSID, MATID, MATXT, ORQTY, UMQTY, NETPR, IVAID, NETVL, IVAVL, "
                               "TOTVL, PTEXT, RFTYP, RFDOC) VALUES (1, ?, ?, ?, 1, 'PZ', ?, ?, ?, ?, ?, ?, ?, ?)"),
                {i, QStringLiteral("ART-%1").arg(i), QStringLiteral("Articolo numero %1").arg(i), QVariant::fromValue(net),
                 QString::fromUtf8(codes[i % 5]), QVariant::fromValue(net), QVariant::fromValue(vat),
                 QVariant::fromValue(net + vat), i % 10 == 0 ? QVariant(QStringLiteral("Nota della riga")) : QVariant(),
                 i % 50 == 0 ? QVariant(QStringLiteral("C")) : QVariant(), i % 50 == 0 ? QVariant(1) : QVariant()});
        db.Exec(QStringLiteral("INSERT INTO DDEL2 (DOCID, POSID, MATID, MATXT, ORQTY, UMQTY, CTEXT) "
                               "VALUES (1, ?, ?, ?, 2, 'PZ', ?)"),
                {i, QStringLiteral("ART-%1").arg(i), QStringLiteral("Articolo numero %1").arg(i),
                 i % 10 == 0 ? QVariant(QStringLiteral("Fragile")) : QVariant()});
    }
    scope.Commit();
}

void Printouts(benchmark::State& state, testdb::Backend backend)
{
    BenchDb& f = bench::Fixture<BenchDb>(backend, Fill);
    const QString docPdf = bench::OutFile(QStringLiteral("doc.pdf"));
    const QString listPdf = bench::OutFile(QStringLiteral("list.pdf"));
    // Declared before the preview replacement that reports into it, so it outlives that object.
    int pages = 0;
    // Has to stay in scope to the end of the function, as the delivery notes below are printed
    // through it too.
    const auto preview = bench::PreviewToPdf(docPdf, pages);
    auto list = [&] { return bench::PrintListPdf(listPdf, kLines); };
    bench::CompareAlternating(state, "list_ms", "invoice_ms", list, [&] {
        // Without the removal, a print that produced nothing could be taken for a success on the
        // strength of the previous round's file.
        QFile::remove(docPdf);
        f.app->SD()->PrintInvoice(QStringLiteral("1"));
        return bench::ClosedPdf(docPdf);
    });
    // Read here because the next print overwrites the counter.
    state.counters["invoice_pages"] = pages;
    // The delivery note, timed the same way against the same list.
    std::vector<double> del, ratio;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer t;
        t.start();
        list();
        const double listMs = t.nsecsElapsed() / 1e6;
        // Restarting leaves the list's time out of the delivery note's figure, while removing the
        // old file counts towards it.
        t.restart();
        QFile::remove(docPdf);
        f.app->SD()->PrintDDTCons(QStringLiteral("1"), true);
        if (!bench::ClosedPdf(docPdf))
            state.SkipWithError("no delivery note printed");
        del.push_back(t.nsecsElapsed() / 1e6);
        // Each round is set against its own list run: 300 ms after a 200 ms list gives 1.5. The
        // median is then taken over these ratios, not derived from the two median times.
        ratio.push_back(del.back() / listMs);
    }
    state.counters["delivery_ms"] = bench::Median(del);
    state.counters["delivery_ratio"] = bench::Median(ratio);
    state.counters["delivery_pages"] = pages;
}

} // namespace

int main(int argc, char** argv)
{
    // Qt reads the platform when the application object is built, so this comes first; the last
    // argument replaces a value already in the environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication qapp(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    zPrinterDevice::SetInstalledPrinters(QList<zPrinterEntry>{});
    zPrinterDevice::Current().ResetToDefault();
    modServices::AttachPrintLibrary();
    bench::RunOnBothBackends<BenchDb>(argc, argv, "PrintInvoiceAgainstList", 5, Printouts);
    return 0;
}
