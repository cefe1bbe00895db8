// The pick lists, code texts and list filters of the code tables: which table,
// columns, prompt and filter each hands to the form services.
#include "cBase.h"

#include "cApplication.h"
#include "cConditions.h"
#include "clsDB.h"
#include "modBaseKeys.h"
#include "modDBMain.h"
#include "modMessage.h"
#include "services/modServices.h"

namespace {

struct Picker
{
    const char* source;
    const char* codeField;
    const char* textField;
    const char* prompt; // kept with its trailing blanks
    bool textOnly;
};

// The icon of every pick list: picture 2 of the 48-pixel list, drawn.
void Dress(MatchDef& def, const QString& source, const QString& codeField, const QString& textField,
           const QString& prompt)
{
    def.sSource = source;
    def.sCodeField = codeField;
    def.sTextField = textField;
    if (def.sSubTitle.isEmpty())
        def.sSubTitle = prompt;
    def.iPicMode = 1;
    def.lPicIndex = 2;
    def.bShowPic = true;
}

// A single pick: an empty filter value offers every row; a confirmed choice's
// text goes into the control.
bool Pick(MatchDef& def, const Picker& p, QWidget* ctl, const char* filterField = nullptr,
          const QString& filterValue = QString())
{
    Dress(def, QLatin1String(p.source), QLatin1String(p.codeField), QLatin1String(p.textField),
          QString::fromUtf8(p.prompt));
    if (p.textOnly)
        def.bTextOnly = true;
    cConditions filter;
    if (filterField && !filterValue.isEmpty())
        filter.Add(QLatin1String(filterField), filterValue, opEqual, relNone);
    const bool ok = modServices::ShowMatchList(def, &filter);
    if (ok && ctl)
        modServices::SetControlText(ctl, def.sText);
    return ok;
}

const Picker UnitPicker{"BUDM1", "UDMID", "stext", "Seleziona Unità di misura", false};
const Picker VatPicker{"MCIVA", "IVAID", "ltext", "Seleziona Codice IVA", false};
const Picker TitlePicker{"BTITL", "TITID", "stext", "Seleziona Intestazione ", true};
const Picker LandPicker{"BLAND", "LANID", "mtext", "Seleziona Paese ", false};
const Picker PaymentPicker{"CPAYM", "PAYID", "MTEXT", "Seleziona condizione di pagamento", true};
const Picker PackPicker{"CPACK", "PAKID", "STEXT", "Seleziona aspetto dei beni", true};
const Picker ReasonPicker{"CDLTP", "TYDID", "STEXT", "Seleziona causale trasporto", true};
const Picker MeansPicker{"CTRAD", "TRAID", "MTEXT", "Seleziona mezzo di trasporto", true};
const Picker SupplyPicker{"TTAPP", "TAPID", "stext", "Seleziona Tipo approviggionamento", false};
const Picker RegionPicker{"BREGI", "REGID", "stext", "Seleziona Provincia ", false};

// The text of an integer-keyed code: "" nothing, "0" not assigned, a key that
// is not a whole number nothing; a text found goes into the control.
QString CodeText(clsDB& db, const Picker& p, const QString& code, QWidget* ctl)
{
    if (code.isEmpty())
        return QString();
    QString text;
    if (code == QLatin1String("0")) {
        text = cBase::NotAssignedText;
    } else if (const std::optional<qint64> id = modBaseKeys::WholeKey(code)) {
        cConditions key;
        key.Add(QLatin1String(p.codeField), *id, opEqual, relNone);
        // Reports its own failure and gives Empty; Null reads as "".
        text = modDBMain::NullToStr(db.GetFieldValEx(QLatin1String(p.source), QLatin1String(p.textField), &key));
    }
    if (!text.isEmpty() && ctl)
        modServices::SetControlText(ctl, text);
    return text;
}

// A list filter: the values of valueField (empty: the key) offered, the
// condition written on keyField into the list's conditions.
bool Filter(MatchDef& def, cConditions& listConditions, QWidget* ctl, const cConditions* sourceConditions,
            const QString& source, const QString& keyField, const QString& valueField, const QString& prompt)
{
    Dress(def, source, keyField, QStringLiteral("stext"), prompt);
    if (!valueField.isEmpty())
        def.sValueField = valueField;
    const bool ok = modServices::ShowMultiMatch(def, listConditions, sourceConditions);
    if (ok && ctl)
        modServices::ShowMatchResult(ctl, def);
    return ok;
}

} // namespace

// ---- Single pickers ------------------------------------------------------------

bool cBase::GetUnitValue(MatchDef& def, const QString& unitType, QWidget* ctl)
{
    return modBaseKeys::Reported<bool>("GetUnitValue", [&] { return Pick(def, UnitPicker, ctl, "UMTYP", unitType); });
}

bool cBase::GetGIVA(MatchDef& def, QWidget* ctl)
{
    return modBaseKeys::Reported<bool>("GetGIVA", [&] { return Pick(def, VatPicker, ctl); });
}

bool cBase::GetTitleCode(MatchDef& def, const QString& titleType, QWidget* ctl)
{
    return Pick(def, TitlePicker, ctl, "TYPTT", titleType);
}

bool cBase::GetLandCode(MatchDef& def, const QString& /*text*/, QWidget* ctl)
{
    return Pick(def, LandPicker, ctl);
}

bool cBase::GetPaymentCode(MatchDef& def, QWidget* ctl) { return Pick(def, PaymentPicker, ctl); }

bool cBase::GetPackCode(MatchDef& def, QWidget* ctl) { return Pick(def, PackPicker, ctl); }

bool cBase::GetTRReasonCode(MatchDef& def, QWidget* ctl) { return Pick(def, ReasonPicker, ctl); }

bool cBase::GetTRTypeCode(MatchDef& def, QWidget* ctl) { return Pick(def, MeansPicker, ctl); }

bool cBase::GetTAppCode(MatchDef& def, QWidget* ctl) { return Pick(def, SupplyPicker, ctl); }

bool cBase::GetRegionCode(MatchDef& def, const QString& landId, QWidget* ctl)
{
    return Pick(def, RegionPicker, ctl, "LANID", landId);
}

// ---- Code texts ------------------------------------------------------------------

QString cBase::GetPaymentText(const QString& code, QWidget* ctl) { return CodeText(DB(), PaymentPicker, code, ctl); }

QString cBase::GetPackText(const QString& code, QWidget* ctl) { return CodeText(DB(), PackPicker, code, ctl); }

QString cBase::GetTRReasonText(const QString& code, QWidget* ctl) { return CodeText(DB(), ReasonPicker, code, ctl); }

QString cBase::GetTRTypeText(const QString& code, QWidget* ctl) { return CodeText(DB(), MeansPicker, code, ctl); }

// ---- List filters ----------------------------------------------------------------

bool cBase::FilterUnit(MatchDef& def, cConditions& listConditions, QWidget* ctl, const cConditions* sourceConditions)
{
    return Filter(def, listConditions, ctl, sourceConditions, QStringLiteral("BUDM1"), QStringLiteral("UDMID"),
                  QString(), QStringLiteral("Seleziona Unità di misura"));
}

bool cBase::FilterStore(MatchDef& def, cConditions& listConditions, QWidget* ctl, const cConditions* sourceConditions,
                        const QString& fieldName)
{
    return Filter(def, listConditions, ctl, sourceConditions, QStringLiteral("MSTOR"), fieldName,
                  QStringLiteral("STOID"), QStringLiteral("Seleziona filtro Magazzino"));
}

bool cBase::FilterTApp(MatchDef& def, cConditions& listConditions, QWidget* ctl, const cConditions* sourceConditions,
                       const QString& fieldName)
{
    return Filter(def, listConditions, ctl, sourceConditions, QStringLiteral("TTAPP"), fieldName,
                  QStringLiteral("TAPID"), QStringLiteral("Seleziona filtro Tipo Approvigionamento"));
}
