/*
 * Shows a scrolling column of bars, each a title button over a foldable body of items and embedded
 * controls. Clicking a link item raises the panel's ItemClick; clicking a title folds or opens its
 * bar. Through event filters the panel follows its parent's height when no layout places it, and
 * looks again at its folding when its content changes. Until the user clicks a foldable title, it
 * folds bars that hold controls to bring the last commands into view. Icons are remembered as
 * indices, so a change of image list can look them up again.
 */
#include "controls/cExplorerBar.h"

#include "cImageList.h"
#include "services/modServices_Placement.h"

#include <QEvent>
#include <QFont>
#include <QHash>
#include <QLayout>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The size a tool button asks for depends only on its text, font, icon size
// and look; measuring the text is most of its cost, and every list window
// shows the same captions. So each is measured once per process.
template <class Measure>
QSize MeasuredOnce(const QToolButton& b, Measure measure)
{
    // Polishing can change the font. Done later, inside the measurement, it would file the
    // polished size under the unpolished font's key.
    b.ensurePolished();
    // Whatever can change the measured size has to be part of this key, or one button would be
    // given another's size. The separator keeps text and font from running together.
    const QString key = b.text() + u'\x1f' + b.font().key() + u'\x1f' +
                        QString::number(quintptr(b.style())) + u',' + QString::number(b.logicalDpiY()) + u',' +
                        QString::number(b.iconSize().width()) + u'x' + QString::number(b.iconSize().height()) +
                        u',' + QString::number(int(b.toolButtonStyle())) + u',' + QString::number(int(b.arrowType())) +
                        u',' + QString::number(int(b.popupMode())) + u',' + QString::number(int(b.autoRaise())) +
                        u',' + QString::number(int(b.icon().isNull())) + u',' + QString::number(int(b.menu() != nullptr));
    static QHash<QString, QSize> sizes;
    if (const auto it = sizes.constFind(key); it != sizes.constEnd())
        return *it;
    // Changing captions would otherwise let the table grow without end. It is emptied as a whole,
    // so sizes still in use are simply measured again.
    if (sizes.size() > 4096)
        sizes.clear();
    const QSize s = measure();
    sizes.insert(key, s);
    return s;
}

// A bar's title, measured as the items are.
class TitleButton : public QToolButton
{
public:
    using QToolButton::QToolButton;
    QSize sizeHint() const override
    {
        return MeasuredOnce(*this, [this] { return QToolButton::sizeHint(); });
    }
};

} // namespace

// ---- Item ----------------------------------------------------------------

cExplorerBar::Item::Item(Bar& bar, QString key, const QString& text, int iconIndex, int itemType)
    : QToolButton(&bar), m_bar(bar), m_key(std::move(key)), m_iconIndex(-1), m_itemType(itemType)
{
    setText(text);
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Other item types are plain text: they take no focus, and the mouse passes through them to
    // the body beneath.
    if (itemType == itLink) {
        setCursor(Qt::PointingHandCursor);
        connect(this, &QToolButton::clicked, &bar.Panel(), [this] { emit m_bar.Panel().ItemClick(this); });
    } else {
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    SetIconIndex(iconIndex);
}

QSize cExplorerBar::Item::sizeHint() const
{
    return MeasuredOnce(*this, [this] { return QToolButton::sizeHint(); });
}

// A caption longer than the panel is wide is cut rather than widening the
// panel's content past its visible part, which would hide every item's end.
QSize cExplorerBar::Item::minimumSizeHint() const { return {0, sizeHint().height()}; }

void cExplorerBar::Item::SetIconIndex(int index)
{
    // The index is kept even without an image list, so that SetImageList can find the icon later.
    // A negative index shows no icon.
    m_iconIndex = index;
    const cImageList* images = m_bar.Panel().ImageList();
    setIcon(images && index >= 0 ? images->Icon(index) : QIcon());
    if (images)
        setIconSize(images->ImageSize());
}

// ---- Bar -----------------------------------------------------------------

void cExplorerBar::Bar::SetIconIndex(int index)
{
    m_iconIndex = index;
    // Titles use their own list if there is one and otherwise share the items' list.
    const cImageList* images = m_panel.TitleImageList() ? m_panel.TitleImageList() : m_panel.ImageList();
    m_title->setIcon(images && index >= 0 ? images->Icon(index) : QIcon());
    if (images)
        m_title->setIconSize(images->ImageSize());
}

cExplorerBar::Bar::Bar(cExplorerBar& panel, QString key, const QString& title)
    : QWidget(panel.m_content), m_panel(panel), m_key(std::move(key))
{
    m_title = new TitleButton(this);
    m_title->setObjectName(QStringLiteral("Title"));
    m_title->setText(title);
    m_title->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_title->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_title->setAutoRaise(false);
    QFont f = m_title->font();
    f.setBold(true);
    m_title->setFont(f);
    // Only a click marks the panel as folded by the user, which stops FoldToShowCommands.
    // SetExpanded called from code leaves automatic folding on.
    connect(m_title, &QToolButton::clicked, this, [this] {
        if (m_canExpand) {
            m_panel.m_userFolded = true;
            SetExpanded(!m_expanded);
        }
    });

    m_body = new QWidget(this);
    m_bodyLayout = new QVBoxLayout(m_body);
    m_bodyLayout->setContentsMargins(6, 2, 0, 4);
    m_bodyLayout->setSpacing(0);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_title);
    layout->addWidget(m_body);
    ApplyLook();
}

QString cExplorerBar::Bar::Title() const { return m_title->text(); }

void cExplorerBar::Bar::SetTitle(const QString& title) { m_title->setText(title); }

QString cExplorerBar::Bar::ToolTipText() const { return m_title->toolTip(); }

void cExplorerBar::Bar::SetToolTipText(const QString& text) { m_title->setToolTip(text); }

void cExplorerBar::Bar::SetIsSpecial(bool on)
{
    m_special = on;
    ApplyLook();
}

void cExplorerBar::Bar::SetCanExpand(bool on)
{
    m_canExpand = on;
    // A bar that can no longer be folded is opened first, since a click on its title would not
    // bring a folded body back.
    if (!on)
        SetExpanded(true);
    ApplyLook();
}

void cExplorerBar::Bar::SetExpanded(bool on)
{
    m_expanded = on;
    m_body->setVisible(on);
    ApplyLook();
}

void cExplorerBar::Bar::ApplyLook()
{
    m_title->setArrowType(!m_canExpand ? Qt::NoArrow : m_expanded ? Qt::DownArrow : Qt::RightArrow);
    m_title->setCursor(m_canExpand ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QPalette p = m_title->palette();
    // The colours come from the panel and not from the title's own altered palette, so a bar that
    // stops being special gets the plain ones back.
    const QPalette base = m_panel.palette();
    p.setColor(QPalette::Button, m_special ? base.color(QPalette::Highlight) : base.color(QPalette::Button));
    p.setColor(QPalette::ButtonText,
               m_special ? base.color(QPalette::HighlightedText) : base.color(QPalette::ButtonText));
    m_title->setPalette(p);
    m_title->setAutoFillBackground(true);
}

cExplorerBar::Item* cExplorerBar::Bar::AddItem(const QString& key, const QString& text, int iconIndex, int itemType)
{
    auto* item = new Item(*this, key, text, iconIndex, itemType);
    m_items.append(item);
    // The layout moves the item from the bar to the body, which then owns it; m_items only lists
    // it, in display order.
    m_bodyLayout->addWidget(item);
    return item;
}

// The body takes the control over and destroys it along with the bar. It is not an item, so
// ClearItems leaves it in place.
void cExplorerBar::Bar::AddControl(QWidget* control)
{
    control->setParent(m_body);
    m_bodyLayout->addWidget(control);
    ++m_controls;
}

bool cExplorerBar::Bar::HasCommands() const
{
    // Tests isHidden and not isVisible: in a folded bar or a panel not yet shown, no item is
    // visible, though its commands still count.
    return std::any_of(m_items.begin(), m_items.end(), [](const Item* i) {
        return i->ItemType() == itLink && !i->Key().isEmpty() && !i->isHidden();
    });
}

cExplorerBar::Item* cExplorerBar::Bar::ItemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

cExplorerBar::Item* cExplorerBar::Bar::ItemByKey(const QString& key) const
{
    // An empty key finds nothing, even though items may have one; among equal keys the first added
    // wins.
    for (Item* i : m_items)
        if (!key.isEmpty() && i->Key() == key)
            return i;
    return nullptr;
}

void cExplorerBar::Bar::ClearItems()
{
    // Deleting an item also takes it out of the layout. Pointers that AddItem returned earlier are
    // invalid afterwards.
    qDeleteAll(m_items);
    m_items.clear();
}

// ---- Panel ---------------------------------------------------------------

cExplorerBar::cExplorerBar(QWidget* parent) : QScrollArea(parent)
{
    m_content = new QWidget(this);
    m_layout = new QVBoxLayout(m_content);
    m_layout->setContentsMargins(2, 4, 2, 4);
    m_layout->setSpacing(8);
    // The stretch takes up the spare height and so keeps the bars at the top. It must stay the
    // last entry, as AddBar inserts just before it.
    m_layout->addStretch(1);
    setWidget(m_content);
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    // New bars and items: the panel folds again for its commands.
    m_content->installEventFilter(this);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    WatchParent();
}

int cExplorerBar::ContentHeight() const
{
    return m_content->sizeHint().height() + 2 * frameWidth();
}

// The vertical scroll bar's width is counted even while it is hidden, so its appearing does not
// cut the captions.
int cExplorerBar::ContentWidth() const
{
    // The items' own minimum is 0 (they are cut rather than widen a narrow
    // panel): what they ask for is their size hint.
    return m_content->sizeHint().width() + 2 * frameWidth()
           + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
}

void cExplorerBar::WatchParent()
{
    if (m_watched == parentWidget())
        return;
    // Without this the panel would go on resizing itself after a parent it has left.
    if (m_watched)
        m_watched->removeEventFilter(this);
    m_watched = parentWidget();
    if (m_watched)
        m_watched->installEventFilter(this);
}

void cExplorerBar::FollowParent()
{
    QWidget* p = parentWidget();
    if (!p || modServices::InLayout(p->layout(), this))
        return;
    // Reaches from the panel's top to the parent's bottom: a parent 600 high with the panel at y
    // 40 gives 560. A parent that ends above the panel gives 0.
    const int h = std::max(0, p->height() - y());
    if (h != height())
        resize(width(), h);
}

bool cExplorerBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_watched && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        FollowParent();
    // Queued so that folding happens after the current layout work. Folding causes another layout
    // request, but the chain ends once there is nothing left to fold.
    if (watched == m_content && event->type() == QEvent::LayoutRequest && m_shown && !m_userFolded)
        QMetaObject::invokeMethod(this, &cExplorerBar::FoldToShowCommands, Qt::QueuedConnection);
    return QScrollArea::eventFilter(watched, event);
}

void cExplorerBar::showEvent(QShowEvent* event)
{
    QScrollArea::showEvent(event);
    // Before the first showing the viewport has no dependable height, so folding waits until here;
    // later showings keep the bars as they are.
    if (!m_shown) {
        m_shown = true;
        FoldToShowCommands();
    }
}

void cExplorerBar::FoldToShowCommands()
{
    // Checked again because a queued call may arrive after the user has clicked a title or the
    // panel was hidden.
    if (m_userFolded || !isVisible())
        return;
    const int room = viewport()->height();
    // Where the last visible command ends, from the bars' own heights.
    auto lastCommand = [this] {
        // Adds up size hints, because the bars' actual positions lag behind until the layout runs.
        // With a top margin of 4 and spacing of 8, bars 100 and 150 high end at 104 and 262.
        const QMargins m = m_layout->contentsMargins();
        int bottom = m.top(), last = 0;
        for (const Bar* b : m_bars) {
            if (b->isHidden())
                continue;
            bottom += b->sizeHint().height();
            if (b->Expanded() && b->HasCommands())
                last = bottom;
            bottom += m_layout->spacing();
        }
        return last;
    };
    // Finds the lowest open bar with commands. If there is none, lastBar ends at -1 and the
    // folding loop does not run.
    int lastBar = int(m_bars.size()) - 1;
    while (lastBar >= 0 && !(m_bars.at(lastBar)->Expanded() && m_bars.at(lastBar)->HasCommands()))
        --lastBar;
    // A bar below the last command would not bring it up.
    for (int i = lastBar - 1; i >= 0 && lastCommand() > room; --i) {
        // Works upwards from the last command bar and stops as soon as it fits. With room for 300,
        // bars of 100, 150 and 120 end at 390; folding the middle one to a 25 pixel title gives
        // 265, so the first stays open.
        Bar* b = m_bars.at(i);
        if (!b->isHidden() && !b->IsSpecial() && b->CanExpand() && b->Expanded() && b->HoldsControls())
            b->SetExpanded(false);
    }
}

// The event arrives once the new parent is set, so WatchParent can move its filter from the old
// one.
bool cExplorerBar::event(QEvent* event)
{
    if (event->type() == QEvent::ParentChange)
        WatchParent();
    return QScrollArea::event(event);
}

void cExplorerBar::SetImageList(const cImageList* images)
{
    m_images = images;
    // Setting the same index again fetches its icon from the new list. Titles are left alone while
    // they have a list of their own.
    for (Bar* b : m_bars) {
        for (int i = 0; i < b->ItemCount(); ++i)
            b->ItemAt(i)->SetIconIndex(b->ItemAt(i)->IconIndex());
        if (!m_titleImages)
            b->SetIconIndex(b->IconIndex());
    }
}

void cExplorerBar::SetTitleImageList(const cImageList* images)
{
    m_titleImages = images;
    for (Bar* b : m_bars)
        b->SetIconIndex(b->IconIndex());
}

cExplorerBar::Bar* cExplorerBar::AddBar(const QString& key, const QString& title)
{
    auto* bar = new Bar(*this, key, title);
    bar->setObjectName(key);
    // The first bar added to an empty panel is the special one, also after Clear. Removing it does
    // not pass the look on to the next bar.
    if (m_bars.isEmpty())
        bar->SetIsSpecial(true);
    // The list keeps the order on screen, which FoldToShowCommands relies on when it adds up
    // heights.
    m_bars.append(bar);
    // Before the closing stretch.
    m_layout->insertWidget(m_layout->count() - 1, bar);
    return bar;
}

cExplorerBar::Bar* cExplorerBar::BarAt(int index) const
{
    return index >= 0 && index < m_bars.size() ? m_bars.at(index) : nullptr;
}

cExplorerBar::Bar* cExplorerBar::BarByKey(const QString& key) const
{
    for (Bar* b : m_bars)
        if (!key.isEmpty() && b->Key() == key)
            return b;
    return nullptr;
}

void cExplorerBar::RemoveBar(const QString& key)
{
    // An unknown or empty key changes nothing. The bar leaves the list before it is deleted, so
    // the list does not hold a dead pointer.
    if (Bar* b = BarByKey(key)) {
        m_bars.removeOne(b);
        delete b;
    }
}

void cExplorerBar::Clear()
{
    // The closing stretch stays in the layout, so bars can be added again at once. The user's
    // folding mark stays too: after a title click, new bars are not folded automatically.
    qDeleteAll(m_bars);
    m_bars.clear();
}
