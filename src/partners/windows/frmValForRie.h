#pragma once

#include <QDialog>

class QComboBox;
class QPushButton;
class cApplication;
class cGrid;

// The yearly rating classes of one supplier: a year and a class a row, the
// class edited in a drop-down; printed a year at a time. Left only through
// its buttons: no close box, and Esc does nothing.
class frmValForRie : public QDialog
{
    Q_OBJECT
public:
    explicit frmValForRie(cApplication& app, QWidget* owner = nullptr);
    ~frmValForRie() override;

    bool OK = false;
    qint32 BPSID = 0;

    // A row of the grid; its number.
    int AddYear(int year, const QString& cls);
    int Year(int row) const;
    QString Class(int row) const;

    // The grid asks to edit a cell: only "Classe" opens the editor.
    void BeginEdit(int row, int col);
    // The editor's text into the cell when it changed; then hidden.
    void EndEdit();
    void CancelEdit();

    void cmdPrint_Click();
    void cmdOk_Click();
    void cmdCancel_Click();

    cGrid* grdVal = nullptr;
    QComboBox* cmbClas = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;

public slots:
    void reject() override {}

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void pInitForm();

    cApplication& m_app;
    int m_editRow = 0;
};
