/*
 * Works out a document discount from the total, one VAT group and either an amount or a
 * percentage, and shows it split into taxable part, VAT and whole. An item found by the item box,
 * or a pick from the group list, leads to SetGroup, which keeps the group's code and its rate in
 * control tags; Calculate and Add work from those tags, not from the visible texts. Calculate must
 * run before Add: each edit of an input clears the results, and Add refuses while they are empty.
 * The signal handlers that reach the application's services run through DocWindows::Guarded, since
 * the lookups here throw when a service is absent.
 */
#include "windows/frmDiscount.h"

#include "CMatBox.h"
#include "TorvikError.h"
#include "cApplication.h"
#include "cBase.h"
#include "cDocDiscount.h"
#include "cDocs.h"
#include "cImageList.h"
#include "clsDB.h"
#include "controls/CTexNum.h"
#include "controls/Line3D.h"
#include "controls/cPickCombo.h"
#include "modMessage.h"
#include "services/modServices.h"
#include "windows/DocWindows.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <functional>

namespace {

const QString kPlace = QStringLiteral("Form frmDiscount->");
// Shared by Calculate and Add, which both refuse to go on without a VAT group.
const QString kSelectItem = QStringLiteral("Selezionare un materiale e il rispettivo codice IVA");

void Warning(const QString& text)
{
    modMessage::MsgBox(text, modMessage::OkOnly | modMessage::Exclamation, modMessage::ErrorTitle);
}

QLabel* Label(QWidget* parent, const QString& text, QRect at)
{
    auto* l = new QLabel(text, parent);
    l->setGeometry(at);
    return l;
}

// Numbers are right-aligned by default; the position text passes false to keep the normal left
// alignment.
QLineEdit* Box(QWidget* parent, const char* name, QRect at, bool numeric = true)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setGeometry(at);
    if (numeric)
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return e;
}

cPickCombo* Combo(QWidget* parent, const char* name, QRect at)
{
    auto* c = new cPickCombo(parent);
    c->setObjectName(QLatin1String(name));
    // Needed for both combos made here: the item code is typed, and the group's line edit, which
    // exists only in an editable combo, is made read-only by the constructor.
    c->setEditable(true);
    c->setGeometry(at);
    return c;
}

// A number kept by the window as text (Italian notation): empty reads 0; a
// text that is not a number is refused with a warning naming the field.
template <class T>
std::optional<T> Number(const QString& text, const QString& field)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return T();
    if (std::optional<T> v = T::ParseDisplay(t))
        return v;
    Warning(QStringLiteral("Il valore di '%1' non è un numero valido").arg(field));
    return std::nullopt;
}

QString Tag(const QWidget* w) { return modServices::ControlTag(w); }

// Never returns null: a missing service becomes a TorvikError, so callers can use the pointer
// without a test.
cDocs* Docs()
{
    cDocs* d = App().Docs();
    if (!d)
        throw TorvikError(91, QStringLiteral("frmDiscount"), QStringLiteral("Servizi dei documenti non disponibili"));
    return d;
}

cBase& Base()
{
    cBase* b = App().Base();
    if (!b)
        throw TorvikError(91, QStringLiteral("frmDiscount"), QStringLiteral("Servizi di base non disponibili"));
    return *b;
}

} // namespace

frmDiscount::frmDiscount(QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("frmDiscount"));
    setWindowTitle(QStringLiteral("Utility di applicazione sconto generale"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(520, 400);

    Pic = new QLabel(this);
    Pic->setObjectName(QStringLiteral("Pic"));
    Pic->setGeometry(10, 8, 40, 40);
    Pic->setPixmap(App().imlBar32().Picture(0));
    QLabel* heading = Label(this, QStringLiteral("Applica sconto a livello documento"), {60, 18, 450, 22});
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    hLine1 = new Line3D(this);
    hLine1->setObjectName(QStringLiteral("hLine1"));
    hLine1->setGeometry(8, 54, 504, 2);

    frame = new QGroupBox(QStringLiteral("Dettaglio sconto"), this);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setGeometry(8, 62, 504, 282);
    Label(frame, QStringLiteral("Codice Articolo"), {10, 24, 110, 22});
    cmbMatID = Combo(frame, "cmbMatID", {124, 24, 180, 24});
    Label(frame, QStringLiteral("Testo Pos."), {10, 54, 110, 22});
    txtPText = Box(frame, "txtPText", {124, 54, 370, 24}, false);
    Label(frame, QStringLiteral("Grp.IVA"), {10, 84, 110, 22});
    cmbGIVA = Combo(frame, "cmbGIVA", {124, 84, 240, 24});
    // The group can be picked but not typed. The visible text is then written only by SetGroup,
    // together with the code in the tag.
    cmbGIVA->lineEdit()->setReadOnly(true);
    Label(frame, QStringLiteral("Grp.IVA"), {372, 84, 50, 22});
    txtIvaPerc = Box(frame, "txtIvaPerc", {424, 84, 70, 24});
    txtIvaPerc->setReadOnly(true);
    Label(frame, QStringLiteral("Imponibile Doc :"), {10, 120, 110, 22});
    txtImpTot = Box(frame, "txtImpTot", {124, 120, 100, 24});
    Label(frame, QStringLiteral("IVA Doc :"), {232, 120, 70, 22});
    txtIVADoc = Box(frame, "txtIVADoc", {304, 120, 80, 24});
    Label(frame, QStringLiteral("Tot Doc :"), {232, 148, 70, 22});
    txtTotDoc = Box(frame, "txtTotDoc", {304, 148, 80, 24});
    Label(frame, QStringLiteral("Sconta 'Tot Doc' del valore di:"), {10, 180, 200, 22});
    txtDiscVal = Box(frame, "txtDiscVal", {214, 180, 100, 24});
    Label(frame, QStringLiteral("oppure sconta a %"), {322, 180, 110, 22});
    txtDiscPerc = Box(frame, "txtDiscPerc", {434, 180, 60, 24});
    cmdCalc = new QPushButton(QStringLiteral("Calcola"), frame);
    cmdCalc->setObjectName(QStringLiteral("cmdCalc"));
    // Push buttons in a dialog are auto-default unless told otherwise, so Enter could otherwise
    // trigger Calcola while the user is still filling in fields.
    cmdCalc->setAutoDefault(false);
    cmdCalc->setGeometry(10, 216, 90, 28);
    Label(frame, QStringLiteral("Imp. Sconto :"), {10, 250, 80, 22});
    txtImpSco = Box(frame, "txtImpSco", {92, 250, 90, 24});
    Label(frame, QStringLiteral("IVA sco.:"), {190, 250, 60, 22});
    txtIVASco = Box(frame, "txtIVASco", {252, 250, 80, 24});
    Label(frame, QStringLiteral("Tot Sco. :"), {340, 250, 64, 22});
    txtTotSco = Box(frame, "txtTotSco", {404, 250, 90, 24});
    for (QLineEdit* result : {txtImpSco, txtIVASco, txtTotSco})
        result->setReadOnly(true);

    hLine2 = new Line3D(this);
    hLine2->setObjectName(QStringLiteral("hLine2"));
    hLine2->setGeometry(8, 352, 504, 2);
    cmdOk = DocWindows::Button(this, "cmdOk", QStringLiteral("Aggiungi"), "OK", {312, 362, 96, 30});
    cmdCancel = DocWindows::Button(this, "cmdCancel", QStringLiteral("Annulla"), "Cancel", {416, 362, 96, 30});

    OK = false;
    m_scoVal = new CTexNum(this);
    m_scoVal->FormatMask = QStringLiteral("standard");
    m_scoVal->IsDecimal = true;
    m_scoVal->SelectOnEntry = true;
    m_scoVal->WholeDigits = CTexNum::AmountDigits;
    m_scoVal->SetTextBox(txtDiscVal);
    m_scoPerc = new CTexNum(this);
    m_scoPerc->FormatMask = QStringLiteral("0.00#####");
    m_scoPerc->IsDecimal = true;
    m_scoPerc->SelectOnEntry = true;
    // 99 itself is allowed. Calculate tests the same limit again before it uses the value.
    m_scoPerc->Max = 99;
    m_scoPerc->WholeDigits = CTexNum::RateDigits;
    m_scoPerc->SetTextBox(txtDiscPerc);
    // The document's amounts, as its window handed them, may be corrected.
    for (QLineEdit* e : {txtImpTot, txtIVADoc, txtTotDoc}) {
        // Owned by the dialog through its parent, so the local pointer can go out of scope while
        // the number handling stays attached to the field.
        auto* n = new CTexNum(this);
        n->FormatMask = QStringLiteral("standard");
        n->IsDecimal = true;
        n->SelectOnEntry = true;
        n->WholeDigits = CTexNum::AmountDigits;
        n->SetTextBox(e);
    }
    // The signals are connected before the remembered item is searched at the end of the
    // constructor; a signal sent earlier would be lost.
    m_mat = DocWindows::ItemBox(this, cmbMatID);
    connect(m_mat, &CMatBox::MaterialFound, this,
            [this] { DocWindows::Guarded(kPlace, "cMat_MaterialFound", [this] { cMat_MaterialFound(); }); });
    connect(m_mat, &CMatBox::MaterialCancelled, this,
            [this] { DocWindows::Guarded(kPlace, "cMat_MaterialCancelled", [this] { cMat_MaterialCancelled(); }); });

    // A changed input makes the shown results stale.
    for (QLineEdit* input : {txtImpTot, txtIVADoc, txtTotDoc, txtDiscVal, txtDiscPerc})
        connect(input, &QLineEdit::textChanged, this, [this] { ClearResults(); });
    // A new item can bring another VAT group, so the results go stale here as well. The position
    // text is not watched because it plays no part in the amounts.
    connect(cmbMatID, &QComboBox::editTextChanged, this, [this] { ClearResults(); });
    connect(cmbGIVA, &cPickCombo::dropDown, this,
            [this] { DocWindows::Guarded(kPlace, "cmbGIVA_DropDown", [this] { PickGroup(); }); });
    connect(cmdCalc, &QPushButton::clicked, this,
            [this] { DocWindows::Guarded(kPlace, "cmdCalc_Click", [this] { Calculate(); }); });
    connect(cmdOk, &QPushButton::clicked, this, [this] { DocWindows::Guarded(kPlace, "cmdOk_Click", [this] { Add(); }); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        OK = false;
        hide();
    });

    // Runs last because it ends in SetGroup and ClearResults, which write to fields that must
    // already exist.
    DocWindows::Guarded(kPlace, "Form_Load", [this] {
        const cDocDiscount::Remembered last = cDocDiscount::Recall(Base());
        m_mat->Search(last.item);
        // The remembered group is only a fallback. If the search has already set a group from the
        // item, that one stays; a remembered code of 0 or less counts as none.
        if (Tag(cmbGIVA).isEmpty() && last.vatCode > 0)
            SetGroup(QString::number(last.vatCode), QString());
    });
}

frmDiscount::~frmDiscount() = default;

// Reads the code held by the item box, whereas Calculate and Add look at the combo's visible text.
QString frmDiscount::AcceptedItem() const { return m_mat->MatID; }

// Takes over the found item's code and description, then its VAT group. SetGroup receives no text
// and so looks it up from the code.
void frmDiscount::cMat_MaterialFound()
{
    cmbMatID->setEditText(m_mat->MatID);
    txtPText->setText(m_mat->MatDescription);
    // An item without a sales VAT code leaves the group to the user.
    const QVariant vat = Docs()->GetMaterialAttr(10, m_mat->MatID);
    SetGroup(vat.isNull() ? QString() : vat.toString().trimmed(), QString());
}

// Drops only the results; the VAT group and the position text stay as they are.
void frmDiscount::cMat_MaterialCancelled() { ClearResults(); }

// The definition carries the current code in and the picked code and text out. When the pick
// returns false, group, rate and results stay untouched.
void frmDiscount::PickGroup()
{
    MatchDef def;
    def.sCode = Tag(cmbGIVA);
    if (!Base().GetGIVA(def, cmbGIVA))
        return;
    SetGroup(def.sCode, def.sText);
}

// The single place that changes the group, so code, text and rate stay in step. Results are
// cleared first, since they were split at the previous rate.
void frmDiscount::SetGroup(const QString& code, const QString& text)
{
    ClearResults();
    modServices::SetControlTag(cmbGIVA, code);
    if (code.isEmpty()) {
        cmbGIVA->setEditText(QString());
        txtIvaPerc->clear();
        modServices::SetControlTag(txtIvaPerc, QString());
        return;
    }
    cBase& base = Base();
    // PickGroup passes the text it got from the list; the other callers pass none and have it
    // looked up by code.
    cmbGIVA->setEditText(text.isEmpty() ? base.GetCIVAText(code) : text);
    const QString rate = base.GetCIVAPerc(code).ToPlainDisplay();
    // The tag holds the bare number for Calculate to parse, while the field adds a percent sign: a
    // rate displayed as 22 is kept as 22 and shown as 22%.
    modServices::SetControlTag(txtIvaPerc, rate);
    txtIvaPerc->setText(rate + u'%');
}

void frmDiscount::ClearResults()
{
    if (m_showing)
        return;
    txtImpSco->clear();
    txtIVASco->clear();
    txtTotSco->clear();
}

// Reads the total from txtTotDoc and leaves the taxable and VAT amounts of the document out of the
// computation. Each refusal returns before any result field is written.
void frmDiscount::Calculate()
{
    // Ends pending field edits first, so the values read below are the finished ones; a refused
    // edit stops the calculation.
    if (!modServices::EndFieldEdits(*this))
        return;
    // A total that cannot be read counts as zero, and a zero total ends the calculation without a
    // message.
    const Currency total = CTexNum::Read<Currency>(txtTotDoc).value_or(Currency());
    if (total.IsZero())
        return;
    if (cmbMatID->currentText().isEmpty() || Tag(cmbGIVA).isEmpty()) {
        Warning(kSelectItem);
        return;
    }
    const QString valText = txtDiscVal->text().trimmed();
    const QString percText = txtDiscPerc->text().trimmed();
    if (valText.isEmpty() && percText.isEmpty()) {
        Warning(QStringLiteral("Indicare un valore di sconto, o una percentuale"));
        return;
    }
    const std::optional<Rate> rate = Number<Rate>(Tag(txtIvaPerc), QStringLiteral("IVA"));
    if (!rate)
        return;
    std::optional<Currency> amount;
    Rate perc;
    // The amount wins when both fields are filled: with 50 as value and 10 as percentage, amount
    // is 50 and perc stays zero. The percentage is read only when the value field is empty.
    if (!valText.isEmpty()) {
        amount = CTexNum::Read<Currency>(txtDiscVal);
    } else {
        perc = CTexNum::Read<Rate>(txtDiscPerc).value_or(Rate());
        // Exactly 99 passes, 99.5 is refused.
        if (perc > Rate(99)) {
            Warning(QStringLiteral("La percentuale di sconto non può superare 99"));
            return;
        }
    }
    const cDocDiscount::Split s = cDocDiscount::Compute(total, perc, amount, *rate);
    // While this is set, ClearResults returns at once, so the three results cannot be wiped
    // halfway through.
    m_showing = true;
    txtImpSco->setText(s.taxable.ToDisplay(2));
    txtIVASco->setText(s.vat.ToDisplay(2));
    txtTotSco->setText(s.whole.ToDisplay(2));
    m_showing = false;
}

void frmDiscount::Add()
{
    // Comes before the test of the results: if ending an edit changes an input's text, the results
    // are cleared and the test below catches it.
    if (!modServices::EndFieldEdits(*this))
        return;
    // An empty total means that nothing was calculated, or that an input has changed since.
    if (txtTotSco->text().isEmpty()) {
        modMessage::MsgBox(QStringLiteral("Attenzione il valore di sconto non è stato ancora calcolato"),
                           modMessage::OkOnly | modMessage::Information, modMessage::ErrorTitle);
        return;
    }
    if (Tag(cmbGIVA).isEmpty()) {
        Warning(kSelectItem);
        return;
    }
    if (!cmbMatID->currentText().isEmpty()) {
        clsDB* db = App().DB();
        if (!db)
            throw TorvikError(91, QStringLiteral("frmDiscount"), QStringLiteral("Connessione al database non impostata"));
        // Saved before OK is set, so if saving throws, the window is neither confirmed nor hidden
        // by this call.
        cDocDiscount::Remember(*db, Base(), cmbMatID->currentText(), Tag(cmbGIVA));
    }
    OK = true;
    hide();
}

// Closing from the title bar is a cancel. Add leaves through hide(), which sends no close event,
// so its OK survives.
void frmDiscount::closeEvent(QCloseEvent* event)
{
    OK = false;
    QDialog::closeEvent(event);
}
