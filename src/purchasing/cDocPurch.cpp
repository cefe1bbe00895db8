/*
 * Drives a purchase document from its window to the store: it creates or opens one, keeps its
 * positions and roles in memory and saves them. NewDoc and OpenDoc show the window in a loop that
 * ends when the user cancels or a save succeeds. Meanwhile the position methods edit m_positions
 * and redraw the grid and totals from it. ReadWindow gathers everything for Save, which inserts
 * while m_docid is 0 and updates otherwise. Kind 3 in m_ordType has no prices, totals or delivery
 * dates on its positions.
 */
#include "cDocPurch.h"

#include "ApiExtender.h"
#include "DataError.h"
#include "Variant.h"
#include "cApplication.h"
#include "cBPartner.h"
#include "cBase.h"
#include "cCalendar.h"
#include "cDocLock.h"
#include "cDocs.h"
#include "cHGlass.h"
#include "cMaterials.h"
#include "cUserManage.h"
#include "cUserSession.h"
#include "clsDB.h"
#include "controls/cGrid.h"
#include "controls/cPickCombo.h"
#include "controls/modFormat.h"
#include "modDBMain.h"
#include "modEnvironment.h"
#include "modMessage.h"
#include "modModal.h"
#include "services/modServices.h"
#include "windows/DocWindows.h"
#include "windows/frmOdaDoc.h"
#include "windows/frmOdaItem.h"

#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

QString Str(const Recordset& rs, const char* field) { return modDBMain::NullToStr(rs.Value(QLatin1String(field))); }

// A stored date as the date boxes show it; empty for none.
QString DateBox(const QVariant& v) { return HasValue(v) ? cCalendar::DateText(v.toDate()) : QString(); }

// Two decimals, or blank for NULL, so a total that was never stored does not look like a zero.
QString Standard(const QVariant& v) { return HasValue(v) ? v.value<Currency>().ToDisplay(2) : QString(); }

// A date box's text: none when empty.
QDate BoxDate(const QString& text)
{
    return text.trimmed().isEmpty() ? QDate() : cCalendar::ReadDate(text.trimmed());
}

// A code box's tag: none when empty, the number otherwise.
std::optional<qint32> TagId(const QWidget* box)
{
    // For example, a tag of " 12 " gives 12 and a blank one gives no value. "A1" throws and names
    // the box, so a bad code stops the save instead of being stored as 0.
    const QString tag = modServices::ControlTag(box).trimmed();
    if (tag.isEmpty())
        return std::nullopt;
    bool ok = false;
    const qint32 v = tag.toInt(&ok);
    if (!ok)
        DataError::Throw(DataError::TypeMismatch, QStringLiteral("cDocPurch"),
                         QStringLiteral("Il codice '%1' di %2 non è un numero").arg(tag, box->objectName()));
    return v;
}

// The code goes into the tag and the readable text into the box. ReadWindow takes payment and bank
// from the tag, so setting the text alone would not change what is saved.
void SetTerm(cPickCombo* box, const QString& code, const QString& text)
{
    modServices::SetControlTag(box, code);
    box->setEditText(text);
}

} // namespace

cDocPurch::cDocPurch(cApplication& app) : m_app(app) {}

cDocPurch::~cDocPurch() = default;

QString cDocPurch::Place(const char* member) const
{
    // Place("OpenDoc") gives "Modulo di classe cDocPurch->OpenDoc".
    return QStringLiteral("Modulo di classe cDocPurch->") + QLatin1String(member);
}

QString cDocPurch::BpsType() const { return m_window ? m_window->sBParType : QString(); }

void cDocPurch::pSetOrdType(const QString& typeCode)
{
    // A type code that is not known gives a negative kind and leaves m_ordType unchanged.
    const qint32 kind = cPurchaseStore::KindOf(typeCode);
    if (kind >= 0)
        m_ordType = kind;
}

QDate cDocPurch::DeliveryDate() const
{
    // Without a window, or with an empty box, the date is null, so callers must test it with
    // isValid.
    return m_window ? BoxDate(m_window->cmbDtCons->currentText()) : QDate();
}

// ---- New and stored documents ----------------------------------------------------------

void cDocPurch::NewDoc(qint32& eType, const QString& /*sBPSID: the partner is chosen in the window*/)
{
    // m_docid is not touched here, and Save inserts only while it is 0. This therefore has to run
    // on an object that has not already opened or saved a document.
    try {
        m_mode = NewMode;
        m_ordType = eType;
        // An unknown kind has no type code. It is refused here, before any window is built.
        const QString code = cPurchaseStore::TypeCode(eType);
        if (code.isEmpty())
            DataError::Throw(DataError::InvalidArgument, Place("NewDoc"),
                             QStringLiteral("Tipo di documento d'acquisto sconosciuto: %1").arg(eType));
        m_window = std::make_unique<frmOdaDoc>(m_app);
        frmOdaDoc& w = *m_window;
        w.setWindowTitle(QStringLiteral("Nuovo documento: ") + (m_app.Docs() ? m_app.Docs()->GetDocTypeText(code) : code));
        w.txtDocState->setText(QStringLiteral("Nuovo"));
        const QString today = m_app.Cal() ? m_app.Cal()->GetToday() : cCalendar::DateText(modEnvironment::Today());
        w.cmbDtOrd->setEditText(today);
        w.cmbDtCons->setEditText(today);
        w.InitForm(this);
        // Shown again after a failed save, with everything entered.
        for (;;) {
            // Reset on every round. Otherwise an OK left from a failed save would make closing the
            // window count as a new confirmation.
            w.OK = false;
            modModal::ShowModal(w);
            // Cancelling ends the loop at once. After OK, pSaveNew decides: false shows the same
            // window again, true ends the loop.
            if (!w.OK || pSaveNew(code))
                break;
        }
    } catch (...) {
        modMessage::ReportCurrentError(Place("NewDoc"));
    }
    // Done after success, cancel and error alike. Methods that test m_window then see that no
    // document is on screen.
    m_window.reset();
}

void cDocPurch::OpenDoc(const QString& lDocID, bool& bEdit)
{
    // These three must be declared before the Release object. It refers to them, and since locals
    // are destroyed in reverse order they are still alive when its destructor runs.
    QString lockClass;
    QString id;
    bool locked = false;
    // The lock is released on every way out, a failure included.
    struct Release
    {
        cDocPurch& self;
        const QString& cls;
        const QString& id;
        bool& locked;
        ~Release()
        {
            // Runs only if the lock was really obtained, so a lock held by someone else is left
            // alone. Exceptions are swallowed because one that leaves a destructor ends the
            // program.
            if (locked && self.m_app.Docs()) {
                try {
                    self.m_app.Docs()->RemoveLock(cls, id);
                } catch (...) {
                }
            }
        }
    } release{*this, lockClass, id, locked};
    try {
        // Text that gives no id is refused, and so are zero and negative numbers. Zero would also
        // make Save take the document for a new one.
        const std::optional<qint32> docid = cDocLock::DocumentId(lDocID);
        if (!docid || *docid <= 0)
            DataError::Throw(DataError::TypeMismatch, Place("OpenDoc"),
                             QStringLiteral("Id di documento non valido: '%1'").arg(lDocID));
        id = QString::number(*docid);
        cHGlass hourglass;
        // Loaded before the rights are checked, because the right to ask for depends on the
        // document's type.
        const cPurchaseStore::Loaded doc = cPurchaseStore(*m_app.DB()).Load(*docid);
        const QString docType = Str(*doc.header, "DOCTP").trimmed();
        pSetOrdType(docType);
        // Kind 3 needs IMAT5 and the other kinds TPUR0. No lock has been taken and no window
        // exists yet, so a plain return is enough.
        if (!m_app.CheckAuth(m_ordType == 3 ? QStringLiteral("IMAT5") : QStringLiteral("TPUR0"))) {
            cUserManage::ShowNoRights();
            return;
        }
        // For kinds other than 3, editing takes a second right. Without it the document still
        // opens, only for viewing. bEdit belongs to the caller, who sees the lowered value.
        if (m_ordType != 3 && bEdit)
            bEdit = m_app.CheckAuth(QStringLiteral("TPUR1"));
        lockClass = cPurchaseStore::LockClass(docType);
        if (bEdit) {
            // If the lock cannot be had, the document opens for viewing. bEdit stays true in that
            // case, so the loop below tests m_mode as well.
            locked = m_app.Docs() && m_app.Docs()->InsertLock(lockClass, id, docType);
            m_mode = locked ? EditMode : ViewMode;
        } else {
            m_mode = ViewMode;
        }
        // pFillWindow shows both the number and the state, so they are set before it is called.
        m_docid = *docid;
        m_docState = Str(*doc.header, "DOCST").trimmed();
        m_window = std::make_unique<frmOdaDoc>(m_app);
        pFillWindow(doc);
        m_window->InitForm(this);
        // The grids have their columns now.
        pRefreshPos();
        pRefreshRoles();
        // A closed document is only shown; its lock stays until the window closes.
        if (m_docState == u"CL")
            m_mode = ViewMode;
        if (m_mode == ViewMode)
            modServices::SetFormViewOnly(*m_window);
        DocWindows::MarkStored(*m_window);
    } catch (...) {
        modMessage::ReportCurrentError(Place("OpenDoc"));
        // The half-filled window is dropped and never shown. A lock already taken is released as
        // the function returns.
        m_window.reset();
        return;
    }
    frmOdaDoc& w = *m_window;
    for (;;) {
        w.OK = false;
        modModal::ShowModal(w);
        // One showing is enough after a cancel or in view mode. In edit mode the window comes back
        // until pUpdate succeeds, and an exception counts as a failed save, so what the user
        // entered is kept.
        if (!w.OK || !bEdit || m_mode != EditMode)
            break;
        try {
            if (pUpdate())
                break;
        } catch (...) {
            modMessage::ReportCurrentError(Place("OpenDoc"));
        }
    }
    m_window.reset();
}

// Fills the window and the in-memory state from a loaded document. Roles are appended to m_roles,
// so the caller must empty it first when it loads again, as SavedForAction does. The grids are not
// drawn here; that is left to pRefreshPos and pRefreshRoles.
void cDocPurch::pFillWindow(const cPurchaseStore::Loaded& doc)
{
    frmOdaDoc& w = *m_window;
    Recordset& h = *doc.header;
    cDocs* docs = m_app.Docs();
    cBase* base = m_app.Base();
    cBPartner* bp = m_app.BPartner();
    const QString type = Str(h, "DOCTP").trimmed();
    w.setWindowTitle(QStringLiteral("Documento ") + (docs ? docs->GetDocTypeText(type) : type));
    w.txtDocState->setText(docs ? docs->GetDocStateText(m_docState) : m_docState);
    w.txtDocProg->setText(QString::number(m_docid));
    // Number and year joined by a dot: 15 and 2024 show as "15.2024".
    w.txtDocNum->setText(Str(h, "DOCNR").trimmed() + QLatin1Char('.') + Str(h, "DOCYE"));
    w.txtEText->setPlainText(Str(h, "HTEXT"));
    w.cmbDtOrd->setEditText(DateBox(h.Value(QStringLiteral("ORDDT"))));
    w.cmbDtCons->setEditText(DateBox(h.Value(QStringLiteral("CONDT"))));
    w.txtOrdAcq->setText(Str(h, "ORDNR"));
    w.txtValNet->setText(Standard(h.Value(QStringLiteral("NETVL"))));
    w.txtIVA->setText(Standard(h.Value(QStringLiteral("IVAVL"))));
    w.txtTotVal->setText(Standard(h.Value(QStringLiteral("TOTVL"))));
    w.txtNPos->setText(QString::number(doc.positions->RecordCount()));
    m_refType = Str(h, "RFTYP").trimmed();
    m_refDoc = Str(h, "RFDOC").trimmed();
    if (docs)
        docs->SetUIDocRif(m_refType, m_refDoc, w.lblDocRif, w.txtDocRif);
    const qint32 partner = qint32(modDBMain::NullToLng(h.Value(QStringLiteral("BPSID"))));
    w.rsBPS = m_app.DB()->GetRS(QStringLiteral("SELECT * FROM MBPS1 WHERE BPSID = ?"), {partner}, 0);
    modServices::SetFieldData(w, w.rsBPS, QString(), QStringLiteral("fre1"));
    // Only a partner that is found with type C counts as C. A missing record or any other type
    // becomes F, for which AddPos insists on a partner code.
    w.sBParType = !w.rsBPS->Eof() && Str(*w.rsBPS, "BPTYP").trimmed() == u"C" ? QStringLiteral("C") : QStringLiteral("F");
    Recordset& t = *doc.terms;
    // A document without a terms row gets empty tags, which TagId later reads as no payment and no
    // bank.
    const QString payment = t.Eof() ? QString() : Str(t, "PAYID").trimmed();
    const QString bank = t.Eof() ? QString() : Str(t, "BNKID").trimmed();
    SetTerm(w.cmbCPag, payment, base ? base->GetPaymentText(payment) : QString());
    SetTerm(w.cmbBank, bank, bp && !bank.isEmpty() ? bp->GetBPBankText(bank) : QString());
    // A position without its own delivery date shows the header's.
    cOrderStore::FillPositions(*doc.positions, m_positions,
                               m_ordType == 3 ? QDate() : h.Value(QStringLiteral("CONDT")).toDate());
    Recordset& roles = *doc.partners;
    for (roles.MoveFirst(); !roles.Eof(); roles.MoveNext()) {
        PurchRole r;
        r.recid = roles.Value(QStringLiteral("RECID")).toInt();
        r.parid = roles.Value(QStringLiteral("PARID")).toInt();
        r.parcd = Str(roles, "PARCD").trimmed();
        AddressBlock b;
        if (bp)
            bp->GetBPRoleAddress(b, QString::number(r.parid));
        // Six texts, in the order of the grid's columns after the flag. pRefreshRoles relies on
        // that number.
        r.texts = {b.caption, b.name.trimmed(), b.city, b.streetLine, b.phone, b.email};
        m_roles.append(r);
    }
}

// ---- The grids ------------------------------------------------------------------------

void cDocPurch::pRefreshPos()
{
    if (!m_window)
        return;
    cGrid& grid = *m_window->grdDet;
    Recordset& rs = m_positions.Rs();
    // Any filter is lifted so that the loop meets every position.
    rs.SetFilter(QString());
    grid.SetRedraw(false);
    grid.clearSelection();
    grid.setRowCount(0);
    const auto text = [&rs](const char* f) { return modDBMain::NullToStr(rs.Value(QLatin1String(f))); };
    const auto amount = [&rs](const char* f) {
        const QVariant v = rs.Value(QLatin1String(f));
        return HasValue(v) ? modFormat::FormatStandard(v.value<Currency>()) : QString();
    };
    const auto quantity = [&rs](const char* f) {
        const QVariant v = rs.Value(QLatin1String(f));
        return HasValue(v) ? modFormat::FormatQuantity(v.value<Quantity>()) : QString();
    };
    // Remembers the percentage of each VAT code, so ten positions with two codes ask for it twice
    // and not ten times. An empty code gives an empty text.
    QHash<QString, QString> rates;
    cBase* base = m_app.Base();
    const bool incoming = m_ordType == 3;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        const QString flag = text("STATE").trimmed();
        // Deleted positions stay in the set, which is what the store receives, but are not shown.
        // Grid rows and records can therefore differ in number, and pSeekRow goes by POSID instead
        // of counting.
        if (flag == u"D")
            continue;
        const QString vat = text("GRIVA").trimmed();
        auto it = rates.find(vat);
        if (it == rates.end())
            it = rates.insert(vat, base && !vat.isEmpty() ? base->GetCIVAPerc(vat).ToPlainDisplay() : QString());
        const QVariant disc = rs.Value(QStringLiteral("VALSCO"));
        // The order is that of the grid's columns. The list counts from 0 and CellText from 1, so
        // POSID at index 1 is the column 2 that pSeekRow reads. Putting a cell before it would
        // break the lookup.
        QStringList cells{flag,           text("POSID"),     text("PSTAT"),     text("MATID"),
                          text("MTEXT"),  quantity("QTY"),   text("UMQTY"),     amount("PRZNET"),
                          HasValue(disc) ? modFormat::FormatStandard(disc.value<Rate>()) : QString(),
                          amount("VALTOT"), text("LISID"),   amount("PRZLST"),  vat,
                          *it,            amount("VALIVA"),  amount("VALNET"),  text("ETEXT"),
                          quantity("QTYDEL")};
        // Kinds other than 3 have two more columns, 20 instead of 18. They come last so that the
        // indexes below hold for both layouts.
        if (!incoming)
            cells << DateBox(rs.Value(QStringLiteral("DTCON"))) << text("CTEXT");
        QList<qint32> aligns(cells.size(), 0);
        // Indexes into cells: quantity, net price, discount, total and delivered quantity. The
        // highest, 17, is the last of the 18 cells that every kind has.
        for (int c : {5, 7, 8, 9, 17})
            aligns[c] = 2;
        aligns[6] = 1;
        grid.AddRow(cells, aligns);
    }
    grid.SetRedraw(true);
}

void cDocPurch::pRefreshRoles()
{
    if (!m_window)
        return;
    cGrid& grid = *m_window->grdAddr;
    grid.setRowCount(0);
    for (const PurchRole& r : m_roles) {
        const int row = grid.AddRow();
        QStringList cells{r.flag};
        cells << r.texts;
        // Flag and texts are padded to seven cells, so the role code always lands in column 8 and
        // the partner id in column 9, even if a role brings fewer texts.
        while (cells.size() < 7)
            cells << QString();
        cells << r.parcd << QString::number(r.parid);
        for (int c = 0; c < cells.size(); ++c)
            grid.SetCellText(row, c + 1, cells[c]);
    }
}

void cDocPurch::AddRole(const PurchRole& role)
{
    m_roles.append(role);
    pRefreshRoles();
}

bool cDocPurch::pSeekRow(int row)
{
    // Rows count from 1. A row outside the grid gives false, as does a cell that holds no number.
    // On true the recordset stands on the position, and the callers work on that current record.
    if (!m_window || row < 1 || row > m_window->grdDet->Rows())
        return false;
    bool ok = false;
    const qint32 posid = m_window->grdDet->CellText(row, 2).trimmed().toInt(&ok);
    return ok && m_positions.Seek(posid);
}

// ---- Positions ------------------------------------------------------------------------

void cDocPurch::AddPos()
{
    try {
        frmOdaDoc& w = *m_window;
        // The partner is demanded only for type F, and before the dialog opens.
        if (w.sBParType == u"F" && w.txtBPSID->text().trimmed().isEmpty()) {
            modMessage::MsgBox(QStringLiteral("E' necessario selezionare prima il fornitore!"), modMessage::Exclamation,
                               modMessage::UserTitle);
            return;
        }
        frmOdaItem dlg(&w);
        dlg.InitForm(this);
        dlg.txtPos->setText(QStringLiteral("***"));
        dlg.setWindowTitle(QStringLiteral("Nuova posizione di Acquisto"));
        dlg.BPSID = w.txtBPSID->text().trimmed();
        // Kind 3 has no delivery date per position. The others start from the date in the
        // document's window.
        if (m_ordType == 3) {
            dlg.lblDtCons->setVisible(false);
            dlg.cmbDtCons->setVisible(false);
        } else {
            dlg.cmbDtCons->setEditText(w.cmbDtCons->currentText());
        }
        modModal::ShowModal(dlg);
        if (!dlg.OK)
            return;
        // The whole record first: a value that cannot be read adds nothing.
        const OdaPosition pos = dlg.ReadPosition();
        // The new record becomes the current one, and that is where pSetItem writes. The two calls
        // must stay together and in this order.
        m_positions.AppendNew();
        pSetItem(pos);
        pRefreshPos();
        pSumTotal();
    } catch (...) {
        modMessage::ReportCurrentError(Place("AddPos"));
    }
}

void cDocPurch::pFillItem(frmOdaItem& dlg)
{
    // Works on the current record, so a successful pSeekRow must come first.
    Recordset& rs = m_positions.Rs();
    cBase* base = m_app.Base();
    cMaterials* mat = m_app.MatMan();
    const auto amount = [&rs](const char* f, int maxDecimals) {
        const QVariant v = rs.Value(QLatin1String(f));
        return HasValue(v) ? modFormat::FormatFixed(v.value<Currency>(), 2, maxDecimals) : QString();
    };
    const QString item = Str(rs, "MATID").trimmed();
    dlg.txtPos->setText(Str(rs, "POSID"));
    dlg.cmbMatID->setEditText(item);
    dlg.lblMatText->setText(mat ? mat->GetMaterialAttr(0, item).toString() : QString());
    dlg.txtPText->setText(Str(rs, "MTEXT"));
    const QVariant qty = rs.Value(QStringLiteral("QTY"));
    dlg.txtQty->setText(HasValue(qty) ? modFormat::FormatQuantity(qty.value<Quantity>()) : QString());
    const QString unit = Str(rs, "UMQTY").trimmed();
    // The tag carries the unit's code and the box its description, in the same way as the price
    // list below.
    modServices::SetControlTag(dlg.cmbUM, unit);
    dlg.cmbUM->setEditText(base ? base->GetUnitDescription(unit) : unit);
    if (m_ordType != 3) {
        const QString list = Str(rs, "LISID").trimmed();
        modServices::SetControlTag(dlg.cmbList, list);
        dlg.cmbList->setEditText(mat ? mat->GetListText(list, QStringLiteral("A")) : list);
        dlg.txtPrzList->setText(amount("PRZLST", 5));
        dlg.SetVat(Str(rs, "GRIVA").trimmed());
        const QVariant disc = rs.Value(QStringLiteral("VALSCO"));
        dlg.txtDiscount->setText(HasValue(disc) ? modFormat::FormatStandard(disc.value<Rate>()) : QString());
        dlg.txtPrz->setText(amount("PRZNET", 5));
        dlg.txtCtext->setPlainText(Str(rs, "CTEXT"));
        const QString date = DateBox(rs.Value(QStringLiteral("DTCON")));
        // A position without a date keeps the one OpenItem has already put in the box.
        if (!date.isEmpty())
            dlg.cmbDtCons->setEditText(date);
    }
    dlg.txtEtext->setPlainText(Str(rs, "ETEXT"));
    // Comes last because it works on the fields filled above.
    dlg.pCalcPos();
}

void cDocPurch::OpenItem(int row)
{
    try {
        if (!pSeekRow(row))
            return;
        // The position number is noted before the dialog opens, because the grid row and the
        // current record may no longer match when it closes.
        const qint32 posid = m_positions.Rs().Value(QStringLiteral("POSID")).toInt();
        frmOdaItem dlg(m_window.get());
        dlg.InitForm(this);
        dlg.BPSID = m_window->txtBPSID->text().trimmed();
        if (m_ordType == 3) {
            dlg.lblDtCons->setVisible(false);
            dlg.cmbDtCons->setVisible(false);
        } else {
            dlg.cmbDtCons->setEditText(m_window->cmbDtCons->currentText());
        }
        pFillItem(dlg);
        dlg.setWindowTitle(QStringLiteral("Modifica posizione di Acquisto"));
        modModal::ShowModal(dlg);
        if (!dlg.OK)
            return;
        // Everything is read before the record is touched, so a value that cannot be read throws
        // and leaves the position as it was.
        const OdaPosition pos = dlg.ReadPosition();
        // Puts the recordset back on the edited position. If it is no longer there, the change is
        // dropped.
        if (!m_positions.Seek(posid))
            return;
        m_positions.MarkChanged();
        pSetItem(pos);
        pRefreshPos();
        pSumTotal();
    } catch (...) {
        modMessage::ReportCurrentError(Place("OpenItem"));
    }
}

void cDocPurch::pSetItem(const OdaPosition& pos)
{
    Recordset& rs = m_positions.Rs();
    auto set = [&rs](const char* field, const QVariant& v) { rs.SetValue(QLatin1String(field), v); };
    set("MATID", pos.matId);
    set("MTEXT", pos.text);
    set("QTY", QVariant::fromValue(pos.qty));
    set("UMQTY", pos.unit);
    set("ETEXT", pos.etext);
    // Kind 3 stores only item, text, quantity, unit and note, and its price fields are left alone.
    // An invalid delivery date is written as a null date, which later shows as blank.
    if (m_ordType != 3) {
        set("PRZNET", QVariant::fromValue(pos.price));
        set("VALSCO", QVariant::fromValue(pos.discount));
        set("VALTOT", QVariant::fromValue(pos.total));
        set("LISID", pos.list);
        set("PRZLST", QVariant::fromValue(pos.listPrice));
        set("GRIVA", pos.vat);
        set("VALIVA", QVariant::fromValue(pos.vatAmount));
        set("VALNET", QVariant::fromValue(pos.net));
        set("CTEXT", pos.ctext);
        set("DTCON", pos.delivery.isValid() ? QVariant(pos.delivery) : QVariant(QMetaType(QMetaType::QDate)));
    }
    rs.Update();
}

void cDocPurch::DelItem(int row)
{
    try {
        if (!pSeekRow(row))
            return;
        // Acts on the record pSeekRow has just found. The redraw then renumbers the rows, so a row
        // number kept from before may point to another position.
        m_positions.DeleteCurrent();
        pRefreshPos();
        SumTotal();
    } catch (...) {
        modMessage::ReportCurrentError(Place("DelItem"));
    }
}

void cDocPurch::pSumTotal()
{
    if (!m_window)
        return;
    frmOdaDoc& w = *m_window;
    // The counter of the numbers given, not the rows shown.
    w.txtNPos->setText(QString::number(m_positions.Counter()));
    if (m_ordType == 3)
        return;
    // Recomputed from all positions on every change, not adjusted by the difference. The boxes
    // only display the result; ReadWindow does not read them back.
    const cPositionSet::Totals t = m_positions.ComputeTotals();
    w.txtValNet->setText(t.net.ToDisplay(2));
    w.txtIVA->setText(t.vat.ToDisplay(2));
    w.txtTotVal->setText(t.total.ToDisplay(2));
}

// The same calculation for callers without a handler of their own. pSumTotal lets exceptions
// through, so inside AddPos and OpenItem they are reported under those names.
void cDocPurch::SumTotal()
{
    try {
        pSumTotal();
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("SumTotal of Modulo di classe cDocPurch"));
    }
}

bool cDocPurch::Validate()
{
    // Stops at the first problem and tells the user. An exception is reported and also counts as
    // not valid, so false always means do not save.
    try {
        if (m_window->txtBPSID->text().trimmed().isEmpty()) {
            modMessage::MsgBox(QStringLiteral("Non è stato selezionato nessun codice Fornitore!"),
                               modMessage::Exclamation, modMessage::UserTitle);
            return false;
        }
        if (m_positions.Counter() == 0) {
            modMessage::MsgBox(QStringLiteral("Non è stata inserita nessuna posizione!"), modMessage::Exclamation,
                               modMessage::UserTitle);
            return false;
        }
        return true;
    } catch (...) {
        modMessage::ReportCurrentError(Place("Validate"));
        return false;
    }
}

// ---- Saving ------------------------------------------------------------------------

PurchInput cDocPurch::ReadWindow()
{
    frmOdaDoc& w = *m_window;
    PurchInput in;
    in.header.docType = cPurchaseStore::TypeCode(m_ordType);
    const QString partner = w.txtBPSID->text().trimmed();
    if (!partner.isEmpty()) {
        // An empty partner box leaves the field unset. Text that is not a number throws instead of
        // turning into partner 0.
        bool ok = false;
        in.header.partner = partner.toInt(&ok);
        if (!ok)
            DataError::Throw(DataError::TypeMismatch, QStringLiteral("cDocPurch"),
                             QStringLiteral("Il partner '%1' non è un numero").arg(partner));
    }
    in.header.orderDate = BoxDate(w.cmbDtOrd->currentText());
    in.header.deliveryDate = BoxDate(w.cmbDtCons->currentText());
    in.header.supplierRef = w.txtOrdAcq->text();
    in.header.text = w.txtEText->toPlainText();
    in.header.refType = m_refType;
    if (!m_refDoc.trimmed().isEmpty())
        in.header.refDoc = m_refDoc.trimmed().toInt();
    in.terms.payment = TagId(w.cmbCPag);
    in.terms.bank = TagId(w.cmbBank);
    // Only a pointer is handed over, so the input must be used while this object lives and before
    // m_positions is replaced. The roles are copied.
    in.positions = &m_positions;
    in.roles = m_roles;
    return in;
}

cPurchaseStore::Outcome cDocPurch::Save()
{
    const PurchInput in = ReadWindow();
    cPurchaseStore store(*m_app.DB());
    // m_docid alone chooses between insert and update, whatever m_mode says. It is set only once
    // SaveNew has returned, so a second Save on the same object updates the document just created.
    if (m_docid == 0) {
        const cPurchaseStore::Number n = store.SaveNew(in);
        m_docid = n.docid;
        m_docState = QStringLiteral("OP");
        return {};
    }
    cUserSession* session = m_app.Session();
    // The lock's owner is identified by user and computer together. Without a session the user
    // name is empty.
    const LockOwner owner{session ? session->UserName() : QString(), ApiExtender::ComputerName()};
    return store.Update(m_docid, in, owner, m_mode == EditMode);
}

bool cDocPurch::pSaveNew(const QString& /*typeCode: the kind's*/)
{
    try {
        cHGlass hourglass;
        Save();
    } catch (...) {
        // Rolled back: the object is as before, the window comes back.
        m_docid = 0;
        // The error is reported here and false returned, which makes NewDoc show the window again.
        // The caller needs no handler for a failed save.
        modMessage::ReportCurrentError(Place("pSaveNew"));
        return false;
    }
    return true;
}

bool cDocPurch::pUpdate()
{
    // Exceptions pass through to the caller. Only the two lock outcomes are handled here: each
    // shows a message and returns false, so the changes stay in the window and are not taken as
    // saved.
    const cPurchaseStore::Outcome out = Save();
    if (out.lock == cPurchaseStore::Lock::HeldByOther) {
        modMessage::MsgBox(cDocLock::LockedText(out.holder), modMessage::Exclamation | modMessage::OkOnly,
                           modMessage::ErrorTitle);
        return false;
    }
    if (out.lock == cPurchaseStore::Lock::Gone) {
        modMessage::MsgBox(QStringLiteral("Il blocco del documento è stato rimosso: le modifiche non sono state salvate."),
                           modMessage::Exclamation, modMessage::UserTitle);
        return false;
    }
    return true;
}

bool cDocPurch::SavedForAction()
{
    // Without a window there is nothing pending and the answer is true. Otherwise DocWindows
    // decides whether the save below is needed.
    return !m_window || DocWindows::SavedForAction(*m_window, Place("OpenDoc"), [this] {
        // The order matters: a document open for viewing is turned down without a message, then
        // the contents are checked, and only then is anything written.
        if (m_mode != EditMode || !Validate() || !pUpdate())
            return false;
        // The window shows the document as stored: positions and roles
        // without their pending flags.
        return DocWindows::ReadBackSaved(*m_window, [this] {
            const cPurchaseStore::Loaded doc = cPurchaseStore(*m_app.DB()).Load(m_docid);
            m_docState = Str(*doc.header, "DOCST").trimmed();
            // Positions and roles start empty again, because pFillWindow appends the roles.
            // Without the clear, each one would appear twice after saving.
            m_positions = cPositionSet();
            m_roles.clear();
            pFillWindow(doc);
            pRefreshPos();
            pRefreshRoles();
        });
    });
}

void cDocPurch::pSetBPartner(const QString& sBPSID)
{
    frmOdaDoc& w = *m_window;
    w.rsBPS = m_app.DB()->GetRS(QStringLiteral("SELECT * FROM MBPS1 WHERE BPSID = ?"), {sBPSID.trimmed().toInt()}, 0);
    modServices::SetFieldData(w, w.rsBPS, QString(), QStringLiteral("fre1"));
}
