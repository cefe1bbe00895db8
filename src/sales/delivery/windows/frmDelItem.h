#pragma once

#include <QDialog>
#include <QString>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class CMatBox;
class CTexNum;
class Line3D;
class cDocDelivery;
class cExplorerBar;
class cPickCombo;

// The dialog of one delivery-note position: item, text, quantity in the
// unit shown, serial numbers, note and print text. It writes nothing: the
// document fills it and reads it back.
class frmDelItem : public QDialog
{
    Q_OBJECT
public:
    explicit frmDelItem(QWidget* owner = nullptr);
    ~frmDelItem() override;

    bool OK = false;
    cDocDelivery* cDoc = nullptr;
    QString sBPSID;

    void pShowFrame(QGroupBox* page);
    bool pValidate();
    void cmdOk_Click();
    void cmdCancel_Click();
    void cmdSplit_Click();
    void cmbUM_DropDown();
    void cMat_MaterialFound();

    cExplorerBar* ebcShow = nullptr;
    Line3D* vLine = nullptr;
    QGroupBox* Frame1 = nullptr;
    QGroupBox* Frame3 = nullptr;
    QGroupBox* Frame4 = nullptr;
    QLineEdit* txtPos = nullptr;
    QLineEdit* txtSN = nullptr;
    QPushButton* cmdSplit = nullptr;
    cPickCombo* cmbMatID = nullptr;
    QLabel* lblMatText = nullptr;
    QLineEdit* txtPText = nullptr;
    QLineEdit* txtQty = nullptr;
    cPickCombo* cmbUM = nullptr;
    QPlainTextEdit* txtEText = nullptr;
    QPlainTextEdit* txtCtext = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;

    CMatBox* cMat() const { return m_mat; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void pSetCmdBar();

    CMatBox* m_mat = nullptr;
    CTexNum* m_qty = nullptr;
};
