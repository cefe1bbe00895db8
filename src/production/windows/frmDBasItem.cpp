#include "windows/frmDBasItem.h"

#include "cApplication.h"
#include "cBase.h"
#include "cDisBas.h"
#include "cImageList.h"
#include "cMaterials.h"
#include "controls/CTexNum.h"
#include "controls/Line3D.h"
#include "controls/cPickCombo.h"
#include "modMessage.h"
#include "services/modServices.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <functional>
#include <optional>

namespace {

const QString Place = QStringLiteral("Form frmDBasItem->");

// Every handler reports at its boundary: nothing leaves a Qt event handler.
template <class F>
void Guarded(const char* handler, F&& step)
{
    try {
        step();
    } catch (...) {
        modMessage::ReportCurrentError(Place + QLatin1String(handler));
    }
}

QLabel* Label(QWidget* parent, const char* name, const QString& text, QRect at)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(at);
    return l;
}

QLineEdit* Box(QWidget* parent, const char* name, QRect at)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setGeometry(at);
    return e;
}

// A double click on a combo box's edit field.
class DoubleClickFilter : public QObject
{
public:
    DoubleClickFilter(QObject* parent, std::function<void()> fn) : QObject(parent), m_fn(std::move(fn)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonDblClick)
            m_fn();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_fn;
};

} // namespace

frmDBasItem::frmDBasItem(QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("frmDBasItem"));
    setWindowTitle(QStringLiteral("Dialog Form"));
    setFixedSize(520, 330);

    lblTitle = Label(this, "lblTitle", QStringLiteral("Titolo della finestra di dialogo"), {12, 8, 496, 28});
    hLine1 = new Line3D(this);
    hLine1->setObjectName(QStringLiteral("hLine1"));
    hLine1->setGeometry(0, 40, 520, 2);

    frame = new QGroupBox(QStringLiteral("Frame della Finesta di dialogo"), this);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setGeometry(8, 48, 504, 228);

    Label(frame, "lblSequence", QStringLiteral("Sequenza"), {10, 22, 110, 22});
    txtSequence = Box(frame, "txtSequence", {124, 22, 60, 22});
    udwSeq = new QWidget(frame);
    udwSeq->setObjectName(QStringLiteral("udwSeq"));
    udwSeq->setGeometry(186, 22, 18, 22);
    udwSeqUp = new QToolButton(udwSeq);
    udwSeqUp->setObjectName(QStringLiteral("udwSeqUp"));
    udwSeqUp->setArrowType(Qt::UpArrow);
    udwSeqUp->setGeometry(0, 0, 18, 11);
    udwSeqDown = new QToolButton(udwSeq);
    udwSeqDown->setObjectName(QStringLiteral("udwSeqDown"));
    udwSeqDown->setArrowType(Qt::DownArrow);
    udwSeqDown->setGeometry(0, 11, 18, 11);

    lblPos = Label(frame, "lblPos", QStringLiteral("Posizione"), {220, 22, 100, 22});
    txtPos = Box(frame, "txtPos", {324, 22, 80, 22});
    txtMatEs = Box(frame, "txtMatEs", {324, 22, 170, 22});

    Label(frame, "lblMatID", QStringLiteral("Codice Articolo"), {10, 54, 110, 22});
    cmbMatID = new QComboBox(frame);
    cmbMatID->setObjectName(QStringLiteral("cmbMatID"));
    cmbMatID->setEditable(true);
    cmbMatID->setGeometry(124, 54, 200, 22);
    lblMatDes = Label(frame, "lblMatDes", QStringLiteral("Descrizione materiale"), {124, 80, 370, 22});

    Label(frame, "lblQty", QStringLiteral("Quantità Posizione"), {10, 112, 110, 22});
    txtQty = Box(frame, "txtQty", {124, 112, 100, 22});
    cmbUM = new cPickCombo(frame);
    cmbUM->setObjectName(QStringLiteral("cmbUM"));
    cmbUM->setEditable(true);
    cmbUM->setGeometry(230, 112, 170, 22);

    Label(frame, "lblPText", QStringLiteral("Testo distinta base"), {10, 144, 110, 22});
    txtPText = Box(frame, "txtPText", {124, 144, 370, 22});

    hLine2 = new Line3D(this);
    hLine2->setObjectName(QStringLiteral("hLine2"));
    hLine2->setGeometry(0, 282, 520, 2);

    // Form load: the pictures, then the three numeric boxes.
    cmdOk = new QPushButton(App().imlBar16().Icon(QStringLiteral("OK")), QStringLiteral("Conferma"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setAutoDefault(false);
    cmdOk->setGeometry(300, 292, 100, 30);
    cmdCancel = new QPushButton(App().imlBar16().Icon(QStringLiteral("Cancel")), QStringLiteral("Annulla"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);
    cmdCancel->setGeometry(408, 292, 100, 30);

    NumQty = new CTexNum(this);
    NumQty->IsDecimal = true;
    NumQty->Min = 1;
    NumQty->SelectOnEntry = true;
    NumQty->SetTextBox(txtQty);
    NumProg = new CTexNum(this);
    NumProg->Min = 0;
    NumProg->SelectOnEntry = true;
    NumProg->FormatMask = QStringLiteral("000");
    NumProg->SetTextBox(txtPos);
    NumSeq = new CTexNum(this);
    NumSeq->Min = 1;
    NumSeq->Max = 999;
    NumSeq->SelectOnEntry = true;
    NumSeq->FormatMask = QStringLiteral("000");
    NumSeq->SetTextBox(txtSequence);

    connect(cmdOk, &QPushButton::clicked, this, [this] { Guarded("cmdOk_Click", [this] { cmdOk_Click(); }); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { Guarded("cmdCancel_Click", [this] { cmdCancel_Click(); }); });
    connect(udwSeqUp, &QToolButton::clicked, this, [this] { Guarded("udwSeq_UpClick", [this] { udwSeq_UpClick(); }); });
    connect(udwSeqDown, &QToolButton::clicked, this,
            [this] { Guarded("udwSeq_DownClick", [this] { udwSeq_DownClick(); }); });
    connect(cmbUM, &cPickCombo::dropDown, this, [this] { Guarded("cmbUM_DropDown", [this] { cmbUM_DropDown(); }); });
    cmbMatID->lineEdit()->installEventFilter(new DoubleClickFilter(
        this, [this] { Guarded("cmbMatID_DblClick", [this] { cmbMatID_DblClick(); }); }));
}

frmDBasItem::~frmDBasItem() = default;

void frmDBasItem::cmdOk_Click()
{
    if (mDisBas && mDisBas->ValidateItem(*this)) {
        OK = true;
        hide();
        done(QDialog::Accepted);
    }
}

void frmDBasItem::cmdCancel_Click()
{
    OK = false;
    hide();
    done(QDialog::Rejected);
}

namespace {

// The value of a numeric text; none for any other text.
std::optional<long long> Numeric(const QString& text)
{
    bool ok = false;
    const long long n = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<long long>(n) : std::nullopt;
}

} // namespace

void frmDBasItem::udwSeq_UpClick()
{
    const auto n = Numeric(txtSequence->text());
    txtSequence->setText(n ? QString::number(*n + 1) : QStringLiteral("1"));
}

void frmDBasItem::udwSeq_DownClick()
{
    const auto n = Numeric(txtSequence->text());
    if (!n)
        txtSequence->setText(QStringLiteral("1"));
    else if (*n > 1)
        txtSequence->setText(QString::number(*n - 1));
}

void frmDBasItem::cmbUM_DropDown()
{
    MatchDef def;
    def.sCode = modServices::ControlTag(cmbUM);
    if (App().Base() && App().Base()->GetUnitValue(def, UmType, cmbUM))
        modServices::SetControlTag(cmbUM, def.sCode);
}

void frmDBasItem::cmbMatID_DblClick()
{
    const QString code = cmbMatID->currentText();
    if (!code.isEmpty() && App().MatMan())
        App().MatMan()->ShowMaterial(code, false);
}
