#pragma once

#include "Fixed.h"

#include "windows/cCommandCombo.h"

#include <QDialog>
#include <optional>

class QLineEdit;
class QPushButton;
class cApplication;

// One payment or collection of a due date: date, amount, method and own
// account, checked on "Conferma".
class frmPay : public QDialog
{
    Q_OBJECT

public:
    explicit frmPay(cApplication& app, QWidget* owner = nullptr);
    ~frmPay() override;

    bool OK = false;

    QLineEdit* txtdtSca = nullptr;
    cCommandCombo* cmbDtPay = nullptr;
    QLineEdit* txtImp = nullptr;
    QLineEdit* txtTot = nullptr;
    cCommandCombo* cmbMPay = nullptr;
    QComboBox* cmbCont = nullptr;
    QLineEdit* txtPText = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;

    // The amount typed, to the cent; none when it is no number.
    std::optional<Currency> Amount() const;

    void cmbDtPay_DropDown();
    void cmbMPay_DropDown();
    void cmdOk_Click();
    void cmdCancel_Click();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    cApplication& m_app;
};
