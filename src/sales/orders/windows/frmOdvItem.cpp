/*
 * Lets the user fill in one sales position and turns the entries into a record. An item that is
 * found brings its unit, VAT group, price list, price and discount; a change to quantity, price or
 * discount then runs pCalcPos, which has CalcDocItem work out the totals held in m_amounts. Pick
 * boxes show a description and keep the code in the control tag, so checks and results read the
 * tag. BPSID has to be set before an item is looked up, and DocOrder before SetPosState.
 * Confirming ends open edits, validates, recomputes and closes; ReadPosition reads the boxes, not
 * m_amounts.
 */
#include "frmOdvItem.h"

#include "CMatBox.h"
#include "DataError.h"
#include "cApplication.h"
#include "cBase.h"
#include "cCalendar.h"
#include "cDocOrder.h"
#include "cImageList.h"
#include "cMaterials.h"
#include "controls/CTexNum.h"
#include "controls/Line3D.h"
#include "controls/cExplorerBar.h"
#include "controls/cPickCombo.h"
#include "controls/modFormat.h"
#include "modMessage.h"
#include "modModal.h"
#include "services/modServices.h"
#include "windows/DocWindows.h"
#include "services/DialogParts.h"

#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using DocWindows::Box;
using DocWindows::Label;
using DocWindows::Pick;

namespace {

const QString Place = QStringLiteral("Form frmOdvItem->");

// Adds this form's prefix, so a connect names its handler alone. pCalcPos and pShowFrame are
// connected without it, because they catch and report their own exceptions.
template <class F>
void Guarded(const char* handler, F&& step)
{
    DocWindows::Guarded(Place, handler, std::forward<F>(step));
}

// The sections share one origin and size and so lie on top of each other; pShowFrame has to pick
// the one to show.
QGroupBox* Section(QWidget* parent, const char* name, const QString& caption)
{
    auto* f = new QGroupBox(caption, parent);
    f->setObjectName(QLatin1String(name));
    f->setGeometry(0, 0, 470, 250);
    return f;
}

// A number read from a box as it shows it, at the decimals the box shows;
// none for an empty box.
template <class T>
std::optional<T> Shown(const QLineEdit* box, int decimals)
{
    const std::optional<T> v = DocWindows::Number<T>(box);
    return v ? std::optional<T>(v->Rounded(decimals)) : std::nullopt;
}

// The number the amounts stand on: what the box shows, or while it holds a
// text that is no number the number it last accepted; an empty box keeps
// the earlier value.
template <class T>
void Keep(T& target, const QLineEdit* box, int decimals)
{
    if (const auto v = CTexNum::Figure<T>(box))
        target = v->Rounded(decimals);
}

// The code behind a pick box, whose text is a description. An empty result means nothing was
// chosen, which is what the Enter handlers and pValidate test for.
QString Code(const QWidget* box) { return modServices::ControlTag(box).trimmed(); }

// Enter on a box: the handler runs, the key goes no further.
class EnterFilter : public QObject
{
public:
    // installEventFilter takes no ownership, so the dialog given as parent is what deletes the
    // filter.
    EnterFilter(QObject* parent, std::function<void()> fn) : QObject(parent), m_fn(std::move(fn)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                m_fn();
                // Returning true consumes the key. Otherwise the Enter would reach QDialog, which
                // presses its default button, and the position could be confirmed while the user
                // is still moving through the boxes.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_fn;
};

} // namespace

// The order matters: widgets first, then the bar and the first section, then the number handlers,
// and the signals last. The starting zeros are therefore written before textChanged is connected
// and set off no calculation.
frmOdvItem::frmOdvItem(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmOdvItem"));
    setWindowTitle(QStringLiteral("Posizione di vendita"));

    ebcShow = new cExplorerBar(this);
    ebcShow->setObjectName(QStringLiteral("ebcShow"));
    ebcShow->setGeometry(0, 0, 170, 300);
    vLine = new Line3D(this);
    vLine->setObjectName(QStringLiteral("vLine"));
    vLine->resize(2, 300);

    fraMat = Section(this, "fraMat", QStringLiteral("Pos. Materiale"));
    Label(fraMat, QStringLiteral("Posizione"), {10, 22, 110, 22});
    txtPos = Box(fraMat, "txtPos", {124, 22, 60, 22});
    txtPos->setReadOnly(true);
    Label(fraMat, QStringLiteral("Codice Articolo"), {10, 50, 110, 22});
    cmbMatID = Pick(fraMat, "cmbMatID", {124, 50, 200, 22});
    lblMatText = Label(fraMat, QStringLiteral("Desc Breve"), {124, 74, 340, 20}, "lblMatText");
    Label(fraMat, QStringLiteral("Testo Pos."), {10, 96, 110, 22});
    txtPText = Box(fraMat, "txtPText", {124, 96, 340, 22});
    Label(fraMat, QStringLiteral("Q.tà Ord."), {10, 124, 110, 22});
    txtQty = Box(fraMat, "txtQty", {124, 124, 100, 22}, true);
    cmbUM = Pick(fraMat, "cmbUM", {230, 124, 150, 22});
    cmdConv = new QPushButton(QStringLiteral("..."), fraMat);
    cmdConv->setObjectName(QStringLiteral("cmdConv"));
    cmdConv->setToolTip(QStringLiteral("Converti unità di misura"));
    // Push buttons in a QDialog are auto-default unless told otherwise, so Enter in a box could
    // open the conversion.
    cmdConv->setAutoDefault(false);
    cmdConv->setGeometry(386, 124, 30, 22);
    Label(fraMat, QStringLiteral("Grp.IVA"), {10, 152, 110, 22});
    cmbGIVA = Pick(fraMat, "cmbGIVA", {124, 152, 200, 22});
    txtIvaPerc = Box(fraMat, "txtIvaPerc", {330, 152, 60, 22}, true);
    txtIvaPerc->setReadOnly(true);
    // The tag carries the bare rate for pCalcPos to parse, since the text gets a percent sign.
    modServices::SetControlTag(txtIvaPerc, QStringLiteral("0"));
    // The longest caption: its box stands after it, alone on its row.
    Label(fraMat, QStringLiteral("Data prevista consegna"), {10, 180, 146, 22});
    cmbDtCons = Pick(fraMat, "cmbDtCons", {160, 180, 120, 22});
    lblCons = Label(fraMat, QStringLiteral("Q.tà Cons."), {10, 208, 110, 22}, "lblCons");
    txtCons = Box(fraMat, "txtCons", {124, 208, 100, 22}, true);
    // Shown by the document only when it opens a position of a delivered document.
    lblCons->setVisible(false);
    txtCons->setVisible(false);

    fraPrice = Section(this, "fraPrice", QStringLiteral("Prezzo"));
    Label(fraPrice, QStringLiteral("Listino di vendita"), {10, 22, 110, 22});
    cmbList = Pick(fraPrice, "cmbList", {124, 22, 220, 22});
    Label(fraPrice, QStringLiteral("Prezzo di Listino"), {10, 50, 110, 22});
    txtPrzList = Box(fraPrice, "txtPrzList", {124, 50, 100, 22}, true);
    txtPrzList->setReadOnly(true);
    Label(fraPrice, QStringLiteral("Prezzo applicato"), {10, 78, 110, 22});
    txtPrz = Box(fraPrice, "txtPrz", {124, 78, 100, 22}, true);
    Label(fraPrice, QStringLiteral("Sconto:"), {10, 106, 110, 22});
    txtDiscount = Box(fraPrice, "txtDiscount", {124, 106, 60, 22}, true);
    txtDiscount->setText(QStringLiteral("0"));
    Label(fraPrice, QStringLiteral("%"), {188, 106, 20, 22});
    Label(fraPrice, QStringLiteral("Tot. Netto"), {10, 140, 110, 22});
    txtValNet = Box(fraPrice, "txtValNet", {124, 140, 100, 22}, true);
    Label(fraPrice, QStringLiteral("Tot. IVA"), {10, 168, 110, 22});
    txtIVA = Box(fraPrice, "txtIVA", {124, 168, 100, 22}, true);
    Label(fraPrice, QStringLiteral("Tot. Importo"), {10, 196, 110, 22});
    txtTotVal = Box(fraPrice, "txtTotVal", {124, 196, 100, 22}, true);
    // pCalcPos fills these boxes and ReadPosition takes them as they stand, so read-only keeps a
    // typed total out of the record.
    for (QLineEdit* e : {txtValNet, txtIVA, txtTotVal}) {
        e->setText(QStringLiteral("0"));
        e->setReadOnly(true);
    }

    fraCtext = Section(this, "fraCtext", QStringLiteral("Testo Stampa"));
    txtCtext = new QPlainTextEdit(fraCtext);
    txtCtext->setObjectName(QStringLiteral("txtCtext"));
    txtCtext->setGeometry(10, 22, 450, 218);
    fraEtext = Section(this, "fraEtext", QStringLiteral("Nota Interna"));
    txtEText = new QPlainTextEdit(fraEtext);
    txtEText->setObjectName(QStringLiteral("txtEText"));
    txtEText->setGeometry(10, 22, 450, 218);

    // Loading: the pictures, the bar and the first section, the number boxes, the item box.
    cmdOk = DocWindows::Button(this, "cmdOk", QStringLiteral("Conferma"), "OK",
                               {ebcShow->width() + 9 + 470 - 210, 270, 100, 30});
    // Both buttons are placed back from the right edge of the section: bar 170, gap 9 and section
    // 470 make 649, so the confirm button starts at 439 and this one at 549, with 10 between them.
    cmdCancel = DocWindows::Button(this, "cmdCancel", QStringLiteral("Annulla"), "Cancel",
                                   {ebcShow->width() + 9 + 470 - 100, 270, 100, 30});
    pSetCmdBar();
    pShowFrame(fraMat);

    m_prz = new CTexNum(this);
    // The mask shows two to three decimals, and 3 is also what pCalcPos and ReadPosition pass for
    // the price. The quantity mask below goes with their 5 in the same way. Change mask and number
    // together, or the amounts rest on digits the user does not see.
    m_prz->FormatMask = QStringLiteral("#,##0.00#");
    m_prz->IsDecimal = true;
    m_prz->SelectOnEntry = true;
    m_prz->WholeDigits = CTexNum::AmountDigits;
    m_prz->SetTextBox(txtPrz);
    m_discount = new CTexNum(this);
    m_discount->FormatMask = QStringLiteral("standard");
    m_discount->IsDecimal = true;
    m_discount->SelectOnEntry = true;
    m_discount->Min = 0;
    m_discount->Max = 100;
    m_discount->WholeDigits = CTexNum::RateDigits;
    m_discount->SetTextBox(txtDiscount);
    m_qty = new CTexNum(this);
    m_qty->FormatMask = QStringLiteral("#,##0.00###");
    m_qty->IsDecimal = true;
    m_qty->SelectOnEntry = true;
    // A negative quantity is let through here and by pValidate, which refuses a missing or zero
    // one.
    m_qty->AsNegative = true;
    m_qty->WholeDigits = CTexNum::QuantityDigits;
    m_qty->SetTextBox(txtQty);
    // A box refused at the confirm is shown with its section.
    connect(m_qty, &CTexNum::Refused, this, [this] { pShowFrame(fraMat); });
    for (CTexNum* n : {m_prz, m_discount})
        connect(n, &CTexNum::Refused, this, [this] { pShowFrame(fraPrice); });

    m_mat = DocWindows::ItemBox(this, cmbMatID);

    connect(m_mat, &CMatBox::MaterialFound, this, [this] { Guarded("cMat_MaterialFound", [this] { pMaterialFound(); }); });
    // pCalcPos writes to the three total boxes, none of which is connected here, so a calculation
    // does not set off another.
    for (QLineEdit* e : {txtQty, txtPrz, txtDiscount})
        connect(e, &QLineEdit::textChanged, this, [this] { pCalcPos(); });
    connect(cmbList, &cPickCombo::dropDown, this, [this] { Guarded("cmbList_DropDown", [this] { cmbList_DropDown(); }); });
    connect(cmbGIVA, &cPickCombo::dropDown, this, [this] { Guarded("cmbGIVA_DropDown", [this] { cmbGIVA_DropDown(); }); });
    connect(cmbUM, &cPickCombo::dropDown, this, [this] { Guarded("cmbUM_DropDown", [this] { cmbUM_DropDown(); }); });
    connect(cmbDtCons, &cPickCombo::dropDown, this,
            [this] { Guarded("cmbDtCons_DropDown", [this] { cmbDtCons_DropDown(); }); });
    connect(cmdConv, &QPushButton::clicked, this, [this] { Guarded("cmdConv_Click", [this] { cmdConv_Click(); }); });
    connect(cmdOk, &QPushButton::clicked, this, [this] { Guarded("cmdOk_Click", [this] { cmdOk_Click(); }); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { Guarded("cmdCancel_Click", [this] { cmdCancel_Click(); }); });
    txtQty->installEventFilter(new EnterFilter(this, [this] { Guarded("txtQty_KeyPress", [this] { txtQty_Enter(); }); }));
    cmbUM->installEventFilter(new EnterFilter(this, [this] { Guarded("cmbUM_KeyPress", [this] { cmbUM_Enter(); }); }));
    cmbGIVA->installEventFilter(
        new EnterFilter(this, [this] { Guarded("cmbGIVA_KeyPress", [this] { cmbGIVA_Enter(); }); }));
    DocWindows::CalendarOnly(cmbDtCons);
}

frmOdvItem::~frmOdvItem() = default;

void frmOdvItem::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    try {
        DocWindows::FitPositionDialog(*this, ebcShow, vLine, cmdCancel);
    } catch (...) {
        // The layout is cosmetic.
    }
}

bool frmOdvItem::PriceRestricted()
{
    return App().CheckAuth(QStringLiteral("NPRIC0")) || App().CheckAuth(QStringLiteral("NPRIC1"));
}

// Meant to run once, from the constructor: a second call would add the bar again and connect its
// click twice.
void frmOdvItem::pSetCmdBar()
{
    try {
        ebcShow->setUpdatesEnabled(false);
        ebcShow->SetImageList(&App().imlBar16());
        cExplorerBar::Bar* bar = ebcShow->AddBar(QStringLiteral("ITEM"), QStringLiteral("Pos. Vendita"));
        bar->SetToolTipText(QStringLiteral("Posizione del documento di vendita"));
        DocWindows::AddBarItems(*ebcShow, "ITEM",
                                {{"VIEW1", "Pos. Materiale", "Informazioni della posizione materiale"},
                                 {"VIEW2", "Prezzo", "Informazioni sul prezzo"},
                                 {"VIEW4", "Testo stampa", "Testo da stampare con la conferma ordine"},
                                 {"VIEW3", "Nota Interna", "Note della posizione"}},
                                !PriceRestricted());
        ebcShow->setUpdatesEnabled(true);
        connect(ebcShow, &cExplorerBar::ItemClick, this, [this](cExplorerBar::Item* item) {
            const QString key = item->Key();
            // The keys do not follow the order on the bar: "VIEW4" is the printed text and "VIEW3"
            // the internal note. An unknown key gives null and leaves the present section showing.
            QGroupBox* target = key == QLatin1String("VIEW1")   ? fraMat
                                : key == QLatin1String("VIEW2") ? fraPrice
                                : key == QLatin1String("VIEW4") ? fraCtext
                                : key == QLatin1String("VIEW3") ? fraEtext
                                                                : nullptr;
            if (target)
                pShowFrame(target);
        });
    } catch (...) {
        // Painting was switched off at the start of the try block; without this line a failure
        // halfway would leave the bar frozen.
        ebcShow->setUpdatesEnabled(true);
        modMessage::ReportCurrentError(QStringLiteral("pSetCmdBar of Form frmOdvItem"));
    }
}

void frmOdvItem::pShowFrame(QGroupBox* frame)
{
    try {
        DocWindows::ShowSection({fraMat, fraPrice, fraCtext, fraEtext}, frame, ebcShow);
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("pShowFrame of Form frmOdvItem"));
    }
}

// Reads the mode of DocOrder, so that pointer has to be set first; without it the state alone
// decides. "OP" outside view mode stays editable, while another state, or "OP" in view mode, makes
// the form read-only.
void frmOdvItem::SetPosState(const QString& state)
{
    m_posState = state;
    const bool viewOnly = DocOrder && DocOrder->Mode() == cDocOrder::ViewMode;
    if (state.trimmed() == QLatin1String("OP") && !viewOnly) {
        setWindowTitle(QStringLiteral("Modifica posizione di vendita"));
    } else {
        setWindowTitle(QStringLiteral("Visualizza posizione di vendita"));
        modServices::SetFormViewOnly(*this);
        // From here on pCalcPos returns at once, so amounts written into the boxes stay as they
        // are instead of being computed again.
        NotEditable = true;
    }
}

// ---- Item, prices, VAT, units ------------------------------------------------------

void frmOdvItem::pSetVat(const QString& code)
{
    cBase& base = *App().Base();
    // The calculation is left to the caller: neither the VAT group nor its rate is connected to
    // pCalcPos.
    modServices::SetControlTag(cmbGIVA, code);
    cmbGIVA->setEditText(base.GetCIVAText(code));
    const Rate rate = base.GetCIVAPerc(code);
    modServices::SetControlTag(txtIvaPerc, rate.ToString());
    txtIvaPerc->setText(rate.ToPlainDisplay() + QLatin1Char('%'));
}

// Replaces list price, discount and applied price for the item in cmbMatID, so a price typed
// earlier is lost. The customer goes into the price lookup; the discount lookup gets an empty one
// in either case.
void frmOdvItem::pReadPrices(const QString& list, const QString& customerForPrice)
{
    cMaterials& mat = *App().MatMan();
    const QString item = cmbMatID->currentText().trimmed();
    const Currency price = mat.GetListPrice(list, QStringLiteral("S"), item, customerForPrice);
    const Rate discount = mat.GetListDiscount(list, QStringLiteral("S"), item, QString());
    txtPrzList->setText(modFormat::FormatStandard(price));
    txtDiscount->setText(modFormat::FormatStandard(discount));
    // Copying the text rather than the price makes the applied price start with exactly the digits
    // of the list price box.
    txtPrz->setText(txtPrzList->text());
}

// The item text goes in first because pReadPrices reads it back from cmbMatID. The VAT rate comes
// before the prices because a changed discount or price text already starts a calculation, which
// would otherwise use the previous item's rate.
void frmOdvItem::pMaterialFound()
{
    cMaterials& mat = *App().MatMan();
    cBase& base = *App().Base();
    const QString item = m_mat->MatID;
    const QString text = mat.GetMaterialAttr(0, item).toString();
    cmbMatID->setEditText(item);
    lblMatText->setText(text);
    txtPText->setText(text);
    QString unit = mat.GetMaterialAttr(7, item).toString().trimmed();
    // Attribute 7 is preferred, and attribute 6 steps in when it is blank; cmdConv_Click uses
    // attribute 6 as the base of its conversion.
    if (unit.isEmpty())
        unit = mat.GetMaterialAttr(6, item).toString().trimmed();
    modServices::SetControlTag(cmbUM, unit);
    cmbUM->setEditText(base.GetUnitDescription(unit));
    pSetVat(mat.GetMaterialAttr(10, item).toString().trimmed());
    const QString list = mat.GetMaterialAttr(12, item).toString().trimmed();
    modServices::SetControlTag(cmbList, list);
    cmbList->setEditText(mat.GetListText(list, QStringLiteral("S")));
    pReadPrices(list, BPSID);
    txtQty->setFocus();
    // Needed although the price boxes are connected: textChanged stays silent when a text is set
    // to what it already was, for example with two items priced 10 that differ in their VAT rate.
    pCalcPos();
}

void frmOdvItem::cmbList_DropDown()
{
    MatchDef def;
    def.sCode = Code(cmbList);
    // When the selection returns false, code, text and prices stay as they were.
    if (!App().MatMan()->SelectPriceList(def, QStringLiteral("S"), BPSID, cmbList))
        return;
    modServices::SetControlTag(cmbList, def.sCode);
    cmbList->setEditText(def.sCode.isEmpty() ? QString() : App().MatMan()->GetListText(def.sCode, QStringLiteral("S")));
    // Read again without the customer.
    pReadPrices(def.sCode, QString());
    pCalcPos();
}

void frmOdvItem::cmbGIVA_DropDown()
{
    MatchDef def;
    def.sCode = Code(cmbGIVA);
    if (!App().Base()->GetGIVA(def, cmbGIVA))
        return;
    pSetVat(def.sCode);
    pCalcPos();
}

// No calculation follows, because the unit is not among the values pCalcPos puts into m_amounts.
void frmOdvItem::cmbUM_DropDown() { DocWindows::PickUnit(cmbUM); }

void frmOdvItem::cmbDtCons_DropDown() { DocWindows::PickDate(cmbDtCons); }

void frmOdvItem::cmdConv_Click()
{
    const QString item = cmbMatID->currentText().trimmed();
    // Without an item there is no base unit to convert with, so the click has no effect.
    if (item.isEmpty())
        return;
    const QString base = App().MatMan()->GetMaterialAttr(6, item).toString().trimmed();
    if (DocWindows::ConvertUnit(this, item, base, cmbUM, txtQty))
        pCalcPos();
}

// An empty quantity holds the focus. With a unit code present, as after an item that brings its
// unit, the next stop is the conversion button; otherwise the unit has to be picked first.
void frmOdvItem::txtQty_Enter()
{
    if (txtQty->text().trimmed().isEmpty())
        return;
    if (!Code(cmbUM).isEmpty())
        cmdConv->setFocus();
    else
        cmbUM->setFocus();
}

void frmOdvItem::cmbUM_Enter()
{
    if (!Code(cmbGIVA).isEmpty())
        cmdOk->setFocus();
    else
        cmbGIVA->setFocus();
}

// A price in the box leads on to the confirm button. An empty one opens the price section, except
// for a price-restricted user, for whom Enter then does nothing.
void frmOdvItem::cmbGIVA_Enter()
{
    if (!txtPrz->text().trimmed().isEmpty())
        cmdOk->setFocus();
    else if (!PriceRestricted())
        pShowFrame(fraPrice);
}

// ---- Amounts, check, confirmation ------------------------------------------------------

void frmOdvItem::pCalcPos()
{
    try {
        if (NotEditable)
            return;
        // m_amounts outlives the call, so Keep can fall back on the last figure: while a quantity
        // of 5 is cleared to type 12, the totals still stand on 5.
        Keep(m_amounts.Price, txtPrz, 3);
        Keep(m_amounts.Qty, txtQty, 5);
        // An empty discount box is no discount.
        if (txtDiscount->text().trimmed().isEmpty())
            m_amounts.DiscPerc = Rate();
        else
            Keep(m_amounts.DiscPerc, txtDiscount, 2);
        const QString vat = Code(cmbGIVA);
        // Without a VAT code the last code and rate stay in m_amounts. A rate tag that does not
        // parse counts as zero.
        if (!vat.isEmpty()) {
            m_amounts.IvaID = vat;
            m_amounts.IvaPerc = Rate::Parse(modServices::ControlTag(txtIvaPerc)).value_or(Rate());
        }
        // Inputs and results share m_amounts: price, quantity, discount and VAT go in, and the
        // three totals are read from it afterwards.
        App().Docs()->CalcDocItem(m_amounts);
        txtTotVal->setText(modFormat::FormatAmount(m_amounts.TotVal));
        txtIVA->setText(modFormat::FormatAmount(m_amounts.IvaVal));
        txtValNet->setText(modFormat::FormatAmount(m_amounts.NetVal));
        modServices::SetControlTag(txtTotVal, m_amounts.TotVal.ToString());
        modServices::SetControlTag(txtIVA, m_amounts.IvaVal.ToString());
    } catch (...) {
        modMessage::ReportCurrentError(Place + QStringLiteral("pCalcPos"));
    }
}

// Stops at the first refusal, so one message appears at a time. An exception counts as a refusal
// too, which keeps cmdOk_Click from closing the dialog.
bool frmOdvItem::pValidate()
{
    try {
        auto refuse = [](const QString& text) {
            modMessage::MsgBox(text, modMessage::Exclamation, modMessage::UserTitle);
            return false;
        };
        if (cmbMatID->currentText().trimmed().isEmpty())
            return refuse(QStringLiteral("Selezionare il codice del materiale!"));
        if (Code(cmbGIVA).isEmpty())
            return refuse(QStringLiteral("Indicare codice IVA"));
        const std::optional<Quantity> qty = Shown<Quantity>(txtQty, 5);
        // Tested after rounding to 5 decimals: 0.000004 becomes zero and is refused, while -3
        // passes.
        if (!qty || qty->IsZero())
            return refuse(QStringLiteral("Digitare la quantità del documento."));
        if (Code(cmbUM).isEmpty())
            return refuse(QStringLiteral("Indicare l'unità di misura!"));
        // Only emptiness is refused: a price of 0 is accepted.
        if (txtPrz->text().trimmed().isEmpty())
            return refuse(QStringLiteral("Indicare il prezzo di vendita!"));
        // The box does not hold its limits itself: a discount beyond them would pay the customer.
        const Rate discount = Shown<Rate>(txtDiscount, 2).value_or(Rate());
        // An empty box counts as 0 and passes. Rounding comes first, so 100.004 is taken as 100
        // and accepted, while 100.01 is refused.
        if (discount < 0 || discount > 100)
            return refuse(QStringLiteral("Indicare uno sconto compreso tra 0 e 100!"));
        return true;
    } catch (...) {
        modMessage::ReportCurrentError(Place + QStringLiteral("pValidate"));
        return false;
    }
}

void frmOdvItem::cmdOk_Click()
{
    // Ending the field edits comes first, so that pValidate sees finished entries; a failure there
    // stops the confirm before the other checks.
    if (!modServices::EndFieldEdits(*this) || !pValidate())
        return;
    // ReadPosition takes net, VAT and total from their boxes, so they are computed once more from
    // the final entries.
    pCalcPos();
    DialogParts::Close(*this, OK, true);
}

void frmOdvItem::cmdCancel_Click() { DialogParts::Close(*this, OK, false); }

// Does not rely on pValidate having run: quantity and price are demanded here again, while the
// discount and the other amounts become zero when their box is empty.
OdvPosition frmOdvItem::ReadPosition() const
{
    OdvPosition p;
    p.state = m_posState;
    p.matId = cmbMatID->currentText().trimmed();
    p.text = txtPText->text();
    p.unit = Code(cmbUM);
    p.list = Code(cmbList);
    p.vat = Code(cmbGIVA);
    p.etext = txtEText->toPlainText();
    p.ctext = txtCtext->toPlainText();
    // Generic because the two required values differ in type. A missing one throws with the name
    // of its box, as in "Valore mancante in txtQty", so no incomplete record is returned.
    auto required = [](const auto& v, const QLineEdit* box) {
        if (!v)
            DataError::Throw(DataError::InvalidArgument, Place + QStringLiteral("ReadPosition"),
                             QStringLiteral("Valore mancante in %1").arg(box->objectName()));
        return *v;
    };
    p.qty = required(Shown<Quantity>(txtQty, 5), txtQty);
    p.price = required(Shown<Currency>(txtPrz, 3), txtPrz);
    p.listPrice = Shown<Currency>(txtPrzList, 2).value_or(Currency());
    p.discount = Shown<Rate>(txtDiscount, 2).value_or(Rate());
    p.net = Shown<Currency>(txtValNet, 3).value_or(Currency());
    p.vatAmount = Shown<Currency>(txtIVA, 3).value_or(Currency());
    p.total = Shown<Currency>(txtTotVal, 3).value_or(Currency());
    const QString date = cmbDtCons->currentText().trimmed();
    // An empty box gives a null QDate, so a missing date does not reach the date reader.
    p.delivery = date.isEmpty() ? QDate() : cCalendar::ReadDate(date);
    p.delivered = Shown<Quantity>(txtCons, 5);
    return p;
}
