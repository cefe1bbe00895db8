/*
 * Shows the serial numbers in a one-column grid and lays a single line edit over the cell being
 * changed. The grid's edit request and the add button lead to BeginEdit, and m_editRow then holds
 * the row until EndEdit writes the text back or CancelEdit drops it. The event filter ends an edit
 * on Enter, Escape or loss of focus, so code that moves the focus or removes a row has to settle
 * the open edit first. OK carries the outcome, and Serials reads the cells back in row order.
 */
#include "windows/frmSerials.h"

#include "cApplication.h"
#include "cImageList.h"
#include "controls/Line3D.h"
#include "controls/cGrid.h"
#include "modMessage.h"
#include "services/DialogParts.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {
constexpr int SerialCol = 1;

QPushButton* PictureButton(QWidget* parent, const char* name, const QIcon& icon, const QString& tip)
{
    auto* b = new QPushButton(icon, QString(), parent);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(tip);
    // An auto-default button of a dialog is pressed by Enter; here that key must stay with the
    // editor and the grid.
    b->setAutoDefault(false);
    return b;
}
} // namespace

frmSerials::frmSerials(cApplication& app, QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("frmSerials"));
    setWindowTitle(QStringLiteral("Dettaglio numeri di serie"));

    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("Gestione numeri di serie"), this);
    title->setObjectName(QStringLiteral("lblTitle"));
    layout->addWidget(title);
    layout->addWidget(new Line3D(this));

    auto* tools = new QHBoxLayout;
    cmdAdd = PictureButton(this, "cmdAdd", app.imlBar16().Icon(QStringLiteral("ADD")), QStringLiteral("Aggiunge riga"));
    cmdDel = PictureButton(this, "cmdDel", app.imlBar16().Icon(QStringLiteral("DEL")), QStringLiteral("Elmina riga"));
    tools->addWidget(cmdAdd);
    tools->addWidget(cmdDel);
    tools->addStretch();
    layout->addLayout(tools);

    grdSerial = new cGrid(this);
    grdSerial->SetEditsInPlace(true);
    grdSerial->setObjectName(QStringLiteral("grdSerial"));
    layout->addWidget(grdSerial);
    txtEdit = new QLineEdit(grdSerial);
    txtEdit->setObjectName(QStringLiteral("txtEdit"));
    // A comma would split the serial number in two when read back.
    txtEdit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^,]*")), txtEdit));
    txtEdit->installEventFilter(this);
    txtEdit->hide();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    cmdOk = new QPushButton(app.imlBar16().Icon(QStringLiteral("OK")), QStringLiteral("Conferma"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdCancel = new QPushButton(app.imlBar16().Icon(QStringLiteral("Cancel")), QStringLiteral("Annulla"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    for (QPushButton* b : {cmdOk, cmdCancel}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    pInitForm();

    connect(grdSerial, &cGrid::requestEdit, this, [this](int row, int col) { BeginEdit(row, col); });
    connect(cmdAdd, &QPushButton::clicked, this, [this] { cmdAdd_Click(); });
    connect(cmdDel, &QPushButton::clicked, this, [this] { cmdDel_Click(); });
    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

frmSerials::~frmSerials() = default;

void frmSerials::pInitForm()
{
    try {
        grdSerial->SetRedraw(false);
        grdSerial->AddColumn(QString(), QStringLiteral("N° Serie"), 0, 250, true);
        grdSerial->SetRedraw(true);
    } catch (...) {
        grdSerial->SetRedraw(true);
        modMessage::ReportCurrentError(QStringLiteral("Form frmSerials->pInitForm"));
    }
}

// The text goes into the cell as given: the validator and MaxTyped act on the editor alone.
int frmSerials::AddSerial(const QString& text)
{
    const int row = grdSerial->AddRow();
    grdSerial->SetCellText(row, SerialCol, text);
    return row;
}

QStringList frmSerials::Serials() const
{
    QStringList rows;
    // Row numbers start at 1, and a blank row yields an empty string, so the list has one entry
    // per row.
    for (int r = 1; r <= grdSerial->Rows(); ++r)
        rows << grdSerial->CellText(r, SerialCol);
    return rows;
}

void frmSerials::BeginEdit(int row, int col)
{
    if (col != SerialCol || row < 1 || row > grdSerial->Rows())
        return;
    // Moving from row 2 to row 5 must store row 2's text before m_editRow changes, or it would
    // land in row 5.
    if (Editing())
        EndEdit();
    m_editRow = row;
    const QString text = grdSerial->CellText(row, col);
    txtEdit->setMaxLength(MaxTyped);
    txtEdit->setText(text);
    // The starting text travels with the editor, so EndEdit can tell a changed cell from an
    // untouched one.
    txtEdit->setProperty("tag", text);
    txtEdit->setFont(grdSerial->font());
    const QRect cell = grdSerial->CellBoundary(row, col);
    const int h = txtEdit->sizeHint().height();
    // Centres the editor in the cell, 2 pixels lower: top 40, cell height 30 and editor height 20
    // give 40 + 2 + 5 = 47.
    txtEdit->setGeometry(cell.left() + 2, cell.top() + 2 + (cell.height() - h) / 2, cell.width() - 2, h);
    txtEdit->show();
    txtEdit->raise();
    txtEdit->setFocus();
}

void frmSerials::EndEdit()
{
    if (!Editing())
        return;
    const QString text = txtEdit->text();
    // Starting from "A1", a typed "A2" is written; "A1" again or an emptied editor leaves the cell
    // at "A1".
    if (text != txtEdit->property("tag").toString() && !text.isEmpty())
        grdSerial->SetCellText(m_editRow, SerialCol, text);
    CancelEdit();
}

void frmSerials::CancelEdit()
{
    // The row is cleared before hiding, because hiding a focused editor sends FocusOut: with
    // Editing() still true the filter would call EndEdit and store the text Escape meant to drop.
    m_editRow = 0;
    txtEdit->hide();
}

bool frmSerials::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtEdit) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Enter ends the edit here: passed on, the grid would open it again.
            if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
                if (key == Qt::Key_Escape)
                    CancelEdit();
                else
                    EndEdit();
                grdSerial->setFocus();
                return true;
            }
        }
        // Leaving the editor by mouse or Tab keeps the text; the Editing() test skips the FocusOut
        // caused by CancelEdit itself.
        if (event->type() == QEvent::FocusOut && Editing())
            EndEdit();
    }
    return QDialog::eventFilter(watched, event);
}

void frmSerials::cmdAdd_Click()
{
    const int row = grdSerial->AddRow();
    grdSerial->SetSelectedRow(row);
    BeginEdit(row, SerialCol);
}

void frmSerials::cmdDel_Click()
{
    const int row = grdSerial->SelectedRow();
    if (row < 1)
        return;
    // The open edit is dropped before the question takes the focus and before a removal moves the
    // rows up, after which m_editRow would point at a different row.
    if (Editing())
        CancelEdit();
    const auto answer = modMessage::MsgBox(
        QStringLiteral("Eliminare la riga con N serie: ") + grdSerial->CellText(row, SerialCol) + QStringLiteral("?"),
        modMessage::YesNo | modMessage::Question, modMessage::UserTitle);
    if (answer != modMessage::No)
        grdSerial->RemoveRow(row);
}

void frmSerials::cmdOk_Click()
{
    // An edit still open is the user's last change: it counts.
    EndEdit();
    DialogParts::Close(*this, OK, true);
}

void frmSerials::cmdCancel_Click()
{
    // Dropped before closing, since the focus lost on closing would otherwise commit it.
    CancelEdit();
    DialogParts::Close(*this, OK, false);
}

void frmSerials::closeEvent(QCloseEvent* event)
{
    CancelEdit();
    OK = false;
    QDialog::closeEvent(event);
}
