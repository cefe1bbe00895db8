#pragma once

#include "PagolyExport.h"

#include <QString>
#include <functional>

class QDialog;
class QWidget;

// The library's own message box, modal showing and file-name question. It
// links nothing of its host, so the host routes these to its own seams at
// start and the library's tests replace them directly.
namespace zcUi {

// The library's application title, the caption of its message boxes.
inline const QString AppTitle = QStringLiteral("Pagoly");

// Styles and answers as the message box takes and gives them.
enum : int { OkOnly = 0, OkCancel = 1, YesNo = 4, Critical = 16, Question = 32, Exclamation = 48, Information = 64 };
enum : int { Ok = 1, Cancel = 2, Yes = 6, No = 7 };

using MsgBoxFn = std::function<int(const QString& prompt, int style, const QString& title)>;
using ShowModalFn = std::function<int(QDialog& dialog)>;
using SaveFileNameFn = std::function<QString(const QString& caption, const QString& suggested, const QString& filter)>;

PAGOLY_EXPORT int MsgBox(const QString& prompt, int style = OkOnly, const QString& title = AppTitle);
PAGOLY_EXPORT int ShowModal(QDialog& dialog);
// Empty when the user cancels.
PAGOLY_EXPORT QString GetSaveFileName(const QString& caption, const QString& suggested, const QString& filter);
// The folder a file to save is proposed in: the user's documents folder, their
// home folder where there is none (never the folder the program runs in).
PAGOLY_EXPORT QString DocumentsFolder();

// Each setter returns the function it replaces; an empty function restores the default.
PAGOLY_EXPORT MsgBoxFn SetMsgBox(MsgBoxFn fn);
PAGOLY_EXPORT ShowModalFn SetShowModal(ShowModalFn fn);
PAGOLY_EXPORT SaveFileNameFn SetGetSaveFileName(SaveFileNameFn fn);

// Hourglass pointer for the life of the object.
class PAGOLY_EXPORT Hourglass
{
public:
    Hourglass();
    ~Hourglass();
    Hourglass(const Hourglass&) = delete;
    Hourglass& operator=(const Hourglass&) = delete;

private:
    bool m_set = false;
};

} // namespace zcUi
