// The item pick lists: which table, columns and prompt each one hands to the
// form services' single pick or multi-select.
#include "cMaterials.h"

#include "ItemsShared.h"
#include "cConditions.h"
#include "cRsFields.h"

using items_detail::Dress;
using items_detail::Handled;

namespace {

// The fixed part of a pick list, one constant row for each list below. The pointers refer to
// string literals, so nothing has to be owned or freed, and the defaulted last member lets most
// rows leave it out.
struct Picker
{
    // A table name, or a whole SELECT when the caller sets bFullSql, as SelectStockDate does.
    const char* source;
    const char* codeField;
    const char* textField;
    const char* prompt;
    bool textOnly;
    const char* valueField = nullptr; // multi-select: the source's code column when it differs
};

const Picker OperationPicker{"MOPER", "OPERID", "stext", "Seleziona Lavorazione", true};
const Picker WorkCentrePicker{"MCLAV", "CDLID", "stext", "Seleziona centro di lavoro", true};
const Picker WMTypePicker{"TWMTP", "TWMID", "stext", "Seleziona tipo di gestione", true};
const Picker ItemTypePicker{"BTYPM", "TYPMID", "stext", "Seleziona Tipo Materiale", false};
const Picker CategoryPicker{"MCATG", "CATGID", "mtext", "Seleziona Categoria", true};
const Picker MrpRunPicker{"DMRP1", "MRPID", "DTSTA", "Seleziona esecuzione MRP", true};
const Picker StorePicker{"MSTOR", "STOID", "stext", "Seleziona Magazzino", false};
const Picker StatePicker{"BSTAM", "STATE", "stext", "Seleziona Stato materiale", false};
const Picker ItemPicker{"MMAT1", "MATID", "mtext", "Seleziona Codice Materiale", false};
// GROUP BY offers each date once however many rows share it. Code and text are the same column, as
// a date has no description of its own here.
const Picker StockDatePicker{"SELECT TIMID From ASTOC GROUP BY TIMID", "TIMID", "TIMID",
                             "Seleziona data calcolo magazzino", true};

// The filters have rows of their own because they can differ from the single picks on the same
// table: here the text is stext, while CategoryPicker shows mtext.
const Picker CategoryFilter{"MCATG", "CATGID", "stext", "Filtra Categoria", true};
const Picker ItemFilter{"MMAT1", "MATID", "mtext", "Seleziona Codice Materiale", false};
const Picker StateFilter{"BSTAM", "STATE", "stext", "Filtra Stato materiale", false};
// The one row with a valueField: SUPPID stays the code field of the list while sValueField names
// BPSID.
const Picker SupplierFilter{"MBPS1", "SUPPID", "NAME1", "Seleziona Fornitore", false, "BPSID"};
const Picker WMTypeFilter{"TWMTP", "TWMID", "stext", "Seleziona tipo gestione magazzino", false};
const Picker ItemTypeFilter{"BTYPM", "TYPMID", "stext", "Seleziona Tipo Materiale", false};
const Picker StoreFilter{"MSTOR", "STOID", "stext", "Seleziona Magazzino", false};

// Turns a row into the six-argument Dress call of items_detail. Both single picks and filters pass
// through here, so a new member of Picker has to be handed over in this function to have an
// effect.
void Dress(MatchDef& def, const Picker& p)
{
    Dress(def, QString::fromUtf8(p.source), QLatin1String(p.codeField), QLatin1String(p.textField),
          QString::fromUtf8(p.prompt), p.textOnly);
    if (p.valueField)
        def.sValueField = QLatin1String(p.valueField);
}

// A single pick: a confirmed choice's text goes into the control.
bool Pick(MatchDef& def, const Picker& p, QWidget* ctl, const cConditions* oConditions,
          const cRsFields* oFields = nullptr)
{
    // def has to be filled before the list opens, since the list takes its source, columns and
    // prompt from it.
    Dress(def, p);
    const bool ok = modServices::ShowMatchList(def, oConditions, oFields);
    // A cancelled pick leaves the control as it was. The control may be null, and the caller then
    // reads the choice from def.
    if (ok && ctl)
        modServices::SetControlText(ctl, def.sText);
    return ok;
}

// A list filter: a confirmed filter is shown in the control, red when it excludes.
bool Filter(MatchDef& def, const Picker& p, cConditions& oTarget, QWidget* ctl, const cConditions* oSource)
{
    Dress(def, p);
    // The chosen conditions go to oTarget, while oSource limits the rows offered; the two must not
    // be mixed up, as both are condition sets.
    const bool ok = modServices::ShowMultiMatch(def, oTarget, oSource);
    if (ok && ctl)
        modServices::ShowMatchResult(ctl, def);
    return ok;
}

} // namespace

// ---- Single picks -----------------------------------------------------------------

bool cMaterials::GetOperationCode(MatchDef& def, QWidget* ctl, const cConditions* oConditions)
{
    return Handled<bool>("GetOperationCode", [&] { return Pick(def, OperationPicker, ctl, oConditions); });
}

bool cMaterials::GetCDLCode(MatchDef& def, QWidget* ctl, const cConditions* oConditions)
{
    return Handled<bool>("GetCDLCode", [&] { return Pick(def, WorkCentrePicker, ctl, oConditions); });
}

bool cMaterials::GetWMGestCode(MatchDef& def, QWidget* ctl)
{
    // Its handler has always named the unit picker.
    return Handled<bool>("GetUnitValue", [&] {
        // An empty set of conditions, so nothing narrows the list. It can be a local because the
        // choice is already made when Pick returns.
        const cConditions all;
        return Pick(def, WMTypePicker, ctl, &all);
    });
}

// This pick and those after it call Pick without Handled, so an exception from the list goes on to
// the caller.
bool cMaterials::SelectMatType(MatchDef& def, QWidget* ctl, const cConditions* oConditions)
{
    return Pick(def, ItemTypePicker, ctl, oConditions);
}

bool cMaterials::SelectCategory(MatchDef& def, QWidget* ctl, const cConditions* oConditions)
{
    return Pick(def, CategoryPicker, ctl, oConditions);
}

// Does not go through Pick because the choice is shown with ShowMatchResult, as the filters do,
// instead of by its text alone. The order of steps is otherwise the same.
bool cMaterials::SelectMRPRun(MatchDef& def, QWidget* ctl, const cConditions* oConditions)
{
    Dress(def, MrpRunPicker);
    const bool ok = modServices::ShowMatchList(def, oConditions);
    if (ok && ctl)
        modServices::ShowMatchResult(ctl, def);
    return ok;
}

bool cMaterials::SelectStore(MatchDef& def, QWidget* ctl, const cConditions* oConditions)
{
    return Pick(def, StorePicker, ctl, oConditions);
}

bool cMaterials::SelectMatState(MatchDef& def, QWidget* ctl, const cConditions* oConditions)
{
    return Pick(def, StatePicker, ctl, oConditions);
}

bool cMaterials::GetMaterialCode(MatchDef& def, QWidget* ctl, const cConditions* oConditions)
{
    return Pick(def, ItemPicker, ctl, oConditions);
}

bool cMaterials::SelectStockDate(MatchDef& def, QWidget* ctl)
{
    // Tells the list that the source is a full statement and not a table name. It is set on def
    // before Pick, which does not know about it.
    def.bFullSql = true;
    cRsFields order;
    // The statement has no ORDER BY of its own, so the order on TIMID is handed over separately.
    order.AddOrder(QStringLiteral("TIMID"));
    return Pick(def, StockDatePicker, ctl, nullptr, &order);
}

// ---- List filters ---------------------------------------------------------------------

bool cMaterials::FilterCategory(MatchDef& def, cConditions& oTarget, QWidget* ctl, const cConditions* oSource)
{
    return Filter(def, CategoryFilter, oTarget, ctl, oSource);
}

bool cMaterials::SelectMaterial(MatchDef& def, cConditions& oTarget, QWidget* ctl, const cConditions* oSource)
{
    return Filter(def, ItemFilter, oTarget, ctl, oSource);
}

bool cMaterials::FilterMatState(MatchDef& def, cConditions& oTarget, QWidget* ctl, const cConditions* oSource)
{
    return Filter(def, StateFilter, oTarget, ctl, oSource);
}

// Offers the rows whose BPTYP is S. The condition set is passed by reference so that one created
// here stays with the caller, who may keep it for the next call.
bool cMaterials::SelectMatSupplier(MatchDef& def, cConditions& oTarget, QWidget* ctl,
                                   std::shared_ptr<cConditions>& oSource)
{
    if (!oSource)
        oSource = std::make_shared<cConditions>();
    // Appended at every call: the same condition twice offers the same rows.
    oSource->Add(QStringLiteral("BPTYP"), QStringLiteral("S"), opEqual, relNone);
    return Filter(def, SupplierFilter, oTarget, ctl, oSource.get());
}

bool cMaterials::SelectWMType(MatchDef& def, cConditions& oTarget, QWidget* ctl, std::shared_ptr<cConditions>& oSource)
{
    // Created for the caller when missing, as for the suppliers, but left empty: whatever
    // conditions the caller already put in it still apply.
    if (!oSource)
        oSource = std::make_shared<cConditions>();
    return Filter(def, WMTypeFilter, oTarget, ctl, oSource.get());
}

bool cMaterials::FilterMatType(MatchDef& def, cConditions& oTarget, QWidget* ctl, const cConditions* oSource)
{
    return Filter(def, ItemTypeFilter, oTarget, ctl, oSource);
}

bool cMaterials::FilterStore(MatchDef& def, cConditions& oTarget, QWidget* ctl, const cConditions* oSource)
{
    return Filter(def, StoreFilter, oTarget, ctl, oSource);
}

// ---- Batches ------------------------------------------------------------------------------

QString cMaterials::SelectLot(const QString& sMatID)
{
    // Lets the user pick a batch of the item, or define one on the spot, and returns its LOTID. A
    // cancelled list gives an empty text, so callers have to treat that as no choice.
    MatchDef def;
    Dress(def, QStringLiteral("MMAT4"), QStringLiteral("LOTID"), QStringLiteral("ltext"),
          QStringLiteral("Seleziona Lotto per materiale ") + sMatID, false);
    // The define button: an item without batches opens the empty list.
    def.bAllowNew = true;
    def.tMaster.sHeading = QStringLiteral("Definizione Lotti per materiale ") + sMatID;
    // The tMaster members and the two master sets describe the editor behind the define button.
    // Batches can be added and changed there but not deleted.
    def.tMaster.sTable = QStringLiteral("MMAT4");
    def.tMaster.bAllowAdd = true;
    def.tMaster.bAllowEdit = true;
    def.tMaster.bAllowDel = false;
    def.oMasterFields = std::make_shared<cRsFields>();
    // MATID carries the item's code as its value, which ties a batch entered in the editor to this
    // item. The user fills in LOTID and LTEXT.
    def.oMasterFields->Add(QStringLiteral("MATID"), {}, QStringLiteral("Mat"), false, 700, 0, false, true, false, sMatID);
    def.oMasterFields->Add(QStringLiteral("LOTID"), {}, QStringLiteral("Lotto"), true, 1400, 30, true, true, true);
    def.oMasterFields->Add(QStringLiteral("LTEXT"), {}, QStringLiteral("Desc. Lunga"), true, 1400, 40, true, false, false);
    def.oMasterCond = std::make_shared<cConditions>();
    // The same restriction is needed twice: this one limits the editor's rows, the one in offered
    // limits the pick list. This set is shared because def holds on to it, while offered is needed
    // just for the call.
    def.oMasterCond->Add(QStringLiteral("MATID"), sMatID, opEqual, relNone);

    cConditions offered;
    offered.Add(QStringLiteral("MatID"), sMatID, opEqual, relNone);
    return modServices::ShowMatchList(def, &offered) ? def.sCode : QString();
}
