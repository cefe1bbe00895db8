// The header of the sales document window: the customer, the dates, the
// terms, the reference document and the address lines.
#include "frmOdvDoc.h"

#include "cApplication.h"
#include "cBPartner.h"
#include "cBase.h"
#include "cCalendar.h"
#include "cDocOrder.h"
#include "cDocs.h"
#include "clsDB.h"
#include "modDBMain.h"
#include "controls/cGrid.h"
#include "controls/cPickCombo.h"
#include "modMessage.h"
#include "services/modServices.h"
#include "windows/DocWindows.h"

#include <QLineEdit>

namespace {

// Shorthand for the code kept in a control's tag, as opposed to the text the user sees in it.
QString Tag(const QWidget* w) { return modServices::ControlTag(w); }

} // namespace

// Looks the customer up by the quick key in the box and hands a hit to pSetCustomer. A blank key
// ends the call before any lookup.
void frmOdvDoc::txtBPFast_AltUp()
{
    const QString key = txtBPFast->text().trimmed();
    if (key.isEmpty() || !m_app.BPartner())
        return;
    // 0 counts as no match, so the customer already shown stays in place.
    const qint32 id = m_app.BPartner()->FindBPByKey(1, key);
    if (id != 0)
        pSetCustomer(id);
}

// In a new document the button chooses the customer; in any other mode it only opens the partner
// whose number is in the box.
void frmOdvDoc::cmdFindBB_Click()
{
    cBPartner* bp = m_app.BPartner();
    if (!m_doc || !bp)
        return;
    if (m_doc->Mode() == cDocOrder::NewMode) {
        MatchDef def;
        if (bp->FindCustomer(def))
            pSetCustomer(def.sCode.toInt());
        return;
    }
    const QString id = txtBPSID->text().trimmed();
    if (id.isEmpty())
        return;
    bool edit = false;
    bp->ShowBPItem(id, edit);
}

// Settles what was typed against the customer now bound.
void frmOdvDoc::txtBPSID_Entered()
{
    // The number of the bound row, or empty when no row is loaded; it is the value the box falls
    // back to below.
    const QString shown = rsBPS && !rsBPS->Eof() ? modDBMain::NullToStr(rsBPS->Value(QStringLiteral("BPSID"))).trimmed()
                                                 : QString();
    // Outside a new document the typed number is discarded and the bound one put back.
    if (!m_doc || m_doc->Mode() != cDocOrder::NewMode) {
        if (txtBPSID->text().trimmed() != shown)
            txtBPSID->setText(shown);
        return;
    }
    DocWindows::PartnerNumberEntered(*txtBPSID, shown, QStringLiteral("C"), QStringLiteral("Cliente"),
                                     [this](qint32 id) { pSetCustomer(id); });
}

// Loads the customer's row, binds the controls of fre1 to it, then takes over the customer's
// default transport type and payment terms, replacing what those two boxes held.
void frmOdvDoc::pSetCustomer(qint32 id)
{
    try {
        rsBPS = m_app.DB()->GetRS(QStringLiteral("SELECT * FROM MBPS1 WHERE BPSID = ?"), {id}, 0);
        modServices::SetFieldData(*this, rsBPS, QString(), QStringLiteral("fre1"));
        cBPartner* bp = m_app.BPartner();
        cBase* base = m_app.Base();
        // Default 0 is the transport type and default 1, below, the payment code. The code goes
        // into the tag and its description into the visible text, so both must change together.
        const QString transport = bp ? modDBMain::NullToStr(bp->GetBPDefaults(0, id)).trimmed() : QString();
        modServices::SetControlTag(cmbTrap, transport);
        cmbTrap->setEditText(base ? base->GetTRTypeText(transport) : QString());
        const QString payment = bp ? modDBMain::NullToStr(bp->GetBPDefaults(1, id)).trimmed() : QString();
        modServices::SetControlTag(cmbCPag, payment);
        cmbCPag->setEditText(base ? base->GetPaymentText(payment) : QString());
    } catch (...) {
        // Errors end here and are reported, so callers get no sign of failure; steps finished
        // before the error are not undone.
        modMessage::ReportCurrentError(QStringLiteral("Form frmOdvDoc->pSetCustomer"));
    }
}

void frmOdvDoc::DateDropDown(cPickCombo* box) { DocWindows::PickDate(box); }

void frmOdvDoc::TermDropDown(cPickCombo* box)
{
    cBase* base = m_app.Base();
    cBPartner* bp = m_app.BPartner();
    MatchDef def;
    // The picker starts from the code the box already holds.
    def.sCode = Tag(box);
    bool picked = false;
    // Banks are looked up per customer, so this is the one box that needs a customer number first.
    if (box == cmbBank) {
        const QString customer = txtBPSID->text().trimmed();
        if (customer.isEmpty()) {
            modMessage::MsgBox(QStringLiteral("Selezionare prima il cliente"), modMessage::Exclamation,
                               modMessage::UserTitle);
            return;
        }
        picked = bp && bp->SelectBPBank(def, customer, box);
    } else if (box == cmbCPag) {
        picked = base && base->GetPaymentCode(def, box);
    } else if (box == cmbReason) {
        picked = base && base->GetTRReasonCode(def, box);
    } else if (box == cmbTrap) {
        picked = base && base->GetTRTypeCode(def, box);
    } else if (box == cmbSped) {
        picked = bp && bp->FindCarrier(def, box);
    }
    // A confirmed pick without a row ("#Eliminato#") leaves the tag empty.
    if (picked)
        modServices::SetControlTag(box, def.sCode);
}

// Splits the tag at its first dash: "12-345" opens with "12" and "345". Without a dash, or with
// nothing before it, nothing happens.
void frmOdvDoc::txtDocRif_DblClick()
{
    const QString ref = Tag(txtDocRif);
    const qsizetype dash = ref.indexOf(u'-');
    if (dash <= 0 || !m_app.Docs())
        return;
    m_app.Docs()->OpenRifDoc(ref.left(dash), ref.mid(dash + 1), false);
}

// Adds one line to the address grid: an agent for "Age", a contact for "CN", an address of the
// customer for any other kind. The customer must be set even for an agent, because that check
// comes before the kinds part.
void frmOdvDoc::pAddRole(const QString& kind)
{
    cBPartner* bp = m_app.BPartner();
    if (!bp)
        return;
    const QString customer = txtBPSID->text().trimmed();
    if (customer.isEmpty()) {
        modMessage::MsgBox(QStringLiteral("Selezionare prima il cliente"), modMessage::Exclamation,
                           modMessage::UserTitle);
        return;
    }
    MatchDef def;
    AddressBlock b;
    QString role, roleText;
    if (kind == QLatin1String("Age")) {
        // An agent code of "0" counts as no choice, just like an empty one.
        if (!bp->FindAgent(def) || def.sCode.trimmed().isEmpty() || def.sCode.trimmed() == QLatin1String("0"))
            return;
        bp->getBPAddress(b, def.sCode.trimmed());
        role = QStringLiteral("A");
        roleText = QStringLiteral("Agente");
    } else {
        const bool picked = kind == QLatin1String("CN") ? bp->SelectContact(def, customer) : bp->SelectBPAddress(def, customer);
        if (!picked || def.sCode.trimmed().isEmpty())
            return;
        bp->GetBPRoleAddress(b, def.sCode.trimmed());
        role = b.partnerType.trimmed();
        roleText = b.caption;
    }
    // The row is added only after a valid pick, so a cancelled search leaves no blank line.
    const int r = grdAddr->AddRow();
    const QString street = b.streetLine;
    // The order is the column order, shifted by one because grid columns start at 1: the role
    // lands in column 8 and the code in column 9, where grdAddr_DblClick reads them.
    const QString cells[] = {QStringLiteral("I"), roleText, b.name.trimmed(), b.city, street, b.phone, b.email,
                             role, def.sCode.trimmed()};
    for (int c = 0; c < int(std::size(cells)); ++c)
        grdAddr->SetCellText(r, c + 1, cells[c]);
}

void frmOdvDoc::grdAddr_DblClick(int row)
{
    cBPartner* bp = m_app.BPartner();
    // Grid rows count from 1, so row 0 or a row past the last is ignored.
    if (!bp || row < 1 || row > grdAddr->Rows())
        return;
    const QString id = grdAddr->CellText(row, 9).trimmed();
    if (id.isEmpty())
        return;
    // Role "A" lines hold a partner number; the others hold the code of a role record, which opens
    // in a different window.
    if (grdAddr->CellText(row, 8).trimmed() == QLatin1String("A")) {
        bool edit = false;
        bp->ShowBPItem(id, edit);
    } else {
        bp->ShowBPRole(id);
    }
}
