/*
 * Asks the user to confirm production for an order: a quantity, the times of the work cycle's
 * phases, or both. The caller fills it with InitForm and then one AddPhase per phase; a double
 * click on a phase opens a second dialog for its times. Grid row r and entry r - 1 of m_times
 * describe the same phase, the grid holding the texts and m_times the exact values. cmdOk_Click
 * checks the entries and sets OK, and Input then collects the result. The buttons hide the dialog,
 * so its contents can still be read afterwards.
 */
#include "windows/frmProdConf.h"

#include "cApplication.h"
#include "cBase.h"
#include "cImageList.h"
#include "cMaterials.h"
#include "modMessage.h"
#include "modModal.h"
#include "services/modServices.h"
#include "controls/CTexNum.h"
#include "controls/cGrid.h"
#include "controls/cPickCombo.h"
#include "windows/DocWindows.h"
#include "windows/frmCICItem.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

void Warn(const QString& text)
{
    modMessage::MsgBox(text, modMessage::OkOnly | modMessage::Exclamation, modMessage::UserTitle);
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, const QRect& at)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(at);
    return l;
}

// No value gives an empty text, so a time that was not entered looks different from an entered
// zero.
QString Plain(const std::optional<Quantity>& q) { return q ? q->ToPlainDisplay() : QString(); }

} // namespace

frmProdConf::frmProdConf(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmProdConf"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    resize(560, 420);
    lblTitle = MakeLabel(this, "lblTitle", QStringLiteral("Titolo della finestra di dialogo"), {10, 10, 540, 22});
    QFont bold = lblTitle->font();
    bold.setBold(true);
    lblTitle->setFont(bold);
    lblLotto = MakeLabel(this, "lblLotto", QStringLiteral("Codice Materiale"), {10, 40, 100, 22});
    txtMatID = new QLineEdit(this);
    txtMatID->setObjectName(QStringLiteral("txtMatID"));
    txtMatID->setGeometry(115, 40, 150, 22);
    txtMatID->setReadOnly(true);
    lblMatDes = MakeLabel(this, "lblMatDes", QStringLiteral("Seleziona materiale"), {275, 40, 275, 22});
    lblMov = MakeLabel(this, "lblMov", QStringLiteral("Q.tà Mov."), {10, 70, 100, 22});
    lblSign = MakeLabel(this, "lblSign", QStringLiteral("+"), {115, 70, 14, 22});
    txtQty = new QLineEdit(this);
    txtQty->setObjectName(QStringLiteral("txtQty"));
    txtQty->setGeometry(130, 70, 135, 22);
    txtQty->setAlignment(Qt::AlignRight);
    // The quantity is named by its caption, not by the sign beside it.
    lblMov->setBuddy(txtQty);
    CTexNum::Attach(txtQty, true)->WholeDigits = CTexNum::QuantityDigits;
    cmbUM = new QComboBox(this);
    cmbUM->setObjectName(QStringLiteral("cmbUM"));
    cmbUM->setGeometry(275, 70, 140, 22);
    cmbUM->setEditable(true);
    // The unit is shown beside the quantity but cannot be changed in this dialog.
    cmbUM->setEnabled(false);
    chkQty = new QCheckBox(QStringLiteral("Conferma quantità"), this);
    chkQty->setObjectName(QStringLiteral("chkQty"));
    chkQty->setGeometry(10, 100, 200, 22);
    // Both confirmations start ticked, which fits the enabled quantity box and grid. The toggled
    // signals connected below fire on a change only, so an unticked start would also need the
    // matching control disabled here.
    chkQty->setChecked(true);
    chkCic = new QCheckBox(QStringLiteral("Conferma ciclo di lavoro"), this);
    chkCic->setObjectName(QStringLiteral("chkCic"));
    chkCic->setGeometry(220, 100, 250, 22);
    chkCic->setChecked(true);
    grdFasi = new cGrid(this);
    grdFasi->setObjectName(QStringLiteral("grdFasi"));
    grdFasi->setGeometry(10, 128, 540, 170);
    lblMatText = MakeLabel(this, "lblMatText", QStringLiteral("Testo conferma"), {10, 304, 200, 22});
    txtEText = new QPlainTextEdit(this);
    txtEText->setObjectName(QStringLiteral("txtEText"));
    txtEText->setGeometry(10, 326, 540, 44);
    cmdOk = new QPushButton(QStringLiteral("Conferma"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setGeometry(370, 380, 86, 28);
    cmdOk->setIcon(App().imlBar16().Icon(QStringLiteral("OK")));
    cmdCancel = new QPushButton(QStringLiteral("Annulla"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setGeometry(464, 380, 86, 28);
    cmdCancel->setIcon(App().imlBar16().Icon(QStringLiteral("Cancel")));

    // Under the fixed head, the phases take the room the window has beyond
    // the text and the buttons.
    auto* layout = new QVBoxLayout(this);
    // The margins repeat the fixed positions set above: 128 is the top of the grid, and 12 is what
    // remains under the buttons, 420 - (380 + 28). The controls of the head are not in the layout
    // and keep their places when the window grows.
    layout->setContentsMargins(10, 128, 10, 12);
    layout->setSpacing(6);
    layout->addWidget(grdFasi, 1);
    layout->addWidget(lblMatText);
    // Takes over the 44 pixels set above before the layout can resize the box, so that extra
    // height goes to the grid.
    txtEText->setFixedHeight(txtEText->height());
    layout->addWidget(txtEText);
    layout->addLayout(DocWindows::ButtonRow({}, {cmdOk, cmdCancel}));

    connect(chkQty, &QCheckBox::toggled, txtQty, &QWidget::setEnabled);
    // The grid takes double clicks exactly while times are confirmed.
    connect(chkCic, &QCheckBox::toggled, grdFasi, &QWidget::setEnabled);
    // Keeps the text to 60 characters, also when pasted. Setting the shortened text fires this
    // signal once more, but then the size is 60 and the test fails, so it does not loop.
    connect(txtEText, &QPlainTextEdit::textChanged, this, [this] {
        const QString t = txtEText->toPlainText();
        if (t.size() > 60)
            txtEText->setPlainText(t.left(60));
    });
    connect(grdFasi, &cGrid::requestEdit, this, [this](int row, int) {
        try {
            grdFasi_DblClick(row);
        } catch (...) {
            modMessage::ReportCurrentError(QStringLiteral("Form frmProdConf->grdFasi_DblClick"));
        }
    });
    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    // Hides rather than closes, like the confirm button; OK tells the caller which of the two
    // ended the dialog.
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        OK = false;
        hide();
    });
}

frmProdConf::~frmProdConf() = default;

// Closing by the window's title bar counts as a cancel, whatever OK held before.
void frmProdConf::closeEvent(QCloseEvent* event)
{
    OK = false;
    QDialog::closeEvent(event);
}

// Empties the grid and the stored times together and creates the columns. It must come before
// AddPhase, which writes into these columns, and clearing only one of the two would break the
// pairing of rows and times.
void frmProdConf::InitForm()
{
    grdFasi->SetRedraw(false);
    grdFasi->clear();
    grdFasi->setRowCount(0);
    grdFasi->setColumnCount(0);
    m_times.clear();
    grdFasi->SetImageList(&App().imlTree());
    struct C
    {
        const char* header;
        int width;
        bool shown;
    };
    // The order must agree with the col constants used to address the cells. The four times and
    // the four units each need adjacent columns, because the code reaches them as colT1 + i and
    // colUm1 + i. The hidden columns carry data of the row that Input returns.
    static const C cols[] = {{"Fase", 50, true},    {"Lav.", 70, true},     {"Cdl", 70, true},      {"T. Attr.", 60, true},
                             {"T. Avv.", 60, true}, {"T. Att.", 60, true},  {"T. Mas.", 60, true},  {"um1", -1, false},
                             {"um2", -1, false},    {"um3", -1, false},     {"um4", -1, false},     {"ptext", -1, false},
                             {"etext", -1, false},  {"matse", -1, false}};
    for (const C& c : cols)
        grdFasi->AddColumn(QString(), QString::fromUtf8(c.header), 0, c.width, c.shown);
    grdFasi->SetRedraw(true);
}

// Adds one phase with its codes and units. The time cells stay empty until the user enters times
// by double click.
void frmProdConf::AddPhase(const OdpExPhase& p)
{
    const int row = grdFasi->AddRow();
    grdFasi->SetCellText(row, colPos, QString::number(p.posNr));
    grdFasi->SetCellText(row, colOper, p.operId);
    grdFasi->SetCellText(row, colCdl, p.cdlId);
    for (int i = 0; i < 4; ++i)
        grdFasi->SetCellText(row, colUm1 + i, p.umtc[i]);
    grdFasi->SetCellText(row, colMatSe, p.matSe);
    // Adds the matching entry without times. Each new grid row needs one, as the row number is
    // used as an index into m_times without a further check.
    m_times.push_back({});
}

// Lets the user enter the four times of one phase in a modal dialog prefilled from the row. Rows
// count from 1, so a click on the header or outside the rows is ignored. If the dialog is not
// confirmed, the row stays as it was.
void frmProdConf::grdFasi_DblClick(int row)
{
    if (row < 1 || row > grdFasi->Rows())
        return;
    cBase* base = App().Base();
    frmCICItem d;
    d.CType = 1;
    d.setWindowTitle(QStringLiteral("Acquisizione tempi di produzione"));
    d.lblTitle->setText(QStringLiteral("Indicare tempi per fase ciclo ") + grdFasi->CellText(row, colPos));
    d.SetTimeDecimals(true);
    d.txtPos->setText(grdFasi->CellText(row, colPos));
    modServices::SetControlTag(d.txtPos, grdFasi->CellText(row, colPos));
    const QString oper = grdFasi->CellText(row, colOper);
    const QString cdl = grdFasi->CellText(row, colCdl);
    // The tag keeps the code while the box shows its description. Without the base object the code
    // itself is shown.
    modServices::SetControlTag(d.cmbLav, oper);
    d.cmbLav->setEditText(base ? base->GetOperText(oper) : oper);
    modServices::SetControlTag(d.cmbCDL, cdl);
    d.cmbCDL->setEditText(base ? base->GetCdlText(cdl) : cdl);
    // Row 1 is entry 0. As a reference, it lets the times read below go straight into the stored
    // row.
    RowTimes& times = m_times[size_t(row - 1)];
    for (int i = 0; i < 4; ++i) {
        // Times entered earlier for this phase appear again, so a second double click corrects
        // them.
        d.txtTmp[i]->setText(Plain(times.t[i]));
        const QString um = grdFasi->CellText(row, colUm1 + i);
        d.cmbUM[i]->setEditText(base && !um.isEmpty() ? base->GetUnitDescription(um) : QString());
        modServices::SetControlTag(d.cmbUM[i], um);
        d.txtUt[i]->hide();
        d.Label[i + 1]->hide();
    }
    d.EText->setPlainText(grdFasi->CellText(row, colEText));
    const QString matSe = grdFasi->CellText(row, colMatSe);
    d.cmbMatID->setEditText(matSe);
    d.cmbMatID->setEnabled(false);
    d.lblMatDes->setText(!matSe.isEmpty() && App().MatMan() ? App().MatMan()->GetMaterialAttr(0, matSe).toString()
                                                            : QString());
    d.udwSeq->setEnabled(false);
    d.txtPos->setReadOnly(true);
    modModal::ShowModal(d);
    if (!d.OK)
        return;
    for (int i = 0; i < 4; ++i) {
        const QString t = d.txtTmp[i]->text().trimmed();
        // An empty box leaves the time already stored for this phase untouched.
        if (t.isEmpty())
            continue;
        // Kept as a value beside the cell text: the confirmation reads the value.
        times.t[i] = Quantity::ParseDisplay(t);
        grdFasi->SetCellText(row, colT1 + i, Plain(times.t[i]));
    }
    grdFasi->SetCellText(row, colEText, d.EText->toPlainText());
    // cmdOk_Click asks for this flag before it lets the work cycle be confirmed.
    mTimesAcquired = true;
}

// Checks the entries in turn and stops with a message at the first problem, leaving the dialog
// open. Only when all checks pass is OK set and the dialog hidden.
void frmProdConf::cmdOk_Click()
{
    // The quantity's checks only while a quantity is confirmed; read in Italian.
    if (!modServices::EndFieldEdits(*this))
        return;
    if (chkQty->isChecked()) {
        if (txtQty->text().trimmed().isEmpty()) {
            Warn(QStringLiteral("Inserire una quantità valida!"));
            return;
        }
        const auto q = CTexNum::Read<Quantity>(txtQty);
        // Covers both a text that cannot be read and a number of zero or less.
        if (!q || *q <= Quantity()) {
            Warn(QStringLiteral("Inserire una quantità maggione di zero!"));
            return;
        }
    }
    if (!chkQty->isChecked() && !chkCic->isChecked()) {
        Warn(QStringLiteral("Selezionare 'Conferma quantità'  o  'Conferma ciclo di lavoro' o tutte e due."));
        return;
    }
    // Ticking the cycle is not enough: at least one time dialog must have been confirmed.
    if (chkCic->isChecked() && !mTimesAcquired) {
        Warn(QStringLiteral("Non sono stati acquisiti tempi!"));
        return;
    }
    OK = true;
    hide();
}

// Collects the text, the cycle flag and one row per phase, also for phases without times. The
// quantity is not part of the result. It changes nothing in the dialog.
cDocProdEx::ConfInput frmProdConf::Input() const
{
    cDocProdEx::ConfInput in;
    in.eText = txtEText->toPlainText();
    in.cic = chkCic->isChecked();
    for (int r = 1; r <= grdFasi->Rows(); ++r) {
        cDocProdEx::ConfTimeRow row;
        row.posNr = grdFasi->CellText(r, colPos).toInt();
        row.operId = grdFasi->CellText(r, colOper);
        row.cdlId = grdFasi->CellText(r, colCdl);
        // Takes the stored values instead of parsing the cell texts again; a time not entered
        // stays without a value.
        row.tcic = m_times[size_t(r - 1)].t;
        for (int i = 0; i < 4; ++i)
            row.umtc[i] = grdFasi->CellText(r, colUm1 + i);
        row.pText = grdFasi->CellText(r, colPText);
        row.eText = grdFasi->CellText(r, colEText);
        row.matSe = grdFasi->CellText(r, colMatSe);
        in.rows.push_back(std::move(row));
    }
    return in;
}
