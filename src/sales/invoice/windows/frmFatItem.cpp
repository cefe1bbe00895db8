/*
 * Edits one invoice position in three pages: material, price and notes. Fill copies a position
 * into the boxes, Read builds one back from them, and pCalcPos runs Read after a change to show
 * net, VAT and total. Unit, price list and VAT group show a description in the box while the code
 * sits in the control's tag, and Read takes the code from there. The m_filling flag holds back the
 * recalculation while several boxes are being written, so code that sets it must clear it before
 * asking for the totals. Confirming ends pending edits, validates, recalculates, then sets OK and
 * hides the window.
 */
#include "frmFatItem.h"

#include "CMatBox.h"
#include "cApplication.h"
#include "cBase.h"
#include "cDocs.h"
#include "cMaterials.h"
#include "controls/CTexNum.h"
#include "controls/cExplorerBar.h"
#include "controls/cPickCombo.h"
#include "cImageList.h"
#include "modMessage.h"
#include "services/modServices.h"
#include "windows/DocWindows.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QVBoxLayout>

using DocWindows::Term;

namespace {

// A locked box is read-only, not disabled: the user cannot type in it, but code still fills it
// with setText.
QLineEdit* Box(QWidget* parent, const char* name, bool locked = false)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(locked);
    return e;
}

// A box as wide as the text, its frame and margins need, neither squeezed
// nor widened by the layout.
void HoldText(QLineEdit& box, const QString& text)
{
    // The width is asked from the current style, because frame and margins differ between styles;
    // a fixed pixel width would cut the text on some of them.
    QStyleOptionFrame option;
    option.initFrom(&box);
    option.lineWidth = box.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &box);
    // The edit keeps two pixels each side and one for the cursor.
    const QSize contents(box.fontMetrics().horizontalAdvance(text) + 2 * 2 + 1, box.fontMetrics().height());
    box.setFixedWidth(box.style()->sizeFromContents(QStyle::CT_LineEdit, &option, contents, &box).width());
}

// Attaches numeric entry rules to a plain line edit. The caller chooses whether negatives are
// allowed and how many whole digits fit; the rest is the same for price, discount and quantity.
CTexNum* Numeric(QObject* owner, QLineEdit* box, bool negative, int digits)
{
    auto* n = new CTexNum(owner);
    n->FormatMask = QStringLiteral("standard");
    n->IsDecimal = true;
    n->SelectOnEntry = true;
    n->AsNegative = negative;
    n->WholeDigits = digits;
    n->SetTextBox(box);
    return n;
}

// Shows two decimals when nothing is lost by it, otherwise the full scale of the type. With S = 6,
// 2.5 equals its own rounding and gets two decimals, while 1.2345 does not and is shown with six,
// so reading the box back does not drop digits.
template <int S>
QString Shown(Fixed<S> v, int decimals = 2)
{
    return v.Rounded(decimals) == v ? v.ToDisplay(decimals) : v.ToDisplay(S);
}

const QString Place = QStringLiteral("Form frmFatItem->");

} // namespace

// An empty box is 0; a text that is no number is refused by its box before
// the position is read, and until then the amounts stand on the number the
// box last accepted.
template <int S>
Fixed<S> frmFatItem::Num(const QLineEdit* box)
{
    return CTexNum::Figure<Fixed<S>>(box).value_or(Fixed<S>());
}

frmFatItem::frmFatItem(cApplication& app, QWidget* owner) : QDialog(owner), m_app(app)
{
    setObjectName(QStringLiteral("frmFatItem"));
    setWindowTitle(QStringLiteral("Visualizzazione di dettaglio"));
    ebcShow = new cExplorerBar(this);
    ebcShow->setObjectName(QStringLiteral("ebcShow"));
    pages = new QStackedWidget(this);

    Frame1 = new QGroupBox(QStringLiteral("Pos. Materiale"), pages);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    txtPos = Box(Frame1, "txtPos", true);
    cmbMatID = Term(Frame1, "cmbMatID");
    cmbMatID->lineEdit()->setMaxLength(50);
    lblMatText = new QLabel(Frame1);
    lblMatText->setObjectName(QStringLiteral("lblMatText"));
    txtPText = Box(Frame1, "txtPText");
    txtPText->setMaxLength(40);
    txtQty = Box(Frame1, "txtQty");
    txtQty->setAlignment(Qt::AlignRight);
    cmbUM = Term(Frame1, "cmbUM");
    cmbGIVA = Term(Frame1, "cmbGIVA");
    txtIvaPerc = Box(Frame1, "txtIvaPerc", true);
    txtIvaPerc->setProperty(modServices::TagProperty, QString());
    // The rate keeps the room of its widest text beside the group's
    // description, which takes the rest of the row and grows as it is picked.
    HoldText(*txtIvaPerc, QStringLiteral("00,00%"));
    {
        auto* f = new QFormLayout(Frame1);
        f->addRow(QStringLiteral("Posizione"), txtPos);
        f->addRow(QStringLiteral("Codice Articolo"), cmbMatID);
        f->addRow(QString(), lblMatText);
        f->addRow(QStringLiteral("Testo Pos."), txtPText);
        auto* q = new QHBoxLayout;
        q->addWidget(txtQty);
        q->addWidget(cmbUM);
        f->addRow(QStringLiteral("Q.tà Ord."), q);
        auto* v = new QHBoxLayout;
        v->addWidget(cmbGIVA);
        v->addWidget(txtIvaPerc);
        f->addRow(QStringLiteral("Grp.IVA"), v);
    }
    Frame2 = new QGroupBox(QStringLiteral("Prezzo"), pages);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    cmbList = Term(Frame2, "cmbList");
    txtPrzList = Box(Frame2, "txtPrzList", true);
    txtPrz = Box(Frame2, "txtPrz");
    txtDiscount = Box(Frame2, "txtDiscount");
    txtDiscount->setMaxLength(5);
    txtValNet = Box(Frame2, "txtValNet", true);
    txtIVA = Box(Frame2, "txtIVA", true);
    txtTotVal = Box(Frame2, "txtTotVal", true);
    for (QLineEdit* e : {txtIVA, txtTotVal})
        e->setProperty(modServices::TagProperty, QString());
    {
        auto* f = new QFormLayout(Frame2);
        f->addRow(QStringLiteral("Codice Listino"), cmbList);
        f->addRow(QStringLiteral("Prezzo di Listino"), txtPrzList);
        f->addRow(QStringLiteral("Prezzo applicato"), txtPrz);
        auto* d = new QHBoxLayout;
        d->addWidget(txtDiscount);
        d->addWidget(new QLabel(QStringLiteral("%"), Frame2));
        f->addRow(QStringLiteral("Sconto:"), d);
        f->addRow(QStringLiteral("Tot. Netto"), txtValNet);
        f->addRow(QStringLiteral("Tot. IVA"), txtIVA);
        f->addRow(QStringLiteral("Tot. Importo"), txtTotVal);
    }
    Frame3 = new QGroupBox(QStringLiteral("Note"), pages);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    txtEText = new QPlainTextEdit(Frame3);
    txtEText->setObjectName(QStringLiteral("txtEText"));
    (new QVBoxLayout(Frame3))->addWidget(txtEText);
    // The order of adding fixes the stack indexes: Frame1 is 0, Frame2 is 1, Frame3 is 2.
    // pShowFrame relies on this when it subtracts one from the page number.
    for (QGroupBox* f : {Frame1, Frame2, Frame3})
        pages->addWidget(f);

    cmdOk = new QPushButton(m_app.imlBar16().Icon(QStringLiteral("OK")), QStringLiteral("Conferma"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdCancel = new QPushButton(m_app.imlBar16().Icon(QStringLiteral("Cancel")), QStringLiteral("Annulla"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // Push buttons in a QDialog are auto-default unless told otherwise, so Enter in a text box
    // could press one and close the window before the position is complete.
    for (QPushButton* b : {cmdOk, cmdCancel})
        b->setAutoDefault(false);
    {
        auto* right = new QVBoxLayout;
        right->addWidget(pages);
        auto* b = new QHBoxLayout;
        b->addStretch();
        b->addWidget(cmdOk);
        b->addWidget(cmdCancel);
        right->addLayout(b);
        auto* h = new QHBoxLayout(this);
        h->addWidget(ebcShow);
        h->addLayout(right, 1);
    }

    // The command panel.
    cExplorerBar::Bar* item = ebcShow->AddBar(QStringLiteral("ITEM"), QStringLiteral("Pos. Vendita"));
    item->SetToolTipText(QStringLiteral("Posizione del documento di vendita"));
    item->SetIconIndex(1);
    item->AddItem(QStringLiteral("VIEW1"), QStringLiteral("Pos. Materiale"), 6)
        ->SetToolTipText(QStringLiteral("Informazioni della posizione materiale"));
    item->AddItem(QStringLiteral("VIEW2"), QStringLiteral("Prezzo"), 6)->SetToolTipText(QStringLiteral("Informazioni sul prezzo"));
    item->AddItem(QStringLiteral("VIEW3"), QStringLiteral("Note"), 6)->SetToolTipText(QStringLiteral("Note della posizione"));
    cExplorerBar::Bar* opt = ebcShow->AddBar(QStringLiteral("OPT"), QStringLiteral("Opzioni"));
    opt->AddItem(QStringLiteral("MOD"), QStringLiteral("Dati Gestione"), 6)
        ->SetToolTipText(QStringLiteral("Visualizza le informazioni di creazione/modifica"));

    // Price and discount refuse negatives; the quantity accepts them, and pValidate rejects only a
    // zero quantity.
    m_prz = Numeric(this, txtPrz, false, CTexNum::AmountDigits);
    m_discount = Numeric(this, txtDiscount, false, CTexNum::RateDigits);
    m_discount->Min = 0;
    m_discount->Max = 100;
    m_qty = Numeric(this, txtQty, true, CTexNum::QuantityDigits);
    // A box refused at the confirm is shown with its page.
    connect(m_qty, &CTexNum::Refused, this, [this] { pShowFrame(1); });
    for (CTexNum* n : {m_prz, m_discount})
        connect(n, &CTexNum::Refused, this, [this] { pShowFrame(2); });

    connect(ebcShow, &cExplorerBar::ItemClick, this, [this](cExplorerBar::Item* i) { ebcShow_ItemClick(i->Key()); });
    // The item-code box: a typed code, or the search of its drop-down, brings the item's defaults.
    m_mat = DocWindows::ItemBox(this, cmbMatID);
    connect(m_mat, &CMatBox::MaterialFound, this, [this] {
        DocWindows::Guarded(QStringLiteral("Form frmFatItem->"), "cMat_MaterialFound",
                            [this] { pSetMaterial(m_mat->MatID.trimmed()); });
    });
    connect(cmbGIVA, &cPickCombo::dropDown, this, [this] { cmbGIVA_DropDown(); });
    connect(cmbList, &cPickCombo::dropDown, this, [this] { cmbList_DropDown(); });
    connect(cmbUM, &cPickCombo::dropDown, this, [this] { cmbUM_DropDown(); });
    // textChanged also fires when code calls setText, not just on typing, hence the m_filling
    // test. The other inputs of the totals, such as the VAT group and the price list, are not
    // connected here; their own handlers call pCalcPos.
    for (QLineEdit* e : {txtQty, txtPrz, txtDiscount})
        connect(e, &QLineEdit::textChanged, this, [this] {
            if (!m_filling)
                pCalcPos();
        });
    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    pShowFrame(1);
}

// The widgets are created with this window or one of its children as parent, so Qt deletes them
// with it and nothing has to be freed here.
frmFatItem::~frmFatItem() = default;

// Maps the document side to the list type passed to every price list lookup in this window: "C"
// gives "S", any other value gives "A".
QString frmFatItem::ListType() const
{
    return FType == QLatin1String("C") ? QStringLiteral("S") : QStringLiteral("A");
}

// Pages count from 1, the stack from 0. A number outside 1 to 3 leaves the current page in place.
void frmFatItem::pShowFrame(int page)
{
    if (page >= 1 && page <= 3)
        pages->setCurrentIndex(page - 1);
}

void frmFatItem::ebcShow_ItemClick(const QString& key)
{
    // "VIEW2" has five characters and its last one is 2, so page 2 opens. If that last character
    // is no digit, digitValue returns -1, which pShowFrame ignores.
    if (key.startsWith(QLatin1String("VIEW")) && key.size() == 5)
        pShowFrame(key.at(4).digitValue());
    else if (key == QLatin1String("MOD") && !sDocID.isEmpty() && m_app.Docs())
        m_app.Docs()->ShowDocChange(QStringLiteral("F"), sDocID, txtPos->text().trimmed());
}

void frmFatItem::Fill(const InvoicePosition& pos)
{
    // Each setText below would otherwise start a calculation on boxes that are half old and half
    // new.
    m_filling = true;
    // The whole position is kept, because Read starts from this copy; fields without a box of
    // their own, such as posid, come back unchanged.
    m_pos = pos;
    // A posid of 0 or less marks a position without a number yet: it shows asterisks, and quantity
    // and price stay blank so that the user has to enter them.
    txtPos->setText(pos.posid > 0 ? QString::number(pos.posid) : QStringLiteral("***"));
    cmbMatID->setEditText(pos.item);
    cMaterials* mat = m_app.MatMan();
    cBase* base = m_app.Base();
    lblMatText->setText(mat && !pos.item.isEmpty() ? mat->GetMaterialAttr(0, pos.item).toString() : QString());
    txtPText->setText(pos.itemText);
    txtQty->setText(pos.posid > 0 ? Shown(pos.qty) : QString());
    modServices::SetControlTag(cmbUM, pos.unit);
    cmbUM->setEditText(base && !pos.unit.isEmpty() ? base->GetUnitDescription(pos.unit) : QString());
    txtPrz->setText(pos.posid > 0 ? Shown(pos.netPrice) : QString());
    txtDiscount->setText(pos.discount.IsZero() ? QString() : Shown(pos.discount));
    modServices::SetControlTag(cmbList, pos.list);
    cmbList->setEditText(mat && !pos.list.isEmpty() ? mat->GetListText(pos.list, ListType()) : QString());
    txtPrzList->setText(Shown(pos.listPrice));
    // The flag must be down before pSetVat, which ends in pCalcPos; with the flag still up that
    // call would return at once and the totals of the previous content would remain.
    m_filling = false;
    // The code's rate of today.
    pSetVat(pos.vatCode);
    txtEText->setPlainText(pos.note);
}

// Sets the code, the description and the rate together, so that they cannot disagree, then
// refreshes the totals. An empty code clears both texts and gives a zero rate.
void frmFatItem::pSetVat(const QString& code)
{
    cBase* base = m_app.Base();
    modServices::SetControlTag(cmbGIVA, code.trimmed());
    const Rate perc = base && !code.trimmed().isEmpty() ? base->GetCIVAPerc(code.trimmed()) : Rate();
    cmbGIVA->setEditText(base && !code.trimmed().isEmpty() ? base->GetCIVAText(code.trimmed()) : QString());
    // The tag keeps the exact rate for Read to parse, while the box shows a shortened form with a
    // percent sign that is meant for the eye only.
    modServices::SetControlTag(txtIvaPerc, perc.ToString());
    // A whole rate is shown without decimals, so 22 becomes 22%; a rate such as 5.5 is shown with
    // two.
    txtIvaPerc->setText(code.trimmed().isEmpty() ? QString() : perc.ToDisplay(perc.Rounded(0) == perc ? 0 : 2) + u'%');
    pCalcPos();
}

// Builds the position from the boxes without changing the window or m_pos, so it can be called at
// any time, even with incomplete input: empty numbers count as zero.
InvoicePosition frmFatItem::Read() const
{
    InvoicePosition p = m_pos;
    p.item = cmbMatID->currentText().trimmed();
    p.itemText = txtPText->text();
    p.qty = Num<6>(txtQty);
    p.unit = modServices::ControlTag(cmbUM).trimmed();
    p.netPrice = Num<4>(txtPrz);
    // An empty discount is none.
    p.discount = Num<4>(txtDiscount);
    p.list = modServices::ControlTag(cmbList).trimmed();
    p.listPrice = Num<4>(txtPrzList);
    p.vatCode = modServices::ControlTag(cmbGIVA).trimmed();
    // Reads back what pSetVat stored with ToString. A tag that does not parse as a rate counts as
    // zero.
    p.vatPercent = Rate::Parse(modServices::ControlTag(txtIvaPerc)).value_or(Rate());
    p.note = txtEText->toPlainText();
    // The amounts are computed last, once quantity, price, discount and rate are in place. With no
    // Docs object they keep the values the position was loaded with.
    if (m_app.Docs())
        InvoiceData::Compute(*m_app.Docs(), p);
    return p;
}

// Writes only to the three total boxes, which are not connected to this method, so it cannot
// trigger itself.
void frmFatItem::pCalcPos()
{
    if (m_filling)
        return;
    // Runs from Qt signals, and an exception must not escape through Qt's event handling, so it is
    // reported here.
    try {
        const InvoicePosition p = Read();
        txtValNet->setText(p.net.ToDisplay(2));
        txtIVA->setText(p.vat.ToDisplay(2));
        // The box shows two decimals, the tag keeps the unrounded figure.
        modServices::SetControlTag(txtIVA, p.vat.ToString());
        txtTotVal->setText(p.total.ToDisplay(2));
        modServices::SetControlTag(txtTotVal, p.total.ToString());
    } catch (...) {
        modMessage::ReportCurrentError(Place + QStringLiteral("pCalcPos"));
    }
}

// Stops at the first failing check, so the user sees one message at a time. An exception is
// reported and counts as a refusal, which keeps the window open.
bool frmFatItem::pValidate()
{
    try {
        // Returns false after the message, so each check can report and leave in a single
        // statement.
        auto refuse = [](const char* text) {
            modMessage::MsgBox(QString::fromUtf8(text), modMessage::Exclamation, modMessage::UserTitle);
            return false;
        };
        if (cmbMatID->currentText().trimmed().isEmpty())
            return refuse("Selezionare il codice del materiale!");
        if (modServices::ControlTag(cmbGIVA).trimmed().isEmpty())
            return refuse("Indicare codice IVA");
        if (Num<6>(txtQty).IsZero())
            return refuse("Digitare la quantità del documento.");
        if (modServices::ControlTag(cmbUM).trimmed().isEmpty())
            return refuse("Indicare l'unità di misura!");
        // Tests the text, not the number: a price typed as 0 is accepted, an empty box is not.
        if (txtPrz->text().trimmed().isEmpty())
            return refuse("Indicare il prezzo di vendita!");
        const Rate discount = Num<4>(txtDiscount);
        // Both ends are allowed: 0 and 100 pass, 100.5 is refused. An empty box reads as 0 and
        // passes.
        if (discount < Rate() || discount > Rate::FromInt(100))
            return refuse("Indicare uno sconto compreso tra 0 e 100!");
        return true;
    } catch (...) {
        modMessage::ReportCurrentError(Place + QStringLiteral("pValidate"));
        return false;
    }
}

void frmFatItem::cmdOk_Click()
{
    // Pending edits are ended first, so that pValidate sees final values; if a box refuses its
    // text, validation is not run and the window stays open.
    if (!modServices::EndFieldEdits(*this) || !pValidate())
        return;
    pCalcPos();
    OK = true;
    // Hiding keeps the window object and its boxes alive, so the position can still be taken with
    // Read afterwards.
    hide();
}

void frmFatItem::cmdCancel_Click()
{
    OK = false;
    hide();
}

// Replaces text, unit, price list, prices and VAT group with the defaults of the item. Quantity,
// discount and note are left as they are.
void frmFatItem::pSetMaterial(const QString& item)
{
    cMaterials* mat = m_app.MatMan();
    cBase* base = m_app.Base();
    // Leaves before the first box is touched, so a missing manager cannot produce a half-changed
    // position.
    if (!mat || !base)
        return;
    const bool sales = FType == QLatin1String("C");
    // Setting the price would otherwise calculate with the VAT group of the previous item.
    m_filling = true;
    cmbMatID->setEditText(item);
    const QString text = mat->GetMaterialAttr(0, item).toString();
    lblMatText->setText(text);
    // Cut to the same 40 characters that txtPText accepts.
    txtPText->setText(text.left(40));
    // Sales and other documents read different attributes for the unit; when theirs is empty,
    // attribute 6 serves both.
    QString unit = mat->GetMaterialAttr(sales ? 7 : 8, item).toString().trimmed();
    if (unit.isEmpty())
        unit = mat->GetMaterialAttr(6, item).toString().trimmed();
    modServices::SetControlTag(cmbUM, unit);
    cmbUM->setEditText(base->GetUnitDescription(unit));
    const QString list = mat->GetMaterialAttr(sales ? 12 : 13, item).toString().trimmed();
    modServices::SetControlTag(cmbList, list);
    cmbList->setEditText(list.isEmpty() ? QString() : mat->GetListText(list, ListType()));
    // An item without a list gets a price of zero and no lookup is made.
    const Currency price = list.isEmpty() ? Currency() : mat->GetListPrice(list, ListType(), item, BPSID);
    txtPrzList->setText(price.ToDisplay(2));
    txtPrz->setText(price.ToDisplay(2));
    m_filling = false;
    // Comes after the flag is cleared, because this call also does the one recalculation for all
    // the boxes set above.
    pSetVat(mat->GetMaterialAttr(sales ? 10 : 11, item).toString().trimmed());
    txtQty->setFocus();
}

void frmFatItem::cmbGIVA_DropDown()
{
    cBase* base = m_app.Base();
    MatchDef def;
    // The current code goes in with the definition and the chosen one comes back in the same
    // field. When the call returns false or the code is empty, the VAT group stays as it was.
    def.sCode = modServices::ControlTag(cmbGIVA);
    if (base && base->GetGIVA(def, cmbGIVA) && !def.sCode.trimmed().isEmpty())
        pSetVat(def.sCode.trimmed());
}

void frmFatItem::cmbList_DropDown()
{
    cMaterials* mat = m_app.MatMan();
    MatchDef def;
    def.sCode = modServices::ControlTag(cmbList);
    // Without a selection the current list and both prices are kept.
    if (!mat || !mat->SelectPriceList(def, ListType(), BPSID, cmbList))
        return;
    modServices::SetControlTag(cmbList, def.sCode.trimmed());
    const Currency price = mat->GetListPrice(def.sCode.trimmed(), ListType(), cmbMatID->currentText().trimmed(), QString());
    txtPrzList->setText(price.ToDisplay(2));
    txtPrz->setText(price.ToDisplay(2));
    // Needed although txtPrz recalculates on change: Qt does not emit textChanged when the new
    // price text equals the old one.
    pCalcPos();
}

void frmFatItem::cmbUM_DropDown()
{
    MatchDef def;
    def.sCaption = QStringLiteral("Seleziona Unità di misura");
    def.sSource = QStringLiteral("BUDM1");
    def.sCodeField = QStringLiteral("UDMID");
    def.sTextField = QStringLiteral("stext");
    def.sCode = modServices::ControlTag(cmbUM);
    // A cancelled list or an empty code keeps the present unit, so tag and description still
    // belong together.
    if (!modServices::ShowMatchList(def) || def.sCode.trimmed().isEmpty())
        return;
    // Code and description are replaced as a pair, since Read and pValidate look only at the tag.
    // The totals are not refreshed here; cmdOk_Click recalculates them before closing.
    modServices::SetControlTag(cmbUM, def.sCode.trimmed());
    cmbUM->setEditText(def.sText);
}
