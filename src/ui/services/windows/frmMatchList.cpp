/*
 * Shows rows for a single choice and leaves the answer in fields that outlive the showing. The
 * constructor builds the controls, wires the signals and ends with pInitList, which prepares the
 * two columns; rows are then put in through AddRow. A click on cmdOk and a double click, the
 * latter by way of a timer, both end in cmdOk_Click, which wants a selected row. Each way out
 * hides the window instead of destroying it, so OK, Reload and SelectedRow can still be read
 * afterwards.
 */
#include "services/windows/frmMatchList.h"

#include "TorvikError.h"
#include "cApplication.h"
#include "cImageList.h"
#include "cListChoice.h"
#include "controls/Line3D.h"
#include "modMessage.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The parent owns the button. Auto-default is off because a QDialog otherwise lets whichever push
// button has the focus take over Enter; here that role is given to cmdOk alone.
QPushButton* Button(QWidget* parent, const char* name, const QString& caption, const QIcon& icon,
                    const QString& tip = QString())
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setIcon(icon);
    b->setToolTip(tip);
    b->setAutoDefault(false);
    return b;
}

} // namespace

frmMatchList::frmMatchList(QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("frmMatchList"));
    setWindowTitle(QStringLiteral("Seleziona voce"));

    Pic = new QLabel(this);
    Pic->setObjectName(QStringLiteral("Pic"));
    Pic->setFixedSize(48, 48);
    lblSubTitle = new QLabel(QStringLiteral("Seleziona una delle seguenti voci"), this);
    lblSubTitle->setObjectName(QStringLiteral("lblSubTitle"));
    lblSubTitle->setWordWrap(true);
    hLine1 = new Line3D(this);
    hLine1->setObjectName(QStringLiteral("hLine1"));
    lvList = new QTreeWidget(this);
    lvList->setObjectName(QStringLiteral("lvList"));

    const cImageList& bar16 = App().imlBar16();
    const cImageList& bar24 = App().imlBar24();
    cmdOk = Button(this, "cmdOk", QStringLiteral("Seleziona"), bar16.Icon(QStringLiteral("OK")));
    cmdCancel = Button(this, "cmdCancel", QStringLiteral("Annulla"), bar16.Icon(QStringLiteral("Cancel")));
    cmdDel = Button(this, "cmdDel", QString(), bar24.Icon(QStringLiteral("RYC")),
                    QStringLiteral("Rimuove la selezione corrente"));
    cmdIns = Button(this, "cmdIns", QString(), bar24.Icon(QStringLiteral("+")), QStringLiteral("Aggiungi nuovi valori"));
    for (QPushButton* b : {cmdDel, cmdIns})
        b->setIconSize(QSize(24, 24));
    // Enter picks the selected row, as a double click does (the list passes the key on).
    cmdOk->setDefault(true);

    // Confirms after the list's own double-click handling is over.
    tmrDClick = new QTimer(this);
    tmrDClick->setObjectName(QStringLiteral("tmrDClick"));
    // Single-shot, so one double click confirms once; another within the delay restarts the wait.
    tmrDClick->setInterval(DoubleClickDelay);
    tmrDClick->setSingleShot(true);

    auto* head = new QHBoxLayout;
    head->addWidget(Pic, 0, Qt::AlignTop);
    head->addWidget(lblSubTitle, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdDel);
    buttons->addWidget(cmdIns);
    buttons->addStretch(1);
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    auto* v = new QVBoxLayout(this);
    v->addLayout(head);
    v->addWidget(hLine1);
    v->addWidget(lvList, 1);
    v->addLayout(buttons);
    resize(420, 400);

    connect(cmdOk, &QPushButton::clicked, this, &frmMatchList::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        OK = false;
        hide();
    });
    // Removing the value is a confirmed answer with an empty list: OK is true while SelectedRow
    // gives null, and that pair tells it apart from a pick.
    connect(cmdDel, &QPushButton::clicked, this, [this] {
        lvList->clear();
        OK = true;
        hide();
    });
    // OK stays false as showEvent left it, so this exit differs from Cancel only by Reload.
    connect(cmdIns, &QPushButton::clicked, this, [this] {
        Reload = true;
        hide();
    });
    connect(lvList, &QTreeWidget::itemDoubleClicked, this, [this] { tmrDClick->start(); });
    // The row shown as current is the one Enter picks.
    cListChoice::Attach(*lvList);
    connect(tmrDClick, &QTimer::timeout, this, [this] {
        tmrDClick->stop();
        cmdOk_Click();
    });
    connect(lvList->header(), &QHeaderView::sectionClicked, this, &frmMatchList::SortBy);

    pInitList();
}

void frmMatchList::pInitList()
{
    try {
        lvList->setVisible(false);
        lvList->setRootIsDecorated(false);
        lvList->setUniformRowHeights(true);
        lvList->setAllColumnsShowFocus(true);
        lvList->setSelectionMode(QAbstractItemView::SingleSelection);
        lvList->setSelectionBehavior(QAbstractItemView::SelectRows);
        lvList->setEditTriggers(QAbstractItemView::NoEditTriggers);
        lvList->setColumnCount(2);
        lvList->setHeaderLabels({QStringLiteral("Codice"), QStringLiteral("Descrizione")});
        // The header cells carry a fixed key for their column beside the caption, under the same
        // role that holds a row's code.
        lvList->headerItem()->setData(0, CodeRole, QStringLiteral("CODE"));
        lvList->headerItem()->setData(1, CodeRole, QStringLiteral("TEXT"));
        lvList->header()->setMinimumSectionSize(0);
        lvList->header()->setSectionsClickable(true);
        // The second column fills whatever width is left, so its width set below is only a
        // starting value.
        lvList->header()->setStretchLastSection(true);
        lvList->setColumnWidth(0, 96);  // 1440 twips
        lvList->setColumnWidth(1, 273); // 4100 twips
        lvList->setVisible(true);
    } catch (const TorvikError& err) {
        modMessage::ReportError(QStringLiteral("pInitList of Form frmUsers"), err);
    }
}

// Building the item with the list as parent appends it and makes the list its owner: the returned
// pointer is good until the row is removed or the list is cleared.
QTreeWidgetItem* frmMatchList::AddRow(const QString& first, const QString& text, const QString& code)
{
    auto* row = new QTreeWidgetItem(lvList, {first, text});
    row->setData(0, CodeRole, code);
    return row;
}

// Null when nothing is selected. The list allows one selected row, so the first is the whole
// selection.
QTreeWidgetItem* frmMatchList::SelectedRow() const
{
    const QList<QTreeWidgetItem*> selected = lvList->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

// Without a selected row it warns and leaves the window open with OK still false.
void frmMatchList::cmdOk_Click()
{
    if (!SelectedRow()) {
        modMessage::Warn(QStringLiteral("E' necessario selezionare un elemento."));
        return;
    }
    OK = true;
    hide();
}

// Each column remembers its own direction: the first click sorts ascending, the next one on that
// column flips it. Clicking 0, 1, 0 gives ascending, ascending, descending. Codes compare as text,
// so "10" comes before "9".
void frmMatchList::SortBy(int column)
{
    const auto it = m_sortOrder.constFind(column);
    const Qt::SortOrder order =
        it != m_sortOrder.constEnd() && it.value() == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    m_sortOrder.insert(column, order);
    // This sorts once and does not switch on continuous sorting: a row added later goes to the
    // end.
    lvList->sortItems(column, order);
    lvList->header()->setSortIndicatorShown(true);
    lvList->header()->setSortIndicator(column, order);
}

void frmMatchList::showEvent(QShowEvent* event)
{
    // Each showing starts unconfirmed: the close box answers as Cancel does.
    OK = false;
    QDialog::showEvent(event);
    // With the focus on the list, the arrow keys move through the rows at once.
    lvList->setFocus();
}
