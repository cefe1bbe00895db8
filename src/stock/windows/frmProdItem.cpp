/*
 * Builds a fixed-size dialog that asks for a quantity and reports the answer through OK. The
 * constructor lays out the widgets and ends with Reset, the confirm button checks the number, and
 * cancelling or closing hides the window with OK False. A caller takes the window, fills the
 * texts, shows it and then reads OK and txtQty. With Shared that order matters, because taking the
 * instance wipes what was filled in before.
 */
#include "windows/frmProdItem.h"

#include "Fixed.h"
#include "controls/CTexNum.h"
#include "modMessage.h"
#include "services/modServices.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QPointer>
#include <QShowEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

void Warn(const QString& text)
{
    modMessage::MsgBox(text, modMessage::OkOnly | modMessage::Exclamation, modMessage::UserTitle);
}

// The label belongs to its parent, which deletes it; Box below follows the same rule.
QLabel* Label(QWidget* parent, const char* name, const QString& text, const QRect& at)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(at);
    return l;
}

QLineEdit* Box(QWidget* parent, const char* name, const QRect& at, bool readOnly)
{
    auto* b = new QLineEdit(parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(at);
    b->setReadOnly(readOnly);
    return b;
}

} // namespace

frmProdItem::frmProdItem(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmProdItem"));
    // The children sit at fixed pixel positions, so the size is fixed with them: cmbUM reaches
    // furthest right, to 260 + 170 = 430 of the 440.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(440, 210);
    lblTitle = Label(this, "lblTitle", QString(), {10, 10, 400, 22});
    QFont bold = lblTitle->font();
    bold.setBold(true);
    lblTitle->setFont(bold);
    lblLotto = Label(this, "lblLotto", QStringLiteral("Codice Materiale"), {10, 34, 150, 16});
    txtMatID = Box(this, "txtMatID", {10, 50, 150, 22}, true);
    lblMatDes = Label(this, "lblMatDes", QString(), {170, 50, 240, 22});
    lblDispo = Label(this, "lblDispo", QStringLiteral("Giacenza:"), {10, 76, 90, 22});
    txtDispo = Box(this, "txtDispo", {110, 76, 140, 22}, true);
    txtDispo->setAlignment(Qt::AlignRight);
    lblMov = Label(this, "lblMov", QString(), {10, 108, 90, 22});
    lblSign = Label(this, "lblSign", QString(), {92, 108, 16, 22});
    txtQty = Box(this, "txtQty", {110, 108, 140, 22}, false);
    txtQty->setAlignment(Qt::AlignRight);
    // The caller's caption names the quantity, not the sign beside it.
    lblMov->setBuddy(txtQty);
    // Owned by the dialog, so the number handling lasts as long as the box it is set on.
    auto* number = new CTexNum(this);
    number->IsDecimal = true;
    number->SelectOnEntry = true;
    number->WholeDigits = CTexNum::QuantityDigits;
    number->SetTextBox(txtQty);
    cmbUM = new QComboBox(this);
    cmbUM->setObjectName(QStringLiteral("cmbUM"));
    cmbUM->setGeometry(260, 108, 170, 22);
    // Only shows the caller's unit: its text is set, its list stays empty.
    cmbUM->setEditable(true);
    cmbUM->setEnabled(false);

    cmdOk = new QPushButton(QStringLiteral("Conferma"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setGeometry(230, 170, 86, 28);
    cmdOk->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Annulla"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setGeometry(324, 170, 86, 28);

    connect(cmdOk, &QPushButton::clicked, this, [this] {
        // Pending edits are ended first, so that the quantity is read from a finished text; a
        // False here leaves the dialog open.
        if (!modServices::EndFieldEdits(*this))
            return;
        const auto qty = CTexNum::Read<Quantity>(txtQty);
        if (!qty) {
            Warn(QStringLiteral("Inserire una quantità valida!"));
            return;
        }
        // Zero is a readable number and passes the check above, so it needs this one: 0 is
        // refused, 1 goes on.
        if (*qty <= Quantity(0)) {
            Warn(QStringLiteral("Inserire una quantità maggione di zero!"));
            return;
        }
        OK = true;
        // Hiding ends a modal run but sets no dialog result, so callers must go by OK and not by
        // what exec returns.
        hide();
    });
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        OK = false;
        hide();
    });
    // Comes last because it writes to widgets made above.
    Reset();
}

frmProdItem::~frmProdItem() = default;

namespace {

QPointer<frmProdItem>& SharedInstance()
{
    static QPointer<frmProdItem> instance;
    return instance;
}

// A window may not outlive the application object.
void DropShared() { delete SharedInstance().data(); }

} // namespace

frmProdItem& frmProdItem::Shared()
{
    QPointer<frmProdItem>& instance = SharedInstance();
    // The QPointer turns null when the window is deleted, so a later call makes a new one instead
    // of using a dead pointer.
    if (!instance) {
        instance = new frmProdItem;
        qAddPostRoutine(DropShared);
    }
    instance->Reset();
    return *instance;
}

void frmProdItem::Reset()
{
    OK = false;
    setWindowTitle(QStringLiteral("Dialog Form"));
    lblTitle->setText(QStringLiteral("Titolo della finestra di dialogo"));
    txtMatID->clear();
    lblMatDes->setText(QStringLiteral("Seleziona materiale"));
    txtDispo->clear();
    lblMov->setText(QStringLiteral("Q.tà Mov."));
    txtQty->clear();
    lblSign->setText(QStringLiteral("+"));
    cmbUM->clear();
    cmbUM->setEditText(QString());
    // The unit code is held apart from the text shown; left in place, it would pass from one use
    // of the shared instance to the next.
    cmbUM->setProperty("Tag", QVariant());
}

void frmProdItem::showEvent(QShowEvent* event)
{
    // Escape hides a QDialog without passing the cancel button; clearing OK at the start makes
    // that count as a cancel too.
    OK = false;
    QDialog::showEvent(event);
}

void frmProdItem::closeEvent(QCloseEvent* event)
{
    // The window's close box is a cancel; the caller unloads it.
    OK = false;
    hide();
    // The window is already hidden; ignoring the event stops Qt from closing it as well, so the
    // caller can still read the fields.
    event->ignore();
}
