#pragma once

#include "Fixed.h"

#include <QDialog>

#include <optional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class CMatBox;
class CTexNum;
class cDocMovM;
class cPickCombo;

// "Movimento di magazzino": one position of a movement document. It checks
// the required fields on "Conferma" and writes nothing; the document reads
// the typed values after the modal show.
class frmMovItem : public QDialog
{
    Q_OBJECT

public:
    explicit frmMovItem(QWidget* owner = nullptr);
    ~frmMovItem() override;

    bool OK = false;
    cDocMovM* mDoc = nullptr;

    QLabel* lblTitle = nullptr;
    QGroupBox* fraMov = nullptr;
    cPickCombo* cmbMatID = nullptr;
    QLabel* lblMatDes = nullptr;
    cPickCombo* cmbStore = nullptr;
    QLineEdit* txtQty = nullptr;
    QRadioButton* optPlus = nullptr;
    QRadioButton* optMinus = nullptr;
    cPickCombo* cmbUM = nullptr;
    QComboBox* cmbStock = nullptr;
    QLabel* lblBP = nullptr;
    cPickCombo* cmbBP = nullptr;
    QLabel* lblLotto = nullptr;
    QLineEdit* txtLotto = nullptr;
    QLineEdit* txtPText = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;
    CMatBox* cMat = nullptr;
    CTexNum* NumQty = nullptr;

    // The typed values.
    QString MatId() const;
    qint32 StoreId() const;
    QString StoreText() const;
    void SetStore(qint32 store, const QString& text);
    // The quantity without sign, in the Italian form ("0,5"); none when the
    // text is not a number, 0 for an empty box.
    std::optional<Quantity> Qty() const;
    bool Plus() const;
    QString Unit() const;
    void SetUnit(const QString& um, const QString& text);
    // "Stock", "InWk", "OutWk" by the list position (any other counts as "InWk").
    QString StockKind() const;
    void SetStockKind(const QString& kind);
    // The partner of a contract-work kind; 0 for "Giacenza" or none.
    qint32 PartnerId() const;
    void SetPartner(qint32 bpsid, const QString& name);
    QString Lot() const;
    QString PText() const;

    void Confirm();
    void Cancel();
    void MaterialFound();
    void StockChanged();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void PickList(cPickCombo* box, const char* title, const char* table, const char* key, bool sorted);
    void PartnerDropDown();
};
