#pragma once

#include <QString>

// The lines of an address block, built from its parts.
namespace modAddressLines {

// street, ", ", number; the bare street without a number.
QString StreetLine(const QString& street, const QString& houseNumber);
// city, the separator, "(", the province code trimmed, ")"; the bare city
// without a province. The partner block separates with one blank, the
// company's letterhead with two.
QString CityLine(const QString& city, const QString& province, const QString& separator);
// postcode, a blank, the city line; the city line alone without a postcode.
QString ZipCityLine(const QString& zipCode, const QString& cityLine);

} // namespace modAddressLines
