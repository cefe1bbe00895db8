/*
 * Offers the records of a query in a modal list and returns the chosen code and text in the
 * caller's MatchDef. ShowMatchList repeats a round of filling and showing the list for as long as
 * the window closes with Reload set, opening the master data editor between rounds so that new
 * entries appear.
 */
#include "services/modServices.h"

#include "Recordset.h"
#include "TorvikError.h"
#include "cApplication.h"
#include "cHGlass.h"
#include "cImageList.h"
#include "clsDB.h"
#include "modDBMain.h"
#include "modMessage.h"
#include "modModal.h"
#include "services/windows/frmMatchList.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTreeWidget>

#include <memory>
#include <optional>

namespace modServices {

namespace {

void ShowMatchPicture(QLabel& pic, const MatchDef& def)
{
    const QPixmap picture = App().imlBar48().Picture(int(def.lPicIndex));
    if (def.iPicMode == 0) {
        pic.setPixmap(picture);
        return;
    }
    // Drawn at the top-left corner of the cleared box.
    QPixmap box(pic.size());
    // A new QPixmap has undefined content, so it is filled with the label's background first. The
    // inner block then ends the painter before the pixmap is handed to the label.
    box.fill(pic.palette().color(pic.backgroundRole()));
    {
        QPainter p(&box);
        p.drawPixmap(0, 0, picture);
    }
    pic.setPixmap(box);
    pic.update();
}

} // namespace

// An empty caption falls back to the given title, while an empty subtitle leaves the label's text
// as it is.
void DressMatchDialog(QDialog& frm, QLabel& subTitle, QLabel& pic, QTreeWidget& list, const MatchDef& def,
                      const QString& untitled)
{
    frm.setWindowTitle(def.sCaption.isEmpty() ? untitled : def.sCaption);
    if (!def.sSubTitle.isEmpty())
        subTitle.setText(def.sSubTitle);
    if (def.bShowPic)
        ShowMatchPicture(pic, def);
    if (def.bTextOnly)
        list.setColumnWidth(0, 0);
}

namespace {

// Queries the source and fills the list; false when there is nothing to offer.
bool FillList(frmMatchList& frm, const MatchDef& def, const cConditions* oConditions, const cRsFields* oFields)
{
    RecordsetPtr rs = ConnectedDB().GetDataRS(def.sSource, oFields, oConditions, 0, 3, def.bFullSql);
    // Cleared in each round, or an earlier request would keep the caller's loop running.
    frm.Reload = false;
    // An empty result still opens the window when new entries are allowed, since the user can add
    // the first one from there.
    if (rs->Bof() && rs->Eof() && !def.bAllowNew) {
        modMessage::Info(QStringLiteral("Non esistono valori relativi a: '") + def.sSubTitle + QStringLiteral("'"));
        return false;
    }
    if (def.bTextOnly)
        rs->SetSort(QStringLiteral("[") + def.sTextField + QStringLiteral("]"));

    DressMatchDialog(frm, *frm.lblSubTitle, *frm.Pic, *frm.lvList, def, QStringLiteral("Selezione singola"));

    frm.lvList->clear();
    QTreeWidgetItem* current = nullptr;
    for (; !rs->Eof(); rs->MoveNext()) {
        const QString code = modDBMain::NullToStr(rs->Value(def.sCodeField));
        const QString text = modDBMain::NullToStr(rs->Value(def.sTextField));
        // In text-only mode the code is passed only as the last argument; ShowMatchList reads it
        // back through CodeRole, not from a visible column.
        QTreeWidgetItem* row = frm.AddRow(def.bTextOnly ? text : code, text, code);
        if (code == def.sCode)
            current = row;
    }
    if (current) {
        frm.lvList->setCurrentItem(current);
        frm.lvList->scrollToItem(current);
    }
    return true;
}

} // namespace

bool ShowMatchList(MatchDef& def, const cConditions* oConditions, const cRsFields* oFields)
{
    bool result = false;
    try {
        // Held in an optional so that it can end before the window waits for the user. Later
        // rounds run without it.
        std::optional<cHGlass> hourglass(std::in_place);
        frmMatchList frm;
        for (;;) {
            if (!FillList(frm, def, oConditions, oFields))
                return false;
            hourglass.reset();
            frm.cmdIns->setVisible(def.bAllowNew);
            modModal::ShowModal(frm);
            if (!frm.Reload)
                break;
            DefineMasterData(def.tMaster, def.oMasterFields.get(), def.oMasterCond.get());
        }
        if (frm.OK) {
            if (QTreeWidgetItem* row = frm.SelectedRow()) {
                def.sCode = row->data(0, frmMatchList::CodeRole).toString();
                def.sText = row->text(1);
            } else {
                // OK without a selected row counts as choosing nothing: the code is emptied and
                // the text becomes DeletedText. Cancelling leaves both as they were.
                def.sCode.clear();
                def.sText = DeletedText;
            }
        }
        result = frm.OK;
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("ShowMatchList nel modulo modServices"));
    }
    return result;
}

} // namespace modServices
