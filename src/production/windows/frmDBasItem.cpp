/*
 * Lays out the dialog for one bill position and passes its events on: the confirm button to the
 * mDisBas owner, the arrows, unit list and material double click to shared helpers. The
 * constructor creates the widgets, binds three numeric helpers to their text boxes, then connects
 * the signals through Guarded. The caller sets mDisBas and UmType afterwards, and reads OK once
 * the dialog has closed.
 */
#include "windows/frmDBasItem.h"

#include "cApplication.h"
#include "cDisBas.h"
#include "controls/CTexNum.h"
#include "controls/Line3D.h"
#include "controls/cPickCombo.h"
#include "modMessage.h"
#include "services/modServices.h"
#include "windows/DocWindows.h"
#include "windows/ProdEditParts.h"
#include "services/DialogParts.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>


using DocWindows::Box;
using DocWindows::Label;

namespace {

const QString Place = QStringLiteral("Form frmDBasItem->");

// Every handler reports at its boundary: nothing leaves a Qt event handler.
template <class F>
void Guarded(const char* handler, F&& step)
{
    DocWindows::Guarded(Place, handler, std::forward<F>(step));
}

} // namespace

frmDBasItem::frmDBasItem(QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("frmDBasItem"));
    setWindowTitle(QStringLiteral("Dialog Form"));
    // The children sit at absolute coordinates without a layout, so the size is fixed to match
    // them.
    setFixedSize(520, 330);

    lblTitle = Label(this, QStringLiteral("Titolo della finestra di dialogo"), {12, 8, 496, 28}, "lblTitle");
    hLine1 = new Line3D(this);
    hLine1->setObjectName(QStringLiteral("hLine1"));
    hLine1->setGeometry(0, 40, 520, 2);

    frame = new QGroupBox(QStringLiteral("Frame della Finesta di dialogo"), this);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setGeometry(8, 48, 504, 228);

    Label(frame, QStringLiteral("Sequenza"), {10, 22, 110, 22}, "lblSequence");
    txtSequence = Box(frame, "txtSequence", {124, 22, 60, 22});
    // Returns the holder of the arrows and fills udwSeqUp and udwSeqDown, which must exist before
    // their clicks are connected below.
    udwSeq = prod_windows::SequenceArrows(frame, {186, 22, 18, 22}, udwSeqUp, udwSeqDown);

    lblPos = Label(frame, QStringLiteral("Posizione"), {220, 22, 100, 22}, "lblPos");
    txtPos = Box(frame, "txtPos", {324, 22, 80, 22});
    // Shares its top left corner with txtPos and, being created later, is stacked above it. Only
    // one of the two boxes can be usefully visible at a time.
    txtMatEs = Box(frame, "txtMatEs", {324, 22, 170, 22});

    Label(frame, QStringLiteral("Codice Articolo"), {10, 54, 110, 22}, "lblMatID");
    cmbMatID = new QComboBox(frame);
    cmbMatID->setObjectName(QStringLiteral("cmbMatID"));
    // Must stay editable: a combo box has a line edit only then, and the double click below is
    // hooked to that line edit.
    cmbMatID->setEditable(true);
    cmbMatID->setGeometry(124, 54, 200, 22);
    lblMatDes = Label(frame, QStringLiteral("Descrizione materiale"), {124, 80, 370, 22}, "lblMatDes");

    Label(frame, QStringLiteral("Quantità Posizione"), {10, 112, 110, 22}, "lblQty");
    txtQty = Box(frame, "txtQty", {124, 112, 100, 22});
    cmbUM = new cPickCombo(frame);
    cmbUM->setObjectName(QStringLiteral("cmbUM"));
    cmbUM->setEditable(true);
    cmbUM->setGeometry(230, 112, 170, 22);

    Label(frame, QStringLiteral("Testo distinta base"), {10, 144, 110, 22}, "lblPText");
    txtPText = Box(frame, "txtPText", {124, 144, 370, 22});

    hLine2 = new Line3D(this);
    hLine2->setObjectName(QStringLiteral("hLine2"));
    hLine2->setGeometry(0, 282, 520, 2);

    // Form load: the pictures, then the three numeric boxes.
    cmdOk = DocWindows::Button(this, "cmdOk", QStringLiteral("Conferma"), "OK", {300, 292, 100, 30});
    cmdCancel = DocWindows::Button(this, "cmdCancel", QStringLiteral("Annulla"), "Cancel", {408, 292, 100, 30});

    // The numeric helpers are children of the dialog, so they are deleted with it. Each one is
    // configured first and then bound to its text box.
    NumQty = new CTexNum(this);
    NumQty->IsDecimal = true;
    NumQty->Min = 1;
    NumQty->SelectOnEntry = true;
    NumQty->WholeDigits = CTexNum::QuantityDigits;
    NumQty->SetTextBox(txtQty);
    NumProg = new CTexNum(this);
    NumProg->Min = 0;
    NumProg->SelectOnEntry = true;
    NumProg->FormatMask = QStringLiteral("000");
    NumProg->SetTextBox(txtPos);
    NumSeq = new CTexNum(this);
    NumSeq->Min = 1;
    // The range 1 to 999 fits the three-digit mask: 7 is shown as 007.
    NumSeq->Max = 999;
    NumSeq->SelectOnEntry = true;
    NumSeq->FormatMask = QStringLiteral("000");
    NumSeq->SetTextBox(txtSequence);

    connect(cmdOk, &QPushButton::clicked, this, [this] { Guarded("cmdOk_Click", [this] { cmdOk_Click(); }); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { Guarded("cmdCancel_Click", [this] { cmdCancel_Click(); }); });
    connect(udwSeqUp, &QToolButton::clicked, this, [this] { Guarded("udwSeq_UpClick", [this] { udwSeq_UpClick(); }); });
    connect(udwSeqDown, &QToolButton::clicked, this,
            [this] { Guarded("udwSeq_DownClick", [this] { udwSeq_DownClick(); }); });
    // UmType is read when the list drops down, not here, so it may be set after construction.
    connect(cmbUM, &cPickCombo::dropDown, this, [this] { Guarded("cmbUM_DropDown", [this] { cmbUM_DropDown(); }); });
    prod_windows::OnDoubleClick(cmbMatID->lineEdit(), this,
                                [this] { Guarded("cmbMatID_DblClick", [this] { cmbMatID_DblClick(); }); });
}

frmDBasItem::~frmDBasItem() = default;

// The tests run from left to right and stop at the first failure, which leaves the dialog open.
// Pending field edits are ended before ValidateItem reads the boxes. With mDisBas null, confirming
// does nothing.
void frmDBasItem::cmdOk_Click()
{
    if (mDisBas && modServices::EndFieldEdits(*this) && mDisBas->ValidateItem(*this))
        DialogParts::Close(*this, OK, true);
}

// Closes without validation, so invalid or half-typed input never blocks cancelling.
void frmDBasItem::cmdCancel_Click() { DialogParts::Close(*this, OK, false); }

void frmDBasItem::udwSeq_UpClick() { prod_windows::SequenceUp(txtSequence); }

void frmDBasItem::udwSeq_DownClick() { prod_windows::SequenceDown(txtSequence); }

void frmDBasItem::cmbUM_DropDown() { prod_windows::PickUnit(cmbUM, UmType); }

// Takes the text as it stands in the box, whether typed or picked from the list.
void frmDBasItem::cmbMatID_DblClick() { prod_windows::ShowMaterial(cmbMatID->currentText()); }
