// The partner card from the manager's side: opening it for a new or an
// existing partner, the rights, preparing it, and the save after "Conferma".
#include "cBPartner.h"

#include "Recordset.h"
#include "TorvikError.h"
#include "TransactionScope.h"
#include "cApplication.h"
#include "cBase.h"
#include "cHGlass.h"
#include "DataError.h"
#include "cPartnerData.h"
#include "cPartnerStore.h"
#include "cUserManage.h"
#include "clsDB.h"
#include "controls/cGrid.h"
#include "controls/cPickCombo.h"
#include "modDBMain.h"
#include "modMessage.h"
#include "modModal.h"
#include "services/modServices.h"
#include "windows/frmAddress.h"
#include "windows/frmBParItem.h"
#include "windows/frmBParList.h"
#include "windows/frmMain.h"
#include "controls/cExplorerBar.h"
#include "cConditions.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTableWidget>

namespace {

const QString SelectPartner = QStringLiteral("SELECT * FROM MBPS1 WHERE BPSID = ?");

QString Place(const char* member)
{
    return QStringLiteral("Modulo di classe cBPartner->") + QLatin1String(member);
}

} // namespace

void cBPartner::RefuseAuth(const QString& code)
{
    if (m_app.UsMa()) {
        m_app.UsMa()->ShowAuthErr(code);
        return;
    }
    modMessage::MsgBox(QStringLiteral("Non si dispone dell'autorizzazione necessaria ad eseguire l'operazione"),
                       modMessage::Critical, modMessage::UserTitle);
}

void cBPartner::AddBP(qint32 kind)
{
    try {
        struct Kind
        {
            qint32 kind;
            const char* right;
            const char* caption;
            const char* type;
            int valen; // -1: left unset
        };
        // Kind 4, the suppliers under rating, creates a rated supplier.
        static const Kind kinds[] = {{lkCustomers, "IBPS3", "Nuovo Cliente", "C", -1},
                                     {lkSuppliers, "IBPS4", "Nuovo Fornitore", "S", 1},
                                     {lkRatedSuppliers, "IBPS4", "Nuovo Fornitore", "S", 1},
                                     {lkAgents, "IBPS5", "Nuovo Agente", "A", 0}};
        const Kind* k = nullptr;
        for (const Kind& c : kinds)
            if (c.kind == kind)
                k = &c;
        if (!k)
            throw TorvikError(5, QStringLiteral("cBPartner"), QStringLiteral("Tipo di business partner non valido"));
        if (!m_app.CheckAuth(QLatin1String(k->right))) {
            RefuseAuth(QLatin1String(k->right));
            return;
        }
        frmBParItem card(m_app, *this, nullptr);
        card.Mode = frmBParItem::NewMode;
        card.rsMast = DB().GetRS(SelectPartner, {0}, 2);
        card.rsMast->AddNew();
        card.setWindowTitle(QString::fromUtf8(k->caption));
        card.rsMast->SetValue(QStringLiteral("BPTYP"), QLatin1String(k->type));
        if (k->valen >= 0)
            card.rsMast->SetValue(QStringLiteral("VALEN"), k->valen);
        card.rsMast->SetValue(QStringLiteral("LANID"), QStringLiteral("IT "));
        modServices::SetFieldData(card, card.rsMast, QString(), QString());
        card.SetCmdBar();
        pSetTestBParForm(card);
        RunCard(card, "AddBP");
    } catch (...) {
        modMessage::ReportCurrentError(Place("AddBP"));
    }
}

void cBPartner::ShowBPItem(const QString& bpsid, bool& edit)
{
    try {
        const qint32 id = cPartnerData::PartnerId(bpsid);
        RecordsetPtr rs = DB().GetRS(SelectPartner, {id}, edit ? 2 : 1);
        if (id <= 0 || rs->Eof()) {
            // Deleted at another workstation while the list still shows it.
            modMessage::MsgBox(QStringLiteral("Il business partner selezionato non esiste più."),
                               modMessage::Information, modMessage::UserTitle);
            return;
        }
        if (edit) {
            const bool customer =
                modDBMain::NullToStr(rs->Value(QStringLiteral("BPTYP"))).trimmed() == QLatin1String("C");
            if (!m_app.CheckAuth(customer ? QStringLiteral("IBPS3") : QStringLiteral("IBPS4")))
                edit = false;
        }
        frmBParItem card(m_app, *this, nullptr);
        card.Mode = edit ? frmBParItem::EditMode : frmBParItem::ViewMode;
        card.rsMast = rs;
        modServices::SetFieldData(card, card.rsMast, QString(), QString());
        pSetTestBParForm(card);
        card.SetCmdBar();
        pReadBPData(card);
        if (!edit)
            modServices::SetFormViewOnly(card);
        if (!edit) {
            modModal::ShowModal(card);
            return;
        }
        RunCard(card, "ShowBPItem");
    } catch (...) {
        modMessage::ReportCurrentError(Place("ShowBPItem"));
    }
}

bool cBPartner::RunCard(frmBParItem& card, const char* place)
{
    for (;;) {
        card.OK = false;
        modModal::ShowModal(card);
        if (!card.OK) {
            if (card.rsMast->EditMode() != 0)
                card.rsMast->CancelUpdate();
            return false;
        }
        try {
            cHGlass hourglass;
            // One transaction, begun only now that the card is confirmed; it
            // holds the partner first, so what the card read is compared with
            // what no other save can change until the commit.
            TransactionScope tx(DB(), TransactionScope::Immediate);
            const qint32 id = cPartnerStore(DB()).SaveMaster(
                *card.rsMast, card.Mode == frmBParItem::NewMode ? 0 : card.PartnerId());
            pUpdateAddress(card, id);
            pUpdateBanks(card, id);
            tx.Commit();
            if (card.rsMast->EditMode() != 0)
                card.rsMast->CancelUpdate();
            return true;
        } catch (...) {
            // Nothing was written: the card shows again with the entries.
            modMessage::ReportCurrentError(Place(place));
        }
    }
}

void cBPartner::pUpdateAddress(frmBParItem& card, qint32 bpsid)
{
    cPartnerStore(DB()).SaveAddresses(card.Rows(), card.Loaded(), bpsid);
}

void cBPartner::pUpdateBanks(frmBParItem& card, qint32 bpsid)
{
    cPartnerStore(DB()).SaveBanks(card.Rows(), card.Loaded(), bpsid);
}

bool cBPartner::Validate(frmBParItem& card)
{
    try {
        // Trailing blanks are stripped on writing: a name of blanks is no name.
        if (!card.txtBPName->text().trimmed().isEmpty())
            return true;
        modMessage::MsgBox(QStringLiteral("Il campo 'Nome' è obbligatorio."), modMessage::Exclamation,
                           modMessage::UserTitle);
        return false;
    } catch (...) {
        modMessage::ReportCurrentError(Place("Validate"));
        return false;
    }
}

void cBPartner::pSetTestBParForm(frmBParItem& card)
{
    try {
        cBase* base = m_app.Base();
        auto field = [&card](const char* column) {
            return modDBMain::NullToStr(card.rsMast->Value(QLatin1String(column))).trimmed();
        };
        if (base) {
            modServices::SetControlText(card.cmbTitle, base->GetTitleText(field("TITID")));
            modServices::SetControlText(card.cmbLand, base->GetLandText(field("LANID")));
            const QString pay = base->GetPaymentText(field("PAYID"));
            const QString trans = base->GetTRTypeText(field("TYDID"));
            for (cPickCombo* c : {card.cmbPaym, card.cmbPaymF})
                modServices::SetControlText(c, pay);
            for (cPickCombo* c : {card.cmbTrapA, card.cmbTrapV})
                modServices::SetControlText(c, trans);
        }
        card.FreQual->setEnabled(card.chkVal->isChecked());
        if (card.chkPrivacy->checkState() == Qt::PartiallyChecked)
            card.chkPrivacy->setCheckState(Qt::Unchecked);
        card.cmbDtPriv->setEnabled(card.chkPrivacy->isChecked());
    } catch (...) {
        modMessage::ReportCurrentError(Place("pSetTestBParForm"));
    }
}

void cBPartner::pReadBPData(frmBParItem& card)
{
    try {
        const qint32 id = card.PartnerId();
        card.SetRows(cPartnerStore(DB()).Read(id));
        if (modDBMain::NullToStr(card.rsMast->Value(QStringLiteral("BPTYP"))).trimmed() == QLatin1String("S"))
            RefreshValForList(*card.grdVal, id);
    } catch (...) {
        modMessage::ReportCurrentError(Place("pReadBPData"));
    }
}

void cBPartner::ShowBPRole(const QString& parid)
{
    if (parid.trimmed().isEmpty())
        return;
    try {
        const auto row = cPartnerStore(DB()).Role(parid.trimmed().toInt());
        if (!row)
            throw TorvikError(DataError::RowNotFound, QStringLiteral("cBPartner"),
                              QStringLiteral("L'indirizzo non esiste più"));
        frmAddress dlg(m_app, nullptr);
        if (const auto* c = std::get_if<BPContactRow>(&*row)) {
            dlg.setWindowTitle(QStringLiteral("Visualizza interlocutore "));
            dlg.SetRole(QStringLiteral("C"));
            frmBParItem::FillContactDialog(m_app, dlg, *c);
        } else {
            BPAddressRow a = std::get<BPAddressRow>(*row);
            a.roleText = GetBPRoleText(a.role);
            a.prov = m_app.Base()->GetRegionText(a.prov);
            dlg.setWindowTitle(QStringLiteral("Visualizza indirizzo "));
            dlg.SetRole(QStringLiteral("A"));
            frmBParItem::FillAddressDialog(m_app, dlg, a);
        }
        dlg.SetViewOnly();
        modModal::ShowModal(dlg);
    } catch (...) {
        modMessage::ReportCurrentError(Place("ShowBPRole"));
    }
}

// The partner sheet: the record page by page, then the addresses, contacts and
// bank rows the card holds (saved or not), as a two-column table.
void cBPartner::PrintSheet(frmBParItem& card)
{
    QTableWidget sheet(0, 2);
    sheet.setHorizontalHeaderLabels({QStringLiteral("Dato"), QStringLiteral("Valore")});
    sheet.setColumnWidth(0, 180);
    sheet.setColumnWidth(1, 420);
    auto line = [&sheet](const QString& label, const QString& value) {
        const int r = sheet.rowCount();
        sheet.insertRow(r);
        sheet.setItem(r, 0, new QTableWidgetItem(label));
        sheet.setItem(r, 1, new QTableWidgetItem(value));
    };
    const bool customer = card.Field("BPTYP").trimmed() == QLatin1String("C");
    line(QStringLiteral("Dati Generali"), QString());
    const struct
    {
        const char* label;
        QWidget* box;
    } general[] = {{"Intestazione", card.cmbTitle}, {"Nome", card.txtBPName}, {"", card.Text10},
                   {"Indirizzo", card.txtSText},   {"Numero civico", card.Text6}, {"CAP", card.cmbCap},
                   {"Città", card.txtCity},        {"Prov.", card.cmbProv},   {"Paese", card.cmbLand},
                   {"Tel.", card.Text3},           {"Fax.", card.Text4},      {"Email", card.Text1},
                   {"Web", card.Text2},            {"C.Ric.", card.Text5},    {"C.F.", card.Text7},
                   {"P.IVA", card.Text8}};
    auto shown = [](QWidget* w) {
        if (auto* e = qobject_cast<QLineEdit*>(w))
            return e->text();
        if (auto* c = qobject_cast<QComboBox*>(w))
            return c->currentText();
        return QString();
    };
    for (const auto& g : general)
        line(QString::fromUtf8(g.label), shown(g.box));
    if (customer) {
        line(QStringLiteral("Dati Vendite"), QString());
        line(QStringLiteral("Cond. Pagam."), card.cmbPaym->currentText());
        line(QStringLiteral("Mezzo Trasporto"), card.cmbTrapV->currentText());
        line(QStringLiteral("Fido cliente"), card.Text9->text());
    } else {
        line(QStringLiteral("Acquisti"), QString());
        line(QStringLiteral("Cond. Pagam."), card.cmbPaymF->currentText());
        line(QStringLiteral("Mezzo Trasporto"), card.cmbTrapA->currentText());
        line(QStringLiteral("Abilita Valutazione per fornitore"), card.chkVal->isChecked() ? QStringLiteral("Si") : QString());
        line(QStringLiteral("Vettore o Spedizioniere"), card.chkSpedi->isChecked() ? QStringLiteral("Si") : QString());
    }
    line(QStringLiteral("Indirizzi"), QString());
    for (const BPAddressRow& a : card.Addresses())
        if (a.state != QLatin1String("D"))
            line(a.roleText, QStringList{a.name, a.addr, a.nciv, a.cap, a.city, a.prov, a.tel}.join(u' ').simplified());
    line(QStringLiteral("Contatti"), QString());
    for (const BPContactRow& c : card.Contacts())
        if (c.state != QLatin1String("D"))
            line(c.name, QStringList{c.tel, c.cell, c.email}.join(u' ').simplified());
    line(QStringLiteral("Banche"), QString());
    for (const BPBankRow& b : card.Banks())
        if (b.state != QLatin1String("D") && !b.type.isEmpty())
            line(b.bank + QStringLiteral(" - ") + b.agency,
                 QStringList{b.abi, b.cab, b.cc, b.cin, b.iban}.join(u' ').simplified());
    line(QStringLiteral("Note"), card.txtNote->toPlainText());
    line(QStringLiteral("Privacy"), card.chkPrivacy->isChecked()
                                        ? QStringLiteral("autorizzato in data ") + card.cmbDtPriv->currentText()
                                        : QString());
    modServices::PrintGrid(&sheet, QStringLiteral("Stampa scheda Business partner "));
}

void cBPartner::ShowBPManage(qint32 kind)
{
    try {
        struct Kind
        {
            qint32 kind;
            const char* caption;
            const char* word;
            int icon;
        };
        static const Kind kinds[] = {
            {lkCustomers, "Visualizzazione elenco clienti", " cliente", 10},
            {lkSuppliers, "Visualizzazione elenco fornitori", " fornitore", 11},
            {lkRatedSuppliers, "Visualizzazione elenco fornitori rilevanti per la valutazione", " fornitore", 11},
            {lkAgents, "Visualizzazione elenco Agenti", " agente", 11}};
        const Kind* k = nullptr;
        for (const Kind& c : kinds)
            if (c.kind == kind)
                k = &c;
        cConditions cond;
        if (k) {
            // Protected: clearing the typed filter keeps the kind.
            cond.Add(QStringLiteral("BPTYP"), kind == lkCustomers ? QStringLiteral("C")
                                              : kind == lkAgents  ? QStringLiteral("A")
                                                                  : QStringLiteral("S"),
                     opEqual, relNone, QString(), QVariant(), true);
            if (kind == lkRatedSuppliers)
                cond.Add(QStringLiteral("VALEN"), 1, opEqual, relAnd, QString(), QVariant(), true);
        }
        frmMain* main = m_app.MainWindow();
        auto* list = new frmBParList(m_app);
        list->setWindowTitle(k ? QString::fromUtf8(k->caption) : QString());
        if (cExplorerBar::Bar* bar = list->ebList->BarByKey(QStringLiteral("BLK1"))) {
            bar->SetIconIndex(k ? k->icon : 0);
            for (const char* key : {"CMD1", "CMD2", "CMD3"})
                if (cExplorerBar::Item* item = bar->ItemByKey(QLatin1String(key)))
                    item->SetText(item->Text() + (k ? QString::fromUtf8(k->word) : QString()));
        }
        list->LoadList(cond);
        list->eType = kind;
        // A sub-window of the main window: the logout closes it.
        if (main && main->mdiArea)
            main->mdiArea->addSubWindow(list);
        modServices::ShowForm(*list);
    } catch (...) {
        modMessage::ReportCurrentError(Place("ShowBPManage"));
    }
}
