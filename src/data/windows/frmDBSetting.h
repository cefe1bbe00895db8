#pragma once

#include "cConnectionSetting.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class cSetting;

// The connection dialog ("Impostazioni database"): the kind of connection
// (embedded SQLite file, MariaDB server, SQL Server), server, port, the
// installation's account, and the company database, chosen from the ones the
// connection sees or typed (a new one is created after a question). OK tries
// the connection and, when it opens, writes the "Connection" keys.
class frmDBSetting : public QDialog
{
    Q_OBJECT

public:
    explicit frmDBSetting(QWidget* owner = nullptr);

    // Shows the settings' connection (the default database name when none is set).
    void InitForm(cSetting& setting, const QString& defaultDBName);
    // The connection as the controls give it.
    cConnectionSetting Current() const;

    QComboBox* cmbDBType;
    QComboBox* cmbServer;
    QPushButton* cmdServers;
    QLineEdit* txtPort;
    QLineEdit* txtUser;
    QLineEdit* txtPwd;
    QLineEdit* txtDBName;
    QPushButton* cmdList;
    QTreeWidget* lvDatabases;
    QLabel* lblFile;
    QPushButton* cmdTest;
    QPushButton* cmdOk;
    QPushButton* cmdCancel;

    // The user confirmed and the settings were written.
    bool OK = false;

    void cmdServers_Click();
    void cmdList_Click();
    void cmdTest_Click();
    void cmdOk_Click();
    void cmdCancel_Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ApplyKind();
    // Opens the connection on a database of its own (creating it after the
    // question); true when it opened.
    bool TryConnect();

    cSetting* m_setting = nullptr;
};
