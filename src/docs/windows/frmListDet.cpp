/*
 * Shows a list whose columns and rows are supplied from outside, with printing, Excel export and
 * one configurable action per row. AddColumns sets up the header, including hidden columns that
 * can carry keys for the action. A double click and Enter both end in RowAction, which reads the
 * cells through Value and opens the matching window through cDocs. Action, bEditMode and the
 * column numbers are read at that moment, so they may be set after construction.
 */
#include "windows/frmListDet.h"

#include "cApplication.h"
#include "cDocs.h"
#include "cListChoice.h"
#include "controls/cAnchor.h"
#include "modDDIC.h"
#include "services/modServices.h"
#include "windows/DocWindows.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// The starting size from which the positions below are worked out: the list gets 584 by 342, and
// the buttons start at 358, leaving 10 below their 32 of height.
constexpr int DesignWidth = 600;
constexpr int DesignHeight = 400;

const QString kPlace = QStringLiteral("Form frmListDet->");

} // namespace

frmListDet::frmListDet(QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("frmListDet"));
    setWindowTitle(QStringLiteral("Visualizzazione lista"));
    resize(DesignWidth, DesignHeight);

    lvList = new QTreeWidget(this);
    lvList->setObjectName(QStringLiteral("lvList"));
    lvList->setGeometry(8, 8, DesignWidth - 16, DesignHeight - 58);
    lvList->setRootIsDecorated(false);
    lvList->setUniformRowHeights(true);
    lvList->setAllColumnsShowFocus(true);
    lvList->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvList->header()->setStretchLastSection(false);

    cmdPrint = DocWindows::Button(this, "cmdPrint", QStringLiteral("Stampa"), "PRT", {8, DesignHeight - 42, 100, 32});
    cmdPrint->setToolTip(QStringLiteral("Stampa il risultato"));
    CmdToXls = DocWindows::Button(this, "CmdToXls", QStringLiteral("Excel"), "XLS", {114, DesignHeight - 42, 100, 32});
    CmdToXls->setToolTip(QStringLiteral("Esporta in Excel"));
    cmdCancel = DocWindows::Button(this, "cmdCancel", QStringLiteral("Chiudi"), "OK", {DesignWidth - 108, DesignHeight - 42, 100, 32});

    // The anchors are registered after the controls have received their design geometry.
    m_anchor = new cAnchor(this);
    m_anchor->SetAnchorForm(*this);
    m_anchor->Anchor(*lvList, 30);
    m_anchor->Anchor(*cmdCancel, 8);
    m_anchor->Anchor(*cmdPrint, 12);
    m_anchor->Anchor(*CmdToXls, 12);

    connect(cmdCancel, &QPushButton::clicked, this, [this] { close(); });
    // The title is read at the click, so print and export use the one the window has by then.
    connect(cmdPrint, &QPushButton::clicked, this,
            [this] { DocWindows::Guarded(kPlace, "cmdPrint_Click", [this] { modServices::PrintList(lvList, windowTitle()); }); });
    connect(CmdToXls, &QPushButton::clicked, this,
            [this] { DocWindows::Guarded(kPlace, "CmdToXls_Click", [this] { modDDIC::ExportListToExcel(lvList, windowTitle()); }); });
    connect(lvList, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item, int) {
        if (item)
            DocWindows::Guarded(kPlace, "lvList_DblClick", [&] { RowAction(*item); });
    });
    // Enter on the row shown as current does what a double click on it does.
    cListChoice::Attach(*lvList, [this] {
        // There is no current item in an empty list, and Enter then does nothing.
        if (QTreeWidgetItem* item = lvList->currentItem())
            DocWindows::Guarded(kPlace, "lvList_DblClick", [&] { RowAction(*item); });
    });
}

frmListDet::~frmListDet() = default;

void frmListDet::AddColumns(std::initializer_list<Column> columns)
{
    QStringList titles;
    for (const Column& c : columns)
        titles << QString::fromUtf8(c.title);
    lvList->setColumnCount(int(titles.size()));
    lvList->setHeaderLabels(titles);
    // Lifts the header's minimum width before the widths are set; otherwise narrow columns would
    // be widened to it.
    lvList->header()->setMinimumSectionSize(0);
    int i = 0;
    for (const Column& c : columns) {
        lvList->headerItem()->setData(i, modDDIC::ListSortKindRole, c.sortKind);
        // Widths arrive in twips, 15 to a pixel, in whole-number division: 1500 gives 100 pixels,
        // 1000 gives 66. A width of 0 hides the column, but its cells can still be read by Value.
        lvList->setColumnWidth(i, c.twips / 15);
        lvList->setColumnHidden(i, c.twips == 0);
        ++i;
    }
}

// Only column 0 has two values, its text and the one under TagRole. Cell 0 gives the text with
// true and the tag with false; cell 3 gives its text either way.
QString frmListDet::Value(const QTreeWidgetItem& row, qint32 cell, bool textWhenZero) const
{
    if (cell == 0)
        return textWhenZero ? row.text(0) : row.data(0, TagRole).toString();
    return row.text(cell);
}

void frmListDet::RowAction(const QTreeWidgetItem& row)
{
    cDocs* docs = App().Docs();
    // An Action outside 1 to 4 means that rows have no action, so the click is ignored.
    if (!docs || Action < 1 || Action > 4)
        return;
    switch (Action) {
    case 1:
        docs->ShowMaterial(Value(row, MaterialCol, true), bEditMode);
        break;
    case 2:
        docs->OpenRifDoc(Value(row, DocTypeCol, false), Value(row, DocNumCol, false), bEditMode);
        break;
    case 3:
        docs->ShowDisBas(Value(row, MaterialCol, true), Value(row, DBTypeCol, false), bEditMode);
        break;
    case 4:
        // Unlike the other three actions, this one passes no edit mode.
        docs->ShowStockItem(Value(row, MaterialCol, true));
        break;
    }
}
