// The multi-select filter: a field's conditions chosen in frmMultiMatch.
#include "services/modServices.h"

#include "Recordset.h"
#include "cConditions.h"
#include "clsDB.h"
#include "modDBMain.h"
#include "modMessage.h"
#include "modModal.h"
#include "windows/frmMultiMatch.h"

#include <QComboBox>
#include <QLabel>
#include <QTreeWidget>

#include <vector>

namespace modServices {

namespace {

// A chosen row taken from a condition that is neither a plain equal or
// different-from one nor a value list: the index of its copy in the kept ones.
constexpr int KeptRole = Qt::UserRole + 2;

// Every operator text other than these two counts as different-from, so a kept row, with say a
// greater-than operator, must be sorted out through KeptOf first.
bool IsEqualRow(const QTreeWidgetItem& row)
{
    const QString op = row.text(0).trimmed();
    return op == u"=" || op == u"IN";
}

// Fills the chosen list from the field's conditions; the conditions of other
// kinds are copied into kept, to be written back as they are.
void FillChosen(frmMultiMatch& frm, const cConditions& target, const QString& field, std::vector<cCondItem>& kept)
{
    for (int i = 1; i <= target.Count(); ++i) {
        const cCondItem& c = target.Condition(i);
        if (c.FieldName() != field)
            continue;
        const QString op = c.OperatorText();
        // A value list opens into one row per value: IN with 3 and 7 gives two "=" rows, which
        // WriteChosen gathers into one list again. A list without values gives no row and so is
        // gone after an OK.
        if (op == u"IN" || op == u"NI") {
            const QString rowOp = op == u"IN" ? QStringLiteral("=") : QStringLiteral("<>");
            for (int j = 1; j <= c.IN_Count(); ++j)
                frm.AddSelItem(rowOp, c.IN_Description(j), modDBMain::NullToStr(c.IN_Value(j)));
            continue;
        }
        QTreeWidgetItem* row = frm.AddSelItem(op, c.ValueDescription(), modDBMain::NullToStr(c.FieldValue()));
        // Copied, because ShowMultiMatch removes the field's conditions from target before
        // WriteChosen runs. The row holds an index, not a pointer, since a growing vector may move
        // its elements; taken before the push, it is 0 for the first copy.
        if (c.Operator() != opEqual && c.Operator() != opNotEqual) {
            row->setData(0, KeptRole, int(kept.size()));
            kept.push_back(c);
        }
    }
}

// Null for a row without a kept copy. The pointer goes into the vector itself, so it holds only
// while kept is left unchanged.
const cCondItem* KeptOf(const QTreeWidgetItem& row, const std::vector<cCondItem>& kept)
{
    const QVariant index = row.data(0, KeptRole);
    return index.isValid() ? &kept.at(size_t(index.toInt())) : nullptr;
}

// The chosen rows as conditions of the field, appended to target.
void WriteChosen(const frmMultiMatch& frm, cConditions& target, const QString& field, const std::vector<cCondItem>& kept)
{
    const int rows = frm.lvSel->topLevelItemCount();
    // A single row goes back as a plain condition, not as a list of one value.
    if (rows == 1) {
        const QTreeWidgetItem& row = *frm.lvSel->topLevelItem(0);
        if (const cCondItem* c = KeptOf(row, kept))
            target.AddCond(*c);
        else
            target.Add(field, frmMultiMatch::ValueOf(row), IsEqualRow(row) ? opEqual : opNotEqual, relAnd, row.text(1));
        return;
    }
    cCondItem in;
    cCondItem notIn;
    std::vector<const cCondItem*> others;
    // Both lists are prepared up front, but each is added only if a row put a value in it.
    for (cCondItem* list : {&in, &notIn}) {
        list->SetFieldName(field);
        list->SetOperator(list == &in ? opIn : opNotIn);
        list->SetRelation(relAnd);
        list->SetProtected(true);
    }
    for (int i = 0; i < rows; ++i) {
        const QTreeWidgetItem& row = *frm.lvSel->topLevelItem(i);
        if (const cCondItem* c = KeptOf(row, kept))
            others.push_back(c);
        else
            (IsEqualRow(row) ? in : notIn).IN_AddValue(frmMultiMatch::ValueOf(row), row.text(1));
    }
    // Rows = 3, <> 5, = 7 become an opIn list of 3 and 7, then an opNotIn list of 5; the kept
    // conditions follow, whatever the order of the rows. No rows append nothing, which leaves the
    // field unfiltered.
    for (const cCondItem* list : {&in, &notIn})
        if (list->IN_Count() > 0)
            target.AddCond(*list);
    for (const cCondItem* c : others)
        target.AddCond(*c);
}

// Only a lone "<>" row sets bNegated; several rows show the general text, even if all of them are
// different-from.
void DescribeChoice(const frmMultiMatch& frm, MatchDef& def)
{
    const int rows = frm.lvSel->topLevelItemCount();
    def.bNegated = false;
    if (rows == 0) {
        def.sText = NoFilterText;
    } else if (rows == 1) {
        const QTreeWidgetItem& row = *frm.lvSel->topLevelItem(0);
        def.sText = row.text(1);
        def.bNegated = row.text(0).trimmed() == u"<>";
    } else {
        def.sText = MultiFilterText;
    }
}

} // namespace

// The conditions in oTargetCond and the texts in def are written only after an OK. An empty source
// returns false without opening the dialog.
bool ShowMultiMatch(MatchDef& def, cConditions& oTargetCond, const cConditions* oListCond, const cRsFields* oListFields)
{
    bool result = false;
    try {
        RecordsetPtr rs = ConnectedDB().GetDataRS(def.sSource, oListFields, oListCond, 0, 3, false);
        if (rs->Bof() && rs->Eof())
            return false;

        frmMultiMatch frm;
        DressMatchDialog(frm, *frm.lblSubTitle, *frm.Pic, *frm.lvList, def, frm.windowTitle());

        // This field only supplies the values of the list; conditions are looked up, removed and
        // written under sCodeField.
        const QString valueField = def.sValueField.isEmpty() ? def.sCodeField : def.sValueField;
        frm.lvList->clear();
        for (; !rs->Eof(); rs->MoveNext())
            frm.AddListItem(modDBMain::NullToStr(rs->Value(valueField)), modDBMain::NullToStr(rs->Value(def.sTextField)));

        std::vector<cCondItem> kept;
        FillChosen(frm, oTargetCond, def.sCodeField, kept);
        if (!def.bMultiOper)
            frm.cmbOper->removeItem(2);

        modModal::ShowModal(frm);
        result = frm.OK;
        if (frm.OK) {
            // Backwards, so that a removal cannot shift a condition not yet visited: going up,
            // removing 1 would bring 2 down to 1 and the loop would skip it. The old conditions
            // must go before WriteChosen appends, or they would stand beside the new ones.
            for (int i = oTargetCond.Count(); i >= 1; --i)
                if (oTargetCond.Condition(i).FieldName() == def.sCodeField)
                    oTargetCond.Remove(i);
            WriteChosen(frm, oTargetCond, def.sCodeField, kept);
            DescribeChoice(frm, def);
        }
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Modulo  modServices->ShowMultiMatch"));
    }
    return result;
}

} // namespace modServices
