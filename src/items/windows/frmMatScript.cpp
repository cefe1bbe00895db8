/*
 * Gathers the choices for replacing one item by another and shows the script text built from them.
 * The two item codes are typed or come from the item search, while the state comes only from its
 * picker, which leaves the code in the tag of cmbState. The OK button sends the codes, the three
 * options and the database dialect to cMatScript::Generate. It then shows either the reason for a
 * refusal or the script in txtScript, where it can be edited.
 */
#include "windows/frmMatScript.h"

#include "cApplication.h"
#include "cConditions.h"
#include "cMatScript.h"
#include "cMaterials.h"
#include "clsDB.h"
#include "controls/cPickCombo.h"
#include "modMessage.h"
#include "services/modServices.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Shown beside both code boxes until a pick in PickMaterial puts the item's text there.
const QString NoItem = QStringLiteral("Descrizione materiale");

cPickCombo* CodeCombo(QWidget* parent, const char* name)
{
    auto* c = new cPickCombo(parent);
    c->setObjectName(QLatin1String(name));
    c->setEditable(true);
    return c;
}

QLabel* DescLabel(QWidget* parent, const char* name)
{
    auto* l = new QLabel(NoItem, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

QCheckBox* Option(QWidget* parent, const char* name, const QString& caption)
{
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(QLatin1String(name));
    return c;
}

} // namespace

frmMatScript::frmMatScript(cApplication& app, QWidget* owner)
    : QDialog(owner), m_app(app)
{
    setObjectName(QStringLiteral("frmMatScript"));
    setWindowTitle(QStringLiteral("Generazione script per materiali"));
    auto* layout = new QVBoxLayout(this);

    auto* fraNew = new QGroupBox(QStringLiteral("Codice materiale che sostituisce"), this);
    auto* newRow = new QHBoxLayout(fraNew);
    cmbMatID = CodeCombo(fraNew, "cmbMatID");
    lblMatDes = DescLabel(fraNew, "lblMatDes");
    newRow->addWidget(cmbMatID);
    newRow->addWidget(lblMatDes, 1);
    layout->addWidget(fraNew);

    auto* fraOld = new QGroupBox(QStringLiteral("Codice materiale sostituito"), this);
    auto* oldBox = new QVBoxLayout(fraOld);
    auto* oldRow = new QHBoxLayout;
    cmbMatID2 = CodeCombo(fraOld, "cmbMatID2");
    lblMatDes2 = DescLabel(fraOld, "lblMatDes2");
    oldRow->addWidget(cmbMatID2);
    oldRow->addWidget(lblMatDes2, 1);
    oldBox->addLayout(oldRow);
    auto* stateRow = new QHBoxLayout;
    stateRow->addWidget(new QLabel(QStringLiteral("Imposta Stato"), fraOld));
    cmbState = new cPickCombo(fraOld);
    cmbState->setObjectName(QStringLiteral("cmbState"));
    cmbState->setEditable(true);
    // lineEdit() is null until the combo is editable, so setEditable comes first. Read-only text
    // keeps the shown state in step with the code in the tag, which typing would not change.
    cmbState->lineEdit()->setReadOnly(true);
    stateRow->addWidget(cmbState, 1);
    oldBox->addLayout(stateRow);
    layout->addWidget(fraOld);

    auto* fraOpt = new QGroupBox(QStringLiteral("Opzioni"), this);
    auto* optBox = new QVBoxLayout(fraOpt);
    chk1 = Option(fraOpt, "chk1", QStringLiteral("Sostiusci impiego in distinta"));
    chk2 = Option(fraOpt, "chk2", QStringLiteral("Modifica stato materiale sostituito"));
    chk3 = Option(fraOpt, "chk3", QStringLiteral("Accorpa giacenze di magazzino nel codice che sostituisce"));
    for (QCheckBox* c : {chk1, chk2, chk3})
        optBox->addWidget(c);
    layout->addWidget(fraOpt);

    txtScript = new QPlainTextEdit(this);
    txtScript->setObjectName(QStringLiteral("txtScript"));
    txtScript->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(txtScript, 1);
    cmdOk = new QPushButton(QStringLiteral("Genera Script"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setAutoDefault(false);
    layout->addWidget(cmdOk, 0, Qt::AlignRight);

    connect(cmbMatID, &cPickCombo::dropDown, this, [this] { PickMaterial(cmbMatID, lblMatDes); });
    connect(cmbMatID2, &cPickCombo::dropDown, this, [this] { PickMaterial(cmbMatID2, lblMatDes2); });
    connect(cmbState, &cPickCombo::dropDown, this, [this] { PickState(); });
    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
}

frmMatScript::~frmMatScript() = default;

// The condition limits the search to items whose TIPAP equals PR. A cancelled search returns an
// empty code and leaves the combo and its label as they were.
void frmMatScript::PickMaterial(cPickCombo* combo, QLabel* label)
{
    cConditions cond;
    cond.Add(QStringLiteral("TIPAP"), QStringLiteral("PR"), opEqual, relNone);
    cMaterials* mat = m_app.MatMan();
    const QString code = mat->SearchMaterial(0, QStringLiteral("Ricerca materiale per simulazione"), &cond);
    if (code.isEmpty())
        return;
    combo->setEditText(code);
    const QVariant text = mat->GetMaterialAttr(0, code);
    // An invalid value blanks the label, so the text of an earlier item does not stay beside the
    // new code.
    label->setText(text.isValid() ? text.toString() : QString());
}

void frmMatScript::PickState()
{
    MatchDef def;
    // The tag changes only on a confirmed pick, so a cancelled one keeps the former code.
    if (m_app.MatMan()->SelectMatState(def, cmbState))
        cmbState->setProperty("tag", def.sCode);
}

// Empty until a state has been picked, because an unset property reads as an invalid value.
QString frmMatScript::StateCode() const { return cmbState->property("tag").toString(); }

void frmMatScript::cmdOk_Click()
{
    cMatScript::Options opt;
    opt.bom = chk1->isChecked();
    opt.state = chk2->isChecked();
    opt.stock = chk3->isChecked();
    QString script;
    // The combo texts are read, so typed codes count like picked ones.
    const auto refusal = cMatScript::Generate(cmbMatID->currentText(), cmbMatID2->currentText(), StateCode(), opt,
                                              m_app.DB()->Dialect(), script);
    // On a refusal the method returns before touching txtScript, so a script made earlier stays
    // visible.
    if (refusal != cMatScript::Refusal::None) {
        modMessage::MsgBox(cMatScript::RefusalText(refusal), modMessage::OkOnly, modMessage::ErrorTitle);
        return;
    }
    txtScript->setPlainText(script);
}
