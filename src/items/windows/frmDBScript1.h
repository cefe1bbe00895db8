#pragma once

#include <QDialog>

class QListWidget;
class QPushButton;
class cApplication;

// Many one-position technical bills at once: the user lists parent and child
// pairs; the run creates the bill of every parent that has none.
class frmDBScript1 : public QDialog
{
    Q_OBJECT
public:
    explicit frmDBScript1(cApplication& app, QWidget* owner = nullptr);
    ~frmDBScript1() override;

    // The pair list, in order.
    QList<QPair<QString, QString>> Pairs() const;
    void AddPair(const QString& parent, const QString& child);

    void cmdAdd_Click();
    void cmdDel_Click();
    void cmdClea_Click();
    void cmdRun_Click();

    QListWidget* lstP = nullptr;
    QListWidget* lstF = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdDel = nullptr;
    QPushButton* cmdClea = nullptr;
    QPushButton* cmdRun = nullptr;
    QPushButton* cmdExit = nullptr;

private:
    cApplication& m_app;
};
