#include "controls/CTexNum.h"

#include "controls/modFormat.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QTimer>
#include <cmath>
#include <utility>

namespace {

QChar DecimalSeparator() { return QLocale().decimalPoint().at(0); }

// A text read as a number in the locale's notation; false when it is not one.
bool ReadNumber(const QString& text, double& value)
{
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
    if (m_box)
        m_box->removeEventFilter(this);
}

void CTexNum::SetTextBox(QLineEdit* box)
{
    if (m_box)
        m_box->removeEventFilter(this);
    m_box = box;
    if (box)
        box->installEventFilter(this);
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
    // A text that is not a number is left as it was typed, to be corrected.
    double v = 0;
    if (ReadNumber(m_box->text(), v))
        m_box->setText(CleanNumber(m_box->text(), DecimalSeparator()));
    // After the box's own focus handling, which selects on a tab of its own accord.
    QTimer::singleShot(0, m_box, [box = m_box, select = SelectOnEntry] {
        if (!box || !box->hasFocus())
            return;
        if (select)
            box->setSelection(0, 9999);
        else
            box->deselect();
    });
}

void CTexNum::LostFocus()
{
    m_points.clear();
    if (!FormatMask.isEmpty()) {
        double v = 0;
        if (ReadNumber(m_box->text(), v))
            m_box->setText(modFormat::FormatNumber(v, FormatMask));
    }
    emit AfterLeave();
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
        // Keys that type nothing (arrows, delete, shortcuts) are not characters.
        const QString text = key->text();
        if (text.isEmpty())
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
            LostFocus();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
