/*
 * Runs the item card as a modal window to view, edit, create or copy one item. Show and NewMat
 * first prepare rsMat, the row that holds the card's pending values, then build and fill the
 * window and hand over to RunCard. While the window is up, SetFieldVal changes only that row, and
 * Confirm validates it and has Save write it through cItemStore. RunCard then drops whatever is
 * still pending and destroys the window, so anything needed from the card must be read before
 * that.
 */
#include "cMaterial.h"

#include "DataError.h"
#include "TorvikError.h"
#include "Variant.h"
#include "cApplication.h"
#include "cBase.h"
#include "cHGlass.h"
#include "cImageList.h"
#include "cItemStore.h"
#include "cMaterials.h"
#include "clsDB.h"
#include "controls/cGrid.h"
#include "controls/cPickCombo.h"
#include "modDBMain.h"
#include "modMessage.h"
#include "modModal.h"
#include "services/modServices.h"
#include "windows/frmMaterial.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

const QString SelectItem = QStringLiteral("SELECT * FROM MMAT1 WHERE MATID = ?");

// Must be called inside a catch block, since it reports the exception being handled.
void Report(const char* member) { modMessage::ReportCurrentError(cMaterial::PlacePrefix + QLatin1String(member)); }

void Exclaim(const QString& text)
{
    modMessage::MsgBox(text, modMessage::OkOnly | modMessage::Exclamation, modMessage::UserTitle);
}

// Null, empty and blanks-only values all count as missing, so a code of two spaces does not pass
// for a filled column.
bool Blank(const QVariant& v) { return !HasValue(v) || modDBMain::NullToStr(v).trimmed().isEmpty(); }

} // namespace

cMaterial::cMaterial(cApplication& app) : m_app(app) {}

frmMaterial* cMaterial::Card() const { return m_card.data(); }

cMaterial::~cMaterial()
{
    // RunCard and the error paths delete the card too, so m_card has to read null once its window
    // is gone.
    delete m_card;
}

// ---- Opening ------------------------------------------------------------------

bool cMaterial::pOpenRSset()
{
    try {
        clsDB& db = *m_app.DB();
        // Write-through while editing; no row lock is held.
        rsMat = db.GetRS(SelectItem, {m_matId}, m_mode == EditMode ? 2 : 1);
        // A missing item ends without a message, while a failure is reported below; Show returns
        // false for both.
        if (rsMat->Eof())
            return false;
        rsProp = db.GetRS(QStringLiteral("SELECT * FROM LPROPMAT WHERE MATID = ? ORDER BY RECID"), {m_matId}, 1);
        // The property rows as read: what the save may write over.
        m_loadedProps.clear();
        // This list is the yardstick of the save: cItemStore::Update compares it with the stored
        // rows and refuses the save if a row to be changed or deleted differs. It must therefore
        // stay as read here and not follow the user's edits in the grid.
        for (rsProp->MoveFirst(); !rsProp->Eof(); rsProp->MoveNext())
            m_loadedProps.append({QString(), rsProp->Value(QStringLiteral("RECID")).toLongLong(),
                                  rsProp->Value(QStringLiteral("PROPID")).toLongLong(),
                                  modDBMain::NullToStr(rsProp->Value(QStringLiteral("ptext")))});
        m_hasBOM = db.RecordExist(QStringLiteral("MDISB1"), QStringLiteral("MATID = ? AND TDBID = ?"),
                                  {m_matId, QStringLiteral("DB")});
        m_hasExtBOM = db.RecordExist(QStringLiteral("MDISB1"), QStringLiteral("MATID = ? AND TDBID = ?"),
                                     {m_matId, QStringLiteral("DL")});
        return true;
    } catch (...) {
        Report("pOpenRSset");
        return false;
    }
}

bool cMaterial::Show(bool bEdit)
{
    // True means that the card was shown and closed, not that anything was saved: the result of
    // RunCard is not passed on.
    try {
        m_mode = bEdit ? EditMode : ViewMode;
        if (!pOpenRSset())
            return false;
        m_card = new frmMaterial(m_app);
        m_card->InitForm(this);
        modServices::SetFieldData(*m_card, rsMat, QString(), QString());
        if (m_mode == ViewMode)
            modServices::LockAllControls(*m_card);
        // The code stays locked in edit mode too, because Save updates the item under m_matId and
        // does not read this box.
        modServices::SetLocked(*m_card->txtMatID, true);
        m_card->cmdCheck->hide();
        const QString code = modDBMain::NullToStr(rsMat->Value(QStringLiteral("MATID")));
        if (m_mode == EditMode) {
            m_card->cmdOk->setText(QStringLiteral("Aggiorna"));
            m_card->cmdCancel->setText(QStringLiteral("Interrompi"));
            m_card->setWindowTitle(QStringLiteral("Modifica attributi materiale: ") + code);
        } else {
            m_card->cmdOk->hide();
            m_card->cmdCancel->setText(QStringLiteral("Chiudi"));
            m_card->setWindowTitle(QStringLiteral("Visualizza attributi materiale: ") + code);
        }
        pSetTextField();
        // Reading the rows in pOpenRSset left the set at its end, hence the rewind. The empty
        // state marks a row as unchanged, and its RECID travels with it so that the save can find
        // the stored row again.
        for (rsProp->MoveFirst(); !rsProp->Eof(); rsProp->MoveNext())
            m_card->AddPropRow(QString(), modDBMain::NullToStr(rsProp->Value(QStringLiteral("PROPID"))),
                               modDBMain::NullToStr(rsProp->Value(QStringLiteral("sText"))),
                               modDBMain::NullToStr(rsProp->Value(QStringLiteral("ptext"))),
                               rsProp->Value(QStringLiteral("RECID")).toLongLong());
        RunCard();
        return true;
    } catch (...) {
        Report("Show");
        delete m_card;
        return false;
    }
}

bool cMaterial::RunCard()
{
    modModal::ShowModal(*m_card);
    // The answer is taken now because the window that holds it is deleted below.
    const bool ok = m_card->OK;
    // The bound row is never written itself: a confirmed card was saved
    // through a row of its own, and nothing of a cancelled one reaches the database.
    if (rsMat && rsMat->EditMode() != 0)
        rsMat->CancelUpdate();
    // The window's link to this object is cut before its destruction, so that it holds no pointer
    // to a card run that has ended.
    m_card->mMat = nullptr;
    delete m_card;
    return ok;
}

// ---- New item and copy ------------------------------------------------------------

bool cMaterial::pNewRecord()
{
    try {
        rsMat = m_app.DB()->GetRS(SelectItem, {QString()}, 2);
        rsMat->AddNew();
        rsMat->SetValue(QStringLiteral("STATE"), QStringLiteral("NM"));
        // pOpenRSset, which looks these two up, does not run for a new item, so they are reset
        // here and keep nothing of an item shown before.
        m_hasBOM = false;
        m_hasExtBOM = false;
        return true;
    } catch (...) {
        Report("pNewRecord");
        return false;
    }
}

void cMaterial::pCopyRecord(const QString& sSourceID)
{
    // Copies the MMAT1 row only, not the source's property rows. It overwrites the state set by
    // pNewRecord, so NewMat sets the code and the defaults again afterwards. If the source does
    // not exist, the new row stays as it was and the card still opens.
    try {
        RecordsetPtr src = m_app.DB()->GetRS(SelectItem, {sSourceID}, 1);
        if (!src->Eof())
            clsDB::CopyRec(*src, *rsMat);
    } catch (...) {
        Report("pCopyRecord");
    }
}

void cMaterial::Defaults()
{
    // These values also replace those of a copied item: a source with UMBAS KG and MINMM 5 gives a
    // new row with PZ and 1.
    rsMat->SetValue(QStringLiteral("STATE"), QStringLiteral("NM"));
    rsMat->SetValue(QStringLiteral("UMBAS"), QStringLiteral("PZ"));
    rsMat->SetValue(QStringLiteral("UMTIM"), QStringLiteral("GIO"));
    rsMat->SetValue(QStringLiteral("MINMM"), QVariant::fromValue(Quantity(1)));
    rsMat->SetValue(QStringLiteral("MINSD"), QVariant::fromValue(Quantity(1)));
    clsDB& db = *m_app.DB();
    cBase& base = *m_app.Base();
    // The descriptions are set by hand because pSetTextField has already run for a copy, with the
    // source's codes, and does not run at all for an empty new item.
    modServices::SetLockedControlText(
        m_card->cmbState, modDBMain::NullToStr(db.GetFieldVal(QStringLiteral("BSTAM"), QStringLiteral("stext"),
                                                              QStringLiteral("STATE = ?"), QString(), {QStringLiteral("NM")})));
    modServices::SetLockedControlText(m_card->Combo2, base.GetUnitDescription(QStringLiteral("PZ")));
    modServices::SetLockedControlText(m_card->Combo16, base.GetUnitDescription(QStringLiteral("GIO")));
}

QString cMaterial::NewMat(const QString& sMatID, const QString& sSourceID)
{
    try {
        m_mode = NewMode;
        if (!pNewRecord())
            throw TorvikError(91, QStringLiteral("cMaterial"), QStringLiteral("Riga del nuovo materiale non preparata"));
        // The copy comes before the window is filled, so that the card shows the source's values.
        if (!sSourceID.isEmpty())
            pCopyRecord(sSourceID);
        m_card = new frmMaterial(m_app);
        m_card->InitForm(this);
        modServices::SetFieldData(*m_card, rsMat, QString(), QString());
        if (!sSourceID.isEmpty())
            pSetTextField();
        modServices::SetLocked(*m_card->txtMatID, false);
        m_card->txtMatID->setText(sMatID);
        // Replaces the code that a copy may have brought along. It is only a proposal: the box is
        // unlocked, and Save takes the code from there again.
        rsMat->SetValue(QStringLiteral("MATID"), sMatID);
        m_card->cmdOk->setText(QStringLiteral("Aggiorna"));
        m_card->cmdCancel->setText(QStringLiteral("Interrompi"));
        m_card->setWindowTitle(QStringLiteral("Creazione nuovo codice materiale "));
        // Has to come after the copy and after pSetTextField, whose results it overrides, and
        // needs the window to exist because it writes to its boxes.
        Defaults();
        if (!RunCard())
            return QString();
        // Save has put the code finally typed into m_matId, which may differ from sMatID. A
        // cancelled or failed card returns an empty string instead.
        return m_matId;
    } catch (...) {
        Report("NewMat");
        delete m_card;
        return QString();
    }
}

// ---- Descriptions ---------------------------------------------------------------

void cMaterial::pSetTextField()
{
    // Turns the codes held in rsMat into the descriptions shown in the boxes. A failure is
    // reported and goes no further, so the card still opens, with the boxes after the failing one
    // not filled here.
    try {
        m_card->cmdAdd->setIcon(m_app.imlBar24().Icon(QStringLiteral("+")));
        m_card->cmdDel->setIcon(m_app.imlBar24().Icon(QStringLiteral("-")));
        clsDB& db = *m_app.DB();
        cBase& base = *m_app.Base();
        cMaterials& mat = *m_app.MatMan();
        auto code = [this](const char* column) { return modDBMain::NullToStr(rsMat->Value(QLatin1String(column))); };
        // An item without the code costs no query. Table and column names become part of the SQL
        // text and must be constants, as in the calls below; the value is passed as a parameter.
        auto lookup = [&db](const char* table, const char* text, const char* key, const QString& value) {
            if (value.isEmpty())
                return QString();
            return modDBMain::NullToStr(db.GetFieldVal(QLatin1String(table), QLatin1String(text),
                                                       QLatin1String(key) + QStringLiteral(" = ?"), QString(), {value}));
        };
        auto put = [](QWidget* box, const QString& text) { modServices::SetLockedControlText(box, text); };
        put(m_card->cmbCateg, lookup("MCATG", "mtext", "catgid", code("CATGID")));
        put(m_card->cmbMatType, lookup("BTYPM", "stext", "typmid", code("TYPMID")));
        put(m_card->Combo2, base.GetUnitDescription(code("UMBAS")));
        put(m_card->Combo3, base.GetTAppText(code("TIPAP")));
        put(m_card->Combo4, base.GetUnitDescription(code("UMEXT")));
        put(m_card->Combo5, base.GetUnitDescription(code("UMWID")));
        put(m_card->Combo17, base.GetUnitDescription(code("UMHEI")));
        put(m_card->Combo6, base.GetUnitDescription(code("UMVOL")));
        put(m_card->Combo7, base.GetUnitDescription(code("UMPES")));
        put(m_card->Combo8, base.GetUnitDescription(code("UDMMM")));
        put(m_card->Combo11, base.GetUnitDescription(code("UDMSD")));
        // Partner ids are numbers, so an empty PROID or SUPPID is passed on as 0.
        put(m_card->Combo14, mat.GetBPDescription(rsMat->Value(QStringLiteral("PROID")).toInt()));
        put(m_card->Combo15, mat.GetBPDescription(rsMat->Value(QStringLiteral("SUPPID")).toInt()));
        put(m_card->cmbState, lookup("BSTAM", "stext", "STATE", code("STATE")));
        put(m_card->cmbGestWM, base.GetWMGestDescription(code("TWMID")));
        put(m_card->cmbDefStore, base.GetStoreDescription(code("STORID")));
        // Purchase and sales lists are looked up by code and type together, so LISTMM and LISTSD
        // each need their own type.
        put(m_card->Combo9, mat.GetListText(code("LISTMM"), cMaterials::PurchaseType));
        put(m_card->Combo10, base.GetCIVAText(code("IVAMM")));
        put(m_card->Combo12, mat.GetListText(code("LISTSD"), cMaterials::SalesType));
        put(m_card->Combo13, base.GetCIVAText(code("IVASD")));
        put(m_card->Combo16, base.GetUnitDescription(code("UMTIM")));
    } catch (...) {
        Report("pSetTextField");
    }
}

// ---- Fields ---------------------------------------------------------------------

void cMaterial::SetFieldVal(const QString& sField, const QVariant& vValue)
{
    try {
        // Changes the pending row only; the database sees the value when Save runs, and a
        // cancelled card drops it.
        rsMat->SetValue(sField, vValue);
    } catch (...) {
        Report("SetFieldVal");
    }
}

QVariant cMaterial::GetFieldVal(const QString& sField) const
{
    const QVariant v = rsMat->Value(sField);
    // Whatever HasValue rejects comes back as an invalid QVariant, so callers have one form of
    // empty to test. Unlike SetFieldVal, this lets a failure pass to the caller.
    return HasValue(v) ? v : QVariant();
}

// ---- Validation and save ----------------------------------------------------------------

bool cMaterial::Validate()
{
    try {
        if (m_mode == ViewMode)
            return true;
        if (m_mode == NewMode) {
            const QString code = m_card->txtMatID->text();
            if (code.isEmpty()) {
                Exclaim(QStringLiteral("E' necessario digitare il codice materiale!"));
                return false;
            }
            // Gives an early answer but does not reserve the code: another user can still store it
            // before the insert, which is why Confirm handles a duplicate key as well.
            if (m_app.DB()->RecordExist(QStringLiteral("MMAT1"), QStringLiteral("MATID = ?"), {code})) {
                Exclaim(QStringLiteral("Attenzione: il codice materiale '") + code + QStringLiteral(" esiste già!"));
                return false;
            }
        }
        // Also when editing: a pick confirmed without a row can empty a required column.
        for (const char* column : {"TYPMID", "CATGID", "STATE", "UMBAS", "TIPAP"}) {
            // The pending row is tested, not the boxes, which show descriptions. The first blank
            // column ends the check, and the message names all five fields even if only TIPAP is
            // missing.
            if (Blank(rsMat->Value(QLatin1String(column)))) {
                Exclaim(QStringLiteral("Attenzione, le informazioni: \r\n'Tipo materiale', 'Categoria', "
                                       "'Stato materiale', 'Unità di misura di base' ,'Tipo App.' \r\nsono obblgatorie!"));
                return false;
            }
        }
        return true;
    } catch (...) {
        Report("Validate");
        return false;
    }
}

bool cMaterial::Confirm()
{
    // A false result means nothing was saved; the user's entries are still in the row and the
    // grid, ready for correction.
    if (!Validate())
        return false;
    if (m_mode == ViewMode)
        return true;
    try {
        // Lives only inside the try block, so it is destroyed before a handler below shows its
        // message.
        cHGlass hourglass;
        Save();
        return true;
    } catch (const TorvikError& e) {
        // Another workstation stored the same new code first.
        if (m_mode == NewMode && e.Number() == DataError::DuplicateKey) {
            const QString code = m_card->txtMatID->text();
            // The error number alone does not tell which key was duplicated, so the code is looked
            // up again; if it is not there, the general report follows.
            if (m_app.DB()->RecordExist(QStringLiteral("MMAT1"), QStringLiteral("MATID = ?"), {code})) {
                Exclaim(QStringLiteral("Attenzione: il codice materiale '") + code + QStringLiteral(" esiste già!"));
                return false;
            }
        }
        // The place reported is the method that opened the card, not Confirm.
        Report(m_mode == NewMode ? "NewMat" : "Show");
        return false;
    } catch (...) {
        Report(m_mode == NewMode ? "NewMat" : "Show");
        return false;
    }
}

// The item row, then its property rows, in one transaction. The row the card
// is bound to stays as the user left it: the write goes through a row of its
// own, so a failure leaves every edit in place for another try.
void cMaterial::Save()
{
    cItemStore store(*m_app.DB());
    QList<ItemPropRow> props;
    const cGrid& g = *m_card->grdProp;
    // Grid rows count from 1 up to and including Rows(). All of them are passed on, unchanged ones
    // too, and the store acts on the state. A deleted row must still be in the grid with state D,
    // because the store leaves alone any stored row it is not told about.
    for (int r = 1; r <= g.Rows(); ++r)
        props.append({g.CellText(r, frmMaterial::colState), m_card->PropRecId(r),
                      g.CellText(r, frmMaterial::colProp).toLongLong(), g.CellText(r, frmMaterial::colValue)});
    if (m_mode == NewMode) {
        const QString code = m_card->txtMatID->text();
        rsMat->SetValue(QStringLiteral("MATID"), code);
        store.Insert(*rsMat, code, props);
        // Set only once Insert has returned: if it throws, m_matId keeps its former value and the
        // card stays in new mode, so a second confirmation inserts again.
        m_matId = code;
    } else {
        // Throws if the item is gone or if a value to be overwritten has changed since it was
        // loaded; in either case the transaction writes nothing.
        store.Update(*rsMat, m_matId, props, m_loadedProps);
    }
}
