#pragma once

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class cApplication;
class cGrid;

// An item's stock by store and batch (or, in partner mode, by partner) with a
// total row. Each window is filled once for one call and shown modally.
class frmStockItem : public QDialog
{
    Q_OBJECT

public:
    frmStockItem(cApplication& app, QWidget* owner = nullptr);
    ~frmStockItem() override;

    QLabel* lblTitle = nullptr;
    QGroupBox* frame = nullptr; // holds the fields and the grid
    QLineEdit* txtMatID = nullptr; // a double click opens the item card
    QLineEdit* txtQty = nullptr;
    QLabel* lblUM = nullptr;
    QLabel* lblDesc = nullptr;
    cGrid* grdMov = nullptr;
    QPushButton* cmdImp = nullptr;
    QPushButton* cmdBP = nullptr;
    QPushButton* cmdOk = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void pInitForm();

    cApplication& m_app;
};
