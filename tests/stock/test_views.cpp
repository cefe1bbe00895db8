/*
 * Checks what the stock windows of an item show and open: the detail by store and batch, the
 * detail by partner, and the list of commitments. Each test fills the stock table, installs a
 * handler for the modal window, and only then opens it, since the handler runs while the window is
 * up and is the one chance to read it or click in it. What it reads is copied into plain values
 * and compared after the window has closed. Message boxes, opened documents and shown windows are
 * recorded by the fixture or by hooks.
 */
#include "StockFixture.h"

#include "cDocs.h"
#include "controls/cGrid.h"
#include "windows/frmListDet.h"
#include "windows/frmStockItem.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace stock_test;

// The stock detail windows and the commitments list of an item.
class StockViewWindows : public StockTest
{
protected:
    void SetUp() override
    {
        StockTest::SetUp();
        // A fatal failure in the base set-up only returns from that function, so it has to be
        // checked here before the database and the item object are used.
        if (HasFatalFailure())
            return;
        AddItem(QStringLiteral("A"), QStringLiteral("Vite M6"));
        DB().Exec(QStringLiteral("INSERT INTO MSTOR (STOID, STEXT) VALUES (2, 'Esterno')"));
        // Makes partner names predictable from the id, so 5 is shown as "Partner 5" without any
        // partner records.
        mat->hooks().PartnerName = [](qint32 id) { return QStringLiteral("Partner %1").arg(id); };
    }
    // What a stock detail window shows: its grid rows as "a|b|c" (hidden
    // columns left out), then the head.
    struct Shown
    {
        QStringList rows;
        QString title, qty, desc, unit, header, panel;
        bool bp = false, imp = false;
        qint32 totalColor = 0;
    };
    // Copies everything out of the window as values, because the window may be gone when the test
    // compares them.
    static Shown Read(frmStockItem& f)
    {
        Shown s;
        cGrid& g = *f.grdMov;
        // The grid counts its cells from 1 while Qt counts columns from 0, hence the c - 1 in the
        // check for hidden columns.
        for (int r = 1; r <= g.Rows(); ++r) {
            QStringList cells;
            for (int c = 1; c <= g.Columns(); ++c)
                if (!g.isColumnHidden(c - 1))
                    cells << g.CellText(r, c);
            s.rows << cells.join(u'|');
        }
        s.title = f.lblTitle->text();
        // The fields and the grid stand in the captioned panel.
        if (f.grdMov->parentWidget() == f.frame && f.txtMatID->parentWidget() == f.frame)
            s.panel = f.frame->title();
        s.qty = f.txtQty->text();
        s.desc = f.lblDesc->text();
        s.unit = f.lblUM->text();
        s.header = g.horizontalHeaderItem(0)->text();
        // isHidden() tells whether the button itself was hidden; isVisible() would also depend on
        // the window around it being shown.
        s.bp = !f.cmdBP->isHidden();
        s.imp = !f.cmdImp->isHidden();
        // The total is the last row, so its colour is read there; an empty grid gives 0.
        s.totalColor = g.Rows() ? g.CellBackColor(g.Rows(), 1) : 0;
        return s;
    }
    static QStringList ListRows(QTreeWidget& list)
    {
        QStringList rows;
        for (int i = 0; i < list.topLevelItemCount(); ++i) {
            QStringList cells;
            for (int c = 0; c < list.columnCount(); ++c)
                cells << list.topLevelItem(i)->text(c);
            rows << cells.join(u'|');
        }
        return rows;
    }
    // The commitment views as small stand-ins with the columns the list reads,
    // in place of those the schema ships already.
    void CommitmentViews()
    {
        // The shipped views must go first, as a table cannot take the name of an existing view.
        // Tables let the tests insert positions directly, without building whole documents.
        for (const char* view : {"L_MRP_ODV_1", "L_MRP_ODA_1", "L_MRP_DEL_1", "L_MRP_ODP_1"})
            DB().Exec(QStringLiteral("DROP VIEW IF EXISTS %1").arg(QLatin1String(view)));
        for (const char* view : {"L_MRP_ODV_1", "L_MRP_ODA_1"})
            DB().Exec(QStringLiteral("CREATE TABLE %1 (MATID VARCHAR(50), DOCID INTEGER, DOCNR INTEGER, DOCYE INTEGER, "
                                     "POSID INTEGER, DOCTP VARCHAR(3), QYRES DECIMAL(19,6), DTDEL DATE)")
                          .arg(QLatin1String(view)));
        // Same columns as the pair above except for the date, which is CONDT here and DTDEL there.
        for (const char* view : {"L_MRP_DEL_1", "L_MRP_ODP_1"})
            DB().Exec(QStringLiteral("CREATE TABLE %1 (MATID VARCHAR(50), DOCID INTEGER, DOCNR INTEGER, DOCYE INTEGER, "
                                     "POSID INTEGER, DOCTP VARCHAR(3), QYRES DECIMAL(19,6), CONDT DATE)")
                          .arg(QLatin1String(view)));
    }
};

TEST_P(StockViewWindows, DetailSumsThePartnersOfAStoreAndBatch)
{
    Put("A", 1, "", 0, "10", "2");
    Put("A", 1, "", 5, "0", "0", "3");
    Put("A", 1, "", 6, "0", "0", "4.5");
    Put("A", 2, "L1", 0, "1");
    Shown s;
    modModal::ScopedHandler<frmStockItem> h([&](frmStockItem& f) { s = Read(f); });
    pes->ShowStockItem(QStringLiteral("A"));
    // In store 1 the row without a partner and those of partners 5 and 6 become one: 3 + 4.5 =
    // 7.5. Batch L1 in store 2 keeps its own row, and the total is 10 + 1 = 11.
    EXPECT_EQ(s.rows, (QStringList{"Magazzino||10|2|7,5|0", "Esterno|L1|1|0|0|0", "Totale||11|2|7,5|0"}));
    EXPECT_EQ(s.qty, "11");
    EXPECT_EQ(s.desc, "Vite M6");
    EXPECT_EQ(s.unit, "PZ");
    EXPECT_EQ(s.title, "Dettaglio giacenze di magazzino");
    EXPECT_EQ(s.panel, "Dettaglio giagenza di magazzino");
    EXPECT_EQ(s.totalColor, 0x80FFFF);
    EXPECT_TRUE(s.bp);
    EXPECT_TRUE(s.imp);
    EXPECT_TRUE(boxes.Prompts().isEmpty());
}

TEST_P(StockViewWindows, ThePartnerButtonOnlyForAPositiveTotal)
{
    // The two partner quantities count separately: 1 and -3 add up to -2, yet the button is shown
    // because one of them is positive. Zero or a negative amount alone does not show it.
    const struct {
        const char* cliqy;
        const char* cleqy;
        bool shown;
    } cases[] = {{"0", "0", false}, {"-2", "0", false}, {"0", "0.5", true}, {"1", "-3", true}};
    for (const auto& c : cases) {
        // The stock is emptied for each case, or the quantities of the earlier ones would add to
        // the total.
        DB().Exec(QStringLiteral("DELETE FROM STOCK"));
        Put("A", 1, "", 7, "0", "0", c.cliqy, c.cleqy);
        Shown s;
        modModal::ScopedHandler<frmStockItem> h([&](frmStockItem& f) { s = Read(f); });
        pes->ShowStockItem(QStringLiteral("A"));
        EXPECT_EQ(s.bp, c.shown) << c.cliqy << " " << c.cleqy;
    }
    // No rows: the total row alone.
    DB().Exec(QStringLiteral("DELETE FROM STOCK"));
    Shown s;
    modModal::ScopedHandler<frmStockItem> h([&](frmStockItem& f) { s = Read(f); });
    pes->ShowStockItem(QStringLiteral("A"));
    EXPECT_EQ(s.rows, QStringList{"Totale||0|0|0|0"});
    EXPECT_EQ(s.qty, "0");
    EXPECT_FALSE(s.bp);
}

TEST_P(StockViewWindows, PartnerModeListsThePartnerRowsWithTheSubcontractTotal)
{
    Put("A", 1, "", 0, "10");
    Put("A", 1, "", 6, "0", "0", "2", "1.5");
    Put("A", 2, "", 5, "0", "0", "3", "4");
    std::vector<Shown> shown;
    // The clicks open further windows of the same class, so this handler is entered again from
    // within itself. The size check lets only the first window click; without it, each partner
    // window would try to open more.
    modModal::ScopedHandler<frmStockItem> h([&](frmStockItem& f) {
        shown.push_back(Read(f));
        if (shown.size() == 1) {
            f.cmdBP->click();
            f.cmdBP->click(); // a second partner window starts empty again
        }
    });
    pes->ShowStockItem(QStringLiteral("A"));
    ASSERT_EQ(shown.size(), 3u);
    for (size_t i = 1; i < 3; ++i) {
        const Shown& p = shown[i];
        // Partner 5 comes first although 6 was inserted first, and the 10 held without a partner
        // is left out. The totals are 3 + 2 = 5 and 4 + 1.5 = 5.5, and the quantity field shows
        // the second.
        EXPECT_EQ(p.rows, (QStringList{"Partner 5|3|4", "Partner 6|2|1,5", "Totale|5|5,5"}));
        EXPECT_EQ(p.header, "B.Partner");
        EXPECT_EQ(p.title, "Dettaglio stock per B.Partner");
        EXPECT_EQ(p.qty, "5,5");
        EXPECT_FALSE(p.bp);
        EXPECT_FALSE(p.imp);
    }
}

TEST_P(StockViewWindows, TheCodeOpensTheItemCardAndTheCardOpensTheStockViews)
{
    int cards = 0;
    // Closes the item card as soon as it opens, so that the double click in the handler below
    // returns and the test can go on.
    modModal::SetHandler("frmMaterial", [&](QDialog& d) {
        ++cards;
        d.reject();
    });
    modModal::ScopedHandler<frmStockItem> h([&](frmStockItem& f) { QTest::mouseDClick(f.txtMatID, Qt::LeftButton); });
    mat->ShowStockItem(QStringLiteral("A")); // "Disponibilità" of the card
    EXPECT_EQ(modModal::ShownCount("frmStockItem"), 1);
    EXPECT_EQ(cards, 1);

    modModal::ScopedHandler<frmListDet> l([](frmListDet&) {});
    mat->ShowImpegni(QStringLiteral("A")); // "Impegno mat."
    EXPECT_EQ(modModal::ShownCount("frmListDet"), 1);
    // The item action of the document lists.
    app->Docs()->ShowStockItem(QStringLiteral("A"));
    // The count runs on from the first opening, so 2 means that the document lists opened one
    // more.
    EXPECT_EQ(modModal::ShownCount("frmStockItem"), 2);
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << boxes.Prompts().join(" / ").toStdString();
}

TEST_P(StockViewWindows, CommitmentsSignTheOpenPositionsAndOpenTheirDocuments)
{
    // The stock row carries today's date, so the clock is fixed to make it comparable. It is
    // released at the end of the test, so that later tests do not inherit it.
    modEnvironment::SetNow(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
    Put("A", 1, "", 0, "10");
    CommitmentViews();
    DB().Exec(QStringLiteral("INSERT INTO L_MRP_ODV_1 VALUES ('A', 41, 7, 2026, 2, 'ODV', 4, ?)"), {QDate(2026, 4, 1)});
    DB().Exec(QStringLiteral("INSERT INTO L_MRP_ODA_1 VALUES ('A', 52, 3, 2026, 1, 'ODA', 6, ?)"), {QDate(2026, 3, 20)});
    // Another item's position: its 99 must not reach the list or the total of A.
    DB().Exec(QStringLiteral("INSERT INTO L_MRP_ODA_1 VALUES ('B', 53, 4, 2026, 1, 'ODA', 99, NULL)"));
    // An incomplete position: empty cells, counted as 0.
    DB().Exec(QStringLiteral("INSERT INTO L_MRP_DEL_1 VALUES ('A', NULL, 9, 2026, 1, NULL, NULL, NULL)"));
    QList<QStringList> opened;
    // An opener is registered for sales orders only, so the rows tagged "C" and "A" have none to
    // call.
    app->Docs()->SetOpener(QStringLiteral("O"), [&](const QString& cls, const QString& id, bool edit) {
        opened << QStringList{cls, id, edit ? "edit" : "view"};
    });
    QStringList rows, tags;
    QString caption;
    modModal::ScopedHandler<frmListDet> h([&](frmListDet& f) {
        caption = f.windowTitle();
        rows = ListRows(*f.lvList);
        for (int i = 0; i < f.lvList->topLevelItemCount(); ++i)
            tags << f.lvList->topLevelItem(i)->data(0, frmListDet::TagRole).toString();
        EXPECT_TRUE(f.lvList->isColumnHidden(5));
        EXPECT_TRUE(f.lvList->isColumnHidden(6));
        EXPECT_EQ(f.lvList->topLevelItem(0)->background(0).color(), QColor(192, 255, 192));
        EXPECT_EQ(f.lvList->topLevelItem(4)->background(0).color(), QColor(255, 255, 192));
        // Runs the row action on all rows, including stock and total, to show which of them lead
        // to a document.
        for (int i = 0; i < f.lvList->topLevelItemCount(); ++i)
            f.RowAction(*f.lvList->topLevelItem(i));
    });
    pes->ShowImpegni(QStringLiteral("A"));
    EXPECT_EQ(caption, "Dettaglio impegni materiale");
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[0], "Disponibilità|A|Vite M6|10/03/2026|10||");
    // The cell between the position and the date is left open, which is why only the start and the
    // end of the row are compared.
    EXPECT_TRUE(rows[1].startsWith("Vendita|7.2026 - Pos. 2|")) << rows[1].toStdString();
    EXPECT_TRUE(rows[1].endsWith("|01/04/2026|-4|ODV|41")) << rows[1].toStdString();
    EXPECT_EQ(rows[2], "Consegna|9.2026 - Pos. 1|||0||");
    EXPECT_TRUE(rows[3].startsWith("Acquisto|3.2026 - Pos. 1|")) << rows[3].toStdString();
    EXPECT_TRUE(rows[3].endsWith("|20/03/2026|6|ODA|52")) << rows[3].toStdString();
    // Sales count as negative and purchases as positive: 10 - 4 + 0 + 6 = 12. The rows go by kind
    // and not by date, as the sale of 01/04 stands before the purchase of 20/03.
    EXPECT_EQ(rows[4], "Totale con impegni||||12||");
    EXPECT_EQ(tags, (QStringList{"", "O", "C", "A", ""}));
    // Only the sales-order row reaches its opener; the stock and total rows open nothing.
    EXPECT_EQ(opened, QList<QStringList>{(QStringList{"O", "41", "view"})});
    modEnvironment::SetNow({});
}

// With no open positions the list keeps its first and last row, and the total equals the stock of
// 3.5. The clock is not fixed here, so the first row is compared only up to its date.
TEST_P(StockViewWindows, CommitmentsBeforeTheDocumentViewsExistShowTheStockAndTheTotal)
{
    Put("A", 1, "", 0, "3.5");
    QStringList rows;
    modModal::ScopedHandler<frmListDet> h([&](frmListDet& f) { rows = ListRows(*f.lvList); });
    pes->ShowImpegni(QStringLiteral("A"));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_TRUE(rows[0].startsWith("Disponibilità|A|Vite M6|"));
    EXPECT_EQ(rows[1], "Totale con impegni||||3,5||");
}

TORVIK_ON_BOTH_BACKENDS(StockViewWindows);
