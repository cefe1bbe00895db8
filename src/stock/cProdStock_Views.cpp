/*
 * Fills and shows the stock dialogs of one material. ShowStockItem lists its stock by store and
 * lot, and ShowBPStockItem by business partner; both share the head, the row writer and the total
 * row. ShowImpegni starts from the stock on hand and carries a balance through open sales,
 * deliveries, purchases and production. Each dialog is filled completely before it is shown
 * modally, and an exception on the way is reported instead of showing a half-filled window.
 */
#include "cProdStock.h"

#include "StockValues.h"
#include "cApplication.h"
#include "cBase.h"
#include "cDocs.h"
#include "cMaterials.h"
#include "clsDB.h"
#include "controls/cGrid.h"
#include "modDBMain.h"
#include "modEnvironment.h"
#include "modMessage.h"
#include "modModal.h"
#include "windows/frmListDet.h"
#include "windows/frmStockItem.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

using StockValues::ToQty;

namespace {

const QString kPlace = QStringLiteral("Modulo di classe cProdStock->");
constexpr qint32 kTotalColor = 0x80FFFF; // 0x00BBGGRR: RGB 255, 255, 128

// A quantity cell: the stored value in its plain Italian form, empty for none.
QString QtyCell(const QVariant& v) { return HasValue(v) ? ToQty(v).ToPlainDisplay() : QString(); }

// The four totals of the grid's quantity columns (3 to 6).
struct Totals
{
    // Index i stands for the same quantity as columns[i] in AddStockRow and lands in grid column 3
    // + i.
    Quantity q[4];
};

// Writes one record and adds it to the totals in the same step, so the total row matches the rows
// listed. The recordset must offer the four quantities under exactly these names.
void AddStockRow(cGrid& grid, const QString& first, const QString& lot, Recordset& rs, Totals& t)
{
    // The order is relied on outside: the callers read q[2] as CLIQY and q[3] as CLEQY.
    static const char* const columns[] = {"FREQY", "LOCQY", "CLIQY", "CLEQY"};
    const int row = grid.AddRow();
    grid.SetCellText(row, 1, first);
    grid.SetCellText(row, 2, lot);
    for (int i = 0; i < 4; ++i) {
        const QVariant v = rs.Value(QLatin1String(columns[i]));
        grid.SetCellDetails(row, 3 + i, QtyCell(v), 2, -1, cGrid::DefaultColor);
        t.q[i] += ToQty(v);
    }
}

// Belongs after the row loop, when t holds the whole sum.
void AddTotalRow(cGrid& grid, const Totals& t)
{
    const int row = grid.AddRow();
    grid.SetCellDetails(row, 1, QStringLiteral("Totale"), 2, -1, kTotalColor);
    grid.SetCellDetails(row, 2, QString(), 0, -1, kTotalColor);
    for (int i = 0; i < 4; ++i)
        grid.SetCellDetails(row, 3 + i, t.q[i].ToPlainDisplay(), 2, -1, kTotalColor);
}

} // namespace

// Without a materials manager the description and unit stay blank, but the quantity is still
// shown, as it comes from this class.
void cProdStock::FillStockHead(frmStockItem& frm, const QString& sMatID)
{
    cMaterials* mat = m_app.MatMan();
    frm.txtMatID->setText(sMatID);
    frm.lblDesc->setText(mat ? modDBMain::NullToStr(mat->GetMaterialAttr(0, sMatID)) : QString());
    frm.txtQty->setText(GetGiacMat(sMatID, QString(), QStringLiteral("Stock"), QString(), 0).ToPlainDisplay());
    frm.lblUM->setText(mat ? modDBMain::NullToStr(mat->GetMaterialAttr(6, sMatID)) : QString());
}

void cProdStock::ShowStockItem(const QString& sMatID)
{
    try {
        frmStockItem frm(m_app);
        FillStockHead(frm, sMatID);
        cMaterials* mat = m_app.MatMan();
        // Affects the sort order alone; the grouping below splits by lot in either case.
        const bool byLot = mat && modDBMain::NullToLng(mat->GetMaterialAttr(9, sMatID)) == 1;
        // Summing by store and lot merges records that differ in partner: 5 and 3 for two partners
        // in one store and lot appear as 8. The aliases keep the column names that AddStockRow
        // looks up.
        RecordsetPtr rs = DB().GetRS(QStringLiteral("SELECT MATID, STOID, LOTID, SUM(FREQY) AS FREQY, SUM(LOCQY) AS LOCQY, "
                                                    "SUM(NAVQY) AS NAVQY, SUM(CLIQY) AS CLIQY, SUM(CLEQY) AS CLEQY FROM STOCK "
                                                    "WHERE MATID = ? GROUP BY MATID, STOID, LOTID ORDER BY STOID")
                                         + (byLot ? QStringLiteral(", LOTID") : QString()),
                                     {sMatID});
        Totals t;
        cBase* base = m_app.Base();
        for (; !rs->Eof(); rs->MoveNext()) {
            const QString store = modDBMain::NullToStr(rs->Value(QStringLiteral("STOID")));
            // Without the base object the store code stands in for its description.
            AddStockRow(*frm.grdMov, base ? base->GetStoreDescription(store) : store,
                        modDBMain::NullToStr(rs->Value(QStringLiteral("LOTID"))), *rs, t);
        }
        AddTotalRow(*frm.grdMov, t);
        // Tests the sums, so it has to follow the loop that builds them.
        frm.cmdBP->setVisible(t.q[2] > Quantity(0) || t.q[3] > Quantity(0));
        modModal::ShowModal(frm);
    } catch (...) {
        modMessage::ReportCurrentError(kPlace + QStringLiteral("ShowStockItem"));
    }
}

// Each STOCK record gets its own row, so a partner with stock in two stores is listed twice. The
// condition BPSID <> 0 also drops Null partners, because SQL does not treat a comparison with Null
// as true.
void cProdStock::ShowBPStockItem(const QString& sMatID)
{
    try {
        frmStockItem frm(m_app);
        FillStockHead(frm, sMatID);
        RecordsetPtr rs = DB().GetRS(QStringLiteral("SELECT BPSID, FREQY, LOCQY, CLIQY, CLEQY FROM STOCK "
                                                    "WHERE MATID = ? AND BPSID <> 0 ORDER BY BPSID"),
                                     {sMatID});
        cGrid& grid = *frm.grdMov;
        // These Qt calls count columns from 0, while the cell calls in AddStockRow start at 1, so
        // the partner text written to column 1 stands under header 0. Hiding 1 to 3 takes away
        // lot, FREQY and LOCQY and leaves CLIQY and CLEQY visible. The hidden cells are still
        // filled and summed.
        grid.horizontalHeaderItem(0)->setText(QStringLiteral("B.Partner"));
        grid.setColumnWidth(0, grid.columnWidth(0) * 2);
        for (int c = 1; c <= 3; ++c)
            grid.setColumnHidden(c, true);
        Totals t;
        cMaterials* mat = m_app.MatMan();
        for (; !rs->Eof(); rs->MoveNext()) {
            const qint32 partner = qint32(modDBMain::NullToLng(rs->Value(QStringLiteral("BPSID"))));
            AddStockRow(grid, mat ? mat->GetBPDescription(partner) : QString::number(partner), QString(), *rs, t);
        }
        AddTotalRow(grid, t);
        frm.lblTitle->setText(QStringLiteral("Dettaglio stock per B.Partner"));
        frm.cmdImp->setVisible(false);
        // Replaces the overall stock that FillStockHead put there with the CLEQY total, so it must
        // come after both that call and the loop.
        frm.txtQty->setText(t.q[3].ToPlainDisplay());
        modModal::ShowModal(frm);
    } catch (...) {
        modMessage::ReportCurrentError(kPlace + QStringLiteral("ShowBPStockItem"));
    }
}

// Outgoing documents count as negative and incoming ones as positive. With 10 in stock, a sale of
// 4 and a purchase of 6, the rows read 10, -4 and 6, and the closing row 12.
void cProdStock::ShowImpegni(const QString& sMatID)
{
    try {
        frmListDet frm;
        frm.setWindowTitle(QStringLiteral("Dettaglio impegni materiale"));
        // Hidden while it is filled, to spare repainting for each row, and made visible again
        // before the dialog opens.
        frm.lvList->setVisible(false);
        // The last two columns have width 0: they carry the document type and DOCID along with the
        // row without showing them.
        frm.AddColumns({{"Tipo Doc.", 1500, 2}, {"N° Doc.", 1800, 2}, {"Descrizione Doc.", 2200, 0}, {"Data", 1100, 3},
                        {"Qtà Imp.", 950, 2}, {"RD", 0, 0}, {"ID", 0, 0}});
        frm.lvList->headerItem()->setTextAlignment(4, Qt::AlignRight | Qt::AlignVCenter);
        const QString dateFormat = QStringLiteral("dd/MM/yyyy");
        // Colours as many cells as the list has columns, so AddColumns has to run first.
        auto paint = [&](QTreeWidgetItem* item, const QColor& color) {
            for (int c = 0; c < frm.lvList->columnCount(); ++c)
                item->setBackground(c, color);
            item->setTextAlignment(4, Qt::AlignRight | Qt::AlignVCenter);
        };

        cMaterials* mat = m_app.MatMan();
        Quantity balance = GetGiacMat(sMatID, QString(), QStringLiteral("Stock"), QString(), 0);
        // The list is the parent of its items and deletes them, here and for the rows below.
        paint(new QTreeWidgetItem(frm.lvList, {QStringLiteral("Disponibilità"), sMatID,
                                               mat ? modDBMain::NullToStr(mat->GetMaterialAttr(0, sMatID)) : QString(),
                                               modEnvironment::Today().toString(dateFormat), balance.ToPlainDisplay()}),
              QColor(192, 255, 192));

        // One entry per view: the text of the first column, the kind stored with the row, the name
        // of the view's date column, and whether its quantity leaves the stock.
        const struct {
            const char* view;
            const char* text;
            const char* kind;
            const char* date;
            bool out;
        } sources[] = {{"L_MRP_ODV_1", "Vendita", "O", "DTDEL", true},
                       {"L_MRP_DEL_1", "Consegna", "C", "CONDT", true},
                       {"L_MRP_ODA_1", "Acquisto", "A", "DTDEL", false},
                       {"L_MRP_ODP_1", "Produzione", "P", "CONDT", false}};
        cDocs* docs = m_app.Docs();
        for (const auto& s : sources) {
            // A view comes with the area that brings its documents.
            const QString view = QLatin1String(s.view);
            if (!DB().TableExists(view))
                continue;
            // Names of columns and views cannot be bound as parameters, so they are inserted from
            // the fixed table above, while the material is bound. The values are read by position
            // below, from 0 for DOCID to 6 for the date, so the order of the SELECT list must
            // stay.
            RecordsetPtr rs = DB().GetRS(QStringLiteral("SELECT DOCID, DOCNR, DOCYE, POSID, DOCTP, QYRES, %1 FROM %2 WHERE MATID = ?")
                                             .arg(QLatin1String(s.date), view),
                                         {sMatID});
            for (; !rs->Eof(); rs->MoveNext()) {
                // An incomplete position shows empty cells and counts as 0.
                Quantity qty = ToQty(rs->Value(5));
                // The sign is turned before adding, so the cell shows the same signed value that
                // enters the balance.
                if (s.out)
                    qty = -qty;
                balance += qty;
                const QString type = modDBMain::NullToStr(rs->Value(4));
                const QVariant date = rs->Value(6);
                // The second cell joins number, year and position, for example 12.2024 - Pos. 10.
                auto* item = new QTreeWidgetItem(
                    frm.lvList,
                    {QString::fromUtf8(s.text),
                     modDBMain::NullToStr(rs->Value(1)) + u'.' + modDBMain::NullToStr(rs->Value(2)) + QStringLiteral(" - Pos. ")
                         + modDBMain::NullToStr(rs->Value(3)),
                     docs && !type.isEmpty() ? docs->GetDocTypeText(type) : QString(),
                     HasValue(date) ? date.toDate().toString(dateFormat) : QString(), qty.ToPlainDisplay(), type,
                     modDBMain::NullToStr(rs->Value(0))});
                item->setTextAlignment(4, Qt::AlignRight | Qt::AlignVCenter);
                // The kind is kept as data on column 0, the column that DocTypeCol names below,
                // beside the text the user reads.
                item->setData(0, frmListDet::TagRole, QLatin1String(s.kind));
            }
        }
        paint(new QTreeWidgetItem(frm.lvList, {QStringLiteral("Totale con impegni"), QString(), QString(), QString(),
                                               balance.ToPlainDisplay()}),
              QColor(255, 255, 192));
        frm.lvList->setVisible(true);
        // Points the form at the hidden DOCID column rather than at the number shown in column 1.
        frm.DocNumCol = 6;
        frm.DocTypeCol = 0;
        frm.Action = 2;
        // Integer division: 200 / 15 gives 13, so the window grows by 13 pixels.
        frm.resize(frm.width() + 200 / 15, frm.height());
        modModal::ShowModal(frm);
    } catch (...) {
        modMessage::ReportCurrentError(kPlace + QStringLiteral("ShowImpegni"));
    }
}
