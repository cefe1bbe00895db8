#pragma once

#include "cReportJob.h"

#include <QDialog>
#include <QList>

class CTexNum;
class QCheckBox;
class QLineEdit;
class QPushButton;

// The print options of a template: a check box for each yes/no parameter and
// a number box for each number, each with its label.
class frmReportParams : public QDialog
{
    Q_OBJECT

public:
    frmReportParams(const QString& title, const QList<report::UserParam>& params, QWidget* parent = nullptr);

    // The values shown, for the parameters in the order given.
    QList<report::UserParam> Values() const;

    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;
    // One per parameter, named "chk" or "txt" & the parameter's name.
    QList<QWidget*> Controls;

private:
    QList<report::UserParam> m_params;
};
