#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The about box: program name, version, company database in use.
class frmAbout : public QDialog
{
    Q_OBJECT

public:
    explicit frmAbout(QWidget* owner = nullptr);

    QLabel* lblTitle;
    QLabel* lblVersion;
    QLabel* lblInfo;
    QPushButton* cmdOK;
};
