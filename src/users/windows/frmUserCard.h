#pragma once

#include "cUserStore.h"

#include <QDialog>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class cUserManage;

// The card of one user: names, a new password, the change at next login, and
// the rights editor over the authorisation codes (grant, deny, remove).
class frmUserCard : public QDialog
{
    Q_OBJECT

public:
    enum Column { colCode, colText, colState };

    frmUserCard(cUserManage& manager, QWidget* owner = nullptr);

    // A new user when user.uid is 0.
    void InitForm(const cUserRecord& user, const std::vector<cAuthCode>& codes, const std::vector<cRightRow>& rights);
    // The rights as the editor holds them, in code order.
    std::vector<cRightRow> Rights() const;
    // The editor's row of a code; null when the code is not listed.
    QTreeWidgetItem* RowOf(const QString& code) const;

    bool OK = false;
    int SavedUid = 0;

    QLineEdit* txtUName;
    QLineEdit* txtName;
    QLineEdit* txtSName;
    QLineEdit* txtPassword;
    QLineEdit* txtConfirm;
    QCheckBox* chkMustChg;
    QLabel* lblRights;
    QTreeWidget* lvRights;
    QPushButton* cmdGrant;
    QPushButton* cmdDeny;
    QPushButton* cmdRemove;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

    static inline const QString Granted = QStringLiteral("Concesso");
    static inline const QString Denied = QStringLiteral("Negato");

private:
    void SetState(const QString& state);
    void cmdOK_Click();

    cUserManage& m_manager;
    // The user as read: what the save may write over.
    cUserImage m_loaded;
};
