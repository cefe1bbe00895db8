// The item list and the price-list editors, as the menu opens them.
#include "cMaterials.h"

#include "Recordset.h"
#include "cApplication.h"
#include "cBase.h"
#include "cConditions.h"
#include "clsDB.h"
#include "controls/cPickCombo.h"
#include "modDBMain.h"
#include "services/modServices.h"
#include "windows/frmMain.h"
#include "windows/frmMaterials.h"
#include "windows/frmPrzList.h"

#include <QComboBox>

namespace {

// The box's entries replaced by the table's texts; the box keeps the text it shows.
void LoadCombo(clsDB& db, QComboBox& box, const QString& table, const QString& idField)
{
    // Taken before clear(), which also empties the edit line of an editable box.
    const QString shown = box.currentText();
    box.clear();
    RecordsetPtr rs = db.GetRsData(table);
    if (rs) {
        const int text = rs->FieldIndex(QStringLiteral("STEXT"));
        // Index -1 marks a list without ids, whose entries then carry a text and no item data.
        const int id = idField.isEmpty() ? -1 : rs->FieldIndex(idField);
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
            if (id >= 0)
                box.addItem(modDBMain::NullToStr(rs->Value(text)), rs->Value(id).toInt());
            else
                box.addItem(modDBMain::NullToStr(rs->Value(text)));
        }
    }
    // Adding the first entry to an empty box selects it, so the selection is taken back. This also
    // blanks the edit line, hence the text is restored after it and not before.
    box.setCurrentIndex(-1);
    if (box.isEditable())
        box.setEditText(shown);
}

} // namespace

void cMaterials::pLoadTypeMatCombo(QComboBox& box)
{
    LoadCombo(DB(), box, QStringLiteral("BTYPM"), QString());
}

// Unlike the item types, the categories carry their CATGID as item data, so a chosen entry can be
// read back by id.
void cMaterials::pLoadCategCombo(QComboBox& box)
{
    LoadCombo(DB(), box, QStringLiteral("MCATG"), QStringLiteral("CATGID"));
}

// Picks the filter by the exact, case-sensitive name of the control, and gives false for a name it
// does not know. Both def and source live for one call, so the condition that SelectMatSupplier
// adds to its source does not pile up here.
bool cMaterials::PickListFilter(const QString& comboName, cConditions& target, QWidget* combo)
{
    MatchDef def;
    std::shared_ptr<cConditions> source;
    const QString n = comboName;
    if (n == u"cmbState")
        return FilterMatState(def, target, combo);
    if (n == u"cmbMatType")
        return FilterMatType(def, target, combo);
    if (n == u"cmbCateg")
        return FilterCategory(def, target, combo);
    if (n == u"cmbVendor")
        return SelectMatSupplier(def, target, combo, source);
    if (n == u"cmbUMBase")
        return Base().FilterUnit(def, target, combo);
    if (n == u"cmbStore")
        return Base().FilterStore(def, target, combo, nullptr, QStringLiteral("STORID"));
    if (n == u"cmbTApp")
        return Base().FilterTApp(def, target, combo, nullptr, QStringLiteral("TIPAP"));
    if (n == u"cmbTgestMag")
        return SelectWMType(def, target, combo, source);
    return false;
}

void cMaterials::ShowMaterialManage()
{
    // One list window at a time: it is tested at each call because the window deletes itself when
    // closed. The two combos are filled just at creation, so a type or category added meanwhile
    // appears after closing and reopening.
    if (!m_matList) {
        auto* frm = new frmMaterials(m_app, m_app.MainWindow());
        frm->setAttribute(Qt::WA_DeleteOnClose);
        frm->setWindowTitle(QStringLiteral("Gestione anagrafica materiali"));
        pLoadTypeMatCombo(*frm->cmbMatType);
        pLoadCategCombo(*frm->cmbCateg);
        m_matList = frm;
    }
    modServices::ShowForm(*m_matList);
    // Brings forward a window that was already open behind others.
    m_matList->raise();
    m_matList->activateWindow();
}

frmMaterials* cMaterials::MaterialManageWindow() const { return m_matList.data(); }

// Each call opens a further editor, unlike the item list. The window deletes itself on closing, so
// the returned pointer must not be used or deleted after that.
frmPrzList* cMaterials::OpenPriceEditor(const QString& kind, const QString& caption)
{
    auto* frm = new frmPrzList(m_app, m_app.MainWindow());
    frm->setAttribute(Qt::WA_DeleteOnClose);
    frm->setWindowTitle(caption);
    frm->SetListType(kind);
    // Kind S starts with partner 0 in the tag, the number under which ListValue finds the general
    // row of a sales list.
    if (kind == QLatin1String("S"))
        modServices::SetControlTag(frm->cmbBPar, QStringLiteral("0"));
    modServices::ShowForm(*frm);
    return frm;
}

frmPrzList* cMaterials::ListAcqManage()
{
    return OpenPriceEditor(QStringLiteral("P"), QStringLiteral("Gestione Listini di acquisto"));
}

frmPrzList* cMaterials::ListSDManage()
{
    return OpenPriceEditor(QStringLiteral("S"), QStringLiteral("Gestione Listini di vendita"));
}

frmPrzList* cMaterials::ListCustManage()
{
    return OpenPriceEditor(QStringLiteral("C"), QStringLiteral("Gestione Listini cliente"));
}
