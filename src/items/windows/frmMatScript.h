#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class cApplication;
class cPickCombo;

// Writes the script that replaces one item by another, for the user to read
// and run elsewhere; it runs nothing.
class frmMatScript : public QDialog
{
    Q_OBJECT
public:
    explicit frmMatScript(cApplication& app, QWidget* owner = nullptr);
    ~frmMatScript() override;

    // The item search into a code combo and its label.
    void PickMaterial(cPickCombo* combo, QLabel* label);
    // The state picker into cmbState; the code kept in its tag.
    void PickState();
    QString StateCode() const;
    void cmdOk_Click();

    cPickCombo* cmbMatID = nullptr;
    QLabel* lblMatDes = nullptr;
    cPickCombo* cmbMatID2 = nullptr;
    QLabel* lblMatDes2 = nullptr;
    cPickCombo* cmbState = nullptr;
    QCheckBox* chk1 = nullptr;
    QCheckBox* chk2 = nullptr;
    QCheckBox* chk3 = nullptr;
    QPlainTextEdit* txtScript = nullptr;
    QPushButton* cmdOk = nullptr;

private:
    cApplication& m_app;
};
