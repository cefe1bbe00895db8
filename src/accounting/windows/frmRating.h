#pragma once

#include "cDueDates.h"

#include "windows/cCommandCombo.h"

#include <QDialog>
#include <QVector>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class CTexNum;
class cApplication;
class cGrid;

// The due dates of one accounting document, checked and edited just before
// they are written: no zero amount, no date twice, the amounts adding up to
// the document's. Built new for every use; the caller fills it, shows it
// through modModal::ShowModal and reads OK and DueDates().
class frmRating : public QDialog
{
    Q_OBJECT

public:
    // Grid columns, from 1.
    enum Column { ColDate = 1, ColText = 2, ColAmount = 3 };

    explicit frmRating(cApplication& app, QWidget* owner = nullptr);
    ~frmRating() override;

    bool OK = false;

    // The document's amount into txtImpTot.
    void SetDocumentAmount(Currency amount);
    // Rows and amounts may change (add and delete shown).
    void AllowRowChanges(bool allow);
    void AddDueDate(const cDueDate& row);
    // The rows as typed values, from the first to the last.
    QVector<cDueDate> DueDates() const;

    // The check messages of "Conferma".
    static QString SumDiffers();

    QLabel* Label1 = nullptr;
    cGrid* grdPay = nullptr;
    QLineEdit* txtImpTot = nullptr;
    QLineEdit* txtEdit = nullptr;
    cCommandCombo* cmbDtSca = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdDel = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;

    // The user's actions, as the buttons and the grid call them.
    void cmdAdd_Click();
    void cmdDel_Click();
    void cmdOk_Click();
    void cmdCancel_Click();
    // The grid asks to edit a cell; false when refused.
    bool BeginEdit(int row, int col);
    void EndEdit();
    void cmbDtSca_DropDown();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void pInitForm();
    void CancelEdit();
    bool Check();
    Currency DocumentAmount() const;
    Currency RowAmount(int row) const;
    void SetRowAmount(int row, Currency amount);
    // Runs a handler; a failure shows the standard box with its name and the
    // rows stay as they were.
    void Guarded(const char* name, const std::function<void()>& fn);

    cApplication& m_app;
    CTexNum* m_num = nullptr;
    int m_editRow = 0;
    int m_editCol = 0;
};
