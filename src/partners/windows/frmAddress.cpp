/*
 * Builds and runs the detail dialog for one address or one contact, with a note panel for either.
 * Three panels lie on the same spot, and at most one is shown: SetRole picks the first and fills
 * the side bar, whose items then switch between that panel and the note. SetRole has to be called
 * before the dialog is of use, as the constructor leaves every panel hidden. The code boxes keep
 * the chosen code in their control tag, apart from the province, whose text is its value.
 * Confirming runs pValidate and closes with OK true; cancelling or closing the window leaves OK
 * false.
 */
#include "windows/frmAddress.h"

#include "cApplication.h"
#include "cBPartner.h"
#include "cBase.h"
#include "cImageList.h"
#include "controls/Line3D.h"
#include "controls/cExplorerBar.h"
#include "controls/cPickCombo.h"
#include "modMessage.h"
#include "services/DialogParts.h"
#include "services/modServices.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

constexpr int Tw = modServices::TwipsPerPixel;
// 2200 twips in whole pixels; the int drops any fraction.
constexpr int BarWidth = 2200 / Tw;
// The country code LandOrItaly falls back to.
const QString Italy = QStringLiteral("IT");

// The parent given here owns the widget and deletes it, so the members that point to these widgets
// are never deleted by hand.
template <class T>
T* Named(QWidget* parent, const char* name)
{
    auto* w = new T(parent);
    w->setObjectName(QLatin1String(name));
    return w;
}

// A box takes no more than its column holds.
QLineEdit* Box(QWidget* parent, const char* name, int width)
{
    auto* e = Named<QLineEdit>(parent, name);
    e->setMaxLength(width);
    return e;
}

// Editable, so text can stand in the box without a code behind it; what counts as picked is the
// control tag that AfterPick sets.
cPickCombo* CodeBox(QWidget* parent, const char* name)
{
    auto* c = Named<cPickCombo>(parent, name);
    c->setEditable(true);
    return c;
}

QGroupBox* Frame(QWidget* parent, const char* name, const char* caption)
{
    auto* f = Named<QGroupBox>(parent, name);
    f->setTitle(QString::fromUtf8(caption));
    return f;
}

void Row(QFormLayout* form, const char* caption, QWidget* field)
{
    form->addRow(QString::fromUtf8(caption), field);
}

} // namespace

// Both the address and the contact panel are built whichever kind is shown later, because the kind
// is known only when SetRole is called.
frmAddress::frmAddress(cApplication& app, QWidget* owner)
    : QDialog(owner), m_app(app)
{
    setObjectName(QStringLiteral("frmAddress"));
    setWindowTitle(QStringLiteral("Visualizzazione di dettaglio"));

    ebcShow = Named<cExplorerBar>(this, "ebcShow");
    ebcShow->SetImageList(&app.imlBar16());
    vLine = Named<Line3D>(this, "vLine");

    fraAddress = Frame(this, "fraAddress", "Indirizzi");
    auto* fa = new QFormLayout(fraAddress);
    cmbRole = CodeBox(fraAddress, "cmbRole");
    fa->addRow(cmbRole);
    cmbTitle = CodeBox(fraAddress, "cmbTitle");
    Row(fa, "Intestazione", cmbTitle);
    txtAName = Box(fraAddress, "txtAName", 40);
    Row(fa, "Nome", txtAName);
    // Street and house number share one form row through this holder widget, at widths of 4 to 1.
    auto* street = new QWidget(fraAddress);
    auto* sl = new QHBoxLayout(street);
    sl->setContentsMargins(0, 0, 0, 0);
    txtAddr = Box(street, "txtAddr", 40);
    txtNciv = Box(street, "txtNciv", 10);
    txtNciv->setToolTip(QStringLiteral("Numero civico"));
    sl->addWidget(txtAddr, 4);
    sl->addWidget(txtNciv, 1);
    Row(fa, "Indirizzo", street);
    txtCity = Box(fraAddress, "txtCity", 40);
    Row(fa, "Città", txtCity);
    // A plain text box in spite of its prefix: it has no list and no tag, and pValidate reads its
    // text.
    cmbCap = Box(fraAddress, "cmbCap", 10);
    Row(fa, "CAP", cmbCap);
    cmbProv = CodeBox(fraAddress, "cmbProv");
    // lineEdit() exists only on an editable combo, so CodeBox must have made it editable first.
    // The limit matters here because the typed text itself is the value.
    cmbProv->lineEdit()->setMaxLength(5);
    Row(fa, "Prov.", cmbProv);
    cmbLand = CodeBox(fraAddress, "cmbLand");
    Row(fa, "Paese", cmbLand);
    txtATel = Box(fraAddress, "txtATel", 25);
    Row(fa, "Tel.", txtATel);
    txtAFax = Box(fraAddress, "txtAFax", 25);
    Row(fa, "Fax.", txtAFax);
    txtAWeb = Box(fraAddress, "txtAWeb", 100);
    Row(fa, "Web", txtAWeb);
    txtAEmail = Box(fraAddress, "txtAEmail", 40);
    Row(fa, "Email", txtAEmail);
    txtAPiva = Box(fraAddress, "txtAPiva", 20);
    Row(fa, "P.IVA", txtAPiva);
    txtACodFis = Box(fraAddress, "txtACodFis", 20);
    Row(fa, "C.F.", txtACodFis);

    fraContact = Frame(this, "fraContact", "Contatti");
    auto* fc = new QFormLayout(fraContact);
    cmbCTitle = CodeBox(fraContact, "cmbCTitle");
    Row(fc, "Intestazione", cmbCTitle);
    txtSurName = Box(fraContact, "txtSurName", 40);
    Row(fc, "Congome", txtSurName);
    txtName = Box(fraContact, "txtName", 40);
    Row(fc, "Nome", txtName);
    txtCTel = Box(fraContact, "txtCTel", 25);
    Row(fc, "Tel.", txtCTel);
    txtCFax = Box(fraContact, "txtCFax", 25);
    Row(fc, "Fax.", txtCFax);
    txtMobile = Box(fraContact, "txtMobile", 25);
    Row(fc, "Mobile", txtMobile);
    txtCWeb = Box(fraContact, "txtCWeb", 100);
    Row(fc, "Web", txtCWeb);
    txtCEmail = Box(fraContact, "txtCEmail", 40);
    Row(fc, "Email", txtCEmail);
    txtOffice = Box(fraContact, "txtOffice", 40);
    Row(fc, "Ufficio", txtOffice);

    fraNote = Frame(this, "fraNote", "Testo esteso");
    auto* fn = new QVBoxLayout(fraNote);
    // QPlainTextEdit has no length limit of its own, so unlike the boxes above the note is not cut
    // at a column width.
    txtEText = Named<QPlainTextEdit>(fraNote, "txtEText");
    fn->addWidget(txtEText);

    cmdOk = new QPushButton(app.imlBar16().Icon(QStringLiteral("OK")), QStringLiteral("Conferma"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdCancel = new QPushButton(app.imlBar16().Icon(QStringLiteral("Cancel")), QStringLiteral("Annulla"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // Without this Qt would make one of the buttons the dialog's default, and Enter in a text box
    // would press it.
    for (QPushButton* b : {cmdOk, cmdCancel})
        b->setAutoDefault(false);

    // The design's fixed size around the panels and the buttons.
    const int left = BarWidth + 135 / Tw;
    const int top = 135 / Tw;
    const int frameW = 420, frameH = 470;
    // All three get the same rectangle, so showing two at once would lay one over the other;
    // pShowFrame hides the others for that reason.
    for (QGroupBox* f : {fraAddress, fraContact, fraNote}) {
        f->setGeometry(left, top, frameW, frameH);
        f->hide();
    }
    ebcShow->setGeometry(0, 0, BarWidth, top + frameH + 50);
    // The buttons end flush with the panel's right edge: Cancel covers 320 to 420 from its left
    // side and OK 212 to 312, which leaves a gap of 8.
    cmdCancel->setGeometry(left + frameW - 100, top + frameH + 12, 100, 28);
    cmdOk->setGeometry(left + frameW - 208, top + frameH + 12, 100, 28);
    // The line and the window size are measured from cmdCancel, so its geometry has to be set
    // before them.
    vLine->setGeometry(BarWidth, 0, 2, cmdCancel->geometry().bottom() + 135 / Tw);
    setFixedSize(cmdCancel->geometry().right() + 120 / Tw, cmdCancel->geometry().bottom() + 135 / Tw);

    connect(cmbRole, &cPickCombo::dropDown, this, [this] { cmbRole_DropDown(); });
    connect(cmbTitle, &cPickCombo::dropDown, this, [this] { cmbTitle_DropDown(); });
    connect(cmbCTitle, &cPickCombo::dropDown, this, [this] { cmbCTitle_DropDown(); });
    connect(cmbLand, &cPickCombo::dropDown, this, [this] { cmbLand_DropDown(); });
    connect(cmbProv, &cPickCombo::dropDown, this, [this] { cmbProv_DropDown(); });
    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(ebcShow, &cExplorerBar::ItemClick, this, [this](cExplorerBar::Item* item) {
        if (item)
            ItemClick(item->Key());
    });
}

frmAddress::~frmAddress() = default;

// "A" means an address, any other kind a contact. The kind is stored first because pSetCmdBar
// reads it, and pValidate later uses it to choose its checks.
void frmAddress::SetRole(const QString& kind)
{
    m_kind = kind;
    pSetCmdBar();
    pShowFrame(kind == u"A" ? fraAddress : fraContact);
}

void frmAddress::pSetCmdBar()
{
    try {
        ebcShow->setUpdatesEnabled(false);
        // Emptied first, so a second SetRole replaces the entries and does not add to them.
        ebcShow->Clear();
        cExplorerBar::Bar* bar = ebcShow->AddBar(QStringLiteral("SHOW"), QStringLiteral("Visualizza"));
        bar->SetToolTipText(QStringLiteral("Template visualizzazione"));
        // Only the entry of the current kind is offered, so the user can't reach the panel of the
        // other kind, whose fields pValidate would not check.
        if (m_kind == u"A")
            bar->AddItem(QStringLiteral("VIEW1"), QStringLiteral("Indirizzo"), 6)->SetToolTipText(QStringLiteral("Visualizza 1"));
        else
            bar->AddItem(QStringLiteral("VIEW3"), QStringLiteral("Contatto"), 6)->SetToolTipText(QStringLiteral("Visualizza 1"));
        bar->AddItem(QStringLiteral("VIEW2"), QStringLiteral("Note"), 6)->SetToolTipText(QStringLiteral("Visualizza note"));
        ebcShow->setUpdatesEnabled(true);
    } catch (...) {
        // Painting is switched on again before the error is reported, otherwise the bar would stay
        // frozen after a failure.
        ebcShow->setUpdatesEnabled(true);
        modMessage::ReportCurrentError(QStringLiteral("pSetCmdBar of Form frmNItemForms"));
    }
}

void frmAddress::pShowFrame(QGroupBox* frame)
{
    try {
        // Hides every panel but the given one; null would hide all three.
        for (QGroupBox* f : {fraAddress, fraContact, fraNote}) {
            if (f == frame) {
                f->move(BarWidth + 135 / Tw, 135 / Tw);
                f->show();
            } else {
                f->hide();
            }
        }
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("pShowFrame of Form frmNItemForm"));
    }
}

QGroupBox* frmAddress::ShownFrame() const
{
    // Asks isHidden and not isVisible: before the dialog itself is on screen a panel already
    // chosen is not yet visible, but it is no longer hidden. Null until SetRole has run.
    for (QGroupBox* f : {fraAddress, fraContact, fraNote})
        if (!f->isHidden())
            return f;
    return nullptr;
}

// The keys are those pSetCmdBar gives its items; an unknown one changes nothing.
void frmAddress::ItemClick(const QString& key)
{
    if (key == u"VIEW1")
        pShowFrame(fraAddress);
    else if (key == u"VIEW3")
        pShowFrame(fraContact);
    else if (key == u"VIEW2")
        pShowFrame(fraNote);
}

// Call it after the fields are filled or before, but there is no way back: nothing here unlocks
// the dialog. With OK hidden, Cancel is the one button left and takes the OK icon, yet it still
// closes with OK false.
void frmAddress::SetViewOnly()
{
    modServices::LockAllControls(*this);
    txtEText->setReadOnly(true);
    cmdOk->hide();
    cmdCancel->setIcon(m_app.imlBar16().Icon(QStringLiteral("OK")));
}

namespace {

// A code box's pick: the chosen code into its tag; a removed value empties it.
void AfterPick(cPickCombo* box, const MatchDef& def)
{
    modServices::SetControlTag(box, def.sCode);
}

} // namespace

void frmAddress::cmbTitle_DropDown()
{
    // The box may still signal dropDown when locked, so each of these handlers checks the lock
    // itself before it opens a pick list.
    if (modServices::IsLocked(*cmbTitle))
        return;
    MatchDef def;
    def.sCaption = QStringLiteral("Seleziona intestazione");
    // The present code goes in with the request and the chosen one comes back in the same field.
    // When the pick returns false the tag keeps its old value.
    def.sCode = modServices::ControlTag(cmbTitle);
    if (m_app.Base()->GetTitleCode(def, QString(), cmbTitle))
        AfterPick(cmbTitle, def);
}

void frmAddress::cmbCTitle_DropDown()
{
    if (modServices::IsLocked(*cmbCTitle))
        return;
    MatchDef def;
    def.sCaption = QStringLiteral("Seleziona intestazione");
    def.sCode = modServices::ControlTag(cmbCTitle);
    if (m_app.Base()->GetTitleCode(def, QString(), cmbCTitle))
        AfterPick(cmbCTitle, def);
}

void frmAddress::cmbRole_DropDown()
{
    if (modServices::IsLocked(*cmbRole))
        return;
    MatchDef def;
    def.sCode = modServices::ControlTag(cmbRole);
    if (m_app.BPartner()->SelectBPRole(def, cmbRole))
        AfterPick(cmbRole, def);
}

// Not a plain getter: with no country chosen it also writes IT into the tag of cmbLand, and that
// stays even if the pick that follows is cancelled. The box's text is not touched here.
QString frmAddress::LandOrItaly()
{
    QString land = modServices::ControlTag(cmbLand);
    if (land.isEmpty()) {
        land = Italy;
        modServices::SetControlTag(cmbLand, land);
    }
    return land;
}

void frmAddress::cmbLand_DropDown()
{
    if (modServices::IsLocked(*cmbLand))
        return;
    MatchDef def;
    def.sCode = LandOrItaly();
    if (m_app.Base()->GetLandCode(def, QString(), cmbLand))
        AfterPick(cmbLand, def);
}

void frmAddress::cmbProv_DropDown()
{
    if (modServices::IsLocked(*cmbProv))
        return;
    MatchDef def;
    // Starts from the text and not from a tag, so a typed province counts as well as a picked one.
    def.sCode = cmbProv->currentText();
    const QString land = LandOrItaly();
    // No target box is passed, so the code is put into the box here, and only after a successful
    // pick. The country goes along with the request, IT when none was chosen.
    if (m_app.Base()->GetRegionCode(def, land, nullptr))
        cmbProv->setEditText(def.sCode);
}

// Stops at the first missing field with one message; the caller keeps the dialog open on false. A
// contact needs only a surname and returns before the address checks.
bool frmAddress::pValidate()
{
    auto refuse = [](const char* text) {
        modMessage::MsgBox(QString::fromUtf8(text), modMessage::OkOnly | modMessage::Exclamation, modMessage::UserTitle);
        return false;
    };
    if (m_kind != u"A") {
        if (txtSurName->text().isEmpty())
            return refuse("E' necessario digitare il cognome ");
        return true;
    }
    // The role counts only when picked: its code is in the tag.
    if (modServices::ControlTag(cmbRole).isEmpty())
        return refuse("E' necessario indicare il ruolo partner.");
    if (txtAName->text().isEmpty())
        return refuse("E' necessario digitare il nome ");
    // Street, town and postcode are required together; house number, province and country may stay
    // empty.
    if (txtAddr->text().isEmpty() || txtCity->text().isEmpty() || cmbCap->text().isEmpty())
        return refuse("E' necessario digitare l'indirizzo completo ");
    return true;
}

void frmAddress::cmdOk_Click()
{
    if (!pValidate())
        return;
    DialogParts::Close(*this, OK, true);
}

void frmAddress::cmdCancel_Click() { DialogParts::Close(*this, OK, false); }

// Closing the window by its frame counts as a cancel, even if OK was set before.
void frmAddress::closeEvent(QCloseEvent* event)
{
    OK = false;
    QDialog::closeEvent(event);
}
