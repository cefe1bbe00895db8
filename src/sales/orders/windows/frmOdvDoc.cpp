#include "frmOdvDoc.h"

#include "cApplication.h"
#include "cDocOrder.h"
#include "cImageList.h"
#include "controls/cGrid.h"
#include "controls/cPickCombo.h"
#include "services/modServices.h"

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

namespace {

QGroupBox* Frame(QWidget* parent, const char* name, const QString& caption)
{
    auto* f = new QGroupBox(caption, parent);
    f->setObjectName(QLatin1String(name));
    return f;
}

QLineEdit* Text(QWidget* parent, const char* name, const char* field = nullptr, bool locked = false)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    if (field)
        e->setProperty(modServices::DataFieldProperty, QLatin1String(field));
    e->setReadOnly(locked);
    return e;
}

QComboBox* Combo(QWidget* parent, const char* name, const char* field = nullptr)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    if (field)
        c->setProperty(modServices::DataFieldProperty, QLatin1String(field));
    return c;
}

cPickCombo* Term(QWidget* parent, const char* name)
{
    auto* c = new cPickCombo(parent);
    c->setObjectName(QLatin1String(name));
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setProperty(modServices::TagProperty, QString());
    return c;
}

QPushButton* Button(QWidget* parent, const char* name, const QString& caption, const QIcon& icon,
                    const QString& tip = QString())
{
    auto* b = new QPushButton(icon, caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    if (!tip.isEmpty())
        b->setToolTip(tip);
    return b;
}

} // namespace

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
    cmbDtOrd = Combo(dates, "cmbDtOrd");
    cmbDtCons = Combo(dates, "cmbDtCons");
    cmbDtConsRic = Combo(dates, "cmbDtConsRic");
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

    auto* sections = new QGridLayout;
    sections->addWidget(Frame1, 0, 0);
    sections->addWidget(Frame2, 0, 1);
    sections->addWidget(Frame3, 1, 0);
    sections->addWidget(Frame4, 1, 1);
    sections->addWidget(Frame5, 2, 0);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdAdd);
    buttons->addWidget(cmdDel);
    buttons->addStretch();
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    auto* main = new QVBoxLayout(this);
    main->addLayout(sections);
    main->addLayout(buttons);

    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

frmOdvDoc::~frmOdvDoc() = default;

void frmOdvDoc::InitForm(cDocOrder* cOrd)
{
    m_doc = cOrd;
    pSetAddrColumns();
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
