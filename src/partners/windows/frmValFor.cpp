/*
 * Builds the supplier evaluation dialog and moves an Evaluation into its controls with Fill and
 * back out with Read. Each check is a yes, no or N.A. choice that maps to an optional bool, and
 * the score is optional too. cmdOk_Click demands a DDT number and a score, cmdNR_Click just the
 * DDT number; both ask for confirmation before closing. closeEvent refuses ordinary close
 * requests, so the buttons are the intended way out.
 */
#include "windows/frmValFor.h"

#include "cApplication.h"
#include "cImageList.h"
#include "modMessage.h"
#include "services/DialogParts.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Here width is the maximum number of characters, not pixels; 0 keeps the default limit of
// QLineEdit.
QLineEdit* Box(QWidget* parent, const char* name, int width, bool readOnly = false)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    if (width > 0)
        e->setMaxLength(width);
    e->setReadOnly(readOnly);
    return e;
}

// The position in this table is the index of the check in Evaluation::checks and in m_options, so
// reordering the rows would attach stored answers to other captions.
const struct
{
    const char* caption;
    const char* positive;
    const char* negative;
} Checks[cPartnerData::CheckCount] = {
    {"Quantità - Peso", " Si", " No"},           {"Controllo Documentazione", " Si", " No"},
    {"Rispetto termini consegna", " Si", " No"}, {"Esame visivo", " Si", " No"},
    {"Controlli a specifica", " Si", " No"},     {"Caso  Urgente non controllato", " Si", " No"},
    {"Esito del controllo", " Positivo", " Negativo"},
};

} // namespace

frmValFor::frmValFor(cApplication& app, QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("frmValFor"));
    setWindowTitle(QStringLiteral("Valutazione fornitori"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    auto* grid = new QGridLayout(this);
    int row = 0;
    grid->addWidget(new QLabel(QStringLiteral("Fonritore"), this), row, 0);
    txtVendor = Box(this, "txtVendor", 0, true);
    grid->addWidget(txtVendor, row++, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("DDT"), this), row, 0);
    txtDDT = Box(this, "txtDDT", 15);
    grid->addWidget(txtDDT, row, 1);
    grid->addWidget(new QLabel(QStringLiteral("Data"), this), row, 2);
    txtData = Box(this, "txtData", 0, true);
    grid->addWidget(txtData, row++, 3);

    auto* checks = new QGroupBox(QStringLiteral("Controllo Accettazione"), this);
    auto* cg = new QGridLayout(checks);
    // Indexed by the loop up to CheckCount, so it needs an entry for each check; null means no
    // heading above that check.
    const char* const heads[] = {"Servizio", nullptr, nullptr, "Prodotto", nullptr, nullptr, nullptr};
    for (int i = 0; i < cPartnerData::CheckCount; ++i) {
        // Check i owns grid rows 2i and 2i + 1, the first for a heading and the second for its
        // buttons. For i = 3 "Prodotto" goes to row 6 and the choices to row 7. Without a heading
        // the first row stays empty.
        if (heads[i]) {
            cg->addWidget(new QLabel(QString::fromUtf8(heads[i]), checks), 2 * i, 0);
            cg->addWidget(new QLabel(QStringLiteral("Conforme"), checks), 2 * i, 2);
        }
        cg->addWidget(new QLabel(QString::fromUtf8(Checks[i].caption), checks), 2 * i + 1, 1);
        // All the radio buttons share one parent, where Qt would let just one of them be checked.
        // A group per check limits that exclusion to its three buttons.
        auto* group = new QButtonGroup(this);
        const QString n = QString::number(i + 1);
        // Names count from 1: the first check has opt1S, opt1n and opt1NA.
        const QString names[3] = {QStringLiteral("opt") + n + u'S', QStringLiteral("opt") + n + u'n',
                                  QStringLiteral("opt") + n + QStringLiteral("NA")};
        const QString captions[3] = {QString::fromUtf8(Checks[i].positive), QString::fromUtf8(Checks[i].negative),
                                     QStringLiteral(" N.A.")};
        // The second index is fixed as 0 positive, 1 negative and 2 N.A.; Fill and Read rely on
        // it.
        for (int k = 0; k < 3; ++k) {
            auto* b = new QRadioButton(captions[k], checks);
            b->setObjectName(names[k]);
            group->addButton(b);
            cg->addWidget(b, 2 * i + 1, 2 + k);
            m_options[i][k] = b;
        }
        // Starting on N.A. makes a check the user leaves alone read back as having no value.
        m_options[i][2]->setChecked(true);
    }
    grid->addWidget(checks, row++, 0, 1, 4);

    grid->addWidget(new QLabel(QStringLiteral("Valutazione Fornitore"), this), row, 0);
    cmbVal = new QComboBox(this);
    cmbVal->setObjectName(QStringLiteral("cmbVal"));
    cmbVal->addItems(Scores);
    // Filling an empty combo box selects its first entry. Resetting to -1 keeps that from passing
    // as a score the user chose.
    cmbVal->setCurrentIndex(-1);
    grid->addWidget(cmbVal, row, 1);
    grid->addWidget(new QLabel(QStringLiteral("RNC"), this), row, 2);
    txtRCN = Box(this, "txtRCN", 20);
    grid->addWidget(txtRCN, row++, 3);
    grid->addWidget(new QLabel(QStringLiteral("Note"), this), row, 0);
    txtNote = Box(this, "txtNote", 60);
    grid->addWidget(txtNote, row++, 1, 1, 3);

    const QIcon ok = app.imlBar16().Icon(QStringLiteral("OK"));
    cmdOk = new QPushButton(ok, QStringLiteral("Conferma"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdNR = new QPushButton(QStringLiteral("Senza Valutazione"), this);
    cmdNR->setObjectName(QStringLiteral("cmdNR"));
    cmdClose = new QPushButton(ok, QStringLiteral("Chiudi"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->hide();
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter in a text box would
    // then press one of them.
    for (QPushButton* b : {cmdOk, cmdNR, cmdClose})
        b->setAutoDefault(false);
    grid->addWidget(cmdNR, row, 1);
    grid->addWidget(cmdOk, row, 2);
    grid->addWidget(cmdClose, row, 3);

    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(cmdNR, &QPushButton::clicked, this, [this] { cmdNR_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
}

frmValFor::~frmValFor() = default;

// check counts from 1 and which from 0, so Option(1, 2) is the N.A. button of the first check.
// Neither is range-checked.
QRadioButton* frmValFor::Option(int check, int which) const { return m_options[check - 1][which]; }

// Loads the editable values; supplier and date are not touched. DDT and note are overwritten even
// with empty text, whereas a missing score or an empty rcn leaves its control as it was.
void frmValFor::Fill(const cPartnerData::Evaluation& e)
{
    txtDDT->setText(e.ddt);
    txtNote->setText(e.note);
    for (int i = 0; i < cPartnerData::CheckCount; ++i)
        m_options[i][e.checks[i] ? (*e.checks[i] ? 0 : 1) : 2]->setChecked(true);
    // A score is twice its position in the list: 6 selects index 3, and Read turns that back into
    // 6.
    if (e.score)
        cmbVal->setCurrentIndex(*e.score / 2);
    if (!e.rcn.isEmpty())
        txtRCN->setText(e.rcn);
}

// Overwrites the fields that Fill loads and leaves the rest of e alone. N.A. clears the optional;
// otherwise the positive button alone decides between true and false.
void frmValFor::Read(cPartnerData::Evaluation& e) const
{
    e.ddt = txtDDT->text();
    e.note = txtNote->text();
    e.rcn = txtRCN->text();
    for (int i = 0; i < cPartnerData::CheckCount; ++i) {
        if (m_options[i][2]->isChecked())
            e.checks[i].reset();
        else
            e.checks[i] = m_options[i][0]->isChecked();
    }
    // The first entry, index 0, yields a real score of 0, which is different from the cleared
    // value of no selection.
    if (HasScore())
        e.score = cmbVal->currentIndex() * 2;
    else
        e.score.reset();
}

bool frmValFor::HasScore() const { return cmbVal->currentIndex() >= 0; }

bool frmValFor::Question()
{
    return modMessage::MsgBox(QStringLiteral("Confermare e salvare le informazioni digitate?"),
                              modMessage::YesNo | modMessage::Question, modMessage::UserTitle)
        == modMessage::Yes;
}

// Checks the DDT number, then the score, then asks; any failure or an answer other than Yes leaves
// the dialog open with its contents.
void frmValFor::cmdOk_Click()
{
    if (txtDDT->text().isEmpty()) {
        modMessage::MsgBox(QStringLiteral("Digitare n° DDT"), modMessage::OkOnly | modMessage::Exclamation,
                           modMessage::UserTitle);
        return;
    }
    if (!HasScore()) {
        modMessage::MsgBox(QStringLiteral("inserire la valutazione fornitore"),
                           modMessage::OkOnly | modMessage::Exclamation, modMessage::UserTitle);
        return;
    }
    if (!Question())
        return;
    DialogParts::Close(*this, OK, true);
}

// Does not look at the score and does not clear it, so an entry already picked is still there for
// Read. It closes with false, as cmdClose_Click does, so that flag alone does not tell the two
// apart.
void frmValFor::cmdNR_Click()
{
    if (txtDDT->text().isEmpty()) {
        modMessage::MsgBox(QStringLiteral("Digitare n° DDT"), modMessage::OkOnly | modMessage::Exclamation,
                           modMessage::UserTitle);
        return;
    }
    if (!Question())
        return;
    DialogParts::Close(*this, OK, false);
}

void frmValFor::cmdClose_Click() { DialogParts::Close(*this, OK, false); }

// An ignored event makes close() return false and leaves the window open, so code must not count
// on close() to dismiss this dialog.
void frmValFor::closeEvent(QCloseEvent* event) { event->ignore(); }
