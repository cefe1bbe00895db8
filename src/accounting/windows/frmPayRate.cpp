/*
 * Edits the instalments of a payment condition in a grid and writes them back together once their
 * shares add up to 100. The condition's key sits in the combo's tag, from which both loading and
 * saving read it. One floating line edit serves the days, share and text cells: BeginEdit places
 * it over a cell, EndEdit stores or refuses its text, and m_editRow stays above 0 while it is
 * open. Adding a row, saving or opening another cell ends the current edit first and gives up if
 * it is still open afterwards. The instalments last read or saved are kept and handed to the next
 * save beside the new rows.
 */
#include "windows/frmPayRate.h"

#include "cApplication.h"
#include "cBase.h"
#include "cFIPosting.h"
#include "cImageList.h"
#include "clsDB.h"
#include "controls/CTexNum.h"
#include "controls/Line3D.h"
#include "controls/cGrid.h"
#include "modMessage.h"
#include "services/modServices.h"

#include <QGroupBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// "Giorni" as a number: its leading digits, 0 for none.
int LeadingDays(const QString& text)
{
    // "30 gg" gives 30, while "gg 30" and "-5" give 0 because the first character is no digit. A
    // run of digits too long for an int also gives 0, as toInt fails. pSaveRate treats 0 as days
    // not entered.
    const QString t = text.trimmed();
    int i = 0;
    while (i < t.size() && t.at(i).isDigit())
        ++i;
    return i == 0 ? 0 : t.left(i).toInt();
}

void Exclaim(const QString& text)
{
    modMessage::MsgBox(text, modMessage::OkOnly | modMessage::Exclamation, modMessage::UserTitle);
}

} // namespace

frmPayRate::frmPayRate(cApplication& app, QWidget* owner) : QDialog(owner), m_app(app)
{
    setObjectName(QStringLiteral("frmPayRate"));
    setWindowTitle(QStringLiteral("Contabilità"));

    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(QStringLiteral("Gestione scadenze condizioni di pagamento"), this);
    heading->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(heading);

    auto* frame = new QGroupBox(QStringLiteral("Dati documento contabile"), this);
    frame->setObjectName(QStringLiteral("frame"));
    auto* inner = new QGridLayout(frame);
    inner->addWidget(new QLabel(QStringLiteral("Condizione i pagamento"), frame), 0, 0);
    cmbCPag = new cCommandCombo(frame);
    cmbCPag->setObjectName(QStringLiteral("cmbCPag"));
    cmbCPag->setEditable(true);
    // The condition can be changed by the user through the drop-down alone, so the text on show
    // and the key in the tag stay together.
    cmbCPag->lineEdit()->setReadOnly(true);
    modServices::SetControlTag(cmbCPag, QString());
    cmbCPag->onDropDown = [this] { cmbCPag_DropDown(); };
    inner->addWidget(cmbCPag, 0, 1);
    auto* hLine1 = new Line3D(frame);
    hLine1->setObjectName(QStringLiteral("hLine1"));
    inner->addWidget(hLine1, 1, 0, 1, 2);
    grdPay = new cGrid(frame);
    grdPay->SetEditsInPlace(true);
    grdPay->setObjectName(QStringLiteral("grdPay"));
    inner->addWidget(grdPay, 2, 0, 1, 2);
    layout->addWidget(frame);

    // The editor is a child of the grid, so the rectangle of a cell in grid coordinates can be
    // used directly as its geometry.
    txtEdit = new QLineEdit(grdPay);
    txtEdit->setObjectName(QStringLiteral("txtEdit"));
    txtEdit->installEventFilter(this);
    txtEdit->hide();
    // Mouse presses on the cells reach the viewport and not the grid widget, so the filter for the
    // end-of-month mark has to sit there.
    grdPay->viewport()->installEventFilter(this);
    // Days and shares are edited under the number boxes' rule: a text that
    // is no number stays in the editor, refused by its column.
    m_num = new CTexNum(this);
    m_num->SelectOnEntry = true;
    // The number box takes Enter before the window sees it.
    connect(m_num, &CTexNum::EnterPressed, this, [this] {
        // EndEdit sets m_editRow to 0 when it closes the editor, which is what the next test looks
        // for.
        EndEdit();
        if (m_editRow == 0)
            grdPay->setFocus();
    });

    auto* buttons = new QHBoxLayout;
    cmdAdd = modAccWindows::PictureButton(app, this, "cmdAdd", "ADD", QStringLiteral("Aggiunge riga"));
    cmdDel = modAccWindows::PictureButton(app, this, "cmdDel", "DEL", QStringLiteral("Elmina riga"));
    buttons->addWidget(cmdAdd);
    buttons->addWidget(cmdDel);
    modAccWindows::AddOkCancel(app, this, buttons, QStringLiteral("Salva"), QStringLiteral("Chiudi"), cmdOk, cmdCancel);
    layout->addLayout(buttons);
    pInitForm();

    connect(grdPay, &cGrid::requestEdit, this, [this](int row, int col) { BeginEdit(row, col); });
    connect(cmdAdd, &QPushButton::clicked, this, [this] { cmdAdd_Click(); });
    connect(cmdDel, &QPushButton::clicked, this, [this] { cmdDel_Click(); });
    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

frmPayRate::~frmPayRate() = default;

void frmPayRate::pInitForm()
{
    try {
        // Both the normal path and the catch turn drawing on again. Otherwise an exception while
        // adding columns would leave the grid frozen.
        grdPay->SetRedraw(false);
        grdPay->SetImageList(&m_app.imlTree());
        grdPay->AddColumn(QString(), QStringLiteral("Prog."), 2, 40, true);
        grdPay->AddColumn(QString(), QStringLiteral("Giorni"), 2, 40, true);
        grdPay->AddColumn(QString(), QStringLiteral("% Imp."), 2, 55, true);
        grdPay->AddColumn(QString(), QStringLiteral("Testo"), 0, 100, true);
        grdPay->AddColumn(QString(), QStringLiteral("F.M."), 0, 20, true);
        // This column has no width and is not shown. It holds the mark as "1" or "0", since the
        // column before it carries only a picture. The order of the AddColumn calls has to match
        // the Column enum.
        grdPay->AddColumn(QString(), QStringLiteral("Val Flag"), 0, 0, false);
        grdPay->SetRedraw(true);
    } catch (...) {
        grdPay->SetRedraw(true);
        modMessage::ReportCurrentError(QStringLiteral("Form frmPayRate->pInitForm"));
    }
}

void frmPayRate::SetMark(int row, bool set)
{
    // Picture and flag must change together: a click reads the picture to decide the new state,
    // while the save reads the flag.
    grdPay->SetCellIcon(row, ColMonthEnd, set ? PicTicked : PicEmpty);
    grdPay->SetCellText(row, ColFlag, set ? QStringLiteral("1") : QStringLiteral("0"));
}

void frmPayRate::Renumber()
{
    // Numbers follow the position in the grid, so removing row 2 of 3 turns the old number 3 into
    // 2. pSaveRate counts the same way.
    for (int r = 1; r <= grdPay->Rows(); ++r)
        grdPay->SetCellText(r, ColNr, QString::number(r));
}

void frmPayRate::cmbCPag_DropDown()
{
    if (!m_app.Base())
        return;
    MatchDef def;
    def.sCode = modServices::ControlTag(cmbCPag);
    if (!m_app.Base()->GetPaymentCode(def, cmbCPag))
        return;
    // The tag has to be set before pLoadRate, which takes the key from it. An empty code clears
    // the box and leaves the grid empty.
    modServices::SetControlTag(cmbCPag, def.sCode);
    cmbCPag->setEditText(def.sCode.isEmpty() ? QString() : def.sText);
    pLoadRate();
}

void frmPayRate::pLoadRate()
{
    try {
        // An editor left open would still point at a row that is about to go.
        CancelEdit();
        while (grdPay->Rows() > 0)
            grdPay->RemoveRow(grdPay->Rows());
        // Cleared before the key is tested, so that leaving early or failing to read keeps nothing
        // of the previous condition.
        m_loaded.clear();
        const QString tag = modServices::ControlTag(cmbCPag);
        bool whole = false;
        const qint64 payid = tag.toLongLong(&whole);
        // An empty tag does not convert either, so no condition chosen ends here with an empty
        // grid.
        if (!whole)
            return;
        m_loaded = modFIPosting::ReadInstalments(*m_app.DB(), payid);
        for (const cInstalment& i : m_loaded) {
            const int row = grdPay->AddRow();
            grdPay->SetCellText(row, ColNr, QString::number(i.number));
            grdPay->SetCellText(row, ColDays, QString::number(i.days));
            grdPay->SetCellText(row, ColShare, i.share.ToPlainDisplay());
            grdPay->SetCellText(row, ColText, i.text);
            SetMark(row, i.endOfMonth);
        }
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Form frmPayRate->pLoadRate"));
    }
}

void frmPayRate::cmdAdd_Click()
{
    // A number refused by its column keeps the editor open, and no row is added until it is
    // corrected or dropped.
    EndEdit();
    if (m_editRow > 0)
        return;
    // The new row starts without days or share, and pSaveRate refuses it until both are filled.
    const int row = grdPay->AddRow();
    SetMark(row, false);
    Renumber();
}

void frmPayRate::cmdDel_Click()
{
    const int row = grdPay->SelectedRow();
    if (row < 1)
        return;
    // Removing a row moves the later ones up. With row 3 in the editor and row 1 deleted, the
    // typed text would land in the former row 4, so the edit is dropped first.
    CancelEdit();
    grdPay->RemoveRow(row);
    Renumber();
}

void frmPayRate::cmdOk_Click()
{
    // A cell left as it was keeps its value, whatever its editor shows.
    if (m_editRow > 0 && !Changed())
        CancelEdit();
    // A number still in its editor, refused again.
    if (!modServices::EndFieldEdits(*this))
        return;
    // pSaveRate reads the cells alone, so the text still in the editor has to be written to its
    // cell before it runs.
    EndEdit();
    if (m_editRow > 0)
        return;
    pSaveRate();
}

void frmPayRate::pSaveRate()
{
    const QString tag = modServices::ControlTag(cmbCPag);
    bool whole = false;
    const qint64 payid = tag.toLongLong(&whole);
    if (tag.isEmpty() || !whole) {
        Exclaim(QStringLiteral("Selezionare prima una condizione di pagamento."));
        return;
    }
    QVector<cInstalment> rows;
    Rate sum;
    for (int r = 1; r <= grdPay->Rows(); ++r) {
        cInstalment i;
        i.number = r;
        i.days = LeadingDays(grdPay->CellText(r, ColDays));
        const std::optional<Rate> share = Rate::ParseDisplay(grdPay->CellText(r, ColShare).trimmed());
        if (share)
            sum += *share;
        // Rows are checked from the top and the first failure ends the save with its message.
        // Nothing has been written by then.
        if (i.days == 0) {
            Exclaim(QStringLiteral("Digitare il numero di giorni"));
            return;
        }
        if (!share || share->IsZero()) {
            Exclaim(QStringLiteral("Digitare la % di rata scadenza"));
            return;
        }
        i.share = *share;
        i.text = grdPay->CellText(r, ColText);
        i.endOfMonth = grdPay->CellText(r, ColFlag) == QLatin1String("1");
        rows.append(i);
    }
    // The sum must be exactly 100: three shares of 33 make 99 and are refused, while 33, 33 and 34
    // pass.
    if (sum != Rate(100)) {
        Exclaim(QStringLiteral("la somma delle % deve dare 100!"));
        return;
    }
    try {
        // The previous state goes along for comparison, and the result replaces it so that a
        // second save starts from what was just stored. If the call throws, the assignment is not
        // reached and m_loaded keeps its old content.
        m_loaded = modFIPosting::SaveInstalments(*m_app.DB(), payid, rows, m_loaded);
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Form frmPayRate->pSaveRate"));
        return;
    }
    modMessage::MsgBox(QStringLiteral("Scadenze di pagamento salvate"), modMessage::OkOnly | modMessage::Information,
                       modMessage::UserTitle);
}

void frmPayRate::cmdCancel_Click()
{
    CancelEdit();
    hide();
    done(QDialog::Rejected);
}

bool frmPayRate::BeginEdit(int row, int col)
{
    // The progressive number is set by Renumber and the mark by a mouse press, so neither opens an
    // editor.
    if (row < 1 || row > grdPay->Rows() || (col != ColDays && col != ColShare && col != ColText))
        return false;
    // All cells share one editor. If the previous cell refuses its text, the editor stays there
    // and the new cell is not opened.
    EndEdit();
    if (m_editRow > 0)
        return false;
    m_editRow = row;
    m_editCol = col;
    const QString text = grdPay->CellText(row, col);
    // The number rule is attached for days and share and taken off for text, so that EndEdit does
    // not check a note as a number.
    m_num->SetTextBox(col == ColText ? nullptr : txtEdit);
    m_num->IsDecimal = col == ColShare;
    // Whole days from the invoice's date on; a share of the total in percent.
    m_num->KeepsBounds = true;
    m_num->Min = 0;
    m_num->Max = col == ColShare ? QVariant(100) : QVariant();
    m_num->WholeDigits = col == ColShare ? CTexNum::RateDigits : CTexNum::IntegerDigits;
    // Grid columns count from 1, the sections of the Qt model from 0.
    m_num->Caption = grdPay->model()->headerData(col - 1, Qt::Horizontal).toString();
    // Three characters hold days up to 999 and a share such as 100. The length must be set before
    // the text, which it cuts.
    txtEdit->setMaxLength(col == ColText ? 40 : 3);
    txtEdit->setFont(grdPay->font());
    // A stored "33,33" appears as "33," and that is also what the tag keeps. Changed() then finds
    // no difference and the cell keeps 33,33.
    txtEdit->setText(text);
    // The starting text as the editor shows it: a longer share stored
    // before is cut here, and stays as stored unless typed over.
    txtEdit->setProperty("tag", txtEdit->text());
    const QRect cell = grdPay->CellBoundary(row, col);
    const int h = txtEdit->sizeHint().height();
    // Centres the editor in the cell: with a cell 30 high and an editor 20 high, it starts 2 + 5 =
    // 7 below the top of the cell.
    txtEdit->setGeometry(cell.left() + 2, cell.top() + 2 + (cell.height() - h) / 2, cell.width() - 2, h);
    txtEdit->show();
    txtEdit->raise();
    txtEdit->setFocus();
    return true;
}

bool frmPayRate::Changed() const
{
    // An emptied editor counts as unchanged, so the cell keeps its former value.
    const QString text = txtEdit->text();
    return text != txtEdit->property("tag").toString() && !text.isEmpty();
}

void frmPayRate::EndEdit()
{
    if (m_editRow < 1)
        return;
    // This test comes before the number check, so a share that was merely cut for display is
    // neither refused nor written back.
    if (!Changed()) {
        CancelEdit();
        return;
    }
    // Days or a share that is no number stay in the editor, refused.
    if (CTexNum::Of(txtEdit) && !m_num->Accepts())
        return;
    if (m_editRow <= grdPay->Rows())
        grdPay->SetCellText(m_editRow, m_editCol, txtEdit->text());
    CancelEdit();
}

void frmPayRate::CancelEdit()
{
    // Every edit ends here, stored or dropped: row 0 is the sign that no cell is open. The text is
    // not written to the grid, so EndEdit has to store it first.
    m_editRow = 0;
    m_editCol = 0;
    txtEdit->hide();
}

void frmPayRate::GridMouseDown(const QPoint& viewportPoint)
{
    int row = 0;
    int col = 0;
    if (!grdPay->CellFromPoint(viewportPoint, row, col) || col != ColMonthEnd || row < 1 || row > grdPay->Rows())
        return;
    // Only the first 20 pixels of the cell, where the picture is, react. The point is mapped from
    // viewport to grid coordinates to compare with the cell: with a left edge at 300, x = 319
    // toggles and x = 320 does not.
    const QRect cell = grdPay->CellBoundary(row, col);
    if (grdPay->viewport()->mapTo(grdPay, viewportPoint).x() >= cell.left() + 20)
        return;
    SetMark(row, grdPay->CellIcon(row, ColMonthEnd) != PicTicked);
}

bool frmPayRate::eventFilter(QObject* watched, QEvent* event)
{
    // The press is not consumed, so the grid still handles it after the mark has changed.
    if (watched == grdPay->viewport() && event->type() == QEvent::MouseButtonPress)
        GridMouseDown(static_cast<QMouseEvent*>(event)->position().toPoint());
    if (watched == txtEdit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Tab leaves the cell as Enter does (the grid would take it to move
        // its current cell); a refused number keeps its editor and the focus.
        if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab
            || key == Qt::Key_Backtab) {
            if (key == Qt::Key_Escape)
                CancelEdit();
            else
                EndEdit();
            if (m_editRow < 1)
                grdPay->setFocus();
            // The key is consumed even after a refusal. Passed on, Escape would reject the dialog
            // and Enter could press its default button.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
