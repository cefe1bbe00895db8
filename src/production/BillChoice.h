#pragma once

#include <QString>

class cBillService;

// Which bill an order explodes for an item: the wanted type when the item has
// one, otherwise the other type once the user agrees to it. Both kinds of
// production order ask the same two questions.
struct BillChoice
{
    QString type;          // the type to explode (the wanted one when none is usable)
    bool usable = false;   // the item has a bill of that type
    bool declined = false; // the other type exists but was not taken
};

// Without questions (inside another unit) the other type is never taken.
BillChoice ChooseBill(cBillService& bills, const QString& item, const QString& wanted, bool quiet);
