/*
 * Builds a list of filter conditions by pairing offered values with an operator. An offered row's
 * code and description are copied into a new row of lvSel, the code becoming the hidden tag that
 * ValueOf reads back, while the offer itself stays in lvList. Both lists are edited directly and
 * nothing is undone on cancel, so OK decides whether the contents of lvSel count. The constructor
 * sets up the columns, which empties the lists, so rows can be added only after it. Sorting
 * concerns lvList alone and remembers a direction for each column.
 */
#include "windows/frmMultiMatch.h"

#include "cImageList.h"
#include "cListChoice.h"
#include "modMessage.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// 1440 twips make an inch, which is 96 pixels at 96 dpi: 1440 / 96 = 15.
constexpr int TwipsPerPixel = 15;

QPushButton* Button(QWidget* owner, const char* name, const QString& caption, const QString& tip)
{
    auto* b = new QPushButton(caption, owner);
    b->setObjectName(QLatin1String(name));
    if (!tip.isEmpty())
        b->setToolTip(tip);
    return b;
}

// Both lists share this setup. Single selection is what lets Selected() answer with one row, and
// uniform heights spare the view from measuring each row.
QTreeWidget* List(QWidget* owner, const char* name)
{
    auto* lv = new QTreeWidget(owner);
    lv->setObjectName(QLatin1String(name));
    lv->setRootIsDecorated(false);
    lv->setUniformRowHeights(true);
    lv->setSelectionMode(QAbstractItemView::SingleSelection);
    lv->setSelectionBehavior(QAbstractItemView::SelectRows);
    lv->setAllColumnsShowFocus(true);
    lv->header()->setStretchLastSection(false); // the widths are the design's
    // The row shown as current is the one the buttons take.
    cListChoice::Attach(*lv);
    return lv;
}

// Columns by key, header and width in twips.
void SetColumns(QTreeWidget* lv, std::initializer_list<std::tuple<const char*, const char*, int>> columns)
{
    // Removes the rows too, so the columns have to be set before the list is filled.
    lv->clear();
    lv->setColumnCount(int(columns.size()));
    int c = 0;
    QStringList headers;
    for (const auto& [key, header, twips] : columns)
        headers << QString::fromUtf8(header);
    lv->setHeaderLabels(headers);
    for (const auto& [key, header, twips] : columns) {
        lv->headerItem()->setData(c, frmMultiMatch::KeyRole, QString::fromLatin1(key));
        // Whole-number division: 1440 twips give 96 pixels, 2100 give 140.
        lv->setColumnWidth(c, twips / TwipsPerPixel);
        ++c;
    }
}

// Goes by the selection, not by the current row, which can exist without being selected; null when
// nothing is selected.
QTreeWidgetItem* Selected(QTreeWidget* lv)
{
    const QList<QTreeWidgetItem*> rows = lv->selectedItems();
    return rows.isEmpty() ? nullptr : rows.first();
}

} // namespace

frmMultiMatch::frmMultiMatch(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmMultiMatch"));
    setWindowTitle(QStringLiteral("Selezione multipla"));
    setModal(true);

    Pic = new QLabel(this);
    Pic->setObjectName(QStringLiteral("Pic"));
    Pic->setFixedSize(48, 48);
    lblSubTitle = new QLabel(this);
    lblSubTitle->setObjectName(QStringLiteral("lblSubTitle"));
    lblSubTitle->setWordWrap(true);

    lvList = List(this, "lvList");
    lvSel = List(this, "lvSel");
    // The header emits sectionClicked only while its sections are clickable, and
    // lvList_ColumnClick depends on that signal. The view's own sorting stays off.
    lvList->header()->setSectionsClickable(true);
    lvList->header()->setMinimumSectionSize(0);

    cmbOper = new QComboBox(this);
    cmbOper->setObjectName(QStringLiteral("cmbOper"));
    // The data values 0, 1 and 2 are indexes into the operator texts of cmdAdd_Click, so the two
    // have to change together.
    cmbOper->addItem(QStringLiteral("Uguale"), 0);
    cmbOper->addItem(QStringLiteral("Diverso"), 1);
    cmbOper->addItem(QStringLiteral("MultiSelezione"), 2);
    cmbOper->setCurrentIndex(0);

    const cImageList& bar16 = cIconCatalog::List(QStringLiteral("imlBar16"));
    const cImageList& bar24 = cIconCatalog::List(QStringLiteral("imlBar24"));
    cmdAdd = Button(this, "cmdAdd", QString(), QStringLiteral("Aggiungi Condizione"));
    cmdRem = Button(this, "cmdRem", QString(), QStringLiteral("Rimuovi Condizione"));
    cmdDel = Button(this, "cmdDel", QString(), QStringLiteral("Elimin tutte le condizioni"));
    cmdOk = Button(this, "cmdOk", QStringLiteral("Conferma"), QString());
    cmdCancel = Button(this, "cmdCancel", QStringLiteral("Annulla"), QString());
    cmdAdd->setIcon(bar24.Icon(QStringLiteral("BCK")));
    cmdRem->setIcon(bar24.Icon(QStringLiteral("FRW")));
    cmdDel->setIcon(bar24.Icon(QStringLiteral("RYC")));
    cmdOk->setIcon(bar16.Icon(QStringLiteral("OK")));
    cmdCancel->setIcon(bar16.Icon(QStringLiteral("Cancel")));
    for (QPushButton* b : {cmdAdd, cmdRem, cmdDel})
        b->setIconSize(QSize(24, 24));
    cmdOk->setDefault(true);

    connect(cmdAdd, &QPushButton::clicked, this, &frmMultiMatch::cmdAdd_Click);
    connect(cmdRem, &QPushButton::clicked, this, &frmMultiMatch::cmdRem_Click);
    connect(cmdDel, &QPushButton::clicked, this, &frmMultiMatch::cmdDel_Click);
    connect(cmdOk, &QPushButton::clicked, this, &frmMultiMatch::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmMultiMatch::cmdCancel_Click);
    connect(lvList, &QTreeWidget::itemDoubleClicked, this, [this] { cmdAdd_Click(); });
    connect(lvSel, &QTreeWidget::itemDoubleClicked, this, [this] { cmdRem_Click(); });
    connect(lvList->header(), &QHeaderView::sectionClicked, this, &frmMultiMatch::lvList_ColumnClick);

    // The chosen conditions on the left, the offered values on the right: the
    // add button points from the offer to the choice.
    auto* top = new QHBoxLayout;
    top->addWidget(Pic);
    top->addWidget(lblSubTitle, 1);
    auto* middle = new QVBoxLayout;
    middle->addStretch(1);
    middle->addWidget(cmbOper);
    middle->addWidget(cmdAdd);
    middle->addWidget(cmdRem);
    middle->addWidget(cmdDel);
    middle->addStretch(1);
    auto* lists = new QHBoxLayout;
    lists->addWidget(lvSel, 1);
    lists->addLayout(middle);
    lists->addWidget(lvList, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    auto* v = new QVBoxLayout(this);
    v->addLayout(top);
    v->addLayout(lists, 1);
    v->addLayout(buttons);
    resize(720, 420);

    pInitList();
}

void frmMultiMatch::pInitList()
{
    try {
        SetColumns(lvList, {{"CODE", "Codice", 1440}, {"TEXT", "Descrizione", 2100}});
        SetColumns(lvSel, {{"OP", "Tipo", 1440}, {"VALUE", "Valore", 2100}});
        // With the directions forgotten, the next click on any column sorts it ascending.
        m_sortOrder.clear();
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Form frmMultiMatch->pInitList"));
    }
}

void frmMultiMatch::showEvent(QShowEvent* event)
{
    // Closing by the window frame does not pass through cmdCancel_Click, so the flag has to be
    // false before the user acts.
    OK = false; // counts only for this showing
    QDialog::showEvent(event);
}

QTreeWidgetItem* frmMultiMatch::AddListItem(const QString& code, const QString& description)
{
    // Giving the tree as parent appends the row and makes the tree its owner; the returned pointer
    // is good until the row is removed or the list cleared.
    auto* row = new QTreeWidgetItem(lvList);
    row->setText(0, code);
    row->setText(1, description);
    return row;
}

QTreeWidgetItem* frmMultiMatch::AddSelItem(const QString& operatorText, const QString& description, const QString& value)
{
    auto* row = new QTreeWidgetItem(lvSel);
    row->setText(0, operatorText);
    // The "Valore" column shows the description; the value that the condition compares with is
    // only in the tag.
    row->setText(1, description);
    row->setData(0, TagRole, value);
    return row;
}

QString frmMultiMatch::ValueOf(const QTreeWidgetItem& selRow) { return selRow.data(0, TagRole).toString(); }

void frmMultiMatch::cmdAdd_Click()
{
    QTreeWidgetItem* offered = Selected(lvList);
    if (!offered)
        return;
    static const char* const texts[] = {"=", "<>", "IN"};
    // No choice, or a code outside 0 to 2, falls back to "=". With "Diverso" chosen, the offer
    // "010" / "Roma" becomes a row "<>" / "Roma" tagged "010". Adding it again gives a second,
    // equal row.
    const int code = cmbOper->currentIndex() < 0 ? 0 : cmbOper->currentData().toInt();
    AddSelItem(QString::fromLatin1(texts[code >= 0 && code <= 2 ? code : 0]), offered->text(1), offered->text(0));
}

void frmMultiMatch::cmdRem_Click()
{
    if (QTreeWidgetItem* chosen = Selected(lvSel))
        delete chosen;
}

void frmMultiMatch::cmdDel_Click() { lvSel->clear(); }

void frmMultiMatch::cmdOk_Click()
{
    OK = true;
    accept();
}

void frmMultiMatch::cmdCancel_Click()
{
    // The rows added or removed in this showing stay in lvSel, so the caller has to look at OK
    // before reading them.
    OK = false;
    reject();
}

void frmMultiMatch::lvList_ColumnClick(int column)
{
    if (column < 0 || column >= lvList->columnCount())
        return;
    // Only a column last sorted ascending turns to descending. Clicks on columns 0, 1, 0 give
    // ascending, ascending, descending, because column 0 keeps its direction while column 1 is
    // sorted.
    const auto it = m_sortOrder.constFind(column);
    const Qt::SortOrder order =
        it != m_sortOrder.constEnd() && *it == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    m_sortOrder.insert(column, order);

    // A stable sort of the texts in any case, keeping the selected row.
    QTreeWidgetItem* current = lvList->currentItem();
    // Noted before the rows are taken out, since removing them changes both the current row and
    // the selection.
    const bool wasSelected = current && current->isSelected();
    std::vector<QTreeWidgetItem*> rows;
    // A row taken out belongs to nobody until addTopLevelItem gives it back to the tree. Taking
    // from the front keeps the present order for the stable sort.
    while (lvList->topLevelItemCount() > 0)
        rows.push_back(lvList->takeTopLevelItem(0));
    std::stable_sort(rows.begin(), rows.end(), [column, order](const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
        // Descending tests c > 0 instead of reversing the result, so equal texts keep their order
        // both ways. Codes compare as text: "10" comes before "9".
        const int c = a->text(column).compare(b->text(column), Qt::CaseInsensitive);
        return order == Qt::AscendingOrder ? c < 0 : c > 0;
    });
    for (QTreeWidgetItem* row : rows)
        lvList->addTopLevelItem(row);
    lvList->header()->setSortIndicatorShown(true);
    // Only draws the arrow; the rows are already in order.
    lvList->header()->setSortIndicator(column, order);
    if (current) {
        // Making a row current also selects it, so the next line takes the selection away again if
        // the row did not have it.
        lvList->setCurrentItem(current);
        current->setSelected(wasSelected);
    }
}
