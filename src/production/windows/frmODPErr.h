#pragma once

#include <QDialog>

class QPushButton;
class QTreeWidget;

// The orders with phases confirmed more than once, whose production
// movements can be rebuilt from their confirmations. Not modal.
class frmODPErr : public QDialog
{
    Q_OBJECT

public:
    explicit frmODPErr(QWidget* owner = nullptr);
    ~frmODPErr() override;

    QTreeWidget* lvList = nullptr;
    QPushButton* cmdErrata = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* CmdToXls = nullptr;
    QPushButton* cmdCancel = nullptr;

    void initForm();
    void cmdErrata_Click();
    void lvList_DblClick();
};
