#pragma once

#include <QDialog>
#include <QStringList>

#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class Recordset;
class cApplication;
class cDocInvoice;
class cExplorerBar;
class cGrid;
class cPickCombo;
struct InvoiceHeader;

// The window of one invoice. It shows the document's model and reads its
// header boxes back into it; the positions and roles are the model's rows,
// which the grids show.
class frmFatDoc : public QDialog
{
    Q_OBJECT
public:
    explicit frmFatDoc(cApplication& app, QWidget* owner = nullptr);
    ~frmFatDoc() override;

    bool OK = false;
    std::shared_ptr<Recordset> rsBPS;

    void InitForm(cDocInvoice* doc);
    cDocInvoice* Document() const { return m_doc; }

    // The panel items, by bar, of a document in that mode: "SHOW:VIEW1", "ACT:2FI", ...
    static QStringList PanelKeys(qint32 mode, bool toFI, const QString& state, bool discountFlag);

    // The header's boxes into the model's header (partner, dates, reference, text, terms).
    void ReadHeader(InvoiceHeader& h) const;
    // The model's positions and roles into the grids.
    void ShowPositions();
    void ShowRoles();
    // The partner's block from its MBPS1 row (0: none).
    void pSetPartner(qint32 id);

    int Page() const { return m_page; }
    void pShowFrame(int page);
    void ebcShow_ItemClick(const QString& key);
    void cmdOk_Click();
    void cmdCancel_Click();
    void cmdAdd_Click();
    void cmdDel_Click();
    void grdDet_DblClick(int row);
    void cmdFindBB_Click();
    void DateDropDown(cPickCombo* box);
    void TermDropDown(cPickCombo* box);
    void pAddAddress(const QString& kind);
    void txtDocRif_DblClick();

    // The model row a grid row shows (grid rows are 1-based); -1 for none.
    int ModelRow(int gridRow) const;

    cExplorerBar* ebcShow = nullptr;
    QStackedWidget* pages = nullptr;
    QGroupBox* Frame1 = nullptr;
    QGroupBox* Frame2 = nullptr;
    QGroupBox* Frame3 = nullptr;
    QGroupBox* Frame4 = nullptr;
    QGroupBox* Frame5 = nullptr;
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
    cPickCombo* cmbDtOrd = nullptr;
    cPickCombo* cmbDtCons = nullptr;
    cPickCombo* cmbDtConsRic = nullptr;
    QLineEdit* txtOrdAcq = nullptr;
    QLineEdit* txtDocProg = nullptr;
    QLineEdit* txtDocNum = nullptr;
    QLabel* lblDocRif = nullptr;
    QLineEdit* txtDocRif = nullptr;
    cGrid* grdDet = nullptr;
    QGroupBox* FreTot = nullptr;
    QLineEdit* txtValNet = nullptr;
    QLineEdit* txtIVA = nullptr;
    QLineEdit* txtTotVal = nullptr;
    cGrid* grdAddr = nullptr;
    QPlainTextEdit* txtEText = nullptr;
    QLineEdit* txtDocState = nullptr;
    QLineEdit* txtNPos = nullptr;
    QGroupBox* FreComm = nullptr;
    QRadioButton* optB = nullptr;
    QRadioButton* optA = nullptr;
    cPickCombo* cmbCPag = nullptr;
    cPickCombo* cmbBank = nullptr;
    QMenu* Addr = nullptr;
    QAction* Cont = nullptr;
    QAction* AddrPa = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdDel = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void pSetCmdBar();
    void pSetColumns();

    cApplication& m_app;
    cDocInvoice* m_doc = nullptr;
    int m_page = 1;
};
