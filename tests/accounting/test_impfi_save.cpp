// The save of imported purchase invoices: one accounting document per
// invoice, written whole or not at all, rewritten in place on a second import.
#include "ImpFIFixture.h"

#include "RetryingUnit.h"
#include "cFIPosting.h"

#include <atomic>
#include <iostream>

using namespace imptest;
using acctest::C;

namespace {

// Fixture for the tests of SaveInvoices. The builder makes invoices in memory, and the readers
// turn the stored rows back into plain text, so a whole document can be compared with a literal
// list in one assertion. The partners, conditions and counting helpers come from ImportTest.
class Saving : public ImportTest
{
protected:
    // Amounts are passed as text with a decimal comma, such as "0,25", for C to parse. The
    // supplier name is fixed to ALFA, which is why the first test expects HTEXT to be the document
    // text followed by " ALFA". docid is not set here: the save fills it in.
    cImpInvoice Invoice(const char* docnum, const char* ref, const QDate& date, const char* imp, const char* iva,
                        qint64 bpsid, qint64 cdpag)
    {
        cImpInvoice i;
        i.docnum = QString::fromUtf8(docnum);
        i.docrif = QString::fromUtf8(ref);
        i.forname = QStringLiteral("ALFA");
        i.data = date;
        i.imp = C(imp);
        i.iva = C(iva);
        i.cnt = 1;
        i.bpsid = bpsid;
        i.cdpag = cdpag;
        i.forflag = i.pagflag = true;
        return i;
    }
    // Gives one string per instalment, such as "14/02/2010 33.33". The sort on RECID after the
    // date keeps the order stable when two instalments fall on the same day. The comma becomes a
    // point, so expected values are written with a point here although C takes a comma.
    QStringList Dues(qint64 docid)
    {
        QStringList out;
        DB().ReadRows(QStringLiteral("SELECT DTSCA, IMPTT FROM DFIN4 WHERE DOCID = ? ORDER BY DTSCA, RECID"), {docid},
                      [&](const QVariantList& r) {
                          out << r.at(0).toDate().toString(QStringLiteral("dd/MM/yyyy")) + u' ' +
                                     Cur(r.at(1)).ToDisplay(2, false).replace(u',', u'.');
                      });
        return out;
    }
    // Gives one string per line, such as "IVAACQ 22.00", in POSID order. POSID is selected first
    // and stays out of the text, so the account is column 1 and the amount column 2.
    QStringList Lines(qint64 docid)
    {
        QStringList out;
        DB().ReadRows(QStringLiteral("SELECT POSID, COGEID, IMPTT FROM DFIN2 WHERE DOCID = ? ORDER BY POSID"), {docid},
                      [&](const QVariantList& r) {
                          out << r.at(1).toString() + u' ' + Cur(r.at(2)).ToDisplay(2, false).replace(u',', u'.');
                      });
        return out;
    }
    // The documents of the import with their numbers, lines and instalments.
    QStringList Snapshot()
    {
        QStringList out;
        // The filter on TYDOC leaves out documents that did not come from an import, so inserting
        // one between two snapshots does not make them differ. DOCID must stay the first field of
        // the text, because the loop below reads it back from there.
        DB().ReadRows(QStringLiteral("SELECT DOCID, DOCYE, DOCNR, RFEXT, IMPTT FROM DFIN1 WHERE TYDOC = 'X' ORDER BY DOCID"),
                      {}, [&](const QVariantList& r) {
                          out << QStringLiteral("%1 %2/%3 %4 %5").arg(r.at(0).toString(), r.at(1).toString(),
                                                                     r.at(2).toString(), r.at(3).toString(),
                                                                     Cur(r.at(4)).ToDisplay(2, false));
                      });
        // Walks a copy, because the body appends to out: iterating over out itself would break as
        // the list grows. The header rows therefore come first, followed by the lines and
        // instalments of each document in the same order.
        for (const QString& d : QStringList(out)) {
            const qint64 id = d.section(u' ', 0, 0).toLongLong();
            out << Lines(id) << Dues(id);
        }
        return out;
    }
};
TORVIK_ON_BOTH_BACKENDS(Saving);

TEST_P(Saving, EachInvoiceBecomesOneDocumentWithItsLinesAndDueDates)
{
    Partner(1, "S", "ALFA");
    Condition(1, {});
    // Each instalment is given as days, percentage and whether the date moves to the end of the
    // month. These three shares add up to 99.99, so on 100 the first two take 33.33 and the last
    // takes what remains, 33.34.
    Condition(2, {{30, "33,33", false}, {60, "33,33", false}, {90, "33,33", false}});
    // The shares stop at 80, yet the whole amount has to be split: of 200 the first instalment
    // takes 50%, 100.00, and the last takes the remaining 100.00 rather than 30%, 60.00.
    Condition(3, {{30, "50", false}, {60, "30", false}});
    // Half of 0.25 is 0.125, which rounds up to 0.13; the second instalment gets the remainder,
    // 0.12, so the sum still matches the total.
    Condition(4, {{0, "50", false}, {30, "50", false}});
    Condition(5, {{30, "100", false}});
    // The days are counted first and the date is then moved to the end of its month: 15 January
    // plus 30 days is 14 February, which becomes 28 February in 2010 and 29 February in 2012.
    Condition(6, {{30, "100", true}});
    // The shares add up to 130, so an invoice with this condition has to be refused instead of
    // split.
    Condition(7, {{30, "60", false}, {60, "60", false}, {90, "10", false}});
    const QDate jan15(2010, 1, 15);
    // One row per invoice with what the save must store. The signs matter: a negative or zero
    // total expects FA and A, a positive one FV and D, while the stored amounts are absolute, so
    // -100 and -22 give 122. Where the VAT is zero no IVAACQ line is expected, but a zero net
    // amount still has its ACQUIS line and one instalment.
    const struct
    {
        const char* what;
        cImpInvoice inv;
        const char* fityp;
        const char* ficid;
        const char* total;
        QStringList lines;
        QStringList dues;
        // The due dates as the save writes them back into the invoice, joined with a comma and a
        // space and without amounts. Null means the text is not checked for that row.
        const char* scad;
    } cases[] = {
        {"credit note", Invoice("N1", "R1", jan15, "-100", "-22", 1, 1), "FA", "A", "122",
         {"ACQUIS 100.00", "IVAACQ 22.00"}, {"15/01/2010 122.00"}, "15/01/2010"},
        {"zero amount", Invoice("N2", "R2", jan15, "0", "0", 1, 1), "FA", "A", "0", {"ACQUIS 0.00"},
         {"15/01/2010 0.00"}, "15/01/2010"},
        {"thirds", Invoice("N3", "R3", jan15, "100", "0", 1, 2), "FV", "D", "100", {"ACQUIS 100.00"},
         {"14/02/2010 33.33", "16/03/2010 33.33", "15/04/2010 33.34"}, "14/02/2010, 16/03/2010, 15/04/2010"},
        {"the last takes the rest", Invoice("N4", "R4", jan15, "180", "20", 1, 3), "FV", "D", "200",
         {"ACQUIS 180.00", "IVAACQ 20.00"}, {"14/02/2010 100.00", "16/03/2010 100.00"}, nullptr},
        {"commercial rounding", Invoice("N5", "R5", jan15, "0,25", "0", 1, 4), "FV", "D", "0.25", {"ACQUIS 0.25"},
         {"15/01/2010 0.13", "14/02/2010 0.12"}, nullptr},
        {"30 days", Invoice("N6", "R6", jan15, "10", "0", 1, 5), "FV", "D", "10", {"ACQUIS 10.00"},
         {"14/02/2010 10.00"}, "14/02/2010"},
        {"month end", Invoice("N7", "R7", jan15, "10", "0", 1, 6), "FV", "D", "10", {"ACQUIS 10.00"},
         {"28/02/2010 10.00"}, "28/02/2010"},
        {"leap year", Invoice("N8", "R8", QDate(2012, 1, 15), "10", "0", 1, 6), "FV", "D", "10", {"ACQUIS 10.00"},
         {"29/02/2012 10.00"}, "29/02/2012"},
    };
    // The cases are added first and in order, because the checks below pair cases[k] with
    // lists.invoices[k]. The invoice with excessive shares then sits at index 8.
    cImportLists lists;
    for (const auto& c : cases)
        lists.AddInvoice(c.inv);
    cImpInvoice over = Invoice("N9", "R9", jan15, "10", "0", 1, 7); // shares above 100
    lists.AddInvoice(over);
    cImpInvoice empty = Invoice("", "R0", jan15, "10", "0", 1, 1); // no document text: passed over
    lists.AddInvoice(empty);

    const modImpFI::cSaveResult r = modImpFI::SaveInvoices(DB(), lists);
    // Ten invoices go in: eight are saved, one fails, and the one without document text counts as
    // neither.
    EXPECT_EQ(r.saved, 8);
    ASSERT_EQ(r.failed.size(), 1) << r.failed.join(u'\n').toStdString();
    EXPECT_EQ(r.failed[0], QStringLiteral("N9: ") + modFIPosting::SharesAbove100);
    EXPECT_EQ(modImpFI::SaveMessage(r), QStringLiteral("Importazione conclusa: 8 documenti importati, 1 non importati:\nN9: ") +
                                            modFIPosting::SharesAbove100);
    for (size_t k = 0; k < std::size(cases); ++k) {
        const auto& c = cases[k];
        // Read after the save, since SaveInvoices writes docid and scad back into the list it is
        // given. The docid is the key for the checks that follow.
        const cImpInvoice& inv = lists.invoices[k];
        ASSERT_NE(inv.docid, 0) << c.what;
        const QString w = QStringLiteral("DOCID = ?");
        EXPECT_EQ(Val("DFIN1", "FITYP", w, {inv.docid}).toString(), QLatin1String(c.fityp)) << c.what;
        EXPECT_EQ(Val("DFIN1", "FICID", w, {inv.docid}).toString(), QLatin1String(c.ficid)) << c.what;
        EXPECT_EQ(Val("DFIN1", "FIDOC", w, {inv.docid}).toString(), QStringLiteral("G")) << c.what;
        EXPECT_EQ(Val("DFIN1", "TYDOC", w, {inv.docid}).toString(), QStringLiteral("X")) << c.what;
        EXPECT_TRUE(Val("DFIN1", "RFDOC", w, {inv.docid}).isNull()) << c.what;
        EXPECT_EQ(Val("DFIN1", "RFEXT", w, {inv.docid}).toString(), inv.docrif) << c.what;
        EXPECT_EQ(Val("DFIN1", "HTEXT", w, {inv.docid}).toString(), inv.docnum + QStringLiteral(" ALFA")) << c.what;
        // The expected total is written with a point, while C parses a decimal comma, hence the
        // replacement.
        EXPECT_EQ(Money("DFIN1", "IMPTT", w, {inv.docid}), C(QByteArray(c.total).replace('.', ',').constData())) << c.what;
        EXPECT_EQ(Money("DFIN1", "IMPNT", w, {inv.docid}), inv.imp.Abs()) << c.what;
        EXPECT_EQ(Money("DFIN1", "IVATT", w, {inv.docid}), inv.iva.Abs()) << c.what;
        EXPECT_EQ(Lines(inv.docid), c.lines) << c.what;
        EXPECT_EQ(Dues(inv.docid), c.dues) << c.what;
        if (c.scad) {
            EXPECT_EQ(inv.scad, QLatin1String(c.scad)) << c.what;
        }
    }
    // A refused invoice keeps docid 0 and an empty scad, so the caller can tell from the list that
    // it has no document.
    EXPECT_EQ(lists.invoices[8].docid, 0);
    EXPECT_TRUE(lists.invoices[8].scad.isEmpty());
    EXPECT_EQ(Count("DFIN1"), 8);
    // Numbers run per year. The 2012 case is counted apart, so seven documents belong to 2010;
    // seven distinct numbers with a maximum of 7 mean 1 to 7 without a gap.
    EXPECT_EQ(Val("DFIN1", "MAX(DOCNR)", "DOCYE = 2010").toInt(), 7);
    EXPECT_EQ(Val("DFIN1", "COUNT(DISTINCT DOCNR)", "DOCYE = 2010").toInt(), 7);
}

// The list holds partners and no invoices, so the partner update is seen alone. The office code
// replaces the stored one, whereas the condition is written only where the partner has none.
TEST_P(Saving, ThePartnersGetTheOfficeCodeAndAMissingCondition)
{
    Condition(3, {});
    Condition(4, {});
    Partner(1, "S", "ALFA", nullptr, nullptr, "VECCHIO", 3);
    Partner(2, "S", "BETA");
    Partner(3, "S", "GAMMA", nullptr, nullptr, "G0");
    cImportLists lists;
    lists.AddPartner({QStringLiteral("ALFA"), {}, {}, QStringLiteral("1"), QStringLiteral("F1"), QStringLiteral("4")});
    lists.AddPartner({QStringLiteral("BETA"), {}, {}, QStringLiteral("2"), QStringLiteral("F2"), QStringLiteral("4")});
    lists.AddPartner({QStringLiteral("GAMMA"), {}, {}, QString(), QStringLiteral("F3"), QStringLiteral("4")});
    // This row is associated with partner 3 and brings condition 4, but has no office code.
    // Partner 3 has no condition yet, so a save that wrote the condition regardless of the code
    // would show up in pay(3).
    lists.AddPartner({QStringLiteral("Dal mastrino"), {}, {}, QStringLiteral("3"), QString(), QStringLiteral("4")});
    const modImpFI::cSaveResult r = modImpFI::SaveInvoices(DB(), lists);
    // With no invoice saved and none failed, the message is the bare sentence without counts.
    EXPECT_EQ(modImpFI::SaveMessage(r), QStringLiteral("Importazione conclusa"));
    const auto zip = [&](int id) { return Val("MBPS1", "ZIPC2", "BPSID = ?", {id}).toString(); };
    const auto pay = [&](int id) { return Val("MBPS1", "PAYID", "BPSID = ?", {id}); };
    EXPECT_EQ(zip(1), QStringLiteral("F1"));
    EXPECT_EQ(pay(1).toInt(), 3); // kept
    EXPECT_EQ(zip(2), QStringLiteral("F2"));
    EXPECT_EQ(pay(2).toInt(), 4); // set
    EXPECT_EQ(zip(3), QStringLiteral("G0")); // no partner associated: nothing
    EXPECT_TRUE(pay(3).isNull());            // no office code: passed over
}

// The same workbooks read and saved twice: the second reading finds every
// invoice, the second save rewrites the same documents with their numbers,
// and an invoice paid meanwhile is left as it was.
TEST_P(Saving, ImportingTwiceRewritesTheSameDocumentsAndSparesPaidOnes)
{
    Condition(1, {{30, "50", false}, {60, "50", true}});
    Partner(1, "S", "ALFA SRL", "111", nullptr, nullptr, 1);
    Partner(2, "S", "BETA SPA", nullptr, nullptr, nullptr, 1);
    // FT 1 and FT 2 share the reference A1 but have different suppliers, and FT 1 and FT 3 share
    // the supplier but not the reference. All three must become separate documents, so neither
    // value alone can identify an earlier import.
    const WorkbookSheet ledger = Sheet({Led("75.1", "FT 1 15/01/2010", "A1", T("100"), {}, "ALFA SRL"),
                                        Led("75.1", "FT 2 20/01/2010", "A1", T("50"), {}, "BETA SPA"),
                                        Led("75.1", "FT 3 25/01/2010", "A3", T("70"), {}, "ALFA SRL")});
    const WorkbookSheet vat = Sheet({VatRow("FT 1 15/01/2010", T("22"))});
    const WorkbookSheet office = Sheet({Office("F100", "ALFA SRL", "111", "")});
    for (ImpMode mode : {ImpMode::ThreeBooks, ImpMode::LedgerOnly}) {
        SCOPED_TRACE(mode == ImpMode::ThreeBooks ? "three workbooks" : "ledger alone");
        // Each mode starts with no documents. DFIN4 and DFIN2 refer to DFIN1 by DOCID, so the
        // headers are deleted last. The partners are not reset between the modes.
        DB().Exec(QStringLiteral("DELETE FROM DFIN5"));
        DB().Exec(QStringLiteral("DELETE FROM DFIN4"));
        DB().Exec(QStringLiteral("DELETE FROM DFIN2"));
        DB().Exec(QStringLiteral("DELETE FROM DFIN1"));
        // Called twice per mode. The sheets stay the same, but the docids it returns depend on the
        // documents in the database at that moment: 0 before the first save, the existing ones
        // afterwards.
        const auto read = [&] {
            return mode == ImpMode::ThreeBooks ? Read(ledger, vat, office)
                                               : modImpFI::ReadSheets(DB(), mode, ledger, nullptr, nullptr);
        };
        cImportLists first = read();
        ASSERT_EQ(first.invoices.size(), 3u);
        for (const cImpInvoice& i : first.invoices)
            EXPECT_EQ(i.docid, 0);
        const modImpFI::cSaveResult r1 = modImpFI::SaveInvoices(DB(), first);
        EXPECT_TRUE(r1.Complete()) << r1.failed.join(u'\n').toStdString();
        const QStringList before = Snapshot();
        ASSERT_EQ(Count("DFIN1", "TYDOC = 'X'"), 3);
        if (mode == ImpMode::ThreeBooks) {
            EXPECT_EQ(Val("MBPS1", "ZIPC2", "BPSID = 1").toString(), QStringLiteral("F100"));
        }

        // Another document of the year meanwhile; then the third invoice is paid.
        DB().Exec(QStringLiteral("INSERT INTO DFIN1 (FIDOC, DOCYE, DOCNR, DOCDT) VALUES ('G', 2010, 4, '2010-02-01')"));
        const qint64 paid = first.invoices[2].docid;
        // A settled amount on the instalments is what makes the invoice count as paid. IMPTT is
        // untouched, so Dues and Snapshot still return the same text.
        DB().Exec(QStringLiteral("UPDATE DFIN4 SET IMPSL = 10 WHERE DOCID = ?"), {paid});
        const QStringList paidBefore = Dues(paid);

        cImportLists second = read();
        // The reading finds the paid invoice too; it is the save that refuses to rewrite it.
        for (size_t k = 0; k < 3; ++k)
            EXPECT_EQ(second.invoices[k].docid, first.invoices[k].docid) << k;
        const modImpFI::cSaveResult r2 = modImpFI::SaveInvoices(DB(), second);
        // A rewritten document counts as saved just like a new one.
        EXPECT_EQ(r2.saved, 2);
        EXPECT_EQ(r2.failed, QStringList{QStringLiteral("FT 3 25/01/2010: ") + modImpFI::AlreadyPaid});
        EXPECT_EQ(Snapshot(), before);
        EXPECT_EQ(Dues(paid), paidBefore);
        EXPECT_EQ(Count("DFIN1"), 4);
        EXPECT_EQ(Val("DFIN1", "MAX(DOCNR)", "DOCYE = 2010").toInt(), 4);
    }
}

// A failure inside the k-th invoice leaves it wholly absent; the others are saved.
TEST_P(Saving, AFailedInvoiceLeavesNothingAndTheOthersAreSaved)
{
    Condition(1, {{30, "50", false}, {60, "50", false}});
    cImportLists lists;
    for (int k = 0; k < 4; ++k)
        lists.AddInvoice(Invoice(QStringLiteral("FT %1").arg(k).toUtf8().constData(),
                                 QStringLiteral("R%1").arg(k).toUtf8().constData(), QDate(2010, 3, 1), "100", "22", 1, 1));
    lists.invoices[3].docrif = QStringLiteral("123456789012345678901"); // refused by the column's width
    // The callback gets the invoice's position in the list and runs inside that invoice's unit, so
    // throwing from it undoes that invoice alone. FT 1 fails this way and FT 3 through the
    // database, with FT 2 between them to show that the loop carries on.
    const modImpFI::cSaveResult r = modImpFI::SaveInvoices(DB(), lists, [](int k, const cImpInvoice&) {
        if (k == 1)
            throw TorvikError(DataError::Refused, QStringLiteral("test"), QStringLiteral("guasto simulato"));
    });
    EXPECT_EQ(r.saved, 2);
    ASSERT_EQ(r.failed.size(), 2);
    EXPECT_EQ(r.failed[0], QStringLiteral("FT 1: guasto simulato"));
    // Only the start is compared, because the rest is the reason given for the column's refusal,
    // not a text chosen by the test.
    EXPECT_TRUE(r.failed[1].startsWith(QStringLiteral("FT 3: "))) << r.failed[1].toStdString();
    EXPECT_TRUE(modImpFI::SaveMessage(r).startsWith(
        QStringLiteral("Importazione conclusa: 2 documenti importati, 2 non importati:\nFT 1: guasto simulato\nFT 3: ")));
    EXPECT_EQ(lists.invoices[1].docid, 0);
    EXPECT_TRUE(lists.invoices[1].scad.isEmpty());
    EXPECT_EQ(Count("DFIN1"), 2);
    // Each saved invoice has two lines, net and VAT, and two instalments, so two invoices leave
    // four rows in each table. Any remnant of a failed one would raise these counts.
    EXPECT_EQ(Count("DFIN2"), 4);
    EXPECT_EQ(Count("DFIN4"), 4);
    EXPECT_EQ(Count("DFIN1", "RFEXT IN ('R1', 'R3')"), 0);
    // FT 0 and FT 2 hold numbers 1 and 2: the failure between them does not use up a number.
    EXPECT_EQ(Val("DFIN1", "MAX(DOCNR)", "DOCYE = 2010").toInt(), 2);
}

// Two workstations save the same imported list at once, while one of them
// also numbers other documents of the year.
// The earlier imports are read once before the units: a document removed
// meanwhile is written anew, and an invoice listed twice becomes one document.
TEST_P(Saving, EarlierImportsChangedDuringTheSaveAreFoundAgain)
{
    Condition(1, {{30, "100", false}});
    cImportLists lists;
    for (int k = 0; k < 2; ++k)
        lists.AddInvoice(Invoice(QStringLiteral("FT %1").arg(k).toUtf8().constData(),
                                 QStringLiteral("R%1").arg(k).toUtf8().constData(), QDate(2010, 3, 1), "100", "22", 1, 1));
    ASSERT_TRUE(modImpFI::SaveInvoices(DB(), lists).Complete());
    const qint64 gone = lists.invoices[1].docid;

    // The copy already carries the docid of the first save, and its document is rewritten twice in
    // the same run.
    lists.AddInvoice(lists.invoices[0]); // the same invoice again, after the others
    const modImpFI::cSaveResult r = modImpFI::SaveInvoices(DB(), lists, [&](int k, const cImpInvoice&) {
        // The deletion happens once the save is under way, so what it read earlier about the
        // second invoice is out of date by the time it gets there.
        if (k == 0) // inside the first unit: the second invoice's document goes
            for (const char* t : {"DFIN4", "DFIN2", "DFIN1"})
                DB().Exec(QStringLiteral("DELETE FROM %1 WHERE DOCID = ?").arg(QLatin1String(t)), {gone});
    });
    EXPECT_TRUE(r.Complete());
    // Counts invoices handled, not documents: three list entries end up as two documents.
    EXPECT_EQ(r.saved, 3);
    // The missing document is dealt with within the normal course of the save, without running a
    // unit again.
    EXPECT_EQ(r.retries, 0);
    EXPECT_EQ(Count("DFIN1"), 2);
    EXPECT_NE(lists.invoices[1].docid, gone);
    EXPECT_EQ(lists.invoices[2].docid, lists.invoices[0].docid);
    EXPECT_EQ(Count("DFIN2"), 4);
    EXPECT_EQ(Count("DFIN4"), 2);
}

TEST_P(Saving, TwoWorkstationsSavingTheSameImportWriteEachInvoiceOnce)
{
    if (IsSQLite())
        GTEST_SKIP() << "workstations race on the shared server";
    Condition(1, {{30, "50", false}, {60, "50", false}});
    Partner(1, "S", "ALFA");
    constexpr int kInvoices = 40;
    constexpr int kOthers = 20;
    cImportLists base;
    // The months go round from January to December, k = 12 being January again, but the year stays
    // 2010, so every invoice competes for the same series of numbers.
    for (int k = 0; k < kInvoices; ++k)
        base.AddInvoice(Invoice(QStringLiteral("FT %1").arg(k).toUtf8().constData(),
                                QStringLiteral("R%1").arg(k).toUtf8().constData(), QDate(2010, 1 + k % 12, 1), "100",
                                "22", 1, 1));
    // Atomic because both clients add to them at the same time.
    std::atomic<int> retries{0}, failures{0};
    acctest::RunClients(Database(), 2, [&](int c, clsDB& db) {
        // Each client works on its own copy, since the save writes docid and scad into the list,
        // and uses the connection it is handed rather than DB().
        cImportLists lists = base;
        const modImpFI::cSaveResult r = modImpFI::SaveInvoices(db, lists);
        retries += r.retries;
        failures += int(r.failed.size());
        if (c == 1)
            for (int i = 0; i < kOthers; ++i)
                RetryingUnit::Run(db, [&] {
                    const qint32 n = modFIPosting::TakeDocNumber(db, 2010);
                    db.Exec(QStringLiteral("INSERT INTO DFIN1 (FIDOC, DOCYE, DOCNR, DOCDT) VALUES ('G', 2010, ?, '2010-06-01')"),
                            {n});
                });
    });
    // Printed and not asserted, because how often the clients collide depends on timing.
    std::cout << "retries: " << retries.load() << std::endl;
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(Count("DFIN1", "TYDOC = 'X'"), kInvoices);
    EXPECT_EQ(Val("DFIN1", "COUNT(DISTINCT RFEXT)", "TYDOC = 'X'").toInt(), kInvoices);
    // 40 imported documents and 20 others make 60. A minimum of 1, a maximum of 60 and 60 distinct
    // numbers together exclude both gaps and duplicates.
    const int n = Count("DFIN1", "DOCYE = 2010");
    EXPECT_EQ(n, kInvoices + kOthers);
    EXPECT_EQ(Val("DFIN1", "MIN(DOCNR)", "DOCYE = 2010").toInt(), 1);
    EXPECT_EQ(Val("DFIN1", "MAX(DOCNR)", "DOCYE = 2010").toInt(), n);
    EXPECT_EQ(Val("DFIN1", "COUNT(DISTINCT DOCNR)", "DOCYE = 2010").toInt(), n);
    // The other documents have no lines or instalments, so both tables hold 80 rows, two per
    // invoice. The distinct counts below add that the rows are spread over all 40 documents, with
    // none left bare while another has double.
    EXPECT_EQ(Count("DFIN2"), 2 * kInvoices);
    EXPECT_EQ(Count("DFIN4"), 2 * kInvoices);
    EXPECT_EQ(Val("DFIN2", "COUNT(DISTINCT DOCID)", "1 = 1").toInt(), kInvoices);
    EXPECT_EQ(Val("DFIN4", "COUNT(DISTINCT DOCID)", "1 = 1").toInt(), kInvoices);
}

} // namespace
