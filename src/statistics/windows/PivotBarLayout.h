#pragma once

#include <QLayout>
#include <QList>

// The layout of one field bar of the pivot control: every item at least at
// its size hint, so that no field button is squeezed below its caption. A
// bar across the control wraps its items to further lines where its width
// does not hold them; the bar at the side stacks them, each as wide as the
// widest, and is as wide and as high as its items need.
class PivotBarLayout : public QLayout
{
public:
    explicit PivotBarLayout(Qt::Orientation orientation, QWidget* parent = nullptr);
    ~PivotBarLayout() override;

    void addItem(QLayoutItem* item) override;
    void insertWidget(int index, QWidget* widget);
    int count() const override { return int(m_items.size()); }
    QLayoutItem* itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem* takeAt(int index) override;

    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return m_orientation == Qt::Horizontal; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    // Places the items (when place) inside rect; gives the height used.
    int Arrange(const QRect& rect, bool place) const;
    QSize Widest() const;

    Qt::Orientation m_orientation;
    QList<QLayoutItem*> m_items;
};
