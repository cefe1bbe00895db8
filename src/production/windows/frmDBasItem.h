#pragma once

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class CTexNum;
class Line3D;
class cDisBas;
class cPickCombo;

// The dialog of one bill-of-materials position. It decides only when to
// close: its confirm button asks the owner's ValidateItem.
class frmDBasItem : public QDialog
{
    Q_OBJECT

public:
    explicit frmDBasItem(QWidget* owner = nullptr);
    ~frmDBasItem() override;

    cDisBas* mDisBas = nullptr;
    bool OK = false;
    QString UmType;
    CTexNum* NumQty = nullptr;
    CTexNum* NumProg = nullptr;
    CTexNum* NumSeq = nullptr;

    QLabel* lblTitle = nullptr;
    QGroupBox* frame = nullptr;
    QLineEdit* txtSequence = nullptr;
    // The up-down pair: two small arrows that only raise the clicks.
    QWidget* udwSeq = nullptr;
    QToolButton* udwSeqUp = nullptr;
    QToolButton* udwSeqDown = nullptr;
    QLabel* lblPos = nullptr;
    QLineEdit* txtPos = nullptr;
    QLineEdit* txtMatEs = nullptr;
    QComboBox* cmbMatID = nullptr;
    QLabel* lblMatDes = nullptr;
    QLineEdit* txtQty = nullptr;
    cPickCombo* cmbUM = nullptr;
    QLineEdit* txtPText = nullptr;
    Line3D* hLine1 = nullptr;
    Line3D* hLine2 = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;

    void cmdOk_Click();
    void cmdCancel_Click();
    void udwSeq_UpClick();
    void udwSeq_DownClick();
    void cmbUM_DropDown();
    void cmbMatID_DblClick();
};
