#include "services/modServices.h"

#include "cApplication.h"
#include "controls/cExplorerBar.h"
#include "controls/cListViews.h"
#include "controls/modConvert.h"
#include "modColors.h"
#include "modDDIC.h"
#include "modEnvironment.h"

#include <QHash>
#include <QSignalBlocker>
#include <QTreeWidget>

#include <optional>

namespace modServices {

namespace {

// The settings are kept in memory: each read is a lookup, not a file read.
QString Read(const char* key, const QVariant& defaultValue)
{
    return App().Setting().GetElement(QLatin1String(key), ColorSection, defaultValue);
}

double Number(const char* key, double defaultValue)
{
    return modConvert::ToDouble(Read(key, defaultValue));
}

// A stored colour as its 32 bits; a system colour may be stored signed or not.
quint32 Colour(const char* key, quint32 defaultValue)
{
    const QString text = Read(key, defaultValue).trimmed();
    bool ok = false;
    const qlonglong v = text.toLongLong(&ok);
    if (ok && v >= std::numeric_limits<qint32>::min() && v <= qlonglong(std::numeric_limits<quint32>::max()))
        return quint32(v);
    return quint32(modConvert::ToInt32(QVariant(text)));
}

quint32 DefaultOf(const char* key)
{
    for (const auto& k : modColors::RowColorKeys()) {
        if (qstrcmp(k.textKey, key) == 0)
            return k.textDefault;
        if (qstrcmp(k.backKey, key) == 0)
            return k.backDefault;
    }
    return 0;
}

// The colour settings as last read, so that a list fill reads each key once
// and not once per row; any change or reload of the settings empties it.
class cColourCache
{
public:
    static cColourCache& Instance()
    {
        static cColourCache cache;
        return cache;
    }

    // A colour and, unless it is a system colour (which follows the list's
    // palette), its brush, shared by every row that takes it.
    struct Entry
    {
        quint32 value;
        QBrush brush;
    };

    const Entry& Colour(const char* key)
    {
        Refresh();
        // The keys are literals: looked up without a copy.
        const auto found = m_colours.constFind(QByteArray::fromRawData(key, qstrlen(key)));
        if (found != m_colours.cend())
            return *found;
        const quint32 v = modServices::Colour(key, DefaultOf(key));
        // Reading a missing key creates it: that change must not empty what is kept.
        m_revision = cSetting::Revision();
        const QBrush brush = v & modColors::SystemFlag ? QBrush() : QBrush(modColors::ToQColor(v));
        return *m_colours.insert(QByteArray(key), Entry{v, brush});
    }

    // Whether a list colours its rows by their state (its setting, 1 when missing).
    bool ListColoured(const QString& listKey)
    {
        Refresh();
        const auto found = m_lists.constFind(listKey);
        if (found != m_lists.cend())
            return *found;
        const bool on = modConvert::ToDouble(App().Setting().GetElement(listKey, ColorSection, 1)) != 0;
        m_revision = cSetting::Revision();
        m_lists.insert(listKey, on);
        return on;
    }

    bool StripesOn()
    {
        Refresh();
        if (m_stripes < 0) {
            m_stripes = Number("ERA", 1) == 1 ? 1 : 0;
            m_revision = cSetting::Revision();
        }
        return m_stripes == 1;
    }

private:
    void Refresh()
    {
        const cSetting* owner = &App().Setting();
        if (owner == m_owner && cSetting::Revision() == m_revision)
            return;
        m_owner = owner;
        m_revision = cSetting::Revision();
        m_colours.clear();
        m_lists.clear();
        m_stripes = -1;
    }

    const cSetting* m_owner = nullptr;
    quint64 m_revision = 0;
    QHash<QByteArray, Entry> m_colours;
    QHash<QString, bool> m_lists;
    int m_stripes = -1;
};

// The whole row takes the colours. The last colour asked for wins, so the
// brushes are set when the painter goes: on a list's row (cListItem) once for
// the row, on any other item once per column where the column does not have
// it already, with the model's signals held. One change is reported for the row.
class cRowPainter
{
public:
    explicit cRowPainter(QTreeWidgetItem& item) : m_item(item)
    {
        m_tree = item.treeWidget();
        m_columns = std::max(1, m_tree ? m_tree->columnCount() : item.columnCount());
    }
    ~cRowPainter()
    {
        if (!m_text && !m_back)
            return;
        QAbstractItemModel* model = m_tree ? m_tree->model() : nullptr;
        bool changed = false;
        if (auto* row = dynamic_cast<cListItem*>(&m_item)) {
            changed = row->SetRowColours(m_text, m_back);
        } else {
            const QSignalBlocker hold(model);
            for (int c = 0; c < m_columns; ++c) {
                if (m_text && m_item.foreground(c) != *m_text) {
                    m_item.setForeground(c, *m_text);
                    changed = true;
                }
                if (m_back && m_item.background(c) != *m_back) {
                    m_item.setBackground(c, *m_back);
                    changed = true;
                }
            }
        }
        if (changed && model) {
            const QModelIndex first = m_tree->indexFromItem(&m_item, 0);
            emit model->dataChanged(first, first.siblingAtColumn(m_columns - 1),
                                    {Qt::ForegroundRole, Qt::BackgroundRole});
        }
    }
    cRowPainter(const cRowPainter&) = delete;
    cRowPainter& operator=(const cRowPainter&) = delete;

    void Text(const char* key) { m_text = Brush(key); }
    void Back(const char* key) { m_back = Brush(key); }
    void Both(const char* textKey, const char* backKey)
    {
        Text(textKey);
        Back(backKey);
    }

private:
    QBrush Brush(const char* key)
    {
        const cColourCache::Entry& colour = cColourCache::Instance().Colour(key);
        if (!(colour.value & modColors::SystemFlag))
            return colour.brush;
        const quint32 v = colour.value;
        if (m_tree)
            return QBrush(modColors::ToQColor(v, m_tree->palette()));
        // A row not yet in its list: the application's colours, taken once for the row.
        if (!m_palette)
            m_palette.emplace();
        return QBrush(modColors::ToQColor(v, *m_palette));
    }

    QTreeWidgetItem& m_item;
    const QTreeWidget* m_tree;
    int m_columns;
    std::optional<QBrush> m_text, m_back;
    std::optional<QPalette> m_palette;
};

bool Given(const QVariant& v) { return v.isValid() && !v.isNull(); }

QDate ToDate(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime)
        return v.toDate();
    const QString text = v.toString().trimmed();
    for (const char* format : {"dd/MM/yyyy", "d/M/yyyy", "yyyy-MM-dd"}) {
        const QDate d = QDate::fromString(text, QLatin1String(format));
        if (d.isValid())
            return d;
    }
    const QDateTime dt = QDateTime::fromString(text, Qt::ISODate);
    if (dt.isValid())
        return dt.date();
    modConvert::RaiseTypeMismatch();
}

// The colours a model answers for a row: the last rule that names a role wins.
class cColourPick
{
public:
    explicit cColourPick(const QPalette& palette) : m_palette(palette) {}

    void Text(const char* key) { m_colours.text = Colour(key); }
    void Back(const char* key) { m_colours.back = Colour(key); }
    void Both(const char* textKey, const char* backKey)
    {
        Text(textKey);
        Back(backKey);
    }
    const RowColours& Colours() const { return m_colours; }

private:
    QColor Colour(const char* key) const
    {
        const quint32 v = cColourCache::Instance().Colour(key).value;
        return v & modColors::SystemFlag ? modColors::ToQColor(v, m_palette) : modColors::ToQColor(v);
    }

    const QPalette& m_palette;
    RowColours m_colours;
};

template <class Row>
void Stripes(Row& row, qint32 rowIndex)
{
    if (!cColourCache::Instance().StripesOn())
        return;
    if (rowIndex % 2 == 0)
        row.Both("RA1F", "RA1B");
    else
        row.Both("RA2F", "RA2B");
}

} // namespace

namespace {

// The document-list rules: stripes, then, unless the list's colouring is
// switched off, the state, the due date and the movement direction, each
// later rule over the earlier ones.
template <class Row>
void DocRules(Row& row, const QDate* today, const QString& listKey, QString& state, qint32 rowIndex,
              const QVariant& dueDate, const QVariant& quantity)
{
    Stripes(row, rowIndex);
    if (!cColourCache::Instance().ListColoured(listKey))
        return;
    state = state.trimmed();
    if (state == QLatin1String("CA"))
        row.Both("DAF", "DAB");
    else if (state == QLatin1String("CL"))
        row.Both("DCF", "DCB");

    const bool open = state == QLatin1String("OW") || state == QLatin1String("OP") || state == QLatin1String("CP");
    if (open && Given(dueDate) && listKey != QLatin1String("EIN")) {
        const QDate due = ToDate(dueDate), day = today ? *today : modEnvironment::Today();
        if (due <= day) {
            row.Back("DRB");
            row.Text("DRF");
        } else if (day > due.addDays(-7)) {
            row.Back("DSB");
            row.Text("DSF");
        }
    }
    if (listKey == QLatin1String("EMov") && Given(quantity)) {
        const double q = modConvert::ToDouble(quantity);
        if (q < 0) {
            row.Back("MUB");
            row.Text("MUF");
        } else if (q > 0) {
            row.Back("MEB");
            row.Text("MEF");
        }
    }
}

} // namespace

void SetDocRowColor(QTreeWidgetItem& item, const QString& listKey, QString& state, qint32 rowIndex,
                    const QVariant& dueDate, const QVariant& quantity)
{
    cRowPainter row(item);
    DocRules(row, nullptr, listKey, state, rowIndex, dueDate, quantity);
}

void SetDocRowColorOn(const QDate& today, QTreeWidgetItem& item, const QString& listKey, QString& state,
                      qint32 rowIndex, const QVariant& dueDate, const QVariant& quantity)
{
    cRowPainter row(item);
    DocRules(row, &today, listKey, state, rowIndex, dueDate, quantity);
}

RowColours DocRowColours(const QPalette& palette, const QString& listKey, const QString& state, qint32 rowIndex,
                         const QVariant& dueDate, const QVariant& quantity)
{
    cColourPick row(palette);
    QString trimmed = state;
    DocRules(row, nullptr, listKey, trimmed, rowIndex, dueDate, quantity);
    return row.Colours();
}

namespace {

// The master-data rules: stripes, the record's state and, when a free quantity
// is given, the stock situation, each later rule over the earlier ones.
template <class Row>
void MasterRules(Row& row, QString& state, qint32 rowIndex, const QVariant& freeQty, double lockedQty, double minQty,
                 double safetyQty)
{
    Stripes(row, rowIndex);
    state = state.trimmed();
    if (state == QLatin1String("DL"))
        row.Both("MDLF", "MDLB");
    else if (state == QLatin1String("ST"))
        row.Both("MSTF", "MSTB");
    if (!Given(freeQty))
        return;
    const double free = modConvert::ToDouble(freeQty);
    if (free == 0)
        row.Both("SDSF", "SDSB");
    if (safetyQty > 0 && free < safetyQty)
        row.Both("SSCF", "SSCB");
    if (minQty > 0 && free < minQty)
        row.Both("SQMF", "SQMB");
    if (lockedQty > 0)
        row.Both("QBLF", "QBLB");
}

} // namespace

void SetMasterRowColor(QTreeWidgetItem& item, QString& state, qint32 rowIndex, const QVariant& freeQty,
                       double lockedQty, double minQty, double safetyQty)
{
    cRowPainter row(item);
    MasterRules(row, state, rowIndex, freeQty, lockedQty, minQty, safetyQty);
}

RowColours MasterRowColours(const QPalette& palette, const QString& state, qint32 rowIndex, const QVariant& freeQty,
                            double lockedQty, double minQty, double safetyQty)
{
    cColourPick row(palette);
    QString trimmed = state;
    MasterRules(row, trimmed, rowIndex, freeQty, lockedQty, minQty, safetyQty);
    return row.Colours();
}

void AddFilterBar(cExplorerBar& bar, QWidget* panel, const QString& panelKey)
{
    cExplorerBar::Bar* b = bar.AddBar(QStringLiteral("FILTER"), QStringLiteral("Filtra dati lista"));
    b->SetToolTipText(QStringLiteral("Esegue un filtro secondo le indicazioni"));
    b->AddItem(panelKey, QStringLiteral("Fitro"), 8);
    b->AddControl(panel);
    b->AddItem(QStringLiteral("ADDFILT"), QStringLiteral("Esegui"), 28)
        ->SetToolTipText(QStringLiteral("Esegue il filtro selezionato"));
    b->AddItem(QStringLiteral("REMFILT"), QStringLiteral("Rimuovi"), 29)
        ->SetToolTipText(QStringLiteral("Rimuove il filtro selezionato"));
}

void AddViewBar(cExplorerBar& bar, const QString& title)
{
    cExplorerBar::Bar* b = bar.AddBar(QStringLiteral("VIEW"), title);
    b->SetToolTipText(QStringLiteral("Tipo visualizzazione della lista"));
    b->AddItem(QStringLiteral("VIEW1"), QStringLiteral("Titoli"), 18);
    b->AddItem(QStringLiteral("VIEW2"), QStringLiteral("Icone"), 17);
    b->AddItem(QStringLiteral("VIEW3"), QStringLiteral("Elenco"), 19);
    b->AddItem(QStringLiteral("VIEW4"), QStringLiteral("Dettagli"), 20);
}

void ShowColumnLegend(const QTreeView& list, cExplorerBar& bar)
{
    cExplorerBar::Bar* legend = bar.AddBar(LegendKey, QStringLiteral("Legenda"));
    legend->SetIsSpecial(false);
    legend->SetCanExpand(false);
    legend->SetToolTipText(QStringLiteral("Legenda colonne visualizzate"));
    const QAbstractItemModel* model = list.model();
    if (!model)
        return;
    for (int c = 0; c < model->columnCount(); ++c) {
        if (list.isColumnHidden(c) || list.columnWidth(c) <= 0)
            continue;
        cExplorerBar::Item* item = legend->AddItem(
            QString(), model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(), LegendPicture, cExplorerBar::itLink);
        item->SetToolTipText(model->headerData(c, Qt::Horizontal, Qt::ToolTipRole).toString());
    }
}

QList<QTreeWidgetItem*> ListRows(const QTreeWidget& lv)
{
    QList<QTreeWidgetItem*> rows;
    for (int i = 0; i < lv.topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = lv.topLevelItem(i);
        if (!item->data(0, modDDIC::ListGroupTitleRole).toBool()) {
            rows << item;
            continue;
        }
        for (int k = 0; k < item->childCount(); ++k)
            rows << item->child(k);
    }
    return rows;
}

void RestripeList(QTreeWidget& lv)
{
    if (Read("ERA", 1) != QLatin1String("1"))
        return;
    {
        // One repaint for the whole list, not a change signal per cell.
        const QSignalBlocker quiet(lv.model());
        int position = 0;
        for (QTreeWidgetItem* item : ListRows(lv)) {
            QString state;
            SetMasterRowColor(*item, state, ++position);
        }
    }
    lv.viewport()->update();
}

Qt::SortOrder SortListColumn(QTreeWidget& lv, QHash<int, Qt::SortOrder>& orders, int column)
{
    const Qt::SortOrder order =
        orders.value(column, Qt::DescendingOrder) == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    orders[column] = order;
    bool grouped = false;
    for (int i = 0; i < lv.topLevelItemCount() && !grouped; ++i)
        grouped = lv.topLevelItem(i)->data(0, modDDIC::ListGroupTitleRole).toBool();
    if (grouped) {
        // The groups keep their order; their rows are sorted.
        for (int i = 0; i < lv.topLevelItemCount(); ++i)
            lv.topLevelItem(i)->sortChildren(column, order);
    } else {
        lv.sortItems(column, order);
    }
    RestripeList(lv);
    return order;
}

} // namespace modServices
