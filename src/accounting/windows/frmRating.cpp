/*
 * Edits the due dates of an accounting document and confirms them only when their amounts add up
 * to the document's amount. SetDocumentAmount and AddDueDate fill the dialog, and DueDates builds
 * the list back from the grid cells. An amount is held as display text and, beside it, as an exact
 * value that takes precedence whenever amounts are read. A date combo and a line edit float over
 * the grid and share m_editRow and m_editCol, so one cell at a time is open. The handlers that
 * add, delete, confirm or pick a date run inside Guarded, which restores the rows if they throw.
 */
#include "windows/frmRating.h"

#include "cApplication.h"
#include "cCalendar.h"
#include "cImageList.h"
#include "controls/CTexNum.h"
#include "controls/cGrid.h"
#include "controls/modFormat.h"
#include "modMessage.h"
#include "services/DialogParts.h"
#include "services/modServices.h"
#include "services/modServices_Placement.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kDateFormat = QStringLiteral("dd/MM/yyyy");

// A date typed as "1/2/2024" or "01/02/2024"; invalid for anything else.
QDate ReadDate(const QString& text)
{
    // An impossible day such as 31/2/2024 gives an invalid date, which Check refuses.
    return QDate::fromString(text.trimmed(), QStringLiteral("d/M/yyyy"));
}

// An amount typed in Italian notation, to the cent; 0 when it is no number.
Currency ReadAmount(const QString& text)
{
    // An empty text also counts as 0, so a document amount left blank is compared as zero.
    const std::optional<Currency> v = Currency::ParseDisplay(text.trimmed());
    return v ? v->Rounded(2) : Currency();
}

} // namespace

frmRating::frmRating(cApplication& app, QWidget* owner) : QDialog(owner), m_app(app)
{
    setObjectName(QStringLiteral("frmRating"));
    setWindowTitle(QStringLiteral("Contabilità"));
    setWindowFlags(modServices::FixedDialogFlags(false));

    auto* layout = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("Gestione scadenze documento contabile"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(Label1);

    auto* frame = new QGroupBox(QStringLiteral("Dati documento contabile"), this);
    frame->setObjectName(QStringLiteral("frame"));
    auto* inner = new QGridLayout(frame);
    auto* tools = new QHBoxLayout;
    cmdAdd = modAccWindows::PictureButton(app, frame, "cmdAdd", "ADD", QStringLiteral("Aggiunge riga"));
    cmdDel = modAccWindows::PictureButton(app, frame, "cmdDel", "DEL", QStringLiteral("Elmina riga"));
    // Row changes are off until AllowRowChanges turns them on. The hidden state of cmdAdd is also
    // what BeginEdit tests before it opens an amount.
    cmdAdd->hide();
    cmdDel->hide();
    tools->addWidget(cmdAdd);
    tools->addWidget(cmdDel);
    tools->addStretch();
    inner->addLayout(tools, 0, 0, 1, 2);
    grdPay = new cGrid(frame);
    grdPay->SetEditsInPlace(true);
    grdPay->setObjectName(QStringLiteral("grdPay"));
    inner->addWidget(grdPay, 1, 0, 1, 2);
    inner->addWidget(new QLabel(QStringLiteral("Importo documento:"), frame), 2, 0, Qt::AlignRight);
    txtImpTot = new QLineEdit(frame);
    txtImpTot->setObjectName(QStringLiteral("txtImpTot"));
    txtImpTot->setAlignment(Qt::AlignRight);
    inner->addWidget(txtImpTot, 2, 1);
    layout->addWidget(frame);

    txtEdit = new QLineEdit(grdPay);
    txtEdit->setObjectName(QStringLiteral("txtEdit"));
    txtEdit->installEventFilter(this);
    txtEdit->hide();
    cmbDtSca = new cCommandCombo(grdPay);
    cmbDtSca->setObjectName(QStringLiteral("cmbDtSca"));
    cmbDtSca->setEditable(true);
    // An editable combo is the focus proxy of its own line edit, so the keys typed in it arrive at
    // the combo and can be filtered here.
    cmbDtSca->installEventFilter(this);
    cmbDtSca->hide();
    cmbDtSca->onDropDown = [this] { cmbDtSca_DropDown(); };

    auto* buttons = new QHBoxLayout;
    modAccWindows::AddOkCancel(app, this, buttons, QStringLiteral("Conferma"), QStringLiteral("Annulla"), cmdOk, cmdCancel);
    layout->addLayout(buttons);

    // The number rule is set up once because the amount is the one numeric column. BeginEdit
    // merely attaches it to the editor or takes it off.
    m_num = new CTexNum(this);
    m_num->FormatMask = QStringLiteral("standard");
    m_num->IsDecimal = true;
    m_num->SelectOnEntry = true;
    m_num->WholeDigits = CTexNum::AmountDigits;
    // The number box takes Enter before the window sees it.
    connect(m_num, &CTexNum::EnterPressed, this, [this] {
        EndEdit();
        if (m_editRow == 0)
            grdPay->setFocus();
    });
    pInitForm();

    connect(grdPay, &cGrid::requestEdit, this, [this](int row, int col) { BeginEdit(row, col); });
    connect(cmdAdd, &QPushButton::clicked, this, [this] { cmdAdd_Click(); });
    connect(cmdDel, &QPushButton::clicked, this, [this] { cmdDel_Click(); });
    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

frmRating::~frmRating() = default;

void frmRating::pInitForm()
{
    try {
        grdPay->SetRedraw(false);
        grdPay->SetImageList(&m_app.imlTree());
        // The columns must be added in the order of their constants, as every cell access goes by
        // column number.
        grdPay->AddColumn(QString(), QStringLiteral("Scadenza"), 0, 100, true);
        grdPay->AddColumn(QString(), QStringLiteral("Testo"), 0, 200, true);
        grdPay->AddColumn(QString(), QStringLiteral("Importo"), 2, 100, true);
        grdPay->SetRedraw(true);
    } catch (...) {
        // Drawing must come back on after a failure too, or the grid would stay frozen.
        grdPay->SetRedraw(true);
        modMessage::ReportCurrentError(QStringLiteral("Form frmRating->pInitForm"));
    }
}

QString frmRating::SumDiffers()
{
    return QStringLiteral("Attenzione: il totale importo delle scadenze è diverso dall'importo del documento.");
}

// The amount is kept only as this text. DocumentAmount parses it again, so it is known to the cent
// and no finer.
void frmRating::SetDocumentAmount(Currency amount) { txtImpTot->setText(modFormat::FormatStandard(amount)); }

void frmRating::AllowRowChanges(bool allow)
{
    // Hiding the buttons also locks the amounts of the existing rows, while dates and texts stay
    // editable.
    cmdAdd->setVisible(allow);
    cmdDel->setVisible(allow);
}

// Amounts that change must go through here when the row already has an exact value: RowAmount
// prefers that value, and a new text alone would leave the old amount in force.
void frmRating::SetRowAmount(int row, Currency amount)
{
    grdPay->SetCellText(row, ColAmount, modFormat::FormatStandard(amount));
    // The exact amount beside its text, so that no cent is lost on the way.
    grdPay->SetCellItemData(row, ColAmount, QVariant::fromValue(amount));
}

void frmRating::AddDueDate(const cDueDate& r)
{
    const int row = grdPay->AddRow();
    grdPay->SetCellText(row, ColDate, r.date.toString(kDateFormat));
    grdPay->SetCellText(row, ColText, r.text);
    SetRowAmount(row, r.amount);
}

Currency frmRating::RowAmount(int row) const
{
    // The text is the fallback for a row without an exact value, such as the first one added by
    // cmdAdd_Click. It is then read to the cent.
    const QVariant exact = grdPay->CellItemData(row, ColAmount);
    if (exact.isValid() && exact.canConvert<Currency>())
        return exact.value<Currency>();
    return ReadAmount(grdPay->CellText(row, ColAmount));
}

Currency frmRating::DocumentAmount() const { return ReadAmount(txtImpTot->text()); }

QVector<cDueDate> frmRating::DueDates() const
{
    // Only cells are read, so an edit still open is not included. A date that cannot be read goes
    // out as an invalid QDate.
    QVector<cDueDate> rows;
    for (int r = 1; r <= grdPay->Rows(); ++r)
        rows.append({ReadDate(grdPay->CellText(r, ColDate)), grdPay->CellText(r, ColText), RowAmount(r)});
    return rows;
}

void frmRating::Guarded(const char* name, const std::function<void()>& fn)
{
    // Text and item data are both saved. Restoring the text alone would lose the exact amounts.
    struct Cell { QString text; QVariant data; };
    QVector<QVector<Cell>> before;
    for (int r = 1; r <= grdPay->Rows(); ++r) {
        QVector<Cell> row;
        for (int c = ColDate; c <= ColAmount; ++c)
            row.append({grdPay->CellText(r, c), grdPay->CellItemData(r, c)});
        before.append(row);
    }
    // The exception is reported and ends here, so callers cannot tell a failure from a normal
    // return unless they keep a flag of their own, as cmdOk_Click does.
    try {
        fn();
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Form frmRating->") + QLatin1String(name));
        while (grdPay->Rows() > 0)
            grdPay->RemoveRow(grdPay->Rows());
        for (const QVector<Cell>& row : before) {
            const int r = grdPay->AddRow();
            // Columns count from 1 and the saved cells from 0, hence c - 1.
            for (int c = ColDate; c <= ColAmount; ++c) {
                grdPay->SetCellText(r, c, row.at(c - 1).text);
                grdPay->SetCellItemData(r, c, row.at(c - 1).data);
            }
        }
    }
}

void frmRating::cmdAdd_Click()
{
    Guarded("cmdAdd_Click", [this] {
        // An amount that is refused keeps its editor open, and no row is added.
        EndEdit();
        if (m_editRow > 0)
            return;
        const int row = grdPay->AddRow();
        // The date of the first row is only a starting value: Check refuses repeated dates, so it
        // has to be changed before confirming.
        if (row > 1)
            grdPay->SetCellText(row, ColDate, grdPay->CellText(1, ColDate));
        if (row == 1) {
            // The first row takes the whole document amount as text, without an exact value beside
            // it.
            grdPay->SetCellText(row, ColAmount, txtImpTot->text());
            return;
        }
        Currency sum;
        for (int r = 1; r < row; ++r)
            sum += RowAmount(r);
        const Currency doc = DocumentAmount();
        // The new row gets what is still missing: with a document of 1000 and rows of 400 and 350
        // it gets 250. If the rows already exceed the document it gets 0, which Check refuses
        // until an amount is entered.
        SetRowAmount(row, sum.Rounded(2) > doc ? Currency() : doc - sum.Rounded(2));
    });
}

void frmRating::cmdDel_Click()
{
    Guarded("cmdDel_Click", [this] {
        const int row = grdPay->SelectedRow();
        if (row < 1)
            return;
        // The edit is dropped before the question, so the typed text is lost even if the answer is
        // no. An open editor could otherwise point at a row that has moved up.
        CancelEdit();
        const auto answer = modMessage::MsgBox(QStringLiteral("Eliminare la scadenza con data ") +
                                                   grdPay->CellText(row, ColDate) + QStringLiteral("?"),
                                               modMessage::YesNo | modMessage::Question, modMessage::UserTitle);
        if (answer == modMessage::Yes)
            grdPay->RemoveRow(row);
    });
}

bool frmRating::Check()
{
    // Returns false so that a check can show its message and fail in a single statement.
    auto warn = [](const QString& text) {
        modMessage::MsgBox(text, modMessage::OkOnly | modMessage::Exclamation, modMessage::UserTitle);
        return false;
    };
    // True means the date is bad, and the user has then already been told.
    auto badDate = [&](int row) {
        if (ReadDate(grdPay->CellText(row, ColDate)).isValid())
            return false;
        warn(QStringLiteral("Attenzione: la data di scadenza ") + grdPay->CellText(row, ColDate) +
             QStringLiteral(" non è valida."));
        return true;
    };
    const int rows = grdPay->Rows();
    const Currency doc = DocumentAmount();
    // With no row or one, there is no test for zero or repeated dates: a single row of 0 passes
    // when the document amount is 0, and so does an empty grid.
    if (rows < 2) {
        // An empty grid counts as a sum of 0.
        if (rows == 1 && badDate(1))
            return false;
        const Currency first = rows == 1 ? RowAmount(1) : Currency();
        if (first.Rounded(2) != doc)
            return warn(SumDiffers());
        return true;
    }
    Currency sum;
    for (int r = 1; r <= rows; ++r) {
        const Currency amount = RowAmount(r);
        const QString dateText = grdPay->CellText(r, ColDate);
        sum += amount;
        // The zero test comes before the date tests, and the first failure ends the check, so one
        // message appears at a time.
        if (amount.IsZero())
            return warn(QStringLiteral("Attenzione: la scadenza con data ") + dateText +
                        QStringLiteral(" non può avere importo 0"));
        if (badDate(r))
            return false;
        const QDate date = ReadDate(dateText);
        // Dates are compared and not their texts, so "1/2/2024" and "01/02/2024" count as
        // repeated. The date of row r is known to be valid here, so an unreadable date elsewhere
        // cannot match it.
        for (int o = 1; o <= rows; ++o)
            if (o != r && ReadDate(grdPay->CellText(o, ColDate)) == date)
                return warn(QStringLiteral("Attenzione: la scadenza con data ") + dateText +
                            QStringLiteral(" è ripetuta."));
    }
    // The exact amounts are summed first and rounded once. Rows of 33.334, 33.333 and 33.333 match
    // 100, where rounding each row would give 99.99.
    if (sum.Rounded(2) != doc)
        return warn(SumDiffers());
    return true;
}

void frmRating::cmdOk_Click()
{
    // Becomes true only through Check. A refused field or an exception caught by Guarded leaves it
    // false and the dialog open.
    bool passed = false;
    Guarded("cmdOk_Click", [&] {
        if (!modServices::EndFieldEdits(*this))
            return;
        // Check reads the cells, so the open editor has to be written to its cell first.
        EndEdit();
        passed = Check();
    });
    if (!passed)
        return;
    DialogParts::Close(*this, OK, true);
}

void frmRating::cmdCancel_Click()
{
    CancelEdit();
    DialogParts::Close(*this, OK, false);
}

bool frmRating::BeginEdit(int row, int col)
{
    if (row < 1 || row > grdPay->Rows() || col < ColDate || col > ColAmount)
        return false;
    // isHidden looks at the button's own state. isVisible would also be false while the dialog
    // itself is not yet shown, and would lock the amounts then.
    if (col == ColAmount && cmdAdd->isHidden())
        return false;
    // The two editors share one row and column, so the previous cell must be closed before they
    // are overwritten. If it refuses its text, the new cell does not open.
    EndEdit();
    if (m_editRow > 0)
        return false;
    m_editRow = row;
    m_editCol = col;
    const QRect cell = grdPay->CellBoundary(row, col);
    const QString text = grdPay->CellText(row, col);
    QWidget* editor = nullptr;
    if (col == ColDate) {
        // The number rule may still be attached to txtEdit from an earlier amount. That does no
        // harm here, as EndEdit checks it only when the open column is the amount.
        cmbDtSca->setEditText(text);
        editor = cmbDtSca;
    } else {
        m_num->SetTextBox(col == ColAmount ? txtEdit : nullptr);
        m_num->Caption = grdPay->model()->headerData(col - 1, Qt::Horizontal).toString();
        txtEdit->setMaxLength(40);
        txtEdit->setFont(grdPay->font());
        txtEdit->setText(text);
        // Remembers the starting text, against which EndEdit decides whether anything was typed.
        txtEdit->setProperty("tag", text);
        editor = txtEdit;
    }
    const int h = editor->sizeHint().height();
    editor->setGeometry(cell.left() + 2, cell.top() + 2 + (cell.height() - h) / 2, cell.width() - 2, h);
    editor->show();
    editor->raise();
    editor->setFocus();
    return true;
}

void frmRating::EndEdit()
{
    if (m_editRow < 1)
        return;
    // An amount that is no number stays in its editor, refused.
    if (m_editCol == ColAmount && CTexNum::Of(txtEdit) && !m_num->Accepts())
        return;
    const int row = m_editRow;
    const int col = m_editCol;
    if (row <= grdPay->Rows()) {
        if (col == ColDate) {
            // Unlike the other columns, a date can be emptied: the blank text is stored and Check
            // then refuses it as not valid.
            const QString text = cmbDtSca->currentText();
            if (text != grdPay->CellText(row, col))
                grdPay->SetCellText(row, col, text);
        } else {
            const QString text = txtEdit->text();
            // An untouched amount must not be parsed again: an exact 33.333 shown with two
            // decimals would become 33.33. An emptied editor leaves the cell as it was.
            if (text != txtEdit->property("tag").toString() && !text.isEmpty()) {
                if (col == ColAmount)
                    SetRowAmount(row, ReadAmount(text));
                else
                    grdPay->SetCellText(row, col, text);
            }
        }
    }
    CancelEdit();
}

void frmRating::CancelEdit()
{
    m_editRow = 0;
    m_editCol = 0;
    // Both editors are hidden whichever was in use, so no caller needs to know the column.
    txtEdit->hide();
    cmbDtSca->hide();
}

void frmRating::cmbDtSca_DropDown()
{
    Guarded("cmbDtSca_DropDown", [this] {
        QString date = cmbDtSca->currentText().trimmed();
        if (!m_app.Cal() || !m_app.Cal()->GetSingleDate(date, nullptr))
            return;
        cmbDtSca->setEditText(date);
        // The picked date goes straight into the cell while the editor stays open. EndEdit then
        // finds both texts equal, and Escape no longer takes the date back.
        if (m_editRow >= 1 && m_editRow <= grdPay->Rows())
            grdPay->SetCellText(m_editRow, ColDate, date);
    });
}

bool frmRating::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtEdit || watched == cmbDtSca) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Tab leaves the cell as Enter does (the grid would take it to move
            // its current cell); a refused amount keeps its editor and the focus.
            if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab
                || key == Qt::Key_Backtab) {
                if (key == Qt::Key_Escape)
                    CancelEdit();
                else
                    EndEdit();
                if (m_editRow < 1)
                    grdPay->setFocus();
                // The key is consumed so that the dialog does not act on it: Escape leaves the
                // cell without rejecting the whole window.
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmRating::closeEvent(QCloseEvent* event)
{
    // Closing the window from its frame drops the open edit and counts as cancelling, whatever OK
    // held before.
    CancelEdit();
    OK = false;
    QDialog::closeEvent(event);
}
