#include "controls/CTexNum.h"

#include "Recordset.h"
#include "controls/modFormat.h"
#include "modMessage.h"
#include "services/modServices.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDropEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMimeData>
#include <QMouseEvent>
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

// A length no window gives a box: the mark of one lifted for a longer text.
constexpr int LiftedLength = 32766;

// The digits before the decimal separator, leading zeros not counted.
int WholeDigitsOf(const QString& number)
{
    const QChar separator = DecimalSeparator();
    int digits = 0;
    for (QChar c : number) {
        if (c == separator)
            break;
        if (c.isDigit() && (digits > 0 || c != u'0'))
            ++digits;
    }
    return digits;
}

// A number in the user's notation as a plain decimal text: "-1.234,5" is "-1234.5".
QString PlainDecimal(const QString& number)
{
    const QLocale locale;
    QString t = number.trimmed();
    t.remove(locale.groupSeparator());
    t.replace(locale.decimalPoint(), QStringLiteral("."));
    return t;
}

QString Counted(int n, const char* one, const char* many)
{
    return QString::number(n) + u' ' + QString::fromUtf8(n == 1 ? one : many);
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
        // A box the rule leaves keeps the length its window gave it.
        if (m_box->maxLength() == LiftedLength && m_length >= 0)
            SetMaxLength(m_length);
    }
    m_box = box;
    m_refused.clear();
    m_accepted.clear();
    m_length = -1;
    if (box) {
        box->installEventFilter(this);
        box->setProperty(RuleProperty, QVariant::fromValue(static_cast<QObject*>(this)));
        Accepted();
        // A number the window sets is the box's own; what the user types is
        // accepted when the box is left.
        connect(box, &QLineEdit::textChanged, this, [this] {
            if (!m_box || m_box->hasFocus() || m_dropping)
                return;
            Accepted();
            // The window's text in place of a longer one: the box's own length again.
            if (m_length >= 0)
                QTimer::singleShot(0, this, [this] {
                    if (m_box && !m_box->hasFocus())
                        Fit();
                });
        });
    }
}

int CTexNum::ColumnDigits(const FieldInfo& field)
{
    // The digits the declaration gives, where the type holds them all.
    const auto within = [&field](int held) {
        const int declared = field.precision - field.numericScale;
        return field.precision > 0 && declared > 0 ? std::min(declared, held) : held;
    };
    switch (field.kind) {
    case ColumnKind::Decimal4: return within(AmountDigits);
    case ColumnKind::Decimal6: return within(QuantityDigits);
    case ColumnKind::Decimal9: return within(FactorDigits);
    case ColumnKind::Integer: return IntegerDigits;
    case ColumnKind::SmallInt: return 4;
    case ColumnKind::BigInt: return 18;
    default: return DefaultDigits;
    }
}

int CTexNum::Digits() const
{
    if (WholeDigits > 0)
        return WholeDigits;
    if (const Recordset* rs = m_box ? modServices::BoundSource(*m_box) : nullptr) {
        const int at = rs->FieldIndex(m_box->property(modServices::DataFieldProperty).toString());
        if (at >= 0 && IsNumericKind(rs->Info(at).kind))
            return ColumnDigits(rs->Info(at));
    }
    return DefaultDigits;
}

int CTexNum::Length() const
{
    if (!m_box)
        return LiftedLength;
    return m_box->maxLength() == LiftedLength && m_length >= 0 ? m_length : m_box->maxLength();
}

unsigned CTexNum::Faults(const QString& text) const
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return NoFault;
    if (!IsNumber(t))
        return NoNumber;
    const QChar separator = DecimalSeparator();
    unsigned faults = NoFault;
    if ((t.front() == u'-' || t.front() == u'+') && !AsNegative)
        faults |= Signed;
    if (!IsDecimal && t.contains(separator))
        faults |= Decimals;
    if (WholeDigitsOf(t) > Digits())
        faults |= TooManyDigits;
    // Counted as typed: without thousands points and trailing decimal zeros.
    if (CleanNumber(t, separator).size() > Length())
        faults |= TooLong;
    double v = 0;
    if (KeepsBounds && (!ReadNumber(t, v) || !InBounds(v)))
        faults |= OutOfBounds;
    return faults;
}

unsigned CTexNum::Refusals() const
{
    const unsigned faults = Faults(m_box->text());
    // What the user edits is modified; a text the window sets is not.
    return m_box->isModified() ? faults : faults & ~unsigned(Signed | Decimals | TooLong);
}

void CTexNum::SetMaxLength(int length)
{
    const bool modified = m_box->isModified();
    const int cursor = m_box->cursorPosition();
    const int start = m_box->selectionStart();
    const int count = int(m_box->selectedText().size());
    m_box->setMaxLength(length);
    m_box->setModified(modified);
    if (start < 0)
        m_box->setCursorPosition(cursor);
    else if (cursor == start)
        m_box->setSelection(start + count, -count);
    else
        m_box->setSelection(start, count);
}

void CTexNum::MakeRoom(const QString& incoming)
{
    if (m_box->text().size() - m_box->selectedText().size() + incoming.size() > m_box->maxLength())
        Lift();
}

void CTexNum::Lift()
{
    // A box of no length of its own needs no lifting.
    if (m_box->maxLength() >= LiftedLength)
        return;
    m_length = m_box->maxLength();
    SetMaxLength(LiftedLength);
}

void CTexNum::Fit()
{
    if (m_box->maxLength() != LiftedLength || m_length < 0) {
        m_length = -1;
        return;
    }
    if (m_box->text().size() > m_length)
        return;
    SetMaxLength(std::exchange(m_length, -1));
}

void CTexNum::Accepted()
{
    if (Refusals() == NoFault)
        m_accepted = m_box->text();
}

QString CTexNum::StandingText(const QLineEdit* box)
{
    const QString text = box ? box->text() : QString();
    if (const CTexNum* rule = Of(box))
        return rule->Holds() ? text : rule->m_accepted;
    return text;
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
    return !m_box || Refusals() == NoFault;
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
    if (const CTexNum* rule = Of(box))
        return rule->Holds();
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
    const unsigned faults = Faults(text);
    const auto shown = [](const QVariant& v) { return modFormat::ShortestText(v.toDouble()); };
    QString range;
    if (KeepsBounds) {
        if (Min.isValid() && Max.isValid())
            range = QStringLiteral(" compreso tra %1 e %2").arg(shown(Min), shown(Max));
        else if (Min.isValid())
            range = QStringLiteral(" non inferiore a %1").arg(shown(Min));
        else if (Max.isValid())
            range = QStringLiteral(" non superiore a %1").arg(shown(Max));
    }
    // A kept lower bound of 0 or more says already that a minus is not taken.
    const bool minusSaid = KeepsBounds && Min.isValid() && Min.toDouble() >= 0 && text.trimmed().startsWith(u'-');
    const QString sign = (faults & Signed) && !minusSaid ? QStringLiteral(" senza segno") : QString();
    // A range beyond which the number lies says its digits too.
    QString limit;
    if ((faults & (TooManyDigits | TooLong)) && !(Min.isValid() && Max.isValid() && (faults & OutOfBounds))) {
        if (!IsDecimal)
            limit = QStringLiteral(" di non più di ") + Counted(std::min(Digits(), Length()), "cifra", "cifre");
        else if (faults & TooManyDigits)
            limit = QStringLiteral(" con non più di ") + Counted(Digits(), "cifra", "cifre") +
                    QStringLiteral(" prima della virgola");
        else
            limit = QStringLiteral(" di non più di ") + Counted(Length(), "carattere", "caratteri");
        if (!range.isEmpty())
            limit.prepend(u',');
    }
    return QStringLiteral("Il valore '%1' non è valido per il campo '%2': indicare un numero%3%4%5%6.")
        .arg(text.trimmed(), FieldName(), IsDecimal ? QString() : QStringLiteral(" intero"), sign, range, limit);
}

QString CTexNum::Refusal(const QString& text) const
{
    return Faults(text) & NoNumber ? RefusalText(text, FieldName()) : BoundsText(text);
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

QString CTexNum::SignChanged(QChar key) const
{
    const QString text = m_box->text().trimmed();
    if (!IsNumber(text))
        return QStringLiteral("0");
    const bool negative = text.startsWith(u'-');
    const QString bare = text.front() == u'-' || text.front() == u'+' ? text.mid(1) : text;
    const bool zero = std::none_of(bare.begin(), bare.end(), [](QChar c) { return c.isDigit() && c != u'0'; });
    // "-" changes the sign, as subtracting from 0 does; "+" makes it positive.
    return key == u'-' && !negative && !zero ? u'-' + bare : bare;
}

bool CTexNum::KeyPress(QChar k)
{
    const QChar separator = DecimalSeparator();
    if (k.unicode() < 32)
        return false;
    // While a longer text lifts the box's length, the keys keep to it.
    const bool full = m_length >= 0 && m_box->maxLength() == LiftedLength &&
                      m_box->text().size() - m_box->selectedText().size() >= m_length;
    if (k >= QLatin1Char('0') && k <= QLatin1Char('9'))
        return full;
    if (k == separator) {
        if (IsDecimal && !full)
            PointsWereThousands();
        return !IsDecimal || full;
    }
    if (k == QLatin1Char('.')) {
        if (!IsDecimal || full)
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
    if (k == QLatin1Char('-') || k == QLatin1Char('+')) {
        // On the text itself, every digit kept; a sign the box has no room for is not given.
        if (const QString text = SignChanged(k); AsNegative && text.size() <= Length())
            m_box->setText(text);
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
    // A text the box does not take is left as it came, to be corrected.
    const bool number = !m_box->text().trimmed().isEmpty() && Holds();
    if (number)
        m_box->setText(CleanNumber(m_box->text(), DecimalSeparator()));
    // A formatted number longer than the box, plain now, fits it again.
    Fit();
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
        if (!FormatMask.isEmpty() && IsNumber(m_box->text())) {
            // From the decimal text, as the fixed-point types round: "1,005" is "1,01".
            const QString shown = modFormat::FormatDecimal(PlainDecimal(m_box->text()), FormatMask);
            // Its thousands points and decimals may take more room than typing does.
            if (shown.size() > m_box->maxLength())
                Lift();
            m_box->setText(shown);
        }
        Fit();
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
        // A paste comes in whole, to be judged when the box is left.
        if (key->matches(QKeySequence::Paste))
            MakeRoom(QGuiApplication::clipboard()->text());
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
    // The other ways a text comes in past the keys: the edit menu's paste,
    // the middle button's paste of the selection, an input method, a drop.
    case QEvent::ContextMenu:
        MakeRoom(QGuiApplication::clipboard()->text());
        break;
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton)
            MakeRoom(QGuiApplication::clipboard()->text(QClipboard::Selection));
        break;
    case QEvent::InputMethod:
        MakeRoom(static_cast<QInputMethodEvent*>(event)->commitString());
        break;
    case QEvent::Drop:
        if (!m_dropping)
            return Drop(*static_cast<QDropEvent*>(event));
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

bool CTexNum::Drop(QDropEvent& drop)
{
    if (drop.mimeData())
        MakeRoom(drop.mimeData()->text());
    const QString before = m_box->text();
    m_dropping = true;
    QCoreApplication::sendEvent(m_box, &drop);
    m_dropping = false;
    // The dropped text is the user's edit: judged as the box is left.
    if (m_box && m_box->text() != before && !m_box->hasFocus())
        m_box->setFocus(Qt::OtherFocusReason);
    return true;
}
