#pragma once

#include "Fixed.h"
#include "ProdOrderHooks.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class cBase;
class clsDB;

// The contract-work material of one customer: the check of what came in on
// its incoming delivery notes against what production drew, and the repair
// that turns its movements into delivery notes and draws again. Customer,
// movements and year are company parameters: until an administrator sets
// them the window opens empty and says which parameter to set.
namespace Talmora {

struct Settings
{
    qint32 customer = 0;     // "CLAV_BPSID"
    QList<qint32> movements; // "CLAV_MOVS", ids separated by commas
    bool movementsRead = true; // false: "CLAV_MOVS" is not a list of whole numbers
    qint32 year = 0;         // "CLAV_YEAR"
};
Settings ReadSettings(cBase& base);
// The box that names the parameter still to set in "Impostazioni di base";
// empty when the settings serve. The repair needs the movements readable and,
// with movements to convert, the year of the new notes as well.
QString MissingSetting(const Settings& s, bool forRepair);

// One row of the check, one per item with stock rows: received on the
// customer's closed delivery notes, drawn from them, held for contract work
// (over every store), consumed by production.
struct CheckRow
{
    QString matId;
    std::optional<Quantity> orqty;
    Quantity qtydl, cliqy, pqty;
};
std::vector<CheckRow> CheckRows(clsDB& db, const Settings& s);

enum class CheckList { All, WrongStock, WrongDraw, Drawn, NotDrawn };
QString CheckCaption(CheckList list);
bool Listed(CheckList list, const CheckRow& row);

// The customer's sales orders with their production orders.
struct OrderRow
{
    QString salesNr, salesDate, prodNr, prodDate;
    qint32 salesId = 0, prodId = 0;
};
std::vector<OrderRow> OrderRows(clsDB& db, const Settings& s);

// The delivery notes a sales order drew from: "Lista DDT" (detail false) and
// "Dettaglio DDT" (detail true), the cells in the lists' order.
std::vector<QStringList> DeliveryRows(clsDB& db, qint32 salesId, bool detail);

// "Riordina DDT" in one unit: the configured movements not yet referenced
// become closed delivery notes of the customer, then every item whose drawn
// quantity differs from its consumption is drawn again. A movement whose text
// has no readable "DEL" date or no "H" reference stops it, naming the
// movement: nothing stays written; so does a setting MissingSetting names.
// itemText gives an item's description.
void Repair(clsDB& db, const Settings& s, const ProdOrderHooks& hooks,
            const std::function<QString(const QString& matId)>& itemText);

// The parts of a movement's header text: the delivery-note date after "DEL"
// and the reference beginning just before the first "H". Null when unreadable.
std::optional<QDate> TextDate(const QString& htext);
std::optional<QString> TextReference(const QString& htext);

} // namespace Talmora
