#pragma once

#include "InvoicingFixture.h"
#include "controls/cGrid.h"
#include "windows/frmFatGrp.h"

#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace sales_test {

// The invoicing fixture with notes of any partner and delivery date, and the
// pick window driven as a user drives it.
class GroupingTest : public InvoicingTest
{
protected:
    qint32 NoteOf(qint32 partner, const QString& state, const QDate& condt, const QList<Line>& lines,
                  const QString& rfTyp = QString(), qint32 rfDoc = 0,
                  const QDateTime& dtdel = QDateTime(QDate(2026, 5, 10), QTime(9, 15)))
    {
        const qint32 id = Note(state, rfTyp, rfDoc, lines, dtdel);
        DB().Exec(QStringLiteral("UPDATE DDEL1 SET BPSID = ?, CONDT = ? WHERE DOCID = ?"), {partner, condt, id});
        return id;
    }
    void DropRefusal() { DB().Exec(QStringLiteral("DROP TRIGGER T_REFUSE")); }

    // Clicks the partner entry with that name.
    static void Choose(frmFatGrp& f, const QString& name)
    {
        const QList<QTreeWidgetItem*> found = f.lvBPs->findItems(name, Qt::MatchExactly, 0);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        QTest::mouseClick(f.lvBPs->viewport(), Qt::LeftButton, {}, f.lvBPs->visualItemRect(found[0]).center());
    }
    // A press on a row's column 1, x pixels right of the cell's left edge.
    static void Press(frmFatGrp& f, int row, int x = 5)
    {
        const QRect cell = f.grdCons->CellBoundary(row, frmFatGrp::ColNumber);
        QTest::mouseClick(f.grdCons->viewport(), Qt::LeftButton, {},
                          f.grdCons->viewport()->mapFrom(f.grdCons, QPoint(cell.left() + x, cell.center().y())));
    }
    // A user's double click on a row's column 2: press, release, double click, release.
    static void DoubleClick(frmFatGrp& f, int row)
    {
        const QRect cell = f.grdCons->CellBoundary(row, 2);
        const QPoint at = f.grdCons->viewport()->mapFrom(f.grdCons, cell.center());
        QTest::mousePress(f.grdCons->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(f.grdCons->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(f.grdCons->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(f.grdCons->viewport(), Qt::LeftButton, {}, at);
    }
    static QStringList Partners(const frmFatGrp& f)
    {
        QStringList out;
        for (int i = 0; i < f.lvBPs->topLevelItemCount(); ++i)
            out << f.lvBPs->topLevelItem(i)->text(0) + u'|' + f.lvBPs->topLevelItem(i)->text(1);
        return out;
    }
    // The visible rows, columns 1 to 7, the mark icon last.
    static QStringList Grid(const frmFatGrp& f)
    {
        QStringList out;
        for (int r = 1; r <= f.grdCons->Rows(); ++r) {
            if (!f.grdCons->RowVisible(r))
                continue;
            QStringList cells;
            for (int c = 1; c <= 7; ++c)
                cells << f.grdCons->CellText(r, c);
            cells << QString::number(f.grdCons->CellIcon(r, frmFatGrp::ColNumber));
            out << cells.join(u'|');
        }
        return out;
    }
    static QStringList Headers(const frmFatGrp& f)
    {
        QStringList out;
        for (int c = 0; c < f.grdCons->columnCount(); ++c)
            out << f.grdCons->horizontalHeaderItem(c)->text() + (f.grdCons->isColumnHidden(c) ? QStringLiteral("(h)") : QString());
        return out;
    }
};

} // namespace sales_test
