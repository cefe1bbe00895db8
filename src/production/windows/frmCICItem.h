#pragma once

#include "cCycleStore.h"

#include <QDialog>

#include <array>
#include <optional>
#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class CTexNum;
class Line3D;
class cPickCombo;
class cCicLav;

// The dialog of one work-cycle phase, shared by the cycle editor and the
// production orders with phases. It writes nothing: the caller fills the
// controls, shows it modally and reads them back when OK is set.
class frmCICItem : public QDialog
{
    Q_OBJECT

public:
    explicit frmCICItem(QWidget* owner = nullptr);
    ~frmCICItem() override;

    // Usage marker: 2 keeps the item box's double click from opening the card.
    qint32 CType = 0;
    // The work cycle the phase belongs to; when set, its ValidateItem is the
    // last check of a confirmation, in place of the checks of a phase of no cycle.
    cCicLav* mCIC = nullptr;
    // The phases a new or changed number is checked against ("D" rows count); may stay unset.
    const std::vector<cCycleStore::Phase>* rsCIC = nullptr;
    // True only after a confirmation that passed the checks.
    bool OK = false;
    QString UmType = QStringLiteral("T");
    // Whether the four time boxes take decimals: the caller's choice.
    void SetTimeDecimals(bool on);
    // The number one of the dialog's number boxes holds, as a phase takes
    // it: none for an empty box (refused when required); a text that is no
    // number, or one below 0, is refused (ValueBounds) in the box's name.
    static std::optional<Quantity> Number(const QLineEdit* box, bool required = false);

    static constexpr qint32 MaxPhase = 999;

    std::array<CTexNum*, 4> NumQty{};
    CTexNum* NumSeq = nullptr;

    QLabel* Pic = nullptr;
    QLabel* lblTitle = nullptr;
    QGroupBox* frame = nullptr;
    QLabel* lblPos = nullptr;
    QLineEdit* txtPos = nullptr;
    // The up-down pair: two small arrows that only raise the clicks.
    QWidget* udwSeq = nullptr;
    QToolButton* udwSeqUp = nullptr;
    QToolButton* udwSeqDown = nullptr;
    QLineEdit* txtPText = nullptr;
    cPickCombo* cmbLav = nullptr;
    cPickCombo* cmbCDL = nullptr;
    std::array<QLineEdit*, 4> txtTmp{};
    std::array<cPickCombo*, 4> cmbUM{};
    std::array<QLineEdit*, 4> txtUt{};
    // Label[0] "Codice Articolo", Label[1..4] the captions of txtUt.
    std::array<QLabel*, 5> Label{};
    QLineEdit* txtNFQty = nullptr;
    cPickCombo* cmbMatID = nullptr;
    QLabel* lblMatDes = nullptr;
    QPlainTextEdit* EText = nullptr;
    QPlainTextEdit* txtCtext = nullptr;
    Line3D* hLine1 = nullptr;
    Line3D* hLine2 = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;

    void cmdOk_Click();
    void cmdCancel_Click();
    void udwSeq_UpClick();
    void udwSeq_DownClick();
    void cmbLav_DropDown();
    void cmbCDL_DropDown();
    void cmbUM_DropDown(int index);
    void cmbMatID_DropDown();
    void cmbMatID_DblClick();

protected:
    // The close box leaves OK false.
    void closeEvent(QCloseEvent* event) override;
};
