#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>

#include <memory>

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QComboBox;
class QPlainTextEdit;
class QPushButton;
class Line3D;
class Recordset;
class cAnchor;
class cApplication;
class cDocDelivery;
class cExplorerBar;
class cGrid;
class cPickCombo;

// The window of one delivery note. It holds no note of its own: the
// document shows its model in the boxes and grids, reads the boxes back on
// OK and is asked to check itself first. Five pages, one shown at a time.
class frmDelDoc : public QDialog
{
    Q_OBJECT
public:
    // The columns of the two grids (1 = first).
    enum DetColumn : int {
        dcState = 1, dcPos, dcPosState, dcItem, dcText, dcQty, dcUnit, dcPrice, dcDiscount, dcAmount, dcList,
        dcListPrice, dcVat, dcVatRate, dcVatAmount, dcNet, dcNote, dcPrintText, dcSerials
    };
    enum AddrColumn : int { acState = 1, acRole, acName, acCity, acStreet, acPhone, acEmail, acRoleCode, acParid, acBpsid };

    explicit frmDelDoc(cApplication& app, QWidget* owner = nullptr);
    ~frmDelDoc() override;

    // True only when the window closed through OK after the document accepted it.
    bool OK = false;
    // The recipient's MBPS1 row, to which the boxes of fre1 are bound.
    std::shared_ptr<Recordset> rsBPS;

    // Binds the window to its document, builds the panel and the grid
    // columns and lays the window out; mode and state are final by then.
    void InitForm(cDocDelivery* doc);
    cDocDelivery* Document() const { return m_doc; }

    // The "Azioni" keys of a note opened in mode with state; reversible and
    // editGranted as the document says.
    static QStringList ActionKeys(qint32 mode, const QString& state, bool reversible, bool editGranted);

    int Page() const { return m_page; }
    void ShowPage(int page);

    void ebcShow_ItemClick(const QString& key);
    void cmdOk_Click();
    void cmdCancel_Click();
    void cmdAdd_Click();
    void cmdDel_Click();
    void cmdFindBB_Click();
    void DateDropDown(cPickCombo* box);
    void TermDropDown(cPickCombo* box);
    void txtDocRif_DblClick();
    void pAddAddress(const QString& kind);
    void grdDet_DblClick(int row);
    void grdAddr_DblClick(int row);

    cExplorerBar* ebcShow = nullptr;
    Line3D* vLine = nullptr;
    QMenu* Addr = nullptr;
    QAction* Cont = nullptr;
    QAction* AddrPa = nullptr;

    // Page 1: dates, recipient, order, references.
    QGroupBox* Frame1 = nullptr;
    cPickCombo* cmbDtOrd = nullptr;
    cPickCombo* cmbDtCons = nullptr;
    QGroupBox* fre1 = nullptr;
    QLineEdit* txtBPSID = nullptr;
    QPushButton* cmdFindBB = nullptr;
    QLineEdit* txtBPName = nullptr;
    QLineEdit* txtSText = nullptr;
    QLineEdit* Text6 = nullptr;
    QComboBox* cmbCity = nullptr;
    QComboBox* cmbCap = nullptr;
    QComboBox* cmbProv = nullptr;
    QComboBox* cmbLand = nullptr;
    QLabel* lblOrdAcq = nullptr;
    QLineEdit* txtOrdAcq = nullptr;
    QLineEdit* txtDocProg = nullptr;
    QLineEdit* txtDocNum = nullptr;
    QLabel* lblDocRif = nullptr;
    QLineEdit* txtDocRif = nullptr;
    // Page 2: positions.
    QGroupBox* Frame2 = nullptr;
    cGrid* grdDet = nullptr;
    // Page 3: partner roles.
    QGroupBox* Frame3 = nullptr;
    cGrid* grdAddr = nullptr;
    // Page 4: text.
    QGroupBox* Frame4 = nullptr;
    QPlainTextEdit* txtEText = nullptr;
    // Page 5: summary and transport terms; the code boxes keep their code in Tag.
    QGroupBox* Frame5 = nullptr;
    QLineEdit* txtDocState = nullptr;
    QLineEdit* txtNPos = nullptr;
    QGroupBox* FreCons = nullptr;
    cPickCombo* cmbSped = nullptr;
    cPickCombo* cmbTrap = nullptr;
    cPickCombo* cmbReason = nullptr;
    cPickCombo* cmbPack = nullptr;
    QLineEdit* txtNrPack = nullptr;
    QLineEdit* txtPakWe = nullptr;
    QLineEdit* txtDtStart = nullptr;
    cPickCombo* cmbDtDDT = nullptr;

    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdDel = nullptr;

    cAnchor* Anchor() const { return m_anchor; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<QGroupBox*> Pages() const;
    void pShowFrame(QGroupBox* page);
    void pSetCmdBar();
    void pLayout();

    cApplication& m_app;
    cDocDelivery* m_doc = nullptr;
    cAnchor* m_anchor = nullptr;
    int m_page = 1;
};
