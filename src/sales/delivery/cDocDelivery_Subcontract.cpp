/*
 * Builds a delivery note from a purchase document. The purchase rows are read into plain structs,
 * expanded through the bill hooks into a pick list, and the ticked rows come back as grid text to
 * become the note's positions. The note and its window are set up before the pick list, which
 * needs the window as parent, while partner, reference and positions follow only after the pick is
 * confirmed. Saving goes through pShowNew, and the optional goods issue takes the same ChangeState
 * path as for any other note.
 */
#include "cDocDelivery.h"

#include "DataError.h"
#include "StockValues.h"
#include "ValueBounds.h"
#include "Variant.h"
#include "cApplication.h"
#include "cDeliveryStore.h"
#include "cDocs.h"
#include "cHGlass.h"
#include "cMaterials.h"
#include "clsDB.h"
#include "controls/cGrid.h"
#include "controls/cPickCombo.h"
#include "controls/modFormat.h"
#include "modDBMain.h"
#include "modMessage.h"
#include "modModal.h"
#include "windows/frmDelDoc.h"
#include "windows/frmPosPick.h"

#include <QLabel>
#include <QLineEdit>

#include <vector>

namespace {

// One purchase position as read from DODA2.
struct PurchaseLine
{
    // The order matters, because ActToUM fills the struct by position. The SELECT has the quantity
    // fourth while it comes last here, hence the indexes 4 and 5 before 3 in the reading lambda.
    QString posid, item, text, unit, vat;
    Quantity qty;
};

// Grid columns count from 1, in the order in which AddPick passes its cells. A new cell has to be
// added in both places.
enum PickColumn : int { pcPos = 1, pcItem, pcText, pcQty, pcUnit, pcVat, pcFlag };

// Each row starts ticked, so the user unticks what stays. The quantity is put in as formatted
// text, and ActToUM later reads it back from the cell rather than from the purchase line.
void AddPick(frmMovPos& pick, const QString& posid, const QString& item, const QString& text, const Quantity& qty,
             const QString& unit, const QString& vat)
{
    static const QList<qint32> aligns = {0, 0, 0, 2, 1, 0, 0};
    const int row =
        pick.grdSel->AddRow({posid, item, text, modFormat::FormatQuantity(qty), unit, vat, QStringLiteral("1")}, aligns);
    pick.SetChecked(row, true);
}

} // namespace

// A "CCV" note to the subcontractor of a purchase document: each purchase
// position becomes the components of its bill (technical, or on request the
// external one), or itself when the item has no bill; the user ticks what
// leaves, confirms the note, and may post its goods issue at once.
qint32 cDocDelivery::ActToUM(const QString& sDocID, const QString& sBPSID)
{
    // The window goes on every way out, after the pick list it owns.
    struct DropWindow
    {
        // A reference to the member, so the window current at the end is the one dropped. The pick
        // list lives on the stack with this window as its Qt parent; if the window went first, Qt
        // would try to delete a stack object.
        std::unique_ptr<frmDelDoc>& window;
        ~DropWindow() { window.reset(); }
    } drop{m_window};
    qint32 saved = 0;
    try {
        bool ok = false;
        // Text such as '12a', an empty text and '0' are all refused. The throw is caught below, so
        // the user sees a box and the caller gets 0.
        const qint32 purchaseId = sDocID.trimmed().toInt(&ok);
        if (!ok || purchaseId <= 0)
            DataError::Throw(DataError::TypeMismatch, Place("ActToUM"),
                             QStringLiteral("Id di documento non valido: '%1'").arg(sDocID));
        const QString code = QStringLiteral("CCV");
        m_mode = NewMode;
        m_ordType = cDeliveryStore::KindOf(code);
        // A fresh note, so that nothing of a document handled earlier by this object gets into the
        // new one.
        m_note = cDeliveryNote();
        m_note.header.docType = code;
        m_note.header.state = QStringLiteral("OP");
        pNewWindow(code);
        frmDelDoc& w = *m_window;
        cDocs* docs = m_app.Docs();

        // Filled completely before the loop below starts, so the reading is over when the bill
        // hooks run and question boxes wait for the user.
        std::vector<PurchaseLine> lines;
        m_app.DB()->ReadRows(
            QStringLiteral("SELECT POSID, MATID, MATXT, ORQTY, UMQTY, IVAID FROM DODA2 WHERE DOCID = ? ORDER BY POSID"),
            {purchaseId}, [&lines](const QVariantList& r) {
                lines.push_back({modDBMain::NullToStr(r.value(0)), modDBMain::NullToStr(r.value(1)).trimmed(),
                                 modDBMain::NullToStr(r.value(2)), modDBMain::NullToStr(r.value(4)).trimmed(),
                                 modDBMain::NullToStr(r.value(5)).trimmed(), StockValues::ToQty(r.value(3))});
            });

        frmMovPos pick(&w);
        {
            cHGlass hourglass;
            pick.setWindowTitle(QStringLiteral("Consegna verso fornitore"));
            pick.Label1->setText(QStringLiteral("Seleziona materiali da consegnare"));
            pick.grdSel->setRowCount(0);
            // When this is true mat is not null, and the calls through mat further down rely on
            // that.
            cMaterials* mat = m_app.MatMan();
            // Without the bills of materials no item has one: each position goes as itself.
            const bool bills = mat && mat->hooks().BillCount && mat->hooks().BillLevel;
            for (const PurchaseLine& l : lines) {
                if (!bills || mat->hooks().BillCount(l.item, QString()) <= 0) {
                    AddPick(pick, l.posid, l.item, l.text, l.qty, l.unit, l.vat);
                    continue;
                }
                Quantity qty = l.qty;
                // The ordered quantity goes into the call, and each component's QTY is used as it
                // comes back, without multiplying here.
                RecordsetPtr list = mat->hooks().BillLevel(l.item, qty, QStringLiteral("DB"), true);
                if (!list || list->RecordCount() == 0) {
                    const modMessage::Result answer = modMessage::MsgBox(
                        QStringLiteral("Per il codice '") + l.item + QStringLiteral("' non esiste una distinta tecnica.") +
                            u'\n' + QStringLiteral("Utilizzare la distinte base esterna?"),
                        modMessage::YesNo | modMessage::Question, modMessage::UserTitle);
                    // Declining leaves the position out of the pick list altogether; it is not
                    // offered as itself.
                    if (answer != modMessage::Yes)
                        continue;
                    // Set again from the line, so nothing the first call may have done to the
                    // variable reaches the second.
                    qty = l.qty;
                    list = mat->hooks().BillLevel(l.item, qty, QStringLiteral("DL"), true);
                }
                if (!list)
                    continue;
                Recordset& rs = *list;
                for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
                    const QString component = modDBMain::NullToStr(rs.Value(QStringLiteral("MATSE"))).trimmed();
                    // Components keep the position and VAT code of their purchase line: position
                    // 10 with three components gives three rows numbered 10.
                    AddPick(pick, l.posid, component, mat->GetMaterialAttr(0, component).toString(),
                            StockValues::ToQty(rs.Value(QStringLiteral("QTY"))),
                            modDBMain::NullToStr(rs.Value(QStringLiteral("UMQTY"))).trimmed(), l.vat);
                }
            }
        }
        // Cleared before the list is shown, so closing it without confirming counts as a cancel
        // and nothing is saved.
        pick.OK = false;
        modModal::ShowModal(pick);
        if (!pick.OK)
            return 0;

        if (!sBPSID.trimmed().isEmpty())
            pLoadBPS(sBPSID, w);
        // Has to come before the grids are filled, because InitForm creates their columns the
        // first time.
        w.InitForm(this);
        SetSourceRef(QStringLiteral("A"), QString::number(purchaseId));
        if (docs)
            docs->SetUIDocRif(QStringLiteral("A"), QString::number(purchaseId), w.lblDocRif, w.txtDocRif);
        // The pick decides nothing: a row that cannot be delivered stops the
        // whole note before any row of it is taken.
        std::vector<std::pair<int, Quantity>> ticked;
        const int count = pick.grdSel->Rows();
        for (int r = 1; r <= count; ++r) {
            if (!pick.IsChecked(r))
                continue;
            const QString where = QStringLiteral("posizione %1").arg(pick.grdSel->CellText(r, pcPos).trimmed());
            // Every ticked row is read before the first position is added: with rows 1 and 3
            // ticked and a quantity of 0 in row 3, the note is left without positions.
            ticked.emplace_back(r, ValueBounds::Read<Quantity::Scale>(pick.grdSel->CellText(r, pcQty), QStringLiteral("Q.tà"),
                                                                      where, ValueBounds::Bound::AboveZero));
        }
        // The ticked rows in order, numbered by the note's counter; the VAT
        // code is shown only (delivery-note positions do not store it).
        QStringList vats;
        for (const auto& [r, q] : ticked) {
            DeliveryPosition p;
            p.matId = pick.grdSel->CellText(r, pcItem).trimmed();
            p.text = pick.grdSel->CellText(r, pcText);
            p.qty = q;
            p.unit = pick.grdSel->CellText(r, pcUnit).trimmed();
            m_note.AddPosition(std::move(p));
            vats << pick.grdSel->CellText(r, pcVat).trimmed();
        }
        pRefreshGrids();
        // Relies on the grid showing positions in the order they were added: with pick rows 2 and
        // 5 ticked, vats 0 and 1 go to grid rows 1 and 2.
        for (int r = 1; r <= vats.size() && r <= w.grdDet->Rows(); ++r)
            w.grdDet->SetCellText(r, frmDelDoc::dcVat, vats.at(r - 1));
        pSumTotal();

        if (pShowNew(code)) {
            // Set as soon as the note is stored, so the caller gets its id even if a later step
            // throws.
            saved = m_note.docid;
            const DeliveryHeader& h = m_note.header;
            w.txtDocProg->setText(QString::number(saved));
            // Must be filled before the goods issue, since pCreateUM takes the movement text from
            // txtDocNum. A number or year of 0 is passed on as empty text.
            w.txtDocNum->setText(modDBMain::AddText(h.number != 0 ? QString::number(h.number) : QString(),
                                                    QStringLiteral("."),
                                                    h.year != 0 ? QString::number(h.year) : QString()));
            // A declined or failed issue leaves the saved note open.
            if (modMessage::MsgBox(QStringLiteral("Effettuare l'uscita merci ora?"),
                                   modMessage::YesNo | modMessage::Question, modMessage::UserTitle) == modMessage::Yes)
                ChangeState(QStringLiteral("UM"));
        }
    } catch (...) {
        modMessage::ReportCurrentError(Place("ActToUM"));
    }
    return saved;
}
