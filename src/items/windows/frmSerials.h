#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class cApplication;
class cGrid;

// The serial numbers of one document position, one row each, edited in
// place. It reads and writes nothing: its opener fills the rows and reads
// them back after Confirm.
class frmSerials : public QDialog
{
    Q_OBJECT
public:
    explicit frmSerials(cApplication& app, QWidget* owner = nullptr);
    ~frmSerials() override;

    // True after Confirm only.
    bool OK = false;

    // A row appended with its text; its number.
    int AddSerial(const QString& text);
    QStringList Serials() const;

    // The grid asks to edit a cell: the editor opens over column 1.
    void BeginEdit(int row, int col);
    // The editor's text into the cell when changed and not empty; then hidden.
    void EndEdit();
    void CancelEdit();
    bool Editing() const { return m_editRow > 0; }

    void cmdAdd_Click();
    void cmdDel_Click();
    void cmdOk_Click();
    void cmdCancel_Click();

    cGrid* grdSerial = nullptr;
    QLineEdit* txtEdit = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdDel = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;

    static inline constexpr int MaxTyped = 40;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void pInitForm();

    int m_editRow = 0;
};
