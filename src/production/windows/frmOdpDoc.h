#pragma once

#include <QDialog>
#include <QPointer>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class Line3D;
class cAnchor;
class cDocProduction;
class cExplorerBar;
class cGrid;
class cPickCombo;

// The window of one production order: header, detail tree and notes, with
// the command bar on its left. It keeps no order data: every command goes to
// its cDocProduction, which refills the grid.
class frmOdpDoc : public QDialog
{
    Q_OBJECT

public:
    explicit frmOdpDoc(QWidget* owner = nullptr);
    ~frmOdpDoc() override;

    bool OK = false;
    // Takes the document, builds the command bar and the grid's columns, lays the window out.
    void InitForm(cDocProduction* doc);
    void pShowFrame(QGroupBox* page);
    int CurrentPage() const { return m_page; }

    // Grid columns by number, from 1.
    enum Column {
        ColState = 1, ColPos, ColStato, ColMat, ColText, ColQty, ColUm, ColNote, ColType, ColPosId, ColSub,
        ColPsSta, ColQtyAv, ColFabId, ColQtyPrel
    };
    // Pictures of imlBar16 that mark the tree's rows.
    static constexpr int IconFabb = 42, IconCollapsed = 57, IconExpanded = 58, IconSub = 59;
    // The active area at the left of a "Pos." cell, in the grid's pixels.
    static constexpr int ToggleWidth = 20;

    cExplorerBar* ebcShow = nullptr;
    Line3D* vLine = nullptr;
    QGroupBox* Frame1 = nullptr;
    QGroupBox* Frame2 = nullptr;
    QGroupBox* Frame4 = nullptr;
    QGroupBox* fre3[3] = {nullptr, nullptr, nullptr};
    cPickCombo* cmbDtOrd = nullptr;
    cPickCombo* cmbDtConsRic = nullptr;
    cPickCombo* cmbDtCons = nullptr;
    QLineEdit* txtOrdAcq = nullptr;
    QLineEdit* txtDocState = nullptr;
    QLineEdit* txtNPos = nullptr;
    QLineEdit* txtDocProg = nullptr;
    QLineEdit* txtDocNum = nullptr;
    QLabel* lblDocRif = nullptr;
    QLineEdit* txtDocRif = nullptr;
    cGrid* grdDet = nullptr;
    QPlainTextEdit* txtEText = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdDel = nullptr;

    // The handlers, as the user runs them.
    void cmdOk_Click();
    void cmdCancel_Click();
    void cmdAdd_Click();
    void cmdDel_Click();
    void ebcShow_ItemClick(const QString& key);
    // A mouse button on the grid at a point of its viewport.
    void grdDet_MouseDown(const QPoint& at);
    void grdDet_DblClick(int row);
    void txtDocRif_DblClick();
    void DateDropDown(cPickCombo* box);
    void pTogglePos(int row);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void pSetCmdBar();

    cDocProduction* m_doc = nullptr;
    QPointer<cAnchor> m_anchor;
    int m_page = 1;
};
