#pragma once

#include "cProdSimu.h"

#include <QString>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class cApplication;
class cExplorerBar;
class cPickCombo;

// What producing a quantity of an item would require: the compact explosion
// of its bills with each component's availability, filtered, printed and
// exported. Nothing is written. One instance, kept by the area.
class frmProdSimu : public QWidget
{
    Q_OBJECT

public:
    explicit frmProdSimu(cApplication& app, QWidget* owner = nullptr);
    ~frmProdSimu() override;

    // The row icon's number (4 available, 5 short) on the first cell.
    static constexpr int IconRole = Qt::UserRole + 70;
    static inline const QString TitleText = QStringLiteral("Simulazione impegno di produzione");

    void ItemClick(const QString& key);
    void Calculate();   // "Calcola"
    void PickItem();    // the drop-down of cmbMatID
    void pRefresh();
    void pFilterList();
    void pRemoveFilter();
    void pPrint();
    void OpenStock();   // a double click on a row
    const QString& DBType() const { return m_type; }
    const cProdSimu& Simulation() const { return m_simu; }

    cExplorerBar* ebList = nullptr;
    QLabel* lblTitle = nullptr;
    cPickCombo* cmbMatID = nullptr;
    QLabel* lblMatDes = nullptr;
    QLineEdit* txtQty = nullptr;
    QCheckBox* chkDispo = nullptr;
    QCheckBox* chkEcls = nullptr;
    QPushButton* cmdOk = nullptr;
    QTreeWidget* lvList = nullptr;
    QWidget* picSearch = nullptr;
    QLineEdit* txtMatCode = nullptr;
    QLineEdit* txtDesc = nullptr;
    QLineEdit* txtTxEx = nullptr;

private:
    void pSetCmdBar();
    void pInitList();
    template <class F>
    void Guarded(const QString& place, F&& f);

    cApplication& m_app;
    cProdSimu m_simu;
    QString m_type = QStringLiteral("DB");
};
