#pragma once

#include "Fixed.h"
#include "cDocs.h"

#include <QDate>
#include <QDialog>
#include <QString>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class CMatBox;
class CTexNum;
class Line3D;
class cDocPurch;
class cExplorerBar;
class cPickCombo;

// Everything the dialog gives a position row, read in one go. The amounts
// are the position arithmetic's, at the amount scale, so that net plus VAT
// is the total on every row.
struct OdaPosition
{
    QString matId, text, unit, list, vat, etext, ctext;
    Quantity qty;
    Currency price, listPrice, net, vatAmount, total;
    Rate discount;
    QDate delivery;
};

// The dialog of one purchase document position. It looks up the item's
// purchase defaults and the supplier's list price and computes the amounts;
// it never writes to the document.
class frmOdaItem : public QDialog
{
    Q_OBJECT
public:
    explicit frmOdaItem(QWidget* owner = nullptr);
    ~frmOdaItem() override;

    bool OK = false;
    QString BPSID;
    // Never set by an opener: the dialog has no read-only use.
    bool NotEditable = false;
    cDocPurch* cOrd = nullptr;

    void InitForm(cDocPurch* doc);
    // The entries as a position record; throws when a number cannot be read.
    OdaPosition ReadPosition() const;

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
    void SetVat(const QString& code);
    const DocItemAmounts& Amounts() const { return m_amounts; }

    cExplorerBar* ebcShow = nullptr;
    Line3D* vLine = nullptr;
    QGroupBox* frame1 = nullptr;
    QLineEdit* txtPos = nullptr;
    QLabel* lblDtCons = nullptr;
    cPickCombo* cmbDtCons = nullptr;
    cPickCombo* cmbMatID = nullptr;
    QLabel* lblMatText = nullptr;
    QLineEdit* txtPText = nullptr;
    QLineEdit* txtQty = nullptr;
    cPickCombo* cmbUM = nullptr;
    QPushButton* cmdConv = nullptr;
    QLabel* lblIva = nullptr;
    cPickCombo* cmbGIVA = nullptr;
    QLineEdit* txtIvaPerc = nullptr;
    QGroupBox* frame2 = nullptr;
    cPickCombo* cmbList = nullptr;
    QLineEdit* txtPrzList = nullptr;
    QLineEdit* txtValNet = nullptr;
    QLineEdit* txtPrz = nullptr;
    QLineEdit* txtIVA = nullptr;
    QLineEdit* txtDiscount = nullptr;
    QLineEdit* txtTotVal = nullptr;
    QGroupBox* Frame3 = nullptr;
    QPlainTextEdit* txtEtext = nullptr;
    QGroupBox* Frame4 = nullptr;
    QPlainTextEdit* txtCtext = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void pSetCmdBar();
    void pReadPrices(const QString& list);

    CMatBox* m_mat = nullptr;
    CTexNum* m_prz = nullptr;
    CTexNum* m_discount = nullptr;
    CTexNum* m_qty = nullptr;
    DocItemAmounts m_amounts;
};
