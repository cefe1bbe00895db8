/*
 * Builds the dialog for one position of a purchase document and keeps its codes, prices and
 * amounts in step while the user edits. The unit, price list and VAT codes live in the tags of
 * their boxes, whose visible text is a description; the material code is the text of its own box.
 * Choices fill the dependent boxes and lead to pCalcPos, which keeps its result in m_amounts.
 * InitForm must run first, because the document's type decides which boxes and checks apply.
 * Confirming ends open edits, validates, recalculates and closes, after which ReadPosition
 * collects the values.
 */
#include "frmOdaItem.h"

#include "CMatBox.h"
#include "cApplication.h"
#include "cBase.h"
#include "cCalendar.h"
#include "cDocPurch.h"
#include "cImageList.h"
#include "cMaterials.h"
#include "controls/CTexNum.h"
#include "controls/Line3D.h"
#include "controls/cExplorerBar.h"
#include "controls/cPickCombo.h"
#include "controls/modFormat.h"
#include "modMessage.h"
#include "services/modServices.h"
#include "windows/DocWindows.h"
#include "services/DialogParts.h"

#include <QCloseEvent>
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

const QString Place = QStringLiteral("Form frmOdaItem->");
// Passed to the price list lookups in this window, so that they work on purchase lists.
const QString Purchase = QStringLiteral("A");

// Nothing leaves a handler: a failure is reported with this window's place.
template <class F>
void Guarded(const char* handler, F&& step)
{
    DocWindows::Guarded(Place, handler, std::forward<F>(step));
}

// The four sections get the same rectangle and lie on top of each other, so pShowFrame has to
// bring up one at a time. A section of another size would also need the button positions in the
// constructor changed.
QGroupBox* Section(QWidget* parent, const char* name, const QString& caption)
{
    auto* f = new QGroupBox(caption, parent);
    f->setObjectName(QLatin1String(name));
    f->setGeometry(0, 9, 456, 204);
    return f;
}

// A number read as the box shows it (Italian notation); none for an empty box.
template <class T>
std::optional<T> Shown(const QLineEdit* box)
{
    return DocWindows::Number<T>(box);
}

// Returns the code behind a pick box, not the description it shows. Text typed into such a box
// without a choice therefore does not change the code.
QString Code(const QWidget* box) { return modServices::ControlTag(box).trimmed(); }

// Document type 3 carries no VAT box and no obligatory price or VAT code in this window. Without a
// document the answer is false, so the stricter rules apply.
bool Incoming(const cDocPurch* doc) { return doc && doc->OrdType() == 3; }

} // namespace

// Builds the controls first, then the number helpers, and connects the signals last, so that no
// handler runs while a box it reads is still missing. The content that depends on the document is
// left to InitForm.
frmOdaItem::frmOdaItem(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmOdaItem"));
    setWindowTitle(QStringLiteral("Visualizzazione di dettaglio"));

    ebcShow = new cExplorerBar(this);
    ebcShow->setObjectName(QStringLiteral("ebcShow"));
    // Wide enough for its tabs beside the bar's margins; the sections and
    // commands follow its width.
    ebcShow->setGeometry(0, 0, 160, 260);
    vLine = new Line3D(this);
    vLine->setObjectName(QStringLiteral("vLine"));

    frame1 = Section(this, "frame1", QStringLiteral("Pos. Materiale"));
    Label(frame1, QStringLiteral("Posizione"), {10, 22, 100, 22});
    txtPos = Box(frame1, "txtPos", {114, 22, 60, 22}, true, true);
    lblDtCons = Label(frame1, QStringLiteral("Data prevista consegna"), {188, 22, 146, 22}, "lblDtCons");
    cmbDtCons = Pick(frame1, "cmbDtCons", {336, 22, 110, 22});
    Label(frame1, QStringLiteral("Codice Articolo"), {10, 50, 100, 22});
    cmbMatID = Pick(frame1, "cmbMatID", {114, 50, 200, 22});
    lblMatText = Label(frame1, QStringLiteral("Desc Breve"), {114, 74, 330, 20}, "lblMatText");
    Label(frame1, QStringLiteral("Testo Pos."), {10, 96, 100, 22});
    txtPText = Box(frame1, "txtPText", {114, 96, 330, 22});
    txtPText->setMaxLength(100);
    Label(frame1, QStringLiteral("Q.tà Ord."), {10, 124, 100, 22});
    txtQty = Box(frame1, "txtQty", {114, 124, 100, 22}, true);
    cmbUM = Pick(frame1, "cmbUM", {220, 124, 150, 22});
    cmdConv = new QPushButton(QStringLiteral("..."), frame1);
    cmdConv->setObjectName(QStringLiteral("cmdConv"));
    cmdConv->setToolTip(QStringLiteral("Converti unità di misura"));
    cmdConv->setAutoDefault(false);
    cmdConv->setGeometry(376, 124, 30, 22);
    lblIva = Label(frame1, QStringLiteral("Grp.IVA"), {10, 152, 100, 22}, "lblIva");
    cmbGIVA = Pick(frame1, "cmbGIVA", {114, 152, 200, 22});
    txtIvaPerc = Box(frame1, "txtIvaPerc", {320, 152, 60, 22}, true, true);
    // pCalcPos reads the VAT rate from this tag, so it starts out empty rather than undefined.
    modServices::SetControlTag(txtIvaPerc, QString());

    frame2 = Section(this, "frame2", QStringLiteral("Prezzo"));
    Label(frame2, QStringLiteral("Listino di Acquisto"), {10, 22, 110, 22});
    cmbList = Pick(frame2, "cmbList", {124, 22, 220, 22});
    Label(frame2, QStringLiteral("Prezzo di Listino"), {10, 50, 110, 22});
    txtPrzList = Box(frame2, "txtPrzList", {124, 50, 90, 22}, true, true);
    Label(frame2, QStringLiteral("Tot. Netto"), {230, 50, 90, 22});
    txtValNet = Box(frame2, "txtValNet", {324, 50, 100, 22}, true, true);
    Label(frame2, QStringLiteral("Prezzo applicato"), {10, 78, 110, 22});
    txtPrz = Box(frame2, "txtPrz", {124, 78, 90, 22}, true);
    Label(frame2, QStringLiteral("Tot. IVA"), {230, 78, 90, 22});
    txtIVA = Box(frame2, "txtIVA", {324, 78, 100, 22}, true, true);
    Label(frame2, QStringLiteral("Sconto:"), {10, 106, 110, 22});
    txtDiscount = Box(frame2, "txtDiscount", {124, 106, 60, 22}, true);
    txtDiscount->setMaxLength(5);
    Label(frame2, QStringLiteral("%"), {188, 106, 20, 22});
    Label(frame2, QStringLiteral("Tot. Importo"), {230, 106, 90, 22});
    txtTotVal = Box(frame2, "txtTotVal", {324, 106, 100, 22}, true, true);

    Frame3 = Section(this, "Frame3", QStringLiteral("Note"));
    txtEtext = new QPlainTextEdit(Frame3);
    txtEtext->setObjectName(QStringLiteral("txtEtext"));
    txtEtext->setGeometry(8, 20, 440, 176);
    Frame4 = Section(this, "Frame4", QStringLiteral("Nota Interna"));
    txtCtext = new QPlainTextEdit(Frame4);
    txtCtext->setObjectName(QStringLiteral("txtCtext"));
    txtCtext->setGeometry(8, 20, 440, 176);

    // The right edge of the sections: 160 for the bar, 9 for the gap and 456 for the section give
    // 625. Confirm then starts at 444 and Cancel at 539, ending flush with the section.
    const int right = ebcShow->width() + 9 + 456;
    cmdOk = DocWindows::Button(this, "cmdOk", QStringLiteral("Conferma"), "OK", {right - 181, 222, 86, 26});
    cmdCancel = DocWindows::Button(this, "cmdCancel", QStringLiteral("Annulla"), "Cancel", {right - 86, 222, 86, 26});

    m_prz = new CTexNum(this);
    // The mask asks for two decimals and leaves room for up to five, since unit prices can be
    // finer than the amounts.
    m_prz->FormatMask = QStringLiteral("#,#0.00###");
    m_prz->IsDecimal = true;
    m_prz->SelectOnEntry = true;
    m_prz->WholeDigits = CTexNum::AmountDigits;
    m_prz->SetTextBox(txtPrz);
    m_discount = new CTexNum(this);
    m_discount->FormatMask = QStringLiteral("standard");
    m_discount->IsDecimal = true;
    m_discount->SelectOnEntry = true;
    // These bounds describe the permitted range; pValidate still tests it before the position is
    // accepted.
    m_discount->Min = 0;
    m_discount->Max = 100;
    m_discount->WholeDigits = CTexNum::RateDigits;
    m_discount->SetTextBox(txtDiscount);
    m_qty = new CTexNum(this);
    m_qty->FormatMask = QStringLiteral("standard");
    m_qty->IsDecimal = true;
    m_qty->SelectOnEntry = true;
    m_qty->WholeDigits = CTexNum::QuantityDigits;
    m_qty->SetTextBox(txtQty);
    // A box refused at the confirm is shown with its section.
    connect(m_qty, &CTexNum::Refused, this, [this] { pShowFrame(frame1); });
    // Price and discount both sit in the second section, so a refusal of either brings that
    // section forward.
    for (CTexNum* n : {m_prz, m_discount})
        connect(n, &CTexNum::Refused, this, [this] { pShowFrame(frame2); });

    m_mat = DocWindows::ItemBox(this, cmbMatID);

    connect(m_mat, &CMatBox::MaterialFound, this, [this] { Guarded("cMat_MaterialFound", [this] { pMaterialFound(); }); });
    // Only the description is cleared on a cancelled search; unit, VAT code and prices keep their
    // values.
    connect(m_mat, &CMatBox::MaterialCancelled, this, [this] { lblMatText->clear(); });
    // textChanged also fires when the code sets a text, so pCalcPos runs during pReadPrices too,
    // while some boxes still hold old values. The callers run it once more at the end, when the
    // boxes agree.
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
    connect(ebcShow, &cExplorerBar::ItemClick, this, [this](cExplorerBar::Item* item) {
        const QString key = item->Key();
        // A key that matches none of the four sections gives a null target and leaves the current
        // section in place.
        QGroupBox* target = key == u"VIEW1" ? frame1 : key == u"VIEW2" ? frame2 : key == u"VIEW3" ? Frame3
                                                   : key == u"VIEW4"   ? Frame4
                                                                       : nullptr;
        if (target)
            pShowFrame(target);
    });
    DocWindows::CalendarOnly(cmbDtCons);
}

frmOdaItem::~frmOdaItem() = default;

// The document must be stored before the command bar is built, because pSetCmdBar asks Incoming
// about it. A type 3 document then loses its VAT boxes, and the window opens on the material
// section.
void frmOdaItem::InitForm(cDocPurch* doc)
{
    cOrd = doc;
    pSetCmdBar();
    if (Incoming(cOrd))
        for (QWidget* w : std::initializer_list<QWidget*>{cmbGIVA, txtIvaPerc, lblIva})
            w->setVisible(false);
    pShowFrame(frame1);
}

void frmOdaItem::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    try {
        // The exception is swallowed on purpose: it must not pass through Qt's event handling, and
        // a message at each resize would disturb the user.
        DocWindows::FitPositionDialog(*this, ebcShow, vLine, cmdCancel);
    } catch (...) {
        // The layout is cosmetic.
    }
}

void frmOdaItem::closeEvent(QCloseEvent* event)
{
    // Closing the window from its frame counts as a cancel, so a caller that tests OK does not
    // take over the position.
    OK = false;
    QDialog::closeEvent(event);
}

void frmOdaItem::pSetCmdBar()
{
    try {
        // Repainting is held back while the bar is filled. Both the normal path and the catch
        // block switch it on again, otherwise a failure would leave the bar frozen on screen.
        ebcShow->setUpdatesEnabled(false);
        ebcShow->SetImageList(&App().imlBar16());
        cExplorerBar::Bar* bar = ebcShow->AddBar(QStringLiteral("ITEM"), QStringLiteral("Pos. Documento"));
        bar->SetToolTipText(QStringLiteral("Posizione del documento di vendita"));
        bar->SetIconIndex(1);
        // The price entry depends on two conditions: the document is not of type 3, and the user
        // does not carry NPRIC0, the right that bars a user from seeing prices.
        const bool prices = !Incoming(cOrd) && !App().CheckAuth(QStringLiteral("NPRIC0"));
        DocWindows::AddBarItems(*ebcShow, "ITEM",
                                {{"VIEW1", "Pos. Materiale", "Informazioni della posizione materiale"},
                                 {"VIEW2", "Prezzo", "Informazioni sul prezzo"},
                                 {"VIEW3", "Note", "Note della posizione"},
                                 {"VIEW4", "Note interna", "Note interna"}},
                                prices);
        ebcShow->setUpdatesEnabled(true);
    } catch (...) {
        ebcShow->setUpdatesEnabled(true);
        modMessage::ReportCurrentError(QStringLiteral("pSetCmdBar of Form frmNItemForms"));
    }
}

void frmOdaItem::pShowFrame(QGroupBox* frame)
{
    try {
        DocWindows::ShowSection({frame1, frame2, Frame3, Frame4}, frame, ebcShow);
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("pShowFrame of Form frmNItemForm"));
    }
}

// ---- Item, prices, VAT, units ------------------------------------------------------

void frmOdaItem::SetVat(const QString& code)
{
    cBase& base = *App().Base();
    modServices::SetControlTag(cmbGIVA, code);
    cmbGIVA->setEditText(base.GetCIVAText(code));
    const Rate rate = code.isEmpty() ? Rate() : base.GetCIVAPerc(code);
    modServices::SetControlTag(txtIvaPerc, code.isEmpty() ? QString() : rate.ToString());
    txtIvaPerc->setText(code.isEmpty() ? QString() : rate.ToPlainDisplay() + QLatin1Char('%'));
}

// Fetches list price and discount for the item, the list and the supplier in BPSID, reading the
// item from the text of cmbMatID. An empty list gives zero for both without a lookup. Any applied
// price or discount typed before is overwritten.
void frmOdaItem::pReadPrices(const QString& list)
{
    cMaterials& mat = *App().MatMan();
    const QString item = cmbMatID->currentText().trimmed();
    // The supplier's own price only: a purchase list never falls back.
    const Currency price = list.isEmpty() ? Currency() : mat.GetListPrice(list, Purchase, item, BPSID);
    const Rate discount = list.isEmpty() ? Rate() : mat.GetListDiscount(list, Purchase, item, BPSID);
    txtPrzList->setText(modFormat::FormatFixed(price, 2, 5));
    txtDiscount->setText(modFormat::FormatStandard(discount));
    // The applied price starts out equal to the list price and can be edited from there. It copies
    // the formatted text, so both boxes show the same digits.
    txtPrz->setText(txtPrzList->text());
}

// Fills the position from the item found: description, unit, VAT group, default list and, through
// that list, the prices. The list tag is set before pReadPrices runs so that code and prices
// belong together. The cursor then goes to the quantity, which the item does not supply.
void frmOdaItem::pMaterialFound()
{
    cMaterials& mat = *App().MatMan();
    cBase& base = *App().Base();
    const QString item = m_mat->MatID;
    const QString text = m_mat->MatDescription.isEmpty() ? mat.GetMaterialAttr(0, item).toString() : m_mat->MatDescription;
    lblMatText->setText(text);
    // The position text is replaced as well, so a text typed for the previous item does not remain
    // with the new one.
    txtPText->setText(text);
    // Attribute 8 is preferred as the unit; when it is empty, attribute 6 steps in, the same unit
    // cmdConv_Click converts from.
    QString unit = mat.GetMaterialAttr(8, item).toString().trimmed();
    if (unit.isEmpty())
        unit = mat.GetMaterialAttr(6, item).toString().trimmed();
    modServices::SetControlTag(cmbUM, unit);
    cmbUM->setEditText(base.GetUnitDescription(unit));
    SetVat(mat.GetMaterialAttr(11, item).toString().trimmed());
    const QString list = mat.GetMaterialAttr(13, item).toString().trimmed();
    modServices::SetControlTag(cmbList, list);
    cmbList->setEditText(mat.GetListText(list, Purchase));
    pReadPrices(list);
    txtQty->setFocus();
    pCalcPos();
}

void frmOdaItem::cmbList_DropDown()
{
    MatchDef def;
    def.sCode = Code(cmbList);
    // Without a choice the method leaves before touching anything, so a price the user agreed on
    // survives an opened and cancelled list. A choice, even of the same list, reads price and
    // discount afresh.
    if (!App().MatMan()->SelectPriceList(def, Purchase, BPSID, cmbList))
        return;
    modServices::SetControlTag(cmbList, def.sCode.trimmed());
    pReadPrices(def.sCode.trimmed());
    pCalcPos();
}

void frmOdaItem::cmbGIVA_DropDown()
{
    MatchDef def;
    def.sCode = Code(cmbGIVA);
    if (!App().Base()->GetGIVA(def, cmbGIVA))
        return;
    // The text has to be saved before SetVat, which writes the description of the code over it.
    // When the choice comes back without a code, the saved text is put back while tag and rate
    // stay empty.
    const QString text = cmbGIVA->currentText();
    SetVat(def.sCode.trimmed());
    if (def.sCode.trimmed().isEmpty())
        cmbGIVA->setEditText(text);
    pCalcPos();
}

void frmOdaItem::cmbUM_DropDown() { DocWindows::PickUnit(cmbUM); }

void frmOdaItem::cmbDtCons_DropDown() { DocWindows::PickDate(cmbDtCons); }

// Conversion needs an item, because the factor between units belongs to the material; with no item
// the button does nothing. The amounts are recalculated only when ConvertUnit reports a change.
void frmOdaItem::cmdConv_Click()
{
    const QString item = cmbMatID->currentText().trimmed();
    if (item.isEmpty())
        return;
    const QString base = App().MatMan()->GetMaterialAttr(6, item).toString().trimmed();
    if (DocWindows::ConvertUnit(this, item, base, cmbUM, txtQty))
        pCalcPos();
}

// ---- Amounts, check, confirmation ------------------------------------------------------

void frmOdaItem::pCalcPos()
{
    try {
        // With NotEditable set, neither the boxes nor m_amounts are touched, so amounts already
        // stored for the position are not recomputed from the screen.
        if (NotEditable)
            return;
        // An empty box counts as 0; a text that is no number stands for the
        // number the box last accepted.
        const std::optional<Currency> price = CTexNum::Figure<Currency>(txtPrz);
        const std::optional<Quantity> qty = CTexNum::Figure<Quantity>(txtQty);
        const std::optional<Rate> discount = CTexNum::Figure<Rate>(txtDiscount);
        m_amounts.Price = price.value_or(Currency());
        m_amounts.Qty = qty.value_or(Quantity());
        m_amounts.DiscPerc = discount.value_or(Rate());
        const QString vat = Code(cmbGIVA);
        if (!vat.isEmpty()) {
            m_amounts.IvaID = vat;
            // The rate comes from the tag, not from the visible text with its percent sign. A tag
            // that does not parse counts as a rate of zero.
            m_amounts.IvaPerc = Rate::Parse(modServices::ControlTag(txtIvaPerc)).value_or(Rate());
        }
        App().Docs()->CalcDocItem(m_amounts);
        txtTotVal->setText(modFormat::FormatStandard(m_amounts.TotVal));
        txtIVA->setText(modFormat::FormatStandard(m_amounts.IvaVal));
        txtValNet->setText(modFormat::FormatStandard(m_amounts.NetVal));
    } catch (...) {
        // Said once; the amounts shown stay.
        modMessage::ReportCurrentError(Place + QStringLiteral("pCalcPos"));
    }
}

// Checks the fields in order and stops at the first failure, so the user gets one message at a
// time. A failure inside the checks also returns false, which keeps the dialog open.
bool frmOdaItem::pValidate()
{
    try {
        auto refuse = [](const QString& text) {
            modMessage::MsgBox(text, modMessage::Exclamation, modMessage::UserTitle);
            return false;
        };
        const bool incoming = Incoming(cOrd);
        if (cmbMatID->currentText().trimmed().isEmpty())
            return refuse(QStringLiteral("Selezionare il codice del materiale!"));
        // The tag is tested, so a description without a code behind it is refused. Type 3
        // documents are exempt because InitForm hides the box.
        if (Code(cmbGIVA).isEmpty() && !incoming)
            return refuse(QStringLiteral("Indicare codice IVA"));
        // An empty box yields no value and "0" yields a zero; both are refused with the same
        // message.
        const std::optional<Quantity> qty = Shown<Quantity>(txtQty);
        if (!qty || qty->IsZero())
            return refuse(QStringLiteral("Digitare la quantità del documento."));
        if (Code(cmbUM).isEmpty())
            return refuse(QStringLiteral("Indicare l'unità di misura!"));
        // Only an empty box is refused here. A price of 0 passes, which allows goods free of
        // charge.
        if (txtPrz->text().trimmed().isEmpty() && !incoming)
            return refuse(QStringLiteral("Indicare il prezzo di acquisto!"));
        // The box's bounds are not enforced by the box: a discount above 100
        // would give negative amounts.
        const Rate discount = Shown<Rate>(txtDiscount).value_or(Rate());
        if (discount < Rate() || discount > Rate::FromInt(100))
            return refuse(QStringLiteral("Lo sconto deve essere compreso tra 0 e 100."));
        return true;
    } catch (...) {
        modMessage::ReportCurrentError(Place + QStringLiteral("pValidate"));
        return false;
    }
}

void frmOdaItem::cmdOk_Click()
{
    // Open edits are ended before the checks, so that pValidate sees the final contents of the
    // boxes. If either step fails the dialog stays open.
    if (!modServices::EndFieldEdits(*this) || !pValidate())
        return;
    // ReadPosition takes net, VAT and total from m_amounts, so these are refreshed from the final
    // texts before the dialog closes.
    pCalcPos();
    DialogParts::Close(*this, OK, true);
}

void frmOdaItem::cmdCancel_Click() { DialogParts::Close(*this, OK, false); }

// Copies the window into a new position without changing the window. Numbers missing from their
// boxes become zero, and unit, list and VAT are returned as codes rather than descriptions.
OdaPosition frmOdaItem::ReadPosition() const
{
    OdaPosition p;
    p.matId = cmbMatID->currentText().trimmed();
    p.text = txtPText->text();
    p.unit = Code(cmbUM);
    p.list = Code(cmbList);
    p.vat = Code(cmbGIVA);
    p.etext = txtEtext->toPlainText();
    p.ctext = txtCtext->toPlainText();
    p.qty = Shown<Quantity>(txtQty).value_or(Quantity());
    p.price = Shown<Currency>(txtPrz).value_or(Currency());
    // Read back from the box, so it has the decimals shown there and not those the price list may
    // hold beyond them.
    p.listPrice = Shown<Currency>(txtPrzList).value_or(Currency());
    p.discount = Shown<Rate>(txtDiscount).value_or(Rate());
    // The amounts as computed, not as shown: net + VAT = total on the row.
    p.net = m_amounts.NetVal;
    p.vatAmount = m_amounts.IvaVal;
    p.total = m_amounts.TotVal;
    const QString date = cmbDtCons->currentText().trimmed();
    // An empty box gives a null QDate, which marks a position without an expected delivery date.
    p.delivery = date.isEmpty() ? QDate() : cCalendar::ReadDate(date);
    return p;
}
