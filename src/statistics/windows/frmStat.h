#pragma once

#include <QMainWindow>
#include <QString>

class BICube;
class QAction;
class QMenuBar;
class clsDB;

// The statistics window: the pivot control under the menu bar, and the four
// values that tie it to a statistic and to a saved analysis. Shown modeless,
// without an owner, deleted when it closes.
class frmStat : public QMainWindow
{
    Q_OBJECT

public:
    // db: the program's connection the control reads through; none in the empty window.
    explicit frmStat(clsDB* db);
    ~frmStat() override;

    QString StatID;
    QString Stat;
    QString Title;
    long MapId = 0;

    BICube* BICube_ = nullptr;
    BICube& Cube() { return *BICube_; }
    QMenuBar* tbrMenu = nullptr;

    // The menu item of a key (the first, for the two "CUBE" items).
    QAction* Item(const QString& key) const;
    // The command of a clicked item, by its key.
    void cMenu_Click(QAction* item);

    // The folder of the cube and map files, created when missing.
    static QString StatisticsFolder();

private:
    void BuildMenu();
    void Command(const QString& key, QAction* item);
    void fileCube(const QString& mode);
    void pfileMap(const QString& mode);
    void FileCommand(const QString& mode, bool cube);
    void pAnalisys(const QString& mode);
    void ChangeTitle();
};
