#include "services/modServices.h"

#include "DataError.h"
#include "Recordset.h"
#include "TorvikError.h"
#include "ValueRules.h"
#include "Variant.h"
#include "cApplication.h"
#include "cImageList.h"
#include "controls/CTexNum.h"
#include "controls/modFormat.h"
#include "modDBMain.h"
#include "modMessage.h"
#include "services/modServices_Placement.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QRadioButton>
#include <QTextEdit>

#include <functional>
#include <optional>

namespace modServices {

namespace {

const QString Source = QStringLiteral("modServices");
const char* const LockedProperty = "Locked";
const char* const FocusPolicyProperty = "cLockedFocusPolicy";

[[noreturn]] void NotSupported()
{
    throw TorvikError(438, Source, QStringLiteral("Proprietà o metodo non supportati dall'oggetto"));
}

bool IsNamed(const QWidget& w)
{
    const QString name = w.objectName();
    return !name.isEmpty() && !name.startsWith(QLatin1String("qt_"));
}

// The controls of a window in their order, without the parts that composite
// controls are built of (the line edit inside a combo box, and the like).
void ForEachControl(QWidget& parent, const std::function<void(QWidget&)>& fn)
{
    for (QObject* child : parent.children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (!w || w->isWindow())
            continue;
        fn(*w);
        const bool composite = qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w)
                            || qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractButton*>(w)
                            || qobject_cast<QLabel*>(w) || qobject_cast<QPlainTextEdit*>(w)
                            || qobject_cast<QTextEdit*>(w);
        if (!composite)
            ForEachControl(*w, fn);
    }
}

// The nearest named widget a control sits in: the window itself at the top.
QString ContainerName(const QWidget& ctl, const QWidget& frm)
{
    for (const QWidget* p = ctl.parentWidget(); p; p = p->parentWidget()) {
        if (p == &frm)
            return frm.objectName();
        if (IsNamed(*p))
            return p->objectName();
    }
    return QString();
}

// The text of a box; false when the control cannot take one.
bool PutText(QWidget& ctl, const QString& text)
{
    if (auto* e = qobject_cast<QLineEdit*>(&ctl)) {
        e->setText(text);
        e->setModified(false);
        return true;
    }
    if (auto* c = qobject_cast<QComboBox*>(&ctl)) {
        if (c->isEditable()) {
            c->setEditText(text);
            return true;
        }
        const int at = c->findText(text);
        if (at < 0)
            return false;
        c->setCurrentIndex(at);
        return true;
    }
    if (auto* p = qobject_cast<QPlainTextEdit*>(&ctl)) {
        p->setPlainText(text);
        return true;
    }
    if (auto* t = qobject_cast<QTextEdit*>(&ctl)) {
        t->setPlainText(text);
        return true;
    }
    return false;
}

// A label's text as a name: no access key, no closing colon.
QString CaptionText(const QLabel& label)
{
    QString t = label.text();
    t.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    t = t.trimmed();
    while (t.endsWith(u':'))
        t.chop(1);
    return t.trimmed();
}

// Keeps one control showing one column of a recordset's current row and
// writes the user's edits into it (a control without a column only keeps
// its data source).
class cFieldBinding : public QObject
{
public:
    cFieldBinding(QWidget& ctl, std::shared_ptr<Recordset> rs, QString field)
        : QObject(&ctl), m_ctl(&ctl), m_rs(std::move(rs)), m_field(std::move(field))
    {
        setObjectName(QStringLiteral("cFieldBinding"));
        Recordset* r = m_rs.get();
        connect(r, &Recordset::currentChanged, this, &cFieldBinding::Show);
        connect(r, &Recordset::rowsReset, this, &cFieldBinding::Show);
        connect(r, &Recordset::fieldChanged, this, [this](int index) {
            if (index == m_rs->FieldIndex(m_field))
                Show();
        });
        if (auto* e = qobject_cast<QLineEdit*>(&ctl)) {
            // A number box formats its text when it is left, before the edit
            // ends, which clears the box's modified flag and may round what
            // was typed ("0,125" shows "0,13"): the typed text is kept here
            // and is what the column takes.
            connect(e, &QLineEdit::textEdited, this, [this](const QString& text) {
                m_edited = true;
                m_typed = text;
            });
            connect(e, &QLineEdit::editingFinished, this, [this, e] { EndEdit(*e); });
        } else if (auto* c = qobject_cast<QComboBox*>(&ctl)) {
            if (c->isEditable())
                connect(c->lineEdit(), &QLineEdit::editingFinished, this, [this, c] { Write(c->currentText()); });
            connect(c, &QComboBox::activated, this, [this, c] { Write(c->currentText()); });
        } else if (auto* b = qobject_cast<QCheckBox*>(&ctl)) {
            connect(b, &QCheckBox::clicked, this, [this](bool on) { Write(on ? 1 : 0); });
        } else {
            ctl.installEventFilter(this);
        }
        Show();
    }

    Recordset* DataSource() const { return m_rs.get(); }
    QWidget* Control() const { return m_ctl.data(); }

    // Writes what is still typed in the control; false when its column
    // refuses it, which is said again when asked.
    bool EndEdit(bool again)
    {
        if (auto* e = qobject_cast<QLineEdit*>(m_ctl.data()))
            return EndEdit(*e, again);
        if (auto* p = qobject_cast<QPlainTextEdit*>(m_ctl.data()); p && p->document()->isModified())
            Write(p->toPlainText());
        else if (auto* t = qobject_cast<QTextEdit*>(m_ctl.data()); t && t->document()->isModified())
            Write(t->toPlainText());
        return true;
    }

protected:
    // Multi-line boxes write when they lose the focus.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusOut) {
            if (auto* p = qobject_cast<QPlainTextEdit*>(watched); p && p->document()->isModified())
                Write(p->toPlainText());
            else if (auto* t = qobject_cast<QTextEdit*>(watched); t && t->document()->isModified())
                Write(t->toPlainText());
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QVariant Current() const
    {
        try {
            if (!m_rs->IsOpen() || m_rs->Eof() || m_rs->Bof())
                return QVariant();
            return m_rs->Value(m_field);
        } catch (const TorvikError&) {
            return QVariant();
        }
    }

    // A set read only for showing (a document's partner row) takes no edits:
    // the window reads what was typed from the box itself.
    bool Writable() const { return !m_field.isEmpty() && m_rs->IsUpdatable(); }

    bool NumericColumn() const
    {
        const int at = m_rs->FieldIndex(m_field);
        return at >= 0 && IsNumericKind(m_rs->Info(at).kind);
    }

    // A number column takes the number the box shows, in the user's notation
    // and perhaps grouped by its format ("1.234,50"), as a plain "1234.50",
    // and nothing for a text that does not read so ("1,234,50", "1.23,4");
    // any other column takes the text as it is.
    std::optional<QVariant> Typed(const QString& text) const
    {
        if (!NumericColumn() || text.trimmed().isEmpty())
            return text;
        const QLocale locale;
        QString t = text.trimmed();
        bool ok = false;
        locale.toDouble(t, &ok);
        if (!ok)
            return std::nullopt;
        t.remove(locale.groupSeparator());
        t.replace(locale.decimalPoint(), QStringLiteral("."));
        return t;
    }

    // A text box's pending edit into the column. A number column refuses a
    // text that is not a number: the box keeps it, to be corrected, and gets
    // the focus back; the refusal is told once for the same text, unless
    // asked again. A number box's own rule says it of a text that is no number.
    bool EndEdit(QLineEdit& e, bool again = false)
    {
        if (!m_edited && !e.isModified())
            return true;
        if (!Writable()) {
            m_edited = false;
            e.setModified(false);
            return true;
        }
        const QString text = m_edited ? m_typed : e.text();
        // A number box's rule says itself what it refuses: the column takes none of it.
        const CTexNum* rule = CTexNum::Of(&e);
        const bool ruled = rule && !rule->Holds();
        const std::optional<QVariant> value = ruled ? std::nullopt : Typed(text);
        if (!value || !Write(*value, true)) {
            if (!ruled && (again || text != m_refused)) {
                m_refused = text;
                const QString name = CaptionOf(e);
                CTexNum::Tell(e, text, name.isEmpty() ? m_field : name);
            }
            // Still to be written once it is corrected.
            m_edited = true;
            m_typed = text;
            return false;
        }
        m_refused.clear();
        m_edited = false;
        e.setModified(false);
        return true;
    }

    // The column's value as the box shows it: a number in the box's format when it has one.
    QString Shown(const QVariant& v) const
    {
        const QString format = m_ctl->property(DataFormatProperty).toString();
        if (!format.isEmpty() && HasValue(v) && NumericColumn()) {
            // A fixed-point value from its every digit, as a number box formats it.
            if (FixedScale(v) > 0)
                return modFormat::FormatDecimal(v.toString(), format);
            if (const auto d = ValueRules::TextToNumber(modDBMain::NullToStr(v)))
                return modFormat::FormatNumber(*d, format);
        }
        return modDBMain::NullToStr(v);
    }

    void Show()
    {
        // Without a column the control is bound but shows nothing of the set.
        if (m_writing || !m_ctl || m_field.isEmpty())
            return;
        m_edited = false;
        m_refused.clear();
        const QVariant v = Current();
        if (auto* b = qobject_cast<QCheckBox*>(m_ctl.data())) {
            b->setChecked(modDBMain::NullToBool(v));
            return;
        }
        if (auto* c = qobject_cast<QComboBox*>(m_ctl.data()); c && !c->isEditable()) {
            c->setCurrentIndex(c->findText(modDBMain::NullToStr(v)));
            return;
        }
        PutText(*m_ctl, Shown(v));
        if (auto* p = qobject_cast<QPlainTextEdit*>(m_ctl.data()))
            p->document()->setModified(false);
        else if (auto* t = qobject_cast<QTextEdit*>(m_ctl.data()))
            t->document()->setModified(false);
    }

    // Never lets a refused value escape the control's signal: the error box
    // says why and the control shows the field again. A typed value that a
    // number column cannot take is the caller's to refuse (false): the box
    // keeps the text.
    bool Write(const QVariant& value, bool typed = false)
    {
        if (!Writable())
            return true;
        try {
            m_writing = true;
            m_rs->SetValue(m_field, value);
            m_writing = false;
            return true;
        } catch (const TorvikError& err) {
            m_writing = false;
            if (typed && (err.Number() == DataError::TypeMismatch || err.Number() == DataError::Overflow) && NumericColumn())
                return false;
            modMessage::ReportError(QStringLiteral("Modulo modServices->SetFieldData"), err);
        } catch (...) {
            m_writing = false;
            modMessage::ReportCurrentError(QStringLiteral("Modulo modServices->SetFieldData"));
        }
        Show();
        return true;
    }

    QPointer<QWidget> m_ctl;
    std::shared_ptr<Recordset> m_rs;
    QString m_field;
    bool m_writing = false;
    bool m_edited = false;
    QString m_typed;
    QString m_refused; // the text last refused, told once
};

cFieldBinding* BindingOf(const QWidget& ctl)
{
    for (QObject* child : ctl.children())
        if (child->objectName() == QLatin1String("cFieldBinding"))
            return static_cast<cFieldBinding*>(child);
    return nullptr;
}

void Bind(QWidget& ctl, const std::shared_ptr<Recordset>& dataSource, const QString& dataMember)
{
    delete BindingOf(ctl);
    ctl.setProperty(DataMemberProperty, dataMember);
    const QString field = ctl.property(DataFieldProperty).toString();
    if (dataSource)
        new cFieldBinding(ctl, dataSource, field);
}

} // namespace

QString CaptionOf(const QWidget& ctl)
{
    const QWidget* parent = ctl.parentWidget();
    if (!parent)
        return QString();
    const QList<QLabel*> labels = parent->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    for (const QLabel* l : labels)
        if (l->buddy() == &ctl)
            return CaptionText(*l);
    // Its row's label in a form layout, also when the box shares its row
    // with another control ("Peso" for the weight and its "Kg").
    for (QFormLayout* form : parent->findChildren<QFormLayout*>())
        for (int row = 0; row < form->rowCount(); ++row) {
            QLayoutItem* field = form->itemAt(row, QFormLayout::FieldRole);
            QLayoutItem* label = form->itemAt(row, QFormLayout::LabelRole);
            if (!field || !label || !qobject_cast<QLabel*>(label->widget()))
                continue;
            if (field->widget() == &ctl || (field->layout() && InLayout(field->layout(), &ctl)))
                return CaptionText(*static_cast<QLabel*>(label->widget()));
        }
    const QRect box = ctl.geometry();
    const QLabel* nearest = nullptr;
    for (const QLabel* l : labels) {
        const QRect r = l->geometry();
        // A caption widened for its text may reach under the box.
        if (l->isHidden() || CaptionText(*l).isEmpty() || r.left() >= box.left() || r.bottom() < box.top()
            || r.top() > box.bottom())
            continue;
        if (!nearest || r.left() > nearest->geometry().left())
            nearest = l;
    }
    if (nearest)
        return CaptionText(*nearest);
    // A panel's column of captions over their boxes: the nearest above.
    for (const QLabel* l : labels) {
        const QRect r = l->geometry();
        if (l->isHidden() || CaptionText(*l).isEmpty() || r.bottom() >= box.top() || r.left() > box.right()
            || r.right() < box.left())
            continue;
        if (!nearest || r.bottom() > nearest->geometry().bottom())
            nearest = l;
    }
    return nearest ? CaptionText(*nearest) : QString();
}

QString ControlKind(const QWidget& ctl)
{
    if (qobject_cast<const QLineEdit*>(&ctl) || qobject_cast<const QPlainTextEdit*>(&ctl)
        || qobject_cast<const QTextEdit*>(&ctl))
        return QStringLiteral("TextBox");
    if (qobject_cast<const QComboBox*>(&ctl))
        return QStringLiteral("ComboBox");
    if (qobject_cast<const QCheckBox*>(&ctl))
        return QStringLiteral("CheckBox");
    if (qobject_cast<const QRadioButton*>(&ctl))
        return QStringLiteral("OptionButton");
    if (qobject_cast<const QLabel*>(&ctl))
        return QStringLiteral("Label");
    if (qobject_cast<const QDateTimeEdit*>(&ctl))
        return QStringLiteral("DTPicker");
    return QString::fromLatin1(ctl.metaObject()->className());
}

bool IsLocked(const QWidget& ctl)
{
    if (auto* e = qobject_cast<const QLineEdit*>(&ctl))
        return e->isReadOnly();
    if (auto* p = qobject_cast<const QPlainTextEdit*>(&ctl))
        return p->isReadOnly();
    if (auto* t = qobject_cast<const QTextEdit*>(&ctl))
        return t->isReadOnly();
    return ctl.property(LockedProperty).toBool();
}

void SetLocked(QWidget& ctl, bool locked)
{
    if (auto* e = qobject_cast<QLineEdit*>(&ctl)) {
        e->setReadOnly(locked);
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(&ctl)) {
        p->setReadOnly(locked);
    } else if (auto* t = qobject_cast<QTextEdit*>(&ctl)) {
        t->setReadOnly(locked);
    } else if (auto* c = qobject_cast<QComboBox*>(&ctl)) {
        // Shown as it is, but neither the mouse nor the keyboard reaches it.
        if (locked == c->property(LockedProperty).toBool())
            return;
        if (c->lineEdit())
            c->lineEdit()->setReadOnly(locked);
        c->setAttribute(Qt::WA_TransparentForMouseEvents, locked);
        if (locked) {
            c->setProperty(FocusPolicyProperty, int(c->focusPolicy()));
            c->setFocusPolicy(Qt::NoFocus);
        } else {
            c->setFocusPolicy(Qt::FocusPolicy(c->property(FocusPolicyProperty).toInt()));
        }
        c->setProperty(LockedProperty, locked);
    } else {
        NotSupported();
    }
}

void SetFieldData(QWidget& frm, const std::shared_ptr<Recordset>& dataSource, const QString& dataMember,
                  const QString& containerName)
{
    try {
        ForEachControl(frm, [&](QWidget& ctl) {
            const QString kind = ControlKind(ctl);
            if (kind != QLatin1String("CheckBox") && kind != QLatin1String("ComboBox") && kind != QLatin1String("TextBox"))
                return;
            if (containerName.isEmpty()) {
                if (ctl.property(DataFieldProperty).toString().isEmpty())
                    return;
            } else if (ContainerName(ctl, frm) != containerName) {
                return;
            }
            Bind(ctl, dataSource, dataMember);
        });
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Modulo modServices->SetFieldData"));
    }
}

Recordset* BoundSource(const QWidget& ctl)
{
    const cFieldBinding* binding = BindingOf(ctl);
    return binding ? binding->DataSource() : nullptr;
}

bool EndFieldEdits(QWidget& frm)
{
    if (!CTexNum::CheckBoxes(frm))
        return false;
    for (QObject* child : frm.findChildren<QObject*>(QStringLiteral("cFieldBinding"))) {
        auto* binding = static_cast<cFieldBinding*>(child);
        if (!binding->EndEdit(true)) {
            if (auto* e = qobject_cast<QLineEdit*>(binding->Control())) {
                e->setFocus(Qt::OtherFocusReason);
                e->selectAll();
            }
            return false;
        }
    }
    return true;
}

void SetControlText(QWidget* ctl, const QString& text)
{
    if (!ctl)
        return;
    try {
        if (auto* l = qobject_cast<QLabel*>(ctl)) {
            l->setText(text);
        } else if (auto* d = qobject_cast<QDateTimeEdit*>(ctl)) {
            if (const auto date = ParseDateText(text.trimmed()))
                d->setDateTime(date->Value());
        } else if (!IsLocked(*ctl)) {
            PutText(*ctl, text);
        }
    } catch (...) {
        // Writing a looked-up text never interrupts its window.
    }
}

void SetLockedControlText(QWidget* ctl, const QString& text)
{
    if (!ctl)
        return;
    if (auto* l = qobject_cast<QLabel*>(ctl)) {
        l->setText(text);
        return;
    }
    if (!PutText(*ctl, text))
        NotSupported();
}

void SetControlTag(QWidget* ctl, const QString& tag)
{
    if (ctl)
        ctl->setProperty(TagProperty, tag);
}

QString ControlTag(const QWidget* ctl)
{
    return ctl ? ctl->property(TagProperty).toString() : QString();
}

void ShowMatchResult(QWidget* ctl, const MatchDef& def)
{
    if (!ctl)
        return;
    const QColor colour = def.bNegated ? QColor(255, 0, 0) : QColor(0, 0, 0);
    QPalette pal = ctl->palette();
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        pal.setColor(role, colour);
    ctl->setPalette(pal);
    SetLockedControlText(ctl, def.sText);
}

void LockAllControls(QWidget& frm)
{
    try {
        ForEachControl(frm, [](QWidget& ctl) {
            const QString kind = ControlKind(ctl);
            if (kind == QLatin1String("TextBox") || kind == QLatin1String("ComboBox"))
                SetLocked(ctl, true);
            else if (kind == QLatin1String("OptionButton"))
                ctl.setEnabled(false);
        });
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Modulo modServices->LockAllControls"));
    }
}

void SetFormViewOnly(QWidget& frm)
{
    auto* cmdCancel = frm.findChild<QAbstractButton*>(QStringLiteral("cmdCancel"));
    if (!cmdCancel)
        NotSupported();
    cmdCancel->setIcon(App().imlBar16().Icon(QStringLiteral("OK")));
    auto* cmdOk = frm.findChild<QAbstractButton*>(QStringLiteral("cmdOk"));
    if (!cmdOk)
        NotSupported();
    cmdOk->setVisible(false);
    cmdCancel->setText(QStringLiteral("Chiudi"));
    try {
        for (const char* name : {"cmdAdd", "cmdDel"})
            if (auto* b = frm.findChild<QWidget*>(QLatin1String(name)))
                b->setEnabled(false);
        LockAllControls(frm);
    } catch (...) {
        // From here on a window without these controls is still viewable.
    }
}

QString Add_AND_String(const QString& text)
{
    return text.isEmpty() ? QString() : text + QStringLiteral(" AND ");
}

QString Add_OR_String(const QString& text)
{
    return text.isEmpty() ? QString() : text + QStringLiteral(" OR ");
}

} // namespace modServices
