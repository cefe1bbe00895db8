#pragma once

#include <QDialog>

class QPushButton;
class cGrid;

// The conversion of open positions of production orders without phases into
// orders with phases. Not modal, over the main window. Each marked position
// is converted in its own unit that first claims it, so a position is never
// converted twice.
class frmConvOdp : public QDialog
{
    Q_OBJECT

public:
    explicit frmConvOdp(QWidget* owner = nullptr);
    ~frmConvOdp() override;

    enum Col { colNum = 1, colPos, colType, colMat, colQty, colDocId, colMark, colReqDt };

    cGrid* grdCons = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;

    // The open positions of the orders without phases, marks cleared.
    void pLoadData();
    // A press at x pixels right of the cell's left edge of row and column.
    void PressCell(int row, int col, int x);
    void SetMark(int row, bool on);
    bool Marked(int row) const;
    void grdCons_DblClick(int row);
    void cmdOk_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
