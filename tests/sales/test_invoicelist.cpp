// The invoice list as a user works it, and the copy of an invoice.
#include "ListsFixture.h"
#include "ScopedExport.h"
#include "WorkbookReader.h"
#include "cCalendar.h"
#include "cDocInvoice.h"
#include "cInvoiceStore.h"
#include "cSalesDelivery.h"
#include "windows/frmFatDoc.h"
#include "windows/frmFatList.h"
#include "layout/zPrinterDevice.h"
#include "model/zcDocument.h"
#include "model/zcTextBlock.h"
#include "windows/frmPreview.h"
#include "windows/zcPrinter.h"

#include <QHeaderView>
#include <QLineEdit>

using namespace sales_test;

namespace {

// The fixture adds nothing to ListsTest. It exists as a suite of its own so that the list tests
// can be instantiated on SQLite alone, while the copy tests further down run under a different
// instantiation.
class InvoiceList : public ListsTest
{
};
INSTANTIATE_TEST_SUITE_P(Db, InvoiceList, ::testing::Values(testdb::Backend::SQLite), testdb::BackendName);

TEST_P(InvoiceList, FastFiltersPanelAndRemoveKeepTheClass)
{
    // The rows differ in state, year and month so that each filter below selects a different set.
    // Number 0 with year 2026 belongs to an invoice not yet numbered and must still show as
    // "0.2026".
    const qint32 open = Invoice("C", "OP", 0, 2026, "2026-05-02", "1234.5");
    const qint32 waiting = Invoice("C", "WT", 3, 2026, "2026-04-10");
    const qint32 closedOld = Invoice("C", "CL", 1, 2025, "2025-11-10");
    const qint32 closed = Invoice("C", "CL", 2, 2026, "2026-05-20");
    const qint32 cancelled = Invoice("C", "CA", 5, 2026, "2026-03-01");
    // Purchase rows lie in the same table as the sales rows. If a filter dropped the class
    // condition, these two would turn up in the sales expectations.
    const qint32 purchase = Invoice("V", "OP", 0, 2026, "2026-05-02", "10", 5);
    Invoice("V", "CL", 4, 2026, "2026-05-03", "10", 5);

    std::unique_ptr<frmFatList> frm = Opened<frmFatList>(QStringLiteral("InvLst"));
    ASSERT_TRUE(frm);
    EXPECT_EQ(frm->windowTitle(), QStringLiteral("lista documenti di fatturazione di vendita"));
    EXPECT_EQ(frm->txtYear->text(), QStringLiteral("2026"));
    EXPECT_EQ(frm->cmbFast->currentText(), QStringLiteral("Doc. Aperti"));
    EXPECT_EQ(Titles(frm->lvList), (QStringList{"N°Doc.", "Tipo Doc.", "Stato", "Dt Doc.", "Dt Fat.", "Cliente", "Importo"}));
    EXPECT_EQ(BarKeys(*frm->ebList).mid(0, 4),
              (QStringList{"BLK1:CMD1,CMD2,CMD3,CMD4,COPY,sep1,FTXT,FFAST", "FILTER:FILTER,ADDFILT,REMFILT",
                           "VIEW:VIEW1,VIEW2,VIEW3,VIEW4", "OPT:REFRESH,PRTL,2XLS"}));
    EXPECT_EQ(LegendTexts(*frm->ebList), Titles(frm->lvList));
    // The window opens with year 2026 and the open filter already applied. "Open" covers both OP
    // and WT, so the waiting invoice belongs here although it also has a filter of its own.
    EXPECT_EQ(Docs(*frm), Ids({open, waiting}));
    const QTreeWidgetItem* first = frm->lvList->topLevelItem(0);
    EXPECT_EQ(first->text(0), QStringLiteral("0.2026"));
    EXPECT_EQ(first->text(3), QStringLiteral("02/05/2026"));
    EXPECT_EQ(first->text(5), QStringLiteral("Alfa Spa"));
    EXPECT_EQ(first->text(6), QStringLiteral("1.234,50"));

    // The month entry goes by date and not by state: of the 2026 rows it keeps the two dated in
    // May and drops those of April and March. "Tutti i documenti!" returns the 2025 invoice even
    // with 2026 in the year field, so that entry does not apply the year.
    const struct
    {
        const char* fast;
        const char* year;
        QStringList docs;
    } cases[] = {
        {"Doc. in attesa", "2026", Ids({waiting})},
        {"Doc. Completi", "2026", Ids({closed})},
        {"Doc. Completi", "", Ids({closedOld, closed})},
        {"Tutti del mese", "2026", Ids({open, closed})},
        {"Tutti i documenti!", "2026", Ids({open, waiting, closedOld, closed, cancelled})},
        {"Doc. Aperti", "2026", Ids({open, waiting})},
    };
    for (const auto& c : cases) {
        // The year is typed before the fast filter is chosen, and no "Esegui" follows: choosing
        // the filter has to load the rows with the year as it stands then.
        frm->txtYear->setText(QLatin1String(c.year));
        SetFast(*frm, QLatin1String(c.fast));
        EXPECT_EQ(Docs(*frm), c.docs) << c.fast << " " << c.year;
    }

    // "Esegui" replaces its year; "Rimuovi" empties the list and keeps the class.
    frm->txtYear->setText(QStringLiteral("2025"));
    // The state condition of "Doc. Aperti" is still in force, and the single 2025 invoice is
    // closed, so state and year together match nothing.
    frm->ItemClick(QStringLiteral("ADDFILT"));
    EXPECT_EQ(Docs(*frm), QStringList()) << "open ones of 2025";
    frm->ItemClick(QStringLiteral("REMFILT"));
    EXPECT_EQ(frm->lvList->topLevelItemCount(), 0);
    // Index -1 means that no fast filter is selected, so the combo does not name a filter that no
    // longer applies. The state and date combos go back to their placeholder entry instead.
    EXPECT_EQ(frm->cmbFast->currentIndex(), -1);
    EXPECT_EQ(frm->cmbDocState->currentText(), QStringLiteral("Selezionare"));
    EXPECT_EQ(frm->cmbDtDoc->currentText(), QStringLiteral("Selezionare"));
    // "Rimuovi" leaves the typed year alone: 2025 is still in the field and now applies without a
    // state, which brings up the closed invoice of that year.
    frm->ItemClick(QStringLiteral("ADDFILT"));
    EXPECT_EQ(Docs(*frm), Ids({closedOld}));
    frm->txtYear->clear();
    frm->ItemClick(QStringLiteral("ADDFILT"));
    // With the year empty too, no condition but the class is left. All five sales invoices return
    // and neither purchase invoice does, which shows that "Rimuovi" kept the class.
    EXPECT_EQ(Docs(*frm), Ids({open, waiting, closedOld, closed, cancelled}));

    // The purchase list: its own class only, its partner column and colours.
    frmFatList buy(*app);
    // The window lives on the stack. With WA_DeleteOnClose set, Qt would delete it on close and
    // the end of the scope would destroy it a second time.
    buy.setAttribute(Qt::WA_DeleteOnClose, false);
    buy.Init_Form(QStringLiteral("V"), nullptr, 0);
    EXPECT_EQ(buy.lvList->headerItem()->text(5), QStringLiteral("Fornitore"));
    // The default open filter applies here as well, so the closed purchase invoice is missing
    // until the filter is removed and all documents are asked for.
    EXPECT_EQ(Docs(buy), Ids({purchase}));
    EXPECT_EQ(buy.lvList->topLevelItem(0)->background(0), Background(QStringLiteral("EMM"), "OP", 1, D("2026-05-02")));
    buy.ItemClick(QStringLiteral("REMFILT"));
    SetFast(buy, QStringLiteral("Tutti i documenti!"));
    EXPECT_EQ(Docs(buy).size(), 2);
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
}

TEST_P(InvoiceList, PositionsFilterSortOpenAndExport)
{
    // Numbers 12 and 3 tell a numeric sort from a text sort: as text "12.2026" comes before
    // "3.2026", as numbers it comes after.
    const qint32 a = Invoice("C", "OP", 12, 2026, "2026-05-02", "30");
    const qint32 b = Invoice("C", "OP", 3, 2026, "2026-05-04", "200");
    // The quantities do the same for the comparison: 10 is greater than 2.5 as a number, but as
    // text "10" sorts before "2,5" and would fail ">=".
    InvoiceLine(a, 1, "A1", "2.5");
    InvoiceLine(a, 2, "B2", "1");
    InvoiceLine(b, 1, "A1", "10");

    std::unique_ptr<frmFatList> frm = Opened<frmFatList>(QStringLiteral("InvDet"));
    ASSERT_TRUE(frm);
    EXPECT_EQ(Titles(frm->lvList), (QStringList{"N°Doc.", "Tipo Doc.", "Stato", "Dt Fat.", "Pos", "Materiale",
                                                 "Descrizione", "Q.tà", "UM", "Cliente"}));
    EXPECT_EQ(Column(frm->lvList, 7), (QStringList{"2,50", "1,00", "10,00"}));

    // "2,5" with ">=" is the number 2.5; a text that does not read stops "Esegui".
    frm->cmbQty->setCurrentText(QStringLiteral(">="));
    frm->txtQty->setText(QStringLiteral("2,5"));
    // The asterisk is a wildcard, so "A*" matches both A1 positions. B2 fails this condition and,
    // with quantity 1, the other one too.
    frm->txtMatCode->setText(QStringLiteral("A*"));
    frm->ItemClick(QStringLiteral("ADDFILT"));
    EXPECT_EQ(Column(frm->lvList, 7), (QStringList{"2,50", "10,00"}));
    frm->ItemClick(QStringLiteral("ADDFILT"));
    EXPECT_EQ(Column(frm->lvList, 7), (QStringList{"2,50", "10,00"})) << "one condition per column";
    frm->txtQty->setText(QStringLiteral("abc"));
    // The material is changed along with the bad quantity on purpose. Had "Esegui" applied the
    // readable part, the list would now show the B2 row with "1,00"; the unchanged rows prove that
    // it stopped before loading.
    frm->txtMatCode->setText(QStringLiteral("B2"));
    frm->ItemClick(QStringLiteral("ADDFILT"));
    ASSERT_EQ(boxes.Prompts().size(), 1);
    EXPECT_EQ(boxes.Prompts()[0], QStringLiteral("Il valore 'abc' non è un numero valido per il campo 'Quantità ordine'."));
    EXPECT_EQ(Column(frm->lvList, 7), (QStringList{"2,50", "10,00"})) << "not reloaded";
    // Empty fields must take their conditions away again. The sort checks below rely on all three
    // positions being back.
    frm->txtQty->clear();
    frm->txtMatCode->clear();
    frm->ItemClick(QStringLiteral("ADDFILT"));

    // Three clicks on "N°Doc.": as numbers ascending, descending, ascending.
    QHeaderView* header = frm->lvList->header();
    // The signal is emitted directly in place of a mouse click. Each emit on the same column turns
    // the direction round.
    emit header->sectionClicked(0);
    EXPECT_EQ(Column(frm->lvList, 0), (QStringList{"3.2026", "12.2026", "12.2026"}));
    emit header->sectionClicked(0);
    EXPECT_EQ(Column(frm->lvList, 0), (QStringList{"12.2026", "12.2026", "3.2026"}));
    emit header->sectionClicked(0);
    // This last ascending order matters further on: row 0 is now invoice 3.2026, which the double
    // click opens and the export writes first.
    EXPECT_EQ(Column(frm->lvList, 0).first(), QStringLiteral("3.2026"));

    // A double click opens the row's invoice for viewing; "Apri fattura" for editing.
    QList<qint32> modes;
    {
        // The handler steps in for each invoice window opened inside this block. It notes the mode
        // first and then cancels, so that the call that opened the window can return.
        modModal::ScopedHandler<frmFatDoc> h([&](frmFatDoc& w) {
            modes << w.Document()->Mode();
            w.cmdCancel->click();
        });
        Select(*frm, 0);
        emit frm->lvList->itemDoubleClicked(frm->lvList->topLevelItem(0), 0);
        frm->ItemClick(QStringLiteral("CMD1"));
        // With nothing selected "Apri fattura" must open no window, which is why two modes are
        // expected from three actions.
        frm->lvList->clearSelection();
        frm->ItemClick(QStringLiteral("CMD1"));
    }
    EXPECT_EQ(modes, (QList<qint32>{cDocInvoice::ViewMode, cDocInvoice::EditMode}));

    // "Stampa lista": the list under the window's caption, through the print preview.
    modServices::AttachPrintLibrary();
    zPrinterDevice::SetInstalledPrinters(QList<zPrinterEntry>{});
    QStringList printed;
    {
        modModal::ScopedHandler<frmPreview> preview([&](frmPreview& p) {
            zcDocument& doc = *p.Document()->Document();
            // The item collection counts from 1. ItemAs gives null for an item that is not a text
            // block, and such items are skipped.
            for (int i = 1; i <= doc.DocumentItems().Count(); ++i)
                if (const auto t = doc.DocumentItems().ItemAs<zcTextBlock>(i))
                    printed << t->Text();
            p.cmdClose->click();
        });
        frm->ItemClick(QStringLiteral("PRTL"));
    }
    // The printer list is set through a static call and would outlast this test, so it is reset
    // here. An empty list stands for no printers; nullopt is a different value and ends the
    // substitution.
    zPrinterDevice::SetInstalledPrinters(std::nullopt);
    EXPECT_TRUE(printed.contains(QStringLiteral("lista documenti di fatturazione di vendita"))) << printed.join(u'|').toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("Articolo B2"))) << printed.join(u'|').toStdString();

    // This has to exist before the export is clicked, because it collects the path of the workbook
    // that the export opens.
    ScopedExport exported;
    frm->ItemClick(QStringLiteral("2XLS"));
    ASSERT_EQ(exported.opened.size(), 1);
    const std::vector<WorkbookSheet> sheets = WorkbookReader::Read(exported.opened[0]);
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets[0].Value(0, 0).toString(), QStringLiteral("N°Doc."));
    // Sheet row 0 holds the titles, so sheet row 1 is list row 0. The document number is stored as
    // text, the date as a real date and the quantity as the number 10, not as the displayed
    // "10,00".
    EXPECT_EQ(sheets[0].Value(1, 0), QVariant(QStringLiteral("3.2026")));
    EXPECT_EQ(sheets[0].Value(1, 3).typeId(), QMetaType::QDate);
    EXPECT_EQ(sheets[0].Value(1, 7).toDouble(), 10.0);
    // The one message is the complaint about "abc". Opening, printing and exporting added none,
    // nor did the click without a selection.
    EXPECT_TRUE(boxes.Messages().size() == 1) << boxes.Prompts().join(u'\n').toStdString();
}

// The export of the invoice list read back: "N°Doc." (number and year, sorted
// by its number) was written as the decimal number 1.2026, which a
// spreadsheet shows as "1,2026" (10.2020 as "10,202"); the amounts came in
// the general format.
TEST_P(InvoiceList, TheExportWritesEachColumnAsItDeclaresItsCells)
{
    Invoice("C", "OP", 1, 2026, "2026-05-02", "1234.5");
    Invoice("C", "OP", 10, 2020, "2020-05-04", "200");
    std::unique_ptr<frmFatList> frm = Opened<frmFatList>(QStringLiteral("InvLst"));
    ASSERT_TRUE(frm);
    frm->txtYear->clear();
    SetFast(*frm, QStringLiteral("Tutti i documenti!"));
    ASSERT_EQ(frm->lvList->topLevelItemCount(), 2) << boxes.Prompts().join(u'\n').toStdString();
    emit frm->lvList->header()->sectionClicked(0); // by number: 1.2026 before 10.2020

    ScopedExport exported;
    frm->ItemClick(QStringLiteral("2XLS"));
    ASSERT_EQ(exported.opened.size(), 1);
    const WorkbookSheet sheet = WorkbookReader::Read(exported.opened[0]).at(0);
    // The column index is the same in the list and in the sheet. The values first and second
    // belong to sheet rows 1 and 2, in the order set by the sort above; the number format is
    // checked on row 1.
    struct Case
    {
        int column;
        const char* title;
        QVariant first, second;
        const char* format;
    };
    const Case cases[] = {
        {0, "N°Doc.", QStringLiteral("1.2026"), QStringLiteral("10.2020"), "General"},
        {3, "Dt Doc.", QDate(2026, 5, 2), QDate(2020, 5, 4), "dd/mm/yyyy"},
        {6, "Importo", 1234.5, 200.0, "#,##0.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // The titles are read as UTF-8 because "N°Doc." holds a character outside ASCII; read as
        // Latin-1 it would become two characters.
        EXPECT_EQ(sheet.Value(0, c.column), QVariant(QString::fromUtf8(c.title)));
        EXPECT_EQ(sheet.Value(1, c.column), c.first);
        EXPECT_EQ(sheet.Value(2, c.column), c.second);
        EXPECT_EQ(sheet.Cell(1, c.column).numberFormat, QString::fromUtf8(c.format));
    }
}

TEST_P(InvoiceList, WithoutALimitTheRowsComeInPagesAndSortingTakesThemAll)
{
    {
        // One transaction covers all 90 invoices with their 270 positions, and it is committed
        // before the list opens and reads them.
        TransactionScope tx(DB());
        for (int i = 1; i <= 90; ++i) {
            const qint32 id = Invoice("C", "OP", i, 2026, "2026-07-01");
            for (int p = 1; p <= 3; ++p)
                InvoiceLine(id, p, "A1", "1");
        }
        tx.Commit();
    }
    std::unique_ptr<frmFatList> frm = Opened<frmFatList>(QStringLiteral("InvDet"));
    ASSERT_TRUE(frm);
    // The first page at once, the others through the event loop.
    EXPECT_EQ(frm->lvList->topLevelItemCount(), cSalesList::kPageRows);
    EXPECT_TRUE(frm->Filling());
    Settle(*frm);
    ASSERT_EQ(frm->lvList->topLevelItemCount(), 270);
    // The invoices were inserted in one run, so their ids are expected to be consecutive. Row r
    // then belongs to invoice first + r / 3 and position r % 3 + 1: row 4 is the second invoice,
    // position 2, and row 269 is the last one, position 3.
    const qint32 first = Value(QStringLiteral("SELECT MIN(DOCID) FROM DFAT1")).toInt();
    QStringList keys, expected;
    for (int r = 0; r < 270; ++r) {
        // The invoice id is kept as user data on column 0, and column 4 shows the position.
        // Comparing the whole sequence reveals a row lost, doubled or misplaced where two pages
        // meet.
        keys << frm->lvList->topLevelItem(r)->data(0, Qt::UserRole).toString() + u'/' + frm->lvList->topLevelItem(r)->text(4);
        expected << QString::number(first + r / 3) + u'/' + QString::number(r % 3 + 1);
    }
    EXPECT_EQ(keys, expected);
    // The background depends on the row number counted from 1, so row 200 must be coloured as
    // number 201. The count has to run on from page to page and not start again with each.
    for (int r : {199, 200, 201})
        EXPECT_EQ(frm->lvList->topLevelItem(r)->background(0), Background(QStringLiteral("ESD"), "OP", r + 1, D("2026-07-01")))
            << r;
    // Another load stops a running fill; a sort completes it first.
    frm->ItemClick(QStringLiteral("REFRESH"));
    // The second refresh arrives while the first is still filling. Exactly 270 rows afterwards
    // means that no page of the abandoned load was added to the new one.
    frm->ItemClick(QStringLiteral("REFRESH"));
    Settle(*frm);
    EXPECT_EQ(frm->lvList->topLevelItemCount(), 270);
    frm->ItemClick(QStringLiteral("REFRESH"));
    // There is no Settle before the checks: the sort itself must fetch the remaining pages before
    // it returns. Sorting the first page alone would leave the later rows unsorted behind it.
    emit frm->lvList->header()->sectionClicked(0);
    EXPECT_FALSE(frm->Filling());
    EXPECT_EQ(frm->lvList->topLevelItemCount(), 270);
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
}

// ---- The copy, on both backends ---------------------------------------------------

class InvoiceCopy : public ListsTest
{
protected:
    // A posted invoice of class cls, made from a delivery note, with n positions,
    // a role and its terms, written by another user.
    qint32 Source(const QString& cls, int positions)
    {
        // A test may call Source more than once, so partner 21 is inserted just the first time.
        if (Count(QStringLiteral("MBPS2"), QStringLiteral("PARID = 21")) == 0)
            DB().Exec(QStringLiteral("INSERT INTO MBPS2 (PARID, BPSID, BPTYP, PARCD, FNAME) VALUES (21, 1, 'AD', 'DM', 'Deposito')"));
        InvoiceDoc d;
        d.header.docType = QStringLiteral("FAT");
        d.header.fType = cls;
        d.header.cType = QStringLiteral("N");
        d.header.partner = 1;
        d.header.docDate = QDate(2026, 5, 2);
        d.header.invoiceDate = QDate(2026, 5, 3);
        d.header.refType = QStringLiteral("C");
        d.header.refDoc = 77;
        d.header.payment = 4;
        for (int i = 1; i <= positions; ++i) {
            InvoicePosition p;
            p.item = QStringLiteral("A1");
            // Position i has quantity i at price 10, so three positions give net values of 10, 20
            // and 30. Each also points to position i of document 77, a reference that the copy
            // must not take over.
            p.qty = Quantity::FromInt(i);
            p.unit = QStringLiteral("PZ");
            p.netPrice = Currency::FromInt(10);
            p.net = Currency::FromInt(10 * i);
            p.total = p.net;
            p.refType = QStringLiteral("C");
            p.refDoc = 77;
            p.refPos = i;
            InvoiceData::Append(d, p);
        }
        InvoiceRole r;
        r.flag = QStringLiteral("I");
        r.parid = 21;
        r.role = QStringLiteral("DM");
        d.roles << r;
        // The source is saved under another user name, so that a copy which took over USRADD could
        // be told from one stamped with the session's user. The name must be set back before
        // anything is copied.
        DB().SetAuditUser(QStringLiteral("altro"));
        const qint32 id = cInvoiceStore(DB()).SaveNew(d).docid;
        DB().SetAuditUser(session.UserName());
        // Posted: closed with its number, of another year than its date.
        DB().Exec(QStringLiteral("UPDATE DFAT1 SET DOCST = 'CL', DOCNR = 7, DOCYE = 2025 WHERE DOCID = ?"), {id});
        return id;
    }
};
TORVIK_ON_BOTH_BACKENDS(InvoiceCopy);

TEST_P(InvoiceCopy, TheCopyIsAnOpenUnnumberedInvoiceWithoutSourceOpenedForEditing)
{
    const qint32 src = Source(QStringLiteral("C"), 3);
    frmFatList frm(*app);
    frm.setAttribute(Qt::WA_DeleteOnClose, false);
    frm.Init_Form(QStringLiteral("C"), nullptr, 0);
    // The source is closed and numbered in 2025, so the filter the window opens with would hide it
    // and there would be no row to select.
    SetFast(frm, QStringLiteral("Tutti i documenti!"));
    ASSERT_EQ(Docs(frm), Ids({src}));
    Select(frm, 0);
    QList<qint32> opened;
    {
        modModal::ScopedHandler<frmFatDoc> h([&](frmFatDoc& w) {
            opened << w.Document()->Mode();
            w.cmdCancel->click();
        });
        frm.ItemClick(QStringLiteral("COPY"));
    }
    EXPECT_EQ(opened, QList<qint32>{cDocInvoice::EditMode});
    // The copy is the newest invoice and so has the highest id. If none was made, the maximum is
    // the source itself, which the next check catches before its fields are compared.
    const qint32 copy = Value(QStringLiteral("SELECT MAX(DOCID) FROM DFAT1")).toInt();
    ASSERT_NE(copy, src);
    RecordsetPtr h = DB().GetRS(QStringLiteral("SELECT DOCST, DOCNR, DOCYE, FTYPE, DOCTP, BPSID, ORDDT, RFTYP, RFDOC, USRADD, NETVL "
                                               "FROM DFAT1 WHERE DOCID = ?"),
                                {copy}, 0);
    ASSERT_FALSE(h->Eof());
    EXPECT_EQ(h->Value(0).toString(), QStringLiteral("OP"));
    EXPECT_EQ(h->Value(1).toInt(), 0);
    // The source carries year 2025 with a date in 2026, so 2026 here shows that the year was not
    // copied along. The document date, 2 May, is copied; the invoice date in the source is a day
    // later.
    EXPECT_EQ(h->Value(2).toInt(), 2026);
    EXPECT_EQ(h->Value(3).toString(), QStringLiteral("C"));
    EXPECT_EQ(h->Value(5).toInt(), 1);
    EXPECT_EQ(cCalendar::ReadDate(h->Value(6)), QDate(2026, 5, 2));
    // The source reference must be gone from the header, and the check on DFAT2 below asks for
    // NULL in the same way for each of the three positions.
    EXPECT_FALSE(HasValue(h->Value(7)));
    EXPECT_FALSE(HasValue(h->Value(8)));
    EXPECT_EQ(h->Value(9).toString(), QStringLiteral("vendite"));
    EXPECT_EQ(Value(QStringLiteral("SELECT NETVL FROM DFAT1 WHERE DOCID = ?"), {src}).toString(), h->Value(10).toString());
    EXPECT_EQ(Count(QStringLiteral("DFAT2"), QStringLiteral("DOCID = ? AND RFTYP IS NULL AND RFDOC IS NULL AND POSRF IS NULL "
                                                           "AND USRADD = 'vendite'"), {copy}),
              3);
    // Position numbers 1, 2 and 3 add up to 6; together with the count of three this catches
    // positions that all got the same number.
    EXPECT_EQ(Value(QStringLiteral("SELECT SUM(POSID) FROM DFAT2 WHERE DOCID = ?"), {copy}).toInt(), 6);
    EXPECT_EQ(Count(QStringLiteral("DFAT3"), QStringLiteral("DOCID = ? AND PAYID = 4"), {copy}), 1);
    EXPECT_EQ(Count(QStringLiteral("DFAT4"), QStringLiteral("DOCID = ? AND PARID = 21"), {copy}), 1);
    // The source stays as it was.
    EXPECT_EQ(Count(QStringLiteral("DFAT1"), QStringLiteral("DOCID = ? AND DOCST = 'CL' AND DOCNR = 7 AND RFDOC = 77"), {src}), 1);
    // Clearing the references for the copy must not reach the source's own positions, which still
    // point to theirs.
    EXPECT_EQ(Count(QStringLiteral("DFAT2"), QStringLiteral("DOCID = ? AND POSRF IS NOT NULL"), {src}), 3);
    // The list shows the copy after "Aggiorna".
    frm.ItemClick(QStringLiteral("REFRESH"));
    EXPECT_EQ(Docs(frm), Ids({src, copy}));
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();

    // A purchase invoice without positions stays a purchase invoice.
    const qint32 empty = Source(QStringLiteral("V"), 0);
    // CopyDoc is called directly here, without the window. It returns the new id as text, and an
    // empty string when no copy was made.
    const QString c2 = app->SD()->CopyDoc(QString::number(empty));
    ASSERT_FALSE(c2.isEmpty());
    EXPECT_EQ(Count(QStringLiteral("DFAT1"), QStringLiteral("DOCID = ? AND FTYPE = 'V' AND DOCST = 'OP'"), {c2.toInt()}), 1);
    EXPECT_EQ(Count(QStringLiteral("DFAT2"), QStringLiteral("DOCID = ?"), {c2.toInt()}), 0);
    // The role must be copied even though there is no position to copy.
    EXPECT_EQ(Count(QStringLiteral("DFAT4"), QStringLiteral("DOCID = ?"), {c2.toInt()}), 1);
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
}

TEST_P(InvoiceCopy, ARefusedPositionLeavesNoCopyAndOpensNothing)
{
    const qint32 src = Source(QStringLiteral("C"), 3);
    // The trigger is created after Source, which would otherwise fail on its own third position.
    // Positions 1 and 2 still go in, so the copy fails when part of it is already written. In
    // SQLite, ABORT undoes just the failing statement, so the earlier inserts vanish only if the
    // copy rolls its transaction back. The other backend needs its own syntax for the same
    // refusal.
    if (IsSQLite())
        DB().Exec(QStringLiteral("CREATE TRIGGER T_DFAT2 BEFORE INSERT ON DFAT2 WHEN NEW.POSID = 3 "
                                 "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    else
        DB().Exec(QStringLiteral("CREATE TRIGGER T_DFAT2 BEFORE INSERT ON DFAT2 FOR EACH ROW "
                                 "IF NEW.POSID = 3 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'; END IF"));
    frmFatList frm(*app);
    frm.setAttribute(Qt::WA_DeleteOnClose, false);
    frm.Init_Form(QStringLiteral("C"), nullptr, 0);
    SetFast(frm, QStringLiteral("Tutti i documenti!"));
    Select(frm, 0);
    int opened = 0;
    {
        modModal::ScopedHandler<frmFatDoc> h([&](frmFatDoc& w) {
            ++opened;
            w.cmdCancel->click();
        });
        frm.ItemClick(QStringLiteral("COPY"));
    }
    EXPECT_EQ(opened, 0);
    // What remains is the source alone: one header, three positions, one role. A header left
    // without its positions would show here as a count of 2.
    EXPECT_EQ(Count(QStringLiteral("DFAT1")), 1);
    EXPECT_EQ(Count(QStringLiteral("DFAT2")), 3);
    EXPECT_EQ(Count(QStringLiteral("DFAT4")), 1);
    ASSERT_EQ(boxes.Prompts().size(), 1);
    // Just the start and the end of the message are compared, since the text between them comes
    // from the database and differs between backends.
    EXPECT_TRUE(boxes.Prompts()[0].startsWith(QStringLiteral("Error "))) << boxes.Prompts()[0].toStdString();
    EXPECT_TRUE(boxes.Prompts()[0].endsWith(QStringLiteral(" in procedure CopyDoc of Modulo di classe cSalesDelivery")))
        << boxes.Prompts()[0].toStdString();
    // A missing invoice: the same box, an empty result.
    EXPECT_TRUE(app->SD()->CopyDoc(QString::number(src + 100)).isEmpty());
    EXPECT_EQ(boxes.Prompts().size(), 2);
}

} // namespace
