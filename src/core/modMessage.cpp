#include "modMessage.h"

#include "TorvikError.h"
#include "TorvikLog.h"

#include "modControls.h"

#include <QApplication>
#include <QGridLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>

namespace modMessage {

namespace {

Responder& CurrentResponder()
{
    static Responder responder;
    return responder;
}

struct BoxButton { QMessageBox::StandardButton button; Result result; };

QList<BoxButton> ButtonsOf(int style)
{
    switch (style & ButtonsMask) {
    case OkCancel: return {{QMessageBox::Ok, Ok}, {QMessageBox::Cancel, Cancel}};
    case AbortRetryIgnore: return {{QMessageBox::Abort, Abort}, {QMessageBox::Retry, Retry}, {QMessageBox::Ignore, Ignore}};
    case YesNoCancel: return {{QMessageBox::Yes, Yes}, {QMessageBox::No, No}, {QMessageBox::Cancel, Cancel}};
    case YesNo: return {{QMessageBox::Yes, Yes}, {QMessageBox::No, No}};
    case RetryCancel: return {{QMessageBox::Retry, Retry}, {QMessageBox::Cancel, Cancel}};
    default: return {{QMessageBox::Ok, Ok}};
    }
}

Result Interactive(const Message& m, QWidget* owner)
{
    const std::unique_ptr<QMessageBox> box = BuildBox(m, owner);
    const QList<BoxButton> buttons = ButtonsOf(m.style);
    const auto clicked = static_cast<QMessageBox::StandardButton>(box->exec());
    for (const BoxButton& b : buttons)
        if (b.button == clicked)
            return b.result;
    // Closed with Escape or the title bar: the cancelling answer of the box.
    switch (m.style & ButtonsMask) {
    case YesNo: return No;
    case OkOnly: return Ok;
    case AbortRetryIgnore: return Abort;
    default: return Cancel;
    }
}

// A refusal the user is told in its own words, not as an error.
bool IsRefusal(const TorvikError& err)
{
    return err.Number() == TorvikError::ChangedElsewhere || err.Number() == TorvikError::OutOfBounds;
}

} // namespace

std::unique_ptr<QMessageBox> BuildBox(const Message& m, QWidget* owner)
{
    auto box = std::make_unique<QMessageBox>(owner ? owner : QApplication::activeWindow());
    box->setWindowTitle(m.title);
    box->setText(m.prompt);
    switch (m.style & IconMask) {
    case Critical: box->setIcon(QMessageBox::Critical); break;
    case Question: box->setIcon(QMessageBox::Question); break;
    case Exclamation: box->setIcon(QMessageBox::Warning); break;
    case Information: box->setIcon(QMessageBox::Information); break;
    default: box->setIcon(QMessageBox::NoIcon); break;
    }
    // Qt's standard buttons: their texts are Qt's, in Italian once its translations are loaded.
    const QList<BoxButton> buttons = ButtonsOf(m.style);
    for (const BoxButton& b : buttons)
        box->addButton(b.button);
    int def = 0;
    if (m.style & DefaultButton3) def = 2;
    else if (m.style & DefaultButton2) def = 1;
    if (def < buttons.size())
        box->setDefaultButton(buttons[def].button);
    // The box sizes itself to its text; the window manager's title bar cuts a
    // title wider than that, so the box keeps the title's width as its least
    // (over its first row, which adds no height).
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout()))
        grid->addItem(new QSpacerItem(modControls::TitleBarWidth(m.title), 0, QSizePolicy::Fixed, QSizePolicy::Minimum),
                      0, 0, 1, std::max(1, grid->columnCount()));
    return box;
}

Result MsgBox(const QString& prompt, int style, const QString& title, QWidget* owner)
{
    const Message m{prompt, style, title};
    if (CurrentResponder())
        return CurrentResponder()(m);
    return Interactive(m, owner);
}

Responder SetResponder(Responder responder)
{
    Responder previous = std::move(CurrentResponder());
    CurrentResponder() = std::move(responder);
    return previous;
}

namespace {

// What the library or the database said goes to the log as the box is built.
void LogDetail(const TorvikError& err, const QString& place)
{
    if (!err.Detail().isEmpty())
        TorvikLog::Detail(err.Source() + QStringLiteral(" ") + QString::number(err.Number()) + QStringLiteral(", ") + place,
                          err.Detail());
}

} // namespace

QString ErrorText(const TorvikError& err, const QString& place)
{
    LogDetail(err, place);
    return QStringLiteral("Errore ") + QString::number(err.Number()) + QStringLiteral(" (")
        + err.Description() + QStringLiteral(") nella procedura ") + place;
}

void ReportError(const QString& place, const TorvikError& err)
{
    if (IsRefusal(err))
        Warn(err.Description());
    else
        MsgBox(ErrorText(err, place), OkOnly, ErrorTitle);
}

QString ErrorTextEn(const TorvikError& err, const QString& place)
{
    LogDetail(err, place);
    return QStringLiteral("Error ") + QString::number(err.Number()) + QStringLiteral(" (")
        + err.Description() + QStringLiteral(") in procedure ") + place;
}

void ReportErrorEn(const QString& place, const TorvikError& err)
{
    if (IsRefusal(err))
        Warn(err.Description());
    else
        MsgBox(ErrorTextEn(err, place), OkOnly, ErrorTitle);
}

void ReportCurrentError(const QString& place)
{
    ReportError(place, TorvikError::FromCurrent());
}

void Info(const QString& text, QWidget* owner) { MsgBox(text, OkOnly | Information, UserTitle, owner); }

void Warn(const QString& text) { MsgBox(text, OkOnly | Exclamation, UserTitle); }

bool Ask(const QString& text, bool defaultNo)
{
    return MsgBox(text, YesNo | Question | (defaultNo ? DefaultButton2 : 0), UserTitle) == Yes;
}

namespace {

InputResponder& CurrentInputResponder()
{
    static InputResponder responder;
    return responder;
}

} // namespace

QString InputBox(const QString& prompt, const QString& title, const QString& defaultText, QWidget* owner)
{
    if (const InputResponder& r = CurrentInputResponder())
        return r(Message{prompt, OkCancel, title}, defaultText);
    bool ok = false;
    const QString text = QInputDialog::getText(owner ? owner : QApplication::activeWindow(), title, prompt,
                                               QLineEdit::Normal, defaultText, &ok);
    return ok ? text : QString();
}

InputResponder SetInputResponder(InputResponder responder)
{
    InputResponder previous = std::move(CurrentInputResponder());
    CurrentInputResponder() = std::move(responder);
    return previous;
}

ScriptedResponder::ScriptedResponder()
{
    m_previous = SetResponder([this](const Message& m) { return Answer(m); });
    m_previousInput = SetInputResponder([this](const Message& m, const QString& defaultText) {
        m_messages.append(m);
        return m_inputs.isEmpty() ? defaultText : m_inputs.takeFirst();
    });
}

ScriptedResponder::~ScriptedResponder()
{
    SetInputResponder(std::move(m_previousInput));
    SetResponder(std::move(m_previous));
}

QStringList ScriptedResponder::Prompts() const
{
    QStringList out;
    for (const Message& m : m_messages)
        out << m.prompt;
    return out;
}

Result ScriptedResponder::Answer(const Message& m)
{
    m_messages.append(m);
    if (!m_answers.isEmpty())
        return m_answers.takeFirst();
    switch (m.style & ButtonsMask) {
    case YesNo:
    case YesNoCancel: return Yes;
    case AbortRetryIgnore: return Abort;
    case RetryCancel: return Retry;
    default: return Ok;
    }
}

} // namespace modMessage
