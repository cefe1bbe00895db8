#pragma once

#include "cDocProdEx.h"

#include <QDialog>

#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class cGrid;

// The confirmation dialog of a production order with phases: the quantity
// produced and, phase by phase, the times spent. It writes nothing: the
// order fills it, shows it and takes Input() when OK is set.
class frmProdConf : public QDialog
{
    Q_OBJECT

public:
    explicit frmProdConf(QWidget* owner = nullptr);
    ~frmProdConf() override;

    // grdFasi's columns, 1-based, the hidden ones included.
    enum Col { colPos = 1, colOper, colCdl, colT1, colT2, colT3, colT4, colUm1, colUm2, colUm3, colUm4, colPText,
               colEText, colMatSe };

    bool OK = false;
    QLabel* lblTitle = nullptr;
    QLabel* lblLotto = nullptr;
    QLineEdit* txtMatID = nullptr;
    QLabel* lblMatDes = nullptr;
    QLabel* lblMov = nullptr;
    QLabel* lblSign = nullptr;
    QLineEdit* txtQty = nullptr;
    QComboBox* cmbUM = nullptr;
    QCheckBox* chkQty = nullptr;
    QCheckBox* chkCic = nullptr;
    cGrid* grdFasi = nullptr;
    QLabel* lblMatText = nullptr;
    QPlainTextEdit* txtEText = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;

    // Clears the grid and lays out its fourteen columns.
    void InitForm();
    // One grid row for a phase: number, operation, work centre, the units, the item.
    void AddPhase(const OdpExPhase& p);
    // The times dialog of grid row r (from 1); a row outside the grid does nothing.
    void grdFasi_DblClick(int row);
    void cmdOk_Click();
    // What the confirmation stores: the note, the box, the rows with their times.
    cDocProdEx::ConfInput Input() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    struct RowTimes
    {
        std::array<std::optional<Quantity>, 4> t;
    };
    std::vector<RowTimes> m_times; // beside the cells, per grid row
    bool mTimesAcquired = false;
};
