#pragma once

#include "PagolyExport.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QTreeWidget;
class QWidget;

// What form printing reads of a window's controls, by property. The library
// reads Qt widgets through these, so it links nothing of its host.
enum class zControlKind { Other, TextBox, Label, ComboBox, ListBox, CheckBox, OptionButton, Picture };

class PAGOLY_EXPORT zIFormControl
{
public:
    virtual ~zIFormControl();
    virtual QString Name() const = 0;
    // The position in a control array; -1 for a control that is in none.
    virtual int Index() const = 0;
    // The control it is placed in; null for the form itself.
    virtual zIFormControl* Container() const = 0;
    virtual zControlKind Kind() const = 0;
    virtual QString Text() const = 0;
    virtual QString Caption() const = 0;
    virtual QStringList List() const = 0;
    // A check box: 1 ticked, 0 not; an option button: 1 selected.
    virtual int Value() const = 0;
    virtual QImage Picture() const = 0;
    // Twips, relative to the container.
    virtual float Left() const = 0;
    virtual float Top() const = 0;
    virtual float Width() const = 0;
    virtual float Height() const = 0;
    // 0 left, 1 right-justified, 2 centred.
    virtual int Alignment() const = 0;
    virtual QString FontName() const = 0;
    virtual float FontSize() const = 0;
    virtual bool FontBold() const = 0;
    virtual bool FontItalic() const = 0;
    virtual bool FontUnderline() const = 0;
    virtual qint32 ForeColor() const = 0;
    virtual float ScaleWidth() const = 0;

    // The control's key: its name, or name "/" index for a member of an array.
    QString Key() const;
};

// A form and its controls, in the order of its control collection.
class PAGOLY_EXPORT zIForm
{
public:
    virtual ~zIForm();
    virtual zIFormControl& Self() = 0;
    virtual const std::vector<zIFormControl*>& Controls() = 0;
    // The adapter of a widget of the form (the form itself included); null when none.
    virtual zIFormControl* Find(const QWidget* widget) = 0;
};

// A Qt window read as a form: line edits and other text inputs are text
// boxes, labels are labels (with a pixmap, pictures), combo boxes, list
// widgets, check boxes and radio buttons what they are; every other widget
// only contains. A widget's dynamic property "Index" makes it a member of a
// control array.
class PAGOLY_EXPORT zWidgetForm : public zIForm
{
public:
    explicit zWidgetForm(QWidget* form);
    ~zWidgetForm() override;
    zIFormControl& Self() override;
    const std::vector<zIFormControl*>& Controls() override { return m_controls; }
    zIFormControl* Find(const QWidget* widget) override;

private:
    class Control;
    std::vector<std::unique_ptr<Control>> m_all;
    std::vector<zIFormControl*> m_controls;
};

// What a list-view document reads of a list view in report view.
class PAGOLY_EXPORT zIListView
{
public:
    virtual ~zIListView();
    virtual QString TypeName() const = 0;
    virtual int View() const = 0; // 3 = report view
    virtual QString Name() const = 0;
    virtual QString FontName() const = 0;
    virtual float FontSize() const = 0;
    virtual int ColumnCount() const = 0;
    virtual QString ColumnText(int k) const = 0; // 1-based
    // Whether it has a small-icon image list (even an empty one).
    virtual bool HasSmallIcons() const = 0;
    virtual int IconCount() const = 0;
    virtual QString IconKey(int i) const = 0; // 1-based
    virtual QImage IconPicture(int i) const = 0;
    virtual int ItemCount() const = 0;
    virtual QString ItemText(int i) const = 0;       // 1-based
    virtual QString SubItem(int i, int k) const = 0; // k from 1: the text of column k + 1
    virtual QString ItemSmallIcon(int i) const = 0;
};

// A QTreeWidget as a list view in report view. Its image list is the dynamic
// property "SmallIcons" (a list of [key, picture] pairs); an item's icon key
// is the data of its first column in SmallIconRole.
class PAGOLY_EXPORT zTreeListView : public zIListView
{
public:
    static constexpr int SmallIconRole = 0x0100 + 1; // Qt::UserRole + 1
    static inline const char* SmallIconsProperty = "SmallIcons";

    explicit zTreeListView(const QTreeWidget& tree) : m_tree(tree) {}
    QString TypeName() const override { return QStringLiteral("ListView"); }
    int View() const override { return 3; }
    QString Name() const override;
    QString FontName() const override;
    float FontSize() const override;
    int ColumnCount() const override;
    QString ColumnText(int k) const override;
    bool HasSmallIcons() const override;
    int IconCount() const override;
    QString IconKey(int i) const override;
    QImage IconPicture(int i) const override;
    int ItemCount() const override;
    QString ItemText(int i) const override;
    QString SubItem(int i, int k) const override;
    QString ItemSmallIcon(int i) const override;

private:
    const QTreeWidget& m_tree;
};
