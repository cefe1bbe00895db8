#pragma once

#include "cRsFields.h"
#include "controls/cPickCombo.h"

#include <QDialog>
#include <QPointer>
#include <QVector>

class CTexNum;
class Line3D;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class cAnchor;
class cGrid;

// The code-table editor: a grid whose columns come from a field list, the
// buttons to add and delete rows, confirm and cancel. It never writes to the
// database: its opener fills the grid, shows it and writes back the rows by
// the state each row carries in the hidden column ColState ("I" added, "U"
// changed, "D" deleted and hidden, empty untouched). The window owns the
// editing rules: which cells are edited and with which editor, the required
// and unique-key checks of new rows, the defaults of new rows, check boxes.
class frmTableCustomize : public QDialog
{
    Q_OBJECT

public:
    // Pictures of imlTree in check-box cells.
    static inline constexpr int PicUnchecked = 2;
    static inline constexpr int PicChecked = 3;
    // Cell types of the field list.
    enum CellTypes { ctText = 0, ctList = 1, ctCheck = 3, ctNumber = 4, ctFormatted = 5 };
    static inline constexpr qint32 ColorRequiredKey = 0x80FFFF;
    static inline constexpr qint32 ColorKey = 0xC0C0C0;

    explicit frmTableCustomize(QWidget* owner = nullptr);
    ~frmTableCustomize() override;

    bool OK = false;
    cRsFields Cols;      // field i is grid column i + 1
    qint32 ColState = 0; // grid column of the row states
    bool AllowEdit = false;
    // The whole digits the column of field i holds; 0 where not known.
    QVector<int> ColDigits;

    void pInitCtrl();
    // The background of the cells of grid column lCol: -1 for none.
    qint32 pSetBColor(qint32 lCol) const;

    cGrid* grdTable = nullptr;
    QLineEdit* txtEdit = nullptr;
    cPickCombo* cmbEdit = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdDel = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;
    QLabel* lblTitle = nullptr;
    QLabel* Pic = nullptr;
    QFrame* Shape = nullptr;
    Line3D* hLine1 = nullptr;
    Line3D* hLine2 = nullptr;

    QString RowState(int row) const;
    // Starts editing a cell as the user's request does; false when refused.
    bool BeginEdit(int row, int col);
    // Ends the edit in progress keeping the value; false when the cell stays in editing.
    bool EndEdit();
    // Drops the edit in progress.
    void CancelEdit();
    bool IsEditing() const { return m_editRow > 0; }
    int EditRow() const { return m_editRow; }
    int EditCol() const { return m_editCol; }
    void pToggleCheck(int row, int col);
    [[nodiscard]] bool pCheckDupKey(int row, int col, const QString& value) const;

    void cmdAdd_Click();
    void cmdDel_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void SetState(int row, const QString& state);
    void MarkChanged(int row);
    void PlaceEditor(QWidget& editor, int row, int col);
    void HideEditors();
    void PickListCode();
    void TabOut(bool backwards);
    bool FilterEvent(QObject* watched, QEvent* event);
    QString EditValue(bool& valid) const;

    QPointer<cAnchor> m_anchor;
    int m_editRow = 0;
    int m_editCol = 0;
    QString m_startText;
    // The rule of the text editor while it edits a formatted number.
    CTexNum* m_num = nullptr;
    bool m_ending = false;
};
