/*
 * Checks the movement list window against rows written straight into DMOV1 and DMOV2. A test
 * inserts its documents, opens frmMovList by document with InitList(0) or by line with
 * InitList(1), works the form's boxes and bar entries, and reads the result back from the list's
 * model as display text. The boxes change the rows only once the matching bar entry goes through
 * ItemClick, so a box is set first and the entry clicked afterwards. Windows that open modally are
 * served by scoped handlers, which must exist before the call that opens them.
 */
#include "MovDocFixture.h"

#include "ScopedExport.h"
#include "WorkbookReader.h"
#include "controls/cExplorerBar.h"
#include "layout/zPrinterDevice.h"
#include "windows/frmMatchDate.h"
#include "windows/frmMovList.h"
#include "windows/frmMultiMatch.h"

#include <QCalendarWidget>
#include <QHeaderView>
#include <QTreeView>

using namespace stock_test;

// Rows are inserted with SQL instead of being posted, so a line can carry a DISPO of 10 beside a
// quantity of -3 without any stock behind it.
class MovList : public MovDocTest
{
protected:
    // One document of the date with the lines (item, signed quantity, stock before or null, partner).
    struct Line
    {
        const char* mat;
        const char* qty;
        // A null pointer is stored as SQL NULL, which the by-line list shows as "-ND-"; the text
        // "0" is stored as a real zero.
        const char* dispo = nullptr;
        // 0 means no partner and is stored as NULL, not as the number 0.
        qint32 bpsid = 0;
    };
    // Returns the id the database gave the header, which the lines then carry as DOCID. The date
    // is a QVariant so that an empty one can store a document without a date. An empty list of
    // lines writes the header alone, for tests that insert their own positions.
    qint32 Doc(const QVariant& date, const char* movId, const char* text, std::initializer_list<Line> lines)
    {
        const qint32 id = DB().ExecInsert(QStringLiteral("INSERT INTO DMOV1 (DOCTP, MOVID, MOVDT, HTEXT) VALUES ('MVM', ?, ?, ?)"),
                                          {QString::fromUtf8(movId), date, QString::fromUtf8(text)})
                              .toInt();
        int pos = 0;
        // Positions count up from 1 in the order of the list, so the second line given is position
        // 2. Store, batch and unit are the same for each line.
        for (const Line& l : lines)
            DB().Exec(QStringLiteral("INSERT INTO DMOV2 (DOCID, POSID, MATID, MALOT, STOID, MVQTY, UMMOV, DISPO, BPSID) "
                                     "VALUES (?, ?, ?, '', 1, ?, 'PZ', ?, ?)"),
                      {id, ++pos, QString::fromUtf8(l.mat), QVariant::fromValue(Q(l.qty)),
                       l.dispo ? QVariant::fromValue(Q(l.dispo)) : QVariant(), l.bpsid ? QVariant(l.bpsid) : QVariant()});
        return id;
    }
    // Texts of one column from the top row down, in the order the model has at that moment.
    // Comparing the result with a list therefore checks the order of the rows as well as which
    // rows are there.
    static QStringList Cells(const frmMovList& frm, int col)
    {
        QStringList out;
        const QAbstractItemModel* m = frm.lvList->model();
        for (int i = 0; i < m->rowCount(); ++i)
            out << m->index(i, col).data().toString();
        return out;
    }
    static int Columns(const frmMovList& frm) { return frm.lvList->model()->columnCount(); }
    // Gives one text per bar, its key and then its item keys, as in "OPT:REFRESH,PRTL,E2XLS". The
    // legend bar is skipped, so the expected lists do not name it.
    static QStringList Keys(const frmMovList& frm)
    {
        QStringList out;
        for (int b = 0; b < frm.ebList->BarCount(); ++b) {
            const cExplorerBar::Bar* bar = frm.ebList->BarAt(b);
            if (bar->Key() == modServices::LegendKey)
                continue;
            QStringList keys;
            for (int i = 0; i < bar->ItemCount(); ++i)
                keys << bar->ItemAt(i)->Key();
            out << bar->Key() + u':' + keys.join(u',');
        }
        return out;
    }
    // Set once when the fixture object is built, so the dates a test derives with addDays all
    // count from the same day.
    QDate today = modEnvironment::Today();
};

TEST_P(MovList, ByDocumentTodayByDefaultAndFiltersWaitForEsegui)
{
    // The three dates tell the filters apart: a is today's, b falls only into the range from
    // yesterday, and c, two days back, must not appear in either.
    const qint32 a = Doc(today, "EM", "Carico", {{"A", "5", "0"}});
    const qint32 b = Doc(today.addDays(-1), "UM", "Scarico", {{"B", "-1", "3"}});
    const qint32 c = Doc(today.addDays(-2), "EM", "Vecchio", {{"A", "1", "0"}});
    // The call returns with the window still open, so the test has to look for it by type among
    // the top-level widgets.
    mat->ShowMovment(0);
    frmMovList* shown = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* l = qobject_cast<frmMovList*>(w))
            shown = l;
    ASSERT_TRUE(shown);
    // Takes ownership, so the window is deleted when the test ends, also when an assertion ends it
    // early.
    std::unique_ptr<frmMovList> frm(shown);
    EXPECT_EQ(frm->windowTitle(), QStringLiteral("Visualizzazione lista"));
    EXPECT_EQ(Columns(*frm), 5);
    EXPECT_EQ(Keys(*frm), (QStringList{"FILTER:FILTER,ADDFILT,REMFILT", "VIEW:VIEW1,VIEW2,VIEW3,VIEW4",
                                       "OPT:REFRESH,PRTL,E2XLS"}));
    EXPECT_EQ(Cells(*frm, 0), QStringList{QString::number(a)});
    EXPECT_EQ(Cells(*frm, 1), QStringList{Today()});
    EXPECT_EQ(Cells(*frm, 2), QStringList{"Entrata merce"});
    EXPECT_EQ(Cells(*frm, 3), QStringList{"Carico"});
    EXPECT_EQ(frm->cmbDtDoc->currentText(), Today());

    // Two days back to today: nothing changes until "Esegui".
    {
        // The handler comes before showPopup because the popup opens frmMatchDate, and the handler
        // is what fills it in and closes it.
        modModal::ScopedHandler<frmMatchDate> h([&](frmMatchDate& f) {
            f.ItemClick(QStringLiteral("SWT"));
            f.dtStart->setSelectedDate(today.addDays(-1));
            f.dtEnd->setSelectedDate(today);
            f.cmdOk->click();
        });
        frm->cmbDtDoc->showPopup();
    }
    EXPECT_EQ(frm->cmbDtDoc->currentText(), QStringLiteral("Intervallo"));
    // The box already names the new range, but the rows still follow the old condition and show
    // only today's document.
    EXPECT_EQ(Cells(*frm, 0), QStringList{QString::number(a)});
    frm->ItemClick(QStringLiteral("ADDFILT"));
    // b comes first although its id is higher than a's, because yesterday sorts before today.
    EXPECT_EQ(Cells(*frm, 0), (QStringList{QString::number(b), QString::number(a)})) << frm->oCond.ConditionText().toStdString();
    // The reason filter too; both stay through "Esegui".
    {
        modModal::ScopedHandler<frmMultiMatch> h([&](frmMultiMatch& f) {
            const QList<QTreeWidgetItem*> found = f.lvList->findItems(QStringLiteral("UM"), Qt::MatchExactly, 0);
            ASSERT_EQ(found.size(), 1);
            f.lvList->setCurrentItem(found[0]);
            f.cmbOper->setCurrentIndex(f.cmbOper->findText(QStringLiteral("Uguale")));
            Press(f.cmdAdd);
            Press(f.cmdOk);
        });
        frm->cmbMovType->showPopup();
    }
    // Still two rows: the reason just picked waits for ADDFILT as the date range did.
    EXPECT_EQ(Cells(*frm, 0).size(), 2);
    frm->ItemClick(QStringLiteral("ADDFILT"));
    // Only b meets both conditions; a lies in the range but its reason is EM.
    EXPECT_EQ(Cells(*frm, 0), QStringList{QString::number(b)}) << frm->oCond.ConditionText().toStdString();
    // Reading again must not lose the conditions already applied.
    frm->ItemClick(QStringLiteral("REFRESH"));
    EXPECT_EQ(Cells(*frm, 0), QStringList{QString::number(b)});
    // "Rimuovi" drops both and shows today again.
    frm->ItemClick(QStringLiteral("REMFILT"));
    EXPECT_EQ(Cells(*frm, 0), QStringList{QString::number(a)});
    EXPECT_EQ(frm->cmbDtDoc->currentText(), Today());
    (void)c;
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
}

TEST_P(MovList, TheLimitKeepsTheNewestRowsShownOldestFirst)
{
    // Newer by date, not by id.
    const qint32 late = Doc(today, "EM", "Ultimo", {{"A", "1"}});
    // Ids rise with insertion, so early has the middle id but the oldest date. A limit of 2 taken
    // by id would keep early and middle; taken by date it keeps late and middle.
    const qint32 early = Doc(today.addDays(-1), "EM", "Primo", {{"A", "1"}});
    const qint32 middle = Doc(today, "EM", "Secondo", {{"A", "1"}});
    frmMovList frm(*app);
    frm.InitList(0);
    // The wider condition is added first, then the one at position 1, the date InitList had set,
    // is removed. What stays is "from yesterday on", which covers all three documents.
    frm.oCond.Add(QStringLiteral("MOVDT"), cCalendar::DateText(today.addDays(-1)), opGreaterEqual, relNone, QString(),
                  QVariant(), true);
    frm.oCond.Remove(1);
    // Only a positive number limits the rows. "0", an empty text and a word such as "tutte" each
    // give all three documents, and none of them may raise an error or empty the list.
    const struct
    {
        const char* limit;
        QStringList ids;
    } cases[] = {{"2", {QString::number(late), QString::number(middle)}},
                 {"0", {QString::number(early), QString::number(late), QString::number(middle)}},
                 {"", {QString::number(early), QString::number(late), QString::number(middle)}},
                 {"tutte", {QString::number(early), QString::number(late), QString::number(middle)}}};
    for (const auto& c : cases) {
        frm.txtNRow->setText(QString::fromUtf8(c.limit));
        frm.ItemClick(QStringLiteral("REFRESH"));
        EXPECT_EQ(Cells(frm, 0), c.ids) << c.limit;
    }
}

TEST_P(MovList, ByLineRowsShowByDateDocumentAndPositionWithOrWithoutALimit)
{
    // Written out of order: the later date first, one document without a date
    // in between, each document's positions last to first.
    const qint32 later = Doc(today, "EM", "Dopo", {});
    const qint32 undated = Doc(QVariant(), "EM", "Senza data", {});
    const qint32 earlier = Doc(today.addDays(-3), "UM", "Prima", {});
    for (const qint32 doc : {later, undated, earlier})
        for (int pos = 2; pos >= 1; --pos)
            DB().Exec(QStringLiteral("INSERT INTO DMOV2 (DOCID, POSID, MATID, MALOT, STOID, MVQTY, UMMOV) "
                                     "VALUES (?, ?, 'A', '', 1, 1, 'PZ')"),
                      {doc, pos});
    // Joins the four columns under test into one text, so a wrong order shows up as a single
    // mismatch that names document, date, text and position.
    auto row = [](qint32 doc, const QString& date, const char* text, const char* pos) {
        return QString::number(doc) + u'|' + date + u'|' + QString::fromUtf8(text) + u'|' + QString::fromUtf8(pos);
    };
    const QString old = cCalendar::DateText(today.addDays(-3));
    // The document without a date sorts ahead of the dated ones, then comes the one of three days
    // ago, then today's. Within a document position 1 precedes 2.
    const QStringList all{row(undated, QString(), "Senza data", "1"), row(undated, QString(), "Senza data", "2"),
                          row(earlier, old, "Prima", "1"),            row(earlier, old, "Prima", "2"),
                          row(later, Today(), "Dopo", "1"),            row(later, Today(), "Dopo", "2")};
    frmMovList frm(*app);
    frm.InitList(1);
    frm.oCond.Remove(1); // every date
    // The limit counts lines, not documents. With 3 of the 6 lines kept, all.mid(3) starts at
    // position 2 of "Prima", so that document is cut in the middle, and both lines of "Dopo"
    // follow.
    const struct
    {
        const char* limit;
        QStringList rows;
    } cases[] = {{"0", all}, {"10", all}, {"3", all.mid(3)}};
    for (const auto& c : cases) {
        frm.txtNRow->setText(QString::fromUtf8(c.limit));
        frm.ItemClick(QStringLiteral("REFRESH"));
        QStringList shown;
        const QAbstractItemModel* m = frm.lvList->model();
        for (int i = 0; i < m->rowCount(); ++i) {
            auto text = [&](int col) { return m->index(i, col).data().toString(); };
            shown << text(0) + u'|' + text(1) + u'|' + text(3) + u'|' + text(5);
        }
        EXPECT_EQ(shown, c.rows) << c.limit;
    }
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
}

TEST_P(MovList, ByLineFiltersItemAndQuantityAndShowsTheStockBefore)
{
    // One quantity below zero, one above and one at zero, so that each comparison further down
    // picks a different set of lines.
    Doc(today, "UM", "Scarico", {{"A", "-3", "10", 7}, {"B", "2", nullptr}, {"L", "0", "4"}});
    // 250 lines today: the limit of 200 shows the newest.
    DB().Exec(QStringLiteral("INSERT INTO DMOV1 (DOCID, DOCTP, MOVID, MOVDT) VALUES (900, 'MVM', 'EM', ?)"), {today});
    {
        // One transaction around the 247 inserts spares a commit for each row. It has to be
        // committed before the form reads the table.
        TransactionScope scope(DB());
        for (int i = 1; i <= 247; ++i)
            DB().Exec(QStringLiteral("INSERT INTO DMOV2 (DOCID, POSID, MATID, MALOT, STOID, MVQTY, UMMOV) "
                                     "VALUES (900, ?, 'AB', '', 1, 1, 'PZ')"),
                      {i});
        scope.Commit();
    }
    frmMovList frm(*app);
    frm.InitList(1);
    EXPECT_EQ(Columns(frm), 11);
    EXPECT_EQ(Keys(frm), (QStringList{"FILTER:FILTER,ADDFILT,REMFILT", "FILTER2:FILTER2,ADDFILT2,REMFILT2",
                                      "VIEW:VIEW1,VIEW2,VIEW3,VIEW4", "OPT:REFRESH,PRTL,E2XLS"}));
    const QStringList pos = Cells(frm, 5);
    // Of the 3 + 247 lines the first 50 in order drop out: the three of the first document and
    // positions 1 to 47 of document 900. The list therefore starts at 48.
    ASSERT_EQ(pos.size(), 200);
    EXPECT_EQ(pos.first(), QStringLiteral("48"));
    EXPECT_EQ(pos.last(), QStringLiteral("247"));

    frm.txtNRow->setText(QStringLiteral("0"));
    frm.txtMatCode->setText(QStringLiteral("A*"));
    frm.ItemClick(QStringLiteral("ADDFILT2"));
    // The star matches any ending: the one line of A plus the 247 of AB. Without it the code must
    // be equal, which leaves a single row.
    EXPECT_EQ(Cells(frm, 6).size(), 248);
    frm.txtMatCode->setText(QStringLiteral("A"));
    frm.ItemClick(QStringLiteral("ADDFILT2"));
    EXPECT_EQ(Cells(frm, 6), QStringList{"A"});
    frm.txtMatCode->clear();
    // The quantity needs both a comparison and a number.
    frm.cmbQty->setEditText(QStringLiteral("<"));
    frm.ItemClick(QStringLiteral("ADDFILT2"));
    // A comparison without a number is ignored, not reported, so all 250 lines are back; the
    // number without a comparison behaves the same below.
    EXPECT_EQ(Cells(frm, 6).size(), 250);
    frm.cmbQty->setEditText(QString());
    frm.txtQty->setText(QStringLiteral("1"));
    frm.ItemClick(QStringLiteral("ADDFILT2"));
    EXPECT_EQ(Cells(frm, 6).size(), 250);
    frm.cmbQty->setEditText(QStringLiteral("<"));
    frm.ItemClick(QStringLiteral("ADDFILT2"));
    // "Less than 1" takes the -3 and the 0 but leaves out the 247 lines whose quantity is exactly
    // 1.
    EXPECT_EQ(Cells(frm, 6), (QStringList{"A", "L"}));
    EXPECT_EQ(Cells(frm, 8), (QStringList{"-3,00", "0,00"}));
    // Column 10 reads 7,00 for the line stored with DISPO 10 and quantity -3, and 4,00 for the one
    // with 4 and 0: the stored figure plus the signed quantity.
    EXPECT_EQ(Cells(frm, 10), (QStringList{"7,00", "4,00"}));
    EXPECT_EQ(Cells(frm, 4), (QStringList{"Terzista Sette", ""}));
    EXPECT_EQ(Cells(frm, 7), (QStringList{"Articolo A", "Articolo a lotti"}));
    frm.cmbQty->setEditText(QStringLiteral(">"));
    // The comma is the decimal sign: the 2 of item B lies above 1,5, the many lines of 1 do not.
    frm.txtQty->setText(QStringLiteral("1,5"));
    frm.ItemClick(QStringLiteral("ADDFILT2"));
    EXPECT_EQ(Cells(frm, 6), QStringList{"B"});
    EXPECT_EQ(Cells(frm, 10), QStringList{"-ND-"});
    // "Rimuovi" empties the item box and keeps the quantity boxes.
    frm.txtMatCode->setText(QStringLiteral("B"));
    frm.ItemClick(QStringLiteral("REMFILT2"));
    EXPECT_TRUE(frm.txtMatCode->text().isEmpty());
    EXPECT_EQ(frm.txtQty->text(), QStringLiteral("1,5"));
    // All lines return although the box still holds 1,5, since a box filters nothing until
    // ADDFILT2 is clicked again.
    EXPECT_EQ(Cells(frm, 6).size(), 250);
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
}

TEST_P(MovList, ARowOpensItsDocumentAndTheListPrintsAndExports)
{
    modServices::AttachPrintLibrary();
    // The printer list is set on the class and not on an object of this test, so it must be handed
    // back with nullopt at the end or later tests would still find it empty.
    zPrinterDevice::SetInstalledPrinters(QList<zPrinterEntry>{});
    const qint32 id = Doc(today, "EM", "Carico", {{"A", "5", "0"}, {"B", "1", "0"}});
    frmMovList frm(*app);
    frm.InitList(1);
    ASSERT_EQ(frm.lvList->model()->rowCount(), 2);
    QString opened;
    {
        modModal::ScopedHandler<frmMovDoc> h([&](frmMovDoc& doc) {
            opened = doc.windowTitle();
            // Opened from the list, the document offers no confirm button, so the handler leaves
            // through cancel.
            EXPECT_TRUE(doc.cmdOk->isHidden());
            Press(doc.cmdCancel);
        });
        frm.OpenRow(1);
    }
    EXPECT_EQ(opened, QStringLiteral("Documento movimento di magazzino N° ") + QString::number(id));

    const QStringList printed = PreviewTexts([&] { frm.ItemClick(QStringLiteral("PRTL")); });
    EXPECT_TRUE(printed.contains(QStringLiteral("Lista Documenti materiali")));
    EXPECT_TRUE(printed.contains(QStringLiteral("Articolo B")));

    // Has to exist before the export is clicked, because the path of the workbook is collected in
    // its opened list.
    ScopedExport exported;
    frm.ItemClick(QStringLiteral("E2XLS"));
    ASSERT_EQ(exported.opened.size(), 1);
    const std::vector<WorkbookSheet> sheets = WorkbookReader::Read(exported.opened[0]);
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets[0].name, "Lista movimenti");
    // Row 0 of the sheet holds the captions, so item A is in row 1 and B in row 2. The columns
    // keep the numbers they have in the list.
    EXPECT_EQ(sheets[0].Value(0, 6).toString(), "Materiale");
    EXPECT_EQ(sheets[0].Value(2, 6).toString(), "B");
    // Dates and quantities go out as values, not as the texts shown.
    EXPECT_EQ(sheets[0].Value(1, 1), QVariant(today));
    EXPECT_EQ(sheets[0].Value(1, 8).toDouble(), 5.0);
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
    zPrinterDevice::SetInstalledPrinters(std::nullopt);
}

TEST_P(MovList, RowsTakeTheMovementColoursAndAHeaderClickSortsByValue)
{
    // The quantities 12 and 2 are there for the sort: as texts "12,00" would come before "2,00",
    // as values it comes after.
    Doc(today, "EM", "Misto", {{"A", "-3", "10"}, {"B", "12", nullptr}, {"L", "2", "1"}, {"AB", "0", "0"}});
    frmMovList frm(*app);
    frm.InitList(1);
    const QAbstractItemModel* m = frm.lvList->model();
    // The row is a place in the current order, not a fixed line, so the same call gives another
    // line's colour after a sort.
    auto back = [&](int row) { return m->index(row, 3).data(Qt::BackgroundRole).value<QBrush>().color(); };
    const QColor issue(0xFE, 0xE9, 0xE0), receipt(0xEC, 0xFE, 0xE0), white(255, 255, 255), stripe(0xC0, 0xFF, 0xFF);
    // Issues and receipts by the sign, a line of 0 keeps the stripe of its place.
    EXPECT_EQ(Cells(frm, 6), (QStringList{"A", "B", "L", "AB"}));
    EXPECT_EQ(back(0), issue);
    EXPECT_EQ(back(1), receipt);
    EXPECT_EQ(back(2), receipt);
    EXPECT_EQ(back(3), white);
    EXPECT_EQ(m->index(0, 8).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));

    // By the quantity's value (12 after 2), then the other way; the "-ND-" of
    // "Dispo Prec." by its text. The rows are striped again by their new places.
    const struct
    {
        int column;
        QStringList items;
    } clicks[] = {{8, {"A", "AB", "L", "B"}}, {8, {"B", "L", "AB", "A"}}, {10, {"B", "AB", "L", "A"}}};
    // Emitting the header's signal does the work of a mouse click. The second click on column 8
    // reverses the order, while the first on column 10 starts ascending again, with "-ND-" ahead
    // of the digits.
    for (const auto& c : clicks) {
        emit frm.lvList->header()->sectionClicked(c.column);
        EXPECT_EQ(Cells(frm, 6), c.items) << c.column;
    }
    // Item B with its quantity of 12 is now on top, yet the stripe is expected and not the receipt
    // colour: after a sort the background depends on the place alone.
    EXPECT_EQ(back(0), stripe);
    EXPECT_EQ(back(1), white);
    // A double click opens the document of the row shown there.
    QString opened;
    {
        modModal::ScopedHandler<frmMovDoc> h([&](frmMovDoc& doc) {
            opened = doc.windowTitle();
            Press(doc.cmdCancel);
        });
        emit frm.lvList->doubleClicked(m->index(2, 4));
    }
    EXPECT_TRUE(opened.startsWith(QStringLiteral("Documento movimento di magazzino N° "))) << opened.toStdString();
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
}

// Bodies written with TEST_P run only once the suite is instantiated with parameters, so without
// this line none of the tests above would run.
TORVIK_ON_BOTH_BACKENDS(MovList);
