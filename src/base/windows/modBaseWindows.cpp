/*
 * Helpers that make and wire a dialog's controls. The makers hand Qt the parent they are given, so
 * it deletes the control along with that parent, while CancelCloses and Confirm end a dialog by
 * writing the caller's flag before hiding it.
 */
#include "windows/modBaseWindows.h"

#include "cApplication.h"
#include "cImageList.h"
#include "modMessage.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace modBaseWindows {

QPushButton* Button(QWidget* parent, const char* name, const QString& caption, const QIcon& icon, const QString& tip)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setIcon(icon);
    b->setToolTip(tip);
    b->setAutoDefault(false);
    return b;
}

QIcon Icon16(const QString& key)
{
    return App().imlBar16().Icon(key);
}

QLineEdit* Edit(QWidget* parent, const char* name, int maxLength, const QString& tip)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    // Zero or a negative length leaves QLineEdit's own limit in force.
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    e->setToolTip(tip);
    return e;
}

QLabel* Label(QWidget* parent, const char* name, const QString& caption)
{
    auto* l = new QLabel(caption, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

QHBoxLayout* OkCancelRow(QPushButton* ok, QPushButton* cancel)
{
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

void CancelCloses(QDialog* dialog, bool& ok, QPushButton* cancel)
{
    // The lambda holds a reference to ok, so the flag must live as long as the dialog; the dialog
    // is the context object, and its destruction ends the connection.
    QObject::connect(cancel, &QPushButton::clicked, dialog, [dialog, &ok] {
        ok = false;
        dialog->hide();
        dialog->reject();
    });
}

void Confirm(QDialog* dialog, bool& ok)
{
    ok = true;
    dialog->hide();
    dialog->accept();
}

void UserBox(const QString& text, int style)
{
    modMessage::MsgBox(text, style, modMessage::UserTitle);
}

} // namespace modBaseWindows
