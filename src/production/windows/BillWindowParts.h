#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace bill_windows {

// A filter box under its label, as the bill windows' filter panels stack them.
inline QLineEdit* LabelledBox(QWidget* parent, QVBoxLayout* layout, const char* name, const char* caption)
{
    layout->addWidget(new QLabel(QString::fromUtf8(caption), parent));
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    layout->addWidget(box);
    return box;
}

} // namespace bill_windows
