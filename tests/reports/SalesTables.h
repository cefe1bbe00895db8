#pragma once

class clsDB;

// The sales tables of the areas still to come (invoices, orders, delivery
// notes), created when missing with the data dictionary's columns and types;
// and a company with its letterhead, the VAT codes 22, 10 and the exempt "N4"
// and one payment condition.
namespace print_test {

void CreateSalesTables(clsDB& db);
void AddCompanyAndCodes(clsDB& db);

} // namespace print_test
