#pragma once

#include "cPartnerStore.h"

#include <QDialog>

#include <functional>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class CTexNum;
class Line3D;
class Recordset;
class cApplication;
class cBPartner;
class cExplorerBar;
class cGrid;
class cPickCombo;
class frmAddress;

// The partner card: one partner's master row (rsMast, bound to the boxes),
// its addresses, contacts and bank rows in memory, and its rating list. The
// manager opens it, reads OK and the rows back and saves; the card itself
// only deletes the partner. Each grid shows the rows of its list, one grid
// row per list row, hidden rows included.
class frmBParItem : public QDialog
{
    Q_OBJECT
public:
    enum CardMode : qint32 { NewMode = 0, EditMode = 1, ViewMode = 2 };

    frmBParItem(cApplication& app, cBPartner& bp, QWidget* owner = nullptr);
    ~frmBParItem() override;

    bool OK = false;
    std::shared_ptr<Recordset> rsMast;
    qint32 Mode = NewMode;

    // The rows read for the partner, into the three grids; kept as read
    // beside them, what the save may write over.
    void SetRows(const PartnerRows& rows);
    PartnerRows Rows() const { return m_rows; }
    const PartnerRows& Loaded() const { return m_loaded; }
    const QList<BPAddressRow>& Addresses() const { return m_rows.addresses; }
    const QList<BPContactRow>& Contacts() const { return m_rows.contacts; }
    const QList<BPBankRow>& Banks() const { return m_rows.banks; }

    // The side bar by kind and mode, and the four grids' columns.
    void SetCmdBar();
    void pShowFrame(QGroupBox* frame);
    void ItemClick(const QString& key);
    QGroupBox* ShownFrame() const { return m_shown; }
    QString ListKey() const { return m_listKey; }

    void Delete();
    void pPrint();
    void Pick(cPickCombo* box);
    void cmbDtPriv_DropDown();
    void chkPrivacy_Click();
    void chkVal_Click();
    void cmdOk_Click();
    void cmdCancel_Click();
    void cmdAdd_Click();
    void cmdDel_Click();
    void cmdIban_Click();
    void cmdSWIFT_Click();
    void cmdValPrnt_Click();
    void grdVal_DblClick(int row);

    void pAddAddr();
    void pEditAddr(int row);
    void pDelAddr();
    void pAddInt();
    void pEditInt(int row);
    void pDelInt();
    void pAddBank();
    void pDelBank();
    void grdBank_DblClick(int row);
    // Typing into the account (4) or CIN (5) cell; false for any other column.
    bool grdBank_BeforeEdit(int row, int col);
    // Enter commits (true) and Esc cancels (false) the typing.
    void grdBank_EndEdit(bool commit);

    // The dialog's boxes from a row, as the lists and the role view fill them.
    static void FillAddressDialog(cApplication& app, frmAddress& dlg, const BPAddressRow& a);
    static void FillContactDialog(cApplication& app, frmAddress& dlg, const BPContactRow& c);

    // The partner's id; 0 for a new partner.
    qint32 PartnerId() const;

    cExplorerBar* ebcShow = nullptr;
    Line3D* vLine = nullptr;
    QGroupBox *Frame1 = nullptr, *Frame2 = nullptr, *Frame3 = nullptr, *Frame4 = nullptr, *Frame5 = nullptr,
              *Frame7 = nullptr, *Frame8 = nullptr, *Frame9 = nullptr;
    QGroupBox *fFisc = nullptr, *fVnd = nullptr, *FreQual = nullptr;
    // Frame1
    cPickCombo *cmbTitle = nullptr, *cmbProv = nullptr, *cmbLand = nullptr;
    QLineEdit *txtBPName = nullptr, *Text10 = nullptr, *txtSText = nullptr, *Text6 = nullptr, *cmbCap = nullptr,
              *txtCity = nullptr, *Text3 = nullptr, *Text4 = nullptr, *Text1 = nullptr, *Text2 = nullptr,
              *Text5 = nullptr, *Text7 = nullptr, *Text8 = nullptr;
    // Frame2, Frame5
    cPickCombo *cmbPaym = nullptr, *cmbTrapV = nullptr, *cmbPaymF = nullptr, *cmbTrapA = nullptr,
               *cmbClas = nullptr;
    QLineEdit* Text9 = nullptr;
    QCheckBox *chkVal = nullptr, *chkSpedi = nullptr;
    cGrid* grdVal = nullptr;
    QPushButton* cmdValPrnt = nullptr;
    // Frame3, Frame4, Frame7
    cGrid *grdAddr = nullptr, *grdContact = nullptr, *grdBank = nullptr;
    QLineEdit* txtEdit = nullptr;
    // Frame8, Frame9
    QPlainTextEdit *txtNote = nullptr, *txtPrivNote = nullptr;
    QCheckBox* chkPrivacy = nullptr;
    cPickCombo* cmbDtPriv = nullptr;
    QPushButton *cmdOk = nullptr, *cmdCancel = nullptr, *cmdAdd = nullptr, *cmdDel = nullptr, *cmdIban = nullptr,
                *cmdSWIFT = nullptr;

    static inline const QString Place = QStringLiteral("Form frmBParItem->");

    // The master row's column as text; empty without a row.
    QString Field(const char* column) const;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool IsCustomer() const;
    void SetField(const char* column, const QVariant& value);
    QString LandOrItaly();
    void ShowAddress(int row);
    void ShowContact(int row);
    void ShowBank(int row);
    void AddressFromDialog(frmAddress& dlg, BPAddressRow& a) const;
    void ContactFromDialog(frmAddress& dlg, BPContactRow& c) const;
    static void Touch(QString& state);
    void Guard(const QString& place, const std::function<void()>& step);

    cApplication& m_app;
    cBPartner& m_bp;
    PartnerRows m_rows;
    PartnerRows m_loaded;
    QGroupBox* m_shown = nullptr;
    QString m_listKey;
    QString m_listNoun;
    int m_editRow = 0;
    int m_editCol = 0;
    CTexNum* m_credit = nullptr;
};
