#include "MrpFixture.h"

#include "cProdStock.h"
#include "cSetting.h"
#include "services/modServices.h"
#include "windows/frmListDet.h"
#include "windows/frmMRPList.h"
#include "windows/frmSearchMat.h"
#include "services/windows/frmMatchList.h"
#include "ScopedExport.h"
#include "controls/cExplorerBar.h"
#include "WorkbookReader.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTreeWidget>

using namespace production_test;

namespace {

class MrpList : public MrpTest
{
protected:
    // The list as "MATID|disp|us|en|min|prev|kind|parent", in the list's order.
    static QStringList Shown(const frmMRPList& f)
    {
        QStringList rows;
        for (int i = 0; i < f.lvList->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* r = f.lvList->topLevelItem(i);
            QStringList cells;
            for (int c : {0, 2, 3, 4, 5, 6, 8, 9})
                cells << r->text(c);
            rows << cells.join(u'|');
        }
        return rows;
    }
    static QStringList Items(const frmMRPList& f)
    {
        QStringList rows;
        for (int i = 0; i < f.lvList->topLevelItemCount(); ++i)
            rows << f.lvList->topLevelItem(i)->text(0);
        return rows;
    }
    // The list window the function code opened.
    frmMRPList* Window()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<frmMRPList*>(w); f && f->isVisible())
                return f;
        return nullptr;
    }
    frmMRPList* Open()
    {
        app->RunFCode("MRP");
        return Window();
    }
    void TearDown() override
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<frmMRPList*>(w))
                delete w;
        MrpTest::TearDown();
    }
    void Select(frmMRPList& f, const QString& item)
    {
        for (int i = 0; i < f.lvList->topLevelItemCount(); ++i)
            if (f.lvList->topLevelItem(i)->text(0) == item) {
                f.lvList->setCurrentItem(f.lvList->topLevelItem(i));
                f.lvList->topLevelItem(i)->setSelected(true);
            }
    }
    // P (produced, 10 sold) brings C in; A short, B in excess, N without requirement.
    void Fixture()
    {
        Item("A", "AQ", "3");
        Item("B", "AQ");
        Item("C", "AQ");
        Item("N", "AQ");
        Item("P");
        BillOf("P", "C", "2");
        Stock("A", "1");
        Stock("B", "4");
        Stock("N", "0");
        Sale("A", "2");
        Sale("P", "10");
        Purchase("P", "1");
        Production("P", "9");
        Stock("C", "5");
    }
    void BillOf(const QString& parent, const QString& component, const char* qty)
    {
        Header(parent);
        Position(parent, component, qty);
    }
};

TORVIK_ON_BOTH_BACKENDS(MrpList);

TEST_P(MrpList, OpensOnTheLatestRunAndFiltersFast)
{
    // No run yet: the bare caption, an empty list.
    frmMRPList* f = Open();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), frmMRPList::CaptionPrefix);
    EXPECT_EQ(f->lvList->topLevelItemCount(), 0);
    EXPECT_EQ(f->lvList->columnCount(), 10);
    EXPECT_EQ(f->cmbFast->currentText(), "Esecuzione completa");

    // A full run from the list shows the new run.
    Fixture();
    modEnvironment::SetNow(QDateTime(QDate(2026, 4, 1), QTime(7, 30, 15)));
    boxes.Queue(modMessage::Yes);
    f->ItemClick("CMD2");
    modEnvironment::SetNow(QDateTime());
    boxes.Clear();
    // Closed and opened again: a new window on the run shown before.
    f->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    f = Open();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), "Esecuzione MRP del :  01/04/2026 07:30:15");
    EXPECT_EQ(Shown(*f), (QStringList{"A|1,00|2,00|0,00|3,00|-4,00|Fabbisogno primario|",
                                      "B|4,00|0,00|0,00|0,00|4,00|Senza fabbisogni|",
                                      "C|5,00|20,00|0,00|0,00|-15,00|Fabbisogno dipendente|P",
                                      "N|0,00|0,00|0,00|0,00|0,00|Senza fabbisogni|",
                                      "P|0,00|10,00|10,00|0,00|0,00|Fabbisogno primario|"}));
    const struct {
        int entry;
        QStringList items;
    } cases[] = {
        {1, {"A", "C"}},      // shortage only
        {2, {"B"}},           // excess only: 0 under neither
        {3, {"C"}},
        {4, {"A", "P"}},
        {5, {"B", "N"}},
        {0, {"A", "B", "C", "N", "P"}},
    };
    for (const auto& c : cases) {
        f->cmbFast->setCurrentIndex(c.entry);
        EXPECT_EQ(Items(*f), c.items) << c.entry;
    }

    // A second "MRP" shows the same window and builds nothing twice.
    const qsizetype widgets = f->findChildren<QWidget*>().size();
    EXPECT_EQ(Open(), f);
    EXPECT_EQ(f->findChildren<QWidget*>().size(), widgets);
    EXPECT_EQ(f->lvList->columnCount(), 10);
    EXPECT_TRUE(boxes.Messages().isEmpty());
}

TEST_P(MrpList, FilterPanelAndRowLimit)
{
    Fixture();
    Item("AB", "AQ");
    RunMrp();
    frmMRPList* f = Open();
    ASSERT_TRUE(f);
    f->cmbFast->setCurrentIndex(3);

    const struct {
        const char* code;
        int op; // -1: no operator
        const char* qty;
        QStringList items;
    } cases[] = {
        {"A", -1, "", {"A"}},                         // the panel replaces the fast filter
        {"A*", -1, "", {"A", "AB"}},
        {"", 2, "0", {"A", "C"}},                     // "<" 0
        {"", 3, "4", {"B"}},                          // ">=" 4
        {"", 5, "0", {"A", "B", "C"}},                // "<>" 0
        {"", -1, "4", {"A", "AB", "B", "C", "N", "P"}}, // a quantity without operator adds nothing
        {"", 0, "", {"A", "AB", "B", "C", "N", "P"}},  // nor an operator without quantity
        {"", 0, "-4,0", {"A"}},
    };
    for (const auto& c : cases) {
        f->txtMatCode->setText(c.code);
        f->cmbQty->setCurrentIndex(c.op);
        f->txtQty->setText(c.qty);
        f->ItemClick("ADDFILT");
        EXPECT_EQ(Items(*f), c.items) << c.code << " " << c.op << " " << c.qty;
    }
    // A quantity that is not a number: its box's refusal, and nothing loaded.
    f->cmbQty->setCurrentIndex(0);
    f->txtQty->setText("5a");
    f->ItemClick("ADDFILT");
    ASSERT_EQ(boxes.Messages().size(), 1);
    EXPECT_EQ(boxes.Messages()[0].prompt, "Il valore '5a' non è un numero valido per il campo 'Quantità fabbisogno'.");
    EXPECT_EQ(boxes.Messages()[0].title, "Brantel Torvik.");
    EXPECT_EQ(Items(*f), QStringList{"A"});

    // "Rimuovi" empties the list, the item commands then do nothing, "Aggiorna" shows the run.
    f->ItemClick("REMFILT");
    EXPECT_EQ(f->lvList->topLevelItemCount(), 0);
    EXPECT_TRUE(f->txtMatCode->text().isEmpty());
    for (const char* key : {"CMD3", "CMD4", "CMD5", "DISPO"})
        f->ItemClick(key);
    f->pOpenDet();
    f->ItemClick("REFRESH");
    EXPECT_EQ(f->lvList->topLevelItemCount(), 6);
    EXPECT_EQ(boxes.Messages().size(), 1);
    boxes.Clear();

    // The row limit: 250 rows of the run.
    for (int i = 0; i < 244; ++i)
        Item(QStringLiteral("Z%1").arg(i, 3, 10, QChar(u'0')), "AQ");
    boxes.Queue(modMessage::Yes);
    f->ItemClick("CMD2"); // a full run from the list: the list shows it
    const struct {
        const char* limit;
        bool last;
        int shown;
        const char* first;
    } limits[] = {{"200", true, 200, "Z044"}, {"200", false, 200, "A"}, {"1.000", true, 250, "A"},
                  {"0", false, 250, "A"},     {"-1", true, 0, ""}};
    for (const auto& l : limits) {
        app->Setting().SetBool("LastMode", "FilterList", l.last);
        f->txtNRow->setText(l.limit);
        f->ItemClick("REMFILT");
        f->ItemClick("REFRESH");
        EXPECT_EQ(f->lvList->topLevelItemCount(), l.shown) << l.limit;
        if (l.shown) {
            EXPECT_EQ(f->lvList->topLevelItem(0)->text(0), l.first) << l.limit;
        }
    }
    // A limit that is no number: its box's refusal, and the rows stay unread.
    boxes.Clear();
    f->txtNRow->setText("abc");
    f->ItemClick("REFRESH");
    EXPECT_EQ(boxes.Prompts(), QStringList{"Il valore 'abc' non è un numero valido per il campo 'Limite Righe a'."});
}

TEST_P(MrpList, RunsFromTheListAndOpensTheLinesBehindARequirement)
{
    Fixture();
    const qint32 first = RunMrp();
    frmMRPList* f = Open();
    ASSERT_TRUE(f);

    // A dependent row opens its parent's lines.
    QStringList lines;
    modModal::ScopedHandler<frmListDet> detail([&](frmListDet& d) {
        lines << d.windowTitle();
        for (int i = 0; i < d.lvList->topLevelItemCount(); ++i)
            lines << d.lvList->topLevelItem(i)->text(1) + u' ' + d.lvList->topLevelItem(i)->text(3);
        d.close();
    });
    Select(*f, "C");
    f->pOpenDet();
    EXPECT_EQ(lines, (QStringList{"Dettaglio MRP", "-10 2.2026 Pos. 1", "1 3.2026 Pos. 1", "9 4.2026 Pos. 1"}));
    lines.clear();
    Select(*f, "B"); // no lines: nothing opens
    f->pOpenDet();
    EXPECT_TRUE(lines.isEmpty());

    // No to the question changes nothing; Yes runs and shows the new run.
    boxes.Queue(modMessage::No);
    f->ItemClick("CMD2");
    ASSERT_EQ(boxes.Messages().size(), 1);
    EXPECT_EQ(boxes.Messages()[0].prompt, "Eseguire l'MRP completo?");
    EXPECT_EQ(boxes.Messages()[0].title, "Richiesta conferma");
    EXPECT_EQ(LatestRun(), first);
    Sale("N", "1");
    boxes.Queue(modMessage::Yes);
    f->ItemClick("CMD2");
    EXPECT_GT(LatestRun(), first);
    EXPECT_EQ(Count("DMRP1"), 1);
    f->cmbFast->setCurrentIndex(4);
    EXPECT_EQ(Items(*f), (QStringList{"A", "N", "P"}));

    // A failed run leaves the previous one, shown.
    const qint32 good = LatestRun();
    Position("C", "P", "1");
    Header("C");
    boxes.Clear();
    boxes.Queue(modMessage::Yes);
    f->ItemClick("CMD2");
    ASSERT_EQ(boxes.Messages().size(), 2);
    EXPECT_TRUE(boxes.Messages()[1].prompt.endsWith("nella procedura Modulo di classe cProdStock->Main_MRP"));
    EXPECT_EQ(LatestRun(), good);
    EXPECT_EQ(Items(*f), (QStringList{"A", "N", "P"}));
    DB().Exec("DELETE FROM MDISB2 WHERE MATID = 'C'");

    // "Esegui Singolo": a cancelled search changes nothing; a chosen item runs for it alone.
    bool pick = false;
    modModal::ScopedHandler<frmSearchMat> search([&](frmSearchMat& s) {
        if (!pick) {
            s.cmdCancel_Click();
            return;
        }
        s.SetConditions(cConditions());
        s.RefreshList();
        for (int i = 0; i < s.lvList->topLevelItemCount(); ++i)
            if (s.lvList->topLevelItem(i)->text(0) == u"A")
                s.lvList->setCurrentItem(s.lvList->topLevelItem(i));
        s.cmdOk_Click();
    });
    f->ItemClick("CMD6");
    EXPECT_EQ(LatestRun(), good);
    pick = true;
    f->ItemClick("CMD6");
    EXPECT_GT(LatestRun(), good);
    EXPECT_EQ(Count("DMRP1"), 2); // the full run stays
    f->cmbFast->setCurrentIndex(4);
    EXPECT_EQ(Items(*f), QStringList{"A"});

    // The printout carries the caption.
    modServices::AttachPrintLibrary();
    const QString printed = PreviewTexts([&] { f->ItemClick("PRTL"); }).join(u'\n');
    EXPECT_TRUE(printed.contains(f->windowTitle())) << printed.toStdString();
    EXPECT_TRUE(f->windowTitle().startsWith(frmMRPList::CaptionPrefix + QDate::currentDate().toString("dd/MM/yyyy")));
}


TEST_P(MrpList, PicksARunColoursByPositionAndExports)
{
    Fixture();
    modEnvironment::SetNow(QDateTime(QDate(2026, 4, 1), QTime(7, 0, 0)));
    const qint32 full = RunMrp();
    modEnvironment::SetNow(QDateTime(QDate(2026, 4, 2), QTime(8, 0, 0)));
    const qint32 single = RunMrp("A"); // the full run stays
    modEnvironment::SetNow(QDateTime());
    ASSERT_NE(full, single);
    frmMRPList* f = Open();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), "Esecuzione MRP del :  02/04/2026 08:00:00");

    // "Apri esecuzione": a cancelled pick changes nothing; a picked run is shown with the
    // fast filter kept.
    f->cmbFast->setCurrentIndex(1);
    enum { Cancel, PickFull } answer = Cancel;
    QStringList offered;
    modModal::ScopedHandler<frmMatchList> pick([&](frmMatchList& m) {
        offered.clear();
        for (int i = 0; i < m.lvList->topLevelItemCount(); ++i)
            offered << m.lvList->topLevelItem(i)->data(0, frmMatchList::CodeRole).toString();
        if (answer == Cancel) {
            m.cmdCancel->click();
            return;
        }
        for (int i = 0; i < m.lvList->topLevelItemCount(); ++i)
            if (m.lvList->topLevelItem(i)->data(0, frmMatchList::CodeRole).toString() == QString::number(full))
                m.lvList->setCurrentItem(m.lvList->topLevelItem(i));
        m.cmdOk->click();
    });
    f->ItemClick("CMD1");
    EXPECT_EQ(offered.size(), 2);
    EXPECT_EQ(f->windowTitle(), "Esecuzione MRP del :  02/04/2026 08:00:00");
    answer = PickFull;
    f->ItemClick("CMD1");
    EXPECT_EQ(f->windowTitle(), "Esecuzione MRP del :  01/04/2026 07:00:00");
    EXPECT_EQ(f->cmbFast->currentIndex(), 1);
    EXPECT_EQ(Items(*f), (QStringList{"A", "C"}));

    // The stripes follow the position in the whole result (from 1): the last
    // two of five rows are positions 4 and 5.
    auto colour = [&](const char* key, quint32 bgr) {
        app->Setting().SetElement(QLatin1String(key), modServices::ColorSection, bgr);
    };
    colour("ERA", 1);
    colour("RA1B", 0x00FF00);
    colour("RA2B", 0x0000FF);
    app->Setting().SetBool("LastMode", "FilterList", true);
    f->cmbFast->setCurrentIndex(0);
    f->txtNRow->setText("2");
    f->ItemClick("REFRESH");
    ASSERT_EQ(Items(*f), (QStringList{"N", "P"}));
    EXPECT_EQ(f->lvList->topLevelItem(0)->background(0).color(), QColor(0, 255, 0));
    EXPECT_EQ(f->lvList->topLevelItem(1)->background(0).color(), QColor(255, 0, 0));
    EXPECT_EQ(app->Setting().GetElement("EMM", modServices::ColorSection, "-"), "1");

    // The export carries the list's rows under the caption.
    ScopedExport exports;
    f->ItemClick("2XLS");
    ASSERT_EQ(exports.opened.size(), 1);
    const std::vector<WorkbookSheet> book = WorkbookReader::Read(exports.opened[0]);
    ASSERT_EQ(book.size(), 1u);
    EXPECT_TRUE(book[0].name.startsWith("Esecuzione MRP del")) << book[0].name.toStdString();
    ASSERT_EQ(book[0].RowCount(), 3);
    EXPECT_EQ(book[0].Value(0, 0), QVariant("Materiale"));
    EXPECT_EQ(book[0].Value(1, 0), QVariant("N"));
    EXPECT_EQ(book[0].Value(2, 6), QVariant(0.0)); // "Prev. MRP" as a number
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();

    // The filter panel's item in its bar.
    const cExplorerBar::Bar* filter = f->ebList->BarByKey(QStringLiteral("FILTER"));
    ASSERT_TRUE(filter);
    EXPECT_TRUE(filter->ItemByKey(QStringLiteral("FILTER2")));
}

} // namespace
