#pragma once

#include "cDocProdEx.h"

#include <QDialog>
#include <QPointer>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class CMatBox;
class CTexNum;
class Line3D;
class cAnchor;
class cExplorerBar;
class cGrid;
class cPickCombo;

// The window of one production order with phases. It holds no data: the
// order document fills it and reads it back, and every action is a call on
// the document. Shown without a modal loop; the document waits until it hides.
class frmOdpDocN : public QDialog, public IOdpExWindow
{
    Q_OBJECT

public:
    explicit frmOdpDocN(QWidget* owner = nullptr);
    ~frmOdpDocN() override;

    // Grid columns, 1-based as the grids count them.
    enum DisCol { disState = 1, disPos, disMat, disQty, disUM, disPrel, disConf, disNote };
    enum DetCol { detState = 1, detPos, detOper, detCdl, detTmp1, detUM1, detTmp2, detUM2, detTmp3, detUM3,
                  detTmp4, detUM4, detPText, detEText, detCText, detNFQty };
    enum ConfCol { confDate = 1, confQty, confTimes, confNote, confId };
    enum TotCol { totPos = 1, totOper, totCdl, totTmp1, totUM1, totTmp2, totUM2, totTmp3, totUM3, totTmp4, totUM4 };

    void InitForm(cDocProdEx& doc);
    bool OK = false;
    int ShownFrame = 1;

    cExplorerBar* ebcShow = nullptr;
    Line3D* vLine = nullptr;
    QStackedWidget* frames = nullptr;
    QGroupBox* Frame1 = nullptr;
    QGroupBox* Frame2 = nullptr;
    QGroupBox* Frame3 = nullptr;
    QGroupBox* Frame4 = nullptr;
    QGroupBox* Frame5 = nullptr;
    cPickCombo* cmbDtOrd = nullptr;
    cPickCombo* cmbDtConsRic = nullptr;
    cPickCombo* cmbDtCons = nullptr;
    QLineEdit* txtOrdAcq = nullptr;
    QLineEdit* txtDocProg = nullptr;
    QLineEdit* txtDocNum = nullptr;
    QLabel* lblDocRif = nullptr;
    QLineEdit* txtDocRif = nullptr;
    QLineEdit* txtOrdPos = nullptr;
    QLineEdit* txtDocState = nullptr;
    QLineEdit* txtNPos = nullptr;
    cPickCombo* cmbMatID = nullptr;
    QLabel* lblMatText = nullptr;
    QLineEdit* txtPText = nullptr;
    QLineEdit* txtQty = nullptr;
    cPickCombo* cmbUM = nullptr;
    QLineEdit* txtOpenQty = nullptr;
    QPushButton* cmdSelect = nullptr;
    QPlainTextEdit* txtEText = nullptr;
    cGrid* grdDis = nullptr;
    cGrid* grdDet = nullptr;
    cGrid* grdConf = nullptr;
    cGrid* grdTot = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdDel = nullptr;
    CMatBox* cMat = nullptr;
    CTexNum* cQty = nullptr;

    void pShowFrame(int frame);
    void cMat_MaterialFound();
    void cmdSelect_Click();
    void cmbUM_DropDown();
    void DateDropDown(cPickCombo* box);
    void cmdAdd_Click();
    void cmdDel_Click();
    void cmdOk_Click();
    void cmdCancel_Click();
    void grdDet_DblClick(int row);
    void grdDis_DblClick(int row);
    // The command bar's one dispatch on the item's key.
    void ebcShow_ItemClick(const QString& key);
    void pNewOdp();

    // ---- What the document uses ----------------------------------------------------
    QWidget* Widget() override { return this; }
    void SetCaption(const QString& caption) override { setWindowTitle(caption); }
    void ShowHead(const OdpExHead& head, const QString& stateText, const QString& docProg,
                  const QString& docNum) override;
    OdpExEntries Entries() const override;
    void ShowGrids(const OdpExGrids& grids) override;
    void SetViewOnly() override;
    bool WaitForUser() override;

private:
    void pSetCmdBar();
    void BuildGrids();
    // The quantity typed, as a number (0 when it is not one).
    Quantity TypedQty() const;

    cDocProdEx* m_doc = nullptr;
    QPointer<cAnchor> m_anchor;
    bool m_busy = false;
};
