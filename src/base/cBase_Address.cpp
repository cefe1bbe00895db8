#include "cBase.h"

#include "Recordset.h"
#include "TorvikError.h"
#include "cConditions.h"
#include "clsDB.h"
#include "modAddressLines.h"
#include "modDBMain.h"
#include "modMessage.h"

namespace {

QString Str(const Recordset& rs, const char* field)
{
    return modDBMain::NullToStr(rs.Value(QLatin1String(field)));
}

} // namespace

void cBase::getBPAddress(AddressBlock& block, const QString& partnerId, const QString& addressCode)
{
    if (partnerId.isEmpty())
        return;
    try {
        cConditions cond;
        cond.Add(QStringLiteral("BPSID"), partnerId);
        const bool address = !addressCode.isEmpty();
        if (address)
            cond.Add(QStringLiteral("PARCD"), addressCode);
        const RecordsetPtr rs = DB().GetDataRS(address ? QStringLiteral("MBPS2") : QStringLiteral("MBPS1"), nullptr, &cond);
        block.caption = QStringLiteral("Indirizzo Business Partner");
        if (rs->Eof())
            throw TorvikError(3021, QStringLiteral("cBase"),
                              QStringLiteral("Il partner %1 non ha l'indirizzo richiesto").arg(partnerId));
        const Recordset& r = *rs;
        block.title = GetTitleText(Str(r, "TITID"));
        block.name = Str(r, address ? "FNAME" : "NAME1");
        block.city = Str(r, address ? "CITYB" : "CITYN");
        block.zipCode = Str(r, "ZIPCD");
        block.street = Str(r, "ADDR1");
        block.houseNumber = Str(r, "CIVNR");
        block.phone = Str(r, "TELP1");
        block.fax = Str(r, "TELFX");
        block.email = Str(r, "EMAIL");
        block.vatNumber = Str(r, "IVACD");
        block.fiscalCode = Str(r, "FISCD");
        block.provinceText = GetRegionText(Str(r, "REGID"));
        block.countryText = GetLandText(Str(r, "LANID"));
        block.streetLine = modAddressLines::StreetLine(block.street, block.houseNumber);
        block.cityLine = modAddressLines::CityLine(block.city, Str(r, "REGID"), QStringLiteral(" "));
        block.zipCityLine = modAddressLines::ZipCityLine(block.zipCode, block.cityLine);
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Modulo di classe cBase->getBPAddress"));
    }
}

void cBase::GetCompanyHeader(AddressBlock& block)
{
    // The company is the first row, the lowest RECID, as the configuration writes it.
    const RecordsetPtr rs =
        DB().GetRsData(QStringLiteral("BSOC1"), QStringLiteral("*"), 0, QString(), QStringLiteral("RECID"));
    if (rs->Eof())
        return;
    const Recordset& r = *rs;
    block.title = QStringLiteral("Spett.le");
    block.caption = QStringLiteral("Indirizzo società");
    block.name = Str(r, "NAME1");
    block.zipCode = Str(r, "ZIPCD");
    block.city = Str(r, "CITYN");
    block.street = Str(r, "ADDR1");
    block.houseNumber = Str(r, "CIVNR");
    block.provinceText = GetRegionText(Str(r, "REGID"));
    block.countryText = GetLandText(Str(r, "LANID"));
    block.phone = Str(r, "TELP1");
    block.fax = Str(r, "TELFX");
    block.email = Str(r, "EMAIL");
    block.vatNumber = Str(r, "IVACD");
    block.fiscalCode = Str(r, "FISCD");
    block.streetLine = modAddressLines::StreetLine(block.street, block.houseNumber);
    block.cityLine = modAddressLines::CityLine(block.city, Str(r, "REGID"), QStringLiteral("  "));
    block.zipCityLine = modAddressLines::ZipCityLine(block.zipCode, block.cityLine);
    block.logo = QImage();
    if (modDBMain::NullToBool(r.Value(QStringLiteral("BLOGO"))))
        block.logo.loadFromData(r.Value(QStringLiteral("ILOGO")).toByteArray());
    block.logoText = Str(r, "TLOGO");
}
