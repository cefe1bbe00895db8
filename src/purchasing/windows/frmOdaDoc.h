#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>

#include <memory>

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class Line3D;
class Recordset;
class cAnchor;
class cApplication;
class cDocPurch;
class cExplorerBar;
class cGrid;
class cPickCombo;

// The window of one purchase document. It holds no document data of its
// own: the document object fills it, reads it back when it saves and is
// asked to check itself when the user confirms. Five pages, one shown at a
// time, chosen from the command bar.
class frmOdaDoc : public QDialog
{
    Q_OBJECT
public:
    explicit frmOdaDoc(cApplication& app, QWidget* owner = nullptr);
    ~frmOdaDoc() override;

    bool OK = false;
    std::shared_ptr<Recordset> rsBPS;
    QString sBParType; // "F" supplier, "C" customer

    void InitForm(cDocPurch* cOrd, const QString& BParTypeDef = QString());
    cDocPurch* Document() const { return m_doc; }

    // The groups and items of the command bar for a document of kind, mode
    // and state: "GROUP:ITEM ITEM" per group, in their order. partnerChosen
    // and goodsIn (the right "IMAT4") decide where the Part says so.
    static QStringList BarLayout(qint32 kind, qint32 mode, const QString& state, bool partnerChosen, bool goodsIn);
    // True for a user who may not see prices ("NPRIC0" or "NPRIC2").
    static bool PriceRestricted();

    void cmdOk_Click();
    void cmdCancel_Click();
    void cmdAdd_Click();
    void cmdDel_Click();
    void grdDet_DblClick(int row);
    void ebcShow_ItemClick(const QString& key);
    void txtBPFast_AltUp();
    void cmdFindBB_Click();
    // A partner number typed into "N°" and entered (Enter or leaving the box):
    // a partner of the window's kind is loaded, an unknown number is said and
    // the box shows the partner it had.
    void txtBPSID_Entered();
    void pLoadPartner(qint32 id);
    void DateDropDown(cPickCombo* box);
    void TermDropDown(cPickCombo* box);
    void txtDocRif_DblClick();
    void pAddRoleAddress(const QString& kind);

    int CurrentPage() const { return m_page; }
    void ShowPage(int page);
    void p_scroll(int step);

    cExplorerBar* ebcShow = nullptr;
    Line3D* vLine = nullptr;
    QMenu* Addr = nullptr;
    QAction* Cont = nullptr;
    QAction* AddrPa = nullptr;

    QGroupBox* Frame1 = nullptr;
    QGroupBox* fre1 = nullptr;
    QLineEdit* txtBPFast = nullptr;
    QLabel* lblBID = nullptr;
    QLineEdit* txtBPSID = nullptr;
    QPushButton* cmdFindBB = nullptr;
    QLineEdit* txtBPName = nullptr;
    QLineEdit* txtSText = nullptr;
    QLineEdit* Text6 = nullptr;
    QComboBox* cmbCap = nullptr;
    QComboBox* cmbCity = nullptr;
    QComboBox* cmbProv = nullptr;
    QComboBox* cmbLand = nullptr;
    QGroupBox* fre3 = nullptr;
    QLabel* lblDtDoc = nullptr;
    cPickCombo* cmbDtOrd = nullptr;
    QLabel* lblDtConP = nullptr;
    cPickCombo* cmbDtCons = nullptr;
    QLabel* lblDtConR = nullptr;
    cPickCombo* cmbDtConsRic = nullptr;
    QLabel* lblRif = nullptr;
    QLineEdit* txtOrdAcq = nullptr;
    QGroupBox* fre6 = nullptr;
    QLineEdit* txtDocProg = nullptr;
    QLineEdit* txtDocNum = nullptr;
    QLabel* lblDocRif = nullptr;
    QLineEdit* txtDocRif = nullptr;
    QGroupBox* Frame2 = nullptr;
    cGrid* grdDet = nullptr;
    QGroupBox* FreTot = nullptr;
    QLineEdit* txtValNet = nullptr;
    QLineEdit* txtIVA = nullptr;
    QLineEdit* txtTotVal = nullptr;
    QGroupBox* Frame3 = nullptr;
    cGrid* grdAddr = nullptr;
    QGroupBox* Frame4 = nullptr;
    QPlainTextEdit* txtEText = nullptr;
    QGroupBox* Frame5 = nullptr;
    QGroupBox* fre7 = nullptr;
    QLineEdit* txtDocState = nullptr;
    QLineEdit* txtNPos = nullptr;
    QGroupBox* FreComm = nullptr;
    cPickCombo* cmbCPag = nullptr;
    cPickCombo* cmbBank = nullptr;
    QGroupBox* FreCons = nullptr;
    cPickCombo* cmbTrap = nullptr;
    cPickCombo* cmbReason = nullptr;

    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdDel = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<QGroupBox*> Frames() const;
    void pShowFrame(QGroupBox* frame);
    void pSetCmdBar();
    void pSetColumns();

    int m_page = 1;
    cApplication& m_app;
    cDocPurch* m_doc = nullptr;
    cAnchor* m_anchor = nullptr;
};
