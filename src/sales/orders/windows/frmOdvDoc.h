#pragma once

#include <QDialog>

#include <QList>
#include <QStringList>

#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QMenu;
class Line3D;
class cAnchor;
class cExplorerBar;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class Recordset;
class cApplication;
class cDocOrder;
class cGrid;
class cPickCombo;

// The window of one sales document. It holds no document data of its own:
// the document object fills its controls, reads them back when it saves and
// is asked to check itself when the user confirms. The five sections are
// Frame1 to Frame5; each control sits in the section the document reads it from.
class frmOdvDoc : public QDialog
{
    Q_OBJECT
public:
    explicit frmOdvDoc(cApplication& app, QWidget* owner = nullptr);
    ~frmOdvDoc() override;

    // True only when the window closed through OK after the document accepted it.
    bool OK = false;
    // The customer's MBPS1 row, to which the controls of fre1 are bound.
    std::shared_ptr<Recordset> rsBPS;

    // Binds the window to its document.
    void InitForm(cDocOrder* cOrd);
    cDocOrder* Document() const { return m_doc; }
    // Keeps the controls in place while the window is resized; made by InitForm.
    cAnchor* Anchor() const { return m_anchor; }

    // The columns of the address grid (the command bar's build calls it).
    void pSetAddrColumns();

    void cmdOk_Click();
    void cmdCancel_Click();
    void cmdAdd_Click();
    void cmdDel_Click();
    void grdDet_DblClick(int row);
    void ebcShow_ItemClick(const QString& key);
    // The header and the address lines.
    void txtBPFast_AltUp();
    void cmdFindBB_Click();
    // A customer number typed into the partner box and entered: in a new
    // document the customer is set (an unknown number is said); the customer
    // of a stored document stays, as with "...".
    void txtBPSID_Entered();
    void pSetCustomer(qint32 id);
    void DateDropDown(cPickCombo* box);
    void TermDropDown(cPickCombo* box);
    void txtDocRif_DblClick();
    void pAddRole(const QString& kind);
    void grdAddr_DblClick(int row);

    // The section shown, 1 to 5; another number changes nothing.
    int Section() const { return m_section; }
    void ShowSection(int section);
    void p_scroll(int step);

    // The "Azioni" keys of an opened document of that kind and state; flag
    // answers for the company parameters.
    static QStringList ActionKeys(qint32 kind, const QString& state, const std::function<bool(const QString&)>& flag);

    cExplorerBar* ebcShow = nullptr;
    Line3D* vLine = nullptr;
    // The pop-up menu of section 3's add button.
    QMenu* Addr = nullptr;
    QAction* Cont = nullptr;
    QAction* AddrPa = nullptr;
    QAction* AddAge = nullptr;

    // Section 1: the final flag, the customer, the dates, the references.
    QGroupBox* Frame1 = nullptr;
    QCheckBox* chkOk = nullptr;
    QGroupBox* fre1 = nullptr;
    QLineEdit* txtBPFast = nullptr;
    QLineEdit* txtBPSID = nullptr;
    QLineEdit* txtBPName = nullptr;
    QLineEdit* txtSText = nullptr;
    QLineEdit* Text6 = nullptr;
    QComboBox* cmbCap = nullptr;
    QComboBox* cmbCity = nullptr;
    QComboBox* cmbProv = nullptr;
    QComboBox* cmbLand = nullptr;
    QPushButton* cmdFindBB = nullptr;
    cPickCombo* cmbDtOrd = nullptr;
    cPickCombo* cmbDtCons = nullptr;
    cPickCombo* cmbDtConsRic = nullptr;
    QLineEdit* txtOrdAcq = nullptr;
    QComboBox* cmbPrio = nullptr;
    QLineEdit* txtDocProg = nullptr;
    QLineEdit* txtDocNum = nullptr;
    QLabel* lblDocRif = nullptr;
    QLineEdit* txtDocRif = nullptr;
    // Section 2: positions and totals.
    QGroupBox* Frame2 = nullptr;
    cGrid* grdDet = nullptr;
    QGroupBox* FreTot = nullptr;
    QLineEdit* txtTotVal = nullptr;
    QLineEdit* txtValNet = nullptr;
    QLineEdit* txtIVA = nullptr;
    // Section 3: partner roles.
    QGroupBox* Frame3 = nullptr;
    cGrid* grdAddr = nullptr;
    // Section 4: text and notes.
    QGroupBox* Frame4 = nullptr;
    QPlainTextEdit* txtEText = nullptr;
    // Section 5: summary, commercial and delivery data; the term boxes keep
    // the chosen code in their Tag.
    QGroupBox* Frame5 = nullptr;
    QLineEdit* txtDocState = nullptr;
    QLineEdit* txtNPos = nullptr;
    cPickCombo* cmbBank = nullptr;
    cPickCombo* cmbCPag = nullptr;
    cPickCombo* cmbReason = nullptr;
    cPickCombo* cmbTrap = nullptr;
    cPickCombo* cmbSped = nullptr;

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
    void pSetDetColumns(bool restricted);
    void pLayout();

    int m_section = 1;
    cApplication& m_app;
    cDocOrder* m_doc = nullptr;
    cAnchor* m_anchor = nullptr;
};
