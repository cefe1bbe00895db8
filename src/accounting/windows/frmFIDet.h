#pragma once

#include "cConditions.h"
#include "cFIDetQuery.h"
#include "windows/cFIDetRows.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QComboBox;
class QTableView;
class cAnchor;
class cApplication;
class cExplorerBar;
class cGridWorkbook;
class cPickCombo;
class zcPrinter;

// The due-date schedule ("S"), the payments and collections ("P") and the
// logistic portfolio ("L"): one list window, modeless. The first rows show
// at once; the rest follow in slices from the event loop, and the list ends
// with its total row when the last slice is in.
class frmFIDet : public QWidget
{
    Q_OBJECT

public:
    explicit frmFIDet(cApplication& app, QWidget* owner = nullptr);
    ~frmFIDet() override;

    // Public members in slot order.
    void CompleteXLS();
    void InitForm(const QString& mode);
    // Rebuilds the list from the first page of a new read (LoadList's).
    void RefreshList();
    void LoadList();
    void pInitAncor();
    cAnchor* Anchor() const { return m_anchor.get(); }

    const QString& Mode() const { return m_mode; }
    // Reads every slice still due, at once.
    void CompleteFill();
    bool FillRunning() const { return m_query && !m_complete && !m_failed; }
    // The list holds every row and its total row.
    bool ListComplete() const { return m_complete; }

    // The command panel's dispatch, by item key.
    void ItemClick(const QString& key);
    void pSetConditions();
    void pRemoveFilter();
    void pFastFilter();
    void DateBoxDropDown(cPickCombo* box, const QString& field);
    void PickerDropDown(cPickCombo* box);

    // The rows the first read brings and those of each further slice (0: all).
    static int& FirstPageRows();
    static int& SliceRows();

    cExplorerBar* ebList;
    QTableView* grdDet;
    QTableView* grdHide;
    cFIDetModel* model;
    cFIDetModel* hideModel;
    QComboBox* cmbFast;
    QWidget* picScad;
    QWidget* picCassa;
    QWidget* picPort;
    cPickCombo* cmbDtSca;
    QComboBox* cmbDA2;
    QComboBox* cmbScaState;
    cPickCombo* cmbFIDoc;
    cPickCombo* cmbBPC;
    cPickCombo* cmbBPF;
    cPickCombo* cmbDtPay;
    QComboBox* cmbDa;
    QComboBox* cmbConto;
    cPickCombo* cmbPortScad;
    cPickCombo* cmbPortCons;
    cConditions oCond;
    // The workbook of the last export, for whoever reads it back.
    std::shared_ptr<cGridWorkbook> LastWorkbook;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    template <class F>
    void Guarded(const char* handler, F&& step);
    void PlaceGrid() noexcept;
    void PanelConditions();
    void pSetCmdBar();
    void pInitList();
    void AddRightsRestriction();
    void StartFill(std::unique_ptr<cFIDetQuery> query, cFIDetQuery::Page first);
    void ScheduleSlice();
    bool ReadSlice();
    void Append(cFIDetModel& target, const cFIDetQuery::Page& page, FIDetRows::Totals& totals) const;
    QString FillPlace() const;
    int SelectedRow() const;
    bool RefuseIncomplete();
    void pOpenDoc();
    void pPayScad();
    void pDelPay();
    void pExportList();
    void pPrintCassaOne();
    void FillSchedule(const cConditions& conditions);
    QString View() const;
    QStringList Keys() const;
    QString DateField() const;

    cApplication& m_app;
    QString m_mode;
    std::unique_ptr<cAnchor> m_anchor;
    std::unique_ptr<cFIDetQuery> m_query;
    FIDetRows::Totals m_totals;
    quint64 m_fill = 0; // the fill a scheduled slice belongs to
    bool m_complete = false;
    bool m_failed = false;
};
