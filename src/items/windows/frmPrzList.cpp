/*
 * Edits one price list in a grid: rows come from the database, from the material master data or by
 * hand, and are changed in place and written back. Side bar clicks reach ItemClick, which starts
 * the load, take, add, delete, find, print, save or close step. Two keys matter throughout: BoxKey
 * is what the combos name now, while m_gridKey is the list the rows came from, and saving and
 * deleting follow the latter when it is set. The grid is the only store of the rows, with exact
 * numbers and the values last read kept as item data beside the texts. SetListType must run before
 * use, as the constructor adds neither bar entries nor grid columns.
 */
#include "windows/frmPrzList.h"

#include "cApplication.h"
#include "cBase.h"
#include "cHGlass.h"
#include "cImageList.h"
#include "cMaterials.h"
#include "clsDB.h"
#include "controls/CTexNum.h"
#include "controls/cExplorerBar.h"
#include "controls/cGrid.h"
#include "controls/cPickCombo.h"
#include "modDBMain.h"
#include "modMessage.h"
#include "services/modServices.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QVBoxLayout>

using cPriceRows::ListKey;
using cPriceRows::Row;

namespace {

// Writing and reading share this separator, so a text made by PriceText can be read back by
// ReadNumber in EndEdit. Under an Italian locale, for instance, both use the comma.
QChar Point() { return QLocale().decimalPoint().at(0); }

// Price "0.00###" and discount "0.0#", the number kept beside the text.
QString PriceText(const std::optional<Currency>& v)
{
    return v ? cPriceRows::NumberText(*v, 2, 4, Point()) : QString();
}
QString DiscountText(const std::optional<Rate>& v)
{
    return v ? cPriceRows::NumberText(*v, 1, 4, Point()) : QString();
}
QVariant Kept(const std::optional<Currency>& v) { return v ? QVariant::fromValue(*v) : QVariant(); }
// An absent number and a zero stay distinct: no value is kept as an invalid variant and comes back
// as nullopt, while a price of 0 comes back as 0.
std::optional<Currency> FromKept(const QVariant& v)
{
    return v.isValid() && !v.isNull() ? std::optional<Currency>(v.value<Currency>()) : std::nullopt;
}
// The list's row as read, kept beside the item code: nothing for none.
QVariant Kept(const std::optional<cPriceRows::Stored>& s)
{
    // The order price, unit, discount is a contract with LoadedFromKept, which reads the entries
    // by position.
    return s ? QVariant(QVariantList{Kept(s->price), s->unit, Kept(s->discount)}) : QVariant();
}
std::optional<cPriceRows::Stored> LoadedFromKept(const QVariant& v)
{
    // An invalid variant means the row has no stored values, as with one added by hand. That
    // differs from a stored row whose price is missing, which gives a list with an invalid first
    // entry.
    if (!v.isValid())
        return std::nullopt;
    const QVariantList l = v.toList();
    return cPriceRows::Stored{FromKept(l.value(0)), l.value(1).toString(), FromKept(l.value(2))};
}

// Prefix for the places Guard reports, giving for example "Form frmPrzList->ebList_ItemClick".
const QString Place = QStringLiteral("Form frmPrzList->");

} // namespace

// With an owner the form is still a window of its own, through Qt::Window, yet is destroyed with
// the owner. The child widgets belong to their Qt parents, which is why the destructor has nothing
// to delete.
frmPrzList::frmPrzList(cApplication& app, QWidget* owner)
    : QWidget(owner, owner ? Qt::Window : Qt::WindowFlags()), m_app(app)
{
    setObjectName(QStringLiteral("frmPrzList"));
    ebList = new cExplorerBar(this);
    ebList->setObjectName(QStringLiteral("ebList"));
    ebList->setFixedWidth(200);
    grdPrz = new cGrid(this);
    grdPrz->SetEditsInPlace(true);
    grdPrz->setObjectName(QStringLiteral("grdPrz"));
    grdPrz->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdPrz->setSelectionMode(QAbstractItemView::SingleSelection);
    cmbList = new cPickCombo(this);
    cmbList->setObjectName(QStringLiteral("cmbList"));
    cmbList->setEditable(true);
    // The text is read-only because the code that counts sits in the combo's tag. Typing would let
    // the visible text and the tag drift apart; only SetList and SetPartner write both.
    cmbList->lineEdit()->setReadOnly(true);
    cmbBPar = new cPickCombo(this);
    cmbBPar->setObjectName(QStringLiteral("cmbBPar"));
    cmbBPar->setEditable(true);
    cmbBPar->lineEdit()->setReadOnly(true);
    picPos = new QWidget(this);
    picPos->setObjectName(QStringLiteral("picPos"));
    auto* pl = new QVBoxLayout(picPos);
    pl->setContentsMargins(2, 2, 2, 2);
    pl->addWidget(new QLabel(QStringLiteral("Codice Materiale"), picPos));
    txtMatCode = new QLineEdit(picPos);
    txtMatCode->setObjectName(QStringLiteral("txtMatCode"));
    pl->addWidget(txtMatCode);
    pl->addWidget(new QLabel(QStringLiteral("Descrizione"), picPos));
    txtTxEx = new QLineEdit(picPos);
    txtTxEx->setObjectName(QStringLiteral("txtTxEx"));
    pl->addWidget(txtTxEx);
    // Both cell editors are children of the viewport, not of the grid, so the rectangle from
    // visualRect can be used in StartEdit without converting coordinates.
    txtEdit = new QLineEdit(grdPrz->viewport());
    txtEdit->setObjectName(QStringLiteral("txtEdit"));
    txtEdit->hide();
    cmbUM = new cPickCombo(grdPrz->viewport());
    cmbUM->setObjectName(QStringLiteral("cmbUM"));
    cmbUM->setEditable(true);
    cmbUM->hide();
    NumBox = new CTexNum(this);
    NumBox->FormatMask = QStringLiteral("0.00");
    NumBox->IsDecimal = true;
    NumBox->SelectOnEntry = true;
    NumBox->SetTextBox(txtEdit);
    // Rows are made as tall as the line edit wants to be, so that an editor laid over a cell isn't
    // cut off.
    grdPrz->SetDefaultRowHeight(txtEdit->sizeHint().height());

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ebList);
    layout->addWidget(grdPrz, 1);
    resize(760, 520);

    connect(ebList, &cExplorerBar::ItemClick, this, [this](cExplorerBar::Item* item) {
        if (item)
            Guard("ebList_ItemClick", [this, item] { ItemClick(item->Key()); });
    });
    connect(cmbList, &cPickCombo::dropDown, this, [this] { Guard("cmbList_DropDown", [this] { PickList(); }); });
    connect(cmbBPar, &cPickCombo::dropDown, this, [this] { Guard("cmbBPar_DropDown", [this] { PickPartner(); }); });
    connect(cmbUM, &cPickCombo::dropDown, this, [this] { Guard("cmbUM_DropDown", [this] { PickUnit(); }); });
    connect(grdPrz, &cGrid::requestEdit, this,
            [this](int row, int col) { Guard("grdPrz_RequestEdit", [this, row, col] { StartEdit(row, col); }); });
    connect(NumBox, &CTexNum::EnterPressed, this, [this] { Guard("txtEdit_KeyPress", [this] { EndEdit(true); }); });
    connect(cmbUM->lineEdit(), &QLineEdit::returnPressed, this,
            [this] { Guard("cmbUM_KeyPress", [this] { EndEdit(true); }); });
    txtEdit->installEventFilter(this);
    cmbUM->lineEdit()->installEventFilter(this);
}

// Handles the keys that end a cell edit before the editor or the grid sees them. Escape drops the
// input, Tab and Backtab keep it; returning true stops the key there.
bool frmPrzList::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && (watched == txtEdit || watched == cmbUM->lineEdit())) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape) {
            EndEdit(false);
            return true;
        }
        // Tab leaves the cell as Enter does: the grid would otherwise take it
        // to move its current cell, and the editor would keep the focus unasked.
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
            Guard("txtEdit_KeyPress", [this] { EndEdit(true); });
            // EndEdit leaves the editor open when it refuses the number. The focus goes to the
            // grid only if both editors are gone, otherwise the user stays on the refused input.
            if (!txtEdit->isVisible() && !cmbUM->isVisible())
                grdPrz->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

frmPrzList::~frmPrzList() = default;

// Runs a slot's work and reports what it throws. Qt does not support exceptions passing through
// its signal and event code, so the connections that start real work go through here.
void frmPrzList::Guard(const char* place, const std::function<void()>& step)
{
    try {
        step();
    } catch (...) {
        modMessage::ReportCurrentError(Place + QLatin1String(place));
    }
}

// The kind steers the whole form: "S" has no partner combo, "C" asks for a customer and "P" for a
// supplier. The bar and the columns are built anew, which also empties the grid.
void frmPrzList::SetListType(const QString& kind)
{
    m_kind = kind;
    pBuildBar();
    pInitGrid();
}

void frmPrzList::pBuildBar()
{
    try {
        // Painting is off while the bar is rebuilt. Both the normal path and the handler turn it
        // on again, or the bar would stay frozen after an error.
        ebList->setUpdatesEnabled(false);
        ebList->Clear();
        ebList->SetImageList(&m_app.imlBar16());
        using B = cExplorerBar;
        // The keys given here are the strings ItemClick compares with, so a renamed key must
        // change in both places. A null tip skips the tooltip call.
        auto add = [](B::Bar* bar, const char* key, const QString& text, int icon, const QString& tip,
                      int type = B::itLink) {
            B::Item* i = bar->AddItem(QLatin1String(key), text, icon, type);
            if (!tip.isNull())
                i->SetToolTipText(tip);
        };
        const QString none;
        B::Bar* bar = ebList->AddBar(QStringLiteral("BLK1"), QStringLiteral("Gestione listino"));
        bar->SetToolTipText(QStringLiteral("Gestione listini"));
        add(bar, "LIST", QStringLiteral("Seleziona listino"), -1, none, B::itText);
        add(bar, "CDLIST", QStringLiteral("Fitro"), -1, QStringLiteral("Seleziona codice listino"), B::itText);
        bar->AddControl(cmbList);
        const bool customer = m_kind == QLatin1String("C");
        if (m_kind != QLatin1String("S")) {
            add(bar, "BPST", customer ? QStringLiteral("Seleziona Cliente") : QStringLiteral("Seleziona Fornitore"), -1,
                none, B::itText);
            add(bar, "BPSID", QStringLiteral("Fitro"), -1,
                customer ? QStringLiteral("Seleziona codice Cliente") : QStringLiteral("Seleziona codice Fornitore"),
                B::itText);
            bar->AddControl(cmbBPar);
        } else {
            // The combo is a child of the form but sits in no layout. Unless hidden it would
            // appear loose at the form's corner when no bar takes it in.
            cmbBPar->hide();
        }
        add(bar, "LOAD", QStringLiteral("Visualizza listino"), 6, QStringLiteral("Visualizza"));
        add(bar, "CDLAN", QStringLiteral("Rileva da anagr."), 6, QStringLiteral("Rileva codici materiali da anagrafica"));
        add(bar, "ADDLST", QStringLiteral("Aggiungi materiale "), 6, QStringLiteral("Aggiunge un nuovo materiale"));
        add(bar, "DELLST", QStringLiteral("Elimina materiale "), 6,
            QStringLiteral("Elimina il materiale selezionato dal listino"));
        bar = ebList->AddBar(QStringLiteral("FILTER"), QStringLiteral("Cerca dati materiale"));
        add(bar, "FILTER2", QStringLiteral("Fitro"), 8, none, B::itText);
        bar->AddControl(picPos);
        add(bar, "SRC", QStringLiteral("Cerca"), 28, QStringLiteral("Cerca il materiale "));
        bar = ebList->AddBar(QStringLiteral("OPT"), QStringLiteral("Opzioni"));
        bar->SetToolTipText(QStringLiteral("Opzioni varie"));
        add(bar, "PRT", QStringLiteral("Stampa lista"), 21, QStringLiteral(""));
        add(bar, "SAVE", QStringLiteral("Salva e Chiudi"), 26, QStringLiteral("Salva i dati e chiude la finestra"));
        add(bar, "CANC", QStringLiteral("Annulla"), 26, QStringLiteral(""));
        ebList->setUpdatesEnabled(true);
    } catch (...) {
        ebList->setUpdatesEnabled(true);
        modMessage::ReportCurrentError(QStringLiteral("pSetCmdBar of Form frmNListForm"));
    }
}

void frmPrzList::pInitGrid()
{
    try {
        // Dropping the old columns first keeps a second SetListType from appending another set.
        // The order of the AddColumn calls must match the col constants by which the cells are
        // addressed.
        grdPrz->setColumnCount(0);
        grdPrz->setRowCount(0);
        grdPrz->AddColumn(QStringLiteral("State"), QString(), 0, -1, false);
        grdPrz->AddColumn(QStringLiteral("Material"), QStringLiteral("Cod. Materiale"), 0, 100, true);
        grdPrz->AddColumn(QStringLiteral("Desc"), QStringLiteral("Descrizione"), 0, 250, true);
        grdPrz->AddColumn(QStringLiteral("Prz"), QStringLiteral("Prezzo"), 2, 50, true);
        grdPrz->AddColumn(QStringLiteral("UM"), QStringLiteral("UM"), 0, 40, true);
        // Carries the row's unit type, which has no title because it serves PickUnit: the choice
        // of units is made for that type.
        grdPrz->AddColumn(QStringLiteral("UMType"), QString(), 0, -1, false);
        grdPrz->AddColumn(QStringLiteral("Sconto"), QStringLiteral("Sconto"), 2, 50, true);
        grdPrz->setTextElideMode(Qt::ElideRight);
        grdPrz->setWordWrap(false);
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("pInitList of Form frmNListForm"));
    }
}

// Takes the codes from the combos' tags, not from their visible texts, so a tag must be set before
// this is called.
ListKey frmPrzList::BoxKey() const
{
    return {m_kind, modServices::ControlTag(cmbList), modServices::ControlTag(cmbBPar)};
}

// The list that a save or delete goes to. Rows on a grid that was never loaded, such as hand-added
// ones, have no list of their own yet and go to the one in the boxes.
ListKey frmPrzList::TargetKey() const { return m_gridKey ? *m_gridKey : BoxKey(); }

// True means stop: the key gave a reason against itself and the user has been told. An empty
// reason lets the caller go on.
bool frmPrzList::Refused(const ListKey& key)
{
    const QString refusal = key.Refusal();
    if (refusal.isEmpty())
        return false;
    modMessage::MsgBox(refusal, modMessage::OkOnly | modMessage::Exclamation, modMessage::UserTitle);
    return true;
}

// True means the caller may go on and replace or drop the rows: there are none, nothing was
// changed, the user declined, or the save worked. False comes only from a save that was wanted and
// did not go through.
bool frmPrzList::AskToSave()
{
    if (grdPrz->Rows() == 0 || !m_modified)
        return true;
    if (modMessage::MsgBox(AskSaveText, modMessage::YesNo | modMessage::Information,
                           QStringLiteral("Richiesta conferma")) != modMessage::Yes)
        return true;
    return pSaveList();
}

// Writes one row into the cells, and Rows reads it back. A field added to Row needs a place in
// both, or it is lost on the way through the grid. Rows count from 1 here.
void frmPrzList::SetRow(int row, const Row& r)
{
    const qint32 yellow = 0x80FFFF; // 0x00BBGGRR: red 255, green 255, blue 128
    const QColor face = palette().color(QPalette::Button);
    grdPrz->SetCellText(row, colState, r.state);
    grdPrz->SetCellDetails(row, colMaterial, r.matId, 0, -1, yellow);
    grdPrz->SetCellItemData(row, colMaterial, Kept(r.loaded));
    // The button colour is packed in the same byte order as the yellow above, red lowest. Red 212,
    // green 208, blue 200 gives 0xC8D0D4.
    grdPrz->SetCellDetails(row, colDesc, r.text, 0, -1, qint32(face.red() | face.green() << 8 | face.blue() << 16));
    grdPrz->SetCellDetails(row, colPrz, PriceText(r.price), 2, -1, cGrid::DefaultColor);
    grdPrz->SetCellItemData(row, colPrz, Kept(r.price));
    grdPrz->SetCellText(row, colUM, r.unit);
    grdPrz->SetCellText(row, colUMType, r.unitType);
    grdPrz->SetCellDetails(row, colSconto, DiscountText(r.discount), 2, -1, cGrid::DefaultColor);
    grdPrz->SetCellItemData(row, colSconto, Kept(r.discount));
}

void frmPrzList::Fill(const std::vector<Row>& rows)
{
    grdPrz->SetRedraw(false);
    // Going through zero rows discards the old cells with their item data before the new ones are
    // made. The vector counts from 0 and the grid from 1, so rows[0] lands in grid row 1.
    grdPrz->setRowCount(0);
    grdPrz->setRowCount(int(rows.size()));
    for (int i = 0; i < int(rows.size()); ++i)
        SetRow(i + 1, rows[size_t(i)]);
    grdPrz->SetRedraw(true);
}

// Price and discount come from the item data, not from the shown text, so neither formatting nor
// the locale can alter a number between load and save. The values are given by position and must
// follow the order of Row's fields.
std::vector<Row> frmPrzList::Rows() const
{
    std::vector<Row> rows;
    rows.reserve(size_t(grdPrz->Rows()));
    for (int r = 1; r <= grdPrz->Rows(); ++r)
        rows.push_back({grdPrz->CellText(r, colState), grdPrz->CellText(r, colMaterial), grdPrz->CellText(r, colDesc),
                        FromKept(grdPrz->CellItemData(r, colPrz)), grdPrz->CellText(r, colUM),
                        grdPrz->CellText(r, colUMType), FromKept(grdPrz->CellItemData(r, colSconto)),
                        LoadedFromKept(grdPrz->CellItemData(r, colMaterial))});
    return rows;
}

// The start of load and take: the save question, then the boxes' list and partner.
std::optional<ListKey> frmPrzList::ChosenKey()
{
    // The question comes before the boxes are read, and a save made here still goes to TargetKey,
    // the list the rows came from.
    if (!AskToSave())
        return std::nullopt;
    const ListKey key = BoxKey();
    if (Refused(key))
        return std::nullopt;
    return key;
}

void frmPrzList::LoadList()
{
    try {
        const std::optional<ListKey> chosen = ChosenKey();
        if (!chosen)
            return;
        const ListKey& key = *chosen;
        // Reading ends before the grid is touched, so a failed query leaves the old rows, their
        // key and the modified flag as they were. The key is set only once the new rows are in
        // place.
        const std::vector<Row> rows = cPriceRows::Load(*m_app.DB(), key);
        Fill(rows);
        m_gridKey = key;
        m_modified = false;
    } catch (...) {
        // An exception inside Fill would skip its own SetRedraw(true), so painting is turned on
        // again here.
        grdPrz->SetRedraw(true);
        modMessage::ReportCurrentError(QStringLiteral("LoadList "));
    }
}

void frmPrzList::GetList()
{
    try {
        const std::optional<ListKey> chosen = ChosenKey();
        if (!chosen)
            return;
        const ListKey& key = *chosen;
        cHGlass hourglass;
        std::vector<Row> taken = cPriceRows::Take(*m_app.DB(), key);
        // The grid holds this list's rows or hand-added ones: a change of the
        // boxes has emptied a grid of another list.
        std::vector<Row> grid = Rows();
        // The taken rows are merged into a copy of the grid's rows and the result is shown afresh,
        // so the grid itself changes only in Fill.
        cPriceRows::Merge(grid, std::move(taken));
        Fill(grid);
        m_gridKey = key;
        m_modified = false;
    } catch (...) {
        grdPrz->SetRedraw(true);
        modMessage::ReportCurrentError(QStringLiteral("LoadList "));
    }
}

void frmPrzList::AddList()
{
    try {
        cMaterials* mat = m_app.MatMan();
        const QString id = mat->SearchMaterial(0, QString());
        if (id.isEmpty())
            return;
        // A material appears once in a list: choosing one that is already there selects its row
        // and changes nothing.
        for (int r = 1; r <= grdPrz->Rows(); ++r) {
            if (grdPrz->CellText(r, colMaterial) == id) {
                grdPrz->SetSelectedRow(r);
                return;
            }
        }
        // The new row has no state, no price and no stored values. Its first edit gives it the
        // state "I", because Mark finds no price in it.
        Row row;
        row.matId = id;
        row.text = mat->GetMaterialAttr(0, id).toString();
        row.unit = mat->GetMaterialAttr(6, id).toString();
        row.unitType = m_app.Base()->GetUnitType(row.unit).trimmed();
        const int r = grdPrz->AddRow();
        SetRow(r, row);
        grdPrz->SetSelectedRow(r);
        m_modified = true;
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("AddList "));
    }
}

void frmPrzList::DelList()
{
    try {
        const int r = grdPrz->SelectedRow();
        // Grid rows count from 1, so 0 stands for no selection.
        if (r == 0) {
            modMessage::MsgBox(QStringLiteral("Selezionare una riga del listino!"),
                               modMessage::OkOnly | modMessage::Exclamation, modMessage::UserTitle);
            return;
        }
        const QString id = grdPrz->CellText(r, colMaterial);
        if (modMessage::MsgBox(QStringLiteral("Eliminare il codice ") + id + u'?',
                               modMessage::YesNo | modMessage::Question, modMessage::UserTitle) != modMessage::Yes)
            return;
        // The row shown is deleted from the list it was shown from.
        const ListKey key = TargetKey();
        if (Refused(key))
            return;
        (void)cPriceRows::Delete(*m_app.DB(), key, id, LoadedFromKept(grdPrz->CellItemData(r, colMaterial)));
        // The deletion takes effect in the database at once, without waiting for a save. The row
        // leaves the grid only afterwards, so an exception keeps it visible.
        grdPrz->RemoveRow(r);
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Form frmPrzList->DelList"));
    }
}

// Selects the first row from the top that contains the code or the description, case included.
// Starting from row 1 again, a repeated search with the same input ends on the same row.
void frmPrzList::pFindItem()
{
    const QString code = txtMatCode->text();
    const QString text = txtTxEx->text();
    if (code.isEmpty() && text.isEmpty())
        return;
    for (int r = 1; r <= grdPrz->Rows(); ++r) {
        // The isEmpty tests are needed because contains() is true for an empty string: with only a
        // description entered, row 1 would otherwise match on its code.
        if ((!code.isEmpty() && grdPrz->CellText(r, colMaterial).contains(code, Qt::CaseSensitive)) ||
            (!text.isEmpty() && grdPrz->CellText(r, colDesc).contains(text, Qt::CaseSensitive))) {
            grdPrz->SetSelectedRow(r);
            grdPrz->setFocus();
            return;
        }
    }
}

bool frmPrzList::pSaveList()
{
    try {
        // A cell's number still in its editor, refused again.
        if (!modServices::EndFieldEdits(*this))
            return false;
        // An open editor is closed into its cell before Rows collects the cells; in the other
        // order the number just typed would be missing from the save.
        EndEdit(true);
        const ListKey key = TargetKey();
        // Without a list (or partner) the rows would be written under an empty code.
        if (Refused(key))
            return false;
        std::vector<Row> rows = Rows();
        cPriceRows::Save(*m_app.DB(), key, rows);
        // What is stored now is what a later save may write over.
        for (int r = 1; r <= grdPrz->Rows(); ++r) {
            const Row& row = rows[size_t(r - 1)];
            if (!row.state.isEmpty())
                grdPrz->SetCellItemData(r, colMaterial, Kept(cPriceRows::Stored{row.price, row.unit, row.discount}));
        }
        return true;
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Form frmPrzList->pSaveList"));
        return false;
    }
}

void frmPrzList::ItemClick(const QString& key)
{
    if (key == QLatin1String("LOAD")) {
        LoadList();
    } else if (key == QLatin1String("CDLAN")) {
        GetList();
    } else if (key == QLatin1String("ADDLST")) {
        AddList();
    } else if (key == QLatin1String("DELLST")) {
        DelList();
    } else if (key == QLatin1String("SRC")) {
        pFindItem();
    } else if (key == QLatin1String("PRT")) {
        modServices::PrintGrid(grdPrz, windowTitle());
    } else if (key == QLatin1String("SAVE")) {
        if (pSaveList()) {
            // The modified flag can still be set at this point, after a save or after a declined
            // one. m_closing keeps closeEvent from asking the same question a second time.
            m_closing = true;
            close();
        }
    } else if (key == QLatin1String("CANC")) {
        if (AskToSave()) {
            m_closing = true;
            close();
        }
    }
}

void frmPrzList::closeEvent(QCloseEvent* event)
{
    // The close box asks as "Annulla" does; a failed save keeps the window.
    if (!m_closing && !AskToSave()) {
        event->ignore();
        return;
    }
    // Reset so that a window shown again asks once more when it is closed.
    m_closing = false;
    QWidget::closeEvent(event);
}

// Called after a combo's tag has changed. Choosing the same list again keeps the rows, and rows
// without a list of their own stay too, since they follow the boxes.
void frmPrzList::BoxesChanged()
{
    if (!m_gridKey || *m_gridKey == BoxKey())
        return;
    // The rows stay with the list they came from: saved there when asked, then gone.
    (void)AskToSave();
    grdPrz->setRowCount(0);
    // The key is cleared only after the question, because a save started there finds the old list
    // through it.
    m_gridKey.reset();
    m_modified = false;
}

void frmPrzList::SetList(const QString& code, const QString& text)
{
    // The tag goes first: BoxesChanged compares the grid's key with the tags and would see no
    // change if they still held the old code.
    modServices::SetControlTag(cmbList, code);
    cmbList->setEditText(text);
    BoxesChanged();
}

void frmPrzList::SetPartner(const QString& id, const QString& text)
{
    modServices::SetControlTag(cmbBPar, id);
    cmbBPar->setEditText(text);
    BoxesChanged();
}

void frmPrzList::PickList()
{
    MatchDef def;
    def.sCode = modServices::ControlTag(cmbList);
    if (m_app.MatMan()->SelectPriceList(def, m_kind == QLatin1String("P") ? cMaterials::PurchaseType
                                                                           : cMaterials::SalesType,
                                        QString(), cmbList))
        SetList(def.sCode, def.sText);
}

void frmPrzList::PickPartner()
{
    MatchDef def;
    def.sCode = modServices::ControlTag(cmbBPar);
    cMaterials* mat = m_app.MatMan();
    const bool found = m_kind == QLatin1String("P") ? mat->FindSupplier(def, cmbBPar) : mat->FindCustomer(def, cmbBPar);
    if (found)
        SetPartner(def.sCode, cmbBPar->currentText());
}

void frmPrzList::PickUnit()
{
    // Works only while the unit editor is open, as m_editRow names the row whose unit type is
    // looked up. A choice is written to the cell and ends the edit at once.
    MatchDef def;
    def.sCode = cmbUM->currentText();
    if (m_app.Base()->GetUnitValue(def, grdPrz->CellText(m_editRow, colUMType), nullptr)) {
        cmbUM->setEditText(def.sCode);
        EndEdit(true);
    }
}

void frmPrzList::StartEdit(int row, int col)
{
    // Only price, unit and discount can be edited; a request for another column is ignored.
    if (row < 1 || (col != colPrz && col != colUM && col != colSconto))
        return;
    // An edit still open elsewhere is dropped, not kept. This must come before the two assignments
    // below, since EndEdit sets both fields to 0.
    EndEdit(false);
    m_editRow = row;
    m_editCol = col;
    const QString text = grdPrz->CellText(row, col);
    QWidget* editor = nullptr;
    if (col == colUM) {
        cmbUM->setEditText(text);
        // The starting text is kept as the editor's tag. EndEdit compares with it, so opening and
        // leaving a cell unchanged does not mark the row.
        cmbUM->setProperty(modServices::TagProperty, text);
        editor = cmbUM;
    } else {
        NumBox->IsDecimal = col == colPrz;
        // A discount may run from 0 to 99. The 0 set for a price is no limit, since KeepsBounds is
        // off for that column.
        NumBox->Max = col == colPrz ? 0 : 99;
        // A discount beyond its bounds would give a price below nothing: the
        // discount's editor refuses it, the price's takes any number.
        NumBox->Min = col == colPrz ? QVariant() : QVariant(0);
        NumBox->KeepsBounds = col == colSconto;
        NumBox->WholeDigits = col == colPrz ? CTexNum::AmountDigits : CTexNum::RateDigits;
        NumBox->Caption = grdPrz->model()->headerData(col - 1, Qt::Horizontal).toString();
        txtEdit->setText(text);
        txtEdit->setProperty(modServices::TagProperty, text);
        txtEdit->selectAll();
        editor = txtEdit;
    }
    editor->setFont(grdPrz->font());
    // The model counts rows and columns from 0 and the grid's own calls from 1: grid row 3 is
    // model row 2.
    const QRect cell = grdPrz->visualRect(grdPrz->model()->index(row - 1, col - 1));
    editor->setGeometry(cell.left() + 1, cell.top(), cell.width() - 2, cell.height());
    editor->show();
    editor->raise();
    editor->setFocus();
}

// Must run before the new price is written, because the old price decides the state. A row without
// a price becomes "I"; a priced one with no state becomes "U". Entering 12.50 on a new row gives
// "I", and a later change to 13 leaves it at "I" because the state is no longer empty.
void frmPrzList::Mark(int row)
{
    if (grdPrz->CellItemData(row, colPrz).isNull() || !grdPrz->CellItemData(row, colPrz).isValid())
        grdPrz->SetCellText(row, colState, QStringLiteral("I"));
    else if (grdPrz->CellText(row, colState).isEmpty())
        grdPrz->SetCellText(row, colState, QStringLiteral("U"));
    m_modified = true;
}

void frmPrzList::EndEdit(bool keep)
{
    // A price or discount that is no number, or a discount beyond its
    // bounds, stays in its editor, refused.
    if (keep && m_editCol != colUM && txtEdit->isVisible() && !NumBox->Accepts())
        return;
    // Row and column are copied and cleared before the editors are hidden, so a call arriving in
    // the meantime finds row 0 and writes nothing. Visibility is likewise read before hide(),
    // which would make it false.
    const int row = m_editRow;
    const int col = m_editCol;
    m_editRow = m_editCol = 0;
    const bool wasOpen = txtEdit->isVisible() || cmbUM->isVisible();
    txtEdit->hide();
    cmbUM->hide();
    if (!keep || row < 1 || row > grdPrz->Rows() || !wasOpen)
        return;
    if (col == colUM) {
        const QString unit = cmbUM->currentText().trimmed();
        if (unit == cmbUM->property(modServices::TagProperty).toString())
            return;
        // A changed unit is a change of the row as a price is.
        Mark(row);
        grdPrz->SetCellText(row, colUM, unit);
        return;
    }
    const QString text = txtEdit->text();
    // An empty text leaves the old number in place, as an unchanged one does. An empty unit, by
    // contrast, is taken over above if it differs from the starting text.
    if (text.isEmpty() || text == txtEdit->property(modServices::TagProperty).toString())
        return;
    const std::optional<Currency> value = cPriceRows::ReadNumber(text, Point());
    if (!value)
        return;
    // Reached only with a readable number that was really changed, so a failed read leaves the row
    // unmarked. The text is then formatted from the value, and the exact value is kept beside it
    // for Rows.
    Mark(row);
    if (col == colPrz) {
        grdPrz->SetCellText(row, colPrz, PriceText(value));
        grdPrz->SetCellItemData(row, colPrz, Kept(value));
    } else {
        grdPrz->SetCellText(row, colSconto, DiscountText(value));
        grdPrz->SetCellItemData(row, colSconto, Kept(value));
    }
}
