#pragma once

#include "cMovPosting.h"

#include <QDialog>

class QLabel;
class QPushButton;
class Line3D;
class cGrid;

// "Gestione movimenti merci": the modal window in which the user confirms the
// goods movements before they are posted. It writes nothing: it changes its
// own lines and split rows, which the caller reads back. Each line keeps its
// typed values as cell data; a shortage mark per line decides "Conferma",
// which is visible and enabled exactly when no line is short.
class frmDoc2Mov : public QDialog
{
    Q_OBJECT

public:
    enum Column : int {
        colState = 1, colPos, colMat, colText, colStoreId, colStore, colQty, colUM, colDispo, colKind, colLot,
        colKindKey, colPosRif, colNote, colSign, colBpsid, colBp
    };
    static inline constexpr int PicIn = 4;
    static inline constexpr int PicOut = 5;

    explicit frmDoc2Mov(QWidget* owner = nullptr);

    bool OK = false;
    bool LotMat = false;

    QLabel* lblTitle = nullptr;
    cGrid* grdMov = nullptr;
    QPushButton* cmdMag = nullptr;
    QPushButton* cmdLotMat = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;
    Line3D* hLine1 = nullptr;
    Line3D* hLine2 = nullptr;

    // A new last line; its number.
    int AddLine(const MovPosting::Line& line);
    MovPosting::Line LineAt(int row) const;
    std::vector<MovPosting::Line> Lines() const;
    // The split rows of every line, by line then in their order.
    std::vector<MovPosting::Split> Splits() const { return m_splits; }
    std::vector<MovPosting::Split> SplitsOf(int row) const;
    // "Conferma" shown and enabled exactly when no line is short.
    void UpdateConfirm();

    void ChangeStore();
    void ChooseLot();
    void SplitLine(int row);
    void Confirm();
    void Cancel();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void SetLine(int row, const MovPosting::Line& line);
    void Recheck(MovPosting::Line& line, const QString& fixedNote);

    std::vector<MovPosting::Split> m_splits;
};
