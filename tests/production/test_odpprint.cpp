// The printout of a stored production order from the shipped template, into a PDF.
#include "ProductionFixture.h"

#include "ReportTestSupport.h"
#include "cDocProduction.h"
#include "cReportJob.h"

using namespace production_test;

namespace {

class OdpPrint : public ProductionTest
{
};

TORVIK_ON_BOTH_BACKENDS(OdpPrint);

TEST_P(OdpPrint, TheOrderPrintsItsNumberPositionsAndRequirements)
{
    // Item descriptions read "Articolo P" and so on, unlike the position's own text "Testo P", so
    // finding the latter in the PDF shows that the row's text was printed.
    for (const char* id : {"P", "A", "B"})
        AddItem(QString::fromLatin1(id), QStringLiteral("Articolo ") + QString::fromLatin1(id));
    Bill(QStringLiteral("P"), {QStringLiteral("A"), QStringLiteral("B")});
    cDocProduction doc(*app);
    doc.ShowWarnings = false;
    doc.Order().head.docTp = QStringLiteral("ODP");
    doc.Order().head.docSt = QStringLiteral("OP");
    // No order number is set in this test; the year given here supplies the second half of the
    // "1.2015" expected in the printout.
    doc.Order().head.docYe = 2015;
    doc.Order().head.ordDt = QDate(2015, 3, 4);
    doc.Order().head.hText = QStringLiteral("Urgente");
    cDocProduction::pAddPosRow(doc.Order(), QStringLiteral("P"), Q("3"), QStringLiteral("PZ"),
                               QStringLiteral("Testo P"), QStringLiteral("OP"), QStringLiteral("I"), 1, Quantity(),
                               QString(), 0);
    QString kind = QStringLiteral("DB");
    // Position 1 and quantity 3 repeat the row just added, and the explosion comes before the save
    // so that its requirements are stored with the order.
    doc.pExplodePos(doc.Order(), QStringLiteral("P"), 1, Q("3"), kind);
    doc.pSaveNew();

    ReportFolder folder;
    cReportJob job;
    job.SetTemplateFile(QStringLiteral("OdpDoc.rep"));
    job.SetConnection(QStringLiteral("BRANTEL"), DB());
    // The job receives just a connection and this id, not the order object, so the order must
    // already be saved.
    job.SetParam(QStringLiteral("DOCID"), doc.Docid());
    job.SetParam(QStringLiteral("NEWLINE"), QStringLiteral("\r\n"));
    job.SetTitle(QStringLiteral("Stampa Ordine di produzione "));
    job.SetPdfFile(folder.Pdf(QStringLiteral("odp.pdf")));
    // Stops here on failure, as the checks below read the PDF this run writes.
    ASSERT_TRUE(job.Run());
    // Joining the pages lets each text be found on whichever page it lands.
    const QString text = PdfPages(folder.Pdf(QStringLiteral("odp.pdf"))).join(u'\n');
    EXPECT_TRUE(text.contains(QStringLiteral("Numero 1.2015"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Testo P")));
    EXPECT_TRUE(text.contains(QStringLiteral("Fabb. 1")));
    EXPECT_TRUE(text.contains(QStringLiteral("Urgente")));
    // pdfinfo gives the title without its trailing blank.
    EXPECT_EQ(PdfTitle(folder.Pdf(QStringLiteral("odp.pdf"))), QStringLiteral("Stampa Ordine di produzione"));
}

} // namespace
