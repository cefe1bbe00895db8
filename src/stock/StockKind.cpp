/*
 * Turns kind texts into enum values, and a kind text plus an operation into the quantity column
 * that operation uses. Parse is the single place that recognises a text, so FromStored, ColumnFor
 * and Description agree on which ones are known. ColumnFor holds the rules that differ by
 * operation, and the result can be passed to ColumnName or PartnerColumn. No state is kept between
 * calls.
 */
#include "StockKind.h"

#include "Variant.h"

namespace StockKinds {

StockKind Parse(QStringView text)
{
    if (text == u"Stock")
        return StockKind::Stock;
    if (text == u"InWk")
        return StockKind::InWk;
    if (text == u"OutWk")
        return StockKind::OutWk;
    if (text == u"Lock")
        return StockKind::Lock;
    return StockKind::Other;
}

StockKind FromStored(const QVariant& stored)
{
    if (!HasValue(stored))
        return StockKind::Stock;
    return Parse(stored.toString());
}

QString Text(StockKind kind)
{
    switch (kind) {
    case StockKind::Stock: return QStringLiteral("Stock");
    case StockKind::InWk: return QStringLiteral("InWk");
    case StockKind::OutWk: return QStringLiteral("OutWk");
    case StockKind::Lock: return QStringLiteral("Lock");
    case StockKind::Other: break;
    }
    return QString();
}

std::optional<StockColumn> ColumnFor(StockOp op, const QString& kindText)
{
    const StockKind kind = Parse(kindText);
    // Decided before the general switch because this operation sends "Lock" and "OutWk" to CLIQY
    // too, where AddFreeQty would give LOCQY and CLEQY.
    if (op == StockOp::SetFreeQty)
        return kind == StockKind::Stock ? StockColumn::FREQY : StockColumn::CLIQY;
    switch (kind) {
    case StockKind::Stock: return StockColumn::FREQY;
    case StockKind::InWk: return StockColumn::CLIQY;
    case StockKind::OutWk: return StockColumn::CLEQY;
    case StockKind::Lock: return StockColumn::LOCQY;
    case StockKind::Other: break;
    }
    // Only an unknown text gets this far: "lock" in lower case gives FREQY for AddMovQty, LOCQY
    // for AddFreeQty and no column for SetBPQty.
    switch (op) {
    case StockOp::AddMovQty:
    case StockOp::GetGiacLotMat: return StockColumn::FREQY;
    case StockOp::AddFreeQty: return StockColumn::LOCQY;
    case StockOp::SetBPQty:
    case StockOp::GetGiacMat:
    case StockOp::SetFreeQty: break;
    }
    return std::nullopt;
}

QString ColumnName(StockColumn column)
{
    switch (column) {
    case StockColumn::FREQY: return QStringLiteral("FREQY");
    case StockColumn::LOCQY: return QStringLiteral("LOCQY");
    case StockColumn::NAVQY: return QStringLiteral("NAVQY");
    case StockColumn::CLIQY: return QStringLiteral("CLIQY");
    case StockColumn::CLEQY: return QStringLiteral("CLEQY");
    }
    return QString();
}

// Test the column, not the kind, once ColumnFor has chosen: SetFreeQty with "Lock" yields CLIQY, a
// partner column, although PartnerKind is false for Lock.
bool PartnerColumn(StockColumn column) { return column == StockColumn::CLIQY || column == StockColumn::CLEQY; }

bool PartnerKind(StockKind kind) { return kind == StockKind::InWk || kind == StockKind::OutWk; }

QString Description(const QString& kindText)
{
    switch (Parse(kindText)) {
    case StockKind::InWk: return QStringLiteral("Conto Lavoro");
    case StockKind::OutWk: return QStringLiteral("Conto Terzi");
    case StockKind::Lock: return QStringLiteral("Bloccato");
    case StockKind::Stock:
    case StockKind::Other: break;
    }
    return QStringLiteral("Giacenza");
}

} // namespace StockKinds
