// The printout of a stored order with phases from the shipped template, into a PDF.
#include "PhasedFixture.h"

#include "ReportTestSupport.h"
#include "cReportJob.h"

using namespace production_test;

namespace {

// Gives the tests the printout as plain text: each one stores an order, calls Print with its DOCID
// and searches the returned string.
class PhasedPrint : public PhasedTest
{
protected:
    // The checks in here are EXPECTs, so a failed run is reported and the PDF is still read and
    // its text handed back to the test.
    QString Print(qint32 docId)
    {
        // Declared before the job and so destroyed after it: the folder outlasts the job that
        // writes into it.
        ReportFolder folder;
        cReportJob job;
        job.SetTemplateFile(QStringLiteral("OdpNDoc.rep"));
        job.SetConnection(QStringLiteral("BRANTEL"), DB());
        job.SetParam(QStringLiteral("DOCID"), docId);
        job.SetParam(QStringLiteral("NEWLINE"), QStringLiteral("\r\n"));
        job.SetTitle(QStringLiteral("Stampa Ordine di produzione "));
        job.SetPdfFile(folder.Pdf(QStringLiteral("odp.pdf")));
        EXPECT_TRUE(job.Run());
        // The title was set with a blank at its end, and the PDF is expected to carry it without
        // that blank.
        EXPECT_EQ(PdfTitle(folder.Pdf(QStringLiteral("odp.pdf"))), QStringLiteral("Stampa Ordine di produzione"));
        // The pages are joined in their order, so a position found with indexOf compares across
        // page breaks too.
        return PdfPages(folder.Pdf(QStringLiteral("odp.pdf"))).join(u'\n');
    }
};

TORVIK_ON_BOTH_BACKENDS(PhasedPrint);

TEST_P(PhasedPrint, TheOrderPrintsItsHeaderComponentsAndPhases)
{
    for (const char* id : {"P", "C1", "C2"})
        AddItem(QString::fromLatin1(id), QStringLiteral("Articolo ") + QString::fromLatin1(id));
    const qint32 order = StoredOrder(QStringLiteral("P"), "5", "OP", 2010, 12);
    // The values come back in the printout's own form: 1.5 is looked for as "1,5" and 2 March 2010
    // as "02/03/2010".
    DB().Exec(QStringLiteral("UPDATE DODP1 SET HTEXT = 'Urgente', ORDNR = 'ACQ-7', CONDT = ?, REQDT = ?, QTYUM = ? "
                             "WHERE DOCID = ?"),
              {QDate(2010, 3, 2), QDate(2010, 3, 9), QVariant::fromValue(Q("1.5")), order});
    // Stored out of order: the printout follows the position and the phase number.
    StoredComponent(order, 2, QStringLiteral("C2"), "4", "1", "0.25");
    StoredComponent(order, 1, QStringLiteral("C1"), "10", "2");
    StoredPhase(order, 20, QStringLiteral("Saldare i bordi"));
    StoredPhase(order, 10, QStringLiteral("Tagliare a misura"));

    const QString text = Print(order);
    for (const char* expect : {"Ordine n. 12.2010", "Urgente", "ACQ-7", "01/03/2010", "02/03/2010", "09/03/2010",
                               "Testo P", "Articolo C1", "Articolo C2", "Taglio", "Reparto 1", "1 MIN",
                               "Saldare i bordi", "Tagliare a misura", "1,5", "0,25"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expect))) << expect << "\n" << text.toStdString();
    // indexOf gives -1 for a text that is missing, which would pass as "before"; the loop above
    // has already checked that each of these texts is there.
    EXPECT_LT(text.indexOf(QStringLiteral("Articolo C1")), text.indexOf(QStringLiteral("Articolo C2")));
    EXPECT_LT(text.indexOf(QStringLiteral("Tagliare a misura")), text.indexOf(QStringLiteral("Saldare i bordi")));
    EXPECT_LT(text.indexOf(QStringLiteral("Articolo C2")), text.indexOf(QStringLiteral("Tagliare a misura")));
}

// An order without rows still prints its header, and none of another order's rows.
TEST_P(PhasedPrint, AnOrderWithoutRowsPrintsItsHeaderOnly)
{
    AddItem(QStringLiteral("P"), QStringLiteral("Articolo P"));
    const qint32 other = StoredOrder(QStringLiteral("P"), "5", "OP", 2010, 11);
    StoredPhase(other, 10, QStringLiteral("Fase altrui"));
    const qint32 order = StoredOrder(QStringLiteral("P"), "3", "CL", 2010, 12);
    const QString text = Print(order);
    // An empty printout would pass the check for the foreign phase, so the header must be found as
    // well.
    EXPECT_TRUE(text.contains(QStringLiteral("Ordine n. 12.2010"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Fase altrui"))) << text.toStdString();
}

} // namespace
