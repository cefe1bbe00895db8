/*
 * Runs the editing of one bill of materials from reading to saving. NewDBas and Show fill m_header
 * and the in-memory rows of m_pos through pOpenRSet, point m_frm at a modal window and have
 * pInitDBasForm fill it. While the window is open, AddItem, OpenItem and DeleteItem change m_pos
 * and the list but not the database, flagging rows "I", "U" or "D". Confirm validates, then Save
 * hands the header values of the window and the flagged rows to m_store, with the snapshot
 * m_loaded for a stored bill. The mode (0 new, 1 edit, 2 view) is set first, since the opening,
 * the window and the save depend on it.
 */
#include "cDisBas.h"

#include "DataError.h"
#include "TableInfo.h"
#include "TorvikError.h"
#include "cApplication.h"
#include "cBase.h"
#include "cBillService.h"
#include "cHGlass.h"
#include "cImageList.h"
#include "cMaterials.h"
#include "clsDB.h"
#include "modMessage.h"
#include "modModal.h"
#include "controls/cPickCombo.h"
#include "services/modServices.h"
#include "windows/frmDBas1.h"
#include "windows/frmDBasItem.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>

namespace {

// Prefix of the place named in error reports; the name of the failing operation is appended to it.
const QString Place = QStringLiteral("Modulo di classe cDisBas->");

// Components are compared in upper case, so "ab1" and "AB1" count as the same one in FindLive.
QString Key(const QString& code) { return code.toUpper(); }
// Null and invalid values both read as "", so callers test for emptiness alone.
QString Text(const QVariant& v) { return v.isValid() && !v.isNull() ? v.toString() : QString(); }
QString Attr(cMaterials* mat, qint32 kind, const QString& code)
{
    return mat ? Text(mat->GetMaterialAttr(kind, code)) : QString();
}
// Null reads as zero here. Lines and OpenItem, which must tell an absent quantity from a zero one,
// test for null before calling it.
Quantity Qty(const QVariant& v) { return v.isValid() && !v.isNull() ? v.value<Quantity>() : Quantity(); }

// The list's order: "Seq." by number, then "Pos" by number, then the component.
void SortList(QTreeWidget& lv)
{
    // The rows are taken out, not deleted: the pointers stay valid while the list does not own
    // them, and addTopLevelItems gives them back. A caller may therefore keep using its row after
    // a sort.
    QList<QTreeWidgetItem*> rows;
    while (lv.topLevelItemCount() > 0)
        rows << lv.takeTopLevelItem(0);
    // Compares numbers, not text, so "9" comes before "10". An external code such as "A12" in the
    // second column counts as 0, which leaves the order to the component. Rows alike in all three
    // keep their order.
    std::stable_sort(rows.begin(), rows.end(), [](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        const auto key = [](QTreeWidgetItem* r) {
            return std::make_tuple(cDisBas::LeadingNumber(r->text(0)), cDisBas::LeadingNumber(r->text(1)),
                                   r->text(2).toUpper());
        };
        return key(a) < key(b);
    });
    lv.addTopLevelItems(rows);
}

} // namespace

// The store is built on the application's database at once, so DB() must already be there when the
// document is created.
cDisBas::cDisBas(cApplication& app, cBillService& service)
    : m_app(app), m_service(service), m_store(*app.DB())
{
    // A recordset without a query behind it: changes stay in memory until Save passes them on. Of
    // its columns, UMTXT and MTEXT serve display and are not among those Lines hands to the store.
    m_pos = Recordset::Create();
    auto& f = m_pos->Fields();
    // Row flag: "I" for a row added in the window, "U" for a changed one, "D" for a deleted one,
    // which stays in the set so that the save learns of it.
    f.Append(QStringLiteral("State"), adVarChar, 1);
    f.Append(QStringLiteral("TDBID"), adVarChar, 2);
    f.Append(QStringLiteral("MATID"), adVarChar, 50);
    f.Append(QStringLiteral("MATSE"), adVarChar, 50);
    f.Append(QStringLiteral("POSNR"), adVarChar, 6);
    f.Append(QStringLiteral("MAQTY"), adNumeric, 0, adFldUnspecified, 6);
    f.Append(QStringLiteral("UMQTY"), adVarChar, 5);
    f.Append(QStringLiteral("UMTXT"), adVarChar, 40);
    f.Append(QStringLiteral("PTEXT"), adVarChar, 80);
    f.Append(QStringLiteral("MTEXT"), adVarChar, 40);
    f.Append(QStringLiteral("MATES"), adVarChar, 50);
    f.Append(QStringLiteral("SEQNR"), adInteger);
    m_pos->Open();
}

cDisBas::~cDisBas() = default;

// May be null; the callers here test it before use, Attr by answering "".
cMaterials* cDisBas::Materials() const { return m_app.MatMan(); }

// Skips surrounding blanks and stops at the first character that is no digit, so " 12abc" gives 12
// and "-5" gives 0.
qint32 cDisBas::LeadingNumber(const QString& text)
{
    const QString t = text.trimmed();
    qsizetype n = 0;
    while (n < t.size() && t[n].isDigit())
        ++n;
    // Nine digits at most are converted: 999999999 still fits in 32 bits, while a longer number
    // could overflow and make toInt return 0. "1234567890" thus gives 123456789.
    return n == 0 ? 0 : t.left(std::min<qsizetype>(n, 9)).toInt();
}

// A blank box yields none without being parsed. The checks refuse none and any quantity not above
// zero alike.
std::optional<Quantity> cDisBas::TypedQuantity(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    return Quantity::ParseDisplay(t);
}

// To be called from inside a catch block, since it reports the exception being handled at that
// moment.
void cDisBas::Report(const char* operation) { modMessage::ReportCurrentError(Place + QLatin1String(operation)); }

// ---- Opening ----------------------------------------------------------------------------------

QString cDisBas::NewDBas(QString& sDBType, QString& sMatID)
{
    try {
        // Both arguments are references: the default type and the picked item are also handed back
        // to the caller.
        if (sDBType.isEmpty())
            sDBType = QStringLiteral("DB");
        m_type = sDBType;
        // Must be set before pOpenRSet, which decides by it whether to read a snapshot or to start
        // a new header.
        m_mode = 0;
        if (sMatID.isEmpty()) {
            sMatID = Materials() ? Materials()->SearchMaterial(8, QStringLiteral("Seleziona Materiale")) : QString();
            // Nothing picked: the bill is given up without a message.
            if (sMatID.isEmpty())
                return QString();
        }
        m_matId = sMatID;
        // Spares the user from filling in a bill that cannot be stored. Another workstation may
        // still store one while the window is open; Save then meets DuplicateKey and gives the
        // same warning.
        if (m_app.DB()->RecordExist(QStringLiteral("MDISB1"), QStringLiteral("MATID = ? AND TDBID = ?"), {m_matId, m_type})) {
            modMessage::Warn(QStringLiteral("Attenzione: esiste già una distinta base di tipo ") + m_type
                             + QStringLiteral(" per il materiale ") + m_matId + QStringLiteral("."));
            return QString();
        }
        // pOpenRSet has already reported its own failure, so there is nothing more to show.
        if (!pOpenRSet())
            return QString();
        m_header->SetValue(QStringLiteral("MATID"), m_matId);
        m_header->SetValue(QStringLiteral("TDBID"), m_type);
        frmDBas1 frm;
        // The window lives on the stack of this call, so m_frm is valid only until the call ends
        // and is cleared on both the normal and the failing way out.
        m_frm = &frm;
        pInitDBasForm();
        modModal::ShowModal(frm);
        const bool ok = frm.OK;
        // The pending header row served the window alone. Save writes through m_store, so the row
        // is dropped even after a successful save.
        m_header->CancelUpdate();
        frm.mDisBas = nullptr;
        m_frm = nullptr;
        return ok ? m_matId : QString();
    } catch (...) {
        // Unwinding has already destroyed the window, so the pointer is cleared before anything
        // else runs.
        m_frm = nullptr;
        Report("NewDBas");
        return QString();
    }
}

// True means that the window was shown and closed, not that something was saved. A failed read
// gives false, like a missing bill.
bool cDisBas::Show(const QString& sMatID, const QString& sDBType, bool bEdit)
{
    try {
        m_matId = sMatID;
        m_type = sDBType;
        m_mode = bEdit ? 1 : 2;
        if (!m_app.DB()->RecordExist(QStringLiteral("MDISB1"), QStringLiteral("MATID = ? AND TDBID = ?"), {m_matId, m_type})) {
            modMessage::Warn(QStringLiteral("Attenzione: non esiste una distinta base di tipo ") + m_type
                             + QStringLiteral(" per il materiale ") + m_matId + QStringLiteral("."));
            return false;
        }
        if (!pOpenRSet())
            return false;
        frmDBas1 frm;
        m_frm = &frm;
        pInitDBasForm();
        modModal::ShowModal(frm);
        // Unlike a new bill, a stored one need not have a header edit pending, so the state is
        // asked first. What is dropped here was either saved through m_store or abandoned.
        if (m_header->EditMode() != Recordset::adEditNone)
            m_header->CancelUpdate();
        frm.mDisBas = nullptr;
        m_frm = nullptr;
        return true;
    } catch (...) {
        m_frm = nullptr;
        Report("Show");
        return false;
    }
}

// Reports its own failures and returns false. Expects m_matId, m_type and m_mode to be set.
bool cDisBas::pOpenRSet()
{
    try {
        clsDB& db = *m_app.DB();
        // Kept for AddItem, which compares it with the base of each added component to propose a
        // position number.
        m_base = cMaterials::CodeMatBase(m_matId);
        const QString where = QStringLiteral("TDBID = ? AND MATID = ?");
        // The stamps before the values: a save over them then writes only over what is shown.
        cBillStore::Loaded loaded;
        loaded.header.matId = m_matId;
        loaded.header.type = m_type;
        // A new bill has no stamps to read, and m_loaded stays empty for it.
        if (m_mode != 0)
            cBillStore::ReadStamps(db, loaded);
        m_header = db.GetRsData(QStringLiteral("MDISB1"), QStringLiteral("*"), m_mode == 2 ? 0 : 1, where, QString(),
                                {m_type, m_matId});
        RecordsetPtr rows = db.GetRsData(QStringLiteral("LPDISBAS"), QStringLiteral("*"), 0, where, QString(),
                                         {m_type, m_matId});
        // The rows are appended without emptying the set first, so this counts on the set being
        // empty, as the constructor leaves it.
        for (; !rows->Eof(); rows->MoveNext()) {
            m_pos->AddNew();
            clsDB::CopyRec(*rows, *m_pos);
            m_pos->Update();
        }
        if (m_mode != 0) {
            // A header gone meanwhile reads as none: the save then finds it changed.
            if (!m_header->Eof())
                loaded.header = cBillStore::Header{m_matId,
                                                   m_type,
                                                   Qty(m_header->Value(QStringLiteral("DBQTY"))),
                                                   Text(m_header->Value(QStringLiteral("UMQTY"))),
                                                   Text(m_header->Value(QStringLiteral("HTEXT"))),
                                                   Text(m_header->Value(QStringLiteral("ETEXT")))};
            // Taken before the user can touch the working set, so these lines are the bill as
            // read. Later calls of Lines return the edited state.
            loaded.rows = Lines();
            m_loaded = std::move(loaded);
        }
        // Starts the pending row into which NewDBas puts the keys and pInitDBasForm the unit.
        if (m_mode == 0)
            m_header->AddNew();
        return true;
    } catch (...) {
        Report("pOpenRSet");
        return false;
    }
}

// Needs m_frm set and the recordsets open. The mode switch must come before the unit is read,
// because for a new bill it puts the proposed unit into m_header.
void cDisBas::pInitDBasForm()
{
    frmDBas1& frm = *m_frm;
    frm.mDisBas = this;
    frm.PrepareForm();
    modServices::SetFieldData(frm, m_header, QString(), QString());

    const bool db = m_type == QLatin1String("DB");
    QTreeWidget& lv = *frm.lvPos;
    // Hidden while the columns are set up, and shown again once they have their widths.
    lv.setVisible(false);
    // The second column depends on the type: the position number for "DB", the external code
    // otherwise. pFillListItem makes the same choice when it fills the column.
    const struct
    {
        const char* caption;
        int twips;
    } columns[] = {{"Seq.", 600},       {db ? "Pos" : "Cd.Esterno", db ? 500 : 990}, {"Materiale", 1440},
                   {"Q.tà", 700},       {"UdM", 500},  {"Testo Pos.", 2200}, {"Descrizione breve", 2200}};
    QStringList headers;
    for (const auto& c : columns)
        headers << QString::fromUtf8(c.caption);
    lv.setColumnCount(int(headers.size()));
    lv.setHeaderLabels(headers);
    // Widths are given in twips and turned into pixels here, in the order of the captions.
    for (int i = 0; i < int(std::size(columns)); ++i)
        lv.header()->resizeSection(i, columns[i].twips / modServices::TwipsPerPixel);
    lv.setVisible(true);

    cMaterials* mat = Materials();
    switch (m_mode) {
    case 0:
        frm.cmdOk->setText(QStringLiteral("Aggiungi"));
        frm.cmdCancel->setText(QStringLiteral("Annulla"));
        frm.setWindowTitle(QStringLiteral("Nuova distinta base: ") + m_matId);
        // Proposes the item's own unit, which the user can change before saving.
        m_header->SetValue(QStringLiteral("UMQTY"), Attr(mat, 6, m_matId));
        break;
    case 1:
        frm.cmdOk->setText(QStringLiteral("Aggiorna"));
        frm.cmdCancel->setText(QStringLiteral("Interrompi"));
        frm.setWindowTitle(QStringLiteral("Modifica distinta base: ") + m_matId);
        break;
    case 2:
        // Viewing locks the controls and hides the confirm button; Validate and Confirm also let
        // this mode pass without a save.
        modServices::LockAllControls(frm);
        frm.cmdOk->setVisible(false);
        frm.cmdCancel->setText(QStringLiteral("Chiudi"));
        frm.setWindowTitle(QStringLiteral("Visualizza distinta base: ") + m_matId);
        break;
    default:
        break;
    }
    frm.cmdAdd->setIcon(m_app.imlBar24().Icon(QStringLiteral("+")));
    frm.cmdDel->setIcon(m_app.imlBar24().Icon(QStringLiteral("-")));
    frm.UmType = Attr(mat, 5, m_matId);
    // The item is part of the bill's key, so it is shown but cannot be edited.
    modServices::SetLocked(*frm.cmbMatID, true);
    frm.cmbMatID->setEditText(m_matId);
    // A new bill has its values in a pending row, readable even though the query found nothing. At
    // the end of the set with no such row, as when the header vanished after the existence check,
    // the unit stays empty instead of being read.
    const QString unit = m_header->Eof() && m_header->EditMode() != Recordset::adEditAdd
                             ? QString()
                             : Text(m_header->Value(QStringLiteral("UMQTY")));
    frm.cmbUM->setEditText(unit.isEmpty() || !m_app.Base() ? QString() : m_app.Base()->GetUnitDescription(unit));
    // The box shows the description while its tag holds the code. Validate and Save read the tag,
    // so both must be set together.
    modServices::SetControlTag(frm.cmbUM, unit);
    // The base quantity in the Italian form it is typed in.
    if (m_mode != 0 && !m_header->Eof())
        frm.txtQty->setText(Qty(m_header->Value(QStringLiteral("DBQTY"))).ToPlainDisplay());
    frm.lblMatDes->setText(Text(m_app.DB()->GetFieldVal(QStringLiteral("MMAT1"), QStringLiteral("MTEXT"),
                                                        QStringLiteral("MATID = ?"), QString(), {m_matId})));
    // The loop moves the cursor of m_pos itself, because pFillListItem reads the row the cursor
    // stands on.
    for (m_pos->MoveFirst(); !m_pos->Eof(); m_pos->MoveNext()) {
        auto* row = new QTreeWidgetItem(&lv);
        pFillListItem(*row);
    }
}

// Shows the current row of m_pos, so the caller must have placed the cursor. The item may be new
// or already in the list.
void cDisBas::pFillListItem(QTreeWidgetItem& row)
{
    const Recordset& p = *m_pos;
    const qint32 seq = p.Value(QStringLiteral("SEQNR")).toInt();
    // A missing or zero sequence is shown as 1.
    row.setText(0, seq > 0 ? QString::number(seq) : QStringLiteral("1"));
    row.setText(1, Text(p.Value(m_type == QLatin1String("DB") ? QStringLiteral("POSNR") : QStringLiteral("MATES"))).trimmed());
    const QString component = Text(p.Value(QStringLiteral("MATSE")));
    row.setText(2, component);
    // The link from the list back to the working set. The list is sorted on its own, so a row's
    // index says nothing about its record; OpenItem and DeleteItem look it up by this component.
    row.setData(0, ComponentRole, component);
    row.setText(3, Qty(p.Value(QStringLiteral("MAQTY"))).ToPlainDisplay());
    row.setText(4, Text(p.Value(QStringLiteral("UMQTY"))));
    row.setText(5, Text(p.Value(QStringLiteral("PTEXT"))));
    row.setText(6, Text(p.Value(QStringLiteral("MTEXT"))));
    // Sorted after the texts are set, since the sort reads the first three of them.
    if (m_frm)
        SortList(*m_frm->lvPos);
}

// ---- Header check and save ------------------------------------------------------------------------

bool cDisBas::Validate()
{
    if (m_mode == 2 || !m_frm)
        return true;
    const auto qty = TypedQuantity(m_frm->txtQty->text());
    // None is tested before the value is used, so a blank box and "0" lead to the same refusal.
    if (!qty || *qty <= Quantity()) {
        modMessage::Warn(QStringLiteral("Atenzione: E' necesario inserire una quantità!"));
        return false;
    }
    // Tests the code in the tag, not the visible text: a unit with no code behind it is refused.
    if (modServices::ControlTag(m_frm->cmbUM).isEmpty()) {
        modMessage::Warn(QStringLiteral("Atenzione: E' necesario selezionare l'unità di misura!"));
        return false;
    }
    // Asked of a new bill alone; an edited one is not held to having positions.
    if (m_mode == 0 && m_pos->RecordCount() == 0) {
        modMessage::Warn(QStringLiteral("Non è stata inserita nessuna posizione."));
        return false;
    }
    return true;
}

bool cDisBas::Confirm()
{
    if (!Validate())
        return false;
    if (m_mode == 2)
        return true;
    // Lives until Save has returned, so it covers the whole save.
    cHGlass glass;
    return Save();
}

bool cDisBas::Save()
{
    // Read from the window's controls and not from m_header, whose pending changes are dropped
    // when the window closes.
    const cBillStore::Header header{m_matId,
                                    m_type,
                                    TypedQuantity(m_frm->txtQty->text()).value_or(Quantity()),
                                    modServices::ControlTag(m_frm->cmbUM),
                                    m_frm->txtSText->text(),
                                    m_frm->txtEText->toPlainText()};
    // Includes unchanged rows and those flagged "D"; the flag tells the store what became of each.
    const std::vector<cBillStore::Line> lines = Lines();
    try {
        // A null pointer marks a new bill. For a stored one m_loaded is filled, because pOpenRSet
        // sets it before the window opens.
        m_store.Save(header, m_mode == 0 ? nullptr : &*m_loaded, lines);
        // What is stored now, should the bill be saved again.
        if (m_loaded)
            m_store.Keep(*m_loaded, header, lines);
        return true;
    } catch (const TorvikError& e) {
        // The item got a bill of this type after NewDBas had checked, so the user sees the same
        // warning as there instead of a database error.
        if (m_mode == 0 && e.Number() == DataError::DuplicateKey) {
            modMessage::Warn(QStringLiteral("Attenzione: esiste già una distinta base di tipo ") + m_type
                             + QStringLiteral(" per il materiale ") + m_matId + QStringLiteral("."));
        } else if (e.Number() == cBillService::CycleRefused) {
            // The exception already carries the text meant for the user, so it is shown as a
            // warning without naming a place.
            modMessage::Warn(e.Description());
        } else {
            // The place named tells where the save stopped: the opening operation for the header,
            // pUpdateItems for the positions.
            modMessage::ReportError(m_store.FailedInHeader() ? Place + (m_mode == 0 ? QStringLiteral("NewDBas")
                                                                                    : QStringLiteral("Show"))
                                                             : Place + QStringLiteral("pUpdateItems"),
                                    e);
        }
        return false;
    } catch (...) {
        Report("pUpdateItems");
        return false;
    }
}

// ---- Positions ---------------------------------------------------------------------------------------

std::vector<cBillStore::Line> cDisBas::Lines() const
{
    std::vector<cBillStore::Line> lines;
    // A clone has a cursor of its own, so the current row of m_pos stays where the callers left
    // it.
    for (RecordsetPtr p = m_pos->Clone(); !p->Eof(); p->MoveNext()) {
        cBillStore::Line l;
        l.state = Text(p->Value(QStringLiteral("State")));
        l.matSe = Text(p->Value(QStringLiteral("MATSE")));
        l.posNr = Text(p->Value(QStringLiteral("POSNR")));
        const QVariant q = p->Value(QStringLiteral("MAQTY"));
        // An absent quantity stays absent and does not become zero, so the snapshot keeps the
        // difference.
        if (q.isValid() && !q.isNull())
            l.maQty = Qty(q);
        l.umQty = Text(p->Value(QStringLiteral("UMQTY")));
        l.pText = Text(p->Value(QStringLiteral("PTEXT")));
        l.matEs = Text(p->Value(QStringLiteral("MATES")));
        // A missing sequence counts as 1, as in the list.
        l.seqNr = p->Value(QStringLiteral("SEQNR")).isNull() ? 1 : p->Value(QStringLiteral("SEQNR")).toInt();
        lines.push_back(std::move(l));
    }
    return lines;
}

// On success the cursor of m_pos stays on the row found, and OpenItem and DeleteItem rely on this
// to read and write it. When nothing is found it stands at the end.
bool cDisBas::FindLive(const QString& component)
{
    for (m_pos->MoveFirst(); !m_pos->Eof(); m_pos->MoveNext()) {
        // Skipping "D" rows lets a component be deleted and added again before the save; the set
        // then holds its old row and a new one.
        if (Text(m_pos->Value(QStringLiteral("State"))) != QLatin1String("D")
            && Key(Text(m_pos->Value(QStringLiteral("MATSE")))) == Key(component))
            return true;
    }
    return false;
}

// "DB" positions are identified by a number, "DL" positions by an external code, and the dialog
// shows the matching box. Any other type leaves the dialog as it was built.
void cDisBas::pPrepareItemForm(frmDBasItem& dlg)
{
    if (m_type == QLatin1String("DB")) {
        dlg.txtMatEs->setVisible(false);
        dlg.txtPos->setVisible(true);
        dlg.lblPos->setText(QStringLiteral("Posizione"));
    } else if (m_type == QLatin1String("DL")) {
        dlg.txtMatEs->setVisible(true);
        dlg.txtPos->setVisible(false);
        dlg.lblPos->setText(QStringLiteral("Cod. Esterno"));
    }
}

// Writes into the current row of m_pos. The caller places the cursor or calls AddNew first, and
// calls Update afterwards.
void cDisBas::ReadDialog(frmDBasItem& dlg)
{
    Recordset& p = *m_pos;
    // Writes the one column that fits the type and leaves the other untouched.
    if (m_type == QLatin1String("DB"))
        p.SetValue(QStringLiteral("POSNR"), dlg.txtPos->text().trimmed());
    else
        p.SetValue(QStringLiteral("MATES"), dlg.txtMatEs->text().trimmed());
    p.SetValue(QStringLiteral("MATSE"), dlg.cmbMatID->currentText());
    p.SetValue(QStringLiteral("MAQTY"), QVariant::fromValue(TypedQuantity(dlg.txtQty->text()).value_or(Quantity())));
    p.SetValue(QStringLiteral("UMQTY"), modServices::ControlTag(dlg.cmbUM));
    p.SetValue(QStringLiteral("UMTXT"), dlg.cmbUM->currentText());
    p.SetValue(QStringLiteral("PTEXT"), dlg.txtPText->text());
    p.SetValue(QStringLiteral("MTEXT"), dlg.lblMatDes->text());
    // The sequence is stored between 1 and 999.
    p.SetValue(QStringLiteral("SEQNR"), std::clamp(LeadingNumber(dlg.txtSequence->text()), 1, 999));
}

void cDisBas::AddItem(QString& component)
{
    try {
        cMaterials* mat = Materials();
        // The picked code goes back to the caller through the reference.
        if (component.isEmpty() && mat)
            component = mat->SearchMaterial(9, QStringLiteral("Seleziona Materiale per distinta base"));
        if (component.isEmpty())
            return;
        // Rows are found by component alone, so a second live row of the same one could not be
        // told from the first.
        if (FindLive(component)) {
            modMessage::Warn(QStringLiteral("Attenzione: il materiale ") + component
                             + QStringLiteral(" è già presente nella distinta."));
            return;
        }
        // Asked before the dialog opens, so nothing is typed in vain; a path that is not empty is
        // the reason for refusal. Save can still be refused with CycleRefused.
        const QStringList path = cBillService::CyclePath(*m_app.DB(), m_matId, component, m_type);
        if (!path.isEmpty()) {
            modMessage::Warn(cBillService::CycleText(path));
            return;
        }
        frmDBasItem dlg;
        pPrepareItemForm(dlg);
        dlg.mDisBas = this;
        dlg.setWindowTitle(QStringLiteral("Nuova posizione"));
        dlg.lblTitle->setText(QStringLiteral("Posizione ") + component + QStringLiteral(" per distinta ") + m_matId);
        dlg.cmbMatID->setEditText(component);
        modServices::SetLocked(*dlg.cmbMatID, true);
        dlg.lblMatDes->setText(Text(m_app.DB()->GetFieldVal(QStringLiteral("MMAT1"), QStringLiteral("MTEXT"),
                                                            QStringLiteral("MATID = ?"), QString(), {component})));
        const QString unit = Attr(mat, 6, component);
        modServices::SetControlTag(dlg.cmbUM, unit);
        dlg.cmbUM->setEditText(unit.isEmpty() || !m_app.Base() ? QString() : m_app.Base()->GetUnitDescription(unit));
        dlg.UmType = Attr(mat, 5, component);
        dlg.txtSequence->setText(QStringLiteral("1"));
        // A component sharing the bill's base gets its own progressive as the proposed position
        // number; for others the box is left for the user.
        if (cMaterials::CodeMatBase(component) == m_base)
            dlg.txtPos->setText(cMaterials::CodeMatProg(component));
        modModal::ShowModal(dlg);
        if (!dlg.OK)
            return;
        // The row is added only after the dialog is confirmed. Cancelling leaves no trace, and
        // pCheckProg does not meet a half-filled row while the dialog is open.
        m_pos->AddNew();
        m_pos->SetValue(QStringLiteral("State"), QStringLiteral("I"));
        m_pos->SetValue(QStringLiteral("MATID"), m_matId);
        m_pos->SetValue(QStringLiteral("TDBID"), m_type);
        ReadDialog(dlg);
        m_pos->Update();
        if (m_frm) {
            auto* row = new QTreeWidgetItem(m_frm->lvPos);
            pFillListItem(*row);
        }
    } catch (...) {
        Report("AddItem");
    }
}

void cDisBas::OpenItem(const QTreeWidgetItem& listRow)
{
    try {
        // Copied out of the list row, so it stays usable whatever happens to the row later.
        const QString component = listRow.data(0, ComponentRole).toString();
        if (!FindLive(component))
            return;
        frmDBasItem dlg;
        pPrepareItemForm(dlg);
        dlg.mDisBas = this;
        dlg.setWindowTitle(QStringLiteral("Modifica posizione"));
        // Refers to the row on which FindLive has just left the cursor.
        const Recordset& p = *m_pos;
        dlg.lblTitle->setText(QStringLiteral("posizione ") + Text(p.Value(QStringLiteral("POSNR")))
                              + QStringLiteral(" per distinta ") + m_matId);
        dlg.cmbMatID->setEditText(Text(p.Value(QStringLiteral("MATSE"))));
        // The component is the row's key for the save: it cannot change here.
        modServices::SetLocked(*dlg.cmbMatID, true);
        const QVariant q = p.Value(QStringLiteral("MAQTY"));
        dlg.txtQty->setText(q.isNull() ? QString() : Qty(q).ToPlainDisplay());
        if (m_type == QLatin1String("DB"))
            dlg.txtPos->setText(Text(p.Value(QStringLiteral("POSNR"))).trimmed());
        else
            dlg.txtMatEs->setText(Text(p.Value(QStringLiteral("MATES"))));
        const QString unit = Text(p.Value(QStringLiteral("UMQTY")));
        dlg.cmbUM->setEditText(unit.isEmpty() || !m_app.Base() ? QString() : m_app.Base()->GetUnitDescription(unit));
        modServices::SetControlTag(dlg.cmbUM, unit);
        dlg.txtPText->setText(Text(p.Value(QStringLiteral("PTEXT"))));
        dlg.lblMatDes->setText(Text(p.Value(QStringLiteral("MTEXT"))));
        // A null sequence shows as "0" here and is raised to 1 by ReadDialog on confirmation.
        dlg.txtSequence->setText(QString::number(p.Value(QStringLiteral("SEQNR")).toInt()));
        dlg.UmType = Attr(Materials(), 5, component);
        if (m_mode == 2) {
            dlg.cmdOk->setVisible(false);
            dlg.cmdCancel->setText(QStringLiteral("Chiudi"));
            modServices::LockAllControls(dlg);
        }
        modModal::ShowModal(dlg);
        if (!dlg.OK || m_mode == 2)
            return;
        // Searched again because the cursor may have moved while the dialog was open; the changes
        // must land on this component's row.
        if (!FindLive(component))
            return;
        // A row flagged "I" is not in the database yet and must stay an insert, however often it
        // is edited.
        if (Text(m_pos->Value(QStringLiteral("State"))) != QLatin1String("I"))
            m_pos->SetValue(QStringLiteral("State"), QStringLiteral("U"));
        ReadDialog(dlg);
        m_pos->Update();
        pFillListItem(const_cast<QTreeWidgetItem&>(listRow));
    } catch (...) {
        Report("OpenItem");
    }
}

void cDisBas::DeleteItem(const QTreeWidgetItem& listRow)
{
    try {
        const QString component = listRow.data(0, ComponentRole).toString();
        if (!modMessage::Ask(QStringLiteral("Eliminare la posizione con materiale '") + component
                             + QStringLiteral("' dalla distinta?")))
            return;
        // The row is flagged and not removed, since the save has to know what to delete. The flag
        // replaces any earlier one, so a row added in this window also reaches the store as "D".
        if (FindLive(component)) {
            m_pos->SetValue(QStringLiteral("State"), QStringLiteral("D"));
            m_pos->Update();
        }
        // Deleting a tree item also takes it out of its list. The caller must not use the
        // reference afterwards.
        delete &const_cast<QTreeWidgetItem&>(listRow);
    } catch (...) {
        Report("DeleteItem");
    }
}

// Tests the quantity, the unit and then the identifying box of the type, stopping with a message
// at the first refusal.
bool cDisBas::ValidateItem(frmDBasItem& dlg)
{
    try {
        if (m_mode == 2)
            return true;
        const auto qty = TypedQuantity(dlg.txtQty->text());
        if (!qty || *qty <= Quantity()) {
            modMessage::Warn(QStringLiteral("Attenzione: E' necesario inserire una quantità!"));
            return false;
        }
        if (modServices::ControlTag(dlg.cmbUM).isEmpty()) {
            modMessage::Warn(QStringLiteral("Attenzione: E' necesario selezionare l'unità di misura!"));
            return false;
        }
        if (m_type == QLatin1String("DB")) {
            const QString pos = dlg.txtPos->text().trimmed();
            if (pos.isEmpty()) {
                modMessage::Warn(QStringLiteral("Attenzione: Valore non valido per campo posizione!"));
                return false;
            }
            // The component goes along with the number so that an edited position may keep the
            // number it already has.
            if (!pCheckProg(dlg.cmbMatID->currentText(), pos)) {
                modMessage::Warn(QStringLiteral("Attenzione: la posizione ") + dlg.txtPos->text()
                                 + QStringLiteral(" è già utilizata"));
                return false;
            }
        } else if (m_type == QLatin1String("DL")) {
            if (dlg.txtMatEs->text().trimmed().isEmpty()) {
                modMessage::Warn(QStringLiteral("Attenzione: E' necesario digitare il codice esterno"));
                return false;
            }
        }
        return true;
    } catch (...) {
        Report("ValidateItem");
        return false;
    }
}

// True when the number is free or belongs to the given component. It walks a clone, so the row
// being edited stays current.
bool cDisBas::pCheckProg(const QString& sMatID, const QString& sProg)
{
    try {
        if (m_pos->RecordCount() == 0)
            return true;
        // Every row counts, those flagged "D" too: the number is freed by the save.
        for (RecordsetPtr p = m_pos->Clone(); !p->Eof(); p->MoveNext()) {
            // The first row with the number decides. If M1 holds "10", M1 may keep it and M2 is
            // refused. Numbers are compared as trimmed text, so "010" and "10" are different.
            if (Text(p->Value(QStringLiteral("POSNR"))).trimmed() == sProg.trimmed())
                return Text(p->Value(QStringLiteral("MATSE"))) == sMatID;
        }
        return true;
    } catch (...) {
        Report("pCheckProg");
        // A check that fails counts as a number in use, so the position is not accepted.
        return false;
    }
}
