/*
 * Shows goods movement lines in a grid and lets the user change a store, choose a lot or split a
 * line before confirming. The lines live in the grid: SetLine writes a Line into the cells and
 * LineAt rebuilds it, so an edit reads a copy, changes it and writes it back. Split rows are kept
 * apart in m_splits, tied to their line by its row number, from 1. After a change of store or lot
 * Recheck works out the availability, and UpdateConfirm withholds the confirm button while a line
 * is short.
 */
#include "windows/frmDoc2Mov.h"

#include "StockKind.h"
#include "cApplication.h"
#include "cImageList.h"
#include "cMaterials.h"
#include "cProdStock.h"
#include "controls/Line3D.h"
#include "controls/cGrid.h"
#include "controls/cPickCombo.h"
#include "modMessage.h"
#include "modModal.h"
#include "services/modServices.h"
#include "windows/DocWindows.h"
#include "windows/frmDoc2MovItm.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

using MovPosting::Line;
using MovPosting::Split;

namespace {

const QString kPlace = QStringLiteral("Form frmDoc2Mov->");
// Holds a cell's typed value beside its text, so that a quantity comes back as a Quantity and
// isn't parsed from what is displayed.
constexpr int kDataRole = Qt::UserRole + 40;

QString QtyText(Quantity q) { return q.ToPlainDisplay(); }

} // namespace

frmDoc2Mov::frmDoc2Mov(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmDoc2Mov"));
    setWindowTitle(QStringLiteral("Gestione movimenti merci"));
    resize(900, 460);
    lblTitle = new QLabel(QStringLiteral("Gestione movimenti merci"), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setGeometry(10, 10, 600, 22);
    QFont bold = lblTitle->font();
    bold.setBold(true);
    lblTitle->setFont(bold);
    hLine1 = new Line3D(this);
    hLine1->setObjectName(QStringLiteral("hLine1"));
    hLine1->setGeometry(8, 40, 884, 2);
    grdMov = new cGrid(this);
    grdMov->setObjectName(QStringLiteral("grdMov"));
    grdMov->setGeometry(8, 48, 884, 350);
    grdMov->SetRedraw(false);
    grdMov->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdMov->setSelectionMode(QAbstractItemView::SingleSelection);
    grdMov->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdMov->SetImageList(&App().imlTree());
    // The order has to stay in step with the col constants that SetLine and LineAt use. A width of
    // -1 marks a column that carries data only: AddColumn gets false for it, and it isn't widened
    // to its heading.
    const struct
    {
        const char* header;
        int width;
    } cols[] = {{"State", -1},  {"Pos", 40},         {"Materiale", 100}, {"Testo Pos.", 150}, {"MAGID", -1},
                {"Magazzino", 80}, {"Q.Mov", 45},    {"UM", 40},         {"Q.Disp.", 45},     {"Tipo", 60},
                {"Lotto", 80},  {"TipStock", -1},    {"PosRif", -1},     {"Note", 100},       {"sign", -1},
                {"bpsid", -1},  {"Business Partner", 100}};
    for (const auto& c : cols) {
        grdMov->AddColumn(QString(), QString::fromUtf8(c.header), 0, c.width, c.width >= 0);
        // Each heading whole in the font in use.
        const int col = grdMov->columnCount() - 1;
        if (c.width >= 0)
            grdMov->setColumnWidth(col, std::max(c.width, grdMov->horizontalHeader()->sectionSizeHint(col)));
    }
    grdMov->SetRedraw(true);
    hLine2 = new Line3D(this);
    hLine2->setObjectName(QStringLiteral("hLine2"));
    hLine2->setGeometry(8, 406, 884, 2);
    cmdMag = DocWindows::Button(this, "cmdMag", QStringLiteral(" Magazzino"), "", {8, 416, 110, 30});
    cmdMag->setToolTip(QStringLiteral("Cambia magazzino"));
    cmdLotMat = DocWindows::Button(this, "cmdLotMat", QStringLiteral("Selez. Lotto"), "", {124, 416, 110, 30});
    cmdLotMat->setToolTip(QStringLiteral("Seleziona lotto"));
    cmdOk = DocWindows::Button(this, "cmdOk", QStringLiteral("Conferma"), "OK", {690, 416, 96, 30});
    cmdCancel = DocWindows::Button(this, "cmdCancel", QStringLiteral("Annulla"), "Cancel", {796, 416, 96, 30});
    // The list takes the room the window has beyond its title and its buttons.
    auto* layout = new QVBoxLayout(this);
    // The title is not in the layout. It ends at 32, and the top margin of 40 keeps its space
    // free. The widgets that are in the layout are placed by it, whatever geometry they were given
    // above.
    layout->setContentsMargins(8, 40, 8, 14);
    layout->setSpacing(8);
    layout->addWidget(hLine1);
    layout->addWidget(grdMov, 1);
    layout->addWidget(hLine2);
    layout->addLayout(DocWindows::ButtonRow({cmdMag, cmdLotMat}, {cmdOk, cmdCancel}));

    connect(cmdMag, &QPushButton::clicked, this, [this] { DocWindows::Guarded(kPlace, "cmdMag_Click", [this] { ChangeStore(); }); });
    connect(cmdLotMat, &QPushButton::clicked, this,
            [this] { DocWindows::Guarded(kPlace, "cmdLotMat_Click", [this] { ChooseLot(); }); });
    connect(cmdOk, &QPushButton::clicked, this, [this] { Confirm(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { Cancel(); });
    // The table counts its rows from 0, the methods here count from 1.
    connect(grdMov, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        DocWindows::Guarded(kPlace, "pSetItemDet", [this, row] { SplitLine(row + 1); });
    });
}

void frmDoc2Mov::closeEvent(QCloseEvent* event)
{
    // Closing the window by its frame counts as a cancel.
    OK = false;
    QDialog::closeEvent(event);
}

void frmDoc2Mov::SetLine(int row, const Line& l)
{
    // Rows and columns count from 1 here and from 0 in item(). The text is set first, then the
    // typed value on the same cell.
    auto cell = [&](int col, const QString& text, const QVariant& data) {
        grdMov->SetCellText(row, col, text);
        grdMov->item(row - 1, col - 1)->setData(kDataRole, data);
    };
    cell(colState, l.state, l.state);
    cell(colPos, QString::number(l.row), l.row);
    grdMov->SetCellIcon(row, colPos, l.Out() ? PicOut : PicIn);
    cell(colMat, l.matId, l.matId);
    cell(colText, l.text, l.text);
    cell(colStoreId, QString::number(l.store), l.store);
    cell(colStore, l.storeText, l.storeText);
    cell(colQty, QtyText(l.qty), QVariant::fromValue(l.qty));
    cell(colUM, l.um, l.um);
    cell(colDispo, QtyText(l.dispo), QVariant::fromValue(l.dispo));
    // Some cells hold two fields: here kindText is the text and skchk the data, and likewise note
    // goes with isShort and sign with split. LineAt has to take each field from the same half.
    cell(colKind, l.kindText, l.skchk);
    // A split line shows a dash, but the data keeps the lot, so LineAt doesn't read the dash back
    // as a lot.
    cell(colLot, l.split ? QStringLiteral("-") : l.lot, l.lot);
    cell(colKindKey, l.kind, l.kind);
    cell(colPosRif, QString::number(l.posRif), l.posRif);
    cell(colNote, l.note, l.isShort);
    grdMov->item(row - 1, colNote - 1)->setForeground(l.isShort ? QColor(255, 0, 0) : QColor(0, 0, 0));
    cell(colSign, l.sign, l.split);
    cell(colBpsid, l.bpsid > 0 ? QString::number(l.bpsid) : QString(), l.bpsid);
    cell(colBp, l.bpText, l.bpText);
}

int frmDoc2Mov::AddLine(const Line& line)
{
    const int row = grdMov->AddRow();
    for (int c = 1; c <= grdMov->Columns(); ++c)
        grdMov->SetCellText(row, c, QString());
    // The row number is the grid's own, whatever the caller passed in, because split rows are
    // matched to their line by it.
    Line l = line;
    l.row = row;
    SetLine(row, l);
    return row;
}

Line frmDoc2Mov::LineAt(int row) const
{
    // The row has to be from 1 to Rows(), as the item is used unchecked. A field added to Line
    // needs a cell in both SetLine and LineAt, or the next edit loses it.
    auto d = [&](int col) { return grdMov->item(row - 1, col - 1)->data(kDataRole); };
    Line l;
    l.row = d(colPos).toInt();
    l.state = d(colState).toString();
    l.matId = d(colMat).toString();
    l.text = d(colText).toString();
    l.store = d(colStoreId).toInt();
    l.storeText = d(colStore).toString();
    l.qty = d(colQty).value<Quantity>();
    l.um = d(colUM).toString();
    l.dispo = d(colDispo).value<Quantity>();
    l.kindText = grdMov->CellText(row, colKind);
    l.skchk = d(colKind).toBool();
    l.lot = d(colLot).toString();
    l.kind = d(colKindKey).toString();
    l.posRif = d(colPosRif).toInt();
    l.note = grdMov->CellText(row, colNote);
    l.isShort = d(colNote).toBool();
    l.sign = grdMov->CellText(row, colSign);
    l.split = d(colSign).toBool();
    l.bpsid = d(colBpsid).toInt();
    l.bpText = d(colBp).toString();
    return l;
}

std::vector<Line> frmDoc2Mov::Lines() const
{
    std::vector<Line> out;
    for (int r = 1; r <= grdMov->Rows(); ++r)
        out.push_back(LineAt(r));
    return out;
}

std::vector<Split> frmDoc2Mov::SplitsOf(int row) const
{
    std::vector<Split> out;
    for (const Split& s : m_splits)
        if (s.row == row)
            out.push_back(s);
    return out;
}

void frmDoc2Mov::UpdateConfirm()
{
    bool anyShort = false;
    for (int r = 1; r <= grdMov->Rows(); ++r)
        anyShort = anyShort || LineAt(r).isShort;
    // A single short line is enough to withhold the button; with no lines at all it is shown.
    cmdOk->setVisible(!anyShort);
    cmdOk->setEnabled(!anyShort);
}

// The line's availability as at build: its store, its batch, and its partner
// for the partner kinds.
void frmDoc2Mov::Recheck(Line& l, const QString& fixedNote)
{
    cProdStock* pes = App().PeS();
    const qint32 partner = StockKinds::PartnerKind(StockKinds::Parse(l.kind)) ? l.bpsid : 0;
    // Without the stock service the availability is taken as 0, so an outgoing line that is
    // subject to the check comes out short for any quantity above 0.
    l.dispo = pes ? pes->GetGiacMat(l.matId, QString::number(l.store), l.kind, l.lot, partner) : Quantity(0);
    // Incoming lines, lines with skchk set and split lines that have split rows are never short.
    // For the others, 10 going out against 8 available is short, 10 against 10 is not. The split
    // rows are looked up by l.row, so it has to be the line's grid row.
    l.isShort = l.Out() && !l.skchk && !(l.split && !SplitsOf(l.row).empty()) && l.qty > l.dispo;
    // A shortage takes the place of the caller's note, so the note of the edit shows only when the
    // line can be covered.
    l.note = l.isShort ? QStringLiteral("Manca Disponibilità") : fixedNote;
}

void frmDoc2Mov::ChangeStore()
{
    const int row = grdMov->SelectedRow();
    if (row == 0) {
        modMessage::MsgBox(QStringLiteral("selezionare una riga valida"), modMessage::Information, modMessage::UserTitle);
        return;
    }
    Line l = LineAt(row);
    MatchDef def;
    // The present store goes in as the code, and the chosen one comes back in the same struct.
    // When SelectStore returns false the grid has not been touched.
    def.sCode = QString::number(l.store);
    cMaterials* mat = App().MatMan();
    if (!mat) {
        cApplication::ShowNotAvailable();
        return;
    }
    if (!mat->SelectStore(def, nullptr))
        return;
    l.store = def.sCode.toInt();
    l.storeText = def.sText;
    Recheck(l, QStringLiteral("Modificato magazzino di destinazione"));
    SetLine(row, l);
    UpdateConfirm();
}

void frmDoc2Mov::ChooseLot()
{
    const int row = grdMov->SelectedRow();
    if (row == 0) {
        modMessage::MsgBox(QStringLiteral("selezionare una riga valida"), modMessage::Information, modMessage::UserTitle);
        return;
    }
    Line l = LineAt(row);
    // Only lines in state LM take a lot; Confirm goes by the same mark when it asks for one.
    if (l.state != u"LM") {
        modMessage::MsgBox(QStringLiteral("Il materiale '%1' non ha la gestione a lotti").arg(l.matId),
                           modMessage::Information, modMessage::UserTitle);
        return;
    }
    cMaterials* mat = App().MatMan();
    if (!mat) {
        cApplication::ShowNotAvailable();
        return;
    }
    const QString lot = mat->SelectLot(l.matId);
    // An empty answer leaves the line as it is.
    if (lot.isEmpty())
        return;
    l.lot = lot;
    Recheck(l, QStringLiteral("Lotto definito"));
    SetLine(row, l);
    UpdateConfirm();
}

void frmDoc2Mov::SplitLine(int row)
{
    if (row < 1 || row > grdMov->Rows())
        return;
    Line l = LineAt(row);
    frmDoc2MovItm dlg(this);
    dlg.txtMatID->setText(l.matId);
    dlg.lblDesc->setText(l.text);
    dlg.SetStore(l.store, l.storeText);
    dlg.lblUM->setText(l.um);
    dlg.Qty = l.qty;
    dlg.txtQty->setText(QtyText(l.qty));
    dlg.tStock = l.kind;
    dlg.Sign = l.sign;
    dlg.BPSID = l.bpsid;
    cMaterials* mat = App().MatMan();
    // Without the material manager this is false, and the lot fields are hidden.
    dlg.MatLot = mat && mat->GetMaterialAttr(9, l.matId).toLongLong() == 1;
    dlg.lbMalolLot->setVisible(dlg.MatLot);
    dlg.cmbMatLot->setVisible(dlg.MatLot);
    if (dlg.MatLot)
        dlg.SetLot(l.lot);
    // The line's earlier split rows go back in, so opening a split line again starts from them.
    dlg.Fill(SplitsOf(row));
    modModal::ShowModal(dlg);
    if (!dlg.OK)
        return;
    // The dialog's rows replace the earlier ones of this line, and those of other lines are kept.
    // The dialog's rows are copied one by one because each has to be given this line's number
    // before it is stored.
    std::vector<Split> kept;
    for (const Split& s : m_splits)
        if (s.row != row)
            kept.push_back(s);
    const std::vector<Split> rows = dlg.Rows();
    for (Split s : rows) {
        s.row = row;
        kept.push_back(s);
    }
    std::stable_sort(kept.begin(), kept.end(), [](const Split& a, const Split& b) { return a.row < b.row; });
    m_splits = kept;
    // A split with no rows leaves the line as it was; otherwise the split
    // rows cover the line.
    if (!rows.empty()) {
        l.split = true;
        // Set directly, in keeping with Recheck, which also exempts a split line that has rows.
        // The availability shown stays as it was.
        l.isShort = false;
        l.note = QStringLiteral("Lotto definito");
        SetLine(row, l);
    }
    UpdateConfirm();
}

void frmDoc2Mov::Confirm()
{
    // Lots are demanded only with LotMat set. The check stops at the first LM line that has
    // neither a lot of its own nor a split, and the window stays open for the user to mend it.
    if (LotMat) {
        for (int r = 1; r <= grdMov->Rows(); ++r) {
            const Line l = LineAt(r);
            if (l.state == u"LM" && l.lot.isEmpty() && !l.split) {
                modMessage::MsgBox(QStringLiteral("Selezionare il lotto per la posizione %1").arg(l.row),
                                   modMessage::Exclamation, modMessage::UserTitle);
                return;
            }
        }
    }
    OK = true;
    // Hidden rather than closed, as closeEvent would set OK back to false.
    hide();
}

void frmDoc2Mov::Cancel()
{
    OK = false;
    hide();
}
