/*
 * A small modal form that takes the description of one bank or branch code. It touches no
 * database: the opener sets the code, and for a rename the old description, then writes the
 * register itself once the window has closed with OK true. The code is shown but cannot be edited
 * here.
 */
#include "windows/frmABICAB.h"

#include "modMessage.h"
#include "windows/modBaseWindows.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace modBaseWindows;

frmABICAB::frmABICAB(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("frmABICAB"));
    setWindowTitle(QStringLiteral("Gestione coordinare bancarie"));

    freData = new QGroupBox(QStringLiteral("Dati Bancari"), this);
    freData->setObjectName(QStringLiteral("freData"));
    lblCode = Label(freData, "lblCode", QStringLiteral("Codice ABI:"));
    txtCode = Edit(freData, "txtCode", 5);
    // Read-only, because the opener writes with its own copy of the code; a change typed here
    // would be shown but not used.
    txtCode->setReadOnly(true);
    txtCode->setAlignment(Qt::AlignCenter);
    txtCode->setFixedWidth(70);
    lblDesc = Label(freData, "lblDesc", QStringLiteral("Descrizione:"));
    txtDesc = Edit(freData, "txtDesc", 80);
    cmdOk = Button(this, "cmdOk", QStringLiteral("Conferma"), Icon16(QStringLiteral("OK")));
    cmdCancel = Button(this, "cmdCancel", QStringLiteral("Annulla"), Icon16(QStringLiteral("Cancel")));

    auto* g = new QGridLayout(freData);
    g->addWidget(lblCode, 0, 0);
    g->addWidget(txtCode, 0, 1, Qt::AlignLeft);
    g->addWidget(lblDesc, 1, 0);
    g->addWidget(txtDesc, 1, 1);
    QHBoxLayout* buttons = OkCancelRow(cmdOk, cmdCancel);
    auto* v = new QVBoxLayout(this);
    v->addWidget(freData);
    v->addLayout(buttons);
    resize(420, 150);

    connect(cmdOk, &QPushButton::clicked, this, &frmABICAB::cmdOk_Click);
    CancelCloses(this, OK, cmdCancel);
}

// An empty description leaves the window open and OK untouched, so the opener, which tests OK
// before writing, never gets an empty text from Conferma.
void frmABICAB::cmdOk_Click()
{
    if (txtDesc->text().isEmpty()) {
        UserBox(QStringLiteral("Digitare la descrizione"), modMessage::Exclamation);
        return;
    }
    Confirm(this, OK);
}
