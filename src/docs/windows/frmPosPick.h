#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class CTexNum;
class Line3D;
class cGrid;

// The window behind the two position pick lists: the caller fills the grid,
// shows the window and takes the rows whose flag (column 7) is 1, reading
// the quantity from column 4. Column 1 carries the check picture (3 ticked,
// 2 not), which the window keeps equal to the flag; column 4 is the only one
// the user edits. Nothing here reads or writes the database.
class cPosPickForm : public QDialog
{
    Q_OBJECT

public:
    static inline constexpr int PicUnchecked = 2;
    static inline constexpr int PicChecked = 3;
    static inline constexpr int ColCheck = 1;
    static inline constexpr int ColQty = 4;
    static inline constexpr int ColFlag = 7;

    ~cPosPickForm() override;

    bool OK = false;

    cGrid* grdSel = nullptr;
    QLineEdit* txtEdit = nullptr;
    QPushButton* cmdAll = nullptr;
    QPushButton* cmdNone = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;
    QLabel* Pic = nullptr;
    Line3D* hLine1 = nullptr;
    Line3D* hLine2 = nullptr;

    // Picture and flag of a row together.
    void SetChecked(int row, bool on);
    bool IsChecked(int row) const;
    void SelectAll(bool on);

    // The grid's requests: only column 4 is edited.
    bool BeginEdit(int row, int col);
    void EndEdit();
    void CancelEdit();
    bool IsEditing() const { return m_editRow > 0; }

protected:
    cPosPickForm(QWidget* owner, const char* titleName);
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

    QLabel* m_title = nullptr;

private:
    // A press on the check picture of column 1 toggles the row.
    bool GridPress(const QPoint& viewportPoint);

    int m_editRow = 0;
    QString m_startText;
};

// Positions of a document to deliver or move: the window lays out its own
// grid (Pos., Materiale, Descrizione, Q.tà, UM, and hidden GIVA and CKD) and
// edits the quantity as a number.
class frmMovPos : public cPosPickForm
{
    Q_OBJECT

public:
    explicit frmMovPos(QWidget* owner = nullptr);
    ~frmMovPos() override;

    QLabel* Label1 = nullptr;

private:
    CTexNum* m_qty = nullptr;
};

// The same window with the columns of its caller and a plain edit box.
class frmCheckPos : public cPosPickForm
{
    Q_OBJECT

public:
    explicit frmCheckPos(QWidget* owner = nullptr);
    ~frmCheckPos() override;

    QLabel* lblTitle = nullptr;
};
