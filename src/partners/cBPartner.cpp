#include "cBPartner.h"

#include "TorvikError.h"
#include "cApplication.h"
#include "cBase.h"
#include "cConditions.h"
#include "cPartnerData.h"
#include "clsDB.h"
#include "modMessage.h"
#include "modModal.h"
#include "Recordset.h"
#include "services/modServices.h"
#include "windows/frmSearchBP.h"

cBPartner::cBPartner(cApplication& app)
    : m_app(app)
{
}

cBPartner::~cBPartner() = default;

clsDB& cBPartner::DB() const
{
    if (!m_app.DB())
        throw TorvikError(91, QStringLiteral("cBPartner"), QStringLiteral("Nessun database aperto"));
    return *m_app.DB();
}

cPartnerData& cBPartner::Data()
{
    // The connection may change between calls (a new login): the store follows it.
    clsDB& db = DB();
    if (!m_data || &m_data->Db() != &db)
        m_data = std::make_unique<cPartnerData>(db, m_app.Base());
    return *m_data;
}

// ---- Lookups --------------------------------------------------------------

QString cBPartner::GetBPDescription(const QVariant& sBPID)
{
    const qint32 id = cPartnerData::PartnerId(sBPID);
    return id > 0 ? Data().Name(id) : QString();
}

QString cBPartner::GetBPRoleText(const QString& sRoleID)
{
    return sRoleID.isEmpty() ? QString() : Data().RoleText(sRoleID);
}

QVariant cBPartner::GetBPDefaults(qint32 which, qint32 bpsid)
{
    try {
        return Data().Defaults(which, bpsid);
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Modulo di classe clsDB->GetFieldValEx"));
        return {};
    }
}

QString cBPartner::GetBPBankText(const QString& bankId, QWidget* ctl)
{
    if (bankId.trimmed().isEmpty())
        return {};
    QString text;
    try {
        text = Data().BankText(bankId);
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Modulo di classe clsDB->GetFieldValEx"));
        return {};
    }
    if (!text.isEmpty() && ctl)
        modServices::SetControlText(ctl, text);
    return text;
}

// ---- Address blocks ---------------------------------------------------------

namespace {

void FillBlock(AddressBlock& block, const QString& id, const QString& place,
               const std::function<void(AddressBlock&, const QString&)>& fill)
{
    if (id.isEmpty())
        return;
    // A reused block must not keep another row's values.
    cPartnerData::ClearBlock(block);
    try {
        fill(block, id);
    } catch (...) {
        cPartnerData::ClearBlock(block);
        modMessage::ReportCurrentError(place);
    }
}

} // namespace

void cBPartner::GetBPRoleAddress(AddressBlock& block, const QString& parid)
{
    FillBlock(block, parid, QStringLiteral("Modulo di classe cBase->GetBPRoleAddress"),
              [this](AddressBlock& b, const QString& id) { Data().RoleAddress(b, id); });
}

void cBPartner::getBPAddress(AddressBlock& block, const QString& bpsid)
{
    FillBlock(block, bpsid, QStringLiteral("Modulo di classe cBase->getBPAddress"),
              [this](AddressBlock& b, const QString& id) { Data().MasterAddress(b, id); });
}

// ---- Search window and finders ----------------------------------------------

QString cBPartner::SearchBP(qint32 kind, QString& name, const QString& title, const cConditions* cond)
{
    frmSearchBP frm(m_app);
    QString caption = title;
    if (caption.isEmpty()) {
        switch (kind) {
        case skCustomers: caption = QStringLiteral("Ricerca Clienti"); break;
        case skSuppliers: caption = QStringLiteral("Ricerca Fornitori"); break;
        case skAgents: caption = QStringLiteral("Ricerca agenti"); break;
        default: caption = QStringLiteral("Ricerca Business Partner"); break;
        }
    }
    frm.setWindowTitle(caption);
    if (cond)
        frm.oCond = *cond;
    frm.RefreshList();
    modModal::ShowModal(frm);
    if (!frm.OK)
        return QStringLiteral("0");
    name = frm.SelectedText();
    return frm.SelectedCode();
}

namespace {

// The kind letter of a search kind number; empty for every other number.
QString KindLetter(qint32 kind)
{
    switch (kind) {
    case cBPartner::skCustomers: return QStringLiteral("C");
    case cBPartner::skSuppliers: return QStringLiteral("S");
    case cBPartner::skAgents: return QStringLiteral("A");
    default: return {};
    }
}

void AddAnd(cConditions& cond, const QString& field, const QVariant& value, int op = opEqual)
{
    cond.Add(field, value, op, cond.Count() == 0 ? relNone : relAnd);
}

} // namespace

qint32 cBPartner::FindBPByKey(qint32 kind, const QString& key)
{
    cConditions cond;
    cond.Add(QStringLiteral("FNKEY"), clsDB::ConvWildcard(key + u'*'), opLike, relNone);
    const QString letter = KindLetter(kind);
    // A sales order's quick box must not find a supplier, nor a purchase a customer.
    if (!letter.isEmpty())
        AddAnd(cond, QStringLiteral("BPTYP"), letter);
    const RecordsetPtr rs = DB().GetDataRSTop(QStringLiteral("MBPS1"), nullptr, &cond, QStringLiteral("NAME1"), false, 2);
    if (rs->RecordCount() == 0)
        return 0;
    if (rs->RecordCount() == 1) {
        rs->MoveFirst();
        return rs->Value(QStringLiteral("BPSID")).toInt();
    }
    QString name;
    return SearchBP(kind, name, QStringLiteral("Ricerca per ") + key, &cond).toInt();
}

bool cBPartner::Finder(MatchDef& def, QWidget* ctl, cConditions* cond, const char* kind, qint32 searchKind,
                       const QString& prompt)
{
    def.sSource = QStringLiteral("MBPS1");
    if (def.sSubTitle.isEmpty())
        def.sSubTitle = prompt;
    def.sCodeField = QStringLiteral("BPSID");
    def.sTextField = QStringLiteral("NAME1");
    def.lPicIndex = 2;
    def.iPicMode = 1;
    def.bShowPic = true;
    cConditions own;
    cConditions& set = cond ? *cond : own;
    AddAnd(set, QStringLiteral("BPTYP"), QLatin1String(kind));
    QString name = def.sText;
    def.sCode = SearchBP(searchKind, name, QString(), &set);
    if (def.sCode == u"0")
        return false;
    def.sText = name;
    if (ctl)
        modServices::SetControlText(ctl, def.sText);
    return true;
}

bool cBPartner::FindSupplier(MatchDef& def, QWidget* ctl, cConditions* cond)
{
    return Finder(def, ctl, cond, "S", skSuppliers, QStringLiteral("Seleziona Fornitore"));
}

bool cBPartner::FindCustomer(MatchDef& def, QWidget* ctl, cConditions* cond)
{
    return Finder(def, ctl, cond, "C", skCustomers, QStringLiteral("Seleziona Cliente"));
}

bool cBPartner::FindAgent(MatchDef& def, QWidget* ctl, cConditions* cond)
{
    return Finder(def, ctl, cond, "A", skAgents, QStringLiteral("Seleziona Agente"));
}
