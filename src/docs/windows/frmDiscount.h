#pragma once

#include <QDialog>
#include <QString>

#include <memory>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class CMatBox;
class CTexNum;
class Line3D;
class cPickCombo;

// Gives a sales order or an invoice a document discount: an amount, or a
// percentage of the document total, split into its taxable part and its VAT
// for one VAT group. The caller fills txtImpTot, txtIVADoc and txtTotDoc as
// its own window shows them, shows the window modally and, when OK, reads
// cmbMatID's text, txtPText, cmbGIVA's tag and the three results. The item
// and its VAT group are remembered for the next time.
class frmDiscount : public QDialog
{
    Q_OBJECT

public:
    explicit frmDiscount(QWidget* owner = nullptr);
    ~frmDiscount() override;

    bool OK = false;

    QGroupBox* frame = nullptr;
    cPickCombo* cmbMatID = nullptr;
    QLineEdit* txtPText = nullptr;
    cPickCombo* cmbGIVA = nullptr;
    QLineEdit* txtIvaPerc = nullptr;
    QLineEdit* txtImpTot = nullptr;
    QLineEdit* txtIVADoc = nullptr;
    QLineEdit* txtTotDoc = nullptr;
    QLineEdit* txtDiscVal = nullptr;
    QLineEdit* txtDiscPerc = nullptr;
    QPushButton* cmdCalc = nullptr;
    QLineEdit* txtImpSco = nullptr;
    QLineEdit* txtIVASco = nullptr;
    QLineEdit* txtTotSco = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;
    Line3D* hLine1 = nullptr;
    Line3D* hLine2 = nullptr;
    QLabel* Pic = nullptr;

    // The item code the item-code box on cmbMatID accepted.
    QString AcceptedItem() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void cMat_MaterialFound();
    void cMat_MaterialCancelled();
    void PickGroup();
    // The VAT group's code, text and rate; an empty code clears all three.
    void SetGroup(const QString& code, const QString& text);
    void ClearResults();
    void Calculate();
    void Add();

    CMatBox* m_mat = nullptr;
    CTexNum* m_scoVal = nullptr;
    CTexNum* m_scoPerc = nullptr;
    bool m_showing = false; // results being written: no clearing
};
