#pragma once

#include <QString>

class QDialog;
class QHBoxLayout;
class QIcon;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// The small pieces the base area's windows share.
namespace modBaseWindows {

QPushButton* Button(QWidget* parent, const char* name, const QString& caption, const QIcon& icon,
                    const QString& tip = QString());
// A picture of imlBar16 by key.
QIcon Icon16(const QString& key);
QLineEdit* Edit(QWidget* parent, const char* name, int maxLength, const QString& tip = QString());
QLabel* Label(QWidget* parent, const char* name, const QString& caption);
// Conferma and Annulla at the right of a row.
QHBoxLayout* OkCancelRow(QPushButton* ok, QPushButton* cancel);
// Annulla clears the window's OK and hides it.
void CancelCloses(QDialog* dialog, bool& ok, QPushButton* cancel);
// Conferma's end: OK set and the window hidden.
void Confirm(QDialog* dialog, bool& ok);
// A user message of these windows: title "Brantel Torvik.".
void UserBox(const QString& text, int style);

} // namespace modBaseWindows
