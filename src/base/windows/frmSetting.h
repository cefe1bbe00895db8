#pragma once

#include <QByteArray>
#include <QDialog>

#include <memory>

class Recordset;
class QColorDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QComboBox;
class cApplication;
class cBase;
class cExplorerBar;
class cGrid;
class cPickCombo;

// The company configuration's window: the database information, the
// colours, the company record, the logo, the invoice texts and the company's
// bank accounts, on five pages chosen in the command bar. It writes no table
// itself: the configuration fills it, shows it and saves what it returns.
class frmSetting : public QDialog
{
    Q_OBJECT

public:
    // The bank grid's columns.
    enum BankColumn { ColState = 1, ColABI, ColCAB, ColCC, ColCIN, ColBank, ColAgency, ColID, ColBCODE, ColIBAN };

    frmSetting(cBase& base, cApplication& app, QWidget* owner = nullptr);
    ~frmSetting() override;

    bool OK = false;
    bool LogoChanged = false;
    QString LogoPath;
    // The chosen file's bytes, read when it was chosen.
    QByteArray LogoBytes;
    std::shared_ptr<Recordset> rsCompany;

    // The colour samples keep the 32-bit value they show, so that an
    // untouched system colour stays a system colour.
    enum Sample { MainBack = 0, BarBack = 1, BarText = 2 };
    quint32 SampleColor(Sample s) const { return m_colors[s]; }
    void SetSampleColor(Sample s, quint32 value);

    // Shows a page by its frame's name ("Frame1" ... "Frame5").
    void pShowFrame(const QString& frameName);
    // A bank row as read: columns 2 to 10, state empty.
    int AddBankRow(const QStringList& cells);
    void SetLogo(const QImage& logo);

    cExplorerBar* ebcShow;
    QWidget* vLine;
    QGroupBox* Frame1;
    QGroupBox* Frame2;
    QGroupBox* Frame3;
    QGroupBox* Frame4;
    QGroupBox* Frame5;
    QLineEdit* txtTitle;
    QLineEdit* txtText;
    QLineEdit* txtDBName;
    QLineEdit* txtVer;
    QLineEdit* txtBcolor;
    QPushButton* cmdBColS;
    QLineEdit* txtBar;
    QPushButton* cmdBarS;
    QPushButton* cmdBarT;
    QLineEdit* txtSName;
    QLineEdit* txtSText;
    QLineEdit* txtNciv;
    QComboBox* cmbCap;
    QComboBox* cmbCity;
    cPickCombo* cmbProv;
    cPickCombo* cmbLand;
    QLineEdit* Text10;
    QLineEdit* Text11;
    QLineEdit* Text3;
    QLineEdit* Text4;
    QLineEdit* Text1;
    QLineEdit* Text2;
    QLabel* picLogo;
    QPushButton* cmdLogo;
    QPlainTextEdit* txtLogoT;
    QPlainTextEdit* Text8;
    QPlainTextEdit* Text7;
    cGrid* grdBank;
    QLineEdit* txtEdit;
    QPushButton* cmdAdd;
    QPushButton* cmdDel;
    QPushButton* cmdIban;
    QPushButton* cmdOk;
    QPushButton* cmdCancel;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void pSetCmdBar();
    void EditColor(QPushButton* button);
    void cmdLogo_Click();
    void cmbLand_DropDown();
    void cmbProv_DropDown();
    void pAddBank();
    void pDelBank();
    void ChangeBank(int row);
    void cmdIban_Click();
    void BeginEdit(int row, int col);
    void EndEdit(bool take);
    // "U" unless the row is new.
    void MarkChanged(int row);
    QString CompanyLand() const;
    void SetCompanyValue(const QString& field, const QString& value);

    cBase& m_base;
    cApplication& m_app;
    quint32 m_colors[3];
    std::unique_ptr<QColorDialog> m_chooser;
    int m_editRow = 0;
    int m_editCol = 0;
    QString m_editStart;
};
