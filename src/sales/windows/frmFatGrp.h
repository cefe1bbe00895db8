#pragma once

#include <QDialog>
#include <QString>
#include <QVector>

#include <optional>

class QPushButton;
class QTreeWidget;
class cApplication;
class cGrid;

// The document pick window: the user chooses one partner and marks several of
// its documents, for a caller that then builds something from them. Mode "F"
// offers a customer's delivered notes ("CN") and may set marked ones not
// invoiceable; mode "A" the given partner's purchase documents not yet linked;
// any other letter a partner's open notes ("OP"). Only "Non Fatturabile"
// writes; the caller reads OK and the marked rows (column 7 = 1, the id in
// column 6) after the modal display returns.
class frmFatGrp : public QDialog
{
    Q_OBJECT

public:
    static inline constexpr int ColNumber = 1;
    static inline constexpr int ColId = 6;
    static inline constexpr int ColMark = 7;
    static inline constexpr int PicUnmarked = 2;
    static inline constexpr int PicMarked = 3;

    explicit frmFatGrp(cApplication& app, QWidget* owner = nullptr);
    ~frmFatGrp() override;

    // True only when the user confirmed with the OK button.
    bool OK = false;

    QTreeWidget* lvBPs = nullptr;
    cGrid* grdCons = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdNF = nullptr;

    // Prepares the window for Mode, BPSID the partner of mode "A": the
    // partner list loaded, the grid empty until a partner is chosen.
    void InitForm(const QString& Mode, const QString& BPSID = QString());
    QString Mode() const { return m_mode; }
    // Reloads the grid for the partner selected in lvBPs; the marks go.
    void pFindList();

    bool IsMarked(int row) const;
    // The document ids of the marked rows (hidden ones included), in grid order.
    QVector<qint64> MarkedIds() const;

    // The handlers, as the controls call them.
    void cmdOk_Click();
    void cmdCancel_Click();
    void cmdNF_Click();
    // A press at a point of the grid's viewport: toggles the mark on column 1
    // less than 20 pixels right of the cell's left edge.
    void GridMouseDown(const QPoint& viewportPoint);
    void GridDblClick(int row);

    // The accounting document's linking: the partner's purchase documents
    // marked in mode "A" ("Associa"); none when the user cancelled.
    static std::optional<QVector<qint64>> PickPurchaseDocuments(cApplication& app, const QString& BPSID);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void pInitList();
    void pLoadData();
    void SetMark(int row, bool on);
    bool InvoiceMode() const { return m_mode == QLatin1String("F"); }
    bool LinkMode() const { return m_mode == QLatin1String("A"); }

    cApplication& m_app;
    QString m_mode;
    QString m_bpsid;
};
