#pragma once

// Runs one function code of the assembled program as the menus run it
// (frmMain::DoCommand) and reports what it opened: every modal window through
// the modal seam (closed again by rejecting it), every sub-window of the main
// window and every top-level window it left open (closed once the code
// returned), and every box and input question shown meanwhile.
//
// Boxes are answered from the queue given, then with their first button (OK,
// Yes); input questions are cancelled; windows that ask on closing are told
// No. A file question counts as a window ("file: caption") and is cancelled,
// unless the test set a file-dialog asker of its own, which then answers it.
// A test that must fill a window of its own registers a class handler
// (modModal::ScopedHandler) before the call: a class handler wins over the
// runner's, which takes every other class.
#include "cApplication.h"
#include "cMenuFile.h"
#include "modFileDialog.h"
#include "modMessage.h"
#include "modModal.h"
#include "windows/frmMain.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>

namespace program_test {

struct FunctionRun
{
    QString code;
    // "class: title" of each window in the order it opened.
    QStringList windows;
    // The prompt of every box and input question, in order.
    QStringList boxes;
    // Windows that did not close when asked and were deleted.
    QStringList forced;
    bool Opened() const { return !windows.isEmpty(); }
};

// Called for each window once it is shown: a modal one while it is up (before
// it is rejected), a modeless one after the code returned (before it is closed).
using WindowVisitor = std::function<void(QWidget& window)>;

namespace function_runner_detail {

inline void Settle()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

inline QString Describe(const QWidget& w)
{
    return QString::fromLatin1(w.metaObject()->className()) + QStringLiteral(": ") + w.windowTitle();
}

// The windows of the program that are up now: the main window's sub-windows
// (by their form) and the visible top-level windows other than the main window.
inline QList<QWidget*> OpenWindows(cApplication& app)
{
    QList<QWidget*> open;
    frmMain* main = app.MainWindow(false);
    if (main)
        for (QMdiSubWindow* sub : main->mdiArea->subWindowList())
            open << (sub->widget() ? sub->widget() : sub);
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != main && w->isVisible() && !w->inherits("QMenu"))
            open << w;
    return open;
}

// Answers every box while the runner is active.
class Answering
{
public:
    Answering(FunctionRun& run, QList<modMessage::Result> answers) : m_run(run), m_answers(std::move(answers))
    {
        m_previous = modMessage::SetResponder([this](const modMessage::Message& m) { return Answer(m); });
        m_previousInput = modMessage::SetInputResponder([this](const modMessage::Message& m, const QString&) {
            m_run.boxes << m.prompt;
            return QString();
        });
    }
    ~Answering()
    {
        modMessage::SetResponder(m_previous);
        modMessage::SetInputResponder(m_previousInput);
    }
    Answering(const Answering&) = delete;
    Answering& operator=(const Answering&) = delete;

    bool closing = false;

private:
    modMessage::Result Answer(const modMessage::Message& m)
    {
        m_run.boxes << m.prompt;
        if (!closing && !m_answers.isEmpty())
            return m_answers.takeFirst();
        switch (m.style & modMessage::ButtonsMask) {
        case modMessage::YesNo:
        case modMessage::YesNoCancel: return closing ? modMessage::No : modMessage::Yes;
        case modMessage::AbortRetryIgnore: return modMessage::Abort;
        case modMessage::RetryCancel: return closing ? modMessage::Cancel : modMessage::Retry;
        case modMessage::OkCancel: return closing ? modMessage::Cancel : modMessage::Ok;
        default: return modMessage::Ok;
        }
    }

    FunctionRun& m_run;
    QList<modMessage::Result> m_answers;
    modMessage::Responder m_previous;
    modMessage::InputResponder m_previousInput;
};

// Records every file question and hands it to the test's own asker, if any.
class FileQuestions
{
public:
    explicit FileQuestions(FunctionRun& run)
    {
        m_open = modFileDialog::SetOpenAsker(Recorder(run, m_open));
        m_save = modFileDialog::SetSaveAsker(Recorder(run, m_save));
    }
    ~FileQuestions()
    {
        modFileDialog::SetOpenAsker(m_open);
        modFileDialog::SetSaveAsker(m_save);
    }
    FileQuestions(const FileQuestions&) = delete;
    FileQuestions& operator=(const FileQuestions&) = delete;

private:
    using Asker = std::function<QString(const QString&, const QString&, const QString&)>;
    // previous is read when asked: it is set just after the recorder is made.
    static Asker Recorder(FunctionRun& run, const Asker& previous)
    {
        return [&run, &previous](const QString& caption, const QString& suggested, const QString& filter) {
            run.windows << QStringLiteral("file: ") + caption;
            return previous ? previous(caption, suggested, filter) : QString();
        };
    }
    Asker m_open, m_save;
};

} // namespace function_runner_detail

// The function codes of both shipped menu files, each once, in menu order.
inline QStringList MenuCodes()
{
    QStringList codes;
    const std::function<void(const QList<cMenuNode>&)> collect = [&](const QList<cMenuNode>& nodes) {
        for (const cMenuNode& n : nodes) {
            if (n.IsGroup())
                collect(n.children);
            else if (!codes.contains(n.key))
                codes << n.key;
        }
    };
    collect(cMenuFile::ReadTopMenu(QStringLiteral(TORVIK_TEST_SHARE_DIR "/Mnu1List.txl")));
    collect(cMenuFile::ReadLeftMenu(QStringLiteral(TORVIK_TEST_SHARE_DIR "/Mnu2List.txl")));
    return codes;
}

inline FunctionRun RunFunction(cApplication& app, const QString& code, const WindowVisitor& onEachWindow = {},
                               const QList<modMessage::Result>& answers = {})
{
    namespace d = function_runner_detail;
    FunctionRun run;
    run.code = code;
    QSet<QWidget*> before;
    for (QWidget* w : d::OpenWindows(app))
        before << w;

    d::Answering answering(run, answers);
    d::FileQuestions files(run);
    const modModal::Handler previousFallback = modModal::SetFallbackHandler([&](QDialog& dialog) {
        run.windows << d::Describe(dialog);
        d::Settle();
        if (onEachWindow)
            onEachWindow(dialog);
        dialog.reject();
    });

    frmMain* main = app.MainWindow(false);
    if (main)
        main->DoCommand(code);
    else
        app.RunFCode(code);
    d::Settle();

    QList<QPointer<QWidget>> opened;
    for (QWidget* w : d::OpenWindows(app))
        if (!before.contains(w))
            opened << w;
    for (const QPointer<QWidget>& w : opened) {
        run.windows << d::Describe(*w);
        if (onEachWindow)
            onEachWindow(*w);
    }
    // Closing may ask to save, or open a window of its own (rejected too).
    answering.closing = true;
    for (const QPointer<QWidget>& w : opened) {
        if (!w)
            continue;
        QWidget* sub = w->parentWidget() ? qobject_cast<QMdiSubWindow*>(w->parentWidget()) : nullptr;
        (sub ? sub : w.data())->close();
        d::Settle();
    }
    for (const QPointer<QWidget>& w : opened) {
        if (w && w->isVisible()) {
            run.forced << d::Describe(*w);
            QWidget* sub = w->parentWidget() ? qobject_cast<QMdiSubWindow*>(w->parentWidget()) : nullptr;
            delete (sub ? sub : w.data());
        }
    }
    d::Settle();
    modModal::SetFallbackHandler(previousFallback);
    return run;
}

} // namespace program_test
