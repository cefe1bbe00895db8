/*
 * Builds a fixed-size detail dialog with a command bar on the left and stacked pages beside it,
 * then wires the controls to their handlers. Picking an item fills the description, position text
 * and unit, and leaves the user at the quantity. The unit lives in two places: its code in the tag
 * of the unit box, its description as the visible text. Confirming ends pending field edits,
 * checks item, quantity and unit, and only then closes. The entered values stay in the controls.
 */
#include "windows/frmOdpItem.h"

#include "CMatBox.h"
#include "cApplication.h"
#include "cBase.h"
#include "cDisBas.h"
#include "cImageList.h"
#include "cMaterials.h"
#include "controls/CTexNum.h"
#include "controls/Line3D.h"
#include "controls/cExplorerBar.h"
#include "controls/cPickCombo.h"
#include "modDBMain.h"
#include "modMessage.h"
#include "services/DialogParts.h"
#include "services/modServices.h"
#include "windows/DocWindows.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

const QString Place = QStringLiteral("Form frmOdpItem->");
constexpr int Twips = modServices::TwipsPerPixel;

// Runs a handler at once and turns whatever it throws into a reported message carrying the
// handler's name. Qt does not support exceptions that escape a slot into its event loop, so slots
// that can throw go through here.
template <class F>
void Guarded(const char* handler, F&& step)
{
    try {
        step();
    } catch (...) {
        modMessage::ReportCurrentError(Place + QLatin1String(handler));
    }
}

// The parent widget owns the label and deletes it; the returned pointer matters only where the
// text changes later, as with lblMatText.
QLabel* Label(QWidget* parent, const QString& text, QRect at)
{
    auto* l = new QLabel(text, parent);
    l->setGeometry(at);
    return l;
}

} // namespace

frmOdpItem::frmOdpItem(QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("frmOdpItem"));
    setWindowTitle(QStringLiteral("Visualizzazione di dettaglio"));
    resize(720, 330);

    ebcShow = new cExplorerBar(this);
    ebcShow->setObjectName(QStringLiteral("ebcShow"));
    ebcShow->setGeometry(0, 0, 170, 330);
    vLine = new Line3D(this);
    vLine->setObjectName(QStringLiteral("vLine"));
    vLine->setGeometry(170, 0, 2, 330);

    // The pages share one rectangle and lie on top of each other, so pShowFrame has to pick the
    // visible one. Their x of 179 is the bar's width of 170 plus a gap of 9, in which the 2 pixel
    // line also fits.
    auto page = [this](const char* name, const char* caption) {
        auto* f = new QGroupBox(QString::fromUtf8(caption), this);
        f->setObjectName(QLatin1String(name));
        f->setGeometry(179, 9, 530, 260);
        return f;
    };
    Frame1 = page("Frame1", "Pos. Materiale");
    Label(Frame1, QStringLiteral("Posizione"), {12, 24, 120, 22});
    txtPos = new QLineEdit(Frame1);
    txtPos->setObjectName(QStringLiteral("txtPos"));
    txtPos->setReadOnly(true);
    txtPos->setGeometry(140, 24, 80, 22);
    Label(Frame1, QStringLiteral("Codice Articolo"), {12, 56, 120, 22});
    cmbMatID = new cPickCombo(Frame1);
    cmbMatID->setObjectName(QStringLiteral("cmbMatID"));
    cmbMatID->setEditable(true);
    cmbMatID->setGeometry(140, 56, 220, 22);
    lblMatText = Label(Frame1, QStringLiteral("Desc Breve"), {140, 82, 380, 22});
    lblMatText->setObjectName(QStringLiteral("lblMatText"));
    Label(Frame1, QStringLiteral("Q.tà Ord."), {12, 114, 120, 22});
    txtQty = new QLineEdit(Frame1);
    txtQty->setObjectName(QStringLiteral("txtQty"));
    txtQty->setGeometry(140, 114, 110, 22);
    cmbUM = new cPickCombo(Frame1);
    cmbUM->setObjectName(QStringLiteral("cmbUM"));
    cmbUM->setEditable(true);
    cmbUM->setGeometry(258, 114, 180, 22);
    Label(Frame1, QStringLiteral("Testo Pos."), {12, 146, 120, 22});
    txtPText = new QLineEdit(Frame1);
    txtPText->setObjectName(QStringLiteral("txtPText"));
    txtPText->setGeometry(140, 146, 380, 22);

    Frame3 = page("Frame3", "Note");
    txtEText = new QPlainTextEdit(Frame3);
    txtEText->setObjectName(QStringLiteral("txtEText"));
    txtEText->setGeometry(10, 24, 510, 226);
    Frame2 = page("Frame2", "Prezzo");

    cmdOk = new QPushButton(App().imlBar16().Icon(QStringLiteral("OK")), QStringLiteral("Conferma"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    // Push buttons in a QDialog are auto-default unless told otherwise; without this, Enter in a
    // text field could press one and end the dialog.
    cmdOk->setAutoDefault(false);
    cmdOk->setGeometry(500, 288, 100, 30);
    cmdCancel = new QPushButton(App().imlBar16().Icon(QStringLiteral("Cancel")), QStringLiteral("Annulla"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);
    cmdCancel->setGeometry(608, 288, 100, 30);

    pSetCmdBar();
    // Needs the bar and all three pages to exist already, because it reads the bar's width and
    // touches each page.
    pShowFrame(Frame1);
    numQty = new CTexNum(this);
    numQty->FormatMask = QStringLiteral("standard");
    numQty->IsDecimal = true;
    numQty->SelectOnEntry = true;
    numQty->WholeDigits = CTexNum::QuantityDigits;
    numQty->SetTextBox(txtQty);
    // The quantity box sits on Frame1, so a refusal raised while the notes are showing brings that
    // page back to the front. No Guarded is needed, as pShowFrame catches its own exceptions.
    connect(numQty, &CTexNum::Refused, this, [this] { pShowFrame(Frame1); });
    cMat = DocWindows::ItemBox(this, cmbMatID);

    connect(cMat, &CMatBox::MaterialFound, this,
            [this] { Guarded("cMat_MaterialFound", [this] { cMat_MaterialFound(); }); });
    connect(cmbUM, &cPickCombo::dropDown, this, [this] { Guarded("cmbUM_DropDown", [this] { cmbUM_DropDown(); }); });
    connect(cmdOk, &QPushButton::clicked, this, [this] { Guarded("cmdOk_Click", [this] { cmdOk_Click(); }); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { Guarded("cmdCancel_Click", [this] { cmdCancel_Click(); }); });
    connect(ebcShow, &cExplorerBar::ItemClick, this, [this](cExplorerBar::Item* item) {
        // A click may arrive with no item, and reading its key would then dereference null.
        // Capturing by reference is fine because Guarded runs the step before this lambda returns.
        if (item)
            Guarded("ebcShow_ItemClick", [&] { ebcShow_ItemClick(item->Key()); });
    });
}

frmOdpItem::~frmOdpItem() = default;

// Fills the bar with painting switched off. Both the normal path and the catch switch it on again;
// otherwise a failure halfway would leave the bar unpainted. The item keys must match those tested
// in ebcShow_ItemClick.
void frmOdpItem::pSetCmdBar()
{
    try {
        ebcShow->setUpdatesEnabled(false);
        ebcShow->SetImageList(&App().imlBar16());
        cExplorerBar::Bar* b = ebcShow->AddBar(QStringLiteral("ITEM"), QStringLiteral("Pos. Vendita"));
        b->SetToolTipText(QStringLiteral("Posizione del documento di vendita"));
        b->AddItem(QStringLiteral("VIEW1"), QStringLiteral("Pos. Materiale"), 6)
            ->SetToolTipText(QStringLiteral("Informazioni della posizione materiale"));
        b->AddItem(QStringLiteral("VIEW3"), QStringLiteral("Note"), 6)
            ->SetToolTipText(QStringLiteral("Note della posizione"));
        ebcShow->setUpdatesEnabled(true);
    } catch (...) {
        ebcShow->setUpdatesEnabled(true);
        modMessage::ReportCurrentError(QStringLiteral("pSetCmdBar of Form frmNItemForms"));
    }
}

// Shows the given page and hides the other two; a pointer that is none of the three hides them
// all.
void frmOdpItem::pShowFrame(QGroupBox* page)
{
    try {
        for (QGroupBox* p : {Frame1, Frame2, Frame3}) {
            p->setVisible(p == page);
            // Placed from the bar's current width, so the page stays beside the bar if that width
            // changes. 135 / Twips is a whole-number division and drops any remainder.
            if (p == page)
                p->move(ebcShow->width() + 135 / Twips, 135 / Twips);
        }
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("pShowFrame of Form frmNItemForm"));
    }
}

void frmOdpItem::ebcShow_ItemClick(const QString& key)
{
    // A key that matches none of these leaves the current page showing.
    if (key == u"VIEW1")
        pShowFrame(Frame1);
    else if (key == u"VIEW2")
        pShowFrame(Frame2);
    else if (key == u"VIEW3")
        pShowFrame(Frame3);
}

QString frmOdpItem::UnitCode() const { return modServices::ControlTag(cmbUM); }

// Stores the code in the tag and shows its description, or the bare code when there is no Base to
// look it up in. An empty code is accepted here and refused later by pValidate.
void frmOdpItem::SetUnit(const QString& code)
{
    modServices::SetControlTag(cmbUM, code);
    cmbUM->setEditText(App().Base() ? App().Base()->GetUnitDescription(code) : code);
}

// Takes over the item held by cMat. Position text and unit are overwritten, so anything entered
// there before the item was picked is lost.
void frmOdpItem::cMat_MaterialFound()
{
    cmbMatID->setEditText(cMat->MatID);
    lblMatText->setText(cMat->MatDescription);
    txtPText->setText(cMat->MatDescription);
    QString unit;
    if (cMaterials* mat = App().MatMan()) {
        // Attribute 7 wins; attribute 6 is read only when 7 is null or blank. If both are blank,
        // or there is no material manager, the unit is cleared and the user must choose one before
        // confirming.
        unit = modDBMain::NullToStr(mat->GetMaterialAttr(7, cMat->MatID)).trimmed();
        if (unit.isEmpty())
            unit = modDBMain::NullToStr(mat->GetMaterialAttr(6, cMat->MatID)).trimmed();
    }
    SetUnit(unit);
    txtQty->setFocus();
}

// Opens the unit list with the current code preset. The definition works both ways: on true it
// holds the chosen code and text, which are set together so that tag and description agree. On
// false the box keeps its unit.
void frmOdpItem::cmbUM_DropDown()
{
    MatchDef def;
    def.sSource = QStringLiteral("BUDM1");
    def.sCodeField = QStringLiteral("UDMID");
    def.sTextField = QStringLiteral("stext");
    def.sCaption = QStringLiteral("Seleziona Unità di misura");
    def.sCode = UnitCode();
    def.iPicMode = 2;
    if (modServices::ShowMatchList(def)) {
        modServices::SetControlTag(cmbUM, def.sCode);
        cmbUM->setEditText(def.sText);
    }
}

void frmOdpItem::cmdOk_Click()
{
    // The order matters: pValidate reads the quantity text, so pending edits are ended first. If
    // that step returns false, validation is not run, and either false leaves the dialog open.
    if (modServices::EndFieldEdits(*this) && pValidate())
        DialogParts::Close(*this, OK, true);
}

// Skips validation, so the dialog can be left with fields still incomplete.
void frmOdpItem::cmdCancel_Click() { DialogParts::Close(*this, OK, false); }

// Checks item, quantity and unit in that order and stops at the first failure, so the user sees
// one message at a time. Position text and notes are not checked and may be empty.
bool frmOdpItem::pValidate()
{
    try {
        // Returns false itself, so a check can show its message and fail in one statement.
        auto refuse = [](const char* text) {
            modMessage::MsgBox(QString::fromUtf8(text), modMessage::OkOnly | modMessage::Exclamation,
                               modMessage::UserTitle);
            return false;
        };
        if (cmbMatID->currentText().trimmed().isEmpty())
            return refuse("Selezionare il codice del materiale!");
        // The result may hold no value, so that is tested before IsZero dereferences it. A typed 0
        // is refused with the same message as text that gives no quantity.
        const auto qty = cDisBas::TypedQuantity(txtQty->text());
        if (!qty || qty->IsZero())
            return refuse("Digitare la quantità del documento.");
        // Tests the code in the tag, not the visible description; text in the box alone does not
        // pass.
        if (UnitCode().trimmed().isEmpty())
            return refuse("Indicare l'unità di misura!");
        return true;
    } catch (...) {
        modMessage::ReportCurrentError(Place + QStringLiteral("pValidate"));
        // A check that throws counts as a refusal, so an error can't let the dialog close as
        // confirmed.
        return false;
    }
}
