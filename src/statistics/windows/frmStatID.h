#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class Line3D;

// The title of an analysis: the caller fills txtTitle and txtStat, shows the
// dialog modally and reads OK and txtTitle. An empty title is refused; a title
// of blanks counts as one.
class frmStatID : public QDialog
{
    Q_OBJECT

public:
    explicit frmStatID(QWidget* owner = nullptr);

    bool OK = false;

    QLabel* Label1 = nullptr;
    QLabel* Pic = nullptr;
    Line3D* hLine1 = nullptr;
    Line3D* hLine2 = nullptr;
    QLabel* Label10 = nullptr;
    QLineEdit* txtStat = nullptr;
    QLabel* Label7 = nullptr;
    QLineEdit* txtTitle = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;
};
