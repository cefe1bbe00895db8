#pragma once

#include <QString>

class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QWidget;

// The pieces the users' windows build alike.
namespace modFormParts {

// A button with its objectName and, when given, a picture of imlBar16.
QPushButton* Button(QWidget* parent, const char* name, const QString& text, const char* iconKey = nullptr);
// A text box with its objectName and width; password boxes hide what is typed.
QLineEdit* TextBox(QWidget* parent, const char* name, int maxLength, bool password = false);
// "OK" (the default button) and "Annulla", right-aligned.
QHBoxLayout* OkCancel(QWidget* parent, QPushButton*& cmdOK, QPushButton*& cmdCancel);

} // namespace modFormParts
