#pragma once

#include <QDialog>
#include <QPointer>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QComboBox;
class QTreeWidget;
class CTexNum;
class Line3D;
class cAnchor;
class cDisBas;
class cExplorerBar;
class cPickCombo;

// The window of one bill of materials: header panel, positions panel and the
// command bar. It holds no data: everything goes to its cDisBas.
class frmDBas1 : public QDialog
{
    Q_OBJECT

public:
    explicit frmDBas1(QWidget* owner = nullptr);
    ~frmDBas1() override;

    bool OK = false;
    QString UmType;
    cDisBas* mDisBas = nullptr;

    // Command bar, header panel, controls; called once by the owner before it fills the window.
    void PrepareForm();
    void pShowFrame(QGroupBox* frame);

    cExplorerBar* ebcShow = nullptr;
    Line3D* vLine = nullptr;
    QGroupBox* frame1 = nullptr;
    QGroupBox* frame2 = nullptr;
    QComboBox* cmbMatID = nullptr;
    QLabel* lblMatDes = nullptr;
    QLineEdit* txtQty = nullptr;
    cPickCombo* cmbUM = nullptr;
    QLineEdit* txtSText = nullptr;
    QPlainTextEdit* txtEText = nullptr;
    QTreeWidget* lvPos = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdDel = nullptr;
    QPushButton* cmdFind = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;

    // The handlers, as a click runs them.
    void cmdOk_Click();
    void cmdCancel_Click();
    void cmdAdd_Click();
    void cmdDel_Click();
    void cmdFind_Click();
    void cmbUM_DropDown();
    void cmbMatID_DblClick();
    void lvPos_DblClick();
    void ebcShow_ItemClick(const QString& key);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void pSetCmdBar();
    void pInitControls();

    CTexNum* m_num = nullptr;
    QPointer<cAnchor> m_anchor;
};
