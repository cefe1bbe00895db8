#pragma once

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class CMatBox;
class CTexNum;
class Line3D;
class cDocProduction;
class cExplorerBar;
class cPickCombo;

// The editor of one production position: item, quantity, unit, text and
// notes. Its confirm button passes only after pValidate.
class frmOdpItem : public QDialog
{
    Q_OBJECT

public:
    explicit frmOdpItem(QWidget* owner = nullptr);
    ~frmOdpItem() override;

    bool OK = false;
    cDocProduction* cDoc = nullptr;

    cExplorerBar* ebcShow = nullptr;
    Line3D* vLine = nullptr;
    QGroupBox* Frame1 = nullptr;
    QGroupBox* Frame2 = nullptr;
    QGroupBox* Frame3 = nullptr;
    QLineEdit* txtPos = nullptr;
    cPickCombo* cmbMatID = nullptr;
    QLabel* lblMatText = nullptr;
    QLineEdit* txtQty = nullptr;
    cPickCombo* cmbUM = nullptr;
    QLineEdit* txtPText = nullptr;
    QPlainTextEdit* txtEText = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;
    CMatBox* cMat = nullptr;
    CTexNum* numQty = nullptr;

    // The unit code (the tag of cmbUM) and its description.
    QString UnitCode() const;
    void SetUnit(const QString& code);

    void cMat_MaterialFound();
    void cmbUM_DropDown();
    void cmdOk_Click();
    void cmdCancel_Click();
    void ebcShow_ItemClick(const QString& key);
    void pShowFrame(QGroupBox* page);
    bool pValidate();

private:
    void pSetCmdBar();
};
