#pragma once

#include "cConnectionSetting.h"
#include "cDbScript.h"
#include "clsDB.h"

#include <QWidget>

#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;
class cExplorerBar;
class cListViews;

// "Visualizzazione lista": the administrator's window onto one database of
// the program's backend, on a connection of its own. Lists tables and views
// with captions and dates, shows an object's rows, sets captions, writes
// object and data scripts, runs script files and creates an empty database.
class frmDBAdmin : public QWidget
{
    Q_OBJECT

public:
    explicit frmDBAdmin(QWidget* parent = nullptr);
    ~frmDBAdmin() override;

    void LoadList();
    void RefreshList();
    void ShowDataForm(const QString& name);

    void pDBConn();
    void pRunScript();
    void pSetDescription();
    void pCreateObjectScript();
    void pCreateFillScript();
    void CreateDB();
    // A bar command by its key.
    void ItemClick(const QString& key);

    clsDB& Connection() { return *m_db; }
    // The folder both file dialogs start in, created when missing.
    static QString DocumentsFolder();

    cExplorerBar* ebList;
    cListViews* lvViews;
    QTreeWidget* lvList; // the details view of lvViews
    QComboBox* cmbServer;
    QComboBox* cmbDB;
    QLineEdit* txtName;
    QLineEdit* txtPass;
    QCheckBox* chkUserTab;
    QCheckBox* chkSysTab;
    QCheckBox* chkView;
    QRadioButton* optFile;
    QRadioButton* optPreview;
    QCheckBox* chkNFile;
    QCheckBox* chkHeader;
    QCheckBox* chkDrop;
    QCheckBox* chkAddData;
    QCheckBox* chkDBName;

private:
    void pSetCmdBar();
    void pInitList();
    // The database list of the server and account the window shows.
    void FillDatabases();
    cConnectionSetting FieldSetting(const QString& database) const;
    cDbScript Generator() const;
    std::vector<cDbScript::Object> Ticked() const;
    // Where the script goes: the preview, one file, or one file per object.
    void Output(const std::function<void(const std::vector<cDbScript::Object>&, const cDbScript::Sink&)>& build);
    QString pGetFileName();
    QString ServerText() const;

    DbKind m_kind;
    std::unique_ptr<clsDB> m_db;
    std::vector<clsDB::CatalogueObject> m_rows;
};
