#pragma once

#include <QPointer>
#include <QScrollArea>
#include <QToolButton>
#include <QVariant>

class QVBoxLayout;
class cImageList;

// The side panel of the list windows: bars stacked one under the other, each
// with a title that folds it, a description shown as its tooltip, and items
// (links that raise ItemClick, plain texts, or controls the window places in it).
class cExplorerBar : public QScrollArea
{
    Q_OBJECT

public:
    class Bar;

    enum ItemTypes : int { itLink = 0, itText = 1 };

    // One entry of a bar: a picture of the panel's image list and a text.
    class Item : public QToolButton
    {
    public:
        Item(Bar& bar, QString key, const QString& text, int iconIndex, int itemType);

        Bar& Owner() const { return m_bar; }
        const QString& Key() const { return m_key; }
        QString Text() const { return text(); }
        void SetText(const QString& text) { setText(text); }
        int IconIndex() const { return m_iconIndex; }
        void SetIconIndex(int index);
        int ItemType() const { return m_itemType; }
        // The description, shown as the item's tooltip.
        QString ToolTipText() const { return toolTip(); }
        void SetToolTipText(const QString& text) { setToolTip(text); }
        QVariant Tag;
        // The button's own size, measured once per text and look in the process.
        QSize sizeHint() const override;
        QSize minimumSizeHint() const override;

    private:
        Bar& m_bar;
        QString m_key;
        int m_iconIndex;
        int m_itemType;
    };

    class Bar : public QWidget
    {
    public:
        Bar(cExplorerBar& panel, QString key, const QString& title);

        cExplorerBar& Panel() const { return m_panel; }
        const QString& Key() const { return m_key; }
        QString Title() const;
        void SetTitle(const QString& title);
        // The description, shown as the title's tooltip.
        QString ToolTipText() const;
        void SetToolTipText(const QString& text);
        // The title's picture, of the panel's title image list (its image
        // list when it has none); -1 for none.
        int IconIndex() const { return m_iconIndex; }
        void SetIconIndex(int index);
        // The highlighted title that a window gives its first bar.
        bool IsSpecial() const { return m_special; }
        void SetIsSpecial(bool on);
        // The title folds and unfolds the bar.
        bool CanExpand() const { return m_canExpand; }
        void SetCanExpand(bool on);
        bool Expanded() const { return m_expanded; }
        void SetExpanded(bool on);

        // A key may be empty; itemType is one of ItemTypes.
        Item* AddItem(const QString& key, const QString& text, int iconIndex = -1, int itemType = itLink);
        // A control of the window shown inside the bar (a filter box, say); the bar takes it.
        void AddControl(QWidget* control);
        int ItemCount() const { return int(m_items.size()); }
        Item* ItemAt(int index) const;
        Item* ItemByKey(const QString& key) const;
        void ClearItems();
        // Holds a control of the window (a filter panel); has a link with a key.
        bool HoldsControls() const { return m_controls > 0; }
        bool HasCommands() const;

    private:
        void ApplyLook();

        cExplorerBar& m_panel;
        QString m_key;
        QToolButton* m_title;
        QWidget* m_body;
        QVBoxLayout* m_bodyLayout;
        QList<Item*> m_items;
        bool m_special = false;
        int m_iconIndex = -1;
        bool m_canExpand = true;
        bool m_expanded = true;
        int m_controls = 0;
    };

    explicit cExplorerBar(QWidget* parent = nullptr);

    // The pictures of the items, by position from 0; the panel does not own it.
    const cImageList* ImageList() const { return m_images; }
    void SetImageList(const cImageList* images);
    // The larger pictures of the bars' titles, by position from 0; without
    // it the titles take theirs from ImageList. The panel does not own it.
    const cImageList* TitleImageList() const { return m_titleImages; }
    void SetTitleImageList(const cImageList* images);

    // A new bar at the end. The first bar of a panel starts special.
    Bar* AddBar(const QString& key, const QString& title);
    int BarCount() const { return int(m_bars.size()); }
    Bar* BarAt(int index) const;
    Bar* BarByKey(const QString& key) const;
    void RemoveBar(const QString& key);
    void Clear();

    // The height the bars ask for, all of them shown unscrolled.
    int ContentHeight() const;
    // The width that shows every title, command and control of the bars whole,
    // with room for the scroll bar of a panel shorter than its bars.
    int ContentWidth() const;

signals:
    void ItemClick(cExplorerBar::Item* item);

protected:
    // A panel placed by its window rather than by a layout takes the window's
    // height below its top, so it scrolls only when the window is shorter than its bars.
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void FollowParent();
    // When the panel first shows shorter than its bars, the bars that hold
    // controls fold, the last first, until every command can be seen.
    void FoldToShowCommands();
    bool m_shown = false;
    bool m_userFolded = false; // the user folded or unfolded a bar: left as it is
    void WatchParent();
    QPointer<QWidget> m_watched;

    QWidget* m_content;
    QVBoxLayout* m_layout;
    QList<Bar*> m_bars;
    const cImageList* m_images = nullptr;
    const cImageList* m_titleImages = nullptr;
};
