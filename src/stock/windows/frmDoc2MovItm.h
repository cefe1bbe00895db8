#pragma once

#include "Fixed.h"
#include "cMovPosting.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QGroupBox;
class CTexNum;
class Line3D;
class cGrid;
class cPickCombo;

// "Dettglio movimentazione": splits one confirmation line over stores and
// batches. The partial rows keep their typed values as cell data; the last
// grid row is the total. "Conferma" is enabled exactly when no partial row of
// an issue is short.
class frmDoc2MovItm : public QDialog
{
    Q_OBJECT

public:
    enum Column : int { colState = 1, colStoreId, colStore, colLot, colQty, colFree, colNote };

    explicit frmDoc2MovItm(QWidget* owner = nullptr);

    bool OK = false;
    bool MatLot = false;
    QString Sign;
    QString tStock;
    // The line's partner: a partner kind's availability is the partner's.
    qint32 BPSID = 0;
    // The quantity to move.
    Quantity Qty;

    QLabel* Label1 = nullptr;
    QGroupBox* frame = nullptr;
    QLineEdit* txtMatID = nullptr;
    QLabel* lblDesc = nullptr;
    QLineEdit* txtQty = nullptr;
    QLabel* lblUM = nullptr;
    cPickCombo* cmbStore = nullptr;
    QLineEdit* txtQPar = nullptr;
    CTexNum* numQPar = nullptr;
    QLabel* lbMalolLot = nullptr;
    cPickCombo* cmbMatLot = nullptr;
    cGrid* grdMov = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdDel = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;
    Line3D* hLine1 = nullptr;

    // The store and batch of the next partial quantity (the combos' tags).
    void SetStore(qint32 store, const QString& text);
    qint32 Store() const;
    void SetLot(const QString& lot);
    QString Lot() const;

    // Fills the partial rows and the total row.
    void Fill(const std::vector<MovPosting::Split>& rows);
    std::vector<MovPosting::Split> Rows() const;
    Quantity Total() const;

    void PickStore();
    void PickLot();
    void Add();
    void Remove();
    void Confirm();
    void Cancel();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    int PartialRows() const;
    void WriteRow(int row, const MovPosting::Split& s, bool isShort);
    void WriteTotal();
    void UpdateConfirm();
};
