#include "windows/frmProdItem.h"

#include "Fixed.h"
#include "modMessage.h"

#include <QCloseEvent>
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
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(440, 210);
    setWindowTitle(QStringLiteral("Dialog Form"));

    lblTitle = Label(this, "lblTitle", QStringLiteral("Titolo della finestra di dialogo"), {10, 10, 400, 22});
    QFont bold = lblTitle->font();
    bold.setBold(true);
    lblTitle->setFont(bold);
    lblLotto = Label(this, "lblLotto", QStringLiteral("Codice Materiale"), {10, 34, 150, 16});
    txtMatID = Box(this, "txtMatID", {10, 50, 150, 22}, true);
    lblMatDes = Label(this, "lblMatDes", QStringLiteral("Seleziona materiale"), {170, 50, 240, 22});
    lblDispo = Label(this, "lblDispo", QStringLiteral("Giacenza:"), {10, 76, 90, 22});
    txtDispo = Box(this, "txtDispo", {110, 76, 140, 22}, true);
    txtDispo->setAlignment(Qt::AlignRight);
    lblMov = Label(this, "lblMov", QStringLiteral("Q.tà Mov."), {10, 108, 90, 22});
    lblSign = Label(this, "lblSign", QStringLiteral("+"), {92, 108, 16, 22});
    txtQty = Box(this, "txtQty", {110, 108, 140, 22}, false);
    txtQty->setAlignment(Qt::AlignRight);
    cmbUM = new QComboBox(this);
    cmbUM->setObjectName(QStringLiteral("cmbUM"));
    cmbUM->setGeometry(260, 108, 170, 22);
    cmbUM->setEnabled(false);

    cmdOk = new QPushButton(QStringLiteral("Conferma"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setGeometry(230, 170, 86, 28);
    cmdOk->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Annulla"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setGeometry(324, 170, 86, 28);

    connect(cmdOk, &QPushButton::clicked, this, [this] {
        const QString text = txtQty->text().trimmed();
        const auto qty = Quantity::ParseDisplay(text);
        if (text.isEmpty() || !qty) {
            Warn(QStringLiteral("Inserire una quantità valida!"));
            return;
        }
        if (*qty <= Quantity(0)) {
            Warn(QStringLiteral("Inserire una quantità maggione di zero!"));
            return;
        }
        OK = true;
        hide();
    });
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        OK = false;
        hide();
    });
}

frmProdItem::~frmProdItem() = default;

void frmProdItem::showEvent(QShowEvent* event)
{
    OK = false;
    QDialog::showEvent(event);
}

void frmProdItem::closeEvent(QCloseEvent* event)
{
    // The window's close box is a cancel; the caller unloads it.
    OK = false;
    hide();
    event->ignore();
}
