#pragma once

#include <QDate>
#include <QDialog>
#include <QList>

#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QWidget;
class Line3D;
class Recordset;
class cAnchor;
class cApplication;
class cDocFI;
class cExplorerBar;
class cGrid;
class cPickCombo;

// The window of one accounting document. It holds no document data of its
// own: cDocFI fills it, reads it back and is asked to check and to act. Five
// sections, one shown at a time, chosen from the command panel.
class frmFIDoc : public QDialog
{
    Q_OBJECT

public:
    // The columns of the two grids, from 1.
    enum DetColumn { DetFlag = 1, DetPos, DetCoge, DetCogeText, DetAmount, DetText, DetSide };
    enum RateColumn { RateDate = 1, RateText, RateAmount, RateStateText, RatePayDate, RateSettled, RateState };

    explicit frmFIDoc(cApplication& app, QWidget* owner = nullptr);
    ~frmFIDoc() override;

    bool OK = false;
    std::shared_ptr<Recordset> rsBPS;
    // The document date as chosen; the box shows it.
    QDate docDate;

    void InitForm(cDocFI* cDoc);
    void SetDocDate(const QDate& d);
    // The partner's MBPS1 row into the partner block.
    void pLoadPartner(qint64 bpsid);

    void ebcShow_ItemClick(const QString& key);
    void cmdOk_Click();
    void cmdCancel_Click();
    void cmdAdd_Click();
    void cmdDel_Click();
    void grdDet_DblClick(int row);
    void cmdPay_Click();
    void cmdSF_Click();
    void cmdFindBB_Click();
    void cmdDocA_Click();
    void cmbFIDoc_DropDown();
    void cmbDtDoc_DropDown();
    void txtDocRif_DblClick();

    int CurrentSection() const { return m_section; }
    void ShowSection(int section);
    // The caption of the toggle for a causal.
    static QString ToggleCaption(const QString& causal);

    cExplorerBar* ebcShow = nullptr;
    Line3D* vLine = nullptr;
    QStackedWidget* pages = nullptr;
    QGroupBox* Frame1 = nullptr;
    QLineEdit* txtHtext = nullptr;
    QLineEdit* txtDocState = nullptr;
    cPickCombo* cmbFIDoc = nullptr;
    cPickCombo* cmbDtDoc = nullptr;
    QLineEdit* txtDocNum = nullptr;
    QLineEdit* txtDocProg = nullptr;
    QComboBox* cmbDa = nullptr;
    QGroupBox* Frame2 = nullptr;
    cGrid* grdDet = nullptr;
    QGroupBox* FreTot = nullptr;
    QLineEdit* txtTotVal = nullptr;
    QLineEdit* txtIVA = nullptr;
    QLineEdit* txtValNet = nullptr;
    QGroupBox* Frame3 = nullptr;
    cGrid* grdRate = nullptr;
    QPushButton* cmdPay = nullptr;
    QGroupBox* Frame4 = nullptr;
    QPlainTextEdit* txtEText = nullptr;
    QGroupBox* Frame5 = nullptr;
    QWidget* picFatt = nullptr;
    QLabel* lblDocRif = nullptr;
    QLineEdit* txtDocRif = nullptr;
    QGroupBox* fre1 = nullptr;
    QLineEdit* txtBPName = nullptr;
    QComboBox* txtBPSID = nullptr;
    QLineEdit* txtSText = nullptr;
    QLineEdit* Text6 = nullptr;
    QComboBox* cmbCity = nullptr;
    QComboBox* cmbCap = nullptr;
    QComboBox* cmbProv = nullptr;
    QComboBox* cmbLand = nullptr;
    QPushButton* cmdFindBB = nullptr;
    QPushButton* cmdDocA = nullptr;
    QWidget* picBP = nullptr;
    QRadioButton* optVendors = nullptr;
    QRadioButton* optCustomer = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdDel = nullptr;
    QPushButton* cmdSF = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QList<QGroupBox*> Frames() const;
    void pSetCmdBar();
    void pShowFrame(QGroupBox* frame);

    cApplication& m_app;
    cDocFI* m_doc = nullptr;
    cAnchor* m_anchor = nullptr;
    int m_section = 1;
};
