#pragma once

#include <QDialog>

class CTexNum;
class QLabel;
class QLineEdit;
class QPushButton;

// The parts of an IBAN: country, check digits, CIN, ABI, CAB and account.
// The opener fills the boxes, shows the window modally and reads OK and the
// boxes. Conferma accepts only an IBAN whose check digits (and, for the
// countries with an Italian BBAN, whose CIN) are right.
class frmIBAN : public QDialog
{
    Q_OBJECT

public:
    explicit frmIBAN(QWidget* owner = nullptr);

    bool OK = false;

    // The IBAN the boxes make: country upper-cased, check digits, CIN, ABI,
    // CAB and account, without separators.
    QString Iban() const;

    QLabel* lblHeading;
    QLineEdit* txtLAND;
    QLineEdit* txtCD;
    QLineEdit* txtCIN;
    QLineEdit* txtABI;
    QLineEdit* txtCAB;
    QLineEdit* txtCCN;
    QPushButton* cmdOk;
    QPushButton* cmdCancel;

private:
    void cmdOk_Click();
    // The first check that fails, as its message; empty when all pass.
    QString FirstFailure() const;

    CTexNum* m_cd;
};
