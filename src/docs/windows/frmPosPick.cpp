/*
 * Shows a grid of positions where the user ticks rows and changes quantities, and tells through OK
 * whether the choice was confirmed. cPosPickForm has the shared window and behaviour, and two
 * derived forms adapt it. One line edit serves as editor for the quantity cells: BeginEdit lays it
 * over a cell, EndEdit writes it back and CancelEdit drops it, while m_editRow names the row being
 * edited, 0 for none. eventFilter turns mouse presses on the grid, and keys and focus loss in the
 * editor, into calls of these methods.
 */
#include "windows/frmPosPick.h"

#include "cApplication.h"
#include "cImageList.h"
#include "cListChoice.h"
#include "controls/CTexNum.h"
#include "controls/Line3D.h"
#include "controls/cGrid.h"
#include "services/modServices.h"
#include "windows/DocWindows.h"

#include <QCloseEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

bool IsEnter(const QKeyEvent& key) { return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter; }

} // namespace

// titleName becomes the object name of the title label, which is made once here but named
// differently by each derived form.
cPosPickForm::cPosPickForm(QWidget* owner, const char* titleName)
    : QDialog(owner)
{
    setWindowTitle(QStringLiteral("Movimentazione"));
    resize(560, 400);

    Pic = new QLabel(this);
    Pic->setObjectName(QStringLiteral("Pic"));
    Pic->setGeometry(10, 8, 40, 40);
    Pic->setPixmap(App().imlBar32().Picture(0));
    m_title = new QLabel(QStringLiteral("Seleziona posizioni da movimentare"), this);
    m_title->setObjectName(QLatin1String(titleName));
    m_title->setGeometry(60, 18, 490, 22);
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    hLine1 = new Line3D(this);
    hLine1->setObjectName(QStringLiteral("hLine1"));
    hLine1->setGeometry(8, 54, 544, 2);

    grdSel = new cGrid(this);
    grdSel->SetEditsInPlace(true);
    grdSel->setObjectName(QStringLiteral("grdSel"));
    grdSel->setGeometry(8, 62, 544, 280);
    grdSel->SetImageList(&App().imlTree());
    grdSel->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdSel->setSelectionMode(QAbstractItemView::SingleSelection);
    grdSel->setAlternatingRowColors(true);
    grdSel->setWordWrap(false);
    // Mouse presses on an item view arrive at its viewport, so a filter on the grid itself would
    // miss them.
    grdSel->viewport()->installEventFilter(this);
    // The row shown as current is the selected one; Enter still asks the cell's edit.
    cListChoice::Attach(*grdSel);

    hLine2 = new Line3D(this);
    hLine2->setObjectName(QStringLiteral("hLine2"));
    hLine2->setGeometry(8, 350, 544, 2);
    cmdAll = DocWindows::Button(this, "cmdAll", QStringLiteral("Seleziona tutti"), "UCKD", {8, 360, 120, 30});
    cmdNone = DocWindows::Button(this, "cmdNone", QStringLiteral("Deseleziona tutti"), "CKD", {134, 360, 130, 30});
    cmdOk = DocWindows::Button(this, "cmdOk", QStringLiteral("Conferma"), "OK", {352, 360, 96, 30});
    cmdCancel = DocWindows::Button(this, "cmdCancel", QStringLiteral("Annulla"), "Cancel", {456, 360, 96, 30});

    // The list takes the room the window has beyond its title and its buttons;
    // the quantity box is placed over the cell it edits.
    auto* layout = new QVBoxLayout(this);
    // The top margin of 54 keeps free the strip with the picture and the title, which stay at
    // fixed places outside the layout.
    layout->setContentsMargins(8, 54, 8, 10);
    layout->setSpacing(8);
    layout->addWidget(hLine1);
    layout->addWidget(grdSel, 1);
    layout->addWidget(hLine2);
    layout->addLayout(DocWindows::ButtonRow({cmdAll, cmdNone}, {cmdOk, cmdCancel}));

    txtEdit = new QLineEdit(this);
    txtEdit->setObjectName(QStringLiteral("txtEdit"));
    txtEdit->hide();
    txtEdit->installEventFilter(this);

    connect(grdSel, &cGrid::requestEdit, this, [this](int row, int col) { BeginEdit(row, col); });
    connect(cmdAll, &QPushButton::clicked, this, [this] { SelectAll(true); });
    connect(cmdNone, &QPushButton::clicked, this, [this] { SelectAll(false); });
    connect(cmdOk, &QPushButton::clicked, this, [this] {
        // A false result keeps the window open with OK unchanged.
        if (!modServices::EndFieldEdits(*this))
            return;
        // Comes before hide(), so that a quantity still in the box is in the grid when the caller
        // reads it.
        EndEdit();
        OK = true;
        hide();
    });
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        CancelEdit();
        OK = false;
        hide();
    });
}

cPosPickForm::~cPosPickForm() = default;

// Icon and flag text hold the same state twice, and IsChecked looks at the icon alone. Changing a
// row through this method keeps the two in step.
void cPosPickForm::SetChecked(int row, bool on)
{
    grdSel->SetCellIcon(row, ColCheck, on ? PicChecked : PicUnchecked);
    grdSel->SetCellText(row, ColFlag, on ? QStringLiteral("1") : QStringLiteral("0"));
}

bool cPosPickForm::IsChecked(int row) const { return grdSel->CellIcon(row, ColCheck) == PicChecked; }

// Grid rows count from 1, so Rows() itself is included; an empty grid is left as it is.
void cPosPickForm::SelectAll(bool on)
{
    for (int row = 1; row <= grdSel->Rows(); ++row)
        SetChecked(row, on);
}

bool cPosPickForm::BeginEdit(int row, int col)
{
    // An edit under way is finished first. If its text is refused, EndEdit leaves it open, and the
    // second test turns the new edit down, so the box isn't moved away from the refused text.
    if (IsEditing())
        EndEdit();
    if (IsEditing())
        return false;
    if (col != ColQty || row < 1 || row > grdSel->Rows())
        return false;
    // Kept for EndEdit, which compares the box with it.
    m_startText = grdSel->CellText(row, col);
    m_editRow = row;
    txtEdit->setText(m_startText);
    txtEdit->setFont(grdSel->font());
    txtEdit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    const QRect cell = grdSel->CellBoundary(row, col);
    // The cell's corner is in grid coordinates while the box is a child of the window, so it is
    // mapped. raise() then puts the box above the grid, its sibling.
    txtEdit->setGeometry(QRect(grdSel->mapTo(this, cell.topLeft()), cell.size()));
    txtEdit->show();
    txtEdit->raise();
    txtEdit->setFocus();
    txtEdit->selectAll();
    return true;
}

void cPosPickForm::EndEdit()
{
    if (!IsEditing())
        return;
    // A quantity that is no number stays in the editor, refused.
    if (CTexNum* rule = CTexNum::Of(txtEdit); rule && !rule->Accepts())
        return;
    const int row = m_editRow;
    // Cleared before hide(): hiding the focused box sends FocusOut, and eventFilter would
    // otherwise start EndEdit again inside this call.
    m_editRow = 0;
    // An emptied box keeps the old quantity; the same text is not rewritten.
    const QString text = txtEdit->text();
    // With "5" at the start, "7" is written, while "5" or an empty box leaves the cell alone.
    if (text != m_startText && !text.isEmpty())
        grdSel->SetCellText(row, ColQty, text);
    txtEdit->hide();
}

void cPosPickForm::CancelEdit()
{
    // Has to come before hide(), or the FocusOut it causes would make eventFilter store the very
    // text being dropped.
    m_editRow = 0;
    txtEdit->hide();
}

// Returns true when the press toggled a row, which tells eventFilter to swallow it.
bool cPosPickForm::GridPress(const QPoint& viewportPoint)
{
    try {
        int row = 0;
        int col = 0;
        if (!grdSel->CellFromPoint(viewportPoint, row, col) || row < 1 || col != ColCheck)
            return false;
        // Only the picture reacts; a press beside it in the same cell is left to the grid.
        if (!grdSel->CellPictureBoundary(row, col).contains(viewportPoint))
            return false;
        SetChecked(row, !IsChecked(row));
        return true;
    } catch (...) {
        // A failed toggle leaves the row as it was.
        return false;
    }
}

bool cPosPickForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == grdSel->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // A press anywhere in the grid first finishes the open edit, whatever the button.
        if (IsEditing())
            EndEdit();
        // The grid doesn't receive a press that toggled a row, so ticking doesn't move the
        // selection.
        if (mouse->button() == Qt::LeftButton && GridPress(mouse->position().toPoint()))
            return true;
    } else if (watched == txtEdit) {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // Swallowed, because Enter would otherwise go on to the dialog and its default button,
            // and Tab to the next control instead of back to the grid.
            if (IsEnter(*key) || key->key() == Qt::Key_Tab) {
                EndEdit();
                grdSel->setFocus();
                return true;
            }
            // Passed on, Escape would make QDialog close the whole window and not just end the
            // edit.
            if (key->key() == Qt::Key_Escape) {
                CancelEdit();
                grdSel->setFocus();
                return true;
            }
        } else if (event->type() == QEvent::FocusOut && IsEditing()) {
            // Leaving the box by any other way stores the quantity just as Enter does.
            EndEdit();
        }
    }
    return QDialog::eventFilter(watched, event);
}

void cPosPickForm::closeEvent(QCloseEvent* event)
{
    // Closing the window drops an open edit, while quantities already written to the grid stay
    // there.
    CancelEdit();
    OK = false;
    QDialog::closeEvent(event);
}

frmMovPos::frmMovPos(QWidget* owner)
    : cPosPickForm(owner, "Label1")
{
    setObjectName(QStringLiteral("frmMovPos"));
    // The base class's label under a second name, not another label.
    Label1 = m_title;
    m_qty = new CTexNum(this);
    m_qty->IsDecimal = true;
    m_qty->SelectOnEntry = true;
    m_qty->Min = 1; // kept with the box, not enforced
    // A quantity beyond its column was read as none: its line was left out.
    m_qty->WholeDigits = CTexNum::QuantityDigits;
    // Ties the number rule to the shared box, where EndEdit finds it through CTexNum::Of.
    m_qty->SetTextBox(txtEdit);
    // The number box takes Enter before the window sees it.
    connect(m_qty, &CTexNum::EnterPressed, this, [this] {
        EndEdit();
        grdSel->setFocus();
    });

    // Emptied first, so that the columns added below are numbered from the start.
    grdSel->clear();
    grdSel->setRowCount(0);
    grdSel->setColumnCount(0);
    grdSel->SetRedraw(false);
    grdSel->AddColumn(QStringLiteral("Pos"), QStringLiteral("Pos."), 0, 40, true);
    grdSel->AddColumn(QStringLiteral("Matid"), QStringLiteral("Materiale"), 0, 120, true);
    grdSel->AddColumn(QStringLiteral("Desc"), QStringLiteral("Descrizione"), 0, 180, true);
    // The order of these calls sets the column numbers. ColQty, counted from 1, has to name this
    // column: BeginEdit opens the box only there, and the caption below is read at ColQty - 1
    // because the model counts from 0.
    grdSel->AddColumn(QStringLiteral("qty"), QStringLiteral("Q.tà"), 2, 50, true);
    grdSel->AddColumn(QStringLiteral("UM"), QStringLiteral("UM"), 0, 30, true);
    grdSel->AddColumn(QStringLiteral("GIVA"), QStringLiteral("GIVA"), 0, -1, false);
    grdSel->AddColumn(QStringLiteral("CKD"), QStringLiteral("CKD"), 0, -1, false);
    grdSel->SetRedraw(true);
    // A quantity refused in its cell is named by its column.
    m_qty->Caption = grdSel->model()->headerData(ColQty - 1, Qt::Horizontal).toString();
}

frmMovPos::~frmMovPos() = default;

// Unlike frmMovPos, this constructor adds no columns and ties no number rule to the box.
frmCheckPos::frmCheckPos(QWidget* owner)
    : cPosPickForm(owner, "lblTitle")
{
    setObjectName(QStringLiteral("frmCheckPos"));
    lblTitle = m_title;
}

frmCheckPos::~frmCheckPos() = default;
