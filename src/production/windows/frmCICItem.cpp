/*
 * Shows and checks one phase of a work cycle in a fixed-size dialog: its number, operation, work
 * centre, four times, item and texts. The combo boxes for operation, work centre and units show
 * readable text while the code behind it sits in the control's tag, which the drop-down handlers
 * read and update. CTexNum objects attached to the text boxes govern numeric entry. On
 * confirmation the phase number is checked first, then either the cycle in mCIC validates the
 * window or, without a cycle, the dialog makes its own minimum checks. The outcome is left in OK.
 */
#include "windows/frmCICItem.h"

#include "Fixed.h"
#include "ValueBounds.h"
#include "cApplication.h"
#include "cCicLav.h"
#include "cMaterials.h"
#include "controls/CTexNum.h"
#include "controls/Line3D.h"
#include "controls/cPickCombo.h"
#include "modMessage.h"
#include "services/modServices.h"
#include "windows/DocWindows.h"
#include "windows/ProdEditParts.h"
#include "services/DialogParts.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include <optional>

namespace {

const QString Place = QStringLiteral("Form frmCICItem->");

// Every handler reports at its boundary: nothing leaves a Qt event handler.
template <class F>
void Guarded(const char* handler, F&& step)
{
    DocWindows::Guarded(Place, handler, std::forward<F>(step));
}

QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& text, QRect at)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setGeometry(at);
    return l;
}

QLineEdit* Box(QWidget* parent, const QString& name, QRect at)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setGeometry(at);
    return e;
}

// Editable, so that handlers can put text in with setEditText and the double-click hook can reach
// the inner line edit.
cPickCombo* Combo(QWidget* parent, const QString& name, QRect at)
{
    auto* c = new cPickCombo(parent);
    c->setObjectName(name);
    c->setEditable(true);
    c->setGeometry(at);
    return c;
}

using prod_windows::Numeric;

} // namespace

frmCICItem::frmCICItem(QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("frmCICItem"));
    setWindowTitle(QStringLiteral("Dialog Form"));
    // The size never changes, so the positions below are plain pixels and no resizing layout is
    // needed.
    setFixedSize(600, 520);

    Pic = MakeLabel(this, QStringLiteral("Pic"), QString(), {8, 8, 32, 32});
    lblTitle = MakeLabel(this, QStringLiteral("lblTitle"), QStringLiteral("Titolo della finestra di dialogo"),
                         {48, 8, 540, 32});
    hLine1 = new Line3D(this);
    hLine1->setObjectName(QStringLiteral("hLine1"));
    hLine1->setGeometry(0, 44, 600, 2);

    frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setGeometry(8, 50, 584, 418);

    // Row 1: the number with its arrows, the instruction.
    lblPos = MakeLabel(frame, QStringLiteral("lblPos"), QStringLiteral("Fase"), {10, 14, 110, 22});
    txtPos = Box(frame, QStringLiteral("txtPos"), {124, 14, 50, 22});
    // The two arrow buttons come back through the last two arguments and are connected further
    // down, so this call has to come before those connections.
    udwSeq = prod_windows::SequenceArrows(frame, {176, 14, 18, 22}, udwSeqUp, udwSeqDown);
    MakeLabel(frame, QStringLiteral("Label8"), QStringLiteral("Istruzione:"), {210, 14, 80, 22});
    txtPText = Box(frame, QStringLiteral("txtPText"), {294, 14, 280, 22});
    txtPText->setMaxLength(80);

    // Rows 2 and 3: operation and work centre.
    MakeLabel(frame, QStringLiteral("Label5"), QStringLiteral("Lavorazione"), {10, 44, 110, 22});
    cmbLav = Combo(frame, QStringLiteral("cmbLav"), {124, 44, 300, 22});
    MakeLabel(frame, QStringLiteral("Label6"), QStringLiteral("Centro di Lavoro"), {10, 74, 110, 22});
    cmbCDL = Combo(frame, QStringLiteral("cmbCDL"), {124, 74, 300, 22});

    // Rows 4 to 7: the four times with their units and quantity bases.
    static const char* const timeCaptions[4] = {"Tempo Setup", "Tempo Avvio", "Tempo Lavoraz.", "Tempo Mascher."};
    static const char* const timeLabels[4] = {"Label12", "Label1", "Label3", "Label4"};
    // Each pass builds one row, 30 pixels below the last. The arrays count from 0 but the object
    // names from 1: i = 2 gives y = 164 and the names txtTmp3, cmbUM3 and txtUt3.
    for (int i = 0; i < 4; ++i) {
        const int y = 104 + i * 30;
        const QString n = QString::number(i + 1);
        MakeLabel(frame, QLatin1String(timeLabels[i]), QString::fromUtf8(timeCaptions[i]), {10, y, 110, 22});
        txtTmp[i] = Box(frame, QStringLiteral("txtTmp") + n, {124, y, 80, 22});
        cmbUM[i] = Combo(frame, QStringLiteral("cmbUM") + n, {208, y, 120, 22});
        cmbUM[i]->setEditText(QStringLiteral("Minuti"));
        // The visible text and the stored code are separate, so a default has to set both: the
        // user reads Minuti, the tag holds MIN.
        modServices::SetControlTag(cmbUM[i], QStringLiteral("MIN"));
        txtUt[i] = Box(frame, QStringLiteral("txtUt") + n, {334, y, 50, 22});
        txtUt[i]->setText(QStringLiteral("1"));
        // Shifted by one because Label[0] is the caption of the item code, created further down.
        // The first row's caption differs from the other three.
        Label[i + 1] = MakeLabel(frame, QStringLiteral("Label%1").arg(i + 1),
                                 i == 0 ? QStringLiteral("div") : QStringLiteral("N°Pzi"), {388, y, 50, 22});
    }
    // The setup time shows no quantity base. Its box and label are hidden but still exist, with
    // the text 1, so loops over all four rows need no special case.
    txtUt[0]->hide();
    Label[1]->hide();
    MakeLabel(frame, QStringLiteral("Label10"), QStringLiteral("N° Operazioni"), {440, 104, 90, 22});
    txtNFQty = Box(frame, QStringLiteral("txtNFQty"), {530, 104, 44, 22});
    txtNFQty->setMaxLength(4);
    txtNFQty->setText(QStringLiteral("1"));

    // Rows 8 to 11: the item of the phase and the two long texts.
    Label[0] = MakeLabel(frame, QStringLiteral("Label0"), QStringLiteral("Codice Articolo"), {10, 228, 110, 22});
    cmbMatID = Combo(frame, QStringLiteral("cmbMatID"), {124, 228, 220, 22});
    MakeLabel(frame, QStringLiteral("Label2"), QStringLiteral("Testo fase"), {10, 256, 110, 22});
    lblMatDes = MakeLabel(frame, QStringLiteral("lblMatDes"), QStringLiteral("Descrizione materiale"),
                          {124, 256, 450, 22});
    MakeLabel(frame, QStringLiteral("Label7"), QStringLiteral("Descrizione"), {10, 284, 110, 22});
    EText = new QPlainTextEdit(frame);
    EText->setObjectName(QStringLiteral("EText"));
    EText->setGeometry(124, 284, 450, 60);
    MakeLabel(frame, QStringLiteral("Label9"), QStringLiteral("Controllo"), {10, 350, 110, 22});
    txtCtext = new QPlainTextEdit(frame);
    txtCtext->setObjectName(QStringLiteral("txtCtext"));
    txtCtext->setGeometry(124, 350, 450, 60);

    hLine2 = new Line3D(this);
    hLine2->setObjectName(QStringLiteral("hLine2"));
    hLine2->setGeometry(0, 474, 600, 2);

    // Form load: the pictures, the numeric behaviours.
    cmdOk = DocWindows::Button(this, "cmdOk", QStringLiteral("Conferma"), "OK", {380, 482, 100, 30});
    cmdCancel = DocWindows::Button(this, "cmdCancel", QStringLiteral("Annulla"), "Cancel", {488, 482, 100, 30});

    // These four objects are kept in NumQty because SetTimeDecimals changes them later. The ones
    // attached to the quantity bases and to txtNFQty are set up once and not stored.
    for (int i = 0; i < 4; ++i) {
        NumQty[i] = new CTexNum(this);
        NumQty[i]->SelectOnEntry = true;
        NumQty[i]->Min = 1;
        NumQty[i]->WholeDigits = CTexNum::QuantityDigits;
        NumQty[i]->SetTextBox(txtTmp[i]);
    }
    // The pieces each time refers to are captioned by the label after them.
    for (int i = 0; i < 4; ++i) {
        Label[i + 1]->setBuddy(txtUt[i]);
        CTexNum::Attach(txtUt[i], true)->WholeDigits = CTexNum::QuantityDigits;
    }
    CTexNum::Attach(txtNFQty, false);
    NumSeq = new CTexNum(this);
    NumSeq->FormatMask = QStringLiteral("000");
    NumSeq->SelectOnEntry = true;
    NumSeq->Min = 1;
    // The same limit is tested again in cmdOk_Click, so entry and confirmation agree on the
    // highest phase number.
    NumSeq->Max = MaxPhase;
    NumSeq->SetTextBox(txtPos);

    connect(cmdOk, &QPushButton::clicked, this, [this] { Guarded("cmdOk_Click", [this] { cmdOk_Click(); }); });
    connect(cmdCancel, &QPushButton::clicked, this,
            [this] { Guarded("cmdCancel_Click", [this] { cmdCancel_Click(); }); });
    connect(udwSeqUp, &QToolButton::clicked, this, [this] { Guarded("udwSeq_UpClick", [this] { udwSeq_UpClick(); }); });
    connect(udwSeqDown, &QToolButton::clicked, this,
            [this] { Guarded("udwSeq_DownClick", [this] { udwSeq_DownClick(); }); });
    connect(cmbLav, &cPickCombo::dropDown, this, [this] { Guarded("cmbLav_DropDown", [this] { cmbLav_DropDown(); }); });
    connect(cmbCDL, &cPickCombo::dropDown, this, [this] { Guarded("cmbCDL_DropDown", [this] { cmbCDL_DropDown(); }); });
    // The index is captured by value: the loop variable is gone by the time a list is opened.
    for (int i = 0; i < 4; ++i)
        connect(cmbUM[i], &cPickCombo::dropDown, this,
                [this, i] { Guarded("cmbUM_DropDown", [this, i] { cmbUM_DropDown(i); }); });
    connect(cmbMatID, &cPickCombo::dropDown, this,
            [this] { Guarded("cmbMatID_DropDown", [this] { cmbMatID_DropDown(); }); });
    // Mouse events over the text of an editable combo box go to its inner line edit, so that is
    // the widget to watch.
    prod_windows::OnDoubleClick(cmbMatID->lineEdit(), this,
                                [this] { Guarded("cmbMatID_DblClick", [this] { cmbMatID_DblClick(); }); });
}

frmCICItem::~frmCICItem() = default;

// Switches all four time boxes together between whole and decimal numbers; the quantity bases are
// not affected.
void frmCICItem::SetTimeDecimals(bool on)
{
    for (CTexNum* n : NumQty)
        n->IsDecimal = on;
}

// Reads a box as a quantity. After trimming, an optional box holding only blanks gives nullopt,
// which keeps "not given" apart from zero. A required box that is blank still goes to
// ValueBounds::Read, which then deals with the empty text.
std::optional<Quantity> frmCICItem::Number(const QLineEdit* box, bool required)
{
    const QString text = box->text().trimmed();
    if (text.isEmpty() && !required)
        return std::nullopt;
    // The name passed on for the value comes from the box's CTexNum when it has one, otherwise
    // from the widget's object name, so a box without a numeric rule can be read too.
    const CTexNum* rule = CTexNum::Of(box);
    return ValueBounds::Read<Quantity::Scale>(text, rule ? rule->FieldName() : box->objectName(), QString(),
                                              ValueBounds::Bound::NotBelowZero);
}

// Each failed check returns with the window still open and the entries untouched. Only a path that
// passes them all reaches DialogParts::Close with true.
void frmCICItem::cmdOk_Click()
{
    // Comes first so that the checks below read fields whose editing is finished; a false answer
    // stops the confirmation.
    if (!modServices::EndFieldEdits(*this))
        return;
    // (1) A new or changed number: within the range, and free among the phases.
    const QString tag = modServices::ControlTag(txtPos);
    // The tag of txtPos keeps the number the phase was opened with, and 0 stands in when it holds
    // no number.
    const long long opened = Numeric(tag).value_or(0);
    const auto typed = Numeric(txtPos->text());
    // An unchanged number skips these checks, since the phase would otherwise collide with its own
    // entry in rsCIC. Opened as 10 and still 10, it passes; changed to 20, it must be in range and
    // unused. A blank tag means a new phase, which is always checked.
    if (tag.trimmed().isEmpty() || !typed || *typed != opened) {
        if (!typed || *typed < 1 || *typed > MaxPhase) {
            // The message spells out the limits as text while the test uses MaxPhase, so a change
            // of the limit has to reach both.
            modMessage::Warn(QStringLiteral("Indicare un numero di fase compreso tra 1 e 999."));
            return;
        }
        // Without a phase list there is nothing to compare with, and the number needs only to be
        // in range.
        if (rsCIC) {
            for (const cCycleStore::Phase& p : *rsCIC) {
                if (p.posNr == *typed) {
                    modMessage::Warn(QStringLiteral("Esiste già la fase:  '") + txtPos->text() +
                            QStringLiteral("'. Modificare il numero di fase"));
                    return;
                }
            }
        }
    }
    // (3) A phase of a work cycle: the cycle's own check.
    if (mCIC) {
        // The cycle receives the whole window and reads what it needs from it. The checks further
        // down are not run in this case, so a rule meant for both cases has to be placed above
        // this point.
        if (!mCIC->ValidateItem(*this))
            return;
        DialogParts::Close(*this, OK, true);
        return;
    }
    // (2) A phase of no work cycle needs its operation, work centre and a time.
    if (modServices::ControlTag(cmbLav).isEmpty() || modServices::ControlTag(cmbCDL).isEmpty()) {
        // The condition looks at the tags, not at the visible text: words typed into the combo box
        // without a code behind them do not count.
        modMessage::Warn(QStringLiteral("E' necessario indicare la lavorazione ed il centro di lavoro"));
        return;
    }
    // One time other than zero is enough, whichever row it is in. Boxes reading blank, 0, 12 and
    // blank pass; four blanks or zeros do not, because a box that yields no value counts as no
    // time.
    bool anyTime = false;
    for (QLineEdit* t : txtTmp) {
        const auto v = CTexNum::Read<Quantity>(t);
        anyTime = anyTime || (v && !v->IsZero());
    }
    if (!anyTime) {
        modMessage::Warn(QStringLiteral("E' necessario indicare almeno un tempo per la fase"));
        return;
    }
    DialogParts::Close(*this, OK, true);
}

void frmCICItem::cmdCancel_Click() { DialogParts::Close(*this, OK, false); }

void frmCICItem::closeEvent(QCloseEvent* event)
{
    // Closing from the title bar passes through here as well and so counts as a cancel.
    OK = false;
    QDialog::closeEvent(event);
}

// The arrows work on the text of txtPos only; whether the new number is free is not decided until
// cmdOk_Click.
void frmCICItem::udwSeq_UpClick() { prod_windows::SequenceUp(txtPos); }

void frmCICItem::udwSeq_DownClick() { prod_windows::SequenceDown(txtPos); }

void frmCICItem::cmbLav_DropDown()
{
    // The present code goes into the lookup through def and the chosen one comes back the same
    // way. The tag is written only when the lookup returns true, so an abandoned choice keeps the
    // earlier code. cmbCDL_DropDown follows the same pattern.
    MatchDef def;
    def.sCode = modServices::ControlTag(cmbLav);
    if (App().MatMan() && App().MatMan()->GetOperationCode(def, cmbLav))
        modServices::SetControlTag(cmbLav, def.sCode);
}

void frmCICItem::cmbCDL_DropDown()
{
    MatchDef def;
    def.sCode = modServices::ControlTag(cmbCDL);
    if (App().MatMan() && App().MatMan()->GetCDLCode(def, cmbCDL))
        modServices::SetControlTag(cmbCDL, def.sCode);
}

// All four rows choose from the same unit type, UmType. The index is the row counted from 0, and
// at() throws on a bad one instead of reading past the array.
void frmCICItem::cmbUM_DropDown(int index) { prod_windows::PickUnit(cmbUM.at(size_t(index)), UmType); }

void frmCICItem::cmbMatID_DropDown()
{
    if (!App().MatMan())
        return;
    // An empty code means nothing was chosen, and the item and its description then stay as they
    // were.
    const QString code = App().MatMan()->SearchMaterial(0, QString());
    if (code.isEmpty())
        return;
    // The code itself is the visible text here, with no tag involved, and cmbMatID_DblClick reads
    // it back from there. The description is replaced in the same step so that the two keep
    // matching.
    cmbMatID->setEditText(code);
    lblMatDes->setText(App().MatMan()->GetMaterialAttr(0, code).toString());
}

void frmCICItem::cmbMatID_DblClick()
{
    // Trimming makes a box with only blanks count as empty, so no item is opened for it. A CType
    // of 2 turns the double click off altogether.
    const QString code = cmbMatID->currentText().trimmed();
    if (CType != 2 && !code.isEmpty() && App().MatMan())
        App().MatMan()->ShowMaterial(code, false);
}
