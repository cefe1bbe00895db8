#include "services/DialogParts.h"

#include "cImageList.h"
#include "controls/CTexNum.h"
#include "controls/cAnchor.h"
#include "controls/cExplorerBar.h"
#include "services/modServices.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <limits>
#include <optional>

namespace DialogParts {

void Close(QDialog& dialog, bool& ok, bool accepted)
{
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
    for (QPushButton* b : {search, ok, cancel})
        b->setAutoDefault(false);
}

void SearchOnEnter(QPushButton* search, std::initializer_list<QLineEdit*> boxes)
{
    for (QLineEdit* box : boxes)
        QObject::connect(box, &QLineEdit::returnPressed, search, &QPushButton::click);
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
    t->setSingleShot(true);
    t->setInterval(200);
    return t;
}

void AnchorFrame(QWidget& window, cAnchor& anchor, cExplorerBar& bar, QWidget& views, int barWidth)
{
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
    if (!item || !item->isSelected()) {
        const QList<QTreeWidgetItem*> sel = list->selectedItems();
        item = sel.isEmpty() ? nullptr : sel.first();
    }
    return item;
}

void SortByColumn(QTreeWidget* list, QMap<int, Qt::SortOrder>& orders, int column)
{
    const Qt::SortOrder order =
        orders.value(column, Qt::DescendingOrder) == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    orders[column] = order;
    list->sortItems(column, order);
}

} // namespace DialogParts
