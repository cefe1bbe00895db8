#pragma once

#include "cDueDates.h"

#include "windows/cCommandCombo.h"

#include <QDialog>
#include <functional>

class CTexNum;
class QLineEdit;
class QPushButton;
class cApplication;
class cGrid;

// The instalments of one payment condition (CPAYR): days, share, text and
// the end-of-month mark, saved as a whole in grid order.
class frmPayRate : public QDialog
{
    Q_OBJECT

public:
    enum Column { ColNr = 1, ColDays = 2, ColShare = 3, ColText = 4, ColMonthEnd = 5, ColFlag = 6 };
    // Pictures of the tree image list for the mark.
    static constexpr int PicEmpty = 2;
    static constexpr int PicTicked = 3;

    explicit frmPayRate(cApplication& app, QWidget* owner = nullptr);
    ~frmPayRate() override;

    cCommandCombo* cmbCPag = nullptr;
    cGrid* grdPay = nullptr;
    QLineEdit* txtEdit = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdDel = nullptr;

    void cmbCPag_DropDown();
    void cmdAdd_Click();
    void cmdDel_Click();
    void cmdOk_Click();
    void cmdCancel_Click();
    bool BeginEdit(int row, int col);
    void EndEdit();
    // A press at a point of the grid's viewport.
    void GridMouseDown(const QPoint& viewportPoint);
    void pLoadRate();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void pInitForm();
    void pSaveRate();
    void CancelEdit();
    // The editor's text would change its cell.
    bool Changed() const;
    void Renumber();
    void SetMark(int row, bool set);

    cApplication& m_app;
    // The instalments of the chosen condition as loaded or last saved: a
    // save is refused when another workstation changed them since.
    QVector<cInstalment> m_loaded;
    // The rule of the editor while it edits days or a share.
    CTexNum* m_num = nullptr;
    int m_editRow = 0;
    int m_editCol = 0;
};
