#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// The four parts of a BIC (SWIFT) code: bank, country, location and branch.
// The opener fills the boxes, shows the window modally and reads OK and the
// boxes. Conferma accepts only a code of 8 or 11 characters.
class frmSWIFT : public QDialog
{
    Q_OBJECT

public:
    explicit frmSWIFT(QWidget* owner = nullptr);

    bool OK = false;

    // The code the boxes make, joined as typed.
    QString Code() const;
    // A stored code into the boxes, split by position.
    void SetCode(const QString& code);

    QLabel* lblHeading;
    QLineEdit* txtABI;
    QLineEdit* txtLAND;
    QLineEdit* txtCD;
    QLineEdit* txtCAB;
    QPushButton* cmdOk;
    QPushButton* cmdCancel;

private:
    void cmdOk_Click();
};
