/*
 * Makes the buttons and text boxes of the users' windows, each under an object name by which it
 * can be found. The widgets belong to the parent passed in, which deletes them.
 */
#include "modFormParts.h"

#include "cImageList.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace modFormParts {

QPushButton* Button(QWidget* parent, const char* name, const QString& text, const char* iconKey)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    if (iconKey)
        b->setIcon(cIconCatalog::List(QStringLiteral("imlBar16")).Icon(QLatin1String(iconKey)));
    return b;
}

QLineEdit* TextBox(QWidget* parent, const char* name, int maxLength, bool password)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setMaxLength(maxLength);
    if (password)
        box->setEchoMode(QLineEdit::Password);
    return box;
}

// Both pointers are set before the return, ready for the caller to connect. The row has no parent
// yet: the caller must add it to a layout.
QHBoxLayout* OkCancel(QWidget* parent, QPushButton*& cmdOK, QPushButton*& cmdCancel)
{
    cmdOK = Button(parent, "cmdOK", QStringLiteral("OK"), "OK");
    cmdOK->setDefault(true);
    cmdCancel = Button(parent, "cmdCancel", QStringLiteral("Annulla"), "Cancel");
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(cmdOK);
    row->addWidget(cmdCancel);
    return row;
}

} // namespace modFormParts
