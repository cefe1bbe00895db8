#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;

// "Posizioni XML": the fields of one node of the XML editor (kind 0 script,
// 1 group, 2 schema, 3 menu); OK is true only after "Conferma".
class frmXMLItem : public QDialog
{
    Q_OBJECT

public:
    explicit frmXMLItem(QWidget* parent = nullptr);
    void InitForm(int kind);
    void Confirm();

    bool OK = false;
    QLabel* lblTitle;
    QComboBox* cmbType;
    QLineEdit* txtSource;
    QLineEdit* txtScriptText;
    QPlainTextEdit* txtScript;
    QLineEdit* txtGroup;
    QLineEdit* txtGrpText;
    QComboBox* cmbSchemaType;
    QLineEdit* txtVer;
    QLineEdit* txtMnuName;
    QLineEdit* txtAuth;
    QLabel* lblIcon;
    QLineEdit* txtIcon;
    QLineEdit* txtMnuText;
    QPlainTextEdit* txtToolTip;
    QPushButton* cmdOk;
    QPushButton* cmdCancel;

private:
    QStackedWidget* m_panels;
    int m_kind = -1;
};
