#pragma once

#include <QString>
#include <functional>
#include <memory>

class QFileDialog;
class QWidget;

// The file-name questions of the program go through here, so that tests
// answer them and no file dialog ever waits for a user.
namespace modFileDialog {

using SaveAsker = std::function<QString(const QString& caption, const QString& suggested, const QString& filter)>;

// The path the user chose to save under; empty when the user cancelled.
// filter as the file dialog takes it ("PDF (*.pdf)").
QString GetSaveFileName(const QString& caption, const QString& suggested, const QString& filter,
                        QWidget* owner = nullptr);

// Replaces the question; an empty asker restores the dialog. Returns the previous one.
SaveAsker SetSaveAsker(SaveAsker asker);

// The file the user chose to open; empty when the user cancelled. suggested
// may be a folder or a file in it.
using OpenAsker = std::function<QString(const QString& caption, const QString& suggested, const QString& filter)>;
QString GetOpenFileName(const QString& caption, const QString& suggested, const QString& filter,
                        QWidget* owner = nullptr);
OpenAsker SetOpenAsker(OpenAsker asker);

// The dialog both questions show when no asker is installed, built but not
// shown: Qt's own, in the program's locale (sizes, dates, Italian file types).
std::unique_ptr<QFileDialog> BuildDialog(bool save, const QString& caption, const QString& suggested,
                                         const QString& filter, QWidget* owner = nullptr);

} // namespace modFileDialog
