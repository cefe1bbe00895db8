#include "modAddressLines.h"

namespace modAddressLines {

QString StreetLine(const QString& street, const QString& houseNumber)
{
    return houseNumber.isEmpty() ? street : street + QStringLiteral(", ") + houseNumber;
}

QString CityLine(const QString& city, const QString& province, const QString& separator)
{
    return province.isEmpty() ? city : city + separator + u'(' + province.trimmed() + u')';
}

QString ZipCityLine(const QString& zipCode, const QString& cityLine)
{
    return zipCode.isEmpty() ? cityLine : zipCode + u' ' + cityLine;
}

} // namespace modAddressLines
