#pragma once

#include <QDialog>

class CTexNum;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class cApplication;
class cBase;
class clsDB;
struct BankRecord;

// The bank and branch of one bank account, chosen from the bank register,
// where a bank or branch can also be created or renamed. Kept by cBase
// between calls and filled again each time.
class frmBanK : public QDialog
{
    Q_OBJECT

public:
    frmBanK(cBase& base, cApplication& app, QWidget* owner = nullptr);

    void Fill(const BankRecord& bank);
    BankRecord Record() const;

    // Set by Conferma, cleared by Annulla and at every Fill.
    bool OK = false;
    // The code in each box counts as known: looked up, picked or given.
    bool bABI = false;
    bool bCAB = false;

    QLabel* Pic;
    QLabel* Label1;
    QGroupBox* freABI;
    QLineEdit* txtABI;
    QPushButton* cmdABI;
    QPushButton* cmdABIM;
    QPushButton* cmdABIN;
    QLabel* lblABI;
    QGroupBox* freCAB;
    QLineEdit* txtCAB;
    QPushButton* cmdCAB;
    QPushButton* cmdCABM;
    QPushButton* cmdCABN;
    QLabel* lblCAB;
    QPushButton* cmdOk;
    QPushButton* cmdCancel;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void txtABI_Enter();
    void txtCAB_Enter();
    void cmdABI_Click();
    void cmdCAB_Click();
    void cmdABIM_Click();
    void cmdABIN_Click();
    void cmdCABM_Click();
    void cmdCABN_Click();
    void cmdOk_Click();
    // A new bank: the branch of the previous one no longer applies.
    void ClearBranch();
    // The code box holds nothing or a code of its digits; otherwise its
    // refusal is said (again: also for a text said before) and false.
    bool CodeHolds(QLineEdit& box, bool again);
    // A box left holding a number: its digits padded to the code's five, or
    // a text of other characters refused.
    void CodeLeft(QLineEdit& box);
    // Runs a command that writes the register; a refusal stays in the window.
    template <class F>
    void Guarded(const char* command, const QString& code, F&& f);

    clsDB& Db() const;

    cBase& m_base;
    cApplication& m_app;
    CTexNum* m_abiNum;
    CTexNum* m_cabNum;
};
