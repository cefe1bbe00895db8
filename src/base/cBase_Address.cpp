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

// The fields both blocks take from their row, and the three lines built of
// them; the province code stands in the city line, its text in its field.
void FillFromRow(cBase& base, AddressBlock& block, const Recordset& r, const char* nameField, const char* cityField,
                 const QString& citySeparator)
{
    block.name = Str(r, nameField);
    block.city = Str(r, cityField);
    block.zipCode = Str(r, "ZIPCD");
    block.street = Str(r, "ADDR1");
    block.houseNumber = Str(r, "CIVNR");
    block.phone = Str(r, "TELP1");
    block.fax = Str(r, "TELFX");
    block.email = Str(r, "EMAIL");
    block.vatNumber = Str(r, "IVACD");
    block.fiscalCode = Str(r, "FISCD");
    block.provinceText = base.GetRegionText(Str(r, "REGID"));
    block.countryText = base.GetLandText(Str(r, "LANID"));
    block.streetLine = modAddressLines::StreetLine(block.street, block.houseNumber);
    block.cityLine = modAddressLines::CityLine(block.city, Str(r, "REGID"), citySeparator);
    block.zipCityLine = modAddressLines::ZipCityLine(block.zipCode, block.cityLine);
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
        FillFromRow(*this, block, r, address ? "FNAME" : "NAME1", address ? "CITYB" : "CITYN", QStringLiteral(" "));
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
    // Two blanks before the province, against one in a partner's block.
    FillFromRow(*this, block, r, "NAME1", "CITYN", QStringLiteral("  "));
    block.logo = QImage();
    if (modDBMain::NullToBool(r.Value(QStringLiteral("BLOGO"))))
        block.logo.loadFromData(r.Value(QStringLiteral("ILOGO")).toByteArray());
    block.logoText = Str(r, "TLOGO");
}
