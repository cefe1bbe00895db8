#pragma once

#include "cPriceRows.h"

#include <QWidget>

#include <functional>

class QLineEdit;
class CTexNum;
class cApplication;
class cExplorerBar;
class cGrid;
class cPickCombo;

// The price-list editor: the rows of one list (and partner) in a grid, loaded,
// taken from the item master, added, edited, deleted, searched, printed and
// saved. The grid belongs to the list and partner it was loaded or taken
// with: saving and deleting go there, whatever the boxes show meanwhile.
class frmPrzList : public QWidget
{
    Q_OBJECT
public:
    explicit frmPrzList(cApplication& app, QWidget* owner = nullptr);
    ~frmPrzList() override;

    enum Column { colState = 1, colMaterial, colDesc, colPrz, colUM, colUMType, colSconto };

    // "P", "S" or "C": the action bar and the grid for the kind.
    void SetListType(const QString& kind);
    QString Kind() const { return m_kind; }

    void LoadList();
    void GetList();
    void AddList();
    void DelList();
    void pFindItem();
    // True when the rows were written (or there was nothing to write).
    bool pSaveList();
    void ItemClick(const QString& key);
    // The list and the partner chosen in the boxes (their tags); a change
    // while the grid holds rows of another list asks to save them there first.
    void SetList(const QString& code, const QString& text);
    void SetPartner(const QString& id, const QString& text);

    // The grid's cell editing, as the grid's events drive it.
    void StartEdit(int row, int col);
    void EndEdit(bool keep);
    bool Modified() const { return m_modified; }
    // The rows as the grid holds them.
    std::vector<cPriceRows::Row> Rows() const;
    // The list and partner the rows belong to; the boxes' choice for a grid
    // of hand-added rows.
    cPriceRows::ListKey TargetKey() const;

    cExplorerBar* ebList = nullptr;
    cGrid* grdPrz = nullptr;
    cPickCombo* cmbList = nullptr;
    cPickCombo* cmbBPar = nullptr;
    QWidget* picPos = nullptr;
    QLineEdit* txtMatCode = nullptr;
    QLineEdit* txtTxEx = nullptr;
    QLineEdit* txtEdit = nullptr;
    cPickCombo* cmbUM = nullptr;
    CTexNum* NumBox = nullptr;

    static inline const QString AskSaveText = QStringLiteral("Salvare le modifiche effettuate?");

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void pBuildBar();
    void pInitGrid();
    // The ask-to-save rule; false when the save asked for failed.
    bool AskToSave();
    cPriceRows::ListKey BoxKey() const;
    std::optional<cPriceRows::ListKey> ChosenKey();
    bool Refused(const cPriceRows::ListKey& key);
    void Fill(const std::vector<cPriceRows::Row>& rows);
    void SetRow(int row, const cPriceRows::Row& r);
    void Mark(int row);
    // The grid is emptied when the boxes leave the list its rows belong to.
    void BoxesChanged();
    void PickList();
    void PickPartner();
    void PickUnit();
    void Guard(const char* place, const std::function<void()>& step);

    cApplication& m_app;
    QString m_kind;
    bool m_modified = false;
    // The key the grid's rows were loaded or taken with; unset for hand-added rows.
    std::optional<cPriceRows::ListKey> m_gridKey;
    int m_editRow = 0;
    int m_editCol = 0;
    bool m_closing = false;
};
