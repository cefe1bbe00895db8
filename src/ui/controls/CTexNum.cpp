#include "controls/CTexNum.h"

#include "controls/modFormat.h"
#include "modMessage.h"
#include "services/modServices.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <utility>

namespace {

const char* const RuleProperty = "cNumberRule";

QChar DecimalSeparator() { return QLocale().decimalPoint().at(0); }

// A text read as a number in the locale's notation; false when it is not one.
bool ReadNumber(const QString& text, double& value)
{
    if (!CTexNum::IsNumber(text))
        return false;
    bool ok = false;
    const double v = QLocale().toDouble(text.trimmed(), &ok);
    if (ok)
        value = v;
    return ok;
}

bool Passing(Qt::FocusReason reason)
{
    return reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason;
}

} // namespace

CTexNum::CTexNum(QObject* parent) : QObject(parent) {}

CTexNum::~CTexNum()
{
    if (m_box) {
        m_box->removeEventFilter(this);
        m_box->setProperty(RuleProperty, QVariant());
    }
}

void CTexNum::SetTextBox(QLineEdit* box)
{
    if (m_box) {
        m_box->removeEventFilter(this);
        m_box->setProperty(RuleProperty, QVariant());
        disconnect(m_box, nullptr, this, nullptr);
    }
    m_box = box;
    m_refused.clear();
    m_accepted.clear();
    if (box) {
        box->installEventFilter(this);
        box->setProperty(RuleProperty, QVariant::fromValue(static_cast<QObject*>(this)));
        Accepted();
        // A number the window sets is the box's own; what the user types is
        // accepted when the box is left.
        connect(box, &QLineEdit::textChanged, this, [this] {
            if (m_box && !m_box->hasFocus())
                Accepted();
        });
    }
}

void CTexNum::Accepted()
{
    const QString text = m_box->text();
    if (text.trimmed().isEmpty() || IsNumber(text))
        m_accepted = text;
}

QString CTexNum::StandingText(const QLineEdit* box)
{
    const QString text = box ? box->text() : QString();
    if (text.trimmed().isEmpty() || IsNumber(text))
        return text;
    const CTexNum* rule = Of(box);
    return rule ? rule->m_accepted : text;
}

bool CTexNum::InBounds(double value) const
{
    if (!KeepsBounds)
        return true;
    if (!IsDecimal && value != std::floor(value))
        return false;
    return !(Min.isValid() && value < Min.toDouble()) && !(Max.isValid() && value > Max.toDouble());
}

bool CTexNum::Holds() const
{
    if (!m_box)
        return true;
    double v = 0;
    return m_box->text().trimmed().isEmpty() || (ReadNumber(m_box->text(), v) && InBounds(v));
}

CTexNum* CTexNum::Attach(QLineEdit* box, bool decimal, const QString& mask)
{
    auto* rule = new CTexNum(box);
    rule->IsDecimal = decimal;
    rule->SelectOnEntry = true;
    rule->FormatMask = mask;
    rule->SetTextBox(box);
    return rule;
}

CTexNum* CTexNum::Of(const QWidget* box)
{
    if (!box)
        return nullptr;
    auto* rule = qobject_cast<CTexNum*>(box->property(RuleProperty).value<QObject*>());
    return rule && rule->m_box == box ? rule : nullptr;
}

bool CTexNum::IsNumber(const QString& text)
{
    const QLocale locale;
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    // The locale reads an exponent and spaces as well: no user writes those.
    const QString group = locale.groupSeparator(), point = locale.decimalPoint();
    for (QChar c : t)
        if (!c.isDigit() && c != u'-' && c != u'+' && !group.contains(c) && !point.contains(c))
            return false;
    bool ok = false;
    locale.toDouble(t, &ok);
    return ok;
}

bool CTexNum::HoldsNumber(const QLineEdit* box)
{
    const QString text = box ? box->text().trimmed() : QString();
    return text.isEmpty() || IsNumber(text);
}

QString CTexNum::FieldName() const
{
    if (!Caption.isEmpty() || !m_box)
        return Caption;
    return modServices::CaptionOf(*m_box);
}

namespace {

// A box to be corrected before its window uses it: refused again, false.
bool Checked(QLineEdit* box)
{
    CTexNum* rule = CTexNum::Of(box);
    // A box the window put away (a list's cell editor) holds nothing to use.
    const bool putAway = box->isHidden() && box->testAttribute(Qt::WA_WState_ExplicitShowHide);
    if (!rule || box->isReadOnly() || !box->isEnabled() || putAway || rule->Holds())
        return true;
    rule->Refuse(true);
    return false;
}

} // namespace

bool CTexNum::CheckBoxes(QWidget& window)
{
    const QList<QLineEdit*> boxes = window.findChildren<QLineEdit*>();
    return std::all_of(boxes.begin(), boxes.end(), Checked);
}

bool CTexNum::CheckBoxes(std::initializer_list<QLineEdit*> boxes)
{
    return std::all_of(boxes.begin(), boxes.end(), [](QLineEdit* box) { return !box || Checked(box); });
}

void CTexNum::Refuse(bool again)
{
    const QString text = m_box->text().trimmed();
    if (!again && text == m_refused)
        return;
    m_refused = text;
    emit Refused();
    Say(*m_box, Refusal(text));
}

bool CTexNum::Accepts()
{
    if (Holds()) {
        Accepted();
        return true;
    }
    Refuse(false);
    return false;
}

QString CTexNum::RefusalText(const QString& text, const QString& field)
{
    return QStringLiteral("Il valore '%1' non è un numero valido per il campo '%2'.").arg(text.trimmed(), field);
}

QString CTexNum::BoundsText(const QString& text) const
{
    const auto shown = [](const QVariant& v) { return modFormat::ShortestText(v.toDouble()); };
    QString range;
    if (Min.isValid() && Max.isValid())
        range = QStringLiteral(" compreso tra %1 e %2").arg(shown(Min), shown(Max));
    else if (Min.isValid())
        range = QStringLiteral(" non inferiore a %1").arg(shown(Min));
    else if (Max.isValid())
        range = QStringLiteral(" non superiore a %1").arg(shown(Max));
    return QStringLiteral("Il valore '%1' non è valido per il campo '%2': indicare un numero%3%4.")
        .arg(text.trimmed(), FieldName(), IsDecimal ? QString() : QStringLiteral(" intero"), range);
}

QString CTexNum::Refusal(const QString& text) const
{
    return IsNumber(text) ? BoundsText(text) : RefusalText(text, FieldName());
}

void CTexNum::Tell(QLineEdit& box, const QString& text, const QString& field)
{
    Say(box, RefusalText(text, field));
}

void CTexNum::Say(QLineEdit& box, const QString& message)
{
    modMessage::MsgBox(message, modMessage::Exclamation, modMessage::UserTitle);
    // Back in the box, to be corrected.
    QTimer::singleShot(0, &box, [at = QPointer<QLineEdit>(&box)] {
        if (at && at->isVisible()) {
            at->setFocus(Qt::OtherFocusReason);
            at->selectAll();
        }
    });
}

QString CTexNum::CleanNumber(const QString& text, QChar separator)
{
    static const QString Kept = QStringLiteral("-0123456789");
    QString out;
    for (QChar c : text)
        if (Kept.contains(c) || c == separator)
            out += c;
    if (out.contains(separator)) {
        while (!out.isEmpty()) {
            const QChar last = out.back();
            if (last == QLatin1Char('0')) {
                out.chop(1);
            } else {
                if (last == separator)
                    out.chop(1);
                break;
            }
        }
    }
    return out;
}

double CTexNum::Number() const
{
    double v = 0;
    return ReadNumber(m_box->text(), v) ? v : 0;
}

bool CTexNum::KeyPress(QChar k)
{
    const QChar separator = DecimalSeparator();
    if (k.unicode() < 32 || (k >= QLatin1Char('0') && k <= QLatin1Char('9')))
        return false;
    if (k == separator) {
        if (IsDecimal)
            PointsWereThousands();
        return !IsDecimal;
    }
    if (k == QLatin1Char('.')) {
        if (!IsDecimal)
            return true;
        const QString group = QLocale().groupSeparator();
        const QString text = m_box->text();
        if (PointsWereThousands() || (text.contains(group) && !text.contains(separator))) {
            // One more thousands point after the first ones.
            m_box->insert(group);
            return true;
        }
        // The full stop on the numeric keypad types the locale's separator;
        // where it typed it is kept, should a separator follow.
        m_points << (m_box->hasSelectedText() ? m_box->selectionStart() : m_box->cursorPosition());
        m_box->insert(QString(separator));
        return true;
    }
    if (k == QLatin1Char('-')) {
        if (AsNegative)
            m_box->setText(modFormat::ShortestText(0.0 - Number()));
        return true;
    }
    if (k == QLatin1Char('+')) {
        if (AsNegative)
            m_box->setText(modFormat::ShortestText(std::fabs(Number())));
        return true;
    }
    return true;
}

bool CTexNum::PointsWereThousands()
{
    const QList<int> points = std::exchange(m_points, {});
    if (points.isEmpty() || m_box->hasSelectedText())
        return false;
    const QChar separator = DecimalSeparator();
    QString text = m_box->text();
    // Every separator in the box must be one that a full stop typed, where it typed it.
    if (text.count(separator) != points.size())
        return false;
    for (int at : points)
        if (at >= text.size() || text.at(at) != separator)
            return false;
    const QString group = QLocale().groupSeparator();
    for (int at : points)
        text.replace(at, 1, group);
    // The box's own edit, as typing it would be: the cursor stays where it was.
    const int cursor = m_box->cursorPosition();
    m_box->selectAll();
    m_box->insert(text);
    m_box->setCursorPosition(cursor);
    return true;
}

void CTexNum::GotFocus()
{
    m_points.clear();
    Accepted();
    // A text that is not a number is left as it was typed, to be corrected.
    double v = 0;
    const bool number = ReadNumber(m_box->text(), v);
    if (number)
        m_box->setText(CleanNumber(m_box->text(), DecimalSeparator()));
    // After the box's own focus handling, which selects on a tab of its own accord.
    const bool select = SelectOnEntry || (!number && !m_box->text().trimmed().isEmpty());
    QTimer::singleShot(0, m_box, [box = m_box, select] {
        if (!box || !box->hasFocus())
            return;
        if (select)
            box->setSelection(0, 9999);
        else
            box->deselect();
    });
}

void CTexNum::LostFocus(Qt::FocusReason reason)
{
    m_points.clear();
    if (Holds()) {
        m_refused.clear();
        double v = 0;
        if (!FormatMask.isEmpty() && ReadNumber(m_box->text(), v))
            m_box->setText(modFormat::FormatNumber(v, FormatMask));
        Accepted();
        emit AfterLeave();
        return;
    }
    if (reason != Qt::MouseFocusReason) {
        Refuse(false);
        return;
    }
    // Left by a click: said once the click has done its work, so that a
    // confirm clicked says it once, and the box, refused then, stays silent.
    QTimer::singleShot(0, this, [this] {
        if (m_box && m_box->isVisible() && !m_box->isReadOnly() && !m_box->hasFocus() && !Holds())
            Refuse(false);
    });
}

bool CTexNum::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_box)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            emit EnterPressed();
            return true;
        }
        // Keys that type nothing (arrows, delete, shortcuts such as a paste)
        // are not characters.
        const QString text = key->text();
        if (text.isEmpty() || (key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)))
            break;
        return KeyPress(text.at(0));
    }
    // A menu or another program taking the focus for a while is no leaving.
    case QEvent::FocusIn:
        if (!Passing(static_cast<QFocusEvent*>(event)->reason()))
            GotFocus();
        break;
    case QEvent::FocusOut:
        if (!Passing(static_cast<QFocusEvent*>(event)->reason()))
            LostFocus(static_cast<QFocusEvent*>(event)->reason());
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
