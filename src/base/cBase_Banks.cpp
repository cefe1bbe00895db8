#include "cBase.h"

#include "cConditions.h"
#include "cRsFields.h"
#include "clsDB.h"
#include "modDBMain.h"
#include "modModal.h"
#include "services/modServices.h"
#include "windows/frmBanK.h"

void cBase::BankWindowDeleter::operator()(frmBanK* frm) const { delete frm; }

namespace {

// The pick-list settings both bank pickers share.
void BankPicker(MatchDef& def, const QString& table, const QString& codeField, const QString& textField,
                const QString& prompt)
{
    def.sSource = table;
    def.sCodeField = codeField;
    def.sTextField = textField;
    if (def.sSubTitle.isEmpty())
        def.sSubTitle = prompt;
    def.iPicMode = 1;
    def.lPicIndex = 2;
    def.bShowPic = true;
}

} // namespace

bool cBase::GetABICode(MatchDef& def, QWidget* ctl)
{
    BankPicker(def, QStringLiteral("MBNK1"), QStringLiteral("ABICD"), QStringLiteral("ABITX"),
               QStringLiteral("Seleziona Agenzia bancaria "));
    cRsFields order;
    order.AddOrder(QStringLiteral("ABITX"));
    order.AddOrder(QStringLiteral("ABICD"));
    if (!modServices::ShowMatchList(def, nullptr, &order))
        return false;
    if (ctl)
        modServices::SetControlText(ctl, def.sText);
    return true;
}

bool cBase::GetCABCode(MatchDef& def, const QString& abiCode, QWidget* ctl)
{
    if (abiCode.isEmpty())
        return false;
    BankPicker(def, QStringLiteral("MBNK2"), QStringLiteral("CABCD"), QStringLiteral("CABTX"),
               QStringLiteral("Seleziona Filiale bancaria "));
    cConditions cond;
    cond.Add(QStringLiteral("ABICD"), abiCode);
    if (!modServices::ShowMatchList(def, &cond))
        return false;
    if (ctl)
        modServices::SetControlText(ctl, def.sText);
    return true;
}

QString cBase::GetABIText(const QString& abiCode, QWidget* ctl)
{
    cConditions cond;
    cond.Add(QStringLiteral("ABICD"), abiCode);
    const QString text = modDBMain::NullToStr(DB().GetFieldValEx(QStringLiteral("MBNK1"), QStringLiteral("ABITX"), &cond));
    if (!text.isEmpty() && ctl)
        modServices::SetControlText(ctl, text);
    return text;
}

QString cBase::GetCABText(const QString& abiCode, const QString& cabCode, QWidget* ctl)
{
    cConditions cond;
    cond.Add(QStringLiteral("ABICD"), abiCode);
    cond.Add(QStringLiteral("CABCD"), cabCode);
    const QString text = modDBMain::NullToStr(DB().GetFieldValEx(QStringLiteral("MBNK2"), QStringLiteral("CABTX"), &cond));
    if (!text.isEmpty() && ctl)
        modServices::SetControlText(ctl, text);
    return text;
}

bool cBase::EditBank(BankRecord& bank)
{
    if (!m_bankWindow)
        m_bankWindow.reset(new frmBanK(*this, m_app));
    frmBanK& frm = *m_bankWindow;
    frm.Fill(bank);
    modModal::ShowModal(frm);
    bank = frm.Record();
    return frm.OK;
}
