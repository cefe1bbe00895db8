#pragma once

#include <QDialog>

#include <vector>

class QListWidget;
class QPushButton;

// The members of one dimension to keep: a modal check list.
class frmPivotFilter : public QDialog
{
    Q_OBJECT

public:
    frmPivotFilter(const QString& caption, const QStringList& labels, const std::vector<char>& kept,
                   QWidget* owner = nullptr);

    bool OK = false;
    QListWidget* lstMembers = nullptr;
    QPushButton* cmdAll = nullptr;
    QPushButton* cmdNone = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;

    // Per member, in the order given: kept or not.
    std::vector<char> Kept() const;
};
