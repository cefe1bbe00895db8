#pragma once

#include <QString>
#include <QStringView>
#include <QVariant>

#include <cstddef>
#include <optional>

// The stock kinds and the quantity columns of a stock row. The kind texts are
// stored in movement lines and travel in movement requests; they are compared
// exactly (case counts). Which column a text outside the four reaches differs
// by operation, so every operation asks ColumnFor with its own name.
enum class StockKind { Stock, InWk, OutWk, Lock, Other };

// The quantity columns, numbered as the row update numbers them.
enum class StockColumn : int { FREQY = 0, LOCQY = 1, NAVQY = 2, CLIQY = 3, CLEQY = 4 };
inline constexpr std::size_t kStockColumns = 5;

// The operations whose kind-to-column rule differs.
enum class StockOp {
    AddMovQty,    // unknown: FREQY
    AddFreeQty,   // unknown: LOCQY
    SetFreeQty,   // "Stock": FREQY, every other text: CLIQY
    SetBPQty,     // unknown: none (the change fails)
    GetGiacMat,   // unknown: none (the query fails)
    GetGiacLotMat // unknown: FREQY
};

namespace StockKinds {

// The one parser of kind texts: exact; anything else is Other.
StockKind Parse(QStringView text);
// A stored kind: NULL (and Empty) reads as Stock, a text as Parse.
StockKind FromStored(const QVariant& stored);
// The kind's own text ("Stock", "InWk", "OutWk", "Lock"; Other: empty).
QString Text(StockKind kind);

// The column an operation changes or reads for a kind text; none where the
// operation has no column for it.
std::optional<StockColumn> ColumnFor(StockOp op, const QString& kindText);
QString ColumnName(StockColumn column);
// Contract-work quantities live on the partner's row; free, locked and not
// available stock always on the partner-0 row.
bool PartnerColumn(StockColumn column);
// The kinds whose quantity belongs to a partner ("InWk", "OutWk").
bool PartnerKind(StockKind kind);

// "Giacenza", "Conto Lavoro", "Conto Terzi", "Bloccato"; any other "Giacenza".
QString Description(const QString& kindText);

} // namespace StockKinds
