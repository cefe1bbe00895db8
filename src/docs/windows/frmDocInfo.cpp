/*
 * Lays out a read-only window with two blocks, creation above and last change below, and a close
 * button. It loads no data: the constructor leaves the four boxes empty, and their text has to be
 * set from outside through the public members.
 */
#include "frmDocInfo.h"

#include "cImageList.h"
#include "controls/Line3D.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Read-only rather than disabled, so the text can still be selected and copied.
QLineEdit* ReadOnlyBox(const char* name, QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setReadOnly(true);
    return box;
}

// The etched type is set after the control's default properties, so it is the last setting
// applied.
Line3D* Separator(const char* name, QWidget* parent)
{
    auto* line = new Line3D(parent);
    line->setObjectName(QLatin1String(name));
    line->UserControl_InitProperties();
    line->SetLineType(Line3D::lnEtched);
    return line;
}

} // namespace

// The class gives its pointers no initial value, so each one has to be assigned here.
frmDocInfo::frmDocInfo(QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("frmDocInfo"));
    setWindowTitle(QStringLiteral("Dati di gestione"));
    lblTitle = new QLabel(QStringLiteral("Dati di gestione documento"), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont bold = lblTitle->font();
    bold.setBold(true);
    lblTitle->setFont(bold);
    txtUserAdd = ReadOnlyBox("txtUserAdd", this);
    txtDateAdd = ReadOnlyBox("txtDateAdd", this);
    txtUserMod = ReadOnlyBox("txtUserMod", this);
    txtDateMod = ReadOnlyBox("txtDateMod", this);
    hLine1 = Separator("hLine1", this);
    hLine2 = Separator("hLine2", this);
    cmdOk = new QPushButton(QStringLiteral("Chiudi"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setIcon(cIconCatalog::List(QStringLiteral("imlBar16")).Icon(QStringLiteral("OK")));
    connect(cmdOk, &QPushButton::clicked, this, &QDialog::accept);

    // Created without a parent; adding it to the dialog's main layout below passes on its
    // ownership.
    auto* created = new QFormLayout;
    created->addRow(QStringLiteral("Creato da:"), txtUserAdd);
    created->addRow(QStringLiteral("Creato il:"), txtDateAdd);
    auto* changed = new QFormLayout;
    changed->addRow(QStringLiteral("Modificato da:"), txtUserMod);
    changed->addRow(QStringLiteral("Modificato il:"), txtDateMod);
    auto* buttons = new QHBoxLayout;
    // The stretch takes the spare width and keeps the button at the right edge.
    buttons->addStretch(1);
    buttons->addWidget(cmdOk);
    auto* v = new QVBoxLayout(this);
    v->addWidget(lblTitle);
    v->addWidget(hLine1);
    v->addLayout(created);
    v->addWidget(hLine2);
    v->addLayout(changed);
    v->addLayout(buttons);
    resize(420, 220);
}
