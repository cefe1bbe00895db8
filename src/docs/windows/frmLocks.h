#pragma once

#include <QWidget>

class QListView;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;
class cApplication;
class cExplorerBar;

// The document locks of DLOCK: all of them for a user holding "DBALL" or
// "ALL", one's own for everybody else. A left-over lock is deleted from here.
// Modeless; the list is a snapshot read on opening, on "Aggiorna" and after a
// deletion.
class frmLocks : public QWidget
{
    Q_OBJECT

public:
    // Roles of the first cell of a row: what identifies the lock row it shows.
    enum Roles {
        ClassRole = Qt::UserRole,  // RFDOC
        DocIdRole,                 // DOCID
        HolderRole,                // USRADD as stored
        HostRole,                  // HNAME as stored
        TakenRole,                 // dtadd as stored
    };

    frmLocks(cApplication& app, QWidget* owner);

    void RefreshList();
    // A click on a panel item, by its key.
    void RunCommand(const QString& key);

    cExplorerBar* ebcCmd;
    QTreeWidget* lvLocks;
    QListView* lvTiles; // the other views over the same rows

private:
    void pSetCmdBar();
    void pInitList();
    void pDelLock(const QTreeWidgetItem& row);
    void SetView(int view);

    cApplication& m_app;
    QStackedWidget* m_views;
};
