/*
 * Builds the entry form for one movement line and turns its controls into typed values. A found
 * material fills in lot, store and unit; the pick lists and setters for store, unit and partner
 * put the key into the control tag and the description into the visible text, so the getters read
 * the tag. Confirm checks the fields in turn, then sets OK and hides the form, while Cancel and
 * closing clear OK. A caller must therefore test OK before using the values. mDoc comes from
 * outside and is used here just to decide whether a zero quantity is accepted.
 */
#include "windows/frmMovItem.h"

#include "CMatBox.h"
#include "cApplication.h"
#include "cBPartner.h"
#include "cBase.h"
#include "cDocMovM.h"
#include "cMaterials.h"
#include "controls/CTexNum.h"
#include "controls/cPickCombo.h"
#include "modDBMain.h"
#include "modMessage.h"
#include "services/modServices.h"
#include "windows/DocWindows.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

const QString kPlace = QStringLiteral("Form frmMovItem->");

// Captions are decoded as UTF-8 because some hold accented letters, such as "Q.tà Mov.". With the
// default empty name the label gets no object name.
QLabel* Label(QWidget* parent, const char* text, QRect at, const char* name = "")
{
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    if (*name)
        l->setObjectName(QLatin1String(name));
    l->setGeometry(at);
    return l;
}

cPickCombo* Pick(QWidget* parent, const char* name, QRect at)
{
    auto* c = new cPickCombo(parent);
    c->setObjectName(QLatin1String(name));
    // Must be editable: setEditText shows a description that is not an entry of the list, and Qt
    // ignores it on a box that is not editable.
    c->setEditable(true);
    c->setGeometry(at);
    return c;
}

void Warn(const QString& text) { modMessage::MsgBox(text, modMessage::Exclamation, modMessage::UserTitle); }

} // namespace

frmMovItem::frmMovItem(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmMovItem"));
    setWindowTitle(QStringLiteral("Movimento di magazzino"));
    resize(520, 330);
    lblTitle = Label(this, "", {10, 8, 500, 22}, "lblTitle");
    QFont bold = lblTitle->font();
    bold.setBold(true);
    lblTitle->setFont(bold);
    fraMov = new QGroupBox(QStringLiteral("Riga di movimento"), this);
    fraMov->setObjectName(QStringLiteral("fraMov"));
    fraMov->setGeometry(8, 34, 504, 246);
    Label(fraMov, "Codice Articolo", {10, 24, 110, 22});
    cmbMatID = Pick(fraMov, "cmbMatID", {124, 24, 160, 22});
    lblMatDes = Label(fraMov, "Seleziona materiale", {290, 24, 206, 22}, "lblMatDes");
    Label(fraMov, "Magazzino", {10, 54, 110, 22});
    cmbStore = Pick(fraMov, "cmbStore", {124, 54, 230, 22});
    Label(fraMov, "Q.tà Mov.", {10, 84, 110, 22});
    txtQty = new QLineEdit(fraMov);
    txtQty->setObjectName(QStringLiteral("txtQty"));
    txtQty->setGeometry(124, 84, 100, 22);
    optPlus = new QRadioButton(QStringLiteral("+"), fraMov);
    optPlus->setObjectName(QStringLiteral("optPlus"));
    optPlus->setGeometry(230, 84, 40, 22);
    optMinus = new QRadioButton(QStringLiteral("-"), fraMov);
    optMinus->setObjectName(QStringLiteral("optMinus"));
    optMinus->setGeometry(272, 84, 40, 22);
    cmbUM = Pick(fraMov, "cmbUM", {320, 84, 170, 22});
    Label(fraMov, "Tipo Stock", {10, 114, 110, 22});
    cmbStock = new QComboBox(fraMov);
    cmbStock->setObjectName(QStringLiteral("cmbStock"));
    // The order is fixed: StockKind, SetStockKind, PartnerId and StockChanged work with positions
    // 0, 1 and 2, not with the texts.
    cmbStock->addItems({QStringLiteral("Giacenza"), QStringLiteral("Conto Lavoro"), QStringLiteral("Conto terzi")});
    cmbStock->setGeometry(124, 114, 160, 22);
    lblBP = Label(fraMov, "Fornitore/Cliente", {10, 144, 110, 22}, "lblBP");
    cmbBP = Pick(fraMov, "cmbBP", {124, 144, 300, 22});
    // Position 0 became current when the entries were added, before the signal is connected, so
    // the partner row is hidden by hand here.
    lblBP->setVisible(false);
    cmbBP->setVisible(false);
    lblLotto = Label(fraMov, "Lotto", {10, 174, 110, 22}, "lblLotto");
    txtLotto = new QLineEdit(fraMov);
    txtLotto->setObjectName(QStringLiteral("txtLotto"));
    txtLotto->setGeometry(124, 174, 160, 22);
    lblLotto->setVisible(false);
    txtLotto->setVisible(false);
    Label(fraMov, "Testo movimento", {10, 204, 110, 22});
    txtPText = new QLineEdit(fraMov);
    txtPText->setObjectName(QStringLiteral("txtPText"));
    txtPText->setMaxLength(40);
    txtPText->setGeometry(124, 204, 366, 22);
    cmdOk = DocWindows::Button(this, "cmdOk", QStringLiteral("Conferma"), "OK", {310, 290, 96, 30});
    cmdCancel = DocWindows::Button(this, "cmdCancel", QStringLiteral("Annulla"), "Cancel", {414, 290, 96, 30});

    NumQty = new CTexNum(this);
    NumQty->Min = 0.1;
    NumQty->IsDecimal = true;
    NumQty->SelectOnEntry = true;
    NumQty->FormatMask = QStringLiteral("standard");
    NumQty->WholeDigits = CTexNum::QuantityDigits;
    NumQty->SetTextBox(txtQty);
    cMat = DocWindows::ItemBox(this, cmbMatID);

    connect(cMat, &CMatBox::MaterialFound, this,
            [this] { DocWindows::Guarded(kPlace, "cMat_MaterialFound", [this] { MaterialFound(); }); });
    connect(cmbStore, &cPickCombo::dropDown, this, [this] {
        try {
            PickList(cmbStore, "Seleziona Magazzino", "MSTOR", "STOID", true);
        } catch (...) {
            modMessage::ReportCurrentError(QStringLiteral(") nella procedura Form frmMovItem->cmbStore_DropDown"));
        }
    });
    connect(cmbUM, &cPickCombo::dropDown, this, [this] {
        DocWindows::Guarded(kPlace, "cmbUM_DropDown",
                            [this] { PickList(cmbUM, "Seleziona Unità di misura", "BUDM1", "UDMID", false); });
    });
    connect(cmbBP, &cPickCombo::dropDown, this,
            [this] { DocWindows::Guarded(kPlace, "cmbBP_DropDown", [this] { PartnerDropDown(); }); });
    connect(cmbStock, &QComboBox::currentIndexChanged, this, [this] { StockChanged(); });
    connect(cmdOk, &QPushButton::clicked, this, [this] { DocWindows::Guarded(kPlace, "cmdOk_Click", [this] { Confirm(); }); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { Cancel(); });
}

// The document is not owned by the form: the pointer is dropped and nothing is deleted.
frmMovItem::~frmMovItem() { mDoc = nullptr; }

QString frmMovItem::MatId() const { return cmbMatID->currentText().trimmed(); }

// An empty tag converts to 0, so 0 means that no store is chosen.
qint32 frmMovItem::StoreId() const { return modServices::ControlTag(cmbStore).toInt(); }

QString frmMovItem::StoreText() const { return cmbStore->currentText(); }

// An id of 0 or less empties the tag, which Confirm treats as no store, while the text is shown as
// given.
void frmMovItem::SetStore(qint32 store, const QString& text)
{
    modServices::SetControlTag(cmbStore, store > 0 ? QString::number(store) : QString());
    cmbStore->setEditText(text);
}

std::optional<Quantity> frmMovItem::Qty() const
{
    // Tested before the number is read, so that a blank box counts as 0 and not as an unreadable
    // text.
    if (txtQty->text().trimmed().isEmpty())
        return Quantity(0);
    std::optional<Quantity> q = CTexNum::Read<Quantity>(txtQty);
    // The direction is held by the radio buttons, so a typed sign is dropped: "-3" gives 3.
    if (q && *q < Quantity(0))
        q = -*q;
    return q;
}

// False for "-" and also while neither button is checked.
bool frmMovItem::Plus() const { return optPlus->isChecked(); }

QString frmMovItem::Unit() const { return modServices::ControlTag(cmbUM); }

void frmMovItem::SetUnit(const QString& um, const QString& text)
{
    modServices::SetControlTag(cmbUM, um);
    cmbUM->setEditText(text);
}

QString frmMovItem::StockKind() const
{
    switch (cmbStock->currentIndex()) {
    case 0: return QStringLiteral("Stock");
    case 2: return QStringLiteral("OutWk");
    default: return QStringLiteral("InWk");
    }
}

// An empty kind counts as "Stock". An unknown kind changes neither the tooltip nor the selection.
void frmMovItem::SetStockKind(const QString& kind)
{
    if (kind.isEmpty() || kind == u"Stock") {
        txtQty->setToolTip(QStringLiteral("Giacenza"));
        cmbStock->setCurrentIndex(0);
    } else if (kind == u"InWk") {
        txtQty->setToolTip(QStringLiteral("Da Conto Lavoro"));
        cmbStock->setCurrentIndex(1);
    } else if (kind == u"OutWk") {
        txtQty->setToolTip(QStringLiteral("Presso terzi per Conto Lavoro"));
        cmbStock->setCurrentIndex(2);
    }
    // Called directly because setCurrentIndex sends no signal when the position stays the same,
    // and the partner row must still match it.
    StockChanged();
}

qint32 frmMovItem::PartnerId() const
{
    // The position is tested as well as the tag, because StockChanged leaves the partner in a
    // locked box even at position 0.
    return cmbStock->currentIndex() == 0 ? 0 : modServices::ControlTag(cmbBP).toInt();
}

void frmMovItem::SetPartner(qint32 bpsid, const QString& name)
{
    modServices::SetControlTag(cmbBP, bpsid > 0 ? QString::number(bpsid) : QString());
    cmbBP->setEditText(name);
}

QString frmMovItem::Lot() const { return txtLotto->text().trimmed(); }

QString frmMovItem::PText() const { return txtPText->text(); }

// Switching between positions 1 and 2 keeps the chosen partner; going back to 0 clears it unless
// the box is locked.
void frmMovItem::StockChanged()
{
    const int index = cmbStock->currentIndex();
    const bool partner = index == 1 || index == 2;
    lblBP->setVisible(partner);
    cmbBP->setVisible(partner);
    // Free stock has no partner: none is kept hidden in the box.
    if (index == 0 && !modServices::IsLocked(*cmbBP))
        SetPartner(0, QString());
}

void frmMovItem::MaterialFound()
{
    txtLotto->setVisible(false);
    lblLotto->setVisible(false);
    cMaterials* mat = App().MatMan();
    if (!mat)
        return;
    const QString code = cMat->MatID;
    // A material whose attribute 9 is 1 needs a lot. If none is chosen, the handler ends before it
    // writes code, description, store or unit.
    if (mat->GetMaterialAttr(9, code).toLongLong() == 1) {
        const QString lot = mat->SelectLot(code);
        if (lot.isEmpty())
            return;
        txtLotto->setText(lot);
        txtLotto->setVisible(true);
        lblLotto->setVisible(true);
    }
    cmbMatID->setEditText(code);
    lblMatDes->setText(cMat->MatDescription);
    cBase* base = App().Base();
    const QString store = modDBMain::NullToStr(mat->GetMaterialAttr(4, code));
    // An empty store text converts to 0, so SetStore clears the tag and the description, and the
    // store of the material chosen before does not stay behind.
    SetStore(store.toInt(), base && !store.isEmpty() ? base->GetStoreDescription(store) : QString());
    const QString um = modDBMain::NullToStr(mat->GetMaterialAttr(6, code));
    SetUnit(um, base && !um.isEmpty() ? base->GetUnitDescription(um) : QString());
}

// Shared by the store and unit boxes. The present tag goes in as the code, and ShowMatchList hands
// the choice back in the same def; if it returns false, the box keeps its tag and text. The sorted
// argument is passed on as bTextOnly.
void frmMovItem::PickList(cPickCombo* box, const char* title, const char* table, const char* key, bool sorted)
{
    if (modServices::IsLocked(*box))
        return;
    MatchDef def;
    def.sCaption = QString::fromUtf8(title);
    def.sSource = QLatin1String(table);
    def.sCodeField = QLatin1String(key);
    def.sTextField = QStringLiteral("STEXT");
    def.lPicIndex = 2;
    def.bTextOnly = sorted;
    def.sCode = modServices::ControlTag(box);
    if (!modServices::ShowMatchList(def))
        return;
    modServices::SetControlTag(box, def.sCode);
    box->setEditText(def.sText);
}

void frmMovItem::PartnerDropDown()
{
    if (modServices::IsLocked(*cmbBP))
        return;
    cBPartner* bp = App().BPartner();
    if (!bp) {
        cApplication::ShowNotAvailable();
        return;
    }
    QString name;
    const QString id = bp->SearchBP(0, name);
    // A result that is empty, not numeric or 0 leaves the partner as it was.
    if (id.toInt() > 0)
        SetPartner(id.toInt(), name);
}

void frmMovItem::Confirm()
{
    // Comes first so that the checks below see finished field texts; a refusal stops here with the
    // form still open.
    if (!modServices::EndFieldEdits(*this))
        return;
    if (MatId().isEmpty()) {
        Warn(QStringLiteral("Indicare il codice del materiale!"));
        return;
    }
    // The tag is checked, not the visible text, because StoreId reads the tag. The unit below is
    // checked the same way.
    if (modServices::ControlTag(cmbStore).isEmpty()) {
        Warn(QStringLiteral("Indicare il magzzino!"));
        return;
    }
    const std::optional<Quantity> qty = Qty();
    // One reading of the text for the check and for the caller: "0,5" is half a unit.
    if (!qty || (*qty == Quantity(0) && (!mDoc || mDoc->MovType() != cDocMovM::Inventory))) {
        Warn(QStringLiteral("Digitare la quantità del movimento."));
        return;
    }
    if (Unit().isEmpty()) {
        Warn(QStringLiteral("Indicare l'unità di misura!"));
        return;
    }
    // OK carries the answer, since hide() ends the modal show without setting the dialog's result
    // code. The controls stay alive for the caller to read.
    OK = true;
    hide();
}

void frmMovItem::Cancel()
{
    OK = false;
    hide();
}

void frmMovItem::closeEvent(QCloseEvent* event)
{
    // Closing the window counts as cancelling, so an OK left from an earlier show of the same form
    // cannot be taken for a new confirmation.
    OK = false;
    QDialog::closeEvent(event);
}
