#include "windows/frmValForRie.h"

#include "cApplication.h"
#include "cBPartner.h"
#include "cImageList.h"
#include "controls/cGrid.h"
#include "modMessage.h"
#include "services/DialogParts.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int YearCol = 1;
constexpr int ClassCol = 2;
} // namespace

frmValForRie::frmValForRie(cApplication& app, QWidget* owner)
    : QDialog(owner), m_app(app)
{
    setObjectName(QStringLiteral("frmValForRie"));
    setWindowTitle(QStringLiteral("Valutazione"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Gestione valutazione annuale Fornitori"), this));
    grdVal = new cGrid(this);
    grdVal->SetEditsInPlace(true);
    grdVal->setObjectName(QStringLiteral("grdVal"));
    layout->addWidget(grdVal);
    cmbClas = new QComboBox(grdVal);
    cmbClas->setObjectName(QStringLiteral("cmbClas"));
    cmbClas->setEditable(true);
    cmbClas->addItems({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    cmbClas->lineEdit()->setMaxLength(10);
    cmbClas->hide();

    auto* buttons = new QHBoxLayout;
    cmdPrint = new QPushButton(QStringLiteral("Stampa"), this);
    cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    cmdPrint->setToolTip(QStringLiteral("Stampa valutazione annuale"));
    cmdOk = new QPushButton(app.imlBar16().Icon(QStringLiteral("OK")), QStringLiteral("Salva"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->hide();
    cmdCancel = new QPushButton(app.imlBar16().Icon(QStringLiteral("Cancel")), QStringLiteral("Chiudi"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    for (QPushButton* b : {cmdPrint, cmdOk, cmdCancel}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    pInitForm();

    connect(grdVal, &cGrid::requestEdit, this, [this](int row, int col) { BeginEdit(row, col); });
    connect(cmbClas->lineEdit(), &QLineEdit::editingFinished, this, [this] { EndEdit(); });
    connect(cmbClas, &QComboBox::activated, this, [this] { EndEdit(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { cmdPrint_Click(); });
    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

frmValForRie::~frmValForRie() = default;

void frmValForRie::pInitForm()
{
    try {
        grdVal->AddColumn(QStringLiteral("YEAR"), QStringLiteral("Anno"), 0, 100, true);
        grdVal->AddColumn(QStringLiteral("CLASS"), QStringLiteral("Classe"), 0, 100, true);
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Form frmDoc2Mov->pInitForm"));
    }
}

int frmValForRie::AddYear(int year, const QString& cls)
{
    const int row = grdVal->AddRow();
    grdVal->SetCellText(row, YearCol, QString::number(year));
    grdVal->SetCellText(row, ClassCol, cls);
    return row;
}

int frmValForRie::Year(int row) const { return grdVal->CellText(row, YearCol).toInt(); }

QString frmValForRie::Class(int row) const { return grdVal->CellText(row, ClassCol); }

void frmValForRie::BeginEdit(int row, int col)
{
    if (col != ClassCol || row < 1)
        return;
    m_editRow = row;
    cmbClas->setEditText(grdVal->CellText(row, col));
    const QRect cell = grdVal->CellBoundary(row, col);
    cmbClas->setGeometry(cell.left(), cell.top() + (cell.height() - cmbClas->sizeHint().height()) / 2,
                         cell.width() - 2, cmbClas->sizeHint().height());
    cmbClas->show();
    cmbClas->raise();
    cmbClas->setFocus();
}

void frmValForRie::EndEdit()
{
    if (m_editRow < 1)
        return;
    const QString text = cmbClas->currentText();
    if (text != grdVal->CellText(m_editRow, ClassCol))
        grdVal->SetCellText(m_editRow, ClassCol, text);
    CancelEdit();
}

void frmValForRie::CancelEdit()
{
    m_editRow = 0;
    cmbClas->hide();
}

void frmValForRie::cmdPrint_Click()
{
    const int row = grdVal->SelectedRow();
    if (row < 1) {
        modMessage::MsgBox(QStringLiteral("Selezionare l'anno per la stampa"),
                           modMessage::OkOnly | modMessage::Information, modMessage::UserTitle);
        return;
    }
    m_app.BPartner()->PrintValFor(BPSID, Year(row), Class(row));
}

void frmValForRie::cmdOk_Click()
{
    EndEdit();
    DialogParts::Close(*this, OK, true);
}

void frmValForRie::cmdCancel_Click()
{
    CancelEdit();
    DialogParts::Close(*this, OK, false);
}

void frmValForRie::closeEvent(QCloseEvent* event) { event->ignore(); }
