// The purchase lists as a user works them.
#include "ListsFixture.h"
#include "modModal.h"
#include "modPurchasing.h"
#include "windows/frmFatList.h"
#include "windows/frmOdaDoc.h"
#include "windows/frmOdaList.h"

#include <QLineEdit>

using namespace sales_test;

namespace {

// Adds purchase document and line builders to the shared list fixture. The tests insert rows
// straight into DODA1 and DODA2, open a list window by its code and compare what it displays with
// those rows.
class PurchList : public ListsTest
{
protected:
    void SetUp() override
    {
        ListsTest::SetUp();
        // A fatal assertion inside the base SetUp only leaves that function, so this check is what
        // keeps a failed setup from reaching the dereference of app below.
        if (HasFatalFailure())
            return;
        modPurchasing::Attach(*app);
        session.rights = {QStringLiteral("TPUR0"), QStringLiteral("TPUR1"), QStringLiteral("IMAT5")};
    }
    // Inserts a document head and returns its new DOCID, which the tests later use as the expected
    // list content. The year is fixed at 2026 and the partner at 5. Omitting ordnr stores a typed
    // NULL rather than an empty text. The parse result for net is dereferenced unchecked, so pass
    // a readable number with a decimal point, such as "1234.5".
    qint32 Doc(const char* type, const char* state, int nr, const char* orddt, const char* condt,
               const char* ordnr = nullptr, const char* net = "0")
    {
        return DB()
            .ExecInsert(QStringLiteral("INSERT INTO DODA1 (DOCTP, DOCST, DOCYE, DOCNR, BPSID, ORDDT, CONDT, ORDNR, NETVL) "
                                       "VALUES (?, ?, 2026, ?, 5, ?, ?, ?, ?)"),
                        {QLatin1String(type), QLatin1String(state), nr, D(orddt), D(condt),
                         ordnr ? QVariant(QLatin1String(ordnr)) : QVariant(QMetaType(QMetaType::QString)),
                         QVariant::fromValue(*Currency::Parse(QString::fromLatin1(net)))})
            .toInt();
    }
    // Adds one position to a document made by Doc. The description is built from the material
    // code, so "B2" becomes "Articolo B2", which the description filter relies on; every line gets
    // the note 'nota'. Both quantities must be parseable, as their results are dereferenced.
    // Without dtdel the list falls back to the document's CONDT, as position 2 of the line test
    // expects.
    void Line(qint32 doc, int pos, const char* state, const char* mat, const char* ordered, const char* delivered,
              const char* dtdel = nullptr)
    {
        DB().Exec(QStringLiteral("INSERT INTO DODA2 (DOCID, POSID, POSST, MATID, MATXT, ORQTY, QTYDL, UMQTY, DTDEL, CTEXT) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, 'PZ', ?, 'nota')"),
                  {doc, pos, QLatin1String(state), QLatin1String(mat), QStringLiteral("Articolo ") + QLatin1String(mat),
                   QVariant::fromValue(*Quantity::Parse(QString::fromLatin1(ordered))),
                   QVariant::fromValue(*Quantity::Parse(QString::fromLatin1(delivered))), D(dtdel)});
    }
    // Returns the fast filter's entries in display order, so a comparison catches a moved entry as
    // well as a missing one.
    static QStringList FastEntries(const cSalesListWindow& w)
    {
        QStringList out;
        for (int i = 0; i < w.cmbFast->count(); ++i)
            out << w.cmbFast->itemText(i);
        return out;
    }
};
// TEST_P bodies run only through an instantiation; this one runs each of them once, on SQLite.
INSTANTIATE_TEST_SUITE_P(Db, PurchList, ::testing::Values(testdb::Backend::SQLite), testdb::BackendName);

// The order matters: a title's index here is the column number the tests pass to Column, for
// instance 6 for "Rif.Ord." and 7 for "Importo".
const QStringList kDocTitles{"N°Doc.", "Tipo Doc.", "Stato", "Dt Doc.", "Dt Cons.", "Partner", "Rif.Ord.", "Importo"};
// Repeats the first seven document titles and then adds the position columns, from 7 for "Pos." to
// 16 for "Nota interna". "Dt Cons." (4) belongs to the document and "Dt. Cons." (15) to the line;
// only the dot separates them, and the hidden-column check looks titles up by this text.
const QStringList kLineTitles{"N°Doc.", "Tipo Doc.", "Stato", "Dt Doc.", "Dt Cons.", "Partner", "Rif.Ord.",
                              "Pos.", "Materiale", "Descrizione", "Stato Pos.", "Q.tà", "Q.tà Ap.", "A Mag.",
                              "UM", "Dt. Cons.", "Nota interna"};

// Creates documents of every type used here in open and finished states, then checks that each
// opener code picks its own types, columns and preselected filter. The second half works on the
// document lists' cells, text filter and colours.
TEST_P(PurchList, EachOpenerWithItsCaptionColumnsTypesAndFastFilter)
{
    const qint32 order = Doc("ODA", "OP", 1, "2026-05-02", "2026-05-20", "RIF-1", "1234.5");
    const qint32 work = Doc("ACT", "CP", 2, "2026-05-03", "2026-06-20");
    const qint32 closed = Doc("ODA", "CL", 3, "2026-05-04", "2026-06-20");
    const qint32 request = Doc("RDA", "OP", 1, "2026-05-05", "2026-06-20");
    const qint32 requestCancelled = Doc("RDA", "CA", 2, "2026-05-06", "2026-06-20");
    const qint32 note = Doc("DTA", "OP", 1, "2026-05-07", "2026-05-07", "B-77");
    const qint32 noteClosed = Doc("DTA", "CL", 2, "2026-05-08", "2026-05-08");
    // Every document gets an open line, even the closed ones. That is why the two detail lists
    // expect the closed order and the closed note under "Doc. Aperti/Parz.": there the line's
    // state decides, not the document's.
    for (qint32 d : {order, work, closed, request, requestCancelled, note, noteClosed})
        Line(d, 1, "OP", "A1", "5", "0");

    QStringList lineTitlesB = kLineTitles;
    // Indexes 4 and 6 are the date and reference columns in both title lists; the delivery note
    // lists differ from the order lists only in these two headings.
    lineTitlesB[4] = QStringLiteral("Dt Bolla");
    lineTitlesB[6] = QStringLiteral("Rif.Bolla");
    QStringList docTitlesB = kDocTitles;
    docTitlesB[4] = QStringLiteral("Dt Bolla");
    docTitlesB[6] = QStringLiteral("Rif.Bolla");
    const QStringList fastA{"Doc. Aperti/Parz.", "Doc. Completi", "Doc. Annullati", "Tutti i documenti!",
                            "Cons. Pazrziali", "Doc. Consegnati"};
    // Keeps the first four entries, so the delivery note lists must not offer the two delivery
    // filters at the end of fastA.
    const QStringList fastB = fastA.mid(0, 4);
    const struct
    {
        const char* code;
        const char* caption;
        QStringList titles;
        QStringList fast;
        const char* selected;
        QStringList docs;
        QStringList hidden; // columns of width 0, not in the legend
    } cases[] = {
        {"AcqLst", "lista documenti di Acquisto", kDocTitles, fastA, "Doc. Aperti/Parz.", Ids({order, work}), {}},
        {"AcqDet", "Dettaglio posizioni di Acquisto", kLineTitles, fastA, "Doc. Aperti/Parz.",
         Ids({order, work, closed}), {"Stato", "Dt Cons."}},
        {"AcqPl", "lista richieste di Acquisto pianificate", kDocTitles, fastA, "Tutti i documenti!",
         Ids({request, requestCancelled}), {}},
        {"DDTLst", "lista documenti DDT in ingresso", docTitlesB, fastB, "Doc. Aperti/Parz.", Ids({note}), {}},
        {"DDTDet", "dettaglio posizioni documenti DDT in ingresso", lineTitlesB, fastB, "Doc. Aperti/Parz.",
         Ids({note, noteClosed}), {"Stato Pos.", "Dt Bolla"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        std::unique_ptr<frmOdaList> frm = Opened<frmOdaList>(QLatin1String(c.code));
        // A failed ASSERT ends the whole test, so the remaining openers are not tried; the EXPECT
        // checks below let the loop go on, with the trace naming the code.
        ASSERT_TRUE(frm);
        EXPECT_EQ(frm->windowTitle(), QLatin1String(c.caption));
        EXPECT_EQ(Titles(frm->lvList), c.titles);
        EXPECT_EQ(FastEntries(*frm), c.fast);
        EXPECT_EQ(frm->cmbFast->currentText(), QLatin1String(c.selected));
        // The planning list is the only opener here that sets ListKind, to "P"; the other four
        // leave it empty.
        EXPECT_EQ(frm->ListKind, QLatin1String(c.code) == u"AcqPl" ? QStringLiteral("P") : QString());
        EXPECT_EQ(Docs(*frm), c.docs);
        for (int i = 0; i < c.titles.size(); ++i) {
            // A hidden column keeps its place and title but has width 0 and is missing from the
            // legend, so the column indexes stay the same. For "AcqDet" these are columns 2 and 4.
            const bool hidden = c.hidden.contains(c.titles[i]);
            EXPECT_EQ(frm->lvList->columnWidth(i) == 0, hidden) << c.titles[i].toStdString();
            EXPECT_EQ(LegendTexts(*frm->ebList).contains(c.titles[i]), !hidden) << c.titles[i].toStdString();
        }
    }

    // The document list's cells, a filter on the reference, the colours by class.
    std::unique_ptr<frmOdaList> frm = Opened<frmOdaList>(QStringLiteral("AcqLst"));
    ASSERT_TRUE(frm);
    EXPECT_EQ(Column(frm->lvList, 0), (QStringList{"1.2026", "2.2026"}));
    EXPECT_EQ(Column(frm->lvList, 1), (QStringList{"Ordine acq.", "Conto lavoro"}));
    EXPECT_EQ(Column(frm->lvList, 2), (QStringList{"Aperto", "Evaso parzialmente"}));
    EXPECT_EQ(Column(frm->lvList, 5), (QStringList{"Gamma Forniture", "Gamma Forniture"}));
    // The second document was stored with a NULL reference, which has to appear as an empty cell.
    EXPECT_EQ(Column(frm->lvList, 6), (QStringList{"RIF-1", ""}));
    // The amount is entered as "1234.5" and shown with a decimal comma and no padding; the default
    // "0" stays "0".
    EXPECT_EQ(Column(frm->lvList, 7), (QStringList{"1234,5", "0"}));
    EXPECT_EQ(frm->lvList->topLevelItem(1)->background(0),
              Background(QStringLiteral("EMM"), "CP", 2, frm->lvList->topLevelItem(1)->text(4)));
    SetFast(*frm, QStringLiteral("Tutti i documenti!"));
    EXPECT_EQ(Docs(*frm), Ids({order, work, closed}));
    frm->txtAcq->setText(QStringLiteral("RIF"));
    // Without a star the text must match the whole reference, so "RIF" does not find "RIF-1";
    // "RIF*" below matches by prefix.
    frm->ItemClick(QStringLiteral("ADDFILT"));
    EXPECT_TRUE(Docs(*frm).isEmpty());
    frm->txtAcq->setText(QStringLiteral("RIF*"));
    frm->ItemClick(QStringLiteral("ADDFILT"));
    EXPECT_EQ(Docs(*frm), Ids({order}));
    // A fast filter drops it, "Esegui" brings it back.
    SetFast(*frm, QStringLiteral("Doc. Completi"));
    // The closed order has no reference and could not pass "RIF*", so its appearance proves that
    // the text criterion is no longer applied.
    EXPECT_EQ(Docs(*frm), Ids({closed}));
    SetFast(*frm, QStringLiteral("Tutti i documenti!"));
    // The box is not filled again: "RIF*" is still in it from before, and running the filter
    // applies it once more.
    frm->ItemClick(QStringLiteral("ADDFILT"));
    EXPECT_EQ(Docs(*frm), Ids({order}));

    std::unique_ptr<frmOdaList> notes = Opened<frmOdaList>(QStringLiteral("DDTLst"));
    ASSERT_TRUE(notes);
    EXPECT_EQ(notes->lvList->topLevelItem(0)->background(0),
              Background(QStringLiteral("EIN"), "OP", 1, notes->lvList->topLevelItem(0)->text(4)));
    EXPECT_EQ(Column(notes->lvList, 6), QStringList{"B-77"});
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
}

// With 250 matching documents and no row count typed, the list shows 200. It first takes the last
// 200 and, once "LastMode" is False, the first 200.
TEST_P(PurchList, TheLimitLastModeAndPositionsInTheWholeResult)
{
    {
        // One transaction spares SQLite a separate commit for each of the 250 inserts; it has to
        // be committed before the list is opened and counted.
        TransactionScope tx(DB());
        for (int i = 1; i <= 250; ++i)
            Doc("ODA", "OP", i, "2026-05-02", "2026-07-20");
        tx.Commit();
    }
    // The expected ids are offsets from the lowest one, which relies on the inserts receiving
    // consecutive DOCIDs. The last 200 of 250 therefore run from first + 50 to first + 249.
    const qint32 first = Value(QStringLiteral("SELECT MIN(DOCID) FROM DODA1")).toInt();
    std::unique_ptr<frmOdaList> frm = Opened<frmOdaList>(QStringLiteral("AcqLst"));
    ASSERT_TRUE(frm);
    ASSERT_EQ(frm->lvList->topLevelItemCount(), 200);
    EXPECT_EQ(Docs(*frm).first().toInt(), first + 50);
    EXPECT_EQ(Docs(*frm).last().toInt(), first + 249);
    // The 51st row of the result, an odd one: its stripe, not the first row's.
    EXPECT_EQ(frm->lvList->topLevelItem(0)->background(0), Background(QStringLiteral("EMM"), "OP", 51));
    EXPECT_EQ(frm->lvList->topLevelItem(1)->background(0), Background(QStringLiteral("EMM"), "OP", 52));
    EXPECT_NE(frm->lvList->topLevelItem(0)->background(0), frm->lvList->topLevelItem(1)->background(0));
    // "LastMode" is read again at the next refresh.
    app->Setting().SetElement(QStringLiteral("LastMode"), QStringLiteral("FilterList"), QStringLiteral("False"));
    frm->ItemClick(QStringLiteral("REFRESH"));
    ASSERT_EQ(frm->lvList->topLevelItemCount(), 200);
    EXPECT_EQ(Docs(*frm).first().toInt(), first);
    EXPECT_EQ(Docs(*frm).last().toInt(), first + 199);
    const struct
    {
        const char* box;
        int rows;
    } cases[] = {{"0", 250}, {"", 250}, {"-1", 0}, {"-200", 0}, {"10", 10}};
    // Zero and an empty box both lift the limit, a negative count yields no rows, and a positive
    // one cuts the result. The final "10" also shows that the list recovers after an empty result.
    for (const auto& c : cases) {
        frm->txtNRow->setText(QLatin1String(c.box));
        frm->ItemClick(QStringLiteral("REFRESH"));
        Settle(*frm);
        EXPECT_EQ(frm->lvList->topLevelItemCount(), c.rows) << c.box;
    }
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
}

// One order with three positions in different states shows that filters, quantities, dates and
// colours of the detail list follow the line rather than the document.
TEST_P(PurchList, LinesWithLineStateOpenQuantityStockAndFilters)
{
    const qint32 a = Doc("ODA", "CP", 1, "2026-05-02", "2026-05-30");
    Line(a, 1, "CN", "A1", "5", "7", "2026-05-12"); // over-received, due today
    Line(a, 2, "OP", "B2", "5", "2");
    Line(a, 3, "CP", "A1", "2.5", "1", "2026-06-30");
    // Stock of a material is summed over its rows: A1 has 3 + 1.5 = 4.5 and B2 has 0.
    DB().Exec(QStringLiteral("INSERT INTO STOCK (MATID, STOID, LOTID, BPSID, FREQY) VALUES "
                             "('A1', 1, '', 0, 3), ('A1', 2, 'L1', 0, 1.5), ('B2', 1, '', 0, 0)"));
    std::unique_ptr<frmOdaList> frm = Opened<frmOdaList>(QStringLiteral("AcqDet"));
    ASSERT_TRUE(frm);
    // The fast filter tests the line state: position 1 is delivered.
    EXPECT_EQ(Column(frm->lvList, 7), (QStringList{"2", "3"}));
    SetFast(*frm, QStringLiteral("Tutti i documenti!"));
    EXPECT_EQ(Column(frm->lvList, 7), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(Column(frm->lvList, 10), (QStringList{"Evaso", "Aperto", "Evaso parzialmente"}));
    EXPECT_EQ(Column(frm->lvList, 11), (QStringList{"5,00", "5,00", "2,50"}));
    // Open quantity is ordered minus delivered, but not below zero: 5 - 7 gives 0,00, 5 - 2 gives
    // 3,00 and 2.5 - 1 gives 1,50.
    EXPECT_EQ(Column(frm->lvList, 12), (QStringList{"0,00", "3,00", "1,50"}));
    // Both A1 positions show the full 4,5, and the two stock rows of A1 must not duplicate its
    // positions in the list.
    EXPECT_EQ(Column(frm->lvList, 13), (QStringList{"4,5", "0", "4,5"}));
    EXPECT_EQ(Column(frm->lvList, 15), (QStringList{"12/05/2026", "30/05/2026", "30/06/2026"}));
    EXPECT_EQ(Column(frm->lvList, 16), (QStringList{"nota", "nota", "nota"}));
    // Coloured by the line's state and date.
    EXPECT_EQ(frm->lvList->topLevelItem(1)->background(0),
              Background(QStringLiteral("EMM"), "OP", 2, frm->lvList->topLevelItem(1)->text(15)));
    EXPECT_EQ(frm->lvList->topLevelItem(0)->background(0),
              Background(QStringLiteral("EMM"), "CN", 1, frm->lvList->topLevelItem(0)->text(15)));
    SetFast(*frm, QStringLiteral("Doc. Consegnati"));
    EXPECT_EQ(Column(frm->lvList, 7), QStringList{"1"});
    SetFast(*frm, QStringLiteral("Tutti i documenti!"));

    // Item, description and quantity ("Esegui" of the lines' panel).
    frm->txtMatCode->setText(QStringLiteral("A1"));
    // The comparison is strict and uses the ordered quantity. Position 3 orders exactly 2.5 and
    // drops out, while position 1 orders 5 and stays although its open quantity is 0.
    frm->cmbQty->setCurrentIndex(frm->cmbQty->findText(QStringLiteral(">")));
    frm->txtQty->setText(QStringLiteral("2,5"));
    frm->ItemClick(QStringLiteral("ADDFILT2"));
    EXPECT_EQ(Column(frm->lvList, 7), QStringList{"1"});
    frm->txtMatCode->clear();
    frm->txtQty->clear();
    frm->txtTxEx->setText(QStringLiteral("Articolo B*"));
    frm->ItemClick(QStringLiteral("ADDFILT"));
    EXPECT_EQ(Column(frm->lvList, 7), QStringList{"2"});
    // A comparison without a value adds nothing; a value that does not read is reported and loads nothing.
    frm->txtTxEx->clear();
    frm->ItemClick(QStringLiteral("ADDFILT"));
    EXPECT_EQ(frm->lvList->topLevelItemCount(), 3);
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
    frm->txtQty->setText(QStringLiteral("abc"));
    frm->ItemClick(QStringLiteral("ADDFILT"));
    EXPECT_EQ(boxes.Prompts(), QStringList{QStringLiteral("Il valore 'abc' non è un numero valido per il campo 'Quantità'.")});
    // The three rows are those of the previous load: the rejected value leaves the list as it was
    // instead of emptying it.
    EXPECT_EQ(frm->lvList->topLevelItemCount(), 3);
}

// After REMFILT the state box reads "Annullato", yet it works as an exclusion: cancelled documents
// stay out of whichever fast filter is chosen next.
TEST_P(PurchList, RemoveShowsNoCancelledDocumentAndTheSupplierStays)
{
    const qint32 open = Doc("ODA", "OP", 1, "2026-05-02", "2026-05-30");
    const qint32 cancelled = Doc("ODA", "CA", 2, "2026-04-02", "2026-05-30");
    std::unique_ptr<frmOdaList> frm = Opened<frmOdaList>(QStringLiteral("AcqLst"));
    ASSERT_TRUE(frm);
    SetFast(*frm, QStringLiteral("Doc. Annullati"));
    // Taken before REMFILT, this shows that the cancelled order can be found, so the empty result
    // further down comes from the reset criteria.
    EXPECT_EQ(Docs(*frm), Ids({cancelled}));
    frm->txtAcq->setText(QStringLiteral("X"));
    frm->ItemClick(QStringLiteral("REMFILT"));
    EXPECT_EQ(frm->cmbDocState->currentText(), QStringLiteral("Annullato"));
    EXPECT_EQ(frm->cmbDtDoc->currentText(), QStringLiteral("Selezionare"));
    EXPECT_TRUE(frm->txtAcq->text().isEmpty());
    SetFast(*frm, QStringLiteral("Doc. Annullati"));
    // The fast filter asks for cancelled documents while the reset criteria exclude them, so both
    // together leave nothing.
    EXPECT_TRUE(Docs(*frm).isEmpty());
    SetFast(*frm, QStringLiteral("Tutti i documenti!"));
    EXPECT_EQ(Docs(*frm), Ids({open}));
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
}

// CMD1 opens the selected document for editing, CMD2 and a double click open it for viewing; the
// visibility of cmdOk tells the two modes apart.
TEST_P(PurchList, OpeningTheSelectedDocumentAndThePlanningListReloads)
{
    const qint32 request = Doc("RDA", "OP", 1, "2026-05-05", "2026-06-20");
    Line(request, 1, "OP", "A1", "5", "0");
    std::unique_ptr<frmOdaList> frm = Opened<frmOdaList>(QStringLiteral("AcqPl"));
    ASSERT_TRUE(frm);
    ASSERT_EQ(Docs(*frm), Ids({request}));
    // Nothing selected: nothing opens.
    frm->ItemClick(QStringLiteral("CMD1"));
    Select(*frm, 0);
    // Both handlers count into this variable, so it must read 1 after the edit window and 3 after
    // the two read-only ones.
    int shown = 0;
    {
        // The handler must be in place before CMD1 opens the modal window, because it plays the
        // user and closes it. The block's end removes it before the next handler is registered.
        modModal::ScopedHandler<frmOdaDoc> user([&](frmOdaDoc& w) {
            ++shown;
            EXPECT_FALSE(w.cmdOk->isHidden());
            // Another workstation cancels it meanwhile: the list shows it after the window.
            DB().Exec(QStringLiteral("UPDATE DODA1 SET DOCST = 'CA' WHERE DOCID = ?"), {request});
            // The window is left through cancel, so the list has to reload even when nothing was
            // saved in it; the new state was written directly to the table and can only appear by
            // reading again.
            w.cmdCancel->click();
        });
        frm->ItemClick(QStringLiteral("CMD1"));
    }
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(Column(frm->lvList, 2), QStringList{"Annullato"});
    // Viewing only: read-only, through the double click too.
    Select(*frm, 0);
    {
        modModal::ScopedHandler<frmOdaDoc> user([&](frmOdaDoc& w) {
            ++shown;
            EXPECT_TRUE(w.cmdOk->isHidden());
            w.cmdCancel->click();
        });
        frm->ItemClick(QStringLiteral("CMD2"));
        // Emitting the signal runs whatever the window connected to a double click, without
        // simulating the mouse.
        emit frm->lvList->itemDoubleClicked(frm->lvList->topLevelItem(0), 0);
    }
    EXPECT_EQ(shown, 3);
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
}

// The two invoices share state, number and year and differ in class and date, and the list must
// return only the one of class "V".
TEST_P(PurchList, ThePurchaseInvoiceListShowsClassV)
{
    Invoice("C", "OP", 1, 2026, "2026-05-02");
    const qint32 purchase = Invoice("V", "OP", 1, 2026, "2026-05-03");
    std::unique_ptr<frmFatList> frm = Opened<frmFatList>(QStringLiteral("InvLstA"));
    ASSERT_TRUE(frm);
    EXPECT_EQ(frm->windowTitle(), QStringLiteral("lista documenti di fatturazione d'acquisto"));
    Settle(*frm);
    EXPECT_EQ(Docs(*frm), Ids({purchase}));
}

} // namespace
