#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class Line3D;

// "Dati di gestione": who created a document or a position and when, and who
// changed it last and when. Read-only; "Chiudi" closes it.
class frmDocInfo : public QDialog
{
    Q_OBJECT

public:
    explicit frmDocInfo(QWidget* owner = nullptr);

    QLabel* lblTitle;
    QLineEdit* txtUserAdd;
    QLineEdit* txtDateAdd;
    QLineEdit* txtUserMod;
    QLineEdit* txtDateMod;
    QPushButton* cmdOk;
    Line3D* hLine1;
    Line3D* hLine2;
};
