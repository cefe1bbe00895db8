/*
 * Builds and wires the parts that search dialogs have in common: the row-limit box, the three
 * buttons, the option bar, the frame and the keyboard path from the criteria to the list.
 * SearchOnEnter ties the boxes to the search button and gives each a DownToList filter, which
 * hands the focus over through EnterList; FocusAtOpening uses the same function. The functions
 * keep no state of their own: widgets go back through return values or reference parameters, and
 * SortByColumn works on a map the caller holds.
 */
#include "services/DialogParts.h"

#include "cImageList.h"
#include "controls/CTexNum.h"
#include "controls/cAnchor.h"
#include "controls/cExplorerBar.h"
#include "controls/cListViews.h"
#include "services/modServices.h"

#include <QAbstractItemView>
#include <QDialog>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <limits>
#include <optional>

namespace DialogParts {

void Close(QDialog& dialog, bool& ok, bool accepted)
{
    // The flag is set before done, so slots run by the dialog's finished signal already read the
    // right answer.
    ok = accepted;
    dialog.hide();
    dialog.done(accepted ? QDialog::Accepted : QDialog::Rejected);
}

QWidget* RowLimitPanel(QWidget* parent, QLineEdit*& box)
{
    auto* panel = new QWidget(parent);
    panel->setObjectName(QStringLiteral("picFilter"));
    auto* lbl = new QLabel(QStringLiteral("Limite Righe a:"), panel);
    lbl->setGeometry(0, 4, 100, 20);
    box = new QLineEdit(panel);
    box->setObjectName(QStringLiteral("txtNRow"));
    box->setGeometry(104, 0, 60, 24);
    // The children are placed by hand, without a layout, so the panel has to ask for its height
    // itself or a surrounding layout could squeeze the box away.
    panel->setMinimumHeight(26);
    return panel;
}

CTexNum* RowLimitNumber(QObject* owner, QLineEdit* box)
{
    auto* n = new CTexNum(owner);
    n->SelectOnEntry = true;
    n->Min = 0;
    n->Max = 1000; // kept with the box, as every number box's bounds
    n->SetTextBox(box);
    return n;
}

int RowLimit(const QLineEdit* box)
{
    const std::optional<Quantity> n = CTexNum::Read<Quantity>(box);
    if (!n)
        return 0;
    // Dividing by the raw value of 1 cuts the decimals off towards zero, so 2.9 gives 2. The clamp
    // comes before the cast because a 64-bit quotient may not fit an int.
    const qint64 whole = n->Raw() / Quantity::FromInt(1).Raw();
    return int(std::clamp<qint64>(whole, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

void SearchButtons(QWidget* parent, const cImageList& icons, QPushButton*& search, QPushButton*& ok,
                   QPushButton*& cancel)
{
    search = new QPushButton(icons.Icon(41), QStringLiteral("Cerca"), parent);
    search->setObjectName(QStringLiteral("cmdSearch"));
    ok = new QPushButton(icons.Icon(QStringLiteral("OK")), QStringLiteral("Conferma"), parent);
    ok->setObjectName(QStringLiteral("cmdOk"));
    cancel = new QPushButton(icons.Icon(QStringLiteral("Cancel")), QStringLiteral("Annulla"), parent);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a criteria
    // box would then press one in addition to the click that SearchOnEnter connects.
    for (QPushButton* b : {search, ok, cancel})
        b->setAutoDefault(false);
}

namespace {

// Down in a criteria box goes on to the list.
class DownToList : public QObject
{
public:
    // The box is the parent and deletes the filter with itself. The list may go first, which the
    // QPointer turns into a null that eventFilter checks.
    DownToList(QLineEdit& box, cListViews& list) : QObject(&box), m_list(&list) { box.installEventFilter(this); }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || !m_list)
            return false;
        const auto* key = static_cast<const QKeyEvent*>(event);
        // Arrow keys can carry the keypad modifier, on macOS for instance, so it is ignored; Down
        // with Shift, Ctrl or Alt is left to the box.
        if (key->key() != Qt::Key_Down || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        // True swallows the key once the focus has moved; with an empty list the box still gets
        // it.
        return EnterList(*m_list);
    }

private:
    QPointer<cListViews> m_list;
};

} // namespace

void FocusAtOpening(cListViews& list, QLineEdit& firstBox)
{
    if (!EnterList(list))
        firstBox.setFocus(Qt::OtherFocusReason);
}

void SearchOnEnter(QPushButton* search, std::initializer_list<QLineEdit*> boxes, cListViews& list)
{
    // The boxes must not be null. Call this once per box, as a second call would connect the click
    // again and Enter would search twice. Going through click means Enter does nothing while the
    // button is disabled.
    for (QLineEdit* box : boxes) {
        QObject::connect(box, &QLineEdit::returnPressed, search, &QPushButton::click);
        new DownToList(*box, list);
    }
}

bool EnterList(cListViews& views)
{
    // The view shown: every view has the rows, the selection and the current row of the details'.
    QAbstractItemView& list = views.CurrentView() == cListViews::vwDetails
                                  ? static_cast<QAbstractItemView&>(*views.Tree())
                                  : static_cast<QAbstractItemView&>(*views.Other());
    const QAbstractItemModel* model = list.model();
    QItemSelectionModel* selection = list.selectionModel();
    if (!model || !selection || model->rowCount() == 0)
        return false;
    // Three cases follow: with nothing selected the current row, or else the first, is selected;
    // with a selection but no current row the first becomes current and the selection is left
    // alone; with both, nothing changes.
    QModelIndex current = list.currentIndex();
    if (!current.isValid())
        current = model->index(0, 0);
    // The row shown as current is the chosen one: a row the user chose stays chosen.
    if (!selection->hasSelection())
        selection->setCurrentIndex(current, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    else if (current != list.currentIndex())
        selection->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    list.scrollTo(current);
    list.setFocus(Qt::OtherFocusReason);
    return true;
}

void AddOptionBar(cExplorerBar& bar, QPushButton* search, QPushButton* ok, QPushButton* cancel)
{
    cExplorerBar::Bar* o = bar.AddBar(QStringLiteral("OPT"), QString());
    o->AddItem(QStringLiteral("CLEAR"), QStringLiteral("Pulisci criteri"))
        ->SetToolTipText(QStringLiteral("Rimuove i criteri di ricerca digitati per ripetere la ricerca"));
    o->AddControl(search);
    o->AddControl(ok);
    o->AddControl(cancel);
}

QTimer* DoubleClickTimer(QObject* owner)
{
    auto* t = new QTimer(owner);
    t->setObjectName(QStringLiteral("tmrDClick"));
    // Starting it again while it runs begins the 200 ms anew, so quick repeats end in a single
    // timeout.
    t->setSingleShot(true);
    t->setInterval(200);
    return t;
}

void AnchorFrame(QWidget& window, cAnchor& anchor, cExplorerBar& bar, QWidget& views, int barWidth)
{
    // The sizes are in pixels, the least sizes are passed on in twips. Both come from the window's
    // size at this moment, so it must have its opening size before the call.
    constexpr int Tw = modServices::TwipsPerPixel;
    bar.setGeometry(0, 0, barWidth, window.height());
    views.setGeometry(barWidth, 0, window.width() - barWidth - 1, window.height() - 1);
    anchor.SetMinHeight(float(window.height() * Tw));
    anchor.SetMinWidth(float(window.width() * Tw));
    anchor.SetAnchorForm(window);
    anchor.Anchor(bar, cAnchor::anTop | cAnchor::anLeft | cAnchor::anBottom);
    anchor.Anchor(views, cAnchor::anTop | cAnchor::anLeft | cAnchor::anBottom | cAnchor::anRight);
}

QTreeWidgetItem* FirstSelected(const QTreeWidget* list)
{
    QTreeWidgetItem* item = list->currentItem();
    // The current item may be unselected, for example after a Ctrl click took it out of the
    // selection.
    if (!item || !item->isSelected()) {
        const QList<QTreeWidgetItem*> sel = list->selectedItems();
        item = sel.isEmpty() ? nullptr : sel.first();
    }
    return item;
}

void SortByColumn(QTreeWidget* list, QMap<int, Qt::SortOrder>& orders, int column)
{
    // A column not yet in the map counts as descending, so its first click sorts ascending. Each
    // column keeps its own order, and coming back to one flips the order it had last.
    const Qt::SortOrder order =
        orders.value(column, Qt::DescendingOrder) == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    orders[column] = order;
    list->sortItems(column, order);
}

} // namespace DialogParts
