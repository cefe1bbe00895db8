#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The quantity dialog: the caller fills it, shows it modally, reads OK and
// the quantity, and unloads it. Confirming accepts only a quantity above 0.
// Stock locking makes one of its own; the production operations use the one
// shared instance.
class frmProdItem : public QDialog
{
    Q_OBJECT

public:
    explicit frmProdItem(QWidget* owner = nullptr);
    ~frmProdItem() override;

    // The shared instance: made at the first use and kept, as laid out again
    // each time it is taken (Reset).
    static frmProdItem& Shared();
    // The texts as laid out, the boxes and the unit empty, OK False.
    void Reset();

    bool OK = false;

    QLabel* lblTitle = nullptr;
    QLabel* lblLotto = nullptr; // "Codice Materiale"
    QLineEdit* txtMatID = nullptr;
    QLabel* lblMatDes = nullptr;
    QLabel* lblMov = nullptr;
    QLabel* lblDispo = nullptr; // "Giacenza:"
    QLineEdit* txtDispo = nullptr;
    QLineEdit* txtQty = nullptr;
    QLabel* lblSign = nullptr; // the sign of the movement the quantity stands for
    QComboBox* cmbUM = nullptr; // property "Tag": the unit code
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    // Every showing starts unconfirmed, also of an instance used again.
    void showEvent(QShowEvent* event) override;
};
