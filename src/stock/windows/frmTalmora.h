#pragma once

#include "cTalmora.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;
class QTreeWidget;
class cApplication;
class frmListDet;

// "Controllo Talmora": the contract-work customer's sales orders with their
// production orders, the five check lists and the repair "Riordina DDT".
// One instance, modeless and without owner; it creates nothing in the
// database to show its lists.
class frmTalmora : public QWidget
{
    Q_OBJECT

public:
    frmTalmora(cApplication& app, const Talmora::Settings& settings);
    ~frmTalmora() override;

    // "Talmora": the one window, loaded once. Until the company parameters
    // name the customer it opens empty and says which parameter to set.
    static void ShowWindow(cApplication& app);
    static frmTalmora* Instance();

    // Fills the order list (once, on loading).
    void LoadList();

    QTreeWidget* lvList = nullptr;
    QPushButton* cmdOdv = nullptr;
    QPushButton* cmdOdp = nullptr;
    QPushButton* mdDet1 = nullptr;
    QPushButton* cmdDet2 = nullptr;
    QPushButton* cmdDDT = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdChk2 = nullptr;
    QPushButton* cmdChk3 = nullptr;
    QPushButton* cmdChk4 = nullptr;
    QPushButton* cmdChk5 = nullptr;
    // The list window the last list command opened.
    QPointer<frmListDet> lastList;

private:
    void pInitList();
    void pShowCheck(Talmora::CheckList list);
    void pShowDeliveries(bool detail);
    void pOpenSales();
    void pOpenProduction();
    void pRepair();
    QString pSelected(int column) const;

    cApplication& m_app;
    Talmora::Settings m_settings;
};
