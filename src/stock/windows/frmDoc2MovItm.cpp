/*
 * Builds a dialog that divides one quantity into rows of store, lot and partial amount, and keeps
 * those rows in the grid itself. Fill() loads them, Add() and Remove() change them, and Rows()
 * rebuilds them from the cell data, so Total() and Confirm() work from the same source. Add() and
 * Remove() end with WriteTotal() and UpdateConfirm(), because neither the sum nor the button
 * follows the grid by itself. Sign, stock kind, partner and the quantity to reach are only read
 * here. The answer is left in OK.
 */
#include "windows/frmDoc2MovItm.h"

#include "StockKind.h"
#include "cApplication.h"
#include "cImageList.h"
#include "cMaterials.h"
#include "cProdStock.h"
#include "controls/CTexNum.h"
#include "controls/Line3D.h"
#include "controls/cGrid.h"
#include "controls/cPickCombo.h"
#include "modMessage.h"
#include "services/modServices.h"
#include "windows/DocWindows.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using MovPosting::Split;

namespace {

const QString kPlace = QStringLiteral("Form frmDoc2Mov->");
// Role of the typed value behind a cell. Rows() reads this and not the shown text, so a quantity
// does not go through its display form and back.
constexpr int kDataRole = Qt::UserRole + 40;
// Red sits in the low byte: 0x80FFFF is blue 0x80 (128), green 0xFF, red 0xFF.
constexpr qint32 kYellow = 0x80FFFF; // RGB 255, 255, 128

} // namespace

frmDoc2MovItm::frmDoc2MovItm(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmDoc2MovItm"));
    setWindowTitle(QStringLiteral("Dettglio movimentazione"));
    resize(560, 470);
    Label1 = new QLabel(QStringLiteral("Movimentazione materiali"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(10, 8, 400, 22);
    frame = new QGroupBox(QStringLiteral("Definizione dettagliata"), this);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setGeometry(8, 34, 544, 380);
    // These labels are children of the group box, so their coordinates count from its corner, not
    // from the window's.
    auto label = [&](const char* name, const QString& text, QRect at) {
        auto* l = new QLabel(text, frame);
        l->setObjectName(QLatin1String(name));
        l->setGeometry(at);
        return l;
    };
    label("Label2", QStringLiteral("Codice materiale:"), {10, 24, 110, 20});
    txtMatID = new QLineEdit(frame);
    txtMatID->setObjectName(QStringLiteral("txtMatID"));
    txtMatID->setGeometry(120, 22, 140, 22);
    lblDesc = label("lblDesc", QStringLiteral("descrizione materiale"), {270, 24, 260, 20});
    label("Label3", QStringLiteral("Q.tà Tot.:"), {10, 52, 110, 20});
    txtQty = new QLineEdit(frame);
    txtQty->setObjectName(QStringLiteral("txtQty"));
    txtQty->setGeometry(120, 50, 100, 22);
    txtQty->setReadOnly(true);
    txtQty->setAlignment(Qt::AlignRight);
    lblUM = label("lblUM", QStringLiteral("Pezzi"), {226, 52, 60, 20});
    label("Label32", QStringLiteral("Magazzino"), {10, 80, 110, 20});
    cmbStore = new cPickCombo(frame);
    cmbStore->setObjectName(QStringLiteral("cmbStore"));
    cmbStore->setEditable(true);
    cmbStore->setGeometry(120, 78, 180, 22);
    label("Label4", QStringLiteral("Q.tà Mov.:"), {10, 108, 110, 20});
    txtQPar = new QLineEdit(frame);
    txtQPar->setObjectName(QStringLiteral("txtQPar"));
    txtQPar->setGeometry(120, 106, 100, 22);
    txtQPar->setAlignment(Qt::AlignRight);
    numQPar = new CTexNum(this);
    numQPar->IsDecimal = true;
    numQPar->WholeDigits = CTexNum::QuantityDigits;
    numQPar->SetTextBox(txtQPar);
    lbMalolLot = label("lbMalolLot", QStringLiteral("Lotto"), {310, 80, 50, 20});
    cmbMatLot = new cPickCombo(frame);
    cmbMatLot->setObjectName(QStringLiteral("cmbMatLot"));
    cmbMatLot->setEditable(true);
    cmbMatLot->setGeometry(360, 78, 170, 22);
    cmdAdd = DocWindows::Button(frame, "cmdAdd", QString(), "+", {360, 104, 30, 26});
    cmdAdd->setToolTip(QStringLiteral("Aggiunge la quantità"));
    cmdDel = DocWindows::Button(frame, "cmdDel", QString(), "-", {396, 104, 30, 26});
    cmdDel->setToolTip(QStringLiteral("Elimina riga"));
    grdMov = new cGrid(frame);
    grdMov->setObjectName(QStringLiteral("grdMov"));
    grdMov->setGeometry(10, 138, 524, 232);
    grdMov->SetRedraw(false);
    grdMov->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdMov->setSelectionMode(QAbstractItemView::SingleSelection);
    grdMov->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdMov->SetImageList(&App().imlTree());
    // The order has to match enum Column, which counts from 1: Q.Mov is fifth here and colQty is
    // 5. A negative width marks a hidden column, so MAGID at -1 exists but is not shown.
    const struct
    {
        const char* header;
        int width;
    } cols[] = {{"State", -1}, {"MAGID", -1}, {"Magazzino", 100}, {"Lotto", 80},
                {"Q.Mov", 55}, {"Q.Disp.", 55}, {"Note", 100}};
    for (const auto& c : cols)
        grdMov->AddColumn(QString(), QString::fromUtf8(c.header), 0, c.width, c.width >= 0);
    grdMov->SetRedraw(true);
    hLine1 = new Line3D(this);
    hLine1->setObjectName(QStringLiteral("hLine1"));
    hLine1->setGeometry(8, 422, 544, 2);
    cmdOk = DocWindows::Button(this, "cmdOk", QStringLiteral("Conferma"), "OK", {350, 432, 96, 30});
    cmdCancel = DocWindows::Button(this, "cmdCancel", QStringLiteral("Annulla"), "Cancel", {456, 432, 96, 30});
    connect(cmbStore, &cPickCombo::dropDown, this, [this] { DocWindows::Guarded(kPlace, "cmbStore_DropDown", [this] { PickStore(); }); });
    connect(cmbMatLot, &cPickCombo::dropDown, this,
            [this] { DocWindows::Guarded(kPlace, "cmbMatLot_DropDown", [this] { PickLot(); }); });
    connect(cmdAdd, &QPushButton::clicked, this, [this] { DocWindows::Guarded(kPlace, "cmdAdd_Click", [this] { Add(); }); });
    connect(cmdDel, &QPushButton::clicked, this, [this] { Remove(); });
    connect(cmdOk, &QPushButton::clicked, this, [this] { Confirm(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { Cancel(); });
}

void frmDoc2MovItm::closeEvent(QCloseEvent* event)
{
    // Closing the window counts as a refusal, even if an earlier confirmation left OK true.
    OK = false;
    QDialog::closeEvent(event);
}

// The id goes into the tag property and the name into the edit text. Store() reads only the tag,
// so changing the text alone does not choose another store.
void frmDoc2MovItm::SetStore(qint32 store, const QString& text)
{
    cmbStore->setProperty("tag", store);
    cmbStore->setEditText(text);
}

// A tag that was never set reads as 0.
qint32 frmDoc2MovItm::Store() const { return cmbStore->property("tag").toInt(); }

// Tag and text are the same string here; an empty tag means no lot is chosen, which is what Add()
// tests.
void frmDoc2MovItm::SetLot(const QString& lot)
{
    cmbMatLot->setProperty("tag", lot);
    cmbMatLot->setEditText(lot);
}

QString frmDoc2MovItm::Lot() const { return cmbMatLot->property("tag").toString(); }

// The last row is the total, so a grid of 4 rows holds 3 partial ones. An empty grid gives -1,
// which the loops starting at 1 skip.
int frmDoc2MovItm::PartialRows() const { return grdMov->Rows() - 1; }

void frmDoc2MovItm::WriteRow(int row, const Split& s, bool isShort)
{
    auto cell = [&](int col, const QString& text, const QVariant& data, qint32 align = 0) {
        grdMov->SetCellDetails(row, col, text, align, -1, cGrid::DefaultColor);
        // cGrid counts rows and columns from 1, item() from 0: row 1, colQty (5) is item(0, 4).
        grdMov->item(row - 1, col - 1)->setData(kDataRole, data);
    };
    cell(colState, QStringLiteral("?"), QString());
    cell(colStoreId, QString::number(s.store), s.store);
    cell(colStore, s.storeText, s.storeText);
    cell(colLot, s.lot, s.lot);
    cell(colQty, s.qty.ToDisplay(2), QVariant::fromValue(s.qty), 2);
    cell(colFree, s.free.ToDisplay(2), QVariant::fromValue(s.free), 2);
    // The note cell carries the shortage as a bool in its data; UpdateConfirm() tests that and not
    // the text.
    cell(colNote, isShort ? QStringLiteral("Manca Disponibilità") : QString(), isShort);
    grdMov->item(row - 1, colNote - 1)->setForeground(QColor(255, 0, 0));
}

// Overwrites the last row, which must already be the total row. The sum is taken afresh from the
// partial rows rather than adjusted, so this can follow any change.
void frmDoc2MovItm::WriteTotal()
{
    const int row = grdMov->Rows();
    const Quantity total = Total();
    for (int c = 1; c <= grdMov->Columns(); ++c)
        grdMov->SetCellDetails(row, c, QString(), c == colLot || c == colQty ? 2 : 0, -1, kYellow);
    grdMov->SetCellText(row, colState, QStringLiteral("TOT"));
    grdMov->SetCellText(row, colLot, QStringLiteral("Totale"));
    grdMov->SetCellText(row, colQty, total.ToDisplay(2));
    for (int c : {int(colLot), int(colQty)}) {
        // font() returns a copy, so the bold font has to be set back on the item.
        QFont f = grdMov->item(row - 1, c - 1)->font();
        f.setBold(true);
        grdMov->item(row - 1, c - 1)->setFont(f);
    }
}

void frmDoc2MovItm::Fill(const std::vector<Split>& rows)
{
    // The old total row goes too, together with the partial ones.
    while (grdMov->Rows() > 0)
        grdMov->RemoveRow(grdMov->Rows());
    for (const Split& s : rows)
        WriteRow(grdMov->AddRow(), s, false);
    // The total row must exist before WriteTotal(): without it the last split would be taken for
    // the total and overwritten. Two splits give three grid rows.
    grdMov->AddRow();
    WriteTotal();
}

std::vector<Split> frmDoc2MovItm::Rows() const
{
    std::vector<Split> out;
    for (int r = 1; r <= PartialRows(); ++r) {
        auto d = [&](int col) { return grdMov->item(r - 1, col - 1)->data(kDataRole); };
        Split s;
        s.store = d(colStoreId).toInt();
        s.storeText = d(colStore).toString();
        s.lot = d(colLot).toString();
        s.qty = d(colQty).value<Quantity>();
        s.free = d(colFree).value<Quantity>();
        out.push_back(s);
    }
    return out;
}

Quantity frmDoc2MovItm::Total() const
{
    Quantity t(0);
    for (const Split& s : Rows())
        t += s.qty;
    return t;
}

// One short row is enough to disable the button. With no partial rows it is enabled, and Confirm()
// still compares the sum.
void frmDoc2MovItm::UpdateConfirm()
{
    bool anyShort = false;
    for (int r = 1; r <= PartialRows(); ++r)
        anyShort = anyShort || grdMov->item(r - 1, colNote - 1)->data(kDataRole).toBool();
    cmdOk->setEnabled(!anyShort);
}

void frmDoc2MovItm::PickStore()
{
    cMaterials* mat = App().MatMan();
    if (!mat) {
        cApplication::ShowNotAvailable();
        return;
    }
    MatchDef def;
    // The current store goes in as the starting code; if SelectStore() returns false, tag and text
    // stay as they were.
    def.sCode = QString::number(Store());
    if (mat->SelectStore(def, nullptr))
        SetStore(def.sCode.toInt(), def.sText);
}

void frmDoc2MovItm::PickLot()
{
    cMaterials* mat = App().MatMan();
    if (!mat) {
        cApplication::ShowNotAvailable();
        return;
    }
    // Whatever comes back replaces the current lot, an empty string included.
    SetLot(mat->SelectLot(txtMatID->text()));
}

// Adds the typed quantity to the row with the same store and lot, or puts a new row above the
// total. Either way the free stock is asked again and compared with the row's whole quantity, so
// several small additions are caught once their sum exceeds it.
void frmDoc2MovItm::Add()
{
    if (!modServices::EndFieldEdits(*this))
        return;
    const std::optional<Quantity> part = CTexNum::Read<Quantity>(txtQPar);
    if (!part || *part <= Quantity(0)) {
        modMessage::MsgBox(QStringLiteral("Digitare la quantità parziale da aggiungere"));
        return;
    }
    if (MatLot && Lot().isEmpty()) {
        modMessage::MsgBox(QStringLiteral("Selezionare un lotto materiale"));
        return;
    }
    const qint32 store = Store();
    // Without lot handling the lot is forced empty, so a lot left in the combo cannot reach the
    // row.
    const QString lot = MatLot ? Lot() : QString();
    std::vector<Split> rows = Rows();
    // Grid row of the match, counted from 1; 0 means none. rows[0] is grid row 1, hence the + 1
    // here and the - 1 below.
    int inHand = 0;
    for (int i = 0; i < int(rows.size()); ++i)
        if (rows[size_t(i)].store == store && rows[size_t(i)].lot == lot)
            inHand = i + 1;
    Split s;
    if (inHand > 0) {
        s = rows[size_t(inHand - 1)];
        s.qty += *part;
    } else {
        // insertRow() counts from 0, so Rows() - 1 is the index of the total row and the new row
        // lands above it. With 3 rows it goes in at index 2; the grid then has 4 and the new row
        // is number 3.
        grdMov->insertRow(grdMov->Rows() - 1);
        inHand = grdMov->Rows() - 1;
        for (int c = 1; c <= grdMov->Columns(); ++c)
            grdMov->SetCellText(inHand, c, QString());
        s.store = store;
        s.storeText = cmbStore->currentText();
        s.lot = lot;
        s.qty = *part;
    }
    // The line's partner for the partner kinds, the free stock otherwise.
    cProdStock* pes = App().PeS();
    const qint32 partner = StockKinds::PartnerKind(StockKinds::Parse(tStock)) ? BPSID : 0;
    s.free = pes ? pes->GetGiacMat(txtMatID->text(), QString::number(store), tStock, lot, partner) : Quantity(0);
    // Only a minus sign can make a row short, and an equal amount is still enough: 5 in the row
    // plus 2 typed makes 7, short with 6 free but not with 7.
    const bool isShort = Sign == u"-" && s.qty > s.free;
    WriteRow(inHand, s, isShort);
    WriteTotal();
    UpdateConfirm();
}

void frmDoc2MovItm::Remove()
{
    const int row = grdMov->SelectedRow();
    // Row 0 means no selection, and the last row is the total, which must stay.
    if (row == 0 || row == grdMov->Rows())
        return;
    grdMov->RemoveRow(row);
    WriteTotal();
    // The removed row may have been the short one, so the button can become enabled again.
    UpdateConfirm();
}

void frmDoc2MovItm::Confirm()
{
    if (!modServices::EndFieldEdits(*this))
        return;
    // The sum must match exactly: for a Qty of 10, rows of 6 and 3 are refused, 6 and 4 pass. Qty
    // itself is compared, not the text in txtQty.
    if (Qty != Total()) {
        modMessage::MsgBox(QStringLiteral("Attenzione è stata definita una quantità diversa da quella da movimentare"),
                           modMessage::Exclamation, modMessage::UserTitle);
        return;
    }
    OK = true;
    // hide() and not close(), which would run closeEvent() and reset OK. Hiding also ends a
    // running exec().
    hide();
}

void frmDoc2MovItm::Cancel()
{
    OK = false;
    hide();
}
