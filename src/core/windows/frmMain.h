#pragma once

#include "cMenuFile.h"

#include <QMainWindow>

class QMdiArea;
class QMenu;
class QToolBar;
class cApplication;
class cListBar;
struct cCompanyLook;

// The main window: a multiple-document frame with the menu bar shown as a
// toolbar and the side bar; every command carries a function code.
class frmMain : public QMainWindow
{
    Q_OBJECT

public:
    explicit frmMain(cApplication& app);

    // The "File" menu and the side bar's first group, built in code.
    struct CodeItem
    {
        QString code;
        QString caption;
        QString iconKey;
    };
    QList<CodeItem> FileItems() const;
    static QList<CodeItem> HelpItems();

    // Builds the menu bar and the side bar again for the user's rights.
    void RebuildMenus();
    void ApplyCompanyLook(const cCompanyLook& look);

    // Runs a command of the menus: the main window handles "DbSetting",
    // "Loginout" and "Exit"; every other code goes to the application.
    void DoCommand(const QString& code);

    // The side bar's size and place in twips, for windows that open beside it.
    int LeftBarWidth() const;
    int LeftBarTop() const;
    QWidget* hWnd() { return this; }

    QToolBar* tbMenu;
    cListBar* LeftBar;
    QMdiArea* mdiArea;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void pSetMenu1();
    void pSetMenu2();
    void AddMenuNodes(QMenu* menu, const QList<cMenuNode>& nodes);
    QMenu* AddTopMenu(const QString& key, const QString& caption, const QString& toolTip);
    void Loginout();

    cApplication& m_app;
    QString m_dbText;
};
