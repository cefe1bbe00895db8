#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QPushButton;
class QSpinBox;
class QTableWidget;
class cSetting;

// The user's options: list rows and filters, row colours, update check,
// menu style and automatic login. OK writes them to the settings file.
class frmOptions : public QDialog
{
    Q_OBJECT

public:
    explicit frmOptions(QWidget* owner = nullptr);

    void InitForm(cSetting& setting);

    QSpinBox* txtMaxRow;
    QCheckBox* chkLastMode;
    QCheckBox* chkStripes;
    QList<QCheckBox*> chkListColor;
    QTableWidget* grdColors;
    QCheckBox* chkCheckUpdate;
    QComboBox* cboMenuStyle;
    QCheckBox* chkAutoLogin;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

    // Lets the user choose the colour of a cell (text or background of a row).
    void EditColor(int row, int column);

private:
    void Save();
    void SetSwatch(int row, int column, quint32 value);

    cSetting* m_setting = nullptr;
};
