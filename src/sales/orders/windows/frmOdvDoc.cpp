#include "frmOdvDoc.h"

#include "cApplication.h"
#include "cDocOrder.h"
#include "frmOdvItem.h"
#include "cImageList.h"
#include "cSalesDelivery.h"
#include "cUserManage.h"
#include "cBase.h"
#include "modMessage.h"
#include "controls/cExplorerBar.h"
#include "controls/Line3D.h"
#include "controls/cGrid.h"
#include "controls/cPickCombo.h"
#include "services/modServices.h"
#include "windows/DocWindows.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>

using DocWindows::Button;
using DocWindows::Combo;
using DocWindows::Frame;
using DocWindows::Term;
using DocWindows::Text;

frmOdvDoc::frmOdvDoc(cApplication& app, QWidget* owner) : QDialog(owner), m_app(app)
{
    setObjectName(QStringLiteral("frmOdvDoc"));
    setWindowTitle(QStringLiteral("Ordine di vendita"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    // Section 1.
    Frame1 = Frame(this, "Frame1", QStringLiteral("Dati Ordine"));
    chkOk = new QCheckBox(QStringLiteral("Posizioni, date e quantità definitive"), Frame1);
    chkOk->setObjectName(QStringLiteral("chkOk"));
    fre1 = Frame(Frame1, "fre1", QStringLiteral("Cliente"));
    txtBPFast = Text(fre1, "txtBPFast");
    txtBPFast->setToolTip(QStringLiteral("Trova Business partner per codice ricerca"));
    txtBPSID = Text(fre1, "txtBPSID", "BPSID");
    txtBPName = Text(fre1, "txtBPName", "NAME1", true);
    txtSText = Text(fre1, "txtSText", "ADDR1", true);
    Text6 = Text(fre1, "Text6", "CIVNR", true);
    Text6->setToolTip(QStringLiteral("Numero civico"));
    cmbCap = Combo(fre1, "cmbCap", "ZIPCD");
    cmbCity = Combo(fre1, "cmbCity", "CITYN");
    cmbProv = Combo(fre1, "cmbProv", "REGID");
    cmbLand = Combo(fre1, "cmbLand", "LANID");
    cmdFindBB = Button(fre1, "cmdFindBB", QStringLiteral("..."), QIcon(), QStringLiteral("Seleziona Cliente"));
    {
        auto* g = new QGridLayout(fre1);
        g->addWidget(txtBPFast, 0, 0);
        g->addWidget(txtBPSID, 0, 1);
        g->addWidget(cmdFindBB, 0, 2);
        const struct
        {
            const char* label;
            QWidget* box;
        } rows[] = {{"Nome", txtBPName}, {"Indirizzo", txtSText}, {"N°", Text6}, {"CAP", cmbCap},
                    {"Città", cmbCity},  {"Prov.", cmbProv},      {"Paese", cmbLand}};
        int r = 1;
        for (const auto& row : rows) {
            g->addWidget(new QLabel(QString::fromUtf8(row.label), fre1), r, 0);
            g->addWidget(row.box, r++, 1, 1, 2);
        }
    }
    auto* dates = Frame(Frame1, "fraDates", QStringLiteral("Date"));
    cmbDtOrd = Term(dates, "cmbDtOrd");
    cmbDtCons = Term(dates, "cmbDtCons");
    cmbDtConsRic = Term(dates, "cmbDtConsRic");
    txtOrdAcq = Text(dates, "txtOrdAcq");
    cmbPrio = new QComboBox(dates);
    cmbPrio->setObjectName(QStringLiteral("cmbPrio"));
    cmbPrio->addItems({QStringLiteral("Bassa"), QStringLiteral("Normale"), QStringLiteral("Alta"),
                       QStringLiteral("Urgente!")});
    {
        auto* f = new QFormLayout(dates);
        f->addRow(QStringLiteral("Data Ordine:"), cmbDtOrd);
        f->addRow(QStringLiteral("Data prevista consegna"), cmbDtCons);
        f->addRow(QStringLiteral("Data  richiesta dal cliente"), cmbDtConsRic);
        f->addRow(QStringLiteral("Ord. Acquisto:"), txtOrdAcq);
        f->addRow(QStringLiteral("Priorità"), cmbPrio);
    }
    auto* refs = Frame(Frame1, "fraRif", QStringLiteral("Riferimenti"));
    txtDocProg = Text(refs, "txtDocProg", nullptr, true);
    txtDocNum = Text(refs, "txtDocNum", nullptr, true);
    lblDocRif = new QLabel(QStringLiteral("Doc Riferim."), refs);
    lblDocRif->setObjectName(QStringLiteral("lblDocRif"));
    txtDocRif = Text(refs, "txtDocRif", nullptr, true);
    {
        auto* f = new QFormLayout(refs);
        f->addRow(QStringLiteral("N° Interno"), txtDocProg);
        f->addRow(QStringLiteral("N° Documento"), txtDocNum);
        f->addRow(lblDocRif, txtDocRif);
    }
    {
        auto* v = new QGridLayout(Frame1);
        v->addWidget(chkOk, 0, 0, 1, 2);
        v->addWidget(fre1, 1, 0, 2, 1);
        v->addWidget(dates, 1, 1);
        v->addWidget(refs, 2, 1);
    }

    // Section 2.
    Frame2 = Frame(this, "Frame2", QStringLiteral("Dettaglio ordine di vendita"));
    grdDet = new cGrid(Frame2);
    grdDet->setObjectName(QStringLiteral("grdDet"));
    FreTot = Frame(Frame2, "FreTot", QStringLiteral("Totale"));
    txtTotVal = Text(FreTot, "txtTotVal", nullptr, true);
    txtValNet = Text(FreTot, "txtValNet", nullptr, true);
    txtIVA = Text(FreTot, "txtIVA", nullptr, true);
    for (QLineEdit* e : {txtTotVal, txtValNet, txtIVA})
        e->setAlignment(Qt::AlignRight);
    {
        auto* f = new QFormLayout(FreTot);
        f->addRow(QStringLiteral("Tot. Importo:"), txtTotVal);
        f->addRow(QStringLiteral("Tot Netto:"), txtValNet);
        f->addRow(QStringLiteral("IVA:"), txtIVA);
        auto* v = new QVBoxLayout(Frame2);
        v->addWidget(grdDet);
        v->addWidget(FreTot, 0, Qt::AlignRight);
    }

    // Section 3.
    Frame3 = Frame(this, "Frame3", QStringLiteral("Indirizzi / contatti"));
    grdAddr = new cGrid(Frame3);
    grdAddr->setObjectName(QStringLiteral("grdAddr"));
    (new QVBoxLayout(Frame3))->addWidget(grdAddr);

    // Section 4.
    Frame4 = Frame(this, "Frame4", QStringLiteral("Testo/Note"));
    txtEText = new QPlainTextEdit(Frame4);
    txtEText->setObjectName(QStringLiteral("txtEText"));
    (new QVBoxLayout(Frame4))->addWidget(txtEText);

    // Section 5.
    Frame5 = Frame(this, "Frame5", QStringLiteral("Dati Commerciali"));
    auto* summary = Frame(Frame5, "fraSum", QStringLiteral("Riepilogo"));
    txtDocState = Text(summary, "txtDocState", nullptr, true);
    txtNPos = Text(summary, "txtNPos", nullptr, true);
    {
        auto* f = new QFormLayout(summary);
        f->addRow(QStringLiteral("Stato del documento"), txtDocState);
        f->addRow(QStringLiteral("N° Posizioni"), txtNPos);
    }
    auto* commercial = Frame(Frame5, "fraComm", QStringLiteral("Dati commerciali"));
    cmbBank = Term(commercial, "cmbBank");
    cmbCPag = Term(commercial, "cmbCPag");
    {
        auto* f = new QFormLayout(commercial);
        f->addRow(QStringLiteral("Banca appoggio cliente"), cmbBank);
        f->addRow(QStringLiteral("Condizione di pagamento"), cmbCPag);
    }
    auto* delivery = Frame(Frame5, "fraDel", QStringLiteral("Dati rilevanti per la consegna"));
    cmbReason = Term(delivery, "cmbReason");
    cmbTrap = Term(delivery, "cmbTrap");
    cmbSped = Term(delivery, "cmbSped");
    {
        auto* f = new QFormLayout(delivery);
        f->addRow(QStringLiteral("Causale trasporto"), cmbReason);
        f->addRow(QStringLiteral("Mezzo Trasporto"), cmbTrap);
        f->addRow(QStringLiteral("Vettore / Spedizioniere"), cmbSped);
        auto* v = new QVBoxLayout(Frame5);
        v->addWidget(summary);
        v->addWidget(commercial);
        v->addWidget(delivery);
    }

    const cImageList& icons = app.imlBar16();
    cmdOk = Button(this, "cmdOk", QStringLiteral("Conferma"), icons.Icon(QStringLiteral("OK")));
    cmdCancel = Button(this, "cmdCancel", QStringLiteral("Annulla"), icons.Icon(QStringLiteral("Cancel")));
    cmdAdd = Button(this, "cmdAdd", QString(), icons.Icon(QStringLiteral("ADD")), QStringLiteral("Aggiunge riga"));
    cmdDel = Button(this, "cmdDel", QString(), icons.Icon(QStringLiteral("DEL")), QStringLiteral("Elmina riga"));

    ebcShow = new cExplorerBar(this);
    ebcShow->setObjectName(QStringLiteral("ebcShow"));
    ebcShow->setFixedWidth(160);
    vLine = new Line3D(this);
    vLine->setObjectName(QStringLiteral("vLine"));
    vLine->setFixedWidth(2);
    // The five sections share one place; one is shown at a time.
    auto* sections = new QGridLayout;
    for (QGroupBox* f : Frames())
        sections->addWidget(f, 0, 0);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdAdd);
    buttons->addWidget(cmdDel);
    buttons->addStretch();
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    auto* right = new QVBoxLayout;
    right->addLayout(sections);
    right->addLayout(buttons);
    auto* main = new QHBoxLayout(this);
    main->addWidget(ebcShow);
    main->addWidget(vLine);
    main->addLayout(right);

    // The address kinds of section 3, opened from the add button.
    Addr = new QMenu(QStringLiteral("Indirizzi"), this);
    Addr->setObjectName(QStringLiteral("Addr"));
    Cont = Addr->addAction(QStringLiteral("Contatti"));
    Cont->setObjectName(QStringLiteral("Cont"));
    AddrPa = Addr->addAction(QStringLiteral("Indirizzo Partner"));
    AddrPa->setObjectName(QStringLiteral("AddrPa"));
    AddAge = Addr->addAction(QStringLiteral("Agente"));
    AddAge->setObjectName(QStringLiteral("AddAge"));
    connect(Cont, &QAction::triggered, this, [this] { pAddRole(QStringLiteral("CN")); });
    connect(AddrPa, &QAction::triggered, this, [this] { pAddRole(QStringLiteral("A")); });
    connect(AddAge, &QAction::triggered, this, [this] { pAddRole(QStringLiteral("Age")); });
    connect(cmdFindBB, &QPushButton::clicked, this, [this] { cmdFindBB_Click(); });
    for (cPickCombo* d : {cmbDtOrd, cmbDtCons, cmbDtConsRic}) {
        connect(d, &cPickCombo::dropDown, this, [this, d] { DateDropDown(d); });
        // Typed characters are discarded: the dates change through the dialog only.
        d->lineEdit()->installEventFilter(this);
    }
    for (cPickCombo* t : {cmbBank, cmbCPag, cmbReason, cmbTrap, cmbSped})
        connect(t, &cPickCombo::dropDown, this, [this, t] { TermDropDown(t); });
    connect(grdAddr, &cGrid::requestEdit, this, [this](int row, int) { grdAddr_DblClick(row); });
    txtDocRif->installEventFilter(this);

    m_section = 1;
    pShowFrame(Frame1);
    qApp->installEventFilter(this);
    connect(cmdAdd, &QPushButton::clicked, this, [this] { cmdAdd_Click(); });
    connect(cmdDel, &QPushButton::clicked, this, [this] { cmdDel_Click(); });
    connect(grdDet, &cGrid::requestEdit, this, [this](int row, int) { grdDet_DblClick(row); });
    connect(ebcShow, &cExplorerBar::ItemClick, this, [this](cExplorerBar::Item* item) { ebcShow_ItemClick(item->Key()); });

    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

frmOdvDoc::~frmOdvDoc() = default;

void frmOdvDoc::InitForm(cDocOrder* cOrd)
{
    m_doc = cOrd;
    pSetCmdBar();
}

void frmOdvDoc::pSetAddrColumns()
{
    if (grdAddr->Columns() > 0)
        return;
    const struct
    {
        const char* key;
        const char* title;
        int width;
        bool visible;
    } columns[] = {{"State", "State", -1, false}, {"", "Ruolo", 60, true},         {"", "Nome", 70, true},
                   {"", "Città", 70, true},       {"", "Indirizzo Pos.", 70, true}, {"", "Tel.", 70, true},
                   {"", "Email", 70, true},       {"ROLE", "Ruolo", -1, false},     {"PARID", "ID ruolo", -1, false},
                   {"BPSID", "BPSID", -1, false}, {"AGE", "AGE", -1, false}};
    for (const auto& c : columns)
        grdAddr->AddColumn(QLatin1String(c.key), QString::fromUtf8(c.title), 0, c.width, c.visible);
}

QList<QGroupBox*> frmOdvDoc::Frames() const { return {Frame1, Frame2, Frame3, Frame4, Frame5}; }

void frmOdvDoc::pShowFrame(QGroupBox* frame)
{
    try {
        for (QGroupBox* f : Frames())
            f->setVisible(f == frame);
        frame->raise();
        cmdAdd->setVisible(m_section == 2 || m_section == 3);
        cmdDel->setVisible(m_section == 2 || m_section == 3);
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Form frmOdvDoc->pShowFrame"));
    }
}

void frmOdvDoc::ShowSection(int section)
{
    if (section < 1 || section > 5)
        return;
    m_section = section;
    pShowFrame(Frames().at(section - 1));
}

void frmOdvDoc::p_scroll(int step) { ShowSection(m_section + step); }

bool frmOdvDoc::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress
        && (watched == cmbDtOrd->lineEdit() || watched == cmbDtCons->lineEdit() || watched == cmbDtConsRic->lineEdit())
        && !static_cast<QKeyEvent*>(event)->text().isEmpty())
        return true;
    if (watched == txtDocRif && event->type() == QEvent::MouseButtonDblClick) {
        txtDocRif_DblClick();
        return true;
    }
    if (watched == txtBPFast && event->type() == QEvent::KeyRelease
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Alt) {
        txtBPFast_AltUp();
        return true;
    }
    if (event->type() == QEvent::KeyRelease) {
        auto* w = qobject_cast<QWidget*>(watched);
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (w && w->window() == this && (key == Qt::Key_PageUp || key == Qt::Key_PageDown)) {
            p_scroll(key == Qt::Key_PageUp ? -1 : 1);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

namespace {

// The actions of an opened document by kind and state; a bracketed
// parameter must be set for its item.
struct ActionRow
{
    qint32 kind;
    const char* state; // nullptr: any other state
    const char* items; // "DL CANC OACQ(ODVTOACQ) SCO(ODV_DISC_MAT)"
};
const ActionRow kActions[] = {
    {0, "OP", "DL CANC OACQ(ODVTOACQ) SCO(ODV_DISC_MAT)"},
    {0, "CP", "DL CANC OACQ(ODVTOACQ)"},
    {0, "CA", "OPEN"},
    {0, "WT", "CANC OACQ(ODVTOACQ) SCO(ODV_DISC_MAT)"},
    {0, "CL", ""},
    {0, nullptr, "CLO"},
    {1, "OP", "OD SCO(ODV_DISC_MAT) CANC"},
    {1, "WT", "OD SCO(ODV_DISC_MAT)"},
    {1, "CA", "OPEN DEL"},
    {1, nullptr, ""},
    {2, "CL", ""},
    {2, nullptr, "CANC CLO"},
    {3, "CA", "DEL"},
    {3, nullptr, "EM CANC CLO"},
};

struct ItemText
{
    const char* key;
    const char* caption;
    const char* tip;
};
const ItemText kItems[] = {
    {"DL", "Consegna", "Crea documento di consegna"},
    {"CANC", "Annulla Doc.", "Annulla il documento di vendita"},
    {"OACQ", "Acquista", "Crea documento di acquisto"},
    {"SCO", "Sconta doc.", "Crea sconto a livello documento"},
    {"OPEN", "Stato normale", "Termina lo stato di attesa"},
    {"CLO", "Completa", "Forza la chiusura del documento e degli ordini di produzione collegati"},
    {"OD", "Trasforma", "Rasforma in documento di vendita"},
    {"DEL", "Elimina", "Elimina completamente il documento"},
    {"EM", "Entrata merci", "Crea documento entrata merci"},
    {"PRTF", "Stampa Offerta", "Stampa l'offerta di vendita"},
    {"PRTC", "Stampa Conf.", "Stampa conferma dell'ordine di vendita"},
};

void AddItem(cExplorerBar::Bar* bar, const QString& key)
{
    for (const ItemText& t : kItems)
        if (key == QLatin1String(t.key)) {
            bar->AddItem(key, QString::fromUtf8(t.caption), 6)->SetToolTipText(QString::fromUtf8(t.tip));
            return;
        }
}

} // namespace

QStringList frmOdvDoc::ActionKeys(qint32 kind, const QString& state, const std::function<bool(const QString&)>& flag)
{
    const QString st = state.trimmed();
    for (const ActionRow& row : kActions) {
        if (row.kind != kind || (row.state && st != QLatin1String(row.state)))
            continue;
        QStringList keys;
        for (const QString& word : QString::fromLatin1(row.items).split(u' ', Qt::SkipEmptyParts)) {
            const qsizetype open = word.indexOf(u'(');
            if (open < 0) {
                keys << word;
            } else if (flag(word.mid(open + 1, word.size() - open - 2))) {
                keys << word.left(open);
            }
        }
        return keys;
    }
    return {};
}

void frmOdvDoc::pSetCmdBar()
{
    try {
        ebcShow->setUpdatesEnabled(false);
        ebcShow->SetImageList(&m_app.imlBar16());
        auto group = [this](const char* key, const char* title, const char* tip) {
            cExplorerBar::Bar* bar = ebcShow->AddBar(QLatin1String(key), QString::fromUtf8(title));
            bar->SetToolTipText(QString::fromUtf8(tip));
            bar->SetIconIndex(1);
            return bar;
        };
        cExplorerBar::Bar* show = group("SHOW", "Vendita", "Dettagli documento di vendita");
        const ItemText views[] = {{"VIEW1", "Dati Ordine", "Dati principale del documento"},
                                  {"VIEW2", "Dettaglio", "Posizioni del documento di vendita"},
                                  {"VIEW5", "Dati aggiuntivi", "Dati commerciali aggiuntivi del documento"},
                                  {"VIEW3", "Indirizzi/cont.", "Indirizzi partner e contatti cliente"},
                                  {"VIEW4", "Testo/Note", "Testo aggiuntivo del documento"}};
        for (const ItemText& v : views)
            show->AddItem(QLatin1String(v.key), QString::fromUtf8(v.caption), 6)->SetToolTipText(QString::fromUtf8(v.tip));
        cBase* base = m_app.Base();
        auto flag = [base](const QString& name) { return base && base->GetParamFlag(name, false); };
        const qint32 mode = m_doc ? m_doc->Mode() : 0;
        if (mode == cDocOrder::EditMode) {
            cExplorerBar::Bar* act = group("ACT", "Azioni", "Azioni possibili");
            for (const QString& key : ActionKeys(m_doc->OrdType(), m_doc->DocState(), flag))
                AddItem(act, key);
        }
        if (mode == cDocOrder::NewMode) {
            if (flag(QStringLiteral("ODV_DISC_MAT")))
                AddItem(group("ACT", "Azioni", "Azioni possibili"), QStringLiteral("SCO"));
        } else {
            AddItem(group("OPT", "Stampa", "Opzioni di stampa"),
                    m_doc && m_doc->OrdType() == 1 ? QStringLiteral("PRTF") : QStringLiteral("PRTC"));
        }
        ebcShow->setUpdatesEnabled(true);
        const bool restricted = frmOdvItem::PriceRestricted();
        FreTot->setVisible(!restricted);
        pSetDetColumns(restricted);
        pSetAddrColumns();
    } catch (...) {
        ebcShow->setUpdatesEnabled(true);
        modMessage::ReportCurrentError(QStringLiteral("Form frmOdvDoc->pSetCmdBar"));
    }
}

void frmOdvDoc::pSetDetColumns(bool restricted)
{
    if (grdDet->Columns() > 0)
        return;
    const struct
    {
        const char* key;
        const char* title;
        int width;
        bool price;
    } columns[] = {{"State", "State", -1, false}, {"", "Pos.", 40, false},      {"", "Stato", 50, false},
                   {"", "Materiale", 100, false}, {"", "Testo Pos.", 180, false}, {"", "Q.Tà", 40, false},
                   {"", "UM", 40, false},         {"", "Prz.", 60, true},         {"", "Sconto", 60, true},
                   {"TotNetto", "TotNetto", 70, true}, {"qtamov", "Q.Cons", 40, false}, {"dtcons", "Dt.Cons", 70, false}};
    for (const auto& c : columns)
        grdDet->AddColumn(QLatin1String(c.key), QString::fromUtf8(c.title), 0, c.width,
                          QLatin1String(c.key) != QLatin1String("State") && !(c.price && restricted));
}

void frmOdvDoc::ebcShow_ItemClick(const QString& key)
{
    if (key.size() == 5 && key.startsWith(QLatin1String("VIEW"))) {
        ShowSection(key.at(4).digitValue());
        return;
    }
    if (!m_doc)
        return;
    static const QStringList states = {QStringLiteral("DL"), QStringLiteral("CANC"), QStringLiteral("OD"),
                                       QStringLiteral("OPEN"), QStringLiteral("DEL"), QStringLiteral("EM"),
                                       QStringLiteral("OACQ")};
    const bool guarded = key == QLatin1String("CLO") || key == QLatin1String("PRTF") || key == QLatin1String("PRTC")
                         || key == QLatin1String("SCO");
    // The discount dialog shows the totals too: refused like the other price actions.
    if (guarded && frmOdvItem::PriceRestricted()) {
        cUserManage::ShowNoRights();
        return;
    }
    if (states.contains(key)) {
        m_doc->ChangeState(key);
    } else if (key == QLatin1String("CLO")) {
        if (m_doc->CloseDoc()) {
            OK = false;
            hide();
        }
    } else if (key == QLatin1String("SCO")) {
        m_doc->DiscountDoc();
    } else if (key == QLatin1String("PRTF") || key == QLatin1String("PRTC")) {
        try {
            if (!m_app.SD())
                cApplication::ShowNotAvailable();
            else
                m_app.SD()->PrintOrderEx(txtDocProg->text(), key == QLatin1String("PRTC"));
        } catch (...) {
            modMessage::ReportCurrentError(QStringLiteral("Form frmOdvDoc->ebcShow_ItemClick"));
        }
    }
}

void frmOdvDoc::cmdAdd_Click()
{
    if (!m_doc || m_doc->Mode() == cDocOrder::ViewMode)
        return;
    if (m_section == 2)
        m_doc->AddPos();
    else if (m_section == 3)
        Addr->popup(cmdAdd->mapToGlobal(QPoint(0, 0)));
}

void frmOdvDoc::cmdDel_Click()
{
    if (!m_doc || m_doc->Mode() == cDocOrder::ViewMode || m_section != 2)
        return;
    const int row = grdDet->SelectedRow();
    if (row == 0)
        return;
    if (modMessage::MsgBox(QStringLiteral("Cancellare la posizione n°") + grdDet->CellText(row, 2),
                           modMessage::YesNo | modMessage::Question, modMessage::UserTitle)
        != modMessage::No)
        m_doc->DelItem(row);
}

void frmOdvDoc::grdDet_DblClick(int row)
{
    if (m_doc && row > 0)
        m_doc->OpenItem(row);
}

void frmOdvDoc::cmdOk_Click()
{
    if (!m_doc || !m_doc->Validate())
        return;
    OK = true;
    hide();
}

void frmOdvDoc::cmdCancel_Click()
{
    OK = false;
    hide();
}
