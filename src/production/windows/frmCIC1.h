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
class QTreeWidgetItem;
class Line3D;
class cAnchor;
class cCicLav;
class cExplorerBar;

// The window of one work cycle: the header page, the phase page and the
// command bar. It holds no data: every command goes to its cCicLav.
class frmCIC1 : public QDialog
{
    Q_OBJECT

public:
    explicit frmCIC1(QWidget* owner = nullptr);
    ~frmCIC1() override;

    bool OK = false;
    cCicLav* mCIC = nullptr;

    // Command bar, header page, layout; mCIC must be set first (the bar depends on the mode).
    void PrepareForm();
    void pShowFrame(QGroupBox* frame);

    cExplorerBar* ebcShow = nullptr;
    Line3D* vLine = nullptr;
    QGroupBox* frame1 = nullptr;
    QGroupBox* frame2 = nullptr;
    QComboBox* cmbMatID = nullptr;
    QLabel* lblMatDes = nullptr;
    QLineEdit* txtSText = nullptr;
    QPlainTextEdit* txtEText = nullptr;
    QTreeWidget* lvPos = nullptr;
    QPushButton* cmdFind = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdDel = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;

    // The handlers, as a click runs them.
    void cmdOk_Click();
    void cmdCancel_Click();
    void cmdAdd_Click();
    void cmdDel_Click();
    void cmdFind_Click();
    void cmbMatID_DblClick();
    void lvPos_DblClick(QTreeWidgetItem* row);
    void ebcShow_ItemClick(const QString& key);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void pSetCmdBar();
    void pInitControls();

    QPointer<cAnchor> m_anchor;
};
