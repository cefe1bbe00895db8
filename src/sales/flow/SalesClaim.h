#pragma once

#include <QString>

class clsDB;
class TorvikError;

// Delivery notes and invoices take no document lock: the state change an
// action depends on is one conditional update inside the action's unit, run
// before its other writes. A second workstation waits on the row and then
// finds it changed: its unit rolls back with the refusal below.
namespace SalesClaim {

// Moves the header row docid of table (a header table named by the caller,
// never an input) from state from to state to; throws the refusal when the
// row is not in state from any more.
void Claim(clsDB& db, const QString& table, qint32 docid, const QString& from, const QString& to);

// "Il documento è stato modificato da un'altra postazione: operazione annullata."
QString OvertakenText();
[[noreturn]] void Overtaken();
bool IsOvertaken(const TorvikError& e);

// Inside a catch block: the refusal as its own box (exclamation icon, OK),
// any other failure as the error box with place.
void ReportFailure(const QString& place);

} // namespace SalesClaim
