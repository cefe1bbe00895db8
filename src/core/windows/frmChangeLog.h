#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;
class QTextBrowser;

// Shows the change log or the licence text of the program folder.
class frmChangeLog : public QDialog
{
    Q_OBJECT

public:
    explicit frmChangeLog(QWidget* owner = nullptr);

    // The texts ship as HTML under the names the program uses.
    void LoadFile(const QString& path);

    QLabel* Label1;
    QTextBrowser* rtfUpdate;
    QLabel* Pic;
    QPushButton* cmdCancel;
    QWidget* hLine1;
    QWidget* hLine2;
};
