#pragma once

#include "Fixed.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class CTexNum;
class cApplication;
class cPickCombo;

// One account position of an accounting document: account, amount, text
// and side. The document fills it and reads it back on "Conferma"; the
// dialog itself checks nothing.
class frmFIItem : public QDialog
{
    Q_OBJECT

public:
    explicit frmFIItem(cApplication& app, QWidget* owner = nullptr);
    ~frmFIItem() override;

    bool OK = false;
    bool NotEditable = false;

    // The amount typed, to the cent; 0 when empty, none when it is no number.
    std::optional<Currency> Amount() const;

    void cmdOk_Click();
    void cmdCancel_Click();
    void cmbCoge_DropDown();

    QGroupBox* frame = nullptr;
    QLineEdit* txtPos = nullptr;
    cPickCombo* cmbCoge = nullptr;
    QLineEdit* txtImp = nullptr;
    QLineEdit* txtPText = nullptr;
    QComboBox* cmbDa = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    cApplication& m_app;
    CTexNum* m_num = nullptr;
};
