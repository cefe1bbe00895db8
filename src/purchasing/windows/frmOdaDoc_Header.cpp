// The header of the purchase document window: the partner, the dates, the
// terms, the reference and the role addresses.
#include "frmOdaDoc.h"

#include "cApplication.h"
#include "cBPartner.h"
#include "cBase.h"
#include "cCalendar.h"
#include "cDocPurch.h"
#include "cDocs.h"
#include "clsDB.h"
#include "controls/cPickCombo.h"
#include "modDBMain.h"
#include "modMessage.h"
#include "services/modServices.h"
#include "windows/DocWindows.h"

#include <QLineEdit>

// Looks up the quick-search key and loads the match through pLoadPartner. An empty key or a result
// of 0, meaning no match, leaves the partner on show as it was.
void frmOdaDoc::txtBPFast_AltUp()
{
    const QString key = txtBPFast->text().trimmed();
    if (key.isEmpty() || !m_app.BPartner())
        return;
    // Always among the suppliers, whatever the partner type.
    const qint32 id = m_app.BPartner()->FindBPByKey(cBPartner::skSuppliers, key);
    if (id != 0)
        pLoadPartner(id);
}

void frmOdaDoc::cmdFindBB_Click()
{
    cBPartner* bp = m_app.BPartner();
    if (!bp)
        return;
    MatchDef def;
    def.sCode = txtBPSID->text().trimmed();
    // The MatchDef carries the number both ways: it goes in as the text of the box and comes back
    // as the chosen partner. Any type other than "F" searches the customers.
    const bool found = sBParType == u"F" ? bp->FindSupplier(def) : bp->FindCustomer(def);
    if (found && def.sCode.trimmed().toInt() > 0)
        pLoadPartner(def.sCode.trimmed().toInt());
}

void frmOdaDoc::txtBPSID_Entered()
{
    // The number to fall back on comes from the loaded record, because the box already holds what
    // the user typed. With no record loaded it is empty.
    const QString shown = rsBPS && !rsBPS->Eof() ? modDBMain::NullToStr(rsBPS->Value(QStringLiteral("BPSID"))).trimmed()
                                                 : QString();
    const bool supplier = sBParType == u"F";
    DocWindows::PartnerNumberEntered(*txtBPSID, shown, supplier ? QStringLiteral("S") : QStringLiteral("C"),
                                     supplier ? QStringLiteral("Fornitore") : QStringLiteral("Cliente"),
                                     [this](qint32 id) { pLoadPartner(id); });
}

// Replaces the partner record, fills the partner boxes from it, then takes over the partner's
// default transport (0) and payment (1) codes. The tags are overwritten even when a default is
// empty, so the previous partner's codes do not stay behind.
void frmOdaDoc::pLoadPartner(qint32 id)
{
    rsBPS = m_app.DB()->GetRS(QStringLiteral("SELECT * FROM MBPS1 WHERE BPSID = ?"), {id}, 0);
    modServices::SetFieldData(*this, rsBPS, QString(), QStringLiteral("fre1"));
    cBPartner* bp = m_app.BPartner();
    cBase* base = m_app.Base();
    const QString transport = bp ? modDBMain::NullToStr(bp->GetBPDefaults(0, id)).trimmed() : QString();
    modServices::SetControlTag(cmbTrap, transport);
    cmbTrap->setEditText(base ? base->GetTRTypeText(transport) : QString());
    const QString payment = bp ? modDBMain::NullToStr(bp->GetBPDefaults(1, id)).trimmed() : QString();
    modServices::SetControlTag(cmbCPag, payment);
    cmbCPag->setEditText(base ? base->GetPaymentText(payment) : QString());
}

void frmOdaDoc::DateDropDown(cPickCombo* box) { DocWindows::PickDate(box); }

// The box itself decides which lookup runs. Its tag supplies the current code and takes the new
// one only after a choice, so a cancelled list keeps the old term.
void frmOdaDoc::TermDropDown(cPickCombo* box)
{
    cBase* base = m_app.Base();
    cBPartner* bp = m_app.BPartner();
    MatchDef def;
    def.sCode = modServices::ControlTag(box);
    bool picked = false;
    if (box == cmbBank)
        picked = bp && bp->SelectBPBank(def, QStringLiteral("0"), box); // the company's own banks
    else if (box == cmbCPag)
        picked = base && base->GetPaymentCode(def, box);
    else if (box == cmbReason)
        picked = base && base->GetTRReasonCode(def, box);
    else if (box == cmbTrap)
        picked = base && base->GetTRTypeCode(def, box);
    if (picked)
        modServices::SetControlTag(box, def.sCode);
}

void frmOdaDoc::txtDocRif_DblClick()
{
    const QString ref = modServices::ControlTag(txtDocRif);
    // The tag holds a one-character kind, a separator and the number: "X-45" opens kind "X",
    // number "45". Fewer than three characters leave no number to open.
    if (ref.size() < 3 || !m_app.Docs())
        return;
    m_app.Docs()->OpenRifDoc(ref.left(1), ref.mid(2), false);
}

void frmOdaDoc::pAddRoleAddress(const QString& kind)
{
    const QString partner = txtBPSID->text().trimmed();
    if (partner.isEmpty()) {
        modMessage::MsgBox(QStringLiteral("Selezionare prima il fornitore"), modMessage::Exclamation,
                           modMessage::UserTitle);
        return;
    }
    cBPartner* bp = m_app.BPartner();
    if (!bp || !m_doc)
        return;
    MatchDef def;
    const bool picked = kind == u"CN" ? bp->SelectContact(def, partner) : bp->SelectBPAddress(def, partner);
    // Text that is no number converts to 0, so it is turned away here together with an empty code.
    if (!picked || def.sCode.trimmed().toInt() <= 0)
        return;
    // The address is read in full and its texts are stored in the role, next to the number and the
    // partner type. The role goes to the document, which owns the data.
    AddressBlock b;
    bp->GetBPRoleAddress(b, def.sCode.trimmed());
    PurchRole role;
    role.flag = QStringLiteral("I");
    role.parid = def.sCode.trimmed().toInt();
    role.parcd = b.partnerType.trimmed();
    role.texts = {b.caption, b.name.trimmed(), b.city, b.streetLine, b.phone, b.email};
    m_doc->AddRole(role);
}
