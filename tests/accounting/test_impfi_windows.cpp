// The import windows as a user works them: the files, "Importa", the marks
// and associations, the checks before "Salva", the export and the double click.
#include "ImpFIFixture.h"

#include "ScopedExport.h"
#include "controls/cGrid.h"
#include "modFileDialog.h"
#include "services/windows/frmMatchList.h"
#include "services/windows/frmTableCustomize.h"
#include "windows/frmImpFI.h"
#include "windows/frmSearchBP.h"

#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <deque>

using namespace imptest;

namespace {

// Compares whole cell texts in each column and takes the first row that matches. A text that is
// not found records a failure but does not throw, so the caller still goes on to press its button
// with whatever row was current.
void PickRow(QTreeWidget* lv, const QString& text)
{
    for (int i = 0; i < lv->topLevelItemCount(); ++i) {
        QTreeWidgetItem* it = lv->topLevelItem(i);
        for (int c = 0; c < lv->columnCount(); ++c)
            if (it->text(c) == text) {
                // Makes the row both current and selected, so a dialog finds the same row
                // whichever of the two it reads.
                lv->setCurrentItem(it);
                it->setSelected(true);
                return;
            }
    }
    ADD_FAILURE() << "no row " << text.toStdString();
}

// Each test starts from two partners and four small workbooks written in SetUp. File choices come
// from the answers queue and message boxes go to boxes, so no real dialog waits for a user.
class ImportWindow : public ImportTest, protected ScopedExport
{
protected:
    void SetUp() override
    {
        // A fatal failure or a skip in the base only returns from the base's own SetUp. Without
        // this check the lines below would go on with a fixture that is not ready.
        ImportTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        // Stands in for the file dialog: it notes what was asked as "caption|filter", then hands
        // out the next queued path. With nothing queued it returns an empty string, which is how a
        // cancelled choice looks to the window.
        modFileDialog::SetOpenAsker([this](const QString& caption, const QString&, const QString& filter) {
            asked << caption + u'|' + filter;
            if (answers.empty())
                return QString();
            const QString a = answers.front();
            answers.pop_front();
            return a;
        });
        // ZETA SPA is created with condition 5 and Fornitore Scelto without one. A reading can
        // therefore mark ZETA's invoice for both supplier and payment, while an invoice given to
        // Fornitore Scelto still needs its payment condition chosen.
        Condition(5, {{30, "100", false}});
        Partner(1, "S", "ZETA SPA", nullptr, nullptr, nullptr, 5);
        Partner(2, "S", "Fornitore Scelto");
        // Four rows, each for its own case: Z1 has a known supplier, A2 and S3 have unknown ones
        // whose names begin alike (ALFA, ALFA SRL), and the last has a known supplier but no
        // reference.
        WriteXlsx(Sheet({Led("75.1", "FT 1 15/01/2010", "Z1", T("100"), {}, "ZETA SPA"),
                         Led("75.1", "FT 2 16/01/2010", "A2", T("1234,5"), {}, "ALFA"),
                         Led("75.1", "FT 3 17/01/2010", "S3", T("10"), {}, "ALFA SRL"),
                         Led("75.1", "FT 4 18/01/2010", "", T("10"), {}, "ZETA SPA")}),
                  Path("mastrino.xlsx"));
        // The VAT row carries the same text as the second ledger row, "FT 2 16/01/2010", and that
        // is how A2 gets its 271,59.
        WriteXlsx(Sheet({VatRow("FT 2 16/01/2010", T("271,59"))}), Path("iva.xlsx"));
        // Gives ALFA the code F9, which the save later writes to the partner chosen for ALFA.
        WriteXlsx(Sheet({Office("F9", "ALFA", "", "")}), Path("cf.xlsx"));
        // The same invoice as Z1, but on account 10.1 instead of 75.1: a readable workbook that
        // yields no invoice.
        WriteXlsx(Sheet({Led("10.1", "FT 1 15/01/2010", "Z1", T("100"), {}, "ZETA SPA")}), Path("nulla.xlsx"));
    }
    void TearDown() override
    {
        // The asker holds this fixture's pointer, so it must be taken out before the fixture is
        // destroyed.
        modFileDialog::SetOpenAsker({});
        ImportTest::TearDown();
    }
    std::unique_ptr<frmImpFI> Window(ImpMode mode = ImpMode::ThreeBooks)
    {
        auto f = std::make_unique<frmImpFI>(*app, mode);
        // The unique_ptr owns the window. If closing it also deleted it, the pointer would dangle
        // and the window would be deleted twice.
        f->setAttribute(Qt::WA_DeleteOnClose, false);
        return f;
    }
    // The three files chosen through the buttons, then "Importa".
    void Import(frmImpFI& f, const char* ledger = "mastrino.xlsx")
    {
        // The queue follows the order of the clicks below: ledger, VAT book, partner book. It is
        // replaced, not extended, so a path left over from an earlier call cannot shift the files
        // by one.
        answers = {Path(ledger), Path("iva.xlsx"), Path("cf.xlsx")};
        f.cmdFile1->click();
        // The single workbook window has no second and third file, so these buttons may be null.
        if (f.cmdFile2) {
            f.cmdFile2->click();
            f.cmdFile3->click();
        }
        f.cmdOk->click();
    }
    // Grid rows count from 1, so the 0 returned for a missing reference, along with a recorded
    // failure, never names a real row.
    int RowOf(frmImpFI& f, const char* ref)
    {
        for (int r = 1; r <= f.grdCons->Rows(); ++r)
            if (f.grdCons->CellText(r, frmImpFI::ColDocRif) == QLatin1String(ref))
                return r;
        ADD_FAILURE() << "no row " << ref;
        return 0;
    }
    void Select(frmImpFI& f, int row)
    {
        // Drops the earlier selection first, so that the given row ends up as the one selected
        // row.
        f.grdCons->clearSelection();
        f.grdCons->SetSelectedRow(row);
    }
    // "Associa il fornitore" with the partner picked in the search.
    static void AssociateSupplier(frmImpFI& f, const char* partner)
    {
        // The handler must be in place before the click, because the click opens a modal search
        // that ends when the handler presses its OK. The title check shows that the search was
        // opened for suppliers.
        modModal::ScopedHandler<frmSearchBP> h([partner](frmSearchBP& s) {
            EXPECT_EQ(s.windowTitle(), QStringLiteral("Ricerca Fornitori"));
            PickRow(s.lvList, QString::fromUtf8(partner));
            s.cmdOk->click();
        });
        f.cmdFor->click();
    }
    // "Metodo Pagamento" with the condition picked.
    static void AssociateCondition(frmImpFI& f, const char* condition)
    {
        // cmdPag must already be enabled when this is called: Qt ignores click() on a disabled
        // button, so the list would not open, nothing would be chosen and no failure would be
        // recorded here.
        modModal::ScopedHandler<frmMatchList> h([condition](frmMatchList& m) {
            PickRow(m.lvList, QString::fromUtf8(condition));
            m.cmdOk->click();
        });
        f.cmdPag->click();
    }
    // One text per shown row, "reference:supplier/payment". "Z1:si/si" was recognised by the
    // reading itself, "A2:Ok/" has a supplier associated by hand and no payment yet, "S3:/" has
    // neither.
    QStringList Marks(frmImpFI& f)
    {
        QStringList out;
        for (int r = 1; r <= f.grdCons->Rows(); ++r)
            out << f.grdCons->CellText(r, frmImpFI::ColDocRif) + u':' + f.grdCons->CellText(r, frmImpFI::ColForFlag) +
                       u'/' + f.grdCons->CellText(r, frmImpFI::ColPagFlag);
        return out;
    }

    // Keeps the boxes shown until Clear. The tests clear it between steps so that a size of 1
    // means one box from the step just made.
    modMessage::ScriptedResponder boxes;
    // Paths for the coming file choices, the next one in front. An empty string in the queue plays
    // a cancelled dialog.
    std::deque<QString> answers;
    // Cancelled choices are noted here as well, since the entry is made before the answer is
    // looked up.
    QStringList asked;
};
TORVIK_ON_BOTH_BACKENDS(ImportWindow);

TEST_P(ImportWindow, FilesEnableImportAndAReadingWithoutInvoicesLeavesSaveOff)
{
    auto f = Window();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Importazione dati Corvane"));
    EXPECT_EQ(f->txtFile1->toolTip(), QStringLiteral("Seleziona il file del mastrino"));
    EXPECT_EQ(f->txtFile2->toolTip(), QStringLiteral("seleziona il file dati IVA"));
    EXPECT_EQ(f->txtFile3->toolTip(), QStringLiteral("Seleziona il file clienti/fornitori"));
    EXPECT_EQ(f->cmdXLS->toolTip(), QStringLiteral("Esporta in Excel"));
    EXPECT_EQ(f->cmdCnt->toolTip(), QStringLiteral("Gestione dei conti da importare"));
    EXPECT_EQ(f->cmdFor->toolTip(), QStringLiteral("Associa il fornitore"));
    EXPECT_EQ(f->cmdPag->toolTip(), QStringLiteral("Metodo Pagamento"));
    EXPECT_EQ(f->cmdSave->text(), QStringLiteral("Salva"));
    EXPECT_EQ(f->cmdOk->text(), QStringLiteral("Importa"));
    EXPECT_EQ(f->cmdCancel->text(), QStringLiteral("Chiudi"));
    QStringList headers;
    // Qt's own header and column calls count from 0, while the window's Col constants count from
    // 1, hence the "- 1" for the hidden DOCID column below.
    for (int c = 0; c < f->grdCons->Columns(); ++c)
        headers << f->grdCons->horizontalHeaderItem(c)->text();
    EXPECT_EQ(headers, (QStringList{"N°Doc.", "Data Doc", "Importo", "IVA", "Fornitore", "Contr.Forn.", "Cond.Pag",
                                    "Scadenze", "DOCID"}));
    EXPECT_TRUE(f->grdCons->isColumnHidden(frmImpFI::ColDocId - 1));
    for (QPushButton* b : {f->cmdXLS, f->cmdFor, f->cmdPag, f->cmdSave, f->cmdOk})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_TRUE(f->cmdCnt->isEnabled());

    // The VAT and partner books are given first and the ledger is cancelled, to show that those
    // two alone do not enable "Importa".
    answers = {Path("iva.xlsx"), Path("cf.xlsx"), QString()};
    f->cmdFile2->click();
    f->cmdFile3->click();
    f->cmdFile1->click(); // cancelled
    EXPECT_FALSE(f->cmdOk->isEnabled());
    answers = {Path("nulla.xlsx")};
    f->cmdFile1->click();
    EXPECT_TRUE(f->cmdOk->isEnabled());
    // Four entries for three files: the cancelled ledger choice was asked too.
    EXPECT_EQ(asked, (QStringList{"Importa dati IVA|File excel corvane (*.xls*)",
                                  "Importa dati clienti/fornitori|File excel corvane (*.xls*)",
                                  "Importa dati mastrino|File excel corvane (*.xls*)",
                                  "Importa dati mastrino|File excel corvane (*.xls*)"}));
    // Emptying a box by hand does not switch "Importa" off again. The path is put back before the
    // click so that the reading has its three files.
    f->txtFile2->clear();
    EXPECT_TRUE(f->cmdOk->isEnabled());
    f->txtFile2->setText(Path("iva.xlsx"));
    // A ledger without a matching account is not an error: no box and an empty grid. The export is
    // enabled while "Salva" stays off, which tells this outcome apart from a refused file.
    f->cmdOk->click();
    EXPECT_EQ(boxes.Prompts(), QStringList());
    EXPECT_EQ(f->grdCons->Rows(), 0);
    EXPECT_TRUE(f->cmdXLS->isEnabled());
    EXPECT_FALSE(f->cmdSave->isEnabled());

    // A refused workbook: one warning, nothing to save.
    f->txtFile1->setText(Path("missing.xlsx"));
    // The path was typed into the box, so no file dialog checked it. The warning names the file
    // without its folder.
    f->cmdOk->click();
    ASSERT_EQ(boxes.Messages().size(), 1);
    EXPECT_EQ(boxes.Messages()[0].prompt,
              QStringLiteral("Impossibile importare il file mastrino 'missing.xlsx':\nnon può essere aperto"));
    EXPECT_EQ(boxes.Messages()[0].style, modMessage::Exclamation);
    EXPECT_EQ(boxes.Messages()[0].title, QStringLiteral("Brantel Torvik."));
    EXPECT_FALSE(f->cmdSave->isEnabled());

    // "Chiudi" closes without a question.
    f->show();
    // The window is shown first, since a window that was never shown would pass the visibility
    // check without having been closed. The one message counted below is still the earlier
    // warning.
    f->cmdCancel->click();
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(boxes.Messages().size(), 1);
}

TEST_P(ImportWindow, MarksAssociationsChecksSaveExportAndDoubleClick)
{
    auto f = Window();
    Import(*f);
    ASSERT_EQ(boxes.Prompts(), QStringList());
    // The invoice without a reference is not shown.
    EXPECT_EQ(Marks(*f), (QStringList{"Z1:si/si", "A2:/", "S3:/"}));
    // "Salva" is enabled while A2 and S3 are still open, because the associations are checked when
    // it is pressed.
    EXPECT_TRUE(f->cmdSave->isEnabled());
    const int a2 = RowOf(*f, "A2");
    // The number 1234,5 from the ledger is shown with thousands separator and two decimals.
    EXPECT_EQ(f->grdCons->CellText(a2, frmImpFI::ColImp), QStringLiteral("1.234,50"));
    EXPECT_EQ(f->grdCons->CellText(a2, frmImpFI::ColIva), QStringLiteral("271,59"));
    EXPECT_EQ(f->grdCons->CellText(a2, frmImpFI::ColData), QStringLiteral("16/01/2010"));

    // Z1 has its supplier and condition already, so there is nothing to associate and both buttons
    // stay off.
    Select(*f, RowOf(*f, "Z1"));
    EXPECT_FALSE(f->cmdFor->isEnabled());
    EXPECT_FALSE(f->cmdPag->isEnabled());
    Select(*f, a2);
    EXPECT_TRUE(f->cmdFor->isEnabled());
    EXPECT_FALSE(f->cmdPag->isEnabled()); // the payment only after the supplier

    // "Salva" before every association.
    f->cmdSave->click();
    ASSERT_EQ(boxes.Messages().size(), 1);
    EXPECT_EQ(boxes.Messages()[0].prompt, modImpFI::NotAssociated);
    EXPECT_EQ(boxes.Messages()[0].style, modMessage::Critical);
    EXPECT_EQ(boxes.Messages()[0].title, QStringLiteral("Errore"));
    // Without this the refusal would still be counted at the next check, which expects a single
    // box.
    boxes.Clear();

    AssociateSupplier(*f, "Fornitore Scelto");
    // ALFA only: ALFA SRL is another supplier.
    EXPECT_EQ(Marks(*f), (QStringList{"Z1:si/si", "A2:Ok/", "S3:/"}));
    // The list keeps the ledger's order from 0, so 1 is A2 and 2 is S3. A bpsid of 0 means that no
    // partner is associated yet.
    EXPECT_EQ(f->Lists().invoices[1].bpsid, 2);
    EXPECT_EQ(f->Lists().invoices[2].bpsid, 0);
    EXPECT_FALSE(f->cmdPag->isEnabled()); // not recomputed until the row is selected again
    // Moving to another row and back raises a change of selection, and that is what recomputes the
    // buttons. Selecting A2 alone could change nothing.
    Select(*f, RowOf(*f, "S3"));
    Select(*f, a2);
    EXPECT_TRUE(f->cmdPag->isEnabled());
    AssociateCondition(*f, "Condizione 5");
    EXPECT_EQ(Marks(*f), (QStringList{"Z1:si/si", "A2:Ok/Ok", "S3:/"}));
    // The last supplier and its condition.
    Select(*f, RowOf(*f, "S3"));
    AssociateSupplier(*f, "ZETA SPA");
    // The same step away and back as before, now so that S3's payment button is enabled before it
    // is clicked.
    Select(*f, a2);
    Select(*f, RowOf(*f, "S3"));
    AssociateCondition(*f, "Condizione 5");
    // The invoice without a reference still holds the check: its date is fine, but no reference.
    f->cmdSave->click();
    ASSERT_EQ(boxes.Messages().size(), 1);
    EXPECT_EQ(boxes.Messages()[0].prompt, modImpFI::Incomplete + QStringLiteral("FT 4 18/01/2010"));
    EXPECT_EQ(boxes.Messages()[0].style, modMessage::Critical);
    EXPECT_EQ(Count("DFIN1"), 0);
    boxes.Clear();

    // The workbook corrected, read again: the associations start anew.
    WriteXlsx(Sheet({Led("75.1", "FT 1 15/01/2010", "Z1", T("100"), {}, "ZETA SPA"),
                     Led("75.1", "FT 2 16/01/2010", "A2", T("1234,5"), {}, "ALFA")}),
              Path("mastrino.xlsx"));
    // The boxes still hold the three paths, so the rewritten ledger is read without choosing it
    // again.
    f->cmdOk->click();
    Select(*f, RowOf(*f, "A2"));
    AssociateSupplier(*f, "Fornitore Scelto");
    Select(*f, RowOf(*f, "Z1"));
    Select(*f, RowOf(*f, "A2"));
    AssociateCondition(*f, "Condizione 5");
    f->cmdSave->click();
    ASSERT_EQ(boxes.Messages().size(), 1);
    EXPECT_EQ(boxes.Messages()[0].prompt, QStringLiteral("Importazione conclusa"));
    EXPECT_EQ(boxes.Messages()[0].style, modMessage::OkOnly);
    EXPECT_FALSE(f->cmdSave->isEnabled());
    EXPECT_EQ(Count("DFIN1", "TYDOC = 'X'"), 2);
    // Saving also updates the chosen partner: ALFA's code from the partner book and the condition
    // picked in the window are stored on partner 2, which had no condition before.
    EXPECT_EQ(Val("MBPS1", "ZIPC2", "BPSID = 2").toString(), QStringLiteral("F9"));
    EXPECT_EQ(Val("MBPS1", "PAYID", "BPSID = 2").toInt(), 5);
    for (int r = 1; r <= f->grdCons->Rows(); ++r) {
        EXPECT_EQ(f->grdCons->CellBackColor(r, frmImpFI::ColDocRif), frmImpFI::InAccounting);
        // A date such as 16/01/2010 has ten characters, so this holds for one due date and fails
        // for none or for several. Condition 5 was set up with a single instalment.
        EXPECT_EQ(f->grdCons->CellText(r, frmImpFI::ColScad).size(), 10);
    }

    // The double click opens the document, editable.
    QStringList opened;
    // Replaces the opening of a real document window and notes the id with "+" for editable or "-"
    // for read only.
    f->openDocument = [&](const QString& id, bool edit) { opened << id + (edit ? "+" : "-"); };
    f->grdCons_DblClick(RowOf(*f, "A2"));
    EXPECT_EQ(opened, QStringList{QString::number(f->Lists().invoices[1].docid) + u'+'});

    // The export: the visible columns, dates as text, amounts as numbers.
    f->cmdXLS->click();
    // The fixture's list of opened exports; "this->" is needed because the local list of documents
    // above has the same name.
    ASSERT_EQ(this->opened.size(), 1);
    const std::vector<WorkbookSheet> book = WorkbookReader::Read(this->opened[0]);
    ASSERT_EQ(book.size(), 1u);
    const WorkbookSheet& s = book[0];
    EXPECT_EQ(s.name, QStringLiteral("Importazione dati Corvane"));
    // Nine grid columns less the hidden DOCID. Row 0 of the sheet holds the headers, so A2, the
    // second invoice, is read from row 2.
    EXPECT_EQ(s.ColumnCount(), 8);
    EXPECT_EQ(s.Value(0, 7), QVariant(QStringLiteral("Scadenze")));
    EXPECT_EQ(s.Value(2, 1), QVariant(QStringLiteral("16/01/2010")));
    EXPECT_EQ(s.Value(2, 2), QVariant(1234.5));
    EXPECT_EQ(s.Cell(2, 2).numberFormat, QStringLiteral("#,##0.00"));
    EXPECT_EQ(s.Value(2, 3), QVariant(271.59));
}

TEST_P(ImportWindow, WithoutASelectedRowTheHandlersDoNothing)
{
    auto f = Window();
    Import(*f);
    f->grdCons->clearSelection();
    // Clearing the selection leaves Qt's current item in place, so that is taken away too. The
    // handlers are then called directly, since a click on a disabled button would never reach
    // them.
    f->grdCons->setCurrentItem(nullptr);
    f->cmdFor_Click();
    f->cmdPag_Click();
    f->grdCons_SelectionChange();
    // Row 0 stands for a double click on no row, as the rows count from 1.
    f->grdCons_DblClick(0);
    EXPECT_EQ(boxes.Prompts(), QStringList());
    EXPECT_EQ(Marks(*f), (QStringList{"Z1:si/si", "A2:/", "S3:/"}));
}

TEST_P(ImportWindow, TheAccountCommandEditsTheOfficesAccounts)
{
    DB().Exec(QStringLiteral("INSERT INTO CIMPFI (CNTIT, LTEXT, COGEID, ENABLE) VALUES ('75.1', 'Merci', 'ACQUIS', 1)"));
    auto f = Window();
    // The checks sit inside the handler and would be skipped without a trace if the dialog never
    // opened. This flag proves that they ran.
    bool shown = false;
    modModal::ScopedHandler<frmTableCustomize> h([&](frmTableCustomize& t) {
        shown = true;
        EXPECT_EQ(t.windowTitle(), QStringLiteral("Gestione valori di base"));
        EXPECT_EQ(t.lblTitle->text(), QStringLiteral("Definizione conti esterni da importare"));
        QStringList columns;
        // The loop includes Count() itself and still yields exactly four columns, so Count() is
        // the last index here, 3, and not the number of columns.
        for (int i = 0; i <= t.Cols.Count(); ++i)
            columns << t.Cols.FieldName(i) + u'|' + t.Cols.Label(i);
        EXPECT_EQ(columns, (QStringList{"CNTIT|Conto est.", "LTEXT|Descr.", "COGEID|Conto Gestione", "ENABLE|Importa"}));
        EXPECT_EQ(t.grdTable->Rows(), 1);
        // isVisible() also needs the parents to be shown, so a button that was not hidden on its
        // own account passes as well.
        EXPECT_TRUE(t.cmdAdd->isVisible() || !t.cmdAdd->isHidden());
        t.cmdCancel->click();
    });
    f->cmdCnt->click();
    EXPECT_TRUE(shown);
    EXPECT_EQ(boxes.Prompts(), QStringList());
}

// A good reading, then a refused one: the refusal once left the first
// reading's invoices in the grid with "Salva" enabled, ready to be saved as if
// they came from the refused files.
TEST_P(ImportWindow, ARefusedReadingLeavesNothingOfTheEarlierOne)
{
    {
        // The inner block closes the file, and so writes it out, before a window reads it. The
        // content begins like a zip archive, as an xlsx does, but no archive follows.
        QFile damaged(Path("rotto.xlsx"));
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
        damaged.write("PK\x03\x04 non una cartella di lavoro");
    }
    struct Case
    {
        const char* name;
        // Pointer to the member holding the path, so one loop can put the bad file into a
        // different box each time.
        QLineEdit* frmImpFI::*box;
        const char* file;
    };
    const Case cases[] = {
        {"damaged ledger", &frmImpFI::txtFile1, "rotto.xlsx"},
        {"missing ledger", &frmImpFI::txtFile1, "missing.xlsx"},
        {"damaged VAT book", &frmImpFI::txtFile2, "rotto.xlsx"},
        {"damaged partner book", &frmImpFI::txtFile3, "rotto.xlsx"},
    };
    auto f = Window();
    // One window serves all the cases, so each round also shows that a good reading works again
    // after a refused one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.Clear();
        Import(*f);
        ASSERT_EQ(Marks(*f), (QStringList{"Z1:si/si", "A2:/", "S3:/"})) << boxes.Prompts().join(u'\n').toStdString();
        ASSERT_TRUE(f->cmdSave->isEnabled());
        // A2 is selected so that cmdFor is on before the refusal. Otherwise finding it off
        // afterwards would prove nothing.
        Select(*f, RowOf(*f, "A2"));
        ASSERT_TRUE(f->cmdFor->isEnabled());

        (f.get()->*c.box)->setText(Path(c.file));
        // The two other boxes keep their good files, so the refusal comes from the one replaced
        // path.
        f->cmdOk->click();
        ASSERT_EQ(boxes.Messages().size(), 1);
        EXPECT_TRUE(boxes.Messages()[0].prompt.startsWith(QStringLiteral("Impossibile importare il file")))
            << boxes.Messages()[0].prompt.toStdString();
        EXPECT_EQ(boxes.Messages()[0].style, modMessage::Exclamation);
        EXPECT_EQ(f->grdCons->Rows(), 0);
        EXPECT_TRUE(f->Lists().invoices.empty());
        EXPECT_TRUE(f->Lists().partners.empty());
        for (QPushButton* b : {f->cmdSave, f->cmdFor, f->cmdPag, f->cmdXLS})
            EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
        // "Importa" stays available, so the user can correct the path and read again.
        EXPECT_TRUE(f->cmdOk->isEnabled());
    }
    EXPECT_EQ(Count(QStringLiteral("DFIN1")), 0);
}

TEST_P(ImportWindow, TheSingleWorkbookWindowNeedsOneFile)
{
    auto f = Window(ImpMode::LedgerOnly);
    EXPECT_EQ(f->objectName(), QStringLiteral("frmImpBdg"));
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Importazione dati Corvane"));
    // The boxes for the other two files are not created at all, so code that works on both kinds
    // of window must test them for null.
    EXPECT_FALSE(f->txtFile2);
    EXPECT_FALSE(f->txtFile3);
    QStringList labels;
    for (QLabel* l : f->findChildren<QLabel*>())
        labels << l->text();
    EXPECT_EQ(labels, QStringList{"File budget"});
    EXPECT_FALSE(f->cmdOk->isEnabled());
    answers = {Path("mastrino.xlsx")};
    f->cmdFile1->click();
    EXPECT_TRUE(f->cmdOk->isEnabled());
    // The reference comes from the row's text here: "FT 4 18/01/2010" gives 4, so the row that the
    // three-book window leaves out for its empty reference is shown too.
    f->cmdOk->click();
    EXPECT_EQ(boxes.Prompts(), QStringList());
    // The references from the second word; no VAT.
    EXPECT_EQ(Marks(*f), (QStringList{"1:si/si", "2:/", "3:/", "4:si/si"}));
    EXPECT_EQ(f->grdCons->CellText(2, frmImpFI::ColIva), QStringLiteral("0,00"));
    EXPECT_TRUE(f->cmdSave->isEnabled());
}

} // namespace
