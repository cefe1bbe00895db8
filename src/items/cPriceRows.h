#pragma once

#include "Fixed.h"

#include <QChar>
#include <QString>

#include <optional>
#include <vector>

class clsDB;

// The rows of one price list for the price-list editor: read, taken from the
// item master, saved and deleted by their key (list, type, partner, item).
namespace cPriceRows {

// Which list and partner a set of rows belongs to. Kinds: "P" purchase
// (type "A", by supplier), "S" sales (partner 0), "C" customer (type "S").
struct ListKey
{
    QString kind;
    QString list;
    QString partner; // the partner's id as text; "0" for kind "S"

    QString Type() const { return kind == QLatin1String("P") ? QStringLiteral("A") : QStringLiteral("S"); }
    bool NeedsPartner() const { return kind != QLatin1String("S"); }
    qint64 PartnerId() const;
    // The refusal of an action on this key: "" when it may go on.
    QString Refusal() const;
    bool operator==(const ListKey& o) const = default;
};

inline const QString NoListText = QStringLiteral("Selezionare il codice listino");
inline const QString NoPartnerText = QStringLiteral("Selezionare il codice Business Partenr");

// A list row's values as the database holds them.
struct Stored
{
    std::optional<Currency> price;
    QString unit;
    std::optional<Rate> discount;
    bool operator==(const Stored& o) const = default;
};

struct Row
{
    QString state; // "", "I" to insert, "U" to update
    QString matId;
    QString text;
    std::optional<Currency> price;
    QString unit;
    QString unitType;
    std::optional<Rate> discount;
    // The list's row as it was read; none where the list had no row for the item.
    std::optional<Stored> loaded;
};

// The list's rows, in item-code order, with the item's text and the unit's type.
std::vector<Row> Load(clsDB& db, const ListKey& key);
// The items the kind takes from the item master (the supplier's items for
// "P", types "PRDF" and "CLFO" otherwise) with their row of the list, in one
// joined read: the row's price, unit and discount, else the base unit.
std::vector<Row> Take(clsDB& db, const ListKey& key);
// The taken rows into the grid's: each replaces the first grid row of its
// item and goes to the end; the other grid rows stay as they are.
void Merge(std::vector<Row>& grid, std::vector<Row> taken);
// The marked rows written by their key in one transaction: inserted, or
// updated where the row exists. Each is written only while the list's row is
// still as the grid read it (loaded; none stored where none was read): a row
// another workstation changed, added or deleted meanwhile refuses the save
// with DataError::ChangedElsewhere. A failure writes nothing and passes to
// the caller.
void Save(clsDB& db, const ListKey& key, const std::vector<Row>& rows);
// The item's row of the list, at once, while it is still as loaded; the
// number deleted (0 for a row already gone). A row changed or added
// elsewhere meanwhile is refused (ChangedElsewhere) and stays.
int Delete(clsDB& db, const ListKey& key, const QString& matId, const std::optional<Stored>& loaded);

// Numbers as the grid shows them (point: the user's decimal separator): at
// least minDecimals, at most maxDecimals, trailing zeros dropped in between.
QString NumberText(Currency value, int minDecimals, int maxDecimals, QChar point);
// A typed number in the user's format; nothing for a text that is not one.
std::optional<Currency> ReadNumber(const QString& text, QChar point);

} // namespace cPriceRows
