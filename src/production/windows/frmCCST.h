#pragma once

#include "Fixed.h"
#include "cCostCalc.h"

#include <QWidget>

#include <optional>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTreeWidget;
class Line3D;
class cAnchor;
class cApplication;
class cExplorerBar;
class cPickCombo;

// The standard cost of an item: its bill, phases, messages and summary in
// four panels, the item's card, bill and cycle, the operation and work-centre
// tables, the export of the shown list and the save of the calculated costs
// into the items' cost history. One window, kept by the production area.
class frmCCST : public QWidget
{
    Q_OBJECT

public:
    explicit frmCCST(cApplication& app);
    ~frmCCST() override;

    // One message record of the check set.
    struct Check
    {
        QString type;
        qint32 posId = 0;
        QString matId, matXt;
        Currency prz;
        QString umQty, eText;
    };

    void pInitRsCheck();
    void pAddCheck(const QString& type, qint32 posId, const QString& matId, Currency prz, const QString& umQty,
                   const QString& eText, const QString& matXt);
    void pRefreshMSG();
    void pCCST(const QString& item, Quantity qty);
    void pShowFrame(QWidget* frame);
    void ItemClick(const QString& key);
    void cmdOk_Click();
    void cmdSave_Click();
    void cmbMatID_DropDown();
    void lvList_DblClick();

    std::vector<Check> rsCheck;
    Currency dTotCost;
    int shownFrame = 1;
    // Statements of the last calculation (the benchmark's figure).
    qint64 lastStatements = 0;

    QGroupBox* freHeader = nullptr;
    cPickCombo* cmbMatID = nullptr;
    QLabel* lblMatDes = nullptr;
    QLineEdit* txtQty = nullptr;
    QCheckBox* chkRic = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdSave = nullptr;
    cExplorerBar* ebList = nullptr;
    QStackedWidget* frames = nullptr;
    QGroupBox* Frame1 = nullptr;
    QGroupBox* Frame2 = nullptr;
    QGroupBox* Frame3 = nullptr;
    QGroupBox* Frame4 = nullptr;
    QTreeWidget* lvList = nullptr;
    QTreeWidget* lvFasi = nullptr;
    QTreeWidget* lvMsg = nullptr;
    QTreeWidget* lvTot = nullptr;
    QLabel* Pic = nullptr;
    QLabel* lblTitle = nullptr;
    QFrame* Shape = nullptr;
    Line3D* vLine = nullptr;
    Line3D* hLine1 = nullptr;

private:
    void pInitList();
    void pSetCmdBar();
    void pSetLayout();
    void ClearLists();
    void Fill(QTreeWidget* list, const std::vector<CostRow>& rows);

    cApplication& m_app;
    cAnchor* m_anchor = nullptr;
    // What the last calculation computed, until an edit of the item or quantity.
    std::optional<CostResult> m_last;
};
