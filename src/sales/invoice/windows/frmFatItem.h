#pragma once

#include "cInvoiceData.h"

#include <QDialog>
#include <QString>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class CMatBox;
class CTexNum;
class cApplication;
class cExplorerBar;
class cPickCombo;

// The dialog of one invoice position: it proposes the item's defaults of the
// invoice's class, computes the amounts while the user types and gives the
// caller a complete position; it writes nothing.
class frmFatItem : public QDialog
{
    Q_OBJECT
public:
    explicit frmFatItem(cApplication& app, QWidget* owner = nullptr);
    ~frmFatItem() override;

    bool OK = false;
    QString FType;  // "C" sales, any other purchase
    QString BPSID;  // the invoice's partner, for its list prices
    QString sDocID; // the stored invoice, empty for a new one

    // The boxes from a position, and a position from the boxes (amounts computed).
    void Fill(const InvoicePosition& pos);
    InvoicePosition Read() const;

    // The list type of the class: "S" sales, "A" purchase.
    QString ListType() const;

    void pShowFrame(int page);
    void pCalcPos();
    bool pValidate();
    void cmdOk_Click();
    void cmdCancel_Click();
    // The item's defaults of the class into the boxes.
    void pSetMaterial(const QString& code);
    void cmbGIVA_DropDown();
    void cmbList_DropDown();
    void cmbUM_DropDown();
    void pSetVat(const QString& code);
    void ebcShow_ItemClick(const QString& key);

    cExplorerBar* ebcShow = nullptr;
    QStackedWidget* pages = nullptr;
    QGroupBox* Frame1 = nullptr;
    QGroupBox* Frame2 = nullptr;
    QGroupBox* Frame3 = nullptr;
    QLineEdit* txtPos = nullptr;
    cPickCombo* cmbMatID = nullptr;
    QLabel* lblMatText = nullptr;
    QLineEdit* txtPText = nullptr;
    QLineEdit* txtQty = nullptr;
    cPickCombo* cmbUM = nullptr;
    cPickCombo* cmbGIVA = nullptr;
    QLineEdit* txtIvaPerc = nullptr;
    cPickCombo* cmbList = nullptr;
    QLineEdit* txtPrzList = nullptr;
    QLineEdit* txtPrz = nullptr;
    QLineEdit* txtDiscount = nullptr;
    QLineEdit* txtValNet = nullptr;
    QLineEdit* txtIVA = nullptr;
    QLineEdit* txtTotVal = nullptr;
    QPlainTextEdit* txtEText = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    template <int S>
    static Fixed<S> Num(const QLineEdit* box);
    InvoicePosition m_pos; // what the boxes do not show (state, references)
    cApplication& m_app;
    CTexNum* m_prz = nullptr;
    CTexNum* m_discount = nullptr;
    CTexNum* m_qty = nullptr;
    CMatBox* m_mat = nullptr;
    bool m_filling = false;
};
