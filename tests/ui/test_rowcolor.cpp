#include "Recordset.h"
#include "TorvikError.h"
#include "cApplication.h"
#include "cImageList.h"
#include "controls/cExplorerBar.h"
#include "controls/cListViews.h"
#include "modDBMain.h"
#include "modEnvironment.h"
#include "services/modServices.h"

#include <QHeaderView>
#include <QListView>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

QColor Bgr(quint32 v) { return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF)); }

const QColor White = Bgr(0xFFFFFF), Black = Bgr(0), Stripe2 = Bgr(0xFFFFC0);

// An application object with an empty settings file, the clock fixed on a
// Wednesday, and a list of three columns.
class RowColorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(user.isValid());
        modEnvironment::SetUserDataFolder(user.path());
        modEnvironment::SetNow(QDateTime(Today, QTime(10, 0)));
        app = std::make_unique<cApplication>(QStringLiteral("Torvik"), cApplication::DefaultDBName);
        app->Setting().LoadFrom(user.filePath(QStringLiteral("PrjKelvra.xml")));
        list.setColumnCount(3);
    }
    void TearDown() override
    {
        app.reset();
        modEnvironment::SetNow({});
        modEnvironment::SetUserDataFolder({});
    }

    void Set(const char* key, const QVariant& value)
    {
        app->Setting().SetElement(QLatin1String(key), modServices::ColorSection, value);
    }
    QString Stored(const char* key) { return app->Setting().GetElement(QLatin1String(key), modServices::ColorSection, "-"); }

    // A list's own row (cListItem) holds the colours for the row; any other
    // item takes them column by column. Both must read the same.
    QTreeWidgetItem* Row()
    {
        return listItems ? new cListItem(&list, {"a", "b", "c"}) : new QTreeWidgetItem(&list, {"a", "b", "c"});
    }

    // The row's colours, the same on every column or an invalid colour.
    static QColor Text(const QTreeWidgetItem* r) { return Uniform(r, true); }
    static QColor Back(const QTreeWidgetItem* r) { return Uniform(r, false); }
    static QColor Uniform(const QTreeWidgetItem* r, bool text)
    {
        const QBrush first = text ? r->foreground(0) : r->background(0);
        for (int c = 1; c < 3; ++c)
            if ((text ? r->foreground(c) : r->background(c)) != first)
                return QColor();
        return first.style() == Qt::NoBrush ? QColor() : first.color();
    }

    QColor DocBack(const QString& listKey, const char* state, const QVariant& due, const QVariant& qty = {},
                   qint32 row = 0)
    {
        QString s = QLatin1String(state);
        QTreeWidgetItem* r = Row();
        modServices::SetDocRowColor(*r, listKey, s, row, due, qty);
        // The same rules answered as colours, for a list whose model holds its rows.
        const modServices::RowColours own =
            modServices::DocRowColours(list.palette(), listKey, QLatin1String(state), row, due, qty);
        EXPECT_EQ(own.back.value_or(QColor()), Back(r)) << listKey.toStdString() << " " << state;
        EXPECT_EQ(own.text.value_or(QColor()), Text(r)) << listKey.toStdString() << " " << state;
        return Back(r);
    }

    static inline const QDate Today{2024, 5, 15};
    QTemporaryDir user;
    std::unique_ptr<cApplication> app;
    QTreeWidget list;
    bool listItems = false;
};

// The colour rules, on plain items and on the list control's rows.
class RowColours : public RowColorTest, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        RowColorTest::SetUp();
        if (HasFatalFailure())
            return;
        listItems = GetParam();
    }
};
INSTANTIATE_TEST_SUITE_P(Items, RowColours, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "ListItem" : "PlainItem";
                         });

} // namespace

TEST_P(RowColours, StripesAlternateOnTheCallersRowIndex)
{
    QString state;
    QTreeWidgetItem* even = Row();
    QTreeWidgetItem* odd = Row();
    QTreeWidgetItem* negative = Row();
    modServices::SetDocRowColor(*even, "ESD", state, 4);
    modServices::SetDocRowColor(*odd, "ESD", state, 7);
    modServices::SetDocRowColor(*negative, "ESD", state, -1);
    EXPECT_EQ(Back(even), White);
    EXPECT_EQ(Text(even), Black);
    EXPECT_EQ(Back(odd), Stripe2);
    EXPECT_EQ(Back(negative), Stripe2);
}

TEST_P(RowColours, MissingKeysAreCreatedWithTheirDefaults)
{
    EXPECT_EQ(Stored("RA1B"), QStringLiteral("-"));
    app->Setting().LoadFrom(user.filePath(QStringLiteral("PrjKelvra.xml"))); // forget the probe
    QString state = QStringLiteral("CA");
    modServices::SetDocRowColor(*Row(), "ESD", state, 1);
    EXPECT_EQ(Stored("ERA"), QStringLiteral("1"));
    EXPECT_EQ(Stored("RA2F"), QStringLiteral("0"));
    EXPECT_EQ(Stored("RA2B"), QString::number(0xFFFFC0));
    EXPECT_EQ(Stored("ESD"), QStringLiteral("1"));
    EXPECT_EQ(Stored("DAF"), QString::number(0xFF));
    EXPECT_EQ(Stored("DAB"), QString::number(0xFFFFFF));
}

TEST_P(RowColours, StoredColoursWinOverTheDefaultsAndSystemColoursResolve)
{
    Set("DAB", 0x0000FF);
    Set("DAF", -2147483633); // system colour 15, stored signed
    Set("RA1B", 2147483663u); // the same, stored unsigned
    QString state = QStringLiteral("CA");
    QTreeWidgetItem* r = Row();
    modServices::SetDocRowColor(*r, "ESD", state, 0);
    EXPECT_EQ(Back(r), Bgr(0x0000FF));
    EXPECT_EQ(Text(r), list.palette().color(QPalette::Button));
    state.clear();
    QTreeWidgetItem* plain = Row();
    modServices::SetDocRowColor(*plain, "ESD", state, 0);
    EXPECT_EQ(Back(plain), list.palette().color(QPalette::Button));
}

// The colours are read once and kept: a changed setting must still reach the
// next row, and a row is reported changed once, with the last colour asked.
TEST_P(RowColours, AChangedColourReachesTheNextRowAndARowChangesOnce)
{
    QString state;
    QTreeWidgetItem* before = Row();
    modServices::SetDocRowColor(*before, "ESD", state, 0);
    EXPECT_EQ(Back(before), White);
    Set("RA1B", 0x00FF00);
    Set("ERA", 1);
    QTreeWidgetItem* after = Row();
    QSignalSpy changes(list.model(), &QAbstractItemModel::dataChanged);
    state = QStringLiteral("CA");
    modServices::SetDocRowColor(*after, "ESD", state, 0);
    EXPECT_EQ(Back(after), Bgr(0xFFFFFF)); // the state's back over the stripe's
    EXPECT_EQ(Text(after), Bgr(0xFF));
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes[0][0].toModelIndex().column(), 0);
    EXPECT_EQ(changes[0][1].toModelIndex().column(), 2);
    // Colouring again with the same colours changes nothing.
    modServices::SetDocRowColor(*after, "ESD", state, 0);
    EXPECT_EQ(changes.count(), 1);
    state.clear();
    modServices::SetDocRowColor(*after, "ESD", state, 0);
    EXPECT_EQ(Back(after), Bgr(0x00FF00));
    Set("ERA", 0);
    QTreeWidgetItem* off = Row();
    modServices::SetDocRowColor(*off, "ESD", state, 0);
    EXPECT_EQ(Back(off), QColor());
}

TEST_P(RowColours, StateColoursAndTheTrimmedState)
{
    QString state = QStringLiteral(" CA ");
    QTreeWidgetItem* cancelled = Row();
    modServices::SetDocRowColor(*cancelled, "EDL", state, 1);
    EXPECT_EQ(state, QStringLiteral("CA"));
    EXPECT_EQ(Text(cancelled), Bgr(0xFF));
    EXPECT_EQ(Back(cancelled), White);

    state = QStringLiteral("CL");
    QTreeWidgetItem* closed = Row();
    modServices::SetDocRowColor(*closed, "EDL", state, 1);
    EXPECT_EQ(Text(closed), Bgr(0x8000));
}

TEST_P(RowColours, StripesOffStillColoursStates)
{
    Set("ERA", 0);
    QString state = QStringLiteral("CA");
    QTreeWidgetItem* plain = Row();
    QTreeWidgetItem* cancelled = Row();
    QString none;
    modServices::SetDocRowColor(*plain, "ESD", none, 1);
    modServices::SetDocRowColor(*cancelled, "ESD", state, 1);
    EXPECT_FALSE(Back(plain).isValid());
    EXPECT_FALSE(Text(plain).isValid());
    EXPECT_EQ(Text(cancelled), Bgr(0xFF));
}

TEST_P(RowColours, AListSwitchedOffGetsStripesOnlyAndItsStateUntrimmed)
{
    Set("EDL", 0);
    QString state = QStringLiteral(" CA ");
    QTreeWidgetItem* r = Row();
    modServices::SetDocRowColor(*r, "EDL", state, 1, Today);
    EXPECT_EQ(state, QStringLiteral(" CA "));
    EXPECT_EQ(Back(r), Stripe2);
    EXPECT_EQ(Text(r), Black);
}

TEST_P(RowColours, DueDatesOfOpenDocuments)
{
    const QColor due = Bgr(0xE0E9FE), soon = Bgr(0xC0FFFF);
    struct Case { const char* list; const char* state; QVariant date; QColor back; };
    for (const Case& c : QList<Case>{
             {"ESD", "OP", Today, due},
             {"ESD", "OW", Today.addDays(-30), due},
             {"ESD", "CP", QDateTime(Today, QTime(18, 0)), due}, // the day counts, not the hour
             {"ESD", "OP", Today.addDays(3), soon},
             {"ESD", "OP", Today.addDays(6), soon},
             {"ESD", "OP", Today.addDays(7), White},
             {"ESD", "OP", Today.addDays(8), White},
             {"ESD", "OP", QStringLiteral("17/05/2024"), soon}, // dates travel as text
             {"EIN", "OP", Today, White},
             {"ESD", "CL", Today, White},
             {"ESD", "OP", QVariant(), White},
             {"ESD", "OP", QVariant(QMetaType::fromType<QDate>()), White}, // a null date
         })
        EXPECT_EQ(DocBack(QLatin1String(c.list), c.state, c.date), c.back) << c.list << " " << c.state << " "
                                                                           << c.date.toString().toStdString();
}

TEST_P(RowColours, MovementDirections)
{
    EXPECT_EQ(DocBack("EMov", "", {}, -2.5), Bgr(0xE0E9FE));
    EXPECT_EQ(DocBack("EMov", "", {}, 4), Bgr(0xE0FEEC));
    EXPECT_EQ(DocBack("EMov", "", {}, 0), White);
    EXPECT_EQ(DocBack("EMov", "", {}, 0, 1), Stripe2);
    EXPECT_EQ(DocBack("EMM", "", {}, -2.5), White); // only the movement list
}

TEST_P(RowColours, ErrorsReachTheCaller)
{
    Set("ERA", "abc");
    QString state;
    QTreeWidgetItem* r = Row();
    EXPECT_THROW(modServices::SetDocRowColor(*r, "ESD", state, 0), TorvikError);
    app.reset();
    try {
        modServices::SetMasterRowColor(*r, state, 0);
        FAIL() << "no error without the application object";
    } catch (const TorvikError& e) {
        EXPECT_EQ(e.Number(), 91);
    }
}

TEST_P(RowColours, MasterRowsByStateAndStock)
{
    const QColor zero = Bgr(0x111111), locked = Bgr(0x222222);
    Set("SDSB", 0x111111); // told apart from the white stripe
    Set("QBLB", 0x222222);
    struct Case { const char* state; QVariant free; double locked, min, safety; QColor back; };
    for (const Case& c : QList<Case>{
             {"DL", {}, 0, 0, 0, Bgr(0xC0E0FF)},
             {" ST", {}, 0, 0, 0, Bgr(0xC0FFFF)},
             {"", 0, 0, 0, 0, zero},
             {"", 3, 0, 0, 5, Bgr(0xC0FFFF)}, // below the safety stock
             {"", 3, 0, 4, 5, Bgr(0x80FFFF)}, // below the minimum as well: the later rule
             {"", 8, 0, 4, 5, White},
             {"", 3, 0, 0, 0, White},         // no limits given
             {"DL", 0, 2, 0, 5, locked},      // free 0, safety 5, locked 2: the last rule that applies
             {"DL", {}, 2, 0, 5, Bgr(0xC0E0FF)}, // no free quantity: no stock rules
         }) {
        QString state = QLatin1String(c.state);
        QTreeWidgetItem* r = Row();
        modServices::SetMasterRowColor(*r, state, 0, c.free, c.locked, c.min, c.safety);
        EXPECT_EQ(Back(r), c.back) << c.state << " free " << c.free.toDouble();
        EXPECT_EQ(state, QString::fromLatin1(c.state).trimmed());
        // The same rules answered as colours, for a list whose model holds its rows.
        const modServices::RowColours own =
            modServices::MasterRowColours(list.palette(), QLatin1String(c.state), 0, c.free, c.locked, c.min, c.safety);
        EXPECT_EQ(own.back.value_or(QColor()), c.back) << c.state << " free " << c.free.toDouble();
        EXPECT_EQ(own.text.value_or(QColor()), Text(r)) << c.state;
    }
}

// A list's row answers its colour for every column, also those it has no
// text for; a colour a column was given shows there until the row is coloured again.
TEST_F(RowColorTest, AListRowHoldsItsColourForEveryColumn)
{
    QString state;
    auto* early = new cListItem(QStringList{"solo"}); // coloured before it joins the list
    modServices::SetMasterRowColor(*early, state, 1);
    list.addTopLevelItem(early);
    EXPECT_EQ(Back(early), Stripe2);
    EXPECT_EQ(Text(early), Black);

    auto* row = new cListItem(&list, {"a", "b", "c"});
    modServices::SetMasterRowColor(*row, state, 0);
    row->setBackground(1, QBrush(Qt::red));
    EXPECT_EQ(row->background(1).color(), QColor(Qt::red));
    EXPECT_EQ(row->background(2).color(), White);
    EXPECT_EQ(list.model()->index(1, 2).data(Qt::BackgroundRole).value<QBrush>().color(), White);
    QSignalSpy changes(list.model(), &QAbstractItemModel::dataChanged);
    state = QStringLiteral("DL");
    modServices::SetMasterRowColor(*row, state, 0);
    EXPECT_EQ(Back(row), Bgr(0xC0E0FF));
    EXPECT_EQ(changes.count(), 1);
    // Stripes only: the back changes, the column's own colour is gone for good.
    state.clear();
    modServices::SetMasterRowColor(*row, state, 1);
    EXPECT_EQ(Back(row), Stripe2);
    EXPECT_EQ(changes.count(), 2);
}

TEST_F(RowColorTest, TheLegendNamesTheVisibleColumnsInOrder)
{
    QTreeWidget view;
    view.setHeaderLabels({"Numero", "Id", "Data", "Cliente", "Nascosta"});
    for (int c = 0; c < 5; ++c)
        view.headerItem()->setToolTip(c, QStringLiteral("Descrizione %1").arg(c));
    view.header()->setMinimumSectionSize(0);
    view.setColumnWidth(1, 0);
    view.setColumnHidden(4, true);
    cExplorerBar bar;
    bar.SetImageList(&app->lvSmall());
    bar.AddBar("FILTER", "Filtri");

    modServices::ShowColumnLegend(view, bar);
    cExplorerBar::Bar* legend = bar.BarByKey("LEGEND");
    ASSERT_NE(legend, nullptr);
    EXPECT_EQ(bar.BarAt(1), legend);
    EXPECT_EQ(legend->Title(), QStringLiteral("Legenda"));
    EXPECT_EQ(legend->ToolTipText(), QStringLiteral("Legenda colonne visualizzate"));
    EXPECT_FALSE(legend->IsSpecial());
    EXPECT_FALSE(legend->CanExpand());
    QStringList texts, tips;
    for (int i = 0; i < legend->ItemCount(); ++i) {
        const cExplorerBar::Item* item = legend->ItemAt(i);
        texts << item->Text();
        tips << item->ToolTipText();
        EXPECT_EQ(item->IconIndex(), 24);
        EXPECT_EQ(item->ItemType(), cExplorerBar::itLink);
        EXPECT_TRUE(item->Key().isEmpty());
    }
    EXPECT_EQ(texts, (QStringList{"Numero", "Data", "Cliente"}));
    EXPECT_EQ(tips, (QStringList{"Descrizione 0", "Descrizione 2", "Descrizione 3"}));
}

TEST(ExplorerBar, BarsFoldFromTheirTitleAndItemsReportTheirClick)
{
    cExplorerBar panel;
    cExplorerBar::Bar* first = panel.AddBar("FILTER", "Filtri");
    cExplorerBar::Bar* second = panel.AddBar("ACTIONS", "Azioni");
    EXPECT_TRUE(first->IsSpecial());
    EXPECT_FALSE(second->IsSpecial());
    cExplorerBar::Item* link = second->AddItem("NEW", "Nuovo");
    cExplorerBar::Item* text = second->AddItem("", "Solo testo", -1, cExplorerBar::itText);
    panel.resize(200, 400);
    panel.show();

    QSignalSpy clicks(&panel, &cExplorerBar::ItemClick);
    QTest::mouseClick(link, Qt::LeftButton);
    QTest::mouseClick(text, Qt::LeftButton);
    ASSERT_EQ(clicks.count(), 1);
    EXPECT_EQ(clicks[0][0].value<cExplorerBar::Item*>(), link);
    EXPECT_EQ(second->ItemByKey("NEW"), link);

    auto* title = second->findChild<QToolButton*>(QStringLiteral("Title"));
    ASSERT_NE(title, nullptr);
    QTest::mouseClick(title, Qt::LeftButton);
    EXPECT_FALSE(second->Expanded());
    EXPECT_FALSE(link->isVisible());
    QTest::mouseClick(title, Qt::LeftButton);
    EXPECT_TRUE(link->isVisible());
    second->SetCanExpand(false);
    QTest::mouseClick(title, Qt::LeftButton);
    EXPECT_TRUE(second->Expanded());

    panel.RemoveBar("FILTER");
    EXPECT_EQ(panel.BarCount(), 1);
    EXPECT_EQ(panel.BarAt(0), second);
}

// Items and titles ask for the size a plain tool button of the same text
// and look asks for, also when one of them changes after a first measure.
TEST(ExplorerBar, ItemsAndTitlesMeasureAsPlainButtons)
{
    cExplorerBar panel;
    cExplorerBar::Bar* bar = panel.AddBar("ACT", "Azioni");
    cExplorerBar::Item* item = bar->AddItem("NEW", "Nuovo");
    cExplorerBar::Item* twin = bar->AddItem("NEW2", "Nuovo");
    auto* title = bar->findChild<QToolButton*>(QStringLiteral("Title"));
    ASSERT_NE(title, nullptr);
    auto plain = [](const QToolButton& like) {
        QToolButton b;
        b.setText(like.text());
        b.setFont(like.font());
        b.setIconSize(like.iconSize());
        b.setToolButtonStyle(like.toolButtonStyle());
        b.setArrowType(like.arrowType());
        b.setAutoRaise(like.autoRaise());
        return b.sizeHint();
    };
    EXPECT_EQ(item->sizeHint(), plain(*item));
    EXPECT_EQ(twin->sizeHint(), item->sizeHint());
    EXPECT_EQ(title->sizeHint(), plain(*title));

    const QSize before = item->sizeHint();
    item->SetText(QStringLiteral("Nuovo documento di produzione"));
    EXPECT_EQ(item->sizeHint(), plain(*item));
    EXPECT_GT(item->sizeHint().width(), before.width());
    QFont big = twin->font();
    big.setPointSize(big.pointSize() * 2);
    twin->setFont(big);
    EXPECT_EQ(twin->sizeHint(), plain(*twin));
    EXPECT_GT(twin->sizeHint().height(), before.height());
    bar->SetExpanded(false);
    EXPECT_EQ(title->sizeHint(), plain(*title));
}

// The other views' list is made when first shown, over the tree's rows,
// selection and selection mode.
TEST(ListViews, TheOtherViewsListComesWithItsFirstUse)
{
    auto* tree = new QTreeWidget;
    tree->setObjectName(QStringLiteral("lvList"));
    cListViews views(tree);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    tree->addTopLevelItem(new QTreeWidgetItem(QStringList{QStringLiteral("Riga")}));
    EXPECT_EQ(views.findChild<QListView*>(), nullptr);
    views.SetViewByKey(QStringLiteral("VIEW3"));
    QListView* other = views.findChild<QListView*>();
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(views.Other(), other);
    EXPECT_EQ(other->objectName(), QStringLiteral("lvListViews"));
    EXPECT_EQ(other->model(), tree->model());
    EXPECT_EQ(other->selectionModel(), tree->selectionModel());
    EXPECT_EQ(other->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_TRUE(other->isVisibleTo(&views));
    views.SetViewByKey(QStringLiteral("VIEW4"));
    EXPECT_FALSE(other->isVisibleTo(&views));
    EXPECT_TRUE(tree->isVisibleTo(&views));
}

// Titles take their pictures from the title list when the panel has one,
// from the item list otherwise; setting a list later redraws the titles.
TEST_F(RowColorTest, BarTitlesTakeTheLargePictures)
{
    cExplorerBar panel;
    panel.SetImageList(&app->imlBar16());
    cExplorerBar::Bar* bar = panel.AddBar("ACT", "Azioni");
    bar->SetIconIndex(1);
    cExplorerBar::Item* item = bar->AddItem("NEW", "Nuovo", 1);
    auto* title = bar->findChild<QToolButton*>(QStringLiteral("Title"));
    ASSERT_NE(title, nullptr);
    const QSize small = app->imlBar16().ImageSize(), large = app->imlBar32().ImageSize();
    ASSERT_NE(small, large);
    EXPECT_EQ(title->iconSize(), small);

    panel.SetTitleImageList(&app->imlBar32());
    EXPECT_EQ(title->iconSize(), large);
    EXPECT_EQ(title->icon().pixmap(large).toImage(), app->imlBar32().Icon(1).pixmap(large).toImage());
    EXPECT_EQ(item->iconSize(), small);
    // A new item list leaves the titles' pictures as they are.
    panel.SetImageList(&app->lvSmall());
    EXPECT_EQ(title->iconSize(), large);
    bar->SetIconIndex(-1);
    EXPECT_TRUE(title->icon().isNull());
}

// A row given its texts at once answers as one filled cell by cell, keeps
// working with setText and setData, and tells the list of each change.
TEST_F(RowColorTest, ARowWithItsTextsAtOnce)
{
    auto* row = new cListItem;
    row->SetTexts({"a", "b", "c"});
    row->setIcon(0, app->imlBar16().Icon(1));
    row->setData(0, Qt::UserRole, QStringLiteral("DB"));
    row->setCheckState(0, Qt::Unchecked);
    QFont font = list.font();
    font.setPointSize(10);
    row->SetRowFont(font);
    row->setFont(2, QFont(QStringLiteral("Courier"), 7));
    list.addTopLevelItem(row);
    EXPECT_EQ(row->text(1), QStringLiteral("b"));
    EXPECT_TRUE(row->text(5).isEmpty());
    EXPECT_EQ(list.model()->index(0, 2).data().toString(), QStringLiteral("c"));
    EXPECT_FALSE(row->icon(0).isNull());
    EXPECT_EQ(row->data(0, Qt::UserRole).toString(), QStringLiteral("DB"));
    EXPECT_EQ(row->checkState(0), Qt::Unchecked);
    EXPECT_TRUE(row->flags() & Qt::ItemIsUserCheckable);
    EXPECT_EQ(row->font(0).pointSize(), 10);
    EXPECT_EQ(row->font(2).pointSize(), 7);

    QSignalSpy changes(list.model(), &QAbstractItemModel::dataChanged);
    row->setText(1, QStringLiteral("B"));
    row->setText(1, QStringLiteral("B")); // unchanged: no signal
    row->setData(0, Qt::UserRole, QVariant());
    EXPECT_EQ(row->text(1), QStringLiteral("B"));
    EXPECT_FALSE(row->data(0, Qt::UserRole).isValid());
    EXPECT_EQ(changes.count(), 2);

    // A colour of a column gives way to the row's, as on any list row.
    row->setBackground(1, QBrush(Qt::red));
    EXPECT_EQ(row->background(1).color(), QColor(Qt::red));
    QString state;
    modServices::SetMasterRowColor(*row, state, 1);
    EXPECT_EQ(row->background(1).color(), Stripe2);

    // A number as a text: the row's values go back to the item, which sorts them as numbers.
    auto* other = new cListItem;
    other->SetTexts({"x", "y"});
    other->setData(0, Qt::UserRole, 5);
    other->setData(1, Qt::DisplayRole, 10);
    list.addTopLevelItem(other);
    EXPECT_EQ(other->text(0), QStringLiteral("x"));
    EXPECT_EQ(other->data(1, Qt::DisplayRole).typeId(), QMetaType::Int);
    EXPECT_EQ(other->data(0, Qt::UserRole).toInt(), 5);
}

// The rows of a recordset: texts by field name, Null as empty, a missing
// field an empty cell, trimmed columns, the row font, and the finishing step
// on each record with its position; a failing step adds nothing.
TEST_F(RowColorTest, RowsOfARecordset)
{
    RecordsetPtr rs = Recordset::Create();
    rs->Fields().Append(QStringLiteral("CODE"), adVarChar, 10);
    rs->Fields().Append(QStringLiteral("STATX"), adVarChar, 10);
    rs->Fields().Append(QStringLiteral("QTY"), adInteger);
    rs->Open();
    const QVariant rows[][3] = {{"A1", " Normale ", 3}, {"A2", QVariant(), QVariant()}};
    for (const auto& r : rows) {
        rs->AddNew();
        for (int c = 0; c < 3; ++c)
            if (!r[c].isNull())
                rs->SetValue(c, r[c]);
        rs->Update();
    }
    QFont font = list.font();
    font.setPointSize(10);
    modServices::RecordRows how;
    how.fields = {QStringLiteral("CODE"), QStringLiteral("STATX"), QStringLiteral("NOPE")};
    how.trimmed = {1};
    how.font = font;
    QStringList seen;
    how.finish = [&](cListItem& row, int position) {
        seen << QStringLiteral("%1:%2").arg(position).arg(modDBMain::NullToStr(rs->Value(2)));
        row.setData(0, Qt::UserRole, position);
    };
    EXPECT_EQ(modServices::AddRecordRows(list, *rs, how), 2);
    ASSERT_EQ(list.topLevelItemCount(), 2);
    EXPECT_EQ(seen, (QStringList{"1:3", "2:"}));
    QTreeWidgetItem* first = list.topLevelItem(0);
    EXPECT_EQ((QStringList{first->text(0), first->text(1), first->text(2)}), (QStringList{"A1", "Normale", ""}));
    EXPECT_TRUE(list.topLevelItem(1)->text(1).isEmpty());
    EXPECT_EQ(list.topLevelItem(1)->data(0, Qt::UserRole).toInt(), 2);
    EXPECT_EQ(first->font(2).pointSize(), 10);

    how.finish = [](cListItem&, int position) {
        if (position == 2)
            throw TorvikError(5, QStringLiteral("test"), QStringLiteral("no"));
    };
    EXPECT_THROW(modServices::AddRecordRows(list, *rs, how), TorvikError);
    EXPECT_EQ(list.topLevelItemCount(), 2);
}
