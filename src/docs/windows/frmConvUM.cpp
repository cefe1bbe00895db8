/*
 * Shows a modal dialog that converts a quantity of one item from one unit of measure to another.
 * The caller puts the unit codes into the tags of the two unit boxes and calls init, which fills
 * the texts and runs the window; afterwards it reads OK and the boxes. Convert takes the typed
 * factor or looks one up, and Confirm accepts only after a result exists. The tag of the factor
 * box links the two: it holds the factor last looked up, so that Confirm can notice a changed one
 * and offer to store it.
 */
#include "windows/frmConvUM.h"

#include "TorvikError.h"
#include "cApplication.h"
#include "cUnitConv.h"
#include "clsDB.h"
#include "controls/CTexNum.h"
#include "controls/cPickCombo.h"
#include "modMessage.h"
#include "modModal.h"
#include "services/modServices.h"
#include "windows/DocWindows.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Guarded appends the handler's name, so a failure in Confirm is reported at "Form
// frmConvUM->cmdOk_Click".
const QString kPlace = QStringLiteral("Form frmConvUM->");
const QString kNoConversion = QStringLiteral("Mancano le informazioni di conversione per il materiale indicato");
const QString kBadFactor = QStringLiteral("Il rapporto di conversione indicato non è un numero valido");

// The plain boxes of "Converti": OK only, no icon, the program's title.
void Plain(const QString& text) { modMessage::MsgBox(text, modMessage::OkOnly, modMessage::ErrorTitle); }

QLabel* Label(QWidget* parent, const char* name, const QString& text, QRect at)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(at);
    return l;
}

QLineEdit* Box(QWidget* parent, const char* name, QRect at)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setGeometry(at);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return e;
}

cPickCombo* UnitBox(QWidget* parent, const char* name, QRect at)
{
    auto* c = new cPickCombo(parent);
    c->setObjectName(QLatin1String(name));
    c->setEditable(true);
    // The box is editable so that it can show a text that is not in its list, but the editor is
    // read-only: the unit changes only through the drop-down, which keeps text and tag together.
    c->lineEdit()->setReadOnly(true);
    c->setGeometry(at);
    return c;
}

CTexNum* Number(QObject* owner, QLineEdit* box, const char* mask, int digits)
{
    auto* n = new CTexNum(owner);
    n->IsDecimal = true;
    n->SelectOnEntry = true;
    n->FormatMask = QLatin1String(mask);
    n->WholeDigits = digits;
    n->SetTextBox(box);
    return n;
}

// A box's number as it shows it: 0 when empty; none for a text that is not
// a number (which the box refuses).
template <class T>
std::optional<T> Read(const QLineEdit& box)
{
    // Empty and invalid must stay apart: in Convert an empty factor box means looking the factor
    // up, while text that is no number is refused.
    if (box.text().trimmed().isEmpty())
        return T();
    return CTexNum::Read<T>(&box);
}

QString Tag(const QWidget* w) { return modServices::ControlTag(w); }

} // namespace

frmConvUM::frmConvUM(QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("frmConvUM"));
    setWindowTitle(QStringLiteral("Utility di conversione quantità fra unità di misura"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(420, 230);

    Label1 = Label(this, "Label1", QStringLiteral("Converti unità di misura"), {12, 10, 396, 22});
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    frame = new QGroupBox(QStringLiteral("Dettaglio conversione"), this);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setGeometry(8, 38, 404, 136);
    Label10 = Label(frame, "Label10", QStringLiteral("Q.tà da conv. :"), {12, 28, 110, 22});
    QtyFrom = Box(frame, "QtyFrom", {126, 26, 110, 24});
    UMFrom = UnitBox(frame, "UMFrom", {244, 26, 148, 24});
    Label3 = Label(frame, "Label3", QStringLiteral("Rapporto conv :"), {12, 62, 110, 22});
    factory = Box(frame, "factory", {126, 60, 110, 24});
    Label2 = Label(frame, "Label2", QStringLiteral("Q.tà Convertita:"), {12, 96, 110, 22});
    QtyTo = Box(frame, "QtyTo", {126, 94, 110, 24});
    UMTo = UnitBox(frame, "UMTo", {244, 94, 148, 24});
    cmdConv = new QPushButton(QStringLiteral("Converti"), frame);
    cmdConv->setObjectName(QStringLiteral("cmdConv"));
    cmdConv->setAutoDefault(false);
    cmdConv->setGeometry(244, 59, 148, 26);
    cmdOk = DocWindows::Button(this, "cmdOk", QStringLiteral("Conferma"), "OK", {212, 188, 96, 30});
    cmdCancel = DocWindows::Button(this, "cmdCancel", QStringLiteral("Annulla"), "Cancel", {316, 188, 96, 30});

    m_numFrom = Number(this, QtyFrom, "standard", CTexNum::QuantityDigits);
    // The mask shows at least two and at most seven decimals, as conversion factors need more
    // places than quantities.
    m_numFactor = Number(this, factory, "0.00#####", CTexNum::FactorDigits);
    m_numTo = Number(this, QtyTo, "standard", CTexNum::QuantityDigits);

    // The drop-down opens the match list. Like the button handlers below, it runs through Guarded,
    // so that no exception escapes into Qt's event handling.
    connect(UMFrom, &cPickCombo::dropDown, this,
            [this] { DocWindows::Guarded(kPlace, "UMFrom_DropDown", [this] { PickUnit(*UMFrom); }); });
    connect(UMTo, &cPickCombo::dropDown, this,
            [this] { DocWindows::Guarded(kPlace, "UMTo_DropDown", [this] { PickUnit(*UMTo); }); });
    connect(cmdConv, &QPushButton::clicked, this,
            [this] { DocWindows::Guarded(kPlace, "cmdConv_Click", [this] { Convert(); }); });
    connect(cmdOk, &QPushButton::clicked, this,
            [this] { DocWindows::Guarded(kPlace, "cmdOk_Click", [this] { Confirm(); }); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        OK = false;
        hide();
    });
}

frmConvUM::~frmConvUM() = default;

void frmConvUM::init(const QString& sMatID, const QString& qty, const QString& unitText)
{
    try {
        MatID = sMatID;
        Label1->setText(QStringLiteral("Converti unità per: ") + sMatID);
        QtyFrom->setText(qty);
        UMFrom->setEditText(unitText);
        // "0" stands for no factor looked up yet. A factor typed by hand, say 2.5, therefore
        // differs from it, and Confirm offers to store it.
        modServices::SetControlTag(factory, QStringLiteral("0"));
    } catch (...) {
        // After a failure the window is not shown at all, so the caller continues at once.
        modMessage::ReportErrorEn(QStringLiteral("init of Form frmConvUM"), TorvikError::FromCurrent());
        return;
    }
    // This stays outside the try block, so an error while the window is running is not reported as
    // one of init.
    modModal::ShowModal(*this);
}

void frmConvUM::PickUnit(cPickCombo& box)
{
    MatchDef def;
    def.sSource = QStringLiteral("BUDM1");
    def.sCodeField = QStringLiteral("UDMID");
    def.sTextField = QStringLiteral("stext");
    def.sCaption = QStringLiteral("Seleziona Unità di misura");
    def.sCode = Tag(&box);
    def.iPicMode = 1;
    def.lPicIndex = 2;
    def.bShowPic = true;
    // Cancelling leaves the old unit. Convert reads the code from the tag, so tag and text have to
    // change together.
    if (!modServices::ShowMatchList(def))
        return;
    modServices::SetControlTag(&box, def.sCode);
    box.setEditText(def.sText);
}

// Checks units, quantity and factor in that order and stops with a message at the first one
// missing, leaving the result box as it was.
void frmConvUM::Convert()
{
    if (!modServices::EndFieldEdits(*this))
        return;
    // The codes in the tags are tested, not the visible texts, because the lookup and the storing
    // of a factor use the codes.
    if (Tag(UMFrom).isEmpty() || Tag(UMTo).isEmpty()) {
        Plain(QStringLiteral("Inserire le unità di misura per la conversione"));
        return;
    }
    const std::optional<Quantity> q = Read<Quantity>(*QtyFrom);
    if (!q || q->IsZero()) {
        Plain(QStringLiteral("Digitare la quantità da convertire"));
        return;
    }
    std::optional<Factor> f = Read<Factor>(*factory);
    // Only a negative factor or text that is no number is refused here; zero goes on to the lookup
    // below.
    if (!f || f->Raw() < 0) {
        Plain(kBadFactor);
        return;
    }
    // An empty box or 0 asks for the item's stored factor. If the user typed 2.5, the database is
    // not consulted and the tag keeps its earlier value.
    if (f->IsZero()) {
        clsDB* db = App().DB();
        if (!db)
            throw TorvikError(91, QStringLiteral("frmConvUM"), QStringLiteral("Connessione al database non impostata"));
        f = cUnitConv::FindFactor(*db, MatID, Tag(UMFrom), Tag(UMTo));
        if (!f) {
            Plain(kNoConversion);
            return;
        }
        // The box gets the display text and the tag the factor's own string form, which Confirm
        // parses again for its comparison.
        factory->setText(cUnitConv::FactorText(*f));
        modServices::SetControlTag(factory, f->ToString());
    }
    const cUnitConv::Result r = cUnitConv::Convert(*q, *f);
    // The conversion may also adjust the source quantity; it is written back so that both boxes
    // belong to the same calculation.
    if (r.qtyFromChanged)
        QtyFrom->setText(cUnitConv::RoundedQtyText(r.qtyFrom));
    QtyTo->setText(cUnitConv::PlainText(r.qtyTo));
}

void frmConvUM::Confirm()
{
    if (!modServices::EndFieldEdits(*this))
        return;
    // The result box shows whether a conversion was done, so an empty or zero result is refused.
    const std::optional<Quantity> converted = Read<Quantity>(*QtyTo);
    if (!converted || converted->IsZero()) {
        modMessage::MsgBox(QStringLiteral("Attenzione: la conversione non è stata effettuata"),
                           modMessage::OkOnly | modMessage::Critical, modMessage::UserTitle);
        return;
    }
    const std::optional<Factor> f = Read<Factor>(*factory);
    // Unlike in Convert, zero is refused here too, since no lookup follows and such a factor must
    // not be stored.
    if (!f || f->Raw() <= 0) {
        Plain(kBadFactor);
        return;
    }
    // With 2.5 looked up and 3 now in the box, the user is asked. Yes stores 3 for the item and
    // both units; No still confirms, but leaves the stored factor unchanged. An unreadable tag
    // counts as zero.
    const Factor loaded = Factor::Parse(Tag(factory)).value_or(Factor());
    if (*f != loaded
        && modMessage::MsgBox(
               QStringLiteral("Il rapporto di conversione è stato modificato. Si desidera memorizzare il nuovo valore?"),
               modMessage::YesNo | modMessage::Question, modMessage::UserTitle)
               == modMessage::Yes) {
        clsDB* db = App().DB();
        if (!db)
            throw TorvikError(91, QStringLiteral("frmConvUM"), QStringLiteral("Connessione al database non impostata"));
        // Storing comes before OK is set: if it throws, Guarded reports the error and the window
        // stays open, unconfirmed.
        cUnitConv::StoreFactor(*db, MatID, Tag(UMFrom), Tag(UMTo), *f);
    }
    OK = true;
    hide();
}

void frmConvUM::closeEvent(QCloseEvent* event)
{
    // Closing from the title bar counts as cancelling. Confirm only hides the window, which sends
    // no close event, so its OK is not reset here.
    OK = false;
    QDialog::closeEvent(event);
}
