#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class Line3D;
class cPickCombo;

// Asks for the date of the stock recalculation. The date box takes no typing:
// its drop-down opens the calendar dialog. The caller shows it modally and
// reads OK and the text of cmbDate.
class frmDateSel : public QDialog
{
    Q_OBJECT

public:
    explicit frmDateSel(QWidget* owner = nullptr);
    ~frmDateSel() override;

    bool OK = false;

    QLabel* Label1 = nullptr;
    QLabel* Label10 = nullptr;
    cPickCombo* cmbDate = nullptr;
    QLabel* Pic = nullptr;
    Line3D* hLine1 = nullptr;
    Line3D* hLine2 = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
};
