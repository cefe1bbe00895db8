#include "export/zControls.h"

#include "layout/zPrinterDevice.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVariant>
#include <functional>

zIFormControl::~zIFormControl() = default;
zIForm::~zIForm() = default;
zIListView::~zIListView() = default;

QString zIFormControl::Key() const
{
    const int index = Index();
    return index < 0 ? Name() : Name() + QLatin1Char('/') + QString::number(index);
}

namespace {

float Twips(int pixels)
{
    return static_cast<float>(pixels) * zPrinterDevice::ScreenTwipsPerPixelX();
}

qint32 ColorValue(const QColor& c)
{
    return c.red() + 256 * c.green() + 65536 * c.blue();
}

int AlignmentOf(Qt::Alignment a)
{
    if (a & Qt::AlignRight)
        return 1;
    if (a & Qt::AlignHCenter)
        return 2;
    return 0;
}

} // namespace

class zWidgetForm::Control : public zIFormControl
{
public:
    Control(QWidget* w, Control* container) : m_w(w), m_container(container) {}

    QString Name() const override { return m_w->objectName(); }
    int Index() const override
    {
        const QVariant v = m_w->property("Index");
        return v.isValid() ? v.toInt() : -1;
    }
    zIFormControl* Container() const override { return m_container; }
    zControlKind Kind() const override
    {
        if (!m_container)
            return zControlKind::Other;
        if (auto* l = qobject_cast<QLabel*>(m_w))
            return l->pixmap().isNull() ? zControlKind::Label : zControlKind::Picture;
        if (qobject_cast<QLineEdit*>(m_w) || qobject_cast<QTextEdit*>(m_w) || qobject_cast<QPlainTextEdit*>(m_w) ||
            qobject_cast<QAbstractSpinBox*>(m_w))
            return zControlKind::TextBox;
        if (qobject_cast<QComboBox*>(m_w))
            return zControlKind::ComboBox;
        if (qobject_cast<QListWidget*>(m_w))
            return zControlKind::ListBox;
        if (qobject_cast<QCheckBox*>(m_w))
            return zControlKind::CheckBox;
        if (qobject_cast<QRadioButton*>(m_w))
            return zControlKind::OptionButton;
        return zControlKind::Other;
    }
    QString Text() const override
    {
        if (auto* e = qobject_cast<QLineEdit*>(m_w))
            return e->text();
        if (auto* e = qobject_cast<QTextEdit*>(m_w))
            return e->toPlainText();
        if (auto* e = qobject_cast<QPlainTextEdit*>(m_w))
            return e->toPlainText();
        if (auto* e = qobject_cast<QAbstractSpinBox*>(m_w))
            return e->text();
        if (auto* c = qobject_cast<QComboBox*>(m_w))
            return c->currentText();
        return QString();
    }
    QString Caption() const override
    {
        if (auto* l = qobject_cast<QLabel*>(m_w))
            return l->text();
        if (auto* b = qobject_cast<QAbstractButton*>(m_w))
            return b->text();
        return QString();
    }
    QStringList List() const override
    {
        QStringList items;
        if (auto* l = qobject_cast<QListWidget*>(m_w))
            for (int i = 0; i < l->count(); ++i)
                items << l->item(i)->text();
        return items;
    }
    int Value() const override
    {
        if (auto* b = qobject_cast<QAbstractButton*>(m_w))
            return b->isChecked() ? 1 : 0;
        return 0;
    }
    QImage Picture() const override
    {
        if (auto* l = qobject_cast<QLabel*>(m_w))
            return l->pixmap().toImage();
        return QImage();
    }
    float Left() const override { return Twips(m_w->x()); }
    float Top() const override { return Twips(m_w->y()); }
    float Width() const override { return Twips(m_w->width()); }
    float Height() const override { return Twips(m_w->height()); }
    int Alignment() const override
    {
        if (auto* e = qobject_cast<QLineEdit*>(m_w))
            return AlignmentOf(e->alignment());
        if (auto* l = qobject_cast<QLabel*>(m_w))
            return AlignmentOf(l->alignment());
        return 0;
    }
    QString FontName() const override { return m_w->font().family(); }
    float FontSize() const override { return static_cast<float>(m_w->font().pointSizeF()); }
    bool FontBold() const override { return m_w->font().bold(); }
    bool FontItalic() const override { return m_w->font().italic(); }
    bool FontUnderline() const override { return m_w->font().underline(); }
    qint32 ForeColor() const override
    {
        const bool input = Kind() == zControlKind::TextBox || Kind() == zControlKind::ComboBox ||
                           Kind() == zControlKind::ListBox;
        return ColorValue(m_w->palette().color(input ? QPalette::Text : QPalette::WindowText));
    }
    float ScaleWidth() const override { return Twips(m_w->contentsRect().width()); }

    QWidget* Widget() const { return m_w; }

private:
    QWidget* m_w;
    Control* m_container;
};

zWidgetForm::zWidgetForm(QWidget* form)
{
    m_all.push_back(std::make_unique<Control>(form, nullptr));
    // Depth first, in the order the controls were placed.
    std::function<void(QWidget*, Control*)> walk = [&](QWidget* parent, Control* container) {
        for (QObject* child : parent->children()) {
            auto* w = qobject_cast<QWidget*>(child);
            if (!w || w->isWindow())
                continue;
            m_all.push_back(std::make_unique<Control>(w, container));
            Control* c = m_all.back().get();
            m_controls.push_back(c);
            walk(w, c);
        }
    };
    walk(form, m_all.front().get());
}

zWidgetForm::~zWidgetForm() = default;

zIFormControl& zWidgetForm::Self()
{
    return *m_all.front();
}

zIFormControl* zWidgetForm::Find(const QWidget* widget)
{
    for (const auto& c : m_all)
        if (c->Widget() == widget)
            return c.get();
    return nullptr;
}

QString zTreeListView::Name() const
{
    return m_tree.objectName();
}

QString zTreeListView::FontName() const
{
    return m_tree.font().family();
}

float zTreeListView::FontSize() const
{
    return static_cast<float>(m_tree.font().pointSizeF());
}

int zTreeListView::ColumnCount() const
{
    return m_tree.columnCount();
}

QString zTreeListView::ColumnText(int k) const
{
    return m_tree.headerItem() ? m_tree.headerItem()->text(k - 1) : QString();
}

bool zTreeListView::HasSmallIcons() const
{
    return m_tree.property(SmallIconsProperty).isValid();
}

int zTreeListView::IconCount() const
{
    return static_cast<int>(m_tree.property(SmallIconsProperty).toList().size());
}

QString zTreeListView::IconKey(int i) const
{
    return m_tree.property(SmallIconsProperty).toList().value(i - 1).toList().value(0).toString();
}

QImage zTreeListView::IconPicture(int i) const
{
    const QVariant v = m_tree.property(SmallIconsProperty).toList().value(i - 1).toList().value(1);
    if (v.canConvert<QImage>() && v.typeId() == QMetaType::QImage)
        return v.value<QImage>();
    if (v.typeId() == QMetaType::QPixmap)
        return v.value<QPixmap>().toImage();
    if (v.typeId() == QMetaType::QIcon)
        return v.value<QIcon>().pixmap(16, 16).toImage();
    return QImage();
}

int zTreeListView::ItemCount() const
{
    return m_tree.topLevelItemCount();
}

QString zTreeListView::ItemText(int i) const
{
    return m_tree.topLevelItem(i - 1)->text(0);
}

QString zTreeListView::SubItem(int i, int k) const
{
    return m_tree.topLevelItem(i - 1)->text(k);
}

QString zTreeListView::ItemSmallIcon(int i) const
{
    return m_tree.topLevelItem(i - 1)->data(0, SmallIconRole).toString();
}
