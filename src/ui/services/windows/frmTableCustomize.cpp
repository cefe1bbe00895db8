/*
 * Lets the user edit a table of base values in a grid and records per row what was done to it.
 * Cols describes the columns, and one of two shared editors, a text box or a combo, is laid over
 * the cell being edited. BeginEdit opens a cell, EndEdit checks and writes it, and CancelEdit
 * drops it; m_editRow and m_editCol hold the open cell, zero when there is none. Adding a row,
 * moving on and confirming first go through EndEdit and stop if it refuses. Nothing is stored from
 * here: confirming hides the window with OK set, and the row marks stay in the grid.
 */
#include "services/windows/frmTableCustomize.h"

#include "cApplication.h"
#include "cImageList.h"
#include "controls/CTexNum.h"
#include "controls/Line3D.h"
#include "controls/cAnchor.h"
#include "controls/cGrid.h"
#include "controls/modFormat.h"
#include "modColors.h"
#include "modMessage.h"
#include "services/modServices.h"

#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The designed size of the window, in pixels.
constexpr int DesignWidth = 600;
constexpr int DesignHeight = 420;

// Row marks kept in the ColState column: added here, changed, deleted. An empty mark means the row
// is as it was loaded.
const QString StateInserted = QStringLiteral("I");
const QString StateUpdated = QStringLiteral("U");
const QString StateDeleted = QStringLiteral("D");

QPushButton* Button(QWidget* parent, const char* name, const QString& caption, const QIcon& icon, QRect at)
{
    auto* b = new QPushButton(icon, caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    b->setGeometry(at);
    return b;
}

// Nothing may leave an event or button handler: an unexpected failure is
// reported at that boundary.
template <class F>
void Guarded(const char* handler, F&& step)
{
    // Qt does not support exceptions passing through its event dispatch, so they end here; the
    // handler's name goes into the report to tell where the failure began.
    try {
        step();
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Form frmTableCustomize->") + QLatin1String(handler));
    }
}

// Qt gives the main key and the keypad key different codes.
bool IsEnter(const QKeyEvent& key) { return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter; }

} // namespace

frmTableCustomize::frmTableCustomize(QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("frmTableCustomize"));
    setWindowTitle(QStringLiteral("Gestione valori di base"));
    resize(DesignWidth, DesignHeight);

    Shape = new QFrame(this);
    Shape->setObjectName(QStringLiteral("Shape"));
    Shape->setFrameShape(QFrame::Box);
    Shape->setGeometry(8, 8, 584, 48);
    Pic = new QLabel(this);
    Pic->setObjectName(QStringLiteral("Pic"));
    Pic->setGeometry(14, 12, 40, 40);
    Pic->setPixmap(App().imlBar32().Picture(0));
    lblTitle = new QLabel(this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setGeometry(62, 20, 520, 24);
    QFont bold = lblTitle->font();
    bold.setBold(true);
    lblTitle->setFont(bold);
    hLine1 = new Line3D(this);
    hLine1->setObjectName(QStringLiteral("hLine1"));
    hLine1->setGeometry(8, 62, 584, 2);

    grdTable = new cGrid(this);
    grdTable->setObjectName(QStringLiteral("grdTable"));
    grdTable->setGeometry(8, 70, 584, 290);
    grdTable->SetEditsInPlace(true);

    hLine2 = new Line3D(this);
    hLine2->setObjectName(QStringLiteral("hLine2"));
    hLine2->setGeometry(8, 366, 584, 2);

    const cImageList& bar16 = App().imlBar16();
    const cImageList& bar24 = App().imlBar24();
    cmdAdd = Button(this, "cmdAdd", QStringLiteral("Aggiunge riga"), bar24.Icon(QStringLiteral("+")), {8, 378, 130, 32});
    cmdDel = Button(this, "cmdDel", QStringLiteral("Elmina riga"), bar24.Icon(QStringLiteral("-")), {144, 378, 130, 32});
    cmdOk = Button(this, "cmdOk", QStringLiteral("Conferma"), bar16.Icon(QStringLiteral("OK")), {372, 378, 106, 32});
    cmdCancel = Button(this, "cmdCancel", QStringLiteral("Annulla"), bar16.Icon(QStringLiteral("Cancel")),
                       {486, 378, 106, 32});

    // The cell editors, shown over a cell while it is edited.
    txtEdit = new QLineEdit(this);
    txtEdit->setObjectName(QStringLiteral("txtEdit"));
    // The height given here lasts: PlaceEditor changes the position and width only, and centres by
    // it.
    txtEdit->setGeometry(0, 0, 100, 20);
    txtEdit->hide();
    txtEdit->installEventFilter(this);
    // A formatted number is edited under the number boxes' rule: a text that
    // is no number stays in the editor, refused by its column.
    m_num = new CTexNum(this);
    m_num->IsDecimal = true;
    // The cell's text selected as the editor opens, as for a text cell: a
    // paste replaces it (a pasted "-1" into the default 0 read "0-1").
    m_num->SelectOnEntry = true;
    // The number box takes Enter before the window sees it.
    connect(m_num, &CTexNum::EnterPressed, this, [this] { Guarded("txtEdit_KeyPress", [this] { EndEdit(); }); });
    cmbEdit = new cPickCombo(this);
    cmbEdit->setObjectName(QStringLiteral("cmbEdit"));
    cmbEdit->setEditable(true);
    cmbEdit->setGeometry(0, 0, 100, 22);
    cmbEdit->hide();
    cmbEdit->installEventFilter(this);
    // In an editable combo the typing goes to its inner line edit, so the keys must be watched
    // there as well as on the combo.
    cmbEdit->lineEdit()->installEventFilter(this);
    // Mouse presses in a scroll area arrive at its viewport, so a filter on the grid itself would
    // miss them.
    grdTable->viewport()->installEventFilter(this);

    connect(grdTable, &cGrid::requestEdit, this, [this](int row, int col) { BeginEdit(row, col); });
    // A check box toggles also where editing is not allowed.
    connect(grdTable, &cGrid::requestToggle, this, [this](int row, int col) {
        Guarded("grdTable_Toggle", [this, row, col] {
            // Grid columns count from 1 and Cols from 0, with Count() itself a valid index. With
            // Count() equal to 3 the grid columns are 1 to 4, and 5 is turned away before Cols is
            // asked.
            if (col > Cols.Count() + 1 || Cols.CellType(col - 1) != ctCheck)
                return;
            CancelEdit();
            pToggleCheck(row, col);
        });
    });
    // Opening the combo brings up the pick list window for the column's table.
    connect(cmbEdit, &cPickCombo::dropDown, this, [this] { Guarded("cmbEdit_DropDown", [this] { PickListCode(); }); });
    connect(cmdAdd, &QPushButton::clicked, this, [this] { Guarded("cmdAdd_Click", [this] { cmdAdd_Click(); }); });
    connect(cmdDel, &QPushButton::clicked, this, [this] { Guarded("cmdDel_Click", [this] { cmdDel_Click(); }); });
    connect(cmdOk, &QPushButton::clicked, this, [this] {
        Guarded("cmdOk_Click", [this] {
            // A number still in its editor, refused again.
            if (!modServices::EndFieldEdits(*this) || !EndEdit())
                return;
            // Reached only when both checks let the value go; otherwise the window stays open on
            // the refused field.
            OK = true;
            hide();
        });
    });
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        CancelEdit();
        OK = false;
        hide();
    });

    pInitCtrl();
}

frmTableCustomize::~frmTableCustomize() = default;

// Runs last in the constructor, since the anchors need the controls to exist at their designed
// places. The designed size, turned into twips, is also the least size of the window.
void frmTableCustomize::pInitCtrl()
{
    m_anchor = new cAnchor(this);
    m_anchor->SetMinHeight(float(DesignHeight * modServices::TwipsPerPixel));
    m_anchor->SetMinWidth(float(DesignWidth * modServices::TwipsPerPixel));
    m_anchor->SetAnchorForm(*this);
    m_anchor->Anchor(*cmdCancel, 24);
    m_anchor->Anchor(*cmdOk, 24);
    m_anchor->Anchor(*cmdAdd, 12);
    m_anchor->Anchor(*cmdDel, 12);
    m_anchor->Anchor(*grdTable, 30);
    m_anchor->Anchor(*Shape, 22);
    m_anchor->Anchor(*hLine1, 22);
    m_anchor->Anchor(*hLine2, 28);
}

// Takes a grid column, counted from 1. A required key column has one colour, another key column a
// second, and the rest the grid's default; EndEdit passes it again on each write so that the cell
// keeps its colour.
qint32 frmTableCustomize::pSetBColor(qint32 lCol) const
{
    const int i = lCol - 1;
    if (!Cols.KeyField(i))
        return cGrid::DefaultColor;
    return Cols.KeyRequired(i) ? ColorRequiredKey : ColorKey;
}

QString frmTableCustomize::RowState(int row) const { return grdTable->CellText(row, ColState); }

void frmTableCustomize::SetState(int row, const QString& state) { grdTable->SetCellText(row, ColState, state); }

// Marks move forward only: an added row stays "I".
void frmTableCustomize::MarkChanged(int row)
{
    // Only an empty mark becomes "U". A row added and then edited must still read as new, and a
    // deleted one as deleted.
    if (RowState(row).isEmpty())
        SetState(row, StateUpdated);
}

// ---- Rows ------------------------------------------------------------------

void frmTableCustomize::cmdAdd_Click()
{
    // An open cell must be closed first; if its value is refused, no row is added.
    if (!EndEdit())
        return;
    int row = 0;
    // A step that fails is passed over.
    try {
        row = grdTable->AddRow();
        SetState(row, StateInserted);
    } catch (...) {
    }
    // Grid rows count from 1, so zero means that no row was made.
    if (row == 0)
        return;
    for (int i = 0; i <= Cols.Count(); ++i) {
        // Each column has its own try: a default that fails leaves that one cell unfilled and the
        // others still get theirs.
        try {
            if (Cols.CellType(i) == ctCheck) {
                // Ticked unless the default reads as false.
                const bool ticked = modServices::ReadTruth(Cols.Default(i)).value_or(true);
                // A tick lives in two places, the icon and the item data (1 or 0). They are
                // written together here and in pToggleCheck and must stay in step.
                grdTable->SetCellIcon(row, i + 1, ticked ? PicChecked : PicUnchecked);
                grdTable->SetCellItemData(row, i + 1, ticked ? 1 : 0);
            } else {
                grdTable->SetCellDetails(row, i + 1, Cols.Default(i), 0, -1, pSetBColor(i + 1));
            }
        } catch (...) {
        }
    }
    grdTable->SetSelectedRow(row);
    // Editing starts in the first column that is a required key, or that is both visible and
    // editable.
    for (int i = 0; i <= Cols.Count(); ++i) {
        if (Cols.KeyRequired(i) || (Cols.Visible(i) && Cols.Editable(i))) {
            BeginEdit(row, i + 1);
            break;
        }
    }
}

void frmTableCustomize::cmdDel_Click()
{
    // Any open edit is dropped unsaved, so that no editor is left over a row about to vanish.
    CancelEdit();
    const int row = grdTable->SelectedRow();
    if (row == 0)
        return;
    // A row added in this window can simply go. One that was there before must stay in the grid,
    // hidden and marked "D", or its deletion would leave no trace.
    if (RowState(row) == StateInserted) {
        grdTable->RemoveRow(row);
        return;
    }
    SetState(row, StateDeleted);
    grdTable->SetRowVisible(row, false);
    grdTable->clearSelection();
}

// ---- Editing -----------------------------------------------------------------

bool frmTableCustomize::BeginEdit(int row, int col)
{
    // One cell is edited at a time: the previous one must accept its value before another opens.
    // False means that no edit was started.
    if (IsEditing() && !EndEdit())
        return false;
    try {
        // The range is checked before anything else because the grid and Cols are both indexed
        // with these numbers below.
        if (row < 1 || row > grdTable->Rows() || col < 1 || col > Cols.Count() + 1)
            return false;
        const int i = col - 1;
        // A deleted row is hidden and no longer edited.
        if (!grdTable->RowVisible(row) || !Cols.Editable(i) || !AllowEdit)
            return false;
        // Kept so that EndEdit can tell a real change from a cell merely opened and left.
        m_startText = grdTable->CellText(row, col);
        switch (Cols.CellType(i)) {
        case ctText:
        case ctNumber:
        case ctFormatted: {
            // The text box is shared by three cell types, but the number rule is tied to it for
            // formatted cells alone; null releases it for the others, which would otherwise
            // inherit the last column's rule.
            m_num->SetTextBox(Cols.CellType(i) == ctFormatted ? txtEdit : nullptr);
            m_num->Caption = Cols.Label(i);
            // A column's bounds hold in its cells (a VAT rate of -1 was stored).
            m_num->Min = Cols.Min(i);
            m_num->Max = Cols.Max(i);
            // Bounds are enforced only when the column sets at least one of them.
            m_num->KeepsBounds = m_num->Min.isValid() || m_num->Max.isValid();
            m_num->WholeDigits = ColDigits.value(i);
            // A column without a length gets 32767, the usual limit of a QLineEdit.
            txtEdit->setMaxLength(Cols.Lenght(i) > 0 ? Cols.Lenght(i) : 32767);
            txtEdit->setText(m_startText);
            const qint32 back = grdTable->CellBackColor(row, col);
            QPalette pal = txtEdit->palette();
            // The editor takes the cell's own colour, so a key cell still looks like one while
            // edited; the default colour is a marker, not a real colour, and becomes white.
            pal.setColor(QPalette::Base, modColors::ToQColor(back == cGrid::DefaultColor ? 0xFFFFFFu : quint32(back)));
            txtEdit->setPalette(pal);
            txtEdit->setFont(grdTable->font());
            m_editRow = row;
            m_editCol = col;
            PlaceEditor(*txtEdit, row, col);
            txtEdit->selectAll();
            return true;
        }
        case ctList:
            cmbEdit->setEditText(m_startText);
            cmbEdit->lineEdit()->selectAll();
            m_editRow = row;
            m_editCol = col;
            PlaceEditor(*cmbEdit, row, col);
            return true;
        case ctCheck:
            // No editor: the request toggles the box.
            m_editRow = row;
            // EndEdit finds the cell through these two fields, so they are set even though the
            // toggle is over at once.
            m_editCol = col;
            EndEdit();
            return true;
        default:
            return false;
        }
    } catch (...) {
        // Also clears the edit position, so a failure halfway does not leave a cell counted as
        // open.
        HideEditors();
        return false;
    }
}

void frmTableCustomize::PlaceEditor(QWidget& editor, int row, int col)
{
    const QRect cell = grdTable->CellBoundary(row, col);
    // The editors are children of the window, not of the grid, so the cell's corner is translated
    // into window coordinates.
    const QPoint at = grdTable->mapTo(this, cell.topLeft());
    // rowHeight counts rows from 0, hence the minus one. A 24 pixel row and a 20 pixel text box
    // put the editor 2 pixels below the cell's top.
    const int top = at.y() + (grdTable->rowHeight(row - 1) - txtEdit->height()) / 2;
    editor.setGeometry(at.x(), top, cell.width() - 2, editor.height());
    editor.show();
    // The grid is a sibling of the editors and would otherwise be able to cover them.
    editor.raise();
    editor.setFocus();
}

// Reads the open editor as the text to store. An emptied number counts as "0", a plain number is
// taken from the start of the text, and a formatted one must be a number as a whole. Only that
// last case can clear valid.
QString frmTableCustomize::EditValue(bool& valid) const
{
    valid = true;
    const int i = m_editCol - 1;
    switch (Cols.CellType(i)) {
    case ctList:
        return cmbEdit->currentText();
    case ctNumber: {
        const QString t = txtEdit->text();
        return t.isEmpty() ? QStringLiteral("0") : modFormat::ShortestText(modFormat::LeadingNumber(t));
    }
    case ctFormatted: {
        const QString t = txtEdit->text();
        if (t.isEmpty())
            return QStringLiteral("0");
        bool ok = false;
        // Read by the default locale's rules: under an Italian one, "1.234,50" gives 1234.5.
        const double d = QLocale().toDouble(t.trimmed(), &ok);
        if (!ok) {
            // Not a number: the cell stays in editing.
            valid = false;
            return QString();
        }
        return modFormat::FormatNumber(d, QStringLiteral("Standard"));
    }
    default:
        return txtEdit->text();
    }
}

// True means that no cell is open any more, or none was; false means that the cell stays in
// editing and the caller must not go on.
bool frmTableCustomize::EndEdit()
{
    if (!IsEditing())
        return true;
    // The message boxes below run their own event loop, and a key or click handled meanwhile could
    // call this again; the nested call is refused.
    if (m_ending)
        return false;
    // The destructor clears the flag on every way out, exceptions included. Left set, it would
    // block all later edits.
    struct Guard
    {
        bool& flag;
        explicit Guard(bool& f) : flag(f) { flag = true; }
        ~Guard() { flag = false; }
    } guard(m_ending);

    // Copies are needed because HideEditors zeroes the members, while the row and column are still
    // used after it.
    const int row = m_editRow;
    const int col = m_editCol;
    const int i = col - 1;
    if (Cols.CellType(i) == ctCheck) {
        HideEditors();
        pToggleCheck(row, col);
        return true;
    }
    if (Cols.CellType(i) == ctFormatted && CTexNum::Of(txtEdit) && !m_num->Accepts())
        return false;
    bool valid = true;
    const QString v = EditValue(valid);
    if (!valid)
        return false;

    if (RowState(row) == StateInserted) {
        // In a new row a required key may not be left empty. An empty list cell just closes; for a
        // text cell the user chooses between going on typing and giving up the whole row. Emptied
        // number cells read as "0" and do not come here.
        if (v.isEmpty() && Cols.KeyRequired(i)) {
            if (cmbEdit->isVisible()) {
                HideEditors();
                return true;
            }
            const int answer = modMessage::MsgBox(
                QStringLiteral("Attenzione: il campo è obbligatorio.\nPer annullare l'inserimento cliccare 'Annulla', "
                               "altrimenti su 'OK' per continuare"),
                modMessage::OkCancel | modMessage::Exclamation, QStringLiteral("Errore"));
            if (answer == modMessage::Ok) {
                txtEdit->setFocus();
                return false;
            }
            // The edit is closed before the row goes, so the edit position does not outlive it.
            HideEditors();
            grdTable->RemoveRow(row);
            return true;
        }
        // A new row is checked on each cell it leaves, even one whose text did not change.
        if (!pCheckDupKey(row, col, v)) {
            modMessage::Warn(QStringLiteral("Attenzione: valori ripetuti non ammessi."));
            (cmbEdit->isVisible() ? static_cast<QWidget*>(cmbEdit) : txtEdit)->setFocus();
            return false;
        }
        grdTable->SetCellDetails(row, col, v, 0, -1, pSetBColor(col));
        HideEditors();
        return true;
    }

    // The typed text is compared, not the converted value: a cell holding "5.0" may convert to
    // "5", and just passing through it must not mark the row as changed.
    const QString typed = Cols.CellType(i) == ctList ? cmbEdit->currentText() : txtEdit->text();
    // An empty value is not written to an existing row; the cell keeps its former text.
    if (!v.isEmpty() && typed != m_startText) {
        grdTable->SetCellDetails(row, col, v, 0, -1, pSetBColor(col));
        MarkChanged(row);
    }
    HideEditors();
    return true;
}

void frmTableCustomize::CancelEdit() { HideEditors(); }

void frmTableCustomize::HideEditors()
{
    // Read before hiding, as it decides whether the grid gets the focus back; without an open
    // editor the focus is left where it is.
    const bool had = txtEdit->isVisible() || cmbEdit->isVisible();
    // Cleared before the editors are hidden: hiding a focused widget moves the focus, and whatever
    // reacts to that should find no cell open.
    m_editRow = 0;
    m_editCol = 0;
    txtEdit->hide();
    cmbEdit->hide();
    if (had)
        grdTable->setFocus();
}

void frmTableCustomize::pToggleCheck(int row, int col)
{
    // The icon decides the present state, and the item data follows it.
    const bool ticked = grdTable->CellIcon(row, col) == PicChecked;
    grdTable->SetCellIcon(row, col, ticked ? PicUnchecked : PicChecked);
    grdTable->SetCellItemData(row, col, ticked ? 0 : 1);
    HideEditors();
    MarkChanged(row);
}

// True when the row's key, with value standing in for the cell being edited, is unlike that of the
// other rows. Parts are trimmed and compared with case: key columns holding "A" and " 1" match "A"
// and "1" but not "a" and "1".
bool frmTableCustomize::pCheckDupKey(int row, int col, const QString& value) const
{
    QStringList key;
    for (int i = 0; i <= Cols.Count(); ++i) {
        if (!Cols.KeyField(i))
            continue;
        const QString part = (i + 1 == col ? value : grdTable->CellText(row, i + 1)).trimmed();
        // A key not yet filled in cannot be a duplicate; the check takes effect when its last part
        // is entered.
        if (part.isEmpty())
            return true;
        key << part;
    }
    // Without key columns, two empty lists would compare equal and each row would look repeated.
    if (key.isEmpty())
        return true;
    for (int other = 1; other <= grdTable->Rows(); ++other) {
        if (other == row)
            continue;
        QStringList parts;
        for (int i = 0; i <= Cols.Count(); ++i)
            if (Cols.KeyField(i))
                parts << grdTable->CellText(other, i + 1).trimmed();
        if (parts == key)
            return false;
    }
    return true;
}

// The drop-down of a list cell: the pick list on the column's table.
void frmTableCustomize::PickListCode()
{
    if (!IsEditing())
        return;
    const int row = m_editRow;
    const int col = m_editCol;
    const int i = col - 1;
    MatchDef def;
    def.sSource = Cols.ListSource(i);
    def.sCodeField = Cols.ListCField(i);
    def.sTextField = QStringLiteral("mtext");
    def.sSubTitle = QStringLiteral("Seleziona ") + Cols.Alias(i);
    // sCode goes in as the text now in the combo and is read back below as the code picked.
    def.sCode = cmbEdit->currentText();
    def.lPicIndex = 2;
    def.iPicMode = 1;
    def.bShowPic = true;
    if (!modServices::ShowMatchList(def))
        return;
    // Taken before the cell is overwritten, so that picking the same code again does not mark the
    // row.
    const QString previous = grdTable->CellText(row, col);
    cmbEdit->setEditText(def.sCode);
    grdTable->SetCellText(row, col, def.sCode);
    if (RowState(row) != StateInserted && def.sCode != previous)
        MarkChanged(row);
    HideEditors();
    // Reopening makes the picked code the new starting text. In an added row the duplicate check
    // still follows, when this new edit ends.
    BeginEdit(row, col);
}

// ---- Mouse and keys ------------------------------------------------------------

bool frmTableCustomize::eventFilter(QObject* watched, QEvent* event)
{
    // If FilterEvent throws, this stays false and the event takes its normal course.
    bool handled = false;
    Guarded("eventFilter", [&] { handled = FilterEvent(watched, event); });
    return handled || QDialog::eventFilter(watched, event);
}

bool frmTableCustomize::FilterEvent(QObject* watched, QEvent* event)
{
    if (grdTable && watched == grdTable->viewport()
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
        // A refused value swallows the click, so the selection cannot move away from the cell;
        // otherwise the grid handles the click as usual.
        if (IsEditing() && !EndEdit())
            return true;
        return false;
    }
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Qt reports Shift+Tab as a key of its own, Backtab.
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        const bool back = key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
        if (watched == txtEdit) {
            if (IsEnter(*key)) {
                EndEdit();
                return true;
            }
            if (tab) {
                TabOut(back);
                return true;
            }
            // Taken here because a QDialog closes on Escape: the key gives up the cell, not the
            // window.
            if (key->key() == Qt::Key_Escape) {
                CancelEdit();
                return true;
            }
        } else if (cmbEdit && (watched == cmbEdit || watched == cmbEdit->lineEdit())) {
            if (IsEnter(*key)) {
                EndEdit();
                return true;
            }
            if (tab) {
                TabOut(back);
                return true;
            }
        }
    }
    return false;
}

// Tab keeps the value and goes on to the next cell, where typing starts its
// edit; a value that cannot stay keeps the cell in editing.
void frmTableCustomize::TabOut(bool backwards)
{
    // EndEdit also returns true when it removed the new row, so the count is compared to notice
    // that; the saved position would then point at another row or at none.
    const int rows = grdTable->Rows();
    const int row = m_editRow;
    const int col = m_editCol;
    if (!EndEdit())
        return;
    if (grdTable->Rows() != rows) // a new row dropped on the question
        return;
    // setCurrentCell counts from 0: row 3, column 2 of the edit becomes 2, 1. The move to the
    // neighbour then starts from the cell just left, wherever the current cell was.
    grdTable->setCurrentCell(row - 1, col - 1);
    grdTable->MoveToNextCell(backwards);
}

// The close box answers as Cancel does: the open edit is dropped and OK is false.
void frmTableCustomize::closeEvent(QCloseEvent* event)
{
    CancelEdit();
    OK = false;
    QDialog::closeEvent(event);
}
