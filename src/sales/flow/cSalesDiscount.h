#pragma once

#include "Fixed.h"

#include <QString>

#include <optional>

class QLineEdit;
class QWidget;

// The document discount as the order and invoice windows ask it: the
// window's three totals (as they show them) go into the discount dialog; the
// user's choice comes back with its amounts as numbers. Shared by
// cDocOrder::DiscountDoc and cDocInvoice::DiscountDoc.
namespace SalesDiscount {

struct Choice
{
    QString item;     // the dialog's item code
    QString text;     // the position text
    QString vatCode;  // the VAT group code
    Rate vatPercent;  // its rate
    Currency taxable; // the discount's net part
    Currency vat;     // its VAT part
    Currency whole;   // taxable + vat
};

// Asks the discount of a window over its three totals boxes (net, VAT,
// grand total, as they show them). A grand total of 0 (an empty box reads
// 0) is refused with its message before the dialog. nullopt when refused or
// not confirmed; throws when a returned amount is not a number.
std::optional<Choice> Ask(const QLineEdit* net, const QLineEdit* vat, const QLineEdit* total, QWidget* owner);

} // namespace SalesDiscount
