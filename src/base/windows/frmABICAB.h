#pragma once

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The code and description of one bank or branch of the bank register. The
// opener fills txtCode (and txtDesc to rename, lblCode for a branch), shows
// it modally and reads OK and txtDesc.
class frmABICAB : public QDialog
{
    Q_OBJECT

public:
    explicit frmABICAB(QWidget* owner = nullptr);

    bool OK = false;

    QGroupBox* freData;
    QLabel* lblCode;
    QLineEdit* txtCode;
    QLabel* lblDesc;
    QLineEdit* txtDesc;
    QPushButton* cmdOk;
    QPushButton* cmdCancel;

private:
    void cmdOk_Click();
};
