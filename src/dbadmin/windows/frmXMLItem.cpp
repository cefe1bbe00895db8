#include "frmXMLItem.h"

#include "cApplication.h"
#include "cImageList.h"
#include "modMessage.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

template <class W>
W* Named(QWidget* parent, const char* name)
{
    auto* w = new W(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// The combo boxes take text outside their lists and give it back unchanged.
QComboBox* Combo(QWidget* parent, const char* name, const QStringList& items)
{
    auto* c = Named<QComboBox>(parent, name);
    c->setEditable(true);
    c->addItems(items);
    c->setCurrentIndex(-1);
    return c;
}

} // namespace

frmXMLItem::frmXMLItem(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmXMLItem"));
    setWindowTitle(QStringLiteral("Posizioni XML"));
    lblTitle = new QLabel(QStringLiteral("Oggetto script nello schema Database"), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    m_panels = new QStackedWidget(this);

    auto* script = new QGroupBox(QStringLiteral("Dati script"));
    cmbType = Combo(script, "cmbType", {QStringLiteral("Table"), QStringLiteral("View"), QStringLiteral("Data"), QStringLiteral("Other")});
    txtSource = Named<QLineEdit>(script, "txtSource");
    txtScriptText = Named<QLineEdit>(script, "txtScriptText");
    txtScript = Named<QPlainTextEdit>(script, "txtScript");
    auto* fs = new QFormLayout(script);
    fs->addRow(QStringLiteral("Tipo Script"), cmbType);
    fs->addRow(QStringLiteral("Oggetto destinazione"), txtSource);
    fs->addRow(QStringLiteral("Descrizione"), txtScriptText);
    fs->addRow(txtScript);

    auto* group = new QGroupBox(QStringLiteral("Dati per gruppo"));
    txtGroup = Named<QLineEdit>(group, "txtGroup");
    txtGrpText = Named<QLineEdit>(group, "txtGrpText");
    auto* fg = new QFormLayout(group);
    fg->addRow(QStringLiteral("Nome gruppo"), txtGroup);
    fg->addRow(QStringLiteral("Descrizione"), txtGrpText);

    auto* schema = new QGroupBox(QStringLiteral("Dati Schema"));
    cmbSchemaType = Combo(schema, "cmbSchemaType", {QStringLiteral("Setup"), QStringLiteral("Update")});
    txtVer = Named<QLineEdit>(schema, "txtVer");
    auto* fk = new QFormLayout(schema);
    fk->addRow(QStringLiteral("Tipo Schema"), cmbSchemaType);
    fk->addRow(QStringLiteral("Versione"), txtVer);

    auto* menu = new QGroupBox(QStringLiteral("Dati Menù"));
    txtMnuName = Named<QLineEdit>(menu, "txtMnuName");
    txtAuth = Named<QLineEdit>(menu, "txtAuth");
    lblIcon = new QLabel(QStringLiteral("Icona"), menu);
    lblIcon->setObjectName(QStringLiteral("lblIcon"));
    txtIcon = Named<QLineEdit>(menu, "txtIcon");
    txtMnuText = Named<QLineEdit>(menu, "txtMnuText");
    txtToolTip = Named<QPlainTextEdit>(menu, "txtToolTip");
    auto* fm = new QFormLayout(menu);
    fm->addRow(QStringLiteral("Nome Nodo"), txtMnuName);
    fm->addRow(QStringLiteral("Autorizzazione"), txtAuth);
    fm->addRow(lblIcon, txtIcon);
    fm->addRow(QStringLiteral("Testo Menù"), txtMnuText);
    fm->addRow(QStringLiteral("Tool Tip"), txtToolTip);

    for (QWidget* w : {static_cast<QWidget*>(script), static_cast<QWidget*>(group), static_cast<QWidget*>(schema),
                       static_cast<QWidget*>(menu)})
        m_panels->addWidget(w);
    m_panels->addWidget(new QWidget);
    m_panels->setCurrentIndex(4);

    const cImageList& bar = cApplication::Instance()->imlBar16();
    cmdOk = new QPushButton(bar.Icon(QStringLiteral("OK")), QStringLiteral("Conferma"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdCancel = new QPushButton(bar.Icon(QStringLiteral("Cancel")), QStringLiteral("Annulla"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(cmdOk, &QPushButton::clicked, this, &frmXMLItem::Confirm);
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        OK = false;
        reject();
    });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblTitle);
    layout->addWidget(m_panels, 1);
    layout->addLayout(buttons);
}

void frmXMLItem::InitForm(int kind)
{
    m_kind = kind;
    m_panels->setCurrentIndex(kind >= 0 && kind <= 3 ? kind : 4);
}

void frmXMLItem::Confirm()
{
    if (m_kind == 0 && (cmbType->currentText().isEmpty() || txtScript->toPlainText().isEmpty() || txtSource->text().isEmpty())) {
        modMessage::MsgBox(QStringLiteral("Completare l'immissione dati"), modMessage::Exclamation, modMessage::UserTitle);
        return;
    }
    OK = true;
    accept();
}
