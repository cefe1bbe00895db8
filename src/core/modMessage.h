#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <memory>

class QMessageBox;
class QWidget;
class TorvikError;

// Every message box of the program goes through MsgBox. Tests install a
// responder that records each box and answers it, so no test ever blocks;
// the batch jobs install one that writes the text to their log.
namespace modMessage {

// Buttons, icon and default button combine as flags, as the design writes them.
enum Style : int {
    OkOnly = 0,
    OkCancel = 1,
    AbortRetryIgnore = 2,
    YesNoCancel = 3,
    YesNo = 4,
    RetryCancel = 5,
    Critical = 16,
    Question = 32,
    Exclamation = 48,
    Information = 64,
    DefaultButton2 = 256,
    DefaultButton3 = 512,
};

enum Result : int { Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

inline constexpr int ButtonsMask = 0x0F;
inline constexpr int IconMask = 0x70;

// Title of the error boxes and of the user messages.
inline const QString ErrorTitle = QStringLiteral("TORVIK");
inline const QString UserTitle = QStringLiteral("Brantel Torvik.");

struct Message {
    QString prompt;
    int style = OkOnly;
    QString title;
};

using Responder = std::function<Result(const Message&)>;

Result MsgBox(const QString& prompt, int style = OkOnly, const QString& title = ErrorTitle,
              QWidget* owner = nullptr);

// The box MsgBox shows when no responder is installed, built but not shown.
std::unique_ptr<QMessageBox> BuildBox(const Message& m, QWidget* owner = nullptr);

// Replaces the interactive box; an empty responder restores it. Returns the previous one.
Responder SetResponder(Responder responder);

// "Errore N (description) nella procedura place": OK only, no icon, title "TORVIK".
QString ErrorText(const TorvikError& err, const QString& place);
// The box of ErrorText; a save another workstation overtook
// (TorvikError::ChangedElsewhere) and a value refused by its bounds
// (TorvikError::OutOfBounds) are their description alone, a warning titled
// "Brantel Torvik.".
void ReportError(const QString& place, const TorvikError& err);
// The older handlers' English box: "Error N (description) in procedure place"
// (an overtaken save as above).
QString ErrorTextEn(const TorvikError& err, const QString& place);
void ReportErrorEn(const QString& place, const TorvikError& err);
// Reports the failure being handled (call inside a catch block).
void ReportCurrentError(const QString& place);

void Info(const QString& text, QWidget* owner = nullptr);
void Warn(const QString& text);
bool Ask(const QString& text, bool defaultNo = false);

// The input question: prompt, title and default answer in; the text typed
// out, empty on Cancel. Tests answer it through the scripted responder.
QString InputBox(const QString& prompt, const QString& title = UserTitle, const QString& defaultText = QString(),
                 QWidget* owner = nullptr);
using InputResponder = std::function<QString(const Message& question, const QString& defaultText)>;
// Replaces the interactive question; an empty responder restores it. Returns the previous one.
InputResponder SetInputResponder(InputResponder responder);

// A responder for tests: records every box and answers from a queue (OK, or the
// first button of the box, when the queue is empty).
class ScriptedResponder
{
public:
    ScriptedResponder();
    ~ScriptedResponder();
    ScriptedResponder(const ScriptedResponder&) = delete;
    ScriptedResponder& operator=(const ScriptedResponder&) = delete;

    void Queue(Result answer) { m_answers.append(answer); }
    // The next input question's answer (empty: Cancel); without one the
    // question takes its default. Questions are recorded with the boxes
    // (style OkCancel).
    void QueueInput(const QString& text) { m_inputs.append(text); }
    const QList<Message>& Messages() const { return m_messages; }
    QStringList Prompts() const;
    void Clear() { m_messages.clear(); m_answers.clear(); m_inputs.clear(); }

private:
    Result Answer(const Message& m);
    QList<Message> m_messages;
    QList<Result> m_answers;
    QStringList m_inputs;
    Responder m_previous;
    InputResponder m_previousInput;
};

} // namespace modMessage
