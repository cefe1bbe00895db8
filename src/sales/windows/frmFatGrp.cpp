/*
 * Runs a modal pick dialog whose mode letter, set once in InitForm, decides the column headings,
 * the partner query and the document query. A click on a partner makes pFindList refill the grid,
 * and a press near the left edge of column 1 toggles that row's mark. The marks live in the grid's
 * own cells (text in column 7, icon in column 1), so a reload of the grid loses them. The OK
 * handler checks the marks, sets OK and closes the dialog; a caller then reads OK first and the
 * marked ids after it. Grid rows and columns count from 1 throughout.
 */
#include "windows/frmFatGrp.h"

#include "DataError.h"
#include "RetryingUnit.h"
#include "TorvikError.h"
#include "Variant.h"
#include "cApplication.h"
#include "cHGlass.h"
#include "cImageList.h"
#include "cSalesDelivery.h"
#include "clsDB.h"
#include "controls/cGrid.h"
#include "modDBMain.h"
#include "modMessage.h"
#include "modModal.h"
#include "windows/DocWindows.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>

namespace {

// Column widths are written in twips: at 15 to the pixel, 4000 becomes 266 pixels (whole-number
// division) and 3000 becomes 200.
constexpr int TwipsPerPixel = 15;

// Names the spot for an error report: Place("InitForm") gives "Form frmFatGrp->InitForm". The
// empty argument used with Guarded leaves just the prefix, since the handler's name is passed
// there separately.
QString Place(const char* member) { return QStringLiteral("Form frmFatGrp->") + QLatin1String(member); }

QString Text(const QVariant& v) { return modDBMain::NullToStr(v).trimmed(); }

// A date as the grid shows it; empty for none.
QString DateCell(const QVariant& v)
{
    // Tested before the conversion, so a missing date gives an empty cell. A value that is there
    // but converts to no valid date is shown as its plain text instead of vanishing.
    if (!HasValue(v))
        return QString();
    const QDateTime at = modDBMain::NullToDate(v);
    return at.isValid() ? at.date().toString(QStringLiteral("dd/MM/yyyy")) : Text(v);
}

// Number and year joined by a dot, 123 and 2024 giving "123.2024". The dot is put in even when
// both are empty, so a caller with an optional number has to test it first.
QString NumberCell(const QVariant& nr, const QVariant& year)
{
    return Text(nr) + QLatin1Char('.') + Text(year);
}

// The refusal of the state change, found inside its unit: rolled back, then shown.
const QString NotChangedSource = QStringLiteral("frmFatGrp::cmdNF");

} // namespace

// Builds the controls and connections only; nothing is read from the database until InitForm. The
// application is kept by reference and has to outlive the window.
frmFatGrp::frmFatGrp(cApplication& app, QWidget* owner) : QDialog(owner), m_app(app)
{
    setObjectName(QStringLiteral("frmFatGrp"));
    setWindowTitle(QStringLiteral("Creazione fattura con consegne multiple"));
    resize(900, 460);

    lvBPs = new QTreeWidget(this);
    lvBPs->setObjectName(QStringLiteral("lvBPs"));
    lvBPs->setGeometry(8, 8, 330, 400);
    lvBPs->setRootIsDecorated(false);
    lvBPs->setSelectionMode(QAbstractItemView::SingleSelection);
    lvBPs->setAllColumnsShowFocus(true);

    grdCons = new cGrid(this);
    grdCons->setObjectName(QStringLiteral("grdCons"));
    grdCons->setGeometry(346, 8, 546, 400);
    // PicUnmarked and PicMarked are positions in this image list, so a change to its order changes
    // what a mark looks like.
    grdCons->SetImageList(&app.imlTree());
    grdCons->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdCons->setSelectionMode(QAbstractItemView::SingleSelection);
    // No cell can be edited by typing, which leaves SetMark as the way the user's action reaches
    // the mark column.
    grdCons->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdCons->setWordWrap(false);
    // A table's mouse presses arrive at its viewport, not at the table itself, so the filter has
    // to sit there for eventFilter to see them.
    grdCons->viewport()->installEventFilter(this);

    cmdNF = new QPushButton(QStringLiteral("Non Fatturabile"), this);
    cmdNF->setObjectName(QStringLiteral("cmdNF"));
    // A push button in a dialog is auto-default unless told otherwise; without this, Enter could
    // set off the state change while the button has the focus.
    cmdNF->setAutoDefault(false);
    cmdNF->setGeometry(346, 418, 130, 30);
    cmdOk = DocWindows::Button(this, "cmdOk", QStringLiteral("Crea Doc."), "OK", {690, 418, 96, 30});
    cmdCancel = DocWindows::Button(this, "cmdCancel", QStringLiteral("Annulla"), "Cancel", {796, 418, 96, 30});

    // The partners as wide as their columns, the documents taking the rest;
    // both as high as the window, the buttons under the documents.
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    // The partner list spans both rows of the layout, which is what leaves the button row under
    // the documents alone.
    layout->addWidget(lvBPs, 0, 0, 2, 1);
    layout->addWidget(grdCons, 0, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdNF);
    buttons->addStretch(1);
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    layout->addLayout(buttons, 1, 1);
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(0, 1);

    // Reacts to mouse clicks: moving through the partners with the keyboard does not reload the
    // grid.
    connect(lvBPs, &QTreeWidget::itemClicked, this, [this] { pFindList(); });
    // Qt counts rows from 0 and the grid's own methods from 1, hence the added one.
    connect(grdCons, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { GridDblClick(row + 1); });
    connect(cmdOk, &QPushButton::clicked, this, [this] { DocWindows::Guarded(Place(""), "cmdOk_Click", [this] { cmdOk_Click(); }); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdNF, &QPushButton::clicked, this, [this] { DocWindows::Guarded(Place(""), "cmdNF_Click", [this] { cmdNF_Click(); }); });
}

frmFatGrp::~frmFatGrp() = default;

// The mode is stored first because the headings, the queries and the visibility of cmdNF all
// depend on it. Errors are reported here and not passed on, so a caller goes on to show the window
// even when the preparation failed.
void frmFatGrp::InitForm(const QString& Mode, const QString& BPSID)
{
    try {
        m_mode = Mode.trimmed();
        m_bpsid = BPSID.trimmed();
        pInitList();
        pLoadData();
        cmdNF->setVisible(InvoiceMode());
    } catch (...) {
        modMessage::ReportCurrentError(Place("InitForm"));
    }
}

void frmFatGrp::pInitList()
{
    try {
        lvBPs->clear();
        lvBPs->setColumnCount(2);
        lvBPs->setHeaderLabels({QStringLiteral("Business Partner"), QStringLiteral("Città")});
        lvBPs->setColumnWidth(0, 4000 / TwipsPerPixel);
        lvBPs->setColumnWidth(1, 3000 / TwipsPerPixel);
        // Room for the header's full length, the frame on both sides and a vertical scroll bar, so
        // that a long partner list does not cover part of the second column.
        lvBPs->setMinimumWidth(lvBPs->header()->length() + 2 * lvBPs->frameWidth() +
                               lvBPs->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, lvBPs));
        const bool f = InvoiceMode();
        // Rows and columns are both dropped first; a second InitForm would otherwise append seven
        // more columns behind the old ones.
        grdCons->setRowCount(0);
        grdCons->setColumnCount(0);
        // The order of these calls fixes the column numbers: COL1, COL6 and COL7 must stay where
        // ColNumber, ColId and ColMark point, and the rows added in pFindList list their cells in
        // the same order.
        grdCons->AddColumn(QStringLiteral("COL1"), QStringLiteral("N°Doc."), 0, 80, true);
        grdCons->AddColumn(QStringLiteral("COL2"), QStringLiteral("Tipo Doc."), 0, 120, true);
        grdCons->AddColumn(QStringLiteral("COL3"), f ? QStringLiteral("Dt Con.") : QStringLiteral("Stato"), 0, 70, true);
        grdCons->AddColumn(QStringLiteral("COL4"), f ? QStringLiteral("N° DDT") : QStringLiteral("Dt Doc."), 0, 80, true);
        grdCons->AddColumn(QStringLiteral("COL5"), f ? QStringLiteral("Dt. DDT") : QStringLiteral("Dt Con."), 0, 100, true);
        grdCons->AddColumn(QStringLiteral("COL6"), QStringLiteral("id dOC"), 0, 100, false);
        grdCons->AddColumn(QStringLiteral("COL7"), QStringLiteral("value"), 0, 100, false);
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("pInitList of Form frmFatGrp"));
    }
}

void frmFatGrp::pLoadData()
{
    try {
        lvBPs->clear();
        clsDB& db = *m_app.DB();
        QString sql;
        QVariantList params;
        // Mode "A" has exactly one partner to offer, read by its id. A BPSID that is not a number
        // converts to 0 and is looked up as such.
        if (LinkMode()) {
            sql = QStringLiteral("SELECT BPSID, NAME1, CITYN FROM MBPS1 WHERE BPSID = ?");
            params << m_bpsid.toLongLong();
        } else if (InvoiceMode()) {
            sql = QStringLiteral("SELECT BPSID, NAME1, CITYN FROM LGDELFAT WHERE BPTYP = 'C' AND DOCST = 'CN' "
                                 "ORDER BY NAME1, BPSID");
        } else {
            sql = QStringLiteral("SELECT BPSID, NAME1, CITYN FROM LGDELFAT WHERE DOCST = 'OP' ORDER BY NAME1, BPSID");
        }
        db.ReadRows(sql, params, [this](const QVariantList& r) {
            // Creating the item with the tree as parent also appends it and hands over its
            // ownership. The partner's id travels in the item's user data, where pFindList picks
            // it up again.
            auto* item = new QTreeWidgetItem(lvBPs, QStringList{modDBMain::NullToStr(r[1]), modDBMain::NullToStr(r[2])});
            item->setData(0, Qt::UserRole, Text(r[0]));
        });
    } catch (...) {
        modMessage::ReportCurrentError(Place("pLoadData"));
    }
}

// Works from the current item, so without one the grid stays as it is. The three branches differ
// in view and filter but all end in rows of seven cells with the mark at "0".
void frmFatGrp::pFindList()
{
    try {
        const QTreeWidgetItem* chosen = lvBPs->currentItem();
        if (!chosen)
            return;
        cHGlass hourglass;
        // Emptied before the query: if the read fails, the previous partner's documents are not
        // left standing beside the newly chosen one.
        grdCons->setRowCount(0);
        const qint64 partner = chosen->data(0, Qt::UserRole).toString().toLongLong();
        clsDB& db = *m_app.DB();
        // One entry for each of the seven cells of a row; it has to grow with the columns of
        // pInitList.
        const QList<qint32> left{0, 0, 0, 0, 0, 0, 0};
        if (LinkMode()) {
            // The purchasing views come with their own schema step.
            if (!db.TableInfoOf(QStringLiteral("LODALIST")))
                return;
            // The partner is compared twice, with the chosen item and with the window's own BPSID,
            // so rows come back only when the two agree. RFTYP needs its own NULL test because in
            // SQL NULL <> 'P' is not true and would drop those rows.
            db.ReadRows(QStringLiteral("SELECT DOCID, DOCNR, DOCYE, TDOCT, TSTATE, ORDDT, CONDT FROM LODALIST "
                                       "WHERE BPSID = ? AND BPSID = ? AND (RFTYP IS NULL OR RFTYP <> 'P') "
                                       "AND DOCST IN ('CP', 'CN') AND DOCTP IN ('ODA', 'ACT') "
                                       "ORDER BY ORDDT DESC, DOCID DESC"),
                        {partner, m_bpsid.toLongLong()}, [&](const QVariantList& r) {
                            const int row = grdCons->AddRow({NumberCell(r[1], r[2]), Text(r[3]), Text(r[4]),
                                                             DateCell(r[5]), DateCell(r[6]), Text(r[0]),
                                                             QStringLiteral("0")},
                                                            left);
                            // The new row's icon has to agree with the "0" just written as its
                            // mark, as SetMark keeps the two in step later on.
                            grdCons->SetCellIcon(row, ColNumber, PicUnmarked);
                        });
            return;
        }
        if (InvoiceMode()) {
            db.ReadRows(QStringLiteral("SELECT DOCID, DOCNR, DOCYE, TDOCT, CONDT, DDTNR, DDTYE, DTDEL FROM LDELLIST "
                                       "WHERE BPSID = ? AND DOCST = 'CN' ORDER BY DOCID"),
                        {partner}, [&](const QVariantList& r) {
                            // Without this test a delivery that has no DDT number yet would show a
                            // lone dot, because NumberCell puts the separator in regardless.
                            const QString ddt = Text(r[5]).isEmpty() ? QString() : NumberCell(r[5], r[6]);
                            const int row = grdCons->AddRow({NumberCell(r[1], r[2]), Text(r[3]), DateCell(r[4]), ddt,
                                                             DateCell(r[7]), Text(r[0]), QStringLiteral("0")},
                                                            left);
                            grdCons->SetCellIcon(row, ColNumber, PicUnmarked);
                        });
            return;
        }
        db.ReadRows(QStringLiteral("SELECT DOCID, DOCNR, DOCYE, TDOCT, TSTATE, ORDDT, CONDT FROM LDELLIST "
                                   "WHERE BPSID = ? AND DOCST = 'OP' ORDER BY DOCID"),
                    {partner}, [&](const QVariantList& r) {
                        const int row = grdCons->AddRow({NumberCell(r[1], r[2]), Text(r[3]), Text(r[4]), DateCell(r[5]),
                                                         DateCell(r[6]), Text(r[0]), QStringLiteral("0")},
                                                        left);
                        grdCons->SetCellIcon(row, ColNumber, PicUnmarked);
                    });
    } catch (...) {
        modMessage::ReportCurrentError(Place("pFindList"));
    }
}

// The text of column 7 decides; the icon only displays it. Anything other than "1", an empty cell
// included, counts as unmarked.
bool frmFatGrp::IsMarked(int row) const { return grdCons->CellText(row, ColMark).trimmed() == QLatin1String("1"); }

// Icon and text change together, since the user sees the one and the code reads the other.
void frmFatGrp::SetMark(int row, bool on)
{
    grdCons->SetCellIcon(row, ColNumber, on ? PicMarked : PicUnmarked);
    grdCons->SetCellText(row, ColMark, on ? QStringLiteral("1") : QStringLiteral("0"));
}

QVector<qint64> frmFatGrp::MarkedIds() const
{
    QVector<qint64> ids;
    for (int row = 1; row <= grdCons->Rows(); ++row)
        if (IsMarked(row))
            ids << grdCons->CellText(row, ColId).trimmed().toLongLong();
    return ids;
}

void frmFatGrp::GridMouseDown(const QPoint& viewportPoint)
{
    try {
        int row = 0;
        int col = 0;
        // Presses outside a cell, in another column or beyond the rows are ignored here; they
        // still reach the grid, because eventFilter passes every event on.
        if (!grdCons->CellFromPoint(viewportPoint, row, col) || col != ColNumber || row < 1 || row > grdCons->Rows())
            return;
        const QRect cell = grdCons->CellBoundary(row, col);
        // The press is given in viewport coordinates and the cell's edge is compared in the
        // grid's, so the point is mapped first. With the left edge at 40, a press at 59 toggles
        // the mark and one at 60 does not.
        if (grdCons->viewport()->mapTo(grdCons, viewportPoint).x() >= cell.left() + 20)
            return;
        SetMark(row, !IsMarked(row));
    } catch (...) {
        // A press that fails leaves the marks as they were.
    }
}

void frmFatGrp::GridDblClick(int row)
{
    // The rows of mode "A" are purchase documents: nothing to open here.
    if (LinkMode() || row < 1 || row > grdCons->Rows())
        return;
    bool edit = false;
    if (cSalesDelivery* sd = m_app.SD())
        sd->ShowDelivery(grdCons->CellText(row, ColId), edit);
}

// Goes through the marked rows before asking anything. Any refusal returns with OK untouched and
// the window open, so the user can correct the choice and press again.
void frmFatGrp::cmdOk_Click()
{
    if (grdCons->Rows() == 0) {
        modMessage::Warn(QStringLiteral("Attenzione: la lista documenti è vuota!"));
        return;
    }
    int count = 0;
    for (int row = 1; row <= grdCons->Rows(); ++row) {
        if (!IsMarked(row))
            continue;
        ++count;
        if (!InvoiceMode())
            continue;
        // Starts empty and is filled only if the note is found, so a note deleted since the list
        // was loaded fails the "CN" test just like one whose state changed. The database is asked
        // again because the grid may be old by now.
        QString state;
        m_app.DB()->ReadRows(QStringLiteral("SELECT DOCST FROM DDEL1 WHERE DOCID = ?"),
                             {grdCons->CellText(row, ColId).trimmed().toLongLong()},
                             [&state](const QVariantList& r) { state = Text(r[0]); });
        if (state != QLatin1String("CN")) {
            modMessage::Warn(cSalesDelivery::NoLongerDeliverable(grdCons->CellText(row, ColNumber)));
            return;
        }
    }
    if (count == 0) {
        modMessage::Warn(QStringLiteral("Attenzione: non è stato selezionato nessun documento!"));
        return;
    }
    const QString question =
        LinkMode() ? QStringLiteral("Associare i documenti selezionati al documento contabile?\r\n"
                                    "l'operazione non potrà essere annullata successivamente")
                   : QStringLiteral("Continuare con la creazione del docuemtno di gruppo?\r\n"
                                    "l'operazione non potrà essere annullata successivamente");
    if (!modMessage::Ask(QStringLiteral("Sono stati selezionati %1 documenti.\r\n").arg(count) + question))
        return;
    // Set before accept(), which ends the modal display: the caller looks at OK as soon as that
    // returns.
    OK = true;
    accept();
}

void frmFatGrp::cmdCancel_Click()
{
    OK = false;
    reject();
}

// Every marked note still delivered becomes not invoiceable, all of them or
// none: a note changed meanwhile rolls back the others too.
void frmFatGrp::cmdNF_Click()
{
    // Row numbers are gathered once, before the question, and stay valid through the unit because
    // rows are hidden later and never removed.
    QList<int> rows;
    for (int row = 1; row <= grdCons->Rows(); ++row)
        if (IsMarked(row))
            rows << row;
    if (rows.isEmpty()) {
        modMessage::Warn(QStringLiteral("Attenzione: non è stato selezionato nessun documento!"));
        return;
    }
    if (!modMessage::Ask(QStringLiteral("Sono stati selezionati %1 documenti.\r\n"
                                        "Impostare questi documenti come non fatturabili?")
                             .arg(rows.size())))
        return;
    clsDB& db = *m_app.DB();
    QList<int> changed;
    try {
        cHGlass hourglass;
        RetryingUnit::Run(db, [&] {
            // The unit may run this body more than once; without the clear, rows noted by an
            // abandoned attempt would still be in the list.
            changed.clear();
            for (int row : rows) {
                // A hidden row was set here already.
                if (!grdCons->RowVisible(row))
                    continue;
                // The state test is part of the UPDATE, so check and write cannot be separated by
                // another user's change. A count other than 1 means the note is no longer "CN";
                // the throw then leaves the unit, carrying the document number for the message.
                if (db.Exec(QStringLiteral("UPDATE DDEL1 SET DOCST = 'NF' WHERE DOCID = ? AND DOCST = 'CN'"),
                            {grdCons->CellText(row, ColId).trimmed().toLongLong()})
                    != 1)
                    DataError::Throw(DataError::Refused, NotChangedSource, grdCons->CellText(row, ColNumber));
                changed << row;
            }
        });
    } catch (...) {
        // The source tells the expected refusal from any other failure: the refusal becomes a
        // plain warning naming the document, the rest goes to the general error report. Either way
        // no row is hidden.
        const TorvikError e = TorvikError::FromCurrent();
        if (e.Source() == NotChangedSource)
            modMessage::Warn(QStringLiteral("Attenzione: errore nel cambiamento di stado del documento ")
                             + e.Description() + QStringLiteral(" ! Azione annullata"));
        else
            modMessage::ReportError(Place("cmdNF_Click"), e);
        return;
    }
    // Done only after the unit has ended well, so the grid never hides a note whose update was
    // rolled back. Hiding keeps the numbers of the other rows; removing row 2 would turn row 5
    // into row 4.
    for (int row : changed)
        grdCons->SetRowVisible(row, false);
}

bool frmFatGrp::eventFilter(QObject* watched, QEvent* event)
{
    // The press is noted and then handed to the base class, so the grid still selects the row as
    // usual.
    if (watched == grdCons->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton)
            GridMouseDown(mouse->position().toPoint());
    }
    return QDialog::eventFilter(watched, event);
}

// Closing the window by its frame counts as cancelling.
void frmFatGrp::closeEvent(QCloseEvent* event)
{
    OK = false;
    QDialog::closeEvent(event);
}

// The window lives on the stack, so the ids are copied out before it goes. An empty optional means
// cancelled; a confirmed list holds at least one id, because cmdOk_Click refuses to close without
// a mark.
std::optional<QVector<qint64>> frmFatGrp::PickPurchaseDocuments(cApplication& app, const QString& BPSID)
{
    frmFatGrp f(app);
    f.setWindowTitle(QStringLiteral("Associazione documenti di acquisto"));
    f.cmdOk->setText(QStringLiteral("Associa"));
    f.cmdNF->setVisible(false);
    f.InitForm(QStringLiteral("A"), BPSID);
    modModal::ShowModal(f);
    if (!f.OK)
        return std::nullopt;
    return f.MarkedIds();
}
