// Where and how large windows open, the explorer bar's height and folding, and
// the column fitting, on the screens users have.
#include "controls/cAnchor.h"
#include "controls/cExplorerBar.h"
#include "controls/cPickCombo.h"
#include "services/modServices.h"
#include "services/modServices_Placement.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QLabel>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTreeWidget>
#include <QHBoxLayout>
#include <QHash>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

namespace {

const QRect kScreens[] = {QRect(0, 0, 1280, 800), QRect(0, 0, 1600, 1000)};

class PlacementTest : public ::testing::Test
{
protected:
    void SetUp() override { Store().clear(); }
    void TearDown() override
    {
        modServices::SetAvailableAreaOverride({});
        Store().clear();
    }
    static QSettings Store() { return QSettings(QSettings::UserScope, modServices::SettingsOrganization); }
    static void Settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    static std::unique_ptr<QWidget> Window(const char* name, QSize size)
    {
        auto w = std::make_unique<QWidget>();
        w->setObjectName(QLatin1String(name));
        w->resize(size);
        return w;
    }
    static bool Inside(const QRect& area, const QWidget& w) { return area.contains(w.frameGeometry()); }
};

} // namespace

TEST_F(PlacementTest, WindowsOpenWhollyInsideTheAreaAtTheSizeTheyAskFor)
{
    for (const QRect& area : kScreens) {
        SCOPED_TRACE(area.width());
        modServices::SetAvailableAreaOverride(area);

        // Built larger than the screen: as large as the screen allows.
        auto big = Window("frmBig", {1500, 990});
        modServices::ShowForm(*big);
        Settle();
        EXPECT_TRUE(Inside(area, *big));
        EXPECT_EQ(big->width(), std::min(1500, area.width() - (big->frameGeometry().width() - big->width())));

        // Without a place of its own: in the middle of the area, at its size.
        auto plain = Window("frmPlain", {600, 400});
        modServices::ShowForm(*plain);
        Settle();
        EXPECT_EQ(plain->size(), QSize(600, 400));
        EXPECT_LE(std::abs(plain->frameGeometry().center().x() - area.center().x()), 2);
        EXPECT_LE(std::abs(plain->frameGeometry().center().y() - area.center().y()), 2);

        // A layout that asks for more than the size it was built at gets it.
        auto laid = Window("frmLaid", {200, 100});
        auto* layout = new QVBoxLayout(laid.get());
        auto* wide = new QPushButton(QStringLiteral("Conferma"), laid.get());
        wide->setMinimumSize(500, 300);
        layout->addWidget(wide);
        modServices::ShowForm(*laid);
        Settle();
        EXPECT_GE(laid->width(), 500);
        EXPECT_GE(laid->height(), 300);
        EXPECT_TRUE(Inside(area, *laid));
    }
}

TEST_F(PlacementTest, ARememberedPlaceOffTheScreenComesBackInsideAtItsSize)
{
    for (const QRect& area : kScreens) {
        SCOPED_TRACE(area.width());
        modServices::SetAvailableAreaOverride(area);
        {
            QSettings s = Store();
            s.setValue("frmKept/Left", QString::number(1513 * 15));
            s.setValue("frmKept/Top", QString::number(474 * 15));
            s.setValue("frmKept/Width", QString::number(897 * 15));
            s.setValue("frmKept/Height", QString::number(554 * 15));
        }
        auto w = Window("frmKept", {300, 200});
        modServices::LoadFormSetting(*w);
        modServices::ShowForm(*w);
        Settle();
        EXPECT_EQ(w->size(), QSize(897, 554));
        EXPECT_TRUE(Inside(area, *w)) << w->x() << "," << w->y();
        // A remembered place that fits is kept as it is.
        auto again = Window("frmKept2", {300, 200});
        again->move(40, 50);
        modServices::ShowForm(*again);
        Settle();
        EXPECT_EQ(again->pos(), QPoint(40, 50));
    }
}

TEST_F(PlacementTest, AWindowThatKeepsTheLeftBarVisibleOpensBesideIt)
{
    modServices::SetAvailableAreaOverride(QRect(0, 0, 1280, 800));
    auto w = Window("frmBeside", {900, 500});
    auto* anchor = new cAnchor(w.get());
    anchor->SetMaxLeft(230 * 15);
    anchor->SetAnchorForm(*w);
    w->move(0, 0);
    modServices::ShowForm(*w);
    Settle();
    EXPECT_GE(w->frameGeometry().left(), 230);
    EXPECT_TRUE(Inside(QRect(0, 0, 1280, 800), *w));
    EXPECT_EQ(modServices::AvailableArea(w.get()), QRect(230, 0, 1050, 800));
}

TEST_F(PlacementTest, ADialogOpensWideEnoughForItsWholeCaption)
{
    modServices::SetAvailableAreaOverride(QRect(0, 0, 1280, 800));
    auto w = Window("frmNarrow", {200, 120});
    w->setWindowTitle(QStringLiteral("Password dell'amministratore[*]"));
    const int title = modServices::TitleWidth(*w);
    EXPECT_GT(title, 200);
    modServices::ShowForm(*w);
    Settle();
    EXPECT_EQ(w->width(), title);
    // Never wider than the area, and no caption asks nothing.
    auto wide = Window("frmLongCaption", {200, 120});
    wide->setWindowTitle(QString(400, u'W'));
    modServices::ShowForm(*wide);
    Settle();
    EXPECT_TRUE(Inside(QRect(0, 0, 1280, 800), *wide));
    EXPECT_EQ(modServices::TitleWidth(QWidget()), 0);
    // A size the window fixed itself: its width grows for the title, its height stays.
    auto fixed = Window("frmFixedNarrow", {200, 120});
    fixed->setFixedSize(200, 120);
    fixed->setWindowTitle(QStringLiteral("Utility di conversione quantità fra unità di misura"));
    modServices::ShowForm(*fixed);
    Settle();
    EXPECT_EQ(fixed->size(), QSize(modServices::TitleWidth(*fixed), 120));
}

// A window that opens maximised had its lists' headers left cut, on the page
// it shows and on a page shown later alike.
TEST_F(PlacementTest, AMaximisedWindowsListsFitTheirHeadersOnEveryPage)
{
    modServices::SetAvailableAreaOverride(QRect(0, 0, 1280, 800));
    auto w = Window("frmMaximised", {600, 400});
    QTreeWidget* lists[2];
    for (QTreeWidget*& list : lists) {
        auto* page = new QWidget(w.get());
        page->setGeometry(0, 0, 600, 400);
        list = new QTreeWidget(page);
        list->setGeometry(0, 0, 580, 380);
        list->header()->setStretchLastSection(false);
        list->setHeaderLabels({QStringLiteral("Lavorazione"), QStringLiteral("Descrizione breve")});
        list->setColumnWidth(0, 33);
        list->setColumnWidth(1, 33);
    }
    lists[1]->parentWidget()->hide();
    w->setWindowState(Qt::WindowMaximized);
    modServices::ShowForm(*w);
    Settle();
    const QFontMetrics hm(lists[0]->header()->font());
    for (QTreeWidget* list : lists) {
        EXPECT_GE(list->columnWidth(0), hm.horizontalAdvance(QStringLiteral("Lavorazione")));
        EXPECT_GE(list->columnWidth(1), hm.horizontalAdvance(QStringLiteral("Descrizione breve")));
    }
}

TEST_F(PlacementTest, TheExplorerBarTakesItsWindowsHeightAndShowsItsCommandsAtOpening)
{
    modServices::SetAvailableAreaOverride(QRect(0, 0, 1600, 1000));
    auto w = Window("frmBar", {600, 300});
    auto* bar = new cExplorerBar(w.get());
    bar->setGeometry(0, 0, 190, 300);
    cExplorerBar::Bar* cmd = bar->AddBar(QStringLiteral("CMD"), QStringLiteral("Azioni"));
    for (int i = 0; i < 20; ++i)
        cmd->AddItem(QStringLiteral("C%1").arg(i), QStringLiteral("Comando %1").arg(i));
    modServices::ShowForm(*w);
    Settle();
    // The window opens tall enough for every command, the bar as tall as the window.
    EXPECT_GE(w->height(), bar->ContentHeight());
    EXPECT_EQ(bar->height(), w->height());
    w->resize(1500, 990 - (w->frameGeometry().height() - w->height()));
    Settle();
    EXPECT_EQ(bar->height(), w->height());
}

TEST_F(PlacementTest, AShortBarFoldsItsPanelsSoThatItsLastCommandsShow)
{
    QWidget w;
    w.resize(400, 260);
    auto* bar = new cExplorerBar(&w);
    bar->setGeometry(0, 0, 190, 260);
    cExplorerBar::Bar* main = bar->AddBar(QStringLiteral("MAIN"), QStringLiteral("Lista"));
    main->AddItem(QStringLiteral("OPEN"), QStringLiteral("Apri"));
    cExplorerBar::Bar* filter = bar->AddBar(QStringLiteral("FILTER"), QStringLiteral("Filtra dati lista"));
    auto* panel = new QWidget;
    panel->setMinimumHeight(220);
    filter->AddControl(panel);
    cExplorerBar::Bar* opt = bar->AddBar(QStringLiteral("OPT"), QStringLiteral("Opzioni"));
    cExplorerBar::Item* excel = opt->AddItem(QStringLiteral("EXCEL"), QStringLiteral("Esp. Excel"));
    w.show();
    Settle();
    EXPECT_FALSE(filter->Expanded());
    EXPECT_TRUE(main->Expanded());
    EXPECT_TRUE(opt->Expanded());
    const QRect shown = QRect(excel->mapTo(bar->viewport(), QPoint(0, 0)), excel->size());
    EXPECT_TRUE(bar->viewport()->rect().contains(shown));
}

TEST_F(PlacementTest, ColumnsFitTheirHeadersAndTheirDatesAndAmounts)
{
    QTreeWidget list;
    list.header()->setStretchLastSection(false);
    list.setColumnCount(3);
    list.setHeaderLabels({QStringLiteral("Data richiesta"), QStringLiteral("Importo"), QStringLiteral("Testo")});
    for (int c = 0; c < 3; ++c)
        list.setColumnWidth(c, 20);
    list.addTopLevelItem(new QTreeWidgetItem({QStringLiteral("01/01/2026"), QStringLiteral("1.234,50"),
                                              QStringLiteral("una descrizione lunga da non misurare")}));
    modServices::FitViewColumns(list);
    const QFontMetrics fm(list.font());
    const QFontMetrics hm(list.header()->font());
    EXPECT_GE(list.columnWidth(0), hm.horizontalAdvance(QStringLiteral("Data richiesta")));
    EXPECT_GE(list.columnWidth(1), fm.horizontalAdvance(QStringLiteral("1.234,50")));
    // Rows that come later are fitted too.
    list.addTopLevelItem(new QTreeWidgetItem({QStringLiteral("02/01/2026"), QStringLiteral("-12.345.678,90")}));
    Settle();
    EXPECT_GE(list.columnWidth(1), fm.horizontalAdvance(QStringLiteral("-12.345.678,90")));

    for (const char* value : {"01/01/2026", "1.234,50", "-5", "22%", "3,5 %"})
        EXPECT_TRUE(modServices::IsValueText(QLatin1String(value))) << value;
    for (const char* value : {"", "ABC", "12A", "Data"})
        EXPECT_FALSE(modServices::IsValueText(QLatin1String(value))) << value;
}

TEST_F(PlacementTest, AWindowGrowsToShowTheColumnsTheFittingWidens)
{
    for (const QRect& area : kScreens) {
        SCOPED_TRACE(area.width());
        modServices::SetAvailableAreaOverride(area);
        // The list shares the width with a box beside it, and its columns are
        // narrower than their headers until the fitting widens them.
        auto frm = Window("frmWideList", {300, 200});
        auto* layout = new QHBoxLayout(frm.get());
        auto* list = new QTreeWidget;
        list->header()->setStretchLastSection(false);
        const QStringList labels{QStringLiteral("Ragione sociale del cliente"), QStringLiteral("Partita IVA"),
                                 QStringLiteral("Codice fiscale"), QStringLiteral("Località di consegna")};
        list->setHeaderLabels(labels);
        for (int c = 0; c < labels.size(); ++c)
            list->setColumnWidth(c, 20);
        layout->addWidget(list, 1);
        layout->addWidget(new QLineEdit, 1);
        modServices::ShowForm(*frm);
        Settle();
        EXPECT_TRUE(Inside(area, *frm));
        const QFontMetrics hm(list->header()->font());
        EXPECT_GE(list->columnWidth(0), hm.horizontalAdvance(labels[0]));
        EXPECT_LE(list->header()->length(), list->viewport()->width());
    }
}

// A form laid out in pixels for another face: a caption longer than its label
// widens it, the boxes of its column move aside together and the window grows;
// the anchor keeps the widened button as the window is resized.
TEST_F(PlacementTest, CaptionsWiderThanTheirControlsWidenThemAndTheWindowGrows)
{
    modServices::SetAvailableAreaOverride(QRect(0, 0, 1280, 800));
    auto frm = Window("frmForm", {320, 120});
    const QString longText = QStringLiteral("Data prevista inizio della produzione");
    auto* shortLabel = new QLabel(QStringLiteral("Codice"), frm.get());
    shortLabel->setGeometry(12, 12, 70, 22);
    auto* longLabel = new QLabel(longText, frm.get());
    longLabel->setGeometry(12, 40, 70, 22);
    auto* code = new QLineEdit(frm.get());
    code->setGeometry(86, 12, 150, 22);
    auto* date = new QLineEdit(frm.get());
    date->setGeometry(86, 40, 150, 22);
    auto* cancel = new QPushButton(QStringLiteral("Interrompi l'operazione in corso"), frm.get());
    cancel->setGeometry(236, 80, 72, 26);
    cAnchor anchor;
    anchor.SetMinWidth(320 * 15);
    anchor.SetMinHeight(120 * 15);
    anchor.SetAnchorForm(*frm);
    anchor.Anchor(*cancel, 24);
    const int need = longLabel->fontMetrics().horizontalAdvance(longText);
    ASSERT_GT(need, 70);

    modServices::ShowForm(*frm);
    Settle();
    EXPECT_GE(longLabel->width(), need);
    EXPECT_EQ(shortLabel->geometry(), QRect(12, 12, 70, 22)) << "a caption that fits keeps the design";
    EXPECT_EQ(date->x(), code->x()) << "the column stays in line";
    EXPECT_EQ(date->x() - longLabel->geometry().right() - 1, 4) << "the gap is kept";
    EXPECT_EQ(date->width(), 150);
    const int grown = date->x() - 86;
    EXPECT_GE(frm->width(), 320 + grown);
    EXPECT_GE(frm->minimumWidth(), 320 + grown);
    EXPECT_GE(cancel->width(), cancel->fontMetrics().horizontalAdvance(cancel->text()));
    EXPECT_LE(cancel->geometry().right(), frm->width());
    const int right = frm->width() - cancel->geometry().right();
    frm->resize(frm->width() + 60, frm->height() + 20);
    Settle();
    EXPECT_GE(cancel->width(), cancel->fontMetrics().horizontalAdvance(cancel->text()));
    EXPECT_EQ(frm->width() - cancel->geometry().right(), right);
}

// The list windows' bar is 200 pixels wide by design: as wide as its widest
// command and filter in the font in use, never narrower than the design.
TEST_F(PlacementTest, AnExplorerBarIsAsWideAsItsWidestCommand)
{
    modServices::SetAvailableAreaOverride(QRect(0, 0, 1280, 800));
    for (const bool wide : {false, true}) {
        SCOPED_TRACE(wide);
        auto frm = Window("frmList", {700, 400});
        auto* layout = new QHBoxLayout(frm.get());
        auto* bar = new cExplorerBar;
        bar->setFixedWidth(200);
        layout->addWidget(bar);
        layout->addWidget(new QTreeWidget, 1);
        cExplorerBar::Bar* cmd = bar->AddBar(QStringLiteral("CMD"), QStringLiteral("Azioni"));
        cExplorerBar::Item* item = cmd->AddItem(
            QStringLiteral("OPEN"), wide ? QStringLiteral("Visualizza la scheda completa del fornitore scelto")
                                         : QStringLiteral("Apri"));
        // A filter panel laid out in pixels: its caption widens, its box moves aside.
        auto* panel = new QWidget;
        auto* caption = new QLabel(wide ? QStringLiteral("Limite delle righe mostrate:") : QStringLiteral("Righe:"), panel);
        caption->setGeometry(0, 4, 60, 20);
        auto* box = new QLineEdit(panel);
        box->setGeometry(64, 0, 60, 24);
        panel->setMinimumHeight(26);
        bar->AddBar(QStringLiteral("FILTER"), QStringLiteral("Filtro"))->AddControl(panel);
        modServices::ShowForm(*frm);
        Settle();
        if (!wide) {
            EXPECT_EQ(bar->width(), 200);
            EXPECT_EQ(caption->width(), 60);
            continue;
        }
        EXPECT_GE(item->width(), item->sizeHint().width());
        EXPECT_GE(caption->width(), caption->fontMetrics().horizontalAdvance(caption->text()));
        EXPECT_EQ(box->x(), caption->geometry().right() + 1 + 4);
        EXPECT_LE(box->geometry().right(), panel->width());
        EXPECT_GE(frm->width(), 700);
    }
}

// A column's texts take the width the list has beside its columns (also what
// a stretched last column holds beyond its own texts), never more: a list
// without room keeps its columns and shows no scroll bar for them.
TEST_F(PlacementTest, CutTextsTakeTheRoomTheListHas)
{
    const QString longText = QStringLiteral("Prodotto finito per la vendita al banco");
    for (const bool stretched : {false, true}) {
        SCOPED_TRACE(stretched);
        QTreeWidget list;
        list.header()->setStretchLastSection(stretched);
        list.setHeaderLabels({QStringLiteral("Codice"), QStringLiteral("Tipo"), QStringLiteral("UM")});
        list.setColumnWidth(0, 60);
        list.setColumnWidth(1, 60);
        list.setColumnWidth(2, 40);
        list.resize(600, 200);
        list.show();
        Settle();
        modServices::FitViewColumns(list);
        list.addTopLevelItem(new QTreeWidgetItem({QStringLiteral("P1"), longText, QStringLiteral("PZ")}));
        Settle();
        EXPECT_GE(list.columnWidth(1), static_cast<QAbstractItemView&>(list).sizeHintForColumn(1));
        EXPECT_GE(list.columnWidth(2), static_cast<QAbstractItemView&>(list).sizeHintForColumn(2));
        EXPECT_LE(list.header()->length(), list.viewport()->width());

        // Too narrow a list: its columns share what there is.
        QTreeWidget narrow;
        narrow.header()->setStretchLastSection(stretched);
        narrow.setHeaderLabels({QStringLiteral("C"), QStringLiteral("T"), QStringLiteral("U")});
        for (int c = 0; c < 3; ++c)
            narrow.setColumnWidth(c, 40);
        narrow.resize(180, 200);
        narrow.show();
        Settle();
        ASSERT_LE(narrow.header()->length(), narrow.viewport()->width());
        modServices::FitViewColumns(narrow);
        narrow.addTopLevelItem(new QTreeWidgetItem({QStringLiteral("P1"), longText, QStringLiteral("PZ")}));
        Settle();
        EXPECT_LE(narrow.header()->length(), narrow.viewport()->width());
        EXPECT_GT(narrow.columnWidth(1), 40);
    }
}

// Columns already wider than the list: a cut column still takes the width the window can give.
TEST_F(PlacementTest, AListWiderThanItShowsWidensItsCutColumnsForTheWindowsRoom)
{
    QTreeWidget list;
    list.setHeaderLabels({QStringLiteral("Nome"), QStringLiteral("Tipo"), QStringLiteral("Creato")});
    list.setColumnWidth(0, 30);
    list.setColumnWidth(1, 200);
    list.setColumnWidth(2, 200);
    list.resize(300, 200);
    list.addTopLevelItem(new QTreeWidgetItem({QStringLiteral("AnagraficaClienti"), QStringLiteral("T"), QStringLiteral("U")}));
    list.show();
    Settle();
    ASSERT_GT(list.header()->length(), list.viewport()->width());
    const int need = static_cast<QAbstractItemView&>(list).sizeHintForColumn(0);
    ASSERT_GT(need, 30);
    // Less than the columns already lack of showing whole.
    EXPECT_GT(modServices::ShareColumnRoom(list, 20), 0);
    EXPECT_EQ(list.columnWidth(0), 50);
    EXPECT_GT(modServices::ShareColumnRoom(list, 400), 0);
    EXPECT_GE(list.columnWidth(0), need);
}

// Rows of items whose descriptions the list's narrow columns cut.
static void FillMaterials(QTreeWidget& list, int rows)
{
    list.setHeaderLabels({QStringLiteral("Codice"), QStringLiteral("Descrizione"), QStringLiteral("Stato")});
    for (int r = 0; r < rows; ++r)
        list.addTopLevelItem(new QTreeWidgetItem({QStringLiteral("MAT-%1").arg(r),
                                                  QStringLiteral("Lamiera acciaio inox AISI 304 spessore %1 mm").arg(r),
                                                  QStringLiteral("In lavorazione")}));
    for (int c = 0; c < 3; ++c)
        list.setColumnWidth(c, 50);
}

// A window whose list cuts its texts opens wider for them, as far as the area allows.
TEST_F(PlacementTest, AWindowOpensWideEnoughForItsListsTexts)
{
    for (const QRect& area : kScreens) {
        SCOPED_TRACE(area.width());
        modServices::SetAvailableAreaOverride(area);
        auto frm = Window("frmTextList", {300, 200});
        auto* layout = new QHBoxLayout(frm.get());
        auto* list = new QTreeWidget;
        FillMaterials(*list, 5);
        layout->addWidget(list);
        modServices::ShowForm(*frm);
        Settle();
        EXPECT_TRUE(Inside(area, *frm));
        for (int c = 0; c < 3; ++c)
            EXPECT_GE(list->columnWidth(c), static_cast<QAbstractItemView*>(list)->sizeHintForColumn(c)) << c;
        EXPECT_LE(list->header()->length(), list->viewport()->width());
    }
}

// A list that counts how often its columns' cells are measured.
class CountingTree : public QTreeWidget
{
public:
    mutable QHash<int, int> measured;

protected:
    int sizeHintForColumn(int column) const override
    {
        ++measured[column];
        return QTreeWidget::sizeHintForColumn(column);
    }
};

// The placement lays a window out and shares its room several times, at its
// placing and at its showing: each column's cells are measured once for the
// opening (a list of thousands of rows opened in twice the time otherwise),
// and again only once its rows change.
TEST_F(PlacementTest, AWindowsListsAreMeasuredOnceForItsOpening)
{
    modServices::SetAvailableAreaOverride(kScreens[0]);
    auto frm = Window("frmCounted", {300, 200});
    auto* layout = new QHBoxLayout(frm.get());
    auto* list = new CountingTree;
    FillMaterials(*list, 200);
    layout->addWidget(list);
    modServices::ShowForm(*frm);
    Settle();
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(list->measured.value(c), 1) << c;
    for (int c = 0; c < 3; ++c)
        EXPECT_GE(list->columnWidth(c), static_cast<QAbstractItemView*>(list)->sizeHintForColumn(c)) << c;

    // A longer text that comes later where the list shows it is measured and
    // takes the list's free room.
    frm->resize(frm->width() + 400, frm->height());
    list->measured.clear();
    const QString longer = QStringLiteral("Lamiera acciaio inox AISI 316L spessore 12 mm satinata");
    list->insertTopLevelItem(0, new QTreeWidgetItem({QStringLiteral("MAT-X"), longer, QStringLiteral("Nuovo")}));
    Settle();
    EXPECT_EQ(list->measured.value(1), 1);
    EXPECT_GE(list->columnWidth(1), list->fontMetrics().horizontalAdvance(longer));
}

// A laid-out combo box shows the text it was given (a date, a picked
// description, a path) whole: a picker asks for it itself, any other box is
// widened as its window opens.
TEST_F(PlacementTest, LaidOutBoxesOpenWideEnoughForTheirTexts)
{
    modServices::SetAvailableAreaOverride(kScreens[0]);
    auto frm = Window("frmBoxes", {200, 100});
    auto* form = new QFormLayout(frm.get());
    auto* date = new cPickCombo;
    date->setEditable(true);
    form->addRow(QStringLiteral("Data Documento"), date);
    auto* path = new QComboBox;
    path->setEditable(true);
    form->addRow(QStringLiteral("Elenco Server:"), path);
    date->setEditText(QStringLiteral("29/12/2026"));
    path->setEditText(QStringLiteral("/home/utente/.local/share/Torvik/database"));
    modServices::ShowForm(*frm);
    Settle();
    EXPECT_GE(date->width(), cPickCombo::SizeFor(*date, date->currentText()).width());
    EXPECT_GE(path->width(), cPickCombo::SizeFor(*path, path->currentText()).width());
    // A date picked later widens its box too.
    date->setEditText(QStringLiteral("Rimessa diretta 30 giorni data fattura"));
    Settle();
    EXPECT_GE(date->width(), cPickCombo::SizeFor(*date, date->currentText()).width());
}

// A caption placed at a fixed place whose text runs under the box beside it
// moves left to end before the box; one with no room to move widens instead.
TEST_F(PlacementTest, ACaptionUnderTheBoxBesideItMovesLeft)
{
    modServices::SetAvailableAreaOverride(kScreens[0]);
    auto frm = Window("frmCaptions", {400, 100});
    auto* caption = new QLabel(QStringLiteral("N° di serie"), frm.get());
    caption->move(60, 10);
    auto* box = new QLineEdit(frm.get());
    box->setGeometry(80, 8, 100, 22);
    auto* tight = new QLabel(QStringLiteral("Codice Articolo"), frm.get());
    tight->setGeometry(2, 40, 30, 20);
    auto* other = new QLineEdit(frm.get());
    other->setGeometry(34, 38, 100, 22);
    modServices::ShowForm(*frm);
    Settle();
    const int need = caption->fontMetrics().horizontalAdvance(caption->text());
    EXPECT_LE(caption->x() + need, box->x());
    EXPECT_GE(caption->x(), 0);
    // With no free room at its left, a caption too short for its text widens
    // and pushes the box beside it aside.
    EXPECT_EQ(tight->x(), 2);
    EXPECT_LE(tight->x() + tight->fontMetrics().horizontalAdvance(tight->text()), other->x());
}

// A fixed dialog: no minimise or maximise button, a close button only where
// it has one, and the size it opens at held, so that no window manager offers
// to drag or maximise it; placed again, it is measured anew and held again.
TEST_F(PlacementTest, AFixedDialogIsHeldAtTheSizeItOpensAt)
{
    for (const bool close : {false, true}) {
        const Qt::WindowFlags flags = modServices::FixedDialogFlags(close);
        EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)) << close;
        EXPECT_EQ(flags.testFlag(Qt::WindowCloseButtonHint), close);
        EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint) && flags.testFlag(Qt::CustomizeWindowHint));
    }
    modServices::SetAvailableAreaOverride(QRect(0, 0, 1280, 800));
    QWidget dialog(nullptr, modServices::FixedDialogFlags(false));
    dialog.setObjectName(QStringLiteral("frmFixed"));
    dialog.setWindowTitle(QStringLiteral("Contabilità"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* box = new QLineEdit(&dialog);
    box->setMinimumWidth(300);
    layout->addWidget(box);
    modServices::ShowForm(dialog);
    Settle();
    const QSize placed = dialog.size();
    EXPECT_GE(placed.width(), 300);
    EXPECT_EQ(dialog.minimumSize(), placed);
    EXPECT_EQ(dialog.maximumSize(), placed);
    // A window manager that draws the buttons anyway: minimised or maximised, it comes back.
    for (const Qt::WindowState state : {Qt::WindowMinimized, Qt::WindowMaximized}) {
        dialog.setWindowState(state);
        Settle();
        EXPECT_EQ(dialog.windowState(), Qt::WindowNoState) << state;
        EXPECT_EQ(dialog.size(), placed);
    }
    dialog.hide();
    box->setMinimumWidth(500);
    modServices::ShowForm(dialog);
    Settle();
    EXPECT_GE(dialog.width(), 500);
    EXPECT_EQ(dialog.minimumSize(), dialog.size());
    EXPECT_EQ(dialog.maximumSize(), dialog.size());
    // A window without the mark keeps its own limits.
    auto plain = Window("frmPlain", {300, 200});
    modServices::ShowForm(*plain);
    Settle();
    EXPECT_NE(plain->minimumSize(), plain->maximumSize());
}
