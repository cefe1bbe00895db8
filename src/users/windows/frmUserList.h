#pragma once

#include <QDialog>

class QPushButton;
class QTreeWidget;
class cUserManage;

// The list of the program's users, for the administrator: new, edit (the user
// card with its rights), delete, the initial password of restored logins and
// the restore of the users.
class frmUserList : public QDialog
{
    Q_OBJECT

public:
    enum Column { colUser, colName, colSurname, colPassword };

    frmUserList(cUserManage& manager, QWidget* owner = nullptr);

    void Refresh();
    // The row of a login; -1 when it is not listed.
    int RowOf(const QString& uname) const;

    QTreeWidget* lvUsers;
    QPushButton* cmdNew;
    QPushButton* cmdEdit;
    QPushButton* cmdDelete;
    QPushButton* cmdInitPwd;
    QPushButton* cmdRestore;
    QPushButton* cmdClose;

private:
    void OpenCard(int uid);
    void cmdNew_Click();
    void cmdEdit_Click();
    void cmdDelete_Click();
    void cmdInitPwd_Click();
    void cmdRestore_Click();
    int CurrentUid() const;

    cUserManage& m_manager;
};
