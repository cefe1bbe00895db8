#pragma once

#include "modConnection.h"

#include <QDialog>
#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

// The login: user, password, the company database among the known ones, and
// automatic login. OK makes an attempt; a refused one leaves the window open.
class frmLogin : public QDialog
{
    Q_OBJECT

public:
    using Attempt = std::function<bool(frmLogin&)>;

    explicit frmLogin(QWidget* owner = nullptr);

    void InitForm(const QString& user, const std::vector<modConnection::KnownDatabase>& databases,
                  const QString& current, bool autoLogin, Attempt attempt);
    QString SelectedDatabase() const;
    QString UserText() const;
    QString PasswordText() const;
    bool AutoLogin() const;

    bool OK = false;

    QLineEdit* txtUser;
    QLineEdit* txtPassword;
    QComboBox* cmbDB;
    QCheckBox* chkAutoLogin;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

private:
    void cmdOK_Click();

    Attempt m_attempt;
};
