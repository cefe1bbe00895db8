#pragma once

#include "cDocSearch.h"

#include <QWidget>

class QGroupBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class Line3D;
class cApplication;
class cListViews;
class cPickCombo;

// The batch and serial-number searches share one window: what differs is the
// search's kind. Modeless, owned by the window given; writes nothing.
class frmSearchDocs : public QWidget
{
    Q_OBJECT

public:
    frmSearchDocs(cApplication& app, cDocSearch::Kind kind, QWidget* owner);

    // The user's actions, as the controls call them.
    void cmbMatID_DropDown();
    void cmbSecond_DropDown();
    void cmdOk_Click();
    void lvList_DblClick(QTreeWidgetItem* row);
    void cmdPrint_Click();
    void CmdToXls_Click();

    QLabel* lblTitle;
    QLabel* Label1;
    Line3D* hLine;
    QGroupBox* freHeader;
    QLabel* Label2;
    cPickCombo* cmbMatID;
    QLabel* lblMatDes;
    QLabel* lbMalolLot;
    cPickCombo* cmbSecond; // cmbMatLot or cmbSerial
    QPushButton* cmdOk;
    cListViews* lvViews;
    QTreeWidget* lvList;
    QPushButton* cmdPrint;
    QPushButton* CmdToXls;
    QPushButton* cmdCancel;

private:
    // Runs a handler; a failure shows the standard box with the window's place.
    template <class F>
    void Handled(const char* procedure, F&& f);

    cApplication& m_app;
    cDocSearch m_search;
};

class frmSearchLotto : public frmSearchDocs
{
    Q_OBJECT
public:
    frmSearchLotto(cApplication& app, QWidget* owner) : frmSearchDocs(app, cDocSearch::Lot, owner) {}
};

class frmSearchSerial : public frmSearchDocs
{
    Q_OBJECT
public:
    frmSearchSerial(cApplication& app, QWidget* owner) : frmSearchDocs(app, cDocSearch::Serial, owner) {}
};
