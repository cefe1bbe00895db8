/*
 * Turns shared movement rows into texts, sort values and colours for cRowListModel, which keeps
 * the order shown. SetRows hands over the rows together with an order of positions; Text,
 * SortValue and Data then take a position into those rows, while the colour cache goes by the
 * place shown. A change of order or palette empties that cache, and Colours refills it a row at a
 * time. Switching between documents and lines drops the rows, so SetRows has to follow a SetByLine
 * that changes the view.
 */
#include "windows/cMovListModel.h"

#include "cCalendar.h"

#include <QBrush>

namespace {

struct ColumnShape
{
    const char* title;
    const char* key;
    int twips;
    int sortKind; // as the list export reads it: 0 text, 2 number, 3 date
    bool number;  // right-aligned, by value
    bool byValue; // by value, left-aligned
    const char* description;
};
// Indexed unchecked by the Column enum, so the entries have to keep its order. The document view
// takes the leading DocColumns entries, up to Bus.Partner; a column put among them moves colPos
// and with it that count.
const ColumnShape kColumns[cMovListModel::colCount] = {
    {"N°Doc.", "COL1", 1440, 2, false, true, "Numero documento"},
    {"Data", "COL2", 1440, 3, false, true, "Data movimento"},
    {"Causale", "COL4", 1440, 0, false, false, "Causale movimento"},
    {"Testo", "COL5", 1440, 0, false, false, "Testo movimento"},
    {"Bus.Partner", "COL15", 1440, 0, false, false, "Business partner"},
    {"Pos.", "COL6", 700, 0, false, false, "Posizione documento"},
    {"Materiale", "COL7", 1440, 2, false, false, "Codice Materiale"},
    {"Descrizione", "COL18", 1440, 0, false, false, "Descrizione del codice Materiale"},
    {"Q.tà", "COL10", 1440, 2, true, false, "Quantità della posizione nel documento"},
    {"UM", "COL11", 1440, 0, false, false, "Unità di misura della posizione"},
    {"Dispo Prec.", "COL12", 1440, 2, true, false, "Disponibilità precedente"},
};

std::vector<cRowListModel::ColumnDef> ColumnDefs(int count)
{
    std::vector<cRowListModel::ColumnDef> out;
    for (int i = 0; i < count; ++i) {
        const ColumnShape& c = kColumns[i];
        out.push_back({QString::fromUtf8(c.title), c.twips, c.number, c.byValue, QString::fromUtf8(c.description),
                       QLatin1String(c.key), c.sortKind});
    }
    return out;
}

QString Standard(const Quantity& q) { return q.ToDisplay(2, true); }

} // namespace

cMovListModel::cMovListModel(QObject* parent) : cRowListModel(ColumnDefs(DocColumns), parent) {}

int cMovListModel::Twips(int column) { return kColumns[column].twips; }

void cMovListModel::SetByLine(bool byLine)
{
    if (byLine == m_byLine)
        return;
    m_byLine = byLine;
    SetColumns(ColumnDefs(byLine ? int(colCount) : int(DocColumns)));
    m_rows.reset();
}

void cMovListModel::SetRows(std::shared_ptr<const Rows> rows, std::vector<int> order)
{
    BeginLoad();
    m_rows = std::move(rows);
    // Without rows the order is dropped too, so no shown place can point into a missing vector.
    EndLoad(m_rows ? std::move(order) : std::vector<int>());
}

void cMovListModel::SetPalette(const QPalette& palette)
{
    m_palette = palette;
    OrderChanged();
}

// One empty slot per shown row. Colours indexes this vector unchecked, so it has to be rebuilt
// whenever the number or the order of the shown rows changes.
void cMovListModel::OrderChanged() { m_colours.assign(size_t(cRowListModel::Rows()), std::nullopt); }

const modServices::RowColours& cMovListModel::Colours(int row, int shown) const
{
    // Two indexes are at work: shown picks the cache slot and the stripe (shown 0 is position 1),
    // row picks the data.
    std::optional<modServices::RowColours>& c = m_colours[size_t(shown)];
    if (!c) {
        // Sorted with the stripes on: the stripes of the new places alone.
        const qint32 position = shown + 1;
        if (Sorted())
            c = modServices::MasterRowColours(m_palette, QString(), position);
        // Also reached when the sorted stripes give neither colour. Only the line view passes a
        // quantity; for documents the value is a null QVariant.
        if (!c || (!c->text && !c->back))
            c = modServices::DocRowColours(m_palette, QStringLiteral("EMov"), QString(), position, QVariant(),
                                           m_byLine ? QVariant((*m_rows)[size_t(row)].qty.ToDouble()) : QVariant());
    }
    return *c;
}

const cMovListModel::Row* cMovListModel::RowAt(int row) const
{
    if (!m_rows || row < 0 || row >= cRowListModel::Rows())
        return nullptr;
    // The base turns the view row into a position in m_rows: with the order {2, 0, 1}, view row 0
    // gives (*m_rows)[2].
    return &(*m_rows)[size_t(cRowListModel::RowAt(row))];
}

QString cMovListModel::Text(int r, int column) const
{
    const Row& row = (*m_rows)[size_t(r)];
    switch (column) {
    case colDoc: return QString::number(row.docId);
    case colDate: return row.date.isValid() ? cCalendar::DateText(row.date) : QString();
    case colReason: return row.reason;
    case colText: return row.text;
    case colPartner: return row.partner;
    case colPos: return row.posGiven ? QString::number(row.posId) : QString();
    case colItem: return row.item;
    case colItemText: return row.itemText;
    case colQty: return Standard(row.qty);
    case colUnit: return row.unit;
    case colBefore: return row.before ? Standard(*row.before) : QStringLiteral("-ND-");
    default: return QString();
    }
}

std::optional<qint64> cMovListModel::SortValue(int r, int column) const
{
    const Row& row = (*m_rows)[size_t(r)];
    switch (column) {
    case colDoc: return row.docId;
    // A missing date counts as 0, which is below the day number of a present-day date. An unknown
    // availability further down gives no value at all, so it can't pass for a quantity of zero.
    case colDate: return row.date.isValid() ? row.date.toJulianDay() : 0;
    case colQty: return row.qty.Raw();
    case colBefore: return row.before ? std::optional<qint64>(row.before->Raw()) : std::nullopt;
    default: return std::nullopt;
    }
}

QVariant cMovListModel::Data(int row, int shown, int column, int role) const
{
    switch (role) {
    case Qt::EditRole: return Text(row, column);
    case DocIdRole:
        if (column == colDoc)
            return QString::number((*m_rows)[size_t(row)].docId);
        return {};
    case Qt::ForegroundRole:
    case Qt::BackgroundRole: {
        const modServices::RowColours& c = Colours(row, shown);
        const std::optional<QColor>& colour = role == Qt::ForegroundRole ? c.text : c.back;
        return colour ? QVariant(QBrush(*colour)) : QVariant();
    }
    default: return {};
    }
}
