#pragma once

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

// The change of password: the current one, the new one and its confirmation.
// OK makes the change; a refused one leaves the window open. Also serves, with
// the current password hidden, to set a new password twice.
class frmChangePwd : public QDialog
{
    Q_OBJECT

public:
    using Attempt = std::function<bool(frmChangePwd&)>;

    explicit frmChangePwd(QWidget* owner = nullptr);

    // withOld false hides the current password (a password set for the first time).
    void InitForm(const QString& caption, const QString& info, bool withOld, Attempt attempt);

    QString OldPassword() const;
    QString NewPassword() const;
    QString Confirmation() const;

    bool OK = false;

    QLabel* lblInfo;
    QLabel* lblOld;
    QLineEdit* txtOld;
    QLineEdit* txtNew;
    QLineEdit* txtConfirm;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

private:
    void cmdOK_Click();

    Attempt m_attempt;
};
