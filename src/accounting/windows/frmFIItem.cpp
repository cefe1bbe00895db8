/*
 * Builds a dialog in which the user edits one posting line: management account, amount, text and
 * debit or credit side. The constructor creates the fields, attaches the numeric helper to the
 * amount box and wires the buttons. The account code lives in the tag of cmbCoge, not in its text;
 * the drop-down handler reads and rewrites it around the picker. Both buttons and the close box
 * settle the OK flag, which the caller has to look at before it takes over the fields or Amount().
 */
#include "windows/frmFIItem.h"

#include "cApplication.h"
#include "cFinancial.h"
#include "controls/CTexNum.h"
#include "controls/cPickCombo.h"
#include "services/modServices.h"
#include "services/modServices_Placement.h"
#include "windows/DocWindows.h"
#include "windows/cCommandCombo.h"
#include "services/DialogParts.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

frmFIItem::frmFIItem(cApplication& app, QWidget* owner) : QDialog(owner), m_app(app)
{
    setObjectName(QStringLiteral("frmFIItem"));
    setWindowTitle(QStringLiteral("Visualizzazione Dettaglio"));
    setWindowFlags(modServices::FixedDialogFlags(false));
    auto* layout = new QVBoxLayout(this);
    frame = new QGroupBox(QStringLiteral("Posizione contabile"), this);
    frame->setObjectName(QStringLiteral("frame"));
    txtPos = new QLineEdit(frame);
    txtPos->setObjectName(QStringLiteral("txtPos"));
    txtPos->setEnabled(false);
    txtPos->setAlignment(Qt::AlignRight);
    cmbCoge = new cPickCombo(frame);
    cmbCoge->setObjectName(QStringLiteral("cmbCoge"));
    // Only an editable combo has a line edit; without this call lineEdit() would be null on the
    // next line. Read-only then keeps free text out, so that the text shown and the code in the
    // tag stay together.
    cmbCoge->setEditable(true);
    cmbCoge->lineEdit()->setReadOnly(true);
    modServices::SetControlTag(cmbCoge, QString());
    txtImp = new QLineEdit(frame);
    txtImp->setObjectName(QStringLiteral("txtImp"));
    txtImp->setAlignment(Qt::AlignRight);
    txtPText = new QLineEdit(frame);
    txtPText->setObjectName(QStringLiteral("txtPText"));
    txtPText->setMaxLength(60);
    cmbDa = new QComboBox(frame);
    cmbDa->setObjectName(QStringLiteral("cmbDa"));
    // The order fixes the index: 0 is Avere/Entrate and 1 is Dare/Uscite, so code that goes by
    // currentIndex() depends on it.
    cmbDa->addItems({QStringLiteral("Avere/Entrate"), QStringLiteral("Dare/Uscite")});
    auto* form = new QFormLayout(frame);
    form->addRow(QStringLiteral("Posizione"), txtPos);
    form->addRow(QStringLiteral("Conto Gestione"), cmbCoge);
    form->addRow(QStringLiteral("Importo"), txtImp);
    form->addRow(QStringLiteral("Testo Pos."), txtPText);
    form->addRow(QStringLiteral("Dare/Avere"), cmbDa);
    layout->addWidget(frame);
    auto* buttons = new QHBoxLayout;
    // Supplies cmdOk and cmdCancel, so it has to run before setDefault() and the connects below.
    modAccWindows::AddOkCancel(app, this, buttons, QStringLiteral("Conferma"), QStringLiteral("Annulla"), cmdOk, cmdCancel);
    cmdOk->setDefault(true);
    layout->addLayout(buttons);
    // As high as its rows, wider as the placement asks (its caption shows
    // whole); the placement then holds that size.

    m_num = new CTexNum(this);
    m_num->FormatMask = QStringLiteral("standard");
    m_num->IsDecimal = true;
    m_num->SelectOnEntry = true;
    m_num->WholeDigits = CTexNum::AmountDigits;
    m_num->SetTextBox(txtImp);

    const QString place = QStringLiteral("Form frmFIItem->");
    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmbCoge, &cPickCombo::dropDown, this,
            [this, place] { DocWindows::Guarded(place, "cmbCoge_DropDown", [this] { cmbCoge_DropDown(); }); });
}

frmFIItem::~frmFIItem() = default;

std::optional<Currency> frmFIItem::Amount() const
{
    if (txtImp->text().trimmed().isEmpty())
        return Currency();
    // A blank box has already returned zero, so an empty optional from here means text that could
    // not be read as a number. A value read as 12.346 comes back as 12.35.
    const std::optional<Currency> v = CTexNum::Read<Currency>(txtImp);
    if (!v)
        return std::nullopt;
    return v->Rounded(2);
}

void frmFIItem::cmbCoge_DropDown()
{
    if (!m_app.FI()) {
        cApplication::ShowNotAvailable();
        return;
    }
    // The present code goes in with the request, and the tag is rewritten only when the picker
    // returns true; otherwise the old account stays.
    MatchDef def;
    def.sCode = modServices::ControlTag(cmbCoge);
    if (m_app.FI()->GetCogeID(def, cmbCoge))
        modServices::SetControlTag(cmbCoge, def.sCode);
}

void frmFIItem::cmdOk_Click()
{
    // When EndFieldEdits returns false the dialog stays open and OK keeps its value.
    if (modServices::EndFieldEdits(*this))
        DialogParts::Close(*this, OK, true);
}

void frmFIItem::cmdCancel_Click() { DialogParts::Close(*this, OK, false); }

void frmFIItem::closeEvent(QCloseEvent* event)
{
    // The close box is "Annulla".
    OK = false;
    QDialog::closeEvent(event);
}
