#pragma once

#include "Fixed.h"
#include "cDocs.h"

#include <QDate>
#include <QDialog>
#include <QString>

#include <optional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class CMatBox;
class CTexNum;
class Line3D;
class cDocOrder;
class cExplorerBar;
class cPickCombo;

// Everything the dialog gives a position row, read in one go: the document
// writes a row only with a complete record.
struct OdvPosition
{
    QString state; // PSTAT
    QString matId, text, unit, list, vat, etext, ctext;
    Quantity qty;
    Currency price, listPrice, net, vatAmount, total;
    Rate discount;
    QDate delivery;
    std::optional<Quantity> delivered; // none: the box is empty
};

// The dialog of one sales document position: new, changed or only shown.
// It looks up the item's defaults, prices and rates and computes the
// amounts; it never writes to the document.
class frmOdvItem : public QDialog
{
    Q_OBJECT
public:
    explicit frmOdvItem(QWidget* owner = nullptr);
    ~frmOdvItem() override;

    bool OK = false;
    bool NotEditable = false;
    QString BPSID;
    cDocOrder* DocOrder = nullptr;

    QString PosState() const { return m_posState; }
    // Decides between changing and viewing.
    void SetPosState(const QString& state);

    // The entries as a position record; throws when a number cannot be read.
    OdvPosition ReadPosition() const;

    // True for a user who may not see prices ("NPRIC0" or "NPRIC1").
    static bool PriceRestricted();

    void pShowFrame(QGroupBox* frame);
    void pCalcPos();
    bool pValidate();
    void cmdOk_Click();
    void cmdCancel_Click();
    void pMaterialFound();
    void cmbList_DropDown();
    void cmbGIVA_DropDown();
    void cmbUM_DropDown();
    void cmbDtCons_DropDown();
    void cmdConv_Click();
    void txtQty_Enter();
    void cmbUM_Enter();
    void cmbGIVA_Enter();

    cExplorerBar* ebcShow = nullptr;
    Line3D* vLine = nullptr;
    QGroupBox* fraMat = nullptr;
    QLineEdit* txtPos = nullptr;
    cPickCombo* cmbMatID = nullptr;
    QLabel* lblMatText = nullptr;
    QLineEdit* txtPText = nullptr;
    QLineEdit* txtQty = nullptr;
    cPickCombo* cmbUM = nullptr;
    QPushButton* cmdConv = nullptr;
    cPickCombo* cmbGIVA = nullptr;
    QLineEdit* txtIvaPerc = nullptr;
    cPickCombo* cmbDtCons = nullptr;
    QLabel* lblCons = nullptr;
    QLineEdit* txtCons = nullptr;
    QGroupBox* fraPrice = nullptr;
    cPickCombo* cmbList = nullptr;
    QLineEdit* txtPrzList = nullptr;
    QLineEdit* txtPrz = nullptr;
    QLineEdit* txtDiscount = nullptr;
    QLineEdit* txtValNet = nullptr;
    QLineEdit* txtIVA = nullptr;
    QLineEdit* txtTotVal = nullptr;
    QGroupBox* fraCtext = nullptr;
    QPlainTextEdit* txtCtext = nullptr;
    QGroupBox* fraEtext = nullptr;
    QPlainTextEdit* txtEText = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void pSetCmdBar();
    void pReadPrices(const QString& list, const QString& customerForPrice);
    void pSetVat(const QString& code);

    QString m_posState;
    CMatBox* m_mat = nullptr;
    CTexNum* m_prz = nullptr;
    CTexNum* m_discount = nullptr;
    CTexNum* m_qty = nullptr;
    DocItemAmounts m_amounts;
};
