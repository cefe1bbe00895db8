#pragma once

#include <QDialog>

class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class Line3D;
class cApplication;
class cExplorerBar;
class cPickCombo;

// One address (kind "A") or contact person (any other kind) of a partner,
// entered, changed or shown. The dialog reads and writes no table: its
// openers fill the boxes and read them back when OK. A code box keeps its
// code in its tag and shows its text; the province box shows its code.
class frmAddress : public QDialog
{
    Q_OBJECT
public:
    explicit frmAddress(cApplication& app, QWidget* owner = nullptr);
    ~frmAddress() override;

    bool OK = false;

    // The kind, its side bar and its panel.
    void SetRole(const QString& kind);
    QString Role() const { return m_kind; }
    // For showing only: every box locked, "Conferma" hidden, "Annulla" with
    // the OK picture.
    void SetViewOnly();
    // The panel shown: fraAddress, fraContact or fraNote.
    QGroupBox* ShownFrame() const;

    // The drop-downs of the code boxes.
    void cmbRole_DropDown();
    void cmbTitle_DropDown();
    void cmbCTitle_DropDown();
    void cmbLand_DropDown();
    void cmbProv_DropDown();
    void cmdOk_Click();
    void cmdCancel_Click();
    void ItemClick(const QString& key);

    cExplorerBar* ebcShow = nullptr;
    Line3D* vLine = nullptr;
    QGroupBox* fraAddress = nullptr;
    QGroupBox* fraContact = nullptr;
    QGroupBox* fraNote = nullptr;
    // Address.
    cPickCombo* cmbRole = nullptr;
    cPickCombo* cmbTitle = nullptr;
    QLineEdit* txtAName = nullptr;
    QLineEdit* txtAddr = nullptr;
    QLineEdit* txtNciv = nullptr;
    QLineEdit* txtCity = nullptr;
    QLineEdit* cmbCap = nullptr;
    cPickCombo* cmbProv = nullptr;
    cPickCombo* cmbLand = nullptr;
    QLineEdit* txtATel = nullptr;
    QLineEdit* txtAFax = nullptr;
    QLineEdit* txtAWeb = nullptr;
    QLineEdit* txtAEmail = nullptr;
    QLineEdit* txtAPiva = nullptr;
    QLineEdit* txtACodFis = nullptr;
    // Contact.
    cPickCombo* cmbCTitle = nullptr;
    QLineEdit* txtSurName = nullptr;
    QLineEdit* txtName = nullptr;
    QLineEdit* txtCTel = nullptr;
    QLineEdit* txtCFax = nullptr;
    QLineEdit* txtMobile = nullptr;
    QLineEdit* txtCWeb = nullptr;
    QLineEdit* txtCEmail = nullptr;
    QLineEdit* txtOffice = nullptr;
    // Both.
    QPlainTextEdit* txtEText = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void pSetCmdBar();
    void pShowFrame(QGroupBox* frame);
    bool pValidate();
    // "IT" into the country's tag when it is empty.
    QString LandOrItaly();

    cApplication& m_app;
    QString m_kind;
};
