/*
 * Lists the open positions of production orders that have no phases and converts the marked ones
 * into new production documents. pLoadData fills the grid, a press on the left edge of the number
 * cell flips a row's mark, and cmdOk_Click converts the marked rows one after another. The hidden
 * cells of a row carry its document id and its mark, so the grid itself is the only state between
 * loading and converting. After a run the log is shown and the grid is read again.
 */
#include "windows/frmConvOdp.h"

#include "StockValues.h"
#include "TorvikError.h"
#include "Variant.h"
#include "cApplication.h"
#include "cDocProdEx.h"
#include "cDocs.h"
#include "cImageList.h"
#include "cOdpStore.h"
#include "cProdStock.h"
#include "clsDB.h"
#include "modMessage.h"
#include "modModal.h"
#include "controls/cGrid.h"
#include "windows/frmLogOperation.h"
#include "windows/frmMain.h"

#include <QDate>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

namespace {

// Turns a database null into an empty string, so callers can join or store the result without a
// test.
QString Text(const QVariant& v) { return HasValue(v) ? v.toString().trimmed() : QString(); }

void Warn(const QString& text)
{
    modMessage::MsgBox(text, modMessage::OkOnly | modMessage::Exclamation, modMessage::UserTitle);
}

} // namespace

frmConvOdp::frmConvOdp(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmConvOdp"));
    setWindowTitle(QStringLiteral("Conversione degli ordini di produzione"));
    resize(700, 420);
    grdCons = new cGrid(this);
    grdCons->setObjectName(QStringLiteral("grdCons"));
    grdCons->setGeometry(10, 10, 680, 360);
    grdCons->SetImageList(&App().imlTree());
    struct C
    {
        const char* header;
        int width;
        bool shown;
    };
    // The order must match the col constants by which the cells are written and read. The columns
    // with false stay hidden but still hold data that the code needs.
    static const C cols[] = {{"N°Doc.", 80, true},  {"Pos.", 50, true},    {"Tipo Doc.", 120, true},
                             {"Materiale", 100, true}, {"q.tà", 80, true}, {"id dOC", 100, false},
                             {"id pos", 100, false},   {"Dt Fine ", 100, true}};
    for (const C& c : cols)
        grdCons->AddColumn(QString(), QString::fromUtf8(c.header), 0, c.width, c.shown);
    cmdOk = new QPushButton(App().imlBar16().Icon(QStringLiteral("OK")), QStringLiteral("Conv Doc."), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setGeometry(500, 380, 90, 28);
    cmdCancel = new QPushButton(App().imlBar16().Icon(QStringLiteral("Cancel")), QStringLiteral("Chiudi"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setGeometry(600, 380, 90, 28);
    // Mouse presses reach the viewport and not the grid object, so the filter has to sit there.
    grdCons->viewport()->installEventFilter(this);
    connect(grdCons, &cGrid::requestEdit, this, [this](int row, int) {
        try {
            grdCons_DblClick(row);
        } catch (...) {
            modMessage::ReportCurrentError(QStringLiteral("Form frmConvOdp->grdCons_DblClick"));
        }
    });
    // The handler is wrapped because an exception must not leave a slot and pass through Qt's
    // event loop.
    connect(cmdOk, &QPushButton::clicked, this, [this] {
        try {
            cmdOk_Click();
        } catch (...) {
            modMessage::ReportCurrentError(QStringLiteral("Form frmConvOdp->cmdOk_Click"));
        }
    });
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);
    pLoadData();
}

frmConvOdp::~frmConvOdp() = default;

// Rebuilds the grid from the database with all marks off. Rows count from 1, so removing row
// Rows() takes the last one each time. An error is reported and the rows added so far stay;
// redrawing is switched on again after the catch in either case.
void frmConvOdp::pLoadData()
{
    try {
        grdCons->SetRedraw(false);
        while (grdCons->Rows() > 0)
            grdCons->RemoveRow(grdCons->Rows());
        App().DB()->ReadRows(
            QStringLiteral("SELECT DOCNR, DOCYE, POSID, TDOCT, MATID, ORQTY, DOCID, REQDT, NEWOP FROM LODPLISTDET "
                           "WHERE POSST = ? ORDER BY REQDT, DOCID, POSID"),
            {QStringLiteral("OP")}, [this](const QVariantList& r) {
                // Only the positions of orders without phases.
                if (HasValue(r[8]))
                    return;
                const int row = grdCons->AddRow();
                // Number and year are joined for display, as 12 and 2024 to "12.2024". The
                // conversion finds the position by colDocId and colPos, not by this text.
                grdCons->SetCellText(row, colNum, Text(r[0]) + u'.' + Text(r[1]));
                grdCons->SetCellText(row, colPos, Text(r[2]));
                grdCons->SetCellText(row, colType, Text(r[3]));
                grdCons->SetCellText(row, colMat, Text(r[4]));
                // A missing quantity gives an empty cell, which keeps it apart from a real zero.
                grdCons->SetCellText(row, colQty, HasValue(r[5]) ? StockValues::ToQty(r[5]).ToPlainDisplay() : QString());
                grdCons->SetCellText(row, colDocId, Text(r[6]));
                const QDate d = HasValue(r[7]) ? r[7].toDate() : QDate();
                grdCons->SetCellText(row, colReqDt, d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString());
                SetMark(row, false);
            });
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Form frmConvOdp->pLoadData"));
    }
    grdCons->SetRedraw(true);
}

// The only place that changes a mark, so icon and text cannot drift apart. Marked reads the text;
// the icon is just its picture.
void frmConvOdp::SetMark(int row, bool on)
{
    grdCons->SetCellIcon(row, colNum, on ? 3 : 2);
    grdCons->SetCellText(row, colMark, on ? QStringLiteral("1") : QStringLiteral("0"));
}

bool frmConvOdp::Marked(int row) const { return grdCons->CellText(row, colMark) == u"1"; }

// x counts from the left edge of the cell, and only the first 20 pixels flip the mark: 19 does, 20
// does not. In a scrolled grid whose cell starts at -30, a press at 5 gives 35 and leaves the mark
// alone.
void frmConvOdp::PressCell(int row, int col, int x)
{
    if (row >= 1 && row <= grdCons->Rows() && col == colNum && x < 20)
        SetMark(row, !Marked(row));
}

bool frmConvOdp::eventFilter(QObject* watched, QEvent* event)
{
    // A double click sends its second press as another event type, so it flips the mark once and
    // not back again.
    if (watched == grdCons->viewport() && event->type() == QEvent::MouseButtonPress) {
        const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
        int row = 0, col = 0;
        // The cell's edge in the viewport's coordinates, as the press.
        if (grdCons->CellFromPoint(p, row, col))
            PressCell(row, col, p.x() - grdCons->viewport()->mapFrom(grdCons, grdCons->CellBoundary(row, col).topLeft()).x());
    }
    // The press is not consumed for a flipped mark, so the grid still handles it for its own
    // selection.
    return QDialog::eventFilter(watched, event);
}

void frmConvOdp::grdCons_DblClick(int row)
{
    if (row < 1 || row > grdCons->Rows())
        return;
    bool edit = false;
    if (cProdStock* stock = App().PeS())
        stock->showDoc(grdCons->CellText(row, colDocId), edit);
}

// Checks and confirms first, then converts each marked position on its own. The conversions
// already done stay when a later one fails.
void frmConvOdp::cmdOk_Click()
{
    if (grdCons->Rows() == 0) {
        Warn(QStringLiteral("Attenzione: la lista documenti è vuota!"));
        return;
    }
    int marked = 0;
    for (int r = 1; r <= grdCons->Rows(); ++r)
        marked += Marked(r) ? 1 : 0;
    if (marked == 0) {
        Warn(QStringLiteral("Attenzione: non è stato selezionato nessun documento!"));
        return;
    }
    if (modMessage::MsgBox(QStringLiteral("Sono stati selezionati %1 documenti/posizioni.\n"
                                          "Continuare con la conversione dei nuovi documenti di produzione?\n"
                                          "l'operazione non potrà essere annullata successivamente")
                               .arg(marked),
                           modMessage::YesNo | modMessage::Question, modMessage::UserTitle) != modMessage::Yes)
        return;
    frmLogOperation log(App().MainWindow(false));
    log.Label1->setText(QStringLiteral("Lista documenti di produzione creati"));
    clsDB& db = *App().DB();
    for (int r = 1; r <= grdCons->Rows(); ++r) {
        if (!Marked(r))
            continue;
        const QString num = grdCons->CellText(r, colNum);
        const QString pos = grdCons->CellText(r, colPos);
        try {
            const qint32 docId = grdCons->CellText(r, colDocId).toInt();
            const qint32 posId = pos.toInt();
            // Read again by its keys, because the grid may be older than the data. No row found
            // leaves src empty, and the position is logged as no longer open.
            QVariantList src;
            db.ReadRows(QStringLiteral("SELECT MATID, ORQTY, REQDT, DOCTP, RFTYP, RFDOC, POSRF FROM LODPLISTDET "
                                       "WHERE DOCID = ? AND POSID = ?"),
                        {docId, posId}, [&](const QVariantList& row) { src = row; });
            if (src.isEmpty()) {
                log.AddLine(QStringLiteral("Posizione ") + num + QStringLiteral(" - ") + pos +
                                QStringLiteral(" non più aperta: non convertita"),
                            frmLogOperation::PicNothing);
                continue;
            }
            // A new object per position, so NotClaimed and the claim never carry over from the row
            // before. The claim's update matches only while POSST is 'OP': if someone else has
            // closed the position since it was read, it changes 0 rows, the test > 0 is false and
            // the claim fails.
            cDocProdEx doc(App());
            // The claim: the position is still open, or nothing is written.
            doc.ClaimInUnit = [docId, posId](clsDB& d) {
                // The source order's header first, as every writer of its rows takes it.
                return cOdpStore(d).LockHeader(docId)
                    && d.Exec(QStringLiteral("UPDATE DODP2 SET POSST = 'CA' WHERE DOCID = ? AND POSID = ? AND POSST = 'OP'"),
                              {docId, posId}) > 0;
            };
            // The src indexes follow the SELECT above. Nulls become neutral values: a default
            // Quantity, an invalid date or an empty string.
            const qint32 id = doc.FabbToOdp(
                Text(src[0]), HasValue(src[1]) ? StockValues::ToQty(src[1]) : Quantity(),
                HasValue(src[2]) ? src[2].toDate() : QDate(), QString(), Text(src[3]), Text(src[4]),
                HasValue(src[5]) ? Text(src[5]) : QString(), HasValue(src[6]) ? Text(src[6]) : QString(), QString());
            if (id > 0) {
                // Without the document manager the log shows the bare id in place of the document
                // number.
                const QString number =
                    App().Docs() ? App().Docs()->GetRifDocNum(QStringLiteral("P"), QString::number(id)) : QString::number(id);
                log.AddLine(QStringLiteral("Creato documento ") + number + QStringLiteral(" per doc ") + num +
                                QStringLiteral(" - ") + pos,
                            frmLogOperation::PicSuccess);
            } else if (doc.NotClaimed) {
                log.AddLine(QStringLiteral("Posizione ") + num + QStringLiteral(" - ") + pos +
                                QStringLiteral(" non più aperta: non convertita"),
                            frmLogOperation::PicNothing);
            }
        } catch (...) {
            // Caught inside the loop: the error becomes a log line for this position and the next
            // marked row is still tried.
            const TorvikError e = TorvikError::FromCurrent();
            log.AddLine(QStringLiteral("Posizione ") + num + QStringLiteral(" - ") + pos + QStringLiteral(": ") +
                            e.Description(),
                        frmLogOperation::PicError);
        }
    }
    modModal::ShowModal(log);
    // Converted positions drop out here because their POSST is no longer 'OP'; those that failed
    // and are still open come back unmarked.
    pLoadData();
}
